/*
 * Opens TCP client channels on a completion port and provides the address utilities that go with
 * them. ResoudreNomDNS and ChaineVersAdresseWinsock produce addresses that can be given to
 * TPointDAttacheClientSocket; its Initialiser must run before OuvrirCanal can open again, and
 * OuvrirCanal creates, attaches, binds and connects the socket in that order. The address family
 * decides how an address is measured, read and written, and only IPv4 and IPv6 are handled. The
 * end point reports failures as codes or false, while most of the utilities throw.
 */
#include "PointDAttacheSocket.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/KVWinError.h"
#include "platform/PortCompletion.h"

namespace {
constexpr int32_t WSAEINVAL = 10022;
constexpr int32_t WSAEFAULT = 10014;
}  // namespace

// ---- end point

TPointDAttacheClientSocket::TPointDAttacheClientSocket(bool AAutoLiberation, const TypeAdresseWinsock& AAdresse)
    : TImplemente(AAutoLiberation), FAdresse(AAdresse) {
  // An all-zero local address of the remote's family means any interface and port 0, so the bind
  // in OuvrirCanal lets the system choose both.
  std::memset(&FAdresseLocale, 0, sizeof FAdresseLocale);
  FAdresseLocale.ss_family = FAdresse.ss_family;
  InitialiserWinsock();
}

int32_t TPointDAttacheClientSocket::Initialiser(TPortCompletion* APortTerminaison) {
  FPort = APortTerminaison;
  FCanalOuvert = false;
  return 0;
}

int32_t TPointDAttacheClientSocket::OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t*,
                                                TypeCanal& ACanal) {
  // One opening per cycle: a repeated call returns 0 without touching ACanal until Initialiser
  // clears the flag.
  if (FCanalOuvert) return 0;
  FCanalOuvert = true;
  // Non-blocking, so that connecting does not hold the thread; close-on-exec, so that a program
  // started by this process does not inherit the connection.
  int fd = socket(FAdresse.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return CodeDepuisErrno(errno);
  // Set as soon as the descriptor exists. The failures below return without closing it, so the
  // caller must pass ACanal to FermerCanal even when a code comes back.
  ACanal = NouveauCanal(fd);
  // Every block goes out whole in one write: no waiting for more.
  int LUn = 1;
  // The result is ignored: without the option the channel still works, only small writes may be
  // delayed.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &LUn, sizeof LUn);
  // Attached before connecting, because the end of the connection is reported through the port.
  int32_t LCode = APortTerminaison->Attacher(fd, false);
  if (LCode != 0) return LCode;
  socklen_t LLongueurLocale = LongueurAdresseWinsock(FAdresseLocale);
  // A length of 0 is how LongueurAdresseWinsock marks a family it does not handle.
  if (LLongueurLocale == 0) return CodeDepuisErrno(EAFNOSUPPORT);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&FAdresseLocale), LLongueurLocale) != 0) return CodeDepuisErrno(errno);
  socklen_t LLongueur = LongueurAdresseWinsock(FAdresse);
  if (LLongueur == 0) return CodeDepuisErrno(EAFNOSUPPORT);
  return APortTerminaison->Connecter(fd, reinterpret_cast<const sockaddr*>(&FAdresse), LLongueur, APtrOverlapped);
}

bool TPointDAttacheClientSocket::DecrireCanal(TypeCanal ACanal, String& ADescription) {
  int fd = DescripteurCanal(ACanal);
  TypeAdresseWinsock LLocale{}, LDistante{};
  socklen_t l1 = sizeof LLocale, l2 = sizeof LDistante;
  // getpeername fails on a socket that is not connected, so a channel can be described only once
  // its connection is made. ADescription is written at the very end and stays unchanged when the
  // result is false.
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&LLocale), &l1) != 0 ||
      getpeername(fd, reinterpret_cast<sockaddr*>(&LDistante), &l2) != 0)
    return false;
  String LTexteLocal, LTexteDistant;
  try {
    AdresseWinsockVersChaine(LLocale, LTexteLocal);
    AdresseWinsockVersChaine(LDistante, LTexteDistant);
  } catch (const Exception&) {
    return false;
  }
  ADescription = Format(
      u"{\"type\":\"tcp\",\"role\":\"client\",\"localaddress\":\"%0:s\",\"remoteaddress\":\"%1:s\",\"handle\":\"0x%2:"
      u"x\"}",
      LTexteLocal, LTexteDistant, static_cast<unsigned long long>(ACanal));
  return true;
}

