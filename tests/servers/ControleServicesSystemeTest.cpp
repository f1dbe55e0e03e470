// The maker's system services: the operations of the service-control manager over a scripted
// service manager (installation, listing and its order, deletion report, state changes and their
// waits on a virtual clock), the unit files written for systemd (their account, group, folder and
// confinement; checked by systemd-analyze when the machine has it), the install rules that make the
// account and the folder, command-line words, captions and the service switch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "application/LigneDeCommande.h"
#include "base/KVTickCount.h"
#include "platform/TubesLocaux.h"
#include "servers/GestionnaireServicesSysteme.h"

namespace {

// A service manager that keeps services in memory; the state a service shows next may be scripted.
class TAdministrationEssai : public TImplemente<TObjetInterfacable, IAdministrationServicesSysteme> {
 public:
  struct TypeService {
    TypeConfigurationServiceSysteme Configuration;
    TypeEtatServiceSysteme Etat{CEtatServiceArrete};
    std::vector<TypeEtatServiceSysteme> Suite;  // states shown by the readings after an action, the last stays
    // Set by a start or a stop. Before that, readings show Etat and leave Suite alone, so a first
    // look at the current state does not use up the script.
    bool Agi = false;
  };
  TAdministrationEssai() : TImplemente(true) {}

  bool Installer(const TypeDefinitionServiceSysteme& d) override {
    // Recorded before the check for a duplicate, so a test can also inspect the definition of an
    // installation that was refused.
    Installations.push_back(d);
    if (Services.count(d.Identifiant)) return false;
    TypeService s;
    s.Configuration.Titre = d.Titre;
    s.Configuration.Description = d.Description;
    s.Configuration.LigneDeCommande = u"\"" + d.Executable + u"\" " + d.ParametresLigneDeCommande + u" -svc";
    s.Configuration.ModeDemarrage = 2;
    Services[d.Identifiant] = s;
    return true;
  }
  // Answers true for any known service, even one that stays registered: a service that is not
  // stopped is kept, and so is one listed in GarderApresSuppression. Only an unknown name gives
  // false.
  bool Supprimer(const String& n) override {
    Actions.push_back(u"supprimer " + n);
    auto it = Services.find(n);
    if (it == Services.end()) return false;
    if (it->second.Etat.Etat == CEtatServiceArrete && !GarderApresSuppression.count(n)) Services.erase(it);
    return true;
  }
  bool Enumerer(std::vector<std::pair<String, String>>& r) override {
    r.clear();
    // The map hands out services by identifier, so an order by title can only come from the code
    // under test.
    for (auto& [n, s] : Services) r.emplace_back(n, s.Configuration.Titre);
    return true;
  }
  bool LireConfiguration(const String& n, TypeConfigurationServiceSysteme& c) override {
    auto it = Services.find(n);
    if (it == Services.end()) return false;
    c = it->second.Configuration;
    return true;
  }
  TypeEtatServiceSysteme LireEtat(const String& n) override {
    ++Lectures;
    auto it = Services.find(n);
    if (it == Services.end()) return {};
    TypeService& s = it->second;
    // After an action each reading takes the next scripted state. When the script is used up, Etat
    // keeps the last one, which is how a service that never progresses is played. An unknown name
    // gives the default state, 0.
    if (s.Agi && !s.Suite.empty()) {
      s.Etat = s.Suite.front();
      s.Suite.erase(s.Suite.begin());
    }
    return s.Etat;
  }
  void Demarrer(const String& n) override {
    Actions.push_back(u"demarrer " + n);
    // The refusal comes after the action is recorded and before Agi is set, so a refused start
    // leaves the state script untouched.
    if (RefusDemarrage) throw Exception(u"refus");
    Services[n].Agi = true;
  }
  void Arreter(const String& n) override {
    Actions.push_back(u"arreter " + n);
    Services[n].Agi = true;
  }

  std::map<String, TypeService> Services;
  // Only the presence of a name counts here; the boolean is not read.
  std::map<String, bool> GarderApresSuppression;
  std::vector<TypeDefinitionServiceSysteme> Installations;
  std::vector<String> Actions;
  bool RefusDemarrage = false;
  int Lectures = 0;
};

// A clock whose bounded sleep passes one millisecond more than its bound, so that a wait of one second
// ends after one sleep (the deadline is passed strictly), as with a real clock.
class THorlogeParSecondes : public TImplemente<TObjetInterfacableAtomique, IHorlogeAttente> {
 public:
  int64_t Maintenant() override { return FMaintenant; }
  // Moves the virtual clock instead of sleeping, and returns 0 so that no real time passes. A
  // bound of 1000 advances it by 1001. An infinite bound is handed back as it is, without moving
  // the clock or counting a sleep.
  uint32_t BorneSommeil(uint32_t ABorne) override {
    if (ABorne == INFINITE) return INFINITE;
    FMaintenant += ABorne + 1;
    ++FSommeils;
    return 0;
  }
  int32_t Sommeils() const { return FSommeils; }

