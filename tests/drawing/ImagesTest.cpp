// PNG images: decoding and its limits, DPI enlargement, state strips cut from
// ImageMagick-made fixtures of every colour type (checked by pngcheck), the
// error strip, the red placeholder, our cubic resampler against ImageMagick's
// Catmull-Rom by PSNR, and the scaler's messages.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cmath>
#include <fstream>
#include <iterator>

#include "Oracle.h"
#include "OutilsTestDessin.h"
#include "base/Ressources.h"
#include "drawing/BaliseImage.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/ImagePng.h"
#include "drawing/RedimensionnementImage.h"
#include "drawing/RessourcesGraphiques.h"
#include "platform/AdresseException.h"

namespace {

// Reads the whole file in binary mode. A file that cannot be opened gives an empty array and no
// error, so the caller has to notice it.
TBytes LireFichier(const std::string& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return TBytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Makes a PNG with ImageMagick, checks it with pngcheck and registers it as a resource.
class FixturesPng : public TestDessin {
 protected:
  static std::string Dossier() {
    // The static local creates the folder on the first call only, so the fixtures and later files
    // of the suite share one place.
    static const std::string LDossier = oracle::DossierTemporaire();
    return LDossier;
  }
  // Because of the &&, pngcheck runs only if convert succeeded; a failure of either leaves out the
  // expected words and shows the tools' output. The check is an EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  static TBytes Fabriquer(const std::string& ANom, const std::string& AArguments, const std::string& AControle) {
    const std::string LChemin = Dossier() + "/" + ANom + ".png";
    std::string LSortie =
        oracle::Executer("convert " + AArguments + " '" + LChemin + "' && pngcheck '" + LChemin + "'", "");
    EXPECT_NE(LSortie.find(AControle), std::string::npos) << LSortie;
    return LireFichier(LChemin);
  }
  static void Enregistrer(const char16_t* ANom, const TBytes& AOctets) {
    AjouterRessource(ANom, CTypeRessourcePng, AOctets);
  }
  // Runs once before the first test of the suite. The resources are shared by the tests that
  // follow, which should treat them as read-only.
  static void SetUpTestSuite() {
    // A six-state strip 100 wide: the states are 16 wide, each of its own colour.
    std::string LEtats = "-size 100x16 xc:none";
    // The first colour has alpha 0x80, or 128, so that a test can see whether transparency
    // survives the cutting of a state.
    const char* LCouleurs[] = {"#ff000080", "#00ff00", "#0000ff", "#ffff00", "#00ffff", "#ff00ff"};
    // Both corners of a rectangle are included, so state i covers columns 16i to 16i + 15. The
    // last one ends at column 95, and columns 96 to 99 stay transparent.
    for (int i = 0; i < 6; ++i)
      LEtats += " -fill '" + std::string(LCouleurs[i]) + "' -draw 'rectangle " + std::to_string(16 * i) + ",0 " +
                std::to_string(16 * i + 15) + ",15'";
    Enregistrer(u"BandeRGBA", Fabriquer("bande-rgba", LEtats + " -define png:color-type=6", "RGB+alpha"));
    // Flattening on white removes the alpha channel, and the define then forces the PNG colour
    // type to be tested.
    Enregistrer(u"BandeRGB",
                Fabriquer("bande-rgb", LEtats + " -background white -flatten -define png:color-type=2", "24-bit RGB"));
    // The comma in the expected text matters: it keeps "grayscale+alpha" from passing as plain
    // grey.
    Enregistrer(u"BandeGris", Fabriquer("bande-gris", "-size 96x16 xc:gray50 -define png:color-type=0", "grayscale,"));
    Enregistrer(u"BandePalette",
                Fabriquer("bande-palette", LEtats + " -background white -flatten -define png:color-type=3", "palette"));
    Enregistrer(u"BandeGrisAlpha", Fabriquer("bande-gris-alpha", "-size 96x16 xc:'#80808080' -define png:color-type=4",
                                             "grayscale+alpha"));
    Enregistrer(u"Carre16",
                Fabriquer("carre16", "-size 16x16 gradient:red-blue -define png:color-type=2", "24-bit RGB"));
  }
};

TEST_F(FixturesPng, ChargementAuxDpiEtCompteurs) {
  TKVPngImage I;
  I.LoadFromResourceName(u"Carre16");
  EXPECT_EQ(I.GetWidth(), 16);
  EXPECT_FALSE(I.GetUpscaled());
  EXPECT_EQ(I.GetUpscaleCnt(), 1);
  EXPECT_EQ(I.GetNomRessource(), u"Carre16");
  EXPECT_EQ(I.GetTypeCouleur(), tcpCouleur);
  // At 144 DPI the factor is 144 / 96 = 1.5, so 16 pixels become 24. The screen is asked while
  // loading: the image loaded before this line keeps its size.
  FEnv->PPIEcran = [] { return 144; };
  TKVPngImage J;
  J.LoadFromResourceName(u"Carre16");
  EXPECT_EQ(J.GetWidth(), 24);
  EXPECT_EQ(J.GetHeight(), 24);
  EXPECT_TRUE(J.GetUpscaled());
  auto LSans = J.CloneNoDPI();
  EXPECT_EQ(LSans->GetWidth(), 16);
  // The image is already enlarged, so its DPI clone stays at 24 and is not multiplied a second
  // time to 36.
  EXPECT_EQ(J.CloneDPI()->GetWidth(), 24);
  // 120 / 96 = 1.25, and 16 * 1.25 = 20.
  FEnv->PPIEcran = [] { return 120; };
  TKVPngImage K;
  K.LoadFromResourceName(u"Carre16");
  EXPECT_EQ(K.GetWidth(), 20);
  // Loading a missing resource this way raises, unlike ChargerPngRessource, which returns a red
  // placeholder.
  EXPECT_THROW(K.LoadFromResourceName(u"Absente"), EResNotFound);
}

TEST_F(FixturesPng, BandesDEtatsSelonLeTypeDeCouleur) {
  TKVPngImage LBande;
  // Loaded without enlargement, so the columns are those drawn by the fixture whatever the screen.
  LBande.LoadFromResourceNameNoDPI(u"BandeRGBA");
  ASSERT_EQ(LBande.GetTypeCouleur(), tcpCouleurAlpha);
  TKVPngImage E;
  // States are numbered from 0, so 1 is the second one, drawn in green.
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(E, LBande, 1, 6);
  ASSERT_EQ(E.GetWidth(), 16);  // 100 div 6: the 4 rightmost columns belong to no state
  EXPECT_EQ(E.GetNomRessource(), u"BandeRGBA");
  EXPECT_EQ(E.VersQImage().pixel(5, 5), qRgba(0, 255, 0, 255));
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(E, LBande, 0, 6);
  EXPECT_EQ(qAlpha(E.VersQImage().pixel(5, 5)), 128);  // the alpha comes along
  EXPECT_EQ(qRed(E.VersQImage().pixel(5, 5)), 255);

  TKVPngImage LOpaque;
  LOpaque.LoadFromResourceNameNoDPI(u"BandeRGB");
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(E, LOpaque, 2, 6);
  EXPECT_EQ(E.GetWidth(), 16);
  // A state cut from an opaque strip loses its resource name, while one cut from a strip with
  // alpha keeps it.
  EXPECT_TRUE(E.GetNomRessource().empty());
  EXPECT_EQ(qAlpha(E.VersQImage().pixel(5, 5)), 255);
  EXPECT_EQ(E.VersQImage().pixel(5, 5), qRgb(0, 0, 255));

  // Strips of these three colour types are not cut: the destination must remain as it was. The
  // width alone would not prove it, since 96 / 6 is also 16, so the destination is loaded from
  // Carre16 first and its name is checked.
  for (const char16_t* LNom : {u"BandeGris", u"BandePalette", u"BandeGrisAlpha"}) {
    TKVPngImage LIntacte;
    LIntacte.LoadFromResourceNameNoDPI(LNom);
    TKVPngImage LEtat;
    LEtat.LoadFromResourceNameNoDPI(u"Carre16");
    TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(LEtat, LIntacte, 1, 6);
    EXPECT_EQ(LEtat.GetWidth(), 16) << ChaineVersUtf8(LNom);
    EXPECT_EQ(LEtat.GetNomRessource(), u"Carre16") << ChaineVersUtf8(LNom);
  }
  // A one-state strip is copied whole.
  TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(E, LBande, 0, 1);
  EXPECT_EQ(E.GetWidth(), 100);
}

TEST_F(FixturesPng, EtatsMisAJourAuxDpi) {
  TKVPngImage LBande;
  LBande.LoadFromResourceNameNoDPI(u"BandeRGBA");
  TGraphicsEtats LEtats;
  // The slot is empty, so the call creates the image; the later call on the same slot has to
  // replace its content at the new DPI. Slots of other states are left empty.
  TGestionPngImage::AddOrUpdateState(LEtats, &LBande, FBITI_Down, 6);
  ASSERT_TRUE(LEtats[size_t(FBITI_Down)]);
  EXPECT_EQ(LEtats[size_t(FBITI_Down)]->GetWidth(), 16);
  EXPECT_FALSE(LEtats[size_t(FBITI_Normal)]);
  FEnv->PPIEcran = [] { return 144; };
  TGestionPngImage::AddOrUpdateState(LEtats, &LBande, FBITI_Down, 6);
  EXPECT_EQ(LEtats[size_t(FBITI_Down)]->GetWidth(), 24);
  EXPECT_EQ(LEtats[size_t(FBITI_Down)]->GetHeight(), 24);
  EXPECT_EQ(LEtats[size_t(FBITI_Down)]->TailleAffichee().cx, 24);  // a 144-DPI screen of ratio 1
  // On a screen of ratio 1.5 (96 logical DPI), the 24 pixels are drawn at 16 in canvas coordinates.
  FEnv->RatioPixels = [] { return 1.5; };
  TGestionPngImage::AddOrUpdateState(LEtats, &LBande, FBITI_Click, 6);
  EXPECT_EQ(LEtats[size_t(FBITI_Click)]->GetWidth(), 24);
  EXPECT_EQ(LEtats[size_t(FBITI_Click)]->TailleAffichee().cx, 16);
  EXPECT_EQ(LEtats[size_t(FBITI_Click)]->TailleAffichee().cy, 16);
  // The slot is emptied first, so that the checks show an empty or null strip creating nothing,
  // rather than an old image remaining.
  LEtats[size_t(FBITI_Click)].reset();
  TKVPngImage LVide;
  TGestionPngImage::AddOrUpdateState(LEtats, &LVide, FBITI_Click, 6);
  TGestionPngImage::AddOrUpdateState(LEtats, nullptr, FBITI_Click, 6);
  EXPECT_FALSE(LEtats[size_t(FBITI_Click)]);
}

TEST_F(FixturesPng, BandeDErreurEtImageRouge) {
  TKVPngImage I;
  I.LoadFromResourceNameNoDPI(u"Carre16");
  // The image's own content is replaced by six squares of 16 side by side, 96 wide, and the
  // resource name is cleared because it no longer describes the pixels.
  TGestionPngImage::GenericPngLoadFromRessError(&I, 16);
  ASSERT_EQ(I.GetWidth(), 96);
  ASSERT_EQ(I.GetHeight(), 16);
  EXPECT_TRUE(I.GetNomRessource().empty());
  const QImage Q = I.VersQImage();
  const TColor LAttendues[] = {0xC0DCC0, 0xC0C0C0, 0xF0CAA6, 0x00008B, 0x2FFFAD, 0x7280FA};
  for (int i = 0; i < 6; ++i) {
    // The point (12, 4) is on neither diagonal: the first needs x = y, and the second x + y = 15,
    // as at (5, 10). It therefore shows the background colour of its square.
    EXPECT_EQ(PixelVersCouleur(Q.pixel(16 * i + 12, 4)), LAttendues[i]) << i;
    EXPECT_EQ(PixelVersCouleur(Q.pixel(16 * i + 5, 5)), clBlack) << i;   // on the first diagonal
    EXPECT_EQ(PixelVersCouleur(Q.pixel(16 * i + 5, 10)), clBlack) << i;  // on the second
  }
  // A null image must be accepted without effect; the test passes if the call returns.
  TGestionPngImage::GenericPngLoadFromRessError(nullptr, 16);

  // For a missing resource the caller receives a visible 20 × 20 red square instead of null or an
  // exception.
  auto LRouge = ChargerPngRessource(u"RessourceQuiNExistePas");
  ASSERT_TRUE(LRouge);
  EXPECT_EQ(LRouge->GetWidth(), 20);
  EXPECT_EQ(LRouge->GetHeight(), 20);
  EXPECT_EQ(PixelVersCouleur(LRouge->VersQImage().pixel(10, 10)), clRed);
}

TEST_F(FixturesPng, AssignerEtDessinerAvecTransparence) {
  TKVPngImage I;
  I.LoadFromResourceNameNoDPI(u"BandeRGBA");
  TKVPngImage J;
  J.Assign(I);
  EXPECT_EQ(J.GetNomRessource(), u"BandeRGBA");
  TBitmap B(4, 4);
  // Assigning a bitmap drops what was known of the former PNG: its resource name and its
  // enlargement count.
  J.Assign(B);
  EXPECT_TRUE(J.GetNomRessource().empty());
  EXPECT_EQ(J.GetUpscaleCnt(), 0);
  EXPECT_EQ(J.GetWidth(), 4);
  // The transparent columns show the colour of the transparent bitmap.
  TBitmap T;
  I.InitTransparentBitmap(T, clFuchsia);
  EXPECT_EQ(T.GetWidth(), 100);
  EXPECT_TRUE(T.GetTransparent());
  // Column 98 lies beyond the last state, where the strip is transparent; column 20 belongs to the
  // second state, which is green.
  EXPECT_EQ(Pixel(T, 98, 8), clFuchsia);
  EXPECT_EQ(Pixel(T, 20, 8), clLime);
}

TEST_F(FixturesPng, DecodageLimiteEtMetafichiersRefuses) {
  TKVPngImage I;
  EXPECT_THROW(I.LoadFromBytes(TBytes(reinterpret_cast<const uint8_t*>("not a png at all, no"), 20)), EInvalidGraphic);
  // A header announcing 40000 × 40000 pixels is refused before any allocation.
  QImage LPetite(1, 1, QImage::Format_RGB32);
  QByteArray LDonnees;
  QBuffer LTampon(&LDonnees);
  LTampon.open(QIODevice::WriteOnly);
  LPetite.save(&LTampon, "PNG");
  TBytes LOctets(reinterpret_cast<const uint8_t*>(LDonnees.constData()), size_t(LDonnees.size()));
  // In a PNG the width starts at byte 16 and the height at byte 20, both with the high byte first.
  // 0x00009C40 is 40000, so only the announced size changes and the file remains tiny.
  for (int i = 16; i < 24; i += 4)
    LOctets[size_t(i)] = 0, LOctets[size_t(i) + 1] = 0, LOctets[size_t(i) + 2] = 0x9C, LOctets[size_t(i) + 3] = 0x40;
  EXPECT_THROW(I.LoadFromBytes(LOctets), EInvalidGraphic);
  TBytes LWmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0};
  // The general decoder refuses this buffer with the same exception type as an unreadable PNG, so
  // callers need one handler.
  EXPECT_THROW(DecoderImage(LWmf), EInvalidGraphic);
}

