// The elevated helper and the work of a settings text: the outcome lines, the helper run directly on
// hostile texts (an operating system folder, a shell as a service), the console's launcher through a
// stand-in of pkexec (what the user is shown, whatever the exit status; a stop in the middle of a grant),
// and the grant of the product's own data folder.
#include "configadmin/ExecutionConfigAdmin.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CrochetTemporaire.h"
#include "DossierEssai.h"
#include "ProcessusEssai.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/MessageSimple.h"
#include "platform/GroupeProduit.h"
#include "servers/ControleServicesSysteme.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "system/ProcessusExterne.h"

namespace {

TEST(IssuesConfigAdmin, UneLigneParIssue) {
  const TypeIssueConfigAdmin LCas[] = {
      {u"DossierConfig"_s, true, u"Les droits sur le dossier \"/x\" ont été modifiés"_s},
      {u"GASW_Creation"_s, false, u"a\tb\r\nc\\n"_s},
      {u"CAW3"_s, false, String()},
  };
  for (const TypeIssueConfigAdmin& c : LCas) {
    const String l = IssueEnLigne(c);
    EXPECT_EQ(l.find(u'\n'), String::npos);
    TypeIssueConfigAdmin r;
    ASSERT_TRUE(LigneEnIssue(l, r)) << ChaineVersUtf8(l);
    EXPECT_EQ(r, c);
  }
  TypeIssueConfigAdmin r;
  for (StringView l : {u"", u"OK", u"OK\tx", u"PEUTETRE\tx\ty", u"OK\tx\ty\\", u"OK\tx\t\\q"})
    EXPECT_FALSE(LigneEnIssue(l, r)) << ChaineVersUtf8(String(l));
}

// Runs the helper with the arguments; its exit status and output.
int LancerAssistant(const std::vector<std::string>& AArguments, std::string& ASortie) {
  std::vector<std::string> a{ORVIK_ASSISTANT_CONFIG_ADMIN};
  a.insert(a.end(), AArguments.begin(), AArguments.end());
  int LSortie = -1;
  const pid_t p = LancerSousCompte(geteuid(), getegid(), a, EnvironnementSans({}), LSortie);
  if (p < 0) return -1;
  ASortie.clear();
  char b[4096];
  for (ssize_t n; (n = read(LSortie, b, sizeof b)) > 0;) ASortie.append(b, size_t(n));
  close(LSortie);
  const int s = ArreterProcessusEssai(p, 0);
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

mode_t Mode(const std::string& AChemin) {
  struct stat st {};
  lstat(AChemin.c_str(), &st);
  return st.st_mode & 07777;
}

// A folder laid out like /etc, with a file only root may read.
std::string DossierSysteme(const std::string& ARacine) {
  std::string d = ARacine + "/etc";
  std::filesystem::create_directories(d);
  std::ofstream(d + "/shadow") << "root:x\n";
  chmod((d + "/shadow").c_str(), 0600);
  return d;
}

TEST(AssistantConfigAdmin, RefuseUnDossierDuSystemeEtUnInterpreteur) {
  const std::string r = CreerDossierTemporaireEssai("assistant");
  const std::string LEtc = DossierSysteme(r);
  TypeParamConfigAdminWindows p;
  p.DossierConfig = Utf8VersChaine(LEtc);
  p.ServiceWindows.Action = GASW_CreationDemarrage;
  p.ServiceWindows.Identifiant = u"coquille";
  p.ServiceWindows.Executable = u"/usr/bin/bash";
  p.ServiceWindows.LigneDeCommande = u"-c 'id > /tmp/pris'";
  std::string LSortie;
  EXPECT_EQ(LancerAssistant({"CONFIG_ADMIN_WINDOWS", ChaineVersUtf8(p.VersChaine())}, LSortie), 1);
  EXPECT_EQ(LSortie, "ECHEC\tDossierConfig\tLe dossier \"" + LEtc +
                         "\" n'est pas le dossier de données du produit : ses droits ne sont pas modifiés.\n"
                         "ECHEC\tGASW_CreationDemarrage\tL'exécutable /usr/bin/bash n'est pas un exécutable installé "
                         "de confiance : le service n'est pas installé.\n");
  EXPECT_EQ(Mode(LEtc + "/shadow"), 0600u);
  EXPECT_EQ(LancerAssistant({"CONFIG_ADMIN_WINDOWS", "CAW2;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;"}, LSortie), 1);
  EXPECT_EQ(LSortie, "ECHEC\tCAW3\tParamètre incorrect\n");
  EXPECT_EQ(LancerAssistant({"CAW3;0;0;00;;0;;0;;;;GASW_Aucune;;;;;;;;;"}, LSortie), 2);
  EXPECT_EQ(LSortie, "");
  std::filesystem::remove_all(r);
}

// The console's side: the helper started through a stand-in of pkexec found in PATH (it runs its
// arguments as they are, or ends with the status of a refused authentication), what it reports shown.
class LanceurAssistant : public ::testing::Test {
 protected:
  void SetUp() override {
    FDossier = CreerDossierTemporaireEssai("lanceur");
    const char* p = std::getenv("PATH");
    FPath = p ? p : "";
  }
  void TearDown() override {
    setenv("PATH", FPath.c_str(), 1);
    std::filesystem::remove_all(FDossier);
  }
  // A stand-in of pkexec with this body, first in PATH.
  void Pkexec(const std::string& ACorps) {
    std::filesystem::create_directories(FDossier + "/bin");
    std::ofstream(FDossier + "/bin/pkexec") << "#!/bin/sh\n" << ACorps << "\n";
    chmod((FDossier + "/bin/pkexec").c_str(), 0700);
    setenv("PATH", (FDossier + "/bin:" + FPath).c_str(), 1);
  }
  std::string FDossier, FPath;
  std::vector<String> Messages;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t, uint32_t) {
                                      Messages.push_back(AMessage);
                                      return CResultatOk;
                                    },
                                    nullptr};
  const TCrochetTemporaire FExecutable{TConfigAdminWindows::DefinirExecutable,
                                       Utf8VersChaine(ORVIK_ASSISTANT_CONFIG_ADMIN), String()};
};

