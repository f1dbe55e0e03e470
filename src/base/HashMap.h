// THashMap<K,V> and THashSet<T>: look-up by key with value semantics.
//
// Open addressing with linear probing in a power-of-two table, at most three
// quarters full (4 slots at the first growth, threshold 3; then 8/6, 16/12 ...).
// Stored hashes are 31-bit (never -1); growth re-inserts by stored hash
// without hashing keys again, except for scalar keys (integers, enumerations,
// pointers), whose entries keep no hash: theirs is worked out again, which
// costs less than the room it would take in every slot. Beside the entries,
// each slot has a control byte (free, or seven bits of the stored hash) that
// probes read 64 to a cache line; entries exist only in used slots. A table
// of 2 MiB or more lies in huge pages where the system has them (fewer TLB
// misses on a large table's probes). Every empty map and set shares one
// constant block of free control bytes, so a probe never tests for a missing
// table. Iteration follows the slots in order. Copies share their table until
// one of them writes. Each instantiation uses the default equality of its key
// type (Comparateurs.h), inline.
//
//   THashMap<String, String> M;
//   M.AddOrSetValue(u"clé"_s, u"valeur"_s);
//   String v;
//   if (M.TryGetValue(u"clé"_s, v)) ...
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "Comparateurs.h"
#include "ErreursConteneurs.h"

inline constexpr TChaineRessource SDoublonsNonAutorises{u"Les doublons ne sont pas autorisés"};
[[noreturn]] void ErreurDoublon();

namespace hash_detail {

inline constexpr int32_t CLibre = -1;

// ((hash AND 0x7FFFFFFF) + 1) AND 0x7FFFFFFF: never -1.
inline int32_t HashStocke(uint32_t AHash) noexcept { return int32_t(((AHash & 0x7FFFFFFFu) + 1) & 0x7FFFFFFFu); }
inline int32_t Seuil(int32_t ALongueur) noexcept { return ALongueur / 2 + ALongueur / 4; }
// The table length that holds ACapacite entries without growing (0 for none).
int32_t LongueurPourCapacite(int32_t ACapacite);

// Keys whose equality is that of their bits: their entries keep no hash, and a probe compares the keys at once.
template <class K>
inline constexpr bool CCleScalaire = std::is_integral_v<K> || std::is_enum_v<K> || std::is_pointer_v<K>;

// A table's block: from 2 MiB on, on huge-page boundaries and advised as huge
// pages; below, an ordinary one. Freed with std::free; nil when out of memory.
void* AllouerBloc(size_t ATaille) noexcept;

// The class equality of an instantiation: the default one, inline.
template <class K>
struct TEgalite {
  static uint32_t Hacher(const K& k) { return HacherParDefaut(k); }
  static bool Egal(const K& a, const K& b) { return EgalParDefaut(a, b); }
};

// A slot's control byte: free, or seven bits of its entry's stored hash (bits
// 24 to 30; the slot's place comes from the low bits).
inline constexpr uint8_t CControleLibre = 0xFF;
inline uint8_t Controle(int32_t AHash) noexcept { return uint8_t(AHash >> 24); }
// The control bytes go on past the last slot for CGroupe bytes, repeating the
// table (byte n + k is slot k mod n), so that any CGroupe consecutive slots,
// wrapping, are read with one load.
inline constexpr int32_t CGroupe = 16;

#if defined(__SSE2__)
// CGroupe control bytes, read at once.
using TGroupe = __m128i;
inline TGroupe Charger(const uint8_t* c) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c)); }
// A byte in every place of a group.
inline TGroupe Diffuser(uint8_t AOctet) noexcept { return _mm_set1_epi8(char(AOctet)); }
inline TGroupe DiffuserLibre() noexcept { return _mm_set1_epi8(char(CControleLibre)); }
// Bit k set when byte k of the group equals that of the other.
inline uint32_t Correspondances(TGroupe AGroupe, TGroupe AOctets) noexcept {
  return uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(AGroupe, AOctets)));
}
#else
struct TGroupe {
  uint8_t o[CGroupe];
};
inline TGroupe Charger(const uint8_t* c) noexcept {
  TGroupe g;
  std::memcpy(g.o, c, CGroupe);
  return g;
}
inline TGroupe Diffuser(uint8_t AOctet) noexcept {
  TGroupe g;
  std::memset(g.o, AOctet, CGroupe);
  return g;
}
inline TGroupe DiffuserLibre() noexcept { return Diffuser(CControleLibre); }
inline uint32_t Correspondances(const TGroupe& AGroupe, const TGroupe& AOctets) noexcept {
  uint32_t r = 0;
  for (int32_t k = 0; k < CGroupe; ++k) r |= uint32_t(AGroupe.o[k] == AOctets.o[k]) << k;
  return r;
}
#endif

