// The grid's paint pass: the off-screen picture at the screen's pixel ratio,
// the lines and cells of the four areas, the creation line, the title
// decorations, the in-cell primitives and the veil of a disabled grid; the
// per-cell step (titles, data cells, total lines, error cells); and the
// presentation of the picture with the type-ahead frame over it. The grid's
// Paint and presentation come first, then its paint part (TPeintureListe).
#include "PeintureListe.h"

#include <QPainter>
#include <algorithm>
#include <utility>

#include "base/Chaine.h"
#include "base/OptionsLibrairies.h"
#include "base/TexteLocale.h"
#include "drawing/CouleursTSL.h"
#include "drawing/DebuggerListeImage.h"
#include "drawing/PontQt.h"
#include "drawing/PrimitivesLissees.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// The pass

void TOrvikListe::EffacerFond(TCanvas&) {}

// Two routes end in PresenterImage. While FPresentationEnCours is set, the existing picture is
// kept and just the rows noted by InvaliderLigne are redrawn into it. Otherwise the whole picture
// is rebuilt, between step 0 and step 2 of OnEtapeDessin.
void TOrvikListe::Paint() {
  ++FNombrePresentations;
  if (FPresentationEnCours) {
    FPeinture.PeindreLignesSales();
    PresenterImage();
    return;
  }
  ++FNombrePeintures;
  // Cleared before the drawing starts, not after it, so that a request raised while painting is
  // not wiped at the end. The noted rows can be dropped for the same pass, since the full picture
  // covers them.
  FImageSale = false;
  FPeinture.OublierLignesSales();
  // A new paint ends the hover state (its timer included).
  FSurvol.OublierSurcouches();
  FSurvol.DebutPeinture();
  try {
    // True means the handler asked to stop: the grid's drawing and step 2 are both skipped, yet
    // the picture as it stands is still presented below.
    if (!FPeinture.DeclencherEtapeDessin(0)) {
      PeindreGrille();
      FPeinture.DeclencherEtapeDessin(2);
    }
  } catch (const Exception& E) {
    // Nothing leaves the paint: the fault is traced once and the picture shown as it is.
    if (EstGraveNePasIgnorer(E)) throw;
    FPeinture.TracerErreurPeinture(E.Message());
  } catch (const std::exception& E) {
    FPeinture.TracerErreurPeinture(Utf8VersChaine(E.what()));
  }
  PresenterImage();
}

// Asks for one row to be redrawn without a full paint. The row is noted and its band is requested;
// the drawing itself waits for Paint, which calls PeindreLignesSales. A hidden, scrolled-out or
// out-of-range row has an empty band and is ignored.
void TOrvikListe::InvaliderLigne(int32_t ARow) {
  if (FImageSale) return;  // the whole picture is painted again anyway
  const TRect B = FPeinture.BandeLigne(ARow);
  if (B.IsEmpty()) return;
  FPeinture.NoterLigneSale(ARow);
  DemanderPresentation(B);
}

// The value -1 stands for the whole picture; a value of 0 or more would paint the band of that
// row.
void TOrvikListe::PeindreGrille() { FPeinture.PeindreImage(-1); }

// ---------------------------------------------------------------------------
// Lines

// ---------------------------------------------------------------------------
// Cells

void TOrvikListe::DrawCell(const TDrawInfoListe& D, int32_t ACol, int32_t ARow, const TRect& ARect,
                           TListRQTDrawState AEtat, TypeInfosCell& AInfos) {
  if (TDiagnosticsListe::EspionPeintures()) FDiagnostics.DebuterCellule(ACol, ARow);
  TCanvas& C = *GetCanvasDessin();
  try {
    if (TAbstractInfoColonne* LColonne = FTablesColonnes.ColonneAffichee(ACol)) {
      // The creation line is the last fixed row, so it must be tested before the general test for
      // title rows, which it would also pass. With two fixed rows and AvecCreation, row 0 is a
      // title and row 1 is the creation line.
      if (FTailles.GetRQTOptions().Contient(AvecCreation) && ARow == FTailles.GetFixedRows() - 1) {
        C.Font().Assign(Font());
        TRect R = ARect;
        LColonne->DessinerCelluleCreation(ACol, ARow, R, AEtat);
      } else if (ARow < FTailles.GetFixedRows()) {
        FZoom.AppliquerPoliceZoom();
        FPeinture.DrawColumnTitle(LColonne, ACol, ARow, ARect, AEtat);
        // The last visible column gets a closing line at its right edge when the user may resize
        // it. The line stays inside the grid: with a boundary of 300 and a cell ending at 320, it
        // is drawn at x = 299.
        if (ACol == D.LastVisibleCol && FTailles.GetOptions().Contient(goColSizing) &&
            FListe->SurAutoriserChangerTailleColonne(ACol, ACol >= FTailles.GetFixedCols()) &&
            !FPeintres.EstEnExport()) {
          const int32_t x = std::min(D.HorzGridBoundary, ARect.Right) - 1;
          C.Pen().SetColor(FLineColor);
          C.Pen().SetWidth(1);
          C.MoveTo(x, ARect.Top);
          C.LineTo(x, ARect.Bottom);
        }
      } else {
        FZoom.AppliquerPoliceZoom();
        TypeInfoCumul LCumul;
        // InfosCumul decides between the two kinds of body row. LCumul is passed on only when it
        // answers true; otherwise the row is drawn as plain data and AInfos receives the
        // description of the cell.
        if (InfosCumul(ACol, ARow, LCumul, AInfos))
          FPeinture.DrawCumulCell(LColonne, D, ACol, ARow, ARect, AEtat, LCumul, AInfos);
        else
          FPeinture.DrawDataCell(LColonne, ACol, ARow, ARect, AEtat, &AInfos);
      }
    }
    // Called after the cell's own drawing, so the handler paints over it. It also runs when no
    // column is displayed at ACol.
    FListe->SurDessinCellule(ACol, ARow, ARect, AEtat);
  } catch (const Exception& E) {
    // DrawColumnTitle and DrawDataCell absorb ordinary faults themselves, so what arrives here
    // comes from the other steps, or is grave, or happened during an export. The cell turns red
    // except in the last two cases, and the fault goes on in every case, which ends the walk of
    // DrawCells.
    if (!EstGraveNePasIgnorer(E) && !FPeintres.EstEnExport()) {
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(clRed);
      C.FillRect(ARect);
    }
    throw;
  }
  if (TDiagnosticsListe::EspionPeintures() && !FPeintres.EstEnExport()) FDiagnostics.DessinerCompteEspion(ARect);
}

// ---------------------------------------------------------------------------
// Total lines

// ---------------------------------------------------------------------------
// Title rows and the creation line

int32_t TOrvikListe::HauteurEnTete(const TDrawInfoListe& D) {
  // Height of the title rows without the creation line or the grid line that closes them. With a
  // boundary of 46, lines of 1 and a creation row of 24, the result is 45, then 45 - 25 = 20.
  int32_t h = D.VertFixedBoundary - D.VertLineWidth;
  if (FTailles.GetRQTOptions().Contient(AvecCreation) && FTailles.GetFixedRows() > 0)
    h -= FTailles.GetRowHeights(FTailles.GetFixedRows() - 1) + D.VertLineWidth;
  return h;
}

// ---------------------------------------------------------------------------
// Selection marks, presentation

void TOrvikListe::PresenterImage() {
  // The picture goes first, then the search frame, the edit frame and the hover overlays on top.
  // These three are drawn on the screen canvas and not in FBitmap, so showing the picture again is
  // enough to remove them.
  TCanvas& LEcran = Canvas();
  if (LEcran.Peintre() == nullptr) {
    // Qt draws a widget in its paint event only: the overlays go, their zone is shown again.
    FSurvol.EffacerSurcouches();
    return;
  }
  LEcran.Draw(0, 0, *FBitmap);
  FPeintres.DessinerCadreRecherche(LEcran);
  FEdition.DessinerCadreEdition(LEcran);
  FSurvol.DessinerSurcouches(LEcran);
}

// ---------------------------------------------------------------------------
// The picture's paint (TPeintureListe)

TPeintureListe::TPeintureListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

// One pair shared by all grids and returned by reference, so a change made by a caller affects
// each of them. Index 0 serves sort 1 and index 1 sort 2; the value 1 gives the upward triangle in
// DessinerFlecheTri.
std::array<int8_t, 2>& TPeintureListe::SensTrisParDefaut() {
  static std::array<int8_t, 2> LSens{1, 1};
  return LSens;
}

