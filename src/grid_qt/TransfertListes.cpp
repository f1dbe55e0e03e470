/*
 * Two lists side by side with four buttons between them: elements, identified by uint32_t numbers,
 * pass from the origin to the destination and back by button, double click or drag and drop. The
 * element containers are the data, while a grid's selection holds row numbers from 1, so the
 * element at position p is row p + 1 and a change to a container can alter which element a
 * selected row stands for. The lists forward mouse, drag and selection events to the panel, which
 * holds the logic and raises the host's events. A transfer splits its candidates into passed and
 * refused elements, lets the host veto the whole, moves the passed ones and rebuilds the
 * selections by element. Rafraichir must follow a change to the containers, as it brings buttons,
 * row counts and column widths back in line with them.
 */
#include "TransfertListes.h"

#include <algorithm>
#include <memory>

#include "controls/ControlesStandard.h"
#include "controls/DragControlOrvik.h"
#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// The lists

TListeTransfert::TListeTransfert(TKVSkinTransfert* ATransfert, TypeListeSelection AZone)
    : TKVSkinListe(ATransfert), FTransfert(ATransfert), FZone(AZone) {}

void TListeTransfert::SelectionChangee() {
  TKVSkinListe::SelectionChangee();
  FTransfert->SurSelectionListe(this);
}

// The base handles the press first, so a double click transfers the rows that are selected once it
// has done so.
void TListeTransfert::DoMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TKVSkinListe::DoMouseDown(AButton, AShift, X, Y);
  FTransfert->SurAppuiListe(this, AShift);
}

void TListeTransfert::DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  TKVSkinListe::DoMouseUp(AButton, AShift, X, Y);
  FTransfert->SurRelachementListe(this);
}

// The host's event gets a position counted from 0: with one fixed row, grid row 1 gives 0. Without
// a handler the base supplies the title.
String TListeTransfert::SurDragTitle(const TListCoord& ACellule) {
  const TInfoDragEvent& E =
      FZone == TypeListeSelection::Origine ? FTransfert->SurInfoDragOrigine : FTransfert->SurInfoDragDestination;
  return E ? E(this, ACellule.Y - Grille()->Tailles().GetFixedRows()) : TKVSkinListe::SurDragTitle(ACellule);
}

// A drag may start from any cell; whether it can be dropped is decided later, over the target, in
// DoDragInfos.
bool TListeTransfert::DoDragCreate(const TListCoord&, TDragControlOrvik*) { return true; }

void TListeTransfert::DoDragInfos(TDragControlOrvik* ADrag, TDragState AEtat, const TListCoord& AOrigine,
                                  const TListCoord& ACible) {
  FTransfert->SurDragInfosListe(this, ADrag, AEtat, AOrigine, ACible);
}

void TListeTransfert::DoDropInfos(TDragControlOrvik*, TDropTargetInfo AGenre, const TListCoord& AOrigine,
                                  const TListCoord& ACible) {
  FTransfert->SurDropListe(this, AGenre, AOrigine, ACible);
}

bool TListeTransfert::HintCelluleListe(int32_t, int32_t ARow, String& AHint) {
  AHint = FTransfert->HintElement(FTransfert->ElementDeLigne(FZone, ARow - Grille()->Tailles().GetFixedRows() + 1));
  return true;
}

// The tag serves as the signed number of rows to move the selection by, and only the destination
// has an order that can be changed this way.
void TListeTransfert::DoBoutonFlecheClick(int32_t ATag) {
  if (FZone == TypeListeSelection::Destination) FTransfert->DeplacerSelection(ATag);
  TKVSkinListe::DoBoutonFlecheClick(ATag);
}

// ---------------------------------------------------------------------------
// Creation and layout

TKVSkinTransfert::TKVSkinTransfert(TComponent* AOwner) : TKVSkinPanel(AOwner) {
  SetCaption(u"");
  SetBounds(0, 0, 314, 174);
  FPanneauBoutons = Creer<TKVSkinPanel>(this);
  FPanneauBoutons->SetParent(this);
  FListeOrigine = CreerListe(TypeListeSelection::Origine, u"SkinListeOrigine"_s);
  FListeDestination = CreerListe(TypeListeSelection::Destination, u"SkinListeDestination"_s);
  FListeDestination->SurUpdateEtatBoutonsFleches = [this](TComponent*, bool& ABas, bool& AHaut) {
    EtatBoutonsFleches(ABas, AHaut);
  };
  FBoutonAjouter = CreerBouton(u">>"_s, &TKVSkinTransfert::TransfererSelectionVersDestination);
  FBoutonRetirer = CreerBouton(u"<<"_s, &TKVSkinTransfert::TransfererSelectionVersOrigine);
  FBoutonTout = CreerBouton(ChargerRessource(STransfertTout), &TKVSkinTransfert::TransfererToutVersDestination);
  FBoutonAucun = CreerBouton(ChargerRessource(STransfertAucun), &TKVSkinTransfert::TransfererToutVersOrigine);
  MettreAJourBoutons();
  DisposerControles();
}

