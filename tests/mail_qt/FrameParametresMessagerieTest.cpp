// The SMTP server frame and dialog: loading and saving (time-out, TLS, the
// old-TLS box hidden yet kept, the sender's address as default login), what is
// enabled with an empty server name, the validation messages, the server query
// against aiosmtpd (what it offers read back; a failure listed; the Shift+Ctrl
// trace private and opened), the OAuth dialog's result taken back, and the
// profiles of the server offered in name order.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "InformationApplicationEssai.h"
#include "ServeurSmtpEssai.h"
#include "SupportMailQt.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/EditionNumerique.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "mail_qt/FicheConfigOAuthSmtp.h"
#include "mail_qt/FrameParametresMessagerie.h"
#include "mail_qt/OutilsFichesMessagerie.h"

namespace {

// An in-memory profile service: a test fills Profils, and RecupererListe hands back a copy or
// throws while Refuser is set. Adding, changing and removing do nothing, so the list changes only
// when a test changes it.
class TServiceProfilsEssai : public TImplemente<TObjetInterfacable, IServiceProfilsMessagerie> {
 public:
  TServiceProfilsEssai() : TImplemente(true) {}
  std::vector<TypeProfilMessagerie> RecupererListe() override {
    if (Refuser) throw Exception(u"refusé");
    return Profils;
  }
  void AjouterProfil(const TypeProfilMessagerie&) override {}
  void ModifierProfil(const String&, const TypeProfilMessagerie&) override {}
  void SupprimerProfil(const String&) override {}
  std::vector<TypeProfilMessagerie> Profils;
  bool Refuser = false;
};

// Fixture for the frame and its dialog. GoogleTest builds a new one for each test, so the wait
// object, the application information and the captured messages start afresh every time.
class FrameMessagerie : public TestFichesMessagerie {
 protected:
  void TearDown() override {
    TestFichesMessagerie::TearDown();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  // Starting parameters shared by the tests: one sender, a server name and a time-out in
  // milliseconds. No login is set, which is what lets the sender's address show up as the default
  // one.
  static TypeParametresSmtp Parametres() {
    TypeParametresSmtp p;
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Alice", u"alice@exemple.fr");
    p.ComptesExpediteur.AjouterInfoExpediteur(e);
    p.ConfigSmtp.NomServeur = u"smtp.exemple.fr";
    p.ConfigSmtp.TimeOut = 25000;
    p.InitialiserValeursChiffrees();
    return p;
  }
  // Builds the frame inside the fixture's window. AAnciennes decides whether the old-TLS box is
  // offered; the tests delete the frame themselves before building another or ending.
  TFrameParametresMessagerie* Frame(const TypeParametresSmtp& p, bool AAnciennes = false) {
    auto* F = Creer<TFrameParametresMessagerie>(nullptr, FInformation.Get(), nullptr, FAttente.Get(), p, AAnciennes);
    F->SetParent(FFenetre);
    return F;
  }
  TRef<IAttente> FAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<IInformationApplication> FInformation = NouveauRef<TInformationApplicationEssai>(TypeVersion{2024, 0, 3});
};

TEST_F(FrameMessagerie, ChargementEnregistrementEtEtats) {
  TypeParametresSmtp p = Parametres();
  // Stored as true while the frame is built without offering the option, so the unchecked box
  // below can only come from the loading.
  p.ConfigSmtp.AccepterAnciennesVersionsTLS = true;
  p.ConfigSmtp.TLSImplicite = true;
  p.ConfigSmtp.PortTcpServeur = 465;
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"motdepasse");
  auto* F = Frame(p);
  // The slider counts seconds while the configuration holds milliseconds: 25000 loads as 25, and
  // position 60 is saved as 60000.
  EXPECT_EQ(F->RegletteTimeout->GetPosition(), 25);
  EXPECT_EQ(F->LabelValeurTimeout->GetCaption(), u"25 secondes");
  EXPECT_EQ(F->EditPortSmtp->GetValue(), 465);
  EXPECT_TRUE(F->rbTLSImplicite->GetChecked());
  EXPECT_FALSE(F->rbTLSExplicite->GetChecked());
  // Not offered: hidden and unchecked, so saved unchecked.
  EXPECT_FALSE(F->cbAccepterAnciennesVersionsTLS->GetVisible());
  EXPECT_FALSE(F->cbAccepterAnciennesVersionsTLS->GetChecked());
  // With an empty stored login, the sender's address.
  EXPECT_EQ(F->EditNomCompteSMTP->GetText(), u"alice@exemple.fr");
  EXPECT_NE(F->EditMotDePasseSMTP->LigneQt()->echoMode(), QLineEdit::Normal);
  EXPECT_FALSE(F->lbMdpGMail->GetVisible());
  F->RegletteTimeout->SetPosition(60);
  EXPECT_EQ(F->LabelValeurTimeout->GetCaption(), u"60 secondes");
  // The name has spaces around it and mixed case. The Gmail label still appears, so its test
  // ignores both, while saving trims the spaces and keeps the case.
  F->EditSmtp->SetText(u"  SMTP.Gmail.com ");
  EXPECT_TRUE(F->lbMdpGMail->GetVisible());
  TypeConfigSmtp c = F->GetConfigSmtp();
  EXPECT_EQ(c.TimeOut, 60000);
  EXPECT_EQ(c.NomServeur, u"SMTP.Gmail.com");
  EXPECT_EQ(c.PortTcpServeur, 465);
  EXPECT_TRUE(c.TLSImplicite);
  EXPECT_FALSE(c.AccepterAnciennesVersionsTLS);
  EXPECT_EQ(c.Identifiant.ValeurEnClair(), u"alice@exemple.fr");
  EXPECT_EQ(c.MotDePasse.ValeurEnClair(), u"motdepasse");
  EXPECT_TRUE(c.Confirmes);
  // The authentication panels follow the boxes.
  EXPECT_TRUE(F->pnAuthentification->GetEnabled());
  EXPECT_TRUE(F->pnMotDePasse->GetEnabled());
  EXPECT_FALSE(F->pnOAuth->GetEnabled());
  F->rbOAuth->SetChecked(true);
  EXPECT_FALSE(F->pnMotDePasse->GetEnabled());
  EXPECT_TRUE(F->pnOAuth->GetEnabled());
  EXPECT_EQ(F->GetConfigSmtp().GenreAuthentification, gasOAuth);
  F->cbChiffrement->SetChecked(false);
  EXPECT_FALSE(F->pnChiffrement->GetEnabled());
  EXPECT_TRUE(F->GetConfigSmtp().SansChiffrement);
  // An empty server name: no query, no client configuration.
  F->EditSmtp->SetText(u"  ");
  // A name made only of spaces counts as empty: it disables the query button and the configuration
  // group, and makes Valider refuse with a message.
  EXPECT_FALSE(F->btnInterroger->GetEnabled());
  EXPECT_FALSE(F->gbConfig->GetEnabled());
  EXPECT_FALSE(F->Valider());
  EXPECT_EQ(Messages.back(),
            u"Vous devez spécifier le nom ou l'adresse IP du serveur SMTP dans la rubrique \"Courrier sortant "
            u"(SMTP)\".");
  F->EditSmtp->SetText(u"smtp.exemple.fr");
  EXPECT_TRUE(F->gbConfig->GetEnabled());
  F->CheckBoxRequiertAuthentification->SetChecked(true);
  F->EditNomCompteSMTP->SetText(u"");
  EXPECT_FALSE(F->Valider());
  EXPECT_EQ(Messages.back(), u"Vous devez spécifier un identifiant pour la connexion au serveur SMTP.");
  F->EditNomCompteSMTP->SetText(u"alice");
  EXPECT_TRUE(F->Valider());
  delete F;

