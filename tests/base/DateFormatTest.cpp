#include "base/DateFormat.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "ReglagesTest.h"
#include "base/DatesCiviles.h"
#include "base/Exceptions.h"
#include "base/FormatSettings.h"

namespace {

// The short-date format of the French locale as the C library gives it
// ("%d/%m/%Y"), by the locale command.
std::string FormatCourtDeLaLocale() {
  FILE* f = popen("LC_ALL=fr_FR.UTF-8 locale d_fmt 2>/dev/null", "r");
  if (!f) return {};
  char tampon[128] = {};
  std::string LTexte;
  while (fgets(tampon, sizeof tampon, f)) LTexte += tampon;
  pclose(f);
  while (!LTexte.empty() && (LTexte.back() == '\n' || LTexte.back() == '\r')) LTexte.pop_back();
  return LTexte;
}

// "%d/%m/%Y" in our notation: "dd/MM/yyyy", separator "/".
TFormatSettings ReglagesDepuisFormatC(const std::string& AFormatC) {
  TFormatSettings LReglages;
  String LFormat;
  char16_t LSeparateur = 0;
  for (size_t i = 0; i < AFormatC.size(); ++i) {
    if (AFormatC[i] == '%' && i + 1 < AFormatC.size()) {
      switch (AFormatC[++i]) {
        case 'd':
        case 'e':
          LFormat += u"dd";
          break;
        case 'm':
          LFormat += u"MM";
          break;
        case 'Y':
          LFormat += u"yyyy";
          break;
        case 'y':
          LFormat += u"yy";
          break;
      }
    } else {
      if (LSeparateur == 0) LSeparateur = static_cast<char16_t>(AFormatC[i]);
      LFormat.push_back(static_cast<char16_t>(AFormatC[i]));
    }
  }
  LReglages.ShortDateFormat = LFormat;
  LReglages.DateSeparator = LSeparateur;
  return LReglages;
}

class FrenchLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    FFormatC = FormatCourtDeLaLocale();
    FLocale = newlocale(LC_ALL_MASK, "fr_FR.UTF-8", nullptr);
    if (FFormatC.empty() || !FLocale) GTEST_SKIP() << "fr_FR.UTF-8 is not generated (scripts/install-deps)";
  }
  void TearDown() override {
    if (FLocale) freelocale(FLocale);
  }
  std::string FFormatC;
  locale_t FLocale = nullptr;
};

TEST_F(FrenchLocale, EntryFieldOfTheShortDate) {
  TReglagesPourTest LReglages(ReglagesDepuisFormatC(FFormatC));
  EXPECT_EQ(FFormatC, nl_langinfo_l(D_FMT, FLocale));
  String LAffichage, LMasque, LVide;
  DateSaisieSelonFormatCourt(LAffichage, LMasque, LVide);
  EXPECT_EQ(LAffichage, u"dd/mm/yyyy");
  EXPECT_EQ(LMasque, u"!90\\/90\\/0000;1;0");
  EXPECT_EQ(LVide, u"00/00/0000");
}

TEST_F(FrenchLocale, TypedDatesAgreeWithTheCLibrary) {
  TReglagesPourTest LReglages(ReglagesDepuisFormatC(FFormatC));
  for (const char* texte : {"31/12/2026", "1/2/2003", "29/02/2024", "07/06/1999", "15/7/2100"}) {
    struct tm LTm = {};
    ASSERT_NE(strptime_l(texte, FFormatC.c_str(), &LTm, FLocale), nullptr) << texte;
    uint16_t annee = 0, mois = 0, jour = 0;
    EXPECT_TRUE(DecomposerDateSaisie(Utf8VersChaine(texte), annee, mois, jour)) << texte;
    EXPECT_EQ(annee, LTm.tm_year + 1900) << texte;
    EXPECT_EQ(mois, LTm.tm_mon + 1) << texte;
    EXPECT_EQ(jour, LTm.tm_mday) << texte;
  }
}

TEST_F(FrenchLocale, WrittenDatesAgreeWithTheCLibrary) {
  TReglagesPourTest LReglages(ReglagesDepuisFormatC(FFormatC));
  // Every fortnight over a few centuries, with the weekday names of the locale.
  for (int jours = -36500; jours <= 80000; jours += 13) {
    const time_t t = static_cast<time_t>(jours - 25569) * 86400;
    struct tm LTm;
    gmtime_r(&t, &LTm);
    char attendu[128];
    strftime_l(attendu, sizeof attendu, "%a %A %d/%m/%Y", &LTm, FLocale);
    // 06:00 of that day: before 1899-12-30 the time counts away from zero.
    const TDateTime LDate = jours >= 0 ? jours + 0.25 : jours - 0.25;
    EXPECT_EQ(FormaterDate(u"ddd dddd dd/mm/yyyy", LDate), Utf8VersChaine(attendu)) << jours;
  }
}