TKVSkinTransfert::~TKVSkinTransfert() = default;

// Creates one of the two lists, with no lines yet, and wires its events to the host events of its
// side. The lambdas look the host's event up at each call instead of copying it, so a handler
// assigned after construction still takes effect.
TListeTransfert* TKVSkinTransfert::CreerListe(TypeListeSelection AZone, const String& ANom) {
  auto* L = Creer<TListeTransfert>(this, AZone);
  L->SetName(ANom);
  L->SetParent(this);
  TOrvikListe& G = *L->Grille();
  TRQTOptions o = G.Tailles().GetRQTOptions();
  o.Inclure(AvecMultiSelec).Inclure(AvecDragMulti).Inclure(AvecDragDrop);
  G.Tailles().SetRQTOptions(o);
  L->SetShowHint(true);
  G.Tailles().SetFixedCols(0);
  G.Tailles().SetFixedRows(1);
  L->LibelleExtraction().SetVisible(false);
  L->LibelleSelection().SetVisible(false);
  L->Boutons().SetAvecBouton(bExport, false);
  L->Boutons().SetAvecBouton(bRecherche, true);
  L->SetScrollBars(ssVertical);
  L->SetNombreLignes(0, 0, 0);
  // The row pointer and deletion notifications of the list, raised with the control as sender.
  const bool o2 = AZone == TypeListeSelection::Origine;
  // Without a host handler the answer is true, so the row pointer is free to advance.
  L->SurAvancer = [this, o2](TObjetControle*, const TListCoord& c) {
    const TRequeteEvent& E = o2 ? SurAvancerOrigine : SurAvancerDestination;
    return E ? E(this, c) : true;
  };
  L->SurAccederAuPremier = [this, o2](TObjetControle*, const TListCoord& c) {
    const TRequeteEvent& E = o2 ? SurAccederAuPremierOrigine : SurAccederAuPremierDestination;
    return E ? E(this, c) : true;
  };
  // Takes a pair of pointers to members, one event for each side, and picks the right one when the
  // notification arrives; an unassigned event is skipped.
  auto Notifier = [this, o2](TNotifyEvent TKVSkinTransfert::*AOrigine, TNotifyEvent TKVSkinTransfert::*ADestination) {
    return [this, o2, AOrigine, ADestination](TComponent*) {
      const TNotifyEvent& E = this->*(o2 ? AOrigine : ADestination);
      if (E) E(this);
    };
  };
  L->SurSauverPointeurs = Notifier(&TKVSkinTransfert::SurSauverOrigine, &TKVSkinTransfert::SurSauverDestination);
  L->SurRestaurerPointeurs =
      Notifier(&TKVSkinTransfert::SurRestaurerOrigine, &TKVSkinTransfert::SurRestaurerDestination);
  L->SurSuppression = Notifier(&TKVSkinTransfert::SurSuppressionOrigine, &TKVSkinTransfert::SurSuppressionDestination);
  return L;
}

TKVButton* TKVSkinTransfert::CreerBouton(const String& ACaption, void (TKVSkinTransfert::*AAction)()) {
  auto* B = Creer<TKVButton>(FPanneauBoutons);
  B->SetParent(FPanneauBoutons);
  B->SetAutoSize(true);
  B->SetCaption(ACaption);
  B->OnClick = [this, AAction](TComponent*) { (this->*AAction)(); };
  return B;
}

void TKVSkinTransfert::DoPostResize() {
  TKVSkinPanel::DoPostResize();
  DisposerControles();
}