// Repeated requests for the same row are merged, so PeindreLignesSales draws it once. The rows
// keep the order in which they were first noted.
void TPeintureListe::NoterLigneSale(int32_t ARow) {
  if (std::find(FLignesSales.begin(), FLignesSales.end(), ARow) == FLignesSales.end()) FLignesSales.push_back(ARow);
}

// The answer is the reverse of the handler's flag: true means stop. Without a handler, or when the
// handler leaves the flag alone, the paint goes on. Step 0 comes before the drawing, step 1 after
// the background is filled, and step 2 at the end, where the answer is ignored.
bool TPeintureListe::DeclencherEtapeDessin(int32_t AEtape) {
  if (!FGrille.OnEtapeDessin) return false;
  bool LContinuer = true;
  FGrille.OnEtapeDessin(&FGrille, AEtape, LContinuer);
  return !LContinuer;
}

// A fault in a cell would come back with each repaint; once the flag is set, later messages are
// dropped so that the log is not flooded.
void TPeintureListe::TracerErreurPeinture(const String& AMessage) {
  if (FGrille.FErreurTracee) return;
  FGrille.FErreurTracee = true;
  qWarning("grid paint: %s", ChaineVersUtf8(AMessage).c_str());
}

// Gives the strip of the picture that belongs to a row, or an empty rectangle when there is
// nothing to show. It serves both as the zone to present and as the clip of a band's paint, so the
// two must keep the same extent.
TRect TPeintureListe::BandeLigne(int32_t ARow) {
  if (ARow < 0 || ARow >= FGrille.FTailles.GetRowCount() || FGrille.FTailles.GetColCount() == 0 ||
      FGrille.FTailles.GetRowHeights(ARow) <= 0)
    return TRect();
  // Only the top and bottom of this cell matter; the column is just one that is on display.
  const TRect R = FGrille.CellRect(FGrille.Position().GetLeftCol(), ARow, true);
  if (R.Bottom <= R.Top) return TRect();
  TDrawInfoListe D;
  FGrille.CalcDrawInfo(D);
  // The strip spans the wider of the widget and the picture, so the area to the right of the
  // columns is included, as is the grid line under the row. A row from 40 to 60 with a line of 1
  // gives a strip from 40 to 61.
  return TRect(0, R.Top, std::max(FGrille.GetWidth(), FGrille.FBitmap->GetWidth()), R.Bottom + D.VertLineWidth);
}

// Redraws the noted rows into the existing picture, one clipped PeindreImage per row, inside a
// single pair of steps 0 and 2. When the picture is marked to redo, the list is left as it is,
// because the full paint will clear it.
void TPeintureListe::PeindreLignesSales() {
  if (FLignesSales.empty() || FGrille.FImageSale) return;
  // The list is emptied before the loop: a row noted by a handler during the drawing goes into the
  // fresh list for the next pass, and the vector being walked is not modified.
  const std::vector<int32_t> LLignes = std::exchange(FLignesSales, {});
  try {
    if (DeclencherEtapeDessin(0)) return;
    for (const int32_t r : LLignes) PeindreImage(r);
    ++FNombrePeinturesLignes;
    DeclencherEtapeDessin(2);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    TracerErreurPeinture(E.Message());
  } catch (const std::exception& E) {
    TracerErreurPeinture(Utf8VersChaine(E.what()));
  }
}

