// How a selection list spreads its width over its columns. A column declares
// a width d: d > 0 is a weight (a share of the free width proportional to d),
// d < 0 a fixed width of -d pixels at 96 DPI, 0 a fixed width of 0. The fixed
// widths are taken first; the rest goes to the weighted columns in display
// order, each share rounded to the nearest pixel (halves to the even one). A
// share below the minimal column width (10 pixels) stops the distribution: the
// columns from there keep their widths.
#pragma once

#include <cstdint>
#include <vector>

struct TParametresRepartitionSelec {
  int32_t Largeur = 0;      // the width to fill
  bool Total = false;       // Largeur already excludes the fixed part (GetLargeurFixe)
  int32_t LargeurMin = 0;   // the caller's minimum
  int32_t LargeurFixe = 0;  // lines, scroll bar and check column (GetLargeurFixe)
  int32_t LargeurMinCadre = 0;
  bool DepuisCourantes = false;  // weights from the current widths (the user sizes columns)
  int32_t PPI = 96;
};

// ADeclarees and ACourantes: the shown columns in display order. ACourantes
// receives the shares (the last column served also takes the rounding
// difference); the result holds each column's new panel width, or -1 when
// the column keeps its own.
std::vector<int32_t> RepartirLargeursSelec(const TParametresRepartitionSelec& AParametres,
                                           const std::vector<int32_t>& ADeclarees, std::vector<int32_t>& ACourantes);
