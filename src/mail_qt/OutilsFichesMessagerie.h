// What the e-mail settings forms share beside the settings forms' tools
// (controls/OutilsFiches.h): the red of wrong entries.
#pragma once

#include "base/TypesGraphiques.h"
#include "controls/OutilsFiches.h"

// The colour of a wrong address or of settings that cannot work.
inline constexpr TColor CCouleurErreurMessagerie = RGB(220, 0, 30);
