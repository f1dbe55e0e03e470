/*
 * Stores URL reservations and certificate bindings in one XML file and checks them before they are
 * added. No entry is cached: an operation reads the whole file through Lire, and a creation
 * appends to that copy and hands it to Ecrire, which replaces the file. The constructor probes the
 * platform and the access rights once, and the later calls rely on those flags. Refusals travel as
 * errno values until Lever turns them into an exception, though a prefix already taken and an
 * unreadable store raise messages of their own.
 */
#include "AdminConfigHttp.h"

#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "base/Format.h"
#include "base/KVWinError.h"
#include "base/TexteLocale.h"
#include "communication/PointDAttacheSocket.h"
#include "platform/DossiersProgramme.h"
#include "platform/FichierAtomique.h"
#include "platform/GroupeProduit.h"
#include "serialization/Xml.h"
#include "system/Certificats.h"
#include "system/ContexteSecuriteTLS.h"
#include "system/DescripteurSecurite.h"
#include "system/RestrictionsApiWindows.h"

namespace {

constexpr std::string_view CNomFichier = "ConfigurationServeurHttp.xml";
// A store larger than this is not one of ours.
constexpr size_t CTailleMaxFichier = 4 * 1024 * 1024;

// ACode is an errno value; the message shows it both as a number and as text, after the object
// concerned.
[[noreturn]] void Lever(const TChaineRessource& AModele, StringView AObjet, int32_t ACode) {
  throw Exception(Format(ChargerRessource(AModele), {String(AObjet), ACode, TexteErreurWindows(ACode)}));
}

// The port is zeroed in a copy, so the caller's address keeps its own.
String AdresseEnTexte(const sockaddr_storage& AAdresse, bool ASansPort) {
  sockaddr_storage a = AAdresse;
  if (ASansPort) {
    if (a.ss_family == AF_INET) SetPortIPv4(a, 0);
    if (a.ss_family == AF_INET6) SetPortIPv6(a, 0);
  }
  String t;
  AdresseWinsockVersChaine(a, t);
  return t;
}

// Zero stands for a family without a port here, and CreerLiaisonCertificat refuses a zero port.
uint16_t PortDe(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return GetPortIPv4(a);
  if (a.ss_family == AF_INET6) return GetPortIPv6(a);
  return 0;
}

// True for the wildcard address. Whatever is not IPv4 is read as IPv6, so the caller must have
// checked the family first, as MajChampsCalcules does.
bool AdresseNulle(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return reinterpret_cast<const sockaddr_in&>(a).sin_addr.s_addr == 0;
  const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
  return std::all_of(std::begin(v6.s6_addr), std::end(v6.s6_addr), [](uint8_t o) { return o == 0; });
}

// The key of a binding: the host and port of an SNI binding, else the address and port.
String CleLiaison(const TypeLiaisonCertificat& l) {
  // The address takes no part when a host is given: host "Site" on port 443 gives "site:443"
  // whether the mask is IPv4 or IPv6, so the two count as the same binding.
  if (!l.Hote.empty()) return MinusculesInvariant(l.Hote) + u":" + Format(u"%d", int32_t(PortDe(l.MasqueReseau)));
  // The family leads the key, which keeps an IPv4 binding apart from an IPv6 one whatever their
  // texts look like.
  return Format(u"%d/", int32_t(l.MasqueReseau.ss_family)) + AdresseEnTexte(l.MasqueReseau, false);
}

// Takes exactly 40 hexadecimal digits in either case, without separators. On a bad digit the bytes
// before it are already written, so AEmpreinte means nothing after false.
bool EmpreinteDepuisHexa(StringView ATexte, TypeEmpreinteSha1& AEmpreinte) {
  if (ATexte.size() != 40) return false;
  for (size_t i = 0; i < 20; ++i) {
    auto h = [](char16_t c) -> int {
      if (c >= u'0' && c <= u'9') return c - u'0';
      if (c >= u'a' && c <= u'f') return c - u'a' + 10;
      if (c >= u'A' && c <= u'F') return c - u'A' + 10;
      return -1;
    };
    const int a = h(ATexte[2 * i]), b = h(ATexte[2 * i + 1]);
    if (a < 0 || b < 0) return false;
    // The first digit is the high half: "7F" gives 7 * 16 + 15 = 127.
    AEmpreinte.Valeur[i] = static_cast<uint8_t>(a * 16 + b);
  }
  return true;
}

// A prefix is "http://" or "https://", a host ("+", "*" or a name), a port and a path ending with "/".
bool PrefixeValide(const TypeReservationUrl& r) {
  const TypeUrlDecomposee& u = r.PrefixeUrlDecompose;
  return !u.NomServeur.empty() && (u.Protocole == u"http" || u.Protocole == u"https") && !r.PrefixeUrl.empty() &&
         r.PrefixeUrl.back() == u'/' && u.Identifiant.empty() && u.MotDePasse.empty() && u.ExtraInfo.empty();
}

String AttributOuVide(const TNoeudXml& n, StringView a) { return TXMLUtils::ValeurAttribut(n, a); }

}  // namespace