// Draws either everything (-1) or the band of one row. Both follow the same path: prepare colours
// and primitives, measure, size the picture, fill, then lines, cells, decorations, primitives,
// marks and veil. A band differs by its clip and by FLigneSeule, which makes DrawCells pass over
// the other rows.
void TPeintureListe::PeindreImage(int32_t ALigne) {
  if (FGrille.FDessinSuspendu) return;
  // A band is painted over the picture of the last full paint, in its clip: the picture must have
  // the same size, pixel ratio and colours, else the whole picture is painted again.
  const bool LBande = ALigne >= 0;
  const TRect LZone = LBande ? BandeLigne(ALigne) : TRect();
  if (LBande && LZone.IsEmpty()) return;
  // After a theme change the rest of the picture still has the old colours; a single row in the
  // new ones would clash, so a full paint is requested instead.
  if (LBande && FGrille.FSombreApplique != (EstModeSombre() ? 1 : 0)) {
    FGrille.Invalidate();
    return;
  }
  // A paint started while another is running is counted here.
  if (FGrille.FEnPeinture) ++FGrille.FReentreePeinture;
  FGrille.FEnPeinture = true;
  // Runs on each way out from here on, the early return for a picture of the wrong size and
  // exceptions included, so the grid is not left marked as painting.
  const auto LFin = SurSortie([this] {
    FGrille.FEnPeinture = false;
    FGrille.FReentreePeinture = 0;
  });
  // Worked out once per pass and kept in a field, because DrawCells reads it for each selected
  // cell.
  FGrille.FCouleurSelection = FGrille.Teintes().CouleurFondSelection();
  FGrille.FPeintres.PreparerMotsRecherche();
  FGrille.FCanvasPersonnalise = nullptr;
  if (LBande) {
    // The band's primitives and hints are those its cells draw again.
    for (const TRef<TDrawControl>& c : FGrille.FPrimitives.Controles())
      if (FGrille.FPrimitives.CibleControle(c.Get()) == 0 && LZone.Contains(c->GetPosition())) c->SetVisible(false);
    FGrille.FPeintres.OublierHintsDans(LZone);
  } else {
    // A full paint hides the primitives first; those still needed are shown again by the cells
    // that use them, and DessinerControlesDessin draws them at the end. Without this, primitives
    // of rows scrolled away would remain in view.
    FGrille.FPrimitives.MasquerControlesDessin();
    if (OptionsLibrairies().debug) FGrille.FPrimitives.SupprimerControlesDeClasse<THtmlDebugButton>();
    FGrille.FPeintres.OublierDocumentsHtml();
    FGrille.FPeintres.OublierHints();
  }
  // The first paint (the owner is complete) and a change of theme apply the colour set again.
  if (const int8_t LSombre = EstModeSombre() ? 1 : 0; FGrille.FSombreApplique != LSombre) {
    // A band has already been turned away by the theme test above, so this branch belongs to the
    // full paint.
    FGrille.FSombreApplique = LSombre;
    // The colour set is copied into a temporary before being applied, so the call does not read
    // from the object it is changing.
    FGrille.Teintes().AppliquerJeuCouleurs(TJeuxCouleurs(FGrille.Teintes().GetJeuCouleurs()));
    // This paint already uses the colours applied: the picture is not left to redo (a full paint
    // would drop the overlays a gesture adds before the next one).
    FGrille.FImageSale = false;
  }
  // Comes before CalcDrawInfo, so that a size or position changed by this hook is taken into
  // account in the measures used for the rest of the pass.
  FGrille.FListe->AvantPeinture();

  TDrawInfoListe D;
  FGrille.CalcDrawInfo(D);
  FGrille.MesurerCaractere();
  const int32_t W = FGrille.FGeometrie.GetLargeurUtile(D);
  // The picture has the screen's pixels: drawn in client coordinates, it is shown pixel for pixel.
  const double LRatio = FRatioImage > 0 ? FRatioImage : FGrille.devicePixelRatioF();
  // The picture is at least as wide as the widget, and wider when the useful width exceeds it: a
  // widget of 800 with W = 1000 gives 1000. The clamp keeps out negative sizes and caps both
  // dimensions at 65535. The height follows the widget alone.
  const int32_t LLargeur = std::clamp(std::max(FGrille.GetWidth(), W), 0, 65535);
  const int32_t LHauteur = std::clamp(FGrille.GetHeight(), 0, 65535);
  // Resizing would lose the rows already drawn, and the band would be left alone in a new picture.
  // The band gives up and a full paint is requested.
  if (LBande && (FGrille.FBitmap->GetRatioPixels() != LRatio || FGrille.FBitmap->GetWidth() != LLargeur ||
                 FGrille.FBitmap->GetHeight() != LHauteur)) {
    FGrille.Invalidate();
    return;
  }
  // The ratio and the size are touched only when they differ, which spares a new picture at each
  // paint.
  if (FGrille.FBitmap->GetRatioPixels() != LRatio) FGrille.FBitmap->SetRatioPixels(LRatio);
  if (FGrille.FBitmap->GetWidth() != LLargeur || FGrille.FBitmap->GetHeight() != LHauteur)
    FGrille.FBitmap->SetSize(LLargeur, LHauteur);
  TCanvas& C = FGrille.FBitmap->Canvas();
  // Saves the canvas state so that the clip set for the band can be undone at the end; a full
  // paint sets no clip and has nothing to restore.
  const int32_t LNiveau = LBande ? C.SaveDC() : 0;
  if (LBande) C.IntersectClipRect(LZone);
  // DrawCells reads this field to know which row to draw; -1 means no restriction. The guard below
  // puts it back to -1 and removes the clip, even when a cell throws.
  FLigneSeule = ALigne;
  const auto LFinBande = SurSortie([&] {
    FLigneSeule = -1;
    if (LBande) C.RestoreDC(LNiveau);
  });
  C.Font().Assign(FGrille.Font());
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FGrille.FCouleurFond);
  // The rectangle covers the whole picture in both modes; for a band, the clip limits the fill to
  // its own strip.
  C.FillRect(TRect(0, 0, LLargeur, LHauteur));

  // A handler that stops at step 1 replaces the lines, cells, creation line and title decorations.
  // The primitives, selection marks, ApresPeinture and the veil still follow.
  if (!DeclencherEtapeDessin(1)) {
    const TColor LFond = FGrille.GetColor();
    const bool LFixeV = FGrille.FTailles.GetOptions().Contient(goFixedVertLine),
               LFixeH = FGrille.FTailles.GetOptions().Contient(goFixedHorzLine);
    const bool LV = FGrille.FTailles.GetOptions().Contient(goVertLine),
               LH = FGrille.FTailles.GetOptions().Contient(goHorzLine);
    // The four areas are the fixed corner, the fixed rows over the scrolling columns, the fixed
    // columns beside the scrolling rows, and the body. The scrolling parts start at LeftCol and
    // TopRow; the fixed parts start at 0. DrawCells is called below in the same order.
    DessinerLignes(D, LFixeV, LFixeH, 0, 0, 0, 0, D.HorzFixedBoundary, D.VertFixedBoundary, FGrille.FFixedLineColor,
                   FGrille.FFixedColor);
    DessinerLignes(D, LFixeV, LFixeH, FGrille.Position().GetLeftCol(), 0, D.HorzFixedBoundary, 0, W,
                   D.VertFixedBoundary, FGrille.FFixedLineColor, FGrille.FFixedColor);
    DessinerLignes(D, LFixeV, LFixeH, 0, FGrille.Position().GetTopRow(), 0, D.VertFixedBoundary, D.HorzFixedBoundary,
                   D.VertGridBoundary, FGrille.FFixedLineColor, FGrille.FFixedColor);
    // A line option that is off does not skip the stroke: the line is drawn in the last colour
    // given, here the grid's background, so that the gap between cells is covered.
    DessinerLignes(D, LV, LH, FGrille.Position().GetLeftCol(), FGrille.Position().GetTopRow(), D.HorzFixedBoundary,
                   D.VertFixedBoundary, W, D.VertGridBoundary, FGrille.FLineColor, LFond);
    const TListRQTDrawState LFixe{TRQTDrawState::gdFixed, TRQTDrawState::gdNotEditable};
    // The cells come after the lines on purpose: DrawCells enlarges the rectangle of a column
    // without lines or borders to cover the strokes beside it.
    DrawCells(D, 0, 0, 0, 0, D.HorzFixedBoundary, D.VertFixedBoundary, FGrille.FFixedColor, LFixe);
    DrawCells(D, FGrille.Position().GetLeftCol(), 0, D.HorzFixedBoundary, 0, D.HorzLimit, D.VertFixedBoundary,
              FGrille.FFixedColor, LFixe);
    DrawCells(D, 0, FGrille.Position().GetTopRow(), 0, D.VertFixedBoundary, D.HorzFixedBoundary, D.VertGridBoundary,
              FGrille.FFixedColor, LFixe);
    DrawCells(D, FGrille.Position().GetLeftCol(), FGrille.Position().GetTopRow(), D.HorzFixedBoundary,
              D.VertFixedBoundary, D.HorzLimit, D.VertGridBoundary, LFond, TListRQTDrawState());
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(FGrille.FCouleurFond);
    // The zones outside the cells are filled again, which wipes what a partly visible cell drew
    // beyond the edge. With W = 500 in a widget of 800, the strip from 500 to 800 is cleared
    // beside the rows, then the full width below the last row.
    if (W < FGrille.GetWidth()) C.FillRect(TRect(W, 0, FGrille.GetWidth(), D.VertGridBoundary));
    if (D.VertGridBoundary < FGrille.GetHeight())
      C.FillRect(TRect(0, D.VertGridBoundary, LLargeur, FGrille.GetHeight()));
    const bool LCreation = FGrille.FTailles.GetRQTOptions().Contient(AvecCreation);
    // Clears the part of the creation row to the left of its separator. The fill stops one line
    // width short of L.Left.
    if (LCreation && (FColonneLibelleCreation > 0 || FGrille.FTailles.GetColonneCoche())) {
      const TRect L = GetRectLigneCreation(D);
      if (!L.IsEmpty()) C.FillRect(TRect(0, L.Top, L.Left - D.HorzLineWidth, L.Bottom));
    }
    // Zero or a negative position means that there is no separator to draw.
    if (const int32_t X = FGrille.FListe->PositionSeparateur(); X > 0) {
      C.Pen().SetColor(FGrille.FLineColor);
      C.Pen().SetWidth(1);
      C.MoveTo(X, 0);
      C.LineTo(X, FGrille.GetHeight());
    }
    // Drawn after the cells because it fills the creation row from the separator to the right
    // edge, over what the cells left there.
    if (LCreation) DessinerLigneCreation(D);
    // The decorations need a real title row. With one fixed row and AvecCreation, that row is the
    // creation line, so nothing is decorated; with two, row 0 is a title and is decorated.
    if (FGrille.FTailles.GetFixedRows() > 0 && !(FGrille.FTailles.GetFixedRows() == 1 && LCreation))
      DessinerDecorationsTitres();
  }
  if (OptionsLibrairies().debug) FGrille.FPrimitives.CreerBoutonsDebugHtml();
  // The primitives wait until the cells are finished, so that no neighbouring cell's fill covers
  // them. The selection marks then tint what lies beneath them, primitives included.
  FGrille.FPrimitives.DessinerControlesDessin();
  DessinerMarquesSelection();
  // The hook that follows finds the brush in the grid's background colour, whatever the marks left
  // behind.
  C.Brush().SetColor(FGrille.FCouleurFond);
  FGrille.FListe->ApresPeinture();
  // The veil must be last to cover the whole drawing. It does not build up when a single row is
  // redrawn: the band's background is filled anew first, and the clip keeps the veil off the other
  // rows.
  if (!FGrille.GetEnabled() && FVoileDesactive)
    RemplirRectAlpha(C, 80, TRect(0, 0, FGrille.GetWidth(), FGrille.GetHeight()), clNone, clSilver);
}

