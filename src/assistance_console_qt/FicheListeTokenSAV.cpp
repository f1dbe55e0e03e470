/*
 * Shows the records of an FTable in a grid and turns a deletion in the grid into marks on that
 * table. Before each display the manager fills the table. Rafraichir then sorts it and gives the
 * grid its number of lines, and the grid asks each TInfoColonneToken for its texts by record
 * number. The button, the menu and the grid's own deletion event all run one action, which ends in
 * SupprimerSelection. The manager has to be set before the form shows, and it receives the marked
 * table only through Appliquer.
 */
#include "FicheListeTokenSAV.h"

#include "base/DateFormat.h"
#include "controls/ControlesStandard.h"
#include "controls/ListeActions.h"
#include "controls/OutilsFiches.h"
#include "controls/PlacementFiches.h"
#include "controls/PopupMenu.h"
#include "controls/SkinPanel.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/SkinListe.h"

namespace {

// Both arrays are indexed by the table's column constants, so their order must follow those
// constants. The names also travel through the sort cursor, and ColonneDuNom turns them back into
// an index.
const StringView CNomsColonnesToken[] = {u"colGenre", u"colNom", u"colPrenom", u"colValidite"};
const TChaineRessource* const CTitresColonnesToken[] = {&SColonneGenre, &SColonneNom, &SColonnePrenom,
                                                        &SColonneValidite};

const std::vector<String> CClePlacementTokenSAV{u"Assistance"};

}  // namespace

// --- The columns

TInfoColonneToken::TInfoColonneToken(TTableAffTokenSAV* ATable, int32_t AColonne)
    : TInfoColonne(NomDeColonne(AColonne), 25, u""), FTable(ATable), FColonne(AColonne) {
  NombreMaxChar = 125;
  AffecterTitres(ChargerRessource(*CTitresColonnesToken[AColonne]), ChargerRessource(*CTitresColonnesToken[AColonne]));
}

int32_t TInfoColonneToken::ColonneDuNom(const String& ANom) {
  for (int32_t c = CColonneGenreTokenSAV; c <= CColonneValiditeTokenSAV; ++c)
    if (ANom == CNomsColonnesToken[c]) return c;
  return -1;
}

String TInfoColonneToken::NomDeColonne(int32_t AColonne) { return String(CNomsColonnesToken[AColonne]); }

// Returns false, leaving AInfos untouched, when the table has no record under this number.
bool TInfoColonneToken::GetInfosCell(uint32_t ANumero, TListRQTDrawState&, TypeInfosCell& AInfos) {
  const TypeTokenSAV* t = FTable->Contenu(ANumero);
  if (t == nullptr) return false;
  String LTexte;
  switch (FColonne) {
    case CColonneGenreTokenSAV:
      LTexte = t->GenreRessource;
      break;
    case CColonneNomTokenSAV:
      LTexte = t->Nom;
      break;
    case CColonnePrenomTokenSAV:
      LTexte = t->Prenom;
      break;
    // The constructor's loop makes only the four known columns, so what falls through here is the
    // end of validity, the one field that has to be formatted as text.
    default:
      LTexte = FormaterDate(u"dd/mm/yyyy", t->DateFinValidite);
      break;
  }
  AInfos.DefinirStd(LTexte, taLeftJustify, u"");
  return true;
}

// --- The form

