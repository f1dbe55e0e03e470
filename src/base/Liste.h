// TypeListe<T>: an ordered list with value semantics that remembers whether it
// is still sorted.
//
// Copies share their storage until one of them changes (copy on write), so
// assigning a list costs nothing. Positions may be negative and then count from
// the end (-1 is the last element). While the list is known to be sorted (in
// the class comparer's order) and holds 8 elements or more, searches are binary.
// Each instantiation has one comparer for the whole process, replaceable once
// (`ReassignComparator`), e.g. by the locale comparer of strings at start-up.
//
//   TypeListe<int32_t> L{3, 5};
//   L.Append(4);              // no longer sorted
//   L.IndexOf(4);             // 2 (linear scan)
//   L.IndexOf(9);             // -4: the complement of the count
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "Comparateurs.h"
#include "ErreursConteneurs.h"
#include "TableauDyn.h"

namespace liste_detail {

// Unstable quicksort: middle element as pivot, recursion on the smaller part.
template <class T, class C>
void TriRapide(T* a, int32_t lo, int32_t hi, C& ACmp) {
  while (lo < hi) {
    int32_t i = lo, j = hi;
    T LPivot = a[lo + (hi - lo) / 2];
    do {
      while (ACmp(a[i], LPivot) < 0) ++i;
      while (ACmp(a[j], LPivot) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(a[i], a[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - lo < hi - i) {
      if (lo < j) TriRapide(a, lo, j, ACmp);
      lo = i;
    } else {
      if (i < hi) TriRapide(a, i, hi, ACmp);
      hi = j;
    }
  }
}

// The capacity after growth from ACount (8, 12, 18, 27 ...).
inline int32_t CapaciteSuivante(int32_t ACount) { return ACount < 8 ? 8 : ACount + ACount / 2; }

// Forward iterator over a shared array: sees the elements of the moment it was made.
template <class T>
struct TIterateurFwd {
  TTableauDyn<T> FItems;
  int32_t FLimIndex;
  int32_t FIndexCourant = 0;

  bool MoveNext() const noexcept { return FIndexCourant != FLimIndex; }
  // The element at the current index, then one step on.
  const T& GetCurrent() noexcept { return FItems[FIndexCourant++]; }

  // For range-for.
  const T& operator*() const noexcept { return FItems[FIndexCourant]; }
  TIterateurFwd& operator++() noexcept {
    ++FIndexCourant;
    return *this;
  }
  bool operator!=(std::default_sentinel_t) const noexcept { return FIndexCourant != FLimIndex; }
  TIterateurFwd& begin() noexcept { return *this; }
  std::default_sentinel_t end() const noexcept { return {}; }
};

template <class T>
struct TIterateurRev {
  TTableauDyn<T> FItems;
  int32_t FLimIndex;      // -1
  int32_t FIndexCourant;  // starts at the last element

  bool MoveNext() const noexcept { return FIndexCourant != FLimIndex; }
  const T& GetCurrent() noexcept { return FItems[FIndexCourant--]; }
  const T& operator*() const noexcept { return FItems[FIndexCourant]; }
  TIterateurRev& operator++() noexcept {
    --FIndexCourant;
    return *this;
  }
  bool operator!=(std::default_sentinel_t) const noexcept { return FIndexCourant != FLimIndex; }
  TIterateurRev& begin() noexcept { return *this; }
  std::default_sentinel_t end() const noexcept { return {}; }
};

// The storage of the list and the set: the first FCount elements of a
// copy-on-write array (copies share it until one of them changes), with what
// both read and the growth and shifts both make. TClasse is the container
// class: each has its own comparer, replaceable once per process.
template <class T, class TClasse>
class TStockagePartage {
 public:
  using TIterateurFwd = liste_detail::TIterateurFwd<T>;
  using TIterateurRev = liste_detail::TIterateurRev<T>;
  using TypeMethodeFiltre = std::function<bool(const T&)>;

  // The class comparer can be replaced once per process; a second time raises.
  static void ReassignComparator(TRef<IComparer<T>> AComp) {
    if (FComparateurReaffecte) ErreurReaffectationDouble();
    FComparateur = std::move(AComp);
    FComparateurReaffecte = true;
  }
  static TRef<IComparer<T>> Comparateur() { return FComparateur ? FComparateur : TComparerObjetsParRefs<T>::Default(); }

  int32_t Count() const noexcept { return FCount; }
  int32_t Capacity() const noexcept { return FItems.Longueur(); }
  bool IsEmpty() const noexcept { return FCount == 0; }

  // Makes room for ALength elements at least.
  void Grow(int32_t ALength) {
    if (ALength <= FItems.Longueur()) return;
    int32_t c = CapaciteSuivante(FCount);
    FItems.Redimensionner(c > ALength ? c : ALength);
  }
  void Shrink() { FItems.Redimensionner(FCount); }

  TIterateurFwd GetEnumerator() const {
    Verifier();
    return TIterateurFwd{FItems, FCount, 0};
  }
  TIterateurFwd begin() const { return GetEnumerator(); }
  std::default_sentinel_t end() const noexcept { return {}; }
  TIterateurRev Rev() const {
    Verifier();
    return TIterateurRev{FItems, -1, FCount - 1};
  }

  // The storage itself, trimmed to the count (shared, not copied).
  const TTableauDyn<T>& _ItemsByRef() {
    Shrink();
    return FItems;
  }
  std::vector<T> Items() const {
    Verifier();
    return std::vector<T>(FItems.Donnees(), FItems.Donnees() + FCount);
  }

 protected:
  int32_t FCount = 0;
  TTableauDyn<T> FItems;

  static comparateurs_detail::TComparaisonClasse<T> Cmp() { return {FComparateur.Get()}; }

  void Verifier() const {
    if (FCount != 0 && !FItems.Assigne()) ErreurInitialisationManquante();
  }
  // No element left; the capacity stays (a shared storage is left to its other holders).
  void ViderStockage() {
    if (FItems.Partage()) {
      FItems = TTableauDyn<T>::Rempli(FItems.Longueur(), T());
    } else {
      for (int32_t i = 0; i < FCount; ++i) FItems[i] = T();
    }
    FCount = 0;
  }
  // The storage is this object's own, with room for one more element.
  void PreparerUnDePlus() {
    if (FCount == FItems.Longueur())
      FItems.Redimensionner(CapaciteSuivante(FCount));
    else
      FItems.Unique();
  }
  // The storage is this object's own, with room for AAjout more elements.
  void PreparerPlusieursDePlus(int32_t AAjout) {
    if (FCount + AAjout > FItems.Longueur())
      FItems.Redimensionner(CapaciteSuivante(FCount + AAjout + 1));
    else
      FItems.Unique();
  }
  // After a Preparer…: AAjout places at APos, the elements from there moved up.
  void Ecarter(int32_t APos, int32_t AAjout) {
    T* d = FItems.Donnees();
    std::move_backward(d + APos, d + FCount, d + FCount + AAjout);
    FCount += AAjout;
  }
  // Removes [ADebut, AApresFin); the freed places hold default values.
  void Retirer(int32_t ADebut, int32_t AApresFin) {
    if (ADebut == AApresFin) return;
    FItems.Unique();
    T* d = FItems.Donnees();
    std::move(d + AApresFin, d + FCount, d + ADebut);
    int32_t LNouveau = FCount - (AApresFin - ADebut);
    for (int32_t i = LNouveau; i < FCount; ++i) d[i] = T();
    FCount = LNouveau;
  }

 private:
  static inline TRef<IComparer<T>> FComparateur;
  static inline bool FComparateurReaffecte = false;
};

}  // namespace liste_detail

template <class T>
class TypeListe : public liste_detail::TStockagePartage<T, TypeListe<T>> {
  using TStockage = liste_detail::TStockagePartage<T, TypeListe<T>>;
  using TStockage::Cmp;
  using TStockage::FCount;
  using TStockage::FItems;
  using TStockage::Verifier;

 public:
  using TStockage::Grow;
  using TStockage::Shrink;
  using typename TStockage::TypeMethodeFiltre;

  TypeListe() = default;
  TypeListe(std::initializer_list<T> AElements) { Assign(std::span<const T>(AElements.begin(), AElements.size())); }
  explicit TypeListe(std::span<const T> AElements) { Assign(AElements); }
  static TypeListe Create(std::span<const T> AElements) { return TypeListe(AElements); }
  static TypeListe Create(const TypeListe& AListe) { return AListe; }

  static int32_t ComparerElements(const T& a, const T& b) { return Cmp()(a, b); }

  bool Unsorted() const noexcept { return FUnsorted; }

  void Clear() {
    this->ViderStockage();
    FUnsorted = false;
  }

  void Assign(std::span<const T> AElements) {
    int32_t n = int32_t(AElements.size());
    TTableauDyn<T> LItems;
    LItems.Redimensionner(n);
    for (int32_t i = 0; i < n; ++i) LItems[i] = AElements[i];
    FItems = std::move(LItems);
    FCount = n;
    FUnsorted = true;
  }
  void Assign(const TypeListe& AListe) {
    FItems = AListe.FItems;
    FCount = AListe.FCount;
    FUnsorted = true;
  }

  const T& GetValue(int32_t APos) const {
    Verifier();
    return FItems[Position(APos)];
  }
  const T& operator[](int32_t APos) const { return GetValue(APos); }
  void SetValue(int32_t APos, const T& AValeur) {
    Verifier();
    APos = Position(APos);
    FItems.Unique();
    Placer(APos, AValeur);
  }
  // A larger count makes room and holds default values; a smaller one drops the tail.
  void SetCount(int32_t ALength) {
    if (ALength < 0) ErreurHorsLimites();
    if (ALength < FCount) {
      Delete(ALength, FCount);
      return;
    }
    Grow(ALength);
    FItems.Unique();
    if (ALength > FCount && FCount > 0 && !FUnsorted && ComparerElements(T(), FItems[FCount - 1]) < 0) FUnsorted = true;
    FCount = ALength;
  }
  void Append(const T& AValeur) {
    Verifier();
    if (FCount == FItems.Longueur()) {
      // A copy: AValeur may be one of the elements that growth moves.
      T LValeur = AValeur;  // NOLINT(performance-unnecessary-copy-initialization)
      this->PreparerUnDePlus();
      AjouterEnFin(LValeur);
    } else {
      this->PreparerUnDePlus();
      AjouterEnFin(AValeur);
    }
  }
  void Append(std::span<const T> AElements) {
    Verifier();
    int32_t n = int32_t(AElements.size());
    if (n == 0) return;
    this->PreparerPlusieursDePlus(n);
    for (const T& x : AElements) AjouterEnFin(x);
  }
  void Append(const TypeListe& AListe) {
    TypeListe LCopie = AListe;  // AListe may be this list
    LCopie.Verifier();
    Append(std::span<const T>(LCopie.FItems.Donnees(), LCopie.FCount));
  }

  void Insert(int32_t APos, const T& AElement) {
    T AValeur = AElement;  // AElement may be one of the elements about to move
    Verifier();
    APos = PositionInsertion(APos);
    this->PreparerUnDePlus();
    this->Ecarter(APos, 1);
    Placer(APos, AValeur);
  }
  void Insert(int32_t APos, const TypeListe& AListe) {
    TypeListe LCopie = AListe;
    LCopie.Verifier();
    Verifier();
    APos = PositionInsertion(APos);
    int32_t n = LCopie.FCount;
    if (n == 0) return;
    this->PreparerPlusieursDePlus(n);
    this->Ecarter(APos, n);
    for (int32_t i = 0; i < n; ++i) Placer(APos + i, LCopie.FItems[i]);
  }
  // Moves the element at APos1 to APos2.
  void MovePos(int32_t APos1, int32_t APos2) {
    Verifier();
    APos1 = Position(APos1);
    APos2 = Position(APos2);
    FItems.Unique();
    T* d = FItems.Donnees();
    if (APos1 < APos2)
      std::rotate(d + APos1, d + APos1 + 1, d + APos2 + 1);
    else if (APos1 > APos2)
      std::rotate(d + APos2, d + APos1, d + APos1 + 1);
    FUnsorted = true;
  }
  void Delete(int32_t APos) {
    Verifier();
    APos = Position(APos);
    this->Retirer(APos, APos + 1);
  }
  // Removes [ADebut, AApresFin); 0 as the end stands for the count.
  void Delete(int32_t ADebut, int32_t AApresFin) {
    Verifier();
    if (AApresFin <= 0) AApresFin += FCount;
    if (ADebut < 0) ADebut += FCount;
    if (ADebut < 0 || AApresFin > FCount || ADebut > AApresFin) ErreurHorsLimites();
    this->Retirer(ADebut, AApresFin);
  }
  T DeleteIndex(int32_t AIndex) {
    Verifier();
    AIndex = Position(AIndex);
    T r = FItems[AIndex];
    this->Retirer(AIndex, AIndex + 1);
    return r;
  }
  // Removes the first (or last) occurrence; its position, or the negative value when absent.
  int32_t RemoveOnce(const T& AValeur, bool AFromEnd = false) {
    int32_t p = AFromEnd ? LastIndexOf(AValeur) : IndexOf(AValeur);
    if (p >= 0) this->Retirer(p, p + 1);
    return p;
  }
  // Removes every occurrence; the number removed.
  int32_t RemoveAll(const T& AValeur) {
    Verifier();
    auto c = Cmp();
    int32_t LGarde = 0, n = 0;
    for (int32_t i = 0; i < FCount; ++i) {
      if (c(FItems[i], AValeur) == 0) {
        if (n++ == 0) FItems.Unique();
        continue;
      }
      if (n) FItems[LGarde] = std::move(FItems[i]);
      ++LGarde;
    }
    for (int32_t i = LGarde; i < FCount; ++i) FItems[i] = T();
    FCount = LGarde;
    return n;
  }
  void RemoveEvery(const TypeListe& AListe, bool AFromEnd = false) {
    TypeListe LCopie = AListe;
    for (const T& x : LCopie) RemoveOnce(x, AFromEnd);
  }
  T Pop() { return DeleteIndex(-1); }

  bool Contains(const T& AValeur) const { return IndexOf(AValeur) >= 0; }

  int32_t IndexOf(const T& AValeur) const {
    Verifier();
    auto c = Cmp();
    if (FUnsorted || FCount < 8) {
      for (int32_t i = 0; i < FCount; ++i)
        if (c(FItems[i], AValeur) == 0) return i;
      return ~FCount;
    }
    int32_t p = PointInsertion(AValeur, c);
    return p < FCount && c(FItems[p], AValeur) == 0 ? p : ~FCount;
  }
  int32_t LastIndexOf(const T& AValeur) const {
    Verifier();
    auto c = Cmp();
    for (int32_t i = FCount - 1; i >= 0; --i)
      if (c(FItems[i], AValeur) == 0) return i;
    return ~FCount;
  }
  // Position of the value (in AIndex) when present.
  bool Find(const T& AValeur, int32_t& AIndex) const {
    AIndex = IndexOf(AValeur);
    return AIndex >= 0;
  }
  // Where the value would go in a sorted list (before any equal element).
  int32_t FindInsertionPoint(const T& AValeur) const {
    Verifier();
    return PointInsertion(AValeur, Cmp());
  }

  bool IsEqual(const TypeListe& AListe) const {
    Verifier();
    AListe.Verifier();
    if (FCount != AListe.FCount) return false;
    auto c = Cmp();
    for (int32_t i = 0; i < FCount; ++i)
      if (c(FItems[i], AListe.FItems[i]) != 0) return false;
    return true;
  }
  friend bool operator==(const TypeListe& AListe1, const TypeListe& AListe2) { return AListe1.IsEqual(AListe2); }

  // The elements in the order of the given positions.
  TypeListe ApplyIndex(std::span<const int32_t> AIndex) const {
    Verifier();
    TypeListe r;
    r.Grow(int32_t(AIndex.size()));
    for (int32_t i : AIndex) r.Append(GetValue(i));
    return r;
  }
  // A sorted copy (this list unchanged).
  TypeListe GetSort(TRef<IComparer<T>> AComp = nullptr) const {
    TypeListe r = *this;
    r.SortInPlace(std::move(AComp));
    return r;
  }
  // Sorts with AComp, or with the class comparer when nil (then the list counts as sorted).
  void SortInPlace(TRef<IComparer<T>> AComp = nullptr) {
    Verifier();
    if (FCount <= 1 || (!FUnsorted && !AComp)) return;
    Shrink();
    FItems.Unique();
    if (AComp) {
      comparateurs_detail::TComparaisonClasse<T> c{AComp.Get()};
      liste_detail::TriRapide(FItems.Donnees(), 0, FCount - 1, c);
    } else {
      auto c = Cmp();
      liste_detail::TriRapide(FItems.Donnees(), 0, FCount - 1, c);
    }
    FUnsorted = static_cast<bool>(AComp);
  }
  // A new list of the elements the filter accepts (this list unchanged).
  TypeListe Extract(const TypeMethodeFiltre& AFiltre) const {
    Verifier();
    TypeListe r;
    for (int32_t i = 0; i < FCount; ++i)
      if (AFiltre(FItems[i])) r.Append(FItems[i]);
    return r;
  }

 private:
  bool FUnsorted = false;

  int32_t Position(int32_t APos) const {
    if (APos < 0) APos += FCount;
    if (APos < 0 || APos >= FCount) ErreurHorsLimites();
    return APos;
  }
  int32_t PositionInsertion(int32_t APos) const {
    if (APos < 0) APos += FCount;
    if (APos < 0 || APos > FCount) ErreurHorsLimites();
    return APos;
  }
  // Room is there and the storage is this list's own.
  void AjouterEnFin(const T& AValeur) {
    if (!FUnsorted && FCount > 0 && Cmp()(AValeur, FItems[FCount - 1]) < 0) FUnsorted = true;
    FItems[FCount++] = AValeur;
  }
  void Placer(int32_t APos, const T& AValeur) {
    if (!FUnsorted) {
      auto c = Cmp();
      if ((APos > 0 && c(AValeur, FItems[APos - 1]) < 0) || (APos + 1 < FCount && c(AValeur, FItems[APos + 1]) > 0))
        FUnsorted = true;
    }
    FItems[APos] = AValeur;
  }
  template <class C>
  int32_t PointInsertion(const T& AValeur, C c) const {
    int32_t lo = 0, hi = FCount;
    while (lo < hi) {
      int32_t m = int32_t((uint32_t(lo) + uint32_t(hi)) >> 1);
      if (c(FItems[m], AValeur) < 0)
        lo = m + 1;
      else
        hi = m;
    }
    return lo;
  }
};
