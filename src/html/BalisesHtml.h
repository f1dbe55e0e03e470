// The glyph-font tag that producers of our HTML write. (The image tags are
// BaliseImageBase64 of base/TexteHtml.h and ImageVersBaliseHtml of the drawing
// library.)
//
//   BaliseHtmlTessFont(0xF00C, clGreen, u"Fait", 10, u"")
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/InfoChar.h"
#include "base/TypesGraphiques.h"

// title, overlay, tesscode and style attributes of a glyph-font tag.
String AttributsTessFont(const TypeInfoChar& AInfo, StringView ATitre, int32_t ATaillePolice, StringView AStyle);
// "<tessfont " + attributes + " " + extra attributes + "/>".
String BaliseTessFontInfo(const TypeInfoChar& AInfo, StringView ATitre, int32_t ATaillePolice, StringView AStyle,
                          StringView AAttributs);
// The tag of one character in a colour, normal state and ratio.
String BaliseHtmlTessFont(TypeCodeChar ACode, TColor ACouleur, StringView ATitre, int32_t ATaillePolice,
                          StringView AStyle);
