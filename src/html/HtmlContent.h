// THtmlContent: the base of every node of our HTML engine's tree (inline
// nodes, blocks, and the document itself, which is the root block).
//
// A node holds what its tag and attributes said (font, colours, CSS box,
// alignment, overflow …), the rectangles that layout computed and painted, and
// its children, which it owns. The CSS value readers, the application of the
// declarations of a style attribute and the inheritance of styles from the
// ancestors are here; the box model (zoom and DPI scaling, margins, paddings,
// style size, line height) and the drawing of borders too.
//
// The engine's classes (blocks, inline nodes, the document and its layout, the
// table manager) share the nodes' state directly: the fields are public and
// keep the names they have in the engine's documentation.
//
// `tobject` is an opaque integer key (`FNodeData`): the producer of the HTML
// looks it up in its own registry after a hit test; the engine never turns it
// into a pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ChaineHtml.h"
#include "VocabulaireHtml.h"
#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class THtmlContent;
class THtmlBlock;
class THtmlInLine;
class THtmlDocument;

// The document's drawing routine a node's tag selects (SetDrawFunc); the layout
// runs it with (node, bounding rectangle, current position, running maximum X).
enum class TDrawFunc : uint8_t {
  rdAucune,  // not drawn (tr, td, th, legend, head, meta, script, link)
  rdTexte,   // txt
  rdBr,
  rdHr,
  rdInput,
  rdSelect,
  rdTextArea,
  rdImage,       // img
  rdTessFont,    // the glyph-font tag
  rdConteneur,   // every other inline tag
  rdParagraphe,  // div and p
  rdTable,
  rdTitre,         // h1 … h6
  rdListe,         // ul and ol
  rdElementListe,  // li
  rdCitation,      // blockquote
  rdGroupe,        // fieldset
  rdLegende        // caption
};
using enum TDrawFunc;

// What a node is asked to take as a child.
enum class TypeNoeudHtml : uint8_t { tnBloc, tnEnLigne };

using TListeNoeudsHtml = std::vector<std::unique_ptr<THtmlContent>>;

// The fields of a node that few nodes set (the box, the line height, the shadow, the attribute
// values, the producer's keys), kept apart: most nodes of a document are text runs and phrase
// tags that set none of them. Unset values as in the engine's documentation.
struct TRaresHtml {
  TChaineHtml FId, FResourceId, FClass, FOnClick, FOnMouseOver, FOnMouseOut;
  // Kept escaped (GetTitle unescapes).
  TChaineHtml FTitle;
  int32_t FBorderRadius = 0;
  int32_t FBoldValue = 0;
  // The explicit border rectangle set by table drawing (and by an inline's layout).
  TRect FDrawBorderRect;
  int32_t FLineHeight = 0;
  int32_t FLineHPerCent = 0;
  double FLineHFactor = 0;
  // The ancestor with a pixel height that a percent height refers to.
  THtmlContent* FRelativeHCHeight = nullptr;
  TBorderPixels FMarginPixels{};
  TRect FMarginPerCent;
  TBorderPixels FBorderPixels{};
  TBorderColors FBorderColors{clNone, clNone, clNone, clNone};
  TBorderStyles FBorderStyles{psClear, psClear, psClear, psClear};
  TBorderPixels FPaddingPixels{};
  TRect FPaddingPerCent;
  TSize FShadowSize;
  TColor FShadowClr = clNone;
  TBorderColors FOutlineColors{clNone, clNone, clNone, clNone};
  TBorderPixels FOutlinePixels{};
  TBorderStyles FOutlineStyles{psClear, psClear, psClear, psClear};
  int64_t FNodeTag = 0;
  // The tobject key of the producer (0: none); never dereferenced here.
  uint64_t FNodeData = 0;
  // Opaque data of the code that built the document.
  void* FReserved = nullptr;
};

// What the document saved when it last painted a node, to paint it again alone (ReDrawNode), and
// the words of a text run as the last layout in viewer mode cut them.
struct TDessinNoeudHtml {
  TColor FBckUpBrushColor = clNone;
  TPoint FBckUpTopLeftPos;
  TRect FBckUpDrawingRect;
  int32_t FBckUpLineSize = 0;
  int32_t FBckUpIncreaseLineInputTop = 0;
  int32_t FBckUpIncreaseLineInputBottom = 0;
  bool FBckUpFirstOfTheLine = false;
  std::vector<String> FTextArray;
};

