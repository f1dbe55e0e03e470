// The list panel's tool buttons (grid_qt/BoutonsSkinListe.h): which buttons a set of flags shows and in
// what order down the vertical bar, the bars that show for them, the arrows' states by the selected row
// and what a click on each button raises.
#include "grid_qt/BoutonsSkinListe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CrochetTemporaire.h"
#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "grid_qt/SkinListe.h"

using namespace grille_essai;

namespace {

class BoutonsListe : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    FFenetre->SetBounds(0, 0, 600, 500);
    Nouveau();
  }
  void TearDown() override {
    delete L;
    TestControles::TearDown();
  }
  // A new panel in place of the last.
  void Nouveau() {
    delete L;
    L = Creer<TKVSkinListe>(FFenetre);
    L->SetParent(FFenetre);
    L->SetBounds(0, 0, 400, 300);
  }
  // Rows 1 to ANombre bound, columns A and B.
  void Lier(int32_t ANombre) {
    FTable->DefinirChamps(u"", u"", u"", u"ValeurTri", u"");
    for (int32_t i = 1; i <= ANombre; ++i) FTable->Ajouter(Ligne(u"x", i));
    FTable->MettreAJour();
    L->AjouterColonne(TInfoColonne::CreateNom(u"A", 100, u""));
    L->AjouterColonne(TInfoColonne::CreateNom(u"B", 100, u""));
    L->Grille()->Tailles().SetFixedCols(0);
    L->Grille()->Tailles().SetColCount(2);
    L->SetInterfaceur(FTable->GetInterfaceurListe().Get());
    L->SetNombreLignes(FTable->GetNombreTri(), 0, 0);
  }
  // The buttons that show on the vertical bar, top to bottom.
  std::vector<TControl*> Pile() const {
    std::vector<TControl*> r;
    for (TControl* C : L->AscenseurV()->ListeControles())
      if (C->GetVisible() && C != L->AscenseurV()->Barre()) r.push_back(C);
    std::sort(r.begin(), r.end(), [](TControl* a, TControl* b) { return a->GetTop() < b->GetTop(); });
    return r;
  }

  TKVSkinListe* L = nullptr;
  TPossede<TTableGrille> FTable = NouveauPossede<TTableGrille>();
};

