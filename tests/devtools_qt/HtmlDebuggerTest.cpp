// The HTML block-tree debugger: which nodes it marks, the texts of their
// rectangles, and the viewer offering it only through the factory.
#include <gtest/gtest.h>

#include "OutilsTestControles.h"
#include "controls/HtmlDebug.h"
#include "controls/VisionneuseHtml.h"
#include "devtools_qt/InstanciateurHtmlDebug.h"
#include "devtools_qt/KVHTMLTVDebugger.h"
#include "html/HtmlBlock.h"
#include "html/HtmlDocument.h"
#include "tree_qt/KVTreeviewListe.h"

namespace {

TEST(HtmlDebugger, NoeudsMarques) {
  struct TCas {
    const char* Nom;
    TypeHtmlBlock Genre;
    TRect Calcule, Dessine;
    bool Marque;
  };
  const TCas LCas[] = {
      {"bloc identique", TypeHtmlBlock::hbDiv, TRect(0, 0, 50, 20), TRect(0, 0, 50, 20), false},
      {"bloc deplace", TypeHtmlBlock::hbDiv, TRect(0, 0, 50, 20), TRect(5, 0, 55, 20), true},
      {"cellule deplacee", TypeHtmlBlock::hbTd, TRect(0, 0, 50, 20), TRect(5, 0, 55, 20), false},
      {"cellule elargie", TypeHtmlBlock::hbTd, TRect(0, 0, 50, 20), TRect(0, 0, 80, 20), false},
      {"cellule plus haute", TypeHtmlBlock::hbTh, TRect(0, 0, 50, 20), TRect(0, 0, 50, 30), true},
      {"bloc agrandi", TypeHtmlBlock::hbP, TRect(0, 0, 50, 20), TRect(0, 0, 60, 20), true},
  };
  for (const TCas& c : LCas) {
    THtmlDocument d;
    THtmlBlock b(&d, &d, c.Genre);
    b.FCalcRects = {c.Calcule};
    b.FRects = {c.Dessine};
    EXPECT_EQ(NoeudHtmlMarque(&b), c.Marque) << c.Nom;
  }
  THtmlDocument d;
  THtmlBlock b(&d, &d, TypeHtmlBlock::hbDiv);
  b.FCalcRects = {TRect(1, 2, 11, 22)};
  b.FRects = {TRect(3, 2, 13, 22)};
  EXPECT_EQ(DifferencesRectsHtml(&b),
            std::vector<String>{u"Calc rect [1,2,11,22] 10x20\r\nDraw rect [3,2,13,22] 10x20"});
  b.FRects.clear();
  EXPECT_TRUE(DifferencesRectsHtml(&b).empty()) << "no drawn rectangle, no text";
}

class HtmlDebuggerVisionneuse : public TestControles {};

TEST_F(HtmlDebuggerVisionneuse, FabriqueEtArbre) {
  auto* v = Dans<TKVHTMLViewer>();
  v->SetBounds(0, 0, 380, 280);
  v->SetHTMLString(u"<div>Un <b>deux</b></div><table><tr><td>c</td></tr></table>");
  QApplication::processEvents();
  EnregistrerInstanciateurTVDebugger(nullptr);
  EXPECT_FALSE(BasculerDebuggerVisionneuse(v, true)) << "no factory, no window";
  InstallerInstanciateursHtmlDebug();
  ASSERT_TRUE(BasculerDebuggerVisionneuse(v, true));
  IHtmlTVDebugger* d = DebuggerOuvert(v);
  ASSERT_NE(d, nullptr);
  auto* f = dynamic_cast<TKVHtmlDebugger*>(d->GetFiche());
  ASSERT_NE(f, nullptr);
  EXPECT_GT(f->TVDebug->GetNombreNoeuds(), 4);
  TypeTreeNode LRacine;
  ASSERT_TRUE(f->TVDebug->LireNoeud(f->TVDebug->GetPremierNoeud(), LRacine));
  EXPECT_EQ(LRacine.Caption, u"html");
  EXPECT_GE(f->Marquer(), 0);
  EXPECT_FALSE(BasculerDebuggerVisionneuse(v, false));
  EXPECT_EQ(DebuggerOuvert(v), nullptr);
  RetirerInstanciateursHtmlDebug();
}

}  // namespace
