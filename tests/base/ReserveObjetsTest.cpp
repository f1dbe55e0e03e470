#include "base/ReserveObjets.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "base/Exceptions.h"

namespace {

struct IValeur : IInterface {
  ORVIK_INTERFACE(IValeur, IInterface, "{5B1E7C2A-3D4F-4A60-9B8C-1E2D3F4A5B6C}")
  virtual int32_t Valeur() = 0;
};

// Counts the live instances; raises from its constructor for a negative value.
class TValeur : public TImplemente<TObjetInterfacable, IValeur>, public TDansReserve {
 public:
  explicit TValeur(int32_t AValeur) : TImplemente(true), FValeur(AValeur) {
    if (AValeur < 0) throw Exception(u"valeur négative"_s);
    ++Vivants;
  }
  ~TValeur() override { --Vivants; }
  int32_t Valeur() override { return FValeur + int32_t(FRemplissage[0]); }
  static inline int32_t Vivants = 0;

 private:
  int32_t FValeur;
  double FRemplissage[3] = {};  // another size than TPetit's
};
class TPetit : public TImplemente<TObjetInterfacable, IValeur>, public TDansReserve {
 public:
  explicit TPetit(bool AAutoLiberation = true) : TImplemente(AAutoLiberation) {}
  int32_t Valeur() override { return 7; }
};

TEST(ReserveObjets, ObjetsDePlusieursBlocsEtDeDeuxTaillesAdressesStables) {
  TReserveObjets::TPrise r = TReserveObjets::Nouvelle(2);  // blocks of 2, 4, 7, 11 ...
  std::vector<TRef<TValeur>> LValeurs;
  std::vector<TRef<TPetit>> LPetits;
  std::set<void*> LAdresses;
  for (int32_t i = 0; i < 40; ++i) {
    LValeurs.push_back(NouveauRefDansReserve<TValeur>(*r, i));
    LPetits.push_back(NouveauRefDansReserve<TPetit>(*r));
    EXPECT_TRUE(LAdresses.insert(LValeurs.back().Get()).second);
    EXPECT_TRUE(LAdresses.insert(LPetits.back().Get()).second);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(LValeurs.back().Get()) % 8, 0u);
  }
  EXPECT_EQ(r->NbObjets(), 80);
  // Earlier objects stay where they were and whole while later blocks are added.
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(LValeurs[size_t(i)]->Valeur(), i);
  // Every other one goes; the room is handed out again.
  for (size_t i = 0; i < LValeurs.size(); i += 2) LValeurs[i] = nullptr;
  EXPECT_EQ(TValeur::Vivants, 20);
  EXPECT_EQ(r->NbObjets(), 60);
  TRef<TValeur> LNouveau = NouveauRefDansReserve<TValeur>(*r, 99);
  EXPECT_TRUE(LAdresses.count(LNouveau.Get()));
  LValeurs.clear();
  LPetits.clear();
  LNouveau = nullptr;
  EXPECT_EQ(r->NbObjets(), 0);
  EXPECT_EQ(TValeur::Vivants, 0);
}

TEST(ReserveObjets, LesObjetsGardentLaReserveApresSonFabricant) {
  TReserveObjets::TPrise r = TReserveObjets::Nouvelle(1);
  TRef<IValeur> a(NouveauRefDansReserve<TValeur>(*r, 1));
  TRef<IValeur> b(NouveauRefDansReserve<TValeur>(*r, 2));
  r.reset();  // the maker goes first
  EXPECT_EQ(a->Valeur() + b->Valeur(), 3);
  a = nullptr;
  EXPECT_EQ(b->Valeur(), 2);
  b = nullptr;  // the last object takes the reserve with it (the leak check sees it freed)
  EXPECT_EQ(TValeur::Vivants, 0);
}

TEST(ReserveObjets, ConstructeurQuiLeveEtObjetDuTas) {
  TReserveObjets::TPrise r = TReserveObjets::Nouvelle();
  EXPECT_THROW(NouveauRefDansReserve<TValeur>(*r, -1), Exception);
  EXPECT_EQ(r->NbObjets(), 0);
  EXPECT_EQ(TValeur::Vivants, 0);
  // Made the usual way, the same class comes from the heap and goes back there.
  TRef<TValeur> LTas = NouveauRef<TValeur>(5);
  EXPECT_EQ(LTas->Valeur(), 5);
  EXPECT_EQ(r->NbObjets(), 0);
  LTas = nullptr;
  EXPECT_EQ(TValeur::Vivants, 0);
  // A class that does not free itself is made self-freeing all the same: it goes back at its last release.
  TRef<TPetit> LPetit = NouveauRefDansReserve<TPetit>(*r, false);
  EXPECT_TRUE(LPetit->AutoLiberation());
  EXPECT_EQ(r->NbObjets(), 1);
  LPetit = nullptr;
  EXPECT_EQ(r->NbObjets(), 0);
}

}  // namespace
