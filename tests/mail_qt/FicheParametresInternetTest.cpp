// The workstation's e-mail settings form: the connected identity offered or
// hidden, addresses marked on loading, the reply-to address kept when its box
// is unchecked, the validation messages, the SMTP summary, the server's sending
// choice, the SMTP dialog's result taken back, a test mail sent to aiosmtpd, the
// editor the settings store opens; and the server's sending journal read page
// by page from the server's service.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QPushButton>
#include <fstream>
#include <sstream>

#include "InformationApplicationEssai.h"
#include "ServeurSmtpEssai.h"
#include "SupportMailQt.h"
#include "base/AttenteApplicationVcl.h"
#include "base/ClasseFinalisable.h"
#include "base/Exceptions.h"
#include "console_qt/MoteurAffichage.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionNumerique.h"
#include "controls/Label.h"
#include "controls/ListBox.h"
#include "controls/SkinPanel.h"
#include "mail_qt/FicheParametresInternet.h"
#include "mail_qt/FrameParametresMessagerie.h"
#include "mail_qt/JournalEnvoiCourrier.h"
#include "mail_qt/OutilsFichesMessagerie.h"
#include "relay_qt/EcransRelais.h"
#include "relay_qt/FrameJournalEvenements.h"

namespace {

// A connected identity whose name and addresses are fixed at construction. Several addresses go in
// one string separated by semicolons, and an empty string stands for an identity the form must not
// offer.
class TIdentiteEssai : public TImplemente<TObjetInterfacable, IFournisseurIdentiteConnectee> {
 public:
  TIdentiteEssai(String ANom, String AAdresses)
      : TImplemente(true), FNom(std::move(ANom)), FAdresses(std::move(AAdresses)) {}
  String GetNom() override { return FNom; }
  String GetAdresses() override { return FAdresses; }

