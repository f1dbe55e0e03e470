/*
 * Checks the configuration tests at four levels: one element test against loopback peers, a group
 * of them, the script look-ups of a search, and the proposals drawn from the results. The first
 * three run on a started keeper with a private folder and pool, and talk to real local servers and
 * tinyproxy. The last needs no network: a table of made-up states is fed through two callbacks to
 * the calculation, and the proposals come back as short texts compared in order. Throughout, an
 * empty proxy means direct access and an empty script address means discovery.
 */
#include "http/TestsConfigClientsHttp.h"

#include <gtest/gtest.h>

#include <map>

#include "base/TexteLocale.h"

#include "CrochetTemporaire.h"
#include "PairsHttp.h"
#include "platform/ReserveThreads.h"

namespace {

using namespace pairs_http;

// ---- Element tests against loopback peers ----

struct TEssaiElements {
  // The order of these members matters: the keeper is built from the folder's path and the pool's
  // address, and being declared last it is destroyed first, while both still exist.
  TDossier Dossier;
  TReserveThreads Reserve{2};
  TThreadConfigClientsHttp Thread{Utf8VersChaine(Dossier.Chemin), u"Essai/1.0", &Reserve};
  TEssaiElements() { Thread.Demarrer(); }
};

// Gives both schemes the same proxy, so a case need not care whether its address is http or https.
// An empty AProxy gives direct access.
TypeConfigClientsHttp ConfigAvecProxy(StringView AProxy) {
  TypeConfigClientsHttp c;
  c.SetUserAgent(u"Essai/1.0");
  c.SetGenreConfigProxy(gcpConfigOrvik);
  c.SetProxyHttpOrvik(AProxy);
  c.SetProxyHttpsOrvik(AProxy);
  return c;
}

TEST(TestsConfigClientsHttp, ElementsClasses) {
  TEssaiElements e;
  TServeurHttp LServeur;
  TProxy LProxy(e.Dossier, "essai", "Mot-De-Passe-9");
  const String LServeurTexte = Utf8VersChaine("http://127.0.0.1:" + std::to_string(LServeur.Port));
  const String LProxyTexte = Utf8VersChaine("127.0.0.1:" + std::to_string(LProxy.Port));
  // The test starts no peer on this port, so a connection to it is expected to fail as a
  // communication error.
  const String LMort = Utf8VersChaine("127.0.0.1:" + std::to_string(PortLibre()));
  struct TCas {
    const char* Nom;
    String Proxy;
    String Url;
    TypeEtatTestConfigClientsHttp Etat;
    const char16_t* Detail;  // the start of InfoCompl
    // Size expected of the list of credential requests after the test; of these cases, the proxy
    // that answers 407 is the one that adds an entry.
    size_t Demandes;
  };
  // No credentials are stored in the keeper until the loop is over. ProxySansIdentifiants depends
  // on that: stored earlier, they would turn its 407 into a success.
  const TCas CCas[] = {
      {"Direct200", u"", LServeurTexte + u"/texte", etcSucces, u"Code HTTP 200 (OK)", 0},
      {"Direct404", u"", LServeurTexte + u"/statut/404", etcErreurServeur, u"Code HTTP 404", 0},
      {"Direct500", u"", LServeurTexte + u"/statut/500", etcErreurServeur, u"Code HTTP 500", 0},
      {"ProxySansIdentifiants", LProxyTexte, LServeurTexte + u"/texte", etcAuthProxyNecessaire, u"Code HTTP 407", 1},
      {"ProxyMort", LMort, LServeurTexte + u"/texte", etcErreurComm, u"", 0},
      {"AdresseIllisible", u"", u"pas une adresse", etcErreurComm, u"", 0},
  };
  for (const TCas& c : CCas) {
    // Both are created anew for each case, so the size of d counts the requests of that case
    // alone.
    TypeResultatTestConfigClientsHttp r;
    TypeTabDemandesAuthProxy d;
    ExecuterTestElemConfigClientsHttp(e.Thread, ConfigAvecProxy(c.Proxy), c.Url, r, d);
    EXPECT_EQ(r.UrlTest, c.Url) << c.Nom;
    EXPECT_EQ(r.Etat, c.Etat) << c.Nom << ": " << ChaineVersUtf8(r.InfoCompl);
    // rfind from position 0 can match only at the start, so this is a prefix test. An empty Detail
    // matches whatever text the failure gave, which leaves the wording of communication errors
    // free.
    EXPECT_EQ(r.InfoCompl.rfind(c.Detail, 0), 0u) << c.Nom << ": " << ChaineVersUtf8(r.InfoCompl);
    EXPECT_EQ(d.size(), c.Demandes) << c.Nom;
    EXPECT_EQ(r.Proxy, c.Proxy) << c.Nom;
  }
  // Credentials stored: a success; wrong ones: a communication failure.
  e.Thread.SetInfoAuthProxy(LProxyTexte, {CSchemaAuthBasic, TypeLoginChiffre::Create(u"essai"),
                                          TypeMotDePasseChiffre::Create(u"Mot-De-Passe-9")});
  TypeResultatTestConfigClientsHttp r;
  TypeTabDemandesAuthProxy d;
  ExecuterTestElemConfigClientsHttp(e.Thread, ConfigAvecProxy(LProxyTexte), LServeurTexte + u"/texte", r, d);
  EXPECT_EQ(r.Etat, etcSucces) << ChaineVersUtf8(r.InfoCompl);
  // Storing again under the same proxy text replaces the good credentials; the run below would
  // otherwise succeed as the one before did.
  e.Thread.SetInfoAuthProxy(
      LProxyTexte, {CSchemaAuthBasic, TypeLoginChiffre::Create(u"essai"), TypeMotDePasseChiffre::Create(u"faux")});
  // Clears the earlier success, so that the checks below judge the second run alone. The list d is
  // not checked again.
  r = {};
  ExecuterTestElemConfigClientsHttp(e.Thread, ConfigAvecProxy(LProxyTexte), LServeurTexte + u"/texte", r, d);
  // tinyproxy refuses them with 401 (a proxy answering 407 again gives etcErreurComm): a failure that asks
  // for nothing more.
  EXPECT_NE(r.Etat, etcSucces);
  // This state would mean that credentials are still to be asked for, whereas here they were given
  // and refused.
  EXPECT_NE(r.Etat, etcAuthProxyNecessaire);
  EXPECT_EQ(r.InfoCompl.rfind(u"Code HTTP 4", 0), 0u) << ChaineVersUtf8(r.InfoCompl);
}

// The same address given twice, or in another case, is tested once; a step after the end adds nothing.
TEST(TestsConfigClientsHttp, GroupeSansDoublons) {
  TEssaiElements e;
  TServeurHttp LServeur;
  const String u = Utf8VersChaine("http://127.0.0.1:" + std::to_string(LServeur.Port) + "/texte");
  TTraitementsTestsElemConfigClientsHttp LGroupe(&e.Thread, ConfigAvecProxy(u""));
  TypeConfigClientsHttp c;
  // Three entries for one address: the second is identical, the third has the whole text in
  // capitals, path included. One result is expected, so the comparison ignores case.
  const TStringDynArray LAdresses{u, u, MajusculesInvariant(u)};
  // Stepped by hand here (a treatment's Executer does it on the keeper's turns): the element jobs end
  // on their own, each asks a turn, and the step after that finds it finished.
  while (!LGroupe.EffectuerTraitements(c, LAdresses)) e.Thread.AttendreInactivite();
  EXPECT_EQ(LGroupe.GetTabResultats().size(), 1u);
  // The group has finished, so this extra step must answer true again and leave the single result
  // as it is.
  EXPECT_TRUE(LGroupe.EffectuerTraitements(c, LAdresses));
  EXPECT_EQ(LGroupe.GetTabResultats().size(), 1u);
}

// The script look-ups of a search, stepped on the keeper's turns as the search does: one script that
// answers for every address, one that fails, and discovery that finds nothing.
class TTraitementScriptsEssai : public TTraitementConfigClientsHttp {
 public:
  // The two lists are kept in the object because the same ones are handed to the group again at
  // each step.
  TTraitementScriptsEssai(IReveilThread* AReveil, TThreadConfigClientsHttp* AThread, TStringDynArray AUrlConfig,
                          TStringDynArray AUrlTest)
      : TTraitementConfigClientsHttp(AReveil),
        Groupe(AThread),
        FUrlConfig(std::move(AUrlConfig)),
        FUrlTest(std::move(AUrlTest)) {}
  // Called once per turn. While the group answers false the treatment stays pending and is stepped
  // again later; marking it finished is what lets the waiting caller go on.
  void Executer(TypeConfigClientsHttp& AConfig) override {
    if (Groupe.EffectuerTraitements(FUrlConfig, FUrlTest, AConfig)) MarquerAcheve();
  }
  // Public so that the test can read the proxies found once the treatment has finished.
  TTraitementsAutoProxyTabUrlConfigClientsHttp Groupe;

