// What the OAuth 2.0 exchanges of the e-mail settings share: the form bodies
// (built in wiped buffers, since they carry the client secret and tokens), the
// check of the addresses the console talks to or opens (https, or http on the
// loopback only), one POST to an end point, the reading of JSON answers, and
// the masking of token values in what is traced.
//
//   TOctetsSecrets LCorps = CorpsFormulaireOAuth({{u"grant_type=", u"refresh_token"}, {u"&client_id=", LId}});
//   TReponseHttpOAuth r = EnvoyerRequeteOAuth(LSession, LAttente, LUrl, CEnteteFormulaireOAuth, LCorps, {});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <utility>

#include "base/Attente.h"
#include "base/ChaineRessource.h"
#include "base/TexteSecret.h"
#include "serialization/Json.h"

class TSessionClientsHttp;
class TRequeteHttp;

inline constexpr char16_t CEnteteFormulaireOAuth[] = u"Content-Type: application/x-www-form-urlencoded";
inline constexpr char16_t CEnteteJsonOAuth[] = u"Content-Type: application/json; charset=utf-8";
inline constexpr char16_t CTypeMediaJsonOAuth[] = u"application/json";

inline constexpr TChaineRessource SAdresseOAuthRefusee{
    u"L'adresse « %s » n'est pas une adresse https (http n'est admis que sur cette machine)."};

// Each value with its prefix ("&client_id="), form-encoded; an empty value gives nothing at all.
struct TParametreFormulaireOAuth {
  StringView Prefixe;
  StringView Valeur;
};
TOctetsSecrets CorpsFormulaireOAuth(std::initializer_list<TParametreFormulaireOAuth> AParametres);
// The same parameter appended to a text being built.
void AjouterParametreFormulaireOAuth(TTexteSecret& ATexte, StringView APrefixe, StringView AValeur);

// An https address with a host, or an http one whose host is the loopback (localhost, 127/8, ::1).
bool AdresseOAuthAutorisee(StringView AUrl);
// Raises SAdresseOAuthRefusee otherwise.
void VerifierAdresseOAuth(StringView AUrl);

struct TReponseHttpOAuth {
  String Statut;       // "200"
  String TexteStatut;  // "OK"
  String TypeMedia;
  TOctetsSecrets Corps;

  String CorpsTexte() const;  // decoded as UTF-8
  bool TypeMediaJson() const;
};

// The whole time of one token request (ms), however the peer answers meanwhile (a peer that drips a
// byte now and then never meets the time-outs of inactivity): CDelaiTotalRequeteOAuth unless set.
inline constexpr int32_t CDelaiTotalRequeteOAuth = 30000;
int32_t DelaiTotalRequetesOAuth();
// 0 gives the default back (tests, a slow network).
void DefinirDelaiTotalRequetesOAuth(int32_t AMs);

// Time-outs of one request (ms, 0: none), as the HTTP client takes them; Total 0: DelaiTotalRequetesOAuth().
struct TDelaisRequeteOAuth {
  int32_t Resolution = 0, Connexion = 60000, Envoi = 30000, Reception = 30000, Total = 0;
};

// Where a request in flight is kept so that another thread can interrupt it (under its lock).
struct TRequeteOAuthInterruptible {
  std::mutex Verrou;
  TRequeteHttp* Requete = nullptr;
  bool Interrompue = false;
  void Interrompre();
};

// Token answers are small: a longer answer body is an error.
inline constexpr uint64_t CTailleMaxReponseOAuth = uint64_t{1} << 20;

// POST AUrl (checked by VerifierAdresseOAuth) with the header line and the body, through AAttente; the
// answer's body is held to CTailleMaxReponseOAuth and the whole request to its total time. Transport errors raise
// (EExceptionWinhttp, EAbort when interrupted).
TReponseHttpOAuth EnvoyerRequeteOAuth(TSessionClientsHttp* ASession, IAttente* AAttente, StringView AUrl,
                                      StringView AEntete, const TOctetsSecrets& ACorps,
                                      const TDelaisRequeteOAuth& ADelais,
                                      TRequeteOAuthInterruptible* AInterruptible = nullptr);

// The JSON object of an answer body, nil when it is not one.
std::unique_ptr<TJSONObject> ObjetJsonOAuth(const TReponseHttpOAuth& AReponse);
// The text of a member (a string, or a number's text); false when absent or of another kind.
bool ValeurJsonOAuth(const TJSONObject* AObjet, StringView ANom, String& AValeur);
// A member that is an integer number, or a string of one.
bool EntierJsonOAuth(const TJSONObject* AObjet, StringView ANom, int64_t& AValeur);

// The text with the values of the token members and parameters (access_token, refresh_token,
// id_token, device_code, code, client_secret, code_verifier) replaced by "***", in JSON or form text.
String MasquerJetonsOAuth(StringView ATexte);
