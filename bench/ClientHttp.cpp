// The HTTP client beside the curl program: a 100 MB download from a loopback
// server (the python peer of the tests), received into the request's body
// against `curl -o /dev/null` and `curl -o` a file in memory (/dev/shm); and the peak memory of 100 requests run at
// once on 100 threads (64 KiB each), read from the process's high-water mark after resetting it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Attente.h"
#include "http/ClientHttp.h"

namespace {

constexpr int64_t CTaille = 100 * 1000 * 1000;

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
  uint16_t Port = 0;

 private:
  pid_t FPid = -1;
};

TServeur& Serveur() {
  static TServeur LServeur;
  return LServeur;
}

size_t Telecharger(TSessionClientsHttp& ASession, IAttente* AAttente, int64_t ATaille) {
  TClientHttp LClient(&ASession, u"127.0.0.1", Serveur().Port);
  TRequeteHttp LRequete(&LClient, AAttente, u"GET", u"/taille/" + Utf8VersChaine(std::to_string(ATaille)), false, false,
                        u"HTTP/1.1");
  LRequete.Executer({}, u"", true, 0, nullptr);
  return LRequete.Reponse().size();
}

int64_t PicMemoireKo() {
  std::ifstream f("/proc/self/status");
  std::string l;
  while (std::getline(f, l))
    if (l.rfind("VmHWM:", 0) == 0) return std::stoll(l.substr(6));
  return 0;
}

void BM_CentRequetesSimultanees(benchmark::State& AEtat) {
  TSessionClientsHttp LSession({u"Mesure/1.0", {CAccesSansProxy, {}, {}}});
  Serveur();
  int64_t LPic = 0, LAvant = 0;
  for (auto _ : AEtat) {
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
    LAvant = PicMemoireKo();
    std::vector<std::thread> LThreads;
    LThreads.reserve(100);
    std::atomic<size_t> LTotal{0};
    for (int i = 0; i < 100; ++i)
      LThreads.emplace_back([&] {
        TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
        LTotal += Telecharger(LSession, LAttente.Get(), 65536);
      });
    for (std::thread& t : LThreads) t.join();
    if (LTotal != 100u * 65536u) AEtat.SkipWithError("incomplete");
    LPic = std::max(LPic, PicMemoireKo() - LAvant);
  }
  AEtat.counters["PicMemoireKo"] = static_cast<double>(LPic);
}
BENCHMARK(BM_CentRequetesSimultanees)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Telechargement100Mo(benchmark::State& AEtat) {
  TSessionClientsHttp LSession({u"Mesure/1.0", {CAccesSansProxy, {}, {}}});
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  for (auto _ : AEtat)
    if (Telecharger(LSession, LAttente.Get(), CTaille) != CTaille) AEtat.SkipWithError("incomplete");
  AEtat.SetBytesProcessed(AEtat.iterations() * CTaille);
}
BENCHMARK(BM_Telechargement100Mo)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Telechargement100MoCurl(benchmark::State& AEtat) {
  const std::string LCommande = "/usr/bin/curl -s -o /dev/null http://127.0.0.1:" + std::to_string(Serveur().Port) +
                                "/taille/" + std::to_string(CTaille);
  for (auto _ : AEtat)
    if (std::system(LCommande.c_str()) != 0) AEtat.SkipWithError("curl failed");
  AEtat.SetBytesProcessed(AEtat.iterations() * CTaille);
}
BENCHMARK(BM_Telechargement100MoCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, the body kept in memory as ours is (a file of the memory file system, removed each time).
void BM_Telechargement100MoCurlEnMemoire(benchmark::State& AEtat) {
  const std::string LFichier = "/dev/shm/orvik-bench-http-" + std::to_string(::getpid());
  const std::string LCommande = "/usr/bin/curl -s -o " + LFichier +
                                " http://127.0.0.1:" + std::to_string(Serveur().Port) + "/taille/" +
                                std::to_string(CTaille);
  for (auto _ : AEtat) {
    if (std::system(LCommande.c_str()) != 0) AEtat.SkipWithError("curl failed");
    AEtat.PauseTiming();
    ::unlink(LFichier.c_str());
    AEtat.ResumeTiming();
  }
  AEtat.SetBytesProcessed(AEtat.iterations() * CTaille);
}
BENCHMARK(BM_Telechargement100MoCurlEnMemoire)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
