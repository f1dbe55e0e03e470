// The small utilities of the base library: products, byte search, handles, addresses, numbers and requests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/FormatSettings.h"
#include "base/ObjHandle.h"
#include "base/PetitsUtilitaires.h"
#include "base/ProduitOrvikTessaline.h"
#include "platform/AdresseException.h"

namespace {

TEST(ProduitOrvikTessaline, CodesEtNoms) {
  // The last two rows cast plain integers into the enumeration: values without a product must give
  // empty texts, as PKV_Aucun does.
  struct {
    TypeProduitOrvikTessaline Produit;
    const char16_t* Code;
    const char16_t* Nom;
  } const LCas[] = {{PKV_Aucun, u"", u""},
                    {PKV_VELARIN, u"VELARIN", u"VELARIN"},
                    {PKV_ZW, u"ZW", u"ZELTORAMINQUE"},
                    {PKV_OUTIL, u"OUTIL", u"OUTIL"},
                    {PKV_Reserve16, u"RESERVE16", u"RESERVE16"},
                    {static_cast<TypeProduitOrvikTessaline>(17), u"", u""},
                    {static_cast<TypeProduitOrvikTessaline>(255), u"", u""}};
  for (const auto& c : LCas) {
    EXPECT_EQ(CodeProduitOrvikTessaline(c.Produit), c.Code) << int(c.Produit);
    EXPECT_EQ(NomProduitOrvikTessaline(c.Produit), c.Nom) << int(c.Produit);
  }
  // The numbers are pinned as well as the texts, so renumbering the enumeration fails here.
  EXPECT_EQ(static_cast<int>(PKV_VELARIN), 3);
  EXPECT_EQ(static_cast<int>(PKV_ZW), 4);
  EXPECT_EQ(static_cast<int>(PKV_OUTIL), 8);
  EXPECT_EQ(static_cast<int>(PKV_Reserve16), 16);
}

}  // namespace

namespace {

// The result is the zero-based offset of the first match, or -1 when there is none: {3, 4} occurs
// at 2 and at 6, and 2 is expected.
TEST(PetitsUtilitaires, ChercherOctets) {
  const uint8_t t[] = {1, 2, 3, 4, 5, 6, 3, 4};
  struct {
    std::basic_string<uint8_t> Motif;
    // Length given to the search, which may be shorter than t. {5, 6, 3, 4} starts at offset 4 and
    // needs all 8 bytes, so a length of 7 must give -1. An empty pattern is found at 0, even in an
    // empty buffer.
    size_t LongueurTampon;
    int64_t Attendu;
  } const LCas[] = {{{1, 2, 3}, 8, 0},     {{4, 5, 6}, 8, 3}, {{6, 3, 4}, 8, 5}, {{3, 4}, 8, 2},
                    {{7}, 8, -1},          {{}, 8, 0},        {{}, 0, 0},        {{1, 2, 3, 4, 5}, 4, -1},
                    {{5, 6, 3, 4}, 7, -1}, {{1}, 0, -1}};
  for (const auto& c : LCas)
    EXPECT_EQ(ChercherOctets(c.Motif.data(), c.Motif.size(), t, c.LongueurTampon), c.Attendu)
        << c.Motif.size() << " " << c.LongueurTampon;
}

// Saves the thousands separator before each test and puts it back afterwards, because the tests
// write to settings that other code reads through the same FormatSettings() call.
class SeparateurMilliers : public ::testing::Test {
 protected:
  void SetUp() override { FAncien = FormatSettings().ThousandSeparator; }
  void TearDown() override { FormatSettings().ThousandSeparator = FAncien; }
  char16_t FAncien = u' ';
};

TEST_F(SeparateurMilliers, Groupes) {
  FormatSettings().ThousandSeparator = u' ';
  // Besides ordinary grouping, the rows check that a sign is never followed by a separator and
  // that INT64_MIN works: its absolute value does not fit in int64_t, so simply negating it would
  // overflow.
  struct {
    int64_t Valeur;
    const char16_t* Attendu;
  } const LCas[] = {{1234567, u"1 234 567"},
                    {-1000, u"-1 000"},
                    {999, u"999"},
                    {0, u"0"},
                    {-5, u"-5"},
                    {100000, u"100 000"},
                    {INT64_MAX, u"9 223 372 036 854 775 807"},
                    {INT64_MIN, u"-9 223 372 036 854 775 808"}};
  for (const auto& c : LCas) EXPECT_EQ(EntierAvecSeparateurMilliers(c.Valeur), c.Attendu) << c.Valeur;
  // The separator is read at the time of the call, so changing the setting must change the next
  // result.
  FormatSettings().ThousandSeparator = u'.';
  EXPECT_EQ(EntierAvecSeparateurMilliers(1234567), u"1.234.567");
}

TEST(PetitsUtilitaires, PliDepasseCinqFeuilles) {
  // Two-sided printing puts two pages on a leaf, rounded up: 11 pages take 6 leaves and pass the
  // limit, 10 take exactly 5 and do not. The supplement tips those 10 pages over, but 4
  // single-sided pages only reach 5.
  struct {
    int32_t Pages;
    bool RectoVerso, Supplementaire, Attendu;
  } const LCas[] = {{11, true, false, true},  {10, true, false, false}, {10, true, true, true},
                    {5, false, false, false}, {6, false, false, true},  {4, false, true, false},
                    {9, true, false, false},  {0, false, false, false}};
  for (const auto& c : LCas)
    EXPECT_EQ(PliDepasseCinqFeuilles(c.Pages, c.RectoVerso, c.Supplementaire), c.Attendu)
        << c.Pages << c.RectoVerso << c.Supplementaire;
}

TEST(PetitsUtilitaires, PetitesValeurs) {
  EXPECT_FALSE(EchecIcu(0));     // U_ZERO_ERROR
  EXPECT_FALSE(EchecIcu(-127));  // a warning
  EXPECT_TRUE(EchecIcu(1));      // U_ILLEGAL_ARGUMENT_ERROR
  EXPECT_TRUE(EstRequeteSurSelection(SelecVersOrig));
  EXPECT_TRUE(EstRequeteSurSelection(SelecVersDest));
  EXPECT_FALSE(EstRequeteSurSelection(ToutVersOrig));
  EXPECT_FALSE(EstRequeteSurSelection(ToutVersDest));
  // Activation is true without being passed in: the two arguments fill the two verification flags,
  // in this order.
  const auto a = TypeContexteActivation::Create(true, false);
  EXPECT_TRUE(a.VerifierEmplacementBase);
  EXPECT_FALSE(a.VerifierArchiveSauvegarde);
  EXPECT_TRUE(a.Activation);
  const auto d = TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, true);
  EXPECT_EQ(static_cast<int>(d.Motif), 4);
  EXPECT_TRUE(d.VerifierClients);
  static_assert(sizeof(TypeModeDeconnexionApplicatif) == 1);
  // The text is always padded to 16 digits, the full width of a 64-bit address.
  EXPECT_EQ(AdresseEnHexa(0x1A2B), u"0000000000001A2B");
  EXPECT_EQ(AdresseEnHexa(UINT64_MAX), u"FFFFFFFFFFFFFFFF");
}

