// The test relay: publishes the test services over TCP on loopback and over a
// local pipe, prints where it listens, then serves until SIGTERM (or SIGINT).
//
//   orvik-test-relay --tcp 127.0.0.1:PORT --pipe NAME [--utilisateurs FILE]
//
// Its users log in with the login exchange (AuthentificationRelais.h): the
// documented test user "essai" / "Relais-Essai-1", or those of FILE.
//
// PORT 0 lets the kernel choose; the line "tcp 127.0.0.1:PORT" gives the port
// taken, "pipe NAME" the pipe, and "pret" ends the announcement. SIGUSR1 drops
// every connection at once and the same end points listen again ("coupure" is
// printed): tests cut the line exactly when they are ready for it.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "RelaisEssai.h"
#include "base/Attente.h"
#include "base/SortieDePortee.h"

namespace {
std::atomic<bool> GArret{false};
std::atomic<bool> GCoupure{false};

int Usage() {
  std::fprintf(stderr,
               "usage: orvik-test-relay [--tcp 127.0.0.1:PORT] [--pipe NAME] [--utilisateurs FILE]\n"
               "       [--administre VERSION [--genre N]]\n"
               "       [--sans-authentification] [--authentification-automatique LOGIN]\n"
               "       [--premier-super-administrateur] [-svc]\n");
  return 2;
}
}  // namespace

// Switches for playing an administered server (the consoles' tests):
//   --administre VERSION   the interlocutor has the main-connection role and says it
//                          is a relay of that version (e.g. 2024.0.1.2);
//   --genre N              ... of that kind of application instead (another application).
// Switches for the consoles' login tests (AuthentificationRelais.h):
//   --sans-authentification          no authentication service is published;
//   --authentification-automatique LOGIN
//                                    that user's login is granted without a dialog (only
//                                    with the machine's automatic-authentication key);
//   --premier-super-administrateur   the user-management service creates the first
//                                    super-administrator (and the automatic grant asks for it).
int main(int argc, char** argv) {
  std::string LTcp, LTube, LUtilisateurs;
  TParametresServeurAdministreEssai LAdministre;
  TParametresAuthentificationRelais LAuthentification;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tcp") == 0 && i + 1 < argc)
      LTcp = argv[++i];
    else if (std::strcmp(argv[i], "--pipe") == 0 && i + 1 < argc)
      LTube = argv[++i];
    else if (std::strcmp(argv[i], "--utilisateurs") == 0 && i + 1 < argc)
      LUtilisateurs = argv[++i];
    else if (std::strcmp(argv[i], "--administre") == 0 && i + 1 < argc) {
      LAdministre.Actif = TypeVersion::TryDepuisChaine(Utf8VersChaine(argv[++i]), LAdministre.Version);
      if (!LAdministre.Actif) return Usage();
    } else if (std::strcmp(argv[i], "--genre") == 0 && i + 1 < argc)
      LAdministre.Genre = static_cast<TypeGenreApplicationOrvik>(std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--sans-authentification") == 0)
      LAuthentification.Publiee = false;
    else if (std::strcmp(argv[i], "--authentification-automatique") == 0 && i + 1 < argc)
      LAuthentification.LoginAutomatique = Utf8VersChaine(argv[++i]);
    else if (std::strcmp(argv[i], "--premier-super-administrateur") == 0)
      LAuthentification.PremierSuperAdministrateur = true;
    else if (std::strcmp(argv[i], "-svc") == 0)
      continue;  // run as a service installed by the console, whose command lines end with it
    else
      return Usage();
  }
  if (LTcp.empty() && LTube.empty()) return Usage();
  TBaseUtilisateursRelais LBase = TBaseUtilisateursRelais::Essai();
  if (!LUtilisateurs.empty()) {
    try {
      LBase = TBaseUtilisateursRelais::Charger(LUtilisateurs);
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s\n", ChaineVersUtf8(e.Message()).c_str());
      return 1;
    }
  }

  // The signals arrive on a signalfd that the main thread's wait watches.
  sigset_t LSignaux;
  sigemptyset(&LSignaux);
  sigaddset(&LSignaux, SIGTERM);
  sigaddset(&LSignaux, SIGINT);
  sigaddset(&LSignaux, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &LSignaux, nullptr);

  const int LSignal = signalfd(-1, &LSignaux, SFD_CLOEXEC | SFD_NONBLOCK);
  if (LSignal < 0) {
    std::perror("signalfd");
    return 1;
  }
  const TRef<TAttenteBloquante> LAttente = NouveauRef<TAttenteBloquante>(true);
  LAttente->SurveillerDescripteurReveil(LSignal);
  const auto LFermer = SurSortie([&] {
    LAttente->OublierDescripteur(LSignal);
    close(LSignal);
  });
  // SIGUSR1 drops every connection; the others stop. The signalfd is read when
  // the wait's last sleep found it readable (or cannot tell), and otherwise at
  // every fourth question between two sleeps: a sleep that a connection's
  // traffic ended costs no read, and turns that never sleep still see signals.
  int LQuestionsSansLecture = 0;
  auto LSignauxRecus = [&] {
    const TypeEtatDescripteur e = LAttente->EtatDescripteur(LSignal);
    if (e == TypeEtatDescripteur::edCalme) LQuestionsSansLecture = 0;  // as good as a read that found nothing
    if (e == TypeEtatDescripteur::edCalme || (e == TypeEtatDescripteur::edSansSommeil && ++LQuestionsSansLecture < 4))
      return GArret.load() || GCoupure.load();
    LQuestionsSansLecture = 0;
    signalfd_siginfo i;
    while (read(LSignal, &i, sizeof i) == static_cast<ssize_t>(sizeof i))
      (i.ssi_signo == SIGUSR1 ? GCoupure : GArret) = true;
    return GArret.load() || GCoupure.load();
  };

  int LCode = 0;
  {
    TRelaisEssai LRelais(LAttente.Get(), std::move(LBase));
    LRelais.DefinirServeurAdministre(LAdministre);
    LRelais.DefinirAuthentification(LAuthentification);
    try {
      uint16_t LPort = 0;
      String LAdresse;
      if (!LTcp.empty()) {
        const size_t p = LTcp.rfind(':');
        if (p == std::string::npos) return Usage();
        LAdresse = Utf8VersChaine(LTcp.substr(0, p));
        LPort = LRelais.EcouterTcp(LAdresse, static_cast<uint16_t>(std::stoi(LTcp.substr(p + 1))));
        std::printf("tcp %s:%u\n", LTcp.substr(0, p).c_str(), static_cast<unsigned>(LPort));
      }
      if (!LTube.empty()) {
        LRelais.EcouterTube(Utf8VersChaine(LTube));
        std::printf("pipe %s\n", LTube.c_str());
      }
      std::printf("pret\n");
      std::fflush(stdout);
      for (;;) {
        AttendreQue(LAttente.Get(), LSignauxRecus, INT64_MAX / 2);
        if (GArret) break;
        // Every connection dropped at once; the same end points listen again.
        GCoupure = false;
        LRelais.Arreter();
        if (LPort) LRelais.EcouterTcp(LAdresse, LPort);
        if (!LTube.empty()) LRelais.EcouterTube(Utf8VersChaine(LTube));
        std::printf("coupure\n");
        std::fflush(stdout);
      }
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s\n", ChaineVersUtf8(e.Message()).c_str());
      LCode = 1;
    }
    LRelais.Arreter();
  }
  return LCode;
}
