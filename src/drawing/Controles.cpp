/*
 * Gives Qt widgets the behaviour of VCL controls: Qt's events are turned into overridable methods
 * whose base versions call the handlers. A size change runs from SetBounds or resizeEvent through
 * TraiterRedimensionnement to Resize, where a TWinControl applies the anchors and then Realign,
 * which calls SetBounds on its children in turn. FAlignementEnCours and FAlignementDemande keep
 * that circle finite, and csDestroying stops it during destruction. Scrolling controls move their
 * children by the difference between the bars' positions and the offset already applied.
 */
#include "Controles.h"

#include <QApplication>
#include <QChildEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "EnvironnementGraphique.h"
#include "PontQt.h"
#include "base/Exceptions.h"
#include "base/ObjetInterfacable.h"
#include "base/SortieDePortee.h"

namespace {

// Scales v by M/D, rounded to the nearest integer: 15 with M 120 and D 96 gives 18.75, so 19. The
// product is taken in 64 bits so that it cannot overflow; a zero D leaves v as it is.
int32_t MulDivEchelle(int32_t v, int32_t M, int32_t D) {
  return D == 0 ? v : static_cast<int32_t>(std::llround(double(int64_t(v) * M) / D));
}

TShiftState EtatTouches(Qt::KeyboardModifiers AModificateurs, Qt::MouseButtons ABoutons) {
  TShiftState S;
  if (AModificateurs & Qt::ShiftModifier) S.Include(TShiftStateItem::ssShift);
  if (AModificateurs & Qt::AltModifier) S.Include(TShiftStateItem::ssAlt);
  if (AModificateurs & Qt::ControlModifier) S.Include(TShiftStateItem::ssCtrl);
  if (ABoutons & Qt::LeftButton) S.Include(TShiftStateItem::ssLeft);
  if (ABoutons & Qt::RightButton) S.Include(TShiftStateItem::ssRight);
  if (ABoutons & Qt::MiddleButton) S.Include(TShiftStateItem::ssMiddle);
  return S;
}

// False for the other buttons, with ABouton left unset: the callers then drop the event.
bool BoutonSouris(Qt::MouseButton AQt, TMouseButton& ABouton) {
  switch (AQt) {
    case Qt::LeftButton:
      ABouton = mbLeft;
      return true;
    case Qt::RightButton:
      ABouton = mbRight;
      return true;
    case Qt::MiddleButton:
      ABouton = mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
  if (FOwner != nullptr) FOwner->FComposants.push_back(this);
}

TComponent::~TComponent() {
  FEtat.Include(csDestroying);
  LibererComposantsPossedes();
  if (FOwner != nullptr) {
    // Leaves the owner's list, so that the owner does not delete this component a second time.
    auto& L = FOwner->FComposants;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
}

// One tree deletes a control: its Qt parent. The owner's list only names the
// components it owns; it deletes those that sit in no Qt tree (components that
// are not widgets, windows without a parent) and lets go of the others, which
// their Qt parent deletes. Called from the destructor of a control that needs
// its own parts meanwhile, the control's own child components go first (the Qt
// tree's deletion, brought forward while the whole object still lives); from
// ~TComponent, what the control is has already gone, and its Qt children go
// when QWidget's destructor deletes them, without telling the half-destroyed
// parent.
void TComponent::LibererComposantsPossedes() {
  FEtat.Include(csDestroying);
  // Called from ~TComponent, the object is no more than a TComponent, so this cast gives null and
  // only the owned list below is handled.
  if (auto* LWidget = dynamic_cast<QWidget*>(this)) {
    // Guarded: a child's destructor may delete a sibling.
    std::vector<QPointer<QWidget>> LEnfants;
    for (QWidget* LEnfant : LWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (dynamic_cast<TComponent*>(LEnfant) != nullptr) LEnfants.emplace_back(LEnfant);
    for (const QPointer<QWidget>& LEnfant : LEnfants) delete LEnfant.data();
  }
  // The last entry is read afresh each time, because a deleted component may take others out of
  // the list.
  while (!FComposants.empty()) {
    TComponent* LComposant = FComposants.back();
    FComposants.pop_back();
    // Without an owner, the component's destructor no longer touches the list being emptied here.
    LComposant->FOwner = nullptr;
    auto* LWidget = dynamic_cast<QWidget*>(LComposant);
    if (LWidget == nullptr || LWidget->parentWidget() == nullptr) delete LComposant;
  }
}

bool TComponent::ChercherInterface(const TGUID&, void**) { return false; }

String TComponent::ClassName() const { return NomDeClasse(typeid(*this)); }

// ---------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : QWidget(nullptr), TComponent(AOwner), FCanvas(std::make_unique<TCanvas>()) {
  // Without tracking, Qt sends mouse moves only while a button is held, and OnMouseMove would miss
  // the others.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // A new QWidget has a default size of its own; a control starts empty until SetBounds or its
  // parent's alignment sizes it.
  setGeometry(0, 0, 0, 0);
}

TControl::~TControl() {
  InclureEtat(csDestroying);
  // The hint window keeps a plain pointer to its control, which must not outlive the control.
  if (TKVHintCommun* B = BulleCourante(); B != nullptr && B->Proprietaire() == this) MasquerBulle();
  // The timer is a Qt child and goes only with QWidget's destructor, while its callback uses this
  // object.
  if (FMinuteriePostResize != nullptr) FMinuteriePostResize->stop();
}

String TControl::ClassName() const { return TComponent::ClassName(); }

// Null also when the Qt parent is a widget that is not a TWinControl.
TWinControl* TControl::GetParent() const { return dynamic_cast<TWinControl*>(parentWidget()); }

void TControl::SetParent(TWinControl* AParent) {
  TWinControl* LAncien = GetParent();
  if (LAncien == AParent) return;
  QWidget::setParent(AParent);
  // Qt hides a widget that changes parent, so a visible control has to be shown again.
  if (AParent != nullptr && FVisible) QWidget::show();
  ParentColorChanged();
  ParentFontChanged();
  // Both parents align again: the old one fills the gap, the new one makes room. An old parent
  // being destroyed is left alone.
  if (LAncien != nullptr && !LAncien->GetComponentState().Contains(csDestroying)) LAncien->Realign();
  if (AParent != nullptr) AParent->Realign();
  ParentChange();
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // An unchanged rectangle stops here. The alignment relies on it: a pass that moves nothing asks
  // for no further pass.
  if (ALeft == GetLeft() && ATop == GetTop() && AWidth == GetWidth() && AHeight == GetHeight()) return;
  TWinControl* LParent = GetParent();
  // Only a size asked for from outside is kept as the explicit one, not the size that the parent's
  // alignment gives.
  if (LParent == nullptr || !LParent->PlacementParAlignement()) {
    FLargeurExplicite = AWidth;
    FHauteurExplicite = AHeight;
  }
  setGeometry(ALeft, ATop, AWidth, AHeight);
  // A hidden widget gets its resize event only when shown; the VCL's
  // controls are told at once.
  if (!isVisible()) TraiterRedimensionnement();
  DemanderAlignementParent();
}

TRect TControl::RectEcran() const {
  QPoint LOrigine = mapToGlobal(QPoint(0, 0));
  return TRect(LOrigine.x(), LOrigine.y(), LOrigine.x() + GetWidth(), LOrigine.y() + GetHeight());
}

void TControl::DemanderAlignementParent() {
  TWinControl* P = GetParent();
  // A control without alignment takes no room from its siblings, so its change asks for nothing
  // unless the parent already has an alignment pending.
  if (P == nullptr || (FAlign == alNone && !P->FAlignementDemande)) return;
  // A control that changes its own size while its parent aligns (a splitter
  // keeping its thickness) has the alignment run once more.
  if (P->FAlignementEnCours)
    P->FAlignementDemande = true;
  else
    P->Realign();
}

void TControl::SetAlign(TAlign AAlign) {
  if (AAlign == FAlign) return;
  FAlign = AAlign;
  // Calls Realign directly: DemanderAlignementParent would ignore a control that has just become
  // alNone, and its old strip would stay empty.
  if (TWinControl* P = GetParent()) P->Realign();
}

void TControl::SetAlignWithMargins(bool AValeur) {
  if (AValeur == FAlignWithMargins) return;
  FAlignWithMargins = AValeur;
  DemanderAlignementParent();
}

void TControl::SetMargins(const TMargins& AMarges) {
  if (AMarges == FMarges) return;
  FMarges = AMarges;
  // AlignControls reads the margins only with FAlignWithMargins set; otherwise the new values just
  // wait.
  if (FAlignWithMargins) DemanderAlignementParent();
}

void TControl::SetEnabled(bool AActif) {
  if (AActif == FActif) return;
  FActif = AActif;
  QWidget::setEnabled(AActif);
  ApparenceChangee();
  update();
}

void TControl::SetVisible(bool AVisible) {
  if (AVisible == FVisible) return;
  FVisible = AVisible;
  // Without a parent, showing the widget would open it as a window of its own. The wish stays in
  // FVisible and SetParent applies it.
  if (parentWidget() != nullptr) QWidget::setVisible(AVisible);
  // AlignControls skips hidden controls, so the siblings take or give back the room.
  if (TWinControl* P = GetParent()) P->Realign();
}

TColor TControl::GetColor() const {
  // The parent's colour comes first and is itself resolved the same way, up the tree. Without a
  // parent the control falls back on its own colour, the function before the fixed value.
  if (FParentColor)
    if (TWinControl* P = GetParent()) return P->GetColor();
  return FCouleurDynamique ? FCouleurDynamique() : FCouleur;
}

void TControl::SetCouleurDynamique(std::function<TColor()> ACouleur) {
  FParentColor = false;
  FCouleurDynamique = std::move(ACouleur);
  ApparenceChangee();
  update();
  // Children that follow their parent's colour read it when they paint, so they only need to be
  // repainted.
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->ListeControles()) C->ParentColorChanged();
}

void TControl::SetColor(TColor ACouleur) {
  FParentColor = false;
  if (FCouleurDynamique) {
    FCouleurDynamique = nullptr;
    FCouleur = clNone;  // the colour below is taken as a change
  }
  if (ACouleur == FCouleur) return;
  FCouleur = ACouleur;
  ApparenceChangee();
  update();
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->ListeControles()) C->ParentColorChanged();
}

void TControl::SetParentColor(bool AValeur) {
  FParentColor = AValeur;
  ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (FParentColor) update();
}

void TControl::PoliceModifiee() {
  // A font changed on the control itself no longer follows the parent's. The children that follow
  // this control are then given the new one.
  FParentFont = false;
  ApparenceChangee();
  update();
  if (auto* W = dynamic_cast<TWinControl*>(this))
    for (TControl* C : W->ListeControles()) C->ParentFontChanged();
}

void TControl::SetParentFont(bool AValeur) {
  FParentFont = AValeur;
  ParentFontChanged();
}

void TControl::ParentFontChanged() {
  // The font is copied down the tree, not read from the parent when needed; a control with its own
  // font stops the copy for its whole branch.
  if (!FParentFont) return;
  if (TWinControl* P = GetParent()) {
    FFont.Assign(P->Font());
    update();
    if (auto* W = dynamic_cast<TWinControl*>(this))
      for (TControl* C : W->ListeControles()) C->ParentFontChanged();
  }
}

int32_t TControl::GetCurrentPPI() const { return PPILogique(); }

void TControl::ChangeScale(int32_t M, int32_t D) {
  if (M == D) return;
  SetBounds(MulDivEchelle(GetLeft(), M, D), MulDivEchelle(GetTop(), M, D), MulDivEchelle(GetWidth(), M, D),
            MulDivEchelle(GetHeight(), M, D));
  // A font taken from the parent is not scaled here, as it would be scaled a second time when the
  // parent's font is copied.
  if (!FParentFont) FFont.SetHeight(MulDivEchelle(FFont.GetHeight(), M, D));
}

void TControl::EffacerFond(TCanvas&) {}
void TControl::Paint() {}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// This method and the mouse methods after it end the path of Qt's events: the event overrides
// further down translate the event and call them. The base versions do no more than call the
// handler, so an override that leaves out the base call silences it.
void TControl::SourisEntree() {
  if (OnMouseEnter) OnMouseEnter(this);
}
void TControl::SourisSortie() {
  if (OnMouseLeave) OnMouseLeave(this);
}
void TControl::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
}
void TControl::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, X, Y);
}
void TControl::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// Without a text the answer is false, and event() then hides the hint on screen instead of showing
// an empty one.
bool TControl::DonnerBulle(TPoint, String& ABulle, TypeParametresBulle&) {
  ABulle = FBulle;
  return !ABulle.empty();
}

