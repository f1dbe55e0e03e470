// Two reusable application services.
//
// TServiceOrvikActualisation refreshes its subscribers every given number of
// seconds from the idle turns of the main loop, and on demand. Subscribers
// refreshed only periodically (and by forced refreshes) are kept apart from
// those refreshed at every refresh. Nothing is refreshed while a drop-down list
// is open (the graphical layer says when). While active, a loop timer of the
// period wakes the loop, so the refresh comes even when nothing else happens.
// A refresher is made with NouvelleActualisation, which gives its owner
// (TPossedeActualisation): when the owner goes, the refresher stops at once
// (its subscribers forgotten, out of the application services) and is freed
// then, or at the end of a refresh under way.
//
// TServiceTraitementLongBloquantThreadSecondaire runs a long blocking treatment
// on a worker thread (made by its subclass) and finishes it on the main thread
// at the first idle turn after the worker ended. A worker that outlives its
// stop delay is kept and joined when the application object goes.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ServicesApplication.h"
#include "platform/ClasseThread.h"

class TMinuterieBoucle;
class TThread;

struct IActualisable : IInterface {
  ORVIK_INTERFACE(IActualisable, IInterface, "{4A9C3747-3532-4017-B1C4-A976183B9E78}")
  virtual void Actualiser() = 0;
};

// Whether the focused control is a drop-down list shown open (installed by the graphical layer).
void DefinirListeDeroulanteOuverte(std::function<bool()> AFonction);

class TServiceOrvikActualisation : public TImplemente<TObjetInterfacable, IServiceOrvik> {
 public:
  // Registered (idle, indifferent priority), inactive. Made by NouvelleActualisation.
  explicit TServiceOrvikActualisation(int32_t APeriodeSecondes);

  bool GetActif() override { return FActif; }
  // A change of state makes the next idle turn refresh.
  void SetActif(bool AValeur) override;
  // The periodic step: refreshes when due; always done.
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override { --FCompteurEntrees; }

  void Abonner(IActualisable* AActualisable, bool APeriodiqueSeulement);
  void Desabonner(IActualisable* AActualisable, bool APeriodiqueSeulement);
  // One refresh now: the periodic subscribers too when ATout.
  void Actualiser(bool ATout);
  // Forgets the subscribers, deactivates, leaves the application services.
  void Arreter();
  // How its owner ends it: Arreter, then the object is freed now, or at its last release.
  struct TFin {
    static void Finir(TObjetInterfacable* AObjet) noexcept;
  };

  int32_t GetPeriode() const { return FPeriode; }
  int64_t GetProchaineActualisation() const { return FProchaineActualisation; }
  // The clock (ms); TickCountCourant unless a test gives its own.
  std::function<int64_t()> Horloge;
  // Run at the start of each refresh, before the subscribers (what they read afresh is forgotten there).
  std::function<void()> AvantActualisation;

 private:
  bool FActif = false;
  int32_t FCompteurEntrees = 0;
  int32_t FPeriode;
  int64_t FProchaineActualisation = 0;
  std::vector<TRef<IActualisable>> FAbonnesPeriodiques;
  std::vector<TRef<IActualisable>> FAbonnes;
  std::unique_ptr<TMinuterieBoucle> FReveil;
};

// The owner of a refresher: ends it with Arreter, then lets it go.
using TPossedeActualisation = TPossede<TServiceOrvikActualisation, TServiceOrvikActualisation::TFin>;
// An owner that only lets it go would leave it registered and refreshing: refused.
template <>
class TPossede<TServiceOrvikActualisation, possede_detail::TFinPartage>;

// A refresher of that period (seconds), registered and inactive, and its owner.
TPossedeActualisation NouvelleActualisation(int32_t APeriodeSecondes);

class TServiceTraitementLongBloquantThreadSecondaire : public TImplemente<TObjetInterfacable, IServiceOrvik> {
 public:
  TServiceTraitementLongBloquantThreadSecondaire() : TImplemente(true) {}

  // Registers the service (idle, indifferent priority, active); the subclass
  // calls it once FThread is made and started.
  void Demarrer();

  // Whether a worker exists.
  bool GetActif() override { return static_cast<bool>(FThread); }
  // False while a worker exists: asks it to stop and waits for its end at most
  // FDelaiArret ms; a worker still running then is kept, and joined when the
  // application object goes (the early finalisation).
  void SetActif(bool AValeur) override;
  // The completion step: once the worker has ended, TraiterFinThread, the
  // worker freed, then ApresFinThread. Always done.
  bool Executer() override;
  bool Entrer() override;
  void Sortir() override { --FCompteurEntrees; }

  static constexpr int64_t CDelaiArretThread = 10000;

 protected:
  ~TServiceTraitementLongBloquantThreadSecondaire() override;
  // Uses the finished worker's outcome (main thread).
  virtual void TraiterFinThread() = 0;
  virtual void ApresFinThread() {}

  std::unique_ptr<TThread> FThread;
  int64_t FDelaiArret = CDelaiArretThread;

 private:
  int32_t FCompteurEntrees = 0;
};

// How many workers outlived their stop delay and wait to be joined.
size_t NombreTraitementsLongsAbandonnes();
