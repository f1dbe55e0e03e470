// Check boxes and radio buttons whose caption is drawn by our HTML engine: the
// glyph is drawn with anti-aliasing, the caption is HTML (HTMLCaption) or a
// plain text with an accelerator turned into HTML (the "&" letter underlined,
// "&&" for an ampersand). The control sizes itself to its caption (AutoSize),
// wraps it within a target width kept at its design DPI (TargetWidth,
// TargetHeight, WordWrap), shows the title of the HTML element under the mouse
// as a plain-text hint, opens its caption's links through the link opener
// (OuvreurLiens.h: web and mail addresses only; a link click does not toggle the
// box unless OnBeforeBrowse asks for it), and reports presses, moves and
// releases over HTML nodes (HitNodeMouseDown, HitNodeMouseMove, HitNodeMouseUp).
//
// Keyboard: Space toggles a check box and checks a radio button; the arrows
// move to the previous or next radio button of the group and check it; the
// accelerator (Alt and the letter) acts as a click.
//
// Radio buttons group by parent and GroupeIndex: checking one unchecks the
// others of its group under the same parent only.
#pragma once

#include <QKeySequence>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/Controles.h"
#include "drawing/EtatGlyphe.h"
#include "drawing/UtilitairesControles.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

enum class TCheckBoxState : uint8_t { cbUnchecked, cbChecked, cbGrayed };
using enum TCheckBoxState;

using THitNodeEvent =
    std::function<bool(TComponent* ASender, TShiftState AShift, const std::vector<THtmlBlock*>& AHtmlBlocks,
                       const std::vector<THtmlInLine*>& AHtmlInlines)>;
using TOnBeforeBrowse = std::function<void(TComponent* ASender, THtmlContent* ALien, bool& AExecute, bool& ACheck)>;

// The caption as our HTML: the caption itself with AHtml, else the text with its accelerator.
String CaptionVersHtml(StringView ACaption, bool AHtml);