inline const TRaresHtml CRaresVides{};
inline const TDessinNoeudHtml CDessinVide{};

// The numbers of a style or an attribute are outside input: every integer read stays within
// ±CValeurHtmlMax, a factor within ±CFacteurHtmlMax, a span within its own bound, and every length
// computed from a double goes through LongueurHtml. No conversion then leaves the range of int32_t,
// and the sums of lengths that the layout makes stay far from it.
inline constexpr int32_t CValeurHtmlMax = 1'000'000;
inline constexpr double CFacteurHtmlMax = 1'000;
inline constexpr int32_t CColSpanHtmlMax = 1'000;
inline constexpr int32_t CRowSpanHtmlMax = 65'534;
// Truncated towards zero and held within ±(1 << 26); NaN gives 0.
int32_t LongueurHtml(double AValeur);

class THtmlContent {
 public:
  THtmlContent(THtmlDocument* ADocument, THtmlContent* AParent);
  virtual ~THtmlContent();
  THtmlContent(const THtmlContent&) = delete;
  THtmlContent& operator=(const THtmlContent&) = delete;

  // Nodes come from a pool of slabs shared by every document: a parse makes tens
  // of thousands of them, and freed ones are reused by the next document.
  static void* operator new(size_t ATaille);
  static void operator delete(void* APointeur, size_t ATaille) noexcept;

  virtual THtmlBlock* CommeBloc() { return nullptr; }
  virtual THtmlInLine* CommeEnLigne() { return nullptr; }

  // --- Virtual operations, in their order ---
  // 0: RealSize of the widest border.
  virtual int32_t BorderSize();
  // 1: binds the document's drawing routine of the node's tag.
  virtual void SetDrawFunc() = 0;
  // 2: width and height from the CSS size within the available rectangle.
  virtual TSize GetStyleSize(const TRect& ARect, bool ARemplir);
  // 3: the rectangle of the content at the position.
  virtual TRect GetContentRect(const TRect& ARect, TPoint APosition) = 0;
  // 4: the line height of the nearest block (CSS line-height), else text height + extra.
  virtual int32_t GetLineHeight(int32_t AHauteurTexte, int32_t AExtra);
  // 5-8
  virtual int32_t PaddingLeft(int32_t AReference);
  virtual int32_t PaddingRight(int32_t AReference);
  virtual int32_t PaddingTop();
  virtual int32_t PaddingBottom();
  // 9: raises without a document; true while the node is open.
  virtual bool CanAddChild(TypeNoeudHtml AType);
  // 10: some border width is not 0.
  virtual bool HasBorders();
  // An outline is set (width, style and colour): drawn around the border rectangles, taking no room.
  bool HasOutline() const;
  // 11: draws the borders when drawing (not only measuring); answers HasBorders.
  virtual bool DrawBordersIfAny(TRect& ARect, int32_t& AMaxX) = 0;
  // 12: the rectangles to frame; false when there is none.
  virtual bool GetBorderRects(std::vector<TRect>& ARects) = 0;
  // 13: one declaration (property number, value lower-cased, not trimmed);
  // false for the numbers only blocks handle (line-height, list-style-type, transform).
  virtual bool ApplyCSSProperty(int32_t APropriete, StringView AValeur);
  // 14: fills what is unset from the ancestors (once per node).
  virtual void InheritStyles();
  // 15
  virtual bool InheritsFontColor() = 0;
  // 16: one attribute (its number) with its value as written; for style, one
  // declaration with its property name (lower-cased, trimmed). A flag attribute
  // comes with an empty value.
  virtual void ApplyAttribute(StringView APropriete, int32_t AAttribut, StringView AValeur);
  // 17: the node's settings for the developer tools.
  virtual String InfosToString();
  // 18: creates, attaches and returns an inline child.
  virtual THtmlInLine* AddInlineChild(TypeHtmlInLine AType);
  // 19: the tag name.
  virtual String TypeToString() = 0;
  // 20: the debug line of the node.
  virtual String DebugLine(bool AAvecParents);
  // 22: frames the border rectangles and the outline.
  virtual void DrawBorders();

