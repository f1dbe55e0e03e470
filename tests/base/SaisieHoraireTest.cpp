/*
 * Checks how typed text becomes a duration, together with the error reported for it. Each test is
 * a table of inputs run through one helper with the same options and limits, and covers one way of
 * reading: hours and minutes, negative values, a large maximum, decimal hours and sequences. The
 * tables also fix which value comes back when the entry is refused.
 */
#include "base/SaisieHoraire.h"

#include <gtest/gtest.h>

#include "ReglagesTest.h"

namespace {

using enum TSaisieHoraire::TypeErreurSaisieHoraire;
// Durations are fractions of a day: 1440 minutes or 24 hours make 1.
constexpr double CMinuteSaisie = 1.0 / 1440;
constexpr double CHeure = 1.0 / 24;

struct TCasSaisie {
  const char* Nom;
  const char16_t* Texte;
  TSaisieHoraire::TypeErreurSaisieHoraire Erreur;
  double Minutes;  // duration expected in ADureeSaisie
};

void VerifierSaisie(const TCasSaisie& c, TypeOptionsSaisieDuree AOptions, TypeDuree AMin, TypeDuree AMax,
                    TypeDuree ASequence = 0) {
  // A value that no row expects, so a call that leaves the duration unset fails, including on
  // rejected input, where a defined result is expected too.
  TypeDuree d = -99;
  EXPECT_EQ(TSaisieHoraire::ValiderSaisie(c.Texte, AOptions, AMin, AMax, ASequence, d), c.Erreur) << c.Nom;
  EXPECT_NEAR(d, c.Minutes * CMinuteSaisie, 1e-12) << c.Nom;
}

TEST(SaisieHoraire, HoursAndMinutesWithin24Hours) {
  TReglagesPourTest LReglages;
  // A lone number of three or more digits is read as hhmm: 830 is 8 h 30, or 510 minutes, while
  // 875 fails on its 75 minutes. The limits are checked after the conversion, so 2500 is refused
  // yet still returns 25 hours, 1500 minutes. Numbers too big to convert return 0.
  const TCasSaisie cas[] = {
      {"whole hours", u"8", esAucune, 480},
      {"hhmm", u"830", esAucune, 510},
      {"hhmm with a leading 0", u"0830", esAucune, 510},
      {"leading 0 means minutes", u"08", esAucune, 8},
      {"colon", u"8:30", esAucune, 510},
      {"h with blanks", u"8 h 30", esAucune, 510},
      {"blanks around", u" \t8:30\r\n", esAucune, 510},
      {"plus sign", u"+ 8", esAucune, 480},
      {"minutes 60 or more", u"8:75", esFormatInvalide, 0},
      {"hhmm minutes 60 or more", u"875", esFormatInvalide, 0},
      {"maximum excluded", u"24", esDureeHorsLimite, 1440},
      {"beyond maximum kept", u"2500", esDureeHorsLimite, 1500},
      {"below minimum", u"-1", esDureeHorsLimite, -60},
      {"third number", u"8:30:15", esFormatInvalide, 0},
      {"only blanks", u"  \t ", esFormatInvalide, 0},
      {"empty", u"", esFormatInvalide, 0},
      {"letter first", u"h8", esFormatInvalide, 0},
      {"sign alone", u"- ", esFormatInvalide, 0},
      {"number too big", u"35204650", esDureeHorsLimite, 0},
      {"minutes too big", u"1:99999999", esDureeHorsLimite, 0},
  };
  for (const auto& c : cas) VerifierSaisie(c, {}, 0, 1);
}

TEST(SaisieHoraire, NegativeWhenTheMinimumAllowsIt) {
  const TCasSaisie cas[] = {
      {"minus one hour", u"-1", esAucune, -60},
      {"minus with blank", u"- 1:30", esAucune, -90},
      {"minimum included", u"-24", esAucune, -1440},
  };
  // The minimum is one day below zero and is itself allowed, unlike the maximum, which is
  // excluded.
  for (const auto& c : cas) VerifierSaisie(c, {}, -1, 1);
}

TEST(SaisieHoraire, LoneNumberBelowTheMaximumInHours) {
  // With a maximum of 200 hours, 150 is whole hours; 0150 is still hhmm.
  const TCasSaisie cas[] = {
      {"hours below maximum", u"150", esAucune, 150 * 60},
      {"leading 0", u"0150", esAucune, 110},
      {"above maximum in hours", u"230", esAucune, 150},
  };
  // The maximum decides how a lone number is read: 150 is below 200 and means hours, whereas 230
  // is above it and falls back to 2 h 30, or 150 minutes. A leading 0 forces hhmm, so 0150 is 1 h
  // 50, or 110 minutes.
  for (const auto& c : cas) VerifierSaisie(c, {}, 0, 200 * CHeure);
}

TEST(SaisieHoraire, DecimalHours) {
  TReglagesPourTest LReglages;
  // The number is a decimal count of hours with either separator: -0,25 is a quarter of an hour
  // below zero, -15 minutes. Reaching the maximum is refused here too, with the value kept.
  const TCasSaisie cas[] = {
      {"comma", u"1,5", esAucune, 90},
      {"point", u"1.5", esAucune, 90},
      {"whole", u"2", esAucune, 120},
      {"negative", u"-0,25", esAucune, -15},
      {"not a number", u"1,5x", esFormatInvalide, 0},
      {"two separators", u"1,5,2", esFormatInvalide, 0},
      {"maximum", u"24,0", esDureeHorsLimite, 1440},
  };
  for (const auto& c : cas) VerifierSaisie(c, {SD_EnCentieme}, -1, 1);
}

TEST(SaisieHoraire, Sequences) {
  TReglagesPourTest LReglages;
  const TCasSaisie cas[] = {
      {"one and a half sequences", u"1,5", esAucune, 82.5},
      {"two", u"2", esAucune, 110},
  };
  // The number is multiplied by the length of a sequence, here 55 minutes: 1,5 gives 82.5 minutes.
  for (const auto& c : cas) VerifierSaisie(c, {SD_EnSequence}, 0, 1, 55 * CMinuteSaisie);
}

}  // namespace
