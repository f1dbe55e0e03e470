/*
 * Checks sorted indexes over a table of records: order, ranks, searches, uniqueness, filters and
 * enumeration. A differential test applies random operations to a table and to a plain map, then
 * compares each index with a list sorted afresh from the map. The edge cases each start from an
 * empty table and pin exact results for pending additions, undone transactions, number searches
 * and broken order. Ranks count from 1, and 0 stands for no rank or no article.
 */
#include "grid/IndexXi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "SupportGrid.h"
#include "grid/ChampTri.h"
#include "serialization/InfosChamps.h"

using namespace grid_essai;

namespace {

using TXiIndex = TXi<TypeEssaiXi>;

// --- Differential test: four indexes of one table against sorted vectors
// rebuilt from a model after every step of random operation sequences
// (additions, modifications, deletions, clearing and nested transactions).

struct TIndexOracle {
  const char* Nom;
  TIndexComparaison_* Index;
  // Filtre and Cmp restate in plain C++ what the index was given as field names, so the expected
  // order owes nothing to the index code.
  std::function<bool(const TypeEssaiXi&)> Filtre;
  std::function<int(const TypeEssaiXi&, const TypeEssaiXi&)> Cmp;  // level 0
  bool Unique;
};

int Signe(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

class TDifferentiel {
 public:
  // A leading ! reverses the direction of a key field, or the sense of the filter field. Two of
  // the indexes are unique, one of them only among inactive articles. Subtracting keys cannot
  // overflow here, since they stay between 0 and 11.
  explicit TDifferentiel(uint32_t AGraine) : FAlea(AGraine) {
    auto* x = FXi.get();
    FIndex.push_back({"Cle", CreerIndexChamps(x, {u"Cle"}, false), [](auto&) { return true; },
                      [](auto& a, auto& b) { return Signe(a.Cle - b.Cle); }, false});
    FIndex.push_back(
        {"Nom,!Cle unique", CreerIndexChamps(x, {u"Nom", u"!Cle"}, true), [](auto&) { return true; },
         [](auto& a, auto& b) { return a.Nom != b.Nom ? Signe(a.Nom.compare(b.Nom)) : Signe(b.Cle - a.Cle); }, true});
    FIndex.push_back(
        {"!Cle,Nom sur Actif", CreerIndexChamps(x, {u"!Cle", u"Nom"}, false, u"Actif"), [](auto& r) { return r.Actif; },
         [](auto& a, auto& b) { return a.Cle != b.Cle ? Signe(b.Cle - a.Cle) : Signe(a.Nom.compare(b.Nom)); }, false});
    FIndex.push_back({"Cle unique sur !Actif", CreerIndexChamps(x, {u"Cle"}, true, u"!Actif"),
                      [](auto& r) { return !r.Actif; }, [](auto& a, auto& b) { return Signe(a.Cle - b.Cle); }, true});
  }

  TTable<TXiIndex> FXi;
  std::vector<TIndexOracle> FIndex;
  std::map<uint32_t, TypeEssaiXi> FModele;
  std::vector<std::map<uint32_t, TypeEssaiXi>> FPile;  // one saved state per begin
  std::mt19937 FAlea;

  int Alea(int n) { return int(FAlea() % uint32_t(n)); }
  // Only 12 keys and 5 names, so duplicates and ties come up often; about two records in three are
  // active.
  TypeEssaiXi RecAleatoire() {
    static const char16_t* LNoms[] = {u"a", u"b", u"c", u"d", u"e"};
    return Rec(Alea(12), LNoms[Alea(5)], Alea(3) != 0);
  }
  // Whether a record would duplicate a unique key held by another article.
  bool Doublon(const TypeEssaiXi& r, uint32_t AExclu) const {
    // Two records clash only when both pass the filter of the unique index. AExclu leaves out the
    // article being modified, which may keep its own key; 0 excludes nothing, as no article has
    // that number.
    for (auto& [n, a] : FModele) {
      if (n == AExclu) continue;
      for (auto& i : FIndex)
        if (i.Unique && i.Filtre(r) && i.Filtre(a) && i.Cmp(r, a) == 0) return true;
    }
    return false;
  }
  uint32_t NumeroAuHasard() {
    if (FModele.empty()) return 0;
    auto it = FModele.begin();
    std::advance(it, Alea(int(FModele.size())));
    return it->first;
  }

  // One random step, applied to the table and to the model alike. Out of 100 draws, 30 add, 25
  // modify, 15 delete, 8 begin a transaction, 6 commit, 6 roll back, 1 empties the table and 9
  // only query. Ends are drawn more often than begins, which keeps the nesting from growing
  // without limit.
  void Pas() {
    TXiIndex* x = FXi.get();
    int LChoix = Alea(100);
    if (LChoix < 30) {
      TypeEssaiXi r = RecAleatoire();
      bool LDoublon = Doublon(r, 0);
      uint32_t n = x->Ajouter(r);
      // An addition is refused, with number 0, exactly when the model predicts a duplicate.
      ASSERT_EQ(n == 0, LDoublon);
      if (n) {
        ASSERT_EQ(FModele.count(n), 0u);
        FModele[n] = r;
      } else {
        ASSERT_EQ(x->GetDernierStatut(), -2);
      }
    } else if (LChoix < 55) {
      uint32_t n = NumeroAuHasard();
      if (!n) return;
      TypeEssaiXi r = FModele[n];
      switch (Alea(3)) {
        case 0:
          r.Cle = Alea(12);
          break;
        case 1:
          r.Actif = !r.Actif;
          break;
        default:
          r = RecAleatoire();
      }
      r.Rang = uint32_t(Alea(1000));  // a field no index reads
      bool LDoublon = Doublon(r, n);
      // A refused modification must leave the record as it was, so the model is updated only on
      // success.
      ASSERT_EQ(x->Modifier(n, r), !LDoublon);
      if (!LDoublon) FModele[n] = r;
    } else if (LChoix < 70) {
      std::vector<uint32_t> s;
      // One to three draws, with repeats dropped; on an empty table the list stays empty and the
      // deletion must still succeed.
      for (int k = Alea(3) + 1; k > 0; --k)
        if (uint32_t n = NumeroAuHasard(); n && std::find(s.begin(), s.end(), n) == s.end()) s.push_back(n);
      ASSERT_TRUE(x->SupprimerArticles(s));
      for (uint32_t n : s) FModele.erase(n);
    } else if (LChoix < 78) {
      FPile.push_back(FModele);
      x->InitTrans();
    } else if (LChoix < 84) {
      if (FPile.empty()) return;
      // A commit keeps the current model and drops only the state saved by the matching begin.
      FPile.pop_back();
      x->Commit();
    } else if (LChoix < 90) {
      if (FPile.empty()) return;
      x->Rollback();
      // The model returns to the state saved at the innermost open begin, which also brings back
      // articles removed by Vider since then.
      FModele = FPile.back();
      FPile.pop_back();
    } else if (LChoix < 91) {
      x->Vider();
      FModele.clear();
    } else {
      // Queries only: they catch the pending entries up.
      for (auto& i : FIndex) i.Index->GetNombre();
    }
  }

  // Expected content of an index: the articles passing its filter, in key order, equal keys by
  // article number.
  std::vector<uint32_t> Oracle(const TIndexOracle& i) const {
    std::vector<uint32_t> v;
    for (auto& [n, r] : FModele)
      if (i.Filtre(r)) v.push_back(n);
    std::sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) {
      int c = i.Cmp(FModele.at(a), FModele.at(b));
      return c != 0 ? c < 0 : a < b;
    });
    return v;
  }

