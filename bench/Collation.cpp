// Sorting 500 French labels, 1,000 sorts per run: through the cached comparer
// of the collation service (one ucol_strcoll per comparison), against the
// peer, ICU's sort keys computed once beforehand and compared as bytes; and
// the same with the keys' computation counted in each sort. A third line
// opens a collator per comparison, what the cache avoids.
#include <benchmark/benchmark.h>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/Chaine.h"
#include "base/CollationIcu.h"

namespace {

std::vector<String> Libelles() {
  static const char16_t* const CMots[] = {
      u"élève",    u"Élan",       u"cote",     u"côté",     u"Œuvre",    u"oeuvre",   u"classe",
      u"Zèbre",    u"année",      u"Année",    u"été",      u"Étude",    u"cours",    u"Cœur",
      u"emploi",   u"du",         u"temps",    u"Salle",    u"groupe",   u"Français", u"Mathématiques",
      u"histoire", u"Géographie", u"sciences", u"Physique", u"chimie",   u"arts",     u"plastiques",
      u"musique",  u"EPS",        u"latin",    u"grec",     u"Espagnol", u"allemand"};
  std::mt19937 LGen(11);
  std::uniform_int_distribution<size_t> LMot(0, std::size(CMots) - 1);
  std::vector<String> v;
  v.reserve(500);
  for (int i = 0; i < 500; ++i) {
    String s = CMots[LMot(LGen)];
    s += u' ';
    s += CMots[LMot(LGen)];
    s += u' ';
    s += Utf8VersChaine(std::to_string(LGen() % 100));
    v.push_back(std::move(s));
  }
  return v;
}

void BM_TriComparateurCache(benchmark::State& AEtat) {
  const std::vector<String> LSource = Libelles();
  TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, true);
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    std::vector<String> v = LSource;
    AEtat.ResumeTiming();
    // The service's cache answers in each sort, as a list asks for its comparer.
    TRef<IComparateurChaines> c = LIcu->GetComparateurParLocale(CForceSecondaire, u"fr-FR");
    std::sort(v.begin(), v.end(), [&](const String& a, const String& b) { return c->Comparer(a, b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_TriComparateurCache)->Iterations(1000)->Unit(benchmark::kMicrosecond);

std::string CleTri(const UCollator* ACollationneur, const String& ATexte) {
  std::string LCle(ATexte.size() * 4 + 16, '\0');
  int32_t n = ucol_getSortKey(ACollationneur, ATexte.data(), static_cast<int32_t>(ATexte.size()),
                              reinterpret_cast<uint8_t*>(LCle.data()), static_cast<int32_t>(LCle.size()));
  if (n > static_cast<int32_t>(LCle.size())) {
    LCle.assign(static_cast<size_t>(n), '\0');
    n = ucol_getSortKey(ACollationneur, ATexte.data(), static_cast<int32_t>(ATexte.size()),
                        reinterpret_cast<uint8_t*>(LCle.data()), n);
  }
  LCle.resize(static_cast<size_t>(n));
  return LCle;
}

// ICU's sort keys, computed once for all sorts (AEtat.range(0) = 0), or in every sort (1).
void BM_TriClesIcu(benchmark::State& AEtat) {
  const std::vector<String> LSource = Libelles();
  UErrorCode s = U_ZERO_ERROR;
  UCollator* LCollationneur = ucol_open("fr_FR", &s);
  ucol_setStrength(LCollationneur, UCOL_SECONDARY);
  struct TEntree {
    std::string Cle;
    const String* Texte;
  };
  std::vector<TEntree> LCles;
  LCles.reserve(LSource.size());
  for (const auto& t : LSource) LCles.push_back({CleTri(LCollationneur, t), &t});
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    std::vector<TEntree> v = LCles;
    AEtat.ResumeTiming();
    if (AEtat.range(0) != 0)
      for (auto& e : v) e.Cle = CleTri(LCollationneur, *e.Texte);
    std::sort(v.begin(), v.end(), [](const TEntree& a, const TEntree& b) { return a.Cle < b.Cle; });
    benchmark::DoNotOptimize(v.data());
  }
  ucol_close(LCollationneur);
}
BENCHMARK(BM_TriClesIcu)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// A collator opened for each comparison, on 50 labels (what the cache is there to avoid).
void BM_TriCollationneurParComparaison(benchmark::State& AEtat) {
  std::vector<String> LSource = Libelles();
  LSource.resize(50);
  for (auto _ : AEtat) {
    std::vector<String> v = LSource;
    std::sort(v.begin(), v.end(), [](const String& a, const String& b) {
      TRef<IComparateurChaines> c = NouveauRef<TComparateurChainesIcu>(CForceSecondaire, u"fr-FR");
      return c->Comparer(a, b) < 0;
    });
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_TriCollationneurParComparaison)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
