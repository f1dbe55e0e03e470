#include "spelling_qt/InstallationOrthographe.h"

#include <QTimer>

#include "CrochetTemporaire.h"
#include "SupportOrthographe.h"
#include "controls/ControlesStandard.h"
#include "controls/SaisirMemo.h"
#include "spelling_qt/FormSpellRichEdit.h"

namespace {

using FixtureInstallation = FixtureOrthographe;

// The spell-checking edit as the program's multi-line input, as the console's start-up hands it to the controls
// (app_qt/InstallationCrochets.cpp).
TEST_F(FixtureInstallation, LeMemoDuDialogueEstLEditOrthographique) {
  InstallerOrthographe();
  {
    const TCrochetTemporaire LMemo(DefinirFabriqueMemoTexte, FabriqueMemoTexteOrthographe(), nullptr);
    EXPECT_TRUE(VerificationOrthographeActive());
    ASSERT_TRUE(InstanciateurSpellRichEditDialog());
    TKVSpellRichEdit* LEdit = nullptr;
    GPreparationFicheMemo = [&](TFicheMemo* F) {
      LEdit = dynamic_cast<TKVSpellRichEdit*>(F->Memo());
      QTimer::singleShot(0, F, [F] {
        F->Memo()->SetTexte(u"le le chat");
        F->BtnValider()->OnClick(F->BtnValider());
      });
    };
    String LTexte = u"départ";
    EXPECT_TRUE(SaisirTexteMemo(u"Mémo", u"Texte :", 0, 0, 50, LTexte, true, u"", true));
    GPreparationFicheMemo = nullptr;
    ASSERT_NE(LEdit, nullptr);
    EXPECT_EQ(LTexte, u"le le chat");
    RetirerOrthographe();
  }

  EXPECT_FALSE(VerificationOrthographeActive());
  EXPECT_FALSE(InstanciateurSpellRichEditDialog());
  std::unique_ptr<TKVCustomMemoTexte> LPlain(CreerMemoTexte(nullptr));
  EXPECT_EQ(dynamic_cast<TKVSpellRichEdit*>(LPlain.get()), nullptr);
}

// The installation makes no checker (nothing of Enchant's at start-up); the first edit that needs one does,
// and a factory that fails there marks spell checking unavailable: the next edits no longer ask for it.
TEST_F(FixtureInstallation, LeCorrecteurNestFaitQueParLePremierEdit) {
  int LAppels = 0;
  bool LEchec = false;
  DefinirFabriqueCorrecteurs([&]() -> TRef<IFabriqueCorrecteurs> {
    ++LAppels;
    if (LEchec) throw ECorrecteurIndisponible(u"essai");
    return FFabrique;
  });
  InstallerOrthographe();
  EXPECT_EQ(LAppels, 0);
  EXPECT_FALSE(VerificationOrthographeIndisponible());
  for (const bool e : {false, true}) {
    SCOPED_TRACE(e ? "factory failing" : "factory answering");
    LEchec = e;
    LAppels = 0;
    std::unique_ptr<TKVSpellRichEdit> LPremier(Creer<TKVSpellRichEdit>(nullptr));
    EXPECT_EQ(LPremier->InitialiserCorrecteur(), !e);
    EXPECT_EQ(LAppels, 1);
    EXPECT_EQ(VerificationOrthographeIndisponible(), e);
    std::unique_ptr<TKVSpellRichEdit> LSecond(Creer<TKVSpellRichEdit>(nullptr));
    EXPECT_EQ(LSecond->InitialiserCorrecteur(), !e);
    EXPECT_EQ(LAppels, e ? 1 : 2);
  }
  RetirerOrthographe();
  ChangerVerificationOrthographeIndisponible(false);
}

}  // namespace
