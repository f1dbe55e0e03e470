#include "ApplicationFermetureApplicationSoeurs.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "LigneDeCommande.h"
#include "system/KVPath.h"

namespace {

int OuvrirPidfd(pid_t APid) { return static_cast<int>(syscall(SYS_pidfd_open, APid, 0)); }
int EnvoyerSignal(int APidfd, int ASignal) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, APidfd, ASignal, nullptr, 0));
}

// The executable of a process of this account, or empty.
std::string ExecutableDe(pid_t APid) {
  const std::string LProc = "/proc/" + std::to_string(APid);
  struct stat st;
  if (stat(LProc.c_str(), &st) != 0 || st.st_uid != getuid()) return {};
  char LChemin[4096];
  ssize_t n = readlink((LProc + "/exe").c_str(), LChemin, sizeof LChemin - 1);
  return n > 0 ? std::string(LChemin, static_cast<size_t>(n)) : std::string();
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
    if (ExecutableDe(p) == LChemin) {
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
