// A local server run by a system account (a service): the test relay run as
// another account serves its pipe in the services' folder, and the console's
// side (this process) reaches it there; what it must refuse, it refuses. Needs
// root to start a process under a second account; skipped otherwise.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../base/ChienDeGarde.h"
#include "ProcessusEssai.h"
#include "RelaisEssai.h"
#include "base/Attente.h"
#include "platform/PortCompletion.h"
#include "platform/TubesLocaux.h"

namespace {

// A folder of its own under /tmp (the second account cannot enter this process's private root),
// removed with everything in it at the end.
struct TDossierPartage {
  explicit TDossierPartage(const char* APrefixe) {
    std::string LModele = std::string("/tmp/") + APrefixe + "-XXXXXX";
    if (mkdtemp(LModele.data())) Chemin = LModele;
  }
  ~TDossierPartage() {
    std::error_code e;
    if (!Chemin.empty()) std::filesystem::remove_all(Chemin, e);
  }
  std::string Chemin;
};

// The relay under the account AUid/AGid with the environment given, once it says "pret" (at most 30 s).
// Its id, or -1.
pid_t LancerRelaisSousCompte(uid_t AUid, gid_t AGid, const std::vector<std::string>& AArguments,
                             const std::vector<std::string>& AEnvironnement, int& ASortie) {
  const pid_t LPid = LancerSousCompte(AUid, AGid, AArguments, AEnvironnement, ASortie);
  if (LPid < 0) return -1;
  for (int i = 0; i < 8; ++i)
    if (LireLigneEssai(ASortie, 30000) == "pret") return LPid;
  ArreterProcessusEssai(LPid, SIGKILL, 0);
  return -1;
}

// The environment of the service: this one without any runtime folder of this process's account.
std::vector<std::string> EnvironnementService(const std::string& AServices, const std::string& AMaison) {
  std::vector<std::string> r = EnvironnementSans({"ORVIK_RUNTIME_DIR=", "XDG_RUNTIME_DIR=", "ORVIK_RACINE_DOSSIERS=",
                                                  "ORVIK_DOSSIER_SERVICES=", "HOME=", "TMPDIR="});
  r.push_back("ORVIK_DOSSIER_SERVICES=" + AServices);
  r.push_back("ORVIK_RACINE_DOSSIERS=" + AMaison);
  r.push_back("HOME=" + AMaison);
  return r;
}

// Whether an account of its own (no group in common with the folder's) can connect to APath.
bool UnAutreCompteSeConnecte(const std::string& AChemin, uid_t AUid) {
  const pid_t LPid = fork();
  if (LPid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(AUid) != 0 || setuid(AUid) != 0) _exit(126);
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, AChemin.c_str(), sizeof a.sun_path - 1);
    _exit(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : 1);
  }
  return LPid > 0 && WEXITSTATUS(ArreterProcessusEssai(LPid, 0)) == 0;
}

class ServeurCompteSysteme : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a second account needs root";
    const passwd* p = getpwnam("nobody");
    if (p == nullptr) GTEST_SKIP() << "no account nobody";
    FUid = p->pw_uid;
    FGid = p->pw_gid;
    // The relay is run from a copy when the build folder is closed to that account.
    std::string LRaison;
    if (ExecutablePourCompte(ORVIK_RELAIS_ESSAI, FUid, FGid, LRaison).empty()) GTEST_SKIP() << LRaison;
    if (const char* e = std::getenv("ORVIK_DOSSIER_SERVICES")) FAncien = e;
  }
  void TearDown() override {
    if (FPid > 0) ArreterProcessusEssai(FPid, SIGTERM);
    if (FSortie >= 0) close(FSortie);
    setenv("ORVIK_DOSSIER_SERVICES", FAncien.c_str(), 1);
  }
  uid_t FUid = 0;
  gid_t FGid = 0;
  pid_t FPid = -1;
  int FSortie = -1;
  std::string FAncien;
  TChienDeGarde FChien{"a server of a system account", std::chrono::seconds(120)};
};

TEST_F(ServeurCompteSysteme, LaConsoleLeJointDansLeDossierDesServices) {
  // The services' folder as the service's installation makes it: the service's own, of the group of
  // those who may administer it (root's group here, which this process is in), mode 2750.
  TDossierPartage LServices("orvik-services"), LMaison("orvik-compte");
  ASSERT_FALSE(LServices.Chemin.empty());
  ASSERT_FALSE(LMaison.Chemin.empty());
  ASSERT_EQ(chown(LServices.Chemin.c_str(), FUid, 0), 0);
  ASSERT_EQ(chmod(LServices.Chemin.c_str(), 02750), 0);
  ASSERT_EQ(chown(LMaison.Chemin.c_str(), FUid, FGid), 0);
  setenv("ORVIK_DOSSIER_SERVICES", LServices.Chemin.c_str(), 1);

  const std::string LTube = "ServiceSysteme" + std::to_string(getpid());
  FPid = LancerRelaisSousCompte(FUid, FGid, {ORVIK_RELAIS_ESSAI, "--pipe", LTube},
                                EnvironnementService(LServices.Chemin, LMaison.Chemin), FSortie);
  ASSERT_GT(FPid, 0) << "the relay under the second account";
  const std::string LSocket = LServices.Chemin + "/" + NomFichierTubeLocal(LTube, LServices.Chemin.size());
  struct stat s {};
  ASSERT_EQ(lstat(LSocket.c_str(), &s), 0) << LSocket;
  EXPECT_EQ(s.st_uid, FUid);
  EXPECT_EQ(s.st_gid, 0u) << "the folder's group";
  EXPECT_EQ(s.st_mode & 0777, 0660u);

  // The console's side: nothing of that name in its own folder, so the service's, whose account owns the folder.
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(true);
  {
    TClientRelaisEssai c(LAttente.Get(), TClientRelaisEssai::PointDAttacheTube(Utf8VersChaine(LTube)).Get());
    ASSERT_TRUE(c.Connecter());
    c.OuvrirSession();
    EXPECT_EQ(c.Service()->Additionner(2, 3), 5);
    c.Deconnecter();
  }
  int32_t LCode = 0;
  const std::string LPrive = CheminTubeLocal(LTube, LCode);
  ASSERT_FALSE(LPrive.empty());
  // A folder its group may write in could hold anyone's socket: not looked into.
  ASSERT_EQ(chmod(LServices.Chemin.c_str(), 02770), 0);
  EXPECT_LT(ConnecterTubeLocal(LPrive, false, LCode), 0);
  EXPECT_EQ(LCode, CodesPort::CODE_FICHIER_INTROUVABLE);
  ASSERT_EQ(chmod(LServices.Chemin.c_str(), 02750), 0);
  const int fd = ConnecterTubeLocal(LPrive, false, LCode);
  EXPECT_GE(fd, 0) << LCode;
  if (fd >= 0) close(fd);

  // A server there of another account than the folder's (root may write anywhere): refused.
  const std::string LFaux = "Faux" + std::to_string(getpid());
  const int e = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string LCheminFaux = LServices.Chemin + "/" + NomFichierTubeLocal(LFaux, LServices.Chemin.size());
  std::strncpy(a.sun_path, LCheminFaux.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(bind(e, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(e, 4), 0);
  EXPECT_LT(ConnecterTubeLocal(CheminTubeLocal(LFaux, LCode), false, LCode), 0);
  EXPECT_EQ(LCode, CodesPort::CODE_ACCES_REFUSE);
  close(e);

  // An account outside the folder's group does not get in.
  EXPECT_FALSE(UnAutreCompteSeConnecte(LSocket, 65533));
}

}  // namespace
