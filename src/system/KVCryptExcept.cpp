#include "KVCryptExcept.h"

#include <openssl/err.h>
#include "OpenSslDiffere.h"

int32_t ExtraireErreurOpenSsl(String& ATexte) {
  unsigned long LCode = ApiCrypto().ERR_get_error();
  ATexte.clear();
  if (LCode != 0) {
    const char* LRaison = ApiCrypto().ERR_reason_error_string(LCode);
    if (LRaison) {
      ATexte = Utf8VersChaine(LRaison);
    } else {
      char LTampon[256];
      ApiCrypto().ERR_error_string_n(LCode, LTampon, sizeof LTampon);
      ATexte = Utf8VersChaine(LTampon);
    }
  }
  ApiCrypto().ERR_clear_error();
  return static_cast<int32_t>(static_cast<uint32_t>(LCode));
}

String FormaterDerniereErreurOpenSsl(const TChaineRessource& AModele, StringView AFonction) {
  String LTexte;
  int32_t LCode = ExtraireErreurOpenSsl(LTexte);
  return FormaterErreurAvecTexte(ChargerRessource(AModele), LCode, LTexte, AFonction);
}

void VerifierOpenSsl(bool ASucces, const TChaineRessource& AModele, StringView AFonction) {
  if (!ASucces) throw Exception(FormaterDerniereErreurOpenSsl(AModele, AFonction));
}

void VerifierOpenSslChiffrement(bool ASucces, const TChaineRessource& AModele, StringView AFonction) {
  if (!ASucces) throw EExceptionChiffrement(FormaterDerniereErreurOpenSsl(AModele, AFonction));
}
