// The clocks and the Windows time structures we compute with.
//
// The tick count is CLOCK_MONOTONIC in milliseconds; UTC time is counted in
// 100-nanosecond intervals (FILETIME) or milliseconds since 1601-01-01 00:00 UTC.
// SYSTEMTIME and FILETIME keep the fields and the conversion rules of the
// Windows structures: a conversion that cannot be made returns false and sets
// the last error (EINVAL), as the Windows calls do.
#pragma once

#include <cstdint>

int64_t HorlogeMonotoneMs() noexcept;
// Now, in 100-ns intervals since 1601-01-01 UTC.
int64_t HorlogeUtcFileTime() noexcept;
// Now to the kernel's last tick (a few milliseconds: what a time stamp shown to the second needs), in
// milliseconds since 1601-01-01 UTC; a fraction of the cost of the precise reading, which asks the hardware.
int64_t HorlogeUtcMsAuTick() noexcept;

struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

struct FILETIME {
  uint32_t dwLowDateTime = 0;
  uint32_t dwHighDateTime = 0;
  uint64_t Valeur() const noexcept { return (uint64_t(dwHighDateTime) << 32) | dwLowDateTime; }
  static FILETIME Depuis(uint64_t AValeur) noexcept {
    return FILETIME{static_cast<uint32_t>(AValeur), static_cast<uint32_t>(AValeur >> 32)};
  }
};

// Years 1601 to 30827; false (EINVAL) for a value at or above 2^63.
bool FileTimeToSystemTime(const FILETIME& AFileTime, SYSTEMTIME& ASystemTime) noexcept;
// False (EINVAL) for an impossible date or time (month 13, day 32, hour 24 ...).
bool SystemTimeToFileTime(const SYSTEMTIME& ASystemTime, FILETIME& AFileTime) noexcept;

// Offset of local time from UTC, in seconds, at the given UTC instant (seconds since 1970).
int64_t DecalageLocalSecondes(int64_t AUtcUnix) noexcept;
// Offset of local time from UTC for a local wall-clock time (seconds since 1970 as if UTC).
int64_t DecalageLocalPourHeureLocale(int64_t ALocaleUnix) noexcept;
