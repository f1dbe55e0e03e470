// `TypeNote`: a mark, stored as a 64-bit IEEE double. Besides ordinary values
// three special codes exist, all quiet NaNs (below); `TCompareTypeNote` orders
// marks for the sorted set of marks, and `TypeArrondi` names the rounding modes of marks.
#pragma once

#include <cstdint>

#include "Comparateurs.h"

using TypeNote = double;

// The special codes, by their exact bit patterns.
inline constexpr uint64_t CCodeNote10 = 0x7FF8000000000010ull;  // sorts like the mark 0
inline constexpr uint64_t CCodeNote11 = 0x7FF8000000000011ull;  // sorts like the mark 0
inline constexpr uint64_t CCodeNote12 = 0x7FF8000000000012ull;  // sorts after every finite mark

enum class TypeArrondi : uint8_t {
  PasDArrondi,
  DixiemePointSuperieur,
  QuartPointSuperieur,
  DemiPointSuperieur,
  PointSuperieur,
  DixiemePointLePlusProche,
  QuartPointLePlusProche,
  DemiPointLePlusProche,
  PointLePlusProche
};
using enum TypeArrondi;

class TCompareTypeNote : public TImplemente<TObjetInterfacable, IComparer<TypeNote>> {
 public:
  explicit TCompareTypeNote(bool AAutoLiberation = true) : TImplemente(AAutoLiberation) {}
  // Codes 0x10 and 0x11 sort as -0.0, code 0x12 as +infinity, then the total
  // order on double patterns: -1, 0 or 1.
  int32_t Compare(const TypeNote& A, const TypeNote& B) override { return ComparerNotes(A, B); }
  static int32_t ComparerNotes(TypeNote A, TypeNote B);
};
