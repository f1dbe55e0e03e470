// Invokers: what carries a proxy's call through an interlocutor to the right
// peer and, for a synchronous call, waits for its answer.
//
// Three invokers exist. The service invoker sends a client's call to one peer
// and, unless the proxy is asynchronous, registers a synchronous subscriber with
// the interlocutor's response manager, sends the request under the exchange id
// it got, and waits on the caller's wait object (IAttente) until the answer,
// the peer's exception or a cancellation ends the exchange; the main loop keeps
// turning meanwhile, which is how the answer arrives. The callback invoker
// carries a server's calls of an interface a client passed as a parameter back
// to that client (nothing is awaited); the notification invoker sends one call
// to every connected peer that accepts it.
//
//   auto LProxy = CreerProxyClient<IMonService>(LFabrique->CreerInvocateur(LInterlocuteur, LIdServeur, 0, 0));
//   LProxy->Faire(42);   // a request, a wait, the answer written back (or the peer's exception raised)
//
// Main thread only: the invokers, the response manager and the subscribers take no lock.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "communication/AttenteMaxInterlocuteur.h"
#include "communication/GestionnaireReponses.h"
#include "communication/Interlocuteur.h"
#include "communication/Invocation.h"

inline constexpr TChaineRessource SAttenteInterrompue{u"L'attente a été interrompue avant d'obtenir une réponse."};

// The subscriber of one synchronous exchange, and the condition its wait asks.
struct IAbonneReponseServiceInvocableSynchrone : IAbonneReponseServiceInvocable {
  ORVIK_INTERFACE(IAbonneReponseServiceInvocableSynchrone, IAbonneReponseServiceInvocable,
                  "{909BE5E6-03B4-4C0C-BE28-87D1EF647399}")
  // Waits on AAttente (ADelai bounds each sleep); then raises the peer's exception, or EAbort
  // when an application stop interrupted the wait, or returns the answer.
  virtual TOctetsRecus Attendre(IAttente* AAttente, int32_t ADelai) = 0;
};

class TAbonneReponseServiceInvocableSynchrone
    : public TImplemente<TObjetInterfacable, IConditionFinDAttente, IAbonneReponseServiceInvocableSynchrone> {
 public:
  explicit TAbonneReponseServiceInvocableSynchrone(bool AInterruptible)
      : TImplemente(true), FInterruptible(AInterruptible) {}
  void TraiterReponse(int32_t AIndiceMethode, IContexteSerialisation* AContexteSerialisation, TVueOctets AParametres,
                      int32_t AAutorisations) override;
  void TraiterException(std::exception_ptr AException) override;
  // Acts the first time only.
  void Terminer(bool AErreur, const String& AMessage) override;
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;
  TOctetsRecus Attendre(IAttente* AAttente, int32_t ADelai) override;
  bool Termine() const { return FTermine; }

 private:
  bool FInterruptible;
  bool FInterrompu = false;
  bool FTermine = false;
  TOctetsRecus FReponse;
  std::exception_ptr FExceptionRecue;
};

// Base of the invokers: the interlocutor they send through.
class TInvocateurInterlocuteur : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurInterlocuteur(IInterlocuteur* AInterlocuteur, uint32_t ATypeClient, bool ASansReponse)
      : TImplemente(true), FInterlocuteur(AInterlocuteur), FTypeClient(ATypeClient), FSansReponse(ASansReponse) {}
  uint32_t GetTypeClient() override { return FTypeClient; }
  bool SansReponse() override { return FSansReponse; }
  TRef<IContexteSerialisation> GetContexteSerialisation() override {
    return FInterlocuteur->GetContexteSerialisation();
  }

 protected:
  TRef<IInterlocuteur> FInterlocuteur;

 private:
  uint32_t FTypeClient;
  bool FSansReponse;
};

// A client's calls towards the peer ADestination.
class TInvocateurServiceInterlocuteur final : public TInvocateurInterlocuteur {
 public:
  // ASuperviseur (may be nil) watches the exchange while it waits (time-out, patience).
  TInvocateurServiceInterlocuteur(IInterlocuteur* AInterlocuteur, uint32_t ATypeClient, const TGUID& ADestination,
                                  IAttente* AAttente, IGestionAttenteMaxInterlocuteur* ASuperviseur = nullptr)
      : TInvocateurInterlocuteur(AInterlocuteur, ATypeClient, false),
        FDestination(ADestination),
        FAttente(AAttente),
        FSuperviseur(ASuperviseur) {}
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations, bool AAsynchrone) override;
  const TGUID& Destination() const { return FDestination; }

 private:
  TGUID FDestination;
  TRef<IAttente> FAttente;
  TRef<IGestionAttenteMaxInterlocuteur> FSuperviseur;
};

