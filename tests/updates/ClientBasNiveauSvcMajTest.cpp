// The low-level update-service client over a real pipe, against our test
// update service in this process: each interface's operations through the
// generated proxies, the settings file, the stop for an update, a service
// without the major-version interface, and the reconnection every 30 s on a
// clock moved by hand after the service stops and comes back.
#include "updates/ClientBasNiveauSvcMaj.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DossierEssai.h"
#include "ServiceSvcMajEssai.h"
#include "application/InformationApplicationOrvik.h"
#include "base/Exceptions.h"
#include "updates/ErreursSvcMaj.h"

namespace {

// A wait condition made of a test and a real deadline (a watchdog: the tests wait for events).
class TConditionEssaiSvcMaj : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  // The deadline is fixed here, at construction, from the same tick count that EstAtteinte
  // compares it with. The condition is therefore built just before the wait it serves: one made
  // early would have spent part of its delay.
  TConditionEssaiSvcMaj(std::function<bool()> ACondition, int64_t ADelai)
      : TImplemente(true), FCondition(std::move(ACondition)), FEcheance(TickCountCourant() + ADelai) {}
  // The test comes before the stop request and the deadline, so an event that arrives on the last
  // pass still counts as reached. Returning true ends the wait in each case; Atteinte alone tells
  // success from giving up.
  bool EstAtteinte(bool AArretDemande, bool) override {
    if (FCondition()) {
      Atteinte = true;
      return true;
    }
    // Atteinte stays false on this path, which is how Attendre reports a timeout or a requested
    // stop to the test.
    return AArretDemande || TickCountCourant() >= FEcheance;
  }
  bool Atteinte = false;

 private:
  // Holds the caller's lambda, which usually refers to locals of the test. That works because the
  // fixture's Attendre blocks until the wait is over, before those locals go.
  std::function<bool()> FCondition;
  int64_t FEcheance;
};

// A subscriber that counts stop notices and ignores scheduled or cancelled updates, which the
// tests ask the client about directly through MajProgrammee.
class TAbonneEssaiClientSvcMaj : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneEssaiClientSvcMaj() : TImplemente(true) {}
  void SurArretPourMaj() override { ++Arrets; }
  void SurMajProgrammee(uint8_t, uint8_t, const std::vector<uint32_t>&, int32_t, TypeNatureDelaiAvantMaj) override {}
  void SurMajAnnulee() override {}
  int Arrets = 0;
};

// The version the console claims to run. It is lower than 2024.0.2.0 and 2024.0.3.0, which the
// tests offer as updates.
const TypeVersion CVersionConsoleSvcMaj{2024, 0, 1, 2};

