/*
 * Decides whether the application may stop for an update, through three checks in order: an input
 * under way, the user's answer, then the inherited rule. The first refusal ends the sequence with
 * false.
 */
#include "ImplClientBasNiveauSvcMajGraphique.h"

#include "base/MessageSimple.h"
#include "controls/GestionSaisies.h"

bool TClientBasNiveauSvcMajGraphique::ArretPossible(bool AAvecConfirmation, String& ARaisonRefus) {
  // Tested before the question, so that no box opens over a running input.
  if (TSingletonGestionSaisies::EstEnSaisie()) {
    ARaisonRefus = ChargerRessource(SEnSaisieSvcMaj);
    return false;
  }
  if (AAvecConfirmation) {
    // OK, or the box closed by its delay: the stop goes on.
    const int32_t LReponse =
        AfficherMessageSimpleAvecDelai(ChargerRessource(SArretPourMajSvcMaj), String(), DelaiQuestionArret,
                                       CGenreMessageConfirmation, CBoutonsOkAnnuler, true, CEmpilementImmediat, false);
    if (LReponse == CResultatMessageAnnuler) {
      ARaisonRefus = ChargerRessource(SAnnulationUtilisateurSvcMaj);
      return false;
    }
  }
  // The user's consent is not enough: the base class can still refuse.
  return TClientBasNiveauSvcMaj::ArretPossible(AAvecConfirmation, ARaisonRefus);
}

TRef<TClientBasNiveauSvcMajGraphique> CreerClientBasNiveauSvcMajGraphique(
    TParametresClientBasNiveauSvcMaj AParametres) {
  return NouveauRef<TClientBasNiveauSvcMajGraphique>(std::move(AParametres));
}
