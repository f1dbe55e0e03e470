/*
 * Paints the console's flags, product badge and tab pictures with QPainter calls scaled to the
 * rectangle they are given, so the same routine serves at different sizes. Country codes and tab
 * names are looked up first, and an unknown one draws nothing and returns false. A tab picture can
 * also be rendered off screen into a PNG image object. The control at the end holds either a
 * loaded resource in FImage or a drawing closure in FDessin. Its setters drop the previous
 * picture, try the resource, fall back on a closure where they have one and invalidate; Paint then
 * shows whichever is set.
 */
#include "console_qt/ImagesConsole.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/ImagePng.h"
#include "drawing/PontQt.h"
#include "drawing/RessourcesGraphiques.h"

namespace {

// Splits R into equal bands, side by side when AVerticales is true and stacked otherwise. Band
// positions are computed from R's edge rather than accumulated, so rounding does not build up:
// three colours over a width of 90 start at 0, 30 and 60.
void Bandes(QPainter& P, const QRectF& R, std::initializer_list<QColor> ACouleurs, bool AVerticales) {
  const auto n = static_cast<double>(ACouleurs.size());
  int i = 0;
  for (const QColor& c : ACouleurs) {
    const QRectF b = AVerticales ? QRectF(R.left() + R.width() * i / n, R.top(), R.width() / n, R.height())
                                 : QRectF(R.left(), R.top() + R.height() * i / n, R.width(), R.height() / n);
    // The extra half unit runs under the next band, which is painted over it, so no background
    // shows through the seam when a boundary falls between two pixels.
    P.fillRect(b.adjusted(0, 0, AVerticales ? 0.5 : 0, AVerticales ? 0 : 0.5), c);
    ++i;
  }
}

// A point of the unit square mapped into R.
QPointF Dans(const QRectF& R, double x, double y) { return {R.left() + x * R.width(), R.top() + y * R.height()}; }

// Works from back to front: blue field, white then narrower red diagonals, white cross, red cross.
// Changing the order would let the diagonals cut through the upright cross.
void RoyaumeUni(QPainter& P, const QRectF& R) {
  P.fillRect(R, QColor(0x01, 0x21, 0x69));
  P.save();
  // The thick diagonals are centred on the corners, so their ends would spill outside R without
  // the clip.
  P.setClipRect(R);
  const double h = R.height();
  const auto Diagonales = [&](const QColor& c, double e) {
    P.setPen(QPen(c, e, Qt::SolidLine, Qt::FlatCap));
    P.drawLine(R.topLeft(), R.bottomRight());
    P.drawLine(R.bottomLeft(), R.topRight());
  };
  Diagonales(Qt::white, h * 0.2);
  Diagonales(QColor(0xC8, 0x10, 0x2E), h * 0.067);
  // The white arms are a third of the height and the red ones a fifth. With h = 30 that is 10 and
  // 6, which leaves a white edge of 2 on both sides of the red.
  P.fillRect(QRectF(R.left(), R.center().y() - h / 6, R.width(), h / 3), Qt::white);
  P.fillRect(QRectF(R.center().x() - h / 6, R.top(), h / 3, h), Qt::white);
  const QColor LRouge(0xC8, 0x10, 0x2E);
  P.fillRect(QRectF(R.left(), R.center().y() - h / 10, R.width(), h / 5), LRouge);
  P.fillRect(QRectF(R.center().x() - h / 10, R.top(), h / 5, h), LRouge);
  P.restore();
}

void Suisse(QPainter& P, const QRectF& R) {
  P.fillRect(R, QColor(0xDA, 0x29, 0x1C));
  // The cross is sized from the height alone, so its four arms stay equal whatever the width. With
  // a height of 34 the bars are 20.4 long and 6 thick.
  const double c = R.height() * 0.6;
  const double e = c / 3.4;
  const QPointF m = R.center();
  P.fillRect(QRectF(m.x() - c / 2, m.y() - e / 2, c, e), Qt::white);
  P.fillRect(QRectF(m.x() - e / 2, m.y() - c / 2, e, c), Qt::white);
}

// Gives the five tips of a star in drawing order, not in order round the circle. Steps of 144
// degrees skip one tip each time (-90, 54, 198, 342, 486), so joining the points in sequence
// crosses the lines into a pentagram. As y grows downwards, -90 degrees is the top tip.
QPolygonF Etoile(QPointF ACentre, double ARayon) {
  QPolygonF p;
  for (int k = 0; k < 5; ++k) {
    const double a = (-90.0 + k * 144.0) * std::numbers::pi / 180.0;
    p << QPointF(ACentre.x() + ARayon * std::cos(a), ACentre.y() + ARayon * std::sin(a));
  }
  return p;
}

void Maroc(QPainter& P, const QRectF& R) {
  P.fillRect(R, QColor(0xC1, 0x27, 0x2D));
  P.save();
  P.setRenderHint(QPainter::Antialiasing);
  // The stroke is kept at least 1 wide: a height of 10 would give 0.6. Without a brush only the
  // crossing lines of the star show; drawPolygon adds the line from the last tip back to the
  // first.
  P.setPen(QPen(QColor(0x00, 0x62, 0x33), std::max(1.0, R.height() * 0.06)));
  P.setBrush(Qt::NoBrush);
  P.drawPolygon(Etoile(R.center(), R.height() * 0.3));
  P.restore();
}

// The red panels take a quarter of the width each, leaving half for the leaf. The leaf's box is
// 0.8 of the height, but its points stop at 0.05 and 0.95 across it. At 30 by 20 the leaf is
// therefore 14.4 wide, inside a white panel of 15.
void Canada(QPainter& P, const QRectF& R) {
  const QColor LRouge(0xD8, 0x06, 0x21);
  P.fillRect(R, Qt::white);
  P.fillRect(QRectF(R.left(), R.top(), R.width() / 4, R.height()), LRouge);
  P.fillRect(QRectF(R.right() - R.width() / 4, R.top(), R.width() / 4, R.height()), LRouge);
  // The leaf, in the white square.
  const QRectF c(R.center().x() - R.height() * 0.4, R.top() + R.height() * 0.1, R.height() * 0.8, R.height() * 0.8);
  // The outline in the unit square, clockwise from the top tip. The other points come in pairs
  // mirrored about x = 0.5, such as 0.58 and 0.42 at y = 0.20, so a point moved on one side needs
  // its twin moved too.
  static constexpr std::array<std::pair<double, double>, 21> CFeuille{{
      {0.50, 0.05}, {0.58, 0.20}, {0.70, 0.15}, {0.66, 0.40}, {0.85, 0.30}, {0.80, 0.45}, {0.95, 0.50},
      {0.70, 0.68}, {0.75, 0.78}, {0.53, 0.75}, {0.53, 0.95}, {0.47, 0.95}, {0.47, 0.75}, {0.25, 0.78},
      {0.30, 0.68}, {0.05, 0.50}, {0.20, 0.45}, {0.15, 0.30}, {0.34, 0.40}, {0.30, 0.15}, {0.42, 0.20},
  }};
  QPolygonF p;
  for (const auto& [x, y] : CFeuille) p << Dans(c, x, y);
  P.save();
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(LRouge);
  P.drawPolygon(p);
  P.restore();
}

// Paints white first and then the even stripes in red, i = 0, 2 up to 12, which makes seven red
// and six white. The canton covers the top seven stripes and must come after them.
void EtatsUnis(QPainter& P, const QRectF& R) {
  const QColor LRouge(0xB2, 0x22, 0x34);
  const double b = R.height() / 13;
  P.fillRect(R, Qt::white);
  for (int i = 0; i < 13; i += 2) P.fillRect(QRectF(R.left(), R.top() + i * b, R.width(), b + 0.3), LRouge);
  const QRectF LCanton(R.left(), R.top(), R.width() * 0.4, b * 7);
  P.fillRect(LCanton, QColor(0x3C, 0x3B, 0x6E));
  P.save();
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(Qt::white);
  // The lower bound keeps the stars from fading out on a tiny flag: a canton 14 high gives about
  // 0.64, and one under 7.7 high stays at 0.35.
  const double r = std::max(0.35, LCanton.height() / 22);
  // Even rows take columns 0 to 10 by twos (6 stars) and odd rows columns 1 to 9 (5 stars), hence
  // 5 x 6 + 4 x 5 = 50 in staggered rows. Dividing by 12 and 10 leaves a margin on all sides.
  for (int l = 0; l < 9; ++l)
    for (int k = (l % 2); k < 11; k += 2)
      P.drawEllipse(
          QPointF(LCanton.left() + LCanton.width() * (k + 1) / 12, LCanton.top() + LCanton.height() * (l + 1) / 10), r,
          r);
  P.restore();
}

}  // namespace