 private:
  int64_t FMaintenant = 1'000'000;
  int32_t FSommeils = 0;
};

class ControleServicesSysteme : public ::testing::Test {
 protected:
  // Registers a service, or changes one already there, and returns a reference so the caller can
  // add a script or a description. Suite and Agi of an existing entry are not reset. The reference
  // stays valid when other services are added, as std::map does not move its elements.
  TAdministrationEssai::TypeService& Service(const String& n, const String& ATitre, uint32_t AEtat,
                                             const String& ALigne = u"\"/opt/x/prog\" -a") {
    auto& s = FAdmin->Services[n];
    s.Configuration.Titre = ATitre;
    s.Configuration.LigneDeCommande = ALigne;
    s.Configuration.ModeDemarrage = 2;
    s.Etat.Etat = AEtat;
    return s;
  }
  // Declared before the hook that takes its pointer, so it is built first and destroyed last. The
  // clock and the wait below follow the same order.
  TRef<TAdministrationEssai> FAdmin = NouveauRef<TAdministrationEssai>();
  const TCrochetTemporaire FAdministration{TServiceControlManager::DefinirAdministration, FAdmin.Get(), nullptr};
  TRef<THorlogeParSecondes> FHorloge = NouveauRef<THorlogeParSecondes>();
  // The wait runs on the virtual clock, so the delays of the code under test cost no real time and
  // can be measured exactly.
  TRef<IAttente> FAttente = NouveauRef<TAttenteBloquante>(false, FHorloge.Get());
};

TEST_F(ControleServicesSysteme, InstallationNommeEtCompleteLaLigne) {
  // The last two flags ask for the title prefix and the delayed start, in that order: the test on
  // the user's manager passes true and false and still gets the prefix.
  EXPECT_TRUE(TServiceControlManager::InstallerServiceNT(u"RelaisVELARIN20240Service1C57DB13", u"Relais Velarin",
                                                         u"Service du Relais VELARIN", u"/opt/velarin/relais",
                                                         u" -Serveur \"abc\"", u"", u"", {u"a", u"b"}, true, true));
  ASSERT_EQ(FAdmin->Installations.size(), 1u);
  // This refers into the vector, so it must not be used after the next installation, whose
  // push_back may move the elements.
  const TypeDefinitionServiceSysteme& d = FAdmin->Installations[0];
  EXPECT_EQ(d.Titre, u"Orvik - Relais Velarin");
  EXPECT_EQ(d.Dependances, (std::vector<String>{u"a", u"b"}));
  EXPECT_TRUE(d.DebutDiffere);
  // Without the prefix the title stays as given; an existing service is not created again.
  EXPECT_FALSE(TServiceControlManager::InstallerServiceNT(u"RelaisVELARIN20240Service1C57DB13", u"T", u"", u"/x", u"",
                                                          u"", u"", {}, false, false));
  EXPECT_EQ(FAdmin->Installations[1].Titre, u"T");
}

TEST_F(ControleServicesSysteme, ListeDesNotresTrieeEtFiltree) {
  // Titles mix upper and lower case so that the order proves a comparison without case: by
  // character code, Zeta would come before beta.
  Service(u"s1", u"Orvik - beta", CEtatServiceEnCours, u"\"/opt/Velarin/relais\" -svc");
  Service(u"s2", u"Orvik - Alpha", CEtatServiceArrete, u"\"/opt/autre/prog\" -svc");
  Service(u"s3", u"Autre - Relais", CEtatServiceEnCours);    // not ours, even if the criterion matches
  Service(u"Relais9", u"Orvik - Zeta", CEtatServiceArrete);  // matched by its name
  Service(u"s5", u"Orvik - gamma Relais", CEtatServiceArrete);

  std::vector<String> LTitres;
  for (auto& s : TServiceControlManager::ListerServicesOrvik(u"", u"")) LTitres.push_back(s.Titre);
  EXPECT_EQ(LTitres,
            (std::vector<String>{u"Orvik - Alpha", u"Orvik - beta", u"Orvik - gamma Relais", u"Orvik - Zeta"}));
  LTitres.clear();
  // Relais is found in the title of s5 and in the identifier of Relais9. The answer is still
  // ordered by title, gamma before Zeta. s1 stays out, although its command line contains relais
  // in lower case.
  for (auto& s : TServiceControlManager::ListerServicesOrvik(u"Relais", u"")) LTitres.push_back(s.Ident);
  EXPECT_EQ(LTitres, (std::vector<String>{u"s5", u"Relais9"}));
  // The executable filter compares the quoted path's beginning without case.
  auto LParExe = TServiceControlManager::ListerServicesOrvik(u"", u"/OPT/velarin/");
  ASSERT_EQ(LParExe.size(), 1u);
  EXPECT_EQ(LParExe[0].Ident, u"s1");
  EXPECT_EQ(LParExe[0].Etat, CEtatServiceEnCours);
  EXPECT_EQ(LParExe[0].LibelleEtat(), u"Démarré");
  EXPECT_EQ(LParExe[0].LibelleModeDemarrage(), u"Automatique");
}

TEST_F(ControleServicesSysteme, InformationsDUnService) {
  TypeInfosServiceNT i;
  EXPECT_FALSE(TServiceControlManager::GetInfosServiceNT(u"absent", i));
  // A failed search must leave the structure at its defaults.
  EXPECT_EQ(i, TypeInfosServiceNT{});
  Service(u"s1", u"Orvik - Un", CEtatServiceArrete, u"\"/nulle/part/prog\" -x").Configuration.Description = u"D";
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(u"s1", i));
  EXPECT_EQ(i.Ident, u"s1");
  EXPECT_EQ(i.Description, u"D");
  // Executable holds the whole command line, quotes and arguments included, and not the path
  // alone.
  EXPECT_EQ(i.Executable, u"\"/nulle/part/prog\" -x");
  EXPECT_TRUE(i.Version.Numeros.empty());  // no such file
  EXPECT_EQ(i.Etat, CEtatServiceArrete);
}

