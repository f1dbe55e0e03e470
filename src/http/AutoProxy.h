// Automatic proxy: which proxy serves an address according to a proxy
// auto-configuration script, the script's address being given or discovered
// (WPAD), and the treatments of the configuration keeper that run these
// look-ups and record what they found.
//
// Model. ResoudreAutoProxy runs on the caller's thread and waits through the
// caller's wait: it fetches the script directly (never through a proxy; 1 MiB
// and 30 s at most), evaluates it with our own evaluator
// (ScriptAutoProxy.h: a JavaScript subset, bounded in steps and memory, so
// a script that loops is stopped and reported), and writes each step into a
// trace. Discovery asks DNS only, within the machine's own domain:
// "wpad.<domain>", then the parent domains up to the registrable domain (the
// Public Suffix List's: "ecole.exemple.co.uk" asks up to "wpad.exemple.co.uk",
// never "wpad.co.uk"); the address is then "http://wpad.<domain>/wpad.dat". The network manager gives no DHCP
// option 252 here, so a DHCP discovery finds nothing.
//
// The treatments (TTraitementAutoProxy, TTraitementWpad) run the look-up as a
// job of the keeper's pool; the keeper's next turn copies the results into the
// configuration (known proxies, automatic-configuration address) and marks the
// treatment finished, which wakes its waiter.
#pragma once

#include <cstdint>

#include "ScriptAutoProxy.h"
#include "ThreadConfigClientsHttp.h"

// Detection targets.
inline constexpr uint32_t CDetectionWpadDhcp = 1;
inline constexpr uint32_t CDetectionWpadDns = 2;

// Where discovery asks: the domain (empty: the machine's, as the resolver's configuration gives it)
// and a DNS server (empty: the C library's resolver; else an IPv4 address and its port).
struct TypeRechercheWpad {
  String Domaine;
  String ServeurDns;
  uint16_t PortDns = 53;
};
// Process-wide; tests point it at a resolver of their own on loopback.
void DefinirRechercheWpad(const TypeRechercheWpad& ARecherche);

// The script address discovered for the targets asked (CDetectionWpad*); empty when none.
String DetecterUrlConfigAutoWpad(uint32_t ACibles);

struct TypeResultatAutoProxy {
  bool Succes = false;
  String Proxies;  // "host:port" joined by ";"; empty for a direct connection
  String Traces;   // one line per step, each ended by CR LF
};

// The proxies of AUrl by the script at AUrlConfig (discovered when empty). Never raises but EAbort
// (interrupted, or the application stops): every failure ends in the trace and Succes false.
// The script is kept by its address while its answer's freshness lasts (FraicheurScriptAutoProxyMs),
// and a success for the same script address and address for 30 s.
TypeResultatAutoProxy ResoudreAutoProxy(StringView AUserAgent, StringView AUrlConfig, StringView AUrl,
                                        IAttente* AAttente,
                                        const TypeLimitesScriptAutoProxy& ALimites = TypeLimitesScriptAutoProxy{});

// How long a fetched script is kept, in ms, from its answer's headers (CR LF between lines) received at
// AMaintenant (seconds since 1970): Cache-Control's max-age (the smallest given), else Expires less
// Date (or AMaintenant without one), less Age, at most a day; 0 (not kept) without either, with
// no-store or no-cache, or with an Expires that is not a date ("0").
int64_t FraicheurScriptAutoProxyMs(StringView AEntetes, int64_t AMaintenant);

// Empties the caches of scripts and answers (tests, a changed network).
void ViderCachesAutoProxy();

struct ITraitementAutoProxy : ITraitementConfigClientsHttp {
  ORVIK_INTERFACE(ITraitementAutoProxy, ITraitementConfigClientsHttp, "{6531AF96-4641-4B9F-BA30-1C1E578FBC43}")
  virtual String GetUrl() = 0;
  virtual bool GetSucces() = 0;
  // The first proxy of the answer as it was written; empty for direct access.
  virtual String GetProxy() = 0;
  virtual String GetTraces() = 0;
};

class TTraitementAutoProxy : public TImplemente<TTraitementConfigClientsHttp, ITraitementAutoProxy> {
 public:
  TTraitementAutoProxy(IReveilThread* AReveilThread, StringView AUrl);
  // Starts the look-up at once (AUrlConfig empty: discovery). AUserAgent: the keeper's when nil; a
  // treatment that makes others in its Executer gives the one of the record it holds (the keeper's
  // lock is held then).
  static TRef<TTraitementAutoProxy> Creer(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                          StringView AUrlConfig, StringView AUrl, const String* AUserAgent = nullptr);
  // The address of a server: "http(s)://name:port/". Raises EExceptionWinhttp for a name that makes none.
  static TRef<TTraitementAutoProxy> CreateCompUrl(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                                  StringView AUrlConfig, StringView ANomServeur, uint16_t APortTcp,
                                                  bool AHttps);
  void Executer(TypeConfigClientsHttp& AConfig) override;
  bool Acheve() override { return TTraitementConfigClientsHttp::Acheve(); }
  void Echouer(std::exception_ptr AEchec) override { TTraitementConfigClientsHttp::Echouer(std::move(AEchec)); }
  std::exception_ptr Echec() override { return TTraitementConfigClientsHttp::Echec(); }
  String GetUrl() override { return FUrl; }
  bool GetSucces() override { return FSucces; }
  String GetProxy() override { return FProxy; }
  String GetTraces() override { return FTraces; }

 private:
  String FUrl;
  TypeResultatAutoProxy FResultat;  // the job's, read once it has ended
  bool FSucces = false;
  String FProxy;
  String FTraces;
};

// Discovery for one target; a found address becomes the automatic-configuration address, or only a
// known one when an address is already set.
class TTraitementWpad : public TTraitementConfigClientsHttp {
 public:
  explicit TTraitementWpad(IReveilThread* AReveilThread) : TTraitementConfigClientsHttp(AReveilThread) {}
  // Starts the discovery at once.
  static TRef<TTraitementWpad> Creer(IReveilThread* AReveilThread, TThreadConfigClientsHttp* AThreadConfig,
                                     uint32_t ACible);
  void Executer(TypeConfigClientsHttp& AConfig) override;
  String Url() const { return FUrl; }

 private:
  String FUrl;
};
