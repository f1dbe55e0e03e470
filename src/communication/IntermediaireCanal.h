// The intermediary of one channel between two processes, and an in-process
// channel made of two of them.
//
// TIntermediaireCanal is the part common to every kind of channel: it declares
// the interlocutor's routes to the other side when the channel opens, hands the
// messages routed to it to the channel (`Envoyer`, framing and ciphering are
// the channel's), gives what the channel receives to the interlocutor
// (`Recevoir`; any failure closes the channel with its message), reflects
// interruptions back behind the messages already queued, and on closing removes
// every route that went through the channel. A channel kind implements
// `Envoyer`, `Refleter` and `DemanderFermeture`.
//
// Routing information in batches. While a batch is open (TLotRoutage: the
// communication service opens one around each run that delivers what came
// from its channels), a channel kind that asks for it (`GrouperRoutage`) holds
// the declarations and removals routed to it and sends them as one message:
// the routes of each new declaration (removal) from the same declarant are
// appended to the one waiting, whose count of routes grows. The waiting
// message leaves before any other message on the channel, when the kind or the
// declarant changes, when it would pass CTailleLotRoutageMax bytes, and at the
// end of the batch; a channel that closes first drops it (a removal to a closed
// channel is dropped anyway). The first declaration to a channel (the whole
// table, when it opens) always leaves alone and at once: the other side checks
// the routes of a first declaration more strictly than the later ones. A burst
// of N arrivals or departures in one batch thus costs each channel one message
// instead of N; the routes carried are the same.
//
// TCanalEnMemoire joins two interlocutors of one process through two such
// intermediaries, as a channel would join two processes: messages go through
// the routing-information, request and response payloads, and are delivered at
// once or queued until `Pomper` (so that many calls can be in flight).
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "communication/Interlocuteur.h"

// A waiting routing message grows up to this size; beyond, it leaves and another begins.
inline constexpr size_t CTailleLotRoutageMax = 256 * 1024;

// The scope of a batch of routing messages (main thread only; scopes nest). The
// end of every scope, nested or not, sends every waiting routing message: a
// wait run from inside a batch never holds back what another peer needs.
class TLotRoutage {
 public:
  TLotRoutage() noexcept;
  ~TLotRoutage();
  TLotRoutage(const TLotRoutage&) = delete;
  TLotRoutage& operator=(const TLotRoutage&) = delete;
  // Sends every waiting routing message now (a channel whose sending fails is closed with its message).
  static void EnvoyerTout();
};

class TIntermediaireCanal : public TImplemente<TObjetInterfacable, IIntermediaireCommunication> {
 public:
  TIntermediaireCanal(IInterlocuteur* AInterlocuteur, String ANomCanal);

  String GetDescription() override { return FNomCanal; }
  // A message routed to this channel by the interlocutor.
  void Transmettre(IIntermediaire* AIntermediaire, const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                   int32_t AAutorisations, const TChargeMessage& ADonnees) override;
  void DefinirCleChiffrement(const TBytes& ACle) override { FCle = ACle; }
  void TraiterSignal() override {}

  // Declares the interlocutor's routes to the other side (the channel has just opened).
  void Declarer();
  // A message that came from the other side; a failure closes the channel with its message.
  void Recevoir(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                TVueOctets ADonnees);
  // Removes the routes that went through the channel and lets the interlocutor go.
  void Fermer();
  bool EstFerme() const { return FFerme; }
  const TBytes& Cle() const { return FCle; }
  const String& RaisonFermeture() const { return FRaisonFermeture; }
  // Sends the routing message waiting for this channel, if any.
  void EnvoyerRoutageEnAttente();

 protected:
  // Routing messages sent during a batch wait to be sent as one (see above); none by default.
  virtual bool GrouperRoutage() const { return false; }
  // Sends one message on the channel.
  virtual void Envoyer(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                       const TChargeMessage& ADonnees) = 0;
  // Hands a message back to this side after the messages already queued on the channel.
  virtual void Refleter(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                        const TChargeMessage& ADonnees) = 0;
  // Asks the channel to close (the other side then closes too).
  virtual void DemanderFermeture(const String& ARaison) = 0;

 private:
  TRef<IInterlocuteur> FInterlocuteur;
  String FNomCanal;
  TBytes FCle;
  bool FFerme = false;
  String FRaisonFermeture;
  // The routing message waiting for the end of the batch (empty: none), its word and declarant.
  TBytes FRoutageEnAttente;
  int32_t FAutorisationsEnAttente = 0;
  TGUID FSourceEnAttente;
  bool FDansLot = false;                     // listed among the channels to send at the end of the batch
  bool FPremiereDeclarationEnvoyee = false;  // the whole table has gone

  // True when the message waits in the batch (appended to the one waiting, or the first).
  bool MettreEnAttenteRoutage(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                              const TChargeMessage& ADonnees);
  // End of the batch: sends what waits; a failure closes the channel with its message.
  void FinirLot();
  friend class TLotRoutage;
};

class TIntermediaireEnMemoire;

// Two interlocutors of one process joined as if by a channel.
class TCanalEnMemoire {
 public:
  // AImmediat: every message is delivered at once; otherwise it waits for Pomper.
  TCanalEnMemoire(IInterlocuteur* A, IInterlocuteur* B, bool AImmediat = true);
  ~TCanalEnMemoire();
  TCanalEnMemoire(const TCanalEnMemoire&) = delete;
  TCanalEnMemoire& operator=(const TCanalEnMemoire&) = delete;

  // Opens the channel: each side declares its routes to the other.
  void Ouvrir();
  // Delivers the queued messages in order, those queued meanwhile too; answers how many.
  int32_t Pomper();
  // Closes both ends (as the loss of the connection would).
  void Fermer();
  // A raw message given to B's side as if A's side had sent it (B receives it).
  void InjecterVersB(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                     const TBytes& ADonnees);
  int32_t EnAttente() const { return static_cast<int32_t>(FFile.size()); }
  TIntermediaireEnMemoire* CoteA() const { return FA.Get(); }
  TIntermediaireEnMemoire* CoteB() const { return FB.Get(); }
  // Every message as it is sent, for the tests' eyes.
  std::function<void(const TIntermediaireEnMemoire& AEmetteur, int32_t AAutorisations, const TBytes& ADonnees)> Espion;
  // Both ends hold the routing messages of a batch and send them as one (as a service's channel does).
  bool AvecLotsRoutage = false;

 private:
  friend class TIntermediaireEnMemoire;
  void Poster(std::function<void()> ALivraison);

  TRef<TIntermediaireEnMemoire> FA, FB;
  bool FImmediat;
  std::deque<std::function<void()>> FFile;
};

class TIntermediaireEnMemoire : public TIntermediaireCanal {
 public:
  TIntermediaireEnMemoire(TCanalEnMemoire& ACanal, IInterlocuteur* AInterlocuteur, String ANom)
      : TIntermediaireCanal(AInterlocuteur, std::move(ANom)), FCanal(&ACanal) {}
  void Relier(TIntermediaireEnMemoire* AAutre) { FAutre = AAutre; }
  void Detacher() { FCanal = nullptr; }

 protected:
  void Envoyer(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
               const TChargeMessage& ADonnees) override;
  void Refleter(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                const TChargeMessage& ADonnees) override;
  void DemanderFermeture(const String& ARaison) override;
  bool GrouperRoutage() const override { return FCanal && FCanal->AvecLotsRoutage; }

 private:
  TCanalEnMemoire* FCanal;
  TIntermediaireEnMemoire* FAutre = nullptr;  // the other end, held by the channel
};
