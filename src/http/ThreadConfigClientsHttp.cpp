/*
 * Holds the HTTP client configuration shared by the program, saves it to a file and steps the
 * treatments that work on it. Callers keep their own copy: an operation applies a change to the
 * shared one under FVerrou, hands back a fresh copy and asks for a turn. Turns run one at a time
 * in the pool; each looks at the file, steps the treatments, then writes the configuration if its
 * revision moved. FVerrouFichier guards the file and its XML tree and is taken before FVerrou when
 * both are needed. Demarrer comes first, and the destructor waits for the last turn.
 */
#include "ThreadConfigClientsHttp.h"

#include "application/PersistanceParametresApplicatif.h"
#include "base/Exceptions.h"
#include "platform/ModesFichiers.h"
#include "platform/ReserveThreads.h"
#include "system/KVPath.h"
#include "system/RestrictionsApiWindows.h"

namespace {

// The test addresses a new configuration starts with, beside the built-in one.
constexpr const char16_t* CUrlsTestParDefaut[] = {u"https://www.wikipedia.org/", u"https://www.debian.org/"};

void VerifierNomServeur(StringView ANom) {
  if (ANom.find(u'/') != StringView::npos) throw Exception(ChargerRessource(SNomServeurAvecBarre));
}

}  // namespace

// ---- The keeper ----

// Told by the persisted file that another process changed it (found by a look or by a refused write).
class TTraitementModifExterneConfigClientsHttp final
    : public TImplemente<TObjetInterfacableAtomique, ITraitementModifExternePersistanceApplicatif> {
 public:
  // Only records the event: the reload is done by the keeper, at a point where it holds the right
  // locks. Both arguments are ignored.
  void SurModificationExterne(IPersistanceParametresApplicatif*, bool) override { FVue = true; }
  // Whether a change was seen since the last call.
  bool Vue() { return FVue.exchange(false); }

 private:
  std::atomic<bool> FVue{false};
};

// Sets the starting values in memory only; the file is not read before Demarrer. A null AReserve
// selects the common pool. FVerrou is not needed, as no other thread knows the object yet.
TThreadConfigClientsHttp::TThreadConfigClientsHttp(StringView ADossier, StringView AUserAgent,
                                                   TReserveThreads* AReserve, IReveilThread* AReveilProprietaire)
    : FDossier(ADossier),
      FReserve(AReserve ? AReserve : &TReserveThreads::Commune()),
      FReveilProprietaire(AReveilProprietaire) {
  // The file name is appended directly, so "/a/b" must become "/a/b/". An empty folder stays
  // empty, which leaves a name relative to the current directory.
  if (!FDossier.empty() && FDossier.back() != u'/') FDossier += u'/';
  FNomFichier = FDossier + CNomFichierConfigClientsHttp;
  const TypeRestrictionsApiWindows& LRestrictions = RestrictionsApiWindows();
  FConfig.SetUserAgent(AUserAgent);
  FConfig.SetUtiliserVersionsTLSDuSysteme(LRestrictions.UtiliserVersionsTLSDuSysteme);
  FConfig.SetSansSupportTls1_3(LRestrictions.WinhttpSansSupportTls1_3);
  // "<local>" is the WinHTTP notation for host names without a dot.
  for (const char16_t* e : {u"127.0.0.1", u"localhost", u"<local>"}) FConfig.AjouterExceptionProxiesConnue(e);
  for (const char16_t* u : CUrlsTestParDefaut) FConfig.AjouterUrlTest(u);
}

// Posted turns capture the bare pointer to the keeper, so it must not disappear before the last
// one has ended.
TThreadConfigClientsHttp::~TThreadConfigClientsHttp() {
  SansLever("~TThreadConfigClientsHttp", [&] {
    DemanderArret();
    AttendreFin();
  });
}