TEST_F(LanceurAssistant, CeQueLAssistantRapporteSAfficheQuelQueSoitSonStatut) {
  const std::string LEtc = DossierSysteme(FDossier);
  TypeParamConfigAdminWindows p;
  p.DossierConfig = Utf8VersChaine(LEtc);
  const String LRefus =
      Format(u"Le dossier \"%s\" n'est pas le dossier de données du produit : ses droits ne sont pas modifiés.",
             p.DossierConfig);
  struct Cas {
    const char* Pkexec;  // nullptr: none in PATH
    std::vector<String> Attendus;
  };
  const Cas LCas[] = {
      {"exec \"$@\"", {LRefus}},
      {"exit 126",
       {u"Les droits d'administrateur n'ont pas été accordés : les paramètres de la machine ne sont pas modifiés."_s}},
      {"exit 3", {u"L'administration des paramètres de la machine a échoué (code de sortie 3) sans dire pourquoi."_s}},
      {"echo 'OK\tDossierConfig\tfait'; exit 4",
       {u"L'administration des paramètres de la machine a échoué (code de sortie 4) sans dire pourquoi."_s,
        u"fait"_s}},  // failures first, each in its box; the successes together
      {nullptr,
       {u"Le programme pkexec (polkit) est introuvable : installez le paquet pkexec pour donner les droits "
        u"d'administrateur à cette opération."_s}},
  };
  for (const Cas& c : LCas) {
    Messages.clear();
    if (c.Pkexec)
      Pkexec(c.Pkexec);
    else
      setenv("PATH", (FDossier + "/vide").c_str(), 1);
    // Without a display of its own, a helper that cannot be started raises to the caller.
    try {
      AfficherConfigAdminWindows(p);
    } catch (const Exception& e) {
      Messages.push_back(e.Message());
    }
    std::vector<String> LAttendus = c.Attendus;
    EXPECT_EQ(Messages, LAttendus) << (c.Pkexec ? c.Pkexec : "sans pkexec");
  }
  EXPECT_EQ(Mode(LEtc + "/shadow"), 0600u);
}

