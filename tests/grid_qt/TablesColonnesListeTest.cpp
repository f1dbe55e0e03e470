// The grid's column tables (grid_qt/TablesColonnesListe.h) on a bare grid: the descriptors added, looked up, shown,
// hidden and moved, the grid's columns and widths that follow them, the settings' order, the edges of the columns
// shown, the creation line's order, and the descriptors' own titles and total cells.
#include <gtest/gtest.h>

#include "SupportGrille.h"
#include "drawing/OutilsCanevas.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/TablesColonnesListe.h"

using namespace grille_essai;

namespace {

using GrilleColonnes = GrilleEssai;

// Two plain columns are added, then a third whose width is marked as coming from the settings. The
// checks tell two bases apart: a column's number starts at 1 and is what AjouterColonne returns,
// while ColonneAffichee and the grid's widths take a rank from 0.
TEST_F(GrilleColonnes, AjoutNumeroteEtAffiche) {
  auto LLue = TInfoColonne::CreateNom(u"C", 50, String());
  LLue->Largeur = 123;
  // Without this mark nothing would tell 123 from a width to be replaced; with it, the width
  // survives the addition and ends up in grid column 2.
  LLue->SetLargeurLuePersistance();
  FGrille->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"A", 50, String()));
  FGrille->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"B", 60, String()));
  // Ownership passes to the tables here and LLue is null afterwards, so the later checks reach the
  // column through ColonneAffichee.
  EXPECT_EQ(FGrille->TablesColonnes().AjouterColonne(std::move(LLue)), 3);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"C"}));
  EXPECT_EQ(FGrille->Tailles().GetColCount(), 3);
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(FGrille->TablesColonnes().ColonneAffichee(n - 1)->Numero, n);
  EXPECT_EQ(FGrille->TablesColonnes().ColonneAffichee(0)->GetGrille(), FGrille);
  // Widths at 96 DPI, a width read from the settings kept.
  EXPECT_EQ(FGrille->Tailles().GetColWidths(0), 50);
  EXPECT_EQ(FGrille->Tailles().GetColWidths(1), 60);
  EXPECT_EQ(FGrille->Tailles().GetColWidths(2), 123);
  EXPECT_EQ(FGrille->TablesColonnes().OrdreEditionCreation().Items(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(GrilleColonnes, RecherchesParNumeroEtNom) {
  Colonnes({u"A", u"B", u"C"});
  const TTableInfoColonneOrdreCreation& t = FGrille->TablesColonnes().ColonnesCreation();
  EXPECT_EQ(t.GetByNumero(0), nullptr);
  EXPECT_EQ(t.GetByNumero(4), nullptr);
  EXPECT_EQ(t.GetByNumero(2)->Nom, u"B");
  EXPECT_EQ(t.GetByNom(u"b"), nullptr) << "le nom respecte la casse";
  // Hiding B separates the shown ranks from the ordered ones. In the cases below C is second among
  // the shown columns but keeps ordered rank 3, and B keeps ordered rank 2.
  FGrille->TablesColonnes().SetColonneAffichee(2, false);
  struct TCas {
    const char* Nom;
    int32_t Obtenu, Attendu;
  };
  // The lookups run while this table is built, so all of them see B hidden. Ranks count from 1
  // here, which leaves 0 to mean a known but hidden column and -1 an unknown one. With two columns
  // shown, shown rank 2 gives number 3 and rank 3 gives -1.
  const TCas LCas[] = {
      {"rang d'affichage cache", FGrille->TablesColonnes().GetRangAffichage(2), 0},
      {"rang d'affichage inconnu", FGrille->TablesColonnes().GetRangAffichage(9), -1},
      {"rang d'affichage", FGrille->TablesColonnes().GetRangAffichage(3), 2},
      {"rang ordonne", FGrille->TablesColonnes().GetRangOrdonne(2), 2},
      {"rang ordonne inconnu", FGrille->TablesColonnes().GetRangOrdonne(0), -1},
      {"rang par nom", FGrille->TablesColonnes().GetRangColonneParNom(u"C"), 3},
      {"rang par nom inconnu", FGrille->TablesColonnes().GetRangColonneParNom(u"Z"), -1},
      {"numero par nom", FGrille->TablesColonnes().GetNumeroColonne(u"C"), 3},
      {"numero inconnu", FGrille->TablesColonnes().GetNumeroColonne(u"Z"), -1},
      {"numero affiche", FGrille->TablesColonnes().GetNumeroColonneAffichee(2), 3},
      {"numero affiche hors table", FGrille->TablesColonnes().GetNumeroColonneAffichee(3), -1},
      {"numero ordonne", FGrille->TablesColonnes().GetNumeroColonneOrdonnee(2), 2},
      {"affichee par numero", FGrille->TablesColonnes().EstColonneAffichee(2) ? 1 : 0, 0},
      {"affichee par nom", FGrille->TablesColonnes().EstColonneAffichee(u"C") ? 1 : 0, 1},
      {"nombre de colonnes", FGrille->TablesColonnes().NombreColonnes(), 3},
  };
  for (const TCas& c : LCas) EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
  EXPECT_EQ(FGrille->TablesColonnes().GetNomColonne(3), u"C");
  EXPECT_EQ(FGrille->TablesColonnes().GetNomColonne(7), u"");
  EXPECT_EQ(FGrille->TablesColonnes().GetNomColonneAffichee(2), u"C");
}

TEST_F(GrilleColonnes, AfficherMasquerDeplacer) {
  Colonnes({u"A", u"B", u"C", u"D", u"E"});
  // This flag makes the next call a no-op: a request to hide the column is dropped without an
  // error.
  FGrille->TablesColonnes().ColonneParNom(u"B")->ToujoursVisible = true;
  FGrille->TablesColonnes().SetColonneAffichee(u"B", false);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"C", u"D", u"E"})) << "toujours visible";
  FGrille->TablesColonnes().SetColonneAffichee(u"C", false);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"D", u"E"}));
  EXPECT_EQ(FGrille->Tailles().GetColCount(), 4);
  // The flag is cleared once C is already hidden, so what is tested is the refusal to show it
  // again. It has to be set back before the call that succeeds.
  FGrille->TablesColonnes().ColonneParNom(u"C")->Autorisee = false;
  FGrille->TablesColonnes().SetColonneAffichee(u"C", true);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"D", u"E"})) << "non autorisee";
  FGrille->TablesColonnes().ColonneParNom(u"C")->Autorisee = true;
  // C comes back between B and D, not at the end, because a hidden column keeps its place in the
  // user's order.
  FGrille->TablesColonnes().SetColonneAffichee(u"C", true);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"C", u"D", u"E"})) << "a sa place";
  // Places count from 1, and one past the end is brought back to the last: 10 puts B after E.
  FGrille->TablesColonnes().DeplacerColonne(2, 10);
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"A", u"C", u"D", u"E", u"B"}));
  EXPECT_EQ(Affichees(), Ordonnees());
  FGrille->TablesColonnes().DeplacerColonneParNom(u"E", 1);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"E", u"A", u"C", u"D", u"B"}));
  // Place 0 lies before the first one and 42 matches no column. Neither call changes the order,
  // unlike a place that is too high.
  FGrille->TablesColonnes().DeplacerColonne(1, 0);
  FGrille->TablesColonnes().DeplacerColonne(42, 1);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"E", u"A", u"C", u"D", u"B"})) << "rien a faire";
  // Grid widths follow the columns shown.
  FGrille->TablesColonnes().SetLargeurColonne(u"E", 90);
  // E now stands first, so its width goes to grid column 0 although it was created fifth.
  EXPECT_EQ(FGrille->Tailles().GetColWidths(0), 90);
  EXPECT_EQ(FGrille->TablesColonnes().GetLargeurColonne(u"E"), 90);
  FGrille->TablesColonnes().SetColonneAffichee(u"E", false);
  // A hidden column has no grid column to write to. The descriptor alone takes 91, read back
  // through E's number 5, and grid column 0, which is now A, stays at 50.
  FGrille->TablesColonnes().SetLargeurColonne(u"E", 91);
  EXPECT_EQ(FGrille->TablesColonnes().GetLargeurColonne(5), 91);
  EXPECT_EQ(FGrille->Tailles().GetColWidths(0), 50);
}

