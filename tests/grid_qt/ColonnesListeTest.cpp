/*
 * Checks how a grid numbers, orders, shows, sizes and titles its columns. Most tests fill the
 * fixture's grid, change columns by number, name or rank, then compare the ordered list, which
 * keeps hidden columns, with the displayed list, which sets the grid's column count and widths. A
 * column's number comes from its creation order and stays with it when it moves, whereas its ranks
 * change. The last test uses its own grid class, which logs title drawing calls so that merged and
 * glyph titles can be compared as text.
 */
#include <gtest/gtest.h>

#include "SupportGrille.h"
#include "drawing/OutilsCanevas.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

using GrilleColonnes = GrilleEssai;

TEST_F(GrilleColonnes, AjoutNumeroteEtAffiche) {
  auto LLue = TInfoColonne::CreateNom(u"C", 50, String());
  // The width 123 has to be marked as read from the settings: the column then keeps it when added,
  // instead of the 50 it was created with.
  LLue->Largeur = 123;
  LLue->SetLargeurLuePersistance();
  FGrille->AjouterColonne(TInfoColonne::CreateNom(u"A", 50, String()));
  FGrille->AjouterColonne(TInfoColonne::CreateNom(u"B", 60, String()));
  EXPECT_EQ(FGrille->AjouterColonne(std::move(LLue)), 3);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"C"}));
  EXPECT_EQ(FGrille->GetColCount(), 3);
  // Numbers start at 1 in the order of addition, while the grid's own column index starts at 0,
  // hence n - 1.
  for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(FGrille->ColonneAffichee(n - 1)->Numero, n);
  EXPECT_EQ(FGrille->ColonneAffichee(0)->GetGrille(), FGrille);
  // Widths at 96 DPI, a width read from the settings kept.
  EXPECT_EQ(FGrille->GetColWidths(0), 50);
  EXPECT_EQ(FGrille->GetColWidths(1), 60);
  EXPECT_EQ(FGrille->GetColWidths(2), 123);
  EXPECT_EQ(FGrille->OrdreEditionCreation().Items(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(GrilleColonnes, RecherchesParNumeroEtNom) {
  Colonnes({u"A", u"B", u"C"});
  const TTableInfoColonneOrdreCreation& t = FGrille->ColonnesCreation();
  EXPECT_EQ(t.GetByNumero(0), nullptr);
  EXPECT_EQ(t.GetByNumero(4), nullptr);
  EXPECT_EQ(t.GetByNumero(2)->Nom, u"B");
  EXPECT_EQ(t.GetByNom(u"b"), nullptr) << "le nom respecte la casse";
  // Hiding B makes the ordered and displayed lists differ, so a lookup that used the wrong list
  // would give another result below.
  FGrille->SetColonneAffichee(2, false);
  struct TCas {
    const char* Nom;
    int32_t Obtenu, Attendu;
  };
  // Display ranks here count from 1, which leaves 0 for a column that exists but is hidden and -1
  // for one that is unknown. With B hidden, C has display rank 2 but keeps ordered rank 3 and
  // number 3; displayed rank 3 is past the end and gives -1.
  const TCas LCas[] = {
      {"rang d'affichage cache", FGrille->GetRangAffichage(2), 0},
      {"rang d'affichage inconnu", FGrille->GetRangAffichage(9), -1},
      {"rang d'affichage", FGrille->GetRangAffichage(3), 2},
      {"rang ordonne", FGrille->GetRangOrdonne(2), 2},
      {"rang ordonne inconnu", FGrille->GetRangOrdonne(0), -1},
      {"rang par nom", FGrille->GetRangColonneParNom(u"C"), 3},
      {"rang par nom inconnu", FGrille->GetRangColonneParNom(u"Z"), -1},
      {"numero par nom", FGrille->GetNumeroColonne(u"C"), 3},
      {"numero inconnu", FGrille->GetNumeroColonne(u"Z"), -1},
      {"numero affiche", FGrille->GetNumeroColonneAffichee(2), 3},
      {"numero affiche hors table", FGrille->GetNumeroColonneAffichee(3), -1},
      {"numero ordonne", FGrille->GetNumeroColonneOrdonnee(2), 2},
      {"affichee par numero", FGrille->EstColonneAffichee(2) ? 1 : 0, 0},
      {"affichee par nom", FGrille->EstColonneAffichee(u"C") ? 1 : 0, 1},
      {"nombre de colonnes", FGrille->NombreColonnes(), 3},
  };
  for (const TCas& c : LCas) EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
  EXPECT_EQ(FGrille->GetNomColonne(3), u"C");
  EXPECT_EQ(FGrille->GetNomColonne(7), u"");
  EXPECT_EQ(FGrille->GetNomColonneAffichee(2), u"C");
}

TEST_F(GrilleColonnes, AfficherMasquerDeplacer) {
  Colonnes({u"A", u"B", u"C", u"D", u"E"});
  // ToujoursVisible wins over a request to hide: the call on the next line leaves all five columns
  // displayed.
  FGrille->ColonneParNom(u"B")->ToujoursVisible = true;
  FGrille->SetColonneAffichee(u"B", false);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"C", u"D", u"E"})) << "toujours visible";
  FGrille->SetColonneAffichee(u"C", false);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"D", u"E"}));
  EXPECT_EQ(FGrille->GetColCount(), 4);
  // Autorisee is cleared while C is already hidden, so what is tested is the refusal to show it
  // again. Once allowed, C returns between B and D, because hiding it never removed its place in
  // the ordered list.
  FGrille->ColonneParNom(u"C")->Autorisee = false;
  FGrille->SetColonneAffichee(u"C", true);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"D", u"E"})) << "non autorisee";
  FGrille->ColonneParNom(u"C")->Autorisee = true;
  FGrille->SetColonneAffichee(u"C", true);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A", u"B", u"C", u"D", u"E"})) << "a sa place";
  // The arguments are ordered ranks counted from 1. Rank 2 is B, and a target of 10 in a list of
  // five is brought back to the end, giving A, C, D, E, B.
  FGrille->DeplacerColonne(2, 10);
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"A", u"C", u"D", u"E", u"B"}));
  EXPECT_EQ(Affichees(), Ordonnees());
  FGrille->DeplacerColonneParNom(u"E", 1);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"E", u"A", u"C", u"D", u"B"}));
  // A target rank of 0 and a source rank of 42 are both outside the list, and each call leaves the
  // order untouched.
  FGrille->DeplacerColonne(1, 0);
  FGrille->DeplacerColonne(42, 1);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"E", u"A", u"C", u"D", u"B"})) << "rien a faire";
  // Grid widths follow the columns shown.
  FGrille->SetLargeurColonne(u"E", 90);
  EXPECT_EQ(FGrille->GetColWidths(0), 90);
  EXPECT_EQ(FGrille->GetLargeurColonne(u"E"), 90);
  FGrille->SetColonneAffichee(u"E", false);
  // E is hidden here, so its new width is kept on the column alone. It is read back through number
  // 5, E being the fifth created, while grid column 0 now belongs to A and stays at 50.
  FGrille->SetLargeurColonne(u"E", 91);
  EXPECT_EQ(FGrille->GetLargeurColonne(5), 91);
  EXPECT_EQ(FGrille->GetColWidths(0), 50);
}

