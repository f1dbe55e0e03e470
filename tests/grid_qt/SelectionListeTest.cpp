// The grid's selection models, keyboard moves and type-ahead, driven by Qt key
// events as the window system sends them.
#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "EvenementsGrille.h"
#include "SupportGrille.h"
#include "base/OptionsLibrairies.h"
#include "base/SortieDePortee.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/FrappeListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

class TPanneauSelection : public TPanneauEssai {
 public:
  int Notifications = 0, Blocs = 0, Suppressions = 0;
  std::function<int32_t(const String&)> Parseur;
  std::vector<String> Parses;
  void SelectionChangee() override { ++Notifications; }
  void SurRequeteSelectionBloc() override { ++Blocs; }
  void SurSuppression() override { ++Suppressions; }
  bool AvecSurParseur() override { return static_cast<bool>(Parseur); }
  int32_t SurParseur(const String& s) override {
    Parses.push_back(s);
    return Parseur(s);
  }
};

class GrilleSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrille = CreerGrilleEssai(FEnv, FPanneau, 400, 120);
    FGrille->TablesColonnes().AjouterColonne(
        std::make_unique<TColonneLigneEssai>(u"Nom", FTable.Get(), [this](const TypeLigneGrille& l) {
          ++FLecturesNom;
          return CelluleNom(l);
        }));
    FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneLigneEssai>(
        u"Valeur", FTable.Get(), [](const TypeLigneGrille& l) { return TypeInfosCell::CreateNombre(l.Valeur, 0); }));
    FGrille->Tailles().SetFixedCols(0);
  }
  // The grid made again over a new table, for a second pass of a test.
  void Recommencer() {
    TearDown();
    FTable = NouveauPossede<TTableGrille>();
    SetUp();
  }
  void TearDown() override { DetruireGrille(FGrille); }
  // Rows (name, value); bound and sized.
  void Remplir(const std::vector<std::pair<const char16_t*, int32_t>>& ALignes, bool ADescendant = false) {
    FTable->Descendant = ADescendant;
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"Visible");
    for (const auto& [n, v] : ALignes) FTable->Ajouter(Ligne(n, v));
    FTable->MettreAJour();
    auto LSource = FTable->GetInterfaceurListe();
    if (ADescendant) LSource->SetSensTris(0x00FF);
    FGrille->SetInterfaceur(LSource.Get());
    FGrille->Tailles().SetColCount(2);
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
  }
  void Trier(int32_t ANumeroColonne) {
    FCurseur.Init(1, &FPanneau, FGrille);
    FCurseur.Affecter(ANumeroColonne, 1);
    FPanneau.Curseurs = {&FCurseur};
  }
  std::vector<uint32_t> Selection() const { return FGrille->LignesSelectionnees().Items(); }
  std::vector<TListCoord> Cellules() { return FGrille->CellulesSelectionnees(); }
  void SetRQT(std::initializer_list<TRQTOption> AOptions) { FGrille->Tailles().SetRQTOptions(OptionsRQT(AOptions)); }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauSelection FPanneau;
  TOrvikListe* FGrille = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
  TCurseurTri FCurseur;
  int FLecturesNom = 0;  // the name column's cells described
};

const std::vector<std::pair<const char16_t*, int32_t>> CLignes = {{u"alpha", 10}, {u"bravo", 20}, {u"charlie", 30},
                                                                  {u"delta", 40}, {u"écho", 50},  {u"foxtrot", 60}};

