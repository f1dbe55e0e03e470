// Integers and GUIDs in the little-endian order our messages and files carry,
// whatever the machine's own order: the one place where bytes are put in or
// taken out of that order. The big-endian forms serve the standards that carry
// it (TLS record headers, IPv6 address words) and our long version numbers.
//
//   uint8_t LEntete[8];
//   EcrireLE<uint32_t>(LEntete, ATaille);        // into a buffer
//   AjouterLE<int32_t>(LOctets, AIndice);         // at the end of TBytes
//   int32_t n = LireLE<int32_t>(p + 4);           // out of a buffer
//   AjouterGuidLE(LOctets, AGuid);                // D1, D2, D3 little-endian, then D4
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Chaine.h"
#include "Guid.h"

template <class T>
constexpr T LireLE(const uint8_t* AOctets) noexcept {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  U v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | static_cast<U>(static_cast<U>(AOctets[i]) << (8 * i)));
  return static_cast<T>(v);
}

template <class T>
constexpr void EcrireLE(uint8_t* AOctets, T AValeur) noexcept {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  const U v = static_cast<U>(AValeur);
  for (size_t i = 0; i < sizeof(T); ++i) AOctets[i] = static_cast<uint8_t>(v >> (8 * i));
}

template <class T>
constexpr T LireBE(const uint8_t* AOctets) noexcept {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  U v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>((static_cast<uint64_t>(v) << 8) | AOctets[i]);
  return static_cast<T>(v);
}

template <class T>
constexpr void EcrireBE(uint8_t* AOctets, T AValeur) noexcept {
  static_assert(std::is_integral_v<T>);
  using U = std::make_unsigned_t<T>;
  const U v = static_cast<U>(AValeur);
  for (size_t i = 0; i < sizeof(T); ++i) AOctets[i] = static_cast<uint8_t>(v >> (8 * (sizeof(T) - 1 - i)));
}

template <class T>
void AjouterLE(TBytes& AOctets, T AValeur) {
  uint8_t b[sizeof(T)];
  EcrireLE<T>(b, AValeur);
  AOctets.append(b, sizeof b);
}

inline constexpr size_t CTailleGuid = 16;

constexpr TGUID LireGuidLE(const uint8_t* AOctets) noexcept {
  TGUID g;
  g.D1 = LireLE<uint32_t>(AOctets);
  g.D2 = LireLE<uint16_t>(AOctets + 4);
  g.D3 = LireLE<uint16_t>(AOctets + 6);
  for (size_t i = 0; i < 8; ++i) g.D4[i] = AOctets[8 + i];
  return g;
}

constexpr void EcrireGuidLE(uint8_t* AOctets, const TGUID& AGuid) noexcept {
  EcrireLE<uint32_t>(AOctets, AGuid.D1);
  EcrireLE<uint16_t>(AOctets + 4, AGuid.D2);
  EcrireLE<uint16_t>(AOctets + 6, AGuid.D3);
  for (size_t i = 0; i < 8; ++i) AOctets[8 + i] = AGuid.D4[i];
}

inline void AjouterGuidLE(TBytes& AOctets, const TGUID& AGuid) {
  uint8_t b[CTailleGuid];
  EcrireGuidLE(b, AGuid);
  AOctets.append(b, sizeof b);
}
