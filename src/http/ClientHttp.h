// The program's HTTP client, in three levels: a session (TSessionClientsHttp)
// with its settings and four hooks, a connection to one server and port
// (TClientHttp), and one request (TRequeteHttp), over libcurl.
//
// Model. A request runs on the thread that calls Executer, which waits through
// the caller's IAttente (so a main thread keeps its loop alive) and drives every
// step of the transfer itself: no thread of its own. The transfer's sockets are
// gathered in one epoll descriptor that the wait watches (IAttenteDescripteurs:
// the main loop on the main thread, the blocking wait's sleep on a worker); a
// socket ready or libcurl's timer due ends the wait's turn with a notification.
// Interrompre, from any thread, wakes the wait and ends it. Host names (the
// server's, the proxy's, a redirection's) are resolved on the process's bounded
// pool (platform/ReserveThreads.h) while the wait runs, and handed to libcurl,
// which resolves nothing itself: no thread per resolution. A proxy
// asking for credentials (407) is answered with what the session's
// TryGetInfoAuthProxy gives, for a bounded number of rounds. A hostile server
// is held: the body has a cap, the whole request a deadline, the headers a cap
// of 64 KiB; a status line that is not one, or a line with a CR inside, is an
// invalid answer. Every failure is
// an EExceptionWinhttp with a code of our HTTP error table and the step that
// failed. TLS always verifies the server (trust store and host name).
//
//   TSessionClientsHttp LSession({u"Agent/1.0", {CAccesSansProxy, {}, {}}});
//   TClientHttp LClient(&LSession, u"127.0.0.1", 8080);
//   TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
//   TRequeteHttp LRequete(&LClient, LAttente, u"GET", u"/index.html", false, false, u"HTTP/1.1");
//   LRequete.Executer({}, u"Accept: text/html", true, 0, nullptr);
//   LRequete.StatutReponse();  // "200"; LRequete.Reponse() holds the body
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExceptionWinhttp.h"
#include "TypesClientHttp.h"
#include "base/Attente.h"

struct TypeNotificationCallbackWinHttp {
  uint32_t Genre = 0;
  TBytes Parametre;
};
// The transfer's sockets or timer called for the caller's attention.
inline constexpr uint32_t CNotificationActiviteTransfert = 1;

// Given the number of body bytes already written, the next block of the body.
using TGetDonneesAEnvoyer = std::function<TBytes(uint64_t AOctetsEcrits)>;

// Takes the response body block by block as it comes off the socket (ABloc points into the transfer's
// own buffer, valid for the call only): APosition is the block's place in the body. Each transfer
// opens with an empty block at position 0, so that a resent request (proxy credentials, a redirection
// taken up) starts its body again. False stops the request (CErreurHttpOperationCancelled).
using TPuitsCorpsHttp = std::function<bool(uint64_t APosition, const uint8_t* ABloc, size_t ATaille)>;

// Query levels of the response properties (the values callers know).
inline constexpr uint32_t CNiveauTypeMime = 1, CNiveauVersion = 18, CNiveauStatut = 19, CNiveauTexteStatut = 20,
                          CNiveauTousLesEntetes = 22, CNiveauEncodageContenu = 29, CNiveauLocation = 33,
                          CNiveauSetCookie = 43, CNiveauContentRange = 53, CNiveauRange = 62;

// A response body longer than its cap, or a request (its resends included) longer than its whole time,
// ends with an error. Defaults: the machine settings (decimal integers) CValeurTailleMaxReponseHttp
// (bytes) and CValeurDelaiMaxRequeteHttp (seconds) under CCleReglagesClientHttp, else these.
inline constexpr char CCleReglagesClientHttp[] = "SOFTWARE\\Orvik Tessaline\\ClientHttp";
inline constexpr char CValeurTailleMaxReponseHttp[] = "TailleMaxReponse";
inline constexpr char CValeurDelaiMaxRequeteHttp[] = "DelaiMaxRequeteSecondes";
inline constexpr uint64_t CTailleMaxReponseHttp = uint64_t{256} << 20;
inline constexpr int32_t CDelaiMaxRequeteHttp = 10 * 60 * 1000;
uint64_t TailleMaxReponseHttpParDefaut();
int32_t DelaiMaxRequeteHttpParDefaut();

