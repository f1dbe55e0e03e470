/*
 * Obtains and renews the OAuth 2.0 tokens used for sending mail. The code grant registers an
 * authorisation address with the relay, polls it for the code and exchanges that code for tokens;
 * the device grant polls the token address until the user has answered elsewhere. Both present a
 * code and an address through the interaction object and return false when the polling ends
 * without an answer. Grants and refresh finish in InterpreterReponse, which writes the tokens into
 * the caller's configuration; rejected or incomplete answers raise exceptions.
 */
#include "RecuperateurJetonsOAuth2ClientGraphique.h"

#include "base/Aleatoire.h"
#include "base/Base64.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "http/UrlHttp.h"
#include "mail/PasserelleOAuth.h"
#include "system/Hachage.h"

namespace {
// 10 bytes are 80 bits, which gives a state of 14 base64url characters.
constexpr size_t COctetsEtatOAuth = 10;
// 32 bytes give the 43 characters RFC 7636 asks of a verifier at least.
constexpr size_t COctetsVerificateurPkce = 32;
constexpr char16_t CTypeSubventionAppareil[] = u"urn:ietf:params:oauth:grant-type:device_code";

// The result uses only letters, digits, "-" and "_", so callers can put it in an address or a form
// body without encoding it.
String AleaBase64UrlOAuth(size_t ANombre) {
  TBytes LOctets(ANombre, 0);
  OctetsAleatoires(LOctets.data(), LOctets.size());
  return EncoderBase64Url(LOctets.data(), LOctets.size());
}

// The prefix carries its own "&" and "=", so an empty value drops the whole parameter instead of
// sending it blank.
String ParametreUrlOAuth(StringView APrefixe, StringView AValeur) {
  if (AValeur.empty()) return {};
  return String(APrefixe) + EncoderPourFormulaireUrl(AValeur);
}

// A value never given (no cipher bytes) is the empty text.
String ClairOAuth(const TypeLoginChiffre& AValeur) {
  return AValeur.FValeurChiffree.empty() ? String() : AValeur.ValeurEnClair();
}
TTexteSecret SecretOAuth(const TypeMotDePasseChiffre& AValeur) {
  return AValeur.FValeurChiffree.empty() ? TTexteSecret() : AValeur.ValeurSecrete();
}

String JsonOAuth(std::initializer_list<std::pair<StringView, StringView>> AMembres) {
  TJSONObject LObjet;
  for (const auto& [n, v] : AMembres) LObjet.AddPair(String(n), std::make_unique<TJSONString>(String(v)));
  return LObjet.ToJSON();
}
}  // namespace

// PKCE needs this URL-safe form without padding. For example, the bytes FB FF give "+/8=" in
// ordinary base64 and "-_8" here.
String EncoderBase64Url(const uint8_t* AOctets, size_t ANombre) {
  String r;
  for (char16_t c : EncoderBase64(AOctets, ANombre)) {
    if (c == u'=' || c == u'\r' || c == u'\n') continue;
    r += c == u'+' ? u'-' : c == u'/' ? u'_' : c;
  }
  return r;
}

// The tokens are not taken from AConfig: each request receives them through its AJetons argument.
// The relay address loses its trailing slashes because "/callback", "/init" and the other paths
// are appended to it.
TRecuperateurJetonsOAuth2ClientGraphique::TRecuperateurJetonsOAuth2ClientGraphique(
    IAttente* AAttente, TSessionClientsHttp* ASessionHttp, String AUrlPasserelle, TTexteSecret ACleControle,
    const TypeConfigOAuthSmtp& AConfig, String ALoginHint, String AHtmlExplications)
    : FAttente(AAttente),
      FSessionHttp(ASessionHttp),
      FUrlPasserelle(std::move(AUrlPasserelle)),
      FCleControle(std::move(ACleControle)),
      FPointTermAutorisation(AConfig.PointTermAutorisation),
      FPointTermPeripherique(AConfig.PointTermPeripherique),
      FPointTermJeton(AConfig.PointTermJeton),
      FIdClient(AConfig.IdClient),
      FSecretClient(AConfig.SecretClient),
      FEtendue(AConfig.Etendue),
      FLoginHint(std::move(ALoginHint)),
      FAvecPKCE(AConfig.Pkce),
      FHtmlExplications(std::move(AHtmlExplications)) {
  while (!FUrlPasserelle.empty() && FUrlPasserelle.back() == u'/') FUrlPasserelle.pop_back();
}

