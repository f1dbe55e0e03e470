// velarin-config-admin CONFIG_ADMIN_WINDOWS "CAW3;…": the elevated helper the
// console starts through pkexec. It reads the settings text, does its work
// (each item checked strictly: configadmin/ExecutionConfigAdmin.h) and writes
// one line per outcome on its standard output, which the console reads back
// and shows. It never shows anything itself and never waits for anyone. SIGTERM
// (or SIGINT) stops it at the work's next safe point: nothing is left half done
// (ExecutionConfigAdmin.h), a wait for a service's new state ends at once, what
// was not done says so, and it ends with status
// 1; a console gone (its output closed) ends it at once. Exit status 0 when
// every item succeeded, 1 otherwise, 2 for a wrong command line.
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Exceptions.h"
#include "configadmin/ExecutionConfigAdmin.h"
#include "servers/ConfigAdminWindows.h"

namespace {

// A settings text is short; a longer argument is not read.
constexpr size_t CTailleMaxParametres = 64 * 1024;

volatile std::sig_atomic_t GArret = 0;

void SurArret(int) { GArret = 1; }

bool Ecrire(const TypeIssueConfigAdmin& AIssue) {
  const std::string l = ChaineVersUtf8(IssueEnLigne(AIssue)) + "\n";
  return std::fwrite(l.data(), 1, l.size(), stdout) == l.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A stop is noted and taken by the work where it can stop cleanly; the calls under way go on
  // (SA_RESTART). A closed output ends the helper (SIGPIPE).
  struct sigaction LArret {};
  LArret.sa_handler = SurArret;
  LArret.sa_flags = SA_RESTART;
  sigemptyset(&LArret.sa_mask);
  sigaction(SIGTERM, &LArret, nullptr);
  sigaction(SIGINT, &LArret, nullptr);
  std::signal(SIGPIPE, SIG_DFL);
  if (argc != 3 || ChaineVersUtf8(CParametreConfigAdminWindows) != argv[1]) {
    std::fputs("usage: velarin-config-admin CONFIG_ADMIN_WINDOWS \"CAW3;...\"\n", stderr);
    return 2;
  }
  try {
    if (std::strlen(argv[2]) > CTailleMaxParametres) throw Exception(u"Paramètre incorrect"_s);
    const TypeParamConfigAdminWindows p = TypeParamConfigAdminWindows::DepuisChaine(Utf8VersChaine(argv[2]));
    TypeOutilsExecutionConfigAdmin LOutils = OutilsExecutionConfigAdminSysteme();
    LOutils.Arret = &GArret;
    bool r = true;
    for (const TypeIssueConfigAdmin& i : ExecuterConfigAdmin(p, LOutils)) r = Ecrire(i) && r && i.Reussi;
    return r ? 0 : 1;
  } catch (const Exception& e) {
    Ecrire({String(CActionParametres), false, e.Message()});
    return 1;
  }
}
