// The manager of administered servers against the test relay run as separate
// processes playing administered servers: the command-line server, the remote
// list (names resolved on a worker thread, retried at reconnection, several
// addresses tried in turn; additions, label changes, an address change as a
// removal then an addition, removal with confirmation), the local-server list
// file (version filtering, reloads, removal after the system service is
// deleted) and the launch of a local server application.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "../base/ChienDeGarde.h"
#include "../servers/AideSignalement.h"
#include "ConsoleEssai.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ProcessusRelais.h"
#include "RelaisEssai.h"
#include "application/DossiersApplication.h"
#include "application/GestionTraitementDiffere.h"
#include "application/InformationApplicationOrvik.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/Attente.h"
#include "base/KVTickCount.h"
#include "communication/ServiceProxies.h"
#include "platform/DossiersProgramme.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "servers/ImplGestionServeursAdministres.h"
#include "servers/PersistanceInfosServeursAdministres.h"
#include "users/Utilisateurs.h"

namespace {

// Smallest server the manager can hold: the display, unlocking and session overrides give nothing
// or do nothing, so what runs in these tests is the base class's work on connection, state and
// labels. The null returns mean that code added here must not count on a display collection or on
// dynamic options.
class TServeurEssai : public TGestionServeurAdministreSignale {
 public:
  using TGestionServeurAdministreSignale::TGestionServeurAdministreSignale;
  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override { return nullptr; }
  bool Deverrouiller() override { return false; }
  TGestionOptionsDynamiques* CreerGestionOptionsDynamiques() override { return nullptr; }
  void InitialiserSessions() override {}
  void ActualiserActionConnexion() override {}
  void ExecuterActionConnexion() override {}
  String GetLibelleActionServiceWindows(uint8_t) override { return {}; }
  // Builds a new object at each call from the identifier and the executable path the server has at
  // that moment, so a path changed by a reload of the list is the one described. The login and
  // password are default-constructed.
  TRef<IParametresServicesNT> GetParametresServiceWindows() override {
    return NouveauRef<TParametresServiceNTStd>(nullptr, GetIdentifiantServiceWindows(), u"Relais", u"",
                                               GetCheminExecutable(), u"", std::vector<String>{}, TypeLoginChiffre(),
                                               TypeMotDePasseChiffre());
  }
};

// The manager makes its servers through this factory rather than by itself. The factory passes on
// the fixture's main-loop queue, idle wait and clock, so that ConsoleEssai::Attendre, which runs
// that queue and waits on that object, drives the manager and its servers together.
class TFabriqueEssai : public TImplemente<TObjetInterfacable, IInstanciateurGestionServeurAdministre> {
 public:
  TFabriqueEssai(IGestionTraitementDiffere* AGestion, IInformationApplication* AConsole, IAttente* AAttente,
                 std::function<int64_t()> AHorloge)
      : TImplemente(true), FGestion(AGestion), FConsole(AConsole), FAttente(AAttente), FHorloge(std::move(AHorloge)) {}
  TPossedePartage<TGestionServeurAdministreSignale> Instancier(IInstanciateurPointDAttache* APointDAttache,
                                                               const String& AIdentifiant) override {
    TPossedePartage<TServeurEssai> s = NouveauPossedePartage<TServeurEssai>(
        APointDAttache, 0, AIdentifiant, nullptr, FGestion.Get(), FConsole.Get(), false, u"IconeRelais",
        u"IconeRelais64", GAO_Relais, FAttente.Get(), nullptr);
    // The function is copied but its lambda reads FMaintenant at each call, so adding
    // CIntervalleReconnexion to FMaintenant moves the time of servers already created. A test's
    // FHorloge does not reach the servers: Creer gives that one to the manager alone.
    s->Horloge = FHorloge;
    return s;
  }

 private:
  TRef<IGestionTraitementDiffere> FGestion;
  TRef<IInformationApplication> FConsole;
  TRef<IAttente> FAttente;
  std::function<int64_t()> FHorloge;
};

// Keeps one journal in order of arrival: "+" for an addition, "-" for a removal, "!" for a
// signalled server, "~" for new labels followed by the new name. Tests compare the whole vector,
// so an unexpected or repeated notice fails them as much as a missing one. State and active-server
// changes leave no entry, so the comparisons do not depend on the steps of a connection.
class TAbonneEssai
    : public TImplemente<TObjetInterfacable, IAbonneGestionServeursAdministres, IAbonneGestionServeurAdministre> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  void SurAjoutServeur(TGestionServeurAdministreSignale* s) override {
    Recus.push_back(u"+" + s->GetCle());
    // The "!" and "~" notices come from the server, not from the manager, so they are recorded
    // only after this subscription. Servers loaded silently by Demarrer do not pass here; a test
    // that wants their notices subscribes by hand.
    s->GetAbonnes().Abonner(this);
  }
  void SurSuppressionServeur(TGestionServeurAdministreSignale* s) override { Recus.push_back(u"-" + s->GetCle()); }
  void SurChangementServeurActif(TEntiteAdministrable*, TEntiteAdministrable*, bool) override {}
  void SurSignalement(TGestionServeurAdministre* s) override { Recus.push_back(u"!" + s->GetCle()); }
  void SurChangementEtat(TGestionServeurAdministre*) override {}
  void SurModificationLibelles(TGestionServeurAdministre* s) override {
    Recus.push_back(u"~" + s->GetCle() + u" " + s->GetNom());
  }
  std::vector<String> Recus;
};

// The administrator and the elevated administration, scripted.
class TInteractionsEssai : public TImplemente<TObjetInterfacable, IInteractionsGestionServeurs> {
 public:
  TInteractionsEssai() : TImplemente(true) {}
  // The question is noted before the answer is given, so a refused one counts too. Reponse is one
  // value for all questions until the test changes it.
  bool DemanderConfirmation(const String& AQuestion) override {
    Questions.push_back(AQuestion);
    return Reponse;
  }
  void AfficherInformation(const String& AMessage) override { Informations.push_back(AMessage); }
  void AfficherErreur(const String& AMessage) override { Erreurs.push_back(AMessage); }
  // The windowless factory keeps the progress objects it makes, which lets a test count them and
  // check, after the launch has returned, that the last one is no longer displayed.
  TRef<IProgression> InstancierPatience(TKVPatienceOptions AOptions, const String& ATitre) override {
    return Fenetres->CreerProgression(AOptions, ATitre);
  }
  // Plain pointers are kept, without ownership: they may be compared or followed only while the
  // manager still holds the server.
  void ModifierLibelles(TGestionServeurAdministreSignale* AServeur) override { Libelles.push_back(AServeur); }
  // The order matters: the request is noted first, then a refusal raises, and the hook runs last.
  // A refused deletion therefore appears in ServicesSupprimes while the service stays in the
  // simulated set.
  void SupprimerServiceSysteme(const String& AIdentifiant) override {
    ServicesSupprimes.push_back(AIdentifiant);
    if (!RefusSuppression.empty()) throw Exception(RefusSuppression);
    if (SurSuppression) SurSuppression(AIdentifiant);
  }
  // Path and identifier are added together, so the same index in Installations and Identifiants
  // describes one request. The hook then plays what the started service would do, still inside the
  // manager's call.
  void InstallerServiceSysteme(TGestionServeurAdministreSignale* AServeur) override {
    Installations.push_back(AServeur->GetCheminExecutable());
    Identifiants.push_back(AServeur->GetIdentifiant());
    if (SurInstallation) SurInstallation(AServeur->GetIdentifiant());
  }
  void TerminerApplication() override { ++Fins; }