TEST_F(GrilleColonnes, ColonneFixeRetireeDesAffichees) {
  Colonnes({u"A", u"B"});
  TAbstractInfoColonne* b = FGrille->TablesColonnes().ColonneParNom(u"B");
  // Set first to show that fixing a column overrides it: SetFixed clears both this flag and
  // Autorisee, and B leaves the shown columns even though it was always visible.
  b->ToujoursVisible = true;
  b->SetFixed(true);
  EXPECT_FALSE(b->ToujoursVisible);
  EXPECT_FALSE(b->Autorisee);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A"}));
}

TEST_F(GrilleColonnes, OrdreAppliqueParLaPersistance) {
  Colonnes({u"A", u"B", u"C", u"D"});
  // The two lists are read in pairs, a column number and whether it is shown. Three numbers
  // against two flags make the whole call void, with no partial order applied.
  FGrille->TablesColonnes().AppliquerOrdreColonnes({3, 1, 4}, {true, false});
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"A", u"B", u"C", u"D"})) << "longueurs differentes";
  // Number 9 is unknown and is skipped together with its flag, so 4 still gets its own. A is
  // hidden but stays in the order, whereas B, absent from the list, leaves the order altogether.
  FGrille->TablesColonnes().AppliquerOrdreColonnes({3, 1, 9, 4}, {true, false, true, true});
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"C", u"A", u"D"}));
  EXPECT_EQ(Affichees(), (std::vector<String>{u"C", u"D"}));
  EXPECT_EQ(FGrille->Tailles().GetColCount(), 2);
}

