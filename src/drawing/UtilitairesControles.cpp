/*
 * Helpers for controls that draw themselves: scaling lengths from a 96 DPI design, choosing
 * colours by button state, placing text in a rectangle and preparing window controls. Lengths
 * follow the main form's DPI or, failing that, the screen's, and the canvas variants first divide
 * it by the screen's pixel ratio. An adapted size is initialised, then changed, then read: it
 * remembers the DPI at which it was set and is rescaled at each reading.
 */
#include "UtilitairesControles.h"

#include <cmath>

#include "CouleursControles.h"
#include "EnvironnementGraphique.h"
#include "Graphiques.h"
#include "MoteurTexte.h"
#include "OutilsCanevas.h"
#include "Theme.h"
#include "base/Format.h"

namespace {
TColor GrisControle(int n) { return CouleursNeutres[static_cast<size_t>(n)]; }
}  // namespace

int32_t PPIReference() {
  auto& LEnv = EnvironnementGraphique();
  // The callback is optional, and an answer of 0 or less falls through to the screen's value.
  if (LEnv.PPIFichePrincipale) {
    int32_t LPPI = LEnv.PPIFichePrincipale();
    if (LPPI > 0) return LPPI;
  }
  return LEnv.PPIEcran();
}

bool EstHauteResolution() { return PPIReference() > 96; }

int32_t EchelleDPIPour(int32_t ALongueur, int32_t ADPI) {
  // The product is formed in 64 bits and the result cut towards zero: 15 at 120 DPI is 18.75 and
  // gives 18, and -15 gives -18.
  return static_cast<int32_t>(std::trunc(double(int64_t(ALongueur) * ADPI) / 96.0));
}

int32_t EchelleDPI(int32_t ALongueur) { return EchelleDPIPour(ALongueur, PPIReference()); }
// For lengths in canvas coordinates, which Qt scales again on output. At 144 DPI with a pixel
// ratio of 1.5 the effective DPI is 96, so 20 stays 20, where EchelleDPI gives 30.
int32_t EchelleDPICanevas(int32_t ALongueur) {
  return EchelleDPIPour(ALongueur, static_cast<int32_t>(std::lround(PPIReference() / RatioPixelsEcran())));
}
int32_t HauteurStandardDPI() { return EchelleDPICanevas(20); }

int32_t AdapterALaPolice(int32_t ALongueur) {
  // Canvas coordinates: the part of the DPI that Qt's scaling gives is not counted twice.
  const auto LPPI = static_cast<int32_t>(std::lround(PPIReference() / RatioPixelsEcran()));
  if (LPPI <= 96) return ALongueur;
  TFont LPolice;
  InitialiserPoliceParDefaut(&LPolice);
  // Above 96 DPI the scale comes from the measured height of a digit in the default font, against
  // a base of 14: a height of 21 turns 10 into 15.
  int32_t h = TaillePoliceADpi(&LPolice, u"0", LPPI).cy;
  return static_cast<int32_t>(std::trunc(ALongueur * (h / 14.0)));
}

int32_t HauteurCocheMenu() { return EchelleDPICanevas(15); }

// Sets the brush and font for a cell in the given state and fills its background; both settings
// stay on the canvas for the caller. clNone asks for a default colour. ACouleurFond holds for the
// normal and disabled states, as the others replace the brush.
void PreparerCouleursCellule(TCanvas& ACanvas, const TRect& R, EnumFBITypeImage AEtat, bool AInsetDAbord,
                             TColor ACouleurFond, TColor ACouleurTexte, TColor ACouleurTexteEnfonce, TRect& AOut) {
  ACanvas.Brush().SetColor(ACouleurFond == clNone ? GrisControle(3) : ACouleurFond);
  if (ACouleurTexteEnfonce == clNone) ACouleurTexteEnfonce = clWhite;
  if (ACouleurTexte == clNone) ACouleurTexte = CouleurNeutreSelonEtat(true);
  switch (AEtat) {
    case FBITI_Normal:
      ACanvas.Font().SetColor(ACouleurTexte);
      break;
    case FBITI_Disabled:
      ACanvas.Font().SetColor(CouleurNeutreSelonEtat(false));
      break;
    case FBITI_Click:
    case FBITI_Down:
      ACanvas.Font().SetColor(ACouleurTexteEnfonce);
      ACanvas.Brush().SetColor(GrisControle(7));
      break;
    case FBITI_MouseOn:
      ACanvas.Font().SetColor(ACouleurTexte);
      ACanvas.Brush().SetColor(EstModeSombre() ? GrisControle(7) : GrisControle(3));
      break;
    case FBITI_DownMouseOn:
      ACanvas.Font().SetColor(ACouleurTexteEnfonce);
      ACanvas.Brush().SetColor(GrisControle(8));
      break;
  }
  AOut = R;
  AOut.Inflate(-1, -1);
  // The inset fill happens in every state, whereas the full one leaves a normal cell unpainted.
  // AOut is the inset rectangle in both cases.
  if (AInsetDAbord)
    ACanvas.FillRect(AOut);
  else if (AEtat != FBITI_Normal)
    ACanvas.FillRect(R);
}

