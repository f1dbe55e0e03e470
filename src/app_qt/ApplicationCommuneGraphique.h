// The two levels between the application object of the modes with a main loop
// (application/ApplicationOrvikVcl.h) and the console's own
// (ApplicationAdminServeur.h):
//
// - TApplicationCommuneOrvik refuses to start when the XML library does not
//   answer as the program needs it, and registers the manager of
//   interlocutors, the operations journal and the system log;
// - TApplicationCommuneGraphique prepares what a graphical application needs
//   before its first window: the glyph font, the skinned message boxes (made
//   first, so the checks' errors already show in them), the skin manager, the
//   hints that stay until the mouse leaves their control, and the right to
//   write in the maker's data folder.
//
// Each level registers its services in its Initialiser and removes them in
// its Finaliser, in reverse, before calling the inherited one. Main thread.
#pragma once

#include "app_qt/VerificationsDemarrage.h"
#include "application/ApplicationOrvikVcl.h"

struct IGestionSkin;

class TApplicationCommuneOrvik : public TApplicationOrvikVcl {
 public:
  using TApplicationOrvikVcl::TApplicationOrvikVcl;

 protected:
  void Initialiser() override;
  void Finaliser() override;
};

class TApplicationCommuneGraphique : public TApplicationCommuneOrvik {
 public:
  using TApplicationCommuneOrvik::TApplicationCommuneOrvik;

  // What the write-rights check uses (the real folders and access checks unless a test gives its own).
  TypeOutilsDroitsEcriture OutilsDroitsEcriture = OutilsDroitsEcritureSysteme();

 protected:
  void Initialiser() override;
  void Finaliser() override;

  TRef<IGestionSkin> FGestionSkin;
};
