/*
 * Records what a control draws and lists it as an HTML table. The control is rendered into a
 * picture while a trace collects glyph strings, image names and raw texts by kind; row builders
 * then turn each entry into markup, and a form shows the result in an HTML viewer. A separate
 * helper repaints a control and its windowed children.
 */
#include "TableImagesDessinees.h"

#include <map>
#include <set>

#include "base/Format.h"
#include "base/TexteHtml.h"
#include "controls/SkinForm.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/CacheImages.h"
#include "drawing/DebuggerListeImage.h"
#include "drawing/ImagePng.h"
#include "drawing/NomsGlyphesTessFont.h"
#include "html/BalisesHtml.h"

namespace {

// The map is built once, on first use; where a code is listed twice, the first name stays. An
// unknown code gives an empty string.
String NomGlyphe(char16_t ACode) {
  static const std::map<char16_t, String> LNoms = [] {
    std::map<char16_t, String> r;
    for (const TypeNomGlyphe& n : NomsGlyphesTessFont()) r.emplace(n.Code, n.Nom);
    return r;
  }();
  const auto i = LNoms.find(ACode);
  return i == LNoms.end() ? String() : u" " + i->second;
}

// Two cells per character, code and name, then one cell with the picture of the first character
// alone: a string of two gives five cells.
String LigneGlyphes(const String& S) {
  String LCellules;
  for (char16_t c : S) LCellules += Format(u"<td>%s</td><td>%s</td>", Format(u"#%.4x", int32_t(c)), NomGlyphe(c));
  if (S.empty()) LCellules = u"<td></td>";
  const String LBalise = S.empty() ? String() : BaliseHtmlTessFont(S[0], clNone, String(), 0, String());
  return Format(u"<tr>%s<td>%s</td></tr>", LCellules, LBalise);
}

// A name that is not in the image cache still gets its row, with a size of 0 x 0.
String LignePng(const String& N) {
  int32_t w = 0, h = 0;
  if (TKVPngImage* i = ImageDuCacheImages(N)) {
    w = i->GetWidth();
    h = i->GetHeight();
  }
  return Format(
      u"<tr><td>%s</td><td>%s</td><td style=\"text-align: right;\">&nbsp;%d</td><td style=\"text-align: "
      u"center;\">x</td><td>%d&nbsp;</td></tr>",
      TexteVersHtml(N), BaliseImageParNom(N, TRect(), String(), String()), w, h);
}

}  // namespace

void RepeindreControles(TComponent* AComposant) {
  auto* LControle = dynamic_cast<TControl*>(AComposant);
  if (LControle == nullptr) return;
  LControle->Repaint();
  // Recursion goes through windowed children; a direct child without a window of its own is not
  // repainted separately.
  if (auto* LFenetre = dynamic_cast<TWinControl*>(LControle))
    for (int32_t i = 0; i < LFenetre->ControlCount(); ++i)
      if (auto* c = dynamic_cast<TWinControl*>(LFenetre->Controls(i))) RepeindreControles(c);
}

void TableauImagesDessinees(String& AResultat, TComponent* AComposant) {
  AResultat.clear();
  // Drawn into a picture: the painters run at once on every platform, also for a window not on screen.
  const std::map<TypeDebugImage, std::set<String>> LTrace = TracerImagesDessinees([AComposant] {
    if (auto* LControle = dynamic_cast<TControl*>(AComposant)) (void)LControle->grab();
  });
  // The map and its sets are ordered, so sections follow the enum and each text appears once,
  // sorted.
  for (const auto& [LGenre, LTextes] : LTrace) {
    String LSection;
    switch (LGenre) {
      case TypeDebugImage::dtTessFont:
        LSection = u"<tr><th>TessFont</th></tr>";
        for (const String& s : LTextes) LSection += LigneGlyphes(s);
        break;
      case TypeDebugImage::dtPng:
        LSection = u"<tr><th>PngImage</th></tr>";
        for (const String& s : LTextes) LSection += LignePng(s);
        break;
      case TypeDebugImage::dtTexteBrut:
        LSection = u"<tr><th>Texte brut</th></tr>";
        // The texts are the screens' and the servers': shown as text, never as markup.
        for (const String& s : LTextes) LSection += Format(u"<tr><td>%s</td></tr>", TexteVersHtml(s));
        break;
    }
    AResultat += LSection;
  }
  // With nothing traced the result stays empty, which the form below relies on to show its
  // message.
  if (!AResultat.empty()) AResultat = u"<table border=\"1\">" + AResultat + u"</table>";
}

TKVSkinForm* OuvrirTableImagesDessinees(TComponent* AComposant) {
  String LHtml;
  TableauImagesDessinees(LHtml, AComposant);
  auto* F = Creer<TKVSkinForm>(nullptr, u"Images dessinées", 1);
  F->SetClientWidth(640);
  F->SetClientHeight(480);
  auto* V = Creer<TKVHTMLViewer>(F);
  V->SetParent(F);
  V->SetAlign(alClient);
  V->SetHTMLString(LHtml.empty() ? String(u"Rien n'a été dessiné.") : LHtml);
  // The form frees itself on closing, so the returned pointer must not be used after that.
  F->OnClose = [](TComponent*, TCloseAction& AAction) { AAction = caFree; };
  F->Show();
  return F;
}
