#include "base/HashMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "base/Exceptions.h"
#include "base/Format.h"

namespace {

TEST(THashMap, TableGrowsFourEightSixteenAtThreeSixTwelve) {
  THashMap<int32_t, int32_t> M;
  EXPECT_EQ(M.Capacity(), 0);
  struct {
    int32_t Apres, Capacite, Seuil;
  } const LPaliers[] = {{1, 4, 3}, {3, 4, 3}, {4, 8, 6}, {6, 8, 6}, {7, 16, 12}, {12, 16, 12}, {13, 32, 24}};
  int32_t n = 0;
  for (const auto& p : LPaliers) {
    while (n < p.Apres) M.AddOrSetValue(n * 7, n), ++n;
    EXPECT_EQ(M.Capacity(), p.Capacite) << p.Apres;
    EXPECT_EQ(M.GrowThreshold(), p.Seuil) << p.Apres;
    EXPECT_EQ(M.Count(), p.Apres);
  }
}

TEST(THashMap, StoredHashIsNeverTheFreeMarker) {
  struct {
    uint32_t Hash;
    int32_t Stocke;
  } const LCas[] = {{0x7FFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0, 1}, {0x80000000u, 1}, {41, 42}};
  for (const auto& c : LCas) EXPECT_EQ(hash_detail::HashStocke(c.Hash), c.Stocke) << c.Hash;
}

TEST(THashMap, AbsentKeyGivesZeroedValueAndFalse) {
  THashMap<String, String> M;
  String v = u"ancien"_s;
  EXPECT_FALSE(M.TryGetValue(u"x"_s, v));
  EXPECT_EQ(v, u"");
  M.AddOrSetValue(u"x"_s, u"1"_s);
  M.AddOrSetValue(u"x"_s, u"2"_s);
  EXPECT_EQ(M.Count(), 1);
  EXPECT_TRUE(M.TryGetValue(u"x"_s, v));
  EXPECT_EQ(v, u"2");
  EXPECT_FALSE(M.TryGetValue(u"y"_s, v));
  EXPECT_EQ(v, u"");
}

// Empty maps and sets (new, cleared, trimmed to nothing, copied, moved from)
// share one block of free slots: every member answers "absent" and nothing is
// written into that block.
TEST(THashMap, EmptyTablesAnswerAbsentAndStayUntouched) {
  const auto LEssayer = [](auto ACle, auto AValeur) {
    using K = decltype(ACle);
    using V = decltype(AValeur);
    THashMap<K, V> M;
    THashMap<K, V> LVides[5];
    LVides[1].AddOrSetValue(ACle, AValeur);
    LVides[1].Clear();
    LVides[2].AddOrSetValue(ACle, AValeur);
    LVides[2].Remove(ACle);
    LVides[2].TrimExcess();
    LVides[3] = M;
    THashMap<K, V> LSource;
    LSource.AddOrSetValue(ACle, AValeur);
    LVides[4] = std::move(LSource);
    LVides[4] = THashMap<K, V>(std::move(M));
    for (THashMap<K, V>& E : LVides) {
      EXPECT_EQ(E.Count(), 0);
      EXPECT_EQ(E.Capacity(), 0);
      V v = AValeur;
      EXPECT_FALSE(E.TryGetValue(ACle, v));
      EXPECT_EQ(v, V());
      EXPECT_FALSE(E.ContainsKey(ACle));
      EXPECT_FALSE(E.ContainsValue(AValeur));
      EXPECT_FALSE(E.Remove(ACle));
      EXPECT_FALSE(E.ExtractValue(ACle, v));
      EXPECT_TRUE(E.ToArray().empty());
      THashMap<K, V> LCopie = E;
      // The first entry gets a table of its own; the copy stays empty.
      E.AddOrSetValue(ACle, AValeur);
      EXPECT_EQ(E.Capacity(), 4);
      EXPECT_TRUE(E.TryGetValue(ACle, v));
      EXPECT_EQ(v, AValeur);
      EXPECT_FALSE(LCopie.ContainsKey(ACle));
      EXPECT_EQ(LCopie.Capacity(), 0);
    }
  };
  LEssayer(uint32_t(7), uint32_t(8));
  LEssayer(u"clé"_s, u"valeur"_s);
  THashSet<uint32_t> S;
  EXPECT_FALSE(S.Contains(0));
  EXPECT_FALSE(S.Remove(0));
  EXPECT_TRUE(S.ToArray().empty());
  THashSet<String> T;
  EXPECT_FALSE(T.Contains(u""_s));
  EXPECT_TRUE(T.Add(u""_s));
  EXPECT_TRUE(T.Contains(u""_s));
  // Nothing was written into the shared block of free slots.
  for (uint8_t c : hash_detail::CBlocVide.FControles) EXPECT_EQ(c, hash_detail::CControleLibre);
  EXPECT_EQ(hash_detail::CBlocVide.FEntete.FMasque, 0u);
  EXPECT_EQ(hash_detail::CBlocVide.FEntete.FCompteur, 0);
}

TEST(THashMap, CollidingKeysWrapAroundAndStayReachableAfterRemoval) {
  // All keys start at the same slot; with 8 slots, entries wrap past the end.
  THashMap<int64_t, int32_t> M = THashMap<int64_t, int32_t>::Create(6);
  EXPECT_EQ(M.Capacity(), 8);
  std::vector<int64_t> LCles;
  for (int64_t k = 0; LCles.size() < 6; ++k)
    if ((hash_detail::HashStocke(HacherParDefaut(k)) & 7) == 6) LCles.push_back(k);
  for (size_t i = 0; i < LCles.size(); ++i) M.Add(LCles[i], int32_t(i));
  EXPECT_EQ(M.Capacity(), 8);
  for (size_t i = 0; i < LCles.size(); ++i) {
    int32_t v = -1;
    EXPECT_TRUE(M.TryGetValue(LCles[i], v));
    EXPECT_EQ(v, int32_t(i));
  }
  EXPECT_TRUE(M.Remove(LCles[1]));
  EXPECT_FALSE(M.Remove(LCles[1]));
  for (size_t i = 0; i < LCles.size(); ++i) EXPECT_EQ(M.ContainsKey(LCles[i]), i != 1) << i;
}

TEST(THashMap, ExtractionAtAGivenSlotChecksTheSlotStillHoldsTheKey) {
  // Colliding keys (one home slot): removing the first moves the others back, so slots given before are stale.
  THashMap<int64_t, int32_t> M = THashMap<int64_t, int32_t>::Create(6);
  std::vector<int64_t> LCles;
  for (int64_t k = 0; LCles.size() < 5; ++k)
    if ((hash_detail::HashStocke(HacherParDefaut(k)) & 7) == 3) LCles.push_back(k);
  for (size_t i = 0; i < LCles.size(); ++i) M.Add(LCles[i], int32_t(i));
  std::vector<int32_t> LSlots(LCles.size());
  std::transform(LCles.begin(), LCles.end(), LSlots.begin(), [&](int64_t k) { return M.Emplacement(k); });
  EXPECT_EQ(M.ValeurA(LSlots[2]), 2);
  EXPECT_EQ(M.Emplacement(-12345), -1);
  const THashMap<int64_t, int32_t> LCopie = M;
  int32_t v = -1;
  EXPECT_TRUE(M.ExtractValueAt(LSlots[0], LCles[0], v));
  EXPECT_EQ(v, 0);
  // Stale (key 3 moved back from it), not a slot, past the table, free, absent key: each finds its own key or none.
  struct TCas {
    int32_t Slot;
    int64_t Cle;
    bool Trouve;
    int32_t Valeur;
  };
  for (const TCas& c : {TCas{LSlots[3], LCles[3], true, 3}, TCas{-1, LCles[1], true, 1}, TCas{1000, LCles[4], true, 4},
                        TCas{LSlots[4], LCles[4], false, 0}, TCas{LSlots[2], -12345, false, 0}}) {
    v = -1;
    EXPECT_EQ(M.ExtractValueAt(c.Slot, c.Cle, v), c.Trouve) << c.Cle;
    EXPECT_EQ(v, c.Valeur) << c.Cle;
  }
  EXPECT_EQ(M.Count(), 1);
  EXPECT_TRUE(M.ContainsKey(LCles[2]));
  // The copy kept its table.
  EXPECT_EQ(LCopie.Count(), 5);
  for (size_t i = 0; i < LCles.size(); ++i) EXPECT_EQ(LCopie.Emplacement(LCles[i]), LSlots[i]);
  THashMap<int64_t, int32_t> LVide;
  EXPECT_FALSE(LVide.ExtractValueAt(0, LCles[0], v));
}

TEST(THashMap, RandomOperationsAgreeWithStdMap) {
  std::mt19937 LGen(3);
  THashMap<uint32_t, uint32_t> M;
  std::map<uint32_t, uint32_t> LOracle;
  for (int i = 0; i < 20000; ++i) {
    uint32_t k = LGen() % 600, v = LGen();
    switch (LGen() % 4) {
      case 0:
      case 1:
        M.AddOrSetValue(k, v);
        LOracle[k] = v;
        break;
      case 2:
        EXPECT_EQ(M.Remove(k), LOracle.erase(k) == 1);
        break;
      case 3: {
        uint32_t x;
        auto it = LOracle.find(k);
        ASSERT_EQ(M.TryGetValue(k, x), it != LOracle.end());
        if (it != LOracle.end()) {
          ASSERT_EQ(x, it->second);
        }
      }
    }
    ASSERT_EQ(M.Count(), int32_t(LOracle.size()));
  }
  std::map<uint32_t, uint32_t> LParcours;
  for (auto [k, v] : M) LParcours[k] = v;
  EXPECT_EQ(LParcours, LOracle);
  M.TrimExcess();
  EXPECT_LT(M.Count(), M.GrowThreshold());
  EXPECT_GE(M.Count(), M.GrowThreshold() / 2);
  for (auto& [k, v] : LOracle) EXPECT_TRUE(M.ContainsKey(k));
}

// The slots as a plain vector: linear probing from the stored hash's low bits,
// growth re-inserting in slot order, removal moving later entries back. The
// enumeration must follow these slots in order, whatever the table keeps
// beside them.
struct TModeleSlots {
  std::vector<std::optional<uint32_t>> Slots;
  int32_t Nb = 0;