// Each flag shows its button in its slot: the first group, then the level buttons, the screen's own
// buttons, then export, import and the arrows (in pairs); each a square of the bar's inner width,
// one pixel apart. A bar shows as soon as one of its parts shows.
TEST_F(BoutonsListe, PileSelonLesDrapeaux) {
  struct TCas {
    const char* Quoi;
    std::vector<TypeBoutonInterne> Montres;
    int32_t Niveaux;
    bool AjoutVertical, AjoutHorizontal;
    std::vector<String> Attendus;
    bool VVisible, HVisible;
  };
  const std::vector<TCas> LCas = {
      {"aucun", {}, 0, false, false, {}, false, false},
      {"par défaut", {bExport}, 0, false, false, {u"_bExport"}, true, false},
      {"flèches par paire", {bFlecheHaut}, 0, false, false, {u"_bFlecheHaut", u"_bFlecheBas"}, true, false},
      {"premier groupe dans l'ordre",
       {bImport, bCumulEnListe, bRecherche, bPoubelle, bCle},
       0,
       false,
       false,
       {u"_bRecherche", u"_bCle", u"_bPoubelle", u"_bCumulEnListe", u"_bImport"},
       true,
       false},
      {"niveaux et bouton ajouté",
       {bExport, bStat, bPlus},
       2,
       true,
       false,
       {u"_bPlus", u"_bStat", u"_1Cumul", u"_2Cumul", u"Ajout", u"_bExport"},
       true,
       false},
      // The horizontal bar shows by its scroll bar or its captions; a button added to it waits for them.
      {"ajout horizontal seul", {}, 0, false, true, {}, false, false},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(c.Quoi);
    Nouveau();
    L->SetScrollBars(ssNone);
    L->LibelleExtraction().SetVisible(false);
    L->LibelleSelection().SetVisible(false);
    TBoutonsSkinListe& B = L->Boutons();
    B.SetAvecBoutonExportCSV(false);
    for (TypeBoutonInterne b : c.Montres) B.SetAvecBouton(b, true);
    L->Tris().SetNombreNiveaux(c.Niveaux);
    if (c.AjoutVertical) B.AjouterBouton(true, -1)->SetName(u"Ajout");
    if (c.AjoutHorizontal) B.AjouterBouton(false, -1)->SetName(u"AjoutH");
    L->AscenseurV()->Disposer();
    EXPECT_EQ(L->AscenseurV()->GetVisible(), c.VVisible);
    EXPECT_EQ(L->AscenseurH()->GetVisible(), c.HVisible);
    EXPECT_EQ(L->AscenseurH()->BoutonsAjoutes().size(), c.AjoutHorizontal ? 1U : 0U);
    std::vector<String> LNoms;
    const int32_t S = L->AscenseurV()->GetWidth() - 2;
    int32_t LHaut = 1;
    for (TControl* C : Pile()) {
      LNoms.push_back(C->GetName());
      EXPECT_EQ(C->GetBoundsRect(), TRect(1, LHaut, 1 + S, LHaut + S)) << ChaineVersUtf8(C->GetName());
      LHaut += S + 1;
    }
    EXPECT_EQ(LNoms, c.Attendus);
    for (TypeBoutonInterne b : c.Montres) EXPECT_TRUE(B.GetAvecBouton(b));
    EXPECT_EQ(B.GetAvecBoutonsFleches(), B.GetAvecBouton(bFlecheBas));
  }
}

// The arrows follow the one selected row (the first row goes up only into a creation row), the screen's
// answer when it gives one; the search button needs rows.
TEST_F(BoutonsListe, EtatsDesFlechesEtDeLaRecherche) {
  Lier(3);
  TBoutonsSkinListe& B = L->Boutons();
  B.SetAvecBoutonsFleches(true);
  B.SetAvecBoutonRecherche(true);
  TOrvikListe* G = L->Grille();
  struct TCas {
    std::vector<uint32_t> Selection;
    bool Creation;
    bool Ecran;
    bool Haut, Bas;
  };
  const std::vector<TCas> LCas = {
      {{}, false, false, false, false}, {{1}, false, false, false, true}, {{2}, false, false, true, true},
      {{3}, false, false, true, false}, {{1}, true, false, true, true},   {{1, 2}, false, false, false, false},
      {{}, false, true, true, false},
  };
  for (const TCas& c : LCas) {
    SCOPED_TRACE(testing::Message() << c.Selection.size() << " " << c.Creation << " " << c.Ecran);
    TRQTOptions o = G->Tailles().GetRQTOptions();
    o.Inclure(AvecMultiSelec);
    if (c.Creation) {
      o.Inclure(AvecCreation);
    } else {
      o.Exclure(AvecCreation);
    }
    G->Tailles().SetRQTOptions(o);
    L->SurUpdateEtatBoutonsFleches = nullptr;
    if (c.Ecran) {
      L->SurUpdateEtatBoutonsFleches = [](TComponent*, bool& ABas, bool& AHaut) {
        ABas = false;
        AHaut = true;
      };
    }
    G->Selection().ViderSelection();
    for (uint32_t r : c.Selection) G->Selection().SelectionnerLigne(r);
    B.MettreAJourBoutons();
    EXPECT_EQ(B.GetBoutonInterne(bFlecheHaut)->GetEnabled(), c.Haut);
    EXPECT_EQ(B.GetBoutonInterne(bFlecheBas)->GetEnabled(), c.Bas);
    EXPECT_TRUE(B.GetBoutonInterne(bRecherche)->GetEnabled());
  }
  L->SetNombreLignes(0, 0, 0);
  B.MettreAJourBoutons();
  EXPECT_FALSE(B.GetBoutonInterne(bRecherche)->GetEnabled());
}

