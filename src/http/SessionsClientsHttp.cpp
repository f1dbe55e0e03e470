/*
 * Keeps a small set of HTTP client sessions in step with a configuration held by a configuration
 * thread, which one object may own and others borrow. A session is made on first use and its hooks
 * lead back to its owner: the start and end of a request move a use counter, and the proxy and its
 * credentials are found through the configuration and the thread. A changed configuration is taken
 * up only while the counter is zero, then pushed to the existing sessions and on to the
 * subscribers. Tests run as treatments for the same thread, and are repeated as long as new proxy
 * credentials are obtained.
 */
#include "SessionsClientsHttp.h"

#include "AutoProxy.h"
#include "RechercheProxyNavigateurs.h"
#include "TestsConfigClientsHttp.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/ServiceDossiers.h"
#include "base/TexteLocale.h"
#include "system/InfosSysteme.h"

namespace {

// A session of the process sessions: its hooks go to its owner.
class TSessionClientsHttpAvecGestionProxy final : public TSessionClientsHttp {
 public:
  TSessionClientsHttpAvecGestionProxy(const TypeInfoCreationSessionClientsHttp& AInfoCreation,
                                      TSessionsClientsHttp* ASessions)
      : TSessionClientsHttp(AInfoCreation), FSessions(ASessions) {}
  // Paired with TerminerRequete: between the two the owner's counter is above zero, so the
  // configuration cannot change under a running request.
  void DebuterRequete() override { FSessions->DebuterUtilisation(); }
  void TerminerRequete() override { FSessions->TerminerUtilisation(); }
  bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps, IAttente* AAttente,
                   String& AProxy) override {
    return FSessions->TryGetProxyServeur(ANomServeur, APortTcp, AHttps, AAttente, AProxy);
  }
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                           TypeInfoAuthHttp& AInfoAuth) override {
    return FSessions->GetInfoAuthProxy(AProxy, ASchemas, APremierSchema, AInfoAuth);
  }

 private:
  TSessionsClientsHttp* FSessions;  // not counted: it owns this session
};

// Indexed by GetPlateforme(): 0 and 2 give "32bit", 1 and 3 give "64bit". A value past the end is
// caught by the caller's bounds check and becomes "64bit".
constexpr const char16_t* CPlateformesUserAgent[] = {u"32bit", u"64bit", u"32bit", u"64bit"};

}  // namespace

String ConstruireUserAgentClientsHttp(IInformationApplication* AInformation, bool AAvecNomPoste) {
  const TypeInfoOS LOs = InfosOS();
  const String LGenre = MajusculesInvariant(CodeGenreApplication(AInformation->GetGenre()));
  const uint8_t LPlateforme = AInformation->GetPlateforme();
  const String LCodePlateforme =
      LPlateforme < std::size(CPlateformesUserAgent) ? CPlateformesUserAgent[LPlateforme] : u"64bit";
  // Optional parts carry their own separator, so an absent one leaves no stray space or "; ". With
  // version "6.1" and service pack "SP1" the text reads "Windows 6.1 SP1;", and without the
  // service pack "Windows 6.1;".
  return Format(u"%0:s%1:s/%2:s (%3:s; %4:s; Windows %5:s%6:s; %7:s; %8:s%9:s%10:s)", AInformation->GetNomApplication(),
                LGenre.empty() ? String() : u"_" + LGenre, AInformation->GetVersion().EnChaine(), LCodePlateforme,
                CodePaysDistribution(AInformation->GetPaysDistribution()), LOs.Version,
                LOs.ServicePack.empty() ? String() : u" " + LOs.ServicePack, LOs.ProductType,
                LOs.ProcesseurArchitecture,
                LOs.InformationsComplementaires.empty() ? String() : u"; " + LOs.InformationsComplementaires,
                AAvecNomPoste ? u"; " + NomDnsCompletPoste() : String());
}

// ---- Life ----

TSessionsClientsHttp::TSessionsClientsHttp(StringView ADossier, StringView AUserAgent, TReserveThreads* AReserve)
    : TImplemente(true),
      FThreadPossede(std::make_unique<TThreadConfigClientsHttp>(ADossier, AUserAgent, AReserve)),
      FThreadConfig(FThreadPossede.get()) {
  // The thread is started before the first check, which already asks it for the configuration.
  // FThreadConfig is initialised from FThreadPossede, and members are initialised in the order of
  // their declaration, so FThreadPossede must stay declared first in the class.
  FThreadConfig->Demarrer();
  VerifierChangementConfig(false);
}

