// TMergeSort: stable in-place sort of an array with a caller-supplied comparison.
//
// Natural runs, a minimum run length, binary insertion for short runs, and
// galloping merges with an adaptive threshold; runs are merged by the rule that
// looks at the three topmost runs only. Elements that compare equal keep their
// relative order.
//
//   std::vector<TypeLigne> LLignes = ...;
//   TMergeSort<TypeLigne>::Sort(LLignes, [](const TypeLigne& a, const TypeLigne& b) {
//     return a.Cle < b.Cle ? -1 : a.Cle > b.Cle ? 1 : 0;
//   });
//
// The comparison returns a negative number when a sorts before b, 0 when they
// are equal, a positive number otherwise. Any callable of that shape is taken
// (a lambda, a bound method, a `TCmp`). An exception raised by the comparison
// propagates; the array then still holds every one of its elements.
//
// The three-run rule does not keep the lengths on the run stack growing like
// Fibonacci numbers everywhere (only near its top), so the stack is given far
// more room than that growth would need, and a push onto a full stack first
// merges the two topmost runs: whatever the run lengths, it cannot overflow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// The range check of SortRange: raises Exception "fromIndex > toIndex",
// "fromIndex < 0" or "toIndex > arrayLen", tested in that order.
void VerifierBornesTri(int64_t ALongueur, int32_t lo, int32_t hi);
// The minimum run length for n elements (n itself below 32, else 16 to 32).
int32_t LongueurMinimaleSequence(int32_t n);
// Raises Exception "Comparison method violates its general contract!".
[[noreturn]] void ErreurContratComparaison();

namespace tri_fusion_detail {

inline constexpr int32_t CLongueurMinFusion = 32;
inline constexpr int32_t CMinGallopInitial = 7;
inline constexpr int32_t CTailleTamponInitial = 256;
// Room for the run stack. Lengths that respected the Fibonacci-like invariant
// everywhere would need 49 entries for 2^31 elements; the three-run rule can
// break the invariant below the top, hence the margin (and the guard on push).
inline constexpr int32_t CTaillePileSequences = 85;

void* AllouerTampon(size_t AOctets);
void LibererTampon(void* ATampon) noexcept;

// Hides a 0/1 value from the optimiser, so code selecting with it stays free of branches.
inline void SansBranche(int32_t& b) { asm("" : "+r"(b)); }
// p when b is 1, q when b is 0, without a branch.
template <class T>
inline T* Choisir(int32_t b, T* p, T* q) {
  uintptr_t m = uintptr_t(0) - uintptr_t(uint32_t(b));
  return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(p) & m) | (reinterpret_cast<uintptr_t>(q) & ~m));
}

template <class T>
inline constexpr bool CDeplacementBrut = std::is_trivially_copyable_v<T>;
// An element type whose comparison reads memory elsewhere (a record it points to) says so with
// `static constexpr bool CComparaisonIndirecte = true;`.
template <class T>
concept CComparaisonIndirecte = requires {
  requires T::CComparaisonIndirecte;
};
// Merges without a branch on the comparison for trivially copyable elements compared in place. An
// indirect comparison merges with branches: the next step's loads then start before the last
// comparison ends, where the branch-free step would wait for them, a cache miss at a time.
template <class T>
inline constexpr bool CFusionSansBranche = CDeplacementBrut<T> && !CComparaisonIndirecte<T>;

// Moves n elements between non-overlapping or overlapping stretches of constructed objects.
template <class T>
inline void DeplacerAvant(T* ADest, T* ASource, int32_t n) {
  if constexpr (CDeplacementBrut<T>) {
    std::memmove(static_cast<void*>(ADest), ASource, size_t(n) * sizeof(T));
  } else {
    std::move(ASource, ASource + n, ADest);
  }
}
template <class T>
inline void DeplacerArriere(T* ADest, T* ASource, int32_t n) {
  if constexpr (CDeplacementBrut<T>) {
    std::memmove(static_cast<void*>(ADest), ASource, size_t(n) * sizeof(T));
  } else {
    std::move_backward(ASource, ASource + n, ADest + n);
  }
}

// What the instrumented sort reports to the tests.
struct TObservationTri {
  int32_t ProfondeurMax = 0;    // deepest run stack met
  bool InvariantRompu = false;  // some run not longer than the two above it
  int32_t FusionsForcees = 0;   // merges made because the stack was full
};

