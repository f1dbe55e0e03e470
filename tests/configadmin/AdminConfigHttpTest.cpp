// The HTTP server configuration store: reservations and their conflicts, certificate bindings and
// what they show, the readable form of rights, the order of precedence, and the file itself.
#include "configadmin/AdminConfigHttp.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "DossierEssai.h"
#include "base/Exceptions.h"
#include "platform/DossiersProgramme.h"
#include "platform/GroupeProduit.h"
#include "system/Certificats.h"

namespace {

// Checks TAdminConfigHttp through the messages it throws and the lists it gives back. The fixture
// gives each test a fresh path for the XML store and an empty root for the certificate stores,
// passed through an environment variable. The state lives in the file and not in the object: a
// second object sees what the first wrote, and a rewritten file shows up in the next listing. The
// tests on readable rights and on sorting call static functions and need no fixture.
class AdminConfigHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The machine's certificate stores of this process, empty.
    setenv(CVariableRacineDossiers, CreerDossierTemporaireEssai("racine").c_str(), 1);
    // Only the path is prepared; the file does not exist until a first write, which lets a test
    // start from a missing store.
    FFichier = CreerDossierTemporaireEssai("config") + "/ConfigurationServeurHttp.xml";
  }
  // The environment belongs to the whole process, so a value left behind would reach the tests
  // that run next.
  void TearDown() override { unsetenv(CVariableRacineDossiers); }
  // Gives the text of the Exception thrown, or "(rien)" when the action succeeds, so success and
  // failure are checked by the same comparison. Other exception types escape and fail the test.
  static String Message(const std::function<void()>& AAction) {
    try {
      AAction();
    } catch (const Exception& e) {
      return e.Message();
    }
    return u"(rien)";
  }
  std::string FFichier;
};

TEST_F(AdminConfigHttp, ReservationsEtConflits) {
  TAdminConfigHttp a(FFichier);
  EXPECT_FALSE(a.SansSupportHttpApi());
  EXPECT_TRUE(a.ListerReservationsUrl().empty());  // no file yet: an empty store
  a.CreerReservation(TypeReservationUrl::Create(u"http://+:80/velarin/", u"D:(A;;GX;;;BU)"));
  a.CreerReservation(TypeReservationUrl::Create(u"https://relais.example:8443/velarin", u"D:(A;;GX;;;BU)"));

  struct Cas {
    const char* Nom;
    String Prefixe;
    String Attendu;
  };
  const std::vector<Cas> LCas = {
      {"le meme prefixe", u"http://+:80/velarin/", u"Le préfixe d'URL http://+:80/velarin/ est déjà réservé."},
      {"sans le / final", u"HTTP://+:80/velarin", u"Le préfixe d'URL HTTP://+:80/velarin/ est déjà réservé."},
      {"la forme https d'un prefixe http", u"https://+:80/velarin/",
       u"Le prefixe d'URL https://+:80/velarin/ ne peut pas être réservé car le préfixe http://+:80/velarin/ est déjà "
       u"réservé."},
      {"la forme http d'un prefixe https", u"http://relais.example:8443/velarin/",
       u"Le prefixe d'URL http://relais.example:8443/velarin/ ne peut pas être réservé car le préfixe "
       u"https://relais.example:8443/velarin/ est déjà réservé."},
      {"pas une adresse", u"ftp://+:21/x/",
       u"La réservation du préfixe d'URL ftp://+:21/x/ a échoué (0x00000016) : Invalid argument"},
  };
  for (const Cas& c : LCas)
    EXPECT_EQ(Message([&] { a.CreerReservation(TypeReservationUrl::Create(c.Prefixe, u"D:(A;;GX;;;BU)")); }), c.Attendu)
        << c.Nom;
  // Here the prefix is free and well formed; the rights string alone causes the refusal, with the
  // same code as a bad prefix.
  EXPECT_EQ(Message([&] { a.CreerReservation(TypeReservationUrl::Create(u"http://+:81/x/", u"n'importe quoi")); }),
            u"La réservation du préfixe d'URL http://+:81/x/ a échoué (0x00000016) : Invalid argument");

  // Another object reads what the first wrote; the file is root's, readable by all.
  TAdminConfigHttp b(FFichier);
  auto l = b.ListerReservationsUrl();
  // Two reservations were accepted; the six refused attempts above must have left nothing in the
  // file.
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].PrefixeUrl, u"https://relais.example:8443/velarin/");
  EXPECT_EQ(l[1].PrefixeUrlDecompose.PortTcp, 8443);
  struct stat st {};
  ASSERT_EQ(::stat(FFichier.c_str(), &st), 0);
  // The mask drops the file type but keeps the special bits, so a setuid or sticky bit would also
  // fail the comparison.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // Only the prefix is filled in; the search completes the same object with the stored rights.
  TypeReservationUrl r;
  r.PrefixeUrl = u"http://+:80/velarin/";
  EXPECT_TRUE(b.ChercherReservationParPrefixe(r));
  EXPECT_EQ(r.Sddl, u"D:(A;;GX;;;BU)");

  // The prefix alone designates the reservation: the rights are empty here, yet the stored entry
  // is removed. The second attempt finds nothing and reports 2, ENOENT.
  b.SupprimerReservation(TypeReservationUrl::Create(u"http://+:80/velarin/", u""));
  EXPECT_EQ(Message([&] { b.SupprimerReservation(TypeReservationUrl::Create(u"http://+:80/velarin/", u"")); }),
            u"La suppression de la réservation du préfixe d'URL http://+:80/velarin/ a échoué (0x00000002) : No such "
            u"file or directory");
  EXPECT_FALSE(b.PrefixeUrlDejaReserve(u"http://+:80/velarin/"));
}

