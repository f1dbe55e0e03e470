// The question form: its refusals (empty description, malformed address) with
// the focus moved, "Annuler" without check, the check boxes of the attachments,
// the hidden route button, the recipient change only with Shift and Ctrl, a
// question typed and sent through the launcher to the loopback contact
// service, the route form, the support accesses list (revoke, sort), and the
// captures of the form.
#include "assistance_console_qt/FicheCourrierAssistance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QTimer>
#include <fstream>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "OutilsTestControles.h"
#include "PairAssistance.h"
#include "RapportErreurEssai.h"
#include "ReglagesAssistanceEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "assistance_console_qt/FicheListeTokenSAV.h"
#include "assistance_console_qt/PieceJointeCaptureEcran.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/DialoguesFichiers.h"
#include "controls/EditEntier.h"
#include "controls/Edition.h"
#include "controls/EditionTelephones.h"
#include "controls/FlatBoutonImage.h"
#include "controls/Label.h"
#include "controls/ListeActions.h"
#include "controls/MemoTexte.h"
#include "controls/OutilsFiches.h"
#include "controls/VisionneuseHtml.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "grid_qt/SkinListe.h"

namespace {

// Common ground of the form's tests: known settings, an application description shared by the
// questions built, and a message service that records what would be shown. Refusals are therefore
// checked by reading FMessages, and no message box has to be answered.
class FicheCourrierAssistance : public TestAvecReglagesAssistance {
 protected:
  void SetUp() override {
    TestAvecReglagesAssistance::SetUp();
    Ecrire(CValeurCleApiAssistance, std::string(116, 'A'));
    // This becomes the default recipient of the questions: the tests read it back through
    // EmailContact, the recipient label and the recipient edit.
    Ecrire("AdresseMailSAV", "sav@siege.example", "FR");
    FInfo = NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 1, 3, 12},
                                                uint8_t{1}, FRANCE, CSourceEnvironnementAucune);
    InstallerEditionCourrierAssistance();
    DeclarerVerificationAccesInternetAssistance({});
  }
  // Both hooks are emptied before the base class cleans up. The preparation hook matters most: one
  // test stores in it a lambda that refers to its own local variable, which no longer exists once
  // that test has returned.
  void TearDown() override {
    GPreparationFicheCourrierAssistance = nullptr;
    DeclarerEditionCourrierAssistance({});
    TestAvecReglagesAssistance::TearDown();
  }
  // Builds a new question and initialises it before handing it over; the caller owns it. Without
  // an argument it has no attachment. As nothing is reused between two calls, a second question
  // shows what was kept in the settings by the first.
  std::unique_ptr<TCourrierAssistanceUtile> Courrier(const TypePiecesJointesCourrierAssistance& APieces = {}) {
    auto c = std::make_unique<TCourrierAssistanceUtile>(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false),
                                                        nullptr, APieces);
    c->Init();
    return c;
  }
  // Looks for a fragment in all the messages recorded so far, title included, since both are
  // joined in one string. An older message still matches, so a test that repeats a check first
  // empties FMessages.
  bool Message(StringView ATexte) const {
    for (const String& m : FMessages)
      if (m.find(ATexte) != String::npos) return true;
    return false;
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  TRef<IInformationApplication> FInfo;
  std::vector<String> FMessages;
  // Declared after FMessages on purpose: members are destroyed in reverse order, so the hook whose
  // lambda writes into the vector goes before the vector does. The answer given to every message
  // is 0.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String& ATitre, int32_t, uint32_t) {
                                      FMessages.push_back(ATitre + u" | " + AMessage);
                                      return 0;
                                    },
                                    nullptr};
};

// Types a text into an edit and leaves it.
void Saisir(TKVEdit* e, StringView ATexte) {
  e->SetText(ATexte);
  // Setting the text from code moves no focus, so the exit handler is called by hand. Forms act on
  // that event: leaving EditNom, for example, is what passes the name to the temporary database
  // access.
  if (e->OnExit) e->OnExit(e);
}

}  // namespace

