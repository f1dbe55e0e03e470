// An administered server reached over our communication stack: a local server
// through a local pipe, a remote one through a TCP socket.
//
// At creation it builds its connector and interlocutor, subscribes to the
// server's notifications and starts connecting; an idle application service
// retries every 4,000 ms for the whole life of the object (no back-off, no
// limit). When the main connection (role 256) opens, a remote server's host
// description is checked against the application the console expects: another
// application, or an older server, is refused at every attempt; a newer one
// (same first two numbers) is refused and no longer retried. When it closes,
// the server returns to its unconnected states (0 or 1).
// Main thread only: the stack hands its events to the main thread first.
#pragma once

#include <cstdint>
#include <functional>

#include "application/ContexteExecution.h"
#include "communication/AttenteMaxInterlocuteur.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/FabriqueProgression.gen.h"
#include "communication/PointDAttache.h"
#include "communication/PointDAttacheSocket.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/GestionServeurAdministre.h"
#include "updates/ClientSvcMaj.h"

// Role bits of an interlocutor as the console reads them.
inline constexpr int32_t CRoleConnexionPrincipaleServeur = 256;
inline constexpr int32_t CRoleDescriptionHote = 512;
inline constexpr int32_t CRoleBaseUtilisateursPrete = 8;
inline constexpr int32_t CRoleConnexionSecondaire = 2;
// Role bits of the console's own interlocutor towards an administered server.
inline constexpr int32_t CFonctionsConsoleServeurAdministre = 1024;

inline constexpr int64_t CIntervalleReconnexion = 4000;  // ms

// Registers the server services and notifications the console calls and hears (at start-up,
// next to ActiverServiceProxies).
void DemarrerServeursAdministres();

struct IInstanciateurPointDAttache : IInterface {
  ORVIK_INTERFACE(IInstanciateurPointDAttache, IInterface, "{68C680FA-C504-40AF-B5DD-3844A22E9DF0}")
  virtual TRef<IPointDAttacheCanauxCommunication> CreerPointDAttache() = 0;
  virtual bool EstLocal() = 0;
};

class TInstanciateurPointDAttacheTubeNomme : public TImplemente<TObjetInterfacable, IInstanciateurPointDAttache> {
 public:
  explicit TInstanciateurPointDAttacheTubeNomme(String ANomTube) : TImplemente(true), FNomTube(std::move(ANomTube)) {}
  TRef<IPointDAttacheCanauxCommunication> CreerPointDAttache() override;
  bool EstLocal() override { return true; }

 private:
  String FNomTube;
};

class TInstanciateurPointDAttacheSocket : public TImplemente<TObjetInterfacable, IInstanciateurPointDAttache> {
 public:
  explicit TInstanciateurPointDAttacheSocket(const TypeAdresseWinsock& AAdresse)
      : TImplemente(true), FAdresse(AAdresse) {}
  TRef<IPointDAttacheCanauxCommunication> CreerPointDAttache() override;
  bool EstLocal() override { return false; }

 private:
  TypeAdresseWinsock FAdresse;
};

class TGestionServeurAdministreSignale;

// Retries the connection every CIntervalleReconnexion ms from the idle turns.
class TServiceReconnexionServeurAdministre : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceReconnexionServeurAdministre(TGestionServeurAdministreSignale* AServeur)
      : TServiceOrvikNonReentrant(true), FServeur(AServeur) {}
  bool Executer() override;
  int64_t GetProchaineTentative() const { return FProchaineTentative; }
  // The server is gone: the service does nothing more.
  void Oublier() { FServeur = nullptr; }

 private:
  TGestionServeurAdministreSignale* FServeur;  // not counted
  int64_t FProchaineTentative = 0;             // 0: an interval after the first run
};

// The wait manager of the server's calls: the stack's wait window, shown only while none of the
// server's own progress windows is.
class TPatienceInterlocuteurAS : public TPatienceInterlocuteur {
 public:
  explicit TPatienceInterlocuteurAS(TGestionServeurAdministre* AServeur)
      : TPatienceInterlocuteur(true), FServeur(AServeur) {}
  bool PeutAfficher() override;
  void Oublier() { FServeur = nullptr; }

 private:
  TGestionServeurAdministre* FServeur;  // not counted
};

