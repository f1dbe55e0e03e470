/*
 * Turns an error code and the name of the failed step into the message carried by
 * EExceptionWinhttp. The constructor calls MessageErreurHttp, which lays out the sentence and asks
 * TexteErreurHttp for the text of the code; that function searches CTable through TexteTable, then
 * falls back on a short switch. Nothing here keeps state: the tables are constants and each call
 * builds a new string.
 */
#include "ExceptionWinhttp.h"

#include "base/ChaineRessource.h"

namespace {

inline constexpr TChaineRessource SEchecRequeteHttp{u"Échec de la requête http"};
inline constexpr TChaineRessource SEntetHttpInvalide{u"Entête HTTP invalide."};
inline constexpr TChaineRessource SAucunProxyLocalise{u"Auncun proxy n'a pu être localisé pour l'URL spécifiée."};
inline constexpr TChaineRessource SCertificatSansCle{
    u"Le contexte pour le certificat SSL client ne dispose pas d'une clé privée associée."};
inline constexpr TChaineRessource SCertificatCleInaccessible{
    u"L'application n'a pas les privilèges requis pour accéder à la clé privée associée au certificat client."};
inline constexpr TChaineRessource SErreurNonPrecisee{u"Erreur non précisée."};

// The array is scanned from the top, so its entries need no order, and the first one wins if a
// code appears twice.
struct TypeTexteCode {
  uint32_t Code;
  TChaineRessource Texte;
};

// Our message table: what the error module says of its codes.
constexpr TypeTexteCode CTable[] = {
    {CErreurNotEnoughMemory, {u"Mémoire insuffisante pour traiter cette commande."}},
    {CErreurInvalidParameter, {u"Paramètre incorrect."}},
    {CErreurHttpOutOfHandles, {u"Aucun handle supplémentaire n'a pu être créé."}},
    {CErreurHttpTimeout, {u"Le délai d'attente de l'opération a expiré."}},
    {CErreurHttpInternalError, {u"Une erreur interne s'est produite dans le client HTTP."}},
    {CErreurHttpInvalidUrl, {u"L'URL n'est pas valide."}},
    {CErreurHttpUnrecognizedScheme, {u"Le protocole de l'URL n'a pas pu être reconnu ou n'est pas pris en charge."}},
    {CErreurHttpNameNotResolved, {u"Le nom ou l'adresse du serveur n'a pas pu être résolu."}},
    {CErreurHttpOperationCancelled, {u"L'opération a été annulée."}},
    {CErreurHttpCannotConnect, {u"Impossible d'établir une connexion avec le serveur."}},
    {CErreurHttpConnectionError, {u"La connexion avec le serveur a été réinitialisée ou interrompue."}},
    {CErreurHttpResendRequest, {u"La requête doit être envoyée de nouveau."}},
    {CErreurHttpSecureCertDateInvalid, {u"Le certificat du serveur est expiré ou pas encore valide."}},
    {CErreurHttpSecureCertCnInvalid, {u"Le nom du certificat du serveur ne correspond pas au nom du serveur."}},
    {CErreurHttpClientAuthCertNeeded, {u"Le serveur exige un certificat client."}},
    {CErreurHttpSecureInvalidCa, {u"Le certificat du serveur a été émis par une autorité non approuvée."}},
    {CErreurHttpHeaderNotFound, {u"L'entête demandé est introuvable."}},
    {CErreurHttpInvalidServerResponse, {u"La réponse du serveur n'est pas valide."}},
    {CErreurHttpRedirectFailed, {u"La redirection a échoué."}},
    {CErreurHttpSecureChannelError, {u"Erreur du canal sécurisé."}},
    {CErreurHttpSecureInvalidCert, {u"Le certificat du serveur n'est pas valide."}},
    {CErreurHttpSecureCertRevoked, {u"Le certificat du serveur a été révoqué."}},
    {CErreurHttpSecureFailure, {u"Une erreur de sécurité s'est produite lors de l'échange avec le serveur."}},
    {CErreurHttpBadAutoProxyScript, {u"Le script de configuration automatique du proxy contient une erreur."}},
    {CErreurHttpUnableToDownloadScript,
     {u"Le script de configuration automatique du proxy n'a pas pu être téléchargé."}},
    {CErreurHttpAutodetectionFailed, {u"La détection automatique du proxy (WPAD) n'a trouvé aucun script."}},
    {CErreurHttpHeaderSizeOverflow, {u"Les entêtes de la réponse dépassent la taille permise."}},
    {CErreurHttpResponseDrainOverflow, {u"La réponse du serveur dépasse la taille permise."}},
};

// An empty result means that the table has no entry, and TexteErreurHttp relies on that to go on
// to its switch.
String TexteTable(uint32_t ACode) {
  for (const TypeTexteCode& t : CTable)
    if (t.Code == ACode) return ChargerRessource(t.Texte);
  return {};
}

// With code 0 only the step is shown: X gives "Échec de la requête http (X)", and an empty step
// leaves the bare sentence. Code 87 with step X gives "Échec de la requête http (X - 0x00000057)",
// a line break, then "Paramètre incorrect.".
String MessageErreurHttp(uint32_t ACode, StringView AComplInfo) {
  String r = ChargerRessource(SEchecRequeteHttp);
  if (ACode != 0) {
    r += u" (";
    if (!AComplInfo.empty()) {
      r += AComplInfo;
      r += u" - ";
    }
    // The closing parenthesis is part of this format and matches the one opened above, with or
    // without a step. Widening to 64 bits keeps a code above 0x7FFFFFFF positive.
    r += Format(u"0x%.8x)", static_cast<int64_t>(ACode));
    r += u"\r\n";
    r += TexteErreurHttp(ACode);
  } else if (!AComplInfo.empty()) {
    r += u" (";
    r += AComplInfo;
    r += u")";
  }
  return r;
}

}  // namespace

String TexteErreurHttp(uint32_t ACode) {
  String r = TexteTable(ACode);
  if (!r.empty()) return r;
  // These four codes have no entry in CTable. Adding one there would make its case here
  // unreachable, since the table is asked first.
  switch (ACode) {
    case CErreurHttpInvalidHeader:
      return ChargerRessource(SEntetHttpInvalide);
    case CErreurHttpAutoProxyServiceError:
      return ChargerRessource(SAucunProxyLocalise);
    case CErreurHttpClientCertNoPrivateKey:
      return ChargerRessource(SCertificatSansCle);
    case CErreurHttpClientCertNoAccessPrivateKey:
      return ChargerRessource(SCertificatCleInaccessible);
    default:
      return ChargerRessource(SErreurNonPrecisee);
  }
}

// The message is composed once, here; FCode keeps the number apart so that a handler can test
// Code() instead of parsing the text.
EExceptionWinhttp::EExceptionWinhttp(uint32_t ACode, StringView AComplInfo)
    : Exception(MessageErreurHttp(ACode, AComplInfo)), FCode(ACode) {}