TEST(DateFormat, EntryFieldByOrder) {
  const struct {
    const char* Nom;
    const char16_t* FormatCourt;
    char16_t Separateur;
    const char16_t *Affichage, *Masque, *Vide;
  } cas[] = {
      {"year first", u"yyyy-MM-dd", u'-', u"yyyy-mm-dd", u"!0000\\-90\\-90;1;0", u"0000-00-00"},
      {"day first", u"dd.MM.yyyy", u'.', u"dd.mm.yyyy", u"!90\\.90\\.0000;1;0", u"00.00.0000"},
      {"month first", u"M/d/yyyy", u'/', u"mm/dd/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000"},
      {"other order", u"yyyy/dd/MM", u'/', u"mm/dd/yyyy", u"!90\\/90\\/0000;1;0", u"00/00/0000"},
  };
  for (const auto& c : cas) {
    TFormatSettings r;
    r.ShortDateFormat = c.FormatCourt;
    r.DateSeparator = c.Separateur;
    TReglagesPourTest LReglages(r);
    String a, m, v;
    DateSaisieSelonFormatCourt(a, m, v);
    EXPECT_EQ(a, c.Affichage) << c.Nom;
    EXPECT_EQ(m, c.Masque) << c.Nom;
    EXPECT_EQ(v, c.Vide) << c.Nom;
  }
}

TEST(DateFormat, DecomposerDateSaisie) {
  TReglagesPourTest LReglages;  // dd/MM/yyyy
  const struct {
    const char* Nom;
    const char16_t* Texte;
    bool Resultat;
    uint16_t Annee, Mois, Jour;
  } cas[] = {
      {"day and month", u"31/12", true, 0, 12, 31},
      {"full date", u"5/6/2027", true, 2027, 6, 5},
      {"day only", u"14", true, 0, 0, 14},
      {"first number 0", u"0/12/2026", false, 2026, 12, 1},
      {"first part not a number", u"x/12/2026", false, 0, 0, 1},
      {"day clamped", u"45/13/2026", true, 2026, 12, 31},
      {"month clamped up", u"3/-4/2026", true, 2026, 1, 3},
      {"part not a number counts 0", u"3/ab/2026", true, 2026, 0, 3},
      {"empty", u"", false, 0, 0, 1},
  };
  for (const auto& c : cas) {
    uint16_t a = 99, m = 99, j = 99;
    EXPECT_EQ(DecomposerDateSaisie(c.Texte, a, m, j), c.Resultat) << c.Nom;
    EXPECT_EQ(a, c.Annee) << c.Nom;
    EXPECT_EQ(m, c.Mois) << c.Nom;
    EXPECT_EQ(j, c.Jour) << c.Nom;
  }

  TFormatSettings r;
  r.ShortDateFormat = u"yyyy-MM-dd";
  r.DateSeparator = u'-';
  TReglagesPourTest LAnneeDabord(r);
  uint16_t a, m, j;
  EXPECT_TRUE(DecomposerDateSaisie(u"2026-12-14", a, m, j));
  EXPECT_EQ(a, 2026);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(j, 14);
}

TEST(DateFormat, DateEnChaineSelonOptions) {
  TReglagesPourTest LReglages;                 // dd/MM/yyyy, French day names
  const TDateTime lundi = 46370.0 + 9.5 / 24;  // Monday 14 December 2026, 09:30
  const struct {
    const char* Nom;
    TypeDateTimeFormat Options;
    const char16_t* Attendu;
  } cas[] = {
      {"no option: day and month", {}, u"14/12"},
      {"four-digit year", {dfAnnee4Digits}, u"14/12/2026"},
      {"two-digit year", {dfAnnee2Digits}, u"14/12/26"},
      {"short weekday", {dfPrefixeNomJour}, u"lun. 14/12"},
      {"long weekday", {dfPrefixeNomJourLong, dfAnnee4Digits}, u"lundi 14/12/2026"},
      {"short wins over long", {dfPrefixeNomJour, dfPrefixeNomJourLong}, u"lun. 14/12"},
      {"with time", {dfAvecHeures}, u"14/12 à 09h30"},
  };
  for (const auto& c : cas) EXPECT_EQ(DateEnChaineSelonOptions(lundi, c.Options), c.Attendu) << c.Nom;
  EXPECT_EQ(HeureMinuteEnChaine(lundi), u"09h30");

  TFormatSettings r;
  r.ShortDateFormat = u"yyyy-MM-dd";
  r.DateSeparator = u'-';
  TReglagesPourTest LAnneeDabord(r);
  EXPECT_EQ(DateEnChaineSelonOptions(lundi, {}), u"12-14");
  EXPECT_EQ(DateEnChaineSelonOptions(lundi, {dfAnnee2Digits}), u"26-12-14");
}

}  // namespace

