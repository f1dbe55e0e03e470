// The interlocutor bound to a communication service, and the intermediary of
// each channel that the service opens.
//
// TInterlocuteurServiceCommunication subscribes to the connector's service. For
// every channel that opens it creates a TIntermediaireServiceCommunication,
// which declares the interlocutor's routes to the other side, enciphers and
// frames the messages routed to it, deciphers and checks what arrives and hands
// it to the interlocutor, and on closing removes every route that went through
// the channel. The connector fixes the exchange format (GetGenre):
//
// Format 14 (integers 32-bit little-endian, GUIDs 16 bytes in memory order):
//   0 format (14) | 4 Autorisations | 8 exchange id | 12 N | 16 N enciphered bytes
//   of: payload, source identifier, destination identifier.
// Format 3, for peers of the older protocol (one interlocutor stands for the
// peer, which has no identifier of its own: IdPair):
//   0 format (3) | 4 Autorisations | 8 exchange id | 12 N | 16 kind (0 request,
//   1 response) | 17 3 bytes not significant | 20 MarqueurFormat3 | 36 N
//   enciphered bytes: IdDemandeFormat3 then the request payload, or the response
//   payload as length, status, 3 bytes not significant, bytes.
//
// Control messages (bit 0x100) use the control cipher (ChiffreurCommunication.h),
// the others the channel key set after login; without one, a send raises "Clé
// de chiffrement non définie." and a received client-server notification is
// dropped. Main thread only: the service delivers its notifications there.
//
// Until the peer is vouched for, the service keeps its channel under the limits
// of the settings store (LireLimitesCanaux): format 14, once the peer's
// declaration has come and a channel key is set; format 3, which has neither,
// once a first message was read whole.
#pragma once

#include <cstdint>

#include "base/ObjetInterfacableAtomique.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/IntermediaireCanal.h"
#include "system/Chiffreurs.h"

inline constexpr int32_t CFormatEchange14 = 14;
inline constexpr int32_t CFormatEchange3 = 3;
inline constexpr TGUID MarqueurFormat3 = "{7ADC2E09-730C-4963-8A5E-92A1C1D75FB8}"_guid;
inline constexpr TGUID IdDemandeFormat3 = "{1776CAEA-EAFE-41E1-B08C-067413C03608}"_guid;

inline constexpr TChaineRessource SDonneesRecuesFormatIncorrect{u"Les données reçues ont un format incorrect"};
inline constexpr TChaineRessource SCleChiffrementNonDefinie{u"Clé de chiffrement non définie."};
inline constexpr TChaineRessource SCleChangeePendantMessage{
    u"La clé de chiffrement du canal a changé pendant la réception d'un message."};
inline constexpr TChaineRessource SFermetureNegocieeCanal{u"Fermeture négociée du canal de communication."};
inline constexpr TChaineRessource SErreurInterneEchange{u"Erreur interne"};
inline constexpr TChaineRessource SConnexionRejetee{
    u"Le processus distant a rejeté la connexion (le canal de communication a été ouvert et fermé aussitôt)."};

// A plain, uncounted reference to one object, handed by its owner to its
// subscribers; the owner sets it to nil when it goes, so that a late
// notification finds nothing.
template <class T>
struct IReferenceIndirecte : IInterface {
  static constexpr TGUID IID = "{3E0C5B7A-91D4-4F26-8B1E-6A2D0F47C953}"_guid;
  static constexpr const char16_t* NomInterface = u"IReferenceIndirecte";
  using TypeParent = IInterface;
  virtual T* GetReference() = 0;
  virtual void SetReference(T* AReference) = 0;
};

template <class T>
class TReferenceIndirecte : public TImplemente<TObjetInterfacable, IReferenceIndirecte<T>> {
 public:
  explicit TReferenceIndirecte(T* AReference)
      : TImplemente<TObjetInterfacable, IReferenceIndirecte<T>>(true), FReference(AReference) {}
  T* GetReference() override { return FReference; }
  void SetReference(T* AReference) override { FReference = AReference; }

 private:
  T* FReference;
};