  bool Reponse = true;
  String RefusSuppression;
  // Both are empty by default and tested before use, since calling an empty std::function raises
  // std::bad_function_call. Without a hook, an installation or a deletion is noted and has no
  // effect.
  std::function<void(const String&)> SurInstallation, SurSuppression;
  std::vector<String> Questions, Informations, Erreurs, ServicesSupprimes, Installations, Identifiants;
  std::vector<TGestionServeurAdministreSignale*> Libelles;
  int Fins = 0;
  TRef<TFabriqueProgressionSansFenetre> Fenetres{NouveauRef<TFabriqueProgressionSansFenetre>()};
};

// Name resolution scripted per host: each call takes the next answer (addresses, or a
// message to raise); a gate can hold the calls. Shared with the worker threads.
struct TResolveurEssai {
  // One outcome of a call: a non-empty Erreur is raised and the addresses are then ignored;
  // otherwise the addresses are returned, even if there are none.
  struct TReponse {
    TypeTableauAdressesWinsock Adresses;
    String Erreur;
  };
  // Guards the members below once worker threads run. The tests fill Reponses and Bloque without
  // it, which holds only because they do so before Demarrer starts any resolution.
  std::mutex Verrou;
  std::condition_variable Condition;
  std::map<String, std::vector<TReponse>> Reponses;
  std::vector<String> Appels;
  bool Bloque = false;

  void Resoudre(TypeTableauAdressesWinsock& AAdresses, const String& AHote, uint16_t APort) {
    std::unique_lock<std::mutex> l(Verrou);
    // Noted before the wait, so NombreAppels also counts the calls held at the gate.
    Appels.push_back(AHote);
    Condition.wait(l, [&] { return !Bloque; });
    auto i = Reponses.find(AHote);
    if (i == Reponses.end() || i->second.empty()) {
      l.unlock();
      ResoudreNomServeur(AAdresses, AHote, APort);
      return;
    }
    // A copy, because the erase below destroys the element it comes from.
    TReponse r = i->second.front();
    // The last answer stays and serves all later calls. With {error, address}, the first call
    // raises, the second returns the address and so does the third; with a single error, every
    // call fails.
    if (i->second.size() > 1) i->second.erase(i->second.begin());
    if (!r.Erreur.empty()) throw Exception(r.Erreur);
    AAdresses = r.Adresses;
  }
  // The flag changes under the lock, so a worker between its test of the flag and its sleep cannot
  // miss the wake-up. The notice goes out after the unlocking, so the woken threads do not run
  // straight into a held lock. A second call, as in TearDown, changes nothing.
  void Debloquer() {
    {
      std::lock_guard<std::mutex> l(Verrou);
      Bloque = false;
    }
    Condition.notify_all();
  }
  size_t NombreAppels() {
    std::lock_guard<std::mutex> l(Verrou);
    return Appels.size();
  }
};

TypeAdresseWinsock AdresseIPv4(const char16_t* ATexte, uint16_t APort) {
  TypeAdresseWinsock a{};
  ChaineVersAdresseWinsock(a, AF_INET, ATexte);
  SetPortIPv4(a, APort);
  return a;
}

// Stands for the system's services: one is installed when its name is in Installes, and its state
// is reported as stopped whatever the name. Tests change the set directly to make a service appear
// or go.
class TServicesSystemeEssai : public TImplemente<TObjetInterfacable, IGestionnaireServicesSysteme> {
 public:
  TServicesSystemeEssai() : TImplemente(true) {}
  bool ServiceEstInstalle(const String& ANom) override { return Installes.count(ANom) > 0; }
  uint32_t EtatDuService(const String&) override { return CEtatServiceArrete; }
  std::set<String> Installes;
};

// Gives one element per number, in order: 2024, 0, 1, 3 becomes
// <Numero>2024</Numero><Numero>0</Numero><Numero>1</Numero><Numero>3</Numero>. The caller adds the
// enclosing TypeVersion element.
std::string Numeros(const TypeVersion& V) {
  std::string r;
  for (uint32_t n : V.Numeros) r += "<Numero>" + std::to_string(n) + "</Numero>";
  return r;
}

// A test first prepares relays, list entries and scripted answers, then calls Creer, then
// Demarrer. The mode follows from what Creer finds: an address in AInfos gives the command-line
// server, an active FListe the remote list, and neither of them the local list file with its
// discovery.
class GestionServeurs : public ConsoleEssai {
 protected:
  void SetUp() override {
    // Must come first: it creates FRacine, used for the paths below, and the queue and console
    // information that FListe and FDossiers are built on.
    PreparerConsole("gestionserveurs");
    // The local pipes of this test (the relays' and the discovery's) in a folder of its own.
    mkdir((FRacine + "/run").c_str(), 0700);
    // The previous value is kept for TearDown. An empty string there stands for "was not set", in
    // which case the variable is removed instead of restored.
    if (const char* r = std::getenv("ORVIK_RUNTIME_DIR")) FAncienDossierTubes = r;
    setenv("ORVIK_RUNTIME_DIR", (FRacine + "/run").c_str(), 1);
    TServiceControlManager::NouveauCycle();
    TRef<TPersistanceParametresApplicatif> p = TPersistanceParametresApplicatif::CreateFichierVersion(
        Utf8VersChaine(FRacine + "/console.xcfg"), nullptr, u"2024.0.1.2");
    FListe = NouveauRef<TListeServeursAdministresADistance>(p.Get(), FGestion.Get(), PortsInterditsServeursRelais());
    FDossiers = NouveauRef<TDossierSpecial>(FConsole.Get(), nullptr, nullptr);
  }
  void TearDown() override {
    // The gate opens first: a worker still held in Resoudre could not end, and stopping the
    // manager might wait for it. This also covers a test that left early on a failed ASSERT with
    // Bloque still true.
    FResolveur->Debloquer();
    if (FManager) FManager->Arreter();
    FManager = nullptr;
    // Done once the manager is gone, so nothing left in the queue runs after the test, and before
    // LibererConsole drops the queue itself and removes the folder the relays and pipes were
    // using.
    FGestion->Vider();
    for (auto& r : FRelais) r.Arreter();
    if (FAncienDossierTubes.empty())
      unsetenv("ORVIK_RUNTIME_DIR");
    else
      setenv("ORVIK_RUNTIME_DIR", FAncienDossierTubes.c_str(), 1);
    LibererConsole();
  }