class TInvocateurCallbackInterlocuteur;

// Closes its callback invoker when the client it calls back is gone.
class TAbonneInterlocuteurPourCallback final : public TAbonneInterlocuteurVide {
 public:
  explicit TAbonneInterlocuteurPourCallback(TInvocateurCallbackInterlocuteur* AInvocateur)
      : TAbonneInterlocuteurVide(true), FInvocateur(AInvocateur) {}
  void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) override;
  void Detacher() { FInvocateur = nullptr; }

 private:
  TInvocateurCallbackInterlocuteur* FInvocateur;  // not counted
};

// A server's calls of an interface a client passed as a parameter: they go back to
// the client under the exchange id of the callback's registration.
class TInvocateurCallbackInterlocuteur final : public TInvocateurInterlocuteur {
 public:
  TInvocateurCallbackInterlocuteur(IInterlocuteur* AInterlocuteur, uint32_t ATypeClient, const TGUID& ADestination,
                                   int32_t AIdCallback, int32_t AAutorisations);
  // Raises "Le canal de communication a été fermé." once the client has gone.
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations, bool AAsynchrone) override;
  bool Ferme() const { return FFerme; }
  void Fermer() { FFerme = true; }
  const TGUID& Destination() const { return FDestination; }

 protected:
  // Ends the registration on the client (method index −1) unless the client has gone.
  ~TInvocateurCallbackInterlocuteur() override;

 private:
  TGUID FDestination;
  int32_t FIdCallback;
  int32_t FAutorisations;
  bool FFerme = false;
  TRef<TAbonneInterlocuteurPourCallback> FAbonne;
};

// One call to every connected peer that accepts the notification.
class TInvocateurNotificationInterlocuteur final : public TInvocateurInterlocuteur {
 public:
  TInvocateurNotificationInterlocuteur(IInterlocuteur* AInterlocuteur, uint32_t ATypeClient)
      : TInvocateurInterlocuteur(AInterlocuteur, ATypeClient, true) {}
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations, bool AAsynchrone) override;
};

class TFabriqueInvocateursInterlocuteurs final
    : public TImplemente<TObjetInterfacable, IFabriqueInvocateursInterlocuteurs> {
 public:
  // AAttente: the wait of the synchronous calls (the main thread's).
  TFabriqueInvocateursInterlocuteurs(uint32_t ATypeClient, IAttente* AAttente,
                                     IGestionAttenteMaxInterlocuteur* ASuperviseur = nullptr)
      : TImplemente(true), FTypeClient(ATypeClient), FAttente(AAttente), FSuperviseur(ASuperviseur) {}
  TRef<IInvocateurService> CreerInvocateur(IInterlocuteur* AInterlocuteur, const TGUID& ADestination,
                                           int32_t AIdCallback, int32_t AAutorisations) override;
  static TRef<IInvocateurService> CreerInvocateurNotification(IInterlocuteur* AInterlocuteur, uint32_t ATypeClient);

 private:
  uint32_t FTypeClient;
  TRef<IAttente> FAttente;
  TRef<IGestionAttenteMaxInterlocuteur> FSuperviseur;
};

// What a generated client proxy calls: an IInvocateurService, the proxy's calls sent
// without waiting when AAsynchrone.
class TInvocateurPourService final : public TInvocateur {
 public:
  TInvocateurPourService(TRef<IInvocateurService> AInvocateur, bool AAsynchrone)
      : FInvocateur(std::move(AInvocateur)), FAsynchrone(AAsynchrone) {}
  TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                        int32_t AAutorisations) override;
  TRef<IContexteSerialisation> GetContexteSerialisation() override { return FInvocateur->GetContexteSerialisation(); }
  IInvocateurService* Invocateur() const { return FInvocateur.Get(); }

 private:
  TRef<IInvocateurService> FInvocateur;
  bool FAsynchrone;
};

// A client proxy of interface I over an invoker (an asynchronous proxy sends every call
// without waiting: its methods must return nothing).
template <class I>
TRef<I> CreerProxyClient(TRef<IInvocateurService> AInvocateur, bool AAsynchrone = false) {
  using TProxy = typename TDescriptionInterface<I>::TypeProxy;
  return NouveauRef<TProxy>(true, std::make_shared<TInvocateurPourService>(std::move(AInvocateur), AAsynchrone));
}