// This list has to hold the same codes as the branches of DessinerDrapeau. SetDrapeau relies on it
// to decide whether a drawing exists, so a code present only here would report a picture and paint
// nothing. The comparison is exact, so "fr" is not found.
bool DrapeauConnu(StringView ACodePays) {
  static constexpr std::array<StringView, 10> CCodes{u"FR", u"IT", u"BE", u"CH", u"NL",
                                                     u"DE", u"GB", u"MA", u"CA", u"US"};
  return std::find(CCodes.begin(), CCodes.end(), ACodePays) != CCodes.end();
}

bool DessinerDrapeau(QPainter& APeintre, const QRectF& R, StringView ACodePays) {
  QPainter& P = APeintre;
  if (ACodePays == u"FR")
    Bandes(P, R, {QColor(0x00, 0x55, 0xA4), Qt::white, QColor(0xEF, 0x41, 0x35)}, true);
  else if (ACodePays == u"IT")
    Bandes(P, R, {QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xCE, 0x2B, 0x37)}, true);
  else if (ACodePays == u"BE")
    Bandes(P, R, {Qt::black, QColor(0xFD, 0xDA, 0x24), QColor(0xEF, 0x33, 0x40)}, true);
  else if (ACodePays == u"DE")
    Bandes(P, R, {Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)}, false);
  else if (ACodePays == u"NL")
    Bandes(P, R, {QColor(0xAE, 0x1C, 0x28), Qt::white, QColor(0x21, 0x46, 0x8B)}, false);
  else if (ACodePays == u"CH")
    Suisse(P, R);
  else if (ACodePays == u"GB")
    RoyaumeUni(P, R);
  else if (ACodePays == u"MA")
    Maroc(P, R);
  else if (ACodePays == u"CA")
    Canada(P, R);
  else if (ACodePays == u"US")
    EtatsUnis(P, R);
  else
    return false;
  // A thin grey outline, so a white band reads on a light background.
  P.save();
  // A pen of width 0 is cosmetic in Qt: it stays one pixel wide under any painter scaling. The
  // colour is partly transparent, so the outline softens over the bands.
  P.setPen(QPen(QColor(0x80, 0x80, 0x80, 0x90), 0));
  P.setBrush(Qt::NoBrush);
  P.drawRect(R);
  P.restore();
  return true;
}

