/*
 * Tries HTTP client configurations by sending real GET requests to test addresses, then derives
 * from the results the configurations worth proposing. One element is one job: one address fetched
 * under its own copy of a configuration. Groups keep a list of elements, add those still lacking
 * and answer true once all have ended. The treatments at the top are called again and again,
 * return early while a group is unfinished, and collect results and credential demands in the last
 * pass. The proposals are computed separately, from the collected data alone.
 */
#include "TestsConfigClientsHttp.h"

#include "ClientHttp.h"
#include "UrlHttp.h"
#include "base/Format.h"
#include "base/TexteLocale.h"

namespace {

// %0 is the status code and %1 its text, as in "Code HTTP 404 (Not Found)".
inline constexpr TChaineRessource SInfoComplTest{u"Code HTTP %0:s (%1:s)"};

// The one equality used both to avoid duplicates and to find results again. If the two uses
// differed, an element could be created under a text by which it is never found.
bool MemeTexteTest(StringView A, StringView B) { return ComparerTexteLocale(A, B, true, false) == 0; }

// The whole time of one test request.
constexpr int32_t CDelaiMaxTest = 60000;

// The session of an element test: its proxy and credentials come from the configuration under test
// and the keeper, and nobody is asked anything.
class TSessionClientsHttpTest final : public TSessionClientsHttp {
 public:
  // Configuration, result and demands are kept by reference, so the caller's objects must outlive
  // the session. The hooks below write into the result while the request runs.
  TSessionClientsHttpTest(TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig,
                          TypeResultatTestConfigClientsHttp& AResultat, TypeTabDemandesAuthProxy& ADemandes)
      : TSessionClientsHttp(AConfig.ConstruireInfoCreation(AConfig.FAnciennesVersionsTLS)),
        FThreadConfig(AThreadConfig),
        FConfig(AConfig),
        FResultat(AResultat),
        FDemandes(ADemandes) {}

  // Answers true only when the automatic configuration gave a proxy. One settled by the
  // configuration itself is put in AProxy with the answer false. In both cases the proxy goes into
  // the result, empty when there is none.
  bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps, IAttente* AAttente,
                   String& AProxy) override {
    AProxy.clear();
    String LUrlConfig;
    bool r = false;
    if (!FConfig.TryGetProxyEffectif(ANomServeur, AHttps, AProxy, LUrlConfig)) {
      // Looked up here, in the element's own job: a job of the pool never waits for another one.
      TypeUrlDecomposee LUrl;
      // The script is asked about the root of the server, not the page requested: only scheme,
      // host, port and "/" are filled in.
      LUrl.Https = AHttps;
      LUrl.Protocole = AHttps ? u"https" : u"http";
      LUrl.NomServeur = ANomServeur;
      LUrl.PortTcp = APortTcp;
      LUrl.ParamUrl = u"/";
      const TypeResultatAutoProxy LAutoProxy = ResoudreAutoProxy(FConfig.FUserAgent, LUrlConfig, LUrl.GetUrlComplete(),
                                                                 AAttente, FThreadConfig.LimitesScriptAutoProxy());
      // Keeps the first proxy of the list: "p1:8080;p2:8080" gives "p1:8080". Without a semicolon
      // find answers npos and substr takes the whole text.
      AProxy = LAutoProxy.Proxies.substr(0, LAutoProxy.Proxies.find(u';'));
      FResultat.TracesAutoProxy = LAutoProxy.Traces;
      r = !AProxy.empty();
    }
    FResultat.Proxy = AProxy;
    return r;
  }

