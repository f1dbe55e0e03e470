// TTableauDyn<T>: a counted array shared between copies until one of them
// writes (our dynamic array).
//
// Copying the array costs one increment; `Unique()` copies the elements when
// another value still shares them. Every element up to the length exists
// (value-initialised when the array grows). The count is a plain integer: a
// value and its copies are used from one thread at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "ErreursConteneurs.h"
#include "SortieDePortee.h"

template <class T>
class TTableauDyn {
  struct alignas(16) TEntete {
    int32_t FCompteur;
    int32_t FLongueur;
  };
  static_assert(alignof(T) <= 16);

 public:
  TTableauDyn() noexcept = default;
  TTableauDyn(const TTableauDyn& AAutre) noexcept : FElements(AAutre.FElements) {
    if (FElements) ++Entete()->FCompteur;
  }
  TTableauDyn(TTableauDyn&& AAutre) noexcept : FElements(std::exchange(AAutre.FElements, nullptr)) {}
  ~TTableauDyn() { Relacher(); }
  TTableauDyn& operator=(const TTableauDyn& AAutre) noexcept {
    TTableauDyn(AAutre).Echanger(*this);
    return *this;
  }
  TTableauDyn& operator=(TTableauDyn&& AAutre) noexcept {
    TTableauDyn(std::move(AAutre)).Echanger(*this);
    return *this;
  }
  void Echanger(TTableauDyn& AAutre) noexcept { std::swap(FElements, AAutre.FElements); }

  bool Assigne() const noexcept { return FElements != nullptr; }
  int32_t Longueur() const noexcept { return FElements ? Entete()->FLongueur : 0; }
  int32_t Compteur() const noexcept { return FElements ? Entete()->FCompteur : 0; }
  bool Partage() const noexcept { return FElements && Entete()->FCompteur > 1; }

  T* Donnees() noexcept { return FElements; }
  const T* Donnees() const noexcept { return FElements; }
  T& operator[](int32_t i) noexcept { return FElements[i]; }
  const T& operator[](int32_t i) const noexcept { return FElements[i]; }

  // Makes the elements this value's own (copy on write).
  void Unique() {
    if (Partage()) Redimensionner(Longueur());
  }

  // New length: elements kept up to the shorter length, new ones value-initialised;
  // the result is never shared. Length 0 releases the array.
  void Redimensionner(int32_t ALongueur) {
    if (ALongueur < 0) ErreurMemoire();
    if (ALongueur == 0) {
      Relacher();
      return;
    }
    if (FElements && !Partage() && ALongueur == Longueur()) return;
    T* LNouveaux = Allouer(ALongueur);
    int32_t LGardes = std::min(ALongueur, Longueur());
    {
      const auto LRendre = SurEchec([&] { std::free(reinterpret_cast<TEntete*>(LNouveaux) - 1); });
      if (Partage())
        std::uninitialized_copy_n(FElements, LGardes, LNouveaux);
      else
        std::uninitialized_move_n(FElements, LGardes, LNouveaux);
      const auto LDetruire = SurEchec([&] { std::destroy_n(LNouveaux, LGardes); });
      std::uninitialized_value_construct_n(LNouveaux + LGardes, ALongueur - LGardes);
    }
    Relacher();
    FElements = LNouveaux;
  }

  // An array of the given length filled with copies of AValeur.
  static TTableauDyn Rempli(int32_t ALongueur, const T& AValeur) {
    TTableauDyn r;
    if (ALongueur <= 0) return r;
    T* p = Allouer(ALongueur);
    {
      const auto LRendre = SurEchec([&] { std::free(reinterpret_cast<TEntete*>(p) - 1); });
      std::uninitialized_fill_n(p, ALongueur, AValeur);
    }
    r.FElements = p;
    return r;
  }

 private:
  T* FElements = nullptr;

  TEntete* Entete() const noexcept { return reinterpret_cast<TEntete*>(FElements) - 1; }

  static T* Allouer(int32_t ALongueur) {
    size_t LOctets = sizeof(TEntete) + size_t(ALongueur) * sizeof(T);
    auto* e = static_cast<TEntete*>(AllouerMemoire(LOctets));
    e->FCompteur = 1;
    e->FLongueur = ALongueur;
    return reinterpret_cast<T*>(e + 1);
  }

  void Relacher() noexcept {
    if (!FElements) return;
    TEntete* e = Entete();
    if (--e->FCompteur == 0) {
      std::destroy_n(FElements, e->FLongueur);
      std::free(e);
    }
    FElements = nullptr;
  }
};