  // A relay on loopback (and on a pipe when ATube is given); its TCP port.
  uint16_t LancerRelais(const std::string& ATube = {}) {
    // Port 0 lets the system choose a free one, which PortTcp then gives; parallel runs cannot
    // collide on a fixed number. The version is that of CVersionConsole, so the relay passes for a
    // server the console can administer.
    std::vector<std::string> a{"--tcp", "127.0.0.1:0", "--administre", "2024.0.1.2"};
    if (!ATube.empty()) a.insert(a.end(), {"--pipe", ATube});
    FRelais.emplace_back();
    // EXPECT and not ASSERT: the latter returns without a value and does not compile in a function
    // that returns a port.
    EXPECT_TRUE(FRelais.back().Lancer(ORVIK_RELAIS_ESSAI, a));
    return FRelais.back().PortTcp();
  }
  void Creer(const TypeInfosAdministrationADistance& AInfos = {}) {
    // The process number in the name keeps test programs running side by side apart. The factory's
    // temporary reference lasts only until the end of this statement. FQuestionAjout and the
    // active state of FListe are taken as they are now, so a test sets both beforehand.
    FManager = NouveauRef<TGestionServeursAdministres>(
        TRef<IInstanciateurGestionServeurAdministre>(
            NouveauRef<TFabriqueEssai>(FGestion.Get(), FConsole.Get(), FAttente.Get(), [this] { return FMaintenant; }))
            .Get(),
        u"EssaiGestion" + Utf8VersChaine(std::to_string(getpid())), u"Ajouter un relais ..."_s, FQuestionAjout,
        String(CMessageConfirmationSuppressionServeurSansSWin), String(CMessageConfirmationSuppressionServeurAvecSWin),
        AInfos, FListe.Get(), FGestion.Get(), FConsole.Get(), FAttente.Get(), FDossiers.Get());
    // FHorloge is looked up at each reading, so a test can install its own clock after Creer, as
    // the launch test with a silent server does.
    FManager->Horloge = [this] { return FHorloge ? FHorloge() : FMaintenant; };
    FManager->DefinirInteractions(FInteractions.Get());
    // The lambda owns a share of the resolver: a worker still in a call keeps it alive even if the
    // fixture is destroyed meanwhile.
    std::shared_ptr<TResolveurEssai> r = FResolveur;
    FManager->DefinirResolution(
        [r](TypeTableauAdressesWinsock& A, const String& AHote, uint16_t APort) { r->Resoudre(A, AHote, APort); });
    // Subscribed before Demarrer, so the servers a start announces are in the journal too.
    FManager->GetAbonnes().Abonner(FAbonne.Get());
  }
  bool Connecte(const String& ACle) {
    // An unknown key gives false and not a failure, so a test can wait with this for a server that
    // has not been added yet.
    TGestionServeurAdministreSignale* s = FManager->GetServeur(ACle);
    return s && s->EstConnecte();
  }
  // For the local-list mode only: with a command-line address or an active remote list, the
  // manager has no local persistence and this pointer is null.
  std::string FichierLocal() { return ChaineVersUtf8(FManager->GetPersistanceServeursLocaux()->GetNomFichier()); }
  // Without AGuid, the GUID is the service identifier in braces: "Relais1" gives "{Relais1}". The
  // two play different parts: the manager's key is the service identifier, while GetIdentifiant
  // returns the GUID. The values go into the XML unescaped, so they must hold no markup
  // characters.
  static std::string Serveur(const std::string& AId, const std::string& ANom, const std::string& ATube,
                             const TypeVersion& AVersion, const std::string& AGuid = "") {
    return "<SERVEUR><CHEMINCOMPLETEXE>" + std::string(ORVIK_RELAIS_ESSAI) + "</CHEMINCOMPLETEXE><NOMTUBENOMME>" +
           ATube + "</NOMTUBENOMME><NOM>" + ANom + "</NOM><DESCRIPTIF>Salle " + ANom +
           "</DESCRIPTIF><IDENTIFIANTSERVICEWINDOWS>" + AId + "</IDENTIFIANTSERVICEWINDOWS><TypeVersion>" +
           Numeros(AVersion) +
           "</TypeVersion><PLATEFORME>win64</PLATEFORME><PAYSDISTRIBUTION>FRANCE</PAYSDISTRIBUTION><GUID>" +
           (AGuid.empty() ? "{" + AId + "}" : AGuid) + "</GUID></SERVEUR>";
  }
  static std::string Executable(const std::string& AChemin, const TypeVersion& AVersion) {
    return "<EXECUTABLE><CHEMINCOMPLETEXE>" + AChemin + "</CHEMINCOMPLETEXE><TypeVersion>" + Numeros(AVersion) +
           "</TypeVersion><PLATEFORME>win64</PLATEFORME><PAYSDISTRIBUTION>FRANCE</PAYSDISTRIBUTION></EXECUTABLE>";
  }
  // Replaces the whole file, both lists included: an entry not passed again disappears from it.
  // The manager notices nothing by itself; a reload or an announcement must follow.
  void StockerListeLocale(const std::string& AServeurs, const std::string& AExecutables = "") {
    const std::string f = FichierLocal();
    // Opening a stream does not create missing folders, so they are made first. The stream is a
    // temporary, closed at the end of its statement: the file is complete when the method returns
    // and can be reloaded at once.
    std::filesystem::create_directories(std::filesystem::path(f).parent_path());
    std::ofstream(f, std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ROOT VERSION=\"2024.0.1.2\"><SERVEURS>" << AServeurs
        << "</SERVEURS><EXECUTABLES>" << AExecutables << "</EXECUTABLES></ROOT>";
  }
  std::vector<String> IdentifiantsListeLocale() {
    std::vector<String> r;
    for (const auto& e : FManager->GetPersistanceServeursLocaux()->GetInfosServeursAdministres().InfosServeursSignales)
      r.push_back(e.IdentifiantServiceWindows);
    return r;
  }
  // Returns the key the list chose, which is also the server's key in the manager. The address is
  // kept as text, so a host name goes through the scripted resolver later.
  String AjouterALaListe(const char16_t* AAdresse, uint16_t APort, const char16_t* ANom) {
    TypeServeurAdministreADistance s;
    s.AdresseServeur = AAdresse;
    s.PortServeur = APort;
    s.Nom = ANom;
    s.Description = u"Salle B";
    return FListe->AjouterServeur(s);
  }

  // First member, hence destroyed after the others of this class: the limit of 150 s also covers
  // the release of the relays and of the manager. A single Attendre gives up after 20 s by
  // default.
  TChienDeGarde FChien{"the manager of administered servers", std::chrono::seconds(150)};
  std::string FAncienDossierTubes;
  // Simulated time, moved only by the tests. However slow the machine, the reconnection interval
  // cannot elapse until a test adds it, which is what makes "nothing before the interval"
  // verifiable.
  int64_t FMaintenant = 1000000;
  std::function<int64_t()> FHorloge;
  String FQuestionAjout;
  TRef<IListeServeursAdministresADistance> FListe;
  TRef<IDossierSpecial> FDossiers;
  TRef<TServicesSystemeEssai> FServicesSysteme{NouveauRef<TServicesSystemeEssai>()};
  // Declared after FServicesSysteme because its initialiser uses that member; being destroyed
  // before it, the hook is put back to null while the object still exists.
  const TCrochetTemporaire FGestionnaireServices{TServiceControlManager::DefinirGestionnaire, FServicesSysteme.Get(),
                                                 nullptr};
  TRef<TInteractionsEssai> FInteractions{NouveauRef<TInteractionsEssai>()};
  TRef<TAbonneEssai> FAbonne{NouveauRef<TAbonneEssai>()};
  std::shared_ptr<TResolveurEssai> FResolveur{std::make_shared<TResolveurEssai>()};
  TRef<TGestionServeursAdministres> FManager;
  // A deque builds each process in place and leaves the earlier ones where they are when it grows,
  // so running processes are neither moved nor copied.
  std::deque<TProcessusRelais> FRelais;
};

TEST_F(GestionServeurs, ServeurDeLaLigneDeCommande) {
  const uint16_t LPort = LancerRelais();
  Creer({true, u"127.0.0.1"_s, LPort});
  EXPECT_EQ(FManager->GetPersistanceServeursLocaux(), nullptr);
  EXPECT_EQ(FManager->GetSignalement(), nullptr);
  EXPECT_EQ(FManager->GetTitreMenuAjoutServeur(), u"Ajouter un relais ...");
  TRef<IGestionServeursAdministres> LInterface(FManager.Get());
  FManager->Demarrer({});
  EXPECT_EQ(FInteractions->Fins, 0);
  ASSERT_EQ(FManager->GetServeurs().size(), 1u);
  TGestionServeurAdministreSignale* s = FManager->GetServeur(u"tcp"_s);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetCle(), u"tcp");
  EXPECT_EQ(s->GetNom(), u"");
  EXPECT_EQ(s->GetAdresse(), u"127.0.0.1");
  EXPECT_EQ(FAbonne->Recus, std::vector<String>{u"+tcp"});
  ASSERT_TRUE(Attendre([&] { return Connecte(u"tcp"_s); })) << ChaineVersUtf8(s->GetDerniereErreur());
  // Connected and stopped at once: the link to the relay is up while the server it administers is
  // not started. A server that cannot be reached has another state, CEtatServeurEteint.
  EXPECT_EQ(FManager->GetEtatServeur(u"tcp"_s), CEtatServeurArrete);
  EXPECT_EQ(FManager->GetEtatServeur(u"inconnu"_s), 0);
  EXPECT_EQ(FManager->GetServeur(u"inconnu"_s), nullptr);
  EXPECT_FALSE(FManager->Contient(u"inconnu"_s));
  EXPECT_EQ(FManager->ChercherExecutableCompatible(), u"") << "no local list in this mode";
  // Removing it forgets it (no list to update).
  FManager->SupprimerServeur(s, true);
  // The question is the one without a system service. The server has gone by now, so the pointer s
  // must not be used below this point.
  EXPECT_EQ(FInteractions->Questions, std::vector<String>{CMessageConfirmationSuppressionServeurSansSWin});
  EXPECT_TRUE(FManager->GetServeurs().empty());
  EXPECT_EQ(FAbonne->Recus, (std::vector<String>{u"+tcp", u"-tcp"}));
}

