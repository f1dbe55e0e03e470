/*
 * Drives a progress display through an asynchronous factory, naming it by number in each call, and
 * limits how often values are sent. SetValeur keeps the latest value and sends it at once when the
 * interval has passed or a bound is reached; otherwise a timer sends it through FinPeriode.
 * Showing, hiding and destroying send a held value first, without waiting. The converter and
 * serialiser at the end let a factory travel as a callback and be wrapped again on arrival.
 */
#include "communication/FabriqueProgression.h"

#include <limits>

#include "base/BoucleApplication.h"
#include "base/KVTickCount.h"

namespace {
// Runs a call to a display that may be gone with its channel: its failure is dropped, unless grave.
template <class F>
void SansLeverSiPartenaireParti(F&& AAppel) noexcept {
  try {
    AAppel();
  } catch (const Exception& e) {
    // Reported rather than rethrown: an exception leaving a noexcept function would end the
    // program.
    if (EstGraveNePasIgnorer(e)) SignalerErreurDestructeur("~TProgressionFabriqueAsync");
  } catch (...) {
    SignalerErreurDestructeur("~TProgressionFabriqueAsync");
  }
}
}  // namespace

// FLocale is taken from the member because the parameter has been moved from. Members are
// initialised in declaration order, so FFabrique must be declared before FLocale, and FLocale
// before FOptions. Without the local interface the interruption option is removed, as there would
// be nothing to ask about it.
TProgressionFabriqueAsync::TProgressionFabriqueAsync(TRef<IFabriqueProgressionAsync> AFabrique, int32_t AObjet,
                                                     TKVPatienceOptions AOptions, const String& ACaption,
                                                     TTempsProgression ATemps)
    : TImplemente(true),
      FFabrique(std::move(AFabrique)),
      FLocale(Supports<IFabriqueProgressionAsyncLocale>(FFabrique.Get())),
      FTemps(std::move(ATemps)),
      FObjet(AObjet),
      FOptions(FLocale ? AOptions : AOptions.Sans(KVPOAvecInterruption)) {
  // Comes first, because the calls that follow name the display by this number.
  FFabrique->Instancier(FObjet);
  if (FOptions.Bits != 0) FFabrique->SetOptions(FObjet, FOptions.Bits);
  // An empty caption leaves the display's default title.
  if (!ACaption.empty()) FFabrique->SetChangeTitre(FObjet, ACaption);
}

TProgressionFabriqueAsync::~TProgressionFabriqueAsync() {
  // The timer goes first: its callback holds a bare pointer to this object and must not run while
  // the rest is released.
  SansLever("~TProgressionFabriqueAsync minuterie", [&] { FMinuterie.reset(); });
  // The client may be gone already (a closed channel): its displays went with it.
  SansLeverSiPartenaireParti([&] { EnvoyerValeurRetenue(); });
  // Guarded apart from the value above, so that a failure to send it does not prevent the release.
  SansLeverSiPartenaireParti([&] { FFabrique->Liberer(FObjet); });
}

int64_t TProgressionFabriqueAsync::Maintenant() const {
  return FTemps.Maintenant ? FTemps.Maintenant() : TickCountCourant();
}

// The tests run left to right, so a hidden display or a factory without the local interface
// answers false without a call.
bool TProgressionFabriqueAsync::InterruptionDemandee() { return FAffichee && FLocale && FLocale->Interruption(FObjet); }

void TProgressionFabriqueAsync::NettoyerInterruption() {
  if (FLocale) FLocale->NettoyerInterruption(FObjet);
}

TRect TProgressionFabriqueAsync::GetScreenRect() { return FLocale ? FLocale->GetScreenRect(FObjet) : TRect(); }

void TProgressionFabriqueAsync::Afficher() {
  if (FAffichee) return;
  // Set before the calls, so if one raises the display still counts as shown. The held value goes
  // ahead of Afficher, so the display is up to date when it appears.
  FAffichee = true;
  EnvoyerValeurRetenue();
  FFabrique->Afficher(FObjet);
}

