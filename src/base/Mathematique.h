// Arithmetic class methods: a double to an integer under a rounding mode with
// a small tolerance, and the checksums kept by the program (CRC-16/ARC, the
// standard CRC-32 through zlib, and the older CRC-32 register of earlier versions).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Chaine.h"
#include "Exceptions.h"
#include "ObjetInterfacable.h"

// The run-time library's rounding modes.
enum class TRoundingMode : uint8_t { rmNearest, rmDown, rmUp, rmTruncate };
using enum TRoundingMode;

ORVIK_EXCEPTION(EInvalidOp, Exception)  // invalid floating-point operation
inline constexpr char16_t SInvalidOp[] = u"Opération en virgule flottante incorrecte";

class TMethodesMathematique : public TClasseNonInstanciable {
 public:
  // Clamped to ±2147483647; with ε = 1e-12: nearest floor(x + 0.5 + ε) (halves
  // go up), down floor(x + ε), up ceil(x - ε), truncate trunc(x + sign(x)·ε).
  // A NaN raises EInvalidOp.
  static int32_t DoubleEnEntier(double AValeur, TRoundingMode AMode);
  // CRC-16/ARC: reflected polynomial 0x8005, register from 0, no final inversion.
  static uint16_t Crc16(const void* ABuffer, int32_t ATaille);
  // The standard CRC-32 (zlib, Ethernet, PNG) continuing from AValeurInitiale
  // (0 starts a new checksum; a first part's result continues over a second part).
  static uint32_t Crc32(const void* ABuffer, int32_t ATaille, uint32_t AValeurInitiale);
  static uint32_t Crc32(const TBytes& ADonnees, uint32_t AValeurInitiale);
  // The bare register over the text's UTF-16 little-endian bytes, from 0, no
  // final inversion: not Crc32(bytes, 0xFFFFFFFF).
  static uint32_t Crc32_Old(StringView AChaine);
};
