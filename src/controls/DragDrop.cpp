/*
 * Runs one drag at a time through a single shared record. BeginDrag fills the record and puts an
 * event filter on the dragged widget; the filter turns mouse moves into DragTo, the release into
 * DragTo followed by DragDone(true), and Escape into DragDone(false). DragTo finds the target,
 * sends it the leave, enter and move steps and stores the answer to the move, which DragDone reads
 * to choose between a drop and a cancel. Handlers may destroy controls, so the destructor clears
 * the record and the steps test Source again after calling out.
 */
#include "DragDrop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "controls/DragControlOrvik.h"

namespace {

// The one drag in progress.
struct TEtatDrag {
  TControleDrag* Source = nullptr;
  // The QPointer members turn null by themselves when Qt destroys the widget; the raw control
  // pointers beside them are cleared by ~TControleDrag.
  QPointer<QWidget> WidgetSource;
  TDragControlObjectEx* Objet = nullptr;
  TControleDrag* Cible = nullptr;
  QPointer<QWidget> WidgetCible;
  bool Accepte = false;
  QPoint Point;
};

TEtatDrag& DragEnCours() {
  static TEtatDrag e;
  return e;
}

// A cross-cast between two unrelated bases of one object: null for a widget that does not take
// part, and for null.
TControleDrag* ControleDragDe(QWidget* W) { return dynamic_cast<TControleDrag*>(W); }

// The dragged control keeps the mouse from the press: its moves lead the drag, its release drops,
// Escape cancels (and goes no further).
class TFiltreDrag : public QObject {
 protected:
  bool eventFilter(QObject* AObjet, QEvent* AEvenement) override {
    switch (AEvenement->type()) {
      case QEvent::MouseMove:
        GestionDrag::DragTo(static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint());
        return false;
      case QEvent::MouseButtonRelease:
        // The control then hears the release (which ends the press it saw).
        GestionDrag::DragTo(static_cast<QMouseEvent*>(AEvenement)->globalPosition().toPoint());
        // The DragTo above refreshed the target and its answer at the release point, so the drop
        // is decided there and not at the last move.
        GestionDrag::DragDone(true);
        return false;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(AEvenement)->key() == Qt::Key_Escape) {
          GestionDrag::DragDone(false);
          return true;
        }
        return false;
      default:
        return QObject::eventFilter(AObjet, AEvenement);
    }
  }
};

// One filter for every drag, kept for the program's life (a drag ends inside its own filtering).
TFiltreDrag& FiltreDrag() {
  static auto* f = new TFiltreDrag;
  return *f;
}

// Without a widget the point stays in screen coordinates.
QPoint PointLocalDrag(QWidget* W, QPoint APointEcran) {
  return W != nullptr ? W->mapFromGlobal(APointEcran) : APointEcran;
}

}  // namespace

// ---------------------------------------------------------------------------

TControleDrag::~TControleDrag() {
  // A control that goes during a drag leaves it without being called again.
  TEtatDrag& e = DragEnCours();
  if (e.Cible == this) {
    e.Cible = nullptr;
    e.WidgetCible = nullptr;
    e.Accepte = false;
  }
  // An empty Source is what DragTo and DragDone look for after each handler call, and it makes
  // them stop at once. The drag object is only forgotten here, not deleted.
  if (e.Source == this) {
    if (e.WidgetSource) e.WidgetSource->removeEventFilter(&FiltreDrag());
    e = TEtatDrag{};
  }
}

QWidget* TControleDrag::ControleDrag() { return dynamic_cast<QWidget*>(this); }

bool TControleDrag::Dragging() const { return DragEnCours().Source == this; }

bool TControleDrag::BeginDrag(QPoint APointEcran) {
  TEtatDrag& e = DragEnCours();
  QWidget* W = ControleDrag();
  if (e.Source != nullptr || W == nullptr) return false;
  TDragControlObjectEx* LObjet = DoStartDrag();
  if (LObjet == nullptr) return false;
  e.Source = this;
  e.WidgetSource = W;
  e.Objet = LObjet;
  // The filter and the record must be in place before this first DragTo, which may already send
  // enter and move steps to a target.
  W->installEventFilter(&FiltreDrag());
  GestionDrag::DragTo(APointEcran);
  return true;
}

void TControleDrag::DragOver(QWidget* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    // With a handler the answer starts as true, so a handler that leaves Accept alone accepts the
    // drop.
    Accept = true;
    OnDragOver(ControleDrag(), Source, X, Y, State, Accept);
  }
}

void TControleDrag::DragDrop(QWidget* Source, int32_t X, int32_t Y) {
  if (OnDragDrop) OnDragDrop(ControleDrag(), Source, X, Y);
}

void TControleDrag::DoEndDrag(QWidget* Target, int32_t X, int32_t Y) {
  if (OnEndDrag) OnEndDrag(ControleDrag(), Target, X, Y);
}

// ---------------------------------------------------------------------------

