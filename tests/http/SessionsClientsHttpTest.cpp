#include "http/SessionsClientsHttp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CrochetTemporaire.h"
#include "PairsHttp.h"
#include "base/SortieDePortee.h"
#include "http/AutoProxy.h"
#include "http/TestsConfigClientsHttp.h"
#include "platform/ReserveThreads.h"

namespace {

using namespace pairs_http;

std::string TexteDe(const TBytes& AOctets) { return std::string(AOctets.begin(), AOctets.end()); }

// Sessions whose user gives the proxy's credentials (the graphic descendant shows a dialog).
class TSessionsAvecUtilisateur : public TSessionsClientsHttp {
 public:
  TSessionsAvecUtilisateur(StringView ADossier, TReserveThreads* AReserve)
      : TSessionsClientsHttp(ADossier, u"Essai/1.0", AReserve) {}
  int Demandes = 0;
  String Utilisateur = u"essai", MotDePasse = u"Mot-De-Passe-9";

 protected:
  bool DemanderInfoAuthProxy(StringView, TypeInfoAuthHttp& AInfoAuth) override {
    ++Demandes;
    AInfoAuth.Identifiant = TypeLoginChiffre::Create(Utilisateur);
    AInfoAuth.MotDePasse = TypeMotDePasseChiffre::Create(MotDePasse);
    return true;
  }
};

class TAbonneEssai : public TImplemente<TObjetInterfacable, IAbonneChangementConfigClientsHttp> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  void SurChangementConfig() override { ++Changements; }
  int Changements = 0;
};

// One request through tinyproxy chosen by a script served on loopback: the script is fetched and
// evaluated, the proxy asks for credentials, the user gives them once, they are kept enciphered.
TEST(SessionsClientsHttp, RequeteParScriptEtProxyAuthentifiant) {
  TDossier LDossier;
  TProxy LProxy(LDossier, "essai", "Mot-De-Passe-9");
  TServeurHttp LServeur;
  const std::string LProxyTexte = "127.0.0.1:" + std::to_string(LProxy.Port);
  TServeurHttp LPac("", "",
                    FichierReponseHttp(LDossier, "proxy.pac", "application/x-ns-proxy-autoconfig",
                                       "function FindProxyForURL(url, host) {\n"
                                       "  if (shExpMatch(url, 'http://127.0.0.1:*')) return 'PROXY " +
                                           LProxyTexte + "; DIRECT';\n  return 'DIRECT';\n}\n"));
  TReserveThreads LReserve(4);
  TRef<TSessionsAvecUtilisateur> LSessions =
      NouveauRef<TSessionsAvecUtilisateur>(Utf8VersChaine(LDossier.Chemin + "/config"), &LReserve);
  TRef<TAbonneEssai> LAbonne = NouveauRef<TAbonneEssai>();
  EXPECT_TRUE(LSessions->Abonner(LAbonne.Get()));
  EXPECT_FALSE(LSessions->Abonner(LAbonne.Get()));
  TSessionClientsHttp* LSession = LSessions->GetSession();
  EXPECT_EQ(LSessions->GetSession(), LSession);  // asked twice: the same object
  EXPECT_TRUE(LSessions->SetGenreConfigProxy(gcpUrlConfig));
  EXPECT_TRUE(
      LSessions->SetUrlConfigProxies(Utf8VersChaine("http://127.0.0.1:" + std::to_string(LPac.Port) + "/proxy.pac")));
  EXPECT_EQ(LAbonne->Changements, 2);
  EXPECT_EQ(LSessions->GetSession(), LSession);  // reconfigured, not replaced

  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  for (int i = 0; i < 2; ++i) {
    TClientHttp LClient(LSession, u"127.0.0.1", LServeur.Port);
    TRequeteHttp LRequete(&LClient, LAttente.Get(), u"GET", u"/texte", false, false, u"HTTP/1.1");
    LRequete.Executer({}, u"", true, 0, nullptr);
    EXPECT_EQ(LRequete.StatutReponse(), u"200");
    EXPECT_EQ(TexteDe(LRequete.Reponse()), "bonjour é");
    EXPECT_EQ(LRequete.Proxy(), Utf8VersChaine(LProxyTexte));
  }
  EXPECT_EQ(LSessions->Demandes, 1);  // then kept
  EXPECT_EQ(LSessions->GetTabProxiesAvecInfoAuth(), TStringDynArray{Utf8VersChaine(LProxyTexte)});
  // The proxy the script gave is known now; the password never reaches the file in the clear.
  LSessions->VerifierChangementConfig(false);
  const TStringDynArray LConnus = LSessions->GetTabProxiesConnus();
  EXPECT_NE(std::find(LConnus.begin(), LConnus.end(), Utf8VersChaine(LProxyTexte)), LConnus.end());
  LSessions->ThreadConfig().AttendreInactivite();
  std::ifstream f(LDossier.Chemin + "/config/ConfigClientsHttp.xcfg");
  std::stringstream LContenu;
  LContenu << f.rdbuf();
  EXPECT_NE(LContenu.str().find("InfoAuthProxy"), std::string::npos);
  EXPECT_EQ(LContenu.str().find("Mot-De-Passe-9"), std::string::npos);
  EXPECT_TRUE(LSessions->Desabonner(LAbonne.Get()));
  EXPECT_FALSE(LSessions->Desabonner(LAbonne.Get()));
}