// What check boxes and radio buttons share: the caption document, its layout
// and painting, the mouse over its nodes, the hint and the keyboard.
class TKVCaseHtml : public TWinControl {
 public:
  explicit TKVCaseHtml(TComponent* AOwner);
  ~TKVCaseHtml() override;

  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView ACaption);
  bool GetHTMLCaption() const { return FHTMLCaption; }
  void SetHTMLCaption(bool AValeur);
  int32_t GetTargetWidth() const { return LargeurAdaptee(FTailleCible); }
  void SetTargetWidth(int32_t AValeur);
  int32_t GetTargetHeight() const { return HauteurAdaptee(FTailleCible); }
  void SetTargetHeight(int32_t AValeur);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  // taRightJustify: the caption right of the glyph (default); taLeftJustify: the glyph at the right.
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  void PoliceModifiee() override;
  void SetEnabled(bool AActif) override;

  THtmlDocument& Document() { return *FDocument; }
  const TRect& RectTexte() const { return FRectTexte; }
  const TRect& RectGlyphe() const { return FRectGlyphe; }
  THtmlContent* LienSurvole() const { return FLienSurvole; }
  // The cursor number shown over the caption (CurseurClic over links and inputs).
  int32_t CurseurCourant() const { return FCurseur; }
  // Lays the caption out again (and sizes the control with AutoSize).
  void AjusterTaille();
  // The accelerator of a plain caption (Alt and its letter; empty without one) and the id Qt
  // gave it (its shortcut events).
  QKeySequence Accelerateur() const { return FAccelerateur; }
  int IdentifiantAccelerateur() const { return FRaccourci; }
  // The glyph state as last painted.
  const TypeEtatGlyphe& EtatPeint() const { return FEtatPeint; }

  THitNodeEvent HitNodeMouseDown;
  THitNodeEvent HitNodeMouseMove;
  THitNodeEvent HitNodeMouseUp;
  TOnBeforeBrowse OnBeforeBrowse;

 protected:
  virtual bool EstRadio() const = 0;
  virtual TypeEtatGlyphe EtatGlyphe() const = 0;
  // What a click, Space or the accelerator does (toggle, check).
  virtual void Basculer() = 0;
  // The arrows (radio buttons: the neighbours of the group).
  virtual bool ToucheFleche(int32_t) { return false; }
  void Paint() override;
  void EffacerFond(TCanvas&) override {}
  void Resize() override;
  void ParentChange() override;
  void MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  void Click() override;
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;
  void keyPressEvent(QKeyEvent* AEvenement) override;
  void keyReleaseEvent(QKeyEvent* AEvenement) override;
  void focusInEvent(QFocusEvent* AEvenement) override;
  void focusOutEvent(QFocusEvent* AEvenement) override;
  bool event(QEvent* AEvenement) override;

 private:
  void DefinirCaptionHtml();
  // Lays the caption out on ACanvas (sizing the control with AAutoSize) and, with APeindre, paints
  // the background, the glyph, the caption and the focus frame there.
  void PeindreHtmlCaseOuRadio(TCanvas& ACanvas, bool AAutoSize, bool APeindre);
  // The control paints itself: the layout drawn into its buffer at its size, the buffer copied.
  void PeintureAutonome();
  // The mouse over the caption: a link or an input shows the click cursor, anything else goes to
  // HitNodeMouseMove.
  void SurvolLien(TShiftState AShift, TPoint APoint);
  bool ClicSurLien(TShiftState AShift, TPoint APoint);
  bool AppelerHitNode(TShiftState AShift, TPoint APoint, const THitNodeEvent& AEvenement);
  TColor CouleurFond() const;

  String FCaption;
  bool FHTMLCaption = false;
  TypeTailleAdaptee FTailleCible;
  bool FAutoSize = true;
  bool FWordWrap = false;
  TAlignment FAlignment = taRightJustify;
  std::unique_ptr<THtmlDocument> FDocument;
  std::unique_ptr<TBitmap> FTampon;
  TRect FRectTexte;
  TRect FRectGlyphe;
  TypeEtatGlyphe FEtatPeint;
  TPoint FPointAppui{-1000, -1000};
  TPoint FPointRelache{-1000, -1000};
  THtmlContent* FLienSurvole = nullptr;
  int32_t FCurseur = 0;
  int FRaccourci = 0;
  QKeySequence FAccelerateur;
  bool FEnDisposition = false;
};

class TKVCustomCheckBox : public TKVCaseHtml {
 public:
  explicit TKVCustomCheckBox(TComponent* AOwner);
  TCheckBoxState GetState() const { return FState; }
  // A change fires OnClick.
  void SetState(TCheckBoxState AState);
  bool GetChecked() const { return FState == cbChecked; }
  void SetChecked(bool AValeur) { SetState(AValeur ? cbChecked : cbUnchecked); }
  bool GetAllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool AValeur) { FAllowGrayed = AValeur; }
  // The state set without OnClick.
  void SetCheckedSansClick(bool AValeur);

 protected:
  bool EstRadio() const override { return false; }
  TypeEtatGlyphe EtatGlyphe() const override;
  void Basculer() override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

class TKVCheckBox : public TKVCustomCheckBox {
 public:
  using TKVCustomCheckBox::TKVCustomCheckBox;
};

class TKVRadioButton : public TKVCaseHtml {
 public:
  explicit TKVRadioButton(TComponent* AOwner);
  bool GetChecked() const { return FChecked; }
  // Checking unchecks the others of the group under the same parent, then fires OnClick.
  void SetChecked(bool AValeur);
  void SetCheckedSansClick(bool AValeur);
  int32_t GetGroupeIndex() const { return FGroupeIndex; }
  void SetGroupeIndex(int32_t AValeur) { FGroupeIndex = AValeur; }
  bool GetTabStop() const { return FTabStop; }

 protected:
  bool EstRadio() const override { return true; }
  TypeEtatGlyphe EtatGlyphe() const override;
  void Basculer() override;
  bool ToucheFleche(int32_t ASens) override;

 private:
  std::vector<TKVRadioButton*> Groupe() const;
  bool FChecked = false;
  int32_t FGroupeIndex = 0;
  bool FTabStop = false;
  bool FClicsDesactives = false;
};
