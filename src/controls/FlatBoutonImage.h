// The flat, owner-painted button of the console: tool buttons, the buttons of
// title panels and spin edits. It shows a PNG resource (one image, or a strip of
// six images, one per visual state) or one or two characters of our glyph font,
// with an optional caption below, right or left of the picture. It toggles in
// groups (GroupIndex, AllowAllUp), repeats its click while held (AutoRepeat: a
// first repeat 450 ms after the press, then every 150 ms, on a control timer of
// MinuterieControle.h), has a hint per state (HintEnfonce, HintRelache) and
// answers IActionCmd, through which a command drives it.
//
// States: the visual state (EnumFBITypeImage) follows the flags enabled,
// pressed (left button held on it), down (toggled) and hot (mouse over it),
// recomputed and repainted at each change. While a command runs the button is
// drawn down, shows no hint, and the click that would interrupt it fires no event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/InfoChar.h"
#include "base/TypesDessin.h"
#include "controls/ActionCommande.h"
#include "drawing/Controles.h"
#include "drawing/ImagePng.h"

class TMinuterieControle;

enum class TypeFlatTextLayout : uint8_t { ftlBottom, ftlRight, ftlLeft };
using enum TypeFlatTextLayout;
enum class TypeButtonStates : uint8_t { bs1Etat, bs6Etats };
using enum TypeButtonStates;

using TPrcCustomBkg = std::function<void(TComponent* ASender, TCanvas& ACanvas, EnumFBITypeImage AState)>;

class TKVFlatBoutonImage : public TWinControl, public IActionCmd {
 public:
  enum class TypeFaceStyle : uint8_t { fsRect, fsRoundRect, fsRounded };
  using enum TypeFaceStyle;

  explicit TKVFlatBoutonImage(TComponent* AOwner);
  ~TKVFlatBoutonImage() override;

