#include "ValeursChiffrees.h"

#include "base/Exceptions.h"
#include "base/Hexa.h"

namespace valeurs_chiffrees_detail {

String Rogner(StringView ATexte) {
  size_t d = 0, f = ATexte.size();
  while (d < f && ATexte[d] <= u' ') ++d;
  while (f > d && ATexte[f - 1] <= u' ') --f;
  return String(ATexte.substr(d, f - d));
}

String ValeurHexa(const TBytes& AValeur, TCompareOptions AOptions) {
  const uint32_t LCode = CodeModeComparaison(AOptions);
  const uint8_t LOctetsCode[4] = {static_cast<uint8_t>(LCode), static_cast<uint8_t>(LCode >> 8),
                                  static_cast<uint8_t>(LCode >> 16), static_cast<uint8_t>(LCode >> 24)};
  return OctetsEnHexa(AValeur) + OctetsEnHexa(LOctetsCode, 4);
}

void LireValeurHexa(StringView ATexte, TBytes& AValeur, TCompareOptions& AOptions) {
  if (ATexte.size() < 8) throw EConvertError(ChargerRessource(SValeurHexaIncorrecte));
  TBytes LValeur = HexaEnOctets(ATexte.substr(0, ATexte.size() - 8));
  TBytes LCode = HexaEnOctets(ATexte.substr(ATexte.size() - 8));
  const uint32_t c = LCode[0] | LCode[1] << 8 | LCode[2] << 16 | static_cast<uint32_t>(LCode[3]) << 24;
  AValeur = std::move(LValeur);
  AOptions = ModeComparaisonDepuisCode(c);
}

}  // namespace valeurs_chiffrees_detail
