#include "ServiceCommunication.h"

#include <limits>
#include <memory>

#include "base/Exceptions.h"
#include "base/GrandsBlocs.h"
#include "base/KVTickCount.h"
#include "communication/GestionnaireReponses.h"
#include "communication/IntermediaireCanal.h"
#include "communication/ThreadCommunication.h"
#include "system/KVThread.h"

namespace {

constexpr int64_t CAucuneEcheance = std::numeric_limits<int64_t>::max();
// The notifications handed to the subscribers in one run of the service, at most (ms).
constexpr int64_t CTrancheNotificationsMs = 20;

class TServiceCommunication : public TImplemente<TObjetInterfacable, IServiceCommunication> {
 public:
  TServiceCommunication(IPointDAttacheCanauxCommunication* APointDAttache, IAttente* AAttente,
                        bool AEncapsulerMessagesEnModeFlux)
      : TImplemente(true),
        FPointDAttache(APointDAttache),
        FAttente(AAttente),
        FEncapsulerMessagesEnModeFlux(AEncapsulerMessagesEnModeFlux),
        FAbonnes(TInvocateurMultiple::CreerPourType<IAbonneServiceCommunication>(geiPoursuivre, &FPile, false)) {}
  ~TServiceCommunication() override;

  bool GetActif() override { return FThread != nullptr; }
  void SetActif(bool AValeur) override;
  bool Executer() override;
  bool Entrer() override {
    ++FCompteurReentrance;
    return true;
  }
  void Sortir() override { --FCompteurReentrance; }

  TRef<IInvocateurAbonnesServiceCommunication> GetAbonnes() override { return FAbonnes; }
  void DemarrerThread() override;
  void DemanderArret(bool AForcerFermeture) override {
    if (FThread) FThread->DemanderArret(AForcerFermeture);
  }
  void DemanderEnvoiDonnees(TypeCanal ACanal, TBytes& ADonnees, int32_t AIdEchange) override {
    if (FThread) FThread->DemanderEnvoiDonnees(ACanal, std::move(ADonnees), AIdEchange);
    ADonnees.clear();
  }
  bool DemanderEnvoiPartie(TypeCanal ACanal, TBytes& APartie, int32_t AIdEchange, bool APremiere) override {
    return FThread && FThread->DemanderEnvoiPartie(ACanal, std::move(APartie), AIdEchange, APremiere);
  }
  bool SuivreCorpsCanal(TypeCanal ACanal, ISuiviCorps* ASuivi, bool AInscrire) override {
    return FThread && FThread->SuivreCorpsCanal(ACanal, ASuivi, AInscrire);
  }
  void DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) override {
    if (FThread)
      FThread->DemanderDiffusionParametre(ACanal, AParametre);
    else
      FAbonnes->Invoquer()->TraiterDiffusionParametre(ACanal, AParametre);
  }
  void DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) override {
    if (FThread) FThread->DemanderFermetureCanal(ACanal, ARaison);
  }
  int32_t NouvelIdEchange() override {
    FDernierIdEchange = IdEchangeSuivant(FDernierIdEchange);
    return FDernierIdEchange;
  }
  void DefinirLimitesCanaux(const TypeLimitesCanaux& ALimites) override { FLimites = ALimites; }
  void DemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation) override {
    if (FThread) FThread->DemanderConfirmationCanal(ACanal, AConfirmation);
  }
  void DefinirBoucleSurThreadService(bool AValeur) override { FBoucleSurThreadService = AValeur; }

 private:
  // Ends a finished thread: its error, the requests it never ran, its end.
  void TerminerThread(IAbonneServiceCommunication* AAbonnes);
  // Whether a run in line looks at the port first: not when the wait's sleep
  // has just found it quiet, nor every other run when the wait has not slept
  // since (what comes then makes the next sleep end at once, and a wait that
  // never sleeps still looks every other run).
  bool Sonder();

  TRef<IPointDAttacheCanauxCommunication> FPointDAttache;
  TRef<IAttente> FAttente;
  bool FEncapsulerMessagesEnModeFlux;
  TypeLimitesCanaux FLimites;
  bool FBoucleSurThreadService = false;
  bool FSondageOmis = false;  // the last run in line did not look at the port
  // The wait that watches the port of a loop run in line.
  TRef<IAttenteDescripteurs> FAttenteDescripteurs;
  std::unique_ptr<TThreadCommunication> FThread;
  TPileObjetsEmpilables FRecus;
  // Before the invoker, which queues its calls on it: destroyed after it.
  TPileInvocationsMultiples FPile;
  TRef<IInvocateurAbonnesServiceCommunication> FAbonnes;
  int32_t FDernierIdEchange = 0;
  int32_t FCompteurReentrance = 0;
};

