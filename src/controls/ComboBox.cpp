/*
 * Puts a Qt combo box inside a library control, which sets the height, font, colours and events.
 * The item texts live in Qt's model, while FLargeurs holds one width per item at the same index,
 * so every method that edits the items must change both. Edits and font changes just set
 * FARecalculer; the measuring waits for PreparerDeroulement, which runs when the list opens. Owner
 * drawing for the list (through the delegate) and for the closed box (through TCombo::paintEvent)
 * meets in DessinerElement.
 */
#include "ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QStylePainter>
#include <algorithm>

#include "controls/Edition.h"
#include "drawing/CouleursControles.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

constexpr int32_t CHauteurItem = 20;
constexpr int32_t CNombreDeroulesDefaut = 30;

}  // namespace

// The Qt side of the control: it turns the opening and closing of the list into OnDropDown and
// OnCloseUp, and paints the closed box when it is not editable.
class TKVCustomComboBox::TCombo : public QComboBox {
 public:
  explicit TCombo(TKVCustomComboBox* AControle) : QComboBox(AControle), FControle(AControle) {}
  void showPopup() override {
    // The width must be set before QComboBox::showPopup, which lays the list out.
    FControle->PreparerDeroulement();
    if (FControle->OnDropDown) FControle->OnDropDown(FControle);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    // Visibility is read before the base call hides the list. Qt may also call hidePopup with no
    // list showing, and OnCloseUp must not fire then.
    const bool LOuverte = view() != nullptr && view()->isVisible();
    QComboBox::hidePopup();
    if (LOuverte && FControle->OnCloseUp) FControle->OnCloseUp(FControle);
  }

 protected:
  void paintEvent(QPaintEvent* E) override {
    if (isEditable()) {
      QComboBox::paintEvent(E);
      return;
    }
    QStylePainter P(this);
    QStyleOptionComboBox O;
    initStyleOption(&O);
    const int LIndex = currentIndex();
    // Owner drawing needs a selected item. At index -1 the default text is drawn instead, so the
    // two flags are never true together.
    const bool LDessinPropre = LIndex >= 0 && (FControle->OnClosedBoxDrawItem || FControle->OnComboBoxDrawItem);
    const bool LTexteDefaut =
        LIndex < 0 && !FControle->FDefaultText.empty() && FControle->FStyle != TComboBoxStyle::csSimple;
    // The style draws only the frame and the arrow here. The early return below skips Qt's own
    // label, which would otherwise be painted over the custom drawing.
    if (LDessinPropre || LTexteDefaut) O.currentText.clear();
    P.drawComplexControl(QStyle::CC_ComboBox, O);
    const TRect R = QRectVersRect(style()->subControlRect(QStyle::CC_ComboBox, &O, QStyle::SC_ComboBoxEditField, this));
    if (LDessinPropre || LTexteDefaut) {
      TCanvas C;
      C.LierPeintre(&P);
      if (LDessinPropre) {
        // The result can be ignored: LDessinPropre has already checked that at least one of the
        // two draw events is set.
        FControle->DessinerElement(C, LIndex, R, TOwnerDrawState{TOwnerDrawStateItem::odComboBoxEdit}, true);
      } else {
        C.Brush().SetColor(FControle->GetColor());
        C.FillRect(R);
        InitialiserPolice(&C.Font(), {fsItalic}, 8, CouleurTexteSelonEtat(false));
        C.SetBkMode(TRANSPARENT);
        TRect T = R;
        C.DrawText(FControle->FDefaultText, T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      // The canvas only borrows the painter, so it lets go of it while P is still alive.
      C.LierPeintre(nullptr);
      return;
    }
    P.drawControl(QStyle::CE_ComboBoxLabel, O);
  }

 private:
  TKVCustomComboBox* FControle;
};

TKVCustomComboBox::TKVCustomComboBox(TComponent* AOwner) : TWinControl(AOwner), FCombo(new TCombo(this)) {
  AdapterTailleControle(this, GetStyleElements());
  // Focus given to the outer control goes to the Qt combo, which handles the keyboard.
  setFocusProxy(FCombo);
  setFocusPolicy(Qt::StrongFocus);
  // With a placeholder Qt selects nothing when the first items come (the VCL's ItemIndex stays -1).
  FCombo->setPlaceholderText(QStringLiteral(" "));
  // The final false marks a list item, so OnComboBoxDrawItem is used. The lambda returns false
  // when that event is not set.
  FDelegue = new TDelegueDessinElement(FCombo, [this](TCanvas& C, int32_t i, const TRect& R, TOwnerDrawState e) {
    return DessinerElement(C, i, R, e, false);
  });
  FDelegue->SetHauteur(EchelleDPICanevas(CHauteurItem));
  FCombo->setItemDelegate(FDelegue);
  FCombo->setMaxVisibleItems(CNombreDeroulesDefaut);
  SetCouleurDynamique([] { return CouleurFondSelonEtat(false); });
  InitialiserPoliceGras(&Font(), clWindowText);
  SetParentFont(false);
  FCombo->setFont(Font().VersQFont());
  // Qt emits activated for a user's choice only, so SetItemIndex does not fire OnSelect.
  QObject::connect(FCombo, &QComboBox::activated, [this](int) {
    if (OnSelect) OnSelect(this);
    if (OnChange) OnChange(this);
  });
  // Comes from the edit field of the editable styles. SetText fires it too when it changes the
  // text there.
  QObject::connect(FCombo, &QComboBox::editTextChanged, [this](const QString&) {
    if (OnChange) OnChange(this);
  });
  SetBounds(GetLeft(), GetTop(), GetWidth(), HauteurEditionDPI(this));
}

// The connected lambdas capture this, so signals are blocked before the combo goes. It is deleted
// here because the base destructor would free this child only after the members its overrides use
// are gone.
TKVCustomComboBox::~TKVCustomComboBox() {
  FCombo->blockSignals(true);
  delete FCombo;
  FCombo = nullptr;
}

QComboBox* TKVCustomComboBox::ComboQt() const { return FCombo; }

// The requested height is ignored: it always comes from HauteurEditionDPI, so callers may pass any
// value.
void TKVCustomComboBox::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, HauteurEditionDPI(this));
}

