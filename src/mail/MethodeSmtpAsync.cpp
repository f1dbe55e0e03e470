/*
 * Sends the mails from a worker thread while the caller's thread waits and serves the callback.
 * Envoyer supplies the first mails, starts the thread and waits on a condition whose EstAtteinte
 * delivers the queued notifications. On the worker, the proxy turns the client's calls into such
 * notifications, and takes mails from a list that Approvisionner fills on the caller's side. The
 * mail list, the notification queue and the supply flags are shared under FSectionCritique, while
 * FVerrou covers only the method's pointer to the running thread.
 */
#include "mail/MethodeSmtpAsync.h"

#include "base/DictionnaireExtensions.h"
#include "base/SortieDePortee.h"
#include "mail/ClientSmtp.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/ProtectionEnvoi.h"

// Reached from EstAtteinte, hence on the caller's thread, where the callback may be asked for
// mails.
void TParamDemanderApprovisionement::InvoquerCallBack(ICallBackClientSmtp* ACallBack) {
  FThread->Approvisionner(ACallBack);
}

// ---- the thread

TThreadClientSmtp::TThreadClientSmtp(IReveilThread* AReveilThreadControle, const TypeConfigSmtp& AConfigSmtp)
    : TKVThread(AReveilThreadControle, false) {
  // The proxy points back to the thread without counting it, so the client owned by the thread
  // does not keep its owner alive.
  TRef<ICallBackClientSmtp> LProxy = NouveauRef<TProxyCallBackClientSmtp>(this);
  FClientSmtp = std::make_unique<TClientSmtp>(AConfigSmtp.Dupliquer(), LProxy.Get(), false);
}

TThreadClientSmtp::~TThreadClientSmtp() {
  WaitFor();  // the run uses the client
  // The client goes before the queue is emptied, since its proxy posts into that queue.
  FClientSmtp.reset();
  FPileParam.Vider(true);
}

void TThreadClientSmtp::Execute() { FClientSmtp->EnvoyerTout(); }

void TThreadClientSmtp::Approvisionner(ICallBackClientSmtp* ACallBack) {
  TypeCourriersSmtp LCourriers;
  ACallBack->DemanderApprovisionement(LCourriers);
  TypeCourriersSmtp LCopies;
  LCopies.reserve(LCourriers.size());
  // Duplicated before the lock is taken, so the worker is held up only while the copies are moved
  // into the list.
  for (const TypeCourrierSmtp& c : LCourriers) LCopies.push_back(c.Dupliquer());
  {
    std::lock_guard<std::mutex> l(FSectionCritique);
    for (TypeCourrierSmtp& c : LCopies) FCourriers.push_back(std::move(c));
    // Cleared in the same locked section that adds the mails, even when there are none: a waiting
    // worker sees the answer and the mails together, and an empty answer releases it too.
    FApprovisionnementDemande = false;
  }
  FSignalApprovisionnement.notify_all();
}

TypeCourriersSmtp TThreadClientSmtp::RecupererCourriersNonSoumis() {
  std::unique_lock<std::mutex> l(FSectionCritique);
  // The client asks again before the caller's side has answered: an empty answer now would end the
  // mails and the batch the caller's side is about to give would be lost.
  const auto LPret = [this] {
    // Example with one batch of 3 mails: the first call finds them and returns at once, and the
    // proxy then asks for more. The second call finds an empty list and a pending request, so it
    // waits; the caller's side answers with nothing, the flag falls, and the empty array returned
    // ends the mails.
    return !FCourriers.empty() || !FApprovisionnementDemande || FInterruptionDemandee.load();
  };
  if (!LPret()) {
    FEnAttenteApprovisionnement = true;
    FSignalApprovisionnement.wait(l, LPret);
    FEnAttenteApprovisionnement = false;
  }
  // Taking the list leaves an empty one behind, so no mail is handed to the client twice.
  return std::exchange(FCourriers, TypeCourriersSmtp());
}

