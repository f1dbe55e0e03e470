// The glyph font: the resource's face and coverage (fc-scan, fontTools), the
// layout of a pictogram and its overlay, the overlay colours, and pictograms
// drawn into images (no test depends on glyph shapes).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <fstream>
#include <set>
#include <sstream>

#include "Oracle.h"
#include "OutilsTestDessin.h"
#include "base/Ressources.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/ImagePng.h"
#include "drawing/NomsGlyphesTessFont.h"
#include "drawing/RessourcesGraphiques.h"

namespace {

TEST(PoliceTessFont, LaRessourceDonneLaFaceEtToutesLesCouleursDeCodes) {
  // Without the font the checks below mean nothing, hence the ASSERT. The second call must succeed
  // as well, since several callers may each ask for the font.
  ASSERT_TRUE(ChargerPoliceTessFont());
  EXPECT_TRUE(ChargerPoliceTessFont());  // once
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Tess-Font")));
  auto LOctets = OctetsRessourceGraphique(CRessourceTessFont, CTypeRessourceBrute);
  const std::string LFichier = oracle::DossierTemporaire() + "/TessFont.ttf";
  {
    // The inner block closes the stream, and so flushes the data, before the external tools open
    // the file.
    std::ofstream f(LFichier, std::ios::binary);
    f.write(reinterpret_cast<const char*>(LOctets->data()), std::streamsize(LOctets->size()));
  }
  EXPECT_EQ(oracle::Executer("fc-scan --format '%{family}' '" + LFichier + "'", ""), "Tess-Font");
  // Fonttools lists the character codes the font really covers, from 0xE000 up, as hexadecimal
  // words. Lower codes are left out because the name table is compared only with the pictogram
  // range.
  std::string LCodes = oracle::Executer(
      "/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
      "import sys\n"
      "print(' '.join('%04X' % c for c in sorted(TTFont(sys.argv[1]).getBestCmap()) if c >= 0xE000))\" '" +
          LFichier + "'",
      "");
  // Two sets are compared, so order and repeated codes do not matter, but a glyph without a name
  // and a name without a glyph both fail. Each word is read in base 16: F00C becomes 61452.
  std::set<int> LDansPolice;
  std::istringstream s(LCodes);
  std::string LCode;
  while (s >> LCode) LDansPolice.insert(std::stoi(LCode, nullptr, 16));
  std::set<int> LAttendus;
  for (const auto& G : NomsGlyphesTessFont()) LAttendus.insert(G.Code);
  EXPECT_EQ(LDansPolice, LAttendus);
}

// Gives each test a fresh white bitmap of 120 × 60, the glyph font and a black canvas font. White
// is the reference for "nothing drawn" in the pixel counts, so tests should draw in other colours
// when they look for ink.
class GlypheTessFont : public TestDessin {
 protected:
  void SetUp() override {
    TestDessin::SetUp();
    ChargerPoliceTessFont();
    FBitmap = BitmapRempli(120, 60, clWhite);
    Canvas().Font().SetColor(clBlack);
  }
  TCanvas& Canvas() { return FBitmap->Canvas(); }
  std::unique_ptr<TBitmap> FBitmap;
};

TEST_F(GlypheTessFont, CodesGlyphesEtAjustement) {
  // U+E000 itself does not count as a glyph code, while U+E001 does, even after ordinary text.
  EXPECT_FALSE(ContientCodeGlyphe(u"abc\uE000"));
  EXPECT_TRUE(ContientCodeGlyphe(u"a\uE001"));
  TSize S{20, 40};
  Canvas().Font().SetName(u"Arial");
  Canvas().Font().SetHeight(-11);
  // Fake metrics: a glyph at cell 40 is 20 wide (no bold for a glyph text).
  EXPECT_TRUE(AjusterGlypheALaLargeur(Canvas(), S, u"\uF00C"));
  // The glyph already fits, so the size is unchanged. The canvas font must also come back as Arial
  // at -11, whatever font was selected for measuring.
  EXPECT_EQ(S, (TSize{20, 40}));
  EXPECT_EQ(Canvas().Font().GetName(), u"Arial");
  EXPECT_EQ(Canvas().Font().GetHeight(), -11);
  TypeDrawInfo D;
  // The alignment calls work in place, each starting from the zone left by the previous one.
  // Centring a width of 30 in 100 gives a left edge of (100 - 30) / 2 = 35 and a right edge of 65.
  D.ZoneRect = TRect(0, 0, 100, 40);
  D.Size = TSize{30, 20};
  D.FontHeight = 20;
  D.HAlign(taCenter, false);
  EXPECT_EQ(D.ZoneRect, TRect(35, 0, 65, 40));
  D.HAlign(taRightJustify, true);  // square: max(30, min(20, 20))
  EXPECT_EQ(D.ZoneRect, TRect(35, 0, 65, 40));
  // Vertical alignment moves only the top: (40 - 20) / 2 = 10 when centred, then 40 - 20 = 20 at
  // the bottom. The bottom edge stays at 40 in both cases.
  D.VAlign(taVerticalCenter);
  EXPECT_EQ(D.ZoneRect, TRect(35, 10, 65, 40));
  D.VAlign(taAlignBottom);
  EXPECT_EQ(D.ZoneRect, TRect(35, 20, 65, 40));
}

TEST_F(GlypheTessFont, MiseEnPageDuPictogrammeEtDeSaSuperposition) {
  // A 40 × 40 box: the glyph fills it (cell 40, 20 wide), the overlay is a glyph
  // measured in 20 × 20 (cell 20, 10 wide) at the right edge of a square box.
  TypeMiseEnPageTessFont L = MiseEnPageTessFont(Canvas(), TRect(0, 0, 40, 40), u"\uF188", taLeftJustify, taAlignTop,
                                                0xF00C, u"", fspAucunHalo, taAlignBottom);
  EXPECT_EQ(L.Principal.FontHeight, 40);
  EXPECT_EQ(L.Principal.ZoneRect, TRect(0, 0, 40, 40));  // square: max(20, min(40, 40))
  // Right edge 40 less the overlay's width of 10 gives 30; bottom edge 40 less its height of 20
  // gives 20.
  EXPECT_EQ(L.Superposition.ZoneRect, TRect(30, 20, 40, 40));
  EXPECT_EQ(L.Fond, fspAucunHalo);
  // An overlay text forces the rectangle backing.
  L = MiseEnPageTessFont(Canvas(), TRect(0, 0, 40, 40), u"\uF188", taLeftJustify, taAlignTop, 0xF00C, u"3", fspDisque,
                         taAlignTop);
  EXPECT_EQ(L.Fond, fspRectangle);
  // The text replaces the glyph 0xF00C that was passed along with it.
  EXPECT_EQ(L.Superposition.Texte, u"3");
  // Plain text: bold Arial, the ink scaled to the box's height (fake ink: the whole cell).
  L = MiseEnPageTessFont(Canvas(), TRect(0, 0, 100, 20), u"AB", taLeftJustify, taAlignTop, 0, u"", fspAucunHalo,
                         taAlignTop);
  EXPECT_EQ(L.Principal.FontName, u"Arial");
  EXPECT_TRUE(L.Principal.FontStyles.Contains(fsBold));
  EXPECT_EQ(L.Principal.Size, (TSize{22, 20}));
  // The zone shrinks to the measured text, 22 wide out of the 100 available, so callers can place
  // something after it.
  EXPECT_EQ(L.Principal.ZoneRect, TRect(0, 0, 22, 20));
  // Code 0 together with an empty text means no overlay.
  EXPECT_TRUE(L.Superposition.Texte.empty());
  // Measure only: the box, nothing drawn.
  const TypeInfoChar I = TypeInfoChar::CreateBasic(0xF188, clNone, efsNormal, rNormal);
  // Without drawing options the call returns the area the pictogram would take: a cell of 40 is 20
  // wide in the fake metrics, so the box ends at 5 + 20 = 25.
  EXPECT_EQ(DessinerInfoChar(Canvas(), TRect(5, 5, 45, 45), I), TRect(5, 5, 25, 45));
  EXPECT_EQ(CompterPixels(*FBitmap, TRect(0, 0, 120, 60), clWhite), 120 * 60);
}

TEST_F(GlypheTessFont, ParametresDeSuperposition) {
  // The expected greens, blues and reds are those of the light theme, so the theme is fixed first.
  TModeSombreTemporaire LClair(false);
  // Purple is found in no other expected colour, which proves that fcBaseColor takes the canvas
  // font's colour.
  Canvas().Font().SetColor(clPurple);
  // The rows show which rule wins. A check stays green even when blue is asked for, and only its
  // shade changes when pressed. The disabled state beats both the base colour and an explicit
  // orange, giving the grey at index 5. Without a requested colour a lock is red, but a question
  // mark takes the dark grey at index 8, or white when pressed.
  struct {
    const char* Nom;
    TypeTessFontSuperposition S;
    TypeTessFontColor C;
    TypeTessFontState E;
    TypeCodeChar Code;
    TColor Couleur;
    TypeFondSuperposition Fond;
  } LCas[] = {
      {"coche verte", fsCheckAll, fcNone, efsNormal, 0xF00C, 0x008000, fspAucunHalo},
      {"coche verte enfoncee", fsCheckAll, fcBlue, efsDown, 0xF00C, 0xC0DCC0, fspAucunHalo},
      {"cadenas bleu", fsLock, fcBlue, efsNormal, 0xF023, 0xFF0000, fspDisque},
      {"cadenas sans couleur", fsLock, fcNone, efsNormal, 0xF023, 0x1E00DC, fspDisque},
      {"question sans couleur", fsQuestion, fcNone, efsNormal, 0xF128, CouleursNeutres[8], fspRectangle},
      {"question enfoncee", fsQuestion, fcNone, efsDown, 0xF128, 0xFFFFFF, fspRectangle},
      {"couleur de base", fsMail, fcBaseColor, efsNormal, 0xF1FA, clPurple, fspDisque},
      {"couleur de base desactivee", fsMail, fcBaseColor, efsDisabled, 0xF1FA, CouleursNeutres[5], fspDisque},
      {"desactive", fsDelete, fcOrange, efsDisabled, 0xF00D, CouleursNeutres[5], fspDisque},
      {"aucune", fsNone, fcNone, efsNormal, 0, CouleursNeutres[8], fspAucunHalo},
  };
  for (const auto& L : LCas) {
    TypeParametresSuperposition P = ParametresSuperposition(Canvas(), L.S, L.C, L.E);
    EXPECT_EQ(P.Code, L.Code) << L.Nom;
    EXPECT_EQ(P.Couleur, L.Couleur) << L.Nom;
    EXPECT_EQ(P.Fond, L.Fond) << L.Nom;
  }
  EXPECT_EQ(CouleurImpliciteSuperposition(fsVS), fcRed);
  EXPECT_EQ(CouleurImpliciteSuperposition(fsCheckPartial), fcGrayed);
  // The lock declares no implied colour here, although the table above expects a lock without
  // colour to come out red; the two functions answer different questions and must not be merged.
  EXPECT_EQ(CouleurImpliciteSuperposition(fsLock), fcNone);
}

// Runs the same fixture with Qt's real font metrics. They are put in place after the inherited
// set-up, so they are the ones in force in the test body. Results then depend on font rendering,
// which is why these tests use tolerances and minimum counts.
class GlypheTessFontReel : public GlypheTessFont {
 protected:
  void SetUp() override {
    GlypheTessFont::SetUp();
    FEnv->Metriques = CreerFabriqueMetriquesQt();
  }
  // The box of the pixels that are not white.
  TRect Encre(const TRect& R) {
    // The box starts inside out, so the first ink pixel sets all four edges. Right and Bottom are
    // exclusive, hence the + 1. An area without ink returns the inverted box, with negative width
    // and height.
    TRect B(R.Right, R.Bottom, R.Left, R.Top);
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x)
        if (Pixel(*FBitmap, x, y) != clWhite) {
          B.Left = std::min(B.Left, x), B.Top = std::min(B.Top, y);
          B.Right = std::max(B.Right, x + 1), B.Bottom = std::max(B.Bottom, y + 1);
        }
    return B;
  }
};

