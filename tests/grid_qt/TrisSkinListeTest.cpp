// The list panel's sorts and total levels (grid_qt/TrisSkinListe.h): the sort menu's entries with and
// without a data source, what a choice of the menu does to the two cursors and tells the screen and the
// data source, the cursors in use, and the level each level button selects.
#include "grid_qt/TrisSkinListe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "controls/PopupMenu.h"
#include "grid_qt/SkinListe.h"

using namespace grille_essai;

namespace {

// The shared panel with three name columns A, B, C added before anything is bound.
class TrisListe : public PanneauNomsEssai {
 protected:
  void SetUp() override {
    PanneauNomsEssai::SetUp();
    for (const char16_t* n : {u"A", u"B", u"C"}) L->AjouterColonne(TInfoColonne::CreateNom(n, 100, u""));
    L->Grille()->Tailles().SetFixedCols(0);
    L->Grille()->Tailles().SetColCount(3);
  }
  // Three rows bound.
  void Lier() {
    for (int32_t i = 1; i <= 3; ++i) FTable->Ajouter(Ligne(u"x", i));
    FTable->MettreAJour();
    L->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    L->SetNombreLignes(FTable->GetNombreTri(), 0, 0);
  }
  int32_t Colonne(const char16_t* ANom) const { return L->Grille()->TablesColonnes().GetNumeroColonne(ANom); }
};

// Two cursors make the menu: an ascending and a descending entry per cursor over a data source, one per
// cursor without; fewer cursors make none.
TEST_F(TrisListe, EntreesDuMenu) {
  struct TCas {
    bool Source;
    int32_t Tris;
    std::vector<std::pair<String, intptr_t>> Entrees;
  };
  const std::vector<TCas> LCas = {
      {false, 1, {}},
      {false, 2, {{u"Tri 1", 1}, {u"Tri 2", 2}}},
      {true,
       2,
       {{u"Tri 1 croissant", 1}, {u"Tri 1 décroissant", -1}, {u"Tri 2 croissant", 2}, {u"Tri 2 décroissant", -2}}},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(testing::Message() << c.Source << " " << c.Tris);
    if (c.Source) Lier();
    TTrisSkinListe& T = L->Tris();
    T.SetNombreTris(c.Tris);
    std::vector<std::pair<String, intptr_t>> LEntrees;
    if (T.MenuTri() != nullptr)
      for (int32_t i = 0; i < T.MenuTri()->Items()->Count(); ++i)
        LEntrees.emplace_back(T.MenuTri()->Items()->Items(i)->GetCaption(), T.MenuTri()->Items()->Items(i)->GetTag());
    EXPECT_EQ(LEntrees, c.Entrees);
  }
}

// A choice of the menu on a column: the cursor takes it with the direction (the other cursor on that
// column takes the chosen cursor's old one, and both are said changed); the same choice again, or a tag
// of no cursor, changes nothing. The data source keeps one direction byte per cursor.
TEST_F(TrisListe, ChoixDuMenu) {
  Lier();
  TTrisSkinListe& T = L->Tris();
  T.SetNombreTris(2);
  std::vector<std::vector<int32_t>> LChanges;
  L->SurTrierColonnes = [&](TComponent* s, const std::vector<int32_t>& t) {
    EXPECT_EQ(s, L);
    LChanges.push_back(t);
  };
  const int32_t A = Colonne(u"A"), B = Colonne(u"B"), C = Colonne(u"C");
  struct TCas {
    const char* Quoi;
    int32_t Colonne;
    intptr_t Tag;
    int32_t Col1, Sens1, Col2, Sens2;
    std::vector<std::vector<int32_t>> Changes;
    uint16_t Sens;
  };
  const std::vector<TCas> LCas = {
      {"curseur 1 sur une colonne libre", C, 1, C, 1, B, 1, {{1}}, 0x0101},
      {"curseur 1 sur la colonne du 2", B, 1, B, 1, A, 1, {{1, 2}}, 0x0101},
      {"même choix", A, 1, A, 1, B, 1, {}, 0x0101},
      {"curseur 1 décroissant", A, -1, A, 0xFF, B, 1, {{1}}, 0x01FF},
      {"curseur 2 décroissant", C, -2, A, 1, C, 0xFF, {{2}}, 0xFF01},
      {"aucun curseur", C, 3, A, 1, B, 1, {}, 0x0101},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Quoi);
    T.GetCurseurTri(1)->Affecter(A, 1);
    T.GetCurseurTri(2)->Affecter(B, 1);
    T.GetCurseurTri(1)->FInversionPopup = T.GetCurseurTri(2)->FInversionPopup = false;
    FTable->GetInterfaceurListe()->SetSensTris(0x0101);
    LChanges.clear();
    T.SetColonneMenuTri(c.Colonne);
    T.ClicMenuTri(c.Tag);
    EXPECT_EQ(T.GetCurseurTri(1)->GetNumeroColonne(), c.Col1);
    EXPECT_EQ(T.GetCurseurTri(1)->GetSensTri(), c.Sens1);
    EXPECT_EQ(T.GetCurseurTri(2)->GetNumeroColonne(), c.Col2);
    EXPECT_EQ(T.GetCurseurTri(2)->GetSensTri(), c.Sens2);
    EXPECT_EQ(LChanges, c.Changes);
    EXPECT_EQ(FTable->GetInterfaceurListe()->GetSensTris(), c.Sens);
  }
}

