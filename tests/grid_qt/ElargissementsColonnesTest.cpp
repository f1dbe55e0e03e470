/*
 * Checks how extra width is shared among named columns in proportion to coefficients, with
 * optional caps. The table-driven test fills a fresh table per case, spreads the space over the
 * fixture's grid and compares both the total handed out and the resulting column widths. A second
 * test looks at the table alone: what it accepts, the priority it computes and how it empties.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "SupportGrille.h"
#include "grid_qt/ElargissementsColonnes.h"

using namespace grille_essai;

namespace {

using ElargissementsColonnes = GrilleEssai;

TEST_F(ElargissementsColonnes, Exemples) {
  struct TEntree {
    const char16_t* Nom;
    // A maximum of 0 means no cap; a negative one gets the entry refused.
    int32_t Coeff, Maximum;
  };
  struct TCas {
    const char* Quoi;
    std::vector<TEntree> Entrees;
    std::vector<const char16_t*> Masquees;
    int32_t Espace;
    // Width actually handed out, which is below Espace when caps bind: 5 + 7 = 12 out of 100.
    int32_t Resultat;
    std::vector<int32_t> Largeurs;  // A, B, C after (each 50 before)
  };
  // Shares match dividing what is left by the coefficients left: 10 over three equal columns gives
  // 10/3 = 3, then 7/2 = 3, then 4.
  const std::vector<TCas> LCas = {
      {"1 et 3 sans maximum", {{u"A", 1, 0}, {u"B", 3, 0}}, {}, 100, 100, {75, 125, 50}},
      {"le plafonne est servi d'abord", {{u"A", 1, 0}, {u"B", 1, 10}}, {}, 100, 100, {140, 60, 50}},
      {"colonne masquee exclue", {{u"A", 1, 0}, {u"C", 1, 0}}, {u"C"}, 100, 100, {150, 50, 50}},
      {"tout plafonne", {{u"A", 1, 5}, {u"B", 2, 7}}, {}, 100, 12, {55, 57, 50}},
      {"coefficient nul ou negatif refuse", {{u"A", 0, 0}, {u"B", -2, 0}}, {}, 100, 0, {50, 50, 50}},
      {"maximum negatif refuse", {{u"A", 1, -1}, {u"B", 1, 0}}, {}, 100, 100, {50, 150, 50}},
      {"espace negatif", {{u"A", 1, 0}}, {}, -40, 0, {50, 50, 50}},
      {"arrondi vers zero", {{u"A", 1, 0}, {u"B", 1, 0}, {u"C", 1, 0}}, {}, 10, 10, {53, 53, 54}},
      {"sans debordement",
       {{u"A", INT_MAX, 0}, {u"B", INT_MAX, 0}},
       {},
       INT_MAX,
       INT_MAX,
       {50 + INT_MAX / 2, 50 + (INT_MAX - INT_MAX / 2), 50}},
      {"nom inconnu", {{u"Z", 1, 0}}, {}, 100, 0, {50, 50, 50}},
      {"nom donne deux fois", {{u"A", 1, 0}, {u"A", 1, 0}}, {}, 100, 100, {150, 50, 50}},
  };
  for (const TCas& c : LCas) {
    // Widths and hidden flags persist in the grid, so each case rebuilds its columns.
    FGrille->TablesColonnes().ViderColonnes();
    Colonnes({u"A", u"B", u"C"});
    for (const char16_t* m : c.Masquees) FGrille->TablesColonnes().SetColonneAffichee(String(m), false);
    TTableElargissementsColonnes T;
    for (const TEntree& e : c.Entrees) T.DefinirElargissement(e.Nom, e.Coeff, e.Maximum);
    EXPECT_EQ(T.Elargir(*FGrille, c.Espace), c.Resultat) << c.Quoi;
    const std::vector<int32_t> LLargeurs = {FGrille->TablesColonnes().GetLargeurColonne(u"A"_s),
                                            FGrille->TablesColonnes().GetLargeurColonne(u"B"_s),
                                            FGrille->TablesColonnes().GetLargeurColonne(u"C"_s)};
    EXPECT_EQ(LLargeurs, c.Largeurs) << c.Quoi;
  }
}

TEST(TableElargissements, DefinirEtVider) {
  TTableElargissementsColonnes T;
  T.DefinirElargissement(u"A"_s, 0, 0);
  EXPECT_EQ(T.Count(), 0);
  for (int32_t i = 0; i < 6; ++i) T.DefinirElargissement(u"A"_s, 2, 4 * i);
  EXPECT_EQ(T.Count(), 6);
  // The vector is longer than Count(), so its size doesn't tell how many entries are defined.
  EXPECT_EQ(T.Colonnes().size(), 10u);
  EXPECT_EQ(T.Colonnes()[0].Priorite, std::numeric_limits<double>::infinity());
  // Priority is maximum over coefficient: 4 * 3 / 2 = 6; the uncapped first entry gets infinity.
  EXPECT_EQ(T.Colonnes()[3].Priorite, 6.0);
  T.Clear();
  EXPECT_EQ(T.Count(), 0);
  EXPECT_TRUE(T.Colonnes().empty());
}

}  // namespace
