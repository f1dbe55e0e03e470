// The widget foundation at the screen's device pixel ratio. ctest runs this
// suite offscreen at QT_SCALE_FACTOR 1, 1.5 and 2 (tests/controls/CMakeLists.txt):
// the DPI figures answer the physical DPI, and what the drawing zone, the
// pictogram control and the skinned frame and panel paint is as sharp as text
// painted directly at that ratio, not a 1× picture scaled up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ApplicationQtTest.h"
#include "base/Ressources.h"
#include "controls/Fiche.h"
#include "controls/FlatBoutonImage.h"
#include "controls/PrimitivesChoix.h"
#include "controls/RoutinesFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Frames.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/ImagePng.h"
#include "drawing/MoteurTexte.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"
#include "drawing/ZoneDessin.h"
#include "html/HtmlDocument.h"

namespace {

double RatioAttendu() {
  const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
  return LFacteur.isEmpty() ? 1.0 : LFacteur.toDouble();
}

// The share of the 2×2 blocks of device pixels, within R (device pixels), whose
// four pixels are equal, among the blocks that touch ink (a pixel other than
// the background). A 1× picture doubled has only uniform blocks; text
// rasterised at 2× has many mixed ones along its edges.
double PartBlocsUniformes(const QImage& AImage, const QRect& R, QRgb AFond) {
  int LEncre = 0, LUniformes = 0;
  for (int y = R.top(); y + 1 <= R.bottom(); y += 2)
    for (int x = R.left(); x + 1 <= R.right(); x += 2) {
      const QRgb p[4] = {AImage.pixel(x, y), AImage.pixel(x + 1, y), AImage.pixel(x, y + 1),
                         AImage.pixel(x + 1, y + 1)};
      if (p[0] == AFond && p[1] == AFond && p[2] == AFond && p[3] == AFond) continue;
      ++LEncre;
      if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) ++LUniformes;
    }
  return LEncre == 0 ? 1.0 : double(LUniformes) / LEncre;
}

QRect EnPixels(const QRect& R, double ARatio) {
  return QRect(int(std::lround(R.x() * ARatio)), int(std::lround(R.y() * ARatio)), int(std::lround(R.width() * ARatio)),
               int(std::lround(R.height() * ARatio)));
}

constexpr const char16_t* CTexte = u"Élèves, professeurs et parents 0123";

TFont PoliceTexte() {
  TFont F;
  F.SetName(u"Liberation Sans");
  F.SetHeight(-15);
  F.SetColor(clBlack);
  return F;
}

class HauteResolution : public ::testing::Test {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    FRatio = qApp->primaryScreen()->devicePixelRatio();
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  double FRatio = 1.0;
};

TEST_F(HauteResolution, FiguresDPISelonLeRatioDeLEcran) {
  ASSERT_DOUBLE_EQ(FRatio, RatioAttendu());
  const int32_t LPhysique = static_cast<int32_t>(std::lround(qApp->primaryScreen()->logicalDotsPerInch() * FRatio));
  EXPECT_EQ(PPIEcran(), LPhysique);
  EXPECT_EQ(PPIReference(), LPhysique);
  EXPECT_EQ(EstHauteResolution(), LPhysique > 96);
  EXPECT_EQ(EchelleDPI(20), static_cast<int32_t>(std::trunc(20.0 * LPhysique / 96)));
  EXPECT_EQ(HauteurStandardDPI(), EchelleDPICanevas(20));
  // Canvas coordinates are Qt's device-independent pixels: fonts and canvas
  // lengths keep their 1× figures, Qt multiplies them by the ratio.
  EXPECT_EQ(PPILogique(), static_cast<int32_t>(std::lround(LPhysique / FRatio)));
  // Controls and forms lay out in those coordinates too: a form's least size
  // and a one-line control's height are their 96-DPI figures at every ratio,
  // not doubled again at 2×.
  std::unique_ptr<TKVForm> LFiche(Creer<TKVForm>(nullptr));
  EXPECT_EQ(LFiche->GetCurrentPPI(), PPILogique());
  EXPECT_EQ(PPIGeometrie(LFiche.get()), PPILogique());
  EXPECT_EQ(LFiche->GetMinHeight(), EchelleDPIPour(100, PPILogique()));
  EXPECT_EQ(HauteurStandardDPI(), EchelleDPIPour(20, PPILogique()));
  EXPECT_EQ(HauteurCocheMenu(), EchelleDPIPour(15, PPILogique()));
  TFont F;
  F.SetSize(8);
  EXPECT_EQ(F.GetHeight(), -static_cast<int32_t>(std::lround(8.0 * PPILogique() / 72)));

  // The HTML engine's fonts scale with the canvas's DPI: Qt multiplies them by the ratio.
  THtmlDocument LDoc;
  LDoc.SetHTMLString(u"<p>Élèves</p>");
  ASSERT_TRUE(LDoc.PrepareDocument());
  TBitmap LSupport(200, 50);
  TypeDrawErrors LErreurs;
  LDoc.Draw(&LSupport.Canvas(), TRect(0, 0, 200, 50), TypeDrawOptions{doCalcSize}, LErreurs);
  EXPECT_FLOAT_EQ(LDoc.GetCanvasFontRatio(), static_cast<float>(PPILogique()) / 96.0f);

  // The DPI copy of a 16 × 16 picture holds the physical pixels and is drawn
  // at its designed size.
  QImage LCarre(16, 16, QImage::Format_ARGB32);
  LCarre.fill(Qt::red);
  TKVPngImage LImage;
  LImage.DepuisQImage(LCarre);
  LImage.AgrandirSelonDPI();
  EXPECT_EQ(LImage.GetWidth(), EchelleDPI(16));
  EXPECT_EQ(LImage.GetUpscaled(), LPhysique > 96);
  // A pictogram's bitmap has the screen's pixels too.
  auto LGlyphe = BitmapInfoChar(TypeInfoChar::CreateBasic(0xF007, clBlack, efsNormal, rNormal), TSize{20, 20}, clWhite);
  EXPECT_EQ(LGlyphe->GetWidth(), 20);
  EXPECT_DOUBLE_EQ(LGlyphe->GetRatioPixels(), FRatio);
  EXPECT_EQ(LGlyphe->Image().width(), static_cast<int>(std::ceil(20 * FRatio - 1e-9)));
  if (LImage.GetUpscaled()) {
    EXPECT_EQ(LImage.TailleAffichee().cx, std::lround(EchelleDPI(16) / FRatio));
  }
}

