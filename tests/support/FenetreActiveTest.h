// Makes a shown top-level widget the application's active window, as the user
// clicking it would (hints show only over an active window). With Qt 6.4 at
// once, without running the event loop (which would also deliver the enter and
// leave events of the offscreen platform's pointer); later Qt asks the platform
// and waits for its answer.
#pragma once

#include <QApplication>
#include <QWidget>

#include "ApplicationQtTest.h"

inline bool ActiverFenetreTest(QWidget* AFenetre) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
  QApplication::setActiveWindow(AFenetre);
  return QApplication::activeWindow() == AFenetre;
#else
  AFenetre->activateWindow();
  return AttendreQue([&] { return QApplication::activeWindow() == AFenetre; });
#endif
}
