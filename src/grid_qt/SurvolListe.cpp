// What the grid draws over its picture without painting it again (TSurvolListe):
// the sizing and moving feedback and the hover (row tint, title hints,
// total-line buttons, the Ctrl crosshair). Qt draws a widget in its paint
// events only, so each overlay is kept as a drawing, the region it covers is
// updated, and such a paint presents the picture as it is with the overlays
// over it. Moving inside one cell updates nothing.
#include "SurvolListe.h"

#include <QPaintEvent>

#include "base/OptionsLibrairies.h"
#include "controls/DragControlOrvik.h"
#include "drawing/EnvironnementGraphique.h"
#include "drawing/OutilsCanevas.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"

namespace {

// The same timer number is used to start and to stop the hover timer, so both calls must keep
// using this constant.
constexpr int32_t CMinuterieSurvol = 1;
constexpr int32_t CDelaiSurvol = 150;

// QRect takes a width and a height, not a right and a bottom: (10, 20, 110, 50) becomes a QRect at
// 10, 20 of size 100 by 30.
QRect VersQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// An empty rectangle is neutral, otherwise a zone still at its default would stretch the result to
// its own corner. For example (10, 10, 20, 20) with (30, 5, 40, 15) gives (10, 5, 40, 20).
TRect Union(const TRect& A, const TRect& B) {
  if (A.IsEmpty()) return B;
  if (B.IsEmpty()) return A;
  return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
               std::max(A.Bottom, B.Bottom));
}

}  // namespace

// ---------------------------------------------------------------------------
// Presentation and overlays

void TOrvikListe::Invalidate() {
  // The flag makes the next paintEvent redo the picture. update() only schedules that paint, so
  // several calls in a row cost one.
  FImageSale = true;
  update();
}

// Qt may merge several requests into one paint event. If their bounding rectangle reaches the
// whole window, paintEvent takes it as a full paint.
void TOrvikListe::DemanderPresentation(const TRect& AZone) {
  if (!AZone.IsEmpty()) update(VersQRect(AZone));
}

// A paint of part of the window while the picture is up to date only presents it
// (overlays, exposures); the whole window, or a picture to redo, paints it again.
void TOrvikListe::paintEvent(QPaintEvent* AEvenement) {
  // AEvenement->rect() is the bounding rectangle of everything to paint, so one comparison with
  // the window is enough.
  FPresentationEnCours = !FImageSale && AEvenement->rect() != rect();
  // The guard lowers the flag on every way out, so it holds only during the base class's paint. It
  // must stay a named variable to live that long.
  const auto LFin = SurSortie([this] { FPresentationEnCours = false; });
  TWinControl::paintEvent(AEvenement);
}

// The overlays go at once here, without waiting for the hover timer, which DebutPeinture stops.
void TOrvikListe::SourisSortie() {
  TWinControl::SourisSortie();
  FSurvol.DebutPeinture();
  FSurvol.EffacerSurcouches();
}

// ---------------------------------------------------------------------------
// Overlays

TSurvolListe::TSurvolListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

// The drawing runs later, in a paint event, and perhaps more than once. It must therefore capture
// by value the locals it needs, because a reference to them would dangle by then.
void TSurvolListe::AjouterSurcouche(const TRect& AZone, std::function<void(TCanvas&)> ADessin) {
  FSurcouches.push_back(std::move(ADessin));
  FZoneSurcouches = Union(FZoneSurcouches, AZone);
  FSurcouchesDessinees = true;
  FGrille.DemanderPresentation(AZone);
}

// The zone must be presented before it is reset, or nothing would be updated. The list can be
// emptied first because the paint comes later and then finds no drawing.
void TSurvolListe::EffacerSurcouches() {
  FSurcouches.clear();
  FGrille.DemanderPresentation(FZoneSurcouches);
  FZoneSurcouches = TRect();
  FSurcouchesDessinees = false;
  FControleSurvole = nullptr;
}

// The flag is raised even if no drawing was added: a hot primitive of the picture has none in the
// list, yet must still be presented again when the mouse leaves it.
void TSurvolListe::MarquerSurcouches() {
  FSurcouchesDessinees = true;
  FGrille.Minuteries().DemarrerMinuterie(CMinuterieSurvol, CDelaiSurvol);
}

// The drawings themselves are left alone. Callers that also want them gone follow with
// EffacerSurcouches, while SuivreSurvol relies on this to keep the feedback of a sizing or a move.
void TSurvolListe::DebutPeinture() {
  FDrapeauxSurvol = 0;
  FRectSurvol = TRect();
  OublierCelluleSurvolee();
  FGrille.Minuteries().ArreterMinuterie(CMinuterieSurvol);
}