// A block's header: the first bytes of every table, and the whole of the empty
// one. Its control bytes follow it.
struct alignas(16) TEnteteSlots {
  int32_t FCompteur;
  uint32_t FMasque;  // the length less one; 0 for the empty table
  void* FEntrees;    // where the entries start, so a probe need not work it out
};
// The table of every empty map and set: a length of 0, its control bytes (one
// group, all free) read by probes and never written, never counted nor freed.
// A probe thus needs no test for an empty table: it finds the key absent at
// once.
struct alignas(16) TBlocVide {
  TEnteteSlots FEntete;
  uint8_t FControles[CGroupe];
};
inline constexpr TBlocVide CBlocVide{
    {0, 0, nullptr},
    {CControleLibre, CControleLibre, CControleLibre, CControleLibre, CControleLibre, CControleLibre, CControleLibre,
     CControleLibre, CControleLibre, CControleLibre, CControleLibre, CControleLibre, CControleLibre, CControleLibre,
     CControleLibre, CControleLibre}};

// The slots of a table, in one counted block shared between copies until one
// of them writes: one control byte per slot, then the entries. A probe reads
// the control bytes (64 slots per cache line) and touches an entry only when
// its byte matches; an entry exists (is constructed) only in a used slot, and
// a new table writes nothing but its control bytes.
template <class TItem>
class TSlots {
  static_assert(alignof(TItem) <= 16);
  static size_t DebutEntrees(uint32_t n) noexcept {
    return (sizeof(TEnteteSlots) + size_t(n) + CGroupe + 15) & ~size_t(15);
  }
  // Never written through: every write goes to a block of its own.
  static TEnteteSlots* Vide() noexcept { return const_cast<TEnteteSlots*>(&CBlocVide.FEntete); }

 public:
  TSlots() noexcept = default;
  TSlots(const TSlots& AAutre) noexcept : FBloc(AAutre.FBloc) {
    if (Assigne()) ++FBloc->FCompteur;
  }
  TSlots(TSlots&& AAutre) noexcept : FBloc(std::exchange(AAutre.FBloc, Vide())) {}
  ~TSlots() { Relacher(); }
  TSlots& operator=(const TSlots& AAutre) noexcept {
    TSlots(AAutre).Echanger(*this);
    return *this;
  }
  TSlots& operator=(TSlots&& AAutre) noexcept {
    TSlots(std::move(AAutre)).Echanger(*this);
    return *this;
  }
  void Echanger(TSlots& AAutre) noexcept { std::swap(FBloc, AAutre.FBloc); }

  // N free slots (N a power of two, 4 or more).
  static TSlots Allouer(int32_t N) {
    void* p = AllouerBloc(DebutEntrees(uint32_t(N)) + size_t(N) * sizeof(TItem));
    if (!p) ErreurMemoire();
    TSlots r;
    r.FBloc = static_cast<TEnteteSlots*>(p);
    r.FBloc->FCompteur = 1;
    r.FBloc->FMasque = uint32_t(N) - 1;
    r.FBloc->FEntrees = static_cast<char*>(p) + DebutEntrees(uint32_t(N));
    std::memset(r.Controles(), CControleLibre, size_t(N) + CGroupe);
    return r;
  }