TEST_F(GestionServeurs, ServeurDeLaLigneDeCommandeIntrouvableFermeLaConsole) {
  FResolveur->Reponses[u"relais.essai"] = {{{}, u"Échec de la résolution DNS du nom \"relais.essai\""}};
  Creer({true, u"relais.essai"_s, 49200});
  FManager->Demarrer({});
  // No wait is needed: in this mode the failure is known when Demarrer returns. The text is shown
  // as information, then the application is asked to end, and no server is announced, not even for
  // a moment.
  EXPECT_EQ(FInteractions->Informations, std::vector<String>{u"Échec de la résolution DNS du nom \"relais.essai\""});
  EXPECT_EQ(FInteractions->Fins, 1);
  EXPECT_TRUE(FManager->GetServeurs().empty());
  EXPECT_TRUE(FAbonne->Recus.empty());
}

TEST_F(GestionServeurs, ListeADistanceResolutionHorsDuThreadPrincipalPuisReessayee) {
  const uint16_t LPort = LancerRelais();
  const String LDirect = AjouterALaListe(u"127.0.0.1", LPort, u"Direct");
  const String LNomme = AjouterALaListe(u"relais.essai", LPort, u"Nommé");
  FListe->SetActive(true);
  // The first resolution of "relais.essai" fails, the next gives the relay's address;
  // every resolution waits for the test's release.
  FResolveur->Reponses[u"relais.essai"] = {{{}, u"Nom inconnu"}, {{AdresseIPv4(u"127.0.0.1", LPort)}, {}}};
  // Closed before the manager exists, so no resolution can finish before the checks on the
  // unresolved state. With the gate open they would depend on the workers' speed.
  FResolveur->Bloque = true;
  Creer();
  EXPECT_EQ(FManager->GetPersistanceServeursLocaux(), nullptr);
  EXPECT_EQ(FManager->GetSignalement(), nullptr);
  FManager->Demarrer({});
  // Both servers are there while their names are still being resolved: nothing is dialled.
  EXPECT_EQ(FAbonne->Recus, (std::vector<String>{u"+" + LDirect, u"+" + LNomme}));
  // Creating a server does not wait for its name: Demarrer returned although both resolutions are
  // held. Had they run on this thread, the test would be stuck there, since only this thread opens
  // the gate.
  TGestionServeurAdministreSignale* d = FManager->GetServeur(LDirect);
  TGestionServeurAdministreSignale* n = FManager->GetServeur(LNomme);
  ASSERT_TRUE(d && n);
  EXPECT_EQ(n->GetNom(), u"Nommé");
  EXPECT_EQ(n->GetAdresse(), u"relais.essai");
  EXPECT_TRUE(FManager->GetAdressesResolues(LNomme).empty());
  EXPECT_TRUE(FManager->GetAdressesResolues(LDirect).empty());
  EXPECT_FALSE(d->EstConnecte());
  FResolveur->Debloquer();
  ASSERT_TRUE(Attendre([&] { return Connecte(LDirect); })) << ChaineVersUtf8(d->GetDerniereErreur());
  // The failed name: no end point (never a wildcard address), the resolver's message as the error.
  ASSERT_TRUE(Attendre([&] { return n->GetDerniereErreur() == u"Nom inconnu"; }));
  EXPECT_EQ(n->GetEtat(), CEtatServeurEteint);
  EXPECT_TRUE(FManager->GetAdressesResolues(LNomme).empty());
  // Read before the clock moves, because a worker may call again as soon as the interval has
  // passed. The later check of one call more shows that the connected server is not resolved again
  // with the failed one.
  const size_t LAppels = FResolveur->NombreAppels();
  // Nothing before the reconnection interval; then the name is resolved again and the server connects.
  FMaintenant += CIntervalleReconnexion;
  ASSERT_TRUE(Attendre([&] { return Connecte(LNomme); })) << ChaineVersUtf8(n->GetDerniereErreur());
  EXPECT_EQ(FResolveur->NombreAppels(), LAppels + 1);
  EXPECT_EQ(FManager->GetAdressesResolues(LNomme).size(), 1u);
}

