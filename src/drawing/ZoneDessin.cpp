/*
 * Keeps a control's content in an off-screen bitmap and copies it to the screen when painting.
 * Dessiner prepares the canvas, matches the bitmap to the control's size and marks the content as
 * drawn; descendants call it first, then add their own drawing. Paint redraws only stale content
 * when buffered, whereas Repaint draws at once. Drawing code gets its target from GetCanvasDessin,
 * so the same code serves the buffer, the screen or a forced canvas.
 */
#include "ZoneDessin.h"

#include <algorithm>

#include "CouleursControles.h"
#include "JournalTextes.h"
#include "OutilsCanevas.h"

TKVCustomDrawingZone::TKVCustomDrawingZone(TComponent* AOwner)
    : TGraphicControl(AOwner), FTampon(std::make_unique<TBitmap>()) {
  SetControlStyle(GetControlStyle() + TControlStyle{TControlStyleItem::csOpaque});
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  InitialiserPoliceParDefaut(&Canvas().Font());
  InitialiserPoliceParDefaut(&FTampon->Canvas().Font());
  SetBounds(GetLeft(), GetTop(), 65, 17);
  FDessine = false;
}

TKVCustomDrawingZone::~TKVCustomDrawingZone() = default;

// A forced canvas takes precedence over both the buffer and the screen.
TCanvas& TKVCustomDrawingZone::GetCanvasDessin() {
  if (FCanvasForce != nullptr) return *FCanvasForce;
  return FDoubleBuffer ? FTampon->Canvas() : Canvas();
}

void TKVCustomDrawingZone::SetDoubleBuffer(bool AValeur) {
  if (AValeur == FDoubleBuffer) return;
  FDoubleBuffer = AValeur;
  if (isVisible()) Repaint();
}

// There is a single saved state: a second call overwrites the first, and AgrandirTampon makes one
// itself. The drawing canvas must stay the same until RestaurerPinceau.
void TKVCustomDrawingZone::SauverPinceau() {
  FPinceauSauve.Assign(GetCanvasDessin().Brush());
  FCrayonSauve.Assign(GetCanvasDessin().Pen());
}

void TKVCustomDrawingZone::RestaurerPinceau() {
  GetCanvasDessin().Brush().Assign(FPinceauSauve);
  GetCanvasDessin().Pen().Assign(FCrayonSauve);
}

void TKVCustomDrawingZone::SetTailleDessin(int32_t ALargeur, int32_t AHauteur) {
  ALargeur = std::clamp(ALargeur, 0, 65535);
  AHauteur = std::clamp(AHauteur, 0, 65535);
  if (!FDoubleBuffer) {
    // The base method is called directly, bypassing this class's SetBounds and its redraw.
    TControl::SetBounds(GetLeft(), GetTop(), ALargeur, AHauteur);
    return;
  }
  if (FTampon->GetWidth() < ALargeur || FTampon->GetHeight() < AHauteur)
    AgrandirTampon(ALargeur - FTampon->GetWidth(), AHauteur - FTampon->GetHeight());
  else
    FTampon->SetSize(ALargeur, AHauteur);
}

// The increments are signed, and one may shrink while the other grows: from 100×50 to 120×40 they
// are 20 and -10. Nothing happens unless at least one is positive.
void TKVCustomDrawingZone::AgrandirTampon(int32_t ADx, int32_t ADy) {
  if (ADx <= 0 && ADy <= 0) return;
  SauverPinceau();
  const int32_t LAncienneL = FTampon->GetWidth(), LAncienneH = FTampon->GetHeight();
  FTampon->SetSize(std::max(0, LAncienneL + ADx), std::max(0, LAncienneH + ADy));
  TCanvas& C = GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  // New strips take the current brush colour. Growing 65×17 by 35 and 3 fills x 65 to 100 over the
  // full height, then y 17 to 20 over the full width.
  if (ADx > 0) C.FillRect(TRect(LAncienneL, 0, FTampon->GetWidth(), FTampon->GetHeight()));
  if (ADy > 0) C.FillRect(TRect(0, LAncienneH, FTampon->GetWidth(), FTampon->GetHeight()));
  RestaurerPinceau();
}

int32_t TKVCustomDrawingZone::LargeurDessin() const { return FDoubleBuffer ? FTampon->GetWidth() : GetWidth(); }
int32_t TKVCustomDrawingZone::HauteurDessin() const { return FDoubleBuffer ? FTampon->GetHeight() : GetHeight(); }

void TKVCustomDrawingZone::RecopierTampon() {
  if (FDoubleBuffer) Canvas().Draw(0, 0, *FTampon);
}

