// Skin data and the skinnable binding: the colour set that skinned controls
// read at every paint lives in a shared TKVSkinData; each skinned control holds
// one through its binding object (TKVCustomSkinnable, implementing ISkinnable),
// given explicitly or inherited from the nearest initialised skinned ancestor.
// Attaching skin data to a container propagates it to every skinned descendant,
// plain containers included.
#pragma once

#include <functional>

#include "base/ObjetInterfacable.h"
#include "drawing/Controles.h"
#include "drawing/CouleursControles.h"

class TKVSkinData : public TComponent {
 public:
  explicit TKVSkinData(TComponent* AOwner = nullptr);
  TJeuxCouleurs JeuCouleurs;
  // Replaces the colour set; nothing is notified or repainted, the controls
  // that paint with it take it at their next paint.
  void CopierJeuCouleurs(const TJeuxCouleurs& AJeu) {
    JeuCouleurs = AJeu;
    SignalerChangementApparence();
  }
};

using TEventInitSkinData = std::function<void(TKVSkinData* AKVSkinData)>;

struct ISkinnable : IInterface {
  ORVIK_INTERFACE(ISkinnable, IInterface, "{ADFAF31E-B697-40A4-917B-A68180A263C9}")
  virtual TKVSkinData* GetKVSkinData() = 0;
  virtual void SetKVSkinData(TKVSkinData* AKVSkinData) = 0;
  virtual bool IsInitialized() = 0;
  virtual TEventInitSkinData GetOnInitialiseSkinData() = 0;
  virtual void SetOnInitialiseSkinData(TEventInitSkinData AEventInitSkinData) = 0;
  virtual bool GetUseSkinFont() = 0;
  virtual void SetUseSkinFont(bool AUseSkinFont) = 0;
  virtual void ResetSkinData(bool ATraiteControleFils) = 0;
};

// The binding object of a skinned control (owned by it, freed with it).
class TKVCustomSkinnable : public TImplemente<TObjetInterfacable, ISkinnable> {
 public:
  explicit TKVCustomSkinnable(TControl* AControl);

  TKVSkinData* GetKVSkinData() override { return FKVSkinData; }
  void SetKVSkinData(TKVSkinData* AKVSkinData) override;
  bool IsInitialized() override;
  TEventInitSkinData GetOnInitialiseSkinData() override { return FOnInitialiseSkinData; }
  void SetOnInitialiseSkinData(TEventInitSkinData AEvent) override { FOnInitialiseSkinData = std::move(AEvent); }
  bool GetUseSkinFont() override { return FUseSkinFont; }
  void SetUseSkinFont(bool AUseSkinFont) override { FUseSkinFont = AUseSkinFont; }
  void ResetSkinData(bool ATraiteControleFils) override;
  bool Init();
  void InitSiNecessaire();
  TControl* GetControl() const { return FControl; }

 private:
  TKVSkinData* FKVSkinData = nullptr;
  TEventInitSkinData FOnInitialiseSkinData;
  bool FUseSkinFont = true;
  TControl* FControl;
};

class TOutilSkinnable : public TClasseNonInstanciable {
 public:
  // The skin data of the nearest initialised skinned ancestor.
  static bool ChercherSkinDataParent(TControl* AControl, TKVSkinData*& AKVSkinData);
  static void PropagerSkinData(TControl* AControl, TKVSkinData* AKVSkinData);
};

// The binding pattern every skinned control class follows: the binding object
// made at creation with the class's InitSkinData as its handler, initialised at
// the first background erase and when parented, answered as ISkinnable, let go
// with the control (Liberer: a reference obtained through ISkinnable may keep it
// a little longer).
template <class TBase>
class TControleSkinnable : public TBase {
 public:
  explicit TControleSkinnable(TComponent* AOwner)
      : TBase(AOwner), FSkinnable(NouveauPossedePartage<TKVCustomSkinnable>(this)) {
    FSkinnable->SetOnInitialiseSkinData([this](TKVSkinData* D) { InitSkinData(D); });
  }
  ~TControleSkinnable() override {
    this->InclureEtat(csDestroying);
    FSkinnable->SetOnInitialiseSkinData(nullptr);
  }
  TKVCustomSkinnable& KVSkinInformations() { return *FSkinnable; }
  TKVSkinData* SkinData() const { return FSkinnable->GetKVSkinData(); }
  // The colour set the control paints with (the default set without skin data).
  TJeuxCouleurs JeuCouleursSkin() const {
    TKVSkinData* D = SkinData();
    return D != nullptr ? D->JeuCouleurs : JeuxCouleursStandard()[CIndexJeuNeutre];
  }
  // The control's colour becomes a shade of its colour set, read at every
  // paint (the dark-theme shade in dark mode when one is given).
  void SetCouleurJeu(TColor TJeuxCouleurs::*AClair, TColor TJeuxCouleurs::*ASombre = nullptr) {
    this->SetCouleurDynamique([this, AClair, ASombre] {
      const TJeuxCouleurs J = JeuCouleursSkin();
      return (ASombre != nullptr && EstModeSombre()) ? J.*ASombre : J.*AClair;
    });
  }
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override {
    if (AIID == ISkinnable::IID) return FSkinnable->QueryInterface(AIID, AObjet) == S_OK;
    return TBase::ChercherInterface(AIID, AObjet);
  }

 protected:
  // The handler called when skin data is attached (empty by default).
  virtual void InitSkinData(TKVSkinData*) {}
  void EffacerFond(TCanvas& ACanvas) override {
    if (!FSkinnable->IsInitialized()) FSkinnable->Init();
    TBase::EffacerFond(ACanvas);
  }
  void ParentChange() override {
    TBase::ParentChange();
    if (this->GetParent() != nullptr && this->GetComponentState().IsEmpty()) FSkinnable->InitSiNecessaire();
  }

 private:
  TPossedePartage<TKVCustomSkinnable> FSkinnable;
};
