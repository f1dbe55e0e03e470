/*
 * Keeps the state of controls that have no window of their own and paints them on canvases
 * supplied by the host. Dessiner fills the background and then calls Paint through
 * SetSurvole(false), while a mouse move calls SetSurvole(true), which paints over what is there.
 * The hover flag also selects the canvas, so it must be right before any drawing. MouseDown
 * records a press, Click fires OnClick only for that press, and MouseUp ends it. The picture
 * classes add a glyph or a PNG image, and the button chooses its look from the enabled, pressed,
 * latched and hover states.
 */
#include "PrimitivesDessin.h"

#include <algorithm>
#include <cmath>

#include "base/Exceptions.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/PrimitivesLissees.h"
#include "drawing/UtilitairesControles.h"

TDrawControl::TDrawControl(TWinControl* AHote, TCanvas* ACanvasDessin, TCanvas* ACanvasDirect, bool AModeDirect,
                           TCursor ACurseur)
    : FHote(AHote),
      FCanvasDessin(ACanvasDessin),
      FCanvasDirect(ACanvasDirect),
      FModeDirect(AModeDirect),
      FCurseur(ACurseur) {}

// Measures "0" once, with the font the canvas has at that moment, preferring the drawing canvas.
// Without any canvas the character size keeps its initial value.
void TDrawControl::AfterConstruction() {
  TAbstractDrawControl::AfterConstruction();
  if (TCanvas* C = FCanvasDessin != nullptr ? FCanvasDessin : FCanvasDirect) FTailleCar = C->TextExtent(u"0");
  InitialiserApresCreation();
}

// OnDestruction runs before the base class's own clean-up, while the control can still be queried.
void TDrawControl::BeforeDestruction() {
  if (OnDestruction) SansLever("TDrawControl::BeforeDestruction", [&] { OnDestruction(this); });
  TAbstractDrawControl::BeforeDestruction();
}

void TDrawControl::SetValeursHote(int32_t AValeur1, intptr_t ADonnee, int32_t AValeur2) {
  FValeurHote1 = AValeur1;
  FDonneeHote = ADonnee;
  FValeurHote2 = AValeur2;
}

// Width and height come from the virtual getters, so controls that compute their size get matching
// bounds for painting and hit tests.
TRect TDrawControl::GetBoundsRect() {
  return TRect(FPosition.X, FPosition.Y, FPosition.X + GetWidth(), FPosition.Y + GetHeight());
}

// The host can refuse the move through OnPeutDeplacer, and then nothing changes.
void TDrawControl::SetPosition(TPoint APosition) {
  if (OnPeutDeplacer && !OnPeutDeplacer(this)) return;
  FPosition = APosition;
  // Without an imposed colour, remembers the canvas brush's colour at the time of the move, or
  // clNone when the brush is clear.
  if (!FPinceauImpose) FCouleurPinceau = GetCouleurFond();
  // A hot or direct-mode control is not redrawn here; its new position shows at its next painting.
  if (!FSurvole && !FModeDirect) Dessiner();
}

void TDrawControl::SetCaption(StringView ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  Dessiner();
}

void TDrawControl::SetEnabled(bool AValeur) {
  FEnabled = AValeur;
  Dessiner();
}

// Drops the hover state but neither paints nor erases, so showing the change is up to the caller.
void TDrawControl::SetVisible(bool AValeur) {
  FSurvole = false;
  FVisible = AValeur;
}

// The size is set before the position because SetPosition may redraw with it. A refused move still
// leaves the new size in place.
void TDrawControl::SetBoundsRect(const TRect& R) {
  SetWidth(R.Width());
  SetHeight(R.Height());
  SetPosition(TPoint{R.Left, R.Top});
}

TCursor TDrawControl::GetCursor() { return FEnabled ? FCurseur : crDefault; }

TColor TDrawControl::GetCouleurFond() {
  TCanvas* C = GetCanvasDessin();
  if (C == nullptr || C->Brush().GetStyle() == bsClear) return clNone;
  return C->Brush().GetColor();
}

void TDrawControl::SetCanvas(TCanvas* ACanvasDessin, TCanvas* ACanvasDirect) {
  FCanvasDessin = ACanvasDessin;
  FCanvasDirect = ACanvasDirect;
}

// Hover and direct mode paint on the direct canvas, calm painting on the drawing canvas. Changing
// FSurvole therefore changes the target of the next call.
TCanvas* TDrawControl::GetCanvasDessin() { return (FSurvole || FModeDirect) ? FCanvasDirect : FCanvasDessin; }