// Tries the well-known aliases first, then the SIDs that carry a Unix id, and falls back to the
// SID's own text, so an unknown account still shows as something.
String NomCompteDeSid(const String& ASid) {
  const String s = SidCanonique(ASid);
  const String a = AliasDeSid(s);
  // The SDDL aliases for broad sets of users all come down to the one dedicated group, and those
  // for the system and the administrators to root.
  if (a == u"BU" || a == u"AU" || a == u"IU" || a == u"WD") return Utf8VersChaine(GroupeUtilisateursDedie());
  if (a == u"SY" || a == u"BA") return u"root";
  // Accepts the prefix only when nothing but decimal digits follows it; the check comes before
  // std::stoul, which would otherwise accept signs, spaces and trailing text.
  auto Suffixe = [&](StringView APrefixe, unsigned long& AId) {
    if (!StringView(s).starts_with(APrefixe)) return false;
    const std::string n = ChaineVersUtf8(StringView(s).substr(APrefixe.size()));
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return false;
    AId = std::stoul(n);
    return true;
  };
  unsigned long LId = 0;
  // S-1-22-1 carries a user id and S-1-22-2 a group id: S-1-22-1-1000 looks up uid 1000. An id
  // without an account falls through to the SID text.
  if (Suffixe(u"S-1-22-1-", LId))
    if (const passwd* p = ::getpwuid(static_cast<uid_t>(LId))) return Utf8VersChaine(p->pw_name);
  if (Suffixe(u"S-1-22-2-", LId))
    if (const group* g = ::getgrgid(static_cast<gid_t>(LId))) return Utf8VersChaine(g->gr_name);
  // An empty canonical form means the text was not understood, and the caller's text is given back
  // unchanged.
  return s.empty() ? String(ASid) : s;
}

// ------------------------------------------------------------------------------------------------

TypeReservationUrl TypeReservationUrl::Create(StringView APrefixe, StringView ASddl) {
  TypeReservationUrl r;
  r.PrefixeUrl = String(APrefixe);
  r.Sddl = String(ASddl);
  // A prefix that does not parse raises nothing: its text is kept, so a stored one can still be
  // listed and removed by text, and the reset drops whatever the failed parse had filled in.
  if (!r.PrefixeUrlDecompose.TrySetUrlComplete(APrefixe)) r.PrefixeUrlDecompose = {};
  return r;
}

TypeLiaisonCertificat TypeLiaisonCertificat::Create(int AFamille, StringView AAdresse, uint16_t APort,
                                                    const TypeEmpreinteSha1& AEmpreinte, StringView AHote) {
  TypeLiaisonCertificat l;
  // The address is converted before the port is set, since both are written into the same
  // structure. A non-empty AHote makes this an SNI binding.
  ChaineVersAdresseWinsock(l.MasqueReseau, AFamille, AAdresse);
  if (AFamille == AF_INET) SetPortIPv4(l.MasqueReseau, APort);
  if (AFamille == AF_INET6) SetPortIPv6(l.MasqueReseau, APort);
  l.Sha1Certificat = AEmpreinte;
  l.Hote = String(AHote);
  return l;
}

