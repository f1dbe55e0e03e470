// Interlocutors: the parties of the remote-invocation dialogue.
//
// Model. Every process holds one or more interlocutors, each with an identifier
// (TGUID) of its own. An interlocutor reaches the others through its routing
// table, keyed by identifier: a route leads to the interlocutor itself (it runs
// the message), or to an intermediary that carries the message one step
// further: another interlocutor of the process, or one channel (TIntermediaireCanal,
// IntermediaireCanal.h). A remote interlocutor is stood for, here, by an image:
// an interlocutor of its own made from the remote's declaration.
//
// Every message carries an `Autorisations` word (its kind and options, the
// special authorisations of the method called) and, for requests that wait for
// an answer, an exchange id handed out by the caller's response manager
// (GestionnaireReponses.h). Incoming messages enter through
// `IIntermediaire::Transmettre`; local proxies send through `EnvoyerRequete`,
// answers come back through `EnvoyerReponse`.
//
// Safety. A message that arrives through an intermediary must come from a source
// routed through that same intermediary: anything else is refused before it is
// run. Declarations of identifiers already routed through another live
// intermediary are refused (the old channel is probed first).
//
// Everything here runs on the main thread, without a lock; calls re-enter (a
// request run here may send requests and wait).
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/HashMap.h"
#include "base/ObjetInterfacable.h"
#include "communication/GestionDonneesAnnexes.h"
#include "communication/GestionnaireReponses.h"
#include "communication/MessagesInterlocuteur.h"
#include "serialization/ExceptionSerialisable.h"
#include "serialization/Formateur.h"
#include "serialization/Xml.h"

// ---------------------------------------------------------------------------
// The Autorisations word.
inline constexpr int32_t AutorisationDeclaration = 0x1;                  // routing information: declaration
inline constexpr int32_t AutorisationRetrait = 0x2;                      // routing information: removal
inline constexpr int32_t AutorisationRequete = 0x4;                      // request
inline constexpr int32_t AutorisationReponse = 0x8;                      // response
inline constexpr int32_t AutorisationNotificationCS = 0x10;              // client-server notification
inline constexpr int32_t AutorisationInterruption = 0x40;                // interruption of a pending exchange
inline constexpr int32_t AutorisationControle = 0x100;                   // control message (control cipher)
inline constexpr int32_t AutorisationRoutageSilencieux = 0x1000;         // routing failures are silent
inline constexpr int32_t AutorisationNotificationFiltree = 0x2000;       // restricted to IdFiltreNotifications
inline constexpr int32_t AutorisationSonde = 0x4000;                     // probe of a route
inline constexpr int32_t AutorisationSansReponse = 0x80000;              // no response expected
inline constexpr int32_t AutorisationCallback = 0x100000;                // callback of a pending exchange
inline constexpr int32_t AutorisationParametreIntermediaire = 0x200000;  // parameter for a channel
inline constexpr int32_t AutorisationSignalIntermediaire = 0x400000;     // signal for a channel
inline constexpr int32_t AutorisationSansAuthentification = 0x800000;    // exempt from user authentication
inline constexpr int32_t AutorisationNonInterruptible = 0x40000000;      // the wait ignores an application stop

// Routing-information messages go to this reserved destination.
inline constexpr TGUID IdCibleInfoRoutage = "{9610F1A5-4631-47BF-9BE7-4295802E5F43}"_guid;

// ---------------------------------------------------------------------------
// Messages of the interlocutors.
inline constexpr TChaineRessource SCanalCommunicationFerme{u"Le canal de communication a été fermé."};
inline constexpr TChaineRessource SRoutageImpossibleDepuis{u"Routage impossible depuis %s"};
inline constexpr TChaineRessource SRoutageImpossibleVers{u"Routage impossible vers %s"};
inline constexpr TChaineRessource SCanalPrecedentNonFerme{
    u"Le canal de communication utilisé précédemment n'est pas encore fermé. Veuillez retenter de vous connecter "
    u"ultérieurement."};
