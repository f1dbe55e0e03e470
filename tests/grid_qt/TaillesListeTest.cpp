// The grid's sizes (grid_qt/TaillesListe.h) on a bare grid: what each change of the numbers of columns and rows
// keeps of the fixed ones, the stored widths and heights and the heights' index, and what it tells the panel; the
// notices a batch holds back; the selected rows a change of the number of rows keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SupportGrille.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/TaillesListe.h"

using namespace grille_essai;

namespace {

using GrilleTailles = GrilleEssai;

std::vector<int32_t> Largeurs(const TTaillesListe& T) {
  std::vector<int32_t> r;
  r.reserve(size_t(T.GetColCount()));
  for (int32_t c = 0; c < T.GetColCount(); ++c) r.push_back(T.GetColWidths(c));
  return r;
}

std::vector<int32_t> Hauteurs(const TTaillesListe& T) {
  std::vector<int32_t> r;
  r.reserve(size_t(T.GetRowCount()));
  for (int32_t l = 0; l < T.GetRowCount(); ++l) r.push_back(T.GetRowHeights(l));
  return r;
}

// Each case starts from a new grid of 4 columns of widths 30 to 33 and 6 rows of heights 10 to 15, one of each fixed.
TEST_F(GrilleTailles, ChangementsDeTaille) {
  struct TCas {
    const char* Nom;
    std::function<void(TTaillesListe&)> Action;
    int32_t Colonnes, Lignes, ColonnesFixes, LignesFixes;
    std::vector<int32_t> Largeurs, Hauteurs;
    std::vector<std::string> Journal;
  };
  const std::vector<int32_t> LLargeurs{30, 31, 32, 33}, LHauteurs{10, 11, 12, 13, 14, 15};
  const TCas LCas[] = {
      {"meme nombre",
       [](TTaillesListe& T) { T.ChangeSize(4, 6, false); },
       4,
       6,
       1,
       1,
       LLargeurs,
       LHauteurs,
       {"fermer-restaurer"}},
      {"plus de colonnes",
       [](TTaillesListe& T) { T.ChangeSize(6, 6, false); },
       6,
       6,
       1,
       1,
       {30, 31, 32, 33, 64, 64},
       LHauteurs,
       {"fermer-restaurer"}},
      {"moins de colonnes puis plus",
       [](TTaillesListe& T) {
         T.SetColCount(2);
         T.SetColCount(4);
       },
       4,
       6,
       1,
       1,
       {30, 31, 64, 64},
       LHauteurs,
       {"fermer-restaurer", "fermer-restaurer"}},
      {"plus de lignes",
       [](TTaillesListe& T) { T.SetRowCount(8); },
       4,
       8,
       1,
       1,
       LLargeurs,
       {10, 11, 12, 13, 14, 15, 18, 18},
       {"fermer", "lignes"}},
      {"moins de lignes puis plus",
       [](TTaillesListe& T) {
         T.SetRowCount(3);
         T.SetRowCount(5);
       },
       4,
       5,
       1,
       1,
       LLargeurs,
       {10, 11, 12, 18, 18},
       {"fermer", "lignes", "fermer", "lignes"}},
      {"lignes fixes au-dela du nombre",
       [](TTaillesListe& T) {
         T.SetFixedRows(5);
         T.ChangeSize(4, 3, false);
       },
       4,
       3,
       1,
       3,
       LLargeurs,
       {10, 11, 12},
       {"fermer", "lignes"}},
      {"colonnes fixes au-dela du nombre",
       [](TTaillesListe& T) {
         T.SetFixedCols(3);
         T.SetColCount(2);
       },
       2,
       6,
       1,
       1,
       {30, 31},
       LHauteurs,
       {"fermer-restaurer"}},
      {"aucune colonne", [](TTaillesListe& T) { T.SetColCount(0); }, 0, 6, 0, 1, {}, LHauteurs, {"fermer-restaurer"}},
      {"hauteur par defaut",
       [](TTaillesListe& T) { T.SetDefaultRowHeight(20); },
       4,
       6,
       1,
       1,
       LLargeurs,
       {20, 20, 20, 20, 20, 20},
       {}},
      {"largeur par defaut",
       [](TTaillesListe& T) { T.SetDefaultColWidth(40); },
       4,
       6,
       1,
       1,
       {40, 40, 40, 40},
       LHauteurs,
       {}},
      {"largeur minimale",
       [](TTaillesListe& T) { T.SetDefaultMinColWidth(32); },
       4,
       6,
       1,
       1,
       {32, 32, 32, 33},
       LHauteurs,
       {}},
  };
  for (const TCas& c : LCas) {
    TOrvikListe* g = Creer<TOrvikListe>(&FPanneau);
    TTaillesListe& T = g->Tailles();
    T.SetColCount(4);
    T.SetRowCount(6);
    for (int32_t i = 0; i < 4; ++i) T.SetColWidths(i, LLargeurs[size_t(i)]);
    for (int32_t i = 0; i < 6; ++i) T.SetRowHeights(i, LHauteurs[size_t(i)]);
    FPanneau.Journal.clear();
    c.Action(T);
    EXPECT_EQ(T.GetColCount(), c.Colonnes) << c.Nom;
    EXPECT_EQ(T.GetRowCount(), c.Lignes) << c.Nom;
    EXPECT_EQ(T.GetFixedCols(), c.ColonnesFixes) << c.Nom;
    EXPECT_EQ(T.GetFixedRows(), c.LignesFixes) << c.Nom;
    EXPECT_EQ(Largeurs(T), c.Largeurs) << c.Nom;
    EXPECT_EQ(Hauteurs(T), c.Hauteurs) << c.Nom;
    EXPECT_EQ(FPanneau.Journal, c.Journal) << c.Nom;
    // The heights' index follows: each row takes its height and the line after it.
    int64_t LTotal = 0;
    for (int32_t h : c.Hauteurs) LTotal += h + T.GetListLineWidth();
    EXPECT_EQ(T.IndexHauteurs().Nombre(), c.Lignes) << c.Nom;
    EXPECT_EQ(T.IndexHauteurs().Total(), LTotal) << c.Nom;
    delete g;
  }
}

// A batch holds the notices back to its end, then gives one of each kind written; the displayed columns take
// their widths then. The sizes themselves, and the heights' index, change at once.
TEST_F(GrilleTailles, NoticesDuLot) {
  struct TCas {
    const char* Nom;
    std::function<void(TTaillesListe&)> Action;
    int ColWidthsChanges, RowHeightsChanges;
    std::vector<int32_t> LargeursColonnes;
    std::vector<int32_t> ColonnesNotifiees;
  };
  const TCas LCas[] = {
      {"rien", [](TTaillesListe&) {}, 0, 0, {50, 50}, {}},
      {"une largeur", [](TTaillesListe& T) { T.SetColWidths(1, 40); }, 1, 0, {50, 40}, {2}},
      {"une hauteur", [](TTaillesListe& T) { T.SetRowHeights(2, 30); }, 0, 1, {50, 50}, {}},
      {"hauteur par defaut", [](TTaillesListe& T) { T.SetDefaultRowHeight(25); }, 0, 1, {50, 50}, {}},
      {"largeur par defaut", [](TTaillesListe& T) { T.SetDefaultColWidth(70); }, 1, 0, {70, 70}, {1, 2}},
      {"largeurs et hauteur",
       [](TTaillesListe& T) {
         T.SetColWidths(0, 45);
         T.SetColWidths(0, 46);
         T.SetRowHeights(1, 9);
       },
       1,
       1,
       {46, 50},
       {1}},
  };
  for (const TCas& c : LCas) {
    TOrvikListe* g = Creer<TOrvikListe>(&FPanneau);
    for (const char16_t* n : {u"A", u"B"}) g->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(n, 50, String()));
    TTaillesListe& T = g->Tailles();
    FPanneau.ColWidthsChanges = FPanneau.RowHeightsChanges = 0;
    FPanneau.TaillesColonnes.clear();
    T.DebutMiseAJour();
    EXPECT_TRUE(T.EnMiseAJour()) << c.Nom;
    c.Action(T);
    EXPECT_EQ(FPanneau.ColWidthsChanges + FPanneau.RowHeightsChanges, 0) << c.Nom;
    EXPECT_EQ(g->TablesColonnes().ColonneAffichee(0)->Largeur, 50) << c.Nom;
    EXPECT_EQ(T.IndexHauteurs().Taille(2), T.GetRowHeights(2)) << c.Nom;
    T.FinMiseAJour();
    EXPECT_FALSE(T.EnMiseAJour()) << c.Nom;
    EXPECT_EQ(FPanneau.ColWidthsChanges, c.ColWidthsChanges) << c.Nom;
    EXPECT_EQ(FPanneau.RowHeightsChanges, c.RowHeightsChanges) << c.Nom;
    EXPECT_EQ(g->TablesColonnes().ColonneAffichee(0)->Largeur * 1000 + g->TablesColonnes().ColonneAffichee(1)->Largeur,
              c.LargeursColonnes[0] * 1000 + c.LargeursColonnes[1])
        << c.Nom;
    EXPECT_EQ(FPanneau.TaillesColonnes, c.ColonnesNotifiees) << c.Nom;
    delete g;
  }
}

