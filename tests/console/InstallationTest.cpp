// The console as `cmake --install` lays it out (into a folder of its own, through DESTDIR): the
// executable, the menu entry and its icon, the product's group and the machine's common folder for
// systemd-sysusers and systemd-tmpfiles; then, as root, a plain account started on that
// installation: the common folder made as the installed rule says lets a member of the product's
// group start the console past its write check, and keeps everyone else out.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessusEssai.h"

namespace fs = std::filesystem;

namespace {

std::string Lire(const fs::path& AChemin) {
  std::ifstream f(AChemin, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The exit status of a shell command, its output (both streams) in ASortie.
int Commande(const std::string& ACommande, std::string& ASortie) {
  ASortie.clear();
  FILE* f = popen((ACommande + " 2>&1").c_str(), "r");
  if (f == nullptr) return -1;
  char b[512];
  size_t n;
  while ((n = fread(b, 1, sizeof b, f)) > 0) ASortie.append(b, n);
  const int s = pclose(f);
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// A folder of its own under /tmp, every level a second account may enter (this process's private
// root, and a clone in a home folder of mode 0700, are not), removed at the end.
struct TDossierPartage {
  TDossierPartage() {
    std::string LModele = "/tmp/orvik-installation-XXXXXX";
    if (mkdtemp(LModele.data()) != nullptr && chmod(LModele.c_str(), 0755) == 0) Chemin = LModele;
  }
  ~TDossierPartage() {
    std::error_code e;
    if (!Chemin.empty()) fs::remove_all(Chemin, e);
  }
  std::string Chemin;
};

// The prefix the files go under, inside DESTDIR.
constexpr const char* CPrefixe = "/usr/local";

// `cmake --install` of this build into ADestination (DESTDIR) under CPrefixe; its output.
::testing::AssertionResult Installer(const std::string& ADestination) {
  std::string LSortie;
  const int LCode = Commande(
      "DESTDIR=" + ADestination + " " ORVIK_CMAKE " --install " ORVIK_BUILD_DIR " --prefix " + CPrefixe, LSortie);
  if (LCode != 0) return ::testing::AssertionFailure() << "cmake --install: " << LCode << "\n" << LSortie;
  return ::testing::AssertionSuccess() << LSortie;
}

// The fields of the first entry of a tmpfiles.d or sysusers.d file (comments and blank lines skipped).
std::vector<std::string> PremiereEntree(const std::string& ATexte) {
  std::istringstream f(ATexte);
  std::string l;
  while (std::getline(f, l)) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream c(l);
    std::vector<std::string> r;
    for (std::string m; c >> m;) r.push_back(m);
    return r;
  }
  return {};
}

TEST(Installation, CmakeInstallPoseLaConsoleEtSesFichiers) {
  TDossierPartage d;
  ASSERT_FALSE(d.Chemin.empty());
  ASSERT_TRUE(Installer(d.Chemin));
  const fs::path p = fs::path(d.Chemin + CPrefixe);
  const fs::path LConsole = p / "bin/velarin-console";
  EXPECT_TRUE(fs::is_regular_file(LConsole));
  EXPECT_EQ(access(LConsole.c_str(), X_OK), 0);
  const fs::path LEntree = p / "share/applications/velarin-console.desktop";
  const fs::path LIcone = p / "share/icons/hicolor/scalable/apps/velarin-console.svg";
  ASSERT_TRUE(fs::is_regular_file(LEntree));
  ASSERT_TRUE(fs::is_regular_file(LIcone));
  const std::string LTexteEntree = Lire(LEntree);
  // The entry starts the installed program (its final path, DESTDIR left out) and names the icon by its name.
  EXPECT_NE(LTexteEntree.find(std::string("\nExec=") + CPrefixe + "/bin/velarin-console\n"), std::string::npos)
      << LTexteEntree;
  EXPECT_NE(LTexteEntree.find("\nIcon=velarin-console\n"), std::string::npos) << LTexteEntree;
  EXPECT_NE(Lire(LIcone).find("<svg"), std::string::npos);
  std::string LSortie;
  if (Commande("command -v desktop-file-validate", LSortie) == 0) {
    EXPECT_EQ(Commande("desktop-file-validate " + LEntree.string(), LSortie), 0) << LSortie;
    EXPECT_EQ(LSortie, "") << "no warning";
  }
  // The product's group for systemd-sysusers, the common folder for systemd-tmpfiles: where both read.
  EXPECT_EQ(PremiereEntree(Lire(p / "lib/sysusers.d/orvik-tessaline.conf")),
            (std::vector<std::string>{"g", "orvik-tessaline", "-"}));
  EXPECT_EQ(PremiereEntree(Lire(p / "lib/tmpfiles.d/orvik-tessaline.conf")),
            (std::vector<std::string>{"d", "/var/lib/OrvikTessaline", "2770", "root", "orvik-tessaline", "-"}));
  EXPECT_TRUE(fs::is_regular_file(p / "share/polkit-1/actions/fr.velarin.console.policy"));
}

// Starts AArguments[0] as the account AUid, its group AGid and the supplementary groups AGroupes, its
// output (both streams) into the file ASortie. Its id, or -1.
pid_t LancerCompte(uid_t AUid, gid_t AGid, const std::vector<gid_t>& AGroupes,
                   const std::vector<std::string>& AArguments, const std::vector<std::string>& AEnvironnement,
                   const std::string& ASortie) {
  std::vector<std::string> LArguments = AArguments, LEnvironnement = AEnvironnement;
  std::vector<char*> LArgv, LEnvp;
  for (auto& a : LArguments) LArgv.push_back(a.data());
  LArgv.push_back(nullptr);
  for (auto& e : LEnvironnement) LEnvp.push_back(e.data());
  LEnvp.push_back(nullptr);
  const int LFichier = open(ASortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (LFichier < 0) return -1;
  const pid_t LPid = fork();
  if (LPid == 0) {
    if (setgroups(AGroupes.size(), AGroupes.data()) != 0 || setgid(AGid) != 0 || setuid(AUid) != 0 ||
        dup2(LFichier, 1) < 0 || dup2(LFichier, 2) < 0)
      _exit(126);
    execve(LArgv[0], LArgv.data(), LEnvp.data());
    _exit(127);
  }
  close(LFichier);
  return LPid;
}

class ConsoleCompteOrdinaire : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a second account needs root";
    const passwd* p = getpwnam("nobody");
    if (p == nullptr) GTEST_SKIP() << "no account nobody";
    FUid = p->pw_uid;
    FGid = p->pw_gid;
    ASSERT_FALSE(FPartage.Chemin.empty());
  }
  uid_t FUid = 0;
  gid_t FGid = 0;
  TDossierPartage FPartage;
};

TEST_F(ConsoleCompteOrdinaire, LeDossierCommunInstalleSOuvreAuxMembresDuGroupe) {
  // What the account runs is the installation, under /tmp: the clone may sit where it cannot enter.
  const std::string LInstallation = FPartage.Chemin + "/installation";
  ASSERT_TRUE(Installer(LInstallation));
  const std::string LConsole = LInstallation + CPrefixe + "/bin/velarin-console";
  const std::vector<std::string> LRegle =
      PremiereEntree(Lire(LInstallation + CPrefixe + "/lib/tmpfiles.d/orvik-tessaline.conf"));
  ASSERT_EQ(LRegle.size(), 6u);
  // The machine's folders moved under a root of the test (ORVIK_RACINE_DOSSIERS), as the operating system's are:
  // the shared data folder the operating system's (root's, 0755), the account's own folders its own.
  const std::string LRacine = FPartage.Chemin + "/racine";
  ASSERT_TRUE(fs::create_directory(LRacine));
  for (const char* LDossier : {"machine-data", "machine-config"})
    ASSERT_TRUE(fs::create_directory(LRacine + "/" + LDossier));
  for (const char* LDossier : {"config", "data", "state", "cache", "runtime", "documents", "home"}) {
    const std::string c = LRacine + "/" + LDossier;
    ASSERT_TRUE(fs::create_directory(c));
    ASSERT_EQ(chown(c.c_str(), FUid, FGid), 0);
    ASSERT_EQ(chmod(c.c_str(), 0700), 0);
  }
  // The common folder as the installed rule makes it; a group of the test stands for the product's.
  ASSERT_EQ(LRegle[1], "/var/lib/OrvikTessaline");
  const std::string LCommun = LRacine + "/machine-data/OrvikTessaline";
  const gid_t LGroupe = 64999;
  ASSERT_TRUE(fs::create_directory(LCommun));
  ASSERT_EQ(chown(LCommun.c_str(), 0, LGroupe), 0);
  ASSERT_EQ(chmod(LCommun.c_str(), static_cast<mode_t>(std::stoul(LRegle[2], nullptr, 8))), 0);

  // A member of the group may write there, another account may not even look.
  const auto Peut = [&](const std::vector<gid_t>& AGroupes, const char* ATest) {
    const std::string LSortie = FPartage.Chemin + "/test.txt";
    const pid_t p = LancerCompte(FUid, FGid, AGroupes, {"/usr/bin/test", ATest, LCommun}, {}, LSortie);
    return p > 0 && WEXITSTATUS(ArreterProcessusEssai(p, 0)) == 0;
  };
  EXPECT_TRUE(Peut({LGroupe}, "-w"));
  EXPECT_FALSE(Peut({}, "-w"));
  EXPECT_FALSE(Peut({}, "-x"));

  // The console of a member passes its write check: it comes to its main window (it then listens for its
  // copies in its runtime folder) and ends on SIGTERM with exit code 0.
  std::vector<std::string> LEnvironnement = {"ORVIK_RACINE_DOSSIERS=" + LRacine, "HOME=" + LRacine + "/home",
                                             "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen", "LANG=fr_FR.UTF-8"};
  // Qt's D-Bus connection keeps a buffer of libdbus until the process ends: the suppression, where the account reads
  // it.
  fs::copy_file(ORVIK_SUPPRESSIONS_LSAN, FPartage.Chemin + "/lsan.supp");
  ASSERT_EQ(chmod((FPartage.Chemin + "/lsan.supp").c_str(), 0644), 0);
  LEnvironnement.push_back("LSAN_OPTIONS=suppressions=" + FPartage.Chemin + "/lsan.supp");
  for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* e = std::getenv(v)) LEnvironnement.push_back(std::string(v) + "=" + e);
  const std::string LJournal = FPartage.Chemin + "/console.txt";
  const pid_t LPid = LancerCompte(FUid, FGid, {LGroupe}, {LConsole}, LEnvironnement, LJournal);
  ASSERT_GT(LPid, 0);
  const auto Ecoute = [&] {
    std::error_code e;
    for (const auto& f : fs::recursive_directory_iterator(LRacine + "/runtime", e))
      if (f.is_socket()) return true;
    return false;
  };
  bool LEcoute = false;
  for (int i = 0; i < 3000 && !LEcoute; ++i) {
    LEcoute = Ecoute();
    if (!LEcoute && waitpid(LPid, nullptr, WNOHANG) != 0) break;
    if (!LEcoute) usleep(20000);
  }
  EXPECT_TRUE(LEcoute) << Lire(LJournal);
  const int LStatut = ArreterProcessusEssai(LPid, SIGTERM, 60000);
  ASSERT_TRUE(WIFEXITED(LStatut)) << LStatut << "\n" << Lire(LJournal);
  EXPECT_EQ(WEXITSTATUS(LStatut), 0) << Lire(LJournal);
  std::error_code e;
  fs::remove_all(LRacine + "/runtime/OrvikTessaline", e);

  // Another account's console stops at its write check (the question, then "Droits insuffisants"), where
  // the stop signal ends it too: no box waits once the application ends. The signal goes once the console
  // holds it for its watcher (its main thread blocks it first thing).
  const pid_t LAutre = LancerCompte(FUid, FGid, {}, {LConsole}, LEnvironnement, LJournal);
  ASSERT_GT(LAutre, 0);
  const auto SignalRetenu = [&] {
    std::istringstream f(Lire("/proc/" + std::to_string(LAutre) + "/status"));
    for (std::string l; std::getline(f, l);)
      if (l.starts_with("SigBlk:")) return (std::stoull(l.substr(7), nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
    return false;
  };
  bool LRetenu = false;
  for (int i = 0; i < 3000 && !LRetenu; ++i) {
    LRetenu = SignalRetenu();
    if (!LRetenu && waitpid(LAutre, nullptr, WNOHANG) != 0) break;
    if (!LRetenu) usleep(10000);
  }
  ASSERT_TRUE(LRetenu) << Lire(LJournal);
  const int LStatutAutre = ArreterProcessusEssai(LAutre, SIGTERM, 60000);
  EXPECT_TRUE(WIFEXITED(LStatutAutre)) << LStatutAutre << "\n" << Lire(LJournal);
  EXPECT_NE(Lire(LJournal).find("Droits insuffisants"), std::string::npos) << Lire(LJournal);
  EXPECT_FALSE(Ecoute()) << "never past its write check";
}

}  // namespace