// Draws the grid lines of one area, which starts at column ACol and row ARow. The two lambdas hold
// the two directions so that their order can be chosen at the end. An area without width or
// height, or a grid without line widths, draws nothing.
void TPeintureListe::DessinerLignes(const TDrawInfoListe& D, bool ADoVert, bool ADoHorz, int32_t ACol, int32_t ARow,
                                    int32_t AStartX, int32_t AStartY, int32_t AStopX, int32_t AStopY, TColor AOnColor,
                                    TColor AOffColor) {
  if ((D.HorzLineWidth <= 0 && D.VertLineWidth <= 0) || AStartX == AStopX || AStartY == AStopY) return;
  TCanvas& C = *FGrille.GetCanvasDessin();
  C.Pen().SetWidth(std::max(D.HorzLineWidth, 1));
  auto Verticales = [&] {
    if (D.HorzLineWidth <= 0 || ACol >= FGrille.FTailles.GetColCount()) return;
    C.Pen().SetColor(ADoVert ? AOnColor : AOffColor);
    int32_t c = ACol;
    // A stroke is centred in the gap that follows its column. From 0, with columns of 50 and 30
    // and a line of 1, the strokes fall at x = 50 and x = 81, while DrawCells places the second
    // cell from 51 to 81.
    int32_t x = AStartX + FGrille.FTailles.GetColWidths(c) + D.HorzLineWidth / 2;
    while (x <= AStopX) {
      C.MoveTo(x, AStartY);
      C.LineTo(x, AStopY);
      // The count is tested before the next width is read, so no column past the last one is
      // queried.
      if (++c >= FGrille.FTailles.GetColCount()) break;
      x += FGrille.FTailles.GetColWidths(c) + D.HorzLineWidth;
    }
  };
  auto Horizontales = [&] {
    if (D.VertLineWidth <= 0) return;
    // Zero-height rows at the start are passed over, since the first line belongs under the first
    // row that has a height.
    int32_t r = ARow;
    while (r < FGrille.FTailles.GetRowCount() - 1 && FGrille.FTailles.GetRowHeights(r) <= 0) ++r;
    if (r >= FGrille.FTailles.GetRowCount()) return;
    C.Pen().SetColor(ADoHorz ? AOnColor : AOffColor);
    // The segments: one per displayed column that draws lines, else the whole width.
    std::vector<std::pair<int32_t, int32_t>> LSegments;
    if (FGrille.TablesColonnes().ColonnesAffichees().Count() > 0) {
      // Records the horizontal extent of a column when it draws lines and its left edge lies in
      // this area; the check column is left out. The comparison on g + 1 keeps the areas apart:
      // with a fixed boundary at 101, a column at g = 101 is refused by the corner (102 > 101) and
      // accepted by the scrolling part.
      auto Ajouter = [&](int32_t c, int32_t g) {
        TAbstractInfoColonne* d = FGrille.TablesColonnes().ColonneAffichee(c);
        if (d == nullptr || !d->DrawLines || (c == 0 && FGrille.FTailles.GetColonneCoche())) return;
        if (g + 1 >= AStartX && g + 1 <= AStopX) LSegments.emplace_back(g, g + FGrille.FTailles.GetColWidths(c));
      };
      // The walk covers the fixed columns, then jumps to LeftCol, whatever the area being drawn,
      // so that g is the true position on screen. Ajouter keeps those that belong to the area.
      int32_t g = 0;
      for (int32_t c = 0; c < FGrille.FTailles.GetFixedCols() && c < FGrille.FTailles.GetColCount(); ++c) {
        Ajouter(c, g);
        g += FGrille.FTailles.GetColWidths(c) + D.HorzLineWidth;
      }
      for (int32_t c = FGrille.Position().GetLeftCol(); c < FGrille.FTailles.GetColCount() && g <= AStopX; ++c) {
        Ajouter(c, g);
        g += FGrille.FTailles.GetColWidths(c) + D.HorzLineWidth;
      }
    } else {
      LSegments.emplace_back(AStartX, AStopX);
    }
    int32_t y = AStartY + FGrille.FTailles.GetRowHeights(r) + D.VertLineWidth / 2;
    while (y <= AStopY) {
      for (const auto& s : LSegments) {
        // The stroke runs on by one line width to reach the start of the next column, so that
        // neighbouring segments join without a hole at the crossing.
        C.MoveTo(s.first, y);
        C.LineTo(s.second + D.HorzLineWidth, y);
      }
      if (++r >= FGrille.FTailles.GetRowCount()) break;
      const int32_t h = FGrille.FTailles.GetRowHeights(r);
      // A zero-height row adds neither its height nor a line, as in DrawCells, so strokes and
      // cells stay aligned; its stroke merely falls on the previous one.
      if (h > 0) y += h + D.VertLineWidth;
    }
  };
  // The direction drawn last wins at the crossings. When vertical lines are wanted they go on top;
  // when they are not, they are laid down first in the background colour, so that they do not cut
  // the horizontal lines.
  if (ADoVert) {
    Horizontales();
    Verticales();
  } else {
    Verticales();
    Horizontales();
  }
}

// Walks the rows and columns of one area, works out each cell's state, fills its background and
// hands it to DrawCell. The colour argument is unnamed and unused: the fill is chosen here from
// the row, the column and the state.
void TPeintureListe::DrawCells(const TDrawInfoListe& D, int32_t ACol, int32_t ARow, int32_t AStartX, int32_t AStartY,
                               int32_t AStopX, int32_t AStopY, TColor, TListRQTDrawState AInclure) {
  // An empty region draws nothing and moves no row pointer (the rows are walked once per visible region).
  if (ACol >= FGrille.FTailles.GetColCount() || AStartX >= AStopX || AStartY >= AStopY) return;
  TCanvas& C = *FGrille.GetCanvasDessin();
  const TRect LClip(0, 0, FGrille.FBitmap->GetWidth(), FGrille.FBitmap->GetHeight());
  // The alternation starts afresh in each area. The value 3 becomes 2 at the first row with a
  // height, so that row gets gdAlternate1, the next one gdAlternate2, and so on.
  FGrille.FPhaseAlternance = 3;
  bool LPremier = true;
  // LPremier starts true and is changed only through PositionnerPointeurs. Once it is false, the
  // pointers have been moved and are put back on the way out, even when a cell throws.
  const auto LRestaurer = SurSortie([&] {
    if (!LPremier) FGrille.FListe->SurRestaurerPointeurs();
  });
  const int32_t LDerniereFixe = FGrille.FTailles.GetFixedRows() - 1;
  const bool LCreation = FGrille.FTailles.GetRQTOptions().Contient(AvecCreation);
  const int32_t LXCreation = LCreation ? GetXSeparateurCreation() : 0;
  TypeInfosCell LInfos;
  int32_t r = ARow;
  int32_t y = AStartY;
  while (y < AStopY && r < FGrille.Tailles().GetRowCount()) {
    // Done before the height test, so the pointers follow r through the hidden rows too.
    FGrille.FPeintres.PositionnerPointeurs(ACol, r, LPremier);
    const int32_t h = FGrille.Tailles().GetRowHeights(r);
    if (h <= 0) {
      ++r;
      continue;
    }
    // Hidden rows have been left out above, so they do not disturb the alternation. The change
    // comes before the single-row test, which gives a row redrawn alone the same shade as in the
    // full paint.
    FGrille.FPhaseAlternance = FGrille.FPhaseAlternance == 2 ? 3 : 2;
    FGrille.FBitAlternance = FGrille.FPhaseAlternance == 2 ? TRQTDrawState::gdAlternate1 : TRQTDrawState::gdAlternate2;
    if (FLigneSeule >= 0 && r != FLigneSeule) {
      // A band's paint walks the rows above it as the full paint does, and draws its row alone.
      y += h + D.VertLineWidth;
      ++r;
      continue;
    }
    int32_t c = ACol;
    int32_t x = AStartX;
    while (x < AStopX && c < FGrille.FTailles.GetColCount()) {
      const int32_t w = FGrille.FTailles.GetColWidths(c);
      // R is the rectangle to fill and may grow over the neighbouring lines; LCellule below keeps
      // the exact cell for the visibility test and for the next position.
      TRect R(x, y, x + w, y + h);
      TAbstractInfoColonne* LColonne = FGrille.TablesColonnes().ColonneAffichee(c);
      if (LColonne != nullptr) {
        // A column without lines also covers the gap under its cell, so its rows join without a
        // break.
        if (!LColonne->DrawLines) R.Bottom += D.VertLineWidth;
        const bool LLignesV = c < FGrille.FTailles.GetFixedCols()
                                  ? FGrille.FTailles.GetOptions().Contient(goFixedVertLine)
                                  : FGrille.FTailles.GetOptions().Contient(goVertLine);
        // A column with both borders leaves the lines as drawn. Otherwise R takes in the line on a
        // side where the column has no border, or where its neighbour has none facing it. A cell
        // from 51 to 81 without cbLeft and with a line of 1 starts at 50 and hides the stroke
        // there.
        if (LColonne->Borders != TColonneBorders{cbLeft, cbRight} && LLignesV) {
          TAbstractInfoColonne* p = FGrille.TablesColonnes().ColonneAffichee(c - 1);
          TAbstractInfoColonne* s = FGrille.TablesColonnes().ColonneAffichee(c + 1);
          if (!LColonne->Borders.Contient(cbLeft) || p == nullptr || !p->Borders.Contient(cbRight))
            R.Left -= D.HorzLineWidth;
          if (!LColonne->Borders.Contient(cbRight) ||
              (s != nullptr && !s->Borders.Contient(cbLeft) && c + 1 < FGrille.FTailles.GetColCount()))
            R.Right += D.HorzLineWidth;
        }
      }
      const TRect LCellule(x, y, x + w, y + h);
      if (LCellule.Right > LClip.Left && LCellule.Left < LClip.Right && LCellule.Bottom > LClip.Top &&
          LCellule.Top < LClip.Bottom) {
        TListRQTDrawState e = AInclure;
        // In cell mode the selection is looked up by coordinates. In row mode it is kept as row
        // numbers counted from 1 after the fixed rows: with two fixed rows, r = 5 is looked up as
        // 4. The test on GetFixedRows keeps fixed rows out of that unsigned computation.
        if (r >= LDerniereFixe && !FGrille.FTailles.GetRQTOptions().Contient(SansSelection)) {
          const bool LSel =
              FGrille.FTailles.GetOptions().Contient(goCellSelect)
                  ? FGrille.FCellulesSelectionnees.Contains({c, r})
                  : r >= FGrille.FTailles.GetFixedRows() &&
                        FGrille.FLignesSelectionnees.Contains(uint32_t(r - FGrille.FTailles.GetFixedRows() + 1));
          if (LSel) e.Inclure(TRQTDrawState::gdSelected);
        }
        if (LColonne != nullptr && !LColonne->GetEditable()) e.Inclure(TRQTDrawState::gdNotEditable);
        // Each cell starts again from the grid's font, so that a colour or style set by the
        // previous cell does not carry over.
        C.Font().Assign(FGrille.Font());
        if (!(c == 0 && FGrille.FTailles.GetColonneCoche())) {
          TColor LFondCellule;
          const bool LLigneCreation = LCreation && r == LDerniereFixe;
          if (r < FGrille.FTailles.GetFixedRows() && !LLigneCreation)
            C.Font().SetColor(FGrille.Teintes().Couleurs().TexteTitre);
          // The order sets the priority: a selected cell outside the fixed columns comes first,
          // then the creation line, the titles, and last the colour of the state. A selected cell
          // in a fixed column therefore does not take the selection fill here.
          if (e.Contient(TRQTDrawState::gdSelected) && c >= FGrille.FTailles.GetFixedCols()) {
            LFondCellule = FGrille.FCouleurSelection;
            C.Font().SetColor(CouleurTexteSelection());
          } else if (LLigneCreation) {
            // The creation row is split at the separator: cells that start before it keep the
            // plain background.
            LFondCellule = R.Left < LXCreation ? FGrille.FCouleurFond : FGrille.FTailles.CouleurFondLigneCreation();
          } else if (r < FGrille.FTailles.GetFixedRows()) {
            LFondCellule = FGrille.Teintes().Couleurs().FondTitre;
          } else {
            LFondCellule = FGrille.Teintes().CouleurFondEtat(e);
          }
          C.Brush().SetStyle(bsSolid);
          C.Brush().SetColor(LFondCellule);
          C.FillRect(R);
        } else {
          // The check column keeps the grid's background even in a selected row; only its text
          // colour follows the state.
          C.Font().SetColor(FGrille.Teintes().CouleurTexteEtat(e, clNone));
          C.Brush().SetStyle(bsSolid);
          C.Brush().SetColor(FGrille.FCouleurFond);
          C.FillRect(R);
        }
        // The description is reset before each call, so that a cell which fills none does not
        // inherit the one before it.
        LInfos = TypeInfosCell();
        FGrille.DrawCell(D, c, r, R, e, LInfos);
      }
      // The step uses the exact cell and not R, whose right edge may have been pushed over the
      // line.
      x = LCellule.Right + D.HorzLineWidth;
      ++c;
    }
    y += h + D.VertLineWidth;
    ++r;
  }
}

