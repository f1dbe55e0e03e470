/*
 * Implements fonts, brushes, a drawing canvas and an in-memory bitmap on top of Qt's painter,
 * image and font classes. Drawing calls obtain a painter through AssurerPeintre, turn the current
 * pen, brush and font into Qt objects, and do no painting when there is no painter. Fonts and
 * brushes carry a version number, which the canvas compares to know when its cached text metrics
 * or its explicit background mode no longer apply. A bitmap opens a painter on its image at the
 * first drawing call, and has to close it before its pixels are read, replaced or resized. Sizes
 * and coordinates are logical, and a pixel ratio links them to the image's real pixels.
 */
#include "Graphiques.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <atomic>
#include <cmath>

#include "EnvironnementGraphique.h"
#include "JournalTextes.h"
#include "MoteurTexte.h"
#include "PontQt.h"

namespace {

// One counter serves all fonts and brushes, so two objects do not share a freshly drawn number
// until it wraps. The first value returned is 2.
uint32_t NouvelleVersion() {
  static std::atomic<uint32_t> LCompteur{1};
  return ++LCompteur;
}

// The product is formed in 64 bits so it cannot overflow, then rounded to the nearest integer,
// halves away from zero: 8 * 96 / 72 = 10.67 gives 11. A zero divisor gives -1.
int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return -1;
  return static_cast<int32_t>(std::llround(double(int64_t(A) * B) / C));
}

// Draws without anti-aliasing for the time of one platform drawing call.
class TSansLissage {
 public:
  // The hint is restored only if it was on at construction, so nested uses and painters that never
  // smoothed are left as they were.
  explicit TSansLissage(QPainter& APeintre)
      : FPeintre(APeintre), FLissage(APeintre.testRenderHint(QPainter::Antialiasing)) {
    if (FLissage) FPeintre.setRenderHint(QPainter::Antialiasing, false);
  }
  ~TSansLissage() {
    if (FLissage) FPeintre.setRenderHint(QPainter::Antialiasing, true);
  }

 private:
  QPainter& FPeintre;
  bool FLissage;
};

