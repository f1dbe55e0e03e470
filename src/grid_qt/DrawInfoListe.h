// The per-paint geometry of the grid, in client pixels: where the fixed part
// ends, where the drawn part ends, and the last visible columns and rows.
// Filled by TOrvikListe::CalcDrawInfo; every painter and hit test reads it.
#pragma once

#include <cstdint>

struct TDrawInfoListe {
  int32_t HorzLineWidth = 0;      // width of the column lines (0 without vertical lines)
  int32_t VertLineWidth = 0;      // width of the row lines (0 without horizontal lines)
  int32_t HorzFixedBoundary = 0;  // x where the scrollable columns start
  int32_t VertFixedBoundary = 0;  // y where the scrollable rows start
  int32_t HorzGridBoundary = 0;   // x after the last column drawn
  int32_t VertGridBoundary = 0;   // y after the last row drawn
  int32_t HorzLimit = 0;          // client width + HorzLineWidth
  int32_t VertFixedBoundaryCopy = 0;
  int32_t VertExtent = 0;  // client height
  int32_t HorzExtent = 0;  // client width
  int32_t LastFullVisibleCol = 0;
  int32_t LastFullVisibleRow = 0;
  // The last column of which more than a row line shows (before any scrollable
  // column: the number of fixed columns that start inside the width).
  int32_t LastVisibleCol = 0;
  int32_t HorzFullVisBoundary = 0;
  int32_t VertFullVisBoundary = 0;
};
