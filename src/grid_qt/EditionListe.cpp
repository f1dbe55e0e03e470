// The editing walks of the grid: the in-cell editors opened one cell after another.
#include "grid_qt/OrvikListe.h"

bool TOrvikListe::EditerCellules(const TListCoord& ACoord) { return PeutModifier(ACoord) && false; }

void TOrvikListe::EditerLigneCreation(int32_t ACol) {
  if (!PeutCreer({ACol, FFixedRows - 1})) return;
  ViderSelectionEtCourant();
  FEtatSouris = 4;
  MoveCurrent(ACol, FFixedRows - 1);
  Click();
}
