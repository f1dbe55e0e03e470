// Glyph-font characters in our HTML: measured and drawn by the drawing
// library's glyph routine (the pictogram of the glyph font, its overlay and
// overlay text), in a box one space height high, twice as wide for a glyph of
// the private-use area.
#pragma once

#include "base/InfoChar.h"
#include "base/TypesGraphiques.h"

class TCanvas;
class THtmlInLine;

// The size a descriptor takes when laid out in a box of ATaille's height on the
// document's canvas (the box itself without a canvas).
TSize MeasureTessFontChar(THtmlInLine* ANode, const TypeInfoChar& AInfo, TSize ATaille);
// Paints the descriptor in the box on the node's background.
void DessinerGlypheHtml(TCanvas& ACanvas, THtmlInLine* ANode, const TypeInfoChar& AInfo, const TRect& ABoite);
