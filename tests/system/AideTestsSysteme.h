// Shared by the tests of system services: a temporary folder that holds the whole tree of
// special folders for the duration of a test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DossierEssai.h"
#include "platform/DossiersProgramme.h"

inline std::string CreerDossierTemporaireTest() { return CreerDossierTemporaireEssai("systeme"); }

inline void EcrireFichierTest(const std::string& AChemin, const std::string& AContenu) {
  std::ofstream(AChemin, std::ios::binary | std::ios::trunc) << AContenu;
}

inline std::string LireFichierTest(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Moves the special folders into a fresh temporary folder; restores the environment after.
class TestAvecRacineTemporaire : public ::testing::Test {
 protected:
  void SetUp() override {
    FRacine = CreerDossierTemporaireTest();
    const char* LAncienne = std::getenv(CVariableRacineDossiers);
    FAvaitAncienne = LAncienne != nullptr;
    if (LAncienne) FAncienne = LAncienne;
    setenv(CVariableRacineDossiers, FRacine.c_str(), 1);
  }
  void TearDown() override {
    if (FAvaitAncienne)
      setenv(CVariableRacineDossiers, FAncienne.c_str(), 1);
    else
      unsetenv(CVariableRacineDossiers);
    std::error_code e;
    std::filesystem::permissions(FRacine, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, e);
    std::filesystem::remove_all(FRacine, e);
  }
  std::string FRacine;

 private:
  std::string FAncienne;
  bool FAvaitAncienne = false;
};
