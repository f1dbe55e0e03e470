// Typing into the in-place port and text entries (controls/SaisiePort.h) from a test.
#pragma once

#include <QLineEdit>
#include <QTimer>
#include <memory>
#include <vector>

#include "OutilsTestControles.h"
#include "controls/Edition.h"
#include "controls/SaisiePort.h"

// Types the texts, one per in-place entry as each one shows, each ended by Enter: a timer of the event
// loop, which runs in the entries' own loops.
inline std::unique_ptr<QTimer> TaperDansEditeursEnPlace(std::vector<String> ATextes) {
  auto t = std::make_unique<QTimer>();
  QObject::connect(t.get(), &QTimer::timeout, [LTextes = std::move(ATextes)]() mutable {
    TCustomEdit* e = EditeurPortEnCours();
    if (LTextes.empty() || e == nullptr || !e->isVisible() || e->property("tape").toBool()) return;
    e->setProperty("tape", true);
    e->SetText(LTextes.front());
    LTextes.erase(LTextes.begin());
    Touche(e->LigneQt(), Qt::Key_Return);
  });
  t->start(5);
  return t;
}