namespace {

// Dates against the C library's own calendar (timegm / gmtime), over a range of days
// that crosses leap years and centuries.
TEST(DatesCiviles, AccordAvecLaBibliothequeC) {
  for (int64_t j = -800; j < 80000; j += 37) {
    const time_t t = static_cast<time_t>((j - 25569) * 86400);
    tm LTm{};
    gmtime_r(&t, &LTm);
    const TypeDateCivile d = DecoderDate(static_cast<double>(j));
    ASSERT_EQ(d.Annee, LTm.tm_year + 1900) << j;
    ASSERT_EQ(d.Mois, LTm.tm_mon + 1) << j;
    ASSERT_EQ(d.Jour, LTm.tm_mday) << j;
    ASSERT_EQ(d.JourSemaine, LTm.tm_wday) << j;
    TDateTime r = 0;
    ASSERT_TRUE(EssayerEncoderDate(d.Annee, d.Mois, d.Jour, r));
    ASSERT_EQ(r, static_cast<double>(j));
  }
  TDateTime r = 7;
  EXPECT_FALSE(EssayerEncoderDate(2023, 2, 29, r));
  EXPECT_FALSE(EssayerEncoderDate(2024, 13, 1, r));
  EXPECT_EQ(r, 7);
  EXPECT_TRUE(EssayerEncoderDate(2000, 2, 29, r));
  EXPECT_THROW(EncoderDate(1900, 2, 29), EConvertError);
  // Months: the day kept where it exists, else the month's last; the time of day kept.
  EXPECT_EQ(IncrementerMois(EncoderDate(2024, 1, 31) + 0.5, 1), EncoderDate(2024, 2, 29) + 0.5);
  EXPECT_EQ(IncrementerMois(EncoderDate(2024, 3, 15), -15), EncoderDate(2022, 12, 15));
  EXPECT_EQ(IncrementerMois(EncoderDate(2024, 3, 15), 24), EncoderDate(2026, 3, 15));
}

TEST(DatesCiviles, LireUneDateEntiere) {
  struct TCas {
    const char* Nom;
    const char* Format;
    const char16_t* Texte;
    bool Lue;
    int Annee, Mois, Jour;
  };
  const TCas LCas[] = {
      {"jour mois annee", "dd/MM/yyyy", u"17/03/2024", true, 2024, 3, 17},
      {"espaces", "dd/MM/yyyy", u" 7/ 3/2024", true, 2024, 3, 7},
      {"annee d'abord", "yyyy-MM-dd", u"2024-03-17", true, 2024, 3, 17},
      {"mois d'abord", "M/d/yyyy", u"3/17/2024", true, 2024, 3, 17},
      {"date inexistante", "dd/MM/yyyy", u"31/02/2024", false, 0, 0, 0},
      {"incomplete", "dd/MM/yyyy", u"17/03", false, 0, 0, 0},
      {"lettres", "dd/MM/yyyy", u"17/mars/2024", false, 0, 0, 0},
      {"vide", "dd/MM/yyyy", u"", false, 0, 0, 0},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TFormatSettings LReglages;
    LReglages.ShortDateFormat = Utf8VersChaine(c.Format);
    LReglages.DateSeparator = LReglages.ShortDateFormat.find(u'-') != String::npos ? u'-' : u'/';
    TReglagesPourTest LTemporaire(LReglages);
    TDateTime d = 0;
    ASSERT_EQ(EssayerLireDate(c.Texte, d), c.Lue);
    if (c.Lue) {
      EXPECT_EQ(d, EncoderDate(c.Annee, c.Mois, c.Jour));
    }
  }
}

TEST(DatesCiviles, NomsDesMoisSelonLaLocale) {
  EXPECT_EQ(FormatSettingsDeLaLocale("fr_FR").LongMonthNames[7], u"août");
  EXPECT_EQ(FormatSettingsDeLaLocale("en_US").LongMonthNames[0], u"January");
  EXPECT_EQ(FormatSettingsDeLaLocale("de_DE").LongMonthNames[2], u"März");
}

}  // namespace
