// Messages per second handed from a producer thread to a consumer thread:
// through the hand-over chain (shared chain under a mutex, moved out whole by
// the consumer, who sleeps on a blocking wait), beside a plain std::mutex +
// std::deque queue whose consumer takes one message at a time and sleeps on a
// condition variable.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "base/Attente.h"
#include "base/PileObjetsEmpilables.h"

namespace {

// Each iteration starts a producer thread that allocates 100,000 numbered messages, while the
// benchmark's own thread adds up their numbers and frees them. Both queues sit under a mutex, and
// both producers signal only on finding the queue empty. In the first benchmark the consumer is
// itself the end condition of a blocking wait and drains the shared chain when tested; in the
// second it pops one message per lock. The queues are locals of the iteration, so the producer is
// joined before they are destroyed.
constexpr int64_t CParLot = 100000;

struct TMessage : TObjetEmpilable {
  explicit TMessage(int64_t ANumero) : Numero(ANumero) {}
  int64_t Numero;
};

class TConsommateur : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  TConsommateur(std::mutex& AVerrou, TPileObjetsEmpilables& APartagee)
      : TImplemente(true), FVerrou(AVerrou), FPartagee(APartagee) {}
  bool EstAtteinte(bool, bool) override {
    TPileObjetsEmpilables LLocale;
    {
      std::lock_guard<std::mutex> L(FVerrou);
      // The lock covers this transfer alone; messages are read and freed from the local chain, so
      // the producer can go on pushing meanwhile.
      LLocale.TransfererDepuis(FPartagee);
    }
    TObjetEmpilable* e;
    while (LLocale.TryDepiler(e, nullptr)) {
      // Takes over the message the producer allocated and frees it at the end of the pass. The
      // cast relies on the chain holding nothing but TMessage objects.
      std::unique_ptr<TMessage> LMessage(static_cast<TMessage*>(e));
      Somme += LMessage->Numero;
      ++Recus;
    }
    // The count carries over from call to call, so the wait ends only once the whole batch has
    // been received, however many transfers it took.
    return Recus == CParLot;
  }
  // Numbers 0 to 99,999 add up to 4,999,950,000, more than 32 bits can hold.
  int64_t Recus = 0, Somme = 0;

 private:
  std::mutex& FVerrou;
  TPileObjetsEmpilables& FPartagee;
};

void BM_PassagePileObjetsEmpilables(benchmark::State& state) {
  for (auto _ : state) {
    std::mutex LVerrou;
    TPileObjetsEmpilables LPartagee;
    TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
    TRef<IReveilThread> LReveil = LAttente;
    std::thread LProducteur([&, LReveil] {
      for (int64_t i = 0; i < CParLot; ++i) {
        auto* LMessage = new TMessage(i);
        bool LEtaitVide;
        {
          std::lock_guard<std::mutex> L(LVerrou);
          LEtaitVide = LPartagee.EstVide();
          LPartagee.Empiler(LMessage);
        }
        // A chain that was not empty has already had its wake-up and has not been taken yet, so
        // one signal serves a whole run of messages.
        if (LEtaitVide) LReveil->Reveiller(nullptr);
      }
    });
    TRef<TConsommateur> LConsommateur = NouveauRef<TConsommateur>(LVerrou, LPartagee);
    LAttente->Attendre(LConsommateur.Get(), 0);
    LProducteur.join();
    benchmark::DoNotOptimize(LConsommateur->Somme);
  }
  state.SetItemsProcessed(state.iterations() * CParLot);
}
// The work is spread over two threads, one of which sleeps, so the rate is taken from the wall
// clock.
BENCHMARK(BM_PassagePileObjetsEmpilables)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PassageMutexDeque(benchmark::State& state) {
  for (auto _ : state) {
    std::mutex LVerrou;
    std::condition_variable LSignal;
    std::deque<TMessage*> LFile;
    std::thread LProducteur([&] {
      for (int64_t i = 0; i < CParLot; ++i) {
        auto* LMessage = new TMessage(i);
        bool LEtaitVide;
        {
          std::lock_guard<std::mutex> L(LVerrou);
          LEtaitVide = LFile.empty();
          LFile.push_back(LMessage);
        }
        if (LEtaitVide) LSignal.notify_one();
      }
    });
    int64_t LSomme = 0;
    for (int64_t LRecus = 0; LRecus < CParLot; ++LRecus) {
      TMessage* LMessage;
      {
        std::unique_lock<std::mutex> L(LVerrou);
        // The predicate is tested under the lock before sleeping, so a message pushed earlier is
        // not missed and a spurious wake-up goes back to sleep.
        LSignal.wait(L, [&] { return !LFile.empty(); });
        LMessage = LFile.front();
        LFile.pop_front();
      }
      LSomme += LMessage->Numero;
      delete LMessage;
    }
    LProducteur.join();
    benchmark::DoNotOptimize(LSomme);
  }
  state.SetItemsProcessed(state.iterations() * CParLot);
}
BENCHMARK(BM_PassageMutexDeque)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
