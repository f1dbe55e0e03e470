// The system services' back end against a bus: a private dbus-daemon where a stand-in of systemd's
// manager answers (SystemdEssai.cc). The whole cycle of a service (install, read, list, start,
// stop, delete), an installation the manager refuses or that finds no manager (nothing stays, the
// next one succeeds), and, as root, the test relay installed as a service of another account and
// started as the manager starts it, reached by this process through the services' folder its unit
// makes. Each unit file written is read by systemd-analyze where the machine has it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../base/ChienDeGarde.h"
#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ProcessusEssai.h"
#include "RelaisEssai.h"
#include "base/Attente.h"
#include "platform/GroupeProduit.h"
#include "platform/TubesLocaux.h"
#include "servers/GestionnaireServicesSysteme.h"

namespace {

constexpr const char* CDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* CSystemdAnalyze = "/usr/bin/systemd-analyze";

// A variable of this process's environment for one scope.
class TVariableEssai {
 public:
  TVariableEssai(const char* ANom, const std::string& AValeur) : FNom(ANom) {
    if (const char* v = std::getenv(ANom)) {
      FAncienne = v;
      FAvait = true;
    }
    setenv(ANom, AValeur.c_str(), 1);
  }
  ~TVariableEssai() {
    if (FAvait)
      setenv(FNom, FAncienne.c_str(), 1);
    else
      unsetenv(FNom);
  }
  TVariableEssai(const TVariableEssai&) = delete;
  TVariableEssai& operator=(const TVariableEssai&) = delete;

 private:
  const char* FNom;
  std::string FAncienne;
  bool FAvait = false;
};

// A process of the test, stopped (SIGTERM, then killed) at the end.
struct TProcessusLance {
  pid_t Pid = -1;
  int Sortie = -1;
  TProcessusLance() = default;
  TProcessusLance(const TProcessusLance&) = delete;
  TProcessusLance& operator=(const TProcessusLance&) = delete;
  ~TProcessusLance() { Arreter(); }
  void Arreter() {
    if (Pid > 0) ArreterProcessusEssai(Pid, SIGTERM);
    if (Sortie >= 0) close(Sortie);
    Pid = -1;
    Sortie = -1;
  }
  // Reads lines until one equals ALigne (at most 20); false when the process said something else or nothing.
  bool AttendreLigne(const std::string& ALigne) const {
    for (int i = 0; i < 20; ++i) {
      const std::string l = LireLigneEssai(Sortie, 30000);
      if (l == ALigne) return true;
      if (l.empty()) return false;
    }
    return false;
  }
};

// What systemd-analyze says of a unit file: empty when it accepts it without a word.
std::string VerificationSystemd(const std::string& AFichier) {
  const std::string LSortie = AFichier + ".verification";
  const std::string LCommande =
      std::string(CSystemdAnalyze) + " verify --man=no '" + AFichier + "' > '" + LSortie + "' 2>&1";
  const int r = std::system(LCommande.c_str());
  std::ifstream f(LSortie);
  std::string LMessages((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::filesystem::remove(LSortie);
  return r == 0 ? LMessages : "status " + std::to_string(r) + ": " + LMessages;
}

std::string NomGroupe(gid_t AGid) {
  const group* g = getgrgid(AGid);
  return g ? g->gr_name : std::string();
}

class ServicesSystemd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(CDbusDaemon, X_OK) != 0)
      GTEST_SKIP() << "no dbus-daemon on this machine (scripts/install-deps installs it)";
    FDossier = CreerDossierTemporaireEssai("bus");
    FUnites = FDossier + "/unites";
    std::filesystem::create_directories(FUnites);
    const std::string LConfiguration = FDossier + "/bus.conf";
    std::ofstream(LConfiguration)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>system</type><listen>unix:path="
        << FDossier << "/bus</listen><auth>EXTERNAL</auth>\n"
        << "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
           "<allow receive_sender=\"*\"/></policy></busconfig>\n";
    FBus.Pid = LancerProcessusEssai(
        {CDbusDaemon, "--nofork", "--nopidfile", "--config-file=" + LConfiguration, "--print-address=1"},
        EnvironnementSans({}), FBus.Sortie);
    ASSERT_GT(FBus.Pid, 0);
    FAdresse = LireLigneEssai(FBus.Sortie, 30000);
    ASSERT_EQ(FAdresse.rfind("unix:", 0), 0u) << "the private bus's address: " << FAdresse;
    FVariableBus.emplace("DBUS_SYSTEM_BUS_ADDRESS", FAdresse);
    FAdministration = CreerAdministrationServicesSystemd(FUnites);
    FAdministrationCrochet.emplace(TServiceControlManager::DefinirAdministration, FAdministration.Get(), nullptr);
  }
  void TearDown() override {
    FManager.Arreter();
    FBus.Arreter();
    FVariableBus.reset();
  }

