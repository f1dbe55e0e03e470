// The grid's zoom (grid_qt/ZoomListe.h) on a bare grid: the level each run of steps reaches, the font size and
// factors of each level, the default height it scales and puts back, and the font it gives the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SupportGrille.h"
#include "drawing/OutilsCanevas.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/ZoomListe.h"

using namespace grille_essai;

namespace {

// 20 rows of 10 pixels (one fixed) in a window of 200 x 100.
class GrilleZoom : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    FGrille->Tailles().SetColCount(3);
    FGrille->Tailles().SetRowCount(20);
    FGrille->Tailles().SetDefaultColWidth(40);
    FGrille->Tailles().SetDefaultRowHeight(10);
    FGrille->SetBounds(0, 0, 200, 100);
  }
};

// Each run of steps starts at level 1; the level stays within 1 to 5, the font grows one point a level, and the
// default height follows the height factor (level 1: the height before the zoom).
TEST_F(GrilleZoom, NiveauxAtteints) {
  struct TCas {
    const char* Nom;
    std::vector<int32_t> Pas;
    int32_t Niveau;
  };
  const TCas LCas[] = {
      {"aucun pas", {}, 1},
      {"un cran", {1}, 2},
      {"deux crans d'un coup", {2}, 3},
      {"borne a 5", {9}, 5},
      {"pas sous 1", {-1}, 1},
      {"monte puis descend", {3, -1}, 3},
      {"retour a 1", {4, -9}, 1},
      {"crans successifs", {1, 1, 1, 1}, 5},
  };
  TZoomListe& Z = FGrille->Zoom();
  const int32_t LBase = TaillePoliceDuNiveau(NiveauTaillePolice());
  for (const TCas& c : LCas) {
    Z.AnnulerZoom();
    for (int32_t d : c.Pas) Z.ChangerZoom(d);
    EXPECT_EQ(Z.GetNiveauZoom(), c.Niveau) << c.Nom;
    EXPECT_EQ(Z.TaillePoliceZoom(), LBase + c.Niveau - 1) << c.Nom;
    EXPECT_FALSE(Z.EnEtape()) << c.Nom;
    if (c.Niveau == 1) {
      EXPECT_EQ(Z.GetFacteurZoom(), 1.0) << c.Nom;
      EXPECT_EQ(FGrille->Tailles().GetDefaultRowHeight(), 10) << c.Nom;
    } else {
      EXPECT_GT(Z.GetFacteurZoom(), 1.0) << c.Nom;
      EXPECT_EQ(FGrille->Tailles().GetDefaultRowHeight(), std::lround(10 * Z.GetFacteurZoom())) << c.Nom;
    }
  }
  // The factors grow with the level.
  Z.AnnulerZoom();
  double LPrecedent = 1.0;
  for (int32_t n = 2; n <= 5; ++n) {
    Z.ChangerZoom(1);
    EXPECT_GT(Z.GetFacteurZoom(), LPrecedent) << n;
    EXPECT_GT(Z.GetFacteurZoomGrand(), 0.0) << n;
    LPrecedent = Z.GetFacteurZoom();
  }
  Z.AnnulerZoom();
  EXPECT_EQ(Z.GetNiveauZoom(), 1);
  EXPECT_EQ(Z.GetFacteurZoomGrand(), 1.0);
  EXPECT_EQ(FGrille->Tailles().GetDefaultRowHeight(), 10);
}

// The canvas takes the level's size, regular or bold.
TEST_F(GrilleZoom, PoliceDuNiveau) {
  struct TCas {
    int32_t Pas;
    bool Gras;
  };
  const TCas LCas[] = {{0, false}, {0, true}, {2, false}, {2, true}, {4, true}};
  TZoomListe& Z = FGrille->Zoom();
  for (const TCas& c : LCas) {
    Z.AnnulerZoom();
    Z.ChangerZoom(c.Pas);
    if (c.Gras)
      Z.AppliquerPoliceGrasZoom();
    else
      Z.AppliquerPoliceZoom();
    const TFont& f = FGrille->GetCanvasDessin()->Font();
    EXPECT_EQ(f.GetSize(), Z.TaillePoliceZoom()) << c.Pas;
    EXPECT_EQ(f.GetStyle().Contains(TFontStyle::fsBold), c.Gras) << c.Pas;
  }
}

}  // namespace
