// Bytes as upper-case hexadecimal text and back (thumbprints, enciphered values,
// any byte value kept in text). Lower-case digits are refused on reading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Chaine.h"
#include "ChaineRessource.h"

inline constexpr TChaineRessource SValeurHexaIncorrecte{u"Valeur héxadécimale incorrecte"};

// Twice ALongueur characters: each byte's high then low half, "0123456789ABCDEF".
String OctetsEnHexa(const void* ATampon, size_t ALongueur);
inline String OctetsEnHexa(const TBytes& AOctets) { return OctetsEnHexa(AOctets.data(), AOctets.size()); }
// True and 0-15 for "0"-"9" and "A"-"F"; false for anything else, lower case included.
bool ChiffreHexa(char16_t ACaractere, uint8_t& AValeur);
// True when the text has exactly 2 × ALongueur upper-case hexadecimal digits;
// the bytes are written high half first (on a bad digit, those before it are written).
bool TryHexaEnOctets(StringView ATexte, void* ATampon, size_t ALongueur);
// The same, raising EConvertError "Valeur héxadécimale incorrecte" instead of returning false.
void HexaEnOctets(StringView ATexte, void* ATampon, size_t ALongueur);
// The bytes of a text of any even count of upper-case digits; EConvertError
// "Valeur héxadécimale incorrecte" otherwise.
TBytes HexaEnOctets(StringView ATexte);
