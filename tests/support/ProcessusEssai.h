// The end of a helper process a test started: asked to stop, waited for within
// a bound, then killed. A helper that hangs never holds the test up past the
// bound.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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
