// The choice widgets that lists draw inside their cells, as windowless
// primitives (PrimitivesDessin.h): a check box, a radio button, an on/off
// toggle switch, a drop-down combo box (its list is a self-closing list the
// host supplies) and a row of toggle buttons with three selection modes.
//
// A hot repaint paints over the last calm painting without clearing it, so the
// check box, radio button and toggle switch draw their texts only when calm.
// Sizes designed at 96 DPI go through the primitive's Zoom, then the
// text-size factor AdapterALaPolice.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "controls/PrimitivesDessin.h"
#include "drawing/EtatGlyphe.h"

// The self-closing list a combo box primitive drops down (supplied by the host).
class TAbstractAutoCloseListBox {
 public:
  // The owner-draw event of an item: the list, the index, the rectangle, selected or not.
  using TDrawItemEvent =
      std::function<void(TAbstractAutoCloseListBox* ASender, int32_t AIndex, const TRect& ARect, bool ASelectionne)>;
  using TEvenementListe = std::function<void(TAbstractAutoCloseListBox* ASender)>;

  virtual ~TAbstractAutoCloseListBox() = default;
  virtual TEvenementListe GetSurValidation() = 0;
  virtual void SetSurValidation(TEvenementListe AEvenement) = 0;
  virtual TEvenementListe GetSurMasquage() = 0;
  virtual void SetSurMasquage(TEvenementListe AEvenement) = 0;
  virtual TDrawItemEvent GetSurDessinElement() = 0;
  virtual void SetSurDessinElement(TDrawItemEvent AEvenement) = 0;
  virtual int32_t GetItemIndex() = 0;
  virtual void SetItemIndex(int32_t AIndex) = 0;
  virtual TFont& GetFont() = 0;
  virtual TCanvas& GetCanvas() = 0;
  virtual void SetDropDownCount(int32_t ANombre) = 0;
  virtual void SetBoundsRect(const TRect& R) = 0;
  virtual void SetComboRect(const TRect& R) = 0;
  virtual void Hide() = 0;
  virtual void DropDown(TPoint APoint, const std::vector<String>& AItems, int32_t ALargeur, int32_t AHauteur,
                        int32_t AItemIndex) = 0;
};

// Check box or radio button.
class TDrawCBRB : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  bool GetChecked() const { return FChecked; }
  virtual void SetChecked(bool AValeur);
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Paint() override;

 protected:
  // The box (11 pixels for a check box, 13 for a radio button), scaled.
  virtual int32_t TailleCase() = 0;
  virtual void DessinerCoche(const TRect& R, const TypeEtatGlyphe& AEtat) = 0;
  bool FChecked = false;

 private:
  TSize FTailleCaption;
  int32_t FTaillePoliceMesure = 0;
};

class TDrawCheckbox : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  void Click() override;

 protected:
  int32_t TailleCase() override;
  void DessinerCoche(const TRect& R, const TypeEtatGlyphe& AEtat) override;
};

class TDrawRadioButton : public TDrawCBRB {
 public:
  using TDrawCBRB::TDrawCBRB;
  void Click() override;
  void SetChecked(bool AValeur) override;
  int32_t GetGroupe() const { return FGroupe; }
  void SetGroupe(int32_t AGroupe);
  // Called instead of the redrawing when Checked is set: the host unchecks the group.
  TEvenementPrimitive OnCoche;

 protected:
  int32_t TailleCase() override;
  void DessinerCoche(const TRect& R, const TypeEtatGlyphe& AEtat) override;

 private:
  int32_t FGroupe = 0;
};

class TDrawToggleSwitch : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool AValeur);
  String LibelleOff;
  String LibelleOn;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Paint() override;
  void Click() override;
  String GetHintEn(int32_t X, int32_t Y) override;
  const TRect& RectOff() const { return FRectOff; }
  const TRect& RectOn() const { return FRectOn; }
  // Whether the last painting drew the switch.
  bool InterrupteurDessine() const { return FInterrupteurDessine; }

 private:
  int32_t HauteurInterrupteur();
  bool FChecked = false;
  TRect FRectOff;
  TRect FRectOn;
  bool FInterrupteurDessine = false;
};

class TDrawCombobox : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  using TOnChange = std::function<void(TDrawControl* ASender, int32_t AIndex)>;
  using TOnDessinElement =
      std::function<void(TDrawControl* ASender, bool ADansListe, TCanvas& ACanvas, int32_t AIndex, const TRect& R)>;
  using TOnAvantDeroulement = std::function<void(TDrawControl* ASender, TPoint& APoint)>;

  std::vector<String> Items;
  int32_t ItemIndex = -1;
  // The drop-down list, the host's.
  TAbstractAutoCloseListBox* Liste = nullptr;
  bool EstDeroule() const { return FDeroule; }
  TOnChange OnChange;
  TOnDessinElement OnDessinElement;
  TOnAvantDeroulement OnAvantDeroulement;

  int32_t GetWidth() override;
  int32_t GetHeight() override;
  void Paint() override;
  void Click() override;
  void MouseDown(int32_t X, int32_t Y) override;
  String GetHintEn(int32_t X, int32_t Y) override;
  void Derouler();
  // A combo box that goes while its list is down hides the list and takes its
  // events back, so the list never calls a freed primitive.
  void BeforeDestruction() override;

 private:
  bool IndexValide() const { return ItemIndex >= 0 && ItemIndex < static_cast<int32_t>(Items.size()); }
  bool FDeroule = false;
};

class TDrawGroupButtons : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  enum class TGroupButtonColor : uint8_t {
    clrRed,
    clrLightRed,
    clrOrange,
    clrLightOrange,
    clrGreen,
    clrLightGreen,
    clrBlue,
    clrLightBlue,
    clrGray,
    clrPanneau
  };
  struct TGroupButton {
    String FCaption;
    String FHint;
    TGroupButtonColor FActiveClr = TGroupButtonColor::clrBlue;
    bool FEnabled = true;
    TRect FRect;
    bool FChecked = false;
  };
  static TColor CouleurActive(TGroupButtonColor ACouleur);

  std::vector<TGroupButton> Boutons;
  // 0: at most one checked (a click on it unchecks it); 1: exactly one; 2: any number.
  int32_t ModeSelection = 0;
  std::function<void(TDrawControl* ASender, int32_t AIndex)> OnBoutonClic;
  int32_t IndexSurvole() const { return FIndexSurvole; }

  void Disposer();
  int32_t BoutonEn(TPoint P);
  void CocherBouton(int32_t AIndex, bool AValeur);
  void DessinerFond() override;
  void Paint() override;
  void MouseDown(int32_t X, int32_t Y) override;
  void MouseMove(int32_t X, int32_t Y) override;
  String GetHintEn(int32_t X, int32_t Y) override;
  TCursor GetCursorEn(int32_t X, int32_t Y) override;

 private:
  int32_t FIndexSurvole = -1;
};
