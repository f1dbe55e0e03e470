/*
 * Checks the duration formatters in both directions. A duration is a floating-point count of days:
 * DureeEnChaine turns it into text, and TryChaineEnDuree reads text into its second argument and
 * returns an error object, which is null on success. Refusals are compared by their whole message,
 * rebuilt by the Message helper, so wording and the quoted input are both pinned. Later tests
 * write and reread thousands of values across four formatters, then send a reading error through
 * the binary formatter and expect the same class back.
 */
#include "serialization/FormateurDuree.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "ReglagesTest.h"
#include "base/Exceptions.h"
#include "base/Flux.h"
#include "serialization/FormateurBinaire.h"
#include "serialization/FormateurDuree.gen.h"

namespace {

// One day is 1.0, so 65 * CMinute is 65/1440, about 0.0451.
constexpr double CMinute = 1.0 / 1440;
constexpr double CSeconde = 1.0 / 86400;

// Rebuilds the full refusal: a fixed sentence quoting the input, then one space and the detail. An
// empty detail adds nothing, not even the space, so a case without detail also proves that the
// message stops after the sentence.
String Message(StringView ATexte, StringView ADetail = {}) {
  String m = u"Impossible de convertir en durée la chaîne \"" + String(ATexte) + u"\".";
  if (!ADetail.empty()) m += u" " + String(ADetail);
  return m;
}

// The hours-minutes formatter of the duration service: "h", no minute unit.
class HeuresMinutes : public ::testing::Test {
 protected:
  // Members are built in declaration order and destroyed in reverse, so the settings exist before
  // the formatter and outlive it.
  TReglagesPourTest FReglages;
  // The third argument goes between groups of three digits in the hours: 90000 minutes are 1500
  // hours, written "1 500h00". The empty second one leaves nothing after the minutes.
  TFormateurDureeEnHeuresEtMinutes FFormateur{u"h", u"", u" "};
};

// Durations are rounded to the nearest minute: 29 seconds give 0h00 and 31 give 0h01. The sign
// comes from the duration and not from the rounded value, so minus 10 seconds keeps its "- ",
// while -1e-13 day, about 9 nanoseconds, counts as zero. NaN and infinity give an empty text.
TEST_F(HeuresMinutes, Text) {
  const struct {
    const char* Nom;
    double Duree;
    const char16_t* Attendu;
  } cas[] = {
      {"hour and five", 65 * CMinute, u"1h05"},
      {"negative half hour", -30 * CMinute, u"- 0h30"},
      {"29 seconds", 29 * CSeconde, u"0h00"},
      {"31 seconds", 31 * CSeconde, u"0h01"},
      {"minus 10 seconds", -10 * CSeconde, u"- 0h00"},
      {"grouped hours", 90000 * CMinute, u"1 500h00"},
      {"noise is not negative", -1e-13, u"0h00"},
      {"undefined", std::bit_cast<double>(0xFFF8000000000000ull), u""},
      {"infinite", INFINITY, u""},
  };
  for (const auto& c : cas) EXPECT_EQ(FFormateur.DureeEnChaine(c.Duree), c.Attendu) << c.Nom;
}

// A lone number is taken as minutes, and a single digit after the hours is units of minutes, so "1
// h 5" is 65 and not 110. Brackets do not change the sign: "(1h05)" stays positive and only the
// minus makes "(-0h30)" negative.
TEST_F(HeuresMinutes, Reading) {
  const struct {
    const char* Nom;
    const char16_t* Texte;
    double Minutes;
  } cas[] = {
      {"compact", u"1h05", 65},
      {"blanks", u"1 h 5", 65},
      {"brackets", u"(1h05)", 65},
      {"minutes only", u"5", 5},
      {"negative", u"-1h30", -90},
      {"upper-case unit", u"2H", 120},
      {"grouped hours", u"1 500h00", 90000},
      {"hours only", u"3h", 180},
      {"plus", u"+ 1h", 60},
      {"bracketed negative", u"(-0h30)", -30},
  };
  for (const auto& c : cas) {
    TypeDuree d = 0;
    TypeErreurDuree e = FFormateur.TryChaineEnDuree(c.Texte, d);
    EXPECT_FALSE(e) << c.Nom << ": " << ChaineVersUtf8(e ? e->GetMessage() : String());
    // The tolerance is in days. At 62.5 days, the grouped case, neighbouring doubles are about
    // 7e-15 apart, so 1e-15 accepts no difference there.
    EXPECT_NEAR(d, c.Minutes * CMinute, 1e-15) << c.Nom;
  }
}

// A lone number is still bound by the limit on minutes, which is why "65" is refused where "5" is
// read. For an unexpected character the detail quotes the text accepted before it: in "1h 5 6"
// that is the second blank, after "1h 5". With text behind it, the closing bracket itself is
// reported. Twenty nines exceed a 64-bit integer and must end in the plain refusal.
TEST_F(HeuresMinutes, Refusals) {
  const struct {
    const char* Nom;
    const char16_t* Texte;
    const char16_t* Detail;
  } cas[] = {
      {"number without unit is minutes", u"65", u"Nombre de minutes incorrect \"65\"."},
      {"minutes 75", u"1h75", u"Nombre de minutes incorrect \"75\"."},
      {"doubled separator", u"1hh05", u"Séparateur horaire inconnu \"hh\" au lieu de \"h\"."},
      {"colon", u"1:05", u""},
      {"hours twice", u"2h1h", u""},
      {"blank between digits groups", u"1h 5 6", u"Caractère inattendu \" \" après \"1h 5\"."},
      {"empty", u"", u""},
      {"text after bracket", u"(1h05) x", u"Caractère inattendu \")\" après \"(1h05\"."},
      {"separator in minutes", u"1h 0 5", u"Caractère inattendu \" \" après \"1h 0\"."},
      {"letters", u"abc", u""},
      {"huge", u"99999999999999999999h", u""},
  };
  for (const auto& c : cas) {
    // Starting from 0 shows that a refusal overwrites the output, since 0 would pass for a real
    // duration.
    TypeDuree d = 0;
    TypeErreurDuree e = FFormateur.TryChaineEnDuree(c.Texte, d);
    // ASSERT leaves the test here when the error is null, before the next lines dereference it.
    ASSERT_TRUE(e) << c.Nom;
    EXPECT_TRUE(e->EstErreur());
    EXPECT_EQ(e->GetMessage(), Message(c.Texte, c.Detail)) << c.Nom;
    // NaN compares unequal to itself, so the bits are compared. They are the same quiet NaN, sign
    // bit set, that the Text test writes as an empty string.
    EXPECT_EQ(std::bit_cast<uint64_t>(d), 0xFFF8000000000000u) << c.Nom;
  }
}

// Once a minute unit exists, the unit must be given in full: "m" does not pass as a short form of
// "min", and the message lists the known units. Letter case is ignored, as "5MIN" shows.
TEST(FormateurDuree, UnknownUnitWithAMinuteUnit) {
  TFormateurDureeEnHeuresEtMinutes LFormateur(u"h", u"min", u"");
  TypeDuree d;
  TypeErreurDuree e = LFormateur.TryChaineEnDuree(u"1h 5m", d);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetMessage(), Message(u"1h 5m", u"Unité inconnue \"m\", les unités connues sont \"h\" et \"min\"."));
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"1h 5MIN", d));
  EXPECT_NEAR(d, 65 * CMinute, 1e-15);
  EXPECT_EQ(LFormateur.DureeEnChaine(65 * CMinute), u"1h05min");
  // The 5 has no unit and counts as minutes, so "6min" supplies the minutes a second time.
  e = LFormateur.TryChaineEnDuree(u"1h 5 6min", d);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetMessage(), Message(u"1h 5 6min"));  // minutes twice
}

