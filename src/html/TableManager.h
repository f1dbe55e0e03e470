// TTableManager: lays out and draws one table block. It turns the rows and
// cells into a grid honouring rowspan and colspan, measures every cell,
// chooses column widths and row heights for the available width, places the
// cells, and paints the cell backgrounds, the grid and the cell borders.
//
// The document's table routine creates it on the table's first layout (the
// table owns it) and drives it: CalcLayout while measuring; before drawing,
// CalcLayout again when the available width changed, then DrawTable; then
// AdvanceAfterTable.
#pragma once

#include <cstdint>
#include <vector>

#include "HtmlBlock.h"
#include "HtmlDocument.h"

class TCanvas;

class TTableManager {
 public:
  // A cell's measure at one width in one draw: nested tables measure their cells
  // once per width instead of once per measure of every enclosing cell (which
  // doubles at each level).
  struct TMesureRetenue {
    uint64_t Passe = 0;
    int32_t Largeur = 0;
    bool Finale = false;
    TypeDrawOptions Options;
    TSize Taille;
    // The cell's line records of a final measure (aligned cells), given back with the size.
    std::vector<TypeLineInfo> Lignes;
  };
  // One grid slot: the cell's natural and final size; Block is nil for a slot
  // covered by a span or left empty.
  struct TypeCellSizes {
    TSize OrigSize;
    TSize FinalSize;
    THtmlBlock* Block = nullptr;
    std::vector<TMesureRetenue> Mesures;
  };

  explicit TTableManager(THtmlBlock* ATable);
  TTableManager(const TTableManager&) = delete;
  TTableManager& operator=(const TTableManager&) = delete;

  // True when the available width differs from the last layout's.
  bool ContextChanged(const TRect& ARect) const { return ARect.Width() != FLastContextArea.Width(); }
  // Measures and places; true when the whole table was placed.
  bool CalcLayout(const TRect& ARect, TPoint& APos);
  // Paints with the sizes of the last CalcLayout; true when the whole table was drawn.
  bool DrawTable(const TRect& ARect, TPoint& APos);
  // Moves below the table (line spacing, two spacings, bottom margin); answers the bottom margin.
  int32_t AdvanceAfterTable(TPoint& APos);

  // max(the table's BorderSize, 1): between columns and rows, where the grid is drawn.
  int32_t CellSpacing() const;

  TRect FLastContextArea;
  std::vector<std::vector<TypeCellSizes>> Cells;
  int32_t MaxCols = 0;
  int32_t MaxRows = 0;
  std::vector<int32_t> ColFixedWidth;
  std::vector<int32_t> ColPerCentWidth;
  std::vector<int32_t> CellWPaddings;
  TypeTableLayout Layout = tlFixed;
  int32_t SizePxColCnt = 0;
  int32_t SizePerCentColCnt = 0;
  int32_t NoSizeDefinedColCnt = 0;
  int32_t ReservedWidth = 0;
  THtmlBlock* Table;
  TCanvas* Canvas = nullptr;
  TSize TableSize;
  int32_t WidthOrigine = 0;
  int32_t WidthFinal = 0;
  // The last CalcLayout found no room for the columns (or nothing to lay out): the table is skipped.
  bool TropEtroite = false;
  TRect CaptionCalcRect;
  std::vector<int32_t> CacheColWidths;
  std::vector<int32_t> CacheRowHeights;
  std::vector<int32_t> CacheTops;
  std::vector<int32_t> CacheLefts;

  // --- The steps (public for the tests) ---
  void BuildCells();
  enum class TypeTaille : uint8_t { tNaturelle, tFinale };
  int32_t CalcColWidths(TypeTaille ATaille);
  void ResetSpannedWidths();
  void ShrinkColumns(int32_t APlace);
  void ExpandColumns(int32_t APlace);
  void CalcRowHeights();
  TSize MeasureCell(int32_t ALargeur, int32_t ALigne, int32_t AColonne, bool AFinale);

 private:
  THtmlDocument* Document() const;
  TSize MesurerCellule(TypeCellSizes& ACase, int32_t ALargeur, bool AFinale);
  TypeCellSizes* Case(int32_t ALigne, int32_t AColonne);
  // The number of empty slots after the cell (its row, up to the last column) and under it.
  int32_t VidesApres(int32_t ALigne, int32_t AColonne) const;
  int32_t VidesDessous(int32_t ALigne, int32_t AColonne) const;
  void RecalculerMaxCols();
  bool CheckPageBreak(const TRect& ARect, int32_t& AY, int32_t AHauteur, bool& AContinuer);
  void PlaceCellRects(THtmlBlock* ACellule, int32_t ADx, int32_t ADy);
  TRect InflateBySpacing(TRect R) const;
  void PlacerCellules(const TRect& ARect, int32_t AY0, bool& ATout);
};
