// An administered server object of the console against the test relay run as
// a separate process playing an administered server: connection and state,
// the labels the server announces, the compatibility check by version and
// application, lost connections and reconnection driven by the injectable
// clock, and the unconnected captions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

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
#include "base/ClasseFinalisable.h"
#include "base/KVTickCount.h"
#include "communication/ServiceProxies.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "platform/DossiersProgramme.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "users/Authentification.h"
#include "users/Utilisateurs.h"

namespace {

// Concrete server whose abstract hooks are reduced to stubs: the factories return null and the
// session and connection hooks do nothing, so what a test observes comes from the base class. The
// public fields are the levers and probes. A test sets ReponseDeverrouiller and ParametresService
// before acting, then reads the two counters.
class TServeurSignale : public TGestionServeurAdministreSignale {
 public:
  using TGestionServeurAdministreSignale::TGestionServeurAdministreSignale;
  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override { return nullptr; }
  // Counts the request before answering, so a refused unlock is counted as well. With the default
  // answer false, ModifierLibelles raises the counter to 1 and must then give up without opening
  // its dialog.
  bool Deverrouiller() override {
    ++Deverrouillages;
    return ReponseDeverrouiller;
  }
  TGestionOptionsDynamiques* CreerGestionOptionsDynamiques() override { return nullptr; }
  void InitialiserSessions() override {}
  void ActualiserActionConnexion() override {}
  void ExecuterActionConnexion() override {}
  // Puts the step number into the caption, so a test can read from the text which step the base
  // class chose: step 1 gives "Etape 1".
  String GetLibelleActionServiceWindows(uint8_t AEtape) override {
    return u"Etape " + Utf8VersChaine(std::to_string(AEtape));
  }
  // Null until a test fills ParametresService; the test of the system service actions does so
  // before it uses the action.
  TRef<IParametresServicesNT> GetParametresServiceWindows() override { return ParametresService; }
  void TerminerApplicationPourMaj() override { ++ArretsPourMaj; }
  bool ReponseDeverrouiller = false;
  int Deverrouillages = 0;
  int ArretsPourMaj = 0;
  TRef<IParametresServicesNT> ParametresService;
};

// Records what the server tells its subscribers, in order, so that tests can compare whole
// histories and not just the last value.
class TAbonneServeur : public TImplemente<TObjetInterfacable, IAbonneGestionServeurAdministre> {
 public:
  TAbonneServeur() : TImplemente(true) {}
  void SurSignalement(TGestionServeurAdministre*) override {}
  // Reads the state from the server at the time of the notice and drops a repeat of the last one.
  // Notices read as stopped, stopped, off leave two entries. A state that comes back after another
  // one is recorded again, so the list shows transitions and not the number of notices.
  void SurChangementEtat(TGestionServeurAdministre* s) override {
    const uint8_t e = s->GetEtat();
    if (Etats.empty() || Etats.back() != e) Etats.push_back(e);
  }
  // Unlike the states, captions are kept without filtering: a superfluous notice shows up as a
  // second entry and fails the comparisons of the whole vector.
  void SurModificationLibelles(TGestionServeurAdministre* s) override { Libelles.push_back(s->GetLibelle()); }
  std::vector<uint8_t> Etats;
  std::vector<String> Libelles;
};

// Collects the messages meant for the user instead of displaying them. It takes effect only while
// a test has installed it through DefinirApplicationPlateforme.
class TPlateformeServeur : public TApplicationPlateforme {
 public:
  void AfficherInformation(const String& AMessage) override { Informations.push_back(AMessage); }
  void AfficherErreur(const String& AMessage) override { Erreurs.push_back(AMessage); }
  std::vector<String> Informations, Erreurs;
};

// Turns the outcome of a call into a string that can be compared: the message of the Exception
// raised, or a fixed text when nothing was raised, so a call that wrongly succeeds fails with a
// readable difference. Something thrown that is not an Exception is not caught here and goes on to
// the test framework.
String MessageDeServeur(const std::function<void()>& AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(pas d'erreur)"_s;
}

// Common ground of the tests: a relay process, one or two server objects that talk to it, a
// subscriber and a hand-driven clock. The usual order is LancerRelais, then CreerServeur, then a
// wait for the connection, then Identifier when the calls need a session.
class ServeurAdministre : public ConsoleEssai {
 protected:
  void SetUp() override { PreparerConsole("serveuradmin"); }
  // The order matters. The servers go first, because they were built on raw pointers to the
  // console's objects and would otherwise see the relay vanish; then the relay is stopped, and
  // only then is the console freed. The test on Pid covers tests that launch no relay.
  void TearDown() override {
    if (FServeur) FServeur.Reset();
    FServeur2.Reset();
    if (FRelais.Pid() >= 0) FRelais.Arreter();
    LibererConsole();
  }

  // Launches the relay on FPort and stores the port it reports. FPort starts at 0, which leaves
  // the choice of a port open; a second launch in the same test would ask for the previous port
  // again unless FPort is put back to 0. The ASSERT leaves only this helper, so the calling test
  // goes on after a failed launch.
  void LancerRelais(std::vector<std::string> AArguments) {
    AArguments.insert(AArguments.begin(), {"--tcp", "127.0.0.1:" + std::to_string(FPort)});
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, AArguments));
    FPort = FRelais.PortTcp();
  }
  // Builds a server aimed at the current FPort, so the relay must have been launched before.
  // FClientSvcMaj is also read here: a test that wants an update client must set it before the
  // call. The server is returned without a subscriber, which is what the second server of the
  // tests relies on.
  TPossedePartage<TServeurSignale> NouveauServeur() {
    TRef<IInstanciateurPointDAttache> i = PointDAttacheLocal(FPort);
    TPossedePartage<TServeurSignale> s = NouveauPossedePartage<TServeurSignale>(
        i.Get(), 0, String(), nullptr, FGestion.Get(), FConsole.Get(), false, u"IconeRelais", u"IconeRelais64",
        GAO_Relais, FAttente.Get(), nullptr, FClientSvcMaj);
    // The server reads FMaintenant at every call of its clock, so a test moves time by assigning
    // the field. The assignment comes after the construction: whatever the constructor already ran
    // used the default clock. The lambda holds the fixture, so the server must not outlive it.
    s->Horloge = [this] { return FMaintenant; };
    s->SetAdresse(u"127.0.0.1");
    return s;
  }
  // The subscriber is added once the server exists, so notices raised during the construction are
  // not in its lists.
  void CreerServeur() {
    FServeur = NouveauServeur();
    FServeur->GetAbonnes().Abonner(FAbonne.Get());
  }

  // A login as the next step makes it: the channel key, then the token every call carries.
  void Identifier(TServeurSignale* AServeur = nullptr) {
    TServeurSignale* s = AServeur ? AServeur : FServeur.Get();
    // The reference is held for the whole exchange because the callback below uses the raw pointer
    // taken from it.
    TRef<IInterlocuteur> LImage = s->GetInterlocuteurConnecte();
    // The channel key is changed from inside the exchange, through the callback that receives the
    // secret, while the token is only known from the result. Hence the order: key during the
    // exchange, token after it, unlocking last. Locking would forget the token, so the unlock must
    // not be replaced by a lock and unlock pair.
    const TypeResultatEchangeLogin r =
        ExecuterEchangeLogin(s->GetServiceASAuthentification().Get(), TypeLoginChiffre::Create(CLoginEssaiRelais),
                             MotDePasseChiffreTelQuel(CMotDePasseEssaiRelais),
                             [&](const TBytes& ASecret) { ChangerCleChiffrementCanal(LImage.Get(), ASecret); });
    s->GetMemorisationJeton()->MemoriserJeton(r.Jeton);
    s->Verrouiller(false);
  }

