// TObjetInterfacable: the counted base object of nearly every class.
//
// Model. The count is the object's own and is changed with plain increments: an
// object and its container are used from one thread at a time. Builds with
// checks (ORVIK_VERIFIER_THREADS, on unless NDEBUG) hold them to it: an object
// belongs to the thread that creates it, and a count changed on another thread
// stops the program with the class and both threads named. An object handed to
// another thread is given up first with CederThread(): the next thread that
// counts it owns it. Objects shared between threads derive from
// TObjetInterfacableAtomique instead. Whether the
// object frees itself at the release that brings its count to zero is chosen at
// construction (AAutoLiberation). An object may be bound once to a container:
// from then on its references count on the container, and with delegation the
// container answers its interface queries (aggregation, used by extensions).
//
// Life. Create objects with Nouveau<T>(...), which marks the end of construction
// (until then a count falling to zero never destroys the object). An owner frees
// an object made without self-destruction with Liberer() (now, or at its last
// release) or Free() (now; refused while references remain).
//
// Owning forms, for new code: NouveauRef<T>(...) hands out the first counted
// reference and the object is freed at its last release, whatever its
// constructor chose; NouveauPossede<T>(...) gives a scoped owner (TPossede<T>,
// like unique_ptr) of an object made without self-destruction, freed with
// Free() when the owner goes; NouveauPossedePartage<T>(...) gives one that
// ends it with Liberer(), for an object others may still count then.
//
// Extensions. An extension bound to a host (TObjetInterfacableExtensible::
// AjouterExtension) counts on the host and is destroyed with it, never apart
// from it, even when a release through the extension ends the host.
//
// Implementing interfaces. A class lists the interfaces it answers, in one place:
//
//   class TFoo : public TImplemente<TObjetInterfacable, IFoo, IBar> {
//    public:
//     explicit TFoo(bool AAutoLiberation) : TImplemente(AAutoLiberation) {}
//     ...
//   };
//   TRef<IFoo> LFoo = NouveauRef<TFoo>(true);
//
// The list is the class's interface table: a query answers the listed
// interfaces and their ancestors, then whatever the base class answers.
#pragma once

#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "Interfaces.h"
#include "platform/Thread.h"

#if !defined(ORVIK_VERIFIER_THREADS)
#if defined(NDEBUG)
#define ORVIK_VERIFIER_THREADS 0
#else
#define ORVIK_VERIFIER_THREADS 1
#endif
#endif

// Name of a class as we print it ("TFoo").
String NomDeClasse(const std::type_info& AType);

struct IAvecConteneur : IInterface {
  ORVIK_INTERFACE(IAvecConteneur, IInterface, "{9F05F894-1D75-4419-9290-49726A62FAA8}")
  virtual TRef<IInterface> GetConteneur() = 0;
  virtual bool SetConteneur(IInterface* AConteneur, bool ADeleguerQI) = 0;
};

struct IInterfaceExtensible : IInterface {
  ORVIK_INTERFACE(IInterfaceExtensible, IInterface, "{E9500582-8844-43F5-AF12-3923B0E5892D}")
  virtual bool AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) = 0;
};

// Base of classes used through class methods only.
class TClasseNonInstanciable {};

class TObjetInterfacable : public IAvecConteneur {
 public:
  explicit TObjetInterfacable(bool AAutoLiberation = false) : FAutoLiberation(AAutoLiberation) {
#if ORVIK_VERIFIER_THREADS
    FThread = IdThreadCourant();
#endif
  }
  TObjetInterfacable(const TObjetInterfacable&) = delete;
  TObjetInterfacable& operator=(const TObjetInterfacable&) = delete;

  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override;
  // Counting is a plain increment or decrement when there is no container.
  int32_t _AddRef() override {
    if (FConteneur) return FConteneur->_AddRef();
    VerifierThread();
    return ++FCompteurReferences;
  }
  int32_t _Release() override {
    if (FConteneur) return ReleaseViaConteneur();
    VerifierThread();
    int32_t LResultat = --FCompteurReferences;
    if (LResultat == 0 && FAutoLiberation && FConstruit) DetruireALaDerniereReference();
    return LResultat;
  }
  TRef<IInterface> GetConteneur() override;
  bool SetConteneur(IInterface* AConteneur, bool ADeleguerQI) override;

