/*
 * Checks address and port handling: parsing, ordering, splitting a range of addresses into prefix
 * blocks, and the rules that accept or refuse a port. Tables and fixed examples cover the known
 * cases. Range splitting is also compared with Python's ipaddress module, and service names with
 * getent, so these tests need both programs and a filled service database. Text that is not an
 * address gives an empty kind or a false result here, whereas converting a bad port raises an
 * exception.
 */
#include "communication/AdresseIP.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "Outils.h"
#include "base/Exceptions.h"

namespace {

TypeAdresseIP Ip(const char16_t* t) { return TypeAdresseIP::FromString(t); }
}  // namespace

TEST(TypeAdresseIP, PrefixeEtBornes) {
  auto a = Ip(u"10.0.0.0/8");
  ASSERT_EQ(a.GenreIP(), TypeAdresseIP::TypeGenreIP::GenreIPv4);
  // Prefixe counts host bits, not the prefix length: /8 leaves 32 - 8 = 24. A single address
  // therefore has 0, and its text drops the "/32".
  EXPECT_EQ(a.Prefixe, 24);
  EXPECT_EQ(U(a.Premier().EnChaine()), "10.0.0.0/8");
  EXPECT_EQ(U(a.Dernier().EnChaine()), "10.255.255.255/8");
  String ad, pr;
  // The slash goes with the prefix part, so joining the two strings gives the full text back.
  a.Dernier().GetAdressePrefixe(ad, pr);
  EXPECT_EQ(U(ad), "10.255.255.255");
  EXPECT_EQ(U(pr), "/8");
  EXPECT_EQ(U(a.EnChaine()), "10.0.0.0/8");
  auto b = Ip(u"1.2.3.4/32");
  EXPECT_EQ(b.Prefixe, 0);
  EXPECT_EQ(U(b.EnChaine()), "1.2.3.4");
}

TEST(TypeAdresseIP, TextesLus) {
  struct Cas {
    const char* nom;
    const char16_t* texte;
    TypeAdresseIP::TypeGenreIP genre;
    const char* enChaine;
  } cas[] = {
      {"slash et lettres", u"1.2.3.4/ab", TypeAdresseIP::TypeGenreIP::Vide, ""},
      {"espaces partout", u" 192 .168.1. 7 ", TypeAdresseIP::TypeGenreIP::GenreIPv4, "192.168.1.7"},
      {"ipv6 prefixe", u"2001:db8::/32", TypeAdresseIP::TypeGenreIP::GenreIPv6, "2001:db8::/32"},
      {"ipv6 simple", u"::1", TypeAdresseIP::TypeGenreIP::GenreIPv6, "::1"},
      {"vide", u"", TypeAdresseIP::TypeGenreIP::Vide, ""},
      {"nom", u"localhost", TypeAdresseIP::TypeGenreIP::Vide, ""},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    auto a = Ip(c.texte);
    EXPECT_EQ(a.GenreIP(), c.genre);
    EXPECT_EQ(U(a.EnChaine()), c.enChaine);
    // EstValide must agree with the kind found by parsing, so both are checked on the same text.
    EXPECT_EQ(TypeAdresseIP::EstValide(c.texte), c.genre != TypeAdresseIP::TypeGenreIP::Vide);
  }
}

TEST(TypeAdresseIP, OrdreEtEgalite) {
  auto v4 = Ip(u"255.255.255.255"), v6 = Ip(u"::");
  EXPECT_TRUE(v4 < v6);
  EXPECT_FALSE(v6 < v4);
  auto a = Ip(u"10.0.0.0/8"), b = Ip(u"10.0.0.0/16");
  // Equality ignores the prefix while the order takes it into account: here a == b and b < a hold
  // together. Code that must tell blocks apart has to compare Prefixe too.
  EXPECT_TRUE(a == b);
  int r;
  EXPECT_TRUE(TypeAdresseIP::ComparaisonAdresseIP(b, a, r));
  EXPECT_EQ(r, -1);  // 16 host bits before 24
  EXPECT_TRUE(b < a);
  bool d;
  // The carry passes into the next byte. The flag reports running off the end of the address
  // space, upwards from the last address or downwards from the first.
  EXPECT_EQ(U(Ip(u"0.0.0.255").Incre(d).EnChaine()), "0.0.1.0");
  EXPECT_FALSE(d);
  Ip(u"255.255.255.255").Incre(d);
  EXPECT_TRUE(d);
  Ip(u"::").Decre(d);
  EXPECT_TRUE(d);
}

