/*
 * Turns Qt input events into SignalerActivite calls on the current controller, each with a kind, a
 * position and whether the application is active, then passes the event on. The installer creates
 * a single filter and keeps it in GFiltre.
 */
#include "FiltreActiviteUtilisateur.h"

#include <QApplication>
#include <QMouseEvent>

#include "users/ControleurActiviteUtilisateur.h"

bool TFiltreActiviteUtilisateur::eventFilter(QObject* AObjet, QEvent* AEvenement) {
  TControleurActiviteUtilisateur* LControleur = TControleurActiviteUtilisateur::Courant();
  if (!LControleur) return QObject::eventFilter(AObjet, AEvenement);
  const bool LActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
  switch (AEvenement->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      LControleur->SignalerActivite(auClavier, 0, 0, LActive);
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      LControleur->SignalerActivite(auBoutonSouris, 0, 0, LActive);
      break;
    case QEvent::Wheel:
      LControleur->SignalerActivite(auMoletteSouris, 0, 0, LActive);
      break;
    case QEvent::MouseMove: {
      // Global coordinates do not depend on which widget receives the event. The other kinds of
      // activity report 0, 0.
      const QPoint p = static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint();
      LControleur->SignalerActivite(auDeplacementSouris, p.x(), p.y(), LActive);
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(AObjet, AEvenement);
}

namespace {
TFiltreActiviteUtilisateur* GFiltre = nullptr;
}

void InstallerSurveillanceActiviteUtilisateur() {
  QCoreApplication* LApplication = QCoreApplication::instance();
  if (!LApplication || GFiltre) return;
  GFiltre = new TFiltreActiviteUtilisateur(LApplication);
  // Qt deletes the filter with its parent, the application. Clearing GFiltre then avoids a
  // dangling pointer and lets a later application get its own filter.
  QObject::connect(GFiltre, &QObject::destroyed, [] { GFiltre = nullptr; });
  LApplication->installEventFilter(GFiltre);
}

TFiltreActiviteUtilisateur* FiltreActiviteUtilisateurInstalle() { return GFiltre; }
