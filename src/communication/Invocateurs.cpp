/*
 * Turns a proxy's call into requests sent through an interlocutor, and makes the synchronous ones
 * wait for their answer. A service call registers a subscriber with the response manager, sends
 * under the id it gets, then waits on a condition that is the subscriber itself: the manager's
 * calls fill it in and end the wait. Callback and notification calls return an empty result as
 * soon as they are sent. The callback invoker also follows the departure of its client through a
 * subscription, so that it stops sending once that client has gone.
 */
#include "communication/Invocateurs.h"

#include "base/SortieDePortee.h"
#include "communication/DiffuseurAbonnes.h"

namespace {
// Added by the invokers (meanings in Interlocuteur.h).
constexpr int32_t CBitsCallback = AutorisationSansReponse | AutorisationRoutageSilencieux;
// Or-ed into the caller's word for each notification, so a call cannot leave them out.
constexpr int32_t CBitsNotification = AutorisationRoutageSilencieux | AutorisationNotificationCS;
}  // namespace

void TAbonneReponseServiceInvocableSynchrone::TraiterReponse(int32_t, IContexteSerialisation*, TVueOctets AParametres,
                                                             int32_t) {
  // The answer is read from the array it arrived in, taken over (a copy only when it lies elsewhere).
  FReponse = TTrameEnLivraison::Garder(AParametres);
}

// Only stored: the wait goes on until Terminer or an interruption, and Attendre raises it on the
// waiting caller's side.
void TAbonneReponseServiceInvocableSynchrone::TraiterException(std::exception_ptr AException) {
  FExceptionRecue = std::move(AException);
}

// An interruption also sets FTermine, so an end that comes after it changes nothing and Attendre
// still raises EAbort.
void TAbonneReponseServiceInvocableSynchrone::Terminer(bool AErreur, const String& AMessage) {
  if (FTermine) return;
  FTermine = true;
  // The message serves only when no exception came before: after TraiterException(e),
  // Terminer(true, "x") keeps e.
  if (AErreur && !FExceptionRecue) FExceptionRecue = std::make_exception_ptr(Exception(AMessage));
}

// Asked by the wait, and changes state: an application stop ends an interruptible exchange here.
// With AutorisationNonInterruptible the stop is ignored and only Terminer ends the wait.
bool TAbonneReponseServiceInvocableSynchrone::EstAtteinte(bool AArretDemande, bool) {
  if (AArretDemande && FInterruptible && !FTermine) {
    FInterrompu = true;
    FTermine = true;
  }
  return FTermine;
}

TOctetsRecus TAbonneReponseServiceInvocableSynchrone::Attendre(IAttente* AAttente, int32_t ADelai) {
  AAttente->Attendre(this, ADelai);
  // Tested before the interruption: an exception already received wins over EAbort.
  if (FExceptionRecue) std::rethrow_exception(FExceptionRecue);
  if (FInterrompu) throw EAbort(ChargerRessource(SAttenteInterrompue));
  // Waited for once per exchange: the answer is handed over, not copied.
  return std::move(FReponse);
}

TOctetsRecus TInvocateurServiceInterlocuteur::Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                       TVueOctets AParametres, int32_t AAutorisations,
                                                       bool AAsynchrone) {
  const TGUID LSource = FInterlocuteur->GetIdentifiant();
  const TBytes LAnnexe = FInterlocuteur->GetDonneesAnnexes(AAutorisations);
  // Exchange id 0: nothing is registered, so no answer could be matched to this call.
  if (AAsynchrone) {
    FInterlocuteur->EnvoyerRequete(LSource, FDestination, 0, AAutorisations, AGuidService, AIndiceMethode, AParametres,
                                   LAnnexe);
    return {};
  }
  // This reference keeps the subscriber alive until Attendre has read the result, whatever the
  // manager does with its own.
  TRef<TAbonneReponseServiceInvocableSynchrone> LAbonne(
      NouveauRef<TAbonneReponseServiceInvocableSynchrone>((AAutorisations & AutorisationNonInterruptible) == 0));
  TRef<IGestionnaireReponsesServicesInvocables> LGestionnaire = FInterlocuteur->GetGestionnaireReponses();
  // Registered before sending: the request carries this id, and over a channel that delivers at
  // once the answer may come before EnvoyerRequete returns.
  const int32_t LId = LGestionnaire->Enregistrer(LAbonne.Get());
  {
    // Nothing was sent when the request fails: the exchange ends here, once.
    auto LAnnuler = SurEchec([&] { LGestionnaire->Annuler(LId, false, String()); });
    FInterlocuteur->EnvoyerRequete(LSource, FDestination, LId, AAutorisations, AGuidService, AIndiceMethode,
                                   AParametres, LAnnexe);
  }
  if (!FSuperviseur) return LAbonne->Attendre(FAttente.Get(), 0);
  // The supervisor may interrupt the exchange: the wait asks again at least every 500 ms.
  FSuperviseur->EnregistrerEchange(FInterlocuteur.Get(), LSource, FDestination, LId, AAutorisations);
  // Runs on every way out of the wait, including the peer's exception and EAbort, so the
  // supervisor does not keep an exchange that is over.
  const auto LRetrait = SurSortie([&] { FSuperviseur->RetirerEchange(FInterlocuteur.Get(), LId); });
  return LAbonne->Attendre(FAttente.Get(), 500);
}