void TControl::DemarrerMinuteriePostResize() {
  if (FMinuteriePostResize == nullptr) {
    FMinuteriePostResize = new QTimer(this);
    FMinuteriePostResize->setSingleShot(true);
    FMinuteriePostResize->setInterval(1);
    QObject::connect(FMinuteriePostResize, &QTimer::timeout, [this] { DoPostResize(); });
  }
  // Starting a running timer sets it back to its full delay, so a burst of calls ends in a single
  // DoPostResize.
  FMinuteriePostResize->start();
}

bool TControl::MinuteriePostResizeEnAttente() const {
  return FMinuteriePostResize != nullptr && FMinuteriePostResize->isActive();
}

// Does nothing unless a call is pending. With ANotifier the pending DoPostResize runs now instead
// of being dropped.
void TControl::ArreterMinuteriePostResize(bool ANotifier) {
  if (!MinuteriePostResizeEnAttente()) return;
  FMinuteriePostResize->stop();
  if (ANotifier) DoPostResize();
}

void TControl::paintEvent(QPaintEvent*) {
  QPainter LPeintre(this);
  // The painter lives only as long as this call, so the canvas has to let go of it both before the
  // rethrow and at the normal end.
  FCanvas->LierPeintre(&LPeintre);
  try {
    EffacerFond(*FCanvas);
    Paint();
  } catch (const Exception& E) {
    // Errors raised while painting are swallowed (wiring faults excepted).
    if (EstGraveNePasIgnorer(E)) {
      FCanvas->LierPeintre(nullptr);
      throw;
    }
  } catch (const std::exception&) {
  }
  FCanvas->LierPeintre(nullptr);
}

