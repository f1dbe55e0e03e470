// The run-time library's reading of an integer from text (its Val and StrToInt family).
//
// Leading spaces are skipped, then an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Reading stops at the
// first character that does not belong to the number.
#pragma once

#include <cstdint>

#include "Chaine.h"

// Returns 0 when the whole text is a number, else the 1-based position of the
// character that stopped the reading (an empty text stops at 1). AValeur holds
// the number read so far, with its sign; an overflow stops at the digit that
// would overflow.
int32_t LireEntierPlateforme(StringView ATexte, int64_t& AValeur);
// The whole text as a 64-bit integer; false (and 0) otherwise.
bool TryTexteEnEntier64(StringView ATexte, int64_t& AValeur);
// The whole text as an unsigned 64-bit integer (no minus sign); false (and 0) otherwise.
bool TryTexteEnCardinal64(StringView ATexte, uint64_t& AValeur);
