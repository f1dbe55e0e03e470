// Fixtures of the grid control's tests: a display table of TypeLigneGrille
// sorted by value, a panel that records what the grid tells it, a grid on
// fake font metrics at 96 DPI, and a list panel bound to rows named by texts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ApplicationQtTest.h"
#include "EchelleEcranTest.h"
#include "EssaiGrilleQt.gen.h"
#include "OutilsTestControles.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/SkinListe.h"

namespace grille_essai {

// Rows sorted by Valeur, descending when told; hierarchical when a parent field is bound.
class TTableGrille : public TXiTableAffListe<TypeLigneGrille> {
 public:
  bool Descendant = false;
  int32_t ComparerPourTri(const TypeLigneGrille& a, const TypeLigneGrille& b) override {
    const int32_t r = a.Valeur < b.Valeur ? -1 : (a.Valeur > b.Valeur ? 1 : 0);
    return Descendant ? -r : r;
  }
  using TXiTableAffListe::ComparerPourTri;
  void MettreAJour() {
    if (auto c = GetCalculVisible()) c->MettreAJour();
    if (auto s = GetChampTri()) s->MettreAJour();
  }
};

inline TypeLigneGrille Ligne(const char16_t* ANom, int32_t AValeur, uint32_t APere = 0, bool ADeployable = false,
                             bool ADeploye = false) {
  TypeLigneGrille r;
  r.Nom = ANom;
  r.Valeur = AValeur;
  r.Pere = APere;
  r.Deployable = ADeployable;
  r.Deploye = ADeploye;
  return r;
}

// A panel that records the grid's notifications and answers as told.
class TPanneauEssai : public TProprietaireListe {
 public:
  std::vector<std::string> Journal;
  int ColWidthsChanges = 0, RowHeightsChanges = 0, TopLeftChanges = 0, RafraichissementsLibelles = 0;
  std::vector<int32_t> TaillesColonnes;
  bool Recherche = false, Verticale = true;
  std::vector<TCurseurTri*> Curseurs;
  std::vector<int32_t> FixesDroite;
  std::vector<String> Refuses;
  bool AvecVeto = false;
  std::function<bool(int32_t)> Selectionnable;
  // The cells the current cell may move to (all without it), and each move of the top-left cell (old, new).
  std::function<bool(int32_t, int32_t)> CelluleSelectionnable;
  std::vector<std::pair<TListCoord, TListCoord>> Defilements;

  void TopLeftChanged() override { ++TopLeftChanges; }
  void PreTopLeftChanged(const TListCoord& a, const TListCoord& n) override { Defilements.emplace_back(a, n); }
  bool SelectCell(int32_t c, int32_t r) override { return !CelluleSelectionnable || CelluleSelectionnable(c, r); }
  void RowCountChanged() override { Journal.push_back("lignes"); }
  void RowHeightsChanged() override { ++RowHeightsChanges; }
  void ColWidthsChanged() override { ++ColWidthsChanges; }
  void SurTailleColonneChangee(int32_t n) override { TaillesColonnes.push_back(n); }
  void RafraichirLibellesEtBoutons() override { Journal.push_back("libelles"); }
  void RafraichirLibelles() override { ++RafraichissementsLibelles; }
  void DoDeploiement(bool d, uint32_t n) override {
    Journal.push_back(std::string(d ? "deploye " : "replie ") + std::to_string(n));
  }
  void ColonneDeplacee(int32_t a, int32_t b) override {
    Journal.push_back("deplacee " + std::to_string(a) + ">" + std::to_string(b));
  }
  bool BarreRechercheVisible() override { return Recherche; }
  void RelancerRecherche() override { Journal.push_back("relancer"); }
  void FermerBarreRecherche(bool r) override { Journal.push_back(r ? "fermer-restaurer" : "fermer"); }
  bool BarreVerticaleActive() override { return Verticale; }
  bool PeutSelectionnerLigne(int32_t r) override { return !Selectionnable || Selectionnable(r); }
  int32_t NombreTris() override { return static_cast<int32_t>(Curseurs.size()); }
  TCurseurTri* CurseurTri(int32_t k) override {
    return k >= 1 && k <= NombreTris() ? Curseurs[size_t(k) - 1] : nullptr;
  }
  bool EstColonneFixeDroite(int32_t n) override {
    return std::find(FixesDroite.begin(), FixesDroite.end(), n) != FixesDroite.end();
  }
  bool AvecSurAutoriserTri() override { return AvecVeto; }
  bool SurAutoriserTri(const String& ANom) override {
    return std::find(Refuses.begin(), Refuses.end(), ANom) == Refuses.end();
  }
  void AppliquerCurseurTri(TCurseurTri* c, int32_t n) override { c->Affecter(n, 1); }
  void RevaliderCurseursTri() override {
    for (TCurseurTri* c : Curseurs) c->SetNumeroColonne(c->GetNumeroColonne());
  }
};

// A grid of a recording panel, on fake metrics at 96 DPI.
class GrilleEssai : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv->Metriques = CreerFabriqueMetriquesFactices();
    FEnv->PPIEcran = PPIEcranLogique(96);
    FGrille = Creer<TOrvikListe>(&FPanneau);
  }
  void TearDown() override { delete FGrille; }

  // Columns named by the letters, each of width ALargeur at 96 DPI.
  void Colonnes(const std::vector<String>& ANoms, int32_t ALargeur = 50) {
    for (const String& n : ANoms)
      FGrille->TablesColonnes().AjouterColonne(TInfoColonne::CreateNom(n, ALargeur, String()));
  }
  std::vector<String> Affichees() const {
    std::vector<String> r;
    for (TAbstractInfoColonne* c : FGrille->TablesColonnes().ColonnesAffichees().Elements()) r.push_back(c->Nom);
    return r;
  }
  std::vector<String> Ordonnees() const {
    std::vector<String> r;
    for (TAbstractInfoColonne* c : FGrille->TablesColonnes().ColonnesOrdonnees().Elements()) r.push_back(c->Nom);
    return r;
  }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauEssai FPanneau;
  TOrvikListe* FGrille = nullptr;
};

