// The phone-number editor (digits kept, the last 12 of a long number, the SMS
// box, the rows shown by kind) and the colour dialog (custom colours written
// back in upper-case hexadecimal, the honeycomb's marker, picking, adding).
#include <gtest/gtest.h>

#include <QLineEdit>

#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "base/Exceptions.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/DialogueCouleur.h"
#include "controls/EditionMasque.h"
#include "controls/EditionNumerique.h"
#include "controls/EditionTelephones.h"
#include "controls/Label.h"
#include "drawing/CouleursTSL.h"

namespace {

class Telephones : public TestControles {};

TEST_F(Telephones, ChiffresGardesEtDouzeDerniers) {
  auto* T = Dans<TKVTelephonesEdit>();
  std::vector<std::pair<TypeGenreTelephone, String>> LNumeros;
  T->NumeroDuGenreChanged = [&](TypeGenreTelephone G, StringView V) { LNumeros.emplace_back(G, String(V)); };
  // Typed in the mobile row's field, with the spaces of the mask: stored and reported as digits.
  TKVEditMask* E = T->Ligne(TGTMobile)->EditionNumero();
  E->SetFocus();
  TaperTexte(E, u"0612345678");
  EXPECT_EQ(T->GetNumero(TGTMobile), u"0612345678");
  ASSERT_FALSE(LNumeros.empty());
  EXPECT_EQ(LNumeros.back().first, TGTMobile);
  EXPECT_EQ(LNumeros.back().second, u"0612345678");
  // A 14-digit number keeps its last 12 digits.
  T->SetNumero(TGTFixe, u"+33 (0)1 23 45 67 89 01");
  EXPECT_EQ(T->GetNumero(TGTFixe), u"012345678901");
  EXPECT_EQ(T->GetNumero(static_cast<TypeGenreTelephone>(7)), u"");
  // The same digits again change nothing and ask for no layout.
  T->Disposer();
  T->SetNumero(TGTFixe, u"01 23 45 67 89 01");
  EXPECT_FALSE(T->DispositionNecessaire());
  T->SetIndicatif(TGTBureau, u"+39");
  EXPECT_EQ(T->GetIndicatif(TGTBureau), u"39");
  EXPECT_TRUE(T->DispositionNecessaire());
  T->Vider();
  EXPECT_EQ(T->GetNumero(TGTFixe), u"");
}

TEST_F(Telephones, CaseSMSEtLignesParGenre) {
  auto* T = Dans<TKVTelephonesEdit>();
  T->SetGestionSMS(true);
  T->AccepteSMS = true;
  T->Disposer();
  TKVCheckBox* S = T->Ligne(TGTMobile)->CaseSMS();
  EXPECT_TRUE(S->GetVisible());
  // An empty number: disabled and unchecked although SMS are accepted.
  EXPECT_FALSE(S->GetEnabled());
  EXPECT_FALSE(S->GetChecked());
  T->SetNumero(TGTMobile, u"0612345678");
  T->Disposer();
  EXPECT_TRUE(S->GetEnabled());
  EXPECT_TRUE(S->GetChecked());
  EXPECT_FALSE(T->Ligne(TGTFixe)->CaseSMS()->GetVisible());
  bool LAccepte = true;
  T->AccepteSMSChanged = [&](bool A) { LAccepte = A; };
  S->SetChecked(false);
  EXPECT_FALSE(LAccepte);
  EXPECT_FALSE(T->AccepteSMS);
  // Only the mobile row: the title and that row, the editor sized to them.
  T->SetGenreTelephones(TypeGenresTelephones{TGTMobile});
  T->Disposer();
  EXPECT_FALSE(T->Ligne(TGTFixe)->GetVisible());
  EXPECT_TRUE(T->Ligne(TGTMobile)->GetVisible());
  EXPECT_FALSE(T->Ligne(TGTFax)->GetVisible());
  const TPanelTelephoneEdition* M = T->Ligne(TGTMobile);
  EXPECT_EQ(T->GetHeight(), T->Titre()->GetHeight() + M->GetHeight() + 1);
  EXPECT_EQ(T->GetWidth(), M->LargeurNecessaire());
  // The fax row shows once its kind is added.
  T->SetGenreTelephones(TypeGenresTelephones{TGTMobile, TGTFax});
  T->Disposer();
  EXPECT_TRUE(T->Ligne(TGTFax)->GetVisible());
}

class Couleurs : public TestControles {};

TEST_F(Couleurs, CouleursPersonnaliseesAllerRetour) {
  TKVColorDialog D;
  D.SetColor(0x00FF0000);
  D.SetCustomColors({u"ColorA=000000FF", u"ColorB=FFFFFF", u"ColorC", u"ColorD=0000FF00", u"ColorE=000000FF"});
  D.OnPreparation = [](TKVPickColorDialog* F) {
    // A: red, then green (white, missing "=" and a repeat fill nothing).
    EXPECT_EQ(F->CouleurPerso(0), 0x000000FF);
    EXPECT_EQ(F->CouleurPerso(1), 0x0000FF00);
    EXPECT_EQ(F->CouleurPerso(2), clWhite);
    DansLaBoucle([F] {
      // A honeycomb colour, added to the custom colours, then OK.
      F->ChoisirDansAlveoles(TPoint{F->Alveole(12).FPoints.front().X + 12, F->Alveole(12).FPoints.front().Y + 6});
      EXPECT_EQ(F->NouvelleCouleur(), CCouleursAlveoles[12]);
      EXPECT_EQ(F->AlveoleMarquee(), 12);
      F->AjouterPerso();
      Cliquer(F->BtnOK(), QPoint(5, 5));
    });
  };
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(D.GetColor(), CCouleursAlveoles[12]);
  const std::vector<String>& L = D.GetCustomColors();
  ASSERT_EQ(L.size(), 16u);
  EXPECT_EQ(L[0], u"ColorA=000000FF");
  EXPECT_EQ(L[1], u"ColorB=0000FF00");
  EXPECT_EQ(L[2], u"ColorC=001DCFFD");
  EXPECT_EQ(L[15], u"ColorP=00FFFFFF");
  // Cancel changes nothing.
  D.OnPreparation = [](TKVPickColorDialog* F) { DansLaBoucle([F] { Cliquer(F->BtnCancel(), QPoint(5, 5)); }); };
  EXPECT_FALSE(D.Execute());
  EXPECT_EQ(D.GetColor(), CCouleursAlveoles[12]);
  // A value that is no hexadecimal number is raised to the caller.
  D.SetCustomColors({u"ColorA=XYZ"});
  D.OnPreparation = nullptr;
  EXPECT_THROW(D.Execute(), EConvertError);
}

TEST_F(Couleurs, MarqueurPersoEtMire) {
  auto* F = Creer<TKVPickColorDialog>(nullptr);
  std::unique_ptr<TKVPickColorDialog> LFiche(F);
  // A starting colour of the honeycomb is outlined; another is not.
  F->SetCouleurDepart(CCouleursAlveoles[30]);
  EXPECT_EQ(F->AlveoleMarquee(), 30);
  F->SetCouleurDepart(0x00123456);
  EXPECT_EQ(F->AlveoleMarquee(), -1);
  EXPECT_EQ(F->AncienneCouleur(), 0x00123456);
  // Only the honeycomb and the custom colours show until opened fully.
  EXPECT_EQ(F->GetClientWidth(), F->PanelPerso()->GetLeft() + F->PanelPerso()->GetWidth() + F->PanelPerso()->GetLeft());
  F->OuvrirPerso();
  EXPECT_FALSE(F->BtnOpenPerso()->GetEnabled());
  // Opened, it keeps at its right the margin it has at its left.
  EXPECT_EQ(F->GetClientWidth(), F->PanelArrow()->GetLeft() + F->PanelArrow()->GetWidth() + F->PanelPerso()->GetLeft());
  // A white panel is ignored; adding with all 16 coloured replaces the last.
  F->ClicPerso(0);
  EXPECT_EQ(F->NouvelleCouleur(), 0x00123456);
  for (size_t i = 0; i < 16; ++i) F->SetCouleurPerso(i, static_cast<TColor>(0x010101 * (i + 1)));
  F->AjouterPerso();
  EXPECT_EQ(F->CouleurPerso(15), 0x00123456);
  EXPECT_TRUE(F->PersoMarquee(15));
  // Picking on the map after moving the lightness: the map's colour (lightness 120), the field keeps its lightness.
  F->ChoisirLuminosite(30);
  const uint16_t LLuminosite = F->TSL().Luminosite;
  EXPECT_NE(LLuminosite, 120);
  F->ChoisirDansMire(TPoint{80, 40});
  EXPECT_EQ(F->TSL().Teinte, 80);
  EXPECT_EQ(F->TSL().Saturation, 200);
  EXPECT_EQ(F->TSL().Luminosite, LLuminosite);
  EXPECT_EQ(F->NouvelleCouleur(), TSLVersCouleur(TypeCouleurTSL{80, 120, 200}));
  EXPECT_EQ(static_cast<int>(F->Champ(2)->GetValue()), LLuminosite);
  // A field change recomputes the colour and the other fields.
  F->Champ(3)->SetValue(255);
  EXPECT_EQ(F->NouvelleCouleur() & 0xFF, 255);
}

TEST_F(Couleurs, ControlesNommesEtAlveoles) {
  auto* F = Creer<TKVPickColorDialog>(nullptr);
  std::unique_ptr<TKVPickColorDialog> LFiche(F);
  // The old and new colours in their lowered panel, the old one above.
  EXPECT_EQ(F->PanelColor()->GetName(), u"PanelColor");
  EXPECT_EQ(F->PanelColor()->GetBevelOuter(), bvLowered);
  EXPECT_EQ(F->PanelColor()->GetWidth(), 77);
  EXPECT_EQ(F->PanelColor()->GetHeight(), 62);
  for (TControl* C : {F->LblOldClr(), F->LblNewClr()}) EXPECT_EQ(C->GetParent(), F->PanelColor());
  EXPECT_LT(F->LblOldClr()->GetTop(), F->LblNewClr()->GetTop());
  // Every control carries its name.
  const std::pair<TControl*, StringView> LNoms[] = {{F->ImgPolygon(), u"ImgPolygon"},
                                                    {F->ImgMireHSL(), u"ImgMireHSL"},
                                                    {F->PanelDegradeL(), u"PanelDegradeL"},
                                                    {F->PanelArrow(), u"PanelArrow"},
                                                    {F->LblOldClr(), u"LblOldClr"},
                                                    {F->LblNewClr(), u"LblNewClr"},
                                                    {F->PanelPerso(), u"PanelPerso"},
                                                    {F->LblPerso(), u"LblPerso"},
                                                    {F->PnlClr(0), u"PnlClr1"},
                                                    {F->PnlClr(15), u"PnlClr16"},
                                                    {F->Champ(0), u"EdH"},
                                                    {F->Champ(5), u"EdB"},
                                                    {F->BtnOK(), u"BtnOK"},
                                                    {F->BtnOpenPerso(), u"BtnOpenPerso"},
                                                    {F->BtnAddPerso(), u"BtnAddPerso"}};
  for (const auto& [C, LNom] : LNoms) EXPECT_EQ(C->GetName(), LNom);
  EXPECT_EQ(F->LblPerso()->GetCaption(), u"Couleurs personnalisées");
  EXPECT_EQ(F->PnlClr(15)->GetParent(), F->PanelPerso());
  // The honeycomb's cells carry the table's colours in order.
  for (size_t i = 0; i < CCouleursAlveoles.size(); ++i) {
    EXPECT_EQ(F->Alveole(i).FColor, CCouleursAlveoles[i]);
    EXPECT_EQ(F->Alveole(i).FPoints.size(), 8U);
  }
}

}  // namespace
