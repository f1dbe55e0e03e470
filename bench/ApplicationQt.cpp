// The application runtime over Qt, offscreen, each beside its peer in one run:
// - idle CPU: our loop with 50 refreshers and 50 reconnection services
//   registered, against a plain QApplication showing one window (CPU ms spent
//   per second of wall time, counter "cpu_ms_par_s");
// - wake-up latency: a worker wakes the main thread's wait (Reveiller) against
//   a queued QMetaObject::invokeMethod (manual time, from the worker's call);
// - draining n deferred treatments (n from 1,000 to 100,000; alone, and behind
//   100 that are not ready) against the same rules over a std::deque.
// The ratios of ours to the peers are printed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>

#include "Ratios.h"
#include "application/GestionTraitementDiffere.h"
#include "application/ServiceOrvikActualisation.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "base/AttenteApplicationVcl.h"
#include "base/BoucleApplication.h"
#include "base/ClasseFinalisable.h"
#include "base/KVTickCount.h"

namespace {

using THorloge = std::chrono::steady_clock;
constexpr int CChauffeMs = 100;  // the first turns (window shown, first refreshes) are not measured
constexpr int CDureeMs = 300;

double CpuMs() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// Measures the CPU time of the process between two timers of the running loop.
struct TMesure {
  double Cpu0 = 0, Cpu = 0, Mur = 0;
  THorloge::time_point Debut;
  void Armer(const std::function<void()>& ATerminer) {
    QTimer::singleShot(CChauffeMs, [this] {
      Cpu0 = CpuMs();
      Debut = THorloge::now();
    });
    QTimer::singleShot(CChauffeMs + CDureeMs, [this, ATerminer] {
      Cpu += CpuMs() - Cpu0;
      Mur += std::chrono::duration<double, std::milli>(THorloge::now() - Debut).count();
      ATerminer();
    });
  }
};

QApplication& Application() {
  static QApplication* LApplication = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "bench";
    static char* argv[] = {nom, nullptr};
    return new QApplication(argc, argv);
  }();
  return *LApplication;
}

// A server's reconnection service: every 4,000 ms it would try again; done otherwise.
class TServiceReconnexion : public TServiceOrvikNonReentrant {
 public:
  TServiceReconnexion() : TServiceOrvikNonReentrant(true) {}
  bool Executer() override {
    const int64_t t = TickCountCourant();
    if (t >= FProchain) FProchain = t + 4000;
    return true;
  }

 private:
  int64_t FProchain = 0;
};

class TActualisableVide : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  TActualisableVide() : TImplemente(true) {}
  void Actualiser() override {}
};

void BM_InactiviteBoucleOrvik(benchmark::State& state) {
  Application();
  TMesure LMesure;
  for (auto _ : state) {
    static int argc = 1;
    static char nom[] = "bench";
    static char* argv[] = {nom, nullptr};
    auto LPlateforme = std::make_unique<TApplicationPlateformeQt>(argc, argv);
    QWidget LFenetre;
    LFenetre.show();
    std::vector<TPossedeActualisation> LActualisations;
    std::vector<TRef<IServiceOrvik>> LReconnexions;
    TRef<IActualisable> LAbonne = NouveauRef<TActualisableVide>();
    for (int i = 0; i < 50; ++i) {
      LActualisations.push_back(NouvelleActualisation(10));
      LActualisations.back()->Abonner(LAbonne.Get(), true);
      LActualisations.back()->SetActif(true);
      LReconnexions.push_back(NouveauRef<TServiceReconnexion>());
      TServicesApplication::Ajouter(LReconnexions.back().Get(), dsiIdle, psiIndifferent, true);
    }
    LMesure.Armer([] { TBoucleApplication::Terminer(); });
    TRef<IConditionFinDAttente> LCondition = CreerConditionAttenteBouclePrincipale();
    TBoucleApplication::Executer(LCondition.Get());
    LActualisations.clear();
    TServicesApplication::Arreter();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
    LPlateforme.reset();
  }
  state.counters["cpu_ms_par_s"] = LMesure.Cpu * 1000.0 / LMesure.Mur;
}
BENCHMARK(BM_InactiviteBoucleOrvik)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_InactiviteQApplication(benchmark::State& state) {
  Application();
  TMesure LMesure;
  for (auto _ : state) {
    QWidget LFenetre;
    LFenetre.show();
    QEventLoop LBoucle;
    LMesure.Armer([&LBoucle] { LBoucle.quit(); });
    LBoucle.exec();
  }
  state.counters["cpu_ms_par_s"] = LMesure.Cpu * 1000.0 / LMesure.Mur;
}
BENCHMARK(BM_InactiviteQApplication)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- Wake-up latency

