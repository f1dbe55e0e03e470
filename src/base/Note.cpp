#include "Note.h"

#include <limits>

#include "Comparaisons.h"

namespace {
uint64_t CleDeTri(TypeNote ANote) {
  const uint64_t b = DoubleEnBits(ANote);
  if (b == CCodeNote10 || b == CCodeNote11) return DoubleEnBits(-0.0);
  if (b == CCodeNote12) return DoubleEnBits(std::numeric_limits<double>::infinity());
  return b;
}
}  // namespace

int32_t TCompareTypeNote::ComparerNotes(TypeNote A, TypeNote B) { return ComparerBitsReels(CleDeTri(A), CleDeTri(B)); }
