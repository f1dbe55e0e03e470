// Escaping for our HTML, the private marker, HTML back to text and the small CSS builders.
#include "base/TexteHtml.h"

#include <gtest/gtest.h>

namespace {

TEST(TexteHtml, EchappementsEtLignes) {
  EXPECT_EQ(TexteHtmlEchappe(u"a<b>&\"c\"'"), u"a&lt;b&gt;&amp;&quot;c&quot;'");
  EXPECT_EQ(TexteAttributHtml(u"\"x\""), u"&quot;x&quot;");
  EXPECT_EQ(TexteVersHtml(u"un\r\ndeux\ntrois\rquatre"), u"un<br />deux\ntrois\rquatre");
  EXPECT_EQ(TexteMultiligneVersHtml(u"un\r\ndeux\ntrois\rquatre<"), u"un<br />deux<br />troisquatre&lt;");
}

TEST(TexteHtml, SuppressionDeCaracteresEtEspaces) {
  struct Cas {
    const char* Nom;
    const char16_t* Entree;
    const char16_t* Ensemble;
    bool Garder;
    const char16_t* Attendu;
  };
  const Cas LCas[] = {
      {"tab_entre_deux_espaces", u"a \t b", u"\t\r\n", false, u"a b"},
      {"garder_les_repetes", u"a \t b", u"\t\r\n", true, u"a  b"},
      {"espaces_en_tete", u"   a", u"", false, u" a"},
      {"fin_de_ligne_collee", u"un\ntwo", u"\t\r\n", false, u"untwo"},
      {"rien", u"", u"\t", false, u""},
  };
  for (const Cas& c : LCas) {
    String LTexte = c.Entree;
    SupprimerCaracteres(LTexte, c.Ensemble, c.Garder);
    EXPECT_EQ(LTexte, c.Attendu) << c.Nom;
  }
  EXPECT_EQ(CompacterEspaces(u"  a   b \t c  "), u"a b \t c");
  EXPECT_EQ(CompacterEspaces(u""), u"");
}

TEST(TexteHtml, HtmlVersTexte) {
  struct Cas {
    const char* Nom;
    const char16_t* Entree;
    const char16_t* Attendu;
  };
  const Cas LCas[] = {
      {"br_slash_remplace", u"Premier paragraphe<br/>Second paragraphe et assez de texte",
       u"Premier paragraphe Second paragraphe et assez de texte"},
      {"br_simple_supprime", u"Premier<br>Second et assez de texte", u"PremierSecond et assez de texte"},
      {"paragraphes", u"<p>Un</p><p>Deux</p> et assez de texte", u"Un  Deux  et assez de texte"},
      {"pre_et_fin_de_pre_commencent_par_p", u"a<pre>b</pre> et assez de texte", u"a b  et assez de texte"},
      {"trop_pres_de_la_fin", u"Un<br/>Deux", u"UnDeux"},
      {"casse_exacte", u"Un<BR/>Deux et assez de texte", u"UnDeux et assez de texte"},
      {"balises_supprimees", u"<b>gras</b> <span style=\"x\">ok</span>", u"gras ok"},
      {"entites_et_insecable", u"&nbsp;caf&eacute;&nbsp;&amp;&lt;", u"café &<"},
      {"reference_inconnue_gardee", u"AT&T; rates", u"AT&T; rates"},
      {"chevron_non_ferme", u"a < b", u"a < b"},
      {"trim", u"  <div> x </div>  ", u"x"},
  };
  for (const Cas& c : LCas) EXPECT_EQ(HtmlVersTexte(c.Entree), c.Attendu) << c.Nom;
  EXPECT_EQ(CBalisesSautDeLigne.size(), 11u);
}

TEST(TexteHtml, Marqueur) {
  EXPECT_EQ(AjouterMarqueurHtml(u"", 640), u"");
  EXPECT_EQ(AjouterMarqueurHtml(u"<b>x</b>", 640), u"<orvikhtml!>[640]<b>x</b>");
  EXPECT_EQ(AjouterMarqueurHtml(u"x", 0), u"<orvikhtml!>[0]x");
  EXPECT_TRUE(EstTexteHtml(u"<orvikhtml!>[0]x"));
  EXPECT_FALSE(EstTexteHtml(u"<ORVIKHTML!>[0]x"));
  EXPECT_FALSE(EstTexteHtml(u" <orvikhtml!>"));
  struct Cas {
    const char* Nom;
    const char16_t* Entree;
    const char16_t* Texte;
    int32_t Largeur;
  };
  const Cas LCas[] = {
      {"largeur", u"<orvikhtml!>[12]abc", u"abc", 12},
      {"zero_donne_le_defaut", u"<orvikhtml!>[0]abc", u"abc", 9},
      {"pas_un_nombre", u"<orvikhtml!>[x]abc", u"abc", 9},
      {"sans_crochet", u"<orvikhtml!>abc", u"abc", 9},
      {"crochet_non_ferme", u"<orvikhtml!>[12abc", u"[12abc", 9},
      {"sans_marqueur", u"[12]abc", u"[12]abc", 9},
  };
  for (const Cas& c : LCas) {
    int32_t LLargeur = -1;
    EXPECT_EQ(RetirerMarqueurHtml(c.Entree, LLargeur, 9), c.Texte) << c.Nom;
    EXPECT_EQ(LLargeur, c.Largeur) << c.Nom;
  }
  // Outside text that starts with the marker is never taken for HTML.
  EXPECT_EQ(TexteSansMarqueurHtml(u"<orvikhtml!><orvikhtml!>[0]<b>x"), u"[0]<b>x");
  EXPECT_FALSE(EstTexteHtml(TexteSansMarqueurHtml(u"<orvikhtml!><orvikhtml!>x")));
  EXPECT_FALSE(EstTexteHtml(TexteHtmlEchappe(u"<orvikhtml!>x")));
}

TEST(TexteHtml, ConstructeursCss) {
  EXPECT_EQ(StyleMarges(TRect(), false), u"");
  EXPECT_EQ(StyleMarges(TRect(4, 1, 2, 3), false), u"margin: 1px 2px 3px 4px;");
  EXPECT_EQ(StyleMarges(TRect(4, 1, 2, 3), true), u"style=\"margin: 1px 2px 3px 4px;\"");
  EXPECT_EQ(StylePoliceVersCss({}), u"text-decoration:none; font-weight: normal; font-style: normal;");
  EXPECT_EQ(StylePoliceVersCss({fsBold, fsUnderline}), u"font-weight:bold; text-decoration:underline;");
  EXPECT_EQ(StylePoliceVersCss({fsItalic, fsStrikeOut}),
            u"font-weight:normal; font-style:italic; text-decoration:line-through;");
}

}  // namespace

namespace {

TEST(TexteHtml, BaliseImage) {
  EXPECT_EQ(BaliseImageBase64(u"QUJD", 0, TRect(), u"", u""), u"<img  src=\"data:image/png;base64,QUJD\"/>");
  EXPECT_EQ(BaliseImageBase64(u"QUJD", 1, TRect(4, 1, 2, 3), u"a \"b\"", u"i1"),
            u"<img id=\"i1\" title=\"a &quot;b&quot;\" style=\"margin: 1px 2px 3px 4px;\" "
            u"src=\"data:image/jpg;base64,QUJD\"/>");
  EXPECT_EQ(BaliseImageBase64(u"x", 99, TRect(), u"", u""), u"<img  src=\"data:image/png;base64,x\"/>");
  EXPECT_EQ(CSourcesImageHtml[6], u"data:image/x-emf;base64,");
  EXPECT_EQ(CAttributResourceId, u"resourceid");
}

}  // namespace
