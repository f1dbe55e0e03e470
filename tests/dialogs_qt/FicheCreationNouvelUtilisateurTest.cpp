// The first super-administrator's dialog driven by events: its captions and
// the rules viewer before any check, the enabled state of "Valider" (a table
// of cases), the trimming of what it answers, passwords that differ only by a
// blank, a password against the rules (ticks and crosses, the dialog stays
// open), cancelling, the fields filled from the caller's values, and the policy
// link's place and address.
#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "InformationApplicationEssai.h"
#include "SupportDialogues.h"
#include "assistance/ReglagesAssistance.h"
#include "controls/ControlesStandard.h"
#include "controls/EditionMotDePasse.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinPanel.h"
#include "dialogs_qt/FicheCreationNouvelUtilisateur.h"
#include "dialogs_qt/ViewerContraintesMotDePasse.h"
#include "platform/MagasinReglages.h"
#include "users/Authentification.h"

namespace {

using TOptions = TypeOptionsGenerationMotDePasse;

// Fixture whose Saisir call opens the modal dialog and comes back once it is closed, so a test has
// two halves: the lambda checks the form while it is shown, and the lines after Saisir check what
// the caller's variables hold.
class CreationSuperAdministrateur : public TestDialogues {
 protected:
  // AAction has to end the dialog itself, by a button, SetModalResult or Close; the modal call
  // returns only then. The answer is true when the entry was accepted and false when it was
  // cancelled.
  bool Saisir(StringView ATitre, StringView AExplication,
              const std::function<void(TFicheCreationNouvelUtilisateur*)>& AAction) {
    // The hook is static and stays set after this method returns, so both lambdas hold their own
    // copy of AAction instead of a reference to the parameter.
    TFicheCreationNouvelUtilisateur::SurPreparation = [AAction](TFicheCreationNouvelUtilisateur* F) {
      DansLaBoucle([F, AAction] { AAction(F); });
    };
    // The last four arguments work both ways: they prefill the fields, and they receive the answer
    // when the dialog is accepted.
    return TFicheCreationNouvelUtilisateur::SaisirPremierSuperAdministrateur(
        ATitre, AExplication, FOptions, FTailleMin, FInformation.Get(), FNom, FPrenom, FLogin, FMotDePasse);
  }
  // Fills the five fields through SetText, without keystrokes. The tests read the state of
  // "Valider" right afterwards, so they also rely on the form reacting to text set by code.
  static void Remplir(TFicheCreationNouvelUtilisateur* F, StringView ANom, StringView APrenom, StringView ALogin,
                      StringView AMotDePasse, StringView AConfirmation) {
    F->EditNom->SetText(ANom);
    F->EditPrenom->SetText(APrenom);
    F->EditLogin->SetText(ALogin);
    F->EditMotDePasse->SetText(AMotDePasse);
    F->EditMotDePasseConf->SetText(AConfirmation);
  }
  // An empty encrypted value stands for "nothing entered" and is answered as an empty string
  // without trying to decrypt it.
  static String Clair(const TypeLoginChiffre& L) { return L.FValeurChiffree.empty() ? String() : L.ValeurEnClair(); }
  // Same guard as for the login. The view of the secret is copied into a String within the
  // expression, so the caller gets a text of its own.
  static String Clair(const TypeMotDePasseChiffre& M) {
    return M.FValeurChiffree.empty() ? String() : String(M.ValeurSecrete().Vue());
  }

