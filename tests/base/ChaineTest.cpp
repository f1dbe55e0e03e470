#include "base/Chaine.h"

#include <gtest/gtest.h>

#include <random>

#include "base/ChaineUtf8.h"

TEST(Chaine, Utf8RoundTrips) {
  const String texte = u"é€𝄞a";
  EXPECT_EQ(texte.size(), 5u);  // the clef counts two UTF-16 units
  EXPECT_EQ(ChaineVersUtf8(texte), "é€𝄞a");
  EXPECT_EQ(Utf8VersChaine("é€𝄞a"), texte);
}

TEST(Chaine, MalformedInputBecomesReplacement) {
  EXPECT_EQ(Utf8VersChaine("a\xC3"), u"a\uFFFD");
  EXPECT_EQ(Utf8VersChaine("\xC0\xAF"), u"\uFFFD");      // overlong
  EXPECT_EQ(Utf8VersChaine("\xED\xA0\x80"), u"\uFFFD");  // encoded surrogate
  EXPECT_EQ(ChaineVersUtf8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// The block paths (ASCII taken eight bytes or four units at a time) against a
// plain unit-by-unit model, at every offset around the block edges, with
// reused destinations that hold longer or shorter text before.
TEST(Chaine, Utf8ConversionsAgreeWithAUnitByUnitModelAtEveryOffset) {
  auto LModele = [](StringView t) {
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
      char32_t c = t[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (t[++i] - 0xDC00);
      else if (c >= 0xD800 && c <= 0xDFFF)
        c = 0xFFFD;
      if (c < 0x80) {
        r += char(c);
      } else if (c < 0x800) {
        r += char(0xC0 | (c >> 6)), r += char(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        r += char(0xE0 | (c >> 12)), r += char(0x80 | ((c >> 6) & 0x3F)), r += char(0x80 | (c & 0x3F));
      } else {
        r += char(0xF0 | (c >> 18)), r += char(0x80 | ((c >> 12) & 0x3F));
        r += char(0x80 | ((c >> 6) & 0x3F)), r += char(0x80 | (c & 0x3F));
      }
    }
    return r;
  };
  const char16_t LSpeciaux[] = {u'é', u'€', 0xD834, 0xDD1E, 0xD800, 0xDC00, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF};
  std::mt19937 LGen(11);
  String LReutilisee = String(9000, u'x');
  std::string LOctetsReutilises = "préfixe";
  for (size_t n : {0u, 1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 17u, 33u, 4095u, 4096u, 4097u, 9000u}) {
    for (int LEssai = 0; LEssai < 6; ++LEssai) {
      String t(n, u'a');
      for (auto& c : t) c = char16_t(u'a' + LGen() % 26);
      if (LEssai > 0 && n > 0)
        for (int k = 0; k < LEssai; ++k) t[LGen() % n] = LSpeciaux[LGen() % std::size(LSpeciaux)];
      std::string LAttendu = LModele(t);
      ASSERT_EQ(ChaineVersUtf8(t), LAttendu) << n << " " << LEssai;
      std::string LAjout = LOctetsReutilises;
      AjouterUtf8(t, LAjout);
      ASSERT_EQ(LAjout, "préfixe" + LAttendu);
      // Back: what was encoded decodes to the text with lone surrogates replaced.
      String LRetour = Utf8VersChaine(LAttendu);
      Utf8VersChaine(LAttendu, LReutilisee);
      ASSERT_EQ(LReutilisee, LRetour) << n << " " << LEssai;
      ASSERT_EQ(ChaineVersUtf8(LRetour), LAttendu);
    }
  }
  // A malformed byte right after a block of eight, and at a block's end.
  EXPECT_EQ(Utf8VersChaine("abcdefgh\xFFijklmnop"), u"abcdefgh\uFFFDijklmnop");
  EXPECT_EQ(Utf8VersChaine("abcdefg\xC3"), u"abcdefg\uFFFD");
  // The same after sixteen and seventeen ASCII bytes.
  EXPECT_EQ(Utf8VersChaine("abcdefghijklmnop\xFFq"), u"abcdefghijklmnop\uFFFDq");
  EXPECT_EQ(Utf8VersChaine("abcdefghijklmnopq\xE2\x82"), u"abcdefghijklmnopq\uFFFD");
  // Sequences of two to four bytes on either side of 1,024 bytes, where a text stops being decoded through a
  // buffer on the stack and is decoded straight into the string, into a string that held a longer text.
  String LLongue(5000, u'x');
  for (size_t k = 990; k < 1060; ++k) {
    const std::string LOctets =
        std::string(k, 'a') + "\xF0\x9D\x84\x9E\xC3\xA9" + std::string(k % 40, 'b') + "\xE2\x82\xAC";
    const String LAttendu = String(k, u'a') + u"𝄞é" + String(k % 40, u'b') + u"€";
    Utf8VersChaine(LOctets, LLongue);
    ASSERT_EQ(LLongue, LAttendu) << k;
  }
}
