// Multicast invocation: one call made on a fan-out object reaches every
// subscriber of an interface (or of an event type), in subscription order.
//
//   TRef<IInvocateurMultiple<IAbonneX>> LAbonnes = TInvocateurMultiple::CreerPourType<IAbonneX>();
//   LAbonnes->Abonner(LUnAbonne, false);
//   LAbonnes->Invoquer()->SurChangement(42);   // every subscriber's SurChangement(42)
//
// The interface must be declared `multicast` in a declaration file: the
// generator gives it a fan-out class whose methods build the call's argument
// frame and hand it to `DiffuserAppel`, and a dispatcher that replays the
// frame on each subscriber. Every subscriber receives the same frame, so one
// that changes an in-out argument changes what the next ones see.
//
// Calls are queued on a first-in first-out chain, one element per subscriber,
// and the chain is drained before the fan-out returns. A chain may be shared by
// several invokers: a subscriber that fires another fan-out on the same chain
// appends behind the calls already queued, so the outer fan-out's remaining
// calls run first, then the nested ones, all before that subscriber returns.
// Under `geiAbandonner` the first subscriber exception skips the rest of its
// fan-out and is raised to the caller after the drain; under `geiPoursuivre`
// subscriber exceptions are swallowed (a `_GraveNePasIgnorer` one is still
// raised, once the chain is drained).
//
// One thread at a time: an invoker, its chain and its manager take no lock.
#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "base/ObjetInterfacable.h"
#include "base/PileObjetsEmpilables.h"
#include "communication/Invocation.h"

enum class TypeGestionExceptionInvocationMultiple : uint8_t { geiAbandonner, geiPoursuivre };
using enum TypeGestionExceptionInvocationMultiple;

// One queued call.
class TInvocationMultiple : public TObjetEmpilable {
 public:
  virtual void Traiter() = 0;
};

// First-in first-out chain of queued calls.
class TPileInvocationsMultiples : public TPileObjetsEmpilables {
 public:
  TPileInvocationsMultiples() = default;
  // Runs what is still queued first.
  ~TPileInvocationsMultiples();
  // Runs and frees the calls from the head until the chain is empty.
  void Traiter();

 private:
  friend class TInvocationMultipleInterface;
  friend class TInvocationMultipleMethode;
  // A wiring fault swallowed by a call without an exception slot, raised once the chain is drained.
  std::exception_ptr FExceptionGrave;
};

namespace invocation_multiple_detail {
// A GUID of the invoker interface of T, derived from T's (never asked by callers).
constexpr TGUID GuidInvocateur(TGUID AGuid) {
  AGuid.D4[7] = static_cast<uint8_t>(AGuid.D4[7] ^ 0x5A);
  AGuid.D1 ^= 0x4D554C54u;
  return AGuid;
}
}  // namespace invocation_multiple_detail

// The fan-out of interface T.
template <class T>
struct IInvocateurMultiple : IInterface {
  static constexpr TGUID IID = invocation_multiple_detail::GuidInvocateur(T::IID);
  static constexpr const char16_t* NomInterface = u"IInvocateurMultiple";
  using TypeParent = IInterface;
  // The object whose calls reach every subscriber.
  virtual TRef<T> Invoquer() = 0;
  virtual int32_t NombreAbonnes() = 0;
  // False (and nothing changes) when AAbonne is already subscribed; at the head when AEnTete.
  virtual bool Abonner(T* AAbonne, bool AEnTete) = 0;
  // Whether AAbonne was subscribed.
  virtual bool Desabonner(T* AAbonne) = 0;
  virtual void Vider() = 0;
  // While suspended (a count), calls are dropped, not deferred.
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;
};

class TObjInvocateurMultiple;

// Base of the generated fan-out classes: the implementation of the interface
// whose calls arrive in `Diffuser`. Bound to its invoker as container, so that
// counting the interface counts the invoker.
class TConcentrateurInvocateurMultiple : public TObjetInterfacable {
 public:
  explicit TConcentrateurInvocateurMultiple(TObjInvocateurMultiple* AProprietaire);
  // The generated interface, as IInterface (the same pointer as the interface itself).
  virtual IInterface* InterfaceGeneree() = 0;

