/*
 * Finds the proxies to use for an address by running an automatic configuration script.
 * ResoudreAutoProxy takes the script's address from the caller or finds it through DNS, fetches
 * the script without a proxy, has it evaluated and returns the proxies with a trace of the steps.
 * Two process-wide caches, under one lock, spare repeated fetches and evaluations. The two
 * treatment classes start this work through LancerTravail, and their Executer passes the result to
 * the client configuration once the work is finished.
 */
#include "AutoProxy.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <libpsl.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ClientHttp.h"
#include "UrlHttp.h"
#include "base/BibliothequeDifferee.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/LectureEntier.h"
#include "base/MasquageSecrets.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"

namespace {

inline constexpr TChaineRessource STraceAppelUrlConfig{
    u"Appel au service AutoProxy en utilisant l'adresse de configuration automatique %s"};
inline constexpr TChaineRessource STraceAppelAutomatique{u"Appel au service AutoProxy en mode automatique"};
inline constexpr TChaineRessource STraceAdresseEvaluee{u"Adresse évaluée : %s"};
inline constexpr TChaineRessource STraceProxiesObtenus{u"Serveurs proxy obtenus : %s"};
inline constexpr TChaineRessource STraceAdresseDecouverte{u"Adresse de configuration automatique découverte : %s"};
inline constexpr TChaineRessource STraceErreurScript{u"Erreur du script : %s"};

constexpr const char16_t* CFonctionResolution = u"WinHttpGetProxyForUrl";
// The script is fetched within these bounds.
constexpr uint64_t CTailleMaxScript = uint64_t{1} << 20;
constexpr int32_t CDelaiMaxScript = 30000;

std::mutex GVerrouRecherche;
TypeRechercheWpad GRecherche;

// Returns a copy made under the lock, so a search goes on with one consistent setting while
// DefinirRechercheWpad replaces it.
TypeRechercheWpad Recherche() {
  std::lock_guard LVerrou(GVerrouRecherche);
  return GRecherche;
}

// Whether the resolver knows an A record for ANom.
bool NomConnuDns(const std::string& ANom, res_state AEtat) {
  unsigned char LReponse[NS_PACKETSZ * 4];
  const int n = res_nquery(AEtat, ANom.c_str(), ns_c_in, ns_t_a, LReponse, sizeof LReponse);
  if (n <= 0) return false;
  ns_msg LMessage;
  if (ns_initparse(LReponse, n, &LMessage) != 0) return false;
  // The answer may list a CNAME before the address, so the records are searched in turn rather
  // than only the first being read.
  for (int i = 0; i < ns_msg_count(LMessage, ns_s_an); ++i) {
    ns_rr r;
    if (ns_parserr(&LMessage, ns_s_an, i, &r) == 0 && ns_rr_type(r) == ns_t_a) return true;
  }
  return false;
}

// The length of ADomaine's registrable domain (a label under its public suffix, by the operating system's Public
// Suffix List, else libpsl's own copy); 0 when there is none (a public suffix, a single label).
// libpsl, loaded at the first search (base/BibliothequeDifferee.h).
// clang-format off
#define ORVIK_FONCTIONS_PSL(X) \
  X(psl_builtin) \
  X(psl_free) \
  X(psl_latest) \
  X(psl_registrable_domain)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiPsl, ApiPsl, ORVIK_SONAME, ORVIK_FONCTIONS_PSL)

size_t TailleDomaineEnregistrable(const std::string& ADomaine) {
  const TApiPsl& p = ApiPsl();
  if (!p.Erreur.empty() || ADomaine.empty()) return 0;  // without libpsl no domain is known: no search
  // The list is loaded once and kept for the process; this line must follow the test on Erreur,
  // because it calls functions that exist only after a successful load. The list from psl_builtin
  // belongs to libpsl and must not be freed, so it stays outside the unique_ptr.
  static const std::unique_ptr<psl_ctx_t, void (*)(psl_ctx_t*)> CListe(p.psl_latest(nullptr), p.psl_free);
  const psl_ctx_t* LListe = CListe ? CListe.get() : p.psl_builtin();
  if (!LListe) return 0;
  const char* r = p.psl_registrable_domain(LListe, ADomaine.c_str());
  // psl_registrable_domain answers a pointer into the string it was given, so this is the length
  // of the end of ADomaine: "a.example.co.uk" gives 13, for "example.co.uk".
  return r ? std::strlen(r) : 0;
}

