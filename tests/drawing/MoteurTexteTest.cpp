// Our text engine under the fake metrics (em 10: every character 5 pixels wide,
// lines 10 pixels high), then a few smoke tests with real fonts.
#include <gtest/gtest.h>

#include <QPainter>

#include "OutilsTestDessin.h"
#include "drawing/MoteurTexte.h"

namespace {

// Calls the layout function directly on a metrics object, with no canvas in between, so the
// expected positions can be worked out by hand from the 5 by 10 cell.
class MoteurTexte : public TestDessin {
 protected:
  std::shared_ptr<const IMetriquesPolice> FMetriques =
      CreerFabriqueMetriquesFactices()->Metriques(TypeDescriptionPolice{u"Arial", 10, {}});

  TMiseEnPageTexte Mise(StringView ATexte, TRect R, uint32_t AFlags) {
    return MettreEnPageTexte(*FMetriques, ATexte, R, AFlags);
  }
  // Keeps just the text of the lines, so that a wrong split is reported as two readable lists.
  static std::vector<String> Textes(const TMiseEnPageTexte& M) {
    std::vector<String> L;
    for (const auto& Ligne : M.Lignes) L.push_back(Ligne.Texte);
    return L;
  }
};

TEST_F(MoteurTexte, LesMetriquesFactices) {
  EXPECT_EQ(FMetriques->Hauteur(), 10);
  EXPECT_EQ(FMetriques->Ascent(), 8);
  EXPECT_EQ(FMetriques->LargeurTexte(u"abc"), 15);
  // Bold characters are 6 pixels wide instead of 5, hence 18 for three. This lets a test notice
  // when the style is lost on the way to the metrics.
  auto LGras = CreerFabriqueMetriquesFactices()->Metriques(TypeDescriptionPolice{u"Arial", 10, {fsBold}});
  EXPECT_EQ(LGras->LargeurTexte(u"abc"), 18);
  TRect B;
  ASSERT_TRUE(FMetriques->BoiteEncre(u" ab ", B));
  // The ink box leaves out the outer spaces: it starts after one space at 5 and ends after two
  // letters at 15. Text made of spaces alone has no ink and answers false.
  EXPECT_EQ(B, TRect(5, 0, 15, 10));
  EXPECT_FALSE(FMetriques->BoiteEncre(u"   ", B));
}

// Each case is laid out twice: Lignes, Positions and Hauteur describe the normal pass, Calcul the
// rectangle from a second pass with DT_CALCRECT added.
struct TCasMiseEnPage {
  const char* Nom;
  const char16_t* Texte;
  TRect R;
  uint32_t Flags;
  std::vector<String> Lignes;
  std::vector<TPoint> Positions;  // of the lines' cells (empty: not checked)
  TRect Calcul;                   // checked with DT_CALCRECT
  // Counted from the top of the rectangle, so it includes the offset of vertical alignment:
  // centring a line of 10 in 20 gives 5 + 10 = 15, and bottom alignment gives 10 + 10 = 20.
  int32_t Hauteur;
};

TEST_F(MoteurTexte, TableDeMiseEnPage) {
  // With "abc" 15 wide, centring starts at 10 + (100 - 15) / 2, cut down to 52, and right
  // alignment at 110 - 15 = 95.
  const TRect R(10, 20, 110, 40);  // 100 × 20
  // The ellipsis takes 15 pixels, so "abcdefghij" in 30 keeps three letters. In the overflow case
  // only "aa bb" fits whole in a height of 15; it must carry the ellipsis, which leaves room for
  // "aa " and, once the space is dropped, gives "aa...". An expanded tab moves to the next
  // multiple of 8 characters: "b" starts at 40 and the text is 45 wide.
  const TCasMiseEnPage LCas[] = {
      {"gauche", u"abc", R, DT_SINGLELINE, {u"abc"}, {{10, 20}}, {10, 20, 25, 30}, 10},
      {"centre", u"abc", R, DT_SINGLELINE | DT_CENTER, {u"abc"}, {{52, 20}}, {10, 20, 25, 30}, 10},
      {"droite", u"abc", R, DT_SINGLELINE | DT_RIGHT, {u"abc"}, {{95, 20}}, {10, 20, 25, 30}, 10},
      {"centre vertical", u"abc", R, DT_SINGLELINE | DT_VCENTER, {u"abc"}, {{10, 25}}, {10, 20, 25, 30}, 15},
      {"bas", u"abc", R, DT_SINGLELINE | DT_BOTTOM, {u"abc"}, {{10, 30}}, {10, 20, 25, 30}, 20},
      {"vertical sans ligne seule ignore", u"abc", R, DT_VCENTER, {u"abc"}, {{10, 20}}, {10, 20, 25, 30}, 10},
      {"lignes du texte",
       u"a\r\nbb\ncc\rd",
       R,
       0,
       {u"a", u"bb", u"cc", u"d"},
       {{10, 20}, {10, 30}, {10, 40}, {10, 50}},
       {10, 20, 20, 60},
       40},
      {"ligne seule: fins de ligne en espaces", u"a\r\nb\nc", R, DT_SINGLELINE, {u"a b c"}, {}, {10, 20, 35, 30}, 10},
      {"coupure aux espaces",
       u"aaa bbb ccc",
       TRect(0, 0, 40, 100),
       DT_WORDBREAK,
       {u"aaa bbb", u"ccc"},
       {{0, 0}, {0, 10}},
       {0, 0, 35, 20},
       20},
      {"coupure: espaces de coupure retires",
       u"aa    bb",
       TRect(0, 0, 20, 100),
       DT_WORDBREAK,
       {u"aa", u"bb"},
       {},
       {0, 0, 10, 20},
       20},
      {"coupure: mot long non coupe sans ellipse",
       u"abcdefghij kl",
       TRect(0, 0, 20, 100),
       DT_WORDBREAK,
       {u"abcdefghij", u"kl"},
       {},
       {0, 0, 50, 20},
       20},
      {"coupure: paragraphe vide",
       u"a\n\nb",
       TRect(0, 0, 20, 100),
       DT_WORDBREAK,
       {u"a", u"", u"b"},
       {},
       {0, 0, 5, 30},
       30},
      {"ellipse de fin sur une ligne",
       u"abcdefghij",
       TRect(0, 0, 30, 10),
       DT_SINGLELINE | DT_END_ELLIPSIS,
       {u"abc..."},
       {},
       {0, 0, 50, 10},
       10},
      {"ellipse: espaces avant retires",
       u"ab   cdefgh",
       TRect(0, 0, 35, 10),
       DT_SINGLELINE | DT_END_ELLIPSIS,
       {u"ab..."},
       {},
       {0, 0, 55, 10},
       10},
      {"ellipse: rien ne tient",
       u"abcdef",
       TRect(0, 0, 10, 10),
       DT_SINGLELINE | DT_END_ELLIPSIS,
       {u"..."},
       {},
       {0, 0, 30, 10},
       10},
      {"ellipse: le texte tient",
       u"abc",
       TRect(0, 0, 15, 10),
       DT_SINGLELINE | DT_END_ELLIPSIS,
       {u"abc"},
       {},
       {0, 0, 15, 10},
       10},
      {"ellipse de mot: tout mot trop long",
       u"abcdefghij kl",
       TRect(0, 0, 20, 100),
       DT_WORDBREAK | DT_WORD_ELLIPSIS,
       {u"a...", u"kl"},
       {},
       {0, 0, 50, 20},
       20},
      {"ellipse de fin: seulement le dernier mot",
       u"abcdefghij kl mnopqrstu",
       TRect(0, 0, 20, 100),
       DT_WORDBREAK | DT_END_ELLIPSIS,
       {u"abcdefghij", u"kl", u"m..."},
       {},
       {0, 0, 50, 30},
       30},
      {"debordement vertical: la derniere ligne entiere montre la coupure",
       u"aa bb cc dd",
       TRect(0, 0, 30, 15),
       DT_WORDBREAK | DT_END_ELLIPSIS,
       {u"aa..."},
       {},
       {0, 0, 25, 20},
       10},
      {"debordement vertical sans ellipse: tout est rendu",
       u"aa bb cc dd",
       TRect(0, 0, 30, 15),
       DT_WORDBREAK,
       {u"aa bb", u"cc dd"},
       {},
       {0, 0, 25, 20},
       20},
      {"controle d'edition: ligne partielle retiree",
       u"aa bb cc dd",
       TRect(0, 0, 30, 15),
       DT_WORDBREAK | DT_EDITCONTROL,
       {u"aa bb"},
       {},
       {0, 0, 25, 20},
       10},
      {"prefixe", u"&Fichier && co", R, DT_SINGLELINE, {u"Fichier & co"}, {}, {10, 20, 70, 30}, 10},
      {"sans prefixe", u"&Fichier", R, DT_SINGLELINE | DT_NOPREFIX, {u"&Fichier"}, {}, {10, 20, 50, 30}, 10},
      {"tabulation sans expansion: une espace", u"a\tb", R, DT_SINGLELINE, {u"a b"}, {}, {10, 20, 25, 30}, 10},
      {"tabulation etendue", u"a\tb", R, DT_SINGLELINE | DT_EXPANDTABS, {u"a\tb"}, {}, {10, 20, 55, 30}, 10},
      {"texte vide", u"", R, DT_WORDBREAK, {}, {}, {10, 20, 10, 20}, 0},
  };
  for (const TCasMiseEnPage& C : LCas) {
    // Adds the case name to any failure below, since the table rows share the same assertions.
    SCOPED_TRACE(C.Nom);
    TMiseEnPageTexte M = Mise(C.Texte, C.R, C.Flags);
    EXPECT_EQ(Textes(M), C.Lignes);
    EXPECT_EQ(M.Hauteur, C.Hauteur);
    // Bounded by both sizes: a missing line has already been reported by the text comparison and
    // must not lead to a read past the end.
    for (size_t i = 0; i < C.Positions.size() && i < M.Lignes.size(); ++i) {
      EXPECT_EQ(M.Lignes[i].X, C.Positions[i].X) << i;
      EXPECT_EQ(M.Lignes[i].Y, C.Positions[i].Y) << i;
    }
    // The calculated rectangle describes the text before any cut. "abcdefghij" measures 50 even
    // where the ellipsis shortens it to 30, and dropped lines still count in the height.
    TMiseEnPageTexte LCalcul = Mise(C.Texte, C.R, C.Flags | DT_CALCRECT);
    EXPECT_EQ(LCalcul.Rect, C.Calcul);
  }
}

// Souligne is an index into the text of its own line, after the ampersand is removed, with -1 for
// no underline.
TEST_F(MoteurTexte, SoulignementDuPrefixe) {
  TMiseEnPageTexte M = Mise(u"&Fichier", TRect(0, 0, 100, 10), DT_SINGLELINE);
  EXPECT_EQ(M.Lignes[0].Souligne, 0);
  // DT_HIDEPREFIX still consumes the ampersand; only the underline goes away.
  M = Mise(u"Ou&vrir", TRect(0, 0, 100, 10), DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(M.Lignes[0].Texte, u"Ouvrir");
  EXPECT_EQ(M.Lignes[0].Souligne, -1);
  // "un deux" is 35 wide and fits in 40, but the third word would make it 65. The index must be
  // recounted from the start of the second line.
  M = Mise(u"un deux &trois", TRect(0, 0, 40, 100), DT_WORDBREAK);
  ASSERT_EQ(M.Lignes.size(), 2u);
  EXPECT_EQ(M.Lignes[0].Souligne, -1);
  EXPECT_EQ(M.Lignes[1].Texte, u"trois");
  EXPECT_EQ(M.Lignes[1].Souligne, 0);
  // A cut removes an underline that falls in the ellipsis.
  M = Mise(u"abcdef&g", TRect(0, 0, 30, 10), DT_SINGLELINE | DT_END_ELLIPSIS);
  // The text is 35 wide for 30 available, so three letters stay before the dots, and the
  // underlined "g" at index 6 is gone.
  EXPECT_EQ(M.Lignes[0].Souligne, -1);
}

TEST_F(MoteurTexte, CouperAvecEllipseEtTexteSurrogat) {
  // The dots use 15 of the 25 pixels, which leaves exactly two characters.
  EXPECT_EQ(CouperAvecEllipse(*FMetriques, u"abcdef", 25), u"ab...");
  // A surrogate pair is one character, never split.
  EXPECT_EQ(CouperAvecEllipse(*FMetriques, u"a\U0001F600bcd", 25), u"a\U0001F600...");
  // One pixel less leaves 9 after the dots, room for one character. The whole pair is dropped, not
  // just its second half.
  EXPECT_EQ(CouperAvecEllipse(*FMetriques, u"a\U0001F600bcd", 24), u"a...");
}

// Checks that the canvas reaches the same results as the direct calls: DT_CALCRECT returns the
// height and rewrites the rectangle, narrowing it from 40 to the 35 of its widest line.
TEST_F(MoteurTexte, LeCanevasCalculeEtDessineParLeMoteur) {
  TBitmap B(100, 40);
  TCanvas& C = B.Canvas();
  C.Font().SetHeight(-10);
  TRect R(0, 0, 40, 40);
  EXPECT_EQ(C.DrawText(u"aaa bbb ccc", R, DT_WORDBREAK | DT_CALCRECT), 20);
  EXPECT_EQ(R, TRect(0, 0, 35, 20));
  EXPECT_EQ(C.TextExtent(u"abcd"), (TSize{20, 10}));
}

// Real fonts: what is drawn stays in its rectangle and an opaque brush fills the
// line's background; none of these asserts a width of real text.
class MoteurTextePolicesReelles : public ::testing::Test {
 protected:
  // Held as a member so that dark mode stays off for the whole test, as the pixel checks compare
  // with fixed colours such as clWhite.
  TModeSombreTemporaire FClair{false};
};

TEST_F(MoteurTextePolicesReelles, LeTexteDessineResteDansSonRectangle) {
  auto B = BitmapRempli(200, 60, clWhite);
  TCanvas& C = B->Canvas();
  C.Font().SetName(u"Arial");
  C.Font().SetHeight(-16);
  C.Font().SetColor(clBlack);
  // With a clear brush no background is painted, so a pixel that is no longer white must be ink.
  C.Brush().SetStyle(bsClear);
  TRect R(10, 10, 60, 30);
  C.DrawText(u"Bonjour le monde entier", R, DT_SINGLELINE);
  GarderImageTest(B->Image(), "moteur-texte-decoupe");
  int LDedans = 0, LDehors = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      // Counts partly covered edge pixels as ink too, so even a faint trace outside the rectangle
      // is caught.
      bool LEncre = Pixel(*B, x, y) != clWhite;
      (R.Contains(TPoint{x, y}) ? LDedans : LDehors) += LEncre;
    }
  // Without this lower bound a blank image would also pass the check for ink outside.
  EXPECT_GT(LDedans, 20);
  EXPECT_EQ(LDehors, 0);
}

TEST_F(MoteurTextePolicesReelles, FondOpaqueDeLaLigneEtPolicesSubstituees) {
  auto B = BitmapRempli(200, 40, clWhite);
  TCanvas& C = B->Canvas();
  C.Font().SetName(u"Arial");
  C.Font().SetHeight(-12);
  C.Font().SetColor(clBlack);
  // Giving the brush a colour ends any clear style and makes the text background opaque.
  C.Brush().SetColor(0x00FFFF);
  TRect R(0, 0, 200, 40);
  C.DrawText(u"iii", R, DT_SINGLELINE);
  int32_t LLargeur = C.TextWidth(u"iii");
  EXPECT_EQ(Pixel(*B, 0, 0), 0x00FFFF);  // the cell's corner, under no ink
  // The fill follows the width of the line, not the rectangle: just past the text the bitmap is
  // still white although R goes on to 200.
  EXPECT_EQ(Pixel(*B, LLargeur + 2, 2), clWhite);
  // An explicit mode overrides the one implied by the brush, but only until the brush is next
  // changed.
  C.SetBkMode(TRANSPARENT);
  EXPECT_EQ(C.GetBkMode(), TRANSPARENT);
  C.Brush().SetColor(clRed);  // a brush change goes back to the brush's mode
  EXPECT_EQ(C.GetBkMode(), OPAQUE);
  // Arial and Courier New are measured in metric-compatible faces: Courier's
  // characters all have one advance.
  C.Font().SetName(u"Courier New");
  EXPECT_EQ(C.TextWidth(u"iiii"), C.TextWidth(u"MMMM"));
  C.Font().SetName(u"Arial");
  // The reverse check: a proportional face must give different widths, otherwise the equality for
  // Courier New would prove nothing about the face chosen.
  EXPECT_LT(C.TextWidth(u"iiii"), C.TextWidth(u"MMMM"));
}

}  // namespace
