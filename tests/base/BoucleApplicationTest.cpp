#include "base/BoucleApplication.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>
#include <atomic>
#include <future>
#include <thread>

#include "ChienDeGarde.h"
#include "CrochetTemporaire.h"
#include "SupportAttente.h"
#include "base/AttenteApplicationVcl.h"

namespace {

class BoucleApplication : public ::testing::Test {
 protected:
  void TearDown() override { TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce); }
};

}  // namespace

TEST_F(BoucleApplication, PostedMessagesRunInOrderOnTheMainThread) {
  TBoucleApplication::Get();
  std::vector<int> LRecus;
  const std::thread::id LPrincipal = std::this_thread::get_id();
  bool LAilleurs = false;
  std::thread LAutre([&] {
    for (int i = 0; i < 100; ++i)
      TBoucleApplication::Poster([&, i] {
        LAilleurs |= std::this_thread::get_id() != LPrincipal;
        LRecus.push_back(i);
      });
    TBoucleApplication::Poster([] { TBoucleApplication::Terminer(); });
  });
  {
    TChienDeGarde LGarde("the posted messages");
    TBoucleApplication::Executer(CreerConditionAttenteBouclePrincipale().Get());
  }
  LAutre.join();
  ASSERT_EQ(LRecus.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(LRecus[i], i);
  EXPECT_FALSE(LAilleurs);
}

TEST_F(BoucleApplication, ServiceAnsweringFalseKeepsTheLoopAwake) {
  for (auto LDeclenchement : {dsiBouclePrincApp, dsiIdle}) {
    SCOPED_TRACE(LDeclenchement == dsiIdle ? "idle service" : "main-loop service");
    int LTours = 0;
    TRef<TServiceJournal> s = NouveauRef<TServiceJournal>("occupe", nullptr, [&] {
      if (++LTours < 1000) return false;
      TBoucleApplication::Terminer();
      return true;
    });
    TServicesApplication::Ajouter(s.Get(), LDeclenchement, psiIndifferent, true);
    {
      // Nobody posts or wakes: a single sleep would never end.
      TChienDeGarde LGarde("the turns asked by a busy service");
      TBoucleApplication::Executer(CreerConditionAttenteBouclePrincipale().Get());
    }
    EXPECT_EQ(LTours, 1000);
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);  // a new loop, not terminated
  }
}

TEST_F(BoucleApplication, ServicesDoneLetTheLoopSleepUntilAMessage) {
  std::promise<void> LPremierTour;
  int LTours = 0;
  TRef<TServiceJournal> s = NouveauRef<TServiceJournal>("boucle", nullptr, [&] {
    if (++LTours == 1) LPremierTour.set_value();
    return true;
  });
  TServicesApplication::Ajouter(s.Get(), dsiBouclePrincApp, psiIndifferent, true);
  TBoucleApplication::Get();
  std::thread LAutre([&] {
    LPremierTour.get_future().wait();
    TBoucleApplication::Poster([] { TBoucleApplication::Terminer(); });
  });
  {
    TChienDeGarde LGarde("the message that ends a sleeping loop");
    TBoucleApplication::Executer(CreerConditionAttenteBouclePrincipale().Get());
  }
  LAutre.join();
  EXPECT_EQ(LTours, 1);  // one idle step, then asleep until the message
}

TEST_F(BoucleApplication, ExceptionOfAMessageGoesToTheHandlerAndTheLoopGoesOn) {
  std::vector<String> LVues;
  const TCrochetTemporaire LRapport(TBoucleApplication::SurException,
                                    [&](const Exception& E) { LVues.push_back(E.Message()); });

  TBoucleApplication::Get();
  TBoucleApplication::Poster([] { throw EConvertError(u"mauvais"); });
  TBoucleApplication::Poster([] { TBoucleApplication::Terminer(); });
  TBoucleApplication::Executer(CreerConditionAttenteBouclePrincipale().Get());
  EXPECT_EQ(LVues, (std::vector<String>{u"mauvais"}));
}

