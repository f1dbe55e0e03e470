// The grid's selection model: what the user selects — one row, the range from
// the pivot row to a row, one cell, a block of cells — and the rules behind it:
// what may be selected (the grid's options, hidden rows, total lines by their
// own options, then the panel's request), created, modified, deleted or moved,
// and the walks to the previous or next selectable row. The selected rows and
// cells are the grid's (TOrvikListe::LignesSelectionnees, CellulesSelectionnees);
// every new row set the user makes goes through AppliquerSelection, which
// drops hidden rows and tells the panel. Screens read the selected rows one by
// one and set them by number through the part too; those writes go straight
// to the grid's rows, the panel untold.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Selection(); its
// mouse and keyboard select through it, and the part reads the grid's state
// (its friend). Everything runs on the GUI thread. Grid rows include the fixed
// ones; data rows count from 1.
//
//   Grille->Selection().SelectionnerLigne(3);  // data row 3 added and made current
//   for (int32_t i = 1; i <= Grille->Selection().NombreLignesSelectionnees(); ++i) ...
#pragma once

#include <cstdint>
#include <span>

#include "base/Ensemble.h"
#include "grid/TypesListe.h"

class TOrvikListe;

class TModeleSelectionListe {
 public:
  explicit TModeleSelectionListe(TOrvikListe& AGrille);
  TModeleSelectionListe(const TModeleSelectionListe&) = delete;
  TModeleSelectionListe& operator=(const TModeleSelectionListe&) = delete;

  // --- Selecting
  // The only writer of a new row set: hidden rows drop out, then the panel is told.
  void AppliquerSelection(const TypeEnsemble<uint32_t>& ASet);
  // No row selected, the current cell on the row above the data.
  void ViderSelectionEtCourant();
  // The cell's row alone, made current (nothing for a fixed or refused row).
  void SelectionnerLigneUnique(const TListCoord& ACoord);
  // The rows from the pivot (the first selected row when it is not selected any more) to the cell's,
  // those refused left out.
  void SelectionnerPlage(const TListCoord& ACoord);
  // The cell alone, made current (cell selection).
  void SelectionnerCellule(const TListCoord& ACoord);
  // The cells of the block between two corners, those refused left out.
  void SelectionnerBlocCellules(const TListCoord& AOrigine, const TListCoord& ACible);
  // The first selected cell (cell selection) or the current cell on the first selected row; the current
  // cell when nothing is selected.
  TListCoord PremiereCelluleSelection() const;

  // --- The selected rows as screens read and set them (data rows from 1)
  int32_t NombreLignesSelectionnees() const noexcept;
  // The I-th selected data row in ascending order (I from 1), 0 out of range.
  uint32_t GetLigneSelectionnee(int32_t I) const noexcept;
  bool EstLigneSelectionnee(uint32_t ALigne) const noexcept;
  // Adds a data row the selection test accepts and makes it current; whether it was added.
  bool SelectionnerLigne(uint32_t ALigne);
  bool DeselectionnerLigne(uint32_t ALigne);
  // Empties the selection, then selects each value above 0 as SelectionnerLigne does.
  void AppliquerLignesSelectionnees(std::span<const uint32_t> AValeurs);
  // No row selected; the current cell stays.
  void ViderSelection();
  // Scrolls the first selected row into view, unless a selected row is already fully shown.
  void RendreSelectionVisible();
  // The row a range starts from (0: none yet).
  uint32_t GetLignePivot() const noexcept;

  // --- Rules
  // Without asking the panel, and asking it (AExclureFixes: a fixed column is refused unless the options
  // allow it).
  bool EstCelluleSelectionnable(const TListCoord& ACoord, bool AExclureFixes);
  bool PeutSelectionner(const TListCoord& ACoord, bool AExclureFixes);
  bool PeutCreer(const TListCoord& ACoord);
  bool PeutModifier(const TListCoord& ACoord);
  bool PeutSupprimer(const TListCoord& ACoord);
  bool PeutDeplacer(const TListCoord& ACoord);
  // The deletion of the selection, when the panel allows it for the first selected row.
  void DemanderSuppressionSelection();
  // ACoord moves to the next (previous) selectable row, past refused and hidden ones; false when there is
  // none.
  bool LigneSelectionnableSuivante(TListCoord& ACoord);
  bool LigneSelectionnablePrecedente(TListCoord& ACoord);

 private:
  bool TesterSelection(const TListCoord& ACoord, bool AExclureFixes, bool ADemander);

  TOrvikListe& FGrille;
};