TEST_F(ControleServicesSysteme, RapportDeSuppression) {
  // One service for each ending: s1 disappears, s2 survives because it is running, s3 survives
  // although it is stopped. The report follows the titles, Deux, Trois, Un, and not the
  // identifiers.
  Service(u"s1", u"Orvik - Un", CEtatServiceArrete);
  Service(u"s2", u"Orvik - Deux", CEtatServiceEnCours);  // still running once deleted
  Service(u"s3", u"Orvik - Trois", CEtatServiceArrete);
  FAdmin->GarderApresSuppression[u"s3"] = true;  // still registered a second later
  // Starts with a text so the comparison shows that the report replaces what was there instead of
  // adding to it.
  String LMessage = u"avant";
  TServiceControlManager::DesinstallerServicesOrvik(u"", LMessage, FAttente.Get());
  EXPECT_EQ(LMessage,
            u"Le service Orvik - Deux est lancé ...\r\n"
            u"Le service Orvik - Trois est arrêté, vous devez fermer le gestionnaire des services Windows et "
            u"recommencer l'opération ou redémarrer Windows.\r\n"
            u"Le service Orvik - Un a été supprimé, il n'est plus enregistré comme service Windows.");
  EXPECT_EQ(FHorloge->Sommeils(), 3);  // one second after each deletion, on the wait's clock
}

struct TypeCasChangement {
  const char* Nom;
  uint32_t Initial;
  // The state asked for; 0 asks for deletion, as in the last case.
  uint32_t Demande;
  std::vector<TypeEtatServiceSysteme> Suite;
  bool Attendu;
  uint32_t EtatAttendu;
  uint32_t CodeAttendu;
  std::vector<String> Actions;
  int64_t DureeMinimale, DureeMaximale;  // ms of the virtual clock
};

