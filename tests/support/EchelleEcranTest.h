// The screen resolution a test gives the graphics environment: a logical
// resolution (96 DPI, 144 for 150 %…) at the environment's device pixel ratio,
// the screen's (QT_SCALE_FACTOR) unless the test gives its own. The program's
// logical scale (PPILogique) is then the one the test names at every scale the
// suites run, as on a screen whose pixels are denser.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "drawing/EnvironnementGraphique.h"

inline std::function<int32_t()> PPIEcranLogique(int32_t APPILogique) {
  return [APPILogique] { return static_cast<int32_t>(std::lround(APPILogique * RatioPixelsEcran())); };
}
