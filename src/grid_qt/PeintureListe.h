// The paint of the grid's picture: the whole picture or only the bands of the
// rows whose look alone changed (a check toggled), the lines, the cells of
// each kind (titles, data cells, total lines with their buttons and texts),
// the creation row, the titles' sort arrows and decorations, and the selection
// marks. A painter's error of our family gives the error cell and the paint
// goes on.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Peinture(): its
// Paint hands the picture to it, and the part reads the grid's state (its
// friend) and draws through the grid's canvas and painters. Everything runs on
// the GUI thread.
//
//   Grille->Peinture().SetLibellesCreation(u"Nouveau"_s, u"Nouveau serveur"_s, 0);
//   Grille->Peinture().SetVoileDesactive(true);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/Chaine.h"
#include "controls/Curseurs.h"
#include "drawing/Controles.h"
#include "grid/InfosCell.h"
#include "grid/TypesListe.h"

class TAbstractInfoColonne;
class TCanvas;
class TOrvikListe;
struct TDrawInfoListe;

class TPeintureListe {
 public:
  explicit TPeintureListe(TOrvikListe& AGrille);
  TPeintureListe(const TPeintureListe&) = delete;
  TPeintureListe& operator=(const TPeintureListe&) = delete;

  // --- What the paint is set to
  // The device pixel ratio the picture is painted at: the window's, unless one is imposed (> 0).
  void SetRatioImage(double ARatio) noexcept { FRatioImage = ARatio; }
  // A disabled grid is veiled in grey when this is set.
  void SetVoileDesactive(bool AValue) noexcept { FVoileDesactive = AValue; }
  // The cursor at rest, and the one over the hint areas of the last paint (crDefault: the cursor at rest).
  TCursor GetNormalCursor() const noexcept { return FNormalCursor; }
  void SetNormalCursor(TCursor AValue) noexcept { FNormalCursor = AValue; }
  TCursor GetHintCursor() const noexcept { return FHintCursor; }
  void SetHintCursor(TCursor AValue) noexcept { FHintCursor = AValue; }
  // The creation line's labels, short and long, and the column they start at.
  void SetLibellesCreation(const String& ACourt, const String& ALong, int32_t AColonne) {
    FLibelleCreationCourt = ACourt;
    FLibelleCreationLong = ALong;
    FColonneLibelleCreation = AColonne;
  }
  int32_t ColonneLibelleCreation() const noexcept { return FColonneLibelleCreation; }
  // The default sort directions when no data source is bound (1 ascending, -1 descending).
  static std::array<int8_t, 2>& SensTrisParDefaut();

  // --- The picture and its row bands
  // The picture (ALigne < 0), or only the band of row ALigne, the rest left as it is.
  void PeindreImage(int32_t ALigne);
  // A row's band in the picture (its cells and the line below them), empty when it is not shown.
  TRect BandeLigne(int32_t ARow);
  // Row ARow's band is painted at the next paint (once however often asked).
  void NoterLigneSale(int32_t ARow);
  // The bands waiting are dropped (the whole picture is painted).
  void OublierLignesSales() noexcept { FLignesSales.clear(); }
  // Paints the bands waiting, each shown again.
  void PeindreLignesSales();
  // Rows waiting for their band's paint; paints of such bands since creation.
  const std::vector<int32_t>& LignesAPeindre() const noexcept { return FLignesSales; }
  int32_t NombrePeinturesLignes() const noexcept { return FNombrePeinturesLignes; }

  // --- The paint's steps
  // The owner's paint step (OnEtapeDessin); true when it painted instead of the grid.
  bool DeclencherEtapeDessin(int32_t AEtape);
  // A paint that failed: the message in the picture and the trace.
  void TracerErreurPeinture(const String& AMessage);
  void DessinerLignes(const TDrawInfoListe& ADrawInfo, bool ADoVert, bool ADoHorz, int32_t ACol, int32_t ARow,
                      int32_t AStartX, int32_t AStartY, int32_t AStopX, int32_t AStopY, TColor AOnColor,
                      TColor AOffColor);
  void DrawCells(const TDrawInfoListe& ADrawInfo, int32_t ACol, int32_t ARow, int32_t AStartX, int32_t AStartY,
                 int32_t AStopX, int32_t AStopY, TColor AColor, TListRQTDrawState AInclure);
  // AInfos (when given) receives the cell's description.
  void DrawDataCell(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow, const TRect& ARect,
                    TListRQTDrawState AEtat, TypeInfosCell* AInfos = nullptr);
  void DrawColumnTitle(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow, const TRect& ARect,
                       TListRQTDrawState AEtat);

  // --- Total lines
  void DrawTotalText(const TRect& ARect, const TypeInfoCumul& ACumul, const TypeInfosCell& AInfos,
                     TListRQTDrawState AEtat);
  void DrawCumulCell(TAbstractInfoColonne* AColonne, const TDrawInfoListe& ADrawInfo, int32_t ACol, int32_t ARow,
                     const TRect& ARect, TListRQTDrawState AEtat, TypeInfoCumul& ACumul, TypeInfosCell& AInfos);
  // The expand button of a total line (highlighted under the mouse); the rectangle left for the text.
  TRect DrawBoutonDeploiement(const TRect& ARect, const TypeInfoCumul& AInfos, TListRQTDrawState AEtat, bool ASurligne);
  TRect DrawBoutonsCumul(const TRect& ARect, const TypeInfoCumul& AInfos, TListRQTDrawState AEtat);
  // One total-line button's glyph in its rectangle (the hover draws it highlighted).
  void DrawBoutonCumul(TCanvas& C, const TRect& R, TListRQTDrawState AEtat, bool ASurligne);

  // --- The creation row, the titles and the selection
  int32_t GetXSeparateurCreation();
  TRect GetRectLigneCreation(const TDrawInfoListe& ADrawInfo);
  void DessinerLigneCreation(const TDrawInfoListe& ADrawInfo);
  // The sort arrow's size and top in a title cell.
  void TailleFlecheTri(const TRect& ARect, int32_t& ATaille, int32_t& AHaut);
  void DessinerFlecheTri(const TRect& ARect, int32_t ANumeroTri);
  void DessinerDecorationsTitres();
  void DessinerMarquesSelection();

 private:
  TOrvikListe& FGrille;
  double FRatioImage = 0;
  bool FVoileDesactive = false;
  TCursor FNormalCursor = crDefault;
  TCursor FHintCursor = crDefault;
  String FLibelleCreationCourt, FLibelleCreationLong;
  int32_t FColonneLibelleCreation = 0;
  std::vector<int32_t> FLignesSales;  // rows whose band is painted at the next paint (InvaliderLigne)
  int32_t FLigneSeule = -1;           // while a band is painted: the only row the cells' pass draws
  int32_t FNombrePeinturesLignes = 0;
};
