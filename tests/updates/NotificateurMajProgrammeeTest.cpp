// The scheduled-update notice under a clock moved by hand: notices at 2 hours
// and 5 minutes, the cancellation notice, the overdue schedule, and the hour
// taken today or tomorrow.
#include "updates/NotificateurMajProgrammee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A clock whose tick count and local time move together, and only when told; 10:00 by default.
struct THorlogeEssaiMajProgrammee {
  // Milliseconds in Tick and days in Date, the fraction of Date being the hour: 10 / 24.0 is
  // 10:00.
  int64_t Tick = 5'000'000;
  TDateTime Date = 46'000 + 10 / 24.0;
  // A day has 86,400,000 ms, so Avancer(3'600'000) adds 1/24 to Date. Both counters must move by
  // the same span, or the notifier would see an hour that disagrees with its ticks.
  void Avancer(int64_t AMs) {
    Tick += AMs;
    Date += static_cast<double>(AMs) / 86'400'000.0;
  }
  // Both functions read through this, so the clock must stay in place and outlive whatever holds
  // the returned value.
  THorlogeMajProgrammee Horloge() {
    return {[this] { return Tick; }, [this] { return Date; }};
  }
};

class TAbonneEssaiMajProgrammee : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  TAbonneEssaiMajProgrammee() : TImplemente(true) {}
  void SurArretPourMaj() override { Notices.push_back("arret"); }
  void SurMajProgrammee(uint8_t AProduit, uint8_t AGenre, const std::vector<uint32_t>& AVersion, int32_t ASecondes,
                        TypeNatureDelaiAvantMaj ANature) override {
    // One line per notice, as in "court 300 v7 p3 g8". Only the last number of the version is
    // written, which is the one the tests vary; an empty version leaves a bare "v".
    Notices.push_back((ANature == ndmDelaiLong ? "long " : "court ") + std::to_string(ASecondes) + " v" +
                      (AVersion.empty() ? std::string() : std::to_string(AVersion.back())) + " p" +
                      std::to_string(AProduit) + " g" + std::to_string(AGenre));
  }
  void SurMajAnnulee() override { Notices.push_back("annulee"); }
  std::vector<std::string> Notices;
};

class NotificateurMajProgrammee : public ::testing::Test {
 protected:
  // A schedule at AHeure minutes after midnight, the clock at 10:00.
  void Programmer(int32_t AHeure, uint32_t AVersion = 1) {
    FNotificateur.SetProchaineMaj(3, 8, TypeVersion{2025, 0, 0, AVersion}, AHeure);
  }
  // Moves the clock by AMs and runs one tick.
  void Avancer(int64_t AMs) {
    // The clock moves before the tick, so the tick sees the new time. Avancer(0) therefore runs
    // one tick at the current time.
    FHorloge.Avancer(AMs);
    FNotificateur.Tick();
  }
  std::vector<std::string>& Notices() { return FAbonne->Notices; }

  // The order of these members matters: FNotificateur takes both the subscriber and the clock, so
  // it is built last and destroyed first.
  THorlogeEssaiMajProgrammee FHorloge;
  TRef<TAbonneEssaiMajProgrammee> FAbonne = NouveauRef<TAbonneEssaiMajProgrammee>();
  TNotificateurMajProgrammee FNotificateur{FAbonne.Get(), FHorloge.Horloge()};
};

constexpr int64_t CMinuteMaj = 60'000;

TEST_F(NotificateurMajProgrammee, FourHoursAheadLongThenShortNotice) {
  Programmer(14 * 60);
  FNotificateur.Tick();
  TypeMajProgrammee m;
  EXPECT_FALSE(FNotificateur.MajProgrammee(m));
  // One millisecond more than 2 hours is left at this point, so the long notice is not yet due;
  // the next millisecond reaches exactly 7200 s.
  Avancer(2 * 60 * CMinuteMaj - 1);
  EXPECT_TRUE(Notices().empty());
  Avancer(1);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"long 7200 v1 p3 g8"}));
  Avancer(CMinuteMaj);
  EXPECT_EQ(Notices().size(), 1u);
  ASSERT_TRUE(FNotificateur.MajProgrammee(m));
  EXPECT_EQ(m.NbSecondesAvantMaj, 7140);
  EXPECT_EQ(m.NatureDelai, ndmDelaiLong);
  EXPECT_EQ(m.Version, (TypeVersion{2025, 0, 0, 1}));
  // 120 + 1 + 114 minutes less one second puts the clock at 13:54:59, with 301 s left. The last
  // second brings it to 300, the bound of the short notice.
  Avancer(114 * CMinuteMaj - 1000);
  EXPECT_EQ(Notices().size(), 1u);
  Avancer(1000);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"long 7200 v1 p3 g8", "court 300 v1 p3 g8"}));
  ASSERT_TRUE(FNotificateur.MajProgrammee(m));
  EXPECT_EQ(m.NatureDelai, ndmDelaiCourt);
}