 protected:
  // Hands one call to the invoker, which stays alive for the call's duration.
  void Diffuser(int32_t AIndiceMethode, TypeCadreAppel ACadre);

 private:
  TObjInvocateurMultiple* FProprietaire;
};

// The multiple invoker of an interface known through its dispatcher (type-erased
// half; `TObjInvocateurMultipleInterface<T>` gives the typed interface).
class TObjInvocateurMultiple : public TObjetInterfacable {
 public:
  // APile nil: the invoker creates and owns its chain; otherwise it owns APile only when APossedePile.
  // Made through TInvocateurMultiple (the generated dispatcher creates the typed class).
  TObjInvocateurMultiple(bool AAutoLiberation, const TDispatcheurServiceInvocable& ADispatcheur,
                         TypeGestionExceptionInvocationMultiple AGestionException, TPileInvocationsMultiples* APile,
                         bool APossedePile);

  const TInfoServiceInvocable& InfoService() const { return FDispatcheur.InfoService(); }
  const TDispatcheurServiceInvocable& Dispatcheur() const { return FDispatcheur; }
  // The fan-out object as IInterface: counted, it counts this invoker.
  TRef<IInterface> InvoquerInterface() { return TRef<IInterface>(FConcentrateur->InterfaceGeneree()); }
  int32_t NombreAbonnesInterface() const { return static_cast<int32_t>(FAbonnes.size()); }
  // AAbonne is the subscriber's pointer of the described interface.
  bool AbonnerInterface(IInterface* AAbonne, bool AEnTete);
  bool DesabonnerInterface(IInterface* AAbonne);
  void ViderAbonnes() { FAbonnes.clear(); }
  void SuspendreDiffusion() { ++FSuspensions; }
  void ReprendreDiffusion() { --FSuspensions; }
  // One call on the fan-out object: queues one call per subscriber, drains the chain.
  void DiffuserAppel(int32_t AIndiceMethode, TypeCadreAppel ACadre);

 protected:
  ~TObjInvocateurMultiple() override;

 private:
  const TDispatcheurServiceInvocable& FDispatcheur;
  TypeGestionExceptionInvocationMultiple FGestionException;
  TPileInvocationsMultiples* FPile;
  bool FPossedePile;
  std::vector<TRef<IInterface>> FAbonnes;
  TPossede<TConcentrateurInvocateurMultiple> FConcentrateur;
  int32_t FSuspensions = 0;
};

template <class T>
class TObjInvocateurMultipleInterface final : public TImplemente<TObjInvocateurMultiple, IInvocateurMultiple<T>> {
 public:
  using TImplemente<TObjInvocateurMultiple, IInvocateurMultiple<T>>::TImplemente;
  TRef<T> Invoquer() override { return TRef<T>(static_cast<T*>(this->InvoquerInterface().Get())); }
  int32_t NombreAbonnes() override { return this->NombreAbonnesInterface(); }
  bool Abonner(T* AAbonne, bool AEnTete) override { return this->AbonnerInterface(AAbonne, AEnTete); }
  bool Desabonner(T* AAbonne) override { return this->DesabonnerInterface(AAbonne); }
  void Vider() override { this->ViderAbonnes(); }
  void Suspendre() override { this->SuspendreDiffusion(); }
  void Reprendre() override { this->ReprendreDiffusion(); }
};

// An event type's method: code and data, compared as a pair (the subscriber's
// identity). `TPtrMethode<void(int32_t)>::De<&TFoo::Bar>(LFoo)` names LFoo's Bar.
template <class F>
struct TPtrMethode;
template <class... A>
struct TPtrMethode<void(A...)> {
  void (*Code)(void* AData, A... AArgs) = nullptr;
  void* Data = nullptr;

