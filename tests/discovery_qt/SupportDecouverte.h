// What the tests of the search for servers share: a responder on loopback that
// reads the console's requests and answers with a server's host description
// when the test tells it to (never the real multicast group nor a broadcast:
// the search's two destinations are loopback addresses of the responders),
// and the console's application information the compatibility test reads.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "InformationApplicationEssai.h"
#include "MessagesCaptures.h"
#include "OutilsTestControles.h"
#include "base/DictionnaireExtensions.h"
#include "base/OrdreOctets.h"
#include "communication/EnvoiHost.h"
#include "communication/PointDAttacheSocket.h"
#include "controls/Fiche.h"
#include "servers/DatagrammesRechercheUDP.h"

namespace decouverte_essai {

inline const TypeVersion CVersionConsoleEssai{2024, 0, 1, 2};

// A server's answer datagram: the tag, the check value, the host description.
inline TBytes ReponseServeur(const TEnvoiHostServeur& AHote) {
  TBytes LPayload;
  AHote.Serialiser(VHS_HostServeur, LPayload);
  TBytes r(CEtiquetteDecouverteUDP.begin(), CEtiquetteDecouverteUDP.end());
  uint8_t c[4];
  EcrireLE<uint32_t>(c, ControleReponseServeurUDP(LPayload.data(), LPayload.size()));
  r.append(c, 4);
  r += LPayload;
  return r;
}

inline TEnvoiHostServeur HoteServeur(const char16_t* AHote, uint16_t APort, const char16_t* ABase,
                                     TypeVersion AVersion = CVersionConsoleEssai,
                                     TypeProduitOrvikTessaline AProduit = PKV_VELARIN,
                                     TypeGenreApplicationOrvik AGenre = GAO_ServeurDonnees) {
  TEnvoiHostServeur h;
  h.SetGenreProduit(AProduit);
  h.SetGenreApplication(AGenre);
  h.SetVersion(AVersion);
  String v;
  for (size_t i = 0; i < AVersion.Numeros.size(); ++i)
    v += (i ? u"." : u"") + Utf8VersChaine(std::to_string(AVersion.Numeros[i]));
  h.SetStrVersion(v);
  h.SetHost(AHote);
  h.SetPortTCP(APort);
  h.SetNomFichier(ABase);
  return h;
}

// A UDP socket on a loopback address (port 0: any free one).
class TRepondeurUDP {
 public:
  explicit TRepondeurUDP(const char* AAdresse = "127.0.0.1", uint16_t APort = 0) {
    FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(APort);
    inet_pton(AF_INET, AAdresse, &a.sin_addr);
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(FSocket);
      FSocket = -1;
      return;
    }
    socklen_t l = sizeof FAdresse;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&FAdresse), &l);
  }
  ~TRepondeurUDP() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TRepondeurUDP(const TRepondeurUDP&) = delete;
  TRepondeurUDP& operator=(const TRepondeurUDP&) = delete;

  bool Ouvert() const { return FSocket >= 0; }
  const TypeAdresseWinsock& Adresse() const { return FAdresse; }
  uint16_t Port() const { return GetPortIPv4(FAdresse); }

  // The next request, within the watchdog's delay (empty when none came).
  TBytes RecevoirDemande(int ADelaiMs = 20000) {
    pollfd p{FSocket, POLLIN, 0};
    if (::poll(&p, 1, ADelaiMs) != 1) return {};
    uint8_t b[2048];
    socklen_t l = sizeof FDemandeur;
    const ssize_t n = ::recvfrom(FSocket, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&FDemandeur), &l);
    return n > 0 ? TBytes(b, static_cast<size_t>(n)) : TBytes();
  }
  // Whether a request waits now (no wait).
  bool DemandeEnAttente() {
    pollfd p{FSocket, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }
  const TypeAdresseWinsock& Demandeur() const { return FDemandeur; }
  // Sends a datagram from this socket to an address (another server answering the same console).
  void EnvoyerA(const TypeAdresseWinsock& AAdresse, const TBytes& ADatagramme) {
    ::sendto(FSocket, ADatagramme.data(), ADatagramme.size(), 0, reinterpret_cast<const sockaddr*>(&AAdresse),
             LongueurAdresseWinsock(AAdresse));
  }
  // Answers the last request's sender.
  void Repondre(const TBytes& ADatagramme) {
    ::sendto(FSocket, ADatagramme.data(), ADatagramme.size(), 0, reinterpret_cast<sockaddr*>(&FDemandeur),
             LongueurAdresseWinsock(FDemandeur));
  }

 private:
  int FSocket = -1;
  TypeAdresseWinsock FAdresse{};
  TypeAdresseWinsock FDemandeur{};
};

// The console's application information, in the extension dictionary for the test's lifetime.
class TInformationConsoleTemporaire {
 public:
  TInformationConsoleTemporaire() {
    if (!TSingletonDictionnaireExtensions::Connait(IInformationApplication::IID)) {
      FInfo = NouveauRef<TInformationApplicationEssai>(CVersionConsoleEssai);
      TSingletonDictionnaireExtensions::AjouterExtension(IInformationApplication::IID, FInfo.Get());
    }
  }
  ~TInformationConsoleTemporaire() {
    if (FInfo) TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  }
  TInformationConsoleTemporaire(const TInformationConsoleTemporaire&) = delete;
  TInformationConsoleTemporaire& operator=(const TInformationConsoleTemporaire&) = delete;

 private:
  TRef<IInformationApplication> FInfo;
};

// The forms' fixture: the controls' (fake metrics, 96 DPI, virtual timers, a shown window), the
// console's information, and the message boxes caught as "title | text" (the text alone without title).
class TestFichesDecouverte : public TestControles {
 protected:
  TMessagesCaptures FCaptures;
  std::vector<String>& Messages = FCaptures.Messages;
  TInformationConsoleTemporaire FInfo;
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1280, 1024); }};
};

}  // namespace decouverte_essai
