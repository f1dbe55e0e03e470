// Filling the locale settings from ICU's description of a locale.
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>

#include "FormatSettings.h"

namespace {

// Both sides hold UTF-16, so the units are copied as they stand; the length is passed because the
// buffer need not end in a zero.
String VersChaine(const icu::UnicodeString& ATexte) {
  return String(reinterpret_cast<const char16_t*>(ATexte.getBuffer()), static_cast<size_t>(ATexte.length()));
}

bool EstLettre(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// An ICU short-date pattern ("dd/MM/y", "M/d/yy", "dd.MM.yy") in our
// notation ("dd/MM/yyyy", "M/d/yyyy", "dd.MM.yyyy"), with its date separator.
// Entry fields want four-digit years, so a one-letter year becomes "yyyy".
void ConvertirFormatDate(const String& AModele, String& AFormat, char16_t& ASeparateur) {
  String LFormat;
  char16_t LSeparateur = 0;
  size_t i = 0;
  while (i < AModele.size()) {
    char16_t c = AModele[i];
    // Only the text between the quotes is kept; an unclosed quote runs to the end of the pattern.
    if (c == u'\'') {  // quoted literal
      size_t fin = AModele.find(u'\'', i + 1);
      if (fin == String::npos) fin = AModele.size();
      LFormat.append(AModele, i + 1, fin - i - 1);
      i = fin + 1;
      continue;
    }
    if (!EstLettre(c)) {
      // The first mark outside quotes that is not a space wins: "d. M. y" gives '.', its spaces
      // going only into the format.
      if (LSeparateur == 0 && c != u' ') LSeparateur = c;
      LFormat.push_back(c);
      ++i;
      continue;
    }
    size_t n = 1;
    while (i + n < AModele.size() && AModele[i + n] == c) ++n;
    i += n;
    switch (c) {
      case u'y':
      case u'Y':
      case u'u':
        LFormat.append(n == 2 ? u"yy" : u"yyyy");
        break;
      case u'M':
      case u'L':
        LFormat.append(n, u'M');
        break;
      case u'd':
        // Longer runs are cut to two because "ddd" and "dddd" stand for weekday names in our
        // notation.
        LFormat.append(n > 2 ? 2 : n, u'd');
        break;
      default:  // era, quarter…: not part of a short date here
        break;
    }
  }
  // Without a separator, as in "yyyyMMdd", both outputs stay untouched, so the caller's defaults
  // remain a matching pair.
  if (LSeparateur == 0) return;
  AFormat = LFormat;
  ASeparateur = LSeparateur;
}

}  // namespace

TFormatSettings FormatSettingsDeLaLocale(const char* ANomLocale) {
  TFormatSettings LReglages;
  icu::Locale LLocale = (ANomLocale && *ANomLocale) ? icu::Locale(ANomLocale) : icu::Locale::getDefault();
  if (LLocale.isBogus()) return LReglages;

  UErrorCode e = U_ZERO_ERROR;
  icu::DecimalFormatSymbols LSymboles(LLocale, e);
  if (U_SUCCESS(e)) {
    icu::UnicodeString dec = LSymboles.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
    icu::UnicodeString grp = LSymboles.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
    // The field holds a single UTF-16 unit, so an empty or longer symbol leaves the default in
    // place.
    if (dec.length() == 1) LReglages.DecimalSeparator = dec.charAt(0);
    if (grp.length() == 1) LReglages.ThousandSeparator = grp.charAt(0);
  }

  std::unique_ptr<icu::DateFormat> LFormat(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, LLocale));
  // A null format or one of another class fails the cast, and the default date format and
  // separator stay.
  if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(LFormat.get())) {
    icu::UnicodeString modele;
    simple->toPattern(modele);
    ConvertirFormatDate(VersChaine(modele), LReglages.ShortDateFormat, LReglages.DateSeparator);
  }

  // ICU calls do nothing when handed a failed status, so it is reset: a failure on the number
  // symbols must not cost the names.
  e = U_ZERO_ERROR;
  icu::DateFormatSymbols LNoms(LLocale, e);
  if (U_SUCCESS(e)) {
    int32_t n = 0;
    // ICU's arrays start with an empty slot, then Sunday.
    const icu::UnicodeString* courts =
        LNoms.getWeekdays(n, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    // Slots 1 to 7 are read, hence at least 8 entries; the names are copied because the array
    // belongs to LNoms.
    if (n >= 8)
      for (int j = 0; j < 7; ++j) LReglages.ShortDayNames[j] = VersChaine(courts[j + 1]);
    const icu::UnicodeString* longs =
        LNoms.getWeekdays(n, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    if (n >= 8)
      for (int j = 0; j < 7; ++j) LReglages.LongDayNames[j] = VersChaine(longs[j + 1]);
    // Standalone names: a month named alone ("mars 2024"), as calendars show it.
    const icu::UnicodeString* mois =
        LNoms.getMonths(n, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    // Months start at slot 0, without the empty slot of the weekdays; entries past the twelfth are
    // ignored.
    if (n >= 12)
      for (int j = 0; j < 12; ++j) LReglages.LongMonthNames[j] = VersChaine(mois[j]);
  }
  return LReglages;
}

// The whole record is replaced: earlier changes are lost, and fields not read from ICU, such as
// CurrencyString, return to their French defaults.
void InitialiserFormatSettingsUtilisateur() { FormatSettings() = FormatSettingsDeLaLocale(""); }
