// A clock of waits that sleeps for nobody: a bounded sleep moves its time on by
// the bound at once, so a wait of seconds ends as soon as its condition sees
// the deadline passed; an unbounded sleep still waits for a real wake-up.
//
//   TRef<THorlogeVirtuelle> LHorloge = NouveauRef<THorlogeVirtuelle>();
//   TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false, LHorloge.Get());
//   AttendreDelai(LAttente.Get(), 3000);  // no real time spent
#pragma once

#include <atomic>
#include <cstdint>

#include "base/Attente.h"
#include "base/KVTickCount.h"

class THorlogeVirtuelle : public TImplemente<TObjetInterfacableAtomique, IHorlogeAttente> {
 public:
  int64_t Maintenant() override { return FMaintenant.load(); }
  uint32_t BorneSommeil(uint32_t ABorne) override {
    if (ABorne == INFINITE) return INFINITE;
    FMaintenant += ABorne;
    ++FSommeils;
    return 0;
  }
  // The bounded sleeps it has stood for.
  int32_t Sommeils() const { return FSommeils.load(); }

 private:
  std::atomic<int64_t> FMaintenant{1'000'000};
  std::atomic<int32_t> FSommeils{0};
};