// The service and the client share FAttente and live in one process, so neither end moves by
// itself: a test that expects an event to cross the pipe has to run the wait through Attendre, or
// make a call that waits for its answer. Each test picks its own order of LancerService and client
// creation.
class ClientSvcMajTube : public ::testing::Test {
 protected:
  // Neither service nor client is started here. FAttente and FInformation have to exist first,
  // because LancerService and Parametres both hand them on.
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("svcmaj");
    FAttente = NouveauRef<TAttenteBloquante>(true);
    FInformation = NouveauRef<TInformationApplication>(u"VLX", TypeProduitOrvikTessaline::PKV_VELARIN, GAO_AdminRelais,
                                                       CVersionConsoleSvcMaj, 1, FRANCE, 0);
  }
  void TearDown() override {
    // The client is released while the service is still there, and the folder holding its settings
    // file goes last. Tests that release the client themselves set FClient to null, which makes
    // this step skip it.
    if (FClient) FClient->Liberer();
    FClient = nullptr;
    FService.reset();
    std::filesystem::remove_all(FDossier);
  }

  void LancerService(bool AAvecMajeure = true) {
    // The service listens on return, so a client created afterwards with Demarrer set can connect
    // at its first attempt. With AAvecMajeure false the service does not offer the major-version
    // interface. A restart gives a new object with empty Infos and Appels.
    FService = std::make_unique<TServiceSvcMajEssai>(FAttente.Get(), AAvecMajeure);
    FService->Ecouter();
  }
  // Each call builds a fresh set of parameters, with a new persistence object on the same
  // config.xcfg. Two clients created in turn therefore share nothing but the file, which is what
  // the settings tests rely on. The lambdas capture the fixture, so the client must be released
  // before it, as TearDown does.
  TParametresClientBasNiveauSvcMaj Parametres() {
    TParametresClientBasNiveauSvcMaj p;
    p.InformationApplication = FInformation;
    p.Attente = FAttente;
    p.Persistance = TPersistanceParametresApplicatif::CreateFichierVersion(Utf8VersChaine(FDossier + "/config.xcfg"),
                                                                           nullptr, u"1");
    // These defaults matter when the file holds no settings yet: automatic update and update at
    // start-up are both on, and are stored as "-1" when the client is created.
    p.ParamDefaut.OptionsMaj.Inclure(osmMajAutomatique);
    p.ParamDefaut.MajDemarrage = true;
    // Two different folders are in play. The path of a major version is checked against this one,
    // /usr, while the right to write is asked for the folder of NomExecutable,
    // /opt/orvik/velarin/.
    p.DossierInstallation = u"/usr"_s;
    p.NomExecutable = u"/opt/orvik/velarin/velarin-console"_s;
    p.LigneDeCommande = u"velarin-console -x"_s;
    p.CheminDemarrage = u"/home/essai"_s;
    // Read through the fixture at each call, so a test moves time by assigning FMaintenant,
    // without sleeping.
    p.Horloge = [this] { return FMaintenant; };
    // Stands in for the end of the process: the stop for an update is counted, and the test can go
    // on checking the client afterwards.
    p.TerminerApplication = [this] { ++FTerminaisons; };
    p.Demarrer = true;
    return p;
  }
  void CreerClient() { CreerClient(Parametres()); }
  void CreerClient(TParametresClientBasNiveauSvcMaj AParametres) {
    // Whether the client tries to connect at once depends on Demarrer in the parameters. The
    // parameters are moved, so a test that needs a value from them later has to keep its own copy.
    FClient = CreerClientBasNiveauSvcMaj(std::move(AParametres));
  }
  // A client that does not start; ASansDroit: started from a remote disk it may not write in.
  void CreerClientArrete(bool ASansDroit = false) {
    TParametresClientBasNiveauSvcMaj p = Parametres();
    p.Demarrer = false;
    p.SansDroitDossierDistant = ASansDroit;
    CreerClient(std::move(p));
  }
  // The stored settings read anew from the file: MajAutomatique, MajHeureFixe, MajDerniereVersion,
  // HeureMaj, MajDemarrage (empty when the element is missing).
  std::vector<String> AttributsStockes() {
    // The temporary parameters die at the end of this statement; the reference keeps the
    // persistence, and with it the document that the node below comes from, until the attributes
    // are read.
    const TRef<IPersistanceParametresApplicatif> LRelu = Parametres().Persistance;
    const TNoeudXml e = TXMLUtils::SelectionnerNoeud(LRelu->GetNodeRoot(), u"TypeParamClientSvcMajV1");
    if (!e) return {};
    std::vector<String> r;
    // The order of this list is the order of the expected vectors in the tests. Defaults read back
    // as -1, 0, 0, 0, -1: true is stored as "-1", false as "0", and the hour as a number of
    // minutes.
    for (const char16_t* a : {u"MajAutomatique", u"MajHeureFixe", u"MajDerniereVersion", u"HeureMaj", u"MajDemarrage"})
      r.push_back(TXMLUtils::ValeurAttribut(e, a));
    return r;
  }
  // Runs the waits (and with them both ends of the pipe and the idle services) until ACondition.
  bool Attendre(const std::function<bool()>& ACondition) {
    // A condition that already holds returns without running the wait, so messages still in the
    // pipe are not handled by such a call.
    if (ACondition()) return true;
    // The condition carries the 20 s deadline as well as the wait itself, so a lost event fails
    // the test instead of hanging it.
    TRef<TConditionEssaiSvcMaj> c = NouveauRef<TConditionEssaiSvcMaj>(ACondition, 20000);
    FAttente->Attendre(c.Get(), 20000);
    // The recorded flag is returned and the condition is not evaluated again, which matters for
    // conditions that act, such as the one calling SurveillerConnexion.
    return c->Atteinte;
  }
  // The service's IServiceSvcMaj as the console's stack has it: a generated proxy.
  TRef<IServiceSvcMaj> ProxyService() {
    // Takes the first connected party that is an image and asks its proxy list for the interface.
    // Without a connection the result is null, and the callers use it without a check, so the
    // client has to be ready first.
    for (const auto& i : FClient->GetInterlocuteur()->GetInterlocuteursConnectes())
      if (i->EstImage()) return i->GetListeProxies()->GetService<IServiceSvcMaj>();
    return nullptr;
  }
  // Refers to the list of the service now running. After FService is reset or replaced, the
  // reference has to be taken again.
  std::vector<std::string>& Appels() { return FService->Impl().Appels; }

  std::string FDossier;
  TRef<IAttente> FAttente;
  TRef<TInformationApplication> FInformation;
  std::unique_ptr<TServiceSvcMajEssai> FService;
  TRef<TClientBasNiveauSvcMaj> FClient;
  // The starting value has no meaning of its own; the tests compare it with times derived from it.
  int64_t FMaintenant = 1'000'000;
  int FTerminaisons = 0;
};