String DetecterParDns() {
  const TypeRechercheWpad LRecherche = Recherche();
  struct __res_state LEtat {};
  if (res_ninit(&LEtat) != 0) return {};
  const auto LFermeture = SurSortie([&] { res_nclose(&LEtat); });
  // A bounded look-up: two seconds, one retry.
  LEtat.retrans = 2;
  LEtat.retry = 1;
  if (!LRecherche.ServeurDns.empty()) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(LRecherche.PortDns);
    if (inet_pton(AF_INET, ChaineVersUtf8(LRecherche.ServeurDns).c_str(), &a.sin_addr) != 1) return {};
    LEtat.nsaddr_list[0] = a;
    LEtat.nscount = 1;
  }
  // The domain is brought to lower case without a final dot, as the suffix list is matched and the
  // lengths compared on that form.
  std::string LDomaine =
      LRecherche.Domaine.empty() ? std::string(LEtat.defdname) : ChaineVersUtf8(Trim(LRecherche.Domaine));
  while (!LDomaine.empty() && LDomaine.back() == '.') LDomaine.pop_back();
  LDomaine = ChaineVersUtf8(MinusculesInvariant(Utf8VersChaine(LDomaine)));
  // Up to the registrable domain and no further: never "wpad.<public suffix>" ("wpad.co.uk"), whose
  // owner is nobody's network.
  const size_t LRegistrable = TailleDomaineEnregistrable(LDomaine);
  if (LRegistrable == 0) return {};
  // With "a.b.example.com" the names tried are wpad.a.b.example.com, wpad.b.example.com and
  // wpad.example.com; the domain is then 11 characters long, as is the registrable one, and the
  // search ends.
  for (;;) {
    const std::string LNom = "wpad." + LDomaine;
    if (NomConnuDns(LNom + ".", &LEtat)) return Utf8VersChaine("http://" + LNom + "/wpad.dat");
    if (LDomaine.size() <= LRegistrable) return {};
    // A dot is sure to be found: the domain is longer than the registrable one that ends it, so at
    // least one label stands before it.
    LDomaine.erase(0, LDomaine.find('.') + 1);
  }
}

// The process's caches: a script by its address while the freshness its answer gave lasts
// (FraicheurScriptAutoProxyMs), and the proxies a script gave for an address for CDureeReponseMs. Each
// holds CEntreesCacheMax entries at most.
constexpr int64_t CDureeReponseMs = 30'000;
constexpr int64_t CFraicheurMaxSecondes = 86'400;
constexpr size_t CEntreesCacheMax = 64;

// Fin is the tick count from which the entry is stale; at exactly that tick it is no longer
// served.
struct TEntreeCache {
  String Texte;
  int64_t Fin = 0;
};

std::mutex GVerrouCaches;
std::map<String, TEntreeCache> GScripts;
std::map<std::pair<String, String>, TEntreeCache> GReponses;

// On a miss ATexte keeps its value. A stale entry is removed on the way, which is why reading
// takes the map by non-const reference.
template <typename TCle>
bool LireCache(std::map<TCle, TEntreeCache>& ACache, const TCle& ACle, String& ATexte) {
  std::lock_guard LVerrou(GVerrouCaches);
  const auto i = ACache.find(ACle);
  if (i == ACache.end()) return false;
  if (TickCountCourant() >= i->second.Fin) {
    ACache.erase(i);
    return false;
  }
  ATexte = i->second.Texte;
  return true;
}