// Hours and minutes are written even when zero, with the sign once at the front: minus 7 seconds
// is "- 0h 00mn 07s".
TEST(FormateurDuree, HoursMinutesSeconds) {
  TReglagesPourTest LReglages;
  TFormateurDureeEnHeuresEtMinutesEtSecondes LFormateur(u"h", u"mn", u"s", u" ");
  EXPECT_EQ(LFormateur.DureeEnChaine((3600 + 5 * 60 + 7) * CSeconde), u"1h 05mn 07s");
  EXPECT_EQ(LFormateur.DureeEnChaine(-7 * CSeconde), u"- 0h 00mn 07s");
  EXPECT_EQ(LFormateur.DureeEnChaine(DureeIndefinie()), u"");

  const struct {
    const char* Nom;
    const char16_t* Texte;
    int Secondes;
  } bons[] = {{"all three", u"1h 05mn 07s", 3907},
              {"seconds without unit", u"1h 05mn 7", 3907},
              {"minutes and seconds", u"2mn3s", 123},
              {"negative", u"-1h", -3600}};
  for (const auto& c : bons) {
    TypeDuree d;
    EXPECT_FALSE(LFormateur.TryChaineEnDuree(c.Texte, d)) << c.Nom;
    EXPECT_NEAR(d, c.Secondes * CSeconde, 1e-15) << c.Nom;
  }
  const struct {
    const char* Nom;
    const char16_t* Texte;
    // The limit of 59 holds even with no larger unit in front, so "75s" is refused and not turned
    // into 1mn 15s. Units must go from large to small. Adjoining letters are taken as one unit,
    // hence "hm" in the message for "1hm".
    const char16_t* Detail;
  } mauvais[] = {
      {"minutes 60", u"1h 60mn", u"Nombre de minutes incorrect \"60\"."},
      {"seconds 75", u"75s", u"Nombre de secondes incorrect \"75\"."},
      {"out of order", u"5s 3mn", u""},
      {"unknown unit", u"1hm", u"Unité inconnue \"hm\", les unités connues sont \"h\", \"mn\" et \"s\"."},
  };
  for (const auto& c : mauvais) {
    TypeDuree d;
    TypeErreurDuree e = LFormateur.TryChaineEnDuree(c.Texte, d);
    ASSERT_TRUE(e) << c.Nom;
    EXPECT_EQ(e->GetMessage(), Message(c.Texte, c.Detail)) << c.Nom;
  }
}

