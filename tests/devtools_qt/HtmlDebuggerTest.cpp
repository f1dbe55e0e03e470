// The HTML block-tree debugger: which nodes it marks, the texts of their
// rectangles, and the viewer offering it only through the factory.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>

#include "CrochetTemporaire.h"
#include "OutilsTestControles.h"
#include "base/OptionsLibrairies.h"
#include "controls/HtmlDebug.h"
#include "controls/VisionneuseHtml.h"
#include "devtools_qt/InstanciateurHtmlDebug.h"
#include "devtools_qt/KVHTMLTVDebugger.h"
#include "html/HtmlBlock.h"
#include "html/HtmlDocument.h"
#include "tree_qt/KVTreeviewListe.h"

namespace {

// Each case pairs a computed rectangle with a drawn one. For the div and p cases a change of place
// or of size is enough to mark the node. For the td and th cases a shift to the right or a greater
// width leaves it unmarked, and a greater height marks it. The second half checks the text
// describing the same two rectangles.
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
    // The document is declared before the block that points to it, so it is destroyed after the
    // block.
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
  // Sizes are right minus left and bottom minus top: 11-1=10 and 22-2=20. The drawn rectangle is
  // shifted by 2 to the right, so its corners change while 10x20 stays. Both lines form one entry
  // of the list, joined by CR LF.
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
  EXPECT_FALSE(BasculerDebuggerVisionneuse(v, true)) << "no factory, no window";
  // The refusal above has to come before this registration. The object needs a name to live until
  // the end of the test, as an unnamed temporary would be destroyed on this very line.
  const TCrochetTemporaire LDebugger(EnregistrerInstanciateurTVDebugger, CreerInstanciateurTVDebugger().Get(), nullptr);
  ASSERT_TRUE(BasculerDebuggerVisionneuse(v, true));
  IHtmlTVDebugger* d = DebuggerOuvert(v);
  ASSERT_NE(d, nullptr);
  auto* f = dynamic_cast<TKVHtmlDebugger*>(d->GetFiche());
  ASSERT_NE(f, nullptr);
  // A lower bound, not an exact count: the markup alone gives div, b, table, tr and td, under the
  // html root read below.
  EXPECT_GT(f->TVDebug->GetNombreNoeuds(), 4);
  TypeTreeNode LRacine;
  ASSERT_TRUE(f->TVDebug->LireNoeud(f->TVDebug->GetPremierNoeud(), LRacine));
  EXPECT_EQ(LRacine.Caption, u"html");
  EXPECT_GE(f->Marquer(), 0);

  // Selecting a node in the tree outlines it on the viewer: red for a block, lime for an inline.
  const auto LPixels = [v](QRgb ACouleur) {
    // In RGB32 each pixel reads back with an opaque alpha, as qRgb builds it, so colours can be
    // compared with a plain equality.
    const QImage I = v->Zone().grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < I.height(); ++y)
      for (int x = 0; x < I.width(); ++x) n += I.pixel(x, y) == ACouleur ? 1 : 0;
    return n;
  };
  THtmlContent* LDiv = nullptr;
  THtmlContent* LGras = nullptr;
  for (THtmlContent* n : v->Document().FlatChildNodes()) {
    if (n->TypeToString() == u"div" && LDiv == nullptr) LDiv = n;
    if (n->TypeToString() == u"b" && LGras == nullptr) LGras = n;
  }
  ASSERT_TRUE(LDiv != nullptr && LGras != nullptr);
  // The page itself shows no pure red, so red counted later can only come from the outline.
  EXPECT_EQ(LPixels(qRgb(255, 0, 0)), 0);
  f->TVDebug->SetNoeudSelectionne(f->TVDebug->ChercherNoeudParData(LDiv));
  EXPECT_EQ(v->NoeudEncadreDebugger(), LDiv);
  EXPECT_GT(LPixels(qRgb(255, 0, 0)), 0);
  f->TVDebug->SetNoeudSelectionne(f->TVDebug->ChercherNoeudParData(LGras));
  EXPECT_EQ(v->NoeudEncadreDebugger(), LGras);
  // The red is gone once the inline is selected: the new outline replaces the former one instead
  // of adding to it.
  EXPECT_EQ(LPixels(qRgb(255, 0, 0)), 0);
  EXPECT_GT(LPixels(qRgb(0, 255, 0)), 0);

  // Moving the mouse outlines the node under it; with "Navigation automatique" the tree follows.
  const auto LSurvoler = [v](THtmlContent* ANoeud) {
    // A node without drawn rectangles is aimed at through its zone rectangle, since front() on an
    // empty list would be undefined.
    const TRect R = ANoeud->FRects.empty() ? ANoeud->GetZoneRect() : ANoeud->FRects.front();
    // Aims at the centre, less the viewer's position: with Top 10, Bottom 30 and a position of 5,
    // y is 20-5=15.
    const QPoint P((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2 - v->GetPosition());
    QMouseEvent E(QEvent::MouseMove, QPointF(P), QPointF(v->Zone().mapToGlobal(P)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    // sendEvent delivers the event before returning, so the checks after a call see its effect
    // without running the event loop.
    QCoreApplication::sendEvent(&v->Zone(), &E);
  };
  THtmlContent* LTexteUn = LDiv->ChildNodes().front().get();
  // exchange sets the option and hands back its former value, which is put back near the end of
  // the test. The option is set before the menu is prepared.
  const bool LDebug = std::exchange(OptionsLibrairies().debug, true);
  QMenu* LMenu = v->PreparerMenuContextuel(TPoint{1, 1});
  // The action is taken by position, so the next line checks its text: a menu in another order
  // stops the test there instead of triggering another action.
  QAction* LNavigation = LMenu->actions()[7];
  ASSERT_EQ(LNavigation->text(), QStringLiteral("Navigation automatique"));
  // Emitted by hand, since the menu is never opened here. The action's enabled state is read after
  // this signal, both now and once the window is closed.
  emit LMenu->aboutToShow();
  EXPECT_TRUE(LNavigation->isEnabled()) << "enabled while the window is open";
  // At this point the selection is still the b node, so a tree that followed the mouse to the text
  // would show a different value.
  const uint32_t LAvant = f->TVDebug->GetNoeudSelectionne();
  LSurvoler(LTexteUn);
  EXPECT_EQ(v->NoeudEncadreDebugger(), LTexteUn);
  EXPECT_EQ(f->TVDebug->GetNoeudSelectionne(), LAvant) << "navigation off: the tree stays";
  LNavigation->trigger();
  EXPECT_TRUE(v->GetNavigationAutomatique());
  // The same node is hovered again: the tree must follow even though the outline is already on
  // that node.
  LSurvoler(LTexteUn);
  EXPECT_EQ(f->TVDebug->GetNoeudSelectionne(), f->TVDebug->ChercherNoeudParData(LTexteUn));

  // False goes with a successful closing here: the last check finds no debugger open.
  EXPECT_FALSE(BasculerDebuggerVisionneuse(v, false));
  emit LMenu->aboutToShow();
  EXPECT_FALSE(LNavigation->isEnabled()) << "disabled without the window";
  EXPECT_EQ(LPixels(qRgb(0, 255, 0)), 0) << "no outline without the window";
  OptionsLibrairies().debug = LDebug;
  EXPECT_EQ(DebuggerOuvert(v), nullptr);
}

}  // namespace