// When no canvas is ready, asks the host to repaint the control's area later and returns null, so
// the caller drops the current painting.
TCanvas* TDrawControl::CanvasPourPeindre() {
  TCanvas* C = GetCanvasDessin();
  if (C != nullptr && C->HandleAllocated()) return C;
  if (FHote != nullptr) FHote->update(RectVersQRect(GetBoundsRect()));
  return nullptr;
}

bool TDrawControl::ContientPoint(TPoint P) { return FVisible && GetBoundsRect().Contains(P); }

// Paints at once, even when the flag does not change, and without filling the background. A hidden
// control only remembers the point.
void TDrawControl::SetSurvole(bool ASurvole, TPoint APoint) {
  FPointSouris = APoint;
  if (!FVisible) return;
  FSurvole = ASurvole;
  Paint();
}

// Writes FPosition directly, because SetPosition could refuse the move or trigger a redraw. The
// old position comes back afterwards, but the hover flag keeps the value given.
void TDrawControl::DessinerA(TPoint APoint, bool ASurvole) {
  const TPoint LPosition = FPosition;
  FPosition = APoint;
  SetSurvole(ASurvole, FPointSouris);
  FPosition = LPosition;
}

void TDrawControl::DessinerFond() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  C->Brush().SetStyle(bsSolid);
  C->Brush().SetColor(FPinceauImpose ? FCouleurPinceau : CouleurFondSkin());
  C->FillRect(GetBoundsRect());
}

// Full redraw, always in the calm state: a hover shown before is gone until SetSurvole(true) is
// called again. OnApresDessin runs even if Paint found no usable canvas.
void TDrawControl::Dessiner() {
  if (!FVisible || (OnPeutDessiner && !OnPeutDessiner(this))) return;
  DessinerFond();
  if (FVisible) SetSurvole(false, FPointSouris);
  if (OnApresDessin) OnApresDessin(this);
}

void TDrawControl::DessinerDansHote() {
  // Saved first because Dessiner clears the hover flag. A running command also counts as hover, so
  // its look is painted back on top.
  const bool LSurvole = FSurvole || FCommandeEnCours;
  FEnDessinHote = true;
  Dessiner();
  if (LSurvole) SetSurvole(true, FPointSouris);
  FEnDessinHote = false;
}

// clNone means that a colour is not imposed. Nothing is redrawn here.
void TDrawControl::SetCouleurs(const TCtrlColors& ACouleurs) {
  FCouleurPolice = ACouleurs.FFontColor;
  FCouleurPinceau = ACouleurs.FClientColor;
  FCouleurCrayon = ACouleurs.FBorderColor;
  FPinceauImpose = FCouleurPinceau != clNone;
}

// The font comes from the host's handler or from the default, and the imposed colours are applied
// after it so that they win. Brush and pen stay as they were when no colour is imposed, so callers
// set the styles they need afterwards.
void TDrawControl::PreparerCanvas() {
  TCanvas* C = GetCanvasDessin();
  if (C == nullptr) return;
  if (OnPolice)
    OnPolice(this, *C);
  else
    InitialiserPoliceParDefaut(&C->Font());
  if (FCouleurPolice != clNone) C->Font().SetColor(FCouleurPolice);
  if (FPinceauImpose) {
    C->Brush().SetStyle(bsSolid);
    C->Brush().SetColor(FCouleurPinceau);
  }
  if (FCouleurCrayon != clNone) C->Pen().SetColor(FCouleurCrayon);
}

// An imposed font colour applies to disabled controls too.
TColor TDrawControl::CouleurTexte(bool AActif) const {
  return FCouleurPolice != clNone ? FCouleurPolice : CouleurTexteSelonEtat(AActif);
}

// Truncates instead of rounding: 11 at a factor of 1.25 gives 13. Without a handler the size is
// unchanged.
int32_t TDrawControl::Zoom(int32_t n) {
  if (!OnFacteurZoom) return n;
  return static_cast<int32_t>(std::trunc(n * OnFacteurZoom(this)));
}

void TDrawControl::Relacher() {
  FPresse = false;
  FPointBas = TPoint{-1, -1};
  // Cleared before Dessiner, so outside direct mode the background goes to the same canvas as the
  // calm painting.
  FSurvole = false;
  Dessiner();
}