// psAlternate has no pattern of its own here and shares the dotted one; styles not listed,
// psInsideFrame among them, come out solid.
Qt::PenStyle StyleCrayonQt(TPenStyle AStyle) {
  switch (AStyle) {
    case psDash:
      return Qt::DashLine;
    case psDot:
    case psAlternate:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    case psClear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

QPen CrayonQt(const TPen& APen) {
  if (APen.GetStyle() == psClear) return QPen(Qt::NoPen);
  QPen LCrayon(CouleurVersQColor(APen.GetColor()));
  // Width 0 is Qt's cosmetic pen, which stays one device pixel wide whatever the painter's scale.
  LCrayon.setWidth(APen.GetWidth() <= 1 ? 0 : APen.GetWidth());
  LCrayon.setStyle(StyleCrayonQt(APen.GetStyle()));
  // A flat cap stops at the end point; Qt's default square cap would lengthen wide lines by half
  // their width.
  LCrayon.setCapStyle(Qt::FlatCap);
  LCrayon.setJoinStyle(Qt::MiterJoin);
  return LCrayon;
}

QBrush BrosseQt(const TBrush& ABrosse) {
  QColor LCouleur = CouleurVersQColor(ABrosse.GetColor());
  switch (ABrosse.GetStyle()) {
    case bsClear:
      return QBrush(Qt::NoBrush);
    case bsHorizontal:
      return QBrush(LCouleur, Qt::HorPattern);
    case bsVertical:
      return QBrush(LCouleur, Qt::VerPattern);
    case bsFDiagonal:
      return QBrush(LCouleur, Qt::FDiagPattern);
    case bsBDiagonal:
      return QBrush(LCouleur, Qt::BDiagPattern);
    case bsCross:
      return QBrush(LCouleur, Qt::CrossPattern);
    case bsDiagCross:
      return QBrush(LCouleur, Qt::DiagCrossPattern);
    case bsSolid:
      break;
  }
  return QBrush(LCouleur);
}

// True for pens drawn as an unbroken line, psInsideFrame included. Callers then fill exact
// rectangles instead of stroking.
bool CrayonPleinSimple(const TPen& APen) {
  return APen.GetStyle() != psClear && APen.GetStyle() != psDash && APen.GetStyle() != psDot &&
         APen.GetStyle() != psDashDot && APen.GetStyle() != psDashDotDot && APen.GetStyle() != psAlternate;
}

// A frame of width w whose outer edge is (L, T) .. (R, B), R and B outside.
void TracerCadre(QPainter& APeintre, int32_t L, int32_t T, int32_t R, int32_t B, int32_t w, const QColor& C) {
  if (R <= L || B <= T) return;
  w = std::max(1, w);
  // When the two opposite bands would meet, the whole box is filled: a box 10 wide and 6 high with
  // w = 3 has no interior left.
  if (2 * w >= R - L || 2 * w >= B - T) {
    APeintre.fillRect(QRect(L, T, R - L, B - T), C);
    return;
  }
  APeintre.fillRect(QRect(L, T, R - L, w), C);
  APeintre.fillRect(QRect(L, B - w, R - L, w), C);
  // The side bands start below the top band and end above the bottom one, so no corner pixel is
  // painted twice.
  APeintre.fillRect(QRect(L, T + w, w, B - T - 2 * w), C);
  APeintre.fillRect(QRect(R - w, T + w, w, B - T - 2 * w), C);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fonts

QFont QFontDepuisDescription(const TypeDescriptionPolice& APolice, bool ASouligne, bool ABarre) {
  QFont LPolice(ChaineVersQString(APolice.Nom));
  // Em is the em size in pixels, not the cell height. Qt rejects a pixel size of zero or less,
  // hence the floor of 1.
  LPolice.setPixelSize(std::max(1, APolice.Em));
  LPolice.setBold(APolice.Style.Contains(fsBold));
  LPolice.setItalic(APolice.Style.Contains(fsItalic));
  LPolice.setUnderline(ASouligne);
  LPolice.setStrikeOut(ABarre);
  LPolice.setKerning(false);
  LPolice.setStyleStrategy(QFont::NoSubpixelAntialias);
  return LPolice;
}

TFont::TFont() : FPixelsPerInch(PPILogique()), FVersion(NouvelleVersion()) {}

// Name, height and style all affect the metrics, so their setters take a new version and thereby
// invalidate the canvas's cache.
void TFont::SetName(StringView ANom) {
  FNom = ANom;
  FVersion = NouvelleVersion();
}
void TFont::SetHeight(int32_t AHauteur) {
  FHauteur = AHauteur;
  FVersion = NouvelleVersion();
}
// Sizes are in points, and a positive size is stored as a negative height. At 96 pixels per inch,
// SetSize(8) stores -11, and GetSize turns -11 back into 8 (8.25 rounded).
int32_t TFont::GetSize() const { return -MulDiv(FHauteur, 72, FPixelsPerInch); }
void TFont::SetSize(int32_t ATaille) { SetHeight(-MulDiv(ATaille, FPixelsPerInch, 72)); }
void TFont::SetStyle(TFontStyles AStyle) {
  FStyle = AStyle;
  FVersion = NouvelleVersion();
}
// Colour and orientation leave the version alone: the metrics are requested from name, em and
// style only, so they stay valid.
void TFont::SetColor(TColor ACouleur) { FCouleur = ACouleur; }
void TFont::SetOrientation(int32_t AOrientation) { FOrientation = AOrientation; }
void TFont::Assign(const TFont& ASource) {
  *this = ASource;
  // The copy also brings the source's version; a fresh one replaces it so that this font is seen
  // as changed.
  FVersion = NouvelleVersion();
}

// The sign of the height selects its meaning: negative is the em itself, zero means a default of 8
// points (11 pixels at 96 per inch), and positive is a cell height that the metrics factory
// converts to an em.
int32_t TFont::EmPixels() const {
  if (FHauteur < 0) return -FHauteur;
  if (FHauteur == 0) return std::max(1, MulDiv(8, FPixelsPerInch, 72));
  return FabriqueMetriques().EmPourHauteurCellule(TypeDescriptionPolice{FNom, FHauteur, FStyle}, FHauteur);
}

TypeDescriptionPolice TFont::Description() const { return TypeDescriptionPolice{FNom, EmPixels(), FStyle}; }

QFont TFont::VersQFont() const {
  return QFontDepuisDescription(Description(), FStyle.Contains(fsUnderline), FStyle.Contains(fsStrikeOut));
}

void TBrush::SetColor(TColor ACouleur) {
  FCouleur = ACouleur;
  FVersion = NouvelleVersion();
}
void TBrush::SetStyle(TBrushStyle AStyle) {
  FStyle = AStyle;
  FVersion = NouvelleVersion();
}
void TBrush::Assign(const TBrush& ASource) {
  *this = ASource;
  // A new version also ends any background mode set with SetBkMode, since GetBkMode compares brush
  // versions.
  FVersion = NouvelleVersion();
}

TGraphic::~TGraphic() = default;
// Defaults for graphics that do not override them: a null image, an ignored assignment and no
// bytes.
QImage TGraphic::VersQImage() const { return QImage(); }
void TGraphic::DepuisQImage(const QImage&) {}
TBytes TGraphic::SaveToBytes() const { return TBytes(); }

namespace {
// Encodes in memory; a null image or a failed save gives empty bytes rather than an error.
TBytes EncoderImage(const QImage& AImage, const char* AFormat) {
  QByteArray LDonnees;
  QBuffer LTampon(&LDonnees);
  LTampon.open(QIODevice::WriteOnly);
  if (AImage.isNull() || !AImage.save(&LTampon, AFormat)) return TBytes();
  return TBytes(reinterpret_cast<const uint8_t*>(LDonnees.constData()), static_cast<size_t>(LDonnees.size()));
}
}  // namespace

// ---------------------------------------------------------------------------
// Canvas

TCanvas::TCanvas() = default;
TCanvas::TCanvas(QPainter* APeintre) : FPeintre(APeintre) {}
TCanvas::~TCanvas() = default;

bool TCanvas::HandleAllocated() { return AssurerPeintre() != nullptr; }

void TCanvas::LineTo(int32_t X, int32_t Y) {
  TPoint LDepart = FPosition;
  // The position moves before any early return, so a missing painter or a clear pen still advances
  // it, and later segments start at the right place.
  FPosition = {X, Y};
  QPainter* P = AssurerPeintre();
  if (P == nullptr || FPen.GetStyle() == psClear) return;
  TSansLissage LSans(*P);
  int32_t dx = X - LDepart.X, dy = Y - LDepart.Y;
  if (dx == 0 && dy == 0) return;
  // The last pixel is left out: the end moves back one step on the main axis.
  double LFinX = X, LFinY = Y;
  // From (0, 0) to (10, 4) the main axis is X: the end becomes X = 9 and Y = 4 * 9 / 10 = 3.6,
  // rounded to 4. The slope is kept while one pixel is dropped.
  if (std::abs(dx) >= std::abs(dy)) {
    LFinX = X - (dx > 0 ? 1 : -1);
    LFinY = LDepart.Y + double(dy) * (std::abs(dx) - 1) / std::abs(dx);
  } else {
    LFinY = Y - (dy > 0 ? 1 : -1);
    LFinX = LDepart.X + double(dx) * (std::abs(dy) - 1) / std::abs(dy);
  }
  QPoint LFin(static_cast<int>(std::lround(LFinX)), static_cast<int>(std::lround(LFinY)));
  // Thin horizontal and vertical lines are filled as a band. A QRect built from two points
  // includes both: from (2, 5) to (6, 5) the shortened end is (5, 5), and four pixels are painted.
  if (FPen.GetWidth() <= 1 && CrayonPleinSimple(FPen) && (dx == 0 || dy == 0)) {
    QRect LBande = QRect(QPoint(LDepart.X, LDepart.Y), LFin).normalized();
    P->fillRect(LBande, CouleurVersQColor(FPen.GetColor()));
    return;
  }
  P->setPen(CrayonQt(FPen));
  P->drawLine(QPoint(LDepart.X, LDepart.Y), LFin);
}

// Corners may come in either order. X2 and Y2 lie just outside the shape.
void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return;
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  TSansLissage LSans(*P);
  if (FBrush.GetStyle() != bsClear) P->fillRect(QRect(X1, Y1, X2 - X1, Y2 - Y1), BrosseQt(FBrush));
  if (FPen.GetStyle() == psClear || X2 <= X1 || Y2 <= Y1) return;
  if (CrayonPleinSimple(FPen)) {
    // The pen is centred on the outer pixels (inside them for psInsideFrame).
    int32_t w = std::max(1, FPen.GetWidth());
    // With a width of 3 the frame starts 1 pixel outside the box, so its band covers one pixel on
    // each side of the edge pixel. psInsideFrame keeps the whole band within the box.
    int32_t LDehors = FPen.GetStyle() == psInsideFrame ? 0 : w / 2;
    TracerCadre(*P, X1 - LDehors, Y1 - LDehors, X2 + LDehors, Y2 + LDehors, w, CouleurVersQColor(FPen.GetColor()));
    return;
  }
  P->setPen(CrayonQt(FPen));
  P->setBrush(Qt::NoBrush);
  // Qt strokes a thin outline one pixel beyond a rectangle's width and height, so one is taken off
  // each to keep it inside X2 and Y2.
  P->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t ALargeurCoin, int32_t AHauteurCoin) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return;
  TSansLissage LSans(*P);
  P->setPen(CrayonQt(FPen));
  P->setBrush(BrosseQt(FBrush));
  // The corner arguments are the full width and height of the corner's ellipse, whereas Qt expects
  // radii, hence the halves.
  P->drawRoundedRect(QRectF(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), ALargeurCoin / 2.0, AHauteurCoin / 2.0);
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return;
  TSansLissage LSans(*P);
  P->setPen(CrayonQt(FPen));
  P->setBrush(BrosseQt(FBrush));
  P->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TCanvas::Polygon(const std::vector<TPoint>& APoints) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr || APoints.empty()) return;
  TSansLissage LSans(*P);
  QPolygon LPolygone;
  for (const TPoint& LPoint : APoints) LPolygone << QPoint(LPoint.X, LPoint.Y);
  P->setPen(CrayonQt(FPen));
  P->setBrush(BrosseQt(FBrush));
  // The odd-even rule leaves areas enclosed an even number of times unfilled, as in the centre of
  // a five-pointed star drawn in one stroke.
  P->drawPolygon(LPolygone, Qt::OddEvenFill);
}

