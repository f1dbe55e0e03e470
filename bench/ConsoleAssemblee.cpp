// The console assembled (offscreen), each beside its peer:
// - cold start: from the spawn of a fresh process to the first paint of the
//   console's main window (the real application object, every service
//   registered, the start-up checks run), against a process that only makes a
//   QApplication and paints one empty window (manual time, per start);
// - idle CPU: the console running with 50 servers in its remote-server list
//   (each on a loopback port where nothing listens, so each is a server the
//   console tries to reach again), after a warm-up, against a plain
//   QApplication showing one window (CPU ms spent per second of wall time,
//   counter "cpu_ms_par_s").
// The processes are this program again, started with --enfant-console or
// --enfant-qt; the consoles' folders are a temporary root of their own.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app_qt/ApplicationAdminRelaisVelarin.h"
#include "application/InformationApplicationOrvik.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "base/BoucleApplication.h"
#include "base/CollationIcu.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "servers/ListeServeursAdministresADistance.h"

extern char** environ;

namespace {

using THorloge = std::chrono::steady_clock;
constexpr int CChauffeMs = 2000;  // the first connection attempts and refreshes are not measured
constexpr int CDureeMs = 3000;

double CpuMs() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// Calls AAction once, after the first paint of AFenetre has ended.
class TApresPremierePeinture : public QObject {
 public:
  explicit TApresPremierePeinture(std::function<void()> AAction) : FAction(std::move(AAction)) {}
  bool eventFilter(QObject*, QEvent* AEvenement) override {
    if (AEvenement->type() == QEvent::Paint && FAction) {
      QTimer::singleShot(0, std::exchange(FAction, nullptr));
    }
    return false;
  }

 private:
  std::function<void()> FAction;
};

// Tells the parent, through the descriptor of ORVIK_BANC_TUBE, that the window painted.
void SignalerPeinture() {
  const char* t = std::getenv("ORVIK_BANC_TUBE");
  if (t == nullptr) return;
  const char c = 'p';
  [[maybe_unused]] const ssize_t n = write(std::atoi(t), &c, 1);
}

// One run of the console; AScenario once its main window shows (the loop then runs until it ends).
int32_t ExecuterConsole(const std::function<void(TFormePrincipaleAdminServeur*)>& AScenario) {
  int argc = 1;
  char nom[] = "velarin-console";
  char* argv[] = {nom, nullptr};
  TApplicationPlateformeQt LPlateforme(argc, argv);
  TRef<IInformationApplication> LInformation = CreerInformationApplicationConsole();
  auto LApplication =
      std::make_unique<TApplicationAdminRelaisVelarin>(LInformation.Get(), nullptr, PortsInterditsServeursRelais());
  LInformation = nullptr;
  LApplication->SurFormePrincipaleAffichee = AScenario;
  LApplication->Execute();
  const int32_t LCode = LApplication->GetCodeSortie();
  LApplication.reset();
  return LCode;
}

int EnfantConsole() {
  DefinirFabriqueGestionIcu([] {
    TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true);
    return TRef<IInterface>(LIcu.Get());
  });
  TApresPremierePeinture LFiltre([] {
    SignalerPeinture();
    std::_Exit(0);  // only the start is measured
  });
  return ExecuterConsole([&](TFormePrincipaleAdminServeur* F) { F->installEventFilter(&LFiltre); });
}

int EnfantQt(int argc, char** argv) {
  QApplication LApplication(argc, argv);
  QWidget LFenetre;
  LFenetre.resize(800, 600);
  TApresPremierePeinture LFiltre([] {
    SignalerPeinture();
    std::_Exit(0);
  });
  LFenetre.installEventFilter(&LFiltre);
  LFenetre.show();
  return QApplication::exec();
}

// A temporary root for the consoles' folders, removed at the end of the program.
const std::string& Racine() {
  static const struct TRacine {
    std::string Chemin;
    TRacine() {
      std::string m = (std::filesystem::temp_directory_path() / "orvik-banc-console-XXXXXX").string();
      Chemin = mkdtemp(m.data()) != nullptr ? m : std::string();
    }
    ~TRacine() {
      std::error_code e;
      if (!Chemin.empty()) std::filesystem::remove_all(Chemin, e);
    }
  } LRacine;
  return LRacine.Chemin;
}

