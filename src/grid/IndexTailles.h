// The sizes of a list's rows (or columns) with their running sums, so that a
// scroll step, the scroll bar's position and the item under a pixel cost a
// logarithm of the row count instead of a walk over every row. Each item takes
// its size plus the line after it, nothing when hidden (size 0 or less).
//
// Two forms: every item of one size (no storage, closed formulas), or one size
// per item in a Fenwick tree. Changing one item's size costs a logarithm
// (the uniform form becomes the per-item one on the first different size).
//
//   TIndexTailles t;
//   t.Assigner(LHauteurs, 1);                       // or t.Uniforme(1000000, 18, 1)
//   int64_t y = t.Somme(LFixes, LTopRow);           // pixels above the top row
//   int32_t r = t.IndexALaPosition(y + 200);        // the row 200 pixels lower
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class TIndexTailles {
 public:
  // ANombre items of size ATaille each, ALigne pixels after each shown one.
  void Uniforme(int32_t ANombre, int32_t ATaille, int32_t ALigne);
  // One size per item.
  void Assigner(std::span<const int32_t> ATailles, int32_t ALigne);
  // One item's new size.
  void Modifier(int32_t AIndex, int32_t ATaille);

  int32_t Nombre() const noexcept { return FNombre; }
  int32_t Ligne() const noexcept { return FLigne; }
  bool EstUniforme() const noexcept { return FUniforme; }
  // An item's size as given (0 outside).
  int32_t Taille(int32_t AIndex) const noexcept;
  // The room an item takes: its size and the line after it, 0 when hidden or outside.
  int32_t Place(int32_t AIndex) const noexcept;
  // The room of the items [ADebut, AFin) (bounds clamped to the items).
  int64_t Somme(int32_t ADebut, int32_t AFin) const noexcept;
  int64_t Total() const noexcept { return Prefixe(FNombre); }
  // The shown item whose room holds the pixel APosition counted from item 0; -1 outside.
  int32_t IndexALaPosition(int64_t APosition) const noexcept;
  // The first shown item at or after AIndex; -1 when none.
  int32_t PremierNonVide(int32_t AIndex) const noexcept;
  // The last shown item before AIndex; -1 when none.
  int32_t DernierNonVideAvant(int32_t AIndex) const noexcept;

 private:
  int32_t FNombre = 0;
  int32_t FLigne = 1;
  bool FUniforme = true;
  int32_t FTailleUniforme = 0;
  std::vector<int32_t> FTailles;  // per item, when not uniform
  std::vector<int64_t> FArbre;    // Fenwick tree of the rooms, 1-based

  int32_t PlaceDe(int32_t ATaille) const noexcept { return ATaille > 0 ? ATaille + FLigne : 0; }
  // The room of the items [0, AFin).
  int64_t Prefixe(int32_t AFin) const noexcept;
  void Construire();
};
