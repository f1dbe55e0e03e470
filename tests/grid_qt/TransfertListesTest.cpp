// The two-list transfer control: moves by buttons, double clicks and drops,
// vetoes of elements and of transfers, re-selection, reordering and layout.
#include "grid_qt/TransfertListes.h"

#include <gtest/gtest.h>

#include "EvenementsGrille.h"
#include "OutilsTestControles.h"
#include "SupportGrille.h"
#include "controls/ControlesStandard.h"
#include "controls/DragControlOrvik.h"
#include "controls/DragDrop.h"
#include "grid_qt/OrvikListe.h"

using namespace grille_essai;

namespace {

using TSel = TypeListeSelection;

// Shared setup for the tests: a transfer control with one column per list, and helpers that reach
// either list by its zone. The helpers read elements through the control but selections and row
// counts through the grids, so a test can check that the two views agree.
class Transfert : public TestControles {
 protected:
  // Both lists start empty, each with the same single column. release() gives up the smart
  // pointer's ownership, so the fixture must not free the column itself. The change handler is
  // bound from the start and checks the sender each time it counts.
  void SetUp() override {
    TestControles::SetUp();
    FFenetre->SetBounds(0, 0, 500, 300);
    T = Creer<TKVSkinTransfert>(FFenetre);
    T->SetParent(FFenetre);
    T->SetBounds(0, 0, 400, 200);
    T->AjouterColonne(false, TInfoColonne::CreateNom(u"2"_s, 100, String()).release());
    T->AjouterColonne(true, TInfoColonne::CreateNom(u"2"_s, 100, String()).release());
    T->OnListeChange = [this](TComponent* s) {
      EXPECT_EQ(s, T);
      ++FChangements;
    };
  }
  // T has FFenetre as owner and parent, so it is destroyed first, before the base class runs its
  // own teardown. Test locals are already gone by then, which is why several tests unbind handlers
  // that capture them.
  void TearDown() override {
    delete T;
    TestControles::TearDown();
  }
  // The elements are all added first and the display is refreshed once at the end. The arguments
  // are element identifiers, not rows. The origin gives them back sorted, while the destination
  // keeps the order in which they were added.
  void Elements(std::initializer_list<uint32_t> AOrigine, std::initializer_list<uint32_t> ADestination = {}) {
    for (uint32_t e : AOrigine) T->AjouterElement(e, false, false);
    for (uint32_t e : ADestination) T->AjouterElement(e, true, false);
    T->Rafraichir();
  }
  // Takes grid rows, not elements: row 0 is the fixed title row, so row 1 shows the first element.
  // The selection is written straight into the grid, then the buttons are recomputed so that their
  // enabled state matches it.
  void Selectionner(TSel AZone, std::initializer_list<uint32_t> ALignes) {
    T->Liste(AZone)->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>(ALignes));
    T->MettreAJourBoutons();
  }
  std::vector<uint32_t> Selection(TSel AZone) { return T->Liste(AZone)->Grille()->LignesSelectionnees().Items(); }
  std::vector<uint32_t> Origine() { return T->GetOrigine().Items(); }
  std::vector<uint32_t> Destination() { return T->GetDestination().Items(); }
  // Turns a request kind into the matching public call, so that a table of cases can name its move
  // by the same value the passage handler receives.
  void Transferer(TypeRequete AGenre) {
    switch (AGenre) {
      case SelecVersDest:
        T->TransfererSelectionVersDestination();
        break;
      case SelecVersOrig:
        T->TransfererSelectionVersOrigine();
        break;
      case ToutVersDest:
        T->TransfererToutVersDestination();
        break;
      case ToutVersOrig:
        T->TransfererToutVersOrigine();
        break;
    }
  }
  // The fixed row is taken off the grid's count, leaving the rows that show elements: with four
  // elements and one title row, 5 - 1 = 4.
  int32_t Lignes(TSel AZone) {
    TOrvikListe& G = *T->Liste(AZone)->Grille();
    return G.Tailles().GetRowCount() - G.Tailles().GetFixedRows();
  }

  TKVSkinTransfert* T = nullptr;
  // Change notifications received since SetUp. It is not reset between the cases of a test, so a
  // loop must compare it with a value taken before the move.
  int32_t FChangements = 0;
};

