// The QR code of an address (libqrencode): one pixel per module, dark modules
// black, the others white, with a quiet zone of 2 modules around; and the
// control that shows it stretched to its size, module edges kept sharp at any
// device pixel ratio.
#pragma once

#include <QImage>

#include "drawing/Controles.h"

inline constexpr int32_t CZoneCalmeCodeQR = 2;

// A null image when the text is empty or too long for a QR code.
QImage ImageCodeQR(StringView ATexte, int32_t AZoneCalme = CZoneCalmeCodeQR);

class TImageCodeQR : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  void SetImage(QImage AImage);
  const QImage& GetImage() const { return FImage; }

 protected:
  void Paint() override;

 private:
  QImage FImage;
};