TEST_F(GrilleColonnes, ColonneFixeRetireeDesAffichees) {
  Colonnes({u"A", u"B"});
  TAbstractInfoColonne* b = FGrille->ColonneParNom(u"B");
  // Set first on purpose: SetFixed has to clear this flag as well as Autorisee, and B leaves the
  // displayed columns although it was marked as always visible.
  b->ToujoursVisible = true;
  b->SetFixed(true);
  EXPECT_FALSE(b->ToujoursVisible);
  EXPECT_FALSE(b->Autorisee);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"A"}));
}

TEST_F(GrilleColonnes, OrdreAppliqueParLaPersistance) {
  Colonnes({u"A", u"B", u"C", u"D"});
  // Three numbers against two visibility flags: the whole call is ignored rather than applied to
  // the first two.
  FGrille->AppliquerOrdreColonnes({3, 1, 4}, {true, false});
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"A", u"B", u"C", u"D"})) << "longueurs differentes";
  // Each number is paired with the flag at the same position. Number 9 is unknown and is skipped
  // with its flag, so 4 still gets its own true. A stays ordered but hidden, and B, which is not
  // in the list, leaves the ordered columns altogether.
  FGrille->AppliquerOrdreColonnes({3, 1, 9, 4}, {true, false, true, true});
  EXPECT_EQ(Ordonnees(), (std::vector<String>{u"C", u"A", u"D"}));
  EXPECT_EQ(Affichees(), (std::vector<String>{u"C", u"D"}));
  EXPECT_EQ(FGrille->GetColCount(), 2);
}

