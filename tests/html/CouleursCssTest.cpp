// The CSS colour reader and writer of our HTML dialect; keywords from QColor,
// hsl() against python's colorsys.
#include "html/CouleursCss.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Oracle.h"

namespace {

// Each case checks both the returned flag and the colour left in the output, since a failure can
// leave three different things there.
TEST(CouleursCss, Lecture) {
  struct Cas {
    const char* Nom;
    const char16_t* Texte;
    bool Resultat;
    TColor Attendu;
  };
  // It differs from black and from the 0x777777 each case starts with, so the expected colour
  // tells which path was taken.
  constexpr TColor LDefaut = 0x123456;
  // Some results are easy to break. A component keeps its low byte: 300 gives 300 - 256 = 44.
  // "#fff" is the number 0x000FFF, hence red 0, green 0x0F, blue 0xFF, not white. Eight digits
  // drop the leading pair. Without its closing parenthesis "rgb(1,2,3" loses the last component,
  // which becomes 0. An empty text succeeds as black.
  const Cas LCas[] = {
      {"rgb", u"rgb(255, 0, 0)", true, clRed},
      {"rgba", u"rgba(255,0,0,0.5)", true, clRed},
      {"hsl_vert", u"hsl(120, 100%, 50%)", true, clLime},
      {"hsl_bleu", u"hsl(240,100%,50%)", true, clBlue},
      {"hsl_gris", u"hsl(0,0%,50%)", true, RGB(128, 128, 128)},
      {"octet_faible", u"rgb(300,0,0)", true, RGB(44, 0, 0)},
      {"sans_fermeture", u"rgb(1,2,3", true, RGB(1, 2, 0)},
      {"hexa", u"#FF0000", true, clRed},
      {"hexa_alpha", u"#80FF0000", true, clRed},
      {"hexa_x", u"x00FF00", true, clLime},
      {"trois_chiffres_est_un_nombre", u"#fff", true, RGB(0, 0x0F, 0xFF)},
      {"hexa_invalide", u"#GG", false, LDefaut},
      {"diese_seul", u"#", false, LDefaut},
      {"nom", u"red", true, clRed},
      {"nom_majuscules", u"RED", true, clRed},
      {"nom_cla", u"claRed", true, clRed},
      {"nom_cl", u"clRed", true, clRed},
      {"nom_compose", u"DarkSlateGray", true, RGB(47, 79, 79)},
      {"decimal_bleu", u"255", true, clBlue},
      {"vide_noir", u"", true, clBlack},
      {"espace_apres_nom", u"red ", false, LDefaut},
      {"inconnu", u"rouge", false, LDefaut},
      {"cl_seul", u"cla", false, LDefaut},
      {"parenthese_au_debut", u"(255)", false, 0x777777},
      {"parenthese_trop_tot", u"ab(1,2,3)", false, 0x777777},
      {"fonction_inconnue", u"var(--c)", false, clBlack},
  };
  for (const Cas& c : LCas) {
    // A value that is neither the default nor black: it survives when the parenthesis comes too
    // early, as in "(255)", whereas an unknown word gives the default and an unknown function
    // gives black.
    TColor LCouleur = 0x777777;
    EXPECT_EQ(LireCouleurCss(c.Texte, LCouleur, LDefaut), c.Resultat) << c.Nom;
    EXPECT_EQ(LCouleur, c.Attendu) << c.Nom;
  }
  TBorderColors LCotes{};
  LireCouleurQuatreCotes(u"blue", LCotes, clRed);
  EXPECT_EQ(LCotes, (TBorderColors{clBlue, clBlue, clBlue, clBlue}));
  // The four sides still hold blue from the call before, so red proves that an unreadable text
  // overwrites them with the default.
  LireCouleurQuatreCotes(u"nimporte", LCotes, clRed);
  EXPECT_EQ(LCotes, (TBorderColors{clRed, clRed, clRed, clRed}));
}

TEST(CouleursCss, HslCommeColorsys) {
  ASSERT_TRUE(oracle::Disponible("/usr/bin/python3"));
  std::ostringstream LScript;
  LScript << "import colorsys\n";
  LScript << "for h in range(0, 361, 15):\n";
  LScript << " for s in (0, 25, 50, 100):\n";
  LScript << "  for l in (0, 10, 33, 50, 75, 100):\n";
  // colorsys takes lightness before saturation and wants fractions of 1, while the CSS text has
  // saturation first, in percent. The printed line keeps the CSS order.
  LScript << "   r,g,b = colorsys.hls_to_rgb(h/360, l/100, s/100)\n";
  LScript << "   print(h, s, l, round(r*255), round(g*255), round(b*255))\n";
  std::istringstream LSortie(oracle::Executer("/usr/bin/python3 {}", LScript.str()));
  int h, s, l, r, g, b, LNombre = 0;
  while (LSortie >> h >> s >> l >> r >> g >> b) {
    ++LNombre;
    TColor LCouleur = 0;
    const String LTexte =
        Utf8VersChaine("hsl(" + std::to_string(h) + ", " + std::to_string(s) + "%, " + std::to_string(l) + "%)");
    ASSERT_TRUE(LireCouleurCss(LTexte, LCouleur, clNone));
    // One unit of tolerance allows for rounding: a 50% grey is 127.5, a tie that two roundings may
    // settle differently.
    EXPECT_NEAR(GetRValue(LCouleur), r, 1) << ChaineVersUtf8(LTexte);
    EXPECT_NEAR(GetGValue(LCouleur), g, 1) << ChaineVersUtf8(LTexte);
    EXPECT_NEAR(GetBValue(LCouleur), b, 1) << ChaineVersUtf8(LTexte);
  }
  // The read loop stops at the first line it cannot parse, so empty or cut output would pass
  // unnoticed without this count: 25 hues (0 to 360 by 15), 4 saturations, 6 lightnesses, 600 in
  // all.
  EXPECT_EQ(LNombre, 25 * 4 * 6);
}

TEST(CouleursCss, EcritureEtMotsCles) {
  const auto& LNoms = CouleursNommeesCss();
  ASSERT_EQ(LNoms.size(), 147u);
  // Strictly increasing names also rule out duplicates.
  for (size_t i = 1; i < LNoms.size(); ++i) EXPECT_LT(LNoms[i - 1].Nom, LNoms[i].Nom);
  struct Cas {
    const char* Nom;
    TColor Couleur;
    const char16_t* Attendu;
  };
  // When two keywords share a colour, the alphabetically first is written, so Cyan's colour comes
  // out as Aqua. clNone is written as white and therefore does not survive a round trip.
  const Cas LCas[] = {
      {"aucune", clNone, u"white"},
      {"rouge", clRed, u"Red"},
      {"sans_nom", RGB(1, 2, 3), u"#010203"},
      {"aqua_avant_cyan", clAqua, u"Aqua"},
      {"gray_avant_grey", clGray, u"Gray"},
      {"fuchsia_avant_magenta", clFuchsia, u"Fuchsia"},
      {"systeme_resolu", clWindowText, u"Black"},
      {"hexa_majuscules", RGB(0xAB, 0xCD, 0xEF), u"#ABCDEF"},
  };
  for (const Cas& c : LCas) EXPECT_EQ(CouleurVersHtml(c.Couleur), c.Attendu) << c.Nom;
  // Every keyword reads back to its colour.
  for (const TCouleurNommee& n : LNoms) {
    // It starts at clNone so that a colour left unwritten would fail the comparison.
    TColor LCouleur = clNone;
    ASSERT_TRUE(LireCouleurCss(CouleurVersHtml(n.Couleur), LCouleur, clNone)) << ChaineVersUtf8(n.Nom);
    EXPECT_EQ(LCouleur, n.Couleur) << ChaineVersUtf8(n.Nom);
  }
}

TEST(CouleursCss, DeclarationsEtSpans) {
  EXPECT_EQ(CouleursVersCss(CtrlColorsVide()), u"");
  // The arguments go background, text, border, but the text colour is written first. A clNone part
  // writes no declaration.
  EXPECT_EQ(CouleursVersCss(CreerCouleursHtml(clWhite, clRed, clNone)), u"color: Red;background-color: White;");
  EXPECT_EQ(CouleursVersCss(CreerCouleursHtml(clNone, clNone, RGB(1, 2, 3))), u"border: 1px #010203 solid;");
  // Without colours the text comes back bare: no span is made, and the id is dropped with it.
  EXPECT_EQ(SpanColore(u"x", CtrlColorsVide(), u"id=\"a\""), u"x");
  EXPECT_EQ(SpanColore(u"x", CreerCouleursHtml(clNone, clBlue, clNone), u"id=\"a\""),
            u"<span id=\"a\" style=\"color: Blue;\">x</span>");
}

}  // namespace
