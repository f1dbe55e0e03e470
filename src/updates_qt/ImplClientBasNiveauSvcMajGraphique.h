// The update service's low-level client whose stop, when the service asks for it to install a
// newer version, is put to the user (refused while an in-place input runs). GUI thread only.
#pragma once

#include "base/ChaineRessource.h"
#include "updates/ImplClientSvcMaj.h"

inline constexpr TChaineRessource SEnSaisieSvcMaj{u"Une saisie est en cours."};
inline constexpr TChaineRessource SArretPourMajSvcMaj{
    u"Le service de mise à jour demande l'arrêt de l'application pour installer une version plus récente. "
    u"Cliquez sur \"Annuler\" si vous souhaitez annuler cette installation."};
inline constexpr TChaineRessource SAnnulationUtilisateurSvcMaj{u"L'installation a été annulée par l'utilisateur."};

inline constexpr int32_t CResultatMessageAnnuler = 2;  // the Cancel button
// How long the stop question waits for an answer before it closes and the stop goes on (ms).
inline constexpr int32_t CDelaiQuestionArretPourMaj = 20'000;

// The low-level client whose stop, when the service asks, is put to the user.
class TClientBasNiveauSvcMajGraphique : public TClientBasNiveauSvcMaj {
 public:
  using TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj;
  // The delay of the stop question (tests shorten it).
  int32_t DelaiQuestionArret = CDelaiQuestionArretPourMaj;

 protected:
  // Refused while an in-place input runs; when the service asks, the user may cancel within the delay.
  bool ArretPossible(bool AAvecConfirmation, String& ARaisonRefus) override;
};

// Creates that client (not started unless its parameters say so).
TRef<TClientBasNiveauSvcMajGraphique> CreerClientBasNiveauSvcMajGraphique(TParametresClientBasNiveauSvcMaj AParametres);
