// TKVThread: the base of our worker threads. Over our
// thread it adds a start-up handshake (the creator waits until the thread has
// initialised, and learns of its failure) and sends the end-of-run wake-up to
// a wait object of the creator instead of the main thread.
//
//   class TTravail : public TKVThread {
//    public:
//     TTravail() : TKVThread(nullptr, true) {}
//     ~TTravail() override { Terminate(); WaitFor(); }
//    protected:
//     void Execute() override { Preparer(); SignalerFinInitialisation(); Boucler(); }
//   };
//   TTravail t; t.Start(); t.AttendreFinInitialisation();   // raises what Preparer raised
#pragma once

#include <exception>

#include "base/Attente.h"
#include "base/Exceptions.h"
#include "platform/ClasseThread.h"

inline constexpr char16_t SAucunMessage[] = u"Aucun message";

class TKVThread : public TThread {
 public:
  // Created suspended: the creator calls Start().
  TKVThread(IReveilThread* AReveilThreadControle, bool AAvecInitialisation);
  ~TKVThread() override;

  // Creator: waits until the thread signals its initialisation, or raises the
  // exception that ended it first ("Aucun message" when it ended without one).
  // Only for threads created with AAvecInitialisation.
  void AttendreFinInitialisation();

  // Nil while running; else the run's exception (nil when none), taken over when
  // ADevenirProprietaire, made up as "Aucun message" when ACreerSiNecessaire.
  std::exception_ptr GetExceptionNonGeree(bool ADevenirProprietaire, bool ACreerSiNecessaire);

  // Wakes the creator's wait object when one was given, else the main thread.
  void ReveillerProprietaire() override;

 protected:
  // The thread's own code, once its initialisation is done.
  void SignalerFinInitialisation();
  // Runs the per-thread finalisations of the singleton holders.
  void FinThread() override;

 private:
  TRef<IReveilThread> FReveilThreadControle;
  bool FAvecInitialisation;
  bool FInitialise = false;  // under the thread's lock
};

// The exception behind an exception pointer, as our class (a foreign
// one becomes an Exception with its text). Nil for a nil pointer.
const Exception* ExceptionDe(const std::exception_ptr& AException);
