#include "serialization/FormateurBinaire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EssaiClasses.h"
#include "FormateurEssai.h"
#include "base/Flux.h"

namespace {

struct CasOctets {
  const char* Nom;
  std::function<void(TBinaryFormatter*)> Ecrire;
  TBytes Attendu;
};
// Failures name the row.
void PrintTo(const CasOctets& c, std::ostream* os) { *os << c.Nom; }

class OctetsDuFil : public testing::TestWithParam<CasOctets> {};

TEST_P(OctetsDuFil, EcritExactement) {
  Formateur f;
  GetParam().Ecrire(f.F);
  EXPECT_EQ(f.Octets(), GetParam().Attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Valeurs, OctetsDuFil,
    testing::Values(
        CasOctets{"ChaineAbc", [](TBinaryFormatter* f) { f->EcrireString(u"abc"); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
        CasOctets{"ChaineVide", [](TBinaryFormatter* f) { f->EcrireString(u""); }, {0, 0, 0, 0}},
        CasOctets{"EAccentDeuxOctets", [](TBinaryFormatter* f) { f->EcrireString(u"é"); }, {2, 0, 0, 0, 0xC3, 0xA9}},
        CasOctets{"IntegerMoinsDeux", [](TBinaryFormatter* f) { f->EcrireInteger(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        CasOctets{"ObjetNil", [](TBinaryFormatter* f) { f->EcrireObjet(nullptr, &TFSTout); }, {3, 0, 0, 0, 'N', 'I', 'L'}},
        CasOctets{"InterfaceNil", [](TBinaryFormatter* f) { f->EcrireInterface(nullptr, &TFSTout); },
                  {3, 0, 0, 0, 'N', 'I', 'L'}},
        CasOctets{"ClasseNil", [](TBinaryFormatter* f) { f->EcrireClasse(nullptr); }, {3, 0, 0, 0, 'N', 'I', 'L'}},
        CasOctets{"BooleanType", [](TBinaryFormatter* f) { EcrireValeur(f, true); }, {1, 0, 0, 0}},
        CasOctets{"EcrireBoolean", [](TBinaryFormatter* f) { f->EcrireBoolean(true); }, {1}},
        CasOctets{"EnsembleZeroNeufUnEtHuit",
                  [](TBinaryFormatter* f) { EcrireValeur(f, TypeChiffres{1, 8}); }, {0x02, 0x01}},
        CasOctets{"EnsembleZeroSeptUnOctet", [](TBinaryFormatter* f) { EcrireValeur(f, TypeHuit{0, 7}); }, {0x81}},
        CasOctets{"EnumerationQuatreOctets", [](TBinaryFormatter* f) { EcrireValeur(f, tTrois); }, {2, 0, 0, 0}},
        CasOctets{"SmallIntWordInt64",
                  [](TBinaryFormatter* f) {
                    f->EcrireSmallInt(-2);
                    f->EcrireWord(0x0102);
                    f->EcrireInt64(1);
                  },
                  {0xFE, 0xFF, 0x02, 0x01, 1, 0, 0, 0, 0, 0, 0, 0}},
        CasOctets{"DoubleUn", [](TBinaryFormatter* f) { f->EcrireDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        CasOctets{"SingleUn", [](TBinaryFormatter* f) { f->EcrireSingle(1.0f); }, {0, 0, 0x80, 0x3F}},
        CasOctets{"CharA", [](TBinaryFormatter* f) { f->EcrireChar(u'A'); }, {0x41, 0}},
        CasOctets{"Guid",
                  [](TBinaryFormatter* f) { f->EcrireGUID("{01020304-0506-0708-090A-0B0C0D0E0F10}"_guid); },
                  {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16}},
        CasOctets{"OctetsVides", [](TBinaryFormatter* f) { f->EcrireOctets({}); }, {0, 0, 0, 0}},
        CasOctets{"TableauInteger", [](TBinaryFormatter* f) { f->EcrireTableauInteger({1, -1}); },
                  {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        CasOctets{"TableauDynamiqueType",
                  [](TBinaryFormatter* f) { EcrireValeur(f, std::vector<TypeTrois>{tUn, tTrois}); },
                  {2, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},
        CasOctets{"Brut", [](TBinaryFormatter* f) { f->EcrireBrut("xyz", 3); }, {'x', 'y', 'z'}},
        CasOctets{"FluxVide",
                  [](TBinaryFormatter* f) {
                    TMemoryStream vide;
                    f->EcrireFlux(&vide);
                  },
                  {0, 0, 0, 0}},
        CasOctets{"FluxEnFinDePositionEcritTout",
                  [](TBinaryFormatter* f) {
                    TMemoryStream s;
                    s.WriteBuffer("ab", 2);
                    f->EcrireFlux(&s);
                  },
                  {2, 0, 0, 0, 'a', 'b'}}),
    [](const testing::TestParamInfo<CasOctets>& i) { return std::string(i.param.Nom); });

// Each case: bytes that must be refused with the stream-read error.
struct CasRefus {
  const char* Nom;
  TBytes Octets;
  std::function<void(TBinaryFormatter*)> Lire;
};
// Failures name the row.
void PrintTo(const CasRefus& c, std::ostream* os) { *os << c.Nom; }

class RefusDeLecture : public testing::TestWithParam<CasRefus> {};

TEST_P(RefusDeLecture, ErreurDeLectureDuFlux) {
  Formateur f;
  f.Charger(GetParam().Octets);
  try {
    GetParam().Lire(f.F);
    FAIL() << "aucune erreur";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Erreur de lecture du flux");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Octets, RefusDeLecture,
    testing::Values(
        CasRefus{"EnumerationTroisValeursLitCinq",
                 {5, 0, 0, 0},
                 [](TBinaryFormatter* f) {
                   TypeTrois t;
                   LireValeur(f, t);
                 }},
        CasRefus{"EnumerationNegative",
                 {0xFF, 0xFF, 0xFF, 0xFF},
                 [](TBinaryFormatter* f) {
                   TypeTrois t;
                   LireValeur(f, t);
                 }},
        CasRefus{"LongueurDixTroisOctets", {10, 0, 0, 0, 1, 2, 3}, [](TBinaryFormatter* f) { f->LireOctets(); }},
        CasRefus{"ChaineTropLongue", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](TBinaryFormatter* f) { f->LireString(); }},
        CasRefus{"IntegerTronque", {1, 2}, [](TBinaryFormatter* f) { f->LireInteger(); }},
        CasRefus{"EnsembleBitsParasites",
                 {0x00, 0x04},
                 [](TBinaryFormatter* f) {
                   TypeChiffres c;
                   LireValeur(f, c);
                 }},
        CasRefus{"TableauDynamiqueTropGrand",
                 {0xE8, 0x03, 0, 0, 1, 2, 3, 4},
                 [](TBinaryFormatter* f) {
                   std::vector<int32_t> v;
                   LireValeur(f, v);
                 }},
        CasRefus{
            "TableauIntegerTropGrand", {0xFF, 0xFF, 0xFF, 0x0F}, [](TBinaryFormatter* f) { f->LireTableauInteger(); }},
        CasRefus{"FluxTropCourt",
                 {5, 0, 0, 0, 1},
                 [](TBinaryFormatter* f) {
                   TMemoryStream cible;
                   f->LireFlux(&cible);
                 }}),
    [](const testing::TestParamInfo<CasRefus>& i) { return std::string(i.param.Nom); });

TEST(FormateurBinaire, LongueurNegativeEstUneErreurDIntervalle) {
  Formateur f;
  f.Charger({0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_THROW(f->LireOctets(), ERangeError);
}

TEST(FormateurBinaire, AllersRetoursDesValeurs) {
  Formateur f;
  f->EcrireString(u"é€𝄞");
  f->EcrireUInt64(UINT64_MAX);
  f->EcrireTDateTime(45000.25);
  f->EcrireOctets({1, 2, 3});
  f->EcrireTableauCardinal({UINT32_MAX});
  TypeArticle LArticle{7, u"x", "{01020304-0506-0708-090A-0B0C0D0E0F10}"_guid, 2.5};
  EcrireValeur(f.F, TypeTroisDouze{5, 9});
  EcrireValeur(f.F, std::vector<std::vector<int32_t>>{{1}, {}, {2, 3}});
  f.Relire();
  EXPECT_EQ(f->LireString(), u"é€𝄞");
  EXPECT_EQ(f->LireUInt64(), UINT64_MAX);
  EXPECT_EQ(f->LireTDateTime(), 45000.25);
  EXPECT_EQ(f->LireOctets(), (TBytes{1, 2, 3}));
  EXPECT_EQ(f->LireTableauCardinal(), (std::vector<uint32_t>{UINT32_MAX}));
  TypeTroisDouze e;
  LireValeur(f.F, e);
  EXPECT_EQ(e, (TypeTroisDouze{5, 9}));
  std::vector<std::vector<int32_t>> v;
  LireValeur(f.F, v);
  EXPECT_EQ(v, (std::vector<std::vector<int32_t>>{{1}, {}, {2, 3}}));
  EXPECT_EQ(f.Flux().Restant(), 0);
}

TEST(FormateurBinaire, EnsembleTroisDouzeDeuxOctetsBaseZero) {
  static_assert(sizeof(TypeTroisDouze) == 2);
  Formateur f;
  EcrireValeur(f.F, TypeTroisDouze{5, 9});
  EXPECT_EQ(f.Octets(), (TBytes{0x20, 0x02}));
}

TEST(FormateurBinaire, EnsembleAvecBitParasiteRefuseALEcriture) {
  Formateur f;
  TypeTroisDouze e;
  e.Octets[0] = 0x01;  // bit 0, below the minimum 3
  try {
    EcrireValeur(f.F, e);
    FAIL();
  } catch (const ERangeError& x) {
    EXPECT_EQ(x.Message(), u"Erreur d'écriture dans le flux");
  }
}

TEST(FormateurBinaire, EnumerationHorsLimitesRefuseeALEcriture) {
  Formateur f;
  auto t = static_cast<TypeTrois>(3);
  EXPECT_THROW(EcrireValeur(f.F, t), ERangeError);
}

TEST(FormateurBinaire, EnumerationQuatreOctetsRelueDansSaLargeur) {
  static_assert(sizeof(TypeLarge) == 4);
  Formateur f;
  f.Charger({1, 0, 0, 0});
  TypeLarge l = lA;
  LireValeur(f.F, l);
  EXPECT_EQ(l, lB);
}

TEST(FormateurBinaire, TesterChaineAvanceOuRevient) {
  Formateur f;
  f->EcrireString(u"NomMetaInfo");
  f.Relire();
  EXPECT_FALSE(f->TesterChaine(u"Autre"));
  EXPECT_EQ(f.Flux().GetPosition(), 0);
  EXPECT_TRUE(f->TesterChaine(u"NomMetaInfo"));
  EXPECT_EQ(f.Flux().GetPosition(), 15);
  EXPECT_FALSE(f->TesterEntier(0));  // end of the stream: false, no error
  EXPECT_EQ(f.Flux().GetPosition(), 15);
}

TEST(FormateurBinaire, TesterEntierEtOctetsVides) {
  Formateur f;
  f->EcrireInteger(42);
  f->EcrireOctets({});
  f.Relire();
  EXPECT_FALSE(f->TesterEntier(41));
  EXPECT_TRUE(f->TesterEntier(42));
  EXPECT_TRUE(f->TesterOctets({}));
  EXPECT_EQ(f.Flux().Restant(), 0);
}

TEST(FormateurBinaire, FluxAllerRetour) {
  Formateur f;
  TMemoryStream s;
  s.WriteBuffer("hello", 5);
  f->EcrireFlux(&s);
  f->EcrireFlux(&s);
  f.Relire();
  TMemoryStream cible;
  cible.WriteBuffer(">", 1);
  f->LireFlux(&cible);
  EXPECT_EQ(cible.Octets(), (TBytes{'>', 'h', 'e', 'l', 'l', 'o'}));
  TMemoryStream vide;
  Formateur g;
  g->EcrireFlux(&vide);
  g.Relire();
  g->LireFlux(&cible);
  EXPECT_EQ(cible.GetSize(), 6);
}

TEST(FormateurBinaire, WriteRefuseLesGenresSansForme) {
  Formateur f;
  TypeArticle a;
  try {
    EcrireValeur(f.F, a);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkRecord");
  }
  char16_t c = u'x';
  try {
    EcrireValeur(f.F, c);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TBinaryFormatter.Write () ne sait pas écrire une donnée de type tkWChar");
  }
  try {
    LireValeur(f.F, a);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"TBinaryFormatter.Read () ne sait pas lire une donnée de type tkRecord");
  }
}

// A stream that is not a memory stream: the formatter writes to it through Write.
class FluxChaine : public TStream {
 public:
  std::string Octets;
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* ABuffer, int64_t ACount) override {
    if (FPosition + static_cast<size_t>(ACount) > Octets.size()) Octets.resize(FPosition + static_cast<size_t>(ACount));
    Octets.replace(FPosition, static_cast<size_t>(ACount), static_cast<const char*>(ABuffer),
                   static_cast<size_t>(ACount));
    FPosition += static_cast<size_t>(ACount);
    return ACount;
  }
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override {
    int64_t LBase = AOrigin == soBeginning ? 0
                    : AOrigin == soCurrent ? static_cast<int64_t>(FPosition)
                                           : static_cast<int64_t>(Octets.size());
    FPosition = static_cast<size_t>(LBase + AOffset);
    return LBase + AOffset;
  }
  void SetSize(int64_t ATaille) override { Octets.resize(static_cast<size_t>(ATaille)); }

 private:
  size_t FPosition = 0;
};

// Into a memory stream, values are encoded straight into its buffer, with room
// made before each text or block; the bytes must be those written through the
// stream calls, from an empty stream through many growths, for texts around
// the 4096-unit switch (measured, not reserved three bytes a unit), ASCII runs
// before other characters, surrogate pairs, a lone surrogate and large blocks,
// and when writing over earlier bytes.
TEST(FormateurBinaire, EncodingIntoTheMemoryBufferGivesTheBytesWrittenThroughTheStream) {
  std::vector<String> LTextes = {u"", u"a", u"é€𝄞", String(4096, u'é'), String(4097, u'x'), u"\xD800z"};
  // ASCII first, then not (written a byte a unit, then measured and grown): at the 8- and 16-unit steps, and
  // far into a long text.
  for (size_t n : {size_t{7}, size_t{8}, size_t{15}, size_t{16}, size_t{17}, size_t{33}, size_t{5000}})
    LTextes.push_back(String(n, u'a') + u"é𝄞" + String(n, u'b'));
  String LLong;
  for (int i = 0; i < 3000; ++i) LLong += i % 3 == 0 ? u"𝄞" : i % 3 == 1 ? u"ab" : u"€";
  LTextes.push_back(LLong);
  auto Encoder = [&](TBinaryFormatter* f) {
    for (int LTour = 0; LTour < 3; ++LTour) {
      for (const String& t : LTextes) {
        f->EcrireString(t);
        f->EcrireInteger(static_cast<int32_t>(t.size()));
        f->EcrireOctets(TBytes(t.size() * 7, static_cast<uint8_t>(t.size())));
        f->EcrireDouble(0.5);
      }
    }
    // Over the last double, then past the end.
    f->GetFlux()->Seek(-8, soEnd);
    f->EcrireDouble(0.25);
    f->EcrireString(u"¤¤");
  };
  FluxChaine LModele;
  Encoder(NouveauPossede<TBinaryFormatter>(&LModele, false).Get());
  Formateur f;
  Encoder(f.F);
  ASSERT_EQ(f.Flux().GetSize(), static_cast<int64_t>(LModele.Octets.size()));
  EXPECT_TRUE(std::equal(LModele.Octets.begin(), LModele.Octets.end(), f.Flux().Memory(),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
  f.Relire();
  for (int LTour = 0; LTour < 3; ++LTour) {
    for (const String& t : LTextes) {
      EXPECT_EQ(f->LireString(), t == u"\xD800z" ? u"\uFFFDz" : t);
      EXPECT_EQ(f->LireInteger(), static_cast<int32_t>(t.size()));
      EXPECT_EQ(f->LireOctets().size(), t.size() * 7);
      EXPECT_EQ(f->LireDouble(), LTour == 2 && &t == &LTextes.back() ? 0.25 : 0.5);
    }
  }
  EXPECT_EQ(f->LireString(), u"¤¤");
  EXPECT_EQ(f.Flux().Restant(), 0);
}

TEST(FormateurBinaire, ReserverEspaceNEcritRien) {
  Formateur f;
  f->ReserverEspace(1000);
  EXPECT_EQ(f.Flux().GetSize(), 0);
}

TEST(FormateurBinaire, FluxDonneNonPossedeSurvit) {
  TMemoryStream s;
  NouveauPossede<TBinaryFormatter>(&s, false)->EcrireInteger(1);
  EXPECT_EQ(s.GetSize(), 4);
}

}  // namespace
