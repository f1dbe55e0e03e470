// The list panel's answers to its grid (grid_qt/ProprietaireSkinListe.h).
#include "grid_qt/ProprietaireSkinListe.h"

#include <utility>

#include "grid_qt/SkinListe.h"

// --- Notifications of the grid

void TProprietaireSkinListe::PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) {
  FPanneau.PreTopLeftChanged(AOld, ANew);
}

// Chooses between a cheap path, which only moves the vertical thumb and repaints, and a full
// layout with both thumbs. The panel's event comes last, so its handler finds the bars already in
// step with the grid.
void TProprietaireSkinListe::TopLeftChanged() {
  TKVCustomSkinListe& P = FPanneau;
  // The flag is read and cleared in one go, before the early return below. A mark left for one
  // vertical step can therefore not be taken for a later change that also moved the columns.
  const bool LSeulHaut = std::exchange(P.FSeulHautChange, false);
  // The grid and the bars are dereferenced from here on, so an unbuilt panel stops here, and its
  // event is not raised either.
  if (!P.Construit()) return;
  // The layout follows the columns shown, and the top row only through the
  // rows below the grid and the last page (no empty space after the last
  // row): a vertical step elsewhere leaves it as it is and moves the thumb.
  TOrvikListe* G = P.FGrille;
  const TIndexTailles& I = G->Tailles().IndexHauteurs();
  // The rows from the top row on must exceed the client height plus one line. With a height of 300
  // and a line of 1 the limit is 301: a sum of 302 counts as far from the end, 301 does not. The
  // cast makes the addition 64-bit, so it cannot wrap.
  const bool LLoinDeLaFin = I.Somme(G->Position().GetTopRow(), G->Tailles().GetRowCount()) >
                            int64_t(G->GetClientHeight()) + G->Tailles().GetListLineWidth();
  // All three conditions are needed. A column change, a top row near the end or a fixed row at the
  // bottom each make the layout depend on this scroll and lead to the full path.
  if (LSeulHaut && LLoinDeLaFin && P.FPartiesFixes.NombreLignesFixesBas() == 0) {
    P.FAscV->MettreAJourPosition();
    // The panel's own parts beside the rows (the fixed columns on the right) follow them.
    P.Invalidate();
  } else {
    // The first column may have changed on this path, so the horizontal thumb is set as well, and
    // both thumbs are set after the layout.
    P.RecalculerDisposition();
    P.FAscV->MettreAJourPosition();
    P.FAscH->MettreAJourPosition();
  }
  if (P.OnTopLeftChanged) P.OnTopLeftChanged(&P);
}

void TProprietaireSkinListe::RowCountChanging() {
  // No test of Construit here: nothing but the event is touched, so the handler is called even on
  // a panel that is not built yet.
  if (FPanneau.OnRowCountChanging) FPanneau.OnRowCountChanging(&FPanneau);
}

// Brings the panel in line with the new row count before its handler runs. An unbuilt panel skips
// everything, the event included.
void TProprietaireSkinListe::RowCountChanged() {
  TKVCustomSkinListe& P = FPanneau;
  if (!P.Construit()) return;
  // Forgotten before the other updates, so that none of them can work from widths measured on the
  // old rows.
  P.FDisposition.OublierLargeursNaturelles();
  P.FBoutons.MettreAJourBoutons();
  P.MettreAJourLibelles();
  // The range goes before the position, because a thumb position only has a meaning within the
  // range of the new row count.
  P.FAscV->MettreAJourPlage();
  P.FAscV->MettreAJourPosition();
  if (P.OnRowCountChanged) P.OnRowCountChanged(&P);
}

void TProprietaireSkinListe::RowHeightsChanged() { FPanneau.RowHeightsChanged(); }

