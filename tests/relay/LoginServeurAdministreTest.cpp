// The login to an administered server against the test relay run as a
// separate process: the identification dialogs and their tries, the failures
// that cost no try, cancelling, the server without an authentication service,
// the disconnected server, the automatic authentication, the first
// super-administrator, and the user's session that each login opens, with its
// silent completion once the server's user base is ready.
// The dialogs and message boxes are scripted.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>

#include "../base/ChienDeGarde.h"
#include "ConsoleEssai.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "application/ApplicationOrvikVcl.h"
#include "application/GestionTraitementDiffere.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Attente.h"
#include "base/ConstantesProtocole.h"
#include "base/DictionnaireExtensions.h"
#include "base/MessageSimple.h"
#include "communication/ServiceProxies.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "platform/DossiersProgramme.h"
#include "platform/MagasinReglages.h"
#include "servers/GestionCreationSessionUtilisateur.h"
#include "servers/LoginServeurAdministre.h"
#include "users/DialoguesIdentification.h"
#include "users/SessionUtilisateur.h"
#include "users/Utilisateurs.h"

namespace {

// Differs from CMotDePasseEssaiRelais, so the relay answers with a refusal. Paired with the valid
// login in Saisie, it makes the password the sole reason for that refusal.
const String CMauvais = u"mauvais-mot-de-passe"_s;

// An empty encrypted value gives an empty string without any decryption. This is why an event
// without a login shows two spaces in a row, as in "reussite  1 jeton", or ends with one, as in
// "memorisation ".
String Clair(const TypeLoginChiffre& ALogin) {
  return ALogin.FValeurChiffree.empty() ? String() : ALogin.ValeurEnClair();
}

// A server as the console builds it for a relay: the administration server's identities and
// rights, and the user's session opened at each login.
class TServeurLogin : public TGestionServeurAdministreSignale {
 public:
  using TGestionServeurAdministreSignale::TGestionServeurAdministreSignale;
  // No display and no dynamic options are built here: both factories answer null, which keeps
  // these tests on login, locking and sessions.
  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override { return nullptr; }
  TGestionOptionsDynamiques* CreerGestionOptionsDynamiques() override { return nullptr; }
  // Identities and rights are registered in pairs, an instantiator with its session filler: first
  // the administrative pair, then the anonymous one. SessionSelonLIdentifiant shows the effect:
  // identifier 7 gets DroitAdministration1, the anonymous identifier does not, and an identifier
  // that neither pair accepts ends in an exception.
  void InitialiserSessions() override {
    FGestionSessions->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdministratifAS>());
    FGestionSessions->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdministratifAS>());
    FGestionSessions->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdminServeurAnonyme>());
    FGestionSessions->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdminServeurAnonyme>());
  }
  // The base class goes first, and only then is the session creator built, since it is handed the
  // session manager and the queue of deferred treatments that the getters return.
  void AfterConstruction() override {
    TGestionServeurAdministreSignale::AfterConstruction();
    FCreationSession =
        NouveauPossede<TGestionCreationSessionUtilisateur>(this, GetGestionSessions(), GetGestionTraitementDiffere());
  }
  // Reverse order of AfterConstruction: the session creator is released while the server that it
  // was given is still whole, then the base class takes itself down.
  void BeforeDestruction() override {
    FCreationSession.Reset();
    TGestionServeurAdministreSignale::BeforeDestruction();
  }
  void ActualiserActionConnexion() override {}
  void ExecuterActionConnexion() override {}
  String GetLibelleActionServiceWindows(uint8_t) override { return {}; }
  // Opens the inherited current-session holder to the tests. The tests expect null before a login
  // and again after a lock.
  TRef<ISessionUtilisateur> SessionCourante() { return FGestionSessionCourante->GetSessionCourante(); }

 private:
  TPossede<TGestionCreationSessionUtilisateur> FCreationSession;
};

// One identification dialog of a script: what the user types (nothing: cancel), and what
// happens while the dialog is open.
struct TSaisie {
  // The fields are filled by position in the tests, as in TSaisie{false, login, password}, so
  // their order matters. False stands for the Cancel button.
  bool Valider = true;
  String Login;
  String MotDePasse;
  // Runs while the dialog counts as open, before its values go back to the caller. A test uses it
  // to change the relay's behaviour just before the login that these values will start.
  std::function<void()> PendantDialogue;
};

// Also filled by position: validated or not, surname, first name, login, password. A lone {false}
// is a cancelled dialog with the four texts left empty.
struct TSaisieSuperAdministrateur {
  bool Valider = true;
  String Nom, Prenom, Login, MotDePasse;
};