void TCanvas::Polyline(const std::vector<TPoint>& APoints) {
  if (APoints.empty()) return;
  MoveTo(APoints[0].X, APoints[0].Y);
  // Each LineTo omits its last pixel, and the next one starts on it, so joints are painted once.
  // The final point itself stays unpainted, but becomes the current position.
  for (size_t i = 1; i < APoints.size(); ++i) LineTo(APoints[i].X, APoints[i].Y);
}

void TCanvas::FillRect(const TRect& R) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr || FBrush.GetStyle() == bsClear || R.IsEmpty()) return;
  P->fillRect(RectVersQRect(R), BrosseQt(FBrush));
}

// The frame takes the brush's colour, not the pen's, is one unit thick, and ignores the brush's
// style.
void TCanvas::FrameRect(const TRect& R) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr || R.IsEmpty()) return;
  TracerCadre(*P, R.Left, R.Top, R.Right, R.Bottom, 1, CouleurVersQColor(FBrush.GetColor()));
}

// Metrics are fetched again only when the font's version or the metrics factory differs from the
// ones cached. Measuring and drawing both go through here, so they agree on the font.
std::shared_ptr<const IMetriquesPolice> TCanvas::Metriques() {
  IFabriqueMetriquesPolice* LFabrique = &FabriqueMetriques();
  if (!FMetriques || FVersionMetriques != FFont.Version() || FFabriqueMetriques != LFabrique) {
    FMetriques = LFabrique->Metriques(FFont.Description());
    FVersionMetriques = FFont.Version();
    FFabriqueMetriques = LFabrique;
  }
  return FMetriques;
}

