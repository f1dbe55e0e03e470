#include "AutoProxy.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <mutex>

#include "ClientHttp.h"
#include "UrlHttp.h"
#include "base/Format.h"
#include "base/MasquageSecrets.h"
#include "base/SortieDePortee.h"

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
  for (int i = 0; i < ns_msg_count(LMessage, ns_s_an); ++i) {
    ns_rr r;
    if (ns_parserr(&LMessage, ns_s_an, i, &r) == 0 && ns_rr_type(r) == ns_t_a) return true;
  }
  return false;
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
  std::string LDomaine =
      LRecherche.Domaine.empty() ? std::string(LEtat.defdname) : ChaineVersUtf8(Trim(LRecherche.Domaine));
  while (!LDomaine.empty() && LDomaine.back() == '.') LDomaine.pop_back();
  // Down to a domain of two labels: never "wpad.<top-level domain>".
  while (LDomaine.find('.') != std::string::npos) {
    const std::string LNom = "wpad." + LDomaine;
    if (NomConnuDns(LNom + ".", &LEtat)) return Utf8VersChaine("http://" + LNom + "/wpad.dat");
    LDomaine.erase(0, LDomaine.find('.') + 1);
  }
  return {};
}

void Tracer(String& ATraces, StringView ALigne) {
  ATraces += MasquerSecrets(ALigne);  // addresses may carry a user's password
  ATraces += u"\r\n";
}

// The script's text, fetched directly; raises EExceptionWinhttp (12167 for an answer that is not 200).
String TelechargerScript(StringView AUserAgent, StringView AUrlConfig, IAttente* AAttente) {
  const TypeUrlDecomposee LUrl = TypeUrlDecomposee::Create(AUrlConfig);
  TSessionClientsHttp LSession({String(AUserAgent), {CAccesSansProxy, {}, {}}});
  TClientHttp LClient(&LSession, LUrl.NomServeur, LUrl.PortTcp);
  TRequeteHttp LRequete(&LClient, AAttente, u"GET", LUrl.ParamUrl + LUrl.ExtraInfo, LUrl.Https, true, u"HTTP/1.1");
  LRequete.AffecterLimites(CTailleMaxScript, CDelaiMaxScript);
  LRequete.Executer({}, u"", false, 0, nullptr);
  if (LRequete.StatutReponse() != u"200")
    throw EExceptionWinhttp(CErreurHttpUnableToDownloadScript, CFonctionResolution);
  const TBytes& LCorps = LRequete.Reponse();
  return Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(LCorps.data()), LCorps.size()));
}

}  // namespace

void DefinirRechercheWpad(const TypeRechercheWpad& ARecherche) {
  std::lock_guard LVerrou(GVerrouRecherche);
  GRecherche = ARecherche;
}

String DetecterUrlConfigAutoWpad(uint32_t ACibles) {
  // DHCP (option 252) is not offered by the network manager here: only DNS answers.
  if (ACibles & CDetectionWpadDns) return DetecterParDns();
  return {};
}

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
      LUrlConfig = DetecterUrlConfigAutoWpad(CDetectionWpadDhcp | CDetectionWpadDns);
      if (LUrlConfig.empty()) throw EExceptionWinhttp(CErreurHttpAutodetectionFailed, CFonctionResolution);
      Tracer(r.Traces, Format(ChargerRessource(STraceAdresseDecouverte), {LUrlConfig}));
    }
    const TypeUrlDecomposee LCible = TypeUrlDecomposee::Create(AUrl);
    const String LScript = TelechargerScript(AUserAgent, LUrlConfig, AAttente);
    const TypeResultatScriptAutoProxy LEvaluation = EvaluerScriptAutoProxy(LScript, AUrl, LCible.NomServeur, ALimites);
    if (!LEvaluation.Succes) {
      Tracer(r.Traces, Format(ChargerRessource(STraceErreurScript), {LEvaluation.Erreur}));
      throw EExceptionWinhttp(CErreurHttpBadAutoProxyScript, CFonctionResolution);
    }
    r.Proxies = LEvaluation.Proxies;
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

TRef<TTraitementAutoProxy> TTraitementAutoProxy::Creer(IReveilThread* AReveilThread,
                                                       TThreadConfigClientsHttp* AThreadConfig, StringView AUrlConfig,
                                                       StringView AUrl, const String* AUserAgent) {
  TRef<TTraitementAutoProxy> r = NouveauRef<TTraitementAutoProxy>(AReveilThread, AUrl);
  TTraitementAutoProxy* t = r.Get();
  String LAgentDonne = AUserAgent ? *AUserAgent : AThreadConfig->UserAgent();
  r->LancerTravail(AThreadConfig, [t, LAgent = std::move(LAgentDonne), LUrlConfig = String(AUrlConfig)] {
    const TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    t->FResultat = ResoudreAutoProxy(LAgent, LUrlConfig, t->FUrl, LAttente.Get());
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
  if (!TravailFini()) return;
  if (std::exception_ptr e = EchecTravail()) std::rethrow_exception(e);
  FSucces = FResultat.Succes;
  if (!FResultat.Proxies.empty()) {
    const TStringDynArray LProxies = DecouperChaine(FResultat.Proxies, u";");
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
    if (!AConfig.FUrlConfigProxies.empty())
      AConfig.AjouterUrlConfigProxiesConnue(FUrl);
    else
      AConfig.SetUrlConfigProxies(FUrl);
  }
  MarquerAcheve();
}