// The test of the configuration and the search of other configurations, end to end on loopback: the
// built-in test address stands for a server of the test, discovery asks a DNS server of the test (which
// knows no name), the known proxy is tinyproxy, and the known script addresses are a script that sends
// everything through it and one that nobody serves. The proxy asks for credentials once, during the search; with them
// the search proposes the script that reaches the server, not the dead one.
TEST(SessionsClientsHttp, TestDeLaConfigurationEtRechercheDAutresConfigurations) {
  TDossier LDossier;
  TProxy LProxy(LDossier, "essai", "Mot-De-Passe-9");
  TServeurHttp LServeur;
  TServeurDns LDns({});
  const std::string LProxyTexte = "127.0.0.1:" + std::to_string(LProxy.Port);
  TServeurHttp LPac(
      "", "",
      FichierReponseHttp(LDossier, "proxy.pac", "application/x-ns-proxy-autoconfig",
                         "function FindProxyForURL(url, host) { return 'PROXY " + LProxyTexte + "'; }\n"));
  const String LUrlPac = Utf8VersChaine("http://127.0.0.1:" + std::to_string(LPac.Port) + "/proxy.pac");
  const String LUrlMorte = Utf8VersChaine("http://127.0.0.1:" + std::to_string(PortLibre()) + "/mort.pac");
  const String LTest = Utf8VersChaine("http://127.0.0.1:" + std::to_string(LServeur.Port) + "/texte");
  TypeConfigClientsHttp::AdresseTestIntegreeEssai = LTest;
  const TCrochetTemporaire LRecherche(DefinirRechercheWpad, {u"ecole.test", u"127.0.0.1", LDns.Port}, {});
  const auto LRetablir = SurSortie([] { TypeConfigClientsHttp::AdresseTestIntegreeEssai.clear(); });
  TReserveThreads LReserve(4);
  TRef<TSessionsAvecUtilisateur> LSessions =
      NouveauRef<TSessionsAvecUtilisateur>(Utf8VersChaine(LDossier.Chemin + "/config"), &LReserve);
  LSessions->SupprimerTabUrlTest(LSessions->GetTabUrlTestPlusBuiltIn());
  ASSERT_EQ(LSessions->GetTabUrlTestPlusBuiltIn(), TStringDynArray{LTest});
  EXPECT_TRUE(LSessions->AjouterUrlConfigProxiesConnue(LUrlPac));
  EXPECT_TRUE(LSessions->AjouterUrlConfigProxiesConnue(LUrlMorte));
  EXPECT_TRUE(LSessions->AjouterProxyConnu(Utf8VersChaine(LProxyTexte)));
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);

  // Direct access: the server answers; nobody is asked anything.
  EXPECT_TRUE(LSessions->SetGenreConfigProxy(gcpConfigOrvik));
  TypeTabResultatsTestsConfigClientsHttp r = LSessions->TesterConfig(LAttente.Get());
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].UrlTest, LTest);
  EXPECT_EQ(r[0].Etat, etcSucces);
  EXPECT_EQ(LSessions->Demandes, 0);

  const TypeTabPropositionsModifConfigClientsHttp p = LSessions->RechercherAutresConfigs(LAttente.Get());
  EXPECT_EQ(LSessions->Demandes, 1) << "the proxy's credentials asked once";
  EXPECT_EQ(LSessions->GetTabProxiesAvecInfoAuth(), TStringDynArray{Utf8VersChaine(LProxyTexte)});
  bool LScriptPropose = false;
  for (const TypePropositionModifConfigClientsHttp& q : p) {
    EXPECT_NE(q.UrlConfigProxies, LUrlMorte);
    EXPECT_NE(q.GenreConfigProxy, gcpWpad) << "discovery found nothing";
    LScriptPropose = LScriptPropose || (q.GenreConfigProxy == gcpUrlConfig && q.UrlConfigProxies == LUrlPac);
  }
  EXPECT_TRUE(LScriptPropose) << p.size();

  // The proposal applied: the test goes through the script and the proxy, with the credentials kept.
  EXPECT_TRUE(LSessions->SetUrlConfigProxies(LUrlPac));
  EXPECT_TRUE(LSessions->SetGenreConfigProxy(gcpUrlConfig));
  r = LSessions->TesterConfig(LAttente.Get());
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Etat, etcSucces);
  EXPECT_EQ(LSessions->Demandes, 1);
}