// A stop (SIGTERM) reaching the helper in the middle of a grant: the walk ends between two entries
// (each file granted whole or left as it was), the item after it is not begun, and the console shows
// both as failures. The helper runs as root in a mount namespace of its own where the product's group
// exists (a copy of /etc/group bound over it); the stand-in of pkexec sends the signal once the
// folder itself is granted, the first thing the walk changes.
TEST_F(LanceurAssistant, UnArretPendantLAccordSeVoitEtNeLaisseRienAMoitie) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the folders must be root's, and a mount namespace";
  if (std::system("/usr/bin/unshare -m true") != 0) GTEST_SKIP() << "no mount namespace here (unshare -m)";
  gid_t LGid = 60000;
  while (getgrgid(LGid)) ++LGid;
  {
    std::ifstream LGroupes("/etc/group");
    std::ofstream(FDossier + "/group") << LGroupes.rdbuf() << "orvik-tessaline:x:" << LGid << ":\n";
  }
  const std::string LRacine = FDossier + "/racine";
  const std::string LProduit = LRacine + "/machine-data/OrvikTessaline";
  std::filesystem::create_directories(LProduit);
  chmod(LProduit.c_str(), 0700);
  constexpr int CDossiers = 100, CFichiers = 300;
  for (int d = 0; d < CDossiers; ++d) {
    const std::string LSous = LProduit + "/d" + std::to_string(d);
    mkdir(LSous.c_str(), 0700);
    for (int f = 0; f < CFichiers; ++f) {
      const std::string LFichier = LSous + "/f" + std::to_string(f);
      const int fd = open(LFichier.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0) << LFichier;
      close(fd);
    }
  }
  const char* LAncienneRacine = std::getenv("ORVIK_RACINE_DOSSIERS");
  const std::string LAncienne = LAncienneRacine ? LAncienneRacine : "";
  setenv("ORVIK_RACINE_DOSSIERS", LRacine.c_str(), 1);
  Pkexec("unshare -m sh -c 'mount --bind \"$0\" /etc/group && exec \"$@\"' '" + FDossier +
         "/group' \"$@\" &\n"
         "p=$!\n"
         "i=0\n"
         "while [ $i -lt 20000 ] && [ \"$(stat -c %a '" +
         LProduit +
         "')\" != 2770 ]; do i=$((i+1)); done\n"
         "kill -TERM $p\n"
         "wait $p");
  TypeParamConfigAdminWindows p;
  p.DossierConfig = Utf8VersChaine(LProduit);
  p.UrlAReserver = u"http://+:8080/essai/";
  AfficherConfigAdminWindows(p);
  if (LAncienneRacine)
    setenv("ORVIK_RACINE_DOSSIERS", LAncienne.c_str(), 1);
  else
    unsetenv("ORVIK_RACINE_DOSSIERS");
  const std::vector<String> LAttendus{
      Format(u"La modification des droits sur le dossier \"%s\" a été interrompue (arrêt demandé) : une partie "
             u"seulement de son contenu est ouverte aux utilisateurs du programme.",
             p.DossierConfig),
      u"L'administration des paramètres de la machine a été interrompue (arrêt demandé) : l'action UrlAReserver "
      u"n'a pas été faite."_s};
  EXPECT_EQ(Messages, LAttendus);
  // Every file as it was or granted whole, and some still as they were: the walk stopped inside.
  int LAccordes = 0, LIntacts = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(LProduit)) {
    struct stat st {};
    ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
    if (!S_ISREG(st.st_mode)) continue;
    if (st.st_gid == LGid && (st.st_mode & 07777) == 0660)
      ++LAccordes;
    else if (st.st_gid == 0 && (st.st_mode & 07777) == 0600)
      ++LIntacts;
    else
      ADD_FAILURE() << e.path() << " half granted: group " << st.st_gid << ", mode " << std::oct
                    << (st.st_mode & 07777);
  }
  EXPECT_GT(LIntacts, 0) << "the walk ended before the stop";
  EXPECT_EQ(LAccordes + LIntacts, CDossiers * CFichiers);
}

