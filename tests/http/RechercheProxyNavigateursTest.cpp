#include "http/RechercheProxyNavigateurs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PairsHttp.h"

namespace {

using namespace pairs_http;

bool Present(const TStringDynArray& ATab, StringView AValeur) {
  return std::find(ATab.begin(), ATab.end(), AValeur) != ATab.end();
}

TEST(RechercheProxyNavigateurs, PreferencesLuesDansLOrdre) {
  struct TCas {
    const char* Nom;
    const char16_t* Texte;
    TStringDynArray Proxies, Exceptions, Urls;
  } CCas[] = {
      {"Complet",
       u"user_pref(\"network.proxy.autoconfig_url\", \"http://pac.test/p.pac\");\n"
       u"user_pref(\"network.proxy.http\", \"web.test\");\nuser_pref(\"network.proxy.http_port\", 3128);\n"
       u"user_pref(\"network.proxy.no_proxies_on\", \"intra, .local.test\");\n"
       u"user_pref(\"network.proxy.ssl\", \"ssl.test\");\nuser_pref(\"network.proxy.ssl_port\", 443);\n",
       {u"ssl.test:443", u"web.test:3128"},
       {u".local.test", u"intra"},
       {u"http://pac.test/p.pac"}},
      {"PortAbsent", u"user_pref(\"network.proxy.http\", \"web.test\");\n", {}, {}, {}},
      // One shared position that only moves forward: a key written before an earlier one is missed.
      {"OrdreInverse",
       u"user_pref(\"network.proxy.ssl\", \"ssl.test\");\nuser_pref(\"network.proxy.ssl_port\", 443);\n"
       u"user_pref(\"network.proxy.http\", \"web.test\");\nuser_pref(\"network.proxy.http_port\", 80);\n",
       {u"web.test:80"},
       {},
       {}},
      {"BarreGardeeJusquAuNettoyage",
       u"user_pref(\"network.proxy.http\", \"a/b\");\nuser_pref(\"network.proxy.http_port\", 1);\n",
       {u"a/b:1"},
       {},
       {}},
      {"Tronque", u"user_pref(\"network.proxy.autoconfig_url\", \"http://sans-fin", {}, {}, {}},
  };
  for (const TCas& c : CCas) {
    TypeConfigClientsHttp LConfig;
    AjouterPreferencesProxyNavigateur(c.Texte, LConfig);
    EXPECT_EQ(LConfig.FTabProxiesConnus, c.Proxies) << c.Nom;
    EXPECT_EQ(LConfig.FTabExceptionsProxiesConnues, c.Exceptions) << c.Nom;
    EXPECT_EQ(LConfig.FTabUrlConfigProxiesConnues, c.Urls) << c.Nom;
  }
}

// The profiles of the user's folder, on the keeper: what they hold goes to the known lists only.
TEST(RechercheProxyNavigateurs, ProfilsDeLUtilisateur) {
  TDossier LDossier;
  const std::filesystem::path LProfils = std::filesystem::path(LDossier.Chemin) / "maison/.mozilla/firefox";
  std::filesystem::create_directories(LProfils / "a.default");
  std::filesystem::create_directories(LProfils / "b.autre");
  std::filesystem::create_directories(LProfils / "vide");
  std::ofstream(LProfils / "a.default/prefs.js")
      << "user_pref(\"network.proxy.http\", \"profil-a.test\");\nuser_pref(\"network.proxy.http_port\", 8080);\n";
  std::ofstream(LProfils / "b.autre/prefs.js")
      << "user_pref(\"network.proxy.autoconfig_url\", \"http://b.test/x.pac\");\n";
  const char* LAvant = std::getenv("HOME");
  const std::string LMaisonAvant = LAvant ? LAvant : "";
  setenv("HOME", (LDossier.Chemin + "/maison").c_str(), 1);
  {
    TThreadConfigClientsHttp LThread(Utf8VersChaine(LDossier.Chemin + "/config"), u"Essai/1.0");
    LThread.Demarrer();
    TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    TRef<ITraitementConfigClientsHttp> t = NouveauRef<TTraitementRechercheParamProxyNavigateurs>(LAttente.Get());
    ExecuterTraitementConfigClientsHttp(LThread, t.Get(), LAttente.Get());
    TypeConfigClientsHttp c;
    LThread.VerifierChangementConfig(c, false);
    EXPECT_TRUE(Present(c.FTabProxiesConnus, u"profil-a.test:8080"));
    EXPECT_TRUE(Present(c.FTabUrlConfigProxiesConnues, u"http://b.test/x.pac"));
    EXPECT_EQ(c.FGenreConfigProxy, gcpConfigSysteme);
    EXPECT_EQ(c.FUrlConfigProxies, u"");
  }
  if (LAvant)
    setenv("HOME", LMaisonAvant.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
