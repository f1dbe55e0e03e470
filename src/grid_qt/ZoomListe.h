// The grid's zoom: five levels, each one point of font above the one below.
// Level 1 is the grid as laid out; at the first step away from it the row
// heights are kept, then each is scaled by the zoom's height factor (rows
// below the threshold, two text lines high) or its large factor (the taller
// ones, which also follow the width of the font). Going back to level 1 puts
// the kept heights back. A held export manager forbids zooming.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Zoom(); the part
// reads and writes the grid's heights (its friend). A row height written, the
// default height written while the zoom is not stepping, a change of the
// number of rows or a scale change cancels it.
// Everything runs on the GUI thread.
//
//   Grille->Zoom().ChangerZoom(1);  // one level up (Ctrl and the wheel)
//   const int32_t t = Grille->Zoom().TaillePoliceZoom();
#pragma once

#include <cstdint>
#include <vector>

class TOrvikListe;

class TZoomListe {
 public:
  explicit TZoomListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TZoomListe(const TZoomListe&) = delete;
  TZoomListe& operator=(const TZoomListe&) = delete;

  // Moves the level by ADelta (kept within 1 to 5) and scales the heights; the combos' list closes.
  void ChangerZoom(int32_t ADelta);
  // Back to level 1 with the kept heights.
  void AnnulerZoom();
  // The zoom changes the grid's heights (a height written then does not cancel it).
  bool EnEtape() const noexcept { return FEnEtape; }
  int32_t GetNiveauZoom() const noexcept { return FNiveau; }
  double GetFacteurZoom() const noexcept { return FFacteur; }
  double GetFacteurZoomGrand() const noexcept { return FFacteurGrand; }
  // The height from which a row takes the large factor.
  int32_t GetSeuilZoom() const noexcept { return FSeuil; }
  // The font size of the level (the grid's font size level, plus the zoom).
  int32_t TaillePoliceZoom() const;
  // The drawing canvas's font at the level's size, regular or bold.
  void AppliquerPoliceZoom();
  void AppliquerPoliceGrasZoom();

 private:
  TOrvikListe& FGrille;
  int32_t FNiveau = 1;
  std::vector<int32_t> FHauteursBase;
  double FFacteur = 1.0;
  double FFacteurGrand = 1.0;
  int32_t FSeuil = 0;
  bool FEnEtape = false;
};
