/*
 * Opens, describes and closes the channels of local named pipes, on the server and the client
 * side. The server holds one listening socket for its name, taken by PrendreNom or by the first
 * OuvrirCanal, and each opening adds an instance socket that waits for a client through the
 * completion port. The client connects directly, once per call of Initialiser. Both sides turn
 * descriptors into channels with NouveauCanal and close them with FermerCanalSocket, which
 * detaches them from the port stored by Initialiser.
 */
#include "PointDAttache.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "base/Format.h"
#include "platform/PortCompletion.h"
#include "platform/TubesLocaux.h"

using namespace ModesTubes;

// The descriptions are JSON text, where a lone backslash would start an escape: a\b becomes a\\b.
// The 8 spare characters let eight backslashes be doubled without growing the string again.
String DoublerBarresObliques(StringView ANom) {
  String r;
  r.reserve(ANom.size() + 8);
  for (char16_t c : ANom) {
    r += c;
    if (c == u'\\') r += c;
  }
  return r;
}

TypeCanal NouveauCanal(int ADescripteur) noexcept {
  static std::atomic<uint32_t> GGeneration{0};
  // Relaxed order is enough: the counter only has to give distinct numbers and protects no other
  // data.
  const uint32_t LGeneration = GGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
  // The descriptor passes through uint32_t so that no sign bit spreads into the generation.
  // Generation 1 with descriptor 7 gives 0x100000007.
  return (TypeCanal(LGeneration) << 32) | static_cast<uint32_t>(ADescripteur);
}

int32_t FermerCanalSocket(TPortCompletion* APort, TypeCanal ACanal, bool AArreter) {
  if (ACanal == CCanalAucun) return 0;
  int fd = DescripteurCanal(ACanal);
  // Detached while the number still belongs to this channel; after close it could already name
  // another descriptor.
  if (APort) APort->Detacher(fd);
  int32_t LCode = 0;
  // ENOTCONN only means that no peer was connected, as for an instance still waiting for its
  // client. The descriptor is closed even when shutdown fails, and the first failure is the one
  // returned.
  if (AArreter && shutdown(fd, SHUT_RDWR) != 0 && errno != ENOTCONN) LCode = CodeDepuisErrno(errno);
  if (close(fd) != 0 && LCode == 0) LCode = CodeDepuisErrno(errno);
  return LCode;
}

// ---- server

TPointDAttacheServeurTubesNommes::TPointDAttacheServeurTubesNommes(
    bool AAutoLiberation, String ANom, uint32_t AModeOuverture, uint32_t AModeDonnees, uint32_t ANbInstancesMax,
    uint32_t ATailleTamponSortie, uint32_t ATailleTamponEntree, uint32_t ATimeoutParDefaut, String ASddl)
    : TImplemente(AAutoLiberation),
      FNom(std::move(ANom)),
      FModeOuverture(AModeOuverture),
      FModeDonnees(AModeDonnees),
      FNbInstancesMax(ANbInstancesMax),
      FTailleTamponSortie(ATailleTamponSortie),
      FTailleTamponEntree(ATailleTamponEntree),
      FTimeoutParDefaut(ATimeoutParDefaut),
      FSddl(std::move(ASddl)) {}

TPointDAttacheServeurTubesNommes::~TPointDAttacheServeurTubesNommes() {
  if (FEcoute >= 0) FermerEcouteTubeLocal(FEcoute, FChemin);
}

int32_t TPointDAttacheServeurTubesNommes::Initialiser(TPortCompletion* APortTerminaison) {
  FPort = APortTerminaison;
  return 0;
}

int32_t TPointDAttacheServeurTubesNommes::Finaliser() {
  if (FEcoute >= 0) {
    // Operations pending on the listening socket are cancelled before its descriptor is closed.
    // The exchange leaves FEcoute at -1, so neither a second call nor the destructor closes it
    // again.
    if (FPort) FPort->AnnulerIo(FEcoute);
    FermerEcouteTubeLocal(std::exchange(FEcoute, -1), FChemin);
  }
  FPort = nullptr;
  return 0;
}