// Gives the button column the width of its widest button and shares the rest between the lists.
// The odd pixel goes to the destination: with a client width of 315 and buttons 60 wide, W is 127
// and the destination gets 128, which fills the 315 exactly. When the buttons are wider than the
// client area, W is 0.
void TKVSkinTransfert::DisposerControles() {
  // FBoutonAucun is the last button created, so while it is null the panel is still being built
  // and a resize, such as one caused by the constructor's SetBounds, has nothing complete to lay
  // out.
  if (FBoutonAucun == nullptr) return;
  const TKVButton* LBoutons[] = {FBoutonAjouter, FBoutonRetirer, FBoutonTout, FBoutonAucun};
  int32_t B = 0, LHauteurs = 0;
  for (const TKVButton* b : LBoutons) {
    B = std::max(B, b->GetWidth());
    LHauteurs += b->GetHeight() + 2;
  }
  const int32_t CW = GetClientWidth(), CH = GetClientHeight();
  const int32_t W = std::max(0, (CW - B) / 2);
  FListeOrigine->SetBounds(0, 0, W, CH);
  FPanneauBoutons->SetBounds(W, 0, B, CH);
  FListeDestination->SetBounds(W + B, 0, W + std::max(0, CW - B) % 2, CH);
  // Centres the stack vertically. Four buttons 25 high count for 108 with their gaps, so in a
  // height of 174 the first starts at 33 and the next at 60.
  int32_t LHaut = (CH - LHauteurs) / 2;
  for (TKVButton* b : {FBoutonAjouter, FBoutonRetirer, FBoutonTout, FBoutonAucun}) {
    b->SetBounds(0, LHaut, B, b->GetHeight());
    LHaut += b->GetHeight() + 2;
  }
  AjusterColonnes();
}

void TKVSkinTransfert::AjusterColonnes() {
  // A host handler replaces the default sharing of the width entirely, for both lists.
  if (SurAjusterColonnes) {
    SurAjusterColonnes(this);
    return;
  }
  for (TListeTransfert* L : {FListeDestination, FListeOrigine}) {
    L->SetScrollBars(ssVertical);
    TOrvikListe& G = *L->Grille();
    const int32_t n = G.TablesColonnes().ColonnesAffichees().Count();
    if (n == 0) continue;
    const int32_t LPlace = L->Proprietaire().LargeurUtileColonnes();
    const int32_t LMin = std::max(1, G.Tailles().GetDefaultMinColWidth());
    for (int32_t i = 0; i < n; ++i) {
      // The last column takes what the integer division leaves over: 200 shared by 3 columns gives
      // 66, 66 and 68. The minimum width is applied afterwards, so many narrow columns can add up
      // to more than the available width.
      const int32_t LLargeur = i < n - 1 ? LPlace / n : LPlace - (n - 1) * (LPlace / n);
      G.TablesColonnes().SetLargeurColonne(G.TablesColonnes().ColonneAffichee(i)->Numero, std::max(LMin, LLargeur));
    }
  }
}

// ---------------------------------------------------------------------------
// Contents

TypeEnsemble<uint32_t> TKVSkinTransfert::GetSelectionDestination() {
  // These are row numbers counted from 1, not elements; ElementsSelectionnes gives the elements.
  return FListeDestination->Grille()->LignesSelectionnees();
}

// Only the order of the elements changes: the selected row numbers stay as they are and nothing is
// refreshed, so the caller has to do both. DeplacerSelection does so after its move events.
void TKVSkinTransfert::DeplacerDestination(int32_t APos1, int32_t APos2) { FElementsDestination.MovePos(APos1, APos2); }

void TKVSkinTransfert::TrierDestination(TRef<IComparer<uint32_t>> AComparer) {
  FElementsDestination.SortInPlace(std::move(AComparer));
}

// Hint texts are kept, and the row counts are not updated here: that is left to Rafraichir.
void TKVSkinTransfert::Vider() {
  FElementsOrigine.Clear();
  FElementsDestination.Clear();
  ViderSelection(TypeListeSelection::Origine);
  ViderSelection(TypeListeSelection::Destination);
  ViderColonnes();
}

void TKVSkinTransfert::MajNombresLignes() {
  // The lists have no data source: their selections are rows, kept while they hold an element.
  for (TListeTransfert* L : {FListeOrigine, FListeDestination}) {
    const int32_t n = L == FListeOrigine ? FElementsOrigine.Count() : FElementsDestination.Count();
    TOrvikListe& G = *L->Grille();
    TypeEnsemble<uint32_t> LSelection;
    // The rows to keep are collected before SetNombreLignes and set again after it, so the result
    // does not depend on what that call does to the selection. With 3 elements left, a selection
    // of rows 2 and 5 becomes row 2 alone. Rows are kept by number, so code that removes elements
    // must correct the selection itself, as RetirerLigne does.
    for (uint32_t r : G.LignesSelectionnees().Items())
      if (int32_t(r) <= n) LSelection.Add(r);
    L->SetNombreLignes(n, 2, 0);
    G.SetLignesSelectionnees(LSelection);
  }
}

void TKVSkinTransfert::Rafraichir() {
  MettreAJourBoutons();
  MajNombresLignes();
  AjusterColonnes();
}