  // Credentials already stored are used at once. Otherwise, a nonzero scheme set by the keeper
  // marks the test as needing credentials and leaves a demand for the caller to handle later. The
  // demand replaces the previous one, so a test carries one at most.
  bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                           TypeInfoAuthHttp& AInfoAuth) override {
    uint32_t LSchema = 0;
    if (FThreadConfig.TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, LSchema, AInfoAuth)) return true;
    if (LSchema != 0) {
      FResultat.Etat = etcAuthProxyNecessaire;
      FDemandes = {TypeDemandeAuthProxy::Create(AProxy, LSchema)};
    }
    return false;
  }

 private:
  TThreadConfigClientsHttp& FThreadConfig;
  const TypeConfigClientsHttp& FConfig;
  TypeResultatTestConfigClientsHttp& FResultat;
  TypeTabDemandesAuthProxy& FDemandes;
};

}  // namespace

// Runs one test to its end on the calling thread and leaves the outcome in AResultat. An ordinary
// failure, including one raised while decomposing the address, becomes etcErreurComm with its
// message; only aborts and grave exceptions leave the function.
void ExecuterTestElemConfigClientsHttp(TThreadConfigClientsHttp& AThreadConfig, const TypeConfigClientsHttp& AConfig,
                                       StringView AUrlTest, TypeResultatTestConfigClientsHttp& AResultat,
                                       TypeTabDemandesAuthProxy& ADemandes) {
  AResultat.UrlTest = AUrlTest;
  try {
    const TypeUrlDecomposee LUrl = TypeUrlDecomposee::Create(AUrlTest);
    const TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    // Session, client and request each point to the one before, so the order of declaration
    // matters: they are destroyed in reverse.
    TSessionClientsHttpTest LSession(AThreadConfig, AConfig, AResultat, ADemandes);
    TClientHttp LClient(&LSession, LUrl.NomServeur, LUrl.PortTcp);
    TRequeteHttp LRequete(&LClient, LAttente.Get(), u"GET", LUrl.ParamUrl + LUrl.ExtraInfo, LUrl.Https, false,
                          u"HTTP/1.1");
    LRequete.AffecterLimites(0, CDelaiMaxTest);
    // Only the status counts: the body is dropped as it comes instead of kept.
    LRequete.DefinirPuitsCorps([](uint64_t, const uint8_t*, size_t) { return true; });
    LRequete.Executer({}, u"Accept: text/html\r\nAccept-Language: fr-FR", true, 0, nullptr);
    const String LStatut = LRequete.StatutReponse();
    // Only exactly 200 is a success; a final 204 gives etcErreurServeur. The state set by the
    // credentials hook during Executer survives any other status, so a 407 becomes etcErreurComm
    // only when no demand was recorded.
    if (LStatut == u"200")
      AResultat.Etat = etcSucces;
    else if (AResultat.Etat != etcAuthProxyNecessaire)
      AResultat.Etat = LStatut == u"407" ? etcErreurComm : etcErreurServeur;
    AResultat.InfoCompl = Format(ChargerRessource(SInfoComplTest), {LStatut, LRequete.StrStatutReponse()});
  } catch (const EAbort&) {
    // An abort is not a test result: it must end the job instead of showing up as a failed
    // address.
    throw;
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    AResultat.Etat = etcErreurComm;
    AResultat.InfoCompl = e.Message();
  }
}

// ---- Element test ----

TRef<TTraitementTestElemConfigClientsHttp> TTraitementTestElemConfigClientsHttp::Creer(
    IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig, const TypeConfigClientsHttp& AConfig,
    StringView AUrlTest) {
  TRef<TTraitementTestElemConfigClientsHttp> r =
      NouveauRef<TTraitementTestElemConfigClientsHttp>(AReveilThread, String(AUrlTest));
  TTraitementTestElemConfigClientsHttp* t = r.Get();
  // The job works on a duplicate of the configuration, so later changes by the caller don't reach
  // it. It holds bare pointers to the treatment and the keeper, and both must live until it ends.
  r->LancerTravail(AThreadConfig, [t, AThreadConfig, LConfig = AConfig.Dupliquer()] {
    ExecuterTestElemConfigClientsHttp(*AThreadConfig, LConfig, t->FUrlTest, t->FResultatTravail, t->FDemandesTravail);
  });
  return r;
}