TEST_F(GrilleColonnes, ColonnesDuPanneau) {
  Colonnes({u"A", u"B", u"C"});
  std::vector<String> LOrdre;
  auto LTable = NouveauPossede<TTableGrille>();
  LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
  LTable->GetInterfaceurListe()->SetSurOrdreColonnes([&](const std::vector<String>& n) { LOrdre = n; });
  FGrille->SetInterfaceur(LTable->GetInterfaceurListe().Get());
  FGrille->SetFixedCols(1);
  // One fixed column: at least one pair stays visible; unknown names are ignored.
  FGrille->AppliquerColonnes({{u"C", false}, {u"Z", true}, {u"B", false}, {u"A", false}});
  EXPECT_EQ(Affichees(), (std::vector<String>{u"C"}));
  EXPECT_EQ(LOrdre, (std::vector<String>{u"C"}));
  // The order of the pairs becomes the column order, whatever the creation order was, and the
  // callback receives the displayed names in that same order.
  FGrille->AppliquerColonnes({{u"B", true}, {u"C", true}, {u"A", true}});
  EXPECT_EQ(Affichees(), (std::vector<String>{u"B", u"C", u"A"}));
  EXPECT_EQ(LOrdre, (std::vector<String>{u"B", u"C", u"A"}));
  // The table and the list captured by its callback are locals of this test, while the grid
  // belongs to the fixture and outlives them, so the link is cut while both still exist.
  FGrille->DetacherInterfaceur();
}

TEST_F(GrilleColonnes, LargeursParDefautEtBornes) {
  FGrille->AjouterColonne(
      std::make_unique<TInfoColonne>(u"N", u"Numero", u"", u"", TInfoColonne::TParCaracteres{10}, false, nullptr));
  TCanvas& c = *FGrille->GetCanvasDessin();
  // The expected width is measured with the grid's own font; with another font on the canvas, the
  // ten zeros could give a different figure.
  c.Font().Assign(FGrille->Font());
  const int32_t LDix = TaillePoliceADpi(&c.Font(), u"0000000000", 96).cx;
  EXPECT_EQ(FGrille->ColonneParNom(u"N")->Largeur, LDix + 8);
  EXPECT_EQ(FGrille->ColonneParNom(u"N")->TitreLong, u"Numero") << "le titre court sert aux deux";
  // Moves the width away from its default, so that LargeursParDefaut has something to restore.
  FGrille->SetColWidths(0, 300);
  FGrille->LargeursParDefaut();
  EXPECT_EQ(FGrille->GetColWidths(0), LDix + 8);
  FGrille->MesurerCaractere();
  const int32_t LCar = FGrille->GetTailleCaractere().cx;
  ASSERT_GT(LCar, 0);
  // The bounds are 3 and 100 characters, the NombreMinChar and NombreMaxChar a new column starts
  // with, multiplied by the measured character width. Index 7 has no column and still gets the
  // lower bound of 3 characters.
  EXPECT_EQ(FGrille->BornerLargeurColonne(0, 1), 3 * LCar);
  EXPECT_EQ(FGrille->BornerLargeurColonne(0, 100000), 100 * LCar);
  EXPECT_EQ(FGrille->BornerLargeurColonne(7, 1), 3 * LCar) << "sans colonne";
}

TEST_F(GrilleColonnes, TitresCompletesLUnParLAutre) {
  struct TCas {
    const char16_t *Court, *Long, *CourtAttendu, *LongAttendu;
  };
  const TCas LCas[] = {{u"", u"Long", u"Long", u"Long"},
                       {u"Court", u"", u"Court", u"Court"},
                       {u"", u"", u"", u""},
                       {u"C", u"L", u"C", u"L"}};
  // An empty title takes the text of the other one; two empty titles stay empty, and two given
  // titles are left as they are.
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
  TAbstractInfoColonne* c = FGrille->ColonneParNom(u"A");
  TypeInfoCumul i;
  i.CreateLevel(false, 3, 5, dcCellule);
  i.CustomColIndex = -1;
  struct TCas {
    bool Coche;
    int32_t Col;
    bool Premiere, Repetition;
  };
  // Without the reserved column, level 3 starts at column 2: columns 0 and 1 are repetitions, and
  // column 3 is neither. With it, everything moves one to the right: the level starts at column 3,
  // columns 1 and 2 are repetitions, and the reserved column 0 is neither.
  const TCas LCas[] = {{false, 0, false, true},  {false, 1, false, true}, {false, 2, true, false},
                       {false, 3, false, false}, {true, 0, false, false}, {true, 1, false, true},
                       {true, 2, false, true},   {true, 3, true, false}};
  for (const TCas& k : LCas) {
    FGrille->SetColonneCoche(k.Coche);
    EXPECT_EQ(c->EstPremiereCelluleDeNiveau(1, k.Col, i), k.Premiere) << k.Coche << " " << k.Col;
    EXPECT_EQ(c->EstCelluleRepetition(1, k.Col, i), k.Repetition) << k.Coche << " " << k.Col;
  }
  // Column 0 without the reserved column was a repetition when drawn by cell; drawing by line
  // turns that off for the same cell.
  i.DessinCumul = dcLigne;
  FGrille->SetColonneCoche(false);
  EXPECT_FALSE(c->EstCelluleRepetition(1, 0, i)) << "dessin par ligne";
}

