/*
 * Holds the hash tables' out-of-line parts: the duplicate-key error, the block allocation and the
 * choice of a table length.
 */
#include "HashMap.h"

#include <sys/mman.h>

#include "Exceptions.h"
#include "GrandsBlocs.h"

void ErreurDoublon() { throw EListError(ChargerRessource(SDoublonsNonAutorises)); }

namespace hash_detail {

void* AllouerBloc(size_t ATaille) noexcept {
  if (ATaille < CTailleGrandePage) return std::malloc(ATaille);
  // aligned_alloc wants a multiple of the alignment: 3 MiB becomes 4 MiB.
  const size_t LTaille = (ATaille + CTailleGrandePage - 1) / CTailleGrandePage * CTailleGrandePage;
  void* p = std::aligned_alloc(CTailleGrandePage, LTaille);
  // A hint only: without transparent huge pages the block stays as it is.
  if (p) madvise(p, LTaille, MADV_HUGEPAGE);
  return p;
}

int32_t LongueurPourCapacite(int32_t ACapacite) {
  if (ACapacite < 0) ErreurMemoire();
  if (ACapacite == 0) return 0;
  int64_t n = 4;
  // For 7 entries, thresholds 3 and 6 are too low, so 4 and 8 slots give way to 16.
  while (Seuil(int32_t(n)) < ACapacite) {
    n *= 2;
    if (n > (int64_t(1) << 30)) ErreurMemoire();
  }
  return int32_t(n);
}

}  // namespace hash_detail
