// The grid's geometry (draw info, cell under a point, cell rectangles), the
// mouse wheel and the DPI scaling. Every walk starts at the fixed part or at the top-left cell and stops at the edge
// of the window, so its cost follows what shows, not the number of rows.
#include "GeometrieListe.h"

#include <QPoint>
#include <QWheelEvent>
#include <cmath>

#include "base/SortieDePortee.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"
#include "grid_qt/OrvikListe.h"

namespace {
// The product A × B / C rounded to the nearest (-1 when C is 0).
int32_t MulDivArrondi(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return -1;
  // The product is taken in double, so it cannot overflow as a 32-bit one would. Halves go away
  // from zero: 21 × 3 / 2 is 31.5 and gives 32.
  return static_cast<int32_t>(std::lround(static_cast<double>(A) * B / C));
}
}  // namespace

// ---------------------------------------------------------------------------
// Draw info

void TOrvikListe::CalcDrawInfo(TDrawInfoListe& ADrawInfo) {
  CalcDrawInfoXY(ADrawInfo, GetClientWidth(), GetClientHeight());
}

// ---------------------------------------------------------------------------
// Hit test and rectangles

TListCoord TOrvikListe::MouseCoord(int32_t X, int32_t Y) {
  TDrawInfoListe LInfo;
  // Measured afresh on each call. This also rewrites the display rectangles of the fixed columns
  // and of the scrolled ones the walk reaches, so a hit test is not free of side effects.
  CalcDrawInfo(LInfo);
  return FGeometrie.CelluleAuPoint(X, Y, LInfo);
}

int32_t TOrvikListe::HauteurEnTete() {
  TDrawInfoListe LInfo;
  // A width of 0 makes CalcFixedInfo take the client width; only the vertical results are used
  // here.
  FGeometrie.CalcFixedInfo(LInfo, 0);
  int32_t h = LInfo.VertFixedBoundary;
  // The creation line is the last fixed row and not a title row.
  if (FTailles.GetRQTOptions().Contient(AvecCreation) && FTailles.GetFixedRows() > 0) {
    const int32_t LCreation = FTailles.GetRowHeights(FTailles.GetFixedRows() - 1);
    // Takes off exactly what CalcFixedInfo added for that row. With a title of 20, a creation line
    // of 18 and lines of 1, the boundary is 21 + 19 = 40 and the result 21. A hidden creation line
    // added nothing, so nothing is removed.
    if (LCreation > 0) h -= LCreation + LInfo.VertLineWidth;
  }
  return h;
}

// ---------------------------------------------------------------------------
// Mouse wheel

void TOrvikListe::wheelEvent(QWheelEvent* AEvenement) {
  TShiftState LShift;
  if ((AEvenement->modifiers() & Qt::ControlModifier) != 0) LShift.Include(TShiftStateItem::ssCtrl);
  if ((AEvenement->modifiers() & Qt::ShiftModifier) != 0) LShift.Include(TShiftStateItem::ssShift);
  // One notch (120) is one row; a fraction of a notch waits for the rest.
  FResteMolette += AEvenement->angleDelta().y();
  bool LTraite = true;
  // A remainder of 80 plus a delta of 200 makes 280: two steps up, and 40 stays for the next
  // event. The loop ends early as soon as a step is refused.
  for (; FResteMolette >= 120 && LTraite; FResteMolette -= 120) LTraite = DoMouseWheelUp(LShift);
  for (; FResteMolette <= -120 && LTraite; FResteMolette += 120) LTraite = DoMouseWheelDown(LShift);
  // After a refusal the notches still owed are dropped, so they cannot scroll the grid at a later
  // event.
  if (!LTraite) FResteMolette = 0;
  // Qt offers an event that is not accepted to the parent widget. A mere fraction of a notch
  // counts as handled, since LTraite is still true.
  AEvenement->setAccepted(LTraite);
}

