// Throughput of the channel sequencer beside a bare socket copy, over a local
// pipe and loopback TCP, for 1 KiB, 64 KiB and 64 MiB messages; and messages
// per second through the communication thread's two hand-over chains.
//
// The bare copy is measured twice: drained through one reused buffer, and read
// block by block into arrays of their own, as the sequencer must deliver each
// message (where first-touch page faults are dear, that is most of the cost of
// a 64 MiB message). The end prints ours over the bare copy of the same run: a
// send with the body handed over against the drained copy, a reception against
// the copy into arrays of their own (ordinary blocks of the C library) and
// against the drained copy. Each bare copy and reception runs once before its
// measure, so that the kernel's first reading of the writer's buffer (a fault
// per page) does not weigh on however few iterations a run has.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Ratios.h"
#include "base/Attente.h"
#include "base/GrandsBlocs.h"
#include "communication/PointDAttacheSocket.h"
#include "communication/SequenceurCommunication.h"
#include "communication/ThreadCommunication.h"
#include "platform/TubesLocaux.h"

namespace {
const String CNomTube = u"\\\\.\\pipe\\OrvikTessaline\\Mesures";

struct TEcoute {
  bool Tcp;
  int Fd = -1;
  int Port = 0;
  std::string Chemin;

  explicit TEcoute(bool ATcp) : Tcp(ATcp) {
    if (Tcp) {
      Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t l = sizeof a;
      if (bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(Fd, 4) != 0 ||
          getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &l) != 0)
        std::abort();
      Port = ntohs(a.sin_port);
    } else {
      int32_t c;
      Chemin = CheminTubeLocal(ChaineVersUtf8(CNomTube), c);
      Fd = CreerEcouteTubeLocal(Chemin, false, false, c);
    }
  }
  ~TEcoute() {
    if (Tcp)
      close(Fd);
    else
      FermerEcouteTubeLocal(Fd, Chemin);
  }
  // A bare client socket, blocking.
  int Connecter() const {
    if (Tcp) {
      int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(Port));
      if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
      int un = 1;
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
      return s;
    }
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, Chemin.data(), Chemin.size());
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
    return s;
  }
  // The peer of a connection, blocking.
  int Accepter() const {
    for (;;) {
      int c = accept4(Fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        int LDrapeaux = fcntl(c, F_GETFL);
        fcntl(c, F_SETFL, LDrapeaux & ~O_NONBLOCK);
        return c;
      }
      if (errno != EAGAIN && errno != EINTR) return -1;
      std::this_thread::yield();
    }
  }
  TRef<IPointDAttacheCanauxCommunication> PointDAttache() const {
    if (Tcp) {
      TypeAdresseWinsock a;
      ChaineVersAdresseWinsock(a, AF_INET, Utf8VersChaine("127.0.0.1:" + std::to_string(Port)));
      return NouveauRef<TPointDAttacheClientSocket>(true, a);
    }
    return NouveauRef<TPointDAttacheClientTubeNomme>(true, CNomTube, 0xC0000000u, 0u);
  }
};

void EcrireTout(int fd, const uint8_t* d, size_t n) {
  while (n) {
    ssize_t r = write(fd, d, n);
    if (r <= 0) return;
    d += r;
    n -= static_cast<size_t>(r);
  }
}

void LireTout(int fd, size_t n) {
  static thread_local std::unique_ptr<uint8_t[]> t(new uint8_t[1 << 20]);
  while (n) {
    ssize_t r = read(fd, t.get(), std::min<size_t>(n, 1 << 20));
    if (r <= 0) return;
    n -= static_cast<size_t>(r);
  }
}