// ---------------------------------------------------------------------------
// Resizing

double Psnr(const QImage& A, const QImage& B) {
  // Both images are brought to the same format, so that the channels are compared like for like.
  // They must have the same size and at least one pixel, which the caller checks beforehand.
  const QImage a = A.convertToFormat(QImage::Format_ARGB32), b = B.convertToFormat(QImage::Format_ARGB32);
  double LSomme = 0;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
        LSomme += double(d) * d;
        ++n;
      }
    }
  double LMse = LSomme / n;
  // Identical images would divide by zero, so they get a fixed 99. An error of 2 on each channel
  // gives a mean square of 4 and 10 * log10(65025 / 4), about 42 dB; the limit of 38 used below
  // corresponds to a mean square of about 10.
  return LMse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / LMse);
}

TEST_F(FixturesPng, CubiqueProcheDeCatromDImageMagick) {
  const std::string LSource = Dossier() + "/motif.png";
  oracle::Executer(
      "convert -size 40x30 gradient:orange-navy -fill white -draw 'circle 20,15 20,5' "
      "-fill '#00800080' -draw 'rectangle 2,2 12,12' -define png:color-type=6 '" +
          LSource + "'",
      "");
  QImage LMotif(QString::fromStdString(LSource));
  ASSERT_FALSE(LMotif.isNull());
  // The sizes cover an enlargement by 1.5, a reduction by 0.6, and a stretch in width only.
  struct {
    int W, H;
  } LTailles[] = {{60, 45}, {24, 18}, {100, 30}};
  for (const auto& T : LTailles) {
    const std::string LTaille = std::to_string(T.W) + "x" + std::to_string(T.H);
    const std::string LReference = Dossier() + "/motif-" + LTaille + ".png";
    std::string LCommande = "convert '" + LSource;
    LCommande += "' -filter Catrom -resize ";
    LCommande += LTaille;
    // The exclamation mark makes ImageMagick use the exact size; without it 100x30 would be fitted
    // to the proportions of the source.
    LCommande += "! '";
    LCommande += LReference;
    LCommande += "'";
    oracle::Executer(LCommande, "");
    QImage LAttendu(QString::fromStdString(LReference));
    QImage LNotre = ReechantillonnerImage(LMotif, T.W, T.H, WICBitmapInterpolationModeCubic);
    // Psnr reads both images at the same coordinates, so a difference in size has to stop the test
    // first.
    ASSERT_EQ(LNotre.size(), LAttendu.size());
    EXPECT_GT(Psnr(LNotre, LAttendu), 38.0) << LTaille;
    // A plain stretch is much further from it.
    EXPECT_TRUE(T.W <= 40 || Psnr(LMotif.scaled(T.W, T.H), LAttendu) < Psnr(LNotre, LAttendu)) << LTaille;
  }
}