// The state of one sort (TEtatTriFusion) and the algorithm around it.
template <class T, class TComparaison, int32_t NPile = CTaillePileSequences, bool Observe = false>
class TEtatTriFusion {
 public:
  TEtatTriFusion(T* a, TComparaison& ACmp) : FA(a), FCmp(ACmp) {}
  ~TEtatTriFusion() { LibererTampon(FTamponTas); }
  TEtatTriFusion(const TEtatTriFusion&) = delete;
  TEtatTriFusion& operator=(const TEtatTriFusion&) = delete;

  TObservationTri FObservation;

  void Trier(int32_t lo, int32_t hi) {
    int32_t LReste = hi - lo;
    if (LReste < 2) return;
    if (LReste < CLongueurMinFusion) {
      int32_t LInit = CompterSequence(lo, hi);
      InsertionBinaire(lo, hi, lo + LInit);
      return;
    }
    alignas(T) unsigned char LTamponPile[CTailleTamponInitial * sizeof(T)];
    FTampon = reinterpret_cast<T*>(LTamponPile);
    FCapacite = CTailleTamponInitial;
    int32_t LMinSequence = LongueurMinimaleSequence(LReste);
    do {
      int32_t LLong = CompterSequence(lo, hi);
      if (LLong < LMinSequence) {
        int32_t LForce = LReste <= LMinSequence ? LReste : LMinSequence;
        InsertionBinaire(lo, lo + LForce, lo + LLong);
        LLong = LForce;
      }
      EmpilerSequence(lo, LLong);
      Fusionner();
      lo += LLong;
      LReste -= LLong;
    } while (LReste != 0);
    FusionnerTout();
  }

  void EmpilerSequence(int32_t ADebut, int32_t ALongueur) {
    if (FNbSequences == NPile) {
      // Cannot happen with the room given above; kept so no input can write past the stack.
      if constexpr (Observe) ++FObservation.FusionsForcees;
      FusionnerA(FNbSequences - 2);
    }
    FDebuts[FNbSequences] = ADebut;
    FLongueurs[FNbSequences] = ALongueur;
    ++FNbSequences;
    if constexpr (Observe) {
      if (FNbSequences > FObservation.ProfondeurMax) FObservation.ProfondeurMax = FNbSequences;
    }
  }

  // Makes the work buffer hold at least n elements (its contents are not kept).
  T* AssurerCapacite(int32_t n) {
    if (FCapacite < n) {
      int64_t LNouvelle = 1;
      while (LNouvelle <= n) LNouvelle <<= 1;
      if (LNouvelle > INT32_MAX) LNouvelle = n;
      LibererTampon(FTamponTas);
      FTamponTas = nullptr;
      FTamponTas = static_cast<T*>(AllouerTampon(size_t(LNouvelle) * sizeof(T)));
      FTampon = FTamponTas;
      FCapacite = int32_t(LNouvelle);
    }
    return FTampon;
  }

 private:
  T* FA;
  TComparaison& FCmp;
  int32_t FMinGallop = CMinGallopInitial;
  T* FTamponTas = nullptr;
  T* FTampon = nullptr;
  int32_t FCapacite = 0;
  int32_t FNbSequences = 0;
  int32_t FDebuts[NPile];
  int32_t FLongueurs[NPile];

  int32_t Cmp(const T& x, const T& y) { return static_cast<int32_t>(FCmp(x, y)); }

  int32_t CompterSequence(int32_t lo, int32_t hi) {
    int32_t LFin = lo + 1;
    if (LFin == hi) return 1;
    if (Cmp(FA[LFin++], FA[lo]) < 0) {
      while (LFin < hi && Cmp(FA[LFin], FA[LFin - 1]) < 0) ++LFin;
      std::reverse(FA + lo, FA + LFin);
    } else {
      while (LFin < hi && Cmp(FA[LFin], FA[LFin - 1]) >= 0) ++LFin;
    }
    return LFin - lo;
  }

  void InsertionBinaire(int32_t lo, int32_t hi, int32_t ADebut) {
    if (ADebut == lo) ++ADebut;
    for (; ADebut < hi; ++ADebut) {
      T LPivot = std::move(FA[ADebut]);
      int32_t LGauche = lo, LDroite = ADebut;
      try {
        while (LGauche < LDroite) {
          int32_t LMilieu = int32_t((uint32_t(LGauche) + uint32_t(LDroite)) >> 1);
          if (Cmp(LPivot, FA[LMilieu]) < 0)
            LDroite = LMilieu;
          else
            LGauche = LMilieu + 1;
        }
        // lint-permis(restauration-manuelle): the merge puts the elements back where a comparison raises; a guard would
        // cost its calls per element in the sort loops
      } catch (...) {
        FA[ADebut] = std::move(LPivot);  // the array keeps every element; the error goes on
        throw;
      }
      // Short shifts (a run is at most 32 long): element by element beats a library call.
      for (int32_t j = ADebut; j > LGauche; --j) FA[j] = std::move(FA[j - 1]);
      FA[LGauche] = std::move(LPivot);
    }
  }

