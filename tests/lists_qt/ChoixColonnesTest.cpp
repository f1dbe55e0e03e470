// The column choice dialog driven by its events: shown and hidden columns,
// order, total levels and the Σ rules, groups, dynamic column counts, and its
// picture in both themes.
#include "lists_qt/ChoixColonnes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "CrochetTemporaire.h"
#include "OutilsTestControles.h"
#include "base/Format.h"
#include "base/SortieDePortee.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "grid_qt/OrvikListe.h"

namespace {

using TSel = TypeListeSelection;

// The name is passed for both of the first two arguments of Create and the fourth is left empty,
// so a test column differs from another by name, long label and flags. Cumulable is set afterwards
// because this call to Create does not carry it.
TypeDescriptifColonne Colonne(const char16_t* ANom, const char16_t* ALong, bool AVisible, bool ACumulable,
                              bool AToujoursVisible = false, bool AFixe = false, int32_t AGroupe = 0) {
  TypeDescriptifColonne d =
      TypeDescriptifColonne::Create(ANom, ANom, ALong, String(), AVisible, AToujoursVisible, AFixe, 0, AGroupe);
  d.Cumulable = ACumulable;
  return d;
}

// The order matters to the tests: two cumulable columns lead, then Nom, which is always visible
// and not cumulable. Two total levels therefore fit, and a third would fall on Nom. Age starts
// hidden and is cumulable, so it can later be brought in as a replacement level.
std::vector<TypeDescriptifColonne> Ecole() {
  return {Colonne(u"Classe", u"Classe de l'élève", true, true), Colonne(u"Groupe", u"Groupe", true, true),
          Colonne(u"Nom", u"Nom de l'élève", true, false, true), Colonne(u"Id", u"Identifiant", true, false),
          Colonne(u"Age", u"Age", false, true)};
}

// Fixture that owns one dialog per test and turns its information messages into strings, so a
// refusal can be checked without a message box.
class ChoixColonnes : public TestControles {
 protected:
  void SetUp() override {
    TestControles::SetUp();
    F = TInstanciateurFicheCPColonne().CreerFicheChoixColonne(FFenetre);
    // The second argument is put first in the stored string: a title "T" with text "X" is kept as
    // "T / X".
    F->SurInformation = [this](const String& t, const String& a) { FMessages.push_back(a + u" / " + t); };
  }
  void TearDown() override {
    // The dialog goes before the base class tears down, since it was created with the base's
    // FFenetre as its owner.
    delete F;
    TestControles::TearDown();
  }
  // Reads the rows of one list from the dialog itself. Rows count from 1 and the first empty name
  // marks the end, so the loop stops just past the last row; an empty list gives an empty vector.
  std::vector<String> Lignes(TSel AZone) {
    std::vector<String> r;
    for (int32_t l = 1;; ++l) {
      const String n = F->GetNomColonneLigne(AZone, l);
      if (n.empty()) return r;
      r.push_back(n);
    }
  }
  // Sets the selection from code, then refreshes the transfer buttons by hand so that their
  // enabled state can be checked straight away. Rows are numbered from 1, as in Lignes.
  void Selectionner(TSel AZone, std::initializer_list<uint32_t> ALignes) {
    F->Transfert()->Liste(AZone)->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>(ALignes));
    F->Transfert()->MettreAJourBoutons();
  }
  // Selects a combo entry and calls the change handler directly, as a user's choice would. The
  // argument is an index, not a number of levels: the two are equal when the combo starts at 0,
  // and differ by one when zero is refused.
  void Choisir(int32_t AIndex) {
    F->ComboNombresCumuls()->SetItemIndex(AIndex);
    F->CBNombresCumulsChange();
  }

  TFicheCPChoixColonne* F = nullptr;
  std::vector<String> FMessages;
};

