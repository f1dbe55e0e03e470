/*
 * Keeps a frame's scroll ranges equal to the extent of its visible children. Alignment, the
 * removal of a child and the moves, resizes, shows and hides seen by the event filter all lead to
 * AjusterPortees, which sets the ranges and then refreshes the bars. Two flags break the loops
 * this could cause: FAjustement blocks re-entry into AjusterPortees, and FDefilement mutes the
 * filter while the bars move the children.
 */
#include "ScrollBox.h"

#include <QChildEvent>
#include <algorithm>

#include "base/SortieDePortee.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"

TKVScrollBox::TKVScrollBox(TComponent* AOwner) : TKVCustomFrame(AOwner) {
  DesactiverDoubleBuffer(this, GetStyleElements());
  InitialiserPoliceParDefaut(&Font());
  SetParentFont(false);
  SetCouleurDynamique(CouleurFondSkin);
  DefilementMolette = true;
  HorzScrollBar().SetIncrement(8);
  VertScrollBar().SetIncrement(8);
}

void TKVScrollBox::CreateWnd() {
  TKVCustomFrame::CreateWnd();
  InitialiserPoliceParDefaut(&Font());
  PoliceModifiee();
}

void TKVScrollBox::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // A pure move does not ask the handler, which receives the sizes by reference and may alter
  // them.
  if (OnCanResize && (AWidth != GetWidth() || AHeight != GetHeight())) {
    bool LAccepte = true;
    OnCanResize(this, AWidth, AHeight, LAccepte);
    if (!LAccepte) {
      // The size stays; the position may still change.
      AWidth = GetWidth();
      AHeight = GetHeight();
    }
  }
  TKVCustomFrame::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TKVScrollBox::SetAutoScroll(bool AValeur) {
  FAutoScroll = AValeur;
  AjusterPortees();
}

void TKVScrollBox::AjusterPortees() {
  if (FAjustement) return;
  FAjustement = true;
  if (FAutoScroll) {
    // The children are moved by the positions: their extent counts from the content's origin.
    int32_t LDroite = 0;
    int32_t LBas = 0;
    for (TControl* C : ListeControles()) {
      if (!C->GetVisible()) continue;
      // Adding the position undoes the scrolling. A child placed at 300 and 100 wide, scrolled by
      // 50, reports a left of 250: 250 + 100 + 50 is still 400. Without it the range would shrink
      // while scrolling.
      LDroite = std::max(LDroite, C->GetLeft() + C->GetWidth() + HorzScrollBar().GetPosition());
      LBas = std::max(LBas, C->GetTop() + C->GetHeight() + VertScrollBar().GetPosition());
    }
    HorzScrollBar().SetRange(LDroite);
    VertScrollBar().SetRange(LBas);
  }
  // Also runs without automatic scrolling, where the ranges stay as they were set.
  AjusterBarres();
  FAjustement = false;
}

void TKVScrollBox::AlignControls(TRect& ARect) {
  TKVCustomFrame::AlignControls(ARect);
  AjusterPortees();
}

void TKVScrollBox::DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition) {
  // The base class goes first, so the handler sees the position it leaves and has the last word on
  // it.
  TKVCustomFrame::DefilementDemande(AKind, ACode, APosition);
  const TScrollEvent& E = AKind == sbHorizontal ? OnHScroll : OnVScroll;
  if (E) E(this, static_cast<TScrollCode>(ACode), APosition);
}

void TKVScrollBox::childEvent(QChildEvent* E) {
  TKVCustomFrame::childEvent(E);
  // Without this filter the box would not see its children's own moves and size changes.
  if (E->added() && E->child()->isWidgetType()) E->child()->installEventFilter(this);
  if (E->removed()) AjusterPortees();
}

bool TKVScrollBox::eventFilter(QObject* ACible, QEvent* E) {
  // A child that moves or changes size changes the content's extent.
  if (!FDefilement &&
      (E->type() == QEvent::Resize || E->type() == QEvent::Move || E->type() == QEvent::ShowToParent ||
       E->type() == QEvent::HideToParent) &&
      dynamic_cast<TControl*>(ACible) != nullptr)
    AjusterPortees();
  return TKVCustomFrame::eventFilter(ACible, E);
}

void TKVScrollBox::MettreAJourBarres() {
  // The children move by the positions here: their moves are no change of the content.
  FDefilement = true;
  const auto LFin = SurSortie([this] { FDefilement = false; });
  TKVCustomFrame::MettreAJourBarres();
}