// The column may describe the cell through GetInfosCell, and FPeintres draws it from that
// description; if it does not, or the row has no article, the column draws the cell itself.
// AInfos, when given, receives the description of a cell drawn the first way.
void TPeintureListe::DrawDataCell(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow, const TRect& ARect,
                                  TListRQTDrawState AEtat, TypeInfosCell* AInfos) {
  TypeInfosCell LInfos = TypeInfosCell::DefaultInfoCell(ARect);
  uint32_t LNumero = 0;
  try {
    bool LDecrite = false;
    if (FGrille.ArticleDeLigne(ARow, LNumero)) {
      // The flag covers the GetInfosCell call alone. The guard lowers it at the end of this block,
      // before the drawing starts, and also when the column throws.
      FGrille.FLectureInfosCellule = true;
      const auto LFin = SurSortie([this] { FGrille.FLectureInfosCellule = false; });
      LDecrite = AColonne->GetInfosCell(LNumero, AEtat, LInfos);
    }
    if (LDecrite) {
      FGrille.FPeintres.DrawInfosCell(ARect, LInfos, AEtat, false);
      // Moved out after the drawing, because LInfos has no further use here.
      if (AInfos != nullptr) *AInfos = std::move(LInfos);
    } else {
      TRect R = ARect;
      AColonne->DessinerCellule(ACol, ARow, R, AEtat);
    }
  } catch (const Exception& E) {
    // On screen, an ordinary fault is confined to its cell, which shows the message while the rest
    // of the grid is drawn. In an export, it is passed on to the caller instead.
    if (EstGraveNePasIgnorer(E) || FGrille.FPeintres.EstEnExport()) throw;
    TracerErreurPeinture(E.Message());
    FGrille.FPeintres.DrawCellError(ARect, E.Message());
  }
}

// The column draws its title in a copy of the rectangle, so an error cell still covers the
// original one even if the copy was changed. Faults are handled as in DrawDataCell.
void TPeintureListe::DrawColumnTitle(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow, const TRect& ARect,
                                     TListRQTDrawState AEtat) {
  try {
    TRect R = ARect;
    AColonne->DessinerCelluleTitre(ACol, ARow, R, AEtat);
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E) || FGrille.FPeintres.EstEnExport()) throw;
    TracerErreurPeinture(E.Message());
    FGrille.FPeintres.DrawCellError(ARect, E.Message());
  }
}

// Three ways to draw a total: an editable coloured one has its own primitive; a plain text is
// drawn, or captured in an export; a total with a kind of its own goes through DrawInfosCell. The
// background must already be filled by the caller.
void TPeintureListe::DrawTotalText(const TRect& ARect, const TypeInfoCumul& ACumul, const TypeInfosCell& AInfos,
                                   TListRQTDrawState AEtat) {
  const bool LAvecGenre = AInfos.GetDrawCell() != dwDefault;
  TCanvas& C = *FGrille.GetCanvasDessin();
  // When the total has its own drawing kind, the text is passed empty here.
  if (ACumul.OptionsCumul.Contient(ocEditable) && ACumul.AvecCouleurs) {
    FGrille.FPeintres.DrawEditableCumul(ARect, LAvecGenre ? String() : ACumul.Texte, AEtat, AInfos.GetTxtHAlign(),
                                        ACumul.GetLevel(), FGrille.Tailles().GetNombreNiveaux(), {fsBold});
  } else if (!LAvecGenre) {
    if (FGrille.FPeintres.EstEnExport()) {
      FGrille.FPeintres.CaptureTexte(ARect, 0, ACumul.Texte, C.Font().GetStyle(), C.Font().GetColor(),
                                     C.Brush().GetColor());
    } else {
      // The clear brush lets the text lie over the level's fill; the solid style is put back for
      // the fills that follow.
      C.Brush().SetStyle(bsClear);
      FGrille.FPeintres.DrawTexteCellule(ARect, ACumul.Texte, AEtat, 0, AInfos.GetTxtHAlign(), taAlignTop,
                                         C.Font().GetStyle(), {otMonoLigne});
      C.Brush().SetStyle(bsSolid);
    }
  } else {
    // The description is constant, so a copy takes the bold style, which is added to the styles
    // already set and does not replace them.
    TypeInfosCell i = AInfos;
    TFontStyles s = i.GetFontStyle();
    s.Include(fsBold);
    i.SetFontStyle(s);
    FGrille.FPeintres.DrawInfosCell(ARect, i, AEtat, true);
  }
}