  int32_t Maison(uint32_t k) const { return hash_detail::HashStocke(HacherParDefaut(k)) & int32_t(Slots.size() - 1); }
  int32_t Sonder(uint32_t k) const {
    int32_t n = int32_t(Slots.size()), i = Maison(k);
    while (Slots[size_t(i)] && *Slots[size_t(i)] != k) i = (i + 1) & (n - 1);
    return i;
  }
  void Placer(std::vector<std::optional<uint32_t>>& ASlots, uint32_t k) const {
    size_t n = ASlots.size(), i = size_t(hash_detail::HashStocke(HacherParDefaut(k))) & (n - 1);
    while (ASlots[i]) i = (i + 1) & (n - 1);
    ASlots[i] = k;
  }
  void Ajouter(uint32_t k) {
    if (!Slots.empty() && Slots[size_t(Sonder(k))]) return;
    if (Nb >= hash_detail::Seuil(int32_t(Slots.size()))) {
      std::vector<std::optional<uint32_t>> LNouveaux(Slots.empty() ? 4 : Slots.size() * 2);
      for (auto& s : Slots)
        if (s) Placer(LNouveaux, *s);
      Slots = std::move(LNouveaux);
    }
    Slots[size_t(Sonder(k))] = k;
    ++Nb;
  }
  void Retirer(uint32_t k) {
    if (Slots.empty()) return;
    int32_t n = int32_t(Slots.size()), i = Sonder(k), j = i;
    if (!Slots[size_t(i)]) return;
    for (;;) {
      j = (j + 1) & (n - 1);
      if (!Slots[size_t(j)]) break;
      int32_t m = Maison(*Slots[size_t(j)]);
      if (i <= j ? (i < m && m <= j) : (i < m || m <= j)) continue;
      Slots[size_t(i)] = Slots[size_t(j)];
      i = j;
    }
    Slots[size_t(i)].reset();
    --Nb;
  }
  std::vector<uint32_t> Ordre() const {
    std::vector<uint32_t> r;
    for (auto& s : Slots)
      if (s) r.push_back(*s);
    return r;
  }
};

TEST(THashMap, EnumerationFollowsTheLinearProbingSlots) {
  // Small key ranges crowd the table (long runs, wrapping past the end, tables
  // below and above one probe group); large ones spread it.
  for (uint32_t LEtendue : {5u, 40u, 300u, 100000u}) {
    std::mt19937 LGen(LEtendue);
    THashMap<uint32_t, uint32_t> M;
    TModeleSlots LModele;
    for (int i = 0; i < 3000; ++i) {
      uint32_t k = LGen() % LEtendue;
      if (LGen() % 3 == 0) {
        M.Remove(k);
        LModele.Retirer(k);
      } else {
        M.AddOrSetValue(k, k + 1);
        LModele.Ajouter(k);
      }
      if (i % 97 != 0) continue;
      std::vector<uint32_t> LCles, LValeurs;
      for (auto [c, v] : M) LCles.push_back(c), LValeurs.push_back(v - 1);
      ASSERT_EQ(LCles, LModele.Ordre()) << LEtendue << " " << i;
      ASSERT_EQ(LValeurs, LCles);
      ASSERT_EQ(M.Capacity(), int32_t(LModele.Slots.size()));
      ASSERT_EQ(M.Count(), LModele.Nb);
    }
  }
}

TEST(THashMap, LargeTablesKeepTheSameSlots) {
  // Tables of several MiB (in huge pages where the system has them): the same slots, through growth and removal.
  std::mt19937 LGen(7);
  THashMap<uint32_t, uint32_t> M;
  TModeleSlots LModele;
  for (int i = 0; i < 400000; ++i) {
    const uint32_t k = LGen();
    M.AddOrSetValue(k, k + 1);
    LModele.Ajouter(k);
  }
  const auto LVerifier = [&] {
    std::vector<uint32_t> LCles;
    for (auto [c, v] : M) {
      LCles.push_back(c);
      ASSERT_EQ(v, c + 1);
    }
    ASSERT_EQ(LCles, LModele.Ordre());
    ASSERT_EQ(M.Capacity(), int32_t(LModele.Slots.size()));
  };
  LVerifier();
  std::vector<uint32_t> LRetirees;
  for (uint32_t k : LModele.Ordre())
    if (k % 2) {
      EXPECT_TRUE(M.Remove(k));
      LModele.Retirer(k);
      LRetirees.push_back(k);
    }
  LVerifier();
  for (uint32_t k : LRetirees) ASSERT_FALSE(M.ContainsKey(k)) << k;
}

TEST(THashMap, OwnedEntriesSurviveGrowthRemovalCopiesAndTrimming) {
  // Entries that own memory: the sanitizers see every construction, move and destruction.
  THashMap<String, String> M;
  for (int i = 0; i < 200; ++i) M.Add(Format(u"clé %d", i), Format(u"valeur %d", i));
  THashMap<String, String> LCopie = M;
  for (int i = 0; i < 200; i += 2) EXPECT_TRUE(M.Remove(Format(u"clé %d", i)));
  M.TrimExcess();
  EXPECT_EQ(M.Capacity(), 256);  // 100 entries: 128 slots hold 96
  EXPECT_EQ(LCopie.Count(), 200);
  for (int i = 0; i < 200; ++i) {
    String v;
    EXPECT_EQ(M.TryGetValue(Format(u"clé %d", i), v), i % 2 == 1) << i;
    EXPECT_TRUE(LCopie.TryGetValue(Format(u"clé %d", i), v));
    EXPECT_EQ(v, Format(u"valeur %d", i));
  }
  THashSet<String> S = THashSet<String>::CreateWithCapacity(3);
  EXPECT_EQ(S.Capacity(), 4);
  for (int i = 0; i < 50; ++i) S.Add(Format(u"%d", i % 20));
  EXPECT_EQ(S.Count(), 20);
  S.Clear();
  EXPECT_EQ(S.Capacity(), 0);
}

TEST(THashMap, CopiesShareUntilOneWrites) {
  THashMap<int32_t, String> A;
  A.Add(1, u"un"_s);
  THashMap<int32_t, String> B = A;
  B.AddOrSetValue(1, u"uno"_s);
  B.Add(2, u"deux"_s);
  String v;
  A.TryGetValue(1, v);
  EXPECT_EQ(v, u"un");
  EXPECT_FALSE(A.ContainsKey(2));
  THashMap<int32_t, String> C = A;
  C.Remove(1);
  EXPECT_TRUE(A.ContainsKey(1));
}

TEST(THashMap, OtherMembers) {
  THashMap<int32_t, int32_t> M;
  EXPECT_TRUE(M.TryAdd(1, 10));
  EXPECT_FALSE(M.TryAdd(1, 11));
  try {
    M.Add(1, 12);
    ADD_FAILURE();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Les doublons ne sont pas autorisés");
  }
  M.Update(1, 5, [](const int32_t& a, const int32_t& b) { return a + b; });
  M.Update(2, 5, [](const int32_t& a, const int32_t& b) { return a + b; });
  int32_t v;
  EXPECT_TRUE(M.TryGetValue(1, v));
  EXPECT_EQ(v, 15);
  EXPECT_TRUE(M.ContainsValue(5));
  EXPECT_FALSE(M.ContainsValue(10));
  EXPECT_TRUE(M.ExtractValue(2, v));
  EXPECT_EQ(v, 5);
  EXPECT_FALSE(M.ExtractValue(2, v));
  EXPECT_EQ(M.ToArray(), (std::vector<std::pair<int32_t, int32_t>>{{1, 15}}));
  EXPECT_THROW((THashMap<int32_t, int32_t>::Create(-1)), EOutOfMemory);
  M.Clear();
  EXPECT_EQ(M.Count(), 0);
  EXPECT_EQ(M.Capacity(), 0);
}

TEST(THashSet, AddingAPresentElementReturnsFalse) {
  THashSet<uint32_t> S;
  EXPECT_TRUE(S.Add(5));
  EXPECT_FALSE(S.Add(5));
  EXPECT_EQ(S.Count(), 1);
  EXPECT_EQ(S.Capacity(), 4);
  for (uint32_t i = 0; i < 3; ++i) S.Add(100 + i);
  // The set grows before probing: the fourth Add doubles the table.
  EXPECT_EQ(S.Capacity(), 8);
  EXPECT_TRUE(S.Contains(101));
  EXPECT_TRUE(S.Remove(101));
  EXPECT_FALSE(S.Contains(101));
  std::vector<uint32_t> v = S.ToArray();
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<uint32_t>{5, 100, 102}));
  THashSet<uint32_t> T = THashSet<uint32_t>::Create(std::vector<uint32_t>{1, 2, 2, 3});
  EXPECT_EQ(T.Count(), 3);
}

}  // namespace
