// The fixture of the HTML engine's tests: screen at 96 DPI, the fake font
// metrics of the drawing layer (exact positions), the light theme.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DossierEssai.h"
#include "EchelleEcranTest.h"
#include "base/OptionsLibrairies.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"

class EnvironnementHtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnvironnement = std::make_unique<TEnvironnementGraphiqueTemporaire>();
    (*FEnvironnement)->PPIEcran = PPIEcranLogique(96);
    (*FEnvironnement)->Metriques = CreerFabriqueMetriquesFactices();
    FModeSombre = OptionsLibrairies().GestionThemesVCL.ModeSombre;
    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
  }
  void TearDown() override {
    OptionsLibrairies().GestionThemesVCL.ModeSombre = FModeSombre;
    FEnvironnement.reset();
  }

  static std::string DossierTemporaire() { return CreerDossierTemporaireEssai("html"); }

  std::unique_ptr<TEnvironnementGraphiqueTemporaire> FEnvironnement;
  bool FModeSombre = false;
};
