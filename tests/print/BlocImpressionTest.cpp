/*
 * Checks how copies are laid out in a grid, how a block counts its lines from a movable reference,
 * how columns place cells inside it, and how rectangles reserved for page numbers are looked up. A
 * block gets its rectangle from Reset before lines or columns are set, and a later Reset drops the
 * columns. Reference positions count from the block's top, while the rectangles returned use the
 * coordinates given to Reset.
 */
#include <gtest/gtest.h>

#include "print/BlocImpression.h"

namespace {
TEST(BlocImpression, RepartirBlocs) {
  TRepartiteurBloc R;
  // Counts outside 1 to 64 (0, 65, -3) fall back to a single cell. Others get a grid that may have
  // spare places: 7 copies take 2 by 4, leaving one empty.
  struct Cas {
    int32_t Copies;
    TSize Portrait;
  } LCas[] = {{0, {1, 1}},  {1, {1, 1}},  {2, {1, 2}},  {3, {1, 3}},  {4, {2, 2}},  {5, {2, 3}},
              {6, {2, 3}},  {7, {2, 4}},  {8, {2, 4}},  {9, {3, 3}},  {10, {2, 5}}, {11, {3, 4}},
              {12, {3, 4}}, {13, {3, 5}}, {15, {3, 5}}, {16, {4, 4}}, {17, {3, 6}}, {18, {3, 6}},
              {19, {4, 5}}, {20, {4, 5}}, {21, {5, 5}}, {25, {5, 5}}, {26, {6, 6}}, {36, {6, 6}},
              {37, {7, 7}}, {49, {7, 7}}, {50, {8, 8}}, {64, {8, 8}}, {65, {1, 1}}, {-3, {1, 1}}};
  for (const Cas& c : LCas) {
    EXPECT_EQ(R.RepartirBlocs(c.Copies, false), c.Portrait) << c.Copies;
    EXPECT_EQ(R.RepartirBlocs(c.Copies, true), (TSize{c.Portrait.cy, c.Portrait.cx})) << c.Copies;
  }
  EXPECT_EQ(R.RepartirBlocs(7, true), (TSize{4, 2}));
  auto LExacts = R.NbExactsPourRepartirBlocs();
  for (int32_t n = 1; n <= 64; ++n) {
    TSize g = R.RepartirBlocs(n, false);
    // The set must list exactly the counts that fill their grid: 8 does with 2 by 4, 7 does not.
    EXPECT_EQ(LExacts.count(uint8_t(n)) == 1, g.cx * g.cy == n) << n;
  }
}

TEST(BlocImpression, LignesEtReferenceDuBloc) {
  TBlocImpression B;
  B.Reset(nullptr, TRect(10, 50, 210, 350));
  EXPECT_EQ(B.GetHauteurCellule(), 300);
  EXPECT_EQ(B.GetNbLignesLibres(), 1);
  B.SetHauteurCellule(20);
  EXPECT_EQ(B.GetNbLignesLibres(), 15);
  B.AvancerLigneRef(5, true);
  EXPECT_EQ(B.GetPosLigneRef(), 100);
  EXPECT_EQ(B.GetNumLigneRef(), 5);
  EXPECT_EQ(B.GetNbLignesLibres(), 10);
  EXPECT_EQ(B.PremierPixelYLibre(), 150);
  EXPECT_EQ(B.GetLignes(5, 2), TRect(10, 150, 210, 190));
  EXPECT_EQ(B.GetLignes(7, 1), TRect(10, 190, 210, 210));
  B.AvancerLigneRef(3, false);
  EXPECT_EQ(B.GetNumLigneRef(), 5) << "line numbers stay relative to the earlier reference";
  EXPECT_EQ(B.GetPosLigneRef(), 160);
  EXPECT_EQ(B.GetLignes(5, 1).Top, 210);

  TBlocImpression R;
  R.Reset(nullptr, TRect(0, 0, 100, 300));
  R.SetReserve(30);
  R.SetPosLigneRef(100);
  // A height of -1 takes all that is left: 300 minus the position 100 and the reserve 30 gives
  // 170.
  R.SetHauteurCellule(-1);
  EXPECT_EQ(R.GetHauteurCellule(), 170);
}

class TColonnesFixes : public TColonnesImprimable {
 public:
  int32_t GetNbColonnes() const override { return 4; }
  int32_t PositionColonne(int32_t ANumCol) const override { return ANumCol * 25; }
};

TEST(BlocImpression, CellulesDesColonnes) {
  TBlocImpression B;
  B.Reset(nullptr, TRect(100, 0, 200, 100));
  B.SetHauteurCellule(10);
  B.DefinirColonnes(std::make_unique<TColonnesFixes>());
  EXPECT_EQ(B.GetCellulesParNombre(2, 1, 1, 2), TRect(125, 20, 175, 30));
  // A column count of -1 runs to the block's right edge: column 3 starts at 100 + 75 = 175 and the
  // cells end at 200.
  EXPECT_EQ(B.GetCellulesParNombre(0, 3, 2, -1), TRect(125 + 50, 0, 200, 20));
  EXPECT_EQ(B.GetLignes(1, 1), TRect(100, 10, 200, 20));
  B.Reset(nullptr, TRect(0, 0, 10, 10));
  EXPECT_EQ(B.GetColonnes(), nullptr) << "Reset drops the layout";
}

TEST(BlocImpression, ReservationsDeNumerosDePage) {
  TReservationRectsNumeroPage R;
  EXPECT_EQ(R.Police.Nom, u"Arial");
  EXPECT_EQ(R.Police.TailleSouhaitee, 8);
  EXPECT_EQ(R.Police.TailleMin, 3);
  EXPECT_EQ(R.Alignement, taRightJustify);
  EXPECT_TRUE(R.AvecPageTotale && R.LibellePage);
  EXPECT_FALSE(R.AvecPageDeDocumentUnique);
  EXPECT_EQ(R.GetDernierRect(), TRect());
  R.SetDernierRect(TRect(1, 1, 2, 2));
  // The last rectangle is kept apart from the numbered entries, so it does not count.
  EXPECT_EQ(R.Count(), 0);
  R.Ajouter(2, TRect(0, 0, 10, 10));
  R.Ajouter(3, TRect(0, 0, 30, 30));
  R.Ajouter(2, TRect(0, 0, 20, 20));
  EXPECT_EQ(R.GetRectPageNumero(2), TRect(0, 0, 10, 10)) << "the first couple wins";
  EXPECT_EQ(R.GetRectPageNumero(4), TRect());
  R.SetDernierRect(TRect(5, 5, 6, 6));
  EXPECT_EQ(R.GetDernierRect(), TRect(5, 5, 6, 6));
  EXPECT_EQ(R.StrPage(), u"Page");
  R.Vider();
  EXPECT_EQ(R.Count(), 0);
}
}  // namespace
