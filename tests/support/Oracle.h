// Runs a tool that no one here wrote (uconv, xxd, python3) on some input and
// returns its standard output: the oracles of the text and coding tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "DossierEssai.h"

namespace oracle {

inline std::string DossierTemporaire() { return CreerDossierTemporaireEssai("oracle"); }

// The command reads the input from the file named by "{}" (or from its standard input when "{}" is absent).
inline std::string Executer(std::string ACommande, const std::string& AEntree) {
  static const std::string LDossier = DossierTemporaire();
  const std::string LFichier = LDossier + "/entree-" + std::to_string(::getpid());
  {
    std::ofstream f(LFichier, std::ios::binary | std::ios::trunc);
    f << AEntree;
  }
  auto p = ACommande.find("{}");
  if (p == std::string::npos)
    ACommande += " < '" + LFichier + "'";
  else
    ACommande.replace(p, 2, "'" + LFichier + "'");
  std::string LSortie;
  FILE* f = ::popen(ACommande.c_str(), "r");
  if (f == nullptr) return LSortie;
  std::array<char, 4096> tampon;
  size_t n;
  while ((n = std::fread(tampon.data(), 1, tampon.size(), f)) > 0) LSortie.append(tampon.data(), n);
  int statut = ::pclose(f);
  EXPECT_EQ(statut, 0) << ACommande;
  return LSortie;
}

inline bool Disponible(const char* AOutil) { return ::access(AOutil, X_OK) == 0; }

}  // namespace oracle
