// The dialogs of the machine's settings administration, driven offscreen: the
// rights editor over SDDL texts (alone and from the reservations' rights
// column), the reservation typed in the creation row, the certificate dialogs
// over openssl-made certificates and PKCS #12 files (reading, import wizard,
// choice when binding, display of a binding's certificate), and the services'
// context menu with its selection by mouse; the elevated copy's own update-service client.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "ApplicationQtTest.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "InformationApplicationEssai.h"
#include "ModeSombreTemporaire.h"
#include "OutilsTestControles.h"
#include "ServicesSystemeEssai.h"
#include "base/MessageSimple.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/DragControlOrvik.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/Label.h"
#include "controls/PageControl.h"
#include "controls/PopupMenu.h"
#include "discovery_qt/GrilleDecouverte.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "grid_qt/EditeursListe.h"
#include "updates/ClientSvcMaj.h"
#include "updates_qt/ApplicationConfigAdminWindows.h"
#include "updates_qt/DialoguesCertificats.h"
#include "updates_qt/EditeurSddl.h"
#include "updates_qt/FrameConfigAdminWindows.h"

namespace {

// The messages shown; questions answered Yes.
class TMessagesVus {
 public:
  // Declared before the hook that writes into it, so it exists before the first message and is
  // destroyed after the hook.
  std::vector<String> Vus;

 private:
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t, uint32_t ABoutons) {
                                      // The text is kept before answering. Only a Yes/No box gets
                                      // Yes; the others get OK, so a test never waits for a user.
                                      Vus.push_back(AMessage);
                                      return ABoutons == CBoutonsMessageOuiNon ? CResultatMessageOui : CResultatOk;
                                    },
                                    nullptr};
};

// Goes through the Qt button's own click, which does nothing on a disabled button, as for a user.
void Clic(TKVButton* B) { B->BoutonQt()->click(); }

// Runs AAction on the window of type F once it is prepared and its loop runs.
template <class F>
struct TPilote {
  // AAction is copied into both functions because the hook runs long after this constructor's
  // argument is gone. The pilot must exist before the window is opened, and the action has to
  // close that window, since the call that opened it gives its result only afterwards.
  explicit TPilote(std::function<void(F*)> AAction)
      : Preparation(F::SurPreparation, [AAction](F* AFiche) { DansLaBoucle([AFiche, AAction] { AAction(AFiche); }); }) {
  }
  const TCrochetTemporaire Preparation;
};

// --- The rights editor

const TypeDroitsEditablesSddl CDroitsReservation = {{CDroitExecution, u"Écouter"}, {CDroitEcriture, u"Déléguer"}};

// Each text is read, turned into the editor's model and written back, which shows what an edit
// that changes nothing would do to it.
TEST(ModeleDroitsSddl, RoundTrips) {
  const std::pair<const char16_t*, const char16_t*> LCas[] = {
      {u"D:(A;;GX;;;BU)", u"D:(A;;GX;;;BU)"},
      // Grants and refusals of one account merge; refusals come first.
      {u"D:(A;;GX;;;BU)(D;;GW;;;BU)(A;;GW;;;SY)", u"D:(D;;GW;;;BU)(A;;GX;;;BU)(A;;GW;;;SY)"},
      // Entries not edited are kept, after the others; the flags of the list stay.
      {u"D:PAI(A;ID;GA;;;BA)(A;;GR;;;BU)", u"D:PAI(A;;GR;;;BU)(A;ID;GA;;;BA)"},
  };
  for (const auto& [LSource, LAttendu] : LCas) {
    const TDescripteurSecurite d = TDescripteurSecurite::Lire(LSource);
    TDescripteurSecurite r;
    // VersAcl receives the source list as well as the model, because the model alone does not
    // carry the entries it cannot edit. In the third case the inherited GA entry and the PAI flags
    // come from there.
    r.Dacl = TypeModeleDroitsSddl::Depuis(d.Dacl).VersAcl(d.Dacl);
    EXPECT_EQ(r.Ecrire(), LAttendu) << ChaineVersUtf8(LSource);
  }
  // S-1-22-2-0 is the Unix group 0 and S-1-22-1-0 would be the Unix user 0; the name root fits
  // both.
  EXPECT_EQ(SidDeNomSaisi(u"root"), u"S-1-22-2-0");  // the group first
  // Surrounding spaces are ignored and a two-letter SDDL alias is accepted: BU is the built-in
  // Users group. An unknown name, as on the next line, gives an empty text and raises nothing.
  EXPECT_EQ(SidDeNomSaisi(u" BU "), u"S-1-5-32-545");
  EXPECT_EQ(SidDeNomSaisi(u"personne-ici-zz"), u"");
}

class EditeurSddl : public ::testing::Test {
 protected:
  // Edits ASddl, AAction driving the window.
  bool Editer(String& ASddl, std::function<void(TFicheEditeurSddl*)> AAction) {
    TPilote<TFicheEditeurSddl> p(std::move(AAction));
    TEditeurSddl e;
    // True only when the text was changed: OK without a change gives false, as does cancelling.
    return e.Editer(nullptr, u"http://+:80/velarin/", ASddl, CDroitsReservation);
  }
  TMessagesVus FMessages;
};

TEST_F(EditeurSddl, BothRightsOfFullRightsAreChecked) {
  String s = u"D:(A;;GXGW;;;BU)";
  // A single entry holding GX and GW ticks both "allow" boxes, and the text must come back as it
  // was, not merely in an equivalent form.
  EXPECT_FALSE(Editer(s, [](TFicheEditeurSddl* F) {
    EXPECT_EQ(F->GetCaption(), u"Autorisations pour http://+:80/velarin/");
    EXPECT_EQ(F->PorteurCourant(), 0);
    EXPECT_TRUE(F->CasesAutoriser[0]->GetChecked());
    EXPECT_TRUE(F->CasesAutoriser[1]->GetChecked());
    EXPECT_FALSE(F->CasesRefuser[0]->GetChecked());
    Clic(F->BtnOK);  // nothing changed
  }));
  EXPECT_EQ(s, u"D:(A;;GXGW;;;BU)");
  // Changed, then cancelled: the text stays.
  EXPECT_FALSE(Editer(s, [](TFicheEditeurSddl* F) {
    // A change made in the window stays in its model until OK, so cancelling leaves s alone.
    F->CasesAutoriser[1]->SetChecked(false);
    Clic(F->BtnAnnuler);
  }));
  EXPECT_EQ(s, u"D:(A;;GXGW;;;BU)");
}

