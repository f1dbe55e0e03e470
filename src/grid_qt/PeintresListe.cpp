// The grid's cell painters (grid_qt/PeintresListe.h): what one cell looks
// like. Each draws on the grid's drawing canvas (a capture's, a substituted
// one, else the picture) and, while a capture runs, hands its texts and
// pictures to the capture canvas instead of drawing. Every named painter
// reports itself to the painting spy. The grid's own title painters, which a
// subclass may replace, are here too.
#include "grid_qt/PeintresListe.h"

#include <QPainter>
#include <algorithm>

#include "base/Format.h"
#include "base/TexteHtml.h"
#include "base/TexteLocale.h"
#include "drawing/CacheImages.h"
#include "drawing/CouleursTSL.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MoteurTexte.h"
#include "drawing/PontQt.h"
#include "drawing/PrimitivesLissees.h"
#include "grid_qt/CanevasExport.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlDocument.h"

namespace {

// Reports a painter to the spy for its scope; one test of the switch when the spy is off.
class TPeintre {
 public:
  // The spy's switch is read once into FActif, so the pop in the destructor matches the push made
  // here even if the switch changes while the painter runs. Painters that call other painters
  // nest: the spy sees them as a stack.
  TPeintre(TOrvikListe& AGrille, const char16_t* ANom)
      : FGrille(AGrille), FActif(TDiagnosticsListe::EspionPeintures()) {
    if (FActif) FGrille.Diagnostics().EmpilerPeintre(ANom);
  }
  ~TPeintre() {
    if (FActif) FGrille.Diagnostics().DepilerPeintre();
  }
  // A copy would pop the spy's stack a second time for a single push.
  TPeintre(const TPeintre&) = delete;
  TPeintre& operator=(const TPeintre&) = delete;

