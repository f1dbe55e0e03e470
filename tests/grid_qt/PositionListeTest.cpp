// The grid's position part: the current cell moves only inside the grid and where the panel lets it, the
// top-left cell tells the panel of each real move, and both come back to the first scrollable cell when the
// fixed rows or columns change.
#include <gtest/gtest.h>

#include <functional>

#include "SupportGrille.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/PositionListe.h"

using namespace grille_essai;

namespace {

// The grid has columns 0 to 5 and rows 0 to 19, which is why column 6 and row 20 are the first
// ones outside in the cases below.
class GrillePosition : public GrilleSixSurVingt {
 protected:
  TPositionListe& P() { return FGrille->Position(); }
};

TEST_F(GrillePosition, CelluleCourante) {
  // The panel refuses the single cell (2,2), so that case differs from the others outside the
  // accepted list by being inside the grid.
  FPanneau.CelluleSelectionnable = [](int32_t c, int32_t r) { return !(c == 2 && r == 2); };
  int LClics = 0;
  FGrille->OnClick = [&LClics](TComponent*) { ++LClics; };
  struct TCas {
    const char* Nom;
    int32_t Col, Row;
    TListCoord Attendu;
  };
  // A refused move leaves the current cell where it was, at the starting (1,1); it is not brought
  // to the nearest valid cell. Being fixed is no obstacle: (0,0) is accepted.
  const TCas LCas[] = {
      {"dans la grille", 3, 5, {3, 5}},           {"cellule fixe", 0, 0, {0, 0}},
      {"derniere cellule", 5, 19, {5, 19}},       {"colonne hors de la grille", 6, 5, {1, 1}},
      {"ligne hors de la grille", 3, 20, {1, 1}}, {"colonne negative", -1, 5, {1, 1}},
      {"ligne negative", 3, -1, {1, 1}},          {"refusee par le panneau", 2, 2, {1, 1}},
  };
  const int LDefilements = FPanneau.TopLeftChanges;
  for (const TCas& c : LCas) {
    // Each case starts from (1,1), so an expected (1,1) means the second move was refused.
    P().MoveCurrent(1, 1);
    P().MoveCurrent(c.Col, c.Row);
    EXPECT_EQ(P().GetCurrent(), c.Attendu) << c.Nom;
    // FocusCell moves the same way, then clicks, moved or not.
    P().MoveCurrent(1, 1);
    const int LAvant = LClics;
    P().FocusCell(c.Col, c.Row);
    EXPECT_EQ(P().GetCurrent(), c.Attendu) << "focus " << c.Nom;
    EXPECT_EQ(LClics, LAvant + 1) << c.Nom;
  }
  EXPECT_EQ(FPanneau.TopLeftChanges, LDefilements) << "la cellule courante ne fait pas defiler";
}

TEST_F(GrillePosition, CelluleEnHautAGauche) {
  struct TCas {
    const char* Nom;
    std::function<void(TPositionListe&)> Action;
    TListCoord Attendu;
    bool Deplacee;
  };
  // From (1,1), asking for (5,15) gives (3,8), which makes it the last cell of a view 3 columns
  // wide (3 to 5) and 8 rows high (8 to 15). Cell (3,4) already lies in columns 1 to 3 and rows 1
  // to 8, so nothing moves.
  const TCas LCas[] = {
      {"les deux", [](TPositionListe& p) { p.SetTopLeft(3, 8); }, {3, 8}, true},
      {"la meme", [](TPositionListe& p) { p.SetTopLeft(1, 1); }, {1, 1}, false},
      {"colonne", [](TPositionListe& p) { p.SetLeftCol(2); }, {2, 1}, true},
      {"meme colonne", [](TPositionListe& p) { p.SetLeftCol(1); }, {1, 1}, false},
      {"ligne", [](TPositionListe& p) { p.SetTopRow(7); }, {1, 7}, true},
      {"meme ligne", [](TPositionListe& p) { p.SetTopRow(1); }, {1, 1}, false},
      {"cellule a rendre visible",
       [](TPositionListe& p) {
         p.ClampInView({5, 15});
       },
       {3, 8},
       true},
      {"cellule deja visible",
       [](TPositionListe& p) {
         p.ClampInView({3, 4});
       },
       {1, 1},
       false},
      {"cellule fixe",
       [](TPositionListe& p) {
         p.ClampInView({0, 0});
       },
       {1, 1},
       false},
  };
  for (const TCas& c : LCas) {
    // The return to (1,1) may itself notify the panel, so the list is cleared and the counter read
    // only afterwards.
    P().SetTopLeft(1, 1);
    FPanneau.Defilements.clear();
    const int LAvant = FPanneau.TopLeftChanges;
    c.Action(P());
    EXPECT_EQ(P().GetTopLeft(), c.Attendu) << c.Nom;
    EXPECT_EQ(P().GetLeftCol(), c.Attendu.X) << c.Nom;
    EXPECT_EQ(P().GetTopRow(), c.Attendu.Y) << c.Nom;
    EXPECT_EQ(FPanneau.TopLeftChanges, LAvant + (c.Deplacee ? 1 : 0)) << c.Nom;
    // One notification is expected even when column and row change together. The assertion
    // protects the reads of element 0, which holds the old cell and the new one.
    ASSERT_EQ(FPanneau.Defilements.size(), c.Deplacee ? 1U : 0U) << c.Nom;
    if (c.Deplacee) {
      EXPECT_EQ(FPanneau.Defilements[0].first, (TListCoord{1, 1})) << c.Nom;
      EXPECT_EQ(FPanneau.Defilements[0].second, c.Attendu) << c.Nom;
    }
  }
}

TEST_F(GrillePosition, RetourALaPremiereCelluleDefilante) {
  struct TCas {
    const char* Nom;
    int32_t Colonnes, Lignes;
  };
  // Cells count from 0, so the first scrollable cell has the numbers of fixed columns and rows as
  // its coordinates: one fixed column and three fixed rows give (1,3).
  const TCas LCas[] = {
      {"plus de lignes fixes", 1, 3},
      {"plus de colonnes fixes", 2, 1},
      {"aucune partie fixe", 0, 0},
  };
  for (const TCas& c : LCas) {
    // The fixed parts are set before the position, because changing them moves both cells back and
    // would undo the starting point.
    FGrille->Tailles().SetFixedCols(1);
    FGrille->Tailles().SetFixedRows(1);
    P().SetTopLeft(3, 8);
    P().MoveCurrent(4, 9);
    const int LAvant = FPanneau.TopLeftChanges;
    FGrille->Tailles().SetFixedCols(c.Colonnes);
    FGrille->Tailles().SetFixedRows(c.Lignes);
    EXPECT_EQ(P().GetTopLeft(), (TListCoord{c.Colonnes, c.Lignes})) << c.Nom;
    EXPECT_EQ(P().GetCurrent(), (TListCoord{c.Colonnes, c.Lignes})) << c.Nom;
    // Columns and rows are set by two calls, and each may move the top-left cell, so the test asks
    // for at least one notification and not for an exact count.
    EXPECT_GT(FPanneau.TopLeftChanges, LAvant) << c.Nom;
  }
  // Already at the first scrollable cell: nothing moves and the panel hears nothing.
  P().MoveCurrent(4, 9);
  // The last case left no fixed part and the top-left cell at (0,0). Initialize therefore has
  // nothing to correct, and the current cell (4,9) is kept too.
  const int LAvant = FPanneau.TopLeftChanges;
  P().Initialize();
  EXPECT_EQ(P().GetCurrent(), (TListCoord{4, 9}));
  EXPECT_EQ(FPanneau.TopLeftChanges, LAvant);
}

}  // namespace