TEST_F(EditeurSddl, ARightRefusedAndAnAccountAdded) {
  String s = u"D:(A;;GXGW;;;BU)";
  // BU starts with GX and GW. Refusing GW turns that into a refusal of GW and a grant of GX; root
  // is then added without rights and given GX. The three entries expected below follow, the
  // refusal first.
  EXPECT_TRUE(Editer(s, [](TFicheEditeurSddl* F) {
    // Refusing a right takes its grant away.
    F->CasesRefuser[1]->SetChecked(true);
    EXPECT_FALSE(F->CasesAutoriser[1]->GetChecked());
    F->EditNouveauPorteur->SetText(u"root");
    Clic(F->BtnAjouter);
    // The account just added becomes the current one, so the boxes now show and change its rights,
    // not those of BU.
    EXPECT_EQ(F->PorteurCourant(), 1);
    EXPECT_EQ(F->ListePorteurs->NombreLignes(), 2);
    EXPECT_FALSE(F->CasesAutoriser[0]->GetChecked());
    F->CasesAutoriser[0]->SetChecked(true);
    Clic(F->BtnOK);
  }));
  EXPECT_EQ(s, u"D:(D;;GW;;;BU)(A;;GX;;;BU)(A;;GX;;;S-1-22-2-0)");
  EXPECT_TRUE(FMessages.Vus.empty());
  // An unknown name is told; removing the only account leaves an empty list.
  EXPECT_TRUE(Editer(s, [](TFicheEditeurSddl* F) {
    EXPECT_FALSE(F->AjouterPorteur(u"personne-ici-zz"));
    // s still holds BU and root from the first edit, so two removals are needed to empty it. With
    // no account left the current index is -1 and the boxes are disabled.
    F->SupprimerPorteur();
    F->SupprimerPorteur();
    EXPECT_EQ(F->PorteurCourant(), -1);
    EXPECT_FALSE(F->CasesAutoriser[0]->GetEnabled());
    Clic(F->BtnOK);
  }));
  // A list that is present but empty grants access to nobody, unlike a descriptor without a list.
  EXPECT_EQ(s, u"D:");
  ASSERT_EQ(FMessages.Vus.size(), 1u);
  EXPECT_EQ(FMessages.Vus[0], u"Aucun utilisateur ni groupe ne porte le nom « personne-ici-zz ».");
}

TEST_F(EditeurSddl, AnUnreadableTextIsNotEdited) {
  String s = u"D:(pas du SDDL";
  // Caught by hand, not with EXPECT_THROW, because the message is checked too: it must name the
  // failing operation.
  try {
    Editer(s, [](TFicheEditeurSddl* F) { Clic(F->BtnOK); });
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"EditSecurity"), String::npos) << ChaineVersUtf8(e.Message());
  }
  EXPECT_EQ(s, u"D:(pas du SDDL");
}

// --- The frame's reservations, bindings and services

class DialoguesAdminWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("dialoguesadmin");
    const char* LAncien = getenv("ORVIK_RACINE_DOSSIERS");
    // The value is copied at once, since the pointer from getenv may no longer hold after setenv.
    // The optional tells a variable that was not set from one set to an empty text.
    FAncienneRacine = LAncien ? std::optional<std::string>(LAncien) : std::nullopt;
    // Sends the application's folders into the temporary one, so the tests leave the machine's own
    // files alone.
    setenv("ORVIK_RACINE_DOSSIERS", (FDossier + "/racine").c_str(), 1);
    const char* LCert = getenv("SSL_CERT_FILE");
    FAncienSslCertFile = LCert ? std::optional<std::string>(LCert) : std::nullopt;
  }
  void TearDown() override {
    // The frame goes first, while its folder and variables are still in place. A test that deletes
    // it earlier sets FFrame to null, which delete accepts.
    delete FFrame;
    if (FAncienneRacine)
      setenv("ORVIK_RACINE_DOSSIERS", FAncienneRacine->c_str(), 1);
    else
      unsetenv("ORVIK_RACINE_DOSSIERS");
    if (FAncienSslCertFile)
      setenv("SSL_CERT_FILE", FAncienSslCertFile->c_str(), 1);
    else
      unsetenv("SSL_CERT_FILE");
    std::filesystem::remove_all(FDossier);
  }
  // Builds the frame with its outside actions replaced: the rights are whatever the test says,
  // granting access reports 0 and no executable is trusted. The HTTP configuration is a file in
  // the temporary folder, which tests also write to directly.
  TFrameConfigAdminWindows* Creer(bool AAdministrateur = true) {
    TypeOutilsConfigAdminWindows o;
    o.EstAdministrateur = [AAdministrateur] { return AAdministrateur; };
    o.FichierConfigHttp = FDossier + "/ConfigurationServeurHttp.xml";
    o.AccorderAccesUtilisateurs = [](const String&) { return 0; };
    o.ExecutableDeConfiance = [](const String&) { return false; };
    // The leading :: is needed because this member function hides the free function of the same
    // name.
    FFrame = ::Creer<TFrameConfigAdminWindows>(nullptr, std::move(o));
    FFrame->resize(760, 480);
    return FFrame;
  }
  // AAffichages is a set of bits: the tests pass 1 for the reservations and bindings, and 2 for
  // the services.
  TFrameConfigAdminWindows* Preparer(uint8_t AAffichages, bool AAdministrateur = true) {
    TFrameConfigAdminWindows* F = Creer(AAdministrateur);
    TypeParamConfigAdminWindows p;
    p.Affichages.Bits = AAffichages;
    F->Preparer(p, nullptr, nullptr);
    // Lets work queued by the preparation run before the test looks at the frame.
    QCoreApplication::processEvents();
    return F;
  }
  // A root, a server certificate for relais.example (serverAuth, key), its PKCS #12 with a password,
  // its PEM with the key, its DER, and the thumbprint; the root trusted from now on.
  void CreerPki() {
    // The commands are joined by &&, so the first failure stops the chain and shows in the result
    // checked below. The serial number 0x0a0b is fixed because a test reads it back. The final sed
    // removes the label and the colons, leaving the bare thumbprint.
    const std::string c =
        "cd '" + FDossier +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ac.key -out ac.pem -days 30 -subj '/CN=AC Essai' "
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout s.key -out s.csr -subj '/CN=relais.example' >/dev/null 2>&1 && "
        "printf 'subjectAltName=DNS:relais.example\\nextendedKeyUsage=serverAuth\\n"
        "keyUsage=critical,digitalSignature,keyEncipherment\\n' > s.ext && "
        "openssl x509 -req -in s.csr -CA ac.pem -CAkey ac.key -set_serial 0x0a0b -days 30 -extfile s.ext -out s.pem "
        ">/dev/null 2>&1 && openssl pkcs12 -export -in s.pem -inkey s.key -name 'Relais essai' "
        "-passout 'pass:mot de passe' -out s.p12 && cat s.pem s.key > s-cle.pem && "
        "openssl x509 -in s.pem -outform DER -out s.der && "
        "openssl x509 -in s.pem -noout -fingerprint -sha1 | sed 's/.*=//; s/://g' > s.sha1";
    ASSERT_EQ(std::system(c.c_str()), 0);
    std::ifstream(FDossier + "/s.sha1") >> FEmpreinte;
    // SHA-1 gives 20 bytes, hence 40 hexadecimal digits.
    ASSERT_EQ(FEmpreinte.size(), 40u);
    // OpenSSL reads its default authorities from the file named here, so the test root becomes the
    // trusted one without touching the system's list. TearDown puts the former value back.
    setenv("SSL_CERT_FILE", (FDossier + "/ac.pem").c_str(), 1);
  }
  String Fichier(const char* ANom) const { return Utf8VersChaine(FDossier + "/" + ANom); }
  // Puts the certificate and its private key into the machine's MY store, as the tests of bindings
  // expect. CreerPki must have run first, for it writes s.p12.
  void ImporterDansMy() {
    TRef<IMagasinCertificats> m = OuvrirMagasinCertificatsSysteme(u"MY", true);
    for (auto& c : LireFichierCertificatsImport(Fichier("s.p12"), TTexteSecret(u"mot de passe"_s)))
      m->Ajouter(c.Get(), u"");
  }

  std::string FDossier;
  std::optional<std::string> FAncienneRacine, FAncienSslCertFile;
  std::string FEmpreinte;
  TRef<TServicesSystemeEssai> FServices = NouveauRef<TServicesSystemeEssai>();
  // Declared after FServices because it hands out a pointer to it: the hook is removed before the
  // fake services go.
  const TCrochetTemporaire FAdministration{TServiceControlManager::DefinirAdministration, FServices.Get(), nullptr};

  TFrameConfigAdminWindows* FFrame = nullptr;
};

TEST_F(DialoguesAdminWindows, ReservationRightsEditedInTheEditor) {
  TMessagesVus m;
  TFrameConfigAdminWindows* F = Preparer(1);
  // A second administrator on the same file plays a change made outside the frame, which the frame
  // sees only after Actualiser.
  TAdminConfigHttp a(FDossier + "/ConfigurationServeurHttp.xml");
  a.CreerReservation(TypeReservationUrl::Create(u"http://+:8080/velarin/", u"D:(A;;GA;;;BU)"));
  F->Actualiser();
  ASSERT_EQ(F->Reservations().size(), 1u);
  // Full rights show as both boxes; unchanged, nothing is written.
  {
    TPilote<TFicheEditeurSddl> p([](TFicheEditeurSddl* E) {
      EXPECT_EQ(E->GetCaption(), u"Autorisations pour http://+:8080/velarin/");
      EXPECT_TRUE(E->CasesAutoriser[0]->GetChecked());
      EXPECT_TRUE(E->CasesAutoriser[1]->GetChecked());
      Clic(E->BtnOK);
    });
    // The arguments are the column and the row: column 1 holds the rights, and row 1 is the first
    // reservation.
    F->EditerReservation(1, 1);
  }
  EXPECT_EQ(F->Reservations()[0].Sddl, u"D:(A;;GA;;;BU)");
  // The prefix column edits nothing.
  F->EditerReservation(0, 1);
  // "Déléguer" taken away, then given back: full rights written as GA again.
  for (const auto& [LCoche, LAttendu] : {std::pair{false, u"D:(A;;GX;;;BU)"}, std::pair{true, u"D:(A;;GA;;;BU)"}}) {
    // LCoche comes from a structured binding, which a lambda cannot portably capture by name in
    // C++17, hence the copy made in the capture. The two rounds turn GA into GX, then GX and GW
    // back into GA.
    TPilote<TFicheEditeurSddl> p([LCoche = LCoche](TFicheEditeurSddl* E) {
      E->CasesAutoriser[1]->SetChecked(LCoche);
      Clic(E->BtnOK);
    });
    F->EditerReservation(1, 1);
    ASSERT_EQ(F->Reservations().size(), 1u);
    EXPECT_EQ(F->Reservations()[0].Sddl, LAttendu);
  }
  EXPECT_TRUE(m.Vus.empty());
  // A row holds every line of its rights.
  a.CreerReservation(TypeReservationUrl::Create(u"http://+:8081/autre/", u"D:(A;;GX;;;BU)(D;;GW;;;S-1-22-1-0)"));
  F->Actualiser();
  ASSERT_EQ(F->DroitsReservations().size(), 2u);
  // The order of the two reservations is not assumed: the one with a line break is the one with
  // two rights, one granted and one refused. The other is then at 1 - LDeux.
  const int32_t LDeux = F->DroitsReservations()[0].find(u"\r\n") != String::npos ? 0 : 1;
  // Two lines of rights need twice the default height. Fixed rows come before the reservations, so
  // they are added to the index.
  EXPECT_EQ(F->ListeReservations->Tailles().GetRowHeights(F->ListeReservations->Tailles().GetFixedRows() + LDeux),
            2 * F->ListeReservations->Tailles().GetDefaultRowHeight());
  EXPECT_EQ(F->ListeReservations->Tailles().GetRowHeights(F->ListeReservations->Tailles().GetFixedRows() + 1 - LDeux),
            F->ListeReservations->Tailles().GetDefaultRowHeight());
  // Without rights nothing opens.
  delete FFrame;
  // Cleared at once, so that TearDown does not delete the old frame again if building the next one
  // fails.
  FFrame = nullptr;
  F = Preparer(1, false);
  // Here the pilot is a trap: it only acts if an editor opens, and then fails the test.
  TPilote<TFicheEditeurSddl> p([](TFicheEditeurSddl*) { ADD_FAILURE() << "opened"; });
  F->EditerReservation(1, 1);
}