TEST_F(ChoixColonnes, ColonnesAfficheesEtCachees) {
  F->InitialiserChoix(Ecole(), 8, u"Personnalisation de la liste"_s, true, 2, 3, true);
  EXPECT_EQ(F->GetCaption(), u"Personnalisation de la liste");
  // The four visible columns keep the order of Ecole, and Age, the one created with AVisible
  // false, is alone on the other side.
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Classe", u"Groupe", u"Nom", u"Id"}));
  EXPECT_EQ(Lignes(TSel::Origine), (std::vector<String>{u"Age"}));
  EXPECT_EQ(F->GetColonnesCumulees(), (std::vector<String>{u"Classe", u"Groupe"}));
  EXPECT_EQ(F->CleAide(), u"MFichePersonnaliserLaListe");
  EXPECT_EQ(F->ComboNombresCumuls()->GetItemIndex(), 2);
  EXPECT_TRUE(F->GroupeCumuls()->GetVisible());
  // With totals the grid of shown columns has a second column; the case without totals at the end
  // of this test expects just one.
  EXPECT_EQ(F->Transfert()->SkinListeDestination()->Grille()->TablesColonnes().NombreColonnes(), 2) << "deux colonnes";
  EXPECT_EQ(F->TexteInfoColonne(u"Id"_s), u"Identifiant");

  // An always-visible column cannot be hidden; an ordinary one can.
  Selectionner(TSel::Destination, {3});
  // Row 3 is Nom, created with AToujoursVisible true.
  EXPECT_FALSE(F->Transfert()->BoutonRetirer()->GetEnabled());
  Selectionner(TSel::Destination, {4});
  F->Transfert()->TransfererSelectionVersOrigine();
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Classe", u"Groupe", u"Nom"}));
  EXPECT_EQ(Lignes(TSel::Origine), (std::vector<String>{u"Age", u"Id"}));
  // Shown again, a column takes its place in the display order, not the end.
  Selectionner(TSel::Origine, {2});
  F->Transfert()->TransfererSelectionVersDestination();
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Classe", u"Groupe", u"Nom", u"Id"}));
  std::vector<std::pair<String, bool>> LEtat;
  // The result counts the shown columns, here 4, while the filled list goes on to the hidden ones:
  // its last entry is Age with false.
  EXPECT_EQ(F->GetEtatColonnes(LEtat), 4);
  EXPECT_EQ(LEtat.back(), std::make_pair(u"Age"_s, false));

  // Without totals the group box is hidden.
  F->ViderChoix();
  // The same dialog is filled a second time, after ViderChoix has emptied it. Two levels are still
  // asked for, but the sixth argument is now 0 and the dialog reports 0 levels.
  F->InitialiserChoix(Ecole(), 8, u"Sans cumuls"_s, true, 2, 0, false);
  EXPECT_FALSE(F->GroupeCumuls()->GetVisible());
  EXPECT_EQ(F->GetNombreCumuls(), 0);
  EXPECT_EQ(F->Transfert()->SkinListeDestination()->Grille()->TablesColonnes().NombreColonnes(), 1);
}

// The owner's extra control: stacked above the footer when aligned to the bottom, under the totals
// when aligned to the top, the lists taking the rest; told of every change when it asks; removed on release.
class TDecorateurEssai : public IDecorateurChoixColonne {
 public:
  // Controle already exists when this body runs, because its default member initializer is
  // evaluated first. The alignment and the height of 30 are set before the dialog receives the
  // control.
  explicit TDecorateurEssai(TAlign AAlign, bool ANotifier) : FNotifier(ANotifier) {
    Controle->SetAlign(AAlign);
    Controle->SetHeight(30);
  }
  // The panel is created without an owner, so the decorator deletes it. The tests call
  // LibererDecorateur before the decorator leaves its scope, so that the dialog no longer holds
  // the control by then.
  ~TDecorateurEssai() { delete Controle; }
  TControl* GetControleDecorateur() override { return Controle; }
  bool AvecNotification() override { return FNotifier; }
  // Keeps each notification as "shown columns, space, levels", so one string comparison checks
  // both numbers.
  void SurChangementColonnes(const std::vector<String>& ANoms, int32_t ANombreCumuls) override {
    Changements.push_back(Format(u"%d %d", static_cast<int32_t>(ANoms.size()), ANombreCumuls));
  }
  TKVSkinPanel* Controle = Creer<TKVSkinPanel>(nullptr);
  std::vector<String> Changements;

