// The list panel's answers to its grid: what the grid (OrvikListe.h) tells and
// asks its owner (TProprietaireListe), turned into the panel's events (the
// screen's handlers, raised with the panel as sender, or the grid where the
// event's type names it) with the panel's own follow-ups (layout, bars,
// captions, buttons, search bar, sort cursors, fixed parts), and the default
// answer of each event left unassigned.
//
// The panel (SkinListe.h) owns one, reached by TKVCustomSkinListe::Proprietaire(),
// and hands it to the grid it makes; the part reads the panel's fields (the
// panel's friend). The questions a subclass of the panel answers its own way
// reach the panel's virtual of the same name. Everything runs on the GUI thread.
//
//   L->EvtSurRequeteCreation = [](TObjetControle*, const TListCoord& c) { return c.Y > 1; };
//   const bool LPeut = L->Proprietaire().SurRequeteCreation({0, 2});  // what the grid asks
#pragma once

#include <cstdint>
#include <vector>

#include "grid_qt/ProprietaireListe.h"

class TKVCustomSkinListe;

class TProprietaireSkinListe : public TProprietaireListe {
 public:
  explicit TProprietaireSkinListe(TKVCustomSkinListe& APanneau) noexcept : FPanneau(APanneau) {}
  TProprietaireSkinListe(const TProprietaireSkinListe&) = delete;
  TProprietaireSkinListe& operator=(const TProprietaireSkinListe&) = delete;

  TKVCustomSkinListe& Panneau() const noexcept { return FPanneau; }

  // --- Notifications of the grid: the layout, the bars and the captions follow, then the panel's event.
  void PreTopLeftChanged(const TListCoord& AOld, const TListCoord& ANew) override;
  void TopLeftChanged() override;
  void RowCountChanging() override;
  void RowCountChanged() override;
  void RowHeightsChanged() override;
  void ColWidthsChanged() override;
  void SurTailleColonneChangee(int32_t ANumero) override;
  void TailleChangee() override;
  void DoDeploiement(bool ADeployer, uint32_t ANumero) override;
  void RafraichirLibellesEtBoutons() override;
  void SurCreation() override;
  void SurModification() override;
  void SurSuppression() override;

  // --- Selection, keyboard and the screen's requests (unassigned: yes)
  void SelectionChangee() override;
  void SurRequeteSelectionBloc() override;
  bool SurRequeteSelection(const TListCoord& ACellule) override;
  bool SurRequeteCreation(const TListCoord& ACellule) override;
  bool SurRequeteModification(const TListCoord& ACellule) override;
  bool SurRequeteSuppression(const TListCoord& ACellule) override;
  bool SurRequeteDeplacement(const TListCoord& ACellule) override;
  void KeyDown(uint16_t& AKey, TShiftState AShift) override;
  // Ctrl+C copies the list, Ctrl+F opens the search bar.
  void KeyUp(uint16_t AKey, TShiftState AShift) override;
  bool AvecSurParseur() override;
  int32_t SurParseur(const String& AChaine) override;

