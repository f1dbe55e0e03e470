#include "spelling_qt/InstallationOrthographe.h"

#include <QTimer>

#include "SupportOrthographe.h"
#include "controls/ControlesStandard.h"
#include "controls/SaisirMemo.h"
#include "spelling_qt/FormSpellRichEdit.h"

namespace {

using FixtureInstallation = FixtureOrthographe;

TEST_F(FixtureInstallation, LeMemoDuDialogueEstLEditOrthographique) {
  InstallerOrthographe();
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
  EXPECT_FALSE(VerificationOrthographeActive());
  EXPECT_FALSE(InstanciateurSpellRichEditDialog());
  std::unique_ptr<TKVCustomMemoTexte> LPlain(CreerMemoTexte(nullptr));
  EXPECT_EQ(dynamic_cast<TKVSpellRichEdit*>(LPlain.get()), nullptr);
}

}  // namespace