void TThreadConfigClientsHttp::Demarrer() {
  // Mode 0700 keeps the folder to its owner.
  CreerDossiersAvecMode(ChaineVersUtf8(FDossier), 0700);
  std::lock_guard LVerrouFichier(FVerrouFichier);
  FFichier = TPersistanceParametresApplicatif::CreateFichierVersion(FNomFichier, nullptr, u"1");
  FModifExterne = NouveauRef<TTraitementModifExterneConfigClientsHttp>();
  FFichier->SetTraitementModifExterne(FModifExterne.Get());
  std::lock_guard LVerrou(FVerrou);
  FConfig.LireXml(FFichier->GetNodeRoot());
  RelireConfigSysteme();
  Nettoyer();
  // What was just loaded counts as already written: system settings and cleaning do not cause a
  // write by themselves, they are saved with the next change.
  FRevisionDerniereEcriture = FConfig.FRevision;
}

String TThreadConfigClientsHttp::UserAgent() const {
  std::lock_guard LVerrou(FVerrou);
  return FConfig.FUserAgent;
}

// At most one turn is posted at a time. A call made while one runs only leaves FTourDemande set,
// and Tour goes round again before it ends, so no event is lost. After the end, calls do nothing.
void TThreadConfigClientsHttp::SignalerEvenement() {
  {
    std::lock_guard LVerrou(FVerrou);
    if (FTermine) return;
    FTourDemande = true;
    if (FTourEnCours) return;
    FTourEnCours = true;
  }
  if (!FReserve->Poster([this] { Tour(); })) {
    // The pool stopped (end of the program): nothing more runs; the waiters are let go.
    std::lock_guard LVerrou(FVerrou);
    FTourEnCours = false;
    FTermine = true;
    FFinTour.notify_all();
  }
}

void TThreadConfigClientsHttp::AjouterTraitement(ITraitementConfigClientsHttp* ATraitement) {
  {
    std::lock_guard LVerrou(FVerrou);
    FTraitementsEnCours.emplace_back(ATraitement);
  }
  SignalerEvenement();
}

// A stop is not immediate: the keeper ends on the first turn that finds the list of treatments
// empty. The scripts are interrupted first so that the look-ups still running end sooner.
void TThreadConfigClientsHttp::DemanderArret() {
  FInterruptionScripts = true;
  {
    std::lock_guard LVerrou(FVerrou);
    FArretDemande = true;
  }
  SignalerEvenement();
}

// Has its own lock, so a job can read the limits while a turn holds FVerrou for the length of its
// step.
TypeLimitesScriptAutoProxy TThreadConfigClientsHttp::LimitesScriptAutoProxy() const {
  std::lock_guard LVerrou(FVerrouLimitesScript);
  TypeLimitesScriptAutoProxy r = FLimitesScript;
  // Replaces whatever pointer the stored limits carry. The flag belongs to the keeper, so the
  // returned limits must not be used after it is destroyed.
  r.Interruption = &FInterruptionScripts;
  return r;
}

void TThreadConfigClientsHttp::DefinirLimitesScriptAutoProxy(const TypeLimitesScriptAutoProxy& ALimites) {
  std::lock_guard LVerrou(FVerrouLimitesScript);
  FLimitesScript = ALimites;
}

void TThreadConfigClientsHttp::AttendreFin() {
  std::unique_lock LVerrou(FVerrou);
  FFinTour.wait(LVerrou, [&] { return FTermine && !FTourEnCours; });
}

// Says only that no turn is running: treatments may remain in the list, and the end of one of
// their jobs starts another turn.
void TThreadConfigClientsHttp::AttendreInactivite() {
  std::unique_lock LVerrou(FVerrou);
  FFinTour.wait(LVerrou, [&] { return !FTourEnCours; });
}

bool TThreadConfigClientsHttp::Termine() const {
  std::lock_guard LVerrou(FVerrou);
  return FTermine;
}

