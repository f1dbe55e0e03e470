// Counted objects carved from blocks instead of one heap allocation each, for
// a maker that makes many objects of a few classes and lets them go one by one
// (the sessions manager: its sessions; the identity factories: their identities).
//
// A reserve keeps one block allocator (AllocateurParBloc.h) per element size.
// It is shared: its maker holds it (TReserveObjets::Nouvelle gives the first
// hold) and so does every object carved from it, so that an object may outlive
// its maker; the reserve goes with the last of them. Each object carries, in
// the 8 bytes before it, the drawer it was carved from (nil: from the heap).
// Addresses are stable: blocks never move. One thread: the objects carved from
// a reserve are released on their maker's thread, as their counts require.
//
// A class carved from a reserve derives from TDansReserve, whose operators
// new and delete it inherits; made the usual way (NouveauRef) it comes from the
// heap all the same:
//
//   class TSession : public TImplemente<TObjetInterfacable, ISession>, public TDansReserve { ... };
//   TReserveObjets::TPrise LReserve = TReserveObjets::Nouvelle();
//   TRef<TSession> s = NouveauRefDansReserve<TSession>(*LReserve, ...);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "AllocateurParBloc.h"
#include "ObjetInterfacable.h"

// Under AddressSanitizer an object given back to its drawer is poisoned until it is carved again: a use
// after its end is reported as the heap's would be.
#if defined(__SANITIZE_ADDRESS__)
#define ORVIK_RESERVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVIK_RESERVE_ASAN 1
#endif
#endif
#if defined(ORVIK_RESERVE_ASAN)
#include <sanitizer/asan_interface.h>
#define ORVIK_RESERVE_EMPOISONNER(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORVIK_RESERVE_DEPOISONNER(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORVIK_RESERVE_EMPOISONNER(p, n) ((void)(p), (void)(n))
#define ORVIK_RESERVE_DEPOISONNER(p, n) ((void)(p), (void)(n))
#endif

class TReserveObjets {
 public:
  // The elements of one size, and their reserve.
  struct TTiroir {
    TTiroir(TReserveObjets* AReserve, int32_t ATaille, int32_t APremierBloc)
        : Reserve(AReserve), Allocateur(ATaille, APremierBloc) {}
    TReserveObjets* Reserve;
    TAllocateurParBloc Allocateur;
  };
  // The maker's hold: lets the reserve go when it goes (the reserve stays while objects remain).
  struct TFinPrise {
    void operator()(TReserveObjets* AReserve) const noexcept { AReserve->Lacher(); }
  };
  using TPrise = std::unique_ptr<TReserveObjets, TFinPrise>;

  // ANbPremierBloc: the elements of each size's first block (blocks then grow by half).
  static TPrise Nouvelle(int32_t ANbPremierBloc = 64) { return TPrise(new TReserveObjets(ANbPremierBloc)); }
  TReserveObjets(const TReserveObjets&) = delete;
  TReserveObjets& operator=(const TReserveObjets&) = delete;

  // Room for an object of ATaille bytes (aligned on 8), its drawer written before it.
  void* Allouer(size_t ATaille) {
    TTiroir* t = Tiroir(ATaille);
    void* p = t->Allocateur.Allouer();
    *static_cast<TTiroir**>(p) = t;
    ++FPrises;
    ORVIK_RESERVE_DEPOISONNER(static_cast<uint8_t*>(p) + CEntete, size_t(t->Allocateur.TailleElement()) - CEntete);
    return static_cast<uint8_t*>(p) + CEntete;
  }
  // Gives back the room of an object carved by Allouer or by TDansReserve from the heap.
  static void Rendre(void* AObjet) noexcept {
    void* p = static_cast<uint8_t*>(AObjet) - CEntete;
    TTiroir* t = *static_cast<TTiroir**>(p);
    if (!t) {
      ::operator delete(p);
      return;
    }
    ORVIK_RESERVE_EMPOISONNER(AObjet, size_t(t->Allocateur.TailleElement()) - CEntete);
    t->Allocateur.Liberer(p);
    t->Reserve->Lacher();
  }
  // The heap's room for an object made without a reserve.
  static void* AllouerTas(size_t ATaille) {
    void* p = ::operator new(ATaille + CEntete);
    *static_cast<TTiroir**>(p) = nullptr;
    return static_cast<uint8_t*>(p) + CEntete;
  }

  // Objects carved and not given back.
  int32_t NbObjets() const noexcept;

  static constexpr size_t CEntete = 8;

 private:
  explicit TReserveObjets(int32_t ANbPremierBloc) : FNbPremierBloc(ANbPremierBloc) {}
  ~TReserveObjets() = default;
  // Each size of up to 1 KiB finds its drawer at its place in FParTaille.
  static constexpr size_t CTailleRangee = 1024;
  TTiroir* Tiroir(size_t ATaille) {
    const size_t LTaille = (ATaille + CEntete + 7) & ~size_t(7);
    if (LTaille <= CTailleRangee)
      if (TTiroir* t = FParTaille[LTaille / 8]) return t;
    return TiroirLent(int32_t(LTaille));
  }
  TTiroir* TiroirLent(int32_t ATaille);
  void Lacher() noexcept {
    if (--FPrises == 0) delete this;
  }

  int32_t FNbPremierBloc;
  // The maker's hold and one per object.
  int32_t FPrises = 1;
  std::vector<std::unique_ptr<TTiroir>> FTiroirs;
  TTiroir* FParTaille[CTailleRangee / 8 + 1] = {};
};

// The operators of a class carved from a reserve (its alignment at most 8).
class TDansReserve {
 public:
  static void* operator new(size_t ATaille) { return TReserveObjets::AllouerTas(ATaille); }
  static void* operator new(size_t ATaille, TReserveObjets& AReserve) { return AReserve.Allouer(ATaille); }
  static void operator delete(void* AObjet) noexcept { TReserveObjets::Rendre(AObjet); }
  // A constructor that raised gives its room back.
  static void operator delete(void* AObjet, TReserveObjets&) noexcept { TReserveObjets::Rendre(AObjet); }
};

// NouveauRef's form for a reserve: the first counted reference; the object goes back at its last release.
template <class T, class... A>
TRef<T> NouveauRefDansReserve(TReserveObjets& AReserve, A&&... AArgs) {
  static_assert(std::is_base_of_v<TDansReserve, T> && alignof(T) <= 8);
  T* LObjet = new (AReserve) T(std::forward<A>(AArgs)...);
  LObjet->AfterConstruction();
  TRef<T> LRef(LObjet);
  // Liberer only makes it self-freeing here (it is counted): most classes chose so in their constructor.
  if (auto* o = static_cast<TObjetInterfacable*>(LObjet); !o->AutoLiberation()) o->Liberer();
  return LRef;
}
