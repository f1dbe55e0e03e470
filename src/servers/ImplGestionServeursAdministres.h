// The manager of administered servers (IGestionServeursAdministres): one
// server object per server, made by the console's server factory and kept
// under its key, from exactly one source chosen at creation:
//  - the server named on the command line (key "tcp");
//  - the remote-server list when it is active (keys: the list's identifiers),
//    followed through the list's notifications;
//  - otherwise the local-server list file (keys: the service identifiers),
//    read at start and again at each announcement of the local discovery,
//    which the manager owns.
//
// A remote server's host name is resolved on a worker thread (any address
// family), never on the main thread; the result comes back through an idle
// service. A server whose name does not resolve is kept without an end point
// (it never dials a wildcard address) and shows the resolution's message as
// its error; the name is resolved again at each reconnection interval until
// it connects. When a name gives several addresses, each is tried in turn,
// one per interval, and the name is resolved again after the last one.
//
// The manager's questions, messages, wait window, labels dialog and requests
// to the elevated system administration go through IInteractionsGestionServeurs
// (the windowing layer gives its own; tests script them).
//
// Main thread only.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "application/GestionTraitementDiffere.h"
#include "base/Progression.h"
#include "communication/PointDAttacheSocket.h"
#include "servers/EntiteAdministrable.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "servers/GestionServeursAdministres.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "servers/SignalementServeursAdministrables.h"

struct IAttente;
struct IDossierSpecial;
struct IInformationApplication;
class TPersistanceInfosServeursAdministres;
struct TypeInfosServeurAdministre;
class TGestionServeursAdministres;

inline constexpr TChaineRessource SConfirmationSuppressionServeurADistance{
    u"Confirmez-vous la suppression de l'administration à distance de ce serveur ?"};
inline constexpr TChaineRessource SPatienceDemarrageApplication{
    u"Veuillez patienter pendant le démarrage de l'application"};
inline constexpr TChaineRessource SAdresseServeurVide{u"L'adresse du serveur n'est pas renseignée."};

// The default texts of the display customisation.
inline constexpr char16_t CMessageConfirmationSuppressionServeurSansSWin[] =
    u"Confirmez-vous la suppression de ce serveur ?";
inline constexpr char16_t CMessageConfirmationSuppressionServeurAvecSWin[] =
    u"Confirmez-vous la suppression de ce serveur ainsi que le service système associé ?";

inline constexpr int64_t CDelaiDemarrageServeurLocal = 15000;     // ms
inline constexpr int64_t CPasAttenteDemarrageServeurLocal = 200;  // ms

// What the manager asks of the administrator and of the elevated system administration.
struct IInteractionsGestionServeurs : IInterface {
  ORVIK_INTERFACE(IInteractionsGestionServeurs, IInterface, "{9EE19D52-A710-47C9-96E9-CA77B23BBE40}")
  // A Yes/No question; true for Yes.
  virtual bool DemanderConfirmation(const String& AQuestion) = 0;
  virtual void AfficherInformation(const String& AMessage) = 0;
  virtual void AfficherErreur(const String& AMessage) = 0;
  // A new wait window, not shown yet.
  virtual TRef<IProgression> InstancierPatience(TKVPatienceOptions AOptions, const String& ATitre) = 0;
  // The labels dialog of a server (it unlocks the server first).
  virtual void ModifierLibelles(TGestionServeurAdministreSignale* AServeur) = 0;
  // Deletes the system service of that identifier (silent, success shown). Raises when the
  // request could not be made (EAbort when the failure has been shown already); the manager
  // then checks that the service is gone.
  virtual void SupprimerServiceSysteme(const String& AIdentifiant) = 0;
  // Creates and starts the system service of that server from its parameters. Raises as above.
  virtual void InstallerServiceSysteme(TGestionServeurAdministreSignale* AServeur) = 0;
  // Ends the console.
  virtual void TerminerApplication() = 0;
};

// The default: no question is answered Yes (no dialog of ours yet), messages go to the platform
// application (else the standard error), the wait windows of the installed progress services,
// the server's labels command, the elevated configuration mode for the system services, the
// main loop is asked to end.
class TInteractionsGestionServeursSansFenetre : public TImplemente<TObjetInterfacable, IInteractionsGestionServeurs> {
 public:
  TInteractionsGestionServeursSansFenetre() : TImplemente(true) {}
  bool DemanderConfirmation(const String&) override { return false; }
  void AfficherInformation(const String& AMessage) override;
  void AfficherErreur(const String& AMessage) override;
  TRef<IProgression> InstancierPatience(TKVPatienceOptions AOptions, const String& ATitre) override;
  void ModifierLibelles(TGestionServeurAdministreSignale* AServeur) override;
  void SupprimerServiceSysteme(const String& AIdentifiant) override;
  void InstallerServiceSysteme(TGestionServeurAdministreSignale* AServeur) override;
  void TerminerApplication() override;
};

