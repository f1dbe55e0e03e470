/*
 * Sends one prepared request over and over until its answer counts as final, then leaves that
 * answer for the caller to read. Attendre alternates a wait, a question to the user's side and a
 * poll by Scruter, which may lengthen the period of the next wait.
 */
#include "ScrutationAutorisationOAuth.h"

#include "system/Trace.h"

namespace {
bool CorpsContientOAuth(const TOctetsSecrets& ACorps, std::string_view ATexte) {
  const std::basic_string_view<uint8_t> LCorps(ACorps.data(), ACorps.size());
  const std::basic_string_view<uint8_t> LTexte(reinterpret_cast<const uint8_t*>(ATexte.data()), ATexte.size());
  return LCorps.find(LTexte) != std::basic_string_view<uint8_t>::npos;
}
}  // namespace

TScrutationAutorisationOAuth::TScrutationAutorisationOAuth(TSessionClientsHttp* ASession, IAttente* AAttente,
                                                           String AUrl, String AEntete, TOctetsSecrets ACorps,
                                                           int64_t APeriodeMs, TCustomTraceur* ATraceur)
    : FSession(ASession),
      FAttente(AAttente),
      FUrl(std::move(AUrl)),
      FEntete(std::move(AEntete)),
      FCorps(std::move(ACorps)),
      FPeriodeMs(APeriodeMs),
      FTraceur(ATraceur) {}

bool TScrutationAutorisationOAuth::Scruter() {
  ++FNombre;
  FReponse = EnvoyerRequeteOAuth(FSession, FAttente.Get(), FUrl, FEntete, FCorps, {});
  if (FTraceur) {
    FTraceur->TracerChaine(u"[TFicheLancementAuthNavigateur.tmPullTimer]");
    FTraceur->TracerChaine(FReponse.Statut + u", " + FReponse.TypeMedia);
    FTraceur->TracerChaine(MasquerJetonsOAuth(FReponse.CorpsTexte()));
  }
  // Tested before the status, so such an answer stays pending whatever its status. The longer
  // period is kept: 5000 ms becomes 10000, then 15000 after a second one.
  if (CorpsContientOAuth(FReponse.Corps, "\"slow_down\"")) {
    FPeriodeMs += CAugmentationPeriodeSlowDownMs;
    return false;
  }
  // True does not mean success: a 400 whose body holds neither pending word is final too.
  return FReponse.Statut != u"428" && !CorpsContientOAuth(FReponse.Corps, "\"authorization_pending\"");
}

bool TScrutationAutorisationOAuth::Attendre(IInteractionAutorisationOAuth* AInteraction) {
  for (;;) {
    // Waiting first means that a user who gives up meanwhile stops the loop before another request
    // goes out.
    AttendreDelai(FAttentePeriode ? FAttentePeriode.Get() : FAttente.Get(), FPeriodeMs);
    if (!AInteraction->Poursuivre()) return false;
    if (Scruter()) return true;
  }
}
