// The grid's position: the top-left scrollable cell in view (the scroll
// position, by cells) and the current cell. Moving the top-left cell tells the
// grid's panel before and after (PreTopLeftChanged, TopLeftChanged); the
// current cell moves only to a cell inside the grid that the panel lets it
// select (SelectCell). Both come back to the first scrollable cell when the
// fixed rows or columns change.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Position(); the
// cells themselves stay the grid's, which the part reads and writes (its
// friend). Everything runs on the GUI thread.
//
//   Grille->Position().SetTopRow(Grille->Tailles().GetFixedRows() + 10);
//   const TListCoord& c = Grille->Position().GetCurrent();
#pragma once

#include <cstdint>

#include "grid/TypesListe.h"

class TOrvikListe;

class TPositionListe {
 public:
  explicit TPositionListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TPositionListe(const TPositionListe&) = delete;
  TPositionListe& operator=(const TPositionListe&) = delete;

  // The top-left scrollable cell in view; the setters tell the panel when it moves.
  const TListCoord& GetTopLeft() const noexcept;
  void SetTopLeft(int32_t ALeft, int32_t ATop);
  int32_t GetLeftCol() const noexcept { return GetTopLeft().X; }
  void SetLeftCol(int32_t AValue);
  int32_t GetTopRow() const noexcept { return GetTopLeft().Y; }
  void SetTopRow(int32_t AValue);
  // The current cell: nothing moves for a cell outside the grid or one the panel refuses.
  const TListCoord& GetCurrent() const noexcept;
  void MoveCurrent(int32_t ACol, int32_t ARow);
  // The same, then the grid's click.
  void FocusCell(int32_t ACol, int32_t ARow);
  // Scrolls the least that brings the cell (at least the first scrollable one) wholly into view.
  void ClampInView(const TListCoord& ACoord);
  // The top-left and current cells back to the first scrollable cell (after the fixed ones changed).
  void Initialize();

 private:
  TOrvikListe& FGrille;

  void TopLeftMoved(const TListCoord& AOld);
};
