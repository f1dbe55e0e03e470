#include "ApplicationFermetureApplicationSoeurs.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string_view>

#include "LigneDeCommande.h"
#include "system/KVPath.h"

namespace {

int OuvrirPidfd(pid_t APid) { return static_cast<int>(syscall(SYS_pidfd_open, APid, 0)); }
int EnvoyerSignal(int APidfd, int ASignal) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, APidfd, ASignal, nullptr, 0));
}

// Whether a process of this account runs the executable AChemin. A copy started before an upgrade
// replaced or removed the file runs an image that no longer has a name: the kernel shows its old
// path followed by " (deleted)"; it is still a sibling.
bool ExecuteLeProgramme(pid_t APid, const std::string& AChemin) {
  const std::string LProc = "/proc/" + std::to_string(APid);
  struct stat st;
  if (stat(LProc.c_str(), &st) != 0 || st.st_uid != getuid()) return false;
  char LLien[4096];
  const ssize_t n = readlink((LProc + "/exe").c_str(), LLien, sizeof LLien - 1);
  if (n <= 0) return false;
  const std::string_view LExecutable(LLien, static_cast<size_t>(n));
  if (LExecutable == AChemin) return true;
  constexpr std::string_view CSupprime = " (deleted)";
  // A file really named so would have links: only an image without any counts.
  return LExecutable.ends_with(CSupprime) && LExecutable.substr(0, LExecutable.size() - CSupprime.size()) == AChemin &&
         stat((LProc + "/exe").c_str(), &st) == 0 && st.st_nlink == 0;
}

}  // namespace

int32_t FermerApplicationsSoeurs(StringView AChemin, bool ARechercheSeulement, int64_t ADelaiMs) {
  const std::string LChemin = ChaineVersUtf8(AChemin);
  const pid_t LMoi = getpid();
  int32_t LNombre = 0;
  DIR* d = opendir("/proc");
  if (!d) return 0;
  std::vector<pid_t> LPids;
  while (dirent* e = readdir(d)) {
    char* LFin = nullptr;
    const long v = std::strtol(e->d_name, &LFin, 10);
    if (*LFin == '\0' && v > 0 && v != LMoi) LPids.push_back(static_cast<pid_t>(v));
  }
  closedir(d);
  for (pid_t p : LPids) {
    // The descriptor keeps naming this process even if its number is reused.
    const int fd = OuvrirPidfd(p);
    if (fd < 0) continue;
    if (ExecuteLeProgramme(p, LChemin)) {
      ++LNombre;
      if (!ARechercheSeulement && EnvoyerSignal(fd, SIGTERM) == 0) {
        pollfd f{fd, POLLIN, 0};
        int r;
        do r = poll(&f, 1, static_cast<int>(ADelaiMs));
        while (r < 0 && errno == EINTR);
        if (r == 0) EnvoyerSignal(fd, SIGKILL);
      }
    }
    close(fd);
  }
  return LNombre;
}

void TApplicationFermetureApplicationSoeurs::Initialiser() {
  TApplicationOrvik::Initialiser();
  FCheminCompletApplication = TPath::CheminExecutable();
  FChercherSeulement = TLigneDeCommande::ParametrePresent(u"RechercherUniquement");
}

void TApplicationFermetureApplicationSoeurs::Executer() {
  const int32_t LNombre = FermerApplicationsSoeurs(FCheminCompletApplication, FChercherSeulement);
  SetCodeSortie(FChercherSeulement && LNombre > 0 ? CSoeursTrouvees : CSoeursDemandeArret);
}
