// The machine's HTTP server configuration: URL prefix reservations (who may
// listen on, or delegate, a prefix, as an SDDL text) and certificate bindings
// (which certificate of a machine store serves HTTPS on an address and port, or
// on a host name and port), with the readable form of a reservation's rights
// and the check that a port's bindings hold usable certificates.
//
// Linux has no kernel HTTP server to keep these tables, so they are a store of
// ours meant for the product's HTTP servers (no program of this repository
// reads it: it reserves no address or port of the system, installs no
// certificate and changes nothing for other programs): one XML file of the machine's
// configuration folder ("ConfigurationServeurHttp.xml"), owned by root,
// readable by all (it holds no secret: prefixes, rights and thumbprints),
// written atomically by the elevated configuration mode. Where the file cannot
// be written (an account without administrator rights), the store is open for
// reading and every change fails with "access denied", as the kernel's
// configuration service answers such an account.
//
// Its errors are errno values, shown as eight hexadecimal digits with their
// text: EEXIST for an entry that exists, ENOENT for one that does not, EACCES
// for a store that cannot be written, EINVAL for an entry that cannot be one.
#pragma once

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/Guid.h"
#include "http/UrlHttp.h"
#include "system/Hachage.h"

struct TypeReservationUrl {
  String PrefixeUrl;
  String Sddl;
  TypeUrlDecomposee PrefixeUrlDecompose;  // all empty when the prefix cannot be split
  // A record for a prefix and rights, the prefix split.
  static TypeReservationUrl Create(StringView APrefixe, StringView ASddl);
};

struct TypeLiaisonCertificat {
  sockaddr_storage MasqueReseau{};  // AF_INET or AF_INET6 with a port; all-zero address: any of that family
  String Hote;                      // the host of an SNI binding; empty for an address binding
  TypeEmpreinteSha1 Sha1Certificat;
  TGUID AppId;
  String NomMagasin;  // empty: "MY"
  // Shown, computed by MajChampsCalcules.
  String StrHote;
  String StrPortTcp;
  String ObjetCertificat;

  void MajChampsCalcules();
  // A binding on an address ("0.0.0.0", "::", "192.0.2.1") and port, or on a host and port when AHote is given.
  static TypeLiaisonCertificat Create(int AFamille, StringView AAdresse, uint16_t APort,
                                      const TypeEmpreinteSha1& AEmpreinte, StringView AHote = {});
};

// The order in which an HTTP server matches requests: HTTPS first, then the host ("+" first, named
// hosts in locale order, "*" last), the port, the path and the rest in locale order.
class TComparateurReservationsUrl {
 public:
  static int32_t Comparer(const TypeReservationUrl& A, const TypeReservationUrl& B);
};

// The name of an account given by its SID: the program's users' group for the broad groups, root for
// the system and the administrators, a user's or a group's name, else the SID.
String NomCompteDeSid(const String& ASid);

class TAdminConfigHttp {
 public:
  // AFichier: the store (default: the machine configuration folder's file).
  explicit TAdminConfigHttp(std::string AFichier = {});
  // The store of the machine: the machine configuration folder's file.
  static std::string FichierParDefaut();
  TAdminConfigHttp(const TAdminConfigHttp&) = delete;
  TAdminConfigHttp& operator=(const TAdminConfigHttp&) = delete;

  bool SupporteSni() const { return FSupporteSni; }
  bool IpV4Actif() const { return FIpV4Actif; }
  bool IpV6Actif() const { return FIpV6Actif; }
  bool AccesRefuse() const { return FAccesRefuse; }
  bool SansSupportHttpApi() const { return FSansSupportHttpApi; }
  const std::string& Fichier() const { return FFichier; }

  // Raise with the messages below.
  void CreerReservation(const TypeReservationUrl& AReservation);
  void SupprimerReservation(const TypeReservationUrl& AReservation);
  std::vector<TypeReservationUrl> ListerReservationsUrl();
  static void TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AReservations);
  void CreerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison);
  void SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison);
  // SNI bindings first (when supported), display fields filled.
  std::vector<TypeLiaisonCertificat> ListerLiaisonsCertificats();
  // Raises unless the port has bindings and each holds a certificate that can secure a TLS exchange.
  void VerifierLiaisonsCertificatsAveclePort(uint16_t APortTcp);
  // The rights of an SDDL text, one line per entry; empty when they cannot be told; the SDDL after
  // two line breaks when asked.
  static String SddlEnClair(StringView ASddl, bool AInclureSddl);
  static std::vector<String> DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations, bool AInclureSddl);
  // The stored reservation of exactly that prefix.
  bool ChercherReservationParPrefixe(TypeReservationUrl& AReservation);
  bool PrefixeUrlDejaReserve(StringView APrefixe);

 private:
  struct TypeContenu {
    std::vector<TypeReservationUrl> Reservations;
    std::vector<TypeLiaisonCertificat> Liaisons;
  };
  std::string FFichier;
  bool FSupporteSni = false;
  bool FIpV4Actif = false;
  bool FIpV6Actif = false;
  bool FAccesRefuse = false;
  bool FSansSupportHttpApi = false;

  // The store's content; an absent file is an empty store. Raises the query failure on a file that
  // cannot be read.
  TypeContenu Lire() const;
  // Writes the content; false with errno on failure.
  bool Ecrire(const TypeContenu& AContenu) const;
  // Removes the first entry of a list that answers APredicat and writes the store: 0, or the error code.
  template <typename T, typename P>
  int32_t Supprimer(std::vector<T> TypeContenu::*AListe, P APredicat) {
    if (FSansSupportHttpApi) return ENOTSUP;
    TypeContenu c = Lire();
    std::vector<T>& l = c.*AListe;
    auto it = std::find_if(l.begin(), l.end(), APredicat);
    if (it == l.end()) return ENOENT;
    l.erase(it);
    return Ecrire(c) ? 0 : errno;
  }
};

inline constexpr TChaineRessource SPrefixeUrlDejaReserve{u"Le préfixe d'URL %s est déjà réservé."};
inline constexpr TChaineRessource SPrefixeUrlConflit{
    u"Le prefixe d'URL %0:s ne peut pas être réservé car le préfixe %1:s est déjà réservé."};
inline constexpr TChaineRessource SEchecReservation{u"La réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s"};
inline constexpr TChaineRessource SEchecSuppressionReservation{
    u"La suppression de la réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s"};
inline constexpr TChaineRessource SEchecCreationLiaison{
    u"La création de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s"};
inline constexpr TChaineRessource SEchecSuppressionLiaison{
    u"La suppression de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s"};
inline constexpr TChaineRessource SEchecLectureConfigHttp{
    u"La lecture de la configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SLiaisonInvalide{u"La liaison pour %0:s:%1:s est invalide : %2:s"};
inline constexpr TChaineRessource SAucuneLiaisonPort{
    u"Aucune liaison avec un certificat n'a été définie pour le port %d."};
inline constexpr TChaineRessource SCertificatLiaisonIntrouvable{u"Certificat introuvable %s"};
