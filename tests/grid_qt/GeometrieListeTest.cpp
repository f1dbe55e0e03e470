/*
 * Checks how the grid turns sizes and scroll position into pixels, and pixels back into cells.
 * Most tests first compute the drawing limits, then compare rectangles, hit tests, scroll bounds
 * and zoomed row heights with numbers worked out by hand. The expected values rest on columns 40
 * wide and rows 10 high, each followed by a one-pixel line, with one fixed column and one fixed
 * row in a 201 by 101 window. Steps inside a test build on each other, since scroll position, row
 * heights and zoom level carry over from one to the next.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWheelEvent>

#include "SupportGrille.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

class GrilleGeometrie : public GrilleSixSurVingt {
 protected:
  // Returns a snapshot of the limits for the current sizes, options and scroll position. It does
  // not follow later changes, so a test that alters the grid must call it again.
  TDrawInfoListe Info() {
    TDrawInfoListe i;
    FGrille->CalcDrawInfo(i);
    return i;
  }
};

TEST_F(GrilleGeometrie, InfosDeDessin) {
  const TDrawInfoListe i = Info();
  EXPECT_EQ(i.HorzLineWidth, 1);
  EXPECT_EQ(i.VertLineWidth, 1);
  // The fixed part includes its line: 40 + 1 across, 10 + 1 down.
  EXPECT_EQ(i.HorzFixedBoundary, 41);
  EXPECT_EQ(i.VertFixedBoundary, 11);
  EXPECT_EQ(i.HorzLimit, 201);
  EXPECT_EQ(i.LastFullVisibleCol, 3);  // 41 + 4 x 41 = 205 > 201: column 4 is cut
  EXPECT_EQ(i.LastVisibleCol, 4);
  EXPECT_EQ(i.HorzFullVisBoundary, 41 + 3 * 41);
  EXPECT_EQ(i.LastFullVisibleRow, 8);  // 11 + 8 x 11 = 99 <= 101
  EXPECT_EQ(i.VertFullVisBoundary, 99);
  EXPECT_EQ(i.VertGridBoundary, 100);
  // Without lines, the boundaries move.
  FGrille->Tailles().SetOptions(TListOptions{goThumbTracking});
  // With no line pixels, rows end at 10 + 9 x 10 = 100, which fits in 101, so one more row is
  // wholly visible than before.
  const TDrawInfoListe j = Info();
  EXPECT_EQ(j.HorzLineWidth, 0);
  EXPECT_EQ(j.HorzFixedBoundary, 40);
  EXPECT_EQ(j.LastFullVisibleRow, 9);
}

// A row of height 0 must also lose its separator line; otherwise each hidden row would still take
// one pixel and could be hit by the mouse.
TEST_F(GrilleGeometrie, LignesMasqueesSansPlace) {
  FGrille->Tailles().SetRowHeights(2, 0);
  FGrille->Tailles().SetRowHeights(3, 0);
  const TDrawInfoListe i = Info();
  EXPECT_EQ(i.LastFullVisibleRow, 10) << "deux lignes masquees laissent passer deux lignes de plus";
  // Every pixel height of the window is tried, so a hidden row owning even a single pixel would be
  // caught.
  for (int32_t y = 0; y <= 100; ++y) {
    const TListCoord c = FGrille->MouseCoord(50, y);
    EXPECT_NE(c.Y, 2) << y;
    EXPECT_NE(c.Y, 3) << y;
  }
  EXPECT_EQ(FGrille->MouseCoord(50, 11 + 11).Y, 4) << "la ligne apres les masquees suit la ligne 1";
  EXPECT_EQ(FGrille->CellRect(1, 4).Top, 22);
}

// A separator line belongs to the cell before it: x = 81 still gives column 1, which starts at 41,
// and x = 82 gives column 2. A point outside on one axis gives -1 on both.
TEST_F(GrilleGeometrie, CelluleSousUnPoint) {
  struct TCas {
    const char* Nom;
    int32_t X, Y;
    TListCoord Attendu;
  };
  const TCas LCas[] = {
      {"origine", 0, 0, {0, 0}},
      {"dans la colonne fixe", 39, 5, {0, 0}},
      {"sur la ligne a droite de la colonne fixe", 40, 5, {0, 0}},
      {"premiere colonne defilante", 41, 5, {1, 0}},
      {"sur la ligne sous la ligne fixe", 50, 10, {1, 0}},
      {"premiere ligne defilante", 50, 11, {1, 1}},
      {"sur la ligne a droite d'une colonne", 81, 12, {1, 1}},
      {"colonne suivante", 82, 12, {2, 1}},
      {"bord droit de la fenetre", 200, 12, {4, 1}},
      {"hors de la fenetre a droite", 201, 12, {-1, -1}},
      {"hors de la fenetre en bas", 50, 101, {-1, -1}},
      {"abscisse negative", -1, 12, {-1, -1}},
  };
  for (const TCas& c : LCas) EXPECT_EQ(FGrille->MouseCoord(c.X, c.Y), c.Attendu) << c.Nom;
  FGrille->Position().SetTopLeft(3, 10);
  EXPECT_EQ(FGrille->MouseCoord(41, 11), (TListCoord{3, 10})) << "apres defilement";
  EXPECT_EQ(FGrille->MouseCoord(5, 5), (TListCoord{0, 0})) << "la partie fixe ne defile pas";
}

// Rectangles leave out the line after their last cell but include the lines between cells: columns
// 1 to 2 end at 41 + 2 x 41 - 1 = 122. An inverted range gives an empty rectangle rather than a
// swapped one.
TEST_F(GrilleGeometrie, RectanglesDeCellules) {
  struct TCas {
    const char* Nom;
    int32_t L, T, R, B;
    bool Clip;
    TRect Attendu;
  };
  const TCas LCas[] = {
      {"cellule fixe", 0, 0, 0, 0, true, TRect(0, 0, 40, 10)},
      {"premiere cellule defilante", 1, 1, 1, 1, true, TRect(41, 11, 81, 21)},
      {"bloc", 1, 1, 2, 3, true, TRect(41, 11, 122, 43)},
      {"fin inversee", 2, 1, 1, 1, true, TRect()},
      {"coupee au bord droit", 4, 1, 5, 1, true, TRect(164, 11, 200, 21)},
      {"commence trop a droite", 6, 1, 6, 1, true, TRect()},
      {"lignes coupees en bas", 1, 8, 1, 19, true, TRect(41, 88, 81, 100)},
  };
  for (const TCas& c : LCas) EXPECT_EQ(FGrille->Geometrie().BoxRect(c.L, c.T, c.R, c.B, c.Clip), c.Attendu) << c.Nom;
  // With column 3 leftmost, a block over columns 1 to 2 has nothing to show, while one over
  // columns 1 to 3 shrinks to column 3 alone, drawn right after the fixed column.
  FGrille->Position().SetTopLeft(3, 5);
  EXPECT_EQ(FGrille->Geometrie().BoxRect(1, 1, 2, 2), TRect()) << "bloc avant la colonne de gauche";
  EXPECT_EQ(FGrille->Geometrie().BoxRect(1, 5, 3, 5), TRect(41, 11, 81, 21)) << "debut ramene a la colonne de gauche";
}

TEST_F(GrilleGeometrie, PositionMaximaleEtDefilementVersUneCellule) {
  const TDrawInfoListe i = Info();
  // The last column must leave one line free on the right; the last row may overhang by one.
  EXPECT_EQ(FGrille->Geometrie().CalcMaxTopLeft({5, 19}, i), (TListCoord{3, 12}));
  // The panel's counter tells a real scroll from a request that moves nothing.
  const int LChangements = FPanneau.TopLeftChanges;
  FGrille->Position().ClampInView({3, 4});
  EXPECT_EQ(FGrille->Position().GetTopLeft(), (TListCoord{1, 1})) << "deja visible";
  EXPECT_EQ(FPanneau.TopLeftChanges, LChangements);
  // Rows 8 to 15 are eight rows, ending at 11 + 8 x 11 = 99, so 8 is the smallest top row that
  // shows row 15 whole. Both axes move here, yet the panel is told only once.
  FGrille->Position().ClampInView({5, 15});
  EXPECT_EQ(FGrille->Position().GetTopLeft(), (TListCoord{3, 8}));
  EXPECT_EQ(FPanneau.TopLeftChanges, LChangements + 1);
  FGrille->Position().ClampInView({0, 0});
  EXPECT_EQ(FGrille->Position().GetTopLeft(), (TListCoord{1, 1})) << "ramenee aux premieres cellules defilantes";
  EXPECT_EQ(FGrille->Geometrie().GetNombreVisibles(Info()), (TListCoord{2, 8}));
}

// The geometry part's walks agree with each other: every cell in view is found again at its rectangle's
// middle, and its column's and row's edges are its rectangle's; a coordinate is brought within bounds.
TEST_F(GrilleGeometrie, PartieGeometrieCoherente) {
  TGeometrieListe& G = FGrille->Geometrie();
  const TDrawInfoListe i = Info();
  for (int32_t c = 0; c <= i.LastFullVisibleCol; ++c) {
    // Columns between the fixed one and the leftmost scrolled one are out of view and have no
    // rectangle to compare; the same holds for rows below.
    if (c > 0 && c < FGrille->Position().GetLeftCol()) continue;
    for (int32_t r = 0; r <= i.LastFullVisibleRow; ++r) {
      if (r > 0 && r < FGrille->Position().GetTopRow()) continue;
      const TRect R = G.BoxRect(c, r, c, r);
      // An empty rectangle has no meaningful middle, so the test stops here instead of going on.
      ASSERT_FALSE(R.IsEmpty()) << c << "," << r;
      EXPECT_EQ(G.CelluleAuPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2, i), (TListCoord{c, r}))
          << c << "," << r;
      EXPECT_EQ(G.PositionColonne(c, i, true), R.Left) << c;
      EXPECT_EQ(G.PositionLigne(r, i, true), R.Top) << r;
    }
  }
  EXPECT_EQ(G.CelluleAuPoint(-1, 5, i), (TListCoord{-1, -1}));
  struct {
    TListCoord Avant, Apres;
  } const LCas[] = {{{-3, 4}, {1, 4}}, {{9, 40}, {5, 19}}, {{2, 0}, {2, 1}}, {{3, 3}, {3, 3}}};
  for (const auto& c : LCas) {
    TListCoord T = c.Avant;
    // Works in place, on each axis separately, with the lower bounds first: (-3, 4) becomes (1, 4)
    // because only the column is out of range.
    TGeometrieListe::RestreindreCoord(T, 1, 1, 5, 19);
    EXPECT_EQ(T, c.Apres) << c.Avant.X << "," << c.Avant.Y;
  }
}

TEST_F(GrilleGeometrie, MoletteEtZoom) {
  const TShiftState LSans;
  const TShiftState LCtrl{TShiftStateItem::ssCtrl};
  FGrille->DoMouseWheelDown(LSans);
  EXPECT_EQ(FGrille->Position().GetTopRow(), 2) << "un cran, une ligne";
  FGrille->DoMouseWheelUp(LSans);
  FGrille->DoMouseWheelUp(LSans);
  EXPECT_EQ(FGrille->Position().GetTopRow(), 1) << "pas au-dessus des lignes fixes";
  // Thirty notches are more than the grid can scroll; it stops at row 12, from which rows 12 to 19
  // just fill the window.
  for (int k = 0; k < 30; ++k) FGrille->DoMouseWheelDown(LSans);
  EXPECT_EQ(FGrille->Position().GetTopRow(), 12) << "pas au-dela de la derniere position";
  // The bar stays inactive for the Ctrl notch below too, which shows that zooming does not depend
  // on it.
  FPanneau.Verticale = false;
  FGrille->DoMouseWheelUp(LSans);
  EXPECT_EQ(FGrille->Position().GetTopRow(), 12) << "barre verticale inactive";
  // Ctrl zooms: level 5 at most, then back to the heights before the zoom.
  FGrille->DoMouseWheelUp(LCtrl);
  EXPECT_EQ(FGrille->Position().GetTopRow(), 12);
  EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 2);
  EXPECT_GT(FGrille->Tailles().GetDefaultRowHeight(), 10);
  for (int k = 0; k < 5; ++k) FGrille->Zoom().ChangerZoom(1);
  EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 5);
  const int32_t LHauteur5 = FGrille->Tailles().GetDefaultRowHeight();
  FGrille->Zoom().ChangerZoom(1);
  EXPECT_EQ(FGrille->Tailles().GetDefaultRowHeight(), LHauteur5);
  // Changing the row count drops the zoom, so the default height returns to 10 instead of staying
  // at the level 5 height.
  FGrille->Tailles().SetRowCount(30);
  EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 1);
  EXPECT_EQ(FGrille->Tailles().GetDefaultRowHeight(), 10);
}

// Sends real Qt events, so the path from the event to scrolling or zooming is covered, unlike the
// direct calls of the previous test. One notch is an angle of 120, negative when turning down.
TEST_F(GrilleGeometrie, EvenementsDeMolette) {
  const auto Molette = [this](int ACrans, Qt::KeyboardModifiers AModificateurs) {
    QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120 * ACrans), Qt::NoButton, AModificateurs,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(FGrille, &e);
    return e.isAccepted();
  };
  EXPECT_TRUE(Molette(-2, Qt::NoModifier));
  EXPECT_EQ(FGrille->Position().GetTopRow(), 3) << "deux crans, deux lignes";
  Molette(1, Qt::NoModifier);
  EXPECT_EQ(FGrille->Position().GetTopRow(), 2);
  Molette(1, Qt::ControlModifier);
  EXPECT_EQ(FGrille->Position().GetTopRow(), 2);
  EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 2) << "Ctrl zoome";
}

// Row heights do not all grow by the same factor: the ordinary row 2 follows GetFacteurZoom, the
// 60-pixel row 4 follows GetFacteurZoomGrand. Results are rounded to the nearest pixel.
TEST_F(GrilleGeometrie, ZoomDesHauteursIndividuelles) {
  FGrille->Tailles().SetRowHeights(3, 0);
  FGrille->Tailles().SetRowHeights(4, 60);
  FGrille->Zoom().ChangerZoom(2);
  EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 3);
  EXPECT_GT(FGrille->Zoom().GetFacteurZoom(), 1.0);
  EXPECT_EQ(FGrille->Zoom().GetSeuilZoom(), (4 + FGrille->GetTailleCaractere().cy) * 2) << "marge du texte a 96 DPI";
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(3), 0) << "une ligne masquee le reste";
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(2), std::lround(10 * FGrille->Zoom().GetFacteurZoom()));
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(4), std::lround(60 * FGrille->Zoom().GetFacteurZoomGrand()));
  // Going down five levels from 3 stops at 1.
  FGrille->Zoom().ChangerZoom(-5);
  EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 1);
  FGrille->Zoom().AnnulerZoom();
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(4), 60);
  FGrille->Zoom().ChangerZoom(1);
  // Written while zoomed: the other rows must return to their heights before the zoom, and the
  // restoring must not overwrite the 12 just set.
  FGrille->Tailles().SetRowHeights(5, 12);
  EXPECT_EQ(FGrille->Zoom().GetNiveauZoom(), 1) << "une hauteur ecrite annule le zoom";
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(4), 60);
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(5), 12);
}

TEST_F(GrilleGeometrie, ColonnesEtAbscisses) {
  Colonnes({u"A", u"B", u"C"}, 40);
  EXPECT_EQ(FGrille->TablesColonnes().GetXColonne(u"A"), 1);
  EXPECT_EQ(FGrille->TablesColonnes().GetXColonne(u"C"), 1 + 2 * 41);
  // An unknown name gives the position after the last column, 1 + 3 x 41 = 124, so a caller cannot
  // take it for a column's start.
  EXPECT_EQ(FGrille->TablesColonnes().GetXColonne(u"Z"), 1 + 3 * 41) << "nom absent : toute la largeur";
  EXPECT_EQ(FGrille->TablesColonnes().GetNomColonneEnX(-1), u"");
  EXPECT_EQ(FGrille->TablesColonnes().GetNomColonneEnX(41), u"A");
  EXPECT_EQ(FGrille->TablesColonnes().GetNomColonneEnX(42), u"B");
  // Past the last column this lookup still answers with the last name, whereas ColonneALaPosition
  // below gives a null pointer, which its callers must expect.
  EXPECT_EQ(FGrille->TablesColonnes().GetNomColonneEnX(5000), u"C");
  Info();
  EXPECT_EQ(FGrille->Geometrie().ColonneALaPosition(45), FGrille->TablesColonnes().ColonneParNom(u"B"));
  EXPECT_EQ(FGrille->Geometrie().ColonneALaPosition(400), nullptr);
  FGrille->Tailles().SetColonneCoche(true);
  EXPECT_EQ(FGrille->TablesColonnes().LargeurColonneCoche(), 41);
}

}  // namespace
