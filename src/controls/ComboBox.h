// The library's combo box over a QComboBox: bold Arial 8, 20 pixels high at
// 96 DPI, a drop-down list of 30 items of 20 pixels, owner-draw events for the
// items of the list and for the closed box, and a grey italic placeholder
// (DefaultText) while nothing is selected.
//
// The drop-down list is at least as wide as its widest item (OnCalcItemWidth,
// else the text's width) plus a scroll bar and 10 pixels. The widths are
// measured once per item: adding, inserting or deleting items marks only
// those, and the next drop-down measures what was added and takes the largest
// of the widths kept; a change of font or of OnCalcItemWidth measures them all
// again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Chaine.h"
#include "controls/DessinElement.h"
#include "drawing/Controles.h"

class QComboBox;

enum class TComboBoxStyle : uint8_t { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

using TKVDrawItem = std::function<void(TComponent* AControle, TCanvas& ACanvas, int32_t AIndex, int32_t ALargeur,
                                       int32_t AHauteur, const TRect& ARect, TOwnerDrawState AEtat)>;
using TKVCalcItemWidth = std::function<int32_t(TComponent* AControle, TCanvas& ACanvas, int32_t AIndex)>;

class TKVCustomComboBox : public TWinControl {
 public:
  explicit TKVCustomComboBox(TComponent* AOwner);
  ~TKVCustomComboBox() override;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void ChangeScale(int32_t M, int32_t D) override;
  void SetEnabled(bool AActif) override;
  void PoliceModifiee() override;

  // Items.
  int32_t AddItem(StringView ATexte);
  void InsertItem(int32_t AIndex, StringView ATexte);
  void DeleteItem(int32_t AIndex);
  void ClearItems();
  void SetItems(const std::vector<String>& AItems);
  int32_t ItemCount() const;
  String Item(int32_t AIndex) const;
  int32_t IndexOf(StringView ATexte) const;
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t AIndex);
  // The item equal to the text becomes the selected one; its index, or -1 (nothing changes then).
  int32_t SelectionnerTexte(StringView ATexte);
  String GetText() const;
  void SetText(StringView ATexte);

  TComboBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TComboBoxStyle AStyle);
  int32_t GetDropDownCount() const;
  void SetDropDownCount(int32_t ANombre);
  const String& GetDefaultText() const { return FDefaultText; }
  void SetDefaultText(StringView ATexte);

  // The list: dropped down, closed, its width.
  void DropDown();
  void CloseUp();
  bool GetDroppedDown() const;
  int32_t CalculerLargeurListe();
  // The dropped width of the last drop-down.
  int32_t LargeurListe() const { return FLargeurListe; }
  // How many item widths were measured since the combo was made (tests).
  int64_t NombreMesures() const { return FMesures; }
  QComboBox* ComboQt() const;

  TKVDrawItem OnComboBoxDrawItem;
  TKVDrawItem OnClosedBoxDrawItem;
  void SetOnCalcItemWidth(TKVCalcItemWidth AEvenement);
  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  void CreateWnd() override;
  void Resize() override;

 private:
  class TCombo;
  friend class TCombo;
  void PreparerDeroulement();
  void ItemsModifies();
  int32_t MesurerItem(TCanvas& ACanvas, int32_t AIndex);
  bool DessinerElement(TCanvas& ACanvas, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat, bool AFerme);

  TCombo* FCombo;
  TDelegueDessinElement* FDelegue;
  TComboBoxStyle FStyle = TComboBoxStyle::csDropDownList;
  String FDefaultText;
  TKVCalcItemWidth FOnCalcItemWidth;
  // One width per item, -1 until measured; the largest, valid unless FMaxAJour is false.
  std::vector<int32_t> FLargeurs;
  int32_t FLargeurMax = 0;
  bool FMaxAJour = true;
  bool FARecalculer = true;
  int32_t FLargeurListe = 0;
  int64_t FMesures = 0;
};

class TKVComboBox : public TKVCustomComboBox {
 public:
  using TKVCustomComboBox::TKVCustomComboBox;
};