  bool Assigne() const noexcept { return FBloc != Vide(); }
  int32_t Longueur() const noexcept { return FBloc->FMasque ? int32_t(FBloc->FMasque + 1) : 0; }
  // The length less one (0 for the empty table, whose one group of control bytes is all free).
  uint32_t Masque() const noexcept { return FBloc->FMasque; }
  bool Partage() const noexcept { return FBloc->FCompteur > 1; }
  uint8_t* Controles() noexcept { return reinterpret_cast<uint8_t*>(FBloc + 1); }
  const uint8_t* Controles() const noexcept { return reinterpret_cast<const uint8_t*>(FBloc + 1); }
  bool Libre(int32_t i) const noexcept { return Controles()[i] == CControleLibre; }
  // Sets a slot's control byte and its copies past the end.
  void Marquer(int32_t i, uint8_t AControle) noexcept {
    uint8_t* c = Controles();
    c[i] = AControle;
    if (i >= CGroupe) return;                       // (only the first slots are repeated past the end)
    const int32_t n = int32_t(FBloc->FMasque + 1);  // (never the empty table)
    for (int32_t k = i + n; k < n + CGroupe; k += n) c[k] = AControle;
  }
  TItem* Entrees() noexcept { return static_cast<TItem*>(FBloc->FEntrees); }
  const TItem* Entrees() const noexcept { return static_cast<const TItem*>(FBloc->FEntrees); }
  TItem& operator[](int32_t i) noexcept { return Entrees()[i]; }
  const TItem& operator[](int32_t i) const noexcept { return Entrees()[i]; }

  // Makes the slots this value's own (copy on write). Every write asks first: the test stays inline, the copy
  // (rare) apart.
  void Unique() {
    if (Partage()) [[unlikely]]
      Dupliquer();
  }
  // Frees a block whose entries were all moved out and destroyed (never shared).
  void LibererVide() noexcept {
    std::free(FBloc);
    FBloc = Vide();
  }

 private:
  TEnteteSlots* FBloc = Vide();

  // Unique's copy of a shared table.
  [[gnu::noinline]] void Dupliquer() {
    int32_t n = Longueur();
    TSlots LCopie = Allouer(n);
    const uint8_t* c = Controles();
    const TItem* d = Entrees();
    uint8_t* cc = LCopie.Controles();
    TItem* dc = LCopie.Entrees();
    for (int32_t i = 0; i < n; ++i)
      if (c[i] != CControleLibre) {
        new (dc + i) TItem(d[i]);
        cc[i] = c[i];
      }
    std::memcpy(cc + n, c + n, CGroupe);  // the copies past the end
    *this = std::move(LCopie);
  }
  void Relacher() noexcept {
    if (!Assigne()) return;
    if (--FBloc->FCompteur == 0) {
      if constexpr (!std::is_trivially_destructible_v<TItem>) {
        const uint8_t* c = Controles();
        TItem* d = Entrees();
        for (int32_t i = 0, n = Longueur(); i < n; ++i)
          if (c[i] != CControleLibre) d[i].~TItem();
      }
      std::free(FBloc);
    }
    FBloc = Vide();
  }
};

// The table shared by the map and the set: TItem has Key, and HashCode unless the key is scalar.
template <class TItem, class K>
class TTableHachage {
  static constexpr bool CHashStocke = !CCleScalaire<K>;
  static int32_t HashDe(const TItem& AEntree) noexcept {
    if constexpr (CHashStocke)
      return AEntree.HashCode;
    else
      return HashStocke(TEgalite<K>::Hacher(AEntree.Key));
  }

 public:
  int32_t Count() const noexcept { return FCount; }
  int32_t Capacity() const noexcept { return FItems.Longueur(); }
  int32_t GrowThreshold() const noexcept { return FGrowThreshold; }

 protected:
  TSlots<TItem> FItems;
  int32_t FCount = 0;
  int32_t FGrowThreshold = 0;