inline constexpr char16_t SDescriptionInterlocuteur[] =
    u"{\"type\":\"endpoint\",\"id\":\"%0:s\",\"attributes\":\"0x%1:.8x\"}";

// Serialisable exceptions of routing, declared to the meta-information at start.
class ERoutageImpossible : public EExceptionSerialisable {
 public:
  using EExceptionSerialisable::EExceptionSerialisable;
  ORVIK_CLASSE_EXCEPTION()
};
class ERoutageImpossibleSilencieux : public ERoutageImpossible {
 public:
  using ERoutageImpossible::ERoutageImpossible;
  ORVIK_CLASSE_EXCEPTION()
};
class EInterruptionAttenteReponse : public EExceptionSerialisable {
 public:
  using EExceptionSerialisable::EExceptionSerialisable;
  ORVIK_CLASSE_EXCEPTION()
};
// Declares the classes above to the meta-information (once; the interlocutors do it).
void DemarrerInterlocuteurs();

// ---------------------------------------------------------------------------
struct IInterlocuteur;
struct IIntermediaire;
struct IInvocateurService;
class TListeProxiesServicesInvocables;
class TGestionnaireInvocateursMultiplesCS;
template <class T>
class TDiffuseurAbonnes;
struct IAbonneInterlocuteur;

using TypeInterlocuteurs = std::vector<TRef<IInterlocuteur>>;
using TypeIdInterlocuteurs = std::vector<TGUID>;

// A route: the value of the routing table.
struct TypeInfoRoutageInterlocuteur {
  TRef<IInterlocuteur> Cible;  // the object standing for the key here
  TGUID IdIsolation;
  TRef<IIntermediaire> Intermediaire;  // nil when the key is the holder itself
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;
};

// A route in a list.
struct TypeInfoInterlocuteurConnecte {
  TGUID Identifiant;
  TRef<IInterlocuteur> Cible;
  TGUID IdIsolation;
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;
};
using TypeInfoInterlocuteursConnectes = std::vector<TypeInfoInterlocuteurConnecte>;

// ---------------------------------------------------------------------------
// Interfaces.

struct IIntermediaire : IInterface {
  ORVIK_INTERFACE(IIntermediaire, IInterface, "{F524DF84-1632-4EFC-8012-9BCBD5F45606}")
  virtual String GetDescription() = 0;
  // A message handed over by AIntermediaire (where it came from).
  virtual void Transmettre(IIntermediaire* AIntermediaire, const TGUID& AIdSource, const TGUID& AIdCible,
                           int32_t AIdEchange, int32_t AAutorisations, const TChargeMessage& ADonnees) = 0;
};

// The intermediary of one channel: the key of the channel and its signal.
struct IIntermediaireCommunication : IIntermediaire {
  ORVIK_INTERFACE(IIntermediaireCommunication, IIntermediaire, "{95F924F4-C372-4D35-AAC9-49350272DC39}")
  // Empty bytes remove the key.
  virtual void DefinirCleChiffrement(const TBytes& ACle) = 0;
  virtual void TraiterSignal() = 0;
};

// One call sent through an interlocutor (the invokers build on it).
struct IInvocateurService : IInterface {
  ORVIK_INTERFACE(IInvocateurService, IInterface, "{CE9E0713-0EB7-4B55-BEE5-1635DC1EADD8}")
  virtual uint32_t GetTypeClient() = 0;
  virtual bool SansReponse() = 0;
  virtual TRef<IContexteSerialisation> GetContexteSerialisation() = 0;
  // Sends one call; the answer bytes (empty when nothing is awaited), in the array they
  // arrived in when they came from a channel. AParametres are read where they lie, while
  // the request is sent.
  virtual TOctetsRecus Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                                int32_t AAutorisations, bool AAsynchrone) = 0;
};

struct IFabriqueInvocateursInterlocuteurs : IInterface {
  ORVIK_INTERFACE(IFabriqueInvocateursInterlocuteurs, IInterface, "{D1558057-22F9-4E24-86F7-BAFECF3197DF}")
  // A callback invoker when AIdCallback is not 0, else a service invoker towards ADestination.
  virtual TRef<IInvocateurService> CreerInvocateur(IInterlocuteur* AInterlocuteur, const TGUID& ADestination,
                                                   int32_t AIdCallback, int32_t AAutorisations) = 0;
};