TEST_F(DialoguesAdminWindows, APrefixTypedInTheCreationRow) {
  TMessagesVus m;
  TFrameConfigAdminWindows* F = Preparer(1);
  F->show();
  // The in-place editor runs while the double click below is still being handled, so the test
  // cannot type after that call. The timer looks for the editor every 5 ms and types from inside
  // its loop.
  QTimer LFrappe;
  QObject::connect(&LFrappe, &QTimer::timeout, [&] {
    TCustomEdit* e = EditeurCelluleEnCours();
    if (e == nullptr || !e->isVisible() || e->property("tape").toBool()) return;
    // Marks this editor as done: the timer keeps firing until the editor has closed, and must not
    // type twice.
    e->setProperty("tape", true);
    // The editor opens on a prefix ready to be completed, not on an empty text.
    EXPECT_EQ(e->GetText(), u"http://+:80/");
    e->SetText(u"http://+:8085/velarin/");
    Touche(e->LigneQt(), Qt::Key_Return);
  });
  LFrappe.start(5);
  // A double click on the creation row opens the in-place editor.
  const TRect r = F->ListeReservations->CellRect(0, 1);
  const QPoint c((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  EnvoyerSouris(F->ListeReservations, QEvent::MouseButtonDblClick, c, Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(F->Reservations().size(), 1u);
  EXPECT_EQ(F->Reservations()[0].PrefixeUrl, u"http://+:8085/velarin/");
  // Nobody chose these rights: a reservation made in the creation row starts with GX, "Écouter",
  // for the Users group.
  EXPECT_EQ(F->Reservations()[0].Sddl, u"D:(A;;GX;;;BU)");
  EXPECT_EQ(F->ListeReservations->LigneSelectionnee(), 1);
  ASSERT_EQ(m.Vus.size(), 1u);
  EXPECT_EQ(m.Vus[0], u"Le préfixe d'URL http://+:8085/velarin/ est maintenant réservé");
  // The same again: the error is told, nothing changes.
  LFrappe.stop();
  QObject::disconnect(&LFrappe, nullptr, nullptr, nullptr);
  QObject::connect(&LFrappe, &QTimer::timeout, [&] {
    TCustomEdit* e = EditeurCelluleEnCours();
    if (e == nullptr || !e->isVisible() || e->property("tape").toBool()) return;
    e->setProperty("tape", true);
    e->SetText(u"http://+:8085/velarin/");
    Touche(e->LigneQt(), Qt::Key_Return);
  });
  LFrappe.start(5);
  // Row 0 stands for the creation row here, so column 0 opens the editor, whereas the prefix of an
  // existing reservation cannot be edited.
  F->EditerReservation(0, 0);
  EXPECT_EQ(F->Reservations().size(), 1u);
  ASSERT_EQ(m.Vus.size(), 2u);
  EXPECT_NE(m.Vus[1].find(u"http://+:8085/velarin/"), String::npos);
}

TEST_F(DialoguesAdminWindows, CertificateFilesRead) {
  CreerPki();
  // Cle tells whether the private key is expected along with the certificate: the PKCS #12 file
  // and the PEM joined with its key carry it, the plain PEM and the DER do not.
  struct Cas {
    const char* Fichier;
    const char16_t* MotDePasse;
    bool Cle;
  };
  for (const Cas& c : {Cas{"s.p12", u"mot de passe", true}, Cas{"s-cle.pem", u"", true}, Cas{"s.pem", u"", false},
                       Cas{"s.der", u"", false}}) {
    auto l = LireFichierCertificatsImport(Fichier(c.Fichier), TTexteSecret(StringView(c.MotDePasse)));
    ASSERT_EQ(l.size(), 1u) << c.Fichier;
    EXPECT_EQ(l[0]->NomSujet(CERT_SIMPLE_NAME_STR), u"relais.example") << c.Fichier;
    EXPECT_EQ(l[0]->ClePriveeAccessible(), c.Cle) << c.Fichier;
  }
  // The fields shown.
  auto l = LireFichierCertificatsImport(Fichier("s.p12"), TTexteSecret(u"mot de passe"_s));
  const auto LChamps = ChampsCertificat(l[0].Get());
  // Looks a field up by its label. A missing one gives "?", which shows in the failure message and
  // cannot be taken for an empty value.
  auto Champ = [&](StringView n) {
    for (auto& [k, v] : LChamps)
      if (k == n) return v;
    return String(u"?");
  };
  EXPECT_EQ(Champ(u"Délivré par"), u"AC Essai");
  // The serial number set in CreerPki, 0x0a0b, is shown as two full bytes in capitals.
  EXPECT_EQ(Champ(u"Numéro de série"), u"0A0B");
  EXPECT_EQ(Champ(u"Rôles prévus"), u"Authentification du serveur");
  EXPECT_EQ(Champ(u"Utilisation de la clé"), u"Signature numérique, Chiffrement de la clé");
  EXPECT_EQ(Champ(u"Nom convivial"), u"Relais essai");
  EXPECT_EQ(Champ(u"Empreinte numérique (SHA-1)"), Utf8VersChaine(FEmpreinte));
  // Failures, each with its message.
  std::ofstream(FDossier + "/gros.bin") << std::string(CTailleMaxFichierCertificats + 1, 'x');
  const std::pair<const char*, const char16_t*> LEchecs[] = {
      {"absent.p12", u"Le fichier %s ne peut pas être lu."},
      {"gros.bin", u"Le fichier %s est trop volumineux."},
      {"s.key", u"Le fichier %s ne contient aucun certificat lisible (ou le mot de passe est incorrect)."},
      {"s.p12", u"Le fichier %s ne contient aucun certificat lisible (ou le mot de passe est incorrect)."},
  };
  for (const auto& [n, LModele] : LEchecs) {
    try {
      // All four files are read with the password "faux". s.key can be read but holds no
      // certificate, and s.p12 refuses the password: both end in the same message, which is why it
      // mentions the two causes.
      LireFichierCertificatsImport(Fichier(n), TTexteSecret(u"faux"_s));
      ADD_FAILURE() << n;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), Format(StringView(LModele), {Fichier(n)})) << n;
    }
  }
}

TEST_F(DialoguesAdminWindows, TheImportWizardFillsTheMachinesStore) {
  CreerPki();
  TMessagesVus m;
  TFrameConfigAdminWindows* F = Preparer(1);
  TPilote<TFicheImportCertificats> p([this](TFicheImportCertificats* W) {
    EXPECT_EQ(W->GetCaption(), u"Import de certificats");
    EXPECT_EQ(W->LabelDestination->GetCaption(), u"Magasin de certificats : MY (ordinateur local)");
    W->EditFichier->SetText(Fichier("s.p12"));
    W->EditMotDePasse->SetText(u"faux");
    // A wrong password must leave the wizard on its first page, so that it can be corrected
    // without choosing the file again. The message shown here is the first of the two counted at
    // the end.
    Clic(W->BtnSuivant);  // wrong password: told, stays
    EXPECT_EQ(W->Page(), 0);
    W->EditMotDePasse->SetText(u"mot de passe");
    Clic(W->BtnSuivant);
    EXPECT_EQ(W->Page(), 1);
    EXPECT_EQ(W->BtnSuivant->GetCaption(), u"Terminer");
    EXPECT_EQ(W->ListeContenu->NombreLignes(), 1);
    // On the last page the same button reads "Terminer" and carries out the import.
    Clic(W->BtnSuivant);
  });
  Clic(F->BtnAssistantImportCertificats);
  ASSERT_EQ(m.Vus.size(), 2u);
  EXPECT_EQ(m.Vus[1], u"L'importation s'est terminée correctement.");
  // The store is opened afresh, so this checks what was really kept there, private key included,
  // and not the wizard's own copy.
  TRef<ICertificat> c = OuvrirMagasinCertificatsSysteme(u"MY", true)->ChercherParSujet(u"relais.example");
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->ClePriveeAccessible());
}