// The badge is a square with the shorter side of R, set against the left edge and centred
// vertically. In a 200 by 40 area the square is 40 wide and the name starts at 50, with 150 left
// for it.
void DessinerImageProduit(QPainter& APeintre, const QRectF& R, StringView ANom, TColor ACouleur) {
  QPainter& P = APeintre;
  P.save();
  P.setRenderHint(QPainter::Antialiasing);
  P.setRenderHint(QPainter::TextAntialiasing);
  const double c = std::min(R.width(), R.height());
  const QRectF LCarre(R.left(), R.top() + (R.height() - c) / 2, c, c);
  P.setPen(Qt::NoPen);
  P.setBrush(CouleurVersQColor(ACouleur));
  P.drawRoundedRect(LCarre, c * 0.22, c * 0.22);
  const String LNom(ANom);
  QFont f = P.font();
  f.setBold(true);
  // Qt requires a pixel size above zero, hence the floor of 1 for very small areas. A side of 40
  // gives 24 after truncation.
  f.setPixelSize(std::max(1, static_cast<int>(c * 0.62)));
  P.setFont(f);
  P.setPen(Qt::white);
  P.drawText(LCarre, Qt::AlignCenter, ChaineVersQString(LNom.substr(0, 1)));
  // The name is written only when R is more than twice as wide as the badge; otherwise the initial
  // stands alone.
  if (R.width() > c * 2 && !LNom.empty()) {
    f.setPixelSize(std::max(1, static_cast<int>(c * 0.42)));
    P.setFont(f);
    P.setPen(CouleurVersQColor(CouleurTexteFenetre()));
    P.drawText(QRectF(LCarre.right() + c * 0.25, R.top(), R.right() - LCarre.right() - c * 0.25, R.height()),
               Qt::AlignVCenter | Qt::AlignLeft, ChaineVersQString(LNom));
  }
  P.restore();
}