TEST_F(ClientSvcMajTube, ConnectsTellsWhoItIsAndCallsEachOperationOfTheService) {
  LancerService();
  CreerClient();
  // Readiness comes after the exchange of information, not at creation, hence the wait. The
  // client's last error is printed if it never comes.
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); })) << ChaineVersUtf8(FClient->GetDerniereErreur());
  EXPECT_TRUE(FClient->AvecServiceMajeur());
  // Exactly one introduction is expected per connection; a client that introduced itself twice
  // would fail here before its fields are read.
  ASSERT_EQ(FService->Infos.size(), 1u);
  const TypeInfoMajSvcMaj& i = FService->Infos[0];
  EXPECT_EQ(i.IdProcessus, static_cast<uint32_t>(getpid()));
  // The client derives these names from what SetUp gave it: the product code "VLX" is sent as
  // "VLX_win64", and the country FRANCE as "FR".
  EXPECT_EQ(i.NomProduit, u"VLX_win64");
  EXPECT_EQ(i.NomComposant, FInformation->GetCodeGenre());
  EXPECT_EQ(i.PaysDistrib, u"FR");
  EXPECT_EQ(i.NomExecutable, u"/opt/orvik/velarin/velarin-console");
  EXPECT_EQ(i.LigneDeCommande, u"velarin-console -x");
  EXPECT_EQ(i.CheminDemarrage, u"/home/essai");
  // The version travels as bytes and is rebuilt here before the comparison.
  EXPECT_EQ(TypeVersion(i.Version), CVersionConsoleSvcMaj);
  EXPECT_TRUE(i.OptionsMaj.Contient(osmMajAutomatique));
  EXPECT_EQ(i.HeureMaj, 0);

  // The answers are set on the service before the calls, so the values checked below can only have
  // come back through the pipe.
  FService->Impl().Derniere = TypeVersion{2024, 0, 2, 0};
  FService->Impl().AutresClients = 2;
  FService->Impl().Journal = u"<ROOT/>"_s;
  FService->Impl().Echoue = true;
  EXPECT_EQ(FClient->ChercherDerniereVersion(true), (TypeVersion{2024, 0, 2, 0}));
  EXPECT_EQ(FClient->ChercherDerniereVersion(false), (TypeVersion{2024, 0, 2, 0}));
  // False is expected although Derniere holds this very version: availability is a separate answer
  // of the service, not one worked out from the latest version.
  EXPECT_FALSE(FClient->VersionDisponible(TypeVersion{2024, 0, 2, 0}));
  FClient->TelechargerVersion(TypeVersion{2024, 0, 2, 0});
  EXPECT_EQ(FClient->NombreAutresClientsDeMemeExecutable(), 2);
  // One call for the client, two for the service: it first asks for the right to write in the
  // executable's folder, then asks for the installation. Both appear in the list below.
  FClient->InstallerVersion(TypeVersion{2024, 0, 2, 0});
  EXPECT_TRUE(FClient->ServiceTelechargementAccessible());
  EXPECT_TRUE(FClient->DroitDEcrireDans(u"/srv"_s));
  EXPECT_EQ(FClient->GetJournal({u"MAJ"_s, u"ERREUR"_s}, 3), u"<ROOT/>");
  EXPECT_TRUE(FClient->InstallerVersionAEchoue(TypeVersion{2024, 0, 2, 0}, 5));
  // Reaches the service as ValiderParametresWinhttp, under a different name from the client's
  // method.
  FClient->SurChangementConfigHttp();
  // The operation the console never calls keeps its place.
  TBytes v;
  // Called on the proxy directly, since the client has no method for it. The result is 0 and the
  // version comes back in v as bytes.
  EXPECT_EQ(ProxyService()->ChercherDerniereVersion(7, true, v), 0);
  EXPECT_EQ(TypeVersion(v), (TypeVersion{2024, 0, 2, 0}));
  // The whole list is compared, so order, arguments and absence of extra calls are checked
  // together. Eleven client calls and one proxy call give thirteen entries, because
  // InstallerVersion accounts for two. The folder of the executable keeps its final slash, while
  // "/srv" is passed as given.
  EXPECT_EQ(Appels(),
            (std::vector<std::string>{
                "ChercherDerniereVersionEx force", "ChercherDerniereVersionEx cache", "VersionDisponible 2024.0.2.0",
                "TelechargerVersion 2024.0.2.0", "NombreAutresClientsDeMemeExecutable",
                "DroitDEcrireDans /opt/orvik/velarin/", "InstallerVersion 2024.0.2.0",
                "ServiceTelechargementAccessible", "DroitDEcrireDans /srv", "GetJournal MAJ ERREUR 3",
                "InstallerVersionAEchoue 2024.0.2.0 5", "ValiderParametresWinhttp", "ChercherDerniereVersion force"}));
}

