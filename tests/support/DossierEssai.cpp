#include "DossierEssai.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Room kept for what the tests put under the root: a folder of their own, "orvik/" and a socket's name.
constexpr size_t CLongueurMaxBase = 40;

// The base of the root: $TMPDIR when it is an absolute path short enough and a folder, else /tmp.
std::string BaseRacine() {
  const char* LTmp = std::getenv("TMPDIR");
  struct stat s;
  if (LTmp != nullptr && LTmp[0] == '/' && std::char_traits<char>::length(LTmp) <= CLongueurMaxBase &&
      stat(LTmp, &s) == 0 && S_ISDIR(s.st_mode) && access(LTmp, W_OK | X_OK) == 0)
    return LTmp;
  return "/tmp";
}

struct TRacine {
  pid_t Processus = 0;
  std::string Chemin;
  std::string AutresComptes;
};

// Never destroyed: it is read after the static objects' destructors have run.
TRacine& Racine() {
  static TRacine* const LRacine = new TRacine;
  return *LRacine;
}

// Made before the other static objects (priority 101, the first allowed to programs) and before any
// thread, since it changes the environment.
__attribute__((constructor(101))) void CreerRacine() {
  TRacine& r = Racine();
  std::string LModele = BaseRacine() + "/orvik-essais-XXXXXX";
  if (mkdtemp(LModele.data()) == nullptr) {
    std::perror(("mkdtemp " + LModele).c_str());
    std::_Exit(2);
  }
  r.Processus = ::getpid();
  r.Chemin = LModele;
  setenv("ORVIK_RUNTIME_DIR", r.Chemin.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", r.Chemin.c_str(), 1);
  // The services' folder of the machine (platform/TubesLocaux.h) never meets the tests: one that does not exist.
  setenv("ORVIK_DOSSIER_SERVICES", (r.Chemin + "/services").c_str(), 1);
}

// Run after the static objects' destructors, which may still close sockets under the root.
__attribute__((destructor(101))) void SupprimerRacine() {
  TRacine& r = Racine();
  // A forked child that exits normally must not take its parent's files.
  if (r.Chemin.empty() || ::getpid() != r.Processus) return;
  std::error_code e;
  std::filesystem::remove_all(r.Chemin, e);
  if (!r.AutresComptes.empty()) std::filesystem::remove_all(r.AutresComptes, e);
}

}  // namespace

const std::string& RacineTemporaireEssais() { return Racine().Chemin; }

const std::string& DossierEssaisAutresComptes() {
  TRacine& r = Racine();
  if (r.AutresComptes.empty()) {
    std::string LModele = "/tmp/orvik-essais-comptes-XXXXXX";
    if (mkdtemp(LModele.data()) != nullptr) {
      if (chmod(LModele.c_str(), 0755) == 0)
        r.AutresComptes = LModele;
      else
        rmdir(LModele.c_str());
    }
  }
  return r.AutresComptes;
}