template <typename TCle>
void EcrireCache(std::map<TCle, TEntreeCache>& ACache, const TCle& ACle, const String& ATexte, int64_t ADureeMs) {
  // A script whose answer gives no freshness arrives with 0 and is simply not stored.
  if (ADureeMs <= 0) return;
  std::lock_guard LVerrou(GVerrouCaches);
  const int64_t LMaintenant = TickCountCourant();
  if (ACache.size() >= CEntreesCacheMax)
    std::erase_if(ACache, [&](const auto& e) { return e.second.Fin <= LMaintenant; });
  // When no entry is stale, the one with the smallest key goes, whatever its age, which keeps the
  // map at 64 entries at most.
  if (ACache.size() >= CEntreesCacheMax) ACache.erase(ACache.begin());
  ACache[ACle] = {ATexte, LMaintenant + ADureeMs};
}

// An HTTP date (the IMF form "Sun, 06 Nov 1994 08:49:37 GMT", RFC 850's "Sunday, 06-Nov-94 08:49:37
// GMT" or asctime's "Sun Nov  6 08:49:37 1994") in seconds since 1970; false for anything else.
bool LireDateHttp(std::string_view ATexte, int64_t& ASecondes) {
  static constexpr std::string_view CMois[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                               "jul", "aug", "sep", "oct", "nov", "dec"};
  std::vector<std::string> LJetons;
  std::string LJeton;
  // Splitting at spaces, commas and dashes makes the three forms alike: "Sunday, 06-Nov-94
  // 08:49:37 GMT" gives sunday, 06, nov, 94, 08:49:37 and gmt. The space added at the end pushes
  // out the last token.
  for (const char c : std::string(ATexte) + " ") {
    if (c == ' ' || c == ',' || c == '-' || c == '\t') {
      if (!LJeton.empty()) LJetons.push_back(std::exchange(LJeton, {}));
    } else {
      LJeton += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  int LMois = -1, h = -1, m = -1, sec = -1;
  std::vector<int> LNombres;
  // Tokens are recognised by their shape, not their place, since asctime puts the year last.
  // Weekdays, the zone and other unknown words match no branch and are ignored; a second time or
  // month, or a third number, refuses the date.
  for (const std::string& j : LJetons) {
    if (j.find(':') != std::string::npos) {
      // LFin catches a character after the seconds: sscanf then counts 4 instead of 3 and the date
      // is refused.
      char LFin = 0;
      if (h >= 0 || std::sscanf(j.c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &LFin) != 3) return false;
    } else if (std::all_of(j.begin(), j.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      // Four digits at most keep stoi in range.
      if (j.size() > 4 || LNombres.size() == 2) return false;
      LNombres.push_back(std::stoi(j));
    } else if (const auto* i = std::find(std::begin(CMois), std::end(CMois), j); i != std::end(CMois)) {
      if (LMois >= 0) return false;
      LMois = static_cast<int>(i - std::begin(CMois));
    }
  }
  if (LMois < 0 || h < 0 || LNombres.size() != 2) return false;
  int LAnnee = LNombres[1];
  // Two-digit years: 94 becomes 1994 and 25 becomes 2025; 70 is the first one read as 19xx.
  if (LAnnee < 100) LAnnee += LAnnee < 70 ? 2000 : 1900;
  if (LNombres[0] < 1 || LNombres[0] > 31 || h > 23 || m > 59 || sec > 60 || LAnnee < 1970 || LAnnee > 9999)
    return false;
  std::tm t{};
  t.tm_year = LAnnee - 1900;
  t.tm_mon = LMois;
  t.tm_mday = LNombres[0];
  t.tm_hour = h;
  t.tm_min = m;
  t.tm_sec = sec;
  // timegm reads the fields as UTC, whatever the machine's time zone, and carries a day past the
  // month's end into the next month.
  ASecondes = static_cast<int64_t>(timegm(&t));
  return true;
}

}  // namespace

// Works out the freshness from the answer's headers: max-age wins over Expires, and with neither
// the result is 0, so the script is not kept. For instance max-age=600 with Age 100 gives 500,000
// ms.
int64_t FraicheurScriptAutoProxyMs(StringView AEntetes, int64_t AMaintenant) {
  std::optional<int64_t> LMaxAge, LExpire, LDate;
  int64_t LAge = 0;
  bool LExpireIllisible = false;
  for (const String& LLigne : DecouperChaine(String(AEntetes), u"\r\n")) {
    const size_t p = LLigne.find(u':');
    if (p == String::npos) continue;
    const String LNom = MinusculesInvariant(Trim(StringView(LLigne).substr(0, p)));
    const String LValeur = Trim(StringView(LLigne).substr(p + 1));
    if (LNom == u"cache-control") {
      for (const String& LDirective : DecouperChaine(MinusculesInvariant(LValeur), u",")) {
        const String d = Trim(LDirective);
        if (d == u"no-store" || d == u"no-cache") return 0;
        if (d.starts_with(u"max-age=")) {
          int64_t n = 0;
          if (!TryTexteEnEntier64(StringView(d).substr(8), n) || n < 0) return 0;
          LMaxAge = LMaxAge ? std::min(*LMaxAge, n) : n;
        }
      }
    } else if (LNom == u"expires") {
      int64_t t = 0;
      if (LireDateHttp(ChaineVersUtf8(LValeur), t))
        LExpire = t;
      else
        LExpireIllisible = true;  // "0" and the like: already stale
    } else if (LNom == u"date") {
      int64_t t = 0;
      if (LireDateHttp(ChaineVersUtf8(LValeur), t)) LDate = t;
    } else if (LNom == u"age") {
      int64_t n = 0;
      if (TryTexteEnEntier64(LValeur, n) && n > 0) LAge = n;
    }
  }
  int64_t LSecondes = 0;
  // Expires is counted from the answer's own Date, so a difference between the server's clock and
  // ours does not distort the result; AMaintenant serves only without a readable Date. Expires at
  // 09:00:00 with Date 08:50:00 gives 600 seconds. Both ways are held to one day before the age is
  // taken off.
  if (LMaxAge)
    LSecondes = std::min(*LMaxAge, CFraicheurMaxSecondes);
  else if (LExpire && !LExpireIllisible)
    LSecondes = std::clamp<int64_t>(*LExpire - LDate.value_or(AMaintenant), 0, CFraicheurMaxSecondes);
  return std::max<int64_t>(LSecondes - LAge, 0) * 1000;
}

namespace {

void Tracer(String& ATraces, StringView ALigne) {
  ATraces += MasquerSecrets(ALigne);  // addresses may carry a user's password
  ATraces += u"\r\n";
}

// The script's text, from the cache or fetched directly (and kept while fresh); raises
// EExceptionWinhttp (12167 for an answer that is not 200).
String TelechargerScript(StringView AUserAgent, StringView AUrlConfig, IAttente* AAttente) {
  String LScript;
  if (LireCache(GScripts, String(AUrlConfig), LScript)) return LScript;
  const TypeUrlDecomposee LUrl = TypeUrlDecomposee::Create(AUrlConfig);
  // The session goes without a proxy, since the proxies are what the script is needed for.
  TSessionClientsHttp LSession({String(AUserAgent), {CAccesSansProxy, {}, {}}});
  TClientHttp LClient(&LSession, LUrl.NomServeur, LUrl.PortTcp);
  TRequeteHttp LRequete(&LClient, AAttente, u"GET", LUrl.ParamUrl + LUrl.ExtraInfo, LUrl.Https, true, u"HTTP/1.1");
  LRequete.AffecterLimites(CTailleMaxScript, CDelaiMaxScript);
  LRequete.Executer({}, u"", false, 0, nullptr);
  if (LRequete.StatutReponse() != u"200")
    throw EExceptionWinhttp(CErreurHttpUnableToDownloadScript, CFonctionResolution);
  const TBytes& LCorps = LRequete.Reponse();
  LScript = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(LCorps.data()), LCorps.size()));
  EcrireCache(GScripts, String(AUrlConfig), LScript,
              FraicheurScriptAutoProxyMs(LRequete.TousLesEntetesReponse(), static_cast<int64_t>(std::time(nullptr))));
  return LScript;
}

}  // namespace

