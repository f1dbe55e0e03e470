// Helpers of the cryptographic tests: run the openssl command-line tool as an
// oracle, and keep files in a private temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "AideTestsSysteme.h"
#include "DossierEssai.h"
#include "base/Chaine.h"
#include "base/Exceptions.h"

namespace outils_test_crypto {

struct TResultatCommande {
  int Statut = -1;
  std::string Sortie;
};

// The message of an exception as UTF-8.
inline std::string Message(const Exception& e) { return ChaineVersUtf8(e.Message()); }

// Runs a shell command line (its standard error joins the output when asked).
inline TResultatCommande Executer(const std::string& ACommande) {
  TResultatCommande r;
  FILE* f = popen(ACommande.c_str(), "r");
  if (!f) return r;
  std::array<char, 4096> LTampon;
  size_t n;
  while ((n = fread(LTampon.data(), 1, LTampon.size(), f)) > 0) r.Sortie.append(LTampon.data(), n);
  int s = pclose(f);
  r.Statut = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return r;
}

inline std::string ExecuterOk(const std::string& ACommande) {
  TResultatCommande r = Executer(ACommande);
  EXPECT_EQ(r.Statut, 0) << ACommande << "\n" << r.Sortie;
  return r.Sortie;
}

// A fresh folder under the tests' temporary root, removed with the object.
class TDossierTemporaire {
 public:
  TDossierTemporaire() : FChemin(CreerDossierTemporaireTest()) {}
  ~TDossierTemporaire() {
    std::error_code e;
    std::filesystem::remove_all(FChemin, e);
  }
  const std::filesystem::path& Chemin() const { return FChemin; }
  std::string operator/(const std::string& ANom) const { return (FChemin / ANom).string(); }

 private:
  std::filesystem::path FChemin;
};

inline void EcrireFichier(const std::string& AChemin, const void* ADonnees, size_t ALongueur) {
  std::ofstream f(AChemin, std::ios::binary);
  f.write(static_cast<const char*>(ADonnees), static_cast<std::streamsize>(ALongueur));
}
inline void EcrireFichier(const std::string& AChemin, const TBytes& AOctets) {
  EcrireFichier(AChemin, AOctets.data(), AOctets.size());
}
inline void EcrireFichier(const std::string& AChemin, const std::string& ATexte) { EcrireFichierTest(AChemin, ATexte); }
inline TBytes LireFichier(const std::string& AChemin) {
  std::string t = LireFichierTest(AChemin);
  return TBytes(t.begin(), t.end());
}

inline std::string EnHexaMinuscule(const uint8_t* p, size_t n) {
  static const char* c = "0123456789abcdef";
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    r += c[p[i] >> 4];
    r += c[p[i] & 15];
  }
  return r;
}
inline std::string EnHexaMinuscule(const TBytes& b) { return EnHexaMinuscule(b.data(), b.size()); }

// The first hexadecimal word of openssl's "-r" digest output.
inline std::string PremierMot(const std::string& ATexte) { return ATexte.substr(0, ATexte.find_first_of(" \n")); }

}  // namespace outils_test_crypto

namespace outils_test_crypto {

// The test certificates, made once for the whole suite (the test processes
// share them under a lock) in $ORVIK_TEST_TMP/pki-essais; without CTest, in
// the process's own temporary root.
inline std::string DossierPki() {
  const char* LBase = getenv("ORVIK_TEST_TMP");
  const std::string LRacine = LBase && *LBase ? LBase : RacineTemporaireEssais();
  std::string LDossier = LRacine + "/pki-essais-3";
  std::filesystem::create_directories(LDossier);
  const std::string LVerrou = "flock " + LDossier + "/.verrou -c '[ -f " + LDossier +
                              "/fait ] || " ORVIK_TEST_DIR "/creer-pki-essais.sh " + LDossier + "'";
  EXPECT_EQ(Executer(LVerrou).Statut, 0) << LVerrou;
  return LDossier;
}

inline std::string FichierPki(const std::string& ANom) { return DossierPki() + "/" + ANom; }

}  // namespace outils_test_crypto
