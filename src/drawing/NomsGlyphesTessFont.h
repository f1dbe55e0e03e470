// The names of our glyph font's pictograms ("C_icon_" and a name) with their
// codes: all of U+E900..U+EA4A and 226 codes of U+F000..U+F2D4, no name or code
// repeated. The developer tools list them; nothing else reads them.
#pragma once

#include <vector>

#include "base/Chaine.h"

struct TypeNomGlyphe {
  const char16_t* Nom;
  char16_t Code;
};

const std::vector<TypeNomGlyphe>& NomsGlyphesTessFont();
