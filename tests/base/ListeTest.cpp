#include "base/Liste.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/Exceptions.h"

namespace {

template <class T>
std::vector<T> VersVecteur(const TypeListe<T>& L) {
  return L.Items();
}

TEST(TypeListe, AppendOutOfOrderMarksUnsortedAndSearchesLinearly) {
  TypeListe<int32_t> L;
  L.Append(3);
  L.Append(5);
  EXPECT_FALSE(L.Unsorted());
  L.Append(4);
  EXPECT_TRUE(L.Unsorted());
  EXPECT_EQ(L.IndexOf(4), 2);
}

TEST(TypeListe, SortedSearchGivesTheFirstOfEqualValues) {
  TypeListe<int32_t> L;
  for (int32_t x : {1, 2, 3, 5, 5, 5, 7, 8, 9, 10}) L.Append(x);
  ASSERT_FALSE(L.Unsorted());
  ASSERT_EQ(L.Count(), 10);
  EXPECT_EQ(L.IndexOf(5), 3);
  EXPECT_EQ(L.LastIndexOf(5), 5);
  EXPECT_EQ(L.IndexOf(6), ~10);
}

TEST(TypeListe, AbsentValueGivesTheComplementOfTheCount) {
  struct {
    const char* Nom;
    std::vector<int32_t> Elements;
    int32_t Cherche, Attendu;
  } const LCas[] = {
      {"cinq_non_tries", {4, 2, 9, 1, 7}, 3, -6},
      {"cinq_tries", {1, 2, 4, 7, 9}, 3, -6},
      {"dix_tries_binaire", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, -11},
      {"dix_tries_avant_tout", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, -11},
      {"vide", {}, 3, -1},
  };
  for (const auto& c : LCas) {
    TypeListe<int32_t> L(c.Elements);
    L.SortInPlace();
    EXPECT_EQ(L.IndexOf(c.Cherche), c.Attendu) << c.Nom;
    EXPECT_EQ(L.LastIndexOf(c.Cherche), c.Attendu) << c.Nom;
    EXPECT_FALSE(L.Contains(c.Cherche)) << c.Nom;
  }
}

TEST(TypeListe, CapacityGrowsEightTwelveEighteenTwentySeven) {
  TypeListe<int32_t> L;
  std::vector<int32_t> LCapacites;
  for (int32_t i = 0; i < 28; ++i) {
    L.Append(i);
    if (LCapacites.empty() || LCapacites.back() != L.Capacity()) LCapacites.push_back(L.Capacity());
  }
  EXPECT_EQ(LCapacites, (std::vector<int32_t>{8, 12, 18, 27, 40}));
}

TEST(TypeListe, NegativePositionsCountFromTheEnd) {
  TypeListe<int32_t> L{10, 20, 30};
  EXPECT_EQ(L.GetValue(-1), 30);
  EXPECT_EQ(L.GetValue(-3), 10);
  EXPECT_THROW(L.GetValue(3), ERangeError);
  EXPECT_THROW(L.GetValue(-4), ERangeError);
  try {
    L.GetValue(3);
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"Erreur de vérification d'étendue");
  }
  EXPECT_THROW(L.Insert(4, 1), ERangeError);
  EXPECT_EQ(L.Count(), 3);  // nothing changed
  L.Insert(3, 40);
  L.Delete(0, 0);  // 0 as the end stands for the count
  EXPECT_TRUE(L.IsEmpty());
}

TEST(TypeListe, SecondReassignRaisesAndOtherInstantiationsAreUnaffected) {
  TypeListe<int16_t>::ReassignComparator(TComparer<int16_t>::Construct([](const int16_t& a, const int16_t& b) {
    return int32_t(b) - int32_t(a);  // descending
  }));
  try {
    TypeListe<int16_t>::ReassignComparator(nullptr);
    ADD_FAILURE();
  } catch (const ENotSupportedException& e) {
    EXPECT_EQ(e.Message(), u"Réaffectation double non autorisée");
  }
  TypeListe<int16_t> L{1, 3, 2};
  L.SortInPlace();
  EXPECT_EQ(VersVecteur(L), (std::vector<int16_t>{3, 2, 1}));
  EXPECT_FALSE(L.Unsorted());
  TypeListe<uint16_t> M{1, 3, 2};
  M.SortInPlace();
  EXPECT_EQ(VersVecteur(M), (std::vector<uint16_t>{1, 2, 3}));
}

TEST(TypeListe, SortWithExplicitComparerLeavesTheListUnsorted) {
  TypeListe<int32_t> L{5, 1, 4, 2, 3, 9, 8, 7, 6};
  L.SortInPlace(TComparer<int32_t>::Construct([](const int32_t& a, const int32_t& b) { return b < a ? -1 : b > a; }));
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_TRUE(L.Unsorted());
  EXPECT_EQ(L.IndexOf(2), 7);  // linear: the binary search would be lost in a descending list
  L.SortInPlace();
  EXPECT_FALSE(L.Unsorted());
  EXPECT_EQ(L.IndexOf(2), 1);
}

