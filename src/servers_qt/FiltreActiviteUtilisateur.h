// The user-activity watch's source on the GUI thread: an application-wide Qt
// event filter that reports keyboard, mouse-button, wheel and mouse-move events
// to the current activity controller (users/ControleurActiviteUtilisateur.h).
// It never consumes an event.
#pragma once

#include <QObject>

class TFiltreActiviteUtilisateur : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override;
};

// Installs one filter on the running QApplication (idempotent); the filter lives as long as it.
void InstallerSurveillanceActiviteUtilisateur();
// The filter installed, nil before.
TFiltreActiviteUtilisateur* FiltreActiviteUtilisateurInstalle();
