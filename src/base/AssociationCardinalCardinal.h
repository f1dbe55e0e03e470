// TAssociationCardinalCardinal: a counted object mapping unsigned 32-bit keys to
// unsigned 32-bit values, sorted by key, with an optional index by value.
//
// One value is the default: it stands for "absent" (GetValeur answers it for a
// missing key, and setting it removes the key). Entries never move once
// written; freed slots are reused. Values may be owned: a value that leaves the
// association is then handed to `LibererValeur` (empty here; descendants free
// what the value designates). The colour utilities map colours to colours
// with it. One thread.
//
//   TRef<TAssociationCardinalCardinal_BASE> LComptes = TAssociationCardinalCardinal::CreateAvecDefaut(0, false);
#pragma once

#include <cstdint>
#include <vector>

#include "ObjetInterfacable.h"

class TAssociationCardinalCardinal_BASE : public TObjetInterfacable {
 public:
  TAssociationCardinalCardinal_BASE(bool AAutoLiberation, uint32_t ADefaut, bool AClesUniques, bool AValeursPossedees,
                                    bool AIndexValeur);
  // Our constructors: the object goes at the last release of the reference returned.
  static TRef<TAssociationCardinalCardinal_BASE> Create(uint32_t ADefaut, bool AClesUniques, bool AValeursPossedees,
                                                        bool AIndexValeur);
  static TRef<TAssociationCardinalCardinal_BASE> CreateAvecDefaut(uint32_t ADefaut, bool AIndexValeur);

  void SetValeur(uint32_t ACle, uint32_t AValeur);
  uint32_t GetValeur(uint32_t ACle) const;
  bool Contient(uint32_t ACle) const;
  int32_t Count() const noexcept { return FNbAssocsIndexees; }
  // A walk in key order: false when empty / at the end (the walk is then over).
  bool PremiereClef(uint32_t& ACle);
  bool ClefSuivante(uint32_t& ACle);
  // The keys in value order (the value index must be kept).
  std::vector<uint32_t> ClesParValeur() const;
  void Vider();

 protected:
  // A value leaves an association that owns its values.
  virtual void LibererValeur(uint32_t AValeur);
  void BeforeDestruction() override;

 private:
  struct TAssoc {
    uint32_t Cle;
    uint32_t Valeur;
  };
  static constexpr int32_t CCroissance = 20;

  std::vector<TAssoc> FAssocs;
  std::vector<int32_t> FIndexParCle;
  std::vector<int32_t> FTrous;
  std::vector<int32_t> FIndexParValeur;
  int32_t FNbAssocs = 0;
  int32_t FNbAssocsIndexees = 0;
  int32_t FCurseurCle = -1;
  int32_t FCurseurValeur = -1;
  bool FClesUniques;
  bool FValeursPossedees;
  bool FIndexValeur;
  uint32_t FDefaut;

  int32_t ChercherCle(uint32_t ACle, bool& ATrouve) const;
  int32_t ChercherCleValeur(uint32_t ACle, uint32_t AValeur) const;
  int32_t ChercherValeurCle(uint32_t AValeur, uint32_t ACle, bool& ATrouve) const;
  static void Inserer(std::vector<int32_t>& AIndex, int32_t ANb, int32_t APos, int32_t ASlot);
  static void Retirer(std::vector<int32_t>& AIndex, int32_t ANb, int32_t APos);
  void Supprimer(int32_t APosCle);
};

class TAssociationCardinalCardinal : public TAssociationCardinalCardinal_BASE {
 public:
  using TAssociationCardinalCardinal_BASE::TAssociationCardinalCardinal_BASE;
};