TReponseHttpOAuth TRecuperateurJetonsOAuth2ClientGraphique::Envoyer(StringView AUrl, StringView AEntete,
                                                                    const TOctetsSecrets& ACorps) {
  return EnvoyerRequeteOAuth(FSessionHttp, FAttente.Get(), AUrl, AEntete, ACorps, {});
}

// The answer's body goes into the message, so any tokens in it are masked first.
void TRecuperateurJetonsOAuth2ClientGraphique::LeverRejet(const TReponseHttpOAuth& AReponse) const {
  throw Exception(Format(ChargerRessource(SRejetDemandeJeton),
                         {AReponse.Statut, AReponse.TexteStatut, MasquerJetonsOAuth(AReponse.CorpsTexte())}));
}

void TRecuperateurJetonsOAuth2ClientGraphique::VerifierTypeJson(const TReponseHttpOAuth& AReponse) const {
  if (!AReponse.TypeMediaJson())
    throw Exception(Format(ChargerRessource(STypeMediaInattendu), {AReponse.TypeMedia, String(CTypeMediaJsonOAuth)}));
}

// The second name is tried only when the first is not found, which accepts servers that write
// "verification_url" for "verification_uri". With neither present it raises, quoting the masked
// body.
String TRecuperateurJetonsOAuth2ClientGraphique::ValeurRequise(const TJSONObject* AObjet,
                                                               const TReponseHttpOAuth& AReponse, StringView ANom,
                                                               StringView AAutreNom) const {
  String r;
  if (ValeurJsonOAuth(AObjet, ANom, r) || (!AAutreNom.empty() && ValeurJsonOAuth(AObjet, AAutreNom, r))) return r;
  throw Exception(
      Format(ChargerRessource(SParametreAbsentReponse), {String(ANom), MasquerJetonsOAuth(AReponse.CorpsTexte())}));
}

