// The dialogs of ordinary messages: the frame's texts made into HTML (plain
// texts escaped, an HTML message kept), the viewer and the bottom check box
// shown only with something to show, named controls added at a position and
// found again, and the delayed dialogs closing by themselves with no button.
#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "OutilsTestControles.h"
#include "controls/CasesHtml.h"
#include "controls/MessagesNCheckBox.h"
#include "controls/SkinPanel.h"
#include "controls/VisionneuseHtml.h"

namespace {

class DialoguesNCheckBox : public TestControles {
 protected:
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TestControles::TearDown();
  }
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1024, 768); }};
};

TEST_F(DialoguesNCheckBox, ChaqueDialoguePublieSonAccesEtSesBoutons) {
  auto* LGenerale = Creer<TKVSkinBoiteDeDialogueNCheckBox>(nullptr, TKVBDBoutons{KVBOK, KVBCancel}, u"Titre");
  auto* LQuestion = Creer<TKVConfirmationNCheckBox>(nullptr, TKVBDBoutons{KVBYes, KVBNo});
  auto* LInfo = Creer<TKVInformationNCheckBox>(nullptr, TKVBDBoutons{KVBVoirDonnees});
  EXPECT_EQ(LGenerale->GetCaption(), u"Titre");
  EXPECT_EQ(LGenerale->GetBoutons(), (TKVBDBoutons{KVBOK, KVBCancel}));
  EXPECT_EQ(LQuestion->GetBoutons(), (TKVBDBoutons{KVBYes, KVBNo}));
  EXPECT_EQ(LInfo->GetBoutons(), (TKVBDBoutons{KVBVoirDonnees, KVBFermer})) << "Fermer is added";
  EXPECT_TRUE(LInfo->Empilable());
  for (TKVCustomBoiteDeDialogue* B : std::initializer_list<TKVCustomBoiteDeDialogue*>{LGenerale, LQuestion, LInfo}) {
    auto I = InterfaceDe<INCheckBoxable>(B);
    ASSERT_TRUE(I);
    EXPECT_NE(dynamic_cast<TFrameNCheckBox*>(B->Controle()), nullptr);
    EXPECT_FALSE(InterfaceDe<IDelai>(B)) << "only the delayed dialogs have a delay";
    // The box is at least 450 wide once a text is set.
    I->SetTexteMessage(u"Un message");
    EXPECT_GE(B->TailleControle().cx, 450);
    I = nullptr;  // a dialog is not freed while its access is referenced
  }
  delete LGenerale;
  delete LQuestion;
  delete LInfo;
}

TEST_F(DialoguesNCheckBox, LesTextesDevientUnHtmlOuLeTexteSimpleEstEchappe) {
  auto* B = Creer<TKVConfirmationNCheckBox>(nullptr, TKVBDBoutons{KVBYes, KVBNo});
  auto I = InterfaceDe<INCheckBoxable>(B);
  TFrameNCheckBox* F = B->Cadre();
  // A message of blanks alone: nothing to show.
  I->SetTexteMessage(u"  \t\r\n ");
  EXPECT_EQ(I->GetTexteMessage(), u"");
  EXPECT_FALSE(F->HTMLViewer()->GetVisible());
  const struct {
    const char* Nom;
    bool Html;
    const char16_t* Message;
    const char16_t* Attendu;
  } LCas[] = {
      {"texte", false, u"Il a dit <b>non</b>\nhier & demain",
       u"<div style=\"font-weight: bold;\">Titre &lt;1&gt;</div><br /><div>Il a dit &lt;b&gt;non&lt;/b&gt;<br />hier "
       u"&amp; demain</div><br /><div>Continuer ?</div>"},
      {"html", true, u"Il a dit <b>non</b>",
       u"<div style=\"font-weight: bold;\">Titre &lt;1&gt;</div><br /><div>Il a dit <b>non</b></div><br "
       u"/><div>Continuer ?</div>"},
  };
  I->SetTitreMessage(u" Titre <1> ");
  I->SetTexteQuestion(u"Continuer ?");
  for (const auto& C : LCas) {
    SCOPED_TRACE(C.Nom);
    I->SetDisplayHTML(C.Html);
    I->SetTexteMessage(C.Message);
    EXPECT_EQ(F->TexteHtml(), C.Attendu);
    EXPECT_EQ(F->HTMLViewer()->GetHTMLString(), C.Attendu);
    EXPECT_TRUE(F->HTMLViewer()->GetVisible());
  }
  // The same text again (blanks aside) changes nothing.
  EXPECT_FALSE(F->SetTexte(tnMessage, u"  Il a dit <b>non</b> "));
  EXPECT_TRUE(F->SetTexte(tnMessage, u"Autre"));
  // The bottom check box shows with a caption only.
  EXPECT_FALSE(F->CheckBoxBas()->GetVisible());
  I->SetTexteCheckBoxBas(u"Ne plus afficher ce message");
  EXPECT_TRUE(F->CheckBoxBas()->GetVisible());
  EXPECT_EQ(F->CheckBoxBas()->GetCaption(), u"Ne plus afficher ce message");
  I->SetCheckBoxBasChecked(true);
  EXPECT_TRUE(I->GetCheckBoxBasChecked());
  I->SetTexteCheckBoxBas(u"");
  EXPECT_FALSE(F->CheckBoxBas()->GetVisible());
  I = nullptr;
  // The frame's height follows its content, within its maximum.
  EXPECT_LE(F->GetHeight(), TFrameNCheckBox::CHauteurMax);
  EXPECT_GT(F->HTMLViewer()->GetHeight(), 0);
  delete B;
}

