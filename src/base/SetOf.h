// `TypeSetOf<E>`: our sets ("set of E") with their byte layout.
//
// Sets go on the wire and into stored data as raw bytes, so their layout is
// fixed. For a member type ranging over [Min, Max]:
//   base       = Min rounded down to a multiple of 8
//   byte count = (Max - base) div 8 + 1
//   member v   = bit (v - base) mod 8 of byte (v - base) div 8
// The storage (sizeof) is the byte count rounded up to 1, 2, 4 or 8 below 8
// bytes (3 → 4; 5, 6, 7 → 8) and the byte count itself from 8 up. Bits of the
// first byte below Min and of the last byte above Max are stray bits: a set
// never holds them, and bytes that carry them are refused on reading.
//
// The member range comes from BornesEnsembleDe(E*): 0..255 for a byte, and for an
// enumeration its first and last values, declared once next to it:
//
//   enum class TypePwdChar : uint8_t { tcNum, tcLet, tcMin, tcMaj, tcSpe };
//   ORVIK_BORNES_ENSEMBLE(TypePwdChar, TypePwdChar::tcNum, TypePwdChar::tcSpe)
//   using TypesPwdChar = TypeSetOf<TypePwdChar>;          // one byte
//   TypesPwdChar s{TypePwdChar::tcNum, TypePwdChar::tcMaj};
//   if (s.Contains(TypePwdChar::tcMaj)) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

// Range of the members of a set of T, found by argument-dependent look-up so
// that an enumeration declares it next to itself, in its own namespace.
struct TypeBornesEnsemble {
  int Min;
  int Max;
};
constexpr TypeBornesEnsemble BornesEnsembleDe(const uint8_t*) { return {0, 255}; }

#define ORVIK_BORNES_ENSEMBLE(Type, Premier, Dernier)              \
  constexpr TypeBornesEnsemble BornesEnsembleDe(const Type*) {     \
    return {static_cast<int>(Premier), static_cast<int>(Dernier)}; \
  }

namespace setof_detail {
constexpr int Plancher8(int v) { return v >= 0 ? v / 8 * 8 : -((-v + 7) / 8 * 8); }
constexpr size_t Stockage(size_t n) { return n >= 8 ? n : n <= 1 ? 1 : n <= 2 ? 2 : n <= 4 ? 4 : 8; }
}  // namespace setof_detail

template <typename E>
class TypeSetOf {
 public:
  static constexpr int Min = BornesEnsembleDe(static_cast<const E*>(nullptr)).Min;
  static constexpr int Max = BornesEnsembleDe(static_cast<const E*>(nullptr)).Max;
  static constexpr int Base = setof_detail::Plancher8(Min);
  // Bytes that carry members (what the binary form writes).
  static constexpr size_t NombreOctets = static_cast<size_t>((Max - Base) / 8 + 1);
  // Bytes the set takes in memory.
  static constexpr size_t TailleStockage = setof_detail::Stockage(NombreOctets);
  static_assert(Min <= Max, "empty member range");

  constexpr TypeSetOf() = default;
  constexpr TypeSetOf(std::initializer_list<E> AMembres) {
    for (E m : AMembres) Include(m);
  }

  // Every member of the range.
  static constexpr TypeSetOf Tout() {
    TypeSetOf s;
    for (int v = Min; v <= Max; ++v) s.Include(static_cast<E>(v));
    return s;
  }

  static constexpr bool EstMembreValide(int AValeur) { return AValeur >= Min && AValeur <= Max; }

