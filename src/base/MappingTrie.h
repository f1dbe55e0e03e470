// TMappingTrie<K, V, TOrdre>: the sorted key-value mapping with value semantics
// behind MappingCardinalString and MappingStringListeCardinal.
//
// Associations live in an array of blocks (TableauParBlocs.h) where they never
// move once past the first block; freed slots (`Trous`) are reused, most
// recently freed first. `IndexParCle` lists the slots in key order;
// `IndexParValeur`, kept only with `AvecLookupInverse`, lists them in value
// order (value, then key). Both indexes are cut in blocks (IndexParBlocs.h): an
// insertion in any order moves one block, not half the mapping. Copies of a
// mapping share the array and the indexes until one of them writes; an
// iterator keeps those of the moment it was made, so later writes do not
// disturb it.
// TOrdre gives the two orders: `Cles(a, b)` and `Valeurs(a, b)`, -1/0/+1.
// With 32-bit unsigned keys in their numeric order (TOrdre::CClesCardinales),
// the key index keeps each key beside its slot: a key search reads the index
// alone, not the associations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "IndexParBlocs.h"
#include "TableauDyn.h"
#include "TableauParBlocs.h"

template <class K, class V>
struct TypeAssociation {
  K Cle{};
  V Valeur{};
};

template <class K, class V, class TOrdre>
class TMappingTrie {
 public:
  using TAssoc = TypeAssociation<K, V>;
  using TPlace = TIndexParBlocs::TPlace;
  // The arrays grow by half their length (at least this much): an insertion costs a constant on average.
  static constexpr int32_t CCroissance = 10;
  static int32_t LongueurApres(int32_t ALongueur) noexcept { return ALongueur + std::max(CCroissance, ALongueur / 2); }
  // The key index holds the keys themselves (cardinals in unsigned order).
  static constexpr bool CClesDansIndex = [] {
    if constexpr (requires { TOrdre::CClesCardinales; })
      return std::is_same_v<K, uint32_t> && TOrdre::CClesCardinales;
    else
      return false;
  }();

  // Walks one index of the mapping as it was when the walk began.
  class TIterateurMapping {
   public:
    TIterateurMapping(const TMappingTrie& AMapping, bool ATriParValeur, bool AReverse)
        : FAssocs(AMapping.Assocs),
          FIndex(ATriParValeur && AMapping.AvecLookupInverse ? AMapping.IndexParValeur : AMapping.IndexParCle),
          FReverse(AReverse),
          FReste(AMapping.NbAssocsIndexees) {
      if (FIndex) FPlace = AReverse ? FIndex->Fin() : FIndex->Premiere();
    }

    bool MoveNext() noexcept {
      if (FReste == 0) return false;
      if (FReverse) {
        FIndex->Precedente(FPlace);
      } else if (FCommence) {
        FIndex->Suivante(FPlace);
      }
      FCommence = true;
      --FReste;
      return true;
    }

   protected:
    const TAssoc& AssocCourante() const noexcept { return FAssocs[(*FIndex)[FPlace]]; }

    TTableauParBlocs<TAssoc> FAssocs;
    std::shared_ptr<const TIndexParBlocs> FIndex;
    bool FReverse;
    bool FCommence = false;
    int32_t FReste;
    TPlace FPlace;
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
  // Empties; the array keeps its capacity.
  void Clear() {
    for (int32_t i = 0; i < NbAssocs; ++i) {
      Assocs.Unique();
      Assocs[i] = TAssoc();
    }
    NbAssocs = NbAssocsIndexees = 0;
    IndexParCle.reset();
    IndexParValeur.reset();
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
    TPlace p = ChercherCle(ACle, LTrouve);
    return LTrouve ? IndexParCle->Position(p) : -1;
  }
  // The value, or an empty value when the key is absent.
  V GetValue(const K& ACle) const {
    V r;
    TryGetValue(ACle, r);
    return r;
  }
  bool TryGetValue(const K& ACle, V& AValeur) const {
    bool LTrouve;
    TPlace p = ChercherCle(ACle, LTrouve);
    AValeur = LTrouve ? Assocs[SlotCle(p)].Valeur : V();
    return LTrouve;
  }
  bool HasValue(const V& AValeur) const {
    if (AvecLookupInverse) {
      bool LTrouve;
      ChercherValeur(AValeur, nullptr, LTrouve);
      return LTrouve;
    }
    for (const V& v : Values())
      if (TOrdre::Valeurs(v, AValeur) == 0) return true;
    return false;
  }
  const K& KeyOfIndex(int32_t AIndex) const { return Assocs[SlotCle(IndexParCle->PlaceDe(AIndex))].Cle; }
  const V& ValueOfIndex(int32_t AIndex) const { return Assocs[SlotCle(IndexParCle->PlaceDe(AIndex))].Valeur; }
  // The associations in key order.
  std::vector<TAssoc> GetItems() const {
    std::vector<TAssoc> r;
    r.reserve(size_t(NbAssocsIndexees));
    if (!IndexParCle) return r;
    for (TPlace p = IndexParCle->Premiere(); !IndexParCle->EstFin(p); IndexParCle->Suivante(p))
      r.push_back(Assocs[SlotCle(p)]);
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
    TPlace p = ChercherCle(ACle, LTrouve);
    if (LTrouve)
      Remplacer(p, AValeur);
    else
      Ajouter(p, ACle, AValeur);
  }
  // Removes the key; its slot becomes reusable. False when absent.
  bool DelKey(const K& ACle) {
    bool LTrouve;
    TPlace p = ChercherCle(ACle, LTrouve);
    if (!LTrouve) return false;
    const int32_t s = SlotCle(p);
    if (AvecLookupInverse) Propre(IndexParValeur).Retirer(PlaceDansIndexValeur(s));
    Propre(IndexParCle, CClesDansIndex).Retirer(p);
    --NbAssocsIndexees;
    Assocs.Unique();
    Assocs[s] = TAssoc();
    int32_t LNbTrous = NbAssocs - NbAssocsIndexees - 1;  // holes before this one
    if (LNbTrous == Trous.Longueur()) Trous.Redimensionner(LongueurApres(LNbTrous));
    Trous.Unique();
    Trous[LNbTrous] = s;
    return true;
  }

