// The index of row sizes: every answer equals the walk over the plain sizes,
// in the uniform form and the per-item one, across changes of single items.
#include "grid/IndexTailles.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The plain walk the index replaces.
struct TModele {
  std::vector<int32_t> Tailles;
  int32_t Ligne = 1;
  // A shown item takes its size plus the line; an item of size 0 takes no room, not even the line.
  int64_t Place(int32_t i) const { return Tailles[size_t(i)] > 0 ? Tailles[size_t(i)] + Ligne : 0; }
  // Sums items a to b - 1, with both bounds brought back into the list, so a reversed or outside
  // range gives 0.
  int64_t Somme(int32_t a, int32_t b) const {
    int64_t s = 0;
    for (int32_t i = std::max(0, a); i < std::min<int32_t>(b, int32_t(Tailles.size())); ++i) s += Place(i);
    return s;
  }
  // A hidden item covers an empty interval, so no position can fall on it; positions before 0 or
  // from the total onwards give -1.
  int32_t IndexALaPosition(int64_t p) const {
    int64_t x = 0;
    for (int32_t i = 0; i < int32_t(Tailles.size()); ++i) {
      if (p >= x && p < x + Place(i)) return i;
      x += Place(i);
    }
    return -1;
  }
  int32_t PremierNonVide(int32_t a) const {
    for (int32_t i = std::max(0, a); i < int32_t(Tailles.size()); ++i)
      if (Place(i) > 0) return i;
    return -1;
  }
  // The bound is excluded: the walk starts at a - 1, or at the last item when a is past the end.
  int32_t DernierNonVideAvant(int32_t a) const {
    for (int32_t i = std::min<int32_t>(a, int32_t(Tailles.size())) - 1; i >= 0; --i)
      if (Place(i) > 0) return i;
    return -1;
  }
};

// Bounds run one step outside the list on both sides, and positions two, so the clamping is
// compared as well as the sums.
void Comparer(const TIndexTailles& t, const TModele& m) {
  const auto n = static_cast<int32_t>(m.Tailles.size());
  ASSERT_EQ(t.Nombre(), n);
  EXPECT_EQ(t.Total(), m.Somme(0, n));
  for (int32_t a = -1; a <= n + 1; ++a) {
    EXPECT_EQ(t.PremierNonVide(a), m.PremierNonVide(a)) << a;
    EXPECT_EQ(t.DernierNonVideAvant(a), m.DernierNonVideAvant(a)) << a;
    for (int32_t b = a; b <= n + 1; b += 3) EXPECT_EQ(t.Somme(a, b), m.Somme(a, b)) << a << ".." << b;
  }
  for (int64_t p = -2; p <= m.Somme(0, n) + 2; ++p) EXPECT_EQ(t.IndexALaPosition(p), m.IndexALaPosition(p)) << p;
}

TEST(IndexTailles, RepondCommeLeParcoursDesTailles) {
  struct TCas {
    const char* Nom;
    std::vector<int32_t> Tailles;
    int32_t Ligne;
  };
  const std::vector<TCas> LCas = {
      {"vide", {}, 1},
      {"uniforme", std::vector<int32_t>(37, 18), 1},
      {"uniforme cachée", std::vector<int32_t>(9, 0), 1},
      {"sans ligne", {5, 0, 7, 7, 0, 0, 3}, 0},
      {"cachées au début et à la fin", {0, 0, 20, 18, 0, 30, 18, 0, 0}, 1},
      {"une seule", {12}, 2},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TIndexTailles t;
    t.Assigner(c.Tailles, c.Ligne);
    Comparer(t, TModele{c.Tailles, c.Ligne});
  }
}

TEST(IndexTailles, ChangementsDeLignesUneAUne) {
  // The fixed seed replays the same changes on each run.
  std::mt19937 LAlea(7);
  TModele m{std::vector<int32_t>(101, 18), 1};
  TIndexTailles t;
  t.Uniforme(101, 18, 1);
  EXPECT_TRUE(t.EstUniforme());
  Comparer(t, m);
  for (int k = 0; k < 60; ++k) {
    const auto i = int32_t(LAlea() % 101);
    // At least one change in three hides the item, so hidden and shown rows end up mixed.
    const int32_t v = (LAlea() % 3 == 0) ? 0 : int32_t(LAlea() % 40);
    m.Tailles[size_t(i)] = v;
    t.Modifier(i, v);
  }
  EXPECT_FALSE(t.EstUniforme());
  Comparer(t, m);
  // Outside the items: nothing changes.
  t.Modifier(-1, 5);
  t.Modifier(101, 5);
  Comparer(t, m);
}

TEST(IndexTailles, SommesAuDelaDe32Bits) {
  TIndexTailles t;
  // 1000000 items of 3001 make 3001000000, above the 32-bit signed limit of 2147483647.
  t.Uniforme(1000000, 3000, 1);
  EXPECT_EQ(t.Total(), 3001000000LL);
  EXPECT_EQ(t.IndexALaPosition(3000999999LL), 999999);
  t.Modifier(999999, 0);
  // Hiding the last item takes 3001 off the total, which leaves this position past the end.
  EXPECT_EQ(t.IndexALaPosition(3000999999LL), -1);
  EXPECT_EQ(t.IndexALaPosition(999998LL * 3001 + 5), 999998);
  EXPECT_EQ(t.DernierNonVideAvant(1000000), 999998);
}

}  // namespace