TEST_F(GrilleSelection, EtatDeSelectionEtAppliquerSelectionSansLignesCachees) {
  Remplir(CLignes);
  FGrille->Selection().AppliquerLignesSelectionnees(std::vector<uint32_t>{0, 4, 2});
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2, 4}));
  EXPECT_EQ(FGrille->Selection().NombreLignesSelectionnees(), 2);
  EXPECT_EQ(FGrille->Selection().GetLigneSelectionnee(1), 2U);
  EXPECT_EQ(FGrille->Selection().GetLigneSelectionnee(2), 4U);
  EXPECT_EQ(FGrille->Selection().GetLigneSelectionnee(0), 0U);
  EXPECT_EQ(FGrille->Selection().GetLigneSelectionnee(3), 0U);
  EXPECT_EQ(FGrille->Position().GetCurrent().Y, 2 + FGrille->Tailles().GetFixedRows() - 1)
      << "le dernier ajoute devient courant";
  EXPECT_TRUE(FGrille->Selection().DeselectionnerLigne(4));
  EXPECT_FALSE(FGrille->Selection().DeselectionnerLigne(4));
  // A hidden row never enters the selection; the panel is told every time.
  FGrille->Tailles().SetRowHeights(3, 0);
  const int avant = FPanneau.Notifications;
  FGrille->Selection().AppliquerSelection(TypeEnsemble<uint32_t>{1, 3, 5});
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{1, 5}));
  FGrille->Selection().AppliquerSelection(TypeEnsemble<uint32_t>{1, 5});
  EXPECT_EQ(FPanneau.Notifications, avant + 2);
  FGrille->Selection().ViderSelectionEtCourant();
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(FGrille->Position().GetCurrent().Y, FGrille->Tailles().GetFixedRows() - 1);
}

// The rows screens set by number: each value above 0 goes through the selection test (the panel asked), the
// last one added becomes current, and the panel is not told.
TEST_F(GrilleSelection, LignesPoseesParLesEcrans) {
  struct TCas {
    const char* Nom;
    std::vector<uint32_t> Valeurs;
    int32_t Refusee = 0;  // the data row the panel refuses (0: none)
    int32_t Cachee = 0;   // the data row of height 0 (0: none)
    bool SansSelectionGrille = false;
    std::vector<uint32_t> Selection;
    int32_t Courante;  // data row (0: the row above the data, as before)
  };
  const std::vector<TCas> LCas = {
      {"zero ignore", {0, 3}, 0, 0, false, {3}, 3},
      {"dans l'ordre, la derniere ajoutee courante", {5, 1, 3}, 0, 0, false, {1, 3, 5}, 3},
      {"refusee par le panneau", {2, 4}, 4, 0, false, {2}, 2},
      {"cachee", {6, 2}, 0, 6, false, {2}, 2},
      {"au-dela de la derniere", {2, 7}, 0, 0, false, {2}, 2},
      {"grille sans selection", {1, 2}, 0, 0, true, {}, 0},
  };
  Remplir(CLignes);
  const int32_t f = FGrille->Tailles().GetFixedRows() - 1;
  const int32_t LHauteur = FGrille->Tailles().GetDefaultRowHeight();
  TModeleSelectionListe& S = FGrille->Selection();
  for (const TCas& c : LCas) {
    S.ViderSelectionEtCourant();
    FPanneau.Selectionnable = [&](int32_t ARow) { return ARow != c.Refusee + f; };
    for (int32_t l = 1; l <= 6; ++l) FGrille->Tailles().SetRowHeights(l + f, l == c.Cachee ? 0 : LHauteur);
    if (c.SansSelectionGrille)
      SetRQT({SansSelection});
    else
      SetRQT({});
    const int LNotifications = FPanneau.Notifications;
    S.AppliquerLignesSelectionnees(c.Valeurs);
    EXPECT_EQ(Selection(), c.Selection) << c.Nom;
    EXPECT_EQ(S.NombreLignesSelectionnees(), static_cast<int32_t>(c.Selection.size())) << c.Nom;
    for (uint32_t l = 1; l <= 7; ++l) {
      const bool LDedans = std::find(c.Selection.begin(), c.Selection.end(), l) != c.Selection.end();
      EXPECT_EQ(S.EstLigneSelectionnee(l), LDedans) << c.Nom << " " << l;
    }
    for (int32_t i = 0; i <= static_cast<int32_t>(c.Selection.size()) + 1; ++i) {
      const bool LDedans = i >= 1 && i <= static_cast<int32_t>(c.Selection.size());
      EXPECT_EQ(S.GetLigneSelectionnee(i), LDedans ? c.Selection[size_t(i) - 1] : 0U) << c.Nom << " " << i;
    }
    EXPECT_EQ(FGrille->Position().GetCurrent().Y, c.Courante + f) << c.Nom;
    EXPECT_EQ(FPanneau.Notifications, LNotifications) << c.Nom;
    // Added again, a row already there is refused; taken out, it is gone and the current cell stays.
    if (!c.Selection.empty()) {
      EXPECT_FALSE(S.SelectionnerLigne(c.Selection[0])) << c.Nom;
      EXPECT_TRUE(S.DeselectionnerLigne(c.Selection[0])) << c.Nom;
      EXPECT_FALSE(S.EstLigneSelectionnee(c.Selection[0])) << c.Nom;
    }
    const int32_t LCourante = FGrille->Position().GetCurrent().Y;
    S.ViderSelection();
    EXPECT_TRUE(Selection().empty()) << c.Nom;
    EXPECT_EQ(FGrille->Position().GetCurrent().Y, LCourante) << c.Nom << ": la cellule courante reste";
  }
  FPanneau.Selectionnable = nullptr;
}

