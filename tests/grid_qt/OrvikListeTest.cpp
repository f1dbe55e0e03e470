/*
 * Checks the behaviour of a TOrvikListe grid apart from its painting: default sizes, limits put on
 * written sizes, grouped notifications, the link to a row source, timers and requests to the
 * screen. The fixture supplies the grid FGrille and the panel FPanneau; tests act on the grid,
 * then read the counters and journal the panel kept. Rows come from a table built inside the test
 * and bound with SetInterfaceur. The timer and request tests build their own grid, on a panel that
 * has to outlive it.
 */
#include "grid_qt/OrvikListe.h"

#include <gtest/gtest.h>

#include <functional>

#include "MinuteriesVirtuelles.h"
#include "SupportGrille.h"
#include "base/Format.h"

// Qt widgets cannot be built before a QApplication exists, hence this application for the test
// program.
ORVIK_APPLICATION_QT_TEST(QApplication)

using namespace grille_essai;

namespace {

using GrilleStructure = GrilleEssai;

// The defaults agree with each other: 5 columns of 64 make the width of 320, 5 rows of 18 make the
// height of 90, and one fixed row and column put the first scrolling cell at (1, 1).
TEST_F(GrilleStructure, ValeursParDefaut) {
  TOrvikListe& g = *FGrille;
  struct TCas {
    const char* Nom;
    int32_t Obtenu;
    int32_t Attendu;
  };
  const TCas LCas[] = {
      {"colonnes", g.Tailles().GetColCount(), 5},
      {"lignes", g.Tailles().GetRowCount(), 5},
      {"colonnes fixes", g.Tailles().GetFixedCols(), 1},
      {"lignes fixes", g.Tailles().GetFixedRows(), 1},
      {"largeur par defaut", g.Tailles().GetDefaultColWidth(), 64},
      {"hauteur par defaut", g.Tailles().GetDefaultRowHeight(), 18},
      {"largeur minimale", g.Tailles().GetDefaultMinColWidth(), 5},
      {"epaisseur des lignes", g.Tailles().GetListLineWidth(), 1},
      {"options", int32_t(g.Tailles().GetOptions().Bits()), 4111},
      {"options de liste", int32_t(g.Tailles().GetRQTOptions().Bits()), int32_t(TRQTOptions{AvecMultiSelec}.Bits())},
      {"largeur", g.GetWidth(), 320},
      {"hauteur", g.GetHeight(), 5 * 18},
      {"zoom", g.Zoom().GetNiveauZoom(), 1},
      {"colonne en haut a gauche", g.Position().GetTopLeft().X, 1},
      {"ligne en haut a gauche", g.Position().GetTopLeft().Y, 1},
      {"colonne courante", g.Position().GetCurrent().X, 1},
      {"editable", g.Tailles().GetEditable() ? 1 : 0, 1},
  };
  for (const TCas& c : LCas) EXPECT_EQ(c.Obtenu, c.Attendu) << c.Nom;
  // Columns and rows have no sizes of their own until one is written; they share the default until
  // then.
  EXPECT_FALSE(g.Tailles().AvecLargeurs());
  EXPECT_FALSE(g.Tailles().AvecHauteurs());
  // With no custom canvas set, drawing goes to the grid's own image.
  EXPECT_EQ(g.GetCanvasDessin(), &g.Image().Canvas());
}

// Each case starts from a new grid.
TEST_F(GrilleStructure, BornesDesEcrituresDeTaille) {
  // Action writes to a fresh grid and Lecture reads back a single integer; a case that checks two
  // facts packs both into that integer.
  struct TCas {
    const char* Nom;
    std::function<void(TOrvikListe&)> Action;
    std::function<int32_t(TOrvikListe&)> Lecture;
    int32_t Attendu;
  };
  // Columns and rows have different lower limits. A column count of 0 is kept and takes the fixed
  // columns down to 0, while -3 becomes 1; a row count of 0 already becomes 1.
  const TCas LCas[] = {
      {"0 colonne", [](TOrvikListe& g) { g.Tailles().SetColCount(0); },
       [](TOrvikListe& g) { return g.Tailles().GetColCount(); }, 0},
      {"0 colonne : pas de colonne fixe", [](TOrvikListe& g) { g.Tailles().SetColCount(0); },
       [](TOrvikListe& g) { return g.Tailles().GetFixedCols(); }, 0},
      {"-3 colonnes", [](TOrvikListe& g) { g.Tailles().SetColCount(-3); },
       [](TOrvikListe& g) { return g.Tailles().GetColCount(); }, 1},
      {"0 ligne", [](TOrvikListe& g) { g.Tailles().SetRowCount(0); },
       [](TOrvikListe& g) { return g.Tailles().GetRowCount(); }, 1},
      {"3 colonnes fixes puis 2 colonnes",
       [](TOrvikListe& g) {
         // Shrinking to 2 columns cuts the 3 fixed ones to 1, which leaves one column able to
         // scroll.
         g.Tailles().SetFixedCols(3);
         g.Tailles().SetColCount(2);
       },
       [](TOrvikListe& g) { return g.Tailles().GetFixedCols(); }, 1},
      {"3 lignes fixes puis 2 lignes",
       [](TOrvikListe& g) {
         // Rows follow another rule than columns: with 2 rows left, both may stay fixed.
         g.Tailles().SetFixedRows(3);
         g.Tailles().SetRowCount(2);
       },
       [](TOrvikListe& g) { return g.Tailles().GetFixedRows(); }, 2},
      {"creation sans ligne fixe",
       [](TOrvikListe& g) {
         // The creation option needs a fixed row, so setting it brings the count back from 0 to 1.
         g.Tailles().SetFixedRows(0);
         g.Tailles().SetRQTOptions(TRQTOptions{AvecCreation});
       },
       [](TOrvikListe& g) { return g.Tailles().GetFixedRows(); }, 1},
      {"sans selection retire la multiselection",
       [](TOrvikListe& g) {
         // SansSelection wins even when both options arrive in the same set.
         g.Tailles().SetRQTOptions(TRQTOptions{AvecMultiSelec, SansSelection});
       },
       [](TOrvikListe& g) { return g.Tailles().GetRQTOptions().Contient(AvecMultiSelec) ? 1 : 0; }, 0},
      {"largeur par defaut sous le minimum", [](TOrvikListe& g) { g.Tailles().SetDefaultColWidth(3); },
       [](TOrvikListe& g) { return g.Tailles().GetDefaultColWidth(); }, 5},
      {"largeur sous le minimum", [](TOrvikListe& g) { g.Tailles().SetColWidths(2, 1); },
       [](TOrvikListe& g) { return g.Tailles().GetColWidths(2); }, 5},
      {"minimum au-dessus d'une largeur",
       [](TOrvikListe& g) {
         // Raising the minimum also corrects widths already stored: 30 becomes 40. The later case
         // with a minimum of 10 leaves 30 alone.
         g.Tailles().SetColWidths(2, 30);
         g.Tailles().SetDefaultMinColWidth(40);
       },
       [](TOrvikListe& g) { return g.Tailles().GetColWidths(2); }, 40},
      {"minimum au-dessus de la largeur par defaut", [](TOrvikListe& g) { g.Tailles().SetDefaultMinColWidth(70); },
       [](TOrvikListe& g) { return g.Tailles().GetDefaultColWidth(); }, 70},
      {"minimum au-dessous d'une largeur",
       [](TOrvikListe& g) {
         g.Tailles().SetColWidths(2, 30);
         g.Tailles().SetDefaultMinColWidth(10);
       },
       [](TOrvikListe& g) { return g.Tailles().GetColWidths(2); }, 30},
      {"hauteur 0 gardee", [](TOrvikListe& g) { g.Tailles().SetRowHeights(3, 0); },
       [](TOrvikListe& g) { return g.Tailles().GetRowHeights(3); }, 0},
      {"la largeur par defaut oublie les largeurs",
       [](TOrvikListe& g) {
         // A new default width drops the widths set one by one. The reading is width times 10 plus
         // 1 if own widths exist: 40 * 10 + 0 = 400, where a kept width of 30 would give 301.
         g.Tailles().SetColWidths(2, 30);
         g.Tailles().SetDefaultColWidth(40);
       },
       [](TOrvikListe& g) { return g.Tailles().GetColWidths(2) * 10 + (g.Tailles().AvecLargeurs() ? 1 : 0); }, 400},
      {"nouvelles lignes a la hauteur par defaut",
       [](TOrvikListe& g) {
         // Row 8 is new and takes the default 18, while row 1 keeps its 7: 18 * 100 + 7 = 1807.
         g.Tailles().SetRowHeights(1, 7);
         g.Tailles().SetRowCount(9);
       },
       [](TOrvikListe& g) { return g.Tailles().GetRowHeights(8) * 100 + g.Tailles().GetRowHeights(1); }, 1807},
  };
  for (const TCas& c : LCas) {
    TOrvikListe* g = Creer<TOrvikListe>(&FPanneau);
    c.Action(*g);
    // A non-fatal check, so a failing case still reaches the delete and the next cases still run.
    EXPECT_EQ(c.Lecture(*g), c.Attendu) << c.Nom;
    delete g;
  }
}

TEST_F(GrilleStructure, IndiceHorsGrilleRefuse) {
  // The two indices just outside the valid range of 0 to 4 on a grid of 5 columns and 5 rows.
  for (int32_t i : {-1, 5}) {
    try {
      FGrille->Tailles().SetColWidths(i, 20);
      // Reached only when the write did not throw. The try block is used instead of EXPECT_THROW
      // because the message is compared too.
      ADD_FAILURE() << i;
    } catch (const EInvalidListOperation& e) {
      EXPECT_EQ(e.Message(), u"Indice de grille hors limites");
    }
    EXPECT_THROW(FGrille->Tailles().SetRowHeights(i, 20), EInvalidListOperation);
  }
  // The last valid index still has the default sizes, so the refused writes did not spill onto it.
  EXPECT_EQ(FGrille->Tailles().GetColWidths(4), 64);
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(4), 18);
}