// Derives the display fields from the stored ones. It must run before StrPortTcp, StrHote or
// ObjetCertificat is read on a binding that comes from Lire, which leaves them unset.
void TypeLiaisonCertificat::MajChampsCalcules() {
  const int f = MasqueReseau.ss_family;
  StrPortTcp = f == AF_INET || f == AF_INET6 ? Format(u"%d", int32_t(PortDe(MasqueReseau))) : String();
  if (!Hote.empty()) {
    StrHote = Hote;
  } else {
    try {
      if (f == AF_INET)
        StrHote = AdresseNulle(MasqueReseau) ? u"Hôte par défaut pour IP v4"
                                             : u"Masque réseau IP v4 : " + AdresseEnTexte(MasqueReseau, true);
      else if (f == AF_INET6)
        StrHote = AdresseNulle(MasqueReseau) ? u"Hôte par défaut pour IP v6"
                                             : u"Masque réseau IP v6 : " + AdresseEnTexte(MasqueReseau, false);
      else
        StrHote = u"Masque réseau : " + AdresseEnTexte(MasqueReseau, false);
    } catch (const Exception&) {
      // An address that cannot be turned into text spoils this label alone, so one bad entry does
      // not stop a whole listing.
      StrHote = u"Masque réseau invalide";
    }
  }
  // Stays nil both when the store cannot be opened and when it holds no such thumbprint; the two
  // cases end in the same "not found" text. An unnamed store means "MY".
  TRef<ICertificat> c;
  try {
    c = OuvrirMagasinCertificatsSysteme(NomMagasin.empty() ? u"MY" : StringView(NomMagasin), true)
            ->ChercherParEmpreinte(Sha1Certificat);
  } catch (const Exception&) {
  }
  if (c) {
    ObjetCertificat = c->NomConvivial();
    if (ObjetCertificat.empty()) ObjetCertificat = c->NomSujet(CERT_SIMPLE_NAME_STR);
  } else {
    ObjetCertificat = Format(ChargerRessource(SCertificatLiaisonIntrouvable), {EmpreinteSha1EnHexa(Sha1Certificat)});
  }
}

// Orders by scheme (https first), host, port, path, then the extra part, the first difference
// deciding. Zero means that all of these are equal; the SDDL is not looked at.
int32_t TComparateurReservationsUrl::Comparer(const TypeReservationUrl& A, const TypeReservationUrl& B) {
  const TypeUrlDecomposee &a = A.PrefixeUrlDecompose, &b = B.PrefixeUrlDecompose;
  if (a.Https != b.Https) return a.Https ? -1 : 1;
  // "+" ranks 0, a name 1 and "*" 2, so the strong wildcard comes before named hosts and the weak
  // one after them. Names are compared as text only once the ranks are equal.
  auto Rang = [](const String& h) { return h == u"+" ? 0 : (h == u"*" ? 2 : 1); };
  if (Rang(a.NomServeur) != Rang(b.NomServeur)) return Rang(a.NomServeur) < Rang(b.NomServeur) ? -1 : 1;
  if (int32_t c = ComparerTexteLocale(a.NomServeur, b.NomServeur, false, false)) return c;
  if (a.PortTcp != b.PortTcp) return a.PortTcp < b.PortTcp ? -1 : 1;
  if (int32_t c = ComparerTexteLocale(a.ParamUrl, b.ParamUrl, false, false)) return c;
  return ComparerTexteLocale(a.ExtraInfo, b.ExtraInfo, false, false);
}

std::string TAdminConfigHttp::FichierParDefaut() {
  return DossierProduit(TypeDossierSpecial::dsConfigMachine) + "/" + std::string(CNomFichier);
}

// The flags are set here and not refreshed by the methods below: a change of rights or of network
// support is seen by a new object only. An empty AFichier selects the default path.
TAdminConfigHttp::TAdminConfigHttp(std::string AFichier)
    : FFichier(AFichier.empty() ? FichierParDefaut() : std::move(AFichier)) {
  const TypeRestrictionsApiWindows& r = RestrictionsApiWindows();
  FSupporteSni = !r.SansSupportSni;
  for (int f : {AF_INET, AF_INET6}) {
    // Creating a socket is enough to learn whether the system supports the family; it is closed at
    // once, without being bound or connected.
    const int s = ::socket(f, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s >= 0) ::close(s);
    (f == AF_INET ? FIpV4Actif : FIpV6Actif) = s >= 0;
  }
  FSansSupportHttpApi = r.SansSupportHttpApi;
  // From here on Lire gives an empty configuration and the creation methods report ENOTSUP, so the
  // access rights do not matter.
  if (FSansSupportHttpApi) return;
  // Writing needs the file (or its folder, before the first write) writable.
  const std::string LDossier = FFichier.substr(0, FFichier.rfind('/'));
  // An existing file is judged by its own write permission, a missing one by its folder's. A
  // folder that is missing too does not count as refused: the outcome is then left to the write
  // itself.
  FAccesRefuse = ::access(FFichier.c_str(), F_OK) == 0
                     ? ::access(FFichier.c_str(), W_OK) != 0
                     : ::access(LDossier.c_str(), W_OK) != 0 && ::access(LDossier.c_str(), F_OK) == 0;
}