TEST_F(AdminConfigHttp, UnFichierHostileNeDonneRienDInutilisable) {
  // The first binding has a port above 65535 and a one-byte fingerprint. The second has a full
  // 20-byte fingerprint but an unknown family and an address that is none. The temporary stream
  // closes at the end of the statement, so the text is on disk before it is read.
  std::ofstream(FFichier) << "<ConfigurationServeurHttp><Liaison Famille='2' Adresse='0.0.0.0' Port='99999' "
                             "Empreinte='00'/><Liaison Famille='7' Adresse='x' Port='1' "
                             "Empreinte='0102030405060708090A0B0C0D0E0F1011121314'/><Reservation Prefixe='x'/>"
                             "</ConfigurationServeurHttp>";
  TAdminConfigHttp a(FFichier);
  EXPECT_TRUE(a.ListerLiaisonsCertificats().empty());
  EXPECT_EQ(a.ListerReservationsUrl().size(), 1u);  // kept as written, its parts empty
  // Replaces the whole content. The same object must read the file again and report the malformed
  // XML, not return an empty or earlier list.
  std::ofstream(FFichier) << "<pas du xml";
  EXPECT_NE(Message([&] { a.ListerReservationsUrl(); }).find(u"La lecture de la configuration du serveur HTTP"),
            String::npos);
}

TEST_F(AdminConfigHttp, LiaisonsEtCeQuEllesMontrent) {
  TAdminConfigHttp a(FFichier);
  TypeEmpreinteSha1 e;
  // Bytes 1 to 20, which read 0102...1314 in hexadecimal: the text expected below in place of a
  // certificate name.
  for (size_t i = 0; i < 20; ++i) e.Valeur[i] = uint8_t(i + 1);
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"0.0.0.0", 443, e));
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"192.0.2.7", 8443, e));
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET6, u"::1", 443, e));
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET6, u"::", 443, e));
  // Same address and port as the first binding, but with a host name, which makes it a distinct
  // entry.
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"0.0.0.0", 443, e, u"relais.example"));
  // The same address and port again, without a host name, is a duplicate: 0x11 is 17, EEXIST on
  // Linux.
  EXPECT_NE(Message([&] {
              a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"0.0.0.0", 443, e));
            }).find(u"(0x00000011)"),
            String::npos);

  const auto l = a.ListerLiaisonsCertificats();
  ASSERT_EQ(l.size(), 5u);
  // The binding with a host name was created last but is listed first. The all-zero address of
  // either family is shown as the default host, another address as a network mask, and the IPv6
  // mask carries the port in its label as well.
  const std::vector<std::pair<String, String>> LAttendu = {
      {u"relais.example", u"443"},
      {u"Hôte par défaut pour IP v4", u"443"},
      {u"Masque réseau IP v4 : 192.0.2.7", u"8443"},
      {u"Masque réseau IP v6 : [::1]:443", u"443"},
      {u"Hôte par défaut pour IP v6", u"443"},
  };
  for (size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(l[i].StrHote, LAttendu[i].first) << i;
    EXPECT_EQ(l[i].StrPortTcp, LAttendu[i].second) << i;
    EXPECT_EQ(l[i].ObjetCertificat, u"Certificat introuvable 0102030405060708090A0B0C0D0E0F1011121314") << i;
  }

  // Two different failures: port 8080 has no binding at all, while 8443 has one whose certificate
  // is in no store. The second message names the binding and repeats its certificate text.
  EXPECT_EQ(Message([&] { a.VerifierLiaisonsCertificatsAveclePort(8080); }),
            u"Aucune liaison avec un certificat n'a été définie pour le port 8080.");
  EXPECT_EQ(Message([&] { a.VerifierLiaisonsCertificatsAveclePort(8443); }),
            u"La liaison pour Masque réseau IP v4 : 192.0.2.7:8443 est invalide : Certificat introuvable "
            u"0102030405060708090A0B0C0D0E0F1011121314");

  a.SupprimerLiaisonCertificat(l[0]);
  EXPECT_EQ(a.ListerLiaisonsCertificats().size(), 4u);
  // The listed value still describes the binding just removed, so deleting it again must report
  // ENOENT.
  EXPECT_NE(Message([&] { a.SupprimerLiaisonCertificat(l[0]); }).find(u"(0x00000002)"), String::npos);
}

