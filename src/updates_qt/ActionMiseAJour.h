// The console's "Mise à jour ..." command: the update settings screen over the
// console's own update-service client. GUI thread only.
#pragma once

#include "base/ChaineRessource.h"
#include "controls/ListeActions.h"

inline constexpr TChaineRessource SCmdMiseAJour{u"Mise à jour ..."};

// "Mise à jour ...": the screen over the console's own client, in a dialog with one close button.
class TAction_MiseAJour : public TAction {
 public:
  explicit TAction_MiseAJour(TComponent* AOwner);
  void Executer();
};
