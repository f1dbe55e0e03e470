// The hint path: a drawing zone's hint (its OnHint) goes through the
// application's hint handler (the hint manager's OnShowHint) and is shown in
// our hint window as plain text, markup and all, in white, with the 300 ms
// re-show delay and the 5 s display time; a hint our code marked HTML goes
// through the HTML engine the application registered (here the real one), or
// without one shows the text of its HTML. Without the manager's handler the
// hint goes to Qt's tool tip, as plain text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <thread>

#include "ApplicationQtTest.h"
#include "BullesCommunesEssai.h"
#include "CrochetTemporaire.h"
#include "FenetreActiveTest.h"
#include "base/TexteHtml.h"
#include "drawing/Bulle.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/ZoneDessin.h"
#include "html/EnregistrementMoteurHtml.h"
#include "html/HtmlDocument.h"

namespace {

class Bulles : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [] { return 96; };
    FEnv->RatioPixels = [] { return 1.0; };
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetBounds(0, 0, 200, 100);
    FZone = Creer<TKVDrawingZone>(FFenetre);
    FZone->SetParent(FFenetre);
    FZone->SetBounds(10, 10, 100, 40);
    FZone->SetShowHint(true);
    FFenetre->show();
    // Hints show only over an active window of the application.
    ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  }
  void TearDown() override {
    MasquerBulle();
    delete FFenetre;
  }
  // The platform asks the zone for its hint at (5, 6).
  void DemanderBulle(TControl* AControle) {
    QHelpEvent E(QEvent::ToolTip, QPoint(5, 6), AControle->mapToGlobal(QPoint(5, 6)));
    QCoreApplication::sendEvent(AControle, &E);
  }
  // The width of a plain text in the hint's font.
  int32_t LargeurTexte(StringView ATexte) {
    TCanvas C;
    InitialiserPoliceParDefaut(&C.Font());
    TRect R(0, 0, TKVHintCommun::CLargeurMax, 0);
    C.DrawText(ATexte, R, DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
    return R.Width();
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  // As the application does at start-up.
  TBullesCommunesEssai FGestionnaire;
  TWinControl* FFenetre = nullptr;
  TKVDrawingZone* FZone = nullptr;
};

TEST_F(Bulles, TexteDeLaZoneEnClairEnBlancAvecSesDelais) {
  const String LTexte = u"<b>Dupont</b> & <img src=x onerror=y>";
  TPoint LPosition;
  FZone->OnHint = [&](TComponent*, int32_t X, int32_t Y, String& ABulle) {
    LPosition = TPoint{X, Y};
    ABulle = LTexte;
  };
  DemanderBulle(FZone);
  TKVHintCommun* B = BulleCourante();
  ASSERT_NE(B, nullptr);
  ASSERT_TRUE(B->isVisible());
  EXPECT_EQ(LPosition.X, 5);
  EXPECT_EQ(LPosition.Y, 6);
  EXPECT_EQ(B->Texte(), LTexte);
  EXPECT_FALSE(B->EstHtml());
  EXPECT_EQ(B->Parametres().Couleur, clWhite);
  EXPECT_EQ(B->DureeAffichage(), 5000);
  EXPECT_EQ(FZone->DelaiReaffichageBulle(), 300);
  EXPECT_EQ(FZone->DureeAffichageBulle(), 5000);
  // The whole text is drawn, tags included, on white.
  EXPECT_EQ(B->width(), LargeurTexte(LTexte) + 2 * TKVHintCommun::CMarge);
  const QImage LImage = B->grab().toImage();
  EXPECT_EQ(PixelVersCouleur(LImage.pixel(2, 2)), 0xFFFFFF);

  // Another hint while this one shows waits for the re-show delay.
  FZone->OnHint = [](TComponent*, int32_t, int32_t, String& ABulle) { ABulle = u"Deuxième"; };
  DemanderBulle(FZone);
  EXPECT_TRUE(B->EnAttente());
  EXPECT_EQ(B->DelaiAttente(), 300);
  ASSERT_TRUE(AttendreQue([&] { return !B->EnAttente(); }));
  EXPECT_EQ(B->width(), LargeurTexte(u"Deuxième") + 2 * TKVHintCommun::CMarge);

  // An OnHint that empties the text gives no hint and leaves the delays alone.
  FZone->OnHint = [](TComponent*, int32_t, int32_t, String& ABulle) { ABulle.clear(); };
  DemanderBulle(FZone);
  EXPECT_FALSE(B->isVisible());
}

TEST_F(Bulles, SansOnHintCouleurDesBullesEtTexteDuControle) {
  FZone->SetHint(u"a < b");
  DemanderBulle(FZone);
  TKVHintCommun* B = BulleCourante();
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->Parametres().Couleur, CouleurBullesApplication());
  EXPECT_EQ(B->Texte(), u"a < b");
  // A control without ShowHint gives none.
  auto* LAutre = Creer<TKVDrawingZone>(FFenetre);
  LAutre->SetParent(FFenetre);
  LAutre->SetHint(u"rien");
  DemanderBulle(LAutre);
  EXPECT_FALSE(B->isVisible());
}

