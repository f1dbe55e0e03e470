// The painters' measures (grid_qt/MesuresListe.h) on a bare grid: margins and pictogram squares at each screen
// resolution and device pixel ratio and at each zoom level, the heights of texts, and the geometry of total lines
// (indentation, expand button, the buttons after it, what lies under a point).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SupportGrille.h"
#include "grid/InfosCell.h"
#include "grid_qt/MesuresListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

// Ten columns of 40 pixels, none fixed (wider than the window of 300), and rows of 18 pixels.
class GrilleMesures : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    FGrille->Tailles().SetColCount(10);
    FGrille->Tailles().SetRowCount(10);
    FGrille->Tailles().SetFixedCols(0);
    FGrille->Tailles().SetDefaultColWidth(40);
    FGrille->Tailles().SetDefaultRowHeight(18);
    FGrille->SetBounds(0, 0, 300, 100);
    FGrille->MesurerCaractere();
  }
  // The screen of APPI pixels per inch at device pixel ratio ARatio.
  void Ecran(int32_t APPI, double ARatio) {
    FEnv->PPIEcran = [APPI] { return APPI; };
    FEnv->RatioPixels = [ARatio] { return ARatio; };
  }
};

// Design pixels follow the logical resolution (the screen's over its device pixel ratio), not the ratio: a 2x
// screen of 192 DPI measures as one of 96. Pictogram squares are a row high less their margins.
TEST_F(GrilleMesures, EchellesEtRatios) {
  struct TCas {
    int32_t PPI;
    double Ratio;
    int32_t MargeTexte, MargeImage, Ecart, Seize;
    std::vector<int32_t> Cotes;  // the squares of genres 0 to 3
  };
  const TCas LCas[] = {
      {96, 1.0, 4, 2, 3, 16, {16, 14, 12, 10}},   {192, 2.0, 4, 2, 3, 16, {16, 14, 12, 10}},
      {120, 1.25, 4, 2, 3, 16, {16, 14, 12, 10}}, {144, 1.0, 6, 3, 5, 24, {14, 12, 8, 6}},
      {288, 2.0, 6, 3, 5, 24, {14, 12, 8, 6}},    {192, 1.0, 8, 4, 6, 32, {14, 10, 6, 2}},
  };
  TMesuresListe& M = FGrille->Mesures();
  TypeInfosCell LSansImage = TypeInfosCell::CreateStd(u"a", taLeftJustify, u"");
  TypeInfosCell LImages = LSansImage;
  LImages.AddPicturesToCell(
      {TPictureInfo::CreatePng(u"G1", u"", taVerticalCenter), TPictureInfo::CreatePng(u"G2", u"", taVerticalCenter)},
      taLeftJustify);
  LImages.AddPicturesToCell({TPictureInfo::CreatePng(u"D", u"", taVerticalCenter)}, taRightJustify);
  for (const TCas& c : LCas) {
    Ecran(c.PPI, c.Ratio);
    const std::string n = std::to_string(c.PPI) + " x" + std::to_string(c.Ratio);
    EXPECT_EQ(M.MargeTexte(), c.MargeTexte) << n;
    EXPECT_EQ(M.MargeImage(), c.MargeImage) << n;
    EXPECT_EQ(M.EcartImages(), c.Ecart) << n;
    EXPECT_EQ(M.ZoomerAuDPI(16), c.Seize) << n;
    EXPECT_EQ(M.Zoomer(16), 16) << n;
    for (int32_t g = 0; g < 4; ++g) {
      const int32_t m = (FGrille->Tailles().GetDefaultRowHeight() - c.Cotes[size_t(g)]) / 2;
      EXPECT_EQ(M.RectPicto(TRect(10, 20, 200, 60), g),
                TRect(10, 20 + m, 10 + c.Cotes[size_t(g)], 20 + m + c.Cotes[size_t(g)]))
          << n << " genre " << g;
    }
    EXPECT_EQ(M.RectPicto(TRect(), 7), M.RectPicto(TRect(), 0)) << n;
    EXPECT_EQ(M.LargeurBoutonCumul(), c.Cotes[2]) << n;
    EXPECT_EQ(M.LargeurCellulePictos(LSansImage), 0) << n;
    EXPECT_EQ(M.LargeurCellulePictos(LImages), 3 * c.Cotes[1] + 4 * c.MargeImage) << n;
  }
}