TFicheListeTokenSAV::TFicheListeTokenSAV(TComponent* AOwner)
    : TKVSkinForm(AOwner, ChargerRessource(STitreListeTokenSAV), 1), FTable(NouveauPossede<TTableAffTokenSAV>()) {
  SetName(u"FicheListeTokenSAV");
  SetPosition(poOwnerFormCenter);
  SetClientWidth(EchelleDPICanevas(560));
  SetClientHeight(EchelleDPICanevas(320));
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetParent(this);
  LBoutons->SetAlign(alBottom);
  LBoutons->SetHeight(EchelleDPICanevas(40));
  BtnAnnuler = CreerBoutonFiche(LBoutons, "BtnAnnuler", ChargerRessource(SAnnulerTokenSAV));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnValider = CreerBoutonFiche(LBoutons, "BtnValider", ChargerRessource(SValiderTokenSAV));
  BtnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  for (TKVButton* b : {BtnAnnuler, BtnValider}) b->SetShowAccelChar(true);
  BtnSupprimer = CreerBoutonFiche(LBoutons, "BtnSupprimer", ChargerRessource(SSupprimerSelection));
  // The action is created further down. The lambda reads the member at the time of the click, so
  // the button can be wired before the action exists.
  BtnSupprimer->OnClick = [this](TComponent*) { ActionSupprimerSelection->Execute(); };
  LBoutons->OnResize = [this](TComponent*) {
    AlignerBoutons({BtnValider, BtnAnnuler}, true);
    AlignerBoutons({BtnSupprimer}, false);
  };

  ListeTokenSAV = Creer<TKVSkinListe>(this);
  ListeTokenSAV->SetName(u"ListeTokenSAV");
  ListeTokenSAV->SetParent(this);
  ListeTokenSAV->SetAlign(alClient);
  // AvecSuppression is also the option ActionSupprimerSelectionUpdate reads to show or hide the
  // action and its button.
  ListeTokenSAV->Grille()->Tailles().SetRQTOptions({AvecMultiSelec, AvecSuppression});
  ListeTokenSAV->Grille()->Tailles().SetEditable(false);
  ListeTokenSAV->SetFixedRows(1);
  ListeTokenSAV->SetColCount(3);
  ListeTokenSAV->SetInterfaceur(FTable->GetInterfaceurListe().Get());
  for (int32_t c = CColonneGenreTokenSAV; c <= CColonneValiditeTokenSAV; ++c)
    ListeTokenSAV->AjouterColonne(std::make_unique<TInfoColonneToken>(FTable.Get(), c));
  // Replaces the count set above with the number of columns really displayed, now that they have
  // been added.
  ListeTokenSAV->SetColCount(ListeTokenSAV->Grille()->TablesColonnes().ColonnesAffichees().Count());
  // A single sort cursor is kept, and ListeTokenSAVSurTrierColonnes reads that one only. It starts
  // on the validity column.
  ListeTokenSAV->Tris().SetNombreTris(1);
  if (TCurseurTri* t = ListeTokenSAV->Tris().GetCurseurTri(1))
    t->SetNomColonne(TInfoColonneToken::NomDeColonne(CColonneValiditeTokenSAV));
  ListeTokenSAV->SurTrierColonnes = [this](TComponent*, const std::vector<int32_t>&) {
    ListeTokenSAVSurTrierColonnes();
  };
  ListeTokenSAV->SurSuppression = [this](TComponent*) { ActionSupprimerSelection->Execute(); };
  ListeTokenSAV->SurSelection = [this](TComponent*) { ActionSupprimerSelectionUpdate(); };

  ActionSupprimerSelection = Creer<TAction>(this);
  ActionSupprimerSelection->SetName(u"ActionSupprimerSelection");
  ActionSupprimerSelection->SetCaption(ChargerRessource(SSupprimerSelection));
  ActionSupprimerSelection->OnExecute = [this](TComponent*) { SupprimerSelection(); };
  ActionSupprimerSelection->OnUpdate = [this](TComponent*) { ActionSupprimerSelectionUpdate(); };
  MenuListe = Creer<TKVPopupMenu>(this);
  MenuListe->SetName(u"MenuListe");
  AjouterElementMenu(MenuListe->Items(), u"")->SetAction(ActionSupprimerSelection);
  MenuListe->OnInitBeforePopup = [this](TComponent*) { ActionSupprimerSelection->Update(); };
  ListeTokenSAV->Grille()->SetPopupMenu(MenuListe);
  // Gives the button its first state. The list, the button and the action must all exist by now.
  ActionSupprimerSelectionUpdate();
}

