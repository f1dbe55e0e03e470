// Labels: the static text of forms. TCustomLabel is the VCL's label over our
// canvas (caption drawn as plain text by our text engine, alignment, layout,
// word wrap, ellipsis, automatic size, transparency); TKVCustomLabel adds the
// five text styles tied to the skin colours (normal, hyperlink, main
// information, dark band, warning), a hint that repeats the caption only when
// the caption does not fit, and the height a wrapped caption needs for a width.
#pragma once

#include <cstdint>

#include "drawing/Controles.h"

enum class TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };
using enum TTextLayout;
enum class TEllipsisPosition : uint8_t { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
using enum TEllipsisPosition;

class TCustomLabel : public TGraphicControl {
 public:
  explicit TCustomLabel(TComponent* AOwner);

  const String& GetCaption() const { return FCaption; }
  void SetCaption(StringView ACaption);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment AValeur);
  TTextLayout GetLayout() const { return FLayout; }
  void SetLayout(TTextLayout AValeur);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool AValeur);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool AValeur);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool AValeur);
  bool GetShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool AValeur);
  TEllipsisPosition GetEllipsisPosition() const { return FEllipsisPosition; }
  void SetEllipsisPosition(TEllipsisPosition AValeur);

  // The DrawText flags of the caption (without DT_CALCRECT).
  uint32_t FlagsTexte() const;
  // The label's size to its caption (AutoSize): its width without word wrap,
  // its height at the current width with it.
  void AdjustBounds();
  void PoliceModifiee() override;

 protected:
  // The caption changed (CM_TEXTCHANGED), before the label resizes and repaints.
  virtual void TexteChange() {}
  void Paint() override;

 private:
  String FCaption;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FAutoSize = true;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TEllipsisPosition FEllipsisPosition = epNone;
};

enum class TypeLblStyle : uint8_t { lDefault, lHyperText, LMainInformation, lDark, lWarning };
using enum TypeLblStyle;

class TKVCustomLabel : public TCustomLabel {
 public:
  explicit TKVCustomLabel(TComponent* AOwner);

  // Writing the hint turns HintAuto off: the hint stays whatever the caption becomes.
  void SetHint(StringView AHint);
  TypeLblStyle GetLblStyle() const { return FLblStyle; }
  void SetLblStyle(TypeLblStyle AStyle);
  // The client rectangle the caption needs wrapped to the width; the label
  // keeps that size. With AAlignementLibre the alignment is off meanwhile.
  TRect AjusterPourLargeur(int32_t ALargeur, bool AAlignementLibre);
  // Whether the automatic hint would show now (the caption does not fit).
  bool CaptionCoupee();

  // The hint follows the caption.
  bool HintAuto = true;
  // The style sets the cursor (the click cursor for hyperlinks).
  bool CurseurSelonStyle = true;
  TOnHint OnHint;

  void PoliceModifiee() override;
  void SetEnabled(bool AActif) override;
  void ChangeScale(int32_t M, int32_t D) override;

 protected:
  void AppliquerStyle(bool ASurvol);
  void TexteChange() override;
  void SourisEntree() override;
  void SourisSortie() override;
  bool DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) override;

 private:
  TypeLblStyle FLblStyle = lDefault;
  bool FApplication = false;
};

class TKVLabel : public TKVCustomLabel {
 public:
  using TKVCustomLabel::TKVCustomLabel;
};
