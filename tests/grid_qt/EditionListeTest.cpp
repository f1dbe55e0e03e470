// The grid's editing walks (grid_qt/EditionListe.h) on a shown grid of four
// columns (the third read-only) and five data rows: the cell edited after each
// validation key, or the panel's own step; the edit rectangle of a cell with
// and without margin and the panel's say over it; the frame drawn around the
// edited cell.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EvenementsGrille.h"
#include "PixelsTest.h"
#include "SupportGrille.h"
#include "drawing/PontQt.h"
#include "grid_qt/EditionListe.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

// A panel whose step after an edit is imposed when set, and which narrows the edit rectangle.
class TPanneauMarche : public TPanneauEssai {
 public:
  std::optional<TListCoord> Pas;
  int32_t Retrait = 0;
  bool AvecSurContinuerEdition() override { return Pas.has_value(); }
  void SurContinuerEdition(const TListCoord&, TypeToucheDeValidation, TListCoord& ADecalage) override {
    ADecalage = *Pas;
  }
  void SurEditCustomRect(int32_t, int32_t, TRect& ARect) override { ARect.Right -= Retrait; }
};

// A column whose edit procedure the test answers.
using TReponseEdition = std::function<void(int32_t ACol, int32_t ARow, TypeToucheDeValidation&, bool&)>;
class TColonneReponse : public TInfoColonne {
 public:
  TColonneReponse(const String& ANom, bool AEditable, const TReponseEdition* AReponse)
      : TInfoColonne(ANom, ANom, ANom, 50, u"", false, nullptr), FEditable(AEditable), FReponse(AReponse) {}
  bool EditableAvecProcedureEdition() override { return FEditable; }
  void AppliquerProcedureEdition(int32_t c, int32_t r, TypeToucheDeValidation& t, bool& k) override {
    (*FReponse)(c, r, t, k);
  }

 private:
  bool FEditable;
  const TReponseEdition* FReponse;
};

class GrilleMarche : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrille = CreerGrilleEssai(FEnv, FPanneau, 400, 200);
    PreparerGrilleEdition(*FGrille, *FTable, 5, [this](const String& n, bool e) {
      return std::make_unique<TColonneReponse>(n, e, &FReponse);
    });
    FGrille->Tailles().SetRQTOptions(OptionsRQT({AvecMultiSelec, AvecModification}));
  }
  void TearDown() override { DetruireGrille(FGrille); }

  TEnvironnementGraphiqueTemporaire FEnv;
  TPanneauMarche FPanneau;
  TOrvikListe* FGrille = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
  TReponseEdition FReponse;
};

std::string Cellule(int32_t c, int32_t r) { return std::to_string(c) + "," + std::to_string(r); }

// The first edit ends with the key and asks to go on, the next one stops: the cells edited, each edited while
// its procedure runs. Rows step over the hidden ones and never into the titles; columns step over the read-only
// one; past an edge the walk ends. The panel's step, when it gives one, replaces the key's.
TEST_F(GrilleMarche, CelluleSuivanteApresChaqueTouche) {
  struct TCas {
    TypeToucheDeValidation Touche;
    TListCoord Depart;
    std::vector<std::string> Editees;
    int32_t LigneCachee = 0;
    std::optional<TListCoord> PasPanneau = std::nullopt;
  };
  const std::vector<TCas> LCas = {
      {tvRetour, {1, 2}, {"1,2", "1,3"}},
      {tvFlecheBas, {1, 2}, {"1,2", "1,3"}},
      {tvPageBas, {1, 2}, {"1,2", "1,3"}},
      {tvFlecheBas, {1, 2}, {"1,2", "1,4"}, 3},
      {tvRetour, {1, 5}, {"1,5"}},
      {tvFlecheHaut, {1, 2}, {"1,2", "1,1"}},
      {tvPageHaut, {1, 1}, {"1,1"}},
      {tvFlecheHaut, {1, 4}, {"1,4", "1,2"}, 3},
      {tvTabulationAvant, {1, 2}, {"1,2", "3,2"}},
      {tvFlecheDroite, {0, 2}, {"0,2", "1,2"}},
      {tvFin, {3, 2}, {"3,2"}},
      {tvTabulationArriere, {3, 2}, {"3,2", "1,2"}},
      {tvFlecheGauche, {1, 2}, {"1,2", "0,2"}},
      {tvDebut, {0, 2}, {"0,2"}},
      {tvAucune, {1, 2}, {"1,2"}},
      {tvRetour, {1, 2}, {"1,2", "3,2"}, 0, TListCoord{2, 0}},
      {tvRetour, {0, 2}, {"0,2"}, 0, TListCoord{2, 0}},
      {tvRetour, {1, 2}, {"1,2", "1,4"}, 0, TListCoord{0, 2}},
      {tvTabulationAvant, {1, 2}, {"1,2"}, 0, TListCoord{0, 0}},
  };
  TEditionListe& E = FGrille->Edition();
  for (const TCas& c : LCas) {
    SCOPED_TRACE(Cellule(c.Depart.X, c.Depart.Y) + " touche " + std::to_string(static_cast<int>(c.Touche)));
    for (int32_t r = 1; r <= 5; ++r) FGrille->Tailles().SetRowHeights(r, r == c.LigneCachee ? 0 : 18);
    FPanneau.Pas = c.PasPanneau;
    std::vector<std::string> LEditees;
    FReponse = [&](int32_t ACol, int32_t ARow, TypeToucheDeValidation& t, bool& k) {
      EXPECT_TRUE(E.EstCelluleEditee(ACol, ARow));
      EXPECT_EQ(E.CelluleEditee(), (TListCoord{ACol, ARow}));
      EXPECT_EQ(E.GetEtatSouris(), 16);
      t = LEditees.empty() ? c.Touche : tvRetour;
      k = LEditees.empty();
      LEditees.push_back(Cellule(ACol, ARow));
    };
    E.EditerCellules(c.Depart);
    EXPECT_EQ(LEditees, c.Editees);
    EXPECT_EQ(E.CelluleEditee(), (TListCoord{-1, -1}));
    EXPECT_EQ(E.GetEtatSouris(), 0);
  }
}