// The connector an interlocutor follows (its activation and its invoker factory).
struct IConnecteurInterlocuteur : IInterface {
  ORVIK_INTERFACE(IConnecteurInterlocuteur, IInterface, "{0481516F-EE93-4486-9FBB-4D8C77DC26AC}")
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual TRef<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() = 0;
};

struct IInterlocuteur : IIntermediaire {
  ORVIK_INTERFACE(IInterlocuteur, IIntermediaire, "{C9C09F2B-DEB1-4224-B008-D7852952F4A4}")
  virtual int32_t GetFonctions() = 0;
  virtual TDocumentXml GetDocumentInterlocuteur() = 0;
  virtual TBytes GetDocumentInterlocuteurSerialise() = 0;
  virtual TListeProxiesServicesInvocables* GetListeProxies() = 0;
  virtual TGestionnaireInvocateursMultiplesCS* GetGestionnaireInvocateursMultiples() = 0;
  virtual TRef<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
  virtual void SetGestionDonneesAnnexes(IGestionDonneesAnnexes* AGestion) = 0;
  virtual TRef<IContexteSerialisation> GetContexteSerialisationParent() = 0;
  virtual void SetContexteSerialisationParent(IContexteSerialisation* AContexte) = 0;
  // A context derived from the parent that names this interlocutor "Interlocuteur".
  virtual TRef<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual bool EstConnecte() = 0;
  virtual void SetConnecte(bool AConnecte) = 0;
  virtual TRef<IConnecteurInterlocuteur> GetConnecteur() = 0;
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual TRef<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() = 0;
  virtual bool EstImage() = 0;
  virtual TGUID GetIdentifiant() = 0;
  virtual TGUID GetIdInterlocuteurOrig() = 0;
  virtual TGUID GetIdInterlocuteurDeclarant() = 0;
  virtual TGUID GetIdAppelant() = 0;
  virtual int32_t GetIdEchangeAppelant() = 0;
  virtual TGUID GetIdFiltreNotifications() = 0;
  virtual void SetIdFiltreNotifications(const TGUID& AId) = 0;
  virtual TypeInterlocuteurs GetInterlocuteursConnectes() = 0;
  virtual TypeIdInterlocuteurs GetIdentifiantsImage() = 0;
  virtual TRef<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() = 0;
  virtual TDiffuseurAbonnes<IAbonneInterlocuteur>* GetAbonnes() = 0;
  virtual TypeInfoInterlocuteursConnectes ListerInterlocuteursConnectes(IIntermediaire* AIntermediaire,
                                                                        bool AAjouterEtape) = 0;
  virtual void AjouterInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& AInfos,
                                              IIntermediaire* AIntermediaire, bool AVerifier) = 0;
  virtual void RetirerInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& AInfos,
                                              IIntermediaire* AIntermediaire) = 0;
  virtual TypeInfoItineraire GetItineraire(const TGUID& AId) = 0;
  virtual void EnvoyerRequete(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                              const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                              TVueOctets ADonneesAnnexes) = 0;
  virtual void EnvoyerReponse(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                              bool AErreur, TVueOctets ADonnees) = 0;
  virtual void EnvoyerParametreIntermediaire(const TGUID& AIdSource, const TGUID& AIdCible, const TGUID& AIdAdjacent,
                                             TVueOctets ADonnees) = 0;
  virtual void SignalerIntermediaire(const TGUID& AIdSource, const TGUID& AIdCible, const TGUID& AIdAdjacent) = 0;
  virtual bool AutoriserEnvoiNotification(const TGUID& AIdCible, int32_t AAutorisations) = 0;
  virtual TBytes SerialiserException(const Exception& AException) = 0;
  // The exception read from the bytes, ready to be raised with its own class.
  virtual std::exception_ptr DeserialiserException(TVueOctets ADonnees) = 0;
  virtual void InterrompreAttenteReponse(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                         int32_t AAutorisations, const String& AMessage) = 0;
  virtual void BloquerSource(const TGUID& AIdSource, int32_t ADureeEnMinutes, const String& ARaison) = 0;
  virtual void ChargerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) = 0;
  virtual void LibererProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) = 0;
  virtual bool ProxiesCharges() = 0;
  virtual void ViderNotificationsEnAttente() = 0;
  virtual void NotifierVerificationContraintesApplicatives() = 0;
  // The annex data joined to an outgoing request of these authorisations.
  virtual TBytes GetDonneesAnnexes(int32_t AAutorisations) = 0;
};

