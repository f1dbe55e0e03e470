// The grid's hover and overlays: what the grid draws over its picture without
// painting it again. The mouse's track (row or cell tint, the title's sort
// hint and move tint, the total lines' buttons, the Ctrl crosshair, the
// developer's cell table while Alt is held, the hot state of the primitives
// drawn in the picture) and the feedback of sizing, moving and dropping are
// overlays: drawings kept until the next presentation, each asking the grid to
// present only the zone it covers. Moving inside one cell adds nothing.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Survol(), hands it
// the mouse moves and presents its overlays over the picture; the part reads
// the grid's state (its friend) and draws through its painters. Everything
// runs on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "drawing/Controles.h"
#include "grid/TypesListe.h"

class TAbstractInfoColonne;
class TCanvas;
class TDragControlOrvik;
class TDrawControl;
class TOrvikListe;
struct TDrawInfoListe;

class TSurvolListe {
 public:
  explicit TSurvolListe(TOrvikListe& AGrille);
  TSurvolListe(const TSurvolListe&) = delete;
  TSurvolListe& operator=(const TSurvolListe&) = delete;

  // --- Overlays
  // An overlay over the picture until the next presentation: only its zone is presented again.
  void AjouterSurcouche(const TRect& AZone, std::function<void(TCanvas&)> ADessin);
  // Drops the overlays and presents again the zone they covered; the hovered primitive is forgotten.
  void EffacerSurcouches();
  // Drops them without presenting anything (a paint of the whole picture follows).
  void OublierSurcouches();
  // Overlays are shown: the hover's timer will end them once the mouse has left.
  void MarquerSurcouches();
  // Presents the picture again when overlays were shown (they go, the next track adds its own).
  void RafraichirSurcouches();
  // Draws the overlays, in the order they were added, on the grid's screen canvas.
  void DessinerSurcouches(TCanvas& ACanvas) const;
  int32_t NombreSurcouches() const noexcept { return static_cast<int32_t>(FSurcouches.size()); }
  // The union of the overlays' zones (empty when there is none).
  const TRect& ZoneSurcouches() const noexcept { return FZoneSurcouches; }

  // --- Hover
  // Follows the mouse over the grid (no button held: the tints, hints and buttons; a button held: the
  // overlays go).
  void SuivreSurvol(TShiftState AShift, int32_t X, int32_t Y);
  // Clears the hover state (flags, highlighted rectangle, hovered cell, the hover's timer).
  void DebutPeinture();
  // The hover's timer: the overlays go once the mouse has left the grid.
  void FinSurvol();
  // What the hover shows: 1 direct primitives, 2 a column's overlay, 4 the selection tint, 8 the Ctrl
  // crosshair, 16 a title's sort hint, 32 a total line's button.
  uint8_t DrapeauxSurvol() const noexcept { return FDrapeauxSurvol; }
  // Takes out the Ctrl crosshair's flag; true when it was shown.
  bool RetirerCroix() noexcept;
  const TListCoord& CelluleSurvolee() const noexcept { return FCelluleSurvolee; }
  void OublierCelluleSurvolee() noexcept { FCelluleSurvolee = TListCoord{-1, -1}; }
  // The hot state of the direct primitives (target 1) follows a client point.
  void SurvolerControlesDirects(TPoint APoint);

  // --- Feedback of the mouse's sizing, moving and dropping
  void DessinerRetourDimensionnement();
  void DessinerRetourDeplacement();
  // The drop feedback over the target: the overlay rectangle, its marker or drop line.
  void DessinerRetourDepot(const TDragControlOrvik& ADrag);

 private:
  // The cell diagnostic table over the column under X (the developer's Alt hover).
  void AfficherDiagnostic(TAbstractInfoColonne& AColonne, const TDrawInfoListe& D, int32_t X, int32_t Y);
  void TeinterRect(TCanvas& C, const TRect& R);

  TOrvikListe& FGrille;
  std::vector<std::function<void(TCanvas&)>> FSurcouches;
  TRect FZoneSurcouches;
  bool FSurcouchesDessinees = false;
  uint8_t FDrapeauxSurvol = 0;
  TRect FRectSurvol;
  TDrawControl* FControleSurvole = nullptr;
  TListCoord FCelluleSurvolee{-1, -1};
};