// Between opening and closing a batch the panel hears nothing. The three width changes then come
// out as one notification and the height change as another.
TEST_F(GrilleStructure, LotsDeChangementsDifferes) {
  FGrille->Tailles().DebutMiseAJour();
  FGrille->Tailles().DebutMiseAJour();  // not nested
  FGrille->Tailles().SetColWidths(1, 30);
  FGrille->Tailles().SetColWidths(2, 40);
  FGrille->Tailles().SetRowHeights(2, 30);
  FGrille->Tailles().SetDefaultColWidth(70);
  EXPECT_EQ(FPanneau.ColWidthsChanges, 0);
  EXPECT_EQ(FPanneau.RowHeightsChanges, 0);
  // One closing ends the batch although it was opened twice, and this is where the held
  // notifications go out.
  FGrille->Tailles().FinMiseAJour();
  EXPECT_EQ(FPanneau.ColWidthsChanges, 1);
  EXPECT_EQ(FPanneau.RowHeightsChanges, 1);
  EXPECT_FALSE(FGrille->Tailles().EnMiseAJour());
  FGrille->Tailles().FinMiseAJour();  // the first closing ended it
  EXPECT_EQ(FPanneau.ColWidthsChanges, 1);
  // Outside a batch a write notifies at once, taking the counter from 1 to 2.
  FGrille->Tailles().SetColWidths(1, 33);
  EXPECT_EQ(FPanneau.ColWidthsChanges, 2);
}

