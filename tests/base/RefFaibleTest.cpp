#include "base/RefFaible.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/ObjetInterfacable.h"

namespace {

// An object whose destruction starts with work that must not find it through its weak references.
class TPiece : public TObjetInterfacable, public TCibleRefFaible {
 public:
  explicit TPiece(std::function<void(TPiece*)> AAvant = nullptr)
      : TObjetInterfacable(true), FAvant(std::move(AAvant)) {}
  void BeforeDestruction() override {
    TObjetInterfacable::BeforeDestruction();
    InvaliderRefsFaibles();
    if (FAvant) FAvant(this);
  }

 private:
  std::function<void(TPiece*)> FAvant;
};

}  // namespace

// A weak reference follows the object until its destruction starts, then is
// null, copies included; one made afterwards is null from the start.
TEST(RefFaible, GoesNullWhenTheObjectIsDestroyed) {
  TRef<TPiece> LPiece = NouveauRef<TPiece>();
  TPiece* LBrut = LPiece.Get();
  const TRefFaible<TPiece> LFaible(LBrut);
  TRefFaible<TPiece> LCopie = LFaible;
  EXPECT_EQ(LFaible.Get(), LBrut);
  EXPECT_TRUE(LCopie);
  EXPECT_FALSE(TRefFaible<TPiece>());
  LPiece = nullptr;  // the last reference: destroyed
  EXPECT_EQ(LFaible.Get(), nullptr);
  EXPECT_FALSE(LCopie);
  LCopie.Reset();
  EXPECT_FALSE(LCopie);
}

TEST(RefFaible, NullFromTheStartOfTheDestructionOn) {
  TPiece* LVueDepuisLaDestruction = reinterpret_cast<TPiece*>(1);
  bool LNouvelleNulle = false;
  std::unique_ptr<TRefFaible<TPiece>> LFaible;
  {
    TRef<TPiece> LPiece = NouveauRef<TPiece>([&](TPiece* ACeluiCi) {
      LVueDepuisLaDestruction = LFaible->Get();
      LNouvelleNulle = !TRefFaible<TPiece>(ACeluiCi);
    });
    LFaible = std::make_unique<TRefFaible<TPiece>>(LPiece.Get());
  }
  EXPECT_EQ(LVueDepuisLaDestruction, nullptr);
  EXPECT_TRUE(LNouvelleNulle);
  EXPECT_FALSE(*LFaible);
}

// Any object deriving the target, counted or not.
TEST(RefFaible, APlainObjectToo) {
  struct TSimple : TCibleRefFaible {};
  std::optional<TSimple> s;
  s.emplace();
  const TRefFaible<TSimple> r(&*s);
  EXPECT_EQ(r.Get(), &*s);
  s.reset();
  EXPECT_EQ(r.Get(), nullptr);
}
