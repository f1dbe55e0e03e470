/*
 * Runs a drop-down list as a top-level window and bridges it to the combo box primitives.
 * Deroulement fills, measures, places and shows the list, then gives it the focus; from there
 * EvenementListe turns keys, clicks and focus changes into Valider, Masquer or PerteFocus.
 * Closings pass through Masquer, which hands the focus back to the parent and calls OnHide;
 * Valider adds OnCloseAccept. The linker forwards its calls to the list and relays the list's
 * callbacks to the handlers it stores.
 */
#include "ListeAutoFermante.h"

#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMetaObject>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

#include "base/Exceptions.h"
#include "base/SortieDePortee.h"
#include "controls/EditionBase.h"
#include "drawing/CouleursControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MoteurTexte.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/PontQt.h"
#include "drawing/UtilitairesControles.h"

namespace {

constexpr Qt::WindowFlags CFenetreListe = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

}  // namespace

TAutoCloseListBox::TAutoCloseListBox(TComponent* AOwner) : TKVListBox(AOwner) {
  SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  ListeQt()->setSelectionMode(QAbstractItemView::SingleSelection);
  ListeQt()->setFrameShape(QFrame::Box);
  AppliquerFenetre();
  SetVisible(false);
  // The application losing the activation closes it.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState AEtat) {
    // The connection has the list as its context object, so Qt drops it when the list is
    // destroyed.
    if (AEtat != Qt::ApplicationActive && isVisible()) Masquer();
  });
}

// From here on Masquer returns at once, so a late call during destruction can't move the focus or
// run OnHide.
TAutoCloseListBox::~TAutoCloseListBox() { FNeVaPlus = true; }

