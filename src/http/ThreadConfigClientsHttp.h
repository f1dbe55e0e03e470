// The keeper of the process's HTTP client configuration ("the configuration
// thread"): the master record, its file "ConfigClientsHttp.xcfg", and the
// configuration treatments (proxy searches and tests) that read and change it.
//
// Model. Nobody but the keeper touches the master record: every operation runs
// under its lock and hands the caller a fresh copy. A copy carries the revision
// it was taken at; a change asked with a stale copy is refused and the copy
// refreshed (the operation answers true), and the caller decides whether to
// look again and retry. The keeper has no thread of its own: its turns run as
// jobs of the process's bounded pool (platform/ReserveThreads.h), one at a
// time. A turn is asked by SignalerEvenement (after every change, and by every
// treatment whose work has ended); it offers the master record to every running
// treatment, drops those that are finished, writes the file when the revision
// moved since the last write or read, and wakes the owner (IReveilThread) after
// a write or a reload. A turn never blocks on network work: a treatment's slow
// part runs as a job of its own, and the treatment only collects its results
// in Executer.
//
// File. Read at Demarrer, written by the turns, never overwritten when another
// process changed it: VerifierFichier (called by every turn and by
// VerifierChangementConfig) reloads a file changed outside and takes it over
// without writing it back.
//
// Failures. A treatment whose Executer raises is marked finished with that
// failure (its waiter receives it); the keeper goes on. A file that cannot be
// written is reported by the persisted file and tried again at the next change.
//
// Ownership. The owner (the process sessions) makes it, calls Demarrer, and at
// the end DemanderArret then AttendreFin (which waits until the last treatment
// is finished and no turn runs) before freeing it.
//
//   TThreadConfigClientsHttp LThread(LDossier, u"Agent/1.0");
//   LThread.Demarrer();
//   TypeConfigClientsHttp LCopie;
//   LThread.VerifierChangementConfig(LCopie, false);          // a fresh copy
//   while (LThread.AjouterProxyConnu(u"proxy:3128", LCopie)) ...  // true: the copy moved (refreshed or changed)
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "ConfigClientsHttp.h"
#include "ScriptAutoProxy.h"
#include "base/Attente.h"
#include "base/ObjetInterfacableAtomique.h"

class TReserveThreads;
class TPersistanceParametresApplicatif;
class TTraitementModifExterneConfigClientsHttp;

inline constexpr TChaineRessource SNomServeurAvecBarre{u"Un nom de serveur ne doit pas contenir le caractère \"/\""};
inline constexpr TChaineRessource SEcritureConfigSystemeNonGeree{
    u"La configuration du proxy de la machine est lue dans l'environnement et les réglages du bureau ; elle ne "
    u"peut pas être écrite par ce programme."};

// A piece of work on the configuration. Executer is called on a turn of the keeper, under its lock,
// with the master record (it may read and change it); Acheve says it may be dropped.
struct ITraitementConfigClientsHttp : IInterface {
  ORVIK_INTERFACE(ITraitementConfigClientsHttp, IInterface, "{28E1B94F-5931-4E1F-8AE1-21CB2BA15FDC}")
  virtual void Executer(TypeConfigClientsHttp& AConfig) = 0;
  virtual bool Acheve() = 0;
  // The keeper: Executer raised; the treatment is finished with that failure.
  virtual void Echouer(std::exception_ptr AEchec) = 0;
  // The failure it finished with (null when none).
  virtual std::exception_ptr Echec() = 0;
};

class TThreadConfigClientsHttp {
 public:
  // ADossier: the folder of the file (created when missing). AReserve: the pool of the turns and the
  // treatments' work (the process's when nil). AReveilProprietaire (may be nil): woken after every
  // write and every reload.
  TThreadConfigClientsHttp(StringView ADossier, StringView AUserAgent, TReserveThreads* AReserve = nullptr,
                           IReveilThread* AReveilProprietaire = nullptr);
  ~TThreadConfigClientsHttp();
  TThreadConfigClientsHttp(const TThreadConfigClientsHttp&) = delete;
  TThreadConfigClientsHttp& operator=(const TThreadConfigClientsHttp&) = delete;