 private:
  String FNom, FAdresses;
};

// The server's sending service played from memory. Permet decides whether the form may offer
// sending by the server, Pages holds the journal texts by index from 0, Refuser makes the journal
// calls fail, and Demandes keeps what was asked, so a test can check the categories that were
// requested.
class TEnvoiServeurEssai : public TImplemente<TObjetInterfacable, IServiceEnvoiMailServeur> {
 public:
  TEnvoiServeurEssai() : TImplemente(true) {}
  TypeInfosEnvoiMailServeur GetInfosEnvoiMailServeur() override { return {}; }
  bool PermetEnvoi() override { return Permet; }
  // The request is noted before the refusal, so a failed call still counts in Demandes. An index
  // past the last page gives an empty text, the same answer as an empty page, rather than an
  // error.
  String GetJournal(const std::vector<String>& ACategories, int32_t AIndice) override {
    Demandes.push_back({ACategories, AIndice});
    if (Refuser) throw Exception(u"Le serveur ne répond pas");
    return AIndice < static_cast<int32_t>(Pages.size()) ? Pages[static_cast<size_t>(AIndice)] : String();
  }
  bool Permet = true;
  bool Refuser = false;
  std::vector<String> Pages;
  std::vector<std::pair<std::vector<String>, int32_t>> Demandes;
};

class ParametresInternet : public TestFichesMessagerie {
 protected:
  // The fixture's members are destroyed after TearDown, so the references it holds are still alive
  // while the finalisation runs.
  void TearDown() override {
    TestFichesMessagerie::TearDown();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  // Settings complete enough to load and to send: one sender with a typed identity, sending from
  // the workstation, and a local server. ConfigSmtp.Confirmes is not set here, so the tests that
  // really send a mail set it themselves and pass the port of the server they started.
  static TypeParametresSmtp Parametres(uint16_t APort = 25) {
    TypeParametresSmtp p;
    TypeInfoExpediteurSmtp e;
    e.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Anne Test", u"anne@exemple.fr");
    e.UtiliserIdentiteConnecte = false;
    e.EnvoyerSurLeServeur = false;
    e.TousEnCopieCachee = false;
    p.ComptesExpediteur.AjouterInfoExpediteur(e);
    p.ConfigSmtp.NomServeur = u"localhost";
    p.ConfigSmtp.PortTcpServeur = APort;
    p.ConfigSmtp.TimeOut = 5000;
    // Called last, once the fields above are filled in.
    p.InitialiserValeursChiffrees();
    return p;
  }
  // Builds the form without loading any settings: the test calls Charger itself, and deletes the
  // form before it builds the next one. The defaults give a workstation form with no server
  // service and the identity not hidden.
  TFicheParametresInternet* Fiche(IFournisseurIdentiteConnectee* AIdentite, bool AMasquerIdentite = false,
                                  IServiceEnvoiMailServeur* AEnvoi = nullptr, bool AServeur = false) {
    return Creer<TFicheParametresInternet>(nullptr, nullptr, AEnvoi, nullptr, FInformation.Get(), AIdentite,
                                           FAttente.Get(), AMasquerIdentite, nullptr, false, false, AServeur);
  }
  TRef<IAttente> FAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<IInformationApplication> FInformation = NouveauRef<TInformationApplicationEssai>(TypeVersion{2024, 0, 3});
  // Two addresses on purpose: the form's label shows the first alone, while the saved account
  // keeps the whole string.
  TRef<IFournisseurIdentiteConnectee> FIdentite =
      NouveauRef<TIdentiteEssai>(u"Léa Dupont", u"lea@ecole.fr;l.d@ecole.fr");
};

TEST_F(ParametresInternet, IdentiteAdressesEtValidation) {
  auto* F = Fiche(FIdentite.Get());
  EXPECT_EQ(F->GetCaption(), u"Paramétrer l'envoi d'e-mails pour ce poste");
  EXPECT_TRUE(F->rbUtiliserIdenteConnectee->GetVisible());
  EXPECT_EQ(F->lblIdentiteConnectee->GetCaption(), u"Léa Dupont (lea@ecole.fr)");
  TypeParametresSmtp p = Parametres();
  TypeInfoExpediteurSmtp& e = p.ComptesExpediteur.InfoExpediteurs[0];
  // Without a dot in its domain the address is malformed. CompteUtilise designates the account by
  // its address, so it is changed to the same text along with it.
  e.NomEtAdresse.Adresse = u"anne@exemple";
  p.ComptesExpediteur.CompteUtilise = u"anne@exemple";
  e.AdresseReponse = u"reponse@exemple.fr";
  F->Charger(p);
  EXPECT_TRUE(F->rbIdentitePersonnalisee->GetChecked());
  EXPECT_TRUE(F->pnlInformationsExpediteur->GetEnabled());
  // The colour and the hint come from Charger alone; Valider has not been called yet.
  EXPECT_EQ(F->EditEmail->Font().GetColor(), CCouleurErreurMessagerie);
  EXPECT_EQ(F->EditEmail->GetHint(), u"Adresse e-mail est mal formée.");
  // Nothing stores the state of this box separately in the test: a reply-to address in the loaded
  // settings is enough to check it.
  EXPECT_TRUE(F->chkCustomReply->GetChecked());
  EXPECT_TRUE(F->EditReplyTo->GetEnabled());
  // Unchecked, the reply-to address is still saved.
  F->chkCustomReply->SetChecked(false);
  EXPECT_FALSE(F->EditReplyTo->GetEnabled());
  EXPECT_EQ(F->GetParametres().GetInfoExpediteur().AdresseReponse, u"reponse@exemple.fr");
  // The connected identity.
  F->rbUtiliserIdenteConnectee->SetChecked(true);
  EXPECT_FALSE(F->pnlInformationsExpediteur->GetEnabled());
  // Choosing the connected identity replaces the typed name in the result, and the account in use
  // becomes the full address string, both addresses included.
  TypeParametresSmtp r = F->GetParametres();
  EXPECT_TRUE(r.GetInfoExpediteur().UtiliserIdentiteConnecte);
  EXPECT_EQ(r.GetInfoExpediteur().NomEtAdresse.Nom, u"Léa Dupont");
  EXPECT_EQ(r.ComptesExpediteur.CompteUtilise, u"lea@ecole.fr;l.d@ecole.fr");
  // Back to the typed identity, because the cases below fill in the name and address fields that
  // the other choice disables.
  F->rbIdentitePersonnalisee->SetChecked(true);
  // Validation: only emptiness.
  const struct {
    const char* nom;
    const char16_t* nomExp;
    const char16_t* adresse;
    bool copie;
    const char16_t* message;
  } LCas[] = {
      {"sans nom", u" ", u"a@b.fr", false, u"Vous devez spécifier le nom de l'expéditeur."},
      {"sans adresse", u"Anne", u"", false, u"Vous devez spécifier l'adresse électronique de l'expéditeur."},
      {"copie sans adresse", u"Anne", u"a@b", true,
       u"Vous devez spécifier l'adresse électronique de destination des copies."},
      {"complet", u"Anne", u"a@b", false, nullptr},
  };
  // Each case sets every field it depends on, so none relies on the one before. A name made of a
  // single space counts as empty, whereas "a@b" is accepted although loading would mark such an
  // address: the form warns about the shape but does not block on it. The copy address is always
  // empty, so it is refused only when the copy box is checked.
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.nom);
    Messages.clear();
    F->EditName->SetText(c.nomExp);
    F->EditEmail->SetText(c.adresse);
    F->CBConserverUneCopie->SetChecked(c.copie);
    F->EditAdresseDesCopies->SetText(u"");
    // Valider returns true exactly when it shows no message, and each refusal shows a single one.
    EXPECT_EQ(F->Valider(), c.message == nullptr);
    EXPECT_EQ(Messages, c.message ? std::vector<String>{c.message} : std::vector<String>{});
  }
  delete F;