// Returns the whole configuration in file order. The computed fields of the bindings are not
// filled.
TAdminConfigHttp::TypeContenu TAdminConfigHttp::Lire() const {
  TypeContenu c;
  if (FSansSupportHttpApi) return c;
  struct stat st {};
  // No file yet is an empty configuration, which lets the first creation start from nothing. Any
  // other stat failure goes on to the opening below, which reports it.
  if (::stat(FFichier.c_str(), &st) != 0 && errno == ENOENT) return c;
  std::ifstream f(FFichier, std::ios::binary);
  if (!f) {
    // The stream library need not set errno, so EIO stands in when it is zero.
    const int32_t LCode = errno ? errno : EIO;
    throw Exception(Format(ChargerRessource(SEchecLectureConfigHttp), {LCode, TexteErreurWindows(LCode)}));
  }
  std::string LOctets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (LOctets.size() > CTailleMaxFichier)
    throw Exception(Format(ChargerRessource(SEchecLectureConfigHttp), {int32_t(EFBIG), TexteErreurWindows(EFBIG)}));
  TDocumentXml d;
  try {
    d = TDocumentXml::ChargerOctets(LOctets);
  } catch (const Exception& e) {
    // The parser's own message takes the place of the system text, with EINVAL as the code.
    throw Exception(Format(ChargerRessource(SEchecLectureConfigHttp), {int32_t(EINVAL), e.Message()}));
  }
  // Elements of other names are passed over, as are the bindings rejected below. Since a creation
  // writes back what was read here, these entries disappear from the file at the next one.
  for (const TNoeudXml& n : d.Racine().ElementsFils()) {
    if (n.NomNoeud() == u"Reservation") {
      c.Reservations.push_back(TypeReservationUrl::Create(AttributOuVide(n, u"Prefixe"), AttributOuVide(n, u"Sddl")));
    } else if (n.NomNoeud() == u"Liaison") {
      TypeLiaisonCertificat l;
      const int32_t LFamille = TXMLUtils::ValeurAttributInt(n, u"Famille", 0);
      // The defaults, 0 for the family and -1 for the port, lie outside the accepted values, so an
      // entry lacking either attribute is rejected by the test below.
      const int32_t LPort = TXMLUtils::ValeurAttributInt(n, u"Port", -1);
      if ((LFamille != AF_INET && LFamille != AF_INET6) || LPort < 0 || LPort > 65535 ||
          !LireAdresseWinsock(l.MasqueReseau, LFamille, AttributOuVide(n, u"Adresse")) ||
          !EmpreinteDepuisHexa(AttributOuVide(n, u"Empreinte"), l.Sha1Certificat))
        continue;  // an entry no server could use
      if (LFamille == AF_INET) SetPortIPv4(l.MasqueReseau, uint16_t(LPort));
      if (LFamille == AF_INET6) SetPortIPv6(l.MasqueReseau, uint16_t(LPort));
      l.Hote = AttributOuVide(n, u"Hote");
      // The result is ignored on purpose of keeping the entry: a missing or malformed AppId does
      // not disqualify a binding.
      TGUID::Essayer(AttributOuVide(n, u"AppId"), l.AppId);
      l.NomMagasin = AttributOuVide(n, u"Magasin");
      c.Liaisons.push_back(std::move(l));
    }
  }
  return c;
}

