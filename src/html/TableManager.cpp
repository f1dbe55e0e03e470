/*
 * Lays out and draws an HTML table as a grid of slots, where an empty slot is room covered by a
 * span or without a cell. The constructor builds the grid and cuts the blocks' spans to fit it.
 * CalcLayout then measures the cells, settles column widths, row heights and offsets, and stores
 * rectangles relative to the table's corner. DrawTable works from those cached results, so a
 * layout must come first; it shifts the rectangles to the drawing position and paints. OrigSize
 * holds natural sizes and FinalSize the laid-out ones.
 */
#include "TableManager.h"

#include "HtmlDocument.h"
#include "drawing/Graphiques.h"

// The grid is a snapshot of the child nodes: rows added to the table later are not seen until
// BuildCells runs again.
TTableManager::TTableManager(THtmlBlock* ATable) : Table(ATable) { BuildCells(); }

THtmlDocument* TTableManager::Document() const { return Table->FDocument; }

// The border size doubles as the gap between cells. It is at least 1, so a table without borders
// still has one pixel between columns and rows.
int32_t TTableManager::CellSpacing() const { return std::max(Table->BorderSize(), 1); }

// Returns null outside the grid. Rows may differ in length, so the column is checked against its
// own row and not against MaxCols.
TTableManager::TypeCellSizes* TTableManager::Case(int32_t ALigne, int32_t AColonne) {
  if (ALigne < 0 || ALigne >= static_cast<int32_t>(Cells.size())) return nullptr;
  auto& LLigne = Cells[static_cast<size_t>(ALigne)];
  if (AColonne < 0 || AColonne >= static_cast<int32_t>(LLigne.size())) return nullptr;
  return &LLigne[static_cast<size_t>(AColonne)];
}

// Makes MaxCols the length of the longest row, to be called after slots are inserted or erased.
// The per-column vectors have MaxCols entries and are indexed by slot number, so no row may be
// longer.
void TTableManager::RecalculerMaxCols() {
  MaxCols = 0;
  for (const auto& l : Cells) MaxCols = std::max(MaxCols, static_cast<int32_t>(l.size()));
}

// Counts the unbroken run of empty slots to the right of a cell. A span can cover at most this
// count plus the cell itself.
int32_t TTableManager::VidesApres(int32_t ALigne, int32_t AColonne) const {
  const auto& LLigne = Cells[static_cast<size_t>(ALigne)];
  int32_t n = 0;
  for (int32_t c = AColonne + 1; c < static_cast<int32_t>(LLigne.size()) && c < MaxCols; ++c) {
    if (LLigne[static_cast<size_t>(c)].Block) break;
    ++n;
  }
  return n;
}

// Counts the empty slots straight below a cell. A row too short to reach the column ends the run,
// just as an occupied slot does.
int32_t TTableManager::VidesDessous(int32_t ALigne, int32_t AColonne) const {
  int32_t n = 0;
  for (int32_t r = ALigne + 1; r < static_cast<int32_t>(Cells.size()); ++r) {
    const auto& LLigne = Cells[static_cast<size_t>(r)];
    if (AColonne >= static_cast<int32_t>(LLigne.size()) || LLigne[static_cast<size_t>(AColonne)].Block) break;
    ++n;
  }
  return n;
}