  TChienDeGarde FChien{"an administered server against the relay", std::chrono::seconds(120)};
  uint16_t FPort = 0;
  // Test time, in the unit of TickCountCourant since one test assigns it from there. It stands
  // still until a test changes it, so nothing that waits for this clock comes due by itself.
  int64_t FMaintenant = 1000000;
  TRef<TAbonneServeur> FAbonne{NouveauRef<TAbonneServeur>()};
  // Declared before the two servers, so it is destroyed after them even if TearDown did not
  // release them.
  TProcessusRelais FRelais;
  TPossedePartage<TServeurSignale> FServeur;
  TPossedePartage<TServeurSignale> FServeur2;
  // Not owned. The test that sets it keeps the client alive itself and releases the server before
  // the client goes.
  IClientSvcMajSecondaire* FClientSvcMaj = nullptr;
};

TEST_F(ServeurAdministre, ConnexionEtatLibellesPuisCoupureEtReconnexion) {
  LancerRelais({"--administre", "2024.0.1.2"});
  CreerServeur();
  // The connection is made in the background, so it is polled for; if it never comes, the server's
  // last error is printed as the reason.
  ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurArrete);
  String LImage, LLibelle;
  FServeur->GetLibelleEtat(LImage, LLibelle);
  EXPECT_EQ(LImage, u"DiodeRouge");
  EXPECT_EQ(LLibelle, u"Arrêté");
  EXPECT_TRUE(FServeur->EstVerrouille()) << "every new connection requires a login";
  EXPECT_TRUE(FServeur->GetActualisationActive());
  EXPECT_EQ(FServeur->GetInformationApplication()->GetVersion(), CVersionConsole);
  EXPECT_EQ(FServeur->GetGenreEntite(), CGenreEntiteServeurDistant);
  EXPECT_TRUE(FServeur->EstServiceDisponible(IServiceAdministrationApplicatifServeur::IID));
  EXPECT_NE(FServeur->GetInterlocuteurDeRole(CRoleConnexionPrincipaleServeur), nullptr);
  // A label change from the server reaches the tile's subscribers once; the same labels, nobody.
  FServeur->SurChangementsLibelles(u"Relais"_s, u"Lycée"_s);
  // The same pair a second time must leave the subscriber's list at one entry. The caption joins
  // the name and the description with a line break, which is how the two arguments become a single
  // string.
  FServeur->SurChangementsLibelles(u"Relais"_s, u"Lycée"_s);
  EXPECT_EQ(FAbonne->Libelles, std::vector<String>{u"Relais\r\nLycée"});
  // The hosting unlock mode is read after the connection (the relay has none).
  EXPECT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  EXPECT_EQ(FServeur->GetModeDeverrouillageHebergement(), MDSH_Aucun);

  // The relay drops every connection: back to the unconnected states.
  ASSERT_EQ(kill(FRelais.Pid(), SIGUSR1), 0);
  ASSERT_TRUE(Attendre([&] { return !FServeur->EstConnecte(); }));
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurEteint);
  FServeur->GetLibelleEtat(LImage, LLibelle);
  EXPECT_EQ(LImage, u"");
  EXPECT_EQ(LLibelle, u"Inaccessible");
  EXPECT_FALSE(FServeur->GetActualisationActive());
  EXPECT_FALSE(FServeur->EstVerrouille());
  // The whole history is compared: connected to a stopped server, then off. No "off" precedes the
  // connection, so the starting state was never announced to this subscriber, and repeats were
  // already folded by it.
  EXPECT_EQ(FAbonne->Etats, (std::vector<uint8_t>{CEtatServeurArrete, CEtatServeurEteint}));

  // The relay listens again once it says so: a single attempt (the clock stands) must not come before.
  ASSERT_TRUE(FRelais.AttendreLigne("coupure", 30000));
  // Nothing before the next attempt; then the reconnection service connects again.
  // (The first run of the service, during the creation's connection wait, read the real clock.)
  // An attempt made before the relay listens again fails with the stack's error: the clock then
  // moves on to the next one.
  FServeur->SurErreur(String());
  // A first run at real time t set the next attempt no later than t plus one interval. The present
  // real time is at or after t, so now plus one interval is certain to reach that attempt, whereas
  // the fixture's initial value could lie far before it.
  FMaintenant = TickCountCourant() + CIntervalleReconnexion;
  ASSERT_TRUE(Attendre(
      [&] {
        // A non-empty error while not connected means an attempt has failed. The error is cleared
        // before the clock moves, so one failure advances the time by one interval only; left in
        // place, it would push the clock forward at every poll. If a first attempt fails, the
        // second comes due one interval later, and so on until the connection or the 10000 limit.
        if (!FServeur->EstConnecte() && !FServeur->GetDerniereErreur().empty()) {
          FServeur->SurErreur(String());
          FMaintenant += CIntervalleReconnexion;
        }
        return FServeur->EstConnecte();
      },
      10000))
      << ChaineVersUtf8(FServeur->GetDerniereErreur());
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurArrete);
}

