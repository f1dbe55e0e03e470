// The login to an administered server: what Deverrouiller of a signalled
// server runs (LoginServeurAdministre.cpp), and the deferred unlock that the
// main window queues when a locked server becomes the active one.
//
// Deverrouiller, on a connected and locked server: the hosted-server question
// when the server asks for it, the automatic authentication that the server may
// grant without a dialog, otherwise up to three identification dialogs (a
// refused password costs one try; any other failure shows its message and asks
// again; a cancel ends the login), the first super-administrator when the
// server was created for it, the notices to the login subscribers and the
// release of the console lock. A server that is not connected is never
// unlocked. The dialogs and message boxes are the screens'
// (users/DialoguesIdentification.h, base/MessageSimple.h). Main thread only.
#pragma once

#include "servers/EntiteAdministrable.h"

inline constexpr int32_t CEssaisLogin = 3;

// Runs the login of a locked server that is shown while the main window is not minimised.
class TTraitementDiffereDeverrouillerGestionServeurAdministre : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  using TTraitementDiffereAbonneEntiteAdministrable::TTraitementDiffereAbonneEntiteAdministrable;

 protected:
  void ExecuterSurEntite() override;
};
