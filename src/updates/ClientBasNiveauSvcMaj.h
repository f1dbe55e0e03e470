// The console's end of the pipe to the local update service.
//
// The client owns the connection and keeps it alive (a new attempt every 30 s
// from the idle turns), tells the service who the console is (GetInfoMaj) and
// how the administrator wants it updated (the settings, element
// "TypeParamClientSvcMajV1" of the parameters file), relays the requests (look
// for a version, download, install, read the journal), answers the service's
// stop requests, and tells its subscribers of a stop and of a scheduled update.
//
// States: not connected (no proxy) -> connected (proxies taken) -> ready (the
// service said PretAServir) -> stopping (ArretPourMaj: for good). A lost
// connection brings any state but stopping back to not connected; a service
// that comes back must say PretAServir again. Operations that need the service
// raise EAbort "La connexion avec le service de mise à jour n'est pas établie."
// when it is not ready; callers that work silently catch EAbort.
//
// A path the service answers (an installed executable of another major
// version) is handed on only when it names a regular file inside the
// installation folder whose every part is owned by root and writable by no one
// else; otherwise the call raises.
//
// Threads: the main thread only; the pipe's loop runs in the main thread's
// waits. The clocks (reconnection, the 3 s wait, the notices) are injected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "NotificateurMajProgrammee.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/Attente.h"
#include "base/InformationApplication.h"
#include "communication/AttenteMaxInterlocuteur.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/Interlocuteur.h"
#include "communication/InvocationMultiple.h"
#include "updates/IntfSvcMaj.h"

inline constexpr TChaineRessource SSvcMajNonConnecte{u"La connexion avec le service de mise à jour n'est pas établie."};
inline constexpr TChaineRessource SSvcMajSansCapaciteMiseAJourMajeure{
    u"Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures."};
inline constexpr TChaineRessource SDossierInaccessibleSvcMaj{
    u"Le service de mise à jour ne parvient pas à écrire dans le dossier %s."};
inline constexpr TChaineRessource SCheminNonInstalleSvcMaj{
    u"Le chemin « %s » donné par le service de mise à jour n'est pas un exécutable installé de confiance."};

inline constexpr int64_t CIntervalleReconnexionSvcMaj = 30'000;  // ms
inline constexpr int64_t CDelaiAttenteConnexionSvcMaj = 3'000;   // ms
inline constexpr StringView CElementParamClientSvcMaj = u"TypeParamClientSvcMajV1";

struct IClientBasNiveauSvcMaj : IInterface {
  ORVIK_INTERFACE(IClientBasNiveauSvcMaj, IInterface, "{04ACE108-3DF2-4D02-9BFC-D3BAC006B3F0}")
  virtual TRef<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeParamClientSvcMaj GetParam() = 0;
  // Stores and saves the settings; tells the service when the options in force change.
  virtual void SetParam(const TypeParamClientSvcMaj& AParam) = 0;
  virtual bool EstPret() = 0;
  // Started with the switch "maj".
  virtual bool EstLancePourMaj() = 0;
  virtual TypeVersion GetMeilleureVersion() = 0;
  // Another version becomes the best one, not available yet.
  virtual void SetMeilleureVersion(const TypeVersion& AVersion) = 0;
  virtual bool GetMajProgrammeeActive() = 0;
  virtual void SetMajProgrammeeActive(bool AValeur) = 0;
  virtual bool ArretPourMajEnCours() = 0;
  // The operations of the service; each needs the client ready.
  virtual TypeVersion ChercherDerniereVersion(bool AForcerInterrogation) = 0;
  virtual bool VersionDisponible(const TypeVersion& AVersion) = 0;
  virtual void TelechargerVersion(const TypeVersion& AVersion) = 0;
  virtual int32_t NombreAutresClientsDeMemeExecutable() = 0;
  // Raises "Le service de mise à jour ne parvient pas à écrire dans le dossier %s." first when
  // the service may not write in the executable's folder.
  virtual void InstallerVersion(const TypeVersion& AVersion) = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual bool DroitDEcrireDans(const String& ACheminUnc) = 0;
  virtual String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) = 0;
  virtual bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) = 0;
  // The major-version operations: EAbort when the service is too old for them; a path answered
  // is checked (see above), an empty answer passes.
  virtual String LaVersionEstInstallee(const TypeVersion& AVersion) = 0;
  virtual String InstallerVersionMajeure(const TypeVersion& AVersion) = 0;
  // Whether the console accepts to stop now (asked by itself, without confirmation).
  virtual bool ArretPossiblePourMaj(String& ARaisonRefus) = 0;
  // Registers the reconnection service and waits for the connection (AttendreConnexion).
  virtual void Demarrer() = 0;
  // When not ready: connects and waits 3 s at most for the service's PretAServir.
  virtual void AttendreConnexion() = 0;
  virtual bool MajProgrammee(TypeMajProgrammee& AMaj) = 0;
  virtual void Abonner(IAbonneClientSvcMaj* AAbonne) = 0;
  virtual void Desabonner(IAbonneClientSvcMaj* AAbonne) = 0;
};