 private:
  bool FNotifier;
};

TEST_F(ChoixColonnes, DecorateurEmpileEtPrevenu) {
  F->InitialiserChoix(Ecole(), 8, u"Décor"_s, true, 2, 3, true);
  // The lists' rectangle without a decorator is the reference for both alignments below.
  const TRect LListes = F->Transfert()->GetBoundsRect();
  {
    TDecorateurEssai d(alBottom, true);
    F->SetDecorateur(&d);
    EXPECT_EQ(d.Controle->GetParent(), F);
    // Aligned to the bottom, the panel's lower edge touches the top of the footer. The lists keep
    // their top and give up height from below.
    EXPECT_EQ(d.Controle->GetTop() + d.Controle->GetHeight(), F->PiedDePage()->GetTop());
    EXPECT_LE(F->Transfert()->GetTop() + F->Transfert()->GetHeight(), d.Controle->GetTop());
    EXPECT_EQ(F->Transfert()->GetTop(), LListes.Top);
    // A change of the lists reaches the decorator: the shown columns and the number of levels.
    Selectionner(TSel::Destination, {4});
    F->Transfert()->TransfererSelectionVersOrigine();
    // Four columns were shown and Id has just been hidden, which leaves 3, with the 2 levels
    // unchanged.
    EXPECT_EQ(d.Changements.back(), u"3 2");
    F->LibererDecorateur();
    EXPECT_EQ(d.Controle->GetParent(), nullptr);
    // Releasing the decorator must give back the exact space it took, not merely detach its
    // control.
    EXPECT_EQ(F->Transfert()->GetBoundsRect(), LListes);
  }
  // The second decorator asks for no notification. The inner block has already destroyed the first
  // one, so the two never share the dialog.
  TDecorateurEssai d(alTop, false);
  F->SetDecorateur(&d);
  EXPECT_EQ(d.Controle->GetTop(), F->GroupeCumuls()->GetTop() + F->GroupeCumuls()->GetHeight());
  EXPECT_GE(F->Transfert()->GetTop(), d.Controle->GetTop() + d.Controle->GetHeight());
  // Aligned to the top, the panel takes its space from the upper side, so this time it is the
  // lists' lower edge that must not move.
  EXPECT_EQ(F->Transfert()->GetTop() + F->Transfert()->GetHeight(), LListes.Bottom);
  // Id was hidden above, so the hidden list holds Age then Id, and row 1 is Age. The transfer
  // changes the lists, yet nothing may be recorded, as AvecNotification returns false.
  Selectionner(TSel::Origine, {1});
  F->Transfert()->TransfererSelectionVersDestination();
  EXPECT_TRUE(d.Changements.empty());
  F->LibererDecorateur();
}

// The footer's help button carries the topic, the default widths button runs the owner's action;
// the totals' parts sit in their panel.
TEST_F(ChoixColonnes, PiedDePageEtPanneauDesCumuls) {
  F->InitialiserChoix(Ecole(), 8, u"Pied"_s, true, 2, 3, true);
  EXPECT_EQ(F->BtnFicheAide()->GetParent(), F->PiedDePage());
  // The button stays hidden until an action is set; SetActionLargeursParDefaut is what makes it
  // appear.
  EXPECT_FALSE(F->BtnLargeursParDefaut()->GetVisible());
  int n = 0;
  F->SetActionLargeursParDefaut([&n](TComponent*) { ++n; });
  EXPECT_TRUE(F->BtnLargeursParDefaut()->GetVisible());
  // The click goes through the underlying Qt button, so the whole path from the widget to the
  // owner's action is exercised.
  F->BtnLargeursParDefaut()->BoutonQt()->click();
  EXPECT_EQ(n, 1);
  EXPECT_EQ(F->LabelNombreCumuls()->GetParent(), F->PanelDefinitionCumuls());
  EXPECT_EQ(F->ComboNombresCumuls()->GetParent(), F->PanelDefinitionCumuls());
  EXPECT_EQ(F->LabelNombreCumuls()->GetCaption(), u"Nombre de rubriques à cumuler :");
  EXPECT_EQ(F->PanelDefinitionCumuls()->GetParent(), F->GroupeCumuls());
}