  void Verifier() const {
    if (FCount != 0 && !FItems.Assigne()) ErreurInitialisationManquante();
  }
  // The entry of the key, or nil (an empty table has its own block, never nil: nothing to check).
  const TItem* Localiser(const K& AKey, int32_t AHash) const {
    uint32_t i;
    return Sonder(AKey, AHash, i);
  }
  // The slot of the key, or the free slot where it would go (found tells which); on the empty table, slot 0.
  int32_t Sonder(const K& AKey, int32_t AHash, bool& AFound) const {
    uint32_t i;
    AFound = Sonder(AKey, AHash, i) != nullptr;
    if (!AFound && FItems.Masque() == 0) Verifier();
    return int32_t(i);
  }
  // The entry of the key (its slot in ASlot), or nil and the free slot where it would go.
  const TItem* Sonder(const K& AKey, int32_t AHash, uint32_t& ASlot) const {
    const size_t LMasque = FItems.Masque();
    const uint8_t* c = FItems.Controles();
    const TItem* d = FItems.Entrees();
    size_t i = uint32_t(AHash) & LMasque;
    // Most keys sit in their home slot: its entry is fetched while the control
    // bytes are read, not after (present keys then cost as before; absent ones
    // pay one fetch more, in parallel).
    __builtin_prefetch(d + i);
    const TGroupe LControle = Diffuser(Controle(AHash));
    // Slot by slot in order, CGroupe at a time. A stored key lies before the
    // first free slot of its run, so a match needs no check against it.
    for (;; i = (i + CGroupe) & LMasque) {
      const TGroupe g = Charger(c + i);
      for (uint32_t m = Correspondances(g, LControle); m; m &= m - 1) {
        const size_t j = (i + size_t(std::countr_zero(m))) & LMasque;
        bool LEgal;
        if constexpr (CHashStocke)
          LEgal = d[j].HashCode == AHash && TEgalite<K>::Egal(d[j].Key, AKey);
        else
          LEgal = TEgalite<K>::Egal(d[j].Key, AKey);
        if (LEgal) {
          ASlot = uint32_t(j);
          return d + j;
        }
      }
      if (const uint32_t LLibres = Correspondances(g, DiffuserLibre())) {
        ASlot = uint32_t((i + size_t(std::countr_zero(LLibres))) & LMasque);
        return nullptr;
      }
    }
  }
  // Builds an entry in a free slot of an unshared table.
  template <class... TArgs>
  void Construire(int32_t ASlot, int32_t AHash, TArgs&&... AArgs) {
    if constexpr (CHashStocke)
      new (&FItems[ASlot]) TItem{AHash, std::forward<TArgs>(AArgs)...};
    else
      new (&FItems[ASlot]) TItem{std::forward<TArgs>(AArgs)...};
    FItems.Marquer(ASlot, Controle(AHash));
    ++FCount;
  }
  void Redimensionner(int32_t N) {
    if (N == FItems.Longueur() && !FItems.Partage()) return;
    if (N < 0) ErreurMemoire();
    if (N == 0) {
      FItems = TSlots<TItem>();
      FGrowThreshold = 0;
      return;
    }
    TSlots<TItem> LNouveaux = TSlots<TItem>::Allouer(N);
    bool LDeplacer = std::is_nothrow_move_constructible_v<TItem> && !FItems.Partage();
    int32_t LMasque = N - 1;
    const uint8_t* cn = LNouveaux.Controles();
    TItem* dn = LNouveaux.Entrees();
    if (FItems.Assigne()) {
      const uint8_t* c = FItems.Controles();
      TItem* d = FItems.Entrees();
      const int32_t n = FItems.Longueur();
      // The used slots found CGroupe control bytes at a time (the bytes past the
      // end repeat the table: a short table keeps only its own slots), each entry
      // put in the first free slot from its home, found a group at a time too.
      for (int32_t g = 0; g < n; g += CGroupe) {
        uint32_t LUtilises = ~Correspondances(Charger(c + g), DiffuserLibre()) & 0xFFFFu;
        if (n - g < CGroupe) LUtilises &= (1u << (n - g)) - 1;
        for (; LUtilises; LUtilises &= LUtilises - 1) {
          const int32_t i = g + std::countr_zero(LUtilises);
          int32_t j = HashDe(d[i]) & LMasque;
          for (;;) {
            if (const uint32_t LLibres = Correspondances(Charger(cn + j), DiffuserLibre())) {
              j = (j + std::countr_zero(LLibres)) & LMasque;
              break;
            }
            j = (j + CGroupe) & LMasque;
          }
          if (LDeplacer) {
            new (dn + j) TItem(std::move(d[i]));
            d[i].~TItem();
          } else {
            new (dn + j) TItem(std::as_const(d[i]));
          }
          LNouveaux.Marquer(j, c[i]);
        }
      }
      if (LDeplacer) FItems.LibererVide();
    }
    FItems = std::move(LNouveaux);
    FGrowThreshold = Seuil(N);
  }
  void Grandir() {
    int32_t n = FItems.Longueur();
    Redimensionner(n == 0 ? 4 : n * 2);
  }
  // Empties a slot and moves later entries back so every key stays reachable.
  void LibererSlot(int32_t i) {
    FItems.Unique();
    const uint8_t* c = FItems.Controles();
    TItem* d = FItems.Entrees();
    const int32_t LMasque = int32_t(FItems.Masque());
    int32_t j = i;
    for (;;) {
      j = (j + 1) & LMasque;
      if (c[j] == CControleLibre) break;
      // Entry j may fill the hole at i when its home is not cyclically in (i, j]: when it lies at least
      // as far from its home as from the hole.
      const int32_t LDepuisMaison = (j - (HashDe(d[j]) & LMasque)) & LMasque;
      if (LDepuisMaison < ((j - i) & LMasque)) continue;
      d[i] = std::move(d[j]);
      FItems.Marquer(i, c[j]);
      i = j;
    }
    d[i].~TItem();
    FItems.Marquer(i, CControleLibre);
    --FCount;
  }
  void Vider() {
    FItems = TSlots<TItem>();
    FCount = 0;
    FGrowThreshold = 0;
  }
  void AjusterAuPlusJuste() {
    int32_t n = hash_detail::LongueurPourCapacite(FCount);
    if (n == 0)
      Vider();
    else
      Redimensionner(n);
  }
};

}  // namespace hash_detail

