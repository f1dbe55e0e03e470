// The scheduled-update notice. When a silent update at a fixed time of day is
// due and a newer version is ready, the console will be stopped at that time:
// the notifier warns its subscriber twice before (2 hours and 5 minutes ahead),
// tells it when the schedule is called off, and answers at any moment whether
// an update is scheduled and how long remains.
//
// States: unscheduled (hour -1) -> scheduled (SetProchaineMaj) -> long notice
// given -> short notice given -> unscheduled again (AnnulerMaj, or 3 minutes
// past the time). Every return to unscheduled after a notice gives exactly one
// SurMajAnnulee at the next tick. The tick is an idle service of the main loop,
// registered while the notifier lives. Main thread only. Its clock is injected
// (THorlogeMajProgrammee), so tests move time by hand.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/KVTickCount.h"
#include "base/ServicesApplication.h"
#include "base/Version.h"
#include "updates/ClientSvcMaj.gen.h"

// The two clocks the notifier reads: the millisecond tick count and the local date and time.
struct THorlogeMajProgrammee {
  std::function<int64_t()> TickCount;
  std::function<TDateTime()> DateHeureLocale;
  // TickCountCourant and the local time of the machine.
  static THorlogeMajProgrammee Systeme();
};

inline constexpr int64_t CDelaiNoticeLongueMajProgrammee = 7'200'000;  // ms
inline constexpr int64_t CDelaiNoticeCourteMajProgrammee = 300'000;    // ms
// A schedule is dropped once the time left is this or less.
inline constexpr int64_t CRetardAbandonMajProgrammee = -180'000;  // ms

// What MajProgrammee answers.
struct TypeMajProgrammee {
  uint8_t Produit = 0;   // TypeProduitOrvikTessaline
  uint8_t GenreApp = 0;  // TypeGenreApplicationOrvik
  TypeVersion Version;
  int32_t NbSecondesAvantMaj = 0;
  TypeNatureDelaiAvantMaj NatureDelai = ndmDelaiLong;
};

class TNotificateurMajProgrammee {
 public:
  // AAbonne receives the notices (in practice the fan-out of the client's subscribers); not owned.
  explicit TNotificateurMajProgrammee(IAbonneClientSvcMaj* AAbonne,
                                      THorlogeMajProgrammee AHorloge = THorlogeMajProgrammee::Systeme());
  ~TNotificateurMajProgrammee();
  TNotificateurMajProgrammee(const TNotificateurMajProgrammee&) = delete;
  TNotificateurMajProgrammee& operator=(const TNotificateurMajProgrammee&) = delete;

  // Schedules an update at AHeureMaj minutes after midnight (local time): today when that time
  // is still ahead, else tomorrow. The same hour again keeps the schedule and the notices given
  // and changes only the version.
  void SetProchaineMaj(uint8_t AProduit, uint8_t AGenreApp, const TypeVersion& AVersion, int32_t AHeureMaj);
  void AnnulerMaj();
  // False when nothing is scheduled, when the schedule is overdue, or when more than 2 hours are left.
  bool MajProgrammee(TypeMajProgrammee& AMaj);
  // One run of the idle service: gives the notice due, drops an overdue schedule, tells of a cancellation.
  void Tick();

  int32_t GetHeureMaj() const { return FHeureMaj; }

 private:
  int64_t TempsRestant() const { return FTickcountProchaineMaj - FHorloge.TickCount(); }
  // Whether a notice is due for ATempsRestant, and which.
  static bool NatureDelai(int64_t ATempsRestant, TypeNatureDelaiAvantMaj& ANature);

  IAbonneClientSvcMaj* FAbonne;
  THorlogeMajProgrammee FHorloge;
  uint8_t FProduit = 0;
  uint8_t FGenreApp = 0;
  TypeVersion FVersion;
  int32_t FHeureMaj = -1;
  TRef<IServiceOrvik> FService;
  int64_t FTickcountProchaineMaj = 0;
  std::array<bool, 2> FNotifieDeMajProgrammee{};
  bool FNotifierMajAnnulee = false;
};