int32_t TPointDAttacheClientSocket::FermerCanal(TypeCanal ACanal) { return FermerCanalSocket(FPort, ACanal, false); }

// ---- process-wide start

void TSingletonInitialisationWinsock::Initialiser() {
  // The finalisation is registered once per start; Finaliser clears the flag, so a later start
  // registers it again.
  if (FInitialise) return;
  FInitialise = true;
  EnregistrerFinalisation(&Finaliser, cfFinalisationPrecoce);
}

void TSingletonInitialisationWinsock::Finaliser() { FInitialise = false; }

void InitialiserWinsock() { TSingletonInitialisationWinsock::Initialiser(); }

// ---- utilities

Exception CreerExceptionWinsock(const TChaineRessource& AModele, int32_t ACode, StringView AFonction) {
  // The exception carries ACode as given. Only its text is looked up under another code: the two
  // Winsock numbers above are first turned into those for EINVAL and EFAULT.
  return Exception(FormaterErreurAvecTexte(ChargerRessource(AModele), ACode,
                                           TexteErreurCommunication(ACode == WSAEINVAL   ? CodeDepuisErrno(EINVAL)
                                                                    : ACode == WSAEFAULT ? CodeDepuisErrno(EFAULT)
                                                                                         : ACode),
                                           AFonction));
}

socklen_t LongueurAdresseWinsock(const TypeAdresseWinsock& AAdresse) {
  switch (AAdresse.ss_family) {
    case AF_INET:
      return sizeof(sockaddr_in);
    case AF_INET6:
      return sizeof(sockaddr_in6);
    default:
      return 0;
  }
}

String SupprimerZerosNonSignificatifsIPv4(StringView ATexte) {
  String r;
  bool LChiffre = false;  // the current group has produced a digit: its zeros are no longer leading
  for (char16_t c : ATexte) {
    bool LEstChiffre = c >= u'0' && c <= u'9';
    if (LEstChiffre) {
      if (!LChiffre && c == u'0') continue;
      r += c;
      LChiffre = true;
    } else {
      if (!LChiffre) r += u'0';
      r += c;
      LChiffre = false;
    }
  }
  // The last group has no separator after it to trigger the same rule, so it is completed here; an
  // empty text thus gives 0.
  if (!LChiffre) r += u'0';
  return r;
}

namespace {
bool LirePort(std::string_view ATexte, uint16_t& APort) {
  // At most five digits keeps v at 99999 or less, far from overflowing; the test after the loop
  // then refuses values such as 70000. APort is written only on success.
  if (ATexte.empty() || ATexte.size() > 5) return false;
  uint32_t v = 0;
  for (char c : ATexte) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  if (v > 65535) return false;
  APort = static_cast<uint16_t>(v);
  return true;
}

// IPv4 as inet_aton reads it: 1 to 4 parts (decimal, 0x hex), optional ":port".
bool LireIPv4(std::string ATexte, sockaddr_in& AAdresse) {
  uint16_t LPort = 0;
  if (auto p = ATexte.find(':'); p != std::string::npos) {
    if (!LirePort(std::string_view(ATexte).substr(p + 1), LPort)) return false;
    ATexte.resize(p);
  }
  // inet_aton can accept an address followed by a space and other text; restricting the characters
  // first refuses that.
  if (ATexte.empty() || ATexte.find_first_not_of("0123456789abcdefABCDEFxX.") != std::string::npos) return false;
  in_addr a{};
  if (inet_aton(ATexte.c_str(), &a) == 0) return false;
  AAdresse.sin_family = AF_INET;
  AAdresse.sin_addr = a;
  AAdresse.sin_port = htons(LPort);
  return true;
}

// Accepts a bare address or one in brackets with an optional port. For [::1]:443 the bracket
// closes at index 4, the rest is :443 and the address is ::1. Without brackets no port can be
// given, since the colons belong to the address.
bool LireIPv6(std::string ATexte, sockaddr_in6& AAdresse) {
  uint16_t LPort = 0;
  if (!ATexte.empty() && ATexte[0] == '[') {
    auto f = ATexte.find(']');
    if (f == std::string::npos) return false;
    std::string LReste = ATexte.substr(f + 1);
    if (!LReste.empty()) {
      if (LReste[0] != ':' || !LirePort(std::string_view(LReste).substr(1), LPort)) return false;
    }
    ATexte = ATexte.substr(1, f - 1);
  }
  uint32_t LPortee = 0;
  if (auto p = ATexte.find('%'); p != std::string::npos) {
    std::string LNom = ATexte.substr(p + 1);
    ATexte.resize(p);
    char* LFin = nullptr;
    unsigned long v = std::strtoul(LNom.c_str(), &LFin, 10);
    // The part after % is a number or an interface name: fe80::1%2 gives scope 2, while eth0 stops
    // strtoul early and is looked up by name. An empty or unknown name is refused.
    if (LNom.empty() || *LFin) {
      v = if_nametoindex(LNom.c_str());
      if (v == 0) return false;
    }
    LPortee = static_cast<uint32_t>(v);
  }
  in6_addr a{};
  if (inet_pton(AF_INET6, ATexte.c_str(), &a) != 1) return false;
  AAdresse.sin6_family = AF_INET6;
  AAdresse.sin6_addr = a;
  AAdresse.sin6_port = htons(LPort);
  AAdresse.sin6_scope_id = LPortee;
  return true;
}
}  // namespace

