// The library's list boxes over a QListWidget:
// - TKVListBox: bold Arial 8 in the skin's text colour on the background of
//   the enabled state, owner-drawn items when asked (OnDrawItem) with a fixed
//   item height;
// - TSuggestListBox: the pop-up list of suggestions an editor shows under
//   the text being typed: a window of its own that never takes the activation
//   from the editor (the editor keeps the keyboard and hands it the keys it
//   wants: Up, Down, Enter, Escape); Enter and a double-click validate the
//   suggestion (ValiderSuggestion, run after the event that asked it), a
//   cancel (Escape, the editor losing the focus) hides it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/Chaine.h"
#include "controls/DessinElement.h"
#include "drawing/Controles.h"

class QListWidget;

enum class TListBoxStyle : uint8_t { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual };

using TKVDrawItemListe =
    std::function<void(TComponent* AControle, TCanvas& ACanvas, int32_t AIndex, const TRect& ARect, TOwnerDrawState)>;

class TKVListBox : public TWinControl {
 public:
  explicit TKVListBox(TComponent* AOwner);
  ~TKVListBox() override;

  int32_t AddItem(StringView ATexte);
  void InsertItem(int32_t AIndex, StringView ATexte);
  void DeleteItem(int32_t AIndex);
  void ClearItems();
  void SetItems(const std::vector<String>& AItems);
  int32_t ItemCount() const;
  String Item(int32_t AIndex) const;
  int32_t GetItemIndex() const;
  virtual void SetItemIndex(int32_t AIndex);
  // The first item shown.
  int32_t GetTopIndex() const;
  void SetTopIndex(int32_t AIndex);
  // The rectangle of an item in the list's client coordinates.
  TRect ItemRect(int32_t AIndex) const;
  // The item at a point of the client area, or -1.
  int32_t ItemAtPos(TPoint APoint) const;
  TListBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TListBoxStyle AStyle);
  int32_t GetItemHeight() const;
  void SetItemHeight(int32_t AHauteur);
  void SetEnabled(bool AActif) override;
  void PoliceModifiee() override;
  bool Focused() const;
  void SetFocus();
  QListWidget* ListeQt() const;

  TKVDrawItemListe OnDrawItem;

 protected:
  // Every event of the list and of its viewport comes here first; true consumes it.
  virtual bool EvenementListe(QObject* ACible, QEvent* AEvenement);
  // Draws an item; false leaves it to Qt.
  virtual bool DessinerElement(TCanvas& ACanvas, int32_t AIndex, const TRect& R, TOwnerDrawState AEtat);
  void Resize() override;
  void ApparenceChangee() override;

 private:
  class TFiltre;
  friend class TFiltre;
  QListWidget* FListe;
  TFiltre* FFiltre;
  TDelegueDessinElement* FDelegue;
  TListBoxStyle FStyle = TListBoxStyle::lbStandard;
};

class TSuggestListBox : public TKVListBox {
 public:
  // AOwner: the editor, a windowed control, whose window the list's belongs to.
  explicit TSuggestListBox(TWinControl* AOwner);
  // Shows the list at a screen rectangle without taking the activation.
  void AfficherFenetreControleSansActiver(const TRect& AEcran);
  void MasquerFenetreControle();
  // A key the editor hands over: Up and Down move the selection, Enter
  // validates, Escape hides; true when the list used it.
  bool TraiterTouche(uint16_t AKey);
  // The cancel of a modal state (the editor lost the focus, a menu opened).
  void AnnulerMode();
  // The suggestion chosen (the item index) is taken.
  virtual void ValiderSuggestion() = 0;

 protected:
  bool EvenementListe(QObject* ACible, QEvent* AEvenement) override;

 private:
  void DemanderValidation();
};
