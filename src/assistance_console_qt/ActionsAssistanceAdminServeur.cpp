/*
 * Ties the forum, mail and telephone actions to one administered entity and prepares what a
 * console provider needs to create them. The provider's constructor turns an entity pointer into a
 * services record and a weak reference, which the actions then copy. Visibility combines the
 * entity's availability with the base action's own rule where there is one. The forum and
 * telephone requests try to unlock the entity before they call the shared hooks, while the mail
 * request goes directly to the capture and the question.
 */
#include "ActionsAssistanceAdminServeur.h"

#include "base/DictionnaireExtensions.h"
#include "servers/EntiteAdministrable.h"

bool EntiteAssistanceDisponible(const TypeDonneesActionAssistanceAdminServeur& ADonnees) {
  TEntiteAdministrable* e = ADonnees.EntiteAdministrable.Get();
  // An entity that is gone or was never given is treated like an unavailable one, so callers need
  // no null test of their own.
  return e != nullptr && e->EstDisponible();
}

bool EntiteAssistanceDeverrouillee(const TypeDonneesActionAssistanceAdminServeur& ADonnees) {
  TEntiteAdministrable* e = ADonnees.EntiteAdministrable.Get();
  if (e == nullptr) return false;
  // The || skips Deverrouiller when the entity is not locked. This function can therefore interact
  // with the user and belongs in Execute, not in a visibility query.
  return !e->EstVerrouille() || e->Deverrouiller();
}

TAAS_AccederForumDiscussionAdminServeur::TAAS_AccederForumDiscussionAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonnees, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin)
    : TAAS_AccederForumDiscussionCP(ADonnees), FDonneesAdmin(ADonneesAdmin) {}

TypeGenreVisibiliteActionAssistance TAAS_AccederForumDiscussionAdminServeur::Visibilite() {
  const TypeGenreVisibiliteActionAssistance v = TAAS_AccederForumDiscussionCP::Visibilite();
  // The base answer is returned instead of a fixed GVAA_Visible, so any state other than invisible
  // survives when the entity is available.
  return v != GVAA_Invisible && EntiteAssistanceDisponible(FDonneesAdmin) ? v : GVAA_Invisible;
}

void TAAS_AccederForumDiscussionAdminServeur::Execute() {
  if (!EntiteAssistanceDeverrouillee(FDonneesAdmin)) return;
  if (const auto& d = OperationsActionsAssistance().DemanderSiteClient) d(FDonnees, true);
}

TAAS_ContacterParMailAdminServeur::TAAS_ContacterParMailAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonnees, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin)
    : TAAS_ContacterParMailCP(ADonnees), FDonneesAdmin(ADonneesAdmin) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParMailAdminServeur::Visibilite() {
  return EntiteAssistanceDisponible(FDonneesAdmin) ? GVAA_Visible : GVAA_Invisible;
}

void TAAS_ContacterParMailAdminServeur::Execute() {
  const auto& c = OperationsActionsAssistance().CreerCaptureEcran;
  // A missing capture hook yields a null reference, which LancerQuestionAvecCapture accepts and
  // leaves out of the attachments.
  LancerQuestionAvecCapture(c ? c() : nullptr);
}

TAAS_ContacterParTelephoneAdminServeur::TAAS_ContacterParTelephoneAdminServeur(
    const TypeDonneesActionAssistanceCP& ADonnees, const TypeDonneesActionAssistanceAdminServeur& ADonneesAdmin)
    : TAAS_ContacterParTelephoneCP(ADonnees), FDonneesAdmin(ADonneesAdmin) {}

TypeGenreVisibiliteActionAssistance TAAS_ContacterParTelephoneAdminServeur::Visibilite() {
  const TypeGenreVisibiliteActionAssistance v = TAAS_ContacterParTelephoneCP::Visibilite();
  return v != GVAA_Invisible && EntiteAssistanceDisponible(FDonneesAdmin) ? v : GVAA_Invisible;
}

void TAAS_ContacterParTelephoneAdminServeur::Execute() {
  // If unlocking fails the base request is never reached; otherwise it runs with the record copied
  // at construction.
  if (EntiteAssistanceDeverrouillee(FDonneesAdmin)) TAAS_ContacterParTelephoneCP::Execute();
}

// Without an entity the application information stays empty: the telephone entry is then hidden
// and the site pages have no address to compose. The results of the two extension lookups are not
// checked, so code using those services must allow for their absence.
TypeDonneesActionAssistanceCP DonneesActionAssistanceConsole(TEntiteAdministrable* AEntite) {
  TypeDonneesActionAssistanceCP d;
  d.EnModeClient = false;
  if (AEntite != nullptr) d.InformationApplication = AEntite->GetInformationApplication();
  TryGetExtension(d.Attente);
  TryGetExtension(d.SessionsHttp);
  return d;
}

// A null entity is accepted: it gives a record without application information and a weak
// reference to nothing, which hides the entity-bound entries. The raw pointer itself is not kept.
TFournisseurActionsAssistanceConsole::TFournisseurActionsAssistanceConsole(TEntiteAdministrable* AEntite,
                                                                           String ANomImageEntete)
    : TImplemente(true),
      FNomImageEntete(std::move(ANomImageEntete)),
      FDonnees(DonneesActionAssistanceConsole(AEntite)),
      FDonneesAdmin{TRefFaible<TEntiteAdministrable>(AEntite)} {}

// Appends without clearing, so entries the caller added first stay ahead: a list holding one forum
// entry ends with six. The order of these calls is the order in the list, and each action copies
// FDonnees, so it does not depend on the provider's lifetime.
void TFournisseurActionsAssistanceConsole::AjouterPagesSite(TypeActionsReponses& AReponses) const {
  AReponses.push_back(std::make_unique<TAAS_AccederAideEnLigne>(FDonnees));
  AReponses.push_back(std::make_unique<TAAS_AccederFaq>(FDonnees));
  AReponses.push_back(std::make_unique<TAAS_AccederTutoriels>(FDonnees));
  AReponses.push_back(std::make_unique<TAAS_AccederDocumentation>(FDonnees));
  AReponses.push_back(std::make_unique<TAAS_AccederRGPD>(FDonnees));
}