  // --- Properties ---
  TColor GetColorBack() const { return FColors[static_cast<size_t>(fcsBkg)]; }
  void SetColorBack(TColor ACouleur) { FColors[static_cast<size_t>(fcsBkg)] = ACouleur; }
  TColor GetColorFont();
  void SetColorFont(TColor ACouleur) { FColors[static_cast<size_t>(fcsFont)] = ACouleur; }
  TColor GetColorFrame();
  void SetColorFrame(TColor ACouleur) { FColors[static_cast<size_t>(fcsFrame)] = ACouleur; }
  THtmlContent* GetParent() const { return FParent; }
  // Copies the parent's alignments, angle and link target.
  void SetParent(THtmlContent* AParent);
  THtmlBlock* GetParentBlock();
  THtmlDocument* Document() const { return FDocument; }
  const TListeNoeudsHtml& ChildNodes() const { return FChildNodes; }
  // The attributes as written (the properties Id, NodeClass, OnClick, OnMouseOver, OnMouseOut,
  // URL, NodeTag, NodeData). Read them through these: where they are kept is the node's business.
  StringView GetId() const { return Rare().FId; }
  StringView GetNodeClass() const { return Rare().FClass; }
  StringView GetOnClick() const { return Rare().FOnClick; }
  StringView GetOnMouseOver() const { return Rare().FOnMouseOver; }
  StringView GetOnMouseOut() const { return Rare().FOnMouseOut; }
  StringView GetURL() const { return FURL; }
  StringView GetResourceId() const { return Rare().FResourceId; }
  int64_t GetNodeTag() const { return Rare().FNodeTag; }
  uint64_t GetNodeData() const { return Rare().FNodeData; }
  // The title as shown (unescaped); stored escaped.
  String GetTitle() const;
  void SetTitle(StringView ATitre);
  TRect GetZoneRect() const;
  bool HasLineAlignment() const { return FHAlign != haLeft && FHAlign != haInherit; }
  void SetBordersPixels(int32_t ALargeur) { RareEcrit().FBorderPixels.fill(ALargeur); }
  void SetBordersColors(TColor ACouleur) { RareEcrit().FBorderColors.fill(ACouleur); }
  void SetBordersStyles(TPenStyle AStyle) { RareEcrit().FBorderStyles.fill(AStyle); }

  // --- Children ---
  // Appends an owned child.
  THtmlContent* AjouterEnfant(std::unique_ptr<THtmlContent> AEnfant);
  // Inserts an owned child before position AIndice (the end when out of range).
  THtmlContent* InsererEnfant(size_t AIndice, std::unique_ptr<THtmlContent> AEnfant);
  // Takes a child out of the list (nil when it is not a child); its parent is not changed.
  std::unique_ptr<THtmlContent> RetirerEnfant(THtmlContent* AEnfant);
  // Position of the child, or -1.
  int32_t IndiceEnfant(const THtmlContent* AEnfant) const;
  // Marks the node and its descendants closed.
  void Fermer();

  // --- CSS value readers ---
  // The VCL's integer reading, held within ±CValeurHtmlMax; the number read before a "%" is scaled by
  // MulDiv(number, APourcentBase, 100); a leading "-" makes the result negative.
  int32_t ParseInteger(StringView ATexte, int32_t APourcentBase) const;
  int32_t ParseAbsInteger(StringView ATexte) const;
  // pt, px or % after the last run of digits; puNotDefined otherwise (case-insensitive).
  static TypeParamUnit ParseUnit(StringView ATexte);
  // pt and px scaled by the canvas font ratio into APixels, % into APourcent;
  // a plain number into APixels unscaled when ANombreEnPixels.
  TypeParamUnit ParseLength(StringView ATexte, int32_t& APixels, int32_t& APourcent, bool ANombreEnPixels) const;
  static double ParseFactor(StringView ATexte);
  static bool ParseBorderStyle(StringView ATexte, TPenStyle& AStyle);
  // Splits on spaces: one part for the four sides, else top, right, bottom, left (no repetition).
  bool ParseSides(StringView ATexte, TBorderPixels& APixels, TRect& APourcents) const;
  // A width (the first part beginning with a digit; unset for a plain number),
  // a style (solid by default) and a colour (the skin frame colour by default).
  bool ParseBorder(StringView ATexte, std::optional<int32_t>& ALargeur, TPenStyle& AStyle, TColor& ACouleur) const;
  void ParseBorderAll(StringView ATexte, TBorderPixels& APixels, TBorderStyles& AStyles,
                      TBorderColors& ACouleurs) const;