  // Compares each index with its oracle through every kind of query: full list, count, rank of an
  // article, article at a rank, and search by key.
  void Verifier() {
    TXiIndex* x = FXi.get();
    ASSERT_EQ(x->GetNombreArticles(), int32_t(FModele.size()));
    for (auto& i : FIndex) {
      SCOPED_TRACE(i.Nom);
      const std::vector<uint32_t> LAttendu = Oracle(i);
      ASSERT_EQ(i.Index->GetNumeros(), LAttendu);
      ASSERT_EQ(i.Index->GetNombre(), int32_t(LAttendu.size()));
      // Ranks of every entry, in order (the cache path), then a few at random.
      for (size_t r = 0; r < LAttendu.size(); ++r) ASSERT_EQ(i.Index->GetRang(LAttendu[r]), int32_t(r + 1));
      for (int k = 0; k < 5 && !LAttendu.empty(); ++k) {
        int r = Alea(int(LAttendu.size())) + 1;
        ASSERT_EQ(i.Index->GetNumero(r), LAttendu[size_t(r - 1)]);
      }
      ASSERT_EQ(i.Index->GetNumero(0), 0u);
      ASSERT_EQ(i.Index->GetNumero(int32_t(LAttendu.size()) + 1), 0u);
      for (auto& [n, r] : FModele)
        if (!i.Filtre(r)) {
          ASSERT_EQ(i.Index->GetRang(n), 0);
        }
      // The first field as a key at level 1.
      TypeEssaiXi LCle = RecAleatoire();
      std::vector<uint32_t> LTous;
      for (uint32_t n : LAttendu) {
        const TypeEssaiXi& r = FModele.at(n);
        // The first letter of the case name tells which field comes first, so an index led by Nom
        // must keep a name starting with N. The key's other fields, Actif included, play no part
        // in a level 1 search.
        bool LEgal = i.Nom[0] == 'N' ? r.Nom == LCle.Nom : r.Cle == LCle.Cle;
        if (LEgal) LTous.push_back(n);
      }
      ASSERT_EQ(i.Index->ChercherTous(&LCle, 1), LTous);
      ASSERT_EQ(i.Index->Compter(&LCle, 1), int32_t(LTous.size()));
      ASSERT_EQ(i.Index->ChercherPremier(&LCle, 1), LTous.empty() ? 0u : LTous.front());
    }
  }
};