  // With the minimum length of 8, these options give the three rules used throughout: "Secret12"
  // has 8 characters, digits and both cases and meets them all, while "secret12" breaks the case
  // rule alone.
  TOptions FOptions{OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecMelangeMinusculeMajuscule};
  int32_t FTailleMin = 8;
  TRef<IInformationApplication> FInformation{NouveauRef<TInformationApplicationEssai>()};
  String FNom, FPrenom;
  TypeLoginChiffre FLogin;
  TypeMotDePasseChiffre FMotDePasse;
  // What each test has the form do, forgotten after it.
  const TCrochetTemporaire FPreparation{TFicheCreationNouvelUtilisateur::SurPreparation, nullptr};
};

TEST_F(CreationSuperAdministrateur, PremierAffichage) {
  // The empty title makes the dialog use its own caption, checked first; a non-empty explanation
  // makes its label visible.
  EXPECT_FALSE(Saisir(u"", u"Merci de renseigner tous les champs.", [](TFicheCreationNouvelUtilisateur* F) {
    EXPECT_EQ(F->GetCaption(), u"Création du premier superadministrateur");
    EXPECT_TRUE(F->LabelExplication->GetVisible());
    EXPECT_EQ(F->LabelExplication->GetCaption(), u"Merci de renseigner tous les champs.");
    EXPECT_EQ(F->LabelNom->GetCaption(), u"Nom :");
    EXPECT_EQ(F->LabelPrenom->GetCaption(), u"Prénom :");
    EXPECT_EQ(F->LabelLogin->GetCaption(), u"Identifiant de connexion");
    // The 8 in this caption comes from FTailleMin.
    EXPECT_EQ(F->LblMotDePasse->GetCaption(), u"Saisie du mot de passe (au moins 8 caractères ) :");
    EXPECT_EQ(F->LblConfirmationMDP->GetCaption(), u"Confirmation du mot de passe :");
    EXPECT_EQ(F->BtnOK->GetCaption(), u"Valider");
    EXPECT_EQ(F->BtnCancel->GetCaption(), u"Annuler");
    EXPECT_FALSE(F->BtnOK->GetEnabled());
    // The focus is held by the Qt line inside the edit, not by the edit control itself, hence
    // LigneQt.
    EXPECT_EQ(F->focusWidget(), F->EditNom->LigneQt());
    // The rules without ticks: length, digit, case mix; no forbidden strings nor current password.
    EXPECT_EQ(
        F->ViewerContraintes()->GetHTMLString(),
        TUtilitaireMotDePasse::HtmlContraintes(
            8, {{TLigneAAfficher::Taille, false}, {TLigneAAfficher::Chiffre, false}, {TLigneAAfficher::MajMin, false}},
            false));
    EXPECT_GT(F->ViewerContraintes()->GetHeight(), 40);
    EXPECT_EQ(F->GetClientWidth(), F->LblConfirmationMDP->GetWidth() + F->PanelMotDePasse->GetWidth() + 10);
    // The link below the confirmation, with the gap between that edit and its label.
    auto* C = F->EditMotDePasseConf;
    EXPECT_EQ(F->LienPolitique()->GetLeft(), C->GetLeft());
    // With the edit C at top T and height H, and its label ending at E, the gap is T - E and the
    // link starts at T + H + (T - E). The formula is this sum regrouped: for T = 100, H = 20 and a
    // label from 80 to 95, it gives 2 * 120 - 20 - 80 - 15 = 125, that is 5 below the edit's
    // bottom at 120.
    EXPECT_EQ(F->LienPolitique()->GetTop(), 2 * (C->GetTop() + C->GetHeight()) - C->GetHeight() -
                                                F->LblConfirmationMDP->GetTop() - F->LblConfirmationMDP->GetHeight());
    Cliquer(F->BtnCancel->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_TRUE(FNom.empty());
}

// One row of the table: the five texts to enter and the expected state of the button. Nom becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct TCasValider {
  const char* Nom;
  const char16_t *NomSaisi, *Prenom, *Login, *MotDePasse, *Confirmation;
  bool Actif;
};

class ValiderActif : public CreationSuperAdministrateur, public ::testing::WithParamInterface<TCasValider> {};

TEST_P(ValiderActif, SelonLesChamps) {
  const TCasValider& c = GetParam();
  // Capturing c by reference is enough here, because the parameter outlives the test body and the
  // lambda has run by the time Saisir returns. The result is ignored: the subject is the button,
  // not the answer.
  Saisir(u"", u"", [&c](TFicheCreationNouvelUtilisateur* F) {
    Remplir(F, c.NomSaisi, c.Prenom, c.Login, c.MotDePasse, c.Confirmation);
    EXPECT_EQ(F->BtnOK->GetEnabled(), c.Actif);
    // Closes without going through "Valider", so the rows where the button is disabled end the
    // same way as the others.
    F->SetModalResult(mrCancel);
  });
}

// Names, login and password are judged once trimmed. The login needs two characters: "ad" passes,
// while " a " has three as typed but one after trimming. The last two rows show that an outer
// blank does not count in comparing password and confirmation, at least for enabling the button;
// the click is stricter, as UnBlancDansUneSeuleConfirmationNeFaitRien shows.
INSTANTIATE_TEST_SUITE_P(
    Cas, ValiderActif,
    ::testing::Values(
        TCasValider{"ToutRempli", u"Durand", u"Anne", u"ad", u"Secret12", u"Secret12", true},
        TCasValider{"NomVide", u" ", u"Anne", u"adurand", u"Secret12", u"Secret12", false},
        TCasValider{"PrenomVide", u"Durand", u"", u"adurand", u"Secret12", u"Secret12", false},
        TCasValider{"LoginDUnCaractere", u"Durand", u"Anne", u" a ", u"Secret12", u"Secret12", false},
        TCasValider{"MotDePasseVide", u"Durand", u"Anne", u"adurand", u"  ", u"  ", false},
        TCasValider{"ConfirmationDifferente", u"Durand", u"Anne", u"adurand", u"Secret12", u"Secret13", false},
        TCasValider{"BlancFinalDesDeux", u"Durand", u"Anne", u"adurand", u"Secret12 ", u"Secret12 ", true},
        TCasValider{"BlancFinalDUnSeul", u"Durand", u"Anne", u"adurand", u"Secret12 ", u"Secret12", true}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

// The blanks are typed on purpose at the start, at the end or on both sides, and each answer must
// come back without them. The password is trimmed too: nine characters typed, the eight of
// "Secret12" returned.
TEST_F(CreationSuperAdministrateur, ValideRendLesValeursRognees) {
  EXPECT_TRUE(Saisir(u"Création d'un superadministrateur", u"", [](TFicheCreationNouvelUtilisateur* F) {
    EXPECT_EQ(F->GetCaption(), u"Création d'un superadministrateur");
    Taper(F->EditNom, u" Durand ");
    Taper(F->EditPrenom, u"Anne ");
    Taper(F->EditLogin, u" adurand");
    Taper(F->EditMotDePasse, u"Secret12 ");
    Taper(F->EditMotDePasseConf, u"Secret12 ");
    ASSERT_TRUE(F->BtnOK->GetEnabled());
    Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_EQ(FNom, u"Durand");
  EXPECT_EQ(FPrenom, u"Anne");
  EXPECT_EQ(Clair(FLogin), u"adurand");
  EXPECT_EQ(Clair(FMotDePasse), u"Secret12");
  EXPECT_TRUE(Messages.empty());
}

TEST_F(CreationSuperAdministrateur, UnBlancDansUneSeuleConfirmationNeFaitRien) {
  EXPECT_TRUE(Saisir(u"", u"", [](TFicheCreationNouvelUtilisateur* F) {
    // "Valider" is enabled with these values, since they are equal once trimmed, yet the click
    // compares them as typed and stops there.
    Remplir(F, u"Durand", u"Anne", u"adurand", u"Secret12 ", u"Secret12");
    // Taken before the click as a reference: a check would add ticks and the current-password line
    // to this HTML, so an unchanged string proves that the rules were not evaluated.
    const String LAvant = F->ViewerContraintes()->GetHTMLString();
    Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
    EXPECT_TRUE(F->isVisible());
    EXPECT_EQ(F->GetModalResult(), mrNone);
    EXPECT_EQ(F->ViewerContraintes()->GetHTMLString(), LAvant) << "nothing is checked";
    // With the same blank on both sides the texts are equal as typed, so the second click goes
    // through and the modal loop ends.
    F->EditMotDePasseConf->SetText(u"Secret12 ");
    Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_EQ(Clair(FMotDePasse), u"Secret12");
}

TEST_F(CreationSuperAdministrateur, MotDePasseContraireAuxReglesResteOuvertAvecCochesEtCroix) {
  EXPECT_FALSE(Saisir(u"", u"", [](TFicheCreationNouvelUtilisateur* F) {
    // Eight characters and digits but no capital, so exactly one of the rules fails. The button is
    // still enabled: the rules are applied by the click, not while the fields are filled.
    Remplir(F, u"Durand", u"Anne", u"adurand", u"secret12", u"secret12");
    Cliquer(F->BtnOK->BoutonQt(), QPoint(5, 5));
    EXPECT_TRUE(F->isVisible());
    EXPECT_EQ(F->GetModalResult(), mrNone);
    // The current-password line appears after a check, ticked.
    EXPECT_EQ(F->ViewerContraintes()->GetHTMLString(),
              TUtilitaireMotDePasse::HtmlContraintes(8,
                                                     {{TLigneAAfficher::Taille, true},
                                                      {TLigneAAfficher::Chiffre, true},
                                                      {TLigneAAfficher::MajMin, false},
                                                      {TLigneAAfficher::NouveauMDP, true}},
                                                     true));
    ToucheEdition(F->EditNom, Qt::Key_Escape);
    // Ends the modal loop even if Escape left the form open, as Saisir could not return otherwise.
    if (F->isVisible()) F->Close();
  }));
  EXPECT_TRUE(FNom.empty()) << "values left as they were";
}

// The caller's password goes into the confirmation as well as the first field, so the form opens
// complete and "Valider" is enabled without any typing.
TEST_F(CreationSuperAdministrateur, PreRempliParLAppelantEtAnnulerLaisseLesValeurs) {
  FNom = u"Durand";
  FPrenom = u"Anne";
  FLogin = TypeLoginChiffre::Create(u"adurand");
  FMotDePasse = MotDePasseChiffreTelQuel(u"Secret12");
  EXPECT_FALSE(Saisir(u"", u"", [](TFicheCreationNouvelUtilisateur* F) {
    EXPECT_EQ(F->EditNom->GetText(), u"Durand");
    EXPECT_EQ(F->EditPrenom->GetText(), u"Anne");
    EXPECT_EQ(F->EditLogin->GetText(), u"adurand");
    EXPECT_EQ(F->EditMotDePasse->GetMotDePasse().Vue(), u"Secret12");
    EXPECT_EQ(F->EditMotDePasseConf->GetMotDePasse().Vue(), u"Secret12");
    EXPECT_TRUE(F->BtnOK->GetEnabled());
    // A changed field followed by a cancel shows that the form works on its own texts: FNom must
    // still be "Durand" afterwards.
    F->EditNom->SetText(u"Autre");
    Cliquer(F->BtnCancel->BoutonQt(), QPoint(5, 5));
  }));
  EXPECT_EQ(FNom, u"Durand");
  EXPECT_EQ(Clair(FLogin), u"adurand");
}

// A spy in place of the desktop's handler.
class TOuvreurEspion : public IOuvreurLiens {
 public:
  // Keeps the address and answers Reponse, so a test can play a successful opening or, with false,
  // a failed one.
  bool Ouvrir(StringView AAdresse) override {
    Adresses.emplace_back(AAdresse);
    return Reponse;
  }
  std::vector<String> Adresses;
  bool Reponse = true;
};

TEST_F(CreationSuperAdministrateur, LeLienOuvreLaPageDeSecurite) {
  bool LEchec = false;
  // The start of the address comes from this machine setting, so it has to be written before the
  // link is used. Ecrire answers 0 on success, and without it the address checks below would mean
  // nothing.
  ASSERT_EQ(TMagasinReglages(TypePorteeReglages::prMachine)
                .Ecrire(std::string(CCleReglagesAssistance), std::string(CValeurUrlRedirection),
                        "https://www.example/r", LEchec),
            0);
  TOuvreurEspion LEspion;
  // Declared after the spy, hence destroyed before it: the replacement opener does not outlive the
  // object it refers to.
  TOuvreurLiensTemporaire LOuvreur(LEspion);
  Saisir(u"", u"", [&LEspion](TFicheCreationNouvelUtilisateur* F) {
    EXPECT_EQ(F->LienPolitique()->GetCaption(), u"Renforcer la sécurité et éviter le piratage des comptes");
    EXPECT_EQ(F->LienPolitique()->GetLblStyle(), lHyperText);
    Cliquer(F->LienPolitique(), QPoint(3, 3));
    // An assertion that stops the lambda, because the lines below index the first address.
    ASSERT_EQ(LEspion.Adresses.size(), 1u);
    EXPECT_TRUE(LEspion.Adresses[0].starts_with(u"https://www.example/r?produit="));
    EXPECT_NE(LEspion.Adresses[0].find(u"&page=comment-renforcer-securite&"), String::npos);
    EXPECT_NE(LEspion.Adresses[0].find(u"&lg=fr"), String::npos);
    EXPECT_TRUE(LEspion.Adresses[0].ends_with(u"&flag=clientlourd&type=LienDocProduit"));
    // An address the opener could not open raises the launch error.
    LEspion.Reponse = false;
    // Ouvrir is called directly rather than through a click, so that the exception reaches
    // EXPECT_THROW without crossing Qt's event handling.
    EXPECT_THROW(F->LienPolitique()->Ouvrir(), Exception);
    F->SetModalResult(mrCancel);
  });
}

}  // namespace
