// Proxy auto-configuration scripts: our own evaluator of the part of
// JavaScript that these scripts are written in, and the reading of their answer.
//
// What is evaluated. A script declares FindProxyForURL(url, host) and may
// declare other functions and global variables; the evaluator runs the
// script's top level, then calls FindProxyForURL with the address and its host
// name, and keeps the text it returns. The language is a subset: function
// declarations and calls, var, if/else, while, do/while, for(;;), break,
// continue, return, blocks; numbers, texts, true, false, null, undefined; the
// operators = += -= ++ -- ?: || && == != === !== < > <= >= + - * / % ! and unary
// minus; on texts .length, .substring, .substr, .indexOf, .lastIndexOf, .charAt,
// .toLowerCase, .toUpperCase. The helpers of the format are given:
// isPlainHostName, dnsDomainIs, localHostOrDomainIs, isResolvable, isInNet,
// dnsResolve, myIpAddress, dnsDomainLevels, shExpMatch, convert_addr and alert
// (which does nothing). Anything else (objects, arrays, regular expressions,
// the date and time ranges, eval) ends the evaluation with an error that names
// it: such a script is reported as failed, never half run.
//
// Limits. A script is outside input: its size, its nesting, the steps it runs
// (a loop that never ends is stopped there and reported), the depth of its
// calls, the length of the texts it builds and its name look-ups are bounded.
// The work of the built-ins counts against the same steps (one for every 256
// bytes they read, compare or copy), and the texts' searches and shExpMatch
// run in time linear in their texts (a '?' inside a piece of a pattern falls
// back to a comparison at each place, counted the same way). Every evaluation
// has a deadline on the monotonic clock and may be interrupted from another
// thread; both are checked every 1024 steps and before each name look-up.
// The evaluation is a pure function of the script, the address and the
// resolver given: it runs on the caller's thread and never blocks but in the
// resolver. The system's resolver is waited for within the same deadline and
// interruption (checked every 20 ms): a look-up under way is given up then, so
// a name server that never answers holds the evaluation no longer than its
// deadline or its interruption.
//
//   TypeResultatScriptAutoProxy r = EvaluerScriptAutoProxy(LScript, u"http://a.b/c", u"a.b", {});
//   r.Succes;   // evaluated; r.Reponse "PROXY p:3128; DIRECT", r.Proxies "p:3128"
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "base/Chaine.h"

struct TypeLimitesScriptAutoProxy {
  size_t TailleMaxScript = size_t{1} << 20;              // bytes of UTF-8
  uint64_t PasMax = 2'000'000;                           // nodes evaluated, all calls included
  int ProfondeurMax = 100;                               // nesting of the text (blocks, expressions)
  int AppelsImbriquesMax = 32;                           // calls of the script's functions within one another
  size_t TailleMaxTexte = size_t{1} << 20;               // bytes of one text value
  uint64_t TailleMaxTextesCumules = uint64_t{64} << 20;  // bytes of all the text values made
  int RecherchesNomsMax = 32;                            // names looked up by the resolver
  int64_t DelaiMaxMs = 1000;                             // wall-clock time of one evaluation
  const std::atomic<bool>* Interruption = nullptr;       // set by another thread: the evaluation ends
};

struct TypeResultatScriptAutoProxy {
  bool Succes = false;
  String Reponse;  // what FindProxyForURL returned
  String Proxies;  // its proxies, "host:port" joined by ";" (empty: direct access)
  String Erreur;   // why the evaluation failed
};

// A host name's IPv4 address in dotted form; empty when it does not resolve.
using TResolveurNomsAutoProxy = std::function<String(StringView ANom)>;
// The resolver of the system (getaddrinfo, IPv4), waited for until AEcheance (TickCountCourant's clock)
// or until *AInterruption is set: a look-up not ended then is given up (the name does not resolve).
String ResoudreNomAutoProxySysteme(StringView ANom, int64_t AEcheance = INT64_MAX,
                                   const std::atomic<bool>* AInterruption = nullptr);

// AResolveur: nil for the C library's resolver; AAdresseLocale: what myIpAddress answers (empty: the first IPv4
// address of the machine's interfaces that is not a loopback one, else "127.0.0.1").
TypeResultatScriptAutoProxy EvaluerScriptAutoProxy(StringView AScript, StringView AUrl, StringView AHote,
                                                   const TypeLimitesScriptAutoProxy& ALimites,
                                                   const TResolveurNomsAutoProxy& AResolveur = {},
                                                   StringView AAdresseLocale = {});

// "PROXY a:1; HTTP b:2; DIRECT" → "a:1;b:2": the proxies before the first DIRECT (SOCKS entries left
// out); empty when the first usable entry is DIRECT. False when no entry is usable.
bool ProxiesDepuisReponseAutoProxy(StringView AReponse, String& AProxies);