// Draws the triangle that opens or closes a total and returns the zone it takes; callers start
// their text at its right edge. A title has no triangle and gets a zone of zero width at its
// indentation.
TRect TPeintureListe::DrawBoutonDeploiement(const TRect& ARect, const TypeInfoCumul& AInfos, TListRQTDrawState AEtat,
                                            bool ASurligne) {
  const int32_t LIndent = FGrille.Mesures().GetIndentationCumul(AInfos, true);
  if (AInfos.DessinCumul == dcTitre) return TRect(ARect.Left + LIndent, ARect.Top, ARect.Left + LIndent, ARect.Bottom);
  const TRect LCouvert(ARect.Left, ARect.Top, ARect.Left + FGrille.Mesures().GetDecalageTexteCumul(AInfos),
                       ARect.Bottom);
  // The zone is the same when no triangle is drawn, so the text of lines without children stays
  // aligned with that of the others.
  if (FGrille.FPeintres.EstEnExport() || !FGrille.AvecFils(AInfos.NumeroArticle)) return LCouvert;
  const bool LSel = AEtat.Contient(TRQTDrawState::gdSelected);
  const bool LDeploye = AInfos.GetEstDeploye();
  TColor LBord, LFond;
  // The colours are chosen in order: highlighted, open, able to open, then a neutral pair for the
  // rest. The selection changes the border of the second and third cases, and the fill of the
  // third alone.
  if (ASurligne) {
    LBord = clWhite;
    LFond = FGrille.Teintes().GetJeuCouleurs().CouleurFoncee;
  } else if (LDeploye) {
    LBord = LSel ? clWhite : CouleursNeutres[7];
    LFond = CouleursNeutres[8];
  } else if (AInfos.EstDeployable()) {
    LBord = LSel ? clWhite : CouleursNeutres[7];
    LFond = LSel ? CouleursNeutres[7] : clWhite;
  } else {
    LBord = CouleursNeutres[5];
    LFond = CouleursNeutres[4];
  }
  const int32_t LCote = FGrille.Mesures().TailleBoutonDeploiement(LDeploye);
  const int32_t x = ARect.Left + LIndent;
  // Where the row lets the text sit at the top margin, the triangle sits there too; otherwise it
  // is centred. A side of 9 in a row of 20 starts 5 below the top, by integer division.
  const int32_t y = TMesuresListe::TientDansHauteur(ARect, FGrille.Mesures().MargeTexte(), FGrille.FTailleCaractere.cy)
                        ? ARect.Top + FGrille.Mesures().MargeTexte()
                        : ARect.Top + (ARect.Height() - LCote) / 2;
  TCanvas& C = *FGrille.GetCanvasDessin();
  C.Pen().SetWidth(1);
  DessinerFlecheTriangle(C, x, y, LCote, LDeploye ? dfCoin : dfDroite, LBord, LFond);
  return LCouvert;
}

void TPeintureListe::DrawBoutonCumul(TCanvas& C, const TRect& R, TListRQTDrawState AEtat, bool ASurligne) {
  if (FGrille.FPeintres.EstEnExport()) return;
  // The button borrows the canvas font for its glyph. A full copy is taken first and put back at
  // the end, because the total's text is drawn afterwards with that font.
  const TFont LAncienne = [&] {
    TFont f;
    f.Assign(C.Font());
    return f;
  }();
  C.Font().SetName(u"Tess-FGrille.Font");
  // The glyph's height comes from the button's width, so it grows with the button and not with the
  // row.
  C.Font().SetHeight(R.Width());
  C.Font().SetStyle({});
  C.Font().SetColor(ASurligne ? FGrille.Teintes().Couleurs().BoutonCumulSurligne
                              : FGrille.Teintes().Couleurs().BoutonCumul);
  const String LGlyphe(1, char16_t(0xF067));
  C.Brush().SetStyle(bsClear);
  DessinerTexteAligne(
      C, FGrille.Mesures().RectPicto(R, 2), LGlyphe, taCenter,
      ASurligne || AEtat.Contient(TRQTDrawState::gdSelected) ? TypeOptionsTexte{otHalo} : TypeOptionsTexte{}, clNone);
  C.Brush().SetStyle(bsSolid);
  TDebuggerListeImage::TraceTessFontChar(LGlyphe);
  C.Font().Assign(LAncienne);
}

// Draws the buttons from left to right and returns the zone they cover, without the gap after the
// last one. Without buttons, the zone has zero width at the place of the first, so callers can
// read its right edge in both cases.
TRect TPeintureListe::DrawBoutonsCumul(const TRect& ARect, const TypeInfoCumul& AInfos, TListRQTDrawState AEtat) {
  const int32_t w = FGrille.Mesures().LargeurBoutonCumul();
  TRect R(ARect.Left + FGrille.Mesures().PositionBoutonCumul(AInfos, 0), ARect.Top,
          ARect.Left + FGrille.Mesures().PositionBoutonCumul(AInfos, 0) + w, ARect.Bottom);
  if (AInfos.BoutonsCumul.empty()) return TRect(R.Left, R.Top, R.Left, R.Bottom);
  const TRect LDebut = R;
  for (size_t i = 0; i < AInfos.BoutonsCumul.size(); ++i) {
    DrawBoutonCumul(*FGrille.GetCanvasDessin(), R, AEtat, false);
    R.Offset(w + FGrille.Mesures().EcartImages(), 0);
  }
  // R has moved one step past the last button. From 10, with a width of 16 and a gap of 4, two
  // buttons start at 10 and 30; R.Left ends at 50, and 50 - 4 = 46 is the edge of the second.
  return TRect(LDebut.Left, LDebut.Top, R.Left - FGrille.Mesures().EcartImages(), LDebut.Bottom);
}

