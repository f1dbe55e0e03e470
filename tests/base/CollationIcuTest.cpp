#include "base/CollationIcu.h"

#include <gtest/gtest.h>

#include <unicode/uloc.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Oracle.h"
#include "base/Chaine.h"
#include "base/TexteLocale.h"

namespace {

// ICU's own order through its Python binding (Debian's python3-icu): the sign of the comparison of
// every pair of the words of the file, row by row.
constexpr const char* COracleIcu =
    "/usr/bin/python3 -c 'import sys, icu\n"
    "loc, force = sys.argv[1], int(sys.argv[2])\n"
    "mots = open(sys.argv[3], encoding=\"utf-8\").read().split(\"\\n\")[:-1]\n"
    "c = icu.Collator.createInstance(icu.Locale(loc))\n"
    "c.setStrength(force)\n"
    "print(\" \".join(str(c.compare(a, b)) for a in mots for b in mots))' ";

bool OracleIcuDisponible() { return std::system("/usr/bin/python3 -c 'import icu' 2>/dev/null") == 0; }

std::vector<int> SignesOracle(const char* ALocaleIcu, int32_t AForce, const std::vector<String>& AMots) {
  std::string LEntree;
  for (const auto& m : AMots) LEntree += ChaineVersUtf8(m) + "\n";
  std::istringstream LSortie(
      oracle::Executer(std::string(COracleIcu) + ALocaleIcu + " " + std::to_string(AForce) + " {}", LEntree));
  std::vector<int> LSignes;
  int s;
  while (LSortie >> s) LSignes.push_back(s);
  return LSignes;
}

// Restores ICU's default locale (the user's locale of the comparison hook).
class TLocaleParDefaut {
 public:
  explicit TLocaleParDefaut(const char* ALocale) : FAvant(uloc_getDefault()) {
    UErrorCode s = U_ZERO_ERROR;
    uloc_setDefault(ALocale, &s);
  }
  ~TLocaleParDefaut() {
    UErrorCode s = U_ZERO_ERROR;
    uloc_setDefault(FAvant.c_str(), &s);
  }

 private:
  std::string FAvant;
};

}  // namespace

TEST(CollationIcu, GuidsDesInterfaces) {
  EXPECT_EQ(IGestionIcu::IID, "{44B5EEF8-E09E-4EC9-BEFB-D4F22BDC7FA6}"_guid);
  EXPECT_EQ(IComparateurChaines::IID, "{4CBA2F67-38AF-48BC-BA80-7499D9F4C46D}"_guid);
  EXPECT_EQ(IIntercepteurCompareString::IID, "{236458AE-F0C9-41F0-B0FF-8ABF9ED6B0E2}"_guid);
}

// Every pair of each sample compared at each strength, against ICU's reference order.
TEST(CollationIcu, OrdresDeReferenceDIcu) {
  ASSERT_TRUE(OracleIcuDisponible()) << "python3-icu (scripts/install-deps) is ICU's reference here";
  struct TCas {
    const char16_t* Locale;
    const char* LocaleIcu;
    std::vector<String> Mots;
  };
  const TCas cas[] = {
      {u"fr-FR",
       "fr_FR",
       {u"cote", u"côte", u"coté", u"côté", u"Cote", u"CÔTE", u"élan", u"Elan", u"eléphant", u"zèbre", u"œuvre",
        u"oeuvre", u"pêche", u"péché", u"pèche", u"Ærø", u"a b", u"a-b", u"ab"}},
      {u"de-DE",
       "de_DE",
       {u"Müller", u"Mueller", u"Muller", u"Mull", u"Straße", u"Strasse", u"strasse", u"Äpfel", u"Apfel", u"Zebra",
        u"Öl", u"Ol", u"über", u"Ufer", u"MÜLLER"}},
      {u"sv-SE",
       "sv_SE",
       {u"ö", u"z", u"å", u"ä", u"a", u"Ånge", u"Öland", u"Zürich", u"Ängelholm", u"Malmö", u"vals", u"wals",
        u"Västerås", u"Aby", u"ü", u"y"}},
      {u"", "root", {u"ä", u"z", u"a", u"Å", u"ö", u"o"}},
  };
  TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, true);
  for (const auto& c : cas) {
    for (int32_t LForce : {CForcePrimaire, CForceSecondaire, CForceIdentique}) {
      SCOPED_TRACE(std::string(c.LocaleIcu) + " strength " + std::to_string(LForce));
      const std::vector<int> LAttendus = SignesOracle(c.LocaleIcu, LForce, c.Mots);
      ASSERT_EQ(LAttendus.size(), c.Mots.size() * c.Mots.size());
      TRef<IComparateurChaines> LComparateur = LIcu->GetComparateurParLocale(LForce, c.Locale);
      for (size_t i = 0; i < c.Mots.size(); ++i)
        for (size_t j = 0; j < c.Mots.size(); ++j) {
          const int LAttendu = LAttendus[i * c.Mots.size() + j];
          // Equal for ICU but of different lengths: ordered by the C library's comparison (below).
          if (LAttendu == 0 && c.Mots[i].size() != c.Mots[j].size()) continue;
          EXPECT_EQ(LComparateur->Comparer(c.Mots[i], c.Mots[j]), LAttendu)
              << ChaineVersUtf8(c.Mots[i]) << " / " << ChaineVersUtf8(c.Mots[j]);
        }
    }
  }
}

