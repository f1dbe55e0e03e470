// Hostile proxy scripts evaluated as the keeper evaluates them (its default limits: 2 million steps,
// a deadline of one second): a megabyte text against a 16 Ki pattern through shExpMatch (its pieces
// plain, or a '?' that makes each place compared), 55 such calls in one script, searches of a long
// text without end, and a loop without end. Each must end well under its deadline, the loop by its
// step limit; the counter "succes" says whether the script gave an answer.
#include <benchmark/benchmark.h>

#include <string>

#include "base/Chaine.h"
#include "http/ScriptAutoProxy.h"

namespace {

// A 1 MiB text of "a" (t) and a 16 Ki pattern of "a" (m), then ACorps.
String Script(const char* ACorps) {
  return Utf8VersChaine(std::string("function FindProxyForURL(url, host) { var t = 'a'; while (t.length < 1048576) "
                                    "t += t; var m = 'a'; while (m.length < 16384) m += m; ") +
                        ACorps + " }");
}

void Evaluer(benchmark::State& state, const String& AScript) {
  bool LSucces = false;
  for (auto _ : state) {
    const TypeResultatScriptAutoProxy r =
        EvaluerScriptAutoProxy(AScript, u"http://a.test/", u"a.test", TypeLimitesScriptAutoProxy{}, {}, u"10.0.0.1");
    LSucces = r.Succes;
    benchmark::DoNotOptimize(r);
  }
  state.counters["succes"] = LSucces ? 1 : 0;
}

void BM_ShExpMatchMotifEnFin(benchmark::State& state) {
  Evaluer(state, Script("return shExpMatch(t, '*' + m + 'b') ? 'DIRECT' : 'PROXY p:1';"));
}
BENCHMARK(BM_ShExpMatchMotifEnFin)->Unit(benchmark::kMillisecond);

void BM_ShExpMatchMotifAuMilieu(benchmark::State& state) {
  Evaluer(state, Script("return shExpMatch(t, '*' + m + 'b*') ? 'DIRECT' : 'PROXY p:1';"));
}
BENCHMARK(BM_ShExpMatchMotifAuMilieu)->Unit(benchmark::kMillisecond);

void BM_ShExpMatchPointDInterrogation(benchmark::State& state) {
  Evaluer(state, Script("return shExpMatch(t, '*?' + m + 'b*') ? 'DIRECT' : 'PROXY p:1';"));
}
BENCHMARK(BM_ShExpMatchPointDInterrogation)->Unit(benchmark::kMillisecond);

void BM_ShExpMatch55Appels(benchmark::State& state) {
  Evaluer(state, Script("var n = 0; var i = 0; while (i < 55) { if (shExpMatch(t, '*' + m + 'b*')) n++; i++; } "
                        "return n ? 'DIRECT' : 'PROXY p:1';"));
}
BENCHMARK(BM_ShExpMatch55Appels)->Unit(benchmark::kMillisecond);

void BM_ShExpMatch55AppelsPointDInterrogation(benchmark::State& state) {
  Evaluer(state, Script("var n = 0; var i = 0; while (i < 55) { if (shExpMatch(t, '*?' + m + 'b*')) n++; i++; } "
                        "return n ? 'DIRECT' : 'PROXY p:1';"));
}
BENCHMARK(BM_ShExpMatch55AppelsPointDInterrogation)->Unit(benchmark::kMillisecond);

void BM_IndexOfSansFin(benchmark::State& state) {
  Evaluer(state, Script("var n = 0; while (true) n += t.indexOf('b');"));
}
BENCHMARK(BM_IndexOfSansFin)->Unit(benchmark::kMillisecond);

void BM_BoucleSansFin(benchmark::State& state) {
  Evaluer(state, u"function FindProxyForURL(url, host) { while (true) {} }");
}
BENCHMARK(BM_BoucleSansFin)->Unit(benchmark::kMillisecond);

}  // namespace