// Each round goes from file to treatments to file, then decides under FVerrou whether to go round
// again or to end.
void TThreadConfigClientsHttp::Tour() {
  for (;;) {
    bool LEcrire = false, LRecharge = false;
    {
      std::lock_guard LVerrouFichier(FVerrouFichier);
      // The file is looked at before the treatments run, so they work on what another process may
      // have saved.
      LRecharge = VerifierFichier();
      {
        std::lock_guard LVerrou(FVerrou);
        // Cleared before the treatments are stepped: an event that arrives during the step sets it
        // again and earns another round. Cleared afterwards, that event would be lost.
        FTourDemande = false;
        // Offered in turn; a treatment added by another one's Executer waits for the next turn.
        const std::vector<TRef<ITraitementConfigClientsHttp>> LTraitements = FTraitementsEnCours;
        for (const TRef<ITraitementConfigClientsHttp>& t : LTraitements) {
          if (t->Acheve()) continue;
          try {
            // Runs under both locks on the shared configuration itself, so an Executer must be
            // brief and leave long work to a job. One that raises is marked as failed and the
            // others still get their step.
            t->Executer(FConfig);
          } catch (const Exception& e) {
            if (EstGraveNePasIgnorer(e)) throw;
            t->Echouer(std::current_exception());
          } catch (const std::exception&) {
            t->Echouer(std::current_exception());
          }
        }
        std::erase_if(FTraitementsEnCours, [](const TRef<ITraitementConfigClientsHttp>& t) { return t->Acheve(); });
        // The tree is filled and the revision noted under FVerrou, but the disk write comes after
        // its release, so operations do not wait for the disk. FVerrouFichier, still held, keeps
        // the tree unchanged meanwhile.
        if (FFichier && FConfig.FRevision != FRevisionDerniereEcriture) {
          FConfig.EcrireXml(FFichier->GetNodeRoot());
          FRevisionDerniereEcriture = FConfig.FRevision;
          LEcrire = true;
        }
      }
      // A file changed outside since it was read is not overwritten: it is taken over.
      if (LEcrire && !FFichier->EcrireFichier() && FModifExterne->Vue()) {
        RechargerFichier();
        LRecharge = true;
      }
    }
    // The owner is woken with no lock held, so it can call the keeper's operations at once.
    if ((LEcrire || LRecharge) && FReveilProprietaire) FReveilProprietaire->Reveiller(this);
    std::lock_guard LVerrou(FVerrou);
    if (FTourDemande) continue;
    FTourEnCours = false;
    // The stop and the remaining treatments are judged together: with one still unfinished
    // FTermine stays false, and the event sent at the end of its job brings the turn that ends the
    // keeper.
    FTermine = FArretDemande && FTraitementsEnCours.empty();
    // Notified under the lock, so a destructor waiting in AttendreFin cannot go on and destroy the
    // condition during the call.
    FFinTour.notify_all();
    return;
  }
}

bool TThreadConfigClientsHttp::VerifierFichier() {
  // Under FVerrouFichier (the callers hold it).
  if (!FFichier) return false;
  // Drops a signal left from earlier, so that the test below answers for this look alone.
  FModifExterne->Vue();
  FFichier->VerifierModifExterne();
  if (!FModifExterne->Vue()) return false;
  RechargerFichier();
  return true;
}

// Expects FVerrouFichier held and FVerrou free: it takes the latter itself, after the disk read.
// The final assignment keeps the reloaded content from being written straight back.
void TThreadConfigClientsHttp::RechargerFichier() {
  FFichier->LireFichier();
  std::lock_guard LVerrou(FVerrou);
  FConfig.LireXml(FFichier->GetNodeRoot());
  RelireConfigSysteme();
  Nettoyer();
  FRevisionDerniereEcriture = FConfig.FRevision;
}

// Expects FVerrou held. Unchanged settings are not assigned again, so repeated checks leave the
// revision alone; at revision 0 they are assigned even if equal to the initial value.
void TThreadConfigClientsHttp::RelireConfigSysteme() {
  const TypeInfoProxyHttp LInfo = TypeInfoProxyHttp::GetConfigProxyParDefaut();
  if (LInfo == FInfoProxyParDefautSysteme && FConfig.FRevision != 0) return;
  FInfoProxyParDefautSysteme = LInfo;
  FConfig.AffecterInfoProxySysteme(LInfo);
}

// Expects FVerrou held. Both loops walk a copy, because a removal changes the list itself.
void TThreadConfigClientsHttp::Nettoyer() {
  // Known entries with a "/" are not server names (a script address typed in the wrong list).
  for (const String& p : TStringDynArray(FConfig.FTabProxiesConnus))
    if (p.find(u'/') != String::npos) FConfig.SupprimerProxyConnu(p);
  for (const String& e : TStringDynArray(FConfig.FTabExceptionsProxiesConnues))
    if (e.find(u'/') != String::npos) FConfig.SupprimerExceptionProxiesConnue(e);
}