  // Reads the file, takes the machine's proxy setting, cleans the known lists. Raises what that raised.
  void Demarrer();
  // Asks a turn. Any thread.
  void SignalerEvenement();
  void AjouterTraitement(ITraitementConfigClientsHttp* ATraitement);
  // No turn ends the keeper before its treatments are finished; a proxy script being evaluated for
  // them is interrupted at once.
  void DemanderArret();
  // After DemanderArret: returns once no treatment is left and no turn runs.
  void AttendreFin();
  // Stopped and every treatment finished.
  bool Termine() const;
  // Returns once no turn runs or is asked (what was asked before the call is done).
  void AttendreInactivite();
  const String& NomFichier() const { return FNomFichier; }
  TReserveThreads& Reserve() const { return *FReserve; }
  String UserAgent() const;
  // The limits of the proxy scripts evaluated for its treatments, with the interruption that
  // DemanderArret sets (any thread, the keeper's lock held or not). Definir: tests.
  TypeLimitesScriptAutoProxy LimitesScriptAutoProxy() const;
  void DefinirLimitesScriptAutoProxy(const TypeLimitesScriptAutoProxy& ALimites);

  // Operations on a caller's copy: true when the copy was refreshed (stale: nothing applied) or the
  // change moved the revision; false when the change was void.
  bool SetAnciennesVersionsTLS(bool AAnciennesVersionsTLS, TypeConfigClientsHttp& AConfig);
  bool SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre, TypeConfigClientsHttp& AConfig);
  bool SetProxyHttpOrvik(StringView AProxy, TypeConfigClientsHttp& AConfig);
  bool SetProxyHttpsOrvik(StringView AProxy, TypeConfigClientsHttp& AConfig);
  bool SetTabExceptionsProxiesOrvik(const TStringDynArray& ATabExceptions, TypeConfigClientsHttp& AConfig);
  bool SetUrlConfigProxies(StringView AUrl, TypeConfigClientsHttp& AConfig);
  // These four raise (nothing changed) for a name holding "/".
  bool AjouterProxyConnu(StringView AProxy, TypeConfigClientsHttp& AConfig);
  bool RenommerProxyConnu(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool AjouterExceptionProxiesConnue(StringView AException, TypeConfigClientsHttp& AConfig);
  bool RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabProxiesConnus(const TStringDynArray& ATabProxies, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabExceptionsProxiesConnues(const TStringDynArray& ATabExceptions, TypeConfigClientsHttp& AConfig);
  bool AjouterUrlConfigProxiesConnue(StringView AUrl, TypeConfigClientsHttp& AConfig);
  bool RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabUrlConfigProxiesConnues(const TStringDynArray& ATabUrl, TypeConfigClientsHttp& AConfig);
  bool AjouterUrlTest(StringView AUrl, TypeConfigClientsHttp& AConfig);
  bool RenommerUrlTest(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig);
  bool SupprimerTabUrlTest(const TStringDynArray& ATabUrl, TypeConfigClientsHttp& AConfig);
  bool AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition,
                                       TypeConfigClientsHttp& AConfig);
  // The machine's setting is read only here: raises, the configuration unchanged.
  bool CopierConfigOrvikVersConfigSysteme(TypeConfigClientsHttp& AConfig);

  // Looks at the file (and the machine's setting when asked), then refreshes a stale copy; true when it did.
  bool VerifierChangementConfig(TypeConfigClientsHttp& AConfig, bool AVerifierConfigSysteme);
  // The machine's setting changed by other means: the revision moves, the copy is refreshed.
  bool NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp& AConfig);
  // Reloads the file when another process changed it (no write back); true when it did.
  bool VerifierFichier();

  // Credentials (kept enciphered in the master record only; copies never hold them).
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema, uint32_t& ASchemaRetenu,
                           TypeInfoAuthHttp& AInfoAuth);
  void SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth);
  TStringDynArray GetTabProxiesAvecInfoAuth();
  void SupprimerInfoAuthDeProxies(const TStringDynArray& ATabProxies);

  // The revision of the master record (tests, and the owner's quick look).
  int32_t Revision();
  // The last revision written or read.
  int32_t RevisionDerniereEcriture();

 private:
  bool Modifier(TypeConfigClientsHttp& AConfig, const std::function<void(TypeConfigClientsHttp&)>& AChangement);
  bool Rafraichir(TypeConfigClientsHttp& AConfig);
  void RelireConfigSysteme();
  void Nettoyer();
  void Tour();
  void RechargerFichier();

  String FDossier;
  String FNomFichier;
  TReserveThreads* FReserve;
  TRef<IReveilThread> FReveilProprietaire;

  mutable std::mutex FVerrou;  // FConfig, the treatments, the machine's setting, the turn state
  TypeConfigClientsHttp FConfig;
  int32_t FRevisionDerniereEcriture = 0;
  std::vector<TRef<ITraitementConfigClientsHttp>> FTraitementsEnCours;
  TypeInfoProxyHttp FInfoProxyParDefautSysteme;
  bool FArretDemande = false;
  bool FTourDemande = false;
  bool FTourEnCours = false;
  bool FTermine = false;
  std::condition_variable FFinTour;
  // Apart from FVerrou: a treatment made in another one's Executer reads them under the keeper's lock.
  mutable std::mutex FVerrouLimitesScript;
  TypeLimitesScriptAutoProxy FLimitesScript;
  std::atomic<bool> FInterruptionScripts{false};

  std::mutex FVerrouFichier;  // the file, taken before FVerrou
  TRef<TPersistanceParametresApplicatif> FFichier;
  TRef<TTraitementModifExterneConfigClientsHttp> FModifExterne;
};

