// The numeric edit under the French and the British locales: typing tables per
// value type (the separator the locale gives, repairs, refused characters and
// the tip's messages), the display of values, stepping by keys and wheel, the
// bounds (MaxValue 0 is no upper bound everywhere), the integer-digit limit,
// the unit text and the width; and the locale's separators against the C
// library's (the British locale generated in a folder of the test when the
// machine lacks it).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DossierEssai.h"
#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "ReglagesTest.h"
#include "base/FormatSettings.h"
#include "controls/EditionNumerique.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"

namespace {

// French writes decimals with a comma and British English with a point, so running a table under
// both shows whether the edit follows the locale or a fixed character.
const char* const CLocales[] = {"fr_FR", "en_GB"};

class EditionNumerique : public TestControles {
 protected:
  // Builds a focused edit ready for typing. The type is set before the decimals and bounds, which
  // are read according to it. A negative ADecimal keeps the edit's own number of decimals, two in
  // the tables below.
  TKVNumericEdit* Nouvelle(TypeValueType AType, double AMin = 0, double AMax = 0, int32_t ADecimal = -1) {
    auto* E = Dans<TKVNumericEdit>();
    E->SetWidth(120);
    E->SetValueType(AType);
    if (ADecimal >= 0) E->SetDecimal(ADecimal);
    E->SetMinValue(AMin);
    // For a time of day, 0 means that the edit keeps its own maximum, which is how the typing
    // table can expect the 23:59 message without giving a bound. For the other types 0 is written
    // as it is and stands for no upper bound.
    if (AType != vtTime || AMax != 0) E->SetMaxValue(AMax);
    E->SetFocus();
    return E;
  }
  // An empty result means that no tip is displayed, so an empty Message in the typing table checks
  // that nothing was reported.
  static String Tip(TKVNumericEdit* E) {
    return E->InfoAffichee() && E->FenetreInfo() != nullptr ? E->FenetreInfo()->Texte() : String();
  }
};

// 'D' stands for the locale's decimal separator.
String AvecSeparateur(const char16_t* ATexte) {
  // Reads the format settings in force at the moment of the call, so it has to run while the
  // locale under test is installed. No expected text may contain a real capital D.
  String r = ATexte;
  for (char16_t& c : r)
    if (c == u'D') c = FormatSettings().DecimalSeparator;
  return r;
}

// Keys: the characters typed, '\b' Backspace, '^' Up, 'v' Down, '<' Left, '>' Right.
void Frapper(TKVNumericEdit* E, StringView AFrappe) {
  // The characters are sent one by one, since each key can move the caret, change the selection or
  // repair the text before the next. The four movement signs cannot be typed as text through this
  // function; Backspace goes through the default branch.
  for (const char16_t c : AFrappe) {
    switch (c) {
      case u'^':
        ToucheQt(E, Qt::Key_Up);
        break;
      case u'v':
        ToucheQt(E, Qt::Key_Down);
        break;
      case u'<':
        ToucheQt(E, Qt::Key_Left);
        break;
      case u'>':
        ToucheQt(E, Qt::Key_Right);
        break;
      default:
        TaperTexte(E, String(1, c));
        break;
    }
  }
}

TEST_F(EditionNumerique, FrappeParTypeDeValeur) {
  // Marks the rows whose value is not checked. NaN differs from itself, hence std::isnan in the
  // loop and not a comparison.
  const double x = NAN;
  struct TypeCas {
    const char* Nom;
    TypeValueType Type;
    double Min, Max;
    const char16_t* Frappe;
    // The text stays as typed even when it is out of bounds: "12" in 0..10 is still shown as 12
    // while the value read is 10. Surplus digits are cut from the text itself.
    const char16_t* Texte;
    // Times and durations keep hours in the integer part and minutes in the hundredths, so 12:30
    // is 12.3. A single minute digit counts as tens: 9:3 is 9.3, that is 9:30.
    double Valeur;  // NaN: not checked
    const char16_t* Message;
  };
  // In "1,5,2" the first comma adds a 0 that the 5 replaces, giving 1D5. The second comma adds
  // nothing and moves the caret just after the first, so the 2 lands before the 5: 1D25. The minus
  // sign works as a switch wherever the caret is: "50-" gives -50, and a second sign removes the
  // first. The tenth digit of an integer without bounds is cut without a message, whereas the
  // fourth digit under a maximum of 100 brings the range message.
  const TypeCas LCas[] = {
      // Decimal numbers, two decimals.
      {"VirguleDonneUnZeroAEcraser", vtFloat, 0, 0, u"1,", u"1D0", 1, u""},
      {"ChiffreApresLaVirgule", vtFloat, 0, 0, u"1,5", u"1D5", 1.5, u""},
      {"TroisiemeDecimaleCoupee", vtFloat, 0, 0, u"1,573", u"1D57", 1.57,
       u"La partie fractionnaire est limitée à 2 chiffres"},
      {"PointDevientLeSeparateur", vtFloat, 0, 0, u"1.5", u"1D5", 1.5, u""},
      {"PointVirguleDevientLeSeparateur", vtFloat, 0, 0, u"2;5", u"2D5", 2.5, u""},
      {"SecondSeparateurPlaceLeCurseurApres", vtFloat, 0, 0, u"1,5,2", u"1D25", 1.25, u""},
      {"SeparateurSeulDonneZero", vtFloat, 0, 0, u",5", u"0D5", 0.5, u""},
      {"RetourArriereEfaceAussiLeSeparateur", vtFloat, 0, 0, u"1,5\b", u"1", 1, u""},
      {"LettreRefuseeDecimal", vtFloat, 0, 0, u"2x", u"2", 2,
       u"Seuls les chiffres et les caractères \", ; . -\" sont autorisés"},
      {"LettreRefuseeDecimalSansNegatifs", vtFloat, 0, 10, u"2x", u"2", 2,
       u"Seuls les chiffres et les caractères \", ; . \" sont autorisés"},
      {"SigneMoinsDevant", vtFloat, 0, 0, u"2,5-", u"-2D5", -2.5, u""},
      {"SigneMoinsRetire", vtFloat, 0, 0, u"2,5--", u"2D5", 2.5, u""},
      {"HorsBornesDecimal", vtFloat, 0, 10, u"12", u"12", 10,
       u"Les valeurs saisies doivent être comprises entre 0 et 10"},
      // Integers.
      {"EntierZerosDeTete", vtInteger, 0, 0, u"007", u"7", 7, u""},
      {"EntierMoinsRefuseAvecBornes", vtInteger, 0, 100, u"-", u"", x,
       u"Les valeurs saisies doivent être comprises entre 0 et 100"},
      {"EntierQuatriemeChiffreCoupe", vtInteger, 0, 100, u"1000", u"100", 100,
       u"Les valeurs saisies doivent être comprises entre 0 et 100"},
      {"EntierNegatifParLeSigne", vtInteger, -50, 100, u"50-", u"-50", -50, u""},
      {"EntierSousLeMinimum", vtInteger, -50, 100, u"60-", u"-60", -50,
       u"Les valeurs saisies doivent être comprises entre -50 et 100"},
      {"EntierLettreRefusee", vtInteger, 0, 0, u"1a", u"1", 1, u"Seuls les chiffres et le signe - sont autorisés"},
      {"EntierLettreSansNegatifs", vtInteger, 0, 100, u"1a", u"1", 1, u"Seuls les chiffres sont autorisés"},
      {"EntierSeparateurRefuse", vtInteger, 0, 0, u"1,", u"1", 1, u"Seuls les chiffres et le signe - sont autorisés"},
      {"EntierNeufChiffresSansBornes", vtInteger, 0, 0, u"1234567890", u"123456789", 123456789, u""},
      // Times of day.
      {"HeureSaisieContinue", vtTime, 0, 0, u"1230", u"12:30", 12.3, u""},
      {"HeureMinutesAuDelaDe59", vtTime, 0, 0, u"1275", u"12:75", x, u"Le nombre de minutes est limité à 59"},
      {"HeureAuDelaDe23", vtTime, 0, 0, u"2400", u"24:00", 23.59, u"Les valeurs saisies ne doivent pas dépasser 23:59"},
      {"HeureVirguleDevientDeuxPoints", vtTime, 0, 0, u"9,3", u"9:3", 9.3, u""},
      {"HeureLettreRefusee", vtTime, 0, 23.59, u"9h", u"9", 9,
       u"Seuls les chiffres et les caractères \", ; .  :\" sont autorisés"},
      // Durations.
      {"DureeSansLimiteDHeures", vtHours, 0, 0, u"123,5", u"123:5", 123.5, u""},
      {"DureeTroisiemeChiffreDesMinutesCoupe", vtHours, 0, 0, u"1,305", u"1:30", 1.3, u""},
      {"DureeLettreRefusee", vtHours, 0, 0, u"1x", u"1", 1,
       u"Seuls les chiffres et les caractères \", ; . - :\" sont autorisés"},
  };
  for (const char* LLocale : CLocales) {
    // A named local, so the locale lasts for the whole turn of the loop, including the expected
    // texts that AvecSeparateur builds.
    TReglagesPourTest LReglages(FormatSettingsDeLaLocale(LLocale));
    for (const TypeCas& C : LCas) {
      SCOPED_TRACE(std::string(LLocale) + " " + C.Nom);
      auto* E = Nouvelle(C.Type, C.Min, C.Max);
      // Empties what the new edit shows, so that the keys start from nothing.
      E->SetText(u"");
      Frapper(E, C.Frappe);
      EXPECT_EQ(E->GetText(), AvecSeparateur(C.Texte));
      if (!std::isnan(C.Valeur)) {
        // Hundredths such as 12.3 have no exact binary form, so the comparison allows a tiny
        // difference.
        EXPECT_NEAR(E->GetValue(), C.Valeur, 1e-9);
      }
      EXPECT_EQ(Tip(E), String(C.Message));
      // The next row starts with a fresh edit, without the tip or selection left by this one.
      delete E;
    }
  }
}

TEST_F(EditionNumerique, VirguleSelectionneLeZeroQueLeChiffreSuivantRemplace) {
  for (const char* LLocale : CLocales) {
    SCOPED_TRACE(LLocale);
    TReglagesPourTest LReglages(FormatSettingsDeLaLocale(LLocale));
    auto* E = Nouvelle(vtFloat);
    E->SetText(u"");
    TaperTexte(E, u"1,");
    // After "1," the text is 1D0 with the caret at 2 and the 0 selected. Typing 5 then gives 1D5
    // and not 1D50.
    EXPECT_EQ(E->GetSelStart(), 2);
    EXPECT_EQ(E->GetSelLength(), 1);
    EXPECT_EQ(E->GetSelText(), u"0");
    delete E;
  }
}

TEST_F(EditionNumerique, AffichageDesValeurs) {
  struct TypeCas {
    const char* Nom;
    TypeValueType Type;
    // Passed to SetShowDigits: 1.5 is shown as 1D50 when true and as 1D5 when false.
    bool Chiffres;
    double Valeur;
    const char16_t* Texte;
  };
  // Integers are truncated (12.7 gives 12) but decimals are rounded: 1.999 becomes 2.00, shown as
  // 2. The hours and minutes of a time are limited separately: 25.30 becomes 23:30 and not 23:59,
  // and the 75 minutes of 3.75 become 59 without carrying into the hours.
  const TypeCas LCas[] = {
      {"EntierTronque", vtInteger, false, 12.7, u"12"},
      {"DecimalSansZerosInutiles", vtFloat, false, 1.5, u"1D5"},
      {"DecimalEntier", vtFloat, false, 2, u"2"},
      {"DecimalTousLesChiffres", vtFloat, true, 1.5, u"1D50"},
      {"DecimalArrondiAuxDecimales", vtFloat, false, 1.999, u"2"},
      {"DureeHeuresMinutes", vtHours, true, 1.3, u"1:30"},
      {"HeureDuJour", vtTime, true, 7.05, u"07:05"},
      {"HeureDuJourBorneeA23", vtTime, true, 25.30, u"23:30"},
      {"MinutesAuDelaDe59", vtHours, true, 3.75, u"3:59"},
  };
  for (const char* LLocale : CLocales) {
    TReglagesPourTest LReglages(FormatSettingsDeLaLocale(LLocale));
    for (const TypeCas& C : LCas) {
      SCOPED_TRACE(std::string(LLocale) + " " + C.Nom);
      auto* E = Nouvelle(C.Type);
      E->SetShowDigits(C.Chiffres);
      E->SetValue(C.Valeur);
      EXPECT_EQ(E->GetText(), AvecSeparateur(C.Texte));
      delete E;
    }
  }
}

TEST_F(EditionNumerique, HeureVideAffiche00h00EnSortant) {
  auto* E = Nouvelle(vtTime);
  auto* Autre = Dans<TKVEdit>(10, 60);
  E->SetText(u"");
  EXPECT_TRUE(E->EstIndefini());
  // Moving the focus away is what fills the empty time. Until then the edit is undefined and its
  // text stays empty.
  Autre->SetFocus();
  EXPECT_EQ(E->GetText(), u"00:00");
  EXPECT_EQ(E->GetValue(), 0);
}

TEST_F(EditionNumerique, SortieReecritLaValeur) {
  TReglagesPourTest LReglages(FormatSettingsDeLaLocale("fr_FR"));
  auto* E = Nouvelle(vtHours);
  auto* Autre = Dans<TKVEdit>(10, 60);
  E->SetText(u"");
  // A duration gets no separator while typing, unlike a time of day where 1230 becomes 12:30, so
  // these digits are 1275 hours.
  TaperTexte(E, u"1275");
  Autre->SetFocus();
  // 12.75 has 75 minutes: kept at 59 on leaving.
  EXPECT_EQ(E->GetText(), u"1275:00");
  E->SetFocus();
  // The lone 7 counts as 70 minutes, which leaving the edit limits to 59.
  E->SetText(u"3:7");
  Autre->SetFocus();
  EXPECT_EQ(E->GetText(), u"3:59");
}

TEST_F(EditionNumerique, PasParLesFlechesEtLaMolette) {
  struct TypeCas {
    const char* Nom;
    TypeValueType Type;
    double Min, Max;
    double Depart;
    // The caret chooses the part that is stepped: before the separator the hours or units, after
    // it the minutes or hundredths.
    int32_t Curseur;
    const char16_t* Touches;
    const char16_t* Texte;
    const char* Evenements;  // U up, D down
  };
  // 3.59 with the caret in the minutes carries to 4:00, and 4.00 going down borrows to 3:59. 1.99
  // plus one hundredth is shown as 2, without its zeros. At a bound nothing changes and no event
  // is raised. One hour more than 23:10 would pass the end of the day, so the value stops at
  // 23:59; it did change, so the event is raised.
  const TypeCas LCas[] = {
      {"HeuresCurseurApresLeSeparateur", vtHours, 0, 0, 3.50, 2, u"^", u"3:51", "U"},
      {"HeuresPassageAlHeureSuivante", vtHours, 0, 0, 3.59, 4, u"^", u"4:00", "U"},
      {"HeuresCurseurAvantLeSeparateur", vtHours, 0, 0, 3.50, 0, u"^", u"4:50", "U"},
      {"HeuresDescenteSous00", vtHours, 0, 0, 4.00, 3, u"v", u"3:59", "D"},
      {"DecimalUnite", vtFloat, 0, 0, 1.25, 0, u"^", u"2D25", "U"},
      {"DecimalCentieme", vtFloat, 0, 0, 1.25, 4, u"^", u"1D26", "U"},
      {"DecimalCentiemeVersEntier", vtFloat, 0, 0, 1.99, 4, u"^", u"2", "U"},
      {"EntierAuMaximumResteLa", vtInteger, 0, 10, 10, 0, u"^", u"10", ""},
      {"EntierAuMinimum", vtInteger, 0, 10, 0, 0, u"v", u"0", ""},
      {"EntierDescente", vtInteger, 0, 0, 5, 0, u"vv", u"3", "DD"},
      {"HeureDuJourBloqueeA23h59", vtTime, 0, 0, 23.10, 0, u"^", u"23:59", "U"},
      {"MaximumZeroSansBorneHaute", vtInteger, 5, 0, 12, 0, u"^", u"13", "U"},
  };
  for (const char* LLocale : CLocales) {
    TReglagesPourTest LReglages(FormatSettingsDeLaLocale(LLocale));
    for (const TypeCas& C : LCas) {
      SCOPED_TRACE(std::string(LLocale) + " " + C.Nom);
      auto* E = Nouvelle(C.Type, C.Min, C.Max);
      // The handlers capture this string by reference, so it has to outlive the edit, which is
      // deleted before the end of the turn.
      std::string LEvenements;
      E->OnValueUp = [&](TComponent*) { LEvenements += 'U'; };
      E->OnValueDown = [&](TComponent*) { LEvenements += 'D'; };
      E->SetValue(C.Depart);
      // Set after the value, because the index refers to the text that SetValue has just written.
      E->SetSelStart(C.Curseur);
      Frapper(E, C.Touches);
      EXPECT_EQ(E->GetText(), AvecSeparateur(C.Texte));
      EXPECT_EQ(LEvenements, C.Evenements);
      delete E;
    }
  }
  // Page Up: ten steps; the wheel: one.
  auto* E = Nouvelle(vtInteger);
  E->SetValue(5);
  ToucheQt(E, Qt::Key_PageUp);
  EXPECT_EQ(E->GetText(), u"15");
  ToucheQt(E, Qt::Key_PageDown);
  EXPECT_EQ(E->GetText(), u"5");
  // An angle of 120 is one notch of an ordinary wheel in Qt, and a positive one turns away from
  // the user, so the value goes up by one.
  QWheelEvent LRoue(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(E->LigneQt(), &LRoue);
  EXPECT_EQ(E->GetText(), u"6");
  // Keys and wheel have separate switches; each is turned off, then tried, and the text must stay
  // at 6.
  E->SetSupportUpDownKeys(false);
  ToucheQt(E, Qt::Key_Up);
  EXPECT_EQ(E->GetText(), u"6");
  E->SetSupportUpDownWheel(false);
  QWheelEvent LRoue2(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(E->LigneQt(), &LRoue2);
  EXPECT_EQ(E->GetText(), u"6");
}

TEST_F(EditionNumerique, FlechesLaissentUnCaractereSelectionne) {
  TReglagesPourTest LReglages(FormatSettingsDeLaLocale("fr_FR"));
  auto* E = Nouvelle(vtTime);
  E->SetValue(12.30);
  E->SetSelStart(0);
  // The text is 12:30. The arrows move a one-character selection, and the separator is a stop like
  // the digits: 2, then the colon, then back to 2.
  ToucheQt(E, Qt::Key_Right);
  EXPECT_EQ(E->GetSelStart(), 1);
  EXPECT_EQ(E->GetSelText(), u"2");
  ToucheQt(E, Qt::Key_Right);
  EXPECT_EQ(E->GetSelText(), u":");
  ToucheQt(E, Qt::Key_Left);
  EXPECT_EQ(E->GetSelText(), u"2");
  // End and Home pick the last and the first character of a time.
  ToucheQt(E, Qt::Key_End);
  EXPECT_EQ(E->GetSelText(), u"0");
  EXPECT_EQ(E->GetSelStart(), 4);
  ToucheQt(E, Qt::Key_Home);
  EXPECT_EQ(E->GetSelText(), u"1");
  // The digit typed over the selection replaces it.
  ToucheQt(E, Qt::Key_Right);
  // Home and Right have left the 2 of 12:30 selected, so the 3 takes its place and the length of
  // the text does not change.
  TaperTexte(E, u"3");
  EXPECT_EQ(E->GetText(), u"13:30");
}

TEST_F(EditionNumerique, BornesEtChiffresEntiers) {
  auto* E = Nouvelle(vtInteger);
  // Without bounds an integer may have nine digits, the limit seen in the typing table.
  EXPECT_EQ(E->NbChiffresEntiers(), 9);
  E->SetMinValue(-12345);
  E->SetMaxValue(5);
  // The longer of the two bounds decides and its sign is not counted: -12345 gives 5 although the
  // maximum has one digit.
  EXPECT_EQ(E->NbChiffresEntiers(), 5);
  E->SetMinValue(0);
  E->SetMaxValue(100);
  EXPECT_EQ(E->NbChiffresEntiers(), 3);
  E->SetValueType(vtTime);
  // A time of day has two hour digits, whatever the bounds left from the integer type.
  EXPECT_EQ(E->NbChiffresEntiers(), 2);
  // The limits of the bounds themselves.
  E->SetMinValue(-5e12);
  // Bounds beyond the limit are brought back to it, with the same size on both sides.
  EXPECT_EQ(E->GetMinValue(), -TKVNumericEdit::CValeurLimite);
  E->SetMaxValue(5e12);
  EXPECT_EQ(E->GetMaxValue(), TKVNumericEdit::CValeurLimite);
}

TEST_F(EditionNumerique, MaximumZeroNeBornePasLaValeurParLeHaut) {
  auto* E = Nouvelle(vtInteger);
  E->SetMinValue(5);
  E->SetMaxValue(0);
  E->SetValue(12);
  EXPECT_EQ(E->GetText(), u"12");
  EXPECT_EQ(E->GetValue(), 12);
  // The minimum still holds when the maximum is 0: 3 is raised to 5, while 12 passed unchanged.
  E->SetValue(3);
  EXPECT_EQ(E->GetText(), u"5");
  // Typed above: no range message, the value read is the one shown.
  E->SetText(u"");
  TaperTexte(E, u"4000");
  EXPECT_EQ(E->GetValue(), 4000);
  EXPECT_EQ(E->GetText(), u"4000");
}

TEST_F(EditionNumerique, HeuresEtMinutes) {
  auto* E = Nouvelle(vtHours);
  // Read as 2 hours 15 minutes, not as 2.15 hours.
  E->SetValue(2.15);
  EXPECT_EQ(E->GetHours(), 2);
  EXPECT_EQ(E->GetMinutes(), 15);
  E->SetHours(5);
  EXPECT_NEAR(E->GetValue(), 5.15, 1e-9);
  // 75 minutes are cut to 59 and do not carry: the hours stay at 5.
  E->SetMinutes(75);
  EXPECT_NEAR(E->GetValue(), 5.59, 1e-9);
  auto* F = Nouvelle(vtFloat);
  F->SetValue(2.5);
  // For a type that is no time, the hours read as 0 and setting them leaves the value alone.
  EXPECT_EQ(F->GetHours(), 0);
  F->SetHours(4);
  EXPECT_EQ(F->GetValue(), 2.5);
}

TEST_F(EditionNumerique, SeparateurPersonnalise) {
  TReglagesPourTest LReglages(FormatSettingsDeLaLocale("fr_FR"));
  auto* E = Nouvelle(vtHours);
  E->SetValue(1.3);
  // The edit refuses a digit and the three characters that users may type in place of the
  // separator, and keeps the colon.
  for (char16_t c : {u',', u'.', u';', u'5'}) E->SetCustomSeparator(c);
  EXPECT_EQ(E->GetCustomSeparator(), u':');
  E->SetCustomSeparator(u'h');
  // An accepted separator rewrites the displayed text at once.
  EXPECT_EQ(E->GetText(), u"1h30");
  // While undefined, the undefined text with the new separator.
  E->SetText(u"");
  E->SetCustomSeparator(u':');
  // An undefined duration has one hour digit, whereas an empty time of day becomes 00:00.
  EXPECT_EQ(E->GetText(), u"0:00");
}

TEST_F(EditionNumerique, MessagesDErreurEtEvenement) {
  TReglagesPourTest LReglages(FormatSettingsDeLaLocale("fr_FR"));
  auto* E = Nouvelle(vtFloat, 0, 10);
  using TE = TKVNumericEdit::TInputErrors;
  // Several errors give one line each, every line ended by CR LF, the last one too. The minus sign
  // is missing from the list of characters because the minimum is 0.
  EXPECT_EQ(E->TexteErreurs(TE{TypeErreurSaisieNumerique::ieBadChar, TypeErreurSaisieNumerique::ieBadRange,
                               TypeErreurSaisieNumerique::ieDoublePrecision}),
            u"Seuls les chiffres et les caractères \", ; . \" sont autorisés\r\n"
            u"Les valeurs saisies doivent être comprises entre 0 et 10\r\n"
            u"La partie fractionnaire est limitée à 2 chiffres\r\n");
  TE LRecues;
  // The text comes by reference, so the handler can replace what the tip will show; the set tells
  // it which errors occurred.
  E->OnInputErrors = [&](TKVNumericEdit*, TE AErreurs, String& ATexte) {
    LRecues = AErreurs;
    ATexte = u"À revoir";
  };
  TaperTexte(E, u"z");
  EXPECT_TRUE(LRecues.Contains(TypeErreurSaisieNumerique::ieBadChar));
  EXPECT_EQ(Tip(E), u"À revoir");
}

TEST_F(EditionNumerique, UniteEtLargeurAutomatique) {
  auto* E = Nouvelle(vtInteger, 0, 100);
  // Measured before the unit is set, to check that the unit's zone takes its width from the typing
  // line.
  const int32_t LSansUnite = E->RectLigne().Width();
  E->SetUnitText(u"kg");
  EXPECT_TRUE(E->AvecZone());
  EXPECT_LT(E->RectLigne().Width(), LSansUnite);
  EXPECT_EQ(E->GetAlignment(), taRightJustify);
  E->SetAutoSize(true);
  // Fake metrics: every character is em / 2 wide (Arial 8 bold: 11 pixels, 5 wide).
  TFont LPolice;
  LPolice.Assign(E->Font());
  // The maximum of 100 allows three digits, measured as 999, with spaces around the number and the
  // unit. At 5 pixels a character, the nine characters take 45 pixels, and 4 more make 49.
  const int32_t w = TaillePoliceADpi(&LPolice, u" 999  kg ", 96).cx + 4;
  EXPECT_EQ(E->GetWidth(), w);
  EXPECT_EQ(E->GetHeight(), 20);
  E->SetUnitText(u"");
  EXPECT_FALSE(E->AvecZone());
}

// The C library's answer for a locale (LOCPATH may name a folder of generated locales).
std::string SeparateurGlibc(const std::string& ALocale, const std::string& AMot, const std::string& ALocPath) {
  // LC_ALL overrides the other locale variables of the environment, and the error output is
  // dropped so that the command's answer alone is read. LOCPATH is added when a folder is given.
  std::string LCommande = (ALocPath.empty() ? std::string() : "LOCPATH='" + ALocPath + "' ") + "LC_ALL=" + ALocale +
                          " locale " + AMot + " 2>/dev/null";
  std::string r;
  // If the command cannot be started, the result is an empty string.
  if (FILE* f = popen(LCommande.c_str(), "r")) {
    char b[64];
    while (fgets(b, sizeof b, f) != nullptr) r += b;
    pclose(f);
  }
  while (!r.empty() && (r.back() == '\n' || r.back() == '"')) r.pop_back();
  // The closing quote and line end are already gone; the opening quote is removed here, so quoted
  // and bare answers compare alike.
  if (!r.empty() && r.front() == '"') r.erase(0, 1);
  return r;
}

TEST(EditionNumeriqueLocale, SeparateursCommeLaBibliothequeC) {
  const std::string LDossier = CreerDossierTemporaireEssai("locales");
  for (const char* LLocale : CLocales) {
    SCOPED_TRACE(LLocale);
    const std::string LNom = std::string(LLocale) + ".UTF-8";
    std::string LLocPath;
    if (SeparateurGlibc(LNom, "decimal_point", "").empty()) {
      // Not installed on this machine: generated in the test's folder.
      LLocPath = LDossier;
      std::string LCommande = "localedef -i ";
      LCommande += LLocale;
      LCommande += " -f UTF-8 '";
      LCommande += LLocPath;
      LCommande += "/";
      LCommande += LNom;
      LCommande += "' >/dev/null 2>&1";
      // GTEST_SKIP leaves the test function, so the locales that follow in the list are not
      // compared either.
      if (std::system(LCommande.c_str()) != 0) GTEST_SKIP() << "localedef cannot build " << LLocale;
    }
    const TFormatSettings f = FormatSettingsDeLaLocale(LLocale);
    const std::string LDecimal = SeparateurGlibc(LNom, "decimal_point", LLocPath);
    // Must hold before the next line, which reads the first byte and widens it to a UTF-16
    // character.
    ASSERT_EQ(LDecimal.size(), 1u);
    EXPECT_EQ(f.DecimalSeparator, static_cast<char16_t>(LDecimal[0]));
    // The time separator of the C library's time format (%T and %R are %H:%M:%S and %H:%M).
    const std::string LHeure = SeparateurGlibc(LNom, "t_fmt", LLocPath);
    const size_t h = LHeure.find("%H");
    // %T and %R imply a colon. Otherwise the character just after %H is taken: in "%H.%M" that is
    // index 2, the point. A format without hours, or one that ends with them, gives 0.
    const char LSeparateur = LHeure.find("%T") != std::string::npos || LHeure.find("%R") != std::string::npos ? ':'
                             : h != std::string::npos && h + 2 < LHeure.size() ? LHeure[h + 2]
                                                                               : 0;
    EXPECT_EQ(f.TimeSeparator, static_cast<char16_t>(LSeparateur)) << LHeure;
  }
}

}  // namespace
