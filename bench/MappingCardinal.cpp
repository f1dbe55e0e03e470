// The sorted mapping of cardinals to strings (MappingCardinalString, with its
// value index) beside absl::btree_map<uint32_t, String>, at 10^3 to 10^6
// entries: insertion of keys in ascending order (how the screens fill them, from
// a table walked in number order), insertion in random order, and look-ups (half
// present). The array of associations grows by half its length and the sorted
// index is cut in blocks, so an insertion in any order moves one block; the
// index keeps the keys beside the slots, so a look-up reads the index alone.
#include <benchmark/benchmark.h>

#include <absl/container/btree_map.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Ratios.h"
#include "base/MappingCardinalString.h"

namespace {

std::vector<uint32_t> Cles(int64_t n, bool AAleatoire) {
  std::vector<uint32_t> v(static_cast<size_t>(n));
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint32_t(2 * i);
  if (AAleatoire) std::shuffle(v.begin(), v.end(), std::mt19937(5));
  return v;
}

const String& Valeur(uint32_t k) {
  static const std::vector<String> LValeurs = [] {
    std::vector<String> r;
    r.reserve(64);
    for (int i = 0; i < 64; ++i) r.push_back(u"valeur " + String(1, char16_t(u'A' + i)));
    return r;
  }();
  return LValeurs[k % 64];
}

struct TNotre {
  MappingCardinalString M{false};
  void Ajouter(uint32_t k) { M.SetValue(k, Valeur(k)); }
  bool Chercher(uint32_t k) const { return M.HasKey(k); }
};
struct TAbsl {
  absl::btree_map<uint32_t, String> M;
  void Ajouter(uint32_t k) { M.insert_or_assign(k, Valeur(k)); }
  bool Chercher(uint32_t k) const { return M.contains(k); }
};

template <class T>
void BM_InsertionCroissante(benchmark::State& AEtat) {
  const std::vector<uint32_t> v = Cles(AEtat.range(0), false);
  for (auto _ : AEtat) {
    T m;
    for (uint32_t k : v) m.Ajouter(k);
    benchmark::DoNotOptimize(m);
  }
}

template <class T>
void BM_InsertionAleatoire(benchmark::State& AEtat) {
  const std::vector<uint32_t> v = Cles(AEtat.range(0), true);
  for (auto _ : AEtat) {
    T m;
    for (uint32_t k : v) m.Ajouter(k);
    benchmark::DoNotOptimize(m);
  }
}

template <class T>
void BM_Recherche(benchmark::State& AEtat) {
  const std::vector<uint32_t> v = Cles(AEtat.range(0), false);
  T m;
  for (uint32_t k : v) m.Ajouter(k);
  std::mt19937 LAlea(3);
  const auto n = uint32_t(2 * v.size());
  int64_t LTrouves = 0;
  for (auto _ : AEtat) LTrouves += m.Chercher(LAlea() % n) ? 1 : 0;
  benchmark::DoNotOptimize(LTrouves);
}

#define ORVIK_BANC_MAPPING(F, MAX)                                           \
  BENCHMARK_TEMPLATE(F, TNotre)->Arg(1000);                                  \
  BENCHMARK_TEMPLATE(F, TAbsl)->Arg(1000);                                   \
  BENCHMARK_TEMPLATE(F, TNotre)->Arg(100000)->Unit(benchmark::kMillisecond); \
  BENCHMARK_TEMPLATE(F, TAbsl)->Arg(100000)->Unit(benchmark::kMillisecond);  \
  BENCHMARK_TEMPLATE(F, TNotre)->Arg(MAX)->Unit(benchmark::kMillisecond);    \
  BENCHMARK_TEMPLATE(F, TAbsl)->Arg(MAX)->Unit(benchmark::kMillisecond)

ORVIK_BANC_MAPPING(BM_InsertionCroissante, 1000000);
ORVIK_BANC_MAPPING(BM_Recherche, 1000000);
ORVIK_BANC_MAPPING(BM_InsertionAleatoire, 1000000);

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TAbsl>"}})