TEST_F(ServeurAdministre, LibellesDuServeurApresLoginPuisVerrouillage) {
  LancerRelais({"--administre", "2024.0.1.2"});
  CreerServeur();
  ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  // The proxy is fetched before the login and used again after it and after the locking. What
  // changes between those calls is the memorised token and the channel key, not the proxy.
  TRef<IServiceAdministrationApplicatifServeur> a = FServeur->GetServiceAdministrationApplicatifServeur();
  EXPECT_EQ(MessageDeServeur([&] { a->AffecterLibelles(u"Relais"_s, u"Lycée"_s); }),
            u"L'accès est interdit aux utilisateurs non authentifiés.");
  // A login as the next step does it: the channel key, then the token every call carries.
  TRef<IInterlocuteur> LImage = FServeur->GetInterlocuteurConnecte();
  // The steps of Identifier written out, because LImage is needed again further down: the second
  // login takes place over the same connection and changes the key of the same channel.
  const TypeResultatEchangeLogin r =
      ExecuterEchangeLogin(FServeur->GetServiceASAuthentification().Get(), TypeLoginChiffre::Create(CLoginEssaiRelais),
                           MotDePasseChiffreTelQuel(CMotDePasseEssaiRelais),
                           [&](const TBytes& ASecret) { ChangerCleChiffrementCanal(LImage.Get(), ASecret); });
  FServeur->GetMemorisationJeton()->MemoriserJeton(r.Jeton);
  FServeur->Verrouiller(false);
  // The server echoes the change by its notification: the captions follow, subscribers are told.
  a->AffecterLibelles(u"Relais"_s, u"Lycée"_s);
  // The labels are not set by the call itself but by the notice that comes back, so they must be
  // waited for; a check straight after the call could still find the list empty.
  ASSERT_TRUE(Attendre([&] { return !FAbonne->Libelles.empty(); }));
  EXPECT_EQ(FAbonne->Libelles, std::vector<String>{u"Relais\r\nLycée"});
  EXPECT_EQ(FServeur->GetNom(), u"Relais");
  // Locking forgets the token and the channel key: calls are refused again.
  FServeur->Verrouiller(true);
  EXPECT_EQ(FServeur->GetMemorisationJeton()->GetJeton(), TGUID());
  EXPECT_EQ(MessageDeServeur([&] { a->AffecterLibelles(u"Autre"_s, u""_s); }),
            u"L'accès est interdit aux utilisateurs non authentifiés.");
  // Stopping the server application is refused too: the refusal is shown, the server stays.
  TPlateformeServeur LPlateforme;
  // The hook is declared after the object it points to, so it is undone first at the end of the
  // test and the global pointer does not outlast LPlateforme.
  const TCrochetTemporaire LPlateformeServeur(DefinirApplicationPlateforme, &LPlateforme, nullptr);
  ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  FServeur->ArreterApplication();
  EXPECT_EQ(LPlateforme.Erreurs, std::vector<String>{u"L'accès est interdit aux utilisateurs non authentifiés."});
  EXPECT_TRUE(FServeur->EstConnecte());
  // Turned on again so that the check after the successful stop means something: the refresher
  // found off there was switched off by that stop and not by the refused one.
  FServeur->SetActualisationActive(true);

  // Stopping the server application after a new login: the server ends without answering,
  // the error is swallowed, the refresher is off and the connection goes.
  const TypeResultatEchangeLogin r2 =
      ExecuterEchangeLogin(FServeur->GetServiceASAuthentification().Get(), TypeLoginChiffre::Create(CLoginEssaiRelais),
                           MotDePasseChiffreTelQuel(CMotDePasseEssaiRelais),
                           [&](const TBytes& ASecret) { ChangerCleChiffrementCanal(LImage.Get(), ASecret); });
  FServeur->GetMemorisationJeton()->MemoriserJeton(r2.Jeton);
  // (Its wait for the deferred treatments ends at once when none is left: the test clock stands still.)
  ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  EXPECT_NO_THROW(FServeur->ArreterApplication());
  EXPECT_FALSE(FServeur->GetActualisationActive());
  // The value is a raw wait status, so WIFEXITED has to hold before WEXITSTATUS can be read. A
  // relay ended by a signal fails the check; only a normal exit with code 0 passes.
  const int LStatut = FRelais.AttendreFin(20000);
  EXPECT_TRUE(WIFEXITED(LStatut) && WEXITSTATUS(LStatut) == 0) << LStatut;
  EXPECT_TRUE(Attendre([&] { return !FServeur->EstConnecte(); }));
  // The single entry is the refusal shown earlier. Its list was not cleared, so a message about
  // the stop or the lost connection would bring the count to 2.
  EXPECT_EQ(LPlateforme.Erreurs.size(), 1u) << "the lost connection of a stopped server is no error";
}

TEST_F(ServeurAdministre, CompatibiliteParVersionEtApplication) {
  // Two separate verdicts per case: whether the connection is accepted, and whether the
  // reconnection service is still active afterwards.
  struct TCas {
    const char* Nom;
    std::vector<std::string> Arguments;
    bool Accepte;
    bool Reessaye;
  };
  // The first three version numbers and the application kind decide; the fourth number is free. Of
  // the refusals, only the server newer at the third number ends the retries: 2024.0.2.0 is
  // refused for good, while 2024.0.0.9, 2025.0.1.2 and the other application are refused but tried
  // again. A later year is thus not handled like a later third number.
  const std::vector<TCas> LCas = {
      {"quatrieme numero different", {"--administre", "2024.0.1.7"}, true, true},
      {"plus ancien au troisieme numero", {"--administre", "2024.0.0.9"}, false, true},
      {"plus recent au troisieme numero", {"--administre", "2024.0.2.0"}, false, false},
      {"autre millesime", {"--administre", "2025.0.1.2"}, false, true},
      {"autre application", {"--administre", "2024.0.1.2", "--genre", "1"}, false, true},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Without this, the relay of the next case would be asked to listen on the port of the one
    // just stopped.
    FPort = 0;
    LancerRelais(c.Arguments);
    CreerServeur();
    if (c.Accepte) {
      EXPECT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
    } else {
      // The wait is on the error and not on the absence of a connection, which is true from the
      // start and would let the checks run before the server had been examined.
      ASSERT_TRUE(Attendre([&] { return !FServeur->GetDerniereErreur().empty(); }));
      EXPECT_FALSE(FServeur->EstConnecte());
      EXPECT_NE(FServeur->GetDerniereErreur().find(u" ne peut pas administrer à distance "), String::npos)
          << ChaineVersUtf8(FServeur->GetDerniereErreur());
      EXPECT_NE(FServeur->GetDerniereErreur().find(u"\r\nLes deux applications sont incompatibles."), String::npos);
      EXPECT_EQ(FServeur->GetEtat(), CEtatServeurEteint);
    }
    EXPECT_EQ(FServeur->GetServiceReconnexion()->GetActif(), c.Reessaye);
    // The server goes before its relay, so that it neither notices a lost connection nor tries
    // again while the next case is being set up.
    FServeur.Reset();
    FRelais.Arreter();
  }
}