void TKVCustomDrawingZone::PreparerCanvas() {
  TCanvas& C = GetCanvasDessin();
  C.Font().Assign(Font());
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(GetColor());
  C.FillRect(C.GetClipRect());
}

void TKVCustomDrawingZone::Dessiner() {
  // Set before drawing, so that a change clearing the flag meanwhile still causes a redraw at the
  // next buffered Paint.
  FDessine = true;
  // The buffer has the screen's pixels: drawn in the control's coordinates, it
  // is copied to the screen pixel for pixel.
  FTampon->SetRatioPixels(devicePixelRatioF());
  FApparenceDessinee = EtatApparence();
  PreparerCanvas();
  // Sizing follows PreparerCanvas because strips added to the buffer are filled with the brush
  // colour it has just set.
  SetTailleDessin(GetWidth(), GetHeight());
}

void TKVCustomDrawingZone::Paint() {
  if (FDoubleBuffer) {
    // A change of theme or colour set since the content was drawn makes it stale; an open text journal sees
    // the text only as it is drawn.
    if (!FDessine || FApparenceDessinee != EtatApparence() || TJournalTextes::Ouvert() != nullptr) Dessiner();
    RecopierTampon();
  } else {
    Dessiner();
  }
}

void TKVCustomDrawingZone::Repaint() {
  const TComponentState E = GetComponentState();
  // While loading, reading, being destroyed or hidden, the content is not drawn here; the
  // inherited repaint still runs.
  if (!E.Contains(csLoading) && !E.Contains(csReading) && !E.Contains(csDestroying) && GetVisible()) Dessiner();
  TGraphicControl::Repaint();
}

void TKVCustomDrawingZone::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A plain move ends here, since the buffer still fits. Without double buffering the drawing size
  // is the control's own, so this return is taken too.
  if (GetWidth() == LargeurDessin() && GetHeight() == HauteurDessin()) return;
  TWinControl* P = GetParent();
  const TRect B = GetBoundsRect();
  const TRect LParent = P != nullptr ? P->GetBoundsRect() : TRect();
  const bool LIntersection = P != nullptr && B.Left < LParent.Right && LParent.Left < B.Right &&
                             B.Top < LParent.Bottom && LParent.Top < B.Bottom;
  if (LIntersection)
    Repaint();
  else
    FDessine = false;
}

// Only marks the content stale; the drawing waits for the next Paint or Repaint.
void TKVCustomDrawingZone::VisibiliteChangee() { FDessine = false; }
void TKVCustomDrawingZone::ApparenceChangee() { FDessine = false; }

void TKVCustomDrawingZone::SourisEntree() {
  TGraphicControl::SourisEntree();
  if (!GestionSurvol) return;
  // The context changes before Repaint so that the drawing code already sees the hover state.
  DrawContexts.Include(dcRollOver);
  Repaint();
}

void TKVCustomDrawingZone::SourisSortie() {
  TGraphicControl::SourisSortie();
  if (!GestionSurvol) return;
  DrawContexts.Exclude(dcRollOver);
  Repaint();
}

std::unique_ptr<TBitmap> TKVCustomDrawingZone::ImageGlisser() {
  DrawContexts.Include(dcDrag);
  Dessiner();
  auto LImage = std::make_unique<TBitmap>();
  // The copy is taken from the buffer, so this relies on double buffering and no forced canvas.
  // The second Dessiner, without dcDrag, puts the normal content back.
  LImage->Assign(*FTampon);
  DrawContexts.Exclude(dcDrag);
  Dessiner();
  return LImage;
}

bool TKVCustomDrawingZone::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  ABulle = GetHint();
  // The handler receives the control's hint and may replace or empty it; an empty text means no
  // hint and leaves the stored delays untouched.
  if (OnHint) {
    OnHint(this, APosition.X, APosition.Y, ABulle);
    AParametres.Couleur = clWhite;
  }
  if (ABulle.empty()) return false;
  FDelaiReaffichage = 300;
  FDureeAffichage = 5000;
  AParametres.DelaiReaffichage = FDelaiReaffichage;
  AParametres.DureeAffichage = FDureeAffichage;
  return true;
}

void TKVDrawingZone::Dessiner() {
  TKVCustomDrawingZone::Dessiner();
  TCanvas& C = GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  C.Font().Assign(Font());
  C.Brush().SetColor(GetColor());
  // The background is filled again because the base method may have resized the buffer after its
  // own fill; OnCustomDraw then draws over it.
  C.FillRect(C.GetClipRect());
  if (OnCustomDraw) OnCustomDraw(this, C, DrawContexts);
}