void TControl::resizeEvent(QResizeEvent*) { TraiterRedimensionnement(); }

void TControl::TraiterRedimensionnement() {
  const TSize LTaille{GetWidth(), GetHeight()};
  // SetBounds reports the size of a hidden control at once, and Qt sends its own resize event on
  // showing. Comparing with the size last handled keeps Resize from running twice for it.
  if (LTaille == FTailleTraitee) return;
  // Stored before Resize, so that a handler coming back here with the same size stops at the test
  // above.
  FTailleTraitee = LTaille;
  Resize();
}

void TControl::enterEvent(QEnterEvent*) {
  FSourisDedans = true;
  SourisEntree();
}

void TControl::leaveEvent(QEvent*) {
  FSourisDedans = false;
  SourisSortie();
}

void TControl::mousePressEvent(QMouseEvent* E) {
  TMouseButton B;
  if (!BoutonSouris(E->button(), B)) return;
  if (B == mbLeft) FClicEnCours = true;
  QPoint P = E->position().toPoint();
  MouseDown(B, EtatTouches(E->modifiers(), E->buttons()), P.x(), P.y());
}

void TControl::mouseReleaseEvent(QMouseEvent* E) {
  TMouseButton B;
  if (!BoutonSouris(E->button(), B)) return;
  QPoint P = E->position().toPoint();
  // On a release Qt no longer counts the released button among those held, so AShift lacks it
  // here, while MouseDown gets it.
  MouseUp(B, EtatTouches(E->modifiers(), E->buttons()), P.x(), P.y());
  // A click needs the left press and the release on this control, with the release inside it;
  // MouseUp comes before Click.
  if (B == mbLeft && FClicEnCours) {
    FClicEnCours = false;
    if (rect().contains(P)) Click();
  }
}