// Turns the tr children into the slot grid and rewrites FColSpan, FRowSpan and FWidthPerCent in
// the blocks themselves. The steps depend on their order: columns are expanded before rows, and
// sizes are gathered only once the slots have their final places.
void TTableManager::BuildCells() {
  Cells.clear();
  MaxRows = MaxCols = 0;
  // 1-2. Rows with cells, one slot per cell.
  for (const auto& e : Table->FChildNodes) {
    THtmlBlock* LLigne = e->CommeBloc();
    // Rows without children get no grid line, so grid row numbers count only the rows that have
    // some. CalcLayout skips the same rows when it walks the nodes again.
    if (!LLigne || LLigne->FBlockType != hbTr || LLigne->FChildNodes.empty()) continue;
    std::vector<TypeCellSizes> LCases;
    for (const auto& c : LLigne->FChildNodes) LCases.push_back({{}, {}, c->CommeBloc()});
    MaxCols = std::max(MaxCols, static_cast<int32_t>(LCases.size()));
    Cells.push_back(std::move(LCases));
  }
  MaxRows = static_cast<int32_t>(Cells.size());
  if (MaxRows == 0 || MaxCols == 0) {
    Cells.clear();
    MaxRows = MaxCols = 0;
    return;
  }
  // 3. Column spans: cut to the grid, then empty slots after the cell.
  for (auto& LLigne : Cells) {
    for (size_t c = 0; c < LLigne.size(); ++c) {
      THtmlBlock* b = LLigne[c].Block;
      if (!b || b->FColSpan <= 0) continue;
      // MaxCols is still the largest number of cells in a row here. With 3 columns, a span of 3 at
      // column 1 is cut to 2, and one at column 2 is cut to 1 and stored as 0, like a plain cell.
      if (static_cast<int32_t>(c) + b->FColSpan > MaxCols) {
        b->FColSpan = MaxCols - static_cast<int32_t>(c);
        if (b->FColSpan <= 1) b->FColSpan = 0;
      }
      if (b->FColSpan > 1) {
        LLigne.insert(LLigne.begin() + static_cast<ptrdiff_t>(c) + 1, static_cast<size_t>(b->FColSpan - 1),
                      TypeCellSizes{});
        // Steps over the slots just inserted. A row of a cell spanning 2 and a plain one becomes
        // cell, empty, cell, and the loop goes on at index 2.
        c += static_cast<size_t>(b->FColSpan - 1);
      }
    }
  }
  RecalculerMaxCols();
  // 4. Row spans, from the last row up: empty slots in the rows below.
  for (int32_t r = MaxRows - 1; r >= 0; --r) {
    auto& LLigne = Cells[static_cast<size_t>(r)];
    for (size_t c = 0; c < LLigne.size(); ++c) {
      THtmlBlock* b = LLigne[c].Block;
      if (!b || b->FRowSpan <= 0) continue;
      // A span running past the last row is cut in the same way: with 4 rows, a span of 3 at row 2
      // becomes 2, and at row 3 it becomes 0.
      if (r + b->FRowSpan > MaxRows) {
        b->FRowSpan = MaxRows - r;
        if (b->FRowSpan <= 1) b->FRowSpan = 0;
      }
      // A cell spanning both ways needs its full width in each row below. With both spans 2 at
      // column 1, a row of two cells below becomes cell, empty, empty, cell.
      const int32_t LLargeur = std::max(b->FColSpan, 1);
      for (int32_t d = 1; d < b->FRowSpan; ++d) {
        auto& LDessous = Cells[static_cast<size_t>(r + d)];
        // A shorter row is first filled up to the column, since inserting past its end would be
        // undefined.
        if (LDessous.size() < c) LDessous.resize(c);
        LDessous.insert(LDessous.begin() + static_cast<ptrdiff_t>(c), static_cast<size_t>(LLargeur), TypeCellSizes{});
      }
    }
  }
  RecalculerMaxCols();
  // 5. Columns where no row has a cell are removed.
  bool LRetiree = false;
  // Goes from right to left, so that erasing a column does not move those still to be checked.
  for (int32_t c = MaxCols - 1; c >= 0; --c) {
    bool LOccupee = false;
    for (const auto& LLigne : Cells)
      if (c < static_cast<int32_t>(LLigne.size()) && LLigne[static_cast<size_t>(c)].Block) {
        LOccupee = true;
        break;
      }
    if (LOccupee) continue;
    // Two rows that each hold a cell spanning 2 and then a plain one give three columns, of which
    // the middle one has no cell. Erasing it leaves two columns, and step 6 sets both spans to 0.
    for (auto& LLigne : Cells)
      if (c < static_cast<int32_t>(LLigne.size())) LLigne.erase(LLigne.begin() + c);
    LRetiree = true;
  }
  RecalculerMaxCols();
  // 6. Spans checked against the empty slots that remain.
  for (int32_t r = 0; r < MaxRows; ++r)
    for (int32_t c = 0; c < static_cast<int32_t>(Cells[static_cast<size_t>(r)].size()); ++c) {
      THtmlBlock* b = Cells[static_cast<size_t>(r)][static_cast<size_t>(c)].Block;
      if (!b) continue;
      if (LRetiree && b->FColSpan > 0) {
        const int32_t i = VidesApres(r, c);
        // The cell itself counts as one column, so one empty slot allows a span of 2, and none
        // makes the cell a plain one.
        b->FColSpan = i == 0 ? 0 : std::min(b->FColSpan, i + 1);
      }
      if (b->FRowSpan > 0) {
        const int32_t i = VidesDessous(r, c);
        b->FRowSpan = i == 0 ? 0 : std::min(b->FRowSpan, i + 1);
      }
    }
  // 7. Column sizes, from the cells that start in each column.
  const auto n = static_cast<size_t>(MaxCols);
  ColFixedWidth.assign(n, 0);
  ColPerCentWidth.assign(n, 0);
  CellWPaddings.assign(n, 0);
  for (const auto& LLigne : Cells)
    for (size_t c = 0; c < LLigne.size(); ++c) {
      THtmlBlock* b = LLigne[c].Block;
      if (!b) continue;
      // A pixel width takes precedence over a percentage within one cell. Across the cells of a
      // column both can be collected; step 9 settles that.
      if (b->FWidth > 0)
        ColFixedWidth[c] = std::max(ColFixedWidth[c], b->FWidth);
      else if (b->FWidthPerCent > 0)
        ColPerCentWidth[c] = std::max(ColPerCentWidth[c], b->FWidthPerCent);
      CellWPaddings[c] = std::max(CellWPaddings[c], b->RealDPISize(b->FCellPadding));
    }
  // 8. Percent widths above 100 in all are brought back to 100.
  int32_t LSomme = 0;
  for (int32_t p : ColPerCentWidth) LSomme += p;
  if (LSomme > 100) {
    int32_t LNouvelleSomme = 0;
    for (int32_t& p : ColPerCentWidth) {
      // The division rounds down, so three columns of 60 become 33 each, 99 in all. The first
      // percent column then takes the missing 1 and gets 34.
      p = p * 100 / LSomme;
      LNouvelleSomme += p;
    }
    if (LNouvelleSomme < 100)
      for (int32_t& p : ColPerCentWidth)
        if (p > 0) {
          p += 100 - LNouvelleSomme;
          break;
        }
    // The cells are given their column's new percentage, so that blocks and column table agree.
    for (const auto& LLigne : Cells)
      for (size_t c = 0; c < LLigne.size(); ++c)
        if (THtmlBlock* b = LLigne[c].Block; b && b->FWidthPerCent > 0) b->FWidthPerCent = ColPerCentWidth[c];
  }
  // 9. Counts and the room the fixed columns reserve.
  SizePxColCnt = SizePerCentColCnt = NoSizeDefinedColCnt = ReservedWidth = 0;
  for (size_t c = 0; c < n; ++c) {
    if (ColFixedWidth[c] > 0) {
      ++SizePxColCnt;
      // A column with both kinds of width counts as a fixed one. Clearing the percentage keeps it
      // out of the percent columns in ExpandColumns.
      ColFixedWidth[c] = std::max(ColFixedWidth[c], ColPerCentWidth[c]);
      ColPerCentWidth[c] = 0;
    } else if (ColPerCentWidth[c] > 0) {
      ++SizePerCentColCnt;
    } else {
      ++NoSizeDefinedColCnt;
    }
    // Padding is reserved on both sides for every column, fixed or not.
    ReservedWidth += std::max(ColFixedWidth[c], 0) + 2 * CellWPaddings[c];
  }
}