// Borrows a running thread: FThreadPossede stays empty, so the destructor leaves the thread alone.
// The pointer is a plain one, and the thread's owner must outlive this object.
TSessionsClientsHttp::TSessionsClientsHttp(TThreadConfigClientsHttp* AThreadConfig)
    : TImplemente(true), FThreadConfig(AThreadConfig) {
  VerifierChangementConfig(false);
}

TRef<TSessionsClientsHttp> TSessionsClientsHttp::Creer(IInformationApplication* AInformation,
                                                       IDossierSpecial* ADossierSpecial, bool AAvecNomPoste) {
  const String LDossier =
      ADossierSpecial->DossierSpecial(CBaseDossierCommun, NDS_Societe, COptionDossierCreer, u"Commun");
  return NouveauRef<TSessionsClientsHttp>(LDossier, ConstruireUserAgentClientsHttp(AInformation, AAvecNomPoste));
}

TSessionsClientsHttp::~TSessionsClientsHttp() {
  // Sessions go first, since their hooks use this object and, through it, the configuration thread
  // stopped just below.
  for (auto& s : FSessions) s.reset();
  if (FThreadPossede) {
    // The stop is asked for before the wait, which would otherwise have nothing to end it. An
    // exception leaving a destructor ends the process, hence the wrapper around both calls.
    SansLever("~TSessionsClientsHttp", [&] {
      FThreadPossede->DemanderArret();
      FThreadPossede->AttendreFin();
    });
  }
}

TRef<TSessionsClientsHttp> TSessionsClientsHttp::CreateSurThread(TThreadConfigClientsHttp* AThreadConfig) {
  return NouveauRef<TSessionsClientsHttp>(AThreadConfig);
}

// The new object has its own sessions, configuration copy, use counter and subscribers; the
// configuration thread alone is shared.
TRef<ISessionsClientsHttp> TSessionsClientsHttp::CreerPourAutreThread() { return CreateSurThread(FThreadConfig); }

void TSessionsClientsHttp::RechercherParametresProxy() {
  // Queues the browsers' settings first, then WPAD by DHCP, then WPAD by DNS. No IAttente is given
  // and no result is read here.
  FThreadConfig->AjouterTraitement(NouveauRef<TTraitementRechercheParamProxyNavigateurs>(nullptr).Get());
  for (uint32_t c : {CDetectionWpadDhcp, CDetectionWpadDns})
    FThreadConfig->AjouterTraitement(TTraitementWpad::Creer(nullptr, FThreadConfig, c).Get());
}

// ---- Sessions ----

TSessionClientsHttp* TSessionsClientsHttp::Session(size_t AIndice, bool AAnciennesVersionsTLS) {
  if (!FSessions[AIndice]) {
    // Brings FConfig up to date before the session is built from it. While a request is under way
    // the check does nothing, and the new session gets the same settings as those in use.
    VerifierChangementConfig(false);
    FSessions[AIndice] = std::make_unique<TSessionClientsHttpAvecGestionProxy>(
        FConfig.ConstruireInfoCreation(AAnciennesVersionsTLS), this);
  }
  return FSessions[AIndice].get();
}

void TSessionsClientsHttp::AppliquerConfig() {
  const TypeInfoProxyHttp LInfo = FConfig.ConstruireInfoProxy();
  // One entry for each slot of FSessions, in the same order: slot 0 never takes the old TLS
  // versions, slot 1 always does, slot 2 follows the configuration. A slot added to FSessions
  // needs its entry here, or the loop reads past the end; the flag given to Session for a slot
  // must agree with it.
  const bool LAnciennes[] = {false, true, FConfig.FAnciennesVersionsTLS};
  for (size_t i = 0; i < std::size(FSessions); ++i)
    if (FSessions[i]) FSessions[i]->Reconfigurer(LInfo, LAnciennes[i]);
  // A copy: a subscriber may leave while it is told.
  const std::vector<TRef<IAbonneChangementConfigClientsHttp>> LAbonnes = FAbonnes;
  // Told after the sessions are reconfigured, so a subscriber that uses one meets the new
  // settings. Because the list was copied, one that is removed during the round is still told, and
  // one added during it waits for the next change.
  for (const auto& a : LAbonnes) a->SurChangementConfig();
}

