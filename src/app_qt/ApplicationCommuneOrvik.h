// The level between the application object of the modes with a main loop
// (application/ApplicationOrvikVcl.h) and the graphical one
// (ApplicationCommuneGraphique.h): TApplicationCommuneOrvik refuses to start on
// a system the program does not run on (VerifierVersionWindows: the kernel) or
// when the XML library does not answer as the program needs it, and registers
// the manager of interlocutors, the operations journal and the system log.
//
// It registers its services in its Initialiser and removes them in its
// Finaliser, in reverse, before calling the inherited one. Main thread.
#pragma once

#include "application/ApplicationOrvikVcl.h"

class TApplicationCommuneOrvik : public TApplicationOrvikVcl {
 public:
  using TApplicationOrvikVcl::TApplicationOrvikVcl;

 protected:
  void Initialiser() override;
  void Finaliser() override;
};