TEST_F(DialoguesAdminWindows, BindingsMadeWithTheChosenCertificate) {
  CreerPki();
  ImporterDansMy();
  TMessagesVus m;
  TFrameConfigAdminWindows* F = Preparer(1);
  // Two boxes are ticked, the named host and the IPv4 default, so one click should create two
  // bindings on port 8443.
  F->EdPortTcp->SetText(u"8443");
  F->cbHote->SetChecked(true);
  F->edHote->SetText(u"Relais.Example");
  F->cbDefautIpV4->SetChecked(true);
  F->cbDefautIpV6->SetChecked(false);
  EXPECT_EQ(F->BtnCreerLiaisons->GetCaption(), u"Créer les liaisons ...");
  // Cancelled: nothing, silently.
  {
    // Cancelling the choice is not an error: no binding is made and no message appears.
    TPilote<TFicheChoixCertificat> p([](TFicheChoixCertificat* C) { Clic(C->BtnAnnuler); });
    Clic(F->BtnCreerLiaisons);
  }
  EXPECT_TRUE(F->Liaisons().empty());
  EXPECT_TRUE(m.Vus.empty());
  {
    TPilote<TFicheChoixCertificat> p([](TFicheChoixCertificat* C) {
      EXPECT_EQ(C->Certificats().size(), 1u);
      EXPECT_EQ(C->Texte(1, 0), u"relais.example");
      EXPECT_EQ(C->Texte(1, 1), u"AC Essai");
      EXPECT_EQ(C->Texte(1, 3), u"Authentification du serveur");
      EXPECT_TRUE(C->BtnOK->GetEnabled());
      Clic(C->BtnOK);
    });
    Clic(F->BtnCreerLiaisons);
  }
  // The host was typed as "Relais.Example" and is stored in lower case. The second binding is the
  // IPv4 default, which has no host.
  ASSERT_EQ(F->Liaisons().size(), 2u);
  EXPECT_EQ(F->Liaisons()[0].Hote, u"relais.example");
  EXPECT_EQ(F->Liaisons()[0].StrPortTcp, u"8443");
  EXPECT_EQ(F->Liaisons()[0].NomMagasin, u"MY");
  EXPECT_EQ(F->Liaisons()[0].AppId, TGUID::Lire(CAppIdLiaisonsOrvik));
  EXPECT_EQ(F->Liaisons()[1].Hote, u"");
  ASSERT_EQ(m.Vus.size(), 1u);
  EXPECT_EQ(m.Vus[0], u"Liaisons créées avec succès");
  // A host the certificate does not name: refused before any binding.
  F->edHote->SetText(u"autre.example");
  F->cbDefautIpV4->SetChecked(false);
  F->cbDefautIpV6->SetChecked(true);
  {
    // The certificate names only relais.example. Although the IPv6 default box is ticked too, the
    // refusal of the host prevents both bindings, so the count stays at 2.
    TPilote<TFicheChoixCertificat> p([](TFicheChoixCertificat* C) { Clic(C->BtnOK); });
    Clic(F->BtnCreerLiaisons);
  }
  EXPECT_EQ(F->Liaisons().size(), 2u);
  EXPECT_EQ(m.Vus.back(), u"Ce certificat ne peut pas être utilisé pour identifier l'hôte autre.example.");
  // The host box without a host.
  F->edHote->SetText(u"  ");
  // Spaces count as no host. No pilot is needed here, because the error comes before the choice of
  // a certificate.
  Clic(F->BtnCreerLiaisons);
  EXPECT_EQ(m.Vus.back(),
            u"Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un certificat.");
  // Its root no longer trusted: the check refuses the certificate.
  setenv("SSL_CERT_FILE", (FDossier + "/s.pem").c_str(), 1);
  F->cbHote->SetChecked(false);
  {
    TPilote<TFicheChoixCertificat> p([](TFicheChoixCertificat* C) { Clic(C->BtnOK); });
    Clic(F->BtnCreerLiaisons);
  }
  EXPECT_EQ(F->Liaisons().size(), 2u);
  // One success and three refusals: host not named, host missing, certificate not accepted.
  EXPECT_EQ(m.Vus.size(), 4u);
}