TServiceCommunication::~TServiceCommunication() {
  // Nobody runs this service any more, so no wait could see its thread end:
  // a thread still there is stopped by force and waited for here.
  if (FThread) {
    FThread->DemanderArret(true);
    // In line, the forced stop cancelled everything: the completions are there already.
    for (int i = 0; FThread->EnLigne() && !FThread->Pomper() && i < 1000; ++i) {
    }
    FThread->AttendreFin();
    if (FAttenteDescripteurs) FAttenteDescripteurs->OublierDescripteur(FThread->DescripteurAttente());
    FThread.reset();
  }
}

void TServiceCommunication::DemarrerThread() {
  if (FThread) return;
  FThread = std::make_unique<TThreadCommunication>(FAttente.Get(), FPointDAttache.Get(), FEncapsulerMessagesEnModeFlux);
  FThread->Sequenceur().SetLimites(FLimites);  // before the start: the thread does not run yet
  FAttenteDescripteurs = nullptr;
  if (FBoucleSurThreadService) {
    TRef<IAttenteDescripteurs> LAttente = Supports<IAttenteDescripteurs>(FAttente.Get());
    if (LAttente && LAttente->SurveillerDescripteur(FThread->DescripteurAttente())) {
      FAttenteDescripteurs = LAttente;
      FThread->DemarrerEnLigne();
      return;
    }
  }
  FThread->Start();
}

void TServiceCommunication::SetActif(bool AValeur) {
  if (AValeur == GetActif()) return;
  // The waits below run the idle services, whose work may release this service
  // (its connector rebuilt or dropped): it lives until the wait is over.
  TRef<IServiceCommunication> LVivant(this);
  TRef<TConditionAttenteActivationServiceCommunication> LCondition =
      NouveauRef<TConditionAttenteActivationServiceCommunication>(true, AValeur, HorlogeDe(FAttente.Get()).Get());
  FAbonnes->Abonner(LCondition.Get(), false);
  struct TDesabonnement {
    IInvocateurAbonnesServiceCommunication* FAbonnes;
    IAbonneServiceCommunication* FCondition;
    ~TDesabonnement() {
      SansLever("~TDesabonnement", [&] { FAbonnes->Desabonner(FCondition); });
    }
  } LDesabonnement{FAbonnes.Get(), LCondition.Get()};
  if (AValeur) {
    DemarrerThread();
    FAttente->Attendre(LCondition.Get(), 0);
    LCondition->LeverErreur();
    return;
  }
  DemanderArret(false);
  LCondition->ArmerDelai(CDelaiArretServiceCommunication);
  FAttente->Attendre(LCondition.Get(), CDelaiArretServiceCommunication);
  if (FThread) {
    DemanderArret(true);
    LCondition->ArmerDelai(0);
    FAttente->Attendre(LCondition.Get(), 0);
  }
}

bool TServiceCommunication::Executer() {
  // The routing messages that what is delivered here makes go as one per channel, at the end of the run.
  const TLotRoutage LLot;
  FPile.Traiter();
  TThreadCommunication* LThread = FThread.get();
  if (!LThread) return true;
  // In line, the completions that are ready are handled now, on this thread.
  if (LThread->EnLigne()) LThread->Pomper(Sonder());
  // The state is read before the move: what came before the end is delivered before it.
  const bool LFini = LThread->Termine();
  LThread->RecupererParamPourService(FRecus);
  TRef<IAbonneServiceCommunication> LAbonnes = FAbonnes->Invoquer();
  // A slice at a time: between two, the wait that runs the services looks at
  // its condition again (a stop asked, say), however much has arrived.
  const int64_t LFinTranche = TickCountCourant() + CTrancheNotificationsMs;
  TObjetEmpilable* e;
  while (FRecus.TryDepiler(e, nullptr)) {
    std::unique_ptr<TParamPourServiceCommunication> LParam(static_cast<TParamPourServiceCommunication*>(e));
    LParam->InvoquerAbonne(LAbonnes.Get());
    if (!FRecus.EstVide() && TickCountCourant() >= LFinTranche) break;
  }
  TLotRoutage::EnvoyerTout();
  if (FThread.get() != LThread) {
    // A nested run, started from a subscriber's wait, has ended the thread.
    LAbonnes->TraiterArret(FCompteurReentrance);
    return true;
  }
  // The rest at the next run, before the end of the thread is told.
  if (!FRecus.EstVide()) return false;
  if (LFini) {
    TerminerThread(LAbonnes.Get());
    return true;
  }
  // In line, what a subscriber's request led to while it ran is delivered at once, at the next run.
  if (LThread->EnLigne() && LThread->ParamPourServiceEnAttente()) return false;
  return !LThread->Termine();
}