TEST_F(Transfert, SansEvenementLaSelectionPasseEnOrdreCroissant) {
  Elements({5, 3, 9, 1}, {7});
  EXPECT_EQ(Origine(), (std::vector<uint32_t>{1, 3, 5, 9}));
  // A destination row is selected beforehand to show that moving a selection replaces the target
  // list's old selection: row 1 is no longer selected afterwards.
  Selectionner(TSel::Destination, {1});
  Selectionner(TSel::Origine, {3, 1});  // elements 5 and 1
  EXPECT_TRUE(T->BoutonAjouter()->GetEnabled());
  T->BoutonAjouter()->OnClick(T->BoutonAjouter());
  // Rows were given as 3 then 1, but the elements pass in ascending row order: 1, then 5, appended
  // after 7. They land on rows 2 and 3, which become the selection.
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{7, 1, 5}));
  EXPECT_EQ(Origine(), (std::vector<uint32_t>{3, 9}));
  EXPECT_EQ(Selection(TSel::Destination), (std::vector<uint32_t>{2, 3}));
  EXPECT_TRUE(Selection(TSel::Origine).empty());
  EXPECT_EQ(Lignes(TSel::Origine), 2);
  EXPECT_EQ(Lignes(TSel::Destination), 3);
  // One notification for the whole move, although two elements passed.
  EXPECT_EQ(FChangements, 1);
  EXPECT_FALSE(T->BoutonAjouter()->GetEnabled());
  EXPECT_TRUE(T->BoutonRetirer()->GetEnabled());

  // Back: the passed elements are selected in the origin.
  Selectionner(TSel::Destination, {1, 3});
  // From {7, 1, 5}, rows 1 and 3 are elements 7 and 5. The origin {3, 9} takes them at their
  // sorted places and becomes {3, 5, 7, 9}, so the selected rows are 2 and 3, not the last two.
  T->BoutonRetirer()->OnClick(T->BoutonRetirer());
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Origine(), (std::vector<uint32_t>{3, 5, 7, 9}));
  EXPECT_EQ(Selection(TSel::Origine), (std::vector<uint32_t>{2, 3}));
  EXPECT_TRUE(Selection(TSel::Destination).empty());
  EXPECT_EQ(FChangements, 2);
}