TEST_F(HauteResolution, ZoneDeDessinEtPictogrammeNetsAuRatio) {
  auto* LFenetre = Creer<TWinControl>(nullptr);
  LFenetre->SetBounds(0, 0, 420, 120);
  auto* LCadre = Creer<TKVSkinFrame>(LFenetre);
  LCadre->SetParent(LFenetre);
  LCadre->SetAlign(alClient);
  auto* LPanneau = Creer<TKVSkinPanel>(LCadre);
  LPanneau->SetParent(LCadre);
  LPanneau->SetAlign(alClient);
  auto* LZone = Creer<TKVDrawingZone>(LPanneau);
  LZone->SetParent(LPanneau);
  LZone->SetBounds(10, 10, 340, 30);
  LZone->SetColor(clWhite);
  LZone->OnCustomDraw = [](TComponent*, TCanvas& C, TDrawContexts) {
    C.Font().Assign(PoliceTexte());
    C.Brush().SetStyle(bsClear);
    C.TextOut(4, 4, CTexte);
  };
  auto* LPicto = Creer<TKVTessFontImage>(LPanneau);
  LPicto->SetParent(LPanneau);
  LPicto->SetBounds(360, 10, 40, 40);
  LPicto->SetColor(clWhite);
  LPicto->SetInfoChar(TypeInfoChar::CreateBasic(0xF007, clBlack, efsNormal, rNormal));
  LFenetre->show();
  ASSERT_TRUE(AttendreQue([&] { return LZone->isVisible(); }));

  const QImage LEcran = LFenetre->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_NEAR(LEcran.devicePixelRatio(), FRatio, 1e-9);
  GarderImageTest(LEcran, "haute-resolution-x" + std::to_string(FRatio));
  const QPoint LOrigineZone = LZone->mapTo(LFenetre, QPoint(0, 0));
  const QPoint LOriginePicto = LPicto->mapTo(LFenetre, QPoint(0, 0));

  // The same text painted directly at the ratio, as the reference.
  QImage LDirect(EnPixels(QRect(0, 0, 340, 30), FRatio).size(), QImage::Format_RGB32);
  LDirect.setDevicePixelRatio(FRatio);
  LDirect.fill(Qt::white);
  {
    TBitmap LSupport(1, 1);
    TCanvas& C = LSupport.Canvas();
    C.Font().Assign(PoliceTexte());
    QPainter P(&LDirect);
    P.setFont(C.Font().VersQFont());
    P.setPen(Qt::black);
    P.drawText(QPoint(4, 4 + C.Metriques()->Ascent()), ChaineVersQString(CTexte));
  }
  const QRgb LBlanc = qRgb(255, 255, 255);
  const double LReference = PartBlocsUniformes(LDirect, QRect(QPoint(0, 0), LDirect.size()), LBlanc);
  const double LZoneNette = PartBlocsUniformes(LEcran, EnPixels(QRect(LOrigineZone, QSize(340, 30)), FRatio), LBlanc);
  const double LPictoNet = PartBlocsUniformes(LEcran, EnPixels(QRect(LOriginePicto, QSize(40, 40)), FRatio), LBlanc);
  // A 1× painting doubled: every block uniform, which the measure must tell.
  const QImage LDouble = LDirect.scaled(LDirect.size() / 2).scaled(LDirect.size() / 2 * 2);
  std::printf("ratio %.2g: uniform 2x2 blocks of ink: direct text %.3f, drawing zone %.3f, pictogram %.3f\n", FRatio,
              LReference, LZoneNette, LPictoNet);
  SCOPED_TRACE(testing::Message() << "ratio " << FRatio << ", direct " << LReference << ", zone " << LZoneNette
                                  << ", pictogram " << LPictoNet);
  EXPECT_NEAR(LZoneNette, LReference, 0.1);
  if (FRatio >= 2) {
    EXPECT_DOUBLE_EQ(PartBlocsUniformes(LDouble, QRect(QPoint(0, 0), LDouble.size()), LBlanc), 1.0);
    EXPECT_LT(LZoneNette, 0.9);
    EXPECT_LT(LPictoNet, 0.9);
  }
  // The buffer itself holds the screen's pixels.
  EXPECT_DOUBLE_EQ(LZone->Tampon().GetRatioPixels(), FRatio);
  EXPECT_EQ(LZone->LargeurDessin(), 340);
  delete LFenetre;
}

