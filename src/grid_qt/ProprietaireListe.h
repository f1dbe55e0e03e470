// What the grid asks of and tells the list panel that owns it. The panel
// implements it; each operation's default is what the grid does when the panel
// has no handler for it (the answers of a panel without events), so a host
// overrides only what it carries. The grid never owns its panel.
#pragma once

#include <cstdint>

#include <vector>

#include "base/Chaine.h"
#include "controls/ToucheValidation.h"
#include "drawing/Controles.h"
#include "drawing/CouleursControles.h"
#include "grid/TypesListe.h"

class TAbstractInfoColonne;
class TCanvas;
class THtmlBlock;
class THtmlInLine;
class TCurseurTri;
class TOrvikListe;
class TWinControl;

// What the export does with a data cell: adds it, replaces the rest of the line, or replaces the cell.
enum class TypeIndexation : uint8_t { idxAjouter, idxRemplacerLigne, idxRemplacerCellule };
using enum TypeIndexation;

class TProprietaireListe {
 public:
  virtual ~TProprietaireListe() = default;

  // --- Notifications of the grid
  virtual void PreTopLeftChanged(const TListCoord&, const TListCoord&) {}
  // The panel re-lays out, refreshes its scroll bars and raises its event.
  virtual void TopLeftChanged() {}
  virtual void RowCountChanging() {}
  virtual void RowCountChanged() {}
  virtual void RowHeightsChanged() {}
  virtual void ColWidthsChanged() {}
  // The width of the column numbered ANumero changed.
  virtual void SurTailleColonneChangee(int32_t) {}
  // The grid's counts changed.
  virtual void TailleChangee() {}
  virtual void Click() {}
  // A total line (ANumero: its article, 0 for all) was expanded or collapsed.
  virtual void DoDeploiement(bool, uint32_t) {}
  // A data source was bound: captions and buttons follow.
  virtual void RafraichirLibellesEtBoutons() {}
  // A column update bracket, and a column moved by the user's settings.
  virtual void DebutMiseAJourColonnes() {}
  virtual void FinMiseAJourColonnes() {}
  virtual void ColonneDeplacee(int32_t, int32_t) {}

  // The screen's creation, modification and deletion requests.
  virtual void SurCreation() {}
  virtual void SurModification() {}
  virtual void SurSuppression() {}

  // --- Selection, keyboard and the screen's requests
  // The selection changed: the panel raises its selection and information events and repaints.
  virtual void SelectionChangee() {}
  // A range of rows or a block of cells was selected.
  virtual void SurRequeteSelectionBloc() {}
  // Whether a cell (grid coordinates) of an ordinary row may be selected; by default the row's answer.
  virtual bool SurRequeteSelection(const TListCoord& ACellule) { return PeutSelectionnerLigne(ACellule.Y); }
  virtual bool SurRequeteCreation(const TListCoord&) { return true; }
  virtual bool SurRequeteModification(const TListCoord&) { return true; }
  virtual bool SurRequeteSuppression(const TListCoord&) { return true; }
  virtual bool SurRequeteDeplacement(const TListCoord&) { return true; }
  // The panel's key handling, before the grid's (AKey 0: consumed).
  virtual void KeyDown(uint16_t& /*AKey*/, TShiftState) {}
  // After the grid's key release: the panel's short-cuts.
  virtual void KeyUp(uint16_t, TShiftState) {}
  // The screen's own type-ahead: whether it has one, and the data row it finds for the typed text (-1: none).
  virtual bool AvecSurParseur() { return false; }
  virtual int32_t SurParseur(const String&) { return -1; }

