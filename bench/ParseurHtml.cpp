// Parsing a 1 MB HTML document (tables, lists, styled text) with our engine's
// parser beside libxml2's HTML parser on the same text. libxml2 is a reference
// for the order of magnitude: it builds a DOM of the standard HTML model, ours
// the engine's node tree with its CSS applied; the target is within 2×.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <string>

#include "DocumentHtmlEssai.h"
#include "base/Chaine.h"
#include "html/HtmlDocument.h"

namespace {

void BM_ParseurOrvik(benchmark::State& state) {
  const String& LTexte = TexteHtmlEssai();
  size_t LNoeuds = 0;
  for (auto _ : state) {
    THtmlDocument LDoc;
    LDoc.SetHTMLString(LTexte);
    LDoc.PrepareDocument();
    LNoeuds = LDoc.FlatChildNodes().size();
  }
  state.counters["noeuds"] = static_cast<double>(LNoeuds);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(LTexte.size() * 2));
}
BENCHMARK(BM_ParseurOrvik)->Unit(benchmark::kMillisecond);

void BM_ParseurLibxml2Html(benchmark::State& state) {
  const std::string LUtf8 = ChaineVersUtf8(TexteHtmlEssai());
  for (auto _ : state) {
    htmlDocPtr d = htmlReadMemory(LUtf8.data(), static_cast<int>(LUtf8.size()), nullptr, "UTF-8",
                                  HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    benchmark::DoNotOptimize(d);
    xmlFreeDoc(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(LUtf8.size()));
}
BENCHMARK(BM_ParseurLibxml2Html)->Unit(benchmark::kMillisecond);

}  // namespace
