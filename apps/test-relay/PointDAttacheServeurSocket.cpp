/*
 * Accepts TCP clients on a loopback address through a completion port. The constructor binds and
 * listens, so the port number is known before any channel exists; Initialiser then records the
 * completion port. Each OuvrirCanal prepares one descriptor and starts one wait for a client on
 * the listening socket. Finaliser withdraws the listening socket from the completion port, and the
 * destructor closes it.
 */
#include "PointDAttacheServeurSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/PortCompletion.h"

TPointDAttacheServeurSocket::TPointDAttacheServeurSocket(bool AAutoLiberation, const String& AAdresse, uint16_t APort)
    : TImplemente(AAutoLiberation), FAdresse(AAdresse) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(APort);
  if (inet_pton(AF_INET, ChaineVersUtf8(AAdresse).c_str(), &a.sin_addr) != 1 || (ntohl(a.sin_addr.s_addr) >> 24) != 127)
    throw EArgumentException(Format(u"Adresse d'écoute refusée (boucle locale seulement) : %s", AAdresse));
  FEcoute = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (FEcoute < 0) throw EOSError(Format(u"socket : %s", Utf8VersChaine(strerror(errno))));
  const int LUn = 1;
  // Lets a restarted relay bind its port again while old connections are still in TIME_WAIT.
  setsockopt(FEcoute, SOL_SOCKET, SO_REUSEADDR, &LUn, sizeof LUn);
  socklen_t l = sizeof a;
  // getsockname writes the real address back into a, which is how a requested port 0 becomes the
  // port the kernel chose.
  if (bind(FEcoute, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FEcoute, SOMAXCONN) != 0 ||
      getsockname(FEcoute, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
    // errno is saved first because close may change it. The socket is closed here since the
    // destructor does not run when a constructor throws.
    const int e = errno;
    close(FEcoute);
    throw EOSError(Format(u"Écoute sur %s:%d : %s", AAdresse, static_cast<int>(APort), Utf8VersChaine(strerror(e))));
  }
  FPortEcoute = ntohs(a.sin_port);
}

TPointDAttacheServeurSocket::~TPointDAttacheServeurSocket() {
  if (FEcoute >= 0) close(FEcoute);
}

int32_t TPointDAttacheServeurSocket::Initialiser(TPortCompletion* APortTerminaison) {
  FPort = APortTerminaison;
  return 0;
}

int32_t TPointDAttacheServeurSocket::Finaliser() {
  // Pending operations are cancelled before the socket is detached. FPort is then cleared, so a
  // second call does nothing.
  if (FPort) {
    FPort->AnnulerIo(FEcoute);
    FPort->Detacher(FEcoute);
  }
  FPort = nullptr;
  return 0;
}

int32_t TPointDAttacheServeurSocket::OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped,
                                                 uint8_t*, TypeCanal& ACanal) {
  // The accepted socket will take this descriptor's number.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return CodeDepuisErrno(errno);
  // Set before the attachment, so after a later failure ACanal still names the descriptor, which
  // this method does not close.
  ACanal = NouveauCanal(fd);
  int32_t LCode = APortTerminaison->Attacher(fd, false);
  if (LCode != 0) return LCode;
  LCode = APortTerminaison->AttendreClient(FEcoute, fd, APtrOverlapped);
  // A client that is already connected counts as success; other codes go back to the caller
  // unchanged.
  return LCode == CodesPort::CODE_TUBE_CONNECTE ? 0 : LCode;
}

bool TPointDAttacheServeurSocket::DecrireCanal(TypeCanal ACanal, String& ADescription) {
  // Described once connected: small messages leave at once.
  const int LUn = 1;
  setsockopt(DescripteurCanal(ACanal), IPPROTO_TCP, TCP_NODELAY, &LUn, sizeof LUn);
  ADescription = Format(u"{\"type\":\"socket\",\"role\":\"server\",\"address\":\"%0:s:%1:d\",\"handle\":\"0x%2:x\"}",
                        FAdresse, static_cast<int>(FPortEcoute), static_cast<unsigned long long>(ACanal));
  return true;
}

int32_t TPointDAttacheServeurSocket::FermerCanal(TypeCanal ACanal) { return FermerCanalSocket(FPort, ACanal, true); }