// Vetoes of elements and of transfers, for the four moves.
TEST_F(Transfert, VetosEtReselection) {
  // The Sel fields hold grid rows, while Origine, Destination, Refuse and Passes hold elements. 0
  // can stand for no refusal because the elements used here start at 1.
  struct TCas {
    const char* Quoi;
    TypeRequete Action;
    std::vector<uint32_t> SelOrigine, SelDestination;
    uint32_t Refuse;  // 0: none
    bool VetoTransfert;
    bool ToutSelectionner;
    std::vector<uint32_t> Origine, Destination, SelOrigineApres, SelDestinationApres;
    std::vector<uint32_t> Passes;
  };
  // First case: rows 1 to 3 are asked for and 2 is refused, so 1 and 3 are appended on rows 3 and
  // 4, and 2 stays selected, now on row 1. Moving everything adds to the target's selection
  // instead of replacing it: row 1 is kept beside 3, 4 and 5. With ToutSelectionner the whole
  // source list is selected before the veto, hence {1, 2} in the last case.
  const std::vector<TCas> LCas = {
      {">> un refus", SelecVersDest, {1, 2, 3}, {}, 2, false, false, {2, 4}, {10, 11, 1, 3}, {1}, {3, 4}, {1, 3}},
      {">> veto", SelecVersDest, {1, 2}, {}, 0, true, false, {1, 2, 3, 4}, {10, 11}, {1, 2}, {}, {}},
      {"<< un refus", SelecVersOrig, {}, {1, 2}, 10, false, false, {1, 2, 3, 4, 11}, {10}, {5}, {1}, {11}},
      {"<< veto", SelecVersOrig, {1}, {2}, 0, true, false, {1, 2, 3, 4}, {10, 11}, {1}, {2}, {}},
      {"Tous > un refus", ToutVersDest, {}, {1}, 3, false, false, {3}, {10, 11, 1, 2, 4}, {1}, {1, 3, 4, 5}, {1, 2, 4}},
      {"Tous > veto", ToutVersDest, {2}, {}, 0, true, false, {1, 2, 3, 4}, {10, 11}, {2}, {}, {}},
      {"< Aucun un refus", ToutVersOrig, {4}, {}, 11, false, true, {1, 2, 3, 4, 10}, {11}, {4, 5}, {1}, {10}},
      {"< Aucun veto", ToutVersOrig, {}, {}, 0, true, true, {1, 2, 3, 4}, {10, 11}, {}, {1, 2}, {}},
  };
  // Kept outside the loop: the handlers stay bound until the end of the test.
  std::vector<uint32_t> LPasses;
  // Each request kind is kept once, in the order it was first asked, so front() tells which kind
  // opened the action.
  std::vector<TypeRequete> LRequetes;
  uint32_t LDemandes = 0;
  for (const TCas& c : LCas) {
    T->Vider();
    T->AjouterColonne(false, TInfoColonne::CreateNom(u"2"_s, 100, String()).release());
    T->AjouterColonne(true, TInfoColonne::CreateNom(u"2"_s, 100, String()).release());
    Elements({1, 2, 3, 4}, {10, 11});
    LPasses.clear();
    LDemandes = 0;
    // Answers for one element at a time: refusing one leaves the others free to pass, unlike the
    // transfer veto below, which stops the whole move.
    T->SurRequetePassage = [&](TComponent*, uint32_t e, TypeRequete r) {
      if (std::find(LRequetes.begin(), LRequetes.end(), r) == LRequetes.end()) LRequetes.push_back(r);
      return e != c.Refuse;
    };
    // d counts the elements asked for and a those that passed the element check. In the first case
    // d is 3 and a is 2; without a refusal they are equal. The veto is therefore asked after the
    // elements have been sorted out.
    T->SurRequeteTransfert = [&](TComponent*, uint32_t d, uint32_t a) {
      LDemandes = d;
      EXPECT_EQ(a + (c.Refuse != 0 ? 1 : 0), d) << c.Quoi;
      return !c.VetoTransfert;
    };
    // One handler serves both directions, since a case moves only one way. LPasses was emptied
    // above, so a vetoed case that expects {} also checks that this handler is not called with
    // elements.
    T->SurPassageVersDestination =
        T->SurPassageVersOrigine = [&](TComponent*, const std::vector<uint32_t>& p) { LPasses = p; };
    T->ToutSelectionnerSurToutTransferer = c.ToutSelectionner;
    T->Liste(TSel::Origine)->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>(std::span(c.SelOrigine)));
    T->Liste(TSel::Destination)->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>(std::span(c.SelDestination)));
    const int32_t LAvant = FChangements;
    // Cleared right before the action: filling the lists and setting the selections may already
    // have asked for passages, and those would otherwise stand at the front.
    LRequetes.clear();
    Transferer(c.Action);
    EXPECT_EQ(Origine(), c.Origine) << c.Quoi;
    EXPECT_EQ(Destination(), c.Destination) << c.Quoi;
    EXPECT_EQ(Selection(TSel::Origine), c.SelOrigineApres) << c.Quoi;
    EXPECT_EQ(Selection(TSel::Destination), c.SelDestinationApres) << c.Quoi;
    EXPECT_EQ(LPasses, c.Passes) << c.Quoi;
    EXPECT_GT(LDemandes, 0u) << c.Quoi;
    EXPECT_EQ(FChangements, LAvant + 1) << c.Quoi << ": le changement est annoncé, veto compris";
    EXPECT_EQ(Lignes(TSel::Origine), int32_t(c.Origine.size())) << c.Quoi;
    EXPECT_EQ(Lignes(TSel::Destination), int32_t(c.Destination.size())) << c.Quoi;
    // The action's kind is asked first (the buttons' update asks the other kinds after).
    ASSERT_FALSE(LRequetes.empty()) << c.Quoi;
    EXPECT_EQ(LRequetes.front(), c.Action) << c.Quoi;
  }
  T->SurRequetePassage = nullptr;
  T->SurRequetePassage = nullptr;
  T->SurPassageVersDestination = T->SurPassageVersOrigine = nullptr;
}

