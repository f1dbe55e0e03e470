// Obtains the OAuth 2.0 tokens of the SMTP settings interactively: the
// authorisation-code grant through the maker's relay web service (with a
// checked state and PKCE), the device-authorisation grant (RFC 8628) and the
// refresh-token grant. The user's side (showing the address and code, giving
// up) is an IInteractionAutorisationOAuth, which the dialog plays.
//
// Made for one operation on the main thread, then freed. Identifier, secret and
// tokens stay enciphered but while a body is built; bodies and answers live in
// wiped buffers; no token value reaches a trace or a message. Every address
// opened or called is https (http only on the loopback). Failures raise with the
// messages below; a cancelled authorisation returns false and changes nothing.
//
//   TRecuperateurJetonsOAuth2ClientGraphique r(LAttente, &LSession, soaDeviceGrant, {}, {}, LConfig.ConfigOAuth,
//   u"moi@exemple.fr",
//   {}); if (r.DemanderJetonsDeviceGrant(LDialogue, nullptr, LConfig.ConfigOAuth)) …
#pragma once

#include <functional>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/TexteSecret.h"
#include "mail/ParametresSmtp.h"
#include "mail/RequetesJetonsOAuth.h"
#include "mail/ScrutationAutorisationOAuth.h"

class TCustomTraceur;
class TSessionClientsHttp;

inline constexpr TChaineRessource SRejetDemandeJeton{
    u"Rejet de la demande de jeton (code %0:s, %1:s). Message du serveur :\r\n%2:s"};
inline constexpr TChaineRessource STypeMediaInattendu{u"Le serveur a répondu avec le type média %0:s et non %1:s."};
inline constexpr TChaineRessource SParametreAbsentReponse{
    u"La réponse du serveur ne contient pas le paramètre \"%0:s\" :\r\n%1:s"};
inline constexpr TChaineRessource SCodeAutorisationAbsent{
    u"Réponse incorrecte du serveur, le code d'autorisation n'est pas spécifié."};
inline constexpr TChaineRessource SEtatAutorisationIncorrect{
    u"Réponse incorrecte du serveur, elle ne correspond pas à la demande d'autorisation."};
inline constexpr TChaineRessource SConversionEntierOAuth{u"'%s' n'est pas un entier correct"};

// Period of the relay's polls, and of the device grant's when the answer gives none.
inline constexpr int64_t CPeriodeScrutationOAuthMs = 5000;

// Base64url without padding (RFC 4648 §5).
String EncoderBase64Url(const uint8_t* AOctets, size_t ANombre);

class TRecuperateurJetonsOAuth2ClientGraphique {
 public:
  // AUrlPasserelle: the relay's base address (a trailing "/" dropped); ACleControle: its control key
  // (both only for the authorisation-code grant). AConfig gives the end points, the client and the scope.
  TRecuperateurJetonsOAuth2ClientGraphique(IAttente* AAttente, TSessionClientsHttp* ASessionHttp, String AUrlPasserelle,
                                           TTexteSecret ACleControle, const TypeConfigOAuthSmtp& AConfig,
                                           String ALoginHint, String AHtmlExplications);

  // Each answers true once tokens were read into AJetons (AvecJetons, JetonAcces, JetonActualisation,
  // ExpirationJetonAcces), false when the user gave up.
  bool DemanderJetonsCodeGrant(IInteractionAutorisationOAuth* AInteraction, TCustomTraceur* ATraceur,
                               TypeConfigOAuthSmtp& AJetons);
  bool DemanderJetonsDeviceGrant(IInteractionAutorisationOAuth* AInteraction, TCustomTraceur* ATraceur,
                                 TypeConfigOAuthSmtp& AJetons);
  // The refresh-token grant with the refresh token of AJetons; a new refresh token replaces it.
  bool ActualiserJetons(TypeConfigOAuthSmtp& AJetons);

  // Reads a token answer into AJetons; raises the messages above. ARefreshObligatoire: code and device grants.
  void InterpreterReponse(const TReponseHttpOAuth& AReponse, bool ARefreshObligatoire, TypeConfigOAuthSmtp& AJetons);

  const String& GetHtmlExplications() const { return FHtmlExplications; }
  // The clock of the expiries (TickCountCourant when empty).
  std::function<int64_t()> Horloge;
  // The wait between polls (the requests' wait when nil; a test gives one on its own clock).
  TRef<IAttente> AttentePeriode;

 private:
  TReponseHttpOAuth Envoyer(StringView AUrl, StringView AEntete, const TOctetsSecrets& ACorps);
  [[noreturn]] void LeverRejet(const TReponseHttpOAuth& AReponse) const;
  void VerifierTypeJson(const TReponseHttpOAuth& AReponse) const;
  String ValeurRequise(const TJSONObject* AObjet, const TReponseHttpOAuth& AReponse, StringView ANom,
                       StringView AAutreNom = {}) const;

  TRef<IAttente> FAttente;
  TSessionClientsHttp* FSessionHttp;
  String FUrlPasserelle;
  TTexteSecret FCleControle;
  String FPointTermAutorisation;
  String FPointTermPeripherique;
  String FPointTermJeton;
  TypeLoginChiffre FIdClient;
  TypeMotDePasseChiffre FSecretClient;
  String FEtendue;
  String FLoginHint;
  bool FAvecPKCE;
  String FHtmlExplications;
  String FDerniereAdresseAutorisation;
};
