// The address marking of the edits (colour and hint, table of cases, then a
// correction), the QR code read back by a real decoder, and the browser
// authorisation dialog driven by the token fetcher against the loopback OAuth
// provider: the device grant shown, its address flashed and opened, tokens
// obtained; the user's cancel ending the wait; a browser that cannot start.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include "PairOAuthEssai.h"
#include "SupportMailQt.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinPanel.h"
#include "drawing/PontQt.h"
#include "mail/RecuperateurJetonsOAuth2ClientGraphique.h"
#include "mail_qt/CodeQR.h"
#include "mail_qt/EditionAdresseEmail.h"
#include "mail_qt/FicheLancementAuthNavigateur.h"
#include "mail_qt/OutilsFichesMessagerie.h"

namespace {

// Checks how address edits are coloured and hinted, whether generated QR codes decode to their
// text, and how the browser authorisation dialog behaves during a token request. For the dialog, a
// token fetcher talks to a local OAuth peer whose answers are scripted first, and a hook called on
// presentation plays the user while the request is still running. Waits between polls return at
// once and record their delays, and a spy receives the addresses that would go to a browser.
class AdressesEmail : public TestFichesMessagerie {};

TEST_F(AdressesEmail, CouleurEtBulleSelonLesAdresses) {
  const struct {
    const char* nom;
    const char16_t* texte;
    bool bonne;
    const char16_t* bulle;
  } LCas[] = {
      {"vide", u"", true, u""},
      {"une bonne", u"moi@exemple.fr", true, u""},
      {"deux bonnes", u"moi@exemple.fr; toi@exemple.org", true, u""},
      {"la seconde sans @", u"moi@exemple.fr;toi", false, u"Au moins une des adresses e-mail est mal formée."},
      {"une sans @", u"moi.exemple.fr", false, u"Adresse e-mail est mal formée."},
      {"une partie vide", u"moi@exemple.fr;", false, u"Au moins une des adresses e-mail est mal formée."},
  };
  auto* E = Dans<TKVEdit>();
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    // One edit serves the whole table, so each call has to replace the colour, hint and flag left
    // by the case before.
    TUtilitaireAdresseEmail::EditerDesAdresses(c.texte, E);
    EXPECT_EQ(E->GetText(), c.texte);
    EXPECT_EQ(E->Font().GetColor(), c.bonne ? clWindowText : CCouleurErreurMessagerie);
    EXPECT_EQ(E->GetShowHint(), !c.bonne);
    EXPECT_EQ(E->GetHint(), c.bulle);
    // What the line edit paints with, under the theme's style sheet too.
    EXPECT_EQ(E->LigneQt()->styleSheet().isEmpty(), c.bonne);
    E->LigneQt()->repaint();
    // clWindowText is a system colour and has to be resolved to RGB before it can be compared with
    // a Qt colour. The error colour is converted as it is.
    EXPECT_EQ(E->LigneQt()->palette().color(QPalette::Text),
              CouleurVersQColor(c.bonne ? ColorToRGB(clWindowText) : CCouleurErreurMessagerie));
  }
  // A correction takes the mark away again.
  TUtilitaireAdresseEmail::EditerDesAdresses(u"moi@exemple", E);
  // An @ is not enough: a domain without a dot is marked as well, like a@b further down.
  EXPECT_TRUE(E->GetShowHint());
  TUtilitaireAdresseEmail::EditerDesAdresses(u"moi@exemple.fr", E);
  EXPECT_FALSE(E->GetShowHint());
  EXPECT_EQ(E->GetHint(), u"");
  EXPECT_EQ(E->Font().GetColor(), clWindowText);

  // Outside editing a right address leaves the font as it is; the colour form answers a colour.
  TFont LPolice;
  // Blue differs from the default clWindowText, so the check can tell a font left alone from one
  // reset to the default.
  LPolice.SetColor(clBlue);
  EXPECT_TRUE(TUtilitaireAdresseEmail::SetFontPourAdresseMail(u"a@b.fr", LPolice, false));
  EXPECT_EQ(LPolice.GetColor(), clBlue);
  EXPECT_FALSE(TUtilitaireAdresseEmail::SetFontPourAdresseMail(u"a@b", LPolice, false));
  EXPECT_EQ(LPolice.GetColor(), CCouleurErreurMessagerie);
  // This form changes no font: it returns the colour passed in when all the addresses are right
  // and the error colour when one is wrong.
  EXPECT_EQ(TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(u"a@b.fr;c@d.fr", clGreen), clGreen);
  EXPECT_EQ(TUtilitaireAdresseEmail::SetFontPourMultiAdressesMail(u"a@b.fr;c", clGreen), CCouleurErreurMessagerie);
}

