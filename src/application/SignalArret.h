// Stop requests by signal: SIGTERM (and SIGINT) end the main loop as a request
// to close the application. A request is accepted only from a process of this
// account (or the superuser) and written to the system log; others are logged
// and ignored.
//
// BloquerSignauxArret runs at the start of the program, before any thread
// exists, so that every thread inherits the blocked signals and only the
// watcher's signalfd receives them.
#pragma once

#include <functional>

#include "base/ClasseFinalisable.h"

void BloquerSignauxArret();

class TSurveillanceSignalArret : public TClasseFinalisable {
 public:
  // Starts the watcher thread; AArret runs on that thread (default: the main loop is asked to end).
  static void Demarrer(std::function<void()> AArret = nullptr);
  static void Arreter();
  static void Finaliser() { Arreter(); }
};
