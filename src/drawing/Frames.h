// Frames: the reusable blocks every screen is made of. A frame draws its own
// caption, notifies once the layout has settled after a burst of resizes,
// shows its scroll bars as its content needs, may scroll with the mouse wheel,
// and, skinned, binds to skin data and tells its life's steps.
#pragma once

#include <functional>

#include "drawing/Controles.h"
#include "drawing/Skin.h"

enum class TypePCaptionFormat : uint8_t { pcfDefault, pcfMainInformation, pcfCustomized };
using enum TypePCaptionFormat;

// The caption routine shared by frames and skinned panels: erases the caption
// drawn last time (ARectLibelle, updated), then draws the text aligned in R.
void DessinerLibelle(TCanvas& ACanvas, TColor ACouleurFond, const TRect& R, StringView ATexte, TAlignment AAlignH,
                     TVerticalAlignment AAlignV, TypePCaptionFormat AFormat, TRect& ARectLibelle);

using TEvenementDefilement = std::function<void(TComponent* ASender, int32_t ACode, int32_t& APosition)>;
using TFrameEvent = std::function<void()>;

class TKVCustomFrame : public TScrollingWinControl {
 public:
  explicit TKVCustomFrame(TComponent* AOwner);

  bool DefilementMolette = false;
  TEvenementDefilement OnDefilementHorizontal;
  TEvenementDefilement OnDefilementVertical;
  TNotifyEvent OnPostResize;

  TypePCaptionFormat GetShowCaptionFormat() const { return FFormat; }
  void SetShowCaptionFormat(TypePCaptionFormat AFormat);
  TAlignment GetShowCaptionHAlign() const { return FAlignH; }
  void SetShowCaptionHAlign(TAlignment AAlign);
  TVerticalAlignment GetShowCaptionVAlign() const { return FAlignV; }
  void SetShowCaptionVAlign(TVerticalAlignment AAlign);
  const String& GetShowCaption() const { return FCaption; }
  void SetShowCaption(StringView ACaption);
  const TRect& RectLibelle() const { return FRectLibelle; }
  // Shows the scroll bars the content needs (width or height below the range).
  void AjusterBarres();

 protected:
  virtual void DessinerCaption();
  void DoPostResize() override;
  void Paint() override;
  void Resize() override;
  void VisibiliteChangee() override;
  void AlignControls(TRect& ARect) override;
  void ChangeScale(int32_t M, int32_t D) override;
  void DefilementDemande(TScrollBarKind AKind, int32_t ACode, int32_t& APosition) override;
  void wheelEvent(QWheelEvent* AEvenement) override;

 private:
  TRect FRectLibelle;
  TypePCaptionFormat FFormat = pcfDefault;
  TAlignment FAlignH = taCenter;
  TVerticalAlignment FAlignV = taVerticalCenter;
  String FCaption;
  bool FAjustementBarres = false;
};

class TKVFrame : public TKVCustomFrame {
 public:
  using TKVCustomFrame::TKVCustomFrame;
};

class TKVSkinFrame : public TControleSkinnable<TKVFrame> {
 public:
  explicit TKVSkinFrame(TComponent* AOwner);
  // CreateAvecSkinData: the skin data is attached (and propagated) when
  // construction completes, before ApresCreation and OnCreate.
  TKVSkinFrame(TComponent* AOwner, TKVSkinData* AKVSkinData);
  ~TKVSkinFrame() override;

  TFrameEvent OnCreate;
  TFrameEvent OnDestroy;
  TFrameEvent OnLoaded;
  TFrameEvent OnShowingChanged;
  TNotifyEvent OnPostInitSkinData;

  void AfterConstruction() override;
  // After loading from a form description.
  virtual void Loaded();

 protected:
  virtual void ApresCreation() {}
  virtual void DoShowingChanged();
  void InitSkinData(TKVSkinData* AKVSkinData) override;
  void VisibiliteChangee() override;

 private:
  TKVSkinData* FSkinDataInitiale = nullptr;
  bool FMontre = false;
};
