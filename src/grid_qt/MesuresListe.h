// The measures the grid's painters share: design pixels (at 96 DPI, zoom level
// 1) brought to the control's DPI and the zoom's height factor, the margins of
// texts and pictures, the squares of pictograms, the width the pictures of a
// cell take, the height of a wrapped text, and the geometry of total lines
// (indentation, the expand button, the buttons after it). They are in Qt's
// device-independent pixels: the device pixel ratio does not change them.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Mesures(); the part
// reads the grid's default row height, character size, fixed columns and
// widths (its friend). Everything runs on the GUI thread.
//
//   const int32_t m = Grille->Mesures().MargeTexte();
//   const int32_t x = R.Left + Grille->Mesures().GetDecalageTexteCumul(LCumul);
#pragma once

#include <cstdint>

#include "base/Chaine.h"
#include "base/TypesGraphiques.h"

class TOrvikListe;
struct TypeInfoCumul;
struct TypeInfosCell;

class TMesuresListe {
 public:
  explicit TMesuresListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TMesuresListe(const TMesuresListe&) = delete;
  TMesuresListe& operator=(const TMesuresListe&) = delete;

  // N design pixels at the control's DPI and the zoom's factor; Zoomer: at the zoom's factor only.
  int32_t ZoomerAuDPI(int32_t N) const;
  int32_t Zoomer(int32_t N) const;
  int32_t MargeTexte() const { return ZoomerAuDPI(4); }
  int32_t MargeImage() const { return ZoomerAuDPI(2); }
  int32_t EcartImages() const { return ZoomerAuDPI(3); }
  // The square of a pictogram at the top left of ARect, one row high less its margin above and below
  // (AGenre 1, 2 and 3: margins of 2, 3 and 4 design pixels; else 1).
  TRect RectPicto(const TRect& ARect, int32_t AGenre) const;
  // The width the pictures of a cell take (left, right and centre lists, with their margins).
  int32_t LargeurCellulePictos(const TypeInfosCell& AInfos) const;
  int32_t HauteurAvecMarges(int32_t H) const;
  static bool TientDansHauteur(const TRect& ARect, int32_t AMarge, int32_t H) {
    return ARect.Height() >= H + 2 * AMarge;
  }
  // The height a text wrapped in ALargeur takes with its margins, at least the default row height; the zoom
  // goes back to level 1 first.
  int32_t HauteurTexte(int32_t ALargeur, const String& ATexte);
  // Total lines.
  int32_t TailleBoutonDeploiement(bool APetit) const;
  int32_t LargeurBoutonCumul() const { return RectPicto(TRect(), 2).Width(); }
  int32_t GetIndentationCumul(const TypeInfoCumul& AInfos, bool AAvecMarge);
  int32_t GetDecalageTexteCumul(const TypeInfoCumul& AInfos);
  int32_t PositionBoutonCumul(const TypeInfoCumul& AInfos, int32_t AIndex);
  int32_t FinBoutonsCumul(const TypeInfoCumul& AInfos);
  // The total line's button under X (cell coordinates); -1 when none.
  int32_t BoutonCumulEnX(const TypeInfoCumul& AInfos, int32_t X);
  bool SurBoutonDeploiement(const TypeInfoCumul& AInfos, int32_t X);

 private:
  TOrvikListe& FGrille;
};