TEST_F(GrilleColonnes, ColonnesDuPanneau) {
  Colonnes({u"A", u"B", u"C"});
  std::vector<String> LOrdre;
  auto LTable = NouveauPossede<TTableGrille>();
  LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
  // The callback writes into LOrdre by reference, which is why LOrdre is declared before the
  // table. It records the names of the shown columns that the grid passes on to its list.
  LTable->GetInterfaceurListe()->SetSurOrdreColonnes([&](const std::vector<String>& n) { LOrdre = n; });
  FGrille->SetInterfaceur(LTable->GetInterfaceurListe().Get());
  FGrille->Tailles().SetFixedCols(1);
  // One fixed column: at least one pair stays visible; unknown names are ignored.
  FGrille->TablesColonnes().AppliquerColonnes({{u"C", false}, {u"Z", true}, {u"B", false}, {u"A", false}});
  // Every known name is asked to be hidden, and Z, the only one asked to be shown, does not exist.
  // C, the first pair, is the one kept.
  EXPECT_EQ(Affichees(), (std::vector<String>{u"C"}));
  EXPECT_EQ(LOrdre, (std::vector<String>{u"C"}));
  FGrille->TablesColonnes().AppliquerColonnes({{u"B", true}, {u"C", true}, {u"A", true}});
  EXPECT_EQ(Affichees(), (std::vector<String>{u"B", u"C", u"A"}));
  EXPECT_EQ(LOrdre, (std::vector<String>{u"B", u"C", u"A"}));
  // LTable is local to this test while the grid belongs to the fixture and outlives it, so the
  // grid must let go of the interface before the table is destroyed.
  FGrille->DetacherInterfaceur();
}

