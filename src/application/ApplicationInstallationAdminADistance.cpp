/*
 * Passes the application's parameter store to the activation function received at construction,
 * then ends the message loop from the form-creation step.
 */
#include "ApplicationInstallationAdminADistance.h"

#include "PersistanceParametresApplicatif.h"
#include "base/BoucleApplication.h"

void TApplicationInstallationAdminADistance::CreerFiches() {
  TRef<IDossierSpecial> LDossiers = GetExtension<IDossierSpecial>();
  TRef<TPersistanceParametresApplicatif> LParametres =
      TPersistanceParametresApplicatif::CreateApplication(LDossiers.Get(), nullptr);
  if (FActivation) FActivation(LParametres.Get());
  TBoucleApplication::Terminer();  // the loop ends at once: no window
}