// A selection made visible: nothing moves while a selected row is fully shown, else the first selected row
// is scrolled into view.
TEST_F(GrilleSelection, SelectionRendueVisible) {
  struct TCas {
    const char* Nom;
    int32_t Haut;  // the top data row before
    std::vector<uint32_t> Selection;
    bool Defile;
  };
  const std::vector<TCas> LCas = {
      {"rien de selectionne", 1, {}, false},    {"la premiere montree", 1, {2}, false},
      {"une autre montree", 1, {3, 30}, false}, {"plus bas", 1, {25, 30}, true},
      {"plus haut", 20, {4, 6}, true},
  };
  std::vector<std::pair<const char16_t*, int32_t>> LLignes;
  for (int32_t i = 1; i <= 30; ++i) LLignes.emplace_back(u"x", i);
  Remplir(LLignes);
  const int32_t f = FGrille->Tailles().GetFixedRows() - 1;
  for (const TCas& c : LCas) {
    FGrille->Position().SetTopRow(c.Haut + f);
    FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>(std::span<const uint32_t>(c.Selection)));
    FGrille->Selection().RendreSelectionVisible();
    TDrawInfoListe D;
    FGrille->CalcDrawInfo(D);
    if (!c.Defile) {
      EXPECT_EQ(FGrille->Position().GetTopRow(), c.Haut + f) << c.Nom;
    } else {
      const int32_t LRow = static_cast<int32_t>(c.Selection[0]) + f;
      EXPECT_NE(FGrille->Position().GetTopRow(), c.Haut + f) << c.Nom;
      EXPECT_GE(LRow, FGrille->Position().GetTopRow()) << c.Nom;
      EXPECT_LE(LRow, D.LastFullVisibleRow) << c.Nom;
    }
  }
}

// Keys from the current row, with the rows the panel refuses: the resulting
// current row and selection (data rows). Row 3 (charlie) is never selectable.
struct CasTouche {
  const char* Nom;
  int32_t Depart;  // data row selected first
  std::vector<std::pair<int, Qt::KeyboardModifiers>> Touches;
  std::vector<uint32_t> Selection;
  int32_t Courante;     // data row
  int32_t TopRow = -1;  // expected top row when >= 0
};

