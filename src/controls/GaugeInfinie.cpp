/*
 * Draws an endless progress bar: a train of squares or pictures that crosses the control from left
 * to right and starts again. The timer only asks for a repaint; Position derives the place of the
 * train from the time elapsed since Demarrer, so a late or lost tick does not slow it. The picture
 * is kept as given in FSource, with an optional recoloured copy in FSourceColoree that the setters
 * rebuild and ImageTrain prefers.
 */
#include "controls/GaugeInfinie.h"

#include <QPainter>
#include <cmath>
#include <map>

#include "base/Exceptions.h"

#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MinuterieControle.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {
constexpr QRgb CTransparentGauge = 0xFFFF00FF;  // magenta: the picture's transparent colour

// The picture with its dominant colour (the most frequent opaque one but the
// transparent colour) turned into ACouleur.
QImage RecolorerImageGauge(const QImage& ASource, TColor ACouleur) {
  // In this format pixel and setPixel both work on plain ARGB values, which an indexed image would
  // not allow.
  QImage LImage = ASource.convertToFormat(QImage::Format_ARGB32);
  std::map<QRgb, int32_t> LComptes;
  for (int y = 0; y < LImage.height(); ++y)
    for (int x = 0; x < LImage.width(); ++x) {
      const QRgb p = LImage.pixel(x, y);
      // Partly transparent pixels are not counted, and the exact comparison below leaves them in
      // their own colour.
      if (qAlpha(p) == 255 && p != CTransparentGauge) ++LComptes[p];
    }
  if (LComptes.empty()) return LImage;
  QRgb LDominante = LComptes.begin()->first;
  // The comparison is strict, so on a tie the colour with the lowest value, first in the map,
  // wins.
  for (const auto& [c, n] : LComptes)
    if (n > LComptes[LDominante]) LDominante = c;
  const QRgb LNouvelle = CouleurVersQColor(ACouleur).rgba();
  if (LNouvelle == LDominante) return LImage;
  for (int y = 0; y < LImage.height(); ++y)
    for (int x = 0; x < LImage.width(); ++x)
      if (LImage.pixel(x, y) == LDominante) LImage.setPixel(x, y, LNouvelle);
  return LImage;
}
}  // namespace

TKVGaugeInfinie::TKVGaugeInfinie(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 100, 20);
  FMinuterie = CreerMinuterieControle([this] { update(); });
}

TKVGaugeInfinie::~TKVGaugeInfinie() {
  // The timer's callback holds this, so it is stopped before the members are destroyed.
  SansLever("~TKVGaugeInfinie", [&] { FMinuterie->Arreter(); });
}

void TKVGaugeInfinie::Demarrer() {
  // A second call must not reset FDebut, or the moving train would jump back to its start.
  if (FEnMarche) return;
  FEnMarche = true;
  FDebut = HorlogeGraphique();
  FMinuterie->Demarrer(CIntervalleMs);
  update();
}

void TKVGaugeInfinie::Arreter() {
  if (!FEnMarche) return;
  FEnMarche = false;
  FMinuterie->Arreter();
  update();
}

void TKVGaugeInfinie::VisibiliteChangee() {
  TWinControl::VisibiliteChangee();
  // Without FStartAuto, showing or hiding the control neither starts nor stops the train.
  if (!FStartAuto) return;
  if (isVisible())
    Demarrer();
  else
    Arreter();
}

void TKVGaugeInfinie::SetCouleurFond(TColor AValeur) {
  FCouleurFond = AValeur;
  update();
}

void TKVGaugeInfinie::SetNbImage(int32_t AValeur) {
  if (AValeur == FNbImage || AValeur < 1) return;
  FNbImage = AValeur;
  update();
}

void TKVGaugeInfinie::SetCouleur(TColor AValeur) {
  if (AValeur == FCouleur) return;
  FCouleur = AValeur;
  // Recolours from FSource, not from the last copy, so the dominant colour is sought in the
  // untouched picture each time.
  if (FChangeCouleurPicture && !FSource.isNull()) FSourceColoree = RecolorerImageGauge(FSource, FCouleur);
  update();
}

