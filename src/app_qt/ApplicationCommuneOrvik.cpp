/*
 * Checks the system and the XML library, then registers three extensions on top of what the
 * inherited start has set up. Both checks come before the first registration, so one that throws
 * leaves nothing of this level to be removed.
 */
#include "app_qt/ApplicationCommuneOrvik.h"

#include "app_qt/VerificationsDemarrage.h"
#include "base/ServiceDossiers.h"
#include "communication/GestionnaireInterlocuteurs.h"
#include "serialization/JournalEvenement.h"
#include "system/JournalEvenements.h"

void TApplicationCommuneOrvik::Initialiser() {
  TApplicationOrvikVcl::Initialiser();
  VerifierVersionWindows(GetExtension<IInformationApplication>()->GetGenre());
  VerifierMsxml();
  TRef<IGestionnaireInterlocuteurs> LInterlocuteurs = NouveauRef<TGestionnaireInterlocuteurs>();
  AjouterExtension(IGestionnaireInterlocuteurs::IID, LInterlocuteurs.Get());
  // IDossierSpecial must already be registered at this point: the operations journal is created
  // from the data folder it gives.
  TRef<IDossierSpecial> LDossiers = GetExtension<IDossierSpecial>();
  TRef<IAdminJournalEvenement> LJournal =
      TAdminServeurJournalEvenement::CreerPourApplication(LDossiers->GetDossierDonnees());
  AjouterExtension(IAdminJournalEvenement::IID, LJournal.Get());
  TRef<IJournalEvenements> LJournalSysteme =
      NouveauRef<TJournalEvenementsWindows>(true, GetExtension<IInformationApplication>().Get());
  AjouterExtension(IJournalEvenements::IID, LJournalSysteme.Get());
}

void TApplicationCommuneOrvik::Finaliser() {
  SupprimerExtension(IJournalEvenements::IID);
  SupprimerExtension(IAdminJournalEvenement::IID);
  SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  TApplicationOrvikVcl::Finaliser();
}
