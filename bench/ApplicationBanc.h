// The Qt application of the GUI benchmarks: one per process, on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise, made at the first call.
#pragma once

#include <QApplication>
#include <cstdlib>

inline QApplication& Application() {
  static int argc = 1;
  static char nom[] = "bench";
  static char* argv[] = {nom, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication LApplication(argc, argv);
  return LApplication;
}
