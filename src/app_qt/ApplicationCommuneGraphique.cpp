#include "app_qt/ApplicationCommuneGraphique.h"

#include "base/ServiceDossiers.h"
#include "communication/GestionnaireInterlocuteurs.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "drawing/GestionSkin.h"
#include "drawing/GlypheTessFont.h"
#include "serialization/JournalEvenement.h"
#include "system/JournalEvenements.h"

void TApplicationCommuneOrvik::Initialiser() {
  TApplicationOrvikVcl::Initialiser();
  // The system version is not checked: every supported Linux runs the program.
  VerifierMsxml();
  TRef<IGestionnaireInterlocuteurs> LInterlocuteurs = NouveauRef<TGestionnaireInterlocuteurs>();
  AjouterExtension(IGestionnaireInterlocuteurs::IID, LInterlocuteurs.Get());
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

void TApplicationCommuneGraphique::Initialiser() {
  ChargerPoliceTessFont();
  // The skinned boxes first: the errors of the checks below already show in them.
  EnregistrerServiceMessageSimple();
  TApplicationCommuneOrvik::Initialiser();
  TRef<IGestionGlobaleEvenements> LEvenements = GetExtension<IGestionGlobaleEvenements>();
  FGestionSkin = NouveauRef<TGestionSkin>(true, &LEvenements->GetGestionnaireInvocateurs());
  AjouterExtension(IGestionSkin::IID, FGestionSkin.Get());
  // The developer tools (structure inspector, HTML debuggers, assertion hook) and the spell
  // checking are not part of this console: their hooks stay empty.
  VerifierDroitsEcriture(
      GetExtension<IDossierSpecial>()->DossierSpecial(CBaseDossierCommun, NDS_Societe, COptionDossierCreer, u""),
      OutilsDroitsEcriture);
}

void TApplicationCommuneGraphique::Finaliser() {
  FGestionSkin = nullptr;
  SupprimerExtension(IGestionSkin::IID);
  TApplicationCommuneOrvik::Finaliser();
  RetirerServiceMessageSimple();
}