  template <auto AMethode, class C>
  static TPtrMethode De(C* AObjet) {
    return {[](void* AData, A... AArgs) { (static_cast<C*>(AData)->*AMethode)(AArgs...); }, AObjet};
  }
  void operator()(A... AArgs) const { Code(Data, AArgs...); }
  explicit operator bool() const { return Code != nullptr; }
  friend bool operator==(const TPtrMethode& X, const TPtrMethode& Y) { return X.Code == Y.Code && X.Data == Y.Data; }
};

// The fan-out of an event type: T is the function type void(A...), subscribers are methods.
template <class... A>
struct IInvocateurMultiple<void(A...)> : IInterface {
  static constexpr TGUID IID = "{6D2B7A0E-3C41-4F58-9E21-7B0C5D4A3E91}"_guid;
  static constexpr const char16_t* NomInterface = u"IInvocateurMultiple";
  using TypeParent = IInterface;
  virtual TPtrMethode<void(A...)> Invoquer() = 0;
  virtual int32_t NombreAbonnes() = 0;
  virtual bool Abonner(TPtrMethode<void(A...)> AAbonne, bool AEnTete) = 0;
  virtual bool Desabonner(TPtrMethode<void(A...)> AAbonne) = 0;
  virtual void Vider() = 0;
  virtual void Suspendre() = 0;
  virtual void Reprendre() = 0;
};

// One queued call of an event: runs a type-erased call of one subscriber.
class TInvocationMultipleMethode final : public TInvocationMultiple {
 public:
  using TypeAppel = void (*)(const void* AAbonne, const void* AArguments);
  TInvocationMultipleMethode(TPileInvocationsMultiples& APile, TypeAppel AAppel, const void* AAbonne,
                             const void* AArguments, std::exception_ptr* APtrException)
      : FPile(APile), FAppel(AAppel), FAbonne(AAbonne), FArguments(AArguments), FPtrException(APtrException) {}
  void Traiter() override;

 private:
  TPileInvocationsMultiples& FPile;
  TypeAppel FAppel;
  const void* FAbonne;     // the subscriber's TPtrMethode, kept alive by the fan-out
  const void* FArguments;  // the caller's argument tuple
  std::exception_ptr* FPtrException;
};

// Common part of the event fan-outs: chain, policy, suspensions.
class TBaseInvocateurMultipleMethode : public TObjetInterfacable {
 public:
  TBaseInvocateurMultipleMethode(bool AAutoLiberation, TypeGestionExceptionInvocationMultiple AGestionException,
                                 TPileInvocationsMultiples* APile, bool APossedePile);

 protected:
  ~TBaseInvocateurMultipleMethode() override;
  // Queues ANombre calls (subscriber i at AAbonnes + i × ATaille), drains the chain, raises under geiAbandonner.
  void Diffuser(TInvocationMultipleMethode::TypeAppel AAppel, const void* AAbonnes, size_t ANombre, size_t ATaille,
                const void* AArguments);
  int32_t FSuspensions = 0;

 private:
  TypeGestionExceptionInvocationMultiple FGestionException;
  TPileInvocationsMultiples* FPile;
  bool FPossedePile;
};