// What the client is made with.
struct TParametresClientBasNiveauSvcMaj {
  TRef<IInformationApplication> InformationApplication;
  TRef<IAttente> Attente;
  // The parameters file that keeps the settings ("config.xcfg").
  TRef<IPersistanceParametresApplicatif> Persistance;
  // The settings used when none are stored.
  TypeParamClientSvcMaj ParamDefaut;
  // The maximum-wait manager of the calls to the service (nil: none).
  TRef<IGestionAttenteMaxInterlocuteur> GestionAttenteMax;
  // The service's pipe.
  String NomTube{CNomTubeSvcMaj};
  // The folder an executable the service names must lie in (the folder of the installed versions).
  String DossierInstallation;
  // The millisecond clock of the reconnection and of the connection's wait (TickCountCourant by default).
  std::function<int64_t()> Horloge;
  THorlogeMajProgrammee HorlogeNotices = THorlogeMajProgrammee::Systeme();
  // Asks the application to end (after ArretPourMaj); nothing by default.
  std::function<void()> TerminerApplication;
  // Started for an update (the switch "maj" by default).
  bool LancePourMaj = false;
  // The developer option SimulerMajDisponible: the notice is armed as if the best version were there.
  bool SimulerMajDisponible = false;
  // Starts the client at once (Demarrer).
  bool Demarrer = false;
  // Started from a remote disk without the real right to write in that executable's folder: with no
  // stored settings, the automatic update and the update at start are off.
  bool SansDroitDossierDistant = false;
  // The identity's executable, command line and start folder; the process's own when empty.
  String NomExecutable;
  String LigneDeCommande;
  String CheminDemarrage;
};

// The same parameters with the machine's values: the switch "maj", the program's own folder's
// parent as the installation folder, and, for a program started from a remote disk, that
// executable, its command line and whether its folder may be written.
TParametresClientBasNiveauSvcMaj ParametresClientSvcMajProcessus();

// The product's own executables, by file name: the only programs an installed version names, a
// service runs or the elevated helper hands to the service manager.
inline constexpr StringView CNomsExecutablesProduit[] = {u"velarin-console", u"velarin-relais"};
bool EstNomExecutableProduit(StringView ANomFichier);

// Whether APath is a trusted installed executable: one of the product's executables by name, a
// regular file whose real path lies inside ADossierInstallation, owned by root and writable by no
// one else, as is every folder from it up to ADossierInstallation. Never raises.
bool EstExecutableInstalleSvcMaj(const String& AChemin, const String& ADossierInstallation);

class TClientBasNiveauSvcMaj;

// What the console publishes on the pipe forwards to its client, which it outlives only to refuse.
class TRenvoiClientSvcMaj : public TObjetInterfacable {
 public:
  explicit TRenvoiClientSvcMaj(TClientBasNiveauSvcMaj* AClient) : TObjetInterfacable(true), FClient(AClient) {}
  void Oublier() { FClient = nullptr; }

 protected:
  // Raises the not-connected EAbort once the client has gone.
  TClientBasNiveauSvcMaj& Client() const;

 private:
  TClientBasNiveauSvcMaj* FClient;
};

// Creates the client (not counted yet: held by the TRef returned).
TRef<TClientBasNiveauSvcMaj> CreerClientBasNiveauSvcMaj(TParametresClientBasNiveauSvcMaj AParametres);

class TClientBasNiveauSvcMaj : public TImplemente<TObjetInterfacable, IClientBasNiveauSvcMaj> {
 public:
  explicit TClientBasNiveauSvcMaj(TParametresClientBasNiveauSvcMaj AParametres);
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TRef<IInformationApplication> GetInformationApplication() override { return FParametres.InformationApplication; }
  TypeParamClientSvcMaj GetParam() override { return FParam; }
  void SetParam(const TypeParamClientSvcMaj& AParam) override;
  bool EstPret() override { return FPret; }
  bool EstLancePourMaj() override { return FParametres.LancePourMaj; }
  TypeVersion GetMeilleureVersion() override { return FMeilleureVersion; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override;
  bool GetMajProgrammeeActive() override { return FMajProgrammeeActive; }
  void SetMajProgrammeeActive(bool AValeur) override;
  bool ArretPourMajEnCours() override { return FArretPourMajEnCours; }
  TypeVersion ChercherDerniereVersion(bool AForcerInterrogation) override;
  bool VersionDisponible(const TypeVersion& AVersion) override;
  void TelechargerVersion(const TypeVersion& AVersion) override;
  int32_t NombreAutresClientsDeMemeExecutable() override;
  void InstallerVersion(const TypeVersion& AVersion) override;
  bool ServiceTelechargementAccessible() override;
  bool DroitDEcrireDans(const String& ACheminUnc) override;
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndiceJournal) override;
  bool InstallerVersionAEchoue(const TypeVersion& AVersion, int32_t AIntervalle) override;
  String LaVersionEstInstallee(const TypeVersion& AVersion) override;
  String InstallerVersionMajeure(const TypeVersion& AVersion) override;
  bool ArretPossiblePourMaj(String& ARaisonRefus) override { return ArretPossible(false, ARaisonRefus); }
  void Demarrer() override;
  void AttendreConnexion() override;
  bool MajProgrammee(TypeMajProgrammee& AMaj) override { return FNotificateur->MajProgrammee(AMaj); }
  void Abonner(IAbonneClientSvcMaj* AAbonne) override;
  void Desabonner(IAbonneClientSvcMaj* AAbonne) override;