// An entry keeps its key's stored hash, except for scalar keys, whose hash is
// worked out again when needed (cheaper than the room it takes in every slot).
template <class K, class V, bool = hash_detail::CCleScalaire<K>>
struct THashMapItem {
  int32_t HashCode = hash_detail::CLibre;
  K Key{};
  V Value{};
};
template <class K, class V>
struct THashMapItem<K, V, true> {
  K Key{};
  V Value{};
};
template <class T, bool = hash_detail::CCleScalaire<T>>
struct THashSetItem {
  int32_t HashCode = hash_detail::CLibre;
  T Key{};
};
template <class T>
struct THashSetItem<T, true> {
  T Key{};
};

namespace hash_detail {
// Walks the used slots of a shared table (the table of the moment it was made).
template <class TItem>
struct TIterateurSlots {
  TSlots<TItem> FItems;
  int32_t FIndex;  // current slot; the table's length at the end

  void Avancer() noexcept {
    while (FIndex < FItems.Longueur() && FItems.Libre(FIndex)) ++FIndex;
  }
  TIterateurSlots& operator++() noexcept {
    ++FIndex;
    Avancer();
    return *this;
  }
  bool operator!=(std::default_sentinel_t) const noexcept { return FIndex < FItems.Longueur(); }
  TIterateurSlots& begin() noexcept { return *this; }
  std::default_sentinel_t end() const noexcept { return {}; }
};
}  // namespace hash_detail

template <class K, class V>
class THashMap : public hash_detail::TTableHachage<THashMapItem<K, V>, K> {
  using TBase = hash_detail::TTableHachage<THashMapItem<K, V>, K>;
  using TBase::FCount;
  using TBase::FGrowThreshold;
  using TBase::FItems;
  using TEg = hash_detail::TEgalite<K>;

 public:
  using TItem = THashMapItem<K, V>;
  using TValCombinator = std::function<V(const V& AExistante, const V& ANouvelle)>;
  struct TPairEnumerator : hash_detail::TIterateurSlots<TItem> {
    std::pair<const K&, const V&> operator*() const noexcept {
      const TItem& e = this->FItems[this->FIndex];
      return {e.Key, e.Value};
    }
  };