TEST(SessionsClientsHttp, OperationsSurLaConfiguration) {
  TDossier LDossier;
  TReserveThreads LReserve(2);
  TRef<TSessionsClientsHttp> s =
      NouveauRef<TSessionsClientsHttp>(Utf8VersChaine(LDossier.Chemin), u"Essai/1.0", &LReserve);
  EXPECT_TRUE(s->AjouterProxyConnu(u"p:1"));
  EXPECT_FALSE(s->RenommerProxyConnu(u"p:1", u"p:1"));  // same text: nothing
  EXPECT_TRUE(s->RenommerProxyConnu(u"p:1", u"q:2"));
  s->SupprimerTabProxiesConnus({});  // nothing to do
  EXPECT_EQ(s->GetTabProxiesConnus(), TStringDynArray{u"q:2"});
  // Another holder changes the configuration: a change made with the stale copy is not applied, the copy
  // is refreshed and the sessions follow.
  TRef<ISessionsClientsHttp> LAutre = s->CreerPourAutreThread();
  EXPECT_TRUE(LAutre->AjouterProxyConnu(u"r:3"));
  EXPECT_TRUE(s->AjouterProxyConnu(u"t:4"));  // refused: the copy was older
  EXPECT_EQ(s->GetTabProxiesConnus(), (TStringDynArray{u"q:2", u"r:3"}));
  EXPECT_TRUE(s->AjouterProxyConnu(u"t:4"));
  EXPECT_EQ(s->GetTabProxiesConnus(), (TStringDynArray{u"q:2", u"r:3", u"t:4"}));
  // While a request runs, the copy is not refreshed.
  TSessionClientsHttp* LSession = s->GetSession();
  LSession->DebuterRequete();
  LAutre->VerifierChangementConfig(false);  // its copy is older than the keeper's since t:4
  EXPECT_TRUE(LAutre->AjouterProxyConnu(u"u:5"));
  s->VerifierChangementConfig(false);
  EXPECT_EQ(s->GetTabProxiesConnus().size(), 3u);
  LSession->TerminerRequete();
  s->VerifierChangementConfig(false);
  EXPECT_EQ(s->GetTabProxiesConnus().size(), 4u);
}

}  // namespace