class TConditionDrapeau : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionDrapeau(std::atomic<bool>& ADrapeau) : TImplemente(true), FDrapeau(ADrapeau) {}
  bool EstAtteinte(bool AArret, bool) override { return AArret || FDrapeau.load(); }

 private:
  std::atomic<bool>& FDrapeau;
};

void BM_ReveilBoucleOrvikQt(benchmark::State& state) {
  Application();
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  auto LPlateforme = std::make_unique<TApplicationPlateformeQt>(argc, argv);
  {
    TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
    for (auto _ : state) {
      std::atomic<bool> LDrapeau{false};
      std::atomic<int64_t> LDebut{0};
      std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::microseconds(200));  // the main thread is asleep by then
        LDebut = THorloge::now().time_since_epoch().count();
        LDrapeau = true;
        LAttente->Reveiller(nullptr);
      });
      TRef<IConditionFinDAttente> c = NouveauRef<TConditionDrapeau>(LDrapeau);
      LAttente->Attendre(c.Get(), 0);
      const int64_t LFin = THorloge::now().time_since_epoch().count();
      t.join();
      state.SetIterationTime(std::chrono::duration<double>(THorloge::duration(LFin - LDebut.load())).count());
    }
  }
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  LPlateforme.reset();
}
BENCHMARK(BM_ReveilBoucleOrvikQt)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReveilInvokeMethodQt(benchmark::State& state) {
  QApplication& a = Application();
  for (auto _ : state) {
    std::atomic<bool> LDrapeau{false};
    std::atomic<int64_t> LDebut{0};
    QEventLoop LBoucle;
    std::thread t([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      LDebut = THorloge::now().time_since_epoch().count();
      QMetaObject::invokeMethod(
          &a,
          [&] {
            LDrapeau = true;
            LBoucle.quit();
          },
          Qt::QueuedConnection);
    });
    LBoucle.exec();
    const int64_t LFin = THorloge::now().time_since_epoch().count();
    t.join();
    state.SetIterationTime(std::chrono::duration<double>(THorloge::duration(LFin - LDebut.load())).count());
  }
}
BENCHMARK(BM_ReveilInvokeMethodQt)->UseManualTime()->Unit(benchmark::kMicrosecond);

// --- Draining deferred treatments

class TPasPret : public TTraitementDiffere {
 public:
  void Executer() override {}
  uint8_t GetEtat(bool) override { return CTraitementPasPret; }
};

void BM_VidangeTraitementsDifferes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int LPasPrets = static_cast<int>(state.range(1));
  int64_t LExecutes = 0;
  TRef<TGestionTraitementDiffere> g;
  // The manager of the previous turn goes in the same pause that fills the next
  // one: one pause a turn, as the peer's.
  auto Liberer = [&g] {
    g = nullptr;
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  };
  for (auto _ : state) {
    state.PauseTiming();
    Liberer();
    g = NouveauRef<TGestionTraitementDiffere>();
    for (int i = 0; i < LPasPrets; ++i) g->Ajouter(NouveauRef<TPasPret>(), true);
    for (int i = 0; i < n; ++i) g->AjouterCallback([&] { ++LExecutes; }, true);
    state.ResumeTiming();
    while (!g->ExecuterFile(true)) {
    }
  }
  Liberer();
  benchmark::DoNotOptimize(LExecutes);
  state.SetItemsProcessed(state.iterations() * n);
}
#define ORVIK_TAILLES_VIDANGE ArgsProduct({{1000, 10000, 100000}, {0, 100}})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_VidangeTraitementsDifferes)->ORVIK_TAILLES_VIDANGE;

// The same rules over a std::deque: one ready treatment per pass, in order.
void BM_VidangeDeque(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int LPasPrets = static_cast<int>(state.range(1));
  int64_t LExecutes = 0;
  struct TElement {
    std::function<uint8_t()> Etat;
    std::function<void()> Executer;
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::deque<TElement> f;
    for (int i = 0; i < LPasPrets; ++i) f.push_back({[] { return CTraitementPasPret; }, [] {}});
    for (int i = 0; i < n; ++i) f.push_back({[] { return CTraitementPret; }, [&] { ++LExecutes; }});
    state.ResumeTiming();
    for (;;) {
      auto it = f.begin();
      while (it != f.end() && it->Etat() != CTraitementPret) ++it;
      if (it == f.end()) break;
      TElement e = std::move(*it);
      f.erase(it);
      e.Executer();
    }
  }
  benchmark::DoNotOptimize(LExecutes);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_VidangeDeque)->ORVIK_TAILLES_VIDANGE;

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"BM_VidangeTraitementsDifferes/", "BM_VidangeDeque/"},
                             {"BM_ReveilBoucleOrvikQt", "BM_ReveilInvokeMethodQt"}})
