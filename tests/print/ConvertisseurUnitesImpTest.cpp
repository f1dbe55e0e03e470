/*
 * Checks the conversions between lengths and pixels: first the resolution a converter takes, then
 * the figures it derives from it, and last the converter shared through ConvertisseurCourant. With
 * no printer the expected resolutions are 600 dots per inch for the page and 96 for the screen,
 * and the tables use them beside manual converters set to other values. Each table calls the
 * conversions while it is being built, so its converters must be set up first and the loop only
 * compares.
 */
#include <QImage>
#include <cmath>

#include "OutilsTestImpression.h"
#include "print/ConvertisseurUnitesImp.h"

namespace {
class ConvertisseurUnites : public TestImpression {};

TEST_F(ConvertisseurUnites, SansImprimanteLeGenreImprimanteTravailleA600) {
  TConvertisseurUnitesImp C(ghcImprimante);
  EXPECT_EQ(C.GetPixelsPerInchPrinter(), (TSize{600, 600}));
  EXPECT_EQ(C.GetPixelsPerInchScreen(), (TSize{96, 96}));
  EXPECT_EQ(TConvertisseurUnitesImp::GetPrinterHandle(), nullptr);
}

TEST_F(ConvertisseurUnites, ResolutionSelonLeGenre) {
  // QImage stores its resolution in dots per metre: 11811 × 0.0254 = 299.9994 must come out as
  // 300, and 7874 as 200. Different values on the two axes reveal a swap of X and Y.
  QImage LPeripherique(10, 10, QImage::Format_RGB32);
  LPeripherique.setDotsPerMeterX(11811);  // 300 dpi
  LPeripherique.setDotsPerMeterY(7874);   // 200 dpi
  // A context wins over the defaults for ghcImprimante and ghcEcran, which fall back to 600 and 96
  // without one. ghcManuel ignores the context and starts at 600 until its setter is called.
  struct Cas {
    const char* Nom;
    TypeGenreHandleConvertisseur Genre;
    QPaintDevice* Contexte;
    TSize Attendu;
  } LCas[] = {
      {"imprimante sans peripherique", ghcImprimante, nullptr, {600, 600}},
      {"imprimante sur un peripherique", ghcImprimante, &LPeripherique, {300, 200}},
      {"ecran sans peripherique", ghcEcran, nullptr, {96, 96}},
      {"ecran sur un peripherique", ghcEcran, &LPeripherique, {300, 200}},
      {"specifique", ghcSpecifique, &LPeripherique, {300, 200}},
      {"manuel", ghcManuel, &LPeripherique, {600, 600}},
  };
  for (const Cas& c : LCas) {
    TConvertisseurUnitesImp C(c.Genre, c.Contexte);
    EXPECT_EQ(C.GetPixelsPerInchPrinter(), c.Attendu) << c.Nom;
  }
  TConvertisseurUnitesImp LManuel(ghcManuel);
  LManuel.SetPixelsPerInchPrinter({1200, 1200});
  EXPECT_EQ(LManuel.GetPixelsPerInchPrinter(), (TSize{1200, 1200}));
  TConvertisseurUnitesImp LEcran(ghcEcran);
  LEcran.SetPixelsPerInchPrinter({1200, 1200});
  EXPECT_EQ(LEcran.GetPixelsPerInchPrinter(), (TSize{96, 96})) << "only a manual converter changes";
}

TEST_F(ConvertisseurUnites, TableDeConversionsEnPixels) {
  TConvertisseurUnitesImp C600(ghcImprimante);
  TConvertisseurUnitesImp C300(ghcManuel);
  C300.SetPixelsPerInchPrinter({300, 150});
  // At this resolution the unrounded pixel count equals the length in inches, which exposes the
  // rounding rule by itself.
  TConvertisseurUnitesImp C1(ghcManuel);
  C1.SetPixelsPerInchPrinter({1, 1});
  // Lengths pass through inches: 10 points are 10 × 600 / 72 = 83.33, hence 83, and 2970 tenths of
  // a millimetre are 297 / 25.4 × 600 = 7015.7, hence 7016. Towards the screen the factor is 96
  // over the printer resolution: 4961 × 96 / 600 = 793.76 gives 794.
  struct Cas {
    const char* Nom;
    int32_t Obtenu;
    int32_t Attendu;
  } LCas[] = {
      {"1 cm a 600", C600.CentimetresEnPixelsX(1), 236},
      {"1 cm a 600 vertical", C600.CentimetresEnPixelsY(1), 236},
      {"2.54 cm a 600", C600.CentimetresEnPixelsX(2.54), 600},
      {"10 points", C600.PicasEnPixelsY(10), 83},
      {"8 points", C600.PicasEnPixelsY(8), 67},
      {"2970 dixiemes de mm", C600.Convert10eMillimetresEnPixelsY(2970), 7016},
      {"2100 dixiemes de mm", C600.Convert10eMillimetresEnPixelsX(2100), 4961},
      {"1 pouce", C600.InchesEnPixelsX(1), 600},
      {"0.5 pouce vertical a 150", C300.InchesEnPixelsY(0.5), 75},
      // At one dot per inch halves round to even.
      {"un demi vers 0", C1.InchesEnPixelsX(0.5), 0},
      {"trois demis vers 2", C1.InchesEnPixelsX(1.5), 2},
      {"cinq demis vers 2", C1.InchesEnPixelsY(2.5), 2},
      {"1 cm a 300", C300.CentimetresEnPixelsX(1), 118},
      {"1 cm a 150", C300.CentimetresEnPixelsY(1), 59},
      {"10 mm a l'ecran", C600.MillimetresEnPixelsEcranX(10), 38},
      {"254 mm a l'ecran", C600.MillimetresEnPixelsEcranY(254), 960},
      {"600 pixels vers l'ecran", C600.PixelsEnPixelsEcranX(600), 96},
      {"4961 pixels vers l'ecran", C600.PixelsEnPixelsEcranX(4961), 794},
      {"150 pixels vers l'ecran a 150", C300.PixelsEnPixelsEcranY(150), 96},
  };
  for (const Cas& c : LCas) EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
}

TEST_F(ConvertisseurUnites, TableDeConversionsEnMillimetres) {
  TConvertisseurUnitesImp C(ghcImprimante);
  // The units differ although the names look alike: for one inch the printer pair returns 254.0,
  // in tenths of a millimetre, and the screen pair returns 25.4, in millimetres.
  struct Cas {
    const char* Nom;
    double Obtenu;
    double Attendu;
  } LCas[] = {
      {"600 pixels en dixiemes de mm", C.PixelsEnMillimetresX(600), 254.0},
      {"300 pixels verticaux", C.PixelsEnMillimetresY(300), 127.0},
      {"96 pixels d'ecran en mm", C.PixelsEcranXEnMillimetres(96), 25.4},
      {"48 pixels d'ecran verticaux", C.PixelsEcranYEnMillimetres(48), 12.7},
  };
  for (const Cas& c : LCas) EXPECT_NEAR(c.Obtenu, c.Attendu, 1e-9) << c.Nom;
}

TEST_F(ConvertisseurUnites, LeConvertisseurCourantEtLImprimanteDeReference) {
  EXPECT_FALSE(ConvertisseurCourantDefini());
  EXPECT_EQ(ConvertisseurCourant().GetPixelsPerInchPrinter(), (TSize{600, 600}));
  auto LManuel = std::make_unique<TConvertisseurUnitesImp>(ghcManuel);
  LManuel->SetPixelsPerInchPrinter({300, 300});
  ChangerConvertisseurCourant(std::move(LManuel));
  EXPECT_TRUE(ConvertisseurCourantDefini());
  EXPECT_EQ(ConvertisseurCourant().CentimetresEnPixelsX(1), 118);
  // Null drops the manual converter. If it stayed, its own 300 would satisfy the check on
  // ConvertisseurCourant below and prove nothing about the reference printer.
  ChangerConvertisseurCourant(nullptr);

  QImage LImprimante(10, 10, QImage::Format_RGB32);
  LImprimante.setDotsPerMeterX(11811);
  LImprimante.setDotsPerMeterY(11811);
  // The lambda captures LImprimante by reference, so it is valid only as long as this test's image
  // lives.
  DefinirImprimanteReference([&] { return std::optional<TypeImprimanteReference>({&LImprimante, {30, 60}}); });
  EXPECT_EQ(TConvertisseurUnitesImp::GetPrinterHandle(), &LImprimante);
  EXPECT_EQ(ConvertisseurCourant().GetPixelsPerInchPrinter(), (TSize{300, 300}));
  TConvertisseurUnitesImp C(ghcImprimante);
  EXPECT_EQ(C.GetPixelsPerInchPrinter(), (TSize{300, 300}));
}
}  // namespace