// Returns false when the element was not added. For the destination that means it is already
// there, since its container is searched before the append; the other list is not consulted. To
// add many elements, pass false for ARafraichir and call Rafraichir once at the end.
bool TKVSkinTransfert::AjouterElement(uint32_t AElement, bool ADestination, bool ARafraichir) {
  bool r = false;
  if (ADestination) {
    r = FElementsDestination.IndexOf(AElement) < 0;
    if (r) FElementsDestination.Append(AElement);
  } else {
    r = FElementsOrigine.Add(AElement);
  }
  if (r && ARafraichir) Rafraichir();
  return r;
}

void TKVSkinTransfert::RetirerLigne(TOrvikListe& AGrille, int32_t ALigne) {
  TypeEnsemble<uint32_t> LSelection;
  for (uint32_t s : AGrille.LignesSelectionnees().Items())
    if (int32_t(s) < ALigne)
      LSelection.Add(s);
    else if (int32_t(s) > ALigne)
      LSelection.Add(s - 1);
  AGrille.SetLignesSelectionnees(LSelection);
}

// The destination is searched first, and the origin only when the element is not found there. An
// unknown element changes nothing. The display is not refreshed, so the caller follows with
// Rafraichir.
void TKVSkinTransfert::RetirerElement(uint32_t AElement) {
  if (const int32_t p = FElementsDestination.IndexOf(AElement); p >= 0) {
    RetirerLigne(*FListeDestination->Grille(), p + 1);
    FElementsDestination.Delete(p);
    return;
  }
  int32_t p = 0;
  if (FElementsOrigine.FindPos(AElement, p)) {
    RetirerLigne(*FListeOrigine->Grille(), p + 1);
    FElementsOrigine.Remove(AElement);
  }
}

// The reordering itself is done by the handler, so the arrow button is offered only while one is
// assigned. Set the event through this method, not directly, to keep the two together.
void TKVSkinTransfert::SetOnMoveItem(TTriEvent AEvent) {
  OnMoveItem = std::move(AEvent);
  FListeDestination->Boutons().SetAvecBouton(bFlecheHaut, static_cast<bool>(OnMoveItem));
}

void TKVSkinTransfert::SetLibellesBoutonsTout(const String& ALibelleTout, const String& ALibelleAucun) {
  FBoutonTout->SetCaption(ALibelleTout);
  FBoutonAucun->SetCaption(ALibelleAucun);
  DisposerControles();
}

// Takes ownership of AColonne in every case: a column that is not a TAbstractInfoColonne is
// destroyed on return, and a null pointer is ignored. The dynamic_cast is what makes the later
// static_cast valid.
void TKVSkinTransfert::AjouterColonne(bool ADestination, TAbstractInfoColonneBase* AColonne) {
  std::unique_ptr<TAbstractInfoColonneBase> LColonne(AColonne);
  if (dynamic_cast<TAbstractInfoColonne*>(AColonne) == nullptr) return;
  (ADestination ? FListeDestination : FListeOrigine)
      ->AjouterColonne(std::unique_ptr<TAbstractInfoColonne>(static_cast<TAbstractInfoColonne*>(LColonne.release())));
}

void TKVSkinTransfert::ViderColonnes() {
  FListeDestination->Grille()->TablesColonnes().ViderColonnes();
  FListeOrigine->Grille()->TablesColonnes().ViderColonnes();
}

// Puts the titles of the displayed columns under one merged title, whose text is the first
// non-empty TitreLong. A list with a single column or none is left alone.
void TKVSkinTransfert::RegrouperTitresColonnes() {
  for (TListeTransfert* L : {FListeDestination, FListeOrigine}) {
    TOrvikListe& G = *L->Grille();
    if (G.TablesColonnes().NombreColonnes() <= 1) continue;
    bool LTexte = false;
    for (TAbstractInfoColonne* c : G.TablesColonnes().ColonnesAffichees().Elements()) {
      G.FusionsTitres().DefinirFusionTitre(c->Nom, 1, 0);
      if (!LTexte && !c->TitreLong.empty()) {
        G.FusionsTitres().DefinirTexteFusion(1, c->TitreLong);
        LTexte = true;
      }
    }
  }
}

void TKVSkinTransfert::DefinirHintElement(uint32_t AElement, const String& ATexte) {
  // try_emplace keeps an existing entry, so the first text given for an element stays and later
  // ones are ignored.
  FHintsElements.try_emplace(AElement, ATexte);
}

String TKVSkinTransfert::HintElement(uint32_t AElement) const {
  auto it = FHintsElements.find(AElement);
  return it == FHintsElements.end() ? String() : it->second;
}

uint32_t TKVSkinTransfert::ElementDeLigne(TypeListeSelection AZone, int32_t ALigne) const {
  if (AZone == TypeListeSelection::Origine)
    return ALigne >= 1 && ALigne <= FElementsOrigine.Count() ? FElementsOrigine.GetValue(ALigne - 1) : 0;
  return ALigne >= 1 && ALigne <= FElementsDestination.Count() ? FElementsDestination.GetValue(ALigne - 1) : 0;
}

