/*
 * Works out which proxy, if any, a server is reached through. The default setting is built from
 * the environment on first demand and kept under a mutex, unless a caller has already put its own
 * in place. ProxyPourServeur resolves a request for the default through it, then tries the bypass
 * list before it looks for a proxy entry fitting the scheme.
 */
#include "TypesClientHttp.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "base/TexteLocale.h"

namespace {

std::mutex GVerrouDefaut;
// Empty until the first read or the first SetConfigProxyParDefaut; once filled, later changes to
// the environment are not seen.
std::optional<TypeInfoProxyHttp> GDefaut;

String Variable(const char* ANom) {
  const char* v = std::getenv(ANom);
  return v ? Utf8VersChaine(v) : String();
}

// "http://host:3128/" → "host:3128".
String AdresseDepuisUrl(String AUrl) {
  if (const size_t p = AUrl.find(u"://"); p != String::npos) AUrl.erase(0, p + 3);
  if (const size_t p = AUrl.find(u'/'); p != String::npos) AUrl.erase(p);
  return AUrl;
}

TypeInfoProxyHttp DepuisEnvironnement() {
  // The upper-case HTTP_PROXY is not read: a CGI context sets it from a request header.
  const String LHttp = AdresseDepuisUrl(Trim(Variable("http_proxy")));
  String LHttps = Trim(Variable("https_proxy"));
  if (LHttps.empty()) LHttps = Trim(Variable("HTTPS_PROXY"));
  LHttps = AdresseDepuisUrl(LHttps);
  String LSans = Variable("no_proxy");
  if (LSans.empty()) LSans = Variable("NO_PROXY");
  TypeInfoProxyHttp r{CAccesSansProxy, {}, {}};
  if (LHttp.empty() && LHttps.empty()) return r;
  r.GenreConfig = CAccesProxyNomme;
  // One shared address is written without a scheme and so serves both. With http_proxy alone the
  // result is "http=host:3128", and https servers are then reached directly.
  if (LHttp == LHttps)
    r.ServeurProxy = LHttp;
  else if (LHttps.empty())
    r.ServeurProxy = u"http=" + LHttp;
  else if (LHttp.empty())
    r.ServeurProxy = u"https=" + LHttps;
  else
    r.ServeurProxy = u"http=" + LHttp + u";https=" + LHttps;
  for (String& e : DecouperChaine(LSans, u",")) {
    e = Trim(e);
    if (e.empty()) continue;
    if (e.front() == u'.') e.insert(0, u"*");
    if (!r.PasDeProxyPour.empty()) r.PasDeProxyPour += u';';
    r.PasDeProxyPour += e;
  }
  return r;
}

// "*" stands for any run of characters; the rest compares ignoring case.
bool Correspond(StringView AModele, StringView ANom) {
  if (AModele.empty()) return ANom.empty();
  if (AModele.front() == u'*') {
    // The bound is inclusive so that the star may also swallow the whole rest: "a*" matches "a".
    for (size_t i = 0; i <= ANom.size(); ++i)
      if (Correspond(AModele.substr(1), ANom.substr(i))) return true;
    return false;
  }
  return !ANom.empty() && MinusculesInvariant(AModele.substr(0, 1)) == MinusculesInvariant(ANom.substr(0, 1)) &&
         Correspond(AModele.substr(1), ANom.substr(1));
}

}  // namespace

TypeInfoProxyHttp TypeInfoProxyHttp::GetConfigProxyParDefaut() {
  std::lock_guard LVerrou(GVerrouDefaut);
  if (!GDefaut) GDefaut = DepuisEnvironnement();
  return *GDefaut;
}

void TypeInfoProxyHttp::SetConfigProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy) {
  std::lock_guard LVerrou(GVerrouDefaut);
  GDefaut = AInfoProxy;
}

bool TypeInfoAuthHttp::MemesValeurs(const TypeInfoAuthHttp& AAutre) const {
  return Schema == AAutre.Schema && Identifiant.FValeurChiffree == AAutre.Identifiant.FValeurChiffree &&
         MotDePasse.FValeurChiffree == AAutre.MotDePasse.FValeurChiffree;
}

String ProxyPourServeur(const TypeInfoProxyHttp& AInfoProxy, StringView ANomServeur, bool AHttps) {
  // The default is resolved once only: if it is itself CAccesProxyParDefaut, the next test gives a
  // direct connection.
  const TypeInfoProxyHttp LInfo =
      AInfoProxy.GenreConfig == CAccesProxyParDefaut ? TypeInfoProxyHttp::GetConfigProxyParDefaut() : AInfoProxy;
  if (LInfo.GenreConfig != CAccesProxyNomme) return {};
  const bool LSansPoint = ANomServeur.find(u'.') == StringView::npos;
  String LEntree;
  // Walks the entries, split by ";" or by blanks and control characters, until AFaire returns
  // true; empty entries are skipped.
  auto LParcourir = [](StringView ATexte, auto&& AFaire) {
    size_t i = 0;
    while (i < ATexte.size()) {
      while (i < ATexte.size() && (ATexte[i] == u';' || ATexte[i] <= u' ')) ++i;
      size_t j = i;
      while (j < ATexte.size() && ATexte[j] != u';' && ATexte[j] > u' ') ++j;
      if (j > i && AFaire(ATexte.substr(i, j - i))) return;
      i = j;
    }
  };
  bool LDirect = false;
  LParcourir(LInfo.PasDeProxyPour, [&](StringView e) {
    LDirect = (e == u"<local>" && LSansPoint) || Correspond(e, ANomServeur);
    return LDirect;
  });
  if (LDirect) return {};
  String r;
  // The first fitting entry wins: "http=a:1;https=b:2" gives "b:2" for https, but "a:1;https=b:2"
  // gives "a:1", as an entry without scheme fits both.
  LParcourir(LInfo.ServeurProxy, [&](StringView e) {
    const size_t LEgal = e.find(u'=');
    if (LEgal == StringView::npos) {
      r = String(e);
      return true;
    }
    const String LSchema = MinusculesInvariant(e.substr(0, LEgal));
    if (LSchema == (AHttps ? u"https" : u"http")) {
      r = String(e.substr(LEgal + 1));
      return true;
    }
    return false;
  });
  return r;
}