// Meant to be called repeatedly; does nothing until the job has ended. Only then are the job's own
// fields copied to the published ones, so no reader sees a half-written result. A failure of the
// job is raised here, before anything is published.
void TTraitementTestElemConfigClientsHttp::Executer(TypeConfigClientsHttp&) {
  if (!TravailFini()) return;
  if (std::exception_ptr e = EchecTravail()) std::rethrow_exception(e);
  FResultat = FResultatTravail.Dupliquer();
  FTabDemandesAuthProxy = FDemandesTravail;
  MarquerAcheve();
}

// ---- Groups ----

bool TTraitementsTestsElemConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp& AConfig,
                                                                  const TStringDynArray& ATabUrlTest) {
  // The list may grow from one call to the next: only new addresses get a test. Since the search
  // covers elements added in this very loop, an address listed twice is tested once.
  for (const String& u : ATabUrlTest) {
    bool LConnue = false;
    for (const auto& t : FTraitements) LConnue = LConnue || MemeTexteTest(t->GetUrlTest(), u);
    if (!LConnue)
      FTraitements.push_back(TTraitementTestElemConfigClientsHttp::Creer(nullptr, FThreadConfig, FConfig, u));
  }
  bool LFini = true;
  // Each unfinished element is advanced, even after one that is not done. With no elements the
  // group is finished at once.
  for (const auto& t : FTraitements) {
    if (!t->Acheve()) t->Executer(AConfig);
    LFini = LFini && t->Acheve();
  }
  return LFini;
}

// Results come in the order in which the addresses were first asked for, which need not be that of
// the current list.
TypeTabResultatsTestsConfigClientsHttp TTraitementsTestsElemConfigClientsHttp::GetTabResultats() const {
  TypeTabResultatsTestsConfigClientsHttp r;
  for (const auto& t : FTraitements) r.push_back(t->GetResultat());
  return r;
}

TypeTabDemandesAuthProxy TTraitementsTestsElemConfigClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy r;
  for (const auto& t : FTraitements) FusionnerDemandesAuthProxy(r, t->GetTabDemandesAuthProxy());
  return r;
}

// Puts the same proxy on both schemes, so one group tests it for http and https addresses alike.
// An empty AProxy stands for the direct connection.
TypeConfigClientsHttp TTraitementsTestProxyClientsHttp::ConfigDuProxy(const TypeConfigClientsHttp& AConfigInit,
                                                                      StringView AProxy) {
  TypeConfigClientsHttp c = AConfigInit.Dupliquer();
  c.SetGenreConfigProxy(gcpConfigOrvik);
  c.SetProxyHttpOrvik(AProxy);
  c.SetProxyHttpsOrvik(AProxy);
  return c;
}

TTraitementsTestProxyClientsHttp::TTraitementsTestProxyClientsHttp(TThreadConfigClientsHttp* AThreadConfig,
                                                                   const TypeConfigClientsHttp& AConfigInit,
                                                                   StringView AProxy)
    : TTraitementsTestsElemConfigClientsHttp(AThreadConfig, ConfigDuProxy(AConfigInit, AProxy)), FProxy(AProxy) {}

bool TTraitementsTestTabProxiesClientsHttp::EffectuerTraitements(const TStringDynArray& ATabProxies,
                                                                 const TStringDynArray& ATabUrlTest,
                                                                 TypeConfigClientsHttp& AConfig) {
  for (const String& p : ATabProxies) {
    bool LConnu = false;
    for (const auto& g : FTraitements) LConnu = LConnu || MemeTexteTest(g->Proxy(), p);
    if (!LConnu)
      FTraitements.push_back(std::make_unique<TTraitementsTestProxyClientsHttp>(FThreadConfig, FConfigInit, p));
  }
  bool LFini = true;
  // The call stands to the left of && on purpose: the other way round, the first unfinished group
  // would keep the later ones from starting their tests in this pass.
  for (const auto& g : FTraitements) LFini = g->EffectuerTraitements(AConfig, ATabUrlTest) && LFini;
  return LFini;
}

