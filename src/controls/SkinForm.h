// The skinned form: the form almost every window of the console derives from.
// It carries skin data (one of the skin manager's two colour sets) and passes
// it on to its controls; made with a skin number, it takes the manager's skin
// data of that number when a manager is registered, and works without one.
#pragma once

#include "controls/Fiche.h"
#include "drawing/Skin.h"

class TKVSkinForm : public TControleSkinnable<TKVCustomForm> {
 public:
  // The skin number 1 (the second skin data).
  explicit TKVSkinForm(TComponent* AOwner);
  // CreateAvecSkin.
  TKVSkinForm(TComponent* AOwner, int32_t ANumeroSkin);
  // CreateAvecTitre: a form built in code with its caption.
  TKVSkinForm(TComponent* AOwner, StringView ACaption, int32_t ANumeroSkin);

  void AfterConstruction() override;
  int32_t NumeroSkin() const { return FNumeroSkin; }

  TNotifyEvent OnPostInitSkinData;

 protected:
  void InitSkinData(TKVSkinData* AKVSkinData) override;

 private:
  int32_t FNumeroSkin = 1;
  String FTitreInitial;
  bool FAvecTitre = false;
};