// At each zoom level, design pixels take the level's height factor on top of the resolution, and the squares
// follow the default height the zoom scales.
TEST_F(GrilleMesures, NiveauxDeZoom) {
  TMesuresListe& M = FGrille->Mesures();
  TZoomListe& Z = FGrille->Zoom();
  for (const auto& [LPPI, LRatio] : {std::pair{96, 1.0}, std::pair{192, 2.0}, std::pair{144, 1.0}}) {
    Ecran(LPPI, LRatio);
    const double LEchelle = (LPPI / LRatio) / 96.0;
    int32_t LMargePrecedente = 0;
    for (int32_t n = 1; n <= 5; ++n) {
      Z.AnnulerZoom();
      Z.ChangerZoom(n - 1);
      ASSERT_EQ(Z.GetNiveauZoom(), n);
      const double f = Z.GetFacteurZoom();
      for (const int32_t d : {1, 2, 3, 4, 16})
        EXPECT_EQ(M.ZoomerAuDPI(d), std::lround(d * LEchelle * f)) << LPPI << " niveau " << n << " " << d;
      EXPECT_EQ(M.Zoomer(18), std::lround(18 * f)) << LPPI << " niveau " << n;
      EXPECT_EQ(M.MargeTexte(), M.ZoomerAuDPI(4));
      EXPECT_GE(M.MargeTexte(), LMargePrecedente) << LPPI << " niveau " << n;
      LMargePrecedente = M.MargeTexte();
      EXPECT_EQ(M.RectPicto(TRect(), 2).Height(), FGrille->Tailles().GetDefaultRowHeight() - 2 * M.ZoomerAuDPI(3))
          << LPPI << " niveau " << n;
    }
    EXPECT_GT(LMargePrecedente, static_cast<int32_t>(std::lround(4 * LEchelle))) << LPPI;
  }
}

// A height with its text margins (one under two lines, two from two lines on), and the height a wrapped text takes:
// at least a row, measured at zoom level 1 (the zoom goes back there).
TEST_F(GrilleMesures, HauteursDeTexte) {
  TMesuresListe& M = FGrille->Mesures();
  const int32_t h = FGrille->GetTailleCaractere().cy;
  ASSERT_GT(h, 0);
  const struct {
    int32_t Hauteur, Attendue;
  } LMarges[] = {{0, 4}, {h, h + 4}, {2 * h - 1, 2 * h + 3}, {2 * h, 2 * h + 8}, {5 * h, 5 * h + 8}};
  for (const auto& c : LMarges) EXPECT_EQ(M.HauteurAvecMarges(c.Hauteur), c.Attendue) << c.Hauteur;

  const struct {
    int32_t Largeur;
    const char16_t* Texte;
    int32_t Lignes;
  } LTextes[] = {{200, u"a", 1}, {200, u"a\nb\nc", 3}, {20, u"a", 1}};
  for (const auto& c : LTextes) {
    FGrille->Zoom().ChangerZoom(2);
    const int32_t LHauteur = M.HauteurTexte(c.Largeur, c.Texte);
    EXPECT_EQ(LHauteur, std::max(18, M.HauteurAvecMarges(c.Lignes * h))) << c.Lignes;
    EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 1);
    EXPECT_EQ(FGrille->Tailles().GetDefaultRowHeight(), 18);
  }
  // A text wider than its column wraps to more lines than it would in a wide one.
  const String LLong = u"un texte de plusieurs mots";
  EXPECT_GT(M.HauteurTexte(40, LLong), M.HauteurTexte(2000, LLong));
}

