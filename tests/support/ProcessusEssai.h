// Helper processes of the tests: their end (asked to stop, waited for within a
// bound, then killed: a helper that hangs never holds the test up past the
// bound), and the start of one under another account.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "DossierEssai.h"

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

// Whether the account AUid (its group AGid alone) may run the file: every folder of its path open to it
// and the file executable by it. Root only.
inline bool CompteAtteintExecutable(const std::string& AChemin, uid_t AUid, gid_t AGid) {
  const pid_t LPid = fork();
  if (LPid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(AGid) != 0 || setuid(AUid) != 0) _exit(126);
    _exit(access(AChemin.c_str(), X_OK) == 0 ? 0 : 1);
  }
  if (LPid < 0) return false;
  const int LStatut = ArreterProcessusEssai(LPid, 0);
  return WIFEXITED(LStatut) && WEXITSTATUS(LStatut) == 0;
}

// The program AChemin as the account may run it: itself when the account reaches it, else a copy (same
// name, 0755) in the folder of this process open to other accounts, made once. The test programs link
// our libraries statically, so the copy runs alone. Empty, with the reason in ARaison, when neither.
inline std::string ExecutablePourCompte(const std::string& AChemin, uid_t AUid, gid_t AGid, std::string& ARaison) {
  if (CompteAtteintExecutable(AChemin, AUid, AGid)) return AChemin;
  const std::string& LDossier = DossierEssaisAutresComptes();
  if (LDossier.empty()) {
    ARaison = AChemin + " is closed to the second account and no folder of /tmp could hold a copy";
    return {};
  }
  std::string LCopie = LDossier + "/" + std::filesystem::path(AChemin).filename().string();
  std::error_code e;
  if (!std::filesystem::exists(LCopie, e) &&
      (!std::filesystem::copy_file(AChemin, LCopie, e) || chmod(LCopie.c_str(), 0755) != 0)) {
    ARaison = AChemin + " is closed to the second account and could not be copied to " + LDossier;
    return {};
  }
  if (!CompteAtteintExecutable(LCopie, AUid, AGid)) {
    ARaison = "neither " + AChemin + " nor its copy " + LCopie + " can be run by the second account";
    return {};
  }
  return LCopie;
}

// Starts AArguments[0] with AEnvironnement ("NAME=value" each) and its standard output on a pipe whose
// reading end goes to ASortie; under the account ACompte (uid, gid: root only) when one is given, its
// group alone, in the folder "/" (the test's may be closed to it). Its id, or -1.
inline pid_t LancerProcessusEssai(const std::vector<std::string>& AArguments,
                                  const std::vector<std::string>& AEnvironnement, int& ASortie,
                                  const std::pair<uid_t, gid_t>* ACompte = nullptr) {
  if (AArguments.empty()) return -1;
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
    if (ACompte &&
        (setgroups(0, nullptr) != 0 || setgid(ACompte->second) != 0 || setuid(ACompte->first) != 0 || chdir("/") != 0))
      _exit(126);
    if (dup2(t[1], 1) < 0) _exit(126);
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

// LancerProcessusEssai under the account AUid and its group AGid alone (root only). A program the
// account cannot reach where it is (a build folder under a 0700 home) runs from its copy
// (ExecutablePourCompte). Its id, or -1.
inline pid_t LancerSousCompte(uid_t AUid, gid_t AGid, const std::vector<std::string>& AArguments,
                              const std::vector<std::string>& AEnvironnement, int& ASortie) {
  if (AArguments.empty()) return -1;
  std::vector<std::string> LArguments = AArguments;
  std::string LRaison;
  LArguments[0] = ExecutablePourCompte(LArguments[0], AUid, AGid, LRaison);
  if (LArguments[0].empty()) return -1;
  const std::pair<uid_t, gid_t> LCompte{AUid, AGid};
  return LancerProcessusEssai(LArguments, AEnvironnement, ASortie, &LCompte);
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
