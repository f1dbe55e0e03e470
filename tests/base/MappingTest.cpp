#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "base/AssociationCardinalCardinal.h"
#include "base/MappingCardinalString.h"
#include "base/MappingStringListeCardinal.h"

namespace {

template <class TIter>
auto Tout(TIter AIter) {
  std::vector<std::decay_t<decltype(AIter.Current())>> r;
  for (const auto& x : AIter) r.push_back(x);
  return r;
}

using VC = std::vector<uint32_t>;
using VS = std::vector<String>;

TEST(MappingCardinalString, AbsentKeyGivesEmptyString) {
  MappingCardinalString M(false);
  EXPECT_EQ(M.GetValue(3), u"");
  M.SetValue(3, u"trois"_s);
  EXPECT_EQ(M.GetValue(3), u"trois");
  String v = u"x"_s;
  EXPECT_FALSE(M.TryGetValue(4, v));
  EXPECT_EQ(v, u"");
}

TEST(MappingCardinalString, KeysWalkInUnsignedOrderForwardAndBack) {
  struct {
    const char* Nom;
    bool AvecLookupInverse, TriParValeur, Reverse;
    VC Attendu;
  } const LCas[] = {
      {"par_cle", false, false, false, {0, 5, 0x80000000u, 0xFFFFFFFFu}},
      {"par_cle_inverse", false, false, true, {0xFFFFFFFFu, 0x80000000u, 5, 0}},
      {"par_valeur_sans_index", false, true, false, {0, 5, 0x80000000u, 0xFFFFFFFFu}},
      {"par_valeur", true, true, false, {0x80000000u, 0, 0xFFFFFFFFu, 5}},
      {"par_valeur_inverse", true, true, true, {5, 0xFFFFFFFFu, 0, 0x80000000u}},
  };
  for (const auto& c : LCas) {
    MappingCardinalString M(c.AvecLookupInverse);
    M.SetValue(0xFFFFFFFFu, u"c"_s);
    M.SetValue(5, u"d"_s);
    M.SetValue(0x80000000u, u"a"_s);
    M.SetValue(0, u"b"_s);
    EXPECT_EQ(Tout(M.Keys(c.TriParValeur, c.Reverse)), c.Attendu) << c.Nom;
  }
}

TEST(MappingCardinalString, IteratorKeepsTheMappingOfItsCreation) {
  MappingCardinalString M(true);
  M.SetValue(1, u"un"_s);
  M.SetValue(2, u"deux"_s);
  auto LCles = M.Keys();
  auto LValeurs = M.Values(true);
  M.SetValue(0, u"zéro"_s);
  M.SetValue(2, u"DEUX"_s);
  M.DelKey(1);
  EXPECT_EQ(Tout(LCles), (VC{1, 2}));
  EXPECT_EQ(Tout(LValeurs), (VS{u"deux", u"un"}));
  EXPECT_EQ(Tout(M.Values()), (VS{u"zéro", u"DEUX"}));
  MappingCardinalString LCopie = M;
  LCopie.SetValue(9, u"neuf"_s);
  EXPECT_FALSE(M.HasKey(9));
}

// The arrays grow by a share of their length: 10^4 insertions reallocate a few dozen times, not a thousand.
TEST(MappingCardinalString, ArraysGrowGeometrically) {
  MappingCardinalString M(true);
  int LCroissances = 0;
  int32_t LLongueur = 0;
  for (uint32_t i = 0; i < 10000; ++i) {
    M.SetValue(i, u"v"_s);
    if (M.Assocs.Longueur() != LLongueur) {
      ++LCroissances;
      LLongueur = M.Assocs.Longueur();
    }
  }
  EXPECT_EQ(M.Count(), 10000);
  EXPECT_LT(LCroissances, 40);
  EXPECT_LE(M.Assocs.Longueur(), 15000);
}

TEST(MappingCardinalString, FreedSlotIsReusedAndValueIndexFollowsChanges) {
  MappingCardinalString M(true);
  for (uint32_t i = 0; i < 25; ++i) M.SetValue(i, String(1, char16_t(u'z' - i)));
  EXPECT_EQ(M.Assocs.Longueur(), 30);  // grows by 10 while small
  EXPECT_TRUE(M.DelKey(7));
  EXPECT_FALSE(M.DelKey(7));
  EXPECT_EQ(M.Count(), 24);
  M.SetValue(100, u"!"_s);
  EXPECT_EQ(M.NbAssocs, 25);  // the freed slot was taken again
  EXPECT_EQ(M.KeyOfIndex(M.IndexOf(100)), 100u);
  EXPECT_EQ(Tout(M.Keys(true)).front(), 100u);
  EXPECT_TRUE(M.HasValue(u"!"_s));
  EXPECT_FALSE(M.HasValue(u"?"_s));
  M.SetValue(100, u"~"_s);
  EXPECT_EQ(Tout(M.Keys(true)).back(), 100u);
  M.Clear();
  EXPECT_EQ(M.Count(), 0);
  EXPECT_EQ(Tout(M.Keys()), VC{});
}

TEST(MappingCardinalString, RandomOperationsAgreeWithStdMap) {
  std::mt19937 LGen(8);
  MappingCardinalString M(true);
  std::map<uint32_t, String> LOracle;
  for (int i = 0; i < 3000; ++i) {
    uint32_t k = LGen() % 60;
    if (LGen() % 3) {
      String v(1, char16_t(u'a' + LGen() % 20));
      M.SetValue(k, v);
      LOracle[k] = v;
    } else {
      ASSERT_EQ(M.DelKey(k), LOracle.erase(k) == 1);
    }
  }
  VC LCles;
  for (auto& [k, v] : LOracle) LCles.push_back(k);
  EXPECT_EQ(Tout(M.Keys()), LCles);
  std::vector<std::pair<String, uint32_t>> LParValeur;
  LParValeur.reserve(LOracle.size());
  for (auto& [k, v] : LOracle) LParValeur.push_back({v, k});
  std::sort(LParValeur.begin(), LParValeur.end());
  VC LAttendu;
  for (auto& [v, k] : LParValeur) LAttendu.push_back(k);
  EXPECT_EQ(Tout(M.Keys(true)), LAttendu);
}

// Enough keys in random order for the indexes to span many blocks that split,
// thin out and join: every order, position and snapshot agrees with std::map.
TEST(MappingCardinalString, ManyKeysInRandomOrderAgreeWithStdMap) {
  std::mt19937 LGen(11);
  MappingCardinalString M(true);
  std::map<uint32_t, String> LOracle;
  auto Verifier = [&](const char* AEtape) {
    SCOPED_TRACE(AEtape);
    VC LCles;
    for (auto& [k, v] : LOracle) LCles.push_back(k);
    ASSERT_EQ(M.Count(), int32_t(LCles.size()));
    EXPECT_EQ(Tout(M.Keys()), LCles);
    EXPECT_EQ(Tout(M.Keys(false, true)), VC(LCles.rbegin(), LCles.rend()));
    for (size_t i = 0; i < LCles.size(); i += 7) {
      ASSERT_EQ(M.KeyOfIndex(int32_t(i)), LCles[i]);
      ASSERT_EQ(M.IndexOf(LCles[i]), int32_t(i));
      ASSERT_EQ(M.ValueOfIndex(int32_t(i)), LOracle[LCles[i]]);
    }
    std::vector<std::pair<String, uint32_t>> LParValeur;
    LParValeur.reserve(LOracle.size());
    for (auto& [k, v] : LOracle) LParValeur.emplace_back(v, k);
    std::sort(LParValeur.begin(), LParValeur.end());
    VC LAttendu;
    for (auto& [v, k] : LParValeur) LAttendu.push_back(k);
    EXPECT_EQ(Tout(M.Keys(true)), LAttendu);
    EXPECT_EQ(Tout(M.Keys(true, true)), VC(LAttendu.rbegin(), LAttendu.rend()));
  };
  for (int i = 0; i < 6000; ++i) {
    uint32_t k = LGen() % 20000;
    String v(1, char16_t(u'a' + LGen() % 26));
    M.SetValue(k, v);
    LOracle[k] = v;
  }
  Verifier("insertions");
  // A snapshot and a copy keep their state through the changes below.
  auto LInstantane = M.Keys();
  const VC LClesAvant = Tout(M.Keys());
  const MappingCardinalString LCopie = M;
  for (int i = 0; i < 9000; ++i) {
    uint32_t k = LGen() % 20000;
    if (LGen() % 4 == 0) {
      String v(1, char16_t(u'a' + LGen() % 26));
      M.SetValue(k, v);
      LOracle[k] = v;
    } else {
      ASSERT_EQ(M.DelKey(k), LOracle.erase(k) == 1);
    }
  }
  Verifier("suppressions");
  EXPECT_EQ(Tout(LInstantane), LClesAvant);
  EXPECT_EQ(Tout(LCopie.Keys()), LClesAvant);
  while (!LOracle.empty()) {
    M.DelKey(LOracle.begin()->first);
    LOracle.erase(LOracle.begin());
  }
  Verifier("vide");
  M.SetValue(3, u"x"_s);
  LOracle[3] = u"x"_s;
  Verifier("de nouveau");
}

// The key index keeps the keys beside the slots: look-ups by key read it alone.
// Keys across the whole unsigned range, inserted in order, in reverse and at
// random, then thinned at random (blocks split, empty, join), in a mapping and
// in a copy that shares then leaves its index: every look-up agrees with std::map.
TEST(MappingCardinalString, LookUpsByKeyAgreeWithStdMapThroughSplitsAndJoins) {
  struct {
    const char* Nom;
    int Ordre;  // 0 ascending, 1 descending, 2 random
  } const LCas[] = {{"croissant", 0}, {"decroissant", 1}, {"aleatoire", 2}};
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    std::mt19937 LGen(17);
    VC LCles;
    for (uint32_t i = 0; i < 3000; ++i) LCles.push_back(i * 0x15555u + (i % 3 ? 0x80000000u : 0u));
    std::sort(LCles.begin(), LCles.end());
    if (c.Ordre == 1) std::reverse(LCles.begin(), LCles.end());
    if (c.Ordre == 2) std::shuffle(LCles.begin(), LCles.end(), LGen);
    MappingCardinalString M(false);
    std::map<uint32_t, String> LOracle;
    for (uint32_t k : LCles) {
      const String v(1, char16_t(u'a' + k % 26));
      M.SetValue(k, v);
      LOracle[k] = v;
    }
    const MappingCardinalString LCopie = M;
    const std::map<uint32_t, String> LOracleCopie = LOracle;
    std::shuffle(LCles.begin(), LCles.end(), LGen);
    for (size_t i = 0; i < LCles.size() * 9 / 10; ++i) {
      ASSERT_TRUE(M.DelKey(LCles[i]));
      LOracle.erase(LCles[i]);
    }
    M.SetValue(1, u"un"_s);
    LOracle[1] = u"un"_s;
    const auto LVerifier = [&](const MappingCardinalString& AM, const std::map<uint32_t, String>& AOracle) {
      ASSERT_EQ(AM.Count(), int32_t(AOracle.size()));
      for (uint32_t k : LCles)
        for (uint32_t q : {k - 1, k, k + 1}) {
          String v;
          const auto it = AOracle.find(q);
          ASSERT_EQ(AM.TryGetValue(q, v), it != AOracle.end()) << q;
          if (it != AOracle.end()) {
            ASSERT_EQ(v, it->second) << q;
            ASSERT_EQ(AM.IndexOf(q), int32_t(std::distance(AOracle.begin(), it))) << q;
          }
        }
      VC LAttendu;
      for (const auto& [k, v] : AOracle) LAttendu.push_back(k);
      ASSERT_EQ(Tout(AM.Keys()), LAttendu);
    };
    LVerifier(M, LOracle);
    LVerifier(LCopie, LOracleCopie);
  }
}

