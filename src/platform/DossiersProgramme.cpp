#include "DossiersProgramme.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

std::string Variable(const char* ANom) {
  const char* LValeur = std::getenv(ANom);
  return LValeur ? std::string(LValeur) : std::string();
}

// An XDG variable counts only when it holds an absolute path.
std::string VariableAbsolue(const char* ANom) {
  std::string LValeur = Variable(ANom);
  return (!LValeur.empty() && LValeur.front() == '/') ? LValeur : std::string();
}

std::string SansBarreFinale(std::string AChemin) {
  while (AChemin.size() > 1 && AChemin.back() == '/') AChemin.pop_back();
  return AChemin;
}

std::string DossierPersonnel() {
  std::string LHome = VariableAbsolue("HOME");
  if (!LHome.empty()) return LHome;
  if (const passwd* LCompte = getpwuid(getuid()); LCompte && LCompte->pw_dir) return LCompte->pw_dir;
  return "/";
}

}  // namespace

std::string DossierTemporaire() {
  std::string LTmp = VariableAbsolue("TMPDIR");
  return LTmp.empty() ? std::string("/tmp") : SansBarreFinale(LTmp);
}

std::string DossierExecutionParDefaut() { return "/tmp/orvik-" + std::to_string(geteuid()); }

bool DossierPrive(const std::string& AChemin, int& AErreur) {
  if (mkdir(AChemin.c_str(), 0700) != 0 && errno != EEXIST) {
    AErreur = errno;
    return false;
  }
  struct stat s;
  if (lstat(AChemin.c_str(), &s) != 0) {
    AErreur = errno;
    return false;
  }
  if (!S_ISDIR(s.st_mode) || s.st_uid != geteuid() || (s.st_mode & 077) != 0) {
    AErreur = EACCES;
    return false;
  }
  AErreur = 0;
  return true;
}

std::string DossierSpecial(TypeDossierSpecial AType) {
  using enum TypeDossierSpecial;
  std::string LRacine = VariableAbsolue(CVariableRacineDossiers);
  if (!LRacine.empty()) {
    LRacine = SansBarreFinale(LRacine);
    switch (AType) {
      case dsConfigUtilisateur:
        return LRacine + "/config";
      case dsDonneesUtilisateur:
        return LRacine + "/data";
      case dsEtatUtilisateur:
        return LRacine + "/state";
      case dsCacheUtilisateur:
        return LRacine + "/cache";
      case dsExecutionUtilisateur:
        return LRacine + "/runtime";
      case dsDocuments:
        return LRacine + "/documents";
      case dsConfigMachine:
        return LRacine + "/machine-config";
      case dsDonneesCommunes:
        return LRacine + "/machine-data";
    }
  }
  auto Xdg = [](const char* ANom, const char* ADefaut) {
    std::string LValeur = VariableAbsolue(ANom);
    return SansBarreFinale(LValeur.empty() ? DossierPersonnel() + ADefaut : LValeur);
  };
  switch (AType) {
    case dsConfigUtilisateur:
      return Xdg("XDG_CONFIG_HOME", "/.config");
    case dsDonneesUtilisateur:
      return Xdg("XDG_DATA_HOME", "/.local/share");
    case dsEtatUtilisateur:
      return Xdg("XDG_STATE_HOME", "/.local/state");
    case dsCacheUtilisateur:
      return Xdg("XDG_CACHE_HOME", "/.cache");
    case dsExecutionUtilisateur: {
      // Never the shared temporary folder: one user's files there would lock out another.
      std::string LValeur = VariableAbsolue("XDG_RUNTIME_DIR");
      return LValeur.empty() ? DossierExecutionParDefaut() : SansBarreFinale(LValeur);
    }
    case dsDocuments:
      return Xdg("XDG_DOCUMENTS_DIR", "/Documents");
    case dsConfigMachine:
      return "/etc";
    case dsDonneesCommunes:
      return "/var/lib";
  }
  return DossierTemporaire();
}

std::string DossierProduit(TypeDossierSpecial AType) {
  return DossierSpecial(AType) + "/" + CNomDossierEditeur + "/" + CNomDossierProduit;
}