// The refusals are met one after the other on the same form: the address is corrected between the
// two calls of CloseQuery while the description stays empty throughout.
TEST_F(FicheCourrierAssistance, RefusEtFocus) {
  QImage LImage(20, 10, QImage::Format_RGB32);
  LImage.fill(Qt::blue);
  // The clipboard is filled before the capture attachment is created, since the box of that
  // attachment is expected to be enabled further down.
  QApplication::clipboard()->setImage(LImage);
  auto c = Courrier({NouveauRef<TPieceJointeCaptureEcran>()});
  auto* f = Creer<TFicheEnvoiCourrierAssistance>(nullptr);
  // The form receives a bare pointer to the question, so the question must outlive it.
  // Initialisation comes before Show, so that the boxes and panels are settled when the form
  // appears.
  f->InitialiserFiche(c.get(), objSansBaseJointe, nullptr);
  f->Show();
  // Lets Qt deliver the events queued by Show before the state of the controls is read.
  QCoreApplication::processEvents();
  // One attachment: one box, unticked, enabled; the route button is hidden (the web service is forced).
  EXPECT_TRUE(f->CBPieceJointe[0]->GetVisible());
  EXPECT_FALSE(f->CBPieceJointe[1]->GetVisible());
  EXPECT_TRUE(f->CBPieceJointe[0]->GetEnabled());
  EXPECT_FALSE(f->CBPieceJointe[0]->GetChecked());
  EXPECT_FALSE(f->BtnParametresAvances->GetVisible());
  EXPECT_FALSE(f->BtnListeToken->GetVisible());
  EXPECT_FALSE(f->PanelAccesSAV->GetVisible());
  EXPECT_EQ(f->LabelAdresseDestinataire->GetCaption(), u"A sav@siege.example");

  Saisir(f->EditNom, u"Anne Martin");
  // The address stops after the "@", with no domain. The description is empty too, so the format
  // of the address is reported even while another field is missing.
  Saisir(f->EditEmail, u"anne.martin@");
  // The checks depend on the modal result: with mrOk the entry is verified, with mrCancel the same
  // incomplete entry lets the form close. The value is still mrOk for the second CloseQuery.
  f->SetModalResult(mrOk);
  EXPECT_FALSE(f->CloseQuery());
  EXPECT_TRUE(Message(u"Le format de votre adresse e-mail est incorrect."));
  Saisir(f->EditEmail, u"anne.martin@college.example");
  // Emptied so that the next two messages can only come from the second attempt.
  FMessages.clear();
  EXPECT_FALSE(f->CloseQuery());
  EXPECT_TRUE(Message(u"Un des champs obligatoires n'est pas rempli."));
  EXPECT_TRUE(Message(u"Envoi impossible !"));
  // Qt reports no focused widget when the application has no active window, as can happen on a
  // machine without a display, so null is accepted. Otherwise the focus must be on the memo or on
  // one of its child widgets.
  EXPECT_EQ(QApplication::focusWidget() == nullptr || f->MemoDescription->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == f->MemoDescription,
            true);
  // "Annuler" closes without any check.
  FMessages.clear();
  f->SetModalResult(mrCancel);
  EXPECT_TRUE(f->CloseQuery());
  EXPECT_TRUE(FMessages.empty());
  // A double click on the recipient without Shift and Ctrl does nothing.
  {
    // Replaces the reading of the keyboard for this block, so the result does not depend on keys
    // really held down while the tests run.
    TShiftEtCtrlTemporaire LTouches([] { return false; });
    f->LabelAdresseDestinataireDblClick();
    EXPECT_EQ(c->EmailContact(), u"sav@siege.example");
  }
  // The form was created without a parent, so the test deletes it itself, and does so while the
  // question it points to still exists.
  delete f;
}

