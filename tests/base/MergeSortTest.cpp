#include "base/MergeSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Exceptions.h"

namespace {

struct TypeEnreg {
  int32_t Cle;
  int32_t Rang;  // original position: tells whether equal keys kept their order
  bool operator==(const TypeEnreg&) const = default;
};

int32_t ComparerCles(const TypeEnreg& a, const TypeEnreg& b) { return a.Cle < b.Cle ? -1 : a.Cle > b.Cle ? 1 : 0; }

enum class TypeForme { Aleatoire, Trie, Inverse, DentsDeScie, ClesEgales, InverseAvecEgaux };

std::vector<TypeEnreg> Construire(TypeForme AForme, int32_t n, uint32_t AGraine) {
  std::mt19937 LGen(AGraine);
  std::vector<TypeEnreg> r(n);
  for (int32_t i = 0; i < n; ++i) {
    int32_t k = 0;
    switch (AForme) {
      case TypeForme::Aleatoire:
        k = int32_t(LGen() % 1000000);
        break;
      case TypeForme::Trie:
        k = i;
        break;
      case TypeForme::Inverse:
        k = n - i;
        break;
      case TypeForme::DentsDeScie:
        k = i % 37 + (i / 37) % 3;
        break;
      case TypeForme::ClesEgales:
        k = int32_t(LGen() % 4);
        break;
      case TypeForme::InverseAvecEgaux:
        k = (n - i) / 2;
        break;
    }
    r[i] = {k, i};
  }
  return r;
}

struct TypeCasTri {
  const char* Nom;
  TypeForme Forme;
};

const TypeCasTri CCasTri[] = {
    {"aleatoire", TypeForme::Aleatoire},    {"trie", TypeForme::Trie},
    {"inverse", TypeForme::Inverse},        {"dents_de_scie", TypeForme::DentsDeScie},
    {"cles_egales", TypeForme::ClesEgales}, {"inverse_avec_egaux", TypeForme::InverseAvecEgaux},
};
const int32_t CLongueurs[] = {0, 1, 2, 31, 32, 33, 64, 255, 256, 257, 1000, 100000};

TEST(MergeSort, SameResultAsStdStableSortOnEveryShapeAndLength) {
  for (const TypeCasTri& LCas : CCasTri) {
    for (int32_t n : CLongueurs) {
      SCOPED_TRACE(std::string(LCas.Nom) + " n=" + std::to_string(n));
      std::vector<TypeEnreg> LNotre = Construire(LCas.Forme, n, uint32_t(n) * 7 + 1);
      std::vector<TypeEnreg> LAttendu = LNotre;
      std::stable_sort(LAttendu.begin(), LAttendu.end(),
                       [](const TypeEnreg& a, const TypeEnreg& b) { return a.Cle < b.Cle; });
      TMergeSort<TypeEnreg>::Sort(LNotre, ComparerCles);
      ASSERT_EQ(LNotre, LAttendu);
    }
  }
}

TEST(MergeSort, StringsAreMovedNotCopiedBitwise) {
  // A type with owned storage goes through the moves and the parked work buffer.
  std::mt19937 LGen(5);
  std::vector<std::pair<std::string, int>> LNotre;
  LNotre.reserve(5000);
  for (int i = 0; i < 5000; ++i) LNotre.push_back({"k" + std::to_string(LGen() % 300) + std::string(40, 'x'), i});
  auto LAttendu = LNotre;
  std::stable_sort(LAttendu.begin(), LAttendu.end(), [](auto& a, auto& b) { return a.first < b.first; });
  TMergeSort<std::pair<std::string, int>>::Sort(LNotre, [](auto& a, auto& b) { return a.first.compare(b.first); });
  EXPECT_EQ(LNotre, LAttendu);
}

TEST(MergeSort, SortRangeTouchesOnlyTheRange) {
  std::vector<TypeEnreg> v = Construire(TypeForme::Inverse, 100, 1);
  std::vector<TypeEnreg> LAttendu = v;
  std::stable_sort(LAttendu.begin() + 10, LAttendu.begin() + 90,
                   [](const TypeEnreg& a, const TypeEnreg& b) { return a.Cle < b.Cle; });
  TMergeSort<TypeEnreg>::SortRange(v, 10, 90, ComparerCles);
  EXPECT_EQ(v, LAttendu);
}

TEST(MergeSort, RangeCheckMessagesInTheirOrder) {
  struct {
    const char* Nom;
    int32_t Lo, Hi;
    const char16_t* Message;
  } const LCas[] = {
      {"hi_avant_lo", 5, 4, u"fromIndex > toIndex"},
      {"hi_avant_lo_meme_lo_negatif", -1, -2, u"fromIndex > toIndex"},
      {"lo_negatif", -1, 3, u"fromIndex < 0"},
      {"hi_au_dela", 0, 11, u"toIndex > arrayLen"},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    std::vector<TypeEnreg> v = Construire(TypeForme::Inverse, 10, 1);
    const auto LAvant = v;
    try {
      TMergeSort<TypeEnreg>::SortRange(v, c.Lo, c.Hi, ComparerCles);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
      EXPECT_EQ(e.ClassName(), u"Exception");
    }
    EXPECT_EQ(v, LAvant);
  }
}

TEST(MergeSort, EmptyAndSingleRangesCompareNothing) {
  std::vector<TypeEnreg> v = Construire(TypeForme::Inverse, 10, 1);
  int LNb = 0;
  auto LCompte = [&](const TypeEnreg& a, const TypeEnreg& b) { return ++LNb, ComparerCles(a, b); };
  TMergeSort<TypeEnreg>::SortRange(v, 3, 3, LCompte);
  TMergeSort<TypeEnreg>::SortRange(v, 3, 4, LCompte);
  TMergeSort<TypeEnreg>::SortRange(v, 10, 10, LCompte);
  EXPECT_EQ(LNb, 0);
}

TEST(MergeSort, MinimumRunLengths) {
  struct {
    int32_t n, r;
  } const LCas[] = {{31, 31}, {32, 16}, {33, 17}, {64, 16}, {255, 32}, {256, 16}, {257, 17}, {100000, 25}};
  for (const auto& c : LCas) EXPECT_EQ(LongueurMinimaleSequence(c.n), c.r) << c.n;
}

TEST(MergeSort, StrictlyDescendingIsOneReversal) {
  for (int32_t n : {40, 1000}) {
    std::vector<TypeEnreg> v = Construire(TypeForme::Inverse, n, 1);
    int LNb = 0;
    TMergeSort<TypeEnreg>::Sort(v, [&](const TypeEnreg& a, const TypeEnreg& b) { return ++LNb, ComparerCles(a, b); });
    EXPECT_EQ(LNb, n - 1);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), [](auto& a, auto& b) { return a.Cle < b.Cle; }));
  }
}