// One rule runs through this test: with N levels, the first N shown columns must all be cumulable.
// It is checked when the level count changes, when a column is hidden and when a column is moved,
// so the steps build on each other and their order matters.
TEST_F(ChoixColonnes, NiveauxEtReglesSigma) {
  F->InitialiserChoix(Ecole(), 8, u"Essai"_s, true, 2, 3, true);
  // 3 levels: the third shown column (Nom) is not cumulable.
  Choisir(3);
  EXPECT_EQ(F->GetNombreCumuls(), 2);
  // A refused choice puts the combo back on the previous value, 2, so the display and
  // GetNombreCumuls stay in agreement. Exactly one message explains the refusal.
  EXPECT_EQ(F->ComboNombresCumuls()->GetItemIndex(), 2);
  ASSERT_EQ(FMessages.size(), 1u);
  EXPECT_EQ(FMessages[0], u"Modification impossible / Seules les colonnes marquées de (Σ) peuvent être cumulables");
  Choisir(1);
  EXPECT_EQ(F->GetColonnesCumulees(), (std::vector<String>{u"Classe"}));
  // Back to two levels, which the following steps rely on.
  Choisir(2);

  // Classe cannot be hidden: Nom would take its level.
  Selectionner(TSel::Destination, {1});
  // Without Classe the first two rows would be Groupe and Nom, and Nom cannot carry a total.
  EXPECT_FALSE(F->Transfert()->BoutonRetirer()->GetEnabled());
  // The transfer is also called directly, past the disabled button, and must leave the list as it
  // was.
  F->Transfert()->TransfererSelectionVersOrigine();
  EXPECT_EQ(Lignes(TSel::Destination).front(), u"Classe");
  // Age shown after Groupe: now Classe may go, Age takes the second level.
  Selectionner(TSel::Origine, {1});
  // Age is the last column of Ecole, so it comes back as row 5, after Id.
  F->Transfert()->TransfererSelectionVersDestination();
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Classe", u"Groupe", u"Nom", u"Id", u"Age"}));
  Selectionner(TSel::Destination, {5});
  // Each call moves the selection by one row, and the selection follows the moved column: Age goes
  // from row 5 to 4, then to 3, without being selected again.
  F->Transfert()->DeplacerSelection(-1);
  F->Transfert()->DeplacerSelection(-1);
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Classe", u"Groupe", u"Age", u"Nom", u"Id"}));
  Selectionner(TSel::Destination, {1});
  // Hiding Classe now leaves Groupe and Age in the first two rows, both cumulable, so the same
  // request that was refused above is accepted.
  EXPECT_TRUE(F->Transfert()->BoutonRetirer()->GetEnabled());
  F->Transfert()->TransfererSelectionVersOrigine();
  EXPECT_EQ(F->GetColonnesCumulees(), (std::vector<String>{u"Groupe", u"Age"}));

  // Moves: a total column cannot leave the totals when a non-cumulable column would replace it.
  bool LBas = false, LHaut = false;
  Selectionner(TSel::Destination, {2});  // Age, the last total
  // The first output tells whether the selection may go down, the second whether it may go up.
  // Down is refused because Nom would rise to row 2 and become the second total.
  F->Transfert()->EtatBoutonsFleches(LBas, LHaut);
  EXPECT_TRUE(LHaut);
  EXPECT_FALSE(LBas);
  // As with hiding, a direct call to the move must respect the rule, so the order does not change.
  F->Transfert()->DeplacerSelection(1);
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Groupe", u"Age", u"Nom", u"Id"}));
  Selectionner(TSel::Destination, {2});
  // Up: Age before Groupe, the levels follow the order.
  F->Transfert()->DeplacerSelection(-1);
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Age", u"Groupe", u"Nom", u"Id"}));
  EXPECT_EQ(F->GetColonnesCumulees(), (std::vector<String>{u"Age", u"Groupe"}));
  // Levels count from 1 and follow the row: Groupe was level 1 before the swap and is level 2
  // after it.
  EXPECT_EQ(F->NiveauLigne(TSel::Destination, 2, u"Groupe"_s), 2);
}