  // --- Mouse (the panel's mouse events and the screen's questions)
  virtual void DoBeforeMouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
  virtual void DoMouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
  virtual void DoMouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}
  virtual void DoMouseMove(TShiftState, int32_t, int32_t) {}
  // Whether the column at display index AOrigine may move to ACible.
  virtual bool SurAutoriserDeplacementColonne(int32_t /*AOrigine*/, int32_t /*ACible*/) { return true; }
  virtual void SurColumnMoved(int32_t, int32_t) {}
  virtual void SurRowMoved(int32_t, int32_t) {}
  // A total line's button (its article, the button, its rectangle).
  virtual bool AvecSurBoutonCumulClick() { return false; }
  virtual void SurBoutonCumulClick(uint32_t, TypeBoutonCumul, const TRect&) {}
  virtual bool AvecSurBoutonCumulHint() { return false; }
  virtual String SurBoutonCumulHint(uint32_t, TypeBoutonCumul) { return String(); }
  // The mouse moved over or was released over HTML content of a cell: the block and inline nodes under it.
  virtual void SurHtmlNodeMouse(bool /*ARelache*/, const TListCoord&, const std::vector<THtmlBlock*>&,
                                const std::vector<THtmlInLine*>&) {}
  // Before a hovered link opens (AExecuter false: it does not).
  virtual void SurHtmlBeforeBrowse(const TListCoord&, const String& /*AUrl*/, bool& /*AExecuter*/) {}
  // A title was clicked: the panel records the column's number (-1 unknown).
  virtual void SetColonneCliquee(int32_t) {}
  // The sort cursor's direction flips and the list is sorted again.
  virtual void InverserCurseurTri(TCurseurTri*) {}
  // With two cursors a title click opens the sort menu at a screen point.
  virtual void OuvrirMenuTri(TPoint) {}
  // The panel's hint of a cell; false: the grid's own.
  virtual bool HintCelluleListe(int32_t, int32_t, String&) { return false; }
  // Before the context menu shows (AGere true: the panel showed its own).
  virtual void SurContextPopup(TPoint, bool& /*AGere*/) {}
  // Drags of rows: the caption, the veto, the feedback and the drop.
  virtual String SurDragTitle(const TListCoord&) { return String(); }
  virtual bool DoDragCreate(const TListCoord&, TDragControlOrvik*) { return true; }
  virtual void DoDragInfos(TDragControlOrvik*, TDragState, const TListCoord&, const TListCoord&) {}
  virtual void DoDropInfos(TDragControlOrvik*, TDropTargetInfo, const TListCoord&, const TListCoord&) {}

  // --- Editing walks
  // May change the rectangle of the edited cell.
  virtual void SurEditCustomRect(int32_t, int32_t, TRect&) {}
  // The next cell after an edit ended by a key (offset in columns and rows), when the panel has a handler.
  virtual bool AvecSurContinuerEdition() { return false; }
  virtual void SurContinuerEdition(const TListCoord&, TypeToucheDeValidation, TListCoord&) {}
  virtual void SurTerminerEdition() {}
  // After a pass of the creation line: whether another article is created (no handler: no).
  virtual bool SurTerminerCreation() { return false; }

  // --- Questions
  virtual bool SelectCell(int32_t, int32_t) { return true; }
  // Whether the data row of grid row ARow may be selected.
  virtual bool PeutSelectionnerLigne(int32_t) { return true; }
  virtual bool BarreVerticaleActive() { return true; }
  // A coordinator of multi-list exports holds the zoom.
  virtual bool AvecCoordinateurExport() { return false; }

  // --- The search bar
  virtual bool BarreRechercheVisible() { return false; }
  virtual void RelancerRecherche() {}
  virtual void FermerBarreRecherche(bool /*ARestaurerSelection*/) {}

  // --- Sort cursors (0 to 2)
  virtual int32_t NombreTris() { return 0; }
  virtual TCurseurTri* CurseurTri(int32_t) { return nullptr; }
  // After a column was hidden, each cursor re-applies its column.
  virtual void RevaliderCurseursTri() {}
  virtual bool EstColonneFixeDroite(int32_t) { return false; }
  // The screen's veto on a sort column; false when the panel has no handler.
  virtual bool AvecSurAutoriserTri() { return false; }
  virtual bool SurAutoriserTri(const String&) { return true; }
  // The same with the client point of the click.
  virtual bool SurAutoriserTriEn(const String& ANom, int32_t /*X*/, int32_t /*Y*/) { return SurAutoriserTri(ANom); }
  // Sorts the list again with the cursor on the column numbered ANumero, ascending.
  virtual void AppliquerCurseurTri(TCurseurTri*, int32_t) {}

  // --- Captions
  virtual void RelayoutBarreHorizontale() {}
  virtual void RafraichirLibelles() {}

  // --- The panel's drawing areas for in-cell primitives (targets 2 and 3)
  virtual TWinControl* HotePanneau() { return nullptr; }
  // The panel's first (1) or second (2) extra picture's canvas, prepared on demand.
  virtual TCanvas* CanvasImagePanneau(int32_t) { return nullptr; }
  virtual TCanvas* CanvasEcranPanneau() { return nullptr; }
  virtual bool MiseEnPageEnAttente() { return false; }
  virtual void RafraichirPanneau() {}

  // --- Painting
  // The owner's own row pointer, for lists whose columns read the owner's
  // current record: saved, set on the first data row, advanced row by row,
  // restored (the paint pass and the export walk the rows this way).
  virtual void SurSauverPointeurs() {}
  virtual void SurAccederAuPremier(const TListCoord&) {}
  virtual void SurAvancer(const TListCoord&) {}
  virtual void SurRestaurerPointeurs() {}
  // After each cell the grid drew.
  virtual void SurDessinCellule(int32_t, int32_t, const TRect&, TListRQTDrawState) {}
  // Whether the last title shows its sizing edge (ADefaut: the grid's answer).
  virtual bool SurAutoriserChangerTailleColonne(int32_t, bool ADefaut) { return ADefaut; }
  // The x of the panel's vertical separator over the grid (0: none).
  virtual int32_t PositionSeparateur() { return 0; }
  // The search bar's text while it shows (the words the painters highlight).
  virtual String TexteBarreRecherche() { return String(); }
  // Before a paint the panel refreshes its own parts; after it, it is told.
  virtual void AvantPeinture() {}
  virtual void ApresPeinture() {}
  // After the grid applied a colour set (at its first paint, again when the theme changes): the
  // panel may change the set and the state-colour table the grid keeps (nothing here).
  virtual void AjusterCouleurs(TJeuxCouleurs&, TypeCouleursEtatDessin&) {}
  // The selection marks of a row in the fixed column; an empty rectangle back stops every mark.
  virtual void SurSelectCustomRect(int32_t, int32_t, TypeCellSelectKind, TypeSelectRectDrawing, TRect&) {}
  // Whether the panel has a handler for the selection marks (the hover asks it only then).
  virtual bool AvecSurSelectCustomRect() { return false; }
  // The kind of selection the hover shows over a cell.
  virtual void SurSelectKind(int32_t, int32_t, TypeCellSelectKind&) {}

  // --- Export
  // The export's per-cell question on a data row (ARow from 0).
  virtual void SurIndexationLigne(int32_t, int32_t, TypeIndexation&, String&) {}
  // A manager that exports several lists as one text: true with its text.
  virtual bool TexteExportMultiListes(String&, char16_t) { return false; }
  // The optimal width asked of the screen first (AAccept false: the width as left).
  virtual void SurCalculLargeurColonne(int32_t, int32_t&, bool&) {}
  // The room the panel gives its columns (its width minus its borders); negative: the grid's width.
  virtual int32_t LargeurUtileColonnes() { return -1; }

  // Fixed bottom rows and fixed right columns of the panel, cells by grid column or row.
  struct TypeFixedCell {
    TRect Rect;
    TRect TitleRect;
  };
  struct TColonneFixeDroite {
    TAbstractInfoColonne* InfoColonne = nullptr;
    int32_t FooterCellCnt = 0;
    std::vector<TypeFixedCell> Cells;
  };
  virtual int32_t NombreLignesFixesBas() { return 0; }
  virtual const std::vector<TypeFixedCell>* CellulesLigneFixeBas(int32_t) { return nullptr; }
  virtual int32_t NombreCellulesTitreBas() { return 0; }
  virtual const std::vector<TColonneFixeDroite>* ColonnesFixesDroite() { return nullptr; }
};
