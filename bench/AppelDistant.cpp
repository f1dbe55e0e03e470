// Round trip of a small remote call (three integers and a short text in, an
// integer out) between two processes: ours to the test relay over loopback TCP
// and over a local pipe, with the channel key of a session; gRPC's unary call of
// the same shape over loopback TCP (its server on its own threads). Each
// iteration is one call and its answer: the time per iteration is the round
// trip, items per second the calls per second.
#include <benchmark/benchmark.h>
#include <grpcpp/grpcpp.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "AppelDistant.grpc.pb.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "base/Attente.h"
#include "platform/DossiersProgramme.h"

namespace {
const String CTexte = u"bonjour";

class TServiceGrpc final : public bancdistant::Relais::Service {
  grpc::Status Petit(grpc::ServerContext*, const bancdistant::PetitDemande* ADemande,
                     bancdistant::PetitReponse* AReponse) override {
    AReponse->set_resultat(ADemande->a() + ADemande->b() + ADemande->c() +
                           static_cast<int32_t>(ADemande->texte().size()));
    return grpc::Status::OK;
  }
};

void AppelsAuRelais(benchmark::State& AEtat, bool ATcp) {
  char LRacine[] = "/tmp/bancrelaisXXXXXX";
  if (!mkdtemp(LRacine)) {
    AEtat.SkipWithError("mkdtemp");
    return;
  }
  setenv(CVariableRacineDossiers, LRacine, 1);
  const std::string LTube = "BancRelais" + std::to_string(getpid());
  TProcessusRelais LRelais;
  if (!LRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--tcp", "127.0.0.1:0", "--pipe", LTube})) {
    AEtat.SkipWithError("le relais n'a pas démarré");
    return;
  }
  TRef<IAttente> LAttente(Nouveau<TAttenteBloquante>(true));
  {
    TRef<IPointDAttacheCanauxCommunication> p =
        ATcp ? TClientRelaisEssai::PointDAttacheTcp(u"127.0.0.1"_s, LRelais.PortTcp())
             : TClientRelaisEssai::PointDAttacheTube(Utf8VersChaine(LTube));
    TClientRelaisEssai LClient(LAttente.Get(), p.Get());
    if (!LClient.Connecter()) {
      AEtat.SkipWithError("pas de connexion");
      return;
    }
    LClient.OuvrirSession();
    TRef<IRelaisEssai> s = LClient.Service();
    int32_t i = 0, r = 0;
    for (auto _ : AEtat) {
      r = s->Petit(i, 2, 3, CTexte);
      ++i;
    }
    if (r != i - 1 + 5 + 7) AEtat.SkipWithError("résultat faux");
    AEtat.SetItemsProcessed(AEtat.iterations());
    LClient.Deconnecter();
  }
  LRelais.Arreter();
  unsetenv(CVariableRacineDossiers);
}

void BM_RelaisTcp(benchmark::State& AEtat) { AppelsAuRelais(AEtat, true); }
void BM_RelaisTube(benchmark::State& AEtat) { AppelsAuRelais(AEtat, false); }

void BM_GrpcTcp(benchmark::State& AEtat) {
  TServiceGrpc service;
  grpc::ServerBuilder constructeur;
  int LPort = 0;
  constructeur.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &LPort);
  constructeur.RegisterService(&service);
  std::unique_ptr<grpc::Server> serveur = constructeur.BuildAndStart();
  auto stub = bancdistant::Relais::NewStub(
      grpc::CreateChannel("127.0.0.1:" + std::to_string(LPort), grpc::InsecureChannelCredentials()));
  const std::string texte = ChaineVersUtf8(CTexte);
  int32_t i = 0, r = 0;
  for (auto _ : AEtat) {
    grpc::ClientContext contexte;
    bancdistant::PetitDemande demande;
    demande.set_a(i);
    demande.set_b(2);
    demande.set_c(3);
    demande.set_texte(texte);
    bancdistant::PetitReponse reponse;
    if (!stub->Petit(&contexte, demande, &reponse).ok()) {
      AEtat.SkipWithError("appel gRPC refusé");
      break;
    }
    r = reponse.resultat();
    ++i;
  }
  if (r != i - 1 + 5 + 7) AEtat.SkipWithError("résultat faux");
  AEtat.SetItemsProcessed(AEtat.iterations());
  serveur->Shutdown();
}
}  // namespace

BENCHMARK(BM_RelaisTcp)->UseRealTime();
BENCHMARK(BM_RelaisTube)->UseRealTime();
BENCHMARK(BM_GrpcTcp)->UseRealTime();