  // The first published collapse rule: only the three topmost runs are looked at.
  void Fusionner() {
    while (FNbSequences > 1) {
      int32_t n = FNbSequences - 2;
      if (n > 0 && FLongueurs[n - 1] <= FLongueurs[n] + FLongueurs[n + 1]) {
        if (FLongueurs[n - 1] < FLongueurs[n + 1]) --n;
        FusionnerA(n);
      } else if (FLongueurs[n] <= FLongueurs[n + 1]) {
        FusionnerA(n);
      } else {
        break;
      }
    }
    if constexpr (Observe) {
      for (int32_t i = 0; i + 2 < FNbSequences; ++i)
        if (FLongueurs[i] <= FLongueurs[i + 1] + FLongueurs[i + 2]) FObservation.InvariantRompu = true;
    }
  }

  void FusionnerTout() {
    while (FNbSequences > 1) {
      int32_t n = FNbSequences - 2;
      if (n > 0 && FLongueurs[n - 1] < FLongueurs[n + 1]) --n;
      FusionnerA(n);
    }
  }

  void FusionnerA(int32_t i) {
    int32_t LDebut1 = FDebuts[i], LLong1 = FLongueurs[i];
    int32_t LDebut2 = FDebuts[i + 1], LLong2 = FLongueurs[i + 1];
    FLongueurs[i] = LLong1 + LLong2;
    if (i == FNbSequences - 3) {
      FDebuts[i + 1] = FDebuts[i + 2];
      FLongueurs[i + 1] = FLongueurs[i + 2];
    }
    --FNbSequences;
    int32_t k = GalopDroite(FA[LDebut2], FA, LDebut1, LLong1, 0);
    LDebut1 += k;
    LLong1 -= k;
    if (LLong1 == 0) return;
    LLong2 = GalopGauche(FA[LDebut1 + LLong1 - 1], FA, LDebut2, LLong2, LLong2 - 1);
    if (LLong2 == 0) return;
    if (LLong1 <= LLong2)
      FusionBas(LDebut1, LLong1, LDebut2, LLong2);
    else
      FusionHaut(LDebut1, LLong1, LDebut2, LLong2);
  }

  static int32_t ProchainEcart(int32_t AEcart, int32_t AMax) {
    AEcart = (AEcart << 1) + 1;
    return (AEcart & 0x40000000) ? AMax : AEcart;
  }

  // First position of a[base .. base+len) whose element is not less than the key.
  int32_t GalopGauche(const T& ACle, const T* a, int32_t ABase, int32_t ALong, int32_t AIndice) {
    int32_t LDernier = 0, LEcart = 1;
    if (Cmp(ACle, a[ABase + AIndice]) > 0) {
      int32_t LMax = ALong - AIndice;
      while (LEcart < LMax && Cmp(ACle, a[ABase + AIndice + LEcart]) > 0) {
        LDernier = LEcart;
        LEcart = ProchainEcart(LEcart, LMax);
      }
      if (LEcart > LMax) LEcart = LMax;
      LDernier += AIndice;
      LEcart += AIndice;
    } else {
      int32_t LMax = AIndice + 1;
      while (LEcart < LMax && Cmp(ACle, a[ABase + AIndice - LEcart]) <= 0) {
        LDernier = LEcart;
        LEcart = ProchainEcart(LEcart, LMax);
      }
      if (LEcart > LMax) LEcart = LMax;
      int32_t LTmp = LDernier;
      LDernier = AIndice - LEcart;
      LEcart = AIndice - LTmp;
    }
    ++LDernier;
    while (LDernier < LEcart) {
      int32_t m = LDernier + ((LEcart - LDernier) >> 1);
      if (Cmp(ACle, a[ABase + m]) > 0)
        LDernier = m + 1;
      else
        LEcart = m;
    }
    return LEcart;
  }

