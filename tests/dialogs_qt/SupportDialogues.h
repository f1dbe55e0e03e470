// What the dialogs' tests share: the controls' fixture with a fixed work area
// and the message boxes noted instead of shown, and text typed into an edit as
// key events.
#pragma once

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "CrochetTemporaire.h"
#include "OutilsTestControles.h"
#include "base/MessageSimple.h"
#include "controls/Edition.h"
#include "controls/Fiche.h"

class TestDialogues : public TestControles {
 protected:
  std::vector<String> Messages;
  const TCrochetTemporaire FService{DefinirServiceMessageSimple,
                                    [this](const String& AMessage, const String&, int32_t, uint32_t) {
                                      Messages.push_back(AMessage);
                                      return CResultatOk;
                                    },
                                    nullptr};

  TZoneTravailTemporaire FZone{[](TPoint) { return TRect(0, 0, 1280, 1024); }};
};

// Types the text into the edit, one key event per character.
inline void Taper(TCustomEdit* AEdition, StringView ATexte) {
  for (char16_t c : ATexte) {
    const QString t(QChar{c});
    QKeyEvent E(QEvent::KeyPress, c == u' ' ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, t);
    QCoreApplication::sendEvent(AEdition->LigneQt(), &E);
  }
}
// A key without text (Enter, Escape, Tab) pressed in the edit.
inline void ToucheEdition(TCustomEdit* AEdition, int AToucheQt) {
  const QString t = AToucheQt == Qt::Key_Return   ? QStringLiteral("\r")
                    : AToucheQt == Qt::Key_Escape ? QString(QChar(27))
                                                  : QString();
  QKeyEvent E(QEvent::KeyPress, AToucheQt, Qt::NoModifier, t);
  QCoreApplication::sendEvent(AEdition->LigneQt(), &E);
}
