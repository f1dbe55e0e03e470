#include "grid/ChampTri.h"

#include <gtest/gtest.h>

#include "SupportGrid.h"
#include "grid/IndexXi.h"
#include "serialization/InfosChamps.h"

using namespace grid_essai;

namespace {

using TXiEssai = TXi<TypeEssaiXi>;

const TypeEssaiXi& R(const void* p) { return *static_cast<const TypeEssaiXi*>(p); }
int32_t ParNom(const void* a, const void* b) { return R(a).Nom.compare(R(b).Nom); }

struct TFixtureChampTri : ::testing::Test {
  TTable<TXiEssai> x;
  THookEssai* FHook = x->CreerHook<THookEssai>();
  int Ecritures() {
    int n = 0;
    for (auto& e : FHook->FJournal) n += e.rfind("modif ", 0) == 0;
    FHook->FJournal.clear();
    return n;
  }
  void Lier(uint32_t n, uint32_t p) {
    TypeEssaiXi r = *x->Contenu(n);
    r.Parent = p;
    x->Modifier(n, r);
  }
  // The numbers by their stored rank.
  std::vector<uint32_t> OrdreDesRangs() {
    std::vector<uint32_t> v = x->GetNumerosArticles();
    std::sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) { return x->Contenu(a)->Rang < x->Contenu(b)->Rang; });
    return v;
  }
};

TEST_F(TFixtureChampTri, RienNEstEcritQuandLOrdreEstDejaLa) {
  TRef<IChampTri> LTri = CreerChampTri(x.get(), u"Rang", ParNom);
  uint32_t b = x->Ajouter(Rec(0, u"b"));
  uint32_t c = x->Ajouter(Rec(0, u"c"));
  uint32_t a = x->Ajouter(Rec(0, u"a"));
  LTri->MettreAJour();
  EXPECT_EQ(Ecritures(), 3);  // every article is written once the order is wrong
  EXPECT_EQ(OrdreDesRangs(), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(x->Contenu(a)->Rang, 1u);
  LTri->MettreAJour();
  EXPECT_EQ(Ecritures(), 0);
  // A change that keeps the order writes nothing either.
  TypeEssaiXi r = *x->Contenu(b);
  r.Cle = 42;
  x->Modifier(b, r);
  Ecritures();
  LTri->MettreAJour();
  EXPECT_EQ(Ecritures(), 0);
  uint32_t d = x->Ajouter(Rec(0, u"0 d"));  // sorts first
  Ecritures();
  LTri->MettreAJour();
  EXPECT_EQ(Ecritures(), 4);
  EXPECT_EQ(OrdreDesRangs(), (std::vector<uint32_t>{d, a, b, c}));
  for (uint32_t i = 1; i <= 4; ++i) EXPECT_EQ(x->Contenu(OrdreDesRangs()[i - 1])->Rang, i);
}

TEST_F(TFixtureChampTri, UnVetoNArretePasLaMiseAJour) {
  TRef<IChampTri> LTri = CreerChampTri(x.get(), u"Rang", ParNom);
  x->Ajouter(Rec(0, u"c"));
  x->Ajouter(Rec(0, u"b"));
  x->Ajouter(Rec(0, u"a"));
  FHook->FRefuserModification = true;
  LTri->MettreAJour();
  EXPECT_EQ(Ecritures(), 0);
  EXPECT_EQ(x->Contenu(1)->Rang, 0u);
  FHook->FRefuserModification = false;
  LTri->MettreAJour();
  EXPECT_EQ(x->Contenu(1)->Rang, 3u);
}

// Roots R1 < R2, C1 child of R2, C2 child of R1: R1, C2, R2, C1; a self-parent is a root.
TEST_F(TFixtureChampTri, OrdreAvecParente) {
  uint32_t c1 = x->Ajouter(Rec(0, u"C1"));
  uint32_t r2 = x->Ajouter(Rec(0, u"R2"));
  uint32_t c2 = x->Ajouter(Rec(0, u"C2"));
  uint32_t r1 = x->Ajouter(Rec(0, u"R1"));
  uint32_t g = x->Ajouter(Rec(0, u"A petit-enfant"));
  uint32_t s = x->Ajouter(Rec(0, u"S0 sa propre racine"));
  Lier(c1, r2);
  Lier(c2, r1);
  Lier(g, c2);
  Lier(s, s);
  TRef<IChampTri> LTri = CreerChampTriAvecParente(x.get(), u"Rang", u"Parent", ParNom);
  LTri->MettreAJour();
  EXPECT_EQ(OrdreDesRangs(), (std::vector<uint32_t>{r1, c2, g, r2, c1, s}));
  // An index on the sort value gives the display order.
  auto* i = CreerIndexChamps(x.get(), {u"Rang"}, false);
  EXPECT_EQ(i->GetNumeros(), OrdreDesRangs());
}

// A visibility that reads the parent's visible field sees the parent's new value,
// whichever of the two has the smaller number.
TEST_F(TFixtureChampTri, CalculParentDAbord) {
  uint32_t petit = x->Ajouter(Rec(0, u"petit-enfant", true));
  uint32_t enfant = x->Ajouter(Rec(0, u"enfant", true));
  uint32_t racine = x->Ajouter(Rec(1, u"racine", true));
  Lier(petit, enfant);
  Lier(enfant, racine);
  TInfoChamp* LActif = x->GetInfosChamps()->GetInfoChamp(u"Actif");
  TInfoChamp* LParent = x->GetInfosChamps()->GetInfoChamp(u"Parent");
  // Visible: the root when its key is 1; the others when their parent is visible.
  auto LCalcul = [&](uint32_t, const void* c) {
    const TypeEssaiXi& r = R(c);
    if (r.Parent == 0) return r.Cle == 1;
    return x->Contenu(r.Parent)->Actif;
  };
  TRef<IMajChampBool> LAvec = CreerCalculChampBoolAvecParente(x.get(), LActif, LParent, LCalcul);
  TypeEssaiXi r = *x->Contenu(racine);
  r.Cle = 0;
  x->Modifier(racine, r);
  Ecritures();
  LAvec->MettreAJour();
  EXPECT_FALSE(x->Contenu(racine)->Actif);
  EXPECT_FALSE(x->Contenu(enfant)->Actif);
  EXPECT_FALSE(x->Contenu(petit)->Actif);
  EXPECT_EQ(Ecritures(), 3);
  LAvec->MettreAJour();
  EXPECT_EQ(Ecritures(), 0);  // only changed values are written
  // The plain calculator walks by number: the child is computed before its parent changes.
  r.Cle = 1;
  x->Modifier(racine, r);
  TRef<IMajChampBool> LSimple = CreerCalculChampBool(x.get(), LActif, LCalcul);
  LSimple->MettreAJour();
  EXPECT_TRUE(x->Contenu(racine)->Actif);
  EXPECT_FALSE(x->Contenu(petit)->Actif);
  // A loop of parents does not hang.
  Lier(racine, petit);
  LAvec->MettreAJour();
  TRef<IChampTri> LTri = CreerChampTriAvecParente(x.get(), u"Rang", u"Parent", ParNom);
  LTri->MettreAJour();
}

}  // namespace
