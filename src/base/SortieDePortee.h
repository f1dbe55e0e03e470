// Actions run when a scope ends, in the place of catch (...) { restore; throw; }:
// SurSortie runs its action at every exit, SurEchec only when an exception
// leaves the scope (to undo what was begun before the failure).
//
//   const TDrawOptions LOptions = FDrawOptions;
//   const auto LRestaurer = SurSortie([&] { FDrawOptions = LOptions; });
//
//   auto LAnnuler = SurEchec([&] { LTransaction->Terminer(false); });
//   Envoyer();             // raises: the transaction ends, the error goes on
//   LAnnuler.Abandonner();  // from here on, a failure no longer undoes it
//
// Actions run in the reverse order of their helpers, like destructors. An
// action does not raise: what it raises is reported like a destructor's error
// (SignalerErreurDestructeur) and the exception under way, if any, goes on.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "Exceptions.h"

template <class F, bool ASurEchecSeul>
class TSortieDePortee {
 public:
  explicit TSortieDePortee(F AAction) noexcept(std::is_nothrow_move_constructible_v<F>)
      : FAction(std::move(AAction)), FExceptions(std::uncaught_exceptions()) {}
  TSortieDePortee(const TSortieDePortee&) = delete;
  TSortieDePortee& operator=(const TSortieDePortee&) = delete;
  ~TSortieDePortee() {
    if (!FActive) return;
    if (ASurEchecSeul && std::uncaught_exceptions() <= FExceptions) return;
    SansLever("TSortieDePortee", FAction);
  }

  // The action will not run.
  void Abandonner() noexcept { FActive = false; }

 private:
  F FAction;
  int FExceptions;  // exceptions under way when the scope began
  bool FActive = true;
};

template <class F>
[[nodiscard]] TSortieDePortee<std::decay_t<F>, false> SurSortie(F&& AAction) {
  return TSortieDePortee<std::decay_t<F>, false>(std::forward<F>(AAction));
}

template <class F>
[[nodiscard]] TSortieDePortee<std::decay_t<F>, true> SurEchec(F&& AAction) {
  return TSortieDePortee<std::decay_t<F>, true>(std::forward<F>(AAction));
}
