// Cost of counting a reference through TRef, beside a plain increment and the
// atomic count of std::shared_ptr.
#include <benchmark/benchmark.h>

#include <memory>

#include "base/ObjetInterfacable.h"

namespace {
struct IValeur : IInterface {
  ORVIK_INTERFACE(IValeur, IInterface, "{33333333-0000-0000-0000-000000000001}")
  virtual int Lire() = 0;
};
class TValeur : public TImplemente<TObjetInterfacable, IValeur> {
 public:
  using TImplemente::TImplemente;
  int Lire() override { return 1; }
};

void BM_TRefCopie(benchmark::State& state) {
  TRef<IValeur> source = NouveauRef<TValeur>(true);
  for (auto _ : state) {
    TRef<IValeur> copie = source;
    benchmark::DoNotOptimize(copie);
  }
}
BENCHMARK(BM_TRefCopie);

// Held by its final class: the compiler sees the count change itself, a plain
// increment and decrement with no call and no lock prefix.
class TValeurFinale final : public TImplemente<TObjetInterfacable, IValeur> {
 public:
  using TImplemente::TImplemente;
  int Lire() override { return 1; }
};

void BM_TRefClasseFinale(benchmark::State& state) {
  TRef<TValeurFinale> source = NouveauRef<TValeurFinale>(true);
  for (auto _ : state) {
    TRef<TValeurFinale> copie = source;
    benchmark::DoNotOptimize(copie);
  }
}
BENCHMARK(BM_TRefClasseFinale);

void BM_AddRefReleaseDirects(benchmark::State& state) {
  const TPossede<TValeur> v = NouveauPossede<TValeur>(false);
  for (auto _ : state) {
    v->_AddRef();
    benchmark::ClobberMemory();
    v->_Release();
  }
}
BENCHMARK(BM_AddRefReleaseDirects);

void BM_IncrementSimple(benchmark::State& state) {
  int32_t compteur = 0;
  for (auto _ : state) {
    ++compteur;
    benchmark::ClobberMemory();
    --compteur;
    benchmark::DoNotOptimize(compteur);
  }
}
BENCHMARK(BM_IncrementSimple);

void BM_SharedPtrCopie(benchmark::State& state) {
  auto source = std::make_shared<int>(1);
  for (auto _ : state) {
    std::shared_ptr<int> copie = source;
    benchmark::DoNotOptimize(copie);
  }
}
BENCHMARK(BM_SharedPtrCopie);
}  // namespace