TEST_F(BoucleApplication, WakeUpFromAnotherThreadEndsAMainThreadWait) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
  AttendreReveilDUnAutreThread(LAttente.Get(), "the wake-up of the main thread");
  EXPECT_FALSE(LAttente->EnAttente());
}

TEST_F(BoucleApplication, NestedWaitsKeepTheShortestInterval) {
  TRef<TAttenteApplicationVcl> LAttente = NouveauRef<TAttenteApplicationVcl>();
  EXPECT_EQ(LAttente->GetIntervalleReveil(), 0u);
  std::vector<uint32_t> LIntervalles;
  bool LFini = false;
  auto Lire = [&] { LIntervalles.push_back(LAttente->GetIntervalleReveil()); };
  TBoucleApplication::Poster([&] {
    Lire();  // 500: the outer wait's
    EXPECT_TRUE(LAttente->EnAttente());
    TRef<IConditionFinDAttente> LPlusCourte = NouveauRef<TCondition>([&](bool, bool) {
      Lire();  // 50
      return true;
    });
    LAttente->Attendre(LPlusCourte.Get(), 50);
    Lire();  // back to 500
    TRef<IConditionFinDAttente> LPlusLongue = NouveauRef<TCondition>([&](bool, bool) {
      Lire();  // still 500
      return true;
    });
    LAttente->Attendre(LPlusLongue.Get(), 1000);
    Lire();
    LFini = true;
  });
  TRef<TCondition> LExterne = NouveauRef<TCondition>([&](bool, bool) { return LFini; });
  {
    TChienDeGarde LGarde("the nested waits");
    LAttente->Attendre(LExterne.Get(), 500);
  }
  EXPECT_EQ(LIntervalles, (std::vector<uint32_t>{500, 50, 500, 500, 500}));
  EXPECT_EQ(LAttente->GetIntervalleReveil(), 0u);
  EXPECT_FALSE(LAttente->EnAttente());
}

TEST_F(BoucleApplication, EachSleepIsBoundedByTheDelayWithoutSpinning) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
  TRef<IConditionFinDAttente> LDelai = NouveauRef<TConditionAttenteDelai>(200);
  TRef<TCondition> LCondition = NouveauRef<TCondition>([&](bool a, bool b) { return LDelai->EstAtteinte(a, b); });
  {
    TChienDeGarde LGarde("the end of a 200 ms wait");
    LAttente->Attendre(LCondition.Get(), 20);
  }
  // Woken by the 20 ms timer some ten times, each wake costing a few questions;
  // a spinning loop would ask thousands of times.
  EXPECT_GE(LCondition->QuestionsBoucle, 2);
  EXPECT_LT(LCondition->Questions, 100);
}

TEST_F(BoucleApplication, ExceptionInsideAWaitRestoresCountAndTimer) {
  TRef<TAttenteApplicationVcl> LAttente = NouveauRef<TAttenteApplicationVcl>();
  TBoucleApplication::Poster([] { throw EConvertError(u"dans l'attente"); });
  TRef<IConditionFinDAttente> LJamais = NouveauRef<TCondition>([](bool, bool) { return false; });
  try {
    LAttente->Attendre(LJamais.Get(), 30);
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), u"dans l'attente");
  }
  EXPECT_FALSE(LAttente->EnAttente());
  EXPECT_EQ(LAttente->GetIntervalleReveil(), 0u);
}

TEST_F(BoucleApplication, WaitDuringTheStopEndsWithTheStopAndStopsTheTimer) {
  TRef<TAttenteApplicationVcl> LAttente = NouveauRef<TAttenteApplicationVcl>();
  TBoucleApplication::Terminer();
  TRef<IConditionFinDAttente> LDelai = NouveauRef<TConditionAttenteDelai>(60000);
  {
    TChienDeGarde LGarde("a wait during the stop");
    LAttente->Attendre(LDelai.Get(), 100);
  }
  EXPECT_EQ(LAttente->GetIntervalleReveil(), 0u);
}

