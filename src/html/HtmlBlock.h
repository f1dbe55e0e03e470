// THtmlBlock: every block node of our HTML engine — paragraphs and divisions,
// headings, lists and items, block quotes, field sets with their legend,
// tables with rows, cells and caption, and the head elements, which stay in the
// tree but are never drawn. The document is itself a block (the root).
//
// A block keeps the per-line alignment of its text (line infos) measured while
// laying out and read while painting, owns the table manager of a table, and
// draws the etched frame of a field set.
#pragma once

#include <memory>
#include <vector>

#include "HtmlContent.h"

class TTableManager;

// One laid-out line of a block: right or centre shift, justification spacing.
struct TypeLineInfo {
  int32_t LineOffsetX = 0;
  int32_t WordSpacingX = 0;
  int32_t LineModulo = 0;
  int32_t TmpLineModulo = 0;
};

// What the last layout of a table did with its columns.
enum class TypeTableLayout : uint8_t { tlCollapsed, tlExpanded, tlFixed };
using enum TypeTableLayout;

class THtmlBlock : public THtmlContent {
 public:
  THtmlBlock(THtmlDocument* ADocument, THtmlContent* AParent, TypeHtmlBlock AType);
  ~THtmlBlock() override;

  THtmlBlock* CommeBloc() override { return this; }

  // Raises "Ajout noeud interdit !" when the block refuses children; else
  // creates the block with its tag defaults, lists it in the document and appends it.
  THtmlBlock* AddBlockChild(TypeHtmlBlock AType);
  // The defaults of the tag (alignment of th and caption, heading sizes, field-set frame).
  void AppliquerDefautsBalise();

  int32_t BorderSize() override;
  void SetDrawFunc() override;
  TRect GetContentRect(const TRect& ARect, TPoint APosition) override;
  int32_t PaddingLeft(int32_t AReference) override;
  int32_t PaddingRight(int32_t AReference) override;
  int32_t PaddingTop() override;
  int32_t PaddingBottom() override;
  bool DrawBordersIfAny(TRect& ARect, int32_t& AMaxX) override;
  bool GetBorderRects(std::vector<TRect>& ARects) override;
  bool ApplyCSSProperty(int32_t APropriete, StringView AValeur) override;
  void InheritStyles() override;
  bool InheritsFontColor() override { return true; }
  void ApplyAttribute(StringView APropriete, int32_t AAttribut, StringView AValeur) override;
  String TypeToString() override;
  String DebugLine(bool AAvecParents) override;
  void DrawBorders() override;

  TypeTableLayout GetTableLayout() const;

  // --- Line infos ---
  void BeginLines();
  void ClearLinesInfo();
  // Records the line that AInline ends (measuring only).
  void AddLineInfo(THtmlInLine* AInline, const TRect& ARect, TPoint APosition);
  // The next line's offset (the other fields 0); advances and sets the document's first-of-line flag.
  TypeLineInfo NextLineInfo();
  void ResetLineModulos();
  // The line being read while painting (nil when none is left).
  TypeLineInfo* LigneCourante();

  // --- State ---
  // The rectangles the last measuring layout computed (outer box; a cell's box and content).
  std::vector<TRect> FCalcRects;
  TDrawFunc FDrawFunc = rdAucune;
  TypeHtmlBlock FBlockType;
  int32_t FRowSpan = 0;
  int32_t FColSpan = 0;
  int32_t FCellPadding = 1;
  std::unique_ptr<TTableManager> FTM;
  std::unique_ptr<std::vector<TypeLineInfo>> FLinesInfo;
  int32_t FLinesIndex = 0;
  TRect FBkpLinesRect;
  bool FOffsetNextInline = false;
  int32_t FWordsCount = 0;
  bool FEndingBlock = false;
  // The width at the block's last alignment measuring (the layout skips a second one).
  int32_t FLargeurMesuree = -1;
  // The rectangle the block was last laid out in (its lines' reference).
  TRect FRectDisponible;
};

// The tag of a name (exact comparison of the lower-cased name); false when it is none.
bool BlockTypeFromName(StringView ANom, TypeHtmlBlock& AType);
bool InLineTypeFromName(StringView ANom, TypeHtmlInLine& AType);