TEST_F(ControleServicesSysteme, ChangementsDEtat) {
  const TypeEtatServiceSysteme Demarrage{CEtatServiceDemarrage}, Arret{CEtatServiceArret};
  // Each turn sleeps 1001 ms on the virtual clock and then reads the state, so the durations count
  // readings: three states until the service runs give 3003, two until it fails give 2002, and the
  // deletion takes one sleep. In the case without progress only eleven sleeps, 11011 ms, fit
  // between the bounds. The service already stopping still receives a stop request.
  const std::vector<TypeCasChangement> LCas = {
      {"deja dans l'etat: ni action ni attente",
       CEtatServiceEnCours,
       CEtatServiceEnCours,
       {},
       true,
       CEtatServiceEnCours,
       0,
       {},
       0,
       0},
      {"demarrage qui aboutit",
       CEtatServiceArrete,
       CEtatServiceEnCours,
       {Demarrage, Demarrage, {CEtatServiceEnCours}},
       true,
       CEtatServiceEnCours,
       0,
       {u"demarrer s"},
       3003,
       3003},
      {"demarrage qui echoue: code de sortie 1000",
       CEtatServiceArrete,
       CEtatServiceEnCours,
       {Demarrage, {CEtatServiceArrete, 1000}},
       false,
       CEtatServiceArrete,
       1000,
       {u"demarrer s"},
       2002,
       2002},
      {"arret d'un service qui s'arrete deja",
       CEtatServiceArret,
       CEtatServiceArrete,
       {Arret, {CEtatServiceArrete}},
       true,
       CEtatServiceArrete,
       0,
       {u"arreter s"},
       2002,
       2002},
      {"attente sans progres: abandon apres 10 s",
       CEtatServiceArrete,
       CEtatServiceEnCours,
       {Demarrage},
       false,
       CEtatServiceDemarrage,
       0,
       {u"demarrer s"},
       11000,
       12000},
      {"le point de controle repousse l'echeance",
       CEtatServiceArrete,
       CEtatServiceEnCours,
       {{CEtatServiceDemarrage, 0, 2000, 1},
        {CEtatServiceDemarrage, 0, 2000, 1},
        {CEtatServiceDemarrage, 0, 2000, 2},
        {CEtatServiceDemarrage, 0, 2000, 2},
        {CEtatServiceDemarrage, 0, 2000, 2}},
       false,
       CEtatServiceDemarrage,
       0,
       {u"demarrer s"},
       5000,
       6000},
      {"suppression", CEtatServiceArrete, 0, {}, true, 0, 0, {u"supprimer s"}, 1001, 1001},
  };
  for (const TypeCasChangement& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The previous case left its service with Agi set and its script partly used, and Service()
    // does not reset them; without this the next case would start in the middle of an old script.
    FAdmin->Services.clear();
    FAdmin->Actions.clear();
    Service(u"s", u"Orvik - S", c.Initial).Suite = c.Suite;
    // 99 is not a value any case expects, so an output that the call forgets to write is noticed.
    uint32_t LEtat = 99, LCode = 99;
    // The clock is shared by all the cases and never goes back, so only differences mean anything.
    const int64_t LDebut = FHorloge->Maintenant();
    EXPECT_EQ(TServiceControlManager::ChangerEtatServiceNT(u"s", c.Demande, FAttente.Get(), LEtat, LCode), c.Attendu);
    const int64_t LDuree = FHorloge->Maintenant() - LDebut;
    EXPECT_EQ(LEtat, c.EtatAttendu);
    EXPECT_EQ(LCode, c.CodeAttendu);
    EXPECT_EQ(FAdmin->Actions, c.Actions);
    // In the checkpoint case the readings fall at 1001, 2002, 3003, 4004 and 5005. Point 1 with
    // its 2000 ms would expire at 3001, but point 2 appears at 3003 and moves the deadline to
    // 5003, which the reading at 5005 passes. Hence the bounds 5000 and 6000 and not an end near
    // 3003.
    EXPECT_GE(LDuree, c.DureeMinimale);
    EXPECT_LE(LDuree, c.DureeMaximale);
  }
}

TEST_F(ControleServicesSysteme, ChangementsQuiLevent) {
  uint32_t e = 0, c = 0;
  try {
    TServiceControlManager::ChangerEtatServiceNT(u"absent", CEtatServiceEnCours, FAttente.Get(), e, c);
    // Reached only if nothing was raised. By default FAIL records the failure and returns, so the
    // handler below does not swallow it.
    FAIL();
  } catch (const Exception& x) {
    EXPECT_NE(x.Message().find(u"OpenService"), String::npos) << ChaineVersUtf8(x.Message());
  }
  Service(u"s", u"Orvik - S", CEtatServiceArrete);
  // An exception from the manager must come out to the caller and not be turned into a false
  // result.
  FAdmin->RefusDemarrage = true;
  EXPECT_THROW(TServiceControlManager::ChangerEtatServiceNT(u"s", CEtatServiceEnCours, FAttente.Get(), e, c),
               Exception);
}

