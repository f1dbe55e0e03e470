// Mail composition: RFC 2047 encoding of a subject of n alternating accented
// and plain words, and the HTML body (n bytes, one character in five
// accented) turned into 7-bit ASCII with entities and written as a MIME
// entity. Peers in the same run: python's email.header (Header(...).encode())
// and str.encode("ascii", "xmlcharrefreplace") timed by timeit in one python
// process per size, and a table look-up baseline that Q-encodes every byte
// (respectively replaces each character from a 256-entry table) with no choice
// at all. Every series reports its fitted complexity (linear expected) over a
// sweep of sizes, and the ratios to the python peers are printed at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "Ratios.h"
#include "mail/CourrierHtml.h"
#include "mail/ObjetMime.h"

namespace {

String Objet(int64_t AMots) {
  String s = u"Subject:";
  for (int64_t i = 0; i < AMots; ++i) s += i % 2 ? u" de" : u" réunion";
  return s;
}

String Corps(int64_t AOctets) {
  String s = u"<html><body><p>";
  for (int64_t i = 0; static_cast<int64_t>(s.size()) < AOctets; ++i) s += i % 5 == 0 ? u'é' : u'a' + char16_t(i % 26);
  return s + u"</p></body></html>";
}

// Seconds per call of the python statement (timeit in one process), -1 when python fails.
double TempsPython(const std::string& APreparation, const std::string& AInstruction, int ANombre) {
  const std::string LCommande =
      "/usr/bin/python3 -c 'import timeit\n" + APreparation + "\nprint(min(timeit.repeat(lambda: " + AInstruction +
      ", number=" + std::to_string(ANombre) + ", repeat=3))/" + std::to_string(ANombre) + ")'";
  FILE* f = ::popen(LCommande.c_str(), "r");
  if (f == nullptr) return -1;
  char LTampon[64] = {};
  const bool LLu = std::fgets(LTampon, sizeof LTampon, f) != nullptr;
  return ::pclose(f) == 0 && LLu ? std::stod(LTampon) : -1;
}

void BM_EncoderEntete(benchmark::State& AEtat) {
  const String s = Objet(AEtat.range(0));
  for (auto _ : AEtat) benchmark::DoNotOptimize(TEncodageEnteteMime::EncoderEntete(s, false));
  AEtat.SetComplexityN(AEtat.range(0));
}

void BM_EncoderEntete_Table(benchmark::State& AEtat) {
  const std::string s = ChaineVersUtf8(Objet(AEtat.range(0)));
  std::array<std::array<char, 3>, 256> LTable{};
  for (int c = 0; c < 256; ++c) LTable[c] = {'=', "0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 15]};
  for (auto _ : AEtat) {
    std::string r = "=?utf-8?Q?";
    r.reserve(s.size() * 3 + 12);
    for (unsigned char c : s) r.append(LTable[c].data(), 3);
    r += "?=";
    benchmark::DoNotOptimize(r);
  }
  AEtat.SetComplexityN(AEtat.range(0));
}

void BM_EncoderEntete_PythonEmailHeader(benchmark::State& AEtat) {
  const int64_t n = AEtat.range(0);
  static std::map<int64_t, double> LTemps;
  if (!LTemps.count(n))
    LTemps[n] = TempsPython(
        "from email.header import Header\ns=\"Subject:\"+\"\".join(\" de\" if i%2 else \" réunion\" "
        "for i in range(" +
            std::to_string(n) + "))",
        "Header(s, \"utf-8\").encode()", n > 1000 ? 20 : 200);
  if (LTemps[n] < 0) {
    AEtat.SkipWithError("python3 indisponible");
    return;
  }
  for (auto _ : AEtat) AEtat.SetIterationTime(LTemps[n]);
  AEtat.SetComplexityN(n);
}

void BM_CorpsHtml(benchmark::State& AEtat) {
  const String s = Corps(AEtat.range(0));
  for (auto _ : AEtat) {
    TCourrierHtml c(u"NouvelleSection0");
    c.SetContenuHtml(s);
    benchmark::DoNotOptimize(c.GetSectionHtml()->EnChaine({}, false));
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * AEtat.range(0));
  AEtat.SetComplexityN(AEtat.range(0));
}

void BM_CorpsHtml_Table(benchmark::State& AEtat) {
  const String s = Corps(AEtat.range(0));
  std::array<String, 256> LTable;
  for (int c = 128; c < 256; ++c) LTable[c] = u"&#" + Utf8VersChaine(std::to_string(c)) + u";";
  for (auto _ : AEtat) {
    String r;
    r.reserve(s.size() * 2);
    for (char16_t c : s) {
      if (c < 128)
        r += c;
      else
        r += LTable[c & 255];
    }
    benchmark::DoNotOptimize(r);
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * AEtat.range(0));
  AEtat.SetComplexityN(AEtat.range(0));
}

void BM_CorpsHtml_PythonXmlcharrefreplace(benchmark::State& AEtat) {
  const int64_t n = AEtat.range(0);
  static std::map<int64_t, double> LTemps;
  if (!LTemps.count(n))
    LTemps[n] = TempsPython("s=\"<html><body><p>\"+\"\".join(\"é\" if i%5==0 else chr(97+i%26) for i in range(" +
                                std::to_string(n) + "))+\"</p></body></html>\"",
                            "s.encode(\"ascii\", \"xmlcharrefreplace\")", 20);
  if (LTemps[n] < 0) {
    AEtat.SkipWithError("python3 indisponible");
    return;
  }
  for (auto _ : AEtat) AEtat.SetIterationTime(LTemps[n]);
  AEtat.SetBytesProcessed(AEtat.iterations() * n);
  AEtat.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_EncoderEntete)->Arg(60)->Arg(600)->Arg(6000)->Complexity();
BENCHMARK(BM_EncoderEntete_Table)->Arg(60)->Arg(600)->Arg(6000)->Complexity();
BENCHMARK(BM_EncoderEntete_PythonEmailHeader)->Arg(60)->Arg(600)->Arg(6000)->UseManualTime()->Complexity();
#define ORVIK_TAILLES_CORPS \
  Arg(1 << 16)->Arg(1 << 18)->Arg(1 << 19)->Arg(1 << 20)->Arg(1 << 22)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_CorpsHtml)->ORVIK_TAILLES_CORPS;
BENCHMARK(BM_CorpsHtml_Table)->ORVIK_TAILLES_CORPS;
BENCHMARK(BM_CorpsHtml_PythonXmlcharrefreplace)->UseManualTime()->ORVIK_TAILLES_CORPS;

ORVIK_BENCHMARK_MAIN_RATIOS({{"BM_EncoderEntete/", "BM_EncoderEntete_PythonEmailHeader/"},
                             {"BM_CorpsHtml/", "BM_CorpsHtml_PythonXmlcharrefreplace/"}})