TEST(TypeListe, CopiesShareUntilOneChanges) {
  TypeListe<String> A{u"a"_s, u"b"_s};
  TypeListe<String> B = A;
  B.Append(u"c"_s);
  B.SetValue(0, u"z"_s);
  EXPECT_EQ(VersVecteur(A), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(VersVecteur(B), (std::vector<String>{u"z", u"b", u"c"}));
  TypeListe<String> C = A;
  C.Delete(0);
  EXPECT_EQ(A.Count(), 2);
  EXPECT_EQ(C.GetValue(0), u"b");
}

TEST(TypeListe, IteratorSeesTheListAsItWasWhenMade) {
  TypeListe<int32_t> L{1, 2, 3};
  auto it = L.GetEnumerator();
  L.SetValue(0, 100);
  L.Append(4);
  std::vector<int32_t> LVus;
  while (it.MoveNext()) LVus.push_back(it.GetCurrent());
  EXPECT_EQ(LVus, (std::vector<int32_t>{1, 2, 3}));
  std::vector<int32_t> LInverse;
  for (int32_t x : L.Rev()) LInverse.push_back(x);
  EXPECT_EQ(LInverse, (std::vector<int32_t>{4, 3, 2, 100}));
}

TEST(TypeListe, SortednessFollowsSetValueInsertMoveAndAssign) {
  struct {
    const char* Nom;
    void (*Action)(TypeListe<int32_t>&);
    bool Unsorted;
  } const LCas[] = {
      {"set_value_dans_l_ordre", [](TypeListe<int32_t>& L) { L.SetValue(1, 25); }, false},
      {"set_value_plus_petit_que_le_precedent", [](TypeListe<int32_t>& L) { L.SetValue(1, 5); }, true},
      {"set_value_plus_grand_que_le_suivant", [](TypeListe<int32_t>& L) { L.SetValue(1, 35); }, true},
      {"insert_a_sa_place", [](TypeListe<int32_t>& L) { L.Insert(1, 15); }, false},
      {"insert_hors_place", [](TypeListe<int32_t>& L) { L.Insert(0, 50); }, true},
      {"move_pos", [](TypeListe<int32_t>& L) { L.MovePos(0, 0); }, true},
      {"assign",
       [](TypeListe<int32_t>& L) {
         L.Assign(std::vector<int32_t>{1, 2});
       },
       true},
      {"clear", [](TypeListe<int32_t>& L) { L.Clear(); }, false},
      {"delete", [](TypeListe<int32_t>& L) { L.Delete(1); }, false},
  };
  for (const auto& c : LCas) {
    TypeListe<int32_t> L{10, 20, 30, 40};
    L.SortInPlace();
    ASSERT_FALSE(L.Unsorted());
    c.Action(L);
    EXPECT_EQ(L.Unsorted(), c.Unsorted) << c.Nom;
  }
}

TEST(TypeListe, ClearKeepsCapacity) {
  TypeListe<int32_t> L;
  for (int32_t i = 0; i < 10; ++i) L.Append(i);
  TypeListe<int32_t> LCopie = L;
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Capacity(), 12);
  EXPECT_EQ(LCopie.Count(), 10);
}

TEST(TypeListe, RemovingAndMoving) {
  TypeListe<int32_t> L{1, 2, 3, 2, 1};
  EXPECT_EQ(L.RemoveOnce(2), 1);
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{1, 3, 2, 1}));
  EXPECT_EQ(L.RemoveOnce(1, true), 3);
  EXPECT_EQ(L.RemoveOnce(9), -4);
  L.Append(std::vector<int32_t>{4, 5, 6});
  L.RemoveEvery(TypeListe<int32_t>{4, 6});
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{1, 3, 2, 5}));
  L.MovePos(0, -1);
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{3, 2, 5, 1}));
  L.MovePos(3, 1);
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{3, 1, 2, 5}));
  EXPECT_EQ(L.DeleteIndex(-2), 2);
  EXPECT_EQ(L.Pop(), 5);
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{3, 1}));
  L.Insert(1, TypeListe<int32_t>{7, 8});
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{3, 7, 8, 1}));
  L.Append(L);  // from itself
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{3, 7, 8, 1, 3, 7, 8, 1}));
  L.Append(L.GetValue(0));  // an element of its own, while the storage grows
  EXPECT_EQ(L.GetValue(-1), 3);
  EXPECT_EQ(L.RemoveAll(3), 3);
  EXPECT_EQ(VersVecteur(L), (std::vector<int32_t>{7, 8, 1, 7, 8, 1}));
}

TEST(TypeListe, EqualityAndHelpers) {
  TypeListe<int32_t> A{1, 2, 3}, B{1, 2, 3}, C{1, 2};
  EXPECT_TRUE(A == B);
  EXPECT_TRUE(A != C);
  EXPECT_EQ(VersVecteur(A.ApplyIndex(std::vector<int32_t>{2, 0, -2})), (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(VersVecteur(A.Extract([](const int32_t& x) { return x != 2; })), (std::vector<int32_t>{1, 3}));
  TypeListe<int32_t> D{3, 1, 2};
  EXPECT_EQ(VersVecteur(D.GetSort()), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(VersVecteur(D), (std::vector<int32_t>{3, 1, 2}));
  int32_t p;
  EXPECT_TRUE(D.Find(2, p));
  EXPECT_EQ(p, 2);
  EXPECT_EQ(A.FindInsertionPoint(2), 1);
  D.SetCount(5);
  EXPECT_EQ(VersVecteur(D), (std::vector<int32_t>{3, 1, 2, 0, 0}));
  D.SetCount(1);
  EXPECT_EQ(VersVecteur(D), (std::vector<int32_t>{3}));
  EXPECT_EQ(A._ItemsByRef().Longueur(), 3);
}

}  // namespace