// A proxy with no group gives an empty list, which the computation of proposals reads as no
// address reached.
TypeTabResultatsTestsConfigClientsHttp TTraitementsTestTabProxiesClientsHttp::GetTabResultatsDeProxy(
    StringView AProxy) const {
  for (const auto& g : FTraitements)
    if (MemeTexteTest(g->Proxy(), AProxy)) return g->GetTabResultats();
  return {};
}

TypeTabDemandesAuthProxy TTraitementsTestTabProxiesClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy r;
  for (const auto& g : FTraitements) FusionnerDemandesAuthProxy(r, g->GetTabDemandesAuthProxy());
  return r;
}

// Looks up, for each test address, the proxy that this one script address gives; no test request
// is sent from here.
bool TTraitementsAutoProxyUrlConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp& AConfig,
                                                                     const TStringDynArray& ATabUrlTest) {
  for (const String& u : ATabUrlTest) {
    bool LConnue = false;
    for (const auto& t : FTraitements) LConnue = LConnue || MemeTexteTest(t->GetUrl(), u);
    if (!LConnue)
      FTraitements.push_back(TTraitementAutoProxy::Creer(nullptr, FThreadConfig, FUrlConfig, u, &AConfig.FUserAgent));
  }
  bool LFini = true;
  for (const auto& t : FTraitements) {
    if (!t->Acheve()) t->Executer(AConfig);
    LFini = LFini && t->Acheve();
  }
  return LFini;
}

// All or nothing: the answer has one proxy per address, in the same order, or is empty. With three
// addresses and one failed lookup it is empty, and the size check in
// CalculerPropositionsConfigClientsHttp drops the script.
TStringDynArray TTraitementsAutoProxyUrlConfigClientsHttp::GetProxiesTrouves(const TStringDynArray& ATabUrlTest) const {
  TStringDynArray r;
  for (const String& u : ATabUrlTest) {
    TTraitementAutoProxy* LTrouve = nullptr;
    for (const auto& t : FTraitements)
      if (!LTrouve && MemeTexteTest(t->GetUrl(), u)) LTrouve = t.Get();
    if (!LTrouve || !LTrouve->GetSucces()) return {};
    r.push_back(LTrouve->GetProxy());
  }
  return r;
}

bool TTraitementsAutoProxyTabUrlConfigClientsHttp::EffectuerTraitements(const TStringDynArray& ATabUrlConfig,
                                                                        const TStringDynArray& ATabUrlTest,
                                                                        TypeConfigClientsHttp& AConfig) {
  for (const String& c : ATabUrlConfig) {
    bool LConnue = false;
    for (const auto& g : FTraitements) LConnue = LConnue || MemeTexteTest(g->UrlConfig(), c);
    if (!LConnue) FTraitements.push_back(std::make_unique<TTraitementsAutoProxyUrlConfigClientsHttp>(FThreadConfig, c));
  }
  bool LFini = true;
  for (const auto& g : FTraitements) LFini = g->EffectuerTraitements(AConfig, ATabUrlTest) && LFini;
  return LFini;
}

TStringDynArray TTraitementsAutoProxyTabUrlConfigClientsHttp::GetProxiesTrouves(
    StringView AUrlConfig, const TStringDynArray& ATabUrlTest) const {
  for (const auto& g : FTraitements)
    if (MemeTexteTest(g->UrlConfig(), AUrlConfig)) return g->GetProxiesTrouves(ATabUrlTest);
  return {};
}

// ---- Treatments ----

void TTraitementTestConfigClientsHttp::Executer(TypeConfigClientsHttp& AConfig) {
  // The address list is read afresh at each pass, so an address added meanwhile is tested too and
  // puts off the end. The configuration tested remains the one the group holds.
  if (!FTraitements.EffectuerTraitements(AConfig, AConfig.GetTabUrlTestPlusBuiltIn())) return;
  FTabResultats = FTraitements.GetTabResultats();
  FTabDemandesAuthProxy = FTraitements.GetTabDemandesAuthProxy();
  MarquerAcheve();
}