TEST_F(ClientSvcMajTube, InstallationRefusedWhenTheServiceCannotWriteInTheFolder) {
  LancerService();
  CreerClient();
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  // Changed after the client is ready, which shows that the right is asked for at installation
  // time and not remembered from the connection.
  FService->Impl().Droit = false;
  try {
    FClient->InstallerVersion(TypeVersion{2024, 0, 2, 0});
    // Reached only when no exception was raised; without it, an accepted installation would pass
    // the test unnoticed.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le service de mise à jour ne parvient pas à écrire dans le dossier /opt/orvik/velarin/.");
  }
  // The single entry proves that the refusal came before the installation request was sent, not
  // after it.
  EXPECT_EQ(Appels(), (std::vector<std::string>{"DroitDEcrireDans /opt/orvik/velarin/"}));
}

TEST_F(ClientSvcMajTube, ServiceErrorArrivesWithOurText) {
  LancerService();
  CreerClient();
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  TRef<TSvcMajErreurVersionInexistante> e = NouveauRef<TSvcMajErreurVersionInexistante>(true);
  // String 0 is the version that the error's text quotes. The sentence itself is built by the
  // error class from this field, so it is the field that has to survive the pipe.
  e->SetChaine(0, u"2025.1"_s);
  // The service gives this error as the outcome of TelechargerVersion; on the client's side it
  // turns into an EResultat carrying the same text.
  FService->Impl().ErreurTelechargement = TRef(static_cast<IErreur*>(e.Get()));
  try {
    FClient->TelechargerVersion(TypeVersion{2025, 1});
    ADD_FAILURE();
  } catch (const EResultat& x) {
    EXPECT_EQ(x.Message(), u"La version 2025.1 n'est pas disponible.");
  }
}

TEST_F(ClientSvcMajTube, MajorVersionOperationsAndTheInstalledPathCheck) {
  LancerService();
  CreerClient();
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  // CheminMajeur is not set yet, so the service gives an empty path: that means "not installed"
  // and is returned as such, without the path check raising.
  EXPECT_EQ(FClient->LaVersionEstInstallee(TypeVersion{2025, 0, 0, 1}), u"");
  // A program of the installation folder that is not one of the product's is never handed on.
  FService->Impl().CheminMajeur = u"/usr/bin/env"_s;
  // /usr/bin/env lies inside the installation folder, /usr, so its location alone would not have
  // it refused.
  EXPECT_THROW(FClient->InstallerVersionMajeure(TypeVersion{2025, 0, 0, 1}), Exception);
  // A path outside the installation folder is never handed on.
  const std::string LFaux = FDossier + "/velarin";
  // The file really exists, so its absence cannot explain the refusal. The unnamed stream is
  // closed at the end of the statement, before the path is used.
  std::ofstream(LFaux) << "#!/bin/sh\n";
  FService->Impl().CheminMajeur = Utf8VersChaine(LFaux);
  EXPECT_THROW(FClient->LaVersionEstInstallee(TypeVersion{2025, 0, 0, 1}), Exception);
  // The first call in the list is the one that returned an empty path. The product is given as a
  // comma-separated list of codes, with a comma after the last one too, then come the product, the
  // component, the country and the version.
  EXPECT_EQ(Appels().at(0), "LaVersionEstInstallee VLX,VLX_win64,VLX_osx32,VLX_osx64, VLX_win64 " +
                                ChaineVersUtf8(FInformation->GetCodeGenre()) + " FR 2025.0.0.1");
  // Searching backwards from position 0 can match nowhere but at the start, so this is a prefix
  // test. The entry shows that the service was asked before its answer was refused.
  EXPECT_EQ(Appels().at(1).rfind("InstallerVersionMajeure VLX_win64 ", 0), 0u) << Appels().at(1);
}

