// A tree view list as a screen shows it, with real fonts and the glyph font, in
// the light and the dark theme: check boxes, radio buttons and a toggle with
// their propagation, glyph pictures, an HTML node, the counts of checked
// descendants, the node path and the dotted tree lines. With
// ORVIK_IMAGES_TEST=<folder> the captures are kept (arbre-clair-x1.png …); run
// under xvfb-run with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the 2×
// captures of docs/screenshots/.
#include <gtest/gtest.h>

#include "OutilsTestControles.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "tree_qt/KVTreeviewListe.h"

namespace {

class CapturesArbre : public TestCapturesTheme {
 protected:
  TModeSombreTemporaire FSombre{GetParam()};
};

TEST_P(CapturesArbre, ArbreAvecCochesEtLignes) {
  auto* F = Creer<TWinControl>(nullptr);
  F->SetBounds(0, 0, 380, 330);
  F->SetColor(CouleurFondSkin());
  auto* T = Creer<TKVTreeviewListe>(F);
  T->SetParent(F);
  T->SetBounds(0, 0, 380, 330);
  T->ImagesTessFont = {TypeInfoChar::CreateBasic(0xF07B, 0xC08020, efsNormal, rNormal),
                       TypeInfoChar::CreateBasic(0xF233, 0x3070C0, efsNormal, rNormal)};
  T->SetShowCheckCount(true);
  T->SetShowNodePath(true);
  T->Boutons().SetAvecBouton(bFlecheHaut, true);
  auto Noeud = [](const char16_t* c, TypeNodeCheck k, int32_t AImage, TypeChildCheckCtrls o = {}) {
    TypeTreeNode n = TypeTreeNode::DefaultTreeNode(c, nullptr);
    n.SetCheckOpts(k, o);
    if (AImage >= 0) n.LeftImageIndex.Append(AImage);
    return n;
  };
  T->DebutMiseAJour();
  const uint32_t LAcad = T->AjouterNoeud(0, Noeud(u"Académie de Lyon", ncCheck, 0, {ccCheckedLink}));
  const uint32_t LRel = T->AjouterNoeud(LAcad, Noeud(u"relais-1.lyon.example", ncCheck, 1));
  T->AjouterNoeud(LAcad, Noeud(u"relais-2.lyon.example", ncCheck, 1));
  const uint32_t LMode = T->AjouterNoeud(LAcad, Noeud(u"Mode de connexion", ncNone, 0));
  T->AjouterNoeud(LMode, Noeud(u"Directe", ncRadio, -1));
  const uint32_t LProxy = T->AjouterNoeud(LMode, Noeud(u"Par le proxy", ncRadio, -1));
  T->AjouterNoeud(LAcad, Noeud(u"Journal détaillé", ncToggle, -1));
  const uint32_t LParis = T->AjouterNoeud(0, Noeud(u"Académie de Paris", ncNone, 0));
  T->AjouterNoeud(LParis, TypeTreeNode::DefaultHtmlTreeNode(u"<b>relais</b>.paris.example <i>(arrêté)</i>", nullptr));
  TypeTreeNode LVerrou = Noeud(u"Désactivé", ncCheck, 1);
  LVerrou.Enabled = false;
  T->AjouterNoeud(LParis, LVerrou);
  T->AjouterNoeud(0, Noeud(u"Académie de Nantes", ncNone, 0));
  T->FinMiseAJour();
  T->DeployerNoeud(LAcad, true);
  T->DeployerNoeud(LParis, false);
  T->BasculerCoche(LRel);
  T->Table()->CocherNoeud(LProxy, true, ccUserAction);
  T->SetNoeudSelectionne(LProxy);
  EXPECT_TRUE(T->GetNoeud(LAcad).Checked) << "le parent suit ses enfants";
  F->show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(T->CalculerLignesArbre().empty());
  const QImage LImage = CaptureLisible(F, GetParam() ? "arbre-sombre" : "arbre-clair");
  // The grid's empty part below the rows follows the theme.
  const QColor LFond(LImage.pixel(LImage.width() / 4, LImage.height() - 12));
  if (GetParam())
    EXPECT_LT(LFond.lightness(), 60);
  else
    EXPECT_GT(LFond.lightness(), 200);
  const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
  GarderImageTest(LImage, std::string("arbre-") + (GetParam() ? "sombre" : "clair") + "-x" +
                              (LFacteur.isEmpty() ? std::string("1") : LFacteur.toStdString()));
  delete F;
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesArbre, ::testing::Bool());

}  // namespace
