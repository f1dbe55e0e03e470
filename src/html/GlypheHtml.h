// Glyph-font characters in our HTML: measured and drawn through the drawing
// library's glyph routine. Until that routine is available here, a character
// is measured as its box (one space height high; twice as wide for a glyph of
// the private-use area) and drawn as text in the node's colours.
#pragma once

#include "base/InfoChar.h"
#include "base/TypesGraphiques.h"

class TCanvas;
class THtmlInLine;

// The size a descriptor takes when laid out in a box of ATaille's height.
TSize MeasureTessFontChar(THtmlInLine* ANode, const TypeInfoChar& AInfo, TSize ATaille);
// Paints the descriptor in the box on the node's background.
void DessinerGlypheHtml(TCanvas& ACanvas, THtmlInLine* ANode, const TypeInfoChar& AInfo, const TRect& ABoite);