bool TOrvikListe::DoMouseWheelDown(TShiftState AShift) {
  // When this call reports true the notch is used up: no row moves, and the false result makes
  // wheelEvent forget the remainder.
  if (FPrimitives.FermerListeDeroulante()) return false;
  if (AShift.Contains(TShiftStateItem::ssCtrl)) {
    FZoom.ChangerZoom(-1);
    return true;
  }
  if (FListe->BarreVerticaleActive()) {
    TDrawInfoListe LInfo;
    CalcDrawInfo(LInfo);
    // Asking for the last column and last row gives the top row from which the end of the list is
    // still in view; scrolling further would only add empty space.
    const TListCoord LMax = FGeometrie.CalcMaxTopLeft({FTailles.GetColCount() - 1, FTailles.GetRowCount() - 1}, LInfo);
    if (FTopLeft.Y < LMax.Y) FPosition.SetTopRow(FTopLeft.Y + 1);
  }
  // True even when the bottom is reached or no vertical bar is active, so wheelEvent still accepts
  // the event.
  return true;
}

bool TOrvikListe::DoMouseWheelUp(TShiftState AShift) {
  if (FPrimitives.FermerListeDeroulante()) return false;
  if (AShift.Contains(TShiftStateItem::ssCtrl)) {
    FZoom.ChangerZoom(1);
    return true;
  }
  // The first scrolled row has the number of fixed rows as its index, so the top row never moves
  // back into the fixed part.
  if (FListe->BarreVerticaleActive() && FTopLeft.Y > FTailles.GetFixedRows()) FPosition.SetTopRow(FTopLeft.Y - 1);
  return true;
}

// ---------------------------------------------------------------------------
// Character measure and scale

void TOrvikListe::MesurerCaractere() {
  FZoom.AppliquerPoliceZoom();
  FTailleCaractere = GetCanvasDessin()->TextExtent(u"0");
}

void TOrvikListe::ChangeScale(int32_t M, int32_t D) {
  TWinControl::ChangeScale(M, D);
  if (M == D) return;
  TTaillesListe& T = FTailles;
  T.DebutMiseAJour();
  // Ends the update when the scope is left, by whichever way, so DebutMiseAJour is always matched.
  const auto LFin = SurSortie([&T] { T.FinMiseAJour(); });
  // Heights are rescaled only without goRowSizing; with it, both the zoom and the heights stay as
  // they are.
  if (!T.FOptions.Contient(goRowSizing)) {
    FZoom.AnnulerZoom();
    for (size_t i = 1; i < T.FRowHeights.size(); ++i) T.FRowHeights[i] = MulDivArrondi(T.FRowHeights[i], M, D);
    T.FDefaultRowHeight = MulDivArrondi(T.FDefaultRowHeight, M, D);
    // The heights were written straight into the array, so whatever was derived from them is
    // marked stale. The change is noted as 2 among the deferred ones, where the width branch below
    // notes 1.
    T.FIndexHauteursAJour = false;
    T.FChangementsDifferes |= 2;
  }
  if (T.FOptions.Contient(goColSizing)) {
    for (int32_t i = 0; i < FTablesColonnes.ColonnesAffichees().Count() && i < T.FColCount; ++i) {
      TAbstractInfoColonne* c = FTablesColonnes.ColonneAffichee(i);
      // Default widths are worked out again from the font or the 96 DPI width instead of being
      // multiplied, so rounding does not build up over several changes. A width read from
      // persistence is left alone.
      if (!c->GetLargeurLuePersistance()) T.SetColWidths(i, c->GetLargeurDefaultAuDPI());
    }
  } else {
    // With M = 144 and D = 96, a width of 75 becomes 112.5, rounded to 113. Entry 0 is not
    // touched, as in the loop over the heights.
    for (size_t i = 1; i < T.FColWidths.size(); ++i) T.FColWidths[i] = MulDivArrondi(T.FColWidths[i], M, D);
    T.FDefaultColWidth = MulDivArrondi(T.FDefaultColWidth, M, D);
    T.FChangementsDifferes |= 1;
  }
}

// ---------------------------------------------------------------------------
// The walks over columns and rows (TGeometrieListe)

TGeometrieListe::TGeometrieListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

