/*
 * Exercises a first-in, first-out chain whose elements carry their own link to the next one.
 * Elements are pushed at the tail, popped from the head, or moved in bulk from one chain to
 * another; those still inside are deleted with the chain unless it is emptied without destruction
 * first. The last test combines these operations between two threads, with the locking done by the
 * caller around the chain.
 */
#include "base/PileObjetsEmpilables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "ChienDeGarde.h"
#include "base/Attente.h"

namespace {

// Test element that, when given a vector, appends its value there on destruction, so a test can
// check both that elements were deleted and in which order. The vector must outlive the element.
struct TElement : TObjetEmpilable {
  TElement(int AValeur, std::vector<int>* ADetruits = nullptr) : Valeur(AValeur), Detruits(ADetruits) {}
  ~TElement() override {
    if (Detruits) Detruits->push_back(Valeur);
  }
  int Valeur;
  std::vector<int>* Detruits;
};

std::vector<int> Valeurs(const TPileObjetsEmpilables& APile) {
  std::vector<int> r;
  // Follows the links without popping, so the chain is left as it was and keeps its elements.
  for (TObjetEmpilable* e = APile.GetPremier(); e; e = e->GetSuivant()) r.push_back(static_cast<TElement*>(e)->Valeur);
  return r;
}

// Pops the head, deletes it and returns its value, or -1 for an empty chain; the tests therefore
// use no negative values. A popped element belongs to the caller and must no longer point into the
// chain.
int Depiler(TPileObjetsEmpilables& APile) {
  TObjetEmpilable* e = nullptr;
  if (!APile.TryDepiler(e, nullptr)) return -1;
  EXPECT_EQ(e->GetSuivant(), nullptr);
  int v = static_cast<TElement*>(e)->Valeur;
  delete e;
  return v;
}

}  // namespace

TEST(PileObjetsEmpilables, FirstInFirstOut) {
  TPileObjetsEmpilables LPile;
  EXPECT_TRUE(LPile.EstVide());
  for (int i : {1, 2, 3}) LPile.Empiler(new TElement(i));
  // Pushing null is ignored: the walk below still finds three elements.
  LPile.Empiler(nullptr);
  EXPECT_EQ(Valeurs(LPile), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Depiler(LPile), 1);
  EXPECT_EQ(Depiler(LPile), 2);
  EXPECT_EQ(Depiler(LPile), 3);
  EXPECT_TRUE(LPile.EstVide());
  EXPECT_EQ(LPile.GetDernier(), nullptr);
  EXPECT_EQ(Depiler(LPile), -1);
  // After the chain has been drained, a single push must set both ends again; a stale tail would
  // link the new element behind a deleted one.
  auto* d = new TElement(4);
  LPile.Empiler(d);
  EXPECT_EQ(LPile.GetPremier(), d);
  EXPECT_EQ(LPile.GetDernier(), d);
}

TEST(PileObjetsEmpilables, NotThisOneLeavesTheChainUnchanged) {
  TPileObjetsEmpilables LPile;
  auto* a = new TElement(1);
  LPile.Empiler(a);
  LPile.Empiler(new TElement(2));
  TObjetEmpilable* e = nullptr;
  // The second argument names an element that must not be popped. As it is the head here, the call
  // refuses instead of going on to element 2.
  EXPECT_FALSE(LPile.TryDepiler(e, a));
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(Valeurs(LPile), (std::vector<int>{1, 2}));
}