TEST(ServicesSysteme, LibellesEtCodesDeSortie) {
  // The values 0 and 8 lie on either side of the known states 1 to 7 and must give an empty
  // caption, not an error.
  const std::vector<std::pair<uint32_t, String>> LEtats = {{0, u""},
                                                           {1, u"Arrêté"},
                                                           {2, u"Démarrage en cours"},
                                                           {3, u"Arrêt en cours"},
                                                           {4, u"Démarré"},
                                                           {5, u"Redémarrage en cours"},
                                                           {6, u"Va être suspendu"},
                                                           {7, u"Suspendu"},
                                                           {8, u""}};
  for (auto& [e, t] : LEtats) EXPECT_EQ(TypeInfosServiceNT{.Etat = e}.LibelleEtat(), t) << e;
  const std::vector<std::pair<uint32_t, String>> LModes = {
      {0, u"Automatique"}, {2, u"Automatique"}, {3, u"Manuel"}, {4, u"Désactivé"}, {5, u""}};
  for (auto& [m, t] : LModes) EXPECT_EQ(TypeInfosServiceNT{.ModeDemarrage = m}.LibelleModeDemarrage(), t) << m;
  for (auto r : {RA_MiseAJour, RA_TropInstancesLancees, RA_ServeurMemeContexteExecution}) {
    // The status must be above 0 to count as a failure and below 128, since shells report death by
    // a signal as 128 plus its number. The way back must give the very reason that went in.
    const int32_t s = StatutSortiePourRaison(r);
    EXPECT_GT(s, 0);
    EXPECT_LT(s, 128);
    EXPECT_EQ(CodeSortieSpecifiqueDeStatut(s), static_cast<uint32_t>(r));
  }
  // Status 1 is an ordinary failure and carries no reason of ours, so its specific code is 0. An
  // unspecified reason leaves with 0, a normal exit.
  EXPECT_EQ(CodeSortieSpecifiqueDeStatut(1), 0u);
  EXPECT_EQ(StatutSortiePourRaison(RA_NonSpecifiee), 0);
}

TEST(ServicesSysteme, CommutateurDeService) {
  // The switch counts in any position, with a dash or a slash and in either case, but only as a
  // whole word with its sign: svc and -svcx are not it.
  const std::vector<std::pair<std::vector<String>, bool>> LCas = {{{u"-svc"}, true},   {{u"x", u"/svc"}, true},
                                                                  {{u"-SVC"}, true},   {{u"svc"}, false},
                                                                  {{u"-svcx"}, false}, {{}, false}};
  for (auto& [p, r] : LCas) {
    TLigneDeCommande::DefinirParametres(p);
    EXPECT_EQ(TSingletonServiceNTOrvik::EstLance(), r) << (p.empty() ? "" : ChaineVersUtf8(p.back()));
  }
  // The parameters are shared by the whole process; without this later tests would still see the
  // last list.
  TLigneDeCommande::OublierParametres();
}

TEST(ServicesSysteme, MotsDUneLigneDeCommande) {
  // Inside quotes both \" and a doubled quote stand for one quote, so the third line gives the
  // single word x "y" "z". An empty pair of quotes is an empty word, while an empty line has no
  // word at all.
  const std::vector<std::pair<String, std::vector<String>>> LCas = {
      {u" -Serveur \"abc\"", {u"-Serveur", u"abc"}},
      {u"\"a b\"  c\td", {u"a b", u"c", u"d"}},
      {u"\"x \\\"y\\\" \"\"z\"\"\"", {u"x \"y\" \"z\""}},
      {u"\"\"", {u""}},
      {u"", {}},
  };
  for (auto& [t, m] : LCas) {
    EXPECT_EQ(MotsLigneDeCommande(t), m) << ChaineVersUtf8(t);
    // Composing a line from the words and splitting it again must give the same words; the line
    // itself may be quoted differently from the one at the start.
    EXPECT_EQ(MotsLigneDeCommande(LigneDeCommandeDeMots(m)), m) << ChaineVersUtf8(t);
  }
}

TypeDefinitionServiceSysteme DefinitionEssai() {
  TypeDefinitionServiceSysteme d;
  d.Identifiant = u"RelaisVELARIN20240Service1C57DB13";
  d.Titre = u"Orvik - Relais Velarin 20240  (1C57DB13) 100%";
  d.Description = u"Service du Relais VELARIN";
  // A program that exists, because systemd-analyze also complains about a command it cannot find.
  d.Executable = u"/bin/true";
  // Holds the signs that systemd would interpret: a quote, a percent, a dollar and a backslash.
  // Split into words it is -Serveur and a b"c %d $HOME \x.
  d.ParametresLigneDeCommande = u" -Serveur \"a b\\\"c %d $HOME \\x\"";
  return d;
}