TEST_F(ClientSvcMajTube, ServiceWithoutMajorVersionsStillServes) {
  // The missing interface is noticed at connection and does not prevent readiness; it shows in
  // AvecServiceMajeur and in the operations that need it.
  LancerService(false);
  CreerClient();
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  EXPECT_FALSE(FClient->AvecServiceMajeur());
  try {
    // An EAbort with a text of its own tells this case apart from the plain Exception raised for a
    // refused path.
    FClient->LaVersionEstInstallee(TypeVersion{2025});
    ADD_FAILURE();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), u"Le service de mise à jour est obsolète et ne permet pas des mises à jour majeures.");
  }
  EXPECT_THROW(FClient->InstallerVersionMajeure(TypeVersion{2025}), EAbort);
  // An operation of the ordinary interface still gets its answer on the same connection after the
  // two refusals.
  EXPECT_EQ(FClient->NombreAutresClientsDeMemeExecutable(), 0);
}

TEST_F(ClientSvcMajTube, NoticesOfTheServiceAndTheStopForAnUpdate) {
  LancerService();
  CreerClient();
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  TRef<TAbonneEssaiClientSvcMaj> a = NouveauRef<TAbonneEssaiClientSvcMaj>();
  FClient->Abonner(a.Get());
  // Becomes the reference that the notices below are compared with: 2024.0.3.0 is greater, yet it
  // is ignored until osmDerniereVersion is set.
  FClient->SetMeilleureVersion(TypeVersion{2024, 0, 2, 0});
  // A lower version changes nothing; a greater one only with osmDerniereVersion.
  FService->NotifConsole()->NouvelleVersionDisponible(static_cast<TBytes>(TypeVersion{2024, 0, 3, 0}));
  FService->NotifConsole()->ProgressionTelechargement(10, 100);
  // A call that waits for its answer comes after the notices sent before it.
  String LBarriere;
  // Acts as a barrier: once it returns, the two notices have been handled, so the unchanged
  // version on the next line means ignored and not merely late.
  EXPECT_TRUE(FService->Console()->ArretPossiblePourMaj(LBarriere));
  EXPECT_EQ(FClient->GetMeilleureVersion(), (TypeVersion{2024, 0, 2, 0}));
  TypeParamClientSvcMaj p = FClient->GetParam();
  p.OptionsMaj.Inclure(osmDerniereVersion);
  // Changing the options sends the service one ChangerOptionsMaj, the single entry in Appels
  // further down. The notices, the barrier and SetMeilleureVersion leave no entry there.
  FClient->SetParam(p);
  FService->NotifConsole()->NouvelleVersionDisponible(static_cast<TBytes>(TypeVersion{2024, 0, 3, 0}));
  // No barrier follows this notice, so the test waits for its effect.
  ASSERT_TRUE(Attendre([&] { return FClient->GetMeilleureVersion() == TypeVersion{2024, 0, 3, 0}; }));
  EXPECT_EQ(Appels(), (std::vector<std::string>{"ChangerOptionsMaj 5 0"}));

  // Starts with a text so that the empty string afterwards proves the call cleared it: an update
  // is possible, with no reason against it.
  String LRaison = u"x"_s;
  EXPECT_TRUE(FService->Console()->ArretPossiblePourMaj(LRaison));
  EXPECT_EQ(LRaison, u"");
  // Starts at the opposite of the expected value, so true can only come from the client: it asks
  // to be started again after the update.
  bool LRelancer = false;
  // The checks that follow use no wait: by the time this call returns, the client has marked the
  // stop, told its subscriber once and asked once for the end of the application.
  FService->Console()->ArretPourMaj(LRelancer);
  EXPECT_TRUE(LRelancer);
  EXPECT_TRUE(FClient->ArretPourMajEnCours());
  EXPECT_FALSE(FClient->EstPret());
  EXPECT_EQ(FTerminaisons, 1);
  EXPECT_EQ(a->Arrets, 1);
  // After the stop has begun, operations raise EAbort, although the service is still running.
  EXPECT_THROW(FClient->ChercherDerniereVersion(false), EAbort);
  // The subscriber is a local of this test and TearDown releases the client later, so it is
  // removed while both still exist.
  FClient->Desabonner(a.Get());
}

