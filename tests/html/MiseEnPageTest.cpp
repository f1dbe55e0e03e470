// Layout metrics with the fake font metrics (a character is 5 pixels wide and
// a line 11 high at the default Arial 8): lines, spacings, wrapping, blocks,
// paragraphs, the drawing entry point, pages and repainting.
#include <gtest/gtest.h>

#include "DocumentRenduTest.h"
#include "EnvironnementHtmlTest.h"
#include "drawing/Graphiques.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

namespace {

class MiseEnPage : public EnvironnementHtmlTest, protected TDocumentRendu {};

TEST_F(MiseEnPage, InterlignesSelonLEspacement) {
  struct Cas {
    TypeLineSpacing Espacement;
    int32_t Ecart;
  };
  for (const Cas& c : {Cas{lsTiny, 14}, Cas{lsNormal, 17}, Cas{lsLarge, 23}, Cas{lsMemo, 11}}) {
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(u"<div>a<br>b</div>");
    FDoc->SetLineSpacing(c.Espacement);
    TBitmap LBitmap(100, 100);
    FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 100, 100), {}, FErreurs);
    EXPECT_EQ(Texte(u"b")->FRects[0].Top - Texte(u"a")->FRects[0].Top, c.Ecart) << static_cast<int>(c.Espacement);
    EXPECT_EQ(FDoc->GetLineSpacingPx(), c.Ecart - 11);
  }
}

TEST_F(MiseEnPage, CoupureDesMots) {
  // 54 pixels inside the margins: "Hello, " (35) fits, "world!" goes to the next line.
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(u"<div>Hello, world!</div>");
  TBitmap LBitmap(60, 60);
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 60, 60), {doViewerMode}, FErreurs);
  THtmlInLine* t = Texte(u"Hello, world!");
  ASSERT_EQ(t->Dessin().FTextArray, (std::vector<String>{u"Hello, ", u"world!"}));
  EXPECT_EQ(t->FRects[0], TRect(3, 3, 38, 14));
  EXPECT_EQ(t->FRects[1], TRect(3, 20, 33, 31));
  // A line never starts with the separators that follow a word.
  Rendre(u"<div>abc, - def</div>", 6 + 5 * 6);
  t = Texte(u"abc, - def");
  ASSERT_EQ(t->FRects.size(), 2u);
  EXPECT_EQ(t->FRects[1].Left, 3);
  EXPECT_EQ(t->FRects[1].Width(), 15);
}

TEST_F(MiseEnPage, MotPlusLargeQueLaLigne) {
  Rendre(u"<div>a abcdefghijklmnop b</div>", 56);
  THtmlInLine* t = Texte(u"a abcdefghijklmnop b");
  ASSERT_EQ(t->FRects.size(), 3u);
  EXPECT_EQ(t->FRects[0].Top, 3);
  EXPECT_EQ(t->FRects[1].Top, 20);  // the long word alone on its line
  EXPECT_EQ(t->FRects[1].Left, 3);
  EXPECT_EQ(t->FRects[2].Top, 37);  // the next word on a new line
  EXPECT_FALSE(t->FFullyVisible);
}

TEST_F(MiseEnPage, RetourAuChariot) {
  Rendre(u"<pre>un\r\ndeux</pre>", 200);
  THtmlInLine* t = Texte(u"un\rdeux");
  ASSERT_EQ(t->FRects.size(), 2u);
  EXPECT_EQ(t->FRects[1].Top - t->FRects[0].Top, 17);
}

TEST_F(MiseEnPage, SansRetourEtDebordementMasque) {
  Rendre(u"<div style=\"white-space: nowrap; overflow: hidden\">un deux trois quatre cinq six</div>", 60);
  THtmlInLine* t = Texte(u"un deux trois quatre cinq six");
  for (const TRect& r : t->FRects) {
    EXPECT_EQ(r.Top, 3);
    EXPECT_LE(r.Left, 57);
  }
  EXPECT_FALSE(t->FFullyVisible);
  EXPECT_FALSE(Noeud(u"div")->FFullyVisible);
}