TEST_F(ServeurAdministre, ServeurLocalControleCommeUnDistant) {
  // A local server is reached through its pipe; its host description is checked as a remote one's
  // (what answers on the pipe may not be what the local list says), and it keeps the list's information.
  const std::string LTube = "ServeurLocal" + std::to_string(getpid());
  // Builds the server on the named pipe, whose name carries the process number to keep parallel
  // runs apart. The text in braces is the identifier read back from the execution context below.
  // Neither the test clock nor the subscriber is attached here, so this server runs on its default
  // clock.
  const auto Creer = [&] {
    TRef<IInstanciateurPointDAttache> i = NouveauRef<TInstanciateurPointDAttacheTubeNomme>(Utf8VersChaine(LTube));
    FServeur = NouveauPossedePartage<TServeurSignale>(i.Get(), 0, u"{0D9F1C2B-3A4E-4F50-8B6C-7D8E9F0A1B2C}"_s, nullptr,
                                                      FGestion.Get(), FConsole.Get(), false, u"IconeRelais",
                                                      u"IconeRelais64", GAO_Relais, FAttente.Get(), nullptr);
  };
  // Refusals only, with the same outcomes as over TCP: the newer third number stops the retries
  // and the two others do not.
  const struct {
    const char* Nom;
    const char* Version;
    bool Reessaye;
  } LRefus[] = {{"plus recent au troisieme numero", "2024.0.2.0", false},
                {"plus ancien au troisieme numero", "2024.0.0.9", true},
                {"autre millesime", "2025.0.1.2", true}};
  for (const auto& c : LRefus) {
    SCOPED_TRACE(c.Nom);
    ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--pipe", LTube, "--administre", c.Version}));
    Creer();
    ASSERT_TRUE(Attendre([&] { return !FServeur->GetDerniereErreur().empty(); }));
    EXPECT_FALSE(FServeur->EstConnecte());
    EXPECT_NE(FServeur->GetDerniereErreur().find(u"\r\nLes deux applications sont incompatibles."), String::npos)
        << ChaineVersUtf8(FServeur->GetDerniereErreur());
    EXPECT_EQ(FServeur->GetServiceReconnexion()->GetActif(), c.Reessaye);
    // All the cases share one pipe name, so the server and then the relay must be gone before the
    // next relay is launched on it.
    FServeur.Reset();
    FRelais.Arreter();
  }
  ASSERT_TRUE(FRelais.Lancer(ORVIK_RELAIS_ESSAI, {"--pipe", LTube, "--administre", "2024.0.1.7"}));
  Creer();
  // Checked before waiting for the connection: the kind, the folders and the identifier come from
  // the construction and do not depend on an answer from the relay.
  EXPECT_EQ(FServeur->GetGenreEntite(), CGenreEntiteServeurLocal);
  EXPECT_TRUE(FServeur->GetDossiersPrets());
  ASSERT_NE(FServeur->GetContexteExecution(), nullptr);
  EXPECT_EQ(FServeur->GetContexteExecution()->GetIdentifiant(), u"{0D9F1C2B-3A4E-4F50-8B6C-7D8E9F0A1B2C}");
  ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  EXPECT_TRUE(FServeur->GetDerniereErreur().empty());
  EXPECT_TRUE(FServeur->GetServiceReconnexion()->GetActif());
  // The relay announced 2024.0.1.7, which differs from the console's version at the fourth number,
  // and that number must not replace the one held here.
  EXPECT_EQ(FServeur->GetInformationApplication()->GetVersion(), CVersionConsole) << "the expected information stays";
  ASSERT_EQ(kill(FRelais.Pid(), SIGUSR1), 0);
  ASSERT_TRUE(Attendre([&] { return !FServeur->EstConnecte(); }));
  String LImage, LLibelle;
  FServeur->GetLibelleEtat(LImage, LLibelle);
  // Once the connection is lost, a server reached by pipe reads "Eteint" where one reached by
  // address reads "Inaccessible", and its message speaks of the system service instead of the
  // connection settings.
  EXPECT_EQ(LLibelle, u"Eteint");
  EXPECT_EQ(FServeur->GetMessageInaccessible(),
            u"Le service système associé à ce serveur est arrêté, vous devez le redémarrer pour pouvoir piloter "
            u"votre serveur");
}

TEST_F(ServeurAdministre, ServeurInjoignable) {
  // A port where nobody listens: the stack's error is kept, the state stays 0.
  LancerRelais({"--administre", "2024.0.1.2"});
  // Launching the relay and stopping it at once yields a port number that was just free; FPort
  // keeps it, and CreerServeur then aims at a port without a listener.
  FRelais.Arreter();
  CreerServeur();
  EXPECT_TRUE(Attendre([&] { return !FServeur->GetDerniereErreur().empty(); }, 10000));
  EXPECT_FALSE(FServeur->EstConnecte());
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurEteint);
  EXPECT_TRUE(FServeur->EstInaccessible());
  EXPECT_TRUE(FServeur->GetServiceReconnexion()->GetActif());
  // The key holds a quote and angle brackets because it is written into HTML attributes. It must
  // come out as cle&quot;&lt;x&gt; in both the link and the title; unescaped, the quote would
  // close the attribute early.
  FServeur->SetCle(u"cle\"<x>");
  const String LHtml = FServeur->GetMessageInaccessible();
  EXPECT_NE(LHtml.find(u"<a href=\"cle&quot;&lt;x&gt;\">les paramètres de connexion</a>"), String::npos)
      << ChaineVersUtf8(LHtml);
  EXPECT_NE(LHtml.find(u"id=\"IDErreurConnexion\" title=\"cle&quot;&lt;x&gt;\">Voir la dernière erreur</div>"),
            String::npos);
  // A position of 0 requires the message to begin with this block, not merely to contain it.
  EXPECT_EQ(LHtml.find(u"<div style=\"font-size: 12px;\"><p style=\"font-weight: bold;\">Le serveur est inaccessible."
                       u"</p><div>Veuillez vérifier :</div><ul><li>que le serveur est démarré,</li>"),
            0u)
      << ChaineVersUtf8(LHtml);
}

}  // namespace

namespace {

// Keeps only the log-outs, with the flag telling whether locking caused them; the other login
// events are ignored.
class TAbonneLoginServeur : public TImplemente<TObjetInterfacable, IAbonneEvenementLoginServeurAdministre> {
 public:
  TAbonneLoginServeur() : TImplemente(true) {}
  void SurMemorisationLogin(const TypeLoginChiffre&) override {}
  void SurServeurBaseUtilisateursPret() override {}
  void SurReussiteLogin(const TypeLoginChiffre&, const TGUID&, uint32_t) override {}
  void SurDeLogin(bool ASurVerrouillage) override { DeLogins.push_back(ASurVerrouillage); }
  std::vector<bool> DeLogins;
};

TEST_F(ServeurAdministre, SansPointDAttacheIdentifiantsEtVerrouillage) {
  // With a null attachment point there is nothing to connect to and no relay is launched, so the
  // checks that follow concern only what the server object holds itself.
  FServeur =
      NouveauPossedePartage<TServeurSignale>(nullptr, 0, String(), nullptr, FGestion.Get(), FConsole.Get(), false,
                                             u"IconeRelais", u"IconeRelais64", GAO_Relais, FAttente.Get(), nullptr);
  EXPECT_TRUE(FServeur->EstVerrouille()) << "created locked";
  EXPECT_FALSE(FServeur->EstConnecte());
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurEteint);

  // A remembered pair serves once; half a pair serves nothing and is kept.
  String l;
  TTexteSecret m;
  FServeur->MemoriserIdentifiants(u"admin"_s, TTexteSecret());
  EXPECT_FALSE(FServeur->ExtraireIdentifiants(l, m));
  FServeur->MemoriserIdentifiants(u"admin"_s, TTexteSecret(StringView(u"Mot de passe")));
  EXPECT_TRUE(FServeur->ExtraireIdentifiants(l, m));
  EXPECT_EQ(l, u"admin");
  EXPECT_EQ(m.Vue(), u"Mot de passe");
  // A successful extraction empties the memory: the second call finds nothing, although the first
  // one had just returned the pair.
  EXPECT_FALSE(FServeur->ExtraireIdentifiants(l, m));

  // Locking twice tells the log-out twice and forgets the credentials and the token.
  TRef<TAbonneLoginServeur> a = NouveauRef<TAbonneLoginServeur>();
  FServeur->GetAbonnesLogin().Abonner(a.Get());
  FServeur->MemoriserIdentifiants(u"admin"_s, TTexteSecret(StringView(u"x")));
  FServeur->GetMemorisationJeton()->MemoriserJeton(TGUID::Nouveau());
  FServeur->Verrouiller(true);
  FServeur->Verrouiller(true);
  EXPECT_EQ(a->DeLogins, (std::vector<bool>{true, true}));
  EXPECT_FALSE(FServeur->ExtraireIdentifiants(l, m));
  EXPECT_EQ(FServeur->GetMemorisationJeton()->GetJeton(), TGUID());
  FServeur->Verrouiller(false);
  EXPECT_FALSE(FServeur->EstVerrouille());