// Two settings of the dialog at its limits: totals that may not be zero, then a list whose columns
// are all fixed.
TEST_F(ChoixColonnes, ZeroRefuseEtToutesFixes) {
  F->InitialiserChoix(Ecole(), 2, u"Essai"_s, false, 0, 3, false);
  // Zero levels are requested, but the fourth argument refuses zero, so the count is raised to 1.
  // The combo then offers 1 and 2, the second argument being the upper limit, and its entry 0
  // stands for one level.
  EXPECT_EQ(F->GetNombreCumuls(), 1);
  EXPECT_EQ(F->ComboNombresCumuls()->ItemCount(), 2) << "1 et 2";
  F->ViderChoix();
  F->InitialiserChoix({Colonne(u"A", u"A", true, false, false, true), Colonne(u"B", u"B", true, false, false, true)}, 8,
                      u"Essai"_s, true, 0, 0, false);
  // Both columns have AFixe true, so there is nothing to reorder: the move handler is left unset
  // and the help topic changes to match.
  EXPECT_TRUE(F->GetToutesFixes());
  EXPECT_EQ(F->CleAide(), u"MFichePersoListeSaufOrdre");
  EXPECT_FALSE(F->Transfert()->OnMoveItem);
}

// Columns with the same non-zero group number are handled as one row. T1 and T2 share group 1, so
// three visible columns give two rows. The option is set before the dialog is filled.
TEST_F(ChoixColonnes, Groupes) {
  F->SetAvecSurcolonnes(true);
  F->InitialiserChoix(
      {Colonne(u"Nom", u"Nom", true, false), Colonne(u"T1", u"Trimestre 1", true, true, false, false, 1),
       Colonne(u"T2", u"Trimestre 2", true, true, false, false, 1), Colonne(u"Age", u"Âge", false, true)},
      8, u"Essai"_s, true, 0, 3, true);
  EXPECT_EQ(Lignes(TSel::Destination), (std::vector<String>{u"Nom", u"Surcol_1 / T2"}));
  Selectionner(TSel::Destination, {2});
  // Acts on the single row of the group, whose displayed name carries T2; the result below shows
  // that T1 is hidden with it.
  F->Transfert()->TransfererSelectionVersOrigine();
  const std::vector<TypeDescriptifColonne> r = F->GetDescriptifsFinaux();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].Nom, u"T1");
  // Ranks count from 1 and a hidden column keeps its own: T1 stays at 2, T2 at 3 and Age at 4.
  EXPECT_EQ(r[1].Rang, 2);
  EXPECT_FALSE(r[1].Visible);
  EXPECT_EQ(r[2].Nom, u"T2");
  EXPECT_EQ(r[2].Rang, 3);
  EXPECT_EQ(r[3].Rang, 4);
}