TEST_F(GlypheTessFontReel, TexteSimpleEncreAuCoinEtHauteDeLaBoite) {
  TypeInfoChar I = TypeInfoChar::CreateBaseString(u"AB", clBlack, efsNormal);
  DessinerInfoCharAvecOptions(Canvas(), TRect(10, 10, 110, 30), I, taLeftJustify, taAlignTop, clNone);
  GarderImageTest(FBitmap->Image(), "texte-simple-tessfont");
  TRect E = Encre(TRect(0, 0, 120, 60));
  EXPECT_NEAR(E.Left, 10, 1);
  EXPECT_NEAR(E.Top, 10, 1);
  // The text is scaled to the height of its box, 30 - 10 = 20, and not stretched to the width of
  // 100. The margins allow for smoothed edges.
  EXPECT_NEAR(E.Height(), 20, 2);
  EXPECT_LT(E.Width(), 100);
}

TEST_F(GlypheTessFontReel, CocheVerteAuBordDroitAvecHalo) {
  TypeInfoChar I = TypeInfoChar::CreateFull(0xF188, fsCheckAll, taAlignBottom, fcNone, efsNormal);
  // The main glyph is black, so green pixels can come only from the overlay.
  I.FontColor = clBlack;
  TRect R = DessinerInfoCharAvecOptions(Canvas(), TRect(0, 0, 40, 40), I, taLeftJustify, taAlignTop, clNone);
  EXPECT_EQ(R.Width(), R.Height());
  GarderImageTest(FBitmap->Image(), "coche-verte-superposee");
  // Green pixels, all in the bottom-right quarter of the square box.
  int LVertsDansLeCoin =
      CompterPixels(*FBitmap, TRect(R.Right - R.Width() / 2, R.Top + R.Height() / 2, R.Right, R.Bottom), 0x008000);
  int LVerts = CompterPixels(*FBitmap, TRect(0, 0, 120, 60), 0x008000);
  EXPECT_GT(LVertsDansLeCoin, 5);
  // Equal counts mean that no green pixel lies outside the corner; the minimum above rules out the
  // case where both are zero.
  EXPECT_EQ(LVerts, LVertsDansLeCoin);
  EXPECT_EQ(Canvas().Font().GetColor(), clBlack);
  // Pressed: the light green.
  auto B = BitmapRempli(40, 40, clWhite);
  I.PictoState = efsDown;
  DessinerInfoCharAvecOptions(B->Canvas(), TRect(0, 0, 40, 40), I, taLeftJustify, taAlignTop, clNone);
  EXPECT_GT(CompterPixels(*B, TRect(20, 20, 40, 40), 0xC0DCC0), 5);
}