// Qt sends this in place of the second press, so MouseDown is called from here. FClicEnCours is
// not set: the release that follows gives MouseUp but no second Click.
void TControl::mouseDoubleClickEvent(QMouseEvent* E) {
  TMouseButton B;
  if (!BoutonSouris(E->button(), B)) return;
  QPoint P = E->position().toPoint();
  TShiftState S = EtatTouches(E->modifiers(), E->buttons());
  S.Include(TShiftStateItem::ssDouble);
  MouseDown(B, S, P.x(), P.y());
  if (B == mbLeft) DblClick();
}

void TControl::mouseMoveEvent(QMouseEvent* E) {
  QPoint P = E->position().toPoint();
  MouseMove(EtatTouches(E->modifiers(), E->buttons()), P.x(), P.y());
}

void TControl::showEvent(QShowEvent*) { VisibiliteChangee(); }
void TControl::hideEvent(QHideEvent*) { VisibiliteChangee(); }

bool TControl::event(QEvent* E) {
  if (E->type() == QEvent::ToolTip) {
    auto* LAide = static_cast<QHelpEvent*>(E);
    String LBulle;
    TypeParametresBulle LParametres;
    // With hints off or no text for this point, the hint still on screen is taken away, whether it
    // is in our window or in Qt's tool tip.
    if (FMontrerBulle && DonnerBulle(TPoint{LAide->pos().x(), LAide->pos().y()}, LBulle, LParametres))
      AfficherBulle(this, LAide->globalPos(), LBulle, LParametres);
    else if (TKVHintCommun* B = BulleCourante(); B != nullptr && B->isVisible())
      B->Masquer();
    else
      QToolTip::hideText();
    // The event counts as handled even without a hint; otherwise Qt would offer it to the parent,
    // whose hint would show over this control.
    return true;
  }
  return QWidget::event(E);
}

