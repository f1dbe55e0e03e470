#include "http/AutoProxy.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "CrochetTemporaire.h"
#include "PairsHttp.h"
#include "ProcessusEssai.h"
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
  // A script that loops is stopped by its limit and says so. The clock's limit is pushed far off so that the
  // step limit stops it however loaded the machine (the clock's own limit has its test below).
  TypeLimitesScriptAutoProxy LPasSeuls;
  LPasSeuls.DelaiMaxMs = 600'000;
  e.Thread.DefinirLimitesScriptAutoProxy(LPasSeuls);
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

// The test again in a user, mount and network namespace of its own, where the operating system's resolver asks a
// name server of the test's on loopback (ORVIK_ESSAI_DNS_MUET names the resolver configuration bound
// over /etc/resolv.conf there); what it printed when it failed.
constexpr const char* CVariableDnsMuet = "ORVIK_ESSAI_DNS_MUET";

std::string RelancerDansUnEspaceDeNoms(const std::string& ATest, const std::string& AConfiguration) {
  std::vector<std::string> LEnvironnement = EnvironnementSans({CVariableDnsMuet});
  LEnvironnement.push_back(std::string(CVariableDnsMuet) + "=" + AConfiguration);
  char LSoi[4096] = {};
  if (::readlink("/proc/self/exe", LSoi, sizeof LSoi - 1) <= 0) return "no /proc/self/exe";
  int LSortie = -1;
  const pid_t p = LancerProcessusEssai(
      {"/usr/bin/unshare", "--user", "--map-root-user", "--mount", "--net", LSoi, "--gtest_filter=" + ATest},
      LEnvironnement, LSortie);
  if (p < 0) return "not started";
  std::string LTexte;
  char b[4096];
  for (ssize_t n; (n = ::read(LSortie, b, sizeof b)) > 0;) LTexte.append(b, static_cast<size_t>(n));
  ::close(LSortie);
  const int LStatut = ArreterProcessusEssai(p, 0, 120000);
  return WIFEXITED(LStatut) && WEXITSTATUS(LStatut) == 0 ? std::string() : LTexte;
}

// Inside: the configuration bound, the loopback up, a UDP socket on port 53 that takes the questions and
// never answers (the test polls it to know a look-up is under way); -1 when refused.
int PreparerDnsMuet(const char* AConfiguration) {
  if (::mount(AConfiguration, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) return -1;
  const int c = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq r{};
  std::snprintf(r.ifr_name, IFNAMSIZ, "lo");
  const bool LOk = c >= 0 && ::ioctl(c, SIOCGIFFLAGS, &r) == 0 &&
                   (r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP), ::ioctl(c, SIOCSIFFLAGS, &r) == 0);
  if (c >= 0) ::close(c);
  if (!LOk) return -1;
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(53);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s < 0 || ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    if (s >= 0) ::close(s);
    return -1;
  }
  return s;
}

// Whether a question reached the mute server within 20 s; the ones there are read (never answered).
bool QuestionRecue(int ASocket) {
  pollfd p{ASocket, POLLIN, 0};
  if (::poll(&p, 1, 20000) != 1) return false;
  char b[512];
  while (::recv(ASocket, b, sizeof b, MSG_DONTWAIT) > 0) {
  }
  return true;
}

// A name server that never answers, as the operating system's resolver meets it (its own time-out set to 30 s):
// the evaluation asking for a name ends at its deadline, and the keeper's stop ends an evaluation
// without deadline whose look-up is under way, each long before the resolver would have given up.
TEST(AutoProxy, UnServeurDeNomsMuetNeRetientNiLEvaluationNiLArret) {
  const char* LConfiguration = std::getenv(CVariableDnsMuet);
  if (!LConfiguration) {
    if (std::system("/usr/bin/unshare --user --map-root-user --mount --net true") != 0)
      GTEST_SKIP() << "no user, mount and network namespaces here (unshare)";
    TDossier d;
    const std::string LFichier = d.Chemin + "/resolv.conf";
    std::ofstream(LFichier) << "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n";
    const ::testing::TestInfo* i = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_EQ(RelancerDansUnEspaceDeNoms(std::string(i->test_suite_name()) + "." + i->name(), LFichier), "");
    return;
  }
  const int LDns = PreparerDnsMuet(LConfiguration);
  if (LDns < 0) GTEST_SKIP() << "namespace refused: " << std::strerror(errno);
  using namespace std::chrono;
  const auto LDebut = steady_clock::now();
  const TypeResultatScriptAutoProxy r = EvaluerScriptAutoProxy(
      u"function FindProxyForURL(url, host) { return dnsResolve('muet.test') ? 'DIRECT' : 'PROXY p:1'; }",
      u"http://a.test/", u"a.test", TypeLimitesScriptAutoProxy{});
  const auto LDuree = steady_clock::now() - LDebut;
  EXPECT_FALSE(r.Succes);
  EXPECT_EQ(r.Erreur, u"délai d'évaluation dépassé (1000 ms)");
  EXPECT_TRUE(QuestionRecue(LDns)) << "the look-up never reached the name server";
  EXPECT_LT(LDuree, seconds(10)) << duration_cast<milliseconds>(LDuree).count() << " ms";

  TEssaiAutoProxy e;
  TypeLimitesScriptAutoProxy LSansFin;
  LSansFin.DelaiMaxMs = INT64_MAX / 2;
  e.Thread.DefinirLimitesScriptAutoProxy(LSansFin);
  TServeurHttp* s = nullptr;
  const String LScript =
      e.Script(s, "function FindProxyForURL(url, host) { return isResolvable('muet.test') ? 'DIRECT' : 'PROXY p:1'; }");
  TRef<TTraitementAutoProxy> t = TTraitementAutoProxy::Creer(e.Attente.Get(), &e.Thread, LScript, u"http://a.test/");
  e.Thread.AjouterTraitement(static_cast<ITraitementAutoProxy*>(t.Get()));
  ASSERT_TRUE(QuestionRecue(LDns)) << "the look-up never reached the name server";
  const auto LArret = steady_clock::now();
  e.Thread.DemanderArret();
  e.Thread.AttendreFin();
  const auto LDureeArret = steady_clock::now() - LArret;
  EXPECT_FALSE(t->GetSucces());
  EXPECT_NE(t->GetTraces().find(u"évaluation interrompue"), String::npos) << ChaineVersUtf8(t->GetTraces());
  EXPECT_LT(LDureeArret, seconds(10)) << duration_cast<milliseconds>(LDureeArret).count() << " ms";
  ::close(LDns);
}

