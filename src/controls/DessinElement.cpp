/*
 * Lets a caller's function draw the items of a Qt view on a TCanvas. The delegate hands it the
 * canvas, row, rectangle and converted state, and falls back on Qt's drawing when there is no
 * function or it answers false.
 */
#include "DessinElement.h"

#include <QPainter>

#include "drawing/CouleursControles.h"
#include "drawing/Graphiques.h"
#include "drawing/PontQt.h"

void PreparerFondElement(TCanvas& C, const TRect& R, const TFont& APolice, TColor AFond, bool ASelection) {
  C.Font().Assign(APolice);
  // Set after Assign, which would otherwise overwrite the selection colour with the font's own.
  C.Font().SetColor(ASelection ? CouleurTexteSelection() : APolice.GetColor());
  C.Brush().SetColor(ASelection ? CouleurSelection() : AFond);
  C.FillRect(R);
}

TOwnerDrawState EtatDessinDepuisQt(const QStyleOptionViewItem& O) {
  TOwnerDrawState e;
  if (O.state.testFlag(QStyle::State_Selected)) e.Include(TOwnerDrawStateItem::odSelected);
  // Inverted on purpose: Qt flags what is enabled, the owner-draw state what is disabled.
  if (!O.state.testFlag(QStyle::State_Enabled)) e.Include(TOwnerDrawStateItem::odDisabled);
  if (O.state.testFlag(QStyle::State_HasFocus)) e.Include(TOwnerDrawStateItem::odFocused);
  if (O.state.testFlag(QStyle::State_MouseOver)) e.Include(TOwnerDrawStateItem::odHotLight);
  return e;
}

TDelegueDessinElement::TDelegueDessinElement(QObject* AParent, TDessin ADessin)
    : QStyledItemDelegate(AParent), FDessin(std::move(ADessin)) {}

void TDelegueDessinElement::paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const {
  if (FDessin) {
    TCanvas C;
    C.LierPeintre(P);
    const bool LFait = FDessin(C, I.row(), QRectVersRect(O.rect), EtatDessinDepuisQt(O));
    // The painter is only borrowed: the canvas lets it go before Qt's own drawing may use it.
    C.LierPeintre(nullptr);
    if (LFait) return;
  }
  QStyledItemDelegate::paint(P, O, I);
}

QSize TDelegueDessinElement::sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const {
  // A fixed height needs no measure of the item: its owner sizes the list's width itself.
  if (FHauteur > 0) return QSize(1, FHauteur);
  return QStyledItemDelegate::sizeHint(O, I);
}
