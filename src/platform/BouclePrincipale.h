// The main thread's message loop, as the platform offers it.
//
// Model. One loop belongs to the thread that created it (the main thread). That
// thread alone processes messages, runs timers and sleeps; any other thread may
// post a message to it, wake it or ask it to end. A message is a function run
// on the owning thread in the order of posting. A timer is owned by whoever
// created it, fires on the owning thread as a message of its own and, while
// armed, wakes the loop each interval: that is how a waiting loop bounds its
// sleeps. The loop holds no system object: the application layer above builds
// the turn (one message, else the idle step, then sleep only when the idle step
// says so) from the three primitives below, so the same turn runs over every
// implementation.
//
// Ending. `Terminer` marks the loop as ending and wakes it; the layer above stops
// turning once it sees `Termine`. The loop is destroyed by its owner after the
// other threads have stopped posting; timers still alive are detached then and
// never fire again.
//
// Implementations. `CreerBouclePrincipaleSansFenetre` gives the headless loop
// (a posted-message queue, an eventfd for wake-ups, one timerfd per timer, all
// under epoll), used by the tests, the command-line modes and the test relay.
// The windowed loop comes with the windowing layer, behind the same class.
//
//   auto LBoucle = CreerBouclePrincipaleSansFenetre();
//   std::jthread LAutre([&] { LBoucle->Poster([&] { LBoucle->Terminer(); }); });  // joined at scope end
//   while (!LBoucle->Termine())
//     if (!LBoucle->TraiterUnMessage()) LBoucle->AttendreMessage();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Evenement.h"

using TypeMessageBoucle = std::function<void()>;

// A periodic timer of a loop; interval 0 means stopped.
class TMinuterieBoucle {
 public:
  virtual ~TMinuterieBoucle() = default;
  virtual uint32_t GetIntervalle() const noexcept = 0;
  // Restarts the period from now; 0 stops the timer and forgets a pending tick.
  virtual void SetIntervalle(uint32_t AIntervalleMs) = 0;
};

class TBouclePrincipale {
 public:
  virtual ~TBouclePrincipale() = default;

  // Any thread.
  virtual void Poster(TypeMessageBoucle AMessage) = 0;
  // Makes the next or current `AttendreMessage` return; a wake-up given while
  // the loop does not sleep is kept for its next sleep.
  virtual void Reveiller() noexcept = 0;
  virtual void Terminer() noexcept = 0;
  virtual bool Termine() const noexcept = 0;

  // The owning thread only.
  // Runs one posted message, or else one due timer; false when nothing was pending.
  virtual bool TraiterUnMessage() = 0;
  // Sleeps until a message is posted, a timer is due or a wake-up comes.
  virtual void AttendreMessage() = 0;
  virtual std::unique_ptr<TMinuterieBoucle> CreerMinuterie(TypeMessageBoucle AQuandEchue) = 0;
  // While watched, a readable descriptor ends `AttendreMessage` as a wake-up
  // does; it is no message: the idle step that follows reads it (a
  // communication service's loop run on this thread). False when the loop
  // cannot watch it. Forgotten before the descriptor is closed.
  virtual bool SurveillerDescripteur(int ADescripteur) = 0;
  // While watched this way, a readable descriptor runs ATraitement on the
  // owning thread, as a message of its own: the treatment reads what made the
  // descriptor readable (a level stays readable, and the treatment runs again at
  // the next turn). False when the loop cannot watch it.
  virtual bool SurveillerDescripteur(int ADescripteur, TypeMessageBoucle ATraitement) = 0;
  virtual void OublierDescripteur(int ADescripteur) noexcept = 0;
  // What the sleeps said of a watched descriptor since it was last asked
  // (Evenement.h); a loop that cannot tell answers edInconnu.
  virtual TypeEtatDescripteur EtatDescripteur(int) noexcept { return TypeEtatDescripteur::edInconnu; }
};

// Raises std::system_error when the system refuses epoll or eventfd.
std::unique_ptr<TBouclePrincipale> CreerBouclePrincipaleSansFenetre();