TEST_F(DialoguesAdminWindows, ABindingsCertificateShown) {
  CreerPki();
  ImporterDansMy();
  TMessagesVus m;
  TAdminConfigHttp a(FDossier + "/ConfigurationServeurHttp.xml");
  TypeEmpreinteSha1 e = EmpreinteSha1DepuisHexa(Utf8VersChaine(FEmpreinte));
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"0.0.0.0", 8443, e));
  // A thumbprint that matches no certificate in the store: byte AB followed by zeros, as the
  // message below spells it out.
  TypeEmpreinteSha1 LAutre{};
  LAutre.Valeur[0] = 0xAB;
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"0.0.0.0", 9443, LAutre));
  // A user without rights may look too.
  TFrameConfigAdminWindows* F = Preparer(1, false);
  ASSERT_EQ(F->Liaisons().size(), 2u);
  int32_t LMontres = 0;
  {
    TPilote<TFicheCertificat> p([&](TFicheCertificat* C) {
      ++LMontres;
      EXPECT_EQ(C->Champs()[0].second, u"relais.example");
      EXPECT_EQ(C->LabelClePrivee->GetCaption(), u"Vous avez une clé privée qui correspond à ce certificat.");
      Clic(C->BtnOK);
    });
    // The rows may come in either order, so the port tells which one has the real certificate.
    // With l as 1 or 2, 3 - l is the other row.
    const int32_t l = F->Liaisons()[0].StrPortTcp == u"8443" ? 1 : 2;
    // Validating the row, as a user does in the list, must show the certificate; the other binding
    // is shown by a direct call.
    F->ListeLiaisons->Valider(F->ListeLiaisons->Tailles().GetFixedRows() + l - 1);
    F->AfficherCertificatLiaison(3 - l);
  }
  // Only the known certificate opened a window; the other binding ended in a message.
  EXPECT_EQ(LMontres, 1);
  // The first message comes from opening the frame without administrator rights, the second from
  // the missing certificate.
  ASSERT_EQ(m.Vus.size(), 2u);
  EXPECT_EQ(m.Vus[0],
            u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter.");
  EXPECT_EQ(m.Vus[1],
            u"Certificat AB00000000000000000000000000000000000000 introuvable dans le magasin de certificats "
            u"MY de l'ordinateur local");
}

// A reservation or a binding dragged out of its list: captioned by its prefix, or by its host, port and
// certificate; released outside, its removal is asked and done. Without rights no row is dragged.
TEST_F(DialoguesAdminWindows, ARowDraggedOutOfItsListIsCaptionedAndRemoved) {
  TMessagesVus m;
  TAdminConfigHttp a(FDossier + "/ConfigurationServeurHttp.xml");
  a.CreerReservation(TypeReservationUrl::Create(u"http://+:8080/velarin/", u"D:(A;;GX;;;BU)"));
  TypeEmpreinteSha1 e{};
  e.Valeur[0] = 0xAB;
  a.CreerLiaisonCertificat(TypeLiaisonCertificat::Create(AF_INET, u"0.0.0.0", 8443, e));
  TFrameConfigAdminWindows* F = Preparer(1);
  F->show();
  ASSERT_EQ(F->Reservations().size(), 1u);
  ASSERT_EQ(F->Liaisons().size(), 1u);
  // A copy, because the drag below empties the list from which it is taken.
  const TypeLiaisonCertificat l = F->Liaisons()[0];
  const String LTexteLiaison = l.StrHote + u":8443 ↔ " + l.ObjetCertificat;
  EXPECT_EQ(F->ListeLiaisonsSurAccederInfoFantome(F->ListeLiaisons->Tailles().GetFixedRows()), LTexteLiaison);
  // Only rows that hold an element give a caption: the one past the end and the creation row, just
  // above the first element, give an empty text and so cannot be dragged.
  EXPECT_EQ(F->ListeLiaisonsSurAccederInfoFantome(F->ListeLiaisons->Tailles().GetFixedRows() + 1), u"")
      << "no row there";
  EXPECT_EQ(F->ListeReservationsSurAccederInfoFantome(F->ListeReservations->Tailles().GetFixedRows() - 1), u"")
      << "the creation row";
  const auto Souris = [](TGrilleDecouverte* g, QEvent::Type AType, QPoint p) {
    // Follows Qt's own convention: a move has no button as its cause but the left one is still
    // held, while a release names the left button and holds none.
    const Qt::MouseButton b = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent LEvenement(AType, QPointF(p), QPointF(g->mapToGlobal(p)), b,
                           AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &LEvenement);
  };
  // The first row pressed, dragged down then out of the grid and released there.
  const auto Glisser = [&](TGrilleDecouverte* g, const String& ATexte) {
    // The grid must be on the visible page to have a real size and cells to aim at: the
    // reservations are on page 0, the bindings on page 1.
    F->Onglets->SetActivePageIndex(g == F->ListeReservations ? 0 : 1);
    QCoreApplication::processEvents();
    const TRect r = g->CellRect(0, g->Tailles().GetFixedRows());
    const QPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Souris(g, QEvent::MouseButtonPress, p);
    // The first move stays in the grid and is long enough to turn the press into a drag. The next
    // goes 50 pixels past the right edge, which makes the release a removal.
    Souris(g, QEvent::MouseMove, p + QPoint(0, 40));
    ASSERT_NE(g->Souris().DragEnCours(), nullptr);
    EXPECT_EQ(g->Souris().DragEnCours()->Title, ATexte);
    Souris(g, QEvent::MouseMove, QPoint(g->width() + 50, p.y()));
    Souris(g, QEvent::MouseButtonRelease, QPoint(g->width() + 50, p.y()));
    EXPECT_EQ(g->Souris().DragEnCours(), nullptr);
  };
  Glisser(F->ListeReservations, u"http://+:8080/velarin/");
  EXPECT_TRUE(F->Reservations().empty());
  Glisser(F->ListeLiaisons, LTexteLiaison);
  EXPECT_TRUE(F->Liaisons().empty());
  // Each removal leaves a question, answered Yes by TMessagesVus, and then its confirmation. The
  // whole list is compared, so an extra message would fail the test as well.
  EXPECT_EQ(m.Vus,
            (std::vector<String>{
                u"Confirmez-vous la suppression de la réservation du préfixe d'URL http://+:8080/velarin/ ?",
                u"La réservation du préfixe d'URL http://+:8080/velarin/ a été supprimée.",
                u"Confirmez-vous la suppression de cette liaison avec le certificat " + l.ObjetCertificat + u" ?",
                u"La liaison avec le certificat " + l.ObjetCertificat + u" a été supprimée."}));
}

