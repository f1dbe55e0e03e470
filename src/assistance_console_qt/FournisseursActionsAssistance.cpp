/*
 * Builds the entries of the assistance panel for the console's two providers.
 * DonneesActionAssistanceConsole gathers the application information, the wait and the HTTP
 * sessions once, when a provider is constructed. The action methods then pass that record to every
 * new action, adding the administration record for those that need the entity. The two providers
 * differ in the forum, telephone and footer entries and in the class of their mail action.
 */
#include "FournisseursActionsAssistance.h"

#include "base/DictionnaireExtensions.h"
#include "servers/EntiteAdministrable.h"

// Accepts a null entity, in which case InformationApplication keeps its default value. Code that
// uses the record has to test the field first.
TypeDonneesActionAssistanceCP DonneesActionAssistanceConsole(TEntiteAdministrable* AEntite) {
  TypeDonneesActionAssistanceCP d;
  d.EnModeClient = false;
  if (AEntite != nullptr) d.InformationApplication = AEntite->GetInformationApplication();
  // The results are not checked here, so a missing extension does not stop the record from being
  // built.
  TryGetExtension(d.Attente);
  TryGetExtension(d.SessionsHttp);
  return d;
}

// The entity is held by a weak reference, so the provider does not keep it alive. FDonnees is read
// now and is not refreshed if the entity's information changes later.
TFournisseurActionsAssistanceAdminServeurMbx::TFournisseurActionsAssistanceAdminServeurMbx(
    TEntiteAdministrable* AEntite, String ANomImageEntete, bool AAvecFooter)
    : TImplemente(true),
      FNomImageEntete(std::move(ANomImageEntete)),
      FDonnees(DonneesActionAssistanceConsole(AEntite)),
      FDonneesAdmin{TRefFaible<TEntiteAdministrable>(AEntite)},
      FAvecFooter(AAvecFooter) {}

TypeActionsReponses TFournisseurActionsAssistanceAdminServeurMbx::ActionsReponses() {
  TypeActionsReponses r;
  r.push_back(std::make_unique<TAAS_AccederForumDiscussionAdminServeurMbx>(FDonnees, FDonneesAdmin));
  r.push_back(std::make_unique<TAAS_AccederAideEnLigne>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederFaq>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederTutoriels>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederDocumentation>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederRGPD>(FDonnees));
  return r;
}

TypeActionsServices TFournisseurActionsAssistanceAdminServeurMbx::ActionsServices() {
  TypeActionsServices r;
  r.push_back(std::make_unique<TAAS_ContacterParMailAdminServeurMbx>(FDonnees, FDonneesAdmin));
  r.push_back(std::make_unique<TAAS_ContacterParTelephoneAdminServeur>(FDonnees, FDonneesAdmin));
  r.push_back(std::make_unique<TAAS_AccesTelechargementMiseAJour>(FDonnees));
  return r;
}

// The list is empty when the provider was made without the footer.
TypeActionsFooter TFournisseurActionsAssistanceAdminServeurMbx::ActionsFooter() {
  TypeActionsFooter r;
  if (FAvecFooter) r.push_back(std::make_unique<TAAS_AccederATwitterAdminServeurMbx>(FDonnees));
  return r;
}

// Holds the entity weakly, like the relay's provider, but has no footer flag.
TFournisseurActionsAssistanceListeServeursADistance::TFournisseurActionsAssistanceListeServeursADistance(
    TEntiteAdministrable* AEntite, String ANomImageEntete)
    : TImplemente(true),
      FNomImageEntete(std::move(ANomImageEntete)),
      FDonnees(DonneesActionAssistanceConsole(AEntite)),
      FDonneesAdmin{TRefFaible<TEntiteAdministrable>(AEntite)} {}

TypeActionsReponses TFournisseurActionsAssistanceListeServeursADistance::ActionsReponses() {
  TypeActionsReponses r;
  r.push_back(std::make_unique<TAAS_AccederAideEnLigne>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederFaq>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederTutoriels>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederDocumentation>(FDonnees));
  r.push_back(std::make_unique<TAAS_AccederRGPD>(FDonnees));
  return r;
}

// The mail action here is the general server one, not the relay's, and there is no telephone
// call-back.
TypeActionsServices TFournisseurActionsAssistanceListeServeursADistance::ActionsServices() {
  TypeActionsServices r;
  r.push_back(std::make_unique<TAAS_ContacterParMailAdminServeur>(FDonnees, FDonneesAdmin));
  r.push_back(std::make_unique<TAAS_AccesTelechargementMiseAJour>(FDonnees));
  return r;
}