// False leaves the reason in errno, which the creation methods read straight afterwards; nothing
// that may change errno can be put between the failure and that reading.
bool TAdminConfigHttp::Ecrire(const TypeContenu& AContenu) const {
  if (FAccesRefuse) {
    // Set by hand so that this early refusal looks to the caller like a failed write.
    errno = EACCES;
    return false;
  }
  TDocumentXml d = TXMLUtils::NouveauDocumentAvecRacine(u"ConfigurationServeurHttp");
  const TNoeudXml r = d.Racine();
  for (const TypeReservationUrl& x : AContenu.Reservations) {
    const TNoeudXml n = TXMLUtils::AjouterNoeudFils(r, u"Reservation");
    TXMLUtils::AffecterAttribut(n, u"Prefixe", x.PrefixeUrl);
    TXMLUtils::AffecterAttribut(n, u"Sddl", x.Sddl);
  }
  for (const TypeLiaisonCertificat& l : AContenu.Liaisons) {
    const TNoeudXml n = TXMLUtils::AjouterNoeudFils(r, u"Liaison");
    // The family is stored as the platform's number (AF_INET6 is 10 on Linux), the same constants
    // that Lire compares it with.
    TXMLUtils::AffecterAttribut(n, u"Famille", Format(u"%d", int32_t(l.MasqueReseau.ss_family)));
    // The port has an attribute of its own, so it is taken out of the address text.
    TXMLUtils::AffecterAttribut(n, u"Adresse", AdresseEnTexte(l.MasqueReseau, true));
    TXMLUtils::AffecterAttribut(n, u"Port", Format(u"%d", int32_t(PortDe(l.MasqueReseau))));
    if (!l.Hote.empty()) TXMLUtils::AffecterAttribut(n, u"Hote", l.Hote);
    TXMLUtils::AffecterAttribut(n, u"Empreinte", EmpreinteSha1EnHexa(l.Sha1Certificat));
    TXMLUtils::AffecterAttribut(n, u"AppId", l.AppId.ToString());
    if (!l.NomMagasin.empty()) TXMLUtils::AffecterAttribut(n, u"Magasin", l.NomMagasin);
  }
  // Read by every account, written by root only.
  return EcrireFichierAtomique(FFichier, TXMLUtils::DocumentEnOctets(d, true), 0644, true, false);
}

// The checks form a chain: each runs only while LCode is still zero, so the first failure is the
// one reported and nothing is written after it.
void TAdminConfigHttp::CreerReservation(const TypeReservationUrl& AReservation) {
  // Prefixes are matched without case and with their final "/" (added when missing).
  String p = AReservation.PrefixeUrl;
  // A path ending in "/app" becomes "/app/". The added slash is what gets stored, while the error
  // messages built from AReservation show the caller's own text.
  if (p.empty() || p.back() != u'/') p += u'/';
  TypeReservationUrl LReservation = TypeReservationUrl::Create(p, AReservation.Sddl);
  int32_t LCode = FSansSupportHttpApi ? ENOTSUP : 0;
  if (!LCode && (!PrefixeValide(LReservation) || LReservation.Sddl.empty())) LCode = EINVAL;
  if (!LCode) {
    try {
      // Parsed only to see whether it raises; the descriptor itself is dropped and the text is
      // stored as given.
      TDescripteurSecurite::Lire(LReservation.Sddl);
    } catch (const Exception&) {
      LCode = EINVAL;
    }
  }
  if (!LCode) {
    // This reading must come before the duplicate checks: an unreadable store raises here, whereas
    // PrefixeUrlDejaReserve would answer false for it.
    TypeContenu c = Lire();
    if (PrefixeUrlDejaReserve(p)) throw Exception(Format(ChargerRessource(SPrefixeUrlDejaReserve), {p}));
    // The same prefix in the other scheme holds the same host, port and path.
    const String m = MinusculesInvariant(p);
    // At most one of the two turns applies, because "https:" does not start with "http:": the "s"
    // stands where the colon is expected.
    for (auto [de, vers] : {std::pair<StringView, StringView>{u"http:", u"https:"}, {u"https:", u"http:"}}) {
      if (!StringView(m).starts_with(de)) continue;
      // The scheme is recognised in the lower-case copy but cut from p, so the rest keeps its
      // case: for "http:" the first 5 characters go and "https:" takes their place.
      const String v = String(vers) + p.substr(de.size());
      if (PrefixeUrlDejaReserve(v))
        throw Exception(Format(ChargerRessource(SPrefixeUrlConflit), {AReservation.PrefixeUrl, v}));
    }
    c.Reservations.push_back(std::move(LReservation));
    if (!Ecrire(c)) LCode = errno;
  }
  if (LCode) Lever(SEchecReservation, AReservation.PrefixeUrl, LCode);
}

// Matches on the prefix text without case; the SDDL plays no part. Unlike creation, no final "/"
// is added, so the prefix must be given as it was stored.
void TAdminConfigHttp::SupprimerReservation(const TypeReservationUrl& AReservation) {
  const String m = MinusculesInvariant(AReservation.PrefixeUrl);
  if (const int32_t LCode = Supprimer(&TypeContenu::Reservations, [&](const TypeReservationUrl& r) {
        return MinusculesInvariant(r.PrefixeUrl) == m;
      }))
    Lever(SEchecSuppressionReservation, AReservation.PrefixeUrl, LCode);
}

