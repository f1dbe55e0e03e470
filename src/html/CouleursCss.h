// CSS colours as our HTML engine reads and writes them, and the colour
// declarations and spans that producers of HTML build.
//
// The engine's dialect: a text without "(" is a colour name (the 147 extended
// keywords of CSS, in any case, also with the control prefixes "cla" and "cl"),
// "#"/"x" and a hexadecimal number (0xRRGGBB or 0xAARRGGBB; "#fff" is the
// number $FFF, not white), or a decimal 0xRRGGBB; a text with "(" from its
// fourth character on is rgb(...) or hsl(...) found anywhere in it.
#pragma once

#include "VocabulaireHtml.h"
#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

// The CSS colour reader. "(" at the first to third character: false, the colour
// untouched; "(" later: the colour is set to black first, then rgb or hsl
// (the first of the two names found) gives it from up to three integers;
// neither: false.
bool LireCouleurCss(StringView ATexte, TColor& ACouleur, TColor ADefaut);
// A name, a hexadecimal or a decimal colour; the colour is set to the default
// first and kept on failure. The alpha byte is dropped.
bool LireCouleurNommee(StringView ATexte, TColor& ACouleur, TColor ADefaut);
// One colour (LireCouleurCss, the default on failure) on the four sides.
void LireCouleurQuatreCotes(StringView ATexte, TBorderColors& ACouleurs, TColor ADefaut);

// "white" for clNone; otherwise the colour resolved to RGB (system colours
// included) and written as the capitalised first keyword of that value in
// alphabetical order ("Red", "Aqua" rather than "Cyan"), else "#RRGGBB".
String CouleurVersHtml(TColor ACouleur);
// "color: …;", "background-color: …;" and "border: 1px … solid;" for the set colours.
String CouleursVersCss(const TColorsArray& ACouleurs);
TColorsArray CreerCouleursHtml(TColor AFond, TColor APolice, TColor ACadre);
TColorsArray CtrlColorsVide();
// The text itself when no colour is set, else <span ATTR style="CSS">TEXT</span>.
String SpanColore(StringView ATexte, const TColorsArray& ACouleurs, StringView AAttributs);

// The 147 extended colour keywords, lower-case, in alphabetical order, with their $00BBGGRR value.
struct TCouleurNommee {
  String Nom;
  TColor Couleur;
};
const std::vector<TCouleurNommee>& CouleursNommeesCss();