TEST(TypeAdresseIP, IntervallesDeLaDescription) {
  // 256 addresses starting on a multiple of 256 make one block with 8 host bits.
  auto b = TypeAdresseIP::ConvertirInterval(Ip(u"192.168.1.0"), Ip(u"192.168.1.255"));
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(U(b[0].Premier().EnChaine()), "192.168.1.0/24");
  EXPECT_EQ(b[0].Prefixe, 8);
  EXPECT_EQ(U(String(b[0].Dernier().EnChaine())), "192.168.1.255/24");
  // Two addresses, but .1 is odd and cannot start a /31, so each gets its own block.
  auto c = TypeAdresseIP::ConvertirInterval(Ip(u"10.0.0.1"), Ip(u"10.0.0.2"));
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(U(c[0].EnChaine()), "10.0.0.1");
  EXPECT_EQ(U(c[1].EnChaine()), "10.0.0.2");
  // 5 to 12: 5, 6-7, 12, 8-11.
  auto d = TypeAdresseIP::ConvertirInterval(Ip(u"10.0.0.5"), Ip(u"10.0.0.12"));
  std::vector<std::string> t;
  t.reserve(d.size());
  for (auto& x : d) t.push_back(U(x.Premier().EnChaine()));
  // 5 is odd and stands alone, 6-7 is an aligned pair, 8-11 an aligned group of four, and 12 is
  // left over. The result is not in address order: 12 comes before 8.
  EXPECT_EQ(t, (std::vector<std::string>{"10.0.0.5", "10.0.0.6/31", "10.0.0.12", "10.0.0.8/30"}));
  auto e = TypeAdresseIP::ConvertirInterval(Ip(u"10.0.0.12"), Ip(u"10.0.0.5"));
  ASSERT_EQ(e.size(), d.size());
  // Prefixe is compared separately because == does not look at it.
  for (size_t i = 0; i < d.size(); ++i) EXPECT_TRUE(d[i] == e[i] && d[i].Prefixe == e[i].Prefixe);
}

