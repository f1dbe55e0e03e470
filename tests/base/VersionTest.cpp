/*
 * Checks the version type through each form it takes: bytes, text, XML and the data read from an
 * executable file. The byte cases run from a table in both directions, while the other tests build
 * versions from number lists or parse them through one helper, then compare the numbers or the
 * resulting text. Failure cases look at the exception's message or type. The last test reads the
 * running test program itself, so that binary must carry version data.
 */
#include "base/Version.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include "base/Exceptions.h"

namespace {
// A failed parse is recorded but does not stop the test: the caller still gets v and its own
// checks run on it.
TypeVersion Lire(StringView t) {
  TypeVersion v;
  EXPECT_TRUE(TypeVersion::TryDepuisChaine(t, v));
  return v;
}
}  // namespace

struct CasOctets {
  // Also becomes the suffix of the generated test's name, so it must be unique in the table and
  // stay within letters, digits and underscores.
  const char* Nom;
  TypeVersion Version;
  TBytes Octets;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasOctets.
void PrintTo(const CasOctets& c, std::ostream* os) { *os << c.Nom; }
class VersionOctetsTest : public testing::TestWithParam<CasOctets> {};
TEST_P(VersionOctetsTest, AllerRetour) {
  EXPECT_EQ(static_cast<TBytes>(GetParam().Version), GetParam().Octets);
  EXPECT_EQ(TypeVersion(GetParam().Octets).Numeros, GetParam().Version.Numeros);
}
// A leading 255 marks the long form, with four bytes per number, high byte first: 300 is 0x012C,
// hence 0, 0, 1, 0x2C. A first number of 255 needs the long form although it fits in a byte, since
// it would otherwise read as the marker; further on, 255 stays a single byte.
INSTANTIATE_TEST_SUITE_P(Table, VersionOctetsTest,
                         testing::Values(CasOctets{"Court", {5, 1, 2, 11}, {5, 1, 2, 11}}, CasOctets{"Vide", {}, {}},
                                         CasOctets{
                                             "Long300", {5, 1, 300}, {255, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 1, 0x2C}},
                                         CasOctets{"Premier255", {255}, {255, 0, 0, 0, 0xFF}},
                                         CasOctets{"Suivant255Court", {1, 255}, {1, 255}},
                                         CasOctets{"Grand", {0xDEADBEEF}, {255, 0xDE, 0xAD, 0xBE, 0xEF}}),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(Version, OctetsInvalides) {
  try {
    // The two bytes after the marker cannot make up a four-byte number.
    TypeVersion v(TBytes{255, 1, 2});
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Numéros de version invalides.");
  }
}

TEST(Version, Comparaisons) {
  // A missing number sorts below an explicit 0, so the empty version also comes before "0".
  EXPECT_TRUE(Lire(u"1.2") < Lire(u"1.2.0"));
  EXPECT_TRUE(Lire(u"1.10") > Lire(u"1.9"));
  EXPECT_TRUE(Lire(u"2") > Lire(u"1.99.99"));
  EXPECT_TRUE(TypeVersion() < Lire(u"0"));
  EXPECT_TRUE(Lire(u"1.2.3") == Lire(u"1-2-3"));
  // The numbers compare as unsigned: taken as signed, 0xFFFFFFFF would be -1 and sort below 1.
  EXPECT_EQ(TypeVersion::Comparer(TypeVersion{0xFFFFFFFFu}, TypeVersion{1}), 1);
}

TEST(Version, Texte) {
  const TypeVersion v{2024, 1, 0, 5};
  EXPECT_EQ(v.EnChaine(u".", 0), u"2024.1.0.5");
  // The second argument is how many leading numbers to skip; skipping all four gives an empty
  // text.
  EXPECT_EQ(v.EnChaine(u".", 1), u"1.0.5");
  EXPECT_EQ(v.EnChaine(u".", 4), u"");
  EXPECT_EQ(v.EnChaine(u", ", 2), u"0, 5");
  EXPECT_EQ(Lire(u"5.1.2.11").Numeros, (std::vector<uint32_t>{5, 1, 2, 11}));
  EXPECT_EQ(Lire(u"V5-1").Numeros, (std::vector<uint32_t>{5, 1}));
  EXPECT_EQ(Lire(u"5 , 1").Numeros, (std::vector<uint32_t>{5, 1}));
  // Text without digits still parses successfully, as Lire checks, and gives an empty version.
  EXPECT_TRUE(Lire(u"sans chiffres").Numeros.empty());
  EXPECT_EQ(Lire(u"123456789").Numeros, (std::vector<uint32_t>{123456789}));
  TypeVersion v2;
  // Ten digits are refused even though 1234567890 would fit in 32 bits; the nine digits above
  // pass.
  EXPECT_FALSE(TypeVersion::TryDepuisChaine(u"1.1234567890", v2));
}

TEST(Version, CreateEtTests) {
  EXPECT_EQ(TypeVersion::Create(TypeVersion{1, 2}, 4).Numeros, (std::vector<uint32_t>{1, 2, 0, 0}));
  EXPECT_EQ(TypeVersion::Create(TypeVersion{1, 2, 3, 4}, 2).Numeros, (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE((TypeVersion{1, 0, 0, 128}).EstVersionPreliminaire());
  EXPECT_FALSE((TypeVersion{1, 0, 0, 127}).EstVersionPreliminaire());
  // A fifth number rules out a preliminary version, even with 128 in fourth place.
  EXPECT_FALSE((TypeVersion{1, 0, 0, 128, 0}).EstVersionPreliminaire());
  EXPECT_EQ(TypeVersion().VersionMajeure(), 0u);
  EXPECT_EQ((TypeVersion{7, 1}).VersionMajeure(), 7u);
}

TEST(Version, Xml) {
  xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  xmlNode* racine = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("Hote"));
  xmlDocSetRootElement(doc, racine);
  TypeVersion{9, 9}.SerialiserDansXml(racine);
  TypeVersion{5, 1, 300}.SerialiserDansXml(racine);  // replaces the first one
  xmlBuffer* buf = xmlBufferCreate();
  // The last 0 turns formatting off, so no whitespace gets into the exact comparison below.
  xmlNodeDump(buf, doc, racine, 0, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(xmlBufferContent(buf))),
            "<Hote><TypeVersion><Numero>5</Numero><Numero>1</Numero><Numero>300</Numero></TypeVersion></Hote>");
  xmlBufferFree(buf);
  // Starts non-empty so that a number left over from before the read would show.
  TypeVersion relu{1};
  relu.DeserialiserDepuisXml(racine);
  EXPECT_EQ(relu.Numeros, (std::vector<uint32_t>{5, 1, 300}));
  xmlNode* vide = xmlNewChild(racine, nullptr, reinterpret_cast<const xmlChar*>("Vide"), nullptr);
  relu.DeserialiserDepuisXml(vide);
  EXPECT_TRUE(relu.Numeros.empty());
  xmlNode* tv = xmlNewChild(vide, nullptr, reinterpret_cast<const xmlChar*>("TypeVersion"), nullptr);
  xmlNewTextChild(tv, nullptr, reinterpret_cast<const xmlChar*>("Numero"), reinterpret_cast<const xmlChar*>("x1"));
  EXPECT_THROW(relu.DeserialiserDepuisXml(vide), EConvertError);
  // Frees the nodes added under the root as well; the buffer was separate and had its own release.
  xmlFreeDoc(doc);
}

TEST(Version, VersionFichier) {
  EXPECT_EQ(VersionFichier(u"/proc/self/exe"), VersionProgramme());
  EXPECT_EQ(VersionModule(nullptr), VersionProgramme());
  EXPECT_EQ(VersionProgramme().Numeros.size(), 4u);
  try {
    VersionFichier(u"/nonexistent/fichier.dll");
    ADD_FAILURE();
  } catch (const Exception& e) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(
        e.Message().rfind(u"Impossible de lire les informations de version du fichier /nonexistent/fichier.dll\r\n", 0),
        0u);
    // 2 is ENOENT on Linux: the system's error code is part of the message.
    EXPECT_NE(e.Message().find(u"(2)"), String::npos);
  }
  try {
    VersionFichier(u"/bin/sh");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"(61)"), String::npos);  // no version data
  }
}
