// The communication thread and the hand-over of parameters.
//
// One worker thread per active communication service runs the channel
// sequencer's loop. Between it and the service's thread nothing is shared but
// two first-in first-out chains of parameter objects under one lock: requests
// of the service (send, broadcast a parameter, close a channel, stop), which
// wake the loop through a posted completion, and notifications of the sequencer,
// which wake the service's thread when the chain was empty. Every parameter
// object carries its own copies of strings and bytes.
//
// Writes on the calling thread. A send is written by the service's thread
// itself (one sendmsg, header and body) when the channel is open, none of its
// writes is pending on the communication thread, no request waits and the body
// is under CTailleCorpsSepare (a large one goes to the loop uncopied): the
// order of what the channel carries is the order of the requests either way.
// Whatever the socket does not take goes through the chain as the rest of that
// message. The acknowledgement, when asked for, is queued as the sequencer would.
//
// The loop on the service's thread. A service whose thread has nothing else to
// do (a server process) may run the loop itself instead of a thread of its own
// (DemarrerEnLigne): requests are carried out at once, and the completions of
// the port are handled when the service's waits find its descriptor readable
// (Pomper). Notifications go through the same chain and reach the subscribers
// in the same order, on the same thread; only the thread hops go. There the
// intermediary of a channel may hear each read of a large body as it arrives
// (SuivreCorpsCanal) and decipher it meanwhile: it reads the message later on
// the same thread, so nothing is shared.
//
// Counts. Interfaced objects keep plain counts, so a reference is never taken
// or dropped on this thread for an object of the service's side: the end point
// and the subscriber proxy are counted when the thread object is built and
// released when it is destroyed, both on the service's thread, and a broadcast
// parameter moves from its request to its notification without its count
// being touched.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/PileObjetsEmpilables.h"
#include "communication/SequenceurCommunication.h"
#include "system/KVThread.h"

inline constexpr TChaineRessource SCommunicationInterrompue{u"La communication a dû être interrompue."};

class TThreadCommunication;

// ---- notifications, sequencer to service

class TParamPourServiceCommunication : public TObjetEmpilable {
 public:
  virtual void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) = 0;
};

class TParamTraiterFinInitialisation : public TParamPourServiceCommunication {
 public:
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterFinInitialisation(); }
};

class TParamTraiterOuvertureCanal : public TParamPourServiceCommunication {
 public:
  TParamTraiterOuvertureCanal(TypeCanal ACanal, String ANomCanal) : FCanal(ACanal), FNomCanal(std::move(ANomCanal)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterOuvertureCanal(FCanal, FNomCanal);
  }

 private:
  TypeCanal FCanal;
  String FNomCanal;
};

class TParamTraiterFermetureCanal : public TParamPourServiceCommunication {
 public:
  explicit TParamTraiterFermetureCanal(TypeCanal ACanal) : FCanal(ACanal) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterFermetureCanal(FCanal); }

 private:
  TypeCanal FCanal;
};

class TParamTraiterReceptionDonnees : public TParamPourServiceCommunication {
 public:
  TParamTraiterReceptionDonnees(TypeCanal ACanal, TBytes ADonnees) : FCanal(ACanal), FDonnees(std::move(ADonnees)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterReceptionDonnees(FCanal, FDonnees);
  }

 private:
  TypeCanal FCanal;
  TBytes FDonnees;
};

class TParamTraiterEnvoiDonnees : public TParamPourServiceCommunication {
 public:
  TParamTraiterEnvoiDonnees(TypeCanal ACanal, int32_t AIdEchange) : FCanal(ACanal), FIdEchange(AIdEchange) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterEnvoiDonnees(FCanal, FIdEchange);
  }

 private:
  TypeCanal FCanal;
  int32_t FIdEchange;
};

class TParamTraiterDiffusionParametre : public TParamPourServiceCommunication {
 public:
  TParamTraiterDiffusionParametre(TypeCanal ACanal, TRef<IInterface> AParametre)
      : FCanal(ACanal), FParametre(std::move(AParametre)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterDiffusionParametre(FCanal, FParametre.Get());
  }

 private:
  TypeCanal FCanal;
  TRef<IInterface> FParametre;
};

class TParamTraiterTrace : public TParamPourServiceCommunication {
 public:
  explicit TParamTraiterTrace(String ATrace) : FTrace(std::move(ATrace)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterTrace(FTrace); }

 private:
  String FTrace;
};

class TParamTraiterErreur : public TParamPourServiceCommunication {
 public:
  TParamTraiterErreur(TypeCanal ACanal, String AErreur) : FCanal(ACanal), FErreur(std::move(AErreur)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterErreur(FCanal, FErreur); }

 private:
  TypeCanal FCanal;
  String FErreur;
};

// ---- requests, service to sequencer