// Hours are written with two decimals after a comma, and days are multiplied by 24 to get them.
// The grouping counts digits only: -123 has three, so no separator slips in between the sign and
// the first digit.
TEST(FormateurDuree, DecimalHours) {
  TReglagesPourTest LReglages;
  TFormateurDureeEnNombreDecimalDHeures LFormateur(u" ");
  EXPECT_EQ(LFormateur.DureeEnChaine(-123.0 / 24), u"-123,00");
  EXPECT_EQ(LFormateur.DureeEnChaine(1234.5 / 24), u"1 234,50");
  EXPECT_EQ(LFormateur.DureeEnChaine(-1234567.0 / 24), u"-1 234 567,00");
  EXPECT_EQ(LFormateur.DureeEnChaine(DureeInfinieNegative()), u"");
  TypeDuree d;
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"1 234,5", d));
  EXPECT_DOUBLE_EQ(d * 24, 1234.5);
  // A second comma refuses the whole text; the part "1,2" is not kept, and the output becomes NaN.
  TypeErreurDuree e = LFormateur.TryChaineEnDuree(u"1,2,3", d);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetMessage(), Message(u"1,2,3"));
  EXPECT_TRUE(std::isnan(d));
}

// Two decimals of an hour cannot hold a minute exactly, so reading goes to a whole minute. One
// minute is 0.01667 h, written "0,02"; 0.02 h would be 1.2 minutes, yet it is read back as exactly
// 1.
TEST(FormateurDuree, Hundredths) {
  TReglagesPourTest LReglages;
  TFormateurDureeEnHeuresEtCentiemes LFormateur(u"");
  EXPECT_EQ(LFormateur.DureeEnChaine(CMinute), u"0,02");
  EXPECT_EQ(LFormateur.DureeEnChaine(90 * CMinute), u"1,50");
  EXPECT_EQ(LFormateur.DureeEnChaine(1000 * 60 * CMinute), u"1000,00");
  TypeDuree d;
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"0,02", d));
  EXPECT_NEAR(d, CMinute, 1e-17);
  EXPECT_EQ(DureeEnNombreUnites(d, 1440), 1);
}

// The text counts sequences of a set length in minutes: with 55, a duration of 110 minutes is
// "2,00".
TEST(FormateurDuree, Sequences) {
  TReglagesPourTest LReglages;
  TFormateurDureeEnSequences LFormateur;
  TypeDuree d;
  // Length still 0: empty text, and nothing reads.
  EXPECT_EQ(LFormateur.DureeEnChaine(CMinute), u"");
  EXPECT_TRUE(LFormateur.TryChaineEnDuree(u"1", d));
  LFormateur.SetDureeSequence(55);
  EXPECT_EQ(LFormateur.DureeEnChaine(110 * CMinute), u"2,00");
  EXPECT_EQ(LFormateur.DureeEnChaine(55000 * 1.5 * CMinute), u"1 500,00");
  // Reading multiplies by the length and rounds to a whole minute, with halves going to the even
  // one: 1.5 * 55 = 82.5.
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"1,5", d));
  EXPECT_DOUBLE_EQ(d, 82 * CMinute);  // 82.5 goes to the even neighbour
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"0,5", d));
  EXPECT_DOUBLE_EQ(d, 28 * CMinute);  // 27.5 too
  EXPECT_TRUE(LFormateur.TryChaineEnDuree(u"deux", d));
  EXPECT_TRUE(std::isnan(d));
}

