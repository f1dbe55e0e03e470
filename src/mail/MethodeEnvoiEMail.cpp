/*
 * Runs the sending of a batch around the Envoyer of a derived method and gathers its outcome.
 * EnvoyerCourriers creates the result and a callback filled with the mails, then Envoyer pulls the
 * mails from that callback and reports successes and failures to it, which the callback counts in
 * the result. The progress indicator and the tracer are read when the callback is created, so they
 * must be set before the sending starts.
 */
#include "MethodeEnvoiEMail.h"

#include "base/Exceptions.h"
#include "base/Progression.h"
#include "mail/ResultatEnvoiCourriersHtml.h"
#include "system/Trace.h"

bool TypeParametresEmail::ParametresIncomplets() const {
  // The nil test comes first because the second operand calls the method. A missing converter or
  // guard does not make the settings incomplete.
  return !MethodeEnvoiEMail || !MethodeEnvoiEMail->ParametresComplets();
}

void TypeParametresEmail::Verifier() const {
  if (ParametresIncomplets()) throw Exception(ChargerRessource(SParametresEnvoiEMailsIncomplets));
}

// --- TMethodeSmtp

TMethodeSmtp::TMethodeSmtp(const TypeParametresSmtp& AParametres) : TImplemente(true), FParametres(AParametres) {}

TMethodeSmtp::~TMethodeSmtp() = default;

void TMethodeSmtp::DemanderInterruption(const String&) {}

// Held by a counted reference, unlike the tracer, which is a bare pointer and must outlive the
// sending.
void TMethodeSmtp::SetProgression(IProgression* AProgression) { FProgression = TRef(AProgression); }

TRef<IResultat> TMethodeSmtp::EnvoyerCourriers(const TypeCourriersSmtp& ACourriers, ICallbackEMail* ACallback,
                                               bool /*APrioritaire*/) {
  TRef<TResultatEnvoiCourriersHtml> LResultat = NouveauRef<TResultatEnvoiCourriersHtml>();
  LResultat->SetAvecCopies(FParametres.GetInfoExpediteur().ConserverUneCopie);
  TRef<ICallBackClientSmtp> LCallBack =
      NouveauRef<TCallBackClientSmtpEnvoiCourriersHtml>(ACourriers, LResultat.Get(), FProgression.Get(), FTraceur);
  // Blocks until the dialogue is over, so the result is complete when it reaches ACallback. An
  // exception raised here leaves the method at once: no result is answered and SurFinEnvoi is not
  // called.
  Envoyer(LCallBack.Get());
  TRef<IResultat> r = TRef(static_cast<IResultat*>(LResultat.Get()));
  if (ACallback) ACallback->SurFinEnvoi(r.Get(), String());
  return r;
}

// --- TCallBackClientSmtpEnvoiCourriersHtml

TCallBackClientSmtpEnvoiCourriersHtml::TCallBackClientSmtpEnvoiCourriersHtml(TypeCourriersSmtp ACourriers,
                                                                             TResultatEnvoiCourriersHtml* AResultat,
                                                                             IProgression* AProgression,
                                                                             TCustomTraceur* ATraceur)
    : TImplemente(true),
      FCourriers(std::move(ACourriers)),
      FResultatRef(static_cast<IResultat*>(AResultat)),
      FResultat(AResultat),
      FProgression(AProgression),
      FTraceur(ATraceur) {}

TCallBackClientSmtpEnvoiCourriersHtml::~TCallBackClientSmtpEnvoiCourriersHtml() = default;

void TCallBackClientSmtpEnvoiCourriersHtml::DemanderApprovisionement(TypeCourriersSmtp& ACourriers) {
  ACourriers = std::move(FCourriers);
  // A moved-from array has no guaranteed content; clearing it makes a second request answer an
  // empty array, which tells the client that no mail remains.
  FCourriers.clear();
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterTrace(const String& ATrace) {
  if (FTraceur) FTraceur->TracerChaine(ATrace);
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterErreur(const String& AErreur) {
  TraiterTrace(AErreur);
  // The result takes its own count of the error.
  FResultat->AjouterSousResultat(TRef<IErreur>(NouveauRef<TErreur>(true, AErreur)).Get());
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterEchecCourrierEnvoye(const String& AErreur,
                                                                       const TypeCourrierSmtp& ACourrier) {
  String LErreur = AErreur;
  // A cancelled mail comes with an empty text, which must stay empty: neither the complement nor a
  // trace is added, yet the mail is still counted as a failure with its recipients.
  if (!LErreur.empty()) {
    LErreur += ACourrier.ComplErreur;
    TraiterTrace(LErreur);
  }
  FResultat->CompterEchec(LErreur, DestinatairesEnChaines(ACourrier.Destinataires));
}

void TCallBackClientSmtpEnvoiCourriersHtml::TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) {
  FResultat->CompterEnvoi();
  // Advances on successes only: with three mails of which the second fails, the indicator receives
  // 1 and then 2.
  if (FProgression) FProgression->SetValeur(++FValeurProgression);
}