  THashMap() = default;
  static THashMap Create(int32_t ACapacity) {
    THashMap r;
    if (ACapacity < 0) ErreurMemoire();
    if (int32_t n = hash_detail::LongueurPourCapacite(ACapacity)) r.Redimensionner(n);
    return r;
  }

  bool TryGetValue(const K& AKey, V& AValue) const {
    if (const TItem* e = this->Localiser(AKey, hash_detail::HashStocke(TEg::Hacher(AKey)))) {
      AValue = e->Value;
      return true;
    }
    AValue = V();
    return false;
  }
  // The value, or nil when absent.
  const V* Chercher(const K& AKey) const {
    const TItem* e = this->Localiser(AKey, hash_detail::HashStocke(TEg::Hacher(AKey)));
    return e ? &e->Value : nullptr;
  }
  void AddOrSetValue(const K& AKey, const V& AValue) {
    bool LTrouve;
    int32_t h, i = Trouver(AKey, LTrouve, h);
    if (LTrouve) {
      FItems.Unique();
      FItems[i].Value = AValue;
    } else {
      Inserer(i, h, AKey, AValue);
    }
  }
  // Adds when absent; false when the key is there.
  bool TryAdd(const K& AKey, const V& AValue) {
    bool LTrouve;
    int32_t h, i = Trouver(AKey, LTrouve, h);
    if (LTrouve) return false;
    Inserer(i, h, AKey, AValue);
    return true;
  }
  // Adds; a key already there raises EListError.
  void Add(const K& AKey, const V& AValue) {
    if (!TryAdd(AKey, AValue)) ErreurDoublon();
  }
  bool Remove(const K& AKey) {
    bool LTrouve;
    int32_t h, i = Trouver(AKey, LTrouve, h);
    if (LTrouve) this->LibererSlot(i);
    return LTrouve;
  }
  // Combines the existing value with the new one, or adds the key.
  void Update(const K& ACle, const V& AValeur, const TValCombinator& ACombine) {
    bool LTrouve;
    int32_t h, i = Trouver(ACle, LTrouve, h);
    if (LTrouve) {
      V LNouvelle = ACombine(FItems[i].Value, AValeur);
      FItems.Unique();
      FItems[i].Value = std::move(LNouvelle);
    } else {
      Inserer(i, h, ACle, AValeur);
    }
  }
  // Removes the key and gives its value.
  bool ExtractValue(const K& AKey, V& AValue) {
    bool LTrouve;
    int32_t h, i = Trouver(AKey, LTrouve, h);
    if (!LTrouve) {
      AValue = V();
      return false;
    }
    FItems.Unique();  // moved out of this map's own slots, not a copy's
    AValue = std::move(FItems[i].Value);
    this->LibererSlot(i);
    return true;
  }
  // The slot of the key's entry, or -1 when absent; ExtractValueAt takes the entry out of it without probing again.
  int32_t Emplacement(const K& AKey) const {
    uint32_t i;
    return this->Sonder(AKey, hash_detail::HashStocke(TEg::Hacher(AKey)), i) ? int32_t(i) : -1;
  }
  // The value in a slot that Emplacement gave, while the map is unchanged.
  const V& ValeurA(int32_t ASlot) const { return FItems[ASlot].Value; }
  // ExtractValue of a key whose slot Emplacement gave. The map may have changed since: a slot that no longer
  // holds the key (or -1) costs the probe it was to save.
  bool ExtractValueAt(int32_t ASlot, const K& AKey, V& AValue) {
    // (The empty table's one slot is free; a negative slot is past any mask.)
    if (uint32_t(ASlot) > FItems.Masque() || FItems.Libre(ASlot) || !TEg::Egal(FItems[ASlot].Key, AKey)) [[unlikely]]
      return ExtraireEnSondant(AKey, AValue);
    FItems.Unique();  // the same slots in a copy
    AValue = std::move(FItems[ASlot].Value);
    this->LibererSlot(ASlot);
    return true;
  }
  void Clear() { this->Vider(); }
  void TrimExcess() { this->AjusterAuPlusJuste(); }
  bool ContainsKey(const K& AKey) const { return Chercher(AKey) != nullptr; }
  bool ContainsValue(const V& AValue) const {
    this->Verifier();
    for (int32_t i = 0, n = FItems.Longueur(); i < n; ++i)
      if (!FItems.Libre(i) && EgalParDefaut(FItems[i].Value, AValue)) return true;
    return false;
  }
  std::vector<std::pair<K, V>> ToArray() const {
    std::vector<std::pair<K, V>> r;
    r.reserve(size_t(FCount));
    for (auto [k, v] : *this) r.emplace_back(k, v);
    return r;
  }
  TPairEnumerator GetEnumerator() const {
    this->Verifier();
    TPairEnumerator e{{FItems, 0}};
    e.Avancer();
    return e;
  }
  TPairEnumerator begin() const { return GetEnumerator(); }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  [[gnu::noinline]] bool ExtraireEnSondant(const K& AKey, V& AValue) { return ExtractValue(AKey, AValue); }
  int32_t Trouver(const K& AKey, bool& LTrouve, int32_t& AHash) {
    AHash = hash_detail::HashStocke(TEg::Hacher(AKey));
    return this->Sonder(AKey, AHash, LTrouve);
  }
  // Stores a new entry at the free slot the probe gave (probing again after growth).
  void Inserer(int32_t ASlot, int32_t AHash, const K& AKey, const V& AValue) {
    if (FCount >= FGrowThreshold) {
      this->Grandir();
      bool LTrouve;
      ASlot = this->Sonder(AKey, AHash, LTrouve);
    } else {
      FItems.Unique();
    }
    this->Construire(ASlot, AHash, AKey, AValue);
  }
};

