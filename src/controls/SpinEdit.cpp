/*
 * Joins a numeric edit and two buttons into one control; the value, bounds and increment live in
 * the edit. A button click runs Pas, which writes the new value to the edit and then calls the
 * matching handler, unless the value was stopped short. The edit's own events are relayed to
 * handlers looked up at each event, so these can be set after construction. Changes of bounds,
 * scale and window lead to DisposerSpin, which places the three children.
 */
#include "SpinEdit.h"

#include <cmath>

#include "controls/FlatBoutonImage.h"
#include "drawing/CouleursControles.h"
#include "drawing/OutilsCanevas.h"
#include "drawing/UtilitairesControles.h"

// The hook gets the key by value, so it can act on it but not change it, and the inherited
// handling still runs afterwards. Under a parent of another type the hook is skipped.
void TKVSpinNumericEdit::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (AKey == VK_ESCAPE || AKey == VK_RETURN || AKey == VK_TAB)
    if (auto* S = dynamic_cast<TKVSpinEdit*>(GetParent())) S->TraiterToucheControle(AKey);
  TKVNumericEdit::KeyDown(AKey, AShift);
}

namespace {

TKVFlatBoutonImage* CreerBouton(TKVSpinEdit* ASpin, char16_t AGlyphe) {
  auto* B = Creer<TKVFlatBoutonImage>(ASpin);
  B->SetAutosize(false);
  B->SetCaractereGlyphe(AGlyphe, CouleurTexteSelonEtat(true));
  B->SetCouleurDynamique([] { return CouleurFondSelonEtat(false); });
  B->SetParent(ASpin);
  B->SetTabStop(false);
  B->SetTessFontRatio(rGrand);
  B->SetAutoRepeat(true);
  return B;
}

}  // namespace

TKVSpinEdit::TKVSpinEdit(TComponent* AOwner) : TWinControl(AOwner), FEdition(Creer<TKVSpinNumericEdit>(this)) {
  DesactiverDoubleBuffer(this, GetStyleElements());
  TControlStyle s = GetControlStyle();
  s.Exclude(TControlStyleItem::csAcceptsControls);
  SetControlStyle(s);
  FEdition->SetParent(this);
  // Focus given to the spin edit goes on to the inner edit, so typing lands there.
  setFocusProxy(FEdition);
  setFocusPolicy(Qt::StrongFocus);
  FEdition->OnChange = [this](TComponent*) {
    if (OnChange) OnChange(FEdition);
  };
  FEdition->OnEnter = [this](TComponent*) {
    if (OnEditEnter) OnEditEnter(FEdition);
  };
  FEdition->OnExit = [this](TComponent*) {
    if (OnEditExit) OnEditExit(FEdition);
  };
  FEdition->OnKeyDown = [this](TComponent*, uint16_t& k, TShiftState e) {
    if (OnEditKeyDown) OnEditKeyDown(FEdition, k, e);
  };
  FEdition->OnKeyPress = [this](TComponent*, char16_t& c) {
    if (OnEditKeyPress) OnEditKeyPress(FEdition, c);
  };
  FEdition->OnKeyUp = [this](TComponent*, uint16_t& k, TShiftState e) {
    if (OnEditKeyUp) OnEditKeyUp(FEdition, k, e);
  };
  // Steps reported by the edit itself give the spin edit as sender, whereas Pas gives the button.
  FEdition->OnValueUp = [this](TComponent*) {
    if (OnUpButtonClick) OnUpButtonClick(this);
  };
  FEdition->OnValueDown = [this](TComponent*) {
    if (OnDownButtonClick) OnDownButtonClick(this);
  };
  FHaut = CreerBouton(this, CGlypheHaut);
  FBas = CreerBouton(this, CGlypheBas);
  FHaut->OnClick = [this](TComponent*) { Pas(true); };
  FBas->OnClick = [this](TComponent*) { Pas(false); };
  // Comes last because it lays out the buttons, which must exist by then.
  SetBounds(GetLeft(), GetTop(), 80, HauteurEditionDPI(this));
}