TEST_F(GestionServeurs, PlusieursAdressesEssayeesTourATour) {
  const uint16_t LPort = LancerRelais();
  // Nobody listens on 127.0.0.2: the second address is the relay.
  FResolveur->Reponses[u"relais.essai"] = {{{AdresseIPv4(u"127.0.0.2", LPort), AdresseIPv4(u"127.0.0.1", LPort)}, {}}};
  const String LCle = AjouterALaListe(u"relais.essai", LPort, u"Nommé");
  FListe->SetActive(true);
  Creer();
  FManager->Demarrer({});
  TGestionServeurAdministreSignale* s = FManager->GetServeur(LCle);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(Attendre([&] { return FManager->GetAdressesResolues(LCle).size() == 2; }));
  // The first address refuses (our code of a refused connection).
  ASSERT_TRUE(Attendre([&] { return s->GetDerniereErreur().find(u"0x000004C9") != String::npos; }))
      << ChaineVersUtf8(s->GetDerniereErreur());
  // The clock stands still, so the second address cannot be tried yet and this is no race.
  EXPECT_FALSE(s->EstConnecte());
  FMaintenant += CIntervalleReconnexion;
  ASSERT_TRUE(Attendre([&] { return s->EstConnecte(); })) << ChaineVersUtf8(s->GetDerniereErreur());
  // The refused address stays in the list: the turn passes to the next one without shortening what
  // was resolved.
  EXPECT_EQ(FManager->GetAdressesResolues(LCle).size(), 2u);
}

TEST_F(GestionServeurs, ListeADistanceSuivie) {
  const uint16_t LPort1 = LancerRelais();
  const uint16_t LPort2 = LancerRelais();
  FListe->SetActive(true);
  Creer();
  FManager->Demarrer({});
  EXPECT_TRUE(FManager->GetServeurs().empty());
  // An addition reaches the manager through a main-loop treatment.
  const String LCle = AjouterALaListe(u"127.0.0.1", LPort1, u"Premier");
  // The list has the entry but the manager does not: the treatment is queued and runs only when
  // Attendre turns the queue.
  EXPECT_FALSE(FManager->Contient(LCle));
  ASSERT_TRUE(Attendre([&] { return Connecte(LCle); }));
  // A label change: same server, its subscribers told.
  TypeServeurAdministreADistance e = FListe->GetServeur(LCle);
  e.Nom = u"Renommé";
  FListe->ModifierServeur(LCle, e);
  TGestionServeurAdministreSignale* s = FManager->GetServeur(LCle);
  ASSERT_NE(s, nullptr);
  // No wait here, unlike the addition: new labels reach the existing server within
  // ModifierServeur. The connection is kept, since neither address nor port changed.
  EXPECT_EQ(s->GetNom(), u"Renommé");
  EXPECT_EQ(FAbonne->Recus, (std::vector<String>{u"+" + LCle, u"~" + LCle + u" Renommé"}));
  // A port change: the server goes, a new one (new key) comes and reaches the other relay.
  e.PortServeur = LPort2;
  FListe->ModifierServeur(LCle, e);
  ASSERT_TRUE(Attendre([&] { return FManager->GetServeurs().size() == 1 && !FManager->Contient(LCle); }))
      << FManager->GetServeurs().size() << " " << FAbonne->Recus.size() << " " << FListe->GetServeurs().size();
  // The key changes with the port, so it is read from the one server left. Anything kept under the
  // old key no longer finds it.
  const String LNouvelle = FManager->GetServeurs()[0]->GetCle();
  EXPECT_NE(LNouvelle, LCle);
  ASSERT_TRUE(Attendre([&] { return Connecte(LNouvelle); }));
  EXPECT_EQ(FAbonne->Recus,
            (std::vector<String>{u"+" + LCle, u"~" + LCle + u" Renommé", u"-" + LCle, u"+" + LNouvelle}));
  // Removal: answered No, nothing; Yes, the list entry and then the server go.
  FAbonne->Recus.clear();
  FInteractions->Reponse = false;
  FManager->SupprimerServeur(FManager->GetServeur(LNouvelle), true);
  EXPECT_TRUE(FManager->Contient(LNouvelle));
  EXPECT_EQ(FListe->GetServeurs().size(), 1u);
  FInteractions->Reponse = true;
  // The removal goes through the queue, as it would when asked from the server's own handling: the
  // server is then freed outside any call made on it.
  TRef<ITraitementDiffere> t(
      NouveauRef<TTraitementDiffereSupprimerServeur>(FManager.Get(), FManager->GetServeur(LNouvelle), true));
  FGestion->Ajouter(t, true);
  ASSERT_TRUE(Attendre([&] { return !FManager->Contient(LNouvelle); }));
  EXPECT_TRUE(FListe->GetServeurs().empty());
  // Two identical questions, one for the No and one for the Yes. The text is the one for remote
  // administration and not one of the two messages passed to Creer.
  EXPECT_EQ(FInteractions->Questions,
            std::vector<String>(2, u"Confirmez-vous la suppression de l'administration à distance de ce serveur ?"));
  EXPECT_EQ(FAbonne->Recus, std::vector<String>{u"-" + LNouvelle});
}

