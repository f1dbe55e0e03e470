// Round trip of a small remote call (three integers and a short text in, an
// integer out) between two processes: ours to the test relay over loopback TCP
// and over a local pipe, with the channel key of a session: as the console and
// the relay run by default (the client's loop in the main loop's wait of its
// calling thread, the relay's loops in its main thread's waits), with a
// communication thread per relay end point (ORVIK_RELAIS_BOUCLE_EN_LIGNE=0),
// and with a communication thread on each side; gRPC's
// unary call of the same shape over loopback TCP, its server in a process of its
// own too. The calls that carry data (…Charge/N, default configuration): a text
// of N bytes goes to the relay and comes back in the answer (IRelaisEssai.Renvoyer),
// beside gRPC's unary call that sends a string and gets it back. Each iteration
// is one call and its answer (after three untimed ones): the time per iteration
// is the round trip, items per second the calls per second. Per call, beside: context switches of both
// processes (/proc/<pid>/task/*/status), and system calls of both, counted by
// strace over more calls after the timed ones (500, fewer for large texts).
// The end prints each round trip over gRPC's of the same size, with the
// machine's load; with --benchmark_repetitions (and
// --benchmark_enable_random_interleaving, so that ours and gRPC's alternate),
// the medians of the repetitions. Page faults per call of both processes too
// (/proc/<pid>/stat), and the processor time of both per call (every thread's
// run time, /proc/<pid>/task/*/schedstat), which a loaded machine does not
// stretch as it stretches the round trip, with its ratio to gRPC's. ORVIK_BANC_ENVELOPPE_RELAIS runs the relay under a
// command (valgrind --tool=callgrind … for a profile), ORVIK_BANC_RELAIS runs another build of the relay,
// ORVIK_BANC_SANS_STRACE=1 counts no system calls.
// Two floors of the calls that carry data, measured in the same run: the bare
// echo of N bytes between two processes over loopback TCP (a process of this
// program that writes back what it reads, no framing, no cipher), and the
// channel's cipher (AES-256-CBC) enciphering and deciphering N bytes twice, once
// for the request and once for the answer, in one thread. Their sum is what the
// bytes of a call of N bytes cost in our wire format on this machine before any
// work of ours (from 512 KB, the slices let part of the cipher overlap the
// transfer); the end prints it and its ratio to gRPC's call, whose channel is
// not enciphered.
#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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
#include "communication/ChiffreurCommunication.h"
#include "platform/DossiersProgramme.h"

extern char** environ;

namespace {
const String CTexte = u"bonjour";
constexpr int CAppelsComptes = 500;
constexpr int CAppelsChauffe = 3;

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

// Time every thread of a process has run on a processor so far (ns, /proc/<pid>/task/*/schedstat): the work of
// a call, which the machine's load does not stretch as it stretches the round trip.
int64_t TempsProcesseurDe(pid_t APid) {
  int64_t n = 0;
  std::error_code e;
  for (const auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(APid) + "/task", e)) {
    std::ifstream f(t.path() / "schedstat");
    int64_t LNs = 0;
    if (f >> LNs) n += LNs;
  }
  return n;
}