// While the mouse is still over the grid the timer simply stops. The next MarquerSurcouches starts
// it again.
void TSurvolListe::FinSurvol() {
  FGrille.Minuteries().ArreterMinuterie(CMinuterieSurvol);
  if (FGrille.underMouse()) return;
  DebutPeinture();
  EffacerSurcouches();
}

// Unlike EffacerSurcouches, this keeps FControleSurvole, so the next track still knows which
// primitive was hot.
void TSurvolListe::OublierSurcouches() {
  FSurcouchesDessinees = false;
  FSurcouches.clear();
  FZoneSurcouches = TRect();
}

void TSurvolListe::RafraichirSurcouches() {
  if (FSurcouchesDessinees) FGrille.PresenterImage();
}

// The list is not consumed, so the same overlays can be drawn again if Qt asks for another paint
// before they are dropped.
void TSurvolListe::DessinerSurcouches(TCanvas& ACanvas) const {
  for (const std::function<void(TCanvas&)>& s : FSurcouches) s(ACanvas);
}

void TSurvolListe::TeinterRect(TCanvas& C, const TRect& R) {
  RemplirRectAlpha(C, 30, R, clNone, FGrille.Teintes().CouleurFondSelection());
}

// ---------------------------------------------------------------------------
// Sizing and moving feedback

void TSurvolListe::DessinerRetourDimensionnement() {
  // The previous feedback goes first, otherwise each mouse move would stack one more line or band
  // on the last.
  RafraichirSurcouches();
  TDrawInfoListe D;
  FGrille.CalcDrawInfo(D);
  const TColor LAccent = FGrille.Teintes().CouleurAccent();
  if (FGrille.FEtatGrille == 1) {
    // The thickness follows both the DPI and the grid's zoom, and never falls below 1. From a base
    // of 2, a zoom of 1.5 gives 3, and a zoom of 0.2 rounds to 0 and is raised to 1.
    const int32_t LEpaisseur = std::max(
        1, static_cast<int32_t>(std::lround(FGrille.Mesures().ZoomerAuDPI(2) * FGrille.FZoom.GetFacteurZoom())));
    const int32_t y = FGrille.FSizingPos;
    // The pen is centred on the line and overflows it on both sides, so the zone takes a full
    // thickness each way: y = 100 with a thickness of 3 covers 97 to 103.
    AjouterSurcouche(TRect(0, y - LEpaisseur, D.HorzGridBoundary, y + LEpaisseur), [=](TCanvas& C) {
      C.Pen().SetColor(LAccent);
      C.Pen().SetWidth(LEpaisseur);
      C.MoveTo(0, y);
      C.LineTo(D.HorzGridBoundary, y);
      // The width is put back because the overlays that follow draw on the same canvas.
      C.Pen().SetWidth(1);
    });
    return;
  }
  const int32_t LGauche = FGrille.CellRect(FGrille.FSizingIndex, 0, false).Left;
  // The edge may be dragged to the left of the column's start, so the bounds are ordered: a column
  // starting at 200 with the edge at 150 gives a band from 150 to 200. Equal positions give an
  // empty band and no overlay.
  const TRect LBande(std::min(LGauche, FGrille.FSizingPos), 0, std::max(LGauche, FGrille.FSizingPos),
                     FGrille.GetClientHeight());
  if (LBande.IsEmpty()) return;
  // The right arrow starts half its size beyond the band, so the zone below is widened by two
  // sizes: with an arrow of 16 and a band ending at 300, the arrow starts at 308 and the zone ends
  // at 332.
  const int32_t LFleche = std::max(4, FGrille.FTailleCaractere.cy);
  // What the owner draws over the band reaches anywhere across the title rows.
  TRect LZone(LBande.Left, 0, LBande.Right + 2 * LFleche, LBande.Bottom);
  if (FGrille.FSurDessinerDimensionnement && FGrille.FTailles.GetFixedRows() > 0)
    LZone =
        Union(LZone, TRect(0, 0, FGrille.GetClientWidth(),
                           FGrille.CellRect(FGrille.FSizingIndex, FGrille.FTailles.GetFixedRows() - 1, false).Bottom));
  AjouterSurcouche(LZone, [=, this](TCanvas& C) {
    RemplirRectAlpha(C, 30, LBande, clNone, LAccent);
    const int32_t y = (LBande.Height() - LFleche) / 2;
    DessinerFlecheTriangle(C, LBande.Right - LFleche, y, LFleche, dfGauche, LAccent, clWhite);
    DessinerFlecheTriangle(C, LBande.Right + LFleche / 2, y, LFleche, dfDroite, LAccent, clWhite);
    // The owner's drawing runs at paint time and reads FSizingIndex then, while LBande stays as it
    // was captured.
    if (FGrille.FSurDessinerDimensionnement)
      FGrille.FSurDessinerDimensionnement(&FGrille, C, FGrille.FSizingIndex, LBande);
  });
}

