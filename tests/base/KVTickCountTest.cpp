#include "base/KVTickCount.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Exceptions.h"

TEST(KVTickCount, Iso8601RoundTrips) {
  const struct {
    int64_t Ms;
    const char16_t* Texte;
  } cas[] = {
      {0, u"1601-01-01T00:00:00.000Z"},
      {11644473600000, u"1970-01-01T00:00:00.000Z"},
      {13253846400123, u"2020-12-31T00:00:00.123Z"},
      {13227494399999, u"2020-02-29T23:59:59.999Z"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(HeureUtcMsEnChaineIso8601(c.Ms), c.Texte);
    EXPECT_EQ(HeureUtcMsDepuisChaineIso8601(c.Texte), c.Ms);
  }
}

TEST(KVTickCount, Iso8601Refusals) {
  try {
    HeureUtcMsDepuisChaineIso8601(u"2020-01-01 00:00:00.000Z");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"'2020-01-01 00:00:00.000Z' ne correspond pas à une date et une heure correctes");
  }
  EXPECT_THROW(HeureUtcMsDepuisChaineIso8601(u"2020-0x-01T00:00:00.000Z"), EConvertError);
  for (const char16_t* impossible : {u"2020-13-01T00:00:00.000Z", u"2020-01-32T00:00:00.000Z",
                                     u"2019-02-29T00:00:00.000Z", u"1600-12-31T00:00:00.000Z"}) {
    try {
      HeureUtcMsDepuisChaineIso8601(impossible);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().substr(0, 40), u"Erreur interne (SystemTimeToFileTime, 0x");
    }
  }
  EXPECT_THROW(HeureUtcMsVersSystemTime(-1), Exception);
}

TEST(KVTickCount, DateTimeConversions) {
  EXPECT_EQ(DateHeureVersHeureUtcMs(-109205.0, true), 0);
  EXPECT_DOUBLE_EQ(HeureUtcMsVersDateHeure(0, true), -109205.0);
  EXPECT_DOUBLE_EQ(HeureUtcMsVersDateHeure(11644473600000, true), 25569.0);  // 1970-01-01
  setenv("TZ", "Europe/Paris", 1);
  tzset();
  // 2021-07-01 12:00 UTC is 14:00 in Paris (summer time), and back.
  int64_t ms = HeureUtcMsDepuisChaineIso8601(u"2021-07-01T12:00:00.000Z");
  TDateTime local = HeureUtcMsVersDateHeure(ms, false);
  EXPECT_NEAR(local - HeureUtcMsVersDateHeure(ms, true), 2.0 / 24, 1e-9);
  EXPECT_EQ(DateHeureVersHeureUtcMs(local, false), ms);
  unsetenv("TZ");
  tzset();
}

TEST(KVTickCount, TickCountAndUtcFollowEachOther) {
  int64_t t = TickCountCourant();
  int64_t utc = TickCountVersHeureUtcMs(t);
  EXPECT_NEAR(static_cast<double>(utc), static_cast<double>(HeureUtcMs()), 50.0);
  // The reading at the kernel's last tick lags the precise one by less than a tick, and never leads it.
  const int64_t LAvant = HeureUtcMs(), LAuTick = HeureUtcMsAuTick(), LApres = HeureUtcMs();
  EXPECT_LE(LAuTick, LApres);
  EXPECT_GT(LAuTick, LAvant - 50);
  EXPECT_NEAR(static_cast<double>(HeureUtcMsVersTickCount(utc)), static_cast<double>(t), 2.0);
  EXPECT_NEAR(static_cast<double>(TickCountDepuisChaineIso8601(TickCountEnChaineIso8601(t))), static_cast<double>(t),
              2.0);
}

TEST(KVTickCount, DelayToWaitTimeOut) {
  EXPECT_EQ(DelaiVersTimeoutWindows(0), INFINITE);
  EXPECT_EQ(DelaiVersTimeoutWindows(-5), INFINITE);
  EXPECT_EQ(DelaiVersTimeoutWindows(1500), 1500u);
  EXPECT_EQ(DelaiVersTimeoutWindows(int64_t(1) << 40), INFINITE - 1);
}
