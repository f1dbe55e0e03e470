// The grid's position (grid_qt/PositionListe.h): the top-left cell in view and
// the current cell.
#include "grid_qt/PositionListe.h"

#include <algorithm>

#include "grid_qt/OrvikListe.h"

const TListCoord& TPositionListe::GetTopLeft() const noexcept { return FGrille.FTopLeft; }

const TListCoord& TPositionListe::GetCurrent() const noexcept { return FGrille.FCurrent; }

// Takes the corner as given, without bounds checks. The old corner is copied because LHautGauche
// refers to the field being overwritten.
void TPositionListe::SetTopLeft(int32_t ALeft, int32_t ATop) {
  TListCoord& LHautGauche = FGrille.FTopLeft;
  if (ALeft == LHautGauche.X && ATop == LHautGauche.Y) return;
  const TListCoord LAncien = LHautGauche;
  LHautGauche = {ALeft, ATop};
  TopLeftMoved(LAncien);
}

// Expects the new corner to be stored already: the grid is told of the move, invalidated, then
// notified.
void TPositionListe::TopLeftMoved(const TListCoord& AOld) {
  FGrille.PreTopLeftChanged(AOld, FGrille.FTopLeft);
  FGrille.Invalidate();
  FGrille.TopLeftChanged();
}

void TPositionListe::SetLeftCol(int32_t AValue) {
  const TListCoord& LHautGauche = FGrille.FTopLeft;
  if (AValue != LHautGauche.X) SetTopLeft(AValue, LHautGauche.Y);
}

void TPositionListe::SetTopRow(int32_t AValue) {
  const TListCoord& LHautGauche = FGrille.FTopLeft;
  if (AValue != LHautGauche.Y) SetTopLeft(LHautGauche.X, AValue);
}

// A cell out of range or refused by SelectCell leaves the current cell unchanged. Nothing is
// scrolled here.
void TPositionListe::MoveCurrent(int32_t ACol, int32_t ARow) {
  const TTaillesListe& T = FGrille.FTailles;
  if (ACol < 0 || ARow < 0 || ACol >= T.GetColCount() || ARow >= T.GetRowCount()) return;
  if (!FGrille.SelectCell(ACol, ARow)) return;
  FGrille.FCurrent = {ACol, ARow};
}

// The click is raised even when the move was refused.
void TPositionListe::FocusCell(int32_t ACol, int32_t ARow) {
  MoveCurrent(ACol, ARow);
  FGrille.Click();
}

void TPositionListe::ClampInView(const TListCoord& ACoord) {
  TOrvikListe& G = FGrille;
  TListCoord& LHautGauche = G.FTopLeft;
  TDrawInfoListe LInfo;
  G.CalcDrawInfo(LInfo);
  // Fixed cells do not scroll, so a target among them is raised to the first scrollable cell.
  const TListCoord LCible{std::max(ACoord.X, G.FTailles.GetFixedCols()), std::max(ACoord.Y, G.FTailles.GetFixedRows())};
  if (LCible.X >= LHautGauche.X && LCible.X <= LInfo.LastFullVisibleCol && LCible.Y >= LHautGauche.Y &&
      LCible.Y <= LInfo.LastFullVisibleRow)
    return;
  const TListCoord LAncien = LHautGauche;
  const TListCoord LMax = G.FGeometrie.CalcMaxTopLeft(LCible, LInfo);
  // Each axis moves on its own and only as needed. With rows 5 to 14 fully visible, target row 3
  // becomes the top row, while row 20 takes the top computed by CalcMaxTopLeft.
  if (LCible.X < LHautGauche.X)
    LHautGauche.X = LCible.X;
  else if (LCible.X > LInfo.LastFullVisibleCol)
    LHautGauche.X = LMax.X;
  if (LCible.Y < LHautGauche.Y)
    LHautGauche.Y = LCible.Y;
  else if (LCible.Y > LInfo.LastFullVisibleRow)
    LHautGauche.Y = LMax.Y;
  TopLeftMoved(LAncien);
}

void TPositionListe::Initialize() {
  TOrvikListe& G = FGrille;
  if (G.FEnDestruction) return;
  const int32_t LColonnes = G.FTailles.GetFixedCols(), LLignes = G.FTailles.GetFixedRows();
  // The current cell is reset only when the corner was elsewhere. The corner is written directly,
  // so TopLeftMoved and its invalidation are bypassed.
  if (G.FTopLeft.X != LColonnes || G.FTopLeft.Y != LLignes) {
    G.FTopLeft = {LColonnes, LLignes};
    MoveCurrent(LColonnes, LLignes);
    G.TopLeftChanged();
  }
}
