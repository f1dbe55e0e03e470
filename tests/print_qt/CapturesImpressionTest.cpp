// The print screens with real fonts, in the light and the dark theme, at the
// screen's device pixel ratio. With ORVIK_IMAGES_TEST=<folder> the captures
// are kept (apercu-clair-x1.png …); run under xvfb-run with
// QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=1 or 2 for the captures of
// docs/screenshots/ (named "impression-" + the capture's name there).
#include <gtest/gtest.h>

#include <QScrollBar>
#include <cmath>

#include "CrochetTemporaire.h"
#include "ImprimableEssai.h"
#include "OutilsTestControles.h"
#include "SupportApercu.h"
#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "controls/CasesHtml.h"
#include "controls/EditionNumerique.h"
#include "controls/Fiche.h"
#include "controls/ScrollBox.h"
#include "drawing/CacheImages.h"
#include "drawing/Controles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "print_qt/FicheApercuImp.h"
#include "print_qt/FicheApercuImpConfiguration.h"
#include "print_qt/SkinImprimanteListeDesign.h"
#include "print_qt/SkinListeParametrable.h"

namespace {

// The theme sheets' fixture with the image cache, no printer and no converter.
class CapturesImpression : public TestCapturesTheme {
 protected:
  void SetUp() override {
    TestCapturesTheme::SetUp();
    FCache = NouveauRef<TGestionCacheImages>(true, false, false);
    TSingletonDictionnaireExtensions::AjouterExtension(IGestionCacheImages::IID, FCache.Get());
    DefinirImprimanteReference({});
    ChangerConvertisseurCourant(nullptr);
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
    ChangerConvertisseurCourant(nullptr);
    TestCapturesTheme::TearDown();
  }
  // Shows the form, lets it settle (after AApres), keeps its capture, frees it.
  void Capturer(TKVCustomForm* F, const std::string& ANom, const std::function<void()>& AApres = {}) {
    F->Show();
    QCoreApplication::processEvents();
    if (AApres) AApres();
    for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
    VerifierEtGarderCaptureTheme(F, GetParam(), ANom);
    delete F;
  }
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
  TRef<IGestionCacheImages> FCache;
};

TEST_P(CapturesImpression, Apercu) {
  TModeSombreTemporaire LMode(GetParam());
  TRapport R;
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleImprimanteEssai>(R), impCibleImprimante);
  R.SetCibleRapport(R.ListeCibles().GetCibleRapport(impCibleImprimante));
  R.Options().Orientation = poPortrait;
  R.Options().AvecNomEtab = false;
  R.Horloge = [] { return 46000.5; };
  R.Options().EnteteGauche = u"Liste des utilisateurs du relais";
  std::vector<TElementEssai> E;
  for (int32_t i = 0; i < 12; ++i) {
    TElementEssai e;
    e.Taille = {2200, 1400};
    e.Texte = Format(u"Élément %d", i + 1);
    E.push_back(e);
  }
  R.AjouterImprimable<TImprimableEssai>(E);
  R.LancerApercu();
  auto* F = Creer<TFicheApercuImp>(nullptr);
  F->AffecterRapport(&R);
  F->AffecterTypeCible(impCibleImprimante);
  F->SetClientWidth(820);
  F->SetClientHeight(640);
  Capturer(F, "apercu", [F] {
    F->EditZoom->SetValue(60);
    F->PageSuivClick();
  });
}

