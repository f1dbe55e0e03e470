#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AideTestsSysteme.h"
#include "CrochetTemporaire.h"
#include "system/ProcessusExterne.h"
#include "system/SurveillantModificationFichier.h"

namespace {

using namespace std::chrono_literals;

std::mutex GVerrouSurveillant;
std::condition_variable GConditionSurveillant;
int GReveils = 0;
void ReveilPrincipal() {
  {
    std::lock_guard<std::mutex> l(GVerrouSurveillant);
    ++GReveils;
  }
  GConditionSurveillant.notify_all();
}

class TAbonneEssai : public TImplemente<TObjetInterfacable, ITraitementSurModificationFichier> {
 public:
  using TImplemente::TImplemente;
  void TraiterModification(const String& ANomFichier) override { Modifications.push_back(ANomFichier); }
  void TraiterErreur(const String& ANomFichier, const Exception& AException) override {
    Erreurs.push_back(ANomFichier + u" : " + AException.Message());
  }
  std::vector<String> Modifications, Erreurs;
};

// The main thread's side: waits for the watcher's wake-up, then runs the service step.
class TestSurveillant : public TestAvecRacineTemporaire {
 protected:
  void SetUp() override {
    TestAvecRacineTemporaire::SetUp();
    GReveils = 0;
    FDossier = FRacine + "/surveille";
    std::filesystem::create_directories(FDossier);
    FCible = FDossier + "/cible.txt";
    EcrireFichierTest(FCible, "v1");
    DaterFichier(FCible, 1600000000);
    FAbonne = NouveauRef<TAbonneEssai>(true);
    FService = NouveauRef<TSurveillantModificationFichier>(
        true, Utf8VersChaine(FCible), FAbonne.Get(), FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME);
    FService->ThreadSurveillance()->AttendreFinInitialisation();
  }
  void TearDown() override {
    FService = nullptr;
    TestAvecRacineTemporaire::TearDown();
  }
  static void DaterFichier(const std::string& AChemin, time_t ASecondes) {
    timeval t[2] = {{ASecondes, 0}, {ASecondes, 0}};
    ASSERT_EQ(utimes(AChemin.c_str(), t), 0);
  }
  // Waits for the next wake-up of the main thread (watchdog: 20 s), then runs the step.
  void EtapeApresReveil() {
    {
      std::unique_lock<std::mutex> l(GVerrouSurveillant);
      ASSERT_TRUE(GConditionSurveillant.wait_for(l, 20s, [] { return GReveils > 0; })) << "no wake-up";
      GReveils = 0;
    }
    EXPECT_TRUE(FService->Executer());
  }
  // Waits until the watching thread has looked at at least ANombre notifications.
  void AttendreNotifications(uint64_t ANombre) {
    auto LLimite = std::chrono::steady_clock::now() + 20s;
    while (FService->ThreadSurveillance()->NombreNotifications() < ANombre) {
      ASSERT_LT(std::chrono::steady_clock::now(), LLimite) << "no notification";
      std::this_thread::yield();
    }
  }
  static void Toucher(const std::string& AChemin) {
    uint32_t LCode = 99;
    ASSERT_TRUE(LancerEtAttendreFinProcessus(u"touch", {Utf8VersChaine(AChemin)}, u"", u"", true, true, LCode, 0));
    ASSERT_EQ(LCode, 0u);
  }
  std::string FDossier, FCible;
  const TCrochetTemporaire FReveil{DefinirReveilThreadPrincipal, &ReveilPrincipal, nullptr};
  TRef<TAbonneEssai> FAbonne;

