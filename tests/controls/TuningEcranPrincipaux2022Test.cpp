// The 2022 look of the main screen: toolbar colours by the window's state,
// the text buttons and the banner's panel; and the sheet of a main window with
// its banner, tab strip, an open tab menu and a drag picture, with real fonts, light and dark,
// at the screen's device pixel ratio (kept with ORVIK_IMAGES_TEST=<folder> as
// ecran-principal-clair|sombre-x<QT_SCALE_FACTOR>.png; docs/screenshots/ has
// them at scales 1 and 2).
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <cmath>

#include "OutilsTestControles.h"
#include "PixelsTest.h"
#include "ReglagesTest.h"
#include "base/FormatSettings.h"
#include "controls/ControleCollectionAffichage.h"
#include "controls/DragControlOrvik.h"
#include "controls/FenetrePrincipaleCommune.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "controls/TuningEcranPrincipaux2022.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Graphiques.h"
#include "drawing/Theme.h"

namespace {

class EcranPrincipal2022 : public TestControles {};

// A main window with the 2022 banner: its toolbar's colours follow its active
// state, and its Paint runs the banner colour into its side borders.
class TFenetreDemo : public TKVFenetrePrincipaleCommune {
 public:
  using TKVFenetrePrincipaleCommune::TKVFenetrePrincipaleCommune;
  TKVToolBar* Barre = nullptr;