  // The stand-in manager on the bus, with the environment its services get.
  void LancerManager(const std::string& ARun, std::vector<std::string> AEnvironnement,
                     const std::vector<std::string>& AOptions = {}) {
    FManager.Arreter();
    std::vector<std::string> LArguments{ORVIK_ESSAI_SYSTEMD, "--unites", FUnites, "--run", ARun};
    LArguments.insert(LArguments.end(), AOptions.begin(), AOptions.end());
    AEnvironnement.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + FAdresse);
    FManager.Pid = LancerProcessusEssai(LArguments, AEnvironnement, FManager.Sortie);
    ASSERT_GT(FManager.Pid, 0);
    ASSERT_TRUE(FManager.AttendreLigne("pret")) << "the stand-in manager on the bus";
  }

  std::string FichierUnite(const String& ANom) const { return FUnites + "/" + ChaineVersUtf8(ANom) + ".service"; }

  std::string FDossier, FUnites, FAdresse;
  TProcessusLance FBus, FManager;
  std::optional<TVariableEssai> FVariableBus;
  TRef<IAdministrationServicesSysteme> FAdministration;
  std::optional<TCrochetTemporaire> FAdministrationCrochet;
  TChienDeGarde FChien{"the services on the private bus", std::chrono::seconds(120)};
};

TEST_F(ServicesSystemd, CycleCompletSurLeBus) {
  // The service runs under this process's own account and group, as the manager would run it.
  const passwd* LMoi = getpwuid(geteuid());
  ASSERT_NE(LMoi, nullptr);
  const TCrochetTemporaire LGroupe(DefinirGroupeUtilisateursDedie, NomGroupe(getegid()), GroupeUtilisateursDedie());
  const std::string LRun = CreerDossierTemporaireEssai("run");
  LancerManager(LRun, EnvironnementSans({"ORVIK_DOSSIER_SERVICES="}));
  const String n = u"orvik-essai-cycle";
  const String LTube = u"CycleService" + Utf8VersChaine(std::to_string(getpid()));
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(n, u"Essai", u"Un essai", Utf8VersChaine(ORVIK_RELAIS_ESSAI),
                                                         u"--pipe " + LTube, Utf8VersChaine(LMoi->pw_name), u"", {},
                                                         true, false));
  if (::access(CSystemdAnalyze, X_OK) == 0) {
    EXPECT_EQ(VerificationSystemd(FichierUnite(n)), "");
  }
  // Installed once: a second installation of the name is refused.
  EXPECT_FALSE(
      TServiceControlManager::InstallerServiceNT(n, u"Autre", u"", u"/bin/true", u"", u"", u"", {}, true, false));

  TypeInfosServiceNT i;
  ASSERT_TRUE(TServiceControlManager::GetInfosServiceNT(n, i));
  EXPECT_EQ(i.Titre, u"Orvik - Essai");
  EXPECT_EQ(i.Description, u"Un essai");
  EXPECT_EQ(i.Executable, u"\"" + Utf8VersChaine(ORVIK_RELAIS_ESSAI) + u"\" --pipe " + LTube + u" -svc");
  EXPECT_EQ(i.LibelleModeDemarrage(), u"Automatique");
  EXPECT_EQ(i.Etat, CEtatServiceArrete);
  const std::vector<TypeInfosServiceNT> LListe = TServiceControlManager::ListerServicesOrvik(u"Essai", u"");
  ASSERT_EQ(LListe.size(), 1u);
  EXPECT_EQ(LListe[0].Ident, n);

  TRef<IAttente> w = NouveauRef<TAttenteBloquante>(false);
  uint32_t e = 0, c = 0;
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(n, CEtatServiceEnCours, w.Get(), e, c));
  EXPECT_TRUE(FManager.AttendreLigne("pret")) << "the relay started by the manager";
  EXPECT_EQ(TServiceControlManager::EtatDuServiceNT(n), CEtatServiceEnCours);
  // Its folder, as the unit asks: the service's account and group, no one else's, kept between runs.
  struct stat s {};
  ASSERT_EQ(lstat((LRun + "/orvik-services").c_str(), &s), 0);
  EXPECT_EQ(s.st_uid, geteuid());
  EXPECT_EQ(s.st_gid, getegid());
  EXPECT_EQ(s.st_mode & 07777, 02750u);
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(n, CEtatServiceArrete, w.Get(), e, c));
  EXPECT_EQ(e, CEtatServiceArrete);
  EXPECT_TRUE(std::filesystem::is_directory(LRun + "/orvik-services"));

  ASSERT_TRUE(TServiceControlManager::DesinstallerServiceNT(n));
  EXPECT_FALSE(std::filesystem::exists(FichierUnite(n)));
  EXPECT_EQ(FAdministration->LireEtat(n).Etat, 0u);
  EXPECT_TRUE(TServiceControlManager::ListerServicesOrvik(u"Essai", u"").empty());
}