void TSurvolListe::DessinerRetourDeplacement() {
  RafraichirSurcouches();
  const TColor LAccent = FGrille.Teintes().CouleurAccent();
  TRect LDestination = FGrille.FRectDeplacement;
  if (FGrille.FEtatGrille == 3) {
    const TRect LCible = FGrille.CellRect(0, FGrille.FMovePos, false);
    const int32_t h = FGrille.FRectDeplacement.Height();
    // The moved row lands against the far side of the target row: with a height of 20 and a target
    // from 100 to 130, moving down gives 110 to 130 and moving up gives 100 to 120.
    const int32_t LHaut = FGrille.FMovePos > FGrille.FMoveIndex ? LCible.Bottom - h : LCible.Top;
    LDestination = TRect(FGrille.FRectDeplacement.Left, LHaut, FGrille.FRectDeplacement.Right, LHaut + h);
  } else {
    const TRect LCible = FGrille.CellRect(FGrille.FMovePos, 0, false);
    const int32_t w = FGrille.FRectDeplacement.Width();
    // Same rule as for rows, across: the right edges meet when moving right, the left edges when
    // moving left.
    const int32_t LGauche = FGrille.FMovePos > FGrille.FMoveIndex ? LCible.Right - w : LCible.Left;
    LDestination = TRect(LGauche, FGrille.FRectDeplacement.Top, LGauche + w, FGrille.FRectDeplacement.Bottom);
  }
  const TRect LSource = FGrille.FRectDeplacement;
  AjouterSurcouche(Union(LSource, LDestination), [=, this](TCanvas& C) {
    // The band taken from the picture is shown at its destination, tinted.
    C.SaveDC();
    // The whole picture is drawn shifted so that the source band falls on the destination, and the
    // clip keeps out the rest. With a source at 100 and a destination at 300, the picture is drawn
    // at 200. The clip is removed before the tint.
    C.IntersectClipRect(LDestination);
    C.Draw(LDestination.Left - LSource.Left, LDestination.Top - LSource.Top, *FGrille.FBitmap);
    C.RestoreDC(-1);
    RemplirRectAlpha(C, 30, LDestination, clNone, LAccent);
  });
}

void TSurvolListe::DessinerRetourDepot(const TDragControlOrvik& ADrag) {
  const TDragAction a = ADrag.GetLookDragAction();
  const bool LAccepte = ADrag.GetAcceptDrag();
  // A change of position is shown even when refused, in the error colour. The other two actions
  // are shown only when accepted. Earlier overlays are not dropped here, unlike in the two
  // feedbacks above.
  if (!(a == dlaChangerPosition || (LAccepte && (a == dlaDeplacement || a == dlaInsererDedans)))) return;
  TRect R = ADrag.OverlayRect;
  // Without a rectangle from the drag, a move covers the whole client area. The other actions
  // cover the target cell in cell selection, or else its row over all the columns, and show
  // nothing without a target cell.
  if (R.IsEmpty()) {
    if (a == dlaDeplacement) {
      R = FGrille.GetClientRect();
    } else {
      if (FGrille.FCelluleCible.X < 0 || FGrille.FCelluleCible.Y < 0) return;
      R = FGrille.FTailles.GetOptions().Contient(goCellSelect)
              ? FGrille.CellRect(FGrille.FCelluleCible.X, FGrille.FCelluleCible.Y)
              : FGrille.FGeometrie.BoxRect(0, FGrille.FCelluleCible.Y, FGrille.FTailles.GetColCount() - 1,
                                           FGrille.FCelluleCible.Y, true);
    }
  }
  if (R.IsEmpty()) return;
  const TDragControlOrvik::TDropLinePosition LLigne = ADrag.OverlayLine;
  // An odd size near 7 pixels at 96 DPI.
  const int32_t LFleche = FGrille.Mesures().ZoomerAuDPI(7) | 1;
  const int32_t LEpaisseur = std::max(2, FGrille.Mesures().ZoomerAuDPI(2));
  TRect LZone = R;
  // The arrow is centred on the drop line and so sticks out of the rectangle, above or below. With
  // a top of 100, an arrow of 7 and a line of 2, it starts at 98.
  LZone.Inflate(0, LFleche);
  AjouterSurcouche(LZone, [=](TCanvas& C) {
    RemplirTransparent(C, R, LAccepte);
    const TColor LCouleur = LAccepte ? CouleurVerte(false) : CouleurRougeErreur(false);
    if (LLigne == TDragControlOrvik::dlpInside) {
      // A marker inside: the arrow pointing in, at the left.
      DessinerFlecheTriangle(C, R.Left + LFleche / 2, R.Top + (R.Height() - LFleche) / 2, LFleche, dfDroite, LCouleur,
                             LCouleur);
    } else if (LLigne == TDragControlOrvik::dlpTop || LLigne == TDragControlOrvik::dlpBottom) {
      // The bottom line is drawn inside the rectangle, its lower edge on R.Bottom.
      const int32_t y = LLigne == TDragControlOrvik::dlpTop ? R.Top : R.Bottom - LEpaisseur;
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(LCouleur);
      C.FillRect(TRect(R.Left, y, R.Right, y + LEpaisseur));
      DessinerFlecheTriangle(C, R.Right - LFleche, y + LEpaisseur / 2 - LFleche / 2, LFleche, dfGauche, LCouleur,
                             LCouleur);
    }
  });
}