// Draws one cell of a row described by ACumul. A level equal to the maximum is treated as a detail
// row and mostly goes to DrawDataCell; lower levels are totals, drawn as a whole line or cell by
// cell according to DessinCumul. AEtat is a copy, so changes to it stay here.
void TPeintureListe::DrawCumulCell(TAbstractInfoColonne* AColonne, const TDrawInfoListe& D, int32_t ACol, int32_t ARow,
                                   const TRect& ARect, TListRQTDrawState AEtat, TypeInfoCumul& ACumul,
                                   TypeInfosCell& AInfos) {
  const int32_t LLevel = ACumul.GetLevel(), LMax = ACumul.GetLevelMax();
  // Rows below the maximum level leave the alternation and take the first shade.
  if (LLevel != LMax) FGrille.FBitAlternance = TRQTDrawState::gdAlternate1;
  if (LLevel < LMax) {
    if (ACumul.OptionsCumul.Contient(ocEditable))
      AEtat.Exclure(TRQTDrawState::gdNotEditable);
    else
      AEtat.Inclure(TRQTDrawState::gdNotEditable);
  }
  const uint32_t LArticle = ACumul.NumeroArticle;
  // The line's text contrasts with its level colour.
  if (LLevel < LMax)
    FGrille.GetCanvasDessin()->Font().SetColor(
        ACumul.AvecCouleurs ? FGrille.Teintes().CouleurTexteCumul(AEtat, LLevel, FGrille.FTailles.GetNombreNiveaux())
                            : FGrille.Teintes().CouleurTexteEtat(AEtat, clNone));
  // The check box of a total row is drawn alone, without the level's fill or buttons.
  if (FGrille.FTailles.GetColonneCoche() && ACol == 0 && AInfos.GetDrawCell() == dwCoche) {
    DrawTotalText(ARect, ACumul, AInfos, AEtat);
    return;
  }
  // The whole row without the check column: with a check column of 20 and a line of 1, it starts
  // at 21.
  const TRect L(FGrille.FTailles.GetColonneCoche() ? FGrille.FTailles.GetColWidths(0) + D.HorzLineWidth : 0, ARect.Top,
                D.HorzGridBoundary, ARect.Bottom);
  auto Remplir = [&](const TRect& R) {
    if (ACumul.AvecCouleurs)
      FGrille.FPeintres.DrawStdCumul(R, String(), AEtat, LLevel, FGrille.Tailles().GetNombreNiveaux(), taLeftJustify,
                                     {});
    else
      FGrille.FPeintres.FillStdCell(R, AEtat);
  };
  TRect R = ARect;
  switch (ACumul.DessinCumul) {
    case dcLigne:
    case dcLigneCustom:
    case dcTitre:
      if (LLevel == LMax) {
        // When the buttons sit in column 0, the detail cells start no further left than the
        // total's text, so the two line up.
        if (ACumul.DessinCumul == dcLigneCustom && ACumul.CustomColIndex == -1)
          R.Left = std::max(R.Left, FGrille.Mesures().GetDecalageTexteCumul(ACumul));
        DrawDataCell(AColonne, ACol, ARow, R, AEtat);
      } else if (ACumul.DessinCumul != dcLigneCustom) {
        // An export captures the total once, with column 0, and its rectangle starts at 0 so that
        // it includes the check column.
        if (FGrille.FPeintres.EstEnExport()) {
          if (ACol == 0) DrawTotalText(TRect(0, L.Top, L.Right, L.Bottom), ACumul, AInfos, AEtat);
        } else if (ACol == D.LastVisibleCol) {
          // A whole-line total is drawn once, over the whole row, with its last visible column.
          Remplir(L);
          TRect T = L;
          // The text starts after whichever reaches further right: the triangle's zone or the
          // buttons followed by a margin. A title keeps its indentation alone and is centred.
          if (ACumul.DessinCumul != dcTitre) T.Left = DrawBoutonDeploiement(L, ACumul, AEtat, false).Right;
          const TRect b = DrawBoutonsCumul(L, ACumul, AEtat);
          T.Left = std::max(T.Left, b.Right + (ACumul.BoutonsCumul.empty() ? 0 : FGrille.Mesures().MargeTexte()));
          if (ACumul.DessinCumul == dcTitre) AInfos.SetTxtHAlign(taCenter);
          DrawTotalText(T, ACumul, AInfos, AEtat);
        }
      } else {
        if (!(FGrille.FTailles.GetColonneCoche() && ACol == 0)) Remplir(R);
        int32_t LDecalage;
        // The column named by CustomColIndex, or column 0 when it is -1, draws the triangle and
        // the buttons. The other columns compute the end of the buttons without drawing, so that
        // their text avoids them as well.
        if (ACol == ACumul.CustomColIndex || (ACol == 0 && ACumul.CustomColIndex == -1)) {
          DrawBoutonDeploiement(L, ACumul, AEtat, false);
          LDecalage = L.Left + std::max(DrawBoutonsCumul(L, ACumul, AEtat).Right - L.Left,
                                        FGrille.Mesures().GetDecalageTexteCumul(ACumul));
        } else {
          LDecalage = L.Left + FGrille.Mesures().FinBoutonsCumul(ACumul);
        }
        // The left edge moves only in the cell that the offset falls into. With an offset of 60, a
        // cell from 0 to 100 starts at 60, while one from 101 to 200 is unchanged.
        if (LDecalage < R.Right) R.Left = std::max(R.Left, LDecalage);
        DrawTotalText(R, ACumul, AInfos, AEtat);
        AColonne->DessinerCumulPersonnalise(LArticle, R, L, AEtat, ACumul);
      }
      break;
    case dcCellule:
    case dcCustom: {
      const bool LRepetition = AColonne->EstCelluleRepetition(LArticle, ACol, ACumul);
      if (LLevel == LMax) {
        if (LRepetition) {
          FGrille.FPeintres.DrawShadeCell(R, String(), AEtat, taLeftJustify, {});
          // A repeated cell is shaded in full first, then its content is set back by the width of
          // an open triangle and a margin.
          R.Left += FGrille.Mesures().TailleBoutonDeploiement(true) + FGrille.Mesures().MargeTexte();
          if (AInfos.GetDrawCell() != dwDefault)
            DrawTotalText(R, ACumul, AInfos, AEtat);
          else
            FGrille.FPeintres.DrawShadeCell(R, ACumul.Texte, AEtat, taLeftJustify, {});
        } else {
          DrawDataCell(AColonne, ACol, ARow, R, AEtat);
        }
      } else {
        if (LRepetition) {
          FGrille.FPeintres.DrawShadeCell(R, String(), AEtat, taLeftJustify, {});
          R.Left += FGrille.Mesures().TailleBoutonDeploiement(true) + FGrille.Mesures().MargeTexte();
        } else {
          Remplir(R);
        }
        const int32_t n = ACumul.GetLevel();
        // The triangle of level n normally goes in column n - 1. LMontree tells whether that
        // column is on display, either fixed or not scrolled past.
        const bool LMontree = n - 1 < FGrille.FTailles.GetFixedCols() || n - 1 >= FGrille.Position().GetLeftCol();
        // If the level's column is scrolled away, the triangle moves to the displayed column of
        // the same rank. With one fixed column, LeftCol = 4 and n = 2, column 1 is hidden and the
        // test holds for ACol = 4, since 4 + 1 - 4 + 1 = 2.
        const bool LBouton =
            ACumul.CustomColIndex >= 0
                ? ACumul.CustomColIndex == ACol
                : (LMontree ? n == ACol + 1
                            : n == ACol + FGrille.FTailles.GetFixedCols() - FGrille.Position().GetLeftCol() + 1);
        if (LBouton) {
          // The drawing of the triangle adds an indentation to the left edge it is given, so the
          // reference is moved left beforehand to keep the triangle near the cell's own edge.
          const TRect c(R.Left - FGrille.Mesures().GetIndentationCumul(ACumul, false), R.Top, R.Right, R.Bottom);
          R.Left = std::max(R.Left, DrawBoutonDeploiement(c, ACumul, AEtat, false).Right);
          if (!ACumul.BoutonsCumul.empty()) R.Left = std::max(R.Left, DrawBoutonsCumul(c, ACumul, AEtat).Right);
        } else {
          R.Left += FGrille.Mesures().MargeTexte();
        }
        DrawTotalText(R, ACumul, AInfos, AEtat);
      }
      // The column's own drawing comes last, over the text, for detail rows as well as totals. It
      // also receives the row's zone past the buttons.
      if (ACumul.DessinCumul == dcCustom)
        AColonne->DessinerCumulPersonnalise(
            LArticle, R, TRect(L.Left + FGrille.Mesures().FinBoutonsCumul(ACumul), L.Top, L.Right, L.Bottom), AEtat,
            ACumul);
      break;
    }
  }
}

// Position of the line between the label's zone and what precedes it on the creation row. With a
// check column and a label column below 2, it lies just after column 0. A label column outside 1
// to ColCount - 1 gives 0, hence no zone on the left.
int32_t TPeintureListe::GetXSeparateurCreation() {
  if (FGrille.FTailles.GetColonneCoche() && FColonneLibelleCreation < 2)
    return FGrille.FTailles.GetColCount() > 0 ? FGrille.FTailles.GetColWidths(0) + FGrille.FTailles.GetListLineWidth()
                                              : 0;
  if (FColonneLibelleCreation < 1 || FColonneLibelleCreation > FGrille.FTailles.GetColCount() - 1) return 0;
  int32_t c = FColonneLibelleCreation;
  // If the label's column is scrolled out to the left, the first scrolling column on display takes
  // its place, so the label stays visible.
  if (c >= FGrille.FTailles.GetFixedCols() && c < FGrille.Position().GetLeftCol()) c = FGrille.Position().GetLeftCol();
  return FGrille.CellRect(c, 0).Left - FGrille.FTailles.GetListLineWidth();
}

// The creation row is the last fixed row, and the cell read here gives its top and bottom alone;
// the left edge comes from the separator and the right edge from the grid's boundary. Without
// fixed rows the rectangle is empty.
TRect TPeintureListe::GetRectLigneCreation(const TDrawInfoListe& D) {
  if (FGrille.FTailles.GetFixedRows() <= 0) return TRect();
  const TRect c = FGrille.CellRect(D.LastFullVisibleCol, FGrille.FTailles.GetFixedRows() - 1);
  return TRect(GetXSeparateurCreation(), c.Top, D.HorzGridBoundary - 1, c.Bottom);
}