  // --- Box model ---
  int32_t RealSize(int32_t APixels) const;
  int32_t RealDPISize(int32_t APixels) const;
  int32_t SideSize(int32_t APixels, int32_t APourcent, int32_t AReference) const;
  int32_t MarginLeft(int32_t AReference) const;
  int32_t MarginRight(int32_t AReference) const;
  int32_t MarginTop() const;
  int32_t MarginBottom() const;
  int32_t LostBottom();
  bool ClipsContent() const;
  // The chain of tags from the root down to the node, one per line.
  String GetDepth();

  // --- State (shared by the engine's classes) ---
  // What few nodes set lives apart (Rare(), Dessin()); what every node needs is here, in
  // small types: a document at the node limit must stay far under a gigabyte.
  THtmlContent* FParent = nullptr;
  THtmlDocument* FDocument = nullptr;
  TListeNoeudsHtml FChildNodes;
  std::vector<TRect> FRects;
  std::unique_ptr<TRaresHtml> FRare;
  std::unique_ptr<TDessinNoeudHtml> FDessin;
  TChaineHtml FURL;
  TChaineHtml FftName;
  TColorsArray FColors{clNone, clNone, clNone};
  int32_t FTextAngle = 0;
  int32_t FDeltaFtSize = 0;
  int32_t FftSize = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FWidthPerCent = 0;
  int32_t FHeightPerCent = 0;
  bool FSelected = false;
  bool FHidden = false;
  bool FOverrideFtSize = false;
  bool FFullyVisible = true;
  bool FAttrDecoded = false;
  bool FInternalUse = false;
  bool FContentModified = false;
  bool FCumulDeltaFtSize = false;
  bool FPreStyle = false;
  TypeVAlignment FVAlign = vaInherit;
  TypeHAlignment FHAlign = haInherit;
  TypeBlockState FState = TypeBlockState::opened;
  TypeOlAttribute FOlAttribute = TypeOlAttribute::Numeric;
  TypeUlAttribute FUlAttribute = TypeUlAttribute::ulNone;
  TypeOverflowAttribute FOverflowAttribute = oaInherit;
  TypeTxtOverflowAttr FTxtOverflowAttribute = toaInherit;
  TypeWhiteSpace FWhiteSpace = whsInherit;
  TypeParamUnit FFtUnit = puNotDefined;
  TFontStyles FftStyles;
  TypeTextDecorations FTextDeco{tdInherit};
  TypeFontWeight FFontWeight = fwInherit;
  TypeFontStyle FFontStyle = ftsInherit;
  TypeOnOffNot FShadowText = TypeOnOffNot::NotDefined;

  // The rare fields: read through Rare() (the shared unset values when the node has none),
  // written through RareEcrit(), which gives the node its own.
  const TRaresHtml& Rare() const { return FRare ? *FRare : CRaresVides; }
  TRaresHtml& RareEcrit() {
    if (!FRare) FRare = std::make_unique<TRaresHtml>();
    return *FRare;
  }
  // What the last painting saved (unset before any), and the node's own for writing.
  const TDessinNoeudHtml& Dessin() const { return FDessin ? *FDessin : CDessinVide; }
  TDessinNoeudHtml& DessinEcrit() {
    if (!FDessin) FDessin = std::make_unique<TDessinNoeudHtml>();
    return *FDessin;
  }

 protected:
  // The base of ApplyCSSProperty's keyword look-up: the position of the value, or -1.
  static int32_t PositionValeur(std::span<const StringView> ATable, StringView AValeur);
};

// Windows' MulDiv: a × b / c rounded half away from zero; 0 for c = 0.
int32_t MulDiv(int32_t A, int32_t B, int32_t C);