TEST_F(FixturesPng, RedimensionnementSansScalerEtMessages) {
  QImage Q(10, 10, QImage::Format_RGB32);
  Q.fill(Qt::red);
  EXPECT_FALSE(RedimensionnerImageWic(Q, 10, 10, WICBitmapInterpolationModeCubic));
  EXPECT_TRUE(RedimensionnerImageWic(Q, 20, 15, WICBitmapInterpolationModeCubic));
  EXPECT_EQ(Q.size(), QSize(20, 15));
  FEnv->ScalerIndisponible = [] { return true; };
  // False does not mean that the image is unchanged: without the scaler it is still resized to 5 ×
  // 5 by other means. Above, false came from a size that was already right.
  EXPECT_FALSE(RedimensionnerImageWic(Q, 5, 5, WICBitmapInterpolationModeCubic));
  EXPECT_EQ(Q.size(), QSize(5, 5));
  EXPECT_EQ(Q.format(), QImage::Format_RGB32);  // the format is kept
  FEnv->ScalerIndisponible = [] { return false; };
  // Sizes of 1 or less, or unchanged, leave the graphic alone.
  TKVPngImage I;
  I.LoadFromResourceNameNoDPI(u"Carre16");
  RedimensionnerGraphicWic(I, 1, 30);
  RedimensionnerGraphicWic(I, 16, 16);
  EXPECT_EQ(I.GetWidth(), 16);
  RedimensionnerGraphicWic(I, 32, 8);
  EXPECT_EQ(I.GetWidth(), 32);
  EXPECT_EQ(I.GetHeight(), 8);
  EXPECT_EQ(TexteErreurWic(0x88982F80),
            u"Erreur lors de l'utilisation de windowscodecs.dll (ERR WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT)");
  // The bare facility number has a text of its own, and a code that is not recognised falls back
  // to the generic one.
  EXPECT_EQ(TexteErreurWic(0x898), u"Erreur lors de l'utilisation de windowscodecs.dll (ERR FACILITY_WINCODEC_ERR)");
  EXPECT_EQ(TexteErreurWic(0x1234), u"Erreur lors de l'utilisation de windowscodecs.dll (ERR Unknown WinCodec Error)");
  // A try block rather than EXPECT_THROW, because the message is checked too. ADD_FAILURE is
  // reached only if nothing was thrown. The size asked for is 10 000 million pixels, more than a
  // 32-bit count can hold.
  try {
    ReechantillonnerImage(Q, 100000, 100000, WICBitmapInterpolationModeCubic);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), TexteErreurWic(WINCODEC_ERR_OUTOFMEMORY));
  }
}

