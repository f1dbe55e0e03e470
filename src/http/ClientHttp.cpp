#include "ClientHttp.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <mutex>

#include "base/BibliothequeDifferee.h"
#include "base/ChaineRessource.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "platform/MagasinReglages.h"
#include "platform/ReserveThreads.h"

namespace {

inline constexpr TChaineRessource SRequeteInterrompue{u"La requête HTTP a été interrompue."};
inline constexpr TChaineRessource SArretApplication{u"Arrêt de l'application en cours..."};
inline constexpr TChaineRessource SSquidSansHttp11{
    u"L'authentification Windows a échoué car vous utilisez la version %0:s de Squid qui ne gère pas HTTP version "
    u"1.1\r\nEntêtes HTTP :\r\n%1:s"};
inline constexpr TChaineRessource SProxySansHttp11{
    u"L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas HTTP version 1.1\r\nEntêtes "
    u"HTTP :\r\n%s"};

// Steps named in the complement of a failure.
constexpr const char16_t* CApiReceiveResponse = u"API_RECEIVE_RESPONSE";
constexpr const char16_t* CApiReadData = u"API_READ_DATA";
constexpr const char16_t* CApiWriteData = u"API_WRITE_DATA";
constexpr const char16_t* CApiSendRequest = u"API_SEND_REQUEST";

// Redirections followed by one request.
constexpr long CRedirectionsMax = 10;

// The header lines of one answer, in all: under libcurl's own limits (100 KiB a line, 300 KiB in all),
// so that ours always speaks first, with its own error.
constexpr size_t CTailleMaxEntetes = 64 * 1024;

// libcurl, loaded at the first request (base/BibliothequeDifferee.h) and initialised then, before any other
// call.
// clang-format off
#define ORVIK_FONCTIONS_CURL(X) \
  X(curl_easy_cleanup) \
  X(curl_easy_getinfo) \
  X(curl_easy_init) \
  X(curl_easy_setopt) \
  X(curl_free) \
  X(curl_global_init) \
  X(curl_multi_add_handle) \
  X(curl_multi_cleanup) \
  X(curl_multi_info_read) \
  X(curl_multi_init) \
  X(curl_multi_remove_handle) \
  X(curl_multi_setopt) \
  X(curl_multi_socket_action) \
  X(curl_multi_timeout) \
  X(curl_share_cleanup) \
  X(curl_share_init) \
  X(curl_share_setopt) \
  X(curl_slist_append) \
  X(curl_slist_free_all) \
  X(curl_url) \
  X(curl_url_cleanup) \
  X(curl_url_get) \
  X(curl_url_set)
// clang-format on
ORVIK_TABLE_DIFFEREE(TApiCurl, ApiCurlChargee, ORVIK_SONAME, ORVIK_FONCTIONS_CURL)

// libcurl loaded and initialised; raises EExceptionWinhttp at each call when it cannot be (the loader's or
// libcurl's words).
const TApiCurl& ApiCurl() {
  static const std::string LErreur = [] {
    const TApiCurl& c = ApiCurlChargee();
    if (!c.Erreur.empty()) return c.Erreur;
    return c.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK ? std::string() : std::string("curl_global_init");
  }();
  if (!LErreur.empty()) throw EExceptionWinhttp(CErreurHttpInternalError, Utf8VersChaine(LErreur));
  return ApiCurlChargee();
}

// libcurl loaded and initialised before a request's first call (raises when it cannot be).
void InitialiserCurl() { static_cast<void>(ApiCurl()); }

std::mutex GVerrouAutorites;
std::string GAutorites;

std::mutex GVerrouResolveur;
TResolveurNomsHttp GResolveur;

TResolveurNomsHttp ResolveurCourant() {
  std::lock_guard l(GVerrouResolveur);
  return GResolveur;
}

// The system's resolver: every address of the name, once each, IPv6 ones in brackets.
std::vector<std::string> ResoudreParLeSysteme(const std::string& AHote, uint16_t APort) {
  addrinfo LIndices{};
  LIndices.ai_family = AF_UNSPEC;
  LIndices.ai_socktype = SOCK_STREAM;
  addrinfo* LListe = nullptr;
  std::vector<std::string> r;
  if (getaddrinfo(AHote.c_str(), std::to_string(APort).c_str(), &LIndices, &LListe) != 0) return r;
  for (const addrinfo* a = LListe; a != nullptr; a = a->ai_next) {
    char LTexte[INET6_ADDRSTRLEN] = {};
    std::string s;
    if (a->ai_family == AF_INET &&
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, LTexte, sizeof LTexte))
      s = LTexte;
    else if (a->ai_family == AF_INET6 &&
             inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr, LTexte, sizeof LTexte))
      s = "[" + std::string(LTexte) + "]";
    if (!s.empty() && std::find(r.begin(), r.end(), s) == r.end()) r.push_back(s);
  }
  freeaddrinfo(LListe);
  return r;
}

// Whether AHote is an address written in numbers (IPv6 with or without brackets): libcurl makes it without resolving.
bool EstAdresseNumerique(std::string_view AHote) {
  if (AHote.size() >= 2 && AHote.front() == '[' && AHote.back() == ']') AHote = AHote.substr(1, AHote.size() - 2);
  const std::string h(AHote);
  in6_addr LAdresse{};
  return inet_pton(AF_INET, h.c_str(), &LAdresse) == 1 || inet_pton(AF_INET6, h.c_str(), &LAdresse) == 1;
}

// The scheme, host and port of a URL (the scheme's port when it gives none); empty host when it cannot be read.
struct TOrigineUrl {
  std::string Schema, Hote;
  uint16_t Port = 0;
  bool operator==(const TOrigineUrl&) const = default;
};
TOrigineUrl OrigineUrl(const char* AUrl) {
  TOrigineUrl r;
  CURLU* u = ApiCurl().curl_url();
  if (!u) return r;
  if (AUrl && ApiCurl().curl_url_set(u, CURLUPART_URL, AUrl, 0) == CURLUE_OK) {
    char *s = nullptr, *h = nullptr, *p = nullptr;
    if (ApiCurl().curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK &&
        ApiCurl().curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK &&
        ApiCurl().curl_url_get(u, CURLUPART_PORT, &p, CURLU_DEFAULT_PORT) == CURLUE_OK) {
      unsigned LPort = 0;
      const std::string_view v(p);
      if (std::from_chars(v.data(), v.data() + v.size(), LPort).ec == std::errc() && LPort > 0 && LPort <= 65535) {
        r.Schema = s;
        r.Hote = h;
        r.Port = static_cast<uint16_t>(LPort);
      }
    }
    ApiCurl().curl_free(s);
    ApiCurl().curl_free(h);
    ApiCurl().curl_free(p);
  }
  ApiCurl().curl_url_cleanup(u);
  return r;
}

// A name resolved on the pool: the job fills it and writes its event descriptor, which the request's
// epoll descriptor watches. Shared by the job and the request, whichever ends last.
struct TResolutionHttp {
  int Evenement = -1;
  std::mutex Verrou;
  bool Finie = false;
  std::vector<std::string> Adresses;
  TResolutionHttp() = default;
  TResolutionHttp(const TResolutionHttp&) = delete;
  TResolutionHttp& operator=(const TResolutionHttp&) = delete;
  ~TResolutionHttp() {
    if (Evenement >= 0) close(Evenement);
  }
};

std::string Autorites() {
  std::lock_guard l(GVerrouAutorites);
  return GAutorites;
}

void Verifier(CURLcode ACode, const char16_t* AFonction) {
  if (ACode == CURLE_OUT_OF_MEMORY) throw EExceptionWinhttp(CErreurNotEnoughMemory, AFonction);
  if (ACode != CURLE_OK) throw EExceptionWinhttp(CErreurHttpInternalError, AFonction);
}
#define ORVIK_SETOPT(h, o, v) Verifier(ApiCurl().curl_easy_setopt(h, o, v), u"curl_easy_setopt")

