#include "base/BTreeSet.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "base/Exceptions.h"

namespace {

using V = std::vector<uint32_t>;

// Checks every structural rule of the tree; returns the subtree's smallest element.
struct TVerificateur {
  const BTreeSet& S;
  int32_t LProfondeurFeuilles = -1;
  std::vector<std::vector<const BTreeNode*>> LNiveaux;

  int32_t Cmp(uint32_t a, uint32_t b) { return a < b ? -1 : a > b; }

  uint32_t Noeud(const BTreeNode* n, int32_t AProfondeur, bool ARacine) {
    const int32_t D = S.Degre();
    if ((int32_t)LNiveaux.size() <= AProfondeur) LNiveaux.resize(AProfondeur + 1);
    LNiveaux[AProfondeur].push_back(n);
    EXPECT_LE(n->NbCles, 2 * D - 1);
    if (!ARacine) {
      EXPECT_GE(n->NbCles, D - 1);
    }
    const uint32_t* k = n->Cles();
    for (int32_t i = 1; i < n->NbCles; ++i) EXPECT_LT(k[i - 1], k[i]);
    if (n->EstFeuille()) {
      if (LProfondeurFeuilles < 0) LProfondeurFeuilles = AProfondeur;
      EXPECT_EQ(AProfondeur, LProfondeurFeuilles);
      EXPECT_EQ(n->NbElements, n->NbCles);
      return n->NbCles ? k[0] : 0;
    }
    int32_t LSomme = 0;
    uint32_t LMin = 0;
    for (int32_t i = 0; i <= n->NbCles; ++i) {
      const BTreeNode* c = n->Enfants[i];
      EXPECT_EQ(c->Parent, n);
      uint32_t m = Noeud(c, AProfondeur + 1, false);
      if (i == 0) LMin = m;
      if (i > 0) {
        EXPECT_EQ(k[i - 1], m) << "separator " << i - 1;
      }
      LSomme += c->NbElements;
    }
    EXPECT_EQ(n->NbElements, LSomme);
    return LMin;
  }