template <class T>
class THashSet : public hash_detail::TTableHachage<THashSetItem<T>, T> {
  using TBase = hash_detail::TTableHachage<THashSetItem<T>, T>;
  using TBase::FCount;
  using TBase::FGrowThreshold;
  using TBase::FItems;
  using TEg = hash_detail::TEgalite<T>;

 public:
  using TItem = THashSetItem<T>;
  struct TEnumerator : hash_detail::TIterateurSlots<TItem> {
    const T& operator*() const noexcept { return this->FItems[this->FIndex].Key; }
  };

  THashSet() = default;
  static THashSet CreateWithCapacity(int32_t ACapacity) {
    THashSet r;
    if (ACapacity < 0) ErreurMemoire();
    if (int32_t n = hash_detail::LongueurPourCapacite(ACapacity)) r.Redimensionner(n);
    return r;
  }
  static THashSet Create(std::span<const T> AElements) {
    THashSet r = CreateWithCapacity(int32_t(AElements.size()));
    for (const T& x : AElements) r.Add(x);
    return r;
  }

  // True when the key was not there. The table grows before the probe.
  bool Add(const T& AKey) {
    Verifier();
    if (FCount >= FGrowThreshold) this->Grandir();
    int32_t h = hash_detail::HashStocke(TEg::Hacher(AKey));
    bool LTrouve;
    int32_t i = this->Sonder(AKey, h, LTrouve);
    if (LTrouve) return false;
    FItems.Unique();
    this->Construire(i, h, AKey);
    return true;
  }
  bool Remove(const T& AKey) {
    bool LTrouve;
    int32_t i = this->Sonder(AKey, hash_detail::HashStocke(TEg::Hacher(AKey)), LTrouve);
    if (LTrouve) this->LibererSlot(i);
    return LTrouve;
  }
  bool Contains(const T& AKey) const {
    return this->Localiser(AKey, hash_detail::HashStocke(TEg::Hacher(AKey))) != nullptr;
  }
  void Clear() { this->Vider(); }
  void TrimExcess() { this->AjusterAuPlusJuste(); }
  std::vector<T> ToArray() const {
    std::vector<T> r;
    r.reserve(size_t(FCount));
    for (const T& x : *this) r.push_back(x);
    return r;
  }
  TEnumerator GetEnumerator() const {
    Verifier();
    TEnumerator e{{FItems, 0}};
    e.Avancer();
    return e;
  }
  TEnumerator begin() const { return GetEnumerator(); }
  std::default_sentinel_t end() const noexcept { return {}; }

 private:
  using TBase::Verifier;
};