class TParamDeServiceCommunication : public TObjetEmpilable {
 public:
  virtual void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) = 0;
  // Instead of the above, for a request that can no longer be carried out.
  virtual void Annuler(IAbonneSequenceurCommunication*) {}
};

// ABrute: the rest of a message whose beginning the service's thread wrote
// itself, written as it is (no header).
class TParamDemanderEnvoiDonnees : public TParamDeServiceCommunication {
 public:
  TParamDemanderEnvoiDonnees(TypeCanal ACanal, TBytes ADonnees, int32_t AIdEchange, bool ABrute = false)
      : FCanal(ACanal), FDonnees(std::move(ADonnees)), FIdEchange(AIdEchange), FBrute(ABrute) {}
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    if (FBrute)
      ASequenceur->DemanderEcritureBrute(FCanal, std::move(FDonnees), FIdEchange);
    else
      ASequenceur->DemanderEnvoiDonnees(FCanal, std::move(FDonnees), FIdEchange);
  }
  void Annuler(IAbonneSequenceurCommunication* AAbonne) override;

 private:
  TypeCanal FCanal;
  TBytes FDonnees;
  int32_t FIdEchange;
  bool FBrute;
};

class TParamDemanderDiffusionParametre : public TParamDeServiceCommunication {
 public:
  TParamDemanderDiffusionParametre(TThreadCommunication* AThread, TypeCanal ACanal, IInterface* AParametre)
      : FThread(AThread), FCanal(ACanal), FParametre(AParametre) {}
  // The parameter is handed to the notification that the sequencer sends back.
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override;
  // The parameter comes back anyway.
  void Annuler(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterDiffusionParametre(FCanal, FParametre.Get());
  }

 private:
  TThreadCommunication* FThread;
  TypeCanal FCanal;
  TRef<IInterface> FParametre;
};

class TParamDemanderFermetureCanal : public TParamDeServiceCommunication {
 public:
  TParamDemanderFermetureCanal(TypeCanal ACanal, String ARaison) : FCanal(ACanal), FRaison(std::move(ARaison)) {}
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    ASequenceur->DemanderFermetureCanal(FCanal, FRaison);
  }

 private:
  TypeCanal FCanal;
  String FRaison;
};

class TParamDemanderConfirmationCanal : public TParamDeServiceCommunication {
 public:
  TParamDemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation)
      : FCanal(ACanal), FConfirmation(AConfirmation) {}
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    ASequenceur->ConfirmerCanal(FCanal, FConfirmation);
  }

 private:
  TypeCanal FCanal;
  TypeConfirmationCanal FConfirmation;
};

class TParamDemanderArret : public TParamDeServiceCommunication {
 public:
  explicit TParamDemanderArret(bool AForcerFermeture) : FForcerFermeture(AForcerFermeture) {}
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    ASequenceur->DemanderArret(FForcerFermeture);
  }

 private:
  bool FForcerFermeture;
};

// ---- the thread

// The sequencer's subscriber: each notification becomes a parameter object queued for the service.
class TProxyAbonneSequenceurCommunication : public TImplemente<TObjetInterfacable, IAbonneSequenceurCommunication> {
 public:
  explicit TProxyAbonneSequenceurCommunication(TThreadCommunication* AThread) : TImplemente(true), FThread(AThread) {}
  void TraiterFinInitialisation() override;
  void TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal) override;
  void TraiterFermetureCanal(TypeCanal ACanal) override;
  // Takes the bytes: the array is empty afterwards.
  void TraiterReceptionDonnees(TypeCanal ACanal, TBytes& ADonnees) override;
  void TraiterEnvoiDonnees(TypeCanal ACanal, int32_t AIdEchange) override;
  void TraiterDiffusionParametre(TypeCanal ACanal, IInterface* AParametre) override;
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(TypeCanal ACanal, const String& AErreur) override;

 private:
  TThreadCommunication* FThread;
};

// The sequencer's commands object: its completion hands the requests over.
class TParamCommandeTraiterPileParamDeService : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeTraiterPileParamDeService(TThreadCommunication* AThread) : FThread(AThread) {}
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

 private:
  TThreadCommunication* FThread;
};

class TThreadCommunication : public TKVThread, private ISurveillantCanaux, private ISuiviCorps {
 public:
  // Made suspended, without the start-up handshake: the caller starts it.
  // AReveilThreadService is woken when notifications wait and when the run has
  // ended (nil: the main thread's wake-up). Raises what the sequencer raises
  // (an end point already held by another sequencer).
  TThreadCommunication(IReveilThread* AReveilThreadService, IPointDAttacheCanauxCommunication* APointDAttache,
                       bool AEncapsulerMessagesEnModeFlux);
  ~TThreadCommunication() override;

