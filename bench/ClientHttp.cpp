// The HTTP client beside the curl program, both downloading from the same loopback server (the python
// peer of the tests) in the same run, at 1, 10 and 100 MB:
// - the body handed to a sink block by block (TRequeteHttp::DefinirPuitsCorps) against
//   `curl -o /dev/null`, with the growth of our process's high-water mark (flat in the body's size)
//   beside curl's own peak;
// - a 100 MB body sent in chunks, the same way;
// - the body kept in the request's memory (TRequeteHttp::Reponse) against `curl -o` a file of the
//   memory file system (/dev/shm);
// and the peak memory of 100 requests run at once on 100 threads (64 KiB each). curl runs as a
// process of its own (posix_spawn, no shell), its start included in its time. The high-water marks are
// read from /proc after resetting them. After the table, ours / curl for each pair (below 1: ours faster).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Ratios.h"
#include "base/Attente.h"
#include "http/ClientHttp.h"

extern char** environ;

namespace {

// The python server of the tests, started once for the program.
class TServeur {
 public:
  TServeur() {
    const std::string LScript = ORVIK_SOURCE_DIR "/tests/http/pair_http.py";
    int LTube[2];
    if (::pipe(LTube) != 0) std::abort();
    const pid_t LParent = ::getpid();
    FPid = ::fork();
    if (FPid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != LParent) ::_exit(1);
      ::dup2(LTube[1], 1);
      ::execl("/usr/bin/python3", "python3", LScript.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(LTube[1]);
    std::string LLigne;
    char c;
    pollfd p{LTube[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(LTube[0], &c, 1) == 1 && c != '\n') LLigne += c;
    ::close(LTube[0]);
    if (LLigne.rfind("PORT ", 0) != 0) std::abort();
    Port = static_cast<uint16_t>(std::stoi(LLigne.substr(5)));
  }
  ~TServeur() {
    ::kill(FPid, SIGTERM);
    int s;
    ::waitpid(FPid, &s, 0);
  }
  TServeur(const TServeur&) = delete;
  TServeur& operator=(const TServeur&) = delete;
  uint16_t Port = 0;

 private:
  pid_t FPid = -1;
};

TServeur& Serveur() {
  static TServeur LServeur;
  return LServeur;
}

// "/taille/N" (Content-Length) or "/morceaux/N" (chunks).
std::string Chemin(bool AMorceaux, int64_t ATaille) {
  return (AMorceaux ? "/morceaux/" : "/taille/") + std::to_string(ATaille);
}

// The body's size as received: into a sink that only counts (ASink), else into the request's memory.
uint64_t Telecharger(TSessionClientsHttp& ASession, IAttente* AAttente, const std::string& AChemin, bool APuits) {
  TClientHttp LClient(&ASession, u"127.0.0.1", Serveur().Port);
  TRequeteHttp LRequete(&LClient, AAttente, u"GET", Utf8VersChaine(AChemin), false, false, u"HTTP/1.1");
  uint64_t LRecus = 0;
  if (APuits)
    LRequete.DefinirPuitsCorps([&](uint64_t APosition, const uint8_t*, size_t ATaille) {
      LRecus = APosition + ATaille;
      return true;
    });
  LRequete.Executer({}, u"", true, 0, nullptr);
  return APuits ? LRecus : LRequete.Reponse().size();
}

int64_t PicMemoireKo() {
  std::ifstream f("/proc/self/status");
  std::string l;
  while (std::getline(f, l))
    if (l.rfind("VmHWM:", 0) == 0) return std::stoll(l.substr(6));
  return 0;
}

void RemettrePicMemoire() { std::ofstream("/proc/self/clear_refs") << "5"; }

// curl writing the body to AFichier; its usage (peak resident memory, CPU time), false when it failed.
bool Curl(const std::string& AChemin, const std::string& AFichier, rusage& AUsage) {
  const std::string LUrl = "http://127.0.0.1:" + std::to_string(Serveur().Port) + AChemin;
  const char* LArguments[] = {"curl", "-s", "-o", AFichier.c_str(), LUrl.c_str(), nullptr};
  pid_t LPid = -1;
  if (posix_spawn(&LPid, "/usr/bin/curl", nullptr, nullptr, const_cast<char**>(LArguments), environ) != 0) return false;
  int s = 0;
  return ::wait4(LPid, &s, 0, &AUsage) == LPid && WIFEXITED(s) && WEXITSTATUS(s) == 0;
}

double Secondes(const timeval& ADuree) { return static_cast<double>(ADuree.tv_sec) + 1e-6 * ADuree.tv_usec; }

// Ours: the body into a counting sink (AArg 1: sent in chunks) or, for ...EnMemoire, kept.
void Notre(benchmark::State& AEtat, bool APuits, bool AMorceaux) {
  const int64_t LTaille = AEtat.range(0);
  const std::string LChemin = Chemin(AMorceaux, LTaille);
  TSessionClientsHttp LSession({u"Mesure/1.0", {CAccesSansProxy, {}, {}}});
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  Serveur();
  int64_t LPic = 0;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    RemettrePicMemoire();
    const int64_t LAvant = PicMemoireKo();
    AEtat.ResumeTiming();
    if (Telecharger(LSession, LAttente.Get(), LChemin, APuits) != static_cast<uint64_t>(LTaille))
      AEtat.SkipWithError("incomplete");
    LPic = std::max(LPic, PicMemoireKo() - LAvant);
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * LTaille);
  AEtat.counters["PicMemoireKo"] = static_cast<double>(LPic);
}

// curl: to /dev/null beside the sink, to a file in memory (removed each time) beside the kept body.
void Pair(benchmark::State& AEtat, bool APuits, bool AMorceaux) {
  const int64_t LTaille = AEtat.range(0);
  const std::string LChemin = Chemin(AMorceaux, LTaille);
  const std::string LFichier =
      APuits ? std::string("/dev/null") : "/dev/shm/orvik-bench-http-" + std::to_string(::getpid());
  Serveur();
  long LPic = 0;
  double LCpu = 0;
  for (auto _ : AEtat) {
    rusage LUsage{};
    if (!Curl(LChemin, LFichier, LUsage)) AEtat.SkipWithError("curl failed");
    LPic = std::max(LPic, LUsage.ru_maxrss);
    LCpu += Secondes(LUsage.ru_utime) + Secondes(LUsage.ru_stime);
    if (!APuits) {
      AEtat.PauseTiming();
      ::unlink(LFichier.c_str());
      AEtat.ResumeTiming();
    }
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * LTaille);
  AEtat.counters["RssCurlKo"] = static_cast<double>(LPic);
  AEtat.counters["CpuProcessusPair"] =
      LCpu / static_cast<double>(std::max<benchmark::IterationCount>(AEtat.iterations(), 1));
}

void BM_Telechargement_Notre(benchmark::State& AEtat) { Notre(AEtat, true, false); }
void BM_Telechargement_Curl(benchmark::State& AEtat) { Pair(AEtat, true, false); }
void BM_TelechargementMorceaux_Notre(benchmark::State& AEtat) { Notre(AEtat, true, true); }
void BM_TelechargementMorceaux_Curl(benchmark::State& AEtat) { Pair(AEtat, true, true); }
void BM_TelechargementEnMemoire_Notre(benchmark::State& AEtat) { Notre(AEtat, false, false); }
void BM_TelechargementEnMemoire_Curl(benchmark::State& AEtat) { Pair(AEtat, false, false); }

// Sizes 0 (what a request costs beyond its body: for curl, the start of a process) to 100 MB.
#define ORVIK_TAILLES ->Arg(1000000)->Arg(10000000)->Arg(100000000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_Telechargement_Notre)->Arg(0) ORVIK_TAILLES;
BENCHMARK(BM_Telechargement_Curl)->Arg(0) ORVIK_TAILLES;
BENCHMARK(BM_TelechargementMorceaux_Notre)->Arg(100000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TelechargementMorceaux_Curl)->Arg(100000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TelechargementEnMemoire_Notre) ORVIK_TAILLES;
BENCHMARK(BM_TelechargementEnMemoire_Curl) ORVIK_TAILLES;

void BM_CentRequetesSimultanees(benchmark::State& AEtat) {
  TSessionClientsHttp LSession({u"Mesure/1.0", {CAccesSansProxy, {}, {}}});
  Serveur();
  int64_t LPic = 0, LAvant = 0;
  for (auto _ : AEtat) {
    RemettrePicMemoire();
    LAvant = PicMemoireKo();
    std::vector<std::thread> LThreads;
    LThreads.reserve(100);
    std::atomic<size_t> LTotal{0};
    for (int i = 0; i < 100; ++i)
      LThreads.emplace_back([&] {
        TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
        LTotal += Telecharger(LSession, LAttente.Get(), Chemin(false, 65536), false);
      });
    for (std::thread& t : LThreads) t.join();
    if (LTotal != 100u * 65536u) AEtat.SkipWithError("incomplete");
    LPic = std::max(LPic, PicMemoireKo() - LAvant);
  }
  AEtat.counters["PicMemoireKo"] = static_cast<double>(LPic);
}
BENCHMARK(BM_CentRequetesSimultanees)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

ORVIK_BENCHMARK_MAIN_RATIOS({{"_Notre/", "_Curl/"}})
