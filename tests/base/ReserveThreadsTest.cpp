#include "platform/ReserveThreads.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Jobs that hold their worker until released, counting who runs at once.
struct TPorte {
  std::mutex Verrou;
  std::condition_variable Signal;
  int EnCours = 0, Maximum = 0, Finis = 0;
  bool Ouverte = false;

  void Passer() {
    std::unique_lock l(Verrou);
    Maximum = std::max(Maximum, ++EnCours);
    Signal.notify_all();
    Signal.wait(l, [this] { return Ouverte; });
    --EnCours;
    ++Finis;
    Signal.notify_all();
  }
  void AttendreEnCours(int n) {
    std::unique_lock l(Verrou);
    Signal.wait(l, [&] { return EnCours == n; });
  }
  void Ouvrir() {
    std::lock_guard l(Verrou);
    Ouverte = true;
    Signal.notify_all();
  }
};

TEST(ReserveThreads, AtMostItsWorkersRunAtOnceAndEveryJobRuns) {
  TPorte LPorte;
  TReserveThreads LReserve(2);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(LReserve.Poster([&] { LPorte.Passer(); }));
  LPorte.AttendreEnCours(2);
  EXPECT_EQ(LReserve.NombreTravailleurs(), 2u);
  LPorte.Ouvrir();
  LReserve.Arreter();  // the queued jobs run before the workers are joined
  EXPECT_EQ(LPorte.Finis, 10);
  EXPECT_EQ(LPorte.Maximum, 2);
  EXPECT_EQ(LReserve.NombreTravailleurs(), 0u);
}

TEST(ReserveThreads, AStoppedPoolRefusesJobsAndAnIdleOneStartsNoWorker) {
  TReserveThreads LReserve(3);
  EXPECT_EQ(LReserve.NombreTravailleurs(), 0u);
  std::thread::id LThread;
  TPorte LPorte;
  LPorte.Ouvrir();
  ASSERT_TRUE(LReserve.Poster([&] {
    LThread = std::this_thread::get_id();
    LPorte.Passer();
  }));
  LReserve.Arreter();
  EXPECT_NE(LThread, std::this_thread::get_id());
  EXPECT_EQ(LPorte.Finis, 1);
  bool LLance = false;
  EXPECT_FALSE(LReserve.Poster([&] { LLance = true; }));
  LReserve.Arreter();  // twice is harmless
  EXPECT_FALSE(LLance);
}

}  // namespace

// A pool belongs to whoever stops it: a job that stops its own pool would wait
// for itself, and the program stops naming the fault.
TEST(ReserveThreads, AJobThatStopsItsOwnPoolStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        TReserveThreads LReserve(1);
        std::mutex m;
        std::condition_variable c;
        bool LFini = false;
        LReserve.Poster([&] {
          LReserve.Arreter();
          std::lock_guard l(m);
          LFini = true;
          c.notify_all();
        });
        std::unique_lock l(m);
        c.wait(l, [&] { return LFini; });
      },
      "le thread [0-9]+ détruit son propre objet de thread");
}