// ---------------------------------------------------------------------------
// Hover

void TSurvolListe::SuivreSurvol(TShiftState AShift, int32_t X, int32_t Y) {
  // The cases below go in order of priority, and one that takes the mouse returns: a primitive of
  // the picture, the diagnostic table, the total-line buttons, an unchanged cell, the Ctrl
  // crosshair, the body, then the titles.
  if (FGrille.FEnEdition || FGrille.FHebergeControles) return;
  if (AShift.Contains(TShiftStateItem::ssLeft) || AShift.Contains(TShiftStateItem::ssRight) ||
      AShift.Contains(TShiftStateItem::ssMiddle)) {
    // States 1 to 4 are sizing and moving, whose feedback is itself made of overlays. Clearing
    // here would wipe it while the button is held.
    if (FGrille.FEtatGrille < 1 || FGrille.FEtatGrille > 4) RafraichirSurcouches();
    return;
  }
  if ((FGrille.FEtatCurseur == 1 || FGrille.FEtatCurseur == 2) && FGrille.FEtatGrille != 1 &&
      FGrille.FEtatGrille != 2) {
    RafraichirSurcouches();
    return;
  }
  TDrawInfoListe D;
  FGrille.CalcDrawInfo(D);
  const TListCoord C = FGrille.MouseCoord(X, Y);
  TRect R = C.X >= 0 && C.Y >= 0 ? FGrille.CellRect(C.X, C.Y) : TRect();
  // A primitive drawn into the picture under the mouse.
  if (TDrawControl* P = FGrille.FSouris.ControleDessinEnXY(X, Y, 1, false); P != nullptr) {
    // The hot state is set only on entry, while MouseMove below is passed on at each move.
    // Forgetting the hovered cell lets its hover come back when the mouse leaves the primitive
    // without changing cell.
    if (P != FControleSurvole) {
      RafraichirSurcouches();
      FControleSurvole = P;
      P->SetSurvole(true, TPoint{X, Y});
      MarquerSurcouches();
      OublierCelluleSurvolee();
    }
    P->MouseMove(X, Y);
    return;
  }
  if (FControleSurvole != nullptr) RafraichirSurcouches();
  // The developer's cell diagnostic table, while Alt is held.
  if (OptionsLibrairies().EspionStructureOrvik && AShift.Contains(TShiftStateItem::ssAlt)) {
    // With Alt held the track ends here even if no column is found, so no tint is added to the
    // table.
    if (TAbstractInfoColonne* LColonne = FGrille.FGeometrie.ColonneALaPosition(X); LColonne != nullptr)
      AfficherDiagnostic(*LColonne, D, X, Y);
    return;
  }
  // Total-line buttons.
  TypeInfoCumul T;
  TypeInfosCell LInfos;
  // T is filled by InfosCumul, so its level may be read only after that call has succeeded. The
  // order of these tests matters.
  if (C.X >= 0 && C.Y >= FGrille.FTailles.GetFixedRows() && FGrille.InfosCumul(C.X, C.Y, T, LInfos) &&
      T.GetLevel() < T.GetLevelMax()) {
    // The button tests work from the cell's left edge: X = 250 in a cell starting at 200 gives 50.
    // R.Left is added back to place the button's rectangle.
    const int32_t XC = X - R.Left;
    if (FGrille.Mesures().SurBoutonDeploiement(T, XC) && T.EstDeployable() && FGrille.AvecFils(T.NumeroArticle)) {
      const TRect B(R.Left + FGrille.Mesures().GetIndentationCumul(T, true), R.Top,
                    R.Left + FGrille.Mesures().GetDecalageTexteCumul(T), R.Bottom);
      // FRectSurvol tells which button is already lit, so moving inside it adds no second overlay.
      if (!(B == FRectSurvol)) {
        EffacerSurcouches();
        FRectSurvol = B;
        AjouterSurcouche(B, [=, this](TCanvas& Cv) {
          // DrawBoutonDeploiement takes no canvas, so the grid's custom canvas is redirected for
          // the call and put back by the guard.
          TCanvas* LAncien = FGrille.FCanvasPersonnalise;
          FGrille.FCanvasPersonnalise = &Cv;
          const auto LRetour = SurSortie([&] { FGrille.FCanvasPersonnalise = LAncien; });
          FGrille.FPeinture.DrawBoutonDeploiement(R, T, TListRQTDrawState(), true);
        });
        FGrille.setCursor(Qt::PointingHandCursor);
        // This bit records that the cursor was changed, so that the test after the buttons can
        // restore it.
        FDrapeauxSurvol |= 32;
      }
      return;
    }
    // Button numbers start at 0; a negative result means that the mouse is on none.
    if (const int32_t k = FGrille.Mesures().BoutonCumulEnX(T, XC); k >= 0) {
      const int32_t g = R.Left + FGrille.Mesures().PositionBoutonCumul(T, k);
      const TRect B(g, R.Top, g + FGrille.Mesures().LargeurBoutonCumul(), R.Bottom);
      if (!(B == FRectSurvol)) {
        EffacerSurcouches();
        FRectSurvol = B;
        AjouterSurcouche(
            B, [=, this](TCanvas& Cv) { FGrille.FPeinture.DrawBoutonCumul(Cv, B, TListRQTDrawState(), true); });
        FGrille.setCursor(Qt::PointingHandCursor);
        FDrapeauxSurvol |= 32;
      }
      return;
    }
  }
  // The mouse has just left a button. DebutPeinture also forgets the cell, so the next move, even
  // in the same cell, brings back the normal hover.
  if ((FDrapeauxSurvol & 32) != 0) {
    DebutPeinture();
    AppliquerCurseur(&FGrille, FGrille.FPeinture.GetNormalCursor());
    EffacerSurcouches();
    return;
  }
  // The same cell: nothing changes unless a direct primitive's hot state does.
  if (C == FCelluleSurvolee) {
    bool LRedessiner = false;
    // The mask 2 is the bit of target 1, the direct primitives that the loop below tests with
    // CibleControle. The track goes on if the one under the mouse is not hot yet, or if another
    // still is.
    TDrawControl* Q = FGrille.FSouris.ControleDessinEnXY(X, Y, 2, false);
    if (Q != nullptr) {
      LRedessiner = !Q->EstSurvole();
      Q->MouseMove(X, Y);
    }
    for (const TRef<TDrawControl>& p : FGrille.FPrimitives.Controles())
      if (p.Get() != Q && p->EstSurvole() && FGrille.FPrimitives.CibleControle(p.Get()) == 1) LRedessiner = true;
    if (!LRedessiner) return;
  }
  // Recorded before the branches below, so a cell that ends up showing nothing is not worked out
  // again at each move either.
  FCelluleSurvolee = C;
  if (AShift.Contains(TShiftStateItem::ssCtrl)) {
    if ((FGrille.FEtatGrille < 1 || FGrille.FEtatGrille > 4) && C.X > 0 && C.Y >= FGrille.FTailles.GetFixedRows()) {
      RafraichirSurcouches();
      // The cell is widened by the grid lines so that the frames and the tint cover them too.
      R.Inflate(D.VertLineWidth, D.HorzLineWidth);
      const TRect LLigne(0, R.Top, R.Right, R.Bottom), LColonne(R.Left, 0, R.Right, R.Bottom);
      const TColor LAccent = FGrille.Teintes().CouleurAccent();
      // Both bands start at 0 and their white frame goes one pixel further, hence the extra pixel:
      // a cell ending at 300, 120 gives a zone ending at 301, 121.
      AjouterSurcouche(TRect(0, 0, R.Right + 1, R.Bottom + 1), [=](TCanvas& Cv) {
        for (TRect b : {LColonne, LLigne}) {
          Cv.Brush().SetColor(LAccent);
          Cv.FrameRect(b);
          b.Inflate(1, 1);
          Cv.Brush().SetColor(clWhite);
          Cv.FrameRect(b);
        }
        RemplirRectAlpha(Cv, 30, R, LAccent, LAccent);
      });
      // The crosshair replaces the other flags instead of joining them. RetirerCroix looks for
      // this bit.
      FDrapeauxSurvol = 8;
      MarquerSurcouches();
    }
    // While Ctrl is held the usual tint is not shown, even where the crosshair is not drawn
    // either.
    return;
  }
  if (FGrille.FEtatGrille == 1 || FGrille.FEtatGrille == 2 ||
      ((FGrille.FEtatGrille == 3 || FGrille.FEtatGrille == 4) && FGrille.FDeplacementAmorce)) {
    // Only the hover state is cleared: the overlays now on screen may be the feedback of the
    // gesture.
    DebutPeinture();
    return;
  }
  const int32_t LHauteurTitres = FGrille.HauteurEnTete();
  if (Y > LHauteurTitres) {
    // F gathers what there is to show before anything is drawn, so that a cell with nothing to
    // show costs at most one presentation.
    uint8_t F = 0;
    // Every primitive loses its hot state here; SurvolerControlesDirects gives it back below to
    // the direct ones under the mouse.
    for (const TRef<TDrawControl>& p : FGrille.FPrimitives.Controles()) p->SetSurvole(false, TPoint{-1, -1});
    TypeCellSelectKind K = ctkNoSelection;
    if (!FGrille.FTailles.GetRQTOptions().Contient(SansSelection)) {
      // This is only the default kind. SurSelectKind may change it, which is how ctkCol can reach
      // the choice of the band below.
      K = FGrille.FTailles.GetOptions().Contient(goCellSelect) ? ctkCell : ctkRow;
      FGrille.FListe->SurSelectKind(C.X, C.Y, K);
      if (FGrille.FSelection.EstCelluleSelectionnable(C, true) || K != ctkNoSelection) F |= 4;
    }
    // The creation row is the last fixed row: with 2 fixed rows it is row 1. It can show a
    // column's overlay, but not the selection tint, which starts after the fixed rows.
    const bool L =
        FGrille.FTailles.GetRQTOptions().Contient(AvecCreation) && C.Y == FGrille.FTailles.GetFixedRows() - 1;
    TAbstractInfoColonne* V = nullptr;
    if (C.Y >= FGrille.FTailles.GetFixedRows() || L) {
      V = C.X >= 0 ? FGrille.TablesColonnes().ColonneAffichee(C.X) : nullptr;
      if (V != nullptr) {
        bool LRafraichir = true;
        // The null canvas makes this a question only: LRafraichir says whether the column has
        // something to show. It starts true, so a column that leaves it alone counts as yes. The
        // drawing is done by the second call, in the overlay.
        V->DessinerCelluleOverlay(C.X, C.Y, R, nullptr, L, LRafraichir);
        if (LRafraichir) F |= 2;
      }
    }
    // One visible direct primitive in the grid's bounds is enough, wherever the mouse is, because
    // its hot state may have to be taken away.
    for (const TRef<TDrawControl>& p : FGrille.FPrimitives.Controles())
      if (p->GetVisible() && FGrille.FPrimitives.CibleControle(p.Get()) == 1 &&
          FGrille.GetBoundsRect().Contains(p->GetPosition())) {
        F |= 1;
        break;
      }
    if (C.X < 0 || C.Y < 0) F &= static_cast<uint8_t>(~4U);
    if (F == 0) {
      // Overlays of the previous cell are removed only if the hover was showing something.
      if (FDrapeauxSurvol != 0) RafraichirSurcouches();
      FDrapeauxSurvol = 0;
      return;
    }
    RafraichirSurcouches();
    if (V != nullptr && (F & 2) != 0) {
      const TListCoord LC = C;
      const TRect LR = R;
      // The drawing keeps the column's pointer, so the column must outlive the overlay.
      AjouterSurcouche(R, [=](TCanvas& Cv) {
        bool LRafraichir = true;
        V->DessinerCelluleOverlay(LC.X, LC.Y, LR, &Cv, L, LRafraichir);
      });
    }
    if ((F & 4) != 0 && (FGrille.FEtatGrille < 1 || FGrille.FEtatGrille > 4) &&
        C.Y >= FGrille.FTailles.GetFixedRows()) {
      R.Inflate(D.VertLineWidth, D.HorzLineWidth);
      const TRect LBandeLigne(0, R.Top, D.HorzGridBoundary, R.Bottom);
      const TRect LBandeColonne(R.Left, 0, R.Right, D.VertGridBoundary);
      TRect S = K == ctkRow ? LBandeLigne : (K == ctkCol ? LBandeColonne : R);
      if (FGrille.FListe->AvecSurSelectCustomRect()) {
        FGrille.FListe->SurSelectCustomRect(C.X, C.Y, K, srdCellOverlay, S);
        // An owner that empties the rectangle refuses the tint for this cell.
        if (S.IsEmpty()) F &= static_cast<uint8_t>(~4U);
      }
      bool LRegleCumul = false;
      if (FGrille.InfosCumul(C.X, C.Y, T, LInfos)) {
        // On a selectable total line drawn as a cell or custom, the tint starts at the line's
        // indentation and no left part is added. A total line that is not selectable gets no tint.
        if (T.OptionsCumul.Contient(ocSelectionnable) && (T.DessinCumul == dcCellule || T.DessinCumul == dcCustom)) {
          S.Left = FGrille.Mesures().GetIndentationCumul(T, false);
          LRegleCumul = true;
        } else if (!T.OptionsCumul.Contient(ocSelectionnable)) {
          F &= static_cast<uint8_t>(~4U);
        }
      }
      if ((F & 4) != 0) {
        AjouterSurcouche(S, [this, S](TCanvas& Cv) { TeinterRect(Cv, S); });
        // A tint that does not reach the left edge gets a second one there, up to the end of the
        // last fixed column, or of the first scrolled column when none is fixed. With one fixed
        // column ending at 40, it covers 0 to 40. A row tint starts at 0 and needs none.
        if (S.Left > 0 && K != ctkCol && !LRegleCumul) {
          TRect G = FGrille.FTailles.GetFixedCols() > 0 ? FGrille.CellRect(FGrille.FTailles.GetFixedCols() - 1, C.Y)
                                                        : FGrille.CellRect(FGrille.Position().GetLeftCol(), C.Y);
          G.Left = 0;
          G.Top = S.Top;
          G.Bottom = S.Bottom;
          if (FGrille.FListe->AvecSurSelectCustomRect())
            FGrille.FListe->SurSelectCustomRect(C.X, C.Y, K, srdLeftColOverlay, G);
          if (!G.IsEmpty()) AjouterSurcouche(G, [this, G](TCanvas& Cv) { TeinterRect(Cv, G); });
        }
      }
    }
    if ((F & 1) != 0) SurvolerControlesDirects(TPoint{X, Y});
    FDrapeauxSurvol = F;
    MarquerSurcouches();
    return;
  }
  // In the titles: the sort hint and the move tint.
  bool H = !(FGrille.FTailles.GetColonneCoche() && C.X == 0) && FGrille.FListe->NombreTris() > 0;
  // Passing the column as both origin and target asks whether it may be moved at all.
  const bool M = C.X >= 0 && FGrille.FSouris.PeutDeplacerColonne(C.X, C.X);
  if (H) FDrapeauxSurvol = 16;
  if (!H && !M) return;
  RafraichirSurcouches();
  TCurseurTri* U = nullptr;
  if (H) {
    const String N = FGrille.TablesColonnes().GetNomColonneEnX(X);
    // The owner's answer replaces the first estimate, so the hint can still be withdrawn after the
    // flag is set.
    if (FGrille.FListe->AvecSurAutoriserTri()) H = FGrille.FListe->SurAutoriserTri(N);
    if (H) {
      // Sort cursors are numbered from 1, and the search stops at the first one bearing this
      // column's name.
      for (int32_t k = 1; k <= FGrille.FListe->NombreTris() && U == nullptr; ++k)
        if (TCurseurTri* t = FGrille.FListe->CurseurTri(k); t != nullptr && t->GetNomColonne() == N) U = t;
      // With a single sort and no FInterfaceur, the hint is shown only on the other columns:
      // sorted by A, it appears over B and not over A.
      if (!FGrille.FInterfaceur && FGrille.FListe->NombreTris() == 1)
        if (TCurseurTri* t = FGrille.FListe->CurseurTri(1)) H = N != t->GetNomColonne();
    }
  }
  if (C.X < 0) return;
  const TRect W(R.Left, 0, R.Right, LHauteurTitres);
  // The move tint comes first when both apply, which avoids tinting the title twice.
  if (M) {
    const TColor LSel = FGrille.Teintes().CouleurFondSelection();
    AjouterSurcouche(W, [=](TCanvas& Cv) { RemplirRectAlpha(Cv, 30, W, LSel, LSel); });
  } else if (!H) {
    // Nothing is shown, so the cell is forgotten and the next move over this title is examined
    // again.
    OublierCelluleSurvolee();
    return;
  } else {
    AjouterSurcouche(W, [this, W](TCanvas& Cv) { TeinterRect(Cv, W); });
  }
  if (H) {
    int32_t Z = 0, LHaut = 0;
    FGrille.FPeinture.TailleFlecheTri(W, Z, LHaut);
    // The arrow is centred in the title: a title from 100 to 200 and an arrow of 10 give 145. A
    // column without a sort gets the upward arrow, as for direction 1, and a direction other than
    // 1 or -1 gets none.
    const int32_t x = (W.Width() - Z) / 2 + W.Left;
    const int8_t LSens = U == nullptr ? 1 : static_cast<int8_t>(U->GetSensTri());
    if (LSens == 1 || LSens == -1) {
      const TColor LSel = FGrille.Teintes().CouleurFondSelection();
      AjouterSurcouche(
          W, [=](TCanvas& Cv) { DessinerFlecheTriangle(Cv, x, LHaut, Z, LSens == 1 ? dfHaut : dfBas, clWhite, LSel); });
    }
  }
  MarquerSurcouches();
}

