// TypeEnsemble<T>: a sorted set without duplicates, with value semantics.
//
// The first Count elements are strictly increasing for the class comparer.
// Copies share their storage until one of them changes. Ascending insertion is
// O(1) per element; other insertions and searches are binary. Bulk assignment
// inserts one by one below a threshold (60 elements, 3000 for types that own
// memory) and sorts and deduplicates from there on.
//
//   TypeEnsemble<int32_t> E{5, 1, 3, 1};   // {1, 3, 5}
//   E.Add(4);                              // true
//   TypeEnsemble<int32_t> F = E;           // shares storage until one changes
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "Liste.h"

template <class T>
class TypeEnsemble : public liste_detail::TStockagePartage<T, TypeEnsemble<T>> {
  using TStockage = liste_detail::TStockagePartage<T, TypeEnsemble<T>>;
  using TStockage::Cmp;
  using TStockage::FCount;
  using TStockage::FItems;
  using TStockage::Verifier;

 public:
  using typename TStockage::TypeMethodeFiltre;

  // Below this many elements a bulk assignment inserts one by one.
  static constexpr int32_t CSeuilInsertionMassive = std::is_trivially_copyable_v<T> ? 60 : 3000;

  TypeEnsemble() = default;
  TypeEnsemble(std::initializer_list<T> AElements) { Assign(std::span<const T>(AElements.begin(), AElements.size())); }
  explicit TypeEnsemble(std::span<const T> AElements) { Assign(AElements); }
  static TypeEnsemble Create(std::span<const T> AElements) { return TypeEnsemble(AElements); }

  void Clear() { this->ViderStockage(); }

  void Assign(std::span<const T> AElements) {
    if (int32_t(AElements.size()) < CSeuilInsertionMassive)
      AssignByInsertion(AElements);
    else
      AssignBySortAndDedup(AElements);
  }
  void Assign(const TypeEnsemble& AEnsemble) { *this = AEnsemble; }
  void AssignByInsertion(std::span<const T> AElements) {
    TypeEnsemble r;
    r.FItems.Redimensionner(int32_t(AElements.size()));
    for (const T& x : AElements) r.Add(x);
    *this = std::move(r);
  }
  void AssignBySortAndDedup(std::span<const T> AElements) {
    int32_t n = int32_t(AElements.size());
    TTableauDyn<T> LItems;
    LItems.Redimensionner(n);
    std::copy(AElements.begin(), AElements.end(), LItems.Donnees());
    auto c = Cmp();
    if (n > 1) liste_detail::TriRapide(LItems.Donnees(), 0, n - 1, c);
    int32_t LGarde = n > 0 ? 1 : 0;
    for (int32_t i = 1; i < n; ++i) {
      if (c(LItems[i], LItems[LGarde - 1]) == 0) continue;
      if (LGarde != i) LItems[LGarde] = std::move(LItems[i]);
      ++LGarde;
    }
    for (int32_t i = LGarde; i < n; ++i) LItems[i] = T();
    FItems = std::move(LItems);
    FCount = LGarde;
  }

  const T& GetValue(int32_t APos) const {
    Verifier();
    if (APos < 0) APos += FCount;
    if (APos < 0 || APos >= FCount) ErreurHorsLimites();
    return FItems[APos];
  }
  const T& operator[](int32_t APos) const { return GetValue(APos); }

  // True when the value was not there.
  bool Add(const T& AElement) {
    Verifier();
    auto c = Cmp();
    if (FCount == 0 || c(FItems[FCount - 1], AElement) < 0) {
      InsererA(FCount, AElement);
      return true;
    }
    int32_t p;
    if (FindPos(AElement, p)) return false;
    InsererA(p, AElement);
    return true;
  }
  // Adds every element of the argument; the number of elements gained.
  int32_t Add(std::span<const T> AElements) { return Fusionner(TypeEnsemble(AElements)); }
  int32_t Add(const TypeEnsemble& AEnsemble) { return Fusionner(AEnsemble); }

  T Delete(int32_t APos) {
    Verifier();
    if (APos < 0) APos += FCount;
    if (APos < 0 || APos >= FCount) ErreurHorsLimites();
    T r = FItems[APos];
    this->Retirer(APos, APos + 1);
    return r;
  }
  bool Remove(const T& AElement) {
    int32_t p;
    if (!FindPos(AElement, p)) return false;
    this->Retirer(p, p + 1);
    return true;
  }
  // Removes every element of the argument; the number of elements lost.
  int32_t Remove(std::span<const T> AElements) { return Soustraire(TypeEnsemble(AElements)); }
  int32_t Remove(const TypeEnsemble& AEnsemble) { return Soustraire(AEnsemble); }

  // Keeps the elements that the argument holds too; the number lost.
  int32_t Intersect(const TypeEnsemble& AEnsemble) {
    TypeEnsemble b = AEnsemble;
    return Filtrer([&b](const T& x, int32_t& ADepuis) { return b.Chercher(x, ADepuis); });
  }
  bool Intersects(const TypeEnsemble& AEnsemble) const {
    Verifier();
    AEnsemble.Verifier();
    auto c = Cmp();
    int32_t i = 0, j = 0;
    while (i < FCount && j < AEnsemble.FCount) {
      int32_t r = c(FItems[i], AEnsemble.FItems[j]);
      if (r == 0) return true;
      if (r < 0)
        ++i;
      else
        ++j;
    }
    return false;
  }