TEST_F(GrilleSelection, ToucheVersSelection) {
  const std::vector<CasTouche> LCas = {
      {"bas", 1, {{Qt::Key_Down, Qt::NoModifier}}, {2}, 2},
      {"bas saute la ligne refusee", 2, {{Qt::Key_Down, Qt::NoModifier}}, {4}, 4},
      {"haut saute la ligne refusee", 4, {{Qt::Key_Up, Qt::NoModifier}}, {2}, 2},
      {"haut en premiere ligne ne bouge pas", 1, {{Qt::Key_Up, Qt::NoModifier}}, {1}, 1},
      {"fin", 1, {{Qt::Key_End, Qt::NoModifier}}, {6}, 6},
      {"debut", 5, {{Qt::Key_Home, Qt::NoModifier}}, {1}, 1},
      {"shift bas etend sans la refusee",
       2,
       {{Qt::Key_Down, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}},
       {2, 4, 5},
       5},
      {"shift haut depuis le pivot", 5, {{Qt::Key_Up, Qt::ShiftModifier}}, {4, 5}, 4},
      {"ctrl fin", 1, {{Qt::Key_End, Qt::ControlModifier}}, {6}, 6},
      {"ctrl bas defile sans bouger", 1, {{Qt::Key_Down, Qt::ControlModifier}}, {1}, 1, 2},
      {"page bas", 1, {{Qt::Key_PageDown, Qt::NoModifier}}, {6}, 6},
  };
  Remplir(CLignes);
  FPanneau.Selectionnable = [this](int32_t r) { return r != 3 + FGrille->Tailles().GetFixedRows() - 1; };
  for (const CasTouche& c : LCas) {
    SCOPED_TRACE(c.Nom);
    FGrille->Position().SetTopRow(FGrille->Tailles().GetFixedRows());
    FGrille->Selection().SelectionnerLigneUnique({0, c.Depart + FGrille->Tailles().GetFixedRows() - 1});
    for (const auto& [k, m] : c.Touches) ToucheGrille(FGrille, k, m);
    EXPECT_EQ(Selection(), c.Selection);
    EXPECT_EQ(FGrille->Position().GetCurrent().Y - FGrille->Tailles().GetFixedRows() + 1, c.Courante);
    if (c.TopRow >= 0) {
      EXPECT_EQ(FGrille->Position().GetTopRow(), c.TopRow);
    }
  }
}

TEST_F(GrilleSelection, PremiereLigneRefuseeEtSansSelection) {
  Remplir(CLignes);
  FPanneau.Selectionnable = [this](int32_t r) { return r != FGrille->Tailles().GetFixedRows(); };
  FGrille->Selection().SelectionnerLigneUnique({0, FGrille->Tailles().GetFixedRows() + 1});
  ToucheGrille(FGrille, Qt::Key_Up);
  EXPECT_EQ(FGrille->Position().GetCurrent().Y, FGrille->Tailles().GetFixedRows() + 1);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2}));
  FPanneau.Selectionnable = nullptr;
  FGrille->Selection().ViderSelection();
  SetRQT({SansSelection});
  const TListCoord LAvant = FGrille->Position().GetCurrent();
  ToucheGrille(FGrille, Qt::Key_Down);
  ToucheGrille(FGrille, Qt::Key_End);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(FGrille->Position().GetCurrent(), LAvant);
  EXPECT_FALSE(FGrille->Selection().PeutSelectionner({0, 2}, true));
}