struct IAvecGestionDonneesAnnexes : IInterface {
  ORVIK_INTERFACE(IAvecGestionDonneesAnnexes, IInterface, "{0E7EF08D-1473-495A-B618-CFEE88611C80}")
  virtual TRef<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
};

// What the subscribers of an interlocutor hear.
struct IAbonneInterlocuteur : IInterface {
  ORVIK_INTERFACE(IAbonneInterlocuteur, IInterface, "{9E81C8CE-FD73-4EB6-B124-7D4A04DD4EAD}")
  // AInterlocuteur has just gained a route to the subscriber's interlocutor.
  virtual void SurConnexion(IInterlocuteur* AInterlocuteur) = 0;
  // AInterlocuteur has just lost its last route to it.
  virtual void SurDeconnexion(IInterlocuteur* AInterlocuteur) = 0;
  virtual void SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage) = 0;
  virtual void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) = 0;
  virtual void SurTrace(const String& AMessage) = 0;
  virtual void SurErreur(IInterlocuteur* AInterlocuteur, const String& AMessage) = 0;
  virtual void SurEnvoiNotification(IInterlocuteur* AInterlocuteur, const TGUID& AIdCible, int32_t AAutorisations,
                                    bool& AAutoriserEnvoi) = 0;
};

// A subscriber that hears nothing: derive and override what matters.
class TAbonneInterlocuteurVide : public TImplemente<TObjetInterfacable, IAbonneInterlocuteur> {
 public:
  using TImplemente::TImplemente;
  void SurConnexion(IInterlocuteur*) override {}
  void SurDeconnexion(IInterlocuteur*) override {}
  void SurVerificationContraintesApplicatives(const TGUID&) override {}
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const String&) override {}
  void SurErreur(IInterlocuteur*, const String&) override {}
  void SurEnvoiNotification(IInterlocuteur*, const TGUID&, int32_t, bool&) override {}
};

// ---------------------------------------------------------------------------
// Creation.

struct TypeCreationInterlocuteur {
  int32_t Fonctions = 0;
  TRef<IInterface> Connecteur;  // must offer IConnecteurInterlocuteur (nil allowed)
  TDocumentXml DocumentInterlocuteur;
  TGUID IdIsolation;
  TypeClasseFormatSerialisation ProfilSerialisation = nullptr;  // TFSTout when nil
  bool EstImage = false;
  TGUID IdInterlocuteurOrig;       // null: the new Identifiant
  TGUID IdInterlocuteurDeclarant;  // null for a non-image
};
// A new interlocutor, connected (its own route in place).
TRef<IInterlocuteur> CreerInterlocuteur(const TypeCreationInterlocuteur& AParametres);

// Declares AInterlocuteur's routes (with its own step, then AIntermediaire's)
// through AIntermediaire, the intermediary of a channel that has just opened.
void DeclarerAIntermediaire(IInterlocuteur* AInterlocuteur, IIntermediaire* AIntermediaire);

// Connects two interlocutors of the process: each becomes the other's
// intermediary for the routes it brings (nothing unless both are connected).
void ConnecterInterlocuteurs(IInterlocuteur* A, IInterlocuteur* B);

// Who loads an image's proxies from its remote: set by the proxy service.
// AInvocateur reaches the remote; the loader fills AInterlocuteur's proxy
// list and multicast proxies and returns its annex-data manager.
using TypeChargeurProxiesClient = TRef<IGestionDonneesAnnexes> (*)(IInterlocuteur* AInterlocuteur,
                                                                   IInvocateurService* AInvocateur);