// ---- Operations ----

bool TThreadConfigClientsHttp::Rafraichir(TypeConfigClientsHttp& AConfig) {
  // Expects FVerrou held. Equal revisions mean equal content, so the copy is made only when they
  // differ.
  if (AConfig.FRevision == FConfig.FRevision) return false;
  AConfig = FConfig.Dupliquer();
  return true;
}

// Applies a change only if the caller's copy is current. With the caller at revision 5 and the
// shared one at 6, the change is dropped, AConfig becomes 6 and the answer is true. With both at
// 6, the change is made, AConfig receives the new revision and a turn is asked for. True therefore
// means "AConfig was replaced", not "the change was made"; false means the change altered nothing.
bool TThreadConfigClientsHttp::Modifier(TypeConfigClientsHttp& AConfig,
                                        const std::function<void(TypeConfigClientsHttp&)>& AChangement) {
  bool LChange;
  {
    std::lock_guard LVerrou(FVerrou);
    if (Rafraichir(AConfig)) return true;
    AChangement(FConfig);
    LChange = Rafraichir(AConfig);
  }
  if (LChange) SignalerEvenement();
  return LChange;
}

bool TThreadConfigClientsHttp::SetAnciennesVersionsTLS(bool AAnciennesVersionsTLS, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.SetAnciennesVersionsTLS(AAnciennesVersionsTLS); });
}
bool TThreadConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre,
                                                   TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.SetGenreConfigProxy(AGenre); });
}
bool TThreadConfigClientsHttp::SetProxyHttpOrvik(StringView AProxy, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.SetProxyHttpOrvik(AProxy); });
}
bool TThreadConfigClientsHttp::SetProxyHttpsOrvik(StringView AProxy, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.SetProxyHttpsOrvik(AProxy); });
}
bool TThreadConfigClientsHttp::SetTabExceptionsProxiesOrvik(const TStringDynArray& ATabExceptions,
                                                            TypeConfigClientsHttp& AConfig) {
  const TStringDynArray LCopie = ATabExceptions;
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.SetTabExceptionsProxiesOrvik(LCopie); });
}
bool TThreadConfigClientsHttp::SetUrlConfigProxies(StringView AUrl, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.SetUrlConfigProxies(AUrl); });
}
bool TThreadConfigClientsHttp::AjouterProxyConnu(StringView AProxy, TypeConfigClientsHttp& AConfig) {
  VerifierNomServeur(AProxy);
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.AjouterProxyConnu(AProxy); });
}
bool TThreadConfigClientsHttp::RenommerProxyConnu(StringView AAvant, StringView AApres,
                                                  TypeConfigClientsHttp& AConfig) {
  // Only the new name is checked, so an entry that holds a "/" can still be renamed.
  VerifierNomServeur(AApres);
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    // Removal comes first: if both names are equal the entry is still there at the end, whereas
    // the opposite order would lose it. Both steps are one change, made together or not at all.
    c.SupprimerProxyConnu(AAvant);
    c.AjouterProxyConnu(AApres);
  });
}
bool TThreadConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AException, TypeConfigClientsHttp& AConfig) {
  VerifierNomServeur(AException);
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.AjouterExceptionProxiesConnue(AException); });
}
bool TThreadConfigClientsHttp::RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres,
                                                              TypeConfigClientsHttp& AConfig) {
  VerifierNomServeur(AApres);
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    c.SupprimerExceptionProxiesConnue(AAvant);
    c.AjouterExceptionProxiesConnue(AApres);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabProxiesConnus(const TStringDynArray& ATabProxies,
                                                         TypeConfigClientsHttp& AConfig) {
  // The whole list is one change: one comparison of revisions and at most one turn, however many
  // entries it holds.
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    for (const String& p : ATabProxies) c.SupprimerProxyConnu(p);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabExceptionsProxiesConnues(const TStringDynArray& ATabExceptions,
                                                                    TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    for (const String& e : ATabExceptions) c.SupprimerExceptionProxiesConnue(e);
  });
}
bool TThreadConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AUrl, TypeConfigClientsHttp& AConfig) {
  // No server name check here: a script address normally contains "/".
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.AjouterUrlConfigProxiesConnue(AUrl); });
}
bool TThreadConfigClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres,
                                                              TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    c.SupprimerUrlConfigProxiesConnue(AAvant);
    c.AjouterUrlConfigProxiesConnue(AApres);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TStringDynArray& ATabUrl,
                                                                   TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    for (const String& u : ATabUrl) c.SupprimerUrlConfigProxiesConnue(u);
  });
}
bool TThreadConfigClientsHttp::AjouterUrlTest(StringView AUrl, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.AjouterUrlTest(AUrl); });
}
bool TThreadConfigClientsHttp::RenommerUrlTest(StringView AAvant, StringView AApres, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    c.SupprimerUrlTest(AAvant);
    c.AjouterUrlTest(AApres);
  });
}
bool TThreadConfigClientsHttp::SupprimerTabUrlTest(const TStringDynArray& ATabUrl, TypeConfigClientsHttp& AConfig) {
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) {
    for (const String& u : ATabUrl) c.SupprimerUrlTest(u);
  });
}
bool TThreadConfigClientsHttp::AppliquerPropositionModifConfig(
    const TypePropositionModifConfigClientsHttp& AProposition, TypeConfigClientsHttp& AConfig) {
  const TypePropositionModifConfigClientsHttp LCopie = AProposition.Dupliquer();
  return Modifier(AConfig, [&](TypeConfigClientsHttp& c) { c.AppliquerPropositionModif(LCopie); });
}