// The horizontal range, then the layout, then the event: a handler that reads the panel gets the
// state that matches the new widths.
void TProprietaireSkinListe::ColWidthsChanged() {
  TKVCustomSkinListe& P = FPanneau;
  if (!P.Construit()) return;
  P.FAscH->MettreAJourPlage();
  P.RecalculerDisposition();
  if (P.OnColWidthsChanged) P.OnColWidthsChanged(&P);
}

// The two steps are guarded apart. The range needs a built panel, whereas the event is raised in
// either case, unlike in ColWidthsChanged, which returns before its event when the panel is not
// built.
void TProprietaireSkinListe::SurTailleColonneChangee(int32_t ANumero) {
  if (FPanneau.Construit()) FPanneau.FAscH->MettreAJourPlage();
  if (FPanneau.EvtSurTailleColonneChangee) FPanneau.EvtSurTailleColonneChangee(&FPanneau, ANumero);
}

// A change of size only redoes the layout; no event of the panel is raised from here.
void TProprietaireSkinListe::TailleChangee() { FPanneau.RecalculerDisposition(); }

void TProprietaireSkinListe::DoDeploiement(bool ADeployer, uint32_t ANumero) {
  FPanneau.DoDeploiement(ADeployer, ANumero);
}

// The captions and the buttons are refreshed together without raising an event. Before the panel
// is built the call does nothing.
void TProprietaireSkinListe::RafraichirLibellesEtBoutons() {
  if (!FPanneau.Construit()) return;
  FPanneau.MettreAJourLibelles();
  FPanneau.FBoutons.MettreAJourBoutons();
}

void TProprietaireSkinListe::SurCreation() {
  if (FPanneau.EvtSurCreation) FPanneau.EvtSurCreation(&FPanneau);
}

void TProprietaireSkinListe::SurModification() {
  if (FPanneau.EvtSurModification) FPanneau.EvtSurModification(&FPanneau);
}

// Deletion goes through a method of the panel, while creation and modification just above raise
// their event directly. Work added to the panel's method therefore affects deletion alone.
void TProprietaireSkinListe::SurSuppression() { FPanneau.SurSuppression(); }

// --- Selection, keyboard and the screen's requests

void TProprietaireSkinListe::SelectionChangee() { FPanneau.SelectionChangee(); }

void TProprietaireSkinListe::SurRequeteSelectionBloc() { FPanneau.SurRequeteSelectionBloc(); }

bool TProprietaireSkinListe::SurRequeteSelection(const TListCoord& ACellule) {
  return FPanneau.SurRequeteSelection(ACellule);
}

bool TProprietaireSkinListe::SurRequeteCreation(const TListCoord& ACellule) {
  return FPanneau.SurRequeteCreation(ACellule);
}

bool TProprietaireSkinListe::SurRequeteModification(const TListCoord& ACellule) {
  return FPanneau.SurRequeteModification(ACellule);
}

bool TProprietaireSkinListe::SurRequeteSuppression(const TListCoord& ACellule) {
  return FPanneau.SurRequeteSuppression(ACellule);
}

bool TProprietaireSkinListe::SurRequeteDeplacement(const TListCoord& ACellule) {
  // An unassigned handler means yes, and the test on the left keeps it from being called.
  // Otherwise the handler's answer is returned as it is. The other requests leave this choice to
  // the panel's methods.
  return !FPanneau.EvtSurRequeteDeplacement || FPanneau.EvtSurRequeteDeplacement(&FPanneau, ACellule);
}

void TProprietaireSkinListe::KeyDown(uint16_t& AKey, TShiftState AShift) { FPanneau.KeyDown(AKey, AShift); }

// The release of a key goes to the panel's shortcut handling, not to a KeyUp of the panel, so
// shortcuts handled there act when the key comes up.
void TProprietaireSkinListe::KeyUp(uint16_t AKey, TShiftState AShift) { FPanneau.TraiterRaccourci(AKey, AShift); }

bool TProprietaireSkinListe::AvecSurParseur() { return FPanneau.AvecSurParseur(); }

int32_t TProprietaireSkinListe::SurParseur(const String& AChaine) { return FPanneau.SurParseur(AChaine); }

