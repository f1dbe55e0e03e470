// The e-mail settings forms with real fonts, in the light and the dark theme,
// at the screen's device pixel ratio. With ORVIK_IMAGES_TEST=<folder> the
// captures are kept (auth-navigateur-clair-x1.png …); run under xvfb-run with
// QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the captures of
// docs/screenshots/.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>

#include "InformationApplicationEssai.h"
#include "OutilsTestControles.h"
#include "base/AttenteApplicationVcl.h"
#include "base/KVTickCount.h"
#include "console_qt/MoteurAffichage.h"
#include "controls/Fiche.h"
#include "drawing/CouleursControles.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "mail_qt/FicheConfigOAuthSmtp.h"
#include "mail_qt/FicheGestionProfilsMessagerie.h"
#include "mail_qt/FicheLancementAuthNavigateur.h"
#include "mail_qt/FicheParametresInternet.h"
#include "mail_qt/FrameParametresMessagerie.h"
#include "mail_qt/JournalEnvoiCourrier.h"
#include "relay_qt/EcransRelais.h"

namespace {

// Draws the settings forms with fixed data and checks and keeps a picture of each, once per theme.
// The test parameter is the dark flag: the fixture loads the font and applies the theme before a
// form exists, then each test builds one form and passes it to Capturer. That call frees the form,
// so a test must finish all its set-up first and not touch the form afterwards.
class CapturesFichesMessagerie : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  // Puts the light theme back after both variants, so a dark case does not colour the tests that
  // follow.
  void TearDown() override { AppliquerThemeRessource(CThemeClair, false); }
  // Shows the form, lets it settle, checks and keeps its capture, frees it.
  void Capturer(TKVCustomForm* F, const std::string& ANom) {
    F->Show();
    // The second pass handles events that the first may have queued, such as a new layout after
    // the form is shown.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    VerifierEtGarderCaptureTheme(F, GetParam(), ANom);
    delete F;
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  // A fixed work area of 1600 by 1200 keeps the size and position of the forms independent of the
  // screen the tests run on.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesFichesMessagerie, AuthNavigateur) {
  // Local to the test body, so dark mode is undone before TearDown changes the theme.
  TModeSombreTemporaire LMode(GetParam());
  Capturer(Creer<TFicheLancementAuthNavigateur>(
               nullptr, u"ABCD-EFGH", u"https://idp.exemple/device?user_code=ABCD-EFGH",
               u"L'obtention d'un jeton d'autorisation OAuth nécessite votre authentification auprès de votre service "
               u"de messagerie.<br/>Par sécurité, cette authentification sera réalisée dans un navigateur externe à "
               u"l'application."),
           "auth-navigateur");
}

TEST_P(CapturesFichesMessagerie, ConfigOAuth) {
  TModeSombreTemporaire LMode(GetParam());
  TypeParametresSmtp p;
  p.ConfigSmtp.NomServeur = u"smtp.exemple.fr";
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"alice@exemple.fr");
  // A reference into p, so the fields filled through it are already in place when p initialises
  // its encrypted values below.
  TypeConfigOAuthSmtp& o = p.ConfigSmtp.ConfigOAuth;
  o.IdClient = TypeLoginChiffre::Create(u"8c1e5b0a-42f7-4d1e-9c33-0f5a7e2b6d91");
  o.SecretClient = TypeMotDePasseChiffre::Create(u"secret");
  o.PointTermAutorisation = u"https://idp.exemple/oauth2/authorize";
  o.PointTermJeton = u"https://idp.exemple/oauth2/token";
  o.Etendue = u"smtp.send offline_access";
  o.Pkce = true;
  o.AvecJetons = true;
  // One hour, 3,600,000 ms, after the current tick count: the token is still valid in the picture,
  // and the expiry shown moves with the time of the run.
  o.ExpirationJetonAcces = TickCountCourant() + 3'600'000;
  p.InitialiserValeursChiffrees();
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  TRef<IInformationApplication> LInformation = NouveauRef<TInformationApplicationEssai>();
  Capturer(Creer<TFicheConfigOAuthSmtp>(nullptr, LInformation.Get(), nullptr, LAttente.Get(), p,
                                        u"https://relais.exemple", true, nullptr),
           "config-oauth");
}

// Shared by the SMTP configuration form, which takes it in its constructor, and the Internet
// settings form, which loads it afterwards.
TypeParametresSmtp ParametresCapture() {
  TypeParametresSmtp p;
  TypeInfoExpediteurSmtp e;
  // The domain has no dot, which the address utility treats as malformed, so an edit that uses it
  // shows the error colour.
  e.NomEtAdresse = TypeNomEtAdresseEMail::Create(u"Anne Martin", u"anne.martin@exemple");
  e.AdresseReponse = u"secretariat@ecole.fr";
  e.UtiliserIdentiteConnecte = false;
  e.EnvoyerSurLeServeur = false;
  p.ComptesExpediteur.AjouterInfoExpediteur(e);
  p.ConfigSmtp.NomServeur = u"smtp.gmail.com";
  p.ConfigSmtp.TimeOut = 25000;
  p.ConfigSmtp.AvecAuthentification = true;
  p.ConfigSmtp.Identifiant = TypeLoginChiffre::Create(u"anne.martin@gmail.com");
  p.ConfigSmtp.MotDePasse = TypeMotDePasseChiffre::Create(u"motdepasse");
  p.ConfigSmtp.Confirmes = true;
  p.InitialiserValeursChiffrees();
  return p;
}

