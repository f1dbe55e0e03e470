// What identity providers and the relay send back during the OAuth grants, and
// the e-mail settings elements read from a parameters file: whatever the bytes,
// they are read within bounds, raise only our exceptions, and no token value of
// the answer survives the masking of traces.
#include <cstddef>
#include <cstdint>

#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/FormatXmlParametresSmtp.h"
#include "mail/RecuperateurJetonsOAuth2ClientGraphique.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  TReponseHttpOAuth LReponse;
  LReponse.Statut = u"200";
  LReponse.TypeMedia = u"application/json";
  LReponse.Corps = TOctetsSecrets(std::basic_string_view<uint8_t>(AData, ATaille));
  TypeConfigOAuthSmtp LConfig;
  LireReponseActualisationJetons(LReponse, LConfig, 0);
  TRecuperateurJetonsOAuth2ClientGraphique LRecuperateur(nullptr, nullptr, u"", TTexteSecret(), TypeConfigOAuthSmtp{},
                                                         u"", u"");
  for (bool LObligatoire : {true, false}) {
    TypeConfigOAuthSmtp LJetons;
    try {
      LRecuperateur.InterpreterReponse(LReponse, LObligatoire, LJetons);
    } catch (const Exception&) {
    }
  }
  const String LTexte = LReponse.CorpsTexte();
  const String LMasque = MasquerJetonsOAuth(LTexte);
  // A well-formed access token never shows through the mask.
  if (const auto LObjet = ObjetJsonOAuth(LReponse)) {
    String LJeton;
    if (ValeurJsonOAuth(LObjet.get(), u"access_token", LJeton) && LJeton.size() > 3 &&
        LJeton.find_first_of(u"\"\\") == String::npos && LTexte.find(u"\"access_token\":\"" + LJeton) != String::npos &&
        LMasque.find(u"\"access_token\":\"" + LJeton) != String::npos)
      __builtin_trap();
  }
  try {
    TDocumentXml d = TDocumentXml::ChargerOctets(std::string_view(reinterpret_cast<const char*>(AData), ATaille));
    TypeConfigSmtp c;
    LireConfigSmtpXml(d.Racine(), c);
    TypeInfoExpediteurSmtp i;
    LireInfoExpediteurXml(d.Racine(), i);
  } catch (const Exception&) {
  }
  return 0;
}