// --- Mouse

void TProprietaireSkinListe::DoBeforeMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  FPanneau.DoBeforeMouseDown(AButton, AShift, X, Y);
}

void TProprietaireSkinListe::DoMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  FPanneau.DoMouseDown(AButton, AShift, X, Y);
}

void TProprietaireSkinListe::DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  FPanneau.DoMouseUp(AButton, AShift, X, Y);
}

void TProprietaireSkinListe::DoMouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  // Moves go straight to the event, unlike the presses and releases above, which pass through the
  // panel's methods.
  if (FPanneau.OnMouseMove) FPanneau.OnMouseMove(&FPanneau, AShift, X, Y);
}

bool TProprietaireSkinListe::SurAutoriserDeplacementColonne(int32_t AOrigine, int32_t ACible) {
  return FPanneau.SurAutoriserDeplacementColonne(AOrigine, ACible);
}

void TProprietaireSkinListe::SurColumnMoved(int32_t AFrom, int32_t ATo) { FPanneau.SurColumnMoved(AFrom, ATo); }

void TProprietaireSkinListe::SurRowMoved(int32_t AFrom, int32_t ATo) {
  // A moved row only raises the event, whereas a moved column goes through the panel's
  // SurColumnMoved.
  if (FPanneau.OnRowMoved) FPanneau.OnRowMoved(&FPanneau, AFrom, ATo);
}

bool TProprietaireSkinListe::AvecSurBoutonCumulClick() { return FPanneau.AvecSurBoutonCumulClick(); }

void TProprietaireSkinListe::SurBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect) {
  FPanneau.SurBoutonCumulClick(ANumero, ABouton, ARect);
}

bool TProprietaireSkinListe::AvecSurBoutonCumulHint() { return FPanneau.AvecSurBoutonCumulHint(); }

String TProprietaireSkinListe::SurBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton) {
  return FPanneau.SurBoutonCumulHint(ANumero, ABouton);
}

void TProprietaireSkinListe::SurHtmlNodeMouse(bool ARelache, const TListCoord& ACellule,
                                              const std::vector<THtmlBlock*>& ABlocs,
                                              const std::vector<THtmlInLine*>& AInlines) {
  FPanneau.SurHtmlNodeMouse(ARelache, ACellule, ABlocs, AInlines);
}

void TProprietaireSkinListe::SurHtmlBeforeBrowse(const TListCoord& ACellule, const String& AUrl, bool& AExecuter) {
  FPanneau.SurHtmlBeforeBrowse(ACellule, AUrl, AExecuter);
}

// The sort state keeps this column because OuvrirMenuTri receives a point and no column. It must
// be set before the menu opens, or the menu would act on the column stored earlier.
void TProprietaireSkinListe::SetColonneCliquee(int32_t ANumero) { FPanneau.FTris.SetColonneMenuTri(ANumero); }

void TProprietaireSkinListe::InverserCurseurTri(TCurseurTri* ACurseur) { FPanneau.FTris.InverserCurseur(ACurseur); }

void TProprietaireSkinListe::OuvrirMenuTri(TPoint APoint) { FPanneau.OuvrirMenuTri(APoint); }

bool TProprietaireSkinListe::HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) {
  return FPanneau.HintCelluleListe(ACol, ARow, AHint);
}

void TProprietaireSkinListe::SurContextPopup(TPoint APoint, bool& AGere) { FPanneau.SurContextPopup(APoint, AGere); }

String TProprietaireSkinListe::SurDragTitle(const TListCoord& ACellule) { return FPanneau.SurDragTitle(ACellule); }

bool TProprietaireSkinListe::DoDragCreate(const TListCoord& AOrigine, TDragControlOrvik* ADrag) {
  return FPanneau.DoDragCreate(AOrigine, ADrag);
}