TEST_F(Bulles, TexteMarqueHtmlParNotreMoteur) {
  const String LHtml = AjouterMarqueurHtml(u"<b>Gras</b> et <i>penché</i>", 200);
  FZone->OnHint = [&](TComponent*, int32_t, int32_t, String& ABulle) { ABulle = LHtml; };
  // Without an engine: the text of the HTML.
  FEnv->DessinerHtml = nullptr;
  DemanderBulle(FZone);
  ASSERT_NE(BulleCourante(), nullptr);
  EXPECT_TRUE(BulleCourante()->EstHtml());
  EXPECT_EQ(BulleCourante()->width(), LargeurTexte(u"Gras et penché") + 2 * TKVHintCommun::CMarge);
  MasquerBulle();

  // With the HTML engine registered as the application does.
  int LAppels = 0;
  FEnv->DessinerHtml = [&](TCanvas& ACanvas, const TRect& R, StringView AHtml, bool AMesureSeule) {
    ++LAppels;
    THtmlDocument LDoc;
    LDoc.SetHTMLString(AHtml);
    LDoc.PrepareDocument();
    TypeDrawErrors LErreurs;
    TypeDrawOptions LOptions;
    if (AMesureSeule) LOptions.Include(doCalcSize);
    const TRect LPris = LDoc.Draw(&ACanvas, R, LOptions, LErreurs);
    return TSize{LPris.Width(), LPris.Height()};
  };
  DemanderBulle(FZone);
  TKVHintCommun* B = BulleCourante();
  ASSERT_NE(B, nullptr);
  EXPECT_TRUE(B->EstHtml());
  const QImage LImage = B->grab().toImage();
  EXPECT_GE(LAppels, 2);  // measured, then painted
  // The engine painted ink inside the window.
  int LEncre = 0;
  for (int y = 0; y < LImage.height(); ++y)
    for (int x = 2; x < LImage.width() - 2; ++x)
      if (qGray(LImage.pixel(x, y)) < 100) ++LEncre;
  EXPECT_GT(LEncre, 0);
}

