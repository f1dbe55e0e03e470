// Shared by the local-discovery tests and their second console process: a
// console's discovery over a deferred-treatment manager, its reloads counted,
// waits that run the idle and main-loop queues, and a server application that
// announces its start.
#pragma once

#include <functional>

#include "application/GestionTraitementDiffere.h"
#include "base/Attente.h"
#include "base/KVTickCount.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"
#include "communication/PointDAttache.h"
#include "communication/ServiceProxies.h"
#include "servers/SignalementServeursAdministrables.h"

class TChargementCompte : public TImplemente<TObjetInterfacable, IChargementServeursLocaux> {
 public:
  TChargementCompte() : TImplemente(true) {}
  void ChargerServeursLocaux(bool ASilencieux) override {
    ++Rechargements;
    if (ASilencieux) ++Silencieux;
    if (SurRechargement) SurRechargement();
  }
  int Rechargements = 0;
  int Silencieux = 0;
  std::function<void()> SurRechargement;
};

// One console: the deferred treatments, the wait object and the discovery on the base name.
struct TConsoleSignalement {
  explicit TConsoleSignalement(const String& ANomBase)
      : Differes(NouveauRef<TGestionTraitementDiffere>()),
        Attente(NouveauRef<TAttenteBloquante>(true)),
        Chargement(NouveauRef<TChargementCompte>()),
        Signalement(NouveauRef<TGestionSignalementServeursAdministrables>(Chargement.Get(), Differes.Get(), ANomBase,
                                                                          Attente.Get())) {}
  ~TConsoleSignalement() {
    Signalement->Arreter();
    Differes->Vider();
  }
  TRef<TGestionTraitementDiffere> Differes;
  TRef<IAttente> Attente;
  TRef<TChargementCompte> Chargement;
  TRef<TGestionSignalementServeursAdministrables> Signalement;
};

// Runs the main-loop queues of ADifferes and the idle services until ACondition holds or ADelai ms
// pass (bounded turns of 20 ms at most); whether it holds.
inline bool AttendreAvecDifferes(IAttente* AAttente, const std::vector<TGestionTraitementDiffere*>& ADifferes,
                                 const std::function<bool()>& ACondition, int64_t ADelai) {
  class TCondition : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
   public:
    TCondition(const std::vector<TGestionTraitementDiffere*>& ADiff, const std::function<bool()>& ACond)
        : TImplemente(true), FDiff(ADiff), FCond(ACond) {}
    bool EstAtteinte(bool AArret, bool) override {
      for (TGestionTraitementDiffere* d : FDiff) d->ExecuterFile(true);
      return AArret || FCond();
    }

   private:
    const std::vector<TGestionTraitementDiffere*>& FDiff;
    const std::function<bool()>& FCond;
  };
  const int64_t LEcheance = TickCountCourant() + ADelai;
  TRef<TCondition> c = NouveauRef<TCondition>(ADifferes, ACondition);
  while (!ACondition()) {
    if (TickCountCourant() >= LEcheance) return false;
    AAttente->Attendre(c.Get(), 20);
  }
  return true;
}

// A server application of the machine: connects to the announcement pipe and announces its start.
class TServeurQuiSAnnonce {
 public:
  TServeurQuiSAnnonce(IAttente* AAttente, const String& ANomDeclaration)
      : FAttente(AAttente),
        FFabrique(NouveauRef<TFabriqueInvocateursInterlocuteurs>(CTypesClientServiceSignalement, AAttente)) {
    using namespace ModesTubes;
    TRef<IPointDAttacheCanauxCommunication> p(
        NouveauRef<TPointDAttacheClientTubeNomme>(true, ANomDeclaration, GENERIC_READ | GENERIC_WRITE, 0));
    FConnecteur = TRef<IConnecteurServiceCommunication>(
        NouveauRef<TConnecteurServiceCommunication>(true, p.Get(), AAttente, FFabrique.Get(), CFormatEchange14));
    FInterlocuteur = CreerInterlocuteurServiceCommunication(4096, FConnecteur.Get());
  }
  ~TServeurQuiSAnnonce() {
    FConnecteur->SetActif(false);
    FInterlocuteur->SetConnecte(false);
    FInterlocuteur->GetListeProxies()->Vider();
    FConnecteur->SetPointDAttache(nullptr);
  }
  // Connects, loads the console's proxies and announces (ADifferes keep running meanwhile).
  bool Annoncer(const std::vector<TGestionTraitementDiffere*>& ADifferes, int64_t ADelai = 20000) {
    FConnecteur->SetActif(true);
    TRef<IInterlocuteur> LImage;
    if (!AttendreAvecDifferes(
            FAttente, ADifferes,
            [&] {
              for (const auto& i : FInterlocuteur->GetInterlocuteursConnectes())
                if (i->EstImage()) LImage = i;
              return LImage != nullptr;
            },
            ADelai))
      return false;
    LImage->ChargerProxies(nullptr);
    LImage->GetListeProxies()->GetService<IServiceSignalerServeurAdministrable>()->SignalerDemarrageServeur();
    return true;
  }

 private:
  IAttente* FAttente;
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
  TRef<IConnecteurServiceCommunication> FConnecteur;
  TRef<IInterlocuteur> FInterlocuteur;
};
