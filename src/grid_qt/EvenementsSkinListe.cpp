// What the grid tells and asks its list panel that subclasses may answer their
// own way (the panel's part, ProprietaireSkinListe.h, asks the panel's virtual),
// turned into the panel's events (the screen's handlers) with the answers a
// panel without handlers gives; the grid's properties with the panel's
// follow-ups.
#include "SkinListe.h"

#include <algorithm>
#include <cstdint>

#include "controls/PopupMenu.h"

// --- Scrolling and sizes

void TKVCustomSkinListe::PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) {
  // True when the left column is unchanged, so only the top row may have moved. It is set before
  // the event, so a handler already finds it up to date.
  FSeulHautChange = AOld.X == ANew.X;
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, AOld, ANew);
}

void TKVCustomSkinListe::SurColumnMoved(int32_t AFrom, int32_t ATo) {
  // A column may move before the panel is fully built; the layout is then left alone, but the
  // event is still raised.
  if (Construit()) RecalculerDisposition();
  if (OnColumnMoved) OnColumnMoved(this, AFrom, ATo);
}

void TKVCustomSkinListe::DoDeploiement(bool ADeployer, uint32_t) {
  // The handler runs first, so the buttons are refreshed from the state it leaves.
  if (EvtSurDeploiement) EvtSurDeploiement(this, ADeployer);
  FBoutons.MettreAJourBoutons();
}

// --- Selection and the screen's requests

void TKVCustomSkinListe::SelectionChangee() {
  // Ignored until the panel is built, as the steps below use its parts. The order matters: the
  // screen's handler comes first, so captions, painting and buttons all reflect what it changed.
  if (!Construit()) return;
  if (SurSelection) SurSelection(this);
  // The captions follow at once, then SurAfficherInfos.
  MettreAJourLibelles();
  Invalidate();
  FGrille->Invalidate();
  FBoutons.MettreAJourBoutons();
}

void TKVCustomSkinListe::SurRequeteSelectionBloc() {
  if (EvtSurRequeteSelectionBloc) EvtSurRequeteSelectionBloc(this);
}

bool TKVCustomSkinListe::SurRequeteSelection(const TListCoord& ACellule) {
  // The part's row test first (PeutSelectionnerLigne), then the screen's.
  if (!FProprietaire.PeutSelectionnerLigne(ACellule.Y)) return false;
  // Without a handler the answer is yes; the handler is asked only for a row that passed the test
  // above.
  return !EvtSurRequeteSelection || EvtSurRequeteSelection(this, ACellule);
}

bool TKVCustomSkinListe::SurRequeteCreation(const TListCoord& ACellule) {
  // Nothing is created under the search bar's filter.
  if (FBarreRecherche.Visible()) return false;
  // A panel without a handler allows creation.
  return !EvtSurRequeteCreation || EvtSurRequeteCreation(this, ACellule);
}

bool TKVCustomSkinListe::SurRequeteModification(const TListCoord& ACellule) {
  return !EvtSurRequeteModification || EvtSurRequeteModification(this, ACellule);
}

bool TKVCustomSkinListe::SurRequeteSuppression(const TListCoord& ACellule) {
  // The answer is kept in a variable so that the search bar is still called after the handler,
  // whether the deletion was accepted or refused.
  const bool r = !EvtSurRequeteSuppression || EvtSurRequeteSuppression(this, ACellule);
  FBarreRecherche.ActiverRelance();
  return r;
}

void TKVCustomSkinListe::SurSuppression() {
  // Buttons are refreshed after the handler, once the screen has finished its own part of the
  // deletion.
  if (EvtSurSuppression) EvtSurSuppression(this);
  FBoutons.MettreAJourBoutons();
}

// --- Keys

void TKVCustomSkinListe::KeyDown(uint16_t& AKey, TShiftState AShift) {
  // The key is passed by reference and the handler runs first: by setting it to 0 or to another
  // value, it keeps Escape from being handled below.
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
  // Only Escape (27) is offered to TraiterTouche. Zero then marks the key as used, while a refused
  // Escape keeps its value for the caller.
  if (AKey == 27 && TraiterTouche(AKey)) AKey = 0;
}

int32_t TKVCustomSkinListe::SurParseur(const String& AChaine) {
  // Without a handler the answer is -1.
  return EvtSurParseur ? EvtSurParseur(this, AChaine) : -1;
}

// --- Mouse