 private:
  TOrvikListe& FGrille;
  bool FActif;
};

// Works on a copy of the state: the caller's own AEtat keeps the bit, which lets a painter ask for
// one colour without selection and another with it.
TListRQTDrawState Sans(TListRQTDrawState AEtat, TRQTDrawState AValeur) {
  AEtat.Exclure(AValeur);
  return AEtat;
}
TListRQTDrawState Avec(TListRQTDrawState AEtat, TRQTDrawState AValeur) {
  AEtat.Inclure(AValeur);
  return AEtat;
}
bool Selectionne(TListRQTDrawState AEtat) { return AEtat.Contient(TRQTDrawState::gdSelected); }

// Fills solid whatever the brush's style is, then puts the style back but not the colour: the
// brush keeps ACouleur. A caller that needs its earlier colour has to save it, as
// DessinerTexteSurligne does.
void Remplir(TCanvas& C, const TRect& R, TColor ACouleur) {
  const TBrushStyle s = C.Brush().GetStyle();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(ACouleur);
  C.FillRect(R);
  C.Brush().SetStyle(s);
}

// Each code unit of the text (a surrogate pair as one) upper-cased and
// stripped of its diacritics, with, for each unit of the result, the unit of
// the text it came from: ß gives SS, a combining accent nothing.
String Normaliser(const String& ATexte, std::vector<size_t>& AOrigines) {
  // For "aßb" the result is "ASSB" and AOrigines is 0, 1, 1, 2. AOrigines has one entry per unit
  // of the result, so a match found in the result can be taken back to the units of ATexte.
  String r;
  AOrigines.clear();
  for (size_t i = 0; i < ATexte.size();) {
    // A high surrogate at the very end of the text has no second unit and is taken alone, so the
    // step never runs past the end.
    const size_t n = (ATexte[i] >= 0xD800 && ATexte[i] < 0xDC00 && i + 1 < ATexte.size()) ? 2 : 1;
    const String p = SupprimerDiacritiques(MajusculesLocale(StringView(ATexte).substr(i, n)));
    r += p;
    AOrigines.insert(AOrigines.end(), p.size(), i);
    i += n;
  }
  return r;
}

// The names are keys for ImageDuCacheImages. A null result means no mark, and DrawStdCoche then
// draws no picture.
const char16_t* NomCoche(TypeCocheSelec AGenre, bool APetit) {
  switch (AGenre) {
    case csPasDeCoche:
      return nullptr;
    case csCocheVerteAvecCadre:
      return APetit ? u"CocheVerteAvecCadrePetit" : u"CocheVerteAvecCadre";
    case csCocheGriseAvecCadre:
      return APetit ? u"CocheGriseAvecCadrePetit" : u"CocheGriseAvecCadre";
    case csCocheVideAvecCadre:
      return APetit ? u"CocheVideAvecCadrePetit" : u"CocheVideAvecCadre";
    case csCocheVerteInactiveAvecCadre:
      return APetit ? u"CocheCocheeInactiveAvecCadrePetit" : u"CocheCocheeInactiveAvecCadre";
    case csCocheGriseInactiveAvecCadre:
      return APetit ? u"CocheCocheeGriseInactiveAvecCadrePetit" : u"CocheCocheeGriseInactiveAvecCadre";
    case csCocheVideInactiveAvecCadre:
      return APetit ? u"CocheInactiveAvecCadrePetit" : u"cocheInactiveAvecCadre";
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Capture

TPeintresListe::TPeintresListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

// FDocumentHtml is a unique_ptr, and destroying it needs THtmlDocument as a complete type, which
// this file includes.
TPeintresListe::~TPeintresListe() = default;

// The painters ask this before touching the screen's canvas and return from their capture branch,
// because the capture canvas is dereferenced without a test there.
bool TPeintresListe::EstEnExport() const noexcept { return FGrille.FCanvasExport != nullptr; }
// The capture canvas is tested first, so the mode may be asked outside a capture, where the answer
// is false.
bool TPeintresListe::EstModeHint() const {
  return FGrille.FExport.CanvasExport() != nullptr && FGrille.FExport.CanvasExport()->Mode() == meHint;
}
bool TPeintresListe::EstModeCalcSize() const {
  return FGrille.FExport.CanvasExport() != nullptr && FGrille.FExport.CanvasExport()->Mode() == meCalcSize;
}

// Records a text on the capture canvas instead of drawing it. It needs a running capture. The font
// style and both colours are set before the text is handed over, so that they go with it.
TRect TPeintresListe::CaptureTexte(const TRect& ARect, int32_t AMarge, const String& ATexte, TFontStyles AStyle,
                                   TColor ACouleur, TColor AFond) {
  TCanvasExportCSV& C = *FGrille.FExport.CanvasExport();
  C.Font().SetStyle(AStyle);
  C.Font().SetColor(ACouleur);
  C.Brush().SetColor(AFond);
  const TSize t = C.CapturerTexte(ARect.Left + AMarge, ARect.Top, ATexte);
  // With ARect.Left at 10, a margin of 4 and a text measured 50 by 16, the result runs from 14 to
  // 64 and is 16 high. A text without width gives back the whole of ARect.
  if (t.cx > 0) return TRect(ARect.Left + AMarge, ARect.Top, ARect.Left + AMarge + t.cx, ARect.Top + t.cy);
  return ARect;
}

// Hints go to the list FCollecteHints points to while one is set, else to the grid's own
// FHintsDessin. They are appended in drawing order, which HintDansListe relies on. A capture
// records none.
void TPeintresListe::AjouterDrawHint(const String& ATexte, const TRect& ARect, bool APicto) {
  if (EstEnExport() || ATexte.empty()) return;
  (FCollecteHints != nullptr ? *FCollecteHints : FHintsDessin)
      .push_back(TypeDrawHint::CreateHint(ATexte, ARect, APicto));
}

// Searches from the last hint recorded to the first, so what was drawn on top answers first. A
// picture's hint wins over a plain one wherever it stands in the list: a cell's hint is recorded
// after those of its pictures, yet the picture under the point still answers.
String TPeintresListe::HintDansListe(const std::vector<TypeDrawHint>& AHints, TPoint P) {
  String LTexte;
  for (auto it = AHints.rbegin(); it != AHints.rend(); ++it) {
    if (!it->FRect.Contains(P)) continue;
    if (it->FPicto) return it->FTexte;
    if (LTexte.empty()) LTexte = it->FTexte;
  }
  return LTexte;
}

// The comparisons are strict, so a hint that merely touches the zone stays: one that ends at 20
// survives a zone that starts at 20. One that overlaps it in part goes entirely. Hints gathered
// through FCollecteHints are not touched.
void TPeintresListe::OublierHintsDans(const TRect& AZone) {
  std::erase_if(FHintsDessin, [&](const TypeDrawHint& h) {
    return h.FRect.Right > AZone.Left && h.FRect.Left < AZone.Right && h.FRect.Bottom > AZone.Top &&
           h.FRect.Top < AZone.Bottom;
  });
}

// ---------------------------------------------------------------------------
// Text core

TRect TPeintresListe::DessinerTexteSurligne(TCanvas& C, const TRect& R, const String& ATexte, uint32_t AFlags,
                                            TListRQTDrawState AEtat) {
  // Draws nothing and returns an empty rectangle when no search word occurs, which tells
  // DrawTexteCellule to draw the text the usual way. The words in FMotsRecherche went through the
  // same upper-casing and accent removal as LNormal, so case and accents do not count.
  std::vector<size_t> LOrigines;
  const String LNormal = Normaliser(ATexte, LOrigines);
  // Matched units of the text, each word searched again after the end of each match.
  std::vector<bool> LTrouve(ATexte.size(), false);
  bool LAucun = true;
  for (const String& m : FMotsRecherche) {
    // An empty word would be found at every position without moving on, and the loop below would
    // not end.
    if (m.empty()) continue;
    for (size_t p = LNormal.find(m); p != String::npos; p = LNormal.find(m, p + m.size())) {
      // The match is taken back to the units of the text. In "aßb", normalised to "ASSB", the word
      // "SB" is found at 2 and ends at 3; the origins 1 and 2 mark both the ß and the b.
      for (size_t k = LOrigines[p]; k <= LOrigines[p + m.size() - 1]; ++k) LTrouve[k] = true;
      LAucun = false;
    }
  }
  if (LAucun) return TRect();
  const int32_t LLargeur = C.TextWidth(ATexte);
  const int32_t LHauteur = C.TextHeight(u"0");
  // A right-aligned or centred text wider than R starts left of R; the clipping below cuts what
  // sticks out.
  int32_t x = R.Left;
  if ((AFlags & DT_RIGHT) != 0)
    x = R.Right - LLargeur;
  else if ((AFlags & DT_CENTER) != 0)
    x = R.Left + (R.Width() - LLargeur) / 2;
  // The boxes are filled solid, so a clear brush gives no usable colour and the background of the
  // cell's state is taken instead.
  const TColor LFond =
      C.Brush().GetStyle() == bsClear ? FGrille.Teintes().CouleurFondEtat(AEtat) : C.Brush().GetColor();
  // Kept because Remplir leaves its own colour in the brush at each box.
  const TColor LBrosse = C.Brush().GetColor();
  // Each box runs between the advances of the text before and after its character: widths of
  // single characters, rounded one by one, would drift away from the glyphs drawn as one run.
  int32_t cx = x;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    const int32_t LSuivant = x + C.TextWidth(StringView(ATexte).substr(0, i + 1));
    // The box is cut to R on both sides. A character wholly left of R gets a box without width and
    // is skipped, and the loop stops at the first one that reaches the right edge.
    TRect b(std::max(cx, R.Left), R.Top, std::min(LSuivant, R.Right), R.Top + LHauteur);
    if (b.Right > b.Left) Remplir(C, b, LTrouve[i] ? TColor(0xE6D8AD) : LFond);
    cx = LSuivant;
    if (cx >= R.Right) break;
  }
  // The boxes carry the background, so the text goes over them in one run with a clear brush. An
  // opaque one could paint over the marks.
  C.Brush().SetStyle(bsClear);
  // The clip holds a text wider than R inside its cell. SaveDC and RestoreDC must stay paired, or
  // the clip would apply to what is drawn next.
  const int32_t n = C.SaveDC();
  C.IntersectClipRect(R);
  C.TextOut(x, R.Top, ATexte);
  C.RestoreDC(n);
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(LBrosse);
  // This is the whole text's rectangle, which may be wider than R when the text was cut.
  return TRect(x, R.Top, x + LLargeur, R.Top + LHauteur);
}

// The common end of the cell painters: they fill the background, set the font's colour and clear
// the brush, then call this. It takes the margins off, decides between one line and several,
// places the text vertically, tries the search highlight and falls back on the plain drawing. The
// result is where the text stands.
TRect TPeintresListe::DrawTexteCellule(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                                       int32_t AMarge, TAlignment AHAlign, TVerticalAlignment AVAlign,
                                       TFontStyles AStyle, TypeOptionsTexte AOptions) {
  if (ATexte.empty()) return TRect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  TCanvas& C = *FGrille.GetCanvasDessin();
  // The colours recorded are those the canvas holds at this point. A margin of -1, which means no
  // margin below, is recorded as 0.
  if (EstEnExport())
    return CaptureTexte(ARect, std::max(AMarge, 0), ATexte, AStyle, C.Font().GetColor(), C.Brush().GetColor());
  C.Font().SetStyle(AStyle);
  const int32_t lh = C.TextHeight(u"0");
  const int32_t m = FGrille.Mesures().MargeTexte() / 2;
  TRect R = ARect;
  // Half a text margin is left above and below when a line still fits. Otherwise the full height
  // is used and the text is centred vertically, whatever alignment was asked for, so that it is
  // cut evenly.
  if (TMesuresListe::TientDansHauteur(ARect, m, lh)) {
    R.Top += m;
    R.Bottom -= m;
  } else {
    AVAlign = taVerticalCenter;
  }
  // AMarge is a distance for left-aligned text alone. For the other alignments it acts as a
  // switch: -1 keeps the full width, any other value takes half a text margin off each side.
  if (AHAlign == taLeftJustify) {
    R.Left += AMarge;
    R.Right -= m;
  } else if (AMarge != -1) {
    R.Left += m;
    R.Right -= m;
  }
  // Wrapping needs room for two full lines. With lines of 16, a height of 31 stays on one line and
  // 32 may wrap.
  const bool LMulti = R.Height() >= 2 * lh;
  int32_t th = lh;
  if (LMulti) {
    TRect M(R.Left, 0, R.Right, 0);
    C.DrawText(TexteLimite(ATexte, {}), M, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    th = M.Height();
    // A text taller than the cell is cut to whole lines: with lines of 16 and 40 available, a
    // wrapped height of 80 becomes 40 / 16 * 16 = 32, so no line is shown in half.
    if (th > R.Height()) th = R.Height() / lh * lh;
  }
  // The top edge alone moves. With a height of 40 and a text of 32, centring starts it 4 lower and
  // bottom alignment 8 lower; top alignment leaves R as it is.
  if (AVAlign == taAlignBottom)
    R.Top = R.Bottom - th;
  else if (AVAlign == taVerticalCenter)
    R.Top = R.Top + (R.Height() - th) / 2;
  if (!LMulti) AOptions.Include(otMonoLigne);
  // A substituted canvas gets the plain text, without the marks of the search.
  if (!FMotsRecherche.empty() && FGrille.FCanvasPersonnalise == nullptr) {
    if (LMulti && th != lh) {
      // Several lines: the HTML document highlights the words.
      const String LStyle = AHAlign == taRightJustify ? u"text-align: right;"_s
                            : AHAlign == taCenter     ? u"text-align: center;"_s
                                                      : String();
      // This document is made on first need and shared with DrawStdHTML, so its content lasts
      // until the next cell that uses it.
      if (!FDocumentHtml) FDocumentHtml = std::make_unique<THtmlDocument>();
      FDocumentHtml->SetHTMLString(u"<div style=\"" + LStyle + u"\">" + TexteVersHtml(ATexte) + u"</div>");
      PreparerDocHtml(*FDocumentHtml);
      // Must follow PreparerDocHtml, which sets the spacing to lsTiny. DrawHtmlDoc does not
      // prepare this document again, so the spacing chosen here holds while it draws.
      FDocumentHtml->SetLineSpacing(lsMemo);
      return DrawHtmlDoc(R, *FDocumentHtml, AEtat, true);
    }
    // The cell has room for several lines but the text takes just one, which the highlighter can
    // handle itself.
    if (LMulti) AOptions = TypeOptionsTexte{otMonoLigne, otSansEllipse};
    const uint32_t f = FormatDrawText(ATexte, AlignementTexte(AHAlign), AOptions);
    const TRect LSurligne = DessinerTexteSurligne(C, R, ATexte, f, AEtat);
    // An empty rectangle means no word was found and nothing was drawn yet; the plain drawing
    // below takes over.
    if (!LSurligne.IsEmpty()) return LSurligne;
  }
  return DessinerTexteDansRect(C, R, ATexte, AlignementTexte(AHAlign), AStyle, AOptions, clNone);
}

// ---------------------------------------------------------------------------
// Standard family

void TPeintresListe::FillStdCell(const TRect& ARect, TListRQTDrawState AEtat) {
  TPeintre p(FGrille, u"FillStdCell");
  Remplir(*FGrille.GetCanvasDessin(), ARect, FGrille.Teintes().CouleurFondEtat(AEtat));
}

// Fixed cells are handed over before the spy is told, so it sees DrawFixedCell alone. AVAlign and
// AMarge do not go with them: DrawFixedCell aligns at the top with the grid's own margin.
TRect TPeintresListe::DrawStdCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, TAlignment AHAlign,
                                  TFontStyles AStyle, TColor ACouleur, TBrushStyle ABrosse, TVerticalAlignment AVAlign,
                                  int32_t AMarge) {
  if (AEtat.Contient(TRQTDrawState::gdFixed))
    return DrawFixedCell(ARect, ATexte, AEtat, AHAlign, AStyle, ACouleur, ABrosse);
  TPeintre p(FGrille, u"DrawStdCell");
  // -1 stands for the grid's text margin, already at its scale; any other value is taken as
  // unscaled and goes through the DPI.
  const int32_t LMarge = AMarge == -1 ? FGrille.Mesures().MargeTexte() : FGrille.Mesures().ZoomerAuDPI(AMarge);
  if (EstEnExport())
    return CaptureTexte(ARect, LMarge, ATexte, AStyle, ACouleur, FGrille.Teintes().CouleurFondEtat(AEtat));
  TCanvas& C = *FGrille.GetCanvasDessin();
  // A clear brush leaves what is already under the text. DrawPicTexte and DrawInfosCell use this
  // to write over a background or pictures they have drawn.
  if (ABrosse != bsClear) Remplir(C, ARect, FGrille.Teintes().CouleurFondEtat(AEtat));
  C.Font().SetColor(FGrille.Teintes().CouleurTexteEtat(AEtat, ACouleur));
  C.Brush().SetStyle(bsClear);
  const TRect r = DrawTexteCellule(ARect, ATexte, AEtat, LMarge, AHAlign, AVAlign, AStyle, {otSansEllipse});
  // The painters leave the brush solid, so the next one can fill without setting the style first.
  C.Brush().SetStyle(bsSolid);
  return r;
}

// Fixed cells have two looks. With gdNotEditable the cell is one flat colour; without it a light
// field is drawn on it. LEtatFond adds the bit in both cases, so the base colour does not depend
// on whether the cell can be edited.
TRect TPeintresListe::DrawFixedCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                                    TAlignment AHAlign, TFontStyles AStyle, TColor ACouleur, TBrushStyle ABrosse) {
  TPeintre p(FGrille, u"DrawFixedCell");
  const TListRQTDrawState LEtatFond = Avec(AEtat, TRQTDrawState::gdNotEditable);
  // A capture gets the colour of the unselected cell, so the user's current selection does not
  // show in what is exported.
  if (EstEnExport())
    return CaptureTexte(ARect, FGrille.Mesures().MargeTexte(), ATexte, AStyle, ACouleur,
                        FGrille.Teintes().CouleurFondEtat(Sans(LEtatFond, TRQTDrawState::gdSelected)));
  TCanvas& C = *FGrille.GetCanvasDessin();
  C.Font().SetColor(FGrille.Teintes().CouleurTexteEtat(AEtat, ACouleur));
  const TColor LFond = FGrille.Teintes().CouleurFondEtat(LEtatFond);
  if (ABrosse != bsClear) Remplir(C, ARect, LFond);
  if (!AEtat.Contient(TRQTDrawState::gdNotEditable) && ABrosse != bsClear) {
    // The editable-field look: a light field between two bands of the cell's colour.
    Remplir(C, ARect, Selectionne(AEtat) ? FGrille.FCouleurSelection : CouleurFondSelonEtat(false));
    // The bands go over the field just filled. In a cell from 0 to 30 with a text margin of 4,
    // they cover 0 to 4 and 26 to 30 and leave the field from 4 to 26. A selected cell shows the
    // selection colour over its full height, without bands.
    if (!Selectionne(AEtat)) {
      Remplir(C, TRect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + FGrille.Mesures().MargeTexte()), LFond);
      Remplir(C, TRect(ARect.Left, ARect.Bottom - FGrille.Mesures().MargeTexte(), ARect.Right, ARect.Bottom), LFond);
    }
  }
  C.Brush().SetStyle(bsClear);
  const TRect r = DrawTexteCellule(ARect, ATexte, AEtat, FGrille.Mesures().MargeTexte(), AHAlign, taAlignTop, AStyle,
                                   {otSansEllipse});
  C.Brush().SetStyle(bsSolid);
  return r;
}