// Plays the user from two queues, one for each kind of dialog, and records what it was asked. An
// exhausted queue answers like a cancel, so code that asks once too often ends its loop instead of
// blocking the test; the extra dialog still shows in the recorded titles.
class TDialoguesScript : public TImplemente<TObjetInterfacable, IDialoguesIdentification> {
 public:
  TDialoguesScript() : TImplemente(true) {}
  bool SaisirLoginEtMotDePasse(const String& ATitre, const String& AExplication, const String& ALoginInitial,
                               String& ALogin, TTexteSecret& AMotDePasse) override {
    // Recorded before the queue is looked at, so the size of Titres is the number of dialogs asked
    // for, scripted or not. Title and explanation are joined by a bar: "Identification" with no
    // explanation gives "Identification|".
    Titres.push_back(ATitre + u"|" + AExplication);
    LoginsInitiaux.push_back(ALoginInitial);
    if (Saisies.empty()) return false;
    // Copied before pop_front destroys the element. The entry has thus left the queue by the time
    // its callback runs.
    TSaisie s = Saisies.front();
    Saisies.pop_front();
    if (s.PendantDialogue) s.PendantDialogue();
    // The values are written even when the entry is a cancel. The caller must go by the returned
    // boolean and not by the texts, which AnnulerLePremierDialogueRepondFauxSansMessage relies on.
    ALogin = s.Login;
    AMotDePasse = TTexteSecret(s.MotDePasse);
    return s.Valider;
  }
  bool SaisirPremierSuperAdministrateur(const String& ATitre, const String& AExplication,
                                        TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                        IInformationApplication*, String& ANom, String& APrenom,
                                        TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse) override {
    // The name, first name and login come in as what the dialog would show and go out as what was
    // typed. They are therefore recorded before being overwritten, and a cancel leaves them as
    // they came.
    TitresSuperAdministrateur.push_back(ATitre);
    Explication = AExplication;
    // Holds the rules of the latest dialog: the minimum length first, then the generation options.
    Regles = {ATailleMin, AOptions};
    // Three fields joined by bars. A first dialog with nothing filled in gives "||"; the one after
    // a refusal gives "Durand|Anne|admin", the values returned the time before.
    PrerempliSuperAdministrateur.push_back(ANom + u"|" + APrenom + u"|" + Clair(ALogin));
    if (SaisiesSuperAdministrateur.empty()) return false;
    TSaisieSuperAdministrateur s = SaisiesSuperAdministrateur.front();
    SaisiesSuperAdministrateur.pop_front();
    if (!s.Valider) return false;
    ANom = s.Nom;
    APrenom = s.Prenom;
    ALogin = TypeLoginChiffre::Create(s.Login);
    // The script applies no password rule itself, although it has just been given them. A password
    // that is too short goes through here, and the refusal has to come from the code under test.
    AMotDePasse = MotDePasseChiffreTelQuel(s.MotDePasse);
    return true;
  }
  // Entries leave from the front as dialogs open. What remains after a test tells how many
  // scripted dialogs were not asked for.
  std::deque<TSaisie> Saisies;
  std::deque<TSaisieSuperAdministrateur> SaisiesSuperAdministrateur;
  std::vector<String> Titres, LoginsInitiaux, TitresSuperAdministrateur, PrerempliSuperAdministrateur;
  String Explication;
  std::pair<int32_t, TypeOptionsGenerationMotDePasse> Regles;
};

// What the login subscribers hear.
class TAbonneLogin : public TImplemente<TObjetInterfacable, IAbonneEvenementLoginServeurAdministre> {
 public:
  TAbonneLogin() : TImplemente(true) {}
  void SurMemorisationLogin(const TypeLoginChiffre& ALogin) override {
    // With no login to remember, the text is "memorisation " with its final space, and the
    // expected lists must keep that space.
    Evenements.push_back(u"memorisation " + Clair(ALogin));
  }
  void SurServeurBaseUtilisateursPret() override { Evenements.push_back(u"base prete"_s); }
  void SurReussiteLogin(const TypeLoginChiffre& ALogin, const TGUID& AIdSession, uint32_t AIdent) override {
    // Login, identifier, then whether a token came: "reussite essai 1 jeton" after a password
    // login, "reussite  0 sans jeton" when the server has no authentication service. The cast
    // makes the unsigned identifier match %d.
    Evenements.push_back(Format(u"reussite %s %d %s", Clair(ALogin), static_cast<int32_t>(AIdent),
                                String(AIdSession.EstNul() ? u"sans jeton" : u"jeton")));
    // Pushed for a null token too, so the n-th token belongs to the n-th "reussite" event.
    Jetons.push_back(AIdSession);
  }
  void SurDeLogin(bool ASurVerrouillage) override {
    Evenements.push_back(ASurVerrouillage ? u"delogin verrouillage"_s : u"delogin"_s);
  }
  std::vector<String> Evenements;
  std::vector<TGUID> Jetons;
};

