// What the GUI tests measure in what a widget paints (a grab at the screen's
// device pixel ratio): the colour at a logical point, and the contrast ratio of
// two colours as readability guidelines define it (relative luminance, 1:1 to
// 21:1).
#pragma once

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

// The colour at a logical point of a picture rendered at its device pixel ratio.
inline QColor PixelLogique(const QImage& I, double x, double y) {
  const double r = I.devicePixelRatio();
  const int px = std::clamp(static_cast<int>(std::floor(x * r)), 0, I.width() - 1);
  const int py = std::clamp(static_cast<int>(std::floor(y * r)), 0, I.height() - 1);
  return QColor(I.pixel(px, py));
}

inline double LuminanceRelative(QColor c) {
  auto Canal = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Canal(c.red()) + 0.7152 * Canal(c.green()) + 0.0722 * Canal(c.blue());
}

inline double RapportContraste(QColor a, QColor b) {
  const double la = LuminanceRelative(a), lb = LuminanceRelative(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