void TKVGaugeInfinie::SetChangeCouleurPicture(bool AValeur) {
  if (AValeur == FChangeCouleurPicture) return;
  FChangeCouleurPicture = AValeur;
  // A null copy makes ImageTrain fall back on FSource.
  FSourceColoree = FChangeCouleurPicture && !FSource.isNull() ? RecolorerImageGauge(FSource, FCouleur) : QImage();
  update();
}

void TKVGaugeInfinie::SetImage(const QImage& AImage) {
  FSource = AImage;
  FSourceColoree = FChangeCouleurPicture && !FSource.isNull() ? RecolorerImageGauge(FSource, FCouleur) : QImage();
  update();
}

int32_t TKVGaugeInfinie::Marge() const { return EchelleDPICanevas(2); }

// The square left between the two margins: a height of 20 with margins of 2 gives 16. It stays at
// least 1 in a very low control.
int32_t TKVGaugeInfinie::CoteImage() const { return std::max(1, GetHeight() - 2 * Marge()); }

// With 3 pictures of 16, a margin of 2 and a width of 100, the train starts at 2 - 3 * 18 = -52,
// hidden on the left, and travels 98 + 52 = 150. After 1600 ms it has moved 160, which wraps to
// 10, so it stands at -42.
double TKVGaugeInfinie::Position() const {
  const double m = Marge(), a = CoteImage();
  const double LDepart = m - FNbImage * (m + a);
  if (!FEnMarche) return LDepart;
  // Half a gap every 10 ms (one pixel at 96 DPI), re-entering once past the right edge.
  const double LParcours = (GetWidth() - m) - LDepart;
  const double LEcoule = static_cast<double>(std::max<int64_t>(0, HorlogeGraphique() - FDebut));
  // The lower bound of 1 keeps the divisor of fmod positive; a zero would give NaN.
  return LDepart + std::fmod(LEcoule * (m / 2) / 10.0, std::max(1.0, LParcours));
}

// Keying comes before Paint scales the picture, because smooth scaling would blend the magenta
// into its neighbours and the exact comparison would miss it.
QImage TKVGaugeInfinie::ImageTrain() const {
  const QImage& LSource = FSourceColoree.isNull() ? FSource : FSourceColoree;
  QImage LImage = LSource.convertToFormat(QImage::Format_ARGB32);
  // The transparent colour keyed out.
  for (int y = 0; y < LImage.height(); ++y)
    for (int x = 0; x < LImage.width(); ++x)
      if (LImage.pixel(x, y) == CTransparentGauge) LImage.setPixel(x, y, 0);
  return LImage;
}

void TKVGaugeInfinie::Paint() {
  TCanvas& C = Canvas();
  QPainter* P = C.Peintre();
  if (P == nullptr) return;
  const int32_t w = GetWidth(), h = GetHeight();
  const QColor LCadre = CouleurVersQColor(CouleurCadreSkin());
  P->setRenderHint(QPainter::Antialiasing, false);
  P->setPen(Qt::NoPen);
  P->fillRect(QRect(0, 0, w, h), CouleurVersQColor(FCouleurFond));
  P->setPen(QPen(LCadre, 0));
  P->setBrush(Qt::NoBrush);
  // The half-pixel offset runs the line through the pixel centres, so the frame stays inside the
  // control.
  P->drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  for (const QPoint& c : {QPoint(1, 1), QPoint(1, h - 2), QPoint(w - 2, 1), QPoint(w - 2, h - 2)}) P->drawPoint(c);
  if (!FEnMarche) return;
  const int32_t m = Marge(), a = CoteImage();
  // Clips to the inside of the margins, so pictures entering or leaving are cut there and do not
  // cover the frame.
  P->setClipRect(QRect(m, m, w - 2 * m, a));
  const double x0 = Position();
  const QImage LImage = FSource.isNull() ? QImage() : ImageTrain();
  P->setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (int32_t k = 0; k < FNbImage; ++k) {
    const QRectF R(x0 + k * (a + m), m, a, a);
    if (LImage.isNull())
      P->fillRect(R, CouleurVersQColor(FCouleur));
    else
      P->drawImage(R, LImage);
  }
  // Lifted so that later drawing with the same painter is not cut.
  P->setClipping(false);
}