TEST_F(FixturesPng, BaliseImageBase64DecodableParPython) {
  TKVPngImage I;
  I.LoadFromResourceNameNoDPI(u"BandeRGBA");
  // The rectangle is given as left, top, right, bottom, while CSS expects top, right, bottom,
  // left: (4, 1, 2, 3) becomes 1px 2px 3px 4px. The quotes in the title must be escaped, or they
  // would end the attribute.
  String LBalise = ImageVersBaliseHtml(&I, CSourceImagePng, TRect(4, 1, 2, 3), u"a \"b\"", u"x1");
  const String LDebut =
      u"<img id=\"x1\" title=\"a &quot;b&quot;\" style=\"margin: 1px 2px 3px 4px;\" src=\"data:image/png;base64,";
  ASSERT_EQ(LBalise.substr(0, LDebut.size()), LDebut);
  // What remains after the opening and before the three closing characters is the base64 text. The
  // ASSERT above guarantees that the lengths subtracted here are really present.
  String LDonnees = LBalise.substr(LDebut.size(), LBalise.size() - LDebut.size() - 3);
  EXPECT_EQ(LBalise.substr(LBalise.size() - 3), u"\"/>");
  // Lines of 76 characters separated by CR LF; python decodes them to a PNG of the same pixels.
  EXPECT_EQ(LDonnees.find(u"\r\n"), 76u);
  // Python's decoder skips the line breaks. The script then checks the PNG signature and reads the
  // width and height from bytes 16 to 23.
  std::string LSortie = oracle::Executer(
      "/usr/bin/python3 -c \"import sys,base64,struct\n"
      "d=base64.b64decode(sys.stdin.read())\n"
      "print(d[:8]==b'\\x89PNG\\r\\n\\x1a\\n', struct.unpack('>II', d[16:24]))\"",
      ChaineVersUtf8(LDonnees));
  EXPECT_EQ(LSortie, "True (100, 16)\n");
  EXPECT_EQ(ImageVersBaliseHtml(nullptr, CSourceImagePng, TRect(), u"", u""), u"");
  TKVPngImage LVide;
  EXPECT_EQ(ImageVersBaliseHtml(&LVide, CSourceImagePng, TRect(), u"", u""), u"");
  // A short text has neither a line break nor an ending one; two bytes give three characters and
  // one padding sign.
  EXPECT_EQ(EncoderBase64Lignes(TBytes{'a', 'b'}), u"YWI=");
}

