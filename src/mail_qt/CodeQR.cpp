/*
 * Turns a text into a QR code image at one pixel per module and paints that image stretched over a
 * control. ImageCodeQR leaves the scaling to Paint, so the image stays tiny and is independent of
 * the control's size.
 */
#include "CodeQR.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>
#include <string>

#include "base/BibliothequeDifferee.h"
#include "drawing/Graphiques.h"

namespace {
// libqrencode, loaded at the first code drawn (base/BibliothequeDifferee.h).
// clang-format off
#define ORVIK_FONCTIONS_QRENCODE(X) \
  X(QRcode_encodeString8bit) \
  X(QRcode_free)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiQrencode, ApiQrencode, ORVIK_SONAME, ORVIK_FONCTIONS_QRENCODE)
}  // namespace

QImage ImageCodeQR(StringView ATexte, int32_t AZoneCalme) {
  const TApiQrencode& LQr = ApiQrencode();
  if (ATexte.empty() || !LQr.Erreur.empty()) return {};  // no code: the dialog shows the address alone
  const std::string LOctets = ChaineVersUtf8(ATexte);
  // Version 0 lets the library pick the smallest symbol that holds the text. The deleter comes
  // from the same loaded table, so the code is freed by the library that allocated it.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> LCode(LQr.QRcode_encodeString8bit(LOctets.c_str(), 0, QR_ECLEVEL_M),
                                                        LQr.QRcode_free);
  if (!LCode) return {};
  const int n = LCode->width;
  // The quiet zone counts on both sides: a code 21 modules wide with a zone of 2 gives a 25 by 25
  // image.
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
  // Smoothing would blend neighbouring modules into grey when the image is enlarged.
  P->setRenderHint(QPainter::SmoothPixmapTransform, false);
  P->drawImage(QRect(0, 0, GetWidth(), GetHeight()), FImage);
  P->restore();
}
