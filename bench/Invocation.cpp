// Cost of one in-process call of a small method (two integers and a short text
// in, an integer and the text out): a plain virtual call, our road (generated
// proxy → loopback invoker → proxy list → dispatcher → service and back, with
// both ends (de)serialising), and gRPC's in-process channel with the same
// message.
#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>

#include <memory>

#include "Invocation.gen.h"
#include "Invocation.grpc.pb.h"

namespace {
// Three benchmarks call the same add-and-echo work with a rising counter, the constant 2 and this
// text. Each builds its objects before the timed loop, so setup is not measured, and keeps the
// last sum. After the loop that sum is checked against the counter, so a road that returns wrong
// results is reported as an error instead of a time.
const String CTexte = u"Bonjour, monde";

class TServiceBanc : public TImplemente<TObjetInterfacable, IBancAppel> {
 public:
  using TImplemente::TImplemente;
  String Traiter(int32_t A, int32_t B, const String& ATexte, int32_t& ASomme) override {
    ASomme = A + B;
    return ATexte;
  }
};

class TServiceGrpc final : public banc::Appel::Service {
  grpc::Status Traiter(grpc::ServerContext*, const banc::Demande* ADemande, banc::Reponse* AReponse) override {
    AReponse->set_somme(ADemande->a() + ADemande->b());
    AReponse->set_texte(ADemande->texte());
    return grpc::Status::OK;
  }
};

void BM_AppelVirtuel(benchmark::State& AEtat) {
  TRef<IBancAppel> s(NouveauRef<TServiceBanc>(true));
  IBancAppel* p = s.Get();
  int32_t i = 0, somme = 0;
  for (auto _ : AEtat) {
    // The compiler must assume the pointer may have changed here, so it cannot resolve the call to
    // the concrete class and inline it.
    benchmark::DoNotOptimize(p);
    String r = p->Traiter(i, 2, CTexte, somme);
    benchmark::DoNotOptimize(r);
    ++i;
  }
  // The counter has moved one past the last call: after 3 iterations the last call added 2 + 2 =
  // 4, and i + 1 is 4.
  if (somme != i + 1) AEtat.SkipWithError("résultat faux");
}

void BM_ProxyInvocateurDispatcheur(benchmark::State& AEtat) {
  TListeProxiesServicesInvocables liste;
  liste.AjouterProxy(std::make_shared<TProxyServeur>(
      Dispatcheur_IBancAppel(), TRef<IInterface>(TRef<IBancAppel>(NouveauRef<TServiceBanc>(true)))));
  TInvocateurLocal invocateur(liste);
  TRef<IBancAppel> client(NouveauRef<TProxy_IBancAppel>(true, invocateur));
  int32_t i = 0, somme = 0;
  for (auto _ : AEtat) {
    String r = client->Traiter(i, 2, CTexte, somme);
    benchmark::DoNotOptimize(r);
    ++i;
  }
  if (somme != i + 1) AEtat.SkipWithError("résultat faux");
}

void BM_GrpcCanalInterne(benchmark::State& AEtat) {
  // Declared before the server, which keeps a pointer to it, so it is destroyed after the server.
  TServiceGrpc service;
  grpc::ServerBuilder constructeur;
  constructeur.RegisterService(&service);
  std::unique_ptr<grpc::Server> serveur = constructeur.BuildAndStart();
  auto canal = serveur->InProcessChannel(grpc::ChannelArguments());
  auto stub = banc::Appel::NewStub(canal);
  // Converted once, outside the loop, so the timing leaves out the change to UTF-8.
  const std::string texte = ChaineVersUtf8(CTexte);
  int32_t i = 0, somme = 0;
  for (auto _ : AEtat) {
    // A client context serves a single call, so each iteration needs a new one.
    grpc::ClientContext contexte;
    banc::Demande demande;
    demande.set_a(i);
    demande.set_b(2);
    demande.set_texte(texte);
    banc::Reponse reponse;
    grpc::Status statut = stub->Traiter(&contexte, demande, &reponse);
    if (!statut.ok()) {
      AEtat.SkipWithError("appel gRPC refusé");
      break;
    }
    somme = reponse.somme();
    benchmark::DoNotOptimize(reponse);
    ++i;
  }
  if (somme != i + 1) AEtat.SkipWithError("résultat faux");
  serveur->Shutdown();
}
}  // namespace

BENCHMARK(BM_AppelVirtuel);
BENCHMARK(BM_ProxyInvocateurDispatcheur);
// The handler runs on a server thread, whose work the calling thread's CPU time would miss; wall
// time includes it.
BENCHMARK(BM_GrpcCanalInterne)->UseRealTime();