TEST_F(GlypheTessFontReel, PngBitmapEtBalise) {
  // An empty pictogram is not an error: it gives a null image and an empty tag, so callers must
  // test the pointer.
  EXPECT_EQ(PngDepuisInfoChar(TSize{16, 16}, TypeInfoChar::Empty(), true, clBlack), nullptr);
  EXPECT_EQ(BaliseImageInfoChar(16, TypeInfoChar::Empty(), clBlack), u"");
  TypeInfoChar I = TypeInfoChar::CreateBasic(0xF023, clNone, efsNormal, rNormal);
  auto LPng = PngDepuisInfoChar(TSize{24, 24}, I, true, clRed);
  ASSERT_TRUE(LPng);
  QImage Q = LPng->VersQImage();
  EXPECT_EQ(qAlpha(Q.pixel(0, 0)), 0);  // white became transparent
  // Only fully opaque pure red is counted, which leaves out the blended pixels on the glyph's
  // edges.
  int LRouges = 0;
  for (int y = 0; y < Q.height(); ++y)
    for (int x = 0; x < Q.width(); ++x) LRouges += Q.pixel(x, y) == qRgba(255, 0, 0, 255);
  EXPECT_GT(LRouges, 20);
  String LBalise = BaliseImageInfoChar(16, I, clBlack);
  // Searching from position 0 only and comparing with 0 tests how the tag starts. The two spaces
  // after img belong to the expected text.
  EXPECT_EQ(LBalise.rfind(u"<img  src=\"data:image/png;base64,", 0), 0u);
  auto LBitmap = BitmapInfoChar(I, TSize{20, 20}, clYellow);
  EXPECT_TRUE(LBitmap->GetTransparent());
  // The background colour is also the transparent one, so the corner pixel is stored as yellow but
  // is meant not to show.
  EXPECT_EQ(LBitmap->GetTransparentColor(), clYellow);
  EXPECT_EQ(Pixel(*LBitmap, 0, 0), clYellow);
}