namespace GestionDrag {

TDragControlObjectEx* DragObject() { return DragEnCours().Objet; }
QWidget* Source() { return DragEnCours().Source != nullptr ? DragEnCours().WidgetSource.data() : nullptr; }
QWidget* Cible() { return DragEnCours().Cible != nullptr ? DragEnCours().WidgetCible.data() : nullptr; }
bool Accepte() { return DragEnCours().Accepte; }
QPoint PointEcran() { return DragEnCours().Point; }

QWidget* FindDragTarget(QPoint APointEcran) {
  QWidget* W = QApplication::widgetAt(APointEcran);
  // A window shown without a place on screen (tests, off-screen forms): the dragged control's own.
  if (W == nullptr && DragEnCours().WidgetSource) {
    QWidget* S = DragEnCours().WidgetSource;
    QWidget* F = S->window();
    const QPoint p = F->mapFromGlobal(APointEcran);
    if (F->rect().contains(p)) {
      W = F->childAt(p);
      if (W == nullptr) W = F;
    }
  }
  // Climbs to the nearest ancestor that takes part and is enabled; a disabled control or one
  // transparent to the mouse passes the drag on to its parent.
  for (; W != nullptr; W = W->parentWidget()) {
    if (W->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
    if (ControleDragDe(W) != nullptr && W->isEnabled()) return W;
  }
  return nullptr;
}

void DragTo(QPoint APointEcran) {
  TEtatDrag& e = DragEnCours();
  if (e.Source == nullptr) return;
  e.Point = APointEcran;
  QWidget* const LSource = e.WidgetSource.data();
  QWidget* const W = FindDragTarget(APointEcran);
  // The second test covers a target whose widget is already gone: both widget pointers are then
  // null and compare equal, yet Cible still has to be cleared.
  if (W != e.WidgetCible.data() || (W == nullptr && e.Cible != nullptr)) {
    if (e.Cible != nullptr && e.WidgetCible) {
      bool a = false;
      const QPoint p = PointLocalDrag(e.WidgetCible, APointEcran);
      e.Cible->DragOver(LSource, p.x(), p.y(), dsDragLeave, a);
      // The handler may have ended the drag. The reference e stays valid, since the record is
      // static and only its content is reset.
      if (e.Source == nullptr) return;
    }
    e.Cible = W != nullptr ? ControleDragDe(W) : nullptr;
    e.WidgetCible = W;
    e.Accepte = false;
    if (auto* d = dynamic_cast<TDragControlOrvik*>(e.Objet)) d->ChangerCible(W);
    if (e.Cible != nullptr) {
      bool a = false;
      const QPoint p = PointLocalDrag(W, APointEcran);
      e.Cible->DragOver(LSource, p.x(), p.y(), dsDragEnter, a);
      if (e.Source == nullptr) return;
    }
  }
  // A new target gets enter and then move within the same call. Only the answer to the move
  // counts; without a target the drop stays refused.
  e.Accepte = false;
  if (e.Cible != nullptr) {
    const QPoint p = PointLocalDrag(W, APointEcran);
    bool a = false;
    e.Cible->DragOver(LSource, p.x(), p.y(), dsDragMove, a);
    if (e.Source == nullptr) return;
    e.Accepte = a;
  }
  if (e.Objet != nullptr) e.Objet->ShowDragImage(e.Accepte);
}

void DragDone(bool ADeposer) {
  TEtatDrag& e = DragEnCours();
  if (e.Source == nullptr) return;
  // The mouse goes back to the control; the drag object stays known through the last steps.
  if (e.WidgetSource) e.WidgetSource->removeEventFilter(&FiltreDrag());
  // Decided before any handler runs, so that the later steps agree on whether this was a drop or a
  // cancel.
  const bool LDepot = ADeposer && e.Cible != nullptr && e.WidgetCible && e.Accepte;
  QWidget* const LSource = e.WidgetSource.data();
  if (e.Cible != nullptr && e.WidgetCible) {
    const QPoint p = PointLocalDrag(e.WidgetCible, e.Point);
    if (LDepot) {
      e.Cible->DragDrop(LSource, p.x(), p.y());
    } else {
      bool a = false;
      e.Cible->DragOver(LSource, p.x(), p.y(), dsDragLeave, a);
    }
  }
  // A control gone meanwhile ended the drag.
  if (e.Source == nullptr) return;
  if (!LDepot) e.Source->DragCanceled();
  if (e.Source == nullptr) return;
  // Read again from the guarded pointer: a target destroyed by its own DragDrop is reported as
  // null, and the point then falls back to the source's coordinates.
  QWidget* const LCible = LDepot ? e.WidgetCible.data() : nullptr;
  const QPoint p = PointLocalDrag(LCible != nullptr ? LCible : LSource, e.Point);
  TControleDrag* const LControle = e.Source;
  // From here the drag is over for everyone (the control may start another).
  e = TEtatDrag{};
  LControle->DoEndDrag(LCible, p.x(), p.y());
}

}  // namespace GestionDrag