// --- Measuring ---

TSize TTableManager::MeasureCell(int32_t ALargeur, int32_t ALigne, int32_t AColonne, bool AFinale) {
  TypeCellSizes* LCase = Case(ALigne, AColonne);
  if (ALargeur <= 0 || !LCase || !LCase->Block) return {};
  THtmlBlock* b = LCase->Block;
  THtmlDocument* d = Document();
  auto& LMesures = LCase->Mesures;
  // Looking at the first entry is enough: the list is emptied whenever the pass changes, so its
  // entries all come from one pass.
  if (!LMesures.empty() && LMesures.front().Passe != d->FPasseDessin) LMesures.clear();
  const bool LAvecLignes = AFinale && b->HasLineAlignment();
  for (const TMesureRetenue& m : LMesures)
    if (m.Largeur == ALargeur && m.Finale == AFinale && m.Options == d->GetDrawOptions()) {
      // A reused measure must leave the same traces as a real one: the cell's font and, for a
      // final measure with line alignment, the line records.
      d->ApplyNodeFont(b);  // as the measure leaves it
      if (LAvecLignes) {
        b->BeginLines();
        *b->FLinesInfo = m.Lignes;
      }
      return m.Taille;
    }
  TMesureRetenue LMesure{
      d->FPasseDessin, ALargeur, AFinale, d->GetDrawOptions(), MesurerCellule(*LCase, ALargeur, AFinale), {}};
  // The line records are copied because a later measure of the same cell at another width starts
  // them afresh.
  if (LAvecLignes && b->FLinesInfo) LMesure.Lignes = *b->FLinesInfo;
  const TSize LTaille = LMesure.Taille;
  LMesures.push_back(std::move(LMesure));
  return LTaille;
}

// Measures by running the cell's content through DessinerContenuBloc, the routine DrawTable also
// uses, and reading how far the position and the widest extent moved. The document state is saved
// before and restored after.
TSize TTableManager::MesurerCellule(TypeCellSizes& ACase, int32_t ALargeur, bool AFinale) {
  THtmlBlock* b = ACase.Block;
  THtmlDocument* d = Document();
  d->ApplyNodeFont(b);
  const int32_t LPadG = b->PaddingLeft(0);
  const int32_t LPadD = b->PaddingRight(0);
  const int32_t LPadH = b->PaddingTop();
  const int32_t LPadB = b->PaddingBottom();
  const int32_t LCssL = b->RealSize(b->FWidth) + LPadG + LPadD;
  const int32_t LCssH = b->RealSize(b->FHeight) + LPadH + LPadB;
  const bool LRogne = b->ClipsContent();
  // Both CSS sizes must be given, and the width must fit unless the cell clips its content.
  const bool LTailleFixe = b->FWidth > 0 && b->FHeight > 0 && (LRogne || LCssL <= ALargeur);
  const bool LFixe = LTailleFixe && b->HasLineAlignment();
  const bool LPlaceeV = LTailleFixe && (b->FVAlign == vaAlignCenter || b->FVAlign == vaAlignBottom);
  // Content gets the offered width unless the CSS width fits within it. With 300 offered, a width
  // of 100 and paddings of 5 make a box of 110, and the zone runs from 5 to 105. A clipped cell of
  // fixed size with line alignment keeps its CSS width in the final measure even when that is
  // wider than the offer.
  int32_t LDispo = ALargeur;
  if (AFinale && LFixe) LDispo = LCssL;
  if (b->FWidth > 0 && LCssL <= ALargeur) LDispo = LCssL;
  const TRect LZone(LPadG, LPadH, LDispo - LPadD, LPadH + d->FDestRect.Height());
  if (LZone.IsEmpty()) return {};
  const auto LEtat = d->SauverEtat();
  TPoint LPos = LZone.TopLeft();
  int32_t LMax = 0;
  if (AFinale && b->HasLineAlignment()) b->BeginLines();
  b->FRectDisponible = LZone;
  d->DebuterContenuCellule();
  const bool LComplet = d->DessinerContenuBloc(b, LZone, LPos, LMax);
  if (AFinale && b->HasLineAlignment()) b->AddLineInfo(d->FCurrInline, LZone, LPos);
  // A position right of the zone's left edge means the last line is still open, so its height is
  // added: at Y 40 with bottom padding 2 and a line of 15, the bottom is 57, otherwise 42. It is
  // worked out before the state is restored.
  const int32_t LBasContenu = LPos.Y + LPadB + (LPos.X > LZone.Left ? d->HauteurLigneCourante() : 0);
  d->RestaurerEtat(LEtat);
  if (LComplet) {
    // Cells aligned to the middle or bottom report the content's height when it is below the CSS
    // height. DrawTable needs the difference to move the content down; reporting the full box
    // would leave nothing to shift by.
    if (LPlaceeV) return {LCssL, std::min(LCssH, LBasContenu)};
    if (LFixe) return {LCssL, LCssH};
  } else if (LFixe) {
    return {LCssL, LCssH};
  }
  // Without a fixed box, content may push the cell beyond its CSS width. Only a cell that clips is
  // held to its CSS sizes below.
  TSize LTaille{std::max(LMax + LPadD, LCssL), LBasContenu};
  if (LRogne) {
    if (b->FWidth > 0) LTaille.cx = std::min(LTaille.cx, LCssL);
    if (b->FHeight > 0) LTaille.cy = std::min(LTaille.cy, LCssH);
  }
  return LTaille;
}

