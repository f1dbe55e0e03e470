/*
 * Exercises the record table under the grid: how numbers are given out and reused, what each kind
 * of call reports, how hooks are heard and freed, and how nested transactions undo work. Number 0
 * stands for no record, both when an addition is refused and when a rank or number is not found.
 * Hooks are asked before a change and told after it; a refusal leaves the records as they were and
 * is read back through GetDernierStatut and GetHookVeto. Begins can stay pending until a write
 * opens them, so several may be opened by the same write.
 */
#include "grid/Xi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "SupportGrid.h"
#include "grid/IndexXi.h"

using namespace grid_essai;

namespace {

using TXiDeBase = TXi<TypeEssaiXi>;

TEST(XiNumerotation, BasesSelonLOption) {
  TOptionsSauves LSauve;
  // Without a shift both tables number from 1, so the same number is valid in each of them.
  OptionsLibrairies().xi.decalagenumeros = cDecalageAucun;
  {
    TTable<TXiDeBase> a, b;
    EXPECT_EQ(a->Ajouter(Rec(1)), 1u);
    EXPECT_EQ(b->Ajouter(Rec(1)), 1u);
  }
  OptionsLibrairies().xi.decalagenumeros = cDecalageFixe;
  // Bases come from a counter shared by the tables; resetting it makes the next table start at
  // 11001 whatever was created before.
  ReinitialiserCompteurBasesXi();
  {
    TTable<TXiDeBase> a, b;
    EXPECT_EQ(a->Ajouter(Rec(1)), 11001u);
    EXPECT_EQ(b->Ajouter(Rec(1)), 12001u);
    EXPECT_EQ(a->Ajouter(Rec(2)), 11002u);
    EXPECT_FALSE(b->ArticleExiste(11001));  // a number of the other table
    EXPECT_EQ(b->GetArticle(11001, 0), nullptr);
  }
  OptionsLibrairies().xi.decalagenumeros = cDecalageAleatoire;
  ReinitialiserCompteurBasesXi();
  {
    TTable<TXiDeBase> a, b;
    uint32_t n = a->Ajouter(Rec(1));
    // The base is a multiple of 1000 between 11000 and 109000. The second table does not draw its
    // own but takes the next thousand, which keeps the two ranges apart.
    EXPECT_EQ((n - 1) % 1000, 0u);
    EXPECT_GE(n, 11001u);
    EXPECT_LE(n, 11001u + 98 * 1000);
    EXPECT_EQ(b->Ajouter(Rec(1)), n + 1000);
  }
  // Leaves the counter reset for the tables created after this test.
  ReinitialiserCompteurBasesXi();
}

// Free positions are reused smallest first; deleting the highest number shrinks the range.
TEST(XiNumerotation, ReutilisationDesNumeros) {
  struct TCas {
    const char* Nom;
    std::vector<std::vector<uint32_t>> Suppressions;  // one call each, on 1..5
    std::vector<uint32_t> AjoutsSuivants;
    std::vector<uint32_t> LibresApres;  // free positions right after the deletions
  };
  // The order inside one call matters for the free list: [5, 4] leaves only 4 free, because 5 went
  // by shrinking the range, while [4, 5] leaves both. With two calls, 4 then 5, the shrink also
  // swallows the 4 freed earlier and nothing stays free. The next additions still get 4 then 5 in
  // all three cases.
  const TCas LCas[] = {
      {"3 de 1..5", {{3}}, {3, 6}, {3}},
      {"5 de 1..5", {{5}}, {5, 6}, {}},
      {"[5, 4]", {{5, 4}}, {4, 5, 6}, {4}},
      {"[4, 5]", {{4, 5}}, {4, 5, 6}, {4, 5}},
      {"3 puis 5", {{3}, {5}}, {3, 5, 6}, {3}},
      {"4 puis 5", {{4}, {5}}, {4, 5}, {}},
      {"[1, 3] puis 5", {{1, 3}, {5}}, {1, 3, 5, 6}, {1, 3}},
      {"tout", {{1, 2, 3, 4, 5}}, {1, 2}, {1, 2, 3, 4, 5}},
      {"tout à rebours", {{5, 4, 3, 2, 1}}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TTable<TXiDeBase> x;
    // The cases are written for numbers 1 to 5, so a different numbering stops the test here.
    for (int i = 1; i <= 5; ++i) ASSERT_EQ(x->Ajouter(Rec(i)), uint32_t(i));
    for (auto& s : c.Suppressions) ASSERT_TRUE(x->SupprimerArticles(s));
    EXPECT_EQ(x->GetNumerosLibres().GetItems(), c.LibresApres);
    std::vector<uint32_t> LAjouts;
    for (size_t i = 0; i < c.AjoutsSuivants.size(); ++i) LAjouts.push_back(x->Ajouter(Rec(100)));
    EXPECT_EQ(LAjouts, c.AjoutsSuivants);
    // The creation index agrees with the live numbers.
    std::vector<uint32_t> LVivants = x->GetNumerosArticles();
    EXPECT_EQ(x->GetIndexCreation()->GetNumeros(), LVivants);
    for (size_t r = 0; r < LVivants.size(); ++r) {
      // Ranks start at 1, and GetNumero and GetRang must be inverses of each other.
      EXPECT_EQ(x->GetIndexCreation()->GetNumero(int32_t(r + 1)), LVivants[r]);
      EXPECT_EQ(x->GetIndexCreation()->GetRang(LVivants[r]), int32_t(r + 1));
    }
  }
}

// The creation index against the live numbers, with more than 7 free positions.
TEST(XiNumerotation, IndexCreationAvecBeaucoupDeLibres) {
  TTable<TXiDeBase> x;
  for (int i = 1; i <= 60; ++i) x->Ajouter(Rec(i));
  std::vector<uint32_t> s;
  // Frees 2, 5, 8 and so on up to 56: 19 numbers, leaving 41. Number 60 stays live, so the range
  // does not shrink and the gaps remain. Rank 1 is then number 1, rank 2 is number 3 and rank 3 is
  // number 4.
  for (uint32_t n = 2; n <= 58; n += 3) s.push_back(n);
  ASSERT_TRUE(x->SupprimerArticles(s));
  EXPECT_EQ(x->GetNumerosLibres().GetCount(), int32_t(s.size()));
  auto* c = x->GetIndexCreation();
  std::vector<uint32_t> v = x->GetNumerosArticles();
  ASSERT_EQ(c->GetNombre(), int32_t(v.size()));
  for (size_t r = 0; r < v.size(); ++r) {
    EXPECT_EQ(c->GetNumero(int32_t(r + 1)), v[r]) << r;
    EXPECT_EQ(c->GetRang(v[r]), int32_t(r + 1));
  }
  // Ranks outside 1 to 41 answer 0 instead of failing.
  EXPECT_EQ(c->GetNumero(0), 0u);
  EXPECT_EQ(c->GetNumero(int32_t(v.size()) + 1), 0u);
  EXPECT_EQ(c->GetRang(2), 0);  // free
  EXPECT_EQ(c->GetRang(999), 0);
  std::vector<uint32_t> LParcours;
  for (uint32_t n : x->Numeros()) LParcours.push_back(n);
  EXPECT_EQ(LParcours, v);
}

TEST(XiStatuts, AjoutModificationSuppressionEtVetos) {
  TTable<TXiDeBase> x;
  auto* h = x->CreerHook<THookEssai>();
  EXPECT_EQ(x->Ajouter(Rec(1, u"a")), 1u);
  EXPECT_EQ(x->GetDernierStatut(), 1);
  EXPECT_EQ(x->Ajouter(Rec(2, u"b")), 2u);

  h->FRefuserAjout = true;
  EXPECT_EQ(x->Ajouter(Rec(3)), 0u);
  EXPECT_EQ(x->GetDernierStatut(), -2);
  EXPECT_EQ(x->GetHookVeto(), h);
  EXPECT_EQ(x->GetNombreArticles(), 2);
  EXPECT_EQ(x->ProchainNumero(), 3u);  // no number consumed
  h->FRefuserAjout = false;

  EXPECT_TRUE(x->Modifier(1, Rec(10, u"a2")));
  EXPECT_EQ(x->GetDernierStatut(), 0);
  EXPECT_EQ(x->GetHookVeto(), nullptr);
  // A missing record and a vetoed change both answer false; only the status tells them apart, -4
  // here against -5 below.
  EXPECT_FALSE(x->Modifier(9, Rec(1)));
  EXPECT_EQ(x->GetDernierStatut(), -4);
  h->FRefuserModification = true;
  EXPECT_FALSE(x->Modifier(1, Rec(11)));
  EXPECT_EQ(x->GetDernierStatut(), -5);
  EXPECT_EQ(x->GetHookVeto(), h);
  EXPECT_EQ(x->Contenu(1)->Cle, 10);
  h->FRefuserModification = false;

  // Deletion is all or nothing: 7 does not exist, so 1 stays too.
  uint32_t LAvecAbsent[] = {1, 7};
  EXPECT_FALSE(x->SupprimerArticles(LAvecAbsent));
  EXPECT_EQ(x->GetDernierStatut(), -3);
  EXPECT_EQ(x->GetNombreArticles(), 2);
  h->FRefuserSuppression = true;
  EXPECT_FALSE(x->SupprimerArticle(1)) << "a vetoed deletion is no success";
  EXPECT_EQ(x->GetDernierStatut(), CStatutSuppressionRefusee);
  EXPECT_NE(CStatutSuppressionRefusee, CStatutSuppressionInexistant);
  EXPECT_EQ(x->GetHookVeto(), h);
  EXPECT_TRUE(x->ArticleExiste(1));
  EXPECT_EQ(x->GetNombreArticles(), 2);
  h->FRefuserSuppression = false;
  EXPECT_TRUE(x->SupprimerArticle(1));
  EXPECT_EQ(x->GetDernierStatut(), 0);
  EXPECT_EQ(x->GetHookVeto(), nullptr);
  EXPECT_FALSE(x->ArticleExiste(1));
  // An empty list is a success, not a missing record.
  EXPECT_TRUE(x->SupprimerArticles({}));

  // A vetoed call leaves only its "avant" entry. Modifying 9 and deleting {1, 7} leave no entry at
  // all, so existence is checked for the whole list before the hooks are asked.
  std::vector<std::string> LAttendu = {"avant-ajout 1", "ajout 1",       "avant-ajout 2", "ajout 2",
                                       "avant-ajout 3", "avant-modif 1", "modif 1",       "avant-modif 1",
                                       "avant-suppr 1", "avant-suppr 1", "suppr 1"};
  EXPECT_EQ(h->FJournal, LAttendu);
}

TEST(XiLecture, ModesDeGetArticleEtArticleInexistant) {
  TOptionsSauves LSauve;
  TTable<TXiDeBase> x;
  x->Ajouter(Rec(1, u"un"));
  x->Ajouter(Rec(2, u"deux"));
  x->SupprimerArticle(1);
  EXPECT_NE(x->GetArticle(2, 0), nullptr);
  EXPECT_EQ(x->GetArticle(2, 0)->FNumero, 2u);
  // The second argument chooses the answer for a missing record: null for 0 and 4, the shared
  // empty record for 2 and 3, an exception for 1.
  EXPECT_EQ(x->GetArticle(1, 0), nullptr);
  EXPECT_EQ(x->GetArticle(1, 2), x->GetArticleVide());
  EXPECT_EQ(x->GetArticle(1, 3), x->GetArticleVide());
  EXPECT_EQ(x->GetArticle(1, 4), nullptr);
  EXPECT_EQ(x->GetArticle(0, 0), nullptr);
  try {
    x->GetArticle(1, 1);
    FAIL();
  } catch (const EExceptionArticleInexistant& e) {
    EXPECT_EQ(e.Message(), u"Article inexistant");
    EXPECT_EQ(e.FNumero, 1u);
    EXPECT_EQ(e.FXi, x.get());
  }
  // With debug on, the class name is put in front of the message.
  OptionsLibrairies().debug = true;
  try {
    x->GetArticle(1, 1);
    FAIL();
  } catch (const EExceptionArticleInexistant& e) {
    EXPECT_EQ(e.Message(), x->ClassName() + u" Article inexistant");
    EXPECT_EQ(x->ClassName(), u"TXi<TypeEssaiXi>");
  }
  // The record starts filled to show that a failed read empties it, so the caller does not keep
  // the values of an earlier read.
  TypeEssaiXi r = Rec(9, u"x");
  EXPECT_FALSE(x->LireArticle(1, &r));
  EXPECT_EQ(r.Cle, 0);
  EXPECT_EQ(r.Nom, u"");
  EXPECT_TRUE(x->Lire(2, r));
  EXPECT_EQ(r.Nom, u"deux");
  EXPECT_FALSE(x->LireArticle(0, &r));
}

TEST(XiTampons, TamponsEtContenuVide) {
  TTable<TXiDeBase> x;
  auto* t = static_cast<TypeEssaiXi*>(x->AllouerTampon(true));
  EXPECT_EQ(t->Nom, u"");
  // The text is long enough to need its own heap storage, so emptying or freeing the buffer has to
  // release the string properly, not just reset bytes.
  t->Nom = u"un texte assez long pour être alloué sur le tas";
  t->Cle = 3;
  x->ViderContenu(t);
  EXPECT_EQ(t->Cle, 0);
  EXPECT_EQ(t->Nom, u"");
  t->Nom = u"encore un texte assez long pour être alloué";
  x->LibererTampon(t);
  // A null buffer is accepted.
  x->LibererTampon(nullptr);
  TypeEssaiXi r = Rec(4, u"quatre");
  x->ContenuVide(&r);
  EXPECT_EQ(r.Nom, u"");
}

TEST(XiHooks, RetirerHookGardeLOrdre) {
  TTable<TXiDeBase> x;
  auto* a = x->CreerHook<THookEssai>();
  auto* b = x->CreerHook<THookEssai>();
  // The list is now a, b, a. Removing the last occurrence gives a, b; removing the first would
  // give b, a and change the order in which hooks are called.
  x->AjouterHook(a);
  x->RetirerHook(a);  // the last occurrence
  ASSERT_EQ(x->GetHooks().size(), 2u);
  EXPECT_EQ(x->GetHooks()[0], a);
  EXPECT_EQ(x->GetHooks()[1], b);
}

// The table frees the hooks it made, last made first, those it no longer hears too;
// a hook is told once it is registered.
TEST(XiHooks, LaTableLibereLesHooksQuElleAFaits) {
  struct THookNomme : THookEssai {
    // The journal lives outside the hook because the destructor writes to it; it must therefore be
    // declared before the table, which destroys its hooks.
    std::vector<std::string>* FJournalExterne;
    std::string FNom;
    THookNomme(TCustomXi* AXi, std::vector<std::string>* AJournal, std::string ANom)
        : THookEssai(AXi), FJournalExterne(AJournal), FNom(std::move(ANom)) {}
    void SurEnregistrement() override {
      const auto& h = FXi->GetHooks();
      FJournalExterne->push_back(FNom + (std::find(h.begin(), h.end(), this) != h.end() ? " enregistré" : " seul"));
    }
    ~THookNomme() override { FJournalExterne->push_back(FNom + " libéré"); }
  };
  std::vector<std::string> LJournal;
  {
    TTable<TXiDeBase> x;
    x->CreerHook<THookNomme>(&LJournal, "a");
    auto* b = x->CreerHook<THookNomme>(&LJournal, "b");
    x->CreerHook<THookNomme>(&LJournal, "c");
    // Removing b only stops it from hearing the table. The table still owns it, so "b libéré"
    // appears in its place between c and a, and the caller must not delete it.
    x->RetirerHook(b);
    EXPECT_EQ(x->GetHooks().size(), 2u);
  }
  const std::vector<std::string> LAttendu = {"a enregistré", "b enregistré", "c enregistré",
                                             "c libéré",     "b libéré",     "a libéré"};
  EXPECT_EQ(LJournal, LAttendu);
}

// --- Transactions: sequences of begin (b), commit (c), rollback (r), add (a),
// modify article 1 (m), delete the highest number (d) and clear (v), against a
// model where each begin saves the state and each rollback brings it back.
TEST(XiTransactions, SequencesContreUnModele) {
  struct TCas {
    const char* Nom;
    const char* Sequence;
  };
  // In "bmbmrc" the key of article 1 goes 10, 100, 99: the rollback must bring back 100, the value
  // at the inner begin, and not 10. Each sequence closes as many levels as it opens, which the
  // check after the loop relies on.
  const TCas LCas[] = {
      {"ajout annulé", "bar"},
      {"ajout validé", "bac"},
      {"imbriqué : garde la première modification", "bmbmrc"},
      {"deux débuts, écriture, deux validations", "bbacc"},
      {"deux débuts, écriture, validation, annulation", "bbacr"},
      {"deux débuts, écriture, deux annulations", "bbarr"},
      {"début sans écriture", "br"},
      {"vidage annulé", "bvr"},
      {"vidage puis ajouts annulés", "bvaar"},
      {"ajout, vidage, annulation", "bavr"},
      {"suppression annulée", "bdr"},
      {"modif puis suppression annulées", "bmdr"},
      {"imbriqué : suppression dedans validée, dehors annulée", "bbdcr"},
      {"imbriqué : ajout dedans, suppression dehors", "bbacdr"},
      {"imbriqué : ajout dedans validé puis supprimé dehors", "bbacdc"},
      {"trois niveaux", "bmbabdrcr"},
      {"modif dehors, modif dedans validées", "bmbmcc"},
      {"débuts en attente sur une écriture ouverte", "babbarrr"},
      {"vidage dans un niveau imbriqué", "bmbvcr"},
      {"vidage imbriqué validé", "babvcc"},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Nom);
    TTable<TXiDeBase> x;
    auto* LIndex = CreerIndexChamps(x.get(), {u"Cle"}, false);
    for (int i = 1; i <= 4; ++i) x->Ajouter(Rec(i * 10, u"n"));
    std::vector<TEtatTable> LPile;
    // Keys go down from 100, so a later addition sorts before an earlier one and the index has to
    // insert it rather than append it.
    int32_t LCle = 100;
    for (const char* p = c.Sequence; *p; ++p) {
      switch (*p) {
        case 'b':
          // The state is saved before the begin, so it is what the matching rollback must restore.
          LPile.push_back(Etat(x.get()));
          x->InitTrans();
          break;
        case 'c':
          ASSERT_FALSE(LPile.empty());
          // A commit drops only its own saved state; an outer rollback still compares with the
          // state saved at the outer begin.
          LPile.pop_back();
          x->Commit();
          break;
        case 'r':
          ASSERT_FALSE(LPile.empty());
          x->Rollback();
          EXPECT_EQ(Etat(x.get()), LPile.back()) << "after " << (p - c.Sequence);
          LPile.pop_back();
          break;
        case 'a':
          x->Ajouter(Rec(LCle--, u"ajout"));
          break;
        case 'm':
          // Article 1 may be gone after a clear or a deletion, and the step is then skipped.
          if (x->ArticleExiste(1)) x->Modifier(1, Rec(LCle--, u"modif"));
          break;
        case 'd':
          if (x->GetNombreArticles() > 0) x->SupprimerArticle(x->GetNumerosArticles().back());
          break;
        case 'v':
          x->Vider();
          break;
      }
      // The index follows every step.
      std::vector<uint32_t> LOrdre = x->GetNumerosArticles();
      std::stable_sort(LOrdre.begin(), LOrdre.end(),
                       [&](uint32_t a, uint32_t b) { return x->Contenu(a)->Cle < x->Contenu(b)->Cle; });
      EXPECT_EQ(LIndex->GetNumeros(), LOrdre);
    }
    EXPECT_FALSE(x->EnTransaction());
  }
}

TEST(XiTransactions, MarquesEtSansTransaction) {
  TTable<TXiDeBase> x;
  // Closing a level when none is open is an error, not a silent no-op.
  EXPECT_THROW(x->Commit(), EInvalidOperation);
  EXPECT_THROW(x->Rollback(), EInvalidOperation);
  x->InitTrans();
  EXPECT_TRUE(x->EnTransaction());
  uint32_t n = x->Ajouter(Rec(1));
  EXPECT_EQ(x->GetArticle(n, 0)->FMarque, 5);  // created in the outermost level (mark 4)
  x->InitTrans();
  x->Modifier(n, Rec(2));
  // The marks add a state to the level's own value: 4 + 1 for a record created there, 8 + 2 for
  // one backed up there.
  EXPECT_EQ(x->GetArticle(n, 0)->FMarque, 10);  // backed up in the nested level (mark 8)
  x->Commit();
  // The inner commit hands the record back to the outer level as created there, not as modified,
  // since undoing that level has to remove it.
  EXPECT_EQ(x->GetArticle(n, 0)->FMarque, 5);
  x->Commit();
  // With the last level closed, the record no longer carries the mark of any level.
  EXPECT_EQ(x->GetArticle(n, 0)->FMarque, -2);
  EXPECT_FALSE(x->EnTransaction());
}

// A table destroyed with open levels rolls them back first (hooks hear it).
TEST(XiTransactions, DestructionAnnuleLesNiveauxOuverts) {
  struct THookCompteur : THookEssai {
    // Written from the destructor too, so it must outlive the table.
    std::vector<std::string>* FExterne;
    THookCompteur(TCustomXi* AXi, std::vector<std::string>* AExterne) : THookEssai(AXi), FExterne(AExterne) {}
    void AnnulerTransaction(TEtatHook) override { FExterne->push_back("annuler"); }
    ~THookCompteur() override { FExterne->push_back("libéré"); }
  };
  std::vector<std::string> LJournal;
  {
    TTable<TXiDeBase> x;
    x->CreerHook<THookCompteur>(&LJournal);
    x->InitTrans();
    x->Ajouter(Rec(1));
    x->InitTrans();
    x->InitTrans();
    x->Ajouter(Rec(2));
    x->InitTrans();
    x->Vider();
    x->InitTrans();  // pending begins are dropped
  }
  // Five begins give three cancellations. The second and third are both pending when Rec(2) is
  // added and are heard as one, and the fifth is followed by no write. The hook is freed only
  // after the rollbacks, so it hears them all.
  std::vector<std::string> LAttendu = {"annuler", "annuler", "annuler", "libéré"};
  EXPECT_EQ(LJournal, LAttendu);
}

}  // namespace