  // Hidden by the option, or without an address: the typed identity, enabled even when stored otherwise.
  TRef<IFournisseurIdentiteConnectee> LSansAdresse = NouveauRef<TIdentiteEssai>(u"Sans", u"");
  // The cast gives the null case the same pair type as the other two; a bare nullptr would deduce
  // another type and the list would not compile.
  for (auto [LIdentite, LMasquer] : {std::pair{FIdentite.Get(), true}, std::pair{LSansAdresse.Get(), false},
                                     std::pair{static_cast<IFournisseurIdentiteConnectee*>(nullptr), false}}) {
    F = Fiche(LIdentite, LMasquer);
    p = Parametres();
    // The stored choice asks for the connected identity, which the form cannot offer here. It must
    // fall back to the typed one and save that, otherwise the user would be left with disabled
    // fields and no button to enable them.
    p.ComptesExpediteur.InfoExpediteurs[0].UtiliserIdentiteConnecte = true;
    F->Charger(p);
    EXPECT_FALSE(F->rbUtiliserIdenteConnectee->GetVisible());
    EXPECT_FALSE(F->rbIdentitePersonnalisee->GetVisible());
    EXPECT_TRUE(F->pnlInformationsExpediteur->GetEnabled());
    EXPECT_FALSE(F->GetParametres().GetInfoExpediteur().UtiliserIdentiteConnecte);
    delete F;
  }
}

