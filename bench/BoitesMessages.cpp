// Idle CPU while message boxes wait, offscreen, over our main loop on Qt (the
// idle services run before each sleep, the queue of pending messages first):
// - a confirmation on screen, and an information that waits behind it (its
//   caller blocked in the event loop until the confirmation closes);
// - the peer: a plain QMessageBox waiting in its exec().
// Counter "cpu_ms_par_s": CPU ms of the process per second of wall time,
// measured between two timers once the boxes are up (a box that spins would
// show about 1000).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "application_qt/ApplicationPlateformeQt.h"
#include "base/ClasseFinalisable.h"
#include "base/ServicesApplication.h"
#include "controls/ControlesStandard.h"
#include "controls/Messages.h"

namespace {

constexpr int CMiseEnPlaceMs = 100;
constexpr int CMesureMs = 1000;

double TempsCpuMs() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// CPU and wall time between two timers of the running loops; then AFin.
struct TChrono {
  double CpuMs = 0, MurMs = 0;
  void Mesurer(const std::function<void()>& AFin) {
    QTimer::singleShot(CMiseEnPlaceMs, [this, AFin] {
      const double LCpu0 = TempsCpuMs();
      const auto LMur0 = std::chrono::steady_clock::now();
      QTimer::singleShot(CMesureMs, [this, AFin, LCpu0, LMur0] {
        CpuMs += TempsCpuMs() - LCpu0;
        MurMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - LMur0).count();
        AFin();
      });
    });
  }
};

TWinControl* Corps() {
  auto* C = Creer<TWinControl>(nullptr);
  C->SetBounds(0, 0, 300, 60);
  return C;
}

void BM_InformationEnAttenteDerriereUneConfirmation(benchmark::State& state) {
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto LPlateforme = std::make_unique<TApplicationPlateformeQt>(argc, argv);
  TChrono LChrono;
  for (auto _ : state) {
    auto* LQuestion = Creer<TKVConfirmation>(nullptr, TKVBDBoutons{KVBYes, KVBNo}, Corps());
    auto* LInformation = Creer<TKVInformation>(nullptr, Corps());
    // Inside the question's loop, the information waits its turn; once
    // measured, the question is answered, then the information.
    QTimer::singleShot(0, [&] {
      LChrono.Mesurer([&] {
        LQuestion->Bouton(KVBNo)->BoutonQt()->click();
        QTimer::singleShot(0, [&] { LInformation->Bouton(KVBFermer)->BoutonQt()->click(); });
      });
      LInformation->Afficher(true);
    });
    LQuestion->Afficher(true);
    delete LInformation;
    delete LQuestion;
  }
  state.counters["cpu_ms_par_s"] = LChrono.CpuMs * 1000.0 / LChrono.MurMs;
  TServicesApplication::Arreter();
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  LPlateforme.reset();
}
BENCHMARK(BM_InformationEnAttenteDerriereUneConfirmation)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_QMessageBoxInactive(benchmark::State& state) {
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication* LApplication = qApp != nullptr ? nullptr : new QApplication(argc, argv);
  TChrono LChrono;
  for (auto _ : state) {
    QMessageBox LBoite(QMessageBox::Question, QStringLiteral("Confirmation"), QStringLiteral("Continuer ?"),
                       QMessageBox::Yes | QMessageBox::No);
    LChrono.Mesurer([&] { LBoite.done(QMessageBox::No); });
    LBoite.exec();
  }
  state.counters["cpu_ms_par_s"] = LChrono.CpuMs * 1000.0 / LChrono.MurMs;
  delete LApplication;
}
BENCHMARK(BM_QMessageBoxInactive)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
