// Round trip of a small remote call (three integers and a short text in, an
// integer out) between two processes: ours to the test relay over loopback TCP
// and over a local pipe, with the channel key of a session: as the console and
// the relay run by default (the client's loop in the main loop's wait of its
// calling thread, the relay's loops in its main thread's waits), with a
// communication thread per relay end point (ORVIK_RELAIS_BOUCLE_EN_LIGNE=0),
// and with a communication thread on each side; gRPC's
// unary call of the same shape over loopback TCP, its server in a process of its
// own too. Each iteration is one call and its answer: the time per iteration is
// the round trip, items per second the calls per second. Per call, beside:
// context switches of both processes (/proc/<pid>/task/*/status), and system
// calls of both, counted by strace over 500 more calls after the timed ones.
// The end prints each round trip over gRPC's, with the machine's load.
#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppelDistant.grpc.pb.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "base/Attente.h"
#include "base/AttenteApplicationVcl.h"
#include "platform/DossiersProgramme.h"

extern char** environ;

namespace {
const String CTexte = u"bonjour";
constexpr int CAppelsComptes = 500;

// Context switches of every thread of a process so far.
int64_t CommutationsDe(pid_t APid) {
  int64_t n = 0;
  std::error_code e;
  for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(APid) + "/task", e)) {
    std::ifstream f(t.path() / "status");
    std::string l;
    while (std::getline(f, l))
      if (l.rfind("voluntary_ctxt_switches:", 0) == 0 || l.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        n += std::stoll(l.substr(l.find(':') + 1));
  }
  return n;
}

