// TMappingTrie<K, V, TOrdre>: the sorted key-value mapping with value semantics
// behind MappingCardinalString and MappingStringListeCardinal.
//
// Associations live in an array where they never move once written; freed
// slots (`Trous`) are reused, most recently freed first. `IndexParCle` lists
// the slots in key order (key, then value); `IndexParValeur`, kept only with
// `AvecLookupInverse`, lists them in value order (value, then key). Copies of a
// mapping share these arrays until one of them writes; an iterator keeps the
// arrays of the moment it was made, so later writes do not disturb it.
// TOrdre gives the two orders: `Cles(a, b)` and `Valeurs(a, b)`, -1/0/+1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "TableauDyn.h"

template <class K, class V>
struct TypeAssociation {
  K Cle{};
  V Valeur{};
};

template <class K, class V, class TOrdre>
class TMappingTrie {
 public:
  using TAssoc = TypeAssociation<K, V>;
  // The arrays grow by half their length (at least this much): an insertion costs a constant on average.
  static constexpr int32_t CCroissance = 10;
  static int32_t LongueurApres(int32_t ALongueur) noexcept { return ALongueur + std::max(CCroissance, ALongueur / 2); }

  // Walks one index of the mapping as it was when the walk began.
  class TIterateurMapping {
   public:
    TIterateurMapping(const TMappingTrie& AMapping, bool ATriParValeur, bool AReverse)
        : FAssocs(AMapping.Assocs),
          FIndex(ATriParValeur && AMapping.AvecLookupInverse ? AMapping.IndexParValeur : AMapping.IndexParCle),
          FReverse(AReverse),
          FIndexCourant(AReverse ? AMapping.NbAssocsIndexees : -1),
          FLimIndex(AReverse ? 0 : AMapping.NbAssocsIndexees - 1) {}

    bool MoveNext() noexcept {
      if (FIndexCourant == FLimIndex) return false;
      FIndexCourant += FReverse ? -1 : 1;
      return true;
    }

   protected:
    const TAssoc& AssocCourante() const noexcept { return FAssocs[FIndex[FIndexCourant]]; }

    TTableauDyn<TAssoc> FAssocs;
    TTableauDyn<int32_t> FIndex;
    bool FReverse;
    int32_t FIndexCourant;
    int32_t FLimIndex;
  };

  // For range-for over an iterator (the iterator is its own enumerator).
  template <class TIter, class TElement>
  struct TParcours {
    TIter* FIter;
    bool FFini;
    const TElement& operator*() const noexcept { return FIter->Current(); }
    TParcours& operator++() noexcept {
      FFini = !FIter->MoveNext();
      return *this;
    }
    bool operator!=(std::default_sentinel_t) const noexcept { return !FFini; }
  };

  class TIterateurMappingClef : public TIterateurMapping {
   public:
    using TIterateurMapping::TIterateurMapping;
    const K& Current() const noexcept { return this->AssocCourante().Cle; }
    TIterateurMappingClef& GetEnumerator() noexcept { return *this; }
    TParcours<TIterateurMappingClef, K> begin() noexcept { return {this, !this->MoveNext()}; }
    std::default_sentinel_t end() const noexcept { return {}; }
  };
  class TITerateurMappingValeur : public TIterateurMapping {
   public:
    using TIterateurMapping::TIterateurMapping;
    const V& Current() const noexcept { return this->AssocCourante().Valeur; }
    TITerateurMappingValeur& GetEnumerator() noexcept { return *this; }
    TParcours<TITerateurMappingValeur, V> begin() noexcept { return {this, !this->MoveNext()}; }
    std::default_sentinel_t end() const noexcept { return {}; }
  };

  TMappingTrie() = default;
  explicit TMappingTrie(bool AAvecLookupInverse) { Init(AAvecLookupInverse); }
  static TMappingTrie Create(bool AAvecLookupInverse) { return TMappingTrie(AAvecLookupInverse); }
  static TMappingTrie Create(const TMappingTrie& ASource) { return ASource; }

  void Init(bool AAvecLookupInverse) {
    AvecLookupInverse = AAvecLookupInverse;
    Clear();
  }
  // Empties; the arrays keep their capacity.
  void Clear() {
    for (int32_t i = 0; i < NbAssocs; ++i) {
      Assocs.Unique();
      Assocs[i] = TAssoc();
    }
    NbAssocs = NbAssocsIndexees = 0;
  }
  void Assign(const TMappingTrie& ASource) { *this = ASource; }