// The defaulted comparison covers text, title and kind together, so one EXPECT_EQ checks a whole
// message box.
struct TMessage {
  String Texte;
  String Titre;
  int32_t Genre;
  bool operator==(const TMessage&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when a comparison fails.
// Without it, the failure would print the bytes of the structure.
void PrintTo(const TMessage& m, std::ostream* os) {
  *os << ChaineVersUtf8(m.Texte) << " [" << ChaineVersUtf8(m.Titre) << "] " << m.Genre;
}

// Scripted dialogs, a recording subscriber and a relay process around one server. A test writes
// its settings, calls LancerRelais, then CreerServeur, fills the dialog queue and calls
// Deverrouiller. The port links the first two calls: LancerRelais stores it in FPort and
// CreerServeur connects to it.
class LoginServeurAdministre : public ConsoleEssai {
 protected:
  void SetUp() override {
    PreparerConsole("loginserveur");
    AjouterInterfaceInvocable(Dispatcheur_IEssaiAuthentificationRelais());
    // The dialogs are registered under their interface identifier, which is how the login code
    // reaches the script instead of real windows. TearDown removes them under the same identifier.
    TSingletonDictionnaireExtensions::AjouterExtension(IDialoguesIdentification::IID,
                                                       static_cast<IDialoguesIdentification*>(FDialogues.Get()));
  }
  void TearDown() override {
    // The server goes first, while the relay it may be connected to still runs. The dialogs and
    // the console, which the server was built with or uses, go after it.
    FServeur.Reset();
    // A negative process identifier means that the test launched no relay, as in
    // ServeurNonConnecteJamaisDeverrouille, and there is nothing to stop.
    if (FRelais.Pid() >= 0) FRelais.Arreter();
    TSingletonDictionnaireExtensions::SupprimerExtension(IDialoguesIdentification::IID);
    LibererConsole();
  }

  void LancerRelais(std::vector<std::string> AArguments) {
    // The common options go in front of those of the test. Port 0 lets the system choose a free
    // port, so the real one can be read only once the relay has started.
    AArguments.insert(AArguments.begin(), {"--tcp", "127.0.0.1:0", "--administre", "2024.0.1.2"});
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, AArguments));
    FPort = FRelais.PortTcp();
  }
  // Creates the server and waits for its connection (ASeConnecter false: a port nobody listens on).
  void CreerServeur(bool ACreationSuperAdministrateur = false, bool ASeConnecter = true) {
    TRef<IInstanciateurPointDAttache> i = PointDAttacheLocal(FPort);
    FServeur = NouveauPossedePartage<TServeurLogin>(i.Get(), 0, String(), nullptr, FGestion.Get(), FConsole.Get(),
                                                    ACreationSuperAdministrateur, u"IconeRelais", u"IconeRelais64",
                                                    GAO_Relais, FAttente.Get(), nullptr);
    FServeur->SetAdresse(u"127.0.0.1");
    // Subscribed before the wait for the connection, so the events of the connection itself are
    // heard too. They are cleared below, and a test then sees just those it causes.
    FServeur->GetAbonnesLogin().Abonner(FAbonne.Get());
    // Without a listener, the waits below would run out and fail, so the server is returned as it
    // is, unconnected.
    if (!ASeConnecter) return;
    ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
    ASSERT_TRUE(FServeur->EstVerrouille());
    // The hosting unlock mode read after the connection.
    ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
    FAbonne->Evenements.clear();  // the lock of the new connection
  }
  // The relay's test switch, through the server's connection.
  TRef<IEssaiAuthentificationRelais> Essai() {
    TRef<IInterface> s;
    // Null when the server does not offer the test interface. The tests check for it before they
    // use the switch.
    if (!FServeur->TryGetService(IEssaiAuthentificationRelais::IID, s)) return nullptr;
    return TRef<IEssaiAuthentificationRelais>::Attacher(static_cast<IEssaiAuthentificationRelais*>(s.Detacher()));
  }
  TSaisie Saisie(const String& AMotDePasse, std::function<void()> APendant = nullptr) {
    // An accepted dialog with the valid login. The password alone decides whether the relay
    // accepts it, and the optional callback runs while the dialog is open.
    return {true, CLoginEssaiRelais, AMotDePasse, std::move(APendant)};
  }
  void EcrireCleAutomatique() {
    bool LEchecOuverture = false;
    // Stored in the machine settings under the names the protocol defines. The tests that need it
    // call this before they start the relay and the server, so both begin with the key in place. A
    // result of 0 means that it was written.
    ASSERT_EQ(TMagasinReglages(TypePorteeReglages::prMachine)
                  .Ecrire(ConstantesProtocole::CCleReglagesCommunication,
                          ConstantesProtocole::CValeurCleAuthentificationAutomatique,
                          "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF", LEchecOuverture),
              0);
  }
  TRef<ISessionUtilisateur> SessionCourante() { return FServeur->SessionCourante(); }
  // Texts alone, in the order the boxes appeared. Title and kind are checked on FMessages where
  // they matter.
  std::vector<String> TextesMessages() const {
    std::vector<String> r;
    for (const auto& m : FMessages) r.push_back(m.Texte);
    return r;
  }

  // Bounds the test to 120 seconds, since a dialog loop or a wait on the relay that does not end
  // would otherwise hold up the whole run.
  TChienDeGarde FChien{"the login to an administered server", std::chrono::seconds(120)};
  uint16_t FPort = 0;
  TRef<TDialoguesScript> FDialogues{NouveauRef<TDialoguesScript>()};
  TRef<TAbonneLogin> FAbonne{NouveauRef<TAbonneLogin>()};
  std::vector<TMessage> FMessages;
  // The answer given to each message box, whatever its kind. The default declines a confirmation.
  int32_t FReponseConfirmation = 7;
  // Stands in for the message box service: it records the box and answers at once. It is declared
  // after FMessages and FReponseConfirmation, which its callback uses; members are destroyed in
  // reverse order, so both outlive it.
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& ATexte, const String& ATitre, int32_t AGenre, uint32_t) {
                                      FMessages.push_back({ATexte, ATitre, AGenre});
                                      return FReponseConfirmation;
                                    },
                                    nullptr};
  TProcessusRelais FRelais;
  TPossedePartage<TServeurLogin> FServeur;
};

// These texts are compared letter for letter with what the user is shown, so a change of wording
// in the program must be carried over here.
const String CIncorrectServeur = u"Identifiant ou mot de passe incorrect"_s;
const String CTemporairement =
    u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard."_s;
const String CNonAuthentique = u"Ce serveur n'est pas authentique, veuillez contacter votre administrateur."_s;

// Three wrong passwords use up the three tries. The fourth entry holds the right password and
// would unlock the server if it were asked for, so a single entry left in the queue proves that
// the login stopped at three.
TEST_F(LoginServeurAdministre, TroisRefusTerminentLeLoginSansQuatriemeDialogue) {
  LancerRelais({});
  CreerServeur();
  FDialogues->Saisies = {Saisie(CMauvais), Saisie(CMauvais), Saisie(CMauvais), Saisie(CMotDePasseEssaiRelais)};
  EXPECT_FALSE(FServeur->Deverrouiller());
  EXPECT_EQ(FDialogues->Saisies.size(), 1u) << "the fourth dialog is never shown";
  EXPECT_EQ(TextesMessages(), (std::vector<String>{CIncorrectServeur, CIncorrectServeur, CIncorrectServeur}));
  for (const auto& m : FMessages) EXPECT_EQ(m.Genre, CGenreMessageInformation);
  // No title, no explanation; the login typed last (even refused) fills the next dialog.
  EXPECT_EQ(FDialogues->Titres[0], u"Identification|");
  EXPECT_EQ(FDialogues->LoginsInitiaux, (std::vector<String>{u"", u"essai", u"essai"}));
  EXPECT_TRUE(FServeur->EstVerrouille());
  EXPECT_TRUE(FServeur->GetMemorisationJeton()->GetJeton().EstNul());
  EXPECT_EQ(SessionCourante(), nullptr);
  EXPECT_TRUE(FAbonne->Evenements.empty());
}

