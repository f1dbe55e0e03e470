/*
 * Converts colours between packed integers, pixel bytes and HSV, and recolours bitmaps from pairs
 * of colours. Recolouring first turns the pairs into two curves, then walks the pixels: a colour
 * found in the map is replaced directly, another goes through the curves and its result joins the
 * same map. Because the map is shared, pairs belong before the first ChangeImage after a Clear:
 * the curves are built once, while the map holds nothing but pairs. Bitmaps are switched to 32
 * bits before their rows are read as pixel structures.
 */
#include "UtilitairesCouleur.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "Graphiques.h"
#include "base/Exceptions.h"

namespace {

// The map's "absent" value: no colour value has a high byte of $FF here.
constexpr uint32_t CAbsent = 0xFFFFFFFFu;

double ArrondiPairReel(double AValeur) { return std::nearbyint(AValeur); }

// The pixel at a position of the walk, rows from the bottom up.
template <class F>
void ParcourirPixels(TBitmap& ABitmap, F&& AFaire) {
  const int32_t LLargeur = ABitmap.GetWidth(), LHauteur = ABitmap.GetHeight();
  for (int32_t y = LHauteur - 1; y >= 0; --y) {
    // The cast steps four bytes per pixel, so callers run PasserEn32Bits first. Pixels are passed
    // by reference, which lets ChangeImage rewrite them in place.
    auto* LLigne = reinterpret_cast<TypeCouleurRGB*>(ABitmap.ScanLine(y));
    for (int32_t x = 0; x < LLargeur; ++x) AFaire(LLigne[x]);
  }
}

void PasserEn32Bits(TBitmap& ABitmap) { ABitmap.SetPixelFormat(pf32bit); }

}  // namespace

TypeCouleurRGB TUtilitairesCouleur::GetRGB(TColor ACol) {
  // TColor keeps red in its low byte while the structure starts with blue: $000080FF gives Rouge
  // 255, Vert 128, Bleu 0.
  return TypeCouleurRGB{GetBValue(ACol), GetGValue(ACol), GetRValue(ACol), 0};
}

int32_t TUtilitairesCouleur::SetRGB(uint8_t AR, uint8_t AG, uint8_t AB) { return RGB(AR, AG, AB); }
int32_t TUtilitairesCouleur::SetRGB(const TypeCouleurRGB& ARGB) { return RGB(ARGB.Rouge, ARGB.Vert, ARGB.Bleu); }

void TUtilitairesCouleur::RGBtoHSV(TColor AColor, double& ATeinte, double& ASaturation, double& AValue) {
  float r = GetRValue(AColor) / 255.0f, g = GetGValue(AColor) / 255.0f, b = GetBValue(AColor) / 255.0f;
  float LMax = std::max({r, g, b}), LMin = std::min({r, g, b});
  float LDelta = LMax - LMin;
  float h = 0, s = 0;
  // Equal channels leave hue and saturation at 0; the test also avoids a division by zero, black
  // included.
  if (LDelta != 0) {
    s = LDelta / LMax;
    float dr = ((LMax - r) / 6 + LDelta / 2) / LDelta;
    float dg = ((LMax - g) / 6 + LDelta / 2) / LDelta;
    float db = ((LMax - b) / 6 + LDelta / 2) / LDelta;
    // The largest channel sets the base of the hue, as a fraction of a turn. For (255, 128, 0), db
    // is 0.667 and dg 0.583, so h is 0.084 and the hue 30.
    if (r == LMax)
      h = db - dg;
    else if (g == LMax)
      h = 1.0f / 3 + dr - db;
    else
      h = 2.0f / 3 + dg - dr;
    // With red largest and more blue than green the difference is negative: (255, 0, 128) gives
    // -0.084, brought round to 0.916, hence hue 330.
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
  }
  ATeinte = ArrondiPairReel(double(h) * 360);
  ASaturation = ArrondiPairReel(double(s) * 100);
  AValue = ArrondiPairReel(double(LMax) * 100);
}