// The WCAG contrast ratio of two colours (1 to 21).
double Contraste(const QColor& A, const QColor& B) {
  const auto L = [](const QColor& c) {
    const auto v = [](double x) { return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); };
    return 0.2126 * v(c.redF()) + 0.7152 * v(c.greenF()) + 0.0722 * v(c.blueF());
  };
  const double a = L(A), b = L(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// At 100 % the page passes the box both ways: the corner between the two bars shows the bars' background, not
// the page under them; the zoom's "%" reads against its background in either theme.
TEST_P(CapturesImpression, CoinDesBarresEtPourcentDuZoom) {
  TModeSombreTemporaire LMode(GetParam());
  TRapport R;
  R.ListeCibles().AjouterCible(NouveauPossede<TCibleImprimanteEssai>(R), impCibleImprimante);
  R.SetCibleRapport(R.ListeCibles().GetCibleRapport(impCibleImprimante));
  R.Options().Orientation = poPortrait;
  TElementEssai e;
  e.Taille = {4000, 6000};
  e.Texte = u"Page";
  R.AjouterImprimable<TImprimableEssai>(std::vector<TElementEssai>{e});
  R.LancerApercu();
  auto* F = Creer<TFicheApercuImp>(nullptr);
  F->AffecterRapport(&R);
  F->AffecterTypeCible(impCibleImprimante);
  F->SetClientWidth(700);
  F->SetClientHeight(600);
  Capturer(F, "apercu-coin", [F] {
    F->EditZoom->SetValue(100);
    for (int i = 0; i < 2; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(F->SBApercu->HorzScrollBar().GetVisible());
    ASSERT_TRUE(F->SBApercu->VertScrollBar().GetVisible());
    const QImage LBoite = F->SBApercu->grab().toImage();
    const double r = LBoite.devicePixelRatio();
    const int e = TScrollingWinControl::EpaisseurBarre();
    const TRect C = F->SBApercu->GetClientRect();
    const int LMilieu = e / 2;
    const QColor LCoin = LBoite.pixelColor(int((C.Right + LMilieu) * r), int((C.Bottom + LMilieu) * r));
    const QColor LBarres = F->SBApercu->findChild<QScrollBar*>()->palette().color(QPalette::Window);
    EXPECT_EQ(LCoin.rgb(), LBarres.rgb()) << "the corner: " << LCoin.name().toStdString();
    // The unit's picture: its background, and its ink the farthest colour from it.
    const QImage LUnite = F->EditZoom->GetZoneGraphique()->VersQImage();
    ASSERT_FALSE(LUnite.isNull());
    const QColor LFond = LUnite.pixelColor(0, 0);
    double LMeilleur = 1;
    for (int y = 0; y < LUnite.height(); ++y)
      for (int x = 0; x < LUnite.width(); ++x)
        LMeilleur = std::max(LMeilleur, Contraste(LUnite.pixelColor(x, y), LFond));
    EXPECT_GE(LMeilleur, 4.5) << "the \"%\" against its background";
  });
}

TEST_P(CapturesImpression, PagesAImprimer) {
  TModeSombreTemporaire LMode(GetParam());
  auto* F = Creer<TFicheApercuImpConfiguration>(nullptr);
  F->Document().SetNombrePage(12);
  F->Document().SetPageCourante(3);
  F->Document().SetNombreCopie(2);
  Capturer(F, "pages-a-imprimer");
}

// The print dialog of a list: the set-up panel with the column organisation panel under its tabs.
TEST_P(CapturesImpression, PanneauImpression) {
  TModeSombreTemporaire LMode(GetParam());
  const TCrochetTemporaire LImprimante(TKVSkinImprimanteListeDesign::ImprimanteCourante,
                                       [] { return std::optional<String>(u"Imprimante du secrétariat"); });
  const TCrochetTemporaire LPolices(TKVSkinImprimanteListeDesign::PolicesImprimante, [] {
    return std::vector<String>{u"Arial", u"Verdana"};
  });
  auto* F = Creer<TKVSkinFormImpression>(nullptr, u"Impression de la liste", nullptr);
  F->SetCaption(u"Impression de la liste des utilisateurs");
  F->SetClientWidth(640);
  auto* P = Creer<TKVSkinImprimanteListeDesign>(F);
  P->SetParent(F);
  P->SetBounds(0, 0, 640, 400);
  P->SetAlign(alTop);
  P->SetContenu_Affichage(true);
  auto* L = Creer<TKVSkinListeParametrable>(P);
  L->SetLargeurZoneImprimee(190);
  L->SurDefinirColonne = [L](TComponent*) {
    L->AjouterColonne(u"Nom", u"Nom", 500);
    L->AjouterColonne(u"Prenom", u"Prénom", 400);
    L->AjouterColonne(u"Profil", u"Profil", 600);
    L->AjouterColonne(u"Connexion", u"Dernière connexion", 700);
  };
  P->SetListeParametrable(L);
  L->Loaded();
  P->Loaded();
  P->RBSortieImprimante->SetChecked(true);
  P->RBTout->SetChecked(true);
  P->Portrait->SetChecked(true);
  Capturer(F, "panneau-impression");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesImpression, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

}  // namespace