// A message reflected through the communication thread (an interruption), so
// that it reaches the interlocutor after the messages queued before it.
struct IPrmDiffusionServiceCommunication : IInterface {
  ORVIK_INTERFACE(IPrmDiffusionServiceCommunication, IInterface, "{D0B37AA6-E3C4-42A6-82A2-0B6F8BD3B6AB}")
  virtual TGUID GetIdSource() = 0;
  virtual TGUID GetIdCible() = 0;
  virtual int32_t GetIdEchange() = 0;
  virtual int32_t GetAutorisations() = 0;
  virtual TBytes GetDonnees() = 0;
  virtual void SetDonnees(const TBytes& ADonnees) = 0;
};

// Crosses the communication thread: atomic count.
class TPrmDiffusionServiceCommunication
    : public TImplemente<TObjetInterfacableAtomique, IPrmDiffusionServiceCommunication> {
 public:
  TPrmDiffusionServiceCommunication(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                    int32_t AAutorisations, TBytes ADonnees)
      : FIdSource(AIdSource),
        FIdCible(AIdCible),
        FIdEchange(AIdEchange),
        FAutorisations(AAutorisations),
        FDonnees(std::move(ADonnees)) {}
  TGUID GetIdSource() override { return FIdSource; }
  TGUID GetIdCible() override { return FIdCible; }
  int32_t GetIdEchange() override { return FIdEchange; }
  int32_t GetAutorisations() override { return FAutorisations; }
  TBytes GetDonnees() override { return FDonnees; }
  void SetDonnees(const TBytes& ADonnees) override { FDonnees = ADonnees; }

 private:
  TGUID FIdSource;
  TGUID FIdCible;
  int32_t FIdEchange;
  int32_t FAutorisations;
  TBytes FDonnees;
};

class TIntermediaireServiceCommunication;

// The intermediary of one channel of a communication service. It keeps itself
// alive from its creation until the first data arrive or the channel closes;
// then the routes that hold it decide its life.
//
// A large format-14 message is deciphered as it arrives when the service's loop runs on the intermediary's thread (in
// line): the intermediary hears each read of its body (ISuiviCorps) and deciphers where they lie the whole blocks that
// have come so far, the last block kept for the padding check when the message is delivered. Only the message at the
// head is followed: one that begins while the one before waits to be delivered is deciphered whole, as every message
// is elsewhere. A change of the channel key while a message is followed closes the channel.
class TIntermediaireServiceCommunication : public TIntermediaireCanal, private ISuiviCorps {
 public:
  TIntermediaireServiceCommunication(IInterlocuteur* AInterlocuteur, IConnecteurServiceCommunication* AConnecteur,
                                     TypeCanal ACanal, const String& ANomCanal);
  void AfterConstruction() override;

  void DefinirCleChiffrement(const TBytes& ACle) override;

  // Notifications of the service for this intermediary's channel. A message received is deciphered and
  // delivered where it lies, then emptied: the service keeps its array for the next one.
  void TraiterReceptionDonnees(TBytes& ADonnees);
  void TraiterEnvoiDonnees(int32_t AIdEchange);
  void TraiterDiffusionParametre(IInterface* AParametre);
  void TraiterErreur(const String& AErreur);
  // Closes the intermediary (the channel is gone or going); only once.
  void FermerCanal();

  TypeCanal Canal() const { return FCanal; }
  bool AttenteDonnees() const { return FAttenteDonnees; }
  bool AvecCle() const { return FChiffreurCle.Get() != nullptr; }
  const TGUID& IdPair() const { return FIdPair; }

 protected:
  ~TIntermediaireServiceCommunication() override;
  void Envoyer(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
               const TChargeMessage& ADonnees) override;
  void Refleter(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                const TChargeMessage& ADonnees) override;
  void DemanderFermeture(const String& ARaison) override;
  // Format 14 carries the routing messages of a batch as one; format 3 does not send them.
  bool GrouperRoutage() const override { return FGenre == CFormatEchange14; }

