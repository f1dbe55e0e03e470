/*
 * Sends a discovery datagram at a fixed period over one IPv4 socket and keeps a table of the
 * servers that answer. Demarrer must come first: it opens the socket, sends the first request and
 * sets up two entry points, the timer's Top, which sends and expires, and the notifier's Recevoir,
 * which passes datagrams to TraiterDatagramme. Both change the same table and report through
 * SurChangement. They also share FDerniereDestination and FAlterner: the last destination decides
 * what an answer means, and the answer decides where later requests go.
 */
#include "RechercheServeursUDP.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/MessageSimple.h"
#include "communication/AdresseIP.h"
#include "drawing/MinuterieControle.h"
#include "platform/PortCompletion.h"
#include "servers/DatagrammesRechercheUDP.h"

bool ServeurUDPChoisissable(const TypeAffichageServeurUDP& AServeur) {
  switch (AServeur.VersionCompatible) {
    case CA_MiseAJourInutile:
    case CA_MiseAJourPossible:
    case CA_MiseAJourObligatoire:
    case CA_VersionsCompatibles:
      return true;
    default:
      return false;
  }
}

bool MemeAdresseWinsock(const TypeAdresseWinsock& A, const TypeAdresseWinsock& B) {
  // The whole storage is compared, unused bytes included, so both addresses must start zeroed
  // before they are filled.
  return std::memcmp(&A, &B, sizeof A) == 0;
}

