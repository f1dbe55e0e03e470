// Block allocators: many small elements of one size without a system
// allocation per element.
//
// Memory comes in blocks, each half as large again as the previous one plus
// one element; elements are carved out one after another and freed ones are
// recycled last in, first out through a free list kept in their first 8 bytes.
// Nothing goes back to the heap before Clear or destruction. One thread.
//
//   TAllocateurParBloc LAlloc(12, 3);      // elements of 16 bytes, blocks of 3, 5, 8, 13 ...
//   void* p = LAlloc.Allouer();
//   LAlloc.Liberer(p);
//
// TAllocateurObjets<T> hands out constructed objects of one class the same way:
//
//   TAllocateurObjets<TNoeud> LNoeuds(16);
//   TNoeud* n = LNoeuds.AllouerObjet(args...);   // placement new
//   LNoeuds.DetruireObjet(n);                     // destructor, then recycled
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "SortieDePortee.h"

class TAllocateurParBloc {
 public:
  // AElementTaille is rounded up to a multiple of 8; the first block holds ANbElementsPremierBloc.
  TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElementsPremierBloc);
  virtual ~TAllocateurParBloc();
  TAllocateurParBloc(const TAllocateurParBloc&) = delete;
  TAllocateurParBloc& operator=(const TAllocateurParBloc&) = delete;

  // One element, not initialised.
  void* Allouer() {
    void* p;
    if (FAddrRecyclage) {
      p = FAddrRecyclage;
      FAddrRecyclage = *static_cast<void**>(p);
    } else {
      if (FNbElemsAvantNouvelleAlloc == 0) NouveauBloc();
      p = FAddrElementLibre;
      FAddrElementLibre += FTailleBloc;
      --FNbElemsAvantNouvelleAlloc;
    }
    ++FNbElemsAlloues;
    if (FOffsetOwner > 0) *reinterpret_cast<TAllocateurParBloc**>(static_cast<uint8_t*>(p) + FOffsetOwner) = this;
    return p;
  }
  // Gives an element back to the free list.
  void Liberer(void* AElement) {
    if (FOffsetOwner > 0)
      *reinterpret_cast<TAllocateurParBloc**>(static_cast<uint8_t*>(AElement) + FOffsetOwner) = nullptr;
    *static_cast<void**>(AElement) = FAddrRecyclage;
    FAddrRecyclage = AElement;
    --FNbElemsAlloues;
  }
  // Frees every block; growth starts again from the first block's size.
  virtual void Clear();

  int32_t TailleElement() const noexcept { return FTailleBloc; }
  int32_t NbElementsAlloues() const noexcept { return FNbElemsAlloues; }
  int32_t NbElementsProchainBloc() const noexcept { return FNbElementsProchaineAlloc; }
  // Element counts of the blocks, newest first (for checks and traces).
  int32_t NbBlocs() const noexcept;
  int32_t NbElementsBloc(int32_t AIndiceDepuisRecent) const noexcept;

 protected:
  struct TBloc {  // 24-byte header followed by the elements
    uint8_t* PremierElement;
    int64_t NbElements;
    TBloc* Precedent;
  };
  static_assert(sizeof(TBloc) == 24);

  // Reserves an 8-byte slot after the element where the allocator marks the elements in use.
  void ReserverSlotProprietaire();
  bool EstAlloue(const void* AElement) const noexcept {
    return *reinterpret_cast<TAllocateurParBloc* const*>(static_cast<const uint8_t*>(AElement) + FOffsetOwner) == this;
  }
  // Calls AVisiteur on every element carved so far, newest block first.
  template <class F>
  void PourChaqueElementDecoupe(F&& AVisiteur) {
    for (TBloc* b = FDernierBloc; b; b = b->Precedent) {
      int64_t n = b == FDernierBloc ? b->NbElements - FNbElemsAvantNouvelleAlloc : b->NbElements;
      for (int64_t i = 0; i < n; ++i) AVisiteur(b->PremierElement + i * FTailleBloc);
    }
  }

  int32_t FTailleBloc;
  int32_t FNbElementsProchaineAlloc;
  int32_t FNbElemsAvantNouvelleAlloc = 0;
  TBloc* FDernierBloc = nullptr;
  uint8_t* FAddrElementLibre = nullptr;
  void* FAddrRecyclage = nullptr;
  int32_t FNbElemsAlloues = 0;
  int32_t FOffsetOwner = 0;

 private:
  void NouveauBloc();
  void LibererBlocs() noexcept;
};

// Whole instances of one class from blocks. The class is described by its size
// and its destructor; objects are constructed by placement new in the typed
// TAllocateurObjets<T> and destroyed properly before their memory is recycled.
class TAllocateurRawObjects : public TAllocateurParBloc {
 public:
  using TypeDestructeur = void (*)(void*);

  // ADestructeur is nil for a class whose destruction does nothing.
  TAllocateurRawObjects(int32_t ATailleInstance, TypeDestructeur ADestructeur, int32_t ATailleBlocInitial,
                        bool ADestructeurNecessaire);
  ~TAllocateurRawObjects() override;

  // Runs the destruction (or finalisation) of the instance and recycles it.
  virtual void DetruireObjet(void* AObjet);
  // The same for every instance still handed out.
  void DetruireTousLesObjets();
  void Clear() override;

  bool DestructeurNecessaire() const noexcept { return FDestructeurNecessaire; }
  bool CleanupNecessaire() const noexcept { return FCleanupNecessaire; }

 protected:
  TypeDestructeur FDestructeur;
  bool FDestructeurNecessaire;
  bool FCleanupNecessaire;
};

template <class T>
class TAllocateurObjets : public TAllocateurRawObjects {
 public:
  explicit TAllocateurObjets(int32_t ATailleBlocInitial,
                             bool ADestructeurNecessaire = !std::is_trivially_destructible_v<T>)
      : TAllocateurRawObjects(int32_t(sizeof(T)), DestructeurDe(), ATailleBlocInitial, ADestructeurNecessaire) {
    static_assert(alignof(T) <= 8, "block elements are aligned on 8 bytes");
  }
  template <class... A>
  T* AllouerObjet(A&&... AArgs) {
    void* p = Allouer();
    const auto LRendre = SurEchec([&] { Liberer(p); });  // a failed construction gives its element back
    return ::new (p) T(std::forward<A>(AArgs)...);
  }
  void DetruireObjet(T* AObjet) { TAllocateurRawObjects::DetruireObjet(AObjet); }
  using TAllocateurRawObjects::DetruireObjet;

 private:
  static TypeDestructeur DestructeurDe() {
    if constexpr (std::is_trivially_destructible_v<T>)
      return nullptr;
    else
      return [](void* p) { static_cast<T*>(p)->~T(); };
  }
};