TEST(MergeSort, ShortArraysUseInsertionAloneAndLongerOnesPushRuns) {
  using TEtat = tri_fusion_detail::TEtatTriFusion<TypeEnreg, decltype(&ComparerCles), 85, true>;
  struct {
    int32_t n;
    int32_t Profondeur;
  } const LCas[] = {{31, 0}, {32, 2}, {33, 2}, {64, 3}};
  for (const auto& c : LCas) {
    std::vector<TypeEnreg> v = Construire(TypeForme::Aleatoire, c.n, 3);
    auto LCmp = &ComparerCles;
    TEtat LEtat(v.data(), LCmp);
    LEtat.Trier(0, c.n);
    EXPECT_EQ(LEtat.FObservation.ProfondeurMax, c.Profondeur) << c.n;
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), [](auto& a, auto& b) { return a.Cle < b.Cle; }));
  }
}

// Ascending runs of the given lengths, each starting below the end of the previous one.
std::vector<TypeEnreg> Sequences(const std::vector<int32_t>& ALongueurs) {
  std::vector<TypeEnreg> r;
  for (int32_t L : ALongueurs)
    for (int32_t i = 0; i < L; ++i) r.push_back({i, int32_t(r.size())});
  return r;
}

template <int32_t NPile>
tri_fusion_detail::TObservationTri TrierObserve(std::vector<TypeEnreg>& v) {
  auto LCmp = &ComparerCles;
  tri_fusion_detail::TEtatTriFusion<TypeEnreg, decltype(LCmp), NPile, true> LEtat(v.data(), LCmp);
  LEtat.Trier(0, int32_t(v.size()));
  return LEtat.FObservation;
}