class TAbonneMesure : public TImplemente<TObjetInterfacable, IAbonneSequenceurCommunication> {
 public:
  TAbonneMesure() : TImplemente(true) {}
  TSequenceurCommunication* Sequenceur = nullptr;
  size_t Attendus = 0, Recus = 0;
  TypeCanal Canal = CCanalAucun;
  std::function<void()> AOuverture;
  std::function<void(int32_t)> AEnvoi;
  int32_t DernierId = 0;
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TypeCanal ACanal, const String&) override {
    Canal = ACanal;
    if (AOuverture) AOuverture();
  }
  void TraiterFermetureCanal(TypeCanal) override {}
  void TraiterReceptionDonnees(TypeCanal, TBytes& ADonnees) override {
    Recus += ADonnees.size();
    if (Recus >= Attendus) Sequenceur->DemanderArret(true);
  }
  void TraiterEnvoiDonnees(TypeCanal, int32_t AIdEchange) override {
    if (AEnvoi) AEnvoi(AIdEchange);
    if (AIdEchange == DernierId) Sequenceur->DemanderArret(false);
  }
  void TraiterDiffusionParametre(TypeCanal, IInterface*) override {}
  void TraiterTrace(const String&) override {}
  void TraiterErreur(TypeCanal, const String& AErreur) override {
    std::fprintf(stderr, "%s\n", ChaineVersUtf8(AErreur).c_str());
    std::abort();
  }
};

size_t Total(size_t ATaille) { return std::max<size_t>(ATaille, 32 << 20); }

void PreparerRepertoire() {
  static bool fait = false;
  if (fait) return;
  char modele[] = "/tmp/orvik-bench-XXXXXX";
  setenv("ORVIK_RUNTIME_DIR", mkdtemp(modele), 1);
  fait = true;
}

// Framed messages written by a bare peer, received and cut by the sequencer.
void Reception(benchmark::State& AEtat, bool ATcp) {
  PreparerRepertoire();
  const size_t LTaille = static_cast<size_t>(AEtat.range(0)), LNombre = Total(LTaille) / LTaille;
  TBytes LCorps(LTaille, 0x5A);
  TBytes LTrame = EncapsulerMessage(LCorps.data(), LCorps.size());
  TBytes LFlux;
  LFlux.reserve(LTrame.size() * std::min<size_t>(LNombre, 64));
  for (size_t i = 0; i < std::min<size_t>(LNombre, 64); ++i) LFlux += LTrame;
  auto LRecevoir = [&] {
    TEcoute e(ATcp);
    auto ab = NouveauRef<TAbonneMesure>();
    ab->Attendus = LTaille * LNombre;
    TSequenceurCommunication seq(e.PointDAttache().Get(), ab.Get(), true);
    ab->Sequenceur = &seq;
    seq.Initialiser();
    int pair = e.Accepter();
    std::thread ecrivain([&] {
      size_t reste = LNombre;
      while (reste) {
        size_t n = std::min<size_t>(reste, 64);
        EcrireTout(pair, LFlux.data(), n * LTrame.size());
        reste -= n;
      }
    });
    seq.Boucler();
    seq.Finaliser();
    ecrivain.join();
    close(pair);
  };
  // Once before the measure, as the bare copy does: the writer's buffer is read by the kernel a first time.
  LRecevoir();
  for (auto _ : AEtat) LRecevoir();
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * LTaille * LNombre));
}

constexpr size_t CFenetreEmission = 16;

// How the sequencer gets each message's body.
enum class TCorps : uint8_t {
  Copie,          // copied by the sequencer from the caller's array
  Cede,           // handed over, made as our program makes a large body (GrandsBlocs.h)
  CedeOrdinaire,  // handed over, made in an ordinary block of the C library
};

