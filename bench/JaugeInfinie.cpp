// The CPU an indeterminate gauge costs while it runs, beside Qt's busy
// progress bar (a QProgressBar of range 0..0, animated by the style): N = 1
// and 5 of them, each in a shown window of the size a wait window has, over
// 10 s of the running event loop (counter "cpu_pct": percent of one core).
// A wait window whose gauge is hidden or stopped runs no timer at all.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <memory>
#include <vector>

#include "ApplicationBanc.h"
#include "controls/GaugeInfinie.h"

namespace {

constexpr int CDureeJaugesMs = 10000;

double CpuMsJauges() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// Runs the loop for the duration with the windows shown; the CPU percent of one core.
double MesurerBoucle() {
  QEventLoop LBoucle;
  // The first paints are not measured.
  QTimer::singleShot(200, &LBoucle, &QEventLoop::quit);
  LBoucle.exec();
  const double LCpu0 = CpuMsJauges();
  const auto LDebut = std::chrono::steady_clock::now();
  QTimer::singleShot(CDureeJaugesMs, &LBoucle, &QEventLoop::quit);
  LBoucle.exec();
  const double LMur = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - LDebut).count();
  return (CpuMsJauges() - LCpu0) * 100.0 / LMur;
}

void BM_JaugesInfinies(benchmark::State& AEtat) {
  Application();
  const auto N = static_cast<int>(AEtat.range(0));
  std::vector<std::unique_ptr<TWinControl>> LFenetres;
  for (int i = 0; i < N; ++i) {
    auto* F = Creer<TWinControl>(nullptr);
    F->SetBounds(20 + 30 * i, 20 + 30 * i, 360, 40);
    auto* G = Creer<TKVGaugeInfinie>(F);
    G->SetParent(F);
    G->SetBounds(10, 10, 340, 20);
    F->show();
    G->Demarrer();
    LFenetres.emplace_back(F);
  }
  double LPct = 0;
  for (auto _ : AEtat) LPct = MesurerBoucle();
  AEtat.counters["cpu_pct"] = LPct;
}
BENCHMARK(BM_JaugesInfinies)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BarresOccupeesQt(benchmark::State& AEtat) {
  Application();
  const auto N = static_cast<int>(AEtat.range(0));
  std::vector<std::unique_ptr<QWidget>> LFenetres;
  for (int i = 0; i < N; ++i) {
    auto F = std::make_unique<QWidget>();
    F->setGeometry(20 + 30 * i, 20 + 30 * i, 360, 40);
    auto* L = new QVBoxLayout(F.get());   // Qt's parent owns it
    auto* B = new QProgressBar(F.get());  // Qt's parent owns it
    B->setRange(0, 0);
    L->addWidget(B);
    F->show();
    LFenetres.push_back(std::move(F));
  }
  double LPct = 0;
  for (auto _ : AEtat) LPct = MesurerBoucle();
  AEtat.counters["cpu_pct"] = LPct;
}
BENCHMARK(BM_BarresOccupeesQt)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