TEST_F(ServicesSystemd, UneInstallationRefuseeNeLaisseRien) {
  const TCrochetTemporaire LGroupe(DefinirGroupeUtilisateursDedie, NomGroupe(getegid()), GroupeUtilisateursDedie());
  const std::string LRun = CreerDossierTemporaireEssai("run");
  const String n = u"orvik-essai-refus";
  auto Installer = [&] {
    return TServiceControlManager::InstallerServiceNT(n, u"Essai", u"", u"/bin/true", u"", u"", u"", {}, true, false);
  };
  // No manager on the bus: nothing is written.
  EXPECT_FALSE(Installer());
  EXPECT_FALSE(std::filesystem::exists(FichierUnite(n)));
  // A manager that refuses to load or to enable the unit: its file goes again.
  for (const char* LRefus : {"Reload", "EnableUnitFiles"}) {
    SCOPED_TRACE(LRefus);
    LancerManager(LRun, EnvironnementSans({}), {"--refuser", LRefus});
    EXPECT_FALSE(Installer());
    EXPECT_FALSE(std::filesystem::exists(FichierUnite(n)));
    EXPECT_EQ(FAdministration->LireEtat(n).Etat, 0u);
  }
  // The next try, with a manager that accepts, installs the service.
  LancerManager(LRun, EnvironnementSans({}));
  EXPECT_TRUE(Installer());
  EXPECT_TRUE(std::filesystem::exists(FichierUnite(n)));
  EXPECT_EQ(FAdministration->LireEtat(n).Etat, CEtatServiceArrete);
  EXPECT_TRUE(TServiceControlManager::DesinstallerServiceNT(n));
}

// A folder of its own under /tmp, open to other accounts as asked, removed at the end.
struct TDossierOuvert {
  explicit TDossierOuvert(const char* APrefixe) {
    std::string LModele = std::string("/tmp/") + APrefixe + "-XXXXXX";
    if (mkdtemp(LModele.data()) && chmod(LModele.c_str(), 0755) == 0) Chemin = LModele;
  }
  ~TDossierOuvert() {
    std::error_code e;
    if (!Chemin.empty()) std::filesystem::remove_all(Chemin, e);
  }
  TDossierOuvert(const TDossierOuvert&) = delete;
  TDossierOuvert& operator=(const TDossierOuvert&) = delete;
  std::string Chemin;
};

