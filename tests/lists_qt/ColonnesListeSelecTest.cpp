// The column model of the selection list without window: declared widths,
// the width distribution, names and ranks, the sort columns and the type-ahead
// search.
#include <gtest/gtest.h>

#include "SupportListeSelec.h"
#include "lists_qt/RepartitionLargeursSelec.h"

using namespace liste_selec_essai;

namespace {

// The function returns the widths to give the panel, with -1 for a column it leaves alone, and
// updates the current widths in place. The two can differ: the last column's current width may
// take the rounding remainder while the panel gets the rounded share.
TEST(RepartitionLargeursSelec, Table) {
  struct TCas {
    const char* Nom;
    TParametresRepartitionSelec P;
    std::vector<int32_t> Declarees, Courantes;
    std::vector<int32_t> Panneau, CourantesApres;
  };
  // Positive widths are weights and negative ones fixed pixels at 96 dpi. At 144 dpi, -100 becomes
  // 150, which leaves 250 of 400 to the weighted column. Halves round to even: 25 over two gives
  // 12 and 12, with 13 as the last current width; 27 gives 14, then 13 because the total is
  // capped. With weights 100, 1 and 10 over 110, the first gets 99 and the second falls under 10
  // pixels, which stops the distribution.
  const TCas LCas[] = {
      {"poids egaux", {.Largeur = 300, .Total = true}, {1, 1, 1}, {0, 0, 0}, {100, 100, 100}, {100, 100, 100}},
      {"poids 1 et 2", {.Largeur = 300, .Total = true}, {10, 20}, {0, 0}, {100, 200}, {100, 200}},
      {"partie fixe retiree", {.Largeur = 330, .LargeurFixe = 30}, {1, 1}, {0, 0}, {150, 150}, {150, 150}},
      {"largeur fixe negative prise d'abord",
       {.Largeur = 300, .Total = true},
       {-100, 10, 10},
       {-100, 0, 0},
       {-1, 100, 100},
       {-100, 100, 100}},
      {"largeur 0 : aucune part", {.Largeur = 200, .Total = true}, {0, 10}, {0, 0}, {-1, 200}, {0, 200}},
      {"premiere part sous 10 pixels : rien ne change",
       {.Largeur = 25, .Total = true},
       {1, 1, 8},
       {0, 0, 0},
       {-1, -1, -1},
       {0, 0, 0}},
      {"moities vers le pair inferieur", {.Largeur = 25, .Total = true}, {5, 5}, {0, 0}, {12, 12}, {12, 13}},
      {"moities vers le pair superieur, total borne",
       {.Largeur = 27, .Total = true},
       {1, 1},
       {0, 0},
       {14, 13},
       {14, 13}},
      {"arrondis et difference a la derniere",
       {.Largeur = 100, .Total = true},
       {1, 1, 1},
       {0, 0, 0},
       {33, 33, 33},
       {33, 33, 34}},
      {"part sous 10 pixels : arret",
       {.Largeur = 110, .Total = true},
       {100, 1, 10},
       {0, 0, 0},
       {99, -1, -1},
       {99, 0, 0}},
      {"trop etroit pour une colonne : rien ne change", {.Largeur = 8, .Total = true}, {10}, {55}, {-1}, {55}},
      {"minimum du cadre",
       {.Largeur = 50, .LargeurFixe = 20, .LargeurMinCadre = 220},
       {1, 1},
       {0, 0},
       {100, 100},
       {100, 100}},
      {"depuis les largeurs courantes",
       {.Largeur = 300, .Total = true, .DepuisCourantes = true},
       {1, 1},
       {50, 100},
       {100, 200},
       {100, 200}},
      {"fixe a 144 dpi", {.Largeur = 400, .Total = true, .PPI = 144}, {-100, 1}, {-150, 0}, {-1, 250}, {-150, 250}},
  };
  for (const TCas& c : LCas) {
    // Copied because the function writes into it and the table is const.
    std::vector<int32_t> LCourantes = c.Courantes;
    EXPECT_EQ(RepartirLargeursSelec(c.P, c.Declarees, LCourantes), c.Panneau) << c.Nom;
    EXPECT_EQ(LCourantes, c.CourantesApres) << c.Nom;
  }
}

class ColonnesSelec : public ::testing::Test {
 protected:
  void Charger(int32_t n, uint32_t AOptions) {
    FContenu->Nombre = n;
    ASSERT_TRUE(FListe.ChargerContenu(FContenu.Get(), AOptions));
  }
  TRef<TContenuEssai> FContenu = NouveauRef<TContenuEssai>();
  TNoyauEssai FListe;
};

TEST_F(ColonnesSelec, LargeursDeclarees) {
  FListe.PPI = 192;
  // Column 10 is hidden, and column 9 has width 0 but remains among the shown ones. The current
  // widths are the declared ones at 192 dpi, so a declared 10 becomes 20, and the sign that marks
  // a fixed width is kept.
  EXPECT_EQ(FListe.DefinirModeleColonnes({7, 8, 9, 10}, {5, -5, 0, 40}, {10}, {}, 192), 0);
  EXPECT_EQ(FListe.Colonnes().LargeurDeclaree(7), 10);
  EXPECT_EQ(FListe.Colonnes().LargeurDeclaree(8), -10);
  EXPECT_EQ(FListe.Colonnes().LargeurDeclaree(9), 0);
  EXPECT_EQ(FListe.Colonnes().LargeurCourante(7), 20);
  EXPECT_EQ(FListe.Colonnes().LargeurCourante(8), -20);
  EXPECT_EQ(FListe.Colonnes().ColonnesAffichees(), (std::vector<int32_t>{7, 8, 9}));
  EXPECT_EQ(FListe.Colonnes().GetNomColonne(7), u"TListeSelec_7");
  // Number -1 stands for the check column, which has a name of its own. An unknown name also gives
  // -1 in the opposite direction.
  EXPECT_EQ(FListe.Colonnes().GetNomColonne(-1), u"Check");
  EXPECT_EQ(FListe.Colonnes().NumeroColonneDeNom(u"TListeSelec_10"_s), 10);
  EXPECT_EQ(FListe.Colonnes().NumeroColonneDeNom(u"X"_s), -1);
  // The frame's minimal width goes to the last weighted column.
  FListe.MinCadre = 200;
  FListe.DefinirModeleColonnes({1, 2, 3}, {20, 30, -20}, {}, {u"Nom"_s, u"Prenom"_s, u"Age"_s}, 96);
  EXPECT_EQ(FListe.Colonnes().GetNomColonne(2), u"Prenom");
  EXPECT_EQ(FListe.GetLargeurOptimale(), 200);
  // Columns 1 and 3 keep their 20 pixels, and column 2, the last one with a weight, takes what
  // remains of the 200 after them and the fixed part.
  EXPECT_EQ(FListe.Colonnes().LargeurCourante(2), 200 - FListe.GetLargeurFixe() - 20 - 20);
}

TEST_F(ColonnesSelec, RangsEtColonnesDeGrille) {
  FListe.DefinirModeleColonnes({5, 6, 7}, {10, 10, 10}, {6}, {}, 96);
  Charger(1, olsColonneCoche);
  // Ranks count shown columns from 0, so with 6 hidden, 7 has rank 1. The check column takes the
  // first place in the grid and moves it to 2.
  EXPECT_EQ(FListe.Colonnes().RangColonneAffichee(7), 1);
  EXPECT_EQ(FListe.Colonnes().RangColonneAffichee(6), -1);
  EXPECT_EQ(FListe.ColonneContenuVersColonneGrille(7), 2);
  EXPECT_EQ(FListe.Colonnes().ColonneContenuDeRang(0), -1);
  EXPECT_EQ(FListe.Colonnes().ColonneContenuDeRang(1), 5);
  EXPECT_EQ(FListe.Colonnes().ColonneContenuDeRang(3), -1);
  // Sort ranks also count hidden columns, in declared order, and the check column takes one. Rank
  // 3 is therefore 6 here and 7 below, where there is no check column. A rank outside the list
  // returns the second argument.
  EXPECT_EQ(FListe.Colonnes().ColonneTriDeRang(3, -1), 6);
  EXPECT_EQ(FListe.Colonnes().ColonneTriDeRang(9, 5), 5);
  Charger(1, 0);
  EXPECT_EQ(FListe.ColonneContenuVersColonneGrille(7), 1);
  EXPECT_EQ(FListe.Colonnes().ColonneContenuDeRang(0), 5);
  EXPECT_EQ(FListe.Colonnes().ColonneTriDeRang(3, -1), 7);
}

TEST_F(ColonnesSelec, TriSurColonnesMasquees) {
  struct TCas {
    const char* Nom;
    std::vector<int32_t> Colonnes, Masquees;
    int32_t Primaire, Secondaire;
    int32_t Drapeaux, PrimaireApres, SecondaireApres;
  };
  // A sort column that isn't shown is replaced: the primary by the first shown column, the
  // secondary by the first one that isn't the primary. Bit 2 reports the first change and bit 4
  // the second. With a single column nothing is left for the secondary, which becomes -1; an
  // unsorted list stays unsorted.
  const TCas LCas[] = {
      {"tri visible", {1, 2, 3}, {}, 2, 3, 0, 2, 3},
      {"primaire masquee", {1, 2, 3}, {2}, 2, 3, 2, 1, 3},
      {"secondaire masquee", {1, 2, 3}, {3}, 2, 3, 4, 2, 1},
      {"secondaire masquee sur la primaire : la deuxieme", {1, 2, 3}, {3}, 1, 3, 4, 1, 2},
      {"une seule colonne : plus de secondaire", {1}, {}, 1, 5, 4, 1, -1},
      {"non trie", {1, 2}, {1}, -1, -1, 0, -1, -1},
  };
  for (const TCas& c : LCas) {
    // Set before the model, because defining the columns is what corrects the sort and returns the
    // flags.
    FListe.Colonnes().SetColonnesTri(c.Primaire, c.Secondaire);
    std::vector<int32_t> LLargeurs(c.Colonnes.size(), 10);
    EXPECT_EQ(FListe.DefinirModeleColonnes(c.Colonnes, LLargeurs, c.Masquees, {}, 96), c.Drapeaux) << c.Nom;
    EXPECT_EQ(FListe.Colonnes().GetTriPrimaire(), c.PrimaireApres) << c.Nom;
    EXPECT_EQ(FListe.Colonnes().GetTriSecondaire(), c.SecondaireApres) << c.Nom;
  }
}

TEST_F(ColonnesSelec, RepartirLargeursDeLaListe) {
  FListe.DefinirModeleColonnes({1, 2, 3}, {10, -30, 30}, {}, {}, 96);
  FListe.RepartirLargeurs(400, false, 0);  // options not defined yet: nothing
  EXPECT_TRUE(FListe.LargeursPanneau.empty());
  Charger(2, 0);
  // Fixed part: 3 lines + 2 (no scroll bar) = 5.
  EXPECT_EQ(FListe.GetLargeurFixe(), 5);
  // From 435, the fixed part takes 5 and column 2 takes 30. The remaining 400 is shared 10 to 30,
  // which gives 100 and 300.
  FListe.RepartirLargeurs(435, false, 0);
  // Column 2 is absent from the map because a fixed column is not sent to the panel.
  EXPECT_EQ(FListe.LargeursPanneau, (std::map<int32_t, int32_t>{{1, 100}, {3, 300}}));
  EXPECT_EQ(FListe.Colonnes().LargeurCourante(2), -30);
  // Growing the frame: the fixed column keeps its width.
  FListe.RepartirLargeurs(835, false, 0);
  EXPECT_EQ(FListe.LargeursPanneau, (std::map<int32_t, int32_t>{{1, 200}, {3, 600}}));
  // With a scroll bar, the check column and no vertical lines.
  FListe.BarreVerticale = 17;
  Charger(2, olsColonneCoche | olsSansLignesVerticales);
  // The fixed part grows from 5 to 41, and that much less is left for the weighted columns to
  // share.
  EXPECT_EQ(FListe.GetLargeurFixe(), 3 + 17 + 3 - 1 + 18 + 1);
}

TEST_F(ColonnesSelec, DeplacementsEtTaillesPermis) {
  FListe.DefinirModeleColonnes({1, 2, 3, 4}, {10, -20, 10, 10}, {}, {}, 96);
  struct TCas {
    const char* Nom;
    uint32_t Options;
    std::vector<int32_t> Verrouillees;
    int32_t De, Vers;
    bool Permis;
  };
  // De and Vers are grid ranks. With 1 and 2 locked, the block covers ranks 0 and 1: column 4 may
  // go to rank 2 but not to 1. A locked column may leave for rank 3 if the column there, 4, is
  // locked too. A check column moves all of this one rank to the right.
  const TCas LCas[] = {
      {"sans verrou ni coche", 0, {}, 0, 3, true},
      {"la colonne de coche reste", olsColonneCoche, {}, 0, 2, false},
      {"rien ne passe devant la coche", olsColonneCoche, {}, 3, 0, false},
      {"sans verrou avec coche", olsColonneCoche, {}, 1, 3, true},
      {"libre vers le bloc verrouille", 0, {1, 2}, 3, 1, false},
      {"libre apres le bloc", 0, {1, 2}, 3, 2, true},
      {"verrouillee dans le bloc", 0, {1, 2}, 1, 0, true},
      {"verrouillee hors du bloc, la suivante libre", 0, {1, 2}, 0, 3, false},
      {"verrouillee hors du bloc, la suivante verrouillee", 0, {1, 2, 4}, 0, 3, true},
      {"avec coche, rangs decales", olsColonneCoche, {1}, 4, 2, true},
      {"avec coche, vers le bloc", olsColonneCoche, {1}, 4, 1, false},
  };
  for (const TCas& c : LCas) {
    Charger(1, c.Options);
    // Set after the load, and cleared after the loop so that the size checks run without locks.
    FListe.Colonnes().ColonnesVerrouillees = c.Verrouillees;
    EXPECT_EQ(FListe.Colonnes().AutoriserDeplacement(c.De, c.Vers), c.Permis) << c.Nom;
  }
  FListe.Colonnes().ColonnesVerrouillees.clear();
  Charger(1, 0);
  EXPECT_TRUE(FListe.Colonnes().AutoriserChangerTaille(0));
  EXPECT_FALSE(FListe.Colonnes().AutoriserChangerTaille(1));  // fixed width
  EXPECT_FALSE(FListe.Colonnes().AutoriserChangerTaille(4));  // past the last shown column
}

TEST_F(ColonnesSelec, ChercherTexte) {
  FContenu->Textes = {u"Alpha"_s, u"beta"_s, u"Bêta 2"_s, u"Gamma"_s, u"Zeta"_s};
  FListe.DefinirModeleColonnes({0}, {10}, {}, {}, 96);
  Charger(5, 0);
  struct TCas {
    const char* Nom;
    String Texte;
    TypeModeRechercheSelec Mode;
    int32_t Premiere;
    int32_t Attendu;
  };
  const TCas LCas[] = {
      {"commence par, sans casse", u"BE"_s, mrsCommencePar, 0, 2},
      {"sans accents", u"beta 2"_s, mrsCommencePar, 0, 3},
      {"depuis la ligne de depart", u"b"_s, mrsCommencePar, 2, 3},
      {"rien", u"x"_s, mrsCommencePar, 0, -1},
      {"pas inferieur", u"c"_s, mrsPasInferieur, 0, 4},
      {"pas inferieur sans resultat : la derniere", u"zz"_s, mrsPasInferieur, 0, 5},
      {"texte vide", String(), mrsCommencePar, 0, -1},
  };
  for (const TCas& c : LCas) EXPECT_EQ(FListe.ChercherTexte(c.Texte, c.Mode, c.Premiere, -1), c.Attendu) << c.Nom;
  // With the check column the 0-based line, which the content hears of.
  Charger(5, olsColonneCoche);
  // The load has written to the journal, and the comparison below expects the found line alone.
  FContenu->Journal.clear();
  EXPECT_EQ(FListe.ChercherTexte(u"gam"_s), 3);
  EXPECT_EQ(FContenu->Journal, (std::vector<std::string>{"trouvee 3"}));
  // Option 0x20 and an empty list answer -1 at once.
  Charger(5, olsSansRechercheFrappe);
  // The text would match "Alpha" on the first line, so -1 here comes from the option and not from
  // a failed search.
  EXPECT_EQ(FListe.ChercherTexte(u"a"_s), -1);
  Charger(0, 0);
  EXPECT_EQ(FListe.ChercherTexte(u"a"_s), -1);
}

}  // namespace
