#include "http/AutoProxy.h"

#include <gtest/gtest.h>

#include <fstream>

#include "PairsHttp.h"
#include "http/ExceptionWinhttp.h"
#include "platform/ReserveThreads.h"

namespace {

using namespace pairs_http;

std::string Port(uint16_t APort) { return std::to_string(APort); }

// A keeper and a wait for the treatments' tests.
struct TEssaiAutoProxy {
  TDossier Dossier;
  TReserveThreads Reserve{4};
  TThreadConfigClientsHttp Thread{Utf8VersChaine(Dossier.Chemin), u"Essai/1.0", &Reserve};
  TRef<IAttente> Attente = NouveauRef<TAttenteBloquante>(false);
  TEssaiAutoProxy() { Thread.Demarrer(); }

  TRef<TTraitementAutoProxy> Resoudre(StringView AUrlConfig, StringView AUrl) {
    TRef<TTraitementAutoProxy> t = TTraitementAutoProxy::Creer(Attente.Get(), &Thread, AUrlConfig, AUrl);
    ExecuterTraitementConfigClientsHttp(Thread, static_cast<ITraitementAutoProxy*>(t.Get()), Attente.Get());
    return t;
  }
  TypeConfigClientsHttp Copie() {
    TypeConfigClientsHttp c;
    Thread.VerifierChangementConfig(c, false);
    return c;
  }
  // A script served on loopback; its address.
  String Script(TServeurHttp*& AServeur, const std::string& ATexte) {
    Serveurs.push_back(
        std::make_unique<TServeurHttp>("", "",
                                       FichierReponseHttp(Dossier, "pac" + std::to_string(Serveurs.size()),
                                                          "application/x-ns-proxy-autoconfig", ATexte)));
    AServeur = Serveurs.back().get();
    return Utf8VersChaine("http://127.0.0.1:" + Port(AServeur->Port) + "/proxy.pac");
  }
  std::vector<std::unique_ptr<TServeurHttp>> Serveurs;
};

String DerniereLigne(const String& ATraces) {
  const TStringDynArray LLignes = DecouperChaine(ATraces, u"\r\n");
  for (auto i = LLignes.rbegin(); i != LLignes.rend(); ++i)
    if (!i->empty()) return *i;
  return {};
}

// The trace's last entry (a message may take two lines).
bool FinitPar(const String& ATraces, const String& AMessage) {
  const String LFin = AMessage + u"\r\n";
  return ATraces.size() >= LFin.size() && ATraces.compare(ATraces.size() - LFin.size(), LFin.size(), LFin) == 0;
}

// The answers of a script reach the known proxies; failures end in the trace, never in the keeper.
TEST(AutoProxy, ReponsesDuScriptEtEchecs) {
  TEssaiAutoProxy e;
  TServeurHttp* s = nullptr;
  const String LDeux = e.Script(s,
                                "function FindProxyForURL(url, host) {\n"
                                "  if (dnsDomainIs(host, '.exemple.test')) return 'DIRECT';\n"
                                "  return 'PROXY proxy-a.test:3128 ; PROXY  proxy-b.test:8080;DIRECT';\n}\n");
  auto t = e.Resoudre(LDeux, u"http://www.ailleurs.test/page");
  EXPECT_TRUE(t->GetSucces()) << ChaineVersUtf8(t->GetTraces());
  EXPECT_EQ(t->GetProxy(), u"proxy-a.test:3128");
  EXPECT_EQ(t->GetUrl(), u"http://www.ailleurs.test/page");
  EXPECT_NE(t->GetTraces().find(u"adresse de configuration automatique " + LDeux), String::npos);
  EXPECT_EQ(DerniereLigne(t->GetTraces()), u"Serveurs proxy obtenus : proxy-a.test:3128;proxy-b.test:8080");
  TypeConfigClientsHttp c = e.Copie();
  EXPECT_NE(std::find(c.FTabProxiesConnus.begin(), c.FTabProxiesConnus.end(), u"proxy-b.test:8080"),
            c.FTabProxiesConnus.end());
  // Direct access: success, nothing added.
  const int32_t LRevision = e.Thread.Revision();
  t = e.Resoudre(LDeux, u"https://intra.exemple.test/");
  EXPECT_TRUE(t->GetSucces());
  EXPECT_EQ(t->GetProxy(), u"");
  EXPECT_EQ(e.Thread.Revision(), LRevision);
  // No script at the address.
  t = e.Resoudre(Utf8VersChaine("http://127.0.0.1:" + Port(PortLibre()) + "/proxy.pac"), u"http://a.test/");
  EXPECT_FALSE(t->GetSucces());
  EXPECT_TRUE(FinitPar(t->GetTraces(), EExceptionWinhttp(CErreurHttpCannotConnect, u"WinHttpGetProxyForUrl").Message()))
      << ChaineVersUtf8(t->GetTraces());
  // A script that loops is stopped by its limit and says so.
  const String LBoucle = e.Script(s, "function FindProxyForURL(url, host) { while (true) {} return 'DIRECT'; }");
  t = e.Resoudre(LBoucle, u"http://a.test/");
  EXPECT_FALSE(t->GetSucces());
  EXPECT_NE(t->GetTraces().find(u"limite d'exécution atteinte"), String::npos) << ChaineVersUtf8(t->GetTraces());
  EXPECT_TRUE(
      FinitPar(t->GetTraces(), EExceptionWinhttp(CErreurHttpBadAutoProxyScript, u"WinHttpGetProxyForUrl").Message()));
  // The keeper still serves.
  t = e.Resoudre(LDeux, u"http://autre.test/");
  EXPECT_TRUE(t->GetSucces());
}

// A keeper that stops interrupts the script it evaluates: its end never waits for the evaluation.
TEST(AutoProxy, LArretInterromptLEvaluation) {
  TEssaiAutoProxy e;
  TypeLimitesScriptAutoProxy LSansFin;
  LSansFin.PasMax = UINT64_MAX;
  LSansFin.DelaiMaxMs = INT64_MAX / 2;
  e.Thread.DefinirLimitesScriptAutoProxy(LSansFin);
  TServeurHttp* s = nullptr;
  const String LBoucle = e.Script(s, "function FindProxyForURL(url, host) { while (true) {} }");
  TRef<TTraitementAutoProxy> t = TTraitementAutoProxy::Creer(e.Attente.Get(), &e.Thread, LBoucle, u"http://a.test/");
  e.Thread.AjouterTraitement(static_cast<ITraitementAutoProxy*>(t.Get()));
  e.Thread.DemanderArret();
  e.Thread.AttendreFin();
  EXPECT_FALSE(t->GetSucces());
  EXPECT_NE(t->GetTraces().find(u"évaluation interrompue"), String::npos) << ChaineVersUtf8(t->GetTraces());
}

// The script is kept by its address while its answer says it is fresh, and the proxies of an address
// for a short time: with the server gone, the same address is still answered, and another one only
// when the script was fresh.
TEST(AutoProxy, ScriptEtReponsesGardes) {
  ViderCachesAutoProxy();
  TEssaiAutoProxy e;
  const std::string LCorps = "function FindProxyForURL(url, host) { return 'PROXY p-' + host + ':1'; }";
  for (const bool LFrais : {false, true}) {
    SCOPED_TRACE(LFrais);
    const std::string LFichier = e.Dossier.Chemin + (LFrais ? "/frais" : "/sans-fraicheur");
    std::ofstream(LFichier, std::ios::binary)
        << "HTTP/1.1 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig\r\n"
        << (LFrais ? "Cache-Control: public, max-age=600\r\n" : "") << "Content-Length: " << LCorps.size()
        << "\r\nConnection: close\r\n\r\n"
        << LCorps;
    auto LServeur = std::make_unique<TServeurHttp>("", "", LFichier);
    const String LUrl = Utf8VersChaine("http://127.0.0.1:" + Port(LServeur->Port) + "/proxy.pac");
    EXPECT_EQ(e.Resoudre(LUrl, u"http://un.test:80/")->GetProxy(), u"p-un.test:1");
    LServeur.reset();
    EXPECT_EQ(e.Resoudre(LUrl, u"http://un.test:80/")->GetProxy(), u"p-un.test:1");
    auto LAutre = e.Resoudre(LUrl, u"http://deux.test:80/");
    EXPECT_EQ(LAutre->GetSucces(), LFrais) << ChaineVersUtf8(LAutre->GetTraces());
    EXPECT_EQ(LAutre->GetProxy(), LFrais ? u"p-deux.test:1" : u"");
  }
  ViderCachesAutoProxy();
}

// Discovery goes up to the registrable domain of the Public Suffix List and never asks a public suffix,
// even one that answers (a resolver on loopback knows every "wpad" name of the table).
TEST(AutoProxy, DecouverteWpadSArreteAuDomaineEnregistrable) {
  TServeurDns LDns({"wpad.co.uk", "wpad.exemple.co.uk", "wpad.com.au", "wpad.fr", "wpad.lycee.fr", "wpad.poste"});
  const struct {
    const char16_t* Domaine;
    const char16_t* Attendu;
  } CCas[] = {
      {u"ecole.autre.co.uk", u""},  // never wpad.co.uk
      {u"ecole.exemple.co.uk", u"http://wpad.exemple.co.uk/wpad.dat"},
      {u"ECOLE.Exemple.CO.UK.", u"http://wpad.exemple.co.uk/wpad.dat"},
      {u"co.uk", u""},
      {u"site.ecole.com.au", u""},  // never wpad.com.au
      {u"lycee.fr", u"http://wpad.lycee.fr/wpad.dat"},
      {u"salle.autre.fr", u""},  // never wpad.fr
      {u"poste", u""},           // a single label
  };
  for (const auto& c : CCas) {
    DefinirRechercheWpad({c.Domaine, u"127.0.0.1", LDns.Port});
    EXPECT_EQ(DetecterUrlConfigAutoWpad(CDetectionWpadDns), c.Attendu) << ChaineVersUtf8(c.Domaine);
  }
  DefinirRechercheWpad({});
}

// Discovery by DNS within the machine's domain, against a resolver the test runs on loopback.
TEST(AutoProxy, DecouverteWpadParDns) {
  TServeurDns LDns({"wpad.b.test", "wpad.test"});
  struct TCas {
    const char16_t* Domaine;
    const char16_t* Attendu;
  } CCas[] = {
      {u"a.b.test", u"http://wpad.b.test/wpad.dat"},  // the parent domain answers
      {u"b.test.", u"http://wpad.b.test/wpad.dat"},
      {u"c.test", u""},  // never "wpad.test": two labels at least
      {u"test", u""},
  };
  for (const TCas& c : CCas) {
    DefinirRechercheWpad({c.Domaine, u"127.0.0.1", LDns.Port});
    EXPECT_EQ(DetecterUrlConfigAutoWpad(CDetectionWpadDns), c.Attendu) << ChaineVersUtf8(c.Domaine);
    EXPECT_EQ(DetecterUrlConfigAutoWpad(CDetectionWpadDhcp), u"");
  }
  // The treatment sets the address, or only adds it to the known ones when one is set.
  TEssaiAutoProxy e;
  DefinirRechercheWpad({u"x.b.test", u"127.0.0.1", LDns.Port});
  auto LWpad = TTraitementWpad::Creer(e.Attente.Get(), &e.Thread, CDetectionWpadDns);
  ExecuterTraitementConfigClientsHttp(e.Thread, LWpad.Get(), e.Attente.Get());
  TypeConfigClientsHttp c = e.Copie();
  EXPECT_EQ(c.FUrlConfigProxies, u"http://wpad.b.test/wpad.dat");
  EXPECT_EQ(c.FGenreConfigProxy, gcpConfigSysteme);
  e.Thread.SetUrlConfigProxies(u"http://127.0.0.1:1/autre.pac", c);
  e.Thread.SupprimerTabUrlConfigProxiesConnues({u"http://wpad.b.test/wpad.dat"}, c);
  LWpad = TTraitementWpad::Creer(e.Attente.Get(), &e.Thread, CDetectionWpadDns);
  ExecuterTraitementConfigClientsHttp(e.Thread, LWpad.Get(), e.Attente.Get());
  c = e.Copie();
  EXPECT_EQ(c.FUrlConfigProxies, u"http://127.0.0.1:1/autre.pac");
  EXPECT_NE(std::find(c.FTabUrlConfigProxiesConnues.begin(), c.FTabUrlConfigProxiesConnues.end(),
                      u"http://wpad.b.test/wpad.dat"),
            c.FTabUrlConfigProxiesConnues.end());
  DefinirRechercheWpad({});
}

}  // namespace
