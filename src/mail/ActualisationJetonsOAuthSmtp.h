// Keeps the stored OAuth 2.0 access token of the SMTP settings usable without
// the user: the token check the settings store asks for, and the refresh with
// the refresh-token grant when the access token expires within five minutes.
//
// Model. VerifierJetons runs on the main thread and answers at once. A refresh
// is one POST on a worker of the process's pool (platform/ReserveThreads.h);
// meanwhile the service is an idle application service, and the main thread
// takes the answer at its first idle turn after the worker ended, writes the
// new tokens back to the store and checks again. The worker reads nothing of
// the service: it gets the address and body and gives back the answer.
// A failed request is not sent again as it was: after a transport failure not
// before ten minutes, after a refused or unreadable answer not until the
// settings (end point, client or refresh token) change. The stop flag is final.
// Refreshes are spaced: one at most every CIntervalleActualisationJetonsMs, and
// the access token a refresh gave is used as it is during that time however
// short its life (an end point that answers "expires_in" 0 or 120 gets one
// request a minute, and a send waits for one refresh at most).
// Token values never reach a trace or a message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Attente.h"
#include "base/ServicesApplication.h"
#include "mail/ParametresSmtp.h"
#include "mail/RequetesJetonsOAuth.h"
#include "system/Hachage.h"

struct IStockageParametresInternet;
class TSessionClientsHttp;

enum class TypeEtatJetonsOAuth : uint8_t {
  ejoEnvoiParServeur,         // the server sends the mail: nothing to check
  ejoParametresIncomplets,    // the SMTP settings are incomplete
  ejoSansOAuth,               // no authentication, or by login and password
  ejoJetonValide,             // the access token is still valid (a refresh may run)
  ejoActualisationEnCours,    // expired, a refresh runs
  ejoActualisationImpossible  // expired, no refresh can run now
};
using enum TypeEtatJetonsOAuth;

inline constexpr int64_t CMargeActualisationJetonsMs = 5 * 60 * 1000;
inline constexpr int64_t CDelaiReessaiActualisationMs = 10 * 60 * 1000;
inline constexpr int64_t CIntervalleActualisationJetonsMs = 60 * 1000;

struct IServiceOrvikActualisationJetonsOAuthSmtp : IServiceOrvik {
  ORVIK_INTERFACE(IServiceOrvikActualisationJetonsOAuthSmtp, IServiceOrvik, "{6F2F6C1E-85CF-4EB5-BC6E-1D04B867370C}")
  // Reads the store; may start a refresh on ASessions (not owned; must outlive the refresh).
  virtual TypeEtatJetonsOAuth VerifierJetons(IStockageParametresInternet* AStockage,
                                             TSessionClientsHttp* ASessions) = 0;
  // No refresh starts any more; a running one is left to end.
  virtual void DemanderArret() = 0;
};

// AReveil (may be nil) is woken when a refresh's answer is there; AHorloge gives the monotonic
// milliseconds (TickCountCourant when empty).
TRef<IServiceOrvikActualisationJetonsOAuthSmtp> CreerServiceActualisationJetonsOAuthSmtp(
    IReveilThread* AReveil, std::function<int64_t()> AHorloge = {});

// The refresh-token grant's body: grant_type, client_id, client_secret (left out when empty) and
// refresh_token, form-encoded.
TOctetsSecrets CorpsActualisationJetonsOAuth(const TypeConfigOAuthSmtp& AConfig);
// Reads a refresh answer into AConfig (access token, then a new refresh token when one came, then the
// expiry AMaintenant + expires_in s); false when the status is not 200, the type not JSON, or a member
// is missing or malformed. What was read before a failure stays.
bool LireReponseActualisationJetons(const TReponseHttpOAuth& AReponse, TypeConfigOAuthSmtp& AConfig,
                                    int64_t AMaintenant);
// Refreshes AConfig in place with one request through AAttente; never raises.
bool ActualiserJetonsOAuthSmtp(TSessionClientsHttp* ASessions, IAttente* AAttente, TypeConfigOAuthSmtp& AConfig);