TEST_F(Bulles, UneBulleHtmlEstMiseEnPageUneSeuleFoisParLeMoteurEnregistre) {
  EXPECT_EQ(CouleurBullesApplication(), clWhite);
  const String LHtml = AjouterMarqueurHtml(u"<b>Gras</b> et <i>penché</i>", 0);
  FZone->OnHint = [&](TComponent*, int32_t, int32_t, String& ABulle) { ABulle = LHtml; };
  const int64_t LAnalyses = NombreAnalysesMoteurHtml();
  DemanderBulle(FZone);
  TKVHintCommun* B = BulleCourante();
  ASSERT_NE(B, nullptr);
  ASSERT_TRUE(B->isVisible());
  const QSize LTaille = B->size();
  DemanderBulle(FZone);
  EXPECT_EQ(B->NombreRendus(), 1);
  EXPECT_EQ(NombreAnalysesMoteurHtml(), LAnalyses + 1);
  EXPECT_EQ(B->size(), LTaille);
  // The engine painted ink, inside the frame.
  const QImage LImage = B->grab().toImage();
  GarderImageTest(LImage, "bulle-html");
  int LEncre = 0;
  for (int y = 1; y < LImage.height() - 1; ++y)
    for (int x = 1; x < LImage.width() - 1; ++x)
      if (qGray(LImage.pixel(x, y)) < 100) ++LEncre;
  EXPECT_GT(LEncre, 0);
  // A plain hint is another text: rendered again, never parsed.
  FZone->OnHint = [&](TComponent*, int32_t, int32_t, String& ABulle) { ABulle = u"<b>simple</b>"; };
  DemanderBulle(FZone);
  ASSERT_TRUE(AttendreQue([&] { return !B->EnAttente(); }));
  EXPECT_EQ(B->NombreRendus(), 2);
  EXPECT_EQ(NombreAnalysesMoteurHtml(), LAnalyses + 1);
}

TEST_F(Bulles, UneLongueBulleSimpleSeReplieA450Pixels) {
  String LTexte;
  for (int i = 0; i < 60; ++i) LTexte += u"mot ";
  FZone->OnHint = [&](TComponent*, int32_t, int32_t, String& ABulle) { ABulle = LTexte; };
  DemanderBulle(FZone);
  TKVHintCommun* B = BulleCourante();
  ASSERT_NE(B, nullptr);
  EXPECT_LE(B->width(), TKVHintCommun::CLargeurMax + 2 * TKVHintCommun::CMarge);
  EXPECT_GT(B->width(), TKVHintCommun::CLargeurMax - 40);
  TCanvas C;
  InitialiserPoliceParDefaut(&C.Font());
  EXPECT_GE(B->height(), 3 * C.TextHeight(u"0"));
}

TEST_F(Bulles, SansFenetreActiveAucuneBulle) {
  FFenetre->hide();
  ASSERT_TRUE(AttendreQue([&] { return QApplication::activeWindow() == nullptr; }));
  AfficherBulle(FZone, QPoint(5, 5), u"texte", TypeParametresBulle{});
  ASSERT_NE(BulleCourante(), nullptr);
  EXPECT_FALSE(BulleCourante()->isVisible());
}

TEST_F(Bulles, OnShowHintDeLApplicationChangeOuRefuseLaBulleAvantQuElleSAffiche) {
  FZone->OnHint = [](TComponent*, int32_t, int32_t, String& ABulle) { ABulle = u"Texte"; };
  int LAppels = 0;
  TPoint LSouris;
  const TCrochetTemporaire LGestion(
      DefinirOnShowHintApplication,
      [&](String& AHintStr, bool& ACanShow, THintInfo& AHintInfo) {
        ++LAppels;
        LSouris = AHintInfo.CursorPos;
        GestionBullesCommunes(AHintStr, ACanShow, AHintInfo);
        AHintStr += u" changé";
        AHintInfo.Parametres.DureeAffichage = 1234;
      },
      &GestionBullesCommunes);

  DemanderBulle(FZone);
  TKVHintCommun* B = BulleCourante();
  ASSERT_NE(B, nullptr);
  ASSERT_TRUE(B->isVisible());
  EXPECT_EQ(LAppels, 1);
  EXPECT_EQ(LSouris.X, 5);
  EXPECT_EQ(LSouris.Y, 6);
  EXPECT_EQ(B->Texte(), u"Texte changé");
  EXPECT_EQ(B->DureeAffichage(), 1234);
  // A handler that refuses: no hint.
  const TCrochetTemporaire LRefus(
      DefinirOnShowHintApplication,
      [](String&, bool& ACanShow, THintInfo& AHintInfo) {
        ACanShow = false;
        AHintInfo.HintWindowClass = &TKVHintCommun::Creer;
      },
      &GestionBullesCommunes);
  DemanderBulle(FZone);
  EXPECT_FALSE(B->isVisible());
}

