// What the type-ahead reads of one cell of the sort column: its kind, its
// value, its display text and its unit's text, and nothing of how it is drawn
// (a cell description is some six hundred bytes). The scan reads the rows one
// at a time into one record, reused from row to row.
//
//   TCelluleTri c = TCelluleTri::Depuis(LInfos);       // LInfos: the painter's description
//   c.Affecter(LAutre, false);                         // the next row, its text left out
//   if (c.GetDrawCell() == dwNombre && c.GetValue() > 3) ...
#pragma once

#include <vector>

#include "grid/InfosCell.h"

struct TCelluleTri {
  TypeDrawCell Genre = dwDefault;
  double Valeur = 0;
  String Texte;    // the display text (ToString)
  String Suffixe;  // the unit of a value with a unit

  static TCelluleTri Depuis(const TypeInfosCell& AInfos);
  // The same in place (its strings' room reused); the display text only when AAvecTexte (empty otherwise).
  void Affecter(const TypeInfosCell& AInfos, bool AAvecTexte);
  static std::vector<TCelluleTri> Depuis(const std::vector<TypeInfosCell>& AInfos);

  TypeDrawCell GetDrawCell() const noexcept { return Genre; }
  double GetValue() const noexcept { return Valeur; }
  const String& ToString() const noexcept { return Texte; }
  const String& GetSuffix() const noexcept { return Suffixe; }
};
