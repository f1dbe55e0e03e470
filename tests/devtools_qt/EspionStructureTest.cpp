// The structure spy on a window of the test: the tree with its marks and
// statistics, the overlay over the selection, the inspector's log and edits,
// F11 only with the option, and the kept screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>

#include "OutilsTestControles.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/SkinForm.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"
#include "devtools_qt/FicheEspionStructureF11.h"
#include "drawing/Graphiques.h"
#include "html/HtmlDocument.h"
#include "tree_qt/KVTreeviewListe.h"

namespace {

// Builds a small form whose names, sizes and nesting the tests quote: FPanneau holds FInterieur,
// which holds FLabel, while FCache and FBouton sit directly on the form. Ouvrir then opens the spy
// over one of these controls, and Noeud reads back what its tree shows for another.
class EspionStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    FFiche = Creer<TKVSkinForm>(nullptr, u"Fiche d'essai", 1);
    FFiche->SetName(u"FicheEssai");
    FFiche->SetBounds(100, 100, 500, 360);
    FPanneau = Creer<TKVSkinPanel>(FFiche);
    FPanneau->SetName(u"PanneauSeul");
    FPanneau->SetParent(FFiche);
    FPanneau->SetBounds(10, 10, 200, 150);
    FInterieur = Creer<TKVSkinPanel>(FFiche);
    FInterieur->SetName(u"Interieur");
    FInterieur->SetParent(FPanneau);
    // Filling FPanneau as its only child is the case that the spy marks in the tree, explains in
    // the hint and warns about in the log.
    FInterieur->SetAlign(alClient);
    FLabel = Creer<TKVLabel>(FFiche);
    FLabel->SetName(u"LabelCible");
    FLabel->SetParent(FInterieur);
    FLabel->SetBounds(8, 8, 120, 20);
    // Without this the caption could resize the label, and the tests count on 120 by 20.
    FLabel->SetAutoSize(false);
    FLabel->SetCaption(u"Cible");
    FCache = Creer<TKVSkinPanel>(FFiche);
    FCache->SetParent(FFiche);
    FCache->SetBounds(250, 20, 100, 20);
    FCache->SetVisible(false);
    FBouton = Creer<TKVButton>(FFiche);
    FBouton->SetName(u"BtnDeborde");
    FBouton->SetParent(FFiche);
    // 440 + 120 = 560 goes past the form's width of 500, which earns the button its "MASQUE - "
    // prefix.
    FBouton->SetBounds(440, 300, 120, 30);
    FBouton->SetCaption(u"Déborde");
    FFiche->Show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The spy goes first, while the controls that its tree and selection refer to still exist.
    FEspion.reset();
    delete FFiche;
  }
  // The spy as F11 would open it over the label, its tree built.
  TFicheEspionStructureF11* Ouvrir(TControl* ASous) {
    // A point 2 pixels inside the control, in screen coordinates, is given to the spy as the
    // cursor position, so the real mouse need not move.
    const QPoint p = ASous->mapToGlobal(QPoint(2, 2));
    FEspion = std::make_unique<TInstanciateurF11>(FParametres, TPoint{p.x(), p.y()});
    TFicheEspionStructureF11* f = FEspion->CreerFiche();
    f->Show();
    QApplication::processEvents();
    QApplication::processEvents();
    return f;
  }
  // Finds the node by the control's pointer and returns a copy of it, so a node read before a
  // change to the tree must be read again.
  TypeTreeNode Noeud(TFicheEspionStructureF11* f, TControl* c) {
    TypeTreeNode n;
    f->TVControls->LireNoeud(f->TVControls->ChercherNoeudParData(c), n);
    return n;
  }

  // Built anew and reset for each test, so a display choice made in one does not reach the next.
  TypeParametresF11 FParametres = [] {
    TypeParametresF11 p;
    p.Reset();
    return p;
  }();
  TKVSkinForm* FFiche = nullptr;
  TKVSkinPanel* FPanneau = nullptr;
  TKVSkinPanel* FInterieur = nullptr;
  TKVLabel* FLabel = nullptr;
  TKVSkinPanel* FCache = nullptr;  // hidden: a window control not on screen
  TKVButton* FBouton = nullptr;
  std::unique_ptr<TInstanciateurF11> FEspion;
};