TEST_F(MiseEnPage, AlignementsEtJustification) {
  Rendre(u"<p style=\"text-align: right\">ab</p><p style=\"text-align: center\">ab</p>", 106);
  // 100 pixels of content, "ab" is 10 wide.
  EXPECT_EQ(Texte(u"ab")->FRects[0].Left, 3 + 90);
  THtmlInLine* LCentre = nullptr;
  for (THtmlContent* n : FDoc->FlatChildNodes())
    if (THtmlInLine* e = n->CommeEnLigne(); e && e->FClearText == u"ab") LCentre = e;
  EXPECT_EQ(LCentre->FRects[0].Left, 3 + 45);
  // Justified: "a b c " then "dddd": the first line is spread to the right edge, the last is not.
  Rendre(u"<p style=\"text-align: justify\">a b c dddd</p>", 6 + 40);
  THtmlInLine* j = Texte(u"a b c dddd");
  ASSERT_EQ(j->FRects.size(), 4u);
  EXPECT_EQ(j->FRects[0].Left, 3);
  EXPECT_EQ(j->FRects[1].Left, 3 + 10 + 5);   // 10 free pixels shared by the two gaps
  EXPECT_EQ(j->FRects[2].Left, 3 + 20 + 10);  // "c " ends at the right edge
  EXPECT_EQ(j->FRects[3].Left, 3);
}

TEST_F(MiseEnPage, UnAlignementMesureUneFois) {
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(u"<p style=\"text-align: right\">ab</p>");
  TBitmap LBitmap(106, 60);
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 106, 60), {}, FErreurs);
  auto* p = Noeud(u"p")->CommeBloc();
  ASSERT_TRUE(p->FLinesInfo && !p->FLinesInfo->empty());
  // A second painting at the same width reads the records as they are (no new measuring).
  (*p->FLinesInfo)[0].LineOffsetX = 7;
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 106, 60), {}, FErreurs);
  EXPECT_EQ(Texte(u"ab")->FRects[0].Left, 3 + 7);
  // Another width measures again.
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 56, 60), {}, FErreurs);
  EXPECT_EQ(Texte(u"ab")->FRects[0].Left, 3 + 40);
}

TEST_F(MiseEnPage, ParagraphesEtLignesBlanches) {
  struct Cas {
    const char* Nom;
    const char16_t* Html;
    TypeDrawOptions Options;
    int32_t Ecart;  // from the top of "a" to the top of "b"
  };
  const Cas LCas[] = {
      {"p_apres_p", u"<p>a</p><p>b</p>", {}, 34},
      {"p_apres_div", u"<div>a</div><p>b</p>", {}, 34},
      {"div_apres_div", u"<div>a</div><div>b</div>", {}, 17},
      {"compact_p_apres_p", u"<p>a</p><p>b</p>", {doCompactMode}, 17},
      {"compact_p_apres_div", u"<div>a</div><p>b</p>", {doCompactMode}, 17},
  };
  for (const Cas& c : LCas) {
    Rendre(c.Html, 200, c.Options);
    EXPECT_EQ(Texte(u"b")->FRects[0].Top - Texte(u"a")->FRects[0].Top, c.Ecart) << c.Nom;
  }
}