  // Offered, the old-TLS box keeps and saves its state.
  F = Frame(p, true);
  EXPECT_TRUE(F->cbAccepterAnciennesVersionsTLS->GetVisible());
  EXPECT_TRUE(F->cbAccepterAnciennesVersionsTLS->GetChecked());
  // Saving reads the check mark and not the visibility: the box is hidden here yet still saved as
  // true. The false saved by the first frame therefore came from unchecking at load time.
  F->cbAccepterAnciennesVersionsTLS->SetVisible(false);
  EXPECT_TRUE(F->GetConfigSmtp().AccepterAnciennesVersionsTLS);
  delete F;
}

TEST_F(FrameMessagerie, InterrogationDuServeur) {
  essai_smtp::PreparerPki();
  // The server offers STARTTLS, authentication and XOAUTH2 as its only mechanism; each of these
  // must end up in one of the controls checked after the query.
  essai_smtp::TServeur LServeur("--tls starttls --auth --mecanismes XOAUTH2");
  TypeParametresSmtp p = Parametres();
  p.ConfigSmtp.NomServeur = u"localhost";
  p.ConfigSmtp.PortTcpServeur = LServeur.Port();
  auto* F = Frame(p);
  // Unchecked beforehand, so finding it checked later proves that the query set it.
  EXPECT_FALSE(F->CheckBoxRequiertAuthentification->GetChecked());
  F->btnInterroger->BoutonQt()->click();
  EXPECT_EQ(Messages, std::vector<String>{u"La communication a été établie avec succès."});
  // What the server offers, in the controls.
  EXPECT_TRUE(F->CheckBoxRequiertAuthentification->GetChecked());
  EXPECT_TRUE(F->rbOAuth->GetChecked());
  EXPECT_TRUE(F->rbTLSExplicite->GetChecked());
  EXPECT_EQ(LServeur.NombreCourriers(), 0u);

  // With Shift and Ctrl held: a private trace, opened at the end.
  String LOuvert;
  // Catches the path that would be opened. It lives until the end of the test, whereas the
  // simulated keys below last only for their block, so the last query runs without them.
  TOuvertureTraceTemporaire LOuverture([&](StringView c) { LOuvert = String(c); });
  {
    TShiftEtCtrlTemporaire LTenus([] { return true; });
    Messages.clear();
    F->InterrogerServeur();
  }
  ASSERT_FALSE(LOuvert.empty());
  struct stat s {};
  // lstat does not follow links, so a symbolic link in place of the trace would fail the
  // regular-file check instead of passing for its target.
  ASSERT_EQ(::lstat(ChaineVersUtf8(LOuvert).c_str(), &s), 0);
  EXPECT_TRUE(S_ISREG(s.st_mode));
  // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
  // nothing for group and others.
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  // Cuts the path at its last slash to get the folder, which must be open to its owner alone
  // (0700).
  const std::string LDossier = ChaineVersUtf8(LOuvert).substr(0, ChaineVersUtf8(LOuvert).rfind('/'));
  ASSERT_EQ(::lstat(LDossier.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
  std::ifstream LFichier(ChaineVersUtf8(LOuvert));
  std::stringstream LTrace;
  LTrace << LFichier.rdbuf();
  EXPECT_NE(LTrace.str().find("EHLO"), std::string::npos) << LTrace.str();
  EXPECT_NE(LTrace.str().find("STARTTLS"), std::string::npos) << LTrace.str();

  // A server that is not there: the error lines.
  Messages.clear();
  F->EditPortSmtp->SetValue(1);
  F->InterrogerServeur();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0], u"La communication a été établie avec succès.");
  delete F;
}

TEST_F(FrameMessagerie, DialogueOAuthEtProfilsDuServeur) {
  TypeParametresSmtp p = Parametres();
  p.ConfigSmtp.GenreAuthentification = gasOAuth;
  p.ConfigSmtp.AvecAuthentification = true;
  auto* F = Frame(p);
  EXPECT_EQ(F->lbOAuth->GetCaption(), u"Il n'y a pas de jeton OAuth pour l'instant");
  F->SurConfigOAuth = [](TFicheConfigOAuthSmtp* D) {
    EXPECT_FALSE(D->gbScenario->GetVisible()) << "stored code grant, no Shift+Ctrl";
    // The dialog pointer is copied into the inner lambda, which may run after the hook has
    // returned and its parameter is gone.
    DansLaBoucle([D] {
      D->edIdClient->SetText(u"client-du-dialogue");
      D->edPointTermJeton->SetText(u"https://idp.exemple/token");
      D->btnValider->BoutonQt()->click();
    });
  };
  // The configuration is read right after Click returns, so the click must last until the dialog
  // has closed; the hook above is what closes it.
  F->btnOAuth->Click();
  TypeConfigSmtp c = F->GetConfigSmtp();
  EXPECT_EQ(c.ConfigOAuth.IdClient.ValeurEnClair(), u"client-du-dialogue");
  EXPECT_EQ(c.ConfigOAuth.PointTermJeton, u"https://idp.exemple/token");
  // Cancelled: nothing taken back.
  F->SurConfigOAuth = [](TFicheConfigOAuthSmtp* D) {
    DansLaBoucle([D] {
      D->edIdClient->SetText(u"autre");
      D->btnAnnuler->BoutonQt()->click();
    });
  };
  F->OuvrirConfigOAuth();
  EXPECT_EQ(F->GetConfigSmtp().ConfigOAuth.IdClient.ValeurEnClair(), u"client-du-dialogue");
  delete F;

  // Declared before the dialog, which receives only a raw pointer from Get, and so it outlives the
  // dialog deleted below.
  TRef<TServiceProfilsEssai> LService = NouveauRef<TServiceProfilsEssai>();
  // The names are added out of order. By code unit the lowercase "académie" would come last, after
  // "Rectorat"; the menu must put it first, so the sort has to ignore case.
  for (const char16_t* n : {u"Rectorat", u"académie", u"Collège"}) {
    TypeProfilMessagerie LProfil;
    LProfil.Identifiant = String(u"id-") + n;
    LProfil.Nom = n;
    LProfil.ConfigSmtp.NomServeur = String(u"smtp.") + n + u".fr";
    LProfil.ConfigSmtp.PortTcpServeur = 2525;
    LProfil.ConfigSmtp.InitialiserValeursChiffrees();
    LService->Profils.push_back(LProfil);
  }
  auto* D =
      Creer<TFicheConfigurationSmtp>(nullptr, FInformation.Get(), nullptr, FAttente.Get(), LService.Get(), p, false);
  EXPECT_EQ(D->GetCaption(), u"Paramètres du serveur SMTP");
  EXPECT_TRUE(D->pnlProfilsMessagerie->GetVisible());
  QMenu* M = D->MenuProfils();
  ASSERT_EQ(M->actions().size(), 3);
  EXPECT_EQ(M->actions()[0]->text(), QStringLiteral("académie"));
  EXPECT_EQ(M->actions()[1]->text(), QStringLiteral("Collège"));
  EXPECT_EQ(M->actions()[2]->text(), QStringLiteral("Rectorat"));
  // Index 1 is Collège after sorting, though it was added third; its server and port must reach
  // the frame.
  M->actions()[1]->trigger();
  EXPECT_EQ(D->Frame()->EditSmtp->GetText(), u"smtp.Collège.fr");
  EXPECT_EQ(D->Frame()->EditPortSmtp->GetValue(), 2525);
  // Valider checks the frame first.
  D->Frame()->EditSmtp->SetText(u"");
  D->btnValider->BoutonQt()->click();
  EXPECT_EQ(D->GetModalResult(), mrNone);
  D->Frame()->EditSmtp->SetText(u"smtp.exemple.fr");
  D->btnValider->BoutonQt()->click();
  EXPECT_EQ(D->GetModalResult(), mrOk);
  delete D;
  // No service, or one that fails: no profile button.
  LService->Refuser = true;
  // The casts give the list a single element type, which nullptr beside a class pointer would not
  // allow. The second service throws from RecupererListe, and the dialog must absorb that and end
  // up with no profiles, as with no service.
  for (IServiceProfilsMessagerie* s :
       {static_cast<IServiceProfilsMessagerie*>(nullptr), static_cast<IServiceProfilsMessagerie*>(LService.Get())}) {
    D = Creer<TFicheConfigurationSmtp>(nullptr, FInformation.Get(), nullptr, FAttente.Get(), s, p, false);
    EXPECT_FALSE(D->pnlProfilsMessagerie->GetVisible());
    EXPECT_TRUE(D->Profils().empty());
    delete D;
  }
}

}  // namespace
