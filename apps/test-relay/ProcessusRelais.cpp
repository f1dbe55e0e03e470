/*
 * Starts a child program with its standard output on a pipe and follows it line by line. Lancer
 * must come first and returns once the child has printed its ready line; later waits go on with
 * the same pipe and buffer. A process identifier of -1 means that there is no child to stop or
 * wait for. The destructor kills and reaps a child that is still running.
 */
#include "ProcessusRelais.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/KVTickCount.h"

extern char** environ;

bool TProcessusRelais::Lancer(const std::string& AProgramme, const std::vector<std::string>& AArguments,
                              int64_t ADelai) {
  int t[2];
  // Both ends close on exec; the copy that dup2 makes on descriptor 1 does not, so the child keeps
  // only its standard output.
  if (pipe2(t, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t a;
  posix_spawn_file_actions_init(&a);
  posix_spawn_file_actions_adddup2(&a, t[1], 1);
  // The pointers refer to the caller's strings, which outlive the spawn call; the list must end
  // with a null pointer.
  std::vector<char*> argv{const_cast<char*>(AProgramme.c_str())};
  for (const auto& s : AArguments) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  const int r = posix_spawn(&FPid, AProgramme.c_str(), &a, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&a);
  // While the parent held the write end, read would not report the end of the output when the
  // child exits.
  close(t[1]);
  if (r != 0) {
    close(t[0]);
    FPid = -1;
    return false;
  }
  FSortie = t[0];
  return AttendreLigne("pret", ADelai);
}

bool TProcessusRelais::AttendreLigne(const std::string& ALigne, int64_t ADelai) {
  if (FSortie < 0) return false;
  const int64_t LFin = TickCountCourant() + ADelai;
  std::string& LTampon = FTampon;
  for (;;) {
    // Recomputed at each turn, so partial output does not extend the deadline.
    const int64_t LReste = LFin - TickCountCourant();
    if (LReste <= 0) return false;
    pollfd p{FSortie, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(LReste)) <= 0) continue;
    char b[512];
    const ssize_t n = read(FSortie, b, sizeof b);
    if (n <= 0) return false;
    LTampon.append(b, static_cast<size_t>(n));
    size_t LPos;
    while ((LPos = LTampon.find('\n')) != std::string::npos) {
      std::string l = LTampon.substr(0, LPos);
      LTampon.erase(0, LPos + 1);
      if (l.rfind("tcp ", 0) == 0) FPortTcp = static_cast<uint16_t>(std::stoi(l.substr(l.rfind(':') + 1)));
      FLignes.push_back(l);
      if (l == ALigne) return true;
    }
  }
}

int TProcessusRelais::AttendreFin(int64_t ADelai) {
  if (FPid < 0) return -1;
  // The child's end, as a descriptor to wait on.
  const int LPidFd = static_cast<int>(syscall(SYS_pidfd_open, FPid, 0));
  if (LPidFd >= 0) {
    pollfd p{LPidFd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(ADelai));
    close(LPidFd);
    if (r <= 0) return -1;
  }
  int LStatut = 0;
  // After the poll the child has ended, so waitpid does not block. Without a descriptor, WNOHANG
  // checks once and ADelai is not used.
  if (waitpid(FPid, &LStatut, LPidFd >= 0 ? 0 : WNOHANG) != FPid) return -1;
  // Once reaped, the identifier may be reused by the system; clearing it keeps Arreter and the
  // destructor from signalling another process.
  FPid = -1;
  if (FSortie >= 0) close(std::exchange(FSortie, -1));
  return LStatut;
}

int TProcessusRelais::Arreter() {
  if (FPid < 0) return -1;
  kill(FPid, SIGTERM);
  // After 60 seconds without an end this gives -1 and FPid is kept, which leaves the kill to the
  // destructor.
  return AttendreFin(60000);
}

TProcessusRelais::~TProcessusRelais() {
  if (FPid >= 0) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
  if (FSortie >= 0) close(FSortie);
}
