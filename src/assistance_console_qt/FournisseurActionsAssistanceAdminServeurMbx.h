// The assistance panel's provider of an administered relay, made by the
// relay's banner with that server's entity: the forum and the site pages as
// answers; the question by e-mail, the telephone call-back and the update
// download as services; the social-network entry as footer when asked.
//
//   TRef<IFournisseurActionsAssistance> f =
//       NouveauRef<TFournisseurActionsAssistanceAdminServeurMbx>(LEntite, u"", true);
//   TypeActionsServices LServices = f->ActionsServices();
#pragma once

#include "ActionsAssistanceAdminServeurMbx.h"

class TFournisseurActionsAssistanceAdminServeurMbx : public TFournisseurActionsAssistanceConsole {
 public:
  TFournisseurActionsAssistanceAdminServeurMbx(TEntiteAdministrable* AEntite, String ANomImageEntete, bool AAvecFooter);
  TypeActionsReponses ActionsReponses() override;
  TypeActionsServices ActionsServices() override;
  TypeActionsFooter ActionsFooter() override;

 private:
  bool FAvecFooter;
};