  // The caption names the system service when there is one; a typed getter without connection raises.
  FServeur->AffecterLibelles(u"Relais"_s, u""_s);
  FServeur->SetIdentifiantServiceWindows(u"velarin-relais"_s);
  // With an empty description the service line follows the name directly, without a blank line
  // between them.
  EXPECT_EQ(FServeur->GetLibelle(), u"Relais\r\nService système associé : velarin-relais");
  EXPECT_THROW(FServeur->GetServiceAdministrationApplicatifServeur(), EProxyNonRecense_GraveNePasIgnorer);
  TRef<IServiceASAuthentification> s;
  // The Try form reports the missing connection by returning false, where the plain getter above
  // throws; callers that may run unconnected need this one.
  EXPECT_FALSE(FServeur->TryGetServiceASAuthentification(s));
}

}  // namespace

namespace {

// The server's progress windows and update notices, sent by the relay to the console.
TEST_F(ServeurAdministre, FenetresDeProgressionEtArretPourMiseAJourDuServeur) {
  // The test interface is registered before the server is created and before GetServiceType asks
  // for its proxy.
  AjouterInterfaceInvocable(Dispatcheur_IServiceEssaiNotificationsServeur());
  LancerRelais({"--administre", "2024.0.1.2"});
  CreerServeur();
  ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  // The server's notices travel on the session's channel.
  Identifier();
  TRef<IServiceEssaiNotificationsServeur> n = FServeur->GetServiceType<IServiceEssaiNotificationsServeur>();
  const TKVPatienceOptions LOptions{KVPOInfinie};
  n->EnvoyerProgression(5, LOptions.Bits, u"Sauvegarde de la base"_s, 40);
  TRef<IProgression> p;
  // The first condition fills the reference, so the second is evaluated only once there is a
  // window to ask.
  ASSERT_TRUE(Attendre([&] { return FServeur->TryGetProgression(GuidProgressionServeur(5), p) && p->EstAffichee(); }));
  auto* f = dynamic_cast<TProgressionSansFenetre*>(p.Get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Titre(), u"Sauvegarde de la base");
  EXPECT_EQ(f->Options(), LOptions);
  EXPECT_EQ(f->Valeur(), 40);
  EXPECT_TRUE(FServeur->ProgressionAffichee());
  EXPECT_FALSE(FServeur->GetPatience()->PeutAfficher()) << "no wait window over the server's own";

  // A handle the console never made changes nothing; hiding the known one does.
  n->MasquerProgression(99);
  // Sent after the unknown number on purpose. Once window 5 is seen hidden, the call for 99 has
  // had its turn, so its absence below means ignored and not merely late.
  n->MasquerProgression(5);
  ASSERT_TRUE(Attendre([&] { return !p->EstAffichee(); }));
  EXPECT_FALSE(FServeur->TryGetProgression(GuidProgressionServeur(99), p));
  EXPECT_TRUE(FServeur->GetPatience()->PeutAfficher());

  // While the refresher is off, a window is made but not shown.
  FServeur->SetActualisationActive(false);
  n->EnvoyerProgression(6, 0, u"Hors actualisation"_s, 1);
  ASSERT_TRUE(Attendre([&] { return FServeur->TryGetProgression(GuidProgressionServeur(6), p); }));
  // The window can be found before its content has arrived, so the title and the value are waited
  // for too. Only then does "not shown" say something: the update has been applied and the window
  // still stays hidden.
  ASSERT_TRUE(Attendre([&] {
    return dynamic_cast<TProgressionSansFenetre*>(p.Get())->Titre() == u"Hors actualisation" &&
           dynamic_cast<TProgressionSansFenetre*>(p.Get())->Valeur() == 1;
  }));
  EXPECT_FALSE(p->EstAffichee());
  FServeur->SetActualisationActive(true);

  // The update service stops the server's consoles to update them.
  n->EnvoyerArretPourMaj();
  ASSERT_TRUE(Attendre([&] { return FServeur->ArretsPourMaj == 1; }));

  // Losing the connection hides every window of the server.
  n->EnvoyerProgression(5, LOptions.Bits, u"Encore"_s, 2);
  // Number 5 was hidden earlier and is shown again here, so a hidden window does not block its
  // number. It has to be visible before the relay is stopped, otherwise the last check would prove
  // nothing.
  ASSERT_TRUE(Attendre([&] { return FServeur->TryGetProgression(GuidProgressionServeur(5), p) && p->EstAffichee(); }));
  FRelais.Arreter();
  ASSERT_TRUE(Attendre([&] { return !FServeur->EstConnecte(); }));
  EXPECT_FALSE(FServeur->ProgressionAffichee());
}

// A window of a server as the console holds it (nil when there is none).
TProgressionSansFenetre* FenetreServeur(TGestionServeurAdministre* AServeur, int32_t AObjet) {
  TRef<IProgression> p;
  if (!AServeur->TryGetProgression(GuidProgressionServeur(AObjet), p)) return nullptr;
  // Null covers two cases: no such number, or a window of another class. The pointer is not
  // owning, since the local reference ends here, and is valid only while the server keeps the
  // window. The callers therefore fetch it anew for each use instead of storing it across waits.
  return dynamic_cast<TProgressionSansFenetre*>(p.Get());
}

// Each connection has its own windows: a server reaches only those it made over
// it, at most eight at once, and they all go when the connection drops.
TEST_F(ServeurAdministre, FenetresDeProgressionParConnexion) {
  AjouterInterfaceInvocable(Dispatcheur_IServiceEssaiNotificationsServeur());
  LancerRelais({"--administre", "2024.0.1.2"});
  CreerServeur();
  // A second connection to the same relay. It has no subscriber, and TearDown releases it along
  // with the first.
  FServeur2 = NouveauServeur();
  TServeurSignale* A = FServeur.Get();
  TServeurSignale* B = FServeur2.Get();
  ASSERT_TRUE(Attendre([&] { return A->EstConnecte() && B->EstConnecte(); }));
  Identifier(A);
  Identifier(B);
  TRef<IServiceEssaiNotificationsServeur> nA = A->GetServiceType<IServiceEssaiNotificationsServeur>();
  TRef<IServiceEssaiNotificationsServeur> nB = B->GetServiceType<IServiceEssaiNotificationsServeur>();
  const uint8_t LInfinie = TKVPatienceOptions{KVPOInfinie}.Bits;

  // A window made for A's connection appears there only.
  nA->ProgressionAppelant(5, 0, LInfinie, u"A"_s, 40);
  ASSERT_TRUE(Attendre([&] { return FenetreServeur(A, 5) && FenetreServeur(A, 5)->EstAffichee(); }));
  nB->ProgressionAppelant(6, 0, 0, u"B6"_s, 1);
  // The arrival of B's own window 6 is the signal to look for window 5: B's channel is known to
  // deliver by then, so a missing 5 is not just a delay.
  ASSERT_TRUE(Attendre([&] { return FenetreServeur(B, 6) != nullptr; }));
  EXPECT_EQ(FenetreServeur(B, 5), nullptr) << "A's window never reached B";
  EXPECT_EQ(FenetreServeur(A, 6), nullptr);

  // B's window of the same number is B's own: updated and released there, A's stays.
  nB->ProgressionAppelant(5, 0, 0, u"B"_s, 60);
  // As used in this test, the second argument is 0 to make a window, 1 to change it and 2 to
  // release it. Title and value are replaced together, from "B" and 60 to "B2" and 70.
  nB->ProgressionAppelant(5, 1, 0, u"B2"_s, 70);
  ASSERT_TRUE(Attendre([&] { return FenetreServeur(B, 5) && FenetreServeur(B, 5)->Titre() == u"B2"; }));
  EXPECT_EQ(FenetreServeur(B, 5)->Valeur(), 70);
  nB->ProgressionAppelant(5, 2, 0, String(), 0);
  ASSERT_TRUE(Attendre([&] { return FenetreServeur(B, 5) == nullptr; }));
  // A new window on A serves as a marker: when 7 is there, A has gone on receiving after B's
  // release, and its window 5 must still have its first title and value. It also brings A to two
  // windows for the count below.
  nA->ProgressionAppelant(7, 0, 0, u"A7"_s, 1);
  ASSERT_TRUE(Attendre([&] { return FenetreServeur(A, 7) != nullptr; }));
  ASSERT_NE(FenetreServeur(A, 5), nullptr);
  EXPECT_EQ(FenetreServeur(A, 5)->Titre(), u"A");
  EXPECT_EQ(FenetreServeur(A, 5)->Valeur(), 40);
  EXPECT_TRUE(FenetreServeur(A, 5)->EstAffichee());

  // At most eight windows per connection: the others are ignored, and so are their later calls.
  for (int32_t n = 10; n <= 20; ++n) nA->ProgressionAppelant(n, 0, 0, Format(u"A%d", n), 1);
  // A already holds 5 and 7, so the limit of eight leaves room for six more of the eleven asked
  // for: 10 to 15 are made and 16 to 20 are dropped. This update of 20 must not create the window
  // after the fact.
  nA->ProgressionAppelant(20, 1, 0, u"ignorée"_s, 2);
  // The last call goes to a window that is sure to exist and acts as the end marker: once its new
  // title is seen, the calls sent before it have been dealt with and the counts can be read.
  nA->ProgressionAppelant(5, 1, 0, u"A-fin"_s, 41);
  ASSERT_TRUE(Attendre([&] { return FenetreServeur(A, 5)->Titre() == u"A-fin"; }));
  EXPECT_EQ(A->NombreProgressions(), CNbMaxProgressionsServeur);
  EXPECT_NE(FenetreServeur(A, 15), nullptr);
  EXPECT_EQ(FenetreServeur(A, 16), nullptr);
  EXPECT_EQ(FenetreServeur(A, 20), nullptr);
  // B made 6 and 5 and released 5, so one window is left; the many requests on A took nothing from
  // B's own allowance.
  EXPECT_EQ(B->NombreProgressions(), 1u);

  // The relay drops every connection: each connection's windows go with it.
  TRef<IProgression> LGardee;
  // Holding a reference keeps the window alive after the server has dropped it, so its final
  // hidden state can still be read.
  ASSERT_TRUE(A->TryGetProgression(GuidProgressionServeur(5), LGardee));
  ASSERT_EQ(kill(FRelais.Pid(), SIGUSR1), 0);
  ASSERT_TRUE(Attendre([&] { return !A->EstConnecte() && !B->EstConnecte(); }));
  EXPECT_EQ(A->NombreProgressions(), 0u);
  EXPECT_EQ(B->NombreProgressions(), 0u);
  EXPECT_FALSE(LGardee->EstAffichee()) << "hidden, then released";
  EXPECT_FALSE(A->ProgressionAffichee());
}

TEST_F(ServeurAdministre, InformationsDesClientsConnectes) {
  LancerRelais({"--administre", "2024.0.1.2"});
  CreerServeur();
  ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  Identifier();
  TRef<IServiceInfosServeur> s = FServeur->GetServiceInfosServeur();
  // Starts as true so that the false expected after the call proves the value was written by it.
  bool LExclusif = true;
  TAffUtilisateurConnecteDynArray t;
  TypeFiltresAffSession LFiltres;
  LFiltres.Include(FAS_ClientExecutable);
  s->GetInfosClientsConnectes(LFiltres, LExclusif, t);
  EXPECT_FALSE(LExclusif);
  // Fatal on purpose: the lines below index the first two entries.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].Poste, u"POSTE-1 : 10.0.0.1");
  EXPECT_EQ(t[0].StrIdentite, u"Dupont Léa");
  EXPECT_EQ(t[0].GenreBaseDemandee, GBD_BasePubliee);
  EXPECT_EQ(t[0].Version, (std::vector<uint32_t>{2024, 0, 1, 2}));
  EXPECT_FALSE(t[1].ConnexionDirecte);
  int32_t c = 0, r = 0;
  s->NombreClientsConnectes(c, r);
  EXPECT_EQ(std::make_pair(c, r), std::make_pair(2, 1));
  // The session identifier comes from the list just received. The count then goes from 2 to 1, and
  // an identifier made up on the spot is answered with an error instead of being ignored.
  s->DeconnecterClientConnecte(t[0].IdSession, uint8_t(MDA_DeconnexionParAdministrateur));
  s->NombreClientsConnectes(c, r);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(MessageDeServeur([&] { s->DeconnecterClientConnecte(TGUID::Nouveau(), uint8_t(MDA_Silencieux)); }),
            u"Session inconnue");
}

// The labels dialog, scripted.
class TSaisieLibellesEssai : public TImplemente<TObjetInterfacable, ISaisieLibellesServeur> {
 public:
  TSaisieLibellesEssai() : TImplemente(true) {}
  // The name and description come in as presets and leave as answers, so the presets are recorded
  // before being overwritten. The answers are written even when Ok is false: the caller has to
  // rely on the return value and not on changed arguments.
  bool Saisir(const String& ATitre, String& ANom, String& ADescriptif) override {
    Titres.push_back(ATitre);
    Presets.push_back(ANom + u"|" + ADescriptif);
    ANom = Nom;
    ADescriptif = Descriptif;
    return Ok;
  }
  bool Ok = true;
  String Nom, Descriptif;
  std::vector<String> Titres, Presets;
};

TEST_F(ServeurAdministre, ModifierLibellesParLeDialogue) {
  TRef<TSaisieLibellesEssai> d = NouveauRef<TSaisieLibellesEssai>();
  TPlateformeServeur LPlateforme;
  const TCrochetTemporaire LSaisie(DefinirSaisieLibellesServeur, d.Get(), nullptr);
  const TCrochetTemporaire LPlateformeServeur(DefinirApplicationPlateforme, &LPlateforme, nullptr);
  LancerRelais({"--administre", "2024.0.1.2"});
  CreerServeur();
  ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte(); })) << ChaineVersUtf8(FServeur->GetDerniereErreur());
  FServeur->AffecterLibelles(u"Relais"_s, u"Lycée"_s);
  // The local assignment has just notified the subscriber. Emptying the list makes the later wait
  // for a non-empty list react to the server's echo alone.
  FAbonne->Libelles.clear();

  // A refused login: no dialog.
  FServeur->ModifierLibelles();
  EXPECT_EQ(FServeur->Deverrouillages, 1);
  EXPECT_TRUE(d->Titres.empty());
  // Unlocked but the server refuses the call (no session): the error is shown, labels stay.
  FServeur->ReponseDeverrouiller = true;
  d->Nom = u"Relais B";
  d->Descriptif = u"Collège";
  FServeur->ModifierLibelles();
  EXPECT_EQ(d->Titres, std::vector<String>{u"Saisie des libellés du serveur"});
  EXPECT_EQ(d->Presets, std::vector<String>{u"Relais|Lycée"});
  // The refusal ends up as a displayed message and does not leave ModifierLibelles as an
  // exception, which would have stopped the test at the call.
  EXPECT_EQ(LPlateforme.Erreurs, std::vector<String>{u"L'accès est interdit aux utilisateurs non authentifiés."});
  EXPECT_EQ(FServeur->GetNom(), u"Relais");
  // Cancelled: nothing sent.
  Identifier();
  d->Ok = false;
  FServeur->ModifierLibelles();
  // OK: the server echoes the change, which sets the labels.
  d->Ok = true;
  FServeur->ModifierLibelles();
  ASSERT_TRUE(Attendre([&] { return !FAbonne->Libelles.empty(); }));
  EXPECT_EQ(FAbonne->Libelles, std::vector<String>{u"Relais B\r\nCollège"});
  EXPECT_EQ(LPlateforme.Erreurs.size(), 1u);
}

