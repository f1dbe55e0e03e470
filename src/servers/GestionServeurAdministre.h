// One administered server as the console knows it, whatever the way it is
// reached: the application it must be, the user's sessions on it and the
// remembered login token, the lock and the credentials kept for one re-login,
// its state (switched off or unreachable, stopped, in service) with caption
// and diode image, the message shown when it cannot be reached, its progress
// windows, and typed access to its services.
//
// How it is reached, its state and its login come with the signalled server
// (GestionServeurAdministreSignale.h); the relay's class is the concrete one.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "base/Attente.h"
#include "base/Progression.h"
#include "base/Version.h"
#include "communication/Interlocuteur.h"
#include "servers/EntiteAdministrable.h"
#include "servers/ServicesServeurAdministre.gen.h"
#include "system/ValeursChiffrees.h"
#include "users/Authentification.h"
#include "users/Droits.h"
#include "users/GestionSessionsUtilisateurs.h"
#include "users/NotifieursSessions.h"

class TGestionServeurAdministre;
class TGestionOptionsDynamiques;

// The server's list of connected clients and a list of client sessions (IServiceInfosServeur).
using TAffUtilisateurConnecteDynArray = std::vector<TypeAffUtilisateurConnecte>;
using TypeSessionsClients = std::vector<TypeSessionClient>;

// Services of the relay (servers/ServicesRelais.decl).
struct IServiceASOptionsDynamiquesServeur;
struct IServiceASAdministrationDistance;
struct IServiceASConnexionServeurSecondaire;
struct IServiceASPublicationRelais;

struct IAbonneGestionServeurAdministre : IInterface {
  ORVIK_INTERFACE(IAbonneGestionServeurAdministre, IInterface, "{65E0277A-6D48-46FE-B342-B70512BFBB2E}")
  virtual void SurSignalement(TGestionServeurAdministre* AGestion) = 0;
  virtual void SurChangementEtat(TGestionServeurAdministre* AGestion) = 0;
  virtual void SurModificationLibelles(TGestionServeurAdministre* AGestion) = 0;
};

struct IAbonneEvenementLoginServeurAdministre : IInterface {
  ORVIK_INTERFACE(IAbonneEvenementLoginServeurAdministre, IInterface, "{09C52222-472F-46F2-9C2A-C4B98436B408}")
  virtual void SurMemorisationLogin(const TypeLoginChiffre& ALoginChiffre) = 0;
  virtual void SurServeurBaseUtilisateursPret() = 0;
  virtual void SurReussiteLogin(const TypeLoginChiffre& ALoginChiffre, const TGUID& AIdSession,
                                uint32_t AIdentUtilisateur) = 0;
  virtual void SurDeLogin(bool ASurVerrouillage) = 0;
};

struct IGestionServeurAdministre : IInterface {
  ORVIK_INTERFACE(IGestionServeurAdministre, IInterface, "{C3BF25EA-B84B-4C8A-83C9-A40FDB5EC8A8}")
  virtual TDiffuseurAbonnes<IAbonneGestionServeurAdministre>& GetAbonnes() = 0;
  virtual TGestionOptionsDynamiques* CreerGestionOptionsDynamiques() = 0;
};

// States of a server (GetEtat).
inline constexpr uint8_t CEtatServeurEteint = 0;           // no connection, no system service installed
inline constexpr uint8_t CEtatServeurServiceInstalle = 1;  // no connection, system service installed
inline constexpr uint8_t CEtatServeurArrete = 2;           // connected, not in service
inline constexpr uint8_t CEtatServeurEnService = 3;        // connected, in service

// A command of a server as the console's menus show it (ordered by group index): an update
// handler that sets its caption, visibility and enabled state, and an execute handler.
struct TActionServeur {
  int32_t IndexGroupe = 0;
  String Libelle;
  bool Visible = true;
  bool Actif = true;
  std::function<void()> SurMiseAJour;
  std::function<void()> SurExecution;
  void MettreAJour() {
    if (SurMiseAJour) SurMiseAJour();
  }
  void Executer() {
    if (SurExecution) SurExecution();
  }
};

// The labels dialog of a server ("Saisie des libellés du serveur"; the screens'
// TFicheSaisieLibellesServeurAdministre): preset with the name and description, true on OK
// with the texts typed.
struct ISaisieLibellesServeur : IInterface {
  ORVIK_INTERFACE(ISaisieLibellesServeur, IInterface, "{4E7B1C92-0A5D-4F38-B6E1-93C2D8A47F05}")
  virtual bool Saisir(const String& ATitre, String& ANom, String& ADescriptif) = 0;
};
// Set at the program's start-up (app_qt/InstallationCrochets.cpp; nil: no dialog, the command does nothing).
void DefinirSaisieLibellesServeur(ISaisieLibellesServeur* ASaisie);