TEST_F(GrilleColonnes, LargeursParDefautEtBornes) {
  FGrille->TablesColonnes().AjouterColonne(
      std::make_unique<TInfoColonne>(u"N", u"Numero", u"", u"", TInfoColonne::TParCaracteres{10}, false, nullptr));
  TCanvas& c = *FGrille->GetCanvasDessin();
  // The canvas must carry the grid's font before measuring, or LDix would come from another font
  // than the column's width.
  c.Font().Assign(FGrille->Font());
  const int32_t LDix = TaillePoliceADpi(&c.Font(), u"0000000000", 96).cx;
  // A width given as 10 characters becomes the width of ten zeros at 96 DPI plus 8 pixels.
  EXPECT_EQ(FGrille->TablesColonnes().ColonneParNom(u"N")->Largeur, LDix + 8);
  EXPECT_EQ(FGrille->TablesColonnes().ColonneParNom(u"N")->TitreLong, u"Numero") << "le titre court sert aux deux";
  // An arbitrary width, so that the return to the default one can be seen.
  FGrille->Tailles().SetColWidths(0, 300);
  FGrille->TablesColonnes().LargeursParDefaut();
  EXPECT_EQ(FGrille->Tailles().GetColWidths(0), LDix + 8);
  // The character size is read just after, so it has to be measured first. A zero size would make
  // both bounds 0 and the checks on them meaningless, hence the assertion that stops the test.
  FGrille->MesurerCaractere();
  const int32_t LCar = FGrille->GetTailleCaractere().cx;
  ASSERT_GT(LCar, 0);
  // The bounds are 3 and 100 characters. With a character 7 pixels wide, 1 would be raised to 21
  // and 100000 lowered to 700; a rank without a column still gets the minimum.
  EXPECT_EQ(FGrille->TablesColonnes().BornerLargeurColonne(0, 1), 3 * LCar);
  EXPECT_EQ(FGrille->TablesColonnes().BornerLargeurColonne(0, 100000), 100 * LCar);
  EXPECT_EQ(FGrille->TablesColonnes().BornerLargeurColonne(7, 1), 3 * LCar) << "sans colonne";
}

TEST_F(GrilleColonnes, TitresCompletesLUnParLAutre) {
  struct TCas {
    const char16_t *Court, *Long, *CourtAttendu, *LongAttendu;
  };
  // An empty title takes the text of the other one, two empty titles stay empty, and two given
  // ones are left alone.
  const TCas LCas[] = {{u"", u"Long", u"Long", u"Long"},
                       {u"Court", u"", u"Court", u"Court"},
                       {u"", u"", u"", u""},
                       {u"C", u"L", u"C", u"L"}};
  for (const TCas& c : LCas) {
    TInfoColonne i(u"X", c.Court, c.Long, 10, u"", false, nullptr);
    EXPECT_EQ(i.TitreCourt, c.CourtAttendu);
    EXPECT_EQ(i.TitreLong, c.LongAttendu);
    EXPECT_EQ(i.NombreMinChar, 3);
    EXPECT_EQ(i.NombreMaxChar, 100);
    EXPECT_TRUE(i.Autorisee);
    EXPECT_TRUE(i.GetEditable());
  }
}