// The system calls of each process while AFaire runs, counted by strace (-1
// when it cannot trace): every tracer attached first, all stopped after.
std::vector<int64_t> AppelsSysteme(const std::vector<pid_t>& APids, const std::function<void()>& AFaire) {
  std::vector<pid_t> LTraceurs;
  std::vector<std::string> LSorties;
  for (pid_t p : APids) {
    LSorties.push_back("/tmp/orvik-bench-strace-" + std::to_string(getpid()) + "-" + std::to_string(p));
    const std::string LPid = std::to_string(p);
    const char* LArguments[] = {"strace", "-f",         "-c",   "-qq", "-o", LSorties.back().c_str(),
                                "-p",     LPid.c_str(), nullptr};
    pid_t t = -1;
    if (posix_spawnp(&t, "strace", nullptr, nullptr, const_cast<char**>(LArguments), environ) != 0) t = -1;
    LTraceurs.push_back(t);
  }
  // Attached once each process names its tracer (a benchmark may sleep).
  for (pid_t p : APids)
    for (int i = 0; i < 500; ++i) {
      std::ifstream f("/proc/" + std::to_string(p) + "/status");
      std::string l;
      bool LTrace = false;
      while (std::getline(f, l))
        if (l.rfind("TracerPid:", 0) == 0) LTrace = std::stoi(l.substr(10)) != 0;
      if (LTrace) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // every thread attached
  AFaire();
  std::vector<int64_t> r;
  for (size_t k = 0; k < APids.size(); ++k) {
    int64_t n = -1;
    if (LTraceurs[k] > 0) {
      kill(LTraceurs[k], SIGINT);
      int s = 0;
      waitpid(LTraceurs[k], &s, 0);
      std::ifstream f(LSorties[k]);
      std::string l, LDernier;
      while (std::getline(f, l))
        if (l.find(" total") != std::string::npos) LDernier = l;
      // "100.00    0.001234           1      1234        12 total": the fourth field.
      std::istringstream c(LDernier);
      std::string p, secondes, usecs;
      c >> p >> secondes >> usecs >> n;
      if (!c) n = -1;
    }
    // ORVIK_BANC_STRACE=DIR keeps each table of calls there, for a closer look.
    if (const char* d = std::getenv("ORVIK_BANC_STRACE"))
      std::filesystem::rename(LSorties[k], std::string(d) + "/strace-" + std::to_string(APids[k]) + ".txt");
    else
      std::filesystem::remove(LSorties[k]);
    r.push_back(n);
  }
  return r;
}

// Round trips (us), system calls and context switches per call, per configuration, for the summary.
std::map<std::string, double>& Resultats() {
  static std::map<std::string, double> r;
  return r;
}
std::map<std::string, double>& Appels() {
  static std::map<std::string, double> r;
  return r;
}
std::map<std::string, double>& Commutations() {
  static std::map<std::string, double> r;
  return r;
}

// Times the calls, then counts per call; APair is the other process.
void Mesurer(benchmark::State& AEtat, const std::string& ANom, pid_t APair,
             const std::function<int32_t(int32_t)>& AAppel) {
  int32_t i = 0, r = 0;
  const int64_t LAvant = CommutationsDe(getpid()) + CommutationsDe(APair);
  const auto LDebut = std::chrono::steady_clock::now();
  for (auto _ : AEtat) {
    r = AAppel(i);
    ++i;
  }
  const double LDuree = std::chrono::duration<double>(std::chrono::steady_clock::now() - LDebut).count();
  const int64_t LApres = CommutationsDe(getpid()) + CommutationsDe(APair);
  if (r != i - 1 + 5 + 7) AEtat.SkipWithError("résultat faux");
  AEtat.SetItemsProcessed(AEtat.iterations());
  const double n = static_cast<double>(AEtat.iterations());
  AEtat.counters["commutations/appel"] = static_cast<double>(LApres - LAvant) / n;
  if (n >= 1000) {
    Resultats()[ANom] = LDuree / n * 1e6;
    Commutations()[ANom] = static_cast<double>(LApres - LAvant) / n;
    if (std::getenv("ORVIK_BANC_SANS_STRACE")) return;
    // The system calls of both sides, over calls of their own.
    const std::vector<int64_t> c = AppelsSysteme({getpid(), APair}, [&] {
      for (int k = 0; k < CAppelsComptes; ++k) AAppel(k);
    });
    if (c[0] >= 0 && c[1] >= 0) {
      AEtat.counters["appels_systeme/appel"] = static_cast<double>(c[0] + c[1]) / CAppelsComptes;
      Appels()[ANom] = static_cast<double>(c[0] + c[1]) / CAppelsComptes;
    }
  }
}

void AppelsAuRelais(benchmark::State& AEtat, bool ATcp, bool AClientEnLigne, bool ARelaisEnLigne) {
  char LRacine[] = "/tmp/bancrelaisXXXXXX";
  if (!mkdtemp(LRacine)) {
    AEtat.SkipWithError("mkdtemp");
    return;
  }
  setenv(CVariableRacineDossiers, LRacine, 1);
  const std::string LTube = "BancRelais" + std::to_string(getpid());
  TProcessusRelais LRelais;
  std::vector<std::string> LArguments{"--tcp", "127.0.0.1:0", "--pipe", LTube};
  if (!ARelaisEnLigne) setenv("ORVIK_RELAIS_BOUCLE_EN_LIGNE", "0", 1);
  const bool LLance = LRelais.Lancer(ORVIK_RELAIS_ESSAI, LArguments);
  unsetenv("ORVIK_RELAIS_BOUCLE_EN_LIGNE");
  if (!LLance) {
    AEtat.SkipWithError("le relais n'a pas démarré");
    return;
  }
  // In line: the main loop's wait, as the console's main thread has it.
  TRef<IAttente> LAttente = AClientEnLigne ? TRef<IAttente>(Nouveau<TAttenteApplicationVcl>())
                                           : TRef<IAttente>(Nouveau<TAttenteBloquante>(true));
  {
    TRef<IPointDAttacheCanauxCommunication> p =
        ATcp ? TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, LRelais.PortTcp())
             : TClientRelaisEssai::PointDAttacheTube(Utf8VersChaine(LTube));
    TClientRelaisEssai LClient(LAttente.Get(), p.Get(), AClientEnLigne);
    if (!LClient.Connecter()) {
      AEtat.SkipWithError("pas de connexion");
      return;
    }
    LClient.OuvrirSession();
    TRef<IRelaisEssai> s = LClient.Service();
    Mesurer(AEtat,
            std::string(ATcp ? "relais tcp" : "relais tube") + (!AClientEnLigne   ? ", threads propres"
                                                                : !ARelaisEnLigne ? ", relais sur threads"
                                                                                  : ""),
            LRelais.Pid(), [&](int32_t i) { return s->Petit(i, 2, 3, CTexte); });
    LClient.Deconnecter();
  }
  LRelais.Arreter();
  std::filesystem::remove_all(LRacine);
  unsetenv(CVariableRacineDossiers);
}

