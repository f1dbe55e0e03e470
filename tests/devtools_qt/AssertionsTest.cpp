// Failed assertions under the developer's handling, by option: the standard
// error, nothing without a debugger, or the question whose "Tjs ignorer"
// silences one place; and the debugger's evaluation buffer's quoted length.
#include "devtools_qt/DebugBreakPoint.h"

#include <gtest/gtest.h>

#include "CrochetTemporaire.h"
#include "base/Assertion.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"

namespace {

// The two assertions stand on separate lines so that they count as two places: ignoring place 0
// must leave place 1 asking. Another value of APlace fails nothing.
void Echouer(int APlace) {
  if (APlace == 0) ORVIK_ASSERT(false, u"premier");
  if (APlace == 1) ORVIK_ASSERT(false, u"second");
}

class Assertions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The options and the list of ignored places outlive a test, so the options are saved and the
    // list emptied here, and both are put back in TearDown.
    FAvant = OptionsLibrairies().assertions;
    OublierAssertionsIgnorees();
  }
  void TearDown() override {
    OublierAssertionsIgnorees();
    OptionsLibrairies().assertions = FAvant;
  }
  TypeOptionsAssertions FAvant;
  int FQuestions = 0;
  String FTitre;
  TypeReponseAssertion FReponse = TypeReponseAssertion::raContinuer;
  const TCrochetTemporaire FGestionnaire{DefinirGestionnaireAssertion, &GestionAssertion};
  // Stands in for the dialogue, so no window waits for an answer. FReponse is read at each
  // question, which lets a test change the answer between two failures. Being declared last, it is
  // destroyed before the fields its lambda writes.
  const TCrochetTemporaire FQuestion{DefinirQuestionAssertion,
                                     [this](StringView t, StringView, StringView) {
                                       ++FQuestions;
                                       FTitre = t;
                                       return FReponse;
                                     },
                                     nullptr};
};

TEST_F(Assertions, StandardLeveLErreur) {
  OptionsLibrairies().assertions.OptionAssertThreadPrincipal = cAssertStd;
  EXPECT_THROW(Echouer(0), EAssertionFailed);
  EXPECT_EQ(FQuestions, 0);
}

TEST_F(Assertions, Int3SansDebuggerNeFaitRien) {
  OptionsLibrairies().assertions.OptionAssertThreadPrincipal = cAssertAsmInt3;
  // The silence expected below holds only without a debugger, so the test stops here if one is
  // attached.
  ASSERT_FALSE(DebuggerPresent());
  EXPECT_NO_THROW(Echouer(0));
  EXPECT_EQ(FQuestions, 0);
}

TEST_F(Assertions, ToujoursIgnorerParPlace) {
  OptionsLibrairies().assertions.OptionAssertThreadPrincipal = cAssertDialogue;
  Echouer(0);
  EXPECT_EQ(FQuestions, 1);
  EXPECT_EQ(FTitre, u"Assertion non valide : premier");
  // The new answer counts from the next question: the second failure still asks, which brings the
  // count to 2, and the third one is silent.
  FReponse = TypeReponseAssertion::raToujoursIgnorer;
  Echouer(0);
  EXPECT_EQ(FQuestions, 2);
  Echouer(0);
  EXPECT_EQ(FQuestions, 2) << "la même place ne demande plus";
  Echouer(1);
  EXPECT_EQ(FQuestions, 3) << "une autre place demande";
  // Forgotten, every place asks again.
  OublierAssertionsIgnorees();
  Echouer(0);
  EXPECT_EQ(FQuestions, 4);
}

TEST(TextesAssertion, MessageOuLieu) {
  // A message of blanks counts as none: the title falls back to the file name and line, while the
  // confirmation keeps the full path.
  const TypeTextesAssertion a = TextesAssertion(u"  ", u"/src/x/Unite.cpp", 12);
  EXPECT_EQ(a.Titre, u"Assertion non valide : Unite.cpp (ligne 12)");
  EXPECT_EQ(a.Corps, u"Unite.cpp (ligne 12)\r\n\r\n(Aucun message)");
  EXPECT_EQ(a.Confirmation,
            u"Etes vous certains de vouloir désactiver cette assertion ?\r\n\r\n/src/x/Unite.cpp\r\nLigne : 12");
  EXPECT_EQ(TextesAssertion(u"Echec de l'assertion", u"U.cpp", 1).Titre, u"Echec de l'assertion");
  EXPECT_EQ(TextesAssertion(u"x > 0", u"U.cpp", 1).Corps, u"U.cpp (ligne 1)\r\n\r\nx > 0");
}

}  // namespace
