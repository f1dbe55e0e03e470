/*
 * Converts colours to hue, lightness and saturation and back, and builds on this to shade a colour
 * and choose a readable ink. Darkening and lightening go through both conversions, so integer
 * rounding can shift a colour slightly even for an amount of 0. Contrast is measured separately,
 * in floating point on relative luminance, and FondPourTexteBlanc joins the two by darkening until
 * the measured ratio suffices.
 */
#include "CouleursTSL.h"

#include <algorithm>
#include <cmath>

#include "base/CouleursPlateforme.h"

TypeCouleurTSL CouleurVersTSL(TColor ACouleur) {
  int R = GetRValue(ACouleur), G = GetGValue(ACouleur), B = GetBValue(ACouleur);
  int Mx = std::max({R, G, B}), Mn = std::min({R, G, B});
  TypeCouleurTSL LTSL;
  int L = ((Mx + Mn) * HLSMAX + RGBMAX) / (2 * RGBMAX);
  LTSL.Luminosite = static_cast<uint16_t>(L);
  // A grey must leave here, since D would be 0 and is a divisor below.
  if (Mx == Mn) {
    LTSL.Saturation = 0;
    LTSL.Teinte = HLSMAX * 2 / 3;
    return LTSL;
  }
  int D = Mx - Mn, Somme = Mx + Mn;
  if (L <= HLSMAX / 2)
    LTSL.Saturation = static_cast<uint16_t>((D * HLSMAX + Somme / 2) / Somme);
  else
    LTSL.Saturation = static_cast<uint16_t>((D * HLSMAX + (2 * RGBMAX - Somme) / 2) / (2 * RGBMAX - Somme));
  int Rd = ((Mx - R) * (HLSMAX / 6) + D / 2) / D;
  int Gd = ((Mx - G) * (HLSMAX / 6) + D / 2) / D;
  int Bd = ((Mx - B) * (HLSMAX / 6) + D / 2) / D;
  // Pure red has D = 255, Gd = Bd = 40 and so hue 0. With red 255, green 0, blue 128, Bd is 20 and
  // H is -20, which wraps to 220.
  int H;
  if (R == Mx)
    H = Bd - Gd;
  else if (G == Mx)
    H = HLSMAX / 3 + Rd - Bd;
  else
    H = 2 * HLSMAX / 3 + Gd - Rd;
  if (H < 0) H += HLSMAX;
  if (H > HLSMAX) H -= HLSMAX;
  LTSL.Teinte = static_cast<uint16_t>(H);
  return LTSL;
}

// Rises from A to B over hues 0..40, stays at B up to 120, falls back by 160, then stays at A.
// Only one turn is corrected, enough for the offsets of 80 used below.
int ValeurTeinte(int A, int B, int ATeinte) {
  if (ATeinte < 0) ATeinte += HLSMAX;
  if (ATeinte > HLSMAX) ATeinte -= HLSMAX;
  if (ATeinte < HLSMAX / 6) return A + ((B - A) * ATeinte + HLSMAX / 12) / (HLSMAX / 6);
  if (ATeinte < HLSMAX / 2) return B;
  if (ATeinte < HLSMAX * 2 / 3) return A + ((B - A) * (HLSMAX * 2 / 3 - ATeinte) + HLSMAX / 12) / (HLSMAX / 6);
  return A;
}

TColor TSLVersCouleur(const TypeCouleurTSL& ATSL) {
  int L = ATSL.Luminosite, S = ATSL.Saturation, H = ATSL.Teinte;
  if (S == 0) {
    int V = L * RGBMAX / HLSMAX;
    return RGB(static_cast<uint8_t>(V), static_cast<uint8_t>(V), static_cast<uint8_t>(V));
  }
  // M2 is the highest component and M1 the lowest: lightness 120 with saturation 240 gives 240 and
  // 0.
  int M2 = L <= HLSMAX / 2 ? (L * (HLSMAX + S) + HLSMAX / 2) / HLSMAX : L + S - (L * S + HLSMAX / 2) / HLSMAX;
  int M1 = 2 * L - M2;
  auto Composante = [&](int AT) {
    return static_cast<uint8_t>(std::clamp((ValeurTeinte(M1, M2, AT) * RGBMAX + HLSMAX / 2) / HLSMAX, 0, 255));
  };
  return RGB(Composante(H + HLSMAX / 3), Composante(H), Composante(H - HLSMAX / 3));
}

TColor CouleurTexteContrastee(TColor ACouleur) {
  TypeCouleurTSL LTSL = CouleurVersTSL(ColorToRGB(ACouleur));
  if (LTSL.Luminosite < 96) return RGB(255, 255, 255);
  if (LTSL.Luminosite > 160) return RGB(0, 0, 0);
  // At middle lightness the hue decides: past 120, blues and purples take white, as do greys with
  // their hue of 160.
  return LTSL.Teinte > 120 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

TColor AssombrirCouleur(TColor ACouleur, int AQuantite) {
  TypeCouleurTSL LTSL = CouleurVersTSL(ACouleur);
  LTSL.Luminosite = static_cast<uint16_t>(std::clamp(int(LTSL.Luminosite) - AQuantite, 0, HLSMAX));
  return TSLVersCouleur(LTSL);
}

TColor EclaircirCouleur(TColor ACouleur, int AQuantite) {
  TypeCouleurTSL LTSL = CouleurVersTSL(ACouleur);
  LTSL.Luminosite = static_cast<uint16_t>(std::clamp(int(LTSL.Luminosite) + AQuantite, 0, HLSMAX));
  return TSLVersCouleur(LTSL);
}

namespace {
double LuminanceRelative(TColor ACouleur) {
  const TColor c = ColorToRGB(ACouleur);
  auto Canal = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Canal(GetRValue(c)) + 0.7152 * Canal(GetGValue(c)) + 0.0722 * Canal(GetBValue(c));
}
}  // namespace

double RapportContrasteCouleurs(TColor A, TColor B) {
  const double a = LuminanceRelative(A), b = LuminanceRelative(B);
  // The 0.05 terms keep the divisor above zero; white on black gives 1.05 / 0.05 = 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TColor FondPourTexteBlanc(TColor ACouleur, double ARapport) {
  TColor LFond = ColorToRGB(ACouleur);
  // Sixty steps of 4 span the whole 0..240 scale, so the loop ends even for a ratio that cannot be
  // reached.
  for (int i = 0; i < 60 && RapportContrasteCouleurs(LFond, RGB(255, 255, 255)) < ARapport; ++i)
    LFond = AssombrirCouleur(LFond, 4);
  return LFond;
}

TColor EncreLisibleSur(TColor AFond) {
  return RapportContrasteCouleurs(AFond, RGB(255, 255, 255)) >= RapportContrasteCouleurs(AFond, RGB(0, 0, 0))
             ? RGB(255, 255, 255)
             : RGB(0, 0, 0);
}
