// Temporary files of the tests: one root per test process, under
// $ORVIK_TEST_TMP (set by CTest), else $TMPDIR, else /tmp, removed with
// everything in it when the process that made it ends. Nothing a test makes
// outlives its process, whether the test removes it or not.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace essais_detail {

class TRacineTemporaire {
 public:
  static const std::string& Chemin() {
    static TRacineTemporaire LRacine;
    return LRacine.FChemin;
  }
  TRacineTemporaire(const TRacineTemporaire&) = delete;
  TRacineTemporaire& operator=(const TRacineTemporaire&) = delete;

 private:
  TRacineTemporaire() : FProcessus(::getpid()) {
    const char* LBase = std::getenv("ORVIK_TEST_TMP");
    if (LBase == nullptr || *LBase == '\0') LBase = std::getenv("TMPDIR");
    const std::string LDossier = LBase != nullptr && *LBase != '\0' ? LBase : "/tmp";
    std::error_code e;
    std::filesystem::create_directories(LDossier, e);
    // Short: local socket paths made under it are limited to 107 bytes.
    std::string LModele = LDossier + "/rXXXXXX";
    if (mkdtemp(LModele.data()) == nullptr) throw std::runtime_error("mkdtemp " + LModele);
    FChemin = LModele;
  }
  ~TRacineTemporaire() {
    // A forked child that exits normally must not take its parent's files.
    if (::getpid() != FProcessus) return;
    std::error_code e;
    std::filesystem::remove_all(FChemin, e);
  }

  pid_t FProcessus;
  std::string FChemin;
};

}  // namespace essais_detail

// The root of this process's temporary files.
inline const std::string& RacineTemporaireEssais() { return essais_detail::TRacineTemporaire::Chemin(); }

// A new folder APrefixe-XXXXXX under the root; raises when it cannot be made.
inline std::string CreerDossierTemporaireEssai(const char* APrefixe) {
  std::string LModele = RacineTemporaireEssais() + "/" + APrefixe + "-XXXXXX";
  if (mkdtemp(LModele.data()) == nullptr) throw std::runtime_error("mkdtemp " + LModele);
  return LModele;
}
