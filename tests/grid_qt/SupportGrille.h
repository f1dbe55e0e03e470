// Fixtures of the grid control's tests: a display table of TypeLigneGrille
// sorted by value, a panel that records what the grid tells it, and a grid on
// fake font metrics at 96 DPI.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "ApplicationQtTest.h"
#include "EchelleEcranTest.h"
#include "EssaiGrilleQt.gen.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/MetriquesPolice.h"
#include "grid/XiTableAffListe.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"

namespace grille_essai {

// Rows sorted by Valeur; hierarchical when a parent field is bound.
class TTableGrille : public TXiTableAffListe<TypeLigneGrille> {
 public:
  int32_t ComparerPourTri(const TypeLigneGrille& a, const TypeLigneGrille& b) override {
    return a.Valeur < b.Valeur ? -1 : (a.Valeur > b.Valeur ? 1 : 0);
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

  void TopLeftChanged() override { ++TopLeftChanges; }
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
    for (const String& n : ANoms) FGrille->AjouterColonne(TInfoColonne::CreateNom(n, ALargeur, String()));
  }
  std::vector<String> Affichees() const {
    std::vector<String> r;
    for (TAbstractInfoColonne* c : FGrille->ColonnesAffichees().Elements()) r.push_back(c->Nom);
    return r;
  }
  std::vector<String> Ordonnees() const {
    std::vector<String> r;
    for (TAbstractInfoColonne* c : FGrille->ColonnesOrdonnees().Elements()) r.push_back(c->Nom);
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
    FGrille->SetColCount(6);
    FGrille->SetRowCount(20);
    FGrille->SetDefaultColWidth(40);
    FGrille->SetDefaultRowHeight(10);
    FGrille->SetBounds(0, 0, 200, 100);
  }
};

}  // namespace grille_essai