// Each visible, enabled direct primitive receives true or false in the same pass, so the one the
// mouse leaves goes cold as the next becomes hot.
void TSurvolListe::SurvolerControlesDirects(TPoint APoint) {
  for (const TRef<TDrawControl>& p : FGrille.FPrimitives.Controles())
    if (p->GetVisible() && p->GetEnabled() && FGrille.FPrimitives.CibleControle(p.Get()) == 1 &&
        FGrille.GetBoundsRect().Contains(p->GetPosition()))
      p->SetSurvole(p->ContientPoint(APoint), APoint);
}

void TSurvolListe::AfficherDiagnostic(TAbstractInfoColonne& AColonne, const TDrawInfoListe& D, int32_t X, int32_t Y) {
  const auto& LMoteur = EnvironnementGraphique().DessinerHtml;
  // The HTML engine is optional; without it no table is shown.
  if (!LMoteur) return;
  TRect A = AColonne.GetDisplayRect();
  A.Right = A.Left + D.HorzExtent;
  A.Top = FGrille.HauteurEnTete();
  String LHtml;
  FGrille.FDiagnostics.InfosDiagnosticCellule(LHtml, X, Y);
  RafraichirSurcouches();
  // Measured first: the table is as tall as it needs, no wider than the list, and stays inside it.
  const TSize M = LMoteur(FGrille.FBitmap->Canvas(), A, LHtml, true);
  A.Bottom = A.Top + M.cy;
  A.Right = A.Left + std::min(A.Width(), M.cx);
  // A table past the right edge is shifted back: with an extent of 800, a left of 700 and a width
  // of 300, it goes to 500 to 800. The width was capped at the extent, so the shift cannot push it
  // out on the left by itself.
  if (A.Right > D.HorzExtent) A.Offset(D.HorzExtent - A.Right, 0);
  if (A.Left < 0) A.Offset(-A.Left, 0);
  const TColor LFond = FGrille.FCouleurFond;
  // The text and colour are copied because the drawing outlives this call. The engine is fetched
  // again at paint time rather than captured.
  AjouterSurcouche(A, [A, LHtml, LFond](TCanvas& Cv) {
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(LFond);
    Cv.FillRect(A);
    EnvironnementGraphique().DessinerHtml(Cv, A, LHtml, false);
  });
}

// Only the flag is taken out. The crosshair's drawing stays until the overlays are dropped, which
// the result lets the caller decide.
bool TSurvolListe::RetirerCroix() noexcept {
  if ((FDrapeauxSurvol & 8) == 0) return false;
  FDrapeauxSurvol = static_cast<uint8_t>(FDrapeauxSurvol & ~8U);
  return true;
}
