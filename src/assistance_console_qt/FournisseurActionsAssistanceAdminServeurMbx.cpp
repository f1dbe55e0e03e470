/*
 * Fills the assistance panel's groups for an administered relay. Each call builds new action
 * objects from the two data records inherited from the base class, so the caller can keep or drop
 * them freely. The order of insertion is the order of the returned list, with the forum placed
 * ahead of the site pages.
 */
#include "FournisseurActionsAssistanceAdminServeurMbx.h"

TFournisseurActionsAssistanceAdminServeurMbx::TFournisseurActionsAssistanceAdminServeurMbx(
    TEntiteAdministrable* AEntite, String ANomImageEntete, bool AAvecFooter)
    : TFournisseurActionsAssistanceConsole(AEntite, std::move(ANomImageEntete)), FAvecFooter(AAvecFooter) {}

TypeActionsReponses TFournisseurActionsAssistanceAdminServeurMbx::ActionsReponses() {
  TypeActionsReponses r;
  r.push_back(std::make_unique<TAAS_AccederForumDiscussionAdminServeurMbx>(FDonnees, FDonneesAdmin));
  AjouterPagesSite(r);
  return r;
}

TypeActionsServices TFournisseurActionsAssistanceAdminServeurMbx::ActionsServices() {
  TypeActionsServices r;
  r.push_back(std::make_unique<TAAS_ContacterParMailAdminServeurMbx>(FDonnees, FDonneesAdmin));
  r.push_back(std::make_unique<TAAS_ContacterParTelephoneAdminServeur>(FDonnees, FDonneesAdmin));
  r.push_back(std::make_unique<TAAS_AccesTelechargementMiseAJour>(FDonnees));
  return r;
}

TypeActionsFooter TFournisseurActionsAssistanceAdminServeurMbx::ActionsFooter() {
  TypeActionsFooter r;
  // Without the footer flag the list comes back empty.
  if (FAvecFooter) r.push_back(std::make_unique<TAAS_AccederATwitterAdminServeurMbx>(FDonnees));
  return r;
}