TEST_F(DialoguesNCheckBox, LesControlesNommesSAjoutentALeurPlace) {
  auto* B = Creer<TKVSkinBoiteDeDialogueNCheckBox>(nullptr, TKVBDBoutons{KVBOK}, u"Choix");
  auto I = InterfaceDe<INCheckBoxable>(B);
  TFrameNCheckBox* F = B->Cadre();
  EXPECT_FALSE(F->PanelCheckBox()->GetVisible());
  int32_t LClics = 0;
  // Into an empty panel, position 0 appends.
  I->AjouterUneCheckBox(u"Première", 0, u"", 0, false, [&](TComponent*) { ++LClics; });
  EXPECT_TRUE(F->PanelCheckBox()->GetVisible());
  I->AjouterUneCheckBox(u"Deuxième", 1, u"deux", 1, true, nullptr);  // = the count: appended
  I->AjouterUnRadioButton(u"Radio", 0, u"r", 0, false, nullptr);     // first
  I->AjouterUnBouton(u"Un bouton", u"", 9, nullptr);                 // out of range: appended
  EXPECT_EQ(I->GetNbCheckBox(), 4);
  const std::vector<String> LAttendus{u"r", u"Première", u"deux", u"Un bouton"};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(I->GetNomIemeCheckBoxVisible(i), LAttendus[static_cast<size_t>(i)]);
  EXPECT_EQ(I->GetNomIemeCheckBoxVisible(4), u"");
  // Found by caption when added without a name, by name without case.
  EXPECT_FALSE(I->GetCheckBoxChecked(u"Première"));
  I->SetCheckBoxChecked(u"Première", true);
  EXPECT_TRUE(I->GetCheckBoxChecked(u"Première"));
  EXPECT_EQ(LClics, 1);
  EXPECT_TRUE(I->GetCheckBoxChecked(u"DEUX"));
  I->SetCheckBoxEnabled(u"deux", false);
  EXPECT_FALSE(I->GetCheckBoxEnabled(u"deux"));
  EXPECT_TRUE(I->GetCheckBoxOnClick(u"Première"));
  I->SetCheckBoxOnClick(u"Première", nullptr);
  EXPECT_FALSE(I->GetCheckBoxOnClick(u"Première"));
  // The entries stack in their order in the panel; the second is indented.
  TControl* LRadio = F->ControleNomme(u"r");
  TControl* LPremiere = F->ControleNomme(u"Première");
  TControl* LDeux = F->ControleNomme(u"deux");
  EXPECT_LT(LRadio->GetTop(), LPremiere->GetTop());
  EXPECT_LT(LPremiere->GetTop(), LDeux->GetTop());
  EXPECT_EQ(LPremiere->GetMargins().Left, 0);
  EXPECT_GT(LDeux->GetMargins().Left, 0);
  EXPECT_EQ(F->ControleNomme(u"inconnu"), nullptr);
  I = nullptr;
  delete B;
}

TEST_F(DialoguesNCheckBox, UnDialogueAvecDelaiSeFermeSansBouton) {
  auto* B = Creer<TKVInformationNCheckBoxAvecDelai>(nullptr, TKVBDBoutons{});
  auto D = InterfaceDe<IDelai>(B);
  ASSERT_TRUE(D);
  EXPECT_EQ(D->GetDelai(), 0);
  D->SetDelai(10000);
  EXPECT_EQ(D->GetDelai(), 10000);
  // Shown modally: 9.999 s leave it open, 10 s close it, with no button.
  InterfaceDe<IGestionEmpilable>(B)->SetEmpilable(false);
  bool LOuverteAvant = false;
  DansLaBoucle([&] {
    FTemps.Avancer(9999);
    LOuverteAvant = B->isVisible();
    FTemps.Avancer(1);
  });
  EXPECT_EQ(B->Afficher(true), mrNone);
  EXPECT_TRUE(LOuverteAvant);
  EXPECT_EQ(B->BoutonClique(), KVBAucun);
  D = nullptr;
  delete B;

  // A delay set to 0 is gone: the dialog waits for its button.
  auto* LQuestion = Creer<TKVConfirmationNCheckBoxAvecDelai>(nullptr, TKVBDBoutons{KVBYes, KVBNo});
  auto DQ = InterfaceDe<IDelai>(LQuestion);
  DQ->SetDelai(500);
  DQ->SetDelai(0);
  EXPECT_EQ(DQ->GetDelai(), 0);
  DansLaBoucle([&] {
    FTemps.Avancer(100000);
    EXPECT_TRUE(LQuestion->isVisible());
    LQuestion->Bouton(KVBNo)->BoutonQt()->click();
  });
  EXPECT_EQ(LQuestion->Afficher(true), mrNo);
  DQ = nullptr;
  delete LQuestion;

  auto* LGenerale = Creer<TKVSkinBoiteDeDialogueNCheckBoxAvecDelai>(nullptr, TKVBDBoutons{KVBOK}, u"Titre");
  ASSERT_TRUE(InterfaceDe<IDelai>(LGenerale));
  InterfaceDe<IDelai>(LGenerale)->SetDelai(50);
  DansLaBoucle([&] { FTemps.Avancer(50); });
  EXPECT_EQ(LGenerale->Afficher(true), mrNone);
  delete LGenerale;
}

}  // namespace