void TGeometrieListe::CalcFixedInfo(TDrawInfoListe& ADrawInfo, int32_t AWidth) {
  if (AWidth == 0) AWidth = FGrille.GetClientWidth();
  const bool LLignesVerticales =
      FGrille.FTailles.GetOptions().Contient(goFixedVertLine) || FGrille.FTailles.GetOptions().Contient(goVertLine);
  const bool LLignesHorizontales =
      FGrille.FTailles.GetOptions().Contient(goFixedHorzLine) || FGrille.FTailles.GetOptions().Contient(goHorzLine);
  // The names follow the axis along which the line takes room: HorzLineWidth is the thickness of
  // the vertical lines between columns, VertLineWidth that of the horizontal lines between rows.
  // Either of the two options is enough, and the one width then serves fixed and scrolled cells
  // alike.
  ADrawInfo.HorzLineWidth = LLignesVerticales ? FGrille.FTailles.GetListLineWidth() : 0;
  ADrawInfo.VertLineWidth = LLignesHorizontales ? FGrille.FTailles.GetListLineWidth() : 0;
  ADrawInfo.HorzFixedBoundary = 0;
  ADrawInfo.LastVisibleCol = 0;
  const int32_t LHauteur = FGrille.GetHeight();
  for (int32_t i = 0; i < FGrille.FTailles.GetFixedCols(); ++i) {
    const int32_t x = ADrawInfo.HorzFixedBoundary;
    const int32_t w = FGrille.FTailles.GetColWidths(i);
    ADrawInfo.HorzFixedBoundary += w + ADrawInfo.HorzLineWidth;
    // At this stage this counts the fixed columns that end inside the grid's width; CalcDrawInfoXY
    // replaces it by a column index when it meets a scrolled column in view.
    if (ADrawInfo.HorzFixedBoundary < FGrille.GetWidth()) ++ADrawInfo.LastVisibleCol;
    // The rectangle leaves out the line after the column and spans the grid's whole height.
    // ColonneALaPosition reads it later. A column without a descriptor still takes its width.
    if (TAbstractInfoColonne* c = FGrille.TablesColonnes().ColonneAffichee(i))
      c->SetDisplayRect(TRect(x, 0, x + w, LHauteur));
  }
  ADrawInfo.VertFixedBoundary = 0;
  // A hidden row adds neither height nor line. The column loop above has no such test, so a column
  // of width 0 still adds its line.
  for (int32_t i = 0; i < FGrille.FTailles.GetFixedRows(); ++i)
    if (const int32_t h = FGrille.FTailles.GetRowHeights(i); h > 0)
      ADrawInfo.VertFixedBoundary += h + ADrawInfo.VertLineWidth;
  ADrawInfo.VertFixedBoundaryCopy = ADrawInfo.VertFixedBoundary;
  // One line of slack, because the line after the last column may fall outside. In a client width
  // of 300 with lines of 1, a column of 100 starting at 200 ends at 301 and still counts as wholly
  // in view.
  ADrawInfo.HorzLimit = AWidth + ADrawInfo.HorzLineWidth;
}

