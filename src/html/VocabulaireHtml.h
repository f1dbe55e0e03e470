// The vocabulary of our HTML engine: the tags, attributes, CSS properties and
// CSS values it knows, as enumerations and name tables whose order is fixed (a
// name's position in its table is the value the node classes switch on), the
// colour and border arrays of a node, and the small rules on links and borders.
//
// Look-ups compare exactly: callers lower-case tag names, attribute names, CSS
// property names and CSS values first.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/Chaine.h"
#include "base/Exceptions.h"
#include "base/SetOf.h"
#include "base/TexteHtml.h"
#include "base/TypesGraphiques.h"

enum class TypeHtmlBlock : uint8_t {
  hbDiv,
  hbP,
  hbTable,
  hbTr,
  hbTd,
  hbTh,
  hbHead,
  hbMeta,
  hbScript,
  hbLink,
  hbH1,
  hbH2,
  hbH3,
  hbH4,
  hbH5,
  hbH6,
  hbUl,
  hbOl,
  hbLi,
  hbBlockquote,
  hbFieldSet,
  hbLegend,
  hbCaption
};
using enum TypeHtmlBlock;
ORVIK_BORNES_ENSEMBLE(TypeHtmlBlock, TypeHtmlBlock::hbDiv, TypeHtmlBlock::hbCaption)
using TypeHtmlsBlock = TypeSetOf<TypeHtmlBlock>;

enum class TypeHtmlInLine : uint8_t {
  hiSpan,
  hiA,
  hiSub,
  hiSup,
  hiStrong,
  hiEm,
  hiText,
  hiB,
  hiI,
  hiBr,
  hiHr,
  hiDel,
  hiIns,
  hiMark,
  hiDfn,
  hiCode,
  hiCite,
  hiVar,
  hiKbd,
  hiSamp,
  hiAddress,
  hiInput,
  hiSelect,
  hiOption,
  hiTextArea,
  hiPre,
  hiImg,
  hiTessFont
};
using enum TypeHtmlInLine;
ORVIK_BORNES_ENSEMBLE(TypeHtmlInLine, TypeHtmlInLine::hiSpan, TypeHtmlInLine::hiTessFont)
using TypeHtmlsInLine = TypeSetOf<TypeHtmlInLine>;

enum class TypeInputAttribute : uint8_t {
  iaText,
  iaSubmit,
  iaButton,
  iaCheckbox,
  iaRadio,
  iaToggleSwitch,
  iaChips,
  iaFlat,
  iaHidden
};
using enum TypeInputAttribute;
enum class TypeFontColorStyle : uint8_t { fcsBkg, fcsFont, fcsFrame };
using enum TypeFontColorStyle;
enum class TypeBlockState : uint8_t { opened, closed };
enum class TypeOnOffNot : uint8_t { SetOn, SetOff, NotDefined };
enum class TypeVAlignment : uint8_t { vaInherit, vaAlignTop, vaAlignCenter, vaAlignBottom };
using enum TypeVAlignment;
enum class TypeHAlignment : uint8_t { haLeft, haRight, haCenter, haJustify, haInherit };
using enum TypeHAlignment;
enum class TypeFontStyle : uint8_t { ftsNormal, ftsItalic, ftsOblique, ftsNone, ftsInherit };
using enum TypeFontStyle;
enum class TypeFontWeight : uint8_t { fwNormal, fwBold, fwBolder, fwLighter, fwInherit, fwSize };
using enum TypeFontWeight;
enum class TypeOlAttribute : uint8_t { Numeric, ABCUpper, ABCLower, RomanUpper, RomanLower };
enum class TypeUlAttribute : uint8_t { Disc, Square, Circle, Dash, Arrow, ulNone };
enum class TypeUrlType : uint8_t { utDefault, utRollOver };
using enum TypeUrlType;
enum class TypeOverflowAttribute : uint8_t { oaVisible, oaHidden, oaInherit };
using enum TypeOverflowAttribute;
enum class TypeTxtOverflowAttr : uint8_t { toaClip, toaEllipsis, toaInherit };
using enum TypeTxtOverflowAttr;
enum class TypeWhiteSpace : uint8_t { whsNormal, whsNoWrap, whsInherit };
using enum TypeWhiteSpace;
enum class TypeParamUnit : uint8_t { puPt, puPx, puPerCent, puNotDefined };
using enum TypeParamUnit;
enum class TypeBorder : uint8_t { bTop, bRight, bBottom, bLeft };
using enum TypeBorder;
// The values of text-decoration; a node keeps a set of them.
enum class TypeTextDecoration : uint8_t { tdInherit, tdUnderline, tdLineThrough, tdNone };
using enum TypeTextDecoration;
ORVIK_BORNES_ENSEMBLE(TypeTextDecoration, TypeTextDecoration::tdInherit, TypeTextDecoration::tdNone)
using TypeTextDecorations = TypeSetOf<TypeTextDecoration>;

// Background, font and frame colours (by TypeFontColorStyle); clNone is "not set".
using TColorsArray = std::array<TColor, 3>;
// Per side, by TypeBorder.
using TBorderColors = std::array<TColor, 4>;
using TBorderStyles = std::array<TPenStyle, 4>;
using TBorderPixels = std::array<int32_t, 4>;

ORVIK_EXCEPTION(EMultiPageException, Exception)
ORVIK_EXCEPTION(EContentException, Exception)

