/*
 * Turns SIGTERM and SIGINT into an orderly end of the main loop. The signals are blocked and read
 * from a signalfd that the loop watches, so a request is handled as ordinary code, free of the
 * limits of a signal handler. Demarrer sets up the single watcher, which Arreter destroys.
 */
#include "SignalArret.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "TraceSysteme.h"
#include "base/BoucleApplication.h"
#include "base/Format.h"
#include "system/KVPath.h"

namespace {

sigset_t Signaux() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGTERM);
  sigaddset(&s, SIGINT);
  return s;
}

// The signalfd and what an accepted request runs; its descriptor is watched by the main loop.
struct TSurveillance {
  int Signal = -1;
  std::function<void()> Action;

  ~TSurveillance() {
    if (Signal < 0) return;
    // Withdrawn from the loop before the close, since the system may give the same descriptor
    // number to another file at once.
    TBoucleApplication::OublierDescripteur(Signal);
    close(Signal);
  }

  // The main loop found the descriptor readable: one request at a time.
  void Lire() {
    signalfd_siginfo i;
    // The descriptor is non-blocking: with no signal pending, read fails and the loop is not held
    // up.
    if (read(Signal, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) return;
    if (i.ssi_uid != getuid() && i.ssi_uid != 0) {
      TracerJournalSysteme(CNiveauAvertissement,
                           Format(u"Demande d'arrêt (signal %d) du processus %d d'un autre compte ignorée",
                                  static_cast<int>(i.ssi_signo), static_cast<int>(i.ssi_pid)));
      return;
    }
    TracerJournalSysteme(CNiveauNotice, Format(u"Demande d'arrêt (signal %d) du processus %d",
                                               static_cast<int>(i.ssi_signo), static_cast<int>(i.ssi_pid)));
    if (Action)
      Action();
    else
      TBoucleApplication::Terminer();
  }
};

std::unique_ptr<TSurveillance> GSurveillance;  // the main thread's

}  // namespace

void BloquerSignauxArret() {
  sigset_t s = Signaux();
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void TSurveillanceSignalArret::Demarrer(std::function<void()> AArret) {
  if (GSurveillance) return;
  // Blocked before the signalfd exists: a signal left unblocked would take its default effect and
  // end the process.
  BloquerSignauxArret();
  sigset_t LSignaux = Signaux();
  auto s = std::make_unique<TSurveillance>();
  s->Signal = signalfd(-1, &LSignaux, SFD_CLOEXEC | SFD_NONBLOCK);
  s->Action = std::move(AArret);
  TSurveillance* p = s.get();
  if (s->Signal < 0 || !TBoucleApplication::SurveillerDescripteur(s->Signal, [p] { p->Lire(); })) {
    pthread_sigmask(SIG_UNBLOCK, &LSignaux, nullptr);  // no watcher: the signals keep their default effect
    return;
  }
  // Only the pointer moves, so the address p held by the loop's callback stays valid.
  GSurveillance = std::move(s);
  EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
}

void TSurveillanceSignalArret::Arreter() { GSurveillance.reset(); }