  bool Contains(const T& AElement) const {
    int32_t p;
    return FCount > 0 && FindPos(AElement, p);
  }
  // Binary search from ALoBound: found with the position, or not with the insertion point.
  bool FindPos(const T& AElement, int32_t& APos, int32_t ALoBound = 0) const {
    Verifier();
    APos = ALoBound;
    return Chercher(AElement, APos);
  }

  bool IsEqual(const TypeEnsemble& AEnsemble) const { return CompareTotal(AEnsemble) == 0; }
  friend bool operator==(const TypeEnsemble& A, const TypeEnsemble& B) { return A.IsEqual(B); }
  // Element by element, then by count: -1, 0 or +1.
  int32_t CompareTotal(const TypeEnsemble& AEnsemble) const {
    Verifier();
    AEnsemble.Verifier();
    auto c = Cmp();
    int32_t n = std::min(FCount, AEnsemble.FCount);
    for (int32_t i = 0; i < n; ++i)
      if (int32_t r = c(FItems[i], AEnsemble.FItems[i])) return r < 0 ? -1 : 1;
    return FCount < AEnsemble.FCount ? -1 : FCount > AEnsemble.FCount ? 1 : 0;
  }

  TypeEnsemble WithAdded(const T& AElement) const {
    TypeEnsemble r = *this;
    r.Add(AElement);
    return r;
  }
  friend TypeEnsemble operator+(const TypeEnsemble& A, const TypeEnsemble& B) {
    TypeEnsemble r = A;
    r.Add(B);
    return r;
  }
  friend TypeEnsemble operator-(const TypeEnsemble& A, const TypeEnsemble& B) {
    TypeEnsemble r = A;
    r.Remove(B);
    return r;
  }

  TypeEnsemble Extract(const TypeMethodeFiltre& AFiltre) const {
    Verifier();
    TypeEnsemble r;
    for (int32_t i = 0; i < FCount; ++i)
      if (AFiltre(FItems[i])) r.InsererA(r.FCount, FItems[i]);
    return r;
  }

 private:
  // Binary search over [APos, FCount): APos receives the match or the insertion point.
  bool Chercher(const T& AElement, int32_t& APos) const {
    auto c = Cmp();
    int32_t lo = APos, hi = FCount - 1;
    while (lo <= hi) {
      int32_t m = int32_t((uint32_t(lo) + uint32_t(hi)) >> 1);
      int32_t r = c(FItems[m], AElement);
      if (r < 0) {
        lo = m + 1;
      } else if (r > 0) {
        hi = m - 1;
      } else {
        APos = m;
        return true;
      }
    }
    APos = lo;
    return false;
  }

  void InsererA(int32_t APos, const T& AElement) {
    T LValeur = AElement;  // AElement may be one of the elements that growth moves
    this->PreparerUnDePlus();
    this->Ecarter(APos, 1);
    FItems[APos] = std::move(LValeur);
  }

  int32_t Fusionner(const TypeEnsemble& AAutre) {
    TypeEnsemble b = AAutre;  // AAutre may be this set
    b.Verifier();
    Verifier();
    if (b.FCount == 0) return 0;
    auto c = Cmp();
    TTableauDyn<T> r;
    r.Redimensionner(FCount + b.FCount);
    int32_t i = 0, j = 0, k = 0;
    while (i < FCount && j < b.FCount) {
      int32_t x = c(FItems[i], b.FItems[j]);
      if (x < 0) {
        r[k++] = FItems[i++];
      } else if (x > 0) {
        r[k++] = b.FItems[j++];
      } else {
        r[k++] = FItems[i++];
        ++j;
      }
    }
    while (i < FCount) r[k++] = FItems[i++];
    while (j < b.FCount) r[k++] = b.FItems[j++];
    int32_t LGagnes = k - FCount;
    FItems = std::move(r);
    FCount = k;
    return LGagnes;
  }

  template <class F>
  int32_t Filtrer(F AGarder) {
    Verifier();
    int32_t LDepuis = 0, LGarde = 0, LAvant = FCount;
    bool LUnique = false;
    for (int32_t i = 0; i < FCount; ++i) {
      int32_t p = LDepuis;
      bool LGarder = AGarder(FItems[i], p);
      LDepuis = p;  // the next look-up starts from this insertion point
      if (!LGarder) {
        if (!LUnique) {
          FItems.Unique();
          LUnique = true;
        }
        continue;
      }
      if (LGarde != i) FItems[LGarde] = std::move(FItems[i]);
      ++LGarde;
    }
    for (int32_t i = LGarde; i < FCount; ++i) FItems[i] = T();
    FCount = LGarde;
    return LAvant - LGarde;
  }

  int32_t Soustraire(const TypeEnsemble& AAutre) {
    TypeEnsemble b = AAutre;
    b.Verifier();
    if (b.FCount == 0) return 0;
    return Filtrer([&b](const T& x, int32_t& ADepuis) { return !b.Chercher(x, ADepuis); });
  }
};