 private:
  // The cipher of a message: the control cipher for a control message, else the channel key's; nil on receipt of
  // a notification that needs the key before there is one; without a key, an error.
  IChiffreur* ChiffreurPour(int32_t AAutorisations, bool AReception);
  TBytes ChiffrerMessage(const TBytes& AOctets, int32_t AAutorisations);
  TBytes DechiffrerMessage(const TBytes& AOctets, int32_t AAutorisations);
  void DeclarerPairFormat3(int32_t AIdEchange, int32_t AAutorisations);
  // A large format-14 message enciphered and written a slice at a time (AEnTete: its 16-byte header, length
  // field left to fill); false, nothing written, when the cipher or the channel cannot.
  bool EnvoyerEnParties(IChiffreur* AChiffreur, const uint8_t* AEnTete, std::span<const TPartieClaire> AParties,
                        int32_t AIdEchange);
  // Checks and deciphers one message where it lies in AMessage; ADonnees: the payload, a view of AMessage.
  // False when nothing is to be delivered.
  bool Lire(TBytes& AMessage, TGUID& AIdSource, TGUID& AIdCible, int32_t& AIdEchange, int32_t& AAutorisations,
            TVueOctets& ADonnees);
  void FinirFermeture();
  // Tells the service that the peer has declared itself, or (once) that it is vouched for.
  void Confirmer(TypeConfirmationCanal AConfirmation);

  bool FAttenteDonnees = true;
  TRef<IInterlocuteur> FInterlocuteur;
  TRef<IConnecteurServiceCommunication> FConnecteur;
  TypeCanal FCanal;
  int32_t FGenre;
  TRef<IAbonneServiceCommunication> FAbonne;
  TRef<IReferenceIndirecte<TIntermediaireServiceCommunication>> FReference;
  TRef<IChiffreur> FChiffreurCle;
  TRef<IChiffreur> FChiffreurControle;
  TGUID FIdInterlocuteurLocal;
  TGUID FIdDerniereSource;
  TGUID FIdPair;
  TRef<IIntermediaire> FGardeVie;  // itself, until the first data or the close
  bool FFinFermetureFaite = false;
  bool FDeclarationRecue = false;
  bool FConfirme = false;
  // The large message followed as it arrives (SuivreCorps): the run of its cipher, the cipher it began with, its
  // cipher bytes deciphered so far, where it lies once whole (nil before), and whether it can no longer be
  // delivered (its key changed, or it went wrong after bytes were deciphered in place).
  struct TCorpsSuivi {
    std::unique_ptr<TFluxChiffre> Flux;
    TRef<IChiffreur> Chiffreur;
    size_t Longueur = 0;
    size_t Faits = 0;
    const uint8_t* Entier = nullptr;
    bool Perdu = false;
  };
  TCorpsSuivi FCorpsSuivi;
  bool FSuiviInscrit = false;  // the service lets it follow the large bodies of its channel

  void SuivreCorps(TypeCanal ACanal, uint8_t* ACorps, size_t ARecus, size_t ALongueur) override;
  // Begins to follow the body at ACorps (its header there); false when it cannot be followed.
  bool CommencerCorpsSuivi(const uint8_t* ACorps, size_t ALongueur);
  // The service no longer calls SuivreCorps.
  void ArreterSuiviCorps();
  // Ends the deciphering of the followed message AMessage (ASuivi, its header ADebut bytes) where it lies; false
  // when it does not decipher.
  static bool FinirCorpsSuivi(TCorpsSuivi& ASuivi, TBytes& AMessage, size_t ADebut);
};

// The interlocutor of a process over one communication service.
class TInterlocuteurServiceCommunication : public TInterlocuteur {
 public:
  TInterlocuteurServiceCommunication(int32_t AFonctions, IConnecteurServiceCommunication* AConnecteur,
                                     TDocumentXml ADocumentInterlocuteur = {}, const TGUID& AIdIsolation = {},
                                     TypeClasseFormatSerialisation AProfilSerialisation = nullptr);
  void AfterConstruction() override;

  IConnecteurServiceCommunication* ConnecteurService() const { return FConnecteurService.Get(); }
  // A channel of the service has opened: its intermediary, declared to (nil when that failed).
  void TraiterOuvertureCanal(TypeCanal ACanal, const String& ANomCanal);

 protected:
  ~TInterlocuteurServiceCommunication() override;

 private:
  TRef<IConnecteurServiceCommunication> FConnecteurService;
  TRef<IAbonneServiceCommunication> FAbonne;
  TRef<IReferenceIndirecte<TInterlocuteurServiceCommunication>> FReference;
};

TRef<IInterlocuteur> CreerInterlocuteurServiceCommunication(
    int32_t AFonctions, IConnecteurServiceCommunication* AConnecteur, TDocumentXml ADocumentInterlocuteur = {},
    const TGUID& AIdIsolation = {}, TypeClasseFormatSerialisation AProfilSerialisation = nullptr);