 private:
  TStringDynArray FUrlConfig, FUrlTest;
};

TEST(TestsConfigClientsHttp, ScriptsDUneRecherche) {
  TEssaiElements e;
  // This DNS server is given no names and the search below is pointed at it, so discovery fails
  // without leaving loopback.
  TServeurDns LDns({});
  const TCrochetTemporaire LRecherche(DefinirRechercheWpad, {u"rien.test", u"127.0.0.1", LDns.Port}, {});
  TServeurHttp LPac("", "",
                    FichierReponseHttp(e.Dossier, "bon.pac", "application/x-ns-proxy-autoconfig",
                                       "function FindProxyForURL(url, host) {\n"
                                       "  return url.indexOf('/a') > 0 ? 'PROXY p:1; DIRECT' : 'DIRECT';\n}\n"));
  const String LBon = Utf8VersChaine("http://127.0.0.1:" + std::to_string(LPac.Port) + "/bon.pac");
  const String LMort = Utf8VersChaine("http://127.0.0.1:" + std::to_string(PortLibre()) + "/mort.pac");
  // Chosen for the script's test on '/a': in the first address it is found at index 13, giving
  // 'PROXY p:1; DIRECT', and in the second it is absent, giving 'DIRECT'.
  const TStringDynArray U{u"http://h.test/a", u"https://h.test/b"};
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  TRef<TTraitementScriptsEssai> t =
      NouveauRef<TTraitementScriptsEssai>(LAttente.Get(), &e.Thread, TStringDynArray{LBon, LMort, u""}, U);
  ExecuterTraitementConfigClientsHttp(e.Thread, t.Get(), LAttente.Get());
  // One entry per address of U, in the same order. The first choice of the script's answer is
  // kept, so 'PROXY p:1; DIRECT' gives p:1, and 'DIRECT' gives an empty text.
  EXPECT_EQ(t->Groupe.GetProxiesTrouves(LBon, U), (TStringDynArray{u"p:1", u""}));
  // A script that could not be fetched gives an empty list, not a list of empty texts, which would
  // mean direct access for each address. Failed discovery and an address that was not part of the
  // search answer the same way.
  EXPECT_EQ(t->Groupe.GetProxiesTrouves(LMort, U), TStringDynArray{});
  EXPECT_EQ(t->Groupe.GetProxiesTrouves(u"", U), TStringDynArray{});
  EXPECT_EQ(t->Groupe.GetProxiesTrouves(u"http://inconnue/", U), TStringDynArray{});
}

// ---- Proposals over a table of results ----

// A results table: per proxy, the addresses it reached (server answered) and those it did not.
struct TTableAtteinte {
  // First key the proxy, empty for direct access; second key the test address.
  std::map<String, std::map<String, TypeEtatTestConfigClientsHttp>> Etats;
  // Key the script address, empty for discovery; value one proxy per test address, in the order of
  // the case's Urls.
  std::map<String, TStringDynArray> Trouves;
  // A proxy without a row gives no results at all, as if it had not been tested. The results come
  // out sorted by address, because they are read from a map, and not in the order of Urls.
  TypeTabResultatsTestsConfigClientsHttp Resultats(StringView AProxy) const {
    TypeTabResultatsTestsConfigClientsHttp r;
    const auto i = Etats.find(String(AProxy));
    if (i == Etats.end()) return r;
    for (const auto& [u, e] : i->second) r.push_back({u, e, {}, String(AProxy), {}});
    return r;
  }
};

// Turns a proposal into one line, so that a whole list can be compared, order included, and a
// mismatch is readable. An own configuration with p:1 for both schemes and one exception gives
// "propre [p:1|p:1] -h2.test".
String TexteProposition(const TypePropositionModifConfigClientsHttp& p) {
  switch (p.GenreConfigProxy) {
    case gcpConfigSysteme:
      return u"systeme";
    case gcpWpad:
      return u"wpad";
    case gcpUrlConfig:
      return u"script " + p.UrlConfigProxies;
    case gcpConfigOrvik: {
      String r = u"propre [" + p.ProxyHttpOrvik + u"|" + p.ProxyHttpsOrvik + u"]";
      for (const String& e : p.TabExceptionsProxiesOrvik) r += u" -" + e;
      return r;
    }
  }
  return {};
}

constexpr auto S = etcSucces;
constexpr auto W = etcErreurServeur;  // the server answered with an error: reached
constexpr auto X = etcErreurComm;
// Does not count as reached. In SystemeMauvaisEtDeuxProxiesSepares, p:1 has this state for S1, so
// the https slot goes to p:2 and the system configuration, which uses p:1, is not proposed.
constexpr auto A = etcAuthProxyNecessaire;

const String H1 = u"http://h1.test/", H2 = u"http://h2.test/", S1 = u"https://s1.test/", S2 = u"https://s2.test/";

struct TCasPropositions {
  const char* Nom;
  String ProxySystemeHttp, ProxySystemeHttps;
  TStringDynArray Proxies;    // after direct access
  TStringDynArray UrlConfig;  // before discovery
  TStringDynArray Urls;
  TTableAtteinte Table;
  // Texts in the order in which the proposals must come.
  TStringDynArray Attendu;
};

// Some cases traced. ExceptionPourAdresseDirecte: H2 fails through p:1 but answers directly, so
// p:1 is proposed with h2.test as an exception. ScriptVersProxyInconnu: a.pac leads to ailleurs:8,
// which has no results, so only b.pac is proposed. SystemeBonSansRepetition: an own configuration
// with p:1 would repeat the system's, so it is left out.
std::vector<TCasPropositions> CasPropositions() {
  return {
      {"ToutDirectSansProxyConnu",
       u"sys:1",
       u"sys:1",
       {},
       {u"http://pac.test/ok.pac", u"http://pac.test/autre.pac"},
       {H1, S1},
       {{{u"", {{H1, S}, {S1, W}}}},
        {{u"http://pac.test/ok.pac", {u"", u""}}, {u"http://pac.test/autre.pac", {u"p:9", u""}}, {u"", {u"", u""}}}},
       {u"systeme", u"propre [|]", u"script http://pac.test/ok.pac", u"wpad"}},
      {"SystemeBonSansRepetition",
       u"p:1",
       u"p:1",
       {u"p:1"},
       {},
       {H1, S1},
       {{{u"", {{H1, X}, {S1, X}}}, {u"p:1", {{H1, S}, {S1, S}}}}, {}},
       {u"systeme"}},
      {"HttpsSeulementSansProxyPropre",
       u"",
       u"",
       {u"p:1"},
       {},
       {S1, S2},
       {{{u"", {{S1, S}, {S2, S}}}, {u"p:1", {{S1, S}, {S2, S}}}}, {}},
       {u"systeme"}},
      {"ExceptionPourAdresseDirecte",
       u"",
       u"",
       {u"p:1"},
       {},
       {H1, H2, S1},
       {{{u"", {{H1, X}, {H2, S}, {S1, X}}}, {u"p:1", {{H1, S}, {H2, X}, {S1, S}}}}, {}},
       {u"propre [p:1|p:1] -h2.test"}},
      {"SystemeMauvaisEtDeuxProxiesSepares",
       u"p:1",
       u"p:1",
       {u"p:1", u"p:2"},
       {},
       {H1, S1},
       {{{u"", {{H1, X}, {S1, X}}}, {u"p:1", {{H1, S}, {S1, A}}}, {u"p:2", {{H1, X}, {S1, S}}}}, {}},
       {u"propre [p:1|p:2]"}},
      {"ScriptVersProxyInconnu",
       u"",
       u"",
       {u"p:1"},
       {u"http://pac.test/a.pac", u"http://pac.test/b.pac"},
       {H1},
       {{{u"", {{H1, X}}}, {u"p:1", {{H1, S}}}},
        {{u"http://pac.test/a.pac", {u"ailleurs:8"}}, {u"http://pac.test/b.pac", {u"p:1"}}, {u"", {}}}},
       {u"script http://pac.test/b.pac"}},
      {"AdresseIllisibleLaisseeDeCote",
       u"",
       u"",
       {},
       {},
       {H1, u"pas une adresse"},
       {{{u"", {{H1, S}}}}, {}},
       {u"systeme"}},
  };
}

class PropositionsConfigClientsHttp : public testing::TestWithParam<TCasPropositions> {};

// Builds the input of the calculation from one case, with the table standing in for tests and
// look-ups already done.
TEST_P(PropositionsConfigClientsHttp, MatriceEtPropositions) {
  const TCasPropositions& c = GetParam();
  TypeConfigClientsHttp LConfig;
  LConfig.SetProxyHttpSysteme(c.ProxySystemeHttp);
  LConfig.SetProxyHttpsSysteme(c.ProxySystemeHttps);
  TypeDonneesRechercheConfigs d;
  d.TabUrlConfig = c.UrlConfig;
  // The empty entry for discovery comes after the named scripts, which is why "wpad" is last in
  // the expected lists.
  d.TabUrlConfig.emplace_back();
  d.TabUrlTest = c.Urls;
  // Direct access comes first, ahead of the proxies of the case.
  d.TabProxies = {String()};
  d.TabProxies.insert(d.TabProxies.end(), c.Proxies.begin(), c.Proxies.end());
  d.ResultatsDeProxy = [&](StringView p) { return c.Table.Resultats(p); };
  // A script missing from the table answers with an empty list, the same answer as a failed
  // look-up.
  d.ProxiesTrouves = [&](StringView u) {
    const auto i = c.Table.Trouves.find(String(u));
    return i == c.Table.Trouves.end() ? TStringDynArray() : i->second;
  };
  TStringDynArray LObtenu;
  for (const auto& p : CalculerPropositionsConfigClientsHttp(LConfig, d)) LObtenu.push_back(TexteProposition(p));
  EXPECT_EQ(LObtenu, c.Attendu);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCasPropositions. Without it, a failure would print the case as raw bytes.
void PrintTo(const TCasPropositions& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

// Nom becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, PropositionsConfigClientsHttp, testing::ValuesIn(CasPropositions()),
                         [](const testing::TestParamInfo<TCasPropositions>& i) { return std::string(i.param.Nom); });

}  // namespace
