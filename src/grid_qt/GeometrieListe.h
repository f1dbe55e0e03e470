// The grid's geometry: the walks over its columns and rows that give the draw
// information (the fixed part's boundaries, the last columns and rows in view),
// the cell under a point, the rectangle of a cell or a block, a column's or a
// row's edge, the furthest top-left cell that still fills the window and the
// counts of cells in view. Every walk starts at the fixed part or at the
// top-left cell and stops at the edge of the window, so its cost follows what
// shows, not the number of rows; hidden rows (height 0) take no place.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Geometrie(); its
// CalcDrawInfo, MouseCoord and CellRect go through it, and the part reads the
// grid's sizes and scroll position (its friend). Coordinates are client pixels;
// grid rows and columns include the fixed ones.
#pragma once

#include <cstdint>

#include "grid/TypesListe.h"

class TAbstractInfoColonne;
class TOrvikListe;
struct TDrawInfoListe;

class TGeometrieListe {
 public:
  explicit TGeometrieListe(TOrvikListe& AGrille);
  TGeometrieListe(const TGeometrieListe&) = delete;
  TGeometrieListe& operator=(const TGeometrieListe&) = delete;

  // --- Draw information
  // The fixed part's boundaries and line widths for a client width (0: the grid's); each fixed column's
  // descriptor learns its display rectangle.
  void CalcFixedInfo(TDrawInfoListe& ADrawInfo, int32_t AWidth);
  // Everything for a client size: the fixed part, then the scrolled columns and rows up to the edges.
  void CalcDrawInfoXY(TDrawInfoListe& ADrawInfo, int32_t AWidth, int32_t AHeight);

  // --- Cells and rectangles
  // The cell under a client point for given draw information; (-1, -1) outside every cell.
  TListCoord CelluleAuPoint(int32_t X, int32_t Y, const TDrawInfoListe& AInfo);
  // The rectangle of the block of cells (clipped to the window with AClip); empty when not shown.
  TRect BoxRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom, bool AClip = true);
  // A cell's rectangle in screen coordinates.
  TRect CellRectEcran(int32_t ACol, int32_t ARow, bool AClip = true);
  // The left edge of a column or the top edge of a row, 0 when not shown.
  int32_t PositionColonne(int32_t ACol, const TDrawInfoListe& AInfo, bool AClip) const;
  int32_t PositionLigne(int32_t ARow, const TDrawInfoListe& AInfo, bool AClip) const;
  // The shown column whose display rectangle (as of the last draw information) holds client x; nil when
  // none.
  TAbstractInfoColonne* ColonneALaPosition(int32_t X) const;

  // --- Scrolling bounds
  // The furthest top-left cell from which the cells up to ACoord still fill the window.
  TListCoord CalcMaxTopLeft(const TListCoord& ACoord, const TDrawInfoListe& ADrawInfo);
  // The scrolled columns and rows wholly in view.
  TListCoord GetNombreVisibles(const TDrawInfoListe& ADrawInfo) const;
  // The width of the fixed part and the scrolled columns up to the first one not wholly in view, included.
  int32_t GetLargeurUtile(const TDrawInfoListe& ADrawInfo) const;
  // ACoord brought within the bounds.
  static void RestreindreCoord(TListCoord& ACoord, int32_t AMinX, int32_t AMinY, int32_t AMaxX, int32_t AMaxY);

 private:
  TOrvikListe& FGrille;
};