// A utility of one column per period, up to 3.
class TUtilitairePeriodes : public TImplemente<TObjetInterfacable, IUtilitaireAffichageColonneDynamique> {
 public:
  TUtilitairePeriodes() : TImplemente(false) {}
  // Courant is the live number of periods and Memorise the copy kept for a cancel; -1 means that
  // nothing has been saved yet.
  int32_t Courant = 1, Memorise = -1;
  bool Restaure = false;
  // Drops the first letter of the name, so "P2" becomes "Période 2".
  String LireLibelleLong(const String& n) override { return u"Période " + n.substr(1); }
  String LireLibelleCourt(const String& n) override { return n; }
  TGraphic* ImageTitre(const String&) override { return nullptr; }
  int32_t LargeurColonne(const String&) override { return 60; }
  String ChaineLargeurInitiale(const String&) override { return String(); }
  String HintTitre(const String&) override { return String(); }
  bool EstToujoursVisible(const String&) override { return false; }
  // P3 is the exception that lets the test see a new column arrive among the hidden ones.
  bool EstVisibleParDefaut(const String& n) override { return n != u"P3"; }
  bool EstEditable(const String&) override { return false; }
  int32_t NombreMaximum() override { return 3; }
  int32_t NombreCourant() override { return Courant; }
  // Lists the columns that differ between the current number and N, whichever way the change goes.
  // From 1 to 3 the loop runs from 2 to 3 and gives P2 and P3 to add; from 3 to 1 it gives the
  // same two names, this time to remove. With N equal to Courant the list is empty. Courant is
  // updated last because the loop bounds need the old value.
  void ColonnesPourNombre(int32_t N, std::vector<String>& ANoms) override {
    ANoms.clear();
    for (int32_t k = std::min(N, Courant) + 1; k <= std::max(N, Courant); ++k) ANoms.push_back(Format(u"P%d", k));
    Courant = N;
  }
  // Goes back to the number saved by Memoriser, which must therefore have run first.
  void Restaurer() override {
    Restaure = true;
    Courant = Memorise;
  }
  void Memoriser() override { Memorise = Courant; }
  void LibelleNombre(String& ALibelle) override { ALibelle = u"Nombre de périodes"; }
};

// A number chosen in a combo adds or removes a run of columns, and cancelling hands the old number
// back to the utility.
TEST_F(ChoixColonnes, NombresDynamiques) {
  auto U = NouveauRef<TUtilitairePeriodes>();
  auto* D = TInstanciateurFicheCPColonne().CreerFicheChoixColonneDynamique(
      FFenetre, std::vector<TRef<IUtilitaireAffichageColonneDynamique>>{U});
  // Reuses the fixture's handler, so messages from this second dialog also land in FMessages.
  D->SurInformation = F->SurInformation;
  std::vector<TypeDescriptifColonne> LDescriptifs = Ecole();
  // The utility starts with Courant at 1, so its first column has to be among the descriptors from
  // the start.
  LDescriptifs.push_back(Colonne(u"P1", u"Période 1", true, false));
  D->InitialiserChoix(LDescriptifs, 8, u"Essai"_s, true, 0, 0, false);
  // Filling the dialog saves the current number, which is what Annuler needs later.
  EXPECT_EQ(U->Memorise, 1);
  ASSERT_NE(D->ComboNombre(0), nullptr);
  // The entries run from 0 to NombreMaximum, so a maximum of 3 gives 4 of them, and the index
  // equals the number of periods.
  EXPECT_EQ(D->ComboNombre(0)->ItemCount(), 4);
  EXPECT_EQ(D->ComboNombre(0)->GetItemIndex(), 1);
  const auto Affichees = [D] {
    std::vector<String> r;
    D->GetColonnesAffichees(r);
    return r;
  };
  // The combo is set and the handler then called by hand, as Choisir does for the totals.
  D->ComboNombre(0)->SetItemIndex(3);
  D->ChoisirNombre(0, 3);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"Classe", u"Groupe", u"Nom", u"Id", u"P1", u"P2"}));
  // Age is row 1 of the hidden list, so the new P3 comes in as row 2.
  EXPECT_EQ(D->GetNomColonneLigne(TSel::Origine, 2), u"P3") << "P3 n'est pas visible par défaut";
  D->ChoisirNombre(0, 1);
  EXPECT_EQ(Affichees(), (std::vector<String>{u"Classe", u"Groupe", u"Nom", u"Id", u"P1"}));
  // Going back to 1 removes P3 from the hidden list as well as P2 from the shown one; the empty
  // name means that row 2 no longer exists.
  EXPECT_EQ(D->GetNomColonneLigne(TSel::Origine, 2), u"");
  D->Annuler();
  EXPECT_TRUE(U->Restaure);
  // The utilities are let go before the dialog is deleted; U still holds its own reference.
  D->LibererUtilitaires();
  delete D;
}