// A total line of level 3 of 5 without custom column, with and without the reserved first column.
TEST_F(GrilleColonnes, CellulesDeCumul) {
  Colonnes({u"A"});
  TAbstractInfoColonne* c = FGrille->TablesColonnes().ColonneParNom(u"A");
  TypeInfoCumul i;
  i.CreateLevel(false, 3, 5, dcCellule);
  i.CustomColIndex = -1;
  struct TCas {
    bool Coche;
    int32_t Col;
    bool Premiere, Repetition;
  };
  // For level 3 without the check column, cells 0 and 1 repeat the levels above and cell 2 is the
  // level's first. The check column takes cell 0, which is then neither, and shifts the rest by
  // one: 1 and 2 repeat, 3 is the first.
  const TCas LCas[] = {{false, 0, false, true},  {false, 1, false, true}, {false, 2, true, false},
                       {false, 3, false, false}, {true, 0, false, false}, {true, 1, false, true},
                       {true, 2, false, true},   {true, 3, true, false}};
  for (const TCas& k : LCas) {
    FGrille->Tailles().SetColonneCoche(k.Coche);
    EXPECT_EQ(c->EstPremiereCelluleDeNiveau(1, k.Col, i), k.Premiere) << k.Coche << " " << k.Col;
    EXPECT_EQ(c->EstCelluleRepetition(1, k.Col, i), k.Repetition) << k.Coche << " " << k.Col;
  }
  // Cell 0 without the check column was a repetition in the cell style; drawn by line, it no
  // longer is.
  i.DessinCumul = dcLigne;
  FGrille->Tailles().SetColonneCoche(false);
  EXPECT_FALSE(c->EstCelluleRepetition(1, 0, i)) << "dessin par ligne";
}

TEST_F(GrilleColonnes, ViderColonnes) {
  Colonnes({u"A", u"B"});
  FGrille->FusionsTitres().DefinirFusionTitre(u"A", 1, 0);
  // Emptying the columns also drops the title merges, which are keyed by column name: A's merge
  // reads 0 afterwards.
  FGrille->TablesColonnes().ViderColonnes();
  EXPECT_EQ(FGrille->TablesColonnes().NombreColonnes(), 0);
  EXPECT_EQ(FGrille->Tailles().GetColCount(), 0);
  EXPECT_EQ(FGrille->FusionsTitres().GetFusionTitre(u"A", 0), 0u);
}

// A title dragged: the shown column takes, in the user's order, the place of the one it was dropped on; a hidden
// column keeps its place among the others.
TEST_F(GrilleColonnes, ColonneAfficheeDeplacee) {
  struct TCas {
    int32_t De, Vers;
    std::vector<String> Ordonnees, Affichees;
  };
  // De and Vers are ranks from 0 among the shown columns A, B, D, E. In the first case A is
  // dropped on D, rank 2, and lands just after it in the full order, with hidden C still between B
  // and D. Ranks 4 and -1 are outside the four shown columns and change nothing.
  const TCas LCas[] = {
      {0, 2, {u"B", u"C", u"D", u"A", u"E"}, {u"B", u"D", u"A", u"E"}},
      {3, 0, {u"E", u"A", u"B", u"C", u"D"}, {u"E", u"A", u"B", u"D"}},
      {2, 3, {u"A", u"B", u"C", u"E", u"D"}, {u"A", u"B", u"E", u"D"}},
      {1, 1, {u"A", u"B", u"C", u"D", u"E"}, {u"A", u"B", u"D", u"E"}},
      {0, 4, {u"A", u"B", u"C", u"D", u"E"}, {u"A", u"B", u"D", u"E"}},
      {-1, 0, {u"A", u"B", u"C", u"D", u"E"}, {u"A", u"B", u"D", u"E"}},
  };
  TTablesColonnesListe& T = FGrille->TablesColonnes();
  for (const TCas& c : LCas) {
    T.ViderColonnes();
    Colonnes({u"A", u"B", u"C", u"D", u"E"});
    T.SetColonneAffichee(u"C", false);
    T.DeplacerColonneAffichee(c.De, c.Vers);
    EXPECT_EQ(Ordonnees(), c.Ordonnees) << c.De << ">" << c.Vers;
    EXPECT_EQ(Affichees(), c.Affichees) << c.De << ">" << c.Vers;
    EXPECT_EQ(FGrille->Tailles().GetColCount(), 4) << c.De << ">" << c.Vers;
  }
}

