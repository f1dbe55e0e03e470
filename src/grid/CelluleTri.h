// What the type-ahead keeps of one cell of the sort column: its kind, its
// value, its display text and its unit's text, and nothing of how it is drawn,
// so that a list of a million rows keeps a small record per row (a cell
// description is some six hundred bytes).
//
//   std::vector<TCelluleTri> LCache;
//   LCache.push_back(TCelluleTri::Depuis(LInfos));     // LInfos: the painter's description
//   if (LCache[r].GetDrawCell() == dwNombre && LCache[r].GetValue() > 3) ...
#pragma once

#include <vector>

#include "grid/InfosCell.h"

struct TCelluleTri {
  TypeDrawCell Genre = dwDefault;
  double Valeur = 0;
  String Texte;    // the display text (ToString)
  String Suffixe;  // the unit of a value with a unit

  static TCelluleTri Depuis(const TypeInfosCell& AInfos);
  static std::vector<TCelluleTri> Depuis(const std::vector<TypeInfosCell>& AInfos);

  TypeDrawCell GetDrawCell() const noexcept { return Genre; }
  double GetValue() const noexcept { return Valeur; }
  const String& ToString() const noexcept { return Texte; }
  const String& GetSuffix() const noexcept { return Suffixe; }
};
