// Shared by the application framework's tests: a temporary tree of special
// folders for one test, the command line of the test, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DossierEssai.h"
#include "application/LigneDeCommande.h"
#include "platform/DossiersProgramme.h"

inline std::string CreerDossierTemporaireTest(const char* APrefixe = "application") {
  return CreerDossierTemporaireEssai(APrefixe);
}

inline void EcrireFichierTest(const std::string& AChemin, const std::string& AContenu) {
  std::filesystem::create_directories(std::filesystem::path(AChemin).parent_path());
  std::ofstream(AChemin, std::ios::binary | std::ios::trunc) << AContenu;
}

inline std::string LireFichierTest(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// An environment variable set (or removed) for the length of a scope.
class TVariableEnvironnement {
 public:
  TVariableEnvironnement(const char* ANom, const char* AValeur) : FNom(ANom) {
    if (const char* v = std::getenv(ANom)) {
      FAvait = true;
      FAncienne = v;
    }
    if (AValeur)
      setenv(ANom, AValeur, 1);
    else
      unsetenv(ANom);
  }
  ~TVariableEnvironnement() {
    if (FAvait)
      setenv(FNom.c_str(), FAncienne.c_str(), 1);
    else
      unsetenv(FNom.c_str());
  }

 private:
  std::string FNom, FAncienne;
  bool FAvait = false;
};

// Moves the special folders into a fresh temporary folder and empties the
// command line; restores both after the test.
class TestAvecRacineTemporaire : public ::testing::Test {
 protected:
  void SetUp() override {
    FRacine = CreerDossierTemporaireTest();
    FRacineDossiers = std::make_unique<TVariableEnvironnement>(CVariableRacineDossiers, FRacine.c_str());
    TLigneDeCommande::DefinirParametres({});
  }
  void TearDown() override {
    TLigneDeCommande::OublierParametres();
    FRacineDossiers.reset();
    std::error_code e;
    std::filesystem::permissions(FRacine, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, e);
    std::filesystem::remove_all(FRacine, e);
  }
  std::string DonneesCommunes() const { return FRacine + "/machine-data"; }

  std::string FRacine;

 private:
  std::unique_ptr<TVariableEnvironnement> FRacineDossiers;
};

// The output of a command run by the shell (the test's own fixed text).
inline std::string SortieCommande(const std::string& ACommande) {
  std::string r;
  if (FILE* f = popen(ACommande.c_str(), "r")) {
    char b[4096];
    size_t n;
    while ((n = fread(b, 1, sizeof b, f)) > 0) r.append(b, n);
    pclose(f);
  }
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
  return r;
}
