#include "ModeDemarrage.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DossierEssai.h"
#include "ProcessusEssai.h"
#include "application/LigneDeCommande.h"
#include "application/MessagesInterProcessus.h"
#include "base/VersionProgramme.h"

namespace {

class TestModeDemarrage : public ::testing::Test {
 protected:
  void TearDown() override { TLigneDeCommande::OublierParametres(); }
};

TEST_F(TestModeDemarrage, LaLigneDeCommandeChoisitUnDesCinqModes) {
  using enum TypeModeDemarrage;
  const struct {
    const char* Nom;
    std::vector<String> Parametres;
    TypeModeDemarrage Mode;
  } LCas[] = {
      {"rien", {}, mdConsole},
      {"configuration", {u"CONFIG_ADMIN_WINDOWS", u"CAW3..."}, mdConfigAdminWindows},
      {"configuration sans réglages", {u"CONFIG_ADMIN_WINDOWS"}, mdConfigAdminWindows},
      {"configuration en minuscules", {u"config_admin_windows"}, mdConsole},
      {"configuration avant maj", {u"CONFIG_ADMIN_WINDOWS", u"-maj"}, mdConfigAdminWindows},
      {"maj", {u"-maj"}, mdMiseAJour},
      {"maj par barre", {u"x", u"/maj"}, mdMiseAJour},
      {"MAJ en majuscules", {u"-MAJ"}, mdConsole},
      {"maj sans préfixe", {u"maj"}, mdConsole},
      {"maj après --", {u"--", u"-maj"}, mdConsole},
      {"installation", {u"INSTALLATION_ADMINADISTANCE"}, mdInstallationAdminDistance},
      {"installation puis maj", {u"INSTALLATION_ADMINADISTANCE", u"-maj"}, mdMiseAJour},
      {"installation en minuscules", {u"installation_adminadistance"}, mdConsole},
      {"installation en second", {u"-x", u"INSTALLATION_ADMINADISTANCE"}, mdConsole},
      {"soeurs", {u"FERMETUREAPPSOEURS", u"-RechercherUniquement"}, mdFermetureApplisSoeurs},
      {"soeurs puis maj", {u"FERMETUREAPPSOEURS", u"/maj"}, mdMiseAJour},
      {"soeurs après --", {u"--", u"FERMETUREAPPSOEURS"}, mdConsole},
      {"administration à distance", {u"-AdminDistance", u"-AdresseServeur", u"h"}, mdConsole},
  };
  for (const auto& c : LCas) {
    TLigneDeCommande::DefinirParametres(c.Parametres);
    EXPECT_EQ(ChoisirModeDemarrage(), c.Mode) << c.Nom;
  }
  EXPECT_EQ(NomModeDemarrage(mdFermetureApplisSoeurs), u"TApplicationFermetureApplicationSoeurs");
}

TEST_F(TestModeDemarrage, AideVersionEtArgumentInconnu) {
  using enum TypeDemandeLigneCommande;
  const struct {
    const char* Nom;
    std::vector<String> Parametres;
    TypeDemandeLigneCommande Demande;
    String Argument;
  } LCas[] = {
      {"rien", {}, dlDemarrer, u""},
      {"aide", {u"--help"}, dlAide, u""},
      {"version", {u"--version"}, dlVersion, u""},
      {"aide après un mode", {u"INSTALLATION_ADMINADISTANCE", u"--help"}, dlAide, u""},
      {"version avant l'aide", {u"--version", u"--help"}, dlVersion, u""},
      {"inconnu", {u"--aide"}, dlInconnue, u"--aide"},
      {"inconnu après un commutateur", {u"-AdminDistance", u"--port=1"}, dlInconnue, u"--port=1"},
      {"inconnu avant l'aide", {u"--x", u"--help"}, dlInconnue, u"--x"},
      {"commutateurs du programme", {u"-AdminDistance", u"/maj", u"-Locale", u"1036"}, dlDemarrer, u""},
      {"mot inconnu laissé aux modes", {u"config_admin_windows"}, dlDemarrer, u""},
      {"après --", {u"--", u"--help", u"--x"}, dlDemarrer, u""},
      {"réglages de la configuration", {u"CONFIG_ADMIN_WINDOWS", u"--help"}, dlDemarrer, u""},
  };
  for (const auto& c : LCas) {
    const TypeAnalyseLigneCommande a = AnalyserLigneCommande(c.Parametres);
    EXPECT_EQ(a.Demande, c.Demande) << c.Nom;
    EXPECT_EQ(a.Argument, c.Argument) << c.Nom;
  }
}

// An application object that counts its destructions.
int GDestructions = 0;
class TApplicationComptee : public TApplicationOrvik {
 public:
  enum class TypeFin { Normale, ErreurExecution, Autre };
  explicit TApplicationComptee(TypeFin AFin) : TApplicationOrvik(nullptr, nullptr, false), FFin(AFin) {}
  ~TApplicationComptee() override { ++GDestructions; }

