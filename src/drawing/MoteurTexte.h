// Our text engine: GDI's DrawText semantics over a font's metrics.
//
// It lays a text out in a rectangle under the DT_* flags (word break, single
// line, end and word ellipsis, prefix characters, expanded tabs, horizontal and
// vertical alignment, calc-rect) and answers the lines to draw with their
// positions. The canvas (Graphiques.h) paints those lines; tests lay text out
// with the fake metrics and check the positions exactly.
//
// Rules, where the platform leaves room:
// - lines end at CR LF, CR or LF; with DT_SINGLELINE each of them reads as one space;
// - with DT_WORDBREAK, lines break at spaces only; the spaces at a break are
//   dropped; a word wider than the rectangle stays whole (the calc-rect widens
//   to it) unless an ellipsis flag cuts it: DT_WORD_ELLIPSIS cuts any such word
//   with "...", DT_END_ELLIPSIS only the text's last word (others are clipped);
// - without DT_WORDBREAK, a line wider than the rectangle is cut with "..."
//   under either ellipsis flag; the spaces before the "..." are dropped;
// - drawing (not calc-rect) with DT_WORDBREAK, DT_END_ELLIPSIS and clipping, when
//   the lines go below the rectangle, the last line that fits whole ends with
//   "..." and the lines below it are not drawn, so a cut text always shows it is cut;
// - with DT_EDITCONTROL a partly visible last line is not drawn;
// - DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE only; the answer is then the
//   offset from the rectangle's top to the bottom of the text, else the text's height;
// - an empty text has no line: height 0, calc-rect of width and height 0;
// - without DT_NOPREFIX, "&" underlines the next character and "&&" shows one
//   "&" (DT_HIDEPREFIX: no underline); tabs expand only with DT_EXPANDTABS, to
//   stops every 8 average character widths.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class IMetriquesPolice;

inline constexpr uint32_t DT_TOP = 0x0;
inline constexpr uint32_t DT_LEFT = 0x0;
inline constexpr uint32_t DT_CENTER = 0x1;
inline constexpr uint32_t DT_RIGHT = 0x2;
inline constexpr uint32_t DT_VCENTER = 0x4;
inline constexpr uint32_t DT_BOTTOM = 0x8;
inline constexpr uint32_t DT_WORDBREAK = 0x10;
inline constexpr uint32_t DT_SINGLELINE = 0x20;
inline constexpr uint32_t DT_EXPANDTABS = 0x40;
inline constexpr uint32_t DT_TABSTOP = 0x80;
inline constexpr uint32_t DT_NOCLIP = 0x100;
inline constexpr uint32_t DT_EXTERNALLEADING = 0x200;
inline constexpr uint32_t DT_CALCRECT = 0x400;
inline constexpr uint32_t DT_NOPREFIX = 0x800;
inline constexpr uint32_t DT_INTERNAL = 0x1000;
inline constexpr uint32_t DT_EDITCONTROL = 0x2000;
inline constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
inline constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
inline constexpr uint32_t DT_MODIFYSTRING = 0x10000;
inline constexpr uint32_t DT_RTLREADING = 0x20000;
inline constexpr uint32_t DT_WORD_ELLIPSIS = 0x40000;
inline constexpr uint32_t DT_NOFULLWIDTHCHARBREAK = 0x80000;
inline constexpr uint32_t DT_HIDEPREFIX = 0x100000;
inline constexpr uint32_t DT_PREFIXONLY = 0x200000;

inline constexpr char16_t CEllipse[] = u"...";

// One line to draw: its text (ellipsis and prefixes applied), its cell's
// top-left corner, its width, and the position in Texte of the character to
// underline (-1 for none).
struct TLigneTexte {
  String Texte;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Largeur = 0;
  int32_t Souligne = -1;
};

struct TMiseEnPageTexte {
  std::vector<TLigneTexte> Lignes;
  // The calc-rect answer: left and top of the rectangle given, the widest line's
  // width, the lines' height.
  TRect Rect;
  // What DrawText answers (see the rules above).
  int32_t Hauteur = 0;
  // The height of one line.
  int32_t HauteurLigne = 0;
  // Lines were left out or cut (vertical overflow, ellipsis).
  bool Coupe = false;
};

TMiseEnPageTexte MettreEnPageTexte(const IMetriquesPolice& AMetriques, StringView ATexte, const TRect& ARect,
                                   uint32_t AFlags);

// The longest start of the text that fits AMaximum pixels with "..." after it,
// followed by "..." (spaces before the "..." dropped); "..." alone when nothing fits.
String CouperAvecEllipse(const IMetriquesPolice& AMetriques, StringView ATexte, int32_t AMaximum);
