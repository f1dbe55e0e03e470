/*
 * Reads the relay's address and control key from the machine settings and derives the control
 * value from them. A failed read gives an empty address but an exception for the key, so callers
 * must test the address themselves.
 */
#include "PasserelleOAuth.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "platform/MagasinReglages.h"
#include "system/Hachage.h"

namespace {
[[noreturn]] void LeverPasserelleNonReglee() {
  throw Exception(Format(ChargerRessource(SPasserelleOAuthNonReglee),
                         {Utf8VersChaine(CValeurUrlPasserelleOAuth), Utf8VersChaine(CValeurCleControlePasserelleOAuth),
                          Utf8VersChaine(CCleReglagesMessagerie)}));
}
}  // namespace

String UrlPasserelleOAuthReglee() {
  std::string LValeur;
  if (TMagasinReglages(TypePorteeReglages::prMachine)
          .Lire(CCleReglagesMessagerie, CValeurUrlPasserelleOAuth, LValeur) != TypeResultatReglage::rrOk)
    return {};
  // Trailing slashes go because callers append paths such as "/init" directly.
  String r = Utf8VersChaine(LValeur);
  while (!r.empty() && r.back() == u'/') r.pop_back();
  return r;
}

TTexteSecret CleControlePasserelleOAuthReglee() {
  std::string LValeur;
  const bool LLue =
      TMagasinReglages(TypePorteeReglages::prMachine)
          .Lire(CCleReglagesMessagerie, CValeurCleControlePasserelleOAuth, LValeur) == TypeResultatReglage::rrOk;
  TTexteSecret r = TexteSecretDepuisUtf8(LValeur);
  // The plain UTF-8 copy is wiped before the checks, since the exception below would otherwise
  // leave the key in released memory.
  EffacerMemoire(LValeur.data(), LValeur.size());
  if (!LLue || r.size() != CLongueurCleControlePasserelle) LeverPasserelleNonReglee();
  return r;
}

String ValeurControlePasserelleOAuth(StringView AAdresseAutorisation, StringView AParametreRetour,
                                     const TTexteSecret& ACle) {
  // Order and separator are part of the agreement with the relay: "|" stands only before the
  // parameter, and the key follows it directly.
  TTexteSecret LTexte(AAdresseAutorisation);
  LTexte.Ajouter(u'|');
  LTexte.Ajouter(AParametreRetour);
  LTexte.Ajouter(ACle.Vue());
  const TOctetsSecrets LOctets = LTexte.Utf8();
  TypeSha256 LEmpreinte{};
  CalculerHachage(CAlgoSha256, LOctets.data(), LOctets.size(), LEmpreinte.data(), LEmpreinte.size());
  return Sha256EnHexa(LEmpreinte);
}