// Returns false only when the polling is given up; other failures raise. AJetons is not touched
// before the final token answer is interpreted.
bool TRecuperateurJetonsOAuth2ClientGraphique::DemanderJetonsCodeGrant(IInteractionAutorisationOAuth* AInteraction,
                                                                       TCustomTraceur* ATraceur,
                                                                       TypeConfigOAuthSmtp& AJetons) {
  // Checked before anything is built or sent, which also stops the grant when the relay address
  // has not been set.
  VerifierAdresseOAuth(FUrlPasserelle);
  const String LIdClient = ClairOAuth(FIdClient);
  // The same value goes into the authorisation address and the token request, because OAuth
  // requires the two to be identical.
  const String LRedirection = FUrlPasserelle + u"/callback";
  // 1-3. The state that binds the answer to this request, and PKCE.
  const String LEtat = AleaBase64UrlOAuth(COctetsEtatOAuth);
  // This exact text is used three times: in the authorisation address, as the relay's callback
  // parameter, and for comparison with the pieces of the final answer.
  const String LParametreRetour = u"state=" + LEtat;
  String LDefi, LVerificateur;
  if (FAvecPKCE) {
    // The verifier stays here until the token request; only its SHA-256 digest travels in the
    // address. An intercepted code is therefore of no use without it.
    LVerificateur = AleaBase64UrlOAuth(COctetsVerificateurPkce);
    const TypeSha256 LEmpreinte = CalculerSha256Chaine(LVerificateur);
    LDefi = u"&code_challenge_method=S256&code_challenge=" + EncoderBase64Url(LEmpreinte.data(), LEmpreinte.size());
  }
  // 4. The authorisation address.
  const String LAdresseAutorisation =
      FPointTermAutorisation + (FPointTermAutorisation.find(u'?') != String::npos ? u"&" : u"?") +
      u"response_type=code" + ParametreUrlOAuth(u"&client_id=", LIdClient) +
      ParametreUrlOAuth(u"&redirect_uri=", LRedirection) + ParametreUrlOAuth(u"&scope=", FEtendue) + u"&" +
      LParametreRetour + LDefi + ParametreUrlOAuth(u"&login_hint=", FLoginHint);
  VerifierAdresseOAuth(LAdresseAutorisation);
  // 5-6. The relay keeps the request and answers its code.
  const String LControle = ValeurControlePasserelleOAuth(LAdresseAutorisation, LParametreRetour, FCleControle);
  // The control value covers the very address and parameter placed in this body, so neither may be
  // altered after it is computed. The poll and the cancellation send the same value again.
  const TReponseHttpOAuth LInit = Envoyer(
      FUrlPasserelle + u"/init", CEnteteJsonOAuth,
      Utf8Secret(JsonOAuth(
          {{u"urlredirect", LAdresseAutorisation}, {u"paramcallback", LParametreRetour}, {u"control", LControle}})));
  if (LInit.Statut != u"200") LeverRejet(LInit);
  // The whole body is the relay's code, as plain text rather than JSON.
  const String LCodeRelais = LInit.CorpsTexte();
  // 7-8. The user authorises from the address while the relay is polled.
  const TOctetsSecrets LCorpsScrutation = Utf8Secret(JsonOAuth({{u"code", LCodeRelais}, {u"control", LControle}}));
  // The user is given the relay's short address with this code, not the long authorisation
  // address.
  FDerniereAdresseAutorisation = FUrlPasserelle + u"?code=" + EncoderPourFormulaireUrl(LCodeRelais);
  AInteraction->Presenter(LCodeRelais, FDerniereAdresseAutorisation);
  TScrutationAutorisationOAuth LScrutation(FSessionHttp, FAttente.Get(), FUrlPasserelle + u"/pull", CEnteteJsonOAuth,
                                           LCorpsScrutation, CPeriodeScrutationOAuthMs, ATraceur);
  LScrutation.SetAttentePeriode(AttentePeriode.Get());
  if (!LScrutation.Attendre(AInteraction)) {
    // 9. The relay forgets the request; its answer does not matter.
    try {
      // The body is the one used for polling, since code and control value identify the request. A
      // failure here is swallowed so that giving up still returns false.
      Envoyer(FUrlPasserelle + u"/cancel", CEnteteJsonOAuth, LCorpsScrutation);
    } catch (const Exception&) {
    }
    return false;
  }
  // 10. The code, from an answer that is for this very request.
  const String LFinale = LScrutation.DerniereReponse().CorpsTexte();
  String LCode;
  bool LEtatJuste = false;
  size_t d = 0;
  // Splits the answer at each "&", in whatever order the pieces come. With "state=AB&code=xy" (16
  // characters), the pieces start at 0 and 9, then d becomes 17 and the loop ends.
  while (d <= LFinale.size()) {
    size_t f = LFinale.find(u'&', d);
    if (f == String::npos) f = LFinale.size();
    const StringView LMorceau(LFinale.data() + d, f - d);
    // The first code found is kept in the form received, with its "&", and joins the token request
    // without being encoded again: a "%2F" would otherwise become "%252F".
    if (LCode.empty() && LMorceau.starts_with(u"code=")) LCode = u"&" + String(LMorceau);
    if (LMorceau == LParametreRetour) LEtatJuste = true;
    d = f + 1;
  }
  if (LCode.empty()) throw Exception(ChargerRessource(SCodeAutorisationAbsent));
  // The state must match before the code is exchanged, so that a code from someone else's
  // authorisation is not turned into tokens.
  if (!LEtatJuste) throw Exception(ChargerRessource(SEtatAutorisationIncorrect));
  // 11-12. The tokens.
  TTexteSecret LCorps(std::u16string_view(u"grant_type=authorization_code"));
  AjouterParametreFormulaireOAuth(LCorps, u"&client_id=", LIdClient);
  AjouterParametreFormulaireOAuth(LCorps, u"&client_secret=", SecretOAuth(FSecretClient).Vue());
  AjouterParametreFormulaireOAuth(LCorps, u"&redirect_uri=", LRedirection);
  LCorps.Ajouter(LCode);
  if (FAvecPKCE) LCorps.Ajouter(u"&code_verifier=" + LVerificateur);
  InterpreterReponse(Envoyer(FPointTermJeton, CEnteteFormulaireOAuth, LCorps.Utf8()), true, AJetons);
  return true;
}

