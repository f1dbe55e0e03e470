// Labels: the five styles and their fonts, colours, opacity and cursor; the
// automatic hint, shown only when the caption is cut; the explicit hint that
// stays; the height a wrapped caption needs; a new label measures its text in
// its style's font only.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BullesCommunesEssai.h"
#include "OutilsTestControles.h"
#include "controls/Label.h"
#include "drawing/Bulle.h"
#include "drawing/CouleursControles.h"

namespace {

// The fake metrics, recording the fonts asked for.
class TFabriqueMetriquesEspion final : public IFabriqueMetriquesPolice {
 public:
  std::shared_ptr<const IMetriquesPolice> Metriques(const TypeDescriptionPolice& APolice) override {
    Demandes.push_back(APolice);
    return FFactices->Metriques(APolice);
  }
  int32_t EmPourHauteurCellule(const TypeDescriptionPolice& APolice, int32_t ACellule) override {
    return FFactices->EmPourHauteurCellule(APolice, ACellule);
  }
  std::vector<TypeDescriptionPolice> Demandes;

 private:
  std::shared_ptr<IFabriqueMetriquesPolice> FFactices = CreerFabriqueMetriquesFactices();
};

class Libelle : public TestControles {
 protected:
  TKVLabel* Label(StringView ACaption, int32_t W, int32_t H) {
    auto* L = Dans<TKVLabel>(10, 10);
    L->SetAutoSize(false);
    L->SetBounds(10, 10, W, H);
    L->SetCaption(ACaption);
    L->SetShowHint(true);
    return L;
  }
  // The hint the label shows at (2, 2), or "-" for none.
  static String Bulle(TControl* L) {
    QHelpEvent E(QEvent::ToolTip, QPoint(2, 2), L->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(L, &E);
    TKVHintCommun* F = BulleCourante();
    String LTexte = F != nullptr && F->isVisible() ? F->Texte() : String(u"-");
    MasquerBulle();
    return LTexte;
  }
  // Hints show in our hint window, as in the application.
  TBullesCommunesEssai FGestionnaireBulles;
};

TEST_F(Libelle, StylesPolicesCouleursEtOpacite) {
  struct TypeCas {
    const char* Nom;
    TypeLblStyle Style;
    bool Gras;
    TColor Couleur;
    bool Transparent;
  };
  const TypeCas LCas[] = {
      {"Defaut", lDefault, false, CouleurTexteSelonEtat(true), true},
      {"InformationPrincipale", LMainInformation, true, CouleurTexteSelonEtat(true), true},
      {"Sombre", lDark, false, CouleurTexteSelonEtat(true), false},
      {"Alerte", lWarning, true, CouleurRougeErreur(false), true},
  };
  auto* L = Label(u"Élèves", 100, 17);
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    L->SetLblStyle(C.Style);
    EXPECT_EQ(L->Font().GetName(), u"Arial");
    EXPECT_EQ(L->Font().GetSize(), 8);
    EXPECT_EQ(L->Font().GetStyle().Contains(fsBold), C.Gras);
    EXPECT_EQ(L->Font().GetColor(), C.Couleur);
    EXPECT_EQ(L->GetTransparent(), C.Transparent);
    EXPECT_FALSE(L->testAttribute(Qt::WA_SetCursor));
  }
  // The dark band is painted in the panel colour; back to the default style it is transparent again.
  L->SetLblStyle(lDark);
  EXPECT_EQ(L->GetColor(), CouleurFondPanneau());
  EXPECT_EQ(PixelPeint(L, 99, 16), ColorToRGB(CouleurFondPanneau()));
  L->SetLblStyle(lDefault);
  EXPECT_TRUE(L->GetTransparent());
}

TEST_F(Libelle, LienSoulignéAuSurvolSeulementActif) {
  auto* L = Label(u"Voir la fiche", 100, 17);
  L->SetLblStyle(lHyperText);  // from the default style's colour, light or dark
  EXPECT_EQ(L->Font().GetColor(), CouleurLien());
  L->Font().SetColor(clGreen);  // a colour of its own stays
  L->PoliceModifiee();
  EXPECT_EQ(L->Font().GetColor(), clGreen);
  L->Font().SetColor(clWindowText);
  L->PoliceModifiee();
  EXPECT_EQ(L->Font().GetColor(), CouleurLien());
  EXPECT_TRUE(L->testAttribute(Qt::WA_SetCursor));  // the click cursor
  EXPECT_FALSE(L->Font().GetStyle().Contains(fsUnderline));
  Entrer(L);
  EXPECT_TRUE(L->Font().GetStyle().Contains(fsUnderline));
  Sortir(L);
  EXPECT_FALSE(L->Font().GetStyle().Contains(fsUnderline));
  L->SetEnabled(false);
  Entrer(L);
  EXPECT_FALSE(L->Font().GetStyle().Contains(fsUnderline));
  // Without CurseurSelonStyle the style leaves the cursor alone.
  L->SetLblStyle(lDefault);
  EXPECT_FALSE(L->testAttribute(Qt::WA_SetCursor));
  L->CurseurSelonStyle = false;
  L->SetLblStyle(lHyperText);
  EXPECT_FALSE(L->testAttribute(Qt::WA_SetCursor));
  // In the dark theme a link still takes the link colour.
  TModeSombreTemporaire LSombre(true);
  L->SetLblStyle(lDefault);
  L->SetLblStyle(lHyperText);
  EXPECT_EQ(L->Font().GetColor(), CouleurLien());
}

TEST_F(Libelle, BulleAutomatiqueSeulementQuandLeTexteEstCoupe) {
  // Fake metrics: Arial 8 at 96 DPI is an 11-pixel em, 5 pixels a character, 11 a line.
  auto* L = Label(u"Emploi du temps", 100, 17);  // 15 characters: 75 pixels
  EXPECT_EQ(L->GetHint(), u"Emploi du temps");
  EXPECT_EQ(Bulle(L), u"-");
  L->SetWidth(74);
  EXPECT_EQ(Bulle(L), u"Emploi du temps");
  L->SetWidth(75);
  EXPECT_EQ(Bulle(L), u"-");
  // Lower than its line: a single line still counts as shown.
  L->SetHeight(5);
  EXPECT_EQ(Bulle(L), u"-");
  // Wrapped: two lines need 22 pixels.
  L->SetWordWrap(true);
  L->SetBounds(10, 10, 40, 22);
  EXPECT_EQ(Bulle(L), u"-");
  L->SetHeight(21);
  EXPECT_EQ(Bulle(L), u"Emploi du temps");
  // The hint follows a new caption, and is plain text.
  L->SetCaption(u"<b>Cours</b> & <i>devoirs</i> de la semaine prochaine");
  EXPECT_EQ(Bulle(L), u"<b>Cours</b> & <i>devoirs</i> de la semaine prochaine");
  L->OnHint = [](THintInfo& AInfo) { AInfo.HintStr = u"Autre"; };
  EXPECT_EQ(Bulle(L), u"Autre");
}

TEST_F(Libelle, BulleExpliciteGardee) {
  auto* L = Label(u"Court", 100, 17);
  L->SetHint(u"Explication");
  EXPECT_FALSE(L->HintAuto);
  L->SetCaption(u"Un texte bien plus long que la place qui lui est donnée");
  EXPECT_EQ(L->GetHint(), u"Explication");
  EXPECT_EQ(Bulle(L), u"Explication");
  L->SetWidth(500);
  EXPECT_EQ(Bulle(L), u"Explication");
}

TEST_F(Libelle, HauteurPourUneLargeur) {
  auto* L = Label(u"aaaa bbbb cccc dddd", 200, 17);  // 4 words of 20 pixels
  L->SetWordWrap(true);
  L->SetAlign(alTop);
  const TRect R = L->AjusterPourLargeur(45, true);
  EXPECT_EQ(R.Width(), 45);
  EXPECT_EQ(R.Height(), 2 * 11);    // two words a line
  EXPECT_EQ(L->GetAlign(), alTop);  // put back
  EXPECT_FALSE(L->GetAutoSize());
  // The automatic size without word wrap is the caption's.
  L->SetAlign(alNone);
  L->SetWordWrap(false);
  L->SetAutoSize(true);
  EXPECT_EQ(L->GetWidth(), 19 * 5);
  EXPECT_EQ(L->GetHeight(), 11);
}

// The label is sized in its style's font: the font a control starts with is never measured (a start would
// load a face for nothing).
TEST_F(Libelle, UnNouveauLibelleNeMesureQueLaPoliceDeSonStyle) {
  auto LEspion = std::make_shared<TFabriqueMetriquesEspion>();
  FEnv->Metriques = LEspion;
  auto* L = Dans<TKVLabel>();
  ASSERT_FALSE(LEspion->Demandes.empty());
  for (const TypeDescriptionPolice& D : LEspion->Demandes) {
    EXPECT_EQ(D.Nom, L->Font().GetName());
    EXPECT_EQ(D.Style, LEspion->Demandes.front().Style);
    EXPECT_EQ(D.Em, LEspion->Demandes.front().Em);
  }
  EXPECT_EQ(L->GetHeight(), LEspion->Demandes.front().Em);  // the fake line height is the em
}

}  // namespace
