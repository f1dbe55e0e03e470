#include "base/TexteSecret.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

template <class C>
bool ToutEfface(const C* APointeur, size_t ANombre) {
  const auto* o = reinterpret_cast<const uint8_t*>(APointeur);
  return std::all_of(o, o + ANombre * sizeof(C), [](uint8_t b) { return b == 0; });
}

TEST(TexteSecret, WipesItsBufferWhenEmptiedAndTheSourceOfAMove) {
  struct TCas {
    const char* Nom;
    StringView Texte;
  };
  // Short texts live inside the object, long ones on the heap: both are wiped.
  for (const TCas& c : {TCas{"short", u"mdp"}, TCas{"long", u"un mot de passe bien plus long qu'un tampon interne"}}) {
    TTexteSecret LSecret(c.Texte);
    const char16_t* p = LSecret.data();
    const size_t n = c.Texte.size();
    LSecret.Effacer();
    EXPECT_TRUE(LSecret.empty()) << c.Nom;
    EXPECT_EQ(LSecret.data(), p) << c.Nom;  // the same buffer, now blank
    EXPECT_TRUE(ToutEfface(p, n)) << c.Nom;

    TTexteSecret LSource(c.Texte);
    const char16_t* q = LSource.data();
    TTexteSecret LCible(std::move(LSource));
    EXPECT_EQ(LCible.Vue(), c.Texte) << c.Nom;
    // A short text was copied out of the source: what it left there is wiped.
    if (q == LSource.data()) {  // NOLINT(bugprone-use-after-move)
      EXPECT_TRUE(ToutEfface(q, n)) << c.Nom;
    }
    TTexteSecret LAutre;
    LAutre = LCible;
    EXPECT_EQ(LAutre, LCible) << c.Nom;
  }
}

TEST(TexteSecret, Utf8FormIsExactAndSecretToo) {
  const TTexteSecret LSecret(u"é\U0001F511a\xD800"_s);  // a lone surrogate becomes U+FFFD, as ChaineVersUtf8 does
  const TOctetsSecrets LUtf8 = LSecret.Utf8();
  const std::string LAttendu = ChaineVersUtf8(LSecret.Vue());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(LUtf8.data()), LUtf8.size()), LAttendu);
  TOctetsSecrets LSuite = LUtf8;
  LSuite.Ajouter(std::basic_string_view<uint8_t>(LUtf8.data(), LUtf8.size()));
  EXPECT_EQ(LSuite.size(), 2 * LAttendu.size());
}

// UTF-8 read back into a secret text gives what Utf8VersChaine gives, whatever
// the length (the ASCII runs are decoded sixteen bytes at a time) and however
// malformed.
TEST(TexteSecret, ReadFromUtf8AsUtf8VersChaineReadsIt) {
  const std::string CCas[] = {
      "",
      "a",
      "mot de passe",
      std::string(100, 'x') + "é",
      "\xC3\xA9t\xC3\xA9 \xF0\x9F\x94\x91 fin",
      "coup\xE9 \xC3",                  // a lone continuation and a cut sequence
      "\xED\xA0\x80 \xF4\x90\x80\x80",  // a surrogate and a point beyond U+10FFFF
      std::string(17, '\x80'),
  };
  for (const std::string& c : CCas) {
    const TTexteSecret LSecret = TexteSecretDepuisUtf8(c);
    EXPECT_EQ(String(LSecret.Vue()), Utf8VersChaine(c)) << c;
  }
}

}  // namespace
