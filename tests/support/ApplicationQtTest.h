// The Qt application of the GUI test suites: one QGuiApplication (or
// QApplication for widget suites) made before the first test, on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise, and helpers to look at what
// was painted.
//
// A suite declares its application once, in any of its files:
//   ORVIK_APPLICATION_QT_TEST(QGuiApplication)
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace applicationqt_detail {
inline int argc = 1;
inline char nom[] = "orvik-tests";
inline char* argv[] = {nom, nullptr};

template <class TApp>
class TEnvironnementQt : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    FApplication = std::make_unique<TApp>(argc, argv);
  }
  void TearDown() override { FApplication.reset(); }

 private:
  std::unique_ptr<TApp> FApplication;
};
}  // namespace applicationqt_detail

#define ORVIK_APPLICATION_QT_TEST(TApp)                                     \
  static ::testing::Environment* const LEnvironnementQt_ [[maybe_unused]] = \
      ::testing::AddGlobalTestEnvironment(new applicationqt_detail::TEnvironnementQt<TApp>());

// Saves an image for a human to look at when ORVIK_IMAGES_TEST names a folder.
inline void GarderImageTest(const QImage& AImage, const std::string& ANom) {
  const char* LDossier = std::getenv("ORVIK_IMAGES_TEST");
  if (LDossier == nullptr || *LDossier == 0) return;
  AImage.save(QString::fromStdString(std::string(LDossier) + "/" + ANom + ".png"));
}

// Runs the event loop until the condition holds; false when it did not within
// the watchdog's delay (a timer wakes the loop every 10 ms).
inline bool AttendreQue(const std::function<bool()>& ACondition, int AMaxMs = 3000) {
  QElapsedTimer LChrono;
  LChrono.start();
  QTimer LReveil;
  LReveil.start(10);
  while (!ACondition()) {
    if (LChrono.elapsed() > AMaxMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}