// Fills the label's zone, then draws the separator, the plus sign and the text from left to right,
// moving R.Left on as it goes. Nothing is drawn when both labels are empty.
void TPeintureListe::DessinerLigneCreation(const TDrawInfoListe& D) {
  if (FLibelleCreationCourt.empty() && FLibelleCreationLong.empty()) return;
  TRect R = GetRectLigneCreation(D);
  if (R.Height() <= 0) return;
  TCanvas& C = *FGrille.GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FGrille.FTailles.CouleurFondLigneCreation());
  C.FillRect(R);
  if (FColonneLibelleCreation > (FGrille.FTailles.GetColonneCoche() ? 1 : 0)) {
    C.Pen().SetColor(FGrille.FLineColor);
    C.Pen().SetWidth(1);
    C.MoveTo(R.Left, R.Top);
    C.LineTo(R.Left, R.Bottom);
  }
  FGrille.FZoom.AppliquerPoliceZoom();
  C.Font().SetColor(CouleurTexteSelonEtat(FGrille.GetEnabled()));
  R.Left += FGrille.Mesures().MargeTexte();
  {
    // The sign is a square slightly larger than the text, limited by the row: a row of 24 with
    // characters of 16 gives a side of 18, placed 3 below the top.
    const int32_t t = std::min(R.Height(), FGrille.FTailleCaractere.cy + 2);
    // The inner block ends the life of g before the text is drawn on the same canvas.
    TGraphicsGdiPlus g(C);
    DessinerSigneAjout(g, C, FGrille.Teintes().Couleurs().LibelleCreation,
                       TRect(R.Left, R.Top + (R.Height() - t) / 2, R.Left + t, R.Top + (R.Height() - t) / 2 + t));
  }
  R.Left += static_cast<int32_t>(R.Height() * 1.4);
  // The long label is used only if it fits strictly in what remains after the sign, so R.Left must
  // be moved first. Otherwise the short one is taken, even if it is empty.
  const String& t = !FLibelleCreationLong.empty() && C.TextWidth(FLibelleCreationLong) < R.Width()
                        ? FLibelleCreationLong
                        : FLibelleCreationCourt;
  C.Brush().SetStyle(bsClear);
  DessinerTexteDansRect(C, TRect(R.Left, R.Top + (R.Height() - FGrille.FTailleCaractere.cy) / 2, R.Right, R.Bottom), t,
                        ataGauche, {}, {otMonoLigne}, clNone);
  C.Brush().SetStyle(bsSolid);
  C.Font().SetStyle({});
}

// The size is derived from the character height: 16 gives 12 before RendreImpair is applied. AHaut
// lies a quarter of the size above the bottom edge, which leaves DessinerFlecheTri to raise the
// triangle by half its size.
void TPeintureListe::TailleFlecheTri(const TRect& ARect, int32_t& ATaille, int32_t& AHaut) {
  ATaille = RendreImpair(static_cast<int32_t>(std::lround(0.75 * FGrille.FTailleCaractere.cy)), true);
  AHaut = ARect.Bottom - (ATaille + 1) / 4;
}

void TPeintureListe::DessinerFlecheTri(const TRect& ARect, int32_t ANumeroTri) {
  // The table has two entries, so the sort number is clamped to 1 or 2 before it is used as an
  // index. This default applies when no FInterfaceur is attached.
  int8_t LSens = SensTrisParDefaut()[size_t(std::clamp(ANumeroTri, 1, 2) - 1)];
  if (FGrille.FInterfaceur) {
    const uint16_t s = FGrille.FInterfaceur->GetSensTris();
    // The two directions share a 16-bit value: the low byte for sort 1, the high byte for sort 2.
    // With 0xFF01, sort 1 reads 1 and points up, while sort 2 reads -1 and points down.
    LSens = static_cast<int8_t>(ANumeroTri == 2 ? (s >> 8) : (s & 0xFF));
  }
  int32_t LTaille = 0, LHaut = 0;
  TailleFlecheTri(ARect, LTaille, LHaut);
  TColor LBord = clWhite, LFond = clBlack;
  // The second sort is told apart by a smaller triangle with the colours reversed; taking off 2
  // keeps the size's parity.
  if (ANumeroTri == 2) {
    LTaille -= 2;
    LBord = clBlack;
    LFond = clWhite;
  }
  const int32_t x = ARect.Left + (ARect.Width() - LTaille) / 2;
  TCanvas& C = *FGrille.GetCanvasDessin();
  C.Pen().SetWidth(1);
  // The triangle sits on the title's bottom edge.
  DessinerFlecheTriangle(C, x, LHaut - (LTaille + 1) / 2, LTaille, LSens == 1 ? dfHaut : dfBas, LBord, LFond);
}

// Adds the accent band under the titles and the sort triangles. It relies on the cells being
// finished, since it draws over their bottom edge.
void TPeintureListe::DessinerDecorationsTitres() {
  TDrawInfoListe D;
  FGrille.CalcDrawInfo(D);
  const int32_t H = FGrille.HauteurEnTete(D);
  const int32_t LBande = FGrille.Mesures().ZoomerAuDPI(2);
  TCanvas& C = *FGrille.GetCanvasDessin();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(FGrille.Teintes().Couleurs().Accent);
  // Without displayed columns, a single band covers the useful width.
  if (FGrille.TablesColonnes().ColonnesAffichees().Count() == 0) {
    C.FillRect(TRect(0, H, FGrille.FGeometrie.GetLargeurUtile(D), H + LBande));
  } else {
    for (int32_t c = 0; c < FGrille.FTailles.GetColCount() && c <= D.LastVisibleCol; ++c) {
      // Scrolling columns before LeftCol are out of view; the fixed ones are kept.
      if (c >= FGrille.FTailles.GetFixedCols() && c < FGrille.Position().GetLeftCol()) continue;
      TAbstractInfoColonne* d = FGrille.TablesColonnes().ColonneAffichee(c);
      if (d == nullptr || !d->DrawTitleLine) continue;
      const TRect r = FGrille.CellRect(c, 0);
      if (r.IsEmpty()) continue;
      // Widened by a line on both sides, so that the bands of neighbouring columns meet over the
      // grid lines.
      C.FillRect(TRect(r.Left - D.HorzLineWidth, H, r.Right + D.HorzLineWidth, H + LBande));
    }
  }
  // The triangles go in the last title row, just above the creation line when there is one: two
  // fixed rows with AvecCreation give row 0, as does one fixed row without it.
  const int32_t LLigneTitre =
      FGrille.FTailles.GetFixedRows() - (FGrille.FTailles.GetRQTOptions().Contient(AvecCreation) ? 2 : 1);
  for (int32_t k = 1; k <= FGrille.FListe->NombreTris(); ++k) {
    TCurseurTri* t = FGrille.FListe->CurseurTri(k);
    if (t == nullptr || t->GetNumeroColonne() <= 0) continue;
    // The display rank counts from 1, so a rank of 0 becomes -1 here and the sort is skipped. A
    // column that is scrolled out gets no triangle either.
    const int32_t p = FGrille.TablesColonnes().GetRangAffichage(t->GetNumeroColonne()) - 1;
    if (p < 0) continue;
    if (p < FGrille.FTailles.GetFixedCols() || (p >= FGrille.Position().GetLeftCol() && p <= D.LastVisibleCol))
      DessinerFlecheTri(FGrille.CellRect(p, LLigneTitre), k);
  }
}

void TPeintureListe::DessinerMarquesSelection() {
  if (FGrille.FTailles.GetRQTOptions().Contient(SansSelection) || FGrille.FCellulesSelectionnees.empty()) return;
  std::vector<int32_t> LLignes;
  // Several selected cells may share a row. The rows are sorted and reduced to one of each,
  // because a translucent fill applied twice would come out darker.
  for (const TListCoord& c : FGrille.FCellulesSelectionnees) LLignes.push_back(c.Y);
  std::sort(LLignes.begin(), LLignes.end());
  LLignes.erase(std::unique(LLignes.begin(), LLignes.end()), LLignes.end());
  TCanvas& C = *FGrille.GetCanvasDessin();
  const TColor LCouleur = FGrille.Teintes().CouleurFondSelection();
  for (const int32_t r : LLignes) {
    // The mark runs from the left edge to the right side of the last fixed column, or of the first
    // displayed column when there are no fixed ones.
    TRect R = FGrille.CellRect(
        FGrille.FTailles.GetFixedCols() > 0 ? FGrille.FTailles.GetFixedCols() - 1 : FGrille.Position().GetLeftCol(), r);
    if (R.IsEmpty()) continue;
    R.Left = 0;
    FGrille.FListe->SurSelectCustomRect(0, r, FGrille.FTailles.GetOptions().Contient(goCellSelect) ? ctkCell : ctkRow,
                                        srdLeftColFixedDraw, R);
    // The rectangle is tested again because the hook above may empty it. That ends the marks for
    // the remaining rows too, not just for this one.
    if (R.IsEmpty()) return;
    RemplirRectAlpha(C, 30, R, clNone, LCouleur);
    C.Pen().SetColor(LCouleur);
    C.Pen().SetWidth(2);
    C.MoveTo(R.Right - 1, R.Top);
    C.LineTo(R.Right - 1, R.Bottom);
    // The width goes back to 1 so that the thicker pen does not reach later drawing on this
    // canvas.
    C.Pen().SetWidth(1);
  }
}