// Needs neither relay nor redirection: the polled address is the token address itself, so the
// answer that ends the polling is also the token answer.
bool TRecuperateurJetonsOAuth2ClientGraphique::DemanderJetonsDeviceGrant(IInteractionAutorisationOAuth* AInteraction,
                                                                         TCustomTraceur* ATraceur,
                                                                         TypeConfigOAuthSmtp& AJetons) {
  const String LIdClient = ClairOAuth(FIdClient);
  // 1-2. The device request (the secret is not sent there).
  TTexteSecret LDemande(u"client_id=" + EncoderPourFormulaireUrl(LIdClient));
  AjouterParametreFormulaireOAuth(LDemande, u"&scope=", FEtendue);
  AjouterParametreFormulaireOAuth(LDemande, u"&login_hint=", FLoginHint);
  const TReponseHttpOAuth LReponse = Envoyer(FPointTermPeripherique, CEnteteFormulaireOAuth, LDemande.Utf8());
  if (LReponse.Statut != u"200") LeverRejet(LReponse);
  VerifierTypeJson(LReponse);
  // 3. Its answer.
  const auto LObjet = ObjetJsonOAuth(LReponse);
  const String LCodeAppareil = ValeurRequise(LObjet.get(), LReponse, u"device_code");
  const String LCodeUtilisateur = ValeurRequise(LObjet.get(), LReponse, u"user_code");
  const String LAdresseVerification = ValeurRequise(LObjet.get(), LReponse, u"verification_uri", u"verification_url");
  String LAdresseComplete;
  // The complete address is optional, so neither spelling being present is accepted.
  if (!ValeurJsonOAuth(LObjet.get(), u"verification_uri_complete", LAdresseComplete))
    ValeurJsonOAuth(LObjet.get(), u"verification_url_complete", LAdresseComplete);
  // Only the presence of the field is required here; its value is not kept.
  ValeurRequise(LObjet.get(), LReponse, u"expires_in");
  // 6. The pace the server asks for.
  int64_t LIntervalle = 0;
  // An interval of 5 gives 5000 ms. A missing or non-integer value, zero, a negative or anything
  // from 3600 up falls back to the default period.
  const int64_t LPeriode =
      EntierJsonOAuth(LObjet.get(), u"interval", LIntervalle) && LIntervalle > 0 && LIntervalle < 3600
          ? LIntervalle * 1000
          : CPeriodeScrutationOAuthMs;
  // 4. The token request of each poll.
  TTexteSecret LCorps(u"client_id=" + EncoderPourFormulaireUrl(LIdClient));
  AjouterParametreFormulaireOAuth(LCorps, u"&client_secret=", SecretOAuth(FSecretClient).Vue());
  AjouterParametreFormulaireOAuth(LCorps, u"&device_code=", LCodeAppareil);
  AjouterParametreFormulaireOAuth(LCorps, u"&grant_type=", CTypeSubventionAppareil);
  // 7. The user authorises on any device: an address the server gave is shown only when it is one we
  // would open ourselves.
  String LAdresse = AdresseOAuthAutorisee(LAdresseComplete) ? LAdresseComplete : String();
  // The complete address comes first because it normally spares the user typing the code. If
  // neither address is accepted, the code is presented with an empty address.
  if (LAdresse.empty() && AdresseOAuthAutorisee(LAdresseVerification)) LAdresse = LAdresseVerification;
  AInteraction->Presenter(LCodeUtilisateur, LAdresse);
  TScrutationAutorisationOAuth LScrutation(FSessionHttp, FAttente.Get(), FPointTermJeton, CEnteteFormulaireOAuth,
                                           LCorps.Utf8(), LPeriode, ATraceur);
  LScrutation.SetAttentePeriode(AttentePeriode.Get());
  // Giving up needs no cancellation request here, unlike the code grant, which has a relay to
  // notify.
  if (!LScrutation.Attendre(AInteraction)) return false;
  // 8. The last poll's answer holds the tokens (or the refusal).
  InterpreterReponse(LScrutation.DerniereReponse(), true, AJetons);
  return true;
}