// A grid of 6 columns of 40 pixels (one fixed) and 20 rows of 10 pixels (one fixed), with lines of 1 pixel,
// in a window of 200 x 100: a cell starts every 41 pixels across and every 11 down.
class GrilleSixSurVingt : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    FGrille->Tailles().SetColCount(6);
    FGrille->Tailles().SetRowCount(20);
    FGrille->Tailles().SetDefaultColWidth(40);
    FGrille->Tailles().SetDefaultRowHeight(10);
    FGrille->SetBounds(0, 0, 200, 100);
  }
};

// A panel's column that shows the row's name.
class TColonneNomPanneau : public TInfoColonne {
 public:
  TColonneNomPanneau(const String& ANom, int32_t ALargeur, TTableGrille* ATable)
      : TInfoColonne(ANom, ANom, ANom, ALargeur, u"", false, nullptr), FTable(ATable) {}
  bool GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) override {
    AInfos = TypeInfosCell::CreateStd(FTable->Contenu(ANumero)->Nom, taLeftJustify, u"");
    return true;
  }

 private:
  TTableGrille* FTable;
};

// A list panel of 400 x 300 in a shown window of 600 x 500, over a table sorted by value that Lier fills.
class PanneauNomsEssai : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FFenetre->SetBounds(0, 0, 600, 500);
    L = Creer<TKVSkinListe>(FFenetre);
    L->SetParent(FFenetre);
    L->SetBounds(0, 0, 400, 300);
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
  }
  void TearDown() override {
    delete L;
    TestControles::TearDown();
  }
  // Rows named by the texts (values 1, 2…), name columns A, B… of the given width, bound.
  void Lier(const std::vector<String>& ANoms, int32_t ALargeur = 100, int32_t AColonnes = 2) {
    int32_t v = 0;
    for (const String& n : ANoms) FTable->Ajouter(Ligne(n.c_str(), ++v));
    FTable->MettreAJour();
    for (int32_t c = 0; c < AColonnes; ++c)
      L->AjouterColonne(std::make_unique<TColonneNomPanneau>(String(1, char16_t(u'A' + c)), ALargeur, FTable.Get()));
    L->Grille()->Tailles().SetFixedCols(0);
    L->Grille()->Tailles().SetColCount(AColonnes);
    L->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    L->SetNombreLignes(FTable->GetNombreTri(), 0, 0);
    L->RecalculerDisposition();
    L->RecalculerDisposition();
  }

  TKVSkinListe* L = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
};

}  // namespace grille_essai
