// The integer edit's typing rules: bounds × typed text → accepted or refused,
// the minus sign, SetBornes, and the conversion of a whole text; then the edit
// itself under real key events: the text and value kept, the beeps, the value
// after a change or a focus loss, the empty and undefined texts.
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QLineEdit>

#include "CrochetTemporaire.h"
#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "base/Chaine.h"
#include "controls/EditEntier.h"
#include "controls/ReglesEditEntier.h"

namespace {

// Types each character of a text at the end of what is there; the text kept.
String TaperSelonRegles(const TReglesEditEntier& R, StringView ATape, int& ARefus) {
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
    const String LGarde = TaperSelonRegles(R, C.Tape, LRefus);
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

// --- The edit ------------------------------------------------------------------

class EditEntier : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FEdit = Dans<TKVEditEntier>();
    FEdit->SetBounds(10, 10, 120, 20);
    FEdit->OnChange = [this](TComponent*) { ++FChangements; };
  }
  void Quitter() {
    QFocusEvent E(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(FEdit->LigneQt(), &E);
  }
  TKVEditEntier* FEdit = nullptr;
  int FBips = 0;
  int FChangements = 0;
  const TCrochetTemporaire FRefus{TKVEditEntier::SignalRefus, [this] { ++FBips; }};
};

TEST_F(EditEntier, FrappeValeurEtBips) {
  const struct {
    bool Negatif;
    int32_t Min, Max;
    const char16_t* Tape;
    const char16_t* Texte;
    int32_t Valeur;
    int Bips;
  } LCas[] = {
      {false, 0, 0, u"1234", u"1234", 1234, 0},  {false, 0, 0, u"12a3", u"123", 123, 1},
      {false, 0, 100, u"1000", u"100", 100, 1},  {true, 0, 100, u"-7", u"7", 7, 1},
      {true, -50, 100, u"-500", u"-50", -50, 1}, {true, -50, 100, u"-", u"-", 0, 0},
      {true, 0, 0, u"5-", u"5", 5, 1},           {true, 0, 0, u"12\b\b-3", u"-3", -3, 0},
      {true, -50, 100, u"99\b1", u"91", 91, 0},
  };
  for (const auto& C : LCas) {
    SCOPED_TRACE(ChaineVersUtf8(C.Tape));
    FEdit->SetBornes(C.Negatif, C.Min, C.Max);
    FEdit->SetValeur(0);
    FEdit->SetText(u"");
    FBips = 0;
    TaperTexte(FEdit, C.Tape);  // "\b": Backspace
    EXPECT_EQ(FEdit->GetText(), C.Texte);
    EXPECT_EQ(FEdit->GetValeur(), C.Valeur);
    EXPECT_EQ(FBips, C.Bips);
  }
}

TEST_F(EditEntier, ValeurTexteEtChangements) {
  EXPECT_EQ(FEdit->GetValeur(), 0);
  EXPECT_EQ(FEdit->GetTexteIndefini(), u"XXX");
  EXPECT_TRUE(FEdit->LigneQt()->alignment() & Qt::AlignRight);
  FEdit->SetValeur(-42);
  EXPECT_EQ(FEdit->GetText(), u"-42");
  EXPECT_FALSE(FEdit->EnMiseAJour());
  const int LAvant = FChangements;
  // A text that breaks the rules (pasted) is replaced by the value's.
  FEdit->LigneQt()->setText("4x2");
  EXPECT_EQ(FEdit->GetText(), u"-42");
  EXPECT_EQ(FEdit->GetValeur(), -42);
  EXPECT_GT(FChangements, LAvant) << "the change notification follows in every case";
  // Leaving the edit writes the value's text: 007 shows as 7, a lone sign the last value.
  FEdit->SetBornes(true, 0, 0);
  FEdit->LigneQt()->setText("007");
  EXPECT_EQ(FEdit->GetValeur(), 7);
  Quitter();
  EXPECT_EQ(FEdit->GetText(), u"7");
  FEdit->LigneQt()->setText("-");
  EXPECT_EQ(FEdit->GetValeur(), 7);
  Quitter();
  EXPECT_EQ(FEdit->GetText(), u"7");
  // Bounds are the caller's to check.
  FEdit->SetBornes(false, 10, 20);
  EXPECT_FALSE(FEdit->DansBornes());
  FEdit->SetValeur(15);
  EXPECT_TRUE(FEdit->DansBornes());
}

TEST_F(EditEntier, TexteVideEtIndefini) {
  for (bool LVide : {true, false}) {
    FEdit->AutoriserVide = LVide;
    FEdit->SetValeur(12);
    FEdit->LigneQt()->setText("");
    EXPECT_TRUE(FEdit->EstVide());
    EXPECT_EQ(FEdit->GetValeur(), LVide ? 0 : 12);
  }
  FEdit->SetValeur(5);
  FEdit->SetIndefini(u"");
  EXPECT_EQ(FEdit->GetText(), u"XXX");
  EXPECT_EQ(FEdit->GetValeur(), 0);
  EXPECT_TRUE(FEdit->EstIndefini());
  Quitter();
  EXPECT_EQ(FEdit->GetText(), u"XXX") << "leaving keeps the undefined word";
  // Written by a caller during an update: the word in lower case still counts.
  FEdit->SetEnMiseAJour(true);
  FEdit->SetText(u"xxx");
  FEdit->SetEnMiseAJour(false);
  EXPECT_TRUE(FEdit->EstIndefini());
  // Otherwise a word is not a number: the value's text comes back.
  FEdit->SetText(u"abc");
  EXPECT_EQ(FEdit->GetText(), u"0");
  FEdit->SetIndefini(u"Aucun");
  EXPECT_EQ(FEdit->GetText(), u"Aucun");
  EXPECT_TRUE(FEdit->EstIndefini());
}

TEST_F(EditEntier, TouchesVoulues) {
  for (int K : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Up,
                Qt::Key_Right, Qt::Key_Down}) {
    EXPECT_TRUE(TKVEditEntier::ToucheVoulue(K)) << K;
    QKeyEvent E(QEvent::ShortcutOverride, K, Qt::NoModifier);
    E.ignore();
    QCoreApplication::sendEvent(FEdit->LigneQt(), &E);
    EXPECT_TRUE(E.isAccepted()) << K;
  }
  EXPECT_FALSE(TKVEditEntier::ToucheVoulue(Qt::Key_F1));
  // Enter and Escape reach the key handlers without a beep.
  std::vector<uint16_t> LTouches;
  FEdit->OnKeyDown = [&](TComponent*, uint16_t& K, TShiftState) { LTouches.push_back(K); };
  ToucheQt(FEdit, Qt::Key_Return, Qt::NoModifier, "\r");
  ToucheQt(FEdit, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  EXPECT_EQ(LTouches, (std::vector<uint16_t>{VK_RETURN, VK_ESCAPE}));
  EXPECT_EQ(FBips, 0);
}

}  // namespace