// Failures other than a refused password show their message and ask again without costing a try.
struct TCasEchecGratuit {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
  // underscores, as GoogleTest requires.
  const char* Nom;
  // Called while a dialog with the right password is open, so the failure strikes the login that
  // follows it and owes nothing to the password.
  std::function<void(IEssaiAuthentificationRelais*)> Provoquer;
  String Message;
};

class EchecsSansEssai : public LoginServeurAdministre, public ::testing::WithParamInterface<TCasEchecGratuit> {};

// One refusal, one provoked failure, then success. The last dialog repeats the same credentials
// without touching the relay's switch again, so the provoked failure must affect one login and no
// more.
TEST_P(EchecsSansEssai, RefusPuisEchecGratuitPuisCorrectReussitAuTroisiemeDialogue) {
  LancerRelais({});
  CreerServeur();
  TRef<IEssaiAuthentificationRelais> LEssai = Essai();
  ASSERT_NE(LEssai, nullptr);
  const TCasEchecGratuit& c = GetParam();
  // The callback holds LEssai and c by reference. Both live until the end of the test, and the
  // entry is consumed inside Deverrouiller.
  FDialogues->Saisies = {Saisie(CMauvais), Saisie(CMotDePasseEssaiRelais, [&] { c.Provoquer(LEssai.Get()); }),
                         Saisie(CMotDePasseEssaiRelais)};
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_TRUE(FDialogues->Saisies.empty());
  EXPECT_EQ(TextesMessages(), (std::vector<String>{CIncorrectServeur, c.Message}));
  EXPECT_FALSE(FServeur->EstVerrouille());
  EXPECT_FALSE(FServeur->GetMemorisationJeton()->GetJeton().EstNul());
  // The failed attempts leave no event. On success the session event comes first and the login is
  // remembered afterwards.
  EXPECT_EQ(FAbonne->Evenements, (std::vector<String>{u"reussite essai 1 jeton", u"memorisation essai"}));
}

// Here the count is decisive. Two refusals leave one try out of three; if the provoked failure
// cost it, the login would end at three dialogs and return false. The fourth dialog, and the
// success it brings, show that the count stayed at two.
TEST_P(EchecsSansEssai, DeuxRefusEtUnEchecGratuitLaissentUnDernierEssai) {
  LancerRelais({});
  CreerServeur();
  TRef<IEssaiAuthentificationRelais> LEssai = Essai();
  ASSERT_NE(LEssai, nullptr);
  const TCasEchecGratuit& c = GetParam();
  FDialogues->Saisies = {Saisie(CMauvais), Saisie(CMauvais),
                         Saisie(CMotDePasseEssaiRelais, [&] { c.Provoquer(LEssai.Get()); }),
                         Saisie(CMotDePasseEssaiRelais)};
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_TRUE(FDialogues->Saisies.empty()) << "the fourth dialog is shown: the third failure cost nothing";
  EXPECT_EQ(TextesMessages(), (std::vector<String>{CIncorrectServeur, CIncorrectServeur, c.Message}));
  EXPECT_FALSE(FServeur->EstVerrouille());
}

// Two cases and two parametrised tests make four runs. The first case has the relay refuse one
// login for a while, the second has it answer with a response that the client does not accept as
// authentic; the user sees a different message for each.
INSTANTIATE_TEST_SUITE_P(
    Cas, EchecsSansEssai,
    ::testing::Values(TCasEchecGratuit{"ServeurRefusantLesLoginsUnMoment",
                                       [](IEssaiAuthentificationRelais* e) { e->RefuserProchainLogin(); },
                                       CTemporairement},
                      TCasEchecGratuit{"ServeurNonAuthentique",
                                       [](IEssaiAuthentificationRelais* e) { e->DefinirLongueurReponse(4); },
                                       CNonAuthentique}),
    [](const auto& AInfo) { return std::string(AInfo.param.Nom); });

TEST_F(LoginServeurAdministre, AnnulerLePremierDialogueRepondFauxSansMessage) {
  LancerRelais({});
  CreerServeur();
  // The credentials are valid, so a locked server can be explained by the cancel alone.
  FDialogues->Saisies = {TSaisie{false, u"essai"_s, CMotDePasseEssaiRelais}};
  EXPECT_FALSE(FServeur->Deverrouiller());
  EXPECT_EQ(FDialogues->Titres.size(), 1u);
  EXPECT_TRUE(FMessages.empty());
  EXPECT_TRUE(FServeur->EstVerrouille());
  EXPECT_TRUE(FAbonne->Evenements.empty());
}

TEST_F(LoginServeurAdministre, LeLoginEstRogneLeMotDePasseJamais) {
  LancerRelais({});
  CreerServeur();
  // The login with blanks around it is trimmed, while the blank after the password is kept and
  // makes it wrong. The second dialog is already filled with "essai", so trimming happens before
  // the login is reused.
  FDialogues->Saisies = {TSaisie{true, u"  essai "_s, u"Relais-Essai-1 "_s},
                         TSaisie{true, u" essai"_s, CMotDePasseEssaiRelais}};
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_EQ(TextesMessages(), std::vector<String>{CIncorrectServeur}) << "a password with a blank is another password";
  EXPECT_EQ(FDialogues->LoginsInitiaux, (std::vector<String>{u"", u"essai"}));
  EXPECT_EQ(FServeur->GetDernierLogin().ValeurEnClair(), u"essai");
  // The credentials kept for one silent login again: the login trimmed, the password as typed.
  String LLogin;
  TTexteSecret LMotDePasse;
  ASSERT_TRUE(FServeur->ExtraireIdentifiants(LLogin, LMotDePasse));
  EXPECT_EQ(LLogin, u"essai");
  EXPECT_EQ(LMotDePasse.Vue(), CMotDePasseEssaiRelais);
}

