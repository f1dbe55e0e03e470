// TMergeSort beside std::stable_sort on 10^6 records: random keys, presorted
// runs (ascending stretches of 1000), fully sorted input, and a costly
// comparison (strings sharing a long prefix) where the comparison count tells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Ratios.h"
#include "base/MergeSort.h"

namespace {

// Sixteen bytes a record: the sorts order by Cle alone, and the payload makes each move cost more
// than a bare key.
struct TypeEnreg {
  uint32_t Cle;
  uint32_t Charge[3];
};

// The values travel as benchmark arguments and are cast back in TriEnreg, so 0, 1 and 2 in a
// report name these forms in this order.
enum TypeForme { fAleatoire, fSequences, fTrie };

std::vector<TypeEnreg> Construire(TypeForme AForme, size_t n) {
  // The fixed seed gives both sorts the same keys on every run.
  std::mt19937 LGen(5);
  std::vector<TypeEnreg> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = {uint32_t(LGen()), {uint32_t(i), 0, 0}};
  // Each block of 1000 is sorted on its own, so keys rise within a block and start afresh at the
  // next; std::min cuts the last block short when n is not a multiple of 1000.
  if (AForme == fSequences)
    for (size_t i = 0; i < n; i += 1000)
      std::sort(v.begin() + i, v.begin() + std::min(n, i + 1000), [](auto& a, auto& b) { return a.Cle < b.Cle; });
  if (AForme == fTrie) std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.Cle < b.Cle; });
  return v;
}

template <bool Notre>
void TriEnreg(benchmark::State& AEtat) {
  auto LSource = Construire(TypeForme(AEtat.range(0)), 1000000);
  int64_t LComparaisons = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    // Both sorts work in place, so each iteration needs a fresh copy, made off the clock; without
    // it the second pass would time input already sorted.
    auto v = LSource;
    AEtat.ResumeTiming();
    if constexpr (Notre)
      TMergeSort<TypeEnreg>::Sort(v, [&](const TypeEnreg& a, const TypeEnreg& b) {
        ++LComparaisons;
        // TMergeSort takes a three-way result, whereas std::stable_sort below takes a strict "less
        // than", false for equal keys.
        return a.Cle < b.Cle ? -1 : a.Cle > b.Cle ? 1 : 0;
      });
    else
      std::stable_sort(v.begin(), v.end(), [&](const TypeEnreg& a, const TypeEnreg& b) {
        ++LComparaisons;
        return a.Cle < b.Cle;
      });
    benchmark::DoNotOptimize(v.data());
  }
  // The count runs over all iterations, hence the division to get comparisons per sort.
  AEtat.counters["comparaisons"] = double(LComparaisons) / double(AEtat.iterations());
}

// A costly comparison: strings with a long common prefix.
template <bool Notre>
void TriCouteux(benchmark::State& AEtat) {
  std::mt19937 LGen(7);
  std::vector<std::string> LSource(200000);
  // A comparison must pass 64 equal characters before the digits decide. These are not padded, so
  // the order is that of text: "10" comes before "9".
  for (auto& s : LSource) s = std::string(64, 'p') + std::to_string(LGen() % 1000000);
  if (AEtat.range(0) == fSequences)
    for (size_t i = 0; i < LSource.size(); i += 1000)
      std::sort(LSource.begin() + i, LSource.begin() + std::min(LSource.size(), i + 1000));
  int64_t LComparaisons = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto v = LSource;
    AEtat.ResumeTiming();
    if constexpr (Notre)
      TMergeSort<std::string>::Sort(v, [&](const std::string& a, const std::string& b) {
        ++LComparaisons;
        return a.compare(b);
      });
    else
      std::stable_sort(v.begin(), v.end(), [&](const std::string& a, const std::string& b) {
        ++LComparaisons;
        return a.compare(b) < 0;
      });
    benchmark::DoNotOptimize(v.data());
  }
  AEtat.counters["comparaisons"] = double(LComparaisons) / double(AEtat.iterations());
}

BENCHMARK(TriEnreg<true>)->Arg(fAleatoire)->Arg(fSequences)->Arg(fTrie)->Unit(benchmark::kMillisecond);
BENCHMARK(TriEnreg<false>)->Arg(fAleatoire)->Arg(fSequences)->Arg(fTrie)->Unit(benchmark::kMillisecond);
BENCHMARK(TriCouteux<true>)->Arg(fAleatoire)->Arg(fSequences)->Unit(benchmark::kMillisecond);
BENCHMARK(TriCouteux<false>)->Arg(fAleatoire)->Arg(fSequences)->Unit(benchmark::kMillisecond);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<true>", "<false>"}})