// ---------------------------------------------------------------------------
// Selections

std::vector<uint32_t> TKVSkinTransfert::ElementsSelectionnes(TypeListeSelection AZone) const {
  std::vector<uint32_t> r;
  const int32_t n = AZone == TypeListeSelection::Origine ? FElementsOrigine.Count() : FElementsDestination.Count();
  for (uint32_t s : Liste(AZone)->Grille()->LignesSelectionnees().Items()) {
    // The selection's rows are taken in ascending order, as EtatBoutonsFleches also relies on, so
    // the first one past the end finishes the walk.
    if (s < 1 || int32_t(s) > n) break;
    r.push_back(ElementDeLigne(AZone, int32_t(s)));
  }
  return r;
}

// Adds to the current selection, so callers that want to replace it call ViderSelection first.
// Elements absent from the list are skipped, which lets the transfers call this with passed
// elements even after the host has refused the move.
void TKVSkinTransfert::SelectionnerElements(TypeListeSelection AZone, const TypeEnsemble<uint32_t>& AElements) {
  TOrvikListe& G = *Liste(AZone)->Grille();
  TypeEnsemble<uint32_t> LSelection = G.LignesSelectionnees();
  for (uint32_t e : AElements.Items()) {
    int32_t p = -1;
    if (AZone == TypeListeSelection::Origine) {
      // On a miss p is put back to -1, so that whatever FindPos left in it is not taken for a
      // position.
      if (!FElementsOrigine.FindPos(e, p)) p = -1;
    } else {
      p = FElementsDestination.IndexOf(e);
    }
    if (p >= 0) LSelection.Add(uint32_t(p + 1));
  }
  G.SetLignesSelectionnees(LSelection);
  G.Invalidate();
}

void TKVSkinTransfert::ViderSelection(TypeListeSelection AZone) {
  TOrvikListe& G = *Liste(AZone)->Grille();
  G.SetLignesSelectionnees({});
  G.Invalidate();
}

void TKVSkinTransfert::ToutSelectionner(TypeListeSelection AZone) {
  const int32_t n = AZone == TypeListeSelection::Origine ? FElementsOrigine.Count() : FElementsDestination.Count();
  TypeEnsemble<uint32_t> LSelection;
  for (int32_t r = 1; r <= n; ++r) LSelection.Add(uint32_t(r));
  Liste(AZone)->Grille()->SetLignesSelectionnees(LSelection);
}

// ---------------------------------------------------------------------------
// Transfers

bool TKVSkinTransfert::Passe(uint32_t AElement, TypeRequete ARequete) {
  // Without a handler, every element passes.
  return !SurRequetePassage || SurRequetePassage(this, AElement, ARequete);
}

// Asks about each candidate, then submits the two counts to the host: with 5 candidates of which 3
// pass, SurRequeteTransfert receives 5 and 3. If it returns false nothing may be moved, yet both
// sets are already filled, so callers must test the result before using them to move elements.
// With no candidates the handler is still called, with 0 and 0.
bool TKVSkinTransfert::Trier(const std::vector<uint32_t>& ACandidats, TypeRequete ARequete,
                             TypeEnsemble<uint32_t>& APasses, TypeEnsemble<uint32_t>& ARefuses) {
  for (uint32_t e : ACandidats) (Passe(e, ARequete) ? APasses : ARefuses).Add(e);
  return !SurRequeteTransfert ||
         SurRequeteTransfert(this, static_cast<uint32_t>(ACandidats.size()), static_cast<uint32_t>(APasses.Count()));
}

// Shared by the selection and whole-list transfers to the destination. ACandidats may be the
// origin's own item list, so it is read only by Trier, before the loop starts removing from that
// container.
void TKVSkinTransfert::PasserVersDestination(const std::vector<uint32_t>& ACandidats, TypeRequete ARequete) {
  TypeEnsemble<uint32_t> P, R;
  if (Trier(ACandidats, ARequete, P, R)) {
    // A transfer of the selection leaves just the newly arrived elements selected in the
    // destination; a transfer of the whole list adds them to what was selected there.
    if (ARequete == SelecVersDest) ViderSelection(TypeListeSelection::Destination);
    for (uint32_t e : P.Items()) {
      FElementsOrigine.Remove(e);
      FElementsDestination.Append(e);
    }
    if (SurPassageVersDestination) SurPassageVersDestination(this, P.Items());
    ViderSelection(TypeListeSelection::Origine);
    // The refused elements stay selected in the origin. Their rows are looked up after the
    // removals, because these have shifted the positions.
    SelectionnerElements(TypeListeSelection::Origine, R);
  }
  // This event is raised even when the host refused the transfer. The row counts are updated
  // before it so that the handler finds grids that match the containers.
  if (OnListeChange) {
    MajNombresLignes();
    OnListeChange(this);
  }
  // Positions are looked up here, after the host's events, so a handler that sorts the destination
  // does not upset which elements end up selected.
  SelectionnerElements(TypeListeSelection::Destination, P);
  Rafraichir();
}

