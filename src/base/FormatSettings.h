// The locale settings that formatting and conversions read: one record per
// process, French defaults (our own texts and examples are French).
#pragma once

#include <array>

#include "Chaine.h"

struct TFormatSettings {
  char16_t DecimalSeparator = u',';
  char16_t ThousandSeparator = u' ';
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  String ShortDateFormat = u"dd/MM/yyyy";
  String LongDateFormat = u"dddd d MMMM yyyy";
  String ShortTimeFormat = u"hh:nn";
  String LongTimeFormat = u"hh:nn:ss";
  String CurrencyString = u"€";
  int CurrencyDecimals = 2;
  // Weekday names, Sunday first (the "ddd" and "dddd" of date formats).
  std::array<String, 7> ShortDayNames{u"dim.", u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam."};
  std::array<String, 7> LongDayNames{u"dimanche", u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi"};
  // Month names, January first.
  std::array<String, 12> LongMonthNames{u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
                                        u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
};

// The process-wide record; set it once at start-up, before threads read it.
TFormatSettings& FormatSettings();

// The settings of a locale as ICU describes it ("fr_FR", "en_US"…); an empty
// name means the user's locale (LC_ALL / LC_MESSAGES / LANG). Fields ICU has no
// answer for keep the French defaults. Never raises.
TFormatSettings FormatSettingsDeLaLocale(const char* ANomLocale = "");
// Fills FormatSettings() from the user's locale; called once at start-up.
void InitialiserFormatSettingsUtilisateur();