// The indentation of a total line by its drawing and level (with the text margin or without), the text's offset after
// the expand button, the line's buttons and what lies under a point.
TEST_F(GrilleMesures, GeometrieDesLignesDeCumul) {
  TMesuresListe& M = FGrille->Mesures();
  const TSize LCar = FGrille->GetTailleCaractere();
  ASSERT_GT(LCar.cx, 0);
  const int32_t m = M.MargeTexte(), w = 40 + FGrille->Tailles().GetListLineWidth(), t = 2 * LCar.cy / 3;
  EXPECT_EQ(M.TailleBoutonDeploiement(false), t);
  EXPECT_EQ(M.TailleBoutonDeploiement(true), t - 1);
  struct TCas {
    const char* Nom;
    TypeDessinCumul Dessin;
    int32_t Niveau, Colonne, RetraitNegatif, Boutons;
    int32_t AvecMarge, SansMarge;
  };
  const TCas LCas[] = {
      {"ligne niveau 1", dcLigne, 1, -1, 0, 0, m, 0},
      {"ligne niveau 3", dcLigne, 3, -1, 0, 2, m + 4 * LCar.cx, 0},
      {"ligne perso niveau 2", dcLigneCustom, 2, -1, 0, 1, m + 2 * LCar.cx, 0},
      {"titre niveau 2", dcTitre, 2, -1, 0, 0, m + 2 * LCar.cx, 0},
      {"cellule niveau 3", dcCellule, 3, -1, 0, 3, m + 2 * w, 2 * w},
      {"perso niveau 1", dcCustom, 1, -1, 0, 0, m, 0},
      {"colonne 2 retrait 1", dcLigne, 3, 2, 1, 1, m + 2 * LCar.cx + 2 * w, 2 * w},
      {"colonne 0", dcCellule, 2, 0, 0, 0, m + 2 * LCar.cx, 0},
      {"colonne 1 retrait 4", dcLigne, 2, 1, 4, 0, m + w, w},
  };
  const int32_t b = M.LargeurBoutonCumul(), e = M.EcartImages();
  for (const TCas& c : LCas) {
    TypeInfoCumul i;
    i.CreateLevel(false, c.Niveau, 5, c.Dessin);
    i.CustomColIndex = c.Colonne;
    i.CustomIndentNegatif = c.RetraitNegatif;
    i.BoutonsCumul.assign(size_t(c.Boutons), bcPlus);
    EXPECT_EQ(M.GetIndentationCumul(i, true), c.AvecMarge) << c.Nom;
    EXPECT_EQ(M.GetIndentationCumul(i, false), c.SansMarge) << c.Nom;
    const int32_t d = c.Dessin == dcTitre ? c.AvecMarge : c.AvecMarge + t + m;
    EXPECT_EQ(M.GetDecalageTexteCumul(i), d) << c.Nom;
    EXPECT_EQ(M.FinBoutonsCumul(i), c.Boutons == 0 ? d : d + c.Boutons * b + (c.Boutons - 1) * e) << c.Nom;
    EXPECT_EQ(M.BoutonCumulEnX(i, d - 1), -1) << c.Nom;
    for (int32_t k = 0; k < c.Boutons; ++k) {
      const int32_t x = d + k * (b + e);
      EXPECT_EQ(M.PositionBoutonCumul(i, k), x) << c.Nom << " " << k;
      EXPECT_EQ(M.BoutonCumulEnX(i, x), k) << c.Nom << " " << k;
      EXPECT_EQ(M.BoutonCumulEnX(i, x + b - 1), k) << c.Nom << " " << k;
      EXPECT_EQ(M.BoutonCumulEnX(i, x + b), -1) << c.Nom << " " << k;
    }
    EXPECT_FALSE(M.SurBoutonDeploiement(i, c.AvecMarge - 1)) << c.Nom;
    EXPECT_TRUE(M.SurBoutonDeploiement(i, c.AvecMarge)) << c.Nom;
    EXPECT_TRUE(M.SurBoutonDeploiement(i, d)) << c.Nom;
    EXPECT_FALSE(M.SurBoutonDeploiement(i, d + 1)) << c.Nom;
  }
  // Columns scrolled out of view (not fixed, left of the first shown) take no room.
  FGrille->Position().SetLeftCol(2);
  ASSERT_EQ(FGrille->Position().GetLeftCol(), 2);
  TypeInfoCumul i;
  i.CreateLevel(false, 4, 5, dcCellule);
  i.CustomColIndex = -1;
  EXPECT_EQ(M.GetIndentationCumul(i, false), w);
  // A fixed column counts whatever the scroll.
  FGrille->Tailles().SetFixedCols(1);
  FGrille->Position().SetLeftCol(2);
  ASSERT_EQ(FGrille->Position().GetLeftCol(), 2);
  EXPECT_EQ(M.GetIndentationCumul(i, false), 2 * w);
}

}  // namespace