TEST_F(ServicesSystemd, LaConsoleDUnAutreCompteJointLeServiceInstalle) {
  // The relay installed by the console as a service of another account ("nobody"), of the group of
  // those who administer it (root's group here, which this process is in), then started by the manager:
  // this process, a console of another account, reaches it in the services' folder the unit makes.
  if (geteuid() != 0) GTEST_SKIP() << "a second account needs root";
  const passwd* LNobody = getpwnam("nobody");
  if (LNobody == nullptr) GTEST_SKIP() << "no account nobody";
  std::string LRaison;
  const std::string LRelais = ExecutablePourCompte(ORVIK_RELAIS_ESSAI, LNobody->pw_uid, LNobody->pw_gid, LRaison);
  if (LRelais.empty()) GTEST_SKIP() << LRaison;
  const TCrochetTemporaire LGroupe(DefinirGroupeUtilisateursDedie, NomGroupe(0), GroupeUtilisateursDedie());
  TDossierOuvert LRun("orvik-run"), LMaison("orvik-compte");
  ASSERT_FALSE(LRun.Chemin.empty());
  ASSERT_FALSE(LMaison.Chemin.empty());
  ASSERT_EQ(chown(LMaison.Chemin.c_str(), LNobody->pw_uid, LNobody->pw_gid), 0);
  const std::string LServices = LRun.Chemin + "/orvik-services";
  std::vector<std::string> LEnvironnement = EnvironnementSans(
      {"ORVIK_RUNTIME_DIR=", "XDG_RUNTIME_DIR=", "ORVIK_RACINE_DOSSIERS=", "ORVIK_DOSSIER_SERVICES=", "HOME="});
  LEnvironnement.push_back("ORVIK_DOSSIER_SERVICES=" + LServices);
  LEnvironnement.push_back("ORVIK_RACINE_DOSSIERS=" + LMaison.Chemin);
  LEnvironnement.push_back("HOME=" + LMaison.Chemin);
  LancerManager(LRun.Chemin, LEnvironnement);

  const String n = u"orvik-essai-compte";
  const std::string LTube = "ServiceInstalle" + std::to_string(getpid());
  ASSERT_TRUE(TServiceControlManager::InstallerServiceNT(
      n, u"Relais", u"", Utf8VersChaine(LRelais), u"--pipe " + Utf8VersChaine(LTube), u"nobody", u"", {}, true, false));
  TRef<IAttente> w = NouveauRef<TAttenteBloquante>(true);
  uint32_t e = 0, c = 0;
  ASSERT_TRUE(TServiceControlManager::ChangerEtatServiceNT(n, CEtatServiceEnCours, w.Get(), e, c));
  ASSERT_TRUE(FManager.AttendreLigne("pret")) << "the relay started by the manager under nobody";

  struct stat s {};
  ASSERT_EQ(lstat(LServices.c_str(), &s), 0) << "the services' folder the unit asks for";
  EXPECT_EQ(s.st_uid, LNobody->pw_uid);
  EXPECT_EQ(s.st_gid, 0u);
  EXPECT_EQ(s.st_mode & 07777, 02750u);
  {
    TVariableEssai LDossier("ORVIK_DOSSIER_SERVICES", LServices);
    TClientRelaisEssai LClient(w.Get(), TClientRelaisEssai::PointDAttacheTube(Utf8VersChaine(LTube)).Get());
    ASSERT_TRUE(LClient.Connecter());
    LClient.OuvrirSession();
    EXPECT_EQ(LClient.Service()->Additionner(2, 3), 5);
    LClient.Deconnecter();
  }
  EXPECT_TRUE(TServiceControlManager::ChangerEtatServiceNT(n, CEtatServiceArrete, w.Get(), e, c));
  EXPECT_TRUE(TServiceControlManager::DesinstallerServiceNT(n));
}

}  // namespace
