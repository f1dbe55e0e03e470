/*
 * Wraps a QListWidget that fills the control and holds the items, selection and scrolling, so item
 * calls go straight to it. An event filter on the list and its viewport passes their events to
 * EvenementListe, and a delegate passes painting to DessinerElement; both are virtual and return
 * false to leave the work to Qt. The suggestion list turns the control into a separate window
 * without focus and acts on keys handed to TraiterTouche.
 */
#include "ListBox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMetaObject>
#include <QScrollBar>
#include <algorithm>

#include "controls/EditionBase.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

// Hands the list's and its viewport's events to the control.
class TKVListBox::TFiltre : public QObject {
 public:
  explicit TFiltre(TKVListBox* AControle) : QObject(AControle), FControle(AControle) {}
  bool eventFilter(QObject* ACible, QEvent* E) override { return FControle->EvenementListe(ACible, E); }

 private:
  TKVListBox* FControle;
};

TKVListBox::TKVListBox(TComponent* AOwner)
    : TWinControl(AOwner), FListe(new QListWidget(this)), FFiltre(new TFiltre(this)) {
  DesactiverDoubleBuffer(this, GetStyleElements());
  // Focus given to the control goes to the inner list, which is the widget that handles the keys.
  setFocusProxy(FListe);
  setFocusPolicy(Qt::StrongFocus);
  FDelegue = new TDelegueDessinElement(
      FListe, [this](TCanvas& C, int32_t i, const TRect& R, TOwnerDrawState e) { return DessinerElement(C, i, R, e); });
  FListe->setItemDelegate(FDelegue);
  FListe->setUniformItemSizes(true);
  FListe->installEventFilter(FFiltre);
  FListe->viewport()->installEventFilter(FFiltre);
  // Tracking delivers mouse moves to the filter even when no button is down.
  FListe->viewport()->setMouseTracking(true);
  FListe->setMouseTracking(true);
  InitialiserPoliceGras(&Font(), clWindowText);
  SetParentFont(false);
  SetCouleurDynamique([] { return CouleurFondSelonEtat(false); });
  ApparenceChangee();
  QObject::connect(FListe, &QListWidget::itemClicked, [this](QListWidgetItem*) {
    if (OnClick) OnClick(this);
  });
  QObject::connect(FListe, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
    if (OnDblClick) OnDblClick(this);
  });
}

TKVListBox::~TKVListBox() {
  // The filters come off and the signals are blocked before the delete, so that destroying the
  // list cannot call back into a control that is itself being destroyed.
  FListe->removeEventFilter(FFiltre);
  FListe->viewport()->removeEventFilter(FFiltre);
  FListe->blockSignals(true);
  delete FListe;
  FListe = nullptr;
}

QListWidget* TKVListBox::ListeQt() const { return FListe; }

void TKVListBox::Resize() {
  if (FListe != nullptr) FListe->setGeometry(0, 0, GetWidth(), GetHeight());
  TWinControl::Resize();
}

// The inner list does not read the control's font and colours by itself, so they are copied into
// its font and palette here, also after each font change.
void TKVListBox::ApparenceChangee() {
  TWinControl::ApparenceChangee();
  if (FListe == nullptr) return;
  FListe->setFont(Font().VersQFont());
  QPalette P = FListe->palette();
  P.setColor(QPalette::Base, CouleurVersQColor(GetColor()));
  P.setColor(QPalette::Text, CouleurVersQColor(Font().GetColor()));
  FListe->setPalette(P);
}

void TKVListBox::PoliceModifiee() {
  TWinControl::PoliceModifiee();
  ApparenceChangee();
}

void TKVListBox::SetEnabled(bool AActif) {
  TWinControl::SetEnabled(AActif);
  FListe->setEnabled(AActif);
}