// One unit of text is the length of a place times the number of places, here 30 * 2 = 60 minutes.
// So 90 minutes are written "1,50" and "2" is read as 120 minutes.
TEST(FormateurDuree, Places) {
  TReglagesPourTest LReglages;
  TFormateurDureeEnPlaces LFormateur;
  LFormateur.SetDureePlace(30);
  LFormateur.SetNombrePlace(2);
  EXPECT_EQ(LFormateur.DureeEnChaine(90 * CMinute), u"1,50");
  TypeDuree d;
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"2", d));
  EXPECT_DOUBLE_EQ(d, 120 * CMinute);
}

// The text is the day count with a decimal point, then after "soit" the same duration in days,
// hours, minutes, seconds and milliseconds. Parts equal to zero are left out, except that a zero
// duration still shows its milliseconds. A very large count, such as 2e8, gets no breakdown.
TEST(FormateurDuree, Debugging) {
  TReglagesPourTest LReglages;
  TFormateurDureePourDebogage LFormateur;
  const struct {
    const char* Nom;
    double Duree;
    const char16_t* Attendu;
  } cas[] = {
      {"day and a half", 1.5, u"1.5 soit 1 jour 12 heures"},
      {"zero", 0, u"0 soit 0 milliseconde"},
      {"undefined", DureeIndefinie(), u"NAN"},
      {"plus infinity", INFINITY, u"+ infini"},
      {"minus infinity", -INFINITY, u"- infini"},
      {"every part", 2 + (3 * 3600 + 60 + 2) * CSeconde + 0.005 * CSeconde,
       u"2.12571765046296 soit 2 jours 3 heures 1 minute 2 secondes 5 millisecondes"},
      {"negative", -1.5, u"-1.5 soit - 1 jour 12 heures"},
      {"beyond the breakdown", 2e8, u"200000000 jours"},
  };
  for (const auto& c : cas) EXPECT_EQ(LFormateur.DureeEnChaine(c.Duree), c.Attendu) << c.Nom;

  TypeDuree d = 0;
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"NAN", d));
  EXPECT_TRUE(std::isnan(d));
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"+ infini", d));
  EXPECT_TRUE(EstDureeInfiniePositive(d));
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"- infini", d));
  EXPECT_TRUE(EstDureeInfinieNegative(d));
  // The written form is read back to exactly 1.5, so the words after the number do not disturb it.
  EXPECT_FALSE(LFormateur.TryChaineEnDuree(u"1.5 soit 1 jour 12 heures", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_TRUE(LFormateur.TryChaineEnDuree(u"1,5 soit", d));
  // The word for the undefined duration is matched with its case, unlike the units of the hour
  // formatters.
  EXPECT_TRUE(LFormateur.TryChaineEnDuree(u"nan", d));
}

TEST(FormateurDuree, RaisingForms) {
  TFormateurDureeEnHeuresEtMinutes LFormateur(u"h", u"", u"");
  // A refused text gives back the default unchanged, and the default is itself a duration in days.
  EXPECT_EQ(LFormateur.ChaineEnDureeDef(u"x", 7), 7);
  EXPECT_NEAR(LFormateur.ChaineEnDureeDef(u"1h", 7), 60 * CMinute, 1e-15);
  try {
    LFormateur.ChaineEnDuree(u"65");
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // sees only what ChaineEnDuree raised.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), Message(u"65", u"Nombre de minutes incorrect \"65\"."));
  }
}

// GrouperMilliers works on text and counts digits from the right of the whole part: "-1234,5"
// becomes "-1.234,5", with sign and decimals untouched. An empty separator returns the text as it
// came.
TEST(FormateurDuree, Grouping) {
  TReglagesPourTest LReglages;
  const struct {
    const char16_t *Texte, *Separateur, *Attendu;
  } cas[] = {
      {u"1234567", u" ", u"1 234 567"}, {u"-123,00", u" ", u"-123,00"}, {u"-1234,5", u".", u"-1.234,5"},
      {u"123456", u"", u"123456"},      {u"1000", u"'", u"1'000"},      {u"", u" ", u""},
  };
  for (const auto& c : cas) EXPECT_EQ(GrouperMilliers(c.Texte, c.Separateur), c.Attendu) << ChaineVersUtf8(c.Texte);
  EXPECT_EQ(EntierGroupeMilliers(-1500, u" "), u"-1 500");
  EXPECT_EQ(DeuxChiffres(7), u"07");
  EXPECT_EQ(DeuxChiffres(12), u"12");
}

}  // namespace