// Goes the whole way from the typed form to the requests received. Lancer blocks while the form is
// open, so the typing is prepared beforehand in the hook, and the peer's recorded requests are
// read once Lancer has returned.
TEST_F(FicheCourrierAssistance, QuestionTapeeEtEnvoyeeParLeLanceur) {
  TPairAssistance LPair;
  // Must be written before the launch, so that the question goes to the local peer and not to
  // another address.
  Ecrire(CValeurUrlAssistance, ChaineVersUtf8(LPair.Adresse("/u0/assistance/v1/")));
  QImage LImage(64, 48, QImage::Format_RGB32);
  LImage.fill(Qt::darkGreen);
  QApplication::clipboard()->setImage(LImage);
  GPreparationFicheCourrierAssistance = [](TFicheEnvoiCourrierAssistance* f) {
    // The form pointer is captured by value because the hook's parameter is gone once the hook
    // returns, whereas these actions are meant for the loop of the open form.
    DansLaBoucle([f] {
      Saisir(f->EditNom, u"Anne Martin");
      Saisir(f->EditEmail, u"anne.martin@college.example");
      Saisir(f->EditObjet, u"Relais muet");
      f->PanelTelephone->SetNumero(TGTMobile, u"0611223344");
      // The change handler is called by hand after SetNumero, in the same way as Saisir does for
      // the exit of an edit.
      if (f->PanelTelephone->NumeroDuGenreChanged) f->PanelTelephone->NumeroDuGenreChanged(TGTMobile, u"0611223344");
      f->MemoDescription->SetTexte(u"Le relais ne répond plus.\nDepuis ce matin.");
      // The box starts unticked, so the capture has to be chosen here for its upload to take
      // place.
      f->CBPieceJointe[0]->SetChecked(true);
      f->BtnValider->OnClick(f->BtnValider);
    });
  };
  const bool LEnvoye =
      TCourrierAssistanceUtile::Lancer(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false), nullptr, nullptr,
                                       {NouveauRef<TPieceJointeCaptureEcran>()}, objSansBaseJointe);
  EXPECT_TRUE(LEnvoye);
  const auto LRecues = LPair.Requetes();
  // An assertion that stops the test, because the lines below index both requests. The upload of
  // the attachment comes first and the question second.
  ASSERT_EQ(LRecues.size(), 2u);
  EXPECT_EQ(LRecues[0].Entete("X-Upload-Content-Name"), "CaptureEcran.png");
  // A PNG file starts with a non-text byte followed by the letters "PNG", hence the three
  // characters read from position 1.
  EXPECT_EQ(LRecues[0].Corps.substr(1, 3), "PNG");
  const std::string& m = LRecues[1].Corps;
  // The subject joins the application name, the client, the service and the typed object. The
  // client is empty here, which leaves the two spaces after "Client :".
  EXPECT_NE(m.find("\"Sujet\":\"VELARIN - Client :  - SAV - Relais muet\""), std::string::npos) << m;
  // The text is sent as HTML inside JSON: "é" becomes an entity and the line feed becomes "<br>"
  // followed by a line break. That break is looked for in its escaped form, a backslash and a
  // letter for each character, as it stands in the JSON.
  EXPECT_NE(m.find("Le relais ne r&eacute;pond plus.<br>\\r\\nDepuis ce matin."), std::string::npos) << m;
  // The sender's details are kept for the next question.
  EXPECT_EQ(Courrier()->NomExpediteur(), u"Anne Martin");
  // Each call builds a fresh question, so the name and the mobile number come from what the launch
  // stored, not from the object that was sent.
  EXPECT_EQ(Courrier()->Portable().Numero(), u"0611223344");
}