void TProgressionFabriqueAsync::Masquer() {
  if (!FAffichee) return;
  FAffichee = false;
  EnvoyerValeurRetenue();
  FFabrique->Masquer(FObjet);
}

void TProgressionFabriqueAsync::SetValeur(int32_t AValeur) {
  bool LBorne = false;
  // An infinite display has no bounds, so its value is neither clamped nor treated as final.
  if (FOptions.Contient(KVPOInfinie)) {
    FValeur = AValeur;
  } else if (AValeur <= FValeurMin) {
    FValeur = FValeurMin;
    LBorne = true;
  } else if (AValeur >= FValeurMax) {
    FValeur = FValeurMax;
    LBorne = true;
  } else {
    FValeur = AValeur;
  }
  if (!ValeurRetenue()) return;
  const int64_t LMaintenant = Maintenant();
  // A bound goes out without waiting, so the end of the work shows immediately. Otherwise, with
  // the next sending allowed at 1000 and the time at 940, the timer is set for 60.
  if (!LBorne && LMaintenant < FProchainEnvoi) {
    ArmerMinuterie(FProchainEnvoi - LMaintenant);
    return;
  }
  EnvoyerValeur(LMaintenant);
}

void TProgressionFabriqueAsync::EnvoyerValeur(int64_t AMaintenant) {
  // The state is updated before the call, so a value whose sending raises already counts as sent
  // and the interval still runs.
  FProchainEnvoi = AMaintenant + CIntervalleValeursProgression;
  FDerniereValeurEnvoyee = FValeur;
  // An interval of 0 means idle, which is what ArmerMinuterie looks for; a pending tick has
  // nothing left to send.
  if (FMinuterie) FMinuterie->SetIntervalle(0);
  FFabrique->SetValeur(FObjet, FValeur);
}

void TProgressionFabriqueAsync::EnvoyerValeurRetenue() {
  if (ValeurRetenue()) EnvoyerValeur(Maintenant());
}

void TProgressionFabriqueAsync::ArmerMinuterie(int64_t ADelai) {
  if (!FMinuterie) {
    try {
      FMinuterie = FTemps.CreerMinuterie ? FTemps.CreerMinuterie([this] { FinPeriode(); })
                                         : TBoucleApplication::Get().CreerMinuterie([this] { FinPeriode(); });
    } catch (const Exception& e) {
      // Without a timer the value goes with the next call, or when the display is shown, hidden or released.
      if (EstGraveNePasIgnorer(e)) throw;
      return;
    }
  }
  // Armed only when idle, so a stream of values cannot keep pushing the deadline back. With the
  // deadline at 1000, a value at 940 arms it and one at 970 only replaces FValeur, which is what
  // goes at 1000. SetValeur calls this before the deadline, so the delay is above 0 and cannot be
  // taken for idle.
  if (FMinuterie && FMinuterie->GetIntervalle() == 0) FMinuterie->SetIntervalle(static_cast<uint32_t>(ADelai));
}

void TProgressionFabriqueAsync::FinPeriode() {
  // Makes the timer fire once for each arming, even when there is no value left to send.
  if (FMinuterie) FMinuterie->SetIntervalle(0);
  EnvoyerValeurRetenue();
}

int32_t TProgressionFabriqueAsync::GetValeurMin() { return FOptions.Contient(KVPOInfinie) ? 0 : FValeurMin; }

int32_t TProgressionFabriqueAsync::GetValeurMax() {
  return FOptions.Contient(KVPOInfinie) ? std::numeric_limits<int32_t>::max() : FValeurMax;
}

void TProgressionFabriqueAsync::SetValeurMin(int32_t AValeur) {
  if (AValeur == FValeurMin || FOptions.Contient(KVPOInfinie)) return;
  FValeurMin = AValeur;
  // Keeps the value within the new bound; only the bound itself is sent here.
  if (FValeur < AValeur) FValeur = AValeur;
  FFabrique->SetValeurMin(FObjet, AValeur);
}

void TProgressionFabriqueAsync::SetValeurMax(int32_t AValeur) {
  if (AValeur == FValeurMax || FOptions.Contient(KVPOInfinie)) return;
  FValeurMax = AValeur;
  if (FValeur > AValeur) FValeur = AValeur;
  FFabrique->SetValeurMax(FObjet, AValeur);
}