TEST_F(ParametresInternet, ResumeSmtpEtEnvoiParLeServeur) {
  auto* F = Fiche(nullptr);
  TypeParametresSmtp p = Parametres(2525);
  // An empty server name is what makes the summary say that nothing is defined, even though a port
  // is given.
  p.ConfigSmtp.NomServeur = u"";
  F->Charger(p);
  EXPECT_EQ(F->lblParamSMTPServeur->GetCaption(), u"Les paramètres SMTP liés à ce poste ne sont pas définis");
  EXPECT_EQ(F->lblParamSMTPServeur->Font().GetColor(), CCouleurErreurMessagerie);
  EXPECT_FALSE(F->lblApercuParamSMTPServeur->GetVisible());
  // The SMTP dialog's configuration comes back into the summary.
  F->SurConfigurationSmtp = [](TFicheConfigurationSmtp* D) {
    // The gestures are queued for the dialog's own event loop: OuvrirConfigurationSmtp returns
    // only once the dialog has closed, so the click on OK has to happen while it runs.
    DansLaBoucle([D] {
      D->Frame()->EditSmtp->SetText(u"smtp.exemple.fr");
      D->Frame()->EditPortSmtp->SetValue(2525);
      D->btnValider->BoutonQt()->click();
    });
  };
  F->OuvrirConfigurationSmtp();
  EXPECT_EQ(F->lblParamSMTPServeur->GetCaption(), u"Les paramètres définis pour ce poste sont :");
  EXPECT_TRUE(F->lblApercuParamSMTPServeur->GetVisible());
  // The preview joins server and port with a colon, here with the values typed in the dialog.
  EXPECT_EQ(F->lblApercuParamSMTPServeur->GetCaption(), u"smtp.exemple.fr:2525");
  EXPECT_EQ(F->GetParametres().ConfigSmtp.NomServeur, u"smtp.exemple.fr");
  // Incomplete settings: the test says so and sends nothing.
  p.ConfigSmtp.NomServeur = u"";
  // Loading p again drops the server that came back from the dialog, since p itself was never
  // changed by it.
  F->Charger(p);
  Messages.clear();
  F->BtnTesterSmtp->BoutonQt()->click();
  EXPECT_EQ(Messages, std::vector<String>{u"Les paramètres d'envoi des e-mails sont incomplets."});
  delete F;

  // A server that sends: the choice is offered, the journal follows it, the SMTP panel the other choice.
  TRef<TEnvoiServeurEssai> LEnvoi = NouveauRef<TEnvoiServeurEssai>();
  p = Parametres();
  p.ComptesExpediteur.InfoExpediteurs[0].EnvoyerSurLeServeur = true;
  // The last argument and the service go together here: the form is the server's one, and LEnvoi
  // tells it whether the server may send.
  F = Fiche(nullptr, false, LEnvoi.Get(), true);
  F->Charger(p);
  F->Show();
  EXPECT_TRUE(F->rbParamServeur->GetVisible());
  EXPECT_TRUE(F->rbParamServeur->GetChecked());
  EXPECT_TRUE(F->btnJournalEvt->GetVisible());
  EXPECT_TRUE(F->btnJournalEvt->GetEnabled());
  EXPECT_FALSE(F->pnlSMTPServeurAvecApercu->GetVisible());
  EXPECT_EQ(F->PuceParametresServeurSMTP->GetCaption(),
            u"Paramètres d'envoi : le serveur est configuré pour prendre en charge l'envoi");
  // The two choices exclude each other: the SMTP panel appears as the journal button is disabled,
  // and the saved settings follow the button rather than the value loaded.
  F->rbParamPerso->SetChecked(true);
  EXPECT_TRUE(F->pnlSMTPServeurAvecApercu->GetVisible());
  EXPECT_FALSE(F->btnJournalEvt->GetEnabled());
  EXPECT_FALSE(F->GetParametres().ComptesExpediteur.EnvoyerSurLeServeur);
  delete F;
  // The stored settings still ask for sending by the server, but the service now refuses it: the
  // choice gives way to a label that says the client sends.
  LEnvoi->Permet = false;
  F = Fiche(nullptr, false, LEnvoi.Get(), true);
  F->Charger(p);
  F->Show();
  EXPECT_FALSE(F->rbParamServeur->GetVisible());
  EXPECT_TRUE(F->lblPriseEnCharge->GetVisible());
  EXPECT_EQ(F->lblPriseEnCharge->GetCaption(), u"L'envoi se fait obligatoirement via le client.");
  delete F;
}