TEST_F(BoucleApplication, TimersFireOnTheLoopUntilStopped) {
  TBouclePrincipale& LBoucle = TBoucleApplication::Get();
  int LTics = 0;
  std::unique_ptr<TMinuterieBoucle> LMinuterie;
  LMinuterie = LBoucle.CreerMinuterie([&] {
    if (++LTics == 3) LMinuterie->SetIntervalle(0);
  });
  LMinuterie->SetIntervalle(5);
  {
    TChienDeGarde LGarde("three timer ticks");
    while (LTics < 3)
      if (!LBoucle.TraiterUnMessage()) LBoucle.AttendreMessage();
  }
  EXPECT_EQ(LMinuterie->GetIntervalle(), 0u);
  EXPECT_FALSE(LBoucle.TraiterUnMessage());
  LMinuterie.reset();
}

TEST_F(BoucleApplication, AStoppedTimerNeitherFiresNorEndsASleep) {
  // Stopping leaves the operating system's timer to its next expiry: the loop
  // drops that one, and its sleep goes on until something real comes.
  TBouclePrincipale& LBoucle = TBoucleApplication::Get();
  int LTics = 0;
  std::unique_ptr<TMinuterieBoucle> LMinuterie = LBoucle.CreerMinuterie([&] { ++LTics; });
  LMinuterie->SetIntervalle(1);
  LMinuterie->SetIntervalle(0);
  EXPECT_EQ(LMinuterie->GetIntervalle(), 0u);
  std::atomic<bool> LPoste{false};
  {
    TChienDeGarde LGarde("a sleep past a stopped timer");
    std::jthread LAutre([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      LPoste = true;
      LBoucle.Poster([] {});
    });
    LBoucle.AttendreMessage();
    EXPECT_TRUE(LPoste.load()) << "the sleep ended before the message came";
  }
  EXPECT_TRUE(LBoucle.TraiterUnMessage()) << "the message";
  EXPECT_FALSE(LBoucle.TraiterUnMessage());
  EXPECT_EQ(LTics, 0);
  // Started again, it fires.
  LMinuterie->SetIntervalle(1);
  {
    TChienDeGarde LGarde("a timer started again");
    while (LTics == 0)
      if (!LBoucle.TraiterUnMessage()) LBoucle.AttendreMessage();
  }
  LMinuterie->SetIntervalle(0);
  LMinuterie.reset();
}

TEST_F(BoucleApplication, ATimerFiresInALoopThatNeverSleeps) {
  // Idle work keeps the loop from sleeping: it only asks for messages. The
  // timer is looked for between them once its moment has come.
  TBouclePrincipale& LBoucle = TBoucleApplication::Get();
  bool LTic = false;
  std::unique_ptr<TMinuterieBoucle> LMinuterie = LBoucle.CreerMinuterie([&] { LTic = true; });
  LMinuterie->SetIntervalle(20);
  {
    TChienDeGarde LGarde("a timer in a loop that never sleeps");
    while (!LTic) LBoucle.TraiterUnMessage();
  }
  LMinuterie->SetIntervalle(0);
  EXPECT_FALSE(LBoucle.TraiterUnMessage());
  LMinuterie.reset();
}

TEST_F(BoucleApplication, InstallingASecondLoopIsRefused) {
  TBoucleApplication::Get();
  EXPECT_THROW(TBoucleApplication::Installer(CreerBouclePrincipaleSansFenetre()), EInvalidOperation);
}

TEST_F(BoucleApplication, WindowsAreNoneHeadless) {
  TRef<IAttente> LAttente = NouveauRef<TAttenteApplicationVcl>();
  EXPECT_EQ(LAttente->DesactiverFenetres(), nullptr);
  LAttente->ReactiverFenetres(nullptr);
}

