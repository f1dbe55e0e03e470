// The list panel's fixed parts measured without painting: the bottom rows'
// heights and the right columns' widths, that follow the grid's defaults until
// given their own and scale with the panel; the grid's view of the right
// columns (a cell per grid row and the footer cells); the bounds of each query.
#include "grid_qt/PartiesFixesListe.h"

#include <gtest/gtest.h>

#include "OutilsTestControles.h"
#include "grid_qt/InfoColonne.h"
#include "grid_qt/SkinListe.h"

namespace {

class PartiesFixes : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    L = Creer<TKVSkinListe>(FFenetre);
    L->SetParent(FFenetre);
    L->SetBounds(0, 0, 380, 280);
    for (const char16_t* n : {u"A", u"B", u"C"}) L->AjouterColonne(TInfoColonne::CreateNom(n, 80, u""_s));
    L->Grille()->Tailles().SetFixedCols(0);
    L->Grille()->Tailles().SetColCount(3);
  }
  void TearDown() override {
    delete L;
    TestControles::TearDown();
  }
  TPartiesFixesListe& P() { return L->PartiesFixes(); }
  TOrvikListe& G() { return *L->Grille(); }

  TKVSkinListe* L = nullptr;
};

TEST_F(PartiesFixes, HauteursDesLignesDuBas) {
  EXPECT_TRUE(P().Vides());
  P().SetNombreLignesFixesBas(3);
  EXPECT_FALSE(P().Vides());
  P().SetHauteurLigneFixeBas(1, 30);
  P().SetHauteurLigneFixeBas(7, 50);   // no such row: nothing
  P().SetHauteurLigneFixeBas(-1, 50);  // nor here
  G().Tailles().SetDefaultRowHeight(21);
  // Rows without a height of their own follow the grid's default as it changes.
  struct {
    int32_t Ligne, Hauteur;
  } const LCas[] = {{0, 21}, {1, 30}, {2, 21}, {3, 0}, {-1, 0}};
  for (const auto& c : LCas) EXPECT_EQ(P().GetHauteurLigneFixeBas(c.Ligne), c.Hauteur) << "row " << c.Ligne;
  EXPECT_EQ(P().GetHauteurLignesBas(), 21 + 30 + 21);
  EXPECT_EQ(L->PartiesFixes().GetHauteurLignesBas(), P().GetHauteurLignesBas());
  // Every row has a cell per grid column; none beyond the rows.
  ASSERT_NE(P().CellulesLigneFixeBas(2), nullptr);
  EXPECT_EQ(P().CellulesLigneFixeBas(2)->size(), 3U);
  EXPECT_EQ(P().CellulesLigneFixeBas(3), nullptr);
  EXPECT_EQ(P().CellulesLigneFixeBas(-1), nullptr);
  // The panel's scale: a height of its own scales, the default ones go on following the grid.
  L->ChangeScale(3, 2);
  EXPECT_EQ(P().GetHauteurLigneFixeBas(1), 45);
  EXPECT_EQ(P().GetHauteurLigneFixeBas(0), G().Tailles().GetDefaultRowHeight());
  // Fewer rows keep the first ones as they were.
  P().SetNombreLignesFixesBas(2);
  EXPECT_EQ(P().NombreLignesFixesBas(), 2);
  EXPECT_EQ(P().GetHauteurLigneFixeBas(1), 45);
  P().SetNombreLignesFixesBas(-4);
  EXPECT_EQ(P().NombreLignesFixesBas(), 0);
  EXPECT_EQ(P().GetHauteurLignesBas(), 0);
  EXPECT_TRUE(P().Vides());
}