 protected:
  void Executer() override {
    if (FFin == TypeFin::ErreurExecution) throw Exception(u"échec"_s);
    if (FFin == TypeFin::Autre) throw std::runtime_error("autre");
    SetCodeSortie(7);
  }
  void ErreurInitialisation(const String&, const String&) override {}
  void ErreurExecution(const String&, const String&) override { SetCodeSortie(9); }
  void ErreurFinalisation(const String&, const String&) override {}

 private:
  TypeFin FFin;
};

TEST_F(TestModeDemarrage, LObjetEstDetruitUneFoisQuoiQueFasseSonExecution) {
  using F = TApplicationComptee::TypeFin;
  GDestructions = 0;
  EXPECT_EQ(ExecuterApplication(std::make_unique<TApplicationComptee>(F::Normale)), 7);
  EXPECT_EQ(GDestructions, 1);
  EXPECT_EQ(ExecuterApplication(std::make_unique<TApplicationComptee>(F::ErreurExecution)), 9);
  EXPECT_EQ(GDestructions, 2);
  EXPECT_THROW(ExecuterApplication(std::make_unique<TApplicationComptee>(F::Autre)), std::runtime_error);
  EXPECT_EQ(GDestructions, 3);
}

int Lancer(const std::string& AArguments, std::string* ASortie = nullptr,
           const std::string& AProgramme = ORVIK_CONSOLE) {
  FILE* f = popen((AProgramme + " " + AArguments + " 2>&1").c_str(), "r");
  std::string LSortie;
  char b[512];
  size_t n;
  while ((n = fread(b, 1, sizeof b, f)) > 0) LSortie.append(b, n);
  const int LStatut = pclose(f);
  if (ASortie) *ASortie = LSortie;
  return WIFEXITED(LStatut) ? WEXITSTATUS(LStatut) : -1;
}

// The console mode opens the main window (Qt's offscreen platform) and ends cleanly when another copy
// asks it to stop (its main window hears the request): exit code 0, and no leak under the sanitizers.
// Run after the sibling-closing mode, which would close it.
void VerifierConsoleOuverteEtArretee() {
  const std::string LRacine = CreerDossierTemporaireEssai("console");
  // The console's folders and this process's (where the stop request is sent from) are the same.
  setenv("ORVIK_RACINE_DOSSIERS", LRacine.c_str(), 1);
  struct TRetrait {
    ~TRetrait() { unsetenv("ORVIK_RACINE_DOSSIERS"); }
  } LRetrait;
  std::vector<std::string> LEnvironnement = EnvironnementSans({"QT_QPA_PLATFORM=", "LSAN_OPTIONS="});
  LEnvironnement.push_back("QT_QPA_PLATFORM=offscreen");
  // Qt's D-Bus connection keeps a buffer of libdbus until the process ends.
  LEnvironnement.push_back("LSAN_OPTIONS=suppressions=" ORVIK_SUPPRESSIONS_LSAN);
  std::vector<char*> LEnvp;
  LEnvp.reserve(LEnvironnement.size() + 1);
  for (std::string& e : LEnvironnement) LEnvp.push_back(e.data());
  LEnvp.push_back(nullptr);
  std::string LChemin = ORVIK_CONSOLE;
  char* LArgv[] = {LChemin.data(), nullptr};
  pid_t LPid = -1;
  ASSERT_EQ(posix_spawn(&LPid, LChemin.c_str(), nullptr, nullptr, LArgv, LEnvp.data()), 0);
  const uint32_t LMessage = IdentifiantMessageInterProcessus(Utf8VersChaine(LChemin), OIP_ArretDemande);
  // Asked until its main window listens (or it ended: the status below says why).
  int LRecus = 0;
  for (int i = 0; i < 6000 && LRecus == 0; ++i) {
    LRecus = DiffuserMessageInterProcessus(LMessage, false);
    if (LRecus == 0 && waitpid(LPid, nullptr, WNOHANG) != 0) break;
    if (LRecus == 0) usleep(20000);
  }
  EXPECT_EQ(LRecus, 1);
  const int LStatut = ArreterProcessusEssai(LPid, 0, 60000);
  ASSERT_TRUE(WIFEXITED(LStatut)) << LStatut;
  EXPECT_EQ(WEXITSTATUS(LStatut), 0);
}

// The update run with no remote server ends at once (exit code 0); its trace file is written only with
// the switch "traces".
void VerifierMiseAJourSansServeur() {
  for (bool LTraces : {false, true}) {
    const std::string LRacine = CreerDossierTemporaireEssai(LTraces ? "majtraces" : "maj");
    const std::string LCommande = "ORVIK_RACINE_DOSSIERS=" + LRacine + " " + ORVIK_CONSOLE;
    std::string LSortie;
    EXPECT_EQ(Lancer(LTraces ? "-maj -traces" : "-maj", &LSortie, LCommande), 0) << LSortie;
    bool LTrouve = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(LRacine))
      LTrouve = LTrouve || e.path().filename() == "MisesAJour.traces";
    EXPECT_EQ(LTrouve, LTraces);
  }
}

