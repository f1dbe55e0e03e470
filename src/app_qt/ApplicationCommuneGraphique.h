// The level between the common application object (ApplicationCommuneOrvik.h)
// and the console's own (ApplicationAdminServeur.h): TApplicationCommuneGraphique
// prepares what a graphical application needs before its first window: the
// glyph font, the skinned message boxes (made first, so the checks' errors
// already show in them), the skin manager, the hints that stay until the mouse
// leaves their control, and the right to write in the maker's data folder.
//
// It registers its services in its Initialiser and removes them in its
// Finaliser, in reverse, before calling the inherited one. Main thread.
#pragma once

#include "app_qt/ApplicationCommuneOrvik.h"
#include "app_qt/VerificationsDemarrage.h"

struct IGestionSkin;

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
