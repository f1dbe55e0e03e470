// Plain values of the drawing vocabulary that headless code also carries (the
// grid's cell descriptions): the three colours of a control, the badge shapes
// with their surface and edging, and the six visual states of a button. Their
// drawing is the drawing library's.
#pragma once

#include <cstdint>

#include "TypesGraphiques.h"

// The colours of a control: text, background (client) and frame.
struct TCtrlColors {
  TColor FFontColor = clNone;
  TColor FClientColor = clNone;
  TColor FBorderColor = clNone;

  static TCtrlColors CreateMulti(TColor AFontColor, TColor AClientColor, TColor ABorderColor) {
    return {AFontColor, AClientColor, ABorderColor};
  }
  static TCtrlColors CreateOne(TColor AColor) { return {AColor, AColor, AColor}; }
  friend bool operator==(const TCtrlColors&, const TCtrlColors&) = default;
};

// Badge shapes that hold a short text or a glyph.
enum class TypeCharShape : uint8_t {
  csRect,
  csFixedRect,
  csRoundRect,
  csLosange,
  csCircle,
  csTriangle,
  csFicheT,
  csPentagon,
  csHexagon,
  csOctogon
};
using enum TypeCharShape;
// Framed (white inside, frame in the border colour) or filled with the client colour.
enum class TypeSurface : uint8_t { sEncadree, sRemplie };
using enum TypeSurface;
// A thin white edging, or none.
enum class TypePerimetre : uint8_t { pLisere, pSans };
using enum TypePerimetre;

// The six visual states of a button, shared by state strips, flat buttons and
// owner-drawn cells.
enum class EnumFBITypeImage : uint8_t {
  FBITI_Normal,
  FBITI_Disabled,
  FBITI_Click,
  FBITI_Down,
  FBITI_MouseOn,
  FBITI_DownMouseOn
};
using enum EnumFBITypeImage;
inline constexpr int CNombreEtatsVisuels = 6;