// The update client as the console has it when it administers remote servers.
class TClientSvcMajEssai : public TImplemente<TObjetInterfacable, IClientSvcMajSecondaire> {
 public:
  TClientSvcMajEssai() : TImplemente(true) {}
  TypeVersion GetMeilleureVersion() override { return Meilleure; }
  void SetMeilleureVersion(const TypeVersion& AVersion) override { Meilleure = AVersion; }
  void Abonner(IAbonneClientSvcMaj*) override {}
  void Desabonner(IAbonneClientSvcMaj*) override {}
  // What these tests do not use.
  TDocumentXml GetDocumentJournal(const std::vector<String>&, int32_t) override { return {}; }
  TDocumentXml GetDocumentExtrait(const std::vector<String>&) override { return {}; }
  bool EstPret() override { return false; }
  bool ServiceTelechargementAccessible() override { return false; }
  TypeParamClientSvcMaj GetParam() override { return {}; }
  void SetParam(const TypeParamClientSvcMaj&) override {}
  TRef<IInformationApplication> GetInformationApplication() override { return nullptr; }
  void Demarrer() override {}
  void AttendreConnexion() override {}
  bool RechercherMiseAJour() override { return false; }
  bool MajProgrammee(TypeMajProgrammee&) override { return false; }
  TRef<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return nullptr; }
  bool InstallerVersionCompatible(const TypeVersion&) override { return false; }
  // Writes the request down as one string, version first and then the two flags, so a test
  // compares both in one go: 2024.0.2.0 with no connection possible and silent gives "2024.0.2.0
  // sans connexion silencieux". Nothing is installed, and the result is false.
  bool MettreAJourVersVersion(const TypeVersion& AVersion, bool AConnexionPossible, bool ASilencieux) override {
    MisesAJour.push_back(AVersion.EnChaine() + (AConnexionPossible ? u" connexion" : u" sans connexion") +
                         (ASilencieux ? u" silencieux" : u""));
    return false;
  }
  TypeVersion Meilleure{2024, 0, 1, 2};
  std::vector<String> MisesAJour;
};

