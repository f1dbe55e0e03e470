// Proxy auto-configuration scripts fetched from a configuration address or found
// by discovery: whatever the bytes, the evaluation ends within its limits, raises
// nothing, and a success always comes with a usable answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "http/ScriptAutoProxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  const String LScript = Utf8VersChaine(std::string_view(reinterpret_cast<const char*>(AData), ATaille));
  TypeLimitesScriptAutoProxy LLimites;
  LLimites.PasMax = 200'000;
  LLimites.TailleMaxTextesCumules = uint64_t{8} << 20;
  // Names resolve from a fixed table: nothing leaves the process.
  const TResolveurNomsAutoProxy LResolveur = [](StringView ANom) {
    return ANom == u"intra.exemple.test" ? String(u"10.1.2.3") : String();
  };
  const TypeResultatScriptAutoProxy r = EvaluerScriptAutoProxy(
      LScript, u"http://intra.exemple.test/a?b", u"intra.exemple.test", LLimites, LResolveur, u"10.9.8.7");
  String LProxies;
  if (r.Succes && (!ProxiesDepuisReponseAutoProxy(r.Reponse, LProxies) || LProxies != r.Proxies)) std::abort();
  if (!r.Succes && r.Erreur.empty()) std::abort();
  return 0;
}
