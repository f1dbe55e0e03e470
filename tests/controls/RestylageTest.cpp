// Live restyling of the real skinned frame and panels: after a dark-mode switch
// or a colour-set change they paint, at their next paint, with the new colours
// (their own background, a shade of their colour set, the pictogram control's
// buffer), and reliefs, separators and the splitter's grip follow the theme.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ApplicationQtTest.h"
#include "ModeSombreTemporaire.h"
#include "PixelsTest.h"
#include "base/OptionsLibrairies.h"
#include "communication/InvocationMultiple.h"
#include "controls/SkinPanel.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/Frames.h"
#include "drawing/GestionSkin.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/MetriquesPolice.h"
#include "drawing/OutilsDebug.h"
#include "drawing/Panneaux.h"
#include "drawing/PontQt.h"

namespace {

std::string Texte(const TRect& R) { return ChaineVersUtf8(RectEnTexte(R)); }

class Restylage : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = [] { return 96; };
    FEnv->RatioPixels = [] { return 1.0; };
    OptionsLibrairies().GestionThemesVCL = TypeOptionsGestionThemesVCL();
    FGestion = TRef<IGestionSkin>(NouveauRef<TGestionSkin>(true, nullptr));
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetBounds(0, 0, 300, 200);
    FCadre = Creer<TKVSkinFrame>(FFenetre);
    FCadre->SetParent(FFenetre);
    FCadre->SetAlign(alClient);
    FGestion->AppliquerSkinData(FCadre, 0);
  }
  void TearDown() override {
    delete FFenetre;
    FGestion = nullptr;
    OptionsLibrairies().GestionThemesVCL = TypeOptionsGestionThemesVCL();
  }
  template <class T>
  T* Dans(TWinControl* AParent, const TRect& B) {
    T* C = Creer<T>(AParent);
    C->SetParent(AParent);
    C->SetBounds(B.Left, B.Top, B.Width(), B.Height());
    return C;
  }
  // The colour at a logical point of the window's image (grabbed at the screen's device pixel ratio).
  TColor Pixel(const QImage& AImage, int X, int Y) { return PixelVersCouleur(PixelLogique(AImage, X, Y).rgb()); }
  // The distinct colours of a logical rectangle of the window's image, every device pixel of it.
  std::set<TColor> Couleurs(const QImage& AImage, const TRect& R) {
    const double r = AImage.devicePixelRatio();
    std::set<TColor> L;
    for (int y = static_cast<int>(std::floor(R.Top * r)); y < static_cast<int>(std::ceil(R.Bottom * r)); ++y)
      for (int x = static_cast<int>(std::floor(R.Left * r)); x < static_cast<int>(std::ceil(R.Right * r)); ++x)
        L.insert(PixelVersCouleur(AImage.pixel(x, y)));
    return L;
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TRef<IGestionSkin> FGestion;
  TWinControl* FFenetre = nullptr;
  TKVSkinFrame* FCadre = nullptr;
};