  // Service thread: moves every waiting notification to the tail of APile.
  void RecupererParamPourService(TPileObjetsEmpilables& APile);
  // Notifications wait for the service (in line, nothing wakes it for them: its run says it has work left).
  bool ParamPourServiceEnAttente();
  // Once the run has ended: cancels the requests that never ran, in order.
  void AnnulerParamDeService(IAbonneSequenceurCommunication* AAbonne);
  // Service thread; each request carries its own copy of what it is given.
  void DemanderEnvoiDonnees(TypeCanal ACanal, const TBytes& ADonnees, int32_t AIdEchange);
  // The same, taking the bytes over (written on this thread when the channel is idle).
  void DemanderEnvoiDonnees(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange);
  // A piece of a framed message, written as it is after the pieces before (APremiere: it begins with the frame's
  // header); false when the channel does not frame its messages (nothing is written then).
  bool DemanderEnvoiPartie(TypeCanal ACanal, TBytes&& APartie, int32_t AIdEchange, bool APremiere);
  void DemanderDiffusionParametre(TypeCanal ACanal, IInterface* AParametre);
  void DemanderFermetureCanal(TypeCanal ACanal, const String& ARaison);
  void DemanderConfirmationCanal(TypeCanal ACanal, TypeConfirmationCanal AConfirmation);
  void DemanderArret(bool AForcerFermeture);

  TSequenceurCommunication& Sequenceur() noexcept { return *FSequenceur; }

  // The loop on the calling (service's) thread instead of this thread, which is
  // then never started: initialises the sequencer now.
  void DemarrerEnLigne();
  bool EnLigne() const noexcept { return FEnLigne; }
  // Service thread: ASuivi hears the large bodies arriving on the channel (AInscrire false: it no longer does).
  // Only in line, where the loop and the subscribers share the service's thread: false otherwise (nothing heard).
  bool SuivreCorpsCanal(TypeCanal ACanal, ISuiviCorps* ASuivi, bool AInscrire);
  // Service thread, in line: carries out the requests and every completion
  // ready; the port's descriptor (DescripteurAttente) wakes the next call. True
  // once the loop has ended (Finaliser done). ASonder false: the port's
  // descriptors are not looked at first (a wait has just found it quiet; what
  // comes later ends the next sleep), only what is ready already is handled.
  bool Pomper(bool ASonder = true);
  int DescripteurAttente() noexcept { return FSequenceur->PortTerminaison()->Descripteur(); }
  // The run has ended (thread finished, or loop ended in line).
  bool Termine();
  // Once Termine: waits for the thread; the exception that ended the run, if any.
  std::exception_ptr AttendreFin();

 protected:
  void Execute() override;

 private:
  friend class TProxyAbonneSequenceurCommunication;
  friend class TParamCommandeTraiterPileParamDeService;
  friend class TParamDemanderDiffusionParametre;

  void EmpilerParamDeService(TParamDeServiceCommunication* AParam);
  void EmpilerParamPourService(TParamPourServiceCommunication* AParam);
  void TraiterPileParamDeService();

  // ISurveillantCanaux, on the loop's thread.
  void CanalOuvertEnEcriture(TypeCanal ACanal, int ADescripteur, bool AEnTete) override;
  void CanalFermeEnEcriture(TypeCanal ACanal) override;
  void EcritureTerminee(TypeCanal ACanal) override;
  // ISuiviCorps, in line: to the channel's own.
  void SuivreCorps(TypeCanal ACanal, uint8_t* ACorps, size_t ARecus, size_t ALongueur) override;
  // Under FSectionCritique: writes as much of the message as the socket takes at once; the bytes written.
  size_t EcrireDirectement(int ADescripteur, bool AEnTete, const TBytes& ADonnees);
  // A message as DemanderEnvoiDonnees writes it, or (ABrut) a piece of one, written as it is, without a header.
  void Envoyer(TypeCanal ACanal, TBytes&& ADonnees, int32_t AIdEchange, bool ABrut);

  // The channels open for writing (under FSectionCritique): their descriptor,
  // whether messages are framed, and the writes of the loop not yet ended.
  struct TEtatEcriture {
    int Descripteur;
    bool EnTete;
    int32_t EnAttente = 0;
  };
  std::unordered_map<TypeCanal, TEtatEcriture> FEcritures;
  // In line: who hears the large bodies of each channel.
  std::unordered_map<TypeCanal, ISuiviCorps*> FSuivisCorps;
  bool FEnLigne = false;
  bool FPompage = false;
  bool FFiniEnLigne = false;
  std::exception_ptr FExceptionEnLigne;

  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  std::mutex FSectionCritique;
  TPileObjetsEmpilables FPileParamPourService;
  TPileObjetsEmpilables FPileParamDeService;
  TPileObjetsEmpilables FPileParamDeServiceInterne;  // the thread's alone
  // The parameter of the broadcast being carried out (the thread's alone).
  TRef<IInterface> FParametreEnTransit;
};
