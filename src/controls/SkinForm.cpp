/*
 * Stores the skin number and optional caption during construction and applies them in
 * AfterConstruction.
 */
#include "SkinForm.h"

#include "base/DictionnaireExtensions.h"
#include "drawing/GestionSkin.h"

TKVSkinForm::TKVSkinForm(TComponent* AOwner) : TKVSkinForm(AOwner, 1) {}

TKVSkinForm::TKVSkinForm(TComponent* AOwner, int32_t ANumeroSkin)
    : TControleSkinnable<TKVCustomForm>(AOwner), FNumeroSkin(ANumeroSkin) {}

TKVSkinForm::TKVSkinForm(TComponent* AOwner, StringView ACaption, int32_t ANumeroSkin)
    : TControleSkinnable<TKVCustomForm>(AOwner), FNumeroSkin(ANumeroSkin), FTitreInitial(ACaption), FAvecTitre(true) {}

void TKVSkinForm::AfterConstruction() {
  TControleSkinnable<TKVCustomForm>::AfterConstruction();
  // The flag, not the text, decides, so an empty caption given on purpose is still applied.
  if (FAvecTitre) SetCaption(FTitreInitial);
  TRef<IGestionSkin> LGestion;
  // With no manager registered, the form's skin data is left alone.
  if (TryGetExtension(LGestion)) KVSkinInformations().SetKVSkinData(LGestion->GetSkinData(FNumeroSkin));
}

void TKVSkinForm::InitSkinData(TKVSkinData* AKVSkinData) {
  if (OnPostInitSkinData) OnPostInitSkinData(AKVSkinData);
}