// Page faults of a process so far (minor and major, every thread).
int64_t FautesDe(pid_t APid) {
  std::ifstream f("/proc/" + std::to_string(APid) + "/stat");
  std::string l;
  std::getline(f, l);
  const size_t p = l.rfind(')');
  if (p == std::string::npos) return 0;
  std::istringstream c(l.substr(p + 1));
  std::string x;
  int64_t LMineures = 0, LMajeures = 0;
  // After the name: state ppid pgrp session tty tpgid flags minflt cminflt majflt.
  for (int k = 0; k < 7 && (c >> x); ++k) {
  }
  c >> LMineures >> x >> LMajeures;
  return c ? LMineures + LMajeures : 0;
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

// System calls per call, per configuration (counted once), for the summary.
std::map<std::string, double>& Appels() {
  static std::map<std::string, double> r;
  return r;
}

// The round trips (us) and context switches per call of each run the library keeps (one a repetition), per
// configuration (the run's label), for the summary.
class TRapport : public benchmark::ConsoleReporter {
 public:
  struct TMesures {
    std::vector<double> Micro, Commutations, Fautes, Processeur;
  };
  void ReportRuns(const std::vector<Run>& ARuns) override {
    benchmark::ConsoleReporter::ReportRuns(ARuns);
    for (const Run& r : ARuns) {
      // Each run, or with --benchmark_report_aggregates_only only the medians (taken as one run each).
      const bool LMediane = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.error_occurred || (r.run_type != Run::RT_Iteration && !LMediane) || r.report_label.empty()) continue;
      TMesures& m = FMesures[r.report_label];
      m.Micro.push_back(r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e6);
      auto c = r.counters.find("commutations/appel");
      if (c != r.counters.end()) m.Commutations.push_back(c->second.value);
      auto u = r.counters.find("us_processeur/appel");
      if (u != r.counters.end()) m.Processeur.push_back(u->second.value);
      auto f = r.counters.find("fautes_pages/appel");
      if (f != r.counters.end()) m.Fautes.push_back(f->second.value);
    }
  }
  const std::map<std::string, TMesures>& Mesures() const { return FMesures; }

 private:
  std::map<std::string, TMesures> FMesures;
};

// A text of N bytes (ASCII: as many units), the same for every call.
String TexteDe(size_t N) {
  String r(N, u' ');
  for (size_t k = 0; k < N; ++k) r[k] = static_cast<char16_t>(u'a' + k % 26);
  return r;
}

// Times the calls, then counts per call; APair is the other process, AAppel makes call number i and
// answers whether its answer is right.
void Mesurer(benchmark::State& AEtat, const std::string& ANom, pid_t APair, const std::function<bool(int32_t)>& AAppel,
             int ACompter = CAppelsComptes) {
  int32_t i = 0;
  bool LJuste = true;
  // A few calls first, untimed: both processes are fresh at every run (the library starts several), and
  // the first large calls fault in the pages their buffers then keep.
  for (int k = 0; k < CAppelsChauffe; ++k) LJuste &= AAppel(-1 - k);
  const int64_t LAvant = CommutationsDe(getpid()) + CommutationsDe(APair);
  const int64_t LProcesseurAvant = TempsProcesseurDe(getpid()) + TempsProcesseurDe(APair);
  const int64_t LFautesAvant = FautesDe(getpid()), LFautesPairAvant = FautesDe(APair);
  const auto LDebut = std::chrono::steady_clock::now();
  for (auto _ : AEtat) {
    LJuste &= AAppel(i);
    ++i;
  }
  const double LDuree = std::chrono::duration<double>(std::chrono::steady_clock::now() - LDebut).count();
  const int64_t LApres = CommutationsDe(getpid()) + CommutationsDe(APair);
  const int64_t LProcesseurApres = TempsProcesseurDe(getpid()) + TempsProcesseurDe(APair);
  const int64_t LFautesApres = FautesDe(getpid()), LFautesPairApres = FautesDe(APair);
  if (!LJuste) AEtat.SkipWithError("résultat faux");
  AEtat.SetItemsProcessed(AEtat.iterations());
  const double n = static_cast<double>(AEtat.iterations());
  AEtat.counters["commutations/appel"] = static_cast<double>(LApres - LAvant) / n;
  AEtat.counters["us_processeur/appel"] = static_cast<double>(LProcesseurApres - LProcesseurAvant) / n / 1000;
  AEtat.counters["fautes_pages/appel"] =
      static_cast<double>(LFautesApres - LFautesAvant + LFautesPairApres - LFautesPairAvant) / n;
  AEtat.counters["dont_pair"] = static_cast<double>(LFautesPairApres - LFautesPairAvant) / n;
  AEtat.SetLabel(ANom);
  // Once, on a run long enough to be the one the library keeps (the first ones only size it).
  if (n >= 1000 || LDuree >= 0.1) {
    if (std::getenv("ORVIK_BANC_SANS_STRACE") || Appels().count(ANom)) return;
    // The system calls of both sides, over calls of their own.
    const std::vector<int64_t> c = AppelsSysteme({getpid(), APair}, [&] {
      for (int k = 0; k < ACompter; ++k) AAppel(k);
    });
    if (c[0] >= 0 && c[1] >= 0) {
      AEtat.counters["appels_systeme/appel"] = static_cast<double>(c[0] + c[1]) / ACompter;
      Appels()[ANom] = static_cast<double>(c[0] + c[1]) / ACompter;
    }
  }
}