  void Tout() {
    const BTreeNode* r = S.Racine();
    EXPECT_EQ(r->Parent, nullptr);
    Noeud(r, 0, true);
    for (auto& LNiveau : LNiveaux) {
      EXPECT_EQ(LNiveau.front()->Precedent, nullptr);
      EXPECT_EQ(LNiveau.back()->Suivant, nullptr);
      for (size_t i = 1; i < LNiveau.size(); ++i) {
        EXPECT_EQ(LNiveau[i - 1]->Suivant, LNiveau[i]);
        EXPECT_EQ(LNiveau[i]->Precedent, LNiveau[i - 1]);
      }
    }
  }
};

void Verifier(const BTreeSet& S) {
  TVerificateur v{S};
  v.Tout();
}

int32_t Hauteur(const BTreeSet& S) {
  int32_t h = 1;
  for (const BTreeNode* n = S.Racine(); !n->EstFeuille(); n = n->Enfants[0]) ++h;
  return h;
}

TEST(BTreeSet, DegreeTwoOneToTenGivesThreeLevels) {
  BTreeSet S(2);
  for (uint32_t i = 1; i <= 10; ++i) EXPECT_TRUE(S.Add(i));
  EXPECT_FALSE(S.Add(4));
  Verifier(S);
  EXPECT_EQ(Hauteur(S), 3);
  V LChaine;
  const BTreeNode* f = S.Racine();
  while (!f->EstFeuille()) f = f->Enfants[0];
  for (; f; f = f->Suivant) LChaine.insert(LChaine.end(), f->Cles(), f->Cles() + f->NbCles);
  EXPECT_EQ(LChaine, (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (int32_t n = 1; n <= 10; ++n) EXPECT_EQ(S.FindNThElement(n), uint32_t(n));
  EXPECT_EQ(S.FindNThElement(0), 0u);
  EXPECT_EQ(S.FindNThElement(11), 0u);
  EXPECT_EQ(S.FindNThElement(-3), 0u);
}

TEST(BTreeSet, RemovingTheSmallestUpdatesTheSeparator) {
  BTreeSet S(2);
  for (uint32_t i = 1; i <= 20; ++i) S.Add(i * 10);
  for (uint32_t v : {10u, 50u, 70u, 130u}) {
    ASSERT_TRUE(S.Remove(v));
    EXPECT_FALSE(S.Contains(v));
    EXPECT_FALSE(S.Remove(v));
    Verifier(S);
  }
}

TEST(BTreeSet, RemovingDownToOneCollapsesToALeaf) {
  BTreeSet S(3);
  for (uint32_t i = 0; i < 200; ++i) S.Add(i);
  EXPECT_GT(Hauteur(S), 2);
  for (uint32_t i = 0; i < 199; ++i) ASSERT_TRUE(S.Remove(i));
  Verifier(S);
  EXPECT_TRUE(S.Racine()->EstFeuille());
  EXPECT_EQ(S.GetItems(), (V{199}));
}

TEST(BTreeSet, PositionsReadAdvanceAndCount) {
  BTreeSet S(2);
  for (uint32_t i = 1; i <= 30; ++i) S.Add(i * 2);
  LeafNodeRef r = S.FindNodeRef(20);
  EXPECT_TRUE(r.Trouve);
  EXPECT_EQ(BTreeSet::ValeurPosition(r), 20u);
  EXPECT_EQ(S.OrdinalPosition(r), 10);
  LeafNodeRef a = S.FindNodeRef(21);  // absent: where it would go
  EXPECT_FALSE(a.Trouve);
  EXPECT_EQ(S.OrdinalPosition(a), 11);
  V LSuite;
  for (LeafNodeRef p = S.FindNThElementNodeRef(27); p.Index >= 0; BTreeSet::PositionSuivante(p))
    LSuite.push_back(BTreeSet::ValeurPosition(p));
  EXPECT_EQ(LSuite, (V{54, 56, 58, 60}));
  for (int32_t n = 1; n <= 30; ++n) EXPECT_EQ(S.OrdinalPosition(S.FindNThElementNodeRef(n)), n);
  LeafNodeRef LApres = S.FindNThElementNodeRef(31);
  EXPECT_EQ(S.OrdinalPosition(LApres), 31);
  EXPECT_EQ(BTreeSet::ValeurPosition(LApres), 0u);
  EXPECT_EQ(S.FindNThElementNodeRef(0).Index, -1);
}

TEST(BTreeSet, TransactionWithClearRollsBackInOrder) {
  BTreeSet S(2);
  for (uint32_t v : {1u, 3u, 9u, 4u, 12u, 6u}) S.Add(v);
  const V LAvant = S.GetItems();
  S.InitTrans();
  S.Add(5);
  S.Remove(3);
  S.Clear();
  S.Add(7);
  EXPECT_EQ(S.GetItems(), (V{7}));
  S.Rollback();
  EXPECT_EQ(S.GetItems(), LAvant);
  EXPECT_EQ(S.NbNiveaux(), 0);
  Verifier(S);
}

TEST(BTreeSet, NestedCommitKeepsChangesPendingInTheOuterLevel) {
  BTreeSet S(2);
  for (uint32_t i = 0; i < 15; ++i) S.Add(i);
  const V LAvant = S.GetItems();
  S.InitTrans();
  S.Remove(4);
  S.InitTrans();
  S.Add(100);
  S.Remove(0);
  S.Commit();
  EXPECT_EQ(S.NbNiveaux(), 1);
  EXPECT_TRUE(S.Contains(100));
  S.Rollback();
  EXPECT_EQ(S.GetItems(), LAvant);
  EXPECT_THROW(S.Rollback(), EInvalidOperation);
  EXPECT_THROW(S.Commit(), EInvalidOperation);
}

class TArbreCompte : public BTreeSet {
 public:
  using BTreeSet::BTreeSet;
  int FNb = 0;

 protected:
  void AvantModification() override { ++FNb; }
};

TEST(BTreeSet, HookIsCalledOncePerRealChange) {
  TArbreCompte S(2);
  struct {
    const char* Nom;
    bool (*Action)(BTreeSet&);
    bool Resultat;
    int Appels;
  } const LCas[] = {
      {"ajout", [](BTreeSet& s) { return s.Add(5); }, true, 1},
      {"ajout_present", [](BTreeSet& s) { return s.Add(5); }, false, 0},
      {"retrait_absent", [](BTreeSet& s) { return s.Remove(6); }, false, 0},
      {"retrait", [](BTreeSet& s) { return s.Remove(5); }, true, 1},
  };
  for (const auto& c : LCas) {
    S.FNb = 0;
    EXPECT_EQ(c.Action(S), c.Resultat) << c.Nom;
    EXPECT_EQ(S.FNb, c.Appels) << c.Nom;
  }
}

// The search within a node counts the keys below the value in unsigned order:
// values with the top bit set sort after the others, at every node size.
TEST(BTreeSet, UnsignedOrderAtTheExtremesForEveryNodeFill) {
  const uint32_t LExtremes[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  for (int32_t LDegre : {2, 3, 32}) {
    for (uint32_t LNombre = 1; LNombre <= 130; LNombre += 7) {
      BTreeSet S(LDegre);
      std::set<uint32_t> LOracle;
      for (uint32_t i = 0; i < LNombre; ++i) {
        uint32_t v = i * 0x02000003u;  // spread over the whole unsigned range
        S.Add(v);
        LOracle.insert(v);
      }
      for (uint32_t v : LExtremes) {
        EXPECT_EQ(S.Add(v), LOracle.insert(v).second) << LDegre << " " << LNombre << " " << v;
      }
      Verifier(S);
      EXPECT_EQ(S.GetItems(), std::vector<uint32_t>(LOracle.begin(), LOracle.end()));
      for (uint32_t v : LOracle) {
        EXPECT_TRUE(S.Contains(v));
        LeafNodeRef r = S.FindNodeRef(v);
        EXPECT_TRUE(r.Trouve);
        EXPECT_EQ(BTreeSet::ValeurPosition(r), v);
        EXPECT_EQ(S.Contains(v + 1), LOracle.count(v + 1) == 1) << v;
      }
      // An absent value: its place is the first larger value.
      LeafNodeRef r = S.FindNodeRef(0x80000002u);
      EXPECT_EQ(r.Trouve, LOracle.count(0x80000002u) == 1);
      auto LSuivant = LOracle.lower_bound(0x80000002u);
      if (LSuivant != LOracle.end() && r.Index < r.Noeud->NbCles) {
        EXPECT_EQ(BTreeSet::ValeurPosition(r), *LSuivant);
      }
      for (uint32_t v : LExtremes) EXPECT_TRUE(S.Remove(v));
      Verifier(S);
    }
  }
}

TEST(BTreeSet, ComparisonGivesTheOrder) {
  BTreeSet S(2, [](uint32_t a, uint32_t b) { return a > b ? -1 : a < b ? 1 : 0; });
  for (uint32_t i = 1; i <= 9; ++i) S.Add(i);
  EXPECT_EQ(S.GetItems(), (V{9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(S.FindNThElement(1), 9u);
  EXPECT_TRUE(S.Contains(4));
  EXPECT_TRUE(S.Remove(9));
  EXPECT_EQ(S.FindNThElement(1), 8u);
}

TEST(BTreeSet, RandomOperationsWithNestedTransactionsAgreeWithStdSet) {
  for (int32_t D : {2, 3, 4, 32}) {
    std::mt19937 LGen{uint32_t(D)};
    BTreeSet S(D);
    std::set<uint32_t> LOracle;
    std::vector<std::set<uint32_t>> LInstantanes;
    const uint32_t LDomaine = D == 32 ? 5000 : 300;
    for (int i = 0; i < 6000; ++i) {
      uint32_t r = LGen() % 1000;
      uint32_t v = LGen() % LDomaine;
      if (r < 6) {
        S.InitTrans();
        LInstantanes.push_back(LOracle);
      } else if (r < 9 && !LInstantanes.empty()) {
        S.Commit();
        LInstantanes.pop_back();
      } else if (r < 12 && !LInstantanes.empty()) {
        S.Rollback();
        LOracle = LInstantanes.back();
        LInstantanes.pop_back();
        ASSERT_EQ(S.GetItems(), V(LOracle.begin(), LOracle.end())) << D << " " << i;
      } else if (r < 14) {
        S.Clear();
        LOracle.clear();
      } else if (r < 600) {
        ASSERT_EQ(S.Add(v), LOracle.insert(v).second);
      } else if (r < 950) {
        ASSERT_EQ(S.Remove(v), LOracle.erase(v) == 1);
      } else {
        ASSERT_EQ(S.Contains(v), LOracle.count(v) == 1);
        if (!LOracle.empty()) {
          int32_t n = int32_t(LGen() % LOracle.size()) + 1;
          ASSERT_EQ(S.FindNThElement(n), *std::next(LOracle.begin(), n - 1));
          LeafNodeRef p = S.FindNodeRef(v);
          ASSERT_EQ(S.OrdinalPosition(p), int32_t(std::distance(LOracle.begin(), LOracle.lower_bound(v))) + 1);
        }
      }
      ASSERT_EQ(S.GetCount(), int32_t(LOracle.size()));
      if (i % 500 == 0) Verifier(S);
    }
    Verifier(S);
    EXPECT_EQ(S.GetItems(), V(LOracle.begin(), LOracle.end()));
  }
}

// Values ordered by keys held outside the set (records of a table): searches by
// a key, insertions and removals at a position, and a rollback that puts every
// value back at its place even when the keys changed meanwhile.
TEST(BTreeSetPositions, RechercheParCleEtAnnulationParRang) {
  std::vector<int32_t> LCles(400);
  for (size_t v = 0; v < LCles.size(); ++v) LCles[v] = int32_t((v * 7919) % 101);  // many equal keys
  auto LOrdre = [&](uint32_t a, uint32_t b) {
    if (LCles[a] != LCles[b]) return LCles[a] < LCles[b] ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
  };
  BTreeSet S(3, LOrdre);
  struct TCle {
    const std::vector<int32_t>* Cles;
    int32_t Cle;
    uint32_t Valeur;  // 0: the first value of the key
  };
  auto LBorne = [](const void* c, uint32_t v) -> int32_t {
    const TCle& k = *static_cast<const TCle*>(c);
    int32_t x = (*k.Cles)[v];
    if (x != k.Cle) return x < k.Cle ? -1 : 1;
    return v < k.Valeur ? -1 : v > k.Valeur ? 1 : 0;
  };
  for (uint32_t v = 1; v < 300; ++v) {
    TCle k{&LCles, LCles[v], v};
    LeafNodeRef r = S.FindRef(LBorne, &k);
    ASSERT_FALSE(r.Trouve);
    S.InsererPosition(v, r);
    ASSERT_TRUE(S.FindRef(LBorne, &k).Trouve);
  }
  V LAttendu = S.GetItems();
  ASSERT_TRUE(
      std::is_sorted(LAttendu.begin(), LAttendu.end(), [&](uint32_t a, uint32_t b) { return LOrdre(a, b) < 0; }));
  // The first value of a key, found or not.
  auto LPremier = [](const void* c, uint32_t v) -> int32_t {
    const TCle& k = *static_cast<const TCle*>(c);
    int32_t x = (*k.Cles)[v];
    return x < k.Cle ? -1 : x > k.Cle ? 1 : 0;
  };
  TCle k{&LCles, 50, 0};
  LeafNodeRef r = S.FindRef(LPremier, &k);
  EXPECT_TRUE(r.Trouve);
  EXPECT_EQ(LCles[BTreeSet::ValeurPosition(r)], 50);
  EXPECT_LT(LCles[S.FindNThElement(S.OrdinalPosition(r) - 1)], 50);
  k.Cle = 1000;
  r = S.FindRef(LPremier, &k);
  EXPECT_FALSE(r.Trouve);
  EXPECT_EQ(S.OrdinalPosition(r), S.GetCount() + 1);
  EXPECT_EQ(S.OrdinalPosition(S.FindNThRefForInsert(99999)), S.GetCount() + 1);

  S.InitTrans();
  for (int i = 0; i < 60; ++i) {
    int32_t n = 1 + (i * 37) % S.GetCount();
    uint32_t v = S.FindNThElement(n);
    S.SupprimerPosition(S.FindNThElementNodeRef(n));
    LCles[v] = 200 + i;  // the key changes while the value is out
    S.InsererPosition(v, S.FindLastRefForInsert());
    if (i % 7 == 0) S.SupprimerPosition(S.FindNThElementNodeRef(1));
    if (i % 5 == 0) S.InsererPosition(300 + uint32_t(i), S.FindNThRefForInsert(1));
  }
  S.Rollback();
  EXPECT_EQ(S.GetItems(), LAttendu);
}

}  // namespace
