// One server that answered the search on the network (RechercheServeursUDP.h):
// a record of the table of answering servers, described for the table by
// ServeurSignaleUDP.decl. The sender's address is kept as the 128 raw bytes of
// a socket address, which is also how the table compares it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "base/Chaine.h"
#include "base/ProduitOrvikTessaline.h"
#include "base/Version.h"
#include "communication/EnvoiHost.h"
#include "communication/PointDAttacheSocket.h"

struct TypeAffichageServeurUDP {
  static_assert(sizeof(TypeAdresseWinsock) == 128);

  std::array<uint8_t, 128> Adresse{};  // where the answer came from, with its port (a socket address)
  uint16_t PortTCP = 0;
  bool AdresseLocale = false;  // the sender is one of this machine's addresses (loopback not counted)
  String Hote;
  TypeProduitOrvikTessaline GenreProduit = PKV_Aucun;
  String NomBase;
  TypeVersion Version;
  String StrVersion;
  TypeCompatibiliteApplications VersionCompatible = CA_ApplicationsIncompatibles;
  int64_t TickcountMax = 0;  // the entry expires after this time

  // The sender's address as a socket address.
  TypeAdresseWinsock AdresseWinsock() const {
    TypeAdresseWinsock r{};
    std::memcpy(&r, Adresse.data(), sizeof r);
    return r;
  }
  void SetAdresseWinsock(const TypeAdresseWinsock& AAdresse) {
    std::memcpy(Adresse.data(), &AAdresse, sizeof AAdresse);
  }
};
