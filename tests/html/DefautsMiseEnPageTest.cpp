// Layout faults met with ordinary and hostile documents, each run with the fake
// metrics and with real fonts (Liberation through fontconfig), asserting only
// relations between positions: no blank line left by a word wider than its line,
// no space lost after a wrap, nothing lost after a picture or a table that does
// not fit, the line breaks of pre and textarea, nested tables measured in linear
// time.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DocumentRenduTest.h"
#include "EnvironnementHtmlTest.h"
#include "drawing/Graphiques.h"
#include "drawing/MetriquesPolice.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"
#include "html/VocabulaireHtml.h"

namespace {

class DefautsMiseEnPage : public EnvironnementHtmlTest,
                          public ::testing::WithParamInterface<bool>,
                          protected TDocumentRendu {
 protected:
  void SetUp() override {
    EnvironnementHtmlTest::SetUp();
    if (GetParam()) (*FEnvironnement)->Metriques = CreerFabriqueMetriquesQt();
  }
};

TEST_P(DefautsMiseEnPage, UnMotTropLargeNeLaissePasDeLigneBlanche) {
  const String LLong(60, u'm');
  // The gap from a too-wide word's line to the next block is one line step, as after a short word.
  Rendre(u"<div>m</div><div>b</div>", 60);
  const int32_t LPas = Texte(u"b")->FRects.at(0).Top - Texte(u"m")->FRects.at(0).Top;
  Rendre(u"<div>" + LLong + u"</div><div>b</div>", 60);
  EXPECT_EQ(Texte(u"b")->FRects.at(0).Top - Texte(LLong)->FRects.at(0).Top, LPas);
  // The next item's text stays on its bullet's line.
  Rendre(u"<ul><li>" + LLong + u"</li><li>b</li></ul>", 60);
  EXPECT_EQ(Texte(u"b")->FRects.at(0).Top, Noeud(u"li", 1)->FRects.at(0).Top);
  // Within a block: the next word, then the next line, one step apart each.
  Rendre(u"<div>" + LLong + u"<b>x</b><br>y</div>", 60);
  EXPECT_EQ(Texte(u"x")->FRects.at(0).Top - Texte(LLong)->FRects.at(0).Top, LPas);
  EXPECT_EQ(Texte(u"y")->FRects.at(0).Top - Texte(u"x")->FRects.at(0).Top, LPas);
}

TEST_P(DefautsMiseEnPage, LEspaceEntreDeuxNoeudsResteApresUnRetour) {
  struct Cas {
    const char* Nom;
    const char16_t* Html;
    const char16_t* Avant;  // the text that wraps
    const char16_t* Suite;  // the node that follows it, whose leading space must stay
  };
  const Cas LCas[] = {
      {"gras", u"<div>aaaaaaaa bbbbbbbb <b>cccc</b> dddd</div>", u"cccc", u" dddd"},
      {"souligne", u"<div>aaaaaaaa bbbbbbbb <u>underlined</u> words</div>", u"underlined", u" words"},
  };
  for (const Cas& c : LCas) {
    // The width that holds "aaaaaaaa bbbbbbbb " and not the next word.
    Rendre(c.Html, 2000);
    const TRect LPremiers = Texte(u"aaaaaaaa bbbbbbbb ")->FRects.at(1);
    const int32_t LLargeur = 6 + LPremiers.Right - 3 + 2;
    Rendre(c.Html, LLargeur);
    const TRect LAvant = Texte(c.Avant)->FRects.at(0);
    const TRect LSuite = Texte(c.Suite)->FRects.back();
    ASSERT_GT(LAvant.Top, LPremiers.Top) << c.Nom;  // it wrapped
    EXPECT_EQ(LSuite.Top, LAvant.Top) << c.Nom;
    EXPECT_GT(LSuite.Left, LAvant.Right) << c.Nom;  // not glued
  }
}

TEST_P(DefautsMiseEnPage, LesFinsDeLigneLfDePreEtTextarea) {
  Rendre(u"<pre>un\ndeux</pre><textarea cols=\"20\" rows=\"4\">a\nb</textarea>", 300);
  const THtmlInLine* LPre = Texte(u"un\rdeux");
  ASSERT_EQ(LPre->FRects.size(), 2u);
  EXPECT_GT(LPre->FRects[1].Top, LPre->FRects[0].Top);
  const THtmlInLine* LZone = Texte(u"a\rb");
  ASSERT_EQ(LZone->FRects.size(), 2u);
  EXPECT_GT(LZone->FRects[1].Top, LZone->FRects[0].Top);
  EXPECT_EQ(Noeud(u"textarea")->CommeEnLigne()->GetClearText(), u"a\r\nb");
}

TEST_P(DefautsMiseEnPage, CeQuiNeTientPasNeFaitPasPerdreLaSuite) {
  const char16_t* LPng =
      u"iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEUlEQVR4nGP4z8AARAxg8j8AG/ID/fPnS7EAAAAASUVORK5CYII=";
  String LColonnes;
  for (int i = 0; i < 60; ++i) LColonnes += u"<td>col</td>";
  struct Cas {
    const char* Nom;
    String Html;
    const char16_t* Saute;    // laid out no more
    const char16_t* Dispose;  // laid out after what did not fit
  };
  const Cas LCas[] = {
      // The rest of the picture's block is skipped, the document goes on.
      {"image",
       u"<div><img style=\"width: 400px\" src=\"data:image/png;base64," + String(LPng) + u"\">reste</div><p>suite</p>",
       u"reste", u"suite"},
      {"image_dans_une_cellule",
       u"<table><tr><td><img style=\"width: 400px\" src=\"data:image/png;base64," + String(LPng) +
           u"\">reste</td><td>cellule</td></tr></table><p>suite</p>",
       u"reste", u"cellule"},
      // Sixty columns have no room in 110 pixels: the table is skipped.
      {"table_trop_etroite", u"<table border=\"2\"><tr>" + LColonnes + u"</tr></table><p>suite</p>", u"col", u"suite"},
  };
  for (const Cas& c : LCas) {
    Rendre(c.Html, 110);
    EXPECT_TRUE(Texte(c.Saute)->FRects.empty()) << c.Nom;
    EXPECT_FALSE(Texte(c.Dispose)->FRects.empty()) << c.Nom;
    EXPECT_FALSE(Texte(u"suite")->FRects.empty()) << c.Nom;
    EXPECT_FALSE(FErreurs.Contains(deNotFinished)) << c.Nom;
  }
}

TEST_P(DefautsMiseEnPage, TablesImbriqueesMesureesEnTempsLineaire) {
  // The text pieces laid out by a measure of N nested tables: each level's cells are measured
  // once per width, not once per measure of each enclosing cell (which doubled at each level).
  auto LPieces = [&](int ANiveaux) {
    String LHtml;
    for (int i = 0; i < ANiveaux; ++i) LHtml += u"<table><tr><td>";
    LHtml += u"x";
    THtmlDocument LDoc;
    LDoc.SetHTMLString(LHtml);
    TBitmap LBitmap(1, 1);
    TypeDrawErrors LErreurs;
    LDoc.Draw(&LBitmap.Canvas(), TRect(0, 0, 800, 0), {doCalcSize}, LErreurs);
    return LDoc.FPiecesDisposees;
  };
  const uint64_t p10 = LPieces(10);
  const uint64_t p20 = LPieces(20);
  const uint64_t p30 = LPieces(30);  // the hostile 451 bytes
  EXPECT_LE(p20, 4 * p10);
  EXPECT_LE(p30, 9 * p10);
}

TEST_P(DefautsMiseEnPage, ChaquePageImprimeeUneFois) {
  // Headings, paragraphs of several lines, lists and tables of several rows, printed in pages of
  // a few heights: the loop over the pages ends after the pages measured, each line is printed
  // on one page, whole, within the page.
  String LHtml;
  for (int i = 0; i < 30; ++i) {
    const String n = Utf8VersChaine(std::to_string(i));
    if (i % 7 == 0) LHtml += u"<h2>Titre " + n + u"</h2>";
    LHtml += u"<p>P" + n +
             u" du texte assez long pour tenir sur deux ou trois lignes de la page, avec des "
             u"<b>mots en gras</b> et d'autres <span style=\"font-size: 14pt\">plus grands</span>.</p>";
    if (i % 5 == 2)
      LHtml += u"<ul><li>un</li><li>deux</li></ul><table border=\"1\"><tr><td>T" + n +
               u"a</td><td>b</td></tr><tr><td>c</td><td>d<br>e</td></tr></table>";
  }
  constexpr int32_t CLargeur = 300;
  for (int32_t LHauteurPage : {120, 210, 300}) {
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(LHtml);
    TBitmap LPage(CLargeur, LHauteurPage);
    FDoc->SetPagesHeights(&LPage.Canvas(), CLargeur, LHauteurPage, {});
    const std::vector<int32_t> LHauteurs = FDoc->PagesHeights();
    ASSERT_GE(LHauteurs.size(), 2u);
    for (int32_t h : LHauteurs) {
      EXPECT_GT(h, 0);
      EXPECT_LE(h, LHauteurPage);  // the printable area
    }
    // Each piece of text (node and place in it) and the pages it was printed on.
    std::map<std::pair<THtmlContent*, size_t>, int> LFois;
    int LPages = 0;
    for (; LPages < 2 * static_cast<int>(LHauteurs.size()); ++LPages) {
      TypeDrawErrors LErreurs;
      FDoc->Draw(&LPage.Canvas(), TRect(0, 0, CLargeur, LHauteurPage), {doMultiPages}, LErreurs);
      for (THtmlContent* n : FDoc->FlatChildNodes())
        if (THtmlInLine* t = n->CommeEnLigne(); t && t->FInLineType == hiText)
          for (size_t k = 0; k < t->FRects.size(); ++k) {
            const TRect& r = t->FRects[k];
            // What a page shows: below its top margin (the first from its top) and above its height;
            // the lines laid out outside are the other pages', hidden by the page's clip.
            const int32_t LHaut = LPages == 0 ? 0 : FDoc->GetDocMargin();
            const int32_t LBas = LHauteurs.at(std::min(LHauteurs.size() - 1, static_cast<size_t>(LPages)));
            if (r.Bottom <= LHaut || r.Top >= LBas) continue;
            EXPECT_GE(r.Top, LHaut) << LHauteurPage << " page " << LPages << " cuts a line at its top";
            EXPECT_LE(r.Bottom, LBas) << LHauteurPage << " page " << LPages << " cuts a line at its bottom";
            ++LFois[{t, k}];
          }
      if (!LErreurs.Contains(deNotFinished)) break;
    }
    EXPECT_EQ(LPages + 1, static_cast<int>(LHauteurs.size())) << LHauteurPage;
    for (const auto& [LPiece, n] : LFois) EXPECT_EQ(n, 1) << LHauteurPage << " printed twice";
    // The last page lays the whole document out: every piece of it was printed.
    for (THtmlContent* n : FDoc->FlatChildNodes())
      if (THtmlInLine* t = n->CommeEnLigne(); t && t->FInLineType == hiText)
        for (size_t k = 0; k < t->FRects.size(); ++k) {
          EXPECT_EQ(LFois.count({t, k}), 1u) << LHauteurPage << " never printed: " << ChaineVersUtf8(t->FClearText);
        }
  }
  // A page index the measure did not give is an error for the caller, not a page to draw again.
  FDoc->FPagesHeights = {50, 50};
  FDoc->FPageIndex = 5;
  FDoc->FLastPageY = 10;
  TBitmap LPage(CLargeur, 100);
  TypeDrawErrors LErreurs;
  EXPECT_THROW(FDoc->Draw(&LPage.Canvas(), TRect(0, 0, CLargeur, 100), {doMultiPages}, LErreurs), EMultiPageException);
}

INSTANTIATE_TEST_SUITE_P(Metriques, DefautsMiseEnPage, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Reelles" : "Factices"; });

}  // namespace