// --- The tabs' pictures: line drawings on a 24-unit grid.

namespace {

using TypeDessinOnglet = void (*)(QPainter& P, const QRectF& R);

// A point of the 24-unit grid mapped into R.
QPointF G(const QRectF& R, double x, double y) {
  // Both axes scale separately, so a picture keeps its proportions only in a square R. In a 48 by
  // 48 area the point (12, 6) lands 24 across and 12 down.
  return {R.left() + x * R.width() / 24.0, R.top() + y * R.height() / 24.0};
}
// Maps two opposite corners, so the size scales along with the position: (4, 2, 16, 6) in a 48 by
// 48 area runs from (8, 4) to (40, 16).
QRectF GR(const QRectF& R, double x, double y, double w, double h) { return {G(R, x, y), G(R, x + w, y + h)}; }

void OngletChoixServeur(QPainter& P, const QRectF& R) {
  // A database: a cylinder of three layers.
  const QRectF LHaut = GR(R, 4, 2, 16, 6);
  P.drawEllipse(LHaut);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from the right. Starting at 180
  // and spanning 180 draws the lower half, the visible front edge of a layer.
  for (double y : {9.0, 15.0}) P.drawArc(GR(R, 4, y - 3, 16, 6), 180 * 16, 180 * 16);
  // This ellipse is centred on y = 20, where the side lines end, so the base joins them without a
  // gap.
  P.drawArc(GR(R, 4, 18, 16, 4), 180 * 16, 180 * 16);
  P.drawLine(G(R, 4, 5), G(R, 4, 20));
  P.drawLine(G(R, 20, 5), G(R, 20, 20));
}

void OngletUtilisateurs(QPainter& P, const QRectF& R) {
  // Two people.
  P.drawEllipse(GR(R, 3, 4, 7, 7));
  // Only the upper half of the ellipse is drawn, as shoulders. Its box reaches y = 27, but the arc
  // stops at the middle, y = 20, and stays within the grid.
  P.drawArc(GR(R, 0.5, 13, 12, 14), 0, 180 * 16);
  P.drawEllipse(GR(R, 13, 2, 7, 7));
  P.drawArc(GR(R, 10.5, 11, 12, 14), 0, 180 * 16);
}

void OngletParametresConnexion(QPainter& P, const QRectF& R) {
  // A globe.
  P.drawEllipse(GR(R, 2, 2, 20, 20));
  P.drawEllipse(GR(R, 7.5, 2, 9, 20));
  P.drawLine(G(R, 2, 12), G(R, 22, 12));
  // At this height the circle spans about 3.3 to 20.7, so a line from 4 to 20 ends just inside it.
  P.drawLine(G(R, 4, 7), G(R, 20, 7));
  P.drawLine(G(R, 4, 17), G(R, 20, 17));
}

void OngletSecurite(QPainter& P, const QRectF& R) {
  // A shield with a tick.
  QPainterPath c;
  c.moveTo(G(R, 12, 1.5));
  c.lineTo(G(R, 21, 5));
  c.cubicTo(G(R, 21, 14), G(R, 17, 19.5), G(R, 12, 22.5));
  // Mirrors the previous curve about x = 12 (21 becomes 3, 17 becomes 7); change both together to
  // keep the shield symmetrical.
  c.cubicTo(G(R, 7, 19.5), G(R, 3, 14), G(R, 3, 5));
  c.closeSubpath();
  P.drawPath(c);
  P.drawPolyline(QPolygonF({G(R, 8, 12), G(R, 11, 15), G(R, 16.5, 9)}));
}

void OngletMiseAJour(QPainter& P, const QRectF& R) {
  // Two arrows turning round.
  const QRectF c = GR(R, 3, 3, 18, 18);
  // The arcs run from 30 to 180 and from 210 to 360 degrees, leaving two gaps of 30. The
  // arrowheads sit where the arcs start: at 30 degrees the circle passes near (19.8, 7.5), beside
  // the first head's middle point.
  P.drawArc(c, 30 * 16, 150 * 16);
  P.drawArc(c, 210 * 16, 150 * 16);
  P.drawPolyline(QPolygonF({G(R, 16, 5), G(R, 20.2, 7.5), G(R, 21, 3)}));
  P.drawPolyline(QPolygonF({G(R, 8, 19), G(R, 3.8, 16.5), G(R, 3, 21)}));
}

void OngletJournal(QPainter& P, const QRectF& R) {
  // A page of lines.
  P.drawRoundedRect(GR(R, 4, 2, 16, 20), R.width() / 16, R.width() / 16);
  for (double y : {7.0, 11.0, 15.0}) P.drawLine(G(R, 8, y), G(R, 16, y));
  P.drawLine(G(R, 8, 19), G(R, 12, 19));
}

void OngletServeurDistant(QPainter& P, const QRectF& R) {
  // A screen and an arrow going out to it.
  P.drawRoundedRect(GR(R, 7, 3, 15, 11), R.width() / 20, R.width() / 20);
  P.drawLine(G(R, 14.5, 14), G(R, 14.5, 18));
  P.drawLine(G(R, 10, 18.5), G(R, 19, 18.5));
  P.drawLine(G(R, 1.5, 21), G(R, 9, 13.5));
  P.drawPolyline(QPolygonF({G(R, 4.5, 13.5), G(R, 9, 13.5), G(R, 9, 18)}));
}

void OngletListeServeurs(QPainter& P, const QRectF& R) {
  // Three servers stacked, a light on each.
  for (double y : {2.5, 9.5, 16.5}) {
    P.drawRoundedRect(GR(R, 3, y, 18, 5), R.width() / 24, R.width() / 24);
    // Half of the box height of 5 puts the light on its middle line. The dot is as large as the
    // pen, whose round cap is set by DessinerImageOnglet.
    P.drawPoint(G(R, 6.5, y + 2.5));
  }
}

struct TypeImageOnglet {
  StringView Nom;
  TypeDessinOnglet Dessin;
};
// The single table behind both the test and the drawing of a tab picture, so a new row makes the
// name known to both at once.
constexpr TypeImageOnglet CImagesOnglets[] = {
    {u"ConsoleChoixServeur", OngletChoixServeur},
    {u"ConsoleUtilisateurConnecte", OngletUtilisateurs},
    {u"ConsoleParametreConnexion", OngletParametresConnexion},
    {u"ConsoleParametreSecurite", OngletSecurite},
    {u"ConsoleMiseAJour", OngletMiseAJour},
    {u"ConsoleJournal", OngletJournal},
    {u"ConsoleServeurDistant", OngletServeurDistant},
    {u"ConsoleListeServeur", OngletListeServeurs},
};

TypeDessinOnglet DessinOnglet(StringView ANom) {
  for (const TypeImageOnglet& i : CImagesOnglets)
    if (i.Nom == ANom) return i.Dessin;
  return nullptr;
}

}  // namespace