// Fewer calls counted under strace for large texts.
int AppelsComptesPour(size_t ATaille) { return ATaille >= 1000000 ? 50 : ATaille >= 10000 ? 200 : CAppelsComptes; }

// ATaille: the calls carry a text of that many bytes there and back (Renvoyer); 0: the small call (Petit).
void AppelsAuRelais(benchmark::State& AEtat, bool ATcp, bool AClientEnLigne, bool ARelaisEnLigne, size_t ATaille = 0) {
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
  // ORVIK_BANC_ENVELOPPE_RELAIS="/usr/bin/valgrind --tool=callgrind …": the relay runs under that command (its
  // full path first), a profiler.
  // ORVIK_BANC_RELAIS: another build of the relay (a before/after of one change in one run).
  std::string LProgramme = std::getenv("ORVIK_BANC_RELAIS") ? std::getenv("ORVIK_BANC_RELAIS") : ORVIK_RELAIS_ESSAI;
  if (const char* e = std::getenv("ORVIK_BANC_ENVELOPPE_RELAIS")) {
    std::istringstream c(e);
    std::vector<std::string> LEnveloppe;
    for (std::string m; c >> m;) LEnveloppe.push_back(m);
    if (!LEnveloppe.empty()) {
      LEnveloppe.push_back(LProgramme);
      LProgramme = LEnveloppe.front();
      LArguments.insert(LArguments.begin(), LEnveloppe.begin() + 1, LEnveloppe.end());
    }
  }
  const bool LLance = LRelais.Lancer(LProgramme, LArguments);
  unsetenv("ORVIK_RELAIS_BOUCLE_EN_LIGNE");
  if (!LLance) {
    AEtat.SkipWithError("le relais n'a pas démarré");
    return;
  }
  // In line: the main loop's wait, as the console's main thread has it.
  TRef<IAttente> LAttente = AClientEnLigne ? TRef<IAttente>(NouveauRef<TAttenteApplicationVcl>())
                                           : TRef<IAttente>(NouveauRef<TAttenteBloquante>(true));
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
    const std::string LNom =
        std::string(ATcp ? "relais tcp" : "relais tube") + (!AClientEnLigne   ? ", threads propres"
                                                            : !ARelaisEnLigne ? ", relais sur threads"
                                                                              : "");
    if (ATaille == 0) {
      Mesurer(AEtat, LNom, LRelais.Pid(), [&](int32_t i) { return s->Petit(i, 2, 3, CTexte) == i + 2 + 3 + 7; });
    } else {
      const String LTexte = TexteDe(ATaille);
      // The answer is checked as gRPC's is, bytes against bytes (a String's == compares unit by unit).
      const auto Egal = [&LTexte](const String& r) {
        return r.size() == LTexte.size() && std::memcmp(r.data(), LTexte.data(), r.size() * sizeof(char16_t)) == 0;
      };
      Mesurer(
          AEtat, LNom + " " + std::to_string(ATaille), LRelais.Pid(),
          [&](int32_t) { return Egal(s->Renvoyer(LTexte)); }, AppelsComptesPour(ATaille));
    }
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
void BM_RelaisTcpCharge(benchmark::State& AEtat) {
  AppelsAuRelais(AEtat, true, true, true, static_cast<size_t>(AEtat.range(0)));
}
void BM_RelaisTubeCharge(benchmark::State& AEtat) {
  AppelsAuRelais(AEtat, false, true, true, static_cast<size_t>(AEtat.range(0)));
}

// ATaille as for AppelsAuRelais.
void AppelsGrpc(benchmark::State& AEtat, size_t ATaille) {
  TProcessusRelais LServeur;
  if (!LServeur.Lancer(ORVIK_PAIR_GRPC, {})) {
    AEtat.SkipWithError("le serveur gRPC n'a pas démarré");
    return;
  }
  {
    auto stub = bancdistant::Relais::NewStub(
        grpc::CreateChannel("127.0.0.1:" + std::to_string(LServeur.PortTcp()), grpc::InsecureChannelCredentials()));
    if (ATaille == 0) {
      const std::string texte = ChaineVersUtf8(CTexte);
      Mesurer(AEtat, "grpc tcp", LServeur.Pid(), [&](int32_t i) {
        grpc::ClientContext contexte;
        bancdistant::PetitDemande demande;
        demande.set_a(i);
        demande.set_b(2);
        demande.set_c(3);
        demande.set_texte(texte);
        bancdistant::PetitReponse reponse;
        return stub->Petit(&contexte, demande, &reponse).ok() && reponse.resultat() == i + 2 + 3 + 7;
      });
    } else {
      // The same text as ours, as its UTF-8 travels.
      const std::string texte = ChaineVersUtf8(TexteDe(ATaille));
      Mesurer(
          AEtat, "grpc tcp " + std::to_string(ATaille), LServeur.Pid(),
          [&](int32_t) {
            grpc::ClientContext contexte;
            bancdistant::Texte demande;
            demande.set_texte(texte);
            bancdistant::Texte reponse;
            return stub->Renvoyer(&contexte, demande, &reponse).ok() && reponse.texte() == texte;
          },
          AppelsComptesPour(ATaille));
    }
  }
  LServeur.Arreter();
}
// The bare echo's process: writes back on the connection it accepts on AEcoute what it reads, until the end.
int EchoNu(int AEcoute) {
  const int s = accept(AEcoute, nullptr, nullptr);
  if (s < 0) return 1;
  const int LUn = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &LUn, sizeof LUn);
  std::vector<char> LTampon(1 << 20);
  for (;;) {
    const ssize_t n = read(s, LTampon.data(), LTampon.size());
    if (n <= 0) return 0;
    for (ssize_t f = 0; f < n;) {
      const ssize_t e = write(s, LTampon.data() + f, static_cast<size_t>(n - f));
      if (e <= 0) return 1;
      f += e;
    }
  }
}