// Name tables: a name's position is the enumeration value (or the number used by the nodes).
namespace vocabulaire_html {
extern const std::array<StringView, 23> CBalisesBloc;            // by TypeHtmlBlock
extern const std::array<StringView, 28> CBalisesEnLigne;         // by TypeHtmlInLine
extern const std::array<StringView, 33> CAttributs;              // 0 id … 32 tag
extern const std::array<StringView, 41> CProprietesCss;          // 0 font-family … 40 white-space
inline constexpr const auto& CSourcesImage = CSourcesImageHtml;  // "data:image/png;base64," …
extern const std::array<StringView, 4> CDecorationsTexte;        // by TypeTextDecoration
extern const std::array<StringView, 5> CStylesPolice;            // by TypeFontStyle
extern const std::array<StringView, 6> CGraisses;                // by TypeFontWeight
extern const std::array<StringView, 12> CTaillesPolice;          // xx-small … inherit
extern const std::array<StringView, 5> CTypesOl;                 // by TypeOlAttribute
extern const std::array<StringView, 6> CTypesUl;                 // by TypeUlAttribute
extern const std::array<StringView, 9> CTypesInput;              // by TypeInputAttribute
extern const std::array<StringView, 5> CAlignementsH;            // by TypeHAlignment
extern const std::array<StringView, 4> CAlignementsV;            // by TypeVAlignment
extern const std::array<StringView, 3> CDebordements;            // by TypeOverflowAttribute
extern const std::array<StringView, 3> CDebordementsTexte;       // by TypeTxtOverflowAttr
extern const std::array<StringView, 3> CEspacesBlancs;           // by TypeWhiteSpace
extern const std::array<StringView, 4> CUnites;                  // by TypeParamUnit
extern const std::array<StringView, 10> CStylesBordure;          // dotted … hidden
extern const std::array<TPenStyle, 10> CStylosBordure;           // the pen of each border style
extern const std::array<StringView, 2> CClassesLien;             // by TypeUrlType
extern const std::array<StringView, 2> CFonctionsCouleur;        // rgb, hsl
extern const std::array<StringView, 3> CEtiquettesCouleurs;      // by TypeFontColorStyle

// Attribute numbers.
enum NumeroAttribut : int {
  attId,
  attStyle,
  attTObject,
  attHref,
  attType,
  attValue,
  attBorder,
  attChecked,
  attDisabled,
  attDown,
  attReadOnly,
  attName,
  attTitle,
  attRows,
  attCols,
  attMaxLength,
  attSize,
  attSrc,
  attRowSpan,
  attColSpan,
  attClass,
  attOnClick,
  attOnMouseOver,
  attOnMouseOut,
  attHidden,
  attCellPadding,
  attResourceId,
  attTessCode,
  attTessSup,
  attTessSupTxt,
  attTessSupClr,
  attOverrideFtSize,
  attTag
};

// CSS property numbers.
enum NumeroProprieteCss : int {
  cssFontFamily,
  cssFontSize,
  cssFontStyle,
  cssFontWeight,
  cssTextDecoration,
  cssTextAlign,
  cssVerticalAlign,
  cssLineHeight,
  cssColor,
  cssBackgroundColor,
  cssWidth,
  cssHeight,
  cssBorderWidth,
  cssBorderStyle,
  cssBorderColor,
  cssBorderRadius,
  cssOutlineWidth,
  cssOutlineStyle,
  cssOutlineColor,
  cssOutline,
  cssMargin,
  cssMarginLeft,
  cssMarginTop,
  cssMarginRight,
  cssMarginBottom,
  cssBorder,
  cssBorderLeft,
  cssBorderTop,
  cssBorderRight,
  cssBorderBottom,
  cssPadding,
  cssPaddingLeft,
  cssPaddingTop,
  cssPaddingRight,
  cssPaddingBottom,
  cssListStyleType,
  cssTextShadow,
  cssTransform,
  cssOverflow,
  cssTextOverflow,
  cssWhiteSpace
};

// Image-source numbers (the prefixes of CSourcesImage).
enum NumeroSourceImage : int { isPng, isJpg, isGif, isTiff, isBmp, isWmf, isEmf };

// Position of the name in the table (exact comparison), or -1.
int32_t PositionDans(std::span<const StringView> ATable, StringView ANom);
}  // namespace vocabulaire_html

// Between the glyph-font alignment and ours: top → vaAlignTop, bottom →
// vaAlignBottom, center → vaAlignCenter; back, vaInherit and vaAlignTop give top.
TypeVAlignment AlignementVDepuisGlyphe(TVerticalAlignment AAlignement);
TVerticalAlignment AlignementGlypheDepuisV(TypeVAlignment AAlignement);

// Links: the class "over" gives utRollOver, anything else utDefault.
TypeUrlType TypeUrlDepuisClasse(StringView AClasse);
// The link blue, mapped by the document to the colour set's link colour.
inline constexpr TColor CCouleurLien = 0xD25214;
// utRollOver removes the underline, utDefault adds it; the colour becomes the link blue.
void AppliquerStyleLien(TypeUrlType AType, TFontStyles& AStyles, TColor& ACouleur);

// True when widths, colours and styles are each the same on the four sides.
bool BorduresIdentiques(const TBorderPixels& APixels, const TBorderColors& ACouleurs, const TBorderStyles& AStyles);
// True when the four widths are 0.
bool BorduresNulles(const TBorderPixels& APixels);