// Messages framed and written by the sequencer, drained by a bare peer.
// Handed-over bodies are made before the measure, as the communication thread
// gets them from the service; each is freed once written, in the measure. A
// fresh ordinary block costs its first reading by the kernel one fault per page
// (dear in a virtual machine), which the bare copy's reused buffer does not pay.
void Emission(benchmark::State& AEtat, bool ATcp, TCorps ACorps) {
  PreparerRepertoire();
  const size_t LTaille = static_cast<size_t>(AEtat.range(0)), LNombre = Total(LTaille) / LTaille;
  TBytes LCorps(LTaille, 0x5A);
  std::vector<TBytes> LCopies;
  const bool LCedes = ACorps != TCorps::Copie;
  for (auto _ : AEtat) {
    if (LCedes) {
      AEtat.PauseTiming();
      LCopies.clear();
      for (size_t i = 0; i < LNombre; ++i)
        LCopies.push_back(ACorps == TCorps::Cede ? CopierGrandBloc(LCorps.data(), LCorps.size()) : LCorps);
      AEtat.ResumeTiming();
    }
    TEcoute e(ATcp);
    auto ab = NouveauRef<TAbonneMesure>();
    TSequenceurCommunication seq(e.PointDAttache().Get(), ab.Get(), true);
    ab->Sequenceur = &seq;
    ab->DernierId = static_cast<int32_t>(LNombre);
    // A window of messages in flight: each one written lets the next one go.
    size_t LSuivant = 1;
    auto LEnvoyer = [&] {
      if (LSuivant > LNombre) return;
      if (LCedes)
        seq.DemanderEnvoiDonnees(ab->Canal, std::move(LCopies[LSuivant - 1]), static_cast<int32_t>(LSuivant));
      else
        seq.DemanderEnvoiDonnees(ab->Canal, LCorps, static_cast<int32_t>(LSuivant));
      ++LSuivant;
    };
    ab->AOuverture = [&] {
      for (size_t i = 0; i < CFenetreEmission; ++i) LEnvoyer();
    };
    ab->AEnvoi = [&](int32_t) { LEnvoyer(); };
    seq.Initialiser();
    int pair = e.Accepter();
    std::thread lecteur([&] { LireTout(pair, (LTaille + 16) * LNombre); });
    seq.Boucler();
    seq.Finaliser();
    lecteur.join();
    close(pair);
  }
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * LTaille * LNombre));
}

// Each block read whole into an array of its own, as a receiver of messages keeps them.
void LireMessages(int fd, size_t ATaille, size_t ANombre) {
  for (size_t i = 0; i < ANombre; ++i) {
    TBytes LMessage(ATaille, 0);
    for (size_t f = 0; f < ATaille;) {
      ssize_t r = read(fd, LMessage.data() + f, ATaille - f);
      if (r <= 0) return;
      f += static_cast<size_t>(r);
    }
    benchmark::DoNotOptimize(LMessage.data());
  }
}

// The same bytes through two bare sockets, in blocks of the message size; the
// reader drains them through one buffer, or (AMessages) reads each block into
// an array of its own.
void CopieBrute(benchmark::State& AEtat, bool ATcp, bool AMessages) {
  PreparerRepertoire();
  const size_t LTaille = static_cast<size_t>(AEtat.range(0)), LNombre = Total(LTaille) / LTaille;
  TBytes LCorps(LTaille + 16, 0x5A);
  auto LCopier = [&] {
    TEcoute e(ATcp);
    int c = e.Connecter();
    int pair = e.Accepter();
    std::thread lecteur([&] {
      if (AMessages)
        LireMessages(pair, LTaille + 16, LNombre);
      else
        LireTout(pair, (LTaille + 16) * LNombre);
    });
    for (size_t i = 0; i < LNombre; ++i) EcrireTout(c, LCorps.data(), LCorps.size());
    lecteur.join();
    close(c);
    close(pair);
  };
  // Once before the measure: the first reading of the buffer by the kernel
  // costs a fault per page, which would otherwise weigh on as many iterations
  // as the run happens to have (the figures swung 30x with it).
  LCopier();
  for (auto _ : AEtat) LCopier();
  AEtat.SetBytesProcessed(static_cast<int64_t>(AEtat.iterations() * LTaille * LNombre));
}

// ---- the communication thread's two chains

// The service's side of a thread: drains the notifications at each wake-up and
// counts them; met once AAttendus have come since the last reset.
class TServiceMesure : public TImplemente<TObjetInterfacable, IConditionFinDAttente, IAbonneSequenceurCommunication> {
 public:
  TServiceMesure() : TImplemente(true) {}
  TThreadCommunication* Thread = nullptr;
  int64_t Attendus = 0, Recus = 0;
  TypeCanal Canal = CCanalAucun;
  bool Ouvert = false;

  bool EstAtteinte(bool, bool) override {
    TPileObjetsEmpilables LPile;
    Thread->RecupererParamPourService(LPile);
    TObjetEmpilable* e;
    while (LPile.TryDepiler(e, nullptr)) {
      std::unique_ptr<TParamPourServiceCommunication> p(static_cast<TParamPourServiceCommunication*>(e));
      p->InvoquerAbonne(this);
    }
    return Ouvert && Recus >= Attendus;
  }
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TypeCanal ACanal, const String&) override {
    Canal = ACanal;
    Ouvert = true;
  }
  void TraiterFermetureCanal(TypeCanal) override {}
  void TraiterReceptionDonnees(TypeCanal, TBytes&) override {}
  void TraiterEnvoiDonnees(TypeCanal, int32_t) override { ++Recus; }
  void TraiterDiffusionParametre(TypeCanal, IInterface*) override { ++Recus; }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(TypeCanal, const String& AErreur) override {
    std::fprintf(stderr, "%s\n", ChaineVersUtf8(AErreur).c_str());
    std::abort();
  }
};

