// The machine settings of the assistance tests live in a private folder for
// the fixture's life; Ecrire sets one value of the assistance key.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DossierEssai.h"
#include "assistance/ReglagesAssistance.h"
#include "platform/DossiersProgramme.h"
#include "platform/MagasinReglages.h"

class TestAvecReglagesAssistance : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("reglages");
    setenv(CVariableRacineDossiers, FDossier.c_str(), 1);
  }
  void TearDown() override { unsetenv(CVariableRacineDossiers); }
  static void Ecrire(std::string_view ANom, std::string_view AValeur, std::string_view ASousCle = {}) {
    std::string LCle(CCleReglagesAssistance);
    if (!ASousCle.empty()) LCle.append("\\").append(ASousCle);
    bool LEchec = false;
    ASSERT_EQ(TMagasinReglages(TypePorteeReglages::prMachine).Ecrire(LCle, ANom, AValeur, LEchec), 0);
  }

 private:
  std::string FDossier;
};