TEST_F(GlypheTessFontReel, PictogrammeDansUnePastille) {
  TypeInfoChar I = TypeInfoChar::CreateFull(0xF007, fsLock, taAlignBottom, fcNone, efsNormal);
  const TCtrlColors LCouleurs = TCtrlColors::CreateMulti(clWhite, 0xB57332, 0x884B11);
  TypeResultatForme R =
      DessinerFormeTessFont(Canvas(), TRect(10, 10, 40, 40), I, csCircle, LCouleurs, sRemplie, pSans, false, true);
  GarderImageTest(FBitmap->Image(), "pastille-tessfont");
  EXPECT_EQ(R.CouleurPinceau, 0xB57332);
  // This point is 13 pixels left of the centre (25, 25) of a circle of radius 15: inside the disc,
  // yet far enough out to miss the pictogram.
  EXPECT_EQ(Pixel(*FBitmap, 12, 25), 0xB57332);
  EXPECT_GT(CompterPixels(*FBitmap, TRect(10, 10, 40, 40), clWhite), 10);  // the white pictogram
  EXPECT_GT(CompterPixels(*FBitmap, TRect(10, 10, 40, 40), 0x1E00DC), 3);  // the red lock
  // The glyph font must not remain selected on the canvas once the drawing is done.
  EXPECT_EQ(Canvas().Font().GetName(), u"Tahoma");
}

}  // namespace