template <class F>
class TObjInvocateurMultiplePtrMethode;
template <class... A>
class TObjInvocateurMultiplePtrMethode<void(A...)> final
    : public TImplemente<TBaseInvocateurMultipleMethode, IInvocateurMultiple<void(A...)>> {
  using TMethode = TPtrMethode<void(A...)>;

 public:
  using TImplemente<TBaseInvocateurMultipleMethode, IInvocateurMultiple<void(A...)>>::TImplemente;
  TMethode Invoquer() override {
    return {[](void* AData, A... AArgs) { static_cast<TObjInvocateurMultiplePtrMethode*>(AData)->Appel(AArgs...); },
            this};
  }
  int32_t NombreAbonnes() override { return static_cast<int32_t>(FAbonnes.size()); }
  bool Abonner(TMethode AAbonne, bool AEnTete) override {
    for (const auto& a : FAbonnes)
      if (a == AAbonne) return false;
    FAbonnes.insert(AEnTete ? FAbonnes.begin() : FAbonnes.end(), AAbonne);
    return true;
  }
  bool Desabonner(TMethode AAbonne) override {
    for (auto it = FAbonnes.begin(); it != FAbonnes.end(); ++it)
      if (*it == AAbonne) {
        FAbonnes.erase(it);
        return true;
      }
    return false;
  }
  void Vider() override { FAbonnes.clear(); }
  void Suspendre() override { ++this->FSuspensions; }
  void Reprendre() override { --this->FSuspensions; }

 private:
  void Appel(A... AArgs) {
    if (this->FSuspensions != 0) return;
    TRef<IInterface> LGarde(this->AsIInterface());
    // A copy: a subscriber may unsubscribe (or subscribe) during the fan-out.
    std::vector<TMethode> LAbonnes = FAbonnes;
    std::tuple<A...> LArguments(AArgs...);
    this->Diffuser(
        [](const void* AAbonne, const void* AArguments) {
          std::apply(*static_cast<const TMethode*>(AAbonne), *static_cast<const std::tuple<A...>*>(AArguments));
        },
        LAbonnes.data(), LAbonnes.size(), sizeof(TMethode), &LArguments);
  }
  std::vector<TMethode> FAbonnes;
};

// Creation of multiple invokers.
class TInvocateurMultiple : public TClasseNonInstanciable {
 public:
  // The invoker of interface T (declared `multicast`) or of event type T (void(A...)).
  template <class T>
  static TRef<IInvocateurMultiple<T>> CreerPourType(
      TypeGestionExceptionInvocationMultiple AGestionException = geiAbandonner,
      TPileInvocationsMultiples* APile = nullptr, bool APossedePile = false) {
    if constexpr (std::is_function_v<T>) {
      return TRef<IInvocateurMultiple<T>>(
          NouveauRef<TObjInvocateurMultiplePtrMethode<T>>(true, AGestionException, APile, APossedePile));
    } else {
      TObjInvocateurMultiple* i = CreerPourInfoService(DispatcheurDe<T>(), AGestionException, APile, APossedePile);
      return TRef<IInvocateurMultiple<T>>(static_cast<TObjInvocateurMultipleInterface<T>*>(i));
    }
  }
  // The invoker of an interface known by its dispatcher (self-freeing, not yet counted); raises
  // EInvocationRefusee when the interface is not declared multicast.
  static TObjInvocateurMultiple* CreerPourInfoService(const TDispatcheurServiceInvocable& ADispatcheur,
                                                      TypeGestionExceptionInvocationMultiple AGestionException,
                                                      TPileInvocationsMultiples* APile, bool APossedePile);
};

// Invokers cached per interface, created on first use with the manager's policy.
class TGestionnaireInvocateursMultiples {
 public:
  explicit TGestionnaireInvocateursMultiples(TypeGestionExceptionInvocationMultiple AGestionException)
      : FGestionException(AGestionException) {}
  virtual ~TGestionnaireInvocateursMultiples() = default;
  TGestionnaireInvocateursMultiples(const TGestionnaireInvocateursMultiples&) = delete;
  TGestionnaireInvocateursMultiples& operator=(const TGestionnaireInvocateursMultiples&) = delete;

  // The invoker of interface or event type T.
  template <class T>
  TRef<IInvocateurMultiple<T>> GetInvocateur() {
    if constexpr (std::is_function_v<T>) {
      TRef<IInterface>& r = FDictParType[std::type_index(typeid(T))];
      if (!r) r = TRef<IInterface>(TInvocateurMultiple::CreerPourType<T>(FGestionException));
      return TRef<IInvocateurMultiple<T>>(static_cast<IInvocateurMultiple<T>*>(r.Get()));
    } else {
      TObjInvocateurMultiple* i = GetInvocateurPourDispatcheur(DispatcheurDe<T>());
      return Supports<IInvocateurMultiple<T>>(i->AsIInterface());
    }
  }
  // Cached by the described interface's GUID.
  TObjInvocateurMultiple* GetInvocateurPourDispatcheur(const TDispatcheurServiceInvocable& ADispatcheur);