// A wait that cannot watch descriptors looks at the transfer this often (ms).
inline constexpr long CTourSansSurveillance = 10;

// Rounds of proxy credentials a request tries after 407 answers before it returns the last one.
inline constexpr int CToursAuthProxyMax = 5;

// The certificate authorities TLS trusts: the operating system's store by default; a file of PEM
// certificates instead when given (empty restores the default).
void DefinirAutoritesCertificationHttp(StringView AFichierPem);

class TSessionClientsHttp {
 public:
  explicit TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp& AInfoCreation);
  TSessionClientsHttp(const TSessionClientsHttp&) = delete;
  TSessionClientsHttp& operator=(const TSessionClientsHttp&) = delete;
  virtual ~TSessionClientsHttp();

  // Requests opened later use the new settings; requests already open keep theirs.
  void Reconfigurer(const TypeInfoProxyHttp& AInfoProxy, bool AAnciennesVersionsTLS);
  TypeInfoCreationSessionClientsHttp InfoCreation() const;
  // What the session's requests share (libcurl's share handle: names resolved, TLS sessions), made by the
  // first call, libcurl's initialisation with it (TLS library included): a session that opens no request
  // (a console start) costs neither. Any thread.
  void* Handle() const;

  // A request is being opened on a connection of this session / is being freed.
  virtual void DebuterRequete() {}
  virtual void TerminerRequete() {}
  // Whether the session imposes a proxy for this server (True with an empty AProxy: direct).
  virtual bool TryGetProxy(StringView ANomServeur, uint16_t APortTcp, bool AHttps, IAttente* AAttente, String& AProxy);
  // Credentials for a proxy: ASchemas offered and APremierSchema preferred (0 before any 407);
  // AInfoAuth holds on entry those last tried, on exit those to try. False: none (more).
  virtual bool TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemas, uint32_t APremierSchema,
                                   TypeInfoAuthHttp& AInfoAuth);

 private:
  struct TVerrous;
  TypeInfoCreationSessionClientsHttp FInfoCreation;
  std::unique_ptr<TVerrous> FVerrous;
};

// Resolves a host name into numeric addresses (IPv6 ones in brackets); empty
// when unknown. Runs on a worker of the process's pool.
using TResolveurNomsHttp = std::function<std::vector<std::string>(const std::string& AHote, uint16_t APort)>;
// The resolver of every request from now on; nil: getaddrinfo.
void DefinirResolveurNomsHttp(TResolveurNomsHttp AResolveur);

class TClientHttp {
 public:
  TClientHttp(TSessionClientsHttp* ASession, StringView ANomServeur, uint16_t APortTcp);
  TSessionClientsHttp* Session() const { return FSession; }
  const String& NomServeur() const { return FNomServeur; }
  uint16_t PortTcp() const { return FPortTcp; }

 private:
  TSessionClientsHttp* FSession;  // not owned
  String FNomServeur;
  uint16_t FPortTcp;
};

class TRequeteHttp {
 public:
  // AParamUrl: the path and query ("/" when empty); AVersionHttp "HTTP/1.1" (default) or "HTTP/1.0".
  TRequeteHttp(TClientHttp* AClient, IAttente* AAttente, StringView AMethode, StringView AParamUrl, bool AHttps,
               bool APragmaNoCache, StringView AVersionHttp);
  TRequeteHttp(const TRequeteHttp&) = delete;
  TRequeteHttp& operator=(const TRequeteHttp&) = delete;
  ~TRequeteHttp();

