// The OAuth settings form: the predefined registration chosen by SMTP server,
// login domain and Shift+Ctrl (a table), the other application's identifier
// dropped, the grants' panels and the registration switches; tokens obtained
// through the browser dialog and refreshed against the loopback OAuth
// provider; a test mail sent with the token to aiosmtpd; an incomplete
// configuration refused; the secret never in the clear on screen.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "InformationApplicationEssai.h"
#include "PairOAuthEssai.h"
#include "ServeurSmtpEssai.h"
#include "SupportMailQt.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/KVTickCount.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "mail/PasserelleOAuth.h"
#include "mail_qt/FicheConfigOAuthSmtp.h"
#include "mail_qt/FicheLancementAuthNavigateur.h"
#include "mail_qt/OutilsFichesMessagerie.h"
#include "platform/DossiersProgramme.h"
#include "platform/MagasinReglages.h"

namespace {

// Tests the choice of a predefined OAuth registration on its own, then the settings form through
// its buttons and edits. The fixture writes known client identifiers and one secret to a temporary
// settings root, which the choice and the form read back. Token requests go to a local scripted
// OAuth peer with waits that return at once, and the test mail goes to a local SMTP server.
// Message texts collect in Messages, which has to be cleared before an action whose message is
// checked alone.
const TypeLoginChiffre& IdEditeur() {
  static const TypeLoginChiffre v = TypeLoginChiffre::Create(u"id-editeur-essai");
  return v;
}
const TypeLoginChiffre& IdMinistere() {
  // A function-local static keeps one address for the whole run, which lets the clean-up table
  // below hold pointers to the identifiers.
  static const TypeLoginChiffre v = TypeLoginChiffre::Create(u"id-ministere-essai");
  return v;
}

class FicheConfigOAuth : public TestFichesMessagerie {
 protected:
  void SetUp() override {
    TestFichesMessagerie::SetUp();
    // Set before the store is used, so the machine-wide values written below land in the test's
    // folder and not in the real settings.
    setenv(CVariableRacineDossiers, CreerDossierTemporaireEssai("racine-oauth").c_str(), 1);
    bool LEchec = false;
    TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
    // Values are stored as the hexadecimal text of their encrypted form, and a return of 0 means
    // success. The assertion ends the set-up at the first failed write. A secret is written for
    // the ministry's application only, and the tests rely on the other one having none.
    ASSERT_EQ(LMagasin.Ecrire(CCleReglagesMessagerie, CValeurIdClientOAuthEditeur,
                              ChaineVersUtf8(IdEditeur().ValeurHexa()), LEchec),
              0);
    ASSERT_EQ(LMagasin.Ecrire(CCleReglagesMessagerie, CValeurIdClientOAuthMinistere,
                              ChaineVersUtf8(IdMinistere().ValeurHexa()), LEchec),
              0);
    ASSERT_EQ(LMagasin.Ecrire(CCleReglagesMessagerie, CValeurSecretClientOAuthMinistere,
                              ChaineVersUtf8(TypeMotDePasseChiffre::Create(u"secret-ministere").ValeurHexa()), LEchec),
              0);
  }
  void TearDown() override {
    unsetenv(CVariableRacineDossiers);
    TestFichesMessagerie::TearDown();
    // Comes last, once the base fixture has done its own clean-up.
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  // The server and the login are parameters because they decide which predefined application is
  // chosen. The rest is a confirmed sender with OAuth authentication and no OAuth configuration.
  TypeParametresSmtp Parametres(StringView AServeur, StringView ALogin) {
    TypeParametresSmtp p;
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Alice", u"alice@exemple.fr");
    e.Confirmes = true;
    p.ComptesExpediteur.AjouterInfoExpediteur(e);
    p.ConfigSmtp.NomServeur = AServeur;
    p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(ALogin);
    p.ConfigSmtp.AvecAuthentification = true;
    p.ConfigSmtp.GenreAuthentification = gasOAuth;
    p.InitialiserValeursChiffrees();
    return p;
  }
  // The caller deletes the form. With AChoix false the group that offers the two grants is hidden.
  TFicheConfigOAuthSmtp* Fiche(const TypeParametresSmtp& AParametres, bool AChoix = true) {
    auto* F = Creer<TFicheConfigOAuthSmtp>(nullptr, FInformation.Get(), FPair.Session(), FAttente.Get(), AParametres,
                                           FPair.Url(u"/relais"), AChoix, nullptr);
    // Replaced right after construction, before a button can start a token request, so polling
    // takes no real time.
    F->AttentePeriode = FPeriodes;
    return F;
  }
  essai_oauth::TPairOAuth FPair;
  TRef<IAttente> FAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<TAttentePeriodeImmediate> FPeriodes = NouveauRef<TAttentePeriodeImmediate>();
  TRef<IInformationApplication> FInformation = NouveauRef<TInformationApplicationEssai>(TypeVersion{2024, 0, 3});
};

TEST_F(FicheConfigOAuth, ApplicationPredefinieSelonServeurDomaineEtShiftCtrl) {
  // The server decides whether there is a predefined application, the login's domain decides which
  // one, and Shift+Ctrl swaps the two. prof@ac-education.fr gives apMinistere, or apEditeur with
  // the keys held, while on smtp.exemple.fr the answer is apAucune either way. The first element
  // of existe is for the code grant and the second for the device grant. Case is ignored in both
  // server and domain.
  const struct {
    const char* nom;
    const char16_t* serveur;
    const char16_t* login;
    bool shiftCtrl;
    TypeAppPredefinieOAuth attendue;
    std::array<bool, 2> existe;
  } LCas[] = {
      {"Microsoft 365, autre domaine", u"smtp.office365.com", u"moi@exemple.fr", false, apEditeur, {true, true}},
      {"Microsoft 365 en capitales", u"SMTP.OFFICE365.COM", u"moi@exemple.fr", false, apEditeur, {true, true}},
      {"domaine du ministere", u"smtp.office365.com", u"prof@ac-education.fr", false, apMinistere, {true, false}},
      {"domaine du ministere en capitales",
       u"smtp.office365.com",
       u"PROF@EDUCATION.GOUV.FR",
       false,
       apMinistere,
       {true, false}},
      {"ministere, Shift+Ctrl", u"smtp.office365.com", u"prof@ac-education.fr", true, apEditeur, {true, true}},
      {"autre domaine, Shift+Ctrl", u"smtp.office365.com", u"moi@exemple.fr", true, apMinistere, {true, false}},
      {"autre serveur", u"smtp.exemple.fr", u"moi@exemple.fr", false, apAucune, {false, false}},
      {"autre serveur, Shift+Ctrl", u"smtp.exemple.fr", u"prof@ac-education.fr", true, apAucune, {false, false}},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    TypeConfigOAuthSmtp LStockee;
    LStockee.InitialiserValeursChiffrees();
    // Choisir has two outputs: it returns the choice and also changes LStockee in place. The
    // checks below read both.
    const auto LChoix = TChoixAppPredefinieOAuth::Choisir(c.serveur, c.login, c.shiftCtrl, LStockee);
    EXPECT_EQ(LChoix.Application, c.attendue);
    EXPECT_EQ(LChoix.Existe, c.existe);
    // An empty stored configuration becomes the predefined authorisation-code one, with PKCE.
    EXPECT_TRUE(LStockee.Pkce);
    EXPECT_EQ(LStockee.Scenario, soaCodeGrant);
    switch (c.attendue) {
      case apEditeur:
        EXPECT_TRUE(LStockee.IdClient.MemeValeurQue(IdEditeur()));
        EXPECT_EQ(LStockee.PointTermAutorisation, u"https://login.microsoftonline.com/common/oauth2/v2.0/authorize");
        // The device end point is read from the second entry of Config, the one for the device
        // grant, because LStockee has taken the code grant's values.
        EXPECT_EQ(LChoix.Config[1].PointTermPeripherique,
                  u"https://login.microsoftonline.com/common/oauth2/v2.0/devicecode");
        EXPECT_EQ(LChoix.Caption, u"- Application prédéfinie enregistrée par Orvik Tessaline -");
        // No secret was stored for this application, so the result is an empty text and not an
        // error.
        EXPECT_EQ(LStockee.SecretClient.ValeurEnClair(), u"");
        break;
      case apMinistere:
        EXPECT_TRUE(LStockee.IdClient.MemeValeurQue(IdMinistere()));
        EXPECT_EQ(LStockee.PointTermJeton, u"https://login.microsoftonline.com/organizations/oauth2/v2.0/token");
        EXPECT_EQ(LStockee.SecretClient.ValeurEnClair(), u"secret-ministere");
        break;
      case apAucune:
        // Holds although Pkce is true and Scenario is soaCodeGrant, so neither of them counts as
        // content for EstVide.
        EXPECT_TRUE(LStockee.EstVide());
        break;
    }
    if (c.attendue != apAucune) {
      EXPECT_EQ(LStockee.Etendue, u"https://outlook.office.com/SMTP.Send offline_access");
    }
  }
  // A configuration made with the other application loses its identifier and secret.
  const struct {
    const char* nom;
    const char16_t* serveur;
    const char16_t* login;
    const TypeLoginChiffre* stocke;
    bool garde;
  } LNettoyage[] = {
      {"celle de l'editeur pour le ministere", u"smtp.office365.com", u"p@ac-education.fr", &IdEditeur(), false},
      {"celle du ministere pour un autre", u"smtp.office365.com", u"moi@exemple.fr", &IdMinistere(), false},
      {"la sienne", u"smtp.office365.com", u"moi@exemple.fr", &IdEditeur(), true},
      {"une predefinie sur un autre serveur", u"smtp.exemple.fr", u"moi@exemple.fr", &IdEditeur(), false},
  };
  for (const auto& c : LNettoyage) {
    SCOPED_TRACE(c.nom);
    TypeConfigOAuthSmtp LStockee;
    LStockee.IdClient = *c.stocke;
    LStockee.SecretClient = TypeMotDePasseChiffre::Create(u"s");
    LStockee.PointTermJeton = u"https://idp.exemple/token";
    LStockee.InitialiserValeursChiffrees();
    TChoixAppPredefinieOAuth::Choisir(c.serveur, c.login, false, LStockee);
    EXPECT_EQ(LStockee.IdClient.MemeValeurQue(*c.stocke), c.garde);
    // The secret goes with the identifier. With a token end point already stored, it ends up empty
    // even for the ministry's application, whereas an empty configuration received the predefined
    // secret in the first table.
    EXPECT_EQ(LStockee.SecretClient.ValeurEnClair().empty(), !c.garde);
  }
}

TEST_F(FicheConfigOAuth, ScenariosEtEnregistrements) {
  // The ministry's application has no device grant: choosing it shows the user's own registration.
  auto* F = Fiche(Parametres(u"smtp.office365.com", u"prof@ac-education.fr"));
  EXPECT_EQ(F->GetCaption(), u"Configuration OAuth");
  EXPECT_TRUE(F->AppPredefinieUtilisee());
  EXPECT_TRUE(F->gbAppOrvik->GetVisible());
  EXPECT_FALSE(F->gbAppPerso->GetVisible());
  EXPECT_EQ(F->lbAppOrvik->GetCaption(),
            u"- Application prédéfinie enregistrée par le radavidov id a'Revevuded edovevevi -");
  EXPECT_TRUE(F->pnPointTermAutorisation->GetVisible());
  EXPECT_FALSE(F->pnPointTermPeripherique->GetVisible());
  EXPECT_EQ(F->edSecretClient->GetText(), u"") << "a predefined secret never reaches an edit";
  // Kept for comparison: the two grants show different panels, and the window has to change height
  // with them.
  const int32_t LHauteurCode = F->GetClientHeight();
  // Setting the state in code is enough to switch the panels, with no click needed.
  F->rbDeviceGrant->SetChecked(true);
  EXPECT_EQ(F->Scenario(), soaDeviceGrant);
  EXPECT_FALSE(F->AppPredefinieUtilisee());
  EXPECT_TRUE(F->gbAppPerso->GetVisible());
  // There is no way back to a predefined application here, since the ministry's has none for this
  // grant: existe is {true, false} in the table above.
  EXPECT_FALSE(F->btnVersAppOrvik->GetVisible());
  EXPECT_TRUE(F->pnPointTermPeripherique->GetVisible());
  EXPECT_FALSE(F->pnPointTermAutorisation->GetVisible());
  // PKCE protects an authorisation code, so the option has no use in the device grant.
  EXPECT_FALSE(F->cbPkce->GetVisible());
  EXPECT_NE(F->GetClientHeight(), LHauteurCode);
  // Back to the code grant: the predefined application is offered again.
  F->rbCodeGrant->SetChecked(true);
  EXPECT_TRUE(F->btnVersAppOrvik->GetVisible());
  F->btnVersAppOrvik->BoutonQt()->click();
  EXPECT_TRUE(F->AppPredefinieUtilisee());
  F->btnVersAppPerso->BoutonQt()->click();
  EXPECT_FALSE(F->AppPredefinieUtilisee());
  F->edIdClient->SetText(u"  mon-client  ");
  F->edSecretClient->SetText(u"mon secret");
  EXPECT_NE(F->edSecretClient->LigneQt()->echoMode(), QLineEdit::Normal) << "the secret is masked";
  const TypeConfigOAuthSmtp c = F->GetConfigOAuth();
  // The spaces around the identifier are removed, so "  mon-client  " is read as mon-client. The
  // space inside the secret is kept.
  EXPECT_EQ(c.IdClient.ValeurEnClair(), u"mon-client");
  EXPECT_EQ(c.SecretClient.ValeurEnClair(), u"mon secret");
  EXPECT_EQ(c.Scenario, soaCodeGrant);
  delete F;

  // Another server, nothing stored: every field empty, PKCE checked, the grant choice hidden when not asked.
  F = Fiche(Parametres(u"smtp.exemple.fr", u"moi@exemple.fr"), false);
  EXPECT_FALSE(F->gbScenario->GetVisible());
  EXPECT_FALSE(F->gbAppOrvik->GetVisible());
  EXPECT_FALSE(F->btnVersAppOrvik->GetVisible());
  for (TKVEdit* E : {F->edIdClient, F->edPointTermAutorisation, F->edPointTermJeton, F->edEtendue})
    EXPECT_EQ(E->GetText(), u"");
  EXPECT_TRUE(F->cbPkce->GetChecked());
  EXPECT_EQ(F->lbInfoJetons->GetCaption(), u"Il n'y a pas de jeton OAuth pour l'instant");
  // Without tokens there is nothing to refresh, so the button stays disabled.
  EXPECT_FALSE(F->btnActualiserJetons->GetEnabled());
  // Incomplete: the token request says so and the dialog stays; Valider accepts it all the same.
  F->btnDemanderJetons->BoutonQt()->click();
  // Compares the whole list, so this also shows that no other message appeared since the test
  // began.
  EXPECT_EQ(Messages, std::vector<String>{u"La configuration OAuth est incomplète."});
  F->btnValider->BoutonQt()->click();
  EXPECT_EQ(F->GetModalResult(), mrOk);
  delete F;
}

TEST_F(FicheConfigOAuth, JetonsObtenusActualisesPuisCourrierDeTest) {
  essai_smtp::PreparerPki();
  // With --auth the server takes mail only after a login. The form is given this server's port, so
  // the server has to be started first.
  essai_smtp::TServeur LServeur("--tls starttls --auth");
  TypeParametresSmtp p = Parametres(u"localhost", u"alice");
  p.ConfigSmtp.PortTcpServeur = LServeur.Port();
  p.ConfigSmtp.TimeOut = 5000;
  // A reference into p: the token fields set through it further down change the parameters passed
  // to the second form.
  TypeConfigOAuthSmtp& o = p.ConfigSmtp.ConfigOAuth;
  o.Scenario = soaDeviceGrant;
  o.IdClient = TypeLoginChiffre::Create(u"client-essai");
  o.PointTermJeton = FPair.Url(u"/token");
  o.PointTermPeripherique = FPair.Url(u"/devicecode");
  o.Etendue = u"smtp.send offline_access";
  o.InitialiserValeursChiffrees();
  // Scripted before the form is used, because the button's click starts polling at once.
  FPair.Scripter(u"{\"device\": {\"en_attente\": 1, \"interval\": 2}}");
  auto* F = Fiche(p);
  EXPECT_TRUE(F->rbDeviceGrant->GetChecked());
  EXPECT_TRUE(F->btnTestEMail->GetVisible());
  EXPECT_FALSE(F->btnTestEMail->GetEnabled()) << "no token yet";
  String LAdresseVue;
  // Installed before the click, as the dialog is presented and gone by the time the click returns.
  F->SurPresentationAuth = [&](TFicheLancementAuthNavigateur* D) { LAdresseVue = D->edUrl->GetText(); };
  // The click returns only when the exchange is over, so the address, the message and the delays
  // can be read straight after it.
  F->btnDemanderJetons->BoutonQt()->click();
  EXPECT_EQ(LAdresseVue, u"https://idp.exemple/device?user_code=ABCD-EFGH");
  EXPECT_EQ(Messages, std::vector<String>{u"Les jetons OAuth ont été obtenus avec succès."});
  // One pending answer and then the tokens make two polls, each after the scripted interval of 2
  // s.
  EXPECT_EQ(FPeriodes->Delais, (std::vector<int64_t>{2000, 2000}));
  // A copy taken before the refresh, needed below to show that the access token has changed.
  TypeConfigOAuthSmtp c = F->GetConfigOAuth();
  EXPECT_TRUE(c.AvecJetons);
  // rfind from position 0 tests for a prefix. What follows acces- is the peer's choice and is not
  // fixed here.
  EXPECT_EQ(c.JetonAcces.ValeurEnClair().rfind(u"acces-", 0), 0u);
  EXPECT_NE(F->lbInfoJetons->GetCaption().find(u"Expiration du jeton d'accès :"), String::npos);
  EXPECT_EQ(F->lbInfoJetons->GetCaption().find(u"acces-"), String::npos) << "no token value on screen";
  EXPECT_TRUE(F->btnActualiserJetons->GetEnabled());
  EXPECT_TRUE(F->btnTestEMail->GetEnabled());
  // Empties the list so that the next comparison sees the refresh message alone.
  Messages.clear();
  F->btnActualiserJetons->BoutonQt()->click();
  EXPECT_EQ(Messages, std::vector<String>{u"Les jetons OAuth ont été actualisés avec succès."});
  EXPECT_FALSE(F->GetConfigOAuth().JetonAcces.MemeValeurQue(c.JetonAcces));
  delete F;

  // The test mail with the token the SMTP peer knows.
  o.AvecJetons = true;
  o.JetonAcces = TypeMotDePasseChiffre::Create(u"jeton-42");
  o.JetonActualisation = TypeMotDePasseChiffre::Create(u"actualisation");
  // An hour ahead, so the token gives no cause for a refresh before sending. A refreshed token
  // would no longer be jeton-42.
  o.ExpirationJetonAcces = TickCountCourant() + 3'600'000;
  // Built from p after the changes made through o, so it starts with tokens and its test button is
  // enabled without a request.
  F = Fiche(p);
  Messages.clear();
  ASSERT_TRUE(F->btnTestEMail->GetEnabled());
  F->btnTestEMail->BoutonQt()->click();
  // The result's own text.
  EXPECT_EQ(Messages, std::vector<String>{u"Envoi d'e-mails : 1\r\n\r\nL'envoi s'est bien déroulé."});
  ASSERT_EQ(LServeur.NombreCourriers(), 1u);
  // The login is the SMTP identifier alice, while the envelope uses the sender's address for both
  // ends.
  EXPECT_EQ(LServeur.Enveloppe(1), "de alice@exemple.fr\na alice@exemple.fr\noptions \nlogin alice\ntls True\n");
  delete F;
}

}  // namespace
