// The editing walks of the grid (grid_qt/EditionListe.h): the column's edit
// procedure opens an in-cell editor, and the key that ended it tells which cell
// is edited next (on a data row, or along the creation line in its own order).
#include "grid_qt/EditionListe.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/SortieDePortee.h"
#include "controls/RoutinesFiches.h"
#include "grid_qt/OrvikListe.h"

// ---------------------------------------------------------------------------
// The edited cell and its rectangle

bool TEditionListe::EstCelluleEditee(int32_t ACol, int32_t ARow) const noexcept {
  // FCelluleEditee starts at (-1, -1) and EditerUneCellule puts it back there, but FEnEdition is
  // tested first, so no cell counts as edited between two edits.
  return FGrille.FEnEdition && FCelluleEditee.X == ACol && FCelluleEditee.Y == ARow;
}

// Starts from the plain cell, moves the left edge past the level buttons on a cumul row, then,
// when AMarge is above 0, cuts the result down to one line of text. With AMarge at 0 the full
// height is kept, which is what OuvrirEdition uses for the frame.
TRect TEditionListe::RectEdition(int32_t ACol, int32_t ARow, int32_t AMarge) {
  TOrvikListe& G = FGrille;
  TRect R = G.CellRect(ACol, ARow);
  TypeInfoCumul T;
  TypeInfosCell LInfos;
  // Rows at the deepest level keep the plain cell, and so does column 0 when it holds the check
  // boxes.
  if (G.InfosCumul(ACol, ARow, T, LInfos) && T.GetLevel() != T.GetLevelMax() &&
      !(G.FTailles.GetColonneCoche() && ACol == 0)) {
    const int32_t LFinBoutons = R.Left + G.Mesures().FinBoutonsCumul(T);
    if (T.DessinCumul == dcLigne || T.DessinCumul == dcTitre) {
      TDrawInfoListe D;
      G.CalcDrawInfo(D);
      // These two drawings get one rectangle running from the end of the buttons to the right
      // boundary of the grid, whatever ACol is.
      R = TRect(LFinBoutons, R.Top, D.HorzGridBoundary, R.Bottom);
    } else {
      // A custom column index of 0 or more replaces the level as the column that carries the
      // buttons. The left edge moves only if the buttons end strictly inside the cell, so the
      // rectangle can be neither widened nor emptied.
      const int32_t LColonneNiveau = T.CustomColIndex >= 0 ? T.CustomColIndex : T.GetLevel();
      if ((T.DessinCumul == dcLigneCustom || ACol == LColonneNiveau) && LFinBoutons > R.Left && LFinBoutons < R.Right)
        R.Left = LFinBoutons;
    }
  }
  if (AMarge > 0) {
    // Until a character has been measured, twice the zoomed font size stands in for the line
    // height, and the result is at least 1.
    const int32_t LLigne =
        std::max(1, G.FTailleCaractere.cy > 0 ? G.FTailleCaractere.cy : G.FZoom.TaillePoliceZoom() * 2);
    // With a 16 pixel line and a margin of 4, a 30 pixel cell passes the test (24) and the text
    // starts 4 pixels down. An 18 pixel cell fails it and the line is centred, 1 pixel down.
    if (R.Height() >= LLigne + 2 * AMarge)
      R.Top += AMarge;
    else
      R.Top += (R.Height() - LLigne) / 2;
    R.Left += AMarge;
    R.Right -= AMarge;
    R.Bottom = R.Top + LLigne;
  }
  return R;
}