  // Members out of range are ignored, as our bit operations never touch stray bits.
  constexpr void Include(E AMembre) {
    int v = static_cast<int>(AMembre);
    if (!EstMembreValide(v)) return;
    FOctets[static_cast<size_t>(v - Base) / 8] |= static_cast<uint8_t>(1u << ((v - Base) % 8));
  }
  constexpr void Exclude(E AMembre) {
    int v = static_cast<int>(AMembre);
    if (!EstMembreValide(v)) return;
    FOctets[static_cast<size_t>(v - Base) / 8] &= static_cast<uint8_t>(~(1u << ((v - Base) % 8)));
  }
  constexpr bool Contains(E AMembre) const {
    int v = static_cast<int>(AMembre);
    if (!EstMembreValide(v)) return false;
    return (FOctets[static_cast<size_t>(v - Base) / 8] >> ((v - Base) % 8)) & 1u;
  }
  constexpr bool IsEmpty() const {
    for (uint8_t o : FOctets)
      if (o != 0) return false;
    return true;
  }
  constexpr int Count() const {
    int n = 0;
    for (uint8_t o : FOctets)
      for (; o != 0; o &= static_cast<uint8_t>(o - 1)) ++n;
    return n;
  }
  constexpr void Clear() { FOctets = {}; }

  friend constexpr TypeSetOf operator+(TypeSetOf A, const TypeSetOf& B) {
    for (size_t i = 0; i < TailleStockage; ++i) A.FOctets[i] |= B.FOctets[i];
    return A;
  }
  friend constexpr TypeSetOf operator-(TypeSetOf A, const TypeSetOf& B) {
    for (size_t i = 0; i < TailleStockage; ++i) A.FOctets[i] &= static_cast<uint8_t>(~B.FOctets[i]);
    return A;
  }
  friend constexpr TypeSetOf operator*(TypeSetOf A, const TypeSetOf& B) {
    for (size_t i = 0; i < TailleStockage; ++i) A.FOctets[i] &= B.FOctets[i];
    return A;
  }
  friend constexpr bool operator==(const TypeSetOf& A, const TypeSetOf& B) { return A.FOctets == B.FOctets; }
  // A <= B: every member of A is in B.
  friend constexpr bool operator<=(const TypeSetOf& A, const TypeSetOf& B) { return (A - B).IsEmpty(); }

  // The raw bytes as they lie in memory (TailleStockage of them, NombreOctets meaningful).
  const uint8_t* Octets() const { return FOctets.data(); }

  // True when the NombreOctets bytes carry a bit outside [Min, Max].
  static constexpr bool ABitsParasites(const uint8_t* AOctets) {
    const uint8_t bas = static_cast<uint8_t>((1u << ((Min - Base) % 8)) - 1u);
    const int hautBit = (Max - Base) % 8;
    const uint8_t haut = static_cast<uint8_t>(hautBit == 7 ? 0u : (0xFFu << (hautBit + 1)) & 0xFFu);
    return (AOctets[0] & bas) != 0 || (AOctets[NombreOctets - 1] & haut) != 0;
  }
  // Reads NombreOctets bytes as they lie in memory and zeroes the storage beyond
  // them; false (and the set unchanged) when they carry stray bits.
  bool EssayerLireOctets(const uint8_t* AOctets) {
    if (ABitsParasites(AOctets)) return false;
    FOctets = {};
    std::memcpy(FOctets.data(), AOctets, NombreOctets);
    return true;
  }

  // Members in increasing order.
  class Iterateur {
   public:
    constexpr Iterateur(const TypeSetOf* AEnsemble, int AValeur) : FEnsemble(AEnsemble), FValeur(AValeur) { Avancer(); }
    constexpr E operator*() const { return static_cast<E>(FValeur); }
    constexpr Iterateur& operator++() {
      ++FValeur;
      Avancer();
      return *this;
    }
    constexpr bool operator!=(const Iterateur& A) const { return FValeur != A.FValeur; }

   private:
    constexpr void Avancer() {
      while (FValeur <= Max && !FEnsemble->Contains(static_cast<E>(FValeur))) ++FValeur;
    }
    const TypeSetOf* FEnsemble;
    int FValeur;
  };
  constexpr Iterateur begin() const { return Iterateur(this, Min); }
  constexpr Iterateur end() const { return Iterateur(this, Max + 1); }

 private:
  std::array<uint8_t, TailleStockage> FOctets{};
};

// A set of bytes: 256 bits, bit i of byte i div 8 standing for the value i.
using TypeSetOfByte = TypeSetOf<uint8_t>;
static_assert(sizeof(TypeSetOfByte) == 32);
