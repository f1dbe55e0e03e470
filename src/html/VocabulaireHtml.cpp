/*
 * Holds the name tables of the HTML vocabulary and small rules on alignments, links and borders.
 * PositionDans turns a name into its index, which stands for the enumeration value or number
 * declared in the header, so reordering a table without its enumeration changes what the names
 * mean. The tables are constant and the functions keep no state of their own.
 */
#include "VocabulaireHtml.h"

namespace vocabulaire_html {

// The array size is part of the type: one name too many does not compile, but one too few does and
// leaves an empty last entry, so the count has to change with the list. Index 2 is "table", which
// is hbTable.
const std::array<StringView, 23> CBalisesBloc = {
    u"div", u"p",  u"table", u"tr", u"td", u"th", u"head", u"meta",       u"script",   u"link",   u"h1",     u"h2",
    u"h3",  u"h4", u"h5",    u"h6", u"ul", u"ol", u"li",   u"blockquote", u"fieldset", u"legend", u"caption"};

// The name "txt" at index 6 is the entry for hiText.
const std::array<StringView, 28> CBalisesEnLigne = {
    u"span",    u"a",     u"sub",    u"sup",    u"strong",   u"em",   u"txt",  u"b",       u"i",   u"br",
    u"hr",      u"del",   u"ins",    u"mark",   u"dfn",      u"code", u"cite", u"var",     u"kbd", u"samp",
    u"address", u"input", u"select", u"option", u"textarea", u"pre",  u"img",  u"tessfont"};

// A new attribute goes at the same index here and in NumeroAttribut; "rowspan", for instance, is
// 18 in both.
const std::array<StringView, 33> CAttributs = {
    u"id",         u"style",          u"tobject",    u"href",      u"type",        u"value",
    u"border",     u"checked",        u"disabled",   u"down",      u"readonly",    u"name",
    u"title",      u"rows",           u"cols",       u"maxlength", u"size",        u"src",
    u"rowspan",    u"colspan",        u"class",      u"onclick",   u"onmouseover", u"onmouseout",
    u"hidden",     u"cellpadding",    u"resourceid", u"tesscode",  u"tesssup",     u"tesssuptxt",
    u"tesssupclr", u"overrideftsize", u"tag"};

// Kept in step with NumeroProprieteCss: "width" is index 10, as is cssWidth.
const std::array<StringView, 41> CProprietesCss = {
    u"font-family",    u"font-size",    u"font-style",   u"font-weight",      u"text-decoration", u"text-align",
    u"vertical-align", u"line-height",  u"color",        u"background-color", u"width",           u"height",
    u"border-width",   u"border-style", u"border-color", u"border-radius",    u"outline-width",   u"outline-style",
    u"outline-color",  u"outline",      u"margin",       u"margin-left",      u"margin-top",      u"margin-right",
    u"margin-bottom",  u"border",       u"border-left",  u"border-top",       u"border-right",    u"border-bottom",
    u"padding",        u"padding-left", u"padding-top",  u"padding-right",    u"padding-bottom",  u"list-style-type",
    u"text-shadow",    u"transform",    u"overflow",     u"text-overflow",    u"white-space"};

const std::array<StringView, 4> CDecorationsTexte = {u"inherit", u"underline", u"line-through", u"none"};
const std::array<StringView, 5> CStylesPolice = {u"normal", u"italic", u"oblique", u"none", u"inherit"};
const std::array<StringView, 6> CGraisses = {u"normal", u"bold", u"bolder", u"lighter", u"inherit", u"size"};
const std::array<StringView, 12> CTaillesPolice = {u"xx-small", u"x-small", u"small",  u"medium", u"large", u"x-large",
                                                   u"xx-large", u"smaller", u"larger", u"length", u"%",     u"inherit"};
// Case counts here: "A" is index 1 and "a" index 2, so a value lower-cased before the look-up
// would lose the upper-case numberings.
const std::array<StringView, 5> CTypesOl = {u"1", u"A", u"a", u"I", u"i"};
const std::array<StringView, 6> CTypesUl = {u"disc", u"square", u"circle", u"dash", u"arrow", u""};
const std::array<StringView, 9> CTypesInput = {u"text",         u"submit", u"button", u"checkbox", u"radio",
                                               u"toggleswitch", u"chips",  u"flat",   u"hidden"};
const std::array<StringView, 5> CAlignementsH = {u"left", u"right", u"center", u"justify", u"inherit"};
// Here "inherit" comes first, unlike in the horizontal table, where it is last, because each
// follows its own enumeration.
const std::array<StringView, 4> CAlignementsV = {u"inherit", u"top", u"center", u"bottom"};
const std::array<StringView, 3> CDebordements = {u"visible", u"hidden", u"inherit"};
const std::array<StringView, 3> CDebordementsTexte = {u"clip", u"ellipsis", u"inherit"};
const std::array<StringView, 3> CEspacesBlancs = {u"normal", u"nowrap", u"inherit"};
const std::array<StringView, 4> CUnites = {u"pt", u"px", u"%", u""};
const std::array<StringView, 10> CStylesBordure = {u"dotted", u"dashed", u"solid",  u"double", u"groove",
                                                   u"ridge",  u"inset",  u"outset", u"none",   u"hidden"};
// Read with the index found in CStylesBordure: "dotted" is 0 and gives psDot, "double" is 3 and
// gives a plain psSolid, and "none" and "hidden" both give psClear.
const std::array<TPenStyle, 10> CStylosBordure = {psDot,   psDash,  psSolid, psSolid, psSolid,
                                                  psSolid, psSolid, psSolid, psClear, psClear};
const std::array<StringView, 2> CClassesLien = {u"default", u"over"};
const std::array<StringView, 2> CFonctionsCouleur = {u"rgb", u"hsl"};
const std::array<StringView, 3> CEtiquettesCouleurs = {u"Bkg", u"FtClr", u"Bordr"};

int32_t PositionDans(std::span<const StringView> ATable, StringView ANom) {
  for (size_t i = 0; i < ATable.size(); ++i)
    if (ATable[i] == ANom) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace vocabulaire_html

TypeVAlignment AlignementVDepuisGlyphe(TVerticalAlignment AAlignement) {
  switch (AAlignement) {
    case taAlignBottom:
      return vaAlignBottom;
    case taVerticalCenter:
      return vaAlignCenter;
    case taAlignTop:
      break;
  }
  return vaAlignTop;
}

// The round trip loses vaInherit: it becomes taAlignTop, which converts back to vaAlignTop.
TVerticalAlignment AlignementGlypheDepuisV(TypeVAlignment AAlignement) {
  switch (AAlignement) {
    case vaAlignCenter:
      return taVerticalCenter;
    case vaAlignBottom:
      return taAlignBottom;
    case vaInherit:
    case vaAlignTop:
      break;
  }
  return taAlignTop;
}

TypeUrlType TypeUrlDepuisClasse(StringView AClasse) { return AClasse == u"over" ? utRollOver : utDefault; }

// Only the underline is touched in AStyles, so bold or italic set by the caller survive; the
// colour is overwritten for both types.
void AppliquerStyleLien(TypeUrlType AType, TFontStyles& AStyles, TColor& ACouleur) {
  if (AType == utRollOver)
    AStyles.Exclude(fsUnderline);
  else
    AStyles.Include(fsUnderline);
  ACouleur = CCouleurLien;
}

bool BorduresIdentiques(const TBorderPixels& APixels, const TBorderColors& ACouleurs, const TBorderStyles& AStyles) {
  // The top side is the reference for the other three: widths 1, 1, 2, 1 fail at index 2.
  for (size_t i = 1; i < 4; ++i)
    if (APixels[i] != APixels[0] || ACouleurs[i] != ACouleurs[0] || AStyles[i] != AStyles[0]) return false;
  return true;
}

bool BorduresNulles(const TBorderPixels& APixels) {
  for (int32_t p : APixels)
    if (p != 0) return false;
  return true;
}