  // First position of a[base .. base+len) whose element is greater than the key.
  int32_t GalopDroite(const T& ACle, const T* a, int32_t ABase, int32_t ALong, int32_t AIndice) {
    int32_t LDernier = 0, LEcart = 1;
    if (Cmp(ACle, a[ABase + AIndice]) < 0) {
      int32_t LMax = AIndice + 1;
      while (LEcart < LMax && Cmp(ACle, a[ABase + AIndice - LEcart]) < 0) {
        LDernier = LEcart;
        LEcart = ProchainEcart(LEcart, LMax);
      }
      if (LEcart > LMax) LEcart = LMax;
      int32_t LTmp = LDernier;
      LDernier = AIndice - LEcart;
      LEcart = AIndice - LTmp;
    } else {
      int32_t LMax = ALong - AIndice;
      while (LEcart < LMax && Cmp(ACle, a[ABase + AIndice + LEcart]) >= 0) {
        LDernier = LEcart;
        LEcart = ProchainEcart(LEcart, LMax);
      }
      if (LEcart > LMax) LEcart = LMax;
      LDernier += AIndice;
      LEcart += AIndice;
    }
    ++LDernier;
    while (LDernier < LEcart) {
      int32_t m = LDernier + ((LEcart - LDernier) >> 1);
      if (Cmp(ACle, a[ABase + m]) < 0)
        LEcart = m;
      else
        LDernier = m + 1;
    }
    return LEcart;
  }

  static void Detruire(T* ATmp, int32_t n) noexcept {
    if constexpr (!std::is_trivially_destructible_v<T>) std::destroy_n(ATmp, n);
  }

  static void Garer(T* ATmp, T* ASource, int32_t n) {
    if constexpr (CDeplacementBrut<T>)
      std::memcpy(static_cast<void*>(ATmp), ASource, size_t(n) * sizeof(T));
    else
      std::uninitialized_move_n(ASource, n, ATmp);
  }

  void FusionBas(int32_t ADebut1, int32_t ALong1, int32_t ADebut2, int32_t ALong2);
  void FusionHaut(int32_t ADebut1, int32_t ALong1, int32_t ADebut2, int32_t ALong2);
};