// Starts this program with AMode; the time from the spawn to its paint signal.
double DemarrerEnfant(const char* AMode) {
  int LTube[2];
  if (pipe(LTube) != 0) return -1;
  const std::string LValeurTube = "ORVIK_BANC_TUBE=" + std::to_string(LTube[1]);
  std::vector<std::string> LEnv = {LValeurTube, "QT_QPA_PLATFORM=offscreen", "ORVIK_RACINE_DOSSIERS=" + Racine()};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "ORVIK_BANC_TUBE=", 16) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
        std::strncmp(*e, "ORVIK_RACINE_DOSSIERS=", 22) != 0)
      LEnv.emplace_back(*e);
  std::vector<char*> LEnvP;
  LEnvP.reserve(LEnv.size() + 1);
  for (std::string& s : LEnv) LEnvP.push_back(s.data());
  LEnvP.push_back(nullptr);
  std::string LChemin = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string LArgument = AMode;
  char* LArgv[] = {LChemin.data(), LArgument.data(), nullptr};
  const auto LDebut = THorloge::now();
  pid_t LPid = -1;
  const int LErreur = posix_spawn(&LPid, LChemin.c_str(), nullptr, nullptr, LArgv, LEnvP.data());
  close(LTube[1]);
  double LMs = -1;
  char c = 0;
  if (LErreur == 0 && read(LTube[0], &c, 1) == 1)
    LMs = std::chrono::duration<double, std::milli>(THorloge::now() - LDebut).count();
  close(LTube[0]);
  if (LErreur == 0) waitpid(LPid, nullptr, 0);
  return LMs;
}

void DemarrageAFroid(benchmark::State& AEtat, const char* AMode) {
  DemarrerEnfant(AMode);  // the first start writes the console's folders
  for (auto _ : AEtat) {
    const double LMs = DemarrerEnfant(AMode);
    if (LMs < 0) {
      AEtat.SkipWithError("the process did not paint");
      return;
    }
    AEtat.SetIterationTime(LMs / 1000.0);
  }
}
void BM_DemarrageAFroid_Console(benchmark::State& AEtat) { DemarrageAFroid(AEtat, "--enfant-console"); }
void BM_DemarrageAFroid_QtSeul(benchmark::State& AEtat) { DemarrageAFroid(AEtat, "--enfant-qt"); }
BENCHMARK(BM_DemarrageAFroid_Console)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DemarrageAFroid_QtSeul)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Measures the CPU time of the process between two timers of the running loop, then ends it.
void MesurerRepos(double& ACpu, double& AMur, const std::function<void()>& ATerminer) {
  auto LCpu0 = std::make_shared<double>(0);
  auto LDebut = std::make_shared<THorloge::time_point>();
  QTimer::singleShot(CChauffeMs, [LCpu0, LDebut] {
    *LCpu0 = CpuMs();
    *LDebut = THorloge::now();
  });
  QTimer::singleShot(CChauffeMs + CDureeMs, [&ACpu, &AMur, LCpu0, LDebut, ATerminer] {
    ACpu += CpuMs() - *LCpu0;
    AMur += std::chrono::duration<double, std::milli>(THorloge::now() - *LDebut).count();
    ATerminer();
  });
}

void BM_CpuAuRepos_Console50Serveurs(benchmark::State& AEtat) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string LRacine = Racine() + "/repos";
  std::filesystem::create_directories(LRacine);
  setenv("ORVIK_RACINE_DOSSIERS", LRacine.c_str(), 1);
  // A first run makes the remote-server list active with its 50 servers.
  ExecuterConsole([](TFormePrincipaleAdminServeur*) {
    TRef<IListeServeursAdministresADistance> l = GetExtension<IListeServeursAdministresADistance>();
    l->SetActive(true);
    for (int i = 0; i < 50; ++i) {
      TypeServeurAdministreADistance s;
      s.AdresseServeur = u"127.0.0.1";
      s.PortServeur = static_cast<uint16_t>(9 + i);  // discard and its neighbours: nothing listens there
      s.Nom = Format(u"Serveur %d", i);
      l->AjouterServeur(s);
    }
    TBoucleApplication::Terminer();
  });
  double LCpu = 0, LMur = 0;
  for (auto _ : AEtat) {
    ExecuterConsole(
        [&](TFormePrincipaleAdminServeur*) { MesurerRepos(LCpu, LMur, [] { TBoucleApplication::Terminer(); }); });
  }
  AEtat.counters["cpu_ms_par_s"] = LMur > 0 ? LCpu * 1000.0 / LMur : 0;
}

void BM_CpuAuRepos_QtSeul(benchmark::State& AEtat) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char nom[] = "bench";
  char* argv[] = {nom, nullptr};
  double LCpu = 0, LMur = 0;
  for (auto _ : AEtat) {
    QApplication LApplication(argc, argv);
    QWidget LFenetre;
    LFenetre.resize(800, 600);
    LFenetre.show();
    MesurerRepos(LCpu, LMur, [] { QApplication::quit(); });
    QApplication::exec();
  }
  AEtat.counters["cpu_ms_par_s"] = LMur > 0 ? LCpu * 1000.0 / LMur : 0;
}
BENCHMARK(BM_CpuAuRepos_Console50Serveurs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CpuAuRepos_QtSeul)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// This program is also the processes it starts.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--enfant-console") == 0) return EnfantConsole();
  if (argc > 1 && std::strcmp(argv[1], "--enfant-qt") == 0) return EnfantQt(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
