// Loading and saving the column settings of a list panel: its sort cursors and its levels.
#include <gtest/gtest.h>

#include <climits>

#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "grid_qt/PersistanceColonnesListe.h"
#include "grid_qt/SkinListe.h"

using namespace grille_essai;

namespace {

class PersistancePanneau : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    L = Creer<TKVSkinListe>(FFenetre);
    L->SetParent(FFenetre);
    L->SetBounds(0, 0, 400, 300);
    for (const char16_t* n : {u"A", u"B", u"C"}) L->AjouterColonne(TInfoColonne::CreateNom(n, 60, String()));
    L->Tris().SetNombreTris(2);
    L->Tris().SetCurseurTri(L->Tris().GetCurseurTri(1), 1, 1);
    L->Tris().SetCurseurTri(L->Tris().GetCurseurTri(2), 2, -1);
    L->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>&) { ++FTris; };
    FStore = NouveauRef<TPersistanceColonnesMemoire>();
  }
  void TearDown() override {
    delete L;
    TestControles::TearDown();
  }
  std::pair<String, int32_t> Curseur(int32_t k) {
    TCurseurTri* c = L->Tris().GetCurseurTri(k);
    return {c->GetNomColonne(), c->GetSensTri() == 1 ? 1 : -1};
  }

  TKVSkinListe* L = nullptr;
  TRef<TPersistanceColonnesMemoire> FStore;
  int32_t FTris = 0;
};

TEST_F(PersistancePanneau, CurseursDeTri) {
  // One stored sort column without direction: two cursors kept, the directions they had.
  FStore->Colonnes()[u"C"].NumeroTri = 1;
  EXPECT_TRUE(ChargerColonnes(*L->Grille(), *FStore, fpcTri, L));
  EXPECT_EQ(L->Tris().GetNombreTris(), 2);
  EXPECT_EQ(Curseur(1), std::make_pair(u"C"_s, 1));
  EXPECT_EQ(Curseur(2), std::make_pair(u"B"_s, -1));

  // Two stored columns with their directions; a hidden sort column is shown.
  L->Grille()->TablesColonnes().SetColonneAffichee(u"A"_s, false);
  FStore->Colonnes()[u"C"] = {};
  FStore->EcrireTri(u"C"_s, true, 2, true, 1);
  FStore->EcrireTri(u"A"_s, true, 1, true, -1);
  FStore->EcrireTri(u"B"_s, true, 7, true, -1);  // outside 1..2: ignored
  EXPECT_TRUE(ChargerColonnes(*L->Grille(), *FStore, fpcTri, L));
  EXPECT_EQ(Curseur(1), std::make_pair(u"A"_s, -1));
  EXPECT_EQ(Curseur(2), std::make_pair(u"C"_s, 1));
  EXPECT_TRUE(L->Grille()->TablesColonnes().EstColonneAffichee(u"A"_s));
  EXPECT_EQ(FTris, 0) << "le chargement ne trie pas";
  ASSERT_TRUE(L->SurTrierColonnes) << "l'evenement est rendu";

  // Saving writes which cursor uses each column.
  auto LEcrit = NouveauRef<TPersistanceColonnesMemoire>();
  EcrireColonnes(*L->Grille(), *LEcrit, fpcTri, L);
  EXPECT_EQ(LEcrit->Colonnes()[u"A"].NumeroTri, 1);
  EXPECT_EQ(LEcrit->Colonnes()[u"B"].NumeroTri, -1);
  EXPECT_EQ(LEcrit->Colonnes()[u"C"].NumeroTri, 2);
}

TEST_F(PersistancePanneau, Niveaux) {
  FStore->EcrireNiveaux(3, 2);
  FStore->EcrireRang(u"A"_s, 1);
  EXPECT_TRUE(ChargerColonnes(*L->Grille(), *FStore, fpcNiveaux, L));
  EXPECT_EQ(L->Tris().GetNombreNiveaux(), 3);
  EXPECT_EQ(L->Tris().GetNiveauCourant(), 2);
  auto LEcrit = NouveauRef<TPersistanceColonnesMemoire>();
  EcrireColonnes(*L->Grille(), *LEcrit, fpcNiveaux, L);
  EXPECT_EQ(LEcrit->Niveaux(), std::make_pair(3, 2));
  // The store knew the list but the bit is clear: no levels.
  EXPECT_TRUE(ChargerColonnes(*L->Grille(), *FStore, fpcOrdre, L));
  EXPECT_EQ(L->Tris().GetNombreNiveaux(), 0);
  EXPECT_EQ(L->Tris().GetNiveauCourant(), 0);
}

// The locked columns travel with the panel's count, bounded by the columns; the grid's fixed columns stay.
TEST_F(PersistancePanneau, ColonnesVerrouillees) {
  const int32_t LFixes = L->Grille()->Tailles().GetFixedCols();
  struct TCas {
    int32_t Lu, Attendu;
  };
  for (const TCas c : {TCas{1, 1}, TCas{3, 3}, TCas{-2, 0}, TCas{99, 3}, TCas{INT_MIN, 0}}) {
    FStore->EcrireRang(u"A"_s, 1);
    FStore->EcrireNombreColonnesVerrouillees(c.Lu);
    EXPECT_TRUE(ChargerColonnes(*L->Grille(), *FStore, fpcVerrouillees, L));
    EXPECT_EQ(L->GetNombreColonnesVerrouillees(), c.Attendu) << c.Lu;
    EXPECT_EQ(L->Grille()->Tailles().GetFixedCols(), LFixes) << c.Lu;
  }
  L->SetNombreColonnesVerrouillees(2);
  auto LEcrit = NouveauRef<TPersistanceColonnesMemoire>();
  EcrireColonnes(*L->Grille(), *LEcrit, fpcVerrouillees, L);
  EXPECT_EQ(LEcrit->Verrouillees(), 2);
  // Without the bit, nothing is written.
  auto LSans = NouveauRef<TPersistanceColonnesMemoire>();
  EcrireColonnes(*L->Grille(), *LSans, fpcOrdre, L);
  EXPECT_FALSE(LSans->Verrouillees().has_value());
}

}  // namespace
