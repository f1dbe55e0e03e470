// What the grid tells and asks its list panel, turned into the panel's events
// (the screen's handlers) with the answers a panel without handlers gives.
#include "SkinListe.h"

#include <algorithm>
#include <cstdint>

#include "controls/PopupMenu.h"

// --- Scrolling and sizes

void TKVCustomSkinListe::PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) {
  FSeulHautChange = AOld.X == ANew.X;
  if (OnPreTopLeftChanged) OnPreTopLeftChanged(this, AOld, ANew);
}

void TKVCustomSkinListe::RowCountChanging() {
  if (OnRowCountChanging) OnRowCountChanging(this);
}

void TKVCustomSkinListe::SurTailleColonneChangee(int32_t ANumero) {
  if (Construit()) FAscH->MettreAJourPlage();
  if (EvtSurTailleColonneChangee) EvtSurTailleColonneChangee(this, ANumero);
}

void TKVCustomSkinListe::SurColumnMoved(int32_t AFrom, int32_t ATo) {
  if (Construit()) RecalculerDisposition();
  if (OnColumnMoved) OnColumnMoved(this, AFrom, ATo);
}

void TKVCustomSkinListe::SurRowMoved(int32_t AFrom, int32_t ATo) {
  if (OnRowMoved) OnRowMoved(this, AFrom, ATo);
}

void TKVCustomSkinListe::DoDeploiement(bool ADeployer, uint32_t) {
  if (EvtSurDeploiement) EvtSurDeploiement(this, ADeployer);
  FBoutons.MettreAJourBoutons();
}

// --- Selection and the screen's requests

void TKVCustomSkinListe::SelectionChangee() {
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
  // A subclass's row test first (PeutSelectionnerLigne), then the screen's.
  if (!TProprietaireListe::SurRequeteSelection(ACellule)) return false;
  return !EvtSurRequeteSelection || EvtSurRequeteSelection(this, ACellule);
}

bool TKVCustomSkinListe::SurRequeteCreation(const TListCoord& ACellule) {
  // Nothing is created under the search bar's filter.
  if (BarreRechercheVisible()) return false;
  return !EvtSurRequeteCreation || EvtSurRequeteCreation(this, ACellule);
}

bool TKVCustomSkinListe::SurRequeteModification(const TListCoord& ACellule) {
  return !EvtSurRequeteModification || EvtSurRequeteModification(this, ACellule);
}

bool TKVCustomSkinListe::SurRequeteSuppression(const TListCoord& ACellule) {
  const bool r = !EvtSurRequeteSuppression || EvtSurRequeteSuppression(this, ACellule);
  FBarreRecherche.ActiverRelance();
  return r;
}

bool TKVCustomSkinListe::SurRequeteDeplacement(const TListCoord& ACellule) {
  return !EvtSurRequeteDeplacement || EvtSurRequeteDeplacement(this, ACellule);
}

void TKVCustomSkinListe::SurCreation() {
  if (EvtSurCreation) EvtSurCreation(this);
}

void TKVCustomSkinListe::SurModification() {
  if (EvtSurModification) EvtSurModification(this);
}

void TKVCustomSkinListe::SurSuppression() {
  if (EvtSurSuppression) EvtSurSuppression(this);
  FBoutons.MettreAJourBoutons();
}

bool TKVCustomSkinListe::SelectCell(int32_t ACol, int32_t ARow) {
  bool LPeut = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, LPeut);
  return LPeut;
}

// --- Keys

void TKVCustomSkinListe::KeyDown(uint16_t& AKey, TShiftState AShift) {
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
  if (AKey == 27 && TraiterTouche(AKey)) AKey = 0;
}

void TKVCustomSkinListe::KeyUp(uint16_t AKey, TShiftState AShift) { TraiterRaccourci(AKey, AShift); }

int32_t TKVCustomSkinListe::SurParseur(const String& AChaine) {
  return EvtSurParseur ? EvtSurParseur(this, AChaine) : -1;
}

// --- Mouse

void TKVCustomSkinListe::DoBeforeMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (OnSelectKind) {
    const TListCoord c = FGrille->MouseCoord(X, Y);
    TListOptions o = FGrille->GetOptions();
    TypeCellSelectKind k = o.Contient(goCellSelect) ? ctkCell : ctkRow;
    OnSelectKind(this, c.X, c.Y, k);
    if (k == ctkCell) o.Inclure(goCellSelect);
    if (k == ctkRow) o.Exclure(goCellSelect);
    if (!(o == FGrille->GetOptions())) FGrille->SetOptions(o);
  }
  if (OnBeforeMouseDown) OnBeforeMouseDown(this, AButton, AShift, X, Y);
}

void TKVCustomSkinListe::DoMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
}

void TKVCustomSkinListe::DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, X, Y);
}

