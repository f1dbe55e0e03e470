// Opens and drops connections to a server of our stack as fast as it can, over
// loopback TCP or a local pipe, each with or without a declaration (a routing
// message under the control cipher) written first. Bounded: it stops after
// --nombre connections (default 2,000).
//
//   orvik-rafale-connexions (--tcp 127.0.0.1:PORT | --pipe NAME) [--nombre N] [--declaration]
//
// Exit 0 once every connection was made, 1 when one could not be made (the
// server no longer accepts), 2 on a usage error. Loopback addresses only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "communication/ChiffreurCommunication.h"
#include "communication/Interlocuteur.h"
#include "communication/SequenceurCommunication.h"
#include "platform/TubesLocaux.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: orvik-rafale-connexions (--tcp 127.0.0.1:PORT | --pipe NAME) [--nombre N] [--declaration]\n");
  return 2;
}

void AjouterEntier(TBytes& AOctets, int32_t AValeur) {
  for (int i = 0; i < 4; ++i) AOctets.push_back(static_cast<uint8_t>(static_cast<uint32_t>(AValeur) >> (8 * i)));
}

void AjouterGuid(TBytes& AOctets, const TGUID& AGuid) {
  uint8_t b[sizeof(TGUID)];
  std::memcpy(b, &AGuid, sizeof b);
  AOctets.append(b, sizeof b);
}

// A framed format-14 declaration of one interlocutor of our own, under the control cipher.
TBytes Declaration() {
  const TGUID LMoi = TGUID::Nouveau();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant LInfos;
  LInfos.IdInterlocuteurDeclarant = LMoi;
  TypeInfoInterlocuteurConnectePortable LRoute;
  LRoute.Identifiant = LRoute.IdCible = LRoute.IdInterlocuteurOrig = LMoi;
  LRoute.Fonctions = 1024;
  LInfos.InfoConnectes.push_back(LRoute);
  TBytes LBloc = EcrireInfoRoutage(LInfos);
  AjouterGuid(LBloc, LMoi);
  AjouterGuid(LBloc, IdCibleInfoRoutage);
  const TBytes LChiffre = CreerChiffreurCommunicationParDefaut()->Chiffrer(LBloc);
  TBytes LMessage;
  AjouterEntier(LMessage, 14);
  AjouterEntier(LMessage, AutorisationControle | AutorisationDeclaration);
  AjouterEntier(LMessage, 0);
  AjouterEntier(LMessage, static_cast<int32_t>(LChiffre.size()));
  LMessage += LChiffre;
  return EncapsulerMessage(LMessage.data(), LMessage.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string LTcp, LTube;
  long LNombre = 2000;
  bool LDeclaration = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tcp") == 0 && i + 1 < argc)
      LTcp = argv[++i];
    else if (std::strcmp(argv[i], "--pipe") == 0 && i + 1 < argc)
      LTube = argv[++i];
    else if (std::strcmp(argv[i], "--nombre") == 0 && i + 1 < argc)
      LNombre = std::strtol(argv[++i], nullptr, 10);
    else if (std::strcmp(argv[i], "--declaration") == 0)
      LDeclaration = true;
    else
      return Usage();
  }
  if (LTcp.empty() == LTube.empty() || LNombre <= 0 || LNombre > 10'000'000) return Usage();

  sockaddr_storage LAdresse{};
  socklen_t LLongueur = 0;
  if (!LTcp.empty()) {
    const size_t p = LTcp.rfind(':');
    auto& a = reinterpret_cast<sockaddr_in&>(LAdresse);
    a.sin_family = AF_INET;
    if (p == std::string::npos || inet_pton(AF_INET, LTcp.substr(0, p).c_str(), &a.sin_addr) != 1 ||
        (ntohl(a.sin_addr.s_addr) >> 24) != 127)
      return Usage();  // loopback only
    a.sin_port = htons(static_cast<uint16_t>(std::strtol(LTcp.c_str() + p + 1, nullptr, 10)));
    LLongueur = sizeof a;
  } else {
    int32_t LCode = 0;
    const std::string LChemin = CheminTubeLocal(LTube, LCode);
    auto& a = reinterpret_cast<sockaddr_un&>(LAdresse);
    if (LChemin.empty() || LChemin.size() >= sizeof a.sun_path) return Usage();
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, LChemin.data(), LChemin.size());
    LLongueur = sizeof a;
  }
  const TBytes LMessage = LDeclaration ? Declaration() : TBytes();

  for (long i = 0; i < LNombre; ++i) {
    const int s = socket(LAdresse.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || connect(s, reinterpret_cast<const sockaddr*>(&LAdresse), LLongueur) != 0) {
      std::fprintf(stderr, "connexion %ld impossible : %s\n", i + 1, std::strerror(errno));
      if (s >= 0) close(s);
      return 1;
    }
    // A full socket buffer would only mean the server reads slowly: the bytes are not waited for.
    if (!LMessage.empty() && send(s, LMessage.data(), LMessage.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
        errno != EAGAIN && errno != EPIPE && errno != ECONNRESET)
      std::fprintf(stderr, "envoi %ld : %s\n", i + 1, std::strerror(errno));
    close(s);
  }
  std::printf("%ld connexions ouvertes et fermées\n", LNombre);
  return 0;
}