namespace {

int32_t ComparerAdresses(const TypeAffichageServeurUDP& A, const TypeAffichageServeurUDP& B) {
  const int c = std::memcmp(A.Adresse.data(), B.Adresse.data(), A.Adresse.size());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

const TypeAffichageServeurUDP& Serveur(const void* AContenu) {
  return *static_cast<const TypeAffichageServeurUDP*>(AContenu);
}

}  // namespace

int32_t ComparerAffichageUDP(const TypeAffichageServeurUDP& A, const TypeAffichageServeurUDP& B) {
  if (A.AdresseLocale != B.AdresseLocale) return A.AdresseLocale ? -1 : 1;
  // In the table an address occurs once, so the name settles the order only for servers compared
  // outside it.
  if (const int32_t c = ComparerAdresses(A, B); c != 0) return c;
  return A.NomBase < B.NomBase ? -1 : B.NomBase < A.NomBase ? 1 : 0;
}

// --- The table of the servers that answered

void TXiServeurSignaleUDP::AfterConstruction() {
  TXi<TypeAffichageServeurUDP>::AfterConstruction();
  TParametresIndex LAdresse;
  // This comparison reads the address alone, which lets ChercherAdresse search with a key that has
  // no other field filled.
  LAdresse.Comparateur = [](const void* A, const void* B, int32_t) { return ComparerAdresses(Serveur(A), Serveur(B)); };
  LAdresse.ProcMode = ProcModeIndexStd(true);
  FIndexAdresse = CreerHook<TIndexComparaison<TypeAffichageServeurUDP>>(std::move(LAdresse));
  TParametresIndex LAffichage;
  LAffichage.Comparateur = [](const void* A, const void* B, int32_t) {
    return ComparerAffichageUDP(Serveur(A), Serveur(B));
  };
  LAffichage.ProcMode = ProcModeIndexStd(false);
  FIndexAffichage = CreerHook<TIndexComparaison<TypeAffichageServeurUDP>>(std::move(LAffichage));
}

const TypeAffichageServeurUDP* TXiServeurSignaleUDP::AuRang(int32_t ARang) const {
  if (ARang < 1 || ARang > Nombre()) return nullptr;
  const uint32_t n = FIndexAffichage->GetNumero(ARang);
  return n != 0 ? Contenu(n) : nullptr;
}

uint32_t TXiServeurSignaleUDP::ChercherAdresse(const TypeAdresseWinsock& AAdresse) const {
  TypeAffichageServeurUDP LCle;
  LCle.SetAdresseWinsock(AAdresse);
  return FIndexAdresse->ChercherPremier(LCle);
}

int32_t TXiServeurSignaleUDP::RangAdresse(const TypeAdresseWinsock& AAdresse) const {
  const uint32_t n = ChercherAdresse(AAdresse);
  // Two steps: the address index finds the article number, then the display index gives that
  // article's rank.
  return n != 0 ? FIndexAffichage->GetRang(n) : 0;
}

bool TXiServeurSignaleUDP::Enregistrer(const TypeAffichageServeurUDP& AServeur) {
  // A known address is rewritten in its own article, since the address key admits only one; a
  // second Ajouter would collide with it.
  if (const uint32_t n = ChercherAdresse(AServeur.AdresseWinsock()); n != 0) return Modifier(n, AServeur);
  return Ajouter(AServeur) != 0;
}

bool TXiServeurSignaleUDP::Expirer(int64_t AMaintenant) {
  // Numbers are gathered first and removed afterwards, so the table does not change while it is
  // being walked.
  std::vector<uint32_t> LExpires;
  for (uint32_t n : Numeros())
    if (Contenu(n)->TickcountMax < AMaintenant) LExpires.push_back(n);
  return !LExpires.empty() && SupprimerArticles(LExpires);
}

TypeDestinationsRechercheUDP DestinationsRechercheUDP(const TypeParametresRechercheUDP& AParametres) {
  TypeDestinationsRechercheUDP r;
  r.Multicast = AParametres.AdresseGroupeMulticastIPV4;
  // A group address of another family keeps the port it came with.
  if (r.Multicast.ss_family == AF_INET) SetPortIPv4(r.Multicast, AParametres.PortUDP);
  ChaineVersAdresseWinsock(r.Broadcast, AF_INET, Format(u"%s:%d", u"255.255.255.255"_s, int32_t(AParametres.PortUDP)));
  return r;
}

TCalculDestinationsUDP& CalculDestinationsRechercheUDP() {
  // Made on the first call and empty until someone assigns it. Calling an empty std::function
  // throws std::bad_function_call, so test it before use.
  static TCalculDestinationsUDP LCalcul;
  return LCalcul;
}

TRechercheServeursUDP::TRechercheServeursUDP(TBytes ARequete, int32_t APrecisionVersion, uint32_t AGenresProduits,
                                             uint32_t AGenresApplications)
    : Maintenant([] { return TickCountCourant(); }),
      SurErreur([](const String& AMessage) { AfficherInformation(AMessage); }),
      FRequete(std::move(ARequete)),
      FPrecisionVersion(APrecisionVersion),
      FGenresProduits(AGenresProduits),
      FGenresApplications(AGenresApplications),
      FServeurs(NouveauPossede<TXiServeurSignaleUDP>()) {}

TRechercheServeursUDP::~TRechercheServeursUDP() {
  // A destructor must not let an exception out, and the socket has to be closed even when stopping
  // the timer fails.
  SansLever("~TRechercheServeursUDP", [&] {
    if (FMinuterie) FMinuterie->Arreter();
  });
  Fermer();
}

void TRechercheServeursUDP::Fermer() noexcept {
  // The notifier goes before the descriptor is closed, as it must not watch a closed number that
  // the system may hand out again. With FSocket at -1, a second call does nothing.
  FNotificateur.reset();
  if (FSocket >= 0) ::close(FSocket);
  FSocket = -1;
}

void TRechercheServeursUDP::Demarrer(const TypeDestinationsRechercheUDP& ADestinations) {
  FDestinations = ADestinations;
  FSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (FSocket < 0) throw CreerExceptionWinsock(SInitialisationRechercheUDPEchouee, CodeDepuisErrno(errno), u"socket");
  const auto Echec = [this](const char16_t* AFonction) {
    // errno is saved first because the close in Fermer may overwrite it.
    const int e = errno;
    Fermer();
    return CreerExceptionWinsock(SInitialisationRechercheUDPEchouee, CodeDepuisErrno(e), AFonction);
  };
  sockaddr_in LLocale{};
  LLocale.sin_family = AF_INET;
  LLocale.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(FSocket, reinterpret_cast<const sockaddr*>(&LLocale), sizeof LLocale) != 0) throw Echec(u"bind");
  const int LOui = 1;
  // Without SO_BROADCAST the system refuses a send to 255.255.255.255.
  if (::setsockopt(FSocket, SOL_SOCKET, SO_BROADCAST, &LOui, sizeof LOui) != 0) throw Echec(u"setsockopt");
  FNotificateur = std::make_unique<QSocketNotifier>(FSocket, QSocketNotifier::Read);
  QObject::connect(FNotificateur.get(), &QSocketNotifier::activated, [this] { Recevoir(); });
  FMinuterie = CreerMinuterieControle([this] { Top(); });
  FMinuterie->Demarrer(CPeriodeRechercheUDP);
  // Sent last, once answers can be received. Unlike the failures above, an error here reaches the
  // caller with the socket open and the timer running.
  Envoyer(0);
}

void TRechercheServeursUDP::Relancer(const TypeDestinationsRechercheUDP& ADestinations) {
  FDestinations = ADestinations;
  // The list is emptied and reported before the send, so the display is already right if Envoyer
  // throws.
  FServeurs->Vider();
  Signaler();
  Envoyer(0);
}

void TRechercheServeursUDP::Envoyer(uint8_t ADestination) {
  // Recorded before the send, so a failed one counts too: after a broadcast that fails, Top still
  // goes back to multicast.
  FDerniereDestination = ADestination;
  const TypeAdresseWinsock& d = ADestination == 0 ? FDestinations.Multicast : FDestinations.Broadcast;
  if (::sendto(FSocket, FRequete.data(), FRequete.size(), 0, reinterpret_cast<const sockaddr*>(&d),
               LongueurAdresseWinsock(d)) < 0)
    throw CreerExceptionWinsock(SRechercheUDPEchouee, CodeDepuisErrno(errno), u"sendto");
}

