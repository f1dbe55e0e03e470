// TIndexParBlocs: a sequence of 32-bit entries kept in a caller's order, cut in
// blocks of at most CMax entries, so that an insertion or a removal moves the
// entries of one block only (and, when a block splits, merges or empties, the
// short list of blocks). Places are (block, index) pairs; positions from 0 are
// computed from block starts that are brought up to date only when a position
// is asked for, so a run of insertions costs no pass over the blocks.
//
// The order is the caller's: a search takes a predicate that says whether an
// entry sorts before the key, and the entries are compared through it only.
// An index made with cardinal keys keeps beside each entry the 32-bit key it
// sorts by (unsigned order), and the last key of each block beside the list of
// blocks: a search by key then reads the index alone, not the data the entries
// stand for (a few cache lines instead of a miss for each comparison).
//
//   TIndexParBlocs I;
//   auto p = I.PremiereNonAvant([&](int32_t e) { return e < 42; });
//   I.Inserer(p, 42);
//   I.Position(p);   // 0
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class TIndexParBlocs {
 public:
  static constexpr int32_t CMax = 256;

  // A place: the entry at Indice of block Bloc, or the end when Bloc is the block count.
  struct TPlace {
    int32_t Bloc = 0;
    int32_t Indice = 0;
  };

  TIndexParBlocs() = default;
  // ACles: each entry comes with its cardinal key (Inserer's third argument), searched by PremiereNonAvantCle.
  explicit TIndexParBlocs(bool ACles) : FAvecCles(ACles) {}
  TIndexParBlocs(const TIndexParBlocs& AAutre) : FAvecCles(AAutre.FAvecCles), FTaille(AAutre.FTaille) {
    FBlocs.reserve(AAutre.FBlocs.size());
    for (const auto& b : AAutre.FBlocs) {
      FBlocs.push_back(AllouerBloc());
      std::memcpy(static_cast<void*>(FBlocs.back().get()), b.get(), TailleBloc());
    }
    FDerniers = AAutre.FDerniers;
    FDerniersCles = AAutre.FDerniersCles;
    FDebuts.assign(FBlocs.size(), 0);
  }
  TIndexParBlocs& operator=(const TIndexParBlocs&) = delete;

  int32_t Taille() const noexcept { return FTaille; }
  int32_t NombreBlocs() const noexcept { return int32_t(FBlocs.size()); }
  bool AvecCles() const noexcept { return FAvecCles; }
  void Vider() noexcept {
    FBlocs.clear();
    FDerniers.clear();
    FDerniersCles.clear();
    FDebuts.clear();
    FValides = 0;
    FTaille = 0;
  }

  int32_t operator[](TPlace p) const noexcept { return FBlocs[size_t(p.Bloc)]->Entrees[p.Indice]; }
  int32_t& operator[](TPlace p) noexcept { return FBlocs[size_t(p.Bloc)]->Entrees[p.Indice]; }
  // The cardinal key of the entry at p (an index with keys).
  uint32_t Cle(TPlace p) const noexcept { return FBlocs[size_t(p.Bloc)]->Cles()[p.Indice]; }
  TPlace Fin() const noexcept { return {int32_t(FBlocs.size()), 0}; }
  bool EstFin(TPlace p) const noexcept { return p.Bloc >= int32_t(FBlocs.size()); }
  TPlace Premiere() const noexcept { return {0, 0}; }

  void Suivante(TPlace& p) const noexcept {
    if (++p.Indice >= FBlocs[size_t(p.Bloc)]->N) p = {p.Bloc + 1, 0};
  }
  // The place before p (p is not the first).
  void Precedente(TPlace& p) const noexcept {
    if (EstFin(p) || p.Indice == 0) {
      --p.Bloc;
      p.Indice = FBlocs[size_t(p.Bloc)]->N - 1;
    } else {
      --p.Indice;
    }
  }

  // The first place whose entry does not sort before the key (AAvant(e): e sorts before it).
  template <class F>
  TPlace PremiereNonAvant(F&& AAvant) const {
    int32_t lo = 0, hi = int32_t(FBlocs.size());
    while (lo < hi) {
      const int32_t m = (lo + hi) >> 1;
      if (AAvant(FDerniers[size_t(m)]))
        lo = m + 1;
      else
        hi = m;
    }
    if (lo == int32_t(FBlocs.size())) return Fin();
    const TBloc& b = *FBlocs[size_t(lo)];
    int32_t i = 0, j = b.N - 1;  // the last entry does not sort before the key
    while (i < j) {
      const int32_t m = (i + j) >> 1;
      if (AAvant(b.Entrees[m]))
        i = m + 1;
      else
        j = m;
    }
    return {lo, i};
  }

  // The first place whose cardinal key is not below ACle (an index with keys): the index alone is read.
  TPlace PremiereNonAvantCle(uint32_t ACle) const noexcept {
    const auto b = std::lower_bound(FDerniersCles.begin(), FDerniersCles.end(), ACle);
    if (b == FDerniersCles.end()) return Fin();
    const int32_t LBloc = int32_t(b - FDerniersCles.begin());
    const TBloc& LB = *FBlocs[size_t(LBloc)];
    const uint32_t* c = LB.Cles();
    return {LBloc, int32_t(std::lower_bound(c, c + LB.N, ACle) - c)};
  }

  // The position (from 0) of a place; the size for the end.
  int32_t Position(TPlace p) const {
    if (EstFin(p)) return FTaille;
    Actualiser(p.Bloc + 1);
    return FDebuts[size_t(p.Bloc)] + p.Indice;
  }
  // The place of a position from 0 to the size.
  TPlace PlaceDe(int32_t APosition) const {
    if (APosition >= FTaille) return Fin();
    Actualiser(int32_t(FBlocs.size()));
    const auto it = std::upper_bound(FDebuts.begin(), FDebuts.end(), APosition);
    const int32_t b = int32_t(it - FDebuts.begin()) - 1;
    return {b, APosition - FDebuts[size_t(b)]};
  }

  // Inserts before the place (at the end for Fin()); answers the entry's place. ACle: the entry's cardinal
  // key, for an index with keys (ignored otherwise).
  TPlace Inserer(TPlace p, int32_t AEntree, uint32_t ACle = 0) {
    if (FBlocs.empty()) {
      NouveauBloc(0);
      p = {0, 0};
    } else if (EstFin(p)) {
      p = {int32_t(FBlocs.size()) - 1, FBlocs.back()->N};
    }
    if (FBlocs[size_t(p.Bloc)]->N == CMax) {
      if (p.Indice == CMax) {
        // After the last entry of a full block (entries coming in order): a new block, the full one stays full.
        NouveauBloc(size_t(p.Bloc) + 1);
        p = {p.Bloc + 1, 0};
      } else {
        // Split in halves; the new block follows.
        TBloc& b = *FBlocs[size_t(p.Bloc)];
        TBloc& n = NouveauBloc(size_t(p.Bloc) + 1);
        const int32_t LGarde = CMax / 2;
        n.N = b.N - LGarde;
        std::memcpy(n.Entrees, b.Entrees + LGarde, size_t(n.N) * sizeof(int32_t));
        if (FAvecCles) std::memcpy(n.Cles(), b.Cles() + LGarde, size_t(n.N) * sizeof(uint32_t));
        b.N = LGarde;
        NoterDernier(size_t(p.Bloc));
        NoterDernier(size_t(p.Bloc) + 1);
        if (p.Indice > LGarde) p = {p.Bloc + 1, p.Indice - LGarde};
      }
    }
    TBloc& b = *FBlocs[size_t(p.Bloc)];
    std::memmove(b.Entrees + p.Indice + 1, b.Entrees + p.Indice, size_t(b.N - p.Indice) * sizeof(int32_t));
    b.Entrees[p.Indice] = AEntree;
    if (FAvecCles) {
      uint32_t* c = b.Cles();
      std::memmove(c + p.Indice + 1, c + p.Indice, size_t(b.N - p.Indice) * sizeof(uint32_t));
      c[p.Indice] = ACle;
    }
    ++b.N;
    NoterDernier(size_t(p.Bloc));
    ++FTaille;
    FValides = std::min(FValides, p.Bloc + 1);
    return p;
  }

  void Retirer(TPlace p) {
    TBloc& b = *FBlocs[size_t(p.Bloc)];
    std::memmove(b.Entrees + p.Indice, b.Entrees + p.Indice + 1, size_t(b.N - p.Indice - 1) * sizeof(int32_t));
    if (FAvecCles) {
      uint32_t* c = b.Cles();
      std::memmove(c + p.Indice, c + p.Indice + 1, size_t(b.N - p.Indice - 1) * sizeof(uint32_t));
    }
    --b.N;
    --FTaille;
    FValides = std::min(FValides, p.Bloc + 1);
    if (b.N > 0) NoterDernier(size_t(p.Bloc));
    if (b.N >= CMax / 8) return;
    // A thin block joins a neighbour when both fit in three quarters of a block, or goes when empty.
    const size_t i = size_t(p.Bloc);
    if (b.N == 0) {
      RetirerBloc(i);
    } else if (i + 1 < FBlocs.size() && b.N + FBlocs[i + 1]->N <= CMax * 3 / 4) {
      Joindre(i);
    } else if (i > 0 && b.N + FBlocs[i - 1]->N <= CMax * 3 / 4) {
      Joindre(i - 1);
    }
  }

 private:
  // A block; with keys, CMax cardinal keys follow it in the same allocation.
  struct TBloc {
    int32_t N = 0;
    int32_t Entrees[CMax];
    uint32_t* Cles() noexcept { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* Cles() const noexcept { return reinterpret_cast<const uint32_t*>(this + 1); }
  };
  static_assert(sizeof(TBloc) % alignof(uint32_t) == 0 && std::is_trivially_destructible_v<TBloc>);
  struct TLibererBloc {
    void operator()(TBloc* b) const noexcept { ::operator delete(b); }
  };
  using TPtrBloc = std::unique_ptr<TBloc, TLibererBloc>;
  bool FAvecCles = false;
  std::vector<TPtrBloc> FBlocs;
  std::vector<int32_t> FDerniers;       // the last entry of each block, for the search among blocks
  std::vector<uint32_t> FDerniersCles;  // with keys: the last key of each block
  // The position of each block's first entry, right for the first FValides blocks.
  mutable std::vector<int32_t> FDebuts;
  mutable int32_t FValides = 0;
  int32_t FTaille = 0;

  void Actualiser(int32_t AJusqua) const noexcept {
    if (FValides >= AJusqua) return;
    int32_t i = std::max(FValides, 1);
    if (FValides == 0 && !FDebuts.empty()) FDebuts[0] = 0;
    for (; i < AJusqua; ++i) FDebuts[size_t(i)] = FDebuts[size_t(i - 1)] + FBlocs[size_t(i - 1)]->N;
    FValides = AJusqua;
  }
  size_t TailleBloc() const noexcept { return sizeof(TBloc) + (FAvecCles ? CMax * sizeof(uint32_t) : 0); }
  TPtrBloc AllouerBloc() const { return TPtrBloc(new (::operator new(TailleBloc())) TBloc()); }
  // The block's last entry (and key) beside the list of blocks.
  void NoterDernier(size_t i) noexcept {
    const TBloc& b = *FBlocs[i];
    FDerniers[i] = b.Entrees[b.N - 1];
    if (FAvecCles) FDerniersCles[i] = b.Cles()[b.N - 1];
  }
  TBloc& NouveauBloc(size_t i) {
    FBlocs.insert(FBlocs.begin() + std::ptrdiff_t(i), AllouerBloc());
    FDerniers.insert(FDerniers.begin() + std::ptrdiff_t(i), 0);
    if (FAvecCles) FDerniersCles.insert(FDerniersCles.begin() + std::ptrdiff_t(i), 0);
    FDebuts.insert(FDebuts.begin() + std::ptrdiff_t(i), 0);
    FValides = std::min(FValides, int32_t(i));
    return *FBlocs[i];
  }
  void RetirerBloc(size_t i) {
    FBlocs.erase(FBlocs.begin() + std::ptrdiff_t(i));
    FDerniers.erase(FDerniers.begin() + std::ptrdiff_t(i));
    if (FAvecCles) FDerniersCles.erase(FDerniersCles.begin() + std::ptrdiff_t(i));
    FDebuts.erase(FDebuts.begin() + std::ptrdiff_t(i));
    FValides = std::min(FValides, int32_t(i));
  }
  // Block i + 1 appended to block i.
  void Joindre(size_t i) {
    TBloc& a = *FBlocs[i];
    const TBloc& b = *FBlocs[i + 1];
    std::memcpy(a.Entrees + a.N, b.Entrees, size_t(b.N) * sizeof(int32_t));
    if (FAvecCles) std::memcpy(a.Cles() + a.N, b.Cles(), size_t(b.N) * sizeof(uint32_t));
    a.N += b.N;
    NoterDernier(i);
    RetirerBloc(i + 1);
    FValides = std::min(FValides, int32_t(i) + 1);
  }
};