// A descriptor watched through the main thread's wait: each time another
// thread makes it readable, the sleeping loop turns and its idle step (here a
// service that drains it) runs; once forgotten it no longer counts.
TEST_F(BoucleApplication, AWatchedDescriptorWakesTheLoopAndItsIdleStepReadsIt) {
  TChienDeGarde LGarde("a readable watched descriptor");
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(fd, 0);
  std::atomic<int> LLus{0};
  TRef<TServiceJournal> s = NouveauRef<TServiceJournal>("lecteur", nullptr, [&] {
    uint64_t n = 0;
    if (read(fd, &n, sizeof n) == sizeof n) LLus.fetch_add(1);
    return true;
  });
  TServicesApplication::Ajouter(s.Get(), dsiIdle, psiIndifferent, true);
  TRef<TAttenteApplicationVcl> LAttente = NouveauRef<TAttenteApplicationVcl>();
  ASSERT_TRUE(LAttente->SurveillerDescripteur(fd));
  EXPECT_TRUE(LAttente->SurveillerDescripteur(fd)) << "twice is once";
  std::thread LEcrivain([&] {
    for (int k = 0; k < 3; ++k) {
      while (LLus.load() < k) std::this_thread::yield();
      const uint64_t LUn = 1;
      [[maybe_unused]] ssize_t r = write(fd, &LUn, sizeof LUn);
    }
  });
  TRef<TCondition> LTrois = NouveauRef<TCondition>([&](bool, bool) { return LLus.load() == 3; });
  LAttente->Attendre(LTrois.Get(), 0);  // no timer: only the descriptor wakes the loop
  LEcrivain.join();
  LAttente->OublierDescripteur(fd);
  const uint64_t LUn = 1;
  ASSERT_EQ(write(fd, &LUn, sizeof LUn), ssize_t(sizeof LUn));
  EXPECT_FALSE(TBoucleApplication::Get().TraiterUnMessage()) << "a readable descriptor is no message";
  TServicesApplication::Enlever(s.Get());
  LAttente = nullptr;
  close(fd);
}

TEST_F(BoucleApplication, AWaitTellsWhatItsSleepsSawOfAWatchedDescriptor) {
  // The worker threads' wait and the main loop's: a sleep that ends says
  // whether the descriptor was readable; a readiness found stays until asked;
  // asking again before any sleep says none ended.
  using E = TypeEtatDescripteur;
  TChienDeGarde LGarde("the states of a watched descriptor");
  TRef<TAttenteBloquante> LBloquante = NouveauRef<TAttenteBloquante>(true);
  TRef<TAttenteApplicationVcl> LPrincipale = NouveauRef<TAttenteApplicationVcl>();
  for (IAttenteDescripteurs* LAttente :
       {static_cast<IAttenteDescripteurs*>(LBloquante.Get()), static_cast<IAttenteDescripteurs*>(LPrincipale.Get())}) {
    SCOPED_TRACE(LAttente == LBloquante.Get() ? "blocking wait" : "main loop's wait");
    IAttente* LAttenteSimple = LAttente == LBloquante.Get() ? static_cast<IAttente*>(LBloquante.Get())
                                                            : static_cast<IAttente*>(LPrincipale.Get());
    // One sleep, however loaded the machine: both waits ask their condition
    // twice before they sleep (before and after the idle step), then again after.
    auto UnSommeil = [&] {
      int LFois = 0;
      TRef<TCondition> LTroisieme = NouveauRef<TCondition>([&](bool, bool) { return ++LFois >= 3; });
      LAttenteSimple->Attendre(LTroisieme.Get(), 5);
    };
    const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(LAttente->SurveillerDescripteur(fd));
    EXPECT_EQ(LAttente->EtatDescripteur(fd), E::edInconnu);
    EXPECT_EQ(LAttente->EtatDescripteur(fd), E::edSansSommeil);
    UnSommeil();
    EXPECT_EQ(LAttente->EtatDescripteur(fd), E::edCalme);
    EXPECT_EQ(LAttente->EtatDescripteur(fd), E::edSansSommeil);
    uint64_t n = 1;
    ASSERT_EQ(write(fd, &n, sizeof n), ssize_t(sizeof n));
    UnSommeil();
    ASSERT_EQ(read(fd, &n, sizeof n), ssize_t(sizeof n));
    UnSommeil();  // quiet again: what was found stays
    EXPECT_EQ(LAttente->EtatDescripteur(fd), E::edPret);
    EXPECT_EQ(LAttente->EtatDescripteur(fd), E::edSansSommeil);
    LAttente->OublierDescripteur(fd);
    EXPECT_EQ(LAttente->EtatDescripteur(fd), E::edInconnu);
    close(fd);
  }
}