void TGeometrieListe::CalcDrawInfoXY(TDrawInfoListe& ADrawInfo, int32_t AWidth, int32_t AHeight) {
  CalcFixedInfo(ADrawInfo, AWidth);
  ADrawInfo.VertExtent = AHeight;
  ADrawInfo.HorzExtent = AWidth;
  ADrawInfo.HorzGridBoundary = ADrawInfo.HorzFixedBoundary;
  // Starts at the top-left column so that it holds a valid index even when no scrolled column fits
  // whole; HorzFullVisBoundary then stays 0.
  ADrawInfo.LastFullVisibleCol = FGrille.FTopLeft.X;
  ADrawInfo.HorzFullVisBoundary = 0;
  ADrawInfo.VertFullVisBoundary = 0;
  const int32_t LHauteur = FGrille.GetHeight();
  for (int32_t i = FGrille.FTopLeft.X; i < FGrille.FTailles.GetColCount(); ++i) {
    const int32_t w = FGrille.FTailles.GetColWidths(i);
    if (TAbstractInfoColonne* c = FGrille.TablesColonnes().ColonneAffichee(i))
      c->SetDisplayRect(TRect(ADrawInfo.HorzGridBoundary, 0, ADrawInfo.HorzGridBoundary + w, LHauteur));
    const int32_t LBord = ADrawInfo.HorzGridBoundary + w + ADrawInfo.HorzLineWidth;
    if (LBord > ADrawInfo.HorzLimit) {
      // The column that crosses the limit counts as visible only when more than a line's thickness
      // of it shows. With a limit of 301 and a start at 290, 11 pixels show and it becomes the
      // last visible one.
      if (ADrawInfo.HorzLimit - ADrawInfo.HorzGridBoundary > ADrawInfo.VertLineWidth) ADrawInfo.LastVisibleCol = i;
      // Columns run past the window, so the grid ends at its edge. When the loop finishes without
      // this break, the boundary stays at the end of the last column and may leave empty space to
      // its right.
      ADrawInfo.HorzGridBoundary = ADrawInfo.HorzExtent;
      break;
    }
    ADrawInfo.HorzGridBoundary = LBord;
    ADrawInfo.LastFullVisibleCol = i;
    ADrawInfo.LastVisibleCol = i;
    ADrawInfo.HorzFullVisBoundary = LBord;
  }
  ADrawInfo.VertGridBoundary = ADrawInfo.VertFixedBoundary;
  ADrawInfo.LastFullVisibleRow = FGrille.FTopLeft.Y;
  for (int32_t i = FGrille.FTopLeft.Y; i < FGrille.FTailles.GetRowCount(); ++i) {
    const int32_t h = FGrille.FTailles.GetRowHeights(i);
    // Passed over before any assignment, so a hidden row met here never becomes the last row in
    // view.
    if (h <= 0) continue;
    ADrawInfo.VertGridBoundary += h + ADrawInfo.VertLineWidth;
    // Same slack of one line as HorzLimit. With an extent of 100, lines of 1, a fixed boundary of
    // 40 and rows of 20, the edges are 61, 82 and 103; 103 exceeds 101, so two rows are whole.
    if (ADrawInfo.VertGridBoundary > ADrawInfo.VertExtent + ADrawInfo.VertLineWidth) {
      ADrawInfo.VertGridBoundary = ADrawInfo.VertExtent;
      break;
    }
    ADrawInfo.LastFullVisibleRow = i;
    ADrawInfo.VertFullVisBoundary = ADrawInfo.VertGridBoundary;
  }
}

TListCoord TGeometrieListe::CelluleAuPoint(int32_t X, int32_t Y, const TDrawInfoListe& LInfo) {
  // Points exactly on the right or bottom extent still pass.
  if (X < 0 || Y < 0 || X > LInfo.HorzExtent || Y > LInfo.VertExtent) return {-1, -1};
  TListCoord r{-1, -1};
  {
    // Fixed columns are walked from 0; scrolled ones start at the top-left column, placed right
    // after the fixed boundary. Columns scrolled out between the two are never met.
    const bool LFixe = X < LInfo.HorzFixedBoundary;
    int32_t x = LFixe ? 0 : LInfo.HorzFixedBoundary;
    const int32_t LFin = LFixe ? FGrille.FTailles.GetFixedCols() : FGrille.FTailles.GetColCount();
    for (int32_t i = LFixe ? 0 : FGrille.FTopLeft.X; i < LFin; ++i) {
      x += FGrille.FTailles.GetColWidths(i) + LInfo.HorzLineWidth;
      // The line after a column belongs to that column: with a width of 50 and a line of 1, X from
      // 0 to 50 gives column 0.
      if (x > X) {
        r.X = i;
        break;
      }
    }
  }
  {
    const bool LFixe = Y < LInfo.VertFixedBoundary;
    int32_t y = LFixe ? 0 : LInfo.VertFixedBoundary;
    const int32_t LFin = LFixe ? FGrille.FTailles.GetFixedRows() : FGrille.FTailles.GetRowCount();
    for (int32_t i = LFixe ? 0 : FGrille.FTopLeft.Y; i < LFin; ++i) {
      const int32_t h = FGrille.FTailles.GetRowHeights(i);
      if (h <= 0) continue;
      y += h + LInfo.VertLineWidth;
      if (y > Y) {
        r.Y = i;
        break;
      }
    }
  }
  // Both axes must match: a point below the last row gives no cell, even though its column was
  // found.
  if (r.X == -1 || r.Y == -1) return {-1, -1};
  return r;
}

