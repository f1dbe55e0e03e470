// The grid's colours (grid_qt/TeintesListe.h) on a bare grid: the background and text of each drawing state in the
// light and dark looks, total lines by level and totals by style, the alternate rows, the selection, the state table
// a host imposes until the next set, and the owner's adjustment once it is complete.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ModeSombreTemporaire.h"
#include "SupportGrille.h"
#include "drawing/CouleursControles.h"
#include "drawing/CouleursTSL.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/TeintesListe.h"

using namespace grille_essai;

namespace {

using E = TRQTDrawState;

// A set whose four colours are told apart from the neutral greys.
const TJeuxCouleurs CJeu{0x20C040, 0x40E080, 0x80F0C0, 0x104020, u"essai"};

// A panel that records the owner's adjustments and gives the rows' background its own colour.
class TPanneauAjustant : public TPanneauEssai {
 public:
  int32_t Ajustements = 0;
  void AjusterCouleurs(TJeuxCouleurs&, TypeCouleursEtatDessin& AEtats) override {
    ++Ajustements;
    AEtats[7] = 0x00ABCDEF;
  }
};

// 10 rows of 18 pixels (one fixed) and two columns of 40 pixels.
class GrilleTeintes : public GrilleEssai {
 protected:
  void SetUp() override {
    GrilleEssai::SetUp();
    FGrille->Tailles().SetColCount(2);
    FGrille->Tailles().SetRowCount(10);
    FGrille->Tailles().SetFixedRows(1);
    FGrille->Tailles().SetDefaultColWidth(40);
    FGrille->SetBounds(0, 0, 200, 100);
  }
};

// Each state takes its entry of the light or dark look's table; total lines by level count; the texts of pure
// colours in both looks; the accent and titles of the dark look.
TEST(CouleursGrille, EtatsNiveauxEtModeSombre) {
  TEnvironnementGraphiqueTemporaire LEnv;
  LEnv->Metriques = CreerFabriqueMetriquesFactices();
  TProprietaireListe LPanneau;
  const TJeuxCouleurs LJeu{0x111111, 0x222222, 0x333333, 0x444444, u"essai"};
  struct TCas {
    bool Sombre;
    TListRQTDrawState Etat;
    TColor Attendu;
  };
  const std::vector<TCas> LCas = {
      {false, {E::gdNotEditable, E::gdAlternate1}, 0xE2E2E2},
      {false, {E::gdNotEditable, E::gdAlternate2}, 0xEDEDED},
      {false, {E::gdNotEditable, E::gdFixed}, 0xE2E2E2},
      {false, {E::gdNotEditable}, 0xEDEDED},
      {false, {E::gdAlternate1, E::gdAlternate2}, 0xF8F8F8},
      {false, {E::gdAlternate2, E::gdFixed}, 0xFFFFFF},
      {false, {E::gdFixed}, 0xE2E2E2},
      {false, {}, 0xFFFFFF},
      {true, {E::gdNotEditable, E::gdAlternate1}, 0x4B4B4B},
      {true, {E::gdNotEditable}, 0x776E6B},
      {true, {E::gdAlternate1}, 0x2B2B2B},
      {true, {}, 0x000000},
      {false, {E::gdAlternate1}, 0xF8F8F8},
      {false, {E::gdAlternate2}, 0xFFFFFF},
      {true, {E::gdNotEditable, E::gdAlternate2}, 0x776E6B},
      {true, {E::gdNotEditable, E::gdFixed}, 0x4B4B4B},
      {true, {E::gdAlternate2}, 0x000000},
      {true, {E::gdFixed, E::gdAlternate2}, 0x000000},
  };
  for (const TCas& c : LCas) {
    TModeSombreTemporaire LSombre(c.Sombre);
    std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
    g->Teintes().AppliquerJeuCouleurs(LJeu);
    EXPECT_EQ(g->Teintes().CouleurFondEtat(c.Etat), c.Attendu) << c.Sombre << " " << int(c.Attendu);
    // Whatever the state, a text without a colour of its own takes the look's; a selected cell takes the paint's
    // selection colour and writes in the selection's text colour.
    EXPECT_EQ(g->Teintes().CouleurTexteEtat(c.Etat, clNone), CouleurTexteSelonEtat(true)) << c.Sombre;
    TListRQTDrawState LSelection = c.Etat;
    LSelection.Inclure(E::gdSelected);
    EXPECT_EQ(g->Teintes().CouleurFondEtat(LSelection), g->Teintes().GetCouleurSelection()) << c.Sombre;
    EXPECT_EQ(g->Teintes().CouleurTexteEtat(LSelection, 0x123456), CouleurTexteSelection()) << c.Sombre;
  }
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
  g->Teintes().AppliquerJeuCouleurs(LJeu);
  // Total lines by level count: 3 levels → medium, light, then the detail level's not-editable colour.
  EXPECT_EQ(g->Teintes().CouleurFondCumul({}, 1, 3), LJeu.CouleurMoyen);
  EXPECT_EQ(g->Teintes().CouleurFondCumul({}, 2, 3), LJeu.CouleurClaire);
  EXPECT_EQ(g->Teintes().CouleurFondCumul({}, 3, 3), TColor(0xEDEDED));
  EXPECT_EQ(g->Teintes().CouleurFondCumul({}, 1, 2), LJeu.CouleurClaire);
  EXPECT_EQ(g->Teintes().CouleurFondCumul({}, 1, 6), LJeu.CouleurFoncee);
  EXPECT_EQ(g->Teintes().CouleurFondCumul({}, 4, 6), CouleursNeutres[4]);
  EXPECT_EQ(g->Teintes().CouleurFondCumul({}, 5, 6), CouleursNeutres[3]);
  EXPECT_EQ(g->Teintes().Couleurs().Accent, LJeu.CouleurFoncee);
  // Colours of texts: pure red shows as the look's red, other colours unchanged; a selected line writes in the
  // selection's text colour, in both themes.
  EXPECT_EQ(g->Teintes().CouleurTexteEtat({}, clNone), CouleurTexteSelonEtat(true));
  EXPECT_EQ(g->Teintes().CouleurTexteEtat({}, 0x0000FF), CouleurRougeErreur(false));
  EXPECT_EQ(g->Teintes().CouleurTexteEtat({E::gdSelected}, 0x123456), CouleurTexteSelection());
  TModeSombreTemporaire LSombre(true);
  EXPECT_EQ(g->Teintes().CouleurTexteEtat({}, 0x0000FF), CouleurRougeErreur(false));
  EXPECT_EQ(g->Teintes().CouleurTexteEtat({}, 0x008000), CouleurVerte(false));
  EXPECT_EQ(g->Teintes().CouleurTexteEtat({E::gdSelected}, 0x0000FF), CouleurTexteSelection());
  EXPECT_EQ(g->Teintes().CouleurTexteEtat({}, 0x123456), TColor(0x123456));
  g->Teintes().AppliquerJeuCouleurs(LJeu);
  EXPECT_EQ(g->Teintes().Couleurs().Accent, LJeu.CouleurClaire);
  EXPECT_EQ(g->Teintes().Couleurs().FondTitre, LJeu.CouleurSombre);
}

// Total lines by level and level count, in both looks: the set's colours then neutral greys from the fourth level
// (their dark shades in the dark look, which white text reads on), the not-editable state's colour for the detail
// level; -1 levels: the grid's number of levels. The text contrasts with the background; a selected line takes the
// highlight.
TEST_F(GrilleTeintes, LignesDeCumulParNiveau) {
  struct TCas {
    int32_t Niveau, Niveaux;
    TColor Clair;  // the light look's background
  };
  const TCas LCas[] = {
      {1, 2, CJeu.CouleurClaire}, {2, 2, 0xEDEDED},           {1, 0, CJeu.CouleurClaire}, {1, 3, CJeu.CouleurMoyen},
      {2, 3, CJeu.CouleurClaire}, {3, 3, 0xEDEDED},           {3, 5, CouleursNeutres[4]}, {4, 5, CouleursNeutres[3]},
      {1, 6, CJeu.CouleurFoncee}, {2, 6, CJeu.CouleurMoyen},  {3, 6, CJeu.CouleurClaire}, {4, 7, CouleursNeutres[4]},
      {6, 9, CouleursNeutres[3]}, {1, -1, CJeu.CouleurMoyen}, {3, -1, 0xEDEDED},
  };
  FGrille->Tailles().SetNombreNiveaux(3);
  TTeintesListe& T = FGrille->Teintes();
  for (const bool LSombre : {false, true}) {
    TModeSombreTemporaire LTheme(LSombre);
    T.AppliquerJeuCouleurs(CJeu);
    for (const TCas& c : LCas) {
      const TColor f = T.CouleurFondCumul({}, c.Niveau, c.Niveaux);
      EXPECT_EQ(T.CouleurTexteCumul({}, c.Niveau, c.Niveaux), CouleurTexteContrastee(f))
          << c.Niveau << "/" << c.Niveaux;
      if (!LSombre) {
        EXPECT_EQ(f, c.Clair) << c.Niveau << "/" << c.Niveaux;
      } else if (c.Clair == 0xEDEDED) {
        EXPECT_EQ(f, TColor(0x776E6B)) << c.Niveau << "/" << c.Niveaux;
      } else {
        EXPECT_NE(f, c.Clair) << c.Niveau << "/" << c.Niveaux;
        EXPECT_LE(CouleurVersTSL(f).Luminosite, 90) << c.Niveau << "/" << c.Niveaux;
      }
      EXPECT_EQ(T.CouleurFondCumul({E::gdSelected}, c.Niveau, c.Niveaux), T.CouleurFondSelection());
      EXPECT_EQ(T.CouleurTexteCumul({E::gdSelected}, c.Niveau, c.Niveaux), CouleurTexteSelection());
    }
  }
}

// Totals by style and alternate state; rows alternate from the first row under the fixed ones; the selection is
// highlighted while a cell is edited, else (neither the grid nor its panel has the focus) grey.
TEST_F(GrilleTeintes, TotauxAlternanceEtSelection) {
  struct TCas {
    TypeTotalStyle Style;
    TListRQTDrawState Etat;
    TColor Fond, Texte;
  };
  const TCas LCas[] = {
      {tsDarkTotal, {}, CouleursNeutres[7], clWhite},
      {tsDarkTotal, {E::gdAlternate1}, CouleursNeutres[8], clWhite},
      {tsDarkTotal, {E::gdAlternate2}, CouleursNeutres[7], clWhite},
      {tsAverage, {}, CouleursNeutres[3], clBlack},
      {tsAverage, {E::gdAlternate1}, CouleursNeutres[3], clBlack},
      {tsAverage, {E::gdAlternate2}, CouleursNeutres[2], clBlack},
      {tsLightTotal, {E::gdAlternate2, E::gdFixed}, CouleursNeutres[2], clBlack},
  };
  TTeintesListe& T = FGrille->Teintes();
  for (const bool LSombre : {false, true}) {
    TModeSombreTemporaire LTheme(LSombre);
    T.AppliquerJeuCouleurs(CJeu);
    for (const TCas& c : LCas) {
      TColor f = 0, t = 0;
      T.CouleursTotal(c.Etat, c.Style, f, t);
      EXPECT_EQ(f, c.Fond) << int(c.Style) << " " << LSombre;
      EXPECT_EQ(t, c.Texte) << int(c.Style) << " " << LSombre;
      T.CouleursTotal({E::gdSelected}, c.Style, f, t);
      EXPECT_EQ(f, T.GetCouleurSelection());
      EXPECT_EQ(t, CouleurTexteSelection());
    }
  }
  const struct {
    int32_t Ligne;
    TRQTDrawState Bit;
  } LLignes[] = {{1, E::gdAlternate1}, {2, E::gdAlternate2}, {3, E::gdAlternate1}, {8, E::gdAlternate2}};
  for (const auto& l : LLignes) {
    const TListRQTDrawState e = T.AjouterEtatAlterne(l.Ligne, {E::gdNotEditable});
    EXPECT_TRUE(e.Contient(l.Bit)) << l.Ligne;
    EXPECT_TRUE(e.Contient(E::gdNotEditable)) << l.Ligne;
    EXPECT_FALSE(e.Contient(E::gdAlternate1) && e.Contient(E::gdAlternate2)) << l.Ligne;
  }
  EXPECT_EQ(T.CouleurFondSelection(), CouleursNeutres[7]);
  T.SetEnEdition(true);
  EXPECT_EQ(T.CouleurFondSelection(), CouleurSelection());
  T.SetEnEdition(false);
  EXPECT_EQ(T.CouleurFondSelection(), CouleursNeutres[7]);
}

// A state table a host imposes lasts until the next set; the owner adjusts every set applied once the first paint
// has applied one, not before; the titles follow the set (the grid's background in the light look).
TEST(TeintesGrille, EtatsImposesEtAjustementDuProprietaire) {
  TEnvironnementGraphiqueTemporaire LEnv;
  LEnv->Metriques = CreerFabriqueMetriquesFactices();
  TModeSombreTemporaire LClair(false);
  TPanneauAjustant LPanneau;
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
  TTeintesListe& T = g->Teintes();
  T.SetCouleursEtats({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(T.CouleurFondEtat({E::gdNotEditable}), TColor(4));
  EXPECT_EQ(T.CouleurFondEtat({E::gdFixed}), TColor(7));
  T.AppliquerJeuCouleurs(CJeu);
  EXPECT_EQ(T.GetJeuCouleurs(), CJeu);
  EXPECT_EQ(T.CouleurFondEtat({E::gdFixed}), TColor(0xE2E2E2));
  EXPECT_EQ(T.Couleurs().Etats, CCouleursEtatsClair);
  EXPECT_EQ(T.Couleurs().FondTitre, T.GetCouleurFond());
  EXPECT_EQ(T.CouleurTexteTitre(), CJeu.CouleurFoncee);
  EXPECT_EQ(T.CouleurAccent(), CJeu.CouleurFoncee);
  EXPECT_EQ(LPanneau.Ajustements, 0);
  g->SetBounds(0, 0, 100, 60);
  g->PeindreGrille();
  EXPECT_EQ(LPanneau.Ajustements, 1);
  EXPECT_EQ(T.CouleurFondEtat({}), TColor(0x00ABCDEF));
  EXPECT_EQ(T.GetJeuCouleurs(), CJeu);
  T.AppliquerJeuCouleurs(JeuxCouleursStandard()[CIndexJeuNeutre]);
  EXPECT_EQ(LPanneau.Ajustements, 2);
  EXPECT_EQ(T.CouleurFondEtat({}), TColor(0x00ABCDEF));
  EXPECT_EQ(T.CouleurFondEtat({E::gdFixed}), TColor(0xE2E2E2));
  // The background written through the part is the grid's, which the titles take at the next set.
  T.SetCouleurFond(0x00102030);
  T.AppliquerJeuCouleurs(CJeu);
  EXPECT_EQ(T.Couleurs().FondTitre, TColor(0x00102030));
  EXPECT_EQ(T.GetLineColor(), CouleurCadreSkin());
}

}  // namespace