// Raises on every call and leaves both configurations as they were.
bool TThreadConfigClientsHttp::CopierConfigOrvikVersConfigSysteme(TypeConfigClientsHttp&) {
  throw Exception(ChargerRessource(SEcritureConfigSystemeNonGeree));
}

// The file lock is released before FVerrou is taken for the system settings. The answer is true
// when AConfig was replaced, whatever the source: the file, the system or another caller's earlier
// change.
bool TThreadConfigClientsHttp::VerifierChangementConfig(TypeConfigClientsHttp& AConfig, bool AVerifierConfigSysteme) {
  bool LRecharge;
  {
    std::lock_guard LVerrouFichier(FVerrouFichier);
    LRecharge = VerifierFichier();
  }
  if (LRecharge && FReveilProprietaire) FReveilProprietaire->Reveiller(this);
  bool LSignaler = false, r;
  {
    std::lock_guard LVerrou(FVerrou);
    if (AVerifierConfigSysteme) {
      const int32_t LAvant = FConfig.FRevision;
      RelireConfigSysteme();
      LSignaler = FConfig.FRevision != LAvant;
    }
    r = Rafraichir(AConfig);
  }
  if (LSignaler) SignalerEvenement();
  return r;
}

bool TThreadConfigClientsHttp::NotifierChangementConfigSystemeWin32(TypeConfigClientsHttp& AConfig) {
  {
    std::lock_guard LVerrou(FVerrou);
    // The revision is moved without reading the settings, so every copy held elsewhere counts as
    // out of date and the next turn writes the file.
    FConfig.IncRevision();
    Rafraichir(AConfig);
  }
  SignalerEvenement();
  return true;
}

bool TThreadConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                                                   uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth) {
  bool r, LChange;
  {
    std::lock_guard LVerrou(FVerrou);
    // The look-up may itself change the configuration, which the revision reveals; a turn is asked
    // for only then.
    const int32_t LAvant = FConfig.FRevision;
    r = FConfig.TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, ASchemaRetenu, AInfoAuth);
    LChange = FConfig.FRevision != LAvant;
  }
  if (LChange) SignalerEvenement();
  return r;
}

void TThreadConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  {
    std::lock_guard LVerrou(FVerrou);
    FConfig.SetInfoAuthProxy(AProxy, AInfoAuth.Dupliquer());
  }
  // Asked for unconditionally: the turn compares the revisions itself and writes only if needed.
  SignalerEvenement();
}

TStringDynArray TThreadConfigClientsHttp::GetTabProxiesAvecInfoAuth() {
  std::lock_guard LVerrou(FVerrou);
  return FConfig.GetTabProxiesAvecInfoAuth();
}