// The selection model's rules as a table: the title row, a row the panel refuses (asked or not), a hidden
// row, a fixed column with and without the option, no selection at all; then the walks past refused and
// hidden rows, and the requests each option opens.
TEST_F(GrilleSelection, ModeleSelectionReglesEtParcours) {
  Remplir(CLignes);
  const int32_t F = FGrille->Tailles().GetFixedRows();
  FPanneau.Selectionnable = [F](int32_t r) { return r != F + 2; };
  FGrille->Tailles().SetRowHeights(F + 3, 0);
  FGrille->Tailles().SetFixedCols(1);
  TModeleSelectionListe& S = FGrille->Selection();
  struct {
    std::initializer_list<TRQTOption> Options;
    TListCoord Cellule;
    bool ExclureFixes, Demande, Sans;
  } const LCas[] = {
      {{}, {1, F - 1}, true, false, false},                             // the title row
      {{}, {1, F}, true, true, true},                                   // a data row
      {{}, {1, F + 2}, true, false, true},                              // refused by the panel: only when asked
      {{}, {1, F + 3}, true, false, false},                             // hidden
      {{}, {0, F}, true, false, false},                                 // the fixed column
      {{}, {0, F}, false, true, true},                                  // ... unless it is not left out
      {{AvecSelectionFixedCol}, {0, F}, true, true, true},              // ... or the options allow it
      {{SansSelection}, {1, F}, true, false, false},                    // no selection at all
      {{}, {1, FGrille->Tailles().GetRowCount()}, true, false, false},  // past the last row
  };
  for (const auto& c : LCas) {
    SetRQT(c.Options);
    EXPECT_EQ(S.PeutSelectionner(c.Cellule, c.ExclureFixes), c.Demande) << c.Cellule.X << "," << c.Cellule.Y;
    EXPECT_EQ(S.EstCelluleSelectionnable(c.Cellule, c.ExclureFixes), c.Sans) << c.Cellule.X << "," << c.Cellule.Y;
  }
  SetRQT({});
  // The walks step over the refused and the hidden rows.
  TListCoord T{1, F + 1};
  EXPECT_TRUE(S.LigneSelectionnableSuivante(T));
  EXPECT_EQ(T.Y, F + 4);
  EXPECT_TRUE(S.LigneSelectionnablePrecedente(T));
  EXPECT_EQ(T.Y, F + 1);
  T = TListCoord{1, FGrille->Tailles().GetRowCount() - 1};
  EXPECT_FALSE(S.LigneSelectionnableSuivante(T));
  // Each request needs its option.
  const TListCoord D{1, F}, C{1, F - 1};
  EXPECT_FALSE(S.PeutModifier(D));
  EXPECT_FALSE(S.PeutSupprimer(D));
  EXPECT_FALSE(S.PeutDeplacer(D));
  EXPECT_FALSE(S.PeutCreer(C));
  SetRQT({AvecModification, AvecSuppression, AvecDragDrop, AvecCreation});
  EXPECT_TRUE(S.PeutModifier(D));
  EXPECT_TRUE(S.PeutSupprimer(D));
  EXPECT_TRUE(S.PeutDeplacer(D));
  EXPECT_TRUE(S.PeutCreer(C));
  EXPECT_FALSE(S.PeutCreer(D)) << "only on the creation row";
  EXPECT_FALSE(S.PeutDeplacer(TListCoord{0, F})) << "not from a fixed column";
}

TEST_F(GrilleSelection, PlageDepuisLePivotRemplaceLaSelection) {
  Remplir(CLignes);
  const int32_t f = FGrille->Tailles().GetFixedRows() - 1;
  FGrille->Selection().SelectionnerLigneUnique({0, 5 + f});
  FGrille->Selection().SelectionnerPlage({0, 3 + f});
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{3, 4, 5}));
  EXPECT_EQ(FGrille->Selection().GetLignePivot(), 5U) << "le plus petit selectionne devient le pivot";
  FGrille->Selection().SelectionnerPlage({0, 6 + f});
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(FPanneau.Blocs, 2);
  FGrille->Selection().SelectionnerPlage({0, 6 + f});
  EXPECT_EQ(FPanneau.Blocs, 2) << "meme ensemble: pas de requete";
}

TEST_F(GrilleSelection, BlocDeCellulesDepuisLOrigineVersLaCible) {
  Remplir(CLignes);
  TListOptions o = FGrille->Tailles().GetOptions();
  o.Inclure(goCellSelect);
  FGrille->Tailles().SetOptions(o);
  FGrille->Selection().SelectionnerCellule({1, 4});
  EXPECT_EQ(Cellules(), (std::vector<TListCoord>{{1, 4}}));
  FGrille->Selection().SelectionnerBlocCellules({1, 4}, {0, 2});
  EXPECT_EQ(Cellules(), (std::vector<TListCoord>{{1, 4}, {1, 3}, {1, 2}, {0, 4}, {0, 3}, {0, 2}}));
  // Shift+Right from the block's origin: the block follows the key.
  FGrille->Selection().SelectionnerCellule({0, 1});
  ToucheGrille(FGrille, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Cellules(), (std::vector<TListCoord>{{0, 1}, {1, 1}}));
  ToucheGrille(FGrille, Qt::Key_Down);
  EXPECT_EQ(Cellules(), (std::vector<TListCoord>{{1, 2}}));
  FGrille->Selection().SelectionnerBlocCellules({-1, 2}, {1, 1});
  EXPECT_EQ(Cellules(), (std::vector<TListCoord>{{1, 2}}));
}

