// The month calendar and the date edit with its drop-down, the colour dialog
// opened fully and the HTML source editor, with real fonts, in
// the light and the dark theme, at the screen's device pixel ratio. With
// ORVIK_IMAGES_TEST=<folder> the sheets are kept (calendrier-clair-x1.png …);
// run with QT_SCALE_FACTOR=2 for the captures of docs/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "OutilsTestControles.h"
#include "ReglagesTest.h"
#include "base/DatesCiviles.h"
#include "base/FormatSettings.h"
#include "controls/CalendrierMois.h"
#include "controls/DialogueCouleur.h"
#include "controls/EditeurSourceHtml.h"
#include "controls/EditionDateCalendrier.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"

namespace {

class CapturesCalendrier : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  void TearDown() override { AppliquerThemeRessource(CThemeClair, false); }
  TEnvironnementGraphiqueTemporaire FEnv;
  TReglagesPourTest FReglages{FormatSettingsDeLaLocale("fr_FR")};
};

TEST_P(CapturesCalendrier, CalendrierEtDateDeroulee) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  auto* F = Creer<TWinControl>(nullptr);
  F->SetCouleurDynamique([] { return CouleurFondSkin(); });
  F->SetBounds(0, 0, 560, 260);
  // A calendar with a forbidden weekday, a forbidden period and a chosen day.
  auto* C = Creer<TKVMonthCalendar>(F);
  C->SetParent(F);
  C->SetTodayDefault(false);
  C->SetLeft(8);
  C->SetTop(8);
  C->InterdireJour(TbsDaysOfWeek::Sun);
  C->InterdirePeriode(EncoderDate(2024, 3, 25), EncoderDate(2024, 3, 29));
  C->SetDate(EncoderDate(2024, 3, 14));
  // A date edit with its calendar dropped down.
  auto* E = Creer<TKVEditDateCalendar>(F);
  E->SetParent(F);
  E->SetBounds(290, 8, 262, E->GetHeight());
  E->SetDate(EncoderDate(2024, 11, 8));
  F->show();
  QCoreApplication::processEvents();
  E->DropDown();
  QCoreApplication::processEvents();
  ASSERT_NE(E->Calendrier(), nullptr);
  // The sheet: the form with the drop-down laid where it shows on the screen.
  QImage I = CaptureLisible(F, (LSombre ? "calendrier-sombre" : "calendrier-clair"));
  const QImage LDeroule = CaptureLisible(E->Calendrier(), (LSombre ? "calendrier-sombre" : "calendrier-clair"));
  {
    QPainter P(&I);
    P.drawImage(F->mapFromGlobal(E->Calendrier()->pos()), LDeroule);
  }
  EXPECT_EQ(I.width(), static_cast<int>(std::lround(560 * F->devicePixelRatioF())));
  EXPECT_GT(C->GetWidth(), 150);
  VerifierEtGarderCaptureTheme(I, LSombre, "calendrier");
  E->CloseUp(false);
  delete F;
}

TEST_P(CapturesCalendrier, DialogueCouleur) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  std::unique_ptr<TKVPickColorDialog> F(Creer<TKVPickColorDialog>(nullptr));
  F->SetCouleurDepart(CCouleursAlveoles[20]);
  F->SetCouleurPerso(0, 0x000080FF);
  F->SetCouleurPerso(1, 0x00336699);
  F->OuvrirPerso();
  F->ChoisirDansMire(TPoint{150, 60});
  F->show();
  QCoreApplication::processEvents();
  const QImage I = CaptureLisible(F.get(), (LSombre ? "couleurs-sombre" : "couleurs-clair"));
  EXPECT_EQ(I.width(), static_cast<int>(std::lround(F->GetWidth() * F->devicePixelRatioF())));
  VerifierEtGarderCaptureTheme(I, LSombre, "couleurs");
}

TEST_P(CapturesCalendrier, EditeurSource) {
  const bool LSombre = GetParam();
  TModeSombreTemporaire LMode(LSombre);
  std::unique_ptr<TShowSourceForm> F(Creer<TShowSourceForm>(nullptr, true));
  F->SetBounds(0, 0, 520, 300);
  F->Editeur()->SetTexte(
      u"<div class=\"titre\"><p style=\"color: red;\">Bonjour <b>tout</b> le monde</p>"
      u"<dvi>faute</dvi><img src=\"res:Logo\"/><ul><li>un</li><li>deux</li></ul></div>");
  F->Editeur()->Reformat(true);
  F->show();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(F.get(), LSombre, "source-html");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesCalendrier, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