// The key of a progress window that the server drives: our stack names a window by the
// handle its server's factory chose.
TGUID GuidProgressionServeur(int32_t AObjet);
// The progress windows a server may keep open at once on its connection; more are ignored.
inline constexpr size_t CNbMaxProgressionsServeur = 8;

class TGestionServeurAdministreSignale : public TGestionServeurAdministre {
 public:
  TGestionServeurAdministreSignale(IInstanciateurPointDAttache* AInstanciateurPointDAttache, uint8_t AGenreContexte,
                                   String AIdentifiant, IVerrouillageAdministrationAuthentification* AVerrouillage,
                                   IGestionTraitementDiffere* AGestionTraitementDiffere,
                                   IInformationApplication* AInformationConsole, bool ACreationSuperAdministrateur,
                                   String AImage, String AImage64, TypeGenreApplicationOrvik AGenre, IAttente* AAttente,
                                   IInterface* AParamInterlocuteur, IClientSvcMajSecondaire* AClientSvcMaj = nullptr);
  ~TGestionServeurAdministreSignale() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  void Verrouiller(bool AVerrouiller) override;
  bool EstConnecte() override { return FInterlocuteurConnecte.Get() != nullptr; }
  uint8_t GetGenreEntite() override { return FLocal ? CGenreEntiteServeurLocal : CGenreEntiteServeurDistant; }
  String GetLibelle() override;
  String GetTitre() override;
  uint8_t GetEtat() override;
  bool EstServiceDisponible(const TGUID& AGuid) override;
  bool TryGetService(const TGUID& AGuid, TRef<IInterface>& AService) override;
  TRef<IInterlocuteur> GetInterlocuteurDeRole(int32_t ARoles) override;

  virtual String GetLibelleActionServiceWindows(uint8_t AEtape) = 0;
  // The parameters of the server's system service (the relay's give them; nil: none).
  virtual TRef<IParametresServicesNT> GetParametresServiceWindows() { return nullptr; }
  // Asks the elevated configuration mode to create and start the server's system service. The
  // executable of the service's parameters (read from the shared local-server list, which the
  // server applications write) goes to that mode only when it passes the trust check; otherwise
  // an Exception with SAucunExecutableCompatible and nothing is asked.
  void InstallerServiceWindows();
  // The trust check of an executable handed to the elevated mode: by default the console's own
  // (ExecutableServeurDeConfiance under the prefix of the running executable, owned by root);
  // the manager gives its own, tests theirs.
  using TypeVerificationExecutable = std::function<bool(const String& AChemin)>;
  void SetVerificationExecutable(TypeVerificationExecutable AVerification) {
    FVerificationExecutable = std::move(AVerification);
  }

  // The login (LoginServeurAdministre.cpp). Deverrouiller: true once unlocked; false when the user
  // gave up, the login failed or the server is not connected.
  bool Deverrouiller() override;
  // One login exchange; the token is remembered. Raises what the exchange raises.
  void Authentifier(const String& ALogin, const TTexteSecret& AMotDePasse, TGUID& AIdSession,
                    uint32_t& AIdentUtilisateur);
  // True when the identification dialog is needed.
  bool AuthentificationAutomatique(bool ACasHeberge, TGUID& AIdSession, uint32_t& AIdentUtilisateur);
  // Logs in again silently with the remembered credentials; locks the server again when it cannot.
  void ReloguerAvecIdentifiantsMemorises(uint32_t& AIdentUtilisateur, bool ANotifier);
  bool CreerPremierSuperAdministrateur(TypeLoginChiffre& ALogin);

  // Asks the connector to connect (safe whether or not a connection is open).
  void Reconnecter();
  // Compares the server's image that the interlocutor lists with the connected one and tells
  // the connection events (run at each idle turn by the reconnection service).
  void SurveillerConnexion();
  bool EstServiceWindowsInstalle();
  bool EstServiceWindowsDemarre();

  // The connection events (the client subscriber's).
  void SurConnexion(IInterlocuteur* AInterlocuteur);
  void SurDeconnexion(IInterlocuteur* AInterlocuteur);
  void SurErreur(const String& AMessage) { FDerniereErreur = AMessage; }
  // The server's label change.
  void SurChangementsLibelles(const String& ANom, const String& ADescriptif) { AffecterLibelles(ANom, ADescriptif); }
  // Whether the server can be administered by this console; messages go to the last error.
  bool VerifierCompatibilite(IInformationApplication* AInformation);
  void AffecterInformationServeur(IInformationApplication* AInformation);

