// The window deactivator: while a wait window runs a long treatment, the
// application's other forms take no click and no key. `DesactiverFenetres`
// disables every visible top-level form of ours that Qt has not disabled and
// that does not ask to stay usable (IRequeteFenetreDesactivable, the wait
// windows); `ReactiverFenetres`, or the release of the last reference, gives
// them back and reactivates the form that was active. The deactivator is a
// counted interface so that dropping it restores the windows. Two
// deactivators may hold one window (two wait windows shown at once): it comes
// back when both have let it go, in whatever order.
//
// A disabled window keeps its look (Qt's disabled state would grey it): an
// application-wide filter drops the mouse, keyboard and close events sent to it
// and to its children while at least one deactivator holds it.
//
//   TRef<IDesactivateurFenetres> d = CreerDesactivateurFenetres();
//   d->DesactiverFenetres();
//   ... long treatment ...
//   d = nullptr;  // the windows are back
#pragma once

#include <QPointer>
#include <vector>

#include "base/ObjetInterfacable.h"

class QWidget;

struct IDesactivateurFenetres : IInterface {
  ORVIK_INTERFACE(IDesactivateurFenetres, IInterface, "{C33A8B64-364F-40F4-AC22-31E21A0477E6}")
  virtual void DesactiverFenetres() = 0;
  virtual void ReactiverFenetres() = 0;
};

// A form that answers true stays usable while the others are disabled.
struct IRequeteFenetreDesactivable : IInterface {
  ORVIK_INTERFACE(IRequeteFenetreDesactivable, IInterface, "{8C0F68B9-CDDA-4BA3-A017-61BD96EA5913}")
  virtual bool ResterActive() = 0;
};

class TDesactivateurFenetres final : public TImplemente<TObjetInterfacable, IDesactivateurFenetres> {
 public:
  TDesactivateurFenetres() : TImplemente(true) {}
  // Calling it twice without reactivating replaces the list: the windows of
  // the first call stay disabled until another deactivator gives them back.
  void DesactiverFenetres() override;
  void ReactiverFenetres() override;
  // The windows this deactivator disabled, in the order of the form list.
  size_t NombreFenetres() const { return FFenetres.size(); }

 protected:
  ~TDesactivateurFenetres() override;

 private:
  struct TFenetre {
    QPointer<QWidget> Fenetre;  // null once the window is gone
    const QWidget* Cle;         // its entry in the filter's table, removed even then
  };
  std::vector<TFenetre> FFenetres;
  int32_t FActive = -1;
};

TRef<IDesactivateurFenetres> CreerDesactivateurFenetres();

// Whether a deactivator holds the window (the top-level window of the widget).
bool FenetreDesactivee(const QWidget* AFenetre);