  // --- Mouse
  // Before the grid handles a press: the selection kind of the cell (OnSelectKind), then OnBeforeMouseDown.
  void DoBeforeMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void DoMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void DoMouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) override;
  void DoMouseMove(TShiftState AShift, int32_t X, int32_t Y) override;
  bool SurAutoriserDeplacementColonne(int32_t AOrigine, int32_t ACible) override;
  void SurColumnMoved(int32_t AFrom, int32_t ATo) override;
  void SurRowMoved(int32_t AFrom, int32_t ATo) override;
  bool AvecSurBoutonCumulClick() override;
  void SurBoutonCumulClick(uint32_t ANumero, TypeBoutonCumul ABouton, const TRect& ARect) override;
  bool AvecSurBoutonCumulHint() override;
  String SurBoutonCumulHint(uint32_t ANumero, TypeBoutonCumul ABouton) override;
  void SurHtmlNodeMouse(bool ARelache, const TListCoord& ACellule, const std::vector<THtmlBlock*>& ABlocs,
                        const std::vector<THtmlInLine*>& AInlines) override;
  void SurHtmlBeforeBrowse(const TListCoord& ACellule, const String& AUrl, bool& AExecuter) override;
  // The sort menu acts on the clicked title's column.
  void SetColonneCliquee(int32_t ANumero) override;
  void InverserCurseurTri(TCurseurTri* ACurseur) override;
  void OuvrirMenuTri(TPoint APoint) override;
  bool HintCelluleListe(int32_t ACol, int32_t ARow, String& AHint) override;
  void SurContextPopup(TPoint APoint, bool& AGere) override;
  String SurDragTitle(const TListCoord& ACellule) override;
  bool DoDragCreate(const TListCoord& AOrigine, TDragControlOrvik* ADrag) override;
  void DoDragInfos(TDragControlOrvik* ADrag, TDragState AEtat, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override;
  void DoDropInfos(TDragControlOrvik* ADrag, TDropTargetInfo ACible, const TListCoord& AOrigine,
                   const TListCoord& ADestination) override;

  // --- Editing walks
  void SurEditCustomRect(int32_t ACol, int32_t ARow, TRect& ARect) override;
  // The screen's next cell, else the grid's own rule; then the relaunch of the search bar.
  bool AvecSurContinuerEdition() override { return true; }
  void SurContinuerEdition(const TListCoord& ACellule, TypeToucheDeValidation ATouche, TListCoord& AOffset) override;
  void SurTerminerEdition() override;
  bool SurTerminerCreation() override;

  // --- Questions
  bool SelectCell(int32_t ACol, int32_t ARow) override;
  bool BarreVerticaleActive() override;
  // While a manager of multi-list exports is set (TKVCustomSkinListe::SetGestionExportCSVMultiListes).
  bool AvecCoordinateurExport() override;

  // --- The search bar (TKVCustomSkinListe::BarreRecherche())
  bool BarreRechercheVisible() override;
  void RelancerRecherche() override;
  void FermerBarreRecherche(bool ARestaurerSelection) override;

  // --- Sort cursors
  int32_t NombreTris() override;
  TCurseurTri* CurseurTri(int32_t AIndex) override;
  void RevaliderCurseursTri() override;
  bool EstColonneFixeDroite(int32_t ANumero) override;
  bool AvecSurAutoriserTri() override;
  bool SurAutoriserTri(const String& ANom) override;
  bool SurAutoriserTriEn(const String& ANom, int32_t X, int32_t Y) override;
  // Ascending on the column.
  void AppliquerCurseurTri(TCurseurTri* ACurseur, int32_t ANumero) override;

  // --- Captions
  void RelayoutBarreHorizontale() override;
  void RafraichirLibelles() override;

  // --- The panel's drawing areas for in-cell primitives (its fixed parts, grid_qt/PartiesFixesListe.h)
  TWinControl* HotePanneau() override;
  TCanvas* CanvasImagePanneau(int32_t AImage) override;
  TCanvas* CanvasEcranPanneau() override;
  bool MiseEnPageEnAttente() override;
  void RafraichirPanneau() override;

  // --- Painting
  void SurSauverPointeurs() override;
  void SurAccederAuPremier(const TListCoord& ACellule) override;
  void SurAvancer(const TListCoord& ACellule) override;
  void SurRestaurerPointeurs() override;
  void SurDessinCellule(int32_t ACol, int32_t ARow, const TRect& ARect, TListRQTDrawState AEtat) override;
  bool SurAutoriserChangerTailleColonne(int32_t ACol, bool ADefaut) override;
  String TexteBarreRecherche() override;
  // The bottom rows follow what the grid painted.
  void ApresPeinture() override;
  void AjusterCouleurs(TJeuxCouleurs& AJeu, TypeCouleursEtatDessin& AEtats) override;
  void SurSelectCustomRect(int32_t ACol, int32_t ARow, TypeCellSelectKind AKind, TypeSelectRectDrawing AEtape,
                           TRect& ARect) override;
  bool AvecSurSelectCustomRect() override;
  void SurSelectKind(int32_t ACol, int32_t ARow, TypeCellSelectKind& AKind) override;

  // --- Export
  void SurIndexationLigne(int32_t ACol, int32_t ARow, TypeIndexation& AType, String& ATexte) override;
  // The manager's text while one is set.
  bool TexteExportMultiListes(String& AText, char16_t ASeparator) override;
  void SurCalculLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) override;
  // The panel's width less the lines between the columns and the vertical bar.
  int32_t LargeurUtileColonnes() override;
  int32_t NombreLignesFixesBas() override;
  const std::vector<TypeFixedCell>* CellulesLigneFixeBas(int32_t ALigne) override;
  int32_t NombreCellulesTitreBas() override;
  const std::vector<TColonneFixeDroite>* ColonnesFixesDroite() override;

 private:
  TKVCustomSkinListe& FPanneau;
};
