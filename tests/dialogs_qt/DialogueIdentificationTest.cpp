// The identification dialog driven by events: the fields it shows, the focus at
// show time, Enter from the login to the password and from the password to the
// validation, the refusals of blank fields, cancelling, the login's maximum
// length, and texts returned exactly as typed.
#include <gtest/gtest.h>

#include <QPushButton>

#include "CrochetTemporaire.h"
#include "SupportDialogues.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionMotDePasse.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "dialogs_qt/DialogueIdentification.h"

namespace {

// Saisir blocks until the dialog closes, so a test hands over beforehand what it wants done. The
// preparation hook receives the dialog and queues the action, which then runs inside the modal
// loop. That action must end by closing the dialog, or Saisir does not return. The results stay in
// FLogin and FMotDePasse for the checks that follow.
class DialogueIdentification : public TestDialogues {
 protected:
  // Runs the dialog; AAction drives it once its modal loop runs.
  bool Saisir(StringView ATitre, StringView AExplication, StringView ALoginInitial,
              const std::function<void(TDlgVerificationMDP*)>& AAction) {
    TDlgVerificationMDP::SurPreparation = [this, AAction](TDlgVerificationMDP* F) {
      FFiche = F;
      DansLaBoucle([F, AAction] { AAction(F); });
    };
    // Both outputs start with a leftover text, so a test can tell an output the dialog has
    // written, or emptied, from one it never touched.
    FLogin = u"reste"_s;
    FMotDePasse = TTexteSecret(u"reste"_s);
    return TDlgVerificationMDP::SaisirLoginEtMotDePasse(ATitre, AExplication, ALoginInitial, FLogin, FMotDePasse);
  }
  TDlgVerificationMDP* FFiche = nullptr;
  String FLogin;
  TTexteSecret FMotDePasse;
  // What each test has the dialog do, forgotten after it.
  const TCrochetTemporaire FPreparation{TDlgVerificationMDP::SurPreparation, nullptr};
};

// The login and the password are both given with blanks around them, to show that they come back
// untrimmed. With a login supplied the focus starts in the password, where Enter validates.
TEST_F(DialogueIdentification, LoginInitialDonneLeFocusAuMotDePasseEtEntreeValide) {
  EXPECT_TRUE(Saisir(u"", u"", u" essai ", [](TDlgVerificationMDP* F) {
    EXPECT_EQ(F->GetCaption(), u"Identification");
    EXPECT_FALSE(F->LabelExplication->GetVisible());
    EXPECT_EQ(F->PUserName->GetText(), u" essai ");
    // The focus belongs to the Qt line inside the control, not to the control itself, hence the
    // comparison with LigneQt.
    EXPECT_EQ(F->focusWidget(), F->EditMotDePasse->LigneQt());
    // The captions the show sets.
    EXPECT_EQ(F->LUserName->GetCaption(), u"Identifiant de connexion :");
    EXPECT_EQ(F->Label1->GetCaption(), u"Mot de passe :");
    EXPECT_EQ(F->BtnOK->GetCaption(), u"Valider");
    EXPECT_EQ(F->BtnCancel->GetCaption(), u"Annuler");
    Taper(F->EditMotDePasse, u" Relais-Essai-1 ");
    ToucheEdition(F->EditMotDePasse, Qt::Key_Return);
    // Validated: the inputs are disabled while the dialog closes.
    EXPECT_FALSE(F->BtnOK->GetEnabled());
    EXPECT_FALSE(F->EditMotDePasse->GetEnabled());
  }));
  // Exactly as typed: neither is trimmed here.
  EXPECT_EQ(FLogin, u" essai ");
  EXPECT_EQ(FMotDePasse.Vue(), u" Relais-Essai-1 ");
  EXPECT_TRUE(Messages.empty());
}

// With no initial login the focus starts in the login field. Enter there only moves on to the
// password, and the dialog stays open until the button is clicked.
TEST_F(DialogueIdentification, SansLoginInitialLeFocusAuLoginEtEntreeVaAuMotDePasse) {
  EXPECT_TRUE(Saisir(u"Demande d'authentification", u"Veuillez vous authentifier auprès du serveur proxy p:3128", u"",
                     [](TDlgVerificationMDP* F) {
                       EXPECT_EQ(F->GetCaption(), u"Demande d'authentification");
                       EXPECT_TRUE(F->LabelExplication->GetVisible());
                       EXPECT_EQ(F->LabelExplication->GetCaption(),
                                 u"Veuillez vous authentifier auprès du serveur proxy p:3128");
                       EXPECT_EQ(F->focusWidget(), F->PUserName->LigneQt());
                       Taper(F->PUserName, u"alice");
                       ToucheEdition(F->PUserName, Qt::Key_Return);
                       EXPECT_EQ(F->focusWidget(), F->EditMotDePasse->LigneQt());
                       Taper(F->EditMotDePasse, u"secret");
                       Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
                     }));
  EXPECT_EQ(FLogin, u"alice");
  EXPECT_EQ(FMotDePasse.Vue(), u"secret");
}

// The same dialog is opened twice, without and then with an explanation, and the client heights
// are compared. Both runs are cancelled, so what Saisir returns does not matter here.
TEST_F(DialogueIdentification, LExplicationAgranditLaFiche) {
  int32_t LSans = 0, LAvec = 0;
  Saisir(u"", u"", u"", [&](TDlgVerificationMDP* F) {
    LSans = F->GetClientHeight();
    F->SetModalResult(mrCancel);
  });
  Saisir(u"", u"Une explication assez longue pour tenir sur plusieurs lignes du dialogue", u"",
         [&](TDlgVerificationMDP* F) {
           LAvec = F->GetClientHeight();
           // More than 20 in height shows that the long text has wrapped, and the form must then
           // grow by more than 20 as well.
           EXPECT_GT(F->LabelExplication->GetHeight(), 20);
           F->SetModalResult(mrCancel);
         });
  EXPECT_GT(LAvec, LSans + 20);
}

// A blank field is refused with its message, focused, and the dialog stays open.
struct TCasChampVide {
  const char* Nom;
  const char16_t* Login;
  const char16_t* MotDePasse;
  const char16_t* Message;
  // True when the login must get the focus after the refusal, false for the password.
  bool FocusLogin;
};

class ChampsVides : public DialogueIdentification, public ::testing::WithParamInterface<TCasChampVide> {};

// Goes through a refusal and a success in one opening of the dialog: the faulty input is clicked
// through, the message and the focus are checked, then valid values are entered and accepted.
TEST_P(ChampsVides, RefusAvecMessageEtFocusPuisCorrection) {
  const TCasChampVide& c = GetParam();
  // Capturing the case by reference is sound because Saisir returns only after this action has
  // run.
  EXPECT_TRUE(Saisir(u"", u"", u"", [this, &c](TDlgVerificationMDP* F) {
    Taper(F->PUserName, c.Login);
    Taper(F->EditMotDePasse, c.MotDePasse);
    Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
    // Exactly one message is expected: with both fields blank only the login is reported, and the
    // password is not mentioned.
    EXPECT_EQ(Messages, std::vector<String>{String(c.Message)});
    EXPECT_TRUE(F->isVisible());
    // A result of mrNone is what keeps the modal loop running. The button must also still be
    // enabled, unlike after a validation, or the second click below would do nothing.
    EXPECT_EQ(F->GetModalResult(), mrNone);
    EXPECT_TRUE(F->BtnOK->GetEnabled());
    EXPECT_EQ(F->focusWidget(), c.FocusLogin ? F->PUserName->LigneQt() : F->EditMotDePasse->LigneQt());
    F->PUserName->SetText(u"essai");
    F->EditMotDePasse->SetText(u"x");
    // This second click closes the dialog; without it the loop would go on and the test would
    // hang.
    Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_EQ(FLogin, u"essai");
  EXPECT_EQ(FMotDePasse.Vue(), u"x");
}

// Fields holding only blanks are refused like empty ones, although accepted texts are not trimmed.
// The last case fixes the order of the checks, login first.
INSTANTIATE_TEST_SUITE_P(
    Cas, ChampsVides,
    ::testing::Values(
        TCasChampVide{"LoginVide", u"", u"secret", u"La saisie de votre idenfiant est obligatoire", true},
        TCasChampVide{"LoginDeBlancs", u"   ", u"secret", u"La saisie de votre idenfiant est obligatoire", true},
        TCasChampVide{"MotDePasseVide", u"essai", u"", u"La saisie du mot de passe est obligatoire", false},
        TCasChampVide{"MotDePasseDeBlancs", u"essai", u"  ", u"La saisie du mot de passe est obligatoire", false},
        TCasChampVide{"LesDeuxVidesLeLoginDAbord", u"", u"", u"La saisie de votre idenfiant est obligatoire", true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// Cancelling answers false and two empty outputs, whatever was typed.
struct TCasAnnulation {
  const char* Nom;
  // The gesture that cancels, run in the modal loop once a password has been typed.
  std::function<void(TDlgVerificationMDP*)> Annuler;
};

class Annulations : public DialogueIdentification, public ::testing::WithParamInterface<TCasAnnulation> {};

// Both fields hold text when the dialog is cancelled, so empty outputs can come neither from empty
// fields nor from the leftover text set by Saisir. No message may appear either.
TEST_P(Annulations, FauxEtSortiesVides) {
  EXPECT_FALSE(Saisir(u"", u"", u"essai", [](TDlgVerificationMDP* F) {
    Taper(F->EditMotDePasse, u"secret");
    // GetParam is a static member, so the lambda can call it without capturing the test.
    GetParam().Annuler(F);
  }));
  EXPECT_TRUE(FLogin.empty());
  EXPECT_TRUE(FMotDePasse.empty());
  EXPECT_TRUE(Messages.empty());
}

// The ways out cover the button, Escape from either field, closing the window, and the button's
// handler called directly, without a mouse event.
INSTANTIATE_TEST_SUITE_P(
    Cas, Annulations,
    ::testing::Values(
        TCasAnnulation{"BoutonAnnuler",
                       [](TDlgVerificationMDP* F) { Cliquer(F->BtnCancel->BoutonQt(), QPoint(5, 5)); }},
        TCasAnnulation{"EchapDansLeMotDePasse",
                       [](TDlgVerificationMDP* F) { ToucheEdition(F->EditMotDePasse, Qt::Key_Escape); }},
        TCasAnnulation{"EchapDansLeLogin", [](TDlgVerificationMDP* F) { ToucheEdition(F->PUserName, Qt::Key_Escape); }},
        TCasAnnulation{"FermetureDeLaFenetre", [](TDlgVerificationMDP* F) { F->Close(); }},
        TCasAnnulation{"GestionnaireDuBoutonAnnuler", [](TDlgVerificationMDP* F) { F->BtnCancelClick(); }}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// Either button pressed (SurMouseDown) ends the in-place input open elsewhere before its click.
class BoutonsPresses : public DialogueIdentification, public ::testing::WithParamInterface<bool> {};

// The press and the release are sent separately, so that the input state can be read between them,
// before the click takes place.
TEST_P(BoutonsPresses, TerminentLaSaisieEnPlace) {
  const bool LAnnuler = GetParam();
  // Makes the program believe an in-place input is under way. The replacement is global, so the
  // object on the next line removes it however the test ends.
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([] { return true; });
  const auto LRetablir = SurSortie([] { TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr); });
  // Starts from a known state, so the one read after the press can only come from that press.
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  EXPECT_EQ(Saisir(u"", u"", u"essai",
                   [LAnnuler](TDlgVerificationMDP* F) {
                     // A password is needed only to validate. The cancelling case leaves it blank
                     // and must still close without a message.
                     if (!LAnnuler) F->EditMotDePasse->SetText(u"x");
                     QPushButton* b = (LAnnuler ? F->BtnCancel : F->BtnOK)->BoutonQt();
                     Presser(b, QPoint(5, 5));
                     EXPECT_EQ(TSingletonGestionSaisies::GetEtatSaisie(), esValidationParSortirSiEnSaisie);
                     Relacher(b, QPoint(5, 5));
                   }),
            !LAnnuler);
  EXPECT_TRUE(Messages.empty());
}

// Bool runs the test with false, named "Valider", and with true, named "Annuler".
INSTANTIATE_TEST_SUITE_P(Cas, BoutonsPresses, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Annuler" : "Valider"; });

// Of 130 characters typed the field keeps the first 128 and drops the rest without refusing the
// input. The dialog then validates and returns those 128.
TEST_F(DialogueIdentification, UnLoginDePlusDe128CaracteresNePeutEtreTape) {
  EXPECT_TRUE(Saisir(u"", u"", u"", [](TDlgVerificationMDP* F) {
    Taper(F->PUserName, String(130, u'a'));
    EXPECT_EQ(F->PUserName->GetText().size(), 128u);
    F->EditMotDePasse->SetText(u"x");
    ToucheEdition(F->EditMotDePasse, Qt::Key_Return);
  }));
  EXPECT_EQ(FLogin, String(128, u'a'));
}

}  // namespace
