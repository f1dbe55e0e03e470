// The program's QApplication: an exception of ours that escapes a Qt handler
// (a slot, a timer, an event handler) stops at the event's delivery and goes to
// the application's exception handler (TBoucleApplication::SurException: the
// error-report manager's box once it is made), as the main loop's own messages
// do; the event counts as not handled and the loop goes on. Without a handler
// the exception is written to stderr. A wiring fault (`_GraveNePasIgnorer`) and
// exceptions that are not ours go on as before.
#pragma once

#include <QApplication>

class TApplicationQt : public QApplication {
 public:
  TApplicationQt(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* ADestinataire, QEvent* AEvenement) override;
};