// The blanks between two inline elements are one space wide, in a document and in a grid's cell (compact
// mode, no margin, tight lines, the font forced); blanks after a line break or before a block are nothing.
TEST_F(MiseEnPage, LEspaceEntreDeuxElementsEnLigneEstGarde) {
  struct Cas {
    const char* Nom;
    TypeDrawOptions Options;
    bool CommeUneCellule;
  };
  for (const Cas& c : {Cas{"document", {}, false}, Cas{"compact", {doCompactMode}, false},
                       Cas{"cellule", {doForceFontSize, doCompactMode, doDoNotEraseBkg}, true}}) {
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(u"<b>Martin</b> <i>3e B</i>");
    if (c.CommeUneCellule) {
      FDoc->SetDocMargin(0);
      FDoc->SetDefaultFont(u"Arial", 8, {});
      FDoc->SetLineSpacing(lsTiny);
    }
    TBitmap LBitmap(200, 40);
    TypeDrawOptions LMesure = c.Options;
    LMesure.Include(doCalcSize);
    for (const TypeDrawOptions& o : {LMesure, c.Options}) {
      FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 200, 40), o, FErreurs);
      const THtmlInLine* a = Texte(u"Martin");
      const THtmlInLine* b = Texte(u"3e B");
      ASSERT_EQ(a->FRects.size(), 1u) << c.Nom;
      ASSERT_FALSE(b->FRects.empty()) << c.Nom;
      EXPECT_EQ(b->FRects[0].Left - a->FRects[0].Right, 5) << c.Nom << (o.Contains(doCalcSize) ? " mesure" : "");
      EXPECT_EQ(b->FRects[0].Top, a->FRects[0].Top) << c.Nom;
    }
  }
  // Where the blanks become a space node.
  struct CasNoeud {
    const char16_t* Html;
    size_t Espaces;
  };
  for (const CasNoeud& c : {CasNoeud{u"<b>a</b>\n<i>b</i>", 1}, CasNoeud{u"<b>a</b> <img src=\"x\">", 1},
                            CasNoeud{u"<b>a</b><br> <i>b</i>", 0}, CasNoeud{u"<b>a</b> <div>b</div>", 0},
                            CasNoeud{u"<div> <b>a</b> </div> <i>b</i>", 0}, CasNoeud{u"<b>a</b> ", 0}}) {
    Rendre(c.Html, 200);
    size_t n = 0;
    for (THtmlContent* e : FDoc->FlatChildNodes())
      if (THtmlInLine* t = e->CommeEnLigne(); t && t->FInLineType == hiText && t->FClearText == u" ") ++n;
    EXPECT_EQ(n, c.Espaces) << ChaineVersUtf8(c.Html);
  }
}

TEST_F(MiseEnPage, PointDEntree) {
  // An empty document measures to nothing at the rectangle's top.
  THtmlDocument LVide;
  TBitmap LBitmap(50, 50);
  TypeDrawErrors LErreurs;
  EXPECT_EQ(LVide.Draw(&LBitmap.Canvas(), TRect(5, 7, 50, 50), {doCalcSize}, LErreurs), TRect(5, 7, 50, 7));
  EXPECT_TRUE(LErreurs.IsEmpty());
  // Measuring leaves the document not loaded; painting loads it.
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(u"<div>abc</div>");
  const TRect LMesure = FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 50, 0), {doCalcSize}, FErreurs);
  EXPECT_FALSE(FDoc->DocumentLoaded());
  EXPECT_EQ(LMesure, TRect(0, 0, 3 + 15 + 3, 3 + 11 + 6 + 3));  // the block's last line ends with its spacing
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 50, 50), {}, FErreurs);
  EXPECT_TRUE(FDoc->DocumentLoaded());
  // Too tall for the rectangle without pages: stops and says so.
  FDoc->SetHTMLString(u"<div>a<br>b<br>c<br>d<br>e</div>");
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 50, 40), {}, FErreurs);
  EXPECT_TRUE(FErreurs.Contains(deNotFinished));
  EXPECT_FALSE(FDoc->FFullyVisible);
  // The canvas gets its colours and font back.
  LBitmap.Canvas().Font().SetColor(clFuchsia);
  LBitmap.Canvas().Font().SetName(u"Courier New");
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 50, 50), {}, FErreurs);
  EXPECT_EQ(LBitmap.Canvas().Font().GetColor(), clFuchsia);
  EXPECT_EQ(LBitmap.Canvas().Font().GetName(), u"Courier New");
}

