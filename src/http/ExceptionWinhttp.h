// The failure of an HTTP client call: a code of our HTTP error table (the
// 12xxx values callers and settings files know) or a system code, and the
// name of the step that failed.
//
//   throw EExceptionWinhttp(CErreurHttpCannotConnect, u"API_SEND_REQUEST");
//   // "Échec de la requête http (API_SEND_REQUEST - 0x00002EFD)\r\n<text of the code>"
#pragma once

#include <cstdint>

#include "base/Exceptions.h"

// The codes of the HTTP error table.
inline constexpr uint32_t CErreurHttpOutOfHandles = 12001;
inline constexpr uint32_t CErreurHttpTimeout = 12002;
inline constexpr uint32_t CErreurHttpInternalError = 12004;
inline constexpr uint32_t CErreurHttpInvalidUrl = 12005;
inline constexpr uint32_t CErreurHttpUnrecognizedScheme = 12006;
inline constexpr uint32_t CErreurHttpNameNotResolved = 12007;
inline constexpr uint32_t CErreurHttpOperationCancelled = 12017;
inline constexpr uint32_t CErreurHttpCannotConnect = 12029;
inline constexpr uint32_t CErreurHttpConnectionError = 12030;
inline constexpr uint32_t CErreurHttpResendRequest = 12032;
inline constexpr uint32_t CErreurHttpSecureCertDateInvalid = 12037;
inline constexpr uint32_t CErreurHttpSecureCertCnInvalid = 12038;
inline constexpr uint32_t CErreurHttpClientAuthCertNeeded = 12044;
inline constexpr uint32_t CErreurHttpSecureInvalidCa = 12045;
inline constexpr uint32_t CErreurHttpHeaderNotFound = 12150;
inline constexpr uint32_t CErreurHttpInvalidServerResponse = 12152;
inline constexpr uint32_t CErreurHttpInvalidHeader = 12153;
inline constexpr uint32_t CErreurHttpRedirectFailed = 12156;
inline constexpr uint32_t CErreurHttpSecureChannelError = 12157;
inline constexpr uint32_t CErreurHttpSecureInvalidCert = 12169;
inline constexpr uint32_t CErreurHttpSecureCertRevoked = 12170;
inline constexpr uint32_t CErreurHttpSecureFailure = 12175;
inline constexpr uint32_t CErreurHttpBadAutoProxyScript = 12166;
inline constexpr uint32_t CErreurHttpUnableToDownloadScript = 12167;
inline constexpr uint32_t CErreurHttpAutoProxyServiceError = 12178;
inline constexpr uint32_t CErreurHttpAutodetectionFailed = 12180;
inline constexpr uint32_t CErreurHttpHeaderSizeOverflow = 12182;
inline constexpr uint32_t CErreurHttpResponseDrainOverflow = 12184;
inline constexpr uint32_t CErreurHttpClientCertNoPrivateKey = 12185;
inline constexpr uint32_t CErreurHttpClientCertNoAccessPrivateKey = 12186;
// System codes used beside them.
inline constexpr uint32_t CErreurNotEnoughMemory = 8;
inline constexpr uint32_t CErreurInvalidParameter = 87;

class EExceptionWinhttp : public Exception {
 public:
  EExceptionWinhttp(uint32_t ACode, StringView AComplInfo);
  uint32_t Code() const { return FCode; }
  String ClassName() const override { return u"EExceptionWinhttp"; }

 private:
  uint32_t FCode;
};

// The text of a code: our table's, then the four fixed fallbacks, else "Erreur non précisée.".
String TexteErreurHttp(uint32_t ACode);