void VerifierContreStable(std::vector<TypeEnreg> AOriginal, const std::vector<TypeEnreg>& ATrie) {
  std::stable_sort(AOriginal.begin(), AOriginal.end(), [](auto& a, auto& b) { return a.Cle < b.Cle; });
  EXPECT_EQ(ATrie, AOriginal);
}

TEST(MergeSort, ThreeRunRuleBreaksTheInvariantBelowTheTop) {
  // The classic shape: after the last push the stack holds 120, 80, 45, 30 and 120 <= 80 + 45.
  std::vector<TypeEnreg> v = Sequences({120, 80, 25, 20, 30});
  const auto LOriginal = v;
  tri_fusion_detail::TObservationTri o = TrierObserve<85>(v);
  EXPECT_TRUE(o.InvariantRompu);
  EXPECT_EQ(o.ProfondeurMax, 5);
  EXPECT_EQ(o.FusionsForcees, 0);
  VerifierContreStable(LOriginal, v);
}

// Run lengths that keep breaking the invariant: the shape above, scaled and repeated
// in decreasing sizes, so the stack grows deeper than the invariant would allow.
std::vector<int32_t> LongueursAdverses(int32_t AEtages) {
  std::vector<int32_t> r;
  int32_t f = 1 << AEtages;
  for (int32_t e = 0; e < AEtages; ++e, f >>= 1)
    for (int32_t L : {120, 80, 25, 20, 30}) r.push_back(L * f / 2 + 20);
  return r;
}

TEST(MergeSort, FullRunStackMergesInsteadOfOverflowing) {
  std::vector<TypeEnreg> v = Sequences(LongueursAdverses(6));
  const auto LOriginal = v;
  std::vector<TypeEnreg> w = v;
  tri_fusion_detail::TObservationTri o = TrierObserve<3>(v);
  EXPECT_GT(o.FusionsForcees, 0);
  EXPECT_LE(o.ProfondeurMax, 3);
  VerifierContreStable(LOriginal, v);
  tri_fusion_detail::TObservationTri LLarge = TrierObserve<85>(w);
  EXPECT_TRUE(LLarge.InvariantRompu);
  EXPECT_EQ(LLarge.FusionsForcees, 0);
  VerifierContreStable(LOriginal, w);
}

TEST(MergeSort, RandomRunLengthsNeverFillTheStack) {
  std::mt19937 LGen(11);
  for (int LEssai = 0; LEssai < 20; ++LEssai) {
    std::vector<int32_t> L;
    int32_t LTotal = 0;
    while (LTotal < 20000) {
      int32_t x = 17 + int32_t(LGen() % (LEssai % 2 ? 40 : 2000));
      L.push_back(x);
      LTotal += x;
    }
    std::vector<TypeEnreg> v = Sequences(L);
    const auto LOriginal = v;
    tri_fusion_detail::TObservationTri o = TrierObserve<85>(v);
    ASSERT_EQ(o.FusionsForcees, 0);
    ASSERT_LT(o.ProfondeurMax, 20);
    VerifierContreStable(LOriginal, v);
  }
}

TEST(MergeSort, GallopingKeepsEqualKeysInOrder) {
  // Long blocks of equal keys interleaved across runs make both merge ends gallop.
  std::vector<TypeEnreg> v;
  for (int b = 0; b < 40; ++b)
    for (int i = 0; i < 500; ++i) v.push_back({(b % 2 ? 1000 - i / 50 : i / 50) + (b * 7) % 5, int32_t(v.size())});
  const auto LOriginal = v;
  TMergeSort<TypeEnreg>::Sort(v, ComparerCles);
  VerifierContreStable(LOriginal, v);
}