void TThreadConfigClientsHttp::SupprimerInfoAuthDeProxies(const TStringDynArray& ATabProxies) {
  bool LChange;
  {
    std::lock_guard LVerrou(FVerrou);
    const int32_t LAvant = FConfig.FRevision;
    for (const String& p : ATabProxies) FConfig.SupprimerInfoAuthDeProxy(p);
    LChange = FConfig.FRevision != LAvant;
  }
  if (LChange) SignalerEvenement();
}

int32_t TThreadConfigClientsHttp::Revision() {
  std::lock_guard LVerrou(FVerrou);
  return FConfig.FRevision;
}

// When equal to Revision(), a turn has nothing to write.
int32_t TThreadConfigClientsHttp::RevisionDerniereEcriture() {
  std::lock_guard LVerrou(FVerrou);
  return FRevisionDerniereEcriture;
}

// ---- Treatments ----

TTraitementConfigClientsHttp::TTraitementConfigClientsHttp(IReveilThread* AReveilThread)
    : FReveilThread(AReveilThread) {}

TTraitementConfigClientsHttp::~TTraitementConfigClientsHttp() {
  // The job holds a reference to the treatment while it runs: nothing to wait for here.
}

void TTraitementConfigClientsHttp::MarquerAcheve() {
  // Set before the wake-up, so that the woken thread finds the treatment finished.
  FAcheve = true;
  if (FReveilThread) FReveilThread->Reveiller(this);
}

// The failure is stored before the treatment is marked finished: whoever sees Acheve() true can
// read Echec() at once. This FVerrou is the treatment's own, not the keeper's.
void TTraitementConfigClientsHttp::Echouer(std::exception_ptr AEchec) {
  {
    std::lock_guard LVerrou(FVerrou);
    FEchec = std::move(AEchec);
  }
  MarquerAcheve();
}

std::exception_ptr TTraitementConfigClientsHttp::Echec() {
  std::lock_guard LVerrou(FVerrou);
  return FEchec;
}

// Runs ATravail in the pool and brings its outcome back to a turn of the keeper. Ordinary
// exceptions are kept in FEchecTravail; grave ones go through to the pool.
void TTraitementConfigClientsHttp::LancerTravail(TThreadConfigClientsHttp* AThreadConfig,
                                                 std::function<void()> ATravail) {
  TRef<TTraitementConfigClientsHttp> LMoi(this);
  const bool LPoste = AThreadConfig->Reserve().Poster([LMoi, AThreadConfig, LTravail = std::move(ATravail)] {
    try {
      LTravail();
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      LMoi->FEchecTravail = std::current_exception();
    } catch (const std::exception&) {
      LMoi->FEchecTravail = std::current_exception();
    }
    // Set after the failure is stored and before the event is sent, so the turn that follows sees
    // a complete outcome.
    LMoi->FTravailFini = true;
    AThreadConfig->SignalerEvenement();
  });
  if (!LPoste) {
    // A refused job is presented as one that ran and was aborted, so the treatment does not wait
    // for an end that would not come.
    FEchecTravail = std::make_exception_ptr(EAbort(u"Arrêt de l'application en cours..."));
    FTravailFini = true;
  }
}

// Raises the treatment's failure again in the thread that tests the condition, so a failed
// treatment is not taken for a successful one.
bool TConditionFinDAttenteTraitementConfigClientsHttp::EstAtteinte(bool, bool) {
  if (!FTraitement->Acheve()) return false;
  if (std::exception_ptr e = FTraitement->Echec()) std::rethrow_exception(e);
  return true;
}

// Blocks the caller until the treatment is finished. Not to be called from an Executer: it would
// hold up the very turn it waits for.
void ExecuterTraitementConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig,
                                         ITraitementConfigClientsHttp* ATraitement, IAttente* AAttente) {
  const TRef<IConditionFinDAttente> LCondition =
      NouveauRef<TConditionFinDAttenteTraitementConfigClientsHttp>(ATraitement);
  AThreadConfig.AjouterTraitement(ATraitement);
  AAttente->Attendre(LCondition.Get(), 1000);
}