bool EgalSansCasse(std::string_view A, std::string_view B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

std::string Rogner(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

// Path and query as curl takes them: spaces, controls and bytes beyond ASCII escaped.
std::string CheminEchappe(StringView AParamUrl) {
  static constexpr char CHexa[] = "0123456789ABCDEF";
  std::string r;
  for (const char c : ChaineVersUtf8(AParamUrl)) {
    const auto b = static_cast<uint8_t>(c);
    if (b <= 0x20 || b >= 0x7F) {
      r += '%';
      r += CHexa[b >> 4];
      r += CHexa[b & 15];
    } else {
      r += c;
    }
  }
  if (r.empty() || r.front() != '/') r.insert(0, "/");
  return r;
}

uint32_t SchemaDepuisNom(std::string_view ANom) {
  if (EgalSansCasse(ANom, "Basic")) return CSchemaAuthBasic;
  if (EgalSansCasse(ANom, "NTLM")) return CSchemaAuthNtlm;
  if (EgalSansCasse(ANom, "Passport1.4")) return CSchemaAuthPassport;
  if (EgalSansCasse(ANom, "Digest")) return CSchemaAuthDigest;
  if (EgalSansCasse(ANom, "Negotiate")) return CSchemaAuthNegotiate;
  return 0;
}

unsigned long AuthCurl(uint32_t ASchema) {
  switch (ASchema) {
    case CSchemaAuthBasic:
      return CURLAUTH_BASIC;
    case CSchemaAuthDigest:
      return CURLAUTH_DIGEST;
    case CSchemaAuthNtlm:
      return CURLAUTH_NTLM;
    case CSchemaAuthNegotiate:
      return CURLAUTH_NEGOTIATE;
    default:
      return CURLAUTH_ANY;
  }
}

// Our error code for a failed transfer.
uint32_t CodeErreur(CURL* AEasy, CURLcode ACode, std::string_view ATexte) {
  switch (ACode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return CErreurHttpNameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return CErreurHttpCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return CErreurHttpTimeout;
    case CURLE_PEER_FAILED_VERIFICATION: {
      // libcurl checks the name itself, after a chain OpenSSL found good.
      if (ATexte.find("subject name") != std::string_view::npos) return CErreurHttpSecureCertCnInvalid;
      long v = 0;
      ApiCurl().curl_easy_getinfo(AEasy, CURLINFO_SSL_VERIFYRESULT, &v);
      switch (v) {
        case 0:   // the certificate chain is good: the name does not match
        case 62:  // X509_V_ERR_HOSTNAME_MISMATCH
        case 64:  // X509_V_ERR_IP_ADDRESS_MISMATCH
          return CErreurHttpSecureCertCnInvalid;
        case 9:   // not yet valid
        case 10:  // expired
          return CErreurHttpSecureCertDateInvalid;
        case 2:
        case 18:
        case 19:
        case 20:
        case 21:
        case 27:
          return CErreurHttpSecureInvalidCa;
        case 23:
          return CErreurHttpSecureCertRevoked;
        default:
          return CErreurHttpSecureInvalidCert;
      }
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
      return CErreurHttpSecureFailure;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return CErreurHttpConnectionError;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
      return CErreurHttpInvalidServerResponse;
    case CURLE_TOO_MANY_REDIRECTS:
      return CErreurHttpRedirectFailed;
    case CURLE_UNSUPPORTED_PROTOCOL: {
      long n = 0;
      ApiCurl().curl_easy_getinfo(AEasy, CURLINFO_REDIRECT_COUNT, &n);
      return n > 0 ? CErreurHttpRedirectFailed : CErreurHttpUnrecognizedScheme;
    }
    case CURLE_URL_MALFORMAT:
      return CErreurHttpInvalidUrl;
    case CURLE_OUT_OF_MEMORY:
      return CErreurNotEnoughMemory;
    case CURLE_ABORTED_BY_CALLBACK:
      return CErreurHttpOperationCancelled;
    default:
      return CErreurHttpInternalError;
  }
}

}  // namespace

namespace {

// The limits' defaults: the machine settings when they hold a valid value, else the constants.
uint64_t LireLimiteReglage(const char* ANom, uint64_t AMax, uint64_t ADefaut) {
  TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
  std::string LTexte;
  if (LMagasin.Lire(CCleReglagesClientHttp, ANom, LTexte) != TypeResultatReglage::rrOk) return ADefaut;
  uint64_t v = 0;
  auto [p, e] = std::from_chars(LTexte.data(), LTexte.data() + LTexte.size(), v);
  return e == std::errc() && p == LTexte.data() + LTexte.size() && v > 0 && v <= AMax ? v : ADefaut;
}

}  // namespace

uint64_t TailleMaxReponseHttpParDefaut() {
  static const uint64_t LValeur =
      LireLimiteReglage(CValeurTailleMaxReponseHttp, uint64_t{1} << 40, CTailleMaxReponseHttp);
  return LValeur;
}

int32_t DelaiMaxRequeteHttpParDefaut() {
  static const int32_t LValeur = static_cast<int32_t>(
      LireLimiteReglage(CValeurDelaiMaxRequeteHttp, 24 * 3600, CDelaiMaxRequeteHttp / 1000) * 1000);
  return LValeur;
}

void DefinirResolveurNomsHttp(TResolveurNomsHttp AResolveur) {
  std::lock_guard l(GVerrouResolveur);
  GResolveur = std::move(AResolveur);
}

void DefinirAutoritesCertificationHttp(StringView AFichierPem) {
  std::lock_guard l(GVerrouAutorites);
  GAutorites = ChaineVersUtf8(AFichierPem);
}

// ---- Session ----

struct TSessionClientsHttp::TVerrous {
  mutable std::mutex Info;
  std::mutex Partage[CURL_LOCK_DATA_LAST];
  // The share handle, made once by the first request.
  std::once_flag PartageFait;
  CURLSH* Handle = nullptr;
};

namespace {
void VerrouillerPartage(CURL*, curl_lock_data AData, curl_lock_access, void* AVerrous) {
  static_cast<std::mutex*>(AVerrous)[AData].lock();
}
void DeverrouillerPartage(CURL*, curl_lock_data AData, void* AVerrous) {
  static_cast<std::mutex*>(AVerrous)[AData].unlock();
}
}  // namespace

TSessionClientsHttp::TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation)
    : FInfoCreation(AInfoCreation), FVerrous(std::make_unique<TVerrous>()) {}

TSessionClientsHttp::~TSessionClientsHttp() {
  if (FVerrous->Handle != nullptr) ApiCurl().curl_share_cleanup(FVerrous->Handle);
}

void* TSessionClientsHttp::Handle() const {
  std::call_once(FVerrous->PartageFait, [v = FVerrous.get()] {
    InitialiserCurl();
    CURLSH* LPartage = ApiCurl().curl_share_init();
    if (!LPartage) throw EExceptionWinhttp(CErreurNotEnoughMemory, u"curl_share_init");
    ApiCurl().curl_share_setopt(LPartage, CURLSHOPT_LOCKFUNC, &VerrouillerPartage);
    ApiCurl().curl_share_setopt(LPartage, CURLSHOPT_UNLOCKFUNC, &DeverrouillerPartage);
    ApiCurl().curl_share_setopt(LPartage, CURLSHOPT_USERDATA, v->Partage);
    // Not the DNS cache: each request resolves its names afresh on the pool.
    ApiCurl().curl_share_setopt(LPartage, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    v->Handle = LPartage;
  });
  return FVerrous->Handle;
}

void TSessionClientsHttp::Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS) {
  std::lock_guard l(FVerrous->Info);
  FInfoCreation.InfoProxy = AInfoProxy;
  FInfoCreation.AnciennesVersionsTLS = AAnciennesVersionsTLS;
}

TypeInfoCreationSessionClientsHttp TSessionClientsHttp::InfoCreation() const {
  std::lock_guard l(FVerrous->Info);
  return FInfoCreation;
}

bool TSessionClientsHttp::TryGetProxy(StringView, uint16_t, bool, IAttente*, String&) { return false; }
bool TSessionClientsHttp::TryGetInfoAuthProxy(StringView, uint32_t, uint32_t, TypeInfoAuthHttp&) { return false; }

TClientHttp::TClientHttp(TSessionClientsHttp* ASession, StringView ANomServeur, uint16_t APortTcp)
    : FSession(ASession), FNomServeur(ANomServeur), FPortTcp(APortTcp) {
  if (!ASession || ANomServeur.empty()) throw EExceptionWinhttp(CErreurInvalidParameter, u"TClientHttp");
}

// ---- Request ----

namespace {

// Asks for huge pages over the 2 MiB pages inside a block not touched yet.
void ConseillerGrandesPages(void* ADebut, size_t ATaille) {
  constexpr uintptr_t CPage = uintptr_t{2} << 20;
  const uintptr_t d = (reinterpret_cast<uintptr_t>(ADebut) + CPage - 1) & ~(CPage - 1);
  const uintptr_t f = (reinterpret_cast<uintptr_t>(ADebut) + ATaille) & ~(CPage - 1);
  if (f > d) ::madvise(reinterpret_cast<void*>(d), f - d, MADV_HUGEPAGE);
}

// Large bodies arrive in a mapping of our own, grown without copying (mremap) and backed by huge
// pages where the system offers them: a body of many megabytes then costs a few page faults
// instead of one per 4 KiB page at each doubling. Small bodies go straight to the request's body.
class TTamponGrand {
 public:
  static constexpr size_t CSeuil = size_t{1} << 20;
  TTamponGrand() = default;
  TTamponGrand(const TTamponGrand&) = delete;
  TTamponGrand& operator=(const TTamponGrand&) = delete;
  ~TTamponGrand() {
    if (FDonnees) ::munmap(FDonnees, FCapacite);
  }
  bool Actif() const { return FActif; }
  size_t Taille() const { return FTaille; }
  // False when no memory could be had.
  bool Ajouter(const uint8_t* AOctets, size_t ANombre) {
    if (FTaille + ANombre > FCapacite && !Agrandir(FTaille + ANombre)) return false;
    std::memcpy(FDonnees + FTaille, AOctets, ANombre);
    FTaille += ANombre;
    FActif = true;
    return true;
  }
  // Hands the bytes over to ACible (its new block advised for huge pages before it is touched).
  void Verser(TBytes& ACible) {
    if (!FActif) return;
    ACible.clear();
    ACible.shrink_to_fit();
    ACible.reserve(FTaille);
    ConseillerGrandesPages(ACible.data(), FTaille);
    ACible.append(FDonnees, FTaille);
    FTaille = 0;
    FActif = false;
  }
  void Vider() {
    FTaille = 0;
    FActif = false;
  }

 private:
  uint8_t* FDonnees = nullptr;
  size_t FTaille = 0, FCapacite = 0;
  bool FActif = false;

  bool Agrandir(size_t AMinimum) {
    size_t c = std::max({AMinimum, FCapacite * 2, CSeuil * 4});
    c = (c + (size_t{2} << 20) - 1) & ~((size_t{2} << 20) - 1);
    void* q = FDonnees ? ::mremap(FDonnees, FCapacite, c, MREMAP_MAYMOVE)
                       : ::mmap(nullptr, c, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (q == MAP_FAILED) return false;
    ConseillerGrandesPages(q, c);
    FDonnees = static_cast<uint8_t*>(q);
    FCapacite = c;
    return true;
  }
};

}  // namespace

struct TRequeteHttp::TEtat {
  CURL* Easy = nullptr;
  CURLM* Multi = nullptr;
  curl_slist* Entetes = nullptr;
  bool Ajoute = false;  // Easy is in Multi

  // The transfer's sockets, as libcurl asks them to be watched: one descriptor
  // for the caller's wait to watch.
  int Epoll = -1;
  int64_t EcheanceTour = 0;  // libcurl's next timer
  std::mutex VerrouNotifications;
  std::vector<TypeNotificationCallbackWinHttp> Notifications;

  // Body
  const TBytes* Premier = nullptr;
  const TGetDonneesAEnvoyer* Suite = nullptr;
  uint64_t Total = 0;
  TBytes Bloc;
  size_t PosBloc = 0;
  uint64_t Donnes = 0;  // bytes handed to libcurl
  bool BlocManquant = false;

  // Response
  std::string EntetesBruts;
  bool EntetesTropGrands = false;
  bool EntetesComplets = false;  // the blank line that ends the last answer's headers came
  bool StatutInvalide = false, EnteteInvalide = false;
  uint64_t TailleMaxReponse = 0;
  bool ReponseTropGrande = false;
  TTamponGrand Grand;
  bool MemoireManquante = false;
  TPuitsCorpsHttp Puits;       // the caller's, instead of the request's body
  uint64_t PositionPuits = 0;  // bytes handed to it by this transfer
  bool PuitsRefuse = false;
  bool TailleAnnonceeLue = false;

  // Time-outs and progress
  int32_t DelaiEnvoi = 30000, DelaiReception = 30000;
  int32_t DelaiTotal = 0;
  int64_t Echeance = 0;  // of the whole request (its resends included)
  bool Connecte = false;
  int64_t DernierProgres = 0;

  char TexteErreur[CURL_ERROR_SIZE] = {};

  bool Https = false;
  std::string Methode;
  bool PragmaNoCache = false;

  // Names resolved on the pool, given to libcurl ("host:port:addresses").
  curl_slist* Resolutions = nullptr;
  std::vector<std::string> HotesResolus;  // "host:port"
  int32_t DelaiResolution = 0;
  TOrigineUrl Origine;    // of the first URL
  std::string ProxyHote;  // empty without a proxy
  uint16_t ProxyPort = 0;
  bool ResolutionRefusee = false;  // libcurl was about to resolve a name itself
  long Redirections = 0;           // followed before the transfer now running
  // The wait's condition and whether the wait watches Epoll, while Executer runs.
  IConditionFinDAttente* Condition = nullptr;
  bool Surveille = false;
};

namespace {

// libcurl is about to resolve a name that was not given to it (a redirection to another host): refused, so
// that it never starts a thread of its own; the request resolves the name on the pool and takes the
// redirection up (TRequeteHttp::ReprendreRedirection). A number is let through: libcurl makes it itself.
int RefuserResolution(void*, void*, void* AEtat) {
  auto& e = *static_cast<TRequeteHttp::TEtat*>(AEtat);
  if (!e.ProxyHote.empty()) return EstAdresseNumerique(e.ProxyHote) ? 0 : 1;
  char* LUrl = nullptr;
  ApiCurl().curl_easy_getinfo(e.Easy, CURLINFO_EFFECTIVE_URL, &LUrl);
  if (EstAdresseNumerique(OrigineUrl(LUrl).Hote)) return 0;
  e.ResolutionRefusee = true;
  return 1;
}

size_t LireCorps(char* ATampon, size_t ATaille, size_t ANombre, void* AEtat) {
  auto& e = *static_cast<TRequeteHttp::TEtat*>(AEtat);
  const size_t LPlace = ATaille * ANombre;
  size_t n = 0;
  while (n < LPlace && e.Donnes < e.Total) {
    if (e.PosBloc >= e.Bloc.size()) {
      if (!e.Suite || !*e.Suite) break;
      e.Bloc = (*e.Suite)(e.Donnes);
      e.PosBloc = 0;
      if (e.Bloc.empty()) {
        e.BlocManquant = true;
        return CURL_READFUNC_ABORT;
      }
    }
    const size_t LCopie =
        static_cast<size_t>(std::min<uint64_t>({LPlace - n, e.Bloc.size() - e.PosBloc, e.Total - e.Donnes}));
    std::memcpy(ATampon + n, e.Bloc.data() + e.PosBloc, LCopie);
    e.PosBloc += LCopie;
    e.Donnes += LCopie;
    n += LCopie;
  }
  if (n == 0 && e.Donnes < e.Total) {
    e.BlocManquant = true;
    return CURL_READFUNC_ABORT;
  }
  if (n > 0) e.DernierProgres = TickCountCourant();
  return n;
}

int RembobinerCorps(void* AEtat, curl_off_t APosition, int AOrigine) {
  auto& e = *static_cast<TRequeteHttp::TEtat*>(AEtat);
  if (APosition != 0 || AOrigine != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  e.Bloc = e.Premier ? *e.Premier : TBytes();
  e.PosBloc = 0;
  e.Donnes = 0;
  return CURL_SEEKFUNC_OK;
}

// libcurl says which of the transfer's sockets to watch, and for what.
int SurveillerSocket(CURL*, curl_socket_t ASocket, int AQuoi, void* AEtat, void*) {
  auto& e = *static_cast<TRequeteHttp::TEtat*>(AEtat);
  if (AQuoi == CURL_POLL_REMOVE) {
    epoll_ctl(e.Epoll, EPOLL_CTL_DEL, ASocket, nullptr);
    return 0;
  }
  epoll_event LEvenement{};
  LEvenement.events = ((AQuoi & CURL_POLL_IN) ? EPOLLIN : 0u) | ((AQuoi & CURL_POLL_OUT) ? EPOLLOUT : 0u);
  LEvenement.data.fd = ASocket;
  if (epoll_ctl(e.Epoll, EPOLL_CTL_MOD, ASocket, &LEvenement) == 0) return 0;
  return errno == ENOENT && epoll_ctl(e.Epoll, EPOLL_CTL_ADD, ASocket, &LEvenement) == 0 ? 0 : -1;
}

bool Lisible(int ADescripteur) {
  pollfd p{ADescripteur, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// The wait of one turn: met when a socket of the transfer is ready or libcurl's
// timer is due (a notification is queued), or on an interruption.
class TConditionTourRequeteHttp final : public TConditionFinDAttenteRequeteHttp {
 public:
  TConditionTourRequeteHttp(TRequeteHttp::TEtat* AEtat, std::atomic<bool>* ANotificationEnAttente,
                            const std::atomic<bool>* AInterrompue)
      : TConditionFinDAttenteRequeteHttp(ANotificationEnAttente, AInterrompue),
        FEtat(AEtat),
        FNotification(ANotificationEnAttente) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override {
    if (!*FNotification && (Lisible(FEtat->Epoll) || TickCountCourant() >= FEtat->EcheanceTour)) {
      {
        std::lock_guard l(FEtat->VerrouNotifications);
        FEtat->Notifications.push_back({CNotificationActiviteTransfert, {}});
      }
      *FNotification = true;
    }
    return TConditionFinDAttenteRequeteHttp::EstAtteinte(AArretDemande, ABouclePrincipale);
  }

 private:
  TRequeteHttp::TEtat* FEtat;
  std::atomic<bool>* FNotification;
};

using TEtatReception = TRequeteHttp::TEtat;

struct TContexteReception {
  TRequeteHttp::TEtat* Etat;
  TBytes* Reponse;
};

// "HTTP/1.1 200 OK": a version, a blank, three digits, then nothing or a blank and a text.
bool EstLigneStatut(std::string_view ALigne) {
  const size_t p = ALigne.find(' ');
  if (p == std::string_view::npos || p < 6) return false;
  for (size_t i = 5; i < p; ++i)
    if (!std::isdigit(static_cast<unsigned char>(ALigne[i])) && ALigne[i] != '.') return false;
  const std::string_view LReste = ALigne.substr(p + 1);
  if (LReste.size() < 3 || !std::all_of(LReste.begin(), LReste.begin() + 3,
                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  return LReste.size() == 3 || LReste[3] == ' ';
}

size_t RecevoirEntete(char* ATampon, size_t ATaille, size_t ANombre, void* AEtat) {
  auto& e = *static_cast<TRequeteHttp::TEtat*>(AEtat);
  const size_t n = ATaille * ANombre;
  const std::string_view LLigne(ATampon, n);
  const bool LStatut = LLigne.substr(0, 5) == "HTTP/";
  if (LStatut) {
    e.EntetesBruts.clear();  // a new answer (redirect, tunnel, 100)
    e.EntetesComplets = false;
  }
  // A line holds no CR but its last (nor NUL): "200 OK\rX-Injecte: 1" is not a status text.
  std::string_view LSansFin = LLigne;
  if (!LSansFin.empty() && LSansFin.back() == '\n') LSansFin.remove_suffix(1);
  if (!LSansFin.empty() && LSansFin.back() == '\r') LSansFin.remove_suffix(1);
  if (LSansFin.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
      (LStatut && !EstLigneStatut(LSansFin))) {
    (LStatut ? e.StatutInvalide : e.EnteteInvalide) = true;
    return 0;
  }
  if (LSansFin.empty()) e.EntetesComplets = true;
  if (e.EntetesBruts.size() + n > CTailleMaxEntetes) {
    e.EntetesTropGrands = true;
    return 0;
  }
  e.EntetesBruts.append(LLigne);
  e.DernierProgres = TickCountCourant();
  return n;
}

size_t RecevoirCorps(char* ATampon, size_t ATaille, size_t ANombre, void* AContexte) {
  auto& c = *static_cast<TContexteReception*>(AContexte);
  const size_t n = ATaille * ANombre;
  const auto* o = reinterpret_cast<const uint8_t*>(ATampon);
  TEtatReception& e = *c.Etat;
  // The body's cap: a body that never ends (endless chunks) stops here instead of growing.
  if (c.Reponse->size() + e.Grand.Taille() + e.PositionPuits + n > e.TailleMaxReponse) {
    e.ReponseTropGrande = true;
    return 0;
  }
  if (!e.TailleAnnonceeLue) {
    e.TailleAnnonceeLue = true;
    curl_off_t LAnnonce = -1;
    ApiCurl().curl_easy_getinfo(e.Easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &LAnnonce);
    if (LAnnonce > 0 && static_cast<uint64_t>(LAnnonce) > e.TailleMaxReponse) {
      e.ReponseTropGrande = true;
      return 0;
    }
    // A body kept whose length is announced gets its block at once: address space only, the pages
    // come as the bytes arrive (a false announcement costs nothing but addresses, up to 1 GiB).
    if (!e.Puits && LAnnonce > static_cast<curl_off_t>(TTamponGrand::CSeuil) && LAnnonce <= (curl_off_t{1} << 30) &&
        c.Reponse->empty()) {
      c.Reponse->reserve(static_cast<size_t>(LAnnonce));
      ConseillerGrandesPages(c.Reponse->data(), c.Reponse->capacity());
    }
  }
  if (e.Puits) {
    // The caller's sink takes libcurl's block as it is: no copy of ours, nothing kept.
    if (!e.Puits(e.PositionPuits, o, n)) {
      e.PuitsRefuse = true;
      return 0;
    }
    e.PositionPuits += n;
  } else if (!e.Grand.Actif() &&
             (c.Reponse->size() + n <= TTamponGrand::CSeuil || c.Reponse->size() + n <= c.Reponse->capacity())) {
    c.Reponse->append(o, n);
  } else {
    if (!e.Grand.Actif()) {
      if (!e.Grand.Ajouter(c.Reponse->data(), c.Reponse->size())) {
        e.MemoireManquante = true;
        return 0;
      }
      c.Reponse->clear();
    }
    if (!e.Grand.Ajouter(o, n)) {
      e.MemoireManquante = true;
      return 0;
    }
  }
  e.DernierProgres = TickCountCourant();
  return n;
}

// The lines of the last answer's headers (status line first).
std::vector<std::string_view> Lignes(std::string_view AEntetes) {
  std::vector<std::string_view> r;
  while (!AEntetes.empty()) {
    const size_t p = AEntetes.find('\n');
    std::string_view l = AEntetes.substr(0, p);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (!l.empty()) r.push_back(l);
    if (p == std::string_view::npos) break;
    AEntetes.remove_prefix(p + 1);
  }
  return r;
}

const char* NomEntete(uint32_t ANiveau) {
  switch (ANiveau) {
    case CNiveauTypeMime:
      return "Content-Type";
    case CNiveauEncodageContenu:
      return "Content-Encoding";
    case CNiveauLocation:
      return "Location";
    case CNiveauSetCookie:
      return "Set-Cookie";
    case CNiveauContentRange:
      return "Content-Range";
    case CNiveauRange:
      return "Range";
    default:
      return nullptr;
  }
}

// Schemes offered by the Proxy-Authenticate headers, and the first one.
void SchemasOfferts(std::string_view AEntetes, uint32_t& ASchemas, uint32_t& APremier) {
  ASchemas = APremier = 0;
  for (const std::string_view l : Lignes(AEntetes)) {
    const size_t p = l.find(':');
    if (p == std::string_view::npos || !EgalSansCasse(Rogner(l.substr(0, p)), "Proxy-Authenticate")) continue;
    const std::string LValeur = Rogner(l.substr(p + 1));
    const uint32_t s = SchemaDepuisNom(std::string_view(LValeur).substr(0, LValeur.find(' ')));
    ASchemas |= s;
    if (APremier == 0) APremier = s;
  }
}

}  // namespace

TRequeteHttp::TRequeteHttp(TClientHttp* AClient, IAttente* AAttente, StringView AMethode, StringView AParamUrl,
                           bool AHttps, bool APragmaNoCache, StringView AVersionHttp)
    : FClient(AClient),
      FAttente(AAttente),
      FVersionHttpAttendue(AVersionHttp.empty() ? StringView(u"HTTP/1.1") : AVersionHttp),
      F(std::make_unique<TEtat>()) {
  if (!AClient || !AAttente) throw EExceptionWinhttp(CErreurInvalidParameter, u"TRequeteHttp");
  InitialiserCurl();
  TSessionClientsHttp* LSession = AClient->Session();
  LSession->DebuterRequete();
  // A request that cannot be set up gives back what it took, and ends for its session.
  const auto LDefaire = SurEchec([&] {
    if (F->Multi) ApiCurl().curl_multi_cleanup(F->Multi);
    if (F->Easy) ApiCurl().curl_easy_cleanup(F->Easy);
    if (F->Epoll >= 0) close(F->Epoll);
    LSession->TerminerRequete();
  });
  {
    F->Https = AHttps;
    F->Methode = ChaineVersUtf8(AMethode.empty() ? StringView(u"GET") : AMethode);
    F->PragmaNoCache = APragmaNoCache;
    F->Easy = ApiCurl().curl_easy_init();
    F->Multi = ApiCurl().curl_multi_init();
    if (!F->Easy || !F->Multi) throw EExceptionWinhttp(CErreurNotEnoughMemory, u"curl_easy_init");
    F->Epoll = epoll_create1(EPOLL_CLOEXEC);
    if (F->Epoll < 0) throw EExceptionWinhttp(CErreurNotEnoughMemory, u"epoll_create1");
    if (ApiCurl().curl_multi_setopt(F->Multi, CURLMOPT_SOCKETFUNCTION, &SurveillerSocket) != CURLM_OK ||
        ApiCurl().curl_multi_setopt(F->Multi, CURLMOPT_SOCKETDATA, F.get()) != CURLM_OK)
      throw EExceptionWinhttp(CErreurHttpInternalError, u"curl_multi_setopt");
    CURL* h = F->Easy;
    const TypeInfoCreationSessionClientsHttp LInfo = LSession->InfoCreation();
    std::string LHote = ChaineVersUtf8(AClient->NomServeur());
    if (LHote.find(':') != std::string::npos && LHote.front() != '[') LHote = "[" + LHote + "]";
    const std::string LUrl = std::string(AHttps ? "https://" : "http://") + LHote + ":" +
                             std::to_string(AClient->PortTcp()) + CheminEchappe(AParamUrl);
    ORVIK_SETOPT(h, CURLOPT_URL, LUrl.c_str());
    F->Origine = OrigineUrl(LUrl.c_str());
    ORVIK_SETOPT(h, CURLOPT_RESOLVER_START_FUNCTION, &RefuserResolution);
    ORVIK_SETOPT(h, CURLOPT_RESOLVER_START_DATA, F.get());
    ORVIK_SETOPT(h, CURLOPT_PROTOCOLS_STR, "http,https");
    ORVIK_SETOPT(h, CURLOPT_REDIR_PROTOCOLS_STR, AHttps ? "https" : "http,https");
    ORVIK_SETOPT(h, CURLOPT_FOLLOWLOCATION, 1L);
    ORVIK_SETOPT(h, CURLOPT_MAXREDIRS, CRedirectionsMax);
    ORVIK_SETOPT(h, CURLOPT_NOSIGNAL, 1L);
    ORVIK_SETOPT(h, CURLOPT_ERRORBUFFER, F->TexteErreur);
    ORVIK_SETOPT(h, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    ORVIK_SETOPT(h, CURLOPT_BUFFERSIZE, 256L * 1024);  // fewer turns for large bodies
    ORVIK_SETOPT(h, CURLOPT_SHARE, static_cast<CURLSH*>(LSession->Handle()));
    ORVIK_SETOPT(h, CURLOPT_HTTP_VERSION,
                 FVersionHttpAttendue == u"HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    ORVIK_SETOPT(h, CURLOPT_CONNECTTIMEOUT_MS, 60000L);
    F->TailleMaxReponse = TailleMaxReponseHttpParDefaut();
    F->DelaiTotal = DelaiMaxRequeteHttpParDefaut();
    if (!LInfo.UserAgent.empty()) ORVIK_SETOPT(h, CURLOPT_USERAGENT, ChaineVersUtf8(LInfo.UserAgent).c_str());
    // TLS: the server is always verified; the versions follow the session's policy.
    ORVIK_SETOPT(h, CURLOPT_SSL_VERIFYPEER, 1L);
    ORVIK_SETOPT(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string LAutorites = Autorites(); !LAutorites.empty())
      ORVIK_SETOPT(h, CURLOPT_CAINFO, LAutorites.c_str());
    if (!LInfo.UtiliserVersionsTLSDuSysteme) {
      const long LMin = LInfo.AnciennesVersionsTLS ? CURL_SSLVERSION_TLSv1_0 : CURL_SSLVERSION_TLSv1_2;
      const long LMax = LInfo.SansSupportTls1_3 ? CURL_SSLVERSION_MAX_TLSv1_2 : CURL_SSLVERSION_MAX_TLSv1_3;
      ORVIK_SETOPT(h, CURLOPT_SSLVERSION, LMin | LMax);
    }
    ORVIK_SETOPT(h, CURLOPT_HEADERFUNCTION, &RecevoirEntete);
    ORVIK_SETOPT(h, CURLOPT_HEADERDATA, F.get());
    ORVIK_SETOPT(h, CURLOPT_READFUNCTION, &LireCorps);
    ORVIK_SETOPT(h, CURLOPT_READDATA, F.get());
    ORVIK_SETOPT(h, CURLOPT_SEEKFUNCTION, &RembobinerCorps);
    ORVIK_SETOPT(h, CURLOPT_SEEKDATA, F.get());
    // The proxy: the session's hook first, else the session's setting.
    String LProxy;
    if (LSession->TryGetProxy(AClient->NomServeur(), AClient->PortTcp(), AHttps, AAttente, FProxy))
      LProxy = ProxyPourServeur({CAccesProxyNomme, FProxy, {}}, AClient->NomServeur(), AHttps);
    else
      LProxy = ProxyPourServeur(LInfo.InfoProxy, AClient->NomServeur(), AHttps);
    // An empty text keeps libcurl from reading proxies from the environment on its own.
    const std::string LUrlProxy = LProxy.empty() ? "" : "http://" + ChaineVersUtf8(LProxy);
    ORVIK_SETOPT(h, CURLOPT_PROXY, LUrlProxy.c_str());
    if (!LProxy.empty()) {
      const TOrigineUrl LOrigineProxy = OrigineUrl(LUrlProxy.c_str());
      F->ProxyHote = LOrigineProxy.Hote;
      F->ProxyPort = LOrigineProxy.Port;
    }
    if (!FProxy.empty()) {
      TypeInfoAuthHttp LAuth;
      if (LSession->TryGetInfoAuthProxy(FProxy, 0, 0, LAuth)) SetInfoAuthProxy(LAuth);
    }
  }
}

TRequeteHttp::~TRequeteHttp() {
  if (F->Ajoute) ApiCurl().curl_multi_remove_handle(F->Multi, F->Easy);
  ApiCurl().curl_multi_cleanup(F->Multi);
  ApiCurl().curl_easy_cleanup(F->Easy);
  close(F->Epoll);
  ApiCurl().curl_slist_free_all(F->Entetes);
  ApiCurl().curl_slist_free_all(F->Resolutions);
  SansLever("~TRequeteHttp", [&] { FClient->Session()->TerminerRequete(); });
}

void TRequeteHttp::SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy) {
  // The clear texts live only for the call (libcurl keeps its own copies for the transfer).
  auto LEnClair = [](String AClair) {
    std::string r = ChaineVersUtf8(AClair);
    std::fill(AClair.begin(), AClair.end(), u'\0');
    return r;
  };
  std::string LUtilisateur = LEnClair(AInfoAuthProxy.Identifiant.ValeurEnClair());
  std::string LMotDePasse = LEnClair(AInfoAuthProxy.MotDePasse.ValeurEnClair());
  const CURLcode c1 = ApiCurl().curl_easy_setopt(F->Easy, CURLOPT_PROXYUSERNAME, LUtilisateur.c_str());
  const CURLcode c2 = ApiCurl().curl_easy_setopt(F->Easy, CURLOPT_PROXYPASSWORD, LMotDePasse.c_str());
  std::fill(LUtilisateur.begin(), LUtilisateur.end(), '\0');
  std::fill(LMotDePasse.begin(), LMotDePasse.end(), '\0');
  Verifier(c1, u"curl_easy_setopt");
  Verifier(c2, u"curl_easy_setopt");
  ORVIK_SETOPT(F->Easy, CURLOPT_PROXYAUTH, AuthCurl(AInfoAuthProxy.Schema));
}

void TRequeteHttp::AffecterTimeOuts(int32_t AResolveTimeout, int32_t AConnectTimeout, int32_t ASendTimeout,
                                    int32_t AReceiveTimeout) {
  // Resolving and connecting are one step here: their limits add up (no limit when either has none).
  const long LConnexion = AResolveTimeout > 0 && AConnectTimeout > 0    ? long{AResolveTimeout} + AConnectTimeout
                          : AResolveTimeout <= 0 && AConnectTimeout > 0 ? AConnectTimeout
                                                                        : 0L;
  ORVIK_SETOPT(F->Easy, CURLOPT_CONNECTTIMEOUT_MS, LConnexion);
  F->DelaiResolution = AResolveTimeout;
  F->DelaiEnvoi = ASendTimeout;
  F->DelaiReception = AReceiveTimeout;
}

void TRequeteHttp::AffecterLimites(uint64_t ATailleMaxReponse, int32_t ADelaiTotal) {
  F->TailleMaxReponse = ATailleMaxReponse > 0 ? ATailleMaxReponse : TailleMaxReponseHttpParDefaut();
  F->DelaiTotal = ADelaiTotal > 0 ? ADelaiTotal : DelaiMaxRequeteHttpParDefaut();
}

void TRequeteHttp::DefinirPuitsCorps(TPuitsCorpsHttp APuits) { F->Puits = std::move(APuits); }

void TRequeteHttp::Interrompre() {
  FInterrompue = true;
  FAttente->Reveiller(this);
}

std::vector<TypeNotificationCallbackWinHttp> TRequeteHttp::ExtraireNotifications() {
  FNotificationEnAttente = false;
  std::lock_guard l(F->VerrouNotifications);
  return std::exchange(F->Notifications, {});
}

void TRequeteHttp::Agir() {
  int LActifs = 0;
  epoll_event LEvenements[16];
  const int n = epoll_wait(F->Epoll, LEvenements, 16, 0);
  for (int i = 0; i < n; ++i) {
    const uint32_t e = LEvenements[i].events;
    const int LMasque = ((e & EPOLLIN) ? CURL_CSELECT_IN : 0) | ((e & EPOLLOUT) ? CURL_CSELECT_OUT : 0) |
                        ((e & (EPOLLERR | EPOLLHUP)) ? CURL_CSELECT_ERR : 0);
    if (ApiCurl().curl_multi_socket_action(F->Multi, LEvenements[i].data.fd, LMasque, &LActifs) != CURLM_OK)
      throw EExceptionWinhttp(CErreurHttpInternalError, u"curl_multi_socket_action");
  }
  // The timers due (a transfer just added starts here).
  if (ApiCurl().curl_multi_socket_action(F->Multi, CURL_SOCKET_TIMEOUT, 0, &LActifs) != CURLM_OK)
    throw EExceptionWinhttp(CErreurHttpInternalError, u"curl_multi_socket_action");
}

void TRequeteHttp::Lancer() {
  F->Bloc = F->Premier ? *F->Premier : TBytes();
  F->PosBloc = 0;
  F->Donnes = 0;
  F->BlocManquant = false;
  F->EntetesBruts.clear();
  F->EntetesTropGrands = false;
  F->EntetesComplets = false;
  F->StatutInvalide = F->EnteteInvalide = F->ReponseTropGrande = false;
  F->Grand.Vider();
  F->MemoireManquante = false;
  F->TailleAnnonceeLue = false;
  F->PositionPuits = 0;
  F->PuitsRefuse = false;
  F->Connecte = false;
  F->TexteErreur[0] = '\0';
  F->DernierProgres = TickCountCourant();
  FReponse.clear();
  if (F->Puits && !F->Puits(0, nullptr, 0)) throw EExceptionWinhttp(CErreurHttpOperationCancelled, CApiReadData);
  // What is left of the request's whole time, for this transfer (a resend gets no more).
  ORVIK_SETOPT(F->Easy, CURLOPT_TIMEOUT_MS, std::max<long>(1, static_cast<long>(F->Echeance - TickCountCourant())));
  if (ApiCurl().curl_multi_add_handle(F->Multi, F->Easy) != CURLM_OK)
    throw EExceptionWinhttp(CErreurHttpInternalError, u"curl_multi_add_handle");
  F->Ajoute = true;
}

void TRequeteHttp::LeverErreur(int ACodeCurl) {
  const auto c = static_cast<CURLcode>(ACodeCurl);
  // The request went out (a transfer finished within one turn never saw F->Connecte set).
  long LTailleRequete = 0;
  ApiCurl().curl_easy_getinfo(F->Easy, CURLINFO_REQUEST_SIZE, &LTailleRequete);
  F->Connecte = F->Connecte || LTailleRequete > 0;
  if (F->BlocManquant) throw EExceptionWinhttp(CErreurInvalidParameter, CApiWriteData);
  if (F->EntetesTropGrands) throw EExceptionWinhttp(CErreurHttpHeaderSizeOverflow, CApiReceiveResponse);
  if (F->StatutInvalide) throw EExceptionWinhttp(CErreurHttpInvalidServerResponse, CApiReceiveResponse);
  if (F->EnteteInvalide) throw EExceptionWinhttp(CErreurHttpInvalidHeader, CApiReceiveResponse);
  if (F->ReponseTropGrande) throw EExceptionWinhttp(CErreurHttpResponseDrainOverflow, CApiReadData);
  if (F->MemoireManquante) throw EExceptionWinhttp(CErreurNotEnoughMemory, CApiReadData);
  if (F->PuitsRefuse) throw EExceptionWinhttp(CErreurHttpOperationCancelled, CApiReadData);
  if (F->Connecte && !F->EntetesComplets) {
    // libcurl's own limits on header lines (a line of more than 100 KiB is told as a lack of memory).
    const std::string_view LTexte = F->TexteErreur;
    if (c == CURLE_OUT_OF_MEMORY || (c == CURLE_RECV_ERROR && LTexte.find("header") != std::string_view::npos))
      throw EExceptionWinhttp(CErreurHttpHeaderSizeOverflow, CApiReceiveResponse);
    // What came is not HTTP (an answer without status line reads as HTTP/0.9).
    if (c == CURLE_UNSUPPORTED_PROTOCOL && F->EntetesBruts.empty())
      throw EExceptionWinhttp(CErreurHttpInvalidServerResponse, CApiReceiveResponse);
  }
  const char16_t* LEtape = !F->Connecte && F->EntetesBruts.empty() ? CApiSendRequest
                           : F->Donnes < F->Total                  ? CApiWriteData
                           : F->EntetesBruts.empty()               ? CApiReceiveResponse
                                                                   : CApiReadData;
  throw EExceptionWinhttp(CodeErreur(F->Easy, c, F->TexteErreur), LEtape);
}

bool TRequeteHttp::Terminer(int ACodeCurl, bool AVerifierVersionHttp, TypeInfoAuthHttp& ADerniereTentative,
                            int& ATours) {
  ApiCurl().curl_multi_remove_handle(F->Multi, F->Easy);
  F->Ajoute = false;
  F->Grand.Verser(FReponse);
  long LCodeConnect = 0;
  ApiCurl().curl_easy_getinfo(F->Easy, CURLINFO_HTTP_CONNECTCODE, &LCodeConnect);
  if (ACodeCurl != CURLE_OK && ReprendreRedirection()) return false;
  // A proxy refusing the tunnel answers like any other 407.
  if (ACodeCurl != CURLE_OK && LCodeConnect != 407) LeverErreur(ACodeCurl);
  if (StatutReponse() == u"407") {
    uint32_t LSchemas, LPremier;
    SchemasOfferts(F->EntetesBruts, LSchemas, LPremier);
    if (ATours < CToursAuthProxyMax &&
        FClient->Session()->TryGetInfoAuthProxy(FProxy, LSchemas, LPremier, ADerniereTentative)) {
      ++ATours;
      SetInfoAuthProxy(ADerniereTentative);
      Lancer();
      return false;
    }
    if (AVerifierVersionHttp && FVersionHttpAttendue == u"HTTP/1.1" && VersionReponse() == u"HTTP/1.0") {
      const String LEntetes = TousLesEntetesReponse();
      if (LEntetes.find(u"Proxy-Authenticate: NTLM") != String::npos) {
        for (const char16_t* v : {u"2.4", u"2.5", u"2.6", u"2.7", u"3.0", u"3.1"})
          if (LEntetes.find(u"(squid/" + String(v)) != String::npos)
            throw Exception(ChargerRessource(SSquidSansHttp11), {v, LEntetes});
        throw Exception(ChargerRessource(SProxySansHttp11), {LEntetes});
      }
    }
  }
  return true;
}

void TRequeteHttp::Executer(const TBytes& ADonnees, StringView AEntetesSupplementaires, bool AVerifierVersionHttp,
                            uint64_t ATailleTotale, const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback) {
  CURL* h = F->Easy;
  F->Premier = &ADonnees;
  F->Suite = &ADonneesAEnvoyerCallback;
  F->Total = ATailleTotale != 0 ? ATailleTotale : ADonnees.size();
  // Headers: the caller's lines, and none of libcurl's own that the caller did not ask for.
  ApiCurl().curl_slist_free_all(std::exchange(F->Entetes, nullptr));
  bool LTypeDonne = false, LAcceptDonne = false;
  auto LAjouter = [&](const std::string& ALigne) {
    curl_slist* n = ApiCurl().curl_slist_append(F->Entetes, ALigne.c_str());
    if (!n) throw EExceptionWinhttp(CErreurNotEnoughMemory, u"curl_slist_append");
    F->Entetes = n;
  };
  std::string_view LReste;
  const std::string LEntetes = ChaineVersUtf8(AEntetesSupplementaires);
  LReste = LEntetes;
  for (const std::string_view l : Lignes(LReste)) {
    const std::string LNom = Rogner(l.substr(0, l.find(':')));
    LTypeDonne = LTypeDonne || EgalSansCasse(LNom, "Content-Type");
    LAcceptDonne = LAcceptDonne || EgalSansCasse(LNom, "Accept");
    LAjouter(std::string(l));
  }
  if (!LAcceptDonne) LAjouter("Accept:");
  if (!LTypeDonne) LAjouter("Content-Type:");
  LAjouter("Expect:");
  if (F->PragmaNoCache) {
    LAjouter("Pragma: no-cache");
    LAjouter("Cache-Control: no-cache");
  }
  ORVIK_SETOPT(h, CURLOPT_HTTPHEADER, F->Entetes);
  const std::string& m = F->Methode;
  const bool LAvecCorps = F->Total > 0 || m == "POST" || m == "PUT" || m == "PATCH";
  if (LAvecCorps) {
    ORVIK_SETOPT(h, CURLOPT_POST, 1L);
    ORVIK_SETOPT(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(F->Total));
    ORVIK_SETOPT(h, CURLOPT_CUSTOMREQUEST, m == "POST" ? nullptr : m.c_str());
  } else if (m == "HEAD") {
    ORVIK_SETOPT(h, CURLOPT_NOBODY, 1L);
  } else {
    ORVIK_SETOPT(h, CURLOPT_HTTPGET, 1L);
    ORVIK_SETOPT(h, CURLOPT_CUSTOMREQUEST, m == "GET" ? nullptr : m.c_str());
  }
  TContexteReception LReception{F.get(), &FReponse};
  ORVIK_SETOPT(h, CURLOPT_WRITEFUNCTION, &RecevoirCorps);
  ORVIK_SETOPT(h, CURLOPT_WRITEDATA, &LReception);

  TypeInfoAuthHttp LDerniereTentative;
  int LTours = 0;
  F->Echeance = TickCountCourant() + F->DelaiTotal;
  TRef<IConditionFinDAttente> LCondition =
      NouveauRef<TConditionTourRequeteHttp>(F.get(), &FNotificationEnAttente, &FInterrompue);
  // The wait watches the transfer's sockets through their epoll descriptor; a
  // wait that cannot watch it looks at the transfer every CTourSansSurveillance ms.
  const TRef<IAttenteDescripteurs> LDescripteurs = Supports<IAttenteDescripteurs>(FAttente);
  const bool LSurveille = LDescripteurs && LDescripteurs->SurveillerDescripteurReveil(F->Epoll);
  F->Condition = LCondition.Get();
  F->Surveille = LSurveille;
  const auto LOubli = SurSortie([&] {
    if (LSurveille) LDescripteurs->OublierDescripteur(F->Epoll);
    F->Condition = nullptr;
  });
  // The names libcurl will connect to, resolved before it starts.
  if (F->ProxyHote.empty())
    Resoudre(F->Origine.Hote, F->Origine.Port);
  else
    Resoudre(F->ProxyHote, F->ProxyPort);
  Lancer();
  for (;;) {
    Agir();
    bool LFini = false;
    int LRestants = 0;
    while (CURLMsg* LMessage = ApiCurl().curl_multi_info_read(F->Multi, &LRestants))
      if (LMessage->msg == CURLMSG_DONE && !LFini) {
        if (Terminer(LMessage->data.result, AVerifierVersionHttp, LDerniereTentative, LTours)) LFini = true;
        break;  // a resend starts a new transfer: read its messages at the next turn
      }
    if (LFini) return;
    if (!F->Ajoute) continue;
    // Send and receive limits count from the last progress once connected.
    const int64_t LMaintenant = TickCountCourant();
    if (!F->Connecte) {
      curl_off_t LPret = 0;
      ApiCurl().curl_easy_getinfo(h, CURLINFO_PRETRANSFER_TIME_T, &LPret);
      if (LPret > 0) {
        F->Connecte = true;
        F->DernierProgres = LMaintenant;
      }
    }
    long LDelai = 1000;
    if (F->Connecte) {
      const int32_t LLimite = F->Donnes < F->Total ? F->DelaiEnvoi : F->DelaiReception;
      if (LLimite > 0) {
        const int64_t LReste = F->DernierProgres + LLimite - LMaintenant;
        if (LReste <= 0)
          throw EExceptionWinhttp(CErreurHttpTimeout, F->Donnes < F->Total      ? CApiWriteData
                                                      : F->EntetesBruts.empty() ? CApiReceiveResponse
                                                                                : CApiReadData);
        LDelai = std::min<long>(LDelai, static_cast<long>(LReste));
      }
    }
    long LDelaiCurl = -1;
    ApiCurl().curl_multi_timeout(F->Multi, &LDelaiCurl);
    if (LDelaiCurl >= 0) LDelai = std::min(LDelai, LDelaiCurl);
    AttendreTour(LDelai);
  }
}

void TRequeteHttp::AttendreTour(long ADelai) {
  if (!F->Surveille) ADelai = std::min<long>(ADelai, CTourSansSurveillance);
  if (FInterrompue) throw EAbort(ChargerRessource(SRequeteInterrompue));
  F->EcheanceTour = TickCountCourant() + ADelai;
  FAttente->Attendre(F->Condition, std::max<long>(ADelai, 1));
  const std::vector<TypeNotificationCallbackWinHttp> LNotifications = ExtraireNotifications();
  if (FInterrompue) throw EAbort(ChargerRessource(SRequeteInterrompue));
  if (LNotifications.empty()) throw EAbort(ChargerRessource(SArretApplication));
}

void TRequeteHttp::Resoudre(const std::string& AHote, uint16_t APort) {
  if (AHote.empty() || EstAdresseNumerique(AHote)) return;
  const std::string LCle = AHote + ":" + std::to_string(APort);
  if (std::find(F->HotesResolus.begin(), F->HotesResolus.end(), LCle) != F->HotesResolus.end()) return;
  auto LResolution = std::make_shared<TResolutionHttp>();
  LResolution->Evenement = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (LResolution->Evenement < 0) throw EExceptionWinhttp(CErreurNotEnoughMemory, u"eventfd");
  // The job's end makes the request's epoll descriptor readable: the wait's turn ends.
  epoll_event LEvenement{};
  LEvenement.events = EPOLLIN;
  LEvenement.data.fd = LResolution->Evenement;
  if (epoll_ctl(F->Epoll, EPOLL_CTL_ADD, LResolution->Evenement, &LEvenement) != 0)
    throw EExceptionWinhttp(CErreurHttpInternalError, u"epoll_ctl");
  const auto LRetrait = SurSortie([&] { epoll_ctl(F->Epoll, EPOLL_CTL_DEL, LResolution->Evenement, nullptr); });
  const bool LPoste = TReserveThreads::Commune().Poster([LResolution, AHote, APort, LResolveur = ResolveurCourant()] {
    std::vector<std::string> LAdresses;
    try {
      LAdresses = LResolveur ? LResolveur(AHote, APort) : ResoudreParLeSysteme(AHote, APort);
    } catch (...) {  // a resolver that fails found no name
      LAdresses.clear();
    }
    {
      std::lock_guard l(LResolution->Verrou);
      LResolution->Adresses = std::move(LAdresses);
      LResolution->Finie = true;
    }
    const uint64_t LUn = 1;
    if (write(LResolution->Evenement, &LUn, sizeof LUn) < 0) {
      // The counter cannot overflow at one write: nothing to do.
    }
  });
  if (!LPoste) throw EAbort(ChargerRessource(SArretApplication));
  // Within the request's time, and the resolution's own limit when one was given.
  int64_t LEcheance = F->Echeance;
  if (F->DelaiResolution > 0) LEcheance = std::min<int64_t>(LEcheance, TickCountCourant() + F->DelaiResolution);
  std::vector<std::string> LAdresses;
  for (;;) {
    {
      std::lock_guard l(LResolution->Verrou);
      if (LResolution->Finie) {
        LAdresses = LResolution->Adresses;
        break;
      }
    }
    const int64_t LReste = LEcheance - TickCountCourant();
    if (LReste <= 0) throw EExceptionWinhttp(CErreurHttpTimeout, CApiSendRequest);
    AttendreTour(static_cast<long>(std::min<int64_t>(LReste, 1000)));
  }
  if (LAdresses.empty()) throw EExceptionWinhttp(CErreurHttpNameNotResolved, CApiSendRequest);
  std::string LEntree = LCle + ":";
  for (size_t i = 0; i < LAdresses.size(); ++i) LEntree += (i ? "," : "") + LAdresses[i];
  curl_slist* n = ApiCurl().curl_slist_append(F->Resolutions, LEntree.c_str());
  if (!n) throw EExceptionWinhttp(CErreurNotEnoughMemory, u"curl_slist_append");
  F->Resolutions = n;
  ORVIK_SETOPT(F->Easy, CURLOPT_RESOLVE, F->Resolutions);
  F->HotesResolus.push_back(LCle);
}

bool TRequeteHttp::ReprendreRedirection() {
  if (!std::exchange(F->ResolutionRefusee, false)) return false;
  // Where libcurl was going, by which method, after how many redirections.
  char* LTexteUrl = nullptr;
  char* LTexteMethode = nullptr;
  long LSuivies = 0;
  ApiCurl().curl_easy_getinfo(F->Easy, CURLINFO_EFFECTIVE_URL, &LTexteUrl);
  ApiCurl().curl_easy_getinfo(F->Easy, CURLINFO_EFFECTIVE_METHOD, &LTexteMethode);
  ApiCurl().curl_easy_getinfo(F->Easy, CURLINFO_REDIRECT_COUNT, &LSuivies);
  const std::string LUrl = LTexteUrl ? LTexteUrl : "";
  const std::string LMethode = LTexteMethode ? LTexteMethode : F->Methode;
  const TOrigineUrl LOrigine = OrigineUrl(LUrl.c_str());
  if (LOrigine.Hote.empty()) return false;
  F->Redirections += LSuivies;
  Resoudre(LOrigine.Hote, LOrigine.Port);
  ORVIK_SETOPT(F->Easy, CURLOPT_URL, LUrl.c_str());
  ORVIK_SETOPT(F->Easy, CURLOPT_MAXREDIRS, std::max(0L, CRedirectionsMax - F->Redirections));
  // A POST turned into a GET by the redirection (301, 302, 303) sends no body any more.
  if (LMethode == "GET" && F->Methode != "GET") {
    ORVIK_SETOPT(F->Easy, CURLOPT_HTTPGET, 1L);
    ORVIK_SETOPT(F->Easy, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    F->Methode = "GET";
    F->Total = 0;
  }
  // Credentials and cookies of the caller go to the first origin only, as libcurl's own redirections do.
  if (!(LOrigine == F->Origine)) {
    curl_slist* LGardees = nullptr;
    for (const curl_slist* l = F->Entetes; l != nullptr; l = l->next) {
      const std::string_view v(l->data);
      const std::string LNom = Rogner(v.substr(0, v.find(':')));
      if (EgalSansCasse(LNom, "Authorization") || EgalSansCasse(LNom, "Cookie")) continue;
      curl_slist* n = ApiCurl().curl_slist_append(LGardees, l->data);
      if (!n) {
        ApiCurl().curl_slist_free_all(LGardees);
        throw EExceptionWinhttp(CErreurNotEnoughMemory, u"curl_slist_append");
      }
      LGardees = n;
    }
    ApiCurl().curl_slist_free_all(std::exchange(F->Entetes, LGardees));
    ORVIK_SETOPT(F->Easy, CURLOPT_HTTPHEADER, F->Entetes);
  }
  Lancer();
  return true;
}

String TRequeteHttp::GetEnteteReponse(uint32_t ANiveau) const {
  const std::vector<std::string_view> LLignes = Lignes(F->EntetesBruts);
  std::string r;
  if (ANiveau == CNiveauTousLesEntetes) {
    for (const std::string_view l : LLignes) {
      r += l;
      r += "\r\n";
    }
    if (!r.empty()) r += "\r\n";
    return Utf8VersChaine(r);
  }
  if (LLignes.empty()) return {};
  const std::string_view LStatut = LLignes.front();  // "HTTP/1.1 200 OK"
  const size_t p1 = LStatut.find(' ');
  const size_t p2 = p1 == std::string_view::npos ? p1 : LStatut.find(' ', p1 + 1);
  if (ANiveau == CNiveauVersion) {
    r = LStatut.substr(0, p1);
  } else if (ANiveau == CNiveauStatut) {
    if (p1 != std::string_view::npos) r = LStatut.substr(p1 + 1, p2 == std::string_view::npos ? p2 : p2 - p1 - 1);
  } else if (ANiveau == CNiveauTexteStatut) {
    if (p2 != std::string_view::npos) r = LStatut.substr(p2 + 1);
  } else if (const char* LNom = NomEntete(ANiveau)) {
    for (size_t i = 1; i < LLignes.size(); ++i) {
      const size_t p = LLignes[i].find(':');
      if (p != std::string_view::npos && EgalSansCasse(Rogner(LLignes[i].substr(0, p)), LNom)) {
        r = Rogner(LLignes[i].substr(p + 1));
        break;
      }
    }
  }
  String LValeur = Utf8VersChaine(r);
  return LValeur.size() > 499 ? String() : LValeur;
}

bool TConditionFinDAttenteRequeteHttp::EstAtteinte(bool AArretDemande, bool) {
  if (*FNotificationEnAttente) return true;
  return FInterrompue && (AArretDemande || *FInterrompue);
}
