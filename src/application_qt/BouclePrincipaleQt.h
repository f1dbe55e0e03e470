// The main loop over Qt's event dispatcher (platform/BouclePrincipale.h).
//
// The application layer's turn stays the same (base/BoucleApplication.h): one
// message (a posted function, a timer, or the events the dispatcher has ready),
// else the idle step, and a sleep in the dispatcher only when the idle step
// allows it. Posted functions travel as Qt events, so Qt's own loops (a modal
// dialog's) run them too; when such a loop is about to sleep, the idle
// services run first, and the loop does not sleep while they report work.
// `Reveiller` wakes the dispatcher from any thread. A watched descriptor is a
// socket notifier that, once fired, sleeps until the next idle step has run
// (that step reads it). An exception raised by a posted function or a timer is
// raised again by the turn that ran it.
//
// Needs the QApplication (or QCoreApplication) made first, on the main thread.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "platform/BouclePrincipale.h"

std::unique_ptr<TBouclePrincipale> CreerBouclePrincipaleQt();

// A nested loop of the main thread (a modal form's, a Qt dialog's exec) that ends
// when the application terminates: while this lives, AFin runs once
// TBoucleApplication::Terminer was called (from any thread: it wakes the
// dispatcher), as soon as a loop of the main thread is about to sleep; it ends
// that loop (QEventLoop::quit, a dialog's reject). AContexte is the loop or the
// dialog; AFin may run more than once.
class TConnexionFinApplication {
 public:
  TConnexionFinApplication(QObject& AContexte, std::function<void()> AFin);
  ~TConnexionFinApplication();
  TConnexionFinApplication(const TConnexionFinApplication&) = delete;
  TConnexionFinApplication& operator=(const TConnexionFinApplication&) = delete;

 private:
  QMetaObject::Connection FConnexion;
};
