// Other processes of the program for the tests of what the running copies
// share (single instance, messages, siblings):
//   orvik-essai-application instance <suffix> <count>
//       reserves a slot ("reserve <n>" or "occupe"); while reserved, waits for
//       the single-instance message and prints "recu <p1> <p2>", then ends (0)
//   orvik-essai-application attendre     runs a main loop that SIGTERM ends (0)
//   orvik-essai-application veilleurs    watches the stop signals and the messages
//       on its main loop; prints "pid <n>", "threads <n>" (the process's), then
//       "recu <p1> <p2>" for each message "essai-veilleurs"; SIGTERM ends it (0)
//   orvik-essai-application sourd        ignores SIGTERM and sleeps
//   orvik-essai-application soeurs [-RechercherUniquement]
//       the sibling-closing mode; ends with its exit code
// Each prints "pret" once ready and gives up by itself after 30 s (exit 5).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "application/ApplicationFermetureApplicationSoeurs.h"
#include "application/GestionInstancesApplication.h"
#include "application/InformationApplicationOrvik.h"
#include "application/MessagesInterProcessus.h"
#include "application/SignalArret.h"
#include "base/BoucleApplication.h"

namespace {
void Dire(const std::string& ATexte) {
  std::printf("%s\n", ATexte.c_str());
  std::fflush(stdout);
}
// The watchdog of a helper left behind by a failed test: SIGALRM's default
// action ends the process (no thread watches).
void AbandonnerApres30s() { alarm(30); }
}  // namespace

int main(int argc, char** argv) {
  BloquerSignauxArret();
  const std::string LMode = argc > 1 ? argv[1] : "";
  if (LMode == "instance" && argc == 4) {
    AbandonnerApres30s();
    TRef<IInformationApplication> LInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais,
                                                                              TypeVersion{2024, 0, 1, 2}, 1, FRANCE, 0);
    TRef<TGestionInstancesApplication> g =
        NouveauRef<TGestionInstancesApplication>(LInfo.Get(), false, 4, Utf8VersChaine(argv[2]));
    if (!g->Reserver(std::atoi(argv[3]))) {
      Dire("occupe");
      return 0;
    }
    TRecepteurMessagesInterProcessus::Demarrer();
    const uint32_t LMessage = g->GetMessage();
    AutoriserMessagesInterProcessus(nullptr, std::span<const uint32_t>(&LMessage, 1));
    TRecepteurMessagesInterProcessus::DefinirTraitement(LMessage, [](uint32_t p1, uint32_t p2) {
      Dire("recu " + std::to_string(p1) + " " + std::to_string(p2));
      TBoucleApplication::Terminer();
    });
    Dire("reserve " + std::to_string(g->EmplacementReserve()));
    TBoucleApplication::Executer(nullptr);
    TRecepteurMessagesInterProcessus::Arreter();
    return 0;
  }
  if (LMode == "attendre") {
    AbandonnerApres30s();
    TBoucleApplication::Get();
    TSurveillanceSignalArret::Demarrer();
    Dire("pret");
    TBoucleApplication::Executer(nullptr);
    TSurveillanceSignalArret::Arreter();
    return 0;
  }
  if (LMode == "veilleurs") {
    AbandonnerApres30s();
    TBoucleApplication::Get();
    TSurveillanceSignalArret::Demarrer();
    TRecepteurMessagesInterProcessus::Demarrer();
    const uint32_t LMessage = IdentifiantMessage(u"essai-veilleurs");
    AutoriserMessagesInterProcessus(nullptr, std::span<const uint32_t>(&LMessage, 1));
    TRecepteurMessagesInterProcessus::DefinirTraitement(
        LMessage, [](uint32_t p1, uint32_t p2) { Dire("recu " + std::to_string(p1) + " " + std::to_string(p2)); });
    size_t LThreads = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++LThreads;
    Dire("pid " + std::to_string(getpid()));
    Dire("threads " + std::to_string(LThreads));
    TBoucleApplication::Executer(nullptr);
    TRecepteurMessagesInterProcessus::Arreter();
    TSurveillanceSignalArret::Arreter();
    return 0;
  }
  if (LMode == "sourd") {
    AbandonnerApres30s();
    Dire("pret");
    for (;;) pause();  // SIGTERM stays blocked: only SIGKILL ends it
  }
  if (LMode == "soeurs") {
    TApplicationFermetureApplicationSoeurs* a = new TApplicationFermetureApplicationSoeurs();
    a->Execute();
    const int32_t LCode = a->GetCodeSortie();
    delete a;
    return LCode;
  }
  return 2;
}
