/*
 * Blocks user input to the application's forms by filtering events, without touching Qt's enabled
 * state. One filter, shared by the deactivators, counts the holds on each window; each deactivator
 * remembers the windows it held, so that it releases exactly those.
 */
#include "controls/DesactivateurFenetres.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <map>

#include "base/Exceptions.h"

#include "controls/Fiche.h"

namespace {
// The windows disabled, with the number of deactivators that hold each.
class TFiltreFenetresDesactivees : public QObject {
 public:
  // The keys are only compared, never dereferenced, so an entry may outlast its window until its
  // holder releases it.
  std::map<const QWidget*, int32_t> Fenetres;

  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    if (!EvenementDeSaisie(AEvenement->type()) || !AObjet->isWidgetType()) return false;
    // The lookup uses the top-level window, so an event for a child is stopped by its form's
    // entry. Answering true swallows the event; painting and timers go on as usual.
    const QWidget* LFenetre = static_cast<QWidget*>(AObjet)->window();
    return Fenetres.contains(LFenetre);
  }

 private:
  static bool EvenementDeSaisie(QEvent::Type AType) {
    switch (AType) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::Close:
      case QEvent::TouchBegin:
      case QEvent::TabletPress:
        return true;
      default:
        return false;
    }
  }
};

TFiltreFenetresDesactivees* GFiltre = nullptr;

TFiltreFenetresDesactivees& Filtre() {
  if (GFiltre == nullptr) {
    GFiltre = new TFiltreFenetresDesactivees();  // a QObject owned by the application
    GFiltre->setParent(QCoreApplication::instance());
    // The application destroys the filter as its child; clearing the pointer lets later releases
    // and queries return early instead of reaching a dead object.
    QObject::connect(GFiltre, &QObject::destroyed, [] { GFiltre = nullptr; });
    QCoreApplication::instance()->installEventFilter(GFiltre);
  }
  return *GFiltre;
}

void Desactiver(const QWidget* AFenetre) { ++Filtre().Fenetres[AFenetre]; }

void Reactiver(const QWidget* AFenetre) {
  if (GFiltre == nullptr) return;
  auto it = GFiltre->Fenetres.find(AFenetre);
  if (it == GFiltre->Fenetres.end()) return;
  // The entry must go at zero because the filter tests presence, not the count. Held twice, a
  // window goes from 2 to 1 and stays blocked, then to 0 and is freed.
  if (--it->second <= 0) GFiltre->Fenetres.erase(it);
}

bool RestePourTous(TKVCustomForm* AFiche) {
  auto* LRequete = dynamic_cast<IRequeteFenetreDesactivable*>(AFiche);
  return LRequete != nullptr && LRequete->ResterActive();
}
}  // namespace

bool FenetreDesactivee(const QWidget* AFenetre) {
  return AFenetre != nullptr && GFiltre != nullptr && GFiltre->Fenetres.contains(AFenetre->window());
}

TDesactivateurFenetres::~TDesactivateurFenetres() {
  SansLever("~TDesactivateurFenetres", [&] { ReactiverFenetres(); });
}

void TDesactivateurFenetres::DesactiverFenetres() {
  FFenetres.clear();
  FActive = -1;
  const QWidget* LActive = QApplication::activeWindow();
  for (TKVCustomForm* F : ListeFiches()) {
    if (F->parentWidget() != nullptr || !F->isVisible() || !F->testAttribute(Qt::WA_WState_Created)) continue;
    // A window another deactivator holds is held once more: it comes back when the last one lets it go.
    if (!F->isEnabled() || RestePourTous(F)) continue;
    // Taken before the push, the size is the index the form is about to get: 2 if two are already
    // listed. FActive stays -1 when the active window is not held.
    if (F == LActive) FActive = static_cast<int32_t>(FFenetres.size());
    FFenetres.push_back({F, F});
  }
  for (const TFenetre& f : FFenetres) Desactiver(f.Cle);
}

void TDesactivateurFenetres::ReactiverFenetres() {
  for (auto it = FFenetres.rbegin(); it != FFenetres.rend(); ++it) Reactiver(it->Cle);
  // The QPointer is null if the window was destroyed meanwhile; its key was still released above.
  // After this method the list is empty, so the destructor's call then does nothing.
  if (FActive >= 0 && FFenetres[static_cast<size_t>(FActive)].Fenetre)
    FFenetres[static_cast<size_t>(FActive)].Fenetre->activateWindow();
  FFenetres.clear();
  FActive = -1;
}

TRef<IDesactivateurFenetres> CreerDesactivateurFenetres() {
  return TRef<IDesactivateurFenetres>(NouveauRef<TDesactivateurFenetres>().Get());
}