int32_t TPointDAttacheServeurTubesNommes::PrendreNom() {
  // Calling again once the name is held changes nothing. OuvrirCanal makes the same test, so after
  // a success here it goes straight to creating an instance.
  if (FEcoute >= 0) return 0;
  const bool LPremiere = (FModeOuverture & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0;
  FModeOuverture &= ~FILE_FLAG_FIRST_PIPE_INSTANCE;
  int32_t LCode = 0;
  FChemin = CheminTubeLocal(ChaineVersUtf8(FNom), LCode);
  if (FChemin.empty()) return LCode;
  FEcoute = CreerEcouteTubeLocal(FChemin, EstEnModeMessage(), LPremiere, LCode);
  return FEcoute < 0 ? LCode : 0;
}

int32_t TPointDAttacheServeurTubesNommes::OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped,
                                                      uint8_t*, TypeCanal& ACanal) {
  const bool LMessage = EstEnModeMessage();
  const bool LPremiere = (FModeOuverture & FILE_FLAG_FIRST_PIPE_INSTANCE) != 0;
  // Only the very first instance of this end point asks to be the first of the name.
  FModeOuverture &= ~FILE_FLAG_FIRST_PIPE_INSTANCE;
  int32_t LCode = 0;
  if (FEcoute < 0) {
    FChemin = CheminTubeLocal(ChaineVersUtf8(FNom), LCode);
    if (FChemin.empty()) return LCode;
    FEcoute = CreerEcouteTubeLocal(FChemin, LMessage, LPremiere, LCode);
    if (FEcoute < 0) return LCode;
  }
  // A maximum of 255 or more means no limit. With a maximum of 2, a third opening gets
  // CODE_TUBE_OCCUPE until FermerCanal gives an instance back.
  if (FNbInstancesMax < PIPE_UNLIMITED_INSTANCES && FNbInstances >= FNbInstancesMax) return CodesPort::CODE_TUBE_OCCUPE;
  int fd = CreerInstanceTubeLocal(LMessage, LCode);
  if (fd < 0) return LCode;
  ++FNbInstances;
  // The instance is counted and ACanal set before the steps that may still fail. Those failures do
  // not close the descriptor here: the caller holds the channel and gives it back through
  // FermerCanal, which also lowers the count.
  ACanal = NouveauCanal(fd);
  LCode = APortTerminaison->Attacher(fd, LMessage);
  if (LCode != 0) return LCode;
  LCode = APortTerminaison->AttendreClient(FEcoute, fd, APtrOverlapped);
  // A client that is already connected counts as opened at once, hence 0; other codes, such as 997
  // for a wait in progress, go to the caller as they are.
  return LCode == CodesPort::CODE_TUBE_CONNECTE ? 0 : LCode;
}

bool TPointDAttacheServeurTubesNommes::DecrireCanal(TypeCanal ACanal, String& ADescription) {
  ADescription = Format(u"{\"type\":\"namedpipe\",\"role\":\"server\",\"name\":\"%0:s\",\"handle\":\"0x%1:x\"}",
                        DoublerBarresObliques(FNom), static_cast<unsigned long long>(ACanal));
  return true;
}

int32_t TPointDAttacheServeurTubesNommes::FermerCanal(TypeCanal ACanal) {
  // Leaves before the count is lowered, since no instance stands behind this value.
  if (ACanal == CCanalAucun) return 0;
  if (FNbInstances > 0) --FNbInstances;
  return FermerCanalSocket(FPort, ACanal, true);
}

bool TPointDAttacheServeurTubesNommes::EstEnModeMessage() { return (FModeDonnees & PIPE_TYPE_MESSAGE) != 0; }

// ---- client

TPointDAttacheClientTubeNomme::TPointDAttacheClientTubeNomme(bool AAutoLiberation, String ANom, uint32_t AAccesDesire,
                                                             uint32_t AMode)
    : TImplemente(AAutoLiberation), FNom(std::move(ANom)), FAccesDesire(AAccesDesire), FMode(AMode) {}

int32_t TPointDAttacheClientTubeNomme::Initialiser(TPortCompletion* APortTerminaison) {
  FPort = APortTerminaison;
  // Allows one new opening; Finaliser does not do it.
  FCanalOuvert = false;
  return 0;
}

int32_t TPointDAttacheClientTubeNomme::OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED*, uint8_t*,
                                                   TypeCanal& ACanal) {
  // A second call before the next Initialiser returns 0 and leaves ACanal untouched. The flag is
  // set before the attempt, so a failed opening uses up the cycle too.
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  int32_t LCode = 0;
  std::string LChemin = CheminTubeLocal(ChaineVersUtf8(FNom), LCode);
  if (LChemin.empty()) return LCode;
  int fd = ConnecterTubeLocal(LChemin, EstEnModeMessage(), LCode);
  if (fd < 0) return LCode;
  ACanal = NouveauCanal(fd);
  // The connection is already made at this point, so nothing is left to complete on the port and
  // the OVERLAPPED goes unused.
  return APortTerminaison->Attacher(fd, EstEnModeMessage());
}

bool TPointDAttacheClientTubeNomme::DecrireCanal(TypeCanal ACanal, String& ADescription) {
  ADescription = Format(u"{\"type\":\"namedpipe\",\"role\":\"client\",\"name\":\"%0:s\",\"handle\":\"0x%1:x\"}",
                        DoublerBarresObliques(FNom), static_cast<unsigned long long>(ACanal));
  return true;
}

int32_t TPointDAttacheClientTubeNomme::FermerCanal(TypeCanal ACanal) { return FermerCanalSocket(FPort, ACanal, false); }

// The client looks at the read mode (2), the server at the pipe type (4): each tests its own bit
// of its own mode value.
bool TPointDAttacheClientTubeNomme::EstEnModeMessage() { return (FMode & PIPE_READMODE_MESSAGE) != 0; }