// Settles the column widths from OrigSize or FinalSize, writes them back to the cells, and fills
// CacheColWidths and CacheLefts. The returned sum leaves out the spacing, which callers add
// themselves.
int32_t TTableManager::CalcColWidths(TypeTaille ATaille) {
  const int32_t LEspacement = CellSpacing();
  const bool LNaturelle = ATaille == TypeTaille::tNaturelle;
  auto LLargeur = [&](TypeCellSizes& c) -> int32_t& { return LNaturelle ? c.OrigSize.cx : c.FinalSize.cx; };
  std::vector<int32_t> LColonnes(static_cast<size_t>(MaxCols), 0);
  // Each widening by a span starts the whole computation again, because spans already handled
  // relied on the old widths. The limit of 64 passes guarantees an end.
  for (int LPasses = 0; LPasses < 64; ++LPasses) {
    std::fill(LColonnes.begin(), LColonnes.end(), 0);
    for (auto& LLigne : Cells)
      for (size_t c = 0; c < LLigne.size(); ++c)
        if (THtmlBlock* b = LLigne[c].Block; b && (b->FColSpan == 0 || b->FRowSpan > 0))
          LColonnes[c] = std::max(LColonnes[c], LLargeur(LLigne[c]));
    for (auto& LLigne : Cells)
      for (size_t c = 0; c < LLigne.size(); ++c)
        if (THtmlBlock* b = LLigne[c].Block; b && (b->FColSpan == 0 || b->FRowSpan > 0))
          LLargeur(LLigne[c]) = LColonnes[c];
    bool LRecommencer = false;
    for (auto& LLigne : Cells) {
      for (size_t c = 0; c < LLigne.size() && !LRecommencer; ++c) {
        THtmlBlock* b = LLigne[c].Block;
        if (!b || b->FColSpan <= 1) continue;
        const size_t LFin = std::min(LColonnes.size(), c + static_cast<size_t>(b->FColSpan));
        int32_t LTotal = 0;
        for (size_t k = c; k < LFin; ++k) LTotal += LColonnes[k];
        // Columns without width give no proportions to share by, and the division below would be
        // by zero.
        if (LTotal == 0) continue;
        const int32_t LEcarts = (b->FColSpan - 1) * LEspacement;
        int32_t& LCellule = LLargeur(LLigne[c]);
        // The span takes the width of its columns plus the gaps between them. In the collapsed
        // layout this holds even when the cell wants more, so that spans cannot undo what
        // ShrinkColumns took away.
        if (Layout == tlCollapsed || LTotal >= LCellule) {
          LCellule = LTotal + LEcarts;
          for (size_t k = c + 1; k < LFin && k < LLigne.size(); ++k) LLargeur(LLigne[k]) = 0;
          continue;
        }
        // What the columns must supply is the cell's width less the gaps. For a cell of 205 over
        // columns of 40 and 60 with spacing 5, that is 200, and the columns become 80 and 120. On
        // the next pass they supply exactly 200 and nothing more is widened.
        const int32_t a = LCellule - LEcarts;
        if (a <= LTotal) continue;
        int32_t LReste = a;
        for (size_t k = c; k < LFin; ++k) {
          // The last column takes whatever remains, so rounding loses no pixel. The product is
          // computed in 64 bits to avoid overflow.
          const int32_t LNouvelle =
              k + 1 == LFin ? LReste : static_cast<int32_t>(static_cast<int64_t>(LColonnes[k]) * a / LTotal);
          LReste -= LNouvelle;
          for (auto& l : Cells)
            if (k < l.size() && l[k].Block && l[k].Block->FColSpan == 0) LLargeur(l[k]) = LNouvelle;
          LColonnes[k] = LNouvelle;
        }
        LRecommencer = true;
      }
      if (LRecommencer) break;
    }
    if (!LRecommencer) break;
  }
  int32_t LSomme = 0;
  for (int32_t w : LColonnes) LSomme += w;
  CacheColWidths = LColonnes;
  CacheLefts.assign(LColonnes.size(), 0);
  // Offsets start at 0 and include the gaps: widths 80 and 120 with spacing 5 give 0 and 85.
  for (size_t i = 1; i < LColonnes.size(); ++i) CacheLefts[i] = CacheLefts[i - 1] + LColonnes[i - 1] + LEspacement;
  return LSomme;
}

// Clears the width of cells with a column span, so that their old natural width does not push the
// columns apart when CalcColWidths runs on the final sizes.
void TTableManager::ResetSpannedWidths() {
  for (auto& LLigne : Cells)
    for (auto& c : LLigne)
      if (c.Block && c.Block->FColSpan > 0) c.FinalSize.cx = 0;
}