// The base of the treatments: finished once, then wakes its waiter. Its slow part (LancerTravail)
// runs as a job of the keeper's pool, which asks a turn when it ends; Executer then collects it.
class TTraitementConfigClientsHttp : public TImplemente<TObjetInterfacableAtomique, ITraitementConfigClientsHttp> {
 public:
  explicit TTraitementConfigClientsHttp(IReveilThread* AReveilThread);
  ~TTraitementConfigClientsHttp() override;
  bool Acheve() override { return FAcheve.load(); }
  void Echouer(std::exception_ptr AEchec) override;
  std::exception_ptr Echec() override;

 protected:
  void MarquerAcheve();
  // Posts ATravail to AThreadConfig's pool; its failure (an Exception) is kept for the treatment. Called
  // once the treatment is held by a reference (the job holds another): a static Creer of the class.
  void LancerTravail(TThreadConfigClientsHttp* AThreadConfig, std::function<void()> ATravail);
  // The job has ended (Executer reads its results only then).
  bool TravailFini() const { return FTravailFini.load(); }
  std::exception_ptr EchecTravail() const { return FEchecTravail; }

 private:
  std::atomic<bool> FAcheve{false};
  TRef<IReveilThread> FReveilThread;
  std::mutex FVerrou;
  std::condition_variable FFinTravail;
  bool FTravailEnCours = false;
  std::atomic<bool> FTravailFini{false};
  std::exception_ptr FEchecTravail;
  std::exception_ptr FEchec;
};

// Met when the treatment is finished; raises the failure it finished with.
class TConditionFinDAttenteTraitementConfigClientsHttp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionFinDAttenteTraitementConfigClientsHttp(ITraitementConfigClientsHttp* ATraitement)
      : TImplemente(true), FTraitement(ATraitement) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;

 private:
  TRef<ITraitementConfigClientsHttp> FTraitement;
};

// Adds ATraitement to the keeper and waits for its end through AAttente (raises its failure).
void ExecuterTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                         ITraitementConfigClientsHttp* ATraitement, IAttente* AAttente);
