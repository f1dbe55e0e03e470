// Fan-out of plain C++ subscriber interfaces.
//
// TDiffuseurAbonnes<T> keeps subscribers of interface T in order and hands one
// call to each of them through `Diffuser`; it serves subscriber interfaces whose
// methods take local objects (an interlocutor, a Boolean by reference) and are
// therefore never called across a channel. Calls are queued first-in first-out:
// a subscriber that fires a fan-out of the same diffuser from inside its call
// appends behind the calls already queued, which all run before that
// subscriber's call returns. Under geiAbandonner the first exception skips the
// remaining calls of its fan-out and is raised to the caller once the queue is
// drained; under geiPoursuivre exceptions are swallowed (a `_GraveNePasIgnorer`
// one is still raised). While suspended, calls
// are dropped. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "base/Interfaces.h"
#include "communication/InvocationMultiple.h"
template <class T>
class TDiffuseurAbonnes {
 public:
  explicit TDiffuseurAbonnes(TypeGestionExceptionInvocationMultiple AGestion = geiAbandonner)
      : FGestionException(AGestion) {}
  TDiffuseurAbonnes(const TDiffuseurAbonnes&) = delete;
  TDiffuseurAbonnes& operator=(const TDiffuseurAbonnes&) = delete;

  int32_t NombreAbonnes() const { return static_cast<int32_t>(FAbonnes.size()); }
  // False (nothing changes) when AAbonne is already subscribed.
  bool Abonner(T* AAbonne, bool AEnTete = false) {
    if (!AAbonne || Position(AAbonne) != FAbonnes.end()) return false;
    if (AEnTete)
      FAbonnes.insert(FAbonnes.begin(), TRef<T>(AAbonne));
    else
      FAbonnes.push_back(TRef<T>(AAbonne));
    return true;
  }
  bool Desabonner(T* AAbonne) {
    auto it = Position(AAbonne);
    if (it == FAbonnes.end()) return false;
    FAbonnes.erase(it);
    return true;
  }
  void Vider() { FAbonnes.clear(); }
  void Suspendre() { ++FSuspensions; }
  void Reprendre() { --FSuspensions; }

  // Calls AAppel(subscriber) for every subscriber, in list order.
  void Diffuser(const std::function<void(T&)>& AAppel) {
    if (FSuspensions != 0) return;
    auto LException = std::make_shared<std::exception_ptr>();
    for (const auto& a : FAbonnes) FPile.push_back(TAppel{a, AAppel, LException});
    while (!FPile.empty()) {
      TAppel LAppel = std::move(FPile.front());
      FPile.pop_front();
      if (FGestionException == geiAbandonner && *LAppel.Exception) continue;
      try {
        LAppel.Action(*LAppel.Abonne);
      } catch (const Exception& e) {
        // A wiring fault is never swallowed, whatever the policy.
        if ((FGestionException == geiAbandonner || EstGraveNePasIgnorer(e)) && !*LAppel.Exception)
          *LAppel.Exception = std::current_exception();
      }
    }
    if (*LException) std::rethrow_exception(*LException);
  }

 private:
  struct TAppel {
    TRef<T> Abonne;
    std::function<void(T&)> Action;
    std::shared_ptr<std::exception_ptr> Exception;
  };
  typename std::vector<TRef<T>>::iterator Position(T* AAbonne) {
    return std::find_if(FAbonnes.begin(), FAbonnes.end(), [&](const TRef<T>& r) { return r.Get() == AAbonne; });
  }

  TypeGestionExceptionInvocationMultiple FGestionException;
  std::vector<TRef<T>> FAbonnes;
  std::deque<TAppel> FPile;
  int32_t FSuspensions = 0;
};

// TGestionnaireInvocateursMultiplesCS (the multicast proxies of an interlocutor) is in InvocationMultiple.h.
