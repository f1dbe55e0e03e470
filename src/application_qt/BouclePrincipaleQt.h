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

#include <memory>

#include "platform/BouclePrincipale.h"

std::unique_ptr<TBouclePrincipale> CreerBouclePrincipaleQt();
