// Hit testing of a drawn document, the text of a node, and the word search
// with its highlight spans.
#include <gtest/gtest.h>

#include "EnvironnementHtmlTest.h"
#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"
#include "html/VidageHtml.h"

namespace {

class RechercheHtml : public EnvironnementHtmlTest {
 protected:
  void Dessiner(StringView AHtml) {
    FDoc = std::make_unique<THtmlDocument>();
    FDoc->SetHTMLString(AHtml);
    FBitmap = std::make_unique<TBitmap>(300, 200);
    TypeDrawErrors LErreurs;
    FDoc->Draw(&FBitmap->Canvas(), TRect(0, 0, 300, 200), {}, LErreurs);
  }
  THtmlContent* Noeud(StringView ABalise) {
    for (THtmlContent* n : FDoc->FlatChildNodes())
      if (n->TypeToString() == ABalise) return n;
    return nullptr;
  }
  static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  std::unique_ptr<THtmlDocument> FDoc;
  std::unique_ptr<TBitmap> FBitmap;
};

TEST_F(RechercheHtml, PrioritesDuTest) {
  Dessiner(u"<p>avant <input type=\"checkbox\"> texte</p><p>b</p>");
  THtmlContent* LTrouve = nullptr;
  // On the check box: the input, not the paragraph.
  THtmlContent* LCase = Noeud(u"input");
  ASSERT_FALSE(LCase->FRects.empty());
  TPoint c = Centre(LCase->FRects[0]);
  ASSERT_TRUE(FDoc->HitTest(c.X, c.Y, LTrouve));
  EXPECT_EQ(LTrouve, LCase);
  // On the text: the text node.
  THtmlContent* LTexte = FDoc->FlatChildNodes()[1];
  c = Centre(LTexte->FRects[0]);
  ASSERT_TRUE(FDoc->HitTest(c.X, c.Y, LTrouve));
  EXPECT_EQ(LTrouve, LTexte);
  // Inside the paragraph's box but beside its text: the paragraph.
  THtmlContent* p = Noeud(u"p");
  ASSERT_TRUE(FDoc->HitTest(250, p->FRects[0].Top + 2, LTrouve));
  EXPECT_EQ(LTrouve, p);
  // Outside every node but in the document's area: the document.
  const int32_t LSousLeTexte = FDoc->FlatChildNodes().back()->GetParent()->FRects[0].Bottom + 1;
  ASSERT_TRUE(FDoc->HitTest(150, LSousLeTexte, LTrouve));
  EXPECT_EQ(LTrouve, FDoc.get());
  EXPECT_FALSE(FDoc->HitTest(1000, 1000, LTrouve));
  EXPECT_EQ(LTrouve, nullptr);
  // Typed tests.
  THtmlBlock* LBloc = nullptr;
  EXPECT_TRUE(FDoc->HitTestBlock(250, p->FRects[0].Top + 2, {hbP}, LBloc));
  EXPECT_FALSE(FDoc->HitTestBlock(250, p->FRects[0].Top + 2, {hbDiv}, LBloc));
  THtmlInLine* LEnLigne = nullptr;
  c = Centre(LCase->FRects[0]);
  EXPECT_TRUE(FDoc->HitTestInline(c.X, c.Y, {hiInput}, LEnLigne));
  EXPECT_EQ(LEnLigne, LCase);
  std::vector<THtmlBlock*> LBlocs;
  std::vector<THtmlInLine*> LEnLignes;
  FDoc->GetContentsAt(c, LBlocs, LEnLignes);
  EXPECT_EQ(LBlocs, (std::vector<THtmlBlock*>{p->CommeBloc()}));
  EXPECT_EQ(LEnLignes, (std::vector<THtmlInLine*>{LCase->CommeEnLigne()}));
  // An empty document answers nothing.
  THtmlDocument LVide;
  EXPECT_FALSE(LVide.HitTest(1, 1, LTrouve));
  EXPECT_FALSE(LVide.HitTestBlock(1, 1, {hbP}, LBloc));
}

TEST_F(RechercheHtml, LienEtTexteDUnNoeud) {
  Dessiner(u"<p>x <a href=\"u\">le <b>lien</b></a> y</p>");
  THtmlContent* a = Noeud(u"a");
  THtmlContent* LGras = Noeud(u"b");
  EXPECT_EQ(THtmlDocument::GetAHrefParent(LGras->FChildNodes[0].get()), a);
  EXPECT_EQ(THtmlDocument::GetAHrefParent(a), a);
  EXPECT_EQ(THtmlDocument::GetAHrefParent(FDoc->FlatChildNodes()[1]), nullptr);
  EXPECT_EQ(THtmlDocument::GetNodeText(a), u"le lien");
  EXPECT_EQ(THtmlDocument::GetNodeText(Noeud(u"p")), u"x le lien y");
  EXPECT_EQ(THtmlDocument::GetNodeText(FDoc->FlatChildNodes()[1]), u"x ");
}

TEST_F(RechercheHtml, RechercheDeMots) {
  Dessiner(u"<p>Un été, deux ÉTÉS</p><p>trois été</p>");
  const std::vector<THtmlContent*> LTrouves = FDoc->SearchWords({u"ete", u"trois"}, {});
  ASSERT_EQ(LTrouves.size(), 4u);
  EXPECT_TRUE(FDoc->WordsSelected());
  // The second word's match first; then the first word's, the document forwards, right to left in a node.
  auto LTexte = [](THtmlContent* n) { return n->CommeEnLigne()->FClearText; };
  EXPECT_EQ(LTexte(LTrouves[0]), u"trois");
  EXPECT_EQ(LTexte(LTrouves[1]), u"ÉTÉ");  // written as in the text
  EXPECT_EQ(LTexte(LTrouves[2]), u"été");
  EXPECT_EQ(LTexte(LTrouves[3]), u"été");
  EXPECT_EQ(LTrouves[3]->GetParent()->GetParent(), FDoc->FlatChildNodes()[2]);
  // The highlights follow the text order in the tree.
  EXPECT_EQ(ArbreHtmlCompact(*FDoc),
            u"p(\"Un \" span(\"été\") \", deux \" span(\"ÉTÉ\") \"S\") p(span(\"trois\") \" \" span(\"été\"))");
  THtmlContent* LSpan = LTrouves[1]->GetParent();
  EXPECT_EQ(LSpan->GetColorBack(), CouleurSelection());
  EXPECT_TRUE(LSpan->FInternalUse);
  EXPECT_TRUE(ArbreHtmlCoherent(*FDoc));
  // Drawn like any span; gone after a new parse.
  TypeDrawErrors LErreurs;
  FDoc->Draw(&FBitmap->Canvas(), TRect(0, 0, 300, 200), {}, LErreurs);
  EXPECT_FALSE(LTrouves[0]->FRects.empty());
  FDoc->PrepareDocument();
  EXPECT_EQ(ArbreHtmlCompact(*FDoc), u"p(\"Un été, deux ÉTÉS\") p(\"trois été\")");
  // Case and accents count when asked.
  EXPECT_EQ(FDoc->SearchWords({u"été"}, {ssCaseSensitive, ssDiacriticsSensitive}).size(), 2u);
  EXPECT_EQ(FDoc->SearchWords({u"ETE"}, {ssCaseSensitive}).size(), 1u);
  EXPECT_TRUE(FDoc->SearchWords({u"absent"}, {}).empty());
  EXPECT_FALSE(FDoc->WordsSelected());
}

}  // namespace