TSize TCanvas::TextExtent(StringView ATexte) {
  auto LMetriques = Metriques();
  // The text is measured as a single line; the height is the font's and does not depend on the
  // text.
  return TSize{LMetriques->LargeurTexte(ATexte), LMetriques->Hauteur()};
}

// Draws one laid-out line whose Y is its top; the ascent brings it down to the baseline. The
// caller must have set the painter's font and pen. With ATabulation at 0 the text is drawn in one
// piece, otherwise it is split at the tabs.
void TCanvas::TracerLigneTexte(QPainter& APeintre, const TLigneTexte& ALigne, int32_t ATabulation, int32_t AAscent) {
  auto LMetriques = Metriques();
  double LX = ALigne.X;
  const double LBase = ALigne.Y + AAscent;
  StringView LTexte(ALigne.Texte);
  size_t LDebut = 0;
  while (LDebut <= LTexte.size()) {
    size_t LFin = ATabulation > 0 ? LTexte.find(u'\t', LDebut) : StringView::npos;
    if (LFin == StringView::npos) LFin = LTexte.size();
    StringView LMorceau = LTexte.substr(LDebut, LFin - LDebut);
    if (!LMorceau.empty()) APeintre.drawText(QPointF(LX, LBase), ChaineVersQString(LMorceau));
    LX += LMetriques->LargeurTexteExacte(LMorceau);
    if (LFin >= LTexte.size()) break;
    // Stops are counted from the line's own X, and a tab moves strictly past the current one: with
    // stops every 64, an offset of 70 goes to 128, and so does exactly 64. The small tolerance
    // makes a width such as 63.99995 count as having reached 64.
    LX = ALigne.X + (std::floor((LX - ALigne.X + 1e-4) / ATabulation) + 1) * ATabulation;
    LDebut = LFin + 1;
  }
  // Souligne is the index of the one character to underline, negative for none. The difference
  // between the widths of the text before and through that character places the bar.
  if (ALigne.Souligne >= 0) {
    double LAvant = LMetriques->LargeurTexteExacte(LTexte.substr(0, static_cast<size_t>(ALigne.Souligne)));
    double LApres = LMetriques->LargeurTexteExacte(LTexte.substr(0, static_cast<size_t>(ALigne.Souligne) + 1));
    int32_t LY = static_cast<int32_t>(LBase) + 1;
    APeintre.fillRect(QRectF(ALigne.X + LAvant, LY, LApres - LAvant, 1), APeintre.pen().color());
  }
  // When a text journal is open, the line is noted with its box cut down to the clip; text that is
  // wholly clipped away is not noted. LX has reached the end of the text by now, which gives the
  // width.
  if (TJournalTextes* J = TJournalTextes::Ouvert(); J != nullptr && !LTexte.empty()) {
    QRectF LBoite(ALigne.X, ALigne.Y, LX - ALigne.X, LMetriques->Hauteur());
    if (APeintre.hasClipping()) LBoite &= APeintre.clipBoundingRect();
    if (!LBoite.isEmpty())
      J->Noter(APeintre, LTexte, APeintre.pen().color(), LBoite, FFont.GetName(), FFont.EmPixels(),
               FFont.GetStyle().Contains(fsBold));
  }
}

