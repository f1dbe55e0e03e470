// Hue, lightness and saturation on the 0..240 scale, with integer arithmetic:
// the conversions both ways, the readable text colour for a background, and
// lighter or darker shades of a colour. All divisions truncate toward zero.
#pragma once

#include <cstdint>

#include "base/TypesGraphiques.h"

inline constexpr int HLSMAX = 240;
inline constexpr int RGBMAX = 255;

struct TypeCouleurTSL {
  uint16_t Teinte = 0;      // hue, 0..240
  uint16_t Luminosite = 0;  // lightness, 0..240
  uint16_t Saturation = 0;  // 0..240
  friend bool operator==(const TypeCouleurTSL&, const TypeCouleurTSL&) = default;
};

// An RGB colour (red in the low byte); a grey has saturation 0 and hue 160.
TypeCouleurTSL CouleurVersTSL(TColor ACouleur);
TColor TSLVersCouleur(const TypeCouleurTSL& ATSL);
// One component on the 0..240 scale between the low value A and the high value B.
int ValeurTeinte(int A, int B, int ATeinte);
// White or black, whichever reads on the colour (system colours resolved).
TColor CouleurTexteContrastee(TColor ACouleur);
// The lightness lowered (not below 0) or raised (not above 240) by the amount.
TColor AssombrirCouleur(TColor ACouleur, int AQuantite);
TColor EclaircirCouleur(TColor ACouleur, int AQuantite);
// The contrast ratio of two colours as readability guidelines define it (relative luminance, 1 to 21).
double RapportContrasteCouleurs(TColor A, TColor B);
// The colour darkened by steps of lightness until white text reads on it (ARapport, 4.5:1 for text, 3:1 for
// large or bold text); itself when it does already.
TColor FondPourTexteBlanc(TColor ACouleur, double ARapport = 4.5);
// White or black, whichever contrasts more with the colour.
TColor EncreLisibleSur(TColor AFond);
