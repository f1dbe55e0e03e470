// TGUID: the 16-byte identifier of interfaces, services and tokens.
//
// Memory order: D1 (32 bits), D2 and D3 (16 bits) in the
// machine's little-endian order, then the eight bytes of D4 as they stand. The
// text form is "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
//
//   constexpr TGUID IID_IFoo = "{9F05F894-1D75-4419-9290-49726A62FAA8}"_guid;
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "Chaine.h"

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  friend constexpr bool operator==(const TGUID& A, const TGUID& B) {
    if (A.D1 != B.D1 || A.D2 != B.D2 || A.D3 != B.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (A.D4[i] != B.D4[i]) return false;
    return true;
  }
  // Order of the fields as numbers: D1, D2, D3, then D4 byte by byte.
  friend constexpr bool operator<(const TGUID& A, const TGUID& B) {
    if (A.D1 != B.D1) return A.D1 < B.D1;
    if (A.D2 != B.D2) return A.D2 < B.D2;
    if (A.D3 != B.D3) return A.D3 < B.D3;
    for (int i = 0; i < 8; ++i)
      if (A.D4[i] != B.D4[i]) return A.D4[i] < B.D4[i];
    return false;
  }

  constexpr bool EstNul() const { return *this == TGUID{}; }

  // Parses the text form, braces required. Returns false (and a null GUID) on any fault.
  static constexpr bool Essayer(const char16_t* ATexte, size_t ALongueur, TGUID& AGuid);
  static bool Essayer(StringView ATexte, TGUID& AGuid) { return Essayer(ATexte.data(), ATexte.size(), AGuid); }
  // Parses the text form; raises EConvertError on a fault.
  static TGUID Lire(StringView ATexte);
  // A new random GUID (version 4) from the kernel's random source.
  static TGUID Nouveau();

  String ToString() const;
};
static_assert(sizeof(TGUID) == 16, "TGUID must keep its 16-byte layout");

namespace guid_detail {
constexpr int Hex(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}
constexpr bool LireHex(const char16_t* p, int n, uint64_t& v) {
  v = 0;
  for (int i = 0; i < n; ++i) {
    int h = Hex(p[i]);
    if (h < 0) return false;
    v = (v << 4) | static_cast<uint64_t>(h);
  }
  return true;
}
}  // namespace guid_detail

constexpr bool TGUID::Essayer(const char16_t* t, size_t n, TGUID& g) {
  g = TGUID{};
  if (n != 38 || t[0] != u'{' || t[37] != u'}' || t[9] != u'-' || t[14] != u'-' || t[19] != u'-' || t[24] != u'-')
    return false;
  uint64_t v = 0;
  TGUID r{};
  if (!guid_detail::LireHex(t + 1, 8, v)) return false;
  r.D1 = static_cast<uint32_t>(v);
  if (!guid_detail::LireHex(t + 10, 4, v)) return false;
  r.D2 = static_cast<uint16_t>(v);
  if (!guid_detail::LireHex(t + 15, 4, v)) return false;
  r.D3 = static_cast<uint16_t>(v);
  const int positions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!guid_detail::LireHex(t + positions[i], 2, v)) return false;
    r.D4[i] = static_cast<uint8_t>(v);
  }
  g = r;
  return true;
}

// Compile-time literal; a malformed text does not compile.
consteval TGUID operator""_guid(const char* ATexte, size_t ALongueur) {
  char16_t large[38]{};
  if (ALongueur != 38) throw "GUID literal must have the form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  for (size_t i = 0; i < 38; ++i) large[i] = static_cast<char16_t>(ATexte[i]);
  TGUID g{};
  if (!TGUID::Essayer(large, 38, g)) throw "malformed GUID literal";
  return g;
}

template <>
struct std::hash<TGUID> {
  size_t operator()(const TGUID& g) const noexcept {
    uint64_t a, b;
    std::memcpy(&a, &g, 8);
    std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
    uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C159E3779B9ull + (a << 6) + (a >> 2));
    return static_cast<size_t>(h ^ (h >> 29));
  }
};
