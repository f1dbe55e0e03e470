// The console's assistance actions bound to one administered entity (held
// weakly): an entity that is not available hides them, and their requests run
// only once the entity unlocks. Also the base of the console's two providers:
// the services record and the entity their actions share.
//
//   TAAS_ContacterParMailAdminServeur a(DonneesActionAssistanceConsole(e), {TRefFaible(e)});
//   if (a.Visibilite() == GVAA_Visible) a.Execute();
#pragma once

#include "ActionsAssistanceCP.h"
#include "base/ObjetInterfacable.h"
#include "base/RefFaible.h"

class TEntiteAdministrable;

// The administered entity of the console's variants (nil: none, every entity-bound entry hidden).
struct TypeDonneesActionAssistanceAdminServeur {
  TRefFaible<TEntiteAdministrable> EntiteAdministrable;
};

// The entity is available (a server whose connection is up; the remote-servers list always).
bool EntiteAssistanceDisponible(const TypeDonneesActionAssistanceAdminServeur& ADonnees);
// The entity unlocks (the login dialogs when it is locked).
bool EntiteAssistanceDeverrouillee(const TypeDonneesActionAssistanceAdminServeur& ADonnees);

class TAAS_AccederForumDiscussionAdminServeur : public TAAS_AccederForumDiscussionCP {
 public:
  TAAS_AccederForumDiscussionAdminServeur(const TypeDonneesActionAssistanceCP& ADonnees,
                                          const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // When the entity unlocks: the forum access request.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};

class TAAS_ContacterParMailAdminServeur : public TAAS_ContacterParMailCP {
 public:
  TAAS_ContacterParMailAdminServeur(const TypeDonneesActionAssistanceCP& ADonnees,
                                    const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  // The question with the screenshot.
  void Execute() override;

 protected:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};

class TAAS_ContacterParTelephoneAdminServeur : public TAAS_ContacterParTelephoneCP {
 public:
  TAAS_ContacterParTelephoneAdminServeur(const TypeDonneesActionAssistanceCP& ADonnees,
                                         const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin);
  TypeGenreVisibiliteActionAssistance Visibilite() override;
  void Execute() override;

 private:
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};

// The services record of the console: the entity's application information (when there is an entity),
// the blocking wait and the HTTP sessions from the extension dictionary.
TypeDonneesActionAssistanceCP DonneesActionAssistanceConsole(TEntiteAdministrable* AEntite);

// What both console providers hold: the header image's name, the services record and the entity; the
// site pages every answers group ends with.
class TFournisseurActionsAssistanceConsole : public TImplemente<TObjetInterfacable, IFournisseurActionsAssistance> {
 public:
  TFournisseurActionsAssistanceConsole(TEntiteAdministrable* AEntite, String ANomImageEntete);
  String NomImageEntete() override { return FNomImageEntete; }
  TypeActionsQuestions ActionsQuestions() override { return {}; }

 protected:
  // Knowledge base, FAQ, tutorials, documentation, GDPR, in this order.
  void AjouterPagesSite(TypeActionsReponses& AReponses) const;

  String FNomImageEntete;
  TypeDonneesActionAssistanceCP FDonnees;
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};
