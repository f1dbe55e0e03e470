// Derived fields of the records of a Xi table, kept up to date by ordinary
// modifications so that hooks and indexes follow:
// - a sort field (IChampTri) stores in a Cardinal field of every article its
//   rank in a display order given by a comparison of two records; a sorted
//   index on that field then gives the display order cheaply. The parent-aware
//   form orders a tree depth first: each article right after its ancestors,
//   siblings by the comparison.
// - a Boolean field calculator (IMajChampBool) recomputes a Boolean field of
//   every article; the parent-aware form settles each parent before its children.
//
//   TRef<IChampTri> LTri = CreerChampTri(LXi, LChampRang, [](const void* a, const void* b) {...});
//   LTri->MettreAJour();   // writes nothing when the ranks already follow the order
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/ObjetInterfacable.h"

class TCustomXi;
class TInfoChamp;

struct IChampTri : IInterface {
  ORVIK_INTERFACE(IChampTri, IInterface, "{B2AA5DAD-EEF1-4960-BDFF-1587D550BBC6}")
  virtual void MettreAJour() = 0;
};

struct IMajChampBool : IInterface {
  ORVIK_INTERFACE(IMajChampBool, IInterface, "{E91F686F-54AF-44E2-A6E2-406450699C37}")
  virtual void MettreAJour() = 0;
};

// Negative when the first record sorts first, 0 when equal, positive otherwise.
using TComparaisonEnregistrements = std::function<int32_t(const void* A, const void* B)>;
// The value of a Boolean field for an article.
using TCalculChampBooleen = std::function<bool(uint32_t ANumero, const void* AContenu)>;

class TChampTri : public TImplemente<TObjetInterfacable, IChampTri> {
 public:
  TChampTri(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TComparaisonEnregistrements AComparaison);
  void MettreAJour() override;

 protected:
  TCustomXi* FXi;
  TInfoChamp* FChampValeurTri;  // a Cardinal field
  TComparaisonEnregistrements FComparaison;
  std::vector<uint32_t> FOrdre;  // the numbers in the last computed order
};

class TChampTriAvecParente : public TChampTri {
 public:
  TChampTriAvecParente(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TInfoChamp* AChampParent,
                       TComparaisonEnregistrements AComparaison);
  void MettreAJour() override;
  // Depth first: each record after its ancestors, siblings by the user's comparison.
  int32_t ComparerAvecParente(const void* A, const void* B);

 private:
  TComparaisonEnregistrements FComparaisonUtilisateur;
  int32_t FOffsetParent;
  std::vector<uint32_t> FChaineA, FChaineB;

  uint32_t Parent(const void* AContenu) const noexcept;
  void Chaine(uint32_t ANumero, const void* AContenu, std::vector<uint32_t>& AChaine) const;
};

class TCalculChampBool : public TImplemente<TObjetInterfacable, IMajChampBool> {
 public:
  TCalculChampBool(TCustomXi* AXi, TInfoChamp* AChamp, TCalculChampBooleen ACalcul);
  void MettreAJour() override;

 protected:
  TCustomXi* FXi;
  TInfoChamp* FChamp;  // a Boolean field
  TCalculChampBooleen FCalcul;
  void* FTampon = nullptr;

  // Recomputes one article; writes it only when its value changes.
  void MettreAJourArticle(uint32_t ANumero);
  void LibererTampon();
};

class TCalculChampBoolAvecParente : public TCalculChampBool {
 public:
  TCalculChampBoolAvecParente(TCustomXi* AXi, TInfoChamp* AChamp, TInfoChamp* AChampParent,
                              TCalculChampBooleen ACalcul);
  void MettreAJour() override;

 private:
  TInfoChamp* FChampParent;
};

TRef<IChampTri> CreerChampTri(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TComparaisonEnregistrements AComparaison);
TRef<IChampTri> CreerChampTriAvecParente(TCustomXi* AXi, TInfoChamp* AChampValeurTri, TInfoChamp* AChampParent,
                                         TComparaisonEnregistrements AComparaison);
TRef<IMajChampBool> CreerCalculChampBool(TCustomXi* AXi, TInfoChamp* AChamp, TCalculChampBooleen ACalcul);
TRef<IMajChampBool> CreerCalculChampBoolAvecParente(TCustomXi* AXi, TInfoChamp* AChamp, TInfoChamp* AChampParent,
                                                    TCalculChampBooleen ACalcul);
// The same with field names looked up in the table's field descriptions.
TRef<IChampTri> CreerChampTri(TCustomXi* AXi, const String& AChampValeurTri, TComparaisonEnregistrements AComparaison);
TRef<IChampTri> CreerChampTriAvecParente(TCustomXi* AXi, const String& AChampValeurTri, const String& AChampParent,
                                         TComparaisonEnregistrements AComparaison);
