#include "OpenSslDiffere.h"

#include "base/Chaine.h"
#include "base/Exceptions.h"

namespace {

ORVIK_ACCES_DIFFERE(TApiCrypto, ApiCryptoChargee, ORVIK_SONAME_CRYPTO, ORVIK_FONCTIONS_LIBCRYPTO)
ORVIK_ACCES_DIFFERE(TApiSsl, ApiSslChargee, ORVIK_SONAME_SSL, ORVIK_FONCTIONS_LIBSSL)

}  // namespace

const TApiCrypto& ApiCrypto() {
  const TApiCrypto& c = ApiCryptoChargee();
  if (!c.Erreur.empty()) throw Exception(Utf8VersChaine(c.Erreur));
  return c;
}

const TApiSsl& ApiSsl() {
  const TApiSsl& s = ApiSslChargee();
  if (!s.Erreur.empty()) throw Exception(Utf8VersChaine(s.Erreur));
  return s;
}