TEST_F(GestionServeurs, TraitementDeSuppressionDUnServeurDejaParti) {
  FListe->SetActive(true);
  const uint16_t LPort = LancerRelais();
  const String LCle = AjouterALaListe(u"127.0.0.1", LPort, u"Premier");
  Creer();
  FManager->Demarrer({});
  // The treatment is made from a server that will be gone when it runs. It has to notice this and
  // end without touching it; the absence of any question shows that it did.
  TRef<ITraitementDiffere> t(
      NouveauRef<TTraitementDiffereSupprimerServeur>(FManager.Get(), FManager->GetServeur(LCle), true));
  FGestion->Ajouter(t, true);
  FListe->SupprimerServeur(LCle);  // the server is freed before the treatment runs
  // A removal from the list takes effect at once in the manager, without the queue that an
  // addition goes through.
  EXPECT_FALSE(FManager->Contient(LCle));
  ASSERT_TRUE(Attendre([&] { return !FGestion->TraitementsEnAttente(); }));
  EXPECT_TRUE(FInteractions->Questions.empty());
}

TEST_F(GestionServeurs, ServeursLocauxFiltresParVersionEtRecharges) {
  const std::string LTube = "GestionLocale" + std::to_string(getpid());
  LancerRelais(LTube);
  Creer();
  ASSERT_NE(FManager->GetPersistanceServeursLocaux(), nullptr);
  ASSERT_NE(FManager->GetSignalement(), nullptr);
  // Differs from CVersionConsole in the last number alone (3 instead of 2), which is enough for
  // the entry to be left out: the whole version must match.
  const TypeVersion LAutre{2024, 0, 1, 3};
  StockerListeLocale(Serveur("Relais1", "Premier", LTube, CVersionConsole) +
                     Serveur("Relais2", "Ancien", LTube, LAutre) +
                     Serveur("Relais3", "Troisième", LTube, CVersionConsole));
  FManager->Demarrer({});
  EXPECT_TRUE(FAbonne->Recus.empty()) << "the start is silent";
  ASSERT_EQ(FManager->GetServeurs().size(), 2u);
  TGestionServeurAdministreSignale* s = FManager->GetServeur(u"Relais1"_s);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetIdentifiant(), u"{Relais1}");
  EXPECT_EQ(s->GetIdentifiantServiceWindows(), u"Relais1");
  EXPECT_EQ(s->GetNom(), u"Premier");
  EXPECT_EQ(s->GetDescriptif(), u"Salle Premier");
  EXPECT_EQ(ChaineVersUtf8(s->GetCheminExecutable()), ORVIK_RELAIS_ESSAI);
  EXPECT_EQ(s->GetInformationApplication()->GetVersion(), CVersionConsole);
  EXPECT_EQ(s->GetInformationApplication()->GetPlateforme(), 1);
  EXPECT_EQ(s->GetGenreEntite(), CGenreEntiteServeurLocal);
  EXPECT_FALSE(FManager->Contient(u"Relais2"_s));
  // Reached through its pipe (a local socket).
  ASSERT_TRUE(Attendre([&] { return Connecte(u"Relais1"_s); })) << ChaineVersUtf8(s->GetDerniereErreur());
  // Needed because the silent start announced nothing, so the subscriber was never attached to
  // this server. Relais3 is left unsubscribed, though its removal is still told by the manager.
  FManager->GetServeur(u"Relais1"_s)->GetAbonnes().Abonner(FAbonne.Get());

  // A reload: a known server takes its new labels (without the labels notice) and is signalled,
  // a server of another version goes, a new one comes, one missing from the file stays.
  StockerListeLocale(Serveur("Relais1", "Renommé", LTube, CVersionConsole) +
                     Serveur("Relais3", "Troisième", LTube, LAutre) +
                     Serveur("Relais4", "Quatrième", LTube, CVersionConsole));
  FManager->ChargerServeursLocaux(false);
  EXPECT_EQ(FAbonne->Recus, (std::vector<String>{u"!Relais1", u"-Relais3", u"+Relais4"}));
  // The same object, not a new one with the same key: pointers and connections held on a known
  // server survive a reload.
  EXPECT_EQ(FManager->GetServeur(u"Relais1"_s), s);
  EXPECT_EQ(s->GetNom(), u"Renommé");
  std::vector<String> LCles;
  for (TEntiteAdministrable* e : FManager->GetServeurs()) LCles.push_back(e->GetCle());
  EXPECT_EQ(LCles, (std::vector<String>{u"Relais1", u"Relais4"}));
  ASSERT_TRUE(Attendre([&] { return Connecte(u"Relais4"_s); }));
  // The discovery reloads through the manager's own interface.
  TRef<IChargementServeursLocaux> c = Supports<IChargementServeursLocaux>(FManager->AsIInterface());
  EXPECT_NE(c.Get(), nullptr);
}

TEST_F(GestionServeurs, UneAnnonceDeLaDecouverteLocaleRecharge) {
  const std::string LTube = "GestionAnnonce" + std::to_string(getpid());
  LancerRelais(LTube);
  Creer();
  StockerListeLocale(Serveur("Relais1", "Premier", LTube, CVersionConsole));
  // Relais1 is loaded here without notice, so nobody subscribes to it.
  FManager->Demarrer({});
  // The discovery takes the server role from the idle queue.
  ASSERT_TRUE(Attendre([&] { return FManager->GetSignalement()->GetRole() == TypeRoleSignalement::rsServeur; }));
  // A server application writes its entry, then announces its start: the manager reloads.
  StockerListeLocale(Serveur("Relais1", "Premier", LTube, CVersionConsole) +
                     Serveur("Relais2", "Second", LTube, CVersionConsole));
  // Announces on the pipe the discovery listens to, hence the wait for the server role above:
  // before it, there may be nobody to receive the announcement.
  TServeurQuiSAnnonce a(FAttente.Get(), FManager->GetSignalement()->GetNomTubeDeclaration());
  ASSERT_TRUE(a.Annoncer({FGestion.Get()}));
  ASSERT_TRUE(Attendre([&] { return FManager->Contient(u"Relais2"_s); }));
  // Relais1 does not appear although the reload finds it again: its "!" would go to its own
  // subscribers, and it has none.
  EXPECT_EQ(FAbonne->Recus, std::vector<String>{u"+Relais2"});
  ASSERT_TRUE(Attendre([&] { return Connecte(u"Relais2"_s); }));
}