TColor TUtilitairesCouleur::HSVtoRGB(double ATeinte, double ASaturation, double AValue) {
  float s = static_cast<float>(ASaturation / 100), v = static_cast<float>(AValue / 100);
  float r, g, b;
  if (s == 0) {
    r = g = b = v;
  } else {
    // The integer part selects a sector of 60 degrees, f the position inside it. Hue 210,
    // saturation 50, value 80 give i = 3, f = 0.5, p = 0.4, q = 0.6, so the colour is (102, 153,
    // 204).
    float h = static_cast<float>(ATeinte / 360) * 6;
    int i = static_cast<int>(std::floor(h));
    float f = h - static_cast<float>(i);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
      case 0:
        r = v, g = t, b = p;
        break;
      case 1:
        r = q, g = v, b = p;
        break;
      case 2:
        r = p, g = v, b = t;
        break;
      case 3:
        r = p, g = q, b = v;
        break;
      case 4:
        r = t, g = p, b = v;
        break;
      default:
        r = v, g = p, b = q;
        break;
    }
  }
  auto Octet = [](float c) { return static_cast<uint8_t>(std::clamp(ArrondiPairReel(double(c) * 255), 0.0, 255.0)); };
  return SetRGB(Octet(r), Octet(g), Octet(b));
}

bool TUtilitairesCouleur::EstUnNiveauDeGris(const TypeCouleurRGB& ARGB) {
  return ARGB.Rouge == ARGB.Vert && ARGB.Vert == ARGB.Bleu;
}
bool TUtilitairesCouleur::EstUnNiveauDeGris(TColor AColor) { return EstUnNiveauDeGris(GetRGB(AColor)); }

bool TUtilitairesCouleur::CouleursIdentique(const TypeCouleurRGB& AC1, const TypeCouleurRGB& AC2) {
  return AC1.Rouge == AC2.Rouge && AC1.Vert == AC2.Vert && AC1.Bleu == AC2.Bleu;
}

TColor TUtilitairesCouleur::CouleurDominante(TBitmap& ABitmap) {
  if (ABitmap.GetEmpty()) return 0;
  // The caller's own bitmap changes format here, although its pixels are only read.
  PasserEn32Bits(ABitmap);
  const TRef<TAssociationCardinalCardinal_BASE> LComptes =
      TAssociationCardinalCardinal_BASE::CreateAvecDefaut(0, false);
  uint32_t LMeilleurCompte = 0;
  TColor LResultat = 0;
  ParcourirPixels(ABitmap, [&](const TypeCouleurRGB& APixel) {
    uint32_t LCouleur = static_cast<uint32_t>(SetRGB(APixel));
    uint32_t LCompte = LComptes->GetValeur(LCouleur) + 1;
    LComptes->SetValeur(LCouleur, LCompte);
    // The strict comparison settles ties: for pixels A, B, B, A, B reaches two first and A's equal
    // count does not displace it.
    if (LCompte > LMeilleurCompte) {
      LMeilleurCompte = LCompte;
      LResultat = static_cast<TColor>(LCouleur);
    }
  });
  return LResultat;
}

// ---------------------------------------------------------------------------

void TDroitesParMorceaux::AjoutePoint(double AX, double AY) {
  // Inserting before the first point at or beyond AX keeps the list sorted.
  auto LPlace = std::find_if(FListePoints.begin(), FListePoints.end(), [&](const TPoint2D& P) { return P.X() >= AX; });
  if (LPlace != FListePoints.end() && LPlace->X() == AX) return;
  FListePoints.insert(LPlace, TPoint2D(AX, AY));
  // The segments were built from the old points; CalculeYFromX rebuilds them at its next call.
  FListeEquations.clear();
}

