// The edge between our values and Qt's: colours ($00BBGGRR, system colours
// resolved), texts (UTF-16 both sides), rectangles (right and bottom outside on
// our side, a width and a height on Qt's) and font descriptions. Only the
// drawing, HTML and control libraries include it.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include "base/Chaine.h"
#include "base/CouleursPlateforme.h"
#include "base/TypesGraphiques.h"
#include "drawing/MetriquesPolice.h"

inline QColor CouleurVersQColor(TColor ACouleur, int AAlpha = 255) {
  TColor LRgb = ColorToRGB(ACouleur);
  return QColor(GetRValue(LRgb), GetGValue(LRgb), GetBValue(LRgb), AAlpha);
}
inline TColor QColorVersCouleur(const QColor& ACouleur) {
  return RGB(static_cast<uint8_t>(ACouleur.red()), static_cast<uint8_t>(ACouleur.green()),
             static_cast<uint8_t>(ACouleur.blue()));
}
// A pixel of a 32-bit image (0xAARRGGBB) as a colour value.
inline TColor PixelVersCouleur(uint32_t APixel) {
  // lint-permis(ordre-octets): colour channels of a value in memory, not bytes of a message
  return RGB(static_cast<uint8_t>(APixel >> 16), static_cast<uint8_t>(APixel >> 8), static_cast<uint8_t>(APixel));
}
inline uint32_t CouleurVersPixel(TColor ACouleur, uint8_t AAlpha = 255) {
  TColor LRgb = ColorToRGB(ACouleur);
  return (uint32_t(AAlpha) << 24) | (uint32_t(GetRValue(LRgb)) << 16) | (uint32_t(GetGValue(LRgb)) << 8) |
         GetBValue(LRgb);
}

inline QString ChaineVersQString(StringView ATexte) {
  return QString(reinterpret_cast<const QChar*>(ATexte.data()), static_cast<qsizetype>(ATexte.size()));
}
inline String QStringVersChaine(const QString& ATexte) {
  return String(reinterpret_cast<const char16_t*>(ATexte.utf16()), static_cast<size_t>(ATexte.size()));
}

inline QRect RectVersQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }
inline TRect QRectVersRect(const QRect& R) {
  return TRect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height());
}

// The Qt font of a description: the face asked (fontconfig substitutes a
// metric-compatible free face for Arial, Tahoma, Courier New …), the em size in
// pixels, bold and italic, no kerning.
QFont QFontDepuisDescription(const TypeDescriptionPolice& APolice, bool ASouligne = false, bool ABarre = false);