// A list panel's key button: the dialog over the list's columns (merged titles as a path, the fixed
// column kept), what the user validates applied to the grid, the owner told before and after.
TEST_F(ChoixColonnes, CleDuPanneauOuvreLeChoixEtAppliqueLeResultat) {
  const TCrochetTemporaire LPersonnalisation(TKVCustomSkinListe::Personnalisation, PersonnaliserColonnesListe);
  auto* P = Creer<TKVSkinListe>(FFenetre);
  TOrvikListe& G = *P->Grille();
  // The label of Classe has a space before and a tab after it on purpose: the descriptor is
  // expected to carry the trimmed text.
  for (auto [n, l] : {std::pair{u"Nom", u"Nom de l'élève"}, std::pair{u"Classe", u" Classe\t"},
                      std::pair{u"T1", u"Trimestre 1"}, std::pair{u"T2", u"Trimestre 2"}})
    G.TablesColonnes().AjouterColonne(std::make_unique<TInfoColonne>(n, String(), l, 80, u"Bulle"_s, false, nullptr));
  // Two title rows leave room for the merged title "Notes" above those of T1 and T2. The
  // descriptors then join both levels as "Notes > Trimestre 1".
  P->SetFixedRows(2);
  for (const char16_t* n : {u"T1", u"T2"}) G.FusionsTitres().DefinirFusionTitre(n, 1, 0);
  G.FusionsTitres().DefinirTexteFusion(1, u"Notes"_s);
  // One fixed column makes the first one added, Nom, the only descriptor marked Fixe.
  P->SetFixedCols(1);

  bool LCourt = false;
  std::vector<String> LLibelles, LFixes;
  for (const TypeDescriptifColonne& d : ConstruireDescriptifs(*P, {}, LCourt)) {
    LLibelles.push_back(d.LibelleLong);
    if (d.Fixe) LFixes.push_back(d.Nom);
  }
  EXPECT_EQ(LLibelles,
            (std::vector<String>{u"Nom de l'élève", u"Classe", u"Notes > Trimestre 1", u"Notes > Trimestre 2"}));
  EXPECT_EQ(LFixes, std::vector<String>{u"Nom"});

  // The user hides "Classe" and validates.
  std::vector<TypeActionPersoColonne> LActions;
  P->OnActionPersoColonne = [&](TKVCustomSkinListe*, TypeActionPersoColonne AAction) {
    // Records the moment of each call. The handler returns false and the dialog still opens.
    LActions.push_back(AAction);
    return false;
  };
  String LTitre;
  // Queued before the click because the click does not return while the modal dialog is open. The
  // timer fires inside the dialog's own event loop, where activeModalWidget can find it.
  QTimer::singleShot(0, [&] {
    auto* D = dynamic_cast<TFicheCPChoixColonne*>(QApplication::activeModalWidget());
    ASSERT_NE(D, nullptr);
    LTitre = D->GetCaption();
    // The row is searched by name, since its number depends on the order of the list. The loop
    // goes on after the transfer although the rows have shifted, which does no harm as the name
    // occurs once.
    for (uint32_t l = 1; !D->GetNomColonneLigne(TSel::Destination, static_cast<int32_t>(l)).empty(); ++l)
      if (D->GetNomColonneLigne(TSel::Destination, static_cast<int32_t>(l)) == u"Classe") {
        D->Transfert()->Liste(TSel::Destination)->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>({l}));
        D->Transfert()->MettreAJourBoutons();
        D->Transfert()->TransfererSelectionVersOrigine();
      }
    // Validating closes the dialog and lets the click on the key button return, after which the
    // grid can be checked.
    D->BoutonValider()->BoutonQt()->click();
  });
  P->Boutons().SetAvecBouton(bCle, true);
  P->Boutons().GetBoutonInterne(bCle)->Click();
  EXPECT_EQ(LTitre, u"Personnalisation de la liste");
  EXPECT_FALSE(G.TablesColonnes().EstColonneAffichee(u"Classe"_s));
  EXPECT_TRUE(G.TablesColonnes().EstColonneAffichee(u"T2"_s));
  EXPECT_EQ(LActions, (std::vector<TypeActionPersoColonne>{pcAvantModale, pcApresModale}));

  // A registered maker makes the dialog the panel shows.
  struct TInstanciateurCompte : TInstanciateurFicheCPColonne {
    // Counts the dialogs made through this object; the creation itself is left to the base class.
    int Fiches = 0;
    TFicheCPChoixColonne* CreerFicheChoixColonne(TComponent* AOwner) override {
      ++Fiches;
      return TInstanciateurFicheCPColonne::CreerFicheChoixColonne(AOwner);
    }
  } LInstanciateur;
  // Declared after LInstanciateur, so it is destroyed first and the registration ends while the
  // object still exists.
  const TCrochetTemporaire LFiche(DefinirInstanciateurFicheChoixColonne, &LInstanciateur, nullptr);
  QTimer::singleShot(0, [] {
    auto* D = dynamic_cast<TFicheCPChoixColonne*>(QApplication::activeModalWidget());
    ASSERT_NE(D, nullptr);
    // Validates without a change, so T2 must still be displayed afterwards.
    D->BoutonValider()->BoutonQt()->click();
  });
  P->Boutons().GetBoutonInterne(bCle)->Click();
  EXPECT_EQ(LInstanciateur.Fiches, 1);
  EXPECT_TRUE(G.TablesColonnes().EstColonneAffichee(u"T2"_s));

  // An owner's own key handler replaces the dialog.
  int LClics = 0;
  P->OnBoutonCleClick = [&](TComponent*) { ++LClics; };
  P->Boutons().GetBoutonInterne(bCle)->Click();
  EXPECT_EQ(LClics, 1);
  // Two openings recorded two actions each, which makes 4. The third click runs only the owner's
  // handler and adds none, so no timer is needed to close a dialog.
  EXPECT_EQ(LActions.size(), 4u);
}