bool LireAdresseWinsock(TypeAdresseWinsock& AAdresse, int AFamille, StringView ATexte) {
  // Fields the readers do not set, such as the IPv6 flow information, stay at zero. After a
  // failure the whole address is zero, including its family.
  std::memset(&AAdresse, 0, sizeof AAdresse);
  std::string u = ChaineVersUtf8(ATexte);
  bool ok = false;
  if (AFamille == AF_INET)
    ok = LireIPv4(u, reinterpret_cast<sockaddr_in&>(AAdresse));
  else if (AFamille == AF_INET6)
    ok = LireIPv6(u, reinterpret_cast<sockaddr_in6&>(AAdresse));
  if (!ok) std::memset(&AAdresse, 0, sizeof AAdresse);
  return ok;
}

void ChaineVersAdresseWinsock(TypeAdresseWinsock& AAdresse, int AFamille, StringView ATexte) {
  InitialiserWinsock();
  // Only for IPv4: the same treatment would turn the IPv6 text ::1 into 0:0:1, which is no longer
  // an address.
  String LTexte = AFamille == AF_INET ? SupprimerZerosNonSignificatifsIPv4(ATexte) : String(ATexte);
  if (!LireAdresseWinsock(AAdresse, AFamille, LTexte))
    throw CreerExceptionWinsock(SAdresseInvalideConversion, WSAEINVAL, u"WSAStringToAddress");
}

void AdresseWinsockVersChaine(const TypeAdresseWinsock& AAdresse, String& ATexte) {
  InitialiserWinsock();
  // Ample for both families: the longest IPv6 text needs 46 bytes with its terminator.
  char LTampon[100];
  std::string r;
  if (AAdresse.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(AAdresse);
    inet_ntop(AF_INET, &a.sin_addr, LTampon, sizeof LTampon);
    r = LTampon;
    if (a.sin_port) r += ":" + std::to_string(ntohs(a.sin_port));
  } else if (AAdresse.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(AAdresse);
    inet_ntop(AF_INET6, &a.sin6_addr, LTampon, sizeof LTampon);
    r = LTampon;
    // The scope goes in before the brackets are added, giving [fe80::1%2]:443, the form LireIPv6
    // takes back. A scope or port of 0 is left out.
    if (a.sin6_scope_id) r += "%" + std::to_string(a.sin6_scope_id);
    if (a.sin6_port) r = "[" + r + "]:" + std::to_string(ntohs(a.sin6_port));
  } else {
    throw CreerExceptionWinsock(SAdresseInvalideTexte, WSAEINVAL, u"WSAAddressToString");
  }
  ATexte = Utf8VersChaine(r);
}

