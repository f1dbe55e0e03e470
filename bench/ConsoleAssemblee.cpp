// The console assembled (offscreen), each beside its peer:
// - cold start: from the spawn of a fresh process to the first paint of the
//   console's main window (the real application object, every service
//   registered, the start-up checks run), against two peers of the size the
//   console's window had: a process that only makes a QApplication and paints
//   one empty window (QtSeul), and one that paints a main window with a menu
//   bar, a label and a status bar (QtTexte), so that it loads the fonts and
//   their configuration as any window with text does (manual time, per start);
//   each peer twice: started as this program, which maps every library the
//   console links, and as a program that links Qt alone (…Autonome,
//   orvik-pair-fenetre-qt), as a plain Qt program does;
//   the counters give what each start cost the operating system's accounting
//   of the child, averaged over the starts: "CpuProcessusPair" its user and
//   system CPU time (seconds), "MemoireMo" its peak resident memory (MB); the
//   ratios to each peer follow the table, and last the window with text over
//   the empty one, both linking Qt alone: what drawing text costs Qt itself,
//   which no start that draws text can go under;
// - idle CPU: the console running with 50 servers in its remote-server list
//   (each on a loopback port where nothing listens, so each is a server the
//   console tries to reach again), after a warm-up, against a plain
//   QApplication showing one window (CPU ms spent per second of wall time,
//   counter "cpu_ms_par_s").
// The processes are this program again, started with --enfant-console,
// --enfant-qt or --enfant-qt-texte; the consoles' folders are a temporary root
// of their own.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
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

#include "Ratios.h"
#include "app_qt/ApplicationAdminRelaisVelarin.h"
#include "application/InformationApplicationOrvik.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "base/BoucleApplication.h"
#include "base/CollationIcu.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "pairs/FenetresQt.h"
#include "servers/ListeServeursAdministresADistance.h"

extern char** environ;

namespace {

using namespace orvik_bench;
using THorloge = std::chrono::steady_clock;
constexpr int CChauffeMs = 2000;  // the first connection attempts and refreshes are not measured
constexpr int CDureeMs = 3000;

double CpuMs() {
  rusage r;
  getrusage(RUSAGE_SELF, &r);
  return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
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
  const QWidget* LFenetre = nullptr;
  TApresPremierePeinture LFiltre([&LFenetre] {
    SignalerPeinture(LFenetre);
    std::_Exit(0);  // only the start is measured
  });
  return ExecuterConsole([&](TFormePrincipaleAdminServeur* F) {
    LFenetre = F;
    F->installEventFilter(&LFiltre);
  });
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

// One start of a child: the time from the spawn to its paint signal (negative when it did not paint), its
// window's size, and what the operating system accounted to it.
struct TDemarrage {
  double Ms = -1;
  TPeinture Fenetre;
  double CpuMs = 0;
  double RssMo = 0;
};

// Starts AProgramme (this program when empty) with AMode (and AArguments).
TDemarrage DemarrerEnfant(const char* AMode, const std::vector<std::string>& AArguments = {},
                          std::string AProgramme = {}) {
  TDemarrage r;
  int LTube[2];
  if (pipe(LTube) != 0) return r;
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
  const std::string LChemin =
      AProgramme.empty() ? std::filesystem::read_symlink("/proc/self/exe").string() : std::move(AProgramme);
  std::vector<std::string> LArguments = {LChemin, AMode};
  LArguments.insert(LArguments.end(), AArguments.begin(), AArguments.end());
  std::vector<char*> LArgv;
  LArgv.reserve(LArguments.size() + 1);
  for (std::string& a : LArguments) LArgv.push_back(a.data());
  LArgv.push_back(nullptr);
  const auto LDebut = THorloge::now();
  pid_t LPid = -1;
  const int LErreur = posix_spawn(&LPid, LChemin.c_str(), nullptr, nullptr, LArgv.data(), LEnvP.data());
  close(LTube[1]);
  if (LErreur == 0 && read(LTube[0], &r.Fenetre, sizeof r.Fenetre) == sizeof r.Fenetre)
    r.Ms = std::chrono::duration<double, std::milli>(THorloge::now() - LDebut).count();
  close(LTube[0]);
  rusage u{};
  if (LErreur == 0 && wait4(LPid, nullptr, 0, &u) == LPid) {
    r.CpuMs = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
    r.RssMo = u.ru_maxrss / 1024.0;  // kilobytes
  }
  return r;
}

// The size of the console's main window at its start (one start of its own, made once).
const TPeinture& TailleConsole() {
  static const TPeinture LTaille = DemarrerEnfant("--enfant-console").Fenetre;
  return LTaille;
}

void DemarrageAFroid(benchmark::State& AEtat, const char* AMode, const std::vector<std::string>& AArguments,
                     const std::string& AProgramme = {}) {
  DemarrerEnfant(AMode, AArguments, AProgramme);  // the first start writes the console's folders
  double LCpu = 0, LRss = 0;
  for (auto _ : AEtat) {
    const TDemarrage d = DemarrerEnfant(AMode, AArguments, AProgramme);
    if (d.Ms < 0) {
      AEtat.SkipWithError("the process did not paint");
      return;
    }
    AEtat.SetIterationTime(d.Ms / 1000.0);
    LCpu += d.CpuMs;
    LRss += d.RssMo;
  }
  AEtat.counters["CpuProcessusPair"] = benchmark::Counter(LCpu / 1000.0, benchmark::Counter::kAvgIterations);
  AEtat.counters["MemoireMo"] = benchmark::Counter(LRss, benchmark::Counter::kAvgIterations);
}
void BM_DemarrageAFroid_Console(benchmark::State& AEtat) { DemarrageAFroid(AEtat, "--enfant-console", {}); }
void DemarrageAFroidPair(benchmark::State& AEtat, const char* AMode, const std::string& AProgramme = {}) {
  const TPeinture& t = TailleConsole();
  AEtat.SetLabel(std::to_string(t.Largeur) + "x" + std::to_string(t.Hauteur));
  DemarrageAFroid(AEtat, AMode, {std::to_string(t.Largeur), std::to_string(t.Hauteur)}, AProgramme);
}
void BM_DemarrageAFroid_QtSeul(benchmark::State& AEtat) { DemarrageAFroidPair(AEtat, "--enfant-qt"); }
void BM_DemarrageAFroid_QtTexte(benchmark::State& AEtat) { DemarrageAFroidPair(AEtat, "--enfant-qt-texte"); }
void BM_DemarrageAFroid_QtSeulAutonome(benchmark::State& AEtat) {
  DemarrageAFroidPair(AEtat, "--enfant-qt", ORVIK_PAIR_FENETRE_QT);
}
void BM_DemarrageAFroid_QtTexteAutonome(benchmark::State& AEtat) {
  DemarrageAFroidPair(AEtat, "--enfant-qt-texte", ORVIK_PAIR_FENETRE_QT);
}
BENCHMARK(BM_DemarrageAFroid_Console)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DemarrageAFroid_QtSeul)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DemarrageAFroid_QtTexte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DemarrageAFroid_QtSeulAutonome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DemarrageAFroid_QtTexteAutonome)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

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
  if (argc > 1 && std::strcmp(argv[1], "--enfant-qt-texte") == 0) return EnfantQtTexte(argc, argv);
  return orvik_bench::ExecuterAvecRatios(argc, argv,
                                         {{"_Console", "_QtSeul"},
                                          {"_Console", "_QtTexte"},
                                          {"_Console", "_QtSeulAutonome"},
                                          {"_Console", "_QtTexteAutonome"},
                                          {"_QtTexteAutonome", "_QtSeulAutonome"}});
}
