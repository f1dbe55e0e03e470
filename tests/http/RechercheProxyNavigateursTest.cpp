#include "http/RechercheProxyNavigateurs.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PairsHttp.h"

namespace {

using namespace pairs_http;

// GNOME's settings of this program live in memory: set before main, so before any thread and any
// settings are made.
const bool CReglagesEnMemoire = setenv("GSETTINGS_BACKEND", "memory", 1) == 0;

// Sets an environment variable for the life of the object (a test's, before its keeper starts).
class TVariableEssai {
 public:
  TVariableEssai(const char* ANom, const std::string& AValeur) : FNom(ANom) {
    const char* v = std::getenv(ANom);
    FAvant = v != nullptr;
    if (FAvant) FValeur = v;
    setenv(ANom, AValeur.c_str(), 1);
  }
  ~TVariableEssai() {
    if (FAvant)
      setenv(FNom, FValeur.c_str(), 1);
    else
      unsetenv(FNom);
  }
  TVariableEssai(const TVariableEssai&) = delete;
  TVariableEssai& operator=(const TVariableEssai&) = delete;

 private:
  const char* FNom;
  bool FAvant = false;
  std::string FValeur;
};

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

TEST(RechercheProxyNavigateurs, ReglagesKde) {
  struct TCas {
    const char* Nom;
    const char16_t* Texte;
    TStringDynArray Proxies, Exceptions, Urls;
  } CCas[] = {
      {"Manuel",
       u"[Proxy Settings]\nNoProxyFor=intra, .local.test\nProxyType=1\nhttpProxy=http://web.test 3128\n"
       u"httpsProxy=ssl.test:443\n\n[Autre]\nhttpProxy=http://ailleurs.test 1\n",
       {u"ssl.test:443", u"web.test:3128"},
       {u".local.test", u"intra"},
       {}},
      // Not set by hand: the proxies and the script are known, the direct-access names are not.
      {"Script",
       u"[Proxy Settings]\nProxy Config Script=http://pac.test/p.pac\nProxyType=2\nNoProxyFor=intra\n"
       u"httpProxy=http://web.test:8080/\n",
       {u"web.test:8080"},
       {},
       {u"http://pac.test/p.pac"}},
      {"SansGroupe", u"httpProxy=http://web.test 3128\n", {}, {}, {}},
  };
  for (const TCas& c : CCas) {
    TypeConfigClientsHttp LConfig;
    AjouterConfigProxyKde(c.Texte, LConfig);
    EXPECT_EQ(LConfig.FTabProxiesConnus, c.Proxies) << c.Nom;
    EXPECT_EQ(LConfig.FTabExceptionsProxiesConnues, c.Exceptions) << c.Nom;
    EXPECT_EQ(LConfig.FTabUrlConfigProxiesConnues, c.Urls) << c.Nom;
  }
}

// GNOME's settings (in memory here): the proxies and the script; the ignored hosts only when the
// proxies are set by hand.
TEST(RechercheProxyNavigateurs, ReglagesGnome) {
  ASSERT_TRUE(CReglagesEnMemoire);
  GSettingsSchemaSource* LSource = g_settings_schema_source_get_default();
  GSettingsSchema* LSchema =
      LSource != nullptr ? g_settings_schema_source_lookup(LSource, "org.gnome.system.proxy", TRUE) : nullptr;
  if (LSchema == nullptr) {
    TypeConfigClientsHttp LConfig;
    AjouterConfigProxyGnome(LConfig);
    EXPECT_TRUE(LConfig.FTabProxiesConnus.empty());
    GTEST_SKIP() << "GNOME's proxy schema is not installed";
  }
  g_settings_schema_unref(LSchema);
  GSettings* s = g_settings_new("org.gnome.system.proxy");
  GSettings* h = g_settings_get_child(s, "http");
  GSettings* t = g_settings_get_child(s, "https");
  g_settings_set_string(s, "autoconfig-url", "http://pac.test/g.pac");
  g_settings_set_string(h, "host", "web.test");
  g_settings_set_int(h, "port", 3128);
  g_settings_set_string(t, "host", "ssl.test");
  g_settings_set_int(t, "port", 443);
  const gchar* LHotes[] = {"intra", ".local.test", nullptr};
  g_settings_set_strv(s, "ignore-hosts", LHotes);
  for (const char* LMode : {"auto", "manual"}) {
    g_settings_set_string(s, "mode", LMode);
    TypeConfigClientsHttp LConfig;
    AjouterConfigProxyGnome(LConfig);
    EXPECT_EQ(LConfig.FTabProxiesConnus, (TStringDynArray{u"ssl.test:443", u"web.test:3128"})) << LMode;
    EXPECT_EQ(LConfig.FTabUrlConfigProxiesConnues, TStringDynArray{u"http://pac.test/g.pac"}) << LMode;
    EXPECT_EQ(LConfig.FTabExceptionsProxiesConnues,
              std::string(LMode) == "manual" ? (TStringDynArray{u".local.test", u"intra"}) : TStringDynArray{})
        << LMode;
  }
  g_settings_reset(s, "autoconfig-url");
  g_settings_reset(s, "mode");
  g_settings_reset(s, "ignore-hosts");
  g_settings_reset(h, "host");
  g_settings_reset(t, "host");
  g_object_unref(t);
  g_object_unref(h);
  g_object_unref(s);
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
  // The desktop's settings: KDE's file in the user's configuration folder.
  std::filesystem::create_directories(std::filesystem::path(LDossier.Chemin) / "config-bureau");
  std::ofstream(std::filesystem::path(LDossier.Chemin) / "config-bureau/kioslaverc")
      << "[Proxy Settings]\nProxyType=1\nhttpProxy=http://kde.test 3128\nNoProxyFor=intra.test\n";
  const TVariableEssai LMaison("HOME", LDossier.Chemin + "/maison");
  const TVariableEssai LConfigBureau("XDG_CONFIG_HOME", LDossier.Chemin + "/config-bureau");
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
    EXPECT_TRUE(Present(c.FTabProxiesConnus, u"kde.test:3128"));
    EXPECT_TRUE(Present(c.FTabExceptionsProxiesConnues, u"intra.test"));
    EXPECT_EQ(c.FGenreConfigProxy, gcpConfigSysteme);
    EXPECT_EQ(c.FUrlConfigProxies, u"");
  }
}

}  // namespace