// A click raises the button's event with the panel as sender; without one the panel acts itself.
TEST_F(BoutonsListe, ClicsDesBoutons) {
  Lier(3);
  std::vector<std::string> LJournal;
  const auto Noter = [&](const char* AQuoi) {
    return [&LJournal, AQuoi, this](TComponent* s) { LJournal.push_back(std::string(AQuoi) + (s == L ? "" : " ?")); };
  };
  struct TCas {
    TypeBoutonInterne Bouton;
    TNotifyEvent TKVCustomSkinListe::*Evenement;
    const char* Attendu;
  };
  const std::vector<TCas> LCas = {
      {bCle, &TKVCustomSkinListe::OnBoutonCleClick, "cle"},
      {bCrayon, &TKVCustomSkinListe::OnBoutonCrayonClick, "crayon"},
      {bPlus, &TKVCustomSkinListe::OnBoutonPlusClick, "plus"},
      {bPoubelle, &TKVCustomSkinListe::OnBoutonPoubelleClick, "poubelle"},
      {bDeploiement, &TKVCustomSkinListe::OnBoutonDeploiementClick, "deploiement"},
      {bStat, &TKVCustomSkinListe::OnBoutonStatClick, "stat"},
      {bCumulEnListe, &TKVCustomSkinListe::OnBoutonFamillesClick, "familles"},
      {bExport, &TKVCustomSkinListe::OnBoutonCSVClick, "csv"},
      {bImport, &TKVCustomSkinListe::OnBoutonImportClick, "import"},
  };
  for (const TCas& c : LCas) {
    LJournal.clear();
    L->*c.Evenement = Noter(c.Attendu);
    L->Boutons().SetAvecBouton(c.Bouton, true);
    L->Boutons().GetBoutonInterne(c.Bouton)->Click();
    EXPECT_EQ(LJournal, std::vector<std::string>{c.Attendu});
  }
  // The arrows: their direction, then the states are read again.
  std::vector<int32_t> LFleches;
  L->OnBoutonFlecheClick = [&](TComponent*, int32_t ATag) { LFleches.push_back(ATag); };
  L->Boutons().SetAvecBoutonsFleches(true);
  L->Boutons().ClicBoutonInterne(bFlecheBas);
  L->Boutons().ClicBoutonInterne(bFlecheHaut);
  EXPECT_EQ(LFleches, (std::vector<int32_t>{1, -1}));
  // The defaults: the bin asks the screen to delete, the key opens the column choice with the fixed
  // columns kept, the search button opens the bar.
  L->OnBoutonPoubelleClick = nullptr;
  L->EvtSurSuppression = [&](TComponent*) { LJournal.push_back("suppression"); };
  L->Boutons().ClicBoutonInterne(bPoubelle);
  EXPECT_EQ(LJournal.back(), "suppression");
  L->OnBoutonCleClick = nullptr;
  L->Grille()->Tailles().SetFixedCols(1);
  std::vector<String> LFixes;
  {
    const TCrochetTemporaire LPersonnalisation(
        TKVCustomSkinListe::Personnalisation,
        [&](TKVCustomSkinListe&, const TypePersonnalisationColonnes& p, int32_t&) {
          LFixes = p.Fixes;
          return true;
        });
    L->Boutons().ClicBoutonInterne(bCle);
  }
  EXPECT_EQ(LFixes, std::vector<String>{u"A"});
  EXPECT_FALSE(L->BarreRecherche().Visible());
  L->Boutons().ClicBoutonInterne(bRecherche);
  EXPECT_TRUE(L->BarreRecherche().Visible());
  L->BarreRecherche().Fermer(false);
}

}  // namespace