void TSessionsClientsHttp::VerifierChangementConfig(bool AVerifierConfigSysteme) {
  // The counter is tested first: during a use the thread is not even asked, so FConfig stays as it
  // was and the change is picked up by a later check.
  if (FCompteurUtilisation == 0 && FThreadConfig->VerifierChangementConfig(FConfig, AVerifierConfigSysteme))
    AppliquerConfig();
}

void TSessionsClientsHttp::DebuterUtilisation() {
  // Must come before the increment, as the check does nothing once the counter is above zero.
  // Nested uses skip it: with two requests overlapping, only the first one checks, and the counter
  // goes 0, 1, 2, 1, 0.
  if (FCompteurUtilisation == 0) VerifierChangementConfig(false);
  ++FCompteurUtilisation;
}

// Each call must answer one DebuterUtilisation. A missing one would leave the counter above zero
// and stop configuration changes from being applied.
void TSessionsClientsHttp::TerminerUtilisation() { --FCompteurUtilisation; }

bool TSessionsClientsHttp::TryGetProxyServeur(StringView ANomServeur, uint16_t APortTcp, bool AHttps,
                                              IAttente* AAttente, String& AProxy) {
  AProxy.clear();
  String LUrlConfig;
  if (FConfig.TryGetProxyEffectif(ANomServeur, AHttps, AProxy, LUrlConfig)) return false;
  // Reached when the configuration does not settle the proxy by itself. LUrlConfig, filled by the
  // call above, is handed to a treatment for this server, port and scheme; its proxy is read once
  // it has been executed, and an empty one gives false.
  const TRef<TTraitementAutoProxy> LTraitement =
      TTraitementAutoProxy::CreateCompUrl(AAttente, FThreadConfig, LUrlConfig, ANomServeur, APortTcp, AHttps);
  ExecuterTraitementConfigClientsHttp(*FThreadConfig, static_cast<ITraitementAutoProxy*>(LTraitement.Get()), AAttente);
  AProxy = LTraitement->GetProxy();
  return !AProxy.empty();
}

bool TSessionsClientsHttp::GetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                                            TypeInfoAuthHttp& AInfoAuth) {
  uint32_t LSchema = 0;
  // Known credentials are tried first. On failure LSchema tells whether asking is worthwhile:
  // still 0, there is no scheme to ask for and the user is not bothered.
  if (FThreadConfig->TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, LSchema, AInfoAuth)) return true;
  if (LSchema == 0) return false;
  TypeInfoAuthHttp LSaisie;
  if (!DemanderInfoAuthProxy(AProxy, LSaisie)) return false;
  // The scheme comes from the thread's choice, not from the entry, and is set before the
  // credentials are stored so that they are kept with it. The caller then receives a duplicate.
  LSaisie.Schema = LSchema;
  FThreadConfig->SetInfoAuthProxy(AProxy, LSaisie);
  AInfoAuth = LSaisie.Dupliquer();
  return true;
}

// Supplies nothing. With this answer GetInfoAuthProxy fails for credentials the thread does not
// have, and the test and search loops end after one pass.
bool TSessionsClientsHttp::DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp&) { return false; }

bool TSessionsClientsHttp::DemanderInfosAuthProxies(const TypeTabDemandesAuthProxy& ADemandes) {
  bool r = false;
  for (const TypeDemandeAuthProxy& d : ADemandes) {
    TypeInfoAuthHttp LSaisie;
    // The first refusal ends the questions but keeps what was already given. With three requests
    // and the second refused, the first is stored, the third is never asked, and the result is
    // true, so the caller runs its test again.
    if (!DemanderInfoAuthProxy(d.Proxy, LSaisie)) break;
    LSaisie.Schema = d.SchemaRetenu;
    FThreadConfig->SetInfoAuthProxy(d.Proxy, LSaisie);
    r = true;
  }
  return r;
}

// ---- Operations ----