  // The object's identity as an IInterface (the one its table answers).
  IInterface* AsIInterface() noexcept { return static_cast<IAvecConteneur*>(this); }

  // Called once construction is complete (Nouveau<T> does it).
  virtual void AfterConstruction();
  // Frees now when nothing counts the object, else at its last release.
  void Liberer();
  // Frees now; raises while the object's own count is not zero.
  void Free();

  virtual String ClassName() const { return NomDeClasse(typeid(*this)); }
  int32_t CompteurReferences() const noexcept { return FCompteurReferences; }
  bool EnDestruction() const noexcept { return FEnDestruction; }
  bool AutoLiberation() const noexcept { return FAutoLiberation; }

  // Looks up an interface this object answers; the out reference is counted.
  virtual bool ChercherInterface(const TGUID& AIID, void** AObjet);

  // Gives the object up before handing it to another thread: the next thread
  // that changes its count owns it (checked in builds with checks only).
  void CederThread() noexcept { FThread = 0; }

 protected:
  virtual ~TObjetInterfacable() = default;
  // Refuses a second destruction; later releases never start one.
  virtual void BeforeDestruction();

 private:
  friend class TObjetInterfacableExtensible;

  int32_t ReleaseViaConteneur();
  void DetruireALaDerniereReference() noexcept;
  [[noreturn, gnu::noinline, gnu::cold]] void LeverDoubleDestruction() const;
  void VerifierThread() noexcept {
#if ORVIK_VERIFIER_THREADS
    if (const uint32_t LThread = IdThreadCourant(); LThread != FThread) ThreadEtranger(LThread);
#endif
  }
  // Adopts the object when it was given up, else stops the program.
  void ThreadEtranger(uint32_t AThread) noexcept;

  int32_t FCompteurReferences = 0;
  IInterface* FConteneur = nullptr;  // weak: never counted, never released here
  // The host this object extends (same object as FConteneur): the extension is
  // destroyed only while its host is.
  TObjetInterfacable* FHote = nullptr;
  bool FDeleguerQueryInterface = false;
  bool FAutoLiberation;
  bool FConstruit = false;
  bool FEnDestruction = false;
  uint32_t FThread = 0;  // the owner thread (0: given up); kept in every build for one layout
};

// Creates an interfaced object and marks the end of its construction.
template <class T, class... A>
T* Nouveau(A&&... AArgs) {
  T* LObjet = new T(std::forward<A>(AArgs)...);
  LObjet->AfterConstruction();
  return LObjet;
}

// Creates an interfaced object and hands out its first counted reference; the
// object is freed at its last release (made self-freeing if its constructor did
// not choose so). TRef<T> converts to a TRef of any interface T implements.
template <class T, class... A>
TRef<T> NouveauRef(A&&... AArgs) {
  T* LObjet = Nouveau<T>(std::forward<A>(AArgs)...);
  TRef<T> LRef(LObjet);
  // The base's Liberer: a class may declare a Liberer of its own (a generated proxy's
  // interface method) that hides it.
  if constexpr (std::is_base_of_v<TObjetInterfacable, T>) static_cast<TObjetInterfacable*>(LObjet)->Liberer();
  return LRef;
}

// Frees an owned object now (Free); where references still hold it, the
// refusal is reported as a destructor's error and the object goes at its last
// release instead. Never raises.
void LibererObjetPossede(TObjetInterfacable* AObjet) noexcept;
// Lets an object go with Liberer(): now when nothing else counts it, else at
// its last release. Never raises.
void LibererObjetPartage(TObjetInterfacable* AObjet) noexcept;

namespace possede_detail {
// How an owner ends its object: the sole owner frees it (a reference left is a
// fault); the owner of an object that others may still count (a service
// registered with the application, an entity whose subscribers hold it) lets
// it go, and the last release frees it.
struct TFinSeul {
  static void Finir(TObjetInterfacable* AObjet) noexcept { LibererObjetPossede(AObjet); }
};
struct TFinPartage {
  static void Finir(TObjetInterfacable* AObjet) noexcept { LibererObjetPartage(AObjet); }
};
}  // namespace possede_detail