  // Credentials given to the proxy (deciphered only for the call).
  void SetInfoAuthProxy(const TypeInfoAuthHttp& AInfoAuthProxy);
  // Milliseconds; 0 or less: no limit. Defaults: resolve none, connect 60 s, send 30 s, receive 30 s.
  void AffecterTimeOuts(int32_t AResolveTimeout, int32_t AConnectTimeout, int32_t ASendTimeout,
                        int32_t AReceiveTimeout);
  // The response body's cap in bytes and the whole request's time in milliseconds; 0: the default.
  void AffecterLimites(uint64_t ATailleMaxReponse, int32_t ADelaiTotal);
  // The body goes to APuits instead of Reponse(), which stays empty: memory stays flat whatever the
  // body's size (the cap still counts the bytes). Nil: back to Reponse(). Before Executer.
  void DefinirPuitsCorps(TPuitsCorpsHttp APuits);
  // Sends ADonnees (then the blocks of ADonneesAEnvoyerCallback up to ATailleTotale; 0: the
  // length of ADonnees) with the extra header lines (separated by CR LF) and waits for the
  // whole answer. Raises EExceptionWinhttp, EAbort when interrupted or the application stops,
  // and Exception for a 407 of a proxy that only speaks HTTP/1.0 (when AVerifierVersionHttp).
  void Executer(const TBytes& ADonnees, StringView AEntetesSupplementaires, bool AVerifierVersionHttp,
                uint64_t ATailleTotale, const TGetDonneesAEnvoyer& ADonneesAEnvoyerCallback);
  // Any thread: the waiting Executer stops at its next wake-up.
  void Interrompre();

  // The body, when no sink was given (DefinirPuitsCorps).
  const TBytes& Reponse() const { return FReponse; }
  // A response property by query level; empty when missing or longer than 499 characters
  // (the raw headers, level 22, are given whole).
  String GetEnteteReponse(uint32_t ANiveau) const;
  String TypeMimeReponse() const { return GetEnteteReponse(CNiveauTypeMime); }
  String VersionReponse() const { return GetEnteteReponse(CNiveauVersion); }
  String StatutReponse() const { return GetEnteteReponse(CNiveauStatut); }
  String StrStatutReponse() const { return GetEnteteReponse(CNiveauTexteStatut); }
  String TousLesEntetesReponse() const { return GetEnteteReponse(CNiveauTousLesEntetes); }
  String EncodageContenu() const { return GetEnteteReponse(CNiveauEncodageContenu); }
  String Location() const { return GetEnteteReponse(CNiveauLocation); }
  String SetCookie() const { return GetEnteteReponse(CNiveauSetCookie); }
  String ContentRange() const { return GetEnteteReponse(CNiveauContentRange); }
  String Range() const { return GetEnteteReponse(CNiveauRange); }
  // The proxy imposed by the session for this request (empty when none).
  const String& Proxy() const { return FProxy; }

  // Taking the queued notifications (clears the pending flag first).
  std::vector<TypeNotificationCallbackWinHttp> ExtraireNotifications();

  struct TEtat;  // the transfer's state, private to the implementation

 private:
  TClientHttp* FClient;  // not owned
  IAttente* FAttente;
  String FProxy;
  String FVersionHttpAttendue;
  TBytes FReponse;
  std::atomic<bool> FNotificationEnAttente{false};
  std::atomic<bool> FInterrompue{false};
  std::unique_ptr<TEtat> F;

  void Lancer();
  bool Terminer(int ACodeCurl, bool AVerifierVersionHttp, TypeInfoAuthHttp& ADerniereTentative, int& ATours);
  [[noreturn]] void LeverErreur(int ACodeCurl);
  // Hands libcurl what the sockets said since the last turn, and the timers due.
  void Agir();
  // One turn of the caller's wait (ADelai ms at most); raises when interrupted or the application stops.
  void AttendreTour(long ADelai);
  // Resolves AHote on the pool while the wait runs and gives libcurl its addresses (nothing for a number).
  void Resoudre(const std::string& AHote, uint16_t APort);
  // Takes up a redirection whose host libcurl was about to resolve itself; false when there was none.
  bool ReprendreRedirection();
};

// Met when a notification is pending, or, given the interruption flag, when the request is
// interrupted or the application stops.
class TConditionFinDAttenteRequeteHttp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionFinDAttenteRequeteHttp(const std::atomic<bool>* ANotificationEnAttente,
                                   const std::atomic<bool>* AInterrompue)
      : TImplemente(true), FNotificationEnAttente(ANotificationEnAttente), FInterrompue(AInterrompue) {}
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override;

 private:
  const std::atomic<bool>* FNotificationEnAttente;
  const std::atomic<bool>* FInterrompue;
};