void TCanvas::TextOut(int32_t X, int32_t Y, StringView ATexte) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return;
  auto LMetriques = Metriques();
  int32_t LLargeur = LMetriques->LargeurTexte(ATexte);
  P->save();
  if (FFont.GetOrientation() != 0) {
    // The orientation is in tenths of a degree, counter-clockwise, while Qt turns clockwise, hence
    // the minus: 900 becomes -90 degrees. The two translations make (X, Y) the centre of rotation.
    P->translate(X, Y);
    P->rotate(-FFont.GetOrientation() / 10.0);
    P->translate(-X, -Y);
  }
  if (GetBkMode() == OPAQUE) P->fillRect(QRect(X, Y, LLargeur, LMetriques->Hauteur()), BrosseQt(FBrush));
  P->setFont(FFont.VersQFont());
  P->setPen(CouleurVersQColor(FFont.GetColor()));
  TLigneTexte LLigne{String(ATexte), X, Y, LLargeur, -1};
  TracerLigneTexte(*P, LLigne, 0, LMetriques->Ascent());
  P->restore();
  FPosition = {X + LLargeur, Y};
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, StringView ATexte) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return;
  P->save();
  P->setClipRect(RectVersQRect(R), Qt::IntersectClip);
  // The whole of R is painted whenever the brush is not clear, whatever the background mode. The
  // clip set just before also confines the text to R.
  if (FBrush.GetStyle() != bsClear) P->fillRect(RectVersQRect(R), BrosseQt(FBrush));
  auto LMetriques = Metriques();
  P->setFont(FFont.VersQFont());
  P->setPen(CouleurVersQColor(FFont.GetColor()));
  TLigneTexte LLigne{String(ATexte), X, Y, LMetriques->LargeurTexte(ATexte), -1};
  TracerLigneTexte(*P, LLigne, 0, LMetriques->Ascent());
  P->restore();
}

