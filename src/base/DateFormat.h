// Dates in entry fields and as text, after the user's short-date format
// (FormatSettings()): the display format and edit mask of a date entry field,
// the numbers of a typed date, and a date written with optional weekday, year
// and time.
//
//   With "dd/MM/yyyy": DateSaisieSelonFormatCourt gives "dd/mm/yyyy",
//   "!90\/90\/0000;1;0" and "00/00/0000"; DecomposerDateSaisie("31/12") gives
//   day 31, month 12, year 0.
#pragma once

#include <cstdint>

#include "Chaine.h"
#include "EnsembleOptions.h"
#include "KVTickCount.h"

enum class TypeDateTimeFormatOption : uint8_t {
  dfPrefixeNomJour,      // short weekday name first
  dfPrefixeNomJourLong,  // long weekday name first
  dfAnnee2Digits,        // two-digit year
  dfAnnee4Digits,        // four-digit year
  dfAvecHeures           // time after the date
};
using enum TypeDateTimeFormatOption;
using TypeDateTimeFormat = TEnsembleOptions<TypeDateTimeFormatOption>;

// Display format, edit mask and empty pattern of a date entry field.
void DateSaisieSelonFormatCourt(String& AFormatAffichage, String& AMasqueSaisie, String& AMasqueVide);
// Up to three numbers of a typed date, placed by the short-date order; true when
// the first number is present and not 0.
bool DecomposerDateSaisie(StringView ATexte, uint16_t& AAnnee, uint16_t& AMois, uint16_t& AJour);
// A whole date typed after the short-date order (three numbers between date
// separators, spaces around them ignored); false for anything else, a date
// that does not exist included. ADate gets the day number.
bool EssayerLireDate(StringView ATexte, TDateTime& ADate);
// Two-digit hours, "h", two-digit minutes.
String HeureMinuteEnChaine(TDateTime ADate);
// The date as text, with the options' weekday, year and time.
String DateEnChaineSelonOptions(TDateTime ADate, TypeDateTimeFormat AOptions);

// The date part of a date-time through a date format of our notation:
// d dd ddd dddd, m mm (M MM), yy yyyy, "/" the date separator, quoted literals.
String FormaterDate(StringView AFormat, TDateTime ADate);
