// How a list remembers the user's arrangement of its columns: the store a
// host hands the list (IPersistanceColonnes), the flag bits that choose which
// settings travel (the same value for saving and loading), and two stores: one
// in memory and one kept in a key of the settings store.
//
// What a store answers is outside input: the list bounds every value it reads
// (widths, ranks, counts) before applying it.
//
//   TPersistanceColonnesReglages LStore(LMagasin, u"SOFTWARE\\Velarin\\Listes\\Serveurs"_s);
//   LStore.Lire();
//   ChargerColonnes(*LGrille, LStore, fpcOrdre | fpcVisibilite | fpcLargeurs);   // grid_qt
//   ...
//   EcrireColonnes(*LGrille, LStore, fpcOrdre | fpcVisibilite | fpcLargeurs);
//   LStore.Enregistrer();
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "base/Chaine.h"
#include "base/ObjetInterfacable.h"

class TMagasinReglages;

// Which settings travel.
enum TypeDrapeauPersistance : uint8_t {
  fpcOrdre = 0x01,         // ranks of the columns in the order of all columns
  fpcLargeurs = 0x02,      // widths, only while the user may size columns
  fpcVisibilite = 0x04,    // shown or hidden
  fpcAutorisation = 0x08,  // allowed
  fpcEditabilite = 0x10,   // editable
  fpcTri = 0x20,           // the sort cursors' columns and directions
  fpcVerrouillees = 0x40,  // the number of locked (fixed) columns
  fpcNiveaux = 0x80,       // the number of total levels and the current level
};

// Bounds applied to what a store answers.
inline constexpr int32_t CLargeurMaxPersistee = 65535;
inline constexpr int32_t CNiveauxMaxPersistes = 9;

// The column settings store. The list calls DefinirLargeurCaractere first,
// then reads or writes by column name; a reading answers true when the store
// holds the value and fills its out parameters then.
struct IPersistanceColonnes : IInterface {
  ORVIK_INTERFACE(IPersistanceColonnes, IInterface, "{A1593FB6-86B0-40C6-9D3B-8178F7CCF9CA}")
  // The pixel width of "0" in the grid's font at its DPI (a store may keep widths in characters).
  virtual void DefinirLargeurCaractere(int32_t ALargeur) = 0;
  virtual bool ColonneConnue(const String& ANom) = 0;
  virtual bool LireLargeur(const String& ANom, int32_t& ALargeur, int32_t& ALargeurMM) = 0;
  virtual bool LireAutorisee(const String& ANom, bool& AAutorisee) = 0;
  virtual bool LireEditable(const String& ANom, bool& AEditable) = 0;
  // 1-based rank in the order of all columns.
  virtual bool LireRang(const String& ANom, int32_t& ARang) = 0;
  virtual bool LireVisible(const String& ANom, bool& AVisible) = 0;
  // The cursor (1 or 2) on the column, whether a direction is stored, the direction (1 or -1).
  virtual bool LireTri(const String& ANom, int32_t& ANumeroTri, bool& AAvecSens, int8_t& ASens) = 0;
  virtual bool LireNombreColonnesVerrouillees(int32_t& ANombre) = 0;
  virtual bool LireNiveaux(int32_t& ANombreNiveaux, int32_t& ANiveauCourant) = 0;
  virtual void EcrireRang(const String& ANom, int32_t ARang) = 0;
  virtual void EcrireLargeur(const String& ANom, int32_t ALargeur, int32_t ALargeurMM) = 0;
  virtual void EcrireVisible(const String& ANom, bool AVisible) = 0;
  virtual void EcrireAutorisee(const String& ANom, bool AAutorisee) = 0;
  virtual void EcrireEditable(const String& ANom, bool AEditable) = 0;
  virtual void EcrireNombreColonnesVerrouillees(int32_t ANombre) = 0;
  virtual void EcrireNiveaux(int32_t ANombreNiveaux, int32_t ANiveauCourant) = 0;
  // AEstTriee false: no cursor uses the column (ANumeroTri -1).
  virtual void EcrireTri(const String& ANom, bool AEstTriee, int32_t ANumeroTri, bool AAvecSens, int8_t ASens) = 0;
};

