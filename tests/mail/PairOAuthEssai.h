// The OAuth peers of the tests (pair_oauth.py: identity provider and relay web
// service on loopback), started per test, and the requests the test makes to
// them itself (scripts, journal, the user's browser).
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "../support/ProcessusEssai.h"
#include "base/Attente.h"
#include "http/ClientHttp.h"
#include "mail/RequetesJetonsOAuth.h"

#ifndef ORVIK_TEST_DIR_MAIL
#define ORVIK_TEST_DIR_MAIL ORVIK_SOURCE_DIR "/tests/mail"
#endif

namespace essai_oauth {

inline constexpr char16_t CCleRelaisEssai[] = u"Cle-Relais-Essai-20c";  // 20 characters

class TPairOAuth {
 public:
  TPairOAuth() : FSession({u"Essai/1.0", {CAccesSansProxy, {}, {}}}) {
    const std::string LCommande =
        "exec /usr/bin/python3 " ORVIK_TEST_DIR_MAIL "/pair_oauth.py --cle '" + ChaineVersUtf8(CCleRelaisEssai) + "'";
    int LSortie[2];
    if (pipe2(LSortie, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    FPid = fork();
    if (FPid == 0) {
      dup2(LSortie[1], 1);
      execl("/bin/sh", "sh", "-c", LCommande.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(LSortie[1]);
    FILE* f = fdopen(LSortie[0], "r");
    char l[128] = {};
    if (f && fgets(l, sizeof l, f) && std::string(l).rfind("PORT ", 0) == 0) FPort = std::atoi(l + 5);
    if (f) fclose(f);
    if (FPort == 0) throw std::runtime_error("the OAuth peer did not start: " + LCommande);
  }
  ~TPairOAuth() { ArreterProcessusEssai(FPid, SIGTERM); }
  TPairOAuth(const TPairOAuth&) = delete;
  TPairOAuth& operator=(const TPairOAuth&) = delete;

  String Url(StringView AChemin) const {
    return Utf8VersChaine("http://127.0.0.1:" + std::to_string(FPort)) + String(AChemin);
  }
  TSessionClientsHttp* Session() { return &FSession; }

  // A request of the test itself: the answer's body.
  String Demander(StringView AChemin, StringView AJson) {
    TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    return EnvoyerRequeteOAuth(&FSession, LAttente.Get(), Url(AChemin), CEnteteJsonOAuth, Utf8Secret(AJson), {})
        .CorpsTexte();
  }
  void Scripter(StringView AJson) { Demander(u"/__script", AJson); }
  // The user's browser opens the address and follows it to its end.
  String Naviguer(StringView AUrl) { return Demander(u"/__navigateur", u"{\"url\": \"" + String(AUrl) + u"\"}"); }
  String Journal() {
    TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    TClientHttp LClient(&FSession, u"127.0.0.1", static_cast<uint16_t>(FPort));
    TRequeteHttp LRequete(&LClient, LAttente.Get(), u"GET", u"/__journal", false, false, u"HTTP/1.1");
    LRequete.Executer({}, u"", false, 0, nullptr);
    return Utf8VersChaine(
        std::string_view(reinterpret_cast<const char*>(LRequete.Reponse().data()), LRequete.Reponse().size()));
  }

 private:
  TSessionClientsHttp FSession;
  pid_t FPid = -1;
  int FPort = 0;
};

}  // namespace essai_oauth