  // What the service calls (INotifClientSvcMaj, IServiceClientSvcMaj).
  void SurPretAServir();
  virtual void SurNouvelleVersionDisponible(const TypeVersion& AVersion);
  virtual void SurProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale);
  TypeInfoMajSvcMaj SurGetInfoMaj();
  bool SurArretPossiblePourMaj(String& ARaisonRefus);
  void SurArretPourMaj(bool& ARelancer);
  // The machine's HTTP client settings changed: the service is told when ready.
  void SurChangementConfigHttp();

  // The reconnection's run: a new attempt when its time has come (every 30 s).
  void TickReconnexion();
  // The connection as the interlocutor lists it now: takes the proxies of a new image, drops those
  // of a lost one.
  void SurveillerConnexion();
  const TypeInfoMajSvcMaj& GetIdentite() const { return FIdentite; }
  bool EstConnecte() const { return static_cast<bool>(FService); }
  bool AvecServiceMajeur() const { return static_cast<bool>(FServiceMajeur); }
  int64_t GetProchaineReconnexion() const { return FProchaineReconnexion; }
  IInterlocuteur* GetInterlocuteur() const { return FInterlocuteur.Get(); }
  // Why the last connection attempt or the taking of the service's proxies failed.
  const String& GetDerniereErreur() const { return FDerniereErreur; }

 protected:
  // Whether the console accepts to stop; AAvecConfirmation: the service asks.
  virtual bool ArretPossible(bool AAvecConfirmation, String& ARaisonRefus);

 private:
  void ChargerParametres();
  void EcrireParametres();
  void RemplirIdentite();
  // Recomputes the options in force into the identity; whether they changed.
  bool CalculerOptionsEffectives();
  void ArmerNotice();
  void VerifierPret() const;
  IServiceSvcMajMajeure* ServiceMajeur() const;
  String CheminVerifie(const String& AChemin) const;
  int64_t Maintenant() const { return FParametres.Horloge(); }
  void SurConnexion(IInterlocuteur* AImage);
  void SurDeconnexion();
  void Connecter();

  TParametresClientBasNiveauSvcMaj FParametres;
  TypeParamClientSvcMaj FParam;
  TypeInfoMajSvcMaj FIdentite;
  std::vector<String> FIdsProduit;
  String FMeilleurIdProduit;
  TRef<IFabriqueInvocateursInterlocuteurs> FFabrique;
  TRef<IConnecteurServiceCommunication> FConnecteur;
  TRef<IInterlocuteur> FInterlocuteur;
  TRef<IAbonneInterlocuteur> FAbonneInterlocuteur;
  TRef<IInterlocuteur> FImage;
  TRef<IServiceSvcMaj> FService;
  TRef<IServiceSvcMajMajeure> FServiceMajeur;
  bool FPret = false;
  bool FArretPourMajEnCours = false;
  TypeVersion FMeilleureVersion;
  bool FMeilleureVersionDisponible = false;
  TRef<IInvocateurMultiple<IAbonneClientSvcMaj>> FAbonnes;
  TRef<IServiceOrvik> FServiceReconnexion;
  int64_t FProchaineReconnexion = 0;
  std::unique_ptr<TNotificateurMajProgrammee> FNotificateur;
  std::vector<TRef<TRenvoiClientSvcMaj>> FServicesPublies;
  bool FMajProgrammeeActive = false;
  String FDerniereErreur;
};

// The client of the update run: the calls wait at most the common options' delay, and it does not
// start at once.
class TClientBasNiveauSvcMajNonGraphique : public TClientBasNiveauSvcMaj {
 public:
  explicit TClientBasNiveauSvcMajNonGraphique(TParametresClientBasNiveauSvcMaj AParametres);
};
