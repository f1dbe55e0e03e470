#include "CodeQR.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>

#include "drawing/Graphiques.h"

QImage ImageCodeQR(StringView ATexte, int32_t AZoneCalme) {
  if (ATexte.empty()) return {};
  const std::string LOctets = ChaineVersUtf8(ATexte);
  std::unique_ptr<QRcode, decltype(&QRcode_free)> LCode(QRcode_encodeString8bit(LOctets.c_str(), 0, QR_ECLEVEL_M),
                                                        &QRcode_free);
  if (!LCode) return {};
  const int n = LCode->width;
  const int LCote = n + 2 * AZoneCalme;
  QImage LImage(LCote, LCote, QImage::Format_RGB32);
  LImage.fill(Qt::white);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      // Bit 0 of each module's byte: dark.
      if (LCode->data[y * n + x] & 1) LImage.setPixel(x + AZoneCalme, y + AZoneCalme, qRgb(0, 0, 0));
  return LImage;
}

void TImageCodeQR::SetImage(QImage AImage) {
  FImage = std::move(AImage);
  update();
}

void TImageCodeQR::Paint() {
  if (FImage.isNull()) return;
  QPainter* P = Canvas().Peintre();
  if (P == nullptr) return;
  P->save();
  P->setRenderHint(QPainter::SmoothPixmapTransform, false);
  P->drawImage(QRect(0, 0, GetWidth(), GetHeight()), FImage);
  P->restore();
}