// Merges from the low end: A (shorter) is parked; the hole is [dest, dest + len1).
template <class T, class C, int32_t NPile, bool Observe>
void TEtatTriFusion<T, C, NPile, Observe>::FusionBas(int32_t ADebut1, int32_t len1, int32_t ADebut2, int32_t len2) {
  T* a = FA;
  T* tmp = AssurerCapacite(len1);
  Garer(tmp, a + ADebut1, len1);
  const int32_t LConstruits = len1;
  int32_t c1 = 0, c2 = ADebut2, dest = ADebut1;
  // While merging, the elements still parked fill the hole [dest, dest + len1):
  // if the comparison raises, they go back there, so the array keeps them all.
  try {
    a[dest++] = std::move(a[c2++]);
    if (--len2 == 0) {
      DeplacerAvant(a + dest, tmp + c1, len1);
      len1 = 0;
      goto termine;
    }
    if (len1 == 1) {
      DeplacerAvant(a + dest, a + c2, len2);
      a[dest + len2] = std::move(tmp[c1]);
      len1 = 0;
      goto termine;
    }
    int32_t LMinGallop = FMinGallop;
    for (;;) {
      int32_t n1 = 0, n2 = 0;
      if constexpr (CFusionSansBranche<T>) {
        // The same steps without a branch on the comparison, which random
        // data mispredicts one time in two: the source is selected. The
        // compiler would turn a plain conditional back into that branch,
        // hence SansBranche and Choisir.
        // Pointers and one count of wins in a row keep the loop in registers;
        // the positions and lengths are brought up to date when it ends.
        T* pb = a + c2;
        T* pt = tmp + c1;
        T* const LFinB = pb + len2;
        T* const LDernierT = pt + len1 - 1;
        int32_t LSerie = 0, LCote = -1;
        try {
          do {
            int32_t b = Cmp(*pb, *pt) < 0;
            SansBranche(b);
            a[dest++] = *Choisir(b, pb, pt);
            pb += b;
            pt += 1 - b;
            LSerie = (LSerie & -int32_t(b == LCote)) + 1;
            LCote = b;
          } while (pb != LFinB && pt != LDernierT && LSerie < LMinGallop);
          // lint-permis(restauration-manuelle): the merge puts the elements back where a comparison raises; a guard
          // would cost its calls per element in the sort loops
        } catch (...) {
          c1 = int32_t(pt - tmp);
          len1 = int32_t(LDernierT - pt) + 1;
          throw;
        }
        c2 = int32_t(pb - a);
        len2 = int32_t(LFinB - pb);
        c1 = int32_t(pt - tmp);
        len1 = int32_t(LDernierT - pt) + 1;
        if (len2 == 0 || len1 == 1) goto fin;
      } else {
        do {
          if (Cmp(a[c2], tmp[c1]) < 0) {
            a[dest++] = std::move(a[c2++]);
            ++n2;
            n1 = 0;
            if (--len2 == 0) goto fin;
          } else {
            a[dest++] = std::move(tmp[c1++]);
            ++n1;
            n2 = 0;
            if (--len1 == 1) goto fin;
          }
        } while ((n1 | n2) < LMinGallop);
      }
      do {
        n1 = GalopDroite(a[c2], tmp, c1, len1, 0);
        if (n1 != 0) {
          DeplacerAvant(a + dest, tmp + c1, n1);
          dest += n1;
          c1 += n1;
          len1 -= n1;
          if (len1 <= 1) goto fin;
        }
        a[dest++] = std::move(a[c2++]);
        if (--len2 == 0) goto fin;
        n2 = GalopGauche(tmp[c1], a, c2, len2, 0);
        if (n2 != 0) {
          DeplacerAvant(a + dest, a + c2, n2);
          dest += n2;
          c2 += n2;
          len2 -= n2;
          if (len2 == 0) goto fin;
        }
        a[dest++] = std::move(tmp[c1++]);
        if (--len1 == 1) goto fin;
        --LMinGallop;
      } while ((n1 >= CMinGallopInitial) | (n2 >= CMinGallopInitial));
      if (LMinGallop < 0) LMinGallop = 0;
      LMinGallop += 2;
    }
  fin:
    FMinGallop = LMinGallop < 1 ? 1 : LMinGallop;
    if (len1 == 1) {
      DeplacerAvant(a + dest, a + c2, len2);
      a[dest + len2] = std::move(tmp[c1]);
      len1 = 0;
    } else if (len1 == 0) {
      ErreurContratComparaison();
    } else {
      DeplacerAvant(a + dest, tmp + c1, len1);
      len1 = 0;
    }
    // lint-permis(restauration-manuelle): the merge puts the elements back where a comparison raises; a guard would
    // cost its calls per element in the sort loops
  } catch (...) {
    if (len1 > 0) DeplacerAvant(a + dest, tmp + c1, len1);
    Detruire(tmp, LConstruits);
    throw;
  }
termine:
  Detruire(tmp, LConstruits);
}
// Merges from the high end: B (shorter) is parked; the hole is (c1, dest], len2 long.
template <class T, class C, int32_t NPile, bool Observe>
void TEtatTriFusion<T, C, NPile, Observe>::FusionHaut(int32_t ADebut1, int32_t len1, int32_t ADebut2, int32_t len2) {
  T* a = FA;
  T* tmp = AssurerCapacite(len2);
  Garer(tmp, a + ADebut2, len2);
  const int32_t LConstruits = len2;
  int32_t c1 = ADebut1 + len1 - 1, c2 = len2 - 1, dest = ADebut2 + len2 - 1;
  // The elements still parked fill the hole (c1, c1 + len2].
  try {
    a[dest--] = std::move(a[c1--]);
    if (--len1 == 0) {
      DeplacerAvant(a + dest - (len2 - 1), tmp, len2);
      len2 = 0;
      goto termine;
    }
    if (len2 == 1) {
      dest -= len1;
      c1 -= len1;
      DeplacerArriere(a + dest + 1, a + c1 + 1, len1);
      a[dest] = std::move(tmp[c2]);
      len2 = 0;
      goto termine;
    }
    int32_t LMinGallop = FMinGallop;
    for (;;) {
      int32_t n1 = 0, n2 = 0;
      if constexpr (CFusionSansBranche<T>) {
        T* pa = a + c1;
        T* pt = tmp + c2;
        T* const LAvantA = pa - len1;
        T* const LPremierT = tmp;  // B's last parked element stays for the end
        int32_t LSerie = 0, LCote = -1;
        try {
          do {
            int32_t b = Cmp(*pt, *pa) < 0;
            SansBranche(b);
            a[dest--] = *Choisir(b, pa, pt);
            pa -= b;
            pt -= 1 - b;
            LSerie = (LSerie & -int32_t(b == LCote)) + 1;
            LCote = b;
          } while (pa != LAvantA && pt != LPremierT && LSerie < LMinGallop);
          // lint-permis(restauration-manuelle): the merge puts the elements back where a comparison raises; a guard
          // would cost its calls per element in the sort loops
        } catch (...) {
          c1 = int32_t(pa - a);
          len2 = int32_t(pt - tmp) + 1;
          throw;
        }
        c1 = int32_t(pa - a);
        len1 = int32_t(pa - LAvantA);
        c2 = int32_t(pt - tmp);
        len2 = c2 + 1;
        if (len1 == 0 || len2 == 1) goto fin;
      } else {
        do {
          if (Cmp(tmp[c2], a[c1]) < 0) {
            a[dest--] = std::move(a[c1--]);
            ++n1;
            n2 = 0;
            if (--len1 == 0) goto fin;
          } else {
            a[dest--] = std::move(tmp[c2--]);
            ++n2;
            n1 = 0;
            if (--len2 == 1) goto fin;
          }
        } while ((n1 | n2) < LMinGallop);
      }
      do {
        n1 = len1 - GalopDroite(tmp[c2], a, ADebut1, len1, len1 - 1);
        if (n1 != 0) {
          dest -= n1;
          c1 -= n1;
          len1 -= n1;
          DeplacerArriere(a + dest + 1, a + c1 + 1, n1);
          if (len1 == 0) goto fin;
        }
        a[dest--] = std::move(tmp[c2--]);
        if (--len2 == 1) goto fin;
        n2 = len2 - GalopGauche(a[c1], tmp, 0, len2, len2 - 1);
        if (n2 != 0) {
          dest -= n2;
          c2 -= n2;
          len2 -= n2;
          DeplacerAvant(a + dest + 1, tmp + c2 + 1, n2);
          if (len2 <= 1) goto fin;
        }
        a[dest--] = std::move(a[c1--]);
        if (--len1 == 0) goto fin;
        --LMinGallop;
      } while ((n1 >= CMinGallopInitial) | (n2 >= CMinGallopInitial));
      if (LMinGallop < 0) LMinGallop = 0;
      LMinGallop += 2;
    }
  fin:
    FMinGallop = LMinGallop < 1 ? 1 : LMinGallop;
    if (len2 == 1) {
      dest -= len1;
      c1 -= len1;
      DeplacerArriere(a + dest + 1, a + c1 + 1, len1);
      a[dest] = std::move(tmp[c2]);
      len2 = 0;
    } else if (len2 == 0) {
      ErreurContratComparaison();
    } else {
      DeplacerAvant(a + dest - (len2 - 1), tmp, len2);
      len2 = 0;
    }
    // lint-permis(restauration-manuelle): the merge puts the elements back where a comparison raises; a guard would
    // cost its calls per element in the sort loops
  } catch (...) {
    if (len2 > 0) DeplacerAvant(a + c1 + 1, tmp, len2);
    Detruire(tmp, LConstruits);
    throw;
  }
termine:
  Detruire(tmp, LConstruits);
}

}  // namespace tri_fusion_detail