TEST_F(AdminConfigHttp, LiaisonDUnCertificatUtilisable) {
  // A certificate signed by a root the machine trusts, with its key, in the machine's "MY" store: the
  // binding shows its name and passes the check; the same store without the root fails it.
  const std::string d = CreerDossierTemporaireEssai("pki");
  // Creates a root, then a server key and request, then signs the request with the host name and
  // server usage as extensions. The last step writes the SHA-1 fingerprint without its label and
  // colons. The steps are chained, so a failure stops the rest, except that the final pipeline
  // returns the status of sed.
  const std::string LCommandes =
      "cd '" + d +
      "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ac.key -out ac.pem -days 30 -subj '/CN=AC Essai' "
      "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign >/dev/null 2>&1 && "
      "openssl req -newkey rsa:2048 -nodes -keyout s.key -out s.csr -subj '/CN=relais.example' >/dev/null 2>&1 && "
      "printf 'subjectAltName=DNS:relais.example\\nextendedKeyUsage=serverAuth\\n' > s.ext && "
      "openssl x509 -req -in s.csr -CA ac.pem -CAkey ac.key -set_serial 7 -days 30 -extfile s.ext -out s.pem "
      ">/dev/null 2>&1 && openssl x509 -in s.pem -noout -fingerprint -sha1 | sed 's/.*=//; s/://g' > s.sha1";
  ASSERT_EQ(std::system(LCommandes.c_str()), 0);
  const std::string LMagasin = DossierMagasinsCertificats(true) + "/MY";
  std::filesystem::create_directories(LMagasin);
  // The certificate and its private key go into a single PEM file of the store.
  ASSERT_EQ(std::system(("cat '" + d + "/s.pem' '" + d + "/s.key' > '" + LMagasin + "/s.pem'").c_str()), 0);
  std::string LHexa;
  std::ifstream(d + "/s.sha1") >> LHexa;
  // Catches an empty or truncated fingerprint, which the exit status above would not reveal,
  // before it is cut into bytes.
  ASSERT_EQ(LHexa.size(), 40u);
  TypeEmpreinteSha1 e;
  // Two hexadecimal digits make one byte: i = 1 reads characters 2 and 3, and i = 19 reads the
  // last two.
  for (size_t i = 0; i < 20; ++i) e.Valeur[i] = uint8_t(std::stoi(LHexa.substr(2 * i, 2), nullptr, 16));

  TAdminConfigHttp a(FFichier);
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"0.0.0.0", 8443, e, u"relais.example"));
  ASSERT_EQ(a.ListerLiaisonsCertificats().size(), 1u);
  EXPECT_EQ(a.ListerLiaisonsCertificats()[0].ObjetCertificat, u"relais.example");

  const char* LAncien = std::getenv("SSL_CERT_FILE");
  // The value is copied because setenv may invalidate what getenv returned. Afterwards LAncien is
  // only tested for null, to tell an unset variable from an empty one.
  const std::string LSauve = LAncien ? LAncien : "";
  // OpenSSL takes its default trusted certificates from the file this variable names, so the
  // test's own root becomes trusted without touching the system.
  setenv("SSL_CERT_FILE", (d + "/ac.pem").c_str(), 1);
  EXPECT_EQ(Message([&] { a.VerifierLiaisonsCertificatsAveclePort(8443); }), u"(rien)");
  setenv("SSL_CERT_FILE", (d + "/s.pem").c_str(), 1);  // its root no longer trusted
  // Only the start is compared; what follows is the reason given for the failed check.
  EXPECT_TRUE(Message([&] {
                a.VerifierLiaisonsCertificatsAveclePort(8443);
              }).starts_with(u"La liaison pour relais.example:8443 est invalide : "));
  // Puts the variable back as it was, removing it if it was not set, so later tests see the usual
  // trust.
  if (LAncien)
    setenv("SSL_CERT_FILE", LSauve.c_str(), 1);
  else
    unsetenv("SSL_CERT_FILE");
}