// The shown columns' edges from the grid's left edge (widths 50, 60 and 70 with lines of 1 pixel), and the check
// column's width.
TEST_F(GrilleColonnes, BordsDesColonnesAffichees) {
  TTablesColonnesListe& T = FGrille->TablesColonnes();
  EXPECT_EQ(T.GetNomColonneEnX(0), u"") << "sans colonnes";
  T.AjouterColonne(TInfoColonne::CreateNom(u"A", 50, String()));
  T.AjouterColonne(TInfoColonne::CreateNom(u"B", 60, String()));
  T.AjouterColonne(TInfoColonne::CreateNom(u"C", 70, String()));
  // Every position below counts on this one pixel, so another line width stops the test here.
  ASSERT_EQ(FGrille->Tailles().GetListLineWidth(), 1);
  struct TCas {
    int32_t X;
    const char16_t* Nom;
  };
  // A starts at 1, after the first line, B at 1 + 50 + 1 = 52 and C at 52 + 60 + 1 = 113. The line
  // after a column belongs to it, so 51 is still A and 112 still B. Left of the grid there is no
  // name, while far to the right the last column answers.
  const TCas LCas[] = {{-1, u""},   {0, u"A"},   {51, u"A"},  {52, u"B"},
                       {112, u"B"}, {113, u"C"}, {183, u"C"}, {500, u"C"}};
  for (const TCas& c : LCas) EXPECT_EQ(T.GetNomColonneEnX(c.X), c.Nom) << c.X;
  EXPECT_EQ(T.GetXColonne(u"A"), 1);
  EXPECT_EQ(T.GetXColonne(u"B"), 52);
  EXPECT_EQ(T.GetXColonne(u"C"), 113);
  // An unknown name gives the position after the last column, 113 + 70 + 1 = 184, and not an error
  // value.
  EXPECT_EQ(T.GetXColonne(u"Z"), 184) << "apres les colonnes";
  T.SetColonneAffichee(u"B", false);
  EXPECT_EQ(T.GetXColonne(u"C"), 52) << "B cachee";
  EXPECT_EQ(T.GetNomColonneEnX(52), u"C") << "B cachee";
  EXPECT_EQ(T.LargeurColonneCoche(), 0);
  FGrille->Tailles().SetColonneCoche(true);
  EXPECT_EQ(T.LargeurColonneCoche(), 51);
}

// The columns wholly in view, by the width of the grid.
TEST_F(GrilleColonnes, ColonnesVisibles) {
  Colonnes({u"A", u"B", u"C"});
  struct TCas {
    int32_t Largeur, Visibles;
  };
  // At 50 pixels a column plus its line, 120 pixels hold two columns whole (102) but not three
  // (153); a column cut by the edge is not counted.
  const TCas LCas[] = {{200, 3}, {120, 2}, {60, 1}};
  for (const TCas& c : LCas) {
    FGrille->SetBounds(0, 0, c.Largeur, 100);
    EXPECT_EQ(FGrille->TablesColonnes().NombreColonnesVisibles(), c.Visibles) << c.Largeur;
  }
}

// The creation line's order: a column's number moved to a place of the order; nothing for an unknown number or a
// place outside it.
TEST_F(GrilleColonnes, OrdreEditionCreation) {
  struct TCas {
    int32_t Numero, Position;
    std::vector<int32_t> Ordre;
  };
  // Position counts from 0 and is the column's final index: moving 1 to 3 takes it out, leaving 2,
  // 3, 4, then puts it last. Positions 4 and -1 are refused, not brought back to an end as
  // DeplacerColonne does with a place too high.
  const TCas LCas[] = {
      {3, 0, {3, 1, 2, 4}},  {1, 3, {2, 3, 4, 1}}, {2, 2, {1, 3, 2, 4}}, {4, 4, {1, 2, 3, 4}},
      {4, -1, {1, 2, 3, 4}}, {9, 0, {1, 2, 3, 4}}, {2, 1, {1, 2, 3, 4}},
  };
  TTablesColonnesListe& T = FGrille->TablesColonnes();
  for (const TCas& c : LCas) {
    // Numbering starts again at 1 once the tables are emptied, so the same numbers serve in each
    // case.
    T.ViderColonnes();
    Colonnes({u"A", u"B", u"C", u"D"});
    T.SetOrdreEditionCreation(c.Numero, c.Position);
    EXPECT_EQ(T.OrdreEditionCreation().Items(), c.Ordre) << c.Numero << "@" << c.Position;
  }
}

}  // namespace