TEST_F(EspionStructure, ArbreMarquesEtStatistiques) {
  TFicheEspionStructureF11* f = Ouvrir(FLabel);
  ASSERT_EQ(FEspion->CtrlCurseur(), FLabel);
  EXPECT_EQ(f->GetControleSelectionne(), FLabel) << "the control under the cursor is selected";
  const TypeTreeNode LRacine = Noeud(f, FFiche);
  // The 24 characters are the name, the class and the space after it; the statistics that follow
  // are left out of the check.
  EXPECT_EQ(LRacine.Caption.substr(0, 24), u"FicheEssai: TKVSkinForm ");
  EXPECT_EQ(LRacine.LeftImageIndex, TypeListe<int32_t>{0});
  const TypeTreeNode LPanneau = Noeud(f, FPanneau);
  EXPECT_EQ(LPanneau.Caption, u"PanneauSeul: TKVSkinPanel [ 2 - 2/4 ]");
  EXPECT_EQ(LPanneau.LeftImageIndex, TypeListe<int32_t>{1}) << "only one child, aligned alClient";
  EXPECT_EQ(Noeud(f, FLabel).Caption, u"LabelCible: TKVLabel") << "a leaf has no statistics";
  EXPECT_EQ(Noeud(f, FCache).Caption.substr(0, 12), u"INVISIBLE - ");
  EXPECT_EQ(Noeud(f, FBouton).Caption.substr(0, 9), u"MASQUE - ");
  // The hint of the lone-child panel gives the advice.
  String h;
  // The handler is called directly, as the tree would for a hint, and returns its text through h.
  f->TVControls->OnNodeAccederHint(f->TVControls, f->TVControls->ChercherNoeudParData(FPanneau), LPanneau, h);
  EXPECT_NE(h.find(u"PanneauSeul ne contient que Interieur aligné alClient"), String::npos);
  // Without the invisibles, the hidden label goes and the selection stays.
  f->BoutonsArbre[4]->OnClick(f->BoutonsArbre[4]);
  QApplication::processEvents();
  // 0 is the answer for a control that has no node.
  EXPECT_EQ(f->TVControls->ChercherNoeudParData(FCache), 0u);
  EXPECT_EQ(f->GetControleSelectionne(), FLabel);
}

TEST_F(EspionStructure, SurimpressionEtInspecteur) {
  TFicheEspionStructureF11* f = Ouvrir(FLabel);
  TWCtrlFrameRect* o = f->Surimpression();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->isVisible());
  // The overlay frames the label on screen, sky blue.
  const QPoint p = FLabel->mapToGlobal(QPoint(0, 0));
  // The overlay's limits are in screen coordinates: the label's mapped origin plus its 120 by 20
  // size.
  EXPECT_EQ(o->Limites(), TRect(p.x(), p.y(), p.x() + 120, p.y() + 20));
  EXPECT_EQ(o->Couleur(), clSkyBlue);
  EXPECT_EQ(f->EdName->GetText(), u"LabelCible");
  EXPECT_EQ(f->EdClassName->GetText().substr(0, 8), u"TKVLabel");
  EXPECT_EQ(f->EdWidth->GetText(), u"120");
  // The log: an unaligned control anchored left and top.
  bool LAncres = false;
  for (const auto& l : f->Journal())
    if (l.Texte == u"      Anchors : akLeft,akTop") LAncres = true;
  EXPECT_TRUE(LAncres);
  // The inspector moves and resizes the label; the overlay follows.
  f->EdLeft->SetText(u"20");
  // Setting the text is enough to apply it: the label is checked right after, with no validation
  // and no event processed in between.
  f->EdWidth->SetText(u"150");
  EXPECT_EQ(FLabel->GetLeft(), 20);
  EXPECT_EQ(FLabel->GetWidth(), 150);
  // The origin is mapped again because the label has moved from 8 to 20.
  const QPoint q = FLabel->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(o->Limites(), TRect(q.x(), q.y(), q.x() + 150, q.y() + 20));
  // Anchored right too: the DPI warning.
  FLabel->SetAnchors(TAnchors{akLeft, akTop, akRight});
  // The anchors were changed from outside the inspector, so the log must be refreshed before it is
  // read.
  f->RafraichirInfosControle();
  bool LAvertissement = false;
  for (const auto& l : f->Journal())
    if (l.Avertissement && l.Texte == u"Anchors incompatible DPI ! [akLeft,akTop,akRight]") LAvertissement = true;
  EXPECT_TRUE(LAvertissement);
  // A panel with one alClient child logs the warning.
  f->SelectionnerControle(FPanneau);
  bool LSeul = false;
  for (const auto& l : f->Journal())
    if (l.Avertissement && l.Texte == u"Contrôle seul AlClient") LSeul = true;
  EXPECT_TRUE(LSeul);
  // "Sans surimpression" hides the overlay.
  f->CBCtrlInfos->SetItemIndex(5);
  // The change handler is called by hand, so the test does not depend on SetItemIndex raising it.
  f->CBCtrlInfos->OnChange(f->CBCtrlInfos);
  EXPECT_FALSE(o->isVisible());
  EXPECT_EQ(FParametres.DrawingType, TWCtrlFrameRect::dtControls) << "the launcher's copy changes, not the caller's";
  EXPECT_EQ(FEspion->Fiche(), f);
}