// Credentials kept for a re-login are forgotten after this delay (ms).
inline constexpr int64_t CDureeIdentifiantsMemorises = 60000;

// Met when the deferred-treatment manager has nothing left, when asked to stop, or after 2 s.
class TConditionAttenteTraitementDiffere : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionAttenteTraitementDiffere(IGestionTraitementDiffere* AGestion, int64_t AMaintenant);
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;
  std::function<int64_t()> Horloge;

 private:
  TRef<IGestionTraitementDiffere> FGestion;
  int64_t FEcheance;
  bool FTermine = false;
};

class TGestionServeurAdministre : public TImplemente<TEntiteAdministrable, IGestionServeurAdministre> {
 public:
  TGestionServeurAdministre(IVerrouillageAdministrationAuthentification* AVerrouillage,
                            IGestionTraitementDiffere* AGestionTraitementDiffere,
                            IInformationApplication* AInformationConsole, bool ACreationSuperAdministrateur,
                            String AImage, String AImage64, TypeGenreApplicationOrvik AGenre, IAttente* AAttente);
  ~TGestionServeurAdministre() override;
  // The collection, InitialiserSessions, the display refresher, the connection action.
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TDiffuseurAbonnes<IAbonneGestionServeurAdministre>& GetAbonnes() override { return FAbonnes; }
  TGestionOptionsDynamiques* CreerGestionOptionsDynamiques() override = 0;

  virtual void InitialiserSessions() = 0;
  virtual void ActualiserActionConnexion() = 0;
  virtual void ExecuterActionConnexion() = 0;
  virtual uint8_t GetEtatConnecte() { return CEtatServeurArrete; }
  virtual uint8_t GetEtat() = 0;
  virtual void GetLibelleEtat(String& AImage, String& ALibelle);
  virtual bool EstServiceDisponible(const TGUID& AGuid) = 0;
  virtual bool TryGetService(const TGUID& AGuid, TRef<IInterface>& AService) = 0;
  virtual TRef<IInterlocuteur> GetInterlocuteurDeRole(int32_t ARoles) = 0;

  void Verrouiller(bool AVerrouiller) override;
  bool EstAccessible() override { return !EstInaccessible(); }
  String GetMessageInaccessible() override;

  // Sets both and tells the subscribers, when either changed.
  void AffecterLibelles(const String& ANom, const String& ADescriptif);
  bool EstInaccessible() { return GetEtat() <= CEtatServeurServiceInstalle; }
  void ForcerActualisationPendant(int64_t ADuree, int64_t AIntervalle);
  // The labels command: unlock, the labels dialog, then the server's AffecterLibelles (which
  // echoes the change); an error of the call is shown, the labels stay.
  void ModifierLibelles();
  // Empty texts forget them; kept CDureeIdentifiantsMemorises ms at most.
  void MemoriserIdentifiants(const String& ALogin, const TTexteSecret& AMotDePasse);
  // True only when both deciphered values are not empty; then both are forgotten (they serve once).
  bool ExtraireIdentifiants(String& ALogin, TTexteSecret& AMotDePasse);

  void AjouterProgression(const TGUID& AId, IProgression* AProgression);
  void RetirerProgression(const TGUID& AId);
  bool TryGetProgression(const TGUID& AId, TRef<IProgression>& AProgression);
  bool ProgressionAffichee();
  void FermerProgressions();
  // Hides every progress window of the server and releases them (its connection went).
  void LibererProgressions();
  size_t NombreProgressions() const { return FProgressions.size(); }

