/*
 * Measures and paints a glyph-font character for the HTML layout by calling the drawing library's
 * routines. Both functions save the canvas font and put it back, so the surrounding text keeps its
 * own.
 */
#include "GlypheHtml.h"

#include "HtmlDocument.h"
#include "HtmlInLine.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Graphiques.h"

TSize MeasureTessFontChar(THtmlInLine* ANode, const TypeInfoChar& AInfo, TSize ATaille) {
  const int32_t h = ATaille.cy;
  const bool LPictogramme = AInfo.GetCodeChar() > CPremierCodeGlyphe;
  // With a height of 16, a code above CPremierCodeGlyphe gets a box of 32 by 16, another code 16
  // by 16.
  const TRect LBoite(0, 0, LPictogramme ? 2 * h : h, h);
  TCanvas* LCanvas = ANode && ANode->Document() ? ANode->Document()->GetCanvas() : nullptr;
  if (!LCanvas || !AInfo.Initialized()) return {LBoite.Width(), LBoite.Height()};
  // The routine sets the glyph font on the canvas: the document's font comes back after it.
  const TFont LPolice = LCanvas->Font();
  const TRect LPlace = DessinerInfoChar(*LCanvas, LBoite, AInfo);
  LCanvas->Font() = LPolice;
  return {LPlace.Width(), LPlace.Height()};
}

void DessinerGlypheHtml(TCanvas& ACanvas, THtmlInLine*, const TypeInfoChar& AInfo, const TRect& ABoite) {
  if (AInfo.BkgColor != clNone) {
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(AInfo.BkgColor);
    ACanvas.FillRect(ABoite);
  }
  ACanvas.Brush().SetStyle(bsClear);
  // A descriptor that is not initialised still gets its background.
  if (!AInfo.Initialized()) return;
  const TFont LPolice = ACanvas.Font();
  DessinerInfoCharAvecOptions(ACanvas, ABoite, AInfo, taCenter, taVerticalCenter,
                              AInfo.BkgColor != clNone ? AInfo.BkgColor : clNone);
  ACanvas.Font() = LPolice;
}