TEST_F(EspionStructure, DeposerChangeLeParent) {
  TFicheEspionStructureF11* f = Ouvrir(FLabel);
  // Makes the node record that the drop handler expects. It holds the node's number and a copy of
  // its content, so it is taken anew for each drop.
  const auto LInfo = [f](TControl* c) {
    TypeNodeInfo i;
    i.Numero = f->TVControls->ChercherNoeudParData(c);
    f->TVControls->LireNoeud(i.Numero, i.Node);
    return i;
  };
  TypeNodeInfo LCible = LInfo(FBouton);
  // Starts with a value other than the expected one, so dkInside below can only come from the
  // handler.
  TypeDropKind k = dkUp;
  bool LAccepte = true;
  // The handler both judges the drop and carries it out: it rewrites k and LAccepte, and the
  // label's parent changes before it returns.
  f->TVControls->OnDropInfos(f->TVControls, nullptr, dtiExchangePos, LInfo(FLabel), LCible, k, LAccepte);
  EXPECT_TRUE(LAccepte) << "a button is a window control";
  EXPECT_EQ(k, dkInside);
  EXPECT_EQ(FLabel->GetParent(), FBouton);
  TKVLabel* LAutre = Creer<TKVLabel>(FFiche);
  LAutre->SetParent(FFiche);
  // The label just created has no node until the tree is rebuilt; only then can LInfo find it as a
  // target.
  f->ConstruireArbre();
  LCible = LInfo(LAutre);
  f->TVControls->OnDropInfos(f->TVControls, nullptr, dtiExchangePos, LInfo(FLabel), LCible, k, LAccepte);
  EXPECT_FALSE(LAccepte) << "a label takes no child";
  // A refused drop must leave the label where the accepted one put it.
  EXPECT_EQ(FLabel->GetParent(), FBouton);
}

TEST_F(EspionStructure, SurimpressionCasLimites) {
  // The overlay is used alone here, without the spy's window.
  TWCtrlFrameRect o;
  // A control of zero size still gets a 1-by-1 overlay.
  FCache->SetVisible(true);
  FCache->SetBounds(250, 20, 0, 0);
  o.AfficherPourControle(FCache, TWCtrlFrameRect::dtControl);
  EXPECT_EQ(o.Limites().Width(), 1);
  EXPECT_EQ(o.Limites().Height(), 1);
  // A hidden control: orange.
  FCache->SetBounds(250, 20, 40, 20);
  FCache->SetVisible(false);
  o.AfficherPourControle(FCache, TWCtrlFrameRect::dtControl);
  EXPECT_EQ(o.Couleur(), TColor(36095));
  // Padding 4 on the left only: the green frame starts 4 pixels inside.
  FPanneau->SetPadding(TMargins{4, 0, 0, 0});
  o.AfficherPourControle(FPanneau, TWCtrlFrameRect::dtMargins);
  // Row 50 of a panel 150 high is far from the top and bottom edges, so only the left side is
  // crossed: column 3 is the last one of the padding, column 4 the first of the frame.
  EXPECT_EQ(o.Image().Canvas().GetPixel(4, 50), clGreen);
  EXPECT_NE(o.Image().Canvas().GetPixel(3, 50), clGreen);
}