TEST(CodeQR, UnDecodeurRelitLAdresse) {
  for (const char16_t* LTexte : {u"https://idp.exemple/device?user_code=ABCD-EFGH",
                                 u"http://127.0.0.1:8080/relais?code=abcdefghijklmnopqrstuvwxyz0123456789"}) {
    const QImage I = ImageCodeQR(LTexte);
    ASSERT_FALSE(I.isNull());
    // One pixel per module: a version's side (17 + 4 v) and the quiet zone of two white modules.
    EXPECT_EQ((I.width() - 2 * CZoneCalmeCodeQR - 17) % 4, 0);
    // Covers the two top rows and the left column. The right and bottom margins are left to the
    // width check.
    for (int i = 0; i < I.width(); ++i) {
      EXPECT_EQ(I.pixel(i, 0), qRgb(255, 255, 255));
      EXPECT_EQ(I.pixel(0, i), qRgb(255, 255, 255));
      EXPECT_EQ(I.pixel(i, 1), qRgb(255, 255, 255));
    }
    // The finder's dark corner.
    EXPECT_EQ(I.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(LireCodeQR(I), ChaineVersUtf8(LTexte));
  }
  // Both ends of the range give a null image rather than an exception, so the result has to be
  // tested before it is used.
  EXPECT_TRUE(ImageCodeQR(u"").isNull());
  EXPECT_TRUE(ImageCodeQR(String(8000, u'a')).isNull()) << "too long for any QR code";
}

// Stands in for the system's link opener. Reussit sets the answer, which lets a test play a
// browser that does not start.
class OuvreurEspionAuth : public IOuvreurLiens {
 public:
  bool Ouvrir(StringView AAdresse) override {
    // Recorded before the answer is given, so a failed attempt is listed too.
    Ouvertes.emplace_back(AAdresse);
    return Reussit;
  }
  std::vector<String> Ouvertes;
  bool Reussit = true;
};

class AuthNavigateur : public TestFichesMessagerie {
 protected:
  // Builds a fetcher for the device grant with both end points on the local peer. The peer must be
  // scripted by the test before the request starts.
  std::unique_ptr<TRecuperateurJetonsOAuth2ClientGraphique> Recuperateur() {
    TypeConfigOAuthSmtp c;
    c.Scenario = soaDeviceGrant;
    c.IdClient = TypeLoginChiffre::Create(u"client-essai");
    c.PointTermJeton = FPair.Url(u"/token");
    c.PointTermPeripherique = FPair.Url(u"/devicecode");
    c.Etendue = u"smtp.send offline_access";
    c.InitialiserValeursChiffrees();
    auto r = std::make_unique<TRecuperateurJetonsOAuth2ClientGraphique>(
        FAttente.Get(), FPair.Session(), String(), TTexteSecret(), c, u"moi@exemple.fr", u"<p>Explications</p>");
    // Shared with the fixture, so the delays asked for during the request can be read from
    // FPeriodes afterwards.
    r->AttentePeriode = FPeriodes;
    return r;
  }
  essai_oauth::TPairOAuth FPair;
  TRef<IAttente> FAttente = NouveauRef<TAttenteBloquante>(false);
  TRef<TAttentePeriodeImmediate> FPeriodes = NouveauRef<TAttentePeriodeImmediate>();
  OuvreurEspionAuth FOuvreur;
  // Declared after FOuvreur, so the replacement is undone before the spy it refers to is
  // destroyed.
  TOuvreurLiensTemporaire FOuvreurEnPlace{FOuvreur};
};

TEST_F(AuthNavigateur, LeDialogueMontreFlasheEtOuvreLAdresse) {
  FPair.Scripter(u"{\"device\": {\"en_attente\": 2, \"interval\": 1}}");
  auto r = Recuperateur();
  TRef<TInteractionAuthNavigateur> LInteraction = NouveauRef<TInteractionAuthNavigateur>(nullptr, u"<p>Expl</p>");
  const String LAdresse = u"https://idp.exemple/device?user_code=ABCD-EFGH";
  // Proves that the hook ran. Without it, a dialog that was never presented would skip the
  // expectations inside the hook and the test could still pass.
  bool LVue = false;
  LInteraction->SurPresentation = [&](TFicheLancementAuthNavigateur* F) {
    LVue = true;
    EXPECT_TRUE(F->GetVisible());
    EXPECT_EQ(F->GetCaption(), u"Demande d'autorisation");
    EXPECT_EQ(F->edUrl->GetText(), LAdresse);
    EXPECT_TRUE(F->edUrl->GetReadOnly());
    EXPECT_EQ(LireCodeQR(F->imgFlashCode->GetImage()), ChaineVersUtf8(LAdresse));
    EXPECT_FALSE(F->LabelCode->GetVisible()) << "the address carries the code";
    EXPECT_FALSE(F->LabelErreur->GetVisible());
    F->btnNavigateur->BoutonQt()->click();
    F->CopierAdresse();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), LAdresse);
    // The whole waiting line is inside the window.
    EXPECT_LE(F->PanelAnnuler->GetTop() + F->PanelAnnuler->GetHeight(), F->GetClientHeight());
  };
  TypeConfigOAuthSmtp LJetons;
  ASSERT_TRUE(r->DemanderJetonsDeviceGrant(LInteraction.Get(), nullptr, LJetons));
  EXPECT_TRUE(LVue);
  EXPECT_TRUE(LJetons.AvecJetons);
  // Exactly one entry: the click opened the address, and neither presenting the dialog nor copying
  // the address opened it again.
  EXPECT_EQ(FOuvreur.Ouvertes, std::vector<String>{LAdresse});
  // Two pending answers and then the tokens make three polls, each preceded by the scripted
  // interval of 1 s.
  EXPECT_EQ(FPeriodes->Delais, (std::vector<int64_t>{1000, 1000, 1000}));
}