// Resolves a host name and port into socket addresses, in the resolver's order; raises with
// the message to show. Called on a worker thread.
using TypeResolutionNomServeur =
    std::function<void(TypeTableauAdressesWinsock& AAdresses, const String& AHote, uint16_t APort)>;
// getaddrinfo, any family, stream sockets.
void ResoudreNomServeur(TypeTableauAdressesWinsock& AAdresses, const String& AHote, uint16_t APort);

// The manager's subscriber to the remote list.
class TAbonneListeServeursAdministresADistance
    : public TImplemente<TObjetInterfacable, IAbonneListeServeursAdministresADistance> {
 public:
  explicit TAbonneListeServeursAdministresADistance(TGestionServeursAdministres* AGestion)
      : TImplemente(true), FGestion(AGestion) {}
  void SurAjoutServeurAdministreADistance(const String& AIdentifiant) override;
  void SurModificationServeurAdministreADistance(const String& AIdentifiant) override;
  void SurSuppressionServeurAdministreADistance(const String& AIdentifiant) override;
  void Oublier() { FGestion = nullptr; }

 private:
  TGestionServeursAdministres* FGestion;  // not counted
};

// Adds the server of a remote-list entry, from the main loop.
class TTraitementDiffereAjoutServeurADistance : public TTraitementDiffere {
 public:
  TTraitementDiffereAjoutServeurADistance(TGestionServeursAdministres* AGestion, String AIdentifiant);
  void Executer() override;

 private:
  String FIdentifiant;
  TRef<IGestionServeursAdministres> FGestion;  // counted: the manager outlives the queue
};

// Removes a server on the administrator's request (queued by the server tiles bar); does
// nothing when the server has gone meanwhile.
class TTraitementDiffereSupprimerServeur : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  TTraitementDiffereSupprimerServeur(IGestionServeursAdministres* AGestion, TGestionServeurAdministre* AServeur,
                                     bool AConfirmer);

 protected:
  void ExecuterSurEntite() override;

 private:
  TRef<IGestionServeursAdministres> FGestion;
  bool FConfirmer;
};

class TServiceResolutionServeurs;
struct TResolutionsServeurs;