// The colour sets' French names (drawing/CouleursControles.cpp) in the order the C library's French
// collation gives them; the case-sensitive comparison of the base library through the hook agrees.
TEST(CollationIcu, NomsDesJeuxDeCouleursCommeSortFrancais) {
  const std::vector<String> LNoms = {
      u"Framboise", u"Fraise",     u"Citrouille",  u"Mandarine", u"Mûre",    u"Lavande", u"Prune",
      u"Bleu",      u"Bleu océan", u"Bleu canard", u"Emeraude",  u"Feuille", u"Taupe",   u"Chocolat",
      u"RQT",       u"Bordeaux",   u"Vert",        u"Turquoise", u"Jaune",   u"Violet",  u"Bleu"};
  std::string LEntree;
  for (const auto& n : LNoms) LEntree += ChaineVersUtf8(n) + "\n";
  const std::string LSort = oracle::Executer("LC_ALL=fr_FR.UTF-8 sort", LEntree);
  std::vector<String> LAttendus;
  std::istringstream LLignes(LSort);
  for (std::string l; std::getline(LLignes, l);) LAttendus.push_back(Utf8VersChaine(l));

  TLocaleParDefaut LFrancais("fr_FR");
  TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, true);
  std::vector<String> LTries = LNoms;
  std::stable_sort(LTries.begin(), LTries.end(),
                   [](const String& a, const String& b) { return ComparerTexteLocale(a, b, false, false) < 0; });
  EXPECT_EQ(LTries, LAttendus);
  TRef<IComparateurChaines> LComparateur = LIcu->GetComparateurParLocale(CForceSecondaire, u"fr-FR");
  LTries = LNoms;
  std::stable_sort(LTries.begin(), LTries.end(),
                   [&](const String& a, const String& b) { return LComparateur->Comparer(a, b) < 0; });
  EXPECT_EQ(LTries, LAttendus);
}

TEST(CollationIcu, UnComparateurParLocaleEtForce) {
  TRef<TGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, true);
  const size_t LAvant = LIcu->NombreComparateurs();  // the hook's six
  EXPECT_EQ(LAvant, LocaleUtilisateurCollation().empty() ? 3u : 6u);
  TRef<IComparateurChaines> a = LIcu->GetComparateurParLocale(CForceSecondaire, u"sv-SE");
  TRef<IComparateurChaines> b = LIcu->GetComparateurParLocale(CForceSecondaire, u"sv-SE");
  TRef<IComparateurChaines> c = LIcu->GetComparateurParLocale(CForcePrimaire, u"sv-SE");
  TRef<IComparateurChaines> d = LIcu->GetComparateurParLcid(CForceSecondaire, 1053);  // sv-SE
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_NE(a.Get(), c.Get());
  EXPECT_EQ(a.Get(), d.Get());
  EXPECT_EQ(LIcu->NombreComparateurs(), LAvant + 2);
  EXPECT_NE(dynamic_cast<TComparateurChainesIcu*>(a.Get()), nullptr);
}

TEST(CollationIcu, LocalesDesIdentifiants) {
  struct TCas {
    uint32_t Lcid;
    const char16_t* Locale;
  };
  const TCas cas[] = {{1036, u"fr-FR"}, {1031, u"de-DE"}, {1053, u"sv-SE"}, {2057, u"en-GB"},
                      {3084, u"fr-CA"}, {1033, u"en-US"}, {127, u""}};
  for (const auto& c : cas) {
    EXPECT_EQ(LocaleDeLcid(c.Lcid), c.Locale) << c.Lcid;
    EXPECT_EQ(LcidDeLocale(c.Locale), c.Lcid) << c.Lcid;
  }
  EXPECT_EQ(LcidDeLocale(u"fr_FR"), 1036u);
  EXPECT_THROW(LocaleDeLcid(0x7FFF), Exception);
}

