// Our time base.
//
// Tick count: monotonic milliseconds (CLOCK_MONOTONIC), for delays, time-outs
// and durations; it never goes backwards. UTC milliseconds: signed 64-bit since
// 1601-01-01 00:00 UTC. Date-time: days since 1899-12-30 as a double, where
// 1601-01-01 is -109205. Conversions between tick count and UTC read both clocks
// anew at each call. Every routine is stateless and callable from any thread.
#pragma once

#include <cstdint>

#include "Chaine.h"
#include "platform/Horloge.h"

using TDateTime = double;

inline constexpr TDateTime CDateHeure1601 = -109205.0;
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

int64_t TickCountCourant() noexcept;
int64_t HeureUtcMs() noexcept;
// The same to the kernel's last tick (a few milliseconds), for time stamps shown to the second: a fraction of the
// cost.
inline int64_t HeureUtcMsAuTick() noexcept { return HorlogeUtcMsAuTick(); }
int64_t TickCountVersHeureUtcMs(int64_t ATickCount) noexcept;
int64_t HeureUtcMsVersTickCount(int64_t AHeureUtcMs) noexcept;

// AEnUtc false: the result is converted from UTC to local time.
TDateTime HeureUtcMsVersDateHeure(int64_t AHeureUtcMs, bool AEnUtc);
// AEstUtc false: the value is first converted from local time to UTC.
int64_t DateHeureVersHeureUtcMs(TDateTime ADateHeure, bool AEstUtc);

int64_t FileTimeVersHeureUtcMs(const FILETIME& AFileTime) noexcept;
// Raises the shared Windows-error message naming "FileTimeToSystemTime".
SYSTEMTIME HeureUtcMsVersSystemTime(int64_t AHeureUtcMs);
// Raises the shared Windows-error message naming "SystemTimeToFileTime".
int64_t SystemTimeVersHeureUtcMs(const SYSTEMTIME& ASystemTime);

// "yyyy-mm-ddThh:nn:ss.zzzZ", 24 characters.
String HeureUtcMsEnChaineIso8601(int64_t AHeureUtcMs);
// The exact 24-character form only; raises on anything else.
int64_t HeureUtcMsDepuisChaineIso8601(StringView ATexte);

TDateTime DateHeureDepuisTickCount(int64_t ATickCount, bool AEnUtc);
int64_t TickCountDepuisDateHeure(TDateTime ADateHeure, bool AEstUtc);
String TickCountEnChaineIso8601(int64_t ATickCount);
int64_t TickCountDepuisChaineIso8601(StringView ATexte);

// The delay itself when positive (clamped below INFINITE), INFINITE otherwise.
uint32_t DelaiVersTimeoutWindows(int64_t ADelaiMs) noexcept;