// Follows one session from the login to the lock: no rights before, the session and its rights
// after, nothing new when unlocking is asked for again, and everything gone once locked.
TEST_F(LoginServeurAdministre, UnLoginOuvreLaSessionAvecSesDroits) {
  LancerRelais({});
  CreerServeur();
  EXPECT_EQ(FServeur->GetDroitAdministrationServeur(), nullptr);
  FDialogues->Saisies = {Saisie(CMotDePasseEssaiRelais)};
  ASSERT_TRUE(FServeur->Deverrouiller());
  TRef<ISessionUtilisateur> s = SessionCourante();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetIdSession(), FServeur->GetMemorisationJeton()->GetJeton()) << "the session is keyed by the token";
  EXPECT_EQ(s->GetQui()->GetIdent(), 1u);
  TRef<IDroitAdministrationServeur> d = FServeur->GetDroitAdministrationServeur();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->PeutArreterServeur()) << "a normal user gets the super-administrator's rights";
  // The server accepts the administration calls now.
  EXPECT_NO_THROW(FServeur->GetServiceAdministrationApplicatifServeur()->AffecterLibelles(u"Relais"_s, u""_s));
  // Asking again on an unlocked server: no dialog, an empty login remembered, true.
  FAbonne->Evenements.clear();
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_EQ(FDialogues->Titres.size(), 1u);
  // There is no "reussite" here: an unlocked server opens no second session and keeps the one it
  // has.
  EXPECT_EQ(FAbonne->Evenements, std::vector<String>{u"memorisation "});
  // Locking logs out: the session is closed and the token forgotten.
  FAbonne->Evenements.clear();
  FServeur->Verrouiller(true);
  EXPECT_EQ(FAbonne->Evenements, std::vector<String>{u"delogin verrouillage"});
  EXPECT_EQ(SessionCourante(), nullptr);
  EXPECT_EQ(FServeur->GetDroitAdministrationServeur(), nullptr);
}

TEST_F(LoginServeurAdministre, ServeurSansServiceDAuthentificationDeverrouilleSansDialogue) {
  LancerRelais({"--sans-authentification"});
  CreerServeur();
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_TRUE(FDialogues->Titres.empty());
  EXPECT_TRUE(FMessages.empty());
  EXPECT_FALSE(FServeur->EstVerrouille());
  // The success is announced with an empty login, identifier 0 and no token. Unlocking the
  // interface does not depend on a session.
  EXPECT_EQ(FAbonne->Evenements, (std::vector<String>{u"reussite  0 sans jeton", u"memorisation "}));
  // Every call still goes through the server's own checks.
  TRef<IServiceAdministrationApplicatifServeur> a = FServeur->GetServiceAdministrationApplicatifServeur();
  EXPECT_ANY_THROW(a->AffecterLibelles(u"Relais"_s, u""_s));
}

TEST_F(LoginServeurAdministre, ServeurNonConnecteJamaisDeverrouille) {
  FPort = 9;  // nobody listens on the discard port of the loopback
  // The second argument skips the wait for a connection that cannot come.
  CreerServeur(false, false);
  ASSERT_FALSE(FServeur->EstConnecte());
  EXPECT_FALSE(FServeur->Deverrouiller());
  EXPECT_TRUE(FDialogues->Titres.empty());
  EXPECT_TRUE(FServeur->EstVerrouille());
  EXPECT_TRUE(FAbonne->Evenements.empty());
}

// The key is stored before the relay starts, and the relay is told which user to log in. The event
// then carries a token and identifier 1, as for a password login, but an empty login since nobody
// typed one.
TEST_F(LoginServeurAdministre, AuthentificationAutomatiqueSansDialogueNiIdentifiantsMemorises) {
  EcrireCleAutomatique();
  LancerRelais({"--authentification-automatique", "essai"});
  CreerServeur();
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_TRUE(FDialogues->Titres.empty());
  EXPECT_TRUE(FMessages.empty());
  EXPECT_FALSE(FServeur->EstVerrouille());
  EXPECT_EQ(FAbonne->Evenements, (std::vector<String>{u"reussite  1 jeton", u"memorisation "}));
  EXPECT_EQ(FAbonne->Jetons[0], FServeur->GetMemorisationJeton()->GetJeton());
  String LLogin;
  TTexteSecret LMotDePasse;
  EXPECT_FALSE(FServeur->ExtraireIdentifiants(LLogin, LMotDePasse)) << "nothing is kept for a login again";
  ASSERT_NE(SessionCourante(), nullptr);
  EXPECT_NO_THROW(FServeur->GetServiceAdministrationApplicatifServeur()->AffecterLibelles(u"Relais"_s, u""_s));
}

TEST_F(LoginServeurAdministre, SansCleAutomatiqueLeDialogueEstDemande) {
  // The relay grants the login only with the shared key: without it the dialog comes.
  LancerRelais({"--authentification-automatique", "essai"});
  CreerServeur();
  // The same relay option as in the test before, but no key was written. The password remains a
  // way in, and the one dialog is enough to unlock.
  FDialogues->Saisies = {Saisie(CMotDePasseEssaiRelais)};
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_EQ(FDialogues->Titres.size(), 1u);
}