TFicheListeTokenSAV::~TFicheListeTokenSAV() {
  // FTable is destroyed as soon as this body ends, before the base part of the form, so the grid
  // has to let go of the table's interface first.
  SansLever("~TFicheListeTokenSAV", [this] { ListeTokenSAV->Grille()->DetacherInterfaceur(); });
}

void TFicheListeTokenSAV::AvantAffichage() {
  TKVSkinForm::AvantAffichage();
  RestaurerPlacementFiche(this, CClePlacementTokenSAV, u"ListeTokenSAV", 1);
  // The table is emptied and reloaded at each display, so marks left by an earlier display are
  // dropped. Without a manager the list stays empty. The counters are cleared after loading,
  // because Rafraichir takes them as the user's own changes.
  FTable->Vider();
  if (FGestionnaire) FGestionnaire->Charger(FTable.Get());
  FTable->RemettreAZeroCompteurs();
  Rafraichir();
}

// Runs whichever way the form closes. The key and the list name must match those given to
// RestaurerPlacementFiche, or the saved layout is not found again.
void TFicheListeTokenSAV::DoClose(TCloseAction& AAction) {
  SauvegarderPlacementFiche(this, CClePlacementTokenSAV, u"ListeTokenSAV");
  TKVSkinForm::DoClose(AAction);
}

// Sorting comes first, because the number of lines is read from the sorted view. The current top
// row is passed back so that the list keeps its scroll position.
void TFicheListeTokenSAV::Rafraichir() {
  FTable->Trier();
  ListeTokenSAV->SetNombreLignes(FTable->GetNombreTri(), 0, ListeTokenSAV->Grille()->Position().GetTopRow());
  ListeTokenSAV->Disposition().AppliquerRatiosLargeurs();
  // With both counters at 0, as just after loading, the button is disabled; a sum of 1 is enough
  // to enable it.
  BtnAnnuler->SetEnabled(FTable->NbModifies + FTable->NbSupprimes > 0);
  ActionSupprimerSelectionUpdate();
  ListeTokenSAV->Invalidate();
}

void TFicheListeTokenSAV::ListeTokenSAVSurTrierColonnes() {
  if (TCurseurTri* t = ListeTokenSAV->Proprietaire().CurseurTri(1)) {
    // A name that matches no column gives -1, and the table then keeps its previous sort column.
    const int32_t c = TInfoColonneToken::ColonneDuNom(t->GetNomColonne());
    if (c >= 0) FTable->ColonneTri = c;
  }
  Rafraichir();
}

// The button is not bound to the action, so its visibility and enabled state are copied here each
// time. Rafraichir, the selection event and the action's own update all come through this method.
void TFicheListeTokenSAV::ActionSupprimerSelectionUpdate() {
  ActionSupprimerSelection->SetVisible(ListeTokenSAV->Grille()->Tailles().GetRQTOptions().Contient(AvecSuppression));
  ActionSupprimerSelection->SetEnabled(ListeTokenSAV->Grille()->Selection().NombreLignesSelectionnees() > 0);
  BtnSupprimer->SetVisible(ActionSupprimerSelection->GetVisible());
  BtnSupprimer->SetEnabled(ActionSupprimerSelection->GetEnabled());
}

void TFicheListeTokenSAV::SupprimerSelection() {
  std::vector<uint32_t> LNumeros;
  for (int32_t i = 1; i <= ListeTokenSAV->Grille()->Selection().NombreLignesSelectionnees(); ++i)
    LNumeros.push_back(
        FTable->GetNumeroTri(static_cast<int32_t>(ListeTokenSAV->Grille()->Selection().GetLigneSelectionnee(i))));
  ListeTokenSAV->ViderSelection();
  for (uint32_t n : LNumeros) FTable->Revoquer(n);
  Rafraichir();
}

// Does nothing without a manager. It must be called before the form is shown again, since
// AvantAffichage empties the table.
void TFicheListeTokenSAV::Appliquer() {
  if (FGestionnaire) FGestionnaire->Appliquer(FTable.Get());
}