// The cursors in use answer the grid; a cursor turned round or named by its column.
TEST_F(TrisListe, CurseursEnUsage) {
  TTrisSkinListe& T = L->Tris();
  for (int32_t n : {-1, 0, 1, 2, 5}) {
    SCOPED_TRACE(n);
    T.SetNombreTris(n);
    const int32_t LAttendu = std::clamp(n, 0, 2);
    EXPECT_EQ(T.GetNombreTris(), LAttendu);
    for (int32_t k : {0, 1, 2, 3}) EXPECT_EQ(T.CurseurActif(k) != nullptr, k >= 1 && k <= LAttendu) << k;
  }
  T.SetNomColonneTri(2, u"C");
  T.SetNomColonneTri(1, u"B");
  EXPECT_EQ(T.GetNomColonneTri(1), u"B");
  EXPECT_EQ(T.GetNomColonneTri(2), u"C");
  EXPECT_EQ(T.GetNomColonneTri(3), u"");
  TCurseurTri* c = T.GetCurseurTri(2);
  const uint8_t LSens = c->GetSensTri();
  T.InverserCurseur(c);
  EXPECT_NE(c->GetSensTri(), LSens);
  T.InverserCurseur(c);
  EXPECT_EQ(c->GetSensTri(), LSens);
  EXPECT_EQ(T.GetNomColonneTri(2), u"C");
}

// The level each button selects: slot 0 the deepest level, slot N-1 the first, slot 9 the level 0 of the
// "SansCumul" button (refused while it does not show); the screen hears every click.
TEST_F(TrisListe, BoutonsDeNiveau) {
  TTrisSkinListe& T = L->Tris();
  int LClics = 0;
  L->OnBoutonNiveauClick = [&](TComponent* s) { LClics += s == L ? 1 : 100; };
  struct TCas {
    int32_t Niveaux;
    bool SansCumul;
    int32_t Bouton;
    int32_t Attendu;
  };
  const std::vector<TCas> LCas = {
      {3, false, 0, 3}, {3, false, 2, 1}, {3, false, 1, 2}, {3, false, 9, 2}, {3, true, 9, 0},
      {3, true, 2, 1},  {1, false, 0, 1}, {9, false, 0, 9}, {9, false, 8, 1},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(testing::Message() << c.Niveaux << " " << c.SansCumul << " " << c.Bouton);
    T.SetNombreNiveaux(c.Niveaux);
    T.SetAvecBoutonSansCumul(c.SansCumul);
    EXPECT_EQ(T.GetAvecBoutonSansCumul(), c.SansCumul);
    LClics = 0;
    TKVSkinListeBoutonImage* B = L->AscenseurV()->Niveaux()[size_t(c.Bouton)];
    if (B != nullptr) {
      B->Click();
    } else {
      T.ClicBoutonNiveau(c.Bouton);
    }
    EXPECT_EQ(T.GetNiveauCourant(), c.Attendu);
    EXPECT_EQ(LClics, 1);
  }
  // Out of range: the count and the level stay.
  T.SetNombreNiveaux(10);
  T.SetNiveauCourant(T.GetNombreNiveaux() + 1);
  EXPECT_EQ(T.GetNombreNiveaux(), 9);
  EXPECT_EQ(T.GetNiveauCourant(), 1);
}

}  // namespace