// A descriptor watched with a treatment: the treatment runs on the main thread,
// as a message, each time another thread makes the descriptor readable; it may
// forget its own descriptor, which then no longer counts.
TEST_F(BoucleApplication, ADescriptorWithATreatmentRunsItOnTheMainThread) {
  TChienDeGarde LGarde("a descriptor with a treatment");
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(fd, 0);
  std::atomic<int> LLus{0};
  const std::thread::id LPrincipal = std::this_thread::get_id();
  bool LAilleurs = false;
  ASSERT_TRUE(TBoucleApplication::SurveillerDescripteur(fd, [&] {
    LAilleurs |= std::this_thread::get_id() != LPrincipal;
    uint64_t n = 0;
    if (read(fd, &n, sizeof n) != sizeof n) return;
    if (LLus.fetch_add(1) + 1 < 3) return;
    TBoucleApplication::OublierDescripteur(fd);
    TBoucleApplication::Terminer();
  }));
  EXPECT_FALSE(TBoucleApplication::SurveillerDescripteur(-1, [] {})) << "no descriptor";
  EXPECT_FALSE(TBoucleApplication::SurveillerDescripteur(fd, nullptr)) << "no treatment";
  std::thread LEcrivain([&] {
    for (int k = 0; k < 3; ++k) {
      while (LLus.load() < k) std::this_thread::yield();
      const uint64_t LUn = 1;
      [[maybe_unused]] ssize_t r = write(fd, &LUn, sizeof LUn);
    }
  });
  TBoucleApplication::Executer(nullptr);  // no timer, no service: only the descriptor makes it turn
  LEcrivain.join();
  EXPECT_EQ(LLus.load(), 3);
  EXPECT_FALSE(LAilleurs);
  const uint64_t LUn = 1;
  ASSERT_EQ(write(fd, &LUn, sizeof LUn), ssize_t(sizeof LUn));
  EXPECT_FALSE(TBoucleApplication::Get().TraiterUnMessage()) << "forgotten by its own treatment";
  close(fd);
}

// A wait that runs no idle services refuses the descriptors those read, and
// takes those its waiter reads itself: they end its sleeps.
TEST_F(BoucleApplication, AWaitWithoutIdleServicesWatchesTheDescriptorsItsWaiterReads) {
  TChienDeGarde LGarde("a descriptor that only wakes a worker's wait");
  TRef<TAttenteBloquante> LAttente = NouveauRef<TAttenteBloquante>(false);
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(LAttente->SurveillerDescripteur(fd));
  ASSERT_TRUE(LAttente->SurveillerDescripteurReveil(fd));
  std::atomic<bool> LEcrit{false};
  std::thread LEcrivain([&] {
    LEcrit = true;
    const uint64_t LUn = 1;
    [[maybe_unused]] ssize_t r = write(fd, &LUn, sizeof LUn);
  });
  TRef<TCondition> LLisible = NouveauRef<TCondition>([&](bool, bool) {
    uint64_t n = 0;
    return read(fd, &n, sizeof n) == sizeof n;
  });
  LAttente->Attendre(LLisible.Get(), -1);  // no bound: only the descriptor ends the sleep
  LEcrivain.join();
  EXPECT_TRUE(LEcrit.load());
  LAttente->OublierDescripteur(fd);
  close(fd);
}

#ifndef NDEBUG
// What belongs to the loop's thread, called on another, stops the program
// naming both threads (builds with checks).
TEST_F(BoucleApplication, TheLoopBelongsToTheThreadThatMadeIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TBouclePrincipale& LBoucle = TBoucleApplication::Get();
  EXPECT_DEATH(std::thread([&] { LBoucle.TraiterUnMessage(); }).join(),
               "boucle principale du thread [0-9]+ appelée \\(TraiterUnMessage\\) par le thread [0-9]+");
  EXPECT_DEATH(std::thread([&] { LBoucle.SurveillerDescripteur(0, [] {}); }).join(),
               "appelée \\(SurveillerDescripteur\\)");
  // Posting and waking stay open to every thread.
  std::thread([&] { LBoucle.Poster([] {}); }).join();
  EXPECT_TRUE(LBoucle.TraiterUnMessage());
}
#endif