void DefinirChargeurProxiesClient(TypeChargeurProxiesClient AChargeur);
// Who publishes the proxy-management service of a new interlocutor (not an
// image) on its proxy list: set by the proxy service.
using TypeCreateurServiceGestionProxies = void (*)(IInterlocuteur* AInterlocuteur);
void DefinirCreateurServiceGestionProxies(TypeCreateurServiceGestionProxies ACreateur);

// ---------------------------------------------------------------------------
// The interlocutor.

// A client-server notification kept until an image's proxies are loaded.
struct TypeNotificationCSEnAttente {
  TGUID GuidService;
  int32_t IndiceMethode = 0;
  TBytes Parametres;
  TBytes DonneesAnnexes;
  int32_t Autorisations = 0;
};
using TypeNotificationsCSEnAttente = std::vector<TypeNotificationCSEnAttente>;

// A source whose requests are refused until TickcountMax (no end when it is the largest value).
struct TypeBlocageInterlocuteur {
  TGUID IdSource;
  int64_t TickcountMax = 0;
  String Raison;
  TypeBlocageInterlocuteur() = default;
  TypeBlocageInterlocuteur(const TGUID& AIdSource, int32_t ADureeEnMinutes, String ARaison);
};
using TypeBlocagesInterlocuteur = std::vector<TypeBlocageInterlocuteur>;

enum class TypeEtatProxies : uint8_t { epNonCharges, epEnChargement, epCharges };
using enum TypeEtatProxies;

class TContexteInterlocuteur;

class TInterlocuteur : public TImplemente<TObjetInterfacable, IInterlocuteur, IAvecGestionDonneesAnnexes> {
 public:
  explicit TInterlocuteur(const TypeCreationInterlocuteur& AParametres);
  // Connects the new interlocutor (its own route) once construction is complete.
  void AfterConstruction() override;

  // IIntermediaire
  String GetDescription() override { return FDescription; }
  void Transmettre(IIntermediaire* AIntermediaire, const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                   int32_t AAutorisations, const TChargeMessage& ADonnees) override;

