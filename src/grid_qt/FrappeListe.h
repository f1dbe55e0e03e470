// The grid's type-ahead: letters typed in a list jump to the row whose value in
// the first sort column matches them (the owner's parser asked first when it
// has one). The typed text is folded without case and diacritics; the scan
// reads the sort column's cells one row at a time as typed records (from the
// column's description of the cell, else from the cell drawn on the capture
// canvas), by the kind most of its rows have, analysed once per sort. The
// text, its state and the rows searched are what the type-ahead frame shows;
// the text ends with a move, Enter, Escape or its timer (4).
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Frappe(); the
// grid's KeyPress hands it the characters and the part reads and moves the
// grid's selection (its friend). Everything runs on the GUI thread.
//
//   Grille->Frappe().FinRecherche();        // as a move does
//   Grille->Frappe().OublierAnalyseTri();   // as a sort does
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Chaine.h"
#include "grid/CelluleTri.h"
#include "grid/TypesListe.h"

class TOrvikListe;

class TFrappeListe {
 public:
  explicit TFrappeListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TFrappeListe(const TFrappeListe&) = delete;
  TFrappeListe& operator=(const TFrappeListe&) = delete;

  // A character typed in the grid (neither Ctrl nor Alt held): Enter and Escape end the search (Key 0 when
  // consumed), Backspace takes the last character back, a printable one is added; then the row found is selected.
  void Frapper(char16_t& Key);
  // Ends the search: no text, no state, no match; the frame goes.
  void FinRecherche();
  const String& TexteRecherche() const noexcept { return FTexteRecherche; }
  // 0 none, 1 the grid's search, 2 the owner's parser.
  int32_t EtatRecherche() const noexcept { return FEtatRecherche; }
  // The rows the search covers (grid rows) and whether it looks for an exact match: what the frame shows.
  int32_t PremiereLigneRecherche() const noexcept { return FPremiereLigneRecherche; }
  int32_t DerniereLigneRecherche() const noexcept { return FDerniereLigneRecherche; }
  bool RechercheExacte() const noexcept { return FRechercheExacte; }
  const TMatchParse& DerniereCorrespondance() const noexcept { return FDerniereCorrespondance; }
  // The type-ahead state the frame shows.
  void SetRecherche(const String& ATexte, int32_t AEtat, int32_t APremiere, int32_t ADerniere, bool AExact) {
    FTexteRecherche = ATexte;
    FEtatRecherche = AEtat;
    FPremiereLigneRecherche = APremiere;
    FDerniereLigneRecherche = ADerniere;
    FRechercheExacte = AExact;
  }

  // The type-ahead's scan of the sort column (rows APremiere to ADerniere, in the order the scan
  // reads them) for the typed text (already lowered and without diacritics): the best candidate,
  // row -1 when none. ALire gives a row's record (its text only when AAvecTexte; the reference
  // stays valid until the next call); the scan stops at the first row that settles the search.
  using TLectureCelluleTri = std::function<const TCelluleTri&(int32_t ARow, bool AAvecTexte)>;
  static TMatchParse ChercherCorrespondance(const TLectureCelluleTri& ALire, TypeDrawCell AType, int32_t APremiere,
                                            int32_t ADerniere, const String& ATexte, int32_t ARowCount);
  // The same over records at hand (index: the row).
  static TMatchParse ChercherCorrespondance(const std::vector<TCelluleTri>& ACellules, TypeDrawCell AType,
                                            int32_t APremiere, int32_t ADerniere, const String& ATexte,
                                            int32_t ARowCount);

  // The kind most rows of a column have (dwDefault when none), which the type-ahead searches by:
  // read from every data row of a list of up to CEchantillonAnalyseTri of them, else from that
  // many rows spread evenly over it, so that the first key after a sort costs what its scan reads.
  // Kept until the next sort or size change.
  static constexpr int32_t CEchantillonAnalyseTri = 64;
  void AnalyserColonneTri(int32_t ACol);
  // The type-ahead's typed record of one cell (empty for fixed rows), read from the column's cell
  // description, or from its drawn text for a cell its painters do not describe.
  TCelluleTri CelluleTri(int32_t ACol, int32_t ARow);
  // Forgets the analysed kind: the next type-ahead analyses the sort column again.
  void OublierAnalyseTri() noexcept { FColonneAnalyseeTri = -1; }
  TypeDrawCell GetTypeCelluleTri() const noexcept { return FTypeCelluleTri; }

 private:
  TOrvikListe& FGrille;
  String FTexteRecherche;
  int32_t FEtatRecherche = 0, FPremiereLigneRecherche = 0, FDerniereLigneRecherche = 0;
  bool FRechercheExacte = true;
  TMatchParse FDerniereCorrespondance{apPire, 0, -1, 0, 0, false, dwDefault};
  // The type-ahead's reading of cells, one row at a time.
  class TLectureColonneTri;
  int32_t FColonneAnalyseeTri = -1;  // the column FTypeCelluleTri was analysed for (-1: none)
  TypeDrawCell FTypeCelluleTri = dwDefault;

  // The type-ahead's search of the typed text: the row found (grid row), -1 for none.
  int32_t RechercherTexte(int32_t ADepart);
};
