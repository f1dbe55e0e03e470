// The SMTP sending method of the application: the SMTP client runs on a worker
// thread (TThreadClientSmtp) while the calling thread waits through the wait
// service, which keeps the application's loop alive. Every notification of the
// client becomes a parameter object, queued, and handed to the caller's
// callback on the caller's thread at its next idle check; mails flow the other
// way, supplied on the caller's thread and taken by the client.
//
//   InscrireChaineEnvoiEMail(LAttenteApplication);  // at start-up
//   GetExtension<IGestionnaireMethodeEnvoiEMail>()->GetMethodeEnvoi(LMethode, LParametres);
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "base/Attente.h"
#include "base/PileObjetsEmpilables.h"
#include "mail/MethodeEnvoiEMail.h"
#include "system/KVThread.h"

class TClientSmtp;
class TThreadClientSmtp;

inline constexpr TChaineRessource SArretApplicationEnCours{u"Arrêt de l'application en cours..."};

// A notification waiting for the caller's thread.
class TParamThreadClientSmtp : public TObjetEmpilable {
 public:
  virtual void InvoquerCallBack(ICallBackClientSmtp* ACallBack) = 0;
};

class TParamDemanderApprovisionement : public TParamThreadClientSmtp {
 public:
  explicit TParamDemanderApprovisionement(TThreadClientSmtp* AThread) : FThread(AThread) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override;

 private:
  TThreadClientSmtp* FThread;
};

class TParamTraiterTraceSmtp : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterTraceSmtp(const String& ATrace) : FTrace(ATrace.data(), ATrace.size()) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override { ACallBack->TraiterTrace(FTrace); }

 private:
  String FTrace;
};

class TParamTraiterErreurSmtp : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterErreurSmtp(const String& AErreur) : FErreur(AErreur.data(), AErreur.size()) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override { ACallBack->TraiterErreur(FErreur); }

 private:
  String FErreur;
};

class TParamTraiterEchecCourrierEnvoye : public TParamThreadClientSmtp {
 public:
  TParamTraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier)
      : FErreur(AErreur.data(), AErreur.size()), FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override {
    ACallBack->TraiterEchecCourrierEnvoye(FErreur, FCourrier);
  }

 private:
  String FErreur;
  TypeCourrierSmtp FCourrier;
};

class TParamTraiterSuccesCourrierEnvoye : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) : FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override { ACallBack->TraiterSuccesCourrierEnvoye(FCourrier); }

 private:
  TypeCourrierSmtp FCourrier;
};

// The worker thread: one SMTP dialogue (normal mode), then it ends.
class TThreadClientSmtp : public TKVThread {
 public:
  // Created suspended; AReveilThreadControle is woken when notifications wait.
  TThreadClientSmtp(IReveilThread* AReveilThreadControle, const TypeConfigSmtp& AConfigSmtp);
  ~TThreadClientSmtp() override;

  // Caller's thread: asks the callback for mails and keeps copies for the client; answers the
  // supply asked for, if any (even with no mail).
  void Approvisionner(ICallBackClientSmtp* ACallBack);
  // Worker: the mails supplied and not yet taken. While a supply asked of the caller's side is not
  // answered yet, waits for it (or for an interruption): a batch supplied late is never dropped.
  TypeCourriersSmtp RecupererCourriersNonSoumis();
  // Worker: asks the caller's side for the next mails (a notification), unless interrupted.
  void DemanderApprovisionnement();
  // The worker waits for the caller's side to supply (for tests).
  bool AttendApprovisionnement();
  // Caller's thread: moves the waiting notifications to the end of APileParam.
  void RecupererParam(TPileObjetsEmpilables& APileParam);
  // Only the first call counts.
  void DemanderInterruption(const String& ARaison);
  bool InterruptionDemandee() const { return FInterruptionDemandee.load(); }
  // Worker: queues a notification (taken over) and wakes the caller's thread when the queue was empty.
  void Poster(TParamThreadClientSmtp* AParam);

 protected:
  void Execute() override;

 private:
  std::unique_ptr<TClientSmtp> FClientSmtp;
  std::mutex FSectionCritique;
  std::condition_variable FSignalApprovisionnement;
  TypeCourriersSmtp FCourriers;
  TPileObjetsEmpilables FPileParam;
  bool FApprovisionnementDemande = false;  // a supply is asked of the caller's side, not answered yet
  bool FEnAttenteApprovisionnement = false;
  std::atomic<bool> FInterruptionDemandee{false};
};

// The callback given to the client, on the worker thread: everything is queued.
class TProxyCallBackClientSmtp : public TImplemente<TObjetInterfacableAtomique, ICallBackClientSmtp> {
 public:
  explicit TProxyCallBackClientSmtp(TThreadClientSmtp* AThread) : FThread(AThread) {}
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(const String& AErreur) override;
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override;
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override;

 private:
  TThreadClientSmtp* FThread;
};

// The caller's wait: delivers the notifications at each idle check, asks the
// interruption when the application stops, ends once the thread has finished.
class TConditionAttenteThreadClientSmtp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionAttenteThreadClientSmtp(TThreadClientSmtp* AThread, ICallBackClientSmtp* ACallBack)
      : TImplemente(true), FThread(AThread), FCallBack(ACallBack) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;

 private:
  TThreadClientSmtp* FThread;
  TRef<ICallBackClientSmtp> FCallBack;
  TPileObjetsEmpilables FPileParam;
  bool FThreadTermine = false;
};

class TMethodeSmtpAsync : public TMethodeSmtp {
 public:
  TMethodeSmtpAsync(const TypeParametresSmtp& AParametres, IAttente* AAttente);
  void DemanderInterruption(const String& ARaison) override;
  void Envoyer(ICallBackClientSmtp* ACallBack) override;

 private:
  TRef<IAttente> FAttente;
  std::mutex FVerrou;                    // guards FThread against an interruption from another thread
  TThreadClientSmtp* FThread = nullptr;  // only while a sending runs
};

class TConstructeurMethodeSmtpAsync : public TConstructeurMethodeEnvoiEMail {
 public:
  explicit TConstructeurMethodeSmtpAsync(IAttente* AAttente) : FAttente(AAttente) {}
  bool Accepte(const TypeParametresSmtp&) override { return true; }
  void Creer(TRef<IMethodeEnvoiEMail>& AMethode, const TypeParametresSmtp& AParametres) override;

 private:
  TRef<IAttente> FAttente;
};

// The application's sending chain, made once at start-up: a manager with the standard converter builder
// and the guard builder that submits outside recipients to the user, with the asynchronous SMTP method's
// builder registered on the application's wait service. It is registered in the extension dictionary
// (IGestionnaireMethodeEnvoiEMail), where the e-mail settings store and the settings test take their
// sending services; a second call raises (already registered).
TRef<IGestionnaireMethodeEnvoiEMail> InscrireChaineEnvoiEMail(IAttente* AAttenteApplication);
