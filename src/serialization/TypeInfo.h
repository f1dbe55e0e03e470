// Type descriptions: what the formatters, the registries and the field
// reflection know of a value's type.
//
// Descriptions of the built-in types live here; those of the program's
// enumerations, sets and records are produced by the declaration generator
// (docs/declarations.md) next to the C++ types themselves. `TypeInfoDe<T>()`
// gives the description of a C++ type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "base/Chaine.h"
#include "base/Guid.h"
#include "base/Interfaces.h"
#include "base/KVTickCount.h"

// Kinds of types, in the run-time type information's order (their names appear in messages).
enum class TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure,
  tkMRecord
};
using enum TTypeKind;
// "tkInteger" and the like.
const char16_t* NomGenreType(TTypeKind AKind) noexcept;

enum class TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
using enum TOrdType;
enum class TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
using enum TFloatType;

enum class TypeModeSerialisation : uint8_t { mSerialise, mDeserialise };
using enum TypeModeSerialisation;

struct IFormatter;
struct IComparateurNonType;
class TStringReprDecl;
struct TTypeInfo;

// The serialisation procedure of one type (default serialiser).
using TSerialiseur_ = void (*)(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);

// One field of a record: its name, its offset in the record and its type.
struct TChampInfo {
  const char16_t* Nom;
  int32_t Offset;
  const TTypeInfo* Type;  // nil: the field has no description
};

// How a dynamic array is held (std::vector, TBytes): length, resizing, elements.
struct TOperationsTableau {
  int64_t (*Longueur)(const void* ATableau);
  void (*Redimensionner)(void* ATableau, int64_t ALongueur);
  void* (*Element)(void* ATableau, int64_t AIndice);
};

// The type attributes of a type: its default comparer, serialiser and text representation.
struct TAttributsType {
  TRef<IComparateurNonType> (*Comparateur)();  // DefaultComparer
  TSerialiseur_ (*Serialiseur)();              // DefaultSerializer
  const TStringReprDecl* StringRepr;           // DefaultStringRepr
};

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  const char16_t* Nom = u"";
  int32_t Taille = 0;  // bytes in memory
  // Integers, characters and enumerations: storage and range. 64-bit integers: range.
  TOrdType OrdType = otSLong;
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  const char16_t* const* NomsValeurs = nullptr;  // enumerations: names of MinValue..MaxValue
  TFloatType FloatType = ftDouble;
  const TTypeInfo* TypeBase = nullptr;   // sets: member type; arrays: element type
  const TTypeInfo* TypeIndex = nullptr;  // static arrays: index type
  int32_t NombreElements = 0;            // static arrays
  const TChampInfo* Champs = nullptr;    // records
  int32_t NombreChamps = 0;
  const TOperationsTableau* Tableau = nullptr;  // dynamic arrays
  const TAttributsType* Attributs = nullptr;
};

// Descriptions of the built-in types.
extern const TTypeInfo TI_Boolean, TI_ShortInt, TI_SmallInt, TI_Integer, TI_Byte, TI_Word, TI_Cardinal, TI_Int64,
    TI_UInt64, TI_Single, TI_Double, TI_TDateTime, TI_Char, TI_AnsiChar, TI_String, TI_TGUID, TI_TBytes;

// An enumeration's value names (GetEnumName / GetEnumValue): the name of an
// ordinal (empty outside the range), and the ordinal of a name compared exactly
// (false when no value has it).
String NomValeurEnum(const TTypeInfo& AType, int64_t AOrdinal);
bool ChercherValeurEnum(const TTypeInfo& AType, StringView ANom, int64_t& AOrdinal);

// Set layout: members of [AMin, AMax] in bytes from the multiple of 8 at or below AMin.
constexpr int64_t BaseEnsemble(int64_t AMin) { return AMin >= 0 ? AMin / 8 * 8 : -((-AMin + 7) / 8 * 8); }
constexpr int32_t OctetsEnsemble(int64_t AMin, int64_t AMax) {
  return static_cast<int32_t>((AMax - BaseEnsemble(AMin)) / 8 + 1);
}
constexpr int32_t StockageEnsemble(int64_t AMin, int64_t AMax) {
  int32_t n = OctetsEnsemble(AMin, AMax);
  return n >= 8 ? n : n == 1 ? 1 : n == 2 ? 2 : n <= 4 ? 4 : 8;
}

// The layout of a set whose member type is AMembre: base, byte count and the
// masks of the stray bits of its first and last bytes.
struct TDispositionEnsemble {
  int64_t Base;
  int32_t Octets;
  uint8_t MasqueBas;   // bits of the first byte below the minimum
  uint8_t MasqueHaut;  // bits of the last byte above the maximum
};
constexpr TDispositionEnsemble DispositionEnsemble(const TTypeInfo& AMembre);

// An enumeration's ordinal stored in 1, 2 or 4 bytes.
inline uint32_t LireOrdinal(const void* AValeur, int32_t ATaille) {
  uint32_t v = 0;
  std::memcpy(&v, AValeur, static_cast<size_t>(ATaille < 4 ? ATaille : 4));
  return v;
}
inline void EcrireOrdinal(void* AValeur, int32_t ATaille, uint32_t AOrdinal) {
  std::memcpy(AValeur, &AOrdinal, static_cast<size_t>(ATaille < 4 ? ATaille : 4));
}