// Narrows the columns to the given room. It relies on the natural widths left in CacheColWidths
// and on WidthOrigine still being without spacing. Columns no wider than the average share keep
// their width, and the others share the rest in proportion.
void TTableManager::ShrinkColumns(int32_t APlace) {
  Layout = tlCollapsed;
  ResetSpannedWidths();
  const std::vector<int32_t> LNaturelles = CacheColWidths;
  const bool LToutesEgales =
      std::all_of(LNaturelles.begin(), LNaturelles.end(), [&](int32_t w) { return w == LNaturelles[0]; });
  if (!LToutesEgales) {
    const int32_t LMoyenne = MaxCols > 0 ? APlace / MaxCols : 0;
    int32_t LEtroites = 0;
    for (int32_t w : LNaturelles)
      if (w <= LMoyenne) LEtroites += w;
    std::vector<int32_t> LNouvelles = LNaturelles;
    const int32_t LDiviseur = WidthOrigine - LEtroites;
    for (int32_t& w : LNouvelles)
      if (w > LMoyenne && LDiviseur > 0) w = LongueurHtml(static_cast<double>(APlace - LEtroites) / LDiviseur * w);
    for (auto& LLigne : Cells)
      for (size_t c = 0; c < LLigne.size(); ++c)
        if (LLigne[c].Block && LLigne[c].Block->FColSpan == 0) LLigne[c].FinalSize.cx = LNouvelles[c];
    return;
  }
  // Equal columns are all scaled by the same factor: three of 200 in a room of 300 become 100
  // each.
  for (auto& LLigne : Cells)
    for (size_t c = 0; c < LLigne.size(); ++c)
      if (LLigne[c].Block && LLigne[c].Block->FColSpan == 0 && LLigne[c].FinalSize.cx > 0 && WidthOrigine > 0)
        LLigne[c].FinalSize.cx = LongueurHtml(static_cast<double>(APlace) / WidthOrigine * LNaturelles[c]);
}

// Spreads spare room over the columns, but only when the table has a width of its own; otherwise
// it stays at its natural width. Spanned cells are left to the next CalcColWidths.
void TTableManager::ExpandColumns(int32_t APlace) {
  if (Table->FWidth <= 0 && Table->FWidthPerCent <= 0) return;
  Layout = tlExpanded;
  ResetSpannedWidths();
  for (auto& LLigne : Cells)
    for (auto& c : LLigne) c.FinalSize.cx = c.OrigSize.cx;
  const size_t n = static_cast<size_t>(MaxCols);
  const std::vector<int32_t> LNaturelles = CacheColWidths;
  if (SizePerCentColCnt == 0) {
    std::vector<bool> LPartage(n, false);
    int32_t LNombre = 0;
    for (size_t c = 0; c < n; ++c) {
      // Without percentages, the room goes to the columns that have no size. If all of them are
      // fixed, they all share it.
      LPartage[c] = SizePxColCnt == MaxCols || (ColFixedWidth[c] == 0 && ColPerCentWidth[c] == 0);
      LNombre += LPartage[c];
    }
    if (LNombre == 0) return;
    const int32_t LExtra = APlace - WidthOrigine;
    const int32_t LPart = LExtra / LNombre;
    const int32_t LReste = LExtra % LNombre;
    for (auto& LLigne : Cells) {
      // The pixels left by the division go one each to the first sharing cells, counted anew for
      // each row: 100 over three columns gives 34, 33 and 33.
      int32_t LPremieres = LReste;
      for (size_t c = 0; c < LLigne.size(); ++c) {
        if (!LPartage[c]) continue;
        TypeCellSizes& s = LLigne[c];
        if (!s.Block || s.Block->FColSpan > 0 || s.OrigSize.cx <= 0) continue;
        s.FinalSize.cx = s.OrigSize.cx + LPart + (LPremieres-- > 0 ? 1 : 0);
      }
    }
    return;
  }
  std::vector<bool> LPourcent(n, false);
  int32_t LUtilise = 0;
  for (size_t c = 0; c < n; ++c) {
    LPourcent[c] = ColPerCentWidth[c] > 0 && ColFixedWidth[c] <= 0;
    if (!LPourcent[c]) LUtilise += LNaturelles[c];
  }
  // A percent column whose content needs more than its share keeps its natural width, which leaves
  // less for those after it. In a room of 500 with a fixed column of 100, 50 percent is 200; a
  // natural width of 250 stays, and 150 remain for the other percent columns.
  for (size_t c = 0; c < n; ++c)
    if (LPourcent[c] && LNaturelles[c] > static_cast<int64_t>(ColPerCentWidth[c]) * (APlace - LUtilise) / 100) {
      LUtilise += LNaturelles[c];
      LPourcent[c] = false;
    }
  std::vector<int32_t> LLargeurs = LNaturelles;
  const int32_t LDispo = APlace - LUtilise;
  int32_t LDonne = 0;
  int32_t LNombre = 0;
  for (size_t c = 0; c < n; ++c)
    if (LPourcent[c]) {
      LLargeurs[c] = static_cast<int32_t>(static_cast<int64_t>(ColPerCentWidth[c]) * LDispo / 100);
      LDonne += LLargeurs[c];
      ++LNombre;
    }
  if (LNombre > 0) {
    // Percentages below 100 in all, or rounding, leave room over; it is split evenly among the
    // remaining percent columns so that the table fills its width.
    const int32_t LReste = LDispo - LDonne;
    int32_t LPremieres = LReste > 0 ? LReste % LNombre : 0;
    const int32_t LPart = LReste > 0 ? LReste / LNombre : 0;
    for (size_t c = 0; c < n; ++c)
      if (LPourcent[c]) LLargeurs[c] += LPart + (LPremieres-- > 0 ? 1 : 0);
  }
  for (auto& LLigne : Cells)
    for (size_t c = 0; c < LLigne.size(); ++c)
      if (LLigne[c].Block && LLigne[c].Block->FColSpan == 0) LLigne[c].FinalSize.cx = LLargeurs[c];
}