// The press is recorded before the redraw so that Paint can show it. A disabled control drops any
// earlier press instead.
void TDrawControl::MouseDown(int32_t X, int32_t Y) {
  if (!FEnabled) {
    Relacher();
    return;
  }
  FPresse = true;
  FPointBas = TPoint{X, Y};
  Dessiner();
}

void TDrawControl::MouseMove(int32_t X, int32_t Y) { SetSurvole(true, TPoint{X, Y}); }

// Returns true only when there was a press to end; the coordinates play no part.
bool TDrawControl::MouseUp(int32_t, int32_t) {
  if (!FPresse) return false;
  Relacher();
  return true;
}

String TDrawControl::GetHintEn(int32_t, int32_t) { return FHint.empty() ? FCaption : FHint; }

TCursor TDrawControl::GetCursorEn(int32_t, int32_t) { return GetCursor(); }

// OnClick runs while the control is still pressed, and the release with its redraw comes after.
// Without a recorded press nothing happens.
void TDrawControl::Click() {
  if (!FEnabled || !FPresse) return;
  if (OnClick) OnClick(this);
  MouseUp(FPointBas.X, FPointBas.Y);
}

// An empty event has to clear OnClick, because wrapped in the lambda it would make OnClick look
// set.
void TDrawControl::SetCmdOnClick(TEvenementCmd AEvenement) {
  if (!AEvenement) {
    OnClick = nullptr;
    return;
  }
  OnClick = [E = std::move(AEvenement)](TDrawControl* S) { E(S); };
}

// Follows the same rule for empty events as SetCmdOnClick.
void TDrawControl::SetCmdOnDestruction(TEvenementCmd AEvenement) {
  if (!AEvenement) {
    OnDestruction = nullptr;
    return;
  }
  OnDestruction = [E = std::move(AEvenement)](TDrawControl* S) { E(S); };
}

// The flag is set before painting, so a button looks pressed for as long as its command runs.
void TDrawControl::DebutExecutionCmd() {
  FCommandeEnCours = true;
  SetSurvole(true, FPointSouris);
}

void TDrawControl::FinExecutionCmd() {
  FCommandeEnCours = false;
  SetSurvole(false, FPointSouris);
}

TRect TDrawControl::GetCmdRectEcran() {
  const TPoint P = PositionHote();
  return TRect(P.X, P.Y, P.X + GetWidth(), P.Y + GetHeight());
}

// The bottom left corner of the control, from PositionHote.
TPoint TDrawControl::GetCmdPointSous() {
  const TPoint P = PositionHote();
  return TPoint{P.X, P.Y + GetHeight()};
}

// ---------------------------------------------------------------------------

void TDrawPictoClass::SetTailleImage(int32_t AHauteur, int32_t ALargeur) {
  // The height comes first in the parameters, and a width of 0 means a square: 16 and 0 give 16 by
  // 16.
  SetHeight(AHauteur);
  SetWidth(ALargeur == 0 ? AHauteur : ALargeur);
  Dessiner();
}

void TDrawPictoClass::SetCaractereGlyphe(TypeCodeChar ACode, int32_t AHauteur, int32_t ALargeur) {
  FInfoNormal = TypeInfoChar::CreateBasic(ACode, clNone, efsNormal, rNormal);
  // Drops the alternative glyph of the previous picture, so pressed buttons do not show it with
  // the new one.
  FInfoAlternatif.Reset();
  SetTailleImage(AHauteur, ALargeur);
}

void TDrawPictoClass::AffecterInfosCaracteres(const TypeInfoChar& ANormal, const TypeInfoChar& AAlternatif) {
  FInfoNormal = ANormal;
  FInfoAlternatif = AAlternatif;
  Dessiner();
}

// Replaces the glyphs with a PNG image. A missing resource does not reach the caller as an
// exception: the error helper handles the image object instead, and FPng stays set. Nothing is
// redrawn here.
void TDrawPictoClass::ChargerImageRessource(StringView ANom) {
  FInfoNormal.Reset();
  FInfoAlternatif.Reset();
  FPng = std::make_unique<TKVPngImage>();
  try {
    FPng->LoadFromResourceNameNoDPI(ANom);
  } catch (const EResNotFound&) {
    TGestionPngImage::GenericPngLoadFromRessError(FPng.get(), 16);
  }
}

// ---------------------------------------------------------------------------