bool TDroitesParMorceaux::CalculeYFromX(double AX, double& AY) {
  try {
    if (FListeEquations.empty()) {
      if (FListePoints.size() < 2) return false;
      for (size_t i = 0; i + 1 < FListePoints.size(); ++i)
        FListeEquations.emplace_back(FListePoints[i], FListePoints[i + 1], false);
    }
    // The last segment is the default. With points at 0, 50 and 100, X = 25 takes segment 0, X =
    // 50 takes segment 1 because the comparison is strict, and X = 120 keeps segment 1.
    size_t LSegment = FListeEquations.size() - 1;
    for (size_t i = 0; i + 1 < FListePoints.size(); ++i) {
      if (AX < FListePoints[i + 1].X()) {
        LSegment = i;
        break;
      }
    }
    return FListeEquations[LSegment].CalcYFromX(AX, AY);
  } catch (const Exception&) {
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

void TDroitesParMorceaux::Clear() {
  FListePoints.clear();
  FListeEquations.clear();
}

// ---------------------------------------------------------------------------

TBitmapChangeColor::TBitmapChangeColor() { Clear(); }
TBitmapChangeColor::~TBitmapChangeColor() = default;

void TBitmapChangeColor::Clear() {
  FCourbeValeur.Clear();
  FCourbeSaturation.Clear();
  FTeinte = 0;
  FNombreConversions = 0;
  // An unknown colour reads as CAbsent, which NouvelleCouleur tests for. The options and the
  // transparent colour survive a Clear.
  FAssociationCouleurs = TAssociationCardinalCardinal_BASE::CreateAvecDefaut(CAbsent, false);
}

TColor TBitmapChangeColor::GetTransparentColor() const { return TUtilitairesCouleur::SetRGB(FColorTransparent); }
void TBitmapChangeColor::SetTransparentColor(TColor ACouleur) {
  FColorTransparent = TUtilitairesCouleur::GetRGB(ACouleur);
}

void TBitmapChangeColor::AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest) {
  FAssociationCouleurs->SetValeur(static_cast<uint32_t>(AColorSrc), static_cast<uint32_t>(AColorDest));
}

// A pair going from saturation 50, value 80 to saturation 100, value 40 gives the value curve (0,
// 0), (80, 40), (100, 100): a pixel of value 40 becomes 20, one of value 90 becomes 70.
void TBitmapChangeColor::ConstruireCourbes() {
  uint32_t LSource;
  bool LEncore = FAssociationCouleurs->PremiereClef(LSource);
  while (LEncore) {
    uint32_t LCible = FAssociationCouleurs->GetValeur(LSource);
    double hs, ss, vs, ht, st, vt;
    TUtilitairesCouleur::RGBtoHSV(static_cast<TColor>(LSource), hs, ss, vs);
    TUtilitairesCouleur::RGBtoHSV(static_cast<TColor>(LCible), ht, st, vt);
    FCourbeValeur.AjoutePoint(vs, vt);
    FCourbeSaturation.AjoutePoint(ss, st);
    // Hue 0 counts as not yet set, so the first pair met with a non-zero target hue decides.
    if (FTeinte == 0) FTeinte = ht;
    LEncore = FAssociationCouleurs->ClefSuivante(LSource);
  }
  // The end points come last because AjoutePoint ignores an X already present: a pair's own point
  // at 0 or 100 wins. They also guarantee the two points a segment needs.
  FCourbeValeur.AjoutePoint(0, 0);
  FCourbeValeur.AjoutePoint(100, 100);
  FCourbeSaturation.AjoutePoint(0, 0);
  FCourbeSaturation.AjoutePoint(100, 100);
}

bool TBitmapChangeColor::NouvelleCouleur(const TypeCouleurRGB& APixel, TypeCouleurRGB& ANouveau) {
  if (FTransparent && TUtilitairesCouleur::CouleursIdentique(APixel, FColorTransparent)) return false;
  if (FIgnoreGris && TUtilitairesCouleur::EstUnNiveauDeGris(APixel)) return false;
  uint32_t c = static_cast<uint32_t>(TUtilitairesCouleur::SetRGB(APixel));
  // Black and white are left alone before the map is consulted, so a pair naming them as source
  // shapes the curves but changes no pixel.
  if (c == 0xFFFFFFu || c == 0) return false;
  uint32_t LConnue = FAssociationCouleurs->GetValeur(c);
  if (LConnue != CAbsent) {
    ANouveau = TUtilitairesCouleur::GetRGB(static_cast<TColor>(LConnue));
    return true;
  }
  if (FChangeSeulementCouleursDuJeuDeCouleur) return false;
  double h, s, v, s2, v2;
  TUtilitairesCouleur::RGBtoHSV(static_cast<TColor>(c), h, s, v);
  if (!FCourbeValeur.CalculeYFromX(v, v2) || !FCourbeSaturation.CalculeYFromX(s, s2)) return false;
  // The pixel's own hue is dropped; only its saturation and value, moved along the curves,
  // survive.
  TColor LNouvelle = TUtilitairesCouleur::HSVtoRGB(FTeinte, s2, v2);
  ++FNombreConversions;
  FAssociationCouleurs->SetValeur(c, static_cast<uint32_t>(LNouvelle));
  ANouveau = TUtilitairesCouleur::GetRGB(LNouvelle);
  return true;
}

bool TBitmapChangeColor::ChangeImage(TBitmap& ABitmap) {
  if (ABitmap.GetWidth() == 0 || ABitmap.GetHeight() == 0) return false;
  PasserEn32Bits(ABitmap);
  if (FCourbeValeur.NombrePoints() == 0) ConstruireCourbes();
  try {
    ParcourirPixels(ABitmap, [&](TypeCouleurRGB& APixel) {
      TypeCouleurRGB LNouveau;
      if (!NouvelleCouleur(APixel, LNouveau)) return;
      // The fourth byte keeps what the image format gives it (opaque or alpha).
      LNouveau.Reserved = APixel.Reserved;
      APixel = LNouveau;
    });
  } catch (const Exception&) {
    return false;
  }
  return true;
}