 protected:
  TypeGestionExceptionInvocationMultiple FGestionException;

 private:
  struct TEntree {
    TRef<IInterface> Garde;
    TObjInvocateurMultiple* Invocateur;
  };
  std::map<TGUID, TEntree> FDictParGuid;
  std::map<std::type_index, TRef<IInterface>> FDictParType;
};

// How a proxy and the local fan-out of its interface are joined.
enum class TypeAssocProxyInvocateurMultiple : uint8_t {
  apiProxyDelencheInvocateur,  // calls arriving through the proxy fan out to the local subscribers
  apiInvocateurDelencheProxy   // the local fan-out forwards to the proxy, hence to the peers
};
using enum TypeAssocProxyInvocateurMultiple;

// The client-server multicast of an interlocutor: its notification proxies, each
// joined to the cached fan-out of its interface (policy geiAbandonner).
//
//   Server: LGestionnaire.AjouterProxyDiffusion(Dispatcheur_IAbonneX(), LInvocateurNotification);
//           LGestionnaire.GetInvocateur<IAbonneX>()->Invoquer()->SurChangement(1);  // to every peer
//   Client: LGestionnaire.AjouterProxyReception(Dispatcheur_IAbonneX());
//           LGestionnaire.GetInvocateur<IAbonneX>()->Abonner(LAbonneLocal, false);  // hears the server's
class TGestionnaireInvocateursMultiplesCS : public TGestionnaireInvocateursMultiples {
 public:
  TGestionnaireInvocateursMultiplesCS() : TGestionnaireInvocateursMultiples(geiAbandonner) {}
  ~TGestionnaireInvocateursMultiplesCS() override;
  TListeProxiesServicesInvocables& ListeProxies() { return FListeProxies; }
  // A server proxy of the list as it stands (its service is the implementation it was given).
  void AjouterProxy(std::shared_ptr<TProxyServeur> AProxy) { FListeProxies.AjouterProxy(std::move(AProxy)); }
  // apiProxyDelencheInvocateur: the proxy's service becomes the interface's fan-out.
  void AjouterProxyReception(const TDispatcheurServiceInvocable& ADispatcheur);
  // apiInvocateurDelencheProxy: a client proxy over AInvocateur, subscribed at the end of the fan-out.
  void AjouterProxyDiffusion(const TDispatcheurServiceInvocable& ADispatcheur,
                             std::shared_ptr<TInvocateur> AInvocateur);
  TOctetsEcrits InvoquerService(const TGUID& AGuidService, int32_t AIndiceMethode, TVueOctets AParametres,
                                TVueOctets ADonneesAnnexes, IGestionDonneesAnnexes* AGestion, int32_t AAutorisations,
                                IContexteSerialisation* AContexteSerialisation = nullptr) {
    return FListeProxies.InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes, AGestion,
                                         AAutorisations, AContexteSerialisation);
  }
  // Every proxy leaves its fan-out, then the list is emptied.
  void ViderListeProxies();
  // The interfaces of its proxies (receiving, then broadcasting).
  std::vector<const TDispatcheurServiceInvocable*> Dispatcheurs() const;
  // The proxies of AAutre joined to (or parted from) this manager's fan-outs.
  void AbonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre, TypeAssocProxyInvocateurMultiple AAssoc);
  void DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& AAutre);

 private:
  struct TProxyDiffusion {
    const TDispatcheurServiceInvocable* Dispatcheur;
    std::shared_ptr<TInvocateur> Invocateur;
    TRef<IInterface> Proxy;  // the client proxy subscribed to the fan-out
  };
  TListeProxiesServicesInvocables FListeProxies;
  std::vector<const TDispatcheurServiceInvocable*> FReceptions;
  std::vector<TProxyDiffusion> FDiffusions;
};