namespace {

// A host's temporary database access, recording what the form tells it.
class TAccesBaseEssai : public TImplemente<TObjetInterfacable, IPieceJointeInfosAccesBaseClient> {
 public:
  TAccesBaseEssai() : TImplemente(true) {}
  bool GetSelectionne() override { return true; }
  void SetSelectionne(bool) override {}
  // The access is already selected and the user cannot change that, which goes with the form
  // showing its access panels and no check box for it.
  bool PeutEtreSelectionne() override { return false; }
  bool PeutEtreEnvoye() override { return false; }
  String Description() override { return u"accès"; }
  String NomFichier() override { return u"acces.xml"; }
  bool EcrireDansFlux(TStream&) override { return false; }
  void DefinirNomDemandeur(const String& ANom) override { Demandeur = ANom; }
  void DefinirDescription(const String&) override {}
  void DefinirNombreJours(int32_t ANombre) override { Jours = ANombre; }
  void AutoriserAccesEnTantQueMoiMeme() override { MoiMeme = true; }
  void RetirerAccesEnTantQueMoiMeme() override { MoiMeme = false; }
  void AutoriserAccesAutresPersonnes() override { Autres = true; }
  void RetirerAccesAutresPersonnes() override { Autres = false; }
  // Consent is required only while other people's access is allowed, so ticking that box on the
  // form changes what VerifierSaisie demands.
  bool AttestationTiersRequise() override { return Autres; }
  String Demandeur;
  int32_t Jours = 0;
  bool MoiMeme = false;
  bool Autres = false;
};

}  // namespace

TEST_F(FicheCourrierAssistance, EnvoyerIncompletRefuseDansLaBoucle) {
  // Starts at false so that the test also fails if the prepared actions never run.
  bool LResteOuverte = false;
  GPreparationFicheCourrierAssistance = [&](TFicheEnvoiCourrierAssistance* f) {
    // The outer variable is captured by reference, since Lancer returns before it goes out of
    // scope, but the form by value: a reference to the hook's parameter would dangle after the
    // hook returns.
    DansLaBoucle([&, f] {
      Saisir(f->EditNom, u"Anne Martin");
      Saisir(f->EditEmail, u"anne.martin@college.example");
      f->BtnValider->OnClick(f->BtnValider);
      // A refused "Envoyer" must leave the modal result at mrNone, since another value would end
      // the modal loop and close the form.
      LResteOuverte = f->GetModalResult() == mrNone;
      // Needed for the test to finish: the refusal keeps the form open, and Lancer returns only
      // once it closes. Its result is then false.
      f->BtnAnnuler->OnClick(f->BtnAnnuler);
    });
  };
  const bool LEnvoye = TCourrierAssistanceUtile::Lancer(FInfo, SessionEssai(), NouveauRef<TAttenteBloquante>(false),
                                                        nullptr, nullptr, {}, objSansBaseJointe);
  EXPECT_TRUE(LResteOuverte) << "\"Envoyer\" without a description keeps the form";
  EXPECT_TRUE(Message(u"Un des champs obligatoires n'est pas rempli."));
  EXPECT_FALSE(LEnvoye);
  // The recipient form closes, whatever the button, only on well-formed addresses.
  auto* d = Creer<TFicheChangementAdresseContact>(nullptr);
  d->vazEmailContact->SetText(u"pas une adresse");
  d->btnCancel->OnClick(d->btnCancel);
  EXPECT_EQ(d->GetModalResult(), mrNone);
  d->vazEmailContact->SetText(u"autre@siege.example");
  d->btnOk->OnClick(d->btnOk);
  EXPECT_EQ(d->GetModalResult(), mrOk);
  delete d;
}

