// Stop requests by signal: SIGTERM (and SIGINT) end the main loop as a request
// to close the application. A request is accepted only from a process of this
// account (or the superuser) and written to the system log; others are logged
// and ignored.
//
// BloquerSignauxArret runs at the start of the program, before any thread
// exists, so that every thread inherits the blocked signals and only the
// watcher's signalfd receives them. The signalfd is watched by the main loop:
// no thread of its own.
#pragma once

#include <functional>

#include "base/ClasseFinalisable.h"

void BloquerSignauxArret();

class TSurveillanceSignalArret : public TClasseFinalisable {
 public:
  // Main thread: the main loop (made headless unless one was installed) watches
  // the signals from now on; AArret runs on the main thread for each accepted
  // request (default: the main loop is asked to end).
  static void Demarrer(std::function<void()> AArret = nullptr);
  // Main thread.
  static void Arreter();
  static void Finaliser() { Arreter(); }
};