void TKVCustomComboBox::ChangeScale(int32_t M, int32_t D) {
  TWinControl::ChangeScale(M, D);
  // Scaling may have changed the height, so it is set back to the one the current DPI gives.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TKVCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  InitialiserPoliceGras(&Font(), clWindowText);
  PoliceModifiee();
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TKVCustomComboBox::Resize() {
  if (FCombo != nullptr) FCombo->setGeometry(0, 0, GetWidth(), GetHeight());
  TWinControl::Resize();
}

void TKVCustomComboBox::SetEnabled(bool AActif) {
  TWinControl::SetEnabled(AActif);
  FCombo->setEnabled(AActif);
}

void TKVCustomComboBox::PoliceModifiee() {
  TWinControl::PoliceModifiee();
  if (FCombo == nullptr) return;
  // The inner combo does not follow the control's font by itself, so it is copied over.
  FCombo->setFont(Font().VersQFont());
  // Every width is measured again in the new font.
  std::fill(FLargeurs.begin(), FLargeurs.end(), -1);
  FLargeurMax = 0;
  // With every width at -1 and the maximum at 0, the running maximum taken while measuring is
  // exact, so no rescan is needed.
  FMaxAJour = true;
  FARecalculer = true;
}

void TKVCustomComboBox::SetOnCalcItemWidth(TKVCalcItemWidth AEvenement) {
  FOnCalcItemWidth = std::move(AEvenement);
  // The old widths came from the previous event, or from the plain text, and no longer hold.
  std::fill(FLargeurs.begin(), FLargeurs.end(), -1);
  FLargeurMax = 0;
  FMaxAJour = true;
  FARecalculer = true;
}

// ---------------------------------------------------------------------------
// Items

void TKVCustomComboBox::ItemsModifies() { FARecalculer = true; }

int32_t TKVCustomComboBox::AddItem(StringView ATexte) {
  FCombo->addItem(ChaineVersQString(ATexte));
  FLargeurs.push_back(-1);
  ItemsModifies();
  return ItemCount() - 1;
}

void TKVCustomComboBox::InsertItem(int32_t AIndex, StringView ATexte) {
  // Out-of-range positions are pulled to the ends: with 3 items, 10 inserts at 3 (the end) and -2
  // inserts at 0. Both insertions below rely on the same valid index.
  AIndex = std::clamp(AIndex, 0, ItemCount());
  FCombo->insertItem(AIndex, ChaineVersQString(ATexte));
  FLargeurs.insert(FLargeurs.begin() + AIndex, -1);
  ItemsModifies();
}

void TKVCustomComboBox::DeleteItem(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= ItemCount()) return;
  FCombo->removeItem(AIndex);
  // An item not measured yet gives -1, which is below any maximum, so deleting it never forces a
  // rescan. With widths 40, 90 and 60, deleting the 90 clears FMaxAJour and the next measure finds
  // 60.
  const int32_t w = FLargeurs[static_cast<size_t>(AIndex)];
  FLargeurs.erase(FLargeurs.begin() + AIndex);
  // The widest gone: the largest of the widths kept is taken again (nothing is measured).
  if (w >= FLargeurMax) FMaxAJour = false;
  ItemsModifies();
}

void TKVCustomComboBox::ClearItems() {
  FCombo->clear();
  FLargeurs.clear();
  FLargeurMax = 0;
  FMaxAJour = true;
  ItemsModifies();
}

void TKVCustomComboBox::SetItems(const std::vector<String>& AItems) {
  // Also resets the maximum, so a width from the old items cannot survive into the new list.
  ClearItems();
  QStringList L;
  L.reserve(static_cast<qsizetype>(AItems.size()));
  for (const String& s : AItems) L.append(ChaineVersQString(s));
  FCombo->addItems(L);
  FLargeurs.assign(AItems.size(), -1);
  ItemsModifies();
}

