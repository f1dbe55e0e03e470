#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "AideTestsSysteme.h"
#include "base/KVWinError.h"
#include "platform/Processus.h"
#include "system/ProcessusExterne.h"

namespace {

TEST(ProcessusExterne, RendLeCodeDeSortie) {
  uint32_t LCode = 0;
  EXPECT_TRUE(LancerEtAttendreFinProcessus(u"/bin/sh", {u"-c", u"exit 7"}, u"", u"open", true, true, LCode, 0));
  EXPECT_EQ(LCode, 7u);
  EXPECT_TRUE(LancerEtAttendreFinProcessus(u"sh", {u"-c", u"exit 0"}, u"", u"", true, true, LCode, 5000));
  EXPECT_EQ(LCode, 0u);
}

TEST(ProcessusExterne, UnSignalDonne128PlusSonNumero) {
  uint32_t LCode = 0;
  EXPECT_TRUE(LancerEtAttendreFinProcessus(u"/bin/sh", {u"-c", u"kill -TERM $$"}, u"", u"", true, true, LCode, 0));
  EXPECT_EQ(LCode, 128u + 15u);
}

TEST(ProcessusExterne, DelaiDepasseTueLeProcessus) {
  uint32_t LCode = 0;
  EXPECT_FALSE(LancerEtAttendreFinProcessus(u"sleep", {u"30"}, u"", u"", true, true, LCode, 500));
  EXPECT_EQ(LCode, CCodeSortieDelaiDepasse);
  EXPECT_EQ(LCode, 110u);
}

TEST(ProcessusExterne, LesArgumentsNePassentParAucunShell) {
  uint32_t LCode = 99;
  const String LArgument = u"a;b $(exit 3) `exit 4` | > *";
  EXPECT_TRUE(LancerEtAttendreFinProcessus(u"/bin/sh",
                                           {u"-c", u"test \"$1\" = 'a;b $(exit 3) `exit 4` | > *'", u"sh", LArgument},
                                           u"", u"", true, true, LCode, 0));
  EXPECT_EQ(LCode, 0u);
}

TEST(ProcessusExterne, ParametresIgnoresSansLeDrapeau) {
  uint32_t LCode = 99;
  // "test" without argument fails, with "-n x" succeeds.
  EXPECT_TRUE(LancerEtAttendreFinProcessus(u"test", {u"-n", u"x"}, u"", u"", true, true, LCode, 0));
  EXPECT_EQ(LCode, 0u);
  EXPECT_TRUE(LancerEtAttendreFinProcessus(u"test", {u"-n", u"x"}, u"", u"", false, true, LCode, 0));
  EXPECT_EQ(LCode, 1u);
}

TEST(ProcessusExterne, DossierDeTravail) {
  std::string LDossier = CreerDossierTemporaireTest();
  EcrireFichierTest(LDossier + "/marqueur", "");
  uint32_t LCode = 99;
  EXPECT_TRUE(LancerEtAttendreFinProcessus(u"/bin/sh", {u"-c", u"test -f marqueur"}, Utf8VersChaine(LDossier), u"",
                                           true, true, LCode, 0));
  EXPECT_EQ(LCode, 0u);
  std::filesystem::remove_all(LDossier);
}

struct CasEchec {
  const char* Nom;
  StringView Fichier, Verbe;
  int Code;
};

TEST(ProcessusExterne, MessagesDeLancementImpossible) {
  const CasEchec LCas[] = {
      {"programme_absent", u"orvik-programme-absent", u"", ENOENT},
      {"chemin_absent", u"/nulle/part/prog", u"open", ENOENT},
      {"exploration_absente", u"/nulle/part/", u"explore", ENOENT},
      {"exploration_d_un_fichier", u"/bin/sh", u"explore", ENOTDIR},
      {"verbe_inconnu", u"/bin/sh", u"print", ENOTSUP},
  };
  for (const CasEchec& c : LCas) {
    try {
      LancerShellExecute(c.Fichier, {}, u"", c.Verbe, false, true, nullptr);
      ADD_FAILURE() << c.Nom;
    } catch (const Exception& e) {
      EXPECT_EQ(e.ClassName(), u"Exception") << c.Nom;
      EXPECT_EQ(e.Message(),
                Format(u"Impossible de lancer %0:s (%1:d - %2:s).", c.Fichier, c.Code, TexteErreurWindows(c.Code)))
          << c.Nom;
    }
    EXPECT_FALSE(LancerShellExecute(c.Fichier, {}, u"", c.Verbe, false, false, nullptr)) << c.Nom;
    uint32_t LCode = 99;
    EXPECT_FALSE(LancerEtAttendreFinProcessus(c.Fichier, {}, u"", c.Verbe, false, false, LCode, 0)) << c.Nom;
    EXPECT_EQ(LCode, 0u) << c.Nom;
  }
  EXPECT_EQ(TexteErreurWindows(ENOENT), u"No such file or directory");
}

// A machine without pkexec: "runas" names the missing tool, not the program it would have started.
TEST(ProcessusExterne, SansOutilDElevationLeMessageLeNomme) {
  const char* LAncien = std::getenv("PATH");
  const std::string LChemin = LAncien ? LAncien : "";
  const std::string LVide = CreerDossierTemporaireEssai("sans-pkexec");
  setenv("PATH", LVide.c_str(), 1);
  struct TRetour {
    std::string Chemin;
    ~TRetour() { setenv("PATH", Chemin.c_str(), 1); }
  } LRetour{LChemin};
  try {
    LancerShellExecute(u"/bin/true", {}, u"", CVerbeAdministrateur, false, true, nullptr);
    ADD_FAILURE() << "launched without pkexec";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ChargerRessource(SOutilElevationAbsent));
    EXPECT_NE(e.Message().find(u"pkexec (polkit) est introuvable"), String::npos);
  }
  EXPECT_FALSE(LancerShellExecute(u"/bin/true", {}, u"", CVerbeAdministrateur, false, false, nullptr));
  uint32_t LCode = 99;
  EXPECT_FALSE(LancerEtAttendreFinProcessus(u"/bin/true", {}, u"", CVerbeAdministrateur, false, false, LCode, 0));
}

