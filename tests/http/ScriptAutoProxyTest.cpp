#include "http/ScriptAutoProxy.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Names the scripts of these tests resolve: a fixed table, nothing asked of the network.
String ResolveurEssai(StringView ANom) {
  static const std::map<String, String> CNoms{{u"intra.exemple.test", u"10.1.2.3"},
                                              {u"web.exemple.test", u"192.0.2.7"}};
  const auto i = CNoms.find(String(ANom));
  return i == CNoms.end() ? String() : i->second;
}

TypeResultatScriptAutoProxy Evaluer(StringView AScript, StringView AUrl, StringView AHote,
                                    const TypeLimitesScriptAutoProxy& ALimites = {}) {
  return EvaluerScriptAutoProxy(AScript, AUrl, AHote, ALimites, &ResolveurEssai, u"10.9.8.7");
}

struct TCasScript {
  const char* Nom;
  const char16_t* Script;
  const char16_t* Url;
  const char16_t* Hote;
  const char16_t* Reponse;  // nil: the evaluation fails
  const char16_t* Proxies;
};

// The helpers of the format and the language as the usual scripts write them.
const TCasScript CCasScripts[] = {
    {"Direct", u"function FindProxyForURL(url, host) { return \"DIRECT\"; }", u"http://a/", u"a", u"DIRECT", u""},
    {"DeuxProxies", u"function FindProxyForURL(url, host) { return 'PROXY p1:3128; PROXY p2:8080; DIRECT'; }",
     u"http://a/", u"a", u"PROXY p1:3128; PROXY p2:8080; DIRECT", u"p1:3128;p2:8080"},
    {"NomSimpleDirect",
     u"function FindProxyForURL(url, host) {\n"
     u"  if (isPlainHostName(host) || dnsDomainIs(host, \".exemple.test\")) return \"DIRECT\";\n"
     u"  return \"PROXY p:1\";\n}",
     u"http://serveur/", u"serveur", u"DIRECT", u""},
    {"DomaineParProxy",
     u"function FindProxyForURL(url, host) {\n"
     u"  if (isPlainHostName(host) || dnsDomainIs(host, \".exemple.test\")) return \"DIRECT\";\n"
     u"  return \"PROXY p:1\";\n}",
     u"http://www.ailleurs.test/", u"www.ailleurs.test", u"PROXY p:1", u"p:1"},
    {"ReseauInterne",
     u"function FindProxyForURL(url, host) {\n"
     u"  if (isInNet(dnsResolve(host), \"10.0.0.0\", \"255.0.0.0\")) return \"DIRECT\";\n"
     u"  return \"PROXY p:1\";\n}",
     u"http://intra.exemple.test/", u"intra.exemple.test", u"DIRECT", u""},
    {"NomInconnuParProxy",
     u"function FindProxyForURL(url, host) {\n"
     u"  if (!isResolvable(host)) return \"PROXY p:1\";\n  return \"DIRECT\";\n}",
     u"http://inconnu.test/", u"inconnu.test", u"PROXY p:1", u"p:1"},
    {"SchemaEtGlob",
     u"// by scheme\nfunction FindProxyForURL(url, host) {\n"
     u"  if (url.substring(0, 6) == \"https:\") return \"PROXY s:443\";\n"
     u"  if (shExpMatch(url, \"*.exemple.test/*\")) return 'PROXY g:1';\n"
     u"  return \"DIRECT\";\n}",
     u"http://web.exemple.test/x", u"web.exemple.test", u"PROXY g:1", u"g:1"},
    {"Https",
     u"function FindProxyForURL(url, host) { if (url.substring(0, 6) == \"https:\") return \"PROXY s:443\";"
     u" return \"DIRECT\"; }",
     u"https://a.test/", u"a.test", u"PROXY s:443", u"s:443"},
    {"TableauRefuse", u"var proxies = [\"a\"]; function FindProxyForURL(url, host) { return 'DIRECT'; }", u"http://a/",
     u"a", nullptr, nullptr},
    {"FonctionsEtBoucle",
     u"var base = 'PROXY ';\nfunction choisir(n) { var s = 0; for (var i = 0; i < n; i++) { if (i == 2) continue; s += "
     u"i; }"
     u" return s; }\n"
     u"function FindProxyForURL(url, host) {\n  var total = choisir(5);  // 0+1+3+4\n"
     u"  var h = host.toLowerCase();\n  while (h.indexOf('.') >= 0) h = h.substring(h.indexOf('.') + 1);\n"
     u"  return base + h + ':' + total + (myIpAddress() == '10.9.8.7' ? '' : 'x');\n}",
     u"http://A.B.Test/", u"A.B.Test", u"PROXY test:8", u"test:8"},
    {"NiveauxEtLocal",
     u"function FindProxyForURL(url, host) { if (dnsDomainLevels(host) == 0 && localHostOrDomainIs(host, "
     u"'www.exemple.test')) return 'DIRECT'; return 'HTTPS h:1; SOCKS s:2'; }",
     u"http://www/", u"www", u"DIRECT", u""},
    {"SocksSeul", u"function FindProxyForURL(url, host) { return 'SOCKS s:1080'; }", u"http://a/", u"a", nullptr,
     nullptr},
    {"SansFonction", u"var x = 1;", u"http://a/", u"a", nullptr, nullptr},
    {"RenduNonTexte", u"function FindProxyForURL(url, host) { return 3; }", u"http://a/", u"a", nullptr, nullptr},
    {"Syntaxe", u"function FindProxyForURL(url, host) { return \"DIRECT\" }}", u"http://a/", u"a", nullptr, nullptr},
    {"RegexRefusee", u"function FindProxyForURL(url, host) { if (/x/.test(url)) return 'DIRECT'; }", u"http://a/", u"a",
     nullptr, nullptr},
    {"DateRefusee",
     u"function FindProxyForURL(url, host) { if (weekdayRange('MON', 'FRI')) return 'DIRECT'; "
     u"return 'PROXY p:1'; }",
     u"http://a/", u"a", nullptr, nullptr},
    {"VariableInconnue", u"function FindProxyForURL(url, host) { return inconnue; }", u"http://a/", u"a", nullptr,
     nullptr},
};

