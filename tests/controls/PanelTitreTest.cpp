// The title panel: heights and colours by level, the docked controls shrunk
// in proportion when the bar is too narrow (the caption then gets no room),
// separators hidden where they would stand alone, the standard buttons, the
// help button and the caption's hint.
#include <gtest/gtest.h>

#include "EchelleEcranTest.h"
#include "OutilsTestControles.h"
#include "controls/FlatBoutonImage.h"
#include "controls/PanelTitre.h"
#include "drawing/Bulle.h"
#include "drawing/CouleursControles.h"

namespace {

// The panel with the hint it gives the platform in view.
class TPanelTitreEssai : public TKVPanelTitre {
 public:
  using TKVCustomPanelTitre::DonnerBulle;
  using TKVPanelTitre::TKVPanelTitre;
};

class PanneauTitre : public TestControles {
 protected:
  TPanelTitreEssai* Panneau(int32_t ALargeur, TypeTitre ANiveau = TT_Principal) {
    auto* P = Dans<TPanelTitreEssai>(0, 0);
    P->SetNiveauTitre(ANiveau);
    P->SetWidth(ALargeur);
    return P;
  }
  TWinControl* Controle(TKVPanelTitre* P, int32_t ALargeur, int32_t AGroupe, int32_t AEspace = 5) {
    auto* C = Creer<TWinControl>(P);
    C->SetBounds(0, 0, ALargeur, 18);
    EXPECT_GE(P->AjouterControle(C, AGroupe, AEspace), 0);
    return C;
  }
};

TEST_F(PanneauTitre, HauteurEtCouleurSelonLeNiveau) {
  const struct {
    TypeTitre Niveau;
    int32_t Hauteur96, Hauteur144;
    TColor Couleur;
  } LCas[] = {
      {TT_Principal, 26, 39, CouleursNeutres[4]},
      {TT_Secondaire, 22, 33, CouleurFondSkin()},
      {TT_SecondaireSkin, 22, 33, TColor(0x00D7FF)},
      {TT_PiedDePage, 22, 33, CouleursNeutres[3]},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(static_cast<int>(C.Niveau));
    TPanelTitreEssai* P = Panneau(200, C.Niveau);
    EXPECT_EQ(P->GetHeight(), C.Hauteur96);
    EXPECT_EQ(P->GetColor(), C.Couleur);
    // A height asked for is the level's.
    P->SetHeight(40);
    EXPECT_EQ(P->GetHeight(), C.Hauteur96);
    FEnv->PPIEcran = PPIEcranLogique(144);
    P->ChangeScale(144, 96);
    EXPECT_EQ(P->GetHeight(), C.Hauteur144);
    EXPECT_EQ(P->Espacement(), 7);  // 5 × 1.5, truncated
    FEnv->PPIEcran = PPIEcranLogique(96);
    delete P;
  }
  // The bar of application commands takes any height.
  TPanelTitreEssai* P = Panneau(200, TT_CommandesApplication);
  P->SetHeight(40);
  EXPECT_EQ(P->GetHeight(), 40);
}

TEST_F(PanneauTitre, LesControlesRetrecissentEnProportion) {
  // 165 wide: 155 free between the two spacings, for 310 asked (100 and 200, 5 before each).
  TPanelTitreEssai* P = Panneau(165);
  P->SetCaption(u"Un titre");
  TWinControl* A = Controle(P, 100, CGroupeGauche);
  TWinControl* B = Controle(P, 200, CGroupeGauche);
  auto* LBouton = Creer<TKVFlatBoutonImage>(P);
  LBouton->SetBounds(0, 0, 16, 16);
  P->Reorganiser();
  EXPECT_EQ(A->GetWidth(), 50);
  EXPECT_EQ(B->GetWidth(), 100);
  EXPECT_EQ(A->GetLeft(), 5);
  EXPECT_EQ(B->GetLeft(), A->GetLeft() + 50 + 5);
  EXPECT_TRUE(P->RectLibelleTitre().IsEmpty()) << "no room for the caption";
  // Docked twice, or into no group: refused.
  EXPECT_EQ(P->AjouterControle(A, CGroupeDroite, 5), -1);
  EXPECT_EQ(P->AjouterControle(nullptr, CGroupeGauche, 5), -1);
  EXPECT_EQ(P->AjouterControle(LBouton, 3, 5), -1);
  // A flat image button keeps its width whatever the ratio.
  EXPECT_EQ(P->AjouterControle(LBouton, CGroupeDroite, 0), 0);
  P->Reorganiser();
  const int32_t LLargeurBouton = P->Groupe(CGroupeDroite)[0]->FDefaultWidth;
  EXPECT_EQ(LBouton->GetWidth(), LLargeurBouton);
  EXPECT_LT(A->GetWidth(), 100) << "the others shrink";
  // Wide enough: natural widths, and the caption between the glyph's place and the controls.
  P->SetWidth(600);
  P->Reorganiser();
  EXPECT_EQ(A->GetWidth(), 100);
  EXPECT_EQ(B->GetWidth(), 200);
  EXPECT_EQ(LBouton->GetWidth(), LLargeurBouton);
  EXPECT_FALSE(P->RectLibelleTitre().IsEmpty());
  EXPECT_EQ(P->RectLibelleTitre().Left, P->Espacement());
  EXPECT_EQ(A->GetLeft(), P->RectLibelleTitre().Right + 5);
  // The right group stands against the right edge.
  EXPECT_EQ(LBouton->GetLeft() + LBouton->GetWidth(), 600 - 2 * P->Espacement());
  EXPECT_EQ(P->CalculerLargeurMinimale(true),
            5 + (5 + 100) + (5 + 200) + (0 + LLargeurBouton) + 5 + P->CalculerTailleLibelle().cx);
}

TEST_F(PanneauTitre, UnSeparateurSeulEstCache) {
  TPanelTitreEssai* P = Panneau(600);
  const int32_t s0 = P->AjouterSeparateur(CGroupeGauche);  // first: hidden
  Controle(P, 40, CGroupeGauche);
  const int32_t s1 = P->AjouterSeparateur(CGroupeGauche);  // between two controls: shown
  Controle(P, 40, CGroupeGauche);
  const int32_t s2 = P->AjouterSeparateur(CGroupeGauche);  // after another: hidden
  const int32_t s3 = P->AjouterSeparateur(CGroupeGauche);
  TWinControl* LDernier = Controle(P, 40, CGroupeGauche);
  const int32_t s4 = P->AjouterSeparateur(CGroupeGauche);  // last: hidden
  P->Reorganiser();
  const auto& G = P->Groupe(CGroupeGauche);
  auto LVisible = [&](int32_t i) { return G[static_cast<size_t>(i)]->FCtrl->GetVisible(); };
  EXPECT_FALSE(LVisible(s0));
  EXPECT_TRUE(LVisible(s1));
  EXPECT_EQ(LVisible(s2) + LVisible(s3), 1) << "one of two separators in a row";
  EXPECT_FALSE(LVisible(s4));
  EXPECT_EQ(G[static_cast<size_t>(s1)]->FCtrl->GetName(), u"Sep2");
  // The last control hidden: the separator before it is now last, and hides.
  LDernier->SetVisible(false);
  P->Reorganiser();
  EXPECT_FALSE(LVisible(s2) || LVisible(s3));
}

TEST_F(PanneauTitre, BoutonsStandardEtLibelle) {
  TPanelTitreEssai* P = Panneau(300);
  P->SetName(u"PanelTitre1");
  P->SetCaption(u"PanelTitre1");
  EXPECT_FALSE(P->LibelleAffiche()) << "a caption equal to the name";
  int32_t LAide = 0, LBascule = 0;
  P->OnAideClick = [&](TComponent*) { ++LAide; };
  P->OnBasculeCoursClick = [&](TComponent*) { ++LBascule; };
  P->SetBoutonAide(true);
  P->SetBoutonBasculeCours(true);
  ASSERT_NE(P->BoutonStandard(5), nullptr);
  EXPECT_EQ(P->BoutonStandard(5)->GetHint(), u"Aide");
  P->BoutonStandard(5)->Click();
  EXPECT_EQ(LAide, 1) << "no help key: the event";
  P->BoutonStandard(1)->Click();
  EXPECT_EQ(LBascule, 1);
  EXPECT_FALSE(P->GetAfficherCoursSelection());
  EXPECT_TRUE(P->BoutonStandard(1)->EstEnfonce());
  P->SetBoutonAide(false);
  EXPECT_EQ(P->BoutonStandard(5), nullptr);
  EXPECT_FALSE(P->GetBoutonAide());
  P->SetBoutonConfiguration(true);
  ASSERT_NE(P->BoutonStandard(8), nullptr);
  EXPECT_TRUE(P->GetBoutonConfiguration());
  P->SetBoutonConfiguration(false);
  P->Reorganiser();
  // The buttons stand at the right, 5 apart.
  EXPECT_EQ(P->BoutonStandard(1)->GetLeft() + P->BoutonStandard(1)->GetWidth(), 300 - 5);
  // A long caption is cut, and shows in full as the hint over it.
  P->SetCaption(String(80, u'm'));
  P->Reorganiser();
  ASSERT_FALSE(P->RectLibelleTitre().IsEmpty());
  ASSERT_LT(P->RectLibelleTitre().Width(), P->CalculerTailleLibelle().cx);
  String LBulle;
  TypeParametresBulle LParametres{};
  EXPECT_TRUE(P->DonnerBulle(TPoint{P->RectLibelleTitre().Left + 2, 5}, LBulle, LParametres));
  EXPECT_NE(LBulle.find(String(80, u'm')), String::npos);
  EXPECT_NE(LBulle.find(u"font-weight: bold"), String::npos);
}

}  // namespace