bool TSessionsClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  // The change is made by the configuration thread object, inside a lambda that Appliquer is
  // given. The lambda captures the parameters by reference, here and in the operations below, so
  // it must be run before Appliquer returns.
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SetAnciennesVersionsTLS(AValeur, c); });
}
bool TSessionsClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AGenre) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SetGenreConfigProxy(AGenre, c); });
}
bool TSessionsClientsHttp::SetProxyHttpOrvik(StringView AProxy) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SetProxyHttpOrvik(AProxy, c); });
}
bool TSessionsClientsHttp::SetProxyHttpsOrvik(StringView AProxy) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SetProxyHttpsOrvik(AProxy, c); });
}
bool TSessionsClientsHttp::SetTabExceptionsProxiesOrvik(const TStringDynArray& ATab) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SetTabExceptionsProxiesOrvik(ATab, c); });
}
bool TSessionsClientsHttp::SetUrlConfigProxies(StringView AUrl) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SetUrlConfigProxies(AUrl, c); });
}
bool TSessionsClientsHttp::AjouterProxyConnu(StringView AProxy) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->AjouterProxyConnu(AProxy, c); });
}
bool TSessionsClientsHttp::RenommerProxyConnu(StringView AAvant, StringView AApres) {
  // A rename to the same name reports no change without reaching the thread; the other renames do
  // the same.
  if (AAvant == AApres) return false;
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->RenommerProxyConnu(AAvant, AApres, c); });
}
void TSessionsClientsHttp::SupprimerTabProxiesConnus(const TStringDynArray& ATab) {
  // An empty list ends here, so the thread is not given a change that removes nothing.
  if (ATab.empty()) return;
  Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SupprimerTabProxiesConnus(ATab, c); });
}
bool TSessionsClientsHttp::AjouterExceptionProxiesConnue(StringView AException) {
  return Appliquer(
      [&](TypeConfigClientsHttp& c) { return FThreadConfig->AjouterExceptionProxiesConnue(AException, c); });
}
bool TSessionsClientsHttp::RenommerExceptionProxiesConnue(StringView AAvant, StringView AApres) {
  if (AAvant == AApres) return false;
  return Appliquer(
      [&](TypeConfigClientsHttp& c) { return FThreadConfig->RenommerExceptionProxiesConnue(AAvant, AApres, c); });
}
void TSessionsClientsHttp::SupprimerTabExceptionsProxiesConnues(const TStringDynArray& ATab) {
  if (ATab.empty()) return;
  Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SupprimerTabExceptionsProxiesConnues(ATab, c); });
}
bool TSessionsClientsHttp::AjouterUrlConfigProxiesConnue(StringView AUrl) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->AjouterUrlConfigProxiesConnue(AUrl, c); });
}
bool TSessionsClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAvant, StringView AApres) {
  if (AAvant == AApres) return false;
  return Appliquer(
      [&](TypeConfigClientsHttp& c) { return FThreadConfig->RenommerUrlConfigProxiesConnue(AAvant, AApres, c); });
}
void TSessionsClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TStringDynArray& ATab) {
  if (ATab.empty()) return;
  Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SupprimerTabUrlConfigProxiesConnues(ATab, c); });
}
bool TSessionsClientsHttp::AjouterUrlTest(StringView AUrl) {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->AjouterUrlTest(AUrl, c); });
}
bool TSessionsClientsHttp::RenommerUrlTest(StringView AAvant, StringView AApres) {
  if (AAvant == AApres) return false;
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->RenommerUrlTest(AAvant, AApres, c); });
}
void TSessionsClientsHttp::SupprimerTabUrlTest(const TStringDynArray& ATab) {
  if (ATab.empty()) return;
  Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->SupprimerTabUrlTest(ATab, c); });
}
bool TSessionsClientsHttp::CopierConfigOrvikVersConfigSysteme() {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->CopierConfigOrvikVersConfigSysteme(c); });
}
bool TSessionsClientsHttp::NotifierChangementConfigSystemeWin32() {
  return Appliquer([&](TypeConfigClientsHttp& c) { return FThreadConfig->NotifierChangementConfigSystemeWin32(c); });
}
bool TSessionsClientsHttp::AppliquerPropositionModifConfig(const TypePropositionModifConfigClientsHttp& AProposition) {
  return Appliquer(
      [&](TypeConfigClientsHttp& c) { return FThreadConfig->AppliquerPropositionModifConfig(AProposition, c); });
}

