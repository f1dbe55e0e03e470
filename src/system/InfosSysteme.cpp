#include "InfosSysteme.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>

#include "RestrictionsApiWindows.h"
#include "base/KVWinError.h"

namespace {

std::string ValeurOsRelease(const std::string& ANom) {
  for (const char* LFichier : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream f(LFichier);
    if (!f) continue;
    std::string LLigne;
    while (std::getline(f, LLigne)) {
      if (LLigne.compare(0, ANom.size() + 1, ANom + "=") != 0) continue;
      std::string v = LLigne.substr(ANom.size() + 1);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      return v;
    }
    return std::string();
  }
  return std::string();
}

}  // namespace

String TypeInfoOS::ArchitectureDepuisMachine(StringView AMachine) {
  uint32_t LValeur = 0xFFFF;  // unknown
  if (AMachine == u"x86_64" || AMachine == u"amd64") return u"PROCESSOR_ARCHITECTURE_AMD64";
  if (AMachine == u"i386" || AMachine == u"i486" || AMachine == u"i586" || AMachine == u"i686")
    return u"PROCESSOR_ARCHITECTURE_INTEL";
  if (AMachine == u"ia64") return u"PROCESSOR_ARCHITECTURE_IA64";
  if (AMachine == u"aarch64" || AMachine == u"arm64")
    LValeur = 12;
  else if (AMachine.substr(0, 3) == u"arm")
    LValeur = 5;
  return Format(u"%.8x", static_cast<int>(LValeur));
}

String TypeInfoOS::VersionDepuisRelease(StringView ARelease) {
  size_t n = 0;
  while (n < ARelease.size() && ((ARelease[n] >= u'0' && ARelease[n] <= u'9') || ARelease[n] == u'.')) ++n;
  while (n > 0 && ARelease[n - 1] == u'.') --n;
  return String(ARelease.substr(0, n));
}

void TypeInfoOS::Remplir() {
  *this = TypeInfoOS{};
  utsname u{};
  if (uname(&u) != 0) return;
  Version = VersionDepuisRelease(Utf8VersChaine(u.release));
  ServicePack = Utf8VersChaine(ValeurOsRelease("PRETTY_NAME"));
  ProductType = u"VER_NT_WORKSTATION";
  ProcesseurArchitecture = ArchitectureDepuisMachine(Utf8VersChaine(u.machine));
  InformationsComplementaires = RestrictionsApiWindows().InformationsComplementairesUserAgent;
}

TypeInfoOS InfosOS() {
  static TypeInfoOS LInfos;
  static std::once_flag LFait;
  std::call_once(LFait, [] { LInfos.Remplir(); });
  return LInfos;
}

TypeParametresReseau ParametresReseauPoste() {
  char LNom[256] = {};
  if (gethostname(LNom, sizeof LNom - 1) != 0) {
    int LCode = errno;
    throw Exception(Format(ChargerRessource(SImpossibleParametresReseau), {LCode, TexteErreurWindows(LCode)}));
  }
  std::string LHote = LNom, LDomaine;
  if (size_t p = LHote.find('.'); p != std::string::npos) {
    LDomaine = LHote.substr(p + 1);
    LHote.resize(p);
  } else {
    std::ifstream f("/etc/resolv.conf");
    std::string LLigne;
    while (std::getline(f, LLigne)) {
      std::istringstream s(LLigne);
      std::string LMot, LValeur;
      if (s >> LMot >> LValeur && LMot == "domain") LDomaine = LValeur;
    }
  }
  while (!LDomaine.empty() && LDomaine.back() == '.') LDomaine.pop_back();
  return TypeParametresReseau{Utf8VersChaine(LHote), Utf8VersChaine(LDomaine)};
}

String NomDnsCompletPoste() {
  TypeParametresReseau p = ParametresReseauPoste();
  return p.NomDomaine.empty() ? p.NomHote : p.NomHote + u"." + p.NomDomaine;
}

uint64_t TMemory::ProcessMemory() {
  std::ifstream f("/proc/self/smaps_rollup");
  if (!f) {
    int LCode = errno ? errno : ENOENT;
    throw EOSError(FormaterErreurWindowsRes(SErreurInterneWindows, LCode, u"smaps_rollup"));
  }
  uint64_t LKo = 0;
  std::string LLigne;
  while (std::getline(f, LLigne)) {
    std::istringstream s(LLigne);
    std::string LNom;
    uint64_t v = 0;
    if (!(s >> LNom >> v)) continue;
    if (LNom == "Private_Clean:" || LNom == "Private_Dirty:" || LNom == "Swap:") LKo += v;
  }
  return LKo * 1024;
}

uint32_t SessionWindowsDuProcessus() {
  std::ifstream f("/proc/self/sessionid");
  uint64_t LSession = 0;
  if (!(f >> LSession)) {
    int LCode = errno ? errno : ENOENT;
    throw CreerExceptionErreurWindowsRes(SErreurInterneWindows, LCode, u"ProcessIdToSessionId");
  }
  return static_cast<uint32_t>(LSession);
}