// The two selection buttons need at least one selected element that may pass; the two "all"
// buttons look at the whole list and ignore the selection.
TEST_F(Transfert, EtatsDesBoutons) {
  Elements({1, 2}, {10});
  struct TCas {
    const char* Quoi;
    std::vector<uint32_t> SelOrigine, SelDestination;
    std::vector<uint32_t> Refuses;
    bool Ajouter, Retirer, Tout, Aucun;
  };
  // In "refusee", 1 and 10 are refused: Tout stays enabled because 2 may still pass, but Aucun is
  // disabled because 10 is alone in the destination. In the last case row 3 lies past the two
  // elements, so the selection stands for nothing that could move.
  const std::vector<TCas> LCas = {
      {"rien de selectionne", {}, {}, {}, false, false, true, true},
      {"origine selectionnee", {1}, {}, {}, true, false, true, true},
      {"refusee", {1}, {1}, {1, 10}, false, false, true, false},
      {"une des deux passe", {1, 2}, {}, {1}, true, false, true, true},
      {"ligne au-dela des elements", {3}, {}, {}, false, false, true, true},
  };
  for (const TCas& c : LCas) {
    T->SurRequetePassage = [&](TComponent*, uint32_t e, TypeRequete) {
      return std::find(c.Refuses.begin(), c.Refuses.end(), e) == c.Refuses.end();
    };
    T->Liste(TSel::Origine)->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>(std::span(c.SelOrigine)));
    T->Liste(TSel::Destination)->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>(std::span(c.SelDestination)));
    // The handler and the selections were set directly, so the buttons are recomputed here before
    // their state is read.
    T->MettreAJourBoutons();
    EXPECT_EQ(T->BoutonAjouter()->GetEnabled(), c.Ajouter) << c.Quoi;
    EXPECT_EQ(T->BoutonRetirer()->GetEnabled(), c.Retirer) << c.Quoi;
    EXPECT_EQ(T->BoutonTout()->GetEnabled(), c.Tout) << c.Quoi;
    EXPECT_EQ(T->BoutonAucun()->GetEnabled(), c.Aucun) << c.Quoi;
  }
  // "< Aucun" does nothing while the destination's search bar shows.
  T->SurRequetePassage = nullptr;
  ASSERT_TRUE(T->SkinListeDestination()->BarreRecherche().AfficherBarreRecherche());
  T->MettreAJourBoutons();
  EXPECT_FALSE(T->BoutonAucun()->GetEnabled());
  // Called directly, without going through the disabled button: the method itself must refuse as
  // well, and 10 stays where it is.
  T->TransfererToutVersOrigine();
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{10}));
}

// The destination accepts the same element twice through AjouterDestination, while AjouterElement
// as called here refuses one already in the list. The origin refuses a duplicate by either call.
// The destination ends with 4, 4 and 6, hence three rows.
TEST_F(Transfert, AjoutsEtRetraits) {
  T->AjouterDestination(4);
  T->AjouterDestination(4);
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{4, 4}));
  EXPECT_FALSE(T->AjouterElement(4, true, true));
  EXPECT_TRUE(T->AjouterElement(6, true, true));
  EXPECT_TRUE(T->AjouterOrigine(2));
  EXPECT_FALSE(T->AjouterOrigine(2));
  EXPECT_FALSE(T->AjouterElement(2, false, true));
  EXPECT_EQ(Lignes(TSel::Destination), 3);

  // Removing an unselected row above a selected one keeps the selection on the same element.
  T->Vider();
  Elements({}, {1, 2, 3, 4});
  Selectionner(TSel::Destination, {3, 4});
  // Element 2 is on unselected row 2, so the selected elements 3 and 4 move from rows 3 and 4 to
  // rows 2 and 3. Removing 3 next drops its own row from the selection and brings 4 up to row 2.
  T->RetirerElement(2);
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_EQ(Selection(TSel::Destination), (std::vector<uint32_t>{2, 3}));
  T->RetirerElement(3);
  EXPECT_EQ(Selection(TSel::Destination), (std::vector<uint32_t>{2}));
  // An unknown element is ignored without an error, whereas an index outside the list throws.
  // DeplacerDestination counts from 0, so with two elements 5 is out of range and 0 to 1 swaps
  // them.
  T->RetirerElement(99);
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{1, 4}));
  EXPECT_THROW(T->DeplacerDestination(0, 5), Exception);
  T->DeplacerDestination(0, 1);
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{4, 1}));
}