void BM_RelaisTcp(benchmark::State& AEtat) { AppelsAuRelais(AEtat, true, true, true); }
void BM_RelaisTube(benchmark::State& AEtat) { AppelsAuRelais(AEtat, false, true, true); }
void BM_RelaisTcpRelaisThreads(benchmark::State& AEtat) { AppelsAuRelais(AEtat, true, true, false); }
void BM_RelaisTubeRelaisThreads(benchmark::State& AEtat) { AppelsAuRelais(AEtat, false, true, false); }
void BM_RelaisTcpThreads(benchmark::State& AEtat) { AppelsAuRelais(AEtat, true, false, false); }
void BM_RelaisTubeThreads(benchmark::State& AEtat) { AppelsAuRelais(AEtat, false, false, false); }

void BM_GrpcTcp(benchmark::State& AEtat) {
  TProcessusRelais LServeur;
  if (!LServeur.Lancer(ORVIK_PAIR_GRPC, {})) {
    AEtat.SkipWithError("le serveur gRPC n'a pas démarré");
    return;
  }
  {
    auto stub = bancdistant::Relais::NewStub(
        grpc::CreateChannel("127.0.0.1:" + std::to_string(LServeur.PortTcp()), grpc::InsecureChannelCredentials()));
    const std::string texte = ChaineVersUtf8(CTexte);
    Mesurer(AEtat, "grpc tcp", LServeur.Pid(), [&](int32_t i) {
      grpc::ClientContext contexte;
      bancdistant::PetitDemande demande;
      demande.set_a(i);
      demande.set_b(2);
      demande.set_c(3);
      demande.set_texte(texte);
      bancdistant::PetitReponse reponse;
      if (!stub->Petit(&contexte, demande, &reponse).ok()) return -1;
      return reponse.resultat();
    });
  }
  LServeur.Arreter();
}
}  // namespace

BENCHMARK(BM_RelaisTcp)->UseRealTime();
BENCHMARK(BM_RelaisTube)->UseRealTime();
BENCHMARK(BM_RelaisTcpRelaisThreads)->UseRealTime();
BENCHMARK(BM_RelaisTubeRelaisThreads)->UseRealTime();
BENCHMARK(BM_RelaisTcpThreads)->UseRealTime();
BENCHMARK(BM_RelaisTubeThreads)->UseRealTime();
BENCHMARK(BM_GrpcTcp)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // One run, both sides: each round trip over gRPC's, and what the machine was doing.
  const auto& r = Resultats();
  double LCharge[3] = {};
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &LCharge[0], &LCharge[1], &LCharge[2]) != 3) LCharge[0] = -1;
    std::fclose(f);
  }
  std::printf("\nload average %.2f %.2f %.2f on %u cores\n", LCharge[0], LCharge[1], LCharge[2],
              std::thread::hardware_concurrency());
  auto g = r.find("grpc tcp");
  for (const auto& [LNom, LMicro] : r) {
    std::printf("%-32s %8.1f us", LNom.c_str(), LMicro);
    if (g != r.end() && LNom != g->first) std::printf("  %.2fx gRPC", LMicro / g->second);
    std::printf("  %5.1f context switches, %5.1f system calls per call\n", Commutations()[LNom], Appels()[LNom]);
  }
  return 0;
}
