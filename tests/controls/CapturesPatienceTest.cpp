// The wait windows with real fonts, in the light and the dark theme, at the
// screen's device pixel ratio: the indeterminate gauge under a default title,
// a bar with its percentage, a secondary text and the interrupt button, and a
// title on several lines. With ORVIK_IMAGES_TEST=<folder> the sheets are kept
// (patience-clair-x1.png …); run under xvfb-run with QT_QPA_PLATFORM=xcb and
// QT_SCALE_FACTOR=2 for the captures of docs/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <cmath>

#include "OutilsTestControles.h"
#include "controls/GaugeInfinie.h"
#include "controls/MerePatience.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/PontQt.h"
#include "drawing/Theme.h"

namespace {

class CapturesPatience : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    FEnv->Horloge = [this] { return FTemps.Maintenant(); };
  }
  void TearDown() override {
    AppliquerThemeRessource(CThemeClair, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TMinuteriesVirtuelles FTemps;
};

TEST_P(CapturesPatience, TroisFenetresDAttente) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  TRef<TFabriqueMerePatience> LFabrique = NouveauRef<TFabriqueMerePatience>(false);
  LFabrique->Instancier(1);
  LFabrique->SetOptions(1, TKVPatienceOptions{KVPOInfinie}.Bits);
  LFabrique->Instancier(2);
  LFabrique->SetOptions(2,
                        TKVPatienceOptions{KVPOAvecInterruption, KVPOInfoSecondaire, KVPOPourcentageProgression}.Bits);
  LFabrique->SetChangeTitre(2, u"Envoi de la base de données au support"_s);
  LFabrique->SetTexteInfo(2, u"Fichier « base-2024.zip » : 42 Mo sur 60"_s);
  LFabrique->SetValeur(2, 70);
  LFabrique->Instancier(3);
  LFabrique->SetOptions(3, TKVPatienceOptions{KVPOChiffreProgression}.Bits);
  LFabrique->SetChangeTitre(3,
                            u"Mise en service du relais : vérification des paramètres de publication, "
                            u"de la sécurité client/serveur et des adresses autorisées avant le démarrage"_s);
  LFabrique->SetValeur(3, 35);
  std::vector<TKVMerePatience*> LFenetres;
  for (int32_t n = 1; n <= 3; ++n) {
    LFabrique->Afficher(n);
    LFenetres.push_back(LFabrique->Fenetre(n));
  }
  FTemps.Avancer(900);
  QCoreApplication::processEvents();
  // One sheet: the three windows one under the other, on the theme's background.
  int32_t w = 0, h = 8;
  for (TKVMerePatience* f : LFenetres) {
    w = std::max(w, f->GetWidth() + 16);
    h += f->GetHeight() + 8;
  }
  const double r = LFenetres[0]->devicePixelRatioF();
  QImage LPlanche(static_cast<int>(std::lround(w * r)), static_cast<int>(std::lround(h * r)), QImage::Format_ARGB32);
  LPlanche.setDevicePixelRatio(r);
  LPlanche.fill(CouleurVersQColor(CouleurFondFenetre()));
  QPainter P(&LPlanche);
  int32_t y = 8;
  for (TKVMerePatience* f : LFenetres) {
    const QImage I = CaptureLisible(f, (LSombre ? "patience-sombre" : "patience-clair"));
    EXPECT_EQ(I.width(), static_cast<int>(std::lround(f->GetWidth() * r)));
    P.drawImage(QPointF(8, y), I);
    y += f->GetHeight() + 8;
  }
  P.end();
  // The gauge's squares are red, the bar has its text.
  EXPECT_TRUE(LFenetres[0]->Jauge()->EnMarche());
  VerifierEtGarderCaptureTheme(LPlanche, LSombre, "patience");
  LFabrique = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesPatience, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