int32_t TGeometrieListe::PositionColonne(int32_t ACol, const TDrawInfoListe& AInfo, bool AClip) const {
  int32_t x = 0;
  if (ACol < FGrille.FTailles.GetFixedCols()) {
    for (int32_t i = 0; i < ACol; ++i) x += FGrille.FTailles.GetColWidths(i) + AInfo.HorzLineWidth;
  } else {
    if (ACol < FGrille.FTopLeft.X) return 0;
    x = AInfo.HorzFixedBoundary;
    for (int32_t i = FGrille.FTopLeft.X; i < ACol; ++i) {
      x += FGrille.FTailles.GetColWidths(i) + AInfo.HorzLineWidth;
      // Stops as soon as the column is known to start past the window. Without AClip the sum goes
      // on and gives an edge beyond it.
      if (AClip && x > AInfo.HorzLimit) return 0;
    }
  }
  // Repeated for the cases the loop does not test: a fixed column, or the top-left column itself.
  // A result of 0 is also the true edge of column 0, so callers cannot read it as hidden without
  // looking at the column.
  return AClip && x > AInfo.HorzLimit ? 0 : x;
}

int32_t TGeometrieListe::PositionLigne(int32_t ARow, const TDrawInfoListe& AInfo, bool AClip) const {
  int32_t y = 0;
  if (ARow < FGrille.FTailles.GetFixedRows()) {
    for (int32_t i = 0; i < ARow; ++i)
      if (const int32_t h = FGrille.FTailles.GetRowHeights(i); h > 0) y += h + AInfo.VertLineWidth;
  } else {
    if (ARow < FGrille.FTopLeft.Y) return 0;
    y = AInfo.VertFixedBoundary;
    for (int32_t i = FGrille.FTopLeft.Y; i < ARow; ++i) {
      // A hidden row adds nothing, so asking for its position gives the place of the next shown
      // row.
      if (const int32_t h = FGrille.FTailles.GetRowHeights(i); h > 0) y += h + AInfo.VertLineWidth;
      if (AClip && y > AInfo.VertExtent) return 0;
    }
  }
  return AClip && y > AInfo.VertExtent ? 0 : y;
}

TRect TGeometrieListe::BoxRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom, bool AClip) {
  TDrawInfoListe LInfo;
  FGrille.CalcDrawInfo(LInfo);
  if (ARight < ALeft || ABottom < ATop) return TRect();
  // One past the last whole column or row is still allowed, because that one may show in part.
  if (AClip && (ALeft > LInfo.LastFullVisibleCol + 1 || ATop > LInfo.LastFullVisibleRow + 1)) return TRect();
  // A block that starts among the scrolled-out columns is cut to begin at the top-left one, and is
  // empty if it also ends before it. A block that starts in the fixed part keeps its left edge.
  // Rows follow the same rule below.
  if (ALeft >= FGrille.FTailles.GetFixedCols() && ALeft < FGrille.FTopLeft.X) {
    if (ARight < FGrille.FTopLeft.X) return TRect();
    ALeft = FGrille.FTopLeft.X;
  }
  if (ATop >= FGrille.FTailles.GetFixedRows() && ATop < FGrille.FTopLeft.Y) {
    if (ABottom < FGrille.FTopLeft.Y) return TRect();
    ATop = FGrille.FTopLeft.Y;
  }
  if (ARight > LInfo.LastFullVisibleCol) {
    ARight = LInfo.LastFullVisibleCol;
    if (ARight < FGrille.FTailles.GetColCount() - 1) {
      ++ARight;
      if (ARight + 1 < FGrille.FTailles.GetColCount() && PositionColonne(ARight + 1, LInfo, AClip) != 0) ++ARight;
    }
  }
  // Cuts the bottom to the last whole row, then takes one more if that row starts inside the
  // window. With row 8 the last whole one, a block down to row 20 ends at 9, or at 8 when row 9
  // starts too low.
  if (AClip && ABottom > LInfo.LastFullVisibleRow) {
    ABottom = LInfo.LastFullVisibleRow;
    if (ABottom < FGrille.FTailles.GetRowCount() - 1) {
      ++ABottom;
      if (PositionLigne(ABottom, LInfo, AClip) == 0) --ABottom;
    }
  }
  TRect r;
  r.Left = PositionColonne(ALeft, LInfo, AClip);
  // When the last column's edge is 0, the width of the first column is used instead. For a block
  // made of column 0 alone, whose true edge is 0, both ways give the same result.
  const int32_t LDroite = PositionColonne(ARight, LInfo, AClip);
  r.Right =
      LDroite != 0 ? LDroite + FGrille.FTailles.GetColWidths(ARight) : r.Left + FGrille.FTailles.GetColWidths(ALeft);
  r.Top = PositionLigne(ATop, LInfo, AClip);
  const int32_t LBas = PositionLigne(ABottom, LInfo, AClip);
  r.Bottom = LBas != 0 ? LBas + FGrille.FTailles.GetRowHeights(ABottom) : r.Top + FGrille.FTailles.GetRowHeights(ATop);
  if (AClip) {
    r.Bottom = std::min(r.Bottom, LInfo.VertExtent);
    r.Right = std::min(r.Right, LInfo.HorzExtent);
  }
  return r;
}