TEST_F(GrilleSelection, SuppressionDemandeeParLaToucheSuppr) {
  Remplir(CLignes);
  FGrille->Selection().SelectionnerLigneUnique({0, 2});
  ToucheGrille(FGrille, Qt::Key_Delete);
  EXPECT_EQ(FPanneau.Suppressions, 0) << "sans AvecSuppression";
  SetRQT({AvecMultiSelec, AvecSuppression});
  ToucheGrille(FGrille, Qt::Key_Delete);
  EXPECT_EQ(FPanneau.Suppressions, 1);
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2})) << "la touche ne deplace rien";
}

TEST_F(GrilleSelection, RechercheAuClavierAscendanteEtDescendante) {
  for (const bool LDescendant : {false, true}) {
    SCOPED_TRACE(LDescendant ? "descendant" : "ascendant");
    if (LDescendant) Recommencer();
    Remplir(CLignes, LDescendant);
    Trier(1);
    const auto Nom = [this] {
      uint32_t n = 0;
      return FGrille->ArticleDeLigne(FGrille->Position().GetCurrent().Y, n) ? FTable->Contenu(n)->Nom : String(u"?");
    };
    TaperGrille(FGrille, u"c");
    EXPECT_EQ(Nom(), u"charlie");
    EXPECT_EQ(FGrille->Frappe().TexteRecherche(), u"c");
    EXPECT_TRUE(FGrille->Minuteries().MinuterieActive(4));
    TaperGrille(FGrille, u"x");  // "cx": no text begins so; the nearest at the deepest position
    EXPECT_EQ(Nom(), u"charlie");
    ToucheGrille(FGrille, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
    EXPECT_EQ(FGrille->Frappe().TexteRecherche(), u"c");
    ToucheGrille(FGrille, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_TRUE(FGrille->Frappe().TexteRecherche().empty());
    EXPECT_FALSE(FGrille->Minuteries().MinuterieActive(4));
    TaperGrille(FGrille, u"e");
    EXPECT_EQ(Nom(), u"écho") << "sans accents";
    EXPECT_EQ(Selection().size(), 1U);
    ToucheGrille(FGrille, Qt::Key_Down);
    EXPECT_TRUE(FGrille->Frappe().TexteRecherche().empty()) << "un deplacement finit la recherche";
    // The number column searches values.
    FGrille->Selection().ViderSelection();
    FCurseur.Affecter(2, 1);
    FGrille->Tailles().SetRowCount(FGrille->Tailles().GetRowCount() + 1);  // a size change empties the cache
    FGrille->Tailles().SetRowCount(FGrille->Tailles().GetRowCount() - 1);
    TaperGrille(FGrille, u"35");
    EXPECT_EQ(Nom(), u"delta");
    FGrille->Frappe().FinRecherche();
  }
}

// A long list sorted by value in both directions, whose names (a capital letter, É for the fifth,
// then the value) follow the values: a key finds the row of the lowest value whose name begins with
// it, reading the rows the scan goes through and a sample to know the column's kind, not every row.
TEST_F(GrilleSelection, RechercheDansUneLongueListeTrieeDansLesDeuxSens) {
  constexpr int32_t n = 6000;
  const auto Lettre = [](int32_t v) { return (v - 1) * 26 / n; };
  std::vector<String> LNoms;
  for (int32_t v = 1; v <= n; ++v)
    LNoms.push_back(String(1, Lettre(v) == 4 ? u'\u00C9' : static_cast<char16_t>(u'A' + Lettre(v))) +
                    Utf8VersChaine(std::to_string(10000 + v)));
  std::vector<std::pair<const char16_t*, int32_t>> LLignes;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t v = 1 + static_cast<int32_t>((int64_t(i) * 2654435761) % n);  // every value once, shuffled
    LLignes.emplace_back(LNoms[size_t(v - 1)].c_str(), v);
  }
  struct TCas {
    const char16_t* Tape;
    int32_t Lettre;  // the letter of the expected name: its lowest value
  };
  // c: plain ASCII; é and e: the accented capital; i: the capital I the locale lowers.
  const std::vector<TCas> LCas = {{u"c", 2}, {u"e", 4}, {u"\u00E9", 4}, {u"i", 8}, {u"z", 25}};
  for (const bool LDescendant : {false, true}) {
    SCOPED_TRACE(LDescendant ? "descendant" : "ascendant");
    if (LDescendant) Recommencer();
    Remplir(LLignes, LDescendant);
    Trier(1);
    for (const TCas& c : LCas) {
      SCOPED_TRACE(ChaineVersUtf8(c.Tape));
      int32_t LAttendue = 1;
      while (Lettre(LAttendue) != c.Lettre) ++LAttendue;
      FGrille->Frappe().FinRecherche();
      FGrille->Frappe().OublierAnalyseTri();  // as a sort does
      FLecturesNom = 0;
      TaperGrille(FGrille, c.Tape);
      uint32_t a = 0;
      ASSERT_TRUE(FGrille->ArticleDeLigne(FGrille->Position().GetCurrent().Y, a));
      EXPECT_EQ(FTable->Contenu(a)->Valeur, LAttendue);
      // The scan reads up to the match from its end of the list: the rows before it in value order.
      const int32_t LParcourues = LAttendue;
      EXPECT_LE(FLecturesNom, TFrappeListe::CEchantillonAnalyseTri + LParcourues + 1);
      if (c.Lettre < 13) {
        EXPECT_LT(FLecturesNom, n / 2) << "not every row";
      }
    }
  }
  // In Turkish the capital I lowers to a dotless i: that letter finds it, the dotted one no more.
  const std::string LAvant = uloc_getDefault();
  UErrorCode LStatut = U_ZERO_ERROR;
  uloc_setDefault("tr_TR", &LStatut);
  ASSERT_TRUE(U_SUCCESS(LStatut));
  const auto LRestaurer = SurSortie([&] { uloc_setDefault(LAvant.c_str(), &LStatut); });
  for (const char16_t* LTape : {u"\u0131", u"i"}) {
    FGrille->Frappe().FinRecherche();
    TaperGrille(FGrille, LTape);
    uint32_t a = 0;
    ASSERT_TRUE(FGrille->ArticleDeLigne(FGrille->Position().GetCurrent().Y, a));
    EXPECT_EQ(Lettre(FTable->Contenu(a)->Valeur) == 8, LTape[0] != u'i') << ChaineVersUtf8(LTape);
  }
}

TEST_F(GrilleSelection, ParseurDuProprietaireAvantLaRechercheDeLaGrille) {
  Remplir(CLignes);
  FPanneau.Parseur = [](const String& s) { return s == u"z" ? 2 : -1; };
  TaperGrille(FGrille, u"z");
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{2})) << "sans curseur de tri";
  EXPECT_EQ(FGrille->Frappe().EtatRecherche(), 2);
  FGrille->Frappe().FinRecherche();
  Trier(1);
  TaperGrille(FGrille, u"d");
  EXPECT_EQ(Selection(), (std::vector<uint32_t>{4})) << "le parseur n'a rien: la grille cherche";
  EXPECT_EQ(FPanneau.Parses, (std::vector<String>{u"z", u"d"}));
  FGrille->Frappe().FinRecherche();
  OptionsLibrairies().ForcerParseurListeAutomatique = true;
  TaperGrille(FGrille, u"z");
  OptionsLibrairies().ForcerParseurListeAutomatique = false;
  EXPECT_EQ(FPanneau.Parses.size(), 2U) << "parseur force de la grille";
}

TEST_F(GrilleSelection, EntreeEtCtrlNeCherchentPas) {
  Remplir(CLignes);
  Trier(1);
  ToucheGrille(FGrille, Qt::Key_B, Qt::ControlModifier, QString::fromUtf16(u"b"));
  EXPECT_TRUE(FGrille->Frappe().TexteRecherche().empty());
  TaperGrille(FGrille, u"b");
  EXPECT_EQ(FGrille->Frappe().TexteRecherche(), u"b");
  ToucheGrille(FGrille, Qt::Key_Return, Qt::NoModifier, QString::fromUtf16(u"\r"));
  EXPECT_TRUE(FGrille->Frappe().TexteRecherche().empty());
}

}  // namespace