// Measures each cell at its final width and settles the row heights, so the final CalcColWidths
// must have run. Cells with a row span do not set their own row's height; they can only stretch
// the rows they cover.
void TTableManager::CalcRowHeights() {
  const int32_t LEspacement = CellSpacing();
  for (int32_t r = 0; r < MaxRows; ++r)
    for (int32_t c = 0; c < static_cast<int32_t>(Cells[static_cast<size_t>(r)].size()); ++c) {
      TypeCellSizes& s = Cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
      const int32_t LNaturelle = MeasureCell(s.FinalSize.cx, r, c, true).cy;
      // The natural height is kept apart from the CSS minimum, because DrawTable aligns the
      // content vertically by the difference.
      s.OrigSize.cy = LNaturelle;
      s.FinalSize.cy = s.Block ? std::max(LNaturelle, s.Block->RealSize(s.Block->FHeight)) : LNaturelle;
    }
  CacheRowHeights.assign(static_cast<size_t>(MaxRows), 0);
  for (int LPasses = 0; LPasses < 64; ++LPasses) {
    for (int32_t r = 0; r < MaxRows; ++r) {
      int32_t h = 0;
      for (auto& s : Cells[static_cast<size_t>(r)])
        if (s.Block && s.Block->FRowSpan == 0) h = std::max(h, s.FinalSize.cy);
      // Heights only grow from pass to pass, so a row stretched by a span is not lowered again by
      // its own cells.
      CacheRowHeights[static_cast<size_t>(r)] = std::max(CacheRowHeights[static_cast<size_t>(r)], h);
      h = CacheRowHeights[static_cast<size_t>(r)];
      if (h > 0)
        for (auto& s : Cells[static_cast<size_t>(r)])
          if (s.Block && s.Block->FRowSpan == 0) s.FinalSize.cy = h;
    }
    bool LRecommencer = false;
    for (int32_t r = 0; r < MaxRows && !LRecommencer; ++r)
      for (size_t c = 0; c < Cells[static_cast<size_t>(r)].size() && !LRecommencer; ++c) {
        TypeCellSizes& s = Cells[static_cast<size_t>(r)][c];
        if (!s.Block || s.Block->FRowSpan <= 1) continue;
        const int32_t n = s.Block->FRowSpan;
        const int32_t LFin = std::min(MaxRows, r + n);
        int32_t LSomme = 0;
        for (int32_t k = r; k < LFin; ++k) LSomme += CacheRowHeights[static_cast<size_t>(k)];
        if (LSomme == 0) continue;
        // Works like the column spans. A cell of 104 over rows of 20 and 30 with spacing 4 needs
        // 100 from them, so they become 40 and 60, the last one taking the remainder, and the pass
        // is repeated.
        const int32_t d = s.FinalSize.cy - (n - 1) * LEspacement;
        if (LSomme < s.FinalSize.cy && d > LSomme) {
          int32_t LReste = d;
          for (int32_t k = r; k < LFin; ++k) {
            int32_t& LHauteur = CacheRowHeights[static_cast<size_t>(k)];
            const int32_t LNouvelle =
                k + 1 == LFin ? LReste : static_cast<int32_t>(static_cast<int64_t>(LHauteur) * d / LSomme);
            LReste -= LNouvelle;
            LHauteur = LNouvelle;
            for (auto& t : Cells[static_cast<size_t>(k)])
              if (t.Block && t.Block->FRowSpan == 0) t.FinalSize.cy = LNouvelle;
          }
          LRecommencer = true;
        } else {
          // The rows are high enough: the cell covers them and the gaps between, and the slots
          // below it take no height.
          s.FinalSize.cy = LSomme + (n - 1) * LEspacement;
          for (int32_t k = r + 1; k < LFin; ++k)
            if (c < Cells[static_cast<size_t>(k)].size()) Cells[static_cast<size_t>(k)][c].FinalSize.cy = 0;
        }
      }
    if (!LRecommencer) break;
  }
}

// --- Layout and drawing ---

TRect TTableManager::InflateBySpacing(TRect R) const {
  const int32_t d = std::max(1, CellSpacing() / 2);
  R.Inflate(d, d);
  return R;
}

// FCalcRects stays relative to the table's corner, so the same layout can be placed again at
// another position.
void TTableManager::PlaceCellRects(THtmlBlock* ACellule, int32_t ADx, int32_t ADy) {
  ACellule->FRects = ACellule->FCalcRects;
  for (TRect& r : ACellule->FRects) r.Offset(ADx, ADy);
}

// Gives two answers: the result says whether this row is placed, and AContinuer whether rows may
// follow. An overflowing row is left out when drawing over several pages or when it starts below
// the area; otherwise it is still placed, and the table stops after it.
bool TTableManager::CheckPageBreak(const TRect& ARect, int32_t& AY, int32_t AHauteur, bool& AContinuer) {
  THtmlDocument* d = Document();
  if (!d->CheckPageOverflow(AY, AY + AHauteur, ARect)) {
    AContinuer = true;
    return true;
  }
  if (d->GetDrawOptions().Contains(doMultiPages) || AY > ARect.Bottom) {
    AContinuer = false;
    return false;
  }
  // The row is placed, as the last one.
  AContinuer = false;
  return true;
}

