// The TCP client end point and the socket utilities.
//
// A socket address is a 128-byte sockaddr_storage (family first, then the
// family's layout, the port in network order right after the family). The
// family values are the operating system's (AF_INET, AF_INET6).
#pragma once

#include <sys/socket.h>

#include <vector>

#include "base/ClasseFinalisable.h"
#include "base/Exceptions.h"
#include "communication/PointDAttache.h"

struct sockaddr_in;
struct sockaddr_in6;

using TypeAdresseWinsock = sockaddr_storage;
using TypeTableauAdressesWinsock = std::vector<TypeAdresseWinsock>;

inline constexpr TChaineRessource SAdresseInvalideConversion{u"Adresse invalide (WSAStringToAddress, %0:d) : %1:s"};
inline constexpr TChaineRessource SAdresseInvalideTexte{u"Adresse invalide (WSAAddressToString, %0:d) : %1:s"};
inline constexpr TChaineRessource SAdresseProtocoleInvalide{
    u"L'adresse n'est pas une adresse valide pour ce protocole."};
inline constexpr TChaineRessource SEchecResolutionDNS{
    u"Échec de la résolution DNS du nom \"%0:s\" (GetAddrInfoW, %1:d) : %2:s.\r\nVeuillez vérifier que l'adresse "
    u"saisie \"%0:s\" est correcte."};

// The TCP client end point: one connection per cycle.
class TPointDAttacheClientSocket : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheClientSocket(bool AAutoLiberation, const TypeAdresseWinsock& AAdresse);
  void SetAdresseLocale(const TypeAdresseWinsock& AAdresseLocale) { FAdresseLocale = AAdresseLocale; }

  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  int32_t Initialiser(TPortCompletion* APortTerminaison) override;
  int32_t Finaliser() override { return 0; }
  int32_t OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon,
                      TypeCanal& ACanal) override;
  bool DecrireCanal(TypeCanal ACanal, String& ADescription) override;
  int32_t FermerCanal(TypeCanal ACanal) override;
  bool EstEnModeMessage() override { return false; }

 private:
  bool FVerrouille = false;
  TypeAdresseWinsock FAdresse;
  TypeAdresseWinsock FAdresseLocale;
  bool FCanalOuvert = false;
  TPortCompletion* FPort = nullptr;
};

// Process-wide start of the socket layer (nothing to load here; kept for the
// order of finalisation the callers rely on).
class TSingletonInitialisationWinsock : public TClasseFinalisable {
 public:
  static void Initialiser();
  static void Finaliser();
  static bool EstInitialise() { return FInitialise; }

 private:
  static inline bool FInitialise = false;
};

void InitialiserWinsock();
// Length of the address proper for its family (16, 28), 0 for another family.
socklen_t LongueurAdresseWinsock(const TypeAdresseWinsock& AAdresse);
// Text → address. For AF_INET, groups of digits lose their leading zeros first
// ("192.168.001.010" is 192.168.1.10), as inet_aton reads it. Raises on failure.
void ChaineVersAdresseWinsock(TypeAdresseWinsock& AAdresse, int AFamille, StringView ATexte);
// The conversion proper, without the zero-stripping step and without raising:
// IPv4 reads 1 to 4 parts, a group with a leading zero in octal, "0x" in hex,
// then an optional ":port"; IPv6 reads "x::y", "x::y%scope" or "[x::y%scope]:port".
bool LireAdresseWinsock(TypeAdresseWinsock& AAdresse, int AFamille, StringView ATexte);
// The zero-stripping step alone.
String SupprimerZerosNonSignificatifsIPv4(StringView ATexte);
// Address → text: "a.b.c.d" or "a.b.c.d:port", "x::y" or "[x::y%scope]:port". Raises on failure.
void AdresseWinsockVersChaine(const TypeAdresseWinsock& AAdresse, String& ATexte);
sockaddr_in& AdresseWinsockIPv4(TypeAdresseWinsock& AAdresse);
sockaddr_in6& AdresseWinsockIPv6(TypeAdresseWinsock& AAdresse);
uint16_t GetPortIPv4(const TypeAdresseWinsock& AAdresse);
void SetPortIPv4(TypeAdresseWinsock& AAdresse, uint16_t APort);
uint16_t GetPortIPv6(const TypeAdresseWinsock& AAdresse);
void SetPortIPv6(TypeAdresseWinsock& AAdresse, uint16_t APort);
void ResoudreNomDNS(TypeTableauAdressesWinsock& AAdresses, StringView ANomHote, StringView AService, int ADrapeaux,
                    int AFamille, int ATypeSocket, int AProtocole);
TypeAdresseWinsock PremiereAdresseIPv4(const TypeTableauAdressesWinsock& AAdresses);
// The Windows-error pattern filled with a code, its text and the failed call.
Exception CreerExceptionWinsock(const TChaineRessource& AModele, int32_t ACode, StringView AFonction);