void TProprietaireSkinListe::DoDragInfos(TDragControlOrvik* ADrag, TDragState AEtat, const TListCoord& AOrigine,
                                         const TListCoord& ADestination) {
  FPanneau.DoDragInfos(ADrag, AEtat, AOrigine, ADestination);
}

void TProprietaireSkinListe::DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo ACible, const TListCoord& AOrigine,
                                         const TListCoord& ADestination) {
  FPanneau.DoDropInfos(ADrag, ACible, AOrigine, ADestination);
}

// --- Editing walks

void TProprietaireSkinListe::SurEditCustomRect(int32_t ACol, int32_t ARow, TRect& ARect) {
  // Without a handler ARect keeps the rectangle the caller put in it, which is thus the default.
  if (FPanneau.OnEditCustomRect) FPanneau.OnEditCustomRect(&FPanneau, ACol, ARow, ARect);
}

// Settles where editing goes after a validated cell. The screen's handler replaces the grid's rule
// entirely: DecalageSuiteEdition does not run first, so a handler that leaves AOffset alone keeps
// the caller's value.
void TProprietaireSkinListe::SurContinuerEdition(const TListCoord& ACellule, TypeToucheDeValidation ATouche,
                                                 TListCoord& AOffset) {
  if (FPanneau.EvtSurContinuerEdition) {
    // The sender is the grid here, not the panel, as in SurTerminerCreation and
    // SurIndexationLigne.
    FPanneau.EvtSurContinuerEdition(FPanneau.FGrille, ACellule, ATouche, AOffset);
  } else {
    FPanneau.FGrille->Edition().DecalageSuiteEdition(ACellule, ATouche, AOffset);
  }
  // Runs after either branch, so a handler of the screen does not have to take care of the search
  // bar.
  FPanneau.FBarreRecherche.ActiverRelance();
}

void TProprietaireSkinListe::SurTerminerEdition() { FPanneau.SurTerminerEdition(); }

bool TProprietaireSkinListe::SurTerminerCreation() {
  // The answer is kept in a variable because the buttons must be updated after the handler has run
  // and before the return, whether it accepted or refused. No handler counts as acceptance.
  const bool r = !FPanneau.EvtSurTerminerCreation || FPanneau.EvtSurTerminerCreation(FPanneau.FGrille);
  FPanneau.FBoutons.MettreAJourBoutons();
  return r;
}

// --- Questions

bool TProprietaireSkinListe::SelectCell(int32_t ACol, int32_t ARow) {
  // Starts at yes, so a cell can be selected unless the handler turns the answer to no.
  bool LPeut = true;
  if (FPanneau.OnSelectCell) FPanneau.OnSelectCell(&FPanneau, ACol, ARow, LPeut);
  return LPeut;
}

bool TProprietaireSkinListe::BarreVerticaleActive() {
  // Construit comes first because the bar is dereferenced right after it. Both the bar's holder
  // and the bar inside it must be visible for a yes.
  return FPanneau.Construit() && FPanneau.FAscV->GetVisible() && FPanneau.FAscV->Barre()->GetVisible();
}

bool TProprietaireSkinListe::AvecCoordinateurExport() { return static_cast<bool>(FPanneau.FGestionExport); }

// --- The search bar

bool TProprietaireSkinListe::BarreRechercheVisible() { return FPanneau.FBarreRecherche.Visible(); }

void TProprietaireSkinListe::RelancerRecherche() { FPanneau.FBarreRecherche.RelancerFiltre(); }

void TProprietaireSkinListe::FermerBarreRecherche(bool ARestaurerSelection) {
  FPanneau.FBarreRecherche.Fermer(ARestaurerSelection);
}

// --- Sort cursors

int32_t TProprietaireSkinListe::NombreTris() { return FPanneau.FTris.GetNombreTris(); }

TCurseurTri* TProprietaireSkinListe::CurseurTri(int32_t AIndex) { return FPanneau.FTris.CurseurActif(AIndex); }

void TProprietaireSkinListe::RevaliderCurseursTri() { FPanneau.FTris.RevaliderCurseurs(); }