// Sends AEnvoi on AFd and reads as many bytes back into ARetour: a send that the socket's buffer takes whole,
// then blocking reads, as a small call goes; while a larger text is only partly sent, the reads go on beside
// the sends, so that neither side waits on a full buffer. False at the end of the connection or on an error.
bool Echanger(int AFd, const std::string& AEnvoi, std::string& ARetour) {
  size_t LEnvoyes = 0, LRecus = 0;
  while (LRecus < ARetour.size()) {
    if (LEnvoyes < AEnvoi.size()) {
      const ssize_t n = send(AFd, AEnvoi.data() + LEnvoyes, AEnvoi.size() - LEnvoyes, MSG_DONTWAIT);
      if (n < 0 && errno != EAGAIN) return false;
      if (n > 0) LEnvoyes += static_cast<size_t>(n);
    }
    int LDrapeaux = 0;
    if (LEnvoyes < AEnvoi.size()) {
      pollfd p{AFd, POLLIN | POLLOUT, 0};
      if (poll(&p, 1, 10000) <= 0) return false;
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      LDrapeaux = MSG_DONTWAIT;
    }
    const ssize_t n = recv(AFd, ARetour.data() + LRecus, ARetour.size() - LRecus, LDrapeaux);
    if (n == 0 || (n < 0 && errno != EAGAIN)) return false;
    if (n > 0) LRecus += static_cast<size_t>(n);
  }
  return LEnvoyes == AEnvoi.size();
}

