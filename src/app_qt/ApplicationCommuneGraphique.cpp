#include "app_qt/ApplicationCommuneGraphique.h"

#include "base/ServiceDossiers.h"
#include "controls/GestionMessageSimpleSkin.h"
#include "drawing/GestionSkin.h"
#include "drawing/GlypheTessFont.h"

void TApplicationCommuneGraphique::Initialiser() {
  ChargerPoliceTessFont();
  // The skinned boxes first: the errors of the checks below already show in them.
  InscrireServiceMessageSimple();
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
