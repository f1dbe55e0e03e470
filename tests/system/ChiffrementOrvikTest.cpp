/*
 * Tests a keystream cipher and the login and password records built on it. An enciphered value is
 * a 4-byte header followed by 16-byte blocks XORed with a keystream that depends on this header,
 * the last block ending with padding. Records go from clear text to bytes with Create, to
 * hexadecimal text with ValeurHexa, and back through CreateHexa and ValeurEnClair. The comparison
 * options travel with them as a code at the end of the hexadecimal form. Several tests build
 * damaged values by hand, applying the same keystream to a chosen clear body.
 */
#include "system/ChiffrementOrvik.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/Exceptions.h"
#include "base/Hexa.h"
#include "system/ValeursChiffrees.h"

namespace {

String TexteUtf8(const char* AUtf8) { return Utf8VersChaine(AUtf8); }

TEST(ChiffrementOrvik, FluxFigePourLesAutresProgrammes) {
  // Values written by one program are read by another: the keystream must not move.
  const uint8_t LEntete[4] = {0x01, 0x23, 0x45, 0x67};
  // XOR with zeros leaves the keystream itself, so the expected text is its first 16 bytes.
  uint8_t LZeros[16] = {};
  AppliquerFluxChiffrement(LZeros, LZeros, sizeof LZeros, LEntete, 4);
  EXPECT_EQ(OctetsEnHexa(LZeros, 16), u"6E3A6921398936246614F0AA9740ABDB");
}

TEST(ChiffrementOrvik, FluxEnPlaceEtLongueurImpaire) {
  const uint8_t LEntete[4] = {9, 8, 7, 6};
  uint8_t a[6] = {1, 2, 3, 4, 5, 6}, b[6];
  AppliquerFluxChiffrement(a, b, 6, LEntete, 4);
  // Source and destination are the same buffer here, and a second pass with the same header undoes
  // the first.
  AppliquerFluxChiffrement(b, b, 6, LEntete, 4);
  EXPECT_EQ(0, memcmp(a, b, 6));
  try {
    // Five bytes: an odd length is refused with an exception, not rounded.
    AppliquerFluxChiffrement(a, b, 5, LEntete, 4);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"La mémoire tampon de chiffrement doit être de taille paire");
  }
}

// Sizes of the enciphered values and of their hexadecimal form, by clear length.
struct TLigneTaille {
  const char* Nom;
  size_t OctetsClairs;
  size_t OctetsChiffres;
  // Two digits per enciphered byte plus 8 for the comparison code: 20 bytes give 48 digits.
  size_t ChiffresHexa;
};
// Failures name the row.
void PrintTo(const TLigneTaille& c, std::ostream* os) { *os << c.Nom; }
// The lengths sit on both sides of multiples of 16, where the padding grows by a block: 15 bytes
// give 20, but 16 give 36.
const TLigneTaille CTailles[] = {
    {"Vide", 0, 20, 48},           {"UnOctet", 1, 20, 48},        {"QuinzeOctets", 15, 20, 48},
    {"SeizeOctets", 16, 36, 80},   {"TrenteEtUn", 31, 36, 80},    {"TrenteDeux", 32, 52, 112},
    {"QuaranteSept", 47, 52, 112}, {"QuaranteHuit", 48, 68, 144},
};

class TaillesValeurs : public ::testing::TestWithParam<TLigneTaille> {};