  int32_t Count() const noexcept { return NbAssocsIndexees; }
  bool HasKey(const K& ACle) const {
    bool LTrouve;
    ChercherCle(ACle, LTrouve);
    return LTrouve;
  }
  bool Contains(const K& ACle) const { return HasKey(ACle); }
  // Position of the key in key order, or -1.
  int32_t IndexOf(const K& ACle) const {
    bool LTrouve;
    int32_t p = ChercherCle(ACle, LTrouve);
    return LTrouve ? p : -1;
  }
  // The value, or an empty value when the key is absent.
  V GetValue(const K& ACle) const {
    V r;
    TryGetValue(ACle, r);
    return r;
  }
  bool TryGetValue(const K& ACle, V& AValeur) const {
    bool LTrouve;
    int32_t p = ChercherCle(ACle, LTrouve);
    AValeur = LTrouve ? Assocs[IndexParCle[p]].Valeur : V();
    return LTrouve;
  }
  bool HasValue(const V& AValeur) const {
    if (AvecLookupInverse) {
      bool LTrouve;
      ChercherValeur(AValeur, nullptr, LTrouve);
      return LTrouve;
    }
    for (int32_t i = 0; i < NbAssocsIndexees; ++i)
      if (TOrdre::Valeurs(Assocs[IndexParCle[i]].Valeur, AValeur) == 0) return true;
    return false;
  }
  const K& KeyOfIndex(int32_t AIndex) const { return Assocs[IndexParCle[AIndex]].Cle; }
  const V& ValueOfIndex(int32_t AIndex) const { return Assocs[IndexParCle[AIndex]].Valeur; }
  // The associations in key order.
  std::vector<TAssoc> GetItems() const {
    std::vector<TAssoc> r;
    for (int32_t i = 0; i < NbAssocsIndexees; ++i) r.push_back(Assocs[IndexParCle[i]]);
    return r;
  }

  TIterateurMappingClef Keys(bool ATriParValeur = false, bool AReverse = false) const {
    return TIterateurMappingClef(*this, ATriParValeur, AReverse);
  }
  TITerateurMappingValeur Values(bool ATriParValeur = false, bool AReverse = false) const {
    return TITerateurMappingValeur(*this, ATriParValeur, AReverse);
  }

  // Replaces the value of a present key, or inserts the key.
  void SetValue(const K& ACle, const V& AValeur) {
    bool LTrouve;
    int32_t p = ChercherCle(ACle, LTrouve);
    if (LTrouve)
      Remplacer(p, AValeur);
    else
      Ajouter(p, ACle, AValeur);
  }
  // Removes the key; its slot becomes reusable. False when absent.
  bool DelKey(const K& ACle) {
    bool LTrouve;
    int32_t p = ChercherCle(ACle, LTrouve);
    if (!LTrouve) return false;
    int32_t s = IndexParCle[p];
    if (AvecLookupInverse) RetirerDeIndex(IndexParValeur, PositionDansIndexValeur(s));
    RetirerDeIndex(IndexParCle, p);
    --NbAssocsIndexees;
    Assocs.Unique();
    Assocs[s] = TAssoc();
    int32_t LNbTrous = NbAssocs - NbAssocsIndexees - 1;  // holes before this one
    if (LNbTrous == Trous.Longueur()) Trous.Redimensionner(LongueurApres(LNbTrous));
    Trous.Unique();
    Trous[LNbTrous] = s;
    return true;
  }

  // The arrays and counts, as we lay them out.
  TTableauDyn<TAssoc> Assocs;
  TTableauDyn<int32_t> Trous;
  TTableauDyn<int32_t> IndexParCle;
  TTableauDyn<int32_t> IndexParValeur;
  int32_t NbAssocs = 0;
  int32_t NbAssocsIndexees = 0;
  bool AvecLookupInverse = false;