void TKVSkinTransfert::TransfererSelectionVersDestination() {
  PasserVersDestination(ElementsSelectionnes(TypeListeSelection::Origine), SelecVersDest);
}

void TKVSkinTransfert::TransfererSelectionVersOrigine() {
  std::vector<uint32_t> LCandidats = ElementsSelectionnes(TypeListeSelection::Destination);
  TypeEnsemble<uint32_t> P, R;
  if (Trier(LCandidats, SelecVersOrig, P, R)) {
    ViderSelection(TypeListeSelection::Origine);
    ViderSelection(TypeListeSelection::Destination);
    for (uint32_t e : P.Items()) {
      FElementsDestination.RemoveOnce(e);
      FElementsOrigine.Add(e);
    }
    if (SurPassageVersOrigine) SurPassageVersOrigine(this, P.Items());
    SelectionnerElements(TypeListeSelection::Destination, R);
  }
  // The handler runs before Rafraichir, so changes it makes to the containers are included in the
  // refresh.
  if (OnListeChange) OnListeChange(this);
  Rafraichir();
  // The passed elements are selected once the origin has its new row count. The buttons depend on
  // the selection, so they need a second update after the one in Rafraichir.
  SelectionnerElements(TypeListeSelection::Origine, P);
  MettreAJourBoutons();
}

void TKVSkinTransfert::TransfererToutVersDestination() {
  if (FElementsOrigine.Count() == 0) return;
  // When the transfer goes ahead, PasserVersDestination clears this selection and reselects only
  // the refused elements. It therefore remains complete only if the host vetoes the transfer, and
  // is visible to the request handlers meanwhile.
  if (ToutSelectionnerSurToutTransferer) ToutSelectionner(TypeListeSelection::Origine);
  PasserVersDestination(FElementsOrigine.Items(), ToutVersDest);
}

void TKVSkinTransfert::TransfererToutVersOrigine() {
  // The same condition disables the button in MettreAJourBoutons; the test here also covers direct
  // calls.
  if (FListeDestination->BarreRecherche().Visible()) return;
  if (ToutSelectionnerSurToutTransferer) ToutSelectionner(TypeListeSelection::Destination);
  TypeEnsemble<uint32_t> P, R;
  if (Trier(FElementsDestination.Items(), ToutVersOrig, P, R)) {
    // The origin's selection follows its elements, the passed ones added.
    TypeEnsemble<uint32_t> LSelectionOrigine(ElementsSelectionnes(TypeListeSelection::Origine));
    // The origin's selection was taken as elements before this loop, because each addition can
    // shift the rows it was made of.
    for (uint32_t e : P.Items()) {
      FElementsDestination.RemoveOnce(e);
      FElementsOrigine.Add(e);
      LSelectionOrigine.Add(e);
    }
    ViderSelection(TypeListeSelection::Origine);
    SelectionnerElements(TypeListeSelection::Origine, LSelectionOrigine);
    if (SurPassageVersOrigine) SurPassageVersOrigine(this, P.Items());
    ViderSelection(TypeListeSelection::Destination);
    SelectionnerElements(TypeListeSelection::Destination, R);
  }
  Rafraichir();
  if (OnListeChange) OnListeChange(this);
}

