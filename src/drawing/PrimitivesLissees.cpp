/*
 * Draws anti-aliased shapes on a canvas by turning its pen, brush and integer rectangles into Qt
 * pens, brushes and paths. A graphics object saves the canvas state when made, lends out the
 * painter and restores the state when destroyed, so it has to live as long as the drawing that
 * goes through it. The basic shapes take such an object; the capsules, rounded rectangles and
 * badges open their own around each drawing. Colours, styles and widths travel through the
 * canvas's current pen and brush, so they must be set before a shape is called. Without a painter
 * the smooth shapes draw nothing.
 */
#include "PrimitivesLissees.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "Graphiques.h"
#include "OutilsCanevas.h"
#include "PontQt.h"
#include "UtilitairesControles.h"

namespace {

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Glyph
// and font sizes depend on this, so std::round would change some of them by a pixel.
int32_t ArrondiPair(double AValeur) { return static_cast<int32_t>(std::nearbyint(AValeur)); }

QColor CouleurQt(uint32_t AArgb) { return QColor::fromRgba(AArgb); }

QRectF RectQt(const TRectGdiPlus& R) { return QRectF(R.X, R.Y, R.Width, R.Height); }

// A GDI+ arc added to a path: angles clockwise from the x axis (y down); a
// figure that has begun is joined to the arc's start by a line.
void AjouterArc(QPainterPath& AChemin, double X, double Y, double W, double H, double ADebut, double ABalayage) {
  QRectF LBoite(X, Y, W, H);
  // An empty path has to be moved to the arc's start first, or arcTo would join the arc to the
  // origin with a line.
  if (AChemin.elementCount() == 0) AChemin.arcMoveTo(LBoite, -ADebut);
  // Qt counts arc angles counter-clockwise, so both the start and the sweep change sign.
  AChemin.arcTo(LBoite, -ADebut, -ABalayage);
}

// Works like AjouterArc: the first segment of an empty path starts the figure, and a later one is
// joined to the current point by a line.
void AjouterLigne(QPainterPath& AChemin, double X1, double Y1, double X2, double Y2) {
  if (AChemin.elementCount() == 0)
    AChemin.moveTo(X1, Y1);
  else
    AChemin.lineTo(X1, Y1);
  AChemin.lineTo(X2, Y2);
}

// Whether a pixel of the 8 × 8 cell of a hatch style is in the foreground.
bool PixelHachure(int32_t AStyle, int x, int y) {
  // The % operator keeps the sign of its left operand, so x - y needs folding back into 0 .. n -
  // 1: for x = 0, y = 3 and n = 8, -3 becomes 5.
  auto Mod = [](int a, int n) { return ((a % n) + n) % n; };
  switch (AStyle) {
    case 0:  // horizontal
      return y == 0;
    case 1:  // vertical
      return x == 0;
    case 2:  // forward diagonal
      return Mod(x - y, 8) == 0;
    case 3:  // backward diagonal
      return Mod(x + y, 8) == 7;
    case 4:  // cross
      return x == 0 || y == 0;
    case 5:  // diagonal cross
      return Mod(x - y, 8) == 0 || Mod(x + y, 8) == 7;
    case 12:  // 50 percent
      return Mod(x + y, 2) == 0;
    case 18:  // light downward diagonal
      return Mod(x - y, 4) == 0;
    case 19:  // light upward diagonal
      return Mod(x + y, 4) == 3;
    case 20:  // dark downward diagonal
      return Mod(x - y, 4) < 2;
    case 21:  // dark upward diagonal
      // Two of every four diagonals are foreground, so half the cell is covered; the indeterminate
      // check box uses this style.
      return Mod(x + y, 4) >= 2;
    case 22:  // wide downward diagonal
      return Mod(x - y, 8) < 3;
    case 23:  // wide upward diagonal
      return Mod(x + y, 8) >= 5;
    // A style with no case of its own is drawn as the forward diagonal.
    default:
      return Mod(x - y, 8) == 0;
  }
}

// Ties a graphics object to a scope: the canvas state is saved at the declaration and restored at
// the closing brace. The dereference operator hands the object to the shapes that take a
// TGraphicsGdiPlus reference.
class TGraphicsAuto {
 public:
  explicit TGraphicsAuto(TCanvas& ACanvas) : FGraphics(ACanvas) {}
  TGraphicsGdiPlus& operator*() { return FGraphics; }
  QPainter* Peintre() { return FGraphics.Peintre(); }

 private:
  TGraphicsGdiPlus FGraphics;
};

}  // namespace

// ---------------------------------------------------------------------------