bool TProprietaireSkinListe::EstColonneFixeDroite(int32_t ANumero) {
  return FPanneau.FPartiesFixes.EstColonneFixeDroite(ANumero);
}

bool TProprietaireSkinListe::AvecSurAutoriserTri() { return FPanneau.AvecSurAutoriserTri(); }

bool TProprietaireSkinListe::SurAutoriserTri(const String& ANom) { return FPanneau.SurAutoriserTri(ANom); }

bool TProprietaireSkinListe::SurAutoriserTriEn(const String& ANom, int32_t X, int32_t Y) {
  return FPanneau.SurAutoriserTriEn(ANom, X, Y);
}

void TProprietaireSkinListe::AppliquerCurseurTri(TCurseurTri* ACurseur, int32_t ANumero) {
  FPanneau.FTris.SetCurseurTri(ACurseur, ANumero, 1);
}

// --- Captions

void TProprietaireSkinListe::RelayoutBarreHorizontale() {
  // Only the visibility of the bars is reviewed, through the buttons part, and nothing happens
  // before the panel is built.
  if (FPanneau.Construit()) FPanneau.FBoutons.MettreAJourVisibiliteBarres();
}

// Unlike RafraichirLibellesEtBoutons, this leaves the buttons alone and makes no test of Construit
// itself.
void TProprietaireSkinListe::RafraichirLibelles() { FPanneau.MettreAJourLibelles(); }

// --- The panel's drawing areas

TWinControl* TProprietaireSkinListe::HotePanneau() { return &FPanneau; }

TCanvas* TProprietaireSkinListe::CanvasImagePanneau(int32_t AImage) {
  return FPanneau.FPartiesFixes.CanvasImage(AImage);
}

TCanvas* TProprietaireSkinListe::CanvasEcranPanneau() { return &FPanneau.Canvas(); }

// Bit 0 of FEnAttente stands for the waiting layout and counts only while FMiseAJour is set. With
// the flag set, a value of 3 gives true and 2 gives false; without the flag any value gives false.
bool TProprietaireSkinListe::MiseEnPageEnAttente() { return FPanneau.FMiseAJour && (FPanneau.FEnAttente & 1) != 0; }

void TProprietaireSkinListe::RafraichirPanneau() { FPanneau.FPartiesFixes.Rafraichir(); }

// --- Painting

void TProprietaireSkinListe::SurSauverPointeurs() {
  // This event and the three that follow are optional: left unassigned, they do nothing and no
  // default step replaces them.
  if (FPanneau.EvtSurSauverPointeurs) FPanneau.EvtSurSauverPointeurs(&FPanneau);
}

void TProprietaireSkinListe::SurAccederAuPremier(const TListCoord& ACellule) {
  if (FPanneau.EvtSurAccederAuPremier) FPanneau.EvtSurAccederAuPremier(&FPanneau, ACellule);
}

void TProprietaireSkinListe::SurAvancer(const TListCoord& ACellule) {
  if (FPanneau.EvtSurAvancer) FPanneau.EvtSurAvancer(&FPanneau, ACellule);
}

void TProprietaireSkinListe::SurRestaurerPointeurs() {
  if (FPanneau.EvtSurRestaurerPointeurs) FPanneau.EvtSurRestaurerPointeurs(&FPanneau);
}

void TProprietaireSkinListe::SurDessinCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat) {
  if (!FPanneau.OnDrawCell) return;
  // The handler works on a copy, so whatever it does to its rectangle is lost on return and the
  // caller's ARect stays as it was.
  TRect R = ARect;
  FPanneau.OnDrawCell(&FPanneau, ACol, ARow, R, AEtat);
}

bool TProprietaireSkinListe::SurAutoriserChangerTailleColonne(int32_t ACol, bool ADefaut) {
  return FPanneau.SurAutoriserChangerTailleColonne(ACol, ADefaut);
}