TEST_F(MiseEnPage, ErreursNommees) {
  THtmlDocument LDoc;
  try {
    LDoc.HauteurLigneCourante();
    FAIL();
  } catch (const EContentException& e) {
    EXPECT_EQ(e.Message(), u"Null content !");
  }
  LDoc.SetHTMLString(u"<div>a</div>");
  TBitmap LBitmap(50, 50);
  TypeDrawErrors LErreurs;
  try {
    LDoc.Draw(&LBitmap.Canvas(), TRect(0, 0, 50, 50), {doMultiPages}, LErreurs);
    FAIL();
  } catch (const EMultiPageException& e) {
    EXPECT_EQ(e.Message(), u"Il faut d'abord faire appel à GetPagesHeights avant d'utiliser le mode multi-pages");
  }
  LDoc.FDrawOptions = {doMultiPages};
  LDoc.FPagesHeights = {100};
  LDoc.FPageIndex = 3;
  try {
    LDoc.CheckPageOverflow(0, 10, TRect(0, 0, 50, 50));
    FAIL();
  } catch (const EMultiPageException& e) {
    EXPECT_EQ(e.Message(), u"Index page incorrect !");
  }
  LDoc.FPageIndex = 0;
  LDoc.FDrawOptions = {doMultiPages};
  try {
    LDoc.PageBreak(30);
    FAIL();
  } catch (const EMultiPageException& e) {
    EXPECT_EQ(e.Message(), u"new page !");
  }
  EXPECT_EQ(LDoc.FLastPageY, 30);
  EXPECT_EQ(LDoc.PageIndex(), 1);
  LDoc.PageBreak(40);  // once per draw
  EXPECT_EQ(LDoc.PageIndex(), 1);
  LDoc.FPageIndex = 0;
  LDoc.FLastPageY = 70000;
  try {
    LDoc.Draw(&LBitmap.Canvas(), TRect(0, 0, 50, 50), {doMultiPages}, LErreurs);
    FAIL();
  } catch (const EContentException& e) {
    EXPECT_EQ(e.Message(), u"Dépassement de taille lors de l'impression !");
  }
}

TEST_F(MiseEnPage, Pages) {
  // Fifteen lines of 17 pixels in pages of 60: one cut per page of content.
  String LHtml = u"<div>";
  for (int i = 0; i < 15; ++i) LHtml += u"ligne<br>";
  LHtml += u"fin</div>";
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(LHtml);
  TBitmap LBitmap(100, 60);
  FDoc->SetPagesHeights(&LBitmap.Canvas(), 100, 60, {});
  const std::vector<int32_t> LCoupes = FDoc->SuggestedCuts();
  ASSERT_GE(LCoupes.size(), 3u);
  for (size_t i = 1; i < LCoupes.size(); ++i) {
    EXPECT_GT(LCoupes[i], LCoupes[i - 1]);
    EXPECT_LE(LCoupes[i] - LCoupes[i - 1], 60);
  }
  EXPECT_EQ(FDoc->PagesHeights().size(), LCoupes.size() + 1);
  // Painting page by page: each page but the last ends with a page break.
  int LPages = 0;
  for (; LPages < 20; ++LPages) {
    TypeDrawErrors LErreurs;
    FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 100, 60), {doMultiPages}, LErreurs);
    if (!LErreurs.Contains(deNotFinished)) break;
    EXPECT_EQ(FDoc->PageIndex(), LPages + 1);
  }
  EXPECT_EQ(LPages + 1, static_cast<int>(FDoc->PagesHeights().size()));
}

TEST_F(MiseEnPage, RedessinDUnNoeud) {
  Rendre(u"<div>avant <input type=\"checkbox\"> après</div>", 200);
  auto* LCase = Noeud(u"input")->CommeEnLigne();
  ASSERT_FALSE(LCase->FRects.empty());
  LCase->SetChecked(true);
  EXPECT_TRUE(LCase->FContentModified);
  FDoc->ReDrawNode(LCase);
  EXPECT_FALSE(LCase->FContentModified);
  // A node that was not painted is left alone.
  auto* t = Texte(u"avant ");
  t->FRects.clear();
  FDoc->ReDrawNode(t);
  EXPECT_TRUE(t->FRects.empty());
}