TEST_F(DialoguesAdminWindows, TheServicesContextMenuAndMouseSelection) {
  // Three services running at first, then B stopped: this mix decides below which actions are
  // enabled.
  for (const char16_t* n : {u"OrvikA", u"OrvikB", u"OrvikC"})
    FServices->Services[n] = {u"Orvik - " + String(n), u"\"/opt/orvik/x\" -svc", CEtatServiceEnCours};
  FServices->Services[u"OrvikB"].Etat = CEtatServiceArrete;
  TMessagesVus m;
  TFrameConfigAdminWindows* F = Preparer(2);
  ASSERT_NE(F->MenuServices, nullptr);
  TMenuItem* LRacine = F->MenuServices->Items();
  ASSERT_EQ(LRacine->Count(), 3);
  F->show();
  QCoreApplication::processEvents();
  TGrilleDecouverte* g = F->ListeServices;
  auto Centre = [&](int32_t ALigne) {
    // ALigne counts services from 1, so the first one is at the first row after the fixed ones.
    const TRect r = g->CellRect(0, g->Tailles().GetFixedRows() + ALigne - 1);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  // Hides the free function Clic within this test. Press and release are both sent, with the same
  // modifiers, because the grid has to see a complete click.
  auto Clic = [&](int32_t ALigne, Qt::KeyboardModifiers AModificateurs, Qt::MouseButton ABouton = Qt::LeftButton) {
    const QPoint p = Centre(ALigne);
    QMouseEvent LAppui(QEvent::MouseButtonPress, QPointF(p), QPointF(g->mapToGlobal(p)), ABouton, ABouton,
                       AModificateurs);
    QCoreApplication::sendEvent(g, &LAppui);
    QMouseEvent LRelache(QEvent::MouseButtonRelease, QPointF(p), QPointF(g->mapToGlobal(p)), ABouton, Qt::NoButton,
                         AModificateurs);
    QCoreApplication::sendEvent(g, &LRelache);
  };
  ASSERT_EQ(F->Services().size(), 3u);
  // The hints give the texts drawn.
  const auto Bulle = [&](int32_t ACol, int32_t ARow) {
    const TRect r = g->CellRect(ACol, ARow);
    return g->HintCelluleSous(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  };
  // TexteService takes the service, counted from 1, and then the column, whereas Bulle takes the
  // column and then the grid row.
  EXPECT_EQ(Bulle(0, g->Tailles().GetFixedRows()), F->TexteService(1, 0));
  EXPECT_EQ(Bulle(2, g->Tailles().GetFixedRows() + 1), F->TexteService(2, 2));
  EXPECT_EQ(F->ListeServicesSurAccederHint(2, g->Tailles().GetFixedRows() + 1), F->TexteService(2, 2));
  EXPECT_FALSE(F->TexteService(2, 2).empty());
  Clic(1, Qt::NoModifier);
  // Control adds C to A. Both are running, so they can be stopped but not started.
  Clic(3, Qt::ControlModifier);
  EXPECT_EQ(F->ServicesSelectionnes().size(), 2u);
  EXPECT_EQ(F->EditExecutable->GetText(), u"2 services sélectionnés");
  EXPECT_EQ(LRacine->Find(u"Arrêter les services")->GetEnabled(), true);
  EXPECT_FALSE(F->ActionLancerService->GetEnabled());
  // The range brings in B, the stopped one, which enables the start action. Its caption stays
  // singular: B is the only one of the three that can be started.
  Clic(1, Qt::ShiftModifier);  // from the pivot (3) to 1: all three
  EXPECT_EQ(F->ServicesSelectionnes().size(), 3u);
  EXPECT_TRUE(F->ActionLancerService->GetEnabled());
  EXPECT_EQ(F->ActionLancerService->GetCaption(), u"Lancer le service");
  // A right click outside the selection selects that row alone.
  Clic(1, Qt::NoModifier);
  // B lies outside the selection, which holds A alone, so the right click replaces it. Without
  // this the menu would act on a service other than the one under the mouse.
  Clic(2, Qt::NoModifier, Qt::RightButton);
  ASSERT_EQ(F->ServicesSelectionnes().size(), 1u);
  EXPECT_EQ(F->ServicesSelectionnes()[0]->Ident, u"OrvikB");
  // The menu's item runs its action.
  TMenuItem* LLancer = LRacine->Find(u"Lancer le service");
  ASSERT_NE(LLancer, nullptr);
  // The confirmation is answered Yes, so the action goes through to the fake services. B is the
  // only one started.
  LLancer->Click();
  EXPECT_EQ(FServices->Actions, std::vector<String>{u"demarrer OrvikB"});
  ASSERT_GE(m.Vus.size(), 1u);
  EXPECT_EQ(m.Vus[0], u"Voulez-vous vraiment démarrer le service Orvik - OrvikB ?");
  // Without rights, no menu.
  delete FFrame;
  FFrame = nullptr;
  // A menu that is not created at all, and not merely disabled, is what a user without rights
  // gets.
  EXPECT_EQ(Preparer(2, false)->MenuServices, nullptr);
}

// --- Captures (real fonts; ORVIK_IMAGES_TEST keeps them as editeur-sddl-, certificat-, choix-certificat-,
// import-certificats-clair|sombre-x<QT_SCALE_FACTOR>)

class CapturesDialoguesAdminWindows : public DialoguesAdminWindows, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // The font and theme are set before the base class prepares anything, so that the windows are
    // built with them from the start.
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
    DialoguesAdminWindows::SetUp();
  }
  void TearDown() override {
    // The base class deletes the frame first; then the light theme is restored for the tests that
    // follow, whatever the parameter was.
    DialoguesAdminWindows::TearDown();
    AppliquerThemeRessource(CThemeClair, false);
  }
  template <class F>
  void Capturer(F* AFiche, const char* ANom) {
    // Pending layout and painting must be finished, or the capture could show a half-drawn window.
    QCoreApplication::processEvents();
    VerifierEtGarderCaptureTheme(AFiche, GetParam(), ANom);
  }
};