TEST_F(Restylage, CadrePanneauxEtPictogrammeSuiventLeModeSombreEtLeJeu) {
  Dans<TKVSkinPanel>(FCadre, TRect(10, 10, 110, 60));
  auto* LTitre = Dans<TKVSkinPanel>(FCadre, TRect(120, 10, 220, 60));
  LTitre->SetCouleurJeu(&TJeuxCouleurs::CouleurFoncee);
  auto* LGauche = Dans<TKVSkinPanel>(FCadre, TRect(10, 70, 110, 120));
  LGauche->SetCouleurJeu(&TJeuxCouleurs::CouleurClaire, &TJeuxCouleurs::CouleurSombre);
  auto* LPicto = Dans<TKVTessFontImage>(LGauche, TRect(0, 0, 20, 20));
  LPicto->SetParentColor(true);
  FFenetre->show();

  const TJeuxCouleurs LCitrouille = JeuxCouleursStandard()[4];
  QImage LClair = FFenetre->grab().toImage();
  EXPECT_EQ(Pixel(LClair, 250, 150), CouleursNeutres[0]);  // the frame
  EXPECT_EQ(Pixel(LClair, 60, 50), CouleursNeutres[0]);    // a panel following its parent
  EXPECT_EQ(Pixel(LClair, 170, 50), LCitrouille.CouleurFoncee);
  EXPECT_EQ(Pixel(LClair, 100, 110), LCitrouille.CouleurClaire);
  EXPECT_EQ(Pixel(LClair, 11, 71), LCitrouille.CouleurClaire);  // the pictogram's buffer

  {
    TModeSombreTemporaire LSombre(true);
    const QImage LNoir = FFenetre->grab().toImage();
    EXPECT_EQ(Pixel(LNoir, 250, 150), 0x000000);
    EXPECT_EQ(Pixel(LNoir, 60, 50), 0x000000);
    EXPECT_EQ(Pixel(LNoir, 170, 50), LCitrouille.CouleurFoncee);
    EXPECT_EQ(Pixel(LNoir, 100, 110), LCitrouille.CouleurSombre);
    EXPECT_EQ(Pixel(LNoir, 11, 71), LCitrouille.CouleurSombre);
  }
  // A colour-set change reaches the shades of the panels and the buffer.
  const TJeuxCouleurs LFeuille = JeuxCouleursStandard()[13];
  FGestion->SetJeuCouleurs(0, LFeuille);
  const QImage LVert = FFenetre->grab().toImage();
  EXPECT_EQ(Pixel(LVert, 250, 150), CouleursNeutres[0]);
  EXPECT_EQ(Pixel(LVert, 170, 50), LFeuille.CouleurFoncee);
  EXPECT_EQ(Pixel(LVert, 100, 110), LFeuille.CouleurClaire);
  EXPECT_EQ(Pixel(LVert, 11, 71), LFeuille.CouleurClaire);
  // A colour given explicitly stays.
  LTitre->SetColor(0x123456);
  EXPECT_EQ(Pixel(FFenetre->grab().toImage(), 170, 50), 0x123456);
}

TEST_F(Restylage, ReliefsSeparateursEtPoigneeSansBlancEnModeSombre) {
  auto* LGauche = Dans<TKVSkinPanel>(FCadre, TRect(0, 0, 100, 200));
  LGauche->SetAlign(alLeft);
  auto* LSeparateur = Dans<TKVSplitter>(FCadre, TRect(100, 0, 108, 200));
  LSeparateur->SetAlign(alLeft);
  auto* LDroite = Dans<TKVSkinPanel>(FCadre, TRect(0, 0, 100, 100));
  LDroite->SetAlign(alClient);
  Dans<TKVLineSep>(LDroite, TRect(10, 10, 160, 12));
  auto* LBiseau = Dans<TKVSkinPanel>(LDroite, TRect(10, 40, 110, 80));
  LBiseau->SetBevelOuter(bvRaised);
  LBiseau->SetBevelInner(bvLowered);
  auto* LBoite = Dans<TBevel>(LDroite, TRect(120, 40, 160, 80));
  LBoite->SetShape(TBevelShape::bsFrame);
  FFenetre->show();
  const TRect LZoneSeparateur(LSeparateur->GetLeft(), 0, LSeparateur->GetLeft() + 8, 200);
  const int32_t x0 = LDroite->GetLeft();
  const TRect LZoneLigne(x0 + 10, 10, x0 + 160, 12);
  const TRect LZoneBiseau(x0 + 10, 40, x0 + 110, 80);
  const TRect LZoneBoite(x0 + 120, 40, x0 + 160, 80);

  const QImage LClair = FFenetre->grab().toImage();
  GarderImageTest(LClair, "restylage-reliefs-clair");
  // Light theme: the VCL's white highlight lines.
  for (const TRect& R : {LZoneSeparateur, LZoneLigne, LZoneBiseau, LZoneBoite})
    EXPECT_TRUE(Couleurs(LClair, R).contains(0xFFFFFF)) << Texte(R);
  EXPECT_TRUE(Couleurs(LClair, LZoneSeparateur).contains(CouleurCadreSkin()));

  TModeSombreTemporaire LSombre(true);
  const QImage LNoir = FFenetre->grab().toImage();
  GarderImageTest(LNoir, "restylage-reliefs-sombre");
  for (const TRect& R : {LZoneSeparateur, LZoneLigne, LZoneBiseau, LZoneBoite}) {
    const std::set<TColor> L = Couleurs(LNoir, R);
    EXPECT_FALSE(L.contains(0xFFFFFF)) << Texte(R);
    for (TColor c : L) EXPECT_LT(GetRValue(c) + GetGValue(c) + GetBValue(c), 3 * 0x80) << Texte(R);
    EXPECT_GE(L.size(), 2u) << Texte(R);  // the lines still show on the black background
  }
}

}  // namespace
