// BTreeSet (degree 32) beside std::set, absl::btree_set and the order-statistics
// tree of libstdc++'s policy-based containers: insertion of random values,
// membership (half present), and the n-th element (only the order-statistics
// peer has it: std::set and absl::btree_set would walk n elements).
#include <benchmark/benchmark.h>

#include <absl/container/btree_set.h>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <random>
#include <set>
#include <vector>

#include "Ratios.h"
#include "base/BTreeSet.h"

namespace {

using TArbreOrdre = __gnu_pbds::tree<uint32_t, __gnu_pbds::null_type, std::less<uint32_t>, __gnu_pbds::rb_tree_tag,
                                     __gnu_pbds::tree_order_statistics_node_update>;

// The fixed seed gives every container the same sequence, so the timings compare equal work. n
// must stay below 2^30: there 4 * n becomes 0 as a uint32_t and the modulo divides by zero.
std::vector<uint32_t> Valeurs(int64_t n, uint32_t AGraine) {
  std::mt19937 LGen(AGraine);
  std::vector<uint32_t> v(static_cast<size_t>(n));
  // Drawing from 4n values leaves duplicates: for n = 10000 the range is 0 to 39999 and a set ends
  // up with roughly 8,850 elements, not 10,000.
  for (auto& x : v) x = LGen() % uint32_t(4 * n);
  return v;
}

struct TNotre {
  BTreeSet S{32};
  void Ajouter(uint32_t v) { S.Add(v); }
  bool Contient(uint32_t v) const { return S.Contains(v); }
  // Ranks are zero-based in both NEme methods, while FindNThElement receives n + 1: rank 0 asks it
  // for element 1.
  uint32_t NEme(int32_t n) const { return S.FindNThElement(n + 1); }
  int32_t Nb() const { return S.GetCount(); }
};
struct TStd {
  std::set<uint32_t> S;
  void Ajouter(uint32_t v) { S.insert(v); }
  bool Contient(uint32_t v) const { return S.count(v) != 0; }
};
struct TAbsl {
  absl::btree_set<uint32_t> S;
  void Ajouter(uint32_t v) { S.insert(v); }
  bool Contient(uint32_t v) const { return S.contains(v); }
};
struct TPbds {
  TArbreOrdre S;
  void Ajouter(uint32_t v) { S.insert(v); }
  bool Contient(uint32_t v) const { return S.find(v) != S.end(); }
  // find_by_order returns end() for a rank at or past the size, so n must be below Nb() before the
  // dereference.
  uint32_t NEme(int32_t n) const { return *S.find_by_order(size_t(n)); }
  int32_t Nb() const { return int32_t(S.size()); }
};

template <class TEns>
void Insertion(benchmark::State& AEtat) {
  auto v = Valeurs(AEtat.range(0), 1);
  for (auto _ : AEtat) {
    // A new set for each iteration keeps every insertion run starting from empty; its construction
    // and destruction are timed too.
    TEns e;
    for (uint32_t x : v) e.Ajouter(x);
    benchmark::DoNotOptimize(e);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

template <class TEns>
void Appartenance(benchmark::State& AEtat) {
  auto v = Valeurs(AEtat.range(0), 1);
  // Seed 2 gives queries independent of the contents but in the same range, so some hit and others
  // miss.
  auto q = Valeurs(AEtat.range(0), 2);
  TEns e;
  for (uint32_t x : v) e.Ajouter(x);
  for (auto _ : AEtat) {
    int64_t n = 0;
    for (uint32_t x : q) n += e.Contient(x);
    benchmark::DoNotOptimize(n);
  }
  AEtat.SetItemsProcessed(AEtat.iterations() * AEtat.range(0));
}

template <class TEns>
void NiemeElement(benchmark::State& AEtat) {
  auto v = Valeurs(AEtat.range(0), 1);
  TEns e;
  for (uint32_t x : v) e.Ajouter(x);
  std::mt19937 LGen(3);
  std::vector<int32_t> LRangs(100000);
  // The modulo is the set's real count, not AEtat.range(0), because duplicates make the set
  // smaller and a larger rank would have no element.
  for (auto& r : LRangs) r = int32_t(LGen() % uint32_t(e.Nb()));
  for (auto _ : AEtat) {
    uint64_t s = 0;
    for (int32_t r : LRangs) s += e.NEme(r);
    benchmark::DoNotOptimize(s);
  }
  // The work per iteration is the 100000 lookups, whatever the set's size.
  AEtat.SetItemsProcessed(AEtat.iterations() * int64_t(LRangs.size()));
}

#define ORVIK_TAILLES RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(Insertion<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Insertion<TStd>)->ORVIK_TAILLES;
BENCHMARK(Insertion<TAbsl>)->ORVIK_TAILLES;
BENCHMARK(Insertion<TPbds>)->ORVIK_TAILLES;
BENCHMARK(Appartenance<TNotre>)->ORVIK_TAILLES;
BENCHMARK(Appartenance<TStd>)->ORVIK_TAILLES;
BENCHMARK(Appartenance<TAbsl>)->ORVIK_TAILLES;
BENCHMARK(Appartenance<TPbds>)->ORVIK_TAILLES;
// NiemeElement needs NEme and Nb, so it only compiles for TNotre and TPbds.
BENCHMARK(NiemeElement<TNotre>)->ORVIK_TAILLES;
BENCHMARK(NiemeElement<TPbds>)->ORVIK_TAILLES;

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"<TNotre>", "<TAbsl>"}, {"<TNotre>", "<TStd>"}, {"<TNotre>", "<TPbds>"}})
