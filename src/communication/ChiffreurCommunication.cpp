#include "communication/ChiffreurCommunication.h"

#include <string>

#include "base/ConstantesProtocole.h"
#include "base/Format.h"
#include "base/Hexa.h"
#include "platform/MagasinReglages.h"
#include "system/KVCryptExcept.h"

TRef<IChiffreur> CreerChiffreurCommunication(const TBytes& ACle) {
  if (ACle.empty()) return nullptr;
  return CreerChiffreurAesDepuisOctets(ACle);
}

TBytes CleControleCanal() {
  std::string LValeur;
  TMagasinReglages LMagasin(TypePorteeReglages::prMachine);
  if (LMagasin.Lire(ConstantesProtocole::CCleReglagesCommunication, ConstantesProtocole::CValeurCleControleCanal,
                    LValeur) == TypeResultatReglage::rrOk) {
    TBytes LCle(sizeof ConstantesProtocole::CCleControleCanalParDefaut, 0);
    const String LTexte = Utf8VersChaine(LValeur);
    if (LTexte.size() != 2 * LCle.size() || !TryHexaEnOctets(LTexte, LCle.data(), LCle.size()))
      throw EExceptionChiffrement(Format(ChargerRessource(SCleControleCanalIncorrecte),
                                         {Utf8VersChaine(ConstantesProtocole::CValeurCleControleCanal)}));
    return LCle;
  }
  return TBytes(std::begin(ConstantesProtocole::CCleControleCanalParDefaut),
                std::end(ConstantesProtocole::CCleControleCanalParDefaut));
}

TRef<IChiffreur> CreerChiffreurCommunicationParDefaut() { return CreerChiffreurAes(CleControleCanal(), TBytes()); }
