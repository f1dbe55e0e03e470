// The assistance panel's provider of the remote-servers list: the site pages
// as answers, the question by e-mail and the update download as services; no
// forum, telephone or footer entry.
//
//   TRef<IFournisseurActionsAssistance> f =
//       NouveauRef<TFournisseurActionsAssistanceListeServeursADistance>(LEntite, u"");
#pragma once

#include "ActionsAssistanceAdminServeur.h"

class TFournisseurActionsAssistanceListeServeursADistance : public TFournisseurActionsAssistanceConsole {
 public:
  using TFournisseurActionsAssistanceConsole::TFournisseurActionsAssistanceConsole;
  TypeActionsReponses ActionsReponses() override;
  TypeActionsServices ActionsServices() override;
  TypeActionsFooter ActionsFooter() override { return {}; }
};