// The usage and the version need no display (none named, no Qt platform chosen): printed, exit code 0;
// an argument of another form is refused with exit code 2.
TEST_F(TestModeDemarrage, AideEtVersionSansAffichage) {
  const std::string LSansAffichage = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " ORVIK_CONSOLE;
  std::string LSortie;
  EXPECT_EQ(Lancer("--help", &LSortie, LSansAffichage), 0) << LSortie;
  for (const char* LAttendu : {"Utilisation : velarin-console", "Modes de démarrage", "CONFIG_ADMIN_WINDOWS", "-maj",
                               "INSTALLATION_ADMINADISTANCE", "FERMETUREAPPSOEURS", "-AdminDistance", "--version"})
    EXPECT_NE(LSortie.find(LAttendu), std::string::npos) << LAttendu << "\n" << LSortie;
  EXPECT_EQ(Lancer("--version", &LSortie, LSansAffichage), 0) << LSortie;
  EXPECT_EQ(LSortie, ChaineVersUtf8(TexteVersion())) << LSortie;
  EXPECT_NE(LSortie.find(ChaineVersUtf8(CVersionProgramme)), std::string::npos) << LSortie;
  EXPECT_EQ(Lancer("-AdminDistance --inconnu", &LSortie, LSansAffichage), 2) << LSortie;
  EXPECT_EQ(LSortie, ChaineVersUtf8(TexteArgumentInconnu(u"--inconnu"_s))) << LSortie;
  EXPECT_NE(LSortie.find("argument inconnu « --inconnu »"), std::string::npos) << LSortie;
}

TEST_F(TestModeDemarrage, LExecutableDemarreDansLeModeChoisi) {
  std::string LSortie;
  // Settings that do not decode stop the elevated copy at start-up.
  EXPECT_EQ(Lancer("CONFIG_ADMIN_WINDOWS \"CAW2;\"", &LSortie), 1);
  EXPECT_NE(LSortie.find("Paramètre incorrect"), std::string::npos) << LSortie;
  VerifierMiseAJourSansServeur();
  // No other copy of the console runs: asked to stop (none) or searched (none) both answer 1. The
  // siblings are the account's processes running the same executable file: run from a link of its
  // own, the mode never meets (nor stops) the consoles other tests or another run of the suite start.
  const std::string LPrive = CreerDossierTemporaireEssai("soeurs") + "/velarin-console";
  std::error_code e;
  std::filesystem::create_hard_link(ORVIK_CONSOLE, LPrive, e);
  if (e) std::filesystem::copy_file(ORVIK_CONSOLE, LPrive);
  EXPECT_EQ(Lancer("FERMETUREAPPSOEURS", nullptr, LPrive), 1);
  EXPECT_EQ(Lancer("FERMETUREAPPSOEURS -RechercherUniquement", nullptr, LPrive), 1);
  VerifierConsoleOuverteEtArretee();
}

// The set-up mode makes the remote-server list of the console's parameters active, once: run again, it
// leaves the file as it is.
TEST_F(TestModeDemarrage, LInstallationDeLAdministrationADistanceActiveLaListe) {
  const std::string LRacine = CreerDossierTemporaireEssai("installation");
  setenv("ORVIK_RACINE_DOSSIERS", LRacine.c_str(), 1);
  struct TRetrait {
    ~TRetrait() { unsetenv("ORVIK_RACINE_DOSSIERS"); }
  } LRetrait;
  const std::string LCommande = "INSTALLATION_ADMINADISTANCE";
  std::string LSortie;
  ASSERT_EQ(Lancer(LCommande, &LSortie), 0) << LSortie;
  std::vector<std::filesystem::path> LFichiers;
  for (const auto& e : std::filesystem::recursive_directory_iterator(LRacine))
    if (e.path().extension() == ".xcfg") LFichiers.push_back(e.path());
  ASSERT_EQ(LFichiers.size(), 1u) << "the application's parameters file";
  const auto Lire = [&] {
    std::ifstream f(LFichiers[0], std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  const std::string LContenu = Lire();
  EXPECT_NE(LContenu.find("<ACTIVE>true</ACTIVE>"), std::string::npos) << LContenu;
  const auto LDate = std::filesystem::last_write_time(LFichiers[0]);
  ASSERT_EQ(Lancer(LCommande, &LSortie), 0) << LSortie;
  EXPECT_EQ(Lire(), LContenu);
  EXPECT_EQ(std::filesystem::last_write_time(LFichiers[0]), LDate) << "already active: not written again";
}

}  // namespace