// Changing a window's flags hides it in Qt, so a caller that wants the list on screen must show it
// afterwards, as Deroulement does.
void TAutoCloseListBox::AppliquerFenetre() {
  setWindowFlags(CFenetreListe);
  setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TAutoCloseListBox::SetParent(TWinControl* AParent) {
  const bool LVisible = isVisible();
  TKVListBox::SetParent(AParent);
  // Qt makes a widget given a parent a child of it: the list stays a window of its own.
  AppliquerFenetre();
  if (!LVisible) QWidget::hide();
}

// The widest text plus one text height as margin, and the scroll bar when there are more items
// than rows. With h = 16, a widest text of 120, 10 items for 8 rows and a bar of 17, the width is
// 120 + 17 + 16 = 153. An empty list gets 5 * h = 80.
int32_t TAutoCloseListBox::LargeurListe() {
  TFont LPolice;
  LPolice.Assign(Font());
  const int32_t h = TaillePoliceADpi(&LPolice, u"0", PPILogique()).cy;
  if (ItemCount() == 0) return 5 * h;
  int32_t w = 0;
  for (int32_t i = 0; i < ItemCount(); ++i) w = std::max(w, TaillePoliceADpi(&LPolice, Item(i), PPILogique()).cx);
  if (ItemCount() > FDropDownCount) w += TScrollingWinControl::EpaisseurBarre();
  return w + h;
}

void TAutoCloseListBox::Deroulement(TPoint APosition, const std::vector<String>& AItems, int32_t ALargeurReference,
                                    int32_t AHauteurReference, int32_t AItemIndex) {
  TFont LPolice;
  LPolice.Assign(Font());
  const int32_t m = EchelleDPICanevas(4);
  const int32_t h = TaillePoliceADpi(&LPolice, u"0", PPILogique()).cy;
  // The items go in first, because LargeurListe and the row count below read them from the list.
  SetItems(AItems);
  QWidget* P = parentWidget();
  const QPoint LEcran =
      P != nullptr ? P->mapToGlobal(QPoint(APosition.X, APosition.Y)) : QPoint(APosition.X, APosition.Y);
  const int32_t w = std::max(LargeurListe(), ALargeurReference);
  const int32_t n = std::min(ItemCount(), FDropDownCount);
  // One margin for the whole plus a margin and a text height per row: with m = 4, h = 16 and n =
  // 8, 4 + 20 * 8 = 164. With no items only the margin m remains.
  int32_t LHauteur = m + (m + h) * n;
  int32_t y = LEcran.y() + AHauteurReference + 1;
  // The parent's screen counts, so the list stays on the monitor of its box; with no screen at
  // all, the position isn't adjusted.
  QScreen* LMoniteur = P != nullptr ? P->screen() : nullptr;
  if (LMoniteur == nullptr) LMoniteur = QGuiApplication::primaryScreen();
  if (LMoniteur != nullptr) {
    const QRect Z = LMoniteur->availableGeometry();
    const int32_t LHaut = Z.top();
    // Computed from the height because QRect::bottom() is one pixel less than top + height.
    const int32_t LBas = Z.top() + Z.height();
    // Example with a work area from 0 to 1000, a box at 900 of height 20 and a list of 164: y is
    // 921 and 921 + 164 passes 1000. Below there is 79, above 921, so the height stays 164 and the
    // list opens at 900 - 164 = 736.
    if (y + LHauteur > LBas) {
      LHauteur = std::min(LHauteur, std::max(y - LHaut, LBas - y));
      // More room above the box: the list opens above it.
      if (LBas - y < y - LHaut) y = LEcran.y() - LHauteur;
    }
  }
  // Must stay the row height used for LHauteur, or the window would no longer hold n whole rows.
  SetItemHeight(m + h);
  FRectEcran = TRect(LEcran.x(), y, LEcran.x() + w, y + LHauteur);
  setGeometry(RectVersQRect(FRectEcran));
  SetVisible(true);
  QWidget::show();
  raise();
  activateWindow();
  SetItemIndex(AItemIndex);
  // The focus comes last, once the window is shown and active: closing on an outside click depends
  // on the FocusOut that follows from having it.
  SetFocus();
}

void TAutoCloseListBox::Masquer() {
  if (FNeVaPlus) return;
  // Emptied before the parent takes the focus, since that can bring a FocusOut to PerteFocus,
  // which must not match the old box. The rectangle therefore has to be set again for the next
  // opening.
  FComboRect = TRect();
  const bool LVisible = isVisible();
  if (LVisible)
    if (QWidget* P = parentWidget()) P->setFocus(Qt::OtherFocusReason);
  QWidget::hide();
  SetVisible(false);
  FSurvole = -1;
  // Called last, when the list is already hidden, and also when it was hidden before the call.
  if (OnHide) OnHide(this);
}

// Hides first, so OnCloseAccept runs with the list closed; Masquer leaves the items and the
// selection alone, so the handler can still read the chosen index.
void TAutoCloseListBox::Valider() {
  Masquer();
  if (OnCloseAccept) OnCloseAccept(this);
}

// Stops at both ends without wrapping: up from 0 gives -1, which is refused, while down from -1
// selects item 0.
void TAutoCloseListBox::DeplacerSelection(bool ABas) {
  const int32_t i = GetItemIndex() + (ABas ? 1 : -1);
  if (i >= 0 && i < ItemCount()) SetItemIndex(i);
}

void TAutoCloseListBox::PerteFocus() {
  if (!isVisible() || Focused()) return;
  QWidget* P = parentWidget();
  if (P != nullptr &&
      FComboRect.Contains(TPoint{P->mapFromGlobal(QCursor::pos()).x(), P->mapFromGlobal(QCursor::pos()).y()})) {
    // The box itself was clicked: it takes the focus back and decides.
    P->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Queued so that the list closes after Qt has finished the focus change. Visibility is tested
  // again because something else may have closed it meanwhile, and with the list as context the
  // call is dropped if it is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (isVisible()) Masquer();
      },
      Qt::QueuedConnection);
}