// Works on a table of which proxy reaches which address. Proposals come in a fixed order: the
// system configuration, pairs of http and https proxies, then scripts. An empty first entry in
// TabProxies stands for the direct connection; without it no address counts as directly reachable.
TypeTabPropositionsModifConfigClientsHttp CalculerPropositionsConfigClientsHttp(
    const TypeConfigClientsHttp& AConfig, const TypeDonneesRechercheConfigs& ADonnees) {
  const TStringDynArray& P = ADonnees.TabProxies;
  // The test addresses that decompose (the others are left out).
  struct TAdresse {
    // Position in the full TabUrlTest. If the second of three addresses doesn't decompose, U has
    // two entries, with Indice 0 and 2.
    size_t Indice;
    bool Https;
    String Hote;
  };
  std::vector<TAdresse> U;
  for (size_t i = 0; i < ADonnees.TabUrlTest.size(); ++i) {
    TypeUrlDecomposee d;
    if (d.TrySetUrlComplete(ADonnees.TabUrlTest[i])) U.push_back({i, d.Https, d.NomServeur});
  }
  // LAtteint[p][u] is true when a test through proxy p got an answer from the server, even an
  // error status: the path works. Missing credentials and communication errors leave it false.
  std::vector<std::vector<bool>> LAtteint(P.size(), std::vector<bool>(U.size(), false));
  for (size_t p = 0; p < P.size(); ++p) {
    const TypeTabResultatsTestsConfigClientsHttp LResultats = ADonnees.ResultatsDeProxy(P[p]);
    for (size_t u = 0; u < U.size(); ++u)
      for (const TypeResultatTestConfigClientsHttp& r : LResultats)
        if (MemeTexteTest(r.UrlTest, ADonnees.TabUrlTest[U[u].Indice]) &&
            (r.Etat == etcErreurServeur || r.Etat == etcSucces))
          LAtteint[p][u] = true;
  }
  auto LPosition = [&](StringView AProxy) -> ptrdiff_t {
    for (size_t p = 0; p < P.size(); ++p)
      if (MemeTexteTest(P[p], AProxy)) return static_cast<ptrdiff_t>(p);
    return -1;
  };
  auto LDirect = [&](size_t u) { return !P.empty() && P[0].empty() && LAtteint[0][u]; };

  TypeTabPropositionsModifConfigClientsHttp r;
  bool LSystemeBon = true;
  for (size_t u = 0; u < U.size(); ++u) {
    // A system proxy that was not among those tested (-1) doesn't count against the system
    // configuration; only a tested one that missed the address does.
    const ptrdiff_t p = LPosition(AConfig.GetProxyEffectifConfigSysteme(U[u].Hote, U[u].Https));
    if (p >= 0 && !LAtteint[static_cast<size_t>(p)][u]) LSystemeBon = false;
  }
  if (LSystemeBon) r.push_back({gcpConfigSysteme, {}, {}, {}, {}});

  // Whether proxy p can serve a scheme. It must reach each address of the scheme that is not
  // reachable directly, as the direct ones can become exceptions. When all are direct, reaching
  // one is enough. With no address of the scheme the answer is false, so pairs need test addresses
  // of both schemes.
  auto LConvient = [&](size_t p, bool AHttps) {
    bool LAucune = true, LToutesDirectes = true, LAtteintUne = false, LAtteintNonDirectes = true;
    for (size_t u = 0; u < U.size(); ++u) {
      if (U[u].Https != AHttps) continue;
      LAucune = false;
      LAtteintUne = LAtteintUne || LAtteint[p][u];
      if (!LDirect(u)) {
        LToutesDirectes = false;
        LAtteintNonDirectes = LAtteintNonDirectes && LAtteint[p][u];
      }
    }
    if (LAucune) return false;
    return LToutesDirectes ? LAtteintUne : LAtteintNonDirectes;
  };
  for (size_t h = 0; h < P.size(); ++h) {
    if (!LConvient(h, false)) continue;
    for (size_t k = 0; k < P.size(); ++k) {
      if (!LConvient(k, true)) continue;
      // Two different proxies are paired only if neither can serve both schemes. If A serves both
      // and B only https, the pair A, A is kept and A, B is skipped.
      if (k != h && (LConvient(h, true) || LConvient(k, false))) continue;
      // The system configuration has already been proposed with these same two proxies.
      if (LSystemeBon && MemeTexteTest(P[h], AConfig.FProxyHttpSysteme) &&
          MemeTexteTest(P[k], AConfig.FProxyHttpsSysteme))
        continue;
      TStringDynArray LExceptions;
      TypeConfigClientsHttp LTri;  // for its sorted insertion
      for (size_t u = 0; u < U.size(); ++u) {
        // LConvient has let through only proxies that reach the addresses not reachable directly,
        // so whatever the chosen proxy misses here works without it and its host becomes an
        // exception.
        if (!LDirect(u)) continue;
        const size_t q = U[u].Https ? k : h;
        if (!LAtteint[q][u]) LTri.InsererDansTabExceptions(U[u].Hote, LExceptions);
      }
      r.push_back({gcpConfigOrvik, P[h], P[k], LExceptions, {}});
    }
  }

  for (const String& c : ADonnees.TabUrlConfig) {
    const TStringDynArray LTrouves = ADonnees.ProxiesTrouves(c);
    // Also drops the scripts whose lookup failed, as they give an empty list.
    if (LTrouves.size() != ADonnees.TabUrlTest.size()) continue;
    bool LBon = true;
    for (size_t u = 0; u < U.size() && LBon; ++u) {
      // Stricter than for the system configuration: a proxy the script names but that was not
      // tested rules the script out. The index is Indice because LTrouves follows the full address
      // list.
      const ptrdiff_t p = LPosition(LTrouves[U[u].Indice]);
      LBon = p >= 0 && LAtteint[static_cast<size_t>(p)][u];
    }
    if (!LBon) continue;
    if (c.empty())
      r.push_back({gcpWpad, {}, {}, {}, {}});
    else
      r.push_back({gcpUrlConfig, {}, {}, {}, c});
  }
  return r;
}

