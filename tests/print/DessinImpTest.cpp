/*
 * Checks the text and picture drawing helpers: cutting, aligning, shrinking and wrapping text,
 * adapting fonts, then frames and images. The text tests write to a canvas that records each
 * output with its text and position, so expected coordinates can be worked out by hand from the
 * fake metrics. The frame and image tests draw on a real bitmap and read its pixels back. Nearly
 * all text cases use a height of 10, which makes a character 5 pixels wide.
 */
#include <QImage>

#include "OutilsTestImpression.h"
#include "drawing/PontQt.h"
#include "print/DessinImp.h"

namespace {
// With the fake metrics a character of em E is E div 2 pixels wide and a line E high.
class DessinImp : public TestImpression {
 protected:
  // The base set-up runs first, then the font gets the height of 10 on which the widths in the
  // tables depend.
  void SetUp() override {
    TestImpression::SetUp();
    FCanevas.Font().SetHeight(-10);
  }
  TCanvasExportTexte FCanevas;
};

TEST_F(DessinImp, CouperTexte) {
  // The cut mark takes its place out of the width: in 32 pixels a point leaves 27, room for 5
  // characters, and in 30 pixels three points leave 15, room for 3. Ten characters in exactly 50
  // pixels count as fitting. When not even the mark fits, it is still returned alone.
  struct Cas {
    const char* Nom;
    int32_t Largeur;
    const char16_t* Texte;
    const char16_t* Coupure;
    const char16_t* Attendu;
  } LCas[] = {
      {"tient", 50, u"ABCDEFGHIJ", u".", u"ABCDEFGHIJ"},
      {"coupe au point", 32, u"ABCDEFGHIJ", u".", u"ABCDE."},
      {"coupe avec points de suspension", 30, u"ABCDEFGHIJ", u"...", u"ABC..."},
      {"rien ne tient", 4, u"ABCDEFGHIJ", u".", u"."},
      {"texte vide", 0, u"", u".", u""},
  };
  for (const Cas& c : LCas)
    EXPECT_EQ(TDessinImp::CouperTexte(FCanevas, c.Largeur, c.Texte, c.Coupure), c.Attendu) << c.Nom;
}

TEST_F(DessinImp, EcrireTexteAligne) {
  // "ABCD" measures 20 by 10 in a rectangle of 100 by 40, so right and bottom give 100 - 20 = 80
  // and 40 - 10 = 30. Orientation is in tenths of a degree: at 900 the text runs upwards and takes
  // 10 by 20, so X is (100 - 10) / 2 = 45 and Y is the lower end of the run, 10 + 20 = 30.
  struct Cas {
    const char* Nom;
    int32_t Horiz, Vert, Orientation;
    int32_t X, Y;
  } LCas[] = {
      {"gauche haut", CAlignGauche, CAlignHaut, 0, 0, 0},
      {"droite bas", CAlignDroite, CAlignBas, 0, 80, 30},
      {"centre milieu", CAlignCentre, CAlignMilieu, 0, 40, 15},
      {"centre tourne", CAlignCentre, CAlignMilieu, 900, 45, 30},
  };
  for (const Cas& c : LCas) {
    // A new canvas for each row keeps the count of outputs at one and the index 0 meaningful.
    TCanvasExportTexte LCanevas;
    LCanevas.Font().SetHeight(-10);
    LCanevas.Font().SetOrientation(c.Orientation);
    TDessinImp::EcrireTexte(LCanevas, TRect(0, 0, 100, 40), u"ABCD", c.Horiz, c.Vert, false, u".");
    ASSERT_EQ(LCanevas.Sorties().size(), 1u) << c.Nom;
    EXPECT_EQ(LCanevas.Sorties()[0].X, c.X) << c.Nom;
    EXPECT_EQ(LCanevas.Sorties()[0].Y, c.Y) << c.Nom;
    EXPECT_EQ(LCanevas.Brush().GetStyle(), bsSolid) << "the brush style comes back";
  }
  TDessinImp::EcrireTexte(FCanevas, TRect(0, 0, 32, 10), u"ABCDEFGHIJ", CAlignGauche, CAlignHaut, true, u".");
  EXPECT_EQ(FCanevas.Sorties().back().Texte, u"ABCDE.");
}

TEST_F(DessinImp, TailleDePoliceQuiTient) {
  // The result must satisfy both height and width. Ten characters at height 10 take 50 pixels for
  // 30 available, and 10 × 30 / 50 = 6 fits exactly. Widths move in steps because of the integer
  // division: from 11 to 10 three characters stay at 15 pixels, too wide for 14, and only 9 brings
  // them down to 12.
  struct Cas {
    const char* Nom;
    int32_t Hauteur;
    TRect R;
    const char16_t* Texte;
    int32_t Attendu;
  } LCas[] = {
      {"rectangle vide", 10, TRect(0, 0, 0, 10), u"AB", 0},
      {"tient", 10, TRect(0, 0, 100, 40), u"ABCD", 10},
      {"rectangle bas", 10, TRect(0, 0, 100, 8), u"ABCD", 8},
      {"trop large", 10, TRect(0, 0, 30, 40), u"ABCDEFGHIJ", 6},
      {"encore trop large", 11, TRect(0, 0, 14, 40), u"ABC", 9},
      {"jamais moins que 1", 10, TRect(0, 0, 1, 40), u"ABCDEFGHIJ", 1},
  };
  for (const Cas& c : LCas) {
    FCanevas.Font().SetHeight(-c.Hauteur);
    EXPECT_EQ(TDessinImp::CalculerTaillePolice(FCanevas, c.R, c.Texte), c.Attendu) << c.Nom;
    EXPECT_EQ(FCanevas.Font().GetHeight(), -c.Hauteur) << "the font comes back: " << c.Nom;
  }
}

TEST_F(DessinImp, TexteAjusteEtEnTete) {
  // Cutting is off, so the ten characters must come out whole in a rectangle for which the table
  // above gives a height of 6. The caller's font is back at 10 afterwards.
  TDessinImp::EcrireTexteAjuste(FCanevas, TRect(0, 0, 30, 40), u"ABCDEFGHIJ", 1, CAlignGauche, CAlignHaut, false, u".");
  EXPECT_EQ(FCanevas.Sorties().back().Texte, u"ABCDEFGHIJ");
  EXPECT_EQ(FCanevas.Font().GetHeight(), -10);

  // Left 5 characters, right 5, a blank: 55 pixels in 110, no shrinking.
  TCanvasExportTexte LCanevas;
  LCanevas.Font().SetHeight(-10);
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(LCanevas, TRect(0, 0, 110, 10), u"DROIT", u"GAUCH", 5, CAlignHaut);
  ASSERT_EQ(LCanevas.Sorties().size(), 2u);
  EXPECT_EQ(LCanevas.Sorties()[0].X, 0);
  // The right-hand text ends on the right edge: 110 - 5 × 5 = 85.
  EXPECT_EQ(LCanevas.Sorties()[1].X, 85);
  EXPECT_EQ(LCanevas.Font().GetHeight(), -10);
  // 55 pixels in 44: ratio 1.25, height 8.
  TCanvasExportTexte LEtroit;
  LEtroit.Font().SetHeight(-10);
  TDessinImp::EcrireTextesDroiteEtGaucheAjustes(LEtroit, TRect(0, 0, 44, 10), u"DROIT", u"GAUCH", 5, CAlignHaut);
  // Unlike EcrireTexteAjuste, this method leaves the reduced height in the canvas font, and a
  // caller that needs the old height must put it back.
  EXPECT_EQ(LEtroit.Font().GetHeight(), -8);
}

TEST_F(DessinImp, DecomposerTexte) {
  // A line of 50 pixels holds 10 characters. Outer blanks are trimmed and a blank text still
  // yields one empty line. A word that is too long starts on a line of its own, even after a short
  // word, and is spread over several lines only if CouperSansSeparateur is true; otherwise one
  // line of 11 characters is kept and the remainder appears nowhere.
  struct Cas {
    const char* Nom;
    const char16_t* Texte;
    int32_t Largeur;
    bool CouperSansSeparateur;
    std::vector<String> Lignes;
    bool Resultat;
  } LCas[] = {
      {"vide", u"  ", 50, true, {u""}, true},
      {"tient", u" le chat ", 50, true, {u"le chat"}, true},
      {"deux lignes", u"le chat dort", 50, true, {u"le chat", u"dort"}, true},
      {"trois mots", u"aaaa bbbb cccc", 50, true, {u"aaaa bbbb", u"cccc"}, true},
      {"mot long reparti", u"abcdefghijklmno", 50, true, {u"abcdefghij", u"klmno"}, true},
      {"mot long coupe une fois", u"abcdefghijklmno", 50, false, {u"abcdefghijk"}, true},
      {"mot long apres un court", u"ab abcdefghijklmno", 50, true, {u"ab", u"abcdefghij", u"klmno"}, true},
  };
  for (const Cas& c : LCas) {
    std::vector<String> L;
    bool r = TDessinImp::DecomposerTexte(FCanevas, c.Texte, c.Largeur, u" ", &L, c.CouperSansSeparateur);
    EXPECT_EQ(L, c.Lignes) << c.Nom;
    EXPECT_EQ(r, c.Resultat) << c.Nom;
  }
  // Without a list to fill, the method reports failure instead of writing through the null
  // pointer.
  EXPECT_FALSE(TDessinImp::DecomposerTexte(FCanevas, u"x", 50, u" ", nullptr, true));

  std::vector<String> L;
  // The final line break closes the last paragraph and adds no empty line after it.
  EXPECT_TRUE(TDessinImp::DecomposerTexteAvecRetourChariot(FCanevas, u"ab\r\n\r\ncd\r\n", 50, u" ", &L, true));
  EXPECT_EQ(L, (std::vector<String>{u"ab", u"", u"cd"})) << "an empty line between two paragraphs";
}

TEST_F(DessinImp, TexteMultiligne) {
  // Lines 12 high (10 + 2): 3 in 40 pixels.
  TCanvasExportTexte LHaut;
  LHaut.Font().SetHeight(-10);
  EXPECT_TRUE(TDessinImp::EcrireTexteMultiligne(LHaut, TRect(0, 0, 50, 40), u"aaaa bbbb cccc dddd eeee ffff gggg",
                                                CAlignGauche, CAlignHaut, 2, u" ", u".", true));
  ASSERT_EQ(LHaut.Sorties().size(), 3u);
  EXPECT_EQ(LHaut.Sorties()[0].Texte, u"aaaa bbbb");
  // Half of the spacing of 2 goes above the text of each line, hence 1 for the first line and 1 +
  // 12 = 13 for the second.
  EXPECT_EQ(LHaut.Sorties()[0].Y, 1);
  EXPECT_EQ(LHaut.Sorties()[1].Y, 13);
  EXPECT_EQ(LHaut.Sorties()[2].Texte, u"eeee ffff.") << "what does not fit ends the last line, cut";

  TCanvasExportTexte LBas;
  LBas.Font().SetHeight(-10);
  EXPECT_TRUE(TDessinImp::EcrireTexteMultiligne(LBas, TRect(0, 0, 50, 40), u"un deux", CAlignDroite, CAlignBas, 2, u" ",
                                                u".", true));
  ASSERT_EQ(LBas.Sorties().size(), 1u);
  // Seven characters take 35 pixels, so X is 50 - 35 = 15. The only line occupies the last 12
  // pixels, from 28, and its text starts at 29.
  EXPECT_EQ(LBas.Sorties()[0].X, 15);
  EXPECT_EQ(LBas.Sorties()[0].Y, 29);

  TCanvasExportTexte LMilieu;
  LMilieu.Font().SetHeight(-10);
  TDessinImp::EcrireTexteMultiligne(LMilieu, TRect(0, 0, 50, 40), u"le chat dort", CAlignCentre, CAlignMilieu, 2, u" ",
                                    u".", true);
  ASSERT_EQ(LMilieu.Sorties().size(), 2u);
  // Two lines take 24 of the 40 pixels, which leaves 8 above them, and the half spacing brings the
  // first text to 9.
  EXPECT_EQ(LMilieu.Sorties()[0].Y, 9);
  EXPECT_EQ(LMilieu.Sorties()[1].Y, 21);

  TCanvasExportTexte LRien;
  LRien.Font().SetHeight(-10);
  // A rectangle of 11 is one pixel short of a single line, and a text of blanks has nothing to
  // write. Both return false and record no output.
  EXPECT_FALSE(TDessinImp::EcrireTexteMultiligne(LRien, TRect(0, 0, 50, 11), u"abc", 0, 0, 2, u" ", u".", true));
  EXPECT_FALSE(TDessinImp::EcrireTexteMultiligne(LRien, TRect(0, 0, 50, 40), u"   ", 0, 0, 2, u" ", u".", true));
  EXPECT_TRUE(LRien.Sorties().empty());
}

TEST_F(DessinImp, RectangleReduit) {
  // The rectangle shrinks around its centre: 0.8 of 100 by 50 is 80 by 40, which leaves margins of
  // 10 and 5 on each side.
  EXPECT_EQ(TDessinImp::ReduireRect(TRect(0, 0, 100, 50), 0.8), TRect(10, 5, 90, 45));
  EXPECT_EQ(TDessinImp::ReduireRect(TRect(0, 0, 100, 50), 1), TRect(0, 0, 100, 50));
  // With a negative ratio only the order of the edges is required, not an exact size.
  TRect LNul = TDessinImp::ReduireRect(TRect(0, 0, 10, 10), -1);
  EXPECT_GE(LNul.Right, LNul.Left);
  EXPECT_GE(LNul.Bottom, LNul.Top);
}

TEST_F(DessinImp, PolicesEtResolution) {
  TFont F;
  F.SetName(u"Arial");
  F.SetSize(10);
  // The return value tells whether the font changed: at 96 there is nothing to adapt. At 600 the
  // size stays at 10 points while the height becomes -10 × 600 / 72, rounded to -83.
  EXPECT_FALSE(TDessinImp::AdapterResolutionFont(96, F));
  EXPECT_TRUE(TDessinImp::AdapterResolutionFont(600, F));
  EXPECT_EQ(F.GetSize(), 10);
  EXPECT_EQ(F.GetHeight(), -83);
  F.SetColor(clRed);
  TFont LInclinee = TDessinImp::CreerPoliceInclinee(F, 900);
  EXPECT_EQ(LInclinee.GetOrientation(), 900);
  EXPECT_EQ(LInclinee.GetHeight(), -83);
  EXPECT_EQ(LInclinee.GetColor(), clRed);
  EXPECT_EQ(LInclinee.GetName(), u"Arial");
  TFont P;
  TDessinImp::FixerPolice(P, u"Tahoma", 10);
  EXPECT_EQ(P.GetName(), u"Tahoma");
  EXPECT_EQ(P.GetHeight(), -83);
}

// Black pixels of the image in a rectangle.
int NoirsDans(const QImage& AImage, const TRect& R) {
  int n = 0;
  // Right and Bottom are excluded, so a strip one pixel thick is written with edges such as 2 and
  // 3.
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (qGray(AImage.pixel(x, y)) < 64) ++n;
  return n;
}

TEST_F(DessinImp, CadresEtImageEnGris) {
  struct Cas {
    const char* Nom;
    TypeTraitsCellule Traits;
    bool Haut, Droite, Bas, Gauche;
  } LCas[] = {
      {"cadre", {impTraitHaut, impTraitCadre}, true, true, true, true},
      {"haut", {impTraitHaut}, true, false, false, false},
      {"bas et droite", {impTraitBas, impTraitDroite}, false, true, true, false},
  };
  for (const Cas& c : LCas) {
    TBitmap B(20, 20);
    B.Canvas().Brush().SetColor(clWhite);
    B.Canvas().FillRect(TRect(0, 0, 20, 20));
    B.Canvas().Pen().SetColor(clBlack);
    TDessinImp::EncadrerRect(B.Canvas(), TRect(2, 2, 17, 17), c.Traits);
    const QImage& I = B.Image();
    // The strips run from 5 to 14 to stay clear of the corners, where the end of a neighbouring
    // side would count as black. The right and bottom lines are looked for at 17, on the excluded
    // edge of the rectangle itself.
    EXPECT_EQ(NoirsDans(I, TRect(5, 2, 14, 3)) > 0, c.Haut) << c.Nom;
    EXPECT_EQ(NoirsDans(I, TRect(17, 5, 18, 14)) > 0, c.Droite) << c.Nom;
    EXPECT_EQ(NoirsDans(I, TRect(5, 17, 14, 18)) > 0, c.Bas) << c.Nom;
    EXPECT_EQ(NoirsDans(I, TRect(2, 5, 3, 14)) > 0, c.Gauche) << c.Nom;
  }

  TBitmap LRouge(2, 2);
  LRouge.Canvas().Brush().SetColor(clRed);
  LRouge.Canvas().FillRect(TRect(0, 0, 2, 2));
  for (bool LGris : {true, false}) {
    TBitmap LCible(8, 8);
    LCible.Canvas().Brush().SetColor(clWhite);
    LCible.Canvas().FillRect(TRect(0, 0, 8, 8));
    TDessinImp::DessinerImageSurCanvas(LCible.Canvas(), TRect(2, 2, 6, 6), &LRouge, LGris, clNone);
    QRgb p = LCible.Image().pixel(3, 3);
    if (LGris) {
      // The expected grey takes 0.3 of the red: 255 × 0.3 = 76.5.
      EXPECT_EQ(qRed(p), 76) << "76.5 rounds to even";
      EXPECT_EQ(qGreen(p), 76);
      EXPECT_EQ(qBlue(p), 76);
    } else {
      EXPECT_EQ(QColor(p), QColor(255, 0, 0));
    }
    // The image is stretched over pixels 2 to 5 only, so pixel (1, 1) must keep the background.
    EXPECT_EQ(QColor(LCible.Image().pixel(1, 1)), QColor(255, 255, 255));
  }
  TBitmap LCible(4, 4);
  // A null image must be accepted; there is no result to compare, the call only has to return.
  TDessinImp::DessinerImageSurCanvas(LCible.Canvas(), TRect(0, 0, 4, 4), nullptr, true, clNone);
}
}  // namespace