void TThreadClientSmtp::DemanderApprovisionnement() {
  if (FInterruptionDemandee.load()) return;
  {
    std::lock_guard<std::mutex> l(FSectionCritique);
    // Set before the notification is posted; otherwise the answer could come first and the flag,
    // raised afterwards, would leave the worker waiting for a supply already given.
    FApprovisionnementDemande = true;
  }
  Poster(new TParamDemanderApprovisionement(this));
}

bool TThreadClientSmtp::AttendApprovisionnement() {
  std::lock_guard<std::mutex> l(FSectionCritique);
  return FEnAttenteApprovisionnement;
}

void TThreadClientSmtp::RecupererParam(TPileObjetsEmpilables& APileParam) {
  std::lock_guard<std::mutex> l(FSectionCritique);
  // The queue is moved out under the lock and delivered without it: a supply notification calls
  // Approvisionner, which takes this same non-recursive mutex and would deadlock.
  APileParam.TransfererDepuis(FPileParam);
}

void TThreadClientSmtp::DemanderInterruption(const String& ARaison) {
  {
    std::lock_guard<std::mutex> l(FSectionCritique);
    // Raised under the lock so that a worker between its test and its wait cannot miss the signal
    // sent below.
    if (FInterruptionDemandee.exchange(true)) return;
  }
  FClientSmtp->DemanderInterruption(ARaison);
  // A worker waiting for a supply that will not come goes on.
  FSignalApprovisionnement.notify_all();
}

void TThreadClientSmtp::Poster(TParamThreadClientSmtp* AParam) {
  bool LEtaitVide;
  {
    std::lock_guard<std::mutex> l(FSectionCritique);
    // Read before queuing: of three notifications posted to an empty queue before it is collected,
    // only the first wakes the caller's thread.
    LEtaitVide = FPileParam.EstVide();
    FPileParam.Empiler(AParam);
  }
  // One wake-up covers whatever is queued before the caller's thread takes it.
  if (LEtaitVide) ReveillerProprietaire();
}

// ---- the proxy (worker thread)

void TProxyCallBackClientSmtp::DemanderApprovisionement(TypeCourriersSmtp& ACourriers) {
  ACourriers = FThread->RecupererCourriersNonSoumis();
  // While the client sends these, the caller's side supplies the next ones.
  if (!ACourriers.empty()) FThread->DemanderApprovisionnement();
}

void TProxyCallBackClientSmtp::TraiterTrace(const String& ATrace) {
  FThread->Poster(new TParamTraiterTraceSmtp(ATrace));
}

void TProxyCallBackClientSmtp::TraiterErreur(const String& AErreur) {
  FThread->Poster(new TParamTraiterErreurSmtp(AErreur));
}

void TProxyCallBackClientSmtp::TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) {
  FThread->Poster(new TParamTraiterEchecCourrierEnvoye(AErreur, ACourrier));
}

void TProxyCallBackClientSmtp::TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) {
  FThread->Poster(new TParamTraiterSuccesCourrierEnvoye(ACourrier));
}

// ---- the wait (caller's thread)

bool TConditionAttenteThreadClientSmtp::EstAtteinte(bool AArretDemande, bool ABouclePrincipale) {
  // Outside the main loop nothing is delivered and the last known state is returned, so the wait
  // cannot end before a pass that has emptied the queue.
  if (ABouclePrincipale && !FThreadTermine) {
    // Read before the delivery: what was posted before the end goes in this pass.
    FThreadTermine = FThread->Finished();
    FThread->RecupererParam(FPileParam);
    TObjetEmpilable* e;
    while (FPileParam.TryDepiler(e, nullptr)) {
      // Owned from here on, so the notification is freed even if the callback raises.
      std::unique_ptr<TParamThreadClientSmtp> p(static_cast<TParamThreadClientSmtp*>(e));
      p->InvoquerCallBack(FCallBack.Get());
    }
    if (AArretDemande && !FThreadTermine && !FThread->InterruptionDemandee())
      FThread->DemanderInterruption(ChargerRessource(SArretApplicationEnCours));
  }
  return FThreadTermine;
}