TEST_F(ClientSvcMajTube, StartedForAnUpdateAsksNotToBeStartedAgain) {
  LancerService();
  TParametresClientBasNiveauSvcMaj p = Parametres();
  // This flag turns the answer to ArretPourMaj around: LRelancer comes back false, where an
  // ordinary client gives true.
  p.LancePourMaj = true;
  // The update run's client does not start by itself.
  FClient = NouveauRef<TClientBasNiveauSvcMajNonGraphique>(std::move(p));
  EXPECT_FALSE(FClient->EstPret());
  FClient->Demarrer();
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  // Starts at true so that the false below has to be written by the client.
  bool LRelancer = true;
  FService->Console()->ArretPourMaj(LRelancer);
  EXPECT_FALSE(LRelancer);
}

TEST_F(ClientSvcMajTube, NotReadyWithoutServiceThenReconnectsEveryThirtySeconds) {
  LancerService();
  CreerClient();
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  // The next attempt is already planned while the connection holds, counted from the clock at the
  // first start. FMaintenant has not moved since, hence the exact equality.
  const int64_t LPremiere = FClient->GetProchaineReconnexion();
  EXPECT_EQ(LPremiere, FMaintenant + CIntervalleReconnexionSvcMaj);

  FService.reset();
  // The loss is noticed by SurveillerConnexion, so the condition calls it on each pass of the
  // wait.
  ASSERT_TRUE(Attendre([&] {
    FClient->SurveillerConnexion();
    return !FClient->EstConnecte();
  }));
  EXPECT_FALSE(FClient->EstPret());
  try {
    // Without a connection the call fails at once with its own text, and does not wait for the
    // service to come back.
    FClient->VersionDisponible(TypeVersion{1});
    ADD_FAILURE();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), u"La connexion avec le service de mise à jour n'est pas établie.");
  }
  // Before the time, a tick tries nothing; at the time, one attempt, the next 30 s later.
  LancerService();
  // The service is listening again before the clock moves, so a tick that tried too early would be
  // able to connect. The unchanged time shows that it did not try.
  FMaintenant = LPremiere - 1;
  FClient->TickReconnexion();
  EXPECT_EQ(FClient->GetProchaineReconnexion(), LPremiere);
  // The limit is included: a tick exactly at the planned time makes the attempt. The following one
  // is planned one interval after it, whether or not this attempt succeeds later.
  FMaintenant = LPremiere;
  FClient->TickReconnexion();
  EXPECT_EQ(FClient->GetProchaineReconnexion(), LPremiere + CIntervalleReconnexionSvcMaj);
  // The tick starts the attempt; readiness still needs the wait to run both ends.
  ASSERT_TRUE(Attendre([&] { return FClient->EstPret(); }));
  // The restarted service has a list of its own, so one entry means the client introduced itself
  // again, once, on the new connection.
  EXPECT_EQ(FService->Infos.size(), 1u);
  EXPECT_EQ(FClient->NombreAutresClientsDeMemeExecutable(), 0);
}

TEST_F(ClientSvcMajTube, SettingsWrittenAtCreationAndRead) {
  CreerClientArrete();
  // With no file beforehand, creating the client is enough to write the defaults. The fourth value
  // is the hour; the two "-1" are the automatic update and the update at start-up.
  EXPECT_EQ(AttributsStockes(), (std::vector<String>{u"-1", u"0", u"0", u"0", u"-1"}));
  // Settings differing only in MajDemarrage are saved, and tell nobody.
  TypeParamClientSvcMaj p = FClient->GetParam();
  p.MajDemarrage = false;
  p.HeureMaj = 600;
  // Replaces the whole set: the fixed time is on and the automatic update is off, two options that
  // are stored independently.
  p.OptionsMaj = TypeOptionsSvcMaj{osmMajHeureFixe};
  FClient->SetParam(p);
  // Without automatic update, the service hears of no options and no hour.
  EXPECT_TRUE(FClient->SurGetInfoMaj().OptionsMaj.EstVide());
  // The stored hour stays 600; it is held back from what is told to the service while the
  // automatic update is off.
  EXPECT_EQ(FClient->SurGetInfoMaj().HeureMaj, 0);
  // Released so that the second client has to take its values from the file. Its defaults say
  // automatic update and start-up on, so the values checked below show that stored settings win
  // over defaults.
  FClient->Liberer();
  FClient = nullptr;
  CreerClientArrete();
  EXPECT_EQ(FClient->GetParam().HeureMaj, 600);
  EXPECT_FALSE(FClient->GetParam().MajDemarrage);
  EXPECT_TRUE(FClient->GetParam().OptionsMaj.Contient(osmMajHeureFixe));
  EXPECT_FALSE(FClient->GetParam().OptionsMaj.Contient(osmMajAutomatique));
}