// Blocks compared as sets with the interpreter's own summarisation.
TEST(TypeAdresseIP, IntervallesCommeLOracle) {
  // The fixed seed gives the same ranges on each run, so a failure can be reproduced.
  std::mt19937_64 g(12345);
  std::vector<std::pair<std::string, std::string>> intervalles = {
      {"0.0.0.0", "255.255.255.255"},
      {"0.0.0.0", "0.0.0.0"},
      {"10.0.0.0", "10.0.0.255"},
      {"10.0.0.1", "10.0.1.254"},
      {"1.2.3.4", "200.1.1.1"},
      {"::", "::ffff"},
      {"2001:db8::1", "2001:db8::1:0:0:5"},
      {"::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe"},
  };
  for (int i = 0; i < 40; ++i) {
    uint32_t a = static_cast<uint32_t>(g()), b = static_cast<uint32_t>(g());
    // Odd turns give short ranges, under 5000 apart; even turns keep two unrelated addresses. The
    // sum can wrap past 32 bits, which the swap below puts back in order, as the Python function
    // refuses a first address above the last.
    if (i % 2) b = a + static_cast<uint32_t>(g() % 5000);
    if (b < a) std::swap(a, b);
    in_addr x{htonl(a)}, y{htonl(b)};
    // inet_ntoa returns a static buffer, so the first text must be copied before the second call
    // overwrites it.
    std::string sa = inet_ntoa(x);
    std::string sb = inet_ntoa(y);
    intervalles.push_back({sa, sb});
  }
  // Prints one line per range, each block as its network address in hexadecimal, a slash and the
  // prefix length.
  std::string script =
      "import ipaddress,sys\n"
      "for l in sys.stdin:\n"
      "  a,b=l.split()\n"
      "  n=sorted('%x/%d'%(int(x.network_address),x.prefixlen) for x in "
      "ipaddress.summarize_address_range(ipaddress.ip_address(a),ipaddress.ip_address(b)))\n"
      "  print(' '.join(n))\n";
  std::string entree;
  for (auto& [a, b] : intervalles) entree.append(a).append(" ").append(b).append("\n");
  std::string sortie = ExecuterPython(script, entree);
  std::vector<std::string> lignes = DecouperLignes(sortie);
  // Stops here if the script failed midway: the loop below indexes the lines by range number.
  ASSERT_EQ(lignes.size(), intervalles.size()) << sortie;
  for (size_t i = 0; i < intervalles.size(); ++i) {
    auto& [a, b] = intervalles[i];
    SCOPED_TRACE(std::string(a).append(" - ").append(b));
    // Swapped bounds give the same blocks.
    auto blocs = TypeAdresseIP::ConvertirInterval(Ip(Utf8VersChaine(b).c_str()), Ip(Utf8VersChaine(a).c_str()));
    std::set<std::string> nous;
    for (auto& x : blocs) {
      // Same form as the oracle's: first address in hexadecimal, "/", prefix length.
      auto p = x.Premier();
      std::string h;
      char t[16];
      for (uint32_t w : p.Addr) {
        // Eight digits per word keep the zeros inside the address; without the padding, words
        // would run together wrongly.
        std::snprintf(t, sizeof t, "%08x", w);
        h += t;
      }
      // Drops leading zeros as Python's %x does: 0a000000 becomes a000000. For an all-zero address
      // the search finds nothing, and the minimum keeps one final "0".
      h.erase(0, std::min(h.find_first_not_of('0'), h.size() - 1));
      // Turns host bits back into a prefix length: for a /24 in IPv4, 32 - 8 = 24.
      nous.insert(h + "/" + std::to_string(p.Addr.size() * 32 - p.Prefixe));
    }
    std::set<std::string> eux;
    for (auto& m : DecouperMots(lignes[i])) eux.insert(m);
    std::vector<std::string> seulsNous, seulsEux;
    // Differences are taken both ways so that the failure message shows which side has the extra
    // blocks. std::set supplies the sorted input that set_difference requires.
    std::set_difference(nous.begin(), nous.end(), eux.begin(), eux.end(), std::back_inserter(seulsNous));
    std::set_difference(eux.begin(), eux.end(), nous.begin(), nous.end(), std::back_inserter(seulsEux));
    EXPECT_TRUE(seulsNous.empty() && seulsEux.empty())
        << "ours only: " << testing::PrintToString(seulsNous) << " oracle only: " << testing::PrintToString(seulsEux);
    EXPECT_EQ(nous.size(), blocs.size());  // no block twice
  }
}

TEST(TIPAddress, LectureEtTexte) {
  auto a = TIPAddress::Parse(u"127.0.0.1");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsLoopback());
  EXPECT_EQ(U(a->ToString()), "127.0.0.1");
  auto b = TIPAddress::Parse(u"255.255.255.255");
  ASSERT_TRUE(b);
  // All ones is a valid address and must not be mistaken for a failure, although inet_addr returns
  // that same value on error.
  EXPECT_EQ(b->Address(), 0xFFFFFFFFu);
  auto c = TIPAddress::Parse(u"fe80::1/64");
  ASSERT_TRUE(c);
  // Scope keeps the number as written after the slash, unlike Prefixe, which counts host bits.
  EXPECT_EQ(c->Scope(), 64u);
  EXPECT_EQ(U(c->ToString()), "fe80::1/64");
  EXPECT_FALSE(TIPAddress::Parse(u"pas une adresse"));
  // TryParse returns the error message, so an empty string means success. The second form also
  // hands back the address text with the outer spaces removed.
  EXPECT_EQ(U(TIPAddress::TryParse(u"x.y")), "la chaîne x.y n'est pas une adresse valide");
  String f;
  EXPECT_TRUE(TIPAddress::TryParse(u" 10.1.2.3 ", f).empty());
  EXPECT_EQ(U(f), "10.1.2.3");
  // The flag decides whether loopback counts as local; text that is not an address gives false.
  EXPECT_TRUE(EstAdresseLocale(u"127.0.0.1", true));
  EXPECT_FALSE(EstAdresseLocale(u"127.0.0.1", false));
  EXPECT_FALSE(EstAdresseLocale(u"n'importe quoi", true));
}

