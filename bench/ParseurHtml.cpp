// Parsing a 1 MB HTML document (tables, lists, styled text) with our engine's
// parser beside libxml2's HTML parser on the same text. libxml2 is a reference
// for the order of magnitude: it builds a DOM of the standard HTML model, ours
// the engine's node tree with its CSS applied; the target is within 2×.
#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <string>

#include "base/Chaine.h"
#include "html/HtmlDocument.h"

namespace {

// About ATaille characters of mixed content.
String DocumentGenere(size_t ATaille) {
  String LHtml = u"<div style=\"font-family: Arial; font-size: 9pt\">";
  for (int i = 0; LHtml.size() < ATaille; ++i) {
    const String n = Utf8VersChaine(std::to_string(i));
    LHtml += u"<p style=\"margin: 4px 2px; color: #334455\">Paragraphe " + n +
             u" avec du <b>gras</b>, de l'<i>italique</i> &amp; une <a href=\"#r" + n + u"\">référence</a>.</p>";
    LHtml += u"<table border=\"1\" style=\"width: 100%\"><tr><th>Nom</th><th style=\"width: 30%\">Valeur</th></tr>";
    for (int r = 0; r < 4; ++r)
      LHtml += u"<tr><td>Ligne " + Utf8VersChaine(std::to_string(r)) +
               u"</td><td style=\"background-color: rgb(240,240,255)\">" + n + u"&nbsp;€</td></tr>";
    LHtml +=
        u"</table><ul><li>Premier</li><li>Second <span style=\"color: red\">rouge</span></li>"
        u"<li><ol type=\"a\"><li>a</li><li>b</li></ol></li></ul>";
  }
  return LHtml + u"</div>";
}

const String& Texte() {
  static const String LTexte = DocumentGenere(1 << 20);
  return LTexte;
}

void BM_ParseurOrvik(benchmark::State& state) {
  const String& LTexte = Texte();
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
  const std::string LUtf8 = ChaineVersUtf8(Texte());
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