// The fill and the text colour come from the shade pair whatever the state is; AEtat merely goes
// on to DrawTexteCellule.
TRect TPeintresListe::DrawShadeCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                                    TAlignment AHAlign, TFontStyles AStyle, int32_t AMarge) {
  TPeintre p(FGrille, u"DrawShadeCell");
  const int32_t LMarge = AMarge == -1 ? FGrille.Mesures().MargeTexte() : FGrille.Mesures().ZoomerAuDPI(AMarge);
  if (EstEnExport())
    return CaptureTexte(ARect, LMarge, ATexte, AStyle, FGrille.Teintes().Couleurs().TexteOmbre,
                        FGrille.Teintes().Couleurs().FondOmbre);
  TCanvas& C = *FGrille.GetCanvasDessin();
  Remplir(C, ARect, FGrille.Teintes().Couleurs().FondOmbre);
  C.Font().SetColor(FGrille.Teintes().Couleurs().TexteOmbre);
  C.Brush().SetStyle(bsClear);
  const TRect r = DrawTexteCellule(ARect, ATexte, AEtat, LMarge, AHAlign, taAlignTop, AStyle, {otSansEllipse});
  C.Brush().SetStyle(bsSolid);
  return r;
}

void TPeintresListe::DrawDeactivatedCell(const TRect& ARect) {
  TPeintre p(FGrille, u"DrawDeactivatedCell");
  // A deactivated cell has no text, so a capture records nothing for it.
  if (EstEnExport()) return;
  TCanvas& C = *FGrille.GetCanvasDessin();
  Remplir(C, ARect, FGrille.Teintes().Couleurs().FondDesactive);
  const int32_t cx = ARect.Left + ARect.Width() / 2, cy = ARect.Top + ARect.Height() / 2;
  C.Pen().SetColor(FGrille.FLineColor);
  C.Pen().SetWidth(1);
  C.MoveTo(cx - 4, cy);
  // The extra unit keeps the dash centred. In a cell 20 wide it runs from 6 to 14, with 6 left on
  // each side; in one 21 wide it runs from 6 to 15, again with 6 on each side.
  C.LineTo(cx + 4 + (ARect.Width() % 2 != 0 ? 1 : 0), cy);
}

// ---------------------------------------------------------------------------
// Total family

TRect TPeintresListe::DrawStdCumul(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat, int32_t ALevel,
                                   int32_t ALevelCount, TAlignment AHAlign, TFontStyles AStyle, TColor ACouleurTexte) {
  // The colours follow the total's level among ALevelCount levels. A capture asks for them without
  // the selection, while the screen uses the state as given.
  TPeintre p(FGrille, u"DrawStdCumul");
  const TListRQTDrawState e = Sans(AEtat, TRQTDrawState::gdSelected);
  if (EstEnExport())
    return CaptureTexte(ARect, 0, ATexte, AStyle, FGrille.Teintes().CouleurTexteCumul(e, ALevel, ALevelCount),
                        FGrille.Teintes().CouleurFondCumul(e, ALevel, ALevelCount));
  TCanvas& C = *FGrille.GetCanvasDessin();
  Remplir(C, ARect, FGrille.Teintes().CouleurFondCumul(AEtat, ALevel, ALevelCount));
  // The background is already filled at this point, so an empty total is still painted; the empty
  // rectangle says that no text stands there.
  if (ATexte.empty()) return TRect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  // Black counts as no choice, like clNone: both give the text colour that belongs to the level's
  // background.
  C.Font().SetColor(ACouleurTexte != clNone && ACouleurTexte != clBlack
                        ? ACouleurTexte
                        : FGrille.Teintes().CouleurTexteCumul(AEtat, ALevel, ALevelCount));
  C.Brush().SetStyle(bsClear);
  const TRect r = DrawTexteCellule(ARect, ATexte, TListRQTDrawState(), FGrille.Mesures().MargeTexte(), AHAlign,
                                   taAlignTop, AStyle, {otMonoLigne, otSansEllipse});
  C.Brush().SetStyle(bsSolid);
  return r;
}

// The same light field between two bands as an editable fixed cell, but the bands take the colour
// of the total's level. A capture records plain black on white instead.
TRect TPeintresListe::DrawEditableCumul(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                                        TAlignment AHAlign, int32_t ALevel, int32_t ALevelCount, TFontStyles AStyle) {
  TPeintre p(FGrille, u"DrawEditableCumul");
  if (EstEnExport()) return CaptureTexte(ARect, FGrille.Mesures().MargeTexte(), ATexte, AStyle, clBlack, clWhite);
  TCanvas& C = *FGrille.GetCanvasDessin();
  const TColor LChamp = FGrille.Teintes().CouleurFondCumul(AEtat, ALevel, ALevelCount);
  if (Selectionne(AEtat)) {
    Remplir(C, ARect, FGrille.FCouleurSelection);
  } else {
    Remplir(C, ARect, CouleurFondSelonEtat(false));
    Remplir(C, TRect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + FGrille.Mesures().MargeTexte()), LChamp);
    Remplir(C, TRect(ARect.Left, ARect.Bottom - FGrille.Mesures().MargeTexte(), ARect.Right, ARect.Bottom), LChamp);
  }
  if (ATexte.empty()) return TRect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
  C.Font().SetColor(FGrille.Teintes().CouleurTexteEtat(AEtat, clBlack));
  C.Brush().SetStyle(bsClear);
  const TRect r = DrawTexteCellule(ARect, ATexte, AEtat, FGrille.Mesures().MargeTexte(), AHAlign, taAlignTop, AStyle,
                                   {otSansEllipse});
  C.Brush().SetStyle(bsSolid);
  return r;
}

// CouleursTotal chooses both colours from the state and the total's style. ACouleur replaces the
// text's colour alone, and clNone keeps the chosen one; the capture and the screen both use the
// result.
TRect TPeintresListe::DrawTotalCell(const TRect& ARect, const String& ATexte, TListRQTDrawState AEtat,
                                    TAlignment AHAlign, TypeTotalStyle AStyle, TFontStyles AFontStyle,
                                    TColor ACouleur) {
  TPeintre p(FGrille, u"DrawTotalCell");
  TColor LFond = 0, LTexte = 0;
  FGrille.Teintes().CouleursTotal(AEtat, AStyle, LFond, LTexte);
  if (ACouleur != clNone) LTexte = ACouleur;
  if (EstEnExport()) return CaptureTexte(ARect, FGrille.Mesures().MargeTexte(), ATexte, AFontStyle, LTexte, LFond);
  TCanvas& C = *FGrille.GetCanvasDessin();
  Remplir(C, ARect, LFond);
  C.Font().SetColor(LTexte);
  C.Brush().SetStyle(bsClear);
  const TRect r = DrawTexteCellule(ARect, ATexte, AEtat, FGrille.Mesures().MargeTexte(), AHAlign, taAlignTop,
                                   AFontStyle, {otSansEllipse});
  C.Brush().SetStyle(bsSolid);
  return r;
}

// ---------------------------------------------------------------------------
// Titles