// Gives each cell its outer and content rectangles, in that order; DrawTable reads the second as
// the content. ATout turns false once a row is left out or is the last one that fits.
void TTableManager::PlacerCellules(const TRect& ARect, int32_t AY0, bool& ATout) {
  ATout = true;
  for (int32_t r = 0; r < MaxRows; ++r) {
    auto& LLigne = Cells[static_cast<size_t>(r)];
    int32_t y = AY0 + CacheTops[static_cast<size_t>(r)];
    int32_t t = CacheRowHeights[static_cast<size_t>(r)];
    // Includes cells spanning several rows, so the page test covers their whole height and not
    // just the first row's.
    for (auto& s : LLigne) t = std::max(t, s.FinalSize.cy);
    bool LContinuer = true;
    if (!CheckPageBreak(ARect, y, t, LContinuer)) {
      ATout = false;
      return;
    }
    for (size_t c = 0; c < LLigne.size(); ++c) {
      THtmlBlock* b = LLigne[c].Block;
      if (!b) continue;
      const TSize& f = LLigne[c].FinalSize;
      const int32_t x = CacheLefts[c];
      const int32_t LHaut = CacheTops[static_cast<size_t>(r)];
      const TRect LCellule(x, LHaut, x + f.cx, LHaut + f.cy);
      TRect LContenu(LCellule.Left + b->PaddingLeft(f.cx), LCellule.Top + b->PaddingTop(),
                     LCellule.Right - b->PaddingRight(f.cx), LCellule.Bottom);
      // In a row cut by the page end, the content may run down to the cell's bottom edge.
      if (LContinuer) LContenu.Bottom -= b->PaddingBottom();
      b->FCalcRects = {LCellule, LContenu};
      PlaceCellRects(b, ARect.Left, AY0);
    }
    if (!LContinuer) {
      ATout = false;
      return;
    }
  }
}

// Runs the whole layout and returns whether all rows were placed. The lambda lets every early
// return still pass through the single write to APos.
bool TTableManager::CalcLayout(const TRect& ARect, TPoint& APos) {
  TPoint LPos = APos;
  const bool LResultat = [&] {
    THtmlDocument* d = Document();
    const int32_t LEspacement = CellSpacing();
    FLastContextArea = ARect;
    TableSize = {ARect.Width() - LEspacement * MaxCols, ARect.Height() - LEspacement};
    // Reset first, because DrawTable refuses to draw with a width below 1; a layout that fails
    // early therefore leaves nothing to draw.
    WidthFinal = 0;
    TropEtroite = TableSize.cx <= 0 || MaxCols == 0;
    if (TropEtroite || TableSize.cy < d->HauteurLigneCourante()) return false;
    for (int32_t r = 0; r < MaxRows; ++r)
      for (int32_t c = 0; c < static_cast<int32_t>(Cells[static_cast<size_t>(r)].size()); ++c) {
        TypeCellSizes& s = Cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
        // Natural sizes are taken with the whole table width on offer to each cell.
        s.OrigSize = MeasureCell(TableSize.cx, r, c, false);
        s.FinalSize = s.OrigSize;
      }
    Layout = tlFixed;
    WidthOrigine = WidthFinal = CalcColWidths(TypeTaille::tNaturelle);
    TropEtroite = WidthOrigine == 0;
    if (TropEtroite) return false;
    if (TableSize.cx < WidthOrigine)
      ShrinkColumns(TableSize.cx);
    else if (TableSize.cx > WidthOrigine)
      ExpandColumns(TableSize.cx);
    WidthFinal = CalcColWidths(TypeTaille::tFinale) + MaxCols * LEspacement;
    // The spacing is added only now: ShrinkColumns and ExpandColumns need WidthOrigine without it,
    // to match TableSize.cx.
    WidthOrigine += MaxCols * LEspacement;
    LPos.X = ARect.Left;
    CaptionCalcRect = TRect();
    for (const auto& e : Table->FChildNodes)
      if (THtmlBlock* b = e->CommeBloc(); b && b->FBlockType == hbCaption) {
        CaptionCalcRect = TRect(ARect.Left, LPos.Y, ARect.Left + WidthFinal, ARect.Bottom);
        int32_t LMax = 0;
        // Running the caption moves LPos below it, and the rows start from there. It needs the
        // final table width, so it comes after the columns.
        d->DrawNode(b, CaptionCalcRect, LPos, LMax);
        break;
      }
    CalcRowHeights();
    // Row tops, with the rows' own CSS heights and the empty rows that only add room.
    CacheTops.assign(static_cast<size_t>(MaxRows), 0);
    int32_t LSomme = 0;
    int32_t r = 0;
    for (const auto& e : Table->FChildNodes) {
      THtmlBlock* LLigne = e->CommeBloc();
      if (!LLigne || LLigne->FBlockType != hbTr) continue;
      const int32_t LCss = LLigne->RealSize(LLigne->FHeight);
      // An empty row has no grid line, so it only pushes the next rows down and does not advance
      // r.
      if (LLigne->FChildNodes.empty()) {
        if (LCss > 0) LSomme += LCss + LEspacement;
        continue;
      }
      if (r >= MaxRows) break;
      CacheTops[static_cast<size_t>(r)] = LSomme;
      int32_t& LHauteur = CacheRowHeights[static_cast<size_t>(r)];
      if (LCss > LHauteur) {
        LHauteur = LCss;
        for (auto& s : Cells[static_cast<size_t>(r)])
          if (s.Block && s.Block->FRowSpan == 0) s.FinalSize.cy = LCss;
      }
      LSomme += LHauteur + LEspacement;
      ++r;
    }
    bool LTout = true;
    PlacerCellules(ARect, LPos.Y, LTout);
    // The sum ends with one gap too many. Rows of 20 and 30 with spacing 4 add up to 58, and the
    // position moves by 54.
    LPos.Y += std::max(0, LSomme - LEspacement);
    return LTout;
  }();
  APos = LPos;
  return LResultat;
}

