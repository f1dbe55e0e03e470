// The VCL's graphic value types, without any toolkit: colours, integer
// rectangles and sizes, font styles, pen styles and alignments.
//
// These are plain values shared by the headless code that writes HTML and by the
// drawing layers that paint it. Colours are laid out like a Windows COLORREF,
// $00BBGGRR; a high byte of $FF marks a system colour number (resolved to RGB by
// the drawing library, which knows the theme), and clNone means "no colour".
#pragma once

#include <algorithm>
#include <cstdint>

#include "Droite2D.h"
#include "SetOf.h"

using TColor = int32_t;

namespace typesgraphiques_detail {
constexpr TColor Couleur(uint32_t AValeur) { return static_cast<TColor>(AValeur); }
}  // namespace typesgraphiques_detail

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// The sixteen standard colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: $FF000000 + the colour number.
inline constexpr TColor CMarqueCouleurSysteme = typesgraphiques_detail::Couleur(0xFF000000u);
inline constexpr bool EstCouleurSysteme(TColor ACouleur) {
  return (static_cast<uint32_t>(ACouleur) & 0xFF000000u) == 0xFF000000u;
}
inline constexpr TColor clScrollBar = typesgraphiques_detail::Couleur(0xFF000000u);
inline constexpr TColor clBackground = typesgraphiques_detail::Couleur(0xFF000001u);
inline constexpr TColor clActiveCaption = typesgraphiques_detail::Couleur(0xFF000002u);
inline constexpr TColor clInactiveCaption = typesgraphiques_detail::Couleur(0xFF000003u);
inline constexpr TColor clMenu = typesgraphiques_detail::Couleur(0xFF000004u);
inline constexpr TColor clWindow = typesgraphiques_detail::Couleur(0xFF000005u);
inline constexpr TColor clWindowFrame = typesgraphiques_detail::Couleur(0xFF000006u);
inline constexpr TColor clMenuText = typesgraphiques_detail::Couleur(0xFF000007u);
inline constexpr TColor clWindowText = typesgraphiques_detail::Couleur(0xFF000008u);
inline constexpr TColor clCaptionText = typesgraphiques_detail::Couleur(0xFF000009u);
inline constexpr TColor clActiveBorder = typesgraphiques_detail::Couleur(0xFF00000Au);
inline constexpr TColor clInactiveBorder = typesgraphiques_detail::Couleur(0xFF00000Bu);
inline constexpr TColor clAppWorkSpace = typesgraphiques_detail::Couleur(0xFF00000Cu);
inline constexpr TColor clHighlight = typesgraphiques_detail::Couleur(0xFF00000Du);
inline constexpr TColor clHighlightText = typesgraphiques_detail::Couleur(0xFF00000Eu);
inline constexpr TColor clBtnFace = typesgraphiques_detail::Couleur(0xFF00000Fu);
inline constexpr TColor clBtnShadow = typesgraphiques_detail::Couleur(0xFF000010u);
inline constexpr TColor clGrayText = typesgraphiques_detail::Couleur(0xFF000011u);
inline constexpr TColor clBtnText = typesgraphiques_detail::Couleur(0xFF000012u);
inline constexpr TColor clInactiveCaptionText = typesgraphiques_detail::Couleur(0xFF000013u);
inline constexpr TColor clBtnHighlight = typesgraphiques_detail::Couleur(0xFF000014u);
inline constexpr TColor cl3DDkShadow = typesgraphiques_detail::Couleur(0xFF000015u);
inline constexpr TColor cl3DLight = typesgraphiques_detail::Couleur(0xFF000016u);
inline constexpr TColor clInfoText = typesgraphiques_detail::Couleur(0xFF000017u);
inline constexpr TColor clInfoBk = typesgraphiques_detail::Couleur(0xFF000018u);
inline constexpr TColor clHotLight = typesgraphiques_detail::Couleur(0xFF00001Au);
inline constexpr TColor clGradientActiveCaption = typesgraphiques_detail::Couleur(0xFF00001Bu);
inline constexpr TColor clGradientInactiveCaption = typesgraphiques_detail::Couleur(0xFF00001Cu);
inline constexpr TColor clMenuHighlight = typesgraphiques_detail::Couleur(0xFF00001Du);
inline constexpr TColor clMenuBar = typesgraphiques_detail::Couleur(0xFF00001Eu);

inline constexpr TColor RGB(uint8_t ARouge, uint8_t AVert, uint8_t ABleu) {
  return static_cast<TColor>(ARouge | (AVert << 8) | (ABleu << 16));
}
inline constexpr uint8_t GetRValue(TColor ACouleur) { return static_cast<uint8_t>(ACouleur & 0xFF); }
inline constexpr uint8_t GetGValue(TColor ACouleur) { return static_cast<uint8_t>((ACouleur >> 8) & 0xFF); }
inline constexpr uint8_t GetBValue(TColor ACouleur) { return static_cast<uint8_t>((ACouleur >> 16) & 0xFF); }

struct TSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

// The VCL's integer rectangle: right and bottom are outside it.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr TRect() = default;
  constexpr TRect(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom)
      : Left(ALeft), Top(ATop), Right(ARight), Bottom(ABottom) {}
  constexpr TRect(TPoint AHautGauche, int32_t ALargeur, int32_t AHauteur)
      : Left(AHautGauche.X), Top(AHautGauche.Y), Right(AHautGauche.X + ALargeur), Bottom(AHautGauche.Y + AHauteur) {}

  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr TSize Size() const { return {Width(), Height()}; }
  constexpr TPoint TopLeft() const { return {Left, Top}; }
  constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  // True when the rectangle covers no pixel.
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  constexpr bool Contains(TPoint APoint) const {
    return APoint.X >= Left && APoint.X < Right && APoint.Y >= Top && APoint.Y < Bottom;
  }
  constexpr void Offset(int32_t ADx, int32_t ADy) {
    Left += ADx;
    Right += ADx;
    Top += ADy;
    Bottom += ADy;
  }
  constexpr void Inflate(int32_t ADx, int32_t ADy) {
    Left -= ADx;
    Right += ADx;
    Top -= ADy;
    Bottom += ADy;
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  static constexpr TRect Union(const TRect& A, const TRect& B) {
    if (A.IsEmpty()) return B;
    if (B.IsEmpty()) return A;
    return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
  }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

enum class TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
ORVIK_BORNES_ENSEMBLE(TFontStyle, TFontStyle::fsBold, TFontStyle::fsStrikeOut)
using TFontStyles = TypeSetOf<TFontStyle>;

enum class TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,
  psAlternate
};
using enum TPenStyle;

enum class TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
using enum TBrushStyle;

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;
enum class TVerticalAlignment : uint8_t { taAlignTop, taAlignBottom, taVerticalCenter };
using enum TVerticalAlignment;
