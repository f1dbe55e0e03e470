/*
 * Tests where a sort cursor settles when the column asked for is taken, hidden or refused, and how
 * a label wrapper passes its settings on. Both cursors share one panel and one grid, so the cursor
 * tests steer the outcome by moving the other cursor, hiding columns in the grid or setting the
 * panel's fixed columns and vetoes. State carries over from step to step within a test, so the
 * order of calls matters.
 */
#include "grid_qt/CurseurTri.h"

#include <gtest/gtest.h>

#include "SupportGrille.h"
#include "controls/Label.h"
#include "grid_qt/InfosLibelle.h"

using namespace grille_essai;

namespace {

// Columns A to E shown, two cursors: cursor 2 on C.
class GrilleCurseurs : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    Colonnes({u"A", u"B", u"C", u"D", u"E"});
    FCurseur1.Init(1, &FPanneau, FGrille);
    FCurseur2.Init(2, &FPanneau, FGrille);
    FPanneau.Curseurs = {&FCurseur1, &FCurseur2};
    FCurseur2.SetNumeroColonne(3);
  }
  TCurseurTri FCurseur1, FCurseur2;
};

TEST_F(GrilleCurseurs, ColonneDeLAutreCurseurRefusee) {
  ASSERT_EQ(FCurseur2.GetNomColonne(), u"C");
  FCurseur1.SetNumeroColonne(3);
  EXPECT_EQ(FCurseur1.GetNomColonne(), u"B") << "la plus proche a gauche";
  // Moving cursor 2 to A frees C and sets up the case where nothing lies to the left of the column
  // asked for.
  FCurseur2.SetNumeroColonne(1);
  FCurseur1.SetNumeroColonne(5);
  ASSERT_EQ(FCurseur1.GetNomColonne(), u"E");
  FCurseur1.SetNumeroColonne(1);
  EXPECT_EQ(FCurseur1.GetNomColonne(), u"B") << "a droite faute de colonne a gauche";
  EXPECT_EQ(FCurseur1.GetSensTri(), 1);
  // Columns run from 1 to 5 here; 0 and 9 leave the cursor on B instead of sending it to the
  // nearest end.
  FCurseur1.SetNumeroColonne(0);
  FCurseur1.SetNumeroColonne(9);
  EXPECT_EQ(FCurseur1.GetNomColonne(), u"B") << "numeros hors limites sans effet";
}

TEST_F(GrilleCurseurs, ColonnesMasqueesEtFixesADroite) {
  FGrille->TablesColonnes().SetColonneAffichee(u"D", false);
  EXPECT_FALSE(FCurseur1.ColonneAcceptable(4));
  FPanneau.FixesDroite = {4};
  EXPECT_TRUE(FCurseur1.ColonneAcceptable(4)) << "colonne fixe a droite";
  // D must be unacceptable again, or the search that starts from E below could stop on it before
  // reaching B.
  FPanneau.FixesDroite.clear();
  FCurseur1.SetNomColonne(u"E");
  ASSERT_EQ(FCurseur1.GetNomColonne(), u"E");
  // Hiding its column moves the cursor to the nearest shown column (D is hidden, C is cursor 2's).
  FGrille->TablesColonnes().SetColonneAffichee(u"E", false);
  EXPECT_EQ(FCurseur1.GetNomColonne(), u"B");
  // The screen's veto skips a candidate.
  FPanneau.AvecVeto = true;
  FPanneau.Refuses = {u"B"};
  FCurseur1.SetNomColonne(u"E");
  EXPECT_EQ(FCurseur1.GetNomColonne(), u"A") << "E et D masquees, C prise, B refusee";
}

TEST_F(GrilleCurseurs, LibellesDuPanneau) {
  std::unique_ptr<TKVLabel> LLabel(Creer<TKVLabel>(nullptr));
  TInfosLibelle i(&FPanneau, LLabel.get());
  EXPECT_TRUE(i.GetAutomatique());
  EXPECT_EQ(i.GetCustomColor(), clNone);
  i.SetCaption(u"12 lignes");
  EXPECT_EQ(LLabel->GetCaption(), u"12 lignes");
  i.SetHint(u"Aide");
  EXPECT_EQ(i.GetHint(), u"Aide");
  i.SetFontColor(clRed);
  // Repeating the colour must not ask for another refresh.
  i.SetFontColor(clRed);
  EXPECT_EQ(FPanneau.RafraichissementsLibelles, 1) << "la meme couleur deux fois";
  i.SetCustomColor(clBlue);
  EXPECT_EQ(FPanneau.RafraichissementsLibelles, 2);
  i.SetVisible(false);
  EXPECT_FALSE(LLabel->GetVisible());
}

}  // namespace