void PrintTo(const TCasScript& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

class ScriptAutoProxyCas : public testing::TestWithParam<TCasScript> {};

TEST_P(ScriptAutoProxyCas, Evaluation) {
  const TCasScript& c = GetParam();
  const TypeResultatScriptAutoProxy r = Evaluer(c.Script, c.Url, c.Hote);
  if (!c.Reponse) {
    EXPECT_FALSE(r.Succes) << ChaineVersUtf8(r.Reponse);
    EXPECT_FALSE(r.Erreur.empty());
    return;
  }
  ASSERT_TRUE(r.Succes) << ChaineVersUtf8(r.Erreur);
  EXPECT_EQ(r.Reponse, c.Reponse);
  EXPECT_EQ(r.Proxies, c.Proxies);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptAutoProxyCas, testing::ValuesIn(CCasScripts),
                         [](const testing::TestParamInfo<TCasScript>& i) { return std::string(i.param.Nom); });

// A script is outside input: whatever it does, the evaluation ends within its limits and says why.
TEST(ScriptAutoProxy, LimitesArretentEtSontSignalees) {
  struct TCasLimite {
    const char* Nom;
    String Script;
    const char* Attendu;
  };
  const TCasLimite CCas[] = {
      {"BoucleSansFin", u"function FindProxyForURL(url, host) { while (true) {} return 'DIRECT'; }",
       "limite d'exécution"},
      {"BoucleFor", u"function FindProxyForURL(url, host) { for (;;) { var x = 1; } }", "limite d'exécution"},
      {"RecursionSansFin", u"function f(n) { return f(n + 1); } function FindProxyForURL(url, host) { return f(0); }",
       "appels trop imbriqués"},
      {"TexteQuiDouble", u"function FindProxyForURL(url, host) { var s = 'x'; while (true) s = s + s; }",
       "texte trop long"},
      {"CopiesSansFin",
       u"var g = 'x'; function FindProxyForURL(url, host) { while (g.length < 500000) g += g; var i = 0; "
       u"while (true) { var c = g; i++; } }",
       "limite des textes"},
      {"Imbrication", String(500, u'(') + u"1" + String(500, u')'), "trop imbriqué"},
      {"TropLong", u"function FindProxyForURL(url, host) { return 'DIRECT'; }" + String(2 << 20, u' '),
       "script trop long"},
  };
  // The deadline is far: each case meets its own limit first, however slow the machine.
  TypeLimitesScriptAutoProxy LLimites;
  LLimites.DelaiMaxMs = 600'000;
  for (const TCasLimite& c : CCas) {
    const TypeResultatScriptAutoProxy r = Evaluer(c.Script, u"http://a/", u"a", LLimites);
    EXPECT_FALSE(r.Succes) << c.Nom;
    EXPECT_NE(ChaineVersUtf8(r.Erreur).find(c.Attendu), std::string::npos) << c.Nom << ": " << ChaineVersUtf8(r.Erreur);
  }
  // The step limit is the caller's.
  TypeLimitesScriptAutoProxy LCourtes;
  LCourtes.PasMax = 50;
  const TypeResultatScriptAutoProxy r =
      Evaluer(u"function FindProxyForURL(url, host) { for (var i = 0; i < 100; i++) {} return 'DIRECT'; }",
              u"http://a/", u"a", LCourtes);
  EXPECT_FALSE(r.Succes);
  EXPECT_NE(ChaineVersUtf8(r.Erreur).find("50 pas"), std::string::npos);
}

// shExpMatch and the searches of texts: right on the usual patterns and on the edges of '*' and '?'.
TEST(ScriptAutoProxy, MotifsEtRecherches) {
  const struct {
    const char16_t* Texte;
    const char16_t* Motif;
    bool Attendu;
  } CCas[] = {
      {u"www.exemple.test", u"*.exemple.test", true},
      {u"exemple.test", u"*.exemple.test", false},
      {u"10.1.2.3", u"10.*", true},
      {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},
      {u"xaybzc", u"*a*b*c*", true},
      {u"xaybz", u"*a*b*c*", false},
      {u"aab", u"*ab", true},
      {u"a", u"a*a", false},
      {u"aa", u"a*a", true},
      {u"", u"**", true},
      {u"", u"?*", false},
      {u"x", u"*?", true},
      {u"aba", u"ab*ba", false},
      {u"abba", u"ab*ba", true},
      {u"http://a.b/c?d", u"http://*/c?d", true},
      {u"aXbXXc", u"*X?X*", true},
      {u"abcabd", u"*abd", true},
      {u"abcabd", u"a*c?b*", true},
      {u"ABC", u"abc", false},
  };
  for (const auto& c : CCas) {
    const String LScript =
        u"function FindProxyForURL(url, host) { return shExpMatch(url, host) ? 'DIRECT' : 'PROXY "
        u"p:1'; }";
    const TypeResultatScriptAutoProxy r = Evaluer(LScript, c.Texte, c.Motif);
    ASSERT_TRUE(r.Succes) << ChaineVersUtf8(r.Erreur);
    EXPECT_EQ(r.Reponse == u"DIRECT", c.Attendu) << ChaineVersUtf8(c.Texte) << " ~ " << ChaineVersUtf8(c.Motif);
  }
  const TypeResultatScriptAutoProxy r = Evaluer(
      u"function FindProxyForURL(url, host) { var s = 'abcabc'; return 'PROXY ' + s.indexOf('bc') + s.indexOf('bc', 2)"
      u" + s.indexOf('', 2) + s.indexOf('c', 10) + s.lastIndexOf('bc') + s.lastIndexOf('bc', 3) + s.lastIndexOf('')"
      u" + s.lastIndexOf('x') + ':1'; }",
      u"http://a/", u"a");
  ASSERT_TRUE(r.Succes) << ChaineVersUtf8(r.Erreur);
  EXPECT_EQ(r.Reponse, u"PROXY 142-1416-1:1");
}

// The work inside the built-ins counts: a megabyte text against a 16 Ki pattern is read once when the
// pattern's pieces are plain, and stopped by the budget when a '?' makes each place compared; the
// deadline and the interruption end any evaluation.
TEST(ScriptAutoProxy, TravailDesFonctionsDelaiEtInterruption) {
  // A 1 MiB text of "a", a pattern of 16 Ki "a" then "b" (the 219-byte script of the report).
  auto Script = [](const char16_t* AMotif) {
    return u"function FindProxyForURL(url, host) { var t = 'a'; while (t.length < 1048576) t += t;"
           u" var m = 'a'; while (m.length < 16384) m += m; var r = shExpMatch(t, "_s +
           AMotif + u"); return r ? 'DIRECT' : 'PROXY p:1'; }";
  };
  TypeLimitesScriptAutoProxy LLimites;
  LLimites.DelaiMaxMs = 60'000;
  LLimites.PasMax = 100'000;
  struct {
    const char* Nom;
    String Script;
    const char16_t* Reponse;  // nil: stopped by the budget
  } CCas[] = {
      {"fin", Script(u"'*' + m + 'b'"), u"PROXY p:1"},
      {"milieu", Script(u"'*' + m + 'b*'"), u"PROXY p:1"},
      {"milieu_trouve", Script(u"'*' + m + '*'"), u"DIRECT"},
      {"point_d_interrogation", Script(u"'*?' + m + 'b*'"), nullptr},
  };
  for (const auto& c : CCas) {
    const TypeResultatScriptAutoProxy r = Evaluer(c.Script, u"http://a/", u"a", LLimites);
    if (c.Reponse) {
      EXPECT_TRUE(r.Succes) << c.Nom << ": " << ChaineVersUtf8(r.Erreur);
      EXPECT_EQ(r.Reponse, c.Reponse) << c.Nom;
    } else {
      EXPECT_FALSE(r.Succes) << c.Nom;
      EXPECT_NE(ChaineVersUtf8(r.Erreur).find("limite d'exécution"), std::string::npos) << ChaineVersUtf8(r.Erreur);
    }
  }
  // Searches of a long text are counted the same way.
  const TypeResultatScriptAutoProxy LRecherches = Evaluer(
      u"function FindProxyForURL(url, host) { var t = 'a'; while (t.length < 1048576) t += t;"
      u" var n = 0; while (true) n += t.indexOf('b'); }",
      u"http://a/", u"a", LLimites);
  EXPECT_NE(ChaineVersUtf8(LRecherches.Erreur).find("limite d'exécution"), std::string::npos);
  // With steps enough for ever, the deadline ends it, and so does an interruption.
  TypeLimitesScriptAutoProxy LSansFin;
  LSansFin.PasMax = UINT64_MAX;
  LSansFin.DelaiMaxMs = 0;
  const String LBoucle = u"function FindProxyForURL(url, host) { while (true) {} }";
  EXPECT_NE(ChaineVersUtf8(Evaluer(LBoucle, u"http://a/", u"a", LSansFin).Erreur).find("délai d'évaluation dépassé"),
            std::string::npos);
  std::atomic<bool> LInterruption{true};
  LSansFin.DelaiMaxMs = INT64_MAX / 2;
  LSansFin.Interruption = &LInterruption;
  EXPECT_NE(ChaineVersUtf8(Evaluer(LBoucle, u"http://a/", u"a", LSansFin).Erreur).find("évaluation interrompue"),
            std::string::npos);
}

TEST(ScriptAutoProxy, ReponsesLues) {
  const struct {
    const char16_t* Reponse;
    bool Utilisable;
    const char16_t* Proxies;
  } CCas[] = {
      {u"DIRECT", true, u""},
      {u" PROXY a:1 ;  proxy b:2;DIRECT", true, u"a:1;b:2"},
      {u"PROXY a:1; DIRECT; PROXY c:3", true, u"a:1"},
      {u"SOCKS s:1; DIRECT", true, u""},
      {u"SOCKS s:1", false, u""},
      {u"", false, u""},
      {u"PROXY", false, u""},
  };
  for (const auto& c : CCas) {
    String p;
    EXPECT_EQ(ProxiesDepuisReponseAutoProxy(c.Reponse, p), c.Utilisable) << ChaineVersUtf8(c.Reponse);
    EXPECT_EQ(p, c.Proxies) << ChaineVersUtf8(c.Reponse);
  }
}

}  // namespace
