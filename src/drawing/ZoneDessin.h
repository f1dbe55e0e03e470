// The drawing zone: an owner-drawn control whose content is drawn (by
// descendants, or by the owner through OnCustomDraw) into an off-screen bitmap
// that is copied to the screen. The bitmap grows by strips and the content is
// redrawn only when something cleared the drawn flag; repaint requests redraw
// at once. Draw contexts tell the drawing code why it draws.
#pragma once

#include <functional>
#include <memory>

#include "drawing/Controles.h"

enum class TDrawContext : uint8_t { dcSelected, dcDrag, dcPrint, dcRollOver };
using enum TDrawContext;
ORVIK_BORNES_ENSEMBLE(TDrawContext, TDrawContext::dcSelected, TDrawContext::dcRollOver)
using TDrawContexts = TypeSetOf<TDrawContext>;

using TEvenementBulle = std::function<void(TComponent* ASender, int32_t X, int32_t Y, String& ABulle)>;

class TKVCustomDrawingZone : public TGraphicControl {
 public:
  explicit TKVCustomDrawingZone(TComponent* AOwner);
  ~TKVCustomDrawingZone() override;

  TCanvas& GetCanvasDessin();
  bool GetDoubleBuffer() const { return FDoubleBuffer; }
  void SetDoubleBuffer(bool AValeur);
  // A canvas to draw on instead (printing, export); nil for none.
  void SetCanvasForce(TCanvas* ACanvas) { FCanvasForce = ACanvas; }
  void SauverPinceau();
  void RestaurerPinceau();
  // Each clamped to 0..65535.
  void SetTailleDessin(int32_t ALargeur, int32_t AHauteur);
  void AgrandirTampon(int32_t ADx, int32_t ADy);
  int32_t LargeurDessin() const;
  int32_t HauteurDessin() const;
  void RecopierTampon();
  TBitmap& Tampon() { return *FTampon; }
  bool EstDessine() const { return FDessine; }

  TDrawContexts DrawContexts;
  bool GestionSurvol = false;
  TEvenementBulle OnHint;
  // The content drawn for a drag (dcDrag set while it is drawn).
  std::unique_ptr<TBitmap> ImageGlisser();
  // The hint delays the last hint asked for set (re-show, display), in ms; 0 when untouched.
  int32_t DelaiReaffichageBulle() const { return FDelaiReaffichage; }
  int32_t DureeAffichageBulle() const { return FDureeAffichage; }

  void Repaint() override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;

 protected:
  virtual void PreparerCanvas();
  virtual void Dessiner();
  void Paint() override;
  void SourisEntree() override;
  void SourisSortie() override;
  void VisibiliteChangee() override;
  void ApparenceChangee() override;
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;

 private:
  TPen FCrayonSauve;
  TBrush FPinceauSauve;
  std::unique_ptr<TBitmap> FTampon;
  bool FDoubleBuffer = true;
  TCanvas* FCanvasForce = nullptr;
  bool FDessine = false;
  uint64_t FApparenceDessinee = 0;
  int32_t FDelaiReaffichage = 0;
  int32_t FDureeAffichage = 0;
};

using TKVCustomDrawEvent = std::function<void(TComponent* ASender, TCanvas& ACnvs, TDrawContexts ADrawContexts)>;

class TKVDrawingZone : public TKVCustomDrawingZone {
 public:
  using TKVCustomDrawingZone::TKVCustomDrawingZone;
  TKVCustomDrawEvent OnCustomDraw;

 protected:
  void Dessiner() override;
};