class TGestionServeursAdministres
    : public TImplemente<TObjetInterfacable, IGestionServeursAdministres, IChargementServeursLocaux> {
 public:
  TGestionServeursAdministres(IInstanciateurGestionServeurAdministre* AInstanciateur, const String& ANomBaseTubes,
                              String ATitreMenuAjoutServeur, String AMessageConfirmationAjoutServeur,
                              String AMessageConfirmationSuppressionServeurSansSWin,
                              String AMessageConfirmationSuppressionServeurAvecSWin,
                              const TypeInfosAdministrationADistance& AInfosAdministrationADistance,
                              IListeServeursAdministresADistance* AListeServeursADistance,
                              IGestionTraitementDiffere* AGestionTraitementDiffere,
                              IInformationApplication* AInformationApplication, IAttente* AAttente,
                              IDossierSpecial* ADossierSpecial);
  ~TGestionServeursAdministres() override;
  void BeforeDestruction() override;

  TAbonnesGestionServeursAdministres& GetAbonnes() override { return FAbonnes; }
  std::vector<TEntiteAdministrable*> GetServeurs() override;
  bool Contient(const String& ACle) override;
  TGestionServeurAdministreSignale* GetServeur(const String& ACle) override;
  void Demarrer(TPossedePartage<TEntiteAdministrable> AEntite) override;
  void Arreter() override;
  void SupprimerServeur(TGestionServeurAdministre* AServeur, bool AConfirmer) override;
  void LancerServeurLocal(const String& AIdentifiant) override;
  String GetTitreMenuAjoutServeur() override { return FTitreMenuAjoutServeur; }
  String ChercherExecutableCompatible() override;
  uint8_t GetEtatServeur(const String& ACle) override;
  TEntiteAdministrable* GetEntiteInstanciateur() override { return FEntiteInstanciateur.Get(); }

  // Reads the local-server list file and brings the local servers up to date
  // (ASilencieux: without telling the subscribers).
  void ChargerServeursLocaux(bool ASilencieux) override;

  // Adds a remote server; with ASignalerErreur, a name that does not resolve is shown and
  // nothing is added (false). Otherwise the server is added at once and its name resolved on a
  // worker thread.
  bool AjouterServeurADistance(const String& AAdresse, uint16_t APort, const String& ACle, const String& ANom,
                               const String& ADescription, bool ASignalerErreur);

  // Following the remote list.
  void SurAjoutServeurListe(const String& AIdentifiant);
  void AjouterServeurListe(const String& AIdentifiant);
  void SurModificationServeurListe(const String& AIdentifiant);
  void SurSuppressionServeurListe(const String& AIdentifiant);

  // Applies the resolutions that have come back and retries those due (the idle service's turn).
  void TraiterResolutions();

  // The administrator's side (nil: the headless one).
  void DefinirInteractions(IInteractionsGestionServeurs* AInteractions);
  // The resolution of host names (called on worker threads; must be safe there).
  void DefinirResolution(TypeResolutionNomServeur AResolution);
  // The clock of the resolution retries and of the wait after a local launch (ms);
  // TickCountCourant unless a test gives its own.
  std::function<int64_t()> Horloge;
  // The console's executable (the executable choice and the installation prefix) and the
  // account that must own a local server executable; tests give their own.
  String CheminConsole;
  uid_t ProprietaireExecutables = 0;
  // The trust check of an executable read from the local-server list (under the prefix of
  // CheminConsole, owned by ProprietaireExecutables), given to the local servers it makes.
  TGestionServeurAdministreSignale::TypeVerificationExecutable VerificationExecutable() const;

  TPersistanceInfosServeursAdministres* GetPersistanceServeursLocaux() const {
    return FPersistanceServeursLocaux.get();
  }
  TGestionSignalementServeursAdministrables* GetSignalement() const { return FSignalement.Get(); }
  // The addresses a remote server is dialled at, in order (empty while unresolved).
  TypeTableauAdressesWinsock GetAdressesResolues(const String& ACle) const;

 private:
  struct TEtatResolution;
  int64_t Maintenant() const;
  // Keeps the server under ACle; answers it.
  TGestionServeurAdministreSignale* AjouterAuDictionnaire(const String& ACle,
                                                          TPossedePartage<TGestionServeurAdministreSignale> AServeur);
  // Tells the subscribers (unless ASilencieux), then lets the server go.
  void RetirerServeur(const String& ACle, bool ASilencieux);
  void SupprimerServeurADistance(TGestionServeurAdministre* AServeur, bool AConfirmer);
  void SupprimerServeurLocal(TGestionServeurAdministreSignale* AServeur, bool AConfirmer);
  TRef<IInformationApplication> InformationServeurLocal(TGestionServeurAdministreSignale* AServeur,
                                                        const TypeInfosServeurAdministre& AInfos);
  // Runs ARequete; false (its error shown unless EAbort) when it raises.
  bool Demander(const std::function<void()>& ARequete);
  TEtatResolution* Resolution(const String& ACle);
  void LancerResolution(TEtatResolution& AEtat);
  void Brancher(TEtatResolution& AEtat);
  // Resolves on a worker thread while the main thread waits (pumping); the message on failure.
  bool ResoudreEnAttendant(const String& AHote, uint16_t APort, TypeTableauAdressesWinsock& AAdresses, String& AErreur);

  TRef<IInformationApplication> FInformationApplication;
  TRef<IAttente> FAttente;
  TRef<IDossierSpecial> FDossierSpecial;
  std::unique_ptr<TPersistanceInfosServeursAdministres> FPersistanceServeursLocaux;
  TRef<IInstanciateurGestionServeurAdministre> FInstanciateur;
  TRef<IListeServeursAdministresADistance> FListeServeursADistance;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
  TypeInfosAdministrationADistance FInfosAdministrationADistance;
  String FTitreMenuAjoutServeur;
  String FMessageConfirmationAjoutServeur;
  String FMessageConfirmationSuppressionServeurSansSWin;
  String FMessageConfirmationSuppressionServeurAvecSWin;
  // In insertion order, each with its owner.
  std::vector<std::pair<String, TPossedePartage<TGestionServeurAdministreSignale>>> FServeurs;
  TPossedePartage<TEntiteAdministrable> FEntiteInstanciateur;
  TAbonnesGestionServeursAdministres FAbonnes{geiPoursuivre};
  TRef<TGestionSignalementServeursAdministrables> FSignalement;
  TRef<TAbonneListeServeursAdministresADistance> FAbonneListeADistance;
  TRef<IInteractionsGestionServeurs> FInteractions;
  TypeResolutionNomServeur FResolution;
  std::vector<std::unique_ptr<TEtatResolution>> FResolutionsServeurs;
  std::shared_ptr<TResolutionsServeurs> FResolutions;
  TRef<TServiceResolutionServeurs> FServiceResolution;
  uint64_t FDerniereDemande = 0;
  uint64_t FDemandeAttendue = 0;  // the resolution a wait of the main thread expects
};
