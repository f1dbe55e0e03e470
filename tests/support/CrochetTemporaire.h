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
// that returns the value it replaces needs no third argument. A setter of
// several values takes them as tuples, and a static slot that callers assign
// is given itself: the value it held is put back.
//
//   const TCrochetTemporaire LAffichage(TConfigAdminWindows::DefinirAffichageLocal, {MonAffichage, MonAjustement},
//                                       {nullptr, nullptr});
//   const TCrochetTemporaire LRefus(TKVEditEntier::SignalRefus, [&] { ++LBips; });
#pragma once

#include <functional>
#include <tuple>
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

  template <typename TRetour, typename... TParametres>
  requires(sizeof...(TParametres) > 1)
      TCrochetTemporaire(TRetour (*ADefinir)(TParametres...),
                         std::type_identity_t<std::tuple<std::decay_t<TParametres>...>> AValeurs,
                         std::type_identity_t<std::tuple<std::decay_t<TParametres>...>> APrecedents)
      : FRetablir([ADefinir, LPrecedents = std::move(APrecedents)]() mutable {
          std::apply([ADefinir](auto&&... p) { ADefinir(std::forward<decltype(p)>(p)...); }, std::move(LPrecedents));
        }) {
    std::apply([ADefinir](auto&&... p) { ADefinir(std::forward<decltype(p)>(p)...); }, std::move(AValeurs));
  }

  template <typename TCrochet>
  requires(!std::is_function_v<TCrochet>) TCrochetTemporaire(TCrochet& ACrochet, std::type_identity_t<TCrochet> AValeur)
      : FRetablir([&ACrochet, LPrecedent = std::exchange(ACrochet, std::move(AValeur))]() mutable {
          ACrochet = std::move(LPrecedent);
        }) {}

  ~TCrochetTemporaire() { FRetablir(); }
  TCrochetTemporaire(const TCrochetTemporaire&) = delete;
  TCrochetTemporaire& operator=(const TCrochetTemporaire&) = delete;

 private:
  std::function<void()> FRetablir;
};
