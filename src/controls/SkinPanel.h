// The skinned panel: the flat, borderless panel base of the library. Its
// colours come from skin data, it draws its own caption with the caption
// routine of frames, tells before and after resizes (one post-resize
// notification per burst), can pass its enabled state to its children and
// answers the developer tools.
#pragma once

#include "controls/TransmetteurActivation.h"
#include "drawing/Frames.h"
#include "drawing/OutilsDebug.h"
#include "drawing/Panneaux.h"
#include "drawing/Skin.h"

class TKVCustomSkinPanel : public TControleSkinnable<TCustomPanel> {
 public:
  explicit TKVCustomSkinPanel(TComponent* AOwner);
  ~TKVCustomSkinPanel() override;

  // The panel's own caption (the VCL panel's text stays empty); a text equal to
  // the component's name is ignored.
  const String& GetCaption() const override { return FCaption; }
  void SetCaption(StringView ACaption) override;
  TypePCaptionFormat GetCaptionFormat() const { return FCaptionFormat; }
  void SetCaptionFormat(TypePCaptionFormat AFormat);
  const TRect& RectLibelle() const { return FRectLibelle; }
  bool GestionActivation = false;
  TNotifyEvent GetSurActivation() const;
  void SetSurActivation(TNotifyEvent AEvenement);

  TNotifyEvent OnPreResize;
  TNotifyEvent OnPostResize;
  TNotifyEvent OnPostInitSkinData;
  TNotifyEvent OnPaint;

  void SetEnabled(bool AActif) override;
  void PoliceModifiee() override;
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  // The developer tools' answers.
  std::unique_ptr<TypeDicoDebug> InfoDebug();
  std::unique_ptr<TDbgCommandList> CommandesDebug();

 protected:
  virtual void DoPostInitSkinData(TKVSkinData* AKVSkinData);
  virtual void DoPreResize();
  void DoPostResize() override;
  virtual void PremiereInitialisationFenetre() {}
  void InitSkinData(TKVSkinData* AKVSkinData) override { DoPostInitSkinData(AKVSkinData); }
  void Paint() override;
  void DessinerCaptionPanneau() override;
  void Resize() override;
  void CreateWnd() override;
  void VisibiliteChangee() override;

 private:
  class TDebug;
  String FCaption;
  TypePCaptionFormat FCaptionFormat = pcfDefault;
  TRect FRectLibelle;
  // Let go (Liberer) when the panel goes, the transmitter first: a reference
  // obtained through the panel's interfaces may keep either a little longer.
  TPossedePartage<TDebug> FDebug;
  TPossedePartage<TKVTransmetteurActivation> FTransmetteur;
  bool FFenetreInitialisee = false;
};

class TKVSkinPanel : public TKVCustomSkinPanel {
 public:
  using TKVCustomSkinPanel::TKVCustomSkinPanel;
};