TEST_F(AuthNavigateur, AnnulerArreteLAttenteEtSansAdresseLeCodeSeLit) {
  struct Cas {
    const char* nom;
    std::function<void(TFicheLancementAuthNavigateur*)> geste;
  };
  const Cas LCas[] = {
      {"bouton", [](TFicheLancementAuthNavigateur* F) { F->btnAnnuler->BoutonQt()->click(); }},
      {"fermeture", [](TFicheLancementAuthNavigateur* F) { F->Close(); }},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    // Fifty pending answers keep the request waiting long enough for the cancel to be what ends
    // it. The address comes without the code here, so the dialog has to show the code in its
    // label.
    FPair.Scripter(u"{\"device\": {\"en_attente\": 50, \"complete\": false, \"uri\": \"https://idp.exemple/device\"}}");
    auto r = Recuperateur();
    TRef<TInteractionAuthNavigateur> LInteraction = NouveauRef<TInteractionAuthNavigateur>(nullptr, u"");
    LInteraction->SurPresentation = [&](TFicheLancementAuthNavigateur* F) {
      EXPECT_EQ(F->edUrl->GetText(), u"https://idp.exemple/device");
      EXPECT_TRUE(F->LabelCode->GetVisible());
      EXPECT_NE(F->LabelCode->GetCaption().find(u"ABCD-EFGH"), String::npos);
      // The gesture happens inside the presentation hook, while DemanderJetonsDeviceGrant is still
      // on the stack.
      c.geste(F);
    };
    TypeConfigOAuthSmtp LJetons;
    EXPECT_FALSE(r->DemanderJetonsDeviceGrant(LInteraction.Get(), nullptr, LJetons));
    EXPECT_FALSE(LJetons.AvecJetons);
    // The interaction still gives access to its dialog after the cancel: it is hidden, not
    // destroyed.
    EXPECT_FALSE(LInteraction->Fiche()->GetVisible());
  }
}

TEST_F(AuthNavigateur, UnNavigateurQuiNeDemarrePasLeDit) {
  FOuvreur.Reussit = false;
  auto* F = Creer<TFicheLancementAuthNavigateur>(nullptr, u"C", u"https://idp.exemple/d?c=C", u"<p>E</p>");
  F->Show();
  // Measured once the form is shown and before the failure, because the error label has to enlarge
  // the window instead of taking room from the other controls.
  const int32_t LHauteur = F->GetClientHeight();
  F->OuvrirNavigateur();
  EXPECT_TRUE(F->LabelErreur->GetVisible());
  EXPECT_EQ(F->LabelErreur->GetCaption(), u"Impossible de lancer votre navigateur par défaut");
  EXPECT_GT(F->GetClientHeight(), LHauteur);
  EXPECT_FALSE(F->Abandonnee()) << "the dialog stays open";
  delete F;
}

}  // namespace
