// Parsing a 1 MB HTML document (tables, lists, styled text) with our engine's
// parser beside libxml2's HTML parser on the same text. libxml2 is a reference
// for the order of magnitude: it builds a DOM of the standard HTML model, ours
// the engine's node tree with its CSS applied; the target is within 2×.
// Then the memory a node takes (resident bytes per node of a parsed document) and
// the memory of a document at the node limit.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>
#include <malloc.h>
#include <unistd.h>

#include <fstream>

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

// The process's resident memory, in bytes.
size_t OctetsResidents() {
  std::ifstream f("/proc/self/statm");
  size_t LTotal = 0, LResidents = 0;
  f >> LTotal >> LResidents;
  return LResidents * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The memory a parsed document adds to the process (resident pages), per node: the 1 MB document and a document of
// small nodes at the node limit (CMaxNoeudsHtml), whose total must stay well under 1 GB.
void BM_MemoireParNoeud(benchmark::State& state) {
  String LTexte;
  if (state.range(0) == 0) {
    LTexte = TexteHtmlEssai();
  } else {
    for (size_t i = 0; i < CMaxNoeudsHtml / 2; ++i) LTexte += u"<b>x</b>";
  }
  size_t LOctets = 0;
  size_t LNoeuds = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t LAvant = OctetsResidents();
    {
      THtmlDocument LDoc;
      LDoc.SetHTMLString(LTexte);
      LDoc.PrepareDocument();
      LNoeuds = LDoc.FlatChildNodes().size();
      // The text the document keeps is not the nodes'.
      LOctets = OctetsResidents() - LAvant - LDoc.GetHTMLString().capacity() * sizeof(char16_t);
    }
  }
  state.counters["noeuds"] = static_cast<double>(LNoeuds);
  state.counters["octets_par_noeud"] = static_cast<double>(LOctets) / static_cast<double>(std::max<size_t>(1, LNoeuds));
  state.counters["Mo_du_document"] = static_cast<double>(LOctets) / (1 << 20);
}
// Nodes come from slabs kept for reuse: run each case in a process of its own
// (--benchmark_filter=BM_MemoireParNoeud/0, then /1) so that none reuses the other's.
BENCHMARK(BM_MemoireParNoeud)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
