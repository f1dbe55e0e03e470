#include "communication/AttenteMaxInterlocuteur.h"

#include <limits>

#include "base/KVTickCount.h"
#include "base/OptionsLibrairies.h"

// Runs its manager's check from the idle services; holds it without counting
// (the manager owns the service and removes it when it goes).
class TServiceAttenteMaxInterlocuteur : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceAttenteMaxInterlocuteur(TGestionAttenteMaxInterlocuteur* AGestion)
      : TServiceOrvikNonReentrant(true), FGestion(AGestion) {}
  bool Executer() override {
    if (FGestion) FGestion->Verifier();
    return true;
  }
  void Detacher() { FGestion = nullptr; }

 private:
  TGestionAttenteMaxInterlocuteur* FGestion;
};

TGestionAttenteMaxInterlocuteur::TGestionAttenteMaxInterlocuteur()
    : TImplemente(true), FService(NouveauRef<TServiceAttenteMaxInterlocuteur>(this)) {
  TServicesApplication::Ajouter(FService.Get(), dsiIdle, psiIndifferent, false);
}

TGestionAttenteMaxInterlocuteur::~TGestionAttenteMaxInterlocuteur() {
  FService->Detacher();
  TServicesApplication::Enlever(FService.Get());
}

bool TGestionAttenteMaxInterlocuteur::ServiceActif() const { return FService->GetActif(); }

int64_t TGestionAttenteMaxInterlocuteur::Maintenant() { return TickCountCourant(); }

void TGestionAttenteMaxInterlocuteur::EnregistrerEchange(IInterlocuteur* AInterlocuteur, const TGUID& AIdSource,
                                                         const TGUID& AIdCible, int32_t AIdEchange,
                                                         int32_t AAutorisations) {
  if (FInterruptionEnCours) throw Exception(ChargerRessource(SInterruptionEnCours));
  FEchanges.push_back(TRef<IInfoEchangeInterlocuteur>(
      NouveauRef<TInfoEchangeInterlocuteur>(AInterlocuteur, AIdSource, AIdCible, AIdEchange, AAutorisations)));
  if (FEchanges.size() == 1) Demarrer();
}

void TGestionAttenteMaxInterlocuteur::RetirerEchange(IInterlocuteur* AInterlocuteur, int32_t AIdEchange) {
  for (auto it = FEchanges.begin(); it != FEchanges.end(); ++it) {
    if ((*it)->GetInterlocuteur().Get() == AInterlocuteur && (*it)->GetIdEchange() == AIdEchange) {
      FEchanges.erase(it);
      if (FEchanges.empty()) Arreter();
      return;
    }
  }
}

void TGestionAttenteMaxInterlocuteur::Demarrer() { FService->SetActif(true); }

void TGestionAttenteMaxInterlocuteur::Arreter() {
  FInterruptionEnCours = false;
  FService->SetActif(false);
}

void TGestionAttenteMaxInterlocuteur::InterrompreTout(const String& AMessage) {
  if (FInterruptionEnCours) return;
  FInterruptionEnCours = true;
  TRef<IGestionAttenteMaxInterlocuteur> LGarde(this);
  std::vector<TRef<IInfoEchangeInterlocuteur>> LEchanges = FEchanges;
  for (const auto& e : LEchanges) e->Interrompre(AMessage);
}

TTimeoutInterlocuteur::TTimeoutInterlocuteur() : FDureeMax(OptionsLibrairies().Interlocuteur.DelaiAttenteMax) {}

void TTimeoutInterlocuteur::Demarrer() {
  TGestionAttenteMaxInterlocuteur::Demarrer();
  FEcheanceMax = FDureeMax == 0 ? std::numeric_limits<int64_t>::max() : Maintenant() + FDureeMax;
}

void TTimeoutInterlocuteur::Verifier() {
  if (FEcheanceMax != std::numeric_limits<int64_t>::max() && FEcheanceMax < Maintenant())
    InterrompreTout(ChargerRessource(SDureeMaximaleDepassee));
}

TPatienceInterlocuteur::TPatienceInterlocuteur(bool AAvecInterruption)
    : FFabriqueProgression(CreerFabriqueProgressionPatience()), FAvecInterruption(AAvecInterruption) {}

void TPatienceInterlocuteur::Demarrer() {
  TGestionAttenteMaxInterlocuteur::Demarrer();
  FEcheanceAffichage = Maintenant() + DelaiAffichagePatience;
  FProgression = FFabriqueProgression->CreerProgression(
      FAvecInterruption ? TKVPatienceOptions{KVPOAvecInterruption, KVPOInfinie} : TKVPatienceOptions{KVPOInfinie},
      String());
  ChangerCurseurEcran(ceSablier);
}

void TPatienceInterlocuteur::Arreter() {
  TGestionAttenteMaxInterlocuteur::Arreter();
  ChangerCurseurEcran(ceDefaut);
  FProgression = nullptr;
}

void TPatienceInterlocuteur::Verifier() {
  if (!FProgression) return;
  if (FProgression->InterruptionDemandee()) {
    InterrompreTout(ChargerRessource(SAppelInterrompuParUtilisateur));
  } else if (!FProgression->EstAffichee() && FEcheanceAffichage < Maintenant() && PeutAfficher()) {
    FProgression->Afficher();
  }
}
