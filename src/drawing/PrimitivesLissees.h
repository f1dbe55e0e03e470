// The smooth shapes of the component library: check box, radio button and
// toggle-switch glyphs, capsules, rounded rectangles, tags, the three-dot and
// plus-in-circle signs, and badge shapes holding a short text or a glyph.
//
// What the code expects of GDI+ is one small object over the canvas's painter,
// TGraphicsGdiPlus: anti-aliasing on, high-quality compositing, pixel centres
// at half coordinates (Qt's own convention, so GDI+ rectangles map unchanged);
// it saves the canvas's device-context state when made and restores it when
// destroyed. Pens, brushes and paths are Qt's, built by the conversions below
// from the canvas's pen and brush. Arcs keep GDI+'s angles (degrees, clockwise
// from the x axis, y down).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Chaine.h"
#include "base/TypesDessin.h"
#include "base/TypesGraphiques.h"
#include "drawing/CouleursControles.h"
#include "drawing/EtatGlyphe.h"

class QPainter;
class QPen;
class QBrush;
class QPainterPath;
class QPolygonF;
class TCanvas;
class TGraphic;

// A GDI+ rectangle: position and size, in pixels.
struct TRectGdiPlus {
  double X = 0, Y = 0, Width = 0, Height = 0;
  friend bool operator==(const TRectGdiPlus&, const TRectGdiPlus&) = default;
};
using TPointArr = std::vector<TPoint>;

// The graphics object of a canvas.
class TGraphicsGdiPlus {
 public:
  explicit TGraphicsGdiPlus(TCanvas& ACanvas);
  ~TGraphicsGdiPlus();
  TGraphicsGdiPlus(const TGraphicsGdiPlus&) = delete;
  TGraphicsGdiPlus& operator=(const TGraphicsGdiPlus&) = delete;
  // Nil when the canvas has no device context (every primitive then draws nothing).
  QPainter* Peintre() const { return FPeintre; }
  // Pixel offset mode: true (half, the default) or false (none: pixel centres on
  // integer coordinates).
  void SetDemiPixel(bool ADemi);
  bool GetDemiPixel() const { return FDemiPixel; }

 private:
  TCanvas& FCanvas;
  QPainter* FPeintre = nullptr;
  int32_t FNiveau = 0;
  bool FDemiPixel = true;
};
std::unique_ptr<TGraphicsGdiPlus> CreerGraphicsGdiPlus(TCanvas& ACanvas);

inline constexpr int32_t CHachureAucune = 53;  // one past GDI+'s last hatch style: a solid brush
inline constexpr int32_t HatchStyleDarkUpwardDiagonal = 21;

// ARGB of a colour (system colours resolved); alpha 0 means opaque.
uint32_t CouleurArgb(TColor ACouleur, uint8_t AAlpha);
QPen CrayonGdiPlus(const TCanvas& ACanvas);
QBrush PinceauGdiPlus(const TCanvas& ACanvas, int32_t AHachure, uint8_t AAlpha);
TRectGdiPlus RectGdiPlus(const TRect& R);
TRect RectDepuisGdiPlus(double X, double Y, double W, double H);
// The points 0 .. AHaut as a GDI+ point array.
QPolygonF PointsGdiPlus(const TPointArr& APoints, int32_t AHaut);
// R inset by half the canvas pen's width rounded up.
TRectGdiPlus RectGdiPlusInterieur(const TCanvas& ACanvas, const TRect& R);

// Basic shapes (graphics, canvas, …).
void LignesGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TPointArr& APoints, int32_t AHaut);
void RemplirPolygoneGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TPointArr& APoints, int32_t AHaut,
                            uint8_t AAlpha, int32_t AHachure);
void RemplirEllipseGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, uint8_t AAlpha,
                           int32_t AHachure);
void TracerEllipseGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R);
void LigneGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, TPoint AP1, TPoint AP2);
void RectangleGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, uint8_t AAlpha, int32_t AHachure);

// Canvas operations (each makes and frees its own graphics object).
void DessinerPiluleGdiPlus(TCanvas& ACanvas, const TRect& R, uint8_t AAlpha);
// Side 0: top corners, 1: right, 2: bottom, 3: left.
void RemplirRectCoinsArrondis(TCanvas& ACanvas, const TRect& R, int32_t ACote, int32_t ARayon, uint8_t AAlpha);
void DessinerRectArrondiGdiPlus(TCanvas& ACanvas, const TRect& R, uint8_t AAlpha, int32_t ARayon);
void DessinerTroisPoints(TCanvas& ACanvas, const TRect& R, int32_t ATaille, TColor ACouleur);

// Glyphs.
struct TCouleursEtatGlyphe {
  TColor Cadre, Marque, Fond;
};
TCouleursEtatGlyphe CouleursEtatGlyphe(const TypeEtatGlyphe& AEtat);
void DessinerCaseACocher(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, const TypeEtatGlyphe& AEtat);
void DessinerBoutonRadio(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, const TypeEtatGlyphe& AEtat);
void DessinerInterrupteur(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, const TypeEtatGlyphe& AEtat,
                          int32_t ALargeurTrait);
void DessinerSigneAjout(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, TColor ACouleur, const TRect& R);
TRect DessinerEtiquette(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& AAncre, int32_t ALargeurMax,
                        StringView ATexte, int32_t ACote, TColor ACouleurFond, TColor ACouleurCadre);
void DessinerBoutonPilule(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, StringView ATexte,
                          const TGraphic* AGraphic, TAlignment ACote);

struct TypeResultatForme {
  TRect RectTexte;
  TRect RectForme;
  TColor CouleurCrayon = clNone;
  TColor CouleurPinceau = clNone;
};

// n + 1 points of a regular polygon in R's width (the last repeats the first).
TPointArr PolygoneRegulier(const TRect& R, int32_t N, double AAngleDepart);
TypeResultatForme DessinerFormeAvecTexte(TCanvas& ACanvas, TypeCharShape AForme, const TRect& R,
                                         const TCtrlColors& ACouleurs, StringView ATexte, TypeSurface ASurface,
                                         TypePerimetre APerimetre, bool AMesureSeule, bool ALisse);
