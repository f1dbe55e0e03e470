/*
 * Turns an hour of the day into a tick-count deadline and compares it with the clock at each idle
 * run. SetProchaineMaj fixes the deadline, Tick sends each kind of notice at most once per
 * schedule, and AnnulerMaj only records that a cancellation is owed, which Tick then delivers.
 * MajProgrammee answers from the same deadline without touching the notice flags.
 */
#include "NotificateurMajProgrammee.h"

#include <cmath>

#include "base/Exceptions.h"

namespace {

class TServiceOrvikNotificateurMajProgrammee : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceOrvikNotificateurMajProgrammee(TNotificateurMajProgrammee* ANotificateur)
      : TServiceOrvikNonReentrant(true), FNotificateur(ANotificateur) {}
  bool Executer() override {
    if (FNotificateur) FNotificateur->Tick();
    return true;
  }
  // Cuts the link to the notifier: the service is reference-counted and may outlive it, and a late
  // Executer then does nothing.
  void Oublier() { FNotificateur = nullptr; }

 private:
  TNotificateurMajProgrammee* FNotificateur;
};

constexpr double CMsParJourMajProgrammee = 86'400'000.0;

}  // namespace

THorlogeMajProgrammee THorlogeMajProgrammee::Systeme() {
  return {[] { return TickCountCourant(); }, [] { return DateHeureDepuisTickCount(TickCountCourant(), false); }};
}

TNotificateurMajProgrammee::TNotificateurMajProgrammee(IAbonneClientSvcMaj* AAbonne, THorlogeMajProgrammee AHorloge)
    : FAbonne(AAbonne), FHorloge(std::move(AHorloge)) {
  FService = NouveauRef<TServiceOrvikNotificateurMajProgrammee>(this);
  TServicesApplication::Ajouter(FService.Get(), dsiIdle, psiIndifferent, true);
}

TNotificateurMajProgrammee::~TNotificateurMajProgrammee() {
  SansLever("~TNotificateurMajProgrammee", [&] {
    static_cast<TServiceOrvikNotificateurMajProgrammee*>(FService.Get())->Oublier();
    FService->SetActif(false);
    TServicesApplication::Enlever(FService.Get());
  });
}

// The short limit is tested first because such times also pass the long one. 200,000 ms gives
// ndmDelaiCourt, 3,600,000 gives ndmDelaiLong and 7,200,001 gives false; a negative time counts as
// short.
bool TNotificateurMajProgrammee::NatureDelai(int64_t ATempsRestant, TypeNatureDelaiAvantMaj& ANature) {
  if (ATempsRestant <= CDelaiNoticeCourteMajProgrammee) {
    ANature = ndmDelaiCourt;
    return true;
  }
  if (ATempsRestant <= CDelaiNoticeLongueMajProgrammee) {
    ANature = ndmDelaiLong;
    return true;
  }
  return false;
}

void TNotificateurMajProgrammee::SetProchaineMaj(uint8_t AProduit, uint8_t AGenreApp, const TypeVersion& AVersion,
                                                 int32_t AHeureMaj) {
  FVersion = AVersion;
  if (AHeureMaj == FHeureMaj) return;
  // Clears the notices of the old hour before the new one is stored, so the new schedule gives its
  // own.
  AnnulerMaj();
  FProduit = AProduit;
  FGenreApp = AGenreApp;
  FHeureMaj = AHeureMaj;
  const TDateTime LMaintenant = FHorloge.DateHeureLocale();
  // A TDateTime counts days, so minutes are divided by 1440. At 23:50 with AHeureMaj 30, today's
  // 00:30 is past, one day is added, and the deadline lies 40 minutes, or 2,400,000 ms, ahead.
  TDateTime LMoment = std::floor(LMaintenant) + AHeureMaj / 1440.0;
  if (LMaintenant >= LMoment) LMoment += 1;
  // From here on the schedule lives in ticks: a later change of the local time does not move it.
  FTickcountProchaineMaj =
      FHorloge.TickCount() + static_cast<int64_t>(std::llround((LMoment - LMaintenant) * CMsParJourMajProgrammee));
}

void TNotificateurMajProgrammee::AnnulerMaj() {
  FHeureMaj = -1;
  for (bool& n : FNotifieDeMajProgrammee)
    if (n) {
      n = false;
      FNotifierMajAnnulee = true;
    }
}

bool TNotificateurMajProgrammee::MajProgrammee(TypeMajProgrammee& AMaj) {
  AMaj.Version = TypeVersion();
  if (FHeureMaj == -1) return false;
  const int64_t LReste = TempsRestant();
  // Up to 3 minutes past the time the update still counts as scheduled, so NbSecondesAvantMaj can
  // be negative: -60,000 ms gives -60.
  if (LReste <= CRetardAbandonMajProgrammee) return false;
  TypeNatureDelaiAvantMaj LNature{};
  if (!NatureDelai(LReste, LNature)) return false;
  AMaj.Produit = FProduit;
  AMaj.GenreApp = FGenreApp;
  AMaj.Version = FVersion;
  AMaj.NbSecondesAvantMaj = static_cast<int32_t>(LReste / 1000);
  AMaj.NatureDelai = LNature;
  return true;
}

void TNotificateurMajProgrammee::Tick() {
  if (FHeureMaj != -1) {
    const int64_t LReste = TempsRestant();
    TypeNatureDelaiAvantMaj LNature{};
    if (LReste <= CRetardAbandonMajProgrammee) {
      // When a notice had been given, this sets FNotifierMajAnnulee, which the test below reads in
      // the same tick.
      AnnulerMaj();
    } else if (NatureDelai(LReste, LNature) && !FNotifieDeMajProgrammee[static_cast<size_t>(LNature)]) {
      // Marked before the subscriber is called, so an exception or a nested Tick does not send the
      // same notice again.
      FNotifieDeMajProgrammee[static_cast<size_t>(LNature)] = true;
      // A new notice replaces a pending cancellation: moving the update to an hour whose notice is
      // already due sends SurMajProgrammee without SurMajAnnulee.
      FNotifierMajAnnulee = false;
      if (FAbonne)
        FAbonne->SurMajProgrammee(FProduit, FGenreApp, FVersion.Numeros, static_cast<int32_t>(LReste / 1000), LNature);
    }
  }
  if (FNotifierMajAnnulee) {
    FNotifierMajAnnulee = false;
    if (FAbonne) FAbonne->SurMajAnnulee();
  }
}
