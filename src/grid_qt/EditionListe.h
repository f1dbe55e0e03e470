// The grid's editing walks: from a cell, the column's edit procedure opens an
// in-cell editor, and the key that ended it tells which cell is edited next
// (the panel may say, else the key's usual step): over the data rows, the
// hidden rows and read-only columns stepped over, or along the creation line
// in its own column order, one pass per created article. It keeps the edited
// cell and its rectangle, the frame drawn around it, and the state of the
// mouse gesture under way (creation line, deletion drag, walk, row drag).
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Edition(); the
// part reads the grid's state and moves its current cell and selection (its
// friend). The editors run their own event loop: the grid may go while a walk
// waits, and the walk then stops without touching it. Everything runs on the
// GUI thread; rectangles are client pixels.
//
//   const bool LValidee = Grille->Edition().EditerCellules(C);  // whether an edit was validated
//   const TRect R = Grille->Edition().RectEdition(C.X, C.Y, Grille->Mesures().MargeTexte());
#pragma once

#include <cstdint>

#include "base/TypesGraphiques.h"
#include "controls/ToucheValidation.h"
#include "grid/TypesListe.h"

class TAbstractInfoColonne;
class TCanvas;
class TOrvikListe;

class TEditionListe {
 public:
  explicit TEditionListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TEditionListe(const TEditionListe&) = delete;
  TEditionListe& operator=(const TEditionListe&) = delete;

  // --- Walks
  // Edits from a cell while the column's edit procedure asks to go on; whether an edit was validated.
  bool EditerCellules(const TListCoord& ACoord);
  // The creation line: in the creation order of the columns, one pass per created article.
  void EditerLigneCreation(int32_t ACol);
  // The next cell after an edit ended by ATouche, when the panel does not say.
  void DecalageSuiteEdition(const TListCoord& ACellule, TypeToucheDeValidation ATouche, TListCoord& ADecalage);
  // Scrolls a column into view when the columns may be sized (not for the last one).
  void RendreColonneVisible(const TListCoord& ACoord);

  // --- One edit
  void OuvrirEdition(const TListCoord& ACoord);
  // The column's edit procedure, with the context menu and the press point put aside meanwhile.
  void AppliquerEdition(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow,
                        TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition);
  bool EstCelluleEditee(int32_t ACol, int32_t ARow) const noexcept;
  const TListCoord& CelluleEditee() const noexcept { return FCelluleEditee; }
  const TRect& GetRectEdition() const noexcept { return FRectEdition; }
  // The rectangle of an in-place editor over a cell (one line high with a margin).
  TRect RectEdition(int32_t ACol, int32_t ARow, int32_t AMarge);
  // The edit rectangle of the cell under the centre of ARect (ARect when none).
  TRect PreparerRectEdition(const TRect& ARect);
  // The frame around the edited cell, drawn at the end of a paint.
  void DessinerCadreEdition(TCanvas& C);

  // The state of the mouse gesture: 4 creation line, 8 deletion drag possible, 16 editing walk, 64 row drag.
  uint8_t GetEtatSouris() const noexcept { return FEtatSouris; }
  void SetEtatSouris(uint8_t AValue) noexcept { FEtatSouris = AValue; }

 private:
  TOrvikListe& FGrille;
  TListCoord FCelluleEditee{-1, -1};
  TRect FRectEdition, FRectEditionEcran;
  bool FRectEditionPrepare = false;
  uint8_t FEtatSouris = 0;

  bool EditerUneCellule(const TListCoord& C, TypeToucheDeValidation& ATouche, bool& AContinuer);
  TListCoord DecalageEdition(const TListCoord& C, TypeToucheDeValidation ATouche);
  bool ColonneEditable(int32_t ACol);
};