std::vector<TypeReservationUrl> TAdminConfigHttp::ListerReservationsUrl() { return Lire().Reservations; }

// Reservations that compare equal may end up in either order, since std::sort is not stable.
void TAdminConfigHttp::TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AReservations) {
  std::sort(AReservations.begin(), AReservations.end(), [](const TypeReservationUrl& a, const TypeReservationUrl& b) {
    return TComparateurReservationsUrl::Comparer(a, b) < 0;
  });
}

// The store is read before the arguments are checked, so an unreadable file raises its own message
// even for an invalid binding.
void TAdminConfigHttp::CreerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison) {
  TypeContenu c = Lire();
  const int f = ALiaison.MasqueReseau.ss_family;
  int32_t LCode = FSansSupportHttpApi ? ENOTSUP : 0;
  // Refuses an unknown family, port 0, a host name without SNI support, an all-zero thumbprint,
  // and a host holding a space or a control character (any code up to 32).
  if (!LCode && ((f != AF_INET && f != AF_INET6) || PortDe(ALiaison.MasqueReseau) == 0 ||
                 (!ALiaison.Hote.empty() && !FSupporteSni) || ALiaison.Sha1Certificat == TypeEmpreinteSha1{} ||
                 std::any_of(ALiaison.Hote.begin(), ALiaison.Hote.end(), [](char16_t ch) { return ch <= u' '; })))
    LCode = EINVAL;
  // The key leaves the certificate out: giving a host and port another certificate means removing
  // the existing binding first, otherwise the result is EEXIST.
  if (!LCode && std::any_of(c.Liaisons.begin(), c.Liaisons.end(),
                            [&](const TypeLiaisonCertificat& l) { return CleLiaison(l) == CleLiaison(ALiaison); }))
    LCode = EEXIST;
  if (!LCode) {
    c.Liaisons.push_back(ALiaison);
    if (!Ecrire(c)) LCode = errno;
  }
  // ObjetCertificat is a computed field, so the message names the certificate only if the caller
  // has filled it, for instance through MajChampsCalcules.
  if (LCode) Lever(SEchecCreationLiaison, ALiaison.ObjetCertificat, LCode);
}

// The certificate need not match: the key alone selects what is removed, and for a binding with a
// host that key ignores the address.
void TAdminConfigHttp::SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison) {
  if (const int32_t LCode = Supprimer(&TypeContenu::Liaisons, [&](const TypeLiaisonCertificat& l) {
        return CleLiaison(l) == CleLiaison(ALiaison);
      }))
    Lever(SEchecSuppressionLiaison, ALiaison.ObjetCertificat, LCode);
}

std::vector<TypeLiaisonCertificat> TAdminConfigHttp::ListerLiaisonsCertificats() {
  std::vector<TypeLiaisonCertificat> r;
  TypeContenu c = Lire();
  // Two passes put the SNI bindings first, each group keeping its file order. A binding for host
  // "site" has empty() false, which differs from LSni in the first pass only.
  for (bool LSni : {true, false}) {
    // Without SNI support the bindings with a host are left out of the list, though they remain in
    // the file.
    if (LSni && !FSupporteSni) continue;
    for (TypeLiaisonCertificat& l : c.Liaisons)
      if (l.Hote.empty() != LSni) {
        // The computed fields are filled before the copy, so the returned element carries them.
        l.MajChampsCalcules();
        r.push_back(l);
      }
  }
  return r;
}

