// The Qt application of the GUI test suites: one QGuiApplication (or
// QApplication for widget suites) made before the first test, on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise, and helpers to look at what
// was painted.
//
// A suite declares its application once, in any of its files:
//   ORVIK_APPLICATION_QT_TEST(QGuiApplication)
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace applicationqt_detail {
inline int argc = 1;
inline char nom[] = "orvik-tests";
inline char* argv[] = {nom, nullptr};

template <class TApp>
class TEnvironnementQt : public ::testing::Environment {
 public:
  void SetUp() override {
    // The offscreen platform's own screen is 800 x 800 and holds a larger window to it: the tests' screen has
    // the size of the one captures are looked at on (xvfb-run -s "-screen 0 3200x2400x24").
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
      FConfiguration = (std::filesystem::temp_directory_path() / "orvik-ecran-XXXXXX.json").string();
      const int LFichier = mkstemps(FConfiguration.data(), 5);
      if (LFichier >= 0) {
        const std::string_view LEcran =
            R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true, "screens": [{"name": "",)"
            R"( "x": 0, "y": 0, "width": 3200, "height": 2400, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        const bool LEcrit = write(LFichier, LEcran.data(), LEcran.size()) == static_cast<ssize_t>(LEcran.size());
        close(LFichier);
        if (LEcrit) setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + FConfiguration).c_str(), 1);
      }
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    FApplication = std::make_unique<TApp>(argc, argv);
  }
  void TearDown() override {
    FApplication.reset();
    if (!FConfiguration.empty()) unlink(FConfiguration.c_str());
  }

 private:
  std::unique_ptr<TApp> FApplication;
  std::string FConfiguration;
};
}  // namespace applicationqt_detail

#define ORVIK_APPLICATION_QT_TEST(TApp)                                     \
  static ::testing::Environment* const LEnvironnementQt_ [[maybe_unused]] = \
      ::testing::AddGlobalTestEnvironment(new applicationqt_detail::TEnvironnementQt<TApp>());

// Offscreen at scale 1, a picture painted by a test under the name of a screenshot kept in the folder that
// ORVIK_CAPTURES_REFERENCE names (docs/screenshots/) must match it: same size, and no more than one pixel in 500
// differing by more than 40 on a channel (scripts/screenshots paints them again).
// AZonesVariables: rectangles of the picture (logical pixels) that show what changes from one run to the next (a
// temporary folder, an address, the memory used); the comparison leaves them out.
using TZonesVariables = std::vector<QRect>;

inline void ComparerImageReference(const QImage& AImage, const std::string& ANom,
                                   const TZonesVariables& AZonesVariables = {}) {
  const char* LReferences = std::getenv("ORVIK_CAPTURES_REFERENCE");
  if (LReferences == nullptr || *LReferences == 0) return;
  if (QGuiApplication::platformName() != QStringLiteral("offscreen")) return;
  const QByteArray LFacteur = qgetenv("QT_SCALE_FACTOR");
  if (!LFacteur.isEmpty() && LFacteur != "1") return;
  const QString LChemin = QString::fromStdString(std::string(LReferences) + "/" + ANom + ".png");
  QImage LKept;
  if (!LKept.load(LChemin)) return;
  const QImage A = AImage.convertToFormat(QImage::Format_ARGB32), B = LKept.convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(A.size(), B.size()) << "the kept screenshot " << ANom
                                << ".png no longer shows the code (scripts/screenshots paints it again)";
  int64_t LEcarts = 0;
  for (int y = 0; y < A.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(A.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(B.constScanLine(y));
    for (int x = 0; x < A.width(); ++x) {
      if (std::any_of(AZonesVariables.begin(), AZonesVariables.end(), [&](const QRect& z) { return z.contains(x, y); }))
        continue;
      const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                              std::abs(qBlue(a[x]) - qBlue(b[x])), std::abs(qAlpha(a[x]) - qAlpha(b[x]))});
      if (d > 40) ++LEcarts;
    }
  }
  EXPECT_LE(LEcarts * 500, int64_t(A.width()) * A.height())
      << LEcarts << " pixels differ from the kept screenshot " << ANom
      << ".png: it no longer shows the code (scripts/screenshots paints it again)";
}

// Saves an image for a human to look at when ORVIK_IMAGES_TEST names a folder; compares it with the kept
// screenshot of its name.
inline void GarderImageTest(const QImage& AImage, const std::string& ANom,
                            const TZonesVariables& AZonesVariables = {}) {
  ComparerImageReference(AImage, ANom, AZonesVariables);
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