void TKVCustomSkinListe::DoBeforeMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  // Lets the screen choose between cell and row selection for the cell under the pointer, before
  // the press itself is announced. The choice is written into the grid's options, so it stays in
  // force after this click.
  if (OnSelectKind) {
    const TListCoord c = FGrille->MouseCoord(X, Y);
    TListOptions o = FGrille->Tailles().GetOptions();
    // The handler starts from the current mode, so one that leaves the kind alone changes nothing.
    TypeCellSelectKind k = o.Contient(goCellSelect) ? ctkCell : ctkRow;
    OnSelectKind(this, c.X, c.Y, k);
    if (k == ctkCell) o.Inclure(goCellSelect);
    if (k == ctkRow) o.Exclure(goCellSelect);
    // Options are set only when they differ, which spares the grid a needless update on each
    // press. A kind other than cell or row leaves them as they were.
    if (!(o == FGrille->Tailles().GetOptions())) FGrille->Tailles().SetOptions(o);
  }
  if (OnBeforeMouseDown) OnBeforeMouseDown(this, AButton, AShift, X, Y);
}

void TKVCustomSkinListe::DoMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
}

void TKVCustomSkinListe::DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, X, Y);
}

void TKVCustomSkinListe::SurSelectKind(int32_t ACol, int32_t ARow, TypeCellSelectKind& AKind) {
  // Without a handler, AKind keeps the value the caller put in it.
  if (OnSelectKind) OnSelectKind(this, ACol, ARow, AKind);
}

bool TKVCustomSkinListe::SurAutoriserDeplacementColonne(int32_t AOrigine, int32_t ACible) {
  return !EvtSurAutoriserDeplacementColonne || EvtSurAutoriserDeplacementColonne(this, AOrigine, ACible);
}

bool TKVCustomSkinListe::SurAutoriserChangerTailleColonne(int32_t ACol, bool ADefaut) {
  // The caller's default is the answer unless the handler overwrites it.
  bool LAccepte = ADefaut;
  if (EvtSurAutoriserChangerTailleColonne) EvtSurAutoriserChangerTailleColonne(this, ACol, LAccepte);
  return LAccepte;
}

void TKVCustomSkinListe::SurBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect) {
  if (OnBoutonCumulClick) OnBoutonCumulClick(this, ANumero, ABouton, ARect);
}

String TKVCustomSkinListe::SurBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton) {
  return OnBoutonCumulHint ? OnBoutonCumulHint(ANumero, ABouton) : String();
}

void TKVCustomSkinListe::SurHtmlBeforeBrowse(const TListCoord& ACellule, const String& AUrl, bool& AExecuter) {
  // AExecuter is left as the caller set it when there is no handler. The handler receives the
  // grid, not the panel, as its sender.
  if (OnHtmlBeforeBrowse) OnHtmlBeforeBrowse(FGrille, ACellule.X, ACellule.Y, AUrl, AExecuter);
}

void TKVCustomSkinListe::SurHtmlNodeMouse(bool ARelache, const TListCoord& ACellule,
                                          const std::vector<THtmlBlock*>& ABlocs,
                                          const std::vector<THtmlInLine*>& AInlines) {
  // One entry point serves two events: a release goes to the mouse-up handler, anything else to
  // the move handler. The column is looked up only if that handler exists.
  const TListeHitTestEvent& E = ARelache ? OnHtmlNodeMouseUp : OnHtmlNodeMouseMove;
  if (E) E(FGrille, ACellule.X, ACellule.Y, FGrille->TablesColonnes().ColonneAffichee(ACellule.X), ABlocs, AInlines);
}

// --- Sort by a title click

void TKVCustomSkinListe::OuvrirMenuTri(TPoint APoint) { FTris.OuvrirMenu(APoint); }

bool TKVCustomSkinListe::SurAutoriserTriEn(const String& ANom, int32_t X, int32_t Y) {
  // Sorting is allowed unless the handler clears the flag.
  bool LAccepte = true;
  if (EvtSurAutoriserTri) EvtSurAutoriserTri(this, X, Y, ANom, LAccepte);
  return LAccepte;
}

// --- Drags of rows

String TKVCustomSkinListe::SurDragTitle(const TListCoord& ACellule) {
  return OnDragTitle ? OnDragTitle(this, ACellule.X, ACellule.Y) : String();
}

bool TKVCustomSkinListe::DoDragCreate(const TListCoord& AOrigine, TDragControlOrvik* ADrag) {
  // A missing handler accepts the drag; an existing one can refuse it by answering false.
  return !OnDragCreate || OnDragCreate(this, AOrigine, ADrag);
}

void TKVCustomSkinListe::DoDragInfos(TDragControlOrvik* ADrag, TDragState AEtat, const TListCoord& AOrigine,
                                     const TListCoord& ADestination) {
  if (OnDragInfos) OnDragInfos(this, ADrag, AEtat, AOrigine, ADestination);
}