TEST(PetitsUtilitaires, CreateGUID) {
  // The fixed 4 opening the third group and the 8, 9, A or B opening the fourth are the version
  // and variant marks of a random (version 4) UUID.
  const std::regex LForme("\\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\}");
  std::set<String> LVus;
  for (int i = 0; i < 100; ++i) {
    const String g = TKVFactoryGUID::CreateGUID();
    EXPECT_TRUE(std::regex_match(ChaineVersUtf8(g), LForme)) << ChaineVersUtf8(g);
    LVus.insert(g);
  }
  // A set drops duplicates, so a size of 100 means that no two of the GUIDs were equal.
  EXPECT_EQ(LVus.size(), 100u);
}

// F_GETFD reads the descriptor's flags without changing it. EBADF is the error that says the
// number is not open, so a failure for another reason still counts as open.
bool Ouvert(int ADescripteur) { return fcntl(ADescripteur, F_GETFD) != -1 || errno != EBADF; }

TEST(PetitsUtilitaires, HandleFermeUneFois) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  {
    // The handle object takes over the descriptor, so the test never calls close itself; a second
    // close could hit an unrelated descriptor that had been given the same number.
    TRef<IHandle> h = CreerHandle(p[0]);
    EXPECT_EQ(h->GetHandle(), p[0]);
    h->SetHandle(p[0]);  // the same handle: kept open
    EXPECT_TRUE(Ouvert(p[0]));
    h->SetHandle(p[1]);  // replaced: the previous one closes
    EXPECT_FALSE(Ouvert(p[0]));
    EXPECT_TRUE(Ouvert(p[1]));
    // A second reference to the same object: p[1] must be closed once, when both have gone at the
    // end of this block.
    TRef<IHandle> h2 = h;
  }
  EXPECT_FALSE(Ouvert(p[1]));  // the last release closed it
  // INVALID_HANDLE_VALUE stands for no descriptor; setting it again and then releasing the object
  // covers the paths where there is nothing to close.
  TRef<IHandle> LAucun = CreerHandle(INVALID_HANDLE_VALUE);
  LAucun->SetHandle(INVALID_HANDLE_VALUE);
}

