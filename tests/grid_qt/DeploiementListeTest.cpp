#include <gtest/gtest.h>

#include "SupportGrille.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

// A tree of totals: P1 (a, b) and P2 (c), all expanded, sorted by value.
class GrilleDeploiement : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    FTable->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
    P1 = FTable->Ajouter(Ligne(u"P1", 10, 0, true, true));
    a = FTable->Ajouter(Ligne(u"a", 11, P1));
    b = FTable->Ajouter(Ligne(u"b", 12, P1));
    P2 = FTable->Ajouter(Ligne(u"P2", 20, 0, true, true));
    c = FTable->Ajouter(Ligne(u"c", 21, P2));
    FTable->MettreAJour();
    FGrille->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + FGrille->Tailles().GetFixedRows());
  }
  void TearDown() override {
    FGrille->DetacherInterfaceur();
    GrilleEssai::TearDown();
  }
  std::vector<String> Lignes() {
    std::vector<String> r;
    for (int32_t l = FGrille->Tailles().GetFixedRows(); l < FGrille->Tailles().GetRowCount(); ++l) {
      uint32_t n = 0;
      r.push_back(FGrille->ArticleDeLigne(l, n) ? FTable->Contenu(n)->Nom : String(u"?"));
    }
    return r;
  }
  std::vector<String> Selection() {
    std::vector<String> r;
    for (uint32_t n : FGrille->Deploiement().NumerosSelectionnes()) r.push_back(FTable->Contenu(n)->Nom);
    return r;
  }
  TypeInfoCumul Cumul(uint32_t ANumero, bool ADeploye) {
    TypeInfoCumul i;
    i.CreateLevel(ADeploye, 1, 2, dcLigne);
    i.OptionsCumul.Inclure(ocDeployable);
    i.NumeroArticle = ANumero;
    return i;
  }
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
  uint32_t P1 = 0, a = 0, b = 0, P2 = 0, c = 0;
};

TEST_F(GrilleDeploiement, ReplierEtDeployerGardentLaSelection) {
  ASSERT_EQ(Lignes(), (std::vector<String>{u"P1", u"a", u"b", u"P2", u"c"}));
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{2, 4, 5});
  EXPECT_EQ(Selection(), (std::vector<String>{u"a", u"P2", u"c"}));
  EXPECT_FALSE(FGrille->Deploiement().DeployerCumul(Cumul(P1, true), true)) << "deja deploye";
  ASSERT_TRUE(FGrille->Deploiement().DeployerCumul(Cumul(P1, true), false));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"P2", u"c"}));
  EXPECT_EQ(FGrille->Tailles().GetRowCount(), 4);
  EXPECT_EQ(Selection(), (std::vector<String>{u"P2", u"c"})) << "gardee par numero d'article";
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(FPanneau.Journal.back(), "replie " + std::to_string(P1));
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{3});
  ASSERT_TRUE(FGrille->Deploiement().DeployerCumul(Cumul(P1, false), true));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"a", u"b", u"P2", u"c"}));
  EXPECT_EQ(Selection(), (std::vector<String>{u"c"}));
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{5}));
}

TEST_F(GrilleDeploiement, ToutReplierEtRefus) {
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{1, 5});
  FPanneau.Selectionnable = [](int32_t ARow) { return ARow != 1; };  // the first data row may not be selected
  ASSERT_TRUE(FGrille->Deploiement().DeployerTout(false));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"P2"}));
  EXPECT_TRUE(Selection().empty()) << "P1 refuse, c masque";
  EXPECT_EQ(FPanneau.Journal.back(), "replie 0");
  // With the search bar shown nothing expands.
  FPanneau.Recherche = true;
  EXPECT_FALSE(FGrille->Deploiement().DeployerTout(true));
  EXPECT_FALSE(FGrille->Deploiement().DeployerCumul(Cumul(P1, false), true));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"P2"}));
}

