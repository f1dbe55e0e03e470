/*
 * Converts bytes to hexadecimal text through a digit table, and back through one checked decoder
 * that the raising and allocating forms both call, so the accepted format is decided in a single
 * place.
 */
#include "Hexa.h"

#include "Exceptions.h"

String OctetsEnHexa(const void* ATampon, size_t ALongueur) {
  static constexpr char16_t CChiffres[] = u"0123456789ABCDEF";
  const auto* p = static_cast<const uint8_t*>(ATampon);
  String LTexte(ALongueur * 2, u'0');
  for (size_t i = 0; i < ALongueur; ++i) {
    LTexte[2 * i] = CChiffres[p[i] >> 4];
    LTexte[2 * i + 1] = CChiffres[p[i] & 0x0F];
  }
  return LTexte;
}

bool ChiffreHexa(char16_t ACaractere, uint8_t& AValeur) {
  if (ACaractere >= u'0' && ACaractere <= u'9') {
    AValeur = static_cast<uint8_t>(ACaractere - u'0');
    return true;
  }
  if (ACaractere >= u'A' && ACaractere <= u'F') {
    AValeur = static_cast<uint8_t>(ACaractere - u'A' + 10);
    return true;
  }
  return false;
}

bool TryHexaEnOctets(StringView ATexte, void* ATampon, size_t ALongueur) {
  // Checked before any write, so a wrong length leaves the buffer untouched.
  if (ATexte.size() != 2 * ALongueur) return false;
  auto* p = static_cast<uint8_t*>(ATampon);
  for (size_t i = 0; i < ALongueur; ++i) {
    uint8_t fort, faible;
    if (!ChiffreHexa(ATexte[2 * i], fort) || !ChiffreHexa(ATexte[2 * i + 1], faible)) return false;
    // "3F" gives fort 3 and faible 15, hence 3 << 4 | 15 = 63.
    p[i] = static_cast<uint8_t>(fort << 4 | faible);
  }
  return true;
}

void HexaEnOctets(StringView ATexte, void* ATampon, size_t ALongueur) {
  if (!TryHexaEnOctets(ATexte, ATampon, ALongueur)) throw EConvertError(ChargerRessource(SValeurHexaIncorrecte));
}

TBytes HexaEnOctets(StringView ATexte) {
  // An odd length rounds down here and then fails the size check: 3 characters give 1 byte, and 2
  // differs from 3, so it raises.
  TBytes LOctets(ATexte.size() / 2, 0);
  HexaEnOctets(ATexte, LOctets.data(), LOctets.size());
  return LOctets;
}
