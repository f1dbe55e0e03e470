// The grid's mouse: the press point and its click box, the sizing and moving
// of rows and columns by their edges and titles, the selection a click makes
// (with Shift and Ctrl), the title click that sorts, links and HTML content
// under the mouse, the drag of rows (its start, the owner's say over each
// target cell, the scroll near the edges) and the primitives and hints under a
// point. The grid's mouse events (MouseDown, MouseMove, MouseUp) and drag
// steps stay the grid's and go through it.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Souris(); the part
// reads and sets the grid's mouse state (its friend). Everything runs on the
// GUI thread; coordinates are client pixels.
//
//   Grille->Souris().SetSelectionClicDroit(true);
//   const TListCoord& LCible = Grille->Souris().CelluleCible();
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/EtatDrag.h"
#include "drawing/Controles.h"
#include "grid/TypesListe.h"

class TDragControlOrvik;
class TDrawControl;
class TOrvikListe;

class TSourisListe {
 public:
  explicit TSourisListe(TOrvikListe& AGrille);
  TSourisListe(const TSourisListe&) = delete;
  TSourisListe& operator=(const TSourisListe&) = delete;

  // --- The press point and its click box
  // The click box's half side (Qt's drag distance).
  int32_t BoiteClic() const;
  void EffacerPointAppui();
  bool PointAppuiDefini() const;
  // The mouse has left the click box horizontally, vertically; or is still in it.
  bool EcartX(int32_t X) const;
  bool EcartY(int32_t Y) const;
  bool DansBoiteClic(int32_t X, int32_t Y) const;
  // The press ends at a point: whether it was a click (inside the box).
  bool FinAppui(int32_t X, int32_t Y);

  // --- Sizing, moving, selecting and sorting
  // What a press at a point would do: 0 nothing, 1 size row AIndex, 2 size column AIndex (APos the edge,
  // AOfs the offset from it), 3 move a row, 4 move a column.
  void CalcSizingState(int32_t X, int32_t Y, uint8_t& AState, int32_t& AIndex, int32_t& APos, int32_t& AOfs);
  void AppliquerCurseurSizing(int32_t X, int32_t Y);
  void TerminerDeplacement();
  bool PeutDeplacerColonne(int32_t AOrigine, int32_t ACible);
  // Whether a click on the cell may start an edit rather than select (the options and the keys held).
  bool ActionEditionPermise(const TListCoord& C, TShiftState AShift);
  // The selection a click on the cell makes: one row, a range with Shift, a row added or taken with Ctrl.
  void SelectionSouris(const TListCoord& C, TShiftState AShift);
  // A title clicked: the panel sorts by the column or opens its menu.
  void ClicTitre(const String& ANomColonne, int32_t X, int32_t Y);

  // --- Links, HTML content, primitives and hints under the mouse
  void SurvolLiens(int32_t X, int32_t Y);
  // The panel is told of the HTML content of the first drawn document under the point; whether one was hit.
  bool NotifierNoeudsHtml(int32_t X, int32_t Y, const TListCoord& C);
  // The in-cell primitive under a client point whose target's bit is in ACibles.
  TDrawControl* ControleDessinEnXY(int32_t X, int32_t Y, uint8_t ACibles, bool AInclureDesactives);
  // The draw hints of the last paint under a point.
  String HintSousPoint(TPoint P);

  // --- The grid's gesture and drag state
  // 0 normal, 1 row sizing, 2 column sizing, 3 row moving, 4 column moving.
  uint8_t GetEtatGrille() const noexcept;
  // A drag of rows in progress (nil: none).
  TDragControlOrvik* DragEnCours() const noexcept;
  // The cell the drag of rows started from and the cell under it now ((-1, -1): none).
  const TListCoord& CelluleOrigine() const noexcept;
  const TListCoord& CelluleCible() const noexcept;
  // Track the drop position on every move over the same cell.
  void SetSuiviPositionDepot(bool AValue) noexcept;
  // A right click selects the row or cell under it, unless already selected.
  bool GetSelectionClicDroit() const noexcept { return FSelectionClicDroit; }
  void SetSelectionClicDroit(bool AValue) noexcept { FSelectionClicDroit = AValue; }

  // --- Drags of rows
  // Mouse move step 4: the drag object of the rows under the press point, then the drag starts.
  void CommencerDragLignes(int32_t X, int32_t Y);
  // The drag started with the mouse outside the grid: a drag-leave refreshes the feedback.
  void MessageDragQuitte();
  // The owner sets the drag's acceptance, action, overlay and drop line over the target cell.
  void NotifierDragOver(TDragControlOrvik* ADrag, TDragState AEtat);
  // The scroll of a tick of the drag's timer near the grid's edges.
  void DefilerPendantDrag();

 private:
  TOrvikListe& FGrille;
  bool FSelectionClicDroit = false;
};