int32_t TCanvas::DrawText(StringView ATexte, TRect& R, uint32_t AFlags) {
  auto LMetriques = Metriques();
  TMiseEnPageTexte LMiseEnPage = MettreEnPageTexte(*LMetriques, ATexte, R, AFlags);
  // Measuring returns before any painter is requested, so it works without a drawing surface. R is
  // changed only in this case.
  if (AFlags & DT_CALCRECT) {
    R = LMiseEnPage.Rect;
    return LMiseEnPage.Hauteur;
  }
  QPainter* P = AssurerPeintre();
  if (P == nullptr || LMiseEnPage.Lignes.empty()) return LMiseEnPage.Hauteur;
  P->save();
  if (!(AFlags & DT_NOCLIP)) P->setClipRect(RectVersQRect(R), Qt::IntersectClip);
  P->setFont(FFont.VersQFont());
  const bool LOpaque = GetBkMode() == OPAQUE;
  const QBrush LFond = BrosseQt(FBrush);
  const QColor LCouleur = CouleurVersQColor(FFont.GetColor());
  // Tab stops are eight average character widths apart; 0 tells TracerLigneTexte not to expand
  // tabs.
  const int32_t LTabulation = (AFlags & DT_EXPANDTABS) ? 8 * LMetriques->LargeurMoyenne() : 0;
  for (const TLigneTexte& LLigne : LMiseEnPage.Lignes) {
    // An opaque background covers only each line's own width, not all of R.
    if (LOpaque) P->fillRect(QRect(LLigne.X, LLigne.Y, LLigne.Largeur, LMiseEnPage.HauteurLigne), LFond);
    P->setPen(LCouleur);
    TracerLigneTexte(*P, LLigne, LTabulation, LMetriques->Ascent());
  }
  P->restore();
  return LMiseEnPage.Hauteur;
}

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic& AGraphic) {
  const TSize LTaille = AGraphic.TailleAffichee();
  AGraphic.Draw(*this, TRect(X, Y, X + LTaille.cx, Y + LTaille.cy));
}

void TCanvas::StretchDraw(const TRect& R, const TGraphic& AGraphic) { AGraphic.Draw(*this, R); }

// Works only when the painter draws on a QImage; any other device, and a point outside the image,
// gives clBlack. The logical point is scaled and truncated to a device pixel: X = 3 at a ratio of
// 1.5 reads column 4.
TColor TCanvas::GetPixel(int32_t X, int32_t Y) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return clBlack;
  auto* LImage = dynamic_cast<QImage*>(P->device());
  if (LImage == nullptr) return clBlack;
  const double LRatio = LImage->devicePixelRatio();
  const QPoint LPixel(static_cast<int>(X * LRatio), static_cast<int>(Y * LRatio));
  if (!LImage->valid(LPixel)) return clBlack;
  return PixelVersCouleur(LImage->pixel(LPixel));
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor ACouleur) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return;
  // One logical unit is filled, which covers four device pixels on an image with a ratio of 2.
  P->fillRect(QRect(X, Y, 1, 1), CouleurVersQColor(ACouleur));
}

// Returns the new depth, 1 for the first save, to be handed to RestoreDC; 0 means nothing was
// saved.
int32_t TCanvas::SaveDC() {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return 0;
  P->save();
  return ++FNiveauSauvegarde;
}

void TCanvas::RestoreDC(int32_t ANiveau) {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return;
  // A negative level counts back from the current depth; a positive one names the save to undo. At
  // depth 3, -1 leaves depth 2, and 1 undoes all three. Stopping at 0 avoids popping painter
  // states that SaveDC did not push.
  int32_t LCible = ANiveau < 0 ? FNiveauSauvegarde + ANiveau : ANiveau - 1;
  while (FNiveauSauvegarde > std::max(0, LCible)) {
    P->restore();
    --FNiveauSauvegarde;
  }
}

void TCanvas::SetBkMode(int32_t AMode) {
  FModeFond = AMode;
  // The mode is tied to the brush as it is now; changing the brush's colour or style, or assigning
  // it, makes the mode lapse.
  FVersionBrosseMode = FBrush.Version();
}

int32_t TCanvas::GetBkMode() const {
  if (FModeFond != 0 && FVersionBrosseMode == FBrush.Version()) return FModeFond;
  // With no mode in force, only a solid brush gives an opaque text background.
  return FBrush.GetStyle() == bsSolid ? OPAQUE : TRANSPARENT;
}

TRect TCanvas::GetClipRect() {
  QPainter* P = AssurerPeintre();
  if (P == nullptr) return TRect();
  // An active clip is rounded outwards to whole units; without one the full extent of the device
  // is returned.
  if (P->hasClipping()) return QRectVersRect(P->clipBoundingRect().toAlignedRect());
  QPaintDevice* LDevice = P->device();
  if (LDevice == nullptr) return TRect();
  // An image's size is in device pixels; a widget's is already in its coordinates.
  if (auto* LImage = dynamic_cast<QImage*>(LDevice)) {
    const QSizeF LTaille = LImage->deviceIndependentSize();
    return TRect(0, 0, static_cast<int32_t>(std::ceil(LTaille.width())),
                 static_cast<int32_t>(std::ceil(LTaille.height())));
  }
  return TRect(0, 0, LDevice->width(), LDevice->height());
}