bool TSessionsClientsHttp::Abonner(IAbonneChangementConfigClientsHttp* AAbonne) {
  // Subscribers are compared by address: a second subscription of the same object is refused, so
  // it is told once per change and one Desabonner is enough.
  for (const auto& a : FAbonnes)
    if (a.Get() == AAbonne) return false;
  FAbonnes.emplace_back(AAbonne);
  return true;
}

bool TSessionsClientsHttp::Desabonner(IAbonneChangementConfigClientsHttp* AAbonne) {
  for (auto i = FAbonnes.begin(); i != FAbonnes.end(); ++i)
    if (i->Get() == AAbonne) {
      // Erasing invalidates the iterator, so the method returns at once; Abonner keeps out
      // duplicates, so there is no second entry to look for.
      FAbonnes.erase(i);
      return true;
    }
  return false;
}

// ---- Tests and search ----

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::ExecuterTestConfig(const TypeConfigClientsHttp& AConfig,
                                                                                IAttente* AAttente) {
  // Each pass builds a new treatment, as the previous one has already given its results. It goes
  // round again only if at least one set of credentials was stored, and otherwise returns the
  // results of the last pass.
  for (;;) {
    const TRef<ITraitementTestConfigClientsHttp> LTest =
        NouveauRef<TTraitementTestConfigClientsHttp>(AAttente, FThreadConfig, AConfig);
    ExecuterTraitementConfigClientsHttp(*FThreadConfig, LTest.Get(), AAttente);
    if (!DemanderInfosAuthProxies(LTest->GetTabDemandesAuthProxy())) return LTest->GetTabResultats();
  }
}

TypeConfigClientsHttp TSessionsClientsHttp::ConfigDeTest() const {
  // Takes over just the user agent and the TLS settings. The current proxies, exceptions and
  // script address are left out, so they cannot colour the test of another proxy or address.
  TypeConfigClientsHttp c;
  c.SetUserAgent(FConfig.FUserAgent);
  c.SetUtiliserVersionsTLSDuSysteme(FConfig.FUtiliserVersionsTLSDuSysteme);
  c.SetSansSupportTls1_3(FConfig.FSansSupportTls1_3);
  c.SetAnciennesVersionsTLS(FConfig.FAnciennesVersionsTLS);
  return c;
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterProxy(StringView AProxy, IAttente* AAttente) {
  TypeConfigClientsHttp c = ConfigDeTest();
  c.SetGenreConfigProxy(gcpConfigOrvik);
  // The same proxy serves both schemes, so the test covers it for HTTP and HTTPS addresses alike.
  c.SetProxyHttpOrvik(AProxy);
  c.SetProxyHttpsOrvik(AProxy);
  return ExecuterTestConfig(c, AAttente);
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterUrlConfigProxies(StringView AUrl,
                                                                                    IAttente* AAttente) {
  TypeConfigClientsHttp c = ConfigDeTest();
  c.SetGenreConfigProxy(gcpUrlConfig);
  c.SetUrlConfigProxies(AUrl);
  return ExecuterTestConfig(c, AAttente);
}

TypeTabResultatsTestsConfigClientsHttp TSessionsClientsHttp::TesterConfig(IAttente* AAttente) {
  // Tests the configuration as this object holds it, exceptions included, unlike the two tests
  // above that start from ConfigDeTest.
  return ExecuterTestConfig(FConfig, AAttente);
}

TypeTabPropositionsModifConfigClientsHttp TSessionsClientsHttp::RechercherAutresConfigs(IAttente* AAttente) {
  GetSession();
  for (;;) {
    const TRef<ITraitementRechercheAutresConfigClientsHttp> LRecherche =
        NouveauRef<TTraitementRechercheAutresConfigClientsHttp>(AAttente, FThreadConfig, FConfig.Dupliquer());
    ExecuterTraitementConfigClientsHttp(*FThreadConfig, LRecherche.Get(), AAttente);
    if (!DemanderInfosAuthProxies(LRecherche->GetTabDemandesAuthProxy())) return LRecherche->GetTabPropositions();
  }
}
