// Fitting a grid panel to the controls in its cells: absolute row heights and
// column widths that hold them, spans widening the last row or column they
// cover, and a client area as large as the rows (and the columns, unless the
// panel's alignment imposes its width).
#pragma once

#include <cstdint>

class TGridPanel;

struct TypeSpanAjust {
  int32_t FIndexSpanDebut = 0;
  int32_t FIndexSpanFin = 0;
  int32_t FDimSpan = 0;
  // Applies the span on the columns (true) or the rows (false).
  void Appliquer(TGridPanel& APanneau, bool AColonnes) const;
};

void AjusterGridPanel(TGridPanel* APanneau);
