/*
 * Records what is drawn on a page's canvas into a QPicture, to be replayed at any scale on a
 * painter or an image. Recording starts in the constructor and stops for good at Fermer, which
 * Image, and through it Rejouer and Rendre, call by themselves. MesureSeule and PeindreSur instead
 * swap the canvas while it is open, and drop what was recorded. A null FCanevas means the page is
 * closed.
 */
#include "PageImpression.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <cmath>

TPageImpression::TPageImpression(TSize ATaillePixels, TSize ATailleCentiemesMm)
    : FTaillePixels(ATaillePixels),
      FTailleCentiemesMm(ATailleCentiemesMm),
      FImage(std::make_unique<QPicture>()),
      FPeintre(std::make_unique<QPainter>()) {
  FImage->setBoundingRect(QRect(0, 0, ATaillePixels.cx, ATaillePixels.cy));
  FPeintre->begin(FImage.get());
  FCanevas = std::make_unique<TCanvas>(FPeintre.get());
}

TPageImpression::~TPageImpression() {
  // The canvas draws through FPeintre, so it goes first.
  FCanevas.reset();
  if (FPeintre && FPeintre->isActive()) FPeintre->end();
}

void TPageImpression::Fermer() {
  if (!FCanevas) return;
  FCanevas.reset();
  if (FPeintre->isActive()) FPeintre->end();
  // The painter grows the bounds to what was drawn; the page keeps its own.
  FImage->setBoundingRect(QRect(0, 0, FTaillePixels.cx, FTaillePixels.cy));
}

void TPageImpression::MesureSeule() {
  // Nothing to switch once the page is closed or no longer recording, so a second switch of either
  // kind has no effect.
  if (!FCanevas || !FPeintre->isActive()) return;
  auto LMesure = std::make_unique<TCanvas>();
  LMesure->Font().Assign(FCanevas->Font());
  LMesure->Pen().Assign(FCanevas->Pen());
  LMesure->Brush().Assign(FCanevas->Brush());
  // The old canvas is replaced before its painter ends, and the painter ends before the picture it
  // draws on is replaced.
  FCanevas = std::move(LMesure);
  FPeintre->end();
  FImage = std::make_unique<QPicture>();
  FImage->setBoundingRect(QRect(0, 0, FTaillePixels.cx, FTaillePixels.cy));
}

void TPageImpression::PeindreSur(QPainter& APeintre) {
  if (!FCanevas || !FPeintre->isActive()) return;
  // The canvas keeps using the caller's painter, which must stay alive until the page is closed or
  // destroyed.
  auto LCanevas = std::make_unique<TCanvas>(&APeintre);
  LCanevas->Font().Assign(FCanevas->Font());
  LCanevas->Pen().Assign(FCanevas->Pen());
  LCanevas->Brush().Assign(FCanevas->Brush());
  FCanevas = std::move(LCanevas);
  FDirecte = true;
  FPeintre->end();
  FImage = std::make_unique<QPicture>();
  FImage->setBoundingRect(QRect(0, 0, FTaillePixels.cx, FTaillePixels.cy));
}

const QPicture& TPageImpression::Image() {
  Fermer();
  return *FImage;
}

void TPageImpression::Rejouer(QPainter& APeintre, double AEchelleX, double AEchelleY, int32_t X, int32_t Y) {
  if (FDirecte) return;
  const QPicture& LImage = Image();
  APeintre.save();
  APeintre.translate(X, Y);
  // Qt replays a picture scaled by the device's resolution over the picture's own: undone here,
  // so that a page pixel is AEchelle device pixels on every device.
  double LCorrectionX = 1, LCorrectionY = 1;
  if (const QPaintDevice* LPeripherique = APeintre.device()) {
    // With a picture at 96 dpi and a device at 600, Qt enlarges by 6.25 and this factor of 0.16
    // cancels it.
    LCorrectionX = double(LImage.logicalDpiX()) / LPeripherique->logicalDpiX();
    LCorrectionY = double(LImage.logicalDpiY()) / LPeripherique->logicalDpiY();
  }
  APeintre.scale(AEchelleX * LCorrectionX, AEchelleY * LCorrectionY);
  APeintre.drawPicture(0, 0, LImage);
  APeintre.restore();
}

QImage TPageImpression::Rendre(double AEchelle) {
  // At least one pixel a side, as an empty image cannot be painted on: 3 pixels at 0.1 round to 0
  // and become 1.
  int LLargeur = std::max(1, static_cast<int>(std::lround(FTaillePixels.cx * AEchelle)));
  int LHauteur = std::max(1, static_cast<int>(std::lround(FTaillePixels.cy * AEchelle)));
  QImage LRendu(LLargeur, LHauteur, QImage::Format_RGB32);
  LRendu.fill(Qt::white);
  QPainter LPeintre(&LRendu);
  Rejouer(LPeintre, AEchelle, AEchelle);
  LPeintre.end();
  return LRendu;
}
