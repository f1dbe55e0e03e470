// The VCL's single-line edit over a QLineEdit that fills the control.
//
// Keys reach the control in the VCL's order, each step able to drop the key
// (set it to 0): KeyDown with the virtual key code and the shift state (Tab
// included), then KeyPress with the character (Backspace 8, Enter 13, Escape
// 27, Ctrl+V 22 included), which may also replace it, then the line edit's own
// handling; KeyUp on release. Change runs after every change of the text,
// whoever made it (the VCL's OnChange); DoEnter and DoExit when the edit takes
// and loses the focus (not for a context menu). Positions of the selection
// count from 0 as the VCL's SelStart.
#pragma once

#include <cstdint>
#include <functional>

#include "base/Chaine.h"
#include "drawing/Controles.h"

class QLineEdit;

// Windows' virtual key codes, which our key notifications carry.
inline constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33,
                          VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39,
                          VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46;

using TKeyEvent = std::function<void(TComponent* ASender, uint16_t& AKey, TShiftState AShift)>;
using TKeyPressEvent = std::function<void(TComponent* ASender, char16_t& AKey)>;

// The virtual key of a Qt key (0 when none), and the shift state of Qt's modifiers.
uint16_t ToucheVirtuelleDepuisQt(int AToucheQt);
TShiftState EtatShiftDepuisQt(Qt::KeyboardModifiers AModificateurs);

class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  String GetText() const;
  void SetText(StringView ATexte);
  bool GetReadOnly() const;
  virtual void SetReadOnly(bool AValeur);
  int32_t GetMaxLength() const;
  void SetMaxLength(int32_t AValeur);
  TAlignment GetAlignment() const { return FAlignement; }
  void SetAlignment(TAlignment AValeur);
  int32_t GetSelStart() const;
  void SetSelStart(int32_t APosition);
  int32_t GetSelLength() const;
  void SetSelLength(int32_t ALongueur);
  String GetSelText() const;
  void SelectAll();
  void ClearSelection();
  bool Focused() const;
  void SetFocus();
  void SetEnabled(bool AActif) override;
  void PoliceModifiee() override;
  // The Qt line edit inside (tests, the mask and echo of derived edits).
  QLineEdit* LigneQt() const;
  // Where the line edit goes inside the control (the whole client area by default).
  virtual TRect RectLigne() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  virtual void KeyDown(uint16_t& AKey, TShiftState AShift);
  virtual void KeyPress(char16_t& AKey);
  virtual void KeyUp(uint16_t& AKey, TShiftState AShift);
  virtual void Change();
  virtual void DoEnter();
  virtual void DoExit();
  // Every event of the line edit comes here first; true consumes it.
  virtual bool EvenementLigne(QEvent* AEvenement);
  // After the line edit painted itself, still within its paint event.
  virtual void ApresPeintureLigne() {}
  // Places the line edit again (after a change of RectLigne).
  void PlacerLigne();
  // Applies the font and the colour to the line edit (after a change of either).
  void AppliquerApparence();
  void ApparenceChangee() override;
  void Resize() override;

 private:
  class TLigne;
  friend class TLigne;
  TLigne* FLigne;
  TAlignment FAlignement = taLeftJustify;
};