TEST_F(ServeurAdministre, ServeurPlusRecentPointeLeClientDeMiseAJour) {
  struct TCas {
    const char* Nom;
    const char* VersionServeur;
    TypeVersion Meilleure;
    std::vector<String> MisesAJour;
  };
  // A server newer than the client's best version triggers one request. At the third number the
  // two cannot connect, hence "sans connexion"; at the fourth they can, hence "connexion". In the
  // last case the client already aims at 2024.0.3.0, above the server's 2024.0.2.0, so nothing is
  // asked.
  const std::vector<TCas> LCas = {
      {"plus recent au troisieme numero", "2024.0.2.0", {2024, 0, 1, 2}, {u"2024.0.2.0 sans connexion silencieux"}},
      {"plus recent au quatrieme numero", "2024.0.1.9", {2024, 0, 1, 2}, {u"2024.0.1.9 connexion silencieux"}},
      {"le client vise deja plus haut", "2024.0.2.0", {2024, 0, 3, 0}, {}},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TRef<TClientSvcMajEssai> LClient = NouveauRef<TClientSvcMajEssai>();
    LClient->Meilleure = c.Meilleure;
    // Must be set before CreerServeur, which hands the pointer to the server. LClient lives until
    // the end of the iteration, and the server is released before that.
    FClientSvcMaj = LClient.Get();
    FPort = 0;
    LancerRelais({"--administre", c.VersionServeur});
    CreerServeur();
    EXPECT_EQ(FServeur->GetClientSvcMaj(), LClient.Get());
    // Either outcome ends the wait, since 2024.0.1.9 connects while 2024.0.2.0 ends with an error.
    ASSERT_TRUE(Attendre([&] { return FServeur->EstConnecte() || !FServeur->GetDerniereErreur().empty(); }));
    // The deferred treatments are drained before the comparison. Without this the case expecting
    // no request could pass simply because the request had not been made yet.
    ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
    EXPECT_EQ(LClient->MisesAJour, c.MisesAJour);
    if (!c.MisesAJour.empty()) {
      // A request also raises the client's best version to that of the server.
      EXPECT_EQ(ChaineVersUtf8(LClient->Meilleure.EnChaine()), c.VersionServeur);
    }
    FServeur.Reset();
    FRelais.Arreter();
  }
  // A local server never points the update client.
  TRef<TClientSvcMajEssai> LClient = NouveauRef<TClientSvcMajEssai>();
  TRef<IInstanciateurPointDAttache> i(NouveauRef<TInstanciateurPointDAttacheTubeNomme>(u"AucunTube"_s));
  // The client is passed explicitly as the last argument, and the getter must still return null
  // because the server is reached by pipe.
  FServeur =
      NouveauPossedePartage<TServeurSignale>(i.Get(), 0, String(), nullptr, FGestion.Get(), FConsole.Get(), false, u"",
                                             u"", GAO_Relais, FAttente.Get(), nullptr, LClient.Get());
  EXPECT_EQ(FServeur->GetClientSvcMaj(), nullptr);
}

// The service manager and the elevated mode, both stand-ins.
class TGestionnaireServicesEssai : public TImplemente<TObjetInterfacable, IGestionnaireServicesSysteme> {
 public:
  TGestionnaireServicesEssai() : TImplemente(true) {}
  // Being installed means having an entry in the map, whatever its state; a missing service
  // reports state 0.
  bool ServiceEstInstalle(const String& ANom) override { return Etat.count(ANom) != 0; }
  uint32_t EtatDuService(const String& ANom) override {
    auto it = Etat.find(ANom);
    return it == Etat.end() ? 0 : it->second;
  }
  std::map<String, uint32_t> Etat;
};

