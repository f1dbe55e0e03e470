// The column model of the selection list alone, without its list: widths,
// names, ranks and grid columns as the options show the check column, the
// panel's order taken back, and the sort columns.
#include "lists_qt/ModeleColonnesSelec.h"

#include <gtest/gtest.h>

namespace {

TEST(ModeleColonnesSelec, LargeursEtNoms) {
  TOptionsListeSelec o;
  TModeleColonnesSelec m(o);
  EXPECT_EQ(m.Definir({4, 5, 6, 7}, {3, -12, 0, 25}, {7}, {u"Nom"_s}, 144), 0);
  EXPECT_EQ(m.ColonnesDefinies(), (std::vector<int32_t>{4, 5, 6, 7}));
  EXPECT_EQ(m.ColonnesAffichees(), (std::vector<int32_t>{4, 5, 6}));
  // Under 10 pixels a declared width takes 10, keeping its sign; scaled from 96 to 144 DPI.
  EXPECT_EQ(m.LargeurDeclaree(4), 10);
  EXPECT_EQ(m.LargeurCourante(4), 15);
  EXPECT_EQ(m.LargeurCourante(5), -18);
  EXPECT_EQ(m.LargeurDeclaree(6), 0);
  EXPECT_EQ(m.LargeurDeclaree(99), 0);
  EXPECT_EQ(m.DernierePonderee(), 7);
  EXPECT_EQ(m.GetNomColonne(4), u"Nom");
  EXPECT_EQ(m.GetNomColonne(5), u"TListeSelec_5");
  m.NomClasseListe = u"TAutre"_s;
  EXPECT_EQ(m.NumeroColonneDeNom(u"TAutre_6"_s), 6);
  EXPECT_EQ(m.GetNomColonne(-1), u"Check");
  m.SetLargeurCourante(4, 40);
  EXPECT_EQ(m.LargeurCourante(4), 40);
  EXPECT_EQ(m.LargeurDeclaree(4), 10);
  m.Definir({1}, {-20}, {}, {}, 96);
  EXPECT_EQ(m.DernierePonderee(), -1);
}

TEST(ModeleColonnesSelec, ColonnesDeGrilleSelonLaColonneDeCoche) {
  TOptionsListeSelec o;
  TModeleColonnesSelec m(o);
  m.Definir({5, 6, 7}, {10, 10, 10}, {6}, {}, 96);
  struct TCas {
    uint32_t Options;
    int32_t GrilleDe7, ContenuEn0, ContenuEn1, RangDe1;
  };
  // The model reads the options at each question: a change of the list's options shows at once.
  for (const TCas& c : {TCas{0, 1, 5, 7, 1}, TCas{olsColonneCoche, 2, -1, 5, 0}}) {
    o = TOptionsListeSelec::Deriver(c.Options);
    EXPECT_EQ(m.ColonneContenuVersColonneGrille(7), c.GrilleDe7) << c.Options;
    EXPECT_EQ(m.ColonneContenuVersColonneGrille(6), -1) << c.Options;
    EXPECT_EQ(m.ColonneContenuDeRang(0), c.ContenuEn0) << c.Options;
    EXPECT_EQ(m.ColonneContenuDeRang(1), c.ContenuEn1) << c.Options;
    EXPECT_EQ(m.ColonneGrilleVersRang(1), c.RangDe1) << c.Options;
  }
  // The panel's order taken back: ranks follow it.
  m.Remplacer({7, 5, 6}, {7, 6});
  EXPECT_EQ(m.RangColonneAffichee(6), 1);
  EXPECT_EQ(m.RangColonneAffichee(5), -1);
  EXPECT_EQ(m.ColonneTriDeRang(2, -1), 7);  // the check column first, then the defined order
}

TEST(ModeleColonnesSelec, ColonnesDeTriGardeesSurLesColonnesAffichees) {
  TOptionsListeSelec o;
  TModeleColonnesSelec m(o);
  EXPECT_FALSE(m.EstTrie());
  m.SetColonnesTri(2, 3);
  EXPECT_EQ(m.Definir({1, 2, 3}, {}, {2, 3}, {}, 96), 2 | 4);
  EXPECT_EQ(m.GetTriPrimaire(), 1);
  EXPECT_EQ(m.GetTriSecondaire(), 2);
  m.SetColonnesTri(-1, 3);
  EXPECT_EQ(m.Definir({1, 2, 3}, {}, {3}, {}, 96), 0);  // not sorted: nothing moves
  EXPECT_EQ(m.GetTriSecondaire(), 3);
}

}  // namespace