// ---------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // The children go while this control is still whole (the platform frees a
  // windowed control's children with it).
  InclureEtat(csDestroying);
  // The list is a copy, so each deleted child can leave children() during the loop. The removal
  // events do not realign, since csDestroying is set.
  for (TControl* C : ListeControles()) delete C;
}

// Built anew from the Qt children at each call, in their order. Timers, scroll bars and other
// children that are not controls are left out.
std::vector<TControl*> TWinControl::ListeControles() const {
  std::vector<TControl*> L;
  for (QObject* O : children())
    if (auto* C = dynamic_cast<TControl*>(O)) L.push_back(C);
  return L;
}

int32_t TWinControl::ControlCount() const { return static_cast<int32_t>(ListeControles().size()); }

// An index outside the list throws std::out_of_range; a negative one becomes a huge size_t and
// throws too.
TControl* TWinControl::Controls(int32_t AIndex) const { return ListeControles().at(static_cast<size_t>(AIndex)); }

void TWinControl::SetPadding(const TMargins& APadding) {
  if (APadding == FPadding) return;
  FPadding = APadding;
  Realign();
}

void TWinControl::HandleNeeded() {
  if (FFenetreCreee) return;
  // Set before CreateWnd, so that a nested call made during the creation returns at once.
  FFenetreCreee = true;
  ++FCreationsFenetre;
  CreateWnd();
  // The window's creation gives its first size notification, whatever the size already handled: a handler set
  // after the control was sized (a constructor's button bar aligned before its OnResize is set) runs once.
  Resize();
}

// Nothing happens before the first creation. Unlike HandleNeeded, it gives no size notification.
void TWinControl::RecreateWnd() {
  if (!FFenetreCreee) return;
  ++FCreationsFenetre;
  CreateWnd();
}

void TWinControl::CreateWnd() {}

void TWinControl::showEvent(QShowEvent* E) {
  // The window is created first, so it is ready when the base class reports the change of
  // visibility.
  HandleNeeded();
  TControl::showEvent(E);
}

void TWinControl::childEvent(QChildEvent* E) {
  QWidget::childEvent(E);
  // Covers a child that is deleted or moved to another parent by Qt alone. Additions need nothing
  // here, as SetParent aligns the new parent itself.
  if (E->type() == QEvent::ChildRemoved && !GetComponentState().Contains(csDestroying)) Realign();
}

// Suspensions nest: only the call that brings the count to zero aligns, and only if something
// asked for it meanwhile. A call too many leaves the count at zero.
void TWinControl::EnableAlign() {
  if (FAlignementsSuspendus > 0) --FAlignementsSuspendus;
  if (FAlignementsSuspendus == 0 && FAlignementDemande) Realign();
}

TRect TWinControl::RectAlignement() const {
  TRect R = GetClientRect();
  R.Left += FPadding.Left;
  R.Top += FPadding.Top;
  R.Right -= FPadding.Right;
  R.Bottom -= FPadding.Bottom;
  return R;
}

void TWinControl::Realign() {
  if (GetComponentState().Contains(csDestroying)) return;
  if (FAlignementsSuspendus > 0) {
    // The request is remembered for EnableAlign.
    FAlignementDemande = true;
    return;
  }
  if (FAlignementEnCours) return;
  FAlignementEnCours = true;
  ++FNombreAlignements;
  // Resets the flag on an exception too; left set, it would block every later alignment of this
  // control.
  const auto LFin = SurSortie([&] { FAlignementEnCours = false; });
  // An aligned child that SetBounds really changes raises FAlignementDemande, so a pass that moved
  // something is followed by another, and one that changed nothing ends the loop. The limit of
  // three stops controls that never settle.
  for (int LPasse = 0; LPasse < 3; ++LPasse) {
    FAlignementDemande = false;
    TRect R = RectAlignement();
    AlignControls(R);
    if (!FAlignementDemande) break;
  }
  // Drops a request left by the third pass, so that a later EnableAlign does not start again
  // because of it.
  FAlignementDemande = false;
}