// The script is kept by its address while its answer says it is fresh, and the proxies of an address
// for a short time: with the server gone, the same address is still answered, and another one only
// when the script was kept. A table of answers' headers: the freshness read from them, and whether the
// script served on loopback with them is kept.
TEST(AutoProxy, ScriptEtReponsesGardes) {
  struct TCas {
    const char* Entetes;
    int64_t FraicheurMs;
  } CCas[] = {
      {"", 0},
      {"Cache-Control: public, max-age=600\r\n", 600'000},
      {"Cache-Control: max-age=999999\r\n", 86'400'000},  // at most a day
      {"Cache-Control: no-store\r\n", 0},
      {"Cache-Control: No-Cache\r\n", 0},
      {"Cache-Control: max-age=600, no-store\r\n", 0},
      {"Cache-Control: max-age=600\r\nCache-Control: no-cache\r\n", 0},
      {"Date: Tue, 15 Dec 2026 10:00:00 GMT\r\nExpires: Tue, 15 Dec 2026 10:10:00 GMT\r\n", 600'000},
      {"Date: Tue, 15 Dec 2026 10:00:00 GMT\r\nExpires: Tuesday, 15-Dec-26 10:10:00 GMT\r\nAge: 60\r\n", 540'000},
      {"Date: Tue, 15 Dec 2026 10:00:00 GMT\r\nExpires: Tue Dec 15 09:50:00 2026\r\n", 0},  // already past
      {"Expires: Fri, 01 Jan 2100 00:00:00 GMT\r\n", 86'400'000},  // from now without a date, at most a day
      {"Expires: 0\r\n", 0},
      {"Cache-Control: max-age=0\r\nExpires: Fri, 01 Jan 2100 00:00:00 GMT\r\n", 0},  // max-age first
      {"Cache-Control: no-store\r\nExpires: Fri, 01 Jan 2100 00:00:00 GMT\r\n", 0},
  };
  TEssaiAutoProxy e;
  const std::string LCorps = "function FindProxyForURL(url, host) { return 'PROXY p-' + host + ':1'; }";
  int n = 0;
  for (const TCas& c : CCas) {
    SCOPED_TRACE(c.Entetes);
    EXPECT_EQ(FraicheurScriptAutoProxyMs(Utf8VersChaine(std::string("HTTP/1.1 200 OK\r\n") + c.Entetes),
                                         static_cast<int64_t>(std::time(nullptr))),
              c.FraicheurMs);
    ViderCachesAutoProxy();
    const std::string LFichier = e.Dossier.Chemin + "/reponse" + std::to_string(n++);
    std::ofstream(LFichier, std::ios::binary)
        << "HTTP/1.1 200 OK\r\nContent-Type: application/x-ns-proxy-autoconfig\r\n"
        << c.Entetes << "Content-Length: " << LCorps.size() << "\r\nConnection: close\r\n\r\n"
        << LCorps;
    auto LServeur = std::make_unique<TServeurHttp>("", "", LFichier);
    const String LUrl = Utf8VersChaine("http://127.0.0.1:" + Port(LServeur->Port) + "/proxy.pac");
    EXPECT_EQ(e.Resoudre(LUrl, u"http://un.test:80/")->GetProxy(), u"p-un.test:1");
    LServeur.reset();
    EXPECT_EQ(e.Resoudre(LUrl, u"http://un.test:80/")->GetProxy(), u"p-un.test:1");
    auto LAutre = e.Resoudre(LUrl, u"http://deux.test:80/");
    EXPECT_EQ(LAutre->GetSucces(), c.FraicheurMs > 0) << ChaineVersUtf8(LAutre->GetTraces());
    EXPECT_EQ(LAutre->GetProxy(), c.FraicheurMs > 0 ? u"p-deux.test:1" : u"");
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
    const TCrochetTemporaire LRecherche(DefinirRechercheWpad, {c.Domaine, u"127.0.0.1", LDns.Port}, {});
    EXPECT_EQ(DetecterUrlConfigAutoWpad(CDetectionWpadDns), c.Attendu) << ChaineVersUtf8(c.Domaine);
  }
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
    const TCrochetTemporaire LRecherche(DefinirRechercheWpad, {c.Domaine, u"127.0.0.1", LDns.Port}, {});
    EXPECT_EQ(DetecterUrlConfigAutoWpad(CDetectionWpadDns), c.Attendu) << ChaineVersUtf8(c.Domaine);
    EXPECT_EQ(DetecterUrlConfigAutoWpad(CDetectionWpadDhcp), u"");
  }
  // The treatment sets the address, or only adds it to the known ones when one is set.
  TEssaiAutoProxy e;
  const TCrochetTemporaire LRecherche(DefinirRechercheWpad, {u"x.b.test", u"127.0.0.1", LDns.Port}, {});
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
}

}  // namespace