void BM_EchoNuTcpCharge(benchmark::State& AEtat) {
  const size_t LTaille = static_cast<size_t>(AEtat.range(0));
  // The listening socket goes to the echo's process (no close-on-exec); the connection stays here.
  const int LEcoute = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  if (LEcoute < 0 || bind(LEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(LEcoute, 1) != 0 ||
      getsockname(LEcoute, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
    if (LEcoute >= 0) close(LEcoute);
    AEtat.SkipWithError("socket");
    return;
  }
  const std::string LProgramme = std::filesystem::read_symlink("/proc/self/exe").string(),
                    LDescripteur = std::to_string(LEcoute);
  char* LArgv[] = {const_cast<char*>(LProgramme.c_str()), const_cast<char*>("--echo-nu"),
                   const_cast<char*>(LDescripteur.c_str()), nullptr};
  pid_t LPid = -1;
  const bool LLance = posix_spawn(&LPid, LProgramme.c_str(), nullptr, nullptr, LArgv, environ) == 0;
  close(LEcoute);
  const int s = LLance ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const int LUn = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &LUn, sizeof LUn);
    std::string LEnvoi = ChaineVersUtf8(TexteDe(LTaille)), LRetour(LTaille, '\0');
    Mesurer(
        AEtat, "echo nu tcp " + std::to_string(LTaille), LPid,
        [&](int32_t) { return Echanger(s, LEnvoi, LRetour) && LRetour == LEnvoi; }, AppelsComptesPour(LTaille));
  } else {
    AEtat.SkipWithError("la connexion à l'écho n'a pas abouti");
    if (LPid > 0) kill(LPid, SIGTERM);  // it would wait for the connection forever
  }
  if (s >= 0) close(s);  // the echo's process ends at the end of its connection
  if (LPid > 0) waitpid(LPid, nullptr, 0);
}

// The channel's cipher on one call of N bytes: the request enciphered and deciphered, then the answer.
void BM_ChiffrementCanal(benchmark::State& AEtat) {
  const size_t LTaille = static_cast<size_t>(AEtat.range(0));
  TBytes LCle(32, 0);
  for (size_t k = 0; k < LCle.size(); ++k) LCle[k] = static_cast<uint8_t>(k * 7 + 1);
  const TRef<IChiffreur> LChiffreur = CreerChiffreurCommunication(LCle);
  const std::string LClair = ChaineVersUtf8(TexteDe(LTaille));
  bool LJuste = true;
  for (auto _ : AEtat)
    for (int k = 0; k < 2; ++k) {
      const TBytes LChiffre = LChiffreur->Chiffrer(LClair.data(), LClair.size());
      const TBytes LRetour = LChiffreur->Dechiffrer(LChiffre);
      LJuste &= LRetour.size() == LTaille;
    }
  if (!LJuste) AEtat.SkipWithError("résultat faux");
  AEtat.SetLabel("chiffrement canal " + std::to_string(LTaille));
}

void BM_GrpcTcp(benchmark::State& AEtat) { AppelsGrpc(AEtat, 0); }
void BM_GrpcTcpCharge(benchmark::State& AEtat) { AppelsGrpc(AEtat, static_cast<size_t>(AEtat.range(0))); }
}  // namespace