void TKVCustomSkinListe::DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo ACible, const TListCoord& AOrigine,
                                     const TListCoord& ADestination) {
  if (OnDropInfos) OnDropInfos(this, ADrag, ACible, AOrigine, ADestination);
  // Refreshed after the drop handler, which may have moved or changed rows.
  FBoutons.MettreAJourBoutons();
}

// --- Editing

void TKVCustomSkinListe::SurTerminerEdition() {
  // The sender here is the grid, unlike most events of the panel. EditerCellules and
  // EditerLigneCreation both come through here at their end, so the buttons are refreshed even
  // when no edit was validated.
  if (EvtSurTerminerEdition) EvtSurTerminerEdition(FGrille);
  FBoutons.MettreAJourBoutons();
}

// --- The walk over the rows (painting, export, measures, hints)

void TKVCustomSkinListe::SurCalculLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) {
  // Width and acceptance both go by reference; without a handler the caller's values stand.
  if (OnCalcColWidth) OnCalcColWidth(FGrille, ACol, ALargeur, AAccepte);
}

// --- The grid's properties with the panel's follow-ups

void TKVCustomSkinListe::SetFixedCols(int32_t AValeur) {
  FGrille->Tailles().SetFixedCols(AValeur);
  RecalculerDisposition();
}

void TKVCustomSkinListe::SetFixedRows(int32_t AValeur) {
  FGrille->Tailles().SetFixedRows(AValeur);
  FBoutons.MettreAJourBoutons();
}

void TKVCustomSkinListe::SetColCount(int32_t AValeur) {
  FGrille->Tailles().SetColCount(AValeur);
  // The horizontal scroll bar takes its new range before the layout is computed again.
  FAscH->MettreAJourPlage();
  RecalculerDisposition();
}

void TKVCustomSkinListe::SetColonneCoche(bool AValeur) {
  FGrille->Tailles().SetColonneCoche(AValeur);
  // The check box column has to be a fixed one, so at least one fixed column is ensured. Turning
  // the option off does not lower the count again.
  if (AValeur && FGrille->Tailles().GetFixedCols() < 1) FGrille->Tailles().SetFixedCols(1);
  RecalculerDisposition();
}

int32_t TKVCustomSkinListe::GetHauteurPourLignes(int32_t N) const {
  const int32_t L = FGrille->Tailles().GetListLineWidth();
  // N rows have N - 1 lines between them. For 3 rows of 20 pixels, a 1 pixel line and a visible 17
  // pixel scroll bar: 2 + 60 + 1 + 17 = 80; with the bar hidden, its term is 1 and the total 64.
  return (N - 1) * L + N * FGrille->Tailles().GetDefaultRowHeight() + 1 + (FAscH->GetVisible() ? FHauteurH : 1);
}

void TKVCustomSkinListe::ViderSelection() {
  FGrille->Selection().ViderSelection();
  FBoutons.MettreAJourBoutons();
}

void TKVCustomSkinListe::ViderColonnes() {
  FPartiesFixes.ViderColonnesDroite();
  FGrille->TablesColonnes().ViderColonnes();
}

// --- Layout measures

bool TKVCustomSkinListe::AscenseurVVisible() const { return FAscV->GetVisible(); }

// --- Menus

TKVPopupMenu* TKVCustomSkinListe::GetPopupMenuListe() {
  // Created on first use, and through the setter so that the grid receives the same menu.
  if (FMenuListe == nullptr) SetPopupMenuListe(Creer<TKVPopupMenu>(this));
  return FMenuListe;
}

void TKVCustomSkinListe::SetPopupMenuListe(TKVPopupMenu* AMenu) {
  FMenuListe = AMenu;
  FGrille->SetPopupMenu(AMenu);
}

TMenuContextuel* TKVCustomSkinListe::GetMenuContextuel() {
  // Built on the first call and kept. Asking for it also creates the popup menu if the panel has
  // none yet.
  if (!FMenuContextuel) FMenuContextuel = NouveauRef<TMenuContextuel>(true, GetPopupMenuListe());
  return FMenuContextuel.Get();
}

void TKVCustomSkinListe::SetColonneVisible(const String& ANom, bool AVisible) {
  FGrille->TablesColonnes().SetColonneAffichee(ANom, AVisible);
  // Only hiding a column can leave a sort cursor on one that is no longer shown, so showing one
  // skips this step.
  if (!AVisible) FProprietaire.RevaliderCurseursTri();
  RecalculerDisposition();
}