TEST_P(TaillesValeurs, TailleEtFormeHexa) {
  const TLigneTaille& l = GetParam();
  // An ASCII letter, so that the number of characters is also the number of UTF-8 bytes.
  const String LClair(l.OctetsClairs, u'x');
  TypeLoginChiffre LLogin = TypeLoginChiffre::Create(LClair);
  TypeMotDePasseChiffre LMdp = TypeMotDePasseChiffre::Create(LClair);
  EXPECT_EQ(LLogin.FValeurChiffree.size(), l.OctetsChiffres);
  EXPECT_EQ(LMdp.FValeurChiffree.size(), l.OctetsChiffres);
  const String h = LLogin.ValeurHexa(), p = LMdp.ValeurHexa();
  EXPECT_EQ(h.size(), l.ChiffresHexa);
  // The same size by formula: for 31 clear bytes, 2 * (4 + 16 * 2) + 8 = 80.
  EXPECT_EQ(h.size(), 2 * (4 + 16 * (l.OctetsClairs / 16 + 1)) + 8);
  // The comparison code is written as four bytes, lowest first: 1 for a login, which ignores case,
  // and 0 for a password.
  EXPECT_TRUE(h.ends_with(u"01000000"));
  EXPECT_TRUE(p.ends_with(u"00000000"));
  EXPECT_TRUE(std::regex_match(ChaineVersUtf8(h), std::regex("[0-9A-F]+")));
  EXPECT_EQ(LLogin.ValeurEnClair(), LClair);
  EXPECT_EQ(LMdp.ValeurEnClair(), LClair);
  // The hex form read back is byte-equal.
  TypeLoginChiffre LRelu = TypeLoginChiffre::CreateHexa(h);
  EXPECT_EQ(LRelu.FValeurChiffree, LLogin.FValeurChiffree);
  EXPECT_EQ(LRelu.FModeComparaison, TCompareOptions{coIgnoreCase});
  EXPECT_TRUE(TypeMotDePasseChiffre::CreateHexa(p).FModeComparaison.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ParLongueur, TaillesValeurs, ::testing::ValuesIn(CTailles),
                         [](const auto& i) { return std::string(i.param.Nom); });

TEST(ValeursChiffrees, TexteRogneEtUtf8) {
  // Outer blanks, tabs and line ends are removed before enciphering, so they cannot be recovered.
  EXPECT_EQ(TypeLoginChiffre::Create(u"  abc  ").ValeurEnClair(), u"abc");
  EXPECT_EQ(TypeMotDePasseChiffre::Create(u"\t abc \r\n").ValeurEnClair(), u"abc");
  // 8 characters, 16 UTF-8 bytes: a whole block of padding.
  EXPECT_EQ(TypeMotDePasseChiffre::Create(TexteUtf8("éééééééé")).FValeurChiffree.size(), 36u);
  EXPECT_EQ(TypeMotDePasseChiffre::Create(TexteUtf8("éééééééé")).ValeurEnClair(), TexteUtf8("éééééééé"));
}

// The secret form of a value deciphers to the same text as the clear one, and
// refuses a damaged value alike.
TEST(ValeursChiffrees, ValeurSecreteCommeValeurEnClair) {
  // The values cover the empty text, a character outside the basic plane (two UTF-16 units) and a
  // text of many blocks.
  for (const String& c : {String(), u"x"_s, u"Mot de passe é\U0001F511"_s, String(300, u'a')}) {
    const TypeMotDePasseChiffre v = TypeMotDePasseChiffre::Create(c);
    EXPECT_EQ(String(v.ValeurSecrete().Vue()), v.ValeurEnClair());
    EXPECT_EQ(String(v.ValeurSecrete().Vue()), c);
  }
  TypeMotDePasseChiffre LAbimee = TypeMotDePasseChiffre::Create(u"abc");
  // One byte less and the body is no longer a whole number of blocks.
  LAbimee.FValeurChiffree.pop_back();
  EXPECT_THROW(LAbimee.ValeurEnClair(), Exception);
  EXPECT_THROW(LAbimee.ValeurSecrete(), Exception);
}

TEST(ValeursChiffrees, EnregistrementVide) {
  TypeLoginChiffre a, b;
  try {
    (void)a.ValeurEnClair();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Erreur de déchiffrement.");
  }
  // Two empty records are equal although neither can be deciphered; an empty one against a real
  // one raises an exception.
  EXPECT_TRUE(a.MemeValeurQue(b));
  EXPECT_THROW(a.MemeValeurQue(TypeLoginChiffre::Create(u"x")), Exception);
}

TEST(ValeursChiffrees, ComparaisonsSelonLesOptions) {
  TypeLoginChiffre a = TypeLoginChiffre::Create(u"dupont"), b = TypeLoginChiffre::Create(u"dupont");
  EXPECT_NE(a.FValeurChiffree, b.FValeurChiffree);  // new header each time
  // The bytes differ, so equality has to be decided on the deciphered text.
  EXPECT_TRUE(a.MemeValeurQue(b));
  EXPECT_TRUE(a.MemeValeurQue(TypeLoginChiffre::Create(u"DUPONT")));
  EXPECT_FALSE(TypeMotDePasseChiffre::Create(u"dupont").MemeValeurQue(TypeMotDePasseChiffre::Create(u"DUPONT")));
  // A password-style record with the login's options compares ignoring case.
  TypeMotDePasseChiffre LStyleLogin = TypeMotDePasseChiffre::Create(u"DUPONT");
  LStyleLogin.FModeComparaison = TCompareOptions{coIgnoreCase};
  // Only the argument carries coIgnoreCase here, and that is enough.
  EXPECT_TRUE(TypeMotDePasseChiffre::Create(u"dupont").MemeValeurQue(LStyleLogin));
  EXPECT_EQ(TypeMotDePasseChiffre::Comparer(TypeMotDePasseChiffre::Create(u"a"), TypeMotDePasseChiffre::Create(u"b")),
            -1);
  TypeLoginChiffre c = a.Dupliquer();
  EXPECT_EQ(c.FValeurChiffree, a.FValeurChiffree);
  // The copy must own its bytes: changing one record may not change the other.
  EXPECT_NE(c.FValeurChiffree.data(), a.FValeurChiffree.data());
}

TEST(ValeursChiffrees, FormeHexaRefusee) {
  // In turn: empty, shorter than the 8 digits of the code, lower-case digits, an odd number of
  // digits, and letters that are not hexadecimal.
  for (const char16_t* t : {u"", u"0100000", u"abcd01000000", u"ABC01000000", u"XY01000000"}) {
    try {
      TypeLoginChiffre::CreateHexa(t);
      ADD_FAILURE() << ChaineVersUtf8(t);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Valeur héxadécimale incorrecte");
    }
  }
  // Well-formed text of a damaged value: accepted, fails at use.
  TypeLoginChiffre LAbime = TypeLoginChiffre::CreateHexa(u"0102030401000000");
  // The text holds four bytes and a code: a header with no block behind it.
  EXPECT_THROW((void)LAbime.ValeurEnClair(), Exception);
}

// Arrays that are not enciphered values.
TEST(ChiffrementOrvik, ValeursRefusees) {
  TBytes LClair;
  // A header alone, then a body of 15 bytes, one short of a block.
  EXPECT_FALSE(EssayerDechiffrerOctets(TBytes(4, 0), LClair));
  EXPECT_FALSE(EssayerDechiffrerOctets(TBytes(19, 0), LClair));
  // Build bodies whose last clear byte is 0, then 17.
  for (uint8_t LDernier : {uint8_t{0}, uint8_t{17}}) {
    TBytes v(20, 0);
    v[0] = 0x11;
    v[19] = LDernier;
    // Applying the keystream to a clear body enciphers it. The last byte gives the padding length,
    // so 0 and 17 fall just outside 1 to 16.
    AppliquerFluxChiffrement(v.data() + 4, v.data() + 4, 16, v.data(), 4);
    EXPECT_FALSE(EssayerDechiffrerOctets(v, LClair)) << int(LDernier);
    EXPECT_TRUE(LClair.empty());
  }
  // Padding bytes that disagree.
  TBytes v(20, 3);
  // The last byte announces three padding bytes, at 17, 18 and 19, but the first of them now reads
  // 2.
  v[17] = 2;
  AppliquerFluxChiffrement(v.data() + 4, v.data() + 4, 16, v.data(), 4);
  EXPECT_FALSE(EssayerDechiffrerOctets(v, LClair));
  EXPECT_EQ(DechiffrerOctets(ChiffrerOctets(TBytes{1, 2, 3})), (TBytes{1, 2, 3}));
}

TEST(ChiffrementOrvik, AncienneFormeFixe) {
  // Header, then "ab" as UTF-16 and NULs, XORed with the keystream.
  uint8_t LTampon[28] = {0xAA, 0xBB, 0xCC, 0xDD, 'a', 0, 'b', 0};
  // The text is followed by 20 zero bytes, so the reader has to stop at the first NUL character.
  AppliquerFluxChiffrement(LTampon + 4, LTampon + 4, 24, LTampon, 4);
  EXPECT_EQ(ChaineDepuisTamponDechiffre(LTampon, sizeof LTampon), u"ab");
}

TEST(ChiffrementOrvik, CodesDeComparaison) {
  EXPECT_EQ(CodeModeComparaison(TCompareOptions{coIgnoreCase}), 1u);
  // The two codes add up, 1 + 2; coIgnoreSymbols has none and is lost in the conversion.
  EXPECT_EQ(CodeModeComparaison(TCompareOptions{coIgnoreCase, coIgnoreNonSpace, coIgnoreSymbols}), 3u);
  // Bits 0 and 1 are clear in this value, and the bits above them are ignored.
  EXPECT_TRUE(ModeComparaisonDepuisCode(0xFFFFFFFC).IsEmpty());
  EXPECT_EQ(ModeComparaisonDepuisCode(2), TCompareOptions{coIgnoreNonSpace});
}

}  // namespace