TEST(CollationIcu, CrochetDesComparaisonsDeBase) {
  TLocaleParDefaut LSuedois("sv_SE");
  // Before the service: the base library's own collators (marks ignored, case kept).
  EXPECT_EQ(IntercepteurCompareString(), nullptr);
  EXPECT_NE(ComparerTexteLocale(u"é", u"E", false, true), 0);
  {
    TRef<TGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, true);
    EXPECT_TRUE(LIcu->IcuChargee());
    IIntercepteurCompareString* i = IntercepteurCompareString();
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(static_cast<TIntercepteurCompareStringIcu*>(i)->LocaleUtilisateur(), u"sv-SE");
    // Case-insensitive is secondary: accents count. Ignoring marks ignores case as well.
    EXPECT_NE(ComparerTexteLocale(u"é", u"E", true, false), 0);
    EXPECT_EQ(ComparerTexteLocale(u"é", u"E", false, true), 0);
    EXPECT_EQ(ComparerTexteLocale(u"élan", u"ELAN", true, true), 0);
    // Case-sensitive is identical.
    EXPECT_LT(ComparerTexteLocale(u"elan", u"Elan", false, false), 0);
    // The user's locale (Swedish: ä after z), the invariant locale (root: ä before z).
    const String a = u"ä", z = u"z";
    EXPECT_EQ(i->CompareStringLcid(LOCALE_USER_DEFAULT, 0, a.data(), 1, z.data(), 1), 3);
    EXPECT_EQ(i->CompareStringLcid(1036, 0, a.data(), 1, z.data(), 1), 3);  // any other locale: the user's
    EXPECT_EQ(i->CompareStringLcid(LOCALE_INVARIANT, 0, a.data(), 1, z.data(), 1), 1);
    EXPECT_EQ(i->CompareStringLocale(u"", 0, a.data(), 1, z.data(), 1), 1);
    EXPECT_EQ(i->CompareStringLocale(nullptr, 0, a.data(), 1, z.data(), 1), 3);
    // Lengths: empty against a letter, the same pointer, -1 for a zero-terminated text.
    EXPECT_EQ(i->CompareStringLcid(LOCALE_USER_DEFAULT, 0, a.data(), 0, z.data(), 1), 1);
    EXPECT_EQ(i->CompareStringLcid(LOCALE_USER_DEFAULT, 0, a.data(), 1, a.data(), 1), 2);
    EXPECT_EQ(i->CompareStringLcid(LOCALE_USER_DEFAULT, 0, a.c_str(), -1, z.c_str(), -1), 3);
    EXPECT_EQ(i->CompareStringLcid(LOCALE_USER_DEFAULT, 0, u"abc", -1, u"abc", 3), 2);
  }
  // Removed with the service.
  EXPECT_EQ(IntercepteurCompareString(), nullptr);
}

TEST(CollationIcu, SansIcuComparateursNatifs) {
  TRef<TGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, false);
  EXPECT_FALSE(LIcu->IcuChargee());
  EXPECT_EQ(IntercepteurCompareString(), nullptr);
  EXPECT_EQ(LIcu->NombreComparateurs(), 0u);
  struct TCas {
    int32_t Force;
    uint32_t Options;
    const char16_t* A;
    const char16_t* B;
    int32_t Attendu;
  };
  const TCas cas[] = {
      {CForcePrimaire, 3, u"Élan", u"elan", 0},   {CForceSecondaire, 1, u"Élan", u"élan", 0},
      {CForceSecondaire, 1, u"élan", u"elan", 1}, {CForceIdentique, 0, u"abc", u"abd", -1},
      {CForceTertiaire, 0, u"b", u"a", 1},        {CForcePrimaire, 3, u"cote", u"CÔTÉ", 0},
  };
  for (const auto& c : cas) {
    TRef<IComparateurChaines> n = LIcu->GetComparateurParLocale(c.Force, u"fr-FR");
    auto* natif = dynamic_cast<TComparateurChainesNatif*>(n.Get());
    ASSERT_NE(natif, nullptr);
    EXPECT_EQ(natif->Options(), c.Options);
    EXPECT_EQ(n->Comparer(c.A, c.B), c.Attendu) << ChaineVersUtf8(c.A) << " / " << ChaineVersUtf8(c.B);
  }
  // A locale the system does not have is its failure.
  EXPECT_EQ(LIcu->GetComparateurParLocale(CForceIdentique, u"xx-YY")->Comparer(u"a", u"b"), -2);
}

TEST(CollationIcu, EgauxPourIcuDeLongueursDifferentesSelonLeSysteme) {
  TRef<IGestionIcu> LIcu = NouveauRef<TGestionIcu>(true, true);
  // A soft hyphen is ignorable for ICU.
  const String a = u"coop", b = u"co\u00ADop";
  TRef<IComparateurChaines> LIdentique = LIcu->GetComparateurParLocale(CForceIdentique, u"fr-FR");
  TRef<IComparateurChaines> LSecondaire = LIcu->GetComparateurParLocale(CForceSecondaire, u"fr-FR");
  TRef<IComparateurChaines> LNatif = NouveauRef<TComparateurChainesNatif>(CForceSecondaire, u"fr-FR");
  EXPECT_EQ(LSecondaire->Comparer(a, b), LNatif->Comparer(a, b));
  EXPECT_NE(LIdentique->Comparer(a, b), 0);
}