// The scoped owner of an object made without self-destruction: frees it with
// Free() when the owner goes or is given another object. Moves, never copies.
//
//   TPossede<TBinaryFormatter> LFormateur = NouveauPossede<TBinaryFormatter>(AFlux, false);
//   LFormateur->EcrireEntier(...);
//
// TPossedePartage<T> (NouveauPossedePartage<T>(...)) ends its object with
// Liberer() instead, for objects that others may still count at that moment.
template <class T, class TFin = possede_detail::TFinSeul>
class TPossede {
 public:
  TPossede() noexcept = default;
  explicit TPossede(T* AObjet) noexcept : FObjet(AObjet) {}
  TPossede(TPossede&& AAutre) noexcept : FObjet(AAutre.Abandonner()) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  TPossede(TPossede<U, TFin>&& AAutre) noexcept : FObjet(AAutre.Abandonner()) {}
  TPossede& operator=(TPossede&& AAutre) noexcept {
    Reset(AAutre.Abandonner());
    return *this;
  }
  ~TPossede() { Reset(); }

  // Ends the object held (if any) and holds AObjet instead.
  void Reset(T* AObjet = nullptr) noexcept {
    if (T* LAncien = std::exchange(FObjet, AObjet)) TFin::Finir(LAncien);
  }
  // Gives the object up without ending it.
  T* Abandonner() noexcept { return std::exchange(FObjet, nullptr); }

  T* Get() const noexcept { return FObjet; }
  T* operator->() const noexcept { return FObjet; }
  T& operator*() const noexcept { return *FObjet; }
  explicit operator bool() const noexcept { return FObjet != nullptr; }

 private:
  T* FObjet = nullptr;
};

template <class T>
using TPossedePartage = TPossede<T, possede_detail::TFinPartage>;

// Creates an object owned by the returned scoped owner (its constructor must
// not make it self-freeing); TFin, when given, is how the owner ends it (a
// class whose end has a step of its own names it here).
template <class T, class TFin = possede_detail::TFinSeul, class... A>
TPossede<T, TFin> NouveauPossede(A&&... AArgs) {
  return TPossede<T, TFin>(Nouveau<T>(std::forward<A>(AArgs)...));
}

// Creates an object owned by the returned scoped owner, which ends it with
// Liberer() (its constructor must not make it self-freeing).
template <class T, class... A>
TPossedePartage<T> NouveauPossedePartage(A&&... AArgs) {
  return NouveauPossede<T, possede_detail::TFinPartage>(std::forward<A>(AArgs)...);
}

namespace interfaces_detail {
// Answers AIID when it is I or one of I's ancestors below IInterface (whose
// identity is the base object's own).
template <class I>
bool Chercher(I* APtr, const TGUID& AIID, void** AObjet) {
  if constexpr (std::is_same_v<I, IInterface>) {
    return false;
  } else {
    if (AIID == I::IID) {
      APtr->_AddRef();
      *AObjet = APtr;
      return true;
    }
    return Chercher<typename I::TypeParent>(APtr, AIID, AObjet);
  }
}
}  // namespace interfaces_detail

// A class made of TBase and the interfaces TIntfs: the class's interface table.
template <class TBase, class... TIntfs>
class TImplemente : public TBase, public TIntfs... {
 public:
  using TBase::TBase;

  HRESULT QueryInterface(const TGUID& AIID, void** AObjet) override { return TBase::QueryInterface(AIID, AObjet); }
  int32_t _AddRef() override { return TBase::_AddRef(); }
  int32_t _Release() override { return TBase::_Release(); }

  bool ChercherInterface(const TGUID& AIID, void** AObjet) override {
    if ((interfaces_detail::Chercher<TIntfs>(static_cast<TIntfs*>(this), AIID, AObjet) || ...)) return true;
    return TBase::ChercherInterface(AIID, AObjet);
  }
};

// An interfaced object extended at run time by extension objects, each
// answering queries for one GUID as if the host implemented it.
class TObjetInterfacableExtensible : public TImplemente<TObjetInterfacable, IInterfaceExtensible> {
 public:
  using TImplemente::TImplemente;
  bool AjouterExtension(const TGUID& AGuid, IAvecConteneur* AExtension) override;
  bool ChercherInterface(const TGUID& AIID, void** AObjet) override;

 protected:
  ~TObjetInterfacableExtensible() override;

 private:
  std::unique_ptr<std::unordered_map<TGUID, IInterface*>> FExtensions;  // pointers not counted
};
