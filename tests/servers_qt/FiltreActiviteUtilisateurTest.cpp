// The application-wide filter under Qt offscreen: synthetic keyboard, mouse
// and wheel events restart the countdown of the activity controller; a move to
// the same position, or while the application is not active, does not.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>

#include "servers_qt/FiltreActiviteUtilisateur.h"
#include "users/ControleurActiviteUtilisateur.h"

namespace {

class TControleurEssai : public TControleurActiviteUtilisateur {
 public:
  TControleurEssai() : TControleurActiviteUtilisateur(nullptr, 600) {}
  int Ecoules = 0;

 protected:
  void SurDelaiEcoule() override { ++Ecoules; }
};

QApplication& Application() {
  static int argc = 1;
  static char nom[] = "essai";
  static char* argv[] = {nom, nullptr};
  static QApplication* a = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *a;
}

TEST(FiltreActiviteUtilisateur, EvenementsDeSaisieRelancentLeCompteARebours) {
  QApplication& a = Application();
  InstallerSurveillanceActiviteUtilisateur();
  TFiltreActiviteUtilisateur* LFiltre = FiltreActiviteUtilisateurInstalle();
  ASSERT_TRUE(LFiltre);
  InstallerSurveillanceActiviteUtilisateur();  // once only
  EXPECT_EQ(FiltreActiviteUtilisateurInstalle(), LFiltre);
  EXPECT_EQ(LFiltre->parent(), &a);
  QWidget w;
  w.show();
  TRef<TControleurEssai> c = NouveauRef<TControleurEssai>();
  TDateTime LMaintenant = 46000.0;
  c->Horloge = [&] { return LMaintenant; };
  c->Demarrer(nullptr);
  auto Relance = [&](QEvent&& AEvenement) {
    LMaintenant += 0.01;
    QCoreApplication::sendEvent(&w, &AEvenement);
    return c->GetDateHeureVerrouillage() == LMaintenant + 600.0 / 86400.0;
  };
  EXPECT_TRUE(Relance(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"))));
  EXPECT_TRUE(Relance(QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"))));
  const QPointF p(5, 5);
  EXPECT_TRUE(Relance(QMouseEvent(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)));
  EXPECT_TRUE(
      Relance(QWheelEvent(p, p, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false)));
  const bool LActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
  const QPointF q(40, 30);
  EXPECT_EQ(Relance(QMouseEvent(QEvent::MouseMove, q, q, Qt::NoButton, Qt::NoButton, Qt::NoModifier)), LActive);
  // The same position again never counts.
  EXPECT_FALSE(Relance(QMouseEvent(QEvent::MouseMove, q, q, Qt::NoButton, Qt::NoButton, Qt::NoModifier)));
  // Other events never count.
  EXPECT_FALSE(Relance(QEvent(QEvent::Paint)));
  // Without activity the delay ends: the controller reports it once and stops.
  c->SurMinuterie();
  EXPECT_EQ(c->Ecoules, 1);
  EXPECT_FALSE(c->EstActif());
  EXPECT_FALSE(Relance(QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"))));
}

}  // namespace