TEST(IndexXiDifferentiel, RangsContreUnVecteurTrie) {
  for (uint32_t LGraine : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(LGraine);
    TOptionsSauves LSauve;
    OptionsLibrairies().xi.verifindexes = LGraine % 2 == 0;  // the index checks its own order too
    TDifferentiel d(LGraine);
    for (int LPas = 0; LPas < 1200; ++LPas) {
      d.Pas();
      // A failed ASSERT only leaves the function it is in, so the loop has to look for the failure
      // and stop itself.
      if (HasFatalFailure()) return;
      // Two steps out of three go unchecked, letting several changes gather before the next query;
      // the last 99 are all checked. Verifier draws from the same generator, so checking at other
      // steps changes the operations a seed produces.
      if (LPas % 3 == 0 || LPas > 1100) {
        d.Verifier();
        if (HasFatalFailure()) {
          ADD_FAILURE() << "step " << LPas;
          return;
        }
      }
    }
    // Transactions still open are undone one by one, innermost first, with a full comparison after
    // each.
    while (!d.FPile.empty()) {
      d.FXi->Rollback();
      d.FModele = d.FPile.back();
      d.FPile.pop_back();
      d.Verifier();
    }
  }
}

// --- Edge cases

struct TFixtureIndex : ::testing::Test {
  TTable<TXiIndex> x;
  uint32_t Ajouter(int32_t ACle, const char16_t* ANom = u"", bool AActif = true) {
    return x->Ajouter(Rec(ACle, ANom, AActif));
  }
};

TEST_F(TFixtureIndex, UniqueRefuseLeDoublonEtFiltreBooleen) {
  auto* u = CreerIndexChamps(x.get(), {u"Nom"}, true);
  auto* actifs = CreerIndexChamps(x.get(), {u"Cle"}, false, u"Actif");
  auto* inactifs = CreerIndexChamps(x.get(), {u"Cle"}, false, u"!Actif");
  uint32_t a = Ajouter(1, u"Dupont", true);
  uint32_t b = Ajouter(2, u"Martin", false);
  EXPECT_EQ(Ajouter(3, u"Dupont"), 0u);
  EXPECT_EQ(x->GetDernierStatut(), -2);
  // The table reports which hook refused, here the unique index; a refused addition leaves status
  // -2 and a refused modification -5.
  EXPECT_EQ(x->GetHookVeto(), u);
  EXPECT_FALSE(x->Modifier(b, Rec(2, u"Dupont", false)));
  EXPECT_EQ(x->GetDernierStatut(), -5);
  EXPECT_EQ(actifs->GetNumeros(), std::vector<uint32_t>{a});
  EXPECT_EQ(inactifs->GetNumeros(), std::vector<uint32_t>{b});
  // The filter field switched off and back on.
  x->Modifier(a, Rec(1, u"Dupont", false));
  EXPECT_EQ(actifs->GetRang(a), 0);
  // Article a leaves one index and enters the other through a single modification, and its key 1
  // puts it before b.
  EXPECT_EQ(inactifs->GetNumeros(), (std::vector<uint32_t>{a, b}));
  x->Modifier(a, Rec(1, u"Dupont", true));
  EXPECT_EQ(actifs->GetRang(a), 1);
  EXPECT_EQ(u->ToString(), u"TIndexComparaison_ [Nom]");
}