TEST_F(GrilleStructure, LargeursRecopieesDansLesColonnes) {
  Colonnes({u"A", u"B"});
  // Forgets what adding the columns may have recorded, so that only the next write is seen.
  FPanneau.TaillesColonnes.clear();
  FGrille->Tailles().SetColWidths(1, 77);
  EXPECT_EQ(FGrille->TablesColonnes().ColonneParNom(u"B")->Largeur, 77);
  // The panel is told 2 for grid index 1, so its numbering starts at 1 where the grid's starts at
  // 0.
  EXPECT_EQ(FPanneau.TaillesColonnes, (std::vector<int32_t>{2}));
}

// The binding: the grid's primitives are the source's draw-control manager and hears its changes until either goes.
TEST_F(GrilleStructure, LiaisonEtDetachement) {
  auto LTable = NouveauPossede<TTableGrille>();
  LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
  TRef<IInterfaceurListe> LSource = LTable->GetInterfaceurListe();
  FGrille->SetInterfaceur(LSource.Get());
  // Binding alone makes the panel refresh its labels, before any row exists.
  EXPECT_EQ(FPanneau.Journal, (std::vector<std::string>{"libelles"}));
  // Both sides are cast to the same interface, since an object with several bases can have a
  // different address through each.
  EXPECT_EQ(static_cast<IDrawControlManager*>(LSource->GetDrawControlManager().Get()),
            static_cast<IDrawControlManager*>(&FGrille->Primitives()));
  EXPECT_TRUE(Supports<IDrawControlManagerListe>(LSource->GetDrawControlManager()));
  // Changes matter only while the search bar shows.
  FPanneau.Journal.clear();
  LTable->Ajouter(Ligne(u"a", 1));
  EXPECT_TRUE(FPanneau.Journal.empty());
  FPanneau.Recherche = true;
  const uint32_t n = LTable->Ajouter(Ligne(u"b", 2));
  // Works on a copy of the row, so the stored one changes only through Modifier.
  TypeLigneGrille r = *LTable->Contenu(n);
  r.Valeur = 3;
  LTable->Modifier(n, r);
  LTable->SupprimerArticle(n);
  EXPECT_EQ(FPanneau.Journal, (std::vector<std::string>{"fermer", "relancer", "fermer"}));
  // Detaching clears what the grid put in the source.
  FGrille->DetacherInterfaceur();
  // LSource still holds a reference here, which allows checking both ends: the grid has no source
  // left, and the source has neither a draw-control manager nor a modification callback.
  EXPECT_FALSE(FGrille->GetInterfaceur());
  EXPECT_FALSE(LSource->GetDrawControlManager());
  EXPECT_FALSE(LSource->GetSurModification());
}

