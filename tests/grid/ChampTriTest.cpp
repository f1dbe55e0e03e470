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

// A hook that takes batches whole and records what it hears of them.
class THookLot : public THookXi {
 public:
  using THookXi::THookXi;
  std::vector<std::vector<uint32_t>> FLots;
  std::vector<uint32_t> FRangsAvant;  // the ranks the records held when the batch was announced
  int FModifications = 0;
  bool PrendModificationEnLot(const TInfoChamp*) const override { return true; }
  void AvantModificationEnLot(const TInfoChamp*, std::span<const uint32_t> ANumeros) override {
    for (uint32_t n : ANumeros) FRangsAvant.push_back(static_cast<const TypeEssaiXi*>(FXi->GetContenu(n))->Rang);
  }
  void ApresModificationEnLot(const TInfoChamp*, std::span<const uint32_t> ANumeros) override {
    FLots.emplace_back(ANumeros.begin(), ANumeros.end());
  }
  void ApresModification(uint32_t) override { ++FModifications; }
  TEtatHook DebutTransaction() override { return nullptr; }
  void AnnulerTransaction(TEtatHook) override {}
  void ValiderTransaction(TEtatHook) override {}
};

// A table whose sort field is rewritten in one batch, beside the indexes that read it.
struct TFixtureRetriEnLot : ::testing::Test {
  TTable<TXiEssai> x;
  int32_t FSens = 1;
  TRef<IChampTri> FTri = CreerChampTri(x.get(), u"Rang", [this](const void* a, const void* b) {
    const int32_t p = R(a).Cle, q = R(b).Cle;
    return FSens * (p < q ? -1 : p > q ? 1 : 0);
  });
  TIndexComparaison_* FParRang = nullptr;
  TIndexComparaison_* FActifsParRang = nullptr;
  TIndexComparaison_* FParRangDescendant = nullptr;
  TIndexComparaison_* FParNomRang = nullptr;
  TIndexComparaison_* FParNomUnique = nullptr;

  void Remplir(int32_t n) {
    // Keys repeat (ties keep the number order); every seventh article inactive.
    for (int32_t i = 0; i < n; ++i)
      x->Ajouter(Rec((i * 37) % (n / 4 + 1),
                     u"n" + Utf8VersChaine(std::to_string(i % 10)) + u"-" + Utf8VersChaine(std::to_string(i)),
                     i % 7 != 0));
    FParRang = CreerIndexChamps(x.get(), {u"Rang"}, false);
    FActifsParRang = CreerIndexChamps(x.get(), {u"Rang"}, false, u"Actif");
    FParRangDescendant = CreerIndexChamps(x.get(), {u"!Rang"}, false);
    FParNomRang = CreerIndexChamps(x.get(), {u"Nom", u"Rang"}, false);
    FParNomUnique = CreerIndexChamps(x.get(), {u"Nom"}, true);
  }
  // The numbers in the sort order: key in the direction, ties by number.
  std::vector<uint32_t> OrdreAttendu() {
    std::vector<uint32_t> v = x->GetNumerosArticles();
    std::stable_sort(v.begin(), v.end(),
                     [&](uint32_t a, uint32_t b) { return FSens * x->Contenu(a)->Cle < FSens * x->Contenu(b)->Cle; });
    return v;
  }
  template <class FCle>
  std::vector<uint32_t> ParRangs(FCle ACle, bool AActifsSeuls) {
    std::vector<uint32_t> v;
    for (uint32_t n : x->GetNumerosArticles())
      if (!AActifsSeuls || x->Contenu(n)->Actif) v.push_back(n);
    std::stable_sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) { return ACle(a) < ACle(b); });
    return v;
  }
  // Every index agrees with the stored ranks, ranks look-ups included.
  void VerifierIndexes(const char* AEtape) {
    SCOPED_TRACE(AEtape);
    auto LRang = [&](uint32_t n) { return x->Contenu(n)->Rang; };
    const std::vector<uint32_t> LOrdre = ParRangs(LRang, false);
    EXPECT_EQ(FParRang->GetNumeros(), LOrdre);
    EXPECT_EQ(FActifsParRang->GetNumeros(), ParRangs(LRang, true));
    EXPECT_EQ(FParRangDescendant->GetNumeros(), ParRangs([&](uint32_t n) { return -int64_t(LRang(n)); }, false));
    EXPECT_EQ(FParNomRang->GetNumeros(),
              ParRangs([&](uint32_t n) { return std::pair(x->Contenu(n)->Nom, LRang(n)); }, false));
    EXPECT_EQ(FParNomUnique->GetNombre(), x->GetNombreArticles());
    for (size_t i = 0; i < LOrdre.size(); ++i) {
      ASSERT_EQ(FParRang->GetRang(LOrdre[i]), int32_t(i + 1));
      ASSERT_EQ(FParRang->GetNumero(int32_t(i + 1)), LOrdre[i]);
    }
    for (TIndexComparaison_* i : {FParRang, FActifsParRang, FParRangDescendant, FParNomRang, FParNomUnique})
      EXPECT_NO_THROW(i->Verifier());
  }
  void VerifierTri(const char* AEtape) {
    SCOPED_TRACE(AEtape);
    const std::vector<uint32_t> LOrdre = OrdreAttendu();
    for (size_t i = 0; i < LOrdre.size(); ++i) ASSERT_EQ(x->Contenu(LOrdre[i])->Rang, uint32_t(i + 1));
    VerifierIndexes(AEtape);
  }
};