TEST(ProcessusExterne, LeDetenteurGardeLeProcessus) {
  TRef<TDetenteurProcessus> LDetenteur = NouveauRef<TDetenteurProcessus>(true);
  EXPECT_EQ(LDetenteur->Pid(), -1);
  ASSERT_TRUE(LancerShellExecute(u"/bin/sh", {u"-c", u"exit 3"}, u"", u"", true, true, LDetenteur.Get()));
  EXPECT_GT(LDetenteur->Pid(), 0);
}

// A child given up is reaped by the next start once it has ended: no thread
// waits for it, and no zombie stays behind.
TEST(ProcessusExterne, UnProcessusAbandonneEstRecolteAuLancementSuivant) {
  // The child ends only when the test closes its end of a pipe, after giving it up: one already ended is
  // reaped at once by the giving up.
  const std::string LTube = CreerDossierTemporaireEssai("abandon") + "/tube";
  ASSERT_EQ(mkfifo(LTube.c_str(), 0600), 0);
  pid_t LAbandonne = -1;
  ASSERT_EQ(LancerProcessus("/bin/sh", {"-c", "read x < \"$0\"", LTube}, "", LAbandonne), 0);
  const int LFd = static_cast<int>(syscall(SYS_pidfd_open, LAbandonne, 0));
  ASSERT_GE(LFd, 0);
  const int LEcrivain = open(LTube.c_str(), O_WRONLY);  // once the child reads it
  ASSERT_GE(LEcrivain, 0);
  AbandonnerProcessus(LAbandonne);
  close(LEcrivain);
  pollfd p{LFd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, -1), 1);  // ended (a zombie until someone reaps it)
  close(LFd);
  siginfo_t LInfo{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(LAbandonne), &LInfo, WEXITED | WNOHANG | WNOWAIT), 0);
  EXPECT_EQ(LInfo.si_pid, LAbandonne);  // still there to reap

  pid_t LSuivant = -1;
  ASSERT_EQ(LancerProcessus("/bin/sh", {"-c", "exit 0"}, "", LSuivant), 0);
  errno = 0;
  EXPECT_EQ(waitpid(LAbandonne, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);  // reaped by the start
  uint32_t LCode = 1;
  EXPECT_EQ(AttendreProcessus(LSuivant, 0, LCode), TypeFinAttenteProcessus::fpTermine);
}

}  // namespace

namespace {

TEST(ProcessusExterneAvecAttente, AttendreParUnObjetDAttente) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  uint32_t LCode = 0;
  EXPECT_TRUE(
      LancerEtAttendreFinProcessus(u"/bin/sh", {u"-c", u"exit 7"}, u"", u"", true, true, LCode, LAttente.Get(), 0));
  EXPECT_EQ(LCode, 7u);
  EXPECT_FALSE(LancerEtAttendreFinProcessus(u"sleep", {u"30"}, u"", u"", true, true, LCode, LAttente.Get(), 500));
  EXPECT_EQ(LCode, CCodeSortieDelaiDepasse);
  EXPECT_FALSE(
      LancerEtAttendreFinProcessus(u"orvik-programme-absent", {}, u"", u"", false, false, LCode, LAttente.Get(), 0));
  EXPECT_EQ(LCode, 0u);
}