TEST_F(GestionServeurs, SuppressionLocaleApresCelleDuService) {
  const std::string LTube = "GestionLocale" + std::to_string(getpid());
  LancerRelais(LTube);
  Creer();
  StockerListeLocale(Serveur("Relais1", "Premier", LTube, CVersionConsole) +
                     Serveur("Relais2", "Second", LTube, CVersionConsole));
  FManager->Demarrer({});
  // Only Relais2 has a system service, which decides the question asked and whether a deletion is
  // requested. The rows share one manager, so their order counts: each server is removed in the
  // last row that uses it.
  FServicesSysteme->Installes = {u"Relais2"_s};
  TServiceControlManager::NouveauCycle();
  struct {
    const char* Nom;
    const char16_t* Cle;
    bool Reponse;
    const char16_t* Refus;
    // States both the scripted effect and the expected result: true makes the hook take the
    // service out of the set, and the server must then go. In the fourth row the deletion raises
    // nothing but the service remains, so server and list entry stay, without an error message.
    bool Retire;
    const char16_t* Question;
    std::vector<String> Supprimes;
  } LCas[] = {
      {"sans service, non", u"Relais1", false, u"", false, CMessageConfirmationSuppressionServeurSansSWin, {}},
      {"avec service, non", u"Relais2", false, u"", false, CMessageConfirmationSuppressionServeurAvecSWin, {}},
      {"avec service, suppression refusée",
       u"Relais2",
       true,
       u"Accès refusé",
       false,
       CMessageConfirmationSuppressionServeurAvecSWin,
       {u"Relais2"}},
      {"avec service, service toujours la",
       u"Relais2",
       true,
       u"",
       false,
       CMessageConfirmationSuppressionServeurAvecSWin,
       {u"Relais2"}},
      {"avec service, oui", u"Relais2", true, u"", true, CMessageConfirmationSuppressionServeurAvecSWin, {u"Relais2"}},
      {"sans service, oui", u"Relais1", true, u"", true, CMessageConfirmationSuppressionServeurSansSWin, {}},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FInteractions->Questions.clear();
    FInteractions->Erreurs.clear();
    FInteractions->ServicesSupprimes.clear();
    FAbonne->Recus.clear();
    FInteractions->Reponse = c.Reponse;
    FInteractions->RefusSuppression = c.Refus;
    // The elevated mode deletes the service only in the case where the server goes.
    FInteractions->SurSuppression = [&](const String& AId) {
      // Runs during SupprimerServeur, so the manager's check after the deletion already sees the
      // new set.
      if (c.Retire) FServicesSysteme->Installes.erase(AId);
    };
    TServiceControlManager::NouveauCycle();
    FManager->SupprimerServeur(FManager->GetServeur(c.Cle), true);
    EXPECT_EQ(FInteractions->Questions, std::vector<String>{c.Question});
    EXPECT_EQ(FInteractions->ServicesSupprimes, c.Supprimes);
    EXPECT_EQ(FManager->Contient(c.Cle), !c.Retire);
    const std::vector<String> LListe = IdentifiantsListeLocale();
    // The list entry and the server go together or stay together; one without the other would
    // bring a removed server back at the next load, or lose a kept one.
    EXPECT_EQ(std::count(LListe.begin(), LListe.end(), String(c.Cle)), c.Retire ? 0 : 1);
    EXPECT_EQ(FAbonne->Recus, c.Retire ? std::vector<String>{u"-" + String(c.Cle)} : std::vector<String>{});
    EXPECT_EQ(FInteractions->Erreurs, *c.Refus ? std::vector<String>{c.Refus} : std::vector<String>{});
  }
}

// Adds an installation tree: a prefix with bin for the console and serveur for the server's
// executable. The launch tests vary the list, the path and the file mode around it to see which
// executables are accepted.
class LancementServeurLocal : public GestionServeurs {
 protected:
  void SetUp() override {
    GestionServeurs::SetUp();
    namespace fs = std::filesystem;
    FPrefixe = FRacine + "/prefixe";
    fs::create_directories(FPrefixe + "/bin");
    fs::create_directories(FPrefixe + "/serveur");
    // Set explicitly because the modes given by create_directories depend on the umask of the
    // process running the tests.
    for (const std::string& d : {FPrefixe, FPrefixe + "/bin", FPrefixe + "/serveur"}) chmod(d.c_str(), 0755);
    FExecutable = FPrefixe + "/serveur/relais";
    std::ofstream(FExecutable) << "#!/bin/sh\n";
    chmod(FExecutable.c_str(), 0755);
  }
  void CreerLocal() {
    Creer();
    // The prefix is the part above bin in this path; the console file itself is not created. The
    // expected owner is set to the current user, who owns the files made in SetUp. Both are set
    // before Demarrer.
    FManager->CheminConsole = Utf8VersChaine(FPrefixe + "/bin/console");
    FManager->ProprietaireExecutables = getuid();
  }
  std::string FPrefixe, FExecutable;
};

TEST_F(LancementServeurLocal, ExecutableChoisiPuisServeurAttenduEtLibellesDemandes) {
  const std::string LTube = "GestionLancement" + std::to_string(getpid());
  LancerRelais(LTube);
  FQuestionAjout = u"Voulez-vous ajouter un relais ?";
  CreerLocal();
  StockerListeLocale(
      "", Executable(FPrefixe + "/../" + "ailleurs", CVersionConsole) + Executable(FExecutable, CVersionConsole));
  FManager->Demarrer({});
  // Both entries have the right version, but the first leaves the prefix through "..": it is
  // passed over and the search goes on to the second.
  ASSERT_EQ(ChaineVersUtf8(FManager->ChercherExecutableCompatible()), FExecutable);
  // The "service" starts the server application: its entry is written and it announces itself.
  FInteractions->SurInstallation = [&](const String& AIdentifiant) {
    StockerListeLocale(Serveur("RelaisNouveau", "Nouveau", LTube, CVersionConsole, ChaineVersUtf8(AIdentifiant)),
                       Executable(FExecutable, CVersionConsole));
    // The discovery's reload is a main-loop treatment: the wait of the launch runs it.
    FGestion->AjouterCallback([this] { FManager->ChargerServeursLocaux(false); }, true);
  };
  // Returns only once the server has been found and connected, the hook above having run inside
  // it. The new entry carries the identifier given here as its GUID, which links it to this launch
  // although its key is "RelaisNouveau".
  FManager->LancerServeurLocal(u"{6A0B7D3E-1C2F-4E5A-9B8C-7D6E5F4A3B2C}"_s);
  EXPECT_EQ(FInteractions->Questions, std::vector<String>{u"Voulez-vous ajouter un relais ?"});
  EXPECT_EQ(FInteractions->Installations, std::vector<String>{Utf8VersChaine(FExecutable)});
  EXPECT_EQ(FInteractions->Identifiants, std::vector<String>{u"{6A0B7D3E-1C2F-4E5A-9B8C-7D6E5F4A3B2C}"});
  ASSERT_EQ(FInteractions->Libelles.size(), 1u);
  EXPECT_EQ(FInteractions->Libelles[0], FManager->GetServeur(u"RelaisNouveau"_s));
  EXPECT_TRUE(FInteractions->Libelles[0]->EstConnecte());
  EXPECT_EQ(FAbonne->Recus, std::vector<String>{u"+RelaisNouveau"});
  ASSERT_EQ(FInteractions->Fenetres->Fenetres().size(), 1u);
  const TRef<TProgressionSansFenetre>& f = FInteractions->Fenetres->Fenetres()[0];
  EXPECT_EQ(f->Titre(), u"Veuillez patienter pendant le démarrage de l'application");
  EXPECT_EQ(f->Options(), TKVPatienceOptions{KVPOInfinie});
  EXPECT_FALSE(f->EstAffichee());
}