// AJetons supplies the refresh token and receives the new values. The result is always true, since
// a failure raises instead.
bool TRecuperateurJetonsOAuth2ClientGraphique::ActualiserJetons(TypeConfigOAuthSmtp& AJetons) {
  TTexteSecret LCorps(std::u16string_view(u"grant_type=refresh_token"));
  AjouterParametreFormulaireOAuth(LCorps, u"&client_id=", ClairOAuth(FIdClient));
  AjouterParametreFormulaireOAuth(LCorps, u"&client_secret=", SecretOAuth(FSecretClient).Vue());
  AjouterParametreFormulaireOAuth(LCorps, u"&refresh_token=", SecretOAuth(AJetons.JetonActualisation).Vue());
  InterpreterReponse(Envoyer(FPointTermJeton, CEnteteFormulaireOAuth, LCorps.Utf8()), false, AJetons);
  return true;
}

// Status, media type and required fields are checked before AJetons is written, so an answer
// lacking one of them leaves the former tokens in place.
void TRecuperateurJetonsOAuth2ClientGraphique::InterpreterReponse(const TReponseHttpOAuth& AReponse,
                                                                  bool ARefreshObligatoire,
                                                                  TypeConfigOAuthSmtp& AJetons) {
  if (AReponse.Statut != u"200") LeverRejet(AReponse);
  VerifierTypeJson(AReponse);
  const auto LObjet = ObjetJsonOAuth(AReponse);
  String LAcces = ValeurRequise(LObjet.get(), AReponse, u"access_token");
  // The text form proves the field is present and is quoted if the conversion to an integer fails
  // further down.
  String LDuree = ValeurRequise(LObjet.get(), AReponse, u"expires_in");
  String LActualisation;
  if (ARefreshObligatoire)
    LActualisation = ValeurRequise(LObjet.get(), AReponse, u"refresh_token");
  else
    ValeurJsonOAuth(LObjet.get(), u"refresh_token", LActualisation);
  AJetons.JetonAcces = TypeMotDePasseChiffre::Create(LAcces);
  // The size is in bytes, two for each char16_t; the character count alone would wipe only half of
  // the token.
  EffacerMemoire(LAcces.data(), LAcces.size() * sizeof(char16_t));
  // A rotated refresh token is kept before the expiry is judged: the old one may be dead already.
  if (!LActualisation.empty()) {
    AJetons.JetonActualisation = TypeMotDePasseChiffre::Create(LActualisation);
    EffacerMemoire(LActualisation.data(), LActualisation.size() * sizeof(char16_t));
  }
  int64_t LSecondes;
  if (!EntierJsonOAuth(LObjet.get(), u"expires_in", LSecondes))
    throw EConvertError(ChargerRessource(SConversionEntierOAuth), {LDuree});
  // Seconds become milliseconds on the tick counter: 3600 received at tick 50000 gives 3650000. A
  // clock supplied through Horloge must count on the same scale as TickCountCourant.
  AJetons.ExpirationJetonAcces = (Horloge ? Horloge() : TickCountCourant()) + LSecondes * 1000;
  if (ARefreshObligatoire) AJetons.AvecJetons = true;
}
