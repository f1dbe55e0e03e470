#include "base/CollectionTransactionnelle.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "base/Exceptions.h"

namespace {

using VTransaction = std::vector<uint32_t>;

TEST(EnsembleTransactionnel, RollbackUndoesAddAndRemove) {
  TEnsemble_Transactionnel E;
  E.Add(1);
  E.Add(3);
  E.InitTrans();
  EXPECT_TRUE(E.Add(2));
  EXPECT_TRUE(E.Remove(1));
  EXPECT_EQ(E.Valeurs(), (VTransaction{2, 3}));
  E.Rollback();
  EXPECT_EQ(E.Valeurs(), (VTransaction{1, 3}));
  EXPECT_FALSE(E.EnTransaction());
}

TEST(EnsembleTransactionnel, ClearMakesTheBackupAndNothingMoreIsLogged) {
  TEnsemble_Transactionnel E;
  for (uint32_t v : {4, 8, 15}) E.Add(v);
  E.InitTrans();
  E.Clear();
  EXPECT_EQ(E.Count(), 0);
  EXPECT_EQ(E.Capacity(), 0);
  E.Add(5);
  EXPECT_EQ(E.Journal()->NbElementsAlloues(), 1);  // the backup only: Add 5 was not kept
  EXPECT_EQ(E.Journal()->FNbBackups, 1);
  E.Rollback();
  EXPECT_EQ(E.Valeurs(), (VTransaction{4, 8, 15}));
}

TEST(EnsembleTransactionnel, NestedClearsInnerCommitReleasesItsBackup) {
  TEnsemble_Transactionnel E;
  for (uint32_t v : {1, 2, 3}) E.Add(v);
  E.InitTrans();
  E.Clear();
  E.Add(10);
  E.InitTrans();
  E.Clear();
  E.Add(20);
  EXPECT_EQ(E.Journal()->FNbBackups, 2);
  E.Commit();
  EXPECT_EQ(E.Journal()->FNbBackups, 1);
  EXPECT_EQ(E.Valeurs(), (VTransaction{20}));
  E.Rollback();
  EXPECT_EQ(E.Valeurs(), (VTransaction{1, 2, 3}));
}

TEST(EnsembleTransactionnel, InnerBackupIsHandedToAnOuterLevelWithout) {
  TEnsemble_Transactionnel E;
  for (uint32_t v : {1, 2, 3}) E.Add(v);
  E.InitTrans();
  E.Remove(2);
  E.InitTrans();
  E.Add(7);
  E.Clear();
  E.Add(9);
  E.Commit();
  EXPECT_EQ(E.Journal()->FNbBackups, 1);
  E.Add(11);  // the outer level now has a backup: not logged
  EXPECT_EQ(E.Valeurs(), (VTransaction{9, 11}));
  E.Rollback();
  EXPECT_EQ(E.Valeurs(), (VTransaction{1, 2, 3}));
}

TEST(EnsembleTransactionnel, CommitOfTheOnlyLevelFreesTheJournalAndRollbackIsThenRefused) {
  TEnsemble_Transactionnel E;
  E.InitTrans();
  E.Add(1);
  E.Commit();
  EXPECT_FALSE(E.EnTransaction());
  EXPECT_EQ(E.Valeurs(), (VTransaction{1}));
  try {
    E.Rollback();
    ADD_FAILURE();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), u"Erreur interne : aucune transaction ouverte");
  }
  EXPECT_THROW(E.Commit(), EInvalidOperation);
  EXPECT_EQ(E.Valeurs(), (VTransaction{1}));
}

TEST(EnsembleTransactionnel, CapacityTwentyThenThirtyOneFortySevenSeventyOne) {
  TEnsemble_Transactionnel E;
  VTransaction LCapacites;
  for (uint32_t i = 0; i < 72; ++i) {
    E.Add(i);
    if (LCapacites.empty() || LCapacites.back() != uint32_t(E.Capacity())) LCapacites.push_back(E.Capacity());
  }
  EXPECT_EQ(LCapacites, (VTransaction{20, 31, 47, 71, 107}));
}

TEST(CollectionTransactionnelle, MovesAndOverwritesAreUndone) {
  TCollection_Transactionnelle<uint32_t> C;
  for (uint32_t i = 0; i < 6; ++i) C.Inserer(int32_t(i), i * 10);
  C.InitTrans();
  C.Deplacer(0, 4);
  C.Deplacer(5, 1);
  C.Remplacer(2, 99);
  C.Deplacer(3, 3);
  EXPECT_EQ(C.Delete(0), 10u);
  EXPECT_NE(C.Valeurs(), (VTransaction{0, 10, 20, 30, 40, 50}));
  C.Rollback();
  EXPECT_TRUE(C.IsEqual(VTransaction{0, 10, 20, 30, 40, 50}));
}

// Random nested transactions checked against snapshots taken at each InitTrans.
TEST(EnsembleTransactionnel, RandomNestedTransactionsAgreeWithSnapshots) {
  std::mt19937 LGen(17);
  for (int LEssai = 0; LEssai < 40; ++LEssai) {
    TEnsemble_Transactionnel E;
    std::set<uint32_t> LOracle;
    std::vector<std::set<uint32_t>> LInstantanes;
    for (int i = 0; i < 400; ++i) {
      uint32_t r = LGen() % 100;
      if (r < 8) {
        E.InitTrans();
        LInstantanes.push_back(LOracle);
      } else if (r < 12 && !LInstantanes.empty()) {
        E.Commit();
        LInstantanes.pop_back();
      } else if (r < 16 && !LInstantanes.empty()) {
        E.Rollback();
        LOracle = LInstantanes.back();
        LInstantanes.pop_back();
      } else if (r < 18) {
        E.Clear();
        LOracle.clear();
      } else if (r < 60) {
        uint32_t v = LGen() % 50;
        ASSERT_EQ(E.Add(v), LOracle.insert(v).second);
      } else {
        uint32_t v = LGen() % 50;
        ASSERT_EQ(E.Remove(v), LOracle.erase(v) == 1);
      }
      ASSERT_EQ(E.Valeurs(), VTransaction(LOracle.begin(), LOracle.end())) << LEssai << " " << i;
      ASSERT_EQ(E.NbNiveaux(), int32_t(LInstantanes.size()));
    }
  }
}

}  // namespace