template <class T>
struct TMergeSort {
  // The comparison as a stored value; any callable of the same shape is accepted.
  using TCmp = std::function<int32_t(const T&, const T&)>;

  // Sorts a[lo .. hi) stably.
  template <class TComparaison>
  static void SortRange(std::span<T> a, int32_t lo, int32_t hi, TComparaison&& ASort) {
    VerifierBornesTri(int64_t(a.size()), lo, hi);
    tri_fusion_detail::TEtatTriFusion<T, std::remove_reference_t<TComparaison>> LEtat(a.data(), ASort);
    LEtat.Trier(lo, hi);
  }
  template <class TComparaison>
  static void SortRange(std::vector<T>& a, int32_t lo, int32_t hi, TComparaison&& ASort) {
    SortRange(std::span<T>(a), lo, hi, std::forward<TComparaison>(ASort));
  }

  template <class TComparaison>
  static void Sort(std::span<T> a, TComparaison&& ASort) {
    SortRange(a, 0, int32_t(a.size() > size_t(INT32_MAX) ? INT32_MAX : a.size()), std::forward<TComparaison>(ASort));
  }
  template <class TComparaison>
  static void Sort(std::vector<T>& a, TComparaison&& ASort) {
    Sort(std::span<T>(a), std::forward<TComparaison>(ASort));
  }
};