TEST_F(GrilleStructure, SourceQuiDisparaitSeDetache) {
  {
    auto LTable = NouveauPossede<TTableGrille>();
    LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
    FGrille->SetInterfaceur(LTable->GetInterfaceurListe().Get());
    EXPECT_TRUE(FGrille->GetInterfaceur());
  }
  // The table died with the block and nobody called DetacherInterfaceur; the grid must have
  // dropped the link itself or it would point to a destroyed source.
  EXPECT_FALSE(FGrille->GetInterfaceur());
}

TEST_F(GrilleStructure, LignesLuesParRangSansCopie) {
  auto LTable = NouveauPossede<TTableGrille>();
  LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
  // Inserted first but with the larger sort value, so b must come second: row 1 gives a (10) and
  // row 2 gives b (20).
  const uint32_t b = LTable->Ajouter(Ligne(u"b", 20));
  const uint32_t a = LTable->Ajouter(Ligne(u"a", 10));
  LTable->MettreAJour();
  // Starts at 99 so that the 0 read afterwards proves a failed lookup resets the number.
  uint32_t n = 99;
  EXPECT_FALSE(FGrille->ArticleDeLigne(1, n)) << "sans source";
  EXPECT_EQ(n, 0u);
  FGrille->SetInterfaceur(LTable->GetInterfaceurListe().Get());
  // One more than the sorted rows, for the fixed row 0: two articles make three grid rows, and row
  // 3 is the first past the end.
  FGrille->Tailles().SetRowCount(LTable->GetNombreTri() + 1);
  EXPECT_FALSE(FGrille->ArticleDeLigne(0, n)) << "ligne fixe";
  EXPECT_TRUE(FGrille->ArticleDeLigne(1, n));
  EXPECT_EQ(n, a);
  EXPECT_TRUE(FGrille->ArticleDeLigne(2, n));
  EXPECT_EQ(n, b);
  EXPECT_FALSE(FGrille->ArticleDeLigne(3, n)) << "apres la derniere";
  EXPECT_FALSE(FGrille->ArticleDeLigne(1, n, true)) << "table plate";
  EXPECT_TRUE(FGrille->AvecFils(a)) << "table plate";
  TypeInfosCell LInfos;
  // Row 1 has an article, but no column was added to the grid, so there is no cell to describe.
  EXPECT_FALSE(FGrille->InfosCellule(0, 1, TRect(0, 0, 10, 10), LInfos)) << "pas de colonne";
  FGrille->DetacherInterfaceur();
}

}  // namespace

