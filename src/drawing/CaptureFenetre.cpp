/*
 * Waits in a nested event loop, so that the window can still paint, then takes its picture,
 * painting the widget itself when the screen gives none.
 */
#include "CaptureFenetre.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWidget>

bool CapturerFenetreApresAffichage(QWidget* AFenetre, const std::string& AFichier, int ADelaiMs) {
  bool LEnregistre = false;
  QEventLoop LBoucle;
  QTimer::singleShot(ADelaiMs, [&] {
    QScreen* LEcran = AFenetre->screen();
    const bool LHorsEcran = QGuiApplication::platformName() == QStringLiteral("offscreen");
    QPixmap LImage = LEcran != nullptr && !LHorsEcran ? LEcran->grabWindow(AFenetre->winId()) : AFenetre->grab();
    if (LImage.isNull()) LImage = AFenetre->grab();
    LEnregistre = LImage.save(QString::fromStdString(AFichier));
    // Leaves the loop only once the result is stored, since the function returns it right after.
    LBoucle.quit();
  });
  // lint-permis(boucle-modale-sans-arret): its own timer ends it after the delay, stop or not
  LBoucle.exec();
  return LEnregistre;
}