TEST_F(TFixtureIndex, ModificationDeplaceOuNeBougePas) {
  auto* i = CreerIndexChamps(x.get(), {u"Cle"}, true);
  std::vector<uint32_t> n;
  for (int k = 1; k <= 40; ++k) n.push_back(Ajouter(k * 10));
  int64_t LVersion = i->Version();
  TypeEssaiXi r = *x->Contenu(n[0]);
  r.Nom = u"autre";  // not a key field
  x->Modifier(n[0], r);
  // A change outside the key fields leaves the version alone: the index did not reorder anything.
  EXPECT_EQ(i->Version(), LVersion);
  EXPECT_EQ(i->GetRang(n[0]), 1);
  r.Cle = 1000;  // first to last
  x->Modifier(n[0], r);
  EXPECT_EQ(i->GetRang(n[0]), 40);
  // With the first article gone to the end, the 39 others each move up one rank, so n[k] has rank
  // k.
  for (int k = 1; k < 40; ++k) EXPECT_EQ(i->GetRang(n[size_t(k)]), k);
  r.Cle = 0;  // and back to first
  x->Modifier(n[0], r);
  EXPECT_EQ(i->GetNumeros(), n);
}

TEST_F(TFixtureIndex, DixAjoutsNonUniquesEnAttente) {
  auto* i = CreerIndexChamps(x.get(), {u"Cle"}, false);
  std::vector<uint32_t> n;
  n.reserve(10);
  for (int k = 0; k < 10; ++k) n.push_back(Ajouter(k % 3));
  // Additions to a non-unique index wait in a list; the first query places them all.
  EXPECT_EQ(i->NombreEnAttente(), 10);
  EXPECT_EQ(i->GetNombre(), 10);
  EXPECT_EQ(i->NombreEnAttente(), 0);
  // Keys are k % 3, so key 0 gathers n[0], n[3], n[6] and n[9]; equal keys follow article numbers.
  std::vector<uint32_t> LAttendu = {n[0], n[3], n[6], n[9], n[1], n[4], n[7], n[2], n[5], n[8]};
  EXPECT_EQ(i->GetNumeros(), LAttendu);
  x->SupprimerArticle(n[3]);
  EXPECT_EQ(i->GetRang(n[3]), 0);
  EXPECT_EQ(i->GetNumero(0), 0u);
  EXPECT_EQ(i->GetNumero(10), 0u);
  EXPECT_EQ(i->GetNumero(9), n[8]);
}

TEST_F(TFixtureIndex, ChercherTousAuNiveauUn) {
  auto* i = CreerIndexChamps(x.get(), {u"Cle", u"Nom"}, false);
  uint32_t a = Ajouter(1, u"b"), b = Ajouter(2, u"a"), c = Ajouter(1, u"a"), d = Ajouter(1, u"c");
  TypeEssaiXi k = Rec(1, u"zzz");
  // Level 1 compares only Cle, so the name zzz is ignored and the three articles of key 1 come out
  // in name order. Level 0 compares all the key fields and finds none.
  EXPECT_EQ(i->ChercherTous(&k, 1), (std::vector<uint32_t>{c, a, d}));
  EXPECT_EQ(i->Compter(&k, 1), 3);
  EXPECT_EQ(i->ChercherTous(&k, 0), std::vector<uint32_t>{});
  k.Nom = u"a";
  EXPECT_EQ(i->ChercherPremier(&k, 0), c);
  k.Cle = 2;
  EXPECT_EQ(i->ChercherPremier(&k, 2), b);
  k.Cle = 5;
  EXPECT_EQ(i->ChercherPremier(&k, 1), 0u);
  // Number 99 has no article and is dropped; the flag decides whether repeated numbers are reduced
  // to one.
  EXPECT_EQ(i->TrierSelonIndex(std::vector<uint32_t>{d, b, 99, a, a}, true), (std::vector<uint32_t>{a, d, b}));
  EXPECT_EQ(i->TrierSelonIndex(std::vector<uint32_t>{a, a}, false), (std::vector<uint32_t>{a, a}));
  auto LParCle = [](const void* p, const void* q) {
    return static_cast<const TypeEssaiXi*>(q)->Cle - static_cast<const TypeEssaiXi*>(p)->Cle;
  };
  // The comparison puts larger keys first. Articles a, c and d tie on key 1 and come out by
  // number, not in the order given.
  EXPECT_EQ(x->TrierNumeros(std::vector<uint32_t>{d, a, b, c, 77}, LParCle, nullptr, false),
            (std::vector<uint32_t>{b, a, c, d}));
  auto LFiltre = [](uint32_t, const void* p) { return static_cast<const TypeEssaiXi*>(p)->Nom != u"a"; };
  EXPECT_EQ(x->TrierNumeros(std::vector<uint32_t>{d, a, a, b}, LParCle, LFiltre, true), (std::vector<uint32_t>{a, d}));
}