TEST(ServicesSysteme, FichierDUniteSystemd) {
  TypeDefinitionServiceSysteme d = DefinitionEssai();
  d.Dependances = {u"reseau", u"base-de-donnees"};
  d.Compte = u"velarin";
  // In the expected text the percent and the dollar are doubled and the quote and the backslash
  // are escaped, so systemd passes on %d and $HOME as written. Dependencies appear twice because
  // Requires alone starts them without any order, and After makes this unit wait.
  const std::string t = TexteUniteSystemd(d);
  for (const char* l :
       {"Description=Orvik - Relais Velarin 20240  (1C57DB13) 100%%\n",
        "X-OrvikDescription=Service du Relais VELARIN\n", "Requires=reseau.service base-de-donnees.service\n",
        "After=reseau.service base-de-donnees.service\n",
        "ExecStart=\"/bin/true\" \"-Serveur\" \"a b\\\"c %%d $$HOME \\\\x\" \"-svc\"\n", "User=velarin\n",
        "RestartPreventExitStatus=80 81 82\n", "WantedBy=multi-user.target\n"})
    EXPECT_NE(t.find(l), std::string::npos) << l << "\n" << t;

  // Values that would add lines or name another file are refused.
  const std::vector<std::function<void(TypeDefinitionServiceSysteme&)>> LRefus = {
      [](auto& x) { x.Titre += u"\nExecStartPre=/bin/sh"; },
      [](auto& x) { x.Description += u"\r"; },
      [](auto& x) { x.ParametresLigneDeCommande += u" \"a\nb\""; },
      [](auto& x) { x.Identifiant = u"../../etc/passwd"; },
      [](auto& x) { x.Dependances = {u"a b"}; },
      [](auto& x) { x.Compte = u"root\nGroup=x"; },
  };
  for (size_t i = 0; i < LRefus.size(); ++i) {
    // Each refusal starts from a fresh sample with one change, so the exception can only come from
    // that change.
    TypeDefinitionServiceSysteme x = DefinitionEssai();
    LRefus[i](x);
    EXPECT_THROW(TexteUniteSystemd(x), EArgumentException) << i;
  }
}

TEST(ServicesSysteme, UniteConfineeSousLeCompteDesServices) {
  // No account named: the services' own account, never root, of the product's group, with the
  // services' folder the consoles of that group look in and the usual confinement.
  const std::string t = TexteUniteSystemd(DefinitionEssai());
  // Mode 2750 has the setgid bit, so what is made in the folder takes its group, whose members may
  // read and enter but not write. The folder is preserved because other services use it when one
  // stops. The dash before the writable path lets the unit start when that path does not exist.
  for (const char* l :
       {"User=orvik-services\n", "Group=orvik-tessaline\n", "RuntimeDirectory=orvik-services\n",
        "RuntimeDirectoryMode=2750\n", "RuntimeDirectoryPreserve=yes\n", "NoNewPrivileges=yes\n",
        "ProtectSystem=strict\n", "ReadWritePaths=-/var/lib/OrvikTessaline\n", "ProtectHome=yes\n", "PrivateTmp=yes\n"})
    EXPECT_NE(t.find(l), std::string::npos) << l << "\n" << t;
  // A user's own manager runs the service as that user: no account, group or confinement to ask for.
  const std::string u = TexteUniteSystemd(DefinitionEssai(), true);
  // Protect and RuntimeDirectory are searched as beginnings of names, which covers all their
  // variants at once.
  for (const char* l : {"User=", "Group=", "RuntimeDirectory", "Protect", "NoNewPrivileges"})
    EXPECT_EQ(u.find(l), std::string::npos) << l << "\n" << u;
  // Shows that the text was really produced; an empty one would pass all the searches above.
  EXPECT_NE(u.find("ExecStart="), std::string::npos);
}