// Moves the selected rows of the destination by ADelta, all or none: if one of them would leave
// the range 1 to n, nothing happens. The elements themselves are moved by the OnMoveItem handler,
// while this method moves the selection and refreshes.
void TKVSkinTransfert::DeplacerSelection(int32_t ADelta) {
  TOrvikListe& G = *FListeDestination->Grille();
  std::vector<uint32_t> LLignes = G.LignesSelectionnees().Items();
  const int32_t n = FElementsDestination.Count();
  if (LLignes.empty() || ADelta == 0) return;
  for (uint32_t r : LLignes) {
    // The target is computed in 64 bits so that a large ADelta cannot overflow before the range
    // test.
    const int64_t LCible = int64_t{r} + ADelta;
    if (r < 1 || int32_t(r) > n || LCible < 1 || LCible > n) return;
  }
  ViderSelection(TypeListeSelection::Destination);
  // Moving down starts with the lowest row on screen, so that a moved element is not picked up
  // again. For a, b, c, d with rows 2 and 3 selected and a delta of 1, a handler that swaps the
  // pair first swaps c and d, then b and d, giving a, d, b, c. Starting with row 2 would give a,
  // c, d, b and split the block.
  if (ADelta > 0) std::reverse(LLignes.begin(), LLignes.end());
  TypeEnsemble<uint32_t> LNouvelles;
  for (uint32_t r : LLignes) {
    if (OnMoveItem)
      OnMoveItem(this, FElementsDestination.GetValue(int32_t(r) - 1),
                 FElementsDestination.GetValue(int32_t(r) - 1 + ADelta));
    LNouvelles.Add(uint32_t(int32_t(r) + ADelta));
  }
  G.SetLignesSelectionnees(LNouvelles);
  Rafraichir();
  if (OnListeChange) OnListeChange(this);
}

// With a SurRequetePassage handler a button is enabled as soon as one element passes, and the
// search stops there. The handler is thus called on selection changes and refreshes, not just for
// transfers, so it should only answer and not act.
void TKVSkinTransfert::MettreAJourBoutons() {
  if (FBoutonAucun == nullptr) return;
  const auto UnPasse = [this](const std::vector<uint32_t>& AElements, TypeRequete ARequete) {
    if (!SurRequetePassage) return !AElements.empty();
    return std::any_of(AElements.begin(), AElements.end(), [&](uint32_t e) { return Passe(e, ARequete); });
  };
  FBoutonAjouter->SetEnabled(SurRequetePassage
                                 ? UnPasse(ElementsSelectionnes(TypeListeSelection::Origine), SelecVersDest)
                                 : FListeOrigine->Grille()->Selection().NombreLignesSelectionnees() > 0);
  FBoutonRetirer->SetEnabled(SurRequetePassage
                                 ? UnPasse(ElementsSelectionnes(TypeListeSelection::Destination), SelecVersOrig)
                                 : FListeDestination->Grille()->Selection().NombreLignesSelectionnees() > 0);
  FBoutonTout->SetEnabled(UnPasse(FElementsOrigine.Items(), ToutVersDest));
  FBoutonAucun->SetEnabled(UnPasse(FElementsDestination.Items(), ToutVersOrig) &&
                           !FListeDestination->BarreRecherche().Visible());
}

// The lowest selected row decides on up and the highest on down, which matches the range test in
// DeplacerSelection for a step of one. With 5 elements and rows 2 and 4 selected both moves are
// possible; with rows 1 and 4, only down. The host's handlers are asked only when the move fits.
void TKVSkinTransfert::EtatBoutonsFleches(bool& ABas, bool& AHaut) {
  const TypeEnsemble<uint32_t>& S = FListeDestination->Grille()->LignesSelectionnees();
  AHaut = S.Count() > 0 && S.GetValue(0) >= 2 && (!SurAutoriserBoutonHaut || SurAutoriserBoutonHaut(this));
  ABas = S.Count() > 0 && int32_t(S.GetValue(S.Count() - 1)) < FElementsDestination.Count() &&
         (!SurAutoriserBoutonBas || SurAutoriserBoutonBas(this));
}

// ---------------------------------------------------------------------------
// Mouse

void TKVSkinTransfert::SurSelectionListe(TListeTransfert* AListe) {
  // Between a double click and the release of the button the transfer sets both selections itself,
  // so the rule that a selection in one list empties the other is suspended.
  if (FDoubleClic) return;
  TListeTransfert* LAutre = AListe == FListeOrigine ? FListeDestination : FListeOrigine;
  ViderSelection(LAutre->Zone());
  MettreAJourBoutons();
  const TNotifyEvent& E = AListe == FListeOrigine ? SurSelectionOrigine : SurSelectionDestination;
  if (E) E(this);
  LAutre->Grille()->Invalidate();
}

void TKVSkinTransfert::SurAppuiListe(TListeTransfert* AListe, TShiftState AShift) {
  // Set again at each press, so a simple press also ends a double click whose release never
  // arrived.
  FDoubleClic = AShift.Contains(TShiftStateItem::ssDouble);
  if (!FDoubleClic) return;
  if (AListe == FListeOrigine)
    TransfererSelectionVersDestination();
  else
    TransfererSelectionVersOrigine();
}

void TKVSkinTransfert::SurRelachementListe(TListeTransfert* AListe) {
  if (!FDoubleClic) return;
  // The list that was double clicked ends up without a selection, including any refused elements
  // the transfer had reselected.
  ViderSelection(AListe->Zone());
  // The next selection by keys is an ordinary one.
  FDoubleClic = false;
  MettreAJourBoutons();
}