void TKVCustomSkinListe::DoMouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
}

void TKVCustomSkinListe::SurSelectKind(int32_t ACol, int32_t ARow, TypeCellSelectKind& AKind) {
  if (OnSelectKind) OnSelectKind(this, ACol, ARow, AKind);
}

void TKVCustomSkinListe::SurSelectCustomRect(int32_t ACol, int32_t ARow, TypeCellSelectKind AKind,
                                             TypeSelectRectDrawing AEtape, TRect& ARect) {
  if (OnSelectCustomRect) OnSelectCustomRect(this, ACol, ARow, AKind, AEtape, ARect);
}

bool TKVCustomSkinListe::SurAutoriserDeplacementColonne(int32_t AOrigine, int32_t ACible) {
  return !EvtSurAutoriserDeplacementColonne || EvtSurAutoriserDeplacementColonne(this, AOrigine, ACible);
}

bool TKVCustomSkinListe::SurAutoriserChangerTailleColonne(int32_t ACol, bool ADefaut) {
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
  if (OnHtmlBeforeBrowse) OnHtmlBeforeBrowse(FGrille, ACellule.X, ACellule.Y, AUrl, AExecuter);
}

void TKVCustomSkinListe::SurHtmlNodeMouse(bool ARelache, const TListCoord& ACellule,
                                          const std::vector<THtmlBlock*>& ABlocs,
                                          const std::vector<THtmlInLine*>& AInlines) {
  const TListeHitTestEvent& E = ARelache ? OnHtmlNodeMouseUp : OnHtmlNodeMouseMove;
  if (E) E(FGrille, ACellule.X, ACellule.Y, FGrille->ColonneAffichee(ACellule.X), ABlocs, AInlines);
}

// --- Sort by a title click

void TKVCustomSkinListe::InverserCurseurTri(TCurseurTri* ACurseur) {
  SetCurseurTri(ACurseur, ACurseur->GetNumeroColonne(), ACurseur->GetSensTri() == 1 ? -1 : 1);
}

void TKVCustomSkinListe::OuvrirMenuTri(TPoint APoint) {
  if (FMenuTri == nullptr) ConstruireMenuTri();
  if (FMenuTri == nullptr || FMenuTri->Items()->Count() == 0) return;
  FMenuTri->PopupComponent = this;
  FMenuTri->Popup(APoint.X, APoint.Y);
}

bool TKVCustomSkinListe::SurAutoriserTriEn(const String& ANom, int32_t X, int32_t Y) {
  bool LAccepte = true;
  if (EvtSurAutoriserTri) EvtSurAutoriserTri(this, X, Y, ANom, LAccepte);
  return LAccepte;
}

// --- Drags of rows

String TKVCustomSkinListe::SurDragTitle(const TListCoord& ACellule) {
  return OnDragTitle ? OnDragTitle(this, ACellule.X, ACellule.Y) : String();
}

bool TKVCustomSkinListe::TexteExportMultiListes(String& AText, char16_t ASeparator) {
  if (!FGestionExport) return false;
  FGestionExport->TexteExportMultiListes(AText, ASeparator);
  return true;
}

bool TKVCustomSkinListe::DoDragCreate(const TListCoord& AOrigine, TDragControlOrvik* ADrag) {
  return !OnDragCreate || OnDragCreate(this, AOrigine, ADrag);
}

void TKVCustomSkinListe::DoDragInfos(TDragControlOrvik* ADrag, TDragState AEtat, const TListCoord& AOrigine,
                                     const TListCoord& ADestination) {
  if (OnDragInfos) OnDragInfos(this, ADrag, AEtat, AOrigine, ADestination);
}

void TKVCustomSkinListe::DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo ACible, const TListCoord& AOrigine,
                                     const TListCoord& ADestination) {
  if (OnDropInfos) OnDropInfos(this, ADrag, ACible, AOrigine, ADestination);
  FBoutons.MettreAJourBoutons();
}

// --- Editing

void TKVCustomSkinListe::SurEditCustomRect(int32_t ACol, int32_t ARow, TRect& ARect) {
  if (OnEditCustomRect) OnEditCustomRect(this, ACol, ARow, ARect);
}

void TKVCustomSkinListe::SurContinuerEdition(const TListCoord& ACellule, TypeToucheDeValidation ATouche,
                                             TListCoord& AOffset) {
  if (EvtSurContinuerEdition) {
    EvtSurContinuerEdition(FGrille, ACellule, ATouche, AOffset);
  } else {
    FGrille->DecalageSuiteEdition(ACellule, ATouche, AOffset);
  }
  FBarreRecherche.ActiverRelance();
}

void TKVCustomSkinListe::SurTerminerEdition() {
  if (EvtSurTerminerEdition) EvtSurTerminerEdition(FGrille);
  FBoutons.MettreAJourBoutons();
}