  const String& GetIdentifiant() const { return FIdentifiant; }
  TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageHebergement() const {
    return FModeDeverrouillageHebergement;
  }
  void SetModeDeverrouillageHebergement(TypeModeDeverrouillageSpecialHebergement AMode) {
    FModeDeverrouillageHebergement = AMode;
  }
  const String& GetIdentifiantServiceWindows() const { return FIdentifiantServiceWindows; }
  void SetIdentifiantServiceWindows(const String& ANom) { FIdentifiantServiceWindows = ANom; }
  const String& GetAdresse() const { return FAdresse; }
  void SetAdresse(const String& AAdresse) { FAdresse = AAdresse; }
  TRef<IInterlocuteur> GetInterlocuteurConnecte() const { return FInterlocuteurConnecte; }
  IInterlocuteur* GetInterlocuteur() const { return FInterlocuteur.Get(); }
  IConnecteurServiceCommunication* GetConnecteur() const { return FConnecteur.Get(); }
  TServiceReconnexionServeurAdministre* GetServiceReconnexion() const { return FServiceReconnexion.Get(); }
  TActionServeur& GetActionArretApplication() { return FActionArretApplication; }
  TActionServeur& GetActionServiceWindows() { return FActionServiceWindows; }
  TRef<IContexteExecution> GetContexteExecution() const { return FContexteExecution; }
  IClientSvcMajSecondaire* GetClientSvcMaj() const { return FClientSvcMaj.Get(); }
  TPatienceInterlocuteurAS* GetPatience() const { return FPatience.Get(); }

  // The update service stops the console to update it (the platform application terminates).
  virtual void TerminerApplicationPourMaj();
  // Whether the main window is minimised (the server's progress windows then stay hidden).
  virtual bool FenetrePrincipaleReduite() { return false; }

 protected:
  virtual void ActionArretApplicationMiseAJour();
  virtual void ActionArretApplicationExecuter();
  virtual void ActionServiceWindowsMiseAJour();
  virtual void ActionServiceWindowsExecuter();

 private:
  String FIdentifiant;
  TypeModeDeverrouillageSpecialHebergement FModeDeverrouillageHebergement = MDSH_Aucun;
  TRef<TServiceReconnexionServeurAdministre> FServiceReconnexion;
  String FIdentifiantServiceWindows;
  TypeVerificationExecutable FVerificationExecutable;
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
  TRef<IConnecteurServiceCommunication> FConnecteur;
  TRef<IInterlocuteur> FInterlocuteur;
  TRef<IAbonneInterlocuteur> FAbonneInterlocuteur;
  TRef<IInterlocuteur> FInterlocuteurConnecte;
  TRef<IInterlocuteur> FImageRefusee;  // the image of an incompatible server, not taken again
  TRef<IContexteExecution> FContexteExecution;
  String FAdresse;
  TRef<INotifieurCSAdministrationApplicatifServeur> FAbonneAdministrationApplicatif;
  TRef<IClientSvcMajSecondaire> FClientSvcMaj;
  TRef<IAbonneClientSvcMaj> FAbonneSvcMaj;
  TRef<IFabriqueProgressionAsync> FAbonneProgression;
  TRef<TPatienceInterlocuteurAS> FPatience;
  TActionServeur FActionArretApplication;
  TActionServeur FActionServiceWindows;
};

// Updates the console to a newer server's version, from the main loop.
class TTraitementDiffereMiseAJour : public TTraitementDiffere {
 public:
  TTraitementDiffereMiseAJour(TypeVersion AVersion, IClientSvcMajSecondaire* AClientSvcMaj, bool AVersionIdentique)
      : FVersion(std::move(AVersion)), FClientSvcMaj(AClientSvcMaj), FVersionIdentique(AVersionIdentique) {}
  void Executer() override;

 private:
  TypeVersion FVersion;
  TRef<IClientSvcMajSecondaire> FClientSvcMaj;
  bool FVersionIdentique;
};

// Reads the hosting unlock mode of the server after each main connection (MDSH_Aucun on any error).
class TTraitementDiffereGestionAuthentificationSpecialHebergement : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  using TTraitementDiffereAbonneEntiteAdministrable::TTraitementDiffereAbonneEntiteAdministrable;

 protected:
  void ExecuterSurEntite() override;
};
