/*
 * Finds, stores and hands down the skin data of controls. Init climbs the parents for an
 * initialised ancestor, and SetKVSkinData stores what it finds, passes it to the children and then
 * calls the handler.
 */
#include "Skin.h"

TKVSkinData::TKVSkinData(TComponent* AOwner)
    : TComponent(AOwner), JeuCouleurs(JeuxCouleursStandard()[CIndexJeuNeutre]) {}

TKVCustomSkinnable::TKVCustomSkinnable(TControl* AControl) : TImplemente(false), FControl(AControl) {}

bool TKVCustomSkinnable::IsInitialized() {
  // At design time a control counts as initialised even without data, so GetKVSkinData may still
  // be null.
  return FKVSkinData != nullptr || (FControl != nullptr && FControl->GetComponentState().Contains(csDesigning));
}

void TKVCustomSkinnable::SetKVSkinData(TKVSkinData* AKVSkinData) {
  if (AKVSkinData == FKVSkinData) return;
  FKVSkinData = AKVSkinData;
  TOutilSkinnable::PropagerSkinData(FControl, AKVSkinData);
  if (AKVSkinData != nullptr && FOnInitialiseSkinData) FOnInitialiseSkinData(AKVSkinData);
}

void TKVCustomSkinnable::ResetSkinData(bool ATraiteControleFils) {
  // Clearing through SetKVSkinData also clears the descendants; the direct assignment leaves them
  // alone.
  if (ATraiteControleFils)
    SetKVSkinData(nullptr);
  else
    FKVSkinData = nullptr;
}

bool TKVCustomSkinnable::Init() {
  TKVSkinData* LTrouvee = nullptr;
  bool LResultat = TOutilSkinnable::ChercherSkinDataParent(FControl, LTrouvee);
  if (LResultat) SetKVSkinData(LTrouvee);
  return LResultat;
}

void TKVCustomSkinnable::InitSiNecessaire() {
  if (!IsInitialized()) Init();
}

bool TOutilSkinnable::ChercherSkinDataParent(TControl* AControl, TKVSkinData*& AKVSkinData) {
  AKVSkinData = nullptr;
  TControl* LControle = AControl;
  while (LControle != nullptr) {
    TWinControl* LParent = LControle->GetParent();
    if (LParent == nullptr) return false;
    if (TRef<ISkinnable> S = InterfaceDe<ISkinnable>(LParent); S && S->IsInitialized()) {
      // This can be null for an ancestor in design mode, and the answer is still true.
      AKVSkinData = S->GetKVSkinData();
      return true;
    }
    LControle = LParent;
  }
  return false;
}

void TOutilSkinnable::PropagerSkinData(TControl* AControl, TKVSkinData* AKVSkinData) {
  auto* LConteneur = dynamic_cast<TWinControl*>(AControl);
  if (LConteneur == nullptr) return;
  for (TControl* LEnfant : LConteneur->ListeControles()) {
    TRef<ISkinnable> S = InterfaceDe<ISkinnable>(LEnfant);
    // A child without the interface, or one being destroyed, is passed over but its own children
    // are visited. A skinned child goes down further by itself through SetKVSkinData.
    if (!S || LEnfant->GetComponentState().Contains(csDestroying))
      PropagerSkinData(LEnfant, AKVSkinData);
    else
      S->SetKVSkinData(AKVSkinData);
  }
}