// Each aligned control takes a strip off R, in the order top, bottom, left, right; the client
// controls get the rest. With R 200 by 100, a top control of height 20 and margins of 3 goes to
// (3, 3), 194 wide, and R.Top becomes 26. A left control 50 wide without margins is then 74 high,
// and the client area starts at (50, 26), 150 by 74.
void TWinControl::AlignControls(TRect& R) {
  std::vector<TControl*> LTous = ListeControles();
  for (TAlign LAlign : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl*> L;
    for (TControl* C : LTous)
      if (C->GetAlign() == LAlign && C->GetVisible()) L.push_back(C);
    // The current positions decide who comes first, the outermost control before the others: for
    // bottom and right, the one whose far edge lies furthest out. The stable sort leaves equal
    // ones in child order.
    auto Avant = [LAlign](TControl* A, TControl* B) {
      switch (LAlign) {
        case alTop:
          return A->GetTop() < B->GetTop();
        case alBottom:
          return A->GetTop() + A->GetHeight() > B->GetTop() + B->GetHeight();
        case alLeft:
          return A->GetLeft() < B->GetLeft();
        case alRight:
          return A->GetLeft() + A->GetWidth() > B->GetLeft() + B->GetWidth();
        default:
          return false;
      }
    };
    std::stable_sort(L.begin(), L.end(), Avant);
    for (TControl* C : L) {
      TMargins m = C->GetAlignWithMargins() ? C->GetMargins() : TMargins{0, 0, 0, 0};
      // Read before SetBounds: the strip taken off R uses this size even if the control then
      // changes its own thickness, which the next pass takes into account.
      const int32_t w = C->GetWidth(), h = C->GetHeight();
      switch (LAlign) {
        case alTop:
          C->SetBounds(R.Left + m.Left, R.Top + m.Top, R.Width() - m.Left - m.Right, h);
          R.Top += h + m.Top + m.Bottom;
          break;
        case alBottom:
          C->SetBounds(R.Left + m.Left, R.Bottom - m.Bottom - h, R.Width() - m.Left - m.Right, h);
          R.Bottom -= h + m.Top + m.Bottom;
          break;
        case alLeft:
          C->SetBounds(R.Left + m.Left, R.Top + m.Top, w, R.Height() - m.Top - m.Bottom);
          R.Left += w + m.Left + m.Right;
          break;
        case alRight:
          C->SetBounds(R.Right - m.Right - w, R.Top + m.Top, w, R.Height() - m.Top - m.Bottom);
          R.Right -= w + m.Left + m.Right;
          break;
        // R is not reduced here, so several client controls share the same rectangle.
        case alClient:
          C->SetBounds(R.Left + m.Left, R.Top + m.Top, R.Width() - m.Left - m.Right, R.Height() - m.Top - m.Bottom);
          break;
        default:
          break;
      }
    }
  }
}

// Moves or stretches the unaligned children by the change of the client size. For a width going
// from 200 to 230, a child anchored left and right grows by 30, one anchored right only moves by
// 30, one with neither moves by 15, and one anchored left only stays.
void TWinControl::AppliquerAncres(TSize AAncienne) {
  const TSize LNouvelle{GetClientWidth(), GetClientHeight()};
  const int32_t dx = LNouvelle.cx - AAncienne.cx, dy = LNouvelle.cy - AAncienne.cy;
  // An old size of zero means there was no real layout yet to measure a change from.
  if ((dx == 0 && dy == 0) || AAncienne.cx == 0 || AAncienne.cy == 0) return;
  for (TControl* C : ListeControles()) {
    // Aligned children are placed by Realign, which runs right after.
    if (C->GetAlign() != alNone) continue;
    const TAnchors A = C->GetAnchors();
    int32_t L = C->GetLeft(), T = C->GetTop(), W = C->GetWidth(), H = C->GetHeight();
    if (A.Contains(akRight)) {
      if (A.Contains(akLeft))
        W += dx;
      else
        L += dx;
    } else if (!A.Contains(akLeft)) {
      L += dx / 2;
    }
    if (A.Contains(akBottom)) {
      if (A.Contains(akTop))
        H += dy;
      else
        T += dy;
    } else if (!A.Contains(akTop)) {
      T += dy / 2;
    }
    C->SetBounds(L, T, W, H);
  }
}

