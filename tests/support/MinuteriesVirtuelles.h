// Control timers that move only when told: installed in the graphic
// environment for the life of the object, they tick when the test advances
// their time (Avancer), in the order of their deadlines, each tick at its own
// moment; nothing waits for real time.
//
//   TEnvironnementGraphiqueTemporaire LEnv;
//   TMinuteriesVirtuelles LTemps;   // after LEnv
//   ... press a button ...
//   LTemps.Avancer(450);            // the ticks of 150, 300 and 450 ms run
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/EnvironnementGraphique.h"
#include "drawing/MinuterieControle.h"

class TMinuteriesVirtuelles {
 public:
  TMinuteriesVirtuelles() {
    EnvironnementGraphique().CreerMinuterie = [this](std::function<void()> ATop) {
      auto M = std::make_unique<TMinuterie>(*this, std::move(ATop));
      FMinuteries.push_back(M.get());
      return std::unique_ptr<TMinuterieControle>(std::move(M));
    };
  }
  ~TMinuteriesVirtuelles() {
    for (TMinuterie* M : FMinuteries) M->FTemps = nullptr;
    EnvironnementGraphique().CreerMinuterie = nullptr;
  }
  TMinuteriesVirtuelles(const TMinuteriesVirtuelles&) = delete;
  TMinuteriesVirtuelles& operator=(const TMinuteriesVirtuelles&) = delete;

  int64_t Maintenant() const { return FMaintenant; }
  // Moves time on by the delay, running every tick due on the way.
  void Avancer(int64_t ADelaiMs) {
    const int64_t LFin = FMaintenant + ADelaiMs;
    for (;;) {
      TMinuterie* LProchaine = nullptr;
      for (TMinuterie* M : FMinuteries)
        if (M->FActive && M->FEcheance <= LFin && (LProchaine == nullptr || M->FEcheance < LProchaine->FEcheance))
          LProchaine = M;
      if (LProchaine == nullptr) break;
      FMaintenant = LProchaine->FEcheance;
      LProchaine->FEcheance += LProchaine->FIntervalle;
      LProchaine->FTop();
    }
    FMaintenant = LFin;
  }
  // Timers running now.
  int32_t NombreActives() const {
    return static_cast<int32_t>(
        std::count_if(FMinuteries.begin(), FMinuteries.end(), [](TMinuterie* M) { return M->FActive; }));
  }

 private:
  class TMinuterie : public TMinuterieControle {
   public:
    TMinuterie(TMinuteriesVirtuelles& ATemps, std::function<void()> ATop) : FTemps(&ATemps), FTop(std::move(ATop)) {}
    ~TMinuterie() override {
      if (FTemps != nullptr) std::erase(FTemps->FMinuteries, this);
    }
    void Demarrer(int32_t AIntervalleMs) override {
      FIntervalle = std::max<int32_t>(1, AIntervalleMs);
      FEcheance = (FTemps != nullptr ? FTemps->FMaintenant : 0) + FIntervalle;
      FActive = true;
    }
    void Arreter() override { FActive = false; }
    bool Active() const override { return FActive; }

    TMinuteriesVirtuelles* FTemps;
    std::function<void()> FTop;
    int64_t FEcheance = 0;
    int32_t FIntervalle = 1;
    bool FActive = false;
  };

  std::vector<TMinuterie*> FMinuteries;
  int64_t FMaintenant = 0;
};