constexpr int64_t CMessagesParLot = 100000;

// Requests sent by the service's thread, carried out on the communication
// thread, and their notifications back: ABroadcast, parameter broadcasts (the
// two chains alone); otherwise 64-byte sends acknowledged once written to a
// bare peer that drains them.
void ChainesThread(benchmark::State& AEtat, bool ADiffusion) {
  PreparerRepertoire();
  TEcoute e(false);
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  auto LService = NouveauRef<TServiceMesure>();
  auto LPointDAttache = e.PointDAttache();
  TThreadCommunication t(LAttente.Get(), LPointDAttache.Get(), true);
  LService->Thread = &t;
  t.Start();
  int pair = e.Accepter();
  std::thread lecteur([&] { LireTout(pair, SIZE_MAX); });
  LAttente->Attendre(LService.Get(), 0);
  const TBytes LCorps(64, 0x5A);
  for (auto _ : AEtat) {
    LService->Recus = 0;
    LService->Attendus = CMessagesParLot;
    for (int64_t i = 1; i <= CMessagesParLot; ++i) {
      if (ADiffusion)
        t.DemanderDiffusionParametre(LService->Canal, nullptr);
      else
        t.DemanderEnvoiDonnees(LService->Canal, LCorps, static_cast<int32_t>(i));
    }
    LAttente->Attendre(LService.Get(), 0);
  }
  t.DemanderArret(true);
  t.WaitFor();
  shutdown(pair, SHUT_RDWR);
  lecteur.join();
  close(pair);
  AEtat.SetItemsProcessed(AEtat.iterations() * CMessagesParLot);
}

void Tailles(benchmark::internal::Benchmark* b) {
  b->Arg(1 << 10)->Arg(64 << 10)->Arg(64 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();
}
}  // namespace

BENCHMARK_CAPTURE(CopieBrute, tube, false, false)->Apply(Tailles);
BENCHMARK_CAPTURE(CopieBrute, tube_messages, false, true)->Apply(Tailles);
BENCHMARK_CAPTURE(Reception, tube, false)->Apply(Tailles);
BENCHMARK_CAPTURE(Emission, tube, false, TCorps::Copie)->Apply(Tailles);
BENCHMARK_CAPTURE(Emission, tube_cedes, false, TCorps::Cede)->Apply(Tailles);
BENCHMARK_CAPTURE(Emission, tube_cedes_ordinaires, false, TCorps::CedeOrdinaire)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CopieBrute, tcp, true, false)->Apply(Tailles);
BENCHMARK_CAPTURE(CopieBrute, tcp_messages, true, true)->Apply(Tailles);
BENCHMARK_CAPTURE(Reception, tcp, true)->Apply(Tailles);
BENCHMARK_CAPTURE(Emission, tcp, true, TCorps::Copie)->Apply(Tailles);
BENCHMARK_CAPTURE(Emission, tcp_cedes, true, TCorps::Cede)->Apply(Tailles);
BENCHMARK_CAPTURE(ChainesThread, diffusions, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ChainesThread, envois_acquittes, false)->Unit(benchmark::kMillisecond)->UseRealTime();

ORVIK_BENCHMARK_MAIN_RATIOS({{"Emission/tube_cedes/", "CopieBrute/tube/"},
                             {"Emission/tube_cedes_ordinaires/", "CopieBrute/tube/"},
                             {"Reception/tube/", "CopieBrute/tube_messages/"},
                             {"Reception/tube/", "CopieBrute/tube/"},
                             {"Emission/tcp_cedes/", "CopieBrute/tcp/"},
                             {"Reception/tcp/", "CopieBrute/tcp_messages/"},
                             {"Reception/tcp/", "CopieBrute/tcp/"}})