// ---- the method

TMethodeSmtpAsync::TMethodeSmtpAsync(const TypeParametresSmtp& AParametres, IAttente* AAttente)
    : TMethodeSmtp(AParametres), FAttente(AAttente) {}

void TMethodeSmtpAsync::DemanderInterruption(const String& ARaison) {
  // Held during the whole call: Envoyer must take this lock to forget the thread before destroying
  // it, so the thread stays alive until the request has gone through.
  std::lock_guard<std::mutex> l(FVerrou);
  if (FThread) FThread->DemanderInterruption(ARaison);
}

void TMethodeSmtpAsync::Envoyer(ICallBackClientSmtp* ACallBack) {
  const TypeParametresSmtp LParametres = Parametres();
  auto LThread = std::make_unique<TThreadClientSmtp>(FAttente.Get(), LParametres.ConfigSmtp);
  // Declared after LThread and therefore destroyed before it, on a normal exit as on an exception:
  // FThread is nil again before the thread object goes.
  struct TOubli {
    TMethodeSmtpAsync* m;
    ~TOubli() {
      std::lock_guard<std::mutex> l(m->FVerrou);
      m->FThread = nullptr;
    }
  } LOubli{this};
  {
    std::lock_guard<std::mutex> l(FVerrou);
    FThread = LThread.get();
  }
  // No request is pending at this point, so if the callback has no mail the worker's first call
  // gets an empty array instead of waiting.
  LThread->Approvisionner(ACallBack);  // the first mails, before the thread starts
  LThread->Start();
  {
    // The wait left on an error of the caller's side: the dialogue is cut short before the thread goes.
    const auto LCouper = SurEchec([&] {
      DemanderInterruption(ChargerRessource(SArretApplicationEnCours));
      LThread->WaitFor();
    });
    TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionAttenteThreadClientSmtp>(LThread.get(), ACallBack);
    FAttente->Attendre(LCondition.Get(), 1000);
  }
  LThread->WaitFor();
  // An exception that ended the worker is raised again here, on the caller's thread, once the
  // notifications posted before it have been delivered.
  if (std::exception_ptr e = LThread->ExceptionFinale(true)) std::rethrow_exception(e);
}

void TConstructeurMethodeSmtpAsync::Creer(TRef<IMethodeEnvoiEMail>& AMethode, const TypeParametresSmtp& AParametres) {
  AMethode = NouveauRef<TMethodeSmtpAsync>(AParametres, FAttente.Get());
}

TRef<IGestionnaireMethodeEnvoiEMail> InscrireChaineEnvoiEMail(IAttente* AAttenteApplication) {
  TRef<IInstanciateurConvertisseurEMail> LConvertisseur = NouveauRef<TInstanciateurConvertisseurStandard>();
  TRef<IInstanciateurProtectionEnvoi> LProtection = NouveauRef<TInstanciateurProtectionEnvoiCasParCas>();
  TRef<TGestionnaireMethodeEnvoiEMail> LGestionnaire =
      NouveauRef<TGestionnaireMethodeEnvoiEMail>(LConvertisseur.Get(), LProtection.Get());
  TRef<IConstructeurMethodeEnvoiEMail> LConstructeur = NouveauRef<TConstructeurMethodeSmtpAsync>(AAttenteApplication);
  // This builder accepts all settings and the first accepting one wins, so a builder added to this
  // manager afterwards is never chosen.
  LGestionnaire->AjouterConstructeur(LConstructeur.Get());
  TRef<IGestionnaireMethodeEnvoiEMail> r = LGestionnaire;
  TSingletonDictionnaireExtensions::AjouterExtension(IGestionnaireMethodeEnvoiEMail::IID, r.Get());
  return r;
}