std::vector<std::string> TriBrut(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(MergeSort, ComparisonRaisingLeavesEveryElementInTheArray) {
  std::mt19937 LGen(9);
  std::vector<std::string> LOriginal;
  LOriginal.reserve(3000);
  for (int i = 0; i < 3000; ++i) LOriginal.push_back(std::to_string(LGen() % 500) + std::string(30, 'y'));
  for (int LLimite : {5, 40, 700, 5000, 20000}) {
    std::vector<std::string> v = LOriginal;
    int LNb = 0;
    EXPECT_THROW(TMergeSort<std::string>::Sort(v,
                                               [&](const std::string& a, const std::string& b) {
                                                 if (++LNb == LLimite) throw EAbort(u"stop"_s);
                                                 return a.compare(b);
                                               }),
                 EAbort);
    EXPECT_EQ(TriBrut(v), TriBrut(LOriginal)) << LLimite;
  }
}

// Plain records are merged without branching on the comparison: a raise in the
// middle of such a merge, from either end, still leaves every record there.
TEST(MergeSort, ComparisonRaisingInAPlainRecordMergeKeepsEveryRecord) {
  std::vector<TypeEnreg> LOriginal = Construire(TypeForme::Aleatoire, 5000, 4);
  auto LTries = [](std::vector<TypeEnreg> v) {
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.Rang < b.Rang; });
    return v;
  };
  for (int LLimite : {3, 200, 9000, 30000, 40000}) {
    std::vector<TypeEnreg> v = LOriginal;
    int LNb = 0;
    EXPECT_THROW(TMergeSort<TypeEnreg>::Sort(v,
                                             [&](const TypeEnreg& a, const TypeEnreg& b) {
                                               if (++LNb == LLimite) throw EAbort(u"stop"_s);
                                               return ComparerCles(a, b);
                                             }),
                 EAbort);
    EXPECT_EQ(LTries(v), LTries(LOriginal)) << LLimite;
  }
}

// The same record with a copy constructor of its own: it takes the plain
// (branching) merge loops, where TypeEnreg takes the branch-free ones.
struct TypeEnregPossede {
  int32_t Cle;
  int32_t Rang;
  TypeEnregPossede(int32_t ACle, int32_t ARang) : Cle(ACle), Rang(ARang) {}
  TypeEnregPossede(const TypeEnregPossede& x) : Cle(x.Cle), Rang(x.Rang) {}
  TypeEnregPossede& operator=(const TypeEnregPossede&) = default;
};
static_assert(std::is_trivially_copyable_v<TypeEnreg> && !std::is_trivially_copyable_v<TypeEnregPossede>);
// A plain record whose comparison reads elsewhere: it takes the branching merge loops too.
struct TypeEnregIndirect {
  static constexpr bool CComparaisonIndirecte = true;
  int32_t Cle;
  int32_t Rang;
};
static_assert(std::is_trivially_copyable_v<TypeEnregIndirect> &&
              !tri_fusion_detail::CFusionSansBranche<TypeEnregIndirect> &&
              tri_fusion_detail::CFusionSansBranche<TypeEnreg>);