 protected:
  void Traiter() override {}
  void Paint() override {
    TKVFenetrePrincipaleCommune::Paint();
    if (Barre != nullptr) PeindreBordsBarre2022(this, Barre);
  }
  void changeEvent(QEvent* E) override {
    TKVFenetrePrincipaleCommune::changeEvent(E);
    if (E->type() != QEvent::ActivationChange || Barre == nullptr) return;
    AppliquerLookBarre2022(Barre, isActiveWindow());
    Invalidate();
  }
};

TEST_F(EcranPrincipal2022, LaBarreSuitLEtatActifDeLaFenetre) {
  auto* B = Dans<TKVToolBar>();
  B->SetBounds(0, 0, 300, 24);
  B->AjouterBouton(u"Serveurs");
  struct TCas {
    bool Active;
    TColor Texte;
  };
  for (const TCas& c : {TCas{false, 0xC5C5C5}, TCas{true, clWhite}, TCas{false, 0xC5C5C5}}) {
    AppliquerLookBarre2022(B, c.Active);
    EXPECT_EQ(B->GetCouleurFondBoutons(), 0x4B4B4B);
    EXPECT_EQ(B->GetCouleurTexteBoutons(), c.Texte);
    TColor t, f;
    B->CouleursBouton(0, t, f);
    EXPECT_EQ(t, c.Texte);
    EXPECT_EQ(f, 0x4B4B4B);
  }
}

TEST_F(EcranPrincipal2022, LesBoutonsTexteOntLaHauteurDuParentMoinsQuatreEtColorentLeurTexteAuSurvol) {
  auto* P = Dans<TWinControl>(0, 0);
  P->SetBounds(0, 0, 400, 28);
  struct TCas {
    const char16_t* Caption;
  };
  for (const TCas& c : {TCas{u"Verrouiller"}, TCas{u""}}) {
    auto* b = Creer<TBoutonSansImageEcranPrincipaux>(P, c.Caption, 0x4B4B4B, 0x0080FF, clBlack);
    b->SetParent(P);
    EXPECT_EQ(b->GetHeight(), 24) << "the parent's height less 4, with or without caption";
    EXPECT_FALSE(b->GetAutosize());
    EXPECT_FALSE(b->GetTabStop());
    EXPECT_EQ(b->GetCaption(), c.Caption);
    EXPECT_EQ(b->Font().GetName(), u"Tahoma");
    EXPECT_EQ(b->CouleurTexte(), clBlack);
    Entrer(b);
    EXPECT_EQ(b->CouleurTexte(), 0x0080FF);
    Sortir(b);
    EXPECT_EQ(b->CouleurTexte(), clBlack);
  }
  // The face: the button's colour in the corners, white inside.
  auto* b = Creer<TBoutonSansImageEcranPrincipaux>(P, u"Aide", 0x4B4B4B, clRed, clBlack);
  b->SetParent(P);
  b->SetLeft(200);
  EXPECT_EQ(PixelPeint(b, 0, 0), 0x4B4B4B);
  EXPECT_EQ(PixelPeint(b, b->GetWidth() / 2, 2), clWhite);
}

TEST_F(EcranPrincipal2022, LePanneauDeBordureEstEnHautEtPeintSaCouleur) {
  auto* LPanneau = Creer<TBorderPanel>(FFenetre);
  EXPECT_EQ(LPanneau->GetParent(), FFenetre);
  EXPECT_EQ(LPanneau->GetAlign(), alTop);
  EXPECT_EQ(LPanneau->GetHeight(), 24);
  EXPECT_EQ(LPanneau->GetWidth(), FFenetre->GetWidth());
  LPanneau->Couleur = 0x4B4B4B;
  EXPECT_EQ(PixelPeint(LPanneau, 5, 5), 0x4B4B4B);
}

TEST_F(EcranPrincipal2022, LaCouleurDuBandeauGagneLesBordsDeLaFenetreQuiEnAUn) {
  struct TCas {
    bool SansBordure;
    TColor Bord;  // the side borders beside the toolbar
  };
  for (const TCas& c : {TCas{false, 0x4B4B4B}, TCas{true, 0xF0F0F0}}) {
    auto* F = Creer<TFenetreDemo>(nullptr);
    F->SetCouleurDynamique([] { return TColor{0xF0F0F0}; });
    F->SetSansBordure(c.SansBordure);
    F->SetBounds(0, 0, 300, 120);
    auto* LBandeau = Creer<TBorderPanel>(F);
    LBandeau->SetHeight(30);
    LBandeau->Couleur = 0x4B4B4B;
    F->Barre = Creer<TKVToolBar>(LBandeau);
    F->Barre->SetParent(LBandeau);
    F->Barre->SetBounds(0, 0, 150, 30);
    F->Barre->SetCouleur(0x4B4B4B);
    F->Barre->HandleNeeded();
    ASSERT_EQ(F->GetBorderWidth(), 1);
    const QImage I = F->grab().toImage();
    // Logical points of the grab (at the screen's device pixel ratio).
    const auto Pixel = [&](int32_t x, int32_t y) { return PixelVersCouleur(PixelLogique(I, x, y).rgb()); };
    EXPECT_EQ(Pixel(0, 15), c.Bord) << "left of the toolbar";
    EXPECT_EQ(Pixel(299, 15), c.Bord) << "the window's right side";
    EXPECT_EQ(Pixel(0, 60), 0xF0F0F0) << "below the toolbar: the window's colour";
    EXPECT_EQ(Pixel(299, 60), 0xF0F0F0);
    delete F;
  }
}

// --- The sheet of a main window

class CapturesEcranPrincipal : public TestCapturesTheme {
 protected:
  TReglagesPourTest FReglages{FormatSettingsDeLaLocale("fr_FR")};
};

TEST_P(CapturesEcranPrincipal, FenetrePrincipaleAvecBandeauOngletsEtMenu) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  // A screen large enough for the window at any scale.
  TZoneTravailTemporaire LEcran([](TPoint) { return TRect(0, 0, 4000, 3000); });
  auto* F = Creer<TFenetreDemo>(nullptr);
  F->SetCouleurDynamique([] { return CouleurFondSkin(); });
  F->SetBounds(0, 0, 760, 300);
  // The banner: the main toolbar, then the text buttons on the right.
  auto* LBandeau = Creer<TBorderPanel>(F);
  LBandeau->SetHeight(30);
  LBandeau->Couleur = CouleursNeutres[8];
  auto* LBarre = Creer<TKVToolBar>(LBandeau);
  LBarre->SetParent(LBandeau);
  LBarre->SetBounds(0, 0, 420, 30);
  for (const char16_t* b : {u"Serveurs", u"Configuration", u"Assistance", u"Langue"}) LBarre->AjouterBouton(b);
  LBarre->SetCouleur(CouleursNeutres[8]);
  AppliquerLookBarre2022(LBarre, true);
  F->Barre = LBarre;
  int32_t x = 760;
  for (const char16_t* t : {u"Aide", u"Verrouiller"}) {
    auto* b = Creer<TBoutonSansImageEcranPrincipaux>(LBandeau, t, CouleursNeutres[8], 0x0078D7, 0x4B4B4B);
    b->SetParent(LBandeau);
    x -= b->GetWidth() + 6;
    b->SetLeft(x);
    b->SetTop(2);
  }
  // The tab strip of the servers' work groups.
  TCollectionAffichage LCollection;
  const TKVJeuxCouleursArr LJeux = ListeJeuxCouleurs();
  struct TPage {
    const char16_t* Id;
    const char16_t* Caption;
    const char16_t* Court;
    size_t Jeu;
  };
  const TPage LPages[] = {{u"Accueil", u"Accueil du relais", u"Accueil", 0},
                          {u"Serveur", u"Paramètres du serveur", u"Serveur", 3},
                          {u"Utilisateurs", u"Utilisateurs connectés", u"Utilisateurs", 5},
                          {u"Journal", u"Journal des opérations", u"Journal", 8}};
  for (const TPage& p : LPages) {
    auto* o = LCollection.Creer<TGroupeDeTravail>(p.Id);
    o->Libelle = p.Caption;
    o->LibelleSecondaire = p.Court;
    o->JeuxCouleurs = LJeux[p.Jeu];
  }
  TCollectionAffichage& LSous = LCollection.GetItemFromID(u"Serveur")->CreerCollectionFille();
  for (const char16_t* s : {u"Publication", u"Sécurité", u"Mise à jour", u"Administration à distance"})
    LSous.Creer(s)->Libelle = s;
  auto* LOutils = LCollection.Creer(u"Outils");
  LOutils->Glyphe = TypeInfoChar::CreateBasic(0xF013, clNone, efsNormal, rNormal);
  LCollection.SetObjetAffichageCourant(LCollection.GetItemFromID(u"Utilisateurs"));
  auto* LOnglets = Creer<TKVControleCollectionAffichage>(F);
  LOnglets->SetParent(F);
  LOnglets->SetAlign(alTop);
  LOnglets->SetTop(40);
  LOnglets->SetCollection(&LCollection);
  auto* LCorps = Creer<TKVSkinPanel>(F);
  LCorps->SetParent(F);
  LCorps->SetAlign(alClient);
  LCorps->SetCouleurDynamique([] { return CouleurFondSkin(); });
  F->Show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(ActiverFenetreTest(F));
  // The tab menu open under "Paramètres du serveur", drawn into the sheet where it shows.
  TGraphicTab* LServeur = LOnglets->OngletDe(LCollection.GetItemFromID(u"Serveur"));
  QImage I = CaptureLisible(F, (LSombre ? "ecran-principal-sombre" : "ecran-principal-clair"));
  DansLaBoucle([&] {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (m == nullptr) return;
    QCoreApplication::processEvents();
    const QImage LMenu = m->grab().toImage();
    QPainter P(&I);
    // Where the tab asked it to open (Qt may move it to fit the virtual screen).
    const QPoint LOu = LServeur->mapTo(F, QPoint(0, LServeur->height()));
    P.drawImage(
        QRectF(LOu, QSizeF(LMenu.width() / LMenu.devicePixelRatio(), LMenu.height() / LMenu.devicePixelRatio())),
        LMenu);
    P.end();
    m->close();
  });
  EXPECT_TRUE(LServeur->OuvrirMenu(TPoint{5, 5}));
  // A drag picture over the page, as a list shows it while rows are dragged.
  TDragControlOrvik LGlisser(LCorps, dlaAucun);
  LGlisser.ChangerCible(LOnglets);
  LGlisser.Title = u"3 utilisateurs";
  LGlisser.SetLookDragAction(dlaDeplacement);
  LGlisser.SetAcceptDrag(true);
  LGlisser.RecreateImgDrag(LOnglets);
  ASSERT_NE(LGlisser.GetDragImages(), nullptr);
  {
    const QImage LImage = LGlisser.GetDragImages()->DragImage()->VersQImage();
    QPainter P(&I);
    P.drawImage(QRectF(QPointF(470, 150),
                       QSizeF(LImage.width() / LImage.devicePixelRatio(), LImage.height() / LImage.devicePixelRatio())),
                LImage);
  }
  EXPECT_EQ(I.width(), static_cast<int>(std::lround(760 * F->devicePixelRatioF())));
  VerifierEtGarderCaptureTheme(I, LSombre, "ecran-principal");
  LOnglets->SetCollection(nullptr);
  delete F;
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesEcranPrincipal, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

}  // namespace