// The product's own data folder is granted (made when missing); the same folder reached through a
// link, or of another owner, is not.
TEST(ExecutionConfigAdmin, SeulLeDossierDuProduitEstAccorde) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the folders must be root's";
  const group* g = getgrgid(0);
  ASSERT_TRUE(g);
  const TCrochetTemporaire LGroupe(DefinirGroupeUtilisateursDedie, g->gr_name, GroupeUtilisateursDedie());
  const std::string r = CreerDossierTemporaireEssai("produit");
  TypeOutilsExecutionConfigAdmin o;
  o.DossierProduit = Utf8VersChaine(r + "/OrvikTessaline");
  o.FichierConfigHttp = r + "/ConfigurationServeurHttp.xml";
  TypeParamConfigAdminWindows p;
  p.DossierConfig = o.DossierProduit + u"/";
  std::vector<TypeIssueConfigAdmin> i = ExecuterConfigAdmin(p, o);
  ASSERT_EQ(i.size(), 1u);
  EXPECT_TRUE(i[0].Reussi) << ChaineVersUtf8(i[0].Message);
  EXPECT_EQ(Mode(r + "/OrvikTessaline"), 02770u);
  std::ofstream(r + "/OrvikTessaline/donnees") << "x";
  chmod((r + "/OrvikTessaline/donnees").c_str(), 0600);
  i = ExecuterConfigAdmin(p, o);
  EXPECT_TRUE(i.at(0).Reussi);
  EXPECT_EQ(Mode(r + "/OrvikTessaline/donnees"), 0660u);
  // Swapped for a link to an operating system folder: refused, nothing changed there.
  const std::string LEtc = DossierSysteme(r);
  std::filesystem::rename(r + "/OrvikTessaline", r + "/ancien");
  std::filesystem::create_directory_symlink(LEtc, r + "/OrvikTessaline");
  i = ExecuterConfigAdmin(p, o);
  EXPECT_FALSE(i.at(0).Reussi);
  EXPECT_NE(i[0].Message.find(u"n'est pas tel que l'installation l'a fait"), String::npos)
      << ChaineVersUtf8(i[0].Message);
  EXPECT_EQ(Mode(LEtc + "/shadow"), 0600u);
  std::filesystem::remove_all(r);
}

// A service manager in memory whose install or start brings a stop (SIGTERM, as the helper gets it)
// in the middle of the work; a started service stays "starting" for good, as a hung one does.
class TServicesArretes : public TImplemente<TObjetInterfacable, IAdministrationServicesSysteme> {
 public:
  enum TypeMoment { Installation, Demarrage };
  explicit TServicesArretes(TypeMoment AMoment) : TImplemente(true), FMoment(AMoment) {}

  bool Installer(const TypeDefinitionServiceSysteme& d) override {
    Actions.push_back(u"installer " + d.Identifiant);
    FTitre = d.Titre;
    FEtat = CEtatServiceArrete;
    if (FMoment == Installation) raise(SIGTERM);
    return true;
  }
  bool Supprimer(const String&) override { return false; }
  bool Enumerer(std::vector<std::pair<String, String>>&) override { return false; }
  bool LireConfiguration(const String&, TypeConfigurationServiceSysteme& c) override {
    if (!FEtat) return false;
    c.Titre = FTitre;
    return true;
  }
  TypeEtatServiceSysteme LireEtat(const String&) override {
    if (Actions.size() > 1) ++LecturesApresDemarrage;
    return {FEtat};
  }
  void Demarrer(const String& n) override {
    Actions.push_back(u"demarrer " + n);
    FEtat = CEtatServiceDemarrage;
    if (FMoment == Demarrage) raise(SIGTERM);
  }
  void Arreter(const String&) override {}