// The notice is armed only with the scheduled update allowed, the best version there (or simulated)
// and the automatic update at a fixed time; any change of these arms or cancels it again.
TEST_F(ClientSvcMajTube, ScheduledNoticeArmedAndCancelled) {
  // The notice uses two clocks: a tick count, and a date whose fraction is the time of day, 10/24
  // being 10:00. Both stay still during the test, which makes the remaining time exact.
  int64_t LTick = 5'000'000;
  TDateTime LDate = 46'000 + 10 / 24.0;  // 10:00
  TParametresClientBasNiveauSvcMaj p = Parametres();
  p.Demarrer = false;
  // Added to the automatic update already set by Parametres, so both options needed for the notice
  // are on from the start.
  p.ParamDefaut.OptionsMaj.Inclure(osmMajHeureFixe);
  p.ParamDefaut.HeureMaj = 11 * 60;
  p.HorlogeNotices = {[&] { return LTick; }, [&] { return LDate; }};
  CreerClient(std::move(p));
  TypeMajProgrammee m;
  // Fills m anew at each call and says whether a notice is armed; the fields of m are read after a
  // true answer.
  const auto Programmee = [&] { return FClient->MajProgrammee(m); };
  FClient->SetMeilleureVersion(TypeVersion{2024, 0, 2, 0});
  FClient->SetMajProgrammeeActive(true);
  EXPECT_FALSE(Programmee());  // the version is not there yet
  // Announces the same version as the best one known. This was the last condition missing, so the
  // notice is armed at once.
  FClient->SurNouvelleVersionDisponible(TypeVersion{2024, 0, 2, 0});
  ASSERT_TRUE(Programmee());
  EXPECT_EQ(m.Version, (TypeVersion{2024, 0, 2, 0}));
  // HeureMaj is 11 * 60 = 660 minutes, that is 11:00, and the clock says 10:00: one hour, or 3600
  // seconds.
  EXPECT_EQ(m.NbSecondesAvantMaj, 3600);
  EXPECT_EQ(m.Produit, static_cast<uint8_t>(TypeProduitOrvikTessaline::PKV_VELARIN));
  FClient->SetMajProgrammeeActive(false);
  EXPECT_FALSE(Programmee());
  // The version announced earlier is still known, so allowing the scheduled update again is enough
  // to arm the notice, with no new announcement.
  FClient->SetMajProgrammeeActive(true);
  EXPECT_TRUE(Programmee());
  TypeParamClientSvcMaj q = FClient->GetParam();
  // The automatic update stays on; removing the fixed time alone cancels the notice.
  q.OptionsMaj.Exclure(osmMajHeureFixe);
  FClient->SetParam(q);
  EXPECT_FALSE(Programmee());
  // The clocks are this test's: the client goes before them.
  FClient->Liberer();
  FClient = nullptr;
}

TEST_F(ClientSvcMajTube, RemoteStartWithoutRightToWriteStoresTheUpdateOff) {
  CreerClientArrete(true);
  // The defaults ask for automatic update and start-up, which give "-1" for an ordinary client.
  // Here both are stored as "0", and the settings held in memory agree with the file.
  EXPECT_EQ(AttributsStockes(), (std::vector<String>{u"0", u"0", u"0", u"0", u"0"}));
  EXPECT_FALSE(FClient->GetParam().OptionsMaj.Contient(osmMajAutomatique));
}

struct CasCheminSvcMaj {
  const char* Nom;
  // Run inside the test with a new folder, so each case makes its own files, links and modes and
  // returns the path to submit.
  std::function<std::string(const std::string& ADossier)> Preparer;  // the path to check
  std::string Installation;                                          // empty: the test's folder
  bool Accepte;
};