TEST_P(CapturesDialoguesAdminWindows, TheDialogs) {
  TModeSombreTemporaire LMode(GetParam());
  CreerPki();
  ImporterDansMy();
  TMessagesVus m;
  {
    TPilote<TFicheEditeurSddl> p([this](TFicheEditeurSddl* E) {
      // Gives the picture a refused right beside a granted one. The window is then cancelled, so
      // nothing is changed.
      E->CasesRefuser[1]->SetChecked(true);
      Capturer(E, "editeur-sddl");
      Clic(E->BtnAnnuler);
    });
    String s = u"D:(A;;GX;;;BU)(A;;GXGW;;;S-1-22-2-0)";
    TEditeurSddl().Editer(nullptr, u"https://+:8443/velarin/", s, CDroitsReservation);
  }
  TRef<IMagasinCertificats> LMy = OuvrirMagasinCertificatsSysteme(u"MY", true);
  {
    TPilote<TFicheCertificat> p([this](TFicheCertificat* C) {
      Capturer(C, "certificat");
      Clic(C->BtnOK);
    });
    // The store must still hold the certificate, which is why LMy is opened before these windows
    // and shared with the choice below.
    AfficherCertificat(LMy->ChercherParSujet(u"relais.example").Get(), nullptr);
  }
  {
    TPilote<TFicheChoixCertificat> p([this](TFicheChoixCertificat* C) {
      Capturer(C, "choix-certificat");
      Clic(C->BtnAnnuler);
    });
    // A cancelled choice returns no certificate.
    EXPECT_FALSE(ChoisirCertificatDansMagasin(LMy.Get(), nullptr));
  }
  {
    TPilote<TFicheImportCertificats> p([this](TFicheImportCertificats* W) {
      W->EditFichier->SetText(Fichier("s.p12"));
      W->EditMotDePasse->SetText(u"mot de passe");
      // Moves on to the second page, so that the capture shows the certificates found and not the
      // empty form. Cancelling from there ends the wizard without its success message.
      Clic(W->BtnSuivant);
      Capturer(W, "import-certificats");
      Clic(W->BtnAnnuler);
    });
    AssistantImportCertificat(nullptr, u"Import de certificats", u"MY", true);
  }
  // No dialog said anything: a message here would mean that one of the captures was taken in an
  // error state.
  EXPECT_TRUE(m.Vus.empty());
}

// Runs the captures once per theme, the parameter being true for the dark one, and names the runs
// "Clair" and "Sombre".
INSTANTIATE_TEST_SUITE_P(Themes, CapturesDialoguesAdminWindows, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Sombre" : "Clair"; });

}  // namespace

// --- The elevated copy's own update-service client

namespace {

// Makes the start and end steps public, so that the test can call them one by one without running
// the application's main loop.
class TApplicationConfigAdminWindowsEssai : public TApplicationConfigAdminWindows {
 public:
  using TApplicationConfigAdminWindows::Finaliser;
  using TApplicationConfigAdminWindows::Initialiser;
  using TApplicationConfigAdminWindows::TApplicationConfigAdminWindows;
};

// Asked to report to the update service, the copy registers an update-service client of its own (not
// started), and removes it at its end; otherwise it has none.
TEST(ApplicationConfigAdminWindows, ItsOwnUpdateClientWhenAskedFor) {
  const std::string LRacine = CreerDossierTemporaireEssai("configadminapp");
  const char* LAncien = getenv("ORVIK_RACINE_DOSSIERS");
  const std::optional<std::string> LSauve = LAncien ? std::optional<std::string>(LAncien) : std::nullopt;
  setenv("ORVIK_RACINE_DOSSIERS", LRacine.c_str(), 1);
  // The same steps run with and without the request, which shows that the client comes from this
  // parameter and not from the application itself.
  for (bool LSignalement : {false, true}) {
    TypeParamConfigAdminWindows p;
    p.Affichages.Bits = 2;
    p.SignalementSvcMiseAJour = LSignalement;
    TRef<TInformationApplicationEssai> LInformation = NouveauRef<TInformationApplicationEssai>();
    // The parameters go in as text and are read back through Param() below, so the flag is also
    // checked through that conversion.
    auto a = std::make_unique<TApplicationConfigAdminWindowsEssai>(LInformation.Get(), p.VersChaine());
    a->Initialiser();
    EXPECT_EQ(a->Param().SignalementSvcMiseAJour, LSignalement);
    TRef<IClientSvcMaj> LClient;
    // The result says whether a client is registered, so it must equal the flag in both rounds.
    EXPECT_EQ(TryGetExtension(LClient), LSignalement);
    // The test's own reference is dropped before the end, so that it does not keep the client
    // alive while the application removes it.
    LClient = nullptr;
    a->Finaliser();
    EXPECT_FALSE(TryGetExtension(LClient));
  }
  // The checks in the loop are EXPECT and not ASSERT, so a failed one still lets the variable be
  // restored for the other tests.
  if (LSauve)
    setenv("ORVIK_RACINE_DOSSIERS", LSauve->c_str(), 1);
  else
    unsetenv("ORVIK_RACINE_DOSSIERS");
}

}  // namespace
