// The spell-checking edit with its marks and the advanced dialog, in the light and the dark theme.
// With ORVIK_IMAGES_TEST=<folder> the captures are kept (edit-orthographe-clair-x1.png …); run
// under xvfb-run with QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=1 or 2 for docs/screenshots/.
#include <QCoreApplication>

#include "OutilsTestControles.h"
#include "SupportOrthographe.h"
#include "controls/SkinForm.h"
#include "drawing/GlypheTessFont.h"
#include "drawing/Theme.h"
#include "spelling_qt/FormSpellRichEdit.h"

namespace {

// The parameter is true for the dark theme and false for the light one.
class CapturesOrthographe : public FixtureOrthographe, public ::testing::WithParamInterface<bool> {
 protected:
  // The base fixture is set up first and torn down last; the font and theme must be in place
  // before a test creates its form.
  void SetUp() override {
    FixtureOrthographe::SetUp();
    ChargerPoliceTessFont();
    AppliquerThemeRessource(GetParam() ? CThemeSombre : CThemeClair, GetParam());
  }
  void TearDown() override {
    // The applied theme would outlast the test, so the light one is put back for those that
    // follow.
    AppliquerThemeRessource(CThemeClair, false);
    FixtureOrthographe::TearDown();
  }
  TEnvironnementGraphiqueTemporaire FEnv;
  // A fixed work area keeps the placement of forms independent of the real screen.
  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1600, 1200); }};
};

TEST_P(CapturesOrthographe, EditAvecMarques) {
  // Declared before the form, so the mode is in force when the form is created and is released
  // only after the form is destroyed.
  TModeSombreTemporaire LMode(GetParam());
  std::unique_ptr<TKVSkinForm> f(Creer<TKVSkinForm>(nullptr));
  f->SetCaption(u"Description du problème");
  f->SetClientWidth(420);
  f->SetClientHeight(150);
  auto* e = Creer<TKVSpellRichEdit>(f.get());
  e->SetParent(f.get());
  e->SetBounds(10, 10, 400, 130);
  e->SetMaxLength(200);
  e->SetWantReturns(false);
  e->SetTexte(u"le le chat dort dans la maison\nun chien mnage, voir https://exemple.fr/aide");
  f->Show();
  QCoreApplication::processEvents();
  e->InitialiserCorrecteur();
  ASSERT_TRUE(e->VerifierOrthographe());
  EXPECT_EQ(e->Marques().size(), 4u);  // le (repeated), dans, mnage, voir; none in the link
  // Position 14 lies inside "dort", which has no mark, so the caret does not sit in a marked word.
  e->SetSelStart(14);
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(f.get(), GetParam(), "edit-orthographe");
}

TEST_P(CapturesOrthographe, CorrecteurAvance) {
  TModeSombreTemporaire LMode(GetParam());
  std::unique_ptr<TFormSpellRichEdit> f(Creer<TFormSpellRichEdit>(nullptr, TypeParametresDialogueOrthographe{}));
  f->SetTexteDialogue(u"le chat dort dans la maison, un chien cjat le le jardin.");
  f->Show();
  QCoreApplication::processEvents();
  // Handling the first batch of events can post others; a second pass lets them through before the
  // state is read and the image taken.
  QCoreApplication::processEvents();
  // The first word in doubt, "dans", comes before the repeated "le", so the dialog opens on
  // suggestions and not on a deletion.
  EXPECT_EQ(f->Etat(), caSuggestions);
  VerifierEtGarderCaptureTheme(f.get(), GetParam(), "correcteur-avance");
}

INSTANTIATE_TEST_SUITE_P(Themes, CapturesOrthographe, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "sombre" : "clair"; });

}  // namespace
