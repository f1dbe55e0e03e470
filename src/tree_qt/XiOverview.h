// A developer form, "Contenu de la table xi": the contents of a Xi table as
// text, one row per article and one column per field of its record, sortable
// by column and searchable by typing. Its rows come from an overview table, a
// display table whose records hold each article's field values as strings
// (taken once, when the form opens).
//
//   TXiOverview::Afficher(LTable, AFiche);   // modeless, freed when closed
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/SkinListe.h"
#include "tree_qt/XiOverview.gen.h"

inline constexpr TChaineRessource STitreXiOverview{u"Contenu de la table xi"};
inline constexpr int32_t CHauteurMaxXiOverview = 700;
inline constexpr int32_t CLargeurMaxXiOverview = 900;

// The rows of the overview, sorted by the text of the current sort column.
class TTableAffOverview : public TXiTableAffListe<TypeAffDebug> {
 public:
  int32_t ComparerPourTri(const TypeAffDebug& A, const TypeAffDebug& B) override;
  using TXiTableAffListe::ComparerPourTri;
  // The rows of every article of ASource (all fields of its record).
  void Charger(TCustomXi& ASource);
  // Sorts again after the sort column changed.
  void Trier();
  // The text of a column for the article at a rank of the sort index; empty outside.
  String Texte(int32_t ARang, int32_t AColonne);

  int32_t ColonneTri = 0;
  int32_t NombreColonnes = 0;
  std::vector<String> NomsColonnes;
  std::map<String, int32_t> Colonnes;
};

class TXiOverview;

// The list of the form: its hints and type-ahead are the form's.
class TListeXiOverview : public TKVCustomSkinListe {
 public:
  TListeXiOverview(TComponent* AOwner, TXiOverview* AFiche) : TKVCustomSkinListe(AOwner), FFiche(AFiche) {}
  bool HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) override;
  bool AvecSurParseur() override { return true; }
  int32_t SurParseur(const String& ATexte) override;

 private:
  TXiOverview* FFiche;
};

class TXiOverview : public TKVSkinForm {
 public:
  explicit TXiOverview(TComponent* AOwner);
  ~TXiOverview() override;

  // Opens the form on the contents of ASource, modeless; the form frees itself when closed.
  static TXiOverview* Afficher(TCustomXi* ASource, TComponent* AOwner);
  // Fills the form from a table.
  void Charger(TCustomXi& ASource);

  TListeXiOverview* ListeValeurs = nullptr;
  TTableAffOverview& Table() { return *FTable; }

  // The hint of a cell: the column's text for the row's article; false leaves the list's own.
  bool ListeValeursSurAccederHint(const String& ANomColonne, int32_t ARow, String& AHint);
  // The data row (from 1) the typed text moves to: the first whose sort column is at or after it, else the last.
  int32_t ListeValeursSurParseur(const String& ATexte);
  // The first sort cursor's column becomes the sort column.
  void ListeValeursSurTrierColonnes();
  // The size-fitting step: the list's full size, at most 900 by 700 client pixels.
  void AjusterTaille();

 private:
  TPossede<TTableAffOverview> FTable;
};