TEST_F(TFixtureIndex, RollbackRestaureOrdreEtAttente) {
  auto* i = CreerIndexChamps(x.get(), {u"Cle"}, false);
  std::vector<uint32_t> n;
  n.reserve(50);
  // 37 and 50 share no factor, so the keys are 0 to 49, each once, in mixed order.
  for (int k = 0; k < 50; ++k) n.push_back(Ajouter((k * 37) % 50));
  i->GetNombre();
  Ajouter(7);
  Ajouter(8);  // left pending
  std::vector<uint32_t> LAvant = x->GetNumerosArticles();
  int32_t LAttente = i->NombreEnAttente();
  x->InitTrans();
  Ajouter(3);
  x->Modifier(n[5], Rec(-1));
  x->SupprimerArticle(n[7]);
  // This query places the waiting additions inside the transaction, so the rollback has to undo
  // their placement as well as the record changes.
  i->GetNombre();
  x->Modifier(n[9], Rec(99));
  x->Vider();
  Ajouter(1);
  x->Rollback();
  // Entries that were waiting at the begin are waiting again.
  EXPECT_EQ(i->NombreEnAttente(), LAttente);
  EXPECT_EQ(x->GetNumerosArticles(), LAvant);
  std::vector<uint32_t> LOrdre = LAvant;
  // The stable sort leaves the doubled keys 7 and 8 in the order of the number list, as the index
  // does.
  std::stable_sort(LOrdre.begin(), LOrdre.end(),
                   [&](uint32_t a, uint32_t b) { return x->Contenu(a)->Cle < x->Contenu(b)->Cle; });
  EXPECT_EQ(i->GetNumeros(), LOrdre);
}

// Searches by a number field read numbers kept beside the tree and check what
// they find against the records: right across the sign of Integer keys, the
// high bit of Cardinal ones, both directions, and after a transaction undone
// (whose modified records the kept numbers no longer follow until read again).
TEST_F(TFixtureIndex, RechercheParNombreApresModificationsEtAnnulation) {
  struct {
    const char* Nom;
    std::vector<String> Champs;
    bool Cardinal;
  } const LCas[] = {
      {"Cle", {u"Cle"}, false}, {"!Cle", {u"!Cle"}, false}, {"Rang", {u"Rang"}, true}, {"!Rang", {u"!Rang"}, true}};
  std::vector<int32_t> LCles;
  // Keys are 7919 apart on both sides of zero, which leaves room for searches that fall between
  // two of them.
  for (int32_t k = -300; k < 300; ++k) LCles.push_back(k * 7919);
  std::shuffle(LCles.begin(), LCles.end(), std::mt19937(5));
  std::vector<uint32_t> n;
  for (int32_t k : LCles) {
    TypeEssaiXi r = Rec(k);
    // Multiplying by an odd number modulo 2^32 keeps distinct keys distinct, as the unique indexes
    // on Rang need. Key -7919 gives 4294943539.
    r.Rang = uint32_t(k) * 3u;  // wraps: high bit set for negative keys
    n.push_back(x->Ajouter(r));
  }
  for (const auto& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // The index of each case stays on the table, so later rounds change the records under all the
    // unique indexes created so far.
    auto* i = CreerIndexChamps(x.get(), c.Champs, true);
    const auto LVerifier = [&](const char* AEtape) {
      SCOPED_TRACE(AEtape);
      std::map<int64_t, uint32_t> LParValeur;
      const auto Valeur = [&](const TypeEssaiXi& r) { return c.Cardinal ? int64_t(r.Rang) : int64_t(r.Cle); };
      for (uint32_t a : x->GetNumerosArticles()) LParValeur[Valeur(*x->Contenu(a))] = a;
      for (uint32_t a : x->GetNumerosArticles()) {
        const TypeEssaiXi r = *x->Contenu(a);
        ASSERT_EQ(i->ChercherPremier(&r, 0), a);
        TypeEssaiXi LVoisin = r;
        ++LVoisin.Cle, ++LVoisin.Rang;  // most often between two keys
        // The neighbour may happen to be another article's value; the map then gives the number to
        // expect.
        const auto it = LParValeur.find(Valeur(LVoisin));
        ASSERT_EQ(i->ChercherPremier(&LVoisin, 0), it == LParValeur.end() ? 0u : it->second);
      }
    };
    LVerifier("chargement");
    x->InitTrans();
    for (size_t k = 0; k < n.size(); k += 3) {
      TypeEssaiXi r = *x->Contenu(n[k]);
      // In the first round the moved keys cannot meet the others: 1000000 is not a multiple of
      // 7919, as 126 * 7919 = 997794.
      r.Cle += 1000000, r.Rang += 5000000;
      x->Modifier(n[k], r);
    }
    LVerifier("modifications");
    x->Rollback();
    LVerifier("annulation");
    // Moves searched among numbers the undone transaction left behind.
    for (size_t k = 0; k < n.size(); k += 5) {
      TypeEssaiXi r = *x->Contenu(n[k]);
      r.Cle -= 2000000, r.Rang -= 7000000;
      ASSERT_TRUE(x->Modifier(n[k], r)) << k;
    }
    LVerifier("modifications apres annulation");
    // Position 1 is never modified, being a multiple of neither 3 nor 5. Its article is deleted
    // before the same new record is added in each round, which frees the unique keys, and n[1]
    // takes the new number so the list stays valid.
    x->SupprimerArticle(n[1]);
    TypeEssaiXi r = Rec(-5);
    r.Rang = 0x80000001u;
    n[1] = x->Ajouter(r);
    LVerifier("suppression et ajout");
  }
}

