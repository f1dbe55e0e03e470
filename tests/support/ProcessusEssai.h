// Helper processes of the tests: their end (asked to stop, waited for within a
// bound, then killed: a helper that hangs never holds the test up past the
// bound), and the start of one under another account.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

// Waits at most ADelaiMs for APid to end, then kills it; its waitpid status. ASignal (0: none) is sent
// first, e.g. SIGTERM; a helper that ends when its input closes is given 0 once that is closed.
inline int ArreterProcessusEssai(pid_t APid, int ASignal, int ADelaiMs = 10000) {
  if (APid <= 0) return -1;
  if (ASignal != 0) kill(APid, ASignal);
  const int LPidFd = static_cast<int>(syscall(SYS_pidfd_open, APid, 0));
  bool LFini = LPidFd < 0;  // without a descriptor (an old kernel) the wait below is plain
  if (LPidFd >= 0) {
    pollfd p{LPidFd, POLLIN, 0};
    int r;
    do r = poll(&p, 1, ADelaiMs);
    while (r < 0 && errno == EINTR);
    LFini = r == 1;
    close(LPidFd);
  }
  if (!LFini) kill(APid, SIGKILL);
  int LStatut = 0;
  while (waitpid(APid, &LStatut, 0) < 0 && errno == EINTR) {
  }
  return LStatut;
}

// This process's environment without the variables named (each given as "NAME=").
inline std::vector<std::string> EnvironnementSans(std::initializer_list<const char*> ANoms) {
  std::vector<std::string> r;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (std::none_of(ANoms.begin(), ANoms.end(), [&](const char* n) { return v.starts_with(n); })) r.push_back(v);
  }
  return r;
}

// Starts AArguments[0] under the account AUid and its group AGid alone (root only), with AEnvironnement
// ("NAME=value" each) and its standard output on a pipe whose reading end goes to ASortie. Its id, or -1.
inline pid_t LancerSousCompte(uid_t AUid, gid_t AGid, const std::vector<std::string>& AArguments,
                              const std::vector<std::string>& AEnvironnement, int& ASortie) {
  std::vector<std::string> LArguments = AArguments, LEnvironnement = AEnvironnement;
  std::vector<char*> LArgv, LEnvp;
  for (auto& a : LArguments) LArgv.push_back(a.data());
  LArgv.push_back(nullptr);
  for (auto& e : LEnvironnement) LEnvp.push_back(e.data());
  LEnvp.push_back(nullptr);
  int t[2];
  if (pipe2(t, O_CLOEXEC) != 0) return -1;
  const pid_t LPid = fork();
  if (LPid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(AGid) != 0 || setuid(AUid) != 0 || dup2(t[1], 1) < 0) _exit(126);
    execve(LArgv[0], LArgv.data(), LEnvp.data());
    _exit(127);
  }
  close(t[1]);
  if (LPid < 0) {
    close(t[0]);
    return -1;
  }
  ASortie = t[0];
  return LPid;
}

// The next line read from AFd (without its end), waiting at most ADelaiMs for each byte; what came
// before the wait ran out or the pipe closed otherwise.
inline std::string LireLigneEssai(int AFd, int ADelaiMs = 20000) {
  std::string r;
  pollfd p{AFd, POLLIN, 0};
  char c;
  while (poll(&p, 1, ADelaiMs) == 1 && read(AFd, &c, 1) == 1 && c != '\n') r += c;
  return r;
}
