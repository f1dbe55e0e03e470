// The owner-thread check of objects counted with plain integers (builds with
// checks only: ORVIK_VERIFIER_THREADS, on unless NDEBUG).
#include <gtest/gtest.h>

#include <thread>

#include "base/ObjetInterfacable.h"
#include "base/ObjetInterfacableAtomique.h"

namespace {

struct IPieceEssai : IInterface {
  ORVIK_INTERFACE(IPieceEssai, IInterface, "{5E0D7A41-3B6C-4F0E-9D1A-2C8B7E6F5A01}")
};

class TPieceEssai : public TImplemente<TObjetInterfacable, IPieceEssai> {
 public:
  TPieceEssai() : TImplemente(true) {}
};

class TPieceAtomique : public TImplemente<TObjetInterfacableAtomique, IPieceEssai> {};

// Runs AFonction on a thread of its own and waits for it.
template <class F>
void SurUnAutreThread(F AFonction) {
  std::thread LThread(AFonction);
  LThread.join();
}

class ThreadProprietaire : public ::testing::Test {
 protected:
  void SetUp() override {
#if !ORVIK_VERIFIER_THREADS
    GTEST_SKIP() << "owner threads are checked in builds with checks only";
#endif
    // The child of a death test is started afresh: no other thread is copied.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(ThreadProprietaire, ACountFromAnotherThreadStopsTheProgramNamingTheClass) {
  TRef<IPieceEssai> LPiece = NouveauRef<TPieceEssai>();
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): counting the copy is what is tested
  EXPECT_DEATH(SurUnAutreThread([&] { TRef<IPieceEssai> LCopie = LPiece; }),
               "TPieceEssai.*compté par le thread [0-9]+.*appartient au thread [0-9]+");
  // The owner counts it as it likes.
  TRef<IPieceEssai> LCopie = LPiece;
  EXPECT_EQ(LPiece.Get(), LCopie.Get());
}

TEST_F(ThreadProprietaire, AnObjectHandedOverBelongsToTheThreadThatCountsItNext) {
  TRef<IPieceEssai> LPiece = NouveauRef<TPieceEssai>();
  TObjetInterfacable* LObjet = static_cast<TPieceEssai*>(LPiece.Get());
  IPieceEssai* LBrut = LPiece.Detacher();
  LObjet->CederThread();
  // The worker adopts it and ends it; the main thread never counts it again.
  SurUnAutreThread([LBrut] { TRef<IPieceEssai>::Attacher(LBrut); });

  TRef<IPieceEssai> LAutre = NouveauRef<TPieceEssai>();
  static_cast<TPieceEssai*>(LAutre.Get())->CederThread();
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): counting the copy is what is tested
  SurUnAutreThread([&] { TRef<IPieceEssai> LCopie = LAutre; });
  // Adopted by the worker: the main thread may not count it any more.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): counting the copy is what is tested
  EXPECT_DEATH({ TRef<IPieceEssai> LCopie = LAutre; }, "appartient au thread");
  // Handed back explicitly, it is the main thread's again.
  static_cast<TPieceEssai*>(LAutre.Get())->CederThread();
  TRef<IPieceEssai> LCopie = LAutre;
  EXPECT_EQ(LCopie.Get(), LAutre.Get());
}

TEST_F(ThreadProprietaire, AtomicObjectsCrossThreadsFreely) {
  TRef<IPieceEssai> LPiece = NouveauRef<TPieceAtomique>();
  SurUnAutreThread([&] {
    TRef<IPieceEssai> LCopie = LPiece;  // NOLINT(performance-unnecessary-copy-initialization): counted here
    EXPECT_EQ(LCopie.Get(), LPiece.Get());
  });
}

}  // namespace