TEST_F(MiseEnPage, UneMesureInchangeeEstReutilisee) {
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(u"<div>abc def</div>");
  TBitmap LBitmap(1, 1);
  const TRect LPremiere = FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 100, 0), {doCalcSize}, FErreurs);
  THtmlInLine* t = Texte(u"abc def");
  t->FRects = {TRect(1, 2, 3, 4)};  // a mark: a new layout would replace it
  EXPECT_EQ(FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 100, 0), {doCalcSize}, FErreurs), LPremiere);
  EXPECT_EQ(t->FRects[0], TRect(1, 2, 3, 4));
  // Another width, other options, a change of the document: laid out again.
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 30, 0), {doCalcSize}, FErreurs);
  EXPECT_NE(t->FRects[0], TRect(1, 2, 3, 4));
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 100, 0), {doCalcSize}, FErreurs);
  t->FRects = {TRect(1, 2, 3, 4)};
  FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 100, 0), {doCalcSize, doCompactMode}, FErreurs);
  EXPECT_NE(t->FRects[0], TRect(1, 2, 3, 4));
  t->FRects = {TRect(1, 2, 3, 4)};
  t->SetClearText(u"abc def ghi");
  const TRect LApres = FDoc->Draw(&LBitmap.Canvas(), TRect(0, 0, 100, 0), {doCalcSize, doCompactMode}, FErreurs);
  EXPECT_NE(t->FRects[0], TRect(1, 2, 3, 4));
  EXPECT_GT(LApres.Right, LPremiere.Right);
}

TEST_F(MiseEnPage, UneRepeinteNeDisposeQueLeVisible) {
  String LHtml = u"<div>";
  for (int i = 0; i < 50; ++i) LHtml += u"<p>ligne</p>";
  LHtml += u"</div>";
  FDoc = std::make_unique<THtmlDocument>();
  FDoc->SetHTMLString(LHtml);
  TBitmap LMesure(1, 1);
  const TRect LTaille = FDoc->Draw(&LMesure.Canvas(), TRect(0, 0, 100, 0), {doCalcSize}, FErreurs);
  ASSERT_GT(LTaille.Height(), 1000);
  // The canvas shows 100 pixels of a document painted in its whole height.
  TBitmap LVue(100, 100);
  const TRect LPeint = FDoc->Draw(&LVue.Canvas(), TRect(0, 0, 100, LTaille.Height()), {}, FErreurs);
  EXPECT_EQ(LPeint.Bottom, LTaille.Bottom);
  EXPECT_FALSE(FErreurs.Contains(deNotFinished));
  EXPECT_TRUE(FDoc->DocumentLoaded());
  const auto& LNoeuds = FDoc->FlatChildNodes();
  EXPECT_FALSE(LNoeuds[2]->FRects.empty());     // the first line, visible
  EXPECT_TRUE(LNoeuds.back()->FRects.empty());  // the last one was not laid out
  // Without an earlier measure at that width, everything is laid out.
  FDoc->Modifie();
  FDoc->Draw(&LVue.Canvas(), TRect(0, 0, 100, LTaille.Height()), {}, FErreurs);
  EXPECT_FALSE(LNoeuds.back()->FRects.empty());
}

TEST_F(MiseEnPage, UneListeReprendSonEtatApresUneListeImbriquee) {
  // Items of a numbered list start one bullet size further right than those of a
  // bulleted list: the outer list's third item must be placed like its first.
  Rendre(u"<ol><li>a</li><li>b<ul><li>x</li></ul></li><li>c</li></ol>", 200);
  EXPECT_EQ(Texte(u"c")->FRects[0].Left, Texte(u"a")->FRects[0].Left);
  EXPECT_GT(Texte(u"x")->FRects[0].Left, Texte(u"a")->FRects[0].Left);
}

TEST_F(MiseEnPage, ImageTropLarge) {
  // A 40-pixel picture in 30 pixels: not drawn, and the rest of its block is skipped.
  const char16_t* LPng =
      u"iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEUlEQVR4nGP4z8AARAxg8j8AG/ID/fPnS7EAAAAASUVORK5CYII=";
  Rendre(u"<div><img style=\"width: 40px\" src=\"data:image/png;base64," + String(LPng) + u"\">apres</div>", 36);
  EXPECT_TRUE(Noeud(u"img")->FRects.empty());
  EXPECT_TRUE(Texte(u"apres")->FRects.empty());
  Rendre(u"<div><img style=\"width: 20px\" src=\"data:image/png;base64," + String(LPng) + u"\">apres</div>", 36);
  EXPECT_EQ(Noeud(u"img")->FRects[0].Width(), 20);
  EXPECT_EQ(Noeud(u"img")->FRects[0].Height(), 20);
}

}  // namespace