// A given ACouleur replaces the fill of the state but not its frame colour. A normal state without
// a frame paints nothing, so what lies beneath stays visible.
void DessinerFondEtat(TCanvas& ACanvas, const TRect& R, EnumFBITypeImage AEtat, bool AEncadre, TColor ACouleur) {
  if (AEtat == FBITI_Normal && !AEncadre) return;
  TColor LPinceau = ACouleur;
  TColor LCrayon = CouleurCadreSkin();
  switch (AEtat) {
    case FBITI_Normal:
    case FBITI_Disabled:
      if (LPinceau == clNone) LPinceau = CouleurFondSkin();
      if (AEtat == FBITI_Disabled) LCrayon = GrisControle(4);
      break;
    case FBITI_Click:
    case FBITI_Down:
      if (LPinceau == clNone) LPinceau = GrisControle(5);
      LCrayon = EstModeSombre() ? GrisControle(0) : GrisControle(7);
      break;
    case FBITI_MouseOn:
    case FBITI_DownMouseOn:
      if (LPinceau == clNone) LPinceau = GrisControle(3);
      LCrayon = EstModeSombre() ? GrisControle(3) : GrisControle(7);
      break;
  }
  ACanvas.Brush().SetColor(LPinceau);
  ACanvas.Pen().SetColor(LCrayon);
  if (AEncadre)
    ACanvas.Rectangle(R);
  else
    ACanvas.FillRect(R);
}

// True means the text has already been drawn, without any alignment or clipping to a rectangle,
// and the caller must stop there.
bool TexteSiSansHandle(TCanvas& ACanvas, int32_t X, int32_t Y, StringView ATexte) {
  if (ACanvas.HandleAllocated()) return false;
  ACanvas.TextOut(X, Y, ATexte);
  return true;
}

void CentrerTexteVerticalement(TCanvas& ACanvas, TRect& R, StringView ATexte, uint32_t AFlags, int32_t AMarge) {
  TRect LMesure = R;
  // Measures on a copy, because DT_CALCRECT changes the rectangle it is given.
  ACanvas.DrawText(ATexte, LMesure, AFlags | DT_CALCRECT);
  int32_t LHauteur = LMesure.Height();
  int32_t LDecalage;
  if (R.Height() < LHauteur - 2 * AMarge) {
    int32_t LLigne = ACanvas.TextHeight(u"M");
    // When not even one line fits, R stays as it was.
    if (R.Height() < LLigne) return;
    LHauteur = R.Height() - 2 * AMarge;
    // Cuts the height to whole lines so that no line shows in part: 40 high with lines of 16 and
    // no margin gives 32.
    if (LLigne > 0) LHauteur -= LHauteur % LLigne;
    LDecalage = AMarge;
  } else {
    // A text 16 high in a rectangle of 40 starts 12 below the top.
    LDecalage = (R.Height() - LHauteur) / 2;
  }
  R = TRect(R.Left, R.Top + LDecalage, R.Right, R.Top + LDecalage + LHauteur);
}