TEST_F(LoginServeurAdministre, HebergementRefuseDemandeQuandMemeAuServeur) {
  LancerRelais({});
  CreerServeur();
  // Set after CreerServeur, which has waited for the queue to empty. The mode read from the relay
  // after the connection would otherwise replace this value.
  FServeur->SetModeDeverrouillageHebergement(MDSH_Orvik);
  FReponseConfirmation = 7;  // No
  FDialogues->Saisies = {Saisie(CMotDePasseEssaiRelais)};
  EXPECT_TRUE(FServeur->Deverrouiller());
  ASSERT_FALSE(FMessages.empty());
  // The question is the first box shown. Answering No does not end the unlocking: the usual
  // identification dialog follows and succeeds.
  EXPECT_EQ(FMessages[0], (TMessage{u"Voulez-vous déverrouiller l'interface utilisateur ?"_s,
                                    u"SPECIAL HEBERGEMENT !!!"_s, CGenreMessageConfirmation}));
  EXPECT_EQ(FDialogues->Titres.size(), 1u);
}

// Two logins in one call: the automatic one opens a session for identifier 1, which lets the
// super-administrator be created, and the new user is then logged in under identifier 2.
TEST_F(LoginServeurAdministre, PremierSuperAdministrateurCreeApresLAuthentificationAutomatique) {
  EcrireCleAutomatique();
  LancerRelais({"--authentification-automatique", "essai", "--premier-super-administrateur"});
  CreerServeur(true);
  // "court" has 5 characters and no digit, against a minimum of 8 and at least one digit, so it is
  // refused. "Admin-2027" has 10 characters and four digits and passes.
  FDialogues->SaisiesSuperAdministrateur = {{true, u"Durand"_s, u"Anne"_s, u"admin"_s, u"court"_s},
                                            {true, u"Durand"_s, u"Anne"_s, u"admin"_s, u"Admin-2027"_s}};
  EXPECT_TRUE(FServeur->Deverrouiller());
  EXPECT_TRUE(FDialogues->Titres.empty()) << "no identification dialog";
  ASSERT_EQ(FDialogues->TitresSuperAdministrateur.size(), 2u);
  EXPECT_EQ(FDialogues->TitresSuperAdministrateur[0], u"Création d'un superadministrateur");
  // Just the beginning of the explanation is compared, which leaves the rest of the text free to
  // change.
  EXPECT_EQ(FDialogues->Explication.substr(0, 48), u"La mise en service de la base nécessite la créat");
  EXPECT_EQ(FDialogues->Regles.first, 8);
  EXPECT_TRUE(FDialogues->Regles.second.Contient(OGMDP_AvecAuMoinsUnChiffre));
  // The refusal in an error box, then the dialog again with what was typed.
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0].Texte, u"Le mot de passe ne respecte pas les règles de sécurité.");
  EXPECT_EQ(FMessages[0].Genre, CGenreMessageErreur);
  EXPECT_EQ(FDialogues->PrerempliSuperAdministrateur, (std::vector<String>{u"||", u"Durand|Anne|admin"}));
  // The new super-administrator is logged in at once: a second session, his own.
  EXPECT_EQ(FAbonne->Evenements,
            (std::vector<String>{u"reussite  1 jeton", u"reussite admin 2 jeton", u"memorisation admin"}));
  ASSERT_EQ(FAbonne->Jetons.size(), 2u);
  EXPECT_NE(FAbonne->Jetons[0], FAbonne->Jetons[1]);
  EXPECT_EQ(FServeur->GetMemorisationJeton()->GetJeton(), FAbonne->Jetons[1]);
  EXPECT_EQ(FServeur->GetDernierLogin().ValeurEnClair(), u"admin");
  ASSERT_NE(SessionCourante(), nullptr);
  EXPECT_EQ(SessionCourante()->GetQui()->GetIdent(), 2u);
  EXPECT_FALSE(FServeur->EstVerrouille());
}

TEST_F(LoginServeurAdministre, PremierSuperAdministrateurAnnuleLaisseLeServeurVerrouille) {
  EcrireCleAutomatique();
  LancerRelais({"--authentification-automatique", "essai", "--premier-super-administrateur"});
  CreerServeur(true);
  // One entry whose Valider is false. The automatic login has already succeeded by then, so its
  // token has to be forgotten for the server to stay locked.
  FDialogues->SaisiesSuperAdministrateur = {{false}};
  EXPECT_FALSE(FServeur->Deverrouiller());
  EXPECT_TRUE(FServeur->EstVerrouille());
  EXPECT_TRUE(FServeur->GetMemorisationJeton()->GetJeton().EstNul()) << "the automatic login is dropped";
  EXPECT_EQ(SessionCourante(), nullptr);
}