// Raises at the first binding on the port whose certificate is absent or fails the test, and also
// when no binding uses the port; returning normally means that all those listed for it passed.
void TAdminConfigHttp::VerifierLiaisonsCertificatsAveclePort(uint16_t APortTcp) {
  const String LPort = Format(u"%d", int32_t(APortTcp));
  bool LTrouvee = false;
  for (const TypeLiaisonCertificat& l : ListerLiaisonsCertificats()) {
    // Both sides are decimal text without padding, so comparing the strings amounts to comparing
    // the port numbers.
    if (l.StrPortTcp != LPort) continue;
    // Noted before the certificate is examined: what matters for the final test is that a binding
    // exists.
    LTrouvee = true;
    try {
      TRef<ICertificat> c =
          OuvrirMagasinCertificatsSysteme(l.NomMagasin.empty() ? u"MY" : StringView(l.NomMagasin), true)
              ->ChercherParEmpreinte(l.Sha1Certificat);
      // Thrown inside the try so that it is wrapped with the host and port like any other failure.
      // When the earlier lookup failed too, ObjetCertificat already holds the "not found" text.
      if (!c) throw Exception(l.ObjetCertificat);
      TesterCertificatServeur(c.Get());
    } catch (const Exception& e) {
      throw Exception(Format(ChargerRessource(SLiaisonInvalide), {l.StrHote, l.StrPortTcp, e.Message()}));
    }
  }
  if (!LTrouvee) throw Exception(Format(ChargerRessource(SAucuneLiaisonPort), {int32_t(APortTcp)}));
}

// Gives one line per access entry, in the order of the list, or an empty description as soon as
// one part cannot be interpreted.
String TAdminConfigHttp::SddlEnClair(StringView ASddl, bool AInclureSddl) {
  String r;
  try {
    const TDescripteurSecurite d = TDescripteurSecurite::Lire(ASddl);
    if (!d.Dacl.Presente) {
      r = u"Aucun droit";
    } else if (d.Dacl.SansControleDAcces) {
      r = u"Droits illimités";
    } else {
      for (const TypeEntreeAcl& e : d.Dacl.Entrees) {
        const bool LAutorise = e.Type == u"A";
        // Only plain allow ("A") and deny ("D") entries have a wording; any other type abandons
        // the whole description.
        if (!LAutorise && e.Type != u"D") throw Exception(u"Type inconnu");
        const char16_t* LModele = nullptr;
        // The mask must equal one of these four values exactly: another combination of rights is
        // not split up but goes to the default case.
        switch (e.Masque) {
          case CDroitLecture:
            LModele = LAutorise ? u"%s peut lire" : u"%s ne peut pas lire";
            break;
          case CDroitTout:
            LModele = LAutorise ? u"%s peut écouter et déléguer" : u"%s ne peut ni écouter, ni déléguer";
            break;
          case CDroitExecution:
            LModele = LAutorise ? u"%s peut écouter" : u"%s ne peut pas écouter";
            break;
          case CDroitEcriture:
            LModele = LAutorise ? u"%s peut déléguer" : u"%s ne peut pas déléguer";
            break;
          default:
            throw Exception(u"Masque inconnu");
        }
        if (!r.empty()) r += u"\r\n";
        r += Format(StringView(LModele), {NomCompteDeSid(e.Sid)});
      }
    }
  } catch (const Exception&) {
    // Lines already built are dropped, so a partial list of rights is never taken for the complete
    // one.
    r.clear();
  }
  // Added even after a failed interpretation, so the raw text is still available; the result then
  // begins with the two line breaks.
  if (AInclureSddl) r += u"\r\n\r\n" + Format(u"SDDL : %s", String(ASddl));
  return r;
}

// The result has the same size and order as AReservations, so an index in one serves for the
// other.
std::vector<String> TAdminConfigHttp::DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations,
                                                    bool AInclureSddl) {
  std::vector<String> r;
  r.reserve(AReservations.size());
  for (const TypeReservationUrl& x : AReservations) r.push_back(SddlEnClair(x.Sddl, AInclureSddl));
  return r;
}

// Looks for the prefix without case and, when found, replaces AReservation by the stored entry,
// SDDL included; otherwise it is left as it was. A store that cannot be read also gives false.
bool TAdminConfigHttp::ChercherReservationParPrefixe(TypeReservationUrl& AReservation) {
  try {
    const String m = MinusculesInvariant(AReservation.PrefixeUrl);
    for (const TypeReservationUrl& r : Lire().Reservations)
      if (MinusculesInvariant(r.PrefixeUrl) == m) {
        AReservation = r;
        return true;
      }
  } catch (const Exception&) {
  }
  return false;
}

// A false answer does not prove the prefix free, since a failed reading gives it too; a caller
// that needs the difference must call Lire itself first.
bool TAdminConfigHttp::PrefixeUrlDejaReserve(StringView APrefixe) {
  TypeReservationUrl r;
  r.PrefixeUrl = String(APrefixe);
  return ChercherReservationParPrefixe(r);
}