// A hidden list leaves its events to the base class. Returning true ends the handling here; the
// cases that break still reach the base class.
bool TAutoCloseListBox::EvenementListe(QObject* ACible, QEvent* E) {
  if (!isVisible()) return TKVListBox::EvenementListe(ACible, E);
  switch (E->type()) {
    case QEvent::FocusOut:
      PerteFocus();
      break;
    case QEvent::KeyPress: {
      const auto* K = static_cast<QKeyEvent*>(E);
      if (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) {
        Valider();
        return true;
      }
      if (K->key() == Qt::Key_Escape) {
        Masquer();
        return true;
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      const auto* M = static_cast<QMouseEvent*>(E);
      // Only the viewport's events are used, since indexAt expects viewport coordinates. A release
      // below the last item gives an invalid index and leaves the list open.
      if (ACible == ListeQt()->viewport() && M->button() == Qt::LeftButton) {
        const QModelIndex i = ListeQt()->indexAt(M->position().toPoint());
        if (i.isValid()) {
          // Selected before validating, so that the OnCloseAccept handler reads the clicked item.
          SetItemIndex(i.row());
          Valider();
          Masquer();
          return true;
        }
      }
      break;
    }
    case QEvent::MouseMove: {
      if (ACible == ListeQt()->viewport()) {
        const QModelIndex i = ListeQt()->indexAt(static_cast<QMouseEvent*>(E)->position().toPoint());
        const int32_t s = i.isValid() ? i.row() : -1;
        // Repaints only when the mouse reaches another item, or leaves them all (-1), not on each
        // movement.
        if (s != FSurvole) {
          FSurvole = s;
          ListeQt()->viewport()->update();
        }
      }
      break;
    }
    default:
      break;
  }
  return TKVListBox::EvenementListe(ACible, E);
}

bool TAutoCloseListBox::DessinerElement(TCanvas& C, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat) {
  const bool LSelection = AEtat.Contains(TOwnerDrawStateItem::odSelected);
  // The background is painted before the handler is called, so OnDrawItemListe has only the
  // content to draw.
  PreparerFondElement(C, R, Font(), GetColor(), LSelection);
  if (OnDrawItemListe) {
    OnDrawItemListe(this, C, AIndex, R, LSelection);
  } else {
    C.SetBkMode(TRANSPARENT);
    TRect T = R;
    T.Left += EchelleDPICanevas(4);
    C.DrawText(Item(AIndex), T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The hover frame.
  C.Brush().SetColor(AIndex == FSurvole ? clHighlight : GetColor());
  C.FrameRect(R);
  return true;
}

// ---------------------------------------------------------------------------

TAutoCloseListBoxAbstractLinker::TAutoCloseListBoxAbstractLinker(TWinControl* AOwner)
    : FListe(Creer<TAutoCloseListBox>(AOwner)) {
  FListe->SetParent(AOwner);
  // The callbacks read FValidation and FMasquage when they run, so the setters can replace these
  // handlers without touching the list.
  FListe->OnCloseAccept = [this](TComponent*) {
    if (FValidation) FValidation(this);
  };
  FListe->OnHide = [this](TComponent*) {
    if (FMasquage) FMasquage(this);
  };
}

TAutoCloseListBoxAbstractLinker::~TAutoCloseListBoxAbstractLinker() {
  // The pointer is null when the owner has already freed the list. Otherwise the callbacks, which
  // capture this object, are cut before the list is deleted.
  if (FListe.isNull()) return;
  SansLever("~TAutoCloseListBoxAbstractLinker", [&] {
    FListe->OnCloseAccept = nullptr;
    FListe->OnHide = nullptr;
    delete FListe.data();
  });
}

void TAutoCloseListBoxAbstractLinker::SetSurDessinElement(TDrawItemEvent AEvenement) {
  FDessin = std::move(AEvenement);
  // An empty handler also removes the list's callback, which brings back the built-in text drawing
  // of DessinerElement.
  if (!FDessin) {
    FListe->OnDrawItemListe = nullptr;
    return;
  }
  FListe->OnDrawItemListe = [this](TAutoCloseListBox*, TCanvas& C, int32_t i, const TRect& R, bool s) {
    FCanvasDessin = &C;
    // GetCanvas returns the canvas being painted only while the handler runs; the guard resets the
    // pointer even if the handler throws.
    const auto LFin = SurSortie([this] { FCanvasDessin = nullptr; });
    if (FDessin) FDessin(this, i, R, s);
  };
}

int32_t TAutoCloseListBoxAbstractLinker::GetItemIndex() { return FListe->GetItemIndex(); }
void TAutoCloseListBoxAbstractLinker::SetItemIndex(int32_t AIndex) { FListe->SetItemIndex(AIndex); }
TFont& TAutoCloseListBoxAbstractLinker::GetFont() { return FListe->Font(); }
TCanvas& TAutoCloseListBoxAbstractLinker::GetCanvas() {
  return FCanvasDessin != nullptr ? *FCanvasDessin : FListe->Canvas();
}
void TAutoCloseListBoxAbstractLinker::SetDropDownCount(int32_t ANombre) { FListe->SetDropDownCount(ANombre); }
void TAutoCloseListBoxAbstractLinker::SetBoundsRect(const TRect& R) { FListe->setGeometry(RectVersQRect(R)); }
void TAutoCloseListBoxAbstractLinker::SetComboRect(const TRect& R) { FListe->SetComboRect(R); }
void TAutoCloseListBoxAbstractLinker::Hide() {
  // The visibility test keeps a hidden list from calling OnHide again.
  if (FListe && FListe->isVisible()) FListe->Masquer();
}
void TAutoCloseListBoxAbstractLinker::DropDown(TPoint APoint, const std::vector<String>& AItems, int32_t ALargeur,
                                               int32_t AHauteur, int32_t AItemIndex) {
  FListe->Deroulement(APoint, AItems, ALargeur, AHauteur, AItemIndex);
}
