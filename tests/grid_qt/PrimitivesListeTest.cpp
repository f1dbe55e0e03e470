// The grid's in-cell primitives (grid_qt/PrimitivesListe.h): the factory by target, the registry, the
// states the grid gives them, the combos' shared list and their part of a paint.
#include <gtest/gtest.h>

#include "SupportGrille.h"
#include "grid_qt/OrvikListe.h"
#include "grid_qt/PrimitivesListe.h"

using namespace grille_essai;

namespace {

// A grid without panel and its primitives.
class GrillePrimitives : public GrilleEssai {
 protected:
  TPrimitivesListe& P() { return FGrille->Primitives(); }
};

TEST_F(GrillePrimitives, FabriqueEtRegistre) {
  EXPECT_EQ(P().CreerCaseACocher(u"x", u"", u"", nullptr, 4), nullptr) << "cible inconnue";
  EXPECT_EQ(P().CreerZoneClic(u"x", u"", nullptr, 2), nullptr) << "pas de zone du panneau";
  // Three primitives share the name "Actif", two checkboxes and a button, so that the searches
  // below must choose by class and, within a class, by age.
  TDrawControl* LAncien = P().CreerCaseACocher(u"Actif", u"Actif", u"Aide", nullptr, 0);
  TDrawControl* LRecent = P().CreerCaseACocher(u"Actif", u"", u"", nullptr, 0);
  TDrawControl* LDirect = P().CreerBoutonGlyphe(u"Actif", 61761, u"", nullptr, 0, 0, 1);
  ASSERT_NE(LAncien, nullptr);
  EXPECT_EQ(P().TrouverControleDessin<TDrawCheckbox>(u"Actif"), LAncien) << "le plus ancien";
  // The button is found although both checkboxes of the same name were created before it.
  EXPECT_EQ(P().TrouverBouton(u"Actif"), LDirect);
  EXPECT_EQ(P().TrouverControleDessin(u"Absent"), nullptr);
  EXPECT_EQ(LAncien->GetHint(), u"Aide");
  EXPECT_EQ(LAncien->GetCaption(), u"Actif");
  EXPECT_EQ(P().CibleControle(LDirect), 1);
  EXPECT_EQ(P().CibleControle(LAncien), 0);
  EXPECT_EQ(LDirect->GetHeight(), FGrille->Tailles().GetDefaultRowHeight()) << "taille 0 : la hauteur des lignes";
  EXPECT_EQ(LDirect->GetWidth(), LDirect->GetHeight());
  // The factory returns the base pointer and the cast is unchecked, so it relies on this method
  // creating a TCellButton.
  auto* LAjout = static_cast<TCellButton*>(P().CreerBoutonAjout(u"Plus", u"", nullptr, false, 0));
  EXPECT_TRUE(LAjout->AspectPlusRond && LAjout->FondPlein);
  EXPECT_EQ(LAjout->InfoNormal().GetCodeChar(), 0xF055) << "un plus dans un disque";
  // A paint hides the target-0 primitives only.
  for (int32_t i = 0; i < P().NombreControlesDessin(); ++i) P().ControleDessin(i)->SetVisible(true);
  // Every primitive was just made visible, so a hidden one can only be the work of this call.
  // LDirect has target 1 and stays.
  P().MasquerControlesDessin();
  EXPECT_FALSE(LAncien->GetVisible());
  EXPECT_TRUE(LDirect->GetVisible());
  // Removal and removal by class.
  EXPECT_EQ(P().RetirerControleDessin(LRecent), 1);
  // Removal gives back the index the primitive had, 1 for LRecent as the second one created, and
  // -1 once it is no longer registered.
  EXPECT_EQ(P().RetirerControleDessin(LRecent), -1);
  // Both LDirect and LAjout go, the latter being a TCellButton, so the removal covers derived
  // classes as well. Only the checkbox LAncien is left.
  P().SupprimerControlesDeClasse<TDrawButton>();
  EXPECT_EQ(P().NombreControlesDessin(), 1);
  EXPECT_EQ(P().ControleDessin(0), LAncien);
  P().ViderControlesDessin();
  EXPECT_EQ(P().NombreControlesDessin(), 0);
}

TEST_F(GrillePrimitives, BoutonsRadioParGroupe) {
  auto* r1 = static_cast<TDrawRadioButton*>(P().CreerBoutonRadio(u"r1", u"", u"", 3, nullptr, 0));
  auto* r2 = static_cast<TDrawRadioButton*>(P().CreerBoutonRadio(u"r2", u"", u"", 3, nullptr, 0));
  auto* r4 = static_cast<TDrawRadioButton*>(P().CreerBoutonRadio(u"r4", u"", u"", 4, nullptr, 0));
  // r2 is checked before r1 so that checking r1 has something to undo: both are in group 3, while
  // r4 in group 4 keeps its state.
  r2->SetChecked(true);
  r4->SetChecked(true);
  r1->SetChecked(true);
  EXPECT_TRUE(r1->GetChecked());
  EXPECT_FALSE(r2->GetChecked());
  EXPECT_TRUE(r4->GetChecked()) << "autre groupe";
}

TEST_F(GrillePrimitives, EtatsDonnesAuxPrimitives) {
  TDrawControl* p = P().CreerInterrupteur(u"s", u"Non", u"Oui", u"", nullptr, 0);
  EXPECT_EQ(static_cast<TDrawToggleSwitch*>(p)->LibelleOn, u"Oui");
  // The callbacks are called directly below, so the test stops here if the grid did not set this
  // one.
  ASSERT_TRUE(p->OnFacteurZoom);
  FGrille->Tailles().SetDefaultRowHeight(10);
  FGrille->Zoom().ChangerZoom(2);
  EXPECT_EQ(p->OnFacteurZoom(p), FGrille->Zoom().GetFacteurZoom());
  // No repaint of its own while the grid paints or a column describes a cell.
  EXPECT_TRUE(p->OnPeutDessiner(p));
  // Each of the two states is switched on alone and off again, which shows that either one is
  // enough to forbid the drawing.
  FGrille->SetEnPeinture(true);
  EXPECT_FALSE(p->OnPeutDessiner(p));
  FGrille->SetEnPeinture(false);
  FGrille->SetDessinSuspendu(true);
  EXPECT_FALSE(p->OnPeutDessiner(p));
  FGrille->SetDessinSuspendu(false);
  EXPECT_TRUE(p->OnPeutDeplacer(p));
  // A disabled grid draws its primitives disabled.
  FGrille->Image().SetSize(200, 100);
  p->SetVisible(true);
  FGrille->SetEnabled(false);
  P().DessinerControlesDessin();
  EXPECT_FALSE(p->GetEnabled());
  // The title look: bold above the bottom of the title rows, except for combos.
  TDrawControl* LCombo = P().CreerComboBox(u"c", u"", nullptr, 0);
  // Without this check the comparisons with the combos' list would also pass if every pointer were
  // null.
  ASSERT_NE(P().ListeDeroulante(), nullptr);
  EXPECT_EQ(static_cast<TDrawCombobox*>(LCombo)->Liste, P().ListeDeroulante());
  auto* LAutre = static_cast<TDrawCombobox*>(P().CreerComboBox(u"d", u"", nullptr, 0));
  EXPECT_EQ(LAutre->Liste, P().ListeDeroulante()) << "une liste pour toutes";
  TCanvas& LCanvas = *FGrille->GetCanvasDessin();
  // Both primitives are placed at the top of the grid, inside the title rows, so their different
  // fonts come from their class and not from their position.
  p->SetBoundsRect(TRect(0, 0, 10, 10));
  LCombo->SetBoundsRect(TRect(0, 0, 10, 10));
  p->OnPolice(p, LCanvas);
  EXPECT_TRUE(LCanvas.Font().GetStyle().Contains(TFontStyle::fsBold));
  // The canvas is still bold from the previous call, so the combo has to clear the style, not
  // merely leave it alone.
  LCombo->OnPolice(LCombo, LCanvas);
  EXPECT_FALSE(LCanvas.Font().GetStyle().Contains(TFontStyle::fsBold));
  // Moved to 40, the same primitive lies below the title rows and loses the bold look: the
  // position is examined at each call.
  p->SetBoundsRect(TRect(0, 40, 10, 50));
  p->OnPolice(p, LCanvas);
  EXPECT_FALSE(LCanvas.Font().GetStyle().Contains(TFontStyle::fsBold));
}

// A panel with its two extra pictures, for primitives of targets 2 and 3.
class TPanneauImages : public TPanneauEssai {
 public:
  // The host is created without an owner, so this object alone must delete it, which the
  // destructor does.
  TPanneauImages() : Hote(Creer<TWinControl>(nullptr)) {
    Image1.SetSize(50, 20);
    Image2.SetSize(50, 20);
  }
  ~TPanneauImages() override { delete Hote; }
  // Copying is forbidden because two panels sharing one host would both delete it.
  TPanneauImages(const TPanneauImages&) = delete;
  TPanneauImages& operator=(const TPanneauImages&) = delete;
  TWinControl* HotePanneau() override { return Hote; }
  // Number 1 gives the first picture and any other number the second. Primitives of target 2 end
  // up on Image1 and those of target 3 on Image2.
  TCanvas* CanvasImagePanneau(int32_t k) override { return k == 1 ? &Image1.Canvas() : &Image2.Canvas(); }
  TCanvas* CanvasEcranPanneau() override { return &Hote->Canvas(); }
  bool MiseEnPageEnAttente() override { return EnAttente; }
  void RafraichirPanneau() override { ++Rafraichissements; }
  TWinControl* Hote;
  TBitmap Image1, Image2;
  bool EnAttente = false;
  int Rafraichissements = 0;
};

TEST_F(GrillePrimitives, PrimitivesDuPanneau) {
  TPanneauImages LPanneau;
  // The grid is declared after its panel and is therefore destroyed before it, so it never
  // outlives the panel it was given.
  std::unique_ptr<TOrvikListe> g(Creer<TOrvikListe>(&LPanneau));
  TDrawControl* p2 = g->Primitives().CreerZoneClic(u"z2", u"", nullptr, 2);
  TDrawControl* p3 = g->Primitives().CreerBoutonImage(u"b3", u"absente", u"", nullptr, 3);
  ASSERT_NE(p2, nullptr);
  ASSERT_NE(p3, nullptr);
  EXPECT_EQ(p2->Hote(), LPanneau.Hote);
  EXPECT_TRUE(p2->EstCanvas(&LPanneau.Image1.Canvas()));
  EXPECT_TRUE(p3->EstCanvas(&LPanneau.Image2.Canvas()));
  EXPECT_EQ(g->Primitives().CibleControle(p2), 2);
  EXPECT_EQ(g->Primitives().CibleControle(p3), 3);
  EXPECT_TRUE(p2->OnPeutDessiner(p2));
  // While the panel's layout is pending, its primitives may not draw, just as a grid's own may not
  // during a paint.
  LPanneau.EnAttente = true;
  EXPECT_FALSE(p2->OnPeutDessiner(p2)) << "mise en page du panneau en attente";
  // After drawing, a primitive on a panel picture asks the panel to refresh, exactly once per
  // call.
  p3->OnApresDessin(p3);
  EXPECT_EQ(LPanneau.Rafraichissements, 1);
  // A paint of the grid leaves the panel's primitives alone.
  p2->SetVisible(true);
  g->Primitives().MasquerControlesDessin();
  EXPECT_TRUE(p2->GetVisible());
}

// The targets' canvases, host and direct flag, without a panel and with one that has its two pictures.
TEST_F(GrillePrimitives, CiblesDeDessin) {
  TPanneauImages LPanneau;
  std::unique_ptr<TOrvikListe> LAvecPanneau(Creer<TOrvikListe>(&LPanneau));
  struct TCas {
    bool AvecPanneau;
    uint8_t Cible;
    bool Connue, Direct;
    int Hote;    // 0 none, 1 the grid, 2 the panel's host
    int Dessin;  // 0 none, 1 the grid's picture, 2 and 3 the panel's pictures
  };
  // Targets 0 and 1 exist in both situations and share the grid's picture; only target 1 is
  // direct. Targets 2 and 3 need a panel with pictures, and they share its host but not its
  // canvas. A number outside 0 to 3 is unknown even with a panel.
  const TCas LCas[] = {
      {false, 0, true, false, 1, 1},  {false, 1, true, true, 1, 1},   {false, 2, false, false, 0, 0},
      {false, 3, false, false, 0, 0}, {false, 4, false, false, 0, 0}, {true, 0, true, false, 1, 1},
      {true, 1, true, true, 1, 1},    {true, 2, true, false, 2, 2},   {true, 3, true, false, 2, 3},
      {true, 9, false, false, 0, 0},
  };
  for (const TCas& c : LCas) {
    TOrvikListe& G = c.AvecPanneau ? *LAvecPanneau : *FGrille;
    TCanvas* LDessin = nullptr;
    TCanvas* LEcran = nullptr;
    TWinControl* LHote = nullptr;
    // Starts at true so that an unknown target must actively set it to false; the pointers start
    // at null.
    bool LDirect = true;
    const bool LConnue = G.Primitives().CiblesDessin(c.Cible, LDessin, LEcran, LHote, LDirect);
    SCOPED_TRACE(testing::Message() << "panneau " << c.AvecPanneau << " cible " << int(c.Cible));
    EXPECT_EQ(LConnue, c.Connue);
    EXPECT_EQ(LDirect, c.Direct);
    TWinControl* const LHotes[] = {nullptr, &G, LPanneau.Hote};
    EXPECT_EQ(LHote, c.AvecPanneau || c.Hote != 2 ? LHotes[c.Hote] : nullptr);
    // The numbers in the table are indexes into these arrays, with null at 0 for an unknown
    // target.
    TCanvas* const LDessins[] = {nullptr, &G.Image().Canvas(), &LPanneau.Image1.Canvas(), &LPanneau.Image2.Canvas()};
    EXPECT_EQ(LDessin, LDessins[c.Dessin]);
    // A primitive is made for a known target only, and remembers it.
    TDrawControl* p = G.Primitives().CreerZoneClic(u"z", u"", nullptr, c.Cible);
    EXPECT_EQ(p != nullptr, c.Connue);
    if (p != nullptr) {
      EXPECT_EQ(G.Primitives().CibleControle(p), c.Cible);
    }
  }
}

}  // namespace
