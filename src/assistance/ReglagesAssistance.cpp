/*
 * Reads one support setting from the machine scope; a failed read and a value stored empty both
 * give an empty string.
 */
#include "ReglagesAssistance.h"

#include <string>

#include "platform/MagasinReglages.h"

String ReglageAssistance(std::string_view ANom, std::string_view ASousCle) {
  std::string LCle(CCleReglagesAssistance);
  // With "IT" the key read ends in "\Assistance\IT"; without a sub-key it is the common key
  // itself.
  if (!ASousCle.empty()) LCle.append("\\").append(ASousCle);
  std::string LValeur;
  if (TMagasinReglages(TypePorteeReglages::prMachine).Lire(LCle, ANom, LValeur) != TypeResultatReglage::rrOk) return {};
  return Utf8VersChaine(LValeur);
}
