/*
 * Converts between item indexes and pixel positions over a list of sizes. Uniforme and Assigner
 * reset the whole state; Prefixe gives the pixels before an item and IndexALaPosition goes the
 * other way, so the searches for a shown item turn an index into a pixel and back. In the uniform
 * form FTailles and FArbre stay empty and one size answers for all items, until Modifier fills
 * them at the first different size.
 */
#include "IndexTailles.h"

#include <algorithm>
#include <bit>
#include <functional>

void TIndexTailles::Uniforme(int32_t ANombre, int32_t ATaille, int32_t ALigne) {
  FNombre = std::max(0, ANombre);
  FLigne = ALigne;
  FUniforme = true;
  FTailleUniforme = ATaille;
  FTailles.clear();
  FTailles.shrink_to_fit();
  FArbre.clear();
  FArbre.shrink_to_fit();
}

void TIndexTailles::Assigner(std::span<const int32_t> ATailles, int32_t ALigne) {
  FNombre = static_cast<int32_t>(ATailles.size());
  FLigne = ALigne;
  // Every item of one size: the closed formulas, no tree.
  if (std::adjacent_find(ATailles.begin(), ATailles.end(), std::not_equal_to<>()) == ATailles.end()) {
    Uniforme(FNombre, ATailles.empty() ? 0 : ATailles.front(), ALigne);
    return;
  }
  FUniforme = false;
  FTailles.assign(ATailles.begin(), ATailles.end());
  Construire();
}

void TIndexTailles::Construire() {
  // Linear construction: each node adds itself to its parent once.
  FArbre.assign(size_t(FNombre) + 1, 0);
  // Node i covers the i & -i items that end at item i - 1, and is complete when the loop reaches
  // it: node 1 goes into node 2, which then hands items 0 and 1 to node 4.
  for (int32_t i = 1; i <= FNombre; ++i) {
    FArbre[size_t(i)] += PlaceDe(FTailles[size_t(i) - 1]);
    const int32_t p = i + (i & -i);
    if (p <= FNombre) FArbre[size_t(p)] += FArbre[size_t(i)];
  }
}

void TIndexTailles::Modifier(int32_t AIndex, int32_t ATaille) {
  if (AIndex < 0 || AIndex >= FNombre) return;
  if (FUniforme) {
    if (ATaille == FTailleUniforme) return;
    FTailles.assign(size_t(FNombre), FTailleUniforme);
    FUniforme = false;
    FTailles[size_t(AIndex)] = ATaille;
    Construire();
    return;
  }
  const int64_t d = int64_t(PlaceDe(ATaille)) - PlaceDe(FTailles[size_t(AIndex)]);
  FTailles[size_t(AIndex)] = ATaille;
  if (d == 0) return;
  for (int32_t i = AIndex + 1; i <= FNombre; i += i & -i) FArbre[size_t(i)] += d;
}

int32_t TIndexTailles::Taille(int32_t AIndex) const noexcept {
  if (AIndex < 0 || AIndex >= FNombre) return 0;
  return FUniforme ? FTailleUniforme : FTailles[size_t(AIndex)];
}

int32_t TIndexTailles::Place(int32_t AIndex) const noexcept { return PlaceDe(Taille(AIndex)); }

int64_t TIndexTailles::Prefixe(int32_t AFin) const noexcept {
  AFin = std::clamp(AFin, 0, FNombre);
  if (FUniforme) return int64_t(AFin) * PlaceDe(FTailleUniforme);
  int64_t s = 0;
  for (int32_t i = AFin; i > 0; i -= i & -i) s += FArbre[size_t(i)];
  return s;
}

int64_t TIndexTailles::Somme(int32_t ADebut, int32_t AFin) const noexcept {
  ADebut = std::clamp(ADebut, 0, FNombre);
  AFin = std::clamp(AFin, 0, FNombre);
  return AFin > ADebut ? Prefixe(AFin) - Prefixe(ADebut) : 0;
}

int32_t TIndexTailles::IndexALaPosition(int64_t APosition) const noexcept {
  // Hidden uniform items make Total() 0, so the division by their room below is not reached.
  if (APosition < 0 || APosition >= Total()) return -1;
  if (FUniforme) return static_cast<int32_t>(APosition / PlaceDe(FTailleUniforme));
  // The largest k whose items [0, k) take no more than APosition: item k holds the pixel.
  int32_t k = 0;
  int64_t LReste = APosition;
  for (int32_t LPas = int32_t(std::bit_floor(uint32_t(FNombre))); LPas > 0; LPas >>= 1) {
    const int32_t n = k + LPas;
    // The <= steps over rooms of 0: with rooms 0, 19, 0, 19 and position 19, k goes to 2, then
    // past hidden item 2 to 3.
    if (n <= FNombre && FArbre[size_t(n)] <= LReste) {
      k = n;
      LReste -= FArbre[size_t(n)];
    }
  }
  return k < FNombre ? k : -1;
}

int32_t TIndexTailles::PremierNonVide(int32_t AIndex) const noexcept {
  AIndex = std::max(0, AIndex);
  if (AIndex >= FNombre) return -1;
  // A hidden item starts at the same pixel as the next shown one, so that pixel finds it.
  return IndexALaPosition(Prefixe(AIndex));
}

int32_t TIndexTailles::DernierNonVideAvant(int32_t AIndex) const noexcept {
  const int64_t p = Prefixe(AIndex);
  return p > 0 ? IndexALaPosition(p - 1) : -1;
}
