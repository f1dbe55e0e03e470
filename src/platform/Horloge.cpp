#include "Horloge.h"

#include <cerrno>
#include <ctime>

namespace {
constexpr int64_t CIntervallesParSeconde = 10000000;
constexpr int64_t CSecondes1601A1970 = 11644473600;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t JoursDepuisCivil(int64_t y, unsigned m, unsigned d) noexcept {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilDepuisJours(int64_t z, int64_t& y, unsigned& m, unsigned& d) noexcept {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool Bissextile(unsigned y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

int64_t HorlogeMonotoneMs() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t HorlogeUtcFileTime() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return (static_cast<int64_t>(ts.tv_sec) + CSecondes1601A1970) * CIntervallesParSeconde + ts.tv_nsec / 100;
}

int64_t HorlogeUtcMsAuTick() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  return (static_cast<int64_t>(ts.tv_sec) + CSecondes1601A1970) * 1000 + ts.tv_nsec / 1000000;
}

bool FileTimeToSystemTime(const FILETIME& AFileTime, SYSTEMTIME& ASystemTime) noexcept {
  uint64_t v = AFileTime.Valeur();
  if (v >= (uint64_t(1) << 63)) {
    errno = EINVAL;
    return false;
  }
  int64_t ms = static_cast<int64_t>(v / 10000);
  int64_t jours = ms / 86400000;
  int64_t reste = ms % 86400000;
  int64_t y;
  unsigned m, d;
  CivilDepuisJours(jours - CSecondes1601A1970 / 86400, y, m, d);
  ASystemTime.wYear = static_cast<uint16_t>(y);
  ASystemTime.wMonth = static_cast<uint16_t>(m);
  ASystemTime.wDay = static_cast<uint16_t>(d);
  ASystemTime.wDayOfWeek = static_cast<uint16_t>((jours + 1) % 7);  // 1601-01-01 was a Monday
  ASystemTime.wHour = static_cast<uint16_t>(reste / 3600000);
  ASystemTime.wMinute = static_cast<uint16_t>(reste / 60000 % 60);
  ASystemTime.wSecond = static_cast<uint16_t>(reste / 1000 % 60);
  ASystemTime.wMilliseconds = static_cast<uint16_t>(reste % 1000);
  return true;
}

bool SystemTimeToFileTime(const SYSTEMTIME& s, FILETIME& AFileTime) noexcept {
  static constexpr unsigned joursMois[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool valide = s.wYear >= 1601 && s.wYear <= 30827 && s.wMonth >= 1 && s.wMonth <= 12 && s.wDay >= 1 && s.wHour < 24 &&
                s.wMinute < 60 && s.wSecond < 60 && s.wMilliseconds < 1000;
  if (valide) {
    unsigned max = joursMois[s.wMonth - 1] + (s.wMonth == 2 && Bissextile(s.wYear) ? 1 : 0);
    valide = s.wDay <= max;
  }
  if (!valide) {
    errno = EINVAL;
    return false;
  }
  int64_t jours = JoursDepuisCivil(s.wYear, s.wMonth, s.wDay) + CSecondes1601A1970 / 86400;
  int64_t ms = jours * 86400000 + s.wHour * 3600000LL + s.wMinute * 60000LL + s.wSecond * 1000LL + s.wMilliseconds;
  AFileTime = FILETIME::Depuis(static_cast<uint64_t>(ms) * 10000);
  return true;
}

int64_t DecalageLocalSecondes(int64_t AUtcUnix) noexcept {
  time_t t = static_cast<time_t>(AUtcUnix);
  tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

int64_t DecalageLocalPourHeureLocale(int64_t ALocaleUnix) noexcept {
  // First guess with the offset at the same number read as UTC, then correct once
  // (enough for one daylight-saving change between the two instants).
  int64_t decalage = DecalageLocalSecondes(ALocaleUnix);
  return DecalageLocalSecondes(ALocaleUnix - decalage);
}