TRect TPeintresListe::DrawTitleExt(const TRect& ARect, const String& ATexte, TColor ACadre, TAlignment AHAlign,
                                   TVerticalAlignment AVAlign) {
  TPeintre p(FGrille, u"DrawTitleExt");
  if (EstEnExport())
    return CaptureTexte(ARect, 0, ATexte, {fsBold}, FGrille.Teintes().Couleurs().TexteTitre,
                        FGrille.Teintes().Couleurs().FondTitre);
  TCanvas& C = *FGrille.GetCanvasDessin();
  // Comes before the text is measured or drawn, since line heights and wrapping depend on the
  // font's size.
  FGrille.FZoom.AppliquerPoliceZoom();
  TRect R = ARect;
  // The frame is two lines deep, ACadre outside and the fixed lines' colour inside. Each Inflate
  // takes one off every side, so a title of 100 by 30 keeps 96 by 26 for its background and text.
  if (ACadre != clNone) {
    C.Brush().SetColor(ACadre);
    C.FrameRect(R);
    R.Inflate(-1, -1);
    Remplir(C, R, FGrille.FFixedLineColor);
    R.Inflate(-1, -1);
  }
  Remplir(C, R, FGrille.Teintes().Couleurs().FondTitre);
  if (ATexte.empty()) return TRect(R.Left, R.Top, R.Left, R.Top);
  C.Font().SetColor(FGrille.Teintes().Couleurs().TexteTitre);
  C.Brush().SetStyle(bsClear);
  // The margin of -1 lets a centred or right-aligned title use the full width of R.
  const TRect r = DrawTexteCellule(R, ATexte, TListRQTDrawState{TRQTDrawState::gdFixed}, -1, AHAlign, AVAlign, {fsBold},
                                   TypeOptionsTexte());
  C.Brush().SetStyle(bsSolid);
  return r;
}

