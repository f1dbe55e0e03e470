// The spin edit: a numeric edit (EditionNumerique.h) with two glyph buttons at
// its right, up above down, that step its value (auto-repeating while held).
// The buttons are 3/4 of the height wide and half of it high; the edit fills
// the rest. A step that the bounds stop neither changes the value nor fires
// OnUpButtonClick / OnDownButtonClick. Escape, Enter and Tab typed in the edit
// go first to TraiterToucheControle, for descendants that route them.
#pragma once

#include <cstdint>

#include "controls/EditionBase.h"
#include "controls/EditionNumerique.h"
#include "drawing/Controles.h"

class TKVFlatBoutonImage;
class TKVSpinEdit;

inline constexpr char16_t CGlypheHaut = u'\uF077';
inline constexpr char16_t CGlypheBas = u'\uF078';

// The inner edit: hands Escape, Enter and Tab to its spin edit first.
class TKVSpinNumericEdit : public TKVNumericEdit {
 public:
  using TKVNumericEdit::TKVNumericEdit;

 protected:
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
};

class TKVSpinEdit : public TWinControl {
 public:
  explicit TKVSpinEdit(TComponent* AOwner);

  TKVSpinNumericEdit* Edition() const { return FEdition; }
  TKVFlatBoutonImage* BoutonHaut() const { return FHaut; }
  TKVFlatBoutonImage* BoutonBas() const { return FBas; }

  double GetMinValue() const;
  void SetMinValue(double AValeur);
  double GetMaxValue() const;
  void SetMaxValue(double AValeur);
  double GetValue() const;
  void SetValue(double AValeur);
  TypeValueType GetValueType() const;
  void SetValueType(TypeValueType AType);
  int32_t GetDecimal() const;
  void SetDecimal(int32_t ADecimal);
  double GetIncrement() const;
  void SetIncrement(double AValeur);
  int32_t GetMaxLength() const;
  void SetMaxLength(int32_t AValeur);
  bool GetReadOnly() const;
  void SetReadOnly(bool AValeur);
  void SetEnabled(bool AActif) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void ChangeScale(int32_t M, int32_t D) override;
  // The step of a button: +Increment for up, -Increment for down.
  void Pas(bool AHaut);
  // Escape, Enter or Tab typed in the edit; nothing here.
  virtual void TraiterToucheControle(uint16_t AKey);

  TNotifyEvent OnChange;
  TNotifyEvent OnEditEnter;
  TNotifyEvent OnEditExit;
  TKeyEvent OnEditKeyDown;
  TKeyPressEvent OnEditKeyPress;
  TKeyEvent OnEditKeyUp;
  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;

 protected:
  void CreateWnd() override;
  void Resize() override;
  void DisposerSpin();

 private:
  TKVSpinNumericEdit* FEdition;
  TKVFlatBoutonImage* FHaut;
  TKVFlatBoutonImage* FBas;
};
