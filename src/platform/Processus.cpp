/*
 * Starts child processes with posix_spawn and collects their exit status. Both public starts go
 * through Lancer, which resolves the program, prepares the child's folder, output and signals,
 * then spawns. The non-killing ways to learn of an end share Recolter, a waitpid that does not
 * block. The returned pid is the caller's until the child is reaped or handed to
 * AbandonnerProcessus; after that the system may give the number to another process, so it must
 * not be used again.
 */
#include "Processus.h"

#include <fcntl.h>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "Horloge.h"

extern char** environ;

namespace {

// Folders usually pass the X_OK test too, hence the check for a regular file.
bool EstExecutable(const std::string& AChemin) {
  struct stat st;
  return stat(AChemin.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(AChemin.c_str(), X_OK) == 0;
}

// An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
uint32_t CodeDeStatut(int AStatut) {
  if (WIFEXITED(AStatut)) return static_cast<uint32_t>(WEXITSTATUS(AStatut));
  if (WIFSIGNALED(AStatut)) return 128u + static_cast<uint32_t>(WTERMSIG(AStatut));
  return 0;
}

// Reaps the child if it has ended; true then.
bool Recolter(pid_t APid, uint32_t& ACode, int& AErreur) {
  int LStatut = 0;
  for (;;) {
    pid_t r = waitpid(APid, &LStatut, WNOHANG);
    if (r == APid) {
      ACode = CodeDeStatut(LStatut);
      return true;
    }
    if (r < 0 && errno == EINTR) continue;
    // False with AErreur at 0 means still running; false with an errno means that waiting again is
    // useless.
    AErreur = r < 0 ? errno : 0;
    return false;
  }
}

// Children given up while running: reaped, without waiting, whenever a child is
// started or given up, so that at most the children still running stay listed.
std::mutex GVerrouAbandonnes;
std::vector<pid_t> GAbandonnes;

// The caller holds GVerrouAbandonnes. An entry whose waitpid fails is dropped as well, or it would
// stay listed for good.
void RecolterAbandonnes() {
  std::erase_if(GAbandonnes, [](pid_t p) {
    uint32_t LCode = 0;
    int LErreur = 0;
    return Recolter(p, LCode, LErreur) || LErreur != 0;  // ended, or no longer ours
  });
}

}  // namespace

std::string ChercherProgramme(const std::string& ANom) {
  if (ANom.empty() || ANom.find('/') != std::string::npos) return ANom;
  const char* LPath = std::getenv("PATH");
  std::string LChemins = LPath ? LPath : "/usr/local/bin:/usr/bin:/bin";
  size_t i = 0;
  // The bound is inclusive so that an empty last element counts: with "/bin:", i goes from 0 to 5,
  // which equals the size, and the current folder is tried.
  while (i <= LChemins.size()) {
    size_t j = LChemins.find(':', i);
    if (j == std::string::npos) j = LChemins.size();
    std::string LDossier = LChemins.substr(i, j - i);
    if (LDossier.empty()) LDossier = ".";
    std::string LCandidat = LDossier;
    LCandidat += '/';
    LCandidat += ANom;
    if (EstExecutable(LCandidat)) return LCandidat;
    i = j + 1;
  }
  return std::string();
}

namespace {

// ASortie >= 0: the descriptor the child gets as its standard output.
int Lancer(const std::string& AProgramme, const std::vector<std::string>& AArguments, const std::string& ADossier,
           int ASortie, pid_t& APid) {
  APid = -1;
  {
    std::lock_guard LVerrou(GVerrouAbandonnes);
    RecolterAbandonnes();
  }
  std::string LChemin = ChercherProgramme(AProgramme);
  if (LChemin.empty()) return ENOENT;
  std::vector<char*> LArgv;
  // The child sees the name as the caller gave it, not the path found. The pointers borrow the
  // caller's strings, which outlive the spawn.
  LArgv.push_back(const_cast<char*>(AProgramme.c_str()));
  for (const std::string& a : AArguments) LArgv.push_back(const_cast<char*>(a.c_str()));
  LArgv.push_back(nullptr);
  posix_spawn_file_actions_t LActions;
  posix_spawn_file_actions_init(&LActions);
  if (!ADossier.empty()) posix_spawn_file_actions_addchdir_np(&LActions, ADossier.c_str());
  if (ASortie >= 0) posix_spawn_file_actions_adddup2(&LActions, ASortie, STDOUT_FILENO);
  posix_spawnattr_t LAttributs;
  posix_spawnattr_init(&LAttributs);
  // The child starts with the default signal dispositions and an empty mask.
  sigset_t LDefaut, LVide;
  // Ignored signals and the blocked mask survive an exec, so without this the child would inherit
  // the parent's choices.
  sigfillset(&LDefaut);
  sigemptyset(&LVide);
  posix_spawnattr_setsigdefault(&LAttributs, &LDefaut);
  posix_spawnattr_setsigmask(&LAttributs, &LVide);
  posix_spawnattr_setflags(&LAttributs, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  int LErreur = posix_spawn(&APid, LChemin.c_str(), &LActions, &LAttributs, LArgv.data(), environ);
  posix_spawnattr_destroy(&LAttributs);
  posix_spawn_file_actions_destroy(&LActions);
  if (LErreur != 0) APid = -1;
  return LErreur;
}

}  // namespace

int LancerProcessus(const std::string& AProgramme, const std::vector<std::string>& AArguments,
                    const std::string& ADossier, pid_t& APid) {
  return Lancer(AProgramme, AArguments, ADossier, -1, APid);
}

int LancerProcessusAvecSortie(const std::string& AProgramme, const std::vector<std::string>& AArguments, pid_t& APid,
                              int& ASortie) {
  ASortie = -1;
  int LTube[2];
  if (pipe2(LTube, O_CLOEXEC) != 0) return errno;
  const int LErreur = Lancer(AProgramme, AArguments, std::string(), LTube[1], APid);
  // While the parent kept this writing end open, the reader would never see the end of the output.
  close(LTube[1]);
  if (LErreur != 0) {
    close(LTube[0]);
    return LErreur;
  }
  // The two ends have separate status flags: the child's standard output stays blocking.
  fcntl(LTube[0], F_SETFL, O_NONBLOCK);
  ASortie = LTube[0];
  return 0;
}

TypeFinAttenteProcessus AttendreProcessus(pid_t APid, int64_t ADelaiMs, uint32_t& ACode) {
  ACode = 0;
  if (APid <= 0) return TypeFinAttenteProcessus::fpErreur;
  // -1 stands for no limit, which a delay of 0 also gets.
  const int64_t LEcheance = ADelaiMs > 0 ? HorlogeMonotoneMs() + ADelaiMs : -1;
  int LFd = static_cast<int>(syscall(SYS_pidfd_open, APid, 0));
  for (;;) {
    int LErreur = 0;
    if (Recolter(APid, ACode, LErreur)) {
      if (LFd >= 0) close(LFd);
      return TypeFinAttenteProcessus::fpTermine;
    }
    if (LErreur) {
      if (LFd >= 0) close(LFd);
      return TypeFinAttenteProcessus::fpErreur;
    }
    int64_t LReste = -1;
    if (LEcheance >= 0) {
      LReste = LEcheance - HorlogeMonotoneMs();
      if (LReste <= 0) {
        if (LFd >= 0) close(LFd);
        return TypeFinAttenteProcessus::fpDelaiDepasse;
      }
    }
    if (LFd >= 0) {
      pollfd p{LFd, POLLIN, 0};
      // The wait is capped at 2^30 ms, about 12 days, to fit an int; the loop then recomputes what
      // remains. An early or interrupted return just leads to another look at the child.
      poll(&p, 1, LReste < 0 ? -1 : static_cast<int>(std::min<int64_t>(LReste, 1 << 30)));
    } else {
      // Without process descriptors: look again every 10 ms.
      timespec t{0, 10'000'000};
      nanosleep(&t, nullptr);
    }
  }
}

int EssayerRecolterProcessus(pid_t APid, uint32_t& ACode) {
  int LErreur = 0;
  // waitpid takes 0 or a negative pid as a group of children, so such values never reach it.
  if (APid > 0 && Recolter(APid, ACode, LErreur)) return 1;
  if (APid <= 0) LErreur = ECHILD;
  if (LErreur) {
    errno = LErreur;
    return -1;
  }
  return 0;
}

void TuerProcessus(pid_t APid) {
  // To kill, 0 means the caller's whole process group and -1 every process it may signal.
  if (APid <= 0) return;
  kill(APid, SIGKILL);
  int LStatut = 0;
  while (waitpid(APid, &LStatut, 0) < 0 && errno == EINTR) {
  }
}

void AbandonnerProcessus(pid_t APid) {
  std::lock_guard LVerrou(GVerrouAbandonnes);
  if (APid > 0) GAbandonnes.push_back(APid);
  RecolterAbandonnes();
}
