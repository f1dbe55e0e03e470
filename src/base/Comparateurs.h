// Comparers of values, and the default ones the generic containers start with.
//
// `IComparer<T>` orders two values (-1/0/+1), `IEqualityComparer<T>` tells
// equality and hashes. Each container instantiation keeps one comparer for the
// whole process; while it is the default one the containers call
// `ComparerParDefaut` / `EgalParDefaut` / `HacherParDefaut` inline instead of
// going through the interface.
//
// Default order (`TComparerObjetsParRefs<T>::Default`): addresses for pointers
// (object references), numeric order for numbers and enumerations, code-unit
// order for strings (ordinal; the locale comparer replaces it at start-up
// through the containers' `ReassignComparator`), the type's own order when it
// has one, byte-wise order for other plain records.
#pragma once

#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>

#include "Chaine.h"
#include "ObjetInterfacable.h"

template <class T>
struct IComparer : IInterface {
  ORVIK_INTERFACE(IComparer, IInterface, "{1A3E254F-661C-4C0E-ADDB-64BBCE44650B}")
  virtual int32_t Compare(const T& ALeft, const T& ARight) = 0;
};

template <class T>
struct IEqualityComparer : IInterface {
  ORVIK_INTERFACE(IEqualityComparer, IInterface, "{E3B134E3-75DC-4156-BA76-B53EC25CBABF}")
  virtual bool Equals(const T& ALeft, const T& ARight) = 0;
  virtual int32_t GetHashCode(const T& AValeur) = 0;
};

// A hash of bytes (well mixed in every bit, so power-of-two tables may use the low ones).
uint32_t HacherOctets(const void* AOctets, size_t ALongueur) noexcept;

// The high half of the upper half folded onto the lower and multiplied by an
// odd constant (Fibonacci hashing): the high half of the product depends on
// every bit, its low bits too (power-of-two tables use them), and
// arithmetic runs of keys spread evenly. One multiply: a short wait for
// each look-up.
inline uint32_t MelangerEntier(uint64_t x) noexcept {
  x ^= x >> 32;
  x *= 0xD6E8FEB86659FD93ull;
  return uint32_t(x >> 32);
}

template <class T>
inline int32_t ComparerParDefaut(const T& a, const T& b) {
  if constexpr (std::is_pointer_v<T>) {
    return std::less<T>()(a, b) ? -1 : std::less<T>()(b, a) ? 1 : 0;
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    return a < b ? -1 : b < a ? 1 : 0;
  } else if constexpr (std::is_same_v<T, String>) {
    int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  } else if constexpr (std::three_way_comparable<T>) {
    auto r = a <=> b;
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  } else {
    static_assert(std::is_trivially_copyable_v<T>, "no default order for this type");
    int r = std::memcmp(&a, &b, sizeof(T));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
}

template <class T>
inline bool EgalParDefaut(const T& a, const T& b) {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> || std::is_same_v<T, String> ||
                std::equality_comparable<T>) {
    return a == b;
  } else {
    static_assert(std::is_trivially_copyable_v<T>, "no default equality for this type");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}

template <class T>
inline uint32_t HacherParDefaut(const T& a) {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return MelangerEntier(uint64_t(a));
  } else if constexpr (std::is_pointer_v<T>) {
    return MelangerEntier(uint64_t(reinterpret_cast<uintptr_t>(a)));
  } else if constexpr (std::is_floating_point_v<T>) {
    T z = a == T(0) ? T(0) : a;  // 0.0 and -0.0 are equal: one hash
    return HacherOctets(&z, sizeof z);
  } else if constexpr (std::is_same_v<T, String>) {
    return HacherOctets(a.data(), a.size() * sizeof(char16_t));
  } else if constexpr (std::is_same_v<T, std::type_index>) {
    return MelangerEntier(uint64_t(a.hash_code()));
  } else {
    static_assert(std::has_unique_object_representations_v<T>, "no default hash for this type");
    return HacherOctets(&a, sizeof(T));
  }
}

namespace comparateurs_detail {
template <class T>
class TComparateurParDefaut final : public TImplemente<TObjetInterfacable, IComparer<T>> {
 public:
  TComparateurParDefaut() : TImplemente<TObjetInterfacable, IComparer<T>>(true) {}
  int32_t Compare(const T& a, const T& b) override { return ComparerParDefaut(a, b); }
};
template <class T>
class TEgaliteParDefaut final : public TImplemente<TObjetInterfacable, IEqualityComparer<T>> {
 public:
  TEgaliteParDefaut() : TImplemente<TObjetInterfacable, IEqualityComparer<T>>(true) {}
  bool Equals(const T& a, const T& b) override { return EgalParDefaut(a, b); }
  int32_t GetHashCode(const T& a) override { return int32_t(HacherParDefaut(a)); }
};
}  // namespace comparateurs_detail

// Wraps a function as a comparer: TComparer<T>::Construct([](auto& a, auto& b) { ... }).
template <class T>
class TComparer final : public TImplemente<TObjetInterfacable, IComparer<T>> {
 public:
  using TFonction = std::function<int32_t(const T&, const T&)>;
  static TRef<IComparer<T>> Construct(TFonction AFonction) { return NouveauRef<TComparer>(std::move(AFonction)); }
  explicit TComparer(TFonction AFonction)
      : TImplemente<TObjetInterfacable, IComparer<T>>(true), FFonction(std::move(AFonction)) {}
  int32_t Compare(const T& a, const T& b) override { return FFonction(a, b); }

 private:
  TFonction FFonction;
};

template <class T>
struct TComparerObjetsParRefs : TClasseNonInstanciable {
  // One shared instance per type; it lives until the process ends.
  static TRef<IComparer<T>> Default() {
    static TRef<IComparer<T>> LDefaut = NouveauRef<comparateurs_detail::TComparateurParDefaut<T>>();
    return LDefaut;
  }
};

template <class T>
struct TEqualityComparerDefaut : TClasseNonInstanciable {
  static TRef<IEqualityComparer<T>> Default() {
    static TRef<IEqualityComparer<T>> LDefaut = NouveauRef<comparateurs_detail::TEgaliteParDefaut<T>>();
    return LDefaut;
  }
};

namespace comparateurs_detail {
// The comparer of one container instantiation: nil means the inline default.
template <class T>
struct TComparaisonClasse {
  IComparer<T>* FComparateur;
  int32_t operator()(const T& a, const T& b) const {
    return FComparateur ? FComparateur->Compare(a, b) : ComparerParDefaut(a, b);
  }
};
}  // namespace comparateurs_detail
