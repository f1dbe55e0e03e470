// The grid's selection model: what the user selects — one row, the range from
// the pivot row to a row, one cell, a block of cells — and the rules behind it:
// what may be selected (the grid's options, hidden rows, total lines by their
// own options, then the panel's request), created, modified, deleted or moved,
// and the walks to the previous or next selectable row. The selected rows and
// cells are the grid's (TOrvikListe::LignesSelectionnees, CellulesSelectionnees);
// every new row set goes through AppliquerSelection, which drops hidden rows
// and tells the panel.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Selection(); its
// mouse and keyboard select through it, and the part reads the grid's state
// (its friend). Everything runs on the GUI thread. Grid rows include the fixed
// ones; data rows count from 1.
#pragma once

#include <cstdint>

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