void TKVSpinEdit::Pas(bool AHaut) {
  const double v = FEdition->GetValue();
  // With a value of 9.5, an increment of 1 and a step up, this is 10.5; if the edit stops at 10,
  // the gap of 0.5 exceeds 1e-9 and no handler is called. The tolerance absorbs floating-point
  // rounding.
  const double LVoulu = v + (AHaut ? 1 : -1) * FEdition->GetIncrement();
  const int32_t LCurseur = FEdition->GetSelStart();
  FEdition->SetValue(LVoulu);
  FEdition->SetSelStart(LCurseur);
  // Clamped by the bounds: no event.
  if (std::fabs(FEdition->GetValue() - LVoulu) > 1e-9) return;
  const TNotifyEvent& LEvenement = AHaut ? OnUpButtonClick : OnDownButtonClick;
  if (LEvenement) LEvenement(AHaut ? FHaut : FBas);
}

void TKVSpinEdit::TraiterToucheControle(uint16_t) {}

void TKVSpinEdit::DisposerSpin() {
  if (FEdition == nullptr || FHaut == nullptr || FBas == nullptr) return;
  const int32_t h = GetHeight();
  // Integer division: a height of 25 gives buttons 18 wide and 12 high, which leaves the last
  // pixel row free.
  const int32_t w = h * 3 / 4;
  FHaut->SetBounds(GetWidth() - w, 0, w, h / 2);
  FBas->SetBounds(GetWidth() - w, h / 2, w, h / 2);
  FEdition->SetBounds(0, 0, GetWidth() - w, FEdition->GetHeight());
}

// The height asked for is ignored; the control takes the standard edit height for its DPI.
void TKVSpinEdit::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, HauteurEditionDPI(this));
  DisposerSpin();
}

// Going through SetBounds again computes the height afresh instead of keeping the scaled one.
void TKVSpinEdit::ChangeScale(int32_t M, int32_t D) {
  TWinControl::ChangeScale(M, D);
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TKVSpinEdit::Resize() {
  DisposerSpin();
  TWinControl::Resize();
}

void TKVSpinEdit::CreateWnd() {
  TWinControl::CreateWnd();
  InitialiserPoliceGras(&Font(), clWindowText);
  PoliceModifiee();
  DisposerSpin();
}

void TKVSpinEdit::SetEnabled(bool AActif) {
  TWinControl::SetEnabled(AActif);
  FHaut->SetEnabled(AActif);
  FBas->SetEnabled(AActif);
  FEdition->SetEnabled(AActif);
}

// These accessors keep no copy, so a change made directly on Edition() is seen here too.
double TKVSpinEdit::GetMinValue() const { return FEdition->GetMinValue(); }
void TKVSpinEdit::SetMinValue(double AValeur) { FEdition->SetMinValue(AValeur); }
double TKVSpinEdit::GetMaxValue() const { return FEdition->GetMaxValue(); }
void TKVSpinEdit::SetMaxValue(double AValeur) { FEdition->SetMaxValue(AValeur); }
double TKVSpinEdit::GetValue() const { return FEdition->GetValue(); }
void TKVSpinEdit::SetValue(double AValeur) { FEdition->SetValue(AValeur); }
TypeValueType TKVSpinEdit::GetValueType() const { return FEdition->GetValueType(); }
void TKVSpinEdit::SetValueType(TypeValueType AType) { FEdition->SetValueType(AType); }
int32_t TKVSpinEdit::GetDecimal() const { return FEdition->GetDecimal(); }
void TKVSpinEdit::SetDecimal(int32_t ADecimal) { FEdition->SetDecimal(ADecimal); }
double TKVSpinEdit::GetIncrement() const { return FEdition->GetIncrement(); }
void TKVSpinEdit::SetIncrement(double AValeur) { FEdition->SetIncrement(AValeur); }
int32_t TKVSpinEdit::GetMaxLength() const { return FEdition->GetMaxLength(); }
void TKVSpinEdit::SetMaxLength(int32_t AValeur) { FEdition->SetMaxLength(AValeur); }
bool TKVSpinEdit::GetReadOnly() const { return FEdition->GetReadOnly(); }
void TKVSpinEdit::SetReadOnly(bool AValeur) { FEdition->SetReadOnly(AValeur); }