TEST_P(CapturesFichesMessagerie, ConfigurationSmtp) {
  TModeSombreTemporaire LMode(GetParam());
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  Capturer(
      Creer<TFicheConfigurationSmtp>(nullptr, nullptr, nullptr, LAttente.Get(), nullptr, ParametresCapture(), true),
      "configuration-smtp");
}

TEST_P(CapturesFichesMessagerie, ParametresInternet) {
  TModeSombreTemporaire LMode(GetParam());
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  auto* F = Creer<TFicheParametresInternet>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, LAttente.Get(), false,
                                            nullptr, false, false, false);
  // This form is built without settings, so they have to be loaded before Capturer shows and
  // deletes it.
  F->Charger(ParametresCapture());
  Capturer(F, "parametres-internet");
}

// A sending service with canned answers: sending is allowed, and the log is a fixed text, so the
// log dialog needs no server.
class TEnvoiCapture : public TImplemente<TObjetInterfacable, IServiceEnvoiMailServeur> {
 public:
  TEnvoiCapture() : TImplemente(true) {}
  TypeInfosEnvoiMailServeur GetInfosEnvoiMailServeur() override { return {}; }
  bool PermetEnvoi() override { return true; }
  // One file of two events.
  String GetJournal(const std::vector<String>&, int32_t AIndice) override {
    // The log has one file, index 0, whose JOURNALSUIVANT is false. A request for a further index
    // gets an empty string.
    if (AIndice != 0) return String();
    // The events differ in status, 0 and 2, and in category, so the picture shows two kinds of
    // row.
    return u"<ROOT><EVENTS><EVENT><DATE>2026-12-01T08:00:12</DATE><STATUT>0</STATUT><CATEGORIE>HIST</CATEGORIE>"
           u"<MESSAGE>Courrier envoyé à parents.dupont@exemple.fr</MESSAGE></EVENT><EVENT><DATE>2026-12-01T09:14:03"
           u"</DATE><STATUT>2</STATUT><CATEGORIE>SECURITE</CATEGORIE><MESSAGE>Destinataire refusé par le "
           u"serveur SMTP</MESSAGE></EVENT></EVENTS><JOURNALSUIVANT>false</JOURNALSUIVANT></ROOT>";
  }
};

TEST_P(CapturesFichesMessagerie, JournalEnvoi) {
  TModeSombreTemporaire LMode(GetParam());
  TRef<IServiceEnvoiMailServeur> LEnvoi = NouveauRef<TEnvoiCapture>();
  TRef<IInformationApplication> LInformation = NouveauRef<TInformationApplicationEssai>();
  TFabriquesEcrans LFabriques;
  // The screens are registered before the dialog is created, in a local that lasts until Capturer
  // has freed the form.
  EnregistrerEcransRelais(LFabriques);
  Capturer(CreerDialogueJournalEnvoi(nullptr, LInformation.Get(), LEnvoi.Get()), "journal-envoi");
}

TEST_P(CapturesFichesMessagerie, GestionProfils) {
  TModeSombreTemporaire LMode(GetParam());
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  auto* F = Creer<TFicheGestionProfilsMessagerie>(nullptr, nullptr, nullptr, LAttente.Get(), false);
  for (const char16_t* n : {u"Rectorat", u"Collège Jean Moulin", u"Lycée Victor Hugo"}) {
    TypeProfilMessagerie p;
    p.Identifiant = n;
    p.Nom = n;
    p.ConfigSmtp.NomServeur = u"smtp.exemple.fr";
    // Done before p is copied into the table, so the copy holds initialised values.
    p.ConfigSmtp.InitialiserValeursChiffrees();
    // The rows go directly into the form's table with the state SMP_NonModifie, so they stand as
    // stored profiles and not as pending edits.
    F->Table().Ajouter({p, SMP_NonModifie});
  }
  F->SetEditionAutorisee(true);
  // Selecting needs the rows to be there, so it comes after the loop.
  F->Selectionner(1);
  Capturer(F, "gestion-profils");
}

// Each test runs twice, and the generator replaces the parameter's index in its name: the dark run
// of ConfigOAuth is Themes/CapturesFichesMessagerie.ConfigOAuth/Sombre.
INSTANTIATE_TEST_SUITE_P(Themes, CapturesFichesMessagerie, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Sombre" : "Clair"; });

}  // namespace