// A re-sort that moves every article (the indexes sort once) and one that moves
// a single article (the indexes move that one): the same ranks and orders as
// the article-by-article writes, ties by number, and later changes follow.
TEST_F(TFixtureRetriEnLot, LesIndexesSuiventUnRetriEnLot) {
  Remplir(300);
  THookLot* LHook = x->CreerHook<THookLot>();
  FTri->MettreAJour();
  VerifierTri("premier tri");
  ASSERT_EQ(LHook->FLots.size(), 1u);
  EXPECT_EQ(LHook->FLots[0].size(), 300u);
  EXPECT_EQ(LHook->FModifications, 0);
  EXPECT_EQ(LHook->FRangsAvant, std::vector<uint32_t>(300, 0));  // told before the writes
  FSens = -1;
  FTri->MettreAJour();
  VerifierTri("sens inverse");
  // One article moves up ten rows: only the ranks that change are written.
  const uint32_t LDeplace = FParRang->GetNumero(20);
  TypeEssaiXi r = *x->Contenu(LDeplace);
  r.Cle = x->Contenu(FParRang->GetNumero(10))->Cle;
  x->Modifier(LDeplace, r);
  LHook->FLots.clear();
  FTri->MettreAJour();
  VerifierTri("un article déplacé");
  ASSERT_EQ(LHook->FLots.size(), 1u);
  EXPECT_LE(LHook->FLots[0].size(), 11u);
  EXPECT_GE(LHook->FLots[0].size(), 2u);
  // Additions, deletions and modifications after the batches.
  x->SupprimerArticle(FParRang->GetNumero(1));
  x->SupprimerArticle(FParRang->GetNumero(150));
  for (int32_t i = 0; i < 20; ++i) x->Ajouter(Rec(i, u"ajout " + Utf8VersChaine(std::to_string(i)), i % 2 == 0));
  r = *x->Contenu(FParRang->GetNumero(3));
  r.Rang = 100000;
  x->Modifier(FParRang->GetNumero(3), r);
  VerifierIndexes("après ajouts et suppressions");
  FTri->MettreAJour();
  VerifierTri("retri après ajouts");
  FSens = 1;
  FTri->MettreAJour();
  VerifierTri("retour au sens direct");
}

// A batch in a transaction is undone by the rollback, indexes included, and kept by the commit.
TEST_F(TFixtureRetriEnLot, UnRetriEnLotSuitLesTransactions) {
  Remplir(120);
  FTri->MettreAJour();
  const TEtatTable LAvant = Etat(x.get());
  const std::vector<uint32_t> LOrdreAvant = FParRang->GetNumeros();
  for (bool LValider : {false, true}) {
    SCOPED_TRACE(LValider ? "commit" : "rollback");
    x->InitTrans();
    FSens = -FSens;
    FTri->MettreAJour();
    VerifierTri("dans la transaction");
    if (LValider) {
      x->Commit();
      VerifierTri("après le commit");
    } else {
      x->Rollback();
      FSens = -FSens;
      EXPECT_EQ(Etat(x.get()), LAvant);
      EXPECT_EQ(FParRang->GetNumeros(), LOrdreAvant);
      VerifierIndexes("après le rollback");
    }
  }
  EXPECT_FALSE(x->EnTransaction());
}

}  // namespace