int32_t TDrawImage::GetWidth() {
  if (FPng) return AdapterALaPolice(Zoom(FPng->TailleAffichee().cx));
  if (!FInfoNormal.Initialized()) return 0;
  TCanvas* C = GetCanvasDessin();
  if (C == nullptr) return 0;
  // The canvas is shared with the painting code, so its font is saved before measuring and put
  // back afterwards.
  const TFont LPolice = C->Font();
  C->Font().SetName(CNomPoliceTessFont);
  // Uses the stored height, since this class's own GetHeight has already applied the zoom. A
  // negative font height sets the character height rather than the line height.
  C->Font().SetHeight(-Zoom(TDrawControl::GetHeight()));
  const int32_t w = C->TextWidth(FInfoNormal.CharsString());
  C->Font().Assign(LPolice);
  return w;
}

// Without an image or a glyph the height is 0, like the width, so the bounds are empty.
int32_t TDrawImage::GetHeight() {
  if (FPng) return AdapterALaPolice(Zoom(FPng->TailleAffichee().cy));
  if (!FInfoNormal.Initialized()) return 0;
  return Zoom(TDrawControl::GetHeight());
}

void TDrawImage::Paint() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  const TRect R = GetBoundsRect();
  if (FPng) {
    C->StretchDraw(R, *FPng);
    return;
  }
  if (!FInfoNormal.Initialized()) return;
  // Works on a copy, so the colour chosen for this painting does not stay in FInfoNormal.
  TypeInfoChar LInfo = FInfoNormal;
  LInfo.FontColor = CouleurTexte(GetEnabled());
  DessinerInfoCharAvecOptions(*C, R, LInfo, taCenter, taVerticalCenter, C->Brush().GetColor());
}

// ---------------------------------------------------------------------------

void TDrawButton::SetCaption(StringView ACaption) {
  // A caption turns the frame on before the redraw; clearing the caption later does not turn it
  // off.
  if (!ACaption.empty()) Encadre = true;
  TDrawPictoClass::SetCaption(ACaption);
}

// The PNG holds one picture per visual state side by side, so the button is one picture wide and
// as high as the whole image.
int32_t TDrawButton::GetWidth() {
  if (FPng) return Zoom(AdapterALaPolice(FPng->TailleAffichee().cx / CNombreEtatsVisuels));
  return TDrawControl::GetWidth();
}

int32_t TDrawButton::GetHeight() {
  if (FPng) return Zoom(AdapterALaPolice(FPng->TailleAffichee().cy));
  return TDrawControl::GetHeight();
}

// The order of the tests sets the priority: disabled hides everything else, then a press or a
// running command, then the latched state, then hover.
EnumFBITypeImage TDrawButton::Etat() {
  if (!GetEnabled()) return FBITI_Disabled;
  if (EstPresse() || CommandeEnCours()) return Enfonce ? FBITI_Down : FBITI_Click;
  if (Enfonce) return EstSurvole() ? FBITI_DownMouseOn : FBITI_Down;
  return EstSurvole() ? FBITI_MouseOn : FBITI_Normal;
}

