/*
 * Vets the path of a local server executable and picks, among the usable candidates, the one
 * installed closest to the console. PrefixeInstallationConsole derives a folder that can serve as
 * the prefix of ExecutableServeurDeConfiance. ChoisirExecutableCompatible checks no file itself:
 * it leaves that to the caller's AUtilisable.
 */
#include "ExecutablesServeursLocaux.h"

#include <sys/stat.h>

#include <filesystem>

#include "system/KVPath.h"

namespace {

// The folder of a path, with its final "/" ("" without one).
String DossierDe(const String& AChemin) {
  const size_t p = AChemin.rfind(u'/');
  return p == String::npos ? String() : AChemin.substr(0, p + 1);
}

bool SurDeConfiance(const std::string& AChemin, uid_t AProprietaire, bool ADossier) {
  struct stat s {};
  // A path that cannot be examined, such as a missing file, is refused.
  if (lstat(AChemin.c_str(), &s) != 0) return false;
  if (ADossier ? !S_ISDIR(s.st_mode) : !S_ISREG(s.st_mode)) return false;
  return s.st_uid == AProprietaire && (s.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool ExecutableServeurDeConfiance(const String& AChemin, const String& APrefixe, uid_t AProprietaire) {
  namespace fs = std::filesystem;
  if (AChemin.empty() || APrefixe.empty() || AChemin[0] != u'/' || APrefixe[0] != u'/') return false;
  const fs::path LChemin = fs::path(ChaineVersUtf8(AChemin)).lexically_normal();
  const fs::path LPrefixe = fs::path(ChaineVersUtf8(APrefixe)).lexically_normal();
  // Under the prefix, without ".." climbing out of it.
  const fs::path LRelatif = LChemin.lexically_relative(LPrefixe);
  // With the prefix "/opt/app", "/opt/app/bin/srv" gives "bin/srv"; "/opt/srv" gives "../srv" and
  // is refused, as is the prefix itself, which gives ".".
  if (LRelatif.empty() || *LRelatif.begin() == ".." || LRelatif == ".") return false;
  if (!SurDeConfiance(LChemin.string(), AProprietaire, false)) return false;
  // Every folder from the prefix down to the file (no link in between: lstat sees a link as such).
  fs::path LDossier = LPrefixe;
  if (!SurDeConfiance(LDossier.string(), AProprietaire, true)) return false;
  // Stops before the last element, the file already checked above: for "bin/srv" the loop adds
  // just the folder "bin".
  for (auto it = LRelatif.begin(); std::next(it) != LRelatif.end(); ++it) {
    LDossier /= *it;
    if (!SurDeConfiance(LDossier.string(), AProprietaire, true)) return false;
  }
  return true;
}

String PrefixeInstallationConsole(const String& ACheminConsole) {
  String d = DossierDe(ACheminConsole);
  // "/opt/app/bin/console" gives "/opt/app/bin/", then "/opt/app/" once the final "/" is cut. A
  // root or empty folder has no parent and is returned as is.
  if (d.size() <= 1) return d;
  return DossierDe(d.substr(0, d.size() - 1));
}

String ChoisirExecutableCompatible(const std::vector<TypeInfosExecutable>& AExecutables, const TypeVersion& AVersion,
                                   uint8_t APlateforme, const String& ACheminConsole,
                                   const std::function<bool(const String& AChemin)>& AUtilisable) {
  // Stays empty when no candidate qualifies, so the caller must test for it.
  String LChoix;
  size_t LLongueur = 1;  // the root folder alone is no common folder
  for (const TypeInfosExecutable& e : AExecutables) {
    if (!(e.Version == AVersion) || static_cast<uint8_t>(e.Plateforme) != APlateforme) continue;
    if (!AUtilisable(e.CheminCompletExe)) continue;
    const String LCommun = TPath::RepertoireCommun(ACheminConsole, DossierDe(e.CheminCompletExe));
    if (LCommun.size() > LLongueur) {
      LLongueur = LCommun.size();
      LChoix = e.CheminCompletExe;
    }
  }
  return LChoix;
}
