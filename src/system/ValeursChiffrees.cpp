#include "ValeursChiffrees.h"

#include "base/Exceptions.h"
#include "base/Hexa.h"
#include "base/OrdreOctets.h"

namespace valeurs_chiffrees_detail {

String Rogner(StringView ATexte) {
  size_t d = 0, f = ATexte.size();
  while (d < f && ATexte[d] <= u' ') ++d;
  while (f > d && ATexte[f - 1] <= u' ') --f;
  return String(ATexte.substr(d, f - d));
}

String ValeurHexa(const TBytes& AValeur, TCompareOptions AOptions) {
  const uint32_t LCode = CodeModeComparaison(AOptions);
  uint8_t LOctetsCode[4];
  EcrireLE<uint32_t>(LOctetsCode, LCode);
  return OctetsEnHexa(AValeur) + OctetsEnHexa(LOctetsCode, 4);
}

void LireValeurHexa(StringView ATexte, TBytes& AValeur, TCompareOptions& AOptions) {
  if (ATexte.size() < 8) throw EConvertError(ChargerRessource(SValeurHexaIncorrecte));
  TBytes LValeur = HexaEnOctets(ATexte.substr(0, ATexte.size() - 8));
  TBytes LCode = HexaEnOctets(ATexte.substr(ATexte.size() - 8));
  if (LCode.size() != 4) throw EConvertError(ChargerRessource(SValeurHexaIncorrecte));
  const uint32_t c = LireLE<uint32_t>(LCode.data());
  AValeur = std::move(LValeur);
  AOptions = ModeComparaisonDepuisCode(c);
}

}  // namespace valeurs_chiffrees_detail