void TRechercheServeursUDP::Top() {
  // The destinations run 0, 1, 0, 1 while FAlterner holds, then 0 at every tick.
  const uint8_t LDestination = (FDerniereDestination == 1 || !FAlterner) ? 0 : 1;
  try {
    Envoyer(LDestination);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    // The timer is stopped while the error is reported, so that ticks do not pile up further
    // messages behind an open one. The next request then comes a full period after SurErreur
    // returns.
    FMinuterie->Arreter();
    SurErreur(E.Message());
    FMinuterie->Demarrer(CPeriodeRechercheUDP);
  }
  // Reached after an ignored send error as well, so silent servers leave the list even when
  // requests cannot go out.
  if (Expirer()) Signaler();
}

void TRechercheServeursUDP::Recevoir() {
  if (FSocket < 0) return;
  TBytes LTampon(CTailleMaxDatagrammeUDP, 0);
  TypeAdresseWinsock LSource{};
  socklen_t LLongueur = sizeof LSource;
  // MSG_TRUNC answers the datagram's real length: a longer one is dropped whole.
  const ssize_t n =
      ::recvfrom(FSocket, LTampon.data(), LTampon.size(), MSG_TRUNC, reinterpret_cast<sockaddr*>(&LSource), &LLongueur);
  // n is -1 on an error or when nothing is waiting, and 0 for an empty datagram.
  if (n <= 0 || static_cast<size_t>(n) > CTailleMaxDatagrammeUDP) return;
  LTampon.resize(static_cast<size_t>(n));
  TraiterDatagramme(LTampon, LSource);
}

bool TRechercheServeursUDP::TraiterDatagramme(const TBytes& ADatagramme, const TypeAdresseWinsock& ASource) {
  const TBytes LPayload = DeballerReponseServeurUDP(ADatagramme);
  // A datagram that does not unpack changes nothing: it neither ends the alternation nor calls
  // SurChangement.
  if (LPayload.empty()) return false;
  // Multicast works: no more broadcast requests in this run.
  if (FDerniereDestination == 0) FAlterner = false;
  bool LRetenu = false;
  try {
    TEnvoiHostServeur LHote;
    if (LHote.Deserialiser(LPayload)) {
      TypeAffichageServeurUDP s;
      s.SetAdresseWinsock(ASource);
      // The port is cleared on a copy, so it plays no part in the local address test, while s
      // keeps the sender's full address as its key.
      TypeAdresseWinsock LSansPort = ASource;
      if (LSansPort.ss_family == AF_INET) SetPortIPv4(LSansPort, 0);
      if (LSansPort.ss_family == AF_INET6) SetPortIPv6(LSansPort, 0);
      String LTexte;
      AdresseWinsockVersChaine(LSansPort, LTexte);
      s.AdresseLocale = EstAdresseLocale(LTexte, false);
      s.PortTCP = LHote.GetPortTCP();
      s.Hote = LHote.GetHost();
      s.GenreProduit = LHote.GetGenreProduit();
      s.NomBase = LHote.GetNomFichier();
      s.Version = LHote.GetVersion();
      s.StrVersion = LHote.GetStrVersion();
      int32_t LRaison = 0;
      // An incompatible server is stored and listed too; ServeurUDPChoisissable later tells
      // whether it may be chosen.
      s.VersionCompatible =
          TesterCompatibiliteServeur(LHote, FPrecisionVersion, 0, 0, FGenresProduits, FGenresApplications, LRaison);
      // An answer at 20000 lasts until 27000. The next request leaves about 5000 ms after the
      // previous one, so a server that keeps answering is renewed before its time is over.
      s.TickcountMax = Maintenant() + CDureeVieServeurUDP;
      // Answers from ever new addresses (a flood) fill the table only up to its bound.
      const bool LConnu = FServeurs->ChercherAdresse(ASource) != 0;
      // Room is made before the bound is checked, so expired servers do not keep a new one out.
      if (!LConnu) Expirer();
      // At 1000 servers a known address is still refreshed; only new ones are turned away.
      if (LConnu || size_t(FServeurs->Nombre()) < CNombreMaxServeursUDP) LRetenu = FServeurs->Enregistrer(s);
    }
  } catch (const Exception& E) {
    // An answer that does not read is ignored; the search goes on.
    if (EstGraveNePasIgnorer(E)) throw;
  }
  // Runs for each unpacked datagram, even one that stored nothing, so SurChangement may be called
  // with the list unchanged.
  Expirer();
  Signaler();
  return LRetenu;
}

bool TRechercheServeursUDP::Expirer() { return FServeurs->Expirer(Maintenant()); }

const TypeAffichageServeurUDP* TRechercheServeursUDP::Serveur(const TypeAdresseWinsock& AAdresse) const {
  const uint32_t n = FServeurs->ChercherAdresse(AAdresse);
  return n != 0 ? FServeurs->Contenu(n) : nullptr;
}

void TRechercheServeursUDP::Signaler() {
  if (SurChangement) SurChangement();
}
