// The communication service: the face of one connection for the rest of the
// console.
//
// An application service run on the main thread when it is idle. While the
// connection is active it owns a communication thread (ThreadCommunication.h),
// forwards the console's requests to it and, at each run, hands the
// notifications that came back to its subscribers through a multiple invoker
// (geiPoursuivre: a subscriber that raises does not stop the others).
// Activating it starts the thread and waits, on the wait object given at
// creation, until the sequencer has initialised; deactivating it stops the
// thread gently, then by force after 3 s of the wait's clock. The wait must run the idle
// application services (TAttenteBloquante made with AExecuterServicesOrvik, or
// the main thread's wait) and the service must be registered with them
// (TServicesApplication, as the connector does): its own run delivers the
// notifications that end the wait.
//
//   TRef<IServiceCommunication> s = CreerServiceCommunication(LPointDAttache, LAttente, true);
//   TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, false);
//   s->GetAbonnes()->Abonner(LAbonne, false);
//   s->SetActif(true);   // raises the recorded errors when the opening failed
#pragma once

#include <cstdint>

#include "base/Attente.h"
#include "base/ServicesApplication.h"
#include "communication/InvocationMultiple.h"
#include "communication/SequenceurCommunication.h"

inline constexpr TChaineRessource SEchecOuvertureCanal{u"Échec de l'ouverture du canal de communication."};
inline constexpr TChaineRessource SDelaiOuvertureCanalDepasse{
    u"Le délai maximal pour l'ouverture du canal de communication est dépassé."};

// The gentle part of a deactivation, before the stop is forced (ms).
inline constexpr int64_t CDelaiArretServiceCommunication = 3000;

using IInvocateurAbonnesServiceCommunication = IInvocateurMultiple<IAbonneServiceCommunication>;

struct IServiceCommunication : IServiceOrvik {
  ORVIK_INTERFACE(IServiceCommunication, IServiceOrvik, "{C1889DB8-5827-4BF3-9903-218C72D56BB0}")
  virtual TRef<IInvocateurAbonnesServiceCommunication> GetAbonnes() = 0;
  virtual void DemarrerThread() = 0;
  virtual void DemanderArret(bool AForcerFermeture) = 0;
  // The bytes are taken over (ADonnees is empty afterwards): with a thread they
  // are written as they are after their header, on this thread when the channel
  // is idle (ThreadCommunication.h); without one nothing happens.
  virtual void DemanderEnvoiDonnees(TypeCanal ACanal, TBytes& ADonnees, int32_t AIdEchange) = 0;
  // A piece of a framed message (ThreadCommunication.h); false (nothing written) without a thread or on a
  // channel that does not frame its messages.
  virtual bool DemanderEnvoiPartie(TypeCanal ACanal, TBytes& APartie, int32_t AIdEchange, bool APremiere) = 0;
  // ASuivi hears the large bodies arriving on the channel as they come (AInscrire false: no longer); false, nothing
  // heard, unless the thread's loop runs in line, on this service's thread (ThreadCommunication.h).
  virtual bool SuivreCorpsCanal(TypeCanal ACanal, ISuiviCorps* ASuivi, bool AInscrire) = 0;
  // Without a thread, the parameter goes straight back to the subscribers.
  virtual void DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) = 0;
  virtual void DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison) = 0;
  // 1 to 2,147,483,647, then 1 again; never 0 (which asks for no acknowledgement).
  virtual int32_t NouvelIdEchange() = 0;
  // The limits of channels whose peer is not vouched for yet, for the next
  // activation (none unless set; SequenceurCommunication.h).
  virtual void DefinirLimitesCanaux(const TypeLimitesCanaux& ALimites) = 0;
  // The peer of the channel has declared itself, or is vouched for (ignored without a thread).
  virtual void DemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation) = 0;
  // From the next activation, the loop runs on the service's own thread, in
  // its waits, instead of a thread of its own, when the wait given at creation
  // can watch descriptors (IAttenteDescripteurs): no thread hop between a
  // request that arrives and its dispatch (a server), nor between an answer
  // and the caller that waits for it (the console's main loop). Otherwise, and
  // by default for a service made alone, a thread of its own; a connector asks
  // for the loop in line unless told otherwise.
  virtual void DefinirBoucleSurThreadService(bool AValeur) = 0;
};

TRef<IServiceCommunication> CreerServiceCommunication(IPointDAttacheCanauxCommunication* APointDAttache,
                                                      IAttente* AAttente, bool AEncapsulerMessagesEnModeFlux);

// The condition of an activation or deactivation wait, subscribed to the
// service for the length of the wait.
struct IConditionAttenteActivationServiceCommunication : IConditionFinDAttente {
  ORVIK_INTERFACE(IConditionAttenteActivationServiceCommunication, IConditionFinDAttente,
                  "{D6E3DE97-9B5B-4B1F-8672-F158402F2C09}")
  // Clears the reached flag; the deadline becomes now + ADelai ms, or none for 0.
  virtual void ArmerDelai(int64_t ADelai) = 0;
  // Raises an Exception with the recorded texts (one per line), when there are any.
  virtual void LeverErreur() = 0;
};

class TConditionAttenteActivationServiceCommunication
    : public TImplemente<TObjetInterfacable, IAbonneServiceCommunication,
                         IConditionAttenteActivationServiceCommunication> {
 public:
  // AActivation: the condition serves an activation, else a deactivation.
  // AHorloge: the clock of the deadlines, the wait's (nil: the tick count).
  TConditionAttenteActivationServiceCommunication(bool AAutoLiberation, bool AActivation,
                                                  IHorlogeAttente* AHorloge = nullptr);
  ~TConditionAttenteActivationServiceCommunication() override;

  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;
  void ArmerDelai(int64_t ADelai) override;
  void LeverErreur() override;

  void TraiterFinInitialisation() override;
  void TraiterOuvertureCanal(TypeCanal, const String&) override {}
  void TraiterFermetureCanal(TypeCanal) override {}
  void TraiterReceptionDonnees(TypeCanal, TBytes&) override {}
  void TraiterEnvoiDonnees(TypeCanal, int32_t) override {}
  void TraiterDiffusionParametre(TypeCanal, IInterface*) override {}
  void TraiterTrace(const String&) override {}
  void TraiterErreur(TypeCanal ACanal, const String& AErreur) override;
  void TraiterArret(int32_t ACompteurReentrance) override;

 private:
  void Noter(const String& ATexte);

  bool FAtteinte = false;
  bool FActivation;
  TRef<IHorlogeAttente> FHorloge;
  int64_t FEcheance;
  bool FErreur = false;
  String FTexteErreur;
};