String TProprietaireSkinListe::TexteBarreRecherche() { return FPanneau.FBarreRecherche.Texte(); }

void TProprietaireSkinListe::ApresPeinture() {
  // The grid may paint before the panel is complete; the fixed parts are then left out.
  if (FPanneau.Construit()) FPanneau.FPartiesFixes.ApresPeintureGrille();
}

void TProprietaireSkinListe::AjusterCouleurs(TJeuxCouleurs& AJeu, TypeCouleursEtatDessin& AEtats) {
  FPanneau.AjusterCouleurs(AJeu, AEtats);
}

void TProprietaireSkinListe::SurSelectCustomRect(int32_t ACol, int32_t ARow, TypeCellSelectKind AKind,
                                                 TypeSelectRectDrawing AEtape, TRect& ARect) {
  // ARect is both input and result: with no handler the caller's rectangle stands.
  if (FPanneau.OnSelectCustomRect) FPanneau.OnSelectCustomRect(&FPanneau, ACol, ARow, AKind, AEtape, ARect);
}

bool TProprietaireSkinListe::AvecSurSelectCustomRect() { return static_cast<bool>(FPanneau.OnSelectCustomRect); }

void TProprietaireSkinListe::SurSelectKind(int32_t ACol, int32_t ARow, TypeCellSelectKind& AKind) {
  FPanneau.SurSelectKind(ACol, ARow, AKind);
}

// --- Export

void TProprietaireSkinListe::SurIndexationLigne(int32_t ACol, int32_t ARow, TypeIndexation& AType, String& ATexte) {
  // With no handler AType and ATexte keep the caller's values. The sender is the grid.
  if (FPanneau.OnIndexationLigne) FPanneau.OnIndexationLigne(FPanneau.FGrille, ACol, ARow, AType, ATexte);
}

bool TProprietaireSkinListe::TexteExportMultiListes(String& AText, char16_t ASeparator) {
  // False leaves AText untouched, so the caller can tell that no manager took part. True is
  // returned once the manager was called, whatever text it gave.
  if (!FPanneau.FGestionExport) return false;
  FPanneau.FGestionExport->TexteExportMultiListes(AText, ASeparator);
  return true;
}

void TProprietaireSkinListe::SurCalculLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) {
  FPanneau.SurCalculLargeurColonne(ACol, ALargeur, AAccepte);
}

// Gives the width left for the columns themselves. With a width of 800, 5 columns, lines of 1 and
// a visible bar of 17, the borders take 4 + 18 = 22 and 778 remain. With the bar hidden they take
// 4 + 2 = 6 and 794 remain.
int32_t TProprietaireSkinListe::LargeurUtileColonnes() {
  TKVCustomSkinListe& P = FPanneau;
  // A caller must test for -1 before using the result as a width: it means that the panel is not
  // built.
  if (!P.Construit()) return -1;
  // The lines counted are those between columns, hence one fewer than the columns.
  const int32_t LBordures = (P.FGrille->Tailles().GetColCount() - 1) * P.FGrille->Tailles().GetListLineWidth() +
                            (P.FAscV->GetVisible() ? P.FLargeurV + 1 : 2);
  return P.GetWidth() - LBordures;
}

int32_t TProprietaireSkinListe::NombreLignesFixesBas() { return FPanneau.FPartiesFixes.NombreLignesFixesBas(); }

const std::vector<TProprietaireListe::TypeFixedCell>* TProprietaireSkinListe::CellulesLigneFixeBas(int32_t ALigne) {
  return FPanneau.FPartiesFixes.CellulesLigneFixeBas(ALigne);
}

int32_t TProprietaireSkinListe::NombreCellulesTitreBas() { return FPanneau.FPartiesFixes.NombreCellulesTitreBas(); }

const std::vector<TProprietaireListe::TColonneFixeDroite>* TProprietaireSkinListe::ColonnesFixesDroite() {
  return FPanneau.FPartiesFixes.ColonnesFixesDroite();
}
