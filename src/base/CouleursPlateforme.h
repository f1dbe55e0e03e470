// The VCL's colour routines on `TColor` values, without any toolkit:
// system colours resolved to RGB, and the textual form of a colour (its
// identifier such as "clRed" when it has one, else "$" and eight hexadecimal
// digits).
//
// System colours resolve through one fixed table, the default colours of the
// desktop the console was designed on; the dark theme does not change them (the
// role colours of the drawing library give the dark values themselves).
#pragma once

#include "Chaine.h"
#include "TypesGraphiques.h"

// Further named colours of the platform.
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;

// The RGB value ($00BBGGRR) of a colour: a system colour is looked up (an unknown
// number gives black), clNone gives black, clDefault white; any other value loses
// its high byte.
TColor ColorToRGB(TColor ACouleur) noexcept;
// The identifier of a named colour ("clRed", "clWindowText", "clNone" …); false
// and an empty text for any other value.
bool ColorToIdent(TColor ACouleur, String& AIdent);
// The colour of an identifier, compared without ASCII case; false when unknown.
bool IdentToColor(StringView AIdent, TColor& ACouleur);
// The identifier, else "$" followed by the value in eight hexadecimal digits.
String ColorToString(TColor ACouleur);
// An identifier or a number ("$00FF0000", "255", "0x…" is not accepted); raises
// EConvertError with the VCL's text for anything else.
TColor StringToColor(StringView ATexte);
