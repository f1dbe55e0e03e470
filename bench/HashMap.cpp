// THashMap beside std::unordered_map and absl::flat_hash_map: building a map
// from empty, looking up present keys, looking up absent keys. Two untimed
// fills before the insertions are measured leave the allocator holding the
// tables' memory, as in a running program: otherwise the first touch of fresh
// pages (tens of microseconds a page on a loaded virtual machine) decides who
// wins, not the table. Insertions also run at 98,304 keys, the most a table of
// 2^17 slots holds at our three-quarter load before it doubles: at 100,000
// ours doubles once more to 2^18 slots, while Abseil's tables, full to seven
// eighths, still fit 2^17; the two sizes side by side show that step.
#include <benchmark/benchmark.h>

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "Ratios.h"
#include "base/HashMap.h"

namespace {

struct TDonnees {
  std::vector<uint32_t> Cles, Absentes, Ordre;
  explicit TDonnees(int64_t n) {
    std::mt19937 LGen{uint32_t(n)};
    std::vector<uint32_t> v(size_t(n) * 2);
    for (auto& x : v) x = LGen();
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    std::shuffle(v.begin(), v.end(), LGen);
    Cles.assign(v.begin(), v.begin() + n);
    Absentes.assign(v.begin() + n, v.begin() + std::min<size_t>(v.size(), size_t(2 * n)));
    Ordre = Cles;
    std::shuffle(Ordre.begin(), Ordre.end(), LGen);
  }
};

struct TNotre {
  THashMap<uint32_t, uint32_t> M;
  void Mettre(uint32_t k, uint32_t v) { M.AddOrSetValue(k, v); }
  bool Lire(uint32_t k, uint32_t& v) const { return M.TryGetValue(k, v); }
};
struct TStd {
  std::unordered_map<uint32_t, uint32_t> M;
  void Mettre(uint32_t k, uint32_t v) { M[k] = v; }
  bool Lire(uint32_t k, uint32_t& v) const {
    auto it = M.find(k);
    if (it == M.end()) return false;
    v = it->second;
    return true;
  }
};
struct TAbsl {
  absl::flat_hash_map<uint32_t, uint32_t> M;
  void Mettre(uint32_t k, uint32_t v) { M[k] = v; }
  bool Lire(uint32_t k, uint32_t& v) const {
    auto it = M.find(k);
    if (it == M.end()) return false;
    v = it->second;
    return true;
  }
};

template <class TTable>
void Insertion(benchmark::State& AEtat) {
  TDonnees d(AEtat.range(0));
  for (int i = 0; i < 2; ++i) {
    TTable t;
    for (uint32_t k : d.Cles) t.Mettre(k, k);
    benchmark::DoNotOptimize(t);
  }
  for (auto _ : AEtat) {
    TTable t;
    for (uint32_t k : d.Cles) t.Mettre(k, k);
    benchmark::DoNotOptimize(t);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * int64_t(d.Cles.size()));
}

template <class TTable>
void Succes(benchmark::State& AEtat) {
  TDonnees d(AEtat.range(0));
  TTable t;
  for (uint32_t k : d.Cles) t.Mettre(k, k);
  for (auto _ : AEtat) {
    uint32_t LSomme = 0, v;
    for (uint32_t k : d.Ordre)
      if (t.Lire(k, v)) LSomme += v;
    benchmark::DoNotOptimize(LSomme);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * int64_t(d.Ordre.size()));
}

template <class TTable>
void Echec(benchmark::State& AEtat) {
  TDonnees d(AEtat.range(0));
  TTable t;
  for (uint32_t k : d.Cles) t.Mettre(k, k);
  for (auto _ : AEtat) {
    uint32_t n = 0, v;
    for (uint32_t k : d.Absentes) n += t.Lire(k, v);
    benchmark::DoNotOptimize(n);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * int64_t(d.Absentes.size()));
}

#define ORVIK_TAILLES Arg(1000)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(Insertion<TNotre>)->ORVIK_TAILLES->Arg(98304);
BENCHMARK(Insertion<TStd>)->ORVIK_TAILLES->Arg(98304);
BENCHMARK(Insertion<TAbsl>)->ORVIK_TAILLES->Arg(98304);
BENCHMARK(Succes<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Succes<TStd>)->ORVIK_TAILLES;
BENCHMARK(Succes<TAbsl>)->ORVIK_TAILLES;
BENCHMARK(Echec<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Echec<TStd>)->ORVIK_TAILLES;
BENCHMARK(Echec<TAbsl>)->ORVIK_TAILLES;

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TAbsl>"}, {"<TNotre>", "<TStd>"}})