// A login made while the user base is not ready is completed later by a deferred treatment. The
// test moves the relay from waiting to ready and watches the token: unchanged during the wait,
// replaced once, and no third login after that.
TEST_F(LoginServeurAdministre, BasePreteReloguerEnSilenceUneFois) {
  LancerRelais({});
  CreerServeur();
  TRef<IEssaiAuthentificationRelais> LEssai = Essai();
  ASSERT_NE(LEssai, nullptr);
  FDialogues->Saisies = {Saisie(CMotDePasseEssaiRelais)};
  ASSERT_TRUE(FServeur->Deverrouiller());
  const TGUID LPremierJeton = FServeur->GetMemorisationJeton()->GetJeton();
  // This reference keeps the first session object alive to the end of the test. The null lookup
  // further down therefore means that the manager has dropped the session.
  TRef<ISessionUtilisateur> LPremiere = SessionCourante();
  ASSERT_NE(LPremiere, nullptr);
  // The server prepares its user base: the deferred login waits.
  LEssai->DefinirEtatBaseUtilisateurs(static_cast<int32_t>(EBUP_EnAttente));
  FAbonne->Evenements.clear();
  // Sent through the list of subscribers, so FAbonne records "base prete" along with whatever the
  // notice sets off in the server.
  FServeur->GetAbonnesLogin().Diffuser(
      [](IAbonneEvenementLoginServeurAdministre& a) { a.SurServeurBaseUtilisateursPret(); });
  ASSERT_TRUE(FGestion->TraitementsEnAttente());
  // Several passes, because one would not tell a treatment that stays in the queue from one that
  // has yet to run.
  for (int i = 0; i < 3; ++i) FGestion->ExecuterFile(true);
  EXPECT_TRUE(FGestion->TraitementsEnAttente()) << "waiting while the base is being prepared";
  EXPECT_EQ(FServeur->GetMemorisationJeton()->GetJeton(), LPremierJeton);
  // Ready: one login again, silent, with the remembered credentials; a new session replaces the first.
  LEssai->DefinirEtatBaseUtilisateurs(static_cast<int32_t>(EBUP_Prete));
  ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  // The silent login announces its success but neither a logout nor a remembered login.
  EXPECT_EQ(FAbonne->Evenements, (std::vector<String>{u"base prete", u"reussite essai 1 jeton"}));
  const TGUID LNouveauJeton = FServeur->GetMemorisationJeton()->GetJeton();
  EXPECT_FALSE(LNouveauJeton.EstNul());
  EXPECT_NE(LNouveauJeton, LPremierJeton);
  EXPECT_EQ(FServeur->GetGestionSessions()->GetSession(LPremierJeton), nullptr) << "the first session is closed";
  ASSERT_NE(SessionCourante(), nullptr);
  EXPECT_EQ(SessionCourante()->GetIdSession(), LNouveauJeton);
  EXPECT_TRUE(FDialogues->Saisies.empty());
  EXPECT_EQ(FDialogues->Titres.size(), 1u) << "no dialog for the login again";
  EXPECT_FALSE(FServeur->EstVerrouille());
  EXPECT_NO_THROW(FServeur->GetServiceAdministrationApplicatifServeur()->AffecterLibelles(u"Relais"_s, u""_s));
  // The credentials served once: a second notice finds none and locks the server.
  FServeur->GetAbonnesLogin().Diffuser(
      [](IAbonneEvenementLoginServeurAdministre& a) { a.SurServeurBaseUtilisateursPret(); });
  // The queue empties this time too, but the treatment has no credentials to log in with and the
  // relay is not asked for a new session.
  ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  EXPECT_TRUE(FServeur->EstVerrouille());
}

TEST_F(LoginServeurAdministre, BaseNonConnecteeOuServeurVerrouilleRienNeSeFait) {
  LancerRelais({});
  CreerServeur();
  TRef<IEssaiAuthentificationRelais> LEssai = Essai();
  ASSERT_NE(LEssai, nullptr);
  // The same notice is sent twice, once while the server is locked and once after a login, and the
  // state of the queue is compared.
  auto Annoncer = [&] {
    FServeur->GetAbonnesLogin().Diffuser(
        [](IAbonneEvenementLoginServeurAdministre& a) { a.SurServeurBaseUtilisateursPret(); });
  };
  // Locked: nothing is queued.
  Annoncer();
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
  FDialogues->Saisies = {Saisie(CMotDePasseEssaiRelais)};
  ASSERT_TRUE(FServeur->Deverrouiller());
  const TGUID LJeton = FServeur->GetMemorisationJeton()->GetJeton();
  // A base that is not connected drops the treatment.
  LEssai->DefinirEtatBaseUtilisateurs(static_cast<int32_t>(EBUP_NonConnecte));
  Annoncer();
  ASSERT_TRUE(FGestion->TraitementsEnAttente());
  // A single pass is enough to empty the queue, whereas a base still being prepared keeps the
  // treatment waiting. The token is unchanged, so no new login took place.
  FGestion->ExecuterFile(true);
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
  EXPECT_EQ(FServeur->GetMemorisationJeton()->GetJeton(), LJeton);
  EXPECT_FALSE(FServeur->EstVerrouille());
}

// The session a login opens, by the user's identifier (no server needed: the console's own sessions).
TEST_F(LoginServeurAdministre, SessionSelonLIdentifiant) {
  FPort = 9;
  CreerServeur(false, false);
  // A second session creator, apart from the server's own. Its methods are called directly, so the
  // identifiers can be chosen at will without a relay to grant them.
  TPossede<TGestionCreationSessionUtilisateur> c = NouveauPossede<TGestionCreationSessionUtilisateur>(
      FServeur.Get(), FServeur->GetGestionSessions(), FGestion.Get());
  struct TCas {
    const char* Nom;
    uint32_t Ident;
    bool Administration1;
    bool PeutArreter;
  };
  // Identifier 7 stands for an ordinary user. Both cases may stop the server; DroitAdministration1
  // is what tells the user from the anonymous one.
  for (const TCas& k : {TCas{"utilisateur", 7, true, true}, TCas{"anonyme", CIdentUtilisateurAnonyme, false, true}}) {
    SCOPED_TRACE(k.Nom);
    // A fresh token for each case. The session found afterwards must carry it, which shows that
    // the second case replaced the current session of the first.
    const TGUID LJeton = TGUID::Nouveau();
    c->SurReussiteLogin(TypeLoginChiffre(), LJeton, k.Ident);
    TRef<ISessionUtilisateur> s = FServeur->SessionCourante();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetIdSession(), LJeton);
    EXPECT_EQ(s->GetQui()->GetIdent(), k.Ident);
    TRef<IDroitAdministrationServeur> d = FServeur->GetDroitAdministrationServeur();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DroitAdministration1(), k.Administration1);
    EXPECT_EQ(d->PeutArreterServeur(), k.PeutArreter);
  }
  String LMessage;
  // If nothing were thrown, LMessage would stay empty and the comparison after the block would
  // fail.
  try {
    c->SurReussiteLogin(TypeLoginChiffre(), TGUID::Nouveau(), CIdentUtilisateurInvalide);
  } catch (const Exception& e) {
    LMessage = e.Message();
  }
  EXPECT_EQ(LMessage, u"Aucun Qui trouvé pour cette session !");
  // Not connected: a ready notice queues nothing; a logout on lock has no service to call.
  FServeur->Verrouiller(false);
  c->SurServeurBaseUtilisateursPret();
  EXPECT_FALSE(FGestion->TraitementsEnAttente());
  EXPECT_NO_THROW(c->SurDeLogin(true));
}

