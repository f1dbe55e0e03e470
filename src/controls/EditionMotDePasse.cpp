/*
 * Shows or hides the text of one line edit by switching its echo mode, and refuses the events that
 * could carry that text out. Reveler and Masquer are the two transitions and FRevele records the
 * current state. The zone's button, the focus changes and some setters lead to them, while
 * EvenementLigne reads FRevele to decide whether selecting is allowed. ZoneActive decides whether
 * pressing or releasing the button has an effect.
 */
#include "EditionMotDePasse.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "drawing/PontQt.h"

namespace {

// Qt's password echo takes its character from the style sheet.
QString FeuilleMasque(char16_t c) {
  // The property takes the character's code in decimal: '*' gives 42.
  return QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(static_cast<int>(c));
}

// Keys that would put the text where it can be read elsewhere, or select it while it shows.
bool ToucheRefusee(QKeyEvent& K, bool ARevele) {
  if (K.matches(QKeySequence::Copy) || K.matches(QKeySequence::Cut)) return true;
  // Masked text may be selected, so the keys below are refused only while the text shows.
  if (!ARevele) return false;
  if (K.matches(QKeySequence::SelectAll)) return true;
  return K.modifiers().testFlag(Qt::ShiftModifier) &&
         (K.key() == Qt::Key_Left || K.key() == Qt::Key_Right || K.key() == Qt::Key_Home || K.key() == Qt::Key_End ||
          K.key() == Qt::Key_Up || K.key() == Qt::Key_Down);
}

}  // namespace

TKVEditPassword::TKVEditPassword(TComponent* AOwner) : TKVEdit(AOwner) {
  LigneQt()->setDragEnabled(false);
  LigneQt()->setContextMenuPolicy(Qt::NoContextMenu);
  AppliquerMasque();
  SetModeBouton(0);
}

TKVEditPassword::~TKVEditPassword() {
  // The line edit's text shares its buffer with the copy read here: it is overwritten in place before the text goes.
  QString LTexte = LigneQt()->text();
  if (!LTexte.isEmpty()) {
    // constData() leaves the buffer shared; the non-const data() would detach it and the zeros
    // would land in a private copy.
    auto* p = const_cast<QChar*>(LTexte.constData());  // NOLINT(cppcoreguidelines-pro-type-const-cast): wiping
    std::fill(p, p + LTexte.size(), QChar(u'\0'));
  }
  LTexte = QString();
  LigneQt()->clear();
}

TTexteSecret TKVEditPassword::GetMotDePasse() const {
  const QString t = LigneQt()->text();
  return TTexteSecret(StringView(reinterpret_cast<const char16_t*>(t.utf16()), static_cast<size_t>(t.size())));
}

void TKVEditPassword::AppliquerMasque() {
  LigneQt()->setStyleSheet(FeuilleMasque(FCaractereMasque));
  LigneQt()->setEchoMode(QLineEdit::Password);
  FRevele = false;
}

void TKVEditPassword::SetCaractereMasque(char16_t ACaractere) {
  if (ACaractere == FCaractereMasque) return;
  FCaractereMasque = ACaractere;
  if (!(FRevele && Focused())) {
    if (ACaractere == 0)
      Reveler();
    else
      AppliquerMasque();
  }
}

void TKVEditPassword::SetModeBouton(int32_t AMode) {
  FModeBouton = AMode;
  // Any mode other than 0 counts as the clear button, here and in BoutonRelache.
  SetZoneTexte(String(1, AMode == 0 ? CGlypheReveler : CGlypheEffacer), clNone);
}

void TKVEditPassword::SetRevelerAuFocus(bool AValeur) {
  FRevelerAuFocus = AValeur;
  if (AValeur && Focused())
    Reveler();
  else if (!AValeur && FRevele)
    Masquer();
  BoutonZone()->update();
}

void TKVEditPassword::Reveler() {
  // A character of 0 is not remembered, so Masquer can come back to the last real mask, or to '*'
  // when there was none.
  if (FCaractereMasque != 0) FCaractereRetenu = FCaractereMasque;
  // Dropped before the text shows: a selection made while masked would otherwise stay on the plain
  // text.
  LigneQt()->deselect();
  LigneQt()->setEchoMode(QLineEdit::Normal);
  FRevele = true;
}

void TKVEditPassword::Masquer() {
  FCaractereMasque = FCaractereRetenu != 0 ? FCaractereRetenu : u'*';
  AppliquerMasque();
}

bool TKVEditPassword::ZoneActive() { return !GetText().empty() && Focused() && !FRevelerAuFocus; }

void TKVEditPassword::BoutonEnfonce() {
  TKVEdit::BoutonEnfonce();
  if (ZoneActive() && FModeBouton == 0) {
    Reveler();
    SetSelStart(static_cast<int32_t>(GetText().size()));
  }
}

void TKVEditPassword::BoutonRelache() {
  TKVEdit::BoutonRelache();
  // When the focus is lost with the button down this returns early, but DoExit has then masked the
  // text already.
  if (!ZoneActive()) return;
  if (FModeBouton == 0) {
    Masquer();
    SetSelStart(static_cast<int32_t>(GetText().size()));
  } else {
    SetText(u"");
  }
}

void TKVEditPassword::Change() {
  TKVEdit::Change();
  if (Focused()) BoutonZone()->update();
}

void TKVEditPassword::DoEnter() {
  TKVEdit::DoEnter();
  if (FRevelerAuFocus) Reveler();
  BoutonZone()->update();
}

void TKVEditPassword::DoExit() {
  if (FRevelerAuFocus || FRevele) Masquer();
  TKVEdit::DoExit();
  BoutonZone()->update();
}

bool TKVEditPassword::EvenementLigne(QEvent* E) {
  switch (E->type()) {
    // Qt sends ShortcutOverride before the key press: accepting it keeps the key from shortcuts,
    // and the KeyPress that follows is refused in turn.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
      if (ToucheRefusee(*static_cast<QKeyEvent*>(E), FRevele)) {
        E->accept();
        return true;
      }
      break;
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
      E->accept();
      return true;
    case QEvent::MouseButtonDblClick:
      if (FRevele) return true;
      break;
    case QEvent::MouseMove:
      // A drag of the mouse would select the text that shows.
      if (FRevele) return true;
      break;
    default:
      break;
  }
  return TKVEdit::EvenementLigne(E);
}