void TCanvas::IntersectClipRect(const TRect& R) {
  QPainter* P = AssurerPeintre();
  // The clip can only shrink here; a SaveDC beforehand and a RestoreDC afterwards bring the wider
  // one back.
  if (P != nullptr) P->setClipRect(RectVersQRect(R), Qt::IntersectClip);
}

// ---------------------------------------------------------------------------
// Bitmaps

class TBitmap::TCanvasBitmap final : public TCanvas {
 public:
  // The canvas keeps a reference to the bitmap, not to its image, so it survives resizes and
  // reallocations. Its painter exists only between a drawing call and the next Terminer.
  explicit TCanvasBitmap(TBitmap& ABitmap) : FBitmap(ABitmap) {}
  ~TCanvasBitmap() override { Terminer(); }
  bool HandleAllocated() override { return true; }
  void Terminer() {
    if (!FPeintreInterne) return;
    // The painter is ended and destroyed, then the base class's pointer to it is cleared so that
    // it does not dangle. The next drawing call opens a new painter, without the clip or transform
    // of the old one.
    FPeintreInterne->end();
    FPeintreInterne.reset();
    DefinirPeintre(nullptr);
  }

 protected:
  QPainter* AssurerPeintre() override {
    // An empty bitmap has a null image, on which no painter can be opened; the result is then null
    // and drawing calls do nothing.
    if (!FPeintreInterne && !FBitmap.FImage->isNull()) {
      FPeintreInterne = std::make_unique<QPainter>(FBitmap.FImage.get());
      DefinirPeintre(FPeintreInterne.get());
    }
    return FPeintreInterne.get();
  }

 private:
  TBitmap& FBitmap;
  std::unique_ptr<QPainter> FPeintreInterne;
};

namespace {
QImage::Format FormatQt(TAlphaFormat AFormat) {
  switch (AFormat) {
    case afDefined:
      return QImage::Format_ARGB32;
    case afPremultiplied:
      return QImage::Format_ARGB32_Premultiplied;
    case afIgnored:
      break;
  }
  return QImage::Format_RGB32;
}
}  // namespace

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {}
TBitmap::TBitmap(int32_t ALargeur, int32_t AHauteur) : TBitmap() { SetSize(ALargeur, AHauteur); }
// The canvas goes first because its painter may still be active on FImage, and a paint device must
// outlive its painter.
TBitmap::~TBitmap() { FCanvas.reset(); }

int32_t TBitmap::GetWidth() const { return FLargeur; }
int32_t TBitmap::GetHeight() const { return FHauteur; }

// Must run before FImage is read, converted or replaced, as Qt does not allow an image to be
// swapped under an active painter.
void TBitmap::TerminerPeinture() const {
  if (FCanvas) FCanvas->Terminer();
}

void TBitmap::SetSize(int32_t ALargeur, int32_t AHauteur) {
  ALargeur = std::max(0, ALargeur);
  AHauteur = std::max(0, AHauteur);
  // Negative sizes have become 0 by now. An unchanged size returns early and leaves the pixels as
  // they are, so this call cannot be used to clear the bitmap.
  if (ALargeur == GetWidth() && AHauteur == GetHeight()) return;
  TerminerPeinture();
  FLargeur = ALargeur;
  FHauteur = AHauteur;
  AllouerImage(true);
}

// Rebuilds the image from the logical size, ratio and alpha format; a zero width or height leaves
// a null image.
void TBitmap::AllouerImage(bool AGarderPixels) {
  QImage LNouvelle;
  if (FLargeur > 0 && FHauteur > 0) {
    // Partial pixels are rounded up: 15 at a ratio of 1.5 takes 23. The tiny subtraction absorbs
    // floating-point excess, so 100 * 1.1 gives 110 and not 111.
    const auto LPixels = [this](int32_t ALongueur) { return static_cast<int>(std::ceil(ALongueur * FRatio - 1e-9)); };
    LNouvelle = QImage(LPixels(FLargeur), LPixels(FHauteur), FormatQt(FAlphaFormat));
  }
  if (!LNouvelle.isNull()) {
    LNouvelle.setDevicePixelRatio(FRatio);
    // New areas are opaque black when alpha is ignored, and fully transparent otherwise.
    LNouvelle.fill(FAlphaFormat == afIgnored ? 0xFF000000u : 0u);
    if (AGarderPixels && !FImage->isNull()) {
      QPainter LCopie(&LNouvelle);
      // Source mode copies the old pixels with their alpha instead of blending them onto the fill.
      LCopie.setCompositionMode(QPainter::CompositionMode_Source);
      LCopie.drawImage(0, 0, *FImage);
    }
  }
  *FImage = std::move(LNouvelle);
}

