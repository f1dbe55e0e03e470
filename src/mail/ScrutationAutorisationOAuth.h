// The wait for an interactive OAuth 2.0 authorisation: the user authorises in a
// browser (on this machine or another device) while the console polls, every
// period, the relay ("/pull") or the token end point (device grant), until a
// final answer comes or the user gives up. The dialog that shows the address
// and the code plays the user's side (IInteractionAutorisationOAuth); the polls
// and their pace are here, apart from any window.
//
// A poll answer is final unless its status is 428 or its body holds
// "authorization_pending" or "slow_down" between double quotes; "slow_down"
// adds five seconds to the period, as RFC 8628 asks. The wait between polls
// goes through the caller's IAttente and its clock (a test clock runs it at once).
// Traces of the polls never show a token value (MasquerJetonsOAuth).
#pragma once

#include <cstdint>

#include "base/Attente.h"
#include "mail/RequetesJetonsOAuth.h"

class TCustomTraceur;
class TSessionClientsHttp;

inline constexpr int64_t CAugmentationPeriodeSlowDownMs = 5000;

// The user's side of an authorisation (the dialog).
struct IInteractionAutorisationOAuth : IInterface {
  ORVIK_INTERFACE(IInteractionAutorisationOAuth, IInterface, "{D4B8F2A6-3C71-4E95-8A0D-6F1E2B7C9A53}")
  // The authorisation starts: the code to show (the device grant's user code, or the relay's code) and
  // the address to open or show (only https, or http on the loopback; empty when there is none).
  virtual void Presenter(const String& ACode, const String& AAdresse) = 0;
  // Asked before each poll: false when the user gave up.
  virtual bool Poursuivre() = 0;
};

class TScrutationAutorisationOAuth {
 public:
  // AUrl: the polled address (checked as every OAuth address); ACorps: the body of each poll.
  TScrutationAutorisationOAuth(TSessionClientsHttp* ASession, IAttente* AAttente, String AUrl, String AEntete,
                               TOctetsSecrets ACorps, int64_t APeriodeMs, TCustomTraceur* ATraceur);

  // One poll now; true when its answer is final (kept in DerniereReponse).
  bool Scruter();
  // Polls every period until a final answer (true) or the user gives up (false).
  bool Attendre(IInteractionAutorisationOAuth* AInteraction);

  // The wait between polls (the requests' wait unless set; a test gives one on its own clock).
  void SetAttentePeriode(IAttente* AAttente) { FAttentePeriode = TRef<IAttente>(AAttente); }

  const TReponseHttpOAuth& DerniereReponse() const { return FReponse; }
  int32_t NombreScrutations() const { return FNombre; }

 private:
  TSessionClientsHttp* FSession;
  TRef<IAttente> FAttente;
  TRef<IAttente> FAttentePeriode;
  String FUrl;
  String FEntete;
  TOctetsSecrets FCorps;
  int64_t FPeriodeMs;
  TCustomTraceur* FTraceur;
  TReponseHttpOAuth FReponse;
  int32_t FNombre = 0;
};
