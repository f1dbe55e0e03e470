/*
 * Drives the correction dialog from its first doubtful word to its closing, mostly without a modal
 * loop so that a test can act between two steps. A correction, an ignored word or an added word
 * moves the dialog to the next doubtful word, and it closes itself with OK when none is left.
 * Closing by button goes through the length question and the caller's check, either of which can
 * keep the dialog open. Two tests go through the instantiator instead and do run the real modal
 * path.
 */
#include "spelling_qt/FormSpellRichEdit.h"

#include <memory>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include "CrochetTemporaire.h"
#include "SupportOrthographe.h"

#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/ListBox.h"
#include "drawing/PontQt.h"

namespace {

class FixtureDialogue : public FixtureOrthographe {
 protected:
  // A dialog shown without its modal loop, at its first doubtful word.
  std::unique_ptr<TFormSpellRichEdit> Dialogue(StringView ATexte, int32_t ALimite = 0,
                                               TVerificationFermetureDialogue AVerification = nullptr) {
    TypeParametresDialogueOrthographe p;
    p.Verification = std::move(AVerification);
    std::unique_ptr<TFormSpellRichEdit> f(Creer<TFormSpellRichEdit>(nullptr, std::move(p)));
    // Text and advised length go in before Show, and processEvents handles what showing has
    // queued, so the caller finds the dialog already on its first word. A limit of 0 sets no
    // maximum.
    f->SetTexteDialogue(ATexte);
    f->SetLongueurConseillee(ALimite);
    f->Show();
    QCoreApplication::processEvents();
    return f;
  }
};

// The three words are all known to the fake checker. With a doubtful word the call would wait for
// a user, so returning at all is part of the test.
TEST_F(FixtureDialogue, ModeZeroSansMotDouteuxFermeAussitotAvecOk) {
  auto LInstanciateur = NouveauRef<TInstanciateurRichEditDialog>(true);
  String LSortie;
  EXPECT_TRUE(LInstanciateur->AfficherDialogue(nullptr, 0, TRect(), 0, 2, u"le chat dort", LSortie, nullptr, nullptr,
                                               nullptr, 0));
  EXPECT_EQ(LSortie, u"le chat dort");
  EXPECT_EQ(LInstanciateur->FicheAffichee(), nullptr);
}

// For a repeated word the list starts with a deletion marker at index 0 rather than a spelling
// suggestion. That is why Apply is disabled and the double click removes one "le" instead of
// replacing it.
TEST_F(FixtureDialogue, DoublonMarqueurEnTeteBoutonsInactifsEtSuppression) {
  auto f = Dialogue(u"le le chat");
  EXPECT_EQ(f->Etat(), caSupprimer);
  ASSERT_EQ(f->IndiceMarqueur(), 0);
  EXPECT_EQ(f->ListboxSuggestions->Item(0), u"Supprimer le mot en doublon");
  EXPECT_FALSE(f->BtnIgnoreAll->GetEnabled());
  EXPECT_FALSE(f->BtnAppliquerCorrection->GetEnabled());
  EXPECT_FALSE(f->BtnLangues->GetVisible());
  f->ListboxSuggestionsDblClick();  // the marker, selected first
  EXPECT_EQ(f->RichEditCorrecteurSaisie->GetTexte(), u"le chat");
  // No doubtful word is left: the dialog closed with OK.
  EXPECT_EQ(f->GetModalResult(), mrOk);
  EXPECT_TRUE(f->EstModifie());
}

// Walks through three doubtful words with a different way out for each: cjat is replaced, zorglub
// ignored, mnage added. The selected text shows which word the dialog has reached; after the
// third, nothing is left and it closes.
TEST_F(FixtureDialogue, SuggestionsAppliquerIgnorerAjouter) {
  auto f = Dialogue(u"un cjat zorglub mnage");
  EXPECT_EQ(f->Etat(), caSuggestions);
  EXPECT_EQ(f->BtnAdd->GetCaption(), u"Ajouter au dictionnaire (Français)");
  EXPECT_TRUE(f->BtnIgnoreAll->GetEnabled());
  ASSERT_EQ(f->ListboxSuggestions->ItemCount(), 1);
  EXPECT_EQ(f->ListboxSuggestions->Item(0), u"chat");
  EXPECT_TRUE(f->BtnAppliquerCorrection->GetEnabled());
  f->BtnAppliquerCorrection->OnClick(f->BtnAppliquerCorrection);
  EXPECT_EQ(f->RichEditCorrecteurSaisie->GetTexte(), u"un chat zorglub mnage");
  EXPECT_EQ(QStringVersChaine(f->RichEditCorrecteurSaisie->Editeur()->textCursor().selectedText()), u"zorglub");
  f->BtnIgnoreAll->OnClick(f->BtnIgnoreAll);
  EXPECT_EQ(QStringVersChaine(f->RichEditCorrecteurSaisie->Editeur()->textCursor().selectedText()), u"mnage");
  f->BtnAdd->OnClick(f->BtnAdd);
  // The last checker made by the fake factory is the one this dialog uses, and it records the
  // words added to it.
  EXPECT_EQ(FFabrique->Derniers.back()->Ajoutes, std::vector<String>{u"mnage"});
  EXPECT_EQ(f->GetModalResult(), mrOk);
}

TEST_F(FixtureDialogue, DoubleClicMontreLesSuggestionsDuMotSelectionne) {
  auto f = Dialogue(u"un cjat dort");
  QWidget* v = f->RichEditCorrecteurSaisie->Editeur()->viewport();
  const auto Souris = [v](QEvent::Type AType) {
    // Sent to the viewport, which is where a Qt text edit receives its mouse events. A release
    // must report no button still held, unlike a press or a double click.
    QMouseEvent e(AType, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                  AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &e);
  };
  // A click resets the state.
  EXPECT_EQ(f->Etat(), caSuggestions);
  Souris(QEvent::MouseButtonPress);
  Souris(QEvent::MouseButtonRelease);
  EXPECT_EQ(f->Etat(), caAucune);
  EXPECT_EQ(f->ListboxSuggestions->ItemCount(), 0);
  // A double click shows the suggestions of the selected word.
  Souris(QEvent::MouseButtonPress);
  Souris(QEvent::MouseButtonRelease);
  Souris(QEvent::MouseButtonDblClick);
  // Set between the double click and its release because the release reads the selection:
  // characters 3 to 6 are "cjat", whatever word the click at (2, 2) picked.
  f->RichEditCorrecteurSaisie->SetSelStart(3);
  f->RichEditCorrecteurSaisie->SetSelLength(4);
  Souris(QEvent::MouseButtonRelease);
  EXPECT_EQ(f->Etat(), caSuggestions);
  ASSERT_EQ(f->ListboxSuggestions->ItemCount(), 1);
  EXPECT_EQ(f->ListboxSuggestions->Item(0), u"chat");
  // Releasing an arrow key shows the suggestions of the selection; Return in the list applies one.
  Souris(QEvent::MouseButtonPress);
  Souris(QEvent::MouseButtonRelease);
  EXPECT_EQ(f->Etat(), caAucune);
  f->RichEditCorrecteurSaisie->SetSelStart(3);
  f->RichEditCorrecteurSaisie->SetSelLength(4);
  // The key event itself moves nothing; the selection set just above is what the dialog looks up
  // on release.
  QKeyEvent LFleche(QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
  QApplication::sendEvent(f->RichEditCorrecteurSaisie->Editeur(), &LFleche);
  EXPECT_EQ(f->Etat(), caSuggestions);
  EXPECT_EQ(f->ListboxSuggestions->GetItemIndex(), 0);
  // Shift+Return must leave the text alone; the same key without a modifier applies the selected
  // suggestion.
  QKeyEvent LMajEntree(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
  QApplication::sendEvent(f->ListboxSuggestions->ListeQt(), &LMajEntree);
  EXPECT_EQ(f->RichEditCorrecteurSaisie->GetTexte(), u"un cjat dort");
  QKeyEvent LEntree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(f->ListboxSuggestions->ListeQt(), &LEntree);
  EXPECT_EQ(f->RichEditCorrecteurSaisie->GetTexte(), u"un chat dort");
  EXPECT_EQ(f->GetModalResult(), mrOk);
}

TEST_F(FixtureDialogue, TexteTropLongQuestionALaFermeture) {
  // Stands for any answer other than yes. The service captures it by reference, so changing it
  // later changes the reply to the second question.
  int32_t LReponse = CResultatMessageOui + 1;
  std::vector<String> LQuestions;
  const TCrochetTemporaire LService(DefinirServiceMessageSimple,
                                    [&](const String& AMessage, const String&, int32_t, uint32_t) {
                                      LQuestions.push_back(AMessage);
                                      return LReponse;
                                    },
                                    {});
  const String LTexte = u"chat " + String(99, u'a');  // 104 characters, one doubtful word
  ASSERT_EQ(LTexte.size(), 104u);
  auto f = Dialogue(LTexte, 100);
  f->BtnFermerClick();
  ASSERT_EQ(LQuestions.size(), 1u);
  EXPECT_EQ(LQuestions[0], u"Le texte corrigé est plus long que le maximum autorisé, il va être tronqué");
  EXPECT_NE(f->GetModalResult(), mrOk);
  // After a refusal the excess is selected: 104 characters against 100 leave 4, starting at 100.
  EXPECT_EQ(f->RichEditCorrecteurSaisie->GetSelStart(), 100);
  EXPECT_EQ(f->RichEditCorrecteurSaisie->GetSelLength(), 4);
  LReponse = CResultatMessageOui;
  f->BtnFermerClick();
  EXPECT_EQ(f->GetModalResult(), mrOk);
  EXPECT_EQ(f->GetTexteDialogue(), LTexte.substr(0, 100));
}

TEST_F(FixtureDialogue, VerificationDeFermetureRefuseeVaAuMotSuivant) {
  int LAppels = 0;
  // Refuses the first closing and accepts the second. After the refusal the search resumes and
  // finds "cjat" again, the only word, so the dialog is back on its suggestions.
  auto f = Dialogue(u"cjat", 0, [&](ISpellRichEditDialog* d) {
    ++LAppels;
    EXPECT_EQ(d->GetTexteDialogue(), u"cjat");
    return LAppels > 1;
  });
  f->BtnFermerClick();
  EXPECT_EQ(LAppels, 1);
  EXPECT_NE(f->GetModalResult(), mrOk);
  EXPECT_EQ(f->Etat(), caSuggestions);
  f->BtnFermerClick();
  EXPECT_EQ(f->GetModalResult(), mrOk);
}

TEST_F(FixtureDialogue, LeMenuDeLEditOuvreLeDialogueParLInstanciateur) {
  auto LInstanciateur = NouveauRef<TInstanciateurRichEditDialog>(true);
  // The hook takes a bare pointer. Being declared after the reference that owns the instantiator,
  // it is undone before that reference is released.
  const TCrochetTemporaire LDialogue(DefinirInstanciateurSpellRichEditDialog, LInstanciateur.Get(), nullptr);
  LInstanciateur->SurCreation = [](TFormSpellRichEdit* f) {
    // Click does not return before the dialog closes, so the closing has to be queued beforehand.
    // The zero timer fires inside the modal loop, and with f as its context it is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, f, [f] {
      String LAncien;
      f->RichEditCorrecteurSaisie->SetTexte(u"le chat dort");
      f->BtnFermerClick();
    });
  };
  std::unique_ptr<TKVSpellRichEdit> e(Edit(u"le cjat dort"));
  ASSERT_TRUE(e->PreparerMenuContextuel(TPoint{-1, -1}));
  EXPECT_TRUE(e->ItemCorrecteurAvance()->GetVisible());
  e->ItemCorrecteurAvance()->Click();
  EXPECT_EQ(e->GetTexte(), u"le chat dort");
  // The text brought back from the dialog counts as a modification of the edit, as typing does.
  EXPECT_EQ(e->EtatModification(), 1);
}

}  // namespace