void TWinControl::Resize() {
  // The anchors need the previous client size, so it is replaced only afterwards. OnResize comes
  // last and finds the children already placed.
  AppliquerAncres(FTailleClientPrecedente);
  FTailleClientPrecedente = TSize{GetClientWidth(), GetClientHeight()};
  Realign();
  TControl::Resize();
}

void TWinControl::EffacerFond(TCanvas& ACanvas) {
  ACanvas.Brush().SetStyle(bsSolid);
  ACanvas.Brush().SetColor(GetColor());
  ACanvas.FillRect(GetClientRect());
}

// Alignment is held until the children are scaled too, so that it does not run on a mix of old and
// new sizes.
void TWinControl::ChangeScale(int32_t M, int32_t D) {
  DisableAlign();
  TControl::ChangeScale(M, D);
  for (TControl* C : ListeControles()) C->ChangeScale(M, D);
  EnableAlign();
}

// ---------------------------------------------------------------------------
// Scrolling controls

void TControlScrollBar::SetRange(int32_t ARange) {
  ARange = std::max(0, ARange);
  if (ARange == FRange) return;
  FRange = ARange;
  FControle.MettreAJourBarres();
}

void TControlScrollBar::SetPosition(int32_t APosition) {
  // The upper bound is never below zero, so the clamp has a valid range even when everything fits.
  APosition = std::clamp(APosition, 0, PositionMax());
  if (APosition == FPosition) return;
  FPosition = APosition;
  FControle.MettreAJourBarres();
}

void TControlScrollBar::SetVisible(bool AVisible) {
  if (AVisible == FVisible) return;
  FVisible = AVisible;
  FControle.MettreAJourBarres();
}

// What lies beyond the visible part: a range of 500 in a client height of 200 can scroll by 300; a
// range that fits gives 0.
int32_t TControlScrollBar::PositionMax() const {
  TRect R = FControle.GetClientRect();
  return std::max(0, FRange - (FKind == sbVertical ? R.Height() : R.Width()));
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner)
    : TWinControl(AOwner), FHorz(*this, sbHorizontal), FVert(*this, sbVertical) {}

TScrollingWinControl::~TScrollingWinControl() = default;

int32_t TScrollingWinControl::EpaisseurBarre() { return 17; }

// A visible bar takes its thickness off the other dimension, whether or not there is anything to
// scroll: a width of 100 with a vertical bar leaves 83.
TRect TScrollingWinControl::GetClientRect() const {
  return TRect(0, 0, GetWidth() - (FVert.GetVisible() ? EpaisseurBarre() : 0),
               GetHeight() - (FHorz.GetVisible() ? EpaisseurBarre() : 0));
}

QScrollBar* TScrollingWinControl::Barre(TScrollBarKind AKind) {
  // A reference to the member itself, so that the bar made on first use is kept there.
  QScrollBar*& LBarre = AKind == sbVertical ? FBarreVert : FBarreHorz;
  if (LBarre == nullptr) {
    LBarre = new QScrollBar(AKind == sbVertical ? Qt::Vertical : Qt::Horizontal, this);
    QScrollBar* B = LBarre;
    // This signal comes from the user's actions and not from setValue, so MettreAJourBarres can
    // set the bars without being called back through here.
    QObject::connect(B, &QAbstractSlider::actionTriggered, [this, B, AKind](int AAction) {
      int32_t LCode = SB_ENDSCROLL;
      switch (AAction) {
        case QAbstractSlider::SliderSingleStepAdd:
          LCode = SB_LINEDOWN;
          break;
        case QAbstractSlider::SliderSingleStepSub:
          LCode = SB_LINEUP;
          break;
        case QAbstractSlider::SliderPageStepAdd:
          LCode = SB_PAGEDOWN;
          break;
        case QAbstractSlider::SliderPageStepSub:
          LCode = SB_PAGEUP;
          break;
        case QAbstractSlider::SliderToMinimum:
          LCode = SB_TOP;
          break;
        case QAbstractSlider::SliderToMaximum:
          LCode = SB_BOTTOM;
          break;
        case QAbstractSlider::SliderMove:
          LCode = SB_THUMBTRACK;
          break;
        default:
          break;
      }
      // The slider has moved but its value has not followed yet. DefilementDemande may change the
      // position, SetPosition brings it within the limits, and the slider then takes the position
      // really kept.
      int32_t LPosition = B->sliderPosition();
      DefilementDemande(AKind, LCode, LPosition);
      (AKind == sbVertical ? FVert : FHorz).SetPosition(LPosition);
      B->setSliderPosition((AKind == sbVertical ? FVert : FHorz).GetPosition());
    });
  }
  return LBarre;
}

