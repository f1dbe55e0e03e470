#include "application/GestionInstancesApplication.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "../base/ChienDeGarde.h"
#include "AideTestsApplication.h"
#include "ProcessusEssai.h"
#include "application/ApplicationFermetureApplicationSoeurs.h"
#include "application/ApplicationInstallationAdminADistance.h"
#include "application/DossiersApplication.h"
#include "application/InformationApplicationOrvik.h"
#include "application/MessagesInterProcessus.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/BoucleApplication.h"
#include "system/InfosSysteme.h"
#include "system/KVPath.h"

namespace {

// A process of the test helper whose lines are read one at a time.
class TProcessusEssai {
 public:
  explicit TProcessusEssai(const std::string& AArguments, const std::string& AProgramme = ORVIK_ESSAI_APPLICATION)
      : FFlux(popen((AProgramme + " " + AArguments).c_str(), "r")) {}
  ~TProcessusEssai() {
    if (FFlux) Fin();
  }
  std::string Ligne() {
    char b[256] = {};
    if (!FFlux || !fgets(b, sizeof b, FFlux)) return {};
    std::string r(b);
    while (!r.empty() && r.back() == '\n') r.pop_back();
    return r;
  }
  // Waits for the end; the exit code, or 128 + the signal that ended it (as the shell gives it).
  int Fin() {
    const int s = pclose(std::exchange(FFlux, nullptr));
    return WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
  }

