// The main thread's message loop, as the application uses it.
//
// Model. The process has one main loop (platform/BouclePrincipale.h), owned by
// the main thread: the thread that first asks for it here, unless the windowing
// layer installs its own loop first. One turn (`TraiterMessage`) runs one
// pending message or timer; when there is none it runs the idle step: the idle
// application services (dsiIdle), then the condition of the turn, asked with
// (terminating, True). The thread sleeps until the next message, timer or
// wake-up only when every idle service is done, the application is not
// terminating and the condition is not met; otherwise the turn ends at once and
// the caller turns again. `Executer` turns until `Terminer`, with the main
// loop's condition (CreerConditionAttenteBouclePrincipale, which runs the
// main-loop services); the main thread's waits turn with their own condition
// (AttenteApplicationVcl.h).
//
// Threads. `Poster`, `Reveiller` and `Terminer` may be called from any thread
// while the loop exists; everything else belongs to the main thread. The loop is
// destroyed by the early finalisation, after the worker threads have stopped.
#pragma once

#include <functional>
#include <memory>

#include "Attente.h"
#include "ClasseFinalisable.h"
#include "platform/BouclePrincipale.h"

class TBoucleApplication : public TClasseFinalisable {
 public:
  // The main loop; made headless on first use unless one was installed. Main thread.
  static TBouclePrincipale& Get();
  // Installs the loop of the windowing layer; refused (EInvalidOperation) once a loop exists.
  static void Installer(std::unique_ptr<TBouclePrincipale> ABoucle);
  static void Finaliser();

  // Turns until the application terminates; an Exception raised by a message
  // goes to SurException and the loop goes on.
  static void Executer(IConditionFinDAttente* ACondition);
  // One turn: one message, else the idle step and perhaps a sleep.
  static void TraiterMessage(IConditionFinDAttente* ACondition);
  // Runs every message pending now, without idle step or sleep.
  static void TraiterMessagesEnAttente();

  // Any thread. Raises EInvalidOperation when there is no loop.
  static void Poster(TypeMessageBoucle AMessage);
  // Any thread: the hook that wakes the main thread; nothing when there is no loop.
  static void Reveiller() noexcept;
  static void Terminer() noexcept;
  static bool Termine() noexcept;
  // Main thread: ATraitement runs on the main loop while ADescripteur is readable
  // (TBouclePrincipale::SurveillerDescripteur); false when the loop cannot watch it.
  static bool SurveillerDescripteur(int ADescripteur, TypeMessageBoucle ATraitement);
  // Main thread: stops watching a descriptor; nothing when there is no loop any more.
  static void OublierDescripteur(int ADescripteur) noexcept;

  // The application's exception handler of the loop; unset, the message goes to stderr.
  static inline std::function<void(const Exception&)> SurException;

 private:
  static bool EtapeInactive(IConditionFinDAttente* ACondition);
};