TEST_F(EspionStructure, CasesSurDeuxRangsEtImagesNonDessinees) {
  TFicheEspionStructureF11* f = Ouvrir(FLabel);
  // The debug-kind boxes take one row when it is wide enough, two otherwise.
  f->PanelFiltres->SetWidth(900);
  // Called directly so that the boxes are placed before their positions are read.
  f->PanelFiltresPostResize();
  // The height of a single row is kept as the measure for the narrow case, which must be exactly
  // twice as high.
  const int32_t LUnRang = f->PanelTitreInfosDebug->GetHeight();
  EXPECT_EQ(f->CBInfosDebug[4]->GetTop(), f->CBPictures->GetTop());
  EXPECT_GT(f->CBInfosDebug[0]->GetLeft(), f->CBEfficiency->GetLeft());
  f->PanelFiltres->SetWidth(300);
  f->PanelFiltresPostResize();
  EXPECT_EQ(f->PanelTitreInfosDebug->GetHeight(), 2 * LUnRang);
  EXPECT_GT(f->CBInfosDebug[4]->GetTop(), f->CBPictures->GetTop());
  for (TControl* c : f->CBInfosDebug) EXPECT_LE(c->GetLeft() + c->GetWidth(), 300) << ChaineVersUtf8(c->GetName());

  // An image left undrawn for lack of room: the red notice inside its parent's zone.
  f->HTMLViewer->SetHTMLString(u"<div id=\"cadre\" style=\"height: 60px\"><img src=\"png:absente\"></div>");
  QApplication::processEvents();
  // Counts the reddish pixels of a fresh grab of the viewer. The thresholds, rather than one exact
  // colour, also accept the blended edges of text and lines. Each call paints again, so it can be
  // used before and after a change.
  const auto LRouges = [f] {
    const QImage I = f->HTMLViewer->Zone().grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < I.height(); ++y)
      for (int x = 0; x < I.width(); ++x) {
        const QRgb p = I.pixel(x, y);
        n += qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90 ? 1 : 0;
      }
    return n;
  };
  THtmlContent* LImage = nullptr;
  for (THtmlContent* n : f->HTMLViewer->Document().FlatChildNodes())
    if (n->TypeToString() == u"img") LImage = n;
  ASSERT_NE(LImage, nullptr);
  // Whether the image gets a rectangle is not settled by the test, so both outcomes are covered.
  // If it was drawn, there must be no red; emptying its rectangles then puts it in the undrawn
  // state, and the next grab must show the notice.
  if (LImage->FRects.empty()) {
    EXPECT_GT(LRouges(), 0);
  } else {
    EXPECT_EQ(LRouges(), 0) << "drawn: no notice";
    LImage->FRects.clear();
    EXPECT_GT(LRouges(), 0);
  }
}

TEST_F(EspionStructure, F11SeulementAvecLOption) {
  const bool LAvant = OptionsLibrairies().EspionStructureOrvik;
  // Runs on every way out, a failed ASSERT included, so neither the option nor the F11 handling
  // stays in place for later tests.
  const auto LRetablir = SurSortie([LAvant] {
    OptionsLibrairies().EspionStructureOrvik = LAvant;
    DesinstallerEspionStructureF11();
  });
  InstallerEspionStructureF11();
  QCursor::setPos(FLabel->mapToGlobal(QPoint(3, 3)));
  OptionsLibrairies().EspionStructureOrvik = false;
  QKeyEvent LRelache(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the absence of a spy can be checked at once.
  QApplication::sendEvent(FFiche, &LRelache);
  EXPECT_EQ(EspionOuvert(), nullptr);
  OptionsLibrairies().EspionStructureOrvik = true;
  bool LOuvert = false;
  // Queued before the key is sent, because the second sendEvent returns only once the spy is
  // closed. The timer fires while the spy is open, notes that it is there and sends it Escape;
  // without it, nothing here would close the window.
  QTimer::singleShot(0, [&] {
    LOuvert = EspionOuvert() != nullptr && EspionOuvert()->Fiche() != nullptr;
    if (LOuvert) Touche(EspionOuvert()->Fiche(), Qt::Key_Escape);
  });
  QKeyEvent LRelache2(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
  QApplication::sendEvent(FFiche, &LRelache2);
  EXPECT_TRUE(LOuvert);
  EXPECT_EQ(EspionOuvert(), nullptr) << "Escape closed it";
}

}  // namespace