// Draws from the last layout and returns whether all rows were drawn or lay below the visible
// area. Cell contents come first and borders last, so that backgrounds do not cover the lines.
bool TTableManager::DrawTable(const TRect& ARect, TPoint& APos) {
  THtmlDocument* d = Document();
  if (WidthFinal < 1 || ARect.Height() < 1 || !Canvas) return false;
  TPoint LPos{ARect.Left, APos.Y};
  if (!CaptionCalcRect.IsEmpty()) {
    for (const auto& e : Table->FChildNodes)
      if (THtmlBlock* b = e->CommeBloc(); b && b->FBlockType == hbCaption) {
        int32_t LMax = 0;
        TRect LZone = CaptionCalcRect;
        // The caption is drawn again at the present position, which may differ from the one used
        // in the layout; the rows follow wherever it ends.
        LZone.Top = LPos.Y;
        d->DrawNode(b, LZone, LPos, LMax);
        break;
      }
  }
  const int32_t y0 = LPos.Y;
  const int32_t LEspacement = CellSpacing();
  Canvas->Pen().SetWidth(Table->RealDPISize(1));
  Canvas->Brush().SetStyle(bsSolid);
  bool LTout = true;
  std::vector<THtmlBlock*> LPlacees;
  int32_t LBas = y0;
  for (int32_t r = 0; r < MaxRows && LTout; ++r) {
    auto& LLigne = Cells[static_cast<size_t>(r)];
    int32_t y = y0 + CacheTops[static_cast<size_t>(r)];
    if (d->AuDelaDuVisible({ARect.Left, y})) {
      // Below the visible area: the table's bottom is the one its layout found.
      LBas = y0 + CacheTops.back() + CacheRowHeights.back();
      break;
    }
    int32_t t = CacheRowHeights[static_cast<size_t>(r)];
    for (auto& s : LLigne) t = std::max(t, s.FinalSize.cy);
    bool LContinuer = true;
    if (!CheckPageBreak(ARect, y, t, LContinuer)) {
      LTout = false;
      break;
    }
    LBas = std::max(LBas, y + CacheRowHeights[static_cast<size_t>(r)]);
    for (size_t c = 0; c < LLigne.size(); ++c) {
      THtmlBlock* b = LLigne[c].Block;
      if (!b || b->FCalcRects.size() < 2) continue;
      PlaceCellRects(b, ARect.Left, y0);
      LPlacees.push_back(b);
      const TRect LContenu = b->FRects[1];
      if (LContenu.Width() <= 0) continue;
      d->ApplyNodeFont(b);
      if (b->GetColorBack() != clNone) {
        Canvas->Brush().SetStyle(bsSolid);
        Canvas->Brush().SetColor(b->GetColorBack());
        Canvas->FillRect(LContenu);
      }
      const TSize& LFinale = LLigne[c].FinalSize;
      const TSize& LNaturelle = LLigne[c].OrigSize;
      // An inherited alignment is treated as centred. A cell of 60 with natural height 20 moves
      // its content down by 20; content higher than its cell is not moved up.
      int32_t LDecalage = 0;
      if (b->FVAlign == vaInherit || b->FVAlign == vaAlignCenter)
        LDecalage = (LFinale.cy - LNaturelle.cy) / 2;
      else if (b->FVAlign == vaAlignBottom)
        LDecalage = LContenu.Height() - LNaturelle.cy;
      TPoint LTexte{LContenu.Left, LContenu.Top + std::max(0, LDecalage)};
      if (b->HasLineAlignment()) {
        b->BeginLines();
        b->FOffsetNextInline = true;
      }
      // The state is saved and restored around each cell, so that one cell's content does not
      // affect the next.
      const auto LEtat = d->SauverEtat();
      int32_t LMax = 0;
      b->FRectDisponible = LContenu;
      d->DebuterContenuCellule();
      d->DessinerContenuBloc(b, TRect(LContenu.Left, LContenu.Top, LContenu.Right, ARect.Bottom), LTexte, LMax);
      d->RestaurerEtat(LEtat);
    }
    if (!LContinuer) {
      LTout = false;
      break;
    }
  }
  APos = {ARect.Left, LBas};
  if (Table->HasBorders()) {
    TRect LCadre = InflateBySpacing(TRect(ARect.Left, y0, ARect.Left + WidthFinal, LBas + LEspacement));
    LCadre.Bottom -= LEspacement;
    // The table's border routine is used for the outer frame and then around each placed cell, by
    // changing the rectangle it works on. The rectangle is emptied afterwards so that none of
    // these stays behind.
    Table->RareEcrit().FDrawBorderRect = LCadre;
    Table->DrawBorders();
    for (THtmlBlock* b : LPlacees)
      if (!b->FRects.empty() && !b->FRects[0].IsEmpty()) {
        Table->RareEcrit().FDrawBorderRect = InflateBySpacing(b->FRects[0]);
        Table->DrawBorders();
      }
    Table->RareEcrit().FDrawBorderRect = TRect();
  }
  // Borders and outlines of the cells themselves come after the table's lines and so lie on top of
  // them.
  for (THtmlBlock* b : LPlacees) {
    if ((!b->HasBorders() && !b->HasOutline()) || b->FRects.empty()) continue;
    TRect LBoite = b->FRects[0];
    if (LEspacement > 1 && LEspacement % 2 == 0 && b->FRowSpan == 0) {
      --LBoite.Right;
      --LBoite.Bottom;
    }
    b->RareEcrit().FDrawBorderRect = LBoite;
    b->DrawBorders();
  }
  Canvas->Brush().SetStyle(bsClear);
  return LTout;
}

// Moves the position past the table and returns the bottom margin, which is already included in
// the move. Line spacing 3, cell spacing 2 and margin 10 move it by 17.
int32_t TTableManager::AdvanceAfterTable(TPoint& APos) {
  const int32_t LMarge = Table->MarginBottom();
  APos.Y += Document()->GetLineSpacingPx() + 2 * CellSpacing() + LMarge;
  return LMarge;
}