// A search already under way keeps the settings it copied, and the caches are left as they are.
void DefinirRechercheWpad(const TypeRechercheWpad& ARecherche) {
  std::lock_guard LVerrou(GVerrouRecherche);
  GRecherche = ARecherche;
}

void ViderCachesAutoProxy() {
  std::lock_guard LVerrou(GVerrouCaches);
  GScripts.clear();
  GReponses.clear();
}

String DetecterUrlConfigAutoWpad(uint32_t ACibles) {
  // DHCP (option 252) is not offered by the network manager here: only DNS answers.
  if (ACibles & CDetectionWpadDns) return DetecterParDns();
  return {};
}

// Failures are told through Succes and Traces rather than by exceptions, save for EAbort and the
// errors that EstGraveNePasIgnorer picks out, which pass through to the caller.
TypeResultatAutoProxy ResoudreAutoProxy(StringView AUserAgent, StringView AUrlConfig, StringView AUrl,
                                        IAttente* AAttente, const TypeLimitesScriptAutoProxy& ALimites) {
  TypeResultatAutoProxy r;
  try {
    String LUrlConfig(AUrlConfig);
    if (!LUrlConfig.empty()) {
      Tracer(r.Traces, Format(ChargerRessource(STraceAppelUrlConfig), {LUrlConfig}));
    } else {
      Tracer(r.Traces, ChargerRessource(STraceAppelAutomatique));
    }
    Tracer(r.Traces, Format(ChargerRessource(STraceAdresseEvaluee), {String(AUrl)}));
    if (LUrlConfig.empty()) {
      // Discovery is not cached: without a configuration address, each call searches DNS again
      // before the caches are read.
      LUrlConfig = DetecterUrlConfigAutoWpad(CDetectionWpadDhcp | CDetectionWpadDns);
      if (LUrlConfig.empty()) throw EExceptionWinhttp(CErreurHttpAutodetectionFailed, CFonctionResolution);
      Tracer(r.Traces, Format(ChargerRessource(STraceAdresseDecouverte), {LUrlConfig}));
    }
    const TypeUrlDecomposee LCible = TypeUrlDecomposee::Create(AUrl);
    const std::pair<String, String> LCle{LUrlConfig, String(AUrl)};
    // A hit skips both the fetch and the evaluation. Only successes are stored, so a failing
    // script is evaluated again at the next call.
    if (!LireCache(GReponses, LCle, r.Proxies)) {
      const String LScript = TelechargerScript(AUserAgent, LUrlConfig, AAttente);
      const TypeResultatScriptAutoProxy LEvaluation =
          EvaluerScriptAutoProxy(LScript, AUrl, LCible.NomServeur, ALimites);
      if (!LEvaluation.Succes) {
        Tracer(r.Traces, Format(ChargerRessource(STraceErreurScript), {LEvaluation.Erreur}));
        throw EExceptionWinhttp(CErreurHttpBadAutoProxyScript, CFonctionResolution);
      }
      r.Proxies = LEvaluation.Proxies;
      EcrireCache(GReponses, LCle, r.Proxies, CDureeReponseMs);
    }
    Tracer(r.Traces, Format(ChargerRessource(STraceProxiesObtenus), {r.Proxies}));
    r.Succes = true;
  } catch (const EAbort&) {
    throw;
  } catch (const EExceptionWinhttp& e) {
    // A failure of the fetch names its own step; what failed here is the look-up.
    Tracer(r.Traces, EExceptionWinhttp(e.Code(), CFonctionResolution).Message());
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    Tracer(r.Traces, e.Message());
  }
  return r;
}