TEST_F(FicheCourrierAssistance, AccesTemporaireALaBase) {
  // The test keeps its own reference to the object passed as an attachment, so it can read what
  // the form recorded in it.
  TRef<TAccesBaseEssai> a = NouveauRef<TAccesBaseEssai>();
  auto c = Courrier({TRef<IPieceJointeCourrierAssistance>(a.Get())});
  auto* f = Creer<TFicheEnvoiCourrierAssistance>(nullptr);
  f->InitialiserFiche(c.get(), objSansBaseJointe, nullptr);
  f->Show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->PanelAccesReseau->GetVisible());
  EXPECT_TRUE(f->PanelAccesSAV->GetVisible());
  EXPECT_FALSE(f->PanelEnvoiBase->GetVisible());
  EXPECT_FALSE(f->CBPieceJointe[0]->GetVisible()) << "the access is no check box";
  EXPECT_TRUE(f->CBAutoriserAccesEnTantQueMoiMeme->GetChecked());
  Saisir(f->EditNom, u"Anne Martin");
  EXPECT_EQ(a->Demandeur, u"Anne Martin");
  f->EditNbJours->SetValeur(12);
  EXPECT_EQ(f->NombreJoursAcces(), 12);
  EXPECT_FALSE(f->BtnChoixUtilisateur->GetEnabled());
  // Ticking the box has three effects checked below: the access is told, the choice of a user
  // opens, and the attestation can be ticked. Before it, the user button was disabled.
  f->CBAutoriserAccesAutresPersonnes->SetChecked(true);
  EXPECT_TRUE(a->Autres);
  EXPECT_TRUE(f->BtnChoixUtilisateur->GetEnabled());
  EXPECT_TRUE(f->CBAttestationAutorisationsTiers->GetEnabled());
  // Complete, but the other people's consent is not attested.
  Saisir(f->EditEmail, u"anne.martin@college.example");
  // The description and the telephone are set on the question itself, not through the edits. With
  // them the entry is complete, which leaves the missing attestation as the one reason for a
  // refusal.
  c->Description() = {u"Merci de regarder ma base."};
  TypeTelephone t;
  t.SetNumero(u"0123456789");
  c->SetTelephone(t);
  EXPECT_EQ(f->VerifierSaisie(), TECIAutorisationsPersonnes);
  // Nothing else changes between the two checks, so this box alone turns
  // TECIAutorisationsPersonnes into TECIAucun.
  f->CBAttestationAutorisationsTiers->SetChecked(true);
  EXPECT_EQ(f->VerifierSaisie(), TECIAucun);
  delete f;
}

TEST_F(FicheCourrierAssistance, CopieDeLaBaseChoisie) {
  const std::string LDossier = CreerDossierTemporaireEssai("base-assistance");
  // The space and the accent are deliberate: the path has to come back unchanged after its
  // conversions between UTF-8, Qt's strings and the form's.
  const std::string LBase = LDossier + "/Collège Jean.base";
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before the dialog has to find it.
  std::ofstream(LBase) << "base";
  auto c = Courrier();
  auto* f = Creer<TFicheEnvoiCourrierAssistance>(nullptr);
  f->InitialiserFiche(c.get(), objBaseJointeAChoisir, nullptr);
  f->Show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->PanelEnvoiBase->GetVisible());
  EXPECT_FALSE(f->PanelAccesReseau->GetVisible());
  EXPECT_EQ(f->CBAvecBase->GetCaption(), u"Joindre le fichier");
  EXPECT_EQ(f->LabelEnvoiBase->GetParent(), f->PanelEnvoiBase);
  // The sender's edits start after the widest of their labels.
  EXPECT_EQ(f->EditNom->GetLeft(), f->EditEtablissement->GetLeft());
  EXPECT_GT(f->EditNom->GetLeft(), f->LabelEtablissement->GetLeft() + f->LabelEtablissement->GetWidth());
  EXPECT_GT(f->EditObjet->GetLeft(), f->LabelObjet->GetLeft() + f->LabelObjet->GetWidth());
  EXPECT_EQ(f->EditAdresseDestinataire->GetText(), u"sav@siege.example");
  // "Parcourir..." opens a dialog that chooses an existing file; the chosen one becomes the database.
  f->CBAvecBase->SetChecked(true);
  QString LFiltre;
  {
    // The hook receives the dialog before it is run and lives only for this block. It checks the
    // mode of the dialog, then selects the file in place of the user.
    const TCrochetTemporaire LPreparation(TKVDialogueFichiers::OnPreparation, [&](QFileDialog* d) {
      EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
      EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
      d->selectFile(QString::fromStdString(LBase));
      // The acceptance is queued so that it happens inside the dialog's own loop; given at once,
      // it would come before the dialog runs. The cast is needed because accept is protected in
      // QFileDialog but public in QDialog; the call is virtual and still reaches the file dialog's
      // version.
      QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->accept(); });
    });
    f->BtnParcourirClick();
  }
  ASSERT_NE(f->OpenDialog, nullptr);
  EXPECT_EQ(c->NomBase(), Utf8VersChaine(LBase));
  EXPECT_EQ(f->EditNomFichier->GetText(), Utf8VersChaine(LBase));
  EXPECT_TRUE(f->CBAvecBase->GetEnabled());
  // A name typed that does not exist is refused at the closing with the focus on it.
  Saisir(f->EditNom, u"Anne Martin");
  Saisir(f->EditEmail, u"anne.martin@college.example");
  // Set directly on the question, since the dialog would only let an existing file be chosen.
  // Nothing creates this file in the temporary folder.
  c->SetNomBase(Utf8VersChaine(LDossier + "/absente.base"));
  f->SetModalResult(mrOk);
  // The description is empty here as well, so the missing database is reported without waiting for
  // the other fields to be complete.
  EXPECT_FALSE(f->FormCloseQuery(mrOk));
  EXPECT_TRUE(Message(u"La base de données n'existe pas ou le chemin d'accès n'est pas correct."));
  delete f;
}

