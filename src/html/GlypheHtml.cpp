#include "GlypheHtml.h"

#include "HtmlInLine.h"
#include "drawing/DebuggerListeImage.h"
#include "drawing/Graphiques.h"
#include "drawing/MoteurTexte.h"

TSize MeasureTessFontChar(THtmlInLine*, const TypeInfoChar& AInfo, TSize ATaille) {
  const int32_t h = ATaille.cy;
  const bool LPictogramme = AInfo.GetCodeChar() > CPremierCodeGlyphe;
  return {LPictogramme ? 2 * h : h, h};
}

void DessinerGlypheHtml(TCanvas& ACanvas, THtmlInLine*, const TypeInfoChar& AInfo, const TRect& ABoite) {
  TDebuggerListeImage::TraceTessFontChar(AInfo.CharsString());
  if (AInfo.BkgColor != clNone) {
    ACanvas.Brush().SetStyle(bsSolid);
    ACanvas.Brush().SetColor(AInfo.BkgColor);
    ACanvas.FillRect(ABoite);
  }
  ACanvas.Brush().SetStyle(bsClear);
  if (AInfo.FontColor != clNone) ACanvas.Font().SetColor(AInfo.FontColor);
  TRect R = ABoite;
  ACanvas.DrawText(AInfo.CharsString(), R, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}
