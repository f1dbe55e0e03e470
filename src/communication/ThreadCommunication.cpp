#include "ThreadCommunication.h"

#include "platform/Thread.h"

// ---- requests

void TParamDemanderEnvoiDonnees::Annuler(IAbonneSequenceurCommunication* AAbonne) {
  if (FIdEchange != 0) AAbonne->TraiterErreur(FCanal, ChargerRessource(SCommunicationInterrompue));
}

void TParamDemanderDiffusionParametre::InvoquerSequenceur(TSequenceurCommunication* ASequenceur) {
  IInterface* LParametre = FParametre.Get();
  FThread->FParametreEnTransit = std::move(FParametre);
  ASequenceur->DemanderDiffusionParametre(FCanal, LParametre);
  // Not taken by a notification (another subscriber): it goes back with the request.
  FParametre = std::move(FThread->FParametreEnTransit);
}

// ---- subscriber proxy

void TProxyAbonneSequenceurCommunication::TraiterFinInitialisation() {
  FThread->EmpilerParamPourService(new TParamTraiterFinInitialisation());
}
void TProxyAbonneSequenceurCommunication::TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal) {
  FThread->EmpilerParamPourService(new TParamTraiterOuvertureCanal(ACanal, ANomCanal));
}
void TProxyAbonneSequenceurCommunication::TraiterFermetureCanal(TypeCanal ACanal) {
  FThread->EmpilerParamPourService(new TParamTraiterFermetureCanal(ACanal));
}
void TProxyAbonneSequenceurCommunication::TraiterReceptionDonnees(TypeCanal ACanal, TBytes& ADonnees) {
  FThread->EmpilerParamPourService(new TParamTraiterReceptionDonnees(ACanal, std::move(ADonnees)));
  ADonnees.clear();
}
void TProxyAbonneSequenceurCommunication::TraiterEnvoiDonnees(TypeCanal ACanal, int32_t AIdEchange) {
  FThread->EmpilerParamPourService(new TParamTraiterEnvoiDonnees(ACanal, AIdEchange));
}
void TProxyAbonneSequenceurCommunication::TraiterDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) {
  // The reference of the request moves on uncounted; only a parameter that did
  // not come from a request of the service is counted here.
  TRef<IInterface> LParametre = FThread->FParametreEnTransit.Get() == AParametre
                                    ? std::move(FThread->FParametreEnTransit)
                                    : TRef<IInterface>(AParametre);
  FThread->EmpilerParamPourService(new TParamTraiterDiffusionParametre(ACanal, std::move(LParametre)));
}
void TProxyAbonneSequenceurCommunication::TraiterTrace(const String& ATrace) {
  FThread->EmpilerParamPourService(new TParamTraiterTrace(ATrace));
}
void TProxyAbonneSequenceurCommunication::TraiterErreur(TypeCanal ACanal, const String& AErreur) {
  FThread->EmpilerParamPourService(new TParamTraiterErreur(ACanal, AErreur));
}

void TParamCommandeTraiterPileParamDeService::Terminer(int32_t, uint32_t) { FThread->TraiterPileParamDeService(); }

// ---- thread

TThreadCommunication::TThreadCommunication(IReveilThread* AReveilThreadService,
                                           IPointDAttacheCanauxCommunication* APointDAttache,
                                           bool AEncapsulerMessagesEnModeFlux)
    : TKVThread(AReveilThreadService, false) {
  TRef<IAbonneSequenceurCommunication> LProxy = Nouveau<TProxyAbonneSequenceurCommunication>(this);
  FSequenceur = std::make_unique<TSequenceurCommunication>(APointDAttache, LProxy.Get(), AEncapsulerMessagesEnModeFlux);
  FSequenceur->SetParamCommandes(new TParamCommandeTraiterPileParamDeService(this));
}

TThreadCommunication::~TThreadCommunication() {
  // The run uses the sequencer and the chains: it must be over before anything goes.
  WaitFor();
  FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
  FParametreEnTransit = nullptr;
  FPileParamPourService.Vider(true);
  FPileParamDeService.Vider(true);
  FPileParamDeServiceInterne.Vider(true);
}

void TThreadCommunication::Execute() {
  NommerThreadCourant("Communication");
  try {
    FSequenceur->Initialiser();
    FSequenceur->Boucler();
  } catch (...) {
    FSequenceur->Finaliser();
    throw;
  }
  FSequenceur->Finaliser();
}

void TThreadCommunication::EmpilerParamDeService(TParamDeServiceCommunication* AParam) {
  {
    std::lock_guard LVerrou(FSectionCritique);
    FPileParamDeService.Empiler(AParam);
  }
  FSequenceur->SignalerCommandes();
}

void TThreadCommunication::EmpilerParamPourService(TParamPourServiceCommunication* AParam) {
  bool LEtaitVide;
  {
    std::lock_guard LVerrou(FSectionCritique);
    LEtaitVide = FPileParamPourService.EstVide();
    FPileParamPourService.Empiler(AParam);
  }
  // The service drains the whole chain at each run: one wake-up is enough.
  if (LEtaitVide) ReveillerProprietaire();
}

void TThreadCommunication::TraiterPileParamDeService() {
  {
    std::lock_guard LVerrou(FSectionCritique);
    FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  }
  TObjetEmpilable* e;
  while (FPileParamDeServiceInterne.TryDepiler(e, nullptr)) {
    std::unique_ptr<TParamDeServiceCommunication> LParam(static_cast<TParamDeServiceCommunication*>(e));
    LParam->InvoquerSequenceur(FSequenceur.get());
  }
}

void TThreadCommunication::RecupererParamPourService(TPileObjetsEmpilables& APile) {
  std::lock_guard LVerrou(FSectionCritique);
  APile.TransfererDepuis(FPileParamPourService);
}

void TThreadCommunication::AnnulerParamDeService(IAbonneSequenceurCommunication* AAbonne) {
  // Requests left by a run that ended on an exception come first: they are older.
  {
    std::lock_guard LVerrou(FSectionCritique);
    FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  }
  TObjetEmpilable* e;
  while (FPileParamDeServiceInterne.TryDepiler(e, nullptr)) {
    std::unique_ptr<TParamDeServiceCommunication> LParam(static_cast<TParamDeServiceCommunication*>(e));
    LParam->Annuler(AAbonne);
  }
}

void TThreadCommunication::DemanderEnvoiDonnees(TypeCanal ACanal, const TBytes& ADonnees, int32_t AIdEchange) {
  EmpilerParamDeService(new TParamDemanderEnvoiDonnees(ACanal, ADonnees, AIdEchange));
}
void TThreadCommunication::DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) {
  EmpilerParamDeService(new TParamDemanderDiffusionParametre(this, ACanal, AParametre));
}
void TThreadCommunication::DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) {
  EmpilerParamDeService(new TParamDemanderFermetureCanal(ACanal, ARaison));
}
void TThreadCommunication::DemanderConfirmationCanal(TypeCanal ACanal) {
  EmpilerParamDeService(new TParamDemanderConfirmationCanal(ACanal));
}
void TThreadCommunication::DemanderArret(bool AForcerFermeture) {
  EmpilerParamDeService(new TParamDemanderArret(AForcerFermeture));
}