TRect TGeometrieListe::CellRectEcran(int32_t ACol, int32_t ARow, bool AClip) {
  TRect r = FGrille.CellRect(ACol, ARow, AClip);
  const QPoint o = FGrille.mapToGlobal(QPoint(0, 0));
  // An empty rectangle is moved too, so it should be recognised by its size and not by its
  // position.
  r.Offset(o.x(), o.y());
  return r;
}

TListCoord TGeometrieListe::CalcMaxTopLeft(const TListCoord& ACoord, const TDrawInfoListe& ADrawInfo) {
  // Stays at the current top-left cell on an axis where not even ACoord fits.
  TListCoord r = FGrille.FTopLeft;
  int32_t LPlace = ADrawInfo.HorzExtent - ADrawInfo.HorzLineWidth;
  for (int32_t i = ACoord.X; i >= FGrille.FTailles.GetFixedCols(); --i) {
    LPlace -= FGrille.FTailles.GetColWidths(i) + ADrawInfo.HorzLineWidth;
    if (LPlace < ADrawInfo.HorzFixedBoundary) break;
    r.X = i;
  }
  LPlace = ADrawInfo.VertExtent + ADrawInfo.VertLineWidth;
  // Walks back from ACoord, taking each row from the room left. With an extent of 100, lines of 1,
  // a fixed boundary of 21 and rows of 20, the room goes 101, 80, 59, 38, 17: three rows fit, so
  // row 9 gives 7. Hidden rows cost nothing, so the result may be one of them.
  for (int32_t i = ACoord.Y; i >= FGrille.FTailles.GetFixedRows(); --i) {
    if (const int32_t h = FGrille.FTailles.GetRowHeights(i); h > 0) LPlace -= h + ADrawInfo.VertLineWidth;
    if (LPlace < ADrawInfo.VertFixedBoundary) break;
    r.Y = i;
  }
  return r;
}

TListCoord TGeometrieListe::GetNombreVisibles(const TDrawInfoListe& ADrawInfo) const {
  return {std::max(ADrawInfo.LastFullVisibleCol - FGrille.FTopLeft.X, 1),
          ADrawInfo.LastFullVisibleRow - FGrille.FTopLeft.Y + 1};
}

int32_t TGeometrieListe::GetLargeurUtile(const TDrawInfoListe& ADrawInfo) const {
  int32_t r = ADrawInfo.HorzFixedBoundary;
  // The bound matters when the last column is whole: of 5 columns with index 4 in view, the walk
  // ends at 4.
  const int32_t LFin = std::min(FGrille.FTailles.GetColCount() - 1, ADrawInfo.LastFullVisibleCol + 1);
  for (int32_t i = FGrille.FTopLeft.X; i <= LFin; ++i) r += FGrille.FTailles.GetColWidths(i) + ADrawInfo.HorzLineWidth;
  return r;
}

TAbstractInfoColonne* TGeometrieListe::ColonneALaPosition(int32_t X) const {
  // Both edges are included, so where two rectangles touch, the first column in display order
  // wins.
  for (TAbstractInfoColonne* c : FGrille.TablesColonnes().ColonnesAffichees().Elements())
    if (X >= c->GetDisplayRect().Left && X <= c->GetDisplayRect().Right) return c;
  return nullptr;
}

void TGeometrieListe::RestreindreCoord(TListCoord& ACoord, int32_t AMinX, int32_t AMinY, int32_t AMaxX, int32_t AMaxY) {
  // std::clamp is undefined when the low bound exceeds the high one. The inner max prevents it and
  // lets the minimum win: bounds 1 and 0 give 1, as in a grid with no row to scroll.
  ACoord.X = std::clamp(ACoord.X, AMinX, std::max(AMinX, AMaxX));
  ACoord.Y = std::clamp(ACoord.Y, AMinY, std::max(AMinY, AMaxY));
}