bool TKVCustomSkinListe::SurTerminerCreation() {
  const bool r = !EvtSurTerminerCreation || EvtSurTerminerCreation(FGrille);
  FBoutons.MettreAJourBoutons();
  return r;
}

// --- The walk over the rows (painting, export, measures, hints)

void TKVCustomSkinListe::SurSauverPointeurs() {
  if (EvtSurSauverPointeurs) EvtSurSauverPointeurs(this);
}

void TKVCustomSkinListe::SurAccederAuPremier(const TListCoord& ACellule) {
  if (EvtSurAccederAuPremier) EvtSurAccederAuPremier(this, ACellule);
}

void TKVCustomSkinListe::SurAvancer(const TListCoord& ACellule) {
  if (EvtSurAvancer) EvtSurAvancer(this, ACellule);
}

void TKVCustomSkinListe::SurRestaurerPointeurs() {
  if (EvtSurRestaurerPointeurs) EvtSurRestaurerPointeurs(this);
}

void TKVCustomSkinListe::SurDessinCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat) {
  if (!OnDrawCell) return;
  TRect R = ARect;
  OnDrawCell(this, ACol, ARow, R, AEtat);
}

void TKVCustomSkinListe::SurIndexationLigne(int32_t ACol, int32_t ARow, TypeIndexation& AType, String& ATexte) {
  if (OnIndexationLigne) OnIndexationLigne(FGrille, ACol, ARow, AType, ATexte);
}

void TKVCustomSkinListe::SurCalculLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) {
  if (OnCalcColWidth) OnCalcColWidth(FGrille, ACol, ALargeur, AAccepte);
}

// --- The grid's properties with the panel's follow-ups

void TKVCustomSkinListe::SetFixedCols(int32_t AValeur) {
  FGrille->SetFixedCols(AValeur);
  RecalculerDisposition();
}

void TKVCustomSkinListe::SetFixedRows(int32_t AValeur) {
  FGrille->SetFixedRows(AValeur);
  FBoutons.MettreAJourBoutons();
}

void TKVCustomSkinListe::SetColCount(int32_t AValeur) {
  FGrille->SetColCount(AValeur);
  FAscH->MettreAJourPlage();
  RecalculerDisposition();
}

void TKVCustomSkinListe::SetColonneCoche(bool AValeur) {
  FGrille->SetColonneCoche(AValeur);
  if (AValeur && FGrille->GetFixedCols() < 1) FGrille->SetFixedCols(1);
  RecalculerDisposition();
}

int32_t TKVCustomSkinListe::GetHauteurPourLignes(int32_t N) const {
  const int32_t L = FGrille->GetListLineWidth();
  return (N - 1) * L + N * FGrille->GetDefaultRowHeight() + 1 + (FAscH->GetVisible() ? FHauteurH : 1);
}

void TKVCustomSkinListe::ViderSelection() {
  FGrille->ViderSelection();
  FBoutons.MettreAJourBoutons();
}

void TKVCustomSkinListe::ViderColonnes() {
  FPartiesFixes.ViderColonnesDroite();
  FGrille->ViderColonnes();
}

// --- Layout measures

bool TKVCustomSkinListe::AscenseurVVisible() const { return FAscV->GetVisible(); }

// --- Menus

TKVPopupMenu* TKVCustomSkinListe::GetPopupMenuListe() {
  if (FMenuListe == nullptr) SetPopupMenuListe(Creer<TKVPopupMenu>(this));
  return FMenuListe;
}

void TKVCustomSkinListe::SetPopupMenuListe(TKVPopupMenu* AMenu) {
  FMenuListe = AMenu;
  FGrille->SetPopupMenu(AMenu);
}

TMenuContextuel* TKVCustomSkinListe::GetMenuContextuel() {
  if (!FMenuContextuel) FMenuContextuel = NouveauRef<TMenuContextuel>(true, GetPopupMenuListe());
  return FMenuContextuel.Get();
}

void TKVCustomSkinListe::SetColonneVisible(const String& ANom, bool AVisible) {
  FGrille->SetColonneAffichee(ANom, AVisible);
  if (!AVisible) RevaliderCurseursTri();
  RecalculerDisposition();
}

String TKVCustomSkinListe::GetNomColonneTri(int32_t AIndex) {
  if (AIndex < 1 || AIndex > 2) return String();
  return FGrille->GetNomColonne(GetCurseurTri(AIndex)->GetNumeroColonne());
}

void TKVCustomSkinListe::SetNomColonneTri(int32_t AIndex, const String& ANom) {
  if (AIndex < 1 || AIndex > 2) return;
  GetCurseurTri(AIndex)->SetNumeroColonne(FGrille->GetNumeroColonne(ANom));
}