// ---- Treatments ----

TTraitementAutoProxy::TTraitementAutoProxy(IReveilThread* AReveilThread, StringView AUrl)
    : TImplemente(AReveilThread), FUrl(AUrl) {}

// The work is given its own copies of the texts, because the views passed in may not outlive this
// call; the agent and the limits are read from AThreadConfig before the work starts.
TRef<TTraitementAutoProxy> TTraitementAutoProxy::Creer(IReveilThread* AReveilThread,
                                                       TThreadConfigClientsHttp* AThreadConfig, StringView AUrlConfig,
                                                       StringView AUrl, const String* AUserAgent) {
  TRef<TTraitementAutoProxy> r = NouveauRef<TTraitementAutoProxy>(AReveilThread, AUrl);
  TTraitementAutoProxy* t = r.Get();
  String LAgentDonne = AUserAgent ? *AUserAgent : AThreadConfig->UserAgent();
  r->LancerTravail(AThreadConfig, [t, LAgent = std::move(LAgentDonne), LUrlConfig = String(AUrlConfig),
                                   LLimites = AThreadConfig->LimitesScriptAutoProxy()] {
    const TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    t->FResultat = ResoudreAutoProxy(LAgent, LUrlConfig, t->FUrl, LAttente.Get(), LLimites);
  });
  return r;
}

