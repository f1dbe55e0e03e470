// Drag and drop between the controls of this program. A control that takes
// part derives from TControleDrag: it may start a drag of itself (BeginDrag),
// and it hears, while a drag passes over it, DragOver (entering, moving,
// leaving; it answers whether a drop here is accepted) and DragDrop (the drop).
// The control the drag started from hears DoEndDrag with the control that took
// the drop (nil: none took it). Screens set the handlers OnDragOver,
// OnDragDrop and OnEndDrag; the virtual steps call them and controls override
// the steps to add their own behaviour.
//
// The drag runs inside the program, between its windows: the dragged control
// keeps the mouse (the press's grab) and the drag follows its moves; the
// control under the mouse is the deepest one taking part. Escape cancels. The
// dragged control still hears the release, after DoEndDrag.
//
//   TDragControlOrvik* d = ...;              // the drag object (DragControlOrvik.h)
//   BeginDrag(mapToGlobal(point));           // DoStartDrag hands the object over
//   ...                                      // DragOver / DragDrop / DoEndDrag follow
//
// GUI thread only; one drag at a time.
#pragma once

#include <cstdint>
#include <functional>

#include <QPoint>

#include "base/EtatDrag.h"
#include "controls/Curseurs.h"

class QWidget;
class TDragControlObjectEx;

// Sender: the control the drag is over (or that ended the drag); Source: the
// dragged control; X, Y in Sender's client coordinates.
using TDragOverEvent =
    std::function<void(QWidget* Sender, QWidget* Source, int32_t X, int32_t Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(QWidget* Sender, QWidget* Source, int32_t X, int32_t Y)>;
using TEndDragEvent = std::function<void(QWidget* Sender, QWidget* Target, int32_t X, int32_t Y)>;

class TControleDrag {
 public:
  TControleDrag() = default;
  virtual ~TControleDrag();
  TControleDrag(const TControleDrag&) = delete;
  TControleDrag& operator=(const TControleDrag&) = delete;

  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;
  // The cursor of a drag of this control over a target that accepts it (a refusal shows crNoDrop).
  TCursor DragCursor = crDrag;

  // The control itself.
  QWidget* ControleDrag();
  // Starts a drag of this control now, the mouse at a point of the screen;
  // false when DoStartDrag gave no drag object or another drag runs.
  bool BeginDrag(QPoint APointEcran);
  // Whether this control is the one being dragged.
  bool Dragging() const;

  // Steps of a drag, for controls to extend (the inherited step calls the handler).
  // Refused unless OnDragOver is set; the handler may accept.
  virtual void DragOver(QWidget* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
  virtual void DragDrop(QWidget* Source, int32_t X, int32_t Y);
  // The drag object of the drag about to start (nil: none, nothing starts); the control keeps it.
  virtual TDragControlObjectEx* DoStartDrag() { return nullptr; }
  // Target: the control that took the drop (nil: none); X, Y in its coordinates, else in this control's.
  virtual void DoEndDrag(QWidget* Target, int32_t X, int32_t Y);
  // The drag ends without a drop taken (before DoEndDrag).
  virtual void DragCanceled() {}
};

// The drag in progress.
namespace GestionDrag {
// The drag object (nil when no drag runs).
TDragControlObjectEx* DragObject();
// The dragged control (nil when no drag runs).
QWidget* Source();
// The control the mouse is over (nil: none taking part).
QWidget* Cible();
// Whether the last step over the target accepted a drop.
bool Accepte();
// Where the mouse was last seen, on the screen.
QPoint PointEcran();
// The steps of our own: the mouse at a point of the screen; the drop (or the cancel) there.
void DragTo(QPoint APointEcran);
void DragDone(bool ADeposer);
// The deepest control taking part under a point of the screen (nil: none).
QWidget* FindDragTarget(QPoint APointEcran);
}  // namespace GestionDrag