TEST_F(GrilleColonnes, ViderColonnes) {
  Colonnes({u"A", u"B"});
  // A merge is recorded under the column's name, so emptying the columns must drop it too;
  // otherwise a later column named A would inherit it.
  FGrille->FusionsTitres().DefinirFusionTitre(u"A", 1, 0);
  FGrille->ViderColonnes();
  EXPECT_EQ(FGrille->NombreColonnes(), 0);
  EXPECT_EQ(FGrille->GetColCount(), 0);
  EXPECT_EQ(FGrille->FusionsTitres().GetFusionTitre(u"A", 0), 0u);
}

}  // namespace

namespace {

// A grid that records what its title painters are asked to draw.
class TGrilleTitres : public TOrvikListe {
 public:
  using TOrvikListe::TOrvikListe;
  // One entry per call, in call order. Text entries include the left and right edges, which is how
  // a widened merged cell shows up in the comparison.
  std::vector<std::string> Titres;
  void DrawTitle(const TRect& R, const String& ALong, const String& ACourt) override {
    Titres.push_back("texte " + ChaineVersUtf8(ALong) + "/" + ChaineVersUtf8(ACourt) + " " + std::to_string(R.Left) +
                     "-" + std::to_string(R.Right));
  }
  void DrawTitleGlyphe(const TRect&, const TypeInfoChar& AChar, TPicTextPosition, const String&,
                       const String&) override {
    Titres.push_back("glyphe " + std::to_string(AChar.GetCodeChar()));
  }
};

TEST_F(GrilleColonnes, TitresDessinesParLaGrille) {
  std::unique_ptr<TGrilleTitres> g(Creer<TGrilleTitres>(&FPanneau));
  g->SetBounds(0, 0, 400, 100);
  for (const char16_t* n : {u"A", u"B", u"C"})
    g->AjouterColonne(std::make_unique<TInfoColonne>(n, n, String(u"Long ") + n, 40, u"", false, nullptr));
  g->AjouterColonne(TInfoColonne::CreateNom(u"Vide", 40, u""));
  g->AjouterColonne(TInfoColonne::CreateNom(u"Glyphe", 40, u""));
  g->ColonneParNom(u"Glyphe")->ParametrerTessFontTitre(TypeInfoChar::CreateBasic(61761, clNone, efsNormal, rNormal),
                                                       ptpLeftPicCenterTxt);
  // A and B join merge 1. B's cell runs from 41 to 81, yet the title is drawn from 0 to 81, over
  // A's 40 pixels and the one-pixel gap as well.
  g->FusionsTitres().DefinirFusionTitre(u"A", 1, 0);
  g->FusionsTitres().DefinirFusionTitre(u"B", 1, 0);
  TRect r(41, 0, 81, 18);
  g->ColonneParNom(u"B")->DessinerCelluleTitre(1, 0, r, TListRQTDrawState());
  // Until the merge has a text, the drawn cell's own titles are used, here those of B; afterwards
  // the merge's text replaces both the long and the short one.
  g->FusionsTitres().DefinirTexteFusion(1, u"Groupe");
  r = TRect(41, 0, 81, 18);
  g->ColonneParNom(u"B")->DessinerCelluleTitre(1, 0, r, TListRQTDrawState());
  r = TRect(82, 0, 122, 18);
  g->ColonneParNom(u"C")->DessinerCelluleTitre(2, 0, r, TListRQTDrawState());
  // A column without a title draws nothing, so the five drawing calls leave only four entries.
  g->ColonneParNom(u"Vide")->DessinerTitreColonne(r);
  g->ColonneParNom(u"Glyphe")->DessinerFixedRightColTitre(4, 0, r, TListRQTDrawState());
  EXPECT_EQ(g->Titres, (std::vector<std::string>{"texte Long B/B 0-81", "texte Groupe/Groupe 0-81",
                                                 "texte Long C/C 82-122", "glyphe 61761"}));
}

}  // namespace
