/*
 * Keeps an integer and its text in step. KeyPress drops characters the rules refuse, Change reads
 * each new text into FValeur or puts the old value's text back, and DoExit rewrites the text from
 * the value. The flag FEnMiseAJour separates the edit's own writing from the user's.
 */
#include "EditEntier.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <string>

#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"

TKVEditEntier::TKVEditEntier(TComponent* AOwner) : TCustomEdit(AOwner) { SetAlignment(taRightJustify); }

void TKVEditEntier::EcrireTexte(StringView ATexte) {
  FEnMiseAJour = true;
  // The flag has to stay up during SetText, so that a Change it triggers does not parse the new
  // text.
  const auto LFin = SurSortie([this] { FEnMiseAJour = false; });
  SetText(ATexte);
}

void TKVEditEntier::SetValeur(int32_t AValeur) {
  FValeur = AValeur;
  EcrireTexte(Utf8VersChaine(std::to_string(AValeur)));
}

bool TKVEditEntier::EstIndefini() const { return ComparerTexteLocale(GetText(), FTexteIndefini, true, false) == 0; }

void TKVEditEntier::SetIndefini(StringView AIndefini) {
  if (!AIndefini.empty()) FTexteIndefini = AIndefini;
  FValeur = 0;
  EcrireTexte(FTexteIndefini);
}

bool TKVEditEntier::ToucheVoulue(int AToucheQt) {
  switch (AToucheQt) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

bool TKVEditEntier::EvenementLigne(QEvent* E) {
  // The wanted keys are not taken by shortcuts of the window.
  if (E->type() == QEvent::ShortcutOverride && ToucheVoulue(static_cast<QKeyEvent*>(E)->key())) {
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of firing a
    // shortcut.
    E->accept();
    return true;
  }
  return TCustomEdit::EvenementLigne(E);
}

void TKVEditEntier::KeyPress(char16_t& AKey) {
  TCustomEdit::KeyPress(AKey);
  // Zero means the inherited step already swallowed the key; 8 is Backspace.
  if (AKey == 0 || AKey == 8) return;
  if (AKey < 32) return;  // Enter, Escape, Tab and the control keys are not text
  if (FRegles.ToucheAcceptee(AKey, GetText(), GetSelStart(), GetSelLength())) return;
  AKey = 0;
  if (SignalRefus)
    SignalRefus();
  else
    QApplication::beep();
}

void TKVEditEntier::Change() {
  if (!FEnMiseAJour) {
    const String LTexte = GetText();
    if (!LTexte.empty()) {
      if (TReglesEditEntier::CaracteresValides(LTexte) && FRegles.LongueurValide(LTexte)) {
        int32_t V = 0;
        if (TexteVersEntier(LTexte, V)) FValeur = V;  // a lone sign keeps the value
      } else {
        // With a value of 12, a pasted 1a is replaced by 12.
        EcrireTexte(Utf8VersChaine(std::to_string(FValeur)));
      }
    } else if (AutoriserVide) {
      // Without AutoriserVide an emptied text keeps the old value, which DoExit writes back.
      FValeur = 0;
    }
  }
  TCustomEdit::Change();
}

void TKVEditEntier::DoExit() {
  TCustomEdit::DoExit();
  if (!EstIndefini()) EcrireTexte(Utf8VersChaine(std::to_string(FValeur)));
}