void TexteDansRect(TCanvas& ACanvas, const TRect& R, StringView ATexte, uint32_t AFlags) {
  if (ATexte.empty() || TexteSiSansHandle(ACanvas, R.Left, R.Top, ATexte)) return;
  // The background mode is put back at the end, so callers see it unchanged.
  int32_t LModeFond = ACanvas.GetBkMode();
  ACanvas.SetBkMode(TRANSPARENT);
  TRect LRect = R;
  // Centring a text that is too wide would cut it at both ends. Unless it wraps, it is aligned
  // left so that its beginning shows, inside a rectangle 3 narrower on each side.
  if ((AFlags & DT_CENTER) && LRect.Width() + 1 < ACanvas.TextWidth(ATexte) + 4) {
    if (!(AFlags & DT_WORDBREAK)) AFlags &= ~DT_CENTER;
    LRect.Inflate(-3, 0);
  }
  if (!(AFlags & DT_WORDBREAK)) AFlags |= DT_SINGLELINE;
  // Ampersands are drawn as they are instead of underlining the next character.
  AFlags |= DT_NOPREFIX;
  if (AFlags & DT_VCENTER) CentrerTexteVerticalement(ACanvas, LRect, ATexte, AFlags, 0);
  ACanvas.DrawText(ATexte, LRect, AFlags);
  ACanvas.SetBkMode(LModeFond);
}

void TexteDansRectDecale(TCanvas& ACanvas, const TRect& R, int32_t ADx, int32_t ADy, StringView ATexte,
                         uint32_t AFlags) {
  if (TexteSiSansHandle(ACanvas, R.Left + ADx, R.Top + ADy, ATexte)) return;
  // The right edge does not move with ADx, so a shift to the right narrows the space for the text.
  TexteDansRect(ACanvas, TRect(R.Left + ADx, R.Top + ADy, R.Right, R.Bottom + ADy), ATexte, AFlags);
}

void TexteRectSansHandle(TCanvas& ACanvas, const TRect& R, StringView ATexte, uint32_t AFlags, int32_t ADx,
                         int32_t ADy) {
  // Without a handle the rectangle is not filled; the text alone is drawn.
  if (TexteSiSansHandle(ACanvas, R.Left + ADx, R.Top + ADy, ATexte)) return;
  ACanvas.FillRect(R);
  TexteDansRectDecale(ACanvas, R, ADx, ADy, ATexte, AFlags);
}

// ---------------------------------------------------------------------------

namespace {
bool EnConception(const TControl* C) { return C != nullptr && C->GetComponentState().Contains(csDesigning); }
int32_t PPIControle(const TControl* C) { return C != nullptr ? C->GetCurrentPPI() : PPIReference(); }
}  // namespace

void InitTailleAdaptee(TypeTailleAdaptee& ATaille, TControl* AControle) {
  ATaille.Controle = AControle;
  ATaille.PPILargeur = ATaille.PPIHauteur = PPIControle(AControle);
  ATaille.Largeur = ATaille.Hauteur = 0;
}

void ChangerLargeurAdaptee(TypeTailleAdaptee& ATaille, int32_t ALargeur) {
  ATaille.Largeur = ALargeur;
  // 0 marks a size set in design mode, which LargeurAdaptee later returns unscaled.
  ATaille.PPILargeur = EnConception(ATaille.Controle) ? 0 : PPIControle(ATaille.Controle);
}

void ChangerHauteurAdaptee(TypeTailleAdaptee& ATaille, int32_t AHauteur) {
  ATaille.Hauteur = AHauteur;
  ATaille.PPIHauteur = EnConception(ATaille.Controle) ? 0 : PPIControle(ATaille.Controle);
}

int32_t LargeurAdaptee(const TypeTailleAdaptee& ATaille) {
  if (EnConception(ATaille.Controle) || ATaille.PPILargeur == 0) return ATaille.Largeur;
  // A width of 100 set at 96 DPI reads as 150 at 144 DPI. Each reading starts from the stored
  // value, so rounding does not build up.
  return static_cast<int32_t>(
      std::trunc(double(int64_t(ATaille.Largeur) * PPIControle(ATaille.Controle)) / ATaille.PPILargeur));
}

int32_t HauteurAdaptee(const TypeTailleAdaptee& ATaille) {
  if (EnConception(ATaille.Controle) || ATaille.PPIHauteur == 0) return ATaille.Hauteur;
  return static_cast<int32_t>(
      std::trunc(double(int64_t(ATaille.Hauteur) * PPIControle(ATaille.Controle)) / ATaille.PPIHauteur));
}