TEST(MappingStringListeCardinal, AddToAppendsAndKeysFollowOrdinalOrder) {
  MappingStringListeCardinal M(false);
  M.AddTo(u"b"_s, 1);
  M.AddTo(u"a"_s, 2);
  M.AddTo(u"b"_s, 3);
  EXPECT_EQ(Tout(M.Keys()), (VS{u"a", u"b"}));
  EXPECT_EQ(M.GetValue(u"b"_s).Items(), (VC{1, 3}));
  MappingStringListeCardinal N(false);
  N.AddTo(u"a"_s, 1);
  N.AddTo(u"B"_s, 1);
  EXPECT_EQ(Tout(N.Keys()), (VS{u"B", u"a"}));
}

TEST(MappingStringListeCardinal, LongerListGoesLastInValueOrder) {
  MappingStringListeCardinal M(true);
  M.AddTo(u"x"_s, 9);
  M.AddTo(u"y"_s, 1);
  M.AddTo(u"z"_s, 5);
  EXPECT_EQ(Tout(M.Keys(true)), (VS{u"y", u"z", u"x"}));
  M.AddTo(u"y"_s, 0);
  EXPECT_EQ(Tout(M.Keys(true)), (VS{u"z", u"x", u"y"}));
  EXPECT_TRUE(M.RemoveOf(u"y"_s, 1));
  EXPECT_EQ(M.GetValue(u"y"_s).Items(), (VC{0}));
  EXPECT_EQ(Tout(M.Keys(true)), (VS{u"y", u"z", u"x"}));
  EXPECT_FALSE(M.RemoveOf(u"y"_s, 7));
  EXPECT_TRUE(M.RemoveOf(u"y"_s, 0));
  EXPECT_FALSE(M.HasKey(u"y"_s));
}

