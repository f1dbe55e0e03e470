/*
 * Tells a component's OnMinimize when a main window becomes minimised, through an event filter
 * that watches the whole application while the component lives.
 */
#include "EvenementsApplication.h"

#include <QApplication>
#include <QEvent>
#include <QWindowStateChangeEvent>

#include "controls/FenetrePrincipaleCommune.h"

class TEvenementsApplication::TFiltre : public QObject {
 public:
  explicit TFiltre(TEvenementsApplication* AEvenements) : FEvenements(AEvenements) {}
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (AEvenement->type() != QEvent::WindowStateChange) return false;
    auto* LFenetre = dynamic_cast<TKVFenetrePrincipaleCommune*>(AObjet);
    if (LFenetre == nullptr || !LFenetre->isMinimized()) return false;
    // A window that was already minimised is skipped, so other state changes do not call
    // OnMinimize again.
    if ((static_cast<QWindowStateChangeEvent*>(AEvenement)->oldState() & Qt::WindowMinimized) != 0) return false;
    if (FEvenements->OnMinimize) FEvenements->OnMinimize(FEvenements);
    // The filter only observes: each path returns false, so the event goes on to the window.
    return false;
  }

 private:
  TEvenementsApplication* FEvenements;
};

TEvenementsApplication::TEvenementsApplication(TComponent* AOwner)
    : TComponent(AOwner), FFiltre(std::make_unique<TFiltre>(this)) {
  if (qApp != nullptr) qApp->installEventFilter(FFiltre.get());
}

TEvenementsApplication::~TEvenementsApplication() {
  if (qApp != nullptr) qApp->removeEventFilter(FFiltre.get());
}