class CheminInstalleSvcMaj : public ::testing::TestWithParam<CasCheminSvcMaj> {};

TEST_P(CheminInstalleSvcMaj, TrustedOnlyInsideAndOwnedByRoot) {
  const CasCheminSvcMaj& c = GetParam();
  const std::string d = CreerDossierTemporaireEssai("chemin");
  const std::string LChemin = c.Preparer(d);
  // The path is judged against the case's folder when it names one, such as /usr, and otherwise
  // against the new one. The check is not fatal, so the folder is removed even when it fails.
  EXPECT_EQ(
      EstExecutableInstalleSvcMaj(Utf8VersChaine(LChemin), Utf8VersChaine(c.Installation.empty() ? d : c.Installation)),
      c.Accepte);
  std::filesystem::remove_all(d);
}

std::string FichierEssaiSvcMaj(const std::string& ADossier, mode_t AMode, const char* ANom = "velarin-console") {
  std::string f = ADossier + "/" + ANom;
  // The stream is a temporary, closed before chmod; the content is a minimal script, since the
  // file is never run.
  std::ofstream(f) << "#!/bin/sh\n";
  // The mode is set explicitly because the one given at creation is filtered by the process's
  // umask: 0777 could otherwise lose the write right for others that a case needs.
  chmod(f.c_str(), AMode);
  return f;
}

// A file of root's (the tests run as root in CI): accepted there only.
const bool CRacine = geteuid() == 0;

// CRacine is defined above this table because both are initialised in order at start-up and two
// rows copy its value. For another user the file created belongs to that user, so even a correct
// name and mode are expected to be refused.
const CasCheminSvcMaj CCasCheminsSvcMaj[] = {
    {"ExecutableDuProduit", [](const std::string& d) { return FichierEssaiSvcMaj(d, 0755); }, "", CRacine},
    {"CheminNonCanonique",
     [](const std::string& d) {
       FichierEssaiSvcMaj(d, 0755, "velarin-relais");
       // Leaves the folder and comes back: for a folder /a/b this gives /a/b/../b/velarin-relais.
       // The path is expected to be judged by where it leads, so it is accepted like the direct
       // one.
       return d + "/../" + d.substr(d.rfind('/') + 1) + "/velarin-relais";
     },
     "", CRacine},
    // Any other program of the folder, however well kept, is not the product's.
    {"ExecutableDuSysteme", [](const std::string&) { return std::string("/usr/bin/env"); }, "/usr", false},
    {"InterpreteDeCommandes", [](const std::string&) { return std::string("/usr/bin/bash"); }, "/usr", false},
    {"AutreNomDansLeDossier", [](const std::string& d) { return FichierEssaiSvcMaj(d, 0755, "velarin"); }, "", false},
    {"HorsDuDossier", [](const std::string& d) { return FichierEssaiSvcMaj(d, 0755); }, "/usr/lib", false},
    {"LeDossierLuiMeme", [](const std::string&) { return std::string("/usr"); }, "/usr", false},
    {"Absent", [](const std::string&) { return std::string("/usr/bin/velarin-relais-absent"); }, "/usr", false},
    {"Vide", [](const std::string&) { return std::string(); }, "/usr", false},
    {"InscriptiblePourLesAutres", [](const std::string& d) { return FichierEssaiSvcMaj(d, 0777); }, "", false},
    {"DossierInscriptible",
     [](const std::string& d) {
       // The file itself keeps the correct mode 0755. What gets it refused is the folder, in which
       // anyone could replace it.
       chmod(d.c_str(), 0777);
       return FichierEssaiSvcMaj(d, 0755);
     },
     "", false},
    // A link named like the product's program leads to another program: its real name counts.
    {"LienVersLExterieur",
     [](const std::string& d) {
       // The link's own name and place would both be accepted; its target is neither in the folder
       // nor named like the product's program.
       std::filesystem::create_symlink("/usr/bin/env", d + "/velarin-console");
       return d + "/velarin-console";
     },
     "", false},
};

INSTANTIATE_TEST_SUITE_P(Cas, CheminInstalleSvcMaj, ::testing::ValuesIn(CCasCheminsSvcMaj),
                         [](const auto& i) { return std::string(i.param.Nom); });

}  // namespace