bool ImageOngletConnue(StringView ANomRessource) { return DessinOnglet(ANomRessource) != nullptr; }

// The lookup comes before save(), so an unknown name leaves the painter untouched. The drawing
// routines set no pen or brush of their own and depend on those chosen here.
bool DessinerImageOnglet(QPainter& APeintre, const QRectF& R, StringView ANomRessource, TColor ACouleur) {
  const TypeDessinOnglet d = DessinOnglet(ANomRessource);
  if (d == nullptr) return false;
  APeintre.save();
  APeintre.setRenderHint(QPainter::Antialiasing);
  // The stroke follows the size, 2 for a width of 28, and never drops under 1. Round caps and
  // joins keep the ends and corners of the open lines smooth.
  QPen LStylo(CouleurVersQColor(ACouleur), std::max(1.0, R.width() / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  APeintre.setPen(LStylo);
  APeintre.setBrush(Qt::NoBrush);
  d(APeintre, R);
  APeintre.restore();
  return true;
}

// Renders at device resolution: a width of 16 at a ratio of 1.5 gives 24 pixels, with a margin of
// 2 and a drawing of 20. The margin leaves room for strokes on the edge of the grid. Returns null
// for an unknown name or a width of zero or less.
std::unique_ptr<TKVPngImage> ImageOngletDessinee(StringView ANomRessource, int32_t ALargeur, TColor ACouleur) {
  if (!ImageOngletConnue(ANomRessource) || ALargeur <= 0) return nullptr;
  const double r = std::max(1.0, RatioPixelsEcran());
  const int LPixels = static_cast<int>(std::lround(ALargeur * r));
  QImage LImage(LPixels, LPixels, QImage::Format_ARGB32_Premultiplied);
  LImage.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is converted, so painting is complete when
    // the pixels are read.
    QPainter P(&LImage);
    const double m = LPixels / 12.0;  // a margin around the drawing
    DessinerImageOnglet(P, QRectF(m, m, LPixels - 2 * m, LPixels - 2 * m), ANomRessource, ACouleur);
  }
  auto LResultat = std::make_unique<TKVPngImage>();
  // Painting uses premultiplied alpha; the pixels are converted to plain ARGB before they are
  // handed over.
  LResultat->DepuisQImage(LImage.convertToFormat(QImage::Format_ARGB32));
  LResultat->SetTypeCouleur(tcpCouleurAlpha);
  LResultat->SetRatioAffichage(r);
  return LResultat;
}

TControleImageConsole::TControleImageConsole(TComponent* AOwner) : TGraphicControl(AOwner) {}

// Defined here because the header only forward-declares TKVPngImage, and the unique_ptr needs the
// complete type to delete it.
TControleImageConsole::~TControleImageConsole() = default;

bool TControleImageConsole::SetImage(StringView ANomRessource) {
  // Drops the drawing left by an earlier call, which would otherwise appear when the resource is
  // missing.
  FDessin = nullptr;
  const bool r = ChargerRessource(ANomRessource);
  Invalidate();
  return r;
}

// Replaces FImage and reports whether a resource was loaded; callers take false as the signal to
// use a drawing. The old image goes first, so a failure never leaves the previous one on show.
bool TControleImageConsole::ChargerRessource(StringView ANom) {
  FImage.reset();
  if (ANom.empty() || !ExisteRessourceGraphique(ANom, CTypeRessourcePng)) return false;
  try {
    // Loads into a local, so an exception halfway leaves FImage null rather than holding a
    // half-read image.
    auto LImage = std::make_unique<TKVPngImage>();
    LImage->LoadFromResourceName(ANom);
    FImage = std::move(LImage);
  } catch (const std::exception&) {
    // An unreadable resource: the drawing.
  }
  return FImage != nullptr;
}

bool TControleImageConsole::SetDrapeau(StringView ACodePays) {
  FDessin = nullptr;
  // The closure outlives this call, so it captures an owned copy of the code; the caller's view
  // may be gone by the time Paint runs.
  const String LCode(ACodePays);
  if (!ChargerRessource(u"flag"_s + LCode) && DrapeauConnu(LCode))
    FDessin = [LCode](QPainter& P, const QRectF& R) {
      // 3:2 in the control, centred.
      const double h = std::min(R.height(), R.width() * 2 / 3);
      // The height is limited by both dimensions: a 120 by 60 control gives a flag of 90 by 60,
      // and a 60 by 60 one gives 60 by 40.
      DessinerDrapeau(P, QRectF(R.center().x() - h * 0.75, R.center().y() - h / 2, h * 1.5, h), LCode);
    };
  Invalidate();
  return APicture();
}

// The name is copied into the closure for the later paint. With neither a resource nor a product
// name the control stays blank.
void TControleImageConsole::SetImageProduit(StringView ANomRessource, StringView ANomProduit, TColor ACouleur) {
  FDessin = nullptr;
  if (!ChargerRessource(ANomRessource) && !ANomProduit.empty())
    FDessin = [LNom = String(ANomProduit), ACouleur](QPainter& P, const QRectF& R) {
      DessinerImageProduit(P, R, LNom, ACouleur);
    };
  Invalidate();
}

void TControleImageConsole::Paint() {
  TCanvas& C = Canvas();
  const TRect R = GetClientRect();
  if (FImage != nullptr) {
    const TSize t = FImage->TailleAffichee();
    // Capping the size at the client area keeps the centring offsets from going negative. An image
    // 40 wide in a control of 100 starts at x = 30.
    const int32_t w = std::min(t.cx, R.Width());
    const int32_t h = std::min(t.cy, R.Height());
    const int32_t x = (R.Width() - w) / 2;
    const int32_t y = (R.Height() - h) / 2;
    FImage->Draw(C, TRect(x, y, x + w, y + h));
    return;
  }
  if (FDessin) {
    QPainter* p = C.Peintre();
    if (p == nullptr) return;
    // The control's font, which the other controls already loaded (the painter's own would be another face).
    p->save();
    p->setFont(Font().VersQFont());
    FDessin(*p, QRectF(R.Left, R.Top, R.Width(), R.Height()));
    p->restore();
  }
}
