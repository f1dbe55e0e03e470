// Check states of the selection list without window: the option word, the two
// sets the user's changes go to, the header check, range checks, the line
// lists and the validation.
#include <gtest/gtest.h>

#include <algorithm>

#include "SupportListeSelec.h"
#include "base/PetitsUtilitaires.h"

using namespace liste_selec_essai;

namespace {

// Each row gives an option word and what Deriver makes of it. With the check column and no editing
// option, the lines can't be selected: olsMultiSelec is dropped and olsSansSelection added. Any of
// the editing options listed here, read-only and arrows included, gives the mixed mode instead,
// where the bits stay as they came in.
TEST(OptionsListeSelec, DerivationsDeSetOptions) {
  struct TCas {
    const char* Nom;
    uint32_t Options;
    uint32_t Attendues;
    bool Mixte;
  };
  // Drag and drop does not count as an editing option: with the check column it still ends in
  // olsSansSelection and Mixte stays false. Editable columns without the check column aren't mixed
  // either, since the mode needs both parts.
  const TCas LCas[] = {
      {"aucune", 0, 0, false},
      {"selection multiple seule", olsMultiSelec, olsMultiSelec, false},
      {"coches seules : pas de selection", olsColonneCoche | olsMultiSelec, olsColonneCoche | olsSansSelection, false},
      {"coches et colonnes modifiables", olsColonneCoche | olsColonnesModifiables | olsMultiSelec,
       olsColonneCoche | olsColonnesModifiables | olsMultiSelec, true},
      {"coches et crayon", olsColonneCoche | olsBoutonCrayon, olsColonneCoche | olsBoutonCrayon, true},
      {"coches et poubelle", olsColonneCoche | olsBoutonPoubelle, olsColonneCoche | olsBoutonPoubelle, true},
      {"coches et suppression", olsColonneCoche | olsSuppression, olsColonneCoche | olsSuppression, true},
      {"coches et touche Suppr", olsColonneCoche | olsToucheSuppr, olsColonneCoche | olsToucheSuppr, true},
      {"coches et lecture seule", olsColonneCoche | olsLectureSeule, olsColonneCoche | olsLectureSeule, true},
      {"coches et fleches", olsColonneCoche | olsBoutonsFleches, olsColonneCoche | olsBoutonsFleches, true},
      {"coches et glisser-deposer : pas mixte", olsColonneCoche | olsDragDrop | olsMultiSelec,
       olsColonneCoche | olsDragDrop | olsSansSelection, false},
      {"modifiables sans coches : pas mixte", olsColonnesModifiables, olsColonnesModifiables, false},
  };
  for (const TCas& c : LCas) {
    const TOptionsListeSelec o = TOptionsListeSelec::Deriver(c.Options);
    EXPECT_EQ(o.Bits, c.Attendues) << c.Nom;
    EXPECT_EQ(o.Mixte, c.Mixte) << c.Nom;
    // The word 0 also counts as defined, so "no option" can be told apart from options that were
    // not set yet.
    EXPECT_TRUE(o.Definies) << c.Nom;
  }
}

// The result is a sum of bits: 1 for moving, 2 for sizing, 0x20 for sorted, 0xC0 for locked
// levels. The key button gives 5, which already holds the moving bit, so adding goColMoving leaves
// 5. The last row is 5 | 2 | 0x20 | 0xC0 = 0xE7.
TEST(OptionsListeSelec, DrapeauxDePersistance) {
  struct TCas {
    const char* Nom;
    bool Cle;
    TListOptions Grille;
    bool Trie, Verrouillees;
    int32_t Attendus;
  };
  const TCas LCas[] = {
      {"rien", false, {}, false, false, 0},
      {"bouton cle", true, {}, false, false, 5},
      {"bouton cle et deplacement", true, {goColMoving}, false, false, 5},
      {"deplacement", false, {goColMoving}, false, false, 1},
      {"taille", false, {goColSizing}, false, false, 2},
      {"deplacement et taille", false, {goColMoving, goColSizing}, false, false, 3},
      {"trie", false, {}, true, false, 0x20},
      {"niveaux", false, {}, false, true, 0xC0},
      {"tout", true, {goColSizing}, true, true, 0xE7},
  };
  for (const TCas& c : LCas)
    EXPECT_EQ(DrapeauxPersistanceListeSelec(c.Cle, c.Grille, c.Trie, c.Verrouillees), c.Attendus) << c.Nom;
}

// A check list of n lines over a content whose setup the test writes first.
class CochesSelec : public ::testing::Test {
 protected:
  // ASSERT_TRUE leaves just this helper when the load fails; the calling test goes on. Initial
  // states are memorised last, once the lines are loaded, so a test has to fill Initiaux before it
  // calls this.
  void Charger(int32_t n, uint32_t AOptions = olsColonneCoche) {
    FContenu->Nombre = n;
    ASSERT_TRUE(FListe.ChargerContenu(FContenu.Get(), AOptions));
    FListe.MemoriserEtatsInitiaux();
  }
  TRef<TContenuEssai> FContenu = NouveauRef<TContenuEssai>();
  // Declared before the list because the list is built with its address; members are destroyed in
  // reverse order, so the list also goes before the container it points to.
  TConteneurEssai FConteneur;
  TNoyauEssai FListe{&FConteneur};
};

// The enumerator's value is the index, so the names must stay in the order of TypeEtatCoche, and a
// state added there needs a name here or the read goes past the array.
const char* NomEtat(TypeEtatCoche e) {
  static const char* const LNoms[] = {"decoche", "coche", "mixte", "pseudo-coche", "pseudo-mixte"};
  return LNoms[int(e)];
}

// Initial state x explicit state before x action -> where the line ends.
TEST_F(CochesSelec, ChangerEtatCocheTable) {
  // Where the line is put before the action under test. The failure label prints the value as a
  // number: 0 for nothing, 1 for checked, 2 for unchecked.
  enum TAvant : uint8_t { Rien, DansCoches, DansDecoches };
  struct TCas {
    TypeEtatCoche Initial;
    TAvant Avant;
    TypeEtatCoche Action;
    bool Coche, Decoche;
  };
  // The sets hold differences from the initial state, not the state itself. Unchecking a line that
  // began unchecked leaves it in neither set, while one that began checked or mixed goes to
  // Decoches. Checking a line that began checked takes it out of Decoches without adding it to
  // Coches.
  const TCas LCas[] = {
      // uncheck
      {cEtatDecoche, Rien, cEtatDecoche, false, false},
      {cEtatCoche, Rien, cEtatDecoche, false, true},
      {cEtatMixte, Rien, cEtatDecoche, false, true},
      {cEtatPseudoCoche, Rien, cEtatDecoche, false, false},
      {cEtatPseudoMixte, Rien, cEtatDecoche, false, false},
      {cEtatDecoche, DansCoches, cEtatDecoche, false, false},
      {cEtatMixte, DansCoches, cEtatDecoche, false, true},
      // check
      {cEtatDecoche, Rien, cEtatCoche, true, false},
      {cEtatCoche, Rien, cEtatCoche, false, false},
      {cEtatMixte, Rien, cEtatCoche, true, false},
      {cEtatPseudoCoche, Rien, cEtatCoche, true, false},
      {cEtatPseudoMixte, Rien, cEtatCoche, true, false},
      {cEtatCoche, DansDecoches, cEtatCoche, false, false},
      {cEtatMixte, DansDecoches, cEtatCoche, true, false},
      // back to the initial state
      {cEtatMixte, DansCoches, cEtatMixte, false, false},
      {cEtatMixte, DansDecoches, cEtatMixte, false, false},
      {cEtatCoche, DansDecoches, cEtatMixte, false, false},
      // pseudo actions change nothing
      {cEtatDecoche, DansCoches, cEtatPseudoCoche, true, false},
      {cEtatCoche, DansDecoches, cEtatPseudoMixte, false, true},
  };
  for (const TCas& c : LCas) {
    // The assignment replaces the whole map, and the reload that follows has to start the case
    // with both sets empty, or the previous case would show through.
    FContenu->Initiaux = {{0, c.Initial}};
    Charger(1);
    // The preparation passes false as last argument, so nothing spreads to other lines; the action
    // itself passes true.
    if (c.Avant == DansCoches) FListe.ChangerEtatCoche(0, cEtatCoche, 2, false);
    if (c.Avant == DansDecoches) FListe.ChangerEtatCoche(0, cEtatDecoche, 2, false);
    // The set the test starts from is the one asked for (or the action had no room to put it there).
    FListe.ChangerEtatCoche(0, c.Action, 1, true);
    const std::string LNom =
        std::string(NomEtat(c.Initial)) + ", avant " + std::to_string(int(c.Avant)) + ", " + NomEtat(c.Action);
    EXPECT_EQ(FListe.Coches().Contains(0), c.Coche) << LNom;
    EXPECT_EQ(FListe.Decoches().Contains(0), c.Decoche) << LNom;
    // A line is in one of the two sets at most. This holds whatever state it came from and
    // whatever action was applied.
    EXPECT_FALSE(FListe.Coches().Contains(0) && FListe.Decoches().Contains(0)) << LNom;
  }
}

// Initial state x clicks -> sets and shown state after each click.
TEST_F(CochesSelec, InverserCocheTable) {
  // The clicks of a case follow one another without a reload, so each expected state depends on
  // the one before it.
  struct TCas {
    TypeEtatCoche Initial;
    std::vector<TypeEtatCoche> EtatsApresClics;
  };
  // A line that began mixed has a cycle of three: checked, unchecked, mixed, and then checked
  // again on the fourth click. The others alternate between two states, and the pseudo states
  // ignore clicks, although ChangerEtatCoche with cEtatCoche does check such a line.
  const TCas LCas[] = {
      {cEtatDecoche, {cEtatCoche, cEtatDecoche, cEtatCoche}},
      {cEtatCoche, {cEtatDecoche, cEtatCoche, cEtatDecoche}},
      // partly checked: checked, unchecked, then its own state again
      {cEtatMixte, {cEtatCoche, cEtatDecoche, cEtatMixte, cEtatCoche}},
      {cEtatPseudoCoche, {cEtatPseudoCoche, cEtatPseudoCoche}},
      {cEtatPseudoMixte, {cEtatPseudoMixte, cEtatPseudoMixte}},
  };
  for (const TCas& c : LCas) {
    FContenu->Initiaux = {{0, c.Initial}};
    Charger(1);
    for (size_t k = 0; k < c.EtatsApresClics.size(); ++k) {
      FListe.InverserCoche(0, 0);
      EXPECT_EQ(FListe.GetEtatCoche(0), c.EtatsApresClics[k]) << NomEtat(c.Initial) << ", clic " << k + 1;
      EXPECT_FALSE(FListe.Coches().Contains(0) && FListe.Decoches().Contains(0)) << NomEtat(c.Initial);
    }
  }
}

TEST_F(CochesSelec, ClicsRafraichissementsEtConteneur) {
  FContenu->Verrouillees = {1};
  FContenu->Liees = {{2, {2, 3}}};
  Charger(4);
  FListe.InverserCoche(1, 0);  // locked: nothing
  EXPECT_TRUE(FListe.Coches().IsEmpty());
  EXPECT_TRUE(FConteneur.Journal.empty());
  FListe.InverserCoche(2, 0);  // linked lines follow, each refreshed and told
  EXPECT_EQ(Vecteur(FListe.Coches()), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(FListe.Repeints, 2);
  EXPECT_EQ(FConteneur.Journal, (std::vector<std::string>{"selection", "selection"}));
  // The second argument is what marks the batch. Both linked lines are unchecked again, yet the
  // repaint count stays at the 2 of the previous click.
  FListe.InverserCoche(2, 1);  // inside a batch: no refresh, no notification
  EXPECT_TRUE(FListe.Coches().IsEmpty());
  EXPECT_EQ(FListe.Repeints, 2);
  // Option 0x100: the container hears nothing of checks.
  FListe.SetOptions(olsColonneCoche | olsSansNotificationCoches);
  FListe.InverserCoche(0, 0);
  // The journal still has the two entries of the first linked click: the batch click and this one
  // added none.
  EXPECT_EQ(FConteneur.Journal.size(), 2U);
  // A content that asks for a reload is reloaded, keeping the changes.
  FContenu->ReclamerRechargement = true;
  // Loading has already written to this journal; it is emptied so that the reload caused by the
  // click stands alone in it.
  FContenu->Journal.clear();
  FListe.InverserCoche(3, 0);
  EXPECT_EQ(FContenu->Journal, (std::vector<std::string>{"charger conserver"}));
}

TEST_F(CochesSelec, IncompatiblesSansCascade) {
  // 0 and 1 are incompatible, so are 1 and 2: checking 0 unchecks 1, and
  // unchecking 1 does not go on to 2.
  FContenu->Initiaux = {{1, cEtatCoche}, {2, cEtatCoche}};
  FContenu->Incompatibles = {{0, 1}, {1, 2}};
  Charger(3);
  FListe.InverserCoche(0, 0);
  EXPECT_EQ(FListe.GetEtatCoche(0), cEtatCoche);
  EXPECT_EQ(FListe.GetEtatCoche(1), cEtatDecoche);
  EXPECT_EQ(FListe.GetEtatCoche(2), cEtatCoche);
  EXPECT_EQ(FContenu->Journal, (std::vector<std::string>{"charger", "incompatible 1"}));
  // Without propagation nothing is unchecked.
  FListe.ChangerEtatCoche(1, cEtatCoche, 1, false);
  EXPECT_EQ(FListe.GetEtatCoche(0), cEtatCoche);
  EXPECT_EQ(FListe.GetEtatCoche(2), cEtatCoche);
  // The default content is compatible with everything.
  TRef<TContenuEssai> LDefaut = NouveauRef<TContenuEssai>();
  LDefaut->Nombre = 3;
  // This list is built without a container, so clicks must also work when there is nobody to
  // notify.
  TNoyauEssai LAutre;
  ASSERT_TRUE(LAutre.ChargerContenu(LDefaut.Get(), olsColonneCoche));
  LAutre.InverserCoche(0, 0);
  LAutre.InverserCoche(1, 0);
  EXPECT_EQ(LAutre.GetLignesCochees(), (std::vector<int32_t>{0, 1}));
}

TEST_F(CochesSelec, ListesDeLignes) {
  FContenu->Initiaux = {{0, cEtatCoche}, {1, cEtatMixte}, {2, cEtatPseudoCoche}, {3, cEtatCoche}, {5, cEtatCoche}};
  FContenu->SansCoche = {4};
  FContenu->Verrouillees = {3};
  Charger(6);
  FListe.InverserCoche(5, 0);  // unchecked by the user
  FListe.InverserCoche(6 - 6, 1);
  FListe.InverserCoche(0, 1);  // back to its initial state
  EXPECT_EQ(FListe.GetLignesCochees(), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(FListe.GetLignesAvecCoche(), (std::vector<int32_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(FListe.GetLignesCochesEditables(), (std::vector<int32_t>{0, 1, 2, 5}));
  EXPECT_EQ(FListe.GetLignesCocheesNonEditables(), (std::vector<int32_t>{3}));
  EXPECT_EQ(FListe.GetLignesDEtatCocheInitial(cEtatCoche), (std::vector<int32_t>{0, 3, 5}));
  EXPECT_EQ(FListe.GetLignesDEtatsCoches(CEtatsCochesVisibles), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(FListe.GetNbChoix(), 4);
  EXPECT_EQ(FListe.GetLibelleSelectionAvecCheck(), u"4");
  EXPECT_TRUE(FListe.AUneLigneCochee());
  // The header compares the fully checked lines with those that have a box: 1, 2 and 5 have one
  // without being fully checked, so it is mixed.
  EXPECT_EQ(FListe.GetEtatCocheTitre(), cEtatMixte);
}

// What a click asks of the list (is a line checked or selected, the caption's
// count, the header's state) is kept through the changes instead of asked of
// every line: after each step it must be what a walk over the lines gives.
TEST_F(CochesSelec, ComptesSuiventLesChangements) {
  // Computes each answer again by the slow walk over the lines and compares it with what the list
  // has kept. AEtape tells in a failure after which step the two parted.
  const auto Verifier = [this](const char* AEtape) {
    const int32_t n = FListe.GetNombreLignes();
    const std::vector<int32_t> LCochees = FListe.GetLignesCochees();
    int32_t LComptees = 0;
    bool LMontree = false, LEcart = false;
    for (int32_t l = 0; l < n; ++l) {
      // Two notions of checked are used on purpose: EstEtatCoche takes mixed and pseudo states too
      // and feeds the count, while LCochees holds the fully checked lines and decides the header.
      const bool LComptee = EstEtatCoche(FListe.GetEtatCoche(l));
      LComptees += LComptee ? 1 : 0;
      LMontree = LMontree || (LComptee && FContenu->AvecCoche(l));
      const bool c = std::find(LCochees.begin(), LCochees.end(), l) != LCochees.end();
      if (!FListe.Recherche || FListe.EstLigneVisible(l)) LEcart = LEcart || c != FContenu->AvecCoche(l);
    }
    // The test for "nothing checked" looks at the whole list, hidden lines included; the
    // comparison that separates mixed from checked looks at the shown ones.
    const TypeEtatCoche LTitre = LCochees.empty() ? cEtatDecoche : (LEcart ? cEtatMixte : cEtatCoche);
    EXPECT_EQ(FListe.GetLibelleSelectionAvecCheck(), EntierAvecSeparateurMilliers(LComptees)) << AEtape;
    EXPECT_EQ(FListe.AUneLigneDEtatsCoches(CEtatsCochesVisibles), LMontree) << AEtape;
    // Initial checks count here just when there is a check column; without it, a line in Coches is
    // needed.
    EXPECT_EQ(FListe.AUneLigneCochee(), !FListe.Coches().IsEmpty() || (FListe.AvecColonneCheck() && LComptees > 0))
        << AEtape;
    EXPECT_EQ(FListe.AUneLigneSelectionnee(), !FListe.GetLignesSelectionnees().empty()) << AEtape;
    EXPECT_EQ(FListe.GetEtatCocheTitre(), LTitre) << AEtape;
  };
  FContenu->Initiaux = {{0, cEtatCoche}, {3, cEtatMixte}, {5, cEtatPseudoCoche}, {8, cEtatCoche}};
  FContenu->SansCoche = {7};
  Charger(10);
  Verifier("chargee");
  FListe.InverserCoche(1, 0);
  FListe.InverserCoche(0, 0);
  FListe.ChangerEtatCoche(3, cEtatDecoche, 0, true);
  FListe.ChangerEtatCoche(9, cEtatCoche, 0, true);
  Verifier("clics");
  // Lines deleted (the user's checks of lines 8 and 9 go with them), then lines inserted.
  FContenu->Nombre = 6;
  ASSERT_TRUE(FListe.Actualiser(true));
  Verifier("suppression");
  FContenu->Nombre = 12;
  // A line that arrives already checked has to raise the kept count without any click on it.
  FContenu->Initiaux[11] = cEtatCoche;
  ASSERT_TRUE(FListe.Actualiser(true));
  Verifier("insertion");
  FListe.InverserCoche(11, 0);
  FListe.InverserCoche(10, 0);
  Verifier("clics apres insertion");
  // The search bar hides lines: the header asks only the shown ones.
  FListe.Recherche = true;
  FListe.Cachees = {1, 2, 4, 6, 9};
  Verifier("filtre");
  FListe.InverserCoche(0, 0);
  Verifier("clic sous filtre");
  FListe.Recherche = false;
  FListe.Cachees.clear();
  // A sort gives the lines other initial states.
  FContenu->Initiaux = {{1, cEtatCoche}, {2, cEtatCoche}};
  // The initial states were replaced without a reload, so nothing else tells the list that its
  // kept counts belong to the old ones.
  FListe.InvaliderComptesCoches();
  Verifier("tri");
  // Every line with a box checked, then none.
  for (int32_t l = 0; l < 12; ++l)
    if (l != 7 && !EstEtatCoche(FListe.GetEtatCoche(l))) FListe.InverserCoche(l, 0);
  Verifier("toutes cochees");
  for (int32_t l = 0; l < 12; ++l)
    if (EstEtatCoche(FListe.GetEtatCoche(l))) FListe.InverserCoche(l, 0);
  Verifier("aucune cochee");
  // Other options: the trash button (the selection is the panel's rows), then no check column.
  ASSERT_TRUE(FListe.ChargerContenu(FContenu.Get(), olsColonneCoche | olsBoutonPoubelle));
  FListe.InverserCoche(4, 0);
  FListe.SelectionnerLignes({3});
  Verifier("poubelle");
  EXPECT_TRUE(FListe.Edition().PoubelleActive());
  FListe.SelectionnerLignes({});
  Verifier("poubelle sans selection");
  EXPECT_FALSE(FListe.Edition().PoubelleActive());
  ASSERT_TRUE(FListe.ChargerContenu(FContenu.Get(), olsMultiSelec));
  Verifier("sans colonne check");
  FListe.InverserCoche(2, 0);
  Verifier("sans colonne check, une ligne");
}

TEST_F(CochesSelec, CocheDeTitre) {
  struct TCas {
    const char* Nom;
    std::map<int32_t, TypeEtatCoche> Initiaux;
    std::set<int32_t> Verrouillees;
    std::vector<int32_t> ClicsAvant;
    uint32_t Options;
    std::vector<int32_t> CocheesApres;
  };
  const TCas LCas[] = {
      {"rien de coche : tout cocher", {}, {}, {}, olsColonneCoche, {0, 1, 2, 3}},
      {"rien de coche, des initiales : les initiales reviennent", {{1, cEtatCoche}}, {}, {1}, olsColonneCoche, {1}},
      {"tout coche : seules les non editables restent", {{3, cEtatCoche}}, {3}, {0, 1, 2}, olsColonneCoche, {3}},
      {"une partie cochee : tout cocher", {}, {}, {2}, olsColonneCoche, {0, 1, 2, 3}},
      {"sans coche de titre : rien", {}, {}, {2}, olsColonneCoche | olsSansCocheTitre, {2}},
  };
  for (const TCas& c : LCas) {
    FContenu->Initiaux = c.Initiaux;
    FContenu->Verrouillees = c.Verrouillees;
    Charger(4, c.Options);
    for (int32_t l : c.ClicsAvant) FListe.InverserCoche(l, 0);
    FListe.CocherDepuisTitre();
    EXPECT_EQ(FListe.GetLignesCochees(), c.CocheesApres) << c.Nom;
  }
  // While the search bar shows, only the visible rows are checked.
  FContenu->Initiaux.clear();
  FContenu->Verrouillees.clear();
  // Loads with the default options again, because the last case of the table left the header check
  // switched off.
  Charger(4);
  FListe.Recherche = true;
  FListe.Cachees = {1, 2};
  FListe.CocherDepuisTitre();
  EXPECT_EQ(FListe.GetLignesCochees(), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(FListe.GetEtatCocheTitre(), cEtatCoche);
}

TEST_F(CochesSelec, CochesParPlage) {
  struct TCas {
    const char* Nom;
    TypeEtatCoche EtatAncre;
    int32_t Ancre, Ligne;
    std::vector<int32_t> CocheesApres;
  };
  const TCas LCas[] = {
      {"ancre cochee : la plage se coche", cEtatCoche, 1, 4, {1, 2, 3, 4}},
      {"vers le haut", cEtatCoche, 4, 2, {2, 3, 4}},
      {"ancre decochee : la plage se decoche", cEtatDecoche, 2, 4, {0, 1, 5}},
      {"ancre mixte : la plage et l'ancre se cochent", cEtatMixte, 1, 3, {1, 2, 3}},
      {"ancre pseudo-cochee : la plage se coche, pas l'ancre", cEtatPseudoCoche, 1, 3, {2, 3}},
  };
  for (const TCas& c : LCas) {
    FContenu->Initiaux = {{c.Ancre, c.EtatAncre}};
    // Unchecking can be seen only on lines that were checked, so the others begin checked:
    // clearing 2 to 4 leaves {0, 1, 5}.
    if (c.EtatAncre == cEtatDecoche)
      for (int32_t l = 0; l < 6; ++l)
        if (l != c.Ancre) FContenu->Initiaux[l] = cEtatCoche;
    FContenu->NonSelectionnables.clear();
    Charger(6);
    FListe.Edition().SetAncre(c.Ancre);
    FListe.CocherPlage(c.Ligne);
    EXPECT_EQ(FListe.GetLignesCochees(), c.CocheesApres) << c.Nom;
  }
  // Lines the content does not let select are skipped; without anchor the line is the anchor.
  FContenu->Initiaux = {{0, cEtatCoche}};
  FContenu->NonSelectionnables = {2};
  Charger(5);
  FListe.Edition().SetAncre(-1);
  FListe.CocherPlage(0);
  EXPECT_EQ(FListe.Edition().GetAncre(), 0);
  FListe.CocherPlage(4);
  EXPECT_EQ(FListe.GetLignesCochees(), (std::vector<int32_t>{0, 1, 3, 4}));
}

TEST_F(CochesSelec, SetLignesCochees) {
  FContenu->Initiaux = {{0, cEtatCoche}};
  FContenu->Liees = {{3, {3, 4}}};
  FContenu->NonSelectionnables = {1};
  Charger(6);
  // The given list replaces the current checks. Toggling 3 already checks 4 with it; toggling
  // again for 4 would uncheck both, so a line that has reached its state must be skipped.
  FListe.SetLignesCochees({1, 2, 3, 4});
  // 0 unchecked, 1 refused, 2 checked, 3 and 4 linked (toggled once).
  EXPECT_EQ(FListe.GetLignesCochees(), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(Vecteur(FListe.Decoches()), (std::vector<int32_t>{0}));
  // The whole replacement costs one repaint, where a click repaints each line it changes.
  EXPECT_EQ(FListe.Repeints, 1);
}

TEST_F(CochesSelec, PeutValider) {
  struct TCas {
    const char* Nom;
    uint32_t Options;
    bool Clic;
    bool Attendu;
  };
  // A change is needed unless olsValidationSansContenu lifts that condition. The demand for at
  // least one check still applies then, and read-only refuses even with a change and that option
  // set.
  const TCas LCas[] = {
      {"rien de change", olsColonneCoche, false, false},
      {"une coche changee", olsColonneCoche, true, true},
      {"sans demander au contenu", olsColonneCoche | olsValidationSansContenu, false, true},
      {"au moins une coche, aucune", olsColonneCoche | olsValidationAvecCoche | olsValidationSansContenu, false, false},
      {"au moins une coche, une", olsColonneCoche | olsValidationAvecCoche, true, true},
      {"lecture seule", olsColonneCoche | olsLectureSeule | olsValidationSansContenu, true, false},
  };
  for (const TCas& c : LCas) {
    Charger(3, c.Options);
    if (c.Clic) FListe.InverserCoche(1, 0);
    EXPECT_EQ(FListe.PeutValider(), c.Attendu) << c.Nom;
  }
}

TEST_F(CochesSelec, Validation) {
  Charger(3);
  FListe.InverserCoche(1, 0);
  // Loading and clicking have filled both journals; they are emptied so that the entries of the
  // validation can be compared exactly.
  FConteneur.Journal.clear();
  FContenu->Journal.clear();
  EXPECT_EQ(FListe.ValiderListe(), cValidationOk);
  // An accepted validation does not reload the content: "valider" is its one entry.
  EXPECT_EQ(FContenu->Journal, (std::vector<std::string>{"valider"}));
  EXPECT_EQ(FConteneur.Journal, (std::vector<std::string>{"validation 0"}));
  // Refused: the content reloads and the sets take what it returns.
  FContenu->ValidationAcceptee = false;
  FContenu->AvecRetour = true;
  // The returned line differs from the one the user clicked, which shows that the set comes from
  // the content's answer and not from the earlier click.
  FContenu->RetourCochees = {2};
  FConteneur.Journal.clear();
  EXPECT_EQ(FListe.ValiderListe(), cValidationDebut);
  EXPECT_EQ(Vecteur(FListe.Coches()), (std::vector<int32_t>{2}));
  EXPECT_EQ(FConteneur.Journal, (std::vector<std::string>{"validation 2"}));
  // Refused and the reload fails: abort, the lines as they were.
  FContenu->EchecChargement = true;
  FConteneur.Journal.clear();
  EXPECT_EQ(FListe.ValiderListe(), cValidationAbort);
  EXPECT_EQ(Vecteur(FListe.Coches()), (std::vector<int32_t>{2}));
  EXPECT_EQ(FConteneur.Journal, (std::vector<std::string>{"validation 1"}));
  // Option 0x100: the container is not told.
  FListe.SetOptions(olsColonneCoche | olsSansNotificationCoches);
  FConteneur.Journal.clear();
  // The result is left aside, since the container's silence is the point here; the content still
  // refuses and still fails to load.
  FListe.ValiderListe();
  EXPECT_TRUE(FConteneur.Journal.empty());
}

TEST_F(CochesSelec, ChargementEchoue) {
  FContenu->EchecChargement = true;
  FContenu->Nombre = 3;
  // A failed first load leaves no lines but keeps the content, so Actualiser can load it later
  // without being given it again.
  EXPECT_FALSE(FListe.ChargerContenu(FContenu.Get(), olsColonneCoche));
  EXPECT_EQ(FListe.GetNombreLignes(), 0);
  FContenu->EchecChargement = false;
  EXPECT_TRUE(FListe.Actualiser(false));
  EXPECT_EQ(FListe.GetNombreLignes(), 3);
  FListe.InverserCoche(1, 0);
  FContenu->EchecChargement = true;
  EXPECT_FALSE(FListe.Actualiser(true));
  EXPECT_EQ(Vecteur(FListe.Coches()), (std::vector<int32_t>{1}));
}

TEST_F(CochesSelec, SansColonneCheckLesCochesSontLaSelection) {
  Charger(4, olsMultiSelec);
  FListe.InverserCoche(2, 0);
  EXPECT_EQ(FListe.RangsPanneau, (std::vector<int32_t>{3}));
  EXPECT_EQ(FListe.GetLignesSelectionnees(), (std::vector<int32_t>{2}));
  // Mixed mode: the panel's rows are the selection.
  Charger(4, olsColonneCoche | olsBoutonPoubelle);
  FListe.SetLignesSelectionnees({1, 4});
  EXPECT_EQ(FListe.GetLignesSelectionnees(), (std::vector<int32_t>{0, 3}));
}

}  // namespace