// The part alone: each case starts from the tree all expanded (P1 a b P2 c, data rows 1 to 5), collapses
// first what it says, selects its data rows, then expands or collapses one total line (or all of them: nullptr);
// the rows shown and the selected articles are names joined by spaces.
TEST_F(GrilleDeploiement, PartieGardeLaSelectionParNumero) {
  enum TAvant { Rien, ReplierP1, ToutReplier };
  struct TCas {
    const char* Nom;
    TAvant Avant;
    std::vector<uint32_t> Selection;
    const char16_t* Cumul;
    bool Deployer, Fait;
    const char16_t *Lignes, *Selectionnes;
    std::vector<uint32_t> Rangs;
  };
  const std::vector<TCas> LCas = {
      {"replier P2: les lignes d'avant restent", Rien, {1, 3}, u"P2", false, true, u"P1 a b P2", u"P1 b", {1, 3}},
      {"replier P1: les lignes d'apres remontent", Rien, {4, 5}, u"P1", false, true, u"P1 P2 c", u"P2 c", {2, 3}},
      {"replier P1: une ligne du groupe sort", Rien, {2, 5}, u"P1", false, true, u"P1 P2 c", u"c", {3}},
      {"replier P1: seule une ligne du groupe", Rien, {3}, u"P1", false, true, u"P1 P2 c", u"", {}},
      {"deployer P1: la suite descend", ReplierP1, {1, 3}, u"P1", true, true, u"P1 a b P2 c", u"P1 c", {1, 5}},
      {"tout replier", Rien, {2, 4}, nullptr, false, true, u"P1 P2", u"P2", {2}},
      {"tout deployer", ToutReplier, {1, 2}, nullptr, true, true, u"P1 a b P2 c", u"P1 P2", {1, 4}},
      {"deja deploye: rien ne change", Rien, {2}, u"P1", true, false, u"P1 a b P2 c", u"a", {2}},
  };
  const auto Joindre = [](const std::vector<String>& ANoms) {
    String r;
    for (const String& n : ANoms) r += (r.empty() ? u"" : u" ") + n;
    return r;
  };
  TDeploiementListe& D = FGrille->Deploiement();
  for (const TCas& c : LCas) {
    D.DeployerTout(true);  // false when nothing is collapsed
    ASSERT_EQ(Lignes().size(), 5U) << c.Nom;
    if (c.Avant == ReplierP1) {
      ASSERT_TRUE(D.DeployerCumul(Cumul(P1, true), false)) << c.Nom;
    } else if (c.Avant == ToutReplier) {
      ASSERT_TRUE(D.DeployerTout(false)) << c.Nom;
    }
    FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>(c.Selection));
    const size_t LJournal = FPanneau.Journal.size();
    const uint32_t n = c.Cumul == nullptr ? 0 : (String(c.Cumul) == u"P1" ? P1 : P2);
    const bool LDeploye = c.Deployer != c.Fait;  // the line's state before, as the source describes it
    EXPECT_EQ(n == 0 ? D.DeployerTout(c.Deployer) : D.DeployerCumul(Cumul(n, LDeploye), c.Deployer), c.Fait) << c.Nom;
    EXPECT_EQ(Joindre(Lignes()), c.Lignes) << c.Nom;
    EXPECT_EQ(FGrille->Tailles().GetRowCount(), static_cast<int32_t>(Lignes().size()) + 1) << c.Nom;
    EXPECT_EQ(Joindre(Selection()), c.Selectionnes) << c.Nom;
    EXPECT_EQ(FGrille->LignesSelectionnees().Items(), c.Rangs) << c.Nom;
    if (c.Fait) {
      ASSERT_GT(FPanneau.Journal.size(), LJournal) << c.Nom;
      EXPECT_EQ(FPanneau.Journal.back(), (c.Deployer ? "deploye " : "replie ") + std::to_string(n)) << c.Nom;
    } else {
      EXPECT_EQ(FPanneau.Journal.size(), LJournal) << c.Nom;
    }
  }
}

// The selection test: a data row within the grid, rows selectable, and the panel agreeing.
TEST_F(GrilleDeploiement, PartieTestDeSelection) {
  struct TCas {
    const char* Nom;
    int32_t Ligne;
    bool SansSelection;
    int32_t Refusee;  // the grid row the panel refuses (-1: none)
    bool Attendu;
  };
  const std::vector<TCas> LCas = {
      {"ligne fixe", 0, false, -1, false},
      {"premiere ligne de donnees", 1, false, -1, true},
      {"derniere ligne", 5, false, -1, true},
      {"apres la derniere", 6, false, -1, false},
      {"negative", -1, false, -1, false},
      {"refusee par le panneau", 2, false, 2, false},
      {"une autre refusee", 3, false, 2, true},
      {"grille sans selection", 1, true, -1, false},
      {"ligne fixe que le panneau accepterait", 0, false, 3, false},
  };
  TDeploiementListe& D = FGrille->Deploiement();
  for (const TCas& c : LCas) {
    TRQTOptions o = FGrille->Tailles().GetRQTOptions();
    if (c.SansSelection)
      o.Inclure(SansSelection);
    else
      o.Exclure(SansSelection);
    FGrille->Tailles().SetRQTOptions(o);
    std::vector<int32_t> LDemandees;
    FPanneau.Selectionnable = [&](int32_t r) {
      LDemandees.push_back(r);
      return r != c.Refusee;
    };
    EXPECT_EQ(D.PeutSelectionnerLigne(c.Ligne), c.Attendu) << c.Nom;
    // The panel is asked only about a data row of a grid that selects.
    const bool LDemandee = c.Ligne >= 1 && c.Ligne <= 5 && !c.SansSelection;
    EXPECT_EQ(LDemandees, LDemandee ? std::vector<int32_t>{c.Ligne} : std::vector<int32_t>{}) << c.Nom;
  }
  FPanneau.Selectionnable = nullptr;
}

