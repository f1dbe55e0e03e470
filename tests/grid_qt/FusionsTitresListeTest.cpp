// The grid's title merges (grid_qt/FusionsTitresListe.h) on a bare grid: the groups of (column, title row)
// pairs and their texts, what emptying the columns forgets, and the rectangle a merged title cell covers.
#include <gtest/gtest.h>

#include <vector>

#include "SupportGrille.h"
#include "grid_qt/FusionsTitresListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

class GrilleFusions : public GrilleSixSurVingt {};

// Each step gives (or, with 0, takes away) a group to a column on a title row, then the groups of every pair
// and the texts are read back: a group belongs to one pair, a text to a group, and 0 never has a text.
TEST_F(GrilleFusions, GroupesEtTextes) {
  Colonnes({u"A", u"B"}, 40);
  TFusionsTitresListe& F = FGrille->FusionsTitres();
  F.DefinirTexteFusion(1, u"Un");
  F.DefinirTexteFusion(2, u"Deux");
  F.DefinirTexteFusion(0, u"Aucun");
  struct TCas {
    const char* Nom;
    const char16_t* Colonne;
    int32_t Rangee;
    uint32_t Groupe;
    uint32_t A0, A1, B0, B1;  // the groups read after the step
  };
  const TCas LCas[] = {
      {"A rangee 0 dans 1", u"A", 0, 1, 1, 0, 0, 0},
      {"B rangee 0 dans 1", u"B", 0, 1, 1, 0, 1, 0},
      {"A rangee 1 dans 2", u"A", 1, 2, 1, 2, 1, 0},
      {"B rangee 0 passe a 2", u"B", 0, 2, 1, 2, 2, 0},
      {"A rangee 0 quitte son groupe", u"A", 0, 0, 0, 2, 2, 0},
      {"colonne inconnue sans effet sur les autres", u"Z", 0, 1, 0, 2, 2, 0},
  };
  for (const TCas& c : LCas) {
    F.DefinirFusionTitre(c.Colonne, c.Groupe, c.Rangee);
    EXPECT_EQ(F.GetFusionTitre(u"A", 0), c.A0) << c.Nom;
    EXPECT_EQ(F.GetFusionTitre(u"A", 1), c.A1) << c.Nom;
    EXPECT_EQ(F.GetFusionTitre(u"B", 0), c.B0) << c.Nom;
    EXPECT_EQ(F.GetFusionTitre(u"B", 1), c.B1) << c.Nom;
  }
  EXPECT_EQ(F.GetFusionTitre(u"Z", 0), 1u);
  struct TTexte {
    uint32_t Groupe;
    bool Trouve;
    const char16_t* Texte;
  };
  const TTexte LTextes[] = {{0, false, u""}, {1, true, u"Un"}, {2, true, u"Deux"}, {3, false, u""}};
  for (const TTexte& t : LTextes) {
    String LTexte;
    EXPECT_EQ(F.TexteFusion(t.Groupe, LTexte), t.Trouve) << t.Groupe;
    EXPECT_EQ(LTexte, t.Texte) << t.Groupe;
  }
  EXPECT_EQ(TFusionsTitresListe::CleFusionTitre(1, u"A"), u"1##A");
  // Emptying the grid's columns forgets the groups, not the texts.
  FGrille->TablesColonnes().ViderColonnes();
  EXPECT_EQ(F.GetFusionTitre(u"A", 1), 0u);
  EXPECT_EQ(F.GetFusionTitre(u"Z", 0), 0u);
  String LTexte;
  EXPECT_TRUE(F.TexteFusion(2, LTexte));
  EXPECT_EQ(LTexte, u"Deux");
}

// Title row 0 of A, B and C in group 1 and no group on row 1: B's row-0 cell
// spans A to C, row-1 cells keep their height, and D (no group) spans both rows.
TEST_F(GrilleFusions, RectanglesFusionnes) {
  Colonnes({u"A", u"B", u"C", u"D"}, 40);
  FGrille->Tailles().SetFixedRows(2);
  TFusionsTitresListe& F = FGrille->FusionsTitres();
  TRect LSans(41, 0, 81, 10);
  EXPECT_EQ(F.RectFusionTitre(u"B", 2, LSans, 0, false, false), 0u) << "sans fusion";
  EXPECT_EQ(LSans, TRect(41, 0, 81, 10));
  for (const char16_t* n : {u"A", u"B", u"C"}) F.DefinirFusionTitre(n, 1, 0);
  F.DefinirTexteFusion(1, u"Groupe");
  String LTexte;
  EXPECT_TRUE(F.TexteFusion(1, LTexte));
  EXPECT_EQ(LTexte, u"Groupe");
  EXPECT_FALSE(F.TexteFusion(2, LTexte));
  struct TCas {
    const char* Nom;
    const char16_t* Colonne;
    int32_t Position, Rangee;
    TRect Depart, Attendu;
    uint32_t Groupe;
  };
  const TCas LCas[] = {
      {"B rangee 0 s'etend de A a C", u"B", 2, 0, TRect(41, 0, 81, 10), TRect(0, 0, 122, 10), 1},
      {"A rangee 0 s'etend jusqu'a C", u"A", 1, 0, TRect(0, 0, 40, 10), TRect(0, 0, 122, 10), 1},
      {"B rangee 1 garde sa hauteur", u"B", 2, 1, TRect(41, 11, 81, 21), TRect(41, 11, 81, 21), 0},
      {"D rangee 0 couvre les deux rangees", u"D", 4, 0, TRect(123, 0, 163, 10), TRect(123, 0, 163, 21), 0},
      {"D rangee 1 couvre les deux rangees", u"D", 4, 1, TRect(123, 11, 163, 21), TRect(123, 0, 163, 21), 0},
  };
  for (const TCas& c : LCas) {
    TRect r = c.Depart;
    EXPECT_EQ(F.RectFusionTitre(c.Colonne, c.Position, r, c.Rangee, false, false), c.Groupe) << c.Nom;
    EXPECT_EQ(r, c.Attendu) << c.Nom;
  }
  // Forced, a column with a group above still spans down from its row.
  TRect r(41, 11, 81, 21);
  F.RectFusionTitre(u"B", 2, r, 1, true, false);
  EXPECT_EQ(r, TRect(41, 11, 81, 21));
  // The merged area of a scrolled cell never reaches into the fixed columns.
  FGrille->Tailles().SetFixedCols(1);
  TRect s(82, 0, 122, 10);
  F.RectFusionTitre(u"C", 3, s, 0, false, false);
  EXPECT_EQ(s.Left, 41);
}

}  // namespace