TEST_F(Transfert, Reordonnancement) {
  Elements({}, {10, 20, 30, 40});
  std::vector<std::pair<uint32_t, uint32_t>> LDemandes;
  // The control only asks for the move, naming the two elements and not their rows. The list
  // changes because this handler calls DeplacerDestination.
  T->SetOnMoveItem([&](TComponent*, uint32_t a, uint32_t b) {
    LDemandes.emplace_back(a, b);
    T->DeplacerDestination(T->GetDestination().IndexOf(a), T->GetDestination().IndexOf(b));
  });
  // Binding the move handler is what makes the arrow buttons appear; unbinding it at the end of
  // the test hides them again.
  EXPECT_TRUE(T->SkinListeDestination()->Boutons().GetAvecBouton(bFlecheHaut));
  bool LBas = false, LHaut = false;
  Selectionner(TSel::Destination, {1});
  // The first output is the down arrow and the second the up arrow.
  T->EtatBoutonsFleches(LBas, LHaut);
  EXPECT_FALSE(LHaut);
  EXPECT_TRUE(LBas);
  // The first row cannot go up.
  T->DeplacerSelection(-1);
  EXPECT_TRUE(LDemandes.empty());
  EXPECT_EQ(Selection(TSel::Destination), (std::vector<uint32_t>{1}));
  // Two rows down: the lower one first.
  Selectionner(TSel::Destination, {2, 3});
  // Rows 2 and 3 hold 20 and 30. First 30 changes places with 40, giving {10, 20, 40, 30}; then 20
  // finds 40 below it, giving {10, 40, 20, 30}. Starting with 20 would have swapped the two
  // selected elements with each other.
  T->DeplacerSelection(1);
  EXPECT_EQ(LDemandes, (std::vector<std::pair<uint32_t, uint32_t>>{{30, 40}, {20, 40}}));
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{10, 40, 20, 30}));
  EXPECT_EQ(Selection(TSel::Destination), (std::vector<uint32_t>{3, 4}));
  T->EtatBoutonsFleches(LBas, LHaut);
  EXPECT_TRUE(LHaut);
  EXPECT_FALSE(LBas);
  // Rows 3 and 4 could go up, as just checked; the handler can still forbid it, so both conditions
  // must hold.
  T->SurAutoriserBoutonHaut = [](TComponent*) { return false; };
  T->EtatBoutonsFleches(LBas, LHaut);
  EXPECT_FALSE(LHaut);
  // The handler refers to the local LDemandes, which dies before TearDown deletes the control, so
  // it is unbound here.
  T->SetOnMoveItem(nullptr);
  EXPECT_FALSE(T->SkinListeDestination()->Boutons().GetAvecBouton(bFlecheHaut));
}

