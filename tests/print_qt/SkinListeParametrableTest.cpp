// The column organisation panel: the share of the width where the printed
// zone ends, the conversions between millimetres and pixels, the widths
// applied, the separator placed after the columns that fit, the widths set by
// the user and the moved columns.
#include "print_qt/SkinListeParametrable.h"

#include <gtest/gtest.h>

#include <QString>

#include "SupportApercu.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"
#include "grid_qt/SkinListe.h"

namespace {

class ListeParametrable : public TestApercu {
 protected:
  void SetUp() override {
    TestApercu::SetUp();
    FFenetre->SetBounds(0, 0, 700, 400);
  }
  void TearDown() override {
    delete L;
    TestApercu::TearDown();
  }
  // The panel 500 pixels wide, its columns of the given widths (millimetres) defined when it gets its parent.
  TKVSkinListeParametrable* Creer(double AZone, const std::vector<int32_t>& ALargeurs) {
    L = ::Creer<TKVSkinListeParametrable>(FFenetre);
    L->SetBounds(0, 0, 500, 150);
    L->SetLargeurZoneImprimee(AZone);
    L->SurDefinirColonne = [this, ALargeurs](TComponent*) {
      int n = 0;
      for (int32_t mm : ALargeurs) {
        ++n;
        L->AjouterColonne(Format(u"C%d", n), Format(u"Colonne %d", n), mm * 10);
      }
    };
    L->ActualiserPointeurInfosColonne = [this](TComponent*) { ++Actualisations; };
    L->SetParent(FFenetre);
    L->Loaded();
    L->SetWidth(500);
    return L;
  }
  TKVSkinListeParametrable* L = nullptr;
  int Actualisations = 0;
};

TEST_F(ListeParametrable, RapportPositionHorsZone) {
  Creer(200, {50});
  EXPECT_EQ(L->GetCaption(), u" Organisation des colonnes ");
  EXPECT_EQ(L->ZoneEcran(), 400) << "0.8 of 500";
  for (double v : {0.0, 1.5, -0.2}) {
    L->SetRapportPositionHorsZone(v);
    EXPECT_EQ(L->GetRapportPositionHorsZone(), 0.8) << v;
  }
  EXPECT_EQ(Actualisations, 0);
  L->SetRapportPositionHorsZone(1);
  EXPECT_EQ(L->GetRapportPositionHorsZone(), 1.0);
  EXPECT_EQ(L->ZoneEcran(), 500);
  EXPECT_EQ(Actualisations, 1);
}

TEST_F(ListeParametrable, ConversionsEtLargeurs) {
  Creer(200, {50, 80, 100});
  // 400 pixels for 200 mm.
  EXPECT_EQ(L->MillimetresEnPixels(50), 100);
  EXPECT_DOUBLE_EQ(L->PixelsEnMillimetres(100), 50);
  ASSERT_EQ(L->Liste()->Grille()->Tailles().GetColCount(), 3);
  EXPECT_EQ(L->Liste()->Grille()->Tailles().GetColWidths(0), 100);
  EXPECT_EQ(L->Liste()->Grille()->Tailles().GetColWidths(1), 160);
  EXPECT_EQ(L->Liste()->Grille()->Tailles().GetColWidths(2), 200);
  EXPECT_EQ(L->TexteRegle(), u"Zone imprimée : 200 mm");
  // The separator: after 50 and 80 mm (260 px with the lines), the third passes the zone; 70 mm more.
  const int32_t LTrait = L->Liste()->Grille()->Tailles().GetListLineWidth();
  ASSERT_TRUE(L->PanelSeparation()->GetVisible());
  EXPECT_EQ(L->PanelSeparation()->GetLeft(), L->PanelZoneImprimee()->GetLeft() + 100 + 160 + 2 * LTrait + 140);
  EXPECT_EQ(L->PanelSeparation()->GetTop(), L->PanelZoneImprimee()->GetTop());
}

TEST_F(ListeParametrable, ZoneInconnue) {
  Creer(0, {50, 80});
  EXPECT_FALSE(L->PanelSeparation()->GetVisible());
  EXPECT_EQ(L->MillimetresEnPixels(50), 0);
  EXPECT_LE(L->Liste()->Grille()->Tailles().GetColWidths(0), 1) << "0, or the list's smallest width";
  L->SetLargeurZoneImprimee(100);
  EXPECT_EQ(L->Liste()->Grille()->Tailles().GetColWidths(0), 200);
  // A width the user sets converts to millimetres at the zone's scale (120 px: 30 mm); without the zone, to 0.
  L->Liste()->Grille()->Tailles().SetColWidths(1, 120);
  EXPECT_EQ(L->ColonnesAffichees()[1]->LargeurMM, 300);
  L->SetLargeurZoneImprimee(0);
  L->Liste()->Grille()->Tailles().SetColWidths(1, 90);
  EXPECT_EQ(L->ColonnesAffichees()[1]->LargeurMM, 0);
  EXPECT_GE(Actualisations, 1);
}

TEST_F(ListeParametrable, SansColonnes) {
  Creer(200, {});
  EXPECT_EQ(L->Liste()->Grille()->Tailles().GetColCount(), 0);
  L->AppliquerLargeurs();
  EXPECT_TRUE(L->PanelSeparation()->GetVisible()) << "the zone alone";
  EXPECT_EQ(L->PanelSeparation()->GetLeft(), L->PanelZoneImprimee()->GetLeft() + 400);
}

TEST_F(ListeParametrable, ColonneDeplacee) {
  Creer(200, {50, 80, 30});
  std::vector<std::pair<int32_t, int32_t>> LDeplacements;
  L->SurColonneDeplacee = [&LDeplacements](TComponent*, int32_t a, int32_t b) { LDeplacements.push_back({a, b}); };
  L->Liste()->Grille()->ColumnMoved(0, 2);
  ASSERT_EQ(LDeplacements.size(), 1u);
  EXPECT_EQ(LDeplacements[0], (std::pair<int32_t, int32_t>{0, 2}));
  EXPECT_EQ(L->ColonnesAffichees()[2]->Nom, u"C1");
}

TEST_F(ListeParametrable, CurseurSurLesDonnees) {
  Creer(200, {50, 80});
  QWidget* G = L->Liste()->Grille();
  const int32_t LTitre = L->Liste()->Grille()->Tailles().GetRowHeights(0);
  Deplacer(G, QPoint(20, LTitre + 5));
  QCoreApplication::processEvents();
  EXPECT_TRUE(G->testAttribute(Qt::WA_SetCursor)) << "cursor 1 over the data rows";
  Deplacer(G, QPoint(20, LTitre / 2));
  QCoreApplication::processEvents();
  EXPECT_FALSE(G->testAttribute(Qt::WA_SetCursor)) << "the default one over the titles";
}

TEST_F(ListeParametrable, RetourDeLargeurPendantLeRedimensionnement) {
  Creer(200, {50, 80, 100});  // 100, 160 and 200 pixels
  const int32_t LTrait = L->Liste()->Grille()->Tailles().GetListLineWidth();
  const int32_t LOrigine = L->PanelZoneImprimee()->GetLeft() - L->Liste()->GetLeft() - L->Liste()->Grille()->GetLeft();
  struct Cas {
    int32_t Col, Pixels, MM, FinZone;
    bool Exacte;
  };
  for (const Cas& c : {Cas{0, 100, 50, 260 + 2 * LTrait + 140, false},      // as the separator
                       Cas{0, 60, 30, 60 + 160 + 2 * LTrait + 180, false},  // 30 + 80 mm, then 90 mm more
                       Cas{2, 140, 70, 260 + 2 * LTrait + 140, true},       // 50 + 80 + 70 = 200 mm
                       Cas{1, 100, 50, 200 + 2 * LTrait + 200, true}}) {    // 50 + 50 + 100 = 200 mm
    SCOPED_TRACE(std::to_string(c.Col) + "/" + std::to_string(c.Pixels));
    const auto r = L->RetourLargeur(c.Col, c.Pixels);
    EXPECT_EQ(r.LargeurMM, c.MM);
    EXPECT_EQ(r.FinZone, LOrigine + c.FinZone);
    EXPECT_EQ(r.Exacte, c.Exacte);
  }
  // Dragging the first column's edge: the title cell shows where the zone ends, in the error red.
  TOrvikListe* G = L->Liste()->Grille();
  const int32_t LBord = G->CellRect(0, 0).Right + 1;
  const int32_t y = G->CellRect(0, 0).Top + 3;
  G->grab();  // the picture painted
  Presser(G, QPoint(LBord, y));
  ASSERT_EQ(G->Souris().GetEtatGrille(), 2);
  Deplacer(G, QPoint(LBord - 40, y), Qt::LeftButton);
  const auto r = L->RetourLargeur(0, LBord - 40 - G->CellRect(0, 0).Left);
  ASSERT_GE(r.FinZone, 0);
  EXPECT_GT(G->Survol().NombreSurcouches(), 0);
  // (A part of the grid: the picture presented with its overlays.)
  const QImage LImage = G->grab(QRect(0, 0, G->width(), G->CellRect(0, 0).Bottom)).toImage();
  // The device pixel at the middle of the logical one, at any ratio (1, 1.5, 2).
  const double LEchelle = LImage.devicePixelRatio();
  EXPECT_EQ(PixelVersCouleur(
                LImage.pixel(static_cast<int>((r.FinZone + 1.5) * LEchelle), static_cast<int>((y + 0.5) * LEchelle))),
            CouleurRougeErreur(false));
  GarderImageTest(LImage, "impression-largeur-colonne-clair-x" + QString::number(LEchelle).toStdString());
  Relacher(G, QPoint(LBord - 40, y));
  EXPECT_EQ(G->Souris().GetEtatGrille(), 0);
  EXPECT_EQ(L->ColonnesAffichees()[0]->LargeurMM, 300);
  // Without the zone: no bar.
  L->SetLargeurZoneImprimee(0);
  EXPECT_EQ(L->RetourLargeur(0, 100).FinZone, -1);
  EXPECT_EQ(L->RetourLargeur(0, 100).LargeurMM, 0);
}

TEST_F(ListeParametrable, LignesDeTitre) {
  Creer(200, {50});
  const int32_t H = L->GetHeight();
  L->SetNombreLignesTitre(2);
  EXPECT_EQ(L->GetNombreLignesTitre(), 2);
  EXPECT_EQ(L->Liste()->Grille()->Tailles().GetRowCount(), 3);
  EXPECT_GT(L->GetHeight(), H);
  L->SetNombreTris(2);
  EXPECT_EQ(L->GetNombreTris(), 2);
}

}  // namespace