TEST(AdminConfigHttpDroits, DroitsEnClair) {
  const String g = Utf8VersChaine(GroupeUtilisateursDedie());
  // Each entry of the list gives its own line, joined by CR LF, and entries are not merged: two
  // refusals for BU give two lines. BU and WD both appear as the dedicated group, and S-1-22-1-0
  // as root. A string without a D: part reads as no rights, whereas an empty D: gives an empty
  // text.
  const std::vector<std::pair<String, String>> LCas = {
      {u"D:(A;;GX;;;BU)", g + u" peut écouter"},
      {u"D:(A;;GW;;;BU)(D;;GR;;;S-1-22-1-0)", g + u" peut déléguer\r\nroot ne peut pas lire"},
      {u"D:(A;;GA;;;S-1-22-1-0)(D;;GA;;;WD)",
       u"root peut écouter et déléguer\r\n" + g + u" ne peut ni écouter, ni déléguer"},
      {u"D:(D;;GX;;;BU)(D;;GW;;;BU)", g + u" ne peut pas écouter\r\n" + g + u" ne peut pas déléguer"},
      {u"D:(A;;GXGW;;;BU)", u""},  // a mask outside the table
      {u"D:", u""},                // no entry
      {u"O:BA", u"Aucun droit"},
      {u"D:NO_ACCESS_CONTROL", u"Droits illimités"},
      {u"pas du SDDL", u""},
  };
  for (auto& [s, t] : LCas) EXPECT_EQ(TAdminConfigHttp::SddlEnClair(s, false), t) << ChaineVersUtf8(s);
  // With the flag set, the raw SDDL follows a blank line even when there is no readable text, so
  // rights outside the table can still be seen.
  EXPECT_EQ(TAdminConfigHttp::SddlEnClair(u"D:(A;;GXGW;;;BU)", true), u"\r\n\r\nSDDL : D:(A;;GXGW;;;BU)");
  EXPECT_EQ(TAdminConfigHttp::DroitsEnClair({TypeReservationUrl::Create(u"http://+:80/", u"D:(A;;GX;;;BU)")}, true),
            std::vector<String>{g + u" peut écouter\r\n\r\nSDDL : D:(A;;GX;;;BU)"});
}

TEST(AdminConfigHttpDroits, OrdreDePreseance) {
  std::vector<TypeReservationUrl> l;
  for (const char16_t* p :
       {u"http://*:80/", u"http://relais.example:80/b/", u"http://+:8080/", u"https://*:443/", u"http://+:80/z/",
        u"http://relais.example:80/a/", u"https://+:8443/", u"http://autre.example:1/", u"http://+:80/a/"})
    l.push_back(TypeReservationUrl::Create(p, u"D:(A;;GX;;;BU)"));
  // Sorts in place; the loop below then keeps just the prefixes for comparison.
  TAdminConfigHttp::TrierListeReservationsUrl(l);
  std::vector<String> r;
  r.reserve(l.size());
  for (auto& x : l) r.push_back(x.PrefixeUrl);
  EXPECT_EQ(r, (std::vector<String>{u"https://+:8443/", u"https://*:443/", u"http://+:80/a/", u"http://+:80/z/",
                                    u"http://+:8080/", u"http://autre.example:1/", u"http://relais.example:80/a/",
                                    u"http://relais.example:80/b/", u"http://*:80/"}));
}

}  // namespace