namespace {

// A grid that records what its title painters are asked to draw.
class TGrilleTitres : public TOrvikListe {
 public:
  using TOrvikListe::TOrvikListe;
  std::vector<std::string> Titres;
  // Both titles and the horizontal extent are kept, since the extent shows whether a merged title
  // was widened over its neighbours. Nothing is painted, as the base method is not called.
  void DrawTitle(const TRect& R, const String& ALong, const String& ACourt) override {
    Titres.push_back("texte " + ChaineVersUtf8(ALong) + "/" + ChaineVersUtf8(ACourt) + " " + std::to_string(R.Left) +
                     "-" + std::to_string(R.Right));
  }
  // Only the glyph's code is recorded, which is enough to tell this path from a text title.
  void DrawTitleGlyphe(const TRect&, const TypeInfoChar& AChar, TPicTextPosition, const String&,
                       const String&) override {
    Titres.push_back("glyphe " + std::to_string(AChar.GetCodeChar()));
  }
};

TEST_F(GrilleColonnes, TitresDessinesParLaGrille) {
  std::unique_ptr<TGrilleTitres> g(Creer<TGrilleTitres>(&FPanneau));
  g->SetBounds(0, 0, 400, 100);
  for (const char16_t* n : {u"A", u"B", u"C"})
    g->TablesColonnes().AjouterColonne(
        std::make_unique<TInfoColonne>(n, n, String(u"Long ") + n, 40, u"", false, nullptr));
  g->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"Vide", 40, u""));
  g->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"Glyphe", 40, u""));
  g->TablesColonnes().ColonneParNom(u"Glyphe")->ParametrerTessFontTitre(
      TypeInfoChar::CreateBasic(61761, clNone, efsNormal, rNormal), ptpLeftPicCenterTxt);
  // A and B share merge 1 on title row 0, so painting B's cell has to cover A's as well.
  g->FusionsTitres().DefinirFusionTitre(u"A", 1, 0);
  g->FusionsTitres().DefinirFusionTitre(u"B", 1, 0);
  TRect r(41, 0, 81, 18);
  // The merge has no text yet: B's own titles are used, but the left edge moves from 41 to 0.
  g->TablesColonnes().ColonneParNom(u"B")->DessinerCelluleTitre(1, 0, r, TListRQTDrawState());
  g->FusionsTitres().DefinirTexteFusion(1, u"Groupe");
  // The rectangle is set afresh so that the second call starts from B's own cell, whatever the
  // first one did to it.
  r = TRect(41, 0, 81, 18);
  g->TablesColonnes().ColonneParNom(u"B")->DessinerCelluleTitre(1, 0, r, TListRQTDrawState());
  r = TRect(82, 0, 122, 18);
  g->TablesColonnes().ColonneParNom(u"C")->DessinerCelluleTitre(2, 0, r, TListRQTDrawState());
  // No entry is expected for this column: with an empty title and no glyph, neither recording
  // method is reached.
  g->TablesColonnes().ColonneParNom(u"Vide")->DessinerTitreColonne(r);
  // A column given a title glyph goes to DrawTitleGlyphe instead of DrawTitle, here through the
  // painter for fixed right columns.
  g->TablesColonnes().ColonneParNom(u"Glyphe")->DessinerFixedRightColTitre(4, 0, r, TListRQTDrawState());
  EXPECT_EQ(g->Titres, (std::vector<std::string>{"texte Long B/B 0-81", "texte Groupe/Groupe 0-81",
                                                 "texte Long C/C 82-122", "glyphe 61761"}));
}

}  // namespace
