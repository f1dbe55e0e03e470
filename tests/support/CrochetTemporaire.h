// A process-wide hook (docs/hooks.md) replaced for a scope: the constructor
// calls the hook's setter with the test's value, the destructor calls it again
// with the value the hook held before, whatever the test's end (a failed
// assertion, an exception). A test replaces a hook only through it, never with a
// setter call and a reset by hand.
//
//   const TCrochetTemporaire LResolveur(DefinirResolveurNomsHttp, MonResolveur, nullptr);
//   const TCrochetTemporaire LLanceur(DefinirLanceurUrl, MonLanceur);  // a setter returning the previous value
//
// The third argument is the value to put back: the hook's getter (read before
// the setter runs), or the library's default when the hook has none. A setter
// that returns the value it replaces needs no third argument.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

class TCrochetTemporaire {
 public:
  template <typename TRetour, typename TParametre>
  TCrochetTemporaire(TRetour (*ADefinir)(TParametre), std::type_identity_t<std::decay_t<TParametre>> AValeur,
                     std::type_identity_t<std::decay_t<TParametre>> APrecedent)
      : FRetablir([ADefinir, LPrecedent = std::move(APrecedent)]() mutable { ADefinir(std::move(LPrecedent)); }) {
    ADefinir(std::move(AValeur));
  }

  template <typename TRetour, typename TParametre>
  requires(!std::is_void_v<TRetour>)
      TCrochetTemporaire(TRetour (*ADefinir)(TParametre), std::type_identity_t<std::decay_t<TParametre>> AValeur)
      : FRetablir(
            [ADefinir, LPrecedent = ADefinir(std::move(AValeur))]() mutable { ADefinir(std::move(LPrecedent)); }) {}

  ~TCrochetTemporaire() { FRetablir(); }
  TCrochetTemporaire(const TCrochetTemporaire&) = delete;
  TCrochetTemporaire& operator=(const TCrochetTemporaire&) = delete;

 private:
  std::function<void()> FRetablir;
};
