#include "SignalArret.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <thread>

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

struct TSurveillance {
  int Signal = -1;
  int Arret = -1;
  std::thread Thread;
  std::function<void()> Action;

  ~TSurveillance() {
    uint64_t un = 1;
    if (Arret >= 0) (void)!write(Arret, &un, sizeof un);
    if (Thread.joinable()) Thread.join();
    if (Signal >= 0) close(Signal);
    if (Arret >= 0) close(Arret);
  }

  void Boucler() {
    pollfd f[2] = {{Signal, POLLIN, 0}, {Arret, POLLIN, 0}};
    for (;;) {
      if (poll(f, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (f[1].revents) return;
      signalfd_siginfo i;
      if (read(Signal, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) continue;
      if (i.ssi_uid != getuid() && i.ssi_uid != 0) {
        TracerJournalSysteme(CNiveauAvertissement,
                             Format(u"Demande d'arrêt (signal %d) du processus %d d'un autre compte ignorée",
                                    static_cast<int>(i.ssi_signo), static_cast<int>(i.ssi_pid)));
        continue;
      }
      TracerJournalSysteme(CNiveauNotice, Format(u"Demande d'arrêt (signal %d) du processus %d",
                                                 static_cast<int>(i.ssi_signo), static_cast<int>(i.ssi_pid)));
      if (Action)
        Action();
      else
        TBoucleApplication::Terminer();
    }
  }
};

std::mutex GVerrouSignalArret;
TSurveillance* GSurveillance = nullptr;

}  // namespace

void BloquerSignauxArret() {
  sigset_t s = Signaux();
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

void TSurveillanceSignalArret::Demarrer(std::function<void()> AArret) {
  std::lock_guard<std::mutex> l(GVerrouSignalArret);
  if (GSurveillance) return;
  BloquerSignauxArret();
  auto s = std::make_unique<TSurveillance>();
  sigset_t LSignaux = Signaux();
  s->Signal = signalfd(-1, &LSignaux, SFD_CLOEXEC);
  s->Arret = eventfd(0, EFD_CLOEXEC);
  if (s->Signal < 0 || s->Arret < 0) {
    pthread_sigmask(SIG_UNBLOCK, &LSignaux, nullptr);  // no watcher: the signals keep their default effect
    return;
  }
  s->Action = std::move(AArret);
  TSurveillance* p = s.get();
  s->Thread = std::thread([p] { p->Boucler(); });
  GSurveillance = s.release();
  EnregistrerFinalisation(&Finaliser, cfFinalisationTardive);
}

void TSurveillanceSignalArret::Arreter() {
  TSurveillance* s;
  {
    std::lock_guard<std::mutex> l(GVerrouSignalArret);
    s = std::exchange(GSurveillance, nullptr);
  }
  delete s;
}