// A wait object of an application that is stopping: it asks its condition once, with the stop flag.
class TAttenteArret : public TImplemente<TObjetInterfacable, IAttente> {
 public:
  using TImplemente::TImplemente;
  void Reveiller(const void*) override {}
  void Attendre(IConditionFinDAttente* ACondition, int64_t ADelai) override {
    DelaiVu = ADelai;
    Atteinte = ACondition->EstAtteinte(true, false);
  }
  bool EnAttente() override { return false; }
  void* DesactiverFenetres() override { return &Jeton; }
  void ReactiverFenetres(void* AJeton) override { Reactive = AJeton == &Jeton; }
  int Jeton = 0;
  int64_t DelaiVu = 0;
  bool Atteinte = false, Reactive = false;
};

TEST(ProcessusExterneAvecAttente, LArretDeLApplicationTueEtLeveLArretSilencieux) {
  TRef<TAttenteArret> LAttente = NouveauRef<TAttenteArret>(true);
  uint32_t LCode = 99;
  try {
    LancerEtAttendreFinProcessus(u"sleep", {u"30"}, u"", u"", true, true, LCode, LAttente.Get(), 0);
    ADD_FAILURE();
  } catch (const EAbort& e) {
    EXPECT_EQ(e.Message(), u"Arrêt de l'application en cours...");
  }
  EXPECT_TRUE(LAttente->Atteinte);
  EXPECT_EQ(LAttente->DelaiVu, 1000);
  EXPECT_TRUE(LAttente->Reactive);
}

TEST(ProcessusExterneAvecAttente, LaConditionResteAtteinte) {
  TRef<TDetenteurProcessus> LDetenteur = NouveauRef<TDetenteurProcessus>(true);
  ASSERT_TRUE(LancerShellExecute(u"sleep", {u"30"}, u"", u"", true, true, LDetenteur.Get()));
  const pid_t LPid = LDetenteur->Pid();
  TRef<TConditionAttenteFinProcessus> c = NouveauRef<TConditionAttenteFinProcessus>(true, LDetenteur.Get(), 0);
  EXPECT_FALSE(c->EstAtteinte(false, false));
  EXPECT_TRUE(c->EstAtteinte(true, false));
  EXPECT_TRUE(c->GetIssueProcessus().Annule);
  EXPECT_EQ(c->GetIssueProcessus().CodeSortie, 0u);
  EXPECT_NE(kill(LPid, 0), 0);  // killed and reaped
  EXPECT_TRUE(c->EstAtteinte(false, false));
}

}  // namespace

// Which addresses the desktop's handler may be given, and in what form: web and mail addresses, a host
// name alone with "http://" in front; never a path, a program name, "file:" or another scheme.
TEST(ProcessusExterne, AdressesWebOuvrables) {
  struct {
    const char16_t* Adresse;
    const char16_t* Attendu;  // empty: refused
  } const LCas[] = {
      {u"https://www.exemple.fr/a?b=1#c", u"https://www.exemple.fr/a?b=1#c"},
      {u"  HTTP://Exemple.fr  ", u"HTTP://Exemple.fr"},
      {u"mailto:anne@exemple.fr?subject=Bonjour", u"mailto:anne@exemple.fr?subject=Bonjour"},
      {u"www.exemple.fr", u"http://www.exemple.fr"},
      {u"www.exemple.fr:8080/page", u"http://www.exemple.fr:8080/page"},
      {u"127.0.0.1/x", u"http://127.0.0.1/x"},
      {u"", u""},
      {u"   ", u""},
      {u"xterm", u""},
      {u"/usr/bin/xterm", u""},
      {u"./script.sh", u""},
      {u"~/script.sh", u""},
      {u"-h", u""},
      {u"--version", u""},
      {u"file:///etc/passwd", u""},
      {u"FILE:/bin/sh", u""},
      {u"javascript:alert(1)", u""},
      {u"smb://serveur/partage", u""},
      {u"ftp://h.exemple/x", u""},
      {u"ssh://h.exemple", u""},
      {u"http:/chemin", u""},
      {u"https://", u""},
      {u"mailto:", u""},
      {u"https://h.exemple/\nxterm", u""},
      {u"www.exem\x01ple.fr", u""},
      {u"a@b.fr", u""},
      {u"..exemple.fr", u""},
      {u"exemple.fr:80a", u""},
  };
  for (const auto& c : LCas) EXPECT_EQ(AdresseWebOuvrable(c.Adresse), String(c.Attendu)) << ChaineVersUtf8(c.Adresse);
  EXPECT_FALSE(OuvrirAdresseWeb(u"/bin/true"));
}