TEST_F(GrilleDeploiement, ChangementDeTailleRelitLaSelection) {
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{2, 5});
  // The table loses a row under the grid, then the grid is resized: the
  // selected rows are read again as the sort index now is, and a row past the
  // end drops out.
  FTable->SupprimerArticle(a);
  FTable->MettreAJour();
  FGrille->Tailles().SetRowCount(FTable->GetNombreTri() + 1);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"b", u"P2", u"c"}));
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{2}));
  // All selected rows gone: nothing stays selected.
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{7});
  FGrille->Tailles().SetRowCount(3);
  EXPECT_TRUE(FGrille->LignesSelectionnees().IsEmpty());
}

}  // namespace

namespace {

// A column that shows the name of the row's article and describes total lines by cell.
class TColonneNom : public TInfoColonne {
 public:
  TColonneNom(TTableGrille* ATable, const String& ANom) : TInfoColonne(ANom, 40, String()), FTable(ATable) {}
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    AInfos = TypeInfosCell::CreateStd(FTable->Contenu(ANumero)->Nom, taLeftJustify, String());
    return true;
  }

 private:
  TTableGrille* FTable;
};

// Parents are totals of level 1 of 2, drawn by cell.
class TTableCumuls : public TTableGrille {
 public:
  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override {
    if (Contenu(ANumero)->Pere != 0) return false;
    AInfos.CreateLevel(true, 1, 2, dcCellule);
    AInfos.CustomColIndex = -1;
    return true;
  }
};

TEST_F(GrilleDeploiement, CellulesEtCumulsLusParLesColonnes) {
  FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneNom>(FTable.Get(), u"Nom"));
  FGrille->TablesColonnes().AjouterColonne(std::make_unique<TColonneNom>(FTable.Get(), u"Autre"));
  TypeInfosCell i;
  ASSERT_TRUE(FGrille->InfosCellule(0, 2, TRect(0, 0, 40, 18), i));
  EXPECT_EQ(i.GetTexte(), u"a");
  EXPECT_FALSE(FGrille->EnLectureInfosCellule());
  EXPECT_FALSE(FGrille->InfosCellule(2, 2, TRect(0, 0, 40, 18), i)) << "pas de colonne";
  EXPECT_FALSE(FGrille->InfosCellule(0, 0, TRect(0, 0, 40, 18), i)) << "ligne fixe";
  // Totals: the table's description, the cell kinds by column, then the reserved first column's shift.
  auto LTable = NouveauPossede<TTableCumuls>();
  LTable->DefinirChamps(u"Pere", u"Deployable", u"Deploye", u"ValeurTri", u"Visible");
  const uint32_t p = LTable->Ajouter(Ligne(u"P", 1, 0, true, true));
  LTable->Ajouter(Ligne(u"x", 2, p));
  LTable->MettreAJour();
  FGrille->SetInterfaceur(LTable->GetInterfaceurListe().Get());
  FGrille->Tailles().SetRowCount(3);
  TypeInfoCumul c;
  ASSERT_TRUE(FGrille->InfosCumul(0, 1, c, i));
  EXPECT_EQ(c.NumeroArticle, p);
  EXPECT_EQ(c.GetCelluleCumul(), ccPremiereCelluleDeNiveau);
  ASSERT_TRUE(FGrille->InfosCumul(1, 1, c, i));
  EXPECT_EQ(c.GetCelluleCumul(), ccNonDefinie);
  EXPECT_FALSE(FGrille->InfosCumul(0, 2, c, i)) << "pas une ligne de cumul";
  FGrille->Tailles().SetColonneCoche(true);
  ASSERT_TRUE(FGrille->InfosCumul(1, 1, c, i));
  EXPECT_EQ(c.GetCelluleCumul(), ccPremiereCelluleDeNiveau) << "un cran a droite";
  EXPECT_EQ(c.CustomColIndex, 1);
  EXPECT_EQ(c.CustomIndentNegatif, 1);
  FGrille->DetacherInterfaceur();
}

TEST_F(GrilleDeploiement, ChangementDEchelle) {
  FGrille->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"Nom", 40, String()));
  FGrille->Tailles().SetRowHeights(2, 30);
  const int32_t LHauteur = FGrille->Tailles().GetDefaultRowHeight();
  FGrille->ChangeScale(2, 1);
  EXPECT_EQ(FGrille->Tailles().GetDefaultRowHeight(), 2 * LHauteur);
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(2), 60);
  EXPECT_EQ(FGrille->Tailles().GetColWidths(0), 80) << "largeurs du programme";
  EXPECT_EQ(FGrille->TablesColonnes().ColonneParNom(u"Nom")->Largeur, 80);
  // With column sizing, widths are the user's: a width not read from the settings returns to its default.
  FGrille->Tailles().SetOptions(TListOptions{goColSizing, goRowSizing});
  FGrille->ChangeScale(1, 2);
  EXPECT_EQ(FGrille->Tailles().GetRowHeights(2), 60) << "hauteurs de l'utilisateur";
  EXPECT_EQ(FGrille->Tailles().GetColWidths(0), 40);
}

}  // namespace