TEST(MergeSort, PlainRecordsMakeTheComparisonsOfTheBranchingMerge) {
  // Every comparison (the two records' original positions, in order) must be the
  // same on both paths: same runs, same galloping entries and exits, same result.
  struct {
    const char* Nom;
    TypeForme Forme;
    int32_t n;
  } const LCas[] = {
      {"aleatoire", TypeForme::Aleatoire, 20000},       {"cles_egales", TypeForme::ClesEgales, 20000},
      {"dents_de_scie", TypeForme::DentsDeScie, 20000}, {"inverse_avec_egaux", TypeForme::InverseAvecEgaux, 3000},
      {"aleatoire_court", TypeForme::Aleatoire, 300},
  };
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    std::vector<TypeEnreg> LBrut = Construire(c.Forme, c.n, 12);
    // Blocks of neighbouring keys make the merges gallop and leave galloping again.
    if (c.Forme == TypeForme::Aleatoire && c.n > 1000)
      for (int32_t i = 0; i < c.n; ++i) LBrut[i].Cle = (i / 97) % 2 ? LBrut[i].Cle % 64 : LBrut[i].Cle;
    const std::vector<TypeEnreg> LOriginal = LBrut;
    std::vector<TypeEnregPossede> LPossede;
    std::vector<TypeEnregIndirect> LIndirect;
    LPossede.reserve(LBrut.size());
    LIndirect.reserve(LBrut.size());
    for (const TypeEnreg& e : LBrut) {
      LPossede.emplace_back(e.Cle, e.Rang);
      LIndirect.push_back({e.Cle, e.Rang});
    }
    std::vector<std::pair<int32_t, int32_t>> LSuiteBrut, LSuitePossede, LSuiteIndirect;
    TMergeSort<TypeEnreg>::Sort(LBrut, [&](const TypeEnreg& a, const TypeEnreg& b) {
      LSuiteBrut.emplace_back(a.Rang, b.Rang);
      return ComparerCles(a, b);
    });
    TMergeSort<TypeEnregPossede>::Sort(LPossede, [&](const TypeEnregPossede& a, const TypeEnregPossede& b) {
      LSuitePossede.emplace_back(a.Rang, b.Rang);
      return a.Cle < b.Cle ? -1 : a.Cle > b.Cle ? 1 : 0;
    });
    TMergeSort<TypeEnregIndirect>::Sort(LIndirect, [&](const TypeEnregIndirect& a, const TypeEnregIndirect& b) {
      LSuiteIndirect.emplace_back(a.Rang, b.Rang);
      return a.Cle < b.Cle ? -1 : a.Cle > b.Cle ? 1 : 0;
    });
    ASSERT_EQ(LSuiteBrut.size(), LSuitePossede.size());
    EXPECT_TRUE(LSuiteBrut == LSuitePossede);
    EXPECT_TRUE(LSuiteBrut == LSuiteIndirect);
    VerifierContreStable(LOriginal, LBrut);
    for (int32_t i = 0; i < c.n; ++i) {
      ASSERT_EQ(LBrut[i].Rang, LPossede[i].Rang) << i;
      ASSERT_EQ(LBrut[i].Rang, LIndirect[i].Rang) << i;
      ASSERT_EQ(LBrut[i].Cle, LPossede[i].Cle) << i;
    }
  }
}

TEST(MergeSort, InconsistentComparisonNeverLeavesTheArray) {
  int LContrat = 0;
  for (uint32_t LGraine = 0; LGraine < 20; ++LGraine) {
    std::mt19937 LGen(LGraine);
    std::vector<std::string> v;
    v.reserve(2000);
    for (int i = 0; i < 2000; ++i) v.push_back(std::to_string(i));
    const auto LOriginal = v;
    try {
      TMergeSort<std::string>::Sort(v, [&](const std::string&, const std::string&) { return int32_t(LGen() % 3) - 1; });
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Comparison method violates its general contract!");
      ++LContrat;
    }
    ASSERT_EQ(TriBrut(v), TriBrut(LOriginal));
  }
  EXPECT_GT(LContrat, 0);
}

TEST(MergeSort, WorkBufferGrowsByPowersOfTwo) {
  std::vector<TypeEnreg> v(10);
  auto LCmp = &ComparerCles;
  tri_fusion_detail::TEtatTriFusion<TypeEnreg, decltype(LCmp)> LEtat(v.data(), LCmp);
  TypeEnreg* p1 = LEtat.AssurerCapacite(300);
  TypeEnreg* p2 = LEtat.AssurerCapacite(512);  // 512 fits the 512 taken for 300
  EXPECT_EQ(p1, p2);
  EXPECT_NE(LEtat.AssurerCapacite(512 + 1), nullptr);
}

}  // namespace
