// The run-time library's integer reading: where it stops and what it read so far.
#include "base/LectureEntier.h"

#include <gtest/gtest.h>

namespace {

TEST(LectureEntier, ArretEtValeurLue) {
  struct Cas {
    const char* Nom;
    const char16_t* Entree;
    int32_t Arret;
    int64_t Valeur;
  };
  const Cas LCas[] = {
      {"decimal", u"123", 0, 123},
      {"negatif", u"-45", 0, -45},
      {"plus", u"+7", 0, 7},
      {"espaces_devant", u"  12", 0, 12},
      {"unite", u"12px", 3, 12},
      {"pourcent_negatif", u"-30%", 4, -30},
      {"lettres", u"px", 1, 0},
      {"vide", u"", 1, 0},
      {"signe_seul", u"-", 2, 0},
      {"dollar", u"$FF", 0, 255},
      {"zero_x", u"0x1f", 0, 31},
      {"x", u"x10", 0, 16},
      {"decimale", u"1.5", 2, 1},
      {"espace_apres", u"12 ", 3, 12},
      {"max", u"9223372036854775807", 0, INT64_MAX},
      {"min", u"-9223372036854775808", 0, INT64_MIN},
      {"depassement", u"9223372036854775808", 19, 922337203685477580},
  };
  for (const Cas& c : LCas) {
    int64_t LValeur = -99;
    EXPECT_EQ(LireEntierPlateforme(c.Entree, LValeur), c.Arret) << c.Nom;
    EXPECT_EQ(LValeur, c.Valeur) << c.Nom;
  }
  uint64_t u = 0;
  EXPECT_TRUE(TryTexteEnCardinal64(u"18446744073709551615", u));
  EXPECT_EQ(u, UINT64_MAX);
  EXPECT_FALSE(TryTexteEnCardinal64(u"18446744073709551616", u));
  EXPECT_FALSE(TryTexteEnCardinal64(u"-1", u));
  EXPECT_FALSE(TryTexteEnCardinal64(u"$", u));
  EXPECT_TRUE(TryTexteEnCardinal64(u"xE9", u));
  EXPECT_EQ(u, 0xE9u);
  int64_t i = 0;
  EXPECT_FALSE(TryTexteEnEntier64(u"12a", i));
  EXPECT_EQ(i, 0);
}

}  // namespace