TEST_F(FicheCourrierAssistance, MethodeEtDestinataire) {
  auto* p = Creer<TFicheCourrierParamAvances>(nullptr);
  EXPECT_EQ(p->MethodeChoisie(), TCourrierAssistance::me_Http);
  // Choosing by code must move the radio button too, and MethodeChoisie must then follow it; HTTP
  // is the choice of a newly created form.
  p->ChoisirMethode(TCourrierAssistance::me_Smtp);
  EXPECT_TRUE(p->rbMethodeSmtp->GetChecked());
  EXPECT_EQ(p->MethodeChoisie(), TCourrierAssistance::me_Smtp);
  delete p;
  auto* d = Creer<TFicheChangementAdresseContact>(nullptr);
  d->vazEmailContact->SetText(u"pas une adresse");
  EXPECT_FALSE(d->CloseQuery());
  d->vazEmailContact->SetText(u"autre@siege.example");
  EXPECT_TRUE(d->CloseQuery());
  // The address is read from this field after an accepted closing, not from the edit.
  EXPECT_EQ(d->AdresseContact, u"autre@siege.example");
  delete d;
}

namespace {

// Stands in for the manager of the accesses: it fills the table with three known lines and, on
// Appliquer, notes the numbers of those marked as deleted. Comparing Revoques before and after
// shows when a deletion leaves the form.
class TGestionnaireTokenEssai : public TImplemente<TObjetInterfacable, IGestionnaireListeTokenSAV> {
 public:
  TGestionnaireTokenEssai() : TImplemente(true) {}
  void Charger(TTableAffTokenSAV* ATable) override {
    const struct {
      const char16_t* Genre;
      const char16_t* Nom;
      const char16_t* Prenom;
      // Only the order of these end dates matters: 46380, 46390, 46400 gives Bernard, durand,
      // Martin. The small "d" of durand is there for the sort by name, as a comparison that minds
      // case would put it after Martin.
      TDateTime Fin;
    } LLignes[] = {{u"Base", u"Martin", u"Anne", 46400},
                   {u"Réseau", u"Bernard", u"Luc", 46380},
                   {u"Base", u"durand", u"Zoé", 46390}};
    uint32_t n = 0;
    for (const auto& l : LLignes) {
      TypeTokenSAV t;
      // Numbers start at 1 and follow the loading order: Martin 1, Bernard 2, durand 3. The
      // revocation is checked against them.
      t.Numero = ++n;
      t.Visible = true;
      t.GenreRessource = l.Genre;
      t.Nom = l.Nom;
      t.Prenom = l.Prenom;
      t.DateFinValidite = l.Fin;
      ATable->Ajouter(t);
    }
  }
  void Appliquer(TTableAffTokenSAV* ATable) override {
    // Walks the whole table and not the sorted view, because a revoked line leaves that view at
    // once but stays in the table with its status.
    for (TEnumerateurXi e = ATable->Enumerer(); e.MoveNext();)
      if (const TypeTokenSAV* t = ATable->Contenu(e.GetNumero()); t->Statut == TypeStatutTokenSAV::supprime)
        Revoques.push_back(t->Numero);
  }
  bool EstDisponible() override { return true; }
  std::vector<uint32_t> Revoques;
};

// The last names of the listed lines, in the list's order.
std::vector<String> Noms(TFicheListeTokenSAV* f) {
  std::vector<String> r;
  // Sorted ranks start at 1, and GetNumeroTri turns a rank into the number of the line in the
  // table. Lines that have left the sorted view are therefore not listed.
  for (int32_t i = 1; i <= f->Table()->GetNombreTri(); ++i)
    r.push_back(f->Table()->Contenu(f->Table()->GetNumeroTri(i))->Nom);
  return r;
}

}  // namespace

