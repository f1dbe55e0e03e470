// The peer of the remote-call benchmark, in a process of its own as a server
// is: gRPC's unary calls of the same shapes as the relay's Petit and Renvoyer,
// over loopback TCP. Prints "tcp 127.0.0.1:PORT" then "pret", serves until SIGTERM.
#include <grpcpp/grpcpp.h>
#include <signal.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "AppelDistant.grpc.pb.h"

namespace {
class TServiceGrpc final : public bancdistant::Relais::Service {
  grpc::Status Petit(grpc::ServerContext*, const bancdistant::PetitDemande* ADemande,
                     bancdistant::PetitReponse* AReponse) override {
    // Wraps as the relay's 32-bit sums do.
    AReponse->set_resultat(
        static_cast<int32_t>(static_cast<uint32_t>(ADemande->a()) + static_cast<uint32_t>(ADemande->b()) +
                             static_cast<uint32_t>(ADemande->c()) + static_cast<uint32_t>(ADemande->texte().size())));
    return grpc::Status::OK;
  }
  grpc::Status Renvoyer(grpc::ServerContext*, const bancdistant::Texte* ADemande,
                        bancdistant::Texte* AReponse) override {
    AReponse->set_texte(ADemande->texte());
    return grpc::Status::OK;
  }
};
}  // namespace

int main() {
  sigset_t LSignaux;
  sigemptyset(&LSignaux);
  sigaddset(&LSignaux, SIGTERM);
  sigaddset(&LSignaux, SIGINT);
  pthread_sigmask(SIG_BLOCK, &LSignaux, nullptr);
  TServiceGrpc LService;
  grpc::ServerBuilder LConstructeur;
  int LPort = 0;
  LConstructeur.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &LPort);
  LConstructeur.RegisterService(&LService);
  std::unique_ptr<grpc::Server> LServeur = LConstructeur.BuildAndStart();
  if (!LServeur || LPort == 0) return 1;
  std::printf("tcp 127.0.0.1:%d\npret\n", LPort);
  std::fflush(stdout);
  int s = 0;
  sigwait(&LSignaux, &s);
  LServeur->Shutdown();
  return 0;
}
