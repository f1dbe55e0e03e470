// The integer edit's typing rules: bounds × typed text → accepted or refused,
// the minus sign, SetBornes, and the conversion of a whole text.
#include <gtest/gtest.h>

#include "base/Chaine.h"
#include "controls/ReglesEditEntier.h"

namespace {

// Types each character of a text at the end of what is there; the text kept.
String Taper(const TReglesEditEntier& R, StringView ATape, int& ARefus) {
  String L;
  for (char16_t C : ATape) {
    if (R.ToucheAcceptee(C, L, static_cast<int32_t>(L.size()), 0))
      L.push_back(C);
    else
      ++ARefus;
  }
  return L;
}

TEST(ReglesEditEntier, FrappeSelonLesBornes) {
  const struct {
    bool Negatif;
    int32_t Min, Max;
    const char16_t* Tape;
    const char16_t* Garde;
  } LCas[] = {
      // No bounds: any length, a minus sign only when allowed and first.
      {false, 0, 0, u"1234567890", u"1234567890"},
      {false, 0, 0, u"-12", u"12"},
      {true, 0, 0, u"-12", u"-12"},
      {true, 0, 0, u"1-2", u"12"},
      {true, 0, 0, u"--5", u"-5"},
      {true, 0, 0, u"a1.5 b", u"15"},
      // 0..100: three digits at most.
      {false, 0, 100, u"100", u"100"},
      {false, 0, 100, u"1000", u"100"},
      {false, 0, 100, u"999", u"999"},
      {true, 0, 100, u"-5", u"5"},  // SetBornes cleared the sign
      // -50..100: -50 and 100 fit, -500 does not.
      {true, -50, 100, u"-50", u"-50"},
      {true, -50, 100, u"100", u"100"},
      {true, -50, 100, u"-500", u"-50"},
      {true, -50, 100, u"1000", u"100"},
      // -1000..-10: negative only, the minimum's length.
      {true, -1000, -10, u"-1000", u"-1000"},
      {true, -1000, -10, u"-10000", u"-1000"},
      {true, -1000, -10, u"12345", u"12345"},  // a positive text heads for the minimum: 5 characters
  };
  for (const auto& C : LCas) {
    TReglesEditEntier R;
    R.SetBornes(C.Negatif, C.Min, C.Max);
    int LRefus = 0;
    const String LGarde = Taper(R, C.Tape, LRefus);
    EXPECT_EQ(LGarde, C.Garde) << ChaineVersUtf8(C.Tape) << " in " << C.Min << ".." << C.Max;
    EXPECT_EQ(static_cast<size_t>(LRefus), String(C.Tape).size() - LGarde.size()) << ChaineVersUtf8(C.Tape);
  }
}

TEST(ReglesEditEntier, SelectionRemplaceeEtRetourArriere) {
  TReglesEditEntier R;
  R.SetBornes(true, -50, 100);
  // "100" all selected: typing 9 replaces it.
  EXPECT_TRUE(R.ToucheAcceptee(u'9', u"100", 0, 3));
  EXPECT_EQ(TexteApresFrappe(u'9', u"100", 0, 3), u"9");
  // A fourth digit at the caret is refused; Backspace always passes.
  EXPECT_FALSE(R.ToucheAcceptee(u'9', u"100", 1, 0));
  EXPECT_TRUE(R.ToucheAcceptee(8, u"100", 3, 0));
  // A minus sign replacing the selected one is allowed; typed after a digit it is not.
  EXPECT_TRUE(R.ToucheAcceptee(u'-', u"-5", 0, 1));
  EXPECT_FALSE(R.ToucheAcceptee(u'-', u"5", 1, 0));
  EXPECT_FALSE(R.ToucheAcceptee(u'-', u"-5", 2, 0));
}

TEST(ReglesEditEntier, SetBornesEtDansBornes) {
  const struct {
    bool Negatif;
    int32_t Min, Max;
    bool NegatifGarde;
  } LCas[] = {
      {true, 0, 100, false}, {true, 0, 0, true}, {true, -50, 100, true}, {false, -50, 100, false}, {true, 5, 5, true}};
  for (const auto& C : LCas) {
    TReglesEditEntier R;
    R.SetBornes(C.Negatif, C.Min, C.Max);
    EXPECT_EQ(R.AutoriserNegatif, C.NegatifGarde) << C.Min << ".." << C.Max;
  }
  TReglesEditEntier R;
  EXPECT_TRUE(R.DansBornes(-7)) << "no bounds";
  R.SetBornes(true, -50, 100);
  EXPECT_TRUE(R.DansBornes(-50));
  EXPECT_TRUE(R.DansBornes(100));
  EXPECT_FALSE(R.DansBornes(101));
  EXPECT_FALSE(R.DansBornes(-51));
}

TEST(ReglesEditEntier, SignesEtConversion) {
  EXPECT_TRUE(TReglesEditEntier::SigneMoinsValide(u"-12"));
  EXPECT_TRUE(TReglesEditEntier::SigneMoinsValide(u"12"));
  EXPECT_FALSE(TReglesEditEntier::SigneMoinsValide(u"1-2"));
  EXPECT_FALSE(TReglesEditEntier::SigneMoinsValide(u"--2"));
  EXPECT_FALSE(TReglesEditEntier::CaracteresValides(u""));
  EXPECT_TRUE(TReglesEditEntier::CaracteresValides(u"-"));
  EXPECT_FALSE(TReglesEditEntier::CaracteresValides(u"1 2"));
  int32_t V = 42;
  EXPECT_FALSE(TexteVersEntier(u"-", V));
  EXPECT_FALSE(TexteVersEntier(u"", V));
  EXPECT_FALSE(TexteVersEntier(u"99999999999", V));
  EXPECT_EQ(V, 42);
  EXPECT_TRUE(TexteVersEntier(u"007", V));
  EXPECT_EQ(V, 7);
  EXPECT_TRUE(TexteVersEntier(u"-2147483648", V));
  EXPECT_EQ(V, INT32_MIN);
}

}  // namespace