TEST_F(Bulles, LeGestionnaireChoisitNotreFenetreSeulementPourUnTexte) {
  // An empty hint text keeps the window class (Qt's tool tip); a text takes ours.
  for (const StringView LTexte : {StringView(u""), StringView(u"a")}) {
    String LHint(LTexte);
    bool LMontrer = true;
    THintInfo LInfo;
    GestionBullesCommunes(LHint, LMontrer, LInfo);
    EXPECT_EQ(LInfo.HintWindowClass != nullptr, !LTexte.empty());
    EXPECT_TRUE(LMontrer);
  }
  // Without the console's handler the hint goes to Qt's tool tip, as plain text.
  const TCrochetTemporaire LSansGestion(DefinirOnShowHintApplication, nullptr, &GestionBullesCommunes);
  FZone->OnHint = [](TComponent*, int32_t, int32_t, String& ABulle) { ABulle = u"<b>a</b> & b"; };
  DemanderBulle(FZone);
  EXPECT_EQ(BulleCourante(), nullptr);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains(u"&lt;b&gt;a&lt;/b&gt; &amp; b"_qs)) << QToolTip::text().toStdString();
  MasquerBulle();
  EXPECT_TRUE(AttendreQue([] { return !QToolTip::isVisible(); }));
}

TEST_F(Bulles, CalcHintRectEtShouldHideHint) {
  TKVHintCommun LFenetre;
  // A plain hint within the width asked, rendered once for the same text and width.
  const QRect R = LFenetre.CalcHintRect(100, u"un deux trois quatre cinq six sept huit neuf dix");
  EXPECT_LE(R.width(), 100 + 2 * TKVHintCommun::CMarge);
  TCanvas C;
  InitialiserPoliceParDefaut(&C.Font());
  EXPECT_GE(R.height(), 2 * C.TextHeight(u"0"));
  EXPECT_EQ(LFenetre.CalcHintRect(100, u"un deux trois quatre cinq six sept huit neuf dix"), R);
  EXPECT_EQ(LFenetre.NombreRendus(), 1);
  // The window may hide on the GUI thread only.
  EXPECT_TRUE(LFenetre.ShouldHideHint());
  bool LAilleurs = true;
  std::thread LThread([&] { LAilleurs = LFenetre.ShouldHideHint(); });
  LThread.join();
  EXPECT_FALSE(LAilleurs);
  // Without an active window, an empty rectangle: no hint.
  FFenetre->hide();
  ASSERT_TRUE(AttendreQue([&] { return QApplication::activeWindow() == nullptr; }));
  EXPECT_TRUE(LFenetre.CalcHintRect(100, u"texte").isEmpty());
}

TEST(PlacementBulles, DansLaZoneDeTravailPresDeLaSouris) {
  const QRect LZone(0, 0, 1000, 800);
  const struct {
    QPoint Souris;
    QSize Taille;
    QRect Attendu;
  } LCas[] = {
      // Fits: the usual place, below the mouse.
      {{100, 100}, {200, 50}, {100, 116, 200, 50}},
      // Near the bottom-right corner: above and left of the mouse.
      {{950, 780}, {200, 50}, {751, 731, 200, 50}},
      // Past the right edge only: left of the mouse.
      {{950, 100}, {200, 50}, {751, 100, 200, 50}},
      // Past the bottom only: above the mouse.
      {{100, 790}, {200, 50}, {100, 741, 200, 50}},
      // Wider than the work area: at its left, narrowed to it.
      {{10, 10}, {1200, 50}, {0, 10, 1000, 50}},
  };
  for (const auto& c : LCas)
    EXPECT_EQ(TKVHintCommun::PlacementDansZone(c.Souris, c.Taille, LZone), c.Attendu)
        << c.Souris.x() << "," << c.Souris.y();
}

}  // namespace
