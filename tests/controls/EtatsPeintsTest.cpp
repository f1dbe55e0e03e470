// State that a control shows only in pixels, measured in what it paints, in the
// light and the dark theme: the progress bar's filled width follows its value,
// the password edit's reveal button shows only while the edit has the focus and
// holds text, a check mark and a radio dot stand out from their box, the main
// screen's tab strip follows the theme across the window. ctest runs
// the suite at QT_SCALE_FACTOR 1 and once more at 2 (tests/controls/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QFontInfo>
#include <cmath>
#include <string>

#include "OutilsTestControles.h"
#include "PixelsTest.h"
#include "controls/CasesHtml.h"
#include "controls/ControleCollectionAffichage.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionMotDePasse.h"
#include "controls/ObjetsAffichage.h"
#include "controls/ToolBar.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"

namespace {

class EtatsPeints : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(Sombre() ? CThemeSombre : CThemeClair, Sombre());
    FFenetre = Creer<TWinControl>(nullptr);
    FFenetre->SetCouleurDynamique([] { return CouleurFondSkin(); });
    FFenetre->SetBounds(0, 0, 400, 300);
    FFenetre->show();
    ASSERT_TRUE(ActiverFenetreTest(FFenetre));
  }
  void TearDown() override {
    delete FFenetre;
    AppliquerThemeRessource(CThemeClair, false);
  }
  bool Sombre() const { return GetParam(); }
  std::string Nom(const std::string& APrefixe) const {
    const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
    return APrefixe + (Sombre() ? "-sombre-x" : "-clair-x") + (LFacteur.isEmpty() ? "1" : LFacteur.toStdString());
  }
  template <class T>
  T* Dans(int32_t X, int32_t Y) {
    T* C = Creer<T>(FFenetre);
    C->SetParent(FFenetre);
    C->SetLeft(X);
    C->SetTop(Y);
    return C;
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TModeSombreTemporaire FMode{GetParam()};
  TWinControl* FFenetre = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Themes, EtatsPeints, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "Sombre" : "Clair"; });

// The logical columns of the middle row where two pictures of the same size differ clearly.
int32_t ColonnesDifferentes(const QImage& A, const QImage& B, double ALargeur, double AHauteur) {
  int32_t n = 0;
  for (int32_t x = 0; x < static_cast<int32_t>(ALargeur); ++x) {
    const QColor a = PixelLogique(A, x + 0.5, AHauteur / 2), b = PixelLogique(B, x + 0.5, AHauteur / 2);
    if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 60) ++n;
  }
  return n;
}

TEST_P(EtatsPeints, BarreDeProgressionRemplitDeGaucheADroite) {
  auto* P = Dans<TKVProgressBar>(10, 10);
  P->SetBounds(10, 10, 200, 18);
  P->SetShowPerCent(false);
  P->SetPosition(0);
  const QImage LVide = P->grab().toImage();
  for (const int32_t LValeur : {10, 35, 70}) {
    SCOPED_TRACE(LValeur);
    P->SetPosition(LValeur);
    const QImage I = P->grab().toImage();
    GarderImageTest(I, Nom("barre-progression-" + std::to_string(LValeur)));
    // The filled part runs the bar's height at its middle row, as wide as the value's share of the bar.
    const int32_t LRempli = ColonnesDifferentes(I, LVide, P->GetWidth(), P->GetHeight());
    EXPECT_NEAR(LRempli, P->GetWidth() * LValeur / 100.0, 6);
  }
}