int32_t TKVListBox::AddItem(StringView ATexte) {
  FListe->addItem(ChaineVersQString(ATexte));
  return ItemCount() - 1;
}
void TKVListBox::InsertItem(int32_t AIndex, StringView ATexte) {
  // An index outside the list is clamped: with 3 items, -1 inserts at the front and 10 appends.
  FListe->insertItem(std::clamp(AIndex, 0, ItemCount()), ChaineVersQString(ATexte));
}
void TKVListBox::DeleteItem(int32_t AIndex) {
  // takeItem detaches the item and hands over its ownership, so it must be deleted here. An index
  // out of range is ignored.
  if (AIndex >= 0 && AIndex < ItemCount()) delete FListe->takeItem(AIndex);
}
void TKVListBox::ClearItems() { FListe->clear(); }
void TKVListBox::SetItems(const std::vector<String>& AItems) {
  FListe->clear();
  QStringList L;
  L.reserve(static_cast<qsizetype>(AItems.size()));
  for (const String& s : AItems) L.append(ChaineVersQString(s));
  FListe->addItems(L);
}
int32_t TKVListBox::ItemCount() const { return FListe->count(); }
String TKVListBox::Item(int32_t AIndex) const {
  const QListWidgetItem* I = FListe->item(AIndex);
  return I != nullptr ? QStringVersChaine(I->text()) : String();
}
int32_t TKVListBox::GetItemIndex() const { return FListe->currentRow(); }
void TKVListBox::SetItemIndex(int32_t AIndex) {
  // An index out of range clears the current item instead of being clamped.
  FListe->setCurrentRow(AIndex >= 0 && AIndex < ItemCount() ? AIndex : -1);
}
int32_t TKVListBox::GetTopIndex() const {
  const QModelIndex i = FListe->indexAt(QPoint(1, 1));
  // The row is looked up just inside the viewport's top left corner; an empty list answers 0, not
  // -1.
  return i.isValid() ? i.row() : 0;
}
void TKVListBox::SetTopIndex(int32_t AIndex) {
  if (QListWidgetItem* I = FListe->item(AIndex)) FListe->scrollToItem(I, QAbstractItemView::PositionAtTop);
}
TRect TKVListBox::ItemRect(int32_t AIndex) const {
  const QListWidgetItem* I = FListe->item(AIndex);
  if (I == nullptr) return {};
  // Qt gives the rectangle relative to the viewport, so the viewport's offset in the list is
  // added. ItemAtPos makes the opposite conversion.
  const QRect r = FListe->visualItemRect(I).translated(FListe->viewport()->pos());
  return QRectVersRect(r);
}
int32_t TKVListBox::ItemAtPos(TPoint APoint) const {
  const QModelIndex i = FListe->indexAt(FListe->viewport()->mapFrom(this, QPoint(APoint.X, APoint.Y)));
  return i.isValid() ? i.row() : -1;
}
void TKVListBox::SetStyle(TListBoxStyle AStyle) {
  FStyle = AStyle;
  FListe->viewport()->update();
}
int32_t TKVListBox::GetItemHeight() const {
  // Without a fixed height the first row's size hint is used, which is -1 when the list is empty.
  return FDelegue->GetHauteur() > 0 ? FDelegue->GetHauteur() : FListe->sizeHintForRow(0);
}
void TKVListBox::SetItemHeight(int32_t AHauteur) {
  FDelegue->SetHauteur(AHauteur);
  // Item sizes are uniform and already laid out, so a new height needs a fresh layout to show.
  FListe->doItemsLayout();
}
bool TKVListBox::Focused() const { return FListe->hasFocus(); }
void TKVListBox::SetFocus() { FListe->setFocus(Qt::OtherFocusReason); }

bool TKVListBox::EvenementListe(QObject*, QEvent*) { return false; }

bool TKVListBox::DessinerElement(TCanvas& C, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat) {
  // Every style but lbStandard is owner-drawn, provided a handler is set.
  if (FStyle == TListBoxStyle::lbStandard || !OnDrawItem) return false;
  const bool LSelection = AEtat.Contains(TOwnerDrawStateItem::odSelected);
  // The background is prepared first because OnDrawItem draws over it.
  PreparerFondElement(C, R, Font(), GetColor(), LSelection);
  OnDrawItem(this, C, AIndex, R, AEtat);
  return true;
}

// ---------------------------------------------------------------------------
// Suggestion list

TSuggestListBox::TSuggestListBox(TWinControl* AOwner) : TKVListBox(AOwner) {
  // A window of its own, over the editor's, that is never activated.
  setParent(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Clicking an item must not pull the keyboard focus away from the editor.
  ListeQt()->setFocusPolicy(Qt::NoFocus);
  ListeQt()->setFrameShape(QFrame::Box);
  SetVisible(false);
}

void TSuggestListBox::AfficherFenetreControleSansActiver(const TRect& R) {
  // The control is a top-level window, so its geometry is in screen coordinates; it is set before
  // showing so that the list appears in place.
  setGeometry(RectVersQRect(R));
  SetVisible(true);
  QWidget::show();
}

void TSuggestListBox::MasquerFenetreControle() {
  if (isVisible()) QWidget::hide();
  SetVisible(false);
}

void TSuggestListBox::AnnulerMode() { MasquerFenetreControle(); }

void TSuggestListBox::DemanderValidation() {
  // Queued so that the current key or mouse event finishes before ValiderSuggestion runs. With
  // this object as context, the call is dropped if the list is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { ValiderSuggestion(); }, Qt::QueuedConnection);
}

bool TSuggestListBox::TraiterTouche(uint16_t AKey) {
  // A hidden list uses no key, so the editor keeps its normal handling of arrows, Enter and
  // Escape.
  if (!isVisible()) return false;
  switch (AKey) {
    case VK_UP:
      // With nothing selected (-1), Up and Down both go to item 0 of a filled list.
      SetItemIndex(std::max(0, GetItemIndex() - 1));
      return true;
    case VK_DOWN:
      // Down stops at the end: with 5 items, index 4 gives min(4, 5) = 4. In an empty list the
      // result is -1, no selection. The key counts as used either way.
      SetItemIndex(std::min(ItemCount() - 1, GetItemIndex() + 1));
      return true;
    case VK_RETURN:
      DemanderValidation();
      return true;
    case VK_ESCAPE:
      AnnulerMode();
      return true;
    default:
      return false;
  }
}

bool TSuggestListBox::EvenementListe(QObject* ACible, QEvent* E) {
  if (E->type() == QEvent::MouseButtonDblClick) {
    // The item under the mouse is selected by the press that came first.
    DemanderValidation();
    return false;
  }
  // Keys that reach the list itself follow the same path as those from the editor; unused ones go
  // on to Qt.
  if (E->type() == QEvent::KeyPress) return TraiterTouche(ToucheVirtuelleDepuisQt(static_cast<QKeyEvent*>(E)->key()));
  return TKVListBox::EvenementListe(ACible, E);
}