class TAssociationJournal : public TAssociationCardinalCardinal {
 public:
  using TAssociationCardinalCardinal::TAssociationCardinalCardinal;
  VC* FLiberees = nullptr;

 protected:
  void LibererValeur(uint32_t v) override { FLiberees->push_back(v); }
};

TEST(AssociationCardinalCardinal, DefaultValueMeansAbsent) {
  const TRef<TAssociationCardinalCardinal_BASE> A = TAssociationCardinalCardinal::CreateAvecDefaut(0xFF, false);
  EXPECT_EQ(A->GetValeur(1), 0xFFu);
  A->SetValeur(1, 10);
  A->SetValeur(2, 20);
  EXPECT_TRUE(A->Contient(1));
  EXPECT_EQ(A->Count(), 2);
  A->SetValeur(1, 0xFF);
  EXPECT_FALSE(A->Contient(1));
  EXPECT_EQ(A->Count(), 1);
  A->SetValeur(5, 0xFF);  // absent: nothing
  EXPECT_EQ(A->Count(), 1);
}

TEST(AssociationCardinalCardinal, WalkInKeyOrder) {
  const TRef<TAssociationCardinalCardinal_BASE> A = TAssociationCardinalCardinal::CreateAvecDefaut(0, true);
  uint32_t k = 99;
  EXPECT_FALSE(A->PremiereClef(k));
  for (uint32_t c : {30u, 10u, 0xFFFFFFFFu, 20u}) A->SetValeur(c, 100 - c / 10);
  VC LCles;
  for (bool b = A->PremiereClef(k); b; b = A->ClefSuivante(k)) LCles.push_back(k);
  EXPECT_EQ(LCles, (VC{10, 20, 30, 0xFFFFFFFFu}));
  EXPECT_FALSE(A->ClefSuivante(k));
  EXPECT_EQ(A->ClesParValeur(), (VC{30, 20, 10, 0xFFFFFFFFu}));  // 97, 98, 99, then a wrapped large value
}

TEST(AssociationCardinalCardinal, OwnedValuesAreReleasedOnceWhenNoKeyHoldsThemAnyMore) {
  VC LLiberees;
  {
    // Freed at the end of the block: Vider releases each distinct value once, in value order.
    const TPossede<TAssociationJournal> A = NouveauPossede<TAssociationJournal>(false, 0u, true, true, true);
    A->FLiberees = &LLiberees;
    A->SetValeur(1, 7);
    A->SetValeur(2, 7);
    A->SetValeur(3, 8);
    A->SetValeur(1, 0);  // 7 is still held by key 2
    EXPECT_EQ(LLiberees, VC{});
    A->SetValeur(3, 9);  // replaced: not released
    EXPECT_EQ(LLiberees, VC{});
    A->SetValeur(2, 0);
    EXPECT_EQ(LLiberees, (VC{7}));
    A->SetValeur(4, 9);
  }
  EXPECT_EQ(LLiberees, (VC{7, 9}));
}

}  // namespace