TEST_F(PartiesFixes, LargeursEtVueDesColonnesDeDroite) {
  EXPECT_EQ(P().ColonnesFixesDroite(), nullptr);
  EXPECT_EQ(P().AjouterColonneFixeDroite(nullptr, 70), -1);
  auto D = TInfoColonne::CreateNom(u"D"_s, 70, u""_s);
  D->Numero = 9;
  TAbstractInfoColonne* LD = D.get();
  EXPECT_EQ(P().AjouterColonneFixeDroite(std::move(D), 70, 2), 0);
  EXPECT_EQ(P().AjouterColonneFixeDroite(TInfoColonne::CreateNom(u"E"_s, 0, u""_s)), 1);
  EXPECT_EQ(LD->GetGrille(), &G());
  G().Tailles().SetDefaultColWidth(55);
  struct {
    int32_t Index, Largeur;
  } const LCas[] = {{0, 70}, {1, 55}, {2, 0}, {-1, 0}};
  for (const auto& c : LCas) EXPECT_EQ(P().GetLargeurColonneFixeDroite(c.Index), c.Largeur) << "column " << c.Index;
  EXPECT_EQ(P().GetLargeurColonnesDroite(), 70 + 55 + 2 * G().Tailles().GetListLineWidth());
  EXPECT_EQ(P().ColonneFixeDroite(0), LD);
  EXPECT_EQ(P().ColonneFixeDroite(2), nullptr);
  EXPECT_TRUE(P().EstColonneFixeDroite(9));
  EXPECT_FALSE(P().EstColonneFixeDroite(0));
  EXPECT_FALSE(L->Proprietaire().EstColonneFixeDroite(3));
  // The grid's view: a cell per grid row, then the footer cells beside the bottom rows.
  const std::vector<TPartiesFixesListe::TColonneFixeDroite>* V = P().ColonnesFixesDroite();
  ASSERT_NE(V, nullptr);
  ASSERT_EQ(V->size(), 2U);
  EXPECT_EQ((*V)[0].Cells.size(), size_t(G().Tailles().GetRowCount() + 2));
  EXPECT_EQ((*V)[1].Cells.size(), size_t(G().Tailles().GetRowCount()));
  // A width of its own scales with the panel; giving 0 follows the default again.
  L->ChangeScale(2, 1);
  EXPECT_EQ(P().GetLargeurColonneFixeDroite(0), 140);
  EXPECT_EQ(P().GetLargeurColonneFixeDroite(1), G().Tailles().GetDefaultColWidth());
  P().SetLargeurColonneFixeDroite(0, 0);
  EXPECT_EQ(P().GetLargeurColonneFixeDroite(0), G().Tailles().GetDefaultColWidth());
  // Emptying the panel's columns empties them.
  L->ViderColonnes();
  EXPECT_EQ(P().NombreColonnesFixesDroite(), 0);
  EXPECT_EQ(P().ColonnesFixesDroite(), nullptr);
  EXPECT_EQ(P().GetLargeurColonnesDroite(), 0);
}

TEST_F(PartiesFixes, ImagesDesPartiesEtCanevasDesPrimitives) {
  // Without any part, the pictures are empty after rendering; the primitives' canvases exist on demand.
  P().RendreLignesBas();
  P().RendreColonnesDroite();
  EXPECT_TRUE(P().ImageLignesBas() == nullptr || P().ImageLignesBas()->GetEmpty());
  EXPECT_TRUE(P().ImageColonnesDroite() == nullptr || P().ImageColonnesDroite()->GetEmpty());
  EXPECT_NE(P().CanvasImage(1), nullptr);
  EXPECT_NE(P().CanvasImage(2), nullptr);
  EXPECT_EQ(P().CanvasImage(3), nullptr);
  EXPECT_EQ(L->Proprietaire().CanvasImagePanneau(1), P().CanvasImage(1));
  // The pictures' origins on the panel: under the grid, right of it.
  EXPECT_EQ(P().OrigineLignesBas().X, 0);
  EXPECT_EQ(P().OrigineLignesBas().Y, G().GetHeight() + 1);
  EXPECT_EQ(P().OrigineColonnesDroite().X, G().GetBoundsRect().Right);
  EXPECT_EQ(P().OrigineColonnesDroite().Y, G().GetBoundsRect().Top - 1);
  TListCoord c;
  EXPECT_EQ(P().CelluleBasSousPoint(TPoint{5, G().GetHeight() + 3}, c), nullptr);
  EXPECT_EQ(c, (TListCoord{-1, -1}));
  EXPECT_EQ(P().CelluleDroiteSousPoint(TPoint{G().GetBoundsRect().Right + 2, 5}, c), nullptr);
  EXPECT_EQ(c, (TListCoord{-1, -1}));
}

}  // namespace