TEST(Ports, AnalyseEtGenres) {
  struct Cas {
    const char* nom;
    const char16_t* texte;
    TypeGenrePort genre;
    int32_t port;
  } cas[] = {
      {"service smtp", u"smtp", gpReserve, 25},
      {"zero", u"0", gpNul, 0},
      {"vide", u"", gpNul, 0},
      {"trop grand", u"70000", gpNumeroInvalide, 0},
      {"negatif", u"-1", gpNumeroInvalide, 0},
      {"enregistre", u"8080", gpEnregistre, 8080},
      {"dynamique", u"55000", gpDynamique, 55000},
      {"inconnu", u"service-qui-n-existe-pas", gpServiceInconnu, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Starts at a value no case expects, so an output left unset on an error path would show.
    int32_t p = -1;
    EXPECT_EQ(AnalyserPort(c.texte, p), c.genre);
    EXPECT_EQ(p, c.port);
  }
  EXPECT_EQ(PortDepuisChaine(u"1024"), 1024);
  try {
    // AnalyserPort accepts "0" as a null port, but the conversion refuses it.
    PortDepuisChaine(u"0");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(U(e.Message()), "0 n'est pas un numéro de port valide.");
  }
  EXPECT_EQ(U(PortEnChaine(0)), "");
  EXPECT_EQ(U(PortEnChaine(443)), "443");
}

// Service names resolve as the operating system's service database says.
TEST(Ports, ServicesCommeGetent) {
  for (const char* nom : {"smtp", "http", "https", "ssh", "imaps", "domain"}) {
    SCOPED_TRACE(nom);
    std::string sortie = ExecuterCommande(std::string("getent services ") + nom + "/tcp");
    // "smtp                  25/tcp mail"
    auto mots = DecouperMots(sortie);
    // The second word is read just below, so a service missing from the database must stop the
    // test here.
    ASSERT_GE(mots.size(), 2u) << sortie;
    // stoi stops at the slash: "25/tcp" gives 25.
    int attendu = std::stoi(mots[1]);
    int32_t p;
    AnalyserPort(Utf8VersChaine(nom), p);
    EXPECT_EQ(p, attendu);
  }
}

TEST(Ports, Verifications) {
  String m;
  // With no forbidden list, the array is null and its last index is -1.
  EXPECT_FALSE(VerifierPort(0, true, nullptr, -1, m));
  EXPECT_EQ(U(m), "0 n'est pas un numéro de port valide.");
  // A reserved port is accepted, but with false as second argument the message carries a warning.
  // A non-empty message therefore does not mean refusal; the return value decides.
  EXPECT_TRUE(VerifierPort(80, false, nullptr, -1, m));
  EXPECT_EQ(U(m),
            "80 est un numéro de port TCP réservé. Il est possible que cela pose des problèmes de compatibilité avec "
            "d'autres applications.");
  EXPECT_TRUE(VerifierPort(80, true, nullptr, -1, m));
  // m still held the warning from the previous call, so this shows that a call with nothing to say
  // clears it.
  EXPECT_EQ(U(m), "");
  const uint16_t interdits[] = {8080, 55000, 3000};
  // The number after the array is its last index, not its length: 1 covers 8080 and 55000 and
  // leaves out 3000.
  EXPECT_FALSE(VerifierPort(55000, true, interdits, 1, m));
  EXPECT_EQ(U(m), "Le port 55000 n'est pas autorisé dans ce contexte");
  EXPECT_TRUE(VerifierPort(3000, true, interdits, 1, m));  // beyond the last index
  int32_t p;
  // An unknown name and an out-of-range number are both refused, each with its own message.
  EXPECT_FALSE(VerifierPortTexte(u"nimporte", true, interdits, 2, p, m));
  EXPECT_EQ(U(m), "Impossible de trouver le service nimporte. Vérifier l'orthographe ou définir le service.");
  EXPECT_FALSE(VerifierPortTexte(u"99999", true, interdits, 2, p, m));
  EXPECT_EQ(U(m), "99999 n'est pas un numéro de port valide.");
  // The name is resolved first, then its port is checked against the whole list, since 2 is the
  // last index.
  EXPECT_TRUE(VerifierPortTexte(u"https", true, interdits, 2, p, m));
  EXPECT_EQ(p, 443);
}
