// TTableauParBlocs<T>: an array shared between copies until one of them writes
// (like TTableauDyn), whose elements never move once the array is past one
// block: it grows by whole blocks of CBloc elements, so growing costs neither a
// copy of what is there nor memory touched twice. Below one block it is a
// single block that grows by reallocation.
//
// As with TTableauDyn, a writer calls Unique() before writing through
// operator[]; every element up to the length exists (value-initialised).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class TTableauParBlocs {
 public:
  static constexpr int32_t CDecalage = 14;
  static constexpr int32_t CBloc = 1 << CDecalage;

  int32_t Longueur() const noexcept { return FDonnees ? FDonnees->Longueur : 0; }
  bool Partage() const noexcept { return FDonnees && FDonnees.use_count() > 1; }

  T& operator[](int32_t i) noexcept { return FDonnees->Blocs[size_t(i >> CDecalage)][i & (CBloc - 1)]; }
  const T& operator[](int32_t i) const noexcept { return FDonnees->Blocs[size_t(i >> CDecalage)][i & (CBloc - 1)]; }

  // Makes the elements this value's own (copy on write).
  void Unique() {
    if (Partage()) FDonnees = std::make_shared<TDonnees>(*FDonnees);
  }

  // A new length: below one block, the single block is reallocated; above, whole blocks are added or
  // removed (the length is then rounded up to whole blocks). Length 0 releases the array.
  void Redimensionner(int32_t ALongueur) {
    if (ALongueur <= 0) {
      FDonnees.reset();
      return;
    }
    Unique();
    if (!FDonnees) FDonnees = std::make_shared<TDonnees>();
    TDonnees& d = *FDonnees;
    if (ALongueur <= CBloc && d.Blocs.size() <= 1) {
      if (ALongueur == d.Longueur) return;
      auto LNouveau = std::make_unique<T[]>(size_t(ALongueur));
      for (int32_t i = 0; i < std::min(ALongueur, d.Longueur); ++i) LNouveau[size_t(i)] = std::move(d.Blocs[0][i]);
      d.Blocs.clear();
      d.Blocs.push_back(std::move(LNouveau));
      d.Longueur = ALongueur;
      return;
    }
    // Whole blocks from here on: the first one is brought to a full block.
    if (d.Longueur < CBloc) {
      auto LPremier = std::make_unique<T[]>(size_t(CBloc));
      for (int32_t i = 0; i < d.Longueur; ++i) LPremier[size_t(i)] = std::move(d.Blocs[0][i]);
      d.Blocs.clear();
      d.Blocs.push_back(std::move(LPremier));
    }
    const size_t LBlocs = size_t((ALongueur + CBloc - 1) / CBloc);
    while (d.Blocs.size() < LBlocs) d.Blocs.push_back(std::make_unique<T[]>(size_t(CBloc)));
    d.Blocs.resize(LBlocs);
    d.Longueur = int32_t(LBlocs) * CBloc;
  }

 private:
  struct TDonnees {
    std::vector<std::unique_ptr<T[]>> Blocs;
    int32_t Longueur = 0;
    TDonnees() = default;
    TDonnees(const TDonnees& AAutre) : Longueur(AAutre.Longueur) {
      Blocs.reserve(AAutre.Blocs.size());
      const size_t LTaille = AAutre.Blocs.size() == 1 ? size_t(Longueur) : size_t(CBloc);
      for (const auto& b : AAutre.Blocs) {
        auto c = std::make_unique<T[]>(LTaille);
        std::copy(b.get(), b.get() + LTaille, c.get());
        Blocs.push_back(std::move(c));
      }
    }
    TDonnees& operator=(const TDonnees&) = delete;
  };
  std::shared_ptr<TDonnees> FDonnees;
};