// The kept numbers after an undone transaction, then a sort field renumbering
// every article (the index sorts everything again from the records), then a
// table emptied and filled again: each search agrees with the records.
TEST_F(TFixtureIndex, RechercheParNombreApresRenumerotationEtVidage) {
  // The index cannot be unique: new articles all hold rank 0 until the first MettreAJour.
  auto* i = CreerIndexChamps(x.get(), {u"Rang"}, false);
  // The comparison captures this by reference, so changing it reverses the order at the next
  // MettreAJour.
  int32_t LSens = 1;
  TRef<IChampTri> LTri = CreerChampTri(x.get(), u"Rang", [&](const void* a, const void* b) {
    const int32_t p = static_cast<const TypeEssaiXi*>(a)->Cle, q = static_cast<const TypeEssaiXi*>(b)->Cle;
    return LSens * (p < q ? -1 : p > q ? 1 : 0);
  });
  const auto LVerifier = [&](const char* AEtape) {
    SCOPED_TRACE(AEtape);
    for (uint32_t a : x->GetNumerosArticles()) {
      TypeEssaiXi r = *x->Contenu(a);
      ASSERT_EQ(i->ChercherPremier(&r, 0), a);
      // Far above any rank in use, so the search must find nothing.
      r.Rang += 100000;
      ASSERT_EQ(i->ChercherPremier(&r, 0), 0u);
    }
  };
  std::vector<uint32_t> n;
  n.reserve(200);
  for (int32_t k = 0; k < 200; ++k) n.push_back(Ajouter((k * 37) % 200));
  LTri->MettreAJour();
  LVerifier("rangs");
  x->InitTrans();
  for (size_t k = 0; k < n.size(); k += 4) {
    TypeEssaiXi r = *x->Contenu(n[k]);
    r.Rang += 1000;
    x->Modifier(n[k], r);
  }
  x->Rollback();
  LVerifier("annulation");
  LSens = -1;
  LTri->MettreAJour();
  LVerifier("renumerotation");
  x->Vider();
  for (int32_t k = 0; k < 50; ++k) Ajouter(k * 3);
  LTri->MettreAJour();
  LVerifier("vidage");
}

// An enumeration goes on past a change of its current article: after it when it
// moved later; it ends when it moved towards the start or left the index.
TEST_F(TFixtureIndex, EnumerationQuiSurvitAuxDeplacements) {
  auto* i = CreerIndexChamps(x.get(), {u"Cle"}, true, u"Actif");
  for (int k = 1; k <= 100; ++k) Ajouter(k * 10, u"", true);  // numbers k, keys 10k
  struct TCas {
    const char* Nom;
    std::function<void(uint32_t)> Changer;  // applied on article 50
    std::vector<uint32_t> Attendu;          // what follows 50
  };
  auto Suite = [](uint32_t a, uint32_t b) {
    std::vector<uint32_t> v;
    for (uint32_t k = a; k <= b; ++k) v.push_back(k);
    return v;
  };
  // Article 50 has key 500. Key 805 puts it between articles 80 and 81, so the walk resumes at 81
  // and skips those it jumped over. Key 501 leaves it before article 51, and the walk goes on as
  // if nothing had changed.
  const TCas LCas[] = {
      {"plus tard", [&](uint32_t n) { x->Modifier(n, Rec(805)); }, Suite(81, 100)},
      {"vers le début", [&](uint32_t n) { x->Modifier(n, Rec(5)); }, {}},
      {"hors de l'index", [&](uint32_t n) { x->Modifier(n, Rec(500, u"", false)); }, {}},
      {"supprimé", [&](uint32_t n) { x->SupprimerArticle(n); }, {}},
      {"sans changement d'ordre", [&](uint32_t n) { x->Modifier(n, Rec(501)); }, Suite(51, 100)},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    // Puts the keys back to 10k before each case. The case that deletes article 50 needs it added
    // again, under the same number, because the expected lists hold numbers.
    for (uint32_t k = 1; k <= 100; ++k)
      if (x->ArticleExiste(k))
        x->Modifier(k, Rec(int32_t(k) * 10));
      else
        ASSERT_EQ(x->Ajouter(Rec(int32_t(k) * 10)), k);
    TEnumerateurXi e;
    e.Init(i);
    std::vector<uint32_t> LVus;
    bool LApres = false;
    while (e.MoveNext()) {
      if (LApres) LVus.push_back(e.GetNumero());
      ASSERT_NE(e.FArticle, nullptr);
      // The change is applied once, and only what comes after it is collected.
      if (e.GetNumero() == 50 && !LApres) {
        LApres = true;
        c.Changer(50);
      }
    }
    EXPECT_EQ(LVus, c.Attendu);
    EXPECT_FALSE(e.MoveNext());
  }
}

