// The fixture of the HTML engine's tests: screen at 96 DPI, the fake font
// metrics of the drawing layer (exact positions), the light theme.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "base/OptionsLibrairies.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"

class EnvironnementHtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnvironnement = std::make_unique<TEnvironnementGraphiqueTemporaire>();
    (*FEnvironnement)->PPIEcran = [] { return 96; };
    (*FEnvironnement)->Metriques = CreerFabriqueMetriquesFactices();
    FModeSombre = OptionsLibrairies().GestionThemesVCL.ModeSombre;
    OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
  }
  void TearDown() override {
    OptionsLibrairies().GestionThemesVCL.ModeSombre = FModeSombre;
    FEnvironnement.reset();
  }

  static std::string DossierTemporaire() {
    const char* d = std::getenv("ORVIK_TEST_TMP");
    std::string LDossier = (d && *d) ? d : "/tmp";
    LDossier += "/html";
    std::string LCommande = "mkdir -p '" + LDossier + "'";
    if (std::system(LCommande.c_str()) != 0) return "/tmp";
    return LDossier;
  }

  std::unique_ptr<TEnvironnementGraphiqueTemporaire> FEnvironnement;
  bool FModeSombre = false;
};
