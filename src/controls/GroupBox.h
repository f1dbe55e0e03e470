// Group boxes: the frame with a title that groups controls (TCustomGroupBox),
// the library's skinned one that passes its enabled state to its children and
// reserves no title band when it has no title (TKVCustomGroupBox), and the one
// whose title is a check box (TKVCustomCheckBoxGroupBox).
#pragma once

#include "controls/RoutinesFiches.h"
#include "controls/TransmetteurActivation.h"
#include "drawing/Controles.h"

class TKVCheckBox;
enum class TCheckBoxState : uint8_t;

// The classic group box: a frame line with the caption at its top left; the
// children are laid out below the caption, within the frame.
class TCustomGroupBox : public TWinControl {
 public:
  explicit TCustomGroupBox(TComponent* AOwner);
  virtual const String& GetCaption() const { return FCaption; }
  virtual void SetCaption(StringView ACaption);
  // The rectangle the children share before padding: the frame's inside.
  virtual TRect RectClientAjuste() const;
  // The caption's band as last painted.
  const TRect& RectTitre() const { return FRectTitre; }

 protected:
  TRect RectAlignement() const override;
  void Paint() override;
  void EffacerFond(TCanvas& ACanvas) override;
  // The height of "0" in the box's font.
  int32_t HauteurTexte() const;

 private:
  String FCaption;
  TRect FRectTitre;
};

class TKVCustomGroupBox : public TCustomGroupBox, public IClientRectAtypique {
 public:
  explicit TKVCustomGroupBox(TComponent* AOwner);
  ~TKVCustomGroupBox() override;

  bool GetGestionActivation() const { return FGestionActivation; }
  void SetGestionActivation(bool AValeur) { FGestionActivation = AValeur; }
  TNotifyEvent GetSurActivation() const;
  void SetSurActivation(TNotifyEvent AEvenement);

  // Sets the height so that the inside is AHauteur high (not when aligned
  // left, right or to the client area).
  void SetHauteurClient(int32_t AHauteur);
  // SetHauteurClient with the height the children need.
  void AjusterHauteur();
  TRect RectClientAjuste() const override;

  void SetEnabled(bool AActif) override;
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  TRect GetClientRectAtypique() override { return RectClientAjuste(); }

 protected:
  void EffacerFond(TCanvas& ACanvas) override;

 private:
  bool FGestionActivation = true;
  TPossede<TKVTransmetteurActivation> FTransmetteur;
};

class TKVGroupBox : public TKVCustomGroupBox {
 public:
  using TKVCustomGroupBox::TKVCustomGroupBox;
};

class TKVCustomCheckBoxGroupBox : public TKVCustomGroupBox {
 public:
  explicit TKVCustomCheckBoxGroupBox(TComponent* AOwner);
  void AfterConstruction() override;

  // The check box's caption; the frame's own caption is blanks as wide as the check box.
  const String& GetCaption() const override;
  void SetCaption(StringView ACaption) override;
  bool GetCBChecked() const;
  // Through the check box's setter: OnCBClick runs.
  void SetCBChecked(bool AValeur);
  TCheckBoxState GetCBState() const;
  void SetCBState(TCheckBoxState AEtat);
  bool GetCBAllowGrayed() const;
  void SetCBAllowGrayed(bool AValeur);
  int32_t GetTag() const { return FTag; }
  void SetTag(int32_t AValeur);
  TNotifyEvent GetOnCBClick() const;
  void SetOnCBClick(TNotifyEvent AEvenement);
  // Checks or unchecks without OnCBClick, then repaints.
  void SetCBCheckedSansClick(bool AValeur);
  TKVCheckBox* CaseTitre() const { return FCase; }

 private:
  TKVCheckBox* FCase = nullptr;
  int32_t FTag = 0;
};

class TKVCheckBoxGroupBox : public TKVCustomCheckBoxGroupBox {
 public:
  using TKVCustomCheckBoxGroupBox::TKVCustomCheckBoxGroupBox;
};