// With margin 0 the edit rectangle is the cell's; with a margin it is one line high, inset by the margin, at
// the margin's depth when the row has room, else centred. The panel has the last word on an opened edit.
TEST_F(GrilleMarche, RectangleEdition) {
  FGrille->MesurerCaractere();
  const int32_t LLigne = FGrille->GetTailleCaractere().cy;
  ASSERT_GT(LLigne, 0);
  struct TCas {
    int32_t Hauteur, Marge, Haut;  // the row's height, the margin, the rectangle's top below the cell's
  };
  const TCas LCas[] = {
      {LLigne + 20, 4, 4}, {LLigne + 8, 4, 4}, {LLigne + 7, 4, 3}, {LLigne + 2, 4, 1}, {LLigne - 4, 4, -2},
  };
  TEditionListe& E = FGrille->Edition();
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Hauteur - LLigne);
    FGrille->Tailles().SetRowHeights(2, c.Hauteur);
    const TRect LCellule = FGrille->CellRect(1, 2);
    EXPECT_EQ(E.RectEdition(1, 2, 0), LCellule);
    const TRect R = E.RectEdition(1, 2, c.Marge);
    EXPECT_EQ(R, TRect(LCellule.Left + c.Marge, LCellule.Top + c.Haut, LCellule.Right - c.Marge,
                       LCellule.Top + c.Haut + LLigne));
  }
  // The cell under the centre of a rectangle gives its own, with the text margin; outside every cell, the
  // rectangle as it came.
  const TRect LCellule = FGrille->CellRect(3, 4);
  EXPECT_EQ(E.PreparerRectEdition(TRect(LCellule.Left + 2, LCellule.Top + 2, LCellule.Left + 10, LCellule.Top + 6)),
            E.RectEdition(3, 4, FGrille->Mesures().MargeTexte()));
  const TRect LDehors(300, 150, 320, 160);
  ASSERT_EQ(FGrille->MouseCoord(310, 155).X, -1);
  EXPECT_EQ(E.PreparerRectEdition(LDehors), LDehors);
  FPanneau.Retrait = 10;
  E.OuvrirEdition({1, 2});
  EXPECT_EQ(E.GetRectEdition(), TRect(FGrille->CellRect(1, 2).Left, FGrille->CellRect(1, 2).Top,
                                      FGrille->CellRect(1, 2).Right - 10, FGrille->CellRect(1, 2).Bottom));
  EXPECT_TRUE(E.EstCelluleEditee(1, 2));
  EXPECT_FALSE(E.EstCelluleEditee(1, 3));
}

// The frame around the edited cell: two pixels at 96 DPI in the accent colour, outside the cell, but not above
// the first data row nor on the creation line, and not past the window's left edge. Nothing without an edit.
TEST_F(GrilleMarche, CadreAutourDeLaCelluleEditee) {
  struct TCas {
    TListCoord Cellule;
    uint8_t Geste;
    int32_t Haut, Gauche;  // where the frame starts, from the cell's top and left edges
  };
  const TCas LCas[] = {
      {{1, 3}, 0, -2, -2},
      {{1, 1}, 0, 0, -2},
      {{1, 3}, 4, 0, -2},
      {{0, 3}, 0, -2, 0},
  };
  TEditionListe& E = FGrille->Edition();
  FGrille->PeindreGrille();
  const QImage LAvant = FGrille->Image().Image().copy();
  E.DessinerCadreEdition(FGrille->Image().Canvas());
  EXPECT_EQ(FGrille->Image().Image(), LAvant) << "aucune cellule editee";
  const TColor LAccent = FGrille->Teintes().CouleurAccent();
  const auto Couleur = [](const QImage& I, int32_t X, int32_t Y) { return QColorVersCouleur(PixelLogique(I, X, Y)); };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(Cellule(c.Cellule.X, c.Cellule.Y) + " geste " + std::to_string(c.Geste));
    FGrille->PeindreGrille();
    E.OuvrirEdition(c.Cellule);
    E.SetEtatSouris(c.Geste);
    E.DessinerCadreEdition(FGrille->Image().Canvas());
    const QImage i = FGrille->Image().Image().copy();
    const TRect R = FGrille->CellRect(c.Cellule.X, c.Cellule.Y);
    const int32_t X = (R.Left + R.Right) / 2, Y = (R.Top + R.Bottom) / 2;
    EXPECT_EQ(Couleur(i, X, R.Top + c.Haut), LAccent);
    EXPECT_EQ(Couleur(i, X, R.Top + c.Haut + 1), LAccent);
    EXPECT_NE(Couleur(i, X, R.Top + c.Haut + 2), LAccent);
    EXPECT_EQ(Couleur(i, R.Left + c.Gauche, Y), LAccent);
    EXPECT_EQ(Couleur(i, R.Left + c.Gauche + 1, Y), LAccent);
    EXPECT_NE(Couleur(i, R.Left + c.Gauche + 2, Y), LAccent);
  }
  E.SetEtatSouris(0);
}

}  // namespace
