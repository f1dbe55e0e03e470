// The link opener: only web and mail addresses written in full reach the
// opener in place; a path, a relative address, a host name alone, "file:" and
// other schemes are refused and never retried with "http://".
#include <gtest/gtest.h>

#include <vector>

#include "OuvreurLiensEspion.h"
#include "controls/OuvreurLiens.h"

namespace {

TEST(OuvreurLiens, SeulesLesAdressesWebEtCourrielAtteignentLOuvreur) {
  TOuvreurLiensEspion LEspion;
  TOuvreurLiensTemporaire LTemporaire(LEspion);
  const struct {
    StringView Adresse;
    bool Ouverte;
  } LCas[] = {
      {u"https://www.exemple.fr/page?x=1", true},
      {u"HTTP://exemple.fr", true},
      {u"mailto:support@exemple.fr", true},
      {u"  https://exemple.fr  ", true},
      {u"file:///etc/passwd", false},
      {u"/etc/passwd", false},
      {u"page.html", false},
      {u"../autre/page.html", false},
      {u"www.exemple.fr", false},
      {u"javascript:alert(1)", false},
      {u"ftp://exemple.fr", false},
      {u"http://", false},
      {u"https:///chemin", false},
      {u"mailto:", false},
      {u"https://exemple.fr/\nSet-Cookie", false},
      {u"", false},
  };
  for (const auto& c : LCas) {
    LEspion.Adresses.clear();
    EXPECT_EQ(LienAutorise(c.Adresse), c.Ouverte) << ChaineVersUtf8(c.Adresse);
    EXPECT_EQ(OuvrirLien(c.Adresse), c.Ouverte) << ChaineVersUtf8(c.Adresse);
    ASSERT_EQ(LEspion.Adresses.size(), c.Ouverte ? 1u : 0u) << ChaineVersUtf8(c.Adresse);
    if (c.Ouverte) {
      EXPECT_EQ(LEspion.Adresses[0], Trim(c.Adresse));
    }
  }
  // A failure of the opener is answered as such.
  LEspion.Reponse = false;
  EXPECT_FALSE(OuvrirLien(u"https://exemple.fr"));
}

}  // namespace
