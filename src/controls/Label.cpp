/*
 * Measures, places and paints a caption, and layers text styles and an automatic hint on top.
 * Setters that change the text's extent go through AdjustBounds, which measures with the same
 * flags Paint draws with, less the ellipsis ones; the others only repaint. In the styled label
 * AppliquerStyle is the central step: style, font, enabled and hover changes lead to it, and it
 * finishes with the base class's font handling so that the size follows.
 */
#include "Label.h"

#include "controls/Curseurs.h"
#include "drawing/CouleursControles.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"

namespace {

// The measure of the automatic hint: an undocumented bit the label passes to
// DrawText beside DT_CALCRECT; our text engine ignores it.
constexpr uint32_t CFlagMesureBulleLabel = 0x800000;

}  // namespace

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 17); }

void TCustomLabel::SetCaption(StringView ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  // Runs before the resize and repaint, and lets TKVCustomLabel copy the new caption into its
  // hint.
  TexteChange();
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetAlignment(TAlignment AValeur) {
  FAlignment = AValeur;
  Invalidate();
}
void TCustomLabel::SetLayout(TTextLayout AValeur) {
  FLayout = AValeur;
  Invalidate();
}
void TCustomLabel::SetWordWrap(bool AValeur) {
  FWordWrap = AValeur;
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetAutoSize(bool AValeur) {
  FAutoSize = AValeur;
  AdjustBounds();
}
void TCustomLabel::SetTransparent(bool AValeur) {
  FTransparent = AValeur;
  Invalidate();
}
void TCustomLabel::SetShowAccelChar(bool AValeur) {
  FShowAccelChar = AValeur;
  // With accelerators on, an ampersand marks the next letter instead of being drawn, so the switch
  // changes the measured width.
  AdjustBounds();
  Invalidate();
}
void TCustomLabel::SetEllipsisPosition(TEllipsisPosition AValeur) {
  FEllipsisPosition = AValeur;
  Invalidate();
}

void TCustomLabel::PoliceModifiee() {
  TGraphicControl::PoliceModifiee();
  AdjustBounds();
}

uint32_t TCustomLabel::FlagsTexte() const {
  uint32_t f = DT_EXPANDTABS;
  if (FWordWrap) f |= DT_WORDBREAK;
  if (FAlignment == taCenter) f |= DT_CENTER;
  if (FAlignment == taRightJustify) f |= DT_RIGHT;
  if (!FShowAccelChar) f |= DT_NOPREFIX;
  // Ellipses apply only to unwrapped text; a wrapped caption ignores FEllipsisPosition.
  if (!FWordWrap) {
    if (FEllipsisPosition == epEndEllipsis) f |= DT_END_ELLIPSIS;
    if (FEllipsisPosition == epPathEllipsis) f |= DT_PATH_ELLIPSIS;
    if (FEllipsisPosition == epWordEllipsis) f |= DT_WORD_ELLIPSIS;
  }
  return f;
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || GetComponentState().Contains(csLoading)) return;
  TCanvas C;
  C.Font().Assign(Font());
  TRect R(0, 0, GetWidth(), 0);
  // An empty caption is measured as one space, so the label keeps the height of a line instead of
  // collapsing to zero.
  const String LTexte = FCaption.empty() ? String(u" ") : FCaption;
  // The ellipsis flags are removed to measure the whole caption, not a shortened one.
  C.DrawText(LTexte, R, (FlagsTexte() & ~(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) | DT_CALCRECT);
  int32_t X = GetLeft();
  const int32_t W = FWordWrap ? GetWidth() : R.Width();
  // The edge that the alignment refers to stays in place. A label 100 wide whose text measures 60
  // moves right by 40 when right-justified, and by 20 when centred.
  if (!FWordWrap && FAlignment == taRightJustify) X += GetWidth() - W;
  if (!FWordWrap && FAlignment == taCenter) X += (GetWidth() - W) / 2;
  SetBounds(X, GetTop(), W, R.Height());
}

void TCustomLabel::Paint() {
  TCanvas& C = Canvas();
  const TRect LClient = GetClientRect();
  if (!FTransparent) {
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(GetColor());
    C.FillRect(LClient);
  }
  C.Brush().SetStyle(bsClear);
  C.Font().Assign(Font());
  // Only the canvas font is greyed, so the label's own font keeps its colour for when it is
  // enabled again. This also covers lDark and lWarning, whose style colours ignore the enabled
  // state.
  if (!GetEnabled()) C.Font().SetColor(CouleurTexteSelonEtat(false));
  TRect R = LClient;
  const uint32_t f = FlagsTexte();
  if (FLayout != tlTop) {
    TRect M = LClient;
    C.DrawText(FCaption, M, f | DT_CALCRECT);
    // In a label 50 high with text 20 high, the top moves down by 30 for tlBottom and by 15 for
    // tlCenter.
    const int32_t LDecalage = FLayout == tlBottom ? LClient.Height() - M.Height() : (LClient.Height() - M.Height()) / 2;
    R.Top += LDecalage;
  }
  C.DrawText(FCaption, R, f);
}

// ---------------------------------------------------------------------------

TKVCustomLabel::TKVCustomLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetTransparent(true);
  SetParentColor(false);
  SetParentFont(false);
  SetWidth(20);
  // The style first: the label's first measure is then in its own font, not in the font every control
  // starts with, which nothing draws and a start would load for it alone.
  AppliquerStyle(false);
  SetShowAccelChar(false);
}

void TKVCustomLabel::SetHint(StringView AHint) {
  TGraphicControl::SetHint(AHint);
  HintAuto = false;
}

void TKVCustomLabel::SetLblStyle(TypeLblStyle AStyle) {
  FLblStyle = AStyle;
  AppliquerStyle(false);
}

void TKVCustomLabel::AppliquerStyle(bool ASurvol) {
  // FApplication blocks re-entry: a font notification raised by the edits below would otherwise
  // make a hyperlink's PoliceModifiee start the style again.
  if (FApplication) return;
  FApplication = true;
  TFont& F = Font();
  switch (FLblStyle) {
    case lDefault:
      InitialiserPolice(&F, {}, 8, CouleurTexteSelonEtat(GetEnabled()));
      break;
    case lHyperText: {
      // The default text colour counts as unset too: the label's own default
      // (set by the style it had) would keep a link looking like plain text.
      if (F.GetColor() == clWindowText || F.GetColor() == CouleurTexteSelonEtat(true) ||
          F.GetColor() == CouleurTexteSelonEtat(false))
        F.SetColor(CouleurLien());
      TFontStyles S = F.GetStyle();
      if (ASurvol && GetEnabled())
        S.Include(fsUnderline);
      else
        S.Exclude(fsUnderline);
      F.SetStyle(S);
      break;
    }
    case LMainInformation:
      InitialiserPolice(&F, {fsBold}, 8, CouleurTexteSelonEtat(GetEnabled()));
      break;
    case lDark:
      InitialiserPolice(&F, {}, 8, CouleurTexteSelonEtat(true));
      SetColor(CouleurFondPanneau());
      break;
    case lWarning:
      InitialiserPolice(&F, {fsBold}, 8, CouleurRougeErreur(false));
      break;
  }
  // lDark is the one style with a background of its own, so it alone is painted opaque.
  SetTransparent(FLblStyle != lDark);
  if (CurseurSelonStyle) {
    AppliquerCurseur(this, FLblStyle == lHyperText ? CurseurClic : crDefault);
  }
  TCustomLabel::PoliceModifiee();
  Invalidate();
  FApplication = false;
}

// A hyperlink whose font is changed from outside gets its style reapplied, which restores the link
// colour if the new one is a default. AppliquerStyle ends with the base handling, hence the early
// return.
void TKVCustomLabel::PoliceModifiee() {
  if (FLblStyle == lHyperText && !FApplication) {
    AppliquerStyle(false);
    return;
  }
  TCustomLabel::PoliceModifiee();
}

void TKVCustomLabel::SetEnabled(bool AActif) {
  TCustomLabel::SetEnabled(AActif);
  if (FLblStyle != lHyperText) AppliquerStyle(false);
}

void TKVCustomLabel::ChangeScale(int32_t M, int32_t D) {
  TCustomLabel::ChangeScale(M, D);
  if (M != D) AdjustBounds();
}

void TKVCustomLabel::TexteChange() {
  // Calls the base SetHint because this class's own would turn HintAuto off, and the hint would
  // stop following the caption.
  if (HintAuto && !GetComponentState().Contains(csDesigning)) TGraphicControl::SetHint(GetCaption());
}

void TKVCustomLabel::SourisEntree() {
  TCustomLabel::SourisEntree();
  if (FLblStyle == lHyperText) AppliquerStyle(true);
}

void TKVCustomLabel::SourisSortie() {
  TCustomLabel::SourisSortie();
  if (FLblStyle == lHyperText) AppliquerStyle(false);
}

bool TKVCustomLabel::CaptionCoupee() {
  TCanvas C;
  C.Font().Assign(Font());
  TRect M = GetClientRect();
  uint32_t f = DT_CALCRECT | CFlagMesureBulleLabel;
  if (GetWordWrap()) f |= DT_WORDBREAK;
  C.DrawText(GetCaption(), M, f);
  const int32_t LLigne = C.TextHeight(u"0");
  // Height counts against the caption only when it takes more than one line: a single line of 13
  // in a label 12 high still fits if its width does.
  const bool LTient = GetWidth() >= M.Width() && (GetHeight() >= M.Height() || M.Height() <= LLigne);
  return !LTient;
}

bool TKVCustomLabel::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  THintInfo LInfo{GetHint(), APosition, AParametres};
  if (HintAuto && LInfo.HintStr == GetCaption() && !GetComponentState().Contains(csDesigning) && !CaptionCoupee())
    LInfo.HintStr.clear();
  // OnHint runs after the automatic hint has been cleared, so a handler can still supply text for
  // a caption that fits. A hint left empty shows nothing.
  if (OnHint) OnHint(LInfo);
  ABulle = LInfo.HintStr;
  AParametres = LInfo.Parametres;
  return !ABulle.empty();
}

// Works by switching AutoSize off, setting the width, then switching it on again, which runs
// AdjustBounds. With word wrap that keeps the width and computes the height; without it the width
// becomes the text's. A zero ALargeur keeps the current width.
TRect TKVCustomLabel::AjusterPourLargeur(int32_t ALargeur, bool AAlignementLibre) {
  const bool LAutoSize = GetAutoSize();
  const TAlign LAlign = GetAlign();
  SetAutoSize(false);
  if (AAlignementLibre) SetAlign(alNone);
  if ((GetAlign() == alNone || GetAlign() == alLeft || GetAlign() == alRight) && ALargeur != 0) SetWidth(ALargeur);
  SetAutoSize(true);
  // Read before the alignment is restored, since realigning may resize the label.
  const TRect R = GetClientRect();
  SetAlign(LAlign);
  // Switching AutoSize back off does not measure again, so the computed size stays.
  if (LAutoSize != GetAutoSize()) SetAutoSize(LAutoSize);
  return R;
}