TEST_F(HauteResolution, CaptureDeLaDemoNetteAuRatio) {
  // The demo paints its window at the same ratio and saves it.
  QTemporaryDir LDossier;
  ASSERT_TRUE(LDossier.isValid());
  const QString LCapture = LDossier.filePath(QStringLiteral("demo.png"));
  QProcess LDemo;
  QProcessEnvironment LEnv = QProcessEnvironment::systemEnvironment();
  LEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  LEnv.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(FRatio));
  LDemo.setProcessEnvironment(LEnv);
  LDemo.start(QStringLiteral(ORVIK_DEMO_DESSIN), {QStringLiteral("--capture"), LCapture});
  ASSERT_TRUE(LDemo.waitForFinished(120000));
  ASSERT_EQ(LDemo.exitCode(), 0) << LDemo.readAllStandardError().toStdString();
  QImage LImage(LCapture);
  ASSERT_FALSE(LImage.isNull());
  LImage = LImage.convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(LImage.width(), static_cast<int>(std::lround(680 * FRatio)));
  GarderImageTest(LImage, "demo-x" + std::to_string(FRatio));
  // The title bar: white bold text on the colour set's dark shade.
  const QRect LTitre = EnPixels(QRect(0, 0, 680, 34), FRatio);
  const double LPart = PartBlocsUniformes(LImage, LTitre, LImage.pixel(2, 2));
  std::printf("ratio %.2g: uniform 2x2 blocks of ink in the demo's title: %.3f\n", FRatio, LPart);
  if (FRatio >= 2) {
    EXPECT_LT(LPart, 0.9);
  }
}

TEST_F(HauteResolution, BoutonPlatPngEtCasesASaTailleDessinee) {
  // A six-state strip of 16-pixel squares: the button shows a state at 16 in
  // widget coordinates whatever the ratio, from an enlarged copy of the state.
  QImage LBande(6 * 16, 16, QImage::Format_ARGB32);
  LBande.fill(QColor(0x30, 0x60, 0x90));
  QByteArray LOctets;
  QBuffer LTampon(&LOctets);
  LTampon.open(QIODevice::WriteOnly);
  LBande.save(&LTampon, "PNG");
  AjouterRessource(u"HauteResolutionBouton6", u"PNG",
                   TBytes(reinterpret_cast<const uint8_t*>(LOctets.constData()), size_t(LOctets.size())));
  TKVFlatBoutonImage* B = Creer<TKVFlatBoutonImage>(nullptr);
  B->SetDrawButtonFace(false);
  B->SetNomImageRessource(u"HauteResolutionBouton6");
  EXPECT_EQ(B->GetWidth(), 16);
  EXPECT_EQ(B->GetHeight(), 16);
  const QImage LImage = B->grab().toImage();
  EXPECT_EQ(LImage.width(), static_cast<int>(std::lround(16 * FRatio)));
  // Every device pixel is the square's colour: drawn at its size, not cut or scaled twice.
  EXPECT_EQ(QColor(LImage.pixel(LImage.width() - 1, LImage.height() - 1)), QColor(0x30, 0x60, 0x90));
  delete B;
  // The primitives' boxes too: Qt's scaling enlarges them, our sizes do not again.
  TRef<TDrawCheckbox> LCase = NouveauRef<TDrawCheckbox>(nullptr, nullptr, nullptr, false, CurseurClic);
  EXPECT_EQ(LCase->GetHeight(), 11);
}

}  // namespace