TEST_F(FicheCourrierAssistance, ListeDesAccesTemporaires) {
  TRef<TGestionnaireTokenEssai> g = NouveauRef<TGestionnaireTokenEssai>();
  auto* f = Creer<TFicheListeTokenSAV>(nullptr);
  f->SetGestionnaire(g.Get());
  f->Show();
  QCoreApplication::processEvents();
  TKVSkinListe* l = f->ListeTokenSAV;
  EXPECT_EQ(l->Grille()->TablesColonnes().NombreColonnes(), 4);
  EXPECT_EQ(l->Grille()->TablesColonnes().ColonneParNumero(4)->TitreLong, u"Validité");
  // By end of validity at first, then by last name (case ignored), then descending.
  EXPECT_EQ(Noms(f), (std::vector<String>{u"Bernard", u"durand", u"Martin"}));
  // The row count includes one title row, here above three accesses.
  EXPECT_EQ(l->Grille()->Tailles().GetRowCount(), 1 + 3);
  TCurseurTri* t = l->Tris().GetCurseurTri(1);
  l->Tris().SetCurseurTri(t, l->Grille()->TablesColonnes().GetNumeroColonne(u"colNom"), 1);
  // The names come in the same order by date and by ascending name, so the sort column is checked
  // too: the list alone would not show that the sort had changed.
  EXPECT_EQ(f->Table()->ColonneTri, CColonneNomTokenSAV);
  EXPECT_EQ(Noms(f), (std::vector<String>{u"Bernard", u"durand", u"Martin"}));
  // The sign gives the direction: 1 is ascending, -1 descending. This order stays in force for the
  // selection below.
  l->Tris().SetCurseurTri(t, l->Grille()->TablesColonnes().GetNumeroColonne(u"colNom"), -1);
  EXPECT_EQ(Noms(f), (std::vector<String>{u"Martin", u"durand", u"Bernard"}));
  // Called by hand so that the action recomputes its visible and enabled states; it is called
  // again once lines are selected.
  f->ActionSupprimerSelection->Update();
  EXPECT_TRUE(f->ActionSupprimerSelection->GetVisible()) << "the list allows deletion";
  EXPECT_FALSE(f->ActionSupprimerSelection->GetEnabled()) << "nothing selected";
  EXPECT_FALSE(f->BtnAnnuler->GetEnabled());
  l->Grille()->Selection().SelectionnerLigne(1);
  // Adds to the selection. In the descending order, rows 1 and 3 are Martin and Bernard, numbers 1
  // and 2, so durand remains after the deletion.
  l->Grille()->Selection().SelectionnerLigne(3);
  f->ActionSupprimerSelection->Update();
  EXPECT_TRUE(f->ActionSupprimerSelection->GetEnabled());
  f->ActionSupprimerSelection->Execute();
  EXPECT_EQ(Noms(f), (std::vector<String>{u"durand"}));
  EXPECT_EQ(l->Grille()->Tailles().GetRowCount(), 1 + 1) << "the revoked lines left the list at once";
  EXPECT_EQ(f->Table()->NbSupprimes, 2);
  EXPECT_TRUE(f->BtnAnnuler->GetEnabled());
  EXPECT_TRUE(g->Revoques.empty()) << "nothing reaches the manager before Appliquer";
  f->Appliquer();
  // Sorted so that the comparison does not depend on the order in which the table is enumerated.
  std::sort(g->Revoques.begin(), g->Revoques.end());
  EXPECT_EQ(g->Revoques, (std::vector<uint32_t>{1, 2}));
  delete f;
}