 protected:
  // Binary search by key (leftmost match), or the insertion position.
  int32_t ChercherCle(const K& ACle, bool& ATrouve) const {
    int32_t lo = 0, hi = NbAssocsIndexees - 1;
    ATrouve = false;
    while (lo <= hi) {
      int32_t m = (lo + hi) / 2;
      int32_t c = TOrdre::Cles(Assocs[IndexParCle[m]].Cle, ACle);
      if (c < 0) {
        lo = m + 1;
      } else {
        if (c == 0) ATrouve = true;
        hi = m - 1;
      }
    }
    return lo;
  }
  // Search by (key, value) in the key index.
  int32_t ChercherCleValeur(const K& ACle, const V& AValeur) const {
    int32_t lo = 0, hi = NbAssocsIndexees - 1;
    while (lo <= hi) {
      int32_t m = (lo + hi) / 2;
      const TAssoc& a = Assocs[IndexParCle[m]];
      int32_t c = TOrdre::Cles(a.Cle, ACle);
      if (c == 0) c = TOrdre::Valeurs(a.Valeur, AValeur);
      if (c < 0)
        lo = m + 1;
      else
        hi = m - 1;
    }
    return lo;
  }
  // Search by (value, key) in the value index; without a key, the leftmost equal value.
  int32_t ChercherValeur(const V& AValeur, const K* ACle, bool& ATrouve) const {
    int32_t lo = 0, hi = NbAssocsIndexees - 1;
    ATrouve = false;
    while (lo <= hi) {
      int32_t m = (lo + hi) / 2;
      const TAssoc& a = Assocs[IndexParValeur[m]];
      int32_t c = TOrdre::Valeurs(a.Valeur, AValeur);
      if (c == 0 && ACle) c = TOrdre::Cles(a.Cle, *ACle);
      if (c < 0) {
        lo = m + 1;
      } else {
        if (c == 0) ATrouve = true;
        hi = m - 1;
      }
    }
    return lo;
  }
  int32_t PositionDansIndexValeur(int32_t ASlot) const {
    bool LTrouve;
    return ChercherValeur(Assocs[ASlot].Valeur, &Assocs[ASlot].Cle, LTrouve);
  }

  static void InsererDansIndex(TTableauDyn<int32_t>& AIndex, int32_t ANb, int32_t APos, int32_t ASlot) {
    if (ANb == AIndex.Longueur())
      AIndex.Redimensionner(LongueurApres(ANb));
    else
      AIndex.Unique();
    int32_t* d = AIndex.Donnees();
    std::copy_backward(d + APos, d + ANb, d + ANb + 1);
    d[APos] = ASlot;
  }
  void RetirerDeIndex(TTableauDyn<int32_t>& AIndex, int32_t APos) {
    AIndex.Unique();
    int32_t* d = AIndex.Donnees();
    if (APos + 1 < NbAssocsIndexees) std::copy(d + APos + 1, d + NbAssocsIndexees, d + APos);
  }

  // A new association at key position APos.
  void Ajouter(int32_t APos, const K& ACle, const V& AValeur) {
    int32_t s;
    int32_t LNbTrous = NbAssocs - NbAssocsIndexees;
    if (LNbTrous > 0) {
      s = Trous[LNbTrous - 1];  // the most recently freed slot; counted again below
    } else {
      if (NbAssocs == Assocs.Longueur()) Assocs.Redimensionner(LongueurApres(NbAssocs));
      s = NbAssocs++;
    }
    Assocs.Unique();
    Assocs[s].Cle = ACle;
    Assocs[s].Valeur = AValeur;
    if (AvecLookupInverse) {
      bool LTrouve;
      int32_t v = ChercherValeur(AValeur, &ACle, LTrouve);
      InsererDansIndex(IndexParValeur, NbAssocsIndexees, v, s);
    }
    InsererDansIndex(IndexParCle, NbAssocsIndexees, APos, s);
    ++NbAssocsIndexees;
  }

  // A new value for the association at key position APos.
  void Remplacer(int32_t APos, const V& AValeur) {
    int32_t s = IndexParCle[APos];
    if (AvecLookupInverse) {
      // Out of both indexes, back in at the places the new value gives.
      const K LCle = Assocs[s].Cle;
      int32_t LPosValeur = PositionDansIndexValeur(s);
      RetirerDeIndex(IndexParValeur, LPosValeur);
      RetirerDeIndex(IndexParCle, APos);
      --NbAssocsIndexees;
      int32_t LPosCle = ChercherCleValeur(LCle, AValeur);
      bool LTrouve;
      int32_t LNouvellePosValeur = ChercherValeur(AValeur, &LCle, LTrouve);
      InsererDansIndex(IndexParValeur, NbAssocsIndexees, LNouvellePosValeur, s);
      InsererDansIndex(IndexParCle, NbAssocsIndexees, LPosCle, s);
      ++NbAssocsIndexees;
    }
    Assocs.Unique();
    Assocs[s].Valeur = AValeur;
  }
};