// The module and offset of an address, read independently from the process's memory map.
std::string SelonCartes(const void* AAdresse) {
  const auto a = reinterpret_cast<uintptr_t>(AAdresse);
  std::ifstream f("/proc/self/maps");
  std::string ligne, LChemin;
  uintptr_t LBase = 0;
  std::map<std::string, uintptr_t> LBases;
  std::vector<std::pair<std::pair<uintptr_t, uintptr_t>, std::string>> LZones;
  while (std::getline(f, ligne)) {
    std::istringstream s(ligne);
    std::string zone, droits, decalage, dev, inode, chemin;
    s >> zone >> droits >> decalage >> dev >> inode >> chemin;
    // Anonymous mappings have no path, and special ones such as [heap] or [stack] do not start
    // with a slash; neither belongs to a module file.
    if (chemin.empty() || chemin[0] != '/') continue;
    const uintptr_t debut = std::stoull(zone.substr(0, zone.find('-')), nullptr, 16);
    const uintptr_t fin = std::stoull(zone.substr(zone.find('-') + 1), nullptr, 16);
    // The kernel lists mappings by ascending address, so the first range seen for a path is the
    // module's lowest and serves as its base. Later segments of the same file must not replace it.
    if (!LBases.count(chemin)) LBases[chemin] = debut;
    LZones.push_back({{debut, fin}, chemin});
  }
  for (auto& [z, chemin] : LZones)
    if (a >= z.first && a < z.second) {
      LChemin = chemin;
      LBase = LBases[chemin];
    }
  if (LChemin.empty()) return "";
  std::ostringstream r;
  // The offset counts from the module's base, not from the segment holding the address: with a
  // base of 0x5000 and code mapped at 0x7000, address 0x7010 gives +2010.
  r << LChemin.substr(LChemin.rfind('/') + 1) << "+" << std::uppercase << std::hex << (a - LBase);
  return r.str();
}

TEST(PetitsUtilitaires, AdresseEnChaine) {
  const void* LCode = reinterpret_cast<const void*>(&ChercherOctets);
  const std::string LAttendu = SelonCartes(LCode);
  ASSERT_FALSE(LAttendu.empty());
  EXPECT_EQ(ChaineVersUtf8(AdresseEnChaine(LCode, false)), LAttendu);
  // With a start position of 0, rfind can match at the beginning only, which makes it a prefix
  // test.
  EXPECT_EQ(LAttendu.rfind("orvik_base_tests+", 0), 0u) << LAttendu;
  // A function of a shared library names that library.
  const void* LLibc = reinterpret_cast<const void*>(&::getpid);
  EXPECT_EQ(ChaineVersUtf8(AdresseEnChaine(LLibc, false)), SelonCartes(LLibc));
  // Memory of no module.
  auto LTas = std::make_unique<int>(0);
  // The flag chooses the answer for an address outside every module: empty text when false, the
  // bare hexadecimal address when true.
  EXPECT_EQ(AdresseEnChaine(LTas.get(), false), u"");
  EXPECT_EQ(AdresseEnChaine(LTas.get(), true), AdresseEnHexa(reinterpret_cast<uintptr_t>(LTas.get())));
  EXPECT_EQ(AdresseEnChaine(nullptr, true), u"0000000000000000");
}

// Kept out of line so that the throw lies in this function's own code; inlined into a test, its
// address would no longer fall just after &Lever.
[[gnu::noinline]] void Lever() { throw std::runtime_error("essai"); }

TEST(PetitsUtilitaires, AdresseExceptionEnChaine) {
  const auto LDebut = reinterpret_cast<uintptr_t>(&Lever);
  try {
    Lever();
  } catch (const std::exception&) {
    const auto a = reinterpret_cast<uintptr_t>(AdresseDerniereException());
    EXPECT_GT(a, LDebut);
    EXPECT_LT(a, LDebut + 512);  // inside Lever, just after its throw
    EXPECT_EQ(AdresseExceptionEnChaine(), AdresseEnChaine(AdresseDerniereException(), true));
    EXPECT_EQ(ChaineVersUtf8(AdresseExceptionEnChaine()).rfind("orvik_base_tests+", 0), 0u);
    // Another thread's exceptions leave this thread's alone.
    std::thread([] {
      try {
        throw 1;
      } catch (int) {
      }
    }).join();
    // The join guarantees that the other thread has already thrown and caught, so an unchanged
    // address here shows that the record is kept per thread.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(AdresseDerniereException()), a);
  }
  // A rethrow keeps the first raise's address.
  const void* LPremiere = nullptr;
  // The inner handler notes the address and rethrows with a bare throw, which passes on the same
  // exception object; the outer handler must then see the address of the throw in Lever, not that
  // of the rethrow.
  try {
    try {
      Lever();
    } catch (...) {
      LPremiere = AdresseDerniereException();
      throw;
    }
  } catch (...) {
    EXPECT_EQ(AdresseDerniereException(), LPremiere);
  }
}

}  // namespace