  // IInterlocuteur
  int32_t GetFonctions() override { return FFonctions; }
  TDocumentXml GetDocumentInterlocuteur() override { return FDocumentInterlocuteur; }
  TBytes GetDocumentInterlocuteurSerialise() override;
  TListeProxiesServicesInvocables* GetListeProxies() override { return FListeProxies.get(); }
  TGestionnaireInvocateursMultiplesCS* GetGestionnaireInvocateursMultiples() override {
    return FInvocateursMultiples.get();
  }
  TRef<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return FGestionDonneesAnnexes; }
  void SetGestionDonneesAnnexes(IGestionDonneesAnnexes* AGestion) override { FGestionDonneesAnnexes = TRef(AGestion); }
  TRef<IContexteSerialisation> GetContexteSerialisationParent() override { return FContexteParent; }
  void SetContexteSerialisationParent(IContexteSerialisation* AContexte) override;
  TRef<IContexteSerialisation> GetContexteSerialisation() override;
  bool EstConnecte() override { return FRoutes.Count() != 0; }
  void SetConnecte(bool AConnecte) override;
  TRef<IConnecteurInterlocuteur> GetConnecteur() override { return FEstImage ? nullptr : FConnecteur; }
  bool GetActif() override;
  void SetActif(bool AActif) override;
  TRef<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override;
  bool EstImage() override { return FEstImage; }
  TGUID GetIdentifiant() override { return FIdentifiant; }
  TGUID GetIdInterlocuteurOrig() override { return FIdInterlocuteurOrig; }
  TGUID GetIdInterlocuteurDeclarant() override { return FIdInterlocuteurDeclarant; }
  TGUID GetIdAppelant() override { return FIdAppelant; }
  int32_t GetIdEchangeAppelant() override { return FIdEchangeAppelant; }
  TGUID GetIdFiltreNotifications() override { return FIdFiltreNotifications; }
  void SetIdFiltreNotifications(const TGUID& AId) override { FIdFiltreNotifications = AId; }
  TypeInterlocuteurs GetInterlocuteursConnectes() override;
  TypeIdInterlocuteurs GetIdentifiantsImage() override;
  TRef<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override { return FGestionnaireReponses; }
  TDiffuseurAbonnes<IAbonneInterlocuteur>* GetAbonnes() override { return FAbonnes.get(); }
  TypeInfoInterlocuteursConnectes ListerInterlocuteursConnectes(IIntermediaire* AIntermediaire,
                                                                bool AAjouterEtape) override;
  void AjouterInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& AInfos, IIntermediaire* AIntermediaire,
                                      bool AVerifier) override;
  void RetirerInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& AInfos,
                                      IIntermediaire* AIntermediaire) override;
  TypeInfoItineraire GetItineraire(const TGUID& AId) override;
  void EnvoyerRequete(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                      const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                      TVueOctets ADonneesAnnexes) override;
  void EnvoyerReponse(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                      bool AErreur, TVueOctets ADonnees) override;
  void EnvoyerParametreIntermediaire(const TGUID& AIdSource, const TGUID& AIdCible, const TGUID& AIdAdjacent,
                                     TVueOctets ADonnees) override;
  void SignalerIntermediaire(const TGUID& AIdSource, const TGUID& AIdCible, const TGUID& AIdAdjacent) override;
  bool AutoriserEnvoiNotification(const TGUID& AIdCible, int32_t AAutorisations) override;
  TBytes SerialiserException(const Exception& AException) override;
  std::exception_ptr DeserialiserException(TVueOctets ADonnees) override;
  void InterrompreAttenteReponse(const TGUID& AIdSource, const TGUID& AIdCible, int32_t AIdEchange,
                                 int32_t AAutorisations, const String& AMessage) override;
  void BloquerSource(const TGUID& AIdSource, int32_t ADureeEnMinutes, const String& ARaison) override;
  void ChargerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) override;
  void LibererProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) override;
  bool ProxiesCharges() override { return FEtatProxies == epCharges; }
  void ViderNotificationsEnAttente() override { FNotificationsEnAttente.clear(); }
  void NotifierVerificationContraintesApplicatives() override;
  TBytes GetDonneesAnnexes(int32_t AAutorisations) override;

  // The routes through AIntermediaire (as ListerInterlocuteursConnectes gives them, without own step).
  TypeInfoInterlocuteursConnectes ListerRoutesPar(IIntermediaire* AIntermediaire);
  // The interlocutor whose table this image looks its routes up in (nil when it has a table of its own only).
  TInterlocuteur* Mere() const { return FMere.Get(); }

  const TypeNotificationsCSEnAttente& NotificationsEnAttente() const { return FNotificationsEnAttente; }
  const TypeBlocagesInterlocuteur& Blocages() const { return FBlocages; }
  TypeEtatProxies EtatProxies() const { return FEtatProxies; }

 protected:
  ~TInterlocuteur() override;
  // The clock of the blocks (monotonic milliseconds); tests move it.
  virtual int64_t Maintenant();

 private:
  // An intermediary of this table's routes (a group). The groups lie in one
  // array: a declaration or a removal walks every one of them, and a relay has
  // one a channel and one an image.
  struct TGroupe {
    IIntermediaire* Intermediaire = nullptr;
    THashSet<TGUID> Cles;  // of its routes
    bool Vue = false;      // an image that looks its routes up in this table
    bool Local = false;    // an interlocutor of this process
    // A channel's step as written in a routing-information message.
    std::shared_ptr<const TBytes> Etape;
  };
  // A group held while a declaration or a removal is handed to it (the handing may re-enter this table).
  struct TGroupeTenu {
    TRef<IIntermediaire> Intermediaire;
    bool Local = false;
    std::shared_ptr<const TBytes> Etape;
  };
  // Where a route lies, as written in the declaration of the table to a new
  // channel (all but the channel's step), in FTableEcrite.
  struct TRouteEcrite {
    TGUID Cle;
    uint32_t Debut = 0;
    uint32_t Taille = 0;
    bool Vivante = true;  // false once the route is gone or has changed
  };
  // A route as found: in this table, or, for an image that looks its routes up
  // in its parent's table, in the parent's (Mere set). Seen from the image, a
  // parent's route goes through the parent and its target is the parent's
  // (the parent itself for the parent's own route); the parent's routes through
  // the image are the image's own and are not seen there.
  struct TRouteTrouvee {
    const TypeInfoRoutageInterlocuteur* Route = nullptr;
    TInterlocuteur* Mere = nullptr;
    explicit operator bool() const { return Route != nullptr; }
    IIntermediaire* Intermediaire() const;
    const TGUID& IdIsolation() const { return Route->IdIsolation; }
  };
  TRouteTrouvee Route(const TGUID& AId) const;
  // Routes whose target is this interlocutor store no target (no count of itself).
  TRef<IInterlocuteur> CibleDe(const TRouteTrouvee& ARoute);
  TRef<IInterlocuteur> CibleDe(const TypeInfoRoutageInterlocuteur& ARoute);
  IIntermediaire* CommeIntermediaire() { return static_cast<IInterlocuteur*>(this); }
  // The image made by a declaration looks its routes up in this table instead
  // of holding a copy of it, and this table no longer tells it of each change.
  void AttacherVue(TInterlocuteur* AImage);
  void DetacherVue();
  bool EstVue(IIntermediaire* AIntermediaire) const { return FVues.count(AIntermediaire) != 0; }
  // A key of the parent whose target is this view, seen as an image identifier here.
  static bool CleImageDeVue(TInterlocuteur* AVue, const TGUID& ACle, const TypeInfoRoutageInterlocuteur& ARoute);
  // The parent tells a view of the keys whose target it is, as they come and go.
  void NoterCleDeVue(const TGUID& ACle, const TypeInfoRoutageInterlocuteur& ARoute, bool AAjout);
  // The routes of this table alone (a view's parent's not included).
  void ListerPropres(TypeInfoInterlocuteursConnectes& AListe, bool AAjouterEtape);
  // ConnecterInterlocuteurs of this table and an image its declaration has just made.
  void ConnecterImage(TInterlocuteur* AImage);
  TRef<IInterlocuteur> CibleStockee(IInterlocuteur* ACible);
  std::vector<TGroupeTenu> GroupesIntermediaires(IIntermediaire* AExclu);
  TGroupe* Groupe(IIntermediaire* AIntermediaire);
  void TraiterDeclaration(IIntermediaire* AIntermediaire, TVueOctets ADonnees);
  void TraiterRetrait(IIntermediaire* AIntermediaire, TVueOctets ADonnees);
  void TraiterSonde(IIntermediaire* AIntermediaire, const TGUID& AIdSource, const TGUID& AIdCible,
                    int32_t AAutorisations);
  void EnvoyerInfoRoutage(IIntermediaire* AIntermediaire, int32_t AAutorisations,
                          const std::vector<TypeInfoInterlocuteurConnectePortable>& AInfos);
  // The declaration of the whole table to a channel that has just opened.
  TBytes DeclarationPour(IIntermediaire* AIntermediaire);
  // Writes the routes added or changed since the last writing at the end of FTableEcrite.
  void EcrireRoutesNouvelles();
  // A route added or changed: to be written again; a route gone: forgotten.
  void OublierRouteEcrite(const TGUID& ACle, bool AAEcrire);
  friend void DeclarerAIntermediaire(IInterlocuteur* AInterlocuteur, IIntermediaire* AIntermediaire);
  // A message handed over by AIntermediaire must come from a source routed through it.
  bool SourceRouteeParIntermediaire(IIntermediaire* AIntermediaire, const TGUID& AIdSource);
  void VerifierSourceRouteeParIntermediaire(IIntermediaire* AIntermediaire, const TGUID& AIdSource);
  void VerifierBlocages(const TGUID& AIdSource);
  void PurgerBlocages();
  // Every change of the table goes through these three, which keep the indexes below.
  void AjouterRoute(const TGUID& ACle, const TypeInfoRoutageInterlocuteur& ARoute);
  void RetirerRoute(const TGUID& ACle);
  void ViderRoutes();
  // The table has become empty: the tables that hold a route to this interlocutor hear of it.
  void SignalerDeconnexion();
  void RecalculerListes();
  void Notifier();
  void ViderProxies();

  int32_t FFonctions;
  TRef<IConnecteurInterlocuteur> FConnecteur;
  TDocumentXml FDocumentInterlocuteur;
  TBytes FDocumentSerialise;
  bool FEstImage;
  TGUID FIdIsolation;
  TypeClasseFormatSerialisation FProfilSerialisation;
  std::unique_ptr<TListeProxiesServicesInvocables> FListeProxies;
  std::unique_ptr<TGestionnaireInvocateursMultiplesCS> FInvocateursMultiples;
  TRef<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
  TGUID FIdentifiant;
  TGUID FIdInterlocuteurOrig;
  TGUID FIdInterlocuteurDeclarant;
  TGUID FIdAppelant;
  TGUID FIdFiltreNotifications;
  String FDescription;
  TypeEtatProxies FEtatProxies;
  TypeNotificationsCSEnAttente FNotificationsEnAttente;
  TRef<IContexteSerialisation> FContexteParent;
  TRef<TContexteInterlocuteur> FContexte;
  THashMap<TGUID, TypeInfoRoutageInterlocuteur> FRoutes;
  // Kept with the table, so that a declaration or a removal costs what it
  // changes, not the size of the table: the keys of the routes of each
  // intermediary (the groups), the keys of each target other than the holder,
  // the keys whose target is the holder (image identifiers), the tables that
  // hold a route to this interlocutor, the targets of this table that have
  // disconnected since it last looked, and what changed since the last
  // notification. The two lists are rebuilt, in table order, when asked for.
  std::vector<TGroupe> FGroupes;
  std::unordered_map<IIntermediaire*, uint32_t> FIndicesGroupes;
  // Each route as written in the declaration of the table to a new channel,
  // made once, one after another in one array (a relay's table is large:
  // declaring it copies them in one pass, in the order written, then the
  // channel's step after each). A route that goes or changes leaves a hole,
  // and the array is packed again when the holes outweigh the routes.
  TBytes FTableEcrite;
  std::vector<TRouteEcrite> FRoutesEcrites;  // in the order of FTableEcrite
  THashMap<TGUID, uint32_t> FIndicesRoutesEcrites;
  std::vector<TGUID> FRoutesAEcrire;  // added or changed since the last writing
  size_t FTailleRoutesMortes = 0;     // the bytes of the holes
  size_t FNombreRoutesMortes = 0;
  std::unordered_map<IInterlocuteur*, std::vector<TGUID>> FClesParCible;
  THashSet<TGUID> FIdsImage;
  std::unordered_set<TInterlocuteur*> FTablesCiblant;
  std::vector<IInterlocuteur*> FCiblesDeconnectees;
  std::vector<TRef<IInterlocuteur>> FCiblesModifiees;
  std::vector<TGUID> FIdsImageModifies;
  bool FListesAJour = true;
  TypeInterlocuteurs FInterlocuteursConnectes;
  TypeIdInterlocuteurs FIdentifiantsImage;
  std::unordered_map<IInterlocuteur*, TRef<IInterlocuteur>> FAnciensConnectes;
  THashSet<TGUID> FAnciensIdentifiantsImage;
  TRef<IGestionnaireReponsesServicesInvocables> FGestionnaireReponses;
  std::unique_ptr<TDiffuseurAbonnes<IAbonneInterlocuteur>> FAbonnes;
  int32_t FIdEchangeAppelant = 0;
  TypeBlocagesInterlocuteur FBlocages;
  // Images only: the parent whose table this one looks its routes up in.
  TRef<TInterlocuteur> FMere;
  // Parents only: the images that look their routes up here (not counted: this
  // table's routes through them hold them), and those whose image identifiers
  // changed with this table since it last notified.
  std::unordered_map<IIntermediaire*, TInterlocuteur*> FVues;
  std::vector<TRef<IInterlocuteur>> FVuesModifiees;
};