TRef<TTraitementAutoProxy> TTraitementAutoProxy::CreateCompUrl(IReveilThread* AReveilThread,
                                                               TThreadConfigClientsHttp* AThreadConfig,
                                                               StringView AUrlConfig, StringView ANomServeur,
                                                               uint16_t APortTcp, bool AHttps) {
  TypeUrlDecomposee LUrl;
  LUrl.Https = AHttps;
  LUrl.Protocole = AHttps ? u"https" : u"http";
  LUrl.NomServeur = ANomServeur;
  LUrl.PortTcp = APortTcp;
  LUrl.ParamUrl = u"/";
  return Creer(AReveilThread, AThreadConfig, AUrlConfig, LUrl.GetUrlComplete());
}

void TTraitementAutoProxy::Executer(TypeConfigClientsHttp& AConfig) {
  // FResultat is written by the work, so nothing is read from it until TravailFini says yes;
  // before that the call changes nothing.
  if (!TravailFini()) return;
  if (std::exception_ptr e = EchecTravail()) std::rethrow_exception(e);
  FSucces = FResultat.Succes;
  if (!FResultat.Proxies.empty()) {
    const TStringDynArray LProxies = DecouperChaine(FResultat.Proxies, u";");
    // Each proxy becomes known to the configuration, and the first is the one kept: "p1:80;p2:80"
    // gives FProxy "p1:80".
    for (const String& p : LProxies) AConfig.AjouterProxyConnu(p);
    FProxy = LProxies.front();
  }
  FTraces = FResultat.Traces;
  MarquerAcheve();
}

TRef<TTraitementWpad> TTraitementWpad::Creer(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                             uint32_t ACible) {
  TRef<TTraitementWpad> r = NouveauRef<TTraitementWpad>(AReveilThread);
  TTraitementWpad* t = r.Get();
  r->LancerTravail(AThreadConfig, [t, ACible] { t->FUrl = DetecterUrlConfigAutoWpad(ACible); });
  return r;
}

void TTraitementWpad::Executer(TypeConfigClientsHttp& AConfig) {
  if (!TravailFini()) return;
  if (!FUrl.empty()) {
    // An address already configured is not replaced; the one found is then only added to the known
    // ones.
    if (!AConfig.FUrlConfigProxies.empty())
      AConfig.AjouterUrlConfigProxiesConnue(FUrl);
    else
      AConfig.SetUrlConfigProxies(FUrl);
  }
  MarquerAcheve();
}