TEST_P(EtatsPeints, BoutonReveleSeulementAvecFocusEtTexte) {
  auto* E = Dans<TKVEditPassword>(10, 10);
  auto* Autre = Dans<TKVEdit>(10, 60);
  E->SetWidth(150);
  const TRect Z = E->RectZone();
  ASSERT_GT(Z.Width(), 4);
  // Ink in the zone: pixels that stand out from the edit's own background, taken left of the zone.
  auto EncreDansZone = [&](const std::string& ACas) {
    const QImage I = E->grab().toImage();
    GarderImageTest(I, Nom("mot-de-passe-" + ACas));
    const QColor LFond = PixelLogique(I, Z.Left - 3, Z.Top + 1);
    int32_t n = 0;
    for (int32_t y = Z.Top; y < Z.Bottom; ++y)
      for (int32_t x = Z.Left; x < Z.Right; ++x)
        if (RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LFond) > 1.15) ++n;
    return n;
  };
  struct TypeCas {
    const char* Nom;
    const char16_t* Texte;
    bool Focus;
    bool Bouton;
  };
  const TypeCas LCas[] = {
      {"vide-sans-focus", u"", false, false},
      {"texte-sans-focus", u"Secret-1", false, false},
      {"vide-avec-focus", u"", true, false},
      {"texte-avec-focus", u"Secret-1", true, true},
  };
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    E->SetText(C.Texte);
    if (C.Focus)
      E->SetFocus();
    else
      Autre->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(E->Focused(), C.Focus);
    const int32_t LEncre = EncreDansZone(C.Nom);
    if (C.Bouton)
      EXPECT_GT(LEncre, 8);
    else
      EXPECT_EQ(LEncre, 0);
  }
}

// The glyph of a check box or a radio button, checked and not, against the window's background: the mark or the
// dot stands out (3:1) from the box's inside, and a checked glyph shows more ink than an unchecked one (an
// unchecked box drawn as a light disc on a dark window reads as the checked one).
TEST_P(EtatsPeints, CocheEtPointRadioVisibles) {
  auto* Case = Dans<TKVCheckBox>(10, 10);
  auto* Radio = Dans<TKVRadioButton>(10, 60);
  for (TKVCaseHtml* B : {static_cast<TKVCaseHtml*>(Case), static_cast<TKVCaseHtml*>(Radio)}) {
    B->SetCaption(u"Interdire toutes les adresses");
    B->SetWidth(220);
  }
  struct TypeMesure {
    QColor Centre;
    int32_t Encre = 0;
  };
  auto Mesurer = [&](TKVCaseHtml* B, bool ACoche, const std::string& ANom) {
    if (B == Case)
      Case->SetChecked(ACoche);
    else
      Radio->SetChecked(ACoche);
    const QImage I = B->grab().toImage();
    GarderImageTest(I, Nom(ANom));
    const TRect G = B->RectGlyphe();
    // The window's background shows at the control's right end, past its caption.
    const QColor LFond = PixelLogique(I, B->GetWidth() - 2, 1);
    TypeMesure M;
    M.Centre = PixelLogique(I, (G.Left + G.Right) / 2.0, (G.Top + G.Bottom) / 2.0);
    for (int32_t y = G.Top; y < G.Bottom; ++y)
      for (int32_t x = G.Left; x < G.Right; ++x)
        if (RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LFond) >= 3.0) ++M.Encre;
    return M;
  };
  for (const bool LRadio : {false, true}) {
    SCOPED_TRACE(LRadio ? "radio" : "case");
    TKVCaseHtml* B = LRadio ? static_cast<TKVCaseHtml*>(Radio) : static_cast<TKVCaseHtml*>(Case);
    const TypeMesure LNon = Mesurer(B, false, LRadio ? "radio-non" : "case-non");
    const TypeMesure LOui = Mesurer(B, true, LRadio ? "radio-oui" : "case-oui");
    EXPECT_GT(LOui.Encre, LNon.Encre + 4) << LOui.Encre << " against " << LNon.Encre;
    if (LRadio) {
      EXPECT_GE(RapportContraste(LOui.Centre, LNon.Centre), 3.0)
          << LOui.Centre.name().toStdString() << " on " << LNon.Centre.name().toStdString();
    } else {
      // The mark: the pixel of the box that stands out most from its inside.
      const QImage I = B->grab().toImage();
      const TRect G = B->RectGlyphe();
      double LMax = 1;
      for (int32_t y = G.Top + 2; y < G.Bottom - 2; ++y)
        for (int32_t x = G.Left + 2; x < G.Right - 2; ++x)
          LMax = std::max(LMax, RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), LNon.Centre));
      EXPECT_GE(LMax, 3.0);
    }
  }
}