bool TServiceCommunication::Sonder() {
  const TypeEtatDescripteur e = FAttenteDescripteurs
                                    ? FAttenteDescripteurs->EtatDescripteur(FThread->DescripteurAttente())
                                    : TypeEtatDescripteur::edInconnu;
  const bool LSonder = e == TypeEtatDescripteur::edPret || e == TypeEtatDescripteur::edInconnu ||
                       (e == TypeEtatDescripteur::edSansSommeil && FSondageOmis);
  FSondageOmis = !LSonder;
  return LSonder;
}

void TServiceCommunication::TerminerThread(IAbonneServiceCommunication* AAbonnes) {
  const std::exception_ptr LFin = FThread->AttendreFin();
  if (FAttenteDescripteurs) {
    FAttenteDescripteurs->OublierDescripteur(FThread->DescripteurAttente());
    FAttenteDescripteurs = nullptr;
  }
  if (const Exception* LException = ExceptionDe(LFin)) AAbonnes->TraiterErreur(CCanalAucun, LException->Message());
  FThread->AnnulerParamDeService(AAbonnes);
  FThread.reset();
  AAbonnes->TraiterArret(FCompteurReentrance);
}

}  // namespace

TRef<IServiceCommunication> CreerServiceCommunication(IPointDAttacheCanauxCommunication* APointDAttache,
                                                      IAttente* AAttente, bool AEncapsulerMessagesEnModeFlux) {
  GarderBlocsLiberes();
  return NouveauRef<TServiceCommunication>(APointDAttache, AAttente, AEncapsulerMessagesEnModeFlux);
}

// ---- activation condition

TConditionAttenteActivationServiceCommunication::TConditionAttenteActivationServiceCommunication(
    bool AAutoLiberation, bool AActivation, IHorlogeAttente* AHorloge)
    : TImplemente(AAutoLiberation),
      FActivation(AActivation),
      FHorloge(AHorloge ? AHorloge : HorlogeTickCount()),
      FEcheance(CAucuneEcheance) {}

TConditionAttenteActivationServiceCommunication::~TConditionAttenteActivationServiceCommunication() { ArmerDelai(0); }

void TConditionAttenteActivationServiceCommunication::Noter(const String& ATexte) {
  if (FErreur) FTexteErreur += u"\r\n";
  FTexteErreur += ATexte;
  FErreur = true;
}

bool TConditionAttenteActivationServiceCommunication::EstAtteinte(bool AArretDemande, bool) {
  if (!FAtteinte) {
    if (AArretDemande && FActivation) {
      Noter(CreerExceptionArretApplication().Message());
      FAtteinte = true;
    } else if (FEcheance != CAucuneEcheance && FHorloge->Maintenant() > FEcheance) {
      Noter(ChargerRessource(SDelaiOuvertureCanalDepasse));
      FAtteinte = true;
    }
  }
  return FAtteinte;
}

void TConditionAttenteActivationServiceCommunication::ArmerDelai(int64_t ADelai) {
  FAtteinte = false;
  FEcheance = ADelai == 0 ? CAucuneEcheance : FHorloge->Maintenant() + ADelai;
}

void TConditionAttenteActivationServiceCommunication::LeverErreur() {
  if (FErreur) throw Exception(FTexteErreur);
}

void TConditionAttenteActivationServiceCommunication::TraiterFinInitialisation() {
  if (FActivation) FAtteinte = true;
}

void TConditionAttenteActivationServiceCommunication::TraiterErreur(TypeCanal, const String& AErreur) {
  if (FActivation && !FAtteinte) Noter(AErreur);
}

void TConditionAttenteActivationServiceCommunication::TraiterArret(int32_t ACompteurReentrance) {
  if (!FAtteinte) {
    if (FActivation && !FErreur && ACompteurReentrance == 1) Noter(ChargerRessource(SEchecOuvertureCanal));
    FAtteinte = true;
  }
}