TGraphicsGdiPlus::TGraphicsGdiPlus(TCanvas& ACanvas) : FCanvas(ACanvas) {
  // The state is saved before the hints and the composition mode change, so that the saved level
  // predates them.
  FNiveau = ACanvas.SaveDC();
  FPeintre = ACanvas.Peintre();
  if (FPeintre != nullptr) {
    FPeintre->setRenderHint(QPainter::Antialiasing, true);
    FPeintre->setRenderHint(QPainter::SmoothPixmapTransform, true);
    FPeintre->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

TGraphicsGdiPlus::~TGraphicsGdiPlus() {
  // Restoring to the recorded level, and only when one was obtained, pairs this call with the
  // constructor's SaveDC.
  if (FNiveau > 0) FCanvas.RestoreDC(FNiveau);
}

void TGraphicsGdiPlus::SetDemiPixel(bool ADemi) {
  // The shift below is relative to the current transform, so asking twice for the same mode must
  // not move the painter twice. Switching off and on again adds 0.5 and then takes it away.
  if (ADemi == FDemiPixel || FPeintre == nullptr) return;
  // Without the half-pixel offset, pixel centres sit on integer coordinates.
  FPeintre->translate(ADemi ? -0.5 : 0.5, ADemi ? -0.5 : 0.5);
  FDemiPixel = ADemi;
}

std::unique_ptr<TGraphicsGdiPlus> CreerGraphicsGdiPlus(TCanvas& ACanvas) {
  return std::make_unique<TGraphicsGdiPlus>(ACanvas);
}

// Since alpha 0 is turned into 255, a caller cannot ask for full transparency here; 1 is the
// faintest value. Callers in this unit pass 0 as a short form for opaque.
uint32_t CouleurArgb(TColor ACouleur, uint8_t AAlpha) { return CouleurVersPixel(ACouleur, AAlpha == 0 ? 255 : AAlpha); }

QPen CrayonGdiPlus(const TCanvas& ACanvas) {
  const TPen& LPen = ACanvas.Pen();
  QPen LCrayon(CouleurQt(CouleurArgb(LPen.GetColor(), 0)));
  // A width of 0 would give a cosmetic pen in Qt, one that ignores scaling, so the width is at
  // least 1.
  LCrayon.setWidthF(std::max(1, LPen.GetWidth()));
  switch (LPen.GetStyle()) {
    case psDash:
      LCrayon.setStyle(Qt::DashLine);
      break;
    case psDot:
      LCrayon.setStyle(Qt::DotLine);
      break;
    case psDashDot:
      LCrayon.setStyle(Qt::DashDotLine);
      break;
    case psDashDotDot:
      LCrayon.setStyle(Qt::DashDotDotLine);
      break;
    // A clear pen also lands here and comes out solid. Shapes that must honour psClear therefore
    // test the style before they stroke.
    default:
      LCrayon.setStyle(Qt::SolidLine);
      break;
  }
  // Flat caps end a line exactly at its end points, and mitred joins keep the corners of polygons
  // and frames sharp.
  LCrayon.setCapStyle(Qt::FlatCap);
  LCrayon.setJoinStyle(Qt::MiterJoin);
  return LCrayon;
}

// Builds a solid brush from the canvas brush colour, or an 8 × 8 texture that Qt repeats over the
// filled area. In a hatch, AAlpha applies to the background alone; the lines take the pen's colour
// at full opacity, whatever the pen's style.
QBrush PinceauGdiPlus(const TCanvas& ACanvas, int32_t AHachure, uint8_t AAlpha) {
  const QColor LFond = CouleurQt(CouleurArgb(ACanvas.Brush().GetColor(), AAlpha));
  if (AHachure == CHachureAucune) return QBrush(LFond);
  const QColor LDevant = CouleurQt(CouleurArgb(ACanvas.Pen().GetColor(), 0));
  QImage LMotif(8, 8, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) LMotif.setPixelColor(x, y, PixelHachure(AHachure, x, y) ? LDevant : LFond);
  return QBrush(LMotif);
}

QPolygonF PointsGdiPlus(const TPointArr& APoints, int32_t AHaut) {
  QPolygonF LPolygone;
  // AHaut is the last index, inclusive, and is limited to the array's end; a negative value gives
  // an empty polygon.
  for (int32_t i = 0; i <= AHaut && i < static_cast<int32_t>(APoints.size()); ++i)
    LPolygone << QPointF(APoints[static_cast<size_t>(i)].X, APoints[static_cast<size_t>(i)].Y);
  return LPolygone;
}

TRectGdiPlus RectGdiPlus(const TRect& R) {
  return TRectGdiPlus{double(R.Left), double(R.Top), double(R.Width()), double(R.Height())};
}

TRect RectDepuisGdiPlus(double X, double Y, double W, double H) {
  // The far edges are added up before truncation, so fractions are not lost twice: X = 1.5 and W =
  // 2.5 give a right edge of 4, where truncating each first would give 3.
  return TRect(int32_t(X), int32_t(Y), int32_t(X + W), int32_t(Y + H));
}

TRectGdiPlus RectGdiPlusInterieur(const TCanvas& ACanvas, const TRect& R) {
  int32_t w = ACanvas.Pen().GetWidth();
  // Widths 1, 2 and 3 give insets of 1, 1 and 2. With width 3, a rectangle from 0 to 20 becomes X
  // = 2, Width = 16. The size turns negative when R is smaller than 2 * k.
  int32_t k = w / 2 + w % 2;
  return TRectGdiPlus{double(R.Left + k), double(R.Top + k), double(R.Width() - 2 * k), double(R.Height() - 2 * k)};
}

void LignesGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TPointArr& APoints, int32_t AHaut) {
  QPainter* P = AGraphics.Peintre();
  if (P == nullptr) return;
  P->setPen(CrayonGdiPlus(ACanvas));
  P->setBrush(Qt::NoBrush);
  P->drawPolyline(PointsGdiPlus(APoints, AHaut));
}

void RemplirPolygoneGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TPointArr& APoints, int32_t AHaut,
                            uint8_t AAlpha, int32_t AHachure) {
  QPainter* P = AGraphics.Peintre();
  // A clear brush skips the fill altogether, even when a hatch is asked for.
  if (P == nullptr || ACanvas.Brush().GetStyle() == bsClear) return;
  QPainterPath LChemin;
  LChemin.addPolygon(PointsGdiPlus(APoints, AHaut));
  LChemin.closeSubpath();
  // With the odd-even rule, an area that the outline encloses twice stays empty.
  LChemin.setFillRule(Qt::OddEvenFill);
  P->fillPath(LChemin, PinceauGdiPlus(ACanvas, AHachure, AAlpha));
}

void RemplirEllipseGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, uint8_t AAlpha,
                           int32_t AHachure) {
  QPainter* P = AGraphics.Peintre();
  if (P == nullptr || ACanvas.Brush().GetStyle() == bsClear) return;
  QPainterPath LChemin;
  LChemin.addEllipse(RectQt(RectGdiPlus(R)));
  P->fillPath(LChemin, PinceauGdiPlus(ACanvas, AHachure, AAlpha));
}

void TracerEllipseGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R) {
  QPainter* P = AGraphics.Peintre();
  if (P == nullptr) return;
  P->setPen(CrayonGdiPlus(ACanvas));
  P->setBrush(Qt::NoBrush);
  // A stroke is centred on its path, so the outline is inset to stay within R, while
  // RemplirEllipseGdiPlus fills the whole of R. With width 1 and R from 0 to 10, the path runs
  // from 1 to 9 and the stroke from 0.5 to 9.5.
  P->drawEllipse(RectQt(RectGdiPlusInterieur(ACanvas, R)));
}

void LigneGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, TPoint AP1, TPoint AP2) {
  QPainter* P = AGraphics.Peintre();
  if (P == nullptr) return;
  bool LDemi = AGraphics.GetDemiPixel();
  // With the offset off, integer points fall on pixel centres: a horizontal line of width 1 at y =
  // 5 covers exactly row 5 instead of half of rows 4 and 5. The caller's mode is put back at the
  // end.
  AGraphics.SetDemiPixel(false);
  P->setPen(CrayonGdiPlus(ACanvas));
  P->drawLine(QPointF(AP1.X, AP1.Y), QPointF(AP2.X, AP2.Y));
  AGraphics.SetDemiPixel(LDemi);
}

void RectangleGdiPlus(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, uint8_t AAlpha, int32_t AHachure) {
  QPainter* P = AGraphics.Peintre();
  if (P == nullptr) return;
  bool LDemi = AGraphics.GetDemiPixel();
  AGraphics.SetDemiPixel(false);
  // The fill goes first so that the outline lies over it. Each is skipped on its own when its
  // style is clear, which lets a caller get a fill without a frame by setting psClear.
  if (ACanvas.Brush().GetStyle() != bsClear)
    P->fillRect(RectQt(RectGdiPlus(R)), PinceauGdiPlus(ACanvas, AHachure, AAlpha));
  if (ACanvas.Pen().GetStyle() != psClear) {
    P->setPen(CrayonGdiPlus(ACanvas));
    P->setBrush(Qt::NoBrush);
    P->drawRect(RectQt(RectGdiPlusInterieur(ACanvas, R)));
  }
  AGraphics.SetDemiPixel(LDemi);
}

// ---------------------------------------------------------------------------

namespace {

// The left cap runs from the top round to the bottom, then the right cap from the bottom up to the
// top. AjouterArc joins them with the lower edge, and closing the figure draws the upper one. When
// the width equals the height, the two caps form a circle.
QPainterPath CheminPilule(const TRectGdiPlus& T) {
  const double h = T.Height;
  QPainterPath LChemin;
  AjouterArc(LChemin, T.X, T.Y, h, h, -90, -180);
  AjouterArc(LChemin, T.X + T.Width - h, T.Y, h, h, 90, -180);
  LChemin.closeSubpath();
  return LChemin;
}

// The corners are added clockwise from the top left, and the straight sides come from the joins
// between arcs. Here d is the diameter of the corner circle, so a corner curves over d / 2 pixels.
// The path ends one pixel short of Right and Bottom: for Left = 0, Right = 20 and d = 6, the right
// arcs span 13 to 19.
QPainterPath CheminRectArrondi(const TRect& R, int32_t d) {
  QPainterPath LChemin;
  AjouterArc(LChemin, R.Left, R.Top, d, d, 180, 90);
  AjouterArc(LChemin, R.Right - d - 1, R.Top, d, d, 270, 90);
  AjouterArc(LChemin, R.Right - d - 1, R.Bottom - d - 1, d, d, 0, 90);
  AjouterArc(LChemin, R.Left, R.Bottom - d - 1, d, d, 90, 90);
  LChemin.closeSubpath();
  return LChemin;
}

}  // namespace

void DessinerPiluleGdiPlus(TCanvas& ACanvas, const TRect& R, uint8_t AAlpha) {
  const bool LRemplir = ACanvas.Brush().GetStyle() != bsClear;
  const bool LTracer = ACanvas.Pen().GetStyle() != psClear;
  // With nothing to fill or stroke, the canvas state is not even saved.
  if (!LRemplir && !LTracer) return;
  TGraphicsAuto G(ACanvas);
  QPainter* P = G.Peintre();
  if (P == nullptr) return;
  TRect LRect = R;
  // A traced capsule is drawn in by a further pen width on top of the inset of
  // RectGdiPlusInterieur: width 1 gives 2 pixels a side, against 1 for a capsule that is only
  // filled. An outline traced in a second pass thus falls inside an earlier fill.
  if (LTracer) LRect.Inflate(-ACanvas.Pen().GetWidth(), -ACanvas.Pen().GetWidth());
  QPainterPath LChemin = CheminPilule(RectGdiPlusInterieur(ACanvas, LRect));
  if (LRemplir) P->fillPath(LChemin, PinceauGdiPlus(ACanvas, CHachureAucune, AAlpha));
  if (LTracer) P->strokePath(LChemin, CrayonGdiPlus(ACanvas));
}