BENCHMARK(BM_RelaisTcp)->UseRealTime();
BENCHMARK(BM_RelaisTube)->UseRealTime();
BENCHMARK(BM_RelaisTcpRelaisThreads)->UseRealTime();
BENCHMARK(BM_RelaisTubeRelaisThreads)->UseRealTime();
BENCHMARK(BM_RelaisTcpThreads)->UseRealTime();
BENCHMARK(BM_RelaisTubeThreads)->UseRealTime();
BENCHMARK(BM_GrpcTcp)->UseRealTime();
BENCHMARK(BM_RelaisTcpCharge)->Arg(100)->Arg(10240)->Arg(1048576)->UseRealTime();
BENCHMARK(BM_RelaisTubeCharge)->Arg(100)->Arg(10240)->Arg(1048576)->UseRealTime();
BENCHMARK(BM_GrpcTcpCharge)->Arg(100)->Arg(10240)->Arg(1048576)->UseRealTime();
BENCHMARK(BM_EchoNuTcpCharge)->Arg(100)->Arg(10240)->Arg(1048576)->UseRealTime();
BENCHMARK(BM_ChiffrementCanal)->Arg(100)->Arg(10240)->Arg(1048576)->UseRealTime();

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--echo-nu") == 0) return EchoNu(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapport LRapport;
  benchmark::RunSpecifiedBenchmarks(&LRapport);
  benchmark::Shutdown();
  // One run, both sides: each round trip over gRPC's, and what the machine was doing.
  const auto& r = LRapport.Mesures();
  double LCharge[3] = {};
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &LCharge[0], &LCharge[1], &LCharge[2]) != 3) LCharge[0] = -1;
    std::fclose(f);
  }
  std::printf("\nload average %.2f %.2f %.2f on %u cores\n", LCharge[0], LCharge[1], LCharge[2],
              std::thread::hardware_concurrency());
  // The peer of a configuration: gRPC's call of the same size.
  const auto LMediane = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  for (const auto& [LNom, LMesures] : r) {
    const double LMicro = LMediane(LMesures.Micro);
    const double LProcesseur = LMediane(LMesures.Processeur);
    std::printf("%-36s %9.1f us", LNom.c_str(), LMicro);
    if (LMesures.Processeur.empty()) {  // the cipher, in this process: its time alone
      std::printf("\n");
      continue;
    }
    if (LNom.rfind("grpc", 0) != 0) {
      const size_t LEspace = LNom.find_last_of(' ');
      const std::string LTaille = LEspace != std::string::npos && std::isdigit(static_cast<unsigned char>(LNom.back()))
                                      ? LNom.substr(LEspace)
                                      : std::string();
      auto g = r.find("grpc tcp" + LTaille);
      if (g != r.end())
        std::printf("  %5.2fx gRPC  %8.1f us of processor %5.2fx gRPC", LMicro / LMediane(g->second.Micro), LProcesseur,
                    LProcesseur / LMediane(g->second.Processeur));
      else
        std::printf("              %8.1f us of processor            ", LProcesseur);
    } else {
      std::printf("              %8.1f us of processor            ", LProcesseur);
    }
    std::printf("  %5.1f context switches, %5.1f system calls, %6.1f page faults per call",
                LMediane(LMesures.Commutations), Appels()[LNom], LMediane(LMesures.Fautes));
    if (LMesures.Micro.size() > 1) std::printf(" (median of %zu)", LMesures.Micro.size());
    std::printf("\n");
  }
  // The floor of each size: the bare echo and the channel's cipher.
  for (const auto& [LNom, LMesures] : r) {
    if (LNom.rfind("echo nu tcp ", 0) != 0) continue;
    const std::string LTaille = LNom.substr(std::strlen("echo nu tcp "));
    const auto c = r.find("chiffrement canal " + LTaille), g = r.find("grpc tcp " + LTaille);
    if (c == r.end() || g == r.end()) continue;
    const double LEcho = LMediane(LMesures.Micro), LChiffre = LMediane(c->second.Micro);
    std::printf("floor of a call of %s bytes: bare echo %.1f us + channel cipher %.1f us = %.1f us, %.2fx gRPC\n",
                LTaille.c_str(), LEcho, LChiffre, LEcho + LChiffre, (LEcho + LChiffre) / LMediane(g->second.Micro));
  }
  return 0;
}
