// The address entries of the security screen without the screen: what the
// two cells of a list make of what is typed, the table's one order and its
// duplicates, and the range arithmetic of the entries and of the IP range
// dialog checked against Python's ipaddress, IPv4 and IPv6.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "Oracle.h"
#include "base/Chaine.h"
#include "discovery_qt/FicheAjoutePlageIP.h"
#include "security_qt/EntreesSecurite.h"

namespace {

std::string U(const String& s) { return ChaineVersUtf8(s); }

struct TCasSaisie {
  const char* Nom;
  const char16_t* Debut;
  const char16_t* Fin;  // nullptr: the start is refused before
  TypeRefusEntreeSecurite Refus;
  const char16_t* IPDebut;  // as stored, with its /n
  const char16_t* IPFin;
};

TEST(EntreesSecurite, SaisieNormalisee) {
  using enum TypeRefusEntreeSecurite;
  const TCasSaisie LCas[] = {
      {"a range that is one block becomes it", u"10.0.0.0", u"10.255.255.255", Aucun, u"10.0.0.0/8", u""},
      {"a range of two addresses kept", u"192.168.1.10", u"192.168.1.20", Aucun, u"192.168.1.10", u"192.168.1.20"},
      {"an end below the start swaps them", u"192.168.1.20", u"192.168.1.10", Aucun, u"192.168.1.10", u"192.168.1.20"},
      {"a block validated with its own end", u"10.0.0.0/8", u"10.255.255.255", Aucun, u"10.0.0.0/8", u""},
      {"a block typed from inside starts at its first address", u"10.0.0.9/24", u"10.0.0.255", Aucun, u"10.0.0.0/24",
       u""},
      {"a block's end below its start", u"10.0.0.0/8", u"9.255.255.255", Aucun, u"9.255.255.255", u"10.255.255.255"},
      {"a single address, end the same", u"10.0.0.9", u"10.0.0.9", Aucun, u"10.0.0.9", u""},
      {"an end of the full length is one address", u"10.0.0.9", u"10.0.0.9/32", Aucun, u"10.0.0.9", u""},
      {"an end typed as a block", u"10.0.0.1", u"10.0.0.9/24", FinEnBloc, u"10.0.0.1", u""},
      {"an IPv6 end after an IPv4 start", u"10.0.0.1", u"2001:db8::1", FamillesDifferentes, u"10.0.0.1", u""},
      {"an end that is no address", u"10.0.0.1", u"10.0.0.256", AdresseInvalide, u"10.0.0.1", u""},
      {"a start that is no address", u"pas une adresse", nullptr, AdresseInvalide, u"", u""},
      {"an IPv6 range that is one block", u"2001:db8::", u"2001:db8::ffff", Aucun, u"2001:db8::/112", u""},
      {"an IPv6 range", u"2001:db8::5", u"2001:db8::1", Aucun, u"2001:db8::1", u"2001:db8::5"},
      {"the whole IPv6 space", u"::", u"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", Aucun, u"::/0", u""},
  };
  for (const TCasSaisie& k : LCas) {
    SCOPED_TRACE(k.Nom);
    TypeIPBlackListage e;
    e.Genre = ParametreSecurite_AdressePrivilegiee;
    const TypeRefusEntreeSecurite r = SaisirDebutEntree(e, k.Debut);
    if (k.Fin == nullptr) {
      EXPECT_EQ(r, k.Refus);
      EXPECT_TRUE(e.IPDebut.EstVide());
      continue;
    }
    ASSERT_EQ(r, Aucun);
    EXPECT_EQ(SaisirFinEntree(e, k.Fin), k.Refus);
    EXPECT_EQ(U(e.IPDebut.EnChaine()), U(k.IPDebut));
    EXPECT_EQ(U(e.IPFin.EnChaine()), U(k.IPFin));
    EXPECT_EQ(e.Genre, ParametreSecurite_AdressePrivilegiee);
  }
  // The messages of the three refusals.
  EXPECT_EQ(MessageRefusEntree(TypeRefusEntreeSecurite::AdresseInvalide), u"Adresse invalide");
  EXPECT_EQ(MessageRefusEntree(TypeRefusEntreeSecurite::FamillesDifferentes),
            u"Les adresses de début et de fin doivent être du même type (IPv4 ou IPv6)");
  EXPECT_EQ(MessageRefusEntree(TypeRefusEntreeSecurite::FinEnBloc), u"Format invalide pour une fin d'intervalle");
}

TEST(EntreesSecurite, TextesDesCellules) {
  TypeIPBlackListage e;
  EXPECT_EQ(LongueurMaxEntree(e), 39) << "a new entry";
  ASSERT_EQ(SaisirDebutEntree(e, u"10.0.0.0/8"), TypeRefusEntreeSecurite::Aucun);
  // The end cell is pre-filled with the block's last address.
  EXPECT_EQ(TexteDebutEntree(e), u"10.0.0.0");
  EXPECT_EQ(TexteFinEntree(e), u"10.255.255.255");
  EXPECT_EQ(TexteEntreeSecurite(e), u"10.0.0.0/8");
  EXPECT_EQ(LongueurMaxEntree(e), 15);
  ASSERT_EQ(SaisirFinEntree(e, u"10.0.0.3"), TypeRefusEntreeSecurite::Aucun);
  EXPECT_EQ(TexteEntreeSecurite(e), u"10.0.0.0/30");
  ASSERT_EQ(SaisirFinEntree(e, u"10.0.0.4"), TypeRefusEntreeSecurite::Aucun);
  EXPECT_EQ(TexteEntreeSecurite(e), u"10.0.0.0 - 10.0.0.4");
  EXPECT_EQ(TexteFinEntree(e), u"10.0.0.4");
  ASSERT_EQ(SaisirDebutEntree(e, u"2001:db8::1"), TypeRefusEntreeSecurite::Aucun);
  EXPECT_EQ(LongueurMaxEntree(e), 39);
}

TypeIPBlackListage Entree(TypeParametreSecuriteClientServeur AGenre, const char16_t* ADebut,
                          const char16_t* AFin = u"") {
  TypeIPBlackListage e;
  e.Genre = AGenre;
  e.IPDebut = TypeAdresseIP::FromString(ADebut);
  e.IPFin = TypeAdresseIP::FromString(AFin);
  return e;
}

std::vector<std::string> Textes(const std::vector<TypeIPBlackListage>& AEntrees) {
  std::vector<std::string> r;
  r.reserve(AEntrees.size());
  for (const TypeIPBlackListage& e : AEntrees)
    r.push_back(std::to_string(static_cast<int>(e.Genre)) + ":" + U(TexteEntreeSecurite(e)));
  return r;
}

TEST(EntreesSecurite, TableEnOrdreSansDoublon) {
  TXiAffichageParametreSecurite t;
  t.Ajouter(Entree(ParametreSecurite_AdresseInterdite, u"10.0.0.5"));
  t.Ajouter(Entree(ParametreSecurite_AdressePrivilegiee, u"2001:db8::1"));
  const int32_t n = t.Ajouter(Entree(ParametreSecurite_AdressePrivilegiee, u"192.168.1.10", u"192.168.1.20"));
  t.Ajouter(Entree(ParametreSecurite_AdressePrivilegiee, u"10.0.0.0/8"));
  t.Ajouter(Entree(ParametreSecurite_AdresseControlee, u"10.0.0.5"));
  // Kind first, then IPv4 before IPv6, then the addresses.
  EXPECT_EQ(Textes(t.EnOrdre()),
            (std::vector<std::string>{"2:10.0.0.5", "3:10.0.0.0/8", "3:192.168.1.10 - 192.168.1.20", "3:2001:db8::1",
                                      "4:10.0.0.5"}));
  EXPECT_EQ(t.NombreAdresses(ParametreSecurite_AdressePrivilegiee), 3);
  EXPECT_EQ(t.PremierePosition(ParametreSecurite_AdressePrivilegiee), 1);
  EXPECT_EQ(t.PremierePosition(ParametreSecurite_AdresseInterdite), 4);
  EXPECT_EQ(t.NombreAdresses(ParametreSecurite_AdresseRelais), 0);
  EXPECT_EQ(t.PremierePosition(ParametreSecurite_AdresseRelais), 5);
  // A new entry equal to one listed: one entry only; the same address in another kind is another entry.
  t.Stocker(0, Entree(ParametreSecurite_AdresseInterdite, u"10.0.0.5"));
  EXPECT_EQ(t.Nombre(), 5);
  // An edited entry made equal to another: the other goes, the edited article stays.
  EXPECT_EQ(t.Stocker(n, Entree(ParametreSecurite_AdressePrivilegiee, u"10.0.0.0/8")), n);
  EXPECT_EQ(Textes(t.EnOrdre()),
            (std::vector<std::string>{"2:10.0.0.5", "3:10.0.0.0/8", "3:2001:db8::1", "4:10.0.0.5"}));
  EXPECT_EQ(t.NumeroEn(1), n);
  EXPECT_EQ(t.NumeroEn(4), 0);
  t.Supprimer(n);
  EXPECT_EQ(t.Nombre(), 3);
  EXPECT_EQ(t.Entree(n), nullptr);
}

// --- Ranges to blocks, with Python's ipaddress as the oracle

// A block as the oracle writes it: the first address in hexadecimal, "/", the prefix length.
std::string TexteOracle(const TypeAdresseIP& ABloc) {
  const TypeAdresseIP p = ABloc.Premier();
  std::string h;
  char t[16];
  for (uint32_t w : p.Addr) {
    std::snprintf(t, sizeof t, "%08x", w);
    h += t;
  }
  h.erase(0, std::min(h.find_first_not_of('0'), h.size() - 1));
  return h + "/" + std::to_string(p.Addr.size() * 32 - size_t(p.Prefixe));
}

std::string Hexa4(uint32_t A) {
  char t[8];
  std::snprintf(t, sizeof t, "%x", A & 0xFFFFu);
  return t;
}

// Bounded random ranges of both families, and the edges of the two spaces.
std::vector<std::pair<std::string, std::string>> Intervalles() {
  std::mt19937_64 g(70);
  std::vector<std::pair<std::string, std::string>> r = {
      {"0.0.0.0", "255.255.255.255"},
      {"255.255.255.255", "255.255.255.255"},
      {"192.168.1.10", "192.168.1.20"},
      {"10.0.0.1", "10.0.1.254"},
      {"::", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
      {"::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe"},
      {"2001:db8::1", "2001:db8::1:0:0:5"},
      {"fe80::", "fe80::ffff:ffff"},
  };
  for (int i = 0; i < 40; ++i) {
    uint32_t a = static_cast<uint32_t>(g()), b = static_cast<uint32_t>(g());
    if (i % 2) b = a + static_cast<uint32_t>(g() % 5000);
    if (b < a) std::swap(a, b);
    auto Texte = [](uint32_t x) {
      return std::to_string(x >> 24) + "." + std::to_string((x >> 16) & 255) + "." + std::to_string((x >> 8) & 255) +
             "." + std::to_string(x & 255);
    };
    r.push_back({Texte(a), Texte(b)});
  }
  for (int i = 0; i < 30; ++i) {
    // Eight groups; the end shares a random number of leading groups with the start.
    uint32_t d[8], f[8];
    for (int k = 0; k < 8; ++k) d[k] = f[k] = static_cast<uint32_t>(g()) & 0xFFFFu;
    const int LCommuns = static_cast<int>(g() % 8);
    for (int k = LCommuns; k < 8; ++k) f[k] = static_cast<uint32_t>(g()) & 0xFFFFu;
    std::string sd, sf;
    for (int k = 0; k < 8; ++k) {
      sd += (k ? ":" : "") + Hexa4(d[k]);
      sf += (k ? ":" : "") + Hexa4(f[k]);
    }
    r.push_back({sd, sf});
  }
  return r;
}

TEST(EntreesSecurite, PlagesEnBlocsCommeLOracle) {
  const std::vector<std::pair<std::string, std::string>> LIntervalles = Intervalles();
  const std::string LDossier = oracle::DossierTemporaire();
  std::ofstream(LDossier + "/blocs.py")
      << "import ipaddress,sys\n"
         "for l in sys.stdin:\n"
         "  a,b=(ipaddress.ip_address(x) for x in l.split())\n"
         "  a,b=min(a,b),max(a,b)\n"
         "  print(' '.join(sorted('%x/%d'%(int(x.network_address),x.prefixlen) for x in "
         "ipaddress.summarize_address_range(a,b))))\n";
  std::string LEntree;
  for (const auto& [a, b] : LIntervalles) LEntree.append(a).append(" ").append(b).append("\n");
  std::istringstream LSortie(oracle::Executer("/usr/bin/python3 " + LDossier + "/blocs.py", LEntree));
  for (const auto& [a, b] : LIntervalles) {
    SCOPED_TRACE(std::string(a).append(" - ").append(b));
    std::string LLigne;
    ASSERT_TRUE(std::getline(LSortie, LLigne));
    std::set<std::string> LOracle;
    std::istringstream m(LLigne);
    for (std::string x; m >> x;) LOracle.insert(x);
    const TypeAdresseIP d = TypeAdresseIP::FromString(Utf8VersChaine(a));
    const TypeAdresseIP f = TypeAdresseIP::FromString(Utf8VersChaine(b));
    // The dialog's range page, both ways round: the blocks it lists, each once.
    for (const auto& [x, y] : {std::pair{d, f}, std::pair{f, d}}) {
      std::vector<std::string> LBlocs;
      for (const TypeAdresseIP& k : BlocsDeLaPlage(x, y)) LBlocs.push_back(TexteOracle(k));
      EXPECT_EQ(std::set<std::string>(LBlocs.begin(), LBlocs.end()), LOracle);
      EXPECT_EQ(LBlocs.size(), LOracle.size());
    }
    // An entry typed with these ends is one block exactly when the oracle finds one, else the range kept.
    TypeIPBlackListage e;
    ASSERT_EQ(SaisirDebutEntree(e, Utf8VersChaine(b)), TypeRefusEntreeSecurite::Aucun);
    ASSERT_EQ(SaisirFinEntree(e, Utf8VersChaine(a)), TypeRefusEntreeSecurite::Aucun);
    if (LOracle.size() == 1) {
      EXPECT_TRUE(e.IPFin.EstVide());
      EXPECT_EQ(TexteOracle(e.IPDebut), *LOracle.begin());
    } else {
      EXPECT_EQ(e.IPDebut, (d < f ? d : f));
      EXPECT_EQ(e.IPFin, (d < f ? f : d));
    }
  }
}

}  // namespace
