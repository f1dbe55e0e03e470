// Failed cryptographic calls as exceptions, with the patterns of our
// wrapper families. OpenSSL stands in for CNG and the CryptoAPI: the code of a
// message is OpenSSL's packed error code (low 32 bits) and its text is
// OpenSSL's reason string; the function name is the OpenSSL call that failed.
//
//   VerifierOpenSsl(EVP_DigestInit_ex(ctx, md, nullptr) == 1, SEchecHachage, u"EVP_DigestInit_ex");
#pragma once

#include <cstdint>

#include "base/Exceptions.h"
#include "base/KVWinError.h"

ORVIK_EXCEPTION(EExceptionChiffrement, Exception)

inline constexpr TChaineRessource SEchecHachage{u"Échec de l'opération de hachage (%2:s, 0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SChiffrementImpossible{u"Chiffrement impossible (%2:s, 0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SVerificationSignatureEchouee{
    u"La vérification de la signature a échoué (%2:s, 0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SSignatureImpossible{u"Signature impossible (%2:s, 0x%0:.8x) : %1:s"};
inline constexpr TChaineRessource SNomCertificatImpossible{
    u"Impossible d'obtenir le nom du certificat (%2:s, 0x%0:.8x) : %1:s"};

// Takes the oldest error of the calling thread's OpenSSL queue and empties the
// queue; ATexte receives its reason (empty when the queue was empty).
int32_t ExtraireErreurOpenSsl(String& ATexte);

String FormaterDerniereErreurOpenSsl(const TChaineRessource& AModele, StringView AFonction);
// Raise Exception (resp. EExceptionChiffrement) with the pattern when ASucces is false.
void VerifierOpenSsl(bool ASucces, const TChaineRessource& AModele, StringView AFonction);
void VerifierOpenSslChiffrement(bool ASucces, const TChaineRessource& AModele, StringView AFonction);