// Fills a rectangle whose two corners on side ACote are rounded and whose other two are square.
// The colour comes from the brush, but its style is not consulted, so a clear brush still fills
// here.
void RemplirRectCoinsArrondis(TCanvas& ACanvas, const TRect& R, int32_t ACote, int32_t ARayon, uint8_t AAlpha) {
  const int32_t d = EchelleDPICanevas(ARayon);
  QPainterPath LChemin;
  switch (ACote) {
    case 0:
      AjouterArc(LChemin, R.Left, R.Top, d, d, 180, 90);
      AjouterArc(LChemin, R.Right - d - 1, R.Top, d, d, 270, 90);
      AjouterLigne(LChemin, R.Right - 1, R.Bottom, R.Left, R.Bottom);
      break;
    case 1:
      AjouterArc(LChemin, R.Right - d - 1, R.Top, d, d, 270, 90);
      AjouterArc(LChemin, R.Right - d - 1, R.Bottom - d - 1, d, d, 0, 90);
      AjouterLigne(LChemin, R.Left, R.Bottom, R.Left, R.Top);
      break;
    case 2:
      AjouterArc(LChemin, R.Right - d - 1, R.Bottom - d - 1, d, d, 0, 90);
      AjouterArc(LChemin, R.Left, R.Bottom - d - 1, d, d, 90, 90);
      AjouterLigne(LChemin, R.Left, R.Top, R.Right - 1, R.Top);
      break;
    case 3:
      AjouterArc(LChemin, R.Left, R.Top, d, d, 180, 90);
      // The square side is added between the two arcs because the outline is run clockwise; adding
      // it last would make the path cross itself.
      AjouterLigne(LChemin, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
      AjouterArc(LChemin, R.Left, R.Bottom - d - 1, d, d, 90, 90);
      break;
    default:
      // An unknown side draws nothing.
      return;
  }
  LChemin.closeSubpath();
  TGraphicsAuto G(ACanvas);
  if (QPainter* P = G.Peintre())
    P->fillPath(LChemin, QBrush(CouleurQt(CouleurArgb(ACanvas.Brush().GetColor(), AAlpha))));
}

void DessinerRectArrondiGdiPlus(TCanvas& ACanvas, const TRect& R, uint8_t AAlpha, int32_t ARayon) {
  const int32_t d = EchelleDPICanevas(ARayon);
  TGraphicsAuto G(ACanvas);
  QPainter* P = G.Peintre();
  if (P == nullptr) return;
  TRect LRect = R;
  QPainterPath LChemin = CheminRectArrondi(LRect, d);
  if (ACanvas.Brush().GetStyle() != bsClear)
    P->fillPath(LChemin, QBrush(CouleurQt(CouleurArgb(ACanvas.Brush().GetColor(), AAlpha))));
  if (ACanvas.Pen().GetStyle() == psClear) return;
  QPen LCrayon = CrayonGdiPlus(ACanvas);
  // A thick border is built from outlines one pixel wide rather than one wide stroke, so the pen
  // is forced to 1 here.
  LCrayon.setWidthF(1);
  P->strokePath(LChemin, LCrayon);
  // Each further pixel of width shrinks the rectangle in two strokes, first sideways and then
  // vertically, which lets the curves overlap instead of leaving gaps at the corners. A pen of
  // width 3 makes 1 + 2 * 2 = 5 strokes.
  for (int32_t i = 1; i < ACanvas.Pen().GetWidth(); ++i) {
    LRect.Inflate(-1, 0);
    P->strokePath(CheminRectArrondi(LRect, d), LCrayon);
    LRect.Inflate(0, -1);
    P->strokePath(CheminRectArrondi(LRect, d), LCrayon);
  }
}

void DessinerTroisPoints(TCanvas& ACanvas, const TRect& R, int32_t s, TColor ACouleur) {
  TRect D = RectAligne(s, s, R, taLeftJustify, taVerticalCenter);
  const int32_t c = std::max(1, s / 3);
  // The row takes three dots and two gaps, and its first dot is moved so that the row is centred.
  // For s = 6 the gap is 2 and the row 22 wide; in a width of 40 it starts at 9.
  D.Offset((R.Width() - 3 * s - 2 * c) / 2, 0);
  ACanvas.Brush().SetColor(ACouleur == clNone ? CouleurTexteSelonEtat(true) : ACouleur);
  TGraphicsAuto G(ACanvas);
  for (int i = 0; i < 3; ++i) {
    RemplirEllipseGdiPlus(*G, ACanvas, D, 0, CHachureAucune);
    D.Offset(s + c, 0);
  }
}

// ---------------------------------------------------------------------------
// Glyphs

TCouleursEtatGlyphe CouleursEtatGlyphe(const TypeEtatGlyphe& AEtat) {
  // The box takes the colours of an edit's inside (white and black, black and white in the dark theme): a
  // white box on a dark window would read as the checked one.
  TCouleursEtatGlyphe C;
  const bool LSombre = EstModeSombre();
  if (AEtat.Actif) {
    C.Marque = AEtat.Indetermine ? 0x999999 : CouleurTexteFenetre();
    C.Fond = CouleurFondFenetre();
    // Pressed wins over hovered, and the radio flag matters only for a frame that is neither.
    if (AEtat.Enfonce)
      C.Cadre = CouleurTexteFenetre();
    else
      C.Cadre = AEtat.Survole ? clHighlight : (AEtat.Radio ? CouleursNeutres[7] : 0xB0B0B0);
  } else {
    // A disabled glyph ignores the pressed, hovered and radio flags; its greys depend on the theme
    // and, for the mark, on the indeterminate state.
    C.Marque = AEtat.Indetermine || LSombre ? CouleursNeutres[5] : CouleursNeutres[7];
    C.Cadre = LSombre ? CouleursNeutres[6] : CouleursNeutres[5];
    C.Fond = LSombre ? CouleursNeutres[8] : CouleursNeutres[2];
  }
  return C;
}

void DessinerCaseACocher(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, const TypeEtatGlyphe& AEtat) {
  TypeEtatGlyphe LEtat = AEtat;
  // The colours are chosen as for a check box, whatever the caller left in the flag.
  LEtat.Radio = false;
  const TCouleursEtatGlyphe C = CouleursEtatGlyphe(LEtat);
  // Both colours are borrowed for the drawing and put back at the end.
  const TColor LCrayon = ACanvas.Pen().GetColor(), LPinceau = ACanvas.Brush().GetColor();
  TRect B = R;
  // The box is a square of R's height at its left edge; any further width of R stays unused.
  B.Right = B.Left + B.Height();
  ACanvas.Brush().SetColor(C.Fond);
  ACanvas.Pen().SetColor(C.Cadre);
  ACanvas.Rectangle(B);
  const int32_t w = B.Width();
  // The stroke or inset p is about a tenth of the side and the mark's margin i about a fifth,
  // neither below 2 pixels. A side of 13 gives 2 and 2; a side of 20 gives 2 and 4.
  const int32_t p = std::max(2, ArrondiPair(w * 0.1));
  const int32_t i = std::max(2, ArrondiPair(w * 0.19));
  // Indeterminate wins over checked when both are set.
  if (AEtat.Indetermine) {
    B.Inflate(-p, -p);
    B.Right -= 1;
    B.Bottom -= 1;
    TPenStyle LStyle = ACanvas.Pen().GetStyle();
    // The clear pen suppresses the frame in RectangleGdiPlus, yet its colour still serves as the
    // hatch foreground. The pattern therefore mixes C.Cadre with C.Fond.
    ACanvas.Pen().SetStyle(psClear);
    RectangleGdiPlus(AGraphics, ACanvas, B, 0, HatchStyleDarkUpwardDiagonal);
    ACanvas.Pen().SetStyle(LStyle == psClear ? psSolid : LStyle);
  } else if (AEtat.Coche) {
    if (QPainter* P = AGraphics.Peintre()) {
      QPen LMarque(CouleurVersQColor(C.Marque));
      LMarque.setWidthF(p);
      LMarque.setCapStyle(Qt::FlatCap);
      LMarque.setJoinStyle(Qt::MiterJoin);
      P->setPen(LMarque);
      P->setBrush(Qt::NoBrush);
      const int32_t LDemi = B.Height() / 2;
      // The tick goes from the left margin at mid-height, down to two fifths of the width, then up
      // to the top right. For a box of side 20 at the origin, with i = 4, the points are (4, 10),
      // (8, 15) and (16, 4).
      const QPointF LPoints[] = {QPointF(B.Left + i, B.Bottom - LDemi),
                                 QPointF(B.Left + std::trunc(2.0 * w / 5), B.Bottom - i - 1),
                                 QPointF(B.Right - i, B.Top + i)};
      P->drawPolyline(LPoints, 3);
    }
  }
  ACanvas.Pen().SetColor(LCrayon);
  ACanvas.Brush().SetColor(LPinceau);
}

void DessinerBoutonRadio(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, const TypeEtatGlyphe& AEtat) {
  TypeEtatGlyphe LEtat = AEtat;
  LEtat.Radio = true;
  const TCouleursEtatGlyphe C = CouleursEtatGlyphe(LEtat);
  // The width must be set before RectGdiPlusInterieur and CrayonGdiPlus are called below, as both
  // read it from the canvas. The pen keeps this width and colour after the call.
  ACanvas.Pen().SetWidth(ArrondiPair(R.Width() * 0.1));
  ACanvas.Pen().SetColor(C.Cadre);
  QPainter* P = AGraphics.Peintre();
  if (P == nullptr) return;
  QPainterPath LDisque;
  LDisque.addEllipse(RectQt(RectGdiPlus(R)));
  P->fillPath(LDisque, CouleurVersQColor(C.Fond));
  TRectGdiPlus I = RectGdiPlusInterieur(ACanvas, R);
  P->setPen(CrayonGdiPlus(ACanvas));
  P->setBrush(Qt::NoBrush);
  P->drawEllipse(RectQt(I));
  if (AEtat.Coche) {
    // The dot is measured from the ring's path, not from R. With R 20 wide, the pen is 2, the
    // ring's path 18 and d is 4, which leaves a dot of 10.
    const double d = std::max(2, ArrondiPair(R.Width() * 0.19));
    QPainterPath LPoint;
    LPoint.addEllipse(QRectF(I.X + d, I.Y + d, I.Width - 2 * d, I.Height - 2 * d));
    P->fillPath(LPoint, CouleurVersQColor(C.Marque));
  }
}

void DessinerInterrupteur(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& R, const TypeEtatGlyphe& AEtat,
                          int32_t ALargeurTrait) {
  TypeEtatGlyphe LEtat = AEtat;
  // A switch shares the radio button's resting frame colour.
  LEtat.Radio = true;
  const TCouleursEtatGlyphe C = CouleursEtatGlyphe(LEtat);
  QPainter* P = AGraphics.Peintre();
  if (P == nullptr) return;
  // The track's inset comes from the canvas pen's current width, whereas its stroke uses
  // ALargeurTrait scaled to the display.
  const TRectGdiPlus T = RectGdiPlusInterieur(ACanvas, R);
  const double h = T.Height;
  QPainterPath LPiste = CheminPilule(T);
  P->fillPath(LPiste, CouleurVersQColor(C.Fond));
  QPen LCadre(CouleurVersQColor(C.Cadre));
  LCadre.setWidthF(EchelleDPICanevas(ALargeurTrait));
  P->strokePath(LPiste, LCadre);
  // The knob is two thirds of the track's height, with equal margins in whole pixels: a height of
  // 18 gives k = 12 and g = 3. On a track 36 wide the knob starts at 3 when off and at 21 when on,
  // 3 pixels from either end.
  const double k = std::trunc(2 * h / 3);
  const double g = std::trunc((h - k) / 2);
  const double LX = AEtat.Coche ? T.X + T.Width - h + g : T.X + g;
  QPainterPath LBouton;
  LBouton.addEllipse(QRectF(LX, T.Y + g, k, k));
  P->fillPath(LBouton, CouleurVersQColor(C.Marque));
}

void DessinerSigneAjout(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, TColor ACouleur, const TRect& R) {
  const int32_t s = RendrePair(std::min(R.Width(), R.Height()), false);
  TRect LCarre(R.Left, R.Top, R.Left + s, R.Top + s);
  const int32_t u = EchelleDPICanevas(1);
  ACanvas.Pen().SetColor(ACouleur);
  // TracerEllipseGdiPlus takes both its stroke and its inset from the pen, so the width is set
  // first and returned to 1 afterwards.
  ACanvas.Pen().SetWidth(u);
  TracerEllipseGdiPlus(AGraphics, ACanvas, LCarre);
  ACanvas.Pen().SetWidth(1);
  ACanvas.Brush().SetColor(ACouleur);
  TRect Q = LCarre;
  Q.Inflate(-3 * u, -3 * u);
  const int32_t t = RendreImpair(u, true);
  // Each bar of the plus is centred by splitting what its thickness leaves: a height of 11 and t =
  // 1 put 5 pixels on either side. An uneven remainder leaves the extra pixel below or to the
  // right.
  int32_t LHaut = Q.Top + (Q.Height() - t) / 2;
  ACanvas.FillRect(TRect(Q.Left, LHaut, Q.Right, LHaut + t));
  int32_t LGauche = Q.Left + (Q.Width() - t) / 2;
  ACanvas.FillRect(TRect(LGauche, Q.Top, LGauche + t, Q.Bottom));
}

TRect DessinerEtiquette(TGraphicsGdiPlus& AGraphics, TCanvas& ACanvas, const TRect& A, int32_t m, StringView ATexte,
                        int32_t ACote, TColor ACouleurFond, TColor ACouleurCadre) {
  const TSize LTaille = ACanvas.TextExtent(ATexte);
  const int32_t H = RendreImpair(static_cast<int32_t>(std::trunc(LTaille.cy * 1.2)), true);
  const int32_t D = H - 1;
  // The half of the arc's diameter, in whole pixels.
  const int32_t D2 = D / 2;
  int32_t W = 2 * H + LTaille.cx - 2;
  // A positive m caps the width of the whole tag, ends included; zero or less leaves it free.
  if (m > 0) W = std::min(W, m);
  // A.Left is the anchor: on side 0 the tag extends to its right, otherwise it ends there. The tag
  // is also centred vertically on A.Top, so H = 19 runs from 9 above to 10 below.
  const int32_t LGauche = ACote == 0 ? A.Left : A.Left - W;
  const TRect LBoite(LGauche, A.Top - H / 2, LGauche + W, A.Top - H / 2 + H);
  const TRectGdiPlus T = RectGdiPlusInterieur(ACanvas, LBoite);
  QPainterPath LChemin;
  if (ACote == 0) {
    // On side 0 the tip points left at the anchor and the right end is round; the other branch is
    // its mirror image. Closing the figure adds the top edge in the first case and the lower
    // edge's counterpart in the second.
    AjouterLigne(LChemin, T.X + D2, T.Y - 1, T.X, T.Y + D2);
    LChemin.lineTo(T.X + D2, T.Y + T.Height);
    AjouterArc(LChemin, T.X + T.Width - D, T.Y - 1, D, D, 90, -180);
  } else {
    AjouterArc(LChemin, T.X, T.Y - 1, D, D, -90, -180);
    AjouterLigne(LChemin, T.X + T.Width - D2, T.Y + T.Height, T.X + T.Width, T.Y + D2);
    LChemin.lineTo(T.X + T.Width - D2, T.Y - 1);
  }
  LChemin.closeSubpath();
  if (QPainter* P = AGraphics.Peintre()) {
    P->fillPath(LChemin, CouleurVersQColor(ACouleurFond));
    QPen LCadre(CouleurVersQColor(ACouleurCadre));
    LCadre.setWidthF(1);
    P->strokePath(LChemin, LCadre);
  }
  // The result is the inset box in whole pixels, and the text is laid out in that same box moved
  // up by one.
  const TRect LResultat = RectDepuisGdiPlus(T.X, T.Y, T.Width, T.Height);
  const TColor LPinceau = ACanvas.Brush().GetColor();
  ACanvas.Brush().SetStyle(bsClear);
  DessinerTexteAligne(ACanvas, TRect(LResultat.Left, LResultat.Top - 1, LResultat.Right, LResultat.Bottom - 1), ATexte,
                      taCenter, {otMonoLigne}, clNone);
  ACanvas.Brush().SetColor(LPinceau);
  return LResultat;
}

void DessinerBoutonPilule(TGraphicsGdiPlus&, TCanvas& ACanvas, const TRect& R, StringView ATexte,
                          const TGraphic* AGraphic, TAlignment ACote) {
  // The graphic has to sit on one side of the text, so a centred alignment draws nothing at all,
  // not even the capsule.
  if (ACote == taCenter) return;
  const TPenStyle LStyleCrayon = ACanvas.Pen().GetStyle();
  const TBrushStyle LStylePinceau = ACanvas.Brush().GetStyle();
  // The first pass only fills: the clear pen turns off the outline, and the solid brush keeps
  // DessinerPiluleGdiPlus from skipping the fill.
  ACanvas.Pen().SetStyle(psClear);
  ACanvas.Brush().SetStyle(bsSolid);
  DessinerPiluleGdiPlus(ACanvas, R, 0);
  const int32_t s2 = EchelleDPICanevas(2), s3 = EchelleDPICanevas(3);
  TRect T = R;
  // Half the height is taken off each end, which keeps the text and the graphic clear of the round
  // caps.
  T.Inflate(-(R.Height() / 2), 0);
  ACanvas.Brush().SetStyle(bsClear);
  if (AGraphic != nullptr) {
    TRect I = T;
    I.Inflate(0, -s2);
    TRect LPlace;
    // The text gives up room only if a place for the graphic was found; it then starts or ends s3
    // away from it. Otherwise it keeps the full width.
    if (RectGraphicDansRect(I, AGraphic, ACote, taVerticalCenter, LPlace)) {
      if (ACote == taLeftJustify)
        T.Left = LPlace.Right + s3;
      else
        T.Right = LPlace.Left - s3;
      LPlace.Top = T.Top;
      LPlace.Bottom = T.Bottom;
      LPlace.Inflate(0, -s2);
      DessinerGraphicDansRect(ACanvas, LPlace, AGraphic, taLeftJustify, taVerticalCenter);
    }
  }
  DessinerTexteAligne(ACanvas, T, ATexte, taCenter, {otMonoLigne}, clNone);
  // The outline comes last, over the contents, with a clear brush so that it does not fill over
  // them. Any visible pen style is traced solid; both original styles are put back afterwards.
  if (LStyleCrayon != psClear) {
    ACanvas.Pen().SetStyle(psSolid);
    ACanvas.Brush().SetStyle(bsClear);
    DessinerPiluleGdiPlus(ACanvas, R, 0);
  }
  ACanvas.Pen().SetStyle(LStyleCrayon);
  ACanvas.Brush().SetStyle(LStylePinceau);
}

// ---------------------------------------------------------------------------
// Badge shapes

TPointArr PolygoneRegulier(const TRect& R, int32_t N, double AAngleDepart) {
  TPointArr LPoints;
  // Only the width sets the radius, and the centre lies r below R.Top, so a height other than the
  // width is ignored.
  const int32_t r = R.Width() / 2;
  for (int32_t i = 0; i < N; ++i) {
    // With y pointing down, growing angles turn clockwise. For N = 4, angle 0 and R from 0 to 20,
    // the points are (20, 10), (10, 20), (0, 10), (10, 0) and (20, 10) again.
    double a = AAngleDepart + 2 * M_PI * i / N;
    LPoints.push_back(TPoint{static_cast<int32_t>(std::nearbyint(r * std::cos(a))) + R.Left + r,
                             static_cast<int32_t>(std::nearbyint(r * std::sin(a))) + R.Top + r});
  }
  // For N of zero or less there is no first point to repeat, and the result stays empty.
  if (N > 0) LPoints.push_back(LPoints.front());
  return LPoints;
}

namespace {

// The triangle (apex up) and the T-card of a badge, in box B drawn inset to D.
TPointArr ContourTriangle(const TRect& B, const TRect& D) {
  const int32_t cx = B.Left + B.Width() / 2;
  return {{cx, D.Top}, {D.Right, D.Bottom}, {D.Left, D.Bottom}, {cx, D.Top}};
}

TPointArr ContourFicheT(const TRect& B, const TRect& D) {
  // The stem's sides stand a fifth of the height in from the edges, and the bar is a quarter of it
  // deep: a 40 × 40 box at the origin gives a = 8, b = 32 and c = 10.
  const int32_t a = B.Left + B.Height() / 5, b = B.Right - B.Height() / 5, c = B.Top + B.Height() / 4;
  // The top edge is listed again at the end, so that a polyline also joins at the first corner. In
  // CentreDeSurface this edge and the wrap back to the start cancel out.
  return {{D.Left, D.Top}, {D.Right, D.Top}, {D.Right, c}, {b, c},          {b, D.Bottom},
          {a, D.Bottom},   {a, c},           {D.Left, c},  {D.Left, D.Top}, {D.Right, D.Top}};
}

// The centre of area of a closed outline (its last point may repeat the first).
TPoint CentreDeSurface(const std::vector<TPoint>& APoints) {
  double LAire = 0, cx = 0, cy = 0;
  const size_t n = APoints.size();
  for (size_t i = 0; i < n; ++i) {
    const TPoint& p = APoints[i];
    const TPoint& q = APoints[(i + 1) % n];
    // Each edge adds its cross product, so LAire ends up as twice the signed area and the centre
    // is the sum over 3 * LAire. The sign cancels, so either winding works, and a repeated point
    // adds 0. The triangle (10, 0), (20, 20), (0, 20) gives 400 and the centre (10, 13).
    const double c = double(p.X) * q.Y - double(q.X) * p.Y;
    LAire += c;
    cx += (p.X + q.X) * c;
    cy += (p.Y + q.Y) * c;
  }
  // An empty or flat outline has no area to divide by, so its first point, or a default one,
  // stands in.
  if (LAire == 0) return APoints.empty() ? TPoint{} : APoints.front();
  return TPoint{static_cast<int32_t>(std::lround(cx / (3 * LAire))),
                static_cast<int32_t>(std::lround(cy / (3 * LAire)))};
}

}  // namespace

TypeResultatForme DessinerFormeAvecTexte(TCanvas& ACanvas, TypeCharShape AForme, const TRect& R,
                                         const TCtrlColors& ACouleurs, StringView ATexte, TypeSurface ASurface,
                                         TypePerimetre APerimetre, bool AMesureSeule, bool ALisse) {
  TFont& F = ACanvas.Font();
  const int32_t LTailleAvant = F.GetSize(), LHauteurAvant = F.GetHeight();
  const String LNomAvant = F.GetName();
  const TFontStyles LStylesAvant = F.GetStyle();
  const TColor LCouleurPoliceAvant = F.GetColor(), LPinceauAvant = ACanvas.Brush().GetColor(),
               LCrayonAvant = ACanvas.Pen().GetColor();
  // Has to be called by hand on every way out, as the font, pen and brush are changed from here
  // on. The pen's width goes back to 1, not to a saved value.
  auto Restaurer = [&] {
    F.SetName(LNomAvant);
    F.SetHeight(LHauteurAvant);
    (void)LTailleAvant;
    F.SetStyle(LStylesAvant);
    F.SetColor(LCouleurPoliceAvant);
    ACanvas.Brush().SetColor(LPinceauAvant);
    ACanvas.Pen().SetColor(LCrayonAvant);
    ACanvas.Pen().SetWidth(1);
  };
  TypeResultatForme LResultat;
  LResultat.RectForme = R;
  F.SetStyle({fsBold});
  const bool LReduite = AForme == csLosange || AForme == csTriangle;
  // The diamond and the triangle narrow towards their corners and get a smaller font: for a height
  // of 24, 16 instead of 18.
  F.SetHeight(ArrondiPair(R.Height() * (LReduite ? 2.0 / 3.0 : 3.0 / 4.0)));
  int32_t tw = ACanvas.TextWidth(ATexte);
  const int32_t m = EchelleDPIPour(2, F.GetPixelsPerInch());
  const int32_t LPlace = R.Width() - 2 * m;
  // Rectangles and rounded rectangles are left out because their box widens to the text further
  // down. Other shapes shrink the font in proportion: height 18, a text of 24 and a place of 16
  // give 12. The tw > 0 test protects the division.
  if ((AForme == csFixedRect || (ATexte.size() >= 2 && AForme != csRect && AForme != csRoundRect)) && LPlace < tw &&
      tw > 0) {
    F.SetHeight(static_cast<int32_t>(std::trunc(double(F.GetHeight()) * LPlace / tw)));
    tw = ACanvas.TextWidth(ATexte);
  }
  if (F.GetHeight() < 11) F.SetName(u"Small Fonts");
  String t(ATexte);
  // If the text is still too wide, characters are dropped from its end, but at least one stays.
  if (t.size() > 1)
    while (t.size() >= 2 && R.Width() - 2 * m < ACanvas.TextWidth(t)) t.pop_back();
  TSize LEncre;
  TPoint LOrigine;
  // The ink of the shortened text is measured, not its cell, and its origin is subtracted below so
  // that the visible glyphs are what gets centred.
  MesurerEncreTexte(ACanvas, t, LEncre, LOrigine);
  tw = LEncre.cx;
  const int32_t th = LEncre.cy;
  if (ASurface == sRemplie) {
    ACanvas.Pen().SetColor(APerimetre == pSans ? ACouleurs.FBorderColor : clWhite);
    ACanvas.Pen().SetWidth(1);
    F.SetColor(ACouleurs.FFontColor);
    ACanvas.Brush().SetColor(ACouleurs.FClientColor);
  } else {
    ACanvas.Pen().SetWidth(2);
    ACanvas.Pen().SetColor(ACouleurs.FBorderColor);
    F.SetColor(ACouleurs.FFontColor);
    ACanvas.Brush().SetColor(clWhite);
  }
  LResultat.CouleurCrayon = ACanvas.Pen().GetColor();
  LResultat.CouleurPinceau = ACanvas.Brush().GetColor();
  TRect LBoite = R;
  // These two shapes fit the text but are never narrower than R is high: tw = 10, m = 2 and a
  // height of 16 give max(18, 16) = 18.
  if (AForme == csRect || AForme == csRoundRect) LBoite.Right = LBoite.Left + std::max(4 * m + tw, R.Height());
  if (AForme == csCircle) LBoite.Bottom = LBoite.Top + LBoite.Width();
  // An odd remainder puts the extra pixel on the left: 21 - 10 = 11 gives an offset of 6. The next
  // line does the same at the top.
  int32_t x = LBoite.Left + (LBoite.Width() - tw) / 2 - LOrigine.X + ((LBoite.Width() - tw) % 2 != 0 ? 1 : 0);
  int32_t y = LBoite.Top + (LBoite.Height() - th) / 2 - LOrigine.Y + ((LBoite.Height() - th) % 2 != 0 ? 1 : 0);
  const int32_t h = ACanvas.Pen().GetWidth() / 2;
  // A framed shape has a pen 2 wide, so its outline is drawn in by 1 to keep the stroke inside the
  // box.
  const int32_t LRetrait = ASurface == sEncadree ? h : 0;
  TRect D = LBoite;
  D.Inflate(-LRetrait, -LRetrait);
  TPointArr LPoints;
  // A shape that is not symmetric top to bottom (the triangle, the T-card) has
  // its text's ink centred on the shape's centre of area, not on its box's
  // centre, and kept inside the box.
  if (AForme == csTriangle || AForme == csFicheT) {
    const std::vector<TPoint> LForme = AForme == csTriangle ? ContourTriangle(LBoite, D) : ContourFicheT(LBoite, D);
    const TPoint LCentre = CentreDeSurface(LForme);
    // In a 20 × 20 box the triangle's centre is at y = 13, so ink 12 high starts at 7 instead of
    // the box's 4. The inner max keeps the upper bound from falling below the lower one, as
    // std::clamp requires, when the ink is taller than the box.
    y = std::clamp(LCentre.Y - th / 2, LBoite.Top, std::max(LBoite.Top, LBoite.Bottom - th)) - LOrigine.Y;
  }
  LResultat.RectTexte = TRect(x, y, x + tw, y + th);
  // Measuring stops only after all the layout is done, so it reports the same rectangle and
  // colours as a real drawing.
  if (AMesureSeule) {
    Restaurer();
    return LResultat;
  }
  switch (AForme) {
    case csRect:
    case csFixedRect:
    case csRoundRect: {
      TRect E = LBoite;
      if (ASurface == sEncadree) E.Offset(h, h);
      if (AForme != csRoundRect) {
        ACanvas.Rectangle(E);
      } else if (ALisse) {
        DessinerRectArrondiGdiPlus(ACanvas, E, 0, 10);
      } else {
        int32_t r = std::min(E.Height(), E.Width()) / 4;
        if (r < EchelleDPICanevas(10))
          ACanvas.Pen().SetWidth(1);
        else
          r = EchelleDPICanevas(10);
        ACanvas.RoundRect(E.Left, E.Top, E.Right, E.Bottom, r, r);
      }
      break;
    }
    case csCircle:
      if (ALisse) {
        TGraphicsAuto G(ACanvas);
        RemplirEllipseGdiPlus(*G, ACanvas, LBoite, 0, CHachureAucune);
        // The smooth fill has no outline of its own, so one is added for a framed shape or a
        // pLisere perimeter; the polygons below follow the same rule.
        if (ASurface == sEncadree || APerimetre == pLisere) TracerEllipseGdiPlus(*G, ACanvas, LBoite);
      } else {
        ACanvas.Ellipse(LBoite);
      }
      break;
    case csTriangle:
      LPoints = ContourTriangle(LBoite, D);
      break;
    case csFicheT:
      LPoints = ContourFicheT(LBoite, D);
      break;
    case csLosange:
      LPoints = PolygoneRegulier(D, 4, 0);
      break;
    case csPentagon:
      // Starting at -18 degrees in steps of 72, the last corner falls at 270, which points
      // straight up.
      LPoints = PolygoneRegulier(D, 5, -M_PI / 10);
      break;
    case csHexagon:
      LPoints = PolygoneRegulier(D, 6, 0);
      break;
    case csOctogon:
      // A start of 22.5 degrees gives the octagon flat sides at the top, bottom, left and right.
      LPoints = PolygoneRegulier(D, 8, M_PI / 8);
      break;
    // An unlisted shape returns its measurements with neither outline nor text drawn.
    default:
      Restaurer();
      return LResultat;
  }
  if (!LPoints.empty()) {
    const int32_t LHaut = static_cast<int32_t>(LPoints.size()) - 1;
    if (ALisse) {
      {
        // The inner block closes this graphics object, and so restores the canvas state, before
        // another is opened for the outline.
        TGraphicsAuto G(ACanvas);
        RemplirPolygoneGdiPlus(*G, ACanvas, LPoints, LHaut, 0, CHachureAucune);
      }
      if (ASurface == sEncadree || APerimetre == pLisere) {
        TGraphicsAuto G(ACanvas);
        LignesGdiPlus(*G, ACanvas, LPoints, LHaut);
      }
    } else {
      ACanvas.Polygon(LPoints);
    }
  }
  ACanvas.Brush().SetStyle(bsClear);
  // The text goes over the finished shape, at the position already corrected for the ink's origin
  // and in its shortened form.
  ACanvas.TextOut(x, y, t);
  Restaurer();
  return LResultat;
}