TEST_F(TFixtureIndex, EnumerationDepuisUneCleEtIndexDeCreation) {
  auto* i = CreerIndexChamps(x.get(), {u"Cle"}, false);
  for (int k = 1; k <= 6; ++k) Ajouter(k % 3);  // keys 1 2 0 1 2 0
  TypeEssaiXi LCle = Rec(1);
  TEnumerateurXi e;
  e.InitDepuisCle(i, &LCle, 1);
  std::vector<uint32_t> v;
  while (e.MoveNext()) v.push_back(e.GetNumero());
  // The index order is 3, 6, 1, 4, 2, 5. The key only fixes the start: the walk goes on past the
  // equal keys to the end.
  EXPECT_EQ(v, (std::vector<uint32_t>{1, 4, 2, 5}));
  LCle.Cle = 9;
  e.InitDepuisCle(i, &LCle, 1);
  EXPECT_FALSE(e.MoveNext());
  x->SupprimerArticle(2);
  e.Init(x->GetIndexCreation());
  v.clear();
  while (e.MoveNext()) v.push_back(e.GetNumero());
  // The creation index follows article numbers, whatever the keys.
  EXPECT_EQ(v, (std::vector<uint32_t>{1, 3, 4, 5, 6}));
}

TEST_F(TFixtureIndex, MessagesDeVerification) {
  TOptionsSauves LSauve;
  struct TCas {
    const char* Nom;
    std::function<TIndexComparaison_*()> Creer;
    std::function<void()> Preparer;  // writes records behind the index's back
    const char16_t* Message;
  };
  TIndexComparaison_* LCourant = nullptr;
  // Writes straight into the stored record, without Modifier, so the index is not told and keeps
  // its old order.
  auto Ecrire = [&](uint32_t n, int32_t ACle, bool AActif = true) {
    auto* r = static_cast<TypeEssaiXi*>(x->GetContenu(n));
    r->Cle = ACle;
    r->Actif = AActif;
  };
  // Each case breaks one rule the check looks for. In the first, article 1 gets key 5 while still
  // placed before key 2; in the second, both articles hold key 1 in a unique index.
  const TCas LCas[] = {
      {"ordre", [&] { return CreerIndexChamps(x.get(), {u"Cle"}, false); }, [&] { Ecrire(1, 5); }, u"Erreur de tri !"},
      {"doublon", [&] { return CreerIndexChamps(x.get(), {u"Cle"}, true); }, [&] { Ecrire(2, 1); },
       u"Erreur de tri (doublon) !"},
      {"numéros", [&] { return CreerIndexChamps(x.get(), {u"Cle"}, false); },
       [&] {
         x->Modifier(1, Rec(3));  // order 2, 1
         // Settles the order as 2, 1 from the true keys; giving both key 3 afterwards leaves equal
         // keys with their numbers reversed.
         LCourant->GetNombre();
         Ecrire(2, 3);
       },
       u"Erreur de tri (numéros articles sur tri non unique)"},
      {"mode",
       [&] {
         TParametresIndex p = PreparerIndexChamps(x.get(), {u"Cle"}, false, String());
         // The mode is chosen record by record. Swapping Actif between two articles of key 1 after
         // they are placed leaves them in an order that no longer fits their modes.
         p.ProcMode = [](const void* c) {
           return static_cast<const TypeEssaiXi*>(c)->Actif ? modeUnique : modeNonUnique;
         };
         return x->CreerHook<TIndexComparaison_>(std::move(p));
       },
       [&] {
         x->Modifier(1, Rec(1, u"", true));
         x->Modifier(2, Rec(1, u"", false));
         LCourant->GetNombre();
         Ecrire(1, 1, false);
         Ecrire(2, 1, true);
       },
       u"Erreur de tri (mode indexation) !"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    OptionsLibrairies().xi.verifindexes = false;
    x->Vider();
    Ajouter(1);
    // The direct writes name articles 1 and 2, so they rely on the numbering starting again at 1
    // after Vider.
    Ajouter(2);
    // LCourant has to be set before Preparer runs, since two of the cases query the index through
    // it.
    TIndexComparaison_* i = LCourant = c.Creer();
    EXPECT_EQ(i->GetNombre(), 2);
    c.Preparer();
    // The check is turned on only after the records are altered, so the next query is the one that
    // throws.
    OptionsLibrairies().xi.verifindexes = true;
    try {
      i->GetNombre();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    OptionsLibrairies().xi.verifindexes = false;
    // Without this the unique index of one case would still act on the records of the next ones.
    x->RetirerHook(i);
  }
}

TEST_F(TFixtureIndex, RendreCleUniqueAjouteDupl) {
  auto* i = CreerIndexChamps(x.get(), {u"Cle", u"Nom"}, true);
  Ajouter(1, u"Dupont");
  Ajouter(1, u"Dupont_dupl");
  TypeEssaiXi r = Rec(1, u"Dupont");
  EXPECT_TRUE(i->RendreCleUnique(&r));
  // The suffix is added to the text until the key is free: Dupont_dupl is taken, so a second one
  // follows.
  EXPECT_EQ(r.Nom, u"Dupont_dupl_dupl");
  EXPECT_NE(x->Ajouter(r), 0u);
  auto* LSansTexte = CreerIndexChamps(x.get(), {u"Cle"}, false);
  // An index with no text field has nothing to lengthen, so the call fails.
  EXPECT_FALSE(LSansTexte->RendreCleUnique(&r));
  TypeEssaiXi s = Rec(1, u"Dupont_dupl_dupl");
  Ajouter(1, u"Dupont_dupl_dupl_dupl");
  Ajouter(1, u"Dupont_dupl_dupl_dupl_dupl");
  Ajouter(1, u"Dupont_dupl_dupl_dupl_dupl_dupl");
  Ajouter(1, u"Dupont_dupl_dupl_dupl_dupl_dupl_dupl");
  // The search starts with two suffixes, and the names with three to seven are now all taken,
  // which uses up the five tries.
  Ajouter(1, u"Dupont_dupl_dupl_dupl_dupl_dupl_dupl_dupl");
  EXPECT_FALSE(i->RendreCleUnique(&s));  // still duplicated after five tries
}

TEST_F(TFixtureIndex, ChampDeFiltreInconnu) {
  EXPECT_THROW(CreerIndexChamps(x.get(), {u"Cle"}, false, u"Absent"), EExceptionErreurCreationIndex);
  // Nom exists but is not a boolean, so it cannot serve as a filter.
  EXPECT_THROW(CreerIndexChamps(x.get(), {u"Cle"}, false, u"Nom"), EExceptionErreurCreationIndex);
  EXPECT_THROW(CreerIndexChamps(x.get(), {u"Inconnu"}, false), EExceptionErreurCreationIndex);
  // A failed creation leaves no hook on the table.
  EXPECT_EQ(x->GetHooks().size(), 0u);
}

// An index created over a filled table loads it; records of at most four bytes are compared by value.
TEST(IndexXiPetitsEnregistrements, ChargementEtOrdre) {
  TTable<TXi<TypeEssaiSimple>> x;
  // 7919 and 300 share no factor, so A takes each value from 0 to 299 once.
  for (int k = 0; k < 300; ++k) x->Ajouter(TypeEssaiSimple{(k * 7919) % 300, k});
  auto* i = CreerIndexChamps<TIndexComparaison<TypeEssaiSimple>>(x.get(), {u"!A"}, true);
  ASSERT_EQ(i->GetNombre(), 300);
  // The order is descending: rank 1 holds 299 and rank 300 holds 0, so key 42 sits at rank 258.
  for (int r = 1; r <= 300; ++r) EXPECT_EQ(x->Contenu(i->GetNumero(r))->A, 300 - r);
  EXPECT_EQ(i->ChercherPremier(TypeEssaiSimple{42, 0}), i->GetNumero(300 - 42));
  EXPECT_EQ(i->Compter(TypeEssaiSimple{42, 0}), 1);
}

}  // namespace