void TProgressionFabriqueAsync::Incrementer(int32_t APas) {
  // Goes through SetValeur and so is clamped and spaced out like any value: from 3, a decreasing
  // step of 5 with a minimum of 0 gives -2, kept as 0.
  SetValeur(FOptions.Contient(KVPODecroissant) ? FValeur - APas : FValeur + APas);
}

void TProgressionFabriqueAsync::SetOptions(TKVPatienceOptions AOptions) {
  // Removed before the comparison; otherwise asking again for an interruption that is not
  // available would look like a change and be sent each time.
  if (!FLocale) AOptions = AOptions.Sans(KVPOAvecInterruption);
  if (AOptions == FOptions) return;
  FOptions = AOptions;
  FFabrique->SetOptions(FObjet, FOptions.Bits);
}

TRef<IInterface> TConvertisseurFabriqueProgression::VersAsynchrone(IInterface* AValeur) {
  TRef<IFabriqueProgression> LFabrique = Supports<IFabriqueProgression>(AValeur);
  if (!LFabrique) return nullptr;
  return TRef<IInterface>(Supports<IFabriqueProgressionAsync>(LFabrique->GetFabriqueAsync()).Get());
}

TRef<IInterface> TConvertisseurFabriqueProgression::DepuisAsynchrone(IInterface* AProxy) {
  TRef<IFabriqueProgressionAsync> LAsync = Supports<IFabriqueProgressionAsync>(AProxy);
  if (!LAsync) return nullptr;
  return TRef<IInterface>(CreerFabriqueProgression(std::move(LAsync)).Get());
}

TRef<IProgression> TFabriqueProgression::CreerProgression(TKVPatienceOptions AOptions, const String& ATitre) {
  // Displays made here share one asynchronous factory, so each takes a new number to be told apart
  // by it.
  return TRef<IProgression>(
      NouveauRef<TProgressionFabriqueAsync>(FFabriqueAsync, ++FDernierObjet, AOptions, ATitre, FTemps).Get());
}

TRef<IFabriqueProgression> CreerFabriqueProgression(TRef<IFabriqueProgressionAsync> AFabriqueAsync,
                                                    TTempsProgression ATemps) {
  return TRef<IFabriqueProgression>(
      NouveauRef<TFabriqueProgression>(std::move(AFabriqueAsync), std::move(ATemps)).Get());
}

TRef<IConvertisseurInterfaceAsync> TSerialisateurFabriqueProgression::CreerConvertisseur() {
  return NouveauRef<TConvertisseurFabriqueProgression>();
}

void TSerialisateurFabriqueProgression::EcrireValeur(const void* AValeur, IFormatter* AFormateur) const {
  // AValeur must point to a TRef<IFabriqueProgression>, as the cast is unchecked; LireValeur makes
  // the same demand of its destination.
  TRef<IInterface> LAsync =
      FConvertisseur->VersAsynchrone(static_cast<const TRef<IFabriqueProgression>*>(AValeur)->Get());
  EcrireCallback(LAsync.Get(), DispatcheurDe<IFabriqueProgressionAsync>(), AFormateur);
}

void TSerialisateurFabriqueProgression::LireValeur(void* AValeur, IFormatter* AFormateur) const {
  TRef<IInterface> LProxy = LireCallback(DispatcheurDe<IFabriqueProgressionAsync>(), AFormateur);
  *static_cast<TRef<IFabriqueProgression>*>(AValeur) =
      LProxy ? Supports<IFabriqueProgression>(FConvertisseur->DepuisAsynchrone(LProxy.Get())) : nullptr;
}

TDescriptionSerialisateur TSerialisateurFabriqueProgression::Description() const {
  TDescriptionSerialisateur d = TSerialisateurParametreInterfaceBase::Description();
  // Not owned: the generated description lives as long as the program.
  d.InfoService = std::shared_ptr<const TInfoServiceInvocable>(&InfoService_IFabriqueProgressionAsync(),
                                                               [](const TInfoServiceInvocable*) {});
  return d;
}