void TDrawButton::Paint() {
  TCanvas* C = CanvasPourPeindre();
  if (C == nullptr) return;
  TRect R = GetBoundsRect();
  if (Encadre) {
    R.Top += 1;
    R.Bottom -= 1;
  }
  const EnumFBITypeImage s = Etat();
  TKVPngImage* LImage = nullptr;
  if (FPng) {
    // Prepares the picture for the current state in FEtats, where the next line picks it up by
    // state number.
    TGestionPngImage::AddOrUpdateState(FEtats, FPng.get(), s, CNombreEtatsVisuels);
    LImage = FEtats[static_cast<size_t>(s)].get();
  }
  PreparerCanvas();
  const int32_t g = std::max(2, EchelleDPICanevas(Espacement));
  const bool LGlyphe = !FPng && FInfoNormal.Initialized();
  // The picture's size and the caption's place.
  TSize LImageTaille{0, 0};
  TRect LTexte;
  int32_t xImage = R.Left;
  if (!GetCaption().empty()) {
    const TSize T = C->TextExtent(GetCaption());
    if (TroisPoints)
      LImageTaille = TSize{T.cy, T.cy};
    else if (LGlyphe) {
      // Called for the rectangle it returns, which gives the glyph's size. It must stay ahead of
      // the background, since the glyph proper is drawn after that.
      const TRect M = DessinerInfoChar(*C, R, FInfoNormal);
      LImageTaille = TSize{M.Width(), M.Height()};
    } else if (LImage != nullptr)
      LImageTaille = LImage->TailleAffichee();
    // Room for the picture with a gap on both sides. With a picture of 16, a gap of 4, a text of
    // 40 and a button of 100, p is 24 and x0 is 18; picture first, the picture starts at 22 and
    // the text runs from 42 to 82.
    const int32_t p = LImageTaille.cx > 0 ? LImageTaille.cx + 2 * g : 0;
    const int32_t LLargeurTexte = p > 0 ? std::min(T.cx, R.Width() - p - g) : std::min(T.cx, R.Width() - 2 * g);
    const int32_t x0 = R.Left + (R.Width() - LLargeurTexte - p) / 2;
    if (ImageAvantTexte == 1) {
      xImage = x0 + g;
      LTexte = TRect(x0 + p, R.Top, x0 + p + LLargeurTexte, R.Bottom);
    } else {
      LTexte = TRect(x0 + g, R.Top, x0 + g + LLargeurTexte, R.Bottom);
      xImage = LTexte.Right + g;
    }
  }
  FRectTexte = LTexte;
  if (LGlyphe || TroisPoints) {
    DessinerFondEtat(*C, R, s, Encadre, PinceauImpose() ? CouleurPinceau() : clNone);
    TRect LReste;
    PreparerCouleursCellule(*C, R, s, false, PinceauImpose() ? CouleurPinceau() : clNone, CouleurPolice(), clNone,
                            LReste);
    // Without a caption the picture has the whole button to centre in; with one it starts at the
    // place computed above.
    TRect LPicto = GetCaption().empty() ? R : TRect(xImage, R.Top, R.Right, R.Bottom);
    LPicto.Left += 1;
    LPicto.Right -= 1;
    if (TroisPoints) {
      // Without a caption the dots take the middle of the button.
      DessinerTroisPoints(*C, GetCaption().empty() ? LPicto : TRect(xImage, R.Top, xImage + LImageTaille.cx, R.Bottom),
                          2 * g, CouleurTexteSelonEtat(GetEnabled()));
    } else {
      // The pressed and latched looks use the alternative glyph when there is one.
      const bool LBas = s == FBITI_Click || s == FBITI_Down || s == FBITI_DownMouseOn;
      TypeInfoChar LInfo = (LBas && FInfoAlternatif.Initialized()) ? FInfoAlternatif : FInfoNormal;
      // A glyph without a colour of its own takes the font colour that the cell colours left on
      // the canvas.
      if (!InfoCharAvecCouleur(LInfo)) LInfo.SuperposClr = fcBaseColor;
      LInfo.FontColor = C->Font().GetColor();
      const TColor LFond = LBas ? C->Brush().GetColor() : (PinceauImpose() ? CouleurPinceau() : C->Brush().GetColor());
      DessinerInfoCharAvecOptions(*C, LPicto, LInfo, GetCaption().empty() ? taCenter : taLeftJustify, taVerticalCenter,
                                  LFond);
    }
  } else if (LImage != nullptr) {
    C->Brush().SetStyle(bsSolid);
    C->FillRect(R);
    const TSize T = LImage->TailleAffichee();
    const int32_t y = R.Top + (R.Height() - T.cy) / 2;
    C->Draw(GetCaption().empty() ? R.Left + (R.Width() - T.cx) / 2 : xImage, y, *LImage);
  }
  if (!GetCaption().empty()) {
    C->Brush().SetStyle(bsClear);
    // Measured again because the font may have changed since the layout. An ellipsis is allowed
    // only when the text is wider than its room.
    const TSize T = C->TextExtent(GetCaption());
    DessinerTexteAligne(
        *C, LTexte, GetCaption(), taLeftJustify,
        T.cx > LTexte.Width() ? TypeOptionsTexte{otMonoLigne} : TypeOptionsTexte{otMonoLigne, otSansEllipse}, clNone);
  }
}

// The base Click runs OnClick and releases the button first; the menu position is then the
// button's top right corner.
void TDrawButton::Click() {
  TDrawPictoClass::Click();
  if (PopupMenu != nullptr) {
    const TPoint P = PositionHote();
    AfficherMenu(P.X + GetWidth(), P.Y);
  }
}

void TDrawButton::AfficherMenu(int32_t, int32_t) {}

// ---------------------------------------------------------------------------

void TTransparentZoneClick::Placer(const TRect& R) {
  // Made visible first, because the redraw started by SetBoundsRect is skipped for a hidden
  // control. This also clears the hover state, which would block that redraw too.
  SetVisible(true);
  SetBoundsRect(R);
}