// The main screen's tab strip: its tabs at rest and the strip past the last one share one fill that follows the
// theme, up to the window's right edge; the caption of a tab at rest or hovered reads on its fill (4.5:1); the
// tabs write in the menu bar's face.
TEST_P(EtatsPeints, BandeOngletsSuitLeThemeSurTouteLaLargeur) {
  FFenetre->SetWidth(760);
  TCollectionAffichage LCollection;
  const TKVJeuxCouleursArr LJeux = ListeJeuxCouleurs();
  const std::pair<const char16_t*, size_t> LPages[] = {
      {u"Accueil du relais", 0}, {u"Paramètres du serveur", 3}, {u"Utilisateurs connectés", 5}};
  for (const auto& [LLibelle, LJeu] : LPages) {
    auto* o = LCollection.Creer<TGroupeDeTravail>(LLibelle);
    o->Libelle = LLibelle;
    o->JeuxCouleurs = LJeux[LJeu];
  }
  LCollection.SetObjetAffichageCourant(LCollection.GetItemFromID(u"Utilisateurs connectés"));
  auto* LBande = Creer<TKVControleCollectionAffichage>(FFenetre);
  LBande->SetParent(FFenetre);
  LBande->SetAlign(alTop);
  LBande->SetCollection(&LCollection);
  auto* LBarre = Creer<TKVToolBar>(FFenetre);
  TGraphicTab* LAccueil = LBande->OngletDe(LCollection.GetItemFromID(u"Accueil du relais"));
  TGraphicTab* LServeur = LBande->OngletDe(LCollection.GetItemFromID(u"Paramètres du serveur"));
  ASSERT_NE(LAccueil, nullptr);
  ASSERT_NE(LServeur, nullptr);
  ASSERT_EQ(LBande->GetWidth(), 760);
  QCoreApplication::processEvents();
  // Whatever tab lies under the pointer as the window shows is left.
  for (TGraphicTab* t : {LAccueil, LServeur}) Sortir(t);
  // The caption's colour against the fill: the pixel of the tab's text that stands out most from it.
  auto ContrasteTexte = [](const QImage& I, TGraphicTab* T, QColor AFond) {
    double LMax = 1;
    const int32_t y0 = T->GetHeight() / 4, y1 = T->GetHeight() * 3 / 4;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = T->GetLeft() + 2; x < T->GetLeft() + T->GetWidth() - 2; ++x)
        LMax = std::max(LMax, RapportContraste(PixelLogique(I, x + 0.5, y + 0.5), AFond));
    return LMax;
  };
  const QImage I = LBande->grab().toImage();
  GarderImageTest(I, Nom("bande-onglets"));
  const QColor LRepos = PixelLogique(I, LAccueil->GetLeft() + 2, 2);
  if (Sombre())
    EXPECT_LT(LRepos.lightness(), 100) << LRepos.name().toStdString();
  else
    EXPECT_GT(LRepos.lightness(), 180) << LRepos.name().toStdString();
  EXPECT_EQ(PixelLogique(I, LBande->GetWidth() - 2, LBande->GetHeight() / 2.0).name().toStdString(),
            LRepos.name().toStdString());
  EXPECT_GE(ContrasteTexte(I, LAccueil, LRepos), 4.5);
  Entrer(LServeur);
  const QImage LSurvol = LBande->grab().toImage();
  GarderImageTest(LSurvol, Nom("bande-onglets-survol"));
  const QColor LFondSurvol = PixelLogique(LSurvol, LServeur->GetLeft() + 2, 2);
  EXPECT_NE(LFondSurvol.name().toStdString(), LRepos.name().toStdString());
  EXPECT_GE(ContrasteTexte(LSurvol, LServeur, LFondSurvol), 4.5);
  Sortir(LServeur);
  // The face the tabs' text resolves to is the menu bar's.
  const QFont LOnglet = QFontDepuisDescription(LAccueil->Font().Description());
  const QFont LMenu = QFontDepuisDescription(LBarre->Font().Description());
  EXPECT_EQ(QFontInfo(LOnglet).family().toStdString(), QFontInfo(LMenu).family().toStdString());
  LBande->SetCollection(nullptr);
}

}  // namespace