sockaddr_in& AdresseWinsockIPv4(TypeAdresseWinsock& AAdresse) {
  // The family is checked before the storage is viewed as an IPv4 address. The reference returned
  // points into AAdresse, so writing through it changes the caller's address.
  if (AAdresse.ss_family != AF_INET) throw Exception(ChargerRessource(SAdresseProtocoleInvalide));
  return reinterpret_cast<sockaddr_in&>(AAdresse);
}

sockaddr_in6& AdresseWinsockIPv6(TypeAdresseWinsock& AAdresse) {
  if (AAdresse.ss_family != AF_INET6) throw Exception(ChargerRessource(SAdresseProtocoleInvalide));
  return reinterpret_cast<sockaddr_in6&>(AAdresse);
}

uint16_t GetPortIPv4(const TypeAdresseWinsock& AAdresse) {
  // The const_cast only serves to reuse the checked access; nothing is written. Ports are stored
  // in network order, hence ntohs here and htons in the setters.
  return ntohs(AdresseWinsockIPv4(const_cast<TypeAdresseWinsock&>(AAdresse)).sin_port);
}
void SetPortIPv4(TypeAdresseWinsock& AAdresse, uint16_t APort) { AdresseWinsockIPv4(AAdresse).sin_port = htons(APort); }
uint16_t GetPortIPv6(const TypeAdresseWinsock& AAdresse) {
  return ntohs(AdresseWinsockIPv6(const_cast<TypeAdresseWinsock&>(AAdresse)).sin6_port);
}
void SetPortIPv6(TypeAdresseWinsock& AAdresse, uint16_t APort) {
  AdresseWinsockIPv6(AAdresse).sin6_port = htons(APort);
}

void ResoudreNomDNS(TypeTableauAdressesWinsock& AAdresses, StringView ANomHote, StringView AService, int ADrapeaux,
                    int AFamille, int ATypeSocket, int AProtocole) {
  InitialiserWinsock();
  addrinfo LIndices{};
  LIndices.ai_flags = ADrapeaux;
  LIndices.ai_family = AFamille;
  LIndices.ai_socktype = ATypeSocket;
  LIndices.ai_protocol = AProtocole;
  addrinfo* LResultats = nullptr;
  std::string LNom = ChaineVersUtf8(ANomHote), LService = ChaineVersUtf8(AService);
  // Empty texts are passed as null, which getaddrinfo takes as not given. With both absent it
  // returns EAI_NONAME, reported below as 11001.
  int r = getaddrinfo(LNom.empty() ? nullptr : LNom.c_str(), LService.empty() ? nullptr : LService.c_str(), &LIndices,
                      &LResultats);
  if (r != 0) {
    // Our codes for a name that is unknown, not yet known, or not resolvable.
    int32_t LCode = r == EAI_NONAME ? 11001 : r == EAI_AGAIN ? 11002 : r == EAI_SYSTEM ? CodeDepuisErrno(errno) : 11003;
    // For EAI_SYSTEM the cause is in errno, already turned into LCode, so the text is that of the
    // code; gai_strerror describes the other failures.
    String LTexte = Utf8VersChaine(r == EAI_SYSTEM ? TexteCodePort(LCode) : gai_strerror(r));
    throw Exception(Format(ChargerRessource(SEchecResolutionDNS), {ANomHote, LCode, LTexte}));
  }
  size_t n = 0;
  for (addrinfo* p = LResultats; p; p = p->ai_next) ++n;
  // The results are counted first so the array is sized once. Its former content is replaced here,
  // after the failure test, so a failed resolution leaves it intact.
  AAdresses.assign(n, TypeAdresseWinsock{});
  size_t i = 0;
  // Keeps the resolver's order and its duplicates: with a socket type of 0 the same address may
  // come once per type. The copy is limited to the size of an element, and the rest of a shorter
  // address stays zero.
  for (addrinfo* p = LResultats; p; p = p->ai_next, ++i)
    std::memcpy(&AAdresses[i], p->ai_addr, std::min<size_t>(p->ai_addrlen, sizeof(TypeAdresseWinsock)));
  freeaddrinfo(LResultats);
}

TypeAdresseWinsock PremiereAdresseIPv4(const TypeTableauAdressesWinsock& AAdresses) {
  for (const auto& a : AAdresses)
    if (a.ss_family == AF_INET) return a;
  return AAdresses.empty() ? TypeAdresseWinsock{} : AAdresses.front();
}