TEST_F(ParametresInternet, CourrierDeTestEtEditeurDuStockage) {
  // The certificates are prepared before the server starts, because it is asked to offer STARTTLS.
  essai_smtp::PreparerPki();
  essai_smtp::TServeur LServeur("--tls starttls");
  TRef<TAncienEditeurParametresEmails> LEditeur = NouveauRef<TAncienEditeurParametresEmails>(
      nullptr, FInformation.Get(), FIdentite.Get(), FAttente.Get(), false, nullptr);
  TypeParametresSmtp p = Parametres(LServeur.Port());
  p.ConfigSmtp.Confirmes = true;  // the SMTP dialog validated it once
  // SurFiche receives the form before its modal loop. The name is typed and the test mail sent at
  // once; only the click on OK waits for the loop, since it is what ends it.
  LEditeur->SurFiche = [&](TFicheParametresInternet* F) {
    F->EditName->SetText(u"Anne Modifiée");
    F->BtnTesterSmtp->BoutonQt()->click();
    DansLaBoucle([F] { F->BtnValider->BoutonQt()->click(); });
  };
  // Editer returns true on OK and writes the result back into p, which the checks at the end read.
  ASSERT_TRUE(LEditeur->Editer(p, nullptr, COptionEditeurSansCopieSauvegarde, nullptr, nullptr));
  ASSERT_EQ(Messages.size(), 1u);
  // A search limited to position 0 tests how the message starts; what follows the bar is not
  // checked.
  EXPECT_EQ(Messages[0].rfind(u"La connexion avec le serveur SMTP a pu être établie à partir de ce poste. | ", 0), 0u)
      << ChaineVersUtf8(Messages[0]);
  ASSERT_EQ(LServeur.NombreCourriers(), 1u);
  // The test mail goes from the sender to the sender's own address. The login is empty because
  // these settings use no authentication, and tls True shows that the connection was really
  // encrypted.
  EXPECT_EQ(LServeur.Enveloppe(1), "de anne@exemple.fr\na anne@exemple.fr\noptions \nlogin \ntls True\n");
  EXPECT_NE(LServeur.Courrier(1).find("<anne@exemple.fr>"), std::string::npos);
  EXPECT_EQ(p.GetInfoExpediteur().NomEtAdresse.Nom, u"Anne Modifiée");
  EXPECT_TRUE(p.ConfigSmtp.Confirmes);
  EXPECT_TRUE(p.GetInfoExpediteur().Confirmes);
  // Cancelled: the settings stay.
  LEditeur->SurFiche = [](TFicheParametresInternet* F) {
    F->EditName->SetText(u"Autre");
    DansLaBoucle([F] { F->BtnAnnuler->BoutonQt()->click(); });
  };
  // The form had already changed its name field when it was cancelled, so this shows that edits
  // reach p through OK alone.
  EXPECT_FALSE(LEditeur->Editer(p, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(p.GetInfoExpediteur().NomEtAdresse.Nom, u"Anne Modifiée");
}

TEST_F(ParametresInternet, TraceShiftCtrlDuTestPriveeEtMasquee) {
  essai_smtp::PreparerPki();
  // Authentication is asked for so that the exchange contains a password, without which the
  // masking would have nothing to hide.
  essai_smtp::TServeur LServeur("--tls starttls --auth");
  TypeParametresSmtp p = Parametres(LServeur.Port());
  p.ConfigSmtp.Confirmes = true;
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"alice");
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"s3cret é");
  auto* F = Fiche(nullptr);
  F->Charger(p);
  String LOuvert;
  // Takes the place of the trace's opening for this test: the path is kept in LOuvert instead of
  // being shown to a user.
  TOuvertureTraceTemporaire LOuverture([&](StringView c) { LOuvert = String(c); });
  {
    // Both keys are reported as held for the length of this block only, which covers the whole of
    // Tester.
    TShiftEtCtrlTemporaire LTenus([] { return true; });
    F->Tester();
  }
  delete F;
  ASSERT_EQ(LServeur.NombreCourriers(), 1u);
  ASSERT_FALSE(LOuvert.empty());
  struct stat s {};
  // lstat does not follow a symbolic link, so the mode checked is that of the entry itself: a
  // plain file that its owner alone can read and write.
  ASSERT_EQ(::lstat(ChaineVersUtf8(LOuvert).c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  std::ifstream LFichier(ChaineVersUtf8(LOuvert));
  std::stringstream LTrace;
  LTrace << LFichier.rdbuf();
  // Checked first, because an empty trace would pass the search for secrets below without proving
  // anything.
  EXPECT_NE(LTrace.str().find("AUTH"), std::string::npos) << LTrace.str();
  // Neither the password nor its base64 forms (PLAIN, LOGIN) reach the file.
  for (const char* LSecret : {"s3cret", "czNjcmV0", "AGEszMQzGCQcY7KatK", "YWcjN4RItpNqoeK2"})
    EXPECT_EQ(LTrace.str().find(LSecret), std::string::npos) << LSecret;
}

TEST_F(ParametresInternet, JournalDEnvoiDuServeur) {
  TRef<TEnvoiServeurEssai> LEnvoi = NouveauRef<TEnvoiServeurEssai>();
  // Three pages as the server would give them. JOURNALSUIVANT is true in the first, so the reader
  // goes on to the second, where false stops it. The third is empty and serves the check on the
  // source at the end.
  LEnvoi->Pages = {
      u"<ROOT><EVENTS><EVENT><DATE>2026-12-01T08:00:00</DATE><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE>"
      u"<MESSAGE>Courrier envoyé à a@b.fr</MESSAGE></EVENT><EVENT><DATE>2026-12-01T09:00:00</DATE><STATUT>2</STATUT>"
      u"<CATEGORIE>HIST</CATEGORIE><CATEGORIE>SECURITE</CATEGORIE><MESSAGE>&lt;b&gt;refusé&lt;/b&gt;</MESSAGE></EVENT>"
      u"</EVENTS><JOURNALSUIVANT>true</JOURNALSUIVANT></ROOT>",
      u"<ROOT><EVENTS><EVENT><DATE>2026-11-30T10:00:00</DATE><STATUT>1</STATUT><CATEGORIE>HIST</CATEGORIE>"
      u"<MESSAGE>Ancien</MESSAGE></EVENT></EVENTS><JOURNALSUIVANT>false</JOURNALSUIVANT></ROOT>",
      u""};
  // Without the console's journal dialog, the journal cannot show: said, nothing made.
  EXPECT_THROW(CreerDialogueJournalEnvoi(nullptr, FInformation.Get(), LEnvoi.Get()), Exception);
  // The refusal comes before the service is asked for anything.
  EXPECT_TRUE(LEnvoi->Demandes.empty());
  // Once the relay screens are registered, the same call that threw above succeeds.
  TFabriquesEcrans LFabriques;
  EnregistrerEcransRelais(LFabriques);
  TKVBoiteDeDialogueGenerale* D = CreerDialogueJournalEnvoi(nullptr, FInformation.Get(), LEnvoi.Get());
  EXPECT_EQ(D->GetCaption(), u"Journal d'envoi d'emails par le serveur VELARIN");
  EXPECT_TRUE(D->GetResizeable());
  auto* J = dynamic_cast<TFrameJournalDesEvenements*>(D->Controle());
  ASSERT_NE(J, nullptr);
  EXPECT_EQ(J->Categories(), (std::vector<String>{u"HIST", u"SECURITE"}));
  // The two files of the journal fill one page, newest first; the last category; the server's text as it is.
  using enum TypeColListeEvenements;
  // Two events from the first page and one from the second. Row 0 is the event of 09:00, listed
  // after that of 08:00 in its page, and row 2 comes from the older page.
  ASSERT_EQ(J->NombreEvenements(), 3);
  // The XML entities are decoded once, and the resulting tags are shown as text, not interpreted
  // as formatting.
  EXPECT_EQ(J->TexteCellule(colMessage, 0), u"<b>refusé</b>");
  EXPECT_EQ(J->TexteCellule(colCategorie, 0), u"SECURITE");
  EXPECT_EQ(J->TexteCellule(colNiveau, 0), u"Erreur");
  EXPECT_EQ(J->TexteCellule(colMessage, 2), u"Ancien");
  EXPECT_EQ(LEnvoi->Demandes.front().first, (std::vector<String>{u"HIST", u"SECURITE"}));
  // A failed call clears the page.
  LEnvoi->Refuser = true;
  // The exception from the service does not leave the click, and the three old rows do not stay on
  // screen as if they were current.
  J->BtnRafraichirClick();
  EXPECT_EQ(J->NombreEvenements(), 0);
  delete D;

  // Shift+Ctrl: every category.
  LEnvoi->Refuser = false;
  {
    TShiftEtCtrlTemporaire LTenus([] { return true; });
    // The keys are read while the dialog is being created: they are released again before the
    // check on the request.
    D = CreerDialogueJournalEnvoi(nullptr, FInformation.Get(), LEnvoi.Get());
  }
  // An empty category list means no filter. The last request is read, since Demandes still holds
  // those of the first dialog, the refused one included.
  EXPECT_TRUE(LEnvoi->Demandes.back().first.empty());
  delete D;
  // The source alone: nil without a service or for an empty text; no extraction.
  TRef<ISourceJournalEvenements> LSource = NouveauRef<TSourceJournalEvenementEnvoiCourrier>(nullptr);
  EXPECT_FALSE(LSource->GetDocumentJournal({}, 0));
  LSource = NouveauRef<TSourceJournalEvenementEnvoiCourrier>(LEnvoi.Get());
  // Index 2 is the page that exists but is empty; it gives no document, just as a missing service
  // does.
  EXPECT_FALSE(LSource->GetDocumentJournal({}, 2));
  EXPECT_TRUE(LSource->GetDocumentJournal({}, 0));
  try {
    LSource->GetDocumentExtrait({});
    // Reached only if no exception was thrown, a case the try block would otherwise let pass.
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), u"Extraction sur ce journal non implémentée");
  }
}

}  // namespace
