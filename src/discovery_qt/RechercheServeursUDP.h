// The search for servers of the product on the school's network: one UDP
// socket of our own that sends the discovery request (servers/
// DatagrammesRechercheUDP.h) every 5 s, to the multicast group and, until a
// multicast request is answered, alternately to the broadcast address, and
// keeps the servers that answer, each for 7 s after its last answer, in a
// table of its own (TXiServeurSignaleUDP).
//
// The socket is non-blocking; a Qt socket notifier tells the GUI thread when a
// datagram is there (one is read per notification), and a control timer
// (drawing/MinuterieControle.h) gives the period, so everything runs on the
// GUI thread. The two destinations are parameters: the search form computes
// them from the settings, tests give loopback addresses. The clock that dates
// the answers is replaceable (tests move it with their virtual timers).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/Version.h"
#include "communication/EnvoiHost.h"
#include "communication/PointDAttacheSocket.h"
#include "discovery_qt/AffichageServeurUDP.h"
#include "discovery_qt/ServeurSignaleUDP.gen.h"
#include "grid/IndexXi.h"
#include "grid/Xi.h"
#include "servers/ParametresRechercheUDP.h"

class QSocketNotifier;
class TMinuterieControle;

inline constexpr TChaineRessource SInitialisationRechercheUDPEchouee{
    u"L'initialisation de la recherche UDP a échoué (%2:s, %0:d) : %1:s"};
inline constexpr TChaineRessource SRechercheUDPEchouee{u"La recherche UDP a échoué (%2:s, %0:d) : %1:s"};

inline constexpr int32_t CPeriodeRechercheUDP = 5000;      // ms between two requests
inline constexpr int64_t CDureeVieServeurUDP = 7000;       // ms a server stays listed after its answer
inline constexpr size_t CTailleMaxDatagrammeUDP = 100000;  // larger answers are dropped
inline constexpr size_t CNombreMaxServeursUDP = 1000;      // answers from more addresses wait for expiries

// Whether the server may be chosen: its version is one the console can use.
bool ServeurUDPChoisissable(const TypeAffichageServeurUDP& AServeur);
// The display order, three-way: local addresses first, then the raw bytes of the address, then the base's name.
int32_t ComparerAffichageUDP(const TypeAffichageServeurUDP& A, const TypeAffichageServeurUDP& B);
bool MemeAdresseWinsock(const TypeAdresseWinsock& A, const TypeAdresseWinsock& B);

// The servers that answered, one article each, with two indexes: by address (the unique key, the raw bytes
// of the socket address) and in display order (ComparerAffichageUDP), which the list shows. The table makes
// its indexes (CreerHook) and frees them.
class TXiServeurSignaleUDP : public TXi<TypeAffichageServeurUDP> {
 public:
  void AfterConstruction() override;
  int32_t Nombre() const { return GetNombreArticles(); }
  // The server at that rank of the display order (from 1); nil when none.
  const TypeAffichageServeurUDP* AuRang(int32_t ARang) const;
  // The article of the server that answered from that address; 0 when none.
  uint32_t ChercherAdresse(const TypeAdresseWinsock& AAdresse) const;
  // The rank in display order (from 1) of the server of that address; 0 when none.
  int32_t RangAdresse(const TypeAdresseWinsock& AAdresse) const;
  // Adds the server, or replaces the one of the same address; false when it could not be stored.
  bool Enregistrer(const TypeAffichageServeurUDP& AServeur);
  // Drops the servers whose time is over at AMaintenant; true when one went.
  bool Expirer(int64_t AMaintenant);

  TIndexComparaison<TypeAffichageServeurUDP>* FIndexAdresse = nullptr;
  TIndexComparaison<TypeAffichageServeurUDP>* FIndexAffichage = nullptr;
};

struct TypeDestinationsRechercheUDP {
  TypeAdresseWinsock Multicast{};  // the group with the search's port
  TypeAdresseWinsock Broadcast{};  // 255.255.255.255 with the search's port
};
// The destinations of the settings.
TypeDestinationsRechercheUDP DestinationsRechercheUDP(const TypeParametresRechercheUDP& AParametres);
// How the search form turns settings into destinations: DestinationsRechercheUDP unless a test put its
// own in place (loopback responders).
using TCalculDestinationsUDP = std::function<TypeDestinationsRechercheUDP(const TypeParametresRechercheUDP&)>;
TCalculDestinationsUDP& CalculDestinationsRechercheUDP();

class TRechercheServeursUDP {
 public:
  // ARequete: the whole request datagram. The compatibility test's arguments: how many numbers of the
  // versions count, the sets (bit n for value n) of product kinds and of application kinds accepted.
  TRechercheServeursUDP(TBytes ARequete, int32_t APrecisionVersion, uint32_t AGenresProduits,
                        uint32_t AGenresApplications);
  ~TRechercheServeursUDP();
  TRechercheServeursUDP(const TRechercheServeursUDP&) = delete;
  TRechercheServeursUDP& operator=(const TRechercheServeursUDP&) = delete;

  // Opens the socket (IPv4 UDP, bound to any address and port 0, broadcast allowed) and its notifier,
  // starts the timer and sends to the multicast group. Raises SInitialisationRechercheUDPEchouee with
  // the failed call (the socket then closed), or the send's error.
  void Demarrer(const TypeDestinationsRechercheUDP& ADestinations);
  // New destinations: the list emptied, a request to the multicast group at once (alternation kept).
  void Relancer(const TypeDestinationsRechercheUDP& ADestinations);
  // One tick of the timer: the next request, then the expired servers dropped.
  void Top();
  // Sends the request to the group (0) or the broadcast address (1); raises SRechercheUDPEchouee.
  void Envoyer(uint8_t ADestination);
  // Reads one datagram from the socket, when there is one; malformed or oversized ones are ignored.
  void Recevoir();
  // An answer's datagram from ASource; false when it was ignored (no server added or refreshed).
  bool TraiterDatagramme(const TBytes& ADatagramme, const TypeAdresseWinsock& ASource);
  // Drops the servers whose time is over; true when one went.
  bool Expirer();

  // One per sender address, in display order through the table's index.
  const TXiServeurSignaleUDP& Serveurs() const { return *FServeurs; }
  const TypeAffichageServeurUDP* Serveur(const TypeAdresseWinsock& AAdresse) const;
  bool Alterner() const { return FAlterner; }
  uint8_t DerniereDestination() const { return FDerniereDestination; }
  const TypeDestinationsRechercheUDP& Destinations() const { return FDestinations; }
  int Socket() const { return FSocket; }
  bool Ouverte() const { return FSocket >= 0; }

  // Time in ms (TickCountCourant unless replaced).
  std::function<int64_t()> Maintenant;
  // The list changed (a server added, refreshed or dropped).
  std::function<void()> SurChangement;
  // A failed send of the timer: the message shown, the timer stopped meanwhile (AfficherInformation by
  // default).
  std::function<void(const String&)> SurErreur;

 private:
  void Fermer() noexcept;
  void Signaler();

  TBytes FRequete;
  int32_t FPrecisionVersion;
  uint32_t FGenresProduits;
  uint32_t FGenresApplications;
  int FSocket = -1;
  std::unique_ptr<QSocketNotifier> FNotificateur;
  std::unique_ptr<TMinuterieControle> FMinuterie;
  TypeDestinationsRechercheUDP FDestinations;
  bool FAlterner = true;
  uint8_t FDerniereDestination = 0;
  TPossede<TXiServeurSignaleUDP> FServeurs;
};