namespace {

// A grid that counts the ticks of its timers.
class TGrilleMinuteries : public TOrvikListe {
 public:
  using TOrvikListe::TOrvikListe;
  std::vector<int32_t> Ticks;
  // Does not call the base method, so a tick has no effect beyond being recorded.
  void ExecuterMinuterie(int32_t AId) override { Ticks.push_back(AId); }
};

TEST_F(GrilleStructure, MinuteriesParIdentifiant) {
  // Time moves only through Avancer, which makes the ticks exact. Declared before the grid, it is
  // destroyed after the grid's timers.
  TMinuteriesVirtuelles LTemps;
  std::unique_ptr<TGrilleMinuteries> g(Creer<TGrilleMinuteries>(&FPanneau));
  g->Minuteries().DemarrerMinuterie(1, 150);
  g->Minuteries().DemarrerMinuterie(4, 100);
  // At 120 ms timer 4 has ticked once, at 100; timer 1 was not due before 150.
  LTemps.Avancer(120);
  EXPECT_EQ(g->Ticks, (std::vector<int32_t>{4}));
  g->Minuteries().DemarrerMinuterie(1, 150);  // restarted: its first tick is 150 ms from now
  // Now at 220 ms: timer 4 ticked again at 200, while timer 1, restarted at 120, is due at 270.
  LTemps.Avancer(100);
  EXPECT_EQ(g->Ticks, (std::vector<int32_t>{4, 4}));
  g->Minuteries().ArreterMinuterie(4);
  EXPECT_FALSE(g->Minuteries().MinuterieActive(4));
  // At 280 ms timer 1 has ticked at 270. It stays active afterwards, since timers repeat until
  // stopped.
  LTemps.Avancer(60);
  EXPECT_EQ(g->Ticks, (std::vector<int32_t>{4, 4, 1}));
  EXPECT_TRUE(g->Minuteries().MinuterieActive(1));
}

}  // namespace

namespace {

// A panel whose screen answers requests while painting is suspended, or fails.
class TPanneauRequetes : public TPanneauEssai {
 public:
  // Not owned, and to be set before the first request: the answers below dereference it without a
  // test.
  TOrvikListe* Grille = nullptr;
  bool Echouer = false;
  std::vector<bool> SuspenduPendant;
  void SurModification() override { Repondre(); }
  void SurSuppression() override { Repondre(); }
  void SurCreation() override { SuspenduPendant.push_back(Grille->GetDessinSuspendu()); }

 private:
  void Repondre() {
    // Recorded before the throw, so a failing answer leaves its entry as well.
    SuspenduPendant.push_back(Grille->GetDessinSuspendu());
    if (Echouer) throw Exception(u"refus");
  }
};

TEST_F(GrilleStructure, RequetesDeLEcran) {
  // Declared before the grid so that it is destroyed after it.
  TPanneauRequetes LPanneau;
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
  LPanneau.Grille = g.get();
  g->DemanderCreation();
  g->DemanderModification();
  g->DemanderSuppression();
  // Creation is answered with painting active; modification and deletion are answered with it
  // suspended.
  EXPECT_EQ(LPanneau.SuspenduPendant, (std::vector<bool>{false, true, true}));
  EXPECT_FALSE(g->GetDessinSuspendu());
  LPanneau.Echouer = true;
  // The panel's exception must reach the caller, and the suspension must be lifted on the way out,
  // or the grid would stay frozen after a refusal.
  EXPECT_THROW(g->DemanderModification(), Exception);
  EXPECT_FALSE(g->GetDessinSuspendu()) << "aussi apres un echec";
  EXPECT_THROW(g->DemanderSuppression(), Exception);
  EXPECT_FALSE(g->GetDessinSuspendu());
  // Modification is off by default here, yet DemanderModification reached the panel above: the
  // request itself does not consult this option.
  EXPECT_FALSE(g->CanEditModify());
  g->Tailles().SetRQTOptions(TRQTOptions{AvecModification});
  EXPECT_TRUE(g->CanEditModify());
}

}  // namespace
