// The handler a screen writes around what the user asked for: a wiring fault
// (`_GraveNePasIgnorer`) goes on to the caller, any other error's message is
// shown to the user. Called in a catch block only: it raises the exception
// being handled again.
//
//   try {
//     Enregistrer();
//   } catch (const Exception& E) {
//     AfficherInformationSaufGrave(E);
//   }
//
//   // Shown by another means:
//   AfficherSaufGrave(E, [&](const String& AMessage) { FDialogues->AfficherErreur(AMessage); });
#pragma once

#include <utility>

#include "Chaine.h"
#include "Exceptions.h"
#include "MessageSimple.h"

template <class F>
void AfficherSaufGrave(const Exception& E, F&& AAfficher) {
  if (EstGraveNePasIgnorer(E)) throw;
  std::forward<F>(AAfficher)(E.Message());
}

// In an information box.
inline void AfficherInformationSaufGrave(const Exception& E) {
  AfficherSaufGrave(E, [](const String& AMessage) { AfficherInformation(AMessage); });
}

// In an error box.
inline void AfficherErreurSaufGrave(const Exception& E) {
  AfficherSaufGrave(E, [](const String& AMessage) { AfficherErreur(AMessage); });
}