int32_t TKVCustomComboBox::ItemCount() const { return FCombo->count(); }
String TKVCustomComboBox::Item(int32_t AIndex) const { return QStringVersChaine(FCombo->itemText(AIndex)); }
int32_t TKVCustomComboBox::IndexOf(StringView ATexte) const {
  // Matches the whole text, case included, and returns the first match or -1.
  return FCombo->findText(ChaineVersQString(ATexte), Qt::MatchExactly | Qt::MatchCaseSensitive);
}
int32_t TKVCustomComboBox::GetItemIndex() const { return FCombo->currentIndex(); }
void TKVCustomComboBox::SetItemIndex(int32_t AIndex) {
  // An index past the end clears the selection rather than keeping the old one.
  FCombo->setCurrentIndex(AIndex < ItemCount() ? AIndex : -1);
  FCombo->update();
}

int32_t TKVCustomComboBox::SelectionnerTexte(StringView ATexte) {
  const int32_t i = IndexOf(ATexte);
  if (i >= 0) SetItemIndex(i);
  return i;
}

String TKVCustomComboBox::GetText() const { return QStringVersChaine(FCombo->currentText()); }
void TKVCustomComboBox::SetText(StringView ATexte) {
  // Without an edit field the text can only be one of the items; an unknown text leaves the
  // selection as it is.
  if (FCombo->isEditable())
    FCombo->setEditText(ChaineVersQString(ATexte));
  else
    SelectionnerTexte(ATexte);
}

void TKVCustomComboBox::SetStyle(TComboBoxStyle AStyle) {
  FStyle = AStyle;
  // The other three styles are not editable, which is what sends them through the custom part of
  // paintEvent.
  FCombo->setEditable(AStyle == TComboBoxStyle::csDropDown || AStyle == TComboBoxStyle::csSimple);
}

int32_t TKVCustomComboBox::GetDropDownCount() const { return FCombo->maxVisibleItems(); }
void TKVCustomComboBox::SetDropDownCount(int32_t ANombre) { FCombo->setMaxVisibleItems(std::max(1, ANombre)); }

void TKVCustomComboBox::SetDefaultText(StringView ATexte) {
  FDefaultText = ATexte;
  FCombo->update();
}

// ---------------------------------------------------------------------------
// List

void TKVCustomComboBox::DropDown() { FCombo->showPopup(); }
void TKVCustomComboBox::CloseUp() { FCombo->hidePopup(); }
bool TKVCustomComboBox::GetDroppedDown() const { return FCombo->view() != nullptr && FCombo->view()->isVisible(); }

int32_t TKVCustomComboBox::MesurerItem(TCanvas& ACanvas, int32_t AIndex) {
  ++FMesures;
  if (FOnCalcItemWidth) return FOnCalcItemWidth(this, ACanvas, AIndex);
  return ACanvas.TextWidth(Item(AIndex));
}

// Measures only the items still at -1. If the widest text takes 120 pixels and the scroll bar 17,
// the result is 120 + 17 + 10 = 147. An empty list uses the width of the current text.
int32_t TKVCustomComboBox::CalculerLargeurListe() {
  TCanvas C;
  C.Font().Assign(Font());
  for (size_t i = 0; i < FLargeurs.size(); ++i)
    if (FLargeurs[i] < 0) {
      FLargeurs[i] = MesurerItem(C, static_cast<int32_t>(i));
      // Skipped while the maximum is stale, since FLargeurMax may still hold a deleted item's
      // width; the scan below then recomputes it from all the widths.
      if (FMaxAJour) FLargeurMax = std::max(FLargeurMax, FLargeurs[i]);
    }
  if (!FMaxAJour) {
    FLargeurMax = FLargeurs.empty() ? 0 : *std::max_element(FLargeurs.begin(), FLargeurs.end());
    FMaxAJour = true;
  }
  const int32_t LPlusLarge = FLargeurs.empty() ? C.TextWidth(GetText()) : FLargeurMax;
  return LPlusLarge + TScrollingWinControl::EpaisseurBarre() + 10;
}

void TKVCustomComboBox::PreparerDeroulement() {
  if (FARecalculer) {
    // The list is never set narrower than the control itself.
    FLargeurListe = std::max(GetWidth(), CalculerLargeurListe());
    FARecalculer = false;
  }
  if (FCombo->view()->minimumWidth() != FLargeurListe) FCombo->view()->setMinimumWidth(FLargeurListe);
}

bool TKVCustomComboBox::DessinerElement(TCanvas& C, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat,
                                        bool AFerme) {
  // The closed box prefers its own event and falls back on the one for the list. Both branches are
  // members, so the reference binds to the event without copying it.
  const TKVDrawItem& LEvenement = AFerme && OnClosedBoxDrawItem ? OnClosedBoxDrawItem : OnComboBoxDrawItem;
  if (!LEvenement) return false;
  const bool LSelection = AEtat.Contains(TOwnerDrawStateItem::odSelected);
  // The background is prepared before the event runs, so a handler has only the content to draw.
  PreparerFondElement(C, R, Font(), GetColor(), LSelection);
  LEvenement(this, C, AIndex, R.Width(), R.Height(), R, AEtat);
  return true;
}
