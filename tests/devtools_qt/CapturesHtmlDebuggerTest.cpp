// The HTML block-tree window beside its viewer, the node selected in the tree
// outlined on the viewer, in the light and the dark theme, at the screen's
// device pixel ratio. With ORVIK_IMAGES_TEST=<folder> the sheets are kept
// (debugger-html-clair-x1.png …); run with QT_SCALE_FACTOR=2 for the 2x ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "CrochetTemporaire.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "controls/Fiche.h"
#include "controls/HtmlDebug.h"
#include "controls/VisionneuseHtml.h"
#include "devtools_qt/InstanciateurHtmlDebug.h"
#include "devtools_qt/KVHTMLTVDebugger.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "html/HtmlDocument.h"
#include "tree_qt/KVTreeviewListe.h"

namespace {

class CapturesHtmlDebugger : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  void TearDown() override { AppliquerThemeRessource(CThemeClair, false); }
  TEnvironnementGraphiqueTemporaire FEnv;
  TCrochetTemporaire FDebugger{EnregistrerInstanciateurTVDebugger, CreerInstanciateurTVDebugger().Get(), nullptr};
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesHtmlDebugger, ArbreEtNoeudEncadre) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  auto* F = Creer<TWinControl>(nullptr);
  F->SetCouleurDynamique([] { return CouleurFondSkin(); });
  F->SetBounds(0, 0, 360, 440);
  auto* v = Creer<TKVHTMLViewer>(F);
  v->SetParent(F);
  v->SetBounds(8, 8, 344, 424);
  F->show();
  ASSERT_TRUE(
      v->SetHTMLString(u"<h3>Salles</h3><p>Les salles <b>réservées</b> cette semaine :</p>"
                       u"<table border=\"1\"><tr><th>Salle</th><th>Jour</th></tr><tr><td>B12</td><td>lundi</td></tr>"
                       u"<tr><td>C04</td><td>jeudi</td></tr></table><p id=\"fin\">Fin de la liste.</p>"));
  QCoreApplication::processEvents();
  ASSERT_TRUE(BasculerDebuggerVisionneuse(v, true));
  auto* d = dynamic_cast<TKVHtmlDebugger*>(DebuggerOuvert(v)->GetFiche());
  ASSERT_NE(d, nullptr);
  d->SetBounds(0, 0, 560, 440);
  QCoreApplication::processEvents();
  // The table selected in the tree: outlined in red on the viewer.
  THtmlContent* LTable = nullptr;
  for (THtmlContent* n : v->Document().FlatChildNodes())
    if (n->TypeToString() == u"table" && LTable == nullptr) LTable = n;
  ASSERT_NE(LTable, nullptr);
  d->TVDebug->SetNoeudSelectionne(d->TVDebug->ChercherNoeudParData(LTable));
  QCoreApplication::processEvents();
  EXPECT_EQ(v->NoeudEncadreDebugger(), LTable);
  // The sheet: the viewer's form, then the block-tree window at its right.
  const QImage LVue = CaptureLisible(F, (LSombre ? "debugger-html-sombre" : "debugger-html-clair"));
  const QImage LArbre = CaptureLisible(d, (LSombre ? "debugger-html-sombre" : "debugger-html-clair"));
  QImage I(LVue.width() + LArbre.width(), std::max(LVue.height(), LArbre.height()), QImage::Format_ARGB32);
  I.setDevicePixelRatio(LVue.devicePixelRatio());
  I.fill(CouleurVersQColor(CouleurFondSkin()));
  {
    QPainter P(&I);
    P.drawImage(QPoint(0, 0), LVue);
    P.drawImage(QPointF(LVue.width() / LVue.devicePixelRatio(), 0), LArbre);
  }
  VerifierEtGarderCaptureTheme(I, LSombre, "debugger-html");
  BasculerDebuggerVisionneuse(v, false);
  delete F;
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesHtmlDebugger, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