TEST_F(Transfert, DoubleClicEtGlisser) {
  Elements({1, 2, 3}, {10, 20});
  // A double click on an origin row moves it and leaves no selection in the origin.
  Selectionner(TSel::Origine, {2});
  TShiftState LDouble;
  LDouble.Include(TShiftStateItem::ssDouble);
  // The list handlers are called directly, press then release, as a double click would do. The
  // move is checked only after the release, so both calls belong to the gesture.
  T->SurAppuiListe(T->SkinListeOrigine(), LDouble);
  T->SurRelachementListe(T->SkinListeOrigine());
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{10, 20, 2}));
  EXPECT_TRUE(Selection(TSel::Origine).empty());

  // Inside the destination (grid rows: one fixed row).
  // The first row cannot move, nothing can go onto it.
  T->OnAcceptMove = [](TComponent*, int32_t a, int32_t b) { return a == b ? a != 0 : b != 0; };
  Selectionner(TSel::Destination, {1});
  struct TCas {
    int32_t De, Vers;
    bool Accepte;
    TDragAction Aspect;
    TChaineRessource Hint;
    TDragControlOrvik::TDropLinePosition Ligne;
  };
  const TChaineRessource LAucun{u""};
  // De and Vers are grid rows, but OnAcceptMove receives indexes from 0. From row 1 to 3, the
  // handler is asked (0, 0), whether the row may move at all, and says no; from 2 to 1 it refuses
  // target 0. The drop line is below the target when going down and above it when going up. Rows
  // -1 and 4 lie outside the three elements, so there is no action and no hint.
  const TCas LCas[] = {
      {2, 3, true, dlaChangerPosition, LAucun, TDragControlOrvik::dlpBottom},
      {3, 2, true, dlaChangerPosition, LAucun, TDragControlOrvik::dlpTop},
      {2, 1, false, dlaChangerPosition, STransfertLigneNonDeposable, TDragControlOrvik::dlpNone},
      {1, 3, false, dlaChangerPosition, STransfertLigneNonDeplacable, TDragControlOrvik::dlpNone},
      {2, -1, false, dlaAucun, LAucun, TDragControlOrvik::dlpNone},
      {2, 4, false, dlaAucun, LAucun, TDragControlOrvik::dlpNone},
  };
  for (const TCas& c : LCas) {
    const auto r = T->DragDansDestination(c.De, c.Vers);
    EXPECT_EQ(r.Accepte, c.Accepte) << c.De << ">" << c.Vers;
    EXPECT_EQ(r.Aspect, c.Aspect) << c.De << ">" << c.Vers;
    EXPECT_EQ(r.Hint, ChargerRessource(c.Hint)) << c.De << ">" << c.Vers;
    EXPECT_EQ(r.Ligne, c.Ligne) << c.De << ">" << c.Vers;
  }
  // Same rows as the refused {2, 1} case, but with two rows selected the hint is the plural one.
  Selectionner(TSel::Destination, {1, 2});
  EXPECT_EQ(T->DragDansDestination(2, 1).Hint, ChargerRessource(STransfertLignesNonDeposables));

  // Towards the other list: accepted exactly when the button is enabled.
  Selectionner(TSel::Origine, {});
  EXPECT_FALSE(T->DragVersAutreListe(TSel::Destination).Accepte);
  EXPECT_EQ(T->DragVersAutreListe(TSel::Destination).Hint, ChargerRessource(STransfertNonAjoutables));
  Selectionner(TSel::Origine, {1});
  EXPECT_TRUE(T->DragVersAutreListe(TSel::Destination).Accepte);
  EXPECT_EQ(T->DragVersAutreListe(TSel::Destination).Aspect, dlaDeplacement);
  EXPECT_EQ(T->DragVersAutreListe(TSel::Origine).Hint, ChargerRessource(STransfertRetirer));

  // Drops: outside the origin's grid moves to the destination; inside the destination reorders.
  T->SurDropListe(T->SkinListeOrigine(), dtiOuterDrop, {0, 1}, {-1, -1});
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{10, 20, 2, 1}));
  // The handler forbade moving the first row, which is the row dropped next, so it has to go
  // first.
  T->OnAcceptMove = nullptr;
  std::vector<std::pair<uint32_t, uint32_t>> LDemandes;
  T->SetOnMoveItem([&](TComponent*, uint32_t a, uint32_t b) { LDemandes.emplace_back(a, b); });
  Selectionner(TSel::Destination, {1});
  // Row 1 is element 10 and row 3 is element 2, hence the request (10, 2). This handler records
  // without moving anything, yet the selection still goes to the target row.
  T->SurDropListe(T->SkinListeDestination(), dtiExchangePos, {0, 1}, {0, 3});
  EXPECT_EQ(LDemandes, (std::vector<std::pair<uint32_t, uint32_t>>{{10, 2}}));
  EXPECT_EQ(Selection(TSel::Destination), (std::vector<uint32_t>{3}));
  T->SurDropListe(T->SkinListeDestination(), dtiExchangePos, {0, 3}, {0, 3});
  EXPECT_EQ(LDemandes.size(), 1u) << "sur elle-meme : rien";
  T->SetOnMoveItem(nullptr);
}

