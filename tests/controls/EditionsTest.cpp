// The library's edits: the height held at the DPI, the placeholder, the tip
// (read-only and paste messages, its five seconds, what hides it), the zone
// button's press and release, the Enter protocol; the password edit's reveal
// and clear buttons, its echo mode and what it refuses to let out; the mask
// edit's translation of the VCL's masks, its text and its validation.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <string>

#include "EchelleEcranTest.h"
#include "FrappeTest.h"
#include "OutilsTestControles.h"
#include "ReglagesTest.h"
#include "controls/Edition.h"
#include "controls/EditionMasque.h"
#include "controls/EditionMotDePasse.h"
#include "drawing/GlypheTessFont.h"

namespace {

// Drives real edits through simulated keys and mouse, then checks their text, geometry, tip and
// painted pixels. A test creates its controls with Dans, gives one the focus before typing into
// it, and sends input to the inner Qt line or to the zone button. Delays are played by moving
// FTemps forward, so no test waits for five real seconds. Event handlers append letters to a local
// journal, which makes the order of calls part of what is compared. The clipboard outlives a test,
// so a test that reads or pastes from it first puts a known text there.
class Editions : public TestControles {
 protected:
  // Gives an empty string when no tip is shown, so comparing with a message checks both that the
  // tip is visible and what it says. The window is tested for null before its text is read.
  static String Tip(TKVCustomEdit* E) {
    return E->InfoAffichee() && E->FenetreInfo() != nullptr ? E->FenetreInfo()->Texte() : String();
  }
};

TEST_F(Editions, HauteurSelonLeDpiQuelleQueSoitLaDemande) {
  auto* E = Dans<TKVEdit>();
  E->SetBounds(10, 10, 100, 50);
  EXPECT_EQ(E->GetHeight(), 20);
  EXPECT_EQ(E->GetWidth(), 100);
  // Only edits created from here on start at 144 DPI. E already exists and has to be rescaled by
  // ChangeScale: 20 * 144 / 96 = 30, the height G gets at creation whatever it asks for.
  FEnv->PPIEcran = PPIEcranLogique(144);
  auto* G = Dans<TKVEdit>();
  G->SetHeight(12);
  EXPECT_EQ(G->GetHeight(), 30);
  E->ChangeScale(144, 96);
  EXPECT_EQ(E->GetHeight(), 30);
}

TEST_F(Editions, TexteVideDisparaitAuPremierCaractere) {
  auto* E = Dans<TKVEdit>();
  E->SetWidth(150);
  auto Image = [&] { return E->LigneQt()->grab().toImage(); };
  const QImage LSans = Image();
  E->SetTexteVide(u"Rechercher");
  const QImage LAvec = Image();
  EXPECT_NE(LSans, LAvec);
  GarderImageTest(LAvec, "edition-texte-vide");
  E->SetFocus();
  TaperTexte(E, u"a");
  // Taken with the placeholder set and one character typed. Clearing the placeholder must then
  // change no pixel, which proves it was no longer painted.
  const QImage LTapeAvec = Image();
  E->SetTexteVide(u"");
  EXPECT_EQ(Image(), LTapeAvec);
  // Emptied: it comes back.
  E->SetTexteVide(u"Rechercher");
  // The backspace removes the only character. The picture must equal the one taken before the edit
  // had the focus, so the placeholder shows in a focused edit too.
  TaperTexte(E, u"\b");
  EXPECT_EQ(Image(), LAvec);
}

TEST_F(Editions, MessagesDuTipEtSesCinqSecondes) {
  auto* E = Dans<TKVEdit>();
  E->SetReadOnly(true);
  E->SetFocus();
  // Tab carries a text, "\t", but is navigation and not an attempt to modify, so it must not raise
  // the read-only tip. The focus is set again afterwards because Tab may have moved it.
  ToucheQt(E, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  EXPECT_FALSE(E->InfoAffichee());
  E->SetFocus();
  TaperTexte(E, u"x");
  EXPECT_EQ(Tip(E), u"Ce champ ne peut pas être modifié");
  EXPECT_EQ(E->GetText(), u"");
  // 4900 ms leaves the tip up and the next 100 ms reach its limit of 5000. No timer may stay
  // active once it is hidden.
  FTemps.Avancer(4900);
  EXPECT_TRUE(E->InfoAffichee());
  FTemps.Avancer(100);
  EXPECT_FALSE(E->InfoAffichee());
  EXPECT_EQ(FTemps.NombreActives(), 0);
  // Moving the edit hides it.
  TaperTexte(E, u"y");
  ASSERT_TRUE(E->InfoAffichee());
  E->SetLeft(E->GetLeft() + 5);
  EXPECT_FALSE(E->InfoAffichee());
}

TEST_F(Editions, CollageCoupeParLaLongueurMaximale) {
  auto* E = Dans<TKVEdit>();
  E->SetMaxLength(20);
  E->SetFocus();
  E->SetText(u"abcde");
  // The caret goes after the five characters, so the paste would make 5 + 30 = 35 characters, cut
  // to 20. The message quotes the limit of 20, not the number of pasted characters kept.
  E->SetSelStart(5);
  QGuiApplication::clipboard()->setText(QString(30, QChar(u'x')));
  ToucheQt(E, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Tip(E), u"Le nombre de caractères étant limité, seuls les 20 premiers ont été pris en compte");
  EXPECT_EQ(E->GetText().size(), 20u);
  // What fits says nothing.
  E->SetText(u"");
  QGuiApplication::clipboard()->setText(QStringLiteral("court"));
  ToucheQt(E, Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(E->InfoAffichee());
}

TEST_F(Editions, ProtocoleDeLaToucheEntree) {
  struct TypeCas {
    const char* Nom;
    TModalResult Resultat;
    std::string Attendu;  // X exit handler, K key-down handler
  };
  // The result set by OnModalResult decides what follows Enter: mrNone stops the key before either
  // handler, mrOk runs the exit handler and then the key handler, mrCancel runs the key handler
  // alone.
  const TypeCas LCas[] = {{"AucunArreteLaTouche", mrNone, ""},
                          {"OkSortAvantLaSuite", mrOk, "XK"},
                          {"AnnulerPasseSansSortir", mrCancel, "K"}};
  for (const TypeCas& C : LCas) {
    SCOPED_TRACE(C.Nom);
    auto* E = Dans<TKVEdit>();
    std::string LJournal;
    E->OnModalResult = [&](TComponent*, TModalResult& R) { R = C.Resultat; };
    E->OnExit = [&](TComponent*) { LJournal += 'X'; };
    E->OnKeyDown = [&](TComponent*, uint16_t& k, TShiftState) {
      if (k == VK_RETURN) LJournal += 'K';
    };
    E->SetFocus();
    ToucheQt(E, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(LJournal, C.Attendu);
    // The handlers refer to LJournal and C, which end with this turn of the loop, so the edit must
    // not outlive it. The next case also starts from a fresh edit.
    delete E;
  }
}

TEST_F(Editions, BoutonDeZoneEnfonceEtRelache) {
  auto* E = Dans<TKVEdit>();
  E->SetWidth(150);
  // The line's width without a zone, compared again once the zone is removed. That is why the edit
  // returns to a width of 150 after the widening below.
  const int32_t LPleine = E->RectLigne().Width();
  E->SetZoneTexte(u"\uF002", clNone);
  ASSERT_TRUE(E->AvecZone());
  EXPECT_TRUE(E->BoutonZone()->isVisible());
  EXPECT_LT(E->RectLigne().Width(), LPleine);
  EXPECT_EQ(E->RectZone().Right, E->GetWidth() - 2);
  // Widened: the button stays at the right end.
  E->SetWidth(200);
  // QRect::right() is the last column inside the rectangle, hence the + 1: 200 less a margin of 2
  // gives 198.
  EXPECT_EQ(E->BoutonZone()->geometry().right() + 1, 198);
  E->SetWidth(150);
  std::string LJournal;
  E->OnButtonDown = [&](TComponent*, int32_t, int32_t) { LJournal += 'D'; };
  E->OnButtonUp = [&](TComponent*, int32_t, int32_t) { LJournal += 'U'; };
  QWidget* B = E->BoutonZone();
  const QPoint c = B->rect().center();
  Presser(B, c);
  EXPECT_TRUE(E->BoutonZoneEnfonce());
  Relacher(B, c);
  EXPECT_EQ(LJournal, "DU");
  // Moving away while held releases it at once; the release itself then does nothing more.
  Presser(B, c);
  // A move of d + 1 pixels is just past the distance at which the held button lets go.
  const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  Deplacer(B, c + QPoint(d + 1, 0), Qt::LeftButton);
  EXPECT_EQ(LJournal, "DUDU");
  Relacher(B, c + QPoint(d + 1, 0));
  EXPECT_EQ(LJournal, "DUDU");
  // Held for five seconds: released.
  Presser(B, c);
  FTemps.Avancer(5000);
  EXPECT_EQ(LJournal, "DUDUDU");
  // Disabled: nothing.
  E->SetEnabled(false);
  // Called directly, since Qt sends no mouse events to a disabled widget: the refusal has to come
  // from the edit itself.
  E->EnfoncerBouton(QPoint());
  EXPECT_EQ(LJournal, "DUDUDU");
  E->SupprimerZone();
  EXPECT_FALSE(E->BoutonZone()->isVisible());
  EXPECT_EQ(E->RectLigne().Width(), LPleine);
}

TEST_F(Editions, AffichageCommeLibelle) {
  auto* E = Dans<TKVEdit>(10, 10);
  E->AfficherCommeLibelle();
  // The second call must change nothing more: the top goes from 10 to 13 once and is not shifted
  // again.
  E->AfficherCommeLibelle();
  EXPECT_TRUE(E->GetReadOnly());
  EXPECT_FALSE(E->GetBordure());
  EXPECT_EQ(E->GetTop(), 13);
}

// ---------------------------------------------------------------------------
// Password

TEST_F(Editions, MotDePasseReveleTantQueLeBoutonEstTenu) {
  ASSERT_TRUE(ChargerPoliceTessFont());
  auto* E = Dans<TKVEditPassword>();
  auto* Autre = Dans<TKVEdit>(10, 60);
  E->SetWidth(150);
  QWidget* B = E->BoutonZone();
  EXPECT_EQ(E->LigneQt()->echoMode(), QLineEdit::Password);
  // Without focus or without text the button shows nothing and does nothing.
  E->SetText(u"Secret-1");
  const QPoint c = B->rect().center();
  Presser(B, c);
  EXPECT_FALSE(E->EstRevele());
  Relacher(B, c);
  E->SetFocus();
  const QImage LActif = B->grab().toImage();
  GarderImageTest(LActif, "mot-de-passe-bouton-actif");
  Autre->SetFocus();
  GarderImageTest(B->grab().toImage(), "mot-de-passe-bouton-inactif");
  EXPECT_NE(B->grab().toImage(), LActif);
  E->SetFocus();
  Presser(B, c);
  EXPECT_TRUE(E->EstRevele());
  EXPECT_EQ(E->LigneQt()->echoMode(), QLineEdit::Normal);
  // The caret stands after the last of the eight characters of "Secret-1".
  EXPECT_EQ(E->GetSelStart(), 8);
  Relacher(B, c);
  EXPECT_FALSE(E->EstRevele());
  EXPECT_EQ(E->LigneQt()->echoMode(), QLineEdit::Password);
  // Moving the mouse away while holding masks it again.
  Presser(B, c);
  ASSERT_TRUE(E->EstRevele());
  const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
  Deplacer(B, c + QPoint(0, d + 1), Qt::LeftButton);
  EXPECT_FALSE(E->EstRevele());
  Relacher(B, c);
  EXPECT_EQ(E->GetMotDePasse().Vue(), u"Secret-1");
}

TEST_F(Editions, MotDePasseNeSortPasDeLEdition) {
  auto* E = Dans<TKVEditPassword>();
  E->SetFocus();
  E->SetText(u"Secret-2");
  // A marker text: if copy or cut let anything out, it would be replaced. Cut must also leave the
  // password in place.
  QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
  E->SelectAll();
  ToucheQt(E, Qt::Key_C, Qt::ControlModifier);
  ToucheQt(E, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
  EXPECT_EQ(E->GetText(), u"Secret-2");
  EXPECT_EQ(E->LigneQt()->contextMenuPolicy(), Qt::NoContextMenu);
  EXPECT_FALSE(E->LigneQt()->dragEnabled());
  // Revealed: no copy either, and nothing can be selected.
  E->Reveler();
  EXPECT_FALSE(E->LigneQt()->hasSelectedText());
  // Selection is tried by select-all, by Shift+Home, then by dragging the mouse across almost the
  // whole line.
  ToucheQt(E, Qt::Key_A, Qt::ControlModifier);
  ToucheQt(E, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_FALSE(E->LigneQt()->hasSelectedText());
  ToucheQt(E, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
  const QPoint p = E->LigneQt()->rect().center();
  Presser(E->LigneQt(), QPoint(2, p.y()));
  Deplacer(E->LigneQt(), QPoint(p.x() * 2 - 2, p.y()), Qt::LeftButton);
  Relacher(E->LigneQt(), QPoint(p.x() * 2 - 2, p.y()));
  EXPECT_FALSE(E->LigneQt()->hasSelectedText());
  E->Masquer();
}

TEST_F(Editions, MotDePasseBoutonEffacerEtRevelationAuFocus) {
  auto* E = Dans<TKVEditPassword>();
  auto* Autre = Dans<TKVEdit>(10, 60);
  E->SetModeBouton(1);
  EXPECT_EQ(E->GetZoneTexte(), String(1, CGlypheEffacer));
  E->SetFocus();
  E->SetText(u"abc");
  const QPoint c = E->BoutonZone()->rect().center();
  Cliquer(E->BoutonZone(), c);
  EXPECT_EQ(E->GetText(), u"");
  // Revealed while it has the focus; the button does nothing then.
  E->SetRevelerAuFocus(true);
  EXPECT_TRUE(E->EstRevele());
  Autre->SetFocus();
  EXPECT_FALSE(E->EstRevele());
  E->SetFocus();
  EXPECT_TRUE(E->EstRevele());
  E->SetText(u"abc");
  // The button is still in clear mode, yet a click must leave the text alone while the edit is
  // revealed by its focus.
  Cliquer(E->BoutonZone(), c);
  EXPECT_EQ(E->GetText(), u"abc");
  // The masking character.
  E->SetRevelerAuFocus(false);
  E->SetCaractereMasque(u'#');
  EXPECT_EQ(E->GetCaractereMasque(), u'#');
  EXPECT_EQ(E->LigneQt()->echoMode(), QLineEdit::Password);
}

// ---------------------------------------------------------------------------
// Mask

TEST_F(Editions, MasquesDuVclEnMasquesQt) {
  TReglagesPourTest LReglages;
  struct TypeCas {
    const char16_t* Vcl;
    const char16_t* Qt;
    bool Litteraux;
    char16_t Blanc;
  };
  // The digits swap: a required digit is 0 for the VCL and 9 for Qt, an optional one 9 and 0. The
  // leading "!" is dropped, "<>" becomes Qt's "!", and H, a plain character for the VCL but a code
  // for Qt, gets a backslash. The second field says whether literals are kept and the third gives
  // the blank; without them literals are kept and the blank is "_". An empty mask stays empty,
  // with no blank appended.
  const TypeCas LCas[] = {
      {u"!99 99 99 99 99 99;0;–", u"00 00 00 00 00 00;–", false, u'–'},
      {u"00/00/0000;1;_", u"99/99/9999;_", true, u'_'},
      {u"!90:00;1; ", u"09:99; ", true, u' '},
      {u">LL-000;0;*", u">AA-999;*", false, u'*'},
      {u"<>aaa", u"!nnn;_", true, u'_'},
      {u"cC\\A#", u"xX\\A#;_", true, u'_'},
      {u"H-9", u"\\H-0;_", true, u'_'},
      {u"", u"", true, u'_'},
  };
  for (const TypeCas& C : LCas) {
    const TypeMasqueQt M = TraduireMasqueEdition(C.Vcl);
    EXPECT_EQ(M.Masque, String(C.Qt)) << ChaineVersUtf8(C.Vcl);
    EXPECT_EQ(M.GarderLitteraux, C.Litteraux) << ChaineVersUtf8(C.Vcl);
    EXPECT_EQ(M.Blanc, C.Blanc) << ChaineVersUtf8(C.Vcl);
  }
}

TEST_F(Editions, MasqueDeTelephone) {
  auto* E = Dans<TKVEditMask>();
  E->SetWidth(150);
  E->SetEditMask(u"!99 99 99 99 99 99;0;–");
  E->SetFocus();
  E->LigneQt()->setCursorPosition(0);
  // The "a" is refused at a digit's place and typing goes on across the separators. The second
  // field of the mask is 0, so GetTexteMasque gives the digits without spaces while GetEditText
  // shows them.
  TaperTexte(E, u"0612a34");
  EXPECT_EQ(E->GetTexteMasque(), u"061234");
  EXPECT_EQ(E->GetEditText().substr(0, 8), u"06 12 34");
}

TEST_F(Editions, MasqueValideEnSortant) {
  auto* E = Dans<TKVEditMask>();
  auto* Autre = Dans<TKVEdit>(10, 60);
  E->SetEditMask(u"00/00/0000;1;_");
  E->SetFocus();
  E->LigneQt()->setCursorPosition(0);
  // Fills the day and the month only; the four required digits of the year are missing, so
  // validation must throw.
  TaperTexte(E, u"1203");
  EXPECT_THROW(E->ValidateEdit(), EDBEditError);
  // Leaving with an incomplete text: the focus stays and the tip says why.
  Autre->SetFocus();
  EXPECT_TRUE(E->Focused());
  EXPECT_EQ(Tip(E), u"Valeur saisie incorrecte. Utilisez la touche Echap pour abandonner les modifications");
  // A handler decides instead.
  bool LAppele = false;
  // Setting ATraite to true replaces the built-in check, so the same incomplete text passes. A
  // handler that leaves it false lets the check run and throw.
  E->OnValiderSaisie = [&](TComponent*, bool& ATraite) {
    LAppele = true;
    ATraite = true;
  };
  EXPECT_NO_THROW(E->ValidateEdit());
  EXPECT_TRUE(LAppele);
  E->OnValiderSaisie = [&](TComponent*, bool&) {};
  EXPECT_THROW(E->ValidateEdit(), EDBEditError);
  E->OnValiderSaisie = nullptr;
  // The focus never left the edit, so typing resumes after "12/03/" and completes the date. The
  // mask's second field is 1, so the slashes are part of the text returned.
  TaperTexte(E, u"2024");
  EXPECT_NO_THROW(E->ValidateEdit());
  EXPECT_EQ(E->GetTexteMasque(), u"12/03/2024");
}

}  // namespace