// What a store keeps of one column (each setting absent until written).
struct TypeReglagesColonne {
  std::optional<int32_t> Rang;
  std::optional<int32_t> Largeur;
  int32_t LargeurMM = 0;
  std::optional<bool> Visible;
  std::optional<bool> Autorisee;
  std::optional<bool> Editable;
  // Sort: written (EcrireTri) with the cursor's number (-1: none) and the direction.
  std::optional<int32_t> NumeroTri;
  bool AvecSens = false;
  int8_t Sens = 1;
  bool operator==(const TypeReglagesColonne&) const = default;
};

// A store in memory. Widths are kept in pixels together with the character
// width they were written at; read at another character width they are scaled.
class TPersistanceColonnesMemoire : public TImplemente<TObjetInterfacable, IPersistanceColonnes> {
 public:
  using TImplemente::TImplemente;

  void DefinirLargeurCaractere(int32_t ALargeur) override;
  bool ColonneConnue(const String& ANom) override { return FColonnes.contains(ANom); }
  bool LireLargeur(const String& ANom, int32_t& ALargeur, int32_t& ALargeurMM) override;
  bool LireAutorisee(const String& ANom, bool& AAutorisee) override;
  bool LireEditable(const String& ANom, bool& AEditable) override;
  bool LireRang(const String& ANom, int32_t& ARang) override;
  bool LireVisible(const String& ANom, bool& AVisible) override;
  bool LireTri(const String& ANom, int32_t& ANumeroTri, bool& AAvecSens, int8_t& ASens) override;
  bool LireNombreColonnesVerrouillees(int32_t& ANombre) override;
  bool LireNiveaux(int32_t& ANombreNiveaux, int32_t& ANiveauCourant) override;
  void EcrireRang(const String& ANom, int32_t ARang) override { FColonnes[ANom].Rang = ARang; }
  void EcrireLargeur(const String& ANom, int32_t ALargeur, int32_t ALargeurMM) override;
  void EcrireVisible(const String& ANom, bool AVisible) override { FColonnes[ANom].Visible = AVisible; }
  void EcrireAutorisee(const String& ANom, bool AAutorisee) override { FColonnes[ANom].Autorisee = AAutorisee; }
  void EcrireEditable(const String& ANom, bool AEditable) override { FColonnes[ANom].Editable = AEditable; }
  void EcrireNombreColonnesVerrouillees(int32_t ANombre) override { FVerrouillees = ANombre; }
  void EcrireNiveaux(int32_t ANombreNiveaux, int32_t ANiveauCourant) override;
  void EcrireTri(const String& ANom, bool AEstTriee, int32_t ANumeroTri, bool AAvecSens, int8_t ASens) override;

  std::map<String, TypeReglagesColonne>& Colonnes() noexcept { return FColonnes; }
  std::optional<int32_t>& Verrouillees() noexcept { return FVerrouillees; }
  std::optional<std::pair<int32_t, int32_t>>& Niveaux() noexcept { return FNiveaux; }
  // The character width the widths were written at (0: unknown).
  int32_t& LargeurCaractereEcriture() noexcept { return FLargeurCaractereEcriture; }
  void Vider();

 protected:
  ~TPersistanceColonnesMemoire() override = default;

 private:
  std::map<String, TypeReglagesColonne> FColonnes;
  std::optional<int32_t> FVerrouillees;
  std::optional<std::pair<int32_t, int32_t>> FNiveaux;
  int32_t FLargeurCaractere = 0;
  int32_t FLargeurCaractereEcriture = 0;
};

// The same store kept in one key of the settings store: one value per column
// ("Colonne " + its name), plus "Verrouillees", "Niveaux" and "LargeurCaractere".
// Lire replaces the memory by the key's content (a value that does not parse is
// left out); Enregistrer writes the memory back (0 or the errno of the failure).
class TPersistanceColonnesReglages : public TPersistanceColonnesMemoire {
 public:
  TPersistanceColonnesReglages(TMagasinReglages& AMagasin, const String& ACle);
  bool Lire();
  int Enregistrer();

  // The text of a column's settings and its reading (false: not one).
  static std::string TexteColonne(const TypeReglagesColonne& AColonne);
  static bool AnalyserColonne(std::string_view ATexte, TypeReglagesColonne& AColonne);

 protected:
  ~TPersistanceColonnesReglages() override = default;

 private:
  TMagasinReglages& FMagasin;
  std::string FCle;
};