TKVSkinTransfert::TypeRetourDrag TKVSkinTransfert::DragVersAutreListe(TypeListeSelection ACible) {
  TypeRetourDrag r;
  r.Aspect = dlaDeplacement;
  if (ACible == TypeListeSelection::Destination) {
    // The drop is accepted exactly when the matching button is enabled, so MettreAJourBoutons must
    // have run since the last change of selection.
    r.Accepte = FBoutonAjouter->GetEnabled();
    r.Hint = ChargerRessource(r.Accepte ? STransfertAjouter : STransfertNonAjoutables);
  } else {
    r.Accepte = FBoutonRetirer->GetEnabled();
    r.Hint = ChargerRessource(r.Accepte ? STransfertRetirer : STransfertNonRetirables);
  }
  return r;
}

// Decides on a move inside the destination from two grid rows. OnAcceptMove receives positions
// counted from 0 and is asked first with the same position twice, meaning whether the line may
// move at all, then with the real target.
TKVSkinTransfert::TypeRetourDrag TKVSkinTransfert::DragDansDestination(int32_t ALigneOrigine, int32_t ALigneCible) {
  TypeRetourDrag r;
  const int32_t F = FListeDestination->Grille()->Tailles().GetFixedRows();
  const int32_t n = FElementsDestination.Count();
  if (ALigneOrigine < 0 || ALigneCible < 0 || ALigneOrigine - F >= n || ALigneCible - F >= n) return r;
  r.Aspect = dlaChangerPosition;
  const int32_t P = ALigneOrigine - F, Q = ALigneCible - F;
  if (OnAcceptMove && !OnAcceptMove(this, P, P)) {
    r.Hint = ChargerRessource(STransfertLigneNonDeplacable);
  } else if (OnAcceptMove && !OnAcceptMove(this, P, Q)) {
    r.Hint = ChargerRessource(FListeDestination->Grille()->Selection().NombreLignesSelectionnees() == 1
                                  ? STransfertLigneNonDeposable
                                  : STransfertLignesNonDeposables);
  } else {
    r.Accepte = true;
    // The marker shows where the line will land. Row 4 dragged to row 2 is marked at the top of
    // row 2, and row 2 dragged to row 4 at the bottom of row 4.
    r.Ligne = ALigneCible < ALigneOrigine ? TDragControlOrvik::dlpTop : TDragControlOrvik::dlpBottom;
  }
  return r;
}

void TKVSkinTransfert::SurDragInfosListe(TListeTransfert* AListe, TDragControlOrvik* ADrag, TDragState AEtat,
                                         const TListCoord& AOrigine, const TListCoord& ACible) {
  // The rows of one list over the other go there; the destination's rows move inside it; nothing else is taken.
  const QWidget* LSource = ADrag->Control();
  const bool LDeOrigine = LSource == FListeOrigine->Grille(), LDeDestination = LSource == FListeDestination->Grille();
  TypeRetourDrag r;
  if (AListe == FListeDestination && LDeOrigine) {
    r = DragVersAutreListe(TypeListeSelection::Destination);
  } else if (AListe == FListeDestination && LDeDestination) {
    if (AEtat == dsDragLeave) return;
    r = DragDansDestination(AOrigine.Y, ACible.Y);
  } else if (AListe == FListeOrigine && LDeDestination) {
    r = DragVersAutreListe(TypeListeSelection::Origine);
  }
  // The four values are written for a refusal too, so no hint or marker from an earlier position
  // remains.
  ADrag->SetAcceptDrag(r.Accepte);
  ADrag->SetLookDragAction(r.Aspect);
  ADrag->Hint = r.Hint;
  ADrag->OverlayLine = r.Ligne;
}

void TKVSkinTransfert::SurDropListe(TListeTransfert* AListe, TDropTargetInfo AGenre, const TListCoord& AOrigine,
                                    const TListCoord& ACible) {
  // Both directions between the lists are handled on the origin's side, as receiver or as source.
  // The destination reacts only to a change of position, so a drop does not cause a second
  // transfer.
  if (AListe == FListeOrigine) {
    if (AGenre == dtiReceiveDrop) TransfererSelectionVersOrigine();
    if (AGenre == dtiOuterDrop) TransfererSelectionVersDestination();
    return;
  }
  // Both rows include the fixed rows, which cancel out in the difference: from grid row 2 to 5 is
  // a move by 3. The whole selection moves by it, not just the dragged row.
  if (AGenre == dtiExchangePos && ACible.Y > 0 && ACible.Y != AOrigine.Y) DeplacerSelection(ACible.Y - AOrigine.Y);
}