// The registry first, then the compiled-in resources; a missing one is nil to the look-up that may miss (without
// an exception: the console's start asks for pictures it does not carry) and raises to the one that may not.
TEST(RessourcesGraphiques, RegistrePuisCompileesEtAbsenteSansException) {
  const TBytes LOctets{1, 2, 3};
  AjouterRessource(u"EssaiRegistreSeul", CTypeRessourcePng, LOctets);
  struct TCas {
    const char16_t* Nom;
    const char16_t* Type;
    bool Presente;
  };
  // The type is part of the key: the font is found as a raw resource but not under the same name
  // as a PNG.
  for (const TCas& c :
       {TCas{u"EssaiRegistreSeul", CTypeRessourcePng, true},
        TCas{u"essairegistreseul", u"png", true},  // the registry ignores ASCII case
        TCas{CRessourceTessFont, CTypeRessourceBrute, true}, TCas{u"EssaiAbsente", CTypeRessourcePng, false},
        TCas{CRessourceTessFont, CTypeRessourcePng, false}}) {
    SCOPED_TRACE(ChaineVersUtf8(c.Nom));
    // An int is thrown and caught so that a last exception is on record. Comparing its address
    // before and after the look-up is meant to reveal an exception even if the look-up catches it
    // itself.
    try {
      throw 0;
    } catch (int) {
    }
    const void* LAvant = AdresseDerniereException();
    auto LTrouvee = ChercherRessourceGraphique(c.Nom, c.Type);
    EXPECT_EQ(LTrouvee != nullptr, c.Presente);
    EXPECT_EQ(ExisteRessourceGraphique(c.Nom, c.Type), c.Presente);
    EXPECT_EQ(AdresseDerniereException(), LAvant) << "a look-up that may miss raised";
    if (c.Presente)
      EXPECT_EQ(*OctetsRessourceGraphique(c.Nom, c.Type), *LTrouvee);
    else
      EXPECT_THROW(OctetsRessourceGraphique(c.Nom, c.Type), EResNotFound);
  }
  // The bytes come back as they were registered, although they are not a PNG: the look-up does not
  // examine the content.
  EXPECT_EQ(*ChercherRessourceGraphique(u"EssaiRegistreSeul", CTypeRessourcePng), LOctets);
}

}  // namespace
