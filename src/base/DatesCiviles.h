// Calendar dates over TDateTime (days since 1899-12-30, proleptic Gregorian,
// the time of day as the fraction): the year, month, day and weekday of a
// date, a date from its parts, month arithmetic, today and now in local time.
// The calendars and the date entry fields count on these.
//
//   DecoderDate(45366.75)          -> 2024-03-15, JourSemaine 5 (Friday), time dropped
//   IncrementerMois(31 Jan 2024, 1) -> 29 Feb 2024 (the day kept where it exists)
#pragma once

#include <cstdint>

#include "KVTickCount.h"

struct TypeDateCivile {
  int32_t Annee = 0, Mois = 0, Jour = 0;
  int32_t JourSemaine = 0;  // 0 Sunday … 6 Saturday
};

// The parts of the date (its integer part, truncated towards zero); a value
// that is no date (NaN, beyond ±10^8 days) reads as 1899-12-30.
TypeDateCivile DecoderDate(TDateTime ADate);
bool EstBissextile(int32_t AAnnee);
// 0 for a month outside 1..12.
int32_t JoursDansMois(int32_t AAnnee, int32_t AMois);
// A valid date of years 1..9999.
bool DateValide(int32_t AAnnee, int32_t AMois, int32_t AJour);
// The day number of a valid date; false (ADate untouched) otherwise.
bool EssayerEncoderDate(int32_t AAnnee, int32_t AMois, int32_t AJour, TDateTime& ADate);
// The same, raising EConvertError for an invalid date.
TDateTime EncoderDate(int32_t AAnnee, int32_t AMois, int32_t AJour);
// Moves by whole months, keeping the day where the month has it (else its
// last day) and the time of day.
TDateTime IncrementerMois(TDateTime ADate, int32_t AMois);
// The whole day number.
inline TDateTime JourDe(TDateTime ADate) { return static_cast<double>(static_cast<int64_t>(ADate)); }
// Local time now, and today's day number.
TDateTime Maintenant();
TDateTime Aujourdhui();
