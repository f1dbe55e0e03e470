#include "KVTickCount.h"

#include <cmath>

#include "Exceptions.h"
#include "KVWinError.h"
#include "platform/ErreurSysteme.h"

namespace {
constexpr int64_t CMsParJour = 86400000;
constexpr int64_t CMs1601A1970 = 11644473600000;

int64_t MsLocalDepuisUtc(int64_t AUtcMs) {
  int64_t unix = (AUtcMs - CMs1601A1970) / 1000;
  return AUtcMs + DecalageLocalSecondes(unix) * 1000;
}

int64_t MsUtcDepuisLocal(int64_t ALocalMs) {
  int64_t unix = (ALocalMs - CMs1601A1970) / 1000;
  return ALocalMs - DecalageLocalPourHeureLocale(unix) * 1000;
}
}  // namespace

int64_t TickCountCourant() noexcept { return HorlogeMonotoneMs(); }

int64_t HeureUtcMs() noexcept { return HorlogeUtcFileTime() / 10000; }

int64_t TickCountVersHeureUtcMs(int64_t ATickCount) noexcept {
  return ATickCount + (HeureUtcMs() - TickCountCourant());
}

int64_t HeureUtcMsVersTickCount(int64_t AHeureUtcMs) noexcept {
  return AHeureUtcMs + (TickCountCourant() - HeureUtcMs());
}

TDateTime HeureUtcMsVersDateHeure(int64_t AHeureUtcMs, bool AEnUtc) {
  int64_t ms = AEnUtc ? AHeureUtcMs : MsLocalDepuisUtc(AHeureUtcMs);
  return static_cast<double>(ms) / CMsParJour + CDateHeure1601;
}

int64_t DateHeureVersHeureUtcMs(TDateTime ADateHeure, bool AEstUtc) {
  int64_t ms = static_cast<int64_t>(std::nearbyint((ADateHeure - CDateHeure1601) * CMsParJour));  // ties to even
  return AEstUtc ? ms : MsUtcDepuisLocal(ms);
}

int64_t FileTimeVersHeureUtcMs(const FILETIME& AFileTime) noexcept {
  return static_cast<int64_t>(AFileTime.Valeur() / 10000);
}

SYSTEMTIME HeureUtcMsVersSystemTime(int64_t AHeureUtcMs) {
  SYSTEMTIME st;
  FILETIME ft = FILETIME::Depuis(static_cast<uint64_t>(AHeureUtcMs) * 10000);
  if (AHeureUtcMs < 0 || AHeureUtcMs > INT64_MAX / 10000 || !FileTimeToSystemTime(ft, st)) {
    if (AHeureUtcMs < 0 || AHeureUtcMs > INT64_MAX / 10000) ChangerDerniereErreurSysteme(22);
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"FileTimeToSystemTime");
  }
  return st;
}

int64_t SystemTimeVersHeureUtcMs(const SYSTEMTIME& ASystemTime) {
  FILETIME ft;
  if (!SystemTimeToFileTime(ASystemTime, ft))
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"SystemTimeToFileTime");
  return FileTimeVersHeureUtcMs(ft);
}

String HeureUtcMsEnChaineIso8601(int64_t AHeureUtcMs) {
  SYSTEMTIME st = HeureUtcMsVersSystemTime(AHeureUtcMs);
  return Format(u"%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", int(st.wYear), int(st.wMonth), int(st.wDay), int(st.wHour),
                int(st.wMinute), int(st.wSecond), int(st.wMilliseconds));
}

int64_t HeureUtcMsDepuisChaineIso8601(StringView t) {
  if (t.size() != 24 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':' ||
      t[19] != u'.' || t[23] != u'Z')
    throw Exception(u"'%s' ne correspond pas à une date et une heure correctes", t);
  auto nombre = [&](size_t ADebut, size_t ALongueur) -> uint16_t {
    int v = 0;
    for (size_t i = ADebut; i < ADebut + ALongueur; ++i) {
      if (t[i] < u'0' || t[i] > u'9')
        throw EConvertError(u"'%s' n'est pas une valeur entière correcte", t.substr(ADebut, ALongueur));
      v = v * 10 + (t[i] - u'0');
    }
    return static_cast<uint16_t>(v);
  };
  SYSTEMTIME st;
  st.wYear = nombre(0, 4);
  st.wMonth = nombre(5, 2);
  st.wDay = nombre(8, 2);
  st.wHour = nombre(11, 2);
  st.wMinute = nombre(14, 2);
  st.wSecond = nombre(17, 2);
  st.wMilliseconds = nombre(20, 3);
  st.wDayOfWeek = 0;
  return SystemTimeVersHeureUtcMs(st);
}

TDateTime DateHeureDepuisTickCount(int64_t ATickCount, bool AEnUtc) {
  return HeureUtcMsVersDateHeure(TickCountVersHeureUtcMs(ATickCount), AEnUtc);
}

int64_t TickCountDepuisDateHeure(TDateTime ADateHeure, bool AEstUtc) {
  return HeureUtcMsVersTickCount(DateHeureVersHeureUtcMs(ADateHeure, AEstUtc));
}

String TickCountEnChaineIso8601(int64_t ATickCount) {
  return HeureUtcMsEnChaineIso8601(TickCountVersHeureUtcMs(ATickCount));
}

int64_t TickCountDepuisChaineIso8601(StringView ATexte) {
  return HeureUtcMsVersTickCount(HeureUtcMsDepuisChaineIso8601(ATexte));
}

uint32_t DelaiVersTimeoutWindows(int64_t ADelaiMs) noexcept {
  if (ADelaiMs <= 0) return INFINITE;
  // A delay of 49.7 days or more is clamped just below INFINITE rather than wrapped.
  return ADelaiMs >= INFINITE ? INFINITE - 1 : static_cast<uint32_t>(ADelaiMs);
}