  // Caption: shown when not empty and different from the component's name.
  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView ACaption);
  TypeFlatTextLayout GetCaptionLayout() const { return FCaptionLayout; }
  void SetCaptionLayout(TypeFlatTextLayout AValeur);
  int32_t GetCaptionLineCount() const { return FCaptionLineCount; }
  void SetCaptionLineCount(int32_t AValeur);
  TypeButtonStates GetButtonStates() const { return FButtonStates; }
  void SetButtonStates(TypeButtonStates AValeur);
  bool GetAutosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);
  TColor GetFaceColor() const { return FFaceColor; }
  void SetFaceColor(TColor AValeur);
  int32_t GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int32_t AValeur);
  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool AValeur);
  bool GetDrawButtonFace() const { return FDrawButtonFace; }
  void SetDrawButtonFace(bool AValeur);
  TypeFaceStyle GetFaceStyle() const { return FFaceStyle; }
  void SetFaceStyle(TypeFaceStyle AValeur);
  bool GetAutoRepeat() const { return FAutoRepeat; }
  void SetAutoRepeat(bool AValeur);
  TypeTessFontRatio GetTessFontRatio() const { return FTessFontRatio; }
  void SetTessFontRatio(TypeTessFontRatio AValeur);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool AValeur);

  // Pictures.
  void SetNomImageRessource(StringView ANom);
  const String& GetNomImageRessource() const { return FNomRessource; }
  void SetImagePng(const TKVPngImage* AImage);
  void SetCaracteresGlyphe(TypeCodeChar ACode1, TypeCodeChar ACode2, TColor ACouleur1, TColor ACouleur2);
  void SetCaractereGlyphe(TypeCodeChar ACode, TColor ACouleur);
  void AffecterInfosCaracteres(const TypeInfoChar& ANormal, const TypeInfoChar& AAlternatif);
  void AffecterInfoCaractere(const TypeInfoChar& AInfo) { AffecterInfosCaracteres(AInfo, TypeInfoChar()); }
  bool EstGlyphe() const { return FGlyphe; }

  // Down state and clicks.
  void Enfoncer(bool AEnfonce);
  void EnfoncerSansClic(bool AEnfonce);
  bool EstEnfonce() const { return FEnfonce; }
  void Click() override;
  // The visual state now, and the one drawn (down while a command runs).
  EnumFBITypeImage Etat() const { return FEtat; }
  EnumFBITypeImage EtatDessine() const { return FCommandeEnCours ? FBITI_Down : FEtat; }
  bool EstPresse() const { return FPresse; }
  bool EstSurvole() const { return FSurvol; }
  bool CommandeEnCours() const { return FCommandeEnCours; }
  // The rectangles of the face and of the picture (client coordinates).
  TRect RectFace() const;
  TRect RectImage();

  // Hints shown while down and otherwise (empty: the control's Hint).
  String HintEnfonce;
  String HintRelache;
  // Glyph kind: the glyph white in the calm states, in FaceColor otherwise.
  bool GlyphesBlancs = false;

  TNotifyEvent OnImageClick;
  TNotifyEvent OnPaint;
  TPrcCustomBkg OnCustomBkg;
  TOnHint OnHint;

  void SetEnabled(bool AActif) override;
  void SetVisible(bool AVisible) override;
  void PoliceModifiee() override;
  void ChangeScale(int32_t M, int32_t D) override;
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;
  // The VCL's AdjustSize: the automatic size.
  void AdjustSize();

  // IActionCmd (not counted: the button belongs to its owner).
  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void SetCmdEnabled(bool AValeur) override { SetEnabled(AValeur); }
  void SetCmdVisible(bool AValeur) override { SetVisible(AValeur); }
  void SetCmdOnClick(TEvenementCmd AEvenement) override;
  void SetCmdHint(StringView AHint) override { SetHint(AHint); }
  void SetCmdShowHint(bool AValeur) override { SetShowHint(AValeur); }
  void SetCmdOnDestruction(TEvenementCmd AEvenement) override { FSurDestruction = std::move(AEvenement); }
  void DebutExecutionCmd() override;
  void FinExecutionCmd() override;
  TRect GetCmdRectEcran() override { return RectEcran(); }
  TPoint GetCmdPointSous() override;

 protected:
  // Whether the focus frame is drawn.
  virtual bool AfficheFocus();
  // The inner margin.
  virtual int32_t Marge();
  // Calls OnCustomBkg; whether it is assigned.
  virtual bool PeindreFondPerso(EnumFBITypeImage AEtat);
  // A state flag changed (for descendants).
  virtual void EtatChange() {}

  void Paint() override;
  void EffacerFond(TCanvas& ACanvas) override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void SourisEntree() override;
  void SourisSortie() override;
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;
  void VisibiliteChangee() override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void focusInEvent(QFocusEvent* AEvenement) override;
  void focusOutEvent(QFocusEvent* AEvenement) override;

 private:
  bool CaptionAffichee() const;
  void RecalculerEtat();
  void NotifierGroupe();
  void BoutonGroupePresse(int32_t AGroupe, TKVFlatBoutonImage* AEmetteur);
  void MarginesLaterales(int32_t AMarge, int32_t& ALp, int32_t& ARp) const;
  TKVPngImage* ImageEtat(EnumFBITypeImage AEtat);
  void LibererImages();
  void DemarrerRepetition();
  void ArreterRepetition();
  void TopRepetition();
  bool SourisDansClient() const;
  int32_t HauteurLigneTexte();
  void PeindreFond(const TRect& R, EnumFBITypeImage s, bool ACalme);
  void PeindreGlyphe(const TRect& I, EnumFBITypeImage s, bool ACalme);
  void PeindreCaption(const TRect& I);

  String FCaption;
  TypeFlatTextLayout FCaptionLayout = ftlBottom;
  int32_t FCaptionLineCount = 2;
  TypeButtonStates FButtonStates = bs6Etats;
  bool FAutosize = true;
  TColor FFaceColor = 0;
  int32_t FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDrawButtonFace = true;
  TypeFaceStyle FFaceStyle = fsRect;
  bool FAutoRepeat = false;
  TypeTessFontRatio FTessFontRatio = rNormal;
  bool FTabStop = true;

  // State flags.
  bool FPresse = false;
  bool FEnfonce = false;
  bool FSurvol = false;
  bool FSurImage = false;
  EnumFBITypeImage FEtat = FBITI_Normal;

  // Pictures.
  bool FGlyphe = false;
  std::unique_ptr<TKVPngImage> FSource;
  TGraphicsEtats FEtats;
  String FNomRessource;
  TypeInfoChar FInfoNormal;
  TypeInfoChar FInfoAlternatif;

  // Auto-repeat: the timer, its tick count, and the mouse as the button sees it.
  std::unique_ptr<TMinuterieControle> FRepetition;
  int32_t FCompteurRepetition = 0;
  bool FBoutonGauche = false;
  bool FBoutonDroit = false;
  TPoint FPositionSouris{-1, -1};

  // Commands.
  bool FCommandeEnCours = false;
  bool FAvalerClic = false;
  TEvenementCmd FSurDestruction;
};