void TScrollingWinControl::DefilementDemande(TScrollBarKind, int32_t, int32_t&) {}

void TScrollingWinControl::MettreAJourBarres() {
  // SetPosition calls this method again, also from the correction further down; the outer call
  // finishes the work.
  if (FMiseAJour) return;
  FMiseAJour = true;
  const TRect R = GetClientRect();
  for (TControlScrollBar* S : {&FHorz, &FVert}) {
    const bool LVerticale = S->GetKind() == sbVertical;
    // A bar that was never visible is not created just to be hidden.
    if (!S->GetVisible()) {
      if (QScrollBar* B = LVerticale ? FBarreVert : FBarreHorz) B->hide();
      continue;
    }
    QScrollBar* B = Barre(S->GetKind());
    if (LVerticale)
      B->setGeometry(R.Right, 0, EpaisseurBarre(), R.Height());
    else
      B->setGeometry(0, R.Bottom, R.Width(), EpaisseurBarre());
    // The range goes before the value, which Qt would otherwise limit to the old range.
    B->setRange(0, S->PositionMax());
    B->setPageStep(std::max(1, LVerticale ? R.Height() : R.Width()));
    B->setSingleStep(std::max(1, S->GetIncrement()));
    B->setValue(S->GetPosition());
    B->show();
  }
  // The corner between two bars is covered in the bars' own background: the content, which passes under the
  // bars, must not show there.
  QWidget* LCoin = findChild<QWidget*>(QStringLiteral("CoinBarres"), Qt::FindDirectChildrenOnly);
  if (FHorz.GetVisible() && FVert.GetVisible()) {
    if (LCoin == nullptr) {
      LCoin = new QWidget(this);  // a Qt child, freed with the control
      LCoin->setObjectName(QStringLiteral("CoinBarres"));
      LCoin->setAutoFillBackground(true);
      LCoin->setBackgroundRole(QPalette::Window);
    }
    LCoin->setPalette(Barre(sbVertical)->palette());
    LCoin->setGeometry(R.Right, R.Bottom, EpaisseurBarre(), EpaisseurBarre());
    LCoin->raise();
    LCoin->show();
  } else if (LCoin != nullptr) {
    LCoin->hide();
  }
  // A position beyond the new maximum comes back within it.
  for (TControlScrollBar* S : {&FHorz, &FVert})
    if (S->GetPosition() > S->PositionMax()) S->SetPosition(S->PositionMax());
  // Applied offset minus wanted position: going from 0 to 40 gives -40, so the children move up by
  // 40 and the applied offset becomes 40. With no difference ScrollBy does nothing.
  ScrollBy(FPositionAppliqueeX - FHorz.GetPosition(), FPositionAppliqueeY - FVert.GetPosition());
  FMiseAJour = false;
}

void TScrollingWinControl::ScrollBy(int32_t ADx, int32_t ADy) {
  if (ADx == 0 && ADy == 0) return;
  FPositionAppliqueeX -= ADx;
  FPositionAppliqueeY -= ADy;
  // Without this, moving an aligned child would start an alignment in the middle of the loop.
  DisableAlign();
  for (TControl* C : ListeControles())
    C->SetBounds(C->GetLeft() + ADx, C->GetTop() + ADy, C->GetWidth(), C->GetHeight());
  EnableAlign();
  update();
}

void TScrollingWinControl::resizeEvent(QResizeEvent* E) {
  TWinControl::resizeEvent(E);
  // Runs after the base class has handled the new size. A larger client area lowers the maximum
  // positions, so this may also scroll the content back.
  MettreAJourBarres();
}