TEST_F(ServeurAdministre, ActionsDuServiceSystemeDUnServeurLocal) {
  TRef<TGestionnaireServicesEssai> g = NouveauRef<TGestionnaireServicesEssai>();
  TRef<TLanceurEssai> l = NouveauRef<TLanceurEssai>();
  TPlateformeServeur LPlateforme;
  // The three hooks replace the service manager, the launcher of the elevated mode and the user
  // messages, and their replacements are declared before them so as to outlive them.
  const TCrochetTemporaire LGestionnaire(TServiceControlManager::DefinirGestionnaire, g.Get(), nullptr);
  const TCrochetTemporaire LLanceur(TConfigAdminWindows::DefinirLanceur, l.Get(), nullptr);
  const TCrochetTemporaire LPlateformeServeur(DefinirApplicationPlateforme, &LPlateforme, nullptr);
  TRef<IInstanciateurPointDAttache> i(NouveauRef<TInstanciateurPointDAttacheTubeNomme>(u"AucunTube"_s));
  FServeur = NouveauPossedePartage<TServeurSignale>(i.Get(), 0, String(), nullptr, FGestion.Get(), FConsole.Get(),
                                                    false, u"", u"", GAO_Relais, FAttente.Get(), nullptr);
  FServeur->SetIdentifiantServiceWindows(u"velarin-relais"_s);
  FServeur->ParametresService = NouveauRef<TParametresServiceNTStd>(
      nullptr, u"velarin-relais", u"Relais Velarin", u"Le relais", u"/opt/velarin/relais", u"", std::vector<String>{},
      TypeLoginChiffre(), TypeMotDePasseChiffre());
  // The executable passes the trust check (a real one is checked in the tests of the manager).
  bool LDeConfiance = true;
  std::vector<String> LVerifies;
  // The answer and the list are captured by reference, so setting LDeConfiance to false later
  // changes the verdict without installing the check again.
  FServeur->SetVerificationExecutable([&](const String& c) {
    LVerifies.push_back(c);
    return LDeConfiance;
  });
  TActionServeur& a = FServeur->GetActionServiceWindows();
  EXPECT_EQ(a.IndexGroupe, 41);
  struct TCas {
    const char* Nom;
    std::map<String, uint32_t> Etat;
    bool Deverrouiller;
    String Libelle;
    TypeGenreActionServiceWindows Action;  // GASW_Aucune: nothing asked
  };
  // The service's state selects the step: absent gives 0, stopped gives 1, running gives 2. The
  // last two cases ask the launcher for nothing, for different reasons: the first stops at the
  // refused unlock, the second gets past it and ends with the message on insufficient rights.
  const std::vector<TCas> LCas = {
      {"non installe: creation et demarrage", {}, false, u"Etape 0", GASW_CreationDemarrage},
      {"installe, arrete: demarrage", {{u"velarin-relais", CEtatServiceArrete}}, false, u"Etape 1", GASW_Demarrage},
      {"demarre, login refuse", {{u"velarin-relais", CEtatServiceEnCours}}, false, u"Etape 2", GASW_Aucune},
      {"demarre, sans droit", {{u"velarin-relais", CEtatServiceEnCours}}, true, u"Etape 2", GASW_Aucune},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    g->Etat = c.Etat;
    // Answers about services are kept for a cycle, so without a new one the second case would
    // still see the service as not installed.
    TServiceControlManager::NouveauCycle();
    FServeur->ReponseDeverrouiller = c.Deverrouiller;
    l->Demandes.clear();
    // Refreshes the caption and visibility from the state just set; the action is then executed on
    // that basis.
    a.MettreAJour();
    EXPECT_TRUE(a.Visible);
    EXPECT_EQ(a.Libelle, c.Libelle);
    a.Executer();
    if (c.Action == GASW_Aucune) {
      EXPECT_TRUE(l->Demandes.empty());
      continue;
    }
    ASSERT_EQ(l->Demandes.size(), 1u);
    const TypeParamConfigAdminWindows& p = l->Demandes[0];
    EXPECT_EQ(p.ServiceWindows.Action, c.Action);
    EXPECT_EQ(p.ServiceWindows.Identifiant, u"velarin-relais");
    EXPECT_FALSE(p.ModeSilencieux);
    // Installing shows no success message; starting does.
    EXPECT_EQ(p.SansMessageReussite, c.Action == GASW_CreationDemarrage);
    if (c.Action == GASW_CreationDemarrage) {
      EXPECT_EQ(p.ServiceWindows.Executable, u"/opt/velarin/relais");
    }
  }
  // Read after the whole table, so it also says that the three other cases showed no information
  // message.
  EXPECT_EQ(LPlateforme.Informations, std::vector<String>{u"Droits insuffisants"});
  EXPECT_EQ(LVerifies, std::vector<String>{u"/opt/velarin/relais"}) << "checked before the creation";
  // An executable the check refuses never reaches the elevated mode.
  LDeConfiance = false;
  g->Etat = {};
  TServiceControlManager::NouveauCycle();
  l->Demandes.clear();
  a.MettreAJour();
  // Here the refusal leaves Executer as an exception, unlike the insufficient rights above, which
  // are shown as a message.
  EXPECT_EQ(MessageDeServeur([&] { a.Executer(); }),
            u"Impossible de trouver un exécutable compatible.\r\nVeuillez réinstaller l'applicatif");
  EXPECT_TRUE(l->Demandes.empty());
}

// The answers about system services are kept for one cycle: each refresh of a server (and each
// reconnection attempt while its refresh is off) starts a new one, without anyone calling for it.
TEST_F(ServeurAdministre, LEtatDuServiceSystemeEstReluAChaqueActualisation) {
  TRef<TGestionnaireServicesEssai> g = NouveauRef<TGestionnaireServicesEssai>();
  const TCrochetTemporaire LGestionnaire(TServiceControlManager::DefinirGestionnaire, g.Get(), nullptr);
  TRef<IInstanciateurPointDAttache> i = NouveauRef<TInstanciateurPointDAttacheTubeNomme>(u"AucunTube"_s);
  FServeur = NouveauPossedePartage<TServeurSignale>(i.Get(), 0, String(), nullptr, FGestion.Get(), FConsole.Get(),
                                                    false, u"", u"", GAO_Relais, FAttente.Get(), nullptr);
  FServeur->Horloge = [this] { return FMaintenant; };
  FServeur->SetIdentifiantServiceWindows(u"velarin-relais"_s);
  // This first reading matters beyond its result: it stores "not installed" for the cycle, which
  // the next check then finds unchanged although the map now has the service.
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurEteint);
  g->Etat = {{u"velarin-relais", CEtatServiceArrete}};
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurEteint) << "within the cycle: the answer kept";

  // The reconnection attempts (the refresh is off while not connected).
  ASSERT_FALSE(FServeur->GetActualisationActive());
  FServeur->GetServiceReconnexion()->Executer();  // its first run (maybe during the creation) sets the next attempt
  // Moves the clock exactly to the due time, and the maximum keeps it from going backwards if that
  // time is already past. The second run then makes the attempt, and with it the new cycle that
  // lets the stopped service be seen.
  FMaintenant = std::max(FMaintenant, FServeur->GetServiceReconnexion()->GetProchaineTentative());
  FServeur->GetServiceReconnexion()->Executer();
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurServiceInstalle);

  // The refresh.
  g->Etat = {};
  // Switching the refresher on does not start a new cycle by itself: the state still shows the
  // service after it has left the map, and changes only once Actualiser has run.
  FServeur->SetActualisationActive(true);
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurServiceInstalle);
  FServeur->GetActualisation()->Actualiser(false);
  EXPECT_EQ(FServeur->GetEtat(), CEtatServeurEteint);
  FServeur->SetActualisationActive(false);
}

}  // namespace