namespace {

// What a formatter writes it reads back to the same count of its unit.
TEST(FormateurDuree, RoundTrips) {
  TReglagesPourTest LReglages;
  TFormateurDureeEnHeuresEtMinutes LMinutes(u"h", u"", u" ");
  TFormateurDureeEnHeuresEtMinutesEtSecondes LSecondes(u"h", u"mn", u"s", u" ");
  TFormateurDureeEnHeuresEtCentiemes LCentiemes(u"");
  TFormateurDureeEnNombreDecimalDHeures LDecimales(u" ");
  // The range is 50000 hours on each side of zero. The step 997 shares no factor with 60, so the
  // minutes past the hour take all 60 values.
  for (int64_t m = -3000000; m <= 3000000; m += 997) {
    const TypeDuree d = m * CMinute;
    TypeDuree lu;
    ASSERT_FALSE(LMinutes.TryChaineEnDuree(LMinutes.DureeEnChaine(d), lu)) << m;
    EXPECT_EQ(DureeEnNombreUnites(lu, 1440), m);
    // Seven seconds are added for both signs, so a negative duration moves towards zero: the first
    // m expects -180000000 + 7 seconds.
    ASSERT_FALSE(LSecondes.TryChaineEnDuree(LSecondes.DureeEnChaine(d + 7.0 / 86400), lu)) << m;
    EXPECT_EQ(DureeEnNombreUnites(lu, 86400), m * 60 + 7);
    // A hundredth of an hour is 0.6 minute, so the written value is at most 0.3 minute off and
    // rounding to the nearest minute recovers m.
    ASSERT_FALSE(LCentiemes.TryChaineEnDuree(LCentiemes.DureeEnChaine(d), lu)) << m;
    EXPECT_EQ(DureeEnNombreUnites(lu, 1440), m);
    ASSERT_FALSE(LDecimales.TryChaineEnDuree(LDecimales.DureeEnChaine(d), lu)) << m;
    // This formatter does not go back to whole minutes, so the expected value is m rounded to a
    // hundredth of an hour: 5 minutes, 0.0833 h, would come back as 0.08.
    EXPECT_NEAR(lu * 24, std::round(m * 100.0 / 60) / 100, 1e-9) << m;
  }
}

}  // namespace

namespace {

// The error of a reading is one of our results: it travels as itself.
TEST(FormateurDuree, ErrorIsASerialisableError) {
  TFormateurDureeEnHeuresEtMinutes LFormateur(u"h", u"", u"");
  TypeDuree d;
  TypeErreurDuree e = LFormateur.TryChaineEnDuree(u"65", d);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->EstErreur());
  EXPECT_FALSE(e->EstAnnulation());
  EXPECT_EQ(e->NombreSousResultats(), 0);

  // Declared outside the block so that the object read is used after the formatter and its stream
  // are gone.
  TRef<IInterface> lu;
  {
    TPossede<TBinaryFormatter> f = NouveauPossede<TBinaryFormatter>();
    f->EcrireInterface(e.Get(), &TFSTout);
    // Writing leaves the position at the end, so the stream is rewound before reading. The
    // unchecked cast relies on a formatter built without a stream having made a memory stream of
    // its own.
    static_cast<TMemoryStream*>(f->GetFlux())->SetPosition(0);
    lu = f->LireInterface(&TFSTout, IErreur::IID);
  }
  TRef<IErreur> erreur = Supports<IErreur>(lu);
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetMessage(), Message(u"65", u"Nombre de minutes incorrect \"65\"."));
  // Asking for the concrete class proves that the error came back as its own type, not merely as
  // something that implements IErreur.
  auto* objet = dynamic_cast<TErreurChaineEnDuree*>(erreur.Get());
  ASSERT_NE(objet, nullptr);
  EXPECT_EQ(String(objet->ClassType().Nom), u"TErreurChaineEnDuree");
}

}  // namespace