  // The array of associations, the free slots, the indexes (nil while empty) and the counts.
  TTableauParBlocs<TAssoc> Assocs;
  TTableauDyn<int32_t> Trous;
  std::shared_ptr<TIndexParBlocs> IndexParCle;
  std::shared_ptr<TIndexParBlocs> IndexParValeur;
  int32_t NbAssocs = 0;
  int32_t NbAssocsIndexees = 0;
  bool AvecLookupInverse = false;

 protected:
  int32_t SlotCle(TPlace p) const noexcept { return (*IndexParCle)[p]; }

  // An index this mapping alone holds (copied when a copy or an iterator shares it); a new one with keys or not.
  static TIndexParBlocs& Propre(std::shared_ptr<TIndexParBlocs>& AIndex, bool AAvecCles = false) {
    if (!AIndex)
      AIndex = std::make_shared<TIndexParBlocs>(AAvecCles);
    else if (AIndex.use_count() > 1)
      AIndex = std::make_shared<TIndexParBlocs>(*AIndex);
    return *AIndex;
  }

  // The place of the key, or where it goes.
  TPlace ChercherCle(const K& ACle, bool& ATrouve) const {
    ATrouve = false;
    if (!IndexParCle) return {};
    if constexpr (CClesDansIndex) {
      const TPlace p = IndexParCle->PremiereNonAvantCle(ACle);
      ATrouve = !IndexParCle->EstFin(p) && IndexParCle->Cle(p) == ACle;
      return p;
    }
    const TTableauParBlocs<TAssoc>& a = Assocs;
    TPlace p = IndexParCle->PremiereNonAvant([&](int32_t s) { return TOrdre::Cles(a[s].Cle, ACle) < 0; });
    ATrouve = !IndexParCle->EstFin(p) && TOrdre::Cles(a[(*IndexParCle)[p]].Cle, ACle) == 0;
    return p;
  }
  // By (value, key) in the value index; without a key, the first equal value.
  TPlace ChercherValeur(const V& AValeur, const K* ACle, bool& ATrouve) const {
    ATrouve = false;
    if (!IndexParValeur) return {};
    const TTableauParBlocs<TAssoc>& a = Assocs;
    auto Comparer = [&](int32_t s) {
      int32_t c = TOrdre::Valeurs(a[s].Valeur, AValeur);
      if (c == 0 && ACle) c = TOrdre::Cles(a[s].Cle, *ACle);
      return c;
    };
    TPlace p = IndexParValeur->PremiereNonAvant([&](int32_t s) { return Comparer(s) < 0; });
    ATrouve = !IndexParValeur->EstFin(p) && Comparer((*IndexParValeur)[p]) == 0;
    return p;
  }
  TPlace PlaceDansIndexValeur(int32_t ASlot) const {
    bool LTrouve;
    return ChercherValeur(Assocs[ASlot].Valeur, &Assocs[ASlot].Cle, LTrouve);
  }

  // A new association at key place APlace.
  void Ajouter(TPlace APlace, const K& ACle, const V& AValeur) {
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
      TPlace v = PlaceDansIndexValeur(s);
      Propre(IndexParValeur).Inserer(v, s);
    }
    if constexpr (CClesDansIndex)
      Propre(IndexParCle, true).Inserer(APlace, s, ACle);
    else
      Propre(IndexParCle).Inserer(APlace, s);
    ++NbAssocsIndexees;
  }

  // A new value for the association at key place APlace: its key keeps its place, its value moves.
  void Remplacer(TPlace APlace, const V& AValeur) {
    const int32_t s = SlotCle(APlace);
    if (AvecLookupInverse) Propre(IndexParValeur).Retirer(PlaceDansIndexValeur(s));
    Assocs.Unique();
    Assocs[s].Valeur = AValeur;
    if (AvecLookupInverse) {
      TPlace v = PlaceDansIndexValeur(s);
      Propre(IndexParValeur).Inserer(v, s);
    }
  }
};