// Runs the captures once per theme; the parameter is true for the dark one.
class CapturesFicheCourrierAssistance : public FicheCourrierAssistance, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FicheCourrierAssistance::SetUp();
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  void TearDown() override {
    // The theme is shared by the whole program, so the light one is put back for the tests that
    // follow.
    AppliquerThemeRessource(CThemeClair, false);
    FicheCourrierAssistance::TearDown();
  }
  // A fixed work area keeps the placement of the forms, and so the captures, independent of the
  // real screen.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesFicheCourrierAssistance, Fiche) {
  TModeSombreTemporaire LMode(GetParam());
  QImage LImage(64, 48, QImage::Format_RGB32);
  LImage.fill(Qt::darkGreen);
  QApplication::clipboard()->setImage(LImage);
  auto c = Courrier({NouveauRef<TPieceJointeCaptureEcran>()});
  // The fields are filled on the question before InitialiserFiche, so that the capture shows a
  // completed form.
  c->SetNumeroClient(u"123456");
  c->SetNomExpediteur(u"Anne Martin");
  c->SetNomEtablissement(u"Collège Jean Moulin");
  TypeTelephone t;
  t.SetNumero(u"0123456789");
  t.SetIndicatif(u"33");
  c->SetTelephone(t);
  c->SetTelephoneInd(t);
  c->SetAdresseExpediteur(u"anne.martin@college.example");
  c->SetObjetDemande(u"Le relais ne répond plus");
  c->Description() = {u"Depuis ce matin, la console ne joint plus le relais.", u"Merci de votre aide."};
  auto* f = Creer<TFicheEnvoiCourrierAssistance>(nullptr);
  f->InitialiserFiche(c.get(), objSansBaseJointe, nullptr);
  f->Show();
  QCoreApplication::processEvents();
  // A second pass handles what the first one may have queued, such as a new layout, before the
  // image is taken.
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(f, GetParam(), "question-assistance");
  delete f;
  // A host's form: the database copy to choose, the temporary access, the support accesses list.
  TRef<TAccesBaseEssai> a = NouveauRef<TAccesBaseEssai>();
  TRef<TGestionnaireTokenEssai> g = NouveauRef<TGestionnaireTokenEssai>();
  auto h = Courrier({TRef<IPieceJointeCourrierAssistance>(a.Get())});
  f = Creer<TFicheEnvoiCourrierAssistance>(nullptr);
  // Database choice, temporary access and manager are given together, so one capture shows all the
  // parts reserved for a host. The question h must stay alive until this form is deleted.
  f->InitialiserFiche(h.get(), objBaseJointeAChoisir, g.Get());
  f->Show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(f, GetParam(), "question-assistance-hote");
  delete f;
  auto* l = Creer<TFicheListeTokenSAV>(nullptr);
  l->SetGestionnaire(g.Get());
  l->Show();
  l->ListeTokenSAV->Grille()->Selection().SelectionnerLigne(2);
  // Refreshes the deletion action after the selection, so that the capture shows it in its enabled
  // state.
  l->ActionSupprimerSelection->Update();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(l, GetParam(), "acces-temporaires");
  delete l;
}

// The generator turns the parameter into a readable test suffix: false gives "Clair" and true
// gives "Sombre".
INSTANTIATE_TEST_SUITE_P(Themes, CapturesFicheCourrierAssistance, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Sombre" : "Clair"; });
