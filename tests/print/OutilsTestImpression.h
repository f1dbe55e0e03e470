// What the print tests share: a fixture with the fake font metrics, a screen of
// 96 dots per inch, no printer and no current converter (so converters of the
// printer kind work at 600 dots per inch).
#pragma once

#include <gtest/gtest.h>

#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "print/ConvertisseurUnitesImp.h"

class TestImpression : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [] { return 96; };
    FEnv->RatioPixels = [] { return 1.0; };
    DefinirImprimanteReference({});
    DefinirConvertisseurCourant(nullptr);
  }
  void TearDown() override {
    DefinirImprimanteReference({});
    DefinirConvertisseurCourant(nullptr);
  }
  TEnvironnementGraphiqueTemporaire FEnv;
};