// The tab control of the main window, as far as the deferred unlock looks at it.
class TControleAffichageEssai : public TControleAffichageEntite {
 public:
  void Reconstruire() override {}
  void MasquerEcrans() override {}
  bool ActiverOnglet(const String&) override { return true; }
};

// Reports the main window as minimised or not from a plain field that the test sets. Messages are
// discarded.
class TPlateformeEssai : public TApplicationPlateforme {
 public:
  void AfficherInformation(const String&) override {}
  void AfficherErreur(const String&) override {}
  bool FenetrePrincipaleReduite() override { return Reduite; }
  bool Reduite = false;
};

TEST_F(LoginServeurAdministre, DeverrouillageDiffereSeulementServeurAfficheEtFenetreVisible) {
  LancerRelais({});
  CreerServeur();
  TControleAffichageEssai LControle;
  TPlateformeEssai LPlateforme;
  // Declared after LPlateforme, so the hook is gone before the object it points to is destroyed.
  const TCrochetTemporaire LPlateformeEssai(DefinirApplicationPlateforme, &LPlateforme, nullptr);
  // Queues a new treatment and waits until the queue is empty, so the checks that follow see its
  // final effect. It reads FServeur at each call.
  auto Deverrouillage = [&] {
    TRef<ITraitementDiffere> t(NouveauRef<TTraitementDiffereDeverrouillerGestionServeurAdministre>(FServeur.Get()));
    FGestion->Ajouter(t, true);
    EXPECT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  };
  // One entry for the whole test. A dialog offered too early would use it up and show in Titres at
  // once.
  FDialogues->Saisies = {Saisie(CMotDePasseEssaiRelais)};
  // Not shown: no login offered.
  Deverrouillage();
  EXPECT_TRUE(FDialogues->Titres.empty());
  // Shown, main window minimised: none either.
  FServeur->SetControleAffichage(&LControle);
  LPlateforme.Reduite = true;
  Deverrouillage();
  EXPECT_TRUE(FDialogues->Titres.empty());
  // Shown and visible: the login, once.
  LPlateforme.Reduite = false;
  Deverrouillage();
  EXPECT_EQ(FDialogues->Titres.size(), 1u);
  EXPECT_FALSE(FServeur->EstVerrouille());
  // Unlocked: nothing more.
  Deverrouillage();
  EXPECT_EQ(FDialogues->Titres.size(), 1u);
  // A server freed before the treatment runs: the treatment does nothing.
  TRef<ITraitementDiffere> t(NouveauRef<TTraitementDiffereDeverrouillerGestionServeurAdministre>(FServeur.Get()));
  FGestion->Ajouter(t, true);
  // LControle is a local of this test, so the server lets go of it before either is destroyed.
  FServeur->SetControleAffichage(nullptr);
  FServeur.Reset();
  EXPECT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
}

TEST_F(LoginServeurAdministre, VerrouillerDelogueSurLeServeur) {
  LancerRelais({});
  CreerServeur();
  // One entry for each of the two unlocks: the lock between them forgets the session, and the
  // dialog comes back.
  FDialogues->Saisies = {Saisie(CMotDePasseEssaiRelais), Saisie(CMotDePasseEssaiRelais)};
  ASSERT_TRUE(FServeur->Deverrouiller());
  const TGUID LAncien = FServeur->GetMemorisationJeton()->GetJeton();
  // A logout that is not a lock leaves the server's session alone.
  FServeur->GetAbonnesLogin().Diffuser([](IAbonneEvenementLoginServeurAdministre& a) { a.SurDeLogin(false); });
  // Locking logs out on the server: the former token no longer opens anything there.
  FServeur->Verrouiller(true);
  ASSERT_TRUE(FServeur->Deverrouiller());
  TRef<IServiceAdministrationApplicatifServeur> a = FServeur->GetServiceAdministrationApplicatifServeur();
  EXPECT_NO_THROW(a->AffecterLibelles(u"Relais"_s, u""_s));
  const TGUID LNouveau = FServeur->GetMemorisationJeton()->GetJeton();
  // Puts the old token back on the client's side, so the next call goes out under the closed
  // session. The same call has just succeeded with the new token, which leaves the token as the
  // one difference.
  FServeur->GetMemorisationJeton()->MemoriserJeton(LAncien);
  String LMessage;
  try {
    a->AffecterLibelles(u"Relais"_s, u""_s);
  } catch (const Exception& e) {
    LMessage = e.Message();
  }
  EXPECT_EQ(LMessage, u"Erreur. Session utilisateur invalide") << "the relay closed that session";
  // The valid token is put back, so the server is taken down with the session it really has.
  FServeur->GetMemorisationJeton()->MemoriserJeton(LNouveau);
}

}  // namespace