TEST_F(NotificateurMajProgrammee, ThreeMinutesAheadOnlyTheShortNotice) {
  // 10:03 is 180 s away, already within 5 minutes, so the long notice is skipped.
  Programmer(10 * 60 + 3);
  Avancer(0);
  Avancer(CMinuteMaj);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"court 180 v1 p3 g8"}));
}

TEST_F(NotificateurMajProgrammee, SameHourAnotherVersionKeepsTheNotices) {
  Programmer(11 * 60);
  Avancer(0);
  // The hour is unchanged, so no cancellation goes out and the long notice is not repeated;
  // version 7 simply appears in the next notice and in MajProgrammee.
  Programmer(11 * 60, 7);
  Avancer(0);
  Avancer(55 * CMinuteMaj);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"long 3600 v1 p3 g8", "court 300 v7 p3 g8"}));
  TypeMajProgrammee m;
  ASSERT_TRUE(FNotificateur.MajProgrammee(m));
  EXPECT_EQ(m.Version, (TypeVersion{2025, 0, 0, 7}));
}

TEST_F(NotificateurMajProgrammee, AnotherHourCancelsOnceAndStartsAfresh) {
  Programmer(11 * 60);
  Avancer(0);
  // Setting another hour sends nothing by itself: the cancellation leaves on the next tick, and
  // the second Avancer(0) shows that it is not repeated.
  Programmer(15 * 60);
  EXPECT_EQ(Notices().size(), 1u);
  Avancer(0);
  Avancer(0);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"long 3600 v1 p3 g8", "annulee"}));
  Avancer(3 * 60 * CMinuteMaj);
  EXPECT_EQ(Notices().back(), "long 7200 v1 p3 g8");
}

TEST_F(NotificateurMajProgrammee, OverdueAfterThreeMinutesThenDropped) {
  Programmer(10 * 60 + 4);
  Avancer(0);
  // At 10:06 a schedule for 10:04 is 120 s late and is still reported, with a negative count.
  Avancer(6 * CMinuteMaj);
  TypeMajProgrammee m;
  ASSERT_TRUE(FNotificateur.MajProgrammee(m));
  EXPECT_EQ(m.NbSecondesAvantMaj, -120);
  // Now 179.999 s late, given as -179 because the fraction is dropped. At exactly 180 s the
  // schedule is forgotten, its hour becomes -1 and the cancellation is sent.
  Avancer(CMinuteMaj - 1);
  EXPECT_TRUE(FNotificateur.MajProgrammee(m));
  EXPECT_EQ(m.NbSecondesAvantMaj, -179);
  Avancer(1);
  EXPECT_FALSE(FNotificateur.MajProgrammee(m));
  EXPECT_TRUE(m.Version.Numeros.empty());
  EXPECT_EQ(Notices(), (std::vector<std::string>{"court 240 v1 p3 g8", "annulee"}));
  EXPECT_EQ(FNotificateur.GetHeureMaj(), -1);
  Avancer(0);
  EXPECT_EQ(Notices().size(), 2u);
}

TEST_F(NotificateurMajProgrammee, CancelBeforeAnyNoticeSaysNothing) {
  Programmer(13 * 60);
  Avancer(0);
  FNotificateur.AnnulerMaj();
  Avancer(0);
  EXPECT_TRUE(Notices().empty());
}

TEST_F(NotificateurMajProgrammee, TheHourNowIsTomorrow) {
  Programmer(10 * 60);
  // An hour equal to the present one means the next day, 24 hours ahead, so the 2-hour notice is
  // due after 22 hours.
  Avancer(22 * 60 * CMinuteMaj - 1);
  EXPECT_TRUE(Notices().empty());
  Avancer(1);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"long 7200 v1 p3 g8"}));
}

TEST_F(NotificateurMajProgrammee, RunsAsAnIdleServiceOfTheMainLoop) {
  Programmer(11 * 60);
  // Calls the clock directly, not the fixture's Avancer, so the only tick is the one made by the
  // idle services.
  FHorloge.Avancer(0);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(Notices(), (std::vector<std::string>{"long 3600 v1 p3 g8"}));
}

}  // namespace