void TBitmap::SetRatioPixels(double ARatio) {
  // Written as a negation so that NaN is refused along with zero and negative ratios.
  if (!(ARatio > 0) || ARatio == FRatio) return;
  TerminerPeinture();
  FRatio = ARatio;
  // The logical size stays, but the pixels are dropped, so the content must be drawn again after a
  // change of ratio.
  AllouerImage(false);
}

void TBitmap::SetAlphaFormat(TAlphaFormat AFormat) {
  if (AFormat == FAlphaFormat) return;
  TerminerPeinture();
  FAlphaFormat = AFormat;
  if (!FImage->isNull()) *FImage = FImage->convertToFormat(FormatQt(AFormat));
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvasBitmap>(*this);
  return *FCanvas;
}

// Returns null for a row out of range or an empty bitmap. The pointer gives direct access to the
// image's memory and is no longer valid once the image is reallocated, for example by SetSize,
// SetRatioPixels or SetAlphaFormat.
uint8_t* TBitmap::ScanLine(int32_t Y) {
  TerminerPeinture();
  if (Y < 0 || Y >= GetHeight() || FImage->isNull()) return nullptr;
  return FImage->scanLine(Y);
}

const QImage& TBitmap::Image() {
  TerminerPeinture();
  return *FImage;
}

void TBitmap::AssignImage(const QImage& AImage) {
  TerminerPeinture();
  // Any source layout is reduced to one of two 32-bit formats, depending on whether it has an
  // alpha channel; premultiplied pixels become plain ARGB.
  QImage::Format LFormat = AImage.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  FAlphaFormat = AImage.hasAlphaChannel() ? afDefined : afIgnored;
  FFormat = pf32bit;
  *FImage = AImage.convertToFormat(LFormat);
  // The image brings its own ratio, and the logical size follows from it: 300 pixels at a ratio of
  // 2 give 150.
  FRatio = FImage->devicePixelRatio() > 0 ? FImage->devicePixelRatio() : 1.0;
  FLargeur = static_cast<int32_t>(std::lround(FImage->width() / FRatio));
  FHauteur = static_cast<int32_t>(std::lround(FImage->height() / FRatio));
}

// ASource is not const because Image() first closes its painter, so that pending drawing is
// included in the copy.
void TBitmap::Assign(TBitmap& ASource) {
  if (&ASource == this) return;
  TerminerPeinture();
  *FImage = ASource.Image().copy();
  FLargeur = ASource.FLargeur;
  FHauteur = ASource.FHauteur;
  FFormat = ASource.FFormat;
  FAlphaFormat = ASource.FAlphaFormat;
  FRatio = ASource.FRatio;
  FCouleurTransparente = ASource.FCouleurTransparente;
  SetTransparent(ASource.GetTransparent());
}

QImage TBitmap::VersQImage() const {
  TerminerPeinture();
  // A deep copy, so later drawing on the bitmap does not alter the returned image.
  return FImage->copy();
}

TBytes TBitmap::SaveToBytes() const {
  TerminerPeinture();
  return EncoderImage(*FImage, "BMP");
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& R) const {
  if (GetEmpty() || R.IsEmpty()) return;
  TerminerPeinture();
  QPainter* P = ACanvas.Peintre();
  if (P == nullptr) return;
  // Pixels whose red, green and blue equal the transparent colour are cleared to zero, ignoring
  // their alpha. This is done on a converted image, so the bitmap itself keeps its pixels.
  if (GetTransparent() && FCouleurTransparente != clNone) {
    QImage LMasquee = FImage->convertToFormat(QImage::Format_ARGB32);
    const uint32_t LCle = CouleurVersPixel(FCouleurTransparente) & 0x00FFFFFFu;
    for (int y = 0; y < LMasquee.height(); ++y) {
      auto* LLigne = reinterpret_cast<uint32_t*>(LMasquee.scanLine(y));
      for (int x = 0; x < LMasquee.width(); ++x)
        if ((LLigne[x] & 0x00FFFFFFu) == LCle) LLigne[x] = 0;
    }
    P->drawImage(RectVersQRect(R), LMasquee);
  } else {
    P->drawImage(RectVersQRect(R), *FImage);
  }
  if (TJournalTextes* J = TJournalTextes::Ouvert())
    J->Reporter(FImage.get(), QSizeF(FLargeur, FHauteur), *P, RectVersQRect(R));
}