TRect TEditionListe::PreparerRectEdition(const TRect& ARect) {
  // The centre is used because it stays inside the cell even if the caller's rectangle is slightly
  // larger or smaller than the cell.
  const TListCoord C = FGrille.MouseCoord((ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2);
  if (C.X < 0 || C.Y < 0) return ARect;
  FRectEditionPrepare = true;
  // RectEdition reads FTailleCaractere for the line height, so the measure has to come before it.
  FGrille.MesurerCaractere();
  return RectEdition(C.X, C.Y, FGrille.Mesures().MargeTexte());
}

// Records the edit before the column's procedure runs: the flag, the cell and the rectangle that
// DessinerCadreEdition frames. EditerUneCellule undoes the flag and the cell.
void TEditionListe::OuvrirEdition(const TListCoord& ACoord) {
  FGrille.FEnEdition = true;
  FCelluleEditee = ACoord;
  FRectEdition = RectEdition(ACoord.X, ACoord.Y, 0);
  FGrille.FListe->SurEditCustomRect(ACoord.X, ACoord.Y, FRectEdition);
  // Copied only after the panel's call, so the screen rectangle starts from whatever that call
  // leaves in FRectEdition.
  FRectEditionEcran = FRectEdition;
  const QPoint o = FGrille.mapToGlobal(QPoint(0, 0));
  FRectEditionEcran.Offset(o.x(), o.y());
  FGrille.Invalidate();
}

void TEditionListe::AppliquerEdition(TAbstractInfoColonne* AColonne, int32_t ACol, int32_t ARow,
                                     TypeToucheDeValidation& AToucheFinale, bool& AContinuerEdition) {
  // The menu is taken off the grid for the length of the edit and put back by the guard below.
  TKVPopupMenu* LMenu = FGrille.FPopupMenu;
  FGrille.FPopupMenu = nullptr;
  // The procedure may run an event loop in which the grid is destroyed, and this object with it.
  // The guard therefore tests the pointer before it touches any member.
  const QPointer<TOrvikListe> LGrille(&FGrille);
  const auto LRemettre = SurSortie([&] {
    if (LGrille) {
      FGrille.FPopupMenu = LMenu;
      FGrille.Invalidate();
    }
  });
  FGrille.FSouris.EffacerPointAppui();
  FGrille.FPeintres.OublierDocumentsHtml();
  AColonne->AppliquerProcedureEdition(ACol, ARow, AToucheFinale, AContinuerEdition);
}

void TEditionListe::DessinerCadreEdition(TCanvas& C) {
  if (!FGrille.FEnEdition || FCelluleEditee.X < 0 || FCelluleEditee.Y < 0) return;
  // Two pixels at 96 dots per inch, three at 144, and never less than one.
  const int32_t T = std::max(1, static_cast<int32_t>(std::lround(2.0 * FGrille.GetCurrentPPI() / 96.0)));
  TRect R = FRectEdition;
  const int32_t LHaut = R.Top;
  R.Inflate(T, T);
  // On the creation line, and on rows up to and including the first data row, the top edge stays
  // at the cell's own top so that the frame does not spill over what lies above.
  if ((FEtatSouris & 4) != 0 || FCelluleEditee.Y <= FGrille.FTailles.GetFixedRows()) R.Top = LHaut;
  R.Left = std::max(R.Left, 0);
  R.Right = std::min(R.Right, FGrille.GetWidth());
  C.Brush().SetColor(FGrille.Teintes().CouleurAccent());
  // Draws T nested one-pixel frames from the outside in. Where the rectangle was fully inflated,
  // the last one lies just outside the cell, leaving its content uncovered.
  for (int32_t i = 0; i < T; ++i) {
    C.FrameRect(R);
    R.Inflate(-1, -1);
  }
}

void TEditionListe::DecalageSuiteEdition(const TListCoord&, TypeToucheDeValidation ATouche, TListCoord& ADecalage) {
  ADecalage = {0, 0};
  // On a grid with a creation line, Return steps to the right like Tab. The other keys leave a
  // zero step, which ends the walk.
  if (FGrille.FTailles.GetRQTOptions().Contient(AvecCreation)) {
    if (ATouche == tvRetour || ATouche == tvTabulationAvant) ADecalage = {1, 0};
    return;
  }
  switch (ATouche) {
    case tvRetour:
    case tvFlecheBas:
    case tvPageBas:
      ADecalage = {0, 1};
      break;
    case tvTabulationAvant:
    case tvFin:
    case tvFlecheDroite:
      ADecalage = {1, 0};
      break;
    case tvFlecheHaut:
    case tvPageHaut:
      ADecalage = {0, -1};
      break;
    case tvTabulationArriere:
    case tvDebut:
    case tvFlecheGauche:
      ADecalage = {-1, 0};
      break;
    case tvAucune:
      break;
  }
}

void TEditionListe::RendreColonneVisible(const TListCoord& ACoord) {
  // The last column is left alone, as are grids whose columns cannot be sized.
  if (ACoord.X >= FGrille.FTailles.GetColCount() - 1 || !FGrille.FTailles.GetOptions().Contient(goColSizing)) return;
  FGrille.Position().ClampInView(ACoord);
  FGrille.FListe->RelayoutBarreHorizontale();
}

// ---------------------------------------------------------------------------
// Walks

bool TEditionListe::EditerUneCellule(const TListCoord& C, TypeToucheDeValidation& ATouche, bool& AContinuer) {
  // Opens one edit, runs it to its end and clears its state. The result is true only when a
  // validating key ended it; tvAucune, set before the call, means that nothing was validated.
  TAbstractInfoColonne* LColonne = FGrille.TablesColonnes().ColonneAffichee(C.X);
  if (LColonne == nullptr) return false;
  OuvrirEdition(C);
  const QPointer<TOrvikListe> LGrille(&FGrille);
  // Runs after AppliquerEdition has restored the menu. If the grid went during the edit, this
  // object went too, so the guard leaves at once.
  const auto LFin = SurSortie([&] {
    if (!LGrille) return;
    FGrille.FSouris.EffacerPointAppui();
    FCelluleEditee = TListCoord{-1, -1};
    FGrille.FEnEdition = false;
    FRectEditionPrepare = false;
    TProprietaireListe& LListe = *FGrille.FListe;
    // The panel is refreshed only when it has fixed rows at the bottom or fixed columns on the
    // right.
    if (LListe.NombreLignesFixesBas() > 0 || LListe.ColonnesFixesDroite() != nullptr) LListe.RafraichirPanneau();
  });
  ATouche = tvAucune;
  AContinuer = false;
  AppliquerEdition(LColonne, C.X, C.Y, ATouche, AContinuer);
  return ATouche != tvAucune;
}

TListCoord TEditionListe::DecalageEdition(const TListCoord& C, TypeToucheDeValidation ATouche) {
  TListCoord d{0, 0};
  // The panel's answer replaces the key's usual step entirely. The offset starts at (0, 0), so a
  // panel that leaves it untouched stops the walk.
  if (FGrille.FListe->AvecSurContinuerEdition())
    FGrille.FListe->SurContinuerEdition(C, ATouche, d);
  else
    DecalageSuiteEdition(C, ATouche, d);
  return d;
}

bool TEditionListe::ColonneEditable(int32_t ACol) {
  TAbstractInfoColonne* c = FGrille.TablesColonnes().ColonneAffichee(ACol);
  return c != nullptr && c->EditableAvecProcedureEdition();
}

bool TEditionListe::EditerCellules(const TListCoord& ACoord) {
  TOrvikListe& G = FGrille;
  if (!G.FSelection.PeutModifier(ACoord)) return false;
  const QPointer<TOrvikListe> LGrille(&G);
  DonnerFocusSiPossible(&G);
  // Remembered because the walk may scroll sideways; the left column is put back at the end.
  const int32_t LGauche = G.FTopLeft.X;
  RendreColonneVisible(ACoord);
  G.DemanderModification();
  FEtatSouris = 16;
  bool r = false;
  TListCoord C = ACoord;
  // Each turn checks again that the grid is alive and visible and that the column is editable,
  // since an edit may have changed all three.
  while (LGrille && ColonneEditable(C.X) && G.isVisible()) {
    G.Position().MoveCurrent(C.X, C.Y);
    TypeToucheDeValidation LTouche = tvAucune;
    bool LContinuer = false;
    // The call stands to the left of the || so that it runs on each turn. Once one edit has been
    // validated, r stays true even if the last one is cancelled.
    r = EditerUneCellule(C, LTouche, LContinuer) || r;
    if (!LGrille || !LContinuer) break;
    const TListCoord d = DecalageEdition(C, LTouche);
    TListCoord N = C;
    if (d.Y != 0) {
      // Rows count among the shown ones, never into the fixed rows.
      int32_t LReste = std::abs(d.Y);
      const int32_t LPas = d.Y > 0 ? 1 : -1;
      // Only rows of non-zero height use up the step. From row 3 with a step of 1, if row 4 has
      // height 0, the walk lands on row 5.
      while (LReste > 0) {
        N.Y += LPas;
        if (N.Y < G.FTailles.GetFixedRows() || N.Y >= G.FTailles.GetRowCount()) break;
        if (G.FTailles.GetRowHeights(N.Y) > 0) --LReste;
      }
      // The edge was reached before the step was used up: the walk ends instead of stopping on a
      // nearer row.
      if (LReste > 0) break;
    } else if (d.X == 0) {
      break;
    }
    // A step of one column slides on over columns that cannot be edited: from 2, if 3 is
    // read-only, to 4. It does not wrap to another row. A longer step must land exactly on an
    // editable column, or the walk ends.
    if (d.X == 1 || d.X == -1) {
      N.X += d.X;
      while (N.X >= 0 && N.X < G.FTailles.GetColCount() && !ColonneEditable(N.X)) N.X += d.X;
      if (N.X < 0 || N.X >= G.FTailles.GetColCount()) break;
    } else if (d.X != 0) {
      N.X += d.X;
      if (N.X < 0 || N.X >= G.FTailles.GetColCount() || !ColonneEditable(N.X)) break;
    }
    C = N;
    // The selection follows the walk in the grid's current mode, a single cell or a whole row, and
    // is brought into view.
    if (G.FTailles.GetOptions().Contient(goCellSelect)) {
      G.FSelection.SelectionnerCellule(C);
      G.Position().ClampInView(C);
    } else {
      G.FSelection.SelectionnerLigneUnique(C);
      G.Selection().RendreSelectionVisible();
    }
  }
  if (!LGrille) return r;
  G.FListe->SurTerminerEdition();
  if (G.FTopLeft.X != LGauche) G.Position().SetLeftCol(LGauche);
  G.Invalidate();
  FEtatSouris = 0;
  return r;
}

void TEditionListe::EditerLigneCreation(int32_t ACol) {
  TOrvikListe& G = FGrille;
  // The creation line is the last of the fixed rows.
  const int32_t LLigne = G.FTailles.GetFixedRows() - 1;
  if (!G.FSelection.PeutCreer({ACol, LLigne})) return;
  if (G.FTablesColonnes.OrdreEditionCreation().Count() == 0) {
    G.FSelection.ViderSelectionEtCourant();
    FEtatSouris = 4;
    G.Position().MoveCurrent(ACol, LLigne);
    G.Click();
    return;
  }
  const QPointer<TOrvikListe> LGrille(&G);
  FEtatSouris = 4;
  for (bool LAutre = true; LAutre && LGrille;) {
    // Saved before the selection and current cell are cleared, to be put back after the pass.
    const TListCoord LAvant = G.FCurrent;
    G.FSelection.ViderSelectionEtCourant();
    bool LEditee = false;
    // p is a position in the creation order, not a displayed column. Stepping before the first
    // entry or past the last ends the pass.
    for (int32_t p = 0; p >= 0 && p < G.FTablesColonnes.OrdreEditionCreation().Count() && LGrille;) {
      const int32_t LNumero = G.FTablesColonnes.OrdreEditionCreation()[p];
      TAbstractInfoColonne* c = LNumero > 0 ? G.TablesColonnes().ColonneParNumero(LNumero) : nullptr;
      if (c == nullptr) break;
      const int32_t LCol = G.TablesColonnes().GetRangAffichage(LNumero) - 1;
      if (LCol < 0 || !c->EditableAvecProcedureEdition()) {
        ++p;
        continue;
      }
      G.Position().MoveCurrent(LCol, LLigne);
      RendreColonneVisible({LCol, LLigne});
      TypeToucheDeValidation LTouche = tvAucune;
      bool LContinuer = false;
      EditerUneCellule({LCol, LLigne}, LTouche, LContinuer);
      LEditee = true;
      if (!LGrille || !LContinuer) break;
      // Only the horizontal part counts here, and it moves through the creation order: a step of 1
      // goes to the next entry, wherever that column is displayed.
      const int32_t d = DecalageEdition({LCol, LLigne}, LTouche).X;
      if (d == 0) break;
      p += d;
    }
    if (!LGrille) return;
    // The panel is asked only if something was edited. A pass in which no column could be edited
    // therefore ends the loop instead of repeating forever.
    LAutre = LEditee && G.FListe->SurTerminerCreation();
    TListCoord LRetour = LAvant;
    // The counts are read now, after the panel's call, because the saved cell may no longer exist
    // if rows or columns went meanwhile.
    TGeometrieListe::RestreindreCoord(LRetour, 0, 0, G.FTailles.GetColCount() - 1, G.FTailles.GetRowCount() - 1);
    G.Position().MoveCurrent(LRetour.X, LRetour.Y);
  }
  if (!LGrille) return;
  G.FListe->SurTerminerEdition();
  FEtatSouris = 0;
  G.Invalidate();
}