// Rows dragged with the mouse from one list and dropped on the other move there; the destination takes the
// origin's rows only while ">>" is enabled; the destination's rows moved inside it are reordered.
TEST_F(Transfert, GlisserDUneListeALAutre) {
  Elements({1, 2, 3}, {10, 20});
  TOrvikListe* O = T->Liste(TSel::Origine)->Grille();
  TOrvikListe* D = T->Liste(TSel::Destination)->Grille();
  // The text a drag shows (none: no drag).
  T->SurInfoDragOrigine = [](TComponent*, int32_t r) { return Format(u"origine %d", r); };
  T->SurInfoDragDestination = [](TComponent*, int32_t r) { return Format(u"destination %d", r); };
  // Plays a whole drag with mouse events: press, a move of 8 pixels that starts the drag, a move
  // onto the target row, release. Returns whether the target accepted and the hint shown there.
  const auto Glisser = [&](TOrvikListe* ADe, int32_t ALigne, TOrvikListe* AVers, int32_t ALigneCible) {
    EnvoyerSouris(ADe, QEvent::MouseButtonPress, Centre(ADe, 0, ALigne), Qt::LeftButton, Qt::LeftButton);
    EnvoyerSouris(ADe, QEvent::MouseMove, Centre(ADe, 0, ALigne) + QPoint(0, 8), Qt::NoButton, Qt::LeftButton);
    EXPECT_NE(ADe->Souris().DragEnCours(), nullptr);
    // The events keep going to the list where the button was pressed, so the target's centre is
    // converted into that list's coordinates.
    const QPoint P = ADe->mapFromGlobal(AVers->mapToGlobal(Centre(AVers, 0, ALigneCible)));
    EnvoyerSouris(ADe, QEvent::MouseMove, P, Qt::NoButton, Qt::LeftButton);
    // The acceptance and the hint must be read before the release, which ends the drag and leaves
    // DragEnCours null.
    const bool LAccepte = GestionDrag::Accepte();
    const String LHint = ADe->Souris().DragEnCours() != nullptr ? ADe->Souris().DragEnCours()->Hint : String();
    EnvoyerSouris(ADe, QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(ADe->Souris().DragEnCours(), nullptr);
    return std::make_pair(LAccepte, LHint);
  };
  // The origin's second row onto the destination.
  auto r = Glisser(O, 2, D, 1);
  EXPECT_TRUE(r.first);
  EXPECT_EQ(r.second, ChargerRessource(STransfertAjouter));
  EXPECT_EQ(Origine(), (std::vector<uint32_t>{1, 3}));
  // Dropped on row 1, the element still goes to the end: between the lists, the target row does
  // not choose the place.
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{10, 20, 2}));
  // Refused while ">>" is disabled (the origin's rows may not go).
  T->SurRequetePassage = [](TComponent*, uint32_t, TypeRequete) { return false; };
  // The drag itself still starts; the refusal only shows over the other list, and the release then
  // changes nothing.
  r = Glisser(O, 1, D, 1);
  EXPECT_FALSE(r.first);
  EXPECT_EQ(r.second, ChargerRessource(STransfertNonAjoutables));
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{10, 20, 2}));
  T->SurRequetePassage = nullptr;
  // The destination's first row back onto the origin.
  r = Glisser(D, 1, O, 1);
  EXPECT_TRUE(r.first);
  EXPECT_EQ(Destination(), (std::vector<uint32_t>{20, 2}));
  EXPECT_EQ(Origine(), (std::vector<uint32_t>{1, 3, 10}));
  // Inside the destination: a move request.
  std::vector<std::pair<uint32_t, uint32_t>> LDemandes;
  T->SetOnMoveItem([&](TComponent*, uint32_t a, uint32_t b) { LDemandes.emplace_back(a, b); });
  r = Glisser(D, 1, D, 2);
  EXPECT_TRUE(r.first);
  EXPECT_EQ(LDemandes, (std::vector<std::pair<uint32_t, uint32_t>>{{20, 2}}));
  T->SetOnMoveItem(nullptr);
}