// Chooses between the long and the short title, then leaves the drawing to DrawTitleExt. When both
// are the same or the short one is empty, nothing is measured. An empty long title falls back on
// the short one at the end.
void TOrvikListe::DrawTitle(const TRect& ARect, const String& ALong, const String& ACourt) {
  TPeintre p(*this, u"DrawTitle");
  String LTitre = ALong;
  if (!ACourt.empty() && ACourt != ALong) {
    const bool LMesureLargeurs = FPeintres.EstModeCalcSize();
    // The long title is then what the measured width must hold, since the user has no way to widen
    // the column afterwards. Where columns can be sized, the short one is measured instead.
    if (LMesureLargeurs && !FTailles.GetOptions().Contient(goColSizing) && !ALong.empty()) {
      // Measuring a list whose columns the user does not size: the long title stays.
    } else if (LMesureLargeurs) {
      LTitre = ACourt;
    } else {
      TCanvas& C = *GetCanvasDessin();
      // Titles are drawn in bold, so they must be measured in bold, or a title that seems to fit
      // could be cut.
      C.Font().SetStyle({fsBold});
      TRect M(0, 0, ARect.Width(), 0);
      C.DrawText(ALong, M, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      // The text may wrap on several lines. It is too high when the lines exceed the cell, and too
      // wide when a single word is longer than a line; either case gives the short title.
      if (M.Width() > ARect.Width() || M.Height() > ARect.Height()) LTitre = ACourt;
    }
  }
  if (LTitre.empty()) LTitre = ACourt;
  FPeintres.DrawTitleExt(ARect, LTitre, clNone, taCenter, taVerticalCenter);
}

// The common body of DrawTitleImage and DrawTitleGlyphe, which pass either a picture or a glyph
// and leave the other null. The title's background is painted first over the whole cell, then the
// picture and the text are placed on it.
void TPeintresListe::DrawPicTitre(const TRect& ARect, const TGraphic* AImage, const TypeInfoChar* AChar,
                                  TPicTextPosition APosition, const String& ALong, const String& ACourt) {
  DrawTitleExt(ARect, String(), clNone, taLeftJustify, taVerticalCenter);
  const int32_t g = FGrille.Mesures().EcartImages();
  String LTexte = ALong.empty() ? ACourt : ALong;
  if (EstEnExport()) {
    if (AImage != nullptr) FGrille.FExport.CanvasExport()->DessinerImage(ARect.Left, ARect.Top, AImage);
    if (!LTexte.empty())
      CaptureTexte(ARect, 0, LTexte, {fsBold}, FGrille.Teintes().Couleurs().TexteTitre,
                   FGrille.Teintes().Couleurs().FondTitre);
    return;
  }
  TCanvas& C = *FGrille.GetCanvasDessin();
  C.Font().SetStyle({fsBold});
  const int32_t lh = C.TextHeight(u"0");
  // A glyph has no size of its own here and takes a square as high as a line. Either kind is then
  // limited to the cell's size.
  TSize LImage = AImage != nullptr ? AImage->TailleAffichee() : TSize{lh, lh};
  LImage.cx = std::min(LImage.cx, ARect.Width());
  LImage.cy = std::min(LImage.cy, ARect.Height());
  int32_t tw = LTexte.empty() ? 0 : C.TextWidth(LTexte);
  // With a cell 100 wide, a gap of 4 and a picture of 16, a long title of 90 would need 110, so
  // the short one is taken and measured again. This needs both titles; a lone one is kept.
  if (!LTexte.empty() && tw + g + LImage.cx > ARect.Width() && !ALong.empty() && !ACourt.empty()) {
    LTexte = ACourt;
    tw = C.TextWidth(LTexte);
  }
  // Less than two line heights beside the picture is too little for a text, and the picture is
  // shown alone. With lines of 16, a cell of 50, a gap of 4 and a picture of 16 leave 30, under
  // 32, so the text goes.
  if (!LTexte.empty() && ARect.Width() - g - LImage.cx < 2 * lh) LTexte.clear();
  auto Image = [&](int32_t x) {
    const TRect P(x, ARect.Top + (ARect.Height() - LImage.cy) / 2, x + LImage.cx,
                  ARect.Top + (ARect.Height() - LImage.cy) / 2 + LImage.cy);
    if (AImage != nullptr) {
      C.StretchDraw(P, *AImage);
    } else if (AChar != nullptr) {
      // A copy, so the defaults filled in for the title do not change the caller's glyph.
      TypeInfoChar c = *AChar;
      if (c.SuperposClr == fcNone) c.SuperposClr = fcBaseColor;
      if (c.FontColor == clNone) c.FontColor = FGrille.Teintes().Couleurs().TexteTitre;
      DessinerInfoCharAvecOptions(C, P, c, taCenter, taVerticalCenter, clNone);
    }
  };
  // Without text the picture still follows APosition: at the left or right edge less the gap, or
  // centred for the two positions that centre the picture.
  if (LTexte.empty()) {
    const TRect R(ARect.Left + g, ARect.Top, ARect.Right - g, ARect.Bottom);
    const int32_t x = APosition == ptpLeftPicCenterTxt    ? R.Left
                      : APosition == ptpRightPicCenterTxt ? R.Right - LImage.cx
                                                          : R.Left + (R.Width() - LImage.cx) / 2;
    Image(x);
    return;
  }
  switch (APosition) {
    case ptpLeftPicCenterTxt:
      Image(ARect.Left + g);
      // Goes through the grid's DrawTitle, so a replaced title painter also serves titles with a
      // picture. It fills the background of the rectangle it gets, which must therefore leave the
      // picture out.
      FGrille.DrawTitle(TRect(ARect.Left + g + LImage.cx, ARect.Top, ARect.Right, ARect.Bottom), LTexte, ACourt);
      break;
    case ptpRightPicCenterTxt:
      Image(ARect.Right - g - LImage.cx);
      FGrille.DrawTitle(TRect(ARect.Left, ARect.Top, ARect.Right - g - LImage.cx, ARect.Bottom), LTexte, ACourt);
      break;
    case ptpCenterPicLeftTxt: {
      // Picture and text are centred as one block. In a cell 200 wide with a text of 60, a gap of
      // 4 and a picture of 16, 120 are left over: the text starts at 60 and the picture at 60 + 60
      // + 4 = 124. The minimum keeps the picture inside the right edge when the text is too long.
      const int32_t x =
          std::min(ARect.Right - g - LImage.cx, (ARect.Width() - tw - g - LImage.cx) / 2 + ARect.Left + tw + g);
      Image(x);
      DrawTitleExt(TRect(ARect.Left, ARect.Top, x - g, ARect.Bottom), LTexte, clNone, taRightJustify, taVerticalCenter);
      break;
    }
    case ptpCenterPicRightTxt: {
      // The mirrored block: with the same numbers the picture stands at 60 and the text starts at
      // 80. The maximum stops a block wider than the cell from starting left of it.
      const int32_t x = std::max(ARect.Left + (ARect.Width() - tw - g - LImage.cx) / 2, ARect.Left);
      Image(x);
      DrawTitleExt(TRect(x + LImage.cx + g, ARect.Top, ARect.Right, ARect.Bottom), LTexte, clNone, taLeftJustify,
                   taVerticalCenter);
      break;
    }
  }
}

void TPeintresListe::DrawTitleImage(const TRect& ARect, TGraphic* AImage, TPicTextPosition APosition,
                                    const String& ALong, const String& ACourt) {
  // The spy gets the name DrawPicTitle; DrawPicTitre reports nothing itself, so its two callers
  // tell pictures and glyphs apart.
  TPeintre p(FGrille, u"DrawPicTitle");
  DrawPicTitre(ARect, AImage, nullptr, APosition, ALong, ACourt);
}

void TOrvikListe::DrawTitleGlyphe(const TRect& ARect, const TypeInfoChar& AChar, TPicTextPosition APosition,
                                  const String& ALong, const String& ACourt) {
  TPeintre p(*this, u"DrawTessFontTitle");
  FPeintres.DrawPicTitre(ARect, nullptr, &AChar, APosition, ALong, ACourt);
}

// ---------------------------------------------------------------------------
// Check marks and pictures

void TPeintresListe::DrawStdCoche(const TRect& ARect, TypeCocheSelec AGenre, bool APetit) {
  TPeintre p(FGrille, u"DrawStdCoche");
  TCanvas& C = *FGrille.GetCanvasDessin();
  // In the check column, known by a left edge inside column 0, the cell's background is painted
  // here. Elsewhere the mark goes over whatever the caller has drawn.
  if (FGrille.Tailles().GetColonneCoche() && ARect.Left < FGrille.Tailles().GetColWidths(0) && !EstEnExport())
    Remplir(C, ARect, FGrille.FCouleurFond);
  const char16_t* LNom = NomCoche(AGenre, APetit);
  if (LNom == nullptr) return;
  const TGraphic* LImage = ImageDuCacheImages(LNom);
  if (LImage == nullptr) return;
  // The mark is centred in a band one default row high, not in the whole cell, so it stays level
  // with the first line of a tall row. With a default height of 20 and a mark 16 high, it stands 2
  // below the top even if the row is 60 high.
  const TRect LBande(ARect.Left, ARect.Top, ARect.Right, ARect.Top + FGrille.Tailles().GetDefaultRowHeight());
  const TSize t = LImage->TailleAffichee();
  const TRect P = RectAligne(t.cx, t.cy, LBande, taCenter, taVerticalCenter);
  if (EstEnExport())
    FGrille.FExport.CanvasExport()->DessinerImage(P.Left, P.Top, LImage);
  else
    C.Draw(P.Left, P.Top, *LImage);
}

// Draws a font glyph as a picture and returns its rectangle. The size comes from RectPicto and the
// glyph's ratio, the place from the two alignments. A capture gets no drawing, just a rectangle
// without width.
TRect TPeintresListe::DrawTessFontType(const TRect& ARect, const TypeInfoChar& AChar, TListRQTDrawState AEtat,
                                       TAlignment AHAlign, TVerticalAlignment AVAlign, TColor AFond) {
  TPeintre p(FGrille, u"DrawTessFontType");
  if (EstEnExport()) return TRect(ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
  TypeInfoChar c = AChar;
  // Without a background of its own the glyph follows the selection: it takes the selected text
  // colour and a single base colour. With one, it keeps its unselected colours, because it does
  // not stand on the selection, and the frame below shows the selection instead.
  if (c.BkgColor == clNone) {
    c.FontColor = FGrille.Teintes().CouleurTexteEtat(AEtat, c.FontColor);
    if (Selectionne(AEtat)) c.SuperposClr = fcBaseColor;
  } else {
    c.FontColor = FGrille.Teintes().CouleurTexteEtat(Sans(AEtat, TRQTDrawState::gdSelected), c.FontColor);
  }
  const TColor LFond = AFond == clNone ? FGrille.Teintes().CouleurFondEtat(AEtat) : AFond;
  const TRect q = FGrille.Mesures().RectPicto(ARect, static_cast<int32_t>(c.GetRatio()));
  const TRect P = RectAligne(q.Width(), q.Height(), ARect, AHAlign, AVAlign);
  TCanvas& C = *FGrille.GetCanvasDessin();
  DessinerInfoCharAvecOptions(C, P, c, taCenter, taVerticalCenter, LFond);
  if (c.BkgColor != clNone && Selectionne(AEtat)) {
    TRect F = P;
    // The frame lies one outside the glyph, so it does not cover the glyph's own background.
    F.Inflate(1, 1);
    C.Brush().SetColor(CouleurTexteSelection());
    C.FrameRect(F);
  }
  AjouterDrawHint(c.HintCommentaire, P, true);
  return P;
}

TRect TPeintresListe::DrawShapeTessFont(const TRect& ARect, const TypeInfoChar& AChar, TListRQTDrawState,
                                        TypeCharShape AForme, const TCtrlColors& ACouleurs, TypeSurface ASurface,
                                        TypePerimetre APerimetre, TAlignment AHAlign, TVerticalAlignment AVAlign) {
  TPeintre p(FGrille, u"DrawShapeTessFont");
  if (EstEnExport()) return TRect(ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
  // The side comes from the default row height at the current zoom, less one scaled pixel above
  // and below, not from ARect: shapes keep the same size in rows of different heights. A zoomed
  // height of 20 with a pixel of 1 gives 18.
  const int32_t h =
      FGrille.Mesures().Zoomer(FGrille.Tailles().GetDefaultRowHeight()) - 2 * FGrille.Mesures().ZoomerAuDPI(1);
  TRect P = RectAligne(h, h, ARect, AHAlign, AVAlign);
  // One scaled pixel less than the text margin: with a margin of 4 the shape stands 3 from the
  // edge it is aligned to. Centred shapes are not moved.
  const int32_t d = FGrille.Mesures().MargeTexte() - FGrille.Mesures().ZoomerAuDPI(1);
  if (AHAlign == taLeftJustify) P.Offset(d, 0);
  if (AHAlign == taRightJustify) P.Offset(-d, 0);
  DessinerFormeTessFont(*FGrille.GetCanvasDessin(), P, AChar, AForme, ACouleurs, ASurface, APerimetre, false, true);
  AjouterDrawHint(AChar.HintCommentaire, P, true);
  return P;
}

TRect TPeintresListe::DrawShapeText(const TRect& ARect, const String& ATexte, TListRQTDrawState, TypeCharShape AForme,
                                    const TCtrlColors& ACouleurs, TypeSurface ASurface, TypePerimetre APerimetre,
                                    TAlignment AHAlign, TVerticalAlignment AVAlign) {
  TPeintre p(FGrille, u"DrawShapeText");
  if (EstEnExport()) return TRect(ARect.Left, ARect.Top, ARect.Left, ARect.Bottom);
  TCanvas& C = *FGrille.GetCanvasDessin();
  const int32_t h =
      FGrille.Mesures().Zoomer(FGrille.Tailles().GetDefaultRowHeight()) - 2 * FGrille.Mesures().ZoomerAuDPI(1);
  int32_t w = h;
  // Rectangular shapes with more than one character may be wider than high. This first call serves
  // to get the width of the shape for the text; the drawing comes from the second call below.
  // Other shapes, and single characters, stay square.
  if ((AForme == csRect || AForme == csRoundRect) && ATexte.size() > 1)
    w = DessinerFormeAvecTexte(C, AForme, TRect(0, 0, ARect.Width(), h), ACouleurs, ATexte, ASurface, APerimetre, true,
                               true)
            .RectForme.Width();
  TRect P = RectAligne(w, h, ARect, AHAlign, AVAlign);
  const int32_t d = FGrille.Mesures().MargeTexte() - FGrille.Mesures().ZoomerAuDPI(1);
  if (AHAlign == taLeftJustify) P.Offset(d, 0);
  if (AHAlign == taRightJustify) P.Offset(-d, 0);
  // A shape wider than the cell is moved so that its left edge, where the text begins, stays
  // visible.
  if (P.Left < ARect.Left) P.Offset(ARect.Left - P.Left, 0);
  DessinerFormeAvecTexte(C, AForme, P, ACouleurs, ATexte, ASurface, APerimetre, false, true);
  return P;
}

// The common body of DrawPicCell and DrawTessFontCell. It works out the picture's width f, shares
// the cell between the picture P and the text T, then draws both with a clear brush over one
// background. The result gives both rectangles and whether the cell was too narrow.
TResultatPicTexte TPeintresListe::DrawPicTexte(const TRect& ARect, const TGraphic* AImage, const TypeInfoChar* AChar,
                                               TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                               TListRQTDrawState AEtat, const String& ATexte, TAlignment ATxtHAlign,
                                               TFontStyles AStyle, TColor ACouleur, TBrushStyle ABrosse) {
  TResultatPicTexte r;
  // No picture at all, for example one not found in the cache, leaves an ordinary text cell.
  if (AImage == nullptr && AChar == nullptr) {
    r.Texte = DrawStdCell(ARect, ATexte, AEtat, ATxtHAlign, AStyle, ACouleur, ABrosse, taAlignTop, -1);
    return r;
  }
  if (EstEnExport()) {
    // Text and picture are recorded in the order they are read from left to right: the text comes
    // second when the picture stands at the left, or is centred with the text at its right.
    const bool LTexteApres = APicHAlign == taLeftJustify || (APicHAlign == taCenter && ATxtHAlign == taRightJustify);
    auto Texte = [&] {
      if (!ATexte.empty())
        r.Texte = CaptureTexte(ARect, 0, ATexte, AStyle, ACouleur, FGrille.Teintes().CouleurFondEtat(AEtat));
    };
    if (!LTexteApres) Texte();
    if (AImage != nullptr) FGrille.FExport.CanvasExport()->DessinerImage(ARect.Left, ARect.Top, AImage);
    // A glyph has no picture for the capture, so its hint stands in for it as text. It is left out
    // when sizes are measured, so that it does not widen the column.
    if (AChar != nullptr && !EstModeCalcSize() && !AChar->HintCommentaire.empty())
      FGrille.FExport.CanvasExport()->CapturerTexte(ARect.Left, ARect.Top, AChar->HintCommentaire);
    if (LTexteApres) Texte();
    return r;
  }
  TCanvas& C = *FGrille.GetCanvasDessin();
  if (ABrosse != bsClear) FillStdCell(ARect, AEtat);
  C.Font().SetStyle(AStyle);
  const int32_t tw = ATexte.empty() ? 0 : C.TextWidth(ATexte);
  const int32_t lh = C.TextHeight(u"0");
  const int32_t LHauteur = ARect.Height();
  int32_t f = 0;
  if (AImage != nullptr) {
    const TSize t = AImage->TailleAffichee();
    // A picture higher than the cell is scaled down to the cell's height and its width with it: 64
    // by 32 in a cell 16 high takes a width of 32. A smaller picture keeps its size.
    f = t.cy > LHauteur && t.cy > 0 ? t.cx * LHauteur / t.cy : t.cx;
  } else {
    // A glyph takes a line height plus an image margin on each side, but no more than the height
    // left by P below. With lines of 16 and a margin of 2, that is 20, or 18 in a cell 20 high.
    f = std::min(2 * FGrille.Mesures().MargeImage() + lh, LHauteur - 2);
  }
  TRect P(ARect.Left, ARect.Top + 1, ARect.Right, ARect.Bottom - 1);
  auto Image = [&](const TRect& Q, TAlignment AH) {
    if (AImage != nullptr)
      r.Image = DessinerGraphicDansRect(C, Q, AImage, AH, APicVAlign);
    else
      r.Image = DrawTessFontType(Q, *AChar, AEtat, AH, APicVAlign, clNone);
  };
  if (!ATexte.empty()) {
    // The fixed spacing: a text margin at each end of the cell and an image margin between picture
    // and text.
    const int32_t o = 2 * FGrille.Mesures().MargeTexte() + FGrille.Mesures().MargeImage();
    const int32_t w = ARect.Width();
    // With a text margin of 4 and an image margin of 2 the spacing is 10: a picture of 20 and a
    // text of 70 just fit in 100, and a text of 71 is too wide. The picture then gets at most two
    // thirds of the cell, 16 in a cell of 24.
    r.Etroit = w < f + tw + o;
    if (r.Etroit) f = std::min(f, 2 * w / 3);
    TRect T = ARect;
    TAlignment LAlign = ATxtHAlign;
    if (APicHAlign == taLeftJustify) {
      P.Left = ARect.Left + FGrille.Mesures().MargeTexte();
      P.Right = P.Left + f;
      T.Left = P.Right + FGrille.Mesures().MargeImage();
      T.Right = ARect.Right - FGrille.Mesures().MargeTexte();
    } else if (APicHAlign == taRightJustify) {
      P.Right = ARect.Right - FGrille.Mesures().MargeTexte();
      P.Left = P.Right - f;
      T.Left = ARect.Left + FGrille.Mesures().MargeTexte();
      T.Right = P.Left - FGrille.Mesures().MargeImage();
    } else {
      // Picture and text are centred as one block. In a cell 200 wide with a text of 60, a picture
      // of 20 and margins of 4 and 2, s is 59: the text ends at 119 and the picture runs from 121
      // to 141, which leaves 59 on each side. A text too long for the cell counts only for the
      // room it can have.
      const int32_t h = std::min(tw, w - f - o);
      const int32_t s = ARect.Left + (w - h - f - FGrille.Mesures().MargeImage()) / 2;
      if (ATxtHAlign != taRightJustify) {
        T.Left = ARect.Left + FGrille.Mesures().MargeTexte();
        T.Right = s + h;
        P.Left = s + h + FGrille.Mesures().MargeImage();
        P.Right = P.Left + f;
        // The text is aligned towards the picture, so the gap between them stays one image margin
        // even though T reaches the cell's edge.
        LAlign = taRightJustify;
      } else {
        P.Left = s;
        P.Right = s + f;
        T.Left = s + f + FGrille.Mesures().MargeImage();
        T.Right = ARect.Right - FGrille.Mesures().MargeTexte();
        LAlign = taLeftJustify;
      }
    }
    // The look of an editable fixed cell spans the whole cell. It has to come before the text and
    // the picture, because it fills ARect and would cover them.
    if (AEtat.Contient(TRQTDrawState::gdFixed) && !AEtat.Contient(TRQTDrawState::gdNotEditable))
      DrawFixedCell(ARect, String(), AEtat, ATxtHAlign, AStyle, ACouleur, ABrosse);
    // The margin is 0 because T already leaves the margins out, and the brush is clear because the
    // background is done.
    r.Texte = DrawStdCell(T, ATexte, AEtat, LAlign, AStyle, ACouleur, bsClear, APicVAlign, 0);
    Image(P, taLeftJustify);
  } else {
    // The margin shrinks when the picture leaves little room: a picture of 20 in a cell of 24 gets
    // 2 on each side instead of 4. It never goes below 0, even in a cell narrower than the
    // picture.
    const int32_t d =
        std::max(std::min(FGrille.Mesures().MargeTexte(), (ARect.Width() - std::min(f, ARect.Width())) / 2), 0);
    Image(TRect(ARect.Left + d, ARect.Top + 1, ARect.Right - d, ARect.Bottom - 1), APicHAlign);
  }
  if (AChar != nullptr) AjouterDrawHint(AChar->HintCommentaire, r.Image, true);
  return r;
}

TResultatPicTexte TPeintresListe::DrawPicCell(const TRect& ARect, const TGraphic* AImage, TListRQTDrawState AEtat,
                                              TAlignment APicHAlign, TVerticalAlignment APicVAlign,
                                              const String& ATexte, TAlignment ATxtHAlign, TFontStyles AStyle,
                                              TColor ACouleur, TBrushStyle ABrosse) {
  // AImage may be null; DrawPicTexte then draws the text as an ordinary cell.
  TPeintre p(FGrille, u"DrawPicCell");
  return DrawPicTexte(ARect, AImage, nullptr, APicHAlign, APicVAlign, AEtat, ATexte, ATxtHAlign, AStyle, ACouleur,
                      ABrosse);
}

TResultatPicTexte TPeintresListe::DrawTessFontCell(const TRect& ARect, const TypeInfoChar& AChar,
                                                   TListRQTDrawState AEtat, TAlignment APicHAlign,
                                                   TVerticalAlignment APicVAlign, const String& ATexte,
                                                   TAlignment ATxtHAlign, TFontStyles AStyle, TColor ACouleur,
                                                   TBrushStyle ABrosse) {
  TPeintre p(FGrille, u"DrawTessFontCell");
  return DrawPicTexte(ARect, nullptr, &AChar, APicHAlign, APicVAlign, AEtat, ATexte, ATxtHAlign, AStyle, ACouleur,
                      ABrosse);
}

// ---------------------------------------------------------------------------
// HTML

void TPeintresListe::PreparerDocHtml(THtmlDocument& ADocument) {
  // Gives a document the grid's settings, with the font the drawing canvas has at this moment. It
  // resets the line spacing too, so a caller that wants another one sets it after this call.
  ADocument.SetDocMargin(0);
  const TFont& f = FGrille.GetCanvasDessin()->Font();
  ADocument.SetDefaultFont(f.GetName(), f.GetSize(), f.GetStyle());
  ADocument.SetLineSpacing(lsTiny);
}

TRect TPeintresListe::DrawHtmlDoc(const TRect& ARect, THtmlDocument& ADocument, TListRQTDrawState AEtat,
                                  bool ATransparent) {
  // The painters' own document was prepared by whoever filled it, perhaps with another line
  // spacing that a second call would undo. A document from outside is prepared here.
  if (&ADocument != FDocumentHtml.get()) PreparerDocHtml(ADocument);
  TCanvas& C = *FGrille.GetCanvasDessin();
  if (EstEnExport()) {
    // To measure, the document is laid out on the grid's picture in a huge rectangle, so the
    // cell's current width does not make it wrap. The size found is then reported as the zone this
    // cell needs.
    if (EstModeCalcSize()) {
      TypeDrawErrors e;
      const TRect M = ADocument.Draw(&FGrille.FBitmap->Canvas(),
                                     TRect(ARect.Left, ARect.Top, ARect.Left + 65535, ARect.Top + 65535),
                                     TypeDrawOptions{doCalcSize, doForceFontSize, doCompactMode}, e);
      FGrille.FExport.AjouterZoneExport(TRect(ARect.Left, ARect.Top, ARect.Left + M.Width(), ARect.Top + M.Height()));
    } else if (EstModeHint()) {
      // A hint can show the formatted text, so it receives the HTML itself; the remaining capture
      // modes get plain text.
      FGrille.FExport.CanvasExport()->AjouterHtml(ADocument.GetHTMLString());
    } else {
      FGrille.FExport.CanvasExport()->CapturerTexte(ARect.Left, ARect.Top, HtmlVersTexte(ADocument.GetHTMLString()));
    }
    return TRect();
  }
  // While a search is on, the cell is drawn as if unselected: the colours chosen below all follow
  // from the state changed here.
  if (!FMotsRecherche.empty()) {
    ADocument.SearchWords(FMotsRecherche, TypeSearchSensitives());
    AEtat.Exclure(TRQTDrawState::gdSelected);
  } else if (ADocument.WordsSelected()) {
    // The search is over but the document still carries its marks. Loading its own HTML again
    // removes them, and the copy keeps the text apart from the document that is replacing it. The
    // settings are then given again.
    ADocument.SetHTMLString(String(ADocument.GetHTMLString()));
    PreparerDocHtml(ADocument);
  }
  // A selected cell shows its text in the highlight's text colour.
  ADocument.SetColorFont(FGrille.Teintes().CouleurTexteEtat(Sans(AEtat, TRQTDrawState::gdSelected), clBlack));
  ADocument.SetOverrideFontColor(Selectionne(AEtat) ? ColorToRGB(FGrille.Teintes().CouleurTexteEtat(AEtat, clBlack))
                                                    : TColor(0));
  if (!ATransparent) Remplir(C, ARect, FGrille.Teintes().CouleurFondEtat(AEtat));
  const TFont& f = C.Font();
  ADocument.SetDefaultFont(f.GetName(), f.GetSize(), f.GetStyle());
  TRect R = ARect;
  const int32_t lh = C.TextHeight(u"0");
  R.Left += FGrille.Mesures().MargeTexte();
  // Without room for a line and its margins, the first line is centred instead: a line of 16 in a
  // cell of 18 starts 1 below the top.
  if (TMesuresListe::TientDansHauteur(ARect, FGrille.Mesures().MargeTexte(), lh))
    R.Top += FGrille.Mesures().MargeTexte();
  else
    R.Top += (ARect.Height() - lh) / 2;
  // The cell's background is ours (filled above, or the cell's own when transparent).
  const TypeDrawOptions o{doForceFontSize, doCompactMode, doDoNotEraseBkg};
  TypeDrawErrors e;
  const int32_t n = C.SaveDC();
  // The clip is the whole cell and not R, so the margins stay usable, but a document larger than
  // the cell cannot run over its neighbours.
  C.IntersectClipRect(ARect);
  const TRect r = ADocument.Draw(&C, R, o, e);
  C.RestoreDC(n);
  return r;
}

TRect TPeintresListe::DrawStdHTML(const TRect& ARect, const String& AHtml, TListRQTDrawState AEtat, bool ATransparent) {
  TPeintre p(FGrille, u"DrawStdHTML");
  // An empty text has nothing to lay out: the cell gets its state's background, and the result is
  // the whole cell, not a document's rectangle.
  if (AHtml.empty()) {
    FillStdCell(ARect, AEtat);
    return ARect;
  }
  if (!FDocumentHtml) FDocumentHtml = std::make_unique<THtmlDocument>();
  FDocumentHtml->SetHTMLString(AHtml);
  PreparerDocHtml(*FDocumentHtml);
  return DrawHtmlDoc(ARect, *FDocumentHtml, AEtat, ATransparent);
}

// Draws a document that belongs to the caller and so is not parsed again at each paint. Those that
// were really drawn on screen are kept in FDocumentsHtml as plain pointers, which is why their
// destruction has to be followed.
TRect TPeintresListe::DrawStdHTMLCache(const TRect& ARect, THtmlDocument* ADocument, TListRQTDrawState AEtat,
                                       bool ATransparent) {
  TPeintre p(FGrille, u"DrawStdHTMLCache");
  if (ADocument == nullptr || ADocument->GetHTMLString().empty()) {
    FillStdCell(ARect, AEtat);
    return ARect;
  }
  const TRect r = DrawHtmlDoc(ARect, *ADocument, AEtat, ATransparent);
  if (!EstEnExport() && r.Height() > 0 &&
      std::find(FDocumentsHtml.begin(), FDocumentsHtml.end(), ADocument) == FDocumentsHtml.end()) {
    FDocumentsHtml.push_back(ADocument);
    // The document leaves the list when it goes: hooked once (every paint draws it again), and
    // harmless once the grid is gone.
    if (FDocumentsSuivis.insert(ADocument).second) {
      // The handler already there is kept and called after ours, so whoever set it is still told.
      auto LSuivant = ADocument->OnDestroy;
      // The lambda holds its own copy of FGrilleVivante and not this object, because a document
      // can outlive the grid and its painters.
      ADocument->OnDestroy = [LGrille = FGrille.FGrilleVivante, LSuivant](THtmlDocument* d) {
        if (TOrvikListe* g = *LGrille) {
          // Both lists must forget the document. A pointer left in the first would dangle, and one
          // left in the second would keep a new document at the same address from being hooked.
          std::erase(g->FPeintres.FDocumentsHtml, d);
          g->FPeintres.FDocumentsSuivis.erase(d);
        }
        if (LSuivant) LSuivant(d);
      };
    }
  }
  return r;
}

// ---------------------------------------------------------------------------
// The dispatcher

void TPeintresListe::DessinerImageCellule(const TRect& ARect, const TPictureInfo& AImage, TListRQTDrawState AEtat,
                                          bool ADroite) {
  // Draws one small picture of a cell in the slot DrawInfosCell gives it, at the slot's left or
  // right edge. Each kind has its painter, and the rectangle it returns carries the picture's
  // hint. An empty picture keeps its slot but draws nothing and records no hint.
  const TAlignment a = ADroite ? taRightJustify : taLeftJustify;
  TRect r;
  switch (AImage.GetKind()) {
    case pkTess:
      r = DrawTessFontType(ARect, AImage.GetInfoChar(), AEtat, a, AImage.GetVAlign(), clNone);
      break;
    case pkShapeTF:
      r = DrawShapeTessFont(ARect, AImage.GetInfoChar(), AEtat, AImage.GetShape(), AImage.GetColors(),
                            AImage.GetSurface(), AImage.GetPerimetre(), a, AImage.GetVAlign());
      break;
    case pkShapeTxt:
      r = DrawShapeText(ARect, AImage.GetText(), AEtat, AImage.GetShape(), AImage.GetColors(), AImage.GetSurface(),
                        AImage.GetPerimetre(), a, AImage.GetVAlign());
      break;
    case pkPng:
      r = DrawPicCell(ARect, ImageDuCacheImages(AImage.GetText()), AEtat, a, AImage.GetVAlign(), String(),
                      taLeftJustify, {}, clNone, bsClear)
              .Image;
      break;
    case pkEmpty:
      return;
  }
  AjouterDrawHint(AImage.GetHint(), r, true);
}

// Draws a cell from its description. The side pictures are placed first and narrow C from both
// ends; the cell's text or main kind then gets what is left. The hint is recorded against the
// whole of ARect, not the narrowed C.
void TPeintresListe::DrawInfosCell(const TRect& ARect, const TypeInfosCell& AInfos, TListRQTDrawState AEtat,
                                   bool ATransparent) {
  TFontStyles LStyle = AInfos.GetFontStyle();
  TBrushStyle LBrosse = bsSolid;
  // A transparent cell keeps the background already there and shows its text in bold.
  if (ATransparent) {
    LStyle.Include(fsBold);
    LBrosse = bsClear;
  }
  // Added before the first fill, so that the pictures' background and the text's both take the
  // alternate colour.
  if (AInfos.Alterne) AEtat.Inclure(FGrille.FBitAlternance);
  TRect C = ARect;
  const auto& g = AInfos.GetLeftPictures();
  const auto& d = AInfos.GetRightPictures();
  const auto& m = AInfos.GetCenterPictures();
  if (!g.empty() || !d.empty() || !m.empty()) {
    // Every picture gets a slot as wide as a square glyph in this cell, which keeps them aligned
    // from row to row whatever their own widths.
    const int32_t LCote = FGrille.Mesures().RectPicto(ARect, 1).Width();
    if (!ATransparent) FillStdCell(C, AEtat);
    if (!g.empty()) {
      // With slots of 16 and a margin of 2 in a cell that starts at 0, two pictures stand at 2 and
      // 20, and C then starts at 38 for the text.
      C.Left += FGrille.Mesures().MargeImage();
      for (const TPictureInfo& p : g) {
        DessinerImageCellule(TRect(C.Left, C.Top, C.Left + LCote, C.Bottom), p, AEtat, false);
        C.Left += LCote + FGrille.Mesures().MargeImage();
      }
    }
    if (!d.empty()) {
      // Placed from the right edge inwards, so the first picture of the list is the rightmost. In
      // a cell that ends at 100, with slots of 16 and a margin of 2, it runs from 82 to 98 and the
      // next one ends at 80.
      C.Right -= FGrille.Mesures().MargeImage();
      for (const TPictureInfo& p : d) {
        DessinerImageCellule(TRect(C.Right - LCote, C.Top, C.Right, C.Bottom), p, AEtat, true);
        C.Right -= LCote + FGrille.Mesures().MargeImage();
      }
    }
    if (!m.empty()) {
      const auto n = static_cast<int32_t>(m.size());
      // Centred in what the side pictures leave: three slots of 16 with two gaps of 2 take 52, so
      // in a width of 100 the first starts 24 in.
      C.Left += (C.Width() - n * LCote - (n - 1) * FGrille.Mesures().MargeImage()) / 2;
      for (const TPictureInfo& p : m) {
        DessinerImageCellule(TRect(C.Left, C.Top, C.Left + LCote, C.Bottom), p, AEtat, false);
        C.Left += LCote + FGrille.Mesures().MargeImage();
      }
      // Centre pictures take the place of the cell's text or main kind, which is not drawn.
      return;
    }
    // The text draws over the pictures' background.
    LBrosse = bsClear;
  }
  // A kind shown as its text: the text the copy of the list takes too (TexteSeulDeCellule).
  if (EstGenreTexteSeul(AInfos.GetDrawCell())) {
    DrawStdCell(C, AInfos.ToString(), AEtat, AInfos.GetTxtHAlign(), LStyle, AInfos.GetFontColor(), LBrosse, taAlignTop,
                -1);
    AjouterDrawHint(AInfos.GetHint(), ARect, false);
    return;
  }
  switch (AInfos.GetDrawCell()) {
    case dwDefault:
    case dwPicsCombi:
    case dwTexte:
    case dwNombre:
    case dwDate:
    case dwTime:
    case dwDuree:
    case dwValTexte:
    case dwMail:
    case dwLink:
      break;
    case dwTotal:
      DrawTotalCell(C, AInfos.GetTexte(), AEtat, AInfos.GetTxtHAlign(), AInfos.GetTotalStyle(), LStyle,
                    AInfos.GetFontColor());
      break;
    case dwImage: {
      const TResultatPicTexte r =
          DrawPicCell(C, ImageDuCacheImages(AInfos.GetNomRes()), AEtat, AInfos.GetSinglePicHAlign(),
                      AInfos.GetSinglePictureInfo().GetVAlign(), AInfos.GetTexte(), AInfos.GetTxtHAlign(), LStyle,
                      AInfos.GetFontColor(), LBrosse);
      AjouterDrawHint(AInfos.GetHintPng(), r.Image, true);
      break;
    }
    case dwTessFont:
      DrawTessFontCell(C, AInfos.GetSinglePictureInfo().GetInfoChar(), AEtat, AInfos.GetSinglePicHAlign(),
                       AInfos.GetSinglePictureInfo().GetVAlign(), AInfos.GetTexte(), AInfos.GetTxtHAlign(), LStyle,
                       AInfos.GetFontColor(), LBrosse);
      break;
    // A description that holds its own document is drawn from it; one with just a text has it
    // parsed into the shared document at each paint.
    case dwHtml:
      if (AInfos.GetHtmlDoc() != nullptr)
        DrawStdHTMLCache(C, AInfos.GetHtmlDoc(), AEtat, ATransparent);
      else
        DrawStdHTML(C, AInfos.GetTexte(), AEtat, ATransparent);
      break;
    case dwCoche:
      DrawStdCoche(C, AInfos.GetTypeCoche(), AInfos.GetCocheFille());
      break;
    // A prefix of 33 and a text of 12 show as (33) 12, with the prefix in italics and a space that
    // does not break between them.
    case dwTel:
      // Data becomes HTML only escaped.
      DrawStdHTML(C,
                  Format(u"<i>(%s)</i>&nbsp;%s", TexteVersHtml(AInfos.GetPrefix()), TexteVersHtml(AInfos.GetTexte())),
                  AEtat, ATransparent);
      break;
  }
  // Recorded after the pictures' hints, yet it does not hide them: HintDansListe prefers a
  // picture's hint, and this one answers for the rest of the cell.
  AjouterDrawHint(AInfos.GetHint(), ARect, false);
}

// ---------------------------------------------------------------------------
// The error cell

void TPeintresListe::DrawCellError(const TRect& ARect, const String&) {
  if (EstEnExport()) return;
  TCanvas& C = *FGrille.GetCanvasDessin();
  const TColor LRouge = CouleurRougeErreur(false);
  Remplir(C, ARect, FGrille.FCouleurFond);
  // The hatching needs the Qt painter. Without one it is left out, and the frame and the message
  // still show the error. Its clip is undone by the restore, so it does not affect what follows.
  if (QPainter* P = C.Peintre()) {
    P->save();
    P->setClipRect(RectVersQRect(ARect));
    P->fillRect(RectVersQRect(ARect), QBrush(CouleurVersQColor(LRouge, 150), Qt::DiagCrossPattern));
    P->restore();
  }
  C.Brush().SetColor(LRouge);
  C.FrameRect(ARect);
  const String LErreur = u" " + ChargerRessource(SErreurCellule) + u" ";
  // The short message is used when the long one is wider than the cell; the spaces at both ends
  // keep the words off the frame and count in the measure.
  const String LTexte =
      C.TextWidth(LErreur) > ARect.Width() ? u" " + ChargerRessource(SErreurCelluleCourte) + u" " : LErreur;
  C.Font().SetColor(LRouge);
  C.Brush().SetStyle(bsClear);
  DessinerTexteAligne(C, ARect, LTexte, taCenter, {otMonoLigne, otSansEllipse}, clNone);
  C.Brush().SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// Around the cells

void TPeintresListe::PositionnerPointeurs(int32_t ACol, int32_t ARow, bool& APremier) {
  TOrvikListe& G = FGrille;
  if (ARow < G.Tailles().GetFixedRows() && G.Tailles().GetFixedRows() > 0) return;
  if (APremier) {
    // The pointers are saved before the first move; afterwards the place to come back to would be
    // lost.
    G.FListe->SurSauverPointeurs();
    G.FListe->SurAccederAuPremier({ACol, ARow});
    APremier = false;
  } else {
    G.FListe->SurAvancer({ACol, ARow});
  }
}

// The words are cut from the search bar's text after the same upper-casing and accent removal as
// Normaliser gives the cells, or they would not match. The list is emptied first, so a hidden bar
// leaves no highlighting.
void TPeintresListe::PreparerMotsRecherche() {
  FMotsRecherche.clear();
  if (!FGrille.FListe->BarreRechercheVisible()) return;
  const String t = SupprimerDiacritiques(MajusculesLocale(FGrille.FListe->TexteBarreRecherche()));
  size_t d = 0;
  // The loop goes one past the end so that the last word is closed without a space after it. "ab
  // cé" becomes "AB  CE": AB is taken at 2, the second space adds nothing since i equals d, and CE
  // is taken at 6.
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && t[i] != u' ') continue;
    if (i > d) FMotsRecherche.emplace_back(t.substr(d, i - d));
    d = i + 1;
  }
}

// Draws the typed search over the grid: a frame around the matching rows of the first sorted
// column, arrows on its ends, and a label with the typed text. Nothing is drawn without a typed
// text, an active search or a sort.
void TPeintresListe::DessinerCadreRecherche(TCanvas& C) {
  TOrvikListe& G = FGrille;
  if (G.FFrappe.TexteRecherche().empty() || G.FFrappe.EtatRecherche() == 0 || G.FListe->NombreTris() < 1) return;
  TCurseurTri* t = G.FListe->CurseurTri(1);
  if (t == nullptr) return;
  // The display rank counts from 1 and the grid's columns from 0. A negative result means there is
  // no shown column to frame.
  const int32_t p = G.TablesColonnes().GetRangAffichage(t->GetNumeroColonne()) - 1;
  if (p < 0) return;
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  const TRect LColonne = G.CellRect(p, 0, false);
  TRect F(LColonne.Left, 0, LColonne.Right, 0);
  const bool LToutes =
      G.FFrappe.PremiereLigneRecherche() <= 1 && G.FFrappe.DerniereLigneRecherche() == G.Tailles().GetRowCount() - 1;
  // When the matching rows are the whole list, the frame starts at the very top, titles included.
  // Otherwise it starts at the first matching row, or at the top row in view if that match has
  // scrolled out above.
  F.Top = LToutes ? 0
                  : G.CellRect(G.Position().GetLeftCol(),
                               std::max(G.FFrappe.PremiereLigneRecherche(), G.Position().GetTopRow()))
                        .Top;
  // Matches that go on below the view end the frame at the grid's boundary, not at a row that is
  // not shown.
  F.Bottom = D.LastFullVisibleRow < G.FFrappe.DerniereLigneRecherche()
                 ? D.VertGridBoundary
                 : G.CellRect(G.Position().GetLeftCol(), G.FFrappe.DerniereLigneRecherche()).Bottom;
  const TColor LSelection = G.Teintes().CouleurFondSelection();
  const TColor LContraste = CouleurTexteContrastee(LSelection);
  C.Brush().SetStyle(bsClear);
  C.Pen().SetColor(LSelection);
  C.Pen().SetWidth(2);
  C.Rectangle(F);
  C.Pen().SetWidth(1);
  C.Pen().SetColor(LContraste);
  // A thin second outline in the contrasting colour goes around the thick one, so the frame stands
  // out on light and dark cells alike.
  C.Rectangle(F.Left - 2, F.Top - 2, F.Right + 1, F.Bottom + 1);
  C.Font().Assign(G.Font());
  C.Font().SetSize(G.Font().GetSize() + 2);
  C.Font().SetStyle({fsBold});
  const int32_t h = C.TextHeight(G.FFrappe.TexteRecherche());
  // The arrow sits across the frame's upper edge, half above it but never above the grid: with a
  // height of 20 and an edge at 50 it starts at 40. It is shown when the frame's start is the real
  // first match and not a scrolled-out one.
  if (G.FFrappe.PremiereLigneRecherche() < 2 || G.Position().GetTopRow() < G.FFrappe.PremiereLigneRecherche())
    DessinerFlecheTriangle(C, F.Left + (F.Width() - h) / 2, std::max(0, F.Top - h / 2), h, dfBas, LContraste,
                           LSelection);
  // The lower arrow needs the last match fully in view, and is left out when that match is the
  // last row of the list.
  if (D.LastFullVisibleRow >= G.FFrappe.DerniereLigneRecherche() &&
      G.FFrappe.DerniereLigneRecherche() != G.Tailles().GetRowCount() - 1)
    DessinerFlecheTriangle(C, F.Left + (F.Width() - h) / 2, F.Bottom - h / 2, h, dfHaut, LContraste, LSelection);
  // The label stands by default at the middle of the rows in view: 10 when they go from 5 to 15. A
  // selected cell, or else the first selected line, is preferred.
  int32_t LAncre = G.Position().GetTopRow() + (D.LastFullVisibleRow - G.Position().GetTopRow()) / 2;
  if (G.Tailles().GetOptions().Contient(goCellSelect) && !G.FCellulesSelectionnees.empty()) {
    LAncre = G.FCellulesSelectionnees.front().Y;
  } else if (!G.FLignesSelectionnees.IsEmpty()) {
    LAncre = G.Tailles().GetFixedRows() + int32_t(G.FLignesSelectionnees[0]) - 1;
  }
  // A selection that has scrolled out of view cannot carry the label, which goes back to the
  // middle.
  if (LAncre < G.Position().GetTopRow() || LAncre > D.LastFullVisibleRow)
    LAncre = G.Position().GetTopRow() + (D.LastFullVisibleRow - G.Position().GetTopRow()) / 2;
  const TRect LLigne = G.CellRect(G.Position().GetLeftCol(), LAncre);
  int32_t y = LLigne.Top;
  TColor LCouleur;
  // An exact match puts the label at the middle of its row, in green. Otherwise the label and a
  // red line go to the row's top edge, between two rows: with the edge at 100 the line covers 99
  // to 102.
  if (G.FFrappe.RechercheExacte()) {
    y = LLigne.Top + LLigne.Height() / 2;
    LCouleur = CouleurVerte(false);
  } else {
    LCouleur = CouleurRougeErreur(false);
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(LCouleur);
    C.FillRect(TRect(F.Left, y - 1, F.Right, y + 2));
    C.Brush().SetColor(LContraste);
    C.FrameRect(TRect(F.Left, y - 1, F.Right, y + 2));
  }
  TGraphicsGdiPlus g(C);
  C.Font().SetColor(CouleurTexteContrastee(LCouleur));
  // The label goes to the left when it would run past the grid's right edge and there is more room
  // on that side. In a grid 500 wide with the frame from 300 to 400, a text of 90 and a height of
  // 20 reach 510, and 300 is more than 100, so it goes left.
  const bool LAGauche =
      F.Right + C.TextWidth(G.FFrappe.TexteRecherche()) + h > G.GetWidth() && F.Left > G.GetWidth() - F.Right;
  // The rectangle has no size: it is just the point on the frame's edge that the label is attached
  // to.
  DessinerEtiquette(g, C, TRect(LAGauche ? F.Left : F.Right, y, LAGauche ? F.Left : F.Right, y), G.GetWidth(),
                    G.FFrappe.TexteRecherche() + u" ", LAGauche ? 1 : 0, LCouleur, LContraste);
  C.Brush().SetStyle(bsSolid);
}