TEST(ServicesSysteme, SystemdAcceptLUnite) {
  // systemd's own checker reads every kind of unit the console writes as the manager would: no
  // warning, the arguments as written.
  if (::access("/usr/bin/systemd-analyze", X_OK) != 0)
    GTEST_SKIP() << "systemd-analyze absent (the package systemd, which scripts/install-deps installs)";
  const std::vector<std::pair<const char*, std::function<void(TypeDefinitionServiceSysteme&)>>> LCas = {
      {"le compte des services", [](auto&) {}},
      {"un compte nommé", [](auto& x) { x.Compte = u"velarin"; }},
      {"début différé", [](auto& x) { x.DebutDiffere = true; }},
      {"sans paramètres", [](auto& x) { x.ParametresLigneDeCommande.clear(); }},
  };
  const std::filesystem::path LDossier = CreerDossierTemporaireEssai("unites");
  // Every case is written for both managers, which makes eight units.
  for (bool LUtilisateur : {false, true})
    for (const auto& [LNom, LModifier] : LCas) {
      SCOPED_TRACE(std::string(LNom) + (LUtilisateur ? ", gestionnaire de l'utilisateur" : ""));
      TypeDefinitionServiceSysteme d = DefinitionEssai();
      LModifier(d);
      const std::filesystem::path LFichier = LDossier / "orvik-essai-unite.service";
      // The stream is a temporary, closed at the end of this statement, so the file is complete
      // before the checker reads it.
      std::ofstream(LFichier, std::ios::trunc) << TexteUniteSystemd(d, LUtilisateur);
      const std::filesystem::path LSortie = LDossier / "sortie.txt";
      // Errors are sent to the same file as the output. A warning can leave the exit status at 0,
      // so the test needs the messages as well and wants none.
      const std::string LCommande =
          "/usr/bin/systemd-analyze verify --man=no '" + LFichier.string() + "' > '" + LSortie.string() + "' 2>&1";
      EXPECT_EQ(std::system(LCommande.c_str()), 0);
      std::ifstream f(LSortie);
      std::string LMessages((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      EXPECT_EQ(LMessages, "");
    }
}

TEST(ServicesSysteme, ListeDeServicesParPosition) {
  TRef<TAdministrationEssai> a = NouveauRef<TAdministrationEssai>();
  a->Services[u"x"].Configuration.Titre = u"X";
  TListeServices l;
  EXPECT_FALSE(l.Charger(nullptr, 0));
  ASSERT_TRUE(l.Charger(a.Get(), 0));
  // Positions start at 1: 0 and the position after the last give a null pointer.
  EXPECT_EQ(l.GetService(0), nullptr);
  ASSERT_NE(l.GetService(1), nullptr);
  EXPECT_EQ(l.GetService(1)->Titre, u"X");
  EXPECT_EQ(l.GetService(2), nullptr);
}

TEST(ServicesSysteme, SystemdDeLHoteSansServiceDesNotres) {
  // Whatever this host runs: an unknown service is absent, cannot be deleted, and its state cannot be asked.
  TRef<IAdministrationServicesSysteme> s = CreerAdministrationServicesSystemd(CreerDossierTemporaireEssai("vide"));
  EXPECT_EQ(s->LireEtat(u"orvik-essai-inexistant-4d1f").Etat, 0u);
  EXPECT_FALSE(s->Supprimer(u"orvik-essai-inexistant-4d1f"));
  TypeConfigurationServiceSysteme c;
  EXPECT_FALSE(s->LireConfiguration(u"orvik-essai-inexistant-4d1f", c));
  // A name that would lead out of the units' folder is answered like an unknown service.
  EXPECT_FALSE(s->LireConfiguration(u"../x", c));
}

TEST(ServicesSysteme, CycleCompletAvecLeSystemdDeLUtilisateur) {
  // Against the user's own service manager, where this machine runs one: install, read, start, stop
  // and delete a unit of ours that runs a shell's sleep.
  const char* LMaison = std::getenv("HOME");
  const std::string LUnites = std::string(LMaison ? LMaison : "/nonexistent") + "/.config/systemd/user";
  TRef<IAdministrationServicesSysteme> a = CreerAdministrationServicesSystemd(LUnites, true);
  std::vector<std::pair<String, String>> LServices;
  // The skip comes before the folder is created, so a machine without a user manager keeps its
  // home unchanged.
  if (!std::getenv("XDG_RUNTIME_DIR") || !a->Enumerer(LServices))
    GTEST_SKIP() << "no user service manager on this machine";
  std::filesystem::create_directories(LUnites);
  // From here to the end of the test the static operations act on the real user manager.
  const TCrochetTemporaire LAdministration(TServiceControlManager::DefinirAdministration, a.Get(), nullptr);
  // The process number keeps two runs at the same time from using the same unit.
  const String n = u"orvik-essai-cycle-" + Utf8VersChaine(std::to_string(::getpid()));
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(n, u"Essai", u"Un essai", u"/bin/sleep", u"600", u"", u"", {},
                                                         true, false));
  TypeInfosServiceNT i;
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(n, i));
  EXPECT_EQ(i.Titre, u"Orvik - Essai");
  EXPECT_EQ(i.Description, u"Un essai");
  // The line read back from the unit has the executable quoted and the service switch added after
  // the parameters.
  EXPECT_EQ(i.Executable, u"\"/bin/sleep\" 600 -svc");
  // No virtual clock here: a real process needs real time to change state.
  TRef<IAttente> w = NouveauRef<TAttenteBloquante>(false);
  uint32_t e = 0, c = 0;
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT(n, CEtatServiceEnCours, w.Get(), e, c));
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT(n, CEtatServiceArrete, w.Get(), e, c));
  // Deleted only after the stop, and then state 0 must confirm that the manager no longer knows
  // the name.
  EXPECT_TRUE(TServiceControlManager::DesinstallerServiceNT(n));
  EXPECT_EQ(a->LireEtat(n).Etat, 0u);
}

}  // namespace

