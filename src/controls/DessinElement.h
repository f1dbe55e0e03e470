// The owner drawing of list items, shared by the combo box and the list boxes:
// the VCL's owner-draw state, and a Qt item delegate that hands each item to
// a routine of ours on our canvas (bound to Qt's painter for the call), with
// a fixed item height. Without a routine (or when it declines) Qt's default
// drawing runs.
#pragma once

#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>

#include "base/SetOf.h"
#include "base/TypesGraphiques.h"

class TCanvas;
class TFont;

enum class TOwnerDrawStateItem : uint8_t {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
ORVIK_BORNES_ENSEMBLE(TOwnerDrawStateItem, TOwnerDrawStateItem::odSelected, TOwnerDrawStateItem::odComboBoxEdit)
using TOwnerDrawState = TypeSetOf<TOwnerDrawStateItem>;

// Before an item is drawn: the canvas takes the font, in the selection's text
// colour for a selected item, and the item's rectangle is filled with the
// selection colour or the list's own.
void PreparerFondElement(TCanvas& ACanvas, const TRect& R, const TFont& APolice, TColor AFond, bool ASelection);

// The owner-draw state of a Qt item's style option.
TOwnerDrawState EtatDessinDepuisQt(const QStyleOptionViewItem& AOption);

class TDelegueDessinElement : public QStyledItemDelegate {
 public:
  // Draws item AIndex in R; false lets Qt draw it.
  using TDessin = std::function<bool(TCanvas& ACanvas, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat)>;
  TDelegueDessinElement(QObject* AParent, TDessin ADessin);
  // 0: the size Qt gives; else that height, and no measure of the item (the list's owner sizes its width).
  void SetHauteur(int32_t AHauteur) { FHauteur = AHauteur; }
  int32_t GetHauteur() const { return FHauteur; }
  void paint(QPainter* APeintre, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

 private:
  TDessin FDessin;
  int32_t FHauteur = 0;
};