  // The server's proxy of that service; EProxyNonRecense_GraveNePasIgnorer when it does not publish it.
  TRef<IInterface> GetService(const TGUID& AGuid);
  template <class I>
  TRef<I> GetServiceType() {
    return TRef<I>::Attacher(static_cast<I*>(GetService(I::IID).Detacher()));
  }
  template <class I>
  bool TryGetServiceType(TRef<I>& AService) {
    TRef<IInterface> r;
    AService = TryGetService(I::IID, r) ? TRef<I>::Attacher(static_cast<I*>(r.Detacher())) : nullptr;
    return AService.Get() != nullptr;
  }
  TRef<IServiceAdministrationApplicatifServeur> GetServiceAdministrationApplicatifServeur() {
    return GetServiceType<IServiceAdministrationApplicatifServeur>();
  }
  TRef<IServiceASAuthentification> GetServiceASAuthentification() {
    return GetServiceType<IServiceASAuthentification>();
  }
  bool TryGetServiceASAuthentification(TRef<IServiceASAuthentification>& AService) {
    return TryGetServiceType(AService);
  }
  TRef<IServiceInfosServeur> GetServiceInfosServeur() { return GetServiceType<IServiceInfosServeur>(); }
  TRef<IServiceASGestionUtilisateurs> GetServiceASGestionUtilisateurs() {
    return GetServiceType<IServiceASGestionUtilisateurs>();
  }
  TRef<IServiceASOptionsDynamiquesServeur> GetServiceASOptionsDynamiquesServeur();
  TRef<IServiceASAdministrationDistance> GetServiceASAdministrationDistance();
  bool TryGetServiceASAdministrationDistance(TRef<IServiceASAdministrationDistance>& AService);
  TRef<IServiceASConnexionServeurSecondaire> GetServiceASConnexionServeurSecondaire();
  bool TryGetServiceASConnexionServeurSecondaire(TRef<IServiceASConnexionServeurSecondaire>& AService);
  TRef<IServiceASPublicationRelais> GetServiceASPublicationRelais();
  bool TryGetServiceASPublicationRelais(TRef<IServiceASPublicationRelais>& AService);
  // The current session's server-administration right; nil without a session or such a right.
  TRef<IDroitAdministrationServeur> GetDroitAdministrationServeur();

  // Stops a local server that runs as an application. The server ends without answering: the
  // lost connection is swallowed; another error of the call (a refusal) is shown.
  void ArreterApplication();

  uint8_t GetEtatMemorise() const { return FEtat; }
  const String& GetDerniereErreur() const { return FDerniereErreur; }
  bool GetDossiersPrets() const { return FDossiersPrets; }
  const TypeVersion& GetVersionConsole() const { return FVersionConsole; }
  IMemorisationJetonLogin* GetMemorisationJeton() const { return FMemorisationJeton.Get(); }
  IGestionSessionsUtilisateurs* GetGestionSessions() const { return FGestionSessions.Get(); }
  TDiffuseurAbonnes<IAbonneEvenementLoginServeurAdministre>& GetAbonnesLogin() { return FAbonnesLogin; }
  IInformationApplication* GetInformationConsole() const { return FInformationConsole.Get(); }
  IInformationApplication* GetInformationAttendue() const { return FInformationAttendue.Get(); }
  const String& GetCheminExecutable() const { return FCheminExecutable; }
  void SetCheminExecutable(const String& AChemin) { FCheminExecutable = AChemin; }
  TActionServeur& GetActionConnexion() { return FActionConnexion; }
  bool GetCreationSuperAdministrateur() const { return FCreationSuperAdministrateur; }
  const TypeLoginChiffre& GetDernierLogin() const { return FDernierLogin; }
  void SetDernierLogin(const TypeLoginChiffre& ALogin) { FDernierLogin = ALogin; }

 protected:
  // Records the state and tells the subscribers when it changed.
  uint8_t NoterEtat(uint8_t AEtat);
  void NotifierChangementEtat();

  TypeVersion FVersionConsole;
  TRef<IAttente> FAttente;
  bool FDossiersPrets = false;
  String FDerniereErreur;
  TypeLoginChiffre FLoginMemorise;
  TypeMotDePasseChiffre FMotDePasseMemorise;
  int64_t FEcheanceIdentifiants = 0;
  bool FCreationSuperAdministrateur;
  TRef<IMemorisationJetonLogin> FMemorisationJeton;
  TRef<TGestionSessionCourante> FGestionSessionCourante;
  TRef<TNotifieurChangementSession> FNotifieurChangementSession;
  TRef<TNotifieurEventImpactantSession> FNotifieurEventImpactantSession;
  TRef<IGestionSessionsUtilisateurs> FGestionSessions;
  uint8_t FEtat = 0;
  TDiffuseurAbonnes<IAbonneGestionServeurAdministre> FAbonnes{geiPoursuivre};
  std::map<TGUID, TRef<IProgression>> FProgressions;
  String FCheminExecutable;
  TActionServeur FActionConnexion;
  TRef<IInformationApplication> FInformationConsole;
  TRef<IInformationApplication> FInformationAttendue;
  TypeLoginChiffre FDernierLogin;
  TDiffuseurAbonnes<IAbonneEvenementLoginServeurAdministre> FAbonnesLogin{geiPoursuivre};
};