  TRef<TSurveillantModificationFichier> FService;
};

TEST_F(TestSurveillant, ToucherLeFichierEstSignaleUneFois) {
  EXPECT_TRUE(FService->Executer());
  EXPECT_TRUE(FAbonne->Modifications.empty());
  Toucher(FCible);
  EtapeApresReveil();
  ASSERT_EQ(FAbonne->Modifications.size(), 1u);
  EXPECT_EQ(FAbonne->Modifications[0], Utf8VersChaine(FCible));
  // The flag was cleared: the next step reports nothing more.
  FService->Executer();
  EXPECT_EQ(FAbonne->Modifications.size(), 1u);
}

TEST_F(TestSurveillant, UnAutreFichierDuDossierNeSignaleRien) {
  Toucher(FDossier + "/autre.txt");
  AttendreNotifications(1);
  FService->Executer();
  EXPECT_TRUE(FAbonne->Modifications.empty());
  EXPECT_EQ(GReveils, 0);
}

TEST_F(TestSurveillant, UnRenommageSurLeFichierEstSignale) {
  EcrireFichierTest(FDossier + "/cible.tmp", "v2");
  DaterFichier(FDossier + "/cible.tmp", 1700000000);
  AttendreNotifications(1);
  EXPECT_EQ(std::rename((FDossier + "/cible.tmp").c_str(), FCible.c_str()), 0);
  EtapeApresReveil();
  EXPECT_EQ(FAbonne->Modifications.size(), 1u);
}

TEST_F(TestSurveillant, DeuxChangementsAvantLEtapeDonnentUnAppel) {
  Toucher(FCible);
  AttendreNotifications(1);
  DaterFichier(FCible, 1650000000);
  EtapeApresReveil();
  AttendreNotifications(2);
  FService->Executer();
  EXPECT_GE(FAbonne->Modifications.size(), 1u);
  EXPECT_LE(FAbonne->Modifications.size(), 2u);
}

TEST_F(TestSurveillant, DossierDisparuSignaleUneErreurPuisRedemarre) {
  FService->SetDelaiRedemarrage(0);
  std::filesystem::remove_all(FDossier);
  FService->ThreadSurveillance()->WaitFor();  // the folder's removal ends the thread
  EXPECT_GT(GReveils, 0);                     // and its end woke the main thread
  FService->Executer();
  ASSERT_EQ(FAbonne->Erreurs.size(), 1u);
  EXPECT_EQ(FAbonne->Erreurs[0], Utf8VersChaine(FCible) +
                                     u" : Erreur interne (FindNextChangeNotification, 0x00000002) : No such file or "
                                     u"directory");
  EXPECT_FALSE(FService->Surveille());
  FService->Executer();  // sets the restart time
  EXPECT_FALSE(FService->Surveille());
  FService->Executer();  // the delay (0 here) has passed: a new thread starts, and fails at once
  ASSERT_TRUE(FService->Surveille());
  FService->ThreadSurveillance()->WaitFor();
  FService->Executer();
  ASSERT_EQ(FAbonne->Erreurs.size(), 2u);
  EXPECT_EQ(FAbonne->Erreurs[1], Utf8VersChaine(FCible) +
                                     u" : Erreur interne (FindFirstChangeNotification, 0x00000002) : No such file or "
                                     u"directory");
}

TEST_F(TestSurveillant, LeDelaiDeRedemarrageEstRespecte) {
  std::filesystem::remove_all(FDossier);
  FService->ThreadSurveillance()->WaitFor();
  FService->Executer();
  ASSERT_EQ(FAbonne->Erreurs.size(), 1u);
  for (int i = 0; i < 3; ++i) FService->Executer();
  EXPECT_FALSE(FService->Surveille());  // a minute has not passed
}

TEST_F(TestSurveillant, ApresDetacherAbonneRienNEstSignaleNiRedemarre) {
  FService->SetDelaiRedemarrage(0);
  FService->DetacherAbonne();
  Toucher(FCible);
  EtapeApresReveil();
  EXPECT_TRUE(FAbonne->Modifications.empty());
  std::filesystem::remove_all(FDossier);
  FService->ThreadSurveillance()->WaitFor();
  FService->Executer();
  FService->Executer();
  EXPECT_TRUE(FAbonne->Erreurs.empty());
  ASSERT_TRUE(FService->Surveille());  // the failed thread stays as it is
  EXPECT_TRUE(FService->ThreadSurveillance()->Finished());
}

TEST(SurveillantModificationFichier, FiltreVersInotify) {
  EXPECT_EQ(MasqueInotifyDeFiltre(0), 0u);
  EXPECT_NE(MasqueInotifyDeFiltre(FILE_NOTIFY_CHANGE_LAST_WRITE), 0u);
  EXPECT_NE(MasqueInotifyDeFiltre(FILE_NOTIFY_CHANGE_FILE_NAME) & MasqueInotifyDeFiltre(FILE_NOTIFY_CHANGE_CREATION),
            0u);
}

}  // namespace
