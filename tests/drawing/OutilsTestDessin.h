// What the drawing tests share: a fixture with the fake font metrics, 96 DPI and
// the light theme, and helpers to read pixels of a bitmap.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include "ApplicationQtTest.h"
#include "ModeSombreTemporaire.h"
#include "PixelsTest.h"
#include "base/OptionsLibrairies.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Graphiques.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/PontQt.h"

class TestDessin : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [] { return 96; };
    FEnv->RatioPixels = [] { return 1.0; };
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TModeSombreTemporaire FClair{false};
};

// A bitmap of the size filled with a colour.
inline std::unique_ptr<TBitmap> BitmapRempli(int32_t ALargeur, int32_t AHauteur, TColor ACouleur) {
  auto LBitmap = std::make_unique<TBitmap>(ALargeur, AHauteur);
  LBitmap->Canvas().Brush().SetColor(ACouleur);
  LBitmap->Canvas().FillRect(TRect(0, 0, ALargeur, AHauteur));
  return LBitmap;
}

// The colour at a logical point of the bitmap (its image is at the bitmap's pixel ratio).
inline TColor Pixel(TBitmap& ABitmap, int32_t X, int32_t Y) {
  return PixelVersCouleur(PixelLogique(ABitmap.Image(), X, Y).rgb());
}

// Number of pixels of a colour in a rectangle.
inline int CompterPixels(TBitmap& ABitmap, const TRect& R, TColor ACouleur) {
  const QImage& LImage = ABitmap.Image();
  int n = 0;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (LImage.valid(x, y) && PixelVersCouleur(LImage.pixel(x, y)) == ColorToRGB(ACouleur)) ++n;
  return n;
}