namespace {

// The id of a name in a passwd or group file (its third field); -1 when absent.
long IdDansFichier(const std::string& AFichier, const std::string& ANom) {
  // A file that cannot be opened gives no line, and so -1 like an absent name.
  std::ifstream f(AFichier);
  std::string l;
  while (std::getline(f, l))
    if (l.rfind(ANom + ":", 0) == 0) {
      // The line was matched with its colon, so a longer name with the same beginning is not
      // taken. The search starts after that colon and finds the one that ends the second field: in
      // orvik-services:x:998: it is at 16, and the number is read from 17 up to the next colon.
      const size_t a = l.find(':', ANom.size() + 1);
      return a == std::string::npos ? -1 : std::strtol(l.c_str() + a + 1, nullptr, 10);
    }
  return -1;
}

TEST(ServicesSysteme, LesReglesDInstallationFontLeCompteEtLeDossierDesServices) {
  // The files the install rules ship, applied to a root of their own as systemd-sysusers and
  // systemd-tmpfiles apply them at boot: the account the units name, and the services' folder of
  // that account and the product's group, that no one else may write in.
  if (geteuid() != 0) GTEST_SKIP() << "systemd-tmpfiles gives a folder to an account as root only";
  if (::access("/usr/bin/systemd-sysusers", X_OK) != 0 || ::access("/usr/bin/systemd-tmpfiles", X_OK) != 0)
    GTEST_SKIP() << "systemd-sysusers or systemd-tmpfiles absent (the package systemd)";
  const std::string LRacine = CreerDossierTemporaireEssai("racine");
  // The folders that the two tools expect to find in the root.
  for (const char* d : {"/etc", "/run", "/var/lib"}) std::filesystem::create_directories(LRacine + d);
  // Ends with a dot: each command below adds the rest of its file's name.
  const std::string LRegles = std::string(ORVIK_SOURCE_DIR) + "/apps/console/installation/orvik-tessaline.";
  // The accounts come first, because systemd-tmpfiles looks up the folder's owner and group in the
  // root's own passwd and group files.
  ASSERT_EQ(
      std::system(("/usr/bin/systemd-sysusers --root='" + LRacine + "' '" + LRegles + "sysusers.conf' > /dev/null 2>&1")
                      .c_str()),
      0);
  ASSERT_EQ(std::system(("/usr/bin/systemd-tmpfiles --create --root='" + LRacine + "' '" + LRegles +
                         "tmpfiles.conf' > /dev/null 2>&1")
                            .c_str()),
            0);
  const std::string LCompte(CCompteServicesOrvik);
  const long LUid = IdDansFichier(LRacine + "/etc/passwd", LCompte);
  const long LGid = IdDansFichier(LRacine + "/etc/group", "orvik-tessaline");
  // Stops here when a name is absent; otherwise the owner would be compared with -1.
  ASSERT_GE(LUid, 0) << "the services' account";
  ASSERT_GE(LGid, 0) << "the product's group";
  struct stat s {};
  // lstat does not follow a link, so a link in place of the folder fails the check below.
  ASSERT_EQ(lstat((LRacine + std::string(CDossierTubesServices)).c_str(), &s), 0);
  EXPECT_TRUE(S_ISDIR(s.st_mode));
  EXPECT_EQ(static_cast<long>(s.st_uid), LUid);
  EXPECT_EQ(static_cast<long>(s.st_gid), LGid);
  // The mask keeps the setgid bit beside the rights. The value is the same 2750 that the units ask
  // for, so the folder is alike whichever of the two makes it.
  EXPECT_EQ(s.st_mode & 07777, 02750u);
  // The units name that account and that group.
  const std::string t = TexteUniteSystemd(DefinitionEssai());
  EXPECT_NE(t.find("User=" + LCompte + "\n"), std::string::npos);
  EXPECT_NE(t.find("Group=orvik-tessaline\n"), std::string::npos);
}

}  // namespace
