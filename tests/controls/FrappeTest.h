// Typing into our edits as Qt delivers keys: each character a key press with
// its text (Backspace for '\b'), and named keys with their modifiers.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

#include "base/Chaine.h"
#include "controls/EditionBase.h"

inline void ToucheQt(TCustomEdit* E, int AToucheQt, Qt::KeyboardModifiers AModificateurs = Qt::NoModifier,
                     const QString& ATexte = QString()) {
  QKeyEvent LPresse(QEvent::KeyPress, AToucheQt, AModificateurs, ATexte);
  QCoreApplication::sendEvent(E->LigneQt(), &LPresse);
  QKeyEvent LRelache(QEvent::KeyRelease, AToucheQt, AModificateurs, ATexte);
  QCoreApplication::sendEvent(E->LigneQt(), &LRelache);
}

inline void TaperTexte(TCustomEdit* E, StringView ATexte) {
  for (const char16_t c : ATexte) {
    if (c == u'\b') {
      ToucheQt(E, Qt::Key_Backspace);
      continue;
    }
    const int LTouche = c >= u'a' && c <= u'z' ? c - u'a' + Qt::Key_A : c < 128 ? int(c) : Qt::Key_unknown;
    ToucheQt(E, LTouche, Qt::NoModifier, QString(QChar(c)));
  }
}
