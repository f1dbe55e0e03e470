// Reads the local copy of a SAML 2.0 identity provider's metadata: the single
// sign-on address of the HTTP-Redirect binding, the signing certificates and
// the attributes the provider publishes. It never downloads anything, and it
// checks no signature of the metadata document: whoever keeps the copy is
// trusted for it.
#pragma once

#include "users/LectureMetadata.h"

class TInterpreteurMetadataSaml : public TClasseNonInstanciable {
 public:
  struct TResultatInterpretation {
    String UrlLogin;
    TypeClaims Claims;
    TypeStatutContactServeur ServeurWsFedContacte = scs_Inconnu;
    // An entry may be nil after an error.
    TypeCertificats CertificatsSignature;
  };

  // Never raises: a missing copy, an unreadable one or a bad entry gives
  // scs_Erreur with what was read before; nothing configured gives scs_Inconnu.
  static TResultatInterpretation Interpreter(StringView ANomFichier, StringView AUrlMetadata);
};
