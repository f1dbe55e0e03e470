// How the list panel's own scroll bars scroll the grid: by whole rows (or
// columns) of any size, hidden ones (size 0) taking no room and never becoming
// the first one shown. The same walk serves both bars over the sizes of their
// items; the panel applies the answer to the grid's top row or left column.
// Over an index of the sizes (the grid's rows) each walk costs a logarithm of
// the item count; a list of sizes is indexed for the walk.
//
//   TDefilementListe d{LHauteurs, LFixes, LTopRow, LHauteurClient, 1, LMax, LPage};
//   int32_t LPosition = 0;
//   if (int32_t t = Defiler(d, scPageDown, LPosition); t >= 0) LGrille->Position().SetTopRow(t);
#pragma once

#include <cstdint>
#include <vector>

#include "controls/ControlesStandard.h"
#include "grid/IndexTailles.h"

struct TDefilementListe {
  std::vector<int32_t> Tailles;          // every item's size, fixed ones first; 0: hidden
  const TIndexTailles* Index = nullptr;  // or these, indexed (its line width is Ligne's)
  int32_t Premier = 0;                   // the first scrollable item (the fixed count)
  int32_t Visible = 0;                   // the first item shown
  int32_t Etendue = 0;                   // the grid's client extent
  int32_t Ligne = 1;                     // the line width between items
  int32_t Maximum = 0;                   // the scroll bar's maximum and page
  int32_t Page = 0;
};

// The item that becomes the first shown (-1: nothing moves), APosition
// receiving the scroll bar's new position (and giving the thumb's for
// scPosition and scTrack).
int32_t Defiler(const TDefilementListe& AListe, TScrollCode ACode, int32_t& APosition);
// The pixel position of the first shown item among the scrollable ones (the scroll bar's position).
int32_t PositionDefilement(const TDefilementListe& AListe);