TEST_F(Transfert, DispositionEtColonnes) {
  T->AjouterColonne(true, TInfoColonne::CreateNom(u"1"_s, 50, String()).release());
  T->SetBounds(0, 0, 401, 200);
  T->DisposerControles();
  int32_t B = 0;
  for (TKVButton* b : {T->BoutonAjouter(), T->BoutonRetirer(), T->BoutonTout(), T->BoutonAucun()})
    B = std::max(B, b->GetWidth());
  // The two lists share what the widest button leaves, and the destination takes the odd pixel.
  // With a client width of 401 and B = 40, 361 / 2 gives W = 180 and the destination gets 181.
  const int32_t W = (T->GetClientWidth() - B) / 2;
  EXPECT_EQ(T->SkinListeOrigine()->GetWidth(), W);
  EXPECT_EQ(T->SkinListeOrigine()->GetHeight(), T->GetClientHeight());
  EXPECT_EQ(T->SkinListeDestination()->GetLeft(), W + B);
  EXPECT_EQ(T->SkinListeDestination()->GetWidth(), W + (T->GetClientWidth() - B) % 2);
  EXPECT_EQ(T->BoutonRetirer()->GetTop(), T->BoutonAjouter()->GetTop() + T->BoutonAjouter()->GetHeight() + 2);
  TOrvikListe& D = *T->SkinListeDestination()->Grille();
  const int32_t LPlace = T->SkinListeDestination()->Proprietaire().LargeurUtileColonnes();
  EXPECT_EQ(D.TablesColonnes().GetLargeurColonne(1) + D.TablesColonnes().GetLargeurColonne(2), LPlace);
  // The columns were created with widths 100 and 50 but end up sharing the usable width equally.
  // The division rounds down and the last column takes the rest: 101 would give 50 and 51.
  EXPECT_EQ(D.TablesColonnes().GetLargeurColonne(1), LPlace / 2);
  T->RegrouperTitresColonnes();
  EXPECT_EQ(D.FusionsTitres().GetFusionTitre(u"1"_s, 0), 1u);
  EXPECT_EQ(T->SkinListeOrigine()->Grille()->FusionsTitres().GetFusionTitre(u"2"_s, 0), 0u) << "une seule colonne";
  T->DefinirHintElement(7, u"sept"_s);
  // The first hint given for an element wins: the second call does not replace it.
  T->DefinirHintElement(7, u"autre"_s);
  EXPECT_EQ(T->HintElement(7), u"sept");
  EXPECT_EQ(T->SkinListeOrigine()->GetName(), u"SkinListeOrigine");
}

// The lists' row pointer and deletion notifications reach the owner with the control as sender: a
// paint of each list saves, sets on the first row, advances and restores its side's pointer.
TEST_F(Transfert, NotificationsDesListesTransmises) {
  Elements({1, 2, 3}, {4, 5});
  std::vector<std::string> LJournal;
  auto Requete = [&](const char* ANom) {
    // ANom is captured by value because it is a parameter of the outer lambda and is gone once
    // that returns. The journal is captured by reference and lives until the end of the test.
    return [&, ANom](TObjetControle* s, const TListCoord& c) {
      EXPECT_EQ(s, T);
      LJournal.push_back(std::string(ANom) + " " + std::to_string(c.Y));
      return true;
    };
  };
  auto Notification = [&](const char* ANom) {
    return [&, ANom](TComponent* s) {
      EXPECT_EQ(s, T);
      LJournal.push_back(ANom);
    };
  };
  T->SurAccederAuPremierOrigine = Requete("premier origine");
  T->SurAvancerOrigine = Requete("avancer origine");
  T->SurAccederAuPremierDestination = Requete("premier destination");
  T->SurAvancerDestination = Requete("avancer destination");
  T->SurSauverOrigine = Notification("sauver origine");
  T->SurRestaurerOrigine = Notification("restaurer origine");
  T->SurSauverDestination = Notification("sauver destination");
  T->SurRestaurerDestination = Notification("restaurer destination");
  T->SurSuppressionOrigine = Notification("suppression origine");
  T->SurSuppressionDestination = Notification("suppression destination");
  FFenetre->show();
  (void)T->SkinListeOrigine()->Grille()->grab();
  // The numbers are grid rows: the pointer is set on row 1 and then advanced once for each
  // following element, so three elements give two advances and the destination's two give one.
  const std::vector<std::string> LOrigine = {"sauver origine", "premier origine 1", "avancer origine 2",
                                             "avancer origine 3", "restaurer origine"};
  EXPECT_EQ(LJournal, LOrigine);
  LJournal.clear();
  (void)T->SkinListeDestination()->Grille()->grab();
  const std::vector<std::string> LDestination = {"sauver destination", "premier destination 1", "avancer destination 2",
                                                 "restaurer destination"};
  EXPECT_EQ(LJournal, LDestination);
  LJournal.clear();
  // The destination is notified first, so the order in the journal shows that each list reaches
  // its own handler.
  T->SkinListeDestination()->Proprietaire().SurSuppression();
  T->SkinListeOrigine()->Proprietaire().SurSuppression();
  EXPECT_EQ(LJournal, (std::vector<std::string>{"suppression destination", "suppression origine"}));
}

}  // namespace