// Tries each known script and each known proxy on the same addresses, and computes the proposals
// only in the pass where both groups are finished.
void TTraitementRechercheAutresConfigClientsHttp::Executer(TypeConfigClientsHttp& AConfig) {
  TStringDynArray C = AConfig.FTabUrlConfigProxiesConnues;
  // The empty entry added at the end asks for automatic discovery and comes out as a gcpWpad
  // proposal.
  C.emplace_back();
  const TStringDynArray U = AConfig.GetTabUrlTestPlusBuiltIn();
  // The direct connection must come first: the computation looks for it at index 0.
  TStringDynArray P{String()};
  P.insert(P.end(), AConfig.FTabProxiesConnus.begin(), AConfig.FTabProxiesConnus.end());
  // Both groups are called before either answer is examined, so lookups and tests advance side by
  // side.
  const bool LAutoProxyFini = FTraitementsAutoProxy.EffectuerTraitements(C, U, AConfig);
  const bool LTestsFinis = FTraitementsTest.EffectuerTraitements(P, U, AConfig);
  if (!LAutoProxyFini || !LTestsFinis) return;
  // The two functions capture locals by reference; LDonnees must not be kept beyond this call.
  TypeDonneesRechercheConfigs LDonnees{C, U, P,
                                       [&](StringView p) { return FTraitementsTest.GetTabResultatsDeProxy(p); },
                                       [&](StringView c) { return FTraitementsAutoProxy.GetProxiesTrouves(c, U); }};
  FTabPropositions = CalculerPropositionsConfigClientsHttp(AConfig, LDonnees);
  FTabDemandesAuthProxy = FTraitementsTest.GetTabDemandesAuthProxy();
  MarquerAcheve();
}
