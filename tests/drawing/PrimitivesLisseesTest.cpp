// Anti-aliased primitives drawn into bitmaps and sampled at chosen pixels.
#include <gtest/gtest.h>

#include <QImage>

#include "OutilsTestDessin.h"
#include "drawing/CouleursControles.h"
#include "drawing/PrimitivesLissees.h"

namespace {

class PrimitivesLissees : public TestDessin {
 protected:
  void SetUp() override {
    TestDessin::SetUp();
    FBitmap = BitmapRempli(120, 60, clWhite);
  }
  TCanvas& Canvas() { return FBitmap->Canvas(); }
  TColor P(int x, int y) { return Pixel(*FBitmap, x, y); }
  // Dark: every component below 100.
  bool Sombre(int x, int y) {
    TColor c = P(x, y);
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
  }
  std::unique_ptr<TBitmap> FBitmap;
};

TEST_F(PrimitivesLissees, CaseACocherAuxDeuxTailles) {
  TypeEtatGlyphe E;
  E.Coche = true;
  {
    TGraphicsGdiPlus G(Canvas());
    DessinerCaseACocher(G, Canvas(), TRect(0, 0, 20, 20), E);
    DessinerCaseACocher(G, Canvas(), TRect(30, 0, 43, 13), E);
  }
  GarderImageTest(FBitmap->Image(), "cases-a-cocher");
  EXPECT_EQ(P(0, 0), 0xB0B0B0);  // the frame of an unhovered check box
  EXPECT_EQ(P(19, 19), 0xB0B0B0);
  // The mark: pen 2 through (4, 10), (8, 15), (16, 4).
  EXPECT_TRUE(Sombre(6, 12));
  EXPECT_TRUE(Sombre(8, 14));
  EXPECT_TRUE(Sombre(12, 9));
  EXPECT_EQ(P(15, 15), clWhite);
  EXPECT_EQ(P(3, 3), clWhite);
  // 13 × 13: pen 2, inset 2: (2, 7), (5, 10), (11, 2) from the box.
  EXPECT_TRUE(Sombre(30 + 5, 0 + 9));
  EXPECT_TRUE(Sombre(30 + 8, 0 + 6));
  EXPECT_EQ(Canvas().Pen().GetColor(), clBlack);  // pen and brush colours put back
  EXPECT_EQ(Canvas().Brush().GetColor(), clWhite);
}

TEST_F(PrimitivesLissees, CaseIndetermineeDesactiveeHachuree) {
  TypeEtatGlyphe E;
  E.Indetermine = true;
  E.Actif = false;
  {
    TGraphicsGdiPlus G(Canvas());
    DessinerCaseACocher(G, Canvas(), TRect(0, 0, 20, 20), E);
  }
  GarderImageTest(FBitmap->Image(), "case-indeterminee");
  EXPECT_EQ(P(0, 0), CouleursNeutres[5]);  // frame
  EXPECT_EQ(P(1, 1), CouleursNeutres[2]);  // fill, outside the hatched square
  // The hatched square (2..16): both colours, in diagonals.
  int LGris5 = CompterPixels(*FBitmap, TRect(3, 3, 16, 16), CouleursNeutres[5]);
  int LGris2 = CompterPixels(*FBitmap, TRect(3, 3, 16, 16), CouleursNeutres[2]);
  EXPECT_GT(LGris5, 40);
  EXPECT_GT(LGris2, 40);
  EXPECT_NE(P(4, 4), P(6, 4));
  EXPECT_EQ(P(4, 4), P(5, 3));  // an upward diagonal
}

TEST_F(PrimitivesLissees, RadioEtInterrupteur) {
  TypeEtatGlyphe E;
  E.Coche = true;
  E.Survole = true;
  {
    TGraphicsGdiPlus G(Canvas());
    DessinerBoutonRadio(G, Canvas(), TRect(0, 0, 20, 20), E);
  }
  EXPECT_EQ(Canvas().Pen().GetWidth(), 2);  // round(20 × 0.1) stays on the canvas
  EXPECT_EQ(Canvas().Pen().GetColor(), clHighlight);
  EXPECT_TRUE(Sombre(10, 10));  // the dot
  EXPECT_EQ(P(0, 0), clWhite);  // outside the circle
  EXPECT_EQ(P(10, 1), ColorToRGB(clHighlight));
  Canvas().Pen().SetWidth(1);
  // The knob moves from the left end to the right end, with the same size.
  auto Bouton = [&](bool ACoche, int ADecalage) {
    TypeEtatGlyphe T;
    T.Coche = ACoche;
    TGraphicsGdiPlus G(Canvas());
    DessinerInterrupteur(G, Canvas(), TRect(ADecalage, 30, ADecalage + 40, 50), T, 1);
  };
  Bouton(false, 0);
  Bouton(true, 60);
  GarderImageTest(FBitmap->Image(), "radio-interrupteur");
  auto Noirs = [&](int AGauche) {
    int n = 0, LSommeX = 0;
    for (int y = 30; y < 50; ++y)
      for (int x = AGauche; x < AGauche + 40; ++x)
        if (Sombre(x, y)) ++n, LSommeX += x - AGauche;
    return std::pair(n, n ? LSommeX / n : -1);
  };
  auto [n1, x1] = Noirs(0);
  auto [n2, x2] = Noirs(60);
  EXPECT_EQ(n1, n2);
  EXPECT_LT(x1, 14);
  EXPECT_GT(x2, 26);
}

TEST_F(PrimitivesLissees, EtatsDeGlypheEtCouleurs) {
  TypeEtatGlyphe A, B;
  EXPECT_FALSE(EtatsDessinDifferents(A, B));
  B.Survole = true;
  EXPECT_TRUE(EtatsDessinDifferents(A, B));
  struct {
    const char* Nom;
    TypeEtatGlyphe Etat;
    TColor Cadre, Marque, Fond;
  } LCas[] = {
      {"case", {false, false, true, false, false, false}, 0xB0B0B0, 0x000000, 0xFFFFFF},
      {"radio", {false, false, true, false, false, true}, CouleursNeutres[7], 0x000000, 0xFFFFFF},
      {"survolee", {false, false, true, true, false, false}, clHighlight, 0x000000, 0xFFFFFF},
      {"enfoncee indeterminee", {false, true, true, false, true, false}, 0x000000, 0x999999, 0xFFFFFF},
      {"desactivee",
       {true, false, false, false, false, false},
       CouleursNeutres[5],
       CouleursNeutres[7],
       CouleursNeutres[2]},
      {"desactivee indeterminee",
       {true, true, false, false, false, false},
       CouleursNeutres[5],
       CouleursNeutres[5],
       CouleursNeutres[2]},
  };
  for (const auto& L : LCas) {
    TCouleursEtatGlyphe C = CouleursEtatGlyphe(L.Etat);
    EXPECT_EQ(C.Cadre, L.Cadre) << L.Nom;
    EXPECT_EQ(C.Marque, L.Marque) << L.Nom;
    EXPECT_EQ(C.Fond, L.Fond) << L.Nom;
  }
  Canvas().Pen().SetWidth(3);
  EXPECT_EQ(RectGdiPlusInterieur(Canvas(), TRect(0, 0, 20, 10)), (TRectGdiPlus{2, 2, 16, 6}));
  EXPECT_EQ(CouleurArgb(clRed, 0), 0xFFFF0000u);
  EXPECT_EQ(CouleurArgb(clBlue, 0x80), 0x800000FFu);
  EXPECT_EQ(RectDepuisGdiPlus(1, 2, 3, 4), TRect(1, 2, 4, 6));
  TPointArr LCarre = PolygoneRegulier(TRect(0, 0, 10, 10), 4, 0);
  EXPECT_EQ(LCarre.size(), 5u);
  EXPECT_EQ(LCarre[0].X, 10);
  EXPECT_EQ(LCarre[0].Y, 5);
  EXPECT_EQ(LCarre[1].X, 5);
  EXPECT_EQ(LCarre[1].Y, 10);
  EXPECT_EQ(LCarre[4].X, LCarre[0].X);
}

TEST_F(PrimitivesLissees, PiluleRectArrondiPointsEtSigneAjout) {
  TCanvas& C = Canvas();
  C.Brush().SetColor(clBlue);
  C.Pen().SetStyle(psClear);
  DessinerPiluleGdiPlus(C, TRect(0, 0, 40, 14), 0);
  EXPECT_EQ(P(20, 7), clBlue);
  EXPECT_EQ(P(0, 0), clWhite);  // rounded end
  EXPECT_EQ(P(39, 13), clWhite);
  C.Pen().SetStyle(psSolid);
  C.Pen().SetColor(clRed);
  C.Brush().SetColor(clYellow);
  DessinerRectArrondiGdiPlus(C, TRect(50, 0, 90, 20), 0, 10);
  EXPECT_EQ(P(70, 10), clYellow);
  EXPECT_EQ(P(50, 0), clWhite);
  DessinerTroisPoints(C, TRect(0, 20, 30, 30), 4, clGreen);
  int LVerts = CompterPixels(*FBitmap, TRect(0, 20, 30, 30), clGreen);
  EXPECT_GE(LVerts, 3 * 4);
  EXPECT_EQ(P(15, 25) == clGreen || P(14, 25) == clGreen || P(16, 25) == clGreen, true);  // the middle dot
  {
    TGraphicsGdiPlus G(C);
    DessinerSigneAjout(G, C, clNavy, TRect(40, 25, 61, 46));  // 21 goes down to 20
  }
  EXPECT_EQ(P(49, 34), clNavy);  // the cross's centre
  EXPECT_EQ(C.Pen().GetWidth(), 1);
  GarderImageTest(FBitmap->Image(), "pilules-et-signes");
  // A pill button with its side centred draws nothing.
  auto B = BitmapRempli(30, 20, clWhite);
  {
    TGraphicsGdiPlus G(B->Canvas());
    B->Canvas().Brush().SetColor(clRed);
    DessinerBoutonPilule(G, B->Canvas(), TRect(0, 0, 30, 20), u"OK", nullptr, taCenter);
  }
  EXPECT_EQ(CompterPixels(*B, TRect(0, 0, 30, 20), clWhite), 600);
}

TEST_F(PrimitivesLissees, FormeAvecTexteReduitPuisCoupe) {
  TCanvas& C = Canvas();
  C.Font().SetName(u"Arial");
  C.Font().SetHeight(-11);
  const TCtrlColors LCouleurs = TCtrlColors::CreateMulti(clWhite, clBlue, clNavy);
  // Fake metrics: at height 15 "ABCDE" is 40 wide; room 16: height 6, then cut to 4 characters.
  TypeResultatForme R =
      DessinerFormeAvecTexte(C, csCircle, TRect(0, 0, 20, 20), LCouleurs, u"ABCDE", sRemplie, pSans, true, true);
  EXPECT_EQ(R.RectTexte, TRect(2, 7, 18, 13));
  EXPECT_EQ(R.RectForme, TRect(0, 0, 20, 20));
  EXPECT_EQ(R.CouleurCrayon, clNavy);
  EXPECT_EQ(R.CouleurPinceau, clBlue);
  EXPECT_EQ(C.Font().GetName(), u"Arial");  // put back
  EXPECT_EQ(C.Font().GetHeight(), -11);
  // One character is never cut.
  R = DessinerFormeAvecTexte(C, csCircle, TRect(0, 0, 4, 20), LCouleurs, u"W", sEncadree, pSans, true, true);
  EXPECT_GT(R.RectTexte.Width(), 0);
  EXPECT_EQ(R.CouleurPinceau, clWhite);
  // Drawn: a filled blue disc.
  DessinerFormeAvecTexte(C, csCircle, TRect(30, 0, 50, 20), LCouleurs, u"AB", sRemplie, pSans, false, true);
  EXPECT_EQ(P(32, 10), clBlue);
  EXPECT_EQ(P(30, 0), clWhite);
  // A rectangle keeps the font (height 15: 8 a character), cuts "ABCDEF" to the
  // room (50 − 4) and takes the text's width plus 4m: 48, the text centred in it.
  R = DessinerFormeAvecTexte(C, csRect, TRect(60, 0, 110, 20), LCouleurs, u"ABCDEF", sRemplie, pSans, true, false);
  EXPECT_EQ(R.RectTexte, TRect(64, 3, 104, 18));
  for (TypeCharShape F : {csLosange, csTriangle, csFicheT, csPentagon, csHexagon, csOctogon, csRoundRect})
    DessinerFormeAvecTexte(C, F, TRect(0, 30, 24, 54), LCouleurs, u"1", sEncadree, pLisere, false, true);
  GarderImageTest(FBitmap->Image(), "formes-avec-texte");
}

TEST_F(PrimitivesLissees, TexteDesBadgesCentreDansLaForme) {
  TCanvas& C = Canvas();
  const TCtrlColors LCouleurs = TCtrlColors::CreateMulti(clWhite, clBlue, clNavy);
  struct Cas {
    TypeCharShape Forme;
    double CentreAttendu;  // the shape's centre of area, as a share of the box's height from its top
  };
  // Triangle apex up: 2/3 of the height. T-card of a 60 × 60 box (bar 15 high,
  // stem 36 wide): (60·15·7.5 + 36·45·37.5) / (60·15 + 36·45) = 26.8, i.e. 0.446.
  for (const Cas& c : {Cas{csTriangle, 2.0 / 3.0}, Cas{csFicheT, 0.446}}) {
    const TRect LBoite(0, 0, 60, 60);
    const TypeResultatForme R =
        DessinerFormeAvecTexte(C, c.Forme, LBoite, LCouleurs, u"1", sRemplie, pSans, true, true);
    const double LCentre = (R.RectTexte.Top + R.RectTexte.Bottom) / 2.0;
    EXPECT_NEAR(LCentre, c.CentreAttendu * 60, 1.5) << int(c.Forme);
    EXPECT_GE(R.RectTexte.Top, LBoite.Top);
    EXPECT_LE(R.RectTexte.Bottom, LBoite.Bottom);
    // Horizontally, both shapes are symmetric: the text stays centred.
    EXPECT_NEAR((R.RectTexte.Left + R.RectTexte.Right) / 2.0, 30, 1) << int(c.Forme);
  }
  // The box's centre still serves the symmetric shapes.
  const TypeResultatForme R =
      DessinerFormeAvecTexte(C, csLosange, TRect(0, 0, 60, 60), LCouleurs, u"1", sRemplie, pSans, true, true);
  EXPECT_NEAR((R.RectTexte.Top + R.RectTexte.Bottom) / 2.0, 30, 1);
}

}  // namespace
