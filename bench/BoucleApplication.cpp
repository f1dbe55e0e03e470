// Wake-up latency of the main loop: a worker posts a message to the main
// thread, which waits for it in a main-thread wait; measured from the post until
// the waiting condition sees the message. Beside it, the same hand-off through
// a std::mutex and std::condition_variable.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/AttenteApplicationVcl.h"
#include "base/BoucleApplication.h"

namespace {

using THorloge = std::chrono::steady_clock;

int64_t Maintenant() { return THorloge::now().time_since_epoch().count(); }
double Secondes(int64_t ADuree) { return std::chrono::duration<double>(THorloge::duration(ADuree)).count(); }

// Starts the worker's turn n; kept outside the measured interval.
class TDepart {
 public:
  void Donner(int64_t n) {
    {
      std::lock_guard<std::mutex> L(FVerrou);
      FNumero = n;
    }
    FSignal.notify_one();
  }
  // False when asked to stop (number -1).
  bool Attendre(int64_t& AVu) {
    std::unique_lock<std::mutex> L(FVerrou);
    FSignal.wait(L, [&] { return FNumero != AVu; });
    AVu = FNumero;
    return AVu >= 0;
  }

 private:
  std::mutex FVerrou;
  std::condition_variable FSignal;
  int64_t FNumero = 0;
};

class TConditionVu : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConditionVu(const int64_t& AVu, int64_t AAttendu) : TImplemente(true), FVu(AVu), FAttendu(AAttendu) {}
  bool EstAtteinte(bool AArret, bool) override { return AArret || FVu == FAttendu; }

 private:
  const int64_t& FVu;
  int64_t FAttendu;
};

void BM_ReveilBouclePrincipale(benchmark::State& state) {
  TBoucleApplication::Get();
  TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
  TDepart LDepart;
  std::atomic<int64_t> LPoste{0};
  int64_t LVu = 0;  // main thread only: written by the posted message
  std::thread LTravailleur([&] {
    int64_t n = 0;
    while (LDepart.Attendre(n)) {
      LPoste.store(Maintenant());
      const int64_t LNumero = n;
      TBoucleApplication::Poster([&LVu, LNumero] { LVu = LNumero; });
    }
  });
  int64_t n = 0;
  for (auto _ : state) {
    LDepart.Donner(++n);
    TRef<IConditionFinDAttente> LCondition = NouveauRef<TConditionVu>(LVu, n);
    LAttente->Attendre(LCondition.Get(), 0);
    state.SetIterationTime(Secondes(Maintenant() - LPoste.load()));
  }
  LDepart.Donner(-1);
  LTravailleur.join();
  LAttente = nullptr;
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
}
BENCHMARK(BM_ReveilBouclePrincipale)->UseManualTime();

void BM_ReveilConditionVariable(benchmark::State& state) {
  TDepart LDepart;
  std::atomic<int64_t> LPoste{0};
  std::mutex LVerrou;
  std::condition_variable LSignal;
  int64_t LVu = 0;
  std::thread LTravailleur([&] {
    int64_t n = 0;
    while (LDepart.Attendre(n)) {
      LPoste.store(Maintenant());
      {
        std::lock_guard<std::mutex> L(LVerrou);
        LVu = n;
      }
      LSignal.notify_one();
    }
  });
  int64_t n = 0;
  for (auto _ : state) {
    LDepart.Donner(++n);
    {
      std::unique_lock<std::mutex> L(LVerrou);
      LSignal.wait(L, [&] { return LVu == n; });
    }
    state.SetIterationTime(Secondes(Maintenant() - LPoste.load()));
  }
  LDepart.Donner(-1);
  LTravailleur.join();
}
BENCHMARK(BM_ReveilConditionVariable)->UseManualTime();

}  // namespace