void DesactiverDoubleBuffer(TWinControl* AControle, TStyleElements AElements) {
  if (AControle == nullptr) return;
  TControlStyle S = AControle->GetControlStyle();
  S.Exclude(TControlStyleItem::csParentBackground);
  AControle->SetControlStyle(S);
  AControle->SetParentDoubleBuffered(false);
  AControle->SetDoubleBuffered(false);
  AControle->SetStyleElements(AElements);
}

void AdapterTailleControle(TWinControl* AControle, TStyleElements AElements) {
  DesactiverDoubleBuffer(AControle, AElements);
  // The call above accepts a null control by itself; this line needs its own test.
  if (AControle != nullptr) AControle->SetBounds(AControle->GetLeft(), AControle->GetTop(), 60, 20);
}

void AdapterTailleBouton(TWinControl* AControle) {
  DesactiverDoubleBuffer(AControle, {seClient, seBorder});
  if (AControle != nullptr) AControle->SetBounds(AControle->GetLeft(), AControle->GetTop(), 69, 22);
}

void AppliquerStyleControle(TWinControl* AControle) {
  if (AControle == nullptr) return;
  AControle->SetColor(CouleurFondSkin());
  const bool LSansTheme = EnvironnementGraphique().SansThemeZoneNC() || ThemeActif().empty();
  // Read before DesactiverDoubleBuffer replaces the style elements, as the test below needs the
  // old state.
  const bool LAvaitElements = !AControle->GetStyleElements().IsEmpty();
  const TStyleElements LElements = LSansTheme ? TStyleElements{} : TStyleElements{seBorder};
  DesactiverDoubleBuffer(AControle, LElements);
  // The window is recreated when the elements go from some to none and a handle exists.
  if (LSansTheme && LAvaitElements && AControle->HandleAllocated()) AControle->RecreateWnd();
  AControle->SetDesignPPI(96);
  InitialiserPoliceParDefaut(&AControle->Font());
  // Must follow the default font initialisation, which would otherwise have the last word on the
  // font.
  AControle->Font().SetHeight(-11);
  AControle->PoliceModifiee();
}

void DessinerCadreDebugControle(TCanvas& ACanvas, TControl* AControle, TypeInfosCadreDebug AQuoi, TAlignment AAlignH,
                                TVerticalAlignment AAlignV) {
  if (AControle == nullptr) return;
  TRect R = AControle->GetClientRect();
  ACanvas.Pen().SetColor(clGrayText);
  ACanvas.Pen().SetStyle(psDot);
  ACanvas.Brush().SetStyle(bsClear);
  ACanvas.Rectangle(R);
  ACanvas.Font().SetColor(clGrayText);
  ACanvas.Font().SetStyle({fsBold, fsUnderline});
  auto* LConteneur = dynamic_cast<TWinControl*>(AControle);
  // The frame is already drawn at this point, so a container with children loses its text but
  // keeps its outline.
  if (AQuoi.Contains(icdSansEnfants) && LConteneur != nullptr && LConteneur->ControlCount() > 0) return;
  R.Inflate(-2, -2);
  String LTexte;
  if (AQuoi.Contains(icdNomClasse)) LTexte = Format(u"%s: %s", AControle->GetName(), AControle->ClassName());
  if (AQuoi.Contains(icdPosition))
    LTexte += Format(u", Left: %d, Top: %d, Width: %d, Height: %d", AControle->GetLeft(), AControle->GetTop(),
                     AControle->GetWidth(), AControle->GetHeight());
  if (LTexte.empty()) return;
  const uint32_t LH = AAlignH == taCenter ? DT_CENTER : AAlignH == taRightJustify ? DT_RIGHT : DT_LEFT;
  // Wrapped text is placed vertically by measuring it and moving the top edge: with 100 of height
  // and a text of 30, the top moves down by 70 for bottom alignment and by 35 for centring.
  if (AAlignV != taAlignTop) {
    TRect LMesure = R;
    ACanvas.DrawText(LTexte, LMesure, DT_CALCRECT | DT_LEFT | DT_TOP | DT_WORDBREAK);
    const int32_t h = LMesure.Height();
    R.Top = AAlignV == taAlignBottom ? R.Bottom - h : R.Top + (R.Height() - h) / 2;
  }
  ACanvas.DrawText(LTexte, R, DT_WORDBREAK | LH);
}