// The dialog's picture, light and dark (kept with ORVIK_IMAGES_TEST=<folder>; under xvfb-run with
// QT_QPA_PLATFORM=xcb and QT_SCALE_FACTOR=2 for the picture at twice the pixels).
class CaptureChoixColonnes : public TestCapturesTheme {};

TEST_P(CaptureChoixColonnes, Capture) {
  // The theme is set before the dialog is created, so that it is built and painted in the mode
  // under test.
  TModeSombreTemporaire LMode(GetParam());
  // Created without an owner, so the test deletes it at the end.
  auto* f = TInstanciateurFicheCPColonne().CreerFicheChoixColonne(nullptr);
  std::vector<TypeDescriptifColonne> d = Ecole();
  d.push_back(Colonne(u"Total", u"Total des absences", true, false));
  // Changes the column just added, Total, so this must follow the push_back. With Cachee on Groupe
  // below, the picture covers flags that Ecole leaves unset.
  d.back().FixedRight = true;
  d[1].Cachee = true;
  f->InitialiserChoix(d, 8, u"Personnalisation de la liste"_s, true, 2, 3, true);
  f->Show();
  // A selected row is part of the picture, so the selection colours are covered in both themes.
  f->Transfert()->SkinListeDestination()->Grille()->SetLignesSelectionnees(TypeEnsemble<uint32_t>{2});
  // Handling the first batch of events can post new ones, such as repaints; the second call lets
  // those run before the capture.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  VerifierEtGarderCaptureTheme(f, GetParam(), "choix-colonnes");
  delete f;
}

// Bool() supplies false and true, so the capture runs once for each theme.
INSTANTIATE_TEST_SUITE_P(Themes, CaptureChoixColonnes, ::testing::Bool());

}  // namespace