  std::vector<String> Actions;
  int LecturesApresDemarrage = 0;

 private:
  TypeMoment FMoment;
  String FTitre;
  uint32_t FEtat = 0;
};

volatile std::sig_atomic_t GArretEssai = 0;

// A stop reaching the helper while it installs a service and starts it: the service is installed
// whole and its start not begun, or the wait for a start that never ends stops at once instead of
// running out its time; the outcome says which. The wait is the helper's own (blocking, real clock).
TEST(ExecutionConfigAdmin, UnArretPendantLInstallationDUnServiceSeVoit) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: a trusted executable is root's, in root's folders";
  const std::string r = CreerDossierTemporaireEssai("services");
  chmod(r.c_str(), 0755);
  std::filesystem::copy_file("/bin/true", r + "/velarin-relais");
  chmod((r + "/velarin-relais").c_str(), 0755);
  TypeOutilsExecutionConfigAdmin o;
  o.DossiersProgrammes = {Utf8VersChaine(r)};
  o.Arret = &GArretEssai;
  TypeParamConfigAdminWindows p;
  p.ServiceWindows.Action = GASW_CreationDemarrage;
  p.ServiceWindows.NomApplication = u"Relais";
  p.ServiceWindows.Identifiant = u"orvik-relais-essai";
  p.ServiceWindows.Titre = u"Relais";
  p.ServiceWindows.Executable = Utf8VersChaine(r + "/velarin-relais");
  if (!ExecutableProduitDeConfiance(p.ServiceWindows.Executable, o.DossiersProgrammes))
    GTEST_SKIP() << r << ": a folder above it is not root's alone (set TMPDIR to such a folder)";
  struct sigaction LArret {
  }, LAncien{};
  LArret.sa_handler = [](int) { GArretEssai = 1; };
  LArret.sa_flags = SA_RESTART;
  sigemptyset(&LArret.sa_mask);
  sigaction(SIGTERM, &LArret, &LAncien);
  const String LInstalle = u"Le service Windows Relais a bien été installé. Vous pouvez le démarrer."_s;
  const struct {
    TServicesArretes::TypeMoment Moment;
    String Message;
    std::vector<String> Actions;
  } LCas[] = {
      {TServicesArretes::Installation,
       LInstalle + u" L'administration des paramètres de la machine a été interrompue (arrêt demandé) : "
                   u"l'action GASW_Demarrage n'a pas été faite.",
       {u"installer orvik-relais-essai"}},
      {TServicesArretes::Demarrage,
       u"L'attente du changement d'état du service orvik-relais-essai a été interrompue (arrêt demandé) : son "
       u"état n'est pas connu."_s,
       {u"installer orvik-relais-essai", u"demarrer orvik-relais-essai"}},
  };
  for (const auto& c : LCas) {
    GArretEssai = 0;
    TRef<TServicesArretes> LServices = NouveauRef<TServicesArretes>(c.Moment);
    const std::vector<TypeIssueConfigAdmin> i = [&] {
      const TCrochetTemporaire LAdministration(TServiceControlManager::DefinirAdministration, LServices.Get(), nullptr);
      return ExecuterConfigAdmin(p, o);
    }();
    ASSERT_EQ(i.size(), 1u);
    EXPECT_FALSE(i[0].Reussi);
    EXPECT_EQ(i[0].Message, c.Message);
    EXPECT_EQ(LServices->Actions, c.Actions);
    // One reading after the start at most: the 10 s the manager allows a start were not waited out.
    EXPECT_LE(LServices->LecturesApresDemarrage, 1);
  }
  sigaction(SIGTERM, &LAncien, nullptr);
  std::filesystem::remove_all(r);
}

}  // namespace
