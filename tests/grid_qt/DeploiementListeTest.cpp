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
    FGrille->SetRowCount(FTable->GetNombreTri() + FGrille->GetFixedRows());
  }
  void TearDown() override {
    FGrille->DetacherInterfaceur();
    GrilleEssai::TearDown();
  }
  std::vector<String> Lignes() {
    std::vector<String> r;
    for (int32_t l = FGrille->GetFixedRows(); l < FGrille->GetRowCount(); ++l) {
      uint32_t n = 0;
      r.push_back(FGrille->ArticleDeLigne(l, n) ? FTable->Contenu(n)->Nom : String(u"?"));
    }
    return r;
  }
  std::vector<String> Selection() {
    std::vector<String> r;
    for (uint32_t n : FGrille->NumerosSelectionnes()) r.push_back(FTable->Contenu(n)->Nom);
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
  EXPECT_FALSE(FGrille->DeployerCumul(Cumul(P1, true), true)) << "deja deploye";
  ASSERT_TRUE(FGrille->DeployerCumul(Cumul(P1, true), false));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"P2", u"c"}));
  EXPECT_EQ(FGrille->GetRowCount(), 4);
  EXPECT_EQ(Selection(), (std::vector<String>{u"P2", u"c"})) << "gardee par numero d'article";
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(FPanneau.Journal.back(), "replie " + std::to_string(P1));
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{3});
  ASSERT_TRUE(FGrille->DeployerCumul(Cumul(P1, false), true));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"a", u"b", u"P2", u"c"}));
  EXPECT_EQ(Selection(), (std::vector<String>{u"c"}));
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{5}));
}

TEST_F(GrilleDeploiement, ToutReplierEtRefus) {
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{1, 5});
  FPanneau.Selectionnable = [](int32_t ARow) { return ARow != 1; };  // the first data row may not be selected
  ASSERT_TRUE(FGrille->DeployerTout(false));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"P2"}));
  EXPECT_TRUE(Selection().empty()) << "P1 refuse, c masque";
  EXPECT_EQ(FPanneau.Journal.back(), "replie 0");
  // With the search bar shown nothing expands.
  FPanneau.Recherche = true;
  EXPECT_FALSE(FGrille->DeployerTout(true));
  EXPECT_FALSE(FGrille->DeployerCumul(Cumul(P1, false), true));
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"P2"}));
}

TEST_F(GrilleDeploiement, ChangementDeTailleRelitLaSelection) {
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{2, 5});
  // The table loses a row under the grid, then the grid is resized: the
  // selected rows are read again as the sort index now is, and a row past the
  // end drops out.
  FTable->SupprimerArticle(a);
  FTable->MettreAJour();
  FGrille->SetRowCount(FTable->GetNombreTri() + 1);
  EXPECT_EQ(Lignes(), (std::vector<String>{u"P1", u"b", u"P2", u"c"}));
  EXPECT_EQ(FGrille->LignesSelectionnees().Items(), (std::vector<uint32_t>{2}));
  // All selected rows gone: nothing stays selected.
  FGrille->SetLignesSelectionnees(TypeEnsemble<uint32_t>{7});
  FGrille->SetRowCount(3);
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
  FGrille->SetRowCount(3);
  TypeInfoCumul c;
  ASSERT_TRUE(FGrille->InfosCumul(0, 1, c, i));
  EXPECT_EQ(c.NumeroArticle, p);
  EXPECT_EQ(c.GetCelluleCumul(), ccPremiereCelluleDeNiveau);
  ASSERT_TRUE(FGrille->InfosCumul(1, 1, c, i));
  EXPECT_EQ(c.GetCelluleCumul(), ccNonDefinie);
  EXPECT_FALSE(FGrille->InfosCumul(0, 2, c, i)) << "pas une ligne de cumul";
  FGrille->SetColonneCoche(true);
  ASSERT_TRUE(FGrille->InfosCumul(1, 1, c, i));
  EXPECT_EQ(c.GetCelluleCumul(), ccPremiereCelluleDeNiveau) << "un cran a droite";
  EXPECT_EQ(c.CustomColIndex, 1);
  EXPECT_EQ(c.CustomIndentNegatif, 1);
  FGrille->DetacherInterfaceur();
}

TEST_F(GrilleDeploiement, ChangementDEchelle) {
  FGrille->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(u"Nom", 40, String()));
  FGrille->SetRowHeights(2, 30);
  const int32_t LHauteur = FGrille->GetDefaultRowHeight();
  FGrille->ChangeScale(2, 1);
  EXPECT_EQ(FGrille->GetDefaultRowHeight(), 2 * LHauteur);
  EXPECT_EQ(FGrille->GetRowHeights(2), 60);
  EXPECT_EQ(FGrille->GetColWidths(0), 80) << "largeurs du programme";
  EXPECT_EQ(FGrille->TablesColonnes().ColonneParNom(u"Nom")->Largeur, 80);
  // With column sizing, widths are the user's: a width not read from the settings returns to its default.
  FGrille->SetOptions(TListOptions{goColSizing, goRowSizing});
  FGrille->ChangeScale(1, 2);
  EXPECT_EQ(FGrille->GetRowHeights(2), 60) << "hauteurs de l'utilisateur";
  EXPECT_EQ(FGrille->GetColWidths(0), 40);
}

}  // namespace