// Over a source of four articles, some rows selected, an article goes and the number of rows follows: the
// selection keeps the rows that still hold an article and that the panel lets select, or stays as it was when not
// asked to.
TEST_F(GrilleTailles, SelectionApresChangement) {
  struct TCas {
    const char* Nom;
    std::vector<uint32_t> Avant;
    bool Garder;
    int32_t Refusee;  // a grid row the panel does not let select (0: none)
    std::vector<uint32_t> Apres;
  };
  const TCas LCas[] = {
      {"la derniere ligne part", {3, 4}, true, 0, {3}},
      {"toutes les lignes choisies partent", {4}, true, 0, {}},
      {"sans garder", {3, 4}, false, 0, {3, 4}},
      {"une ligne refusee", {2, 3}, true, 2, {3}},
  };
  for (const TCas& c : LCas) {
    auto LTable = NouveauPossede<TTableGrille>();
    LTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
    uint32_t LPremier = 0;
    for (int32_t v : {10, 20, 30, 40}) {
      const uint32_t n = LTable->Ajouter(Ligne(u"x", v));
      if (LPremier == 0) LPremier = n;
    }
    LTable->MettreAJour();
    TOrvikListe* g = Creer<TOrvikListe>(&FPanneau);
    TTaillesListe& T = g->Tailles();
    g->SetInterfaceur(LTable->GetInterfaceurListe().Get());
    T.SetRowCount(LTable->GetNombreTri() + T.GetFixedRows());
    g->SetLignesSelectionnees(TypeEnsemble<uint32_t>(c.Avant));
    FPanneau.Selectionnable = [&c](int32_t r) { return r != c.Refusee; };
    LTable->SupprimerArticle(LPremier);
    LTable->MettreAJour();
    FPanneau.Journal.clear();
    T.ChangeSize(T.GetColCount(), LTable->GetNombreTri() + T.GetFixedRows(), c.Garder);
    EXPECT_EQ(T.GetRowCount(), 4) << c.Nom;
    std::vector<uint32_t> LApres;
    for (uint32_t l : g->LignesSelectionnees()) LApres.push_back(l);
    EXPECT_EQ(LApres, c.Apres) << c.Nom;
    EXPECT_EQ(FPanneau.Journal, (std::vector<std::string>{"relancer", "lignes"})) << c.Nom;
    FPanneau.Selectionnable = nullptr;
    g->DetacherInterfaceur();
    delete g;
  }
}

}  // namespace