// Hears of every identifier removed, hence the comparison. Closing only sets a flag: later calls
// raise, and the destructor sends no end of registration.
void TAbonneInterlocuteurPourCallback::SurSuppressionIdentifiantImage(const TGUID& AIdentifiant) {
  if (FInvocateur != nullptr && AIdentifiant == FInvocateur->Destination() && !FInvocateur->Ferme())
    FInvocateur->Fermer();
}

TInvocateurCallbackInterlocuteur::TInvocateurCallbackInterlocuteur(IInterlocuteur* AInterlocuteur, uint32_t ATypeClient,
                                                                   const TGUID& ADestination, int32_t AIdCallback,
                                                                   int32_t AAutorisations)
    : TInvocateurInterlocuteur(AInterlocuteur, ATypeClient, true),
      FDestination(ADestination),
      FIdCallback(AIdCallback),
      FAutorisations(AAutorisations | CBitsCallback),
      FAbonne(NouveauRef<TAbonneInterlocuteurPourCallback>(this)) {
  FInterlocuteur->GetAbonnes()->Abonner(FAbonne.Get(), false);
}

TInvocateurCallbackInterlocuteur::~TInvocateurCallbackInterlocuteur() {
  // Before unsubscribing: the subscriber is counted and may outlive this object, while its pointer
  // back is not.
  FAbonne->Detacher();
  SansLever("~TInvocateurCallbackInterlocuteur", [&] { FInterlocuteur->GetAbonnes()->Desabonner(FAbonne.Get()); });
  if (FFerme) return;
  try {
    // Caught here because an exception leaving a destructor ends the program.
    FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), FDestination, FIdCallback, FAutorisations, TGUID(),
                                   -1, {}, FInterlocuteur->GetDonneesAnnexes(FAutorisations));
  } catch (const Exception&) {  // the client is unreachable: its registration ends with its channel
  }
}

TOctetsRecus TInvocateurCallbackInterlocuteur::Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                        TVueOctets AParametres, int32_t AAutorisations, bool) {
  if (FFerme) throw Exception(ChargerRessource(SCanalCommunicationFerme));
  // FAutorisations already holds CBitsCallback, so whatever the caller passes, the call goes out
  // marked as expecting no answer. FIdCallback names the client's registration, not an exchange to
  // wait for.
  const int32_t LFlags = AAutorisations | FAutorisations;
  FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), FDestination, FIdCallback, LFlags, AGuidService,
                                 AIndiceMethode, AParametres, FInterlocuteur->GetDonneesAnnexes(LFlags));
  return {};
}

TOctetsRecus TInvocateurNotificationInterlocuteur::Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode,
                                                            TVueOctets AParametres, int32_t AAutorisations, bool) {
  const int32_t LFlags = AAutorisations | CBitsNotification;
  // Source and annex are computed once and shared by all the targets; only the acceptance test is
  // made for each.
  const TBytes LAnnexe = FInterlocuteur->GetDonneesAnnexes(LFlags);
  const TGUID LSource = FInterlocuteur->GetIdentifiant();
  struct TFiltre {
    IInterlocuteur* I;
    bool Remettre;
    ~TFiltre() {
      if (Remettre) I->SetIdFiltreNotifications(TGUID());
    }
  } LFiltre{FInterlocuteur.Get(), (AAutorisations & AutorisationNotificationFiltree) != 0};
  // For a filtered notification, LFiltre puts the interlocutor's filter back to the null
  // identifier on leaving, even when a sending raises; otherwise the filter is left alone.
  for (const TGUID& LCible : FInterlocuteur->GetIdentifiantsImage())
    if (FInterlocuteur->AutoriserEnvoiNotification(LCible, LFlags))
      FInterlocuteur->EnvoyerRequete(LSource, LCible, 0, LFlags, AGuidService, AIndiceMethode, AParametres, LAnnexe);
  return {};
}

TRef<IInvocateurService> TFabriqueInvocateursInterlocuteurs::CreerInvocateur(IInterlocuteur* AInterlocuteur,
                                                                             const TGUID& ADestination,
                                                                             int32_t AIdCallback,
                                                                             int32_t AAutorisations) {
  // The id alone decides: 0 gives a service invoker, 7 a callback invoker for registration 7.
  if (AIdCallback != 0)
    return NouveauRef<TInvocateurCallbackInterlocuteur>(AInterlocuteur, FTypeClient, ADestination, AIdCallback,
                                                        AAutorisations);
  // AAutorisations is not used here: a service invoker takes its word from each call.
  return NouveauRef<TInvocateurServiceInterlocuteur>(AInterlocuteur, FTypeClient, ADestination, FAttente.Get(),
                                                     FSuperviseur.Get());
}

TRef<IInvocateurService> TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(IInterlocuteur* AInterlocuteur,
                                                                                         uint32_t ATypeClient) {
  return NouveauRef<TInvocateurNotificationInterlocuteur>(AInterlocuteur, ATypeClient);
}

// The waiting mode is fixed when the proxy is made, not per call. Only the service invoker heeds
// it; the other two never wait.
TOctetsRecus TInvocateurPourService::Invoquer(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                                              int32_t AAutorisations) {
  return FInvocateur->Invoquer(AGuidService, AIndiceMethode, AParametres, AAutorisations, FAsynchrone);
}