TEST_F(LancementServeurLocal, CasSansServeurDemarre) {
  FQuestionAjout = u"Ajouter ?";
  CreerLocal();
  FManager->Demarrer({});
  int64_t LAppels = 0;
  // Each reading advances the time by 5000: the first gives +0, the fourth +15000. The wait of 15
  // s for a silent server thus ends after a few turns, without really lasting. LAppels runs on
  // from row to row, which is harmless as only differences count.
  FHorloge = [&] { return FMaintenant + 5000 * LAppels++; };
  struct {
    const char* Nom;
    std::string Executables;
    mode_t Mode;
    bool Reponse;
    // Introuvable expects the error message, Lance an installation and a progress window. Both are
    // false when the question is refused: no launch, but no error either.
    bool Introuvable;
    bool Lance;
  } LCas[] = {
      {"aucun executable", "", 0755, true, true, false},
      {"autre version", Executable(FExecutable, TypeVersion{2024, 0, 1}), 0755, true, true, false},
      {"executable modifiable par le groupe", Executable(FExecutable, CVersionConsole), 0775, true, true, false},
      {"question refusee", Executable(FExecutable, CVersionConsole), 0755, false, false, false},
      {"serveur muet pendant 15 s", Executable(FExecutable, CVersionConsole), 0755, true, false, true},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FInteractions->Erreurs.clear();
    FInteractions->Installations.clear();
    FInteractions->Identifiants.clear();
    FInteractions->Questions.clear();
    FInteractions->Reponse = c.Reponse;
    chmod(FExecutable.c_str(), c.Mode);
    StockerListeLocale("", c.Executables);
    const size_t LFenetres = FInteractions->Fenetres->Fenetres().size();
    FManager->LancerServeurLocal(String());
    // Asked in each row, even when no executable will be found: the confirmation comes before the
    // search.
    EXPECT_EQ(FInteractions->Questions, std::vector<String>{u"Ajouter ?"});
    EXPECT_EQ(FInteractions->Erreurs,
              c.Introuvable ? std::vector<String>{u"Impossible de trouver un exécutable compatible.\r\nVeuillez "
                                                  u"réinstaller l'applicatif"}
                            : std::vector<String>{});
    EXPECT_EQ(FInteractions->Installations.size(), c.Lance ? 1u : 0u);
    EXPECT_EQ(FInteractions->Fenetres->Fenetres().size(), LFenetres + (c.Lance ? 1 : 0));
    if (c.Lance) {
      EXPECT_FALSE(FInteractions->Fenetres->Fenetres().back()->EstAffichee());
      EXPECT_TRUE(FInteractions->Libelles.empty());
      // A new GUID was given to the server to start.
      TGUID g;
      ASSERT_EQ(FInteractions->Identifiants.size(), 1u);
      // An empty identifier was passed to the launch, so a parsable GUID here shows that the
      // manager generated one.
      EXPECT_TRUE(TGUID::Essayer(FInteractions->Identifiants[0], g));
    }
  }
}

// The executable path of a local server comes from the shared list the server applications write: it
// reaches the elevated mode (the system service's creation) only when it passes the same trust check as
// the launch's choice.
TEST_F(LancementServeurLocal, UnExecutableDeLaListeNeVaAuModeEleveQueDeConfiance) {
  TRef<TLanceurEssai> l = NouveauRef<TLanceurEssai>();
  // Replaces the launcher for this test alone. The servers' installation requests then end in
  // Demandes and nothing is run with raised rights.
  const TCrochetTemporaire LLanceur(TConfigAdminWindows::DefinirLanceur, l.Get(), nullptr);
  CreerLocal();
  const struct {
    const char* Nom;
    std::string Chemin;
    mode_t Mode;
    bool Transmis;
  } LCas[] = {
      {"sous le prefixe", FExecutable, 0755, true},
      {"hors du prefixe", ORVIK_RELAIS_ESSAI, 0755, false},
      {"remontant du prefixe", FPrefixe + "/../" + FExecutable.substr(FExecutable.rfind('/') + 1), 0755, false},
      {"modifiable par les autres", FExecutable, 0757, false},
  };
  StockerListeLocale("");
  FManager->Demarrer({});
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    chmod(FExecutable.c_str(), c.Mode);
    std::string LServeur = Serveur("RelaisListe", "Liste", "AucunTube", CVersionConsole);
    const std::string LBalise = "<CHEMINCOMPLETEXE>" + std::string(ORVIK_RELAIS_ESSAI) + "</CHEMINCOMPLETEXE>";
    // Serveur writes the test relay's path in every entry, so that element is replaced by the
    // row's own. The key stays "RelaisListe", and the reload has to bring the new path to it.
    LServeur.replace(LServeur.find(LBalise), LBalise.size(), "<CHEMINCOMPLETEXE>" + c.Chemin + "</CHEMINCOMPLETEXE>");
    StockerListeLocale(LServeur);
    FManager->ChargerServeursLocaux(true);
    TGestionServeurAdministreSignale* s = FManager->GetServeur(u"RelaisListe"_s);
    ASSERT_NE(s, nullptr);
    l->Demandes.clear();
    if (c.Transmis) {
      s->InstallerServiceWindows();
      ASSERT_EQ(l->Demandes.size(), 1u);
      EXPECT_EQ(l->Demandes[0].ServiceWindows.Executable, Utf8VersChaine(c.Chemin));
    } else {
      EXPECT_THROW(s->InstallerServiceWindows(), Exception);
      // The refusal comes before the launcher is called: an exception after the request had gone
      // out would not be enough.
      EXPECT_TRUE(l->Demandes.empty());
    }
  }
  chmod(FExecutable.c_str(), 0755);
}

}  // namespace