 private:
  FILE* FFlux;
};

TRef<IInformationApplication> InfoEssai() {
  return NouveauRef<TInformationApplication>(u"VELARIN", PKV_VELARIN, GAO_AdminRelais, TypeVersion{2024, 0, 1, 2}, 1,
                                             FRANCE, 0);
}

class TestInstances : public TestAvecRacineTemporaire {
 protected:
  // A copy of the helper of its own: the siblings of a test are never those of a test running beside it.
  std::string CopieAssistant(const std::string& ADossier) {
    std::string LCopie = FRacine + "/" + ADossier + "/orvik-essai-application";
    std::filesystem::create_directories(FRacine + "/" + ADossier);
    std::filesystem::copy_file(ORVIK_ESSAI_APPLICATION, LCopie);
    std::filesystem::permissions(LCopie, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    return LCopie;
  }
};

TEST_F(TestInstances, NomsDesInstancesEtDesEmplacements) {
  TRef<TGestionInstancesApplication> g =
      NouveauRef<TGestionInstancesApplication>(InfoEssai().Get(), false, 4, u"LOCAL");
  EXPECT_EQ(g->GetNom(), u"Local\\Administration Relais VELARIN2024.0.1.2FRLOCAL");
  EXPECT_EQ(TRef<TGestionInstancesApplication>(
                NouveauRef<TGestionInstancesApplication>(InfoEssai().Get(), true, 2, u"DISTANT"))
                ->GetNom(),
            u"Global\\Administration Relais VELARIN2024.0FRDISTANT");
  EXPECT_NE(g->GetMessage(), 0u);
  EXPECT_EQ(g->FichierEmplacement(1), Utf8VersChaine(FRacine) +
                                          u"/runtime/OrvikTessaline/Instances/Local_Administration Relais "
                                          u"VELARIN2024.0.1.2FRLOCAL.instance");
  EXPECT_TRUE(g->FichierEmplacement(3).ends_with(u"LOCAL3.instance"));
}

TEST_F(TestInstances, EmplacementsDansUnMemeProcessus) {
  TRef<IInformationApplication> i = InfoEssai();
  TRef<TGestionInstancesApplication> a = NouveauRef<TGestionInstancesApplication>(i.Get(), false, 4, u"LOCAL");
  TRef<TGestionInstancesApplication> b = NouveauRef<TGestionInstancesApplication>(i.Get(), false, 4, u"LOCAL");
  TRef<TGestionInstancesApplication> c = NouveauRef<TGestionInstancesApplication>(i.Get(), false, 4, u"LOCAL");
  TRef<TGestionInstancesApplication> d = NouveauRef<TGestionInstancesApplication>(i.Get(), false, 4, u"LOCAL");
  EXPECT_FALSE(a->AutreInstance(3));
  String m;
  EXPECT_TRUE(a->Verifier(3, m, false));
  EXPECT_EQ(m, u"");
  EXPECT_TRUE(a->AutreInstance(1));
  EXPECT_TRUE(b->Reserver(3));
  EXPECT_TRUE(c->Reserver(3));
  EXPECT_EQ(c->EmplacementReserve(), 3);
  EXPECT_FALSE(d->Verifier(3, m, false));
  EXPECT_EQ(m, u"Cette application ne peut être lancée que 3 fois sur ce poste.");
  EXPECT_FALSE(d->Verifier(1, m, false));
  EXPECT_EQ(m, u"Cette application ne peut être lancée qu'une seule fois sur ce poste.");
  // A remote console (another suffix) starts beside the local one.
  TRef<TGestionInstancesApplication> e = NouveauRef<TGestionInstancesApplication>(i.Get(), false, 4, u"DISTANT");
  EXPECT_TRUE(e->Verifier(1, m, false));
  // Freed with its object.
  b = nullptr;
  EXPECT_TRUE(d->Reserver(3));
  EXPECT_EQ(d->EmplacementReserve(), 2);
}

// --- The user's own folder of slots

struct stat Etat(const std::string& AChemin) {
  struct stat s {};
  lstat(AChemin.c_str(), &s);
  return s;
}

// Each level of the slots' folder is the account's own, mode 0700; a runtime folder that is a link or
// belongs to another account is refused, one of ours open to others is closed.
TEST_F(TestInstances, LeDossierDesEmplacementsEstPriveAuCompte) {
  const std::string LExecution = FRacine + "/runtime";
  const auto Reserver = [] {
    TRef<TGestionInstancesApplication> g =
        NouveauRef<TGestionInstancesApplication>(InfoEssai().Get(), false, 4, u"PRIVE");
    return g->Reserver(1);
  };
  EXPECT_TRUE(Reserver());
  for (const std::string& d : {LExecution, LExecution + "/OrvikTessaline", LExecution + "/OrvikTessaline/Instances"}) {
    EXPECT_EQ(Etat(d).st_mode & 07777, 0700u) << d;
    EXPECT_EQ(Etat(d).st_uid, geteuid()) << d;
  }
  chmod((LExecution + "/OrvikTessaline").c_str(), 0777);
  EXPECT_TRUE(Reserver());
  EXPECT_EQ(Etat(LExecution + "/OrvikTessaline").st_mode & 07777, 0700u) << "ours, closed again";

  std::filesystem::remove_all(LExecution);
  const std::string LAilleurs = CreerDossierTemporaireTest("ailleurs");
  std::filesystem::create_directory_symlink(LAilleurs, LExecution);
  EXPECT_THROW(Reserver(), Exception) << "a link";
  EXPECT_FALSE(std::filesystem::exists(LAilleurs + "/OrvikTessaline")) << "nothing made through the link";
  std::filesystem::remove(LExecution);
  if (geteuid() == 0) {
    std::filesystem::create_directory(LExecution);
    chmod(LExecution.c_str(), 0700);
    ASSERT_EQ(chown(LExecution.c_str(), 65534, 65534), 0);
    EXPECT_THROW(Reserver(), Exception) << "another account's folder";
  }
}

// Without a session's runtime folder, each account has its own under /tmp: whatever the temporary folder.
TEST_F(TestInstances, SansDossierDeSessionChaqueCompteASonDossier) {
  TVariableEnvironnement LSession("XDG_RUNTIME_DIR", nullptr), LRacine(CVariableRacineDossiers, nullptr),
      LTemporaire("TMPDIR", FRacine.c_str());
  EXPECT_EQ(DossierSpecial(TypeDossierSpecial::dsExecutionUtilisateur), "/tmp/orvik-" + std::to_string(geteuid()));
  EXPECT_EQ(TRecepteurMessagesInterProcessus::Dossier(),
            Utf8VersChaine("/tmp/orvik-" + std::to_string(geteuid()) + "/OrvikTessaline/Messages/"));
}

// The first line the helper prints when run under the account AUid (its group too), without a session's
// runtime folder; the helper is then stopped. Empty when it says nothing within 20 s.
std::string PremiereLigneSousCompte(uid_t AUid, gid_t AGid, const std::vector<std::string>& AArguments) {
  std::vector<std::string> LArguments{ORVIK_ESSAI_APPLICATION};
  LArguments.insert(LArguments.end(), AArguments.begin(), AArguments.end());
  int LSortie = -1;
  const pid_t LPid = LancerSousCompte(
      AUid, AGid, LArguments, EnvironnementSans({"XDG_RUNTIME_DIR=", "ORVIK_RACINE_DOSSIERS=", "ORVIK_RUNTIME_DIR="}),
      LSortie);
  if (LPid < 0) return {};
  std::string LLigne = LireLigneEssai(LSortie);
  close(LSortie);
  ArreterProcessusEssai(LPid, SIGKILL, 0);
  return LLigne;
}

// Two accounts on one machine without session folders: the second one's console is not stopped by the
// first one's slots (it has slots of its own).
TEST_F(TestInstances, UnCompteNeBloquePasUnAutre) {
  if (geteuid() != 0) GTEST_SKIP() << "a second account needs root";
  const passwd* LAutre = getpwnam("nobody");
  if (LAutre == nullptr) GTEST_SKIP() << "no account nobody";
  // The helper is run from a copy when the build folder is closed to that account.
  std::string LRaison;
  if (ExecutablePourCompte(ORVIK_ESSAI_APPLICATION, LAutre->pw_uid, LAutre->pw_gid, LRaison).empty())
    GTEST_SKIP() << LRaison;
  TVariableEnvironnement LSession("XDG_RUNTIME_DIR", nullptr), LRacine(CVariableRacineDossiers, nullptr);
  // A suffix of this process: a run of the suite beside this one has slots of its own.
  const std::string LSuffixe = "COMPTES" + std::to_string(getpid());
  const std::string LDossierAutre = "/tmp/orvik-" + std::to_string(LAutre->pw_uid);
  const bool LAutreAvait = std::filesystem::exists(LDossierAutre);
  {
    TRef<TGestionInstancesApplication> g =
        NouveauRef<TGestionInstancesApplication>(InfoEssai().Get(), false, 4, Utf8VersChaine(LSuffixe));
    ASSERT_TRUE(g->Reserver(1));
    const std::string LNotre = ChaineVersUtf8(g->FichierEmplacement(1));
    EXPECT_EQ(LNotre.rfind("/tmp/orvik-" + std::to_string(geteuid()) + "/", 0), 0u) << LNotre;
    EXPECT_EQ(PremiereLigneSousCompte(LAutre->pw_uid, LAutre->pw_gid, {"instance", LSuffixe, "1"}), "reserve 1");
    EXPECT_EQ(Etat(LDossierAutre).st_uid, LAutre->pw_uid);
    EXPECT_EQ(Etat(LDossierAutre).st_mode & 07777, 0700u);
    g = nullptr;
    std::error_code e;
    std::filesystem::remove(LNotre, e);
    std::filesystem::remove(LDossierAutre + "/OrvikTessaline/Instances/" + LNotre.substr(LNotre.rfind('/') + 1), e);
  }
  std::error_code e;
  if (!LAutreAvait) std::filesystem::remove_all(LDossierAutre, e);
}

TEST_F(TestInstances, LaSecondeConsolePrevientLaPremiere) {
  TChienDeGarde LGarde("the first instance's answer");
  TProcessusEssai LPremiere("instance LOCAL 1");
  ASSERT_EQ(LPremiere.Ligne(), "reserve 1");
  TRef<TGestionInstancesApplication> g =
      NouveauRef<TGestionInstancesApplication>(InfoEssai().Get(), false, 4, u"LOCAL");
  String m;
  EXPECT_FALSE(g->Verifier(1, m, true));
  EXPECT_EQ(m, u"Cette application ne peut être lancée qu'une seule fois sur ce poste.");
  uint32_t LSession = 0;
  try {
    LSession = SessionWindowsDuProcessus();
  } catch (const Exception&) {
  }
  EXPECT_EQ(LPremiere.Ligne(), "recu " + std::to_string(LSession) + " 0");
  EXPECT_EQ(LPremiere.Fin(), 0);
  // Gone: the slot is free again.
  EXPECT_TRUE(g->Verifier(1, m, true));
  TProcessusEssai LAutre("instance LOCAL 1");
  EXPECT_EQ(LAutre.Ligne(), "occupe");
}

// The stop signals and the messages are watched by the main loop of the
// receiving process: no thread of its own. A sender that never writes holds
// nothing up, a message still arrives, and SIGTERM still ends the loop.
TEST_F(TestInstances, LesVeilleursTournentSurLaBouclePrincipale) {
  TChienDeGarde LGarde("the watchers on the main loop");
  TProcessusEssai LVeilleur("veilleurs");
  const std::string LPid = LVeilleur.Ligne();
  ASSERT_EQ(LPid.rfind("pid ", 0), 0u) << LPid;
  const pid_t p = static_cast<pid_t>(std::stoi(LPid.substr(4)));
  EXPECT_EQ(LVeilleur.Ligne(), "threads 1");
  // A sender of this account that connects and never writes.
  const int LMuet = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(LMuet, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string LChemin = ChaineVersUtf8(TRecepteurMessagesInterProcessus::Dossier()) + std::to_string(p) + ".sock";
  ASSERT_LT(LChemin.size(), sizeof a.sun_path);
  std::memcpy(a.sun_path, LChemin.data(), LChemin.size());
  ASSERT_EQ(connect(LMuet, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
  const uint32_t LMessage = IdentifiantMessage(u"essai-veilleurs");
  for (int i = 0; i < 2; ++i) {
    ASSERT_GE(DiffuserMessageInterProcessus(LMessage, false), 1);
    EXPECT_EQ(LVeilleur.Ligne(), "recu 0 0");
  }
  close(LMuet);
  ASSERT_EQ(kill(p, SIGTERM), 0);
  EXPECT_EQ(LVeilleur.Fin(), 0) << "stopped by SIGTERM, its loop ended cleanly";
}

TEST_F(TestInstances, UnDossierTropProfondPourUneAdresseDeSocket) {
  // The messages' sockets live in the runtime folder: one deeper than a socket
  // address holds is reached through its descriptor.
  const std::string LProfond = FRacine + "/" + std::string(120, 'p');
  std::filesystem::create_directories(LProfond);
  TVariableEnvironnement LRacine(CVariableRacineDossiers, LProfond.c_str());
  TChienDeGarde LGarde("the first instance's answer under a deep folder");
  TProcessusEssai LPremiere("instance LOCAL 1");
  ASSERT_EQ(LPremiere.Ligne(), "reserve 1");
  TRef<TGestionInstancesApplication> g =
      NouveauRef<TGestionInstancesApplication>(InfoEssai().Get(), false, 4, u"LOCAL");
  String m;
  EXPECT_FALSE(g->Verifier(1, m, true));
  EXPECT_EQ(LPremiere.Ligne().rfind("recu ", 0), 0u);
  EXPECT_EQ(LPremiere.Fin(), 0);
}

TEST_F(TestInstances, MessageDesAutresCopiesDUnChemin) {
  EXPECT_NE(IdentifiantMessageInterProcessus(u"/opt/A/console", OIP_ArretDemande),
            IdentifiantMessageInterProcessus(u"/opt/B/console", OIP_ArretDemande));
  EXPECT_EQ(IdentifiantMessageInterProcessus(u"/opt/A/console", OIP_ArretDemande),
            IdentifiantMessageInterProcessus(u"/OPT/A/Console", OIP_ArretDemande));
  EXPECT_EQ(IdentifiantMessageInterProcessus(u"/opt/A/console", OIP_ArretDemande),
            IdentifiantMessage(u"/opt/a/console#OIP_ArretDemande"));
  // Lowered by the invariant rules: a copy run in Turkish names the message as the others do.
  EXPECT_EQ(IdentifiantMessageInterProcessus(u"/opt/VELARIN/console", OIP_ArretDemande),
            IdentifiantMessage(u"/opt/velarin/console#OIP_ArretDemande"));
  EXPECT_EQ(DiffuserMessageInterProcessus(0x1234, true), 0) << "a message never registered is not sent";
}

// --- Sibling closing

TEST_F(TestInstances, FermetureDesApplicationsSoeurs) {
  TChienDeGarde LGarde("the sibling-closing mode", std::chrono::seconds(60));
  const std::string LProgramme = CopieAssistant("ici");
  // No sibling: 1 in both forms.
  EXPECT_EQ(TProcessusEssai("soeurs", LProgramme).Fin(), CSoeursDemandeArret);
  EXPECT_EQ(TProcessusEssai("soeurs -RechercherUniquement", LProgramme).Fin(), CSoeursDemandeArret);
  TProcessusEssai LSoeur("attendre", LProgramme);
  ASSERT_EQ(LSoeur.Ligne(), "pret");
  // A copy in another folder is not a sibling.
  const std::string LCopie = CopieAssistant("ailleurs");
  TProcessusEssai LEtrangere("attendre", LCopie);
  ASSERT_EQ(LEtrangere.Ligne(), "pret");

  EXPECT_EQ(TProcessusEssai("soeurs -RechercherUniquement", LProgramme).Fin(), CSoeursTrouvees)
      << "found, left running";
  EXPECT_EQ(TProcessusEssai("soeurs", LProgramme).Fin(), CSoeursDemandeArret);
  EXPECT_EQ(LSoeur.Fin(), 0) << "stopped by the request (SIGTERM), its loop ended cleanly";
  EXPECT_EQ(TProcessusEssai("soeurs -RechercherUniquement", LCopie).Fin(), CSoeursTrouvees)
      << "the copy elsewhere still runs";
  EXPECT_EQ(FermerApplicationsSoeurs(Utf8VersChaine(LCopie), false, 10000), 1);
  EXPECT_EQ(LEtrangere.Fin(), 0);
}

TEST_F(TestInstances, UneSoeurQuiNeSArretePasEstTuee) {
  TChienDeGarde LGarde("a deaf sibling");
  const std::string LProgramme = CopieAssistant("sourds");
  TProcessusEssai s1("sourd", LProgramme), s2("sourd", LProgramme);
  ASSERT_EQ(s1.Ligne(), "pret");
  ASSERT_EQ(s2.Ligne(), "pret");
  EXPECT_EQ(FermerApplicationsSoeurs(Utf8VersChaine(LProgramme), false, 200), 2);
  EXPECT_EQ(s1.Fin(), 128 + SIGKILL) << "killed";
  EXPECT_EQ(s2.Fin(), 128 + SIGKILL);
}

// An upgrade replaces the executable (a new file renamed over it) or removes it: the copies still running
// are siblings all the same.
TEST_F(TestInstances, UneSoeurDontLExecutableAEteRemplace) {
  TChienDeGarde LGarde("a sibling whose executable was replaced", std::chrono::seconds(60));
  for (const bool LRemplace : {true, false}) {
    SCOPED_TRACE(LRemplace ? "replaced" : "removed");
    const std::string LProgramme = CopieAssistant(LRemplace ? "remplace" : "supprime");
    TProcessusEssai LSoeur("attendre", LProgramme);
    ASSERT_EQ(LSoeur.Ligne(), "pret");
    if (LRemplace) {
      const std::string LNouveau = LProgramme + ".nouveau";
      std::filesystem::copy_file(ORVIK_ESSAI_APPLICATION, LNouveau);
      std::filesystem::rename(LNouveau, LProgramme);
      EXPECT_EQ(TProcessusEssai("soeurs -RechercherUniquement", LProgramme).Fin(), CSoeursTrouvees)
          << "the new executable finds the copy of the old one";
    } else {
      std::filesystem::remove(LProgramme);
    }
    EXPECT_EQ(FermerApplicationsSoeurs(Utf8VersChaine(LProgramme), true, 0), 1);
    EXPECT_EQ(FermerApplicationsSoeurs(Utf8VersChaine(LProgramme), false, 10000), 1);
    EXPECT_EQ(LSoeur.Fin(), 0) << "stopped by the request";
  }
}

class TSoeursEnErreur : public TApplicationFermetureApplicationSoeurs {
 public:
  int Etape;
  explicit TSoeursEnErreur(int AEtape) : Etape(AEtape) {}

 protected:
  void Initialiser() override {
    TApplicationFermetureApplicationSoeurs::Initialiser();
    FChercherSeulement = true;  // never stop the other test processes running beside this one
    if (Etape == 1) throw Exception(u"i"_s);
  }
  void Executer() override {
    if (Etape == 2) throw Exception(u"e"_s);
    TApplicationFermetureApplicationSoeurs::Executer();
  }
  void Finaliser() override {
    TApplicationFermetureApplicationSoeurs::Finaliser();
    if (Etape == 3) throw Exception(u"f"_s);
  }
};

TEST_F(TestInstances, CodesDesErreursDesEtapes) {
  for (auto [e, c] : {std::pair{1, CSoeursErreurInitialisation}, std::pair{2, CSoeursErreurExecution},
                      std::pair{3, CSoeursErreurFinalisation}}) {
    auto a = std::make_unique<TSoeursEnErreur>(e);
    a->Execute();
    EXPECT_EQ(a->GetCodeSortie(), c) << e;
  }
}

// --- Remote-administration set-up

TEST_F(TestInstances, InstallationDeLAdministrationADistance) {
  int LAppels = 0;
  String LFichier;
  auto a = std::make_unique<TApplicationInstallationAdminADistance>(
      InfoEssai().Get(), [&](IPersistanceParametresApplicatif* p) {
        ++LAppels;
        LFichier = static_cast<TPersistanceParametresApplicatif*>(p)->GetNomFichier();
      });
  a->Execute();
  EXPECT_EQ(LAppels, 1);
  EXPECT_EQ(LFichier, Utf8VersChaine(DonneesCommunes()) + u"/OrvikTessaline/VELARIN/ADMINRELAIS/VERSION 2024-0/FR/" +
                          TPath::NomFichier(TPath::SansExtension(TPath::CheminExecutable())) + u".xcfg");
  EXPECT_TRUE(TBoucleApplication::Termine()) << "the loop ends at once";
}

}  // namespace