TEST(PileObjetsEmpilables, TransferKeepsOrderAndEmptiesTheSource) {
  TPileObjetsEmpilables LCible, LSource, LVide;
  for (int i : {1, 2, 3}) LCible.Empiler(new TElement(i));
  for (int i : {4, 5}) LSource.Empiler(new TElement(i));
  LCible.TransfererDepuis(LSource);
  EXPECT_EQ(Valeurs(LCible), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(LSource.EstVide());
  EXPECT_EQ(LSource.GetDernier(), nullptr);
  // Three edge cases follow: an empty source changes nothing, an empty target takes over the head
  // and the tail, and a transfer from itself neither loses elements nor closes the chain into a
  // loop.
  LCible.TransfererDepuis(LVide);
  EXPECT_EQ(Valeurs(LCible), (std::vector<int>{1, 2, 3, 4, 5}));
  LVide.TransfererDepuis(LCible);
  EXPECT_EQ(Valeurs(LVide), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(static_cast<TElement*>(LVide.GetDernier())->Valeur, 5);
  LVide.TransfererDepuis(LVide);
  EXPECT_EQ(Valeurs(LVide), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(PileObjetsEmpilables, EmptyingWithoutDestructionForgetsTheElements) {
  std::vector<int> LDetruits;
  // These elements live on the stack, so the chain must not delete them; Vider(false) has to run
  // before the chain goes out of scope, since its destructor would.
  TElement a(1, &LDetruits), b(2, &LDetruits);
  {
    TPileObjetsEmpilables LPile;
    LPile.Empiler(&a);
    LPile.Empiler(&b);
    LPile.Vider(false);
    EXPECT_TRUE(LPile.EstVide());
  }
  EXPECT_TRUE(LDetruits.empty());
  EXPECT_EQ(a.GetSuivant(), &b);  // their link is their holders' business
  a.SetSuivant(nullptr);
}

TEST(PileObjetsEmpilables, DestructionAndEmptyingDestroyTheElementsInOrder) {
  std::vector<int> LDetruits;
  {
    TPileObjetsEmpilables LPile;
    for (int i : {1, 2, 3}) LPile.Empiler(new TElement(i, &LDetruits));
  }
  EXPECT_EQ(LDetruits, (std::vector<int>{1, 2, 3}));
  LDetruits.clear();
  TPileObjetsEmpilables LPile;
  for (int i : {4, 5}) LPile.Empiler(new TElement(i, &LDetruits));
  LPile.Vider(true);
  EXPECT_TRUE(LPile.EstVide());
  EXPECT_EQ(LDetruits, (std::vector<int>{4, 5}));
}

// A producer thread hands numbered elements to this thread through a shared
// chain under a mutex and wakes it; this thread moves the chain out under the
// lock and consumes it outside. Every element comes out once, in order.
TEST(PileObjetsEmpilables, HandOverAcrossTwoThreadsKeepsOrder) {
  constexpr int CNombre = 20000;
  std::mutex LVerrou;
  TPileObjetsEmpilables LPartagee;
  TRef<IAttente> LAttente = NouveauRef<TAttenteBloquante>(false);
  TRef<IReveilThread> LReveil = LAttente;

  std::thread LProducteur([&, LReveil] {
    for (int i = 0; i < CNombre; ++i) {
      bool LEtaitVide;
      {
        std::lock_guard<std::mutex> L(LVerrou);
        // Emptiness is read under the same lock as the push. The consumer takes the whole chain at
        // once, so an element added to a non-empty chain is covered by the wake-up already sent
        // for the first one; only the change from empty needs a new one.
        LEtaitVide = LPartagee.EstVide();
        LPartagee.Empiler(new TElement(i));
      }
      if (LEtaitVide) LReveil->Reveiller(nullptr);
    }
  });

  struct TConditionTout : TImplemente<TObjetInterfacable, IConditionFinDAttente> {
    using TImplemente::TImplemente;
    // Does the consuming as part of testing the condition: each evaluation takes whatever has been
    // queued, then reports whether all CNombre elements have arrived. The lock covers the transfer
    // alone, so the producer is not held up while elements are checked and deleted.
    bool EstAtteinte(bool, bool) override {
      TPileObjetsEmpilables LLocale;
      {
        std::lock_guard<std::mutex> L(*Verrou);
        LLocale.TransfererDepuis(*Partagee);
      }
      TObjetEmpilable* e;
      while (LLocale.TryDepiler(e, nullptr)) {
        std::unique_ptr<TElement> LElement(static_cast<TElement*>(e));
        if (LElement->Valeur != Attendu) ++Desordres;
        // Restarts from the value just received, so one gap counts once: 0, 1, 3, 4 gives a single
        // disorder, at 3.
        Attendu = LElement->Valeur + 1;
        ++Recus;
      }
      return Recus == CNombre;
    }
    std::mutex* Verrou = nullptr;
    TPileObjetsEmpilables* Partagee = nullptr;
    int Attendu = 0, Recus = 0, Desordres = 0;
  };
  const TPossede<TConditionTout> LCondition = NouveauPossede<TConditionTout>(false);
  LCondition->Verrou = &LVerrou;
  LCondition->Partagee = &LPartagee;
  {
    TChienDeGarde LGarde("the hand-over of every element");
    LAttente->Attendre(LCondition.Get(), 0);  // no bound: only the producer's wake-ups end the sleeps
  }
  // The producer uses the mutex and the chain by reference, so it must have ended before they are
  // destroyed and before the chain is read below without the lock.
  LProducteur.join();
  EXPECT_EQ(LCondition->Recus, CNombre);
  EXPECT_EQ(LCondition->Desordres, 0);
  EXPECT_TRUE(LPartagee.EstVide());
}
