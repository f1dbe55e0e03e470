// The shared canvas routines: DrawText flags, text fitting and placing (fake
// metrics), then shapes and fills drawn into bitmaps and sampled.
#include <gtest/gtest.h>

#include "OutilsTestDessin.h"
#include "drawing/CouleursControles.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"

namespace {

// Gives each test a fresh white bitmap of 120 by 60. Tests draw several shapes on it at separate
// places, so a new shape must not cover pixels sampled later.
class OutilsCanevas : public TestDessin {
 protected:
  void SetUp() override {
    // Runs first so that the base fixture is ready before the bitmap and its font are used.
    TestDessin::SetUp();
    FBitmap = BitmapRempli(120, 60, clWhite);
    Canvas().Font().SetHeight(-10);  // fake metrics: 5 pixels a character, lines of 10
  }
  // Valid only once SetUp has created the bitmap.
  TCanvas& Canvas() { return FBitmap->Canvas(); }
  std::unique_ptr<TBitmap> FBitmap;
};

TEST_F(OutilsCanevas, FormatDrawTextTableDesDrapeaux) {
  // The table stores pointers to these two strings, so they must be declared before it and outlive
  // it.
  const String LCourt(10, u'x'), LLong(3000, u'x');
  struct {
    const char* Nom;
    const String* Texte;
    TypeAlignementTexte Alignement;
    TypeOptionsTexte Options;
    uint32_t Attendu;
  } LCas[] = {
      {"mono sans ellipse long",
       &LLong,
       ataGauche,
       {otMonoLigne, otSansEllipse},
       DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS},
      {"mono sans ellipse court", &LCourt, ataGauche, {otMonoLigne, otSansEllipse}, DT_NOPREFIX},
      {"mono", &LCourt, ataCentre, {otMonoLigne}, DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS},
      {"mono long", &LLong, ataDroite, {otMonoLigne}, DT_RIGHT | DT_NOPREFIX | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS},
      {"multi", &LCourt, ataFinEnX, {}, DT_RIGHT | DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS},
      {"multi sans ellipse", &LLong, ataGauche, {otSansEllipse}, DT_NOPREFIX | DT_WORDBREAK},
  };
  // A long single-line text gets DT_END_ELLIPSIS even with otSansEllipse, whereas a short one does
  // not. DT_LEFT is 0, so rows with and without it expect the same bits.
  for (const auto& C : LCas) EXPECT_EQ(FormatDrawText(*C.Texte, C.Alignement, C.Options), C.Attendu) << C.Nom;
  // The limit depends on the options: 2000 characters for a single line, 43679 otherwise. Shorter
  // text comes back unchanged.
  EXPECT_EQ(TexteLimite(LLong, {otMonoLigne}).size(), 2000u);
  EXPECT_EQ(TexteLimite(String(50000, u'a'), {}).size(), 43679u);
  EXPECT_EQ(TexteLimite(LCourt, {}), LCourt);
  EXPECT_EQ(AlignementTexte(taCenter), ataCentre);
}

// The size is both input and output: cx is the width available, cy the starting height and, on
// return, the height reached.
TEST_F(OutilsCanevas, AjusterPoliceALaLargeur) {
  TSize S{0, 20};
  // With no width the answer is false, and the font is still changed, down to a height of 3.
  EXPECT_FALSE(AjusterPoliceALaLargeur(Canvas(), S, u"abc"));
  EXPECT_EQ(Canvas().Font().GetHeight(), 3);
  // 40 wide, cell 20: "abcdefgh" is 80 wide at 20, 40 at 10 (one proportional jump).
  S = TSize{40, 20};
  EXPECT_TRUE(AjusterPoliceALaLargeur(Canvas(), S, u"abcdefgh"));
  EXPECT_EQ(Canvas().Font().GetHeight(), 10);
  EXPECT_EQ(S, (TSize{40, 10}));
  // 39 wide: the jump gives 9 (trunc(20 × 39 / 80)), whose text is 32 wide.
  S = TSize{39, 20};
  EXPECT_TRUE(AjusterPoliceALaLargeur(Canvas(), S, u"abcdefgh"));
  EXPECT_EQ(Canvas().Font().GetHeight(), 9);
  // "ab" is 20 wide at height 20 and already fits in 100. The font is only ever shrunk in these
  // cases, not enlarged to fill the width.
  S = TSize{100, 20};
  EXPECT_TRUE(AjusterPoliceALaLargeur(Canvas(), S, u"ab"));
  EXPECT_EQ(Canvas().Font().GetHeight(), 20);
}

TEST_F(OutilsCanevas, GeometrieEtParite) {
  // Centring horizontally answers a width of 5, not 4, which leaves 3 on both sides of 11. The
  // height stays 4, with 3 above and 4 below.
  EXPECT_EQ(RectAligne(4, 4, TRect(0, 0, 11, 11), taCenter, taVerticalCenter), TRect(3, 3, 8, 7));
  EXPECT_EQ(RectAligne(4, 4, TRect(0, 0, 11, 11), taLeftJustify, taAlignTop), TRect(0, 0, 4, 4));
  EXPECT_EQ(RectAligne(4, 4, TRect(0, 0, 11, 11), taRightJustify, taAlignBottom), TRect(7, 7, 11, 11));
  // The flag chooses the direction, up for true and down for false; a number that already has the
  // wanted parity is left alone.
  EXPECT_EQ(RendreImpair(4, true), 5);
  EXPECT_EQ(RendreImpair(4, false), 3);
  EXPECT_EQ(RendreImpair(5, true), 5);
  EXPECT_EQ(RendreImpair(5, false), 5);
  EXPECT_EQ(RendrePair(5, false), 4);
  EXPECT_EQ(RendrePair(5, true), 6);
  // In C++ the remainder of -3 by 2 is -1, so a test for a remainder equal to 1 would miss
  // negative odd numbers.
  EXPECT_TRUE(EstImpair(-3));
  EXPECT_TRUE(EstPair(0));
  TBitmap G(40, 20);
  TRect R;
  EXPECT_TRUE(RectGraphicDansRect(TRect(0, 0, 20, 100), &G, taCenter, taVerticalCenter, R));
  EXPECT_EQ(R, TRect(0, 45, 20, 55));  // shrunk to 20 × 10, centred
  TBitmap LVide;
  // An empty picture answers false but still sets R, to a rectangle of zero width at the left edge
  // that keeps the top and bottom.
  EXPECT_FALSE(RectGraphicDansRect(TRect(5, 6, 20, 100), &LVide, taCenter, taVerticalCenter, R));
  EXPECT_EQ(R, TRect(5, 6, 5, 100));
}

TEST_F(OutilsCanevas, PlacerEtMesurerLeTexte) {
  // A negative width or an empty text draws nothing and answers an empty rectangle at the given
  // position. A width of 0 is different: it means no limit.
  EXPECT_EQ(DessinerTexteEnPosition(Canvas(), 7, 8, -1, 0, u"abc", ataGauche, {}, {}, clNone), TRect(7, 8, 7, 8));
  EXPECT_EQ(DessinerTexteEnPosition(Canvas(), 7, 8, 50, 0, u"", ataGauche, {}, {}, clNone), TRect(7, 8, 7, 8));
  // Italic measured at width 0 is one space wider.
  TRect LDroit = CalculerRectTexte(Canvas(), 0, 0, 0, u"abc", ataGauche, {}, {otMonoLigne});
  TRect LItalique = CalculerRectTexte(Canvas(), 0, 0, 0, u"abc", ataGauche, {fsItalic}, {otMonoLigne});
  // The fake metrics do not widen italic text themselves, so the extra space comes from the
  // routine.
  EXPECT_EQ(LItalique.Width(), LDroit.Width() + Canvas().TextWidth(u" "));
  // The halo adds one pixel on each side of the 15 by 10 text, so the result starts at -1.
  EXPECT_EQ(CalculerRectTexte(Canvas(), 0, 0, 0, u"abc", ataGauche, {}, {otMonoLigne, otHalo}), TRect(-1, -1, 16, 11));
  // From x = 10 and 15 pixels of text, right alignment in 50 starts at 10 + 50 - 15 = 45 and
  // centring at 27. Without a width there is no right edge to align to, so the text starts at x.
  // With ataFinEnX, x itself is the right edge and the text starts at -5.
  struct {
    const char* Nom;
    TypeAlignementTexte Alignement;
    int32_t W;
    TRect Attendu;
  } LCas[] = {
      {"gauche", ataGauche, 50, {10, 5, 25, 15}},
      {"droite", ataDroite, 50, {45, 5, 60, 15}},
      {"droite sans largeur", ataDroite, 0, {10, 5, 25, 15}},
      {"centre", ataCentre, 50, {27, 5, 42, 15}},
      {"fin en x", ataFinEnX, 50, {-5, 5, 10, 15}},
  };
  for (const auto& C : LCas)
    EXPECT_EQ(DessinerTexteEnPosition(Canvas(), 10, 5, C.W, 0, u"abc", C.Alignement, {}, {otMonoLigne}, clNone),
              C.Attendu)
        << C.Nom;
  // Several lines, cut by the height: the height answered is the one given.
  EXPECT_EQ(DessinerTexteEnPosition(Canvas(), 0, 0, 20, 15, u"aa bb cc", ataGauche, {}, {}, clNone),
            TRect(0, 0, 10, 15));
  TSize S;
  TPoint O;
  // Spaces have no ink, so the answer is false, but the size still holds their full 15 by 10 cell.
  EXPECT_FALSE(MesurerEncreTexte(Canvas(), u"   ", S, O));
  EXPECT_EQ(S, (TSize{15, 10}));
  EXPECT_TRUE(MesurerEncreTexte(Canvas(), u" a", S, O));
  EXPECT_EQ(S, (TSize{5, 10}));
  // The offset tells where the ink starts inside the text: one space in, while the size covers
  // only the letter.
  EXPECT_EQ(O.X, 5);
  EXPECT_EQ(HauteurLigne(Canvas()).cy, 10);
}

TEST_F(OutilsCanevas, PolicesDeLaBibliotheque) {
  TFont F;
  InitialiserPoliceParDefaut(&F);
  EXPECT_EQ(F.GetName(), u"Arial");
  EXPECT_EQ(F.GetSize(), 8);
  // 8 points at 96 DPI are 8 × 96 / 72 = 10.67 pixels, rounded to 11; the minus sign marks a
  // character height instead of a cell height.
  EXPECT_EQ(F.GetHeight(), -11);
  EXPECT_EQ(F.GetColor(), clWindowText);
  InitialiserPoliceGras(&F, clWindowText);
  EXPECT_TRUE(F.GetStyle().Contains(fsBold));
  {
    // Lives only in this block, so the checks after it run in the previous mode again.
    TModeSombreTemporaire LSombre(true);
    InitialiserPoliceGras(&F, clWindowText);
    // The system text colour is replaced by white in dark mode, while an explicit colour such as
    // clRed is kept.
    EXPECT_EQ(F.GetColor(), 0xFFFFFF);
    InitialiserPoliceGras(&F, clRed);
    EXPECT_EQ(F.GetColor(), clRed);
  }
  InitialiserPoliceMessage(&F);
  EXPECT_EQ(F.GetSize(), 9);
  InitialiserPoliceParDefaut(nullptr);  // nothing
  EXPECT_EQ(NiveauTaillePolice(), 0);
  // Level 0 stands for 8 points and each step up to this one accounts for one more, so level 3
  // gives 11.
  EXPECT_EQ(TaillePoliceDuNiveau(3), 11);
  InitialiserPoliceTailleCourante(&F);
  EXPECT_EQ(F.GetSize(), 8);
  // At 144 DPI the same points make a font half as high again.
  InitialiserPoliceParDefaut(&F);
  // 8 points at 144 DPI are 16 pixels, so each character is 8 wide and two make 16.
  EXPECT_EQ(TaillePoliceADpi(&F, u"ab", 144), (TSize{16, 16}));
  EXPECT_EQ(TaillePoliceADpi(nullptr, u"ab", 144), (TSize{0, 0}));
  // On one line the text would be 40 wide, so it wraps into two lines of 16, each 16 wide.
  EXPECT_EQ(TailleTexteADpi(&F, u"ab cd", TRect(0, 0, 20, 0), DT_WORDBREAK, 144), (TSize{16, 32}));
}

TEST_F(OutilsCanevas, FlechesEtPucesDansLImage) {
  TCanvas& C = Canvas();
  TRect R = DessinerFlecheTriangle(C, 0, 0, 9, dfDroite, clBlack, clRed);
  // The rectangle answered is the space really taken, which differs from the size of 9 passed in.
  EXPECT_EQ(R, TRect(0, 0, 5, 10));
  EXPECT_EQ(Pixel(*FBitmap, 1, 5), clRed);
  EXPECT_EQ(Pixel(*FBitmap, 7, 5), clWhite);
  EXPECT_EQ(Pixel(*FBitmap, 0, 0), clBlack);
  R = DessinerFlecheTriangle(C, 20, 0, 8, dfBas, clBlack, clRed);  // 8 goes up to 9
  EXPECT_EQ(R, TRect(20, 0, 31, 6));
  EXPECT_EQ(Pixel(*FBitmap, 25, 2), clRed);
  R = DessinerFlecheTriangle(C, 40, 0, 8, dfCoin, clBlack, clBlue);  // 8 goes down to 7
  EXPECT_EQ(R, TRect(40, 0, 48, 8));
  EXPECT_EQ(Pixel(*FBitmap, 45, 5), clBlue);
  // The corner triangle fills the lower right half of its square, so the upper left stays
  // untouched.
  EXPECT_EQ(Pixel(*FBitmap, 41, 1), clWhite);
  R = DessinerFlecheBloc(C, 60, 0, 9, dfHaut, clNone, clGreen);
  EXPECT_EQ(R, TRect(60, 0, 70, 9));
  EXPECT_EQ(Pixel(*FBitmap, 65, 7), clGreen);  // the shaft
  EXPECT_EQ(Pixel(*FBitmap, 61, 7), clWhite);  // beside the shaft
  EXPECT_EQ(C.Pen().GetColor(), clBlack);      // the state is restored
  // The block arrow has no corner form: it answers an empty rectangle.
  EXPECT_EQ(DessinerFlecheBloc(C, 0, 0, 9, dfCoin, clBlack, clRed), TRect());
  R = DessinerPuce(C, 0, 20, 6, puCarre, clBlack, clYellow);
  EXPECT_EQ(R, TRect(0, 20, 6, 26));
  EXPECT_EQ(Pixel(*FBitmap, 3, 23), clYellow);
  EXPECT_EQ(Pixel(*FBitmap, 0, 20), clBlack);
  R = DessinerPuce(C, 10, 20, 6, puTrait, clBlue, clYellow);
  // The dash bullet is a single row of pixels in the outline colour; the fill colour is not used.
  EXPECT_EQ(R, TRect(10, 20, 16, 21));
  EXPECT_EQ(Pixel(*FBitmap, 12, 20), clBlue);
  EXPECT_EQ(Pixel(*FBitmap, 12, 21), clWhite);
  R = DessinerPuce(C, 20, 20, 7, puFleche, clBlack, clRed);
  EXPECT_EQ(R, TRect(20, 20, 27, 28));
  GarderImageTest(FBitmap->Image(), "fleches-et-puces");
}

// Samples single pixels against exact colours, which works only because these routines draw
// without smoothing.
TEST_F(OutilsCanevas, CocheEtRadioSansLissage) {
  TCanvas& C = Canvas();
  TypeEtatGlyphe E;
  E.Coche = true;
  EXPECT_EQ(DessinerCocheSansGdiPlus(C, 0, 0, 13, E), TRect(0, 0, 13, 13));
  EXPECT_EQ(Pixel(*FBitmap, 0, 0), CouleursNeutres[8]);  // the frame
  EXPECT_EQ(Pixel(*FBitmap, 2, 11), clWhite);            // inside, away from the mark
  // The mark's first stroke starts at (L, c div 2) = (2, 6), in the text colour.
  EXPECT_EQ(Pixel(*FBitmap, 2, 6), CouleurTexteFenetre());
  // The tick stays set, so this is the disabled and ticked state: both the frame and the inside
  // change colour.
  E.Actif = false;
  DessinerCocheSansGdiPlus(C, 20, 0, 13, E);
  EXPECT_EQ(Pixel(*FBitmap, 20, 0), CouleursNeutres[7]);
  EXPECT_EQ(Pixel(*FBitmap, 21, 11), CouleursNeutres[2]);
  // Starts again from the defaults, otherwise the disabled state from above would carry over to
  // the radio button.
  E = TypeEtatGlyphe{};
  E.Coche = true;
  E.Survole = true;
  EXPECT_EQ(DessinerRadioSansGdiPlus(C, 40, 0, 12, E), TRect(40, 0, 53, 13));  // 12 goes up to 13
  EXPECT_EQ(Pixel(*FBitmap, 46, 6), CouleurTexteFenetre());                    // the dot
  EXPECT_EQ(Pixel(*FBitmap, 46, 0), ColorToRGB(clHighlight));                  // the hot frame
  EXPECT_EQ(Pixel(*FBitmap, 40, 0), clWhite);                                  // outside the circle
  GarderImageTest(FBitmap->Image(), "coche-radio-sans-lissage");
}

// Expected values come from mixing over the white bitmap, so each fill needs an area that was not
// painted before.
TEST_F(OutilsCanevas, RemplissagesTranslucides) {
  TCanvas& C = Canvas();
  RemplirRectAlpha(C, 80, TRect(0, 0, 10, 10), clBlue, clRed);
  // White under red at 80/255.
  TColor LMelange = Pixel(*FBitmap, 5, 5);
  EXPECT_EQ(GetRValue(LMelange), 255);
  // Red has no green, so 80/255 of the white's green is lost: 255 - 80 = 175, with 1 allowed for
  // rounding.
  EXPECT_NEAR(GetGValue(LMelange), 255 - 80, 1);
  EXPECT_EQ(Pixel(*FBitmap, 0, 0), clBlue);  // the frame in the brush
  // Unlike the arrow routines, which put the pen back, this one leaves the brush in the frame
  // colour.
  EXPECT_EQ(C.Brush().GetColor(), clBlue);
  RemplirRectAlpha(C, 255, TRect(20, 0, 20, 10), clNone, clRed);  // empty: nothing
  EXPECT_EQ(Pixel(*FBitmap, 20, 5), clWhite);
  RemplirTransparent(C, TRect(30, 0, 40, 10), true);
  // A green level of 128 mixed at 80/255 over white gives 175 + 40 = 215.
  EXPECT_NEAR(GetGValue(Pixel(*FBitmap, 35, 5)), 255 - 80 + (80 * 128) / 255, 2);
}

TEST_F(OutilsCanevas, TexteAvecHaloEtContour) {
  // Real font for the pixels; the halo sits around the ink.
  TEnvironnementGraphiqueTemporaire LReel;
  // Replaces the fake metrics before the font is set, so that the height and ascent used below
  // belong to the glyphs really drawn.
  LReel->Metriques = CreerFabriqueMetriquesQt();
  TCanvas& C = Canvas();
  C.Font().SetName(u"Arial");
  C.Font().SetHeight(-20);
  C.Font().SetStyle({fsBold});
  C.Font().SetColor(clBlack);
  TRect R(5, 5, 60, 40);
  TRect LResultat = DessinerTexteAvecHalo(C, R, u"I", DT_NOPREFIX, {otMonoLigne, otHalo}, clRed);
  // The height answered is that of the plain line, without the halo's margin.
  EXPECT_EQ(LResultat.Height(), C.TextHeight(u"0"));
  EXPECT_EQ(C.Font().GetColor(), clBlack);
  // The font colour is put back after the halo, but the brush is left clear.
  EXPECT_EQ(C.Brush().GetStyle(), bsClear);
  // Walk a row through the "I": white, red (halo), black (ink), red, white.
  int y = 5 + C.Metriques()->Ascent() - 5;
  // Holds the sequence of colours met from left to right, one entry per run whatever its length,
  // so the test does not depend on stroke or halo thickness.
  std::vector<TColor> LSuite;
  for (int x = 0; x < 40; ++x) {
    TColor P = Pixel(*FBitmap, x, y);
    TColor LClasse = clNone;  // anti-aliased edges count for nothing
    if (P == clWhite)
      LClasse = clWhite;
    else if (GetRValue(P) > 200 && GetGValue(P) < 180)
      LClasse = clRed;
    else if (GetRValue(P) < 60)
      LClasse = clBlack;
    // Unclassified edge pixels are skipped without ending a run: white, pink, red, red, black is
    // recorded as white, red, black.
    if (LClasse != clNone && (LSuite.empty() || LSuite.back() != LClasse)) LSuite.push_back(LClasse);
  }
  EXPECT_EQ(LSuite, (std::vector<TColor>{clWhite, clRed, clBlack, clRed, clWhite}));
  TexteContoure(C, 60, 5, u"I", clBlack, clBlue, 1);
  // The area starts 5 pixels left of the text position so that an outline spilling over that side
  // is counted too.
  EXPECT_GT(CompterPixels(*FBitmap, TRect(55, 0, 100, 40), clBlue), 0);
  GarderImageTest(FBitmap->Image(), "texte-halo");
}

}  // namespace