constexpr TDispositionEnsemble DispositionEnsemble(const TTypeInfo& AMembre) {
  int64_t b = BaseEnsemble(AMembre.MinValue);
  int32_t n = OctetsEnsemble(AMembre.MinValue, AMembre.MaxValue);
  auto bas = static_cast<uint8_t>((1u << (AMembre.MinValue - b)) - 1);
  auto haut = static_cast<uint8_t>(0xFFu << ((AMembre.MaxValue - b) % 8 + 1));
  return {b, n, bas, haut};
}

// A set over the ordinals [AMin, AMax] of TElement, laid out as our sets are.
template <class TElement, int64_t AMin, int64_t AMax>
struct TEnsemble {
  static constexpr int64_t Base = BaseEnsemble(AMin);
  static constexpr int32_t NombreOctets = OctetsEnsemble(AMin, AMax);
  uint8_t Octets[StockageEnsemble(AMin, AMax)] = {};

  constexpr TEnsemble() = default;
  constexpr TEnsemble(std::initializer_list<TElement> AMembres) {
    for (TElement e : AMembres) Inclure(e);
  }
  static constexpr int64_t Ordinal(TElement e) { return static_cast<int64_t>(e); }
  constexpr bool Contient(TElement e) const {
    int64_t v = Ordinal(e);
    return v >= AMin && v <= AMax && (Octets[(v - Base) / 8] >> ((v - Base) % 8)) & 1;
  }
  constexpr TEnsemble& Inclure(TElement e) {
    int64_t v = Ordinal(e);
    if (v >= AMin && v <= AMax) Octets[(v - Base) / 8] |= static_cast<uint8_t>(1u << ((v - Base) % 8));
    return *this;
  }
  constexpr TEnsemble& Exclure(TElement e) {
    int64_t v = Ordinal(e);
    if (v >= AMin && v <= AMax) Octets[(v - Base) / 8] &= static_cast<uint8_t>(~(1u << ((v - Base) % 8)));
    return *this;
  }
  constexpr bool EstVide() const {
    for (uint8_t o : Octets)
      if (o) return false;
    return true;
  }
  friend constexpr bool operator==(const TEnsemble& a, const TEnsemble& b) {
    for (size_t i = 0; i < sizeof(Octets); ++i)
      if (a.Octets[i] != b.Octets[i]) return false;
    return true;
  }
};

// Operations of dynamic arrays held as std::vector<T> or a basic_string (TBytes).
template <class TTableau>
inline constexpr TOperationsTableau OperationsTableau = {
    [](const void* t) -> int64_t { return static_cast<int64_t>(static_cast<const TTableau*>(t)->size()); },
    [](void* t, int64_t n) { static_cast<TTableau*>(t)->resize(static_cast<size_t>(n)); },
    [](void* t, int64_t i) -> void* {
      return static_cast<void*>(&(*static_cast<TTableau*>(t))[static_cast<size_t>(i)]);
    },
};

// The description of a C++ type: TTypeInfoDe<T>::Get(); declared types get
// theirs from the generator, std::vector<T> of any described T is a dynamic array.
template <class T>
struct TTypeInfoDe;
template <class T>
constexpr const TTypeInfo* TypeInfoDe() {
  return TTypeInfoDe<T>::Get();
}
#define ORVIK_TYPEINFO(Type, Info)                            \
  template <>                                                 \
  struct TTypeInfoDe<Type> {                                  \
    static constexpr const TTypeInfo* Get() { return &Info; } \
  };
ORVIK_TYPEINFO(bool, TI_Boolean)
ORVIK_TYPEINFO(int8_t, TI_ShortInt)
ORVIK_TYPEINFO(int16_t, TI_SmallInt)
ORVIK_TYPEINFO(int32_t, TI_Integer)
ORVIK_TYPEINFO(uint8_t, TI_Byte)
ORVIK_TYPEINFO(uint16_t, TI_Word)
ORVIK_TYPEINFO(uint32_t, TI_Cardinal)
ORVIK_TYPEINFO(int64_t, TI_Int64)
ORVIK_TYPEINFO(uint64_t, TI_UInt64)
ORVIK_TYPEINFO(float, TI_Single)
ORVIK_TYPEINFO(double, TI_Double)
ORVIK_TYPEINFO(char16_t, TI_Char)
ORVIK_TYPEINFO(char, TI_AnsiChar)
ORVIK_TYPEINFO(String, TI_String)
ORVIK_TYPEINFO(TGUID, TI_TGUID)
ORVIK_TYPEINFO(TBytes, TI_TBytes)

template <class T>
struct TTypeInfoDe<std::vector<T>> {
  static constexpr TTypeInfo Info{.Kind = tkDynArray,
                                  .Nom = u"",
                                  .Taille = sizeof(std::vector<T>),
                                  .TypeBase = TTypeInfoDe<T>::Get(),
                                  .Tableau = &OperationsTableau<std::vector<T>>};
  static constexpr const TTypeInfo* Get() { return &Info; }
};
