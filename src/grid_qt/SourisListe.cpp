// The grid under the mouse: presses that select, start a sizing, a move or a
// drag of rows; releases that end them, expand total lines, press their
// buttons, open links and sort by a title; the hints and the context menu.
// The grid's mouse events come first, then its mouse part (TSourisListe).
#include "SourisListe.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QTimer>
#include <cmath>

#include "base/SortieDePortee.h"
#include "controls/DragControlOrvik.h"
#include "controls/OuvreurLiens.h"
#include "controls/PopupMenu.h"
#include "controls/RoutinesFiches.h"
#include "drawing/PontQt.h"
#include "grid_qt/CurseurTri.h"
#include "grid_qt/OrvikListe.h"
#include "html/HtmlDocument.h"
#include "html/HtmlInLine.h"

namespace {

// The timer started in DoStartDrag and stopped in DoEndDrag under the same identifier, so both
// calls must keep using this constant.
constexpr int32_t CMinuterieDefilementDrag = 3;
constexpr int32_t CDelaiDefilementDrag = 250;

}  // namespace

// ---------------------------------------------------------------------------
// Mouse press

void TOrvikListe::MouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  // A new press allows a drag again: CommencerDragLignes refuses to start while this flag is set.
  FDragTermine = false;
  const bool LDouble = AShift.Contains(TShiftStateItem::ssDouble);
  // FEtatCurseur holds what the last move found under the mouse. On an edge to size (1 or 2) or
  // during a move (3 or 4) the drawn primitives are passed over, so the edge wins over a primitive
  // lying on it.
  if (FEtatCurseur < 1 || FEtatCurseur > 4) {
    if (TDrawControl* P = FSouris.ControleDessinEnXY(X, Y, 3, false); P != nullptr) {
      if (AButton == mbLeft) P->MouseDown(X, Y);
      // The result is not needed here, but the call records the press point against which MouseUp
      // judges whether the release is a click.
      FSouris.FinAppui(X, Y);
      return;
    }
  }
  // A press while the search bar is open and empty just closes the bar; it selects nothing and
  // records no press point.
  if (FListe->BarreRechercheVisible() && FListe->TexteBarreRecherche().empty()) {
    FListe->FermerBarreRecherche(true);
    return;
  }
  FListe->DoBeforeMouseDown(AButton, AShift, X, Y);
  // False means a cell was being edited: focus has been handed back and the press goes no further.
  if (!FSouris.FinAppui(X, Y)) return;
  FEdition.SetEtatSouris(0);
  // The common ending. The hovered cell is forgotten last, so that the next move evaluates it
  // afresh after whatever the handlers changed.
  const auto LFin = [&] {
    DonnerFocusSiPossible(this);
    SansLever("OnMouseDown", [&] {
      TWinControl::MouseDown(AButton, AShift, X, Y);
      FListe->DoMouseDown(AButton, AShift, X, Y);
    });
    FSurvol.OublierCelluleSurvolee();
  };
  if (AButton == mbLeft) {
    if (!LDouble) {
      // Writes straight into the grid's fields. FEtatGrille becomes 1 on a row edge, 2 on a column
      // edge, 0 elsewhere; when it is not 0 the press belongs to the sizing and selects nothing.
      FSouris.CalcSizingState(X, Y, FEtatGrille, FSizingIndex, FSizingPos, FSizingOfs);
      if (FEtatGrille != 0) {
        FEtatCurseur = FEtatGrille;
        return LFin();
      }
    } else if (FEtatCurseur == 2 && FSizingIndex >= 0) {
      // A double click on a column edge fits the column to its content (posted, as the edge's release follows).
      FIgnorerMouseUp = true;
      const int32_t LColonne = FSizingIndex;
      QTimer::singleShot(0, this, [this, LColonne] { FExport.CalculerLargeurOptimale(LColonne, true); });
      return;
    }
    TDrawInfoListe D;
    CalcDrawInfo(D);
    const TListCoord C = MouseCoord(X, Y);
    // Outside the cells, or below the grid's bottom boundary, the handlers still run but the
    // selection stays as it is.
    if (C.X < 0 || C.Y < 0 || Y >= D.VertGridBoundary) return LFin();
    // Column 0 holds the check boxes when GetColonneCoche is set. If the edition takes the press,
    // the method leaves without LFin, hence without the mouse handlers; otherwise the cell is
    // treated like another.
    if (FTailles.GetColonneCoche() && C.X == 0 && C.Y >= FTailles.GetFixedRows() && FEdition.EditerCellules(C)) return;
    TypeInfoCumul LCumul;
    TypeInfosCell LInfos;
    if (InfosCumul(C.X, C.Y, LCumul, LInfos)) {
      // The button tests of a total line work from the cell's left edge, so X is made relative to
      // it.
      const int32_t XC = X - CellRect(C.X, C.Y).Left;
      const bool LSurBouton = FMesures.SurBoutonDeploiement(LCumul, XC);
      // The press on a button of a total line neither selects nor edits: MouseUp runs the button's
      // action on release.
      if (FMesures.BoutonCumulEnX(LCumul, XC) >= 0) return LFin();
      // A double click beside the expand button toggles the total. On the button itself it is left
      // out, because MouseUp already toggles there on release and a second toggle would cancel the
      // first.
      if (LDouble && LCumul.EstDeployable() && !LCumul.OptionsCumul.Contient(ocEditable) && !LSurBouton) {
        FDeploiement.DeployerCumul(LCumul, !LCumul.GetEstDeploye());
        return LFin();
      }
      if (FSouris.ActionEditionPermise(C, AShift) && LCumul.OptionsCumul.Contient(ocEditable) && !LSurBouton) {
        FEdition.EditerCellules(C);
        return LFin();
      }
      // A total that cannot be selected, or a press on its expand button, must leave the current
      // selection untouched.
      if (!LCumul.OptionsCumul.Contient(ocSelectionnable) || LSurBouton) return LFin();
    }
    // With a modifier key the press is meant for the selection, so it does not open the direct
    // edition below.
    const bool LModificateurs = AShift.Contains(TShiftStateItem::ssShift) || AShift.Contains(TShiftStateItem::ssAlt) ||
                                AShift.Contains(TShiftStateItem::ssCtrl);
    // Title rows count as fixed in all cases; fixed columns stop counting as such under
    // AvecSelectionFixedCol, and their cells can then be selected like the others.
    const bool LFixe = C.Y < FTailles.GetFixedRows() ||
                       (C.X < FTailles.GetFixedCols() && !FTailles.GetRQTOptions().Contient(AvecSelectionFixedCol));
    if (FTailles.GetRQTOptions().Contient(AvecModification) && FTailles.GetEditable() && !LModificateurs &&
        C.Y >= FTailles.GetFixedRows() && FSouris.ActionEditionPermise(C, AShift)) {
      // The cell or row is selected before the edition opens, but only if it is not selected yet,
      // so that an existing multiple selection survives. Selected rows are numbered from 1 after
      // the fixed ones: with 2 fixed rows, grid row 5 is number 4.
      if (FTailles.GetOptions().Contient(goCellSelect)) {
        if (!FCellulesSelectionnees.Contains(C)) FSelection.SelectionnerCellule(C);
      } else if (!FLignesSelectionnees.Contains(static_cast<uint32_t>(C.Y - FTailles.GetFixedRows() + 1))) {
        FSelection.SelectionnerLigneUnique(C);
      }
      FEdition.EditerCellules(C);
      return LFin();
    }
    if (LFixe) {
      // The creation line, when there is one, is the last fixed row. Columns before
      // ColonneLibelleCreation do not open it.
      if (C.Y == FTailles.GetFixedRows() - 1 && FTailles.GetRQTOptions().Contient(AvecCreation) &&
          FTailles.GetEditable() && C.X >= FPeinture.ColonneLibelleCreation()) {
        FEdition.EditerLigneCreation(C.X);
      } else if (C.X < FTailles.GetFixedCols() && C.Y >= FTailles.GetFixedRows() &&
                 FTailles.GetOptions().Contient(goRowMoving)) {
        // This only arms a row move. MouseMove sets FDeplacementAmorce once the mouse has left the
        // press's box, and until then a release moves nothing. The rectangle kept for the feedback
        // spans the row over the grid's whole width.
        FEtatGrille = 3;
        FMoveIndex = FMovePos = C.Y;
        const TRect R = CellRect(0, C.Y);
        // Arms a column move in the same way. The column is passed as both origin and target,
        // which asks whether it may move at all, before a destination is known.
        FRectDeplacement = TRect(0, R.Top, D.HorzGridBoundary, R.Bottom);
      } else if (C.Y < FTailles.GetFixedRows() && C.X >= FTailles.GetFixedCols() &&
                 FTailles.GetOptions().Contient(goColMoving) && FSouris.PeutDeplacerColonne(C.X, C.X)) {
        FEtatGrille = 4;
        FMoveIndex = FMovePos = C.X;
        const TRect R = CellRect(C.X, 0);
        FRectDeplacement = TRect(R.Left, 0, R.Right + D.HorzLineWidth, D.VertGridBoundary);
      }
      return LFin();
    }
    FSouris.SelectionSouris(C, AShift);
    // Set after the selection, since line presses start from state 0. CommencerDragLignes requires
    // 64 before it lets rows be dragged to another position; a drag that deletes does not depend
    // on it.
    if (FTailles.GetRQTOptions().Contient(AvecDragDrop))
      FEdition.SetEtatSouris(64);
    else if (FTailles.GetEditable() && FTailles.GetRQTOptions().Contient(AvecSuppression))
      FEdition.SetEtatSouris(8);
  } else if (AButton == mbRight && FSouris.GetSelectionClicDroit()) {
    // A right press inside the selection keeps it whole, so the context menu can act on all of it.
    // Outside, the cell or row is selected first, because AfficherMenuContextuel refuses a point
    // that is not selected.
    const TListCoord C = MouseCoord(X, Y);
    if (FTailles.GetOptions().Contient(goCellSelect)) {
      if (!FCellulesSelectionnees.Contains(C)) FSelection.SelectionnerCellule(C);
    } else if (C.Y >= FTailles.GetFixedRows() &&
               !FLignesSelectionnees.Contains(static_cast<uint32_t>(C.Y - FTailles.GetFixedRows() + 1))) {
      FSelection.SelectionnerLigneUnique(C);
    }
  }
  LFin();
}

// ---------------------------------------------------------------------------
// Mouse move

void TOrvikListe::MouseMove(TShiftState AShift, int32_t X, int32_t Y) {
  const bool LGauche = AShift.Contains(TShiftStateItem::ssLeft);
  // The drag leads while it runs.
  if (FDragObject) return;
  // Extending the selection needs a known press point and a mouse that has left its box; without
  // this a trembling click would select a range.
  if (LGauche && FTailles.GetOptions().Contient(goRangeSelect) && FTailles.GetRQTOptions().Contient(AvecMultiSelec) &&
      !FEnEdition && FEtatGrille == 0 && FSouris.PointAppuiDefini() && !FSouris.DansBoiteClic(X, Y)) {
    const TListCoord C = MouseCoord(X, Y);
    if (C.Y >= FTailles.GetFixedRows() && C.X >= 0) {
      if (FTailles.GetOptions().Contient(goCellSelect)) {
        // The first selected cell is the fixed corner of the block and the cell under the mouse
        // the opposite one, so the block shrinks again when the mouse comes back.
        if (!FCellulesSelectionnees.empty()) FSelection.SelectionnerBlocCellules(FCellulesSelectionnees[0], C);
      } else if (!FTailles.GetRQTOptions().Contient(AvecDragMulti) &&
                 !FTailles.GetRQTOptions().Contient(AvecDragDrop) && !FLignesSelectionnees.IsEmpty()) {
        FSelection.SelectionnerPlage(C);
      }
    }
  } else if (LGauche && (FEtatGrille == 1 || FEtatGrille == 2)) {
    // A row edge looks at the vertical distance alone, a column edge at the horizontal one. Once
    // started, the sizing goes on even if the mouse returns near the press point.
    const bool LSorti = FEtatGrille == 1 ? FSouris.EcartY(Y) : FSouris.EcartX(X);
    if (FDimensionnementAmorce || LSorti) {
      FDimensionnementAmorce = true;
      // The offset taken at the press keeps the edge from jumping to the mouse: edge at 200
      // pressed at 197 gives 3, so a mouse at 217 puts the edge at 220. Sizes change on release;
      // here just the feedback is drawn.
      FSizingPos = (FEtatGrille == 1 ? Y : X) + FSizingOfs;
      FSurvol.DessinerRetourDimensionnement();
    }
  } else if (LGauche && (FEtatGrille == 3 || FEtatGrille == 4)) {
    // A mouse beyond the grid is brought back to its border. The inner max keeps the upper bound
    // from falling below the lower one when the client area is empty, as std::clamp requires.
    const int32_t LX = std::clamp(X, 0, std::max(0, GetClientWidth() - 1));
    const int32_t LY = std::clamp(Y, 0, std::max(0, GetClientHeight() - 1));
    const TListCoord C = MouseCoord(LX, LY);
    // The target is never a fixed row or column: over the titles or fixed columns it becomes the
    // first one after them.
    const int32_t LCible =
        FEtatGrille == 3 ? std::max(C.Y, FTailles.GetFixedRows()) : std::max(C.X, FTailles.GetFixedCols());
    const bool LAutorise = FEtatGrille == 3 || (C.X >= 0 && FSouris.PeutDeplacerColonne(FMoveIndex, LCible));
    // Redraws when the target changes, or the first time the move leaves the press's box, even if
    // the target is still the origin.
    if (LAutorise && (FEtatGrille == 3 ? C.Y >= 0 : C.X >= 0) &&
        !((LCible == FMovePos && FDeplacementAmorce) || FSouris.DansBoiteClic(X, Y))) {
      // Selected cells are dropped as the move gets under way: TerminerDeplacement adjusts the
      // current cell to the new order, but not the coordinates in this list.
      if (!FCellulesSelectionnees.empty()) {
        FCellulesSelectionnees.clear();
        FListe->SelectionChangee();
      }
      FDeplacementAmorce = true;
      FMovePos = LCible;
      FSurvol.DessinerRetourDeplacement();
    }
  } else if (LGauche && FSouris.PointAppuiDefini() && !FSouris.DansBoiteClic(X, Y) &&
             !FTailles.GetOptions().Contient(goRangeSelect) && FEtatGrille == 0) {
    // Drags of rows start where goRangeSelect is off, as the same gesture extends the selection
    // otherwise. If a drag did start, the hover work below is skipped.
    FSouris.CommencerDragLignes(X, Y);
    if (FDragObject) return;
  }
  // Comes before the handlers and the hover, so they run with the cursor and FLienSurvole already
  // matching this position.
  FSouris.SurvolLiens(X, Y);
  TWinControl::MouseMove(AShift, X, Y);
  FListe->DoMouseMove(AShift, X, Y);
  FSurvol.SuivreSurvol(AShift, X, Y);
}

// ---------------------------------------------------------------------------
// Mouse release

void TOrvikListe::MouseUp(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y) {
  // An unknown press point counts as a click, since there is no distance to measure.
  const bool LClic = !FSouris.PointAppuiDefini() || FSouris.DansBoiteClic(X, Y);
  // A sizing press counts as a gesture even without movement, a move only once it has really
  // started. It is read here, before the fields are reset.
  const bool LGeste =
      FEtatGrille == 1 || FEtatGrille == 2 || ((FEtatGrille == 3 || FEtatGrille == 4) && FDeplacementAmorce);
  // Runs on all exits, and not before: the code below still needs FEtatGrille and the press point.
  // Without it a sizing or move would carry on after the button is up.
  const auto LToujours = SurSortie([&] {
    FIgnorerMouseUp = false;
    FEtatGrille = 0;
    FSouris.EffacerPointAppui();
    FSurvol.OublierCelluleSurvolee();
  });
  // The release that ended a drag is no click.
  const bool LPlusDeDrag = FDragObject != nullptr || FDragTermine;
  // A press on an edge without enough movement changes no size.
  if ((FEtatGrille == 1 || FEtatGrille == 2) && FSouris.PointAppuiDefini() && FDimensionnementAmorce) {
    TDrawInfoListe D;
    CalcDrawInfo(D);
    if (FEtatGrille == 2) {
      const int32_t LBord = FGeometrie.PositionColonne(FSizingIndex, D, false);
      if (const int32_t w = FSizingPos - LBord - D.HorzLineWidth; w > 1) FTailles.SetColWidths(FSizingIndex, w);
    } else {
      const int32_t LBord = FGeometrie.PositionLigne(FSizingIndex, D, false);
      if (const int32_t h = FSizingPos - LBord - D.VertLineWidth; h > 1) FTailles.SetRowHeights(FSizingIndex, h);
    }
    FSurvol.RafraichirSurcouches();
  } else if ((FEtatGrille == 3 || FEtatGrille == 4) && FMoveIndex != FMovePos && FDeplacementAmorce) {
    FSouris.TerminerDeplacement();
  } else if (FEtatGrille == 0 && !LPlusDeDrag) {
    const TListCoord C = MouseCoord(X, Y);
    bool LTraite = false;
    // Under AvecDragMulti the press on a selected row or cell kept the whole selection, as it
    // could begin a drag. The release shows it was a simple click, so the selection is now reduced
    // to that one item.
    if (FTailles.GetRQTOptions().Contient(AvecMultiSelec) && FTailles.GetRQTOptions().Contient(AvecDragMulti) &&
        !AShift.Contains(TShiftStateItem::ssShift) && !AShift.Contains(TShiftStateItem::ssCtrl) &&
        !FTailles.GetOptions().Contient(goRangeSelect) && LClic && AButton == mbLeft && C.X >= 0 &&
        C.Y >= FTailles.GetFixedRows()) {
      if (FTailles.GetOptions().Contient(goCellSelect)) {
        // If the item is already the sole selection nothing is done, which avoids a needless
        // selection change.
        if (!(FCellulesSelectionnees.size() == 1 && FCellulesSelectionnees[0] == C)) {
          FCellulesSelectionnees.clear();
          FSelection.SelectionnerCellule(C);
        }
      } else {
        const auto LLigne = static_cast<uint32_t>(C.Y - FTailles.GetFixedRows() + 1);
        if (!(FLignesSelectionnees.Count() == 1 && FLignesSelectionnees[0] == LLigne))
          FSelection.SelectionnerLigneUnique(C);
      }
    }
    TypeInfoCumul LCumul;
    TypeInfosCell LInfos;
    // The left release on a total's expand button toggles it. Its other buttons act only when the
    // panel has a handler for them. Either way LTraite keeps the links below from also reacting.
    if (AButton == mbLeft && C.X >= 0 && InfosCumul(C.X, C.Y, LCumul, LInfos)) {
      const TRect R = CellRect(C.X, C.Y);
      if (LCumul.EstDeployable() && FMesures.SurBoutonDeploiement(LCumul, X - R.Left)) {
        FDeploiement.DeployerCumul(LCumul, !LCumul.GetEstDeploye());
        LTraite = true;
      } else if (const int32_t b = FMesures.BoutonCumulEnX(LCumul, X - R.Left);
                 b >= 0 && FListe->AvecSurBoutonCumulClick()) {
        // The button's square in grid coordinates, centred in the row's height: a row of 24 and a
        // button of 16 give a square from 4 to 20 below the row's top. A lower row shrinks the
        // square to its own height.
        const int32_t g = R.Left + FMesures.PositionBoutonCumul(LCumul, b),
                      h = std::min(R.Height(), FMesures.LargeurBoutonCumul());
        const TRect LBouton(g, R.Top + (R.Height() - h) / 2, g + h, R.Top + (R.Height() + h) / 2);
        FListe->SurBoutonCumulClick(LCumul.NumeroArticle, LCumul.BoutonsCumul[size_t(b)], LBouton);
        LTraite = true;
      }
    }
    if (!LTraite && AButton != mbLeft) {
      // Other buttons only tell the panel what HTML content lies under the mouse.
      FSouris.NotifierNoeudsHtml(X, Y, C);
    } else if (!LTraite) {
      // Links are tried in order: the HTML link noted by SurvolLiens, which the panel may refuse
      // through LExecuter; then HTML content, which is merely reported; last a cell drawn as a
      // mail or link. A cell link leaves FLienSurvole empty and so reaches the last case.
      if (!FLienSurvole.empty()) {
        bool LExecuter = true;
        FListe->SurHtmlBeforeBrowse(C, FLienSurvole, LExecuter);
        if (LExecuter) OuvrirLien(FLienSurvole);
      } else if (!FSouris.NotifierNoeudsHtml(X, Y, C) && C.X >= 0 && C.Y >= FTailles.GetFixedRows() &&
                 InfosCellule(C.X, C.Y, CellRect(C.X, C.Y), LInfos)) {
        if (LInfos.GetDrawCell() == dwMail)
          OuvrirLien(LienMail(LInfos.GetTexte()));
        else if (LInfos.GetDrawCell() == dwLink)
          OuvrirLien(LInfos.GetTexte());
      }
    }
  }
  // A drag still under way when the button comes up is ended here, before the mouse handlers run.
  if (FDragObject) GestionDrag::DragDone(true);
  if (!FIgnorerMouseUp) {
    TWinControl::MouseUp(AButton, AShift, X, Y);
    FListe->DoMouseUp(AButton, AShift, X, Y);
  }
  // LPlusDeDrag has already recorded whether this release closed a drag, so the flag can be
  // cleared without losing that.
  FDragTermine = false;
  if (AButton != mbLeft) return;
  bool LClicTitre = LClic && !LGeste && !LPlusDeDrag;
  if (LClic)
    if (TDrawControl* P = FSouris.ControleDessinEnXY(X, Y, 3, false); P != nullptr) {
      // Released over the primitive it pressed: its click (which releases it). The click may free
      // the primitives (a paint of a nested loop does): this one stays until it is done.
      const TRef<TDrawControl> LGarde(P);
      // A primitive not pressed itself gets a plain MouseUp. In both cases the title's sort is
      // ruled out, so a primitive drawn on a title does not sort as well.
      if (P->EstPresse())
        P->Click();
      else
        P->MouseUp(X, Y);
      LClicTitre = false;
    }
  if (LClicTitre && FListe->NombreTris() > 0 && FEtatGrille == 0) {
    TDrawInfoListe D;
    CalcDrawInfo(D);
    // Only titles sort. With a creation line the limit is the top of the last fixed row: with 2
    // fixed rows, row 1 is the creation line and row 0 alone can sort.
    const int32_t LTitres = FTailles.GetRQTOptions().Contient(AvecCreation) && FTailles.GetFixedRows() > 0
                                ? FGeometrie.PositionLigne(FTailles.GetFixedRows() - 1, D, false)
                                : D.VertFixedBoundary;
    if (Y < LTitres) FSouris.ClicTitre(TablesColonnes().GetNomColonneEnX(X), X, Y);
  }
}

// Builds the mailto link of a cell, or returns an empty string if its text is not one plain
// address.
String TOrvikListe::LienMail(const String& AAdresse) {
  // Only a plain address: no second address, header or control character may ride along.
  for (char16_t c : AAdresse)
    if (c <= 0x20 || c == u'?' || c == u'&' || c == u',' || c == u';' || c == u'%' || c == u'<' || c == u'>' ||
        c == u'"')
      return String();
  // Exactly one @ is wanted, with something on both sides: \"a@b\" passes, while \"@b\", \"a@\"
  // and \"a@b@c\" give an empty string.
  const size_t a = AAdresse.find(u'@');
  if (a == String::npos || a == 0 || a + 1 >= AAdresse.size() || AAdresse.find(u'@', a + 1) != String::npos)
    return String();
  // Other characters are encoded as UTF-8 bytes, so \"é@b\" becomes \"%C3%A9@b\". As % was refused
  // above, an existing escape cannot be encoded twice.
  const QByteArray LCode = ChaineVersQString(AAdresse).toUtf8().toPercentEncoding("@.-_+");
  return u"mailto:" + Utf8VersChaine(std::string_view(LCode.constData(), size_t(LCode.size())));
}

// Called by TerminerDeplacement once sizes and current cell are in their new order. The column
// tables are updated before the panel is told, so its handler finds the new order.
void TOrvikListe::ColumnMoved(int32_t AFrom, int32_t ATo) {
  FTablesColonnes.DeplacerColonneAffichee(AFrom, ATo);
  Invalidate();
  FListe->SurColumnMoved(AFrom, ATo);
}

// Unlike ColumnMoved, no table is reordered here: the grid repaints and the panel learns of the
// move.
void TOrvikListe::RowMoved(int32_t AFrom, int32_t ATo) {
  Invalidate();
  FListe->SurRowMoved(AFrom, ATo);
}

// ---------------------------------------------------------------------------
// Drags: rows of this grid dragged (to move them, to drop them on another
// control, to delete them by dragging them out), and anything dragged over it

TDragControlObjectEx* TOrvikListe::DoStartDrag() {
  // CommencerDragLignes must have set both the origin cell and FDragObject beforehand; without
  // them no drag starts. The pointer returned remains owned by the grid, and DoEndDrag frees the
  // object.
  if (FCelluleOrigine.X == -1 || !FDragObject) return nullptr;
  FMinuteries.DemarrerMinuterie(CMinuterieDefilementDrag, CDelaiDefilementDrag);
  FDragDemarre = false;
  FDragAnnule = false;
  // A fast mouse may already be outside when the drag begins, and the grid would then have no
  // leave to react to. One is posted, to run once control is back in the event loop.
  if (!GetClientRect().Contains(FPointDrag)) QTimer::singleShot(0, this, [this] { FSouris.MessageDragQuitte(); });
  return FDragObject.get();
}

// Works out the target cell, resets the drag object to its defaults, lets the panel decide through
// NotifierDragOver, then reads the answer back and redraws the feedback.
void TOrvikListe::DragOver(QWidget* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  TControleDrag::DragOver(Source, X, Y, State, Accept);
  auto* LDrag = dynamic_cast<TDragControlOrvik*>(GestionDrag::DragObject());
  // For a drag of this grid, its own object stands in when the drag manager does not hold one of
  // the expected type.
  if (LDrag == nullptr && Source == this) LDrag = FDragObject.get();
  if (LDrag == nullptr) return;
  if (Source != this) {
    // Rows of another grid: only between grids that both drag and drop.
    if (!FTailles.GetRQTOptions().Contient(AvecDragDrop)) return;
    if (auto* g = dynamic_cast<TOrvikListe*>(Source);
        g != nullptr && !g->Tailles().GetRQTOptions().Contient(AvecDragDrop))
      return;
  } else {
    // The last position of the grid's own drag, reused by MessageDragQuitte and as a fallback by
    // DefilerPendantDrag.
    FPointDrag = TPoint{X, Y};
  }
  const bool LQuitte = State == dsDragLeave;
  // After a cancellation the leave that follows must not bring back feedback or question the panel
  // again.
  if (LQuitte && FDragAnnule) return;
  const bool LDedans = !LQuitte && GetClientRect().Contains(TPoint{X, Y});
  TListCoord LCible{-1, -1};
  // Outside, the target stays (-1, -1). Inside, it is brought to a cell that can receive: past the
  // last column or row it is the last visible one, over titles or fixed columns the first one
  // after them.
  if (LDedans) {
    TDrawInfoListe D;
    CalcDrawInfo(D);
    const TListCoord C = MouseCoord(X, Y);
    LCible.X = X >= D.HorzGridBoundary ? D.LastVisibleCol
                                       : (X < D.HorzFixedBoundary || C.X < 0 ? FTailles.GetFixedCols() : C.X);
    LCible.Y = Y >= D.VertGridBoundary ? D.LastFullVisibleRow
                                       : (Y < D.VertFixedBoundary || C.Y < 0 ? FTailles.GetFixedRows() : C.Y);
  }
  // Moves within the same cell reuse the last answer, which spares the panel and the redraw.
  // FSuiviPositionDepot lifts this when the exact position inside the cell matters, and the posted
  // leave must get through too.
  if (State == dsDragMove && LCible == FCelluleCible && !FDragMessagePoste && !FSuiviPositionDepot) {
    Accept = LDrag->GetAcceptDrag();
    return;
  }
  FCelluleCible = LCible;
  TDragControlOrvik& d = *LDrag;
  // Everything is reset before the panel is asked, so an earlier cell's overlay or acceptance
  // cannot linger: a drop is refused unless the panel accepts it now. Over its own origin cell the
  // drag starts with no action.
  d.SetLookDragAction(Source == this && LCible == FCelluleOrigine ? dlaAucun : d.DefaultAction());
  d.OverlayRect = TRect();
  d.OverlayLine = TDragControlOrvik::dlpNone;
  d.SetAcceptDrag(false);
  FSouris.NotifierDragOver(&d, State);
  Accept = d.GetAcceptDrag();
  FSurvol.RafraichirSurcouches();
  if (!LQuitte) FSurvol.DessinerRetourDepot(d);
  // On leaving, the drag image is rebuilt with no grid given.
  d.RecreateImgDrag(LQuitte ? nullptr : this);
}

void TOrvikListe::DragDrop(QWidget* Source, int32_t X, int32_t Y) {
  TControleDrag::DragDrop(Source, X, Y);
  auto* d = dynamic_cast<TDragControlOrvik*>(GestionDrag::DragObject());
  // Only rows coming from elsewhere are received here; a drop on the grid they came from is
  // reported by DoEndDrag. A drag that deletes is not a drop.
  if (d == nullptr || Source == this || !d->GetAcceptDrag() || d->GetLookDragAction() == dlaSuppression) return;
  NotifierDragDrop(d, dtiReceiveDrop);
  FCelluleCible = TListCoord{-1, -1};
  FSurvol.RafraichirSurcouches();
}

// DragOver reads this flag to ignore the leave that follows a cancellation; DoEndDrag clears it.
void TOrvikListe::DragCanceled() { FDragAnnule = true; }

void TOrvikListe::DoEndDrag(QWidget* Target, int32_t X, int32_t Y) {
  TControleDrag::DoEndDrag(Target, X, Y);
  // Deferred to the exit because the notifications below still read the drag object and both
  // cells. FDragTermine is what keeps the same press from starting another drag and the release
  // from counting as a click.
  const auto LFin = SurSortie([this] {
    FMinuteries.ArreterMinuterie(CMinuterieDefilementDrag);
    FCelluleOrigine = FCelluleCible = TListCoord{-1, -1};
    for (const TRef<TDrawControl>& c : FPrimitives.Controles()) c->SetSurvole(false, TPoint{-1, -1});
    FDragObject.reset();
    FEdition.SetEtatSouris(0);
    FDragAnnule = false;
    FDragTermine = true;
    FSurvol.RafraichirSurcouches();
    Invalidate();
  });
  // The other control is repainted, since the drag may have left its feedback there.
  if (Target != nullptr && Target != this) Target->update();
  if (!FDragObject) return;
  TDragControlOrvik& d = *FDragObject;
  // Without a target widget, the release point decides whether the mouse is still over the grid.
  const bool LDedans = Target == this || (Target == nullptr && GetClientRect().Contains(TPoint{X, Y}));
  // A drag that deletes asks for the deletion when released outside the grid; this comes before
  // the acceptance test, as no target has to accept it.
  if (d.DefaultAction() == dlaSuppression && !LDedans) {
    DemanderSuppression();
    return;
  }
  if (Target == nullptr || !d.GetAcceptDrag()) return;
  // Within the grid only a change of position or an insertion is reported; other actions end
  // without effect. On another control the drop goes out as dtiOuterDrop.
  if (Target == this) {
    const TDragAction a = d.GetLookDragAction();
    if (a == dlaChangerPosition || a == dlaInsererDedans) NotifierDragDrop(&d, dtiExchangePos);
  } else {
    NotifierDragDrop(&d, dtiOuterDrop);
  }
}

// Serves both sides of a drop. The target cell is this grid's, while the origin comes from the
// grid that started the drag.
void TOrvikListe::NotifierDragDrop(TDragControlOrvik* ADrag, TDropTargetInfo AKind) {
  // Rows of another grid: that grid's origin cell.
  TListCoord LOrigine = FCelluleOrigine;
  if (auto* g = dynamic_cast<TOrvikListe*>(ADrag->Control()); g != nullptr && g != this) LOrigine = g->FCelluleOrigine;
  FListe->DoDropInfos(ADrag, AKind, LOrigine, FCelluleCible);
}

// ---------------------------------------------------------------------------
// Hints and the context menu

bool TOrvikListe::DonnerBulle(TPoint APosition, String& ABulle, TypeParametresBulle& AParametres) {
  // Asks the sources from the most precise to the most general and stops at the first text: HTML
  // titles, hints left by the painting, then the cell.
  ABulle.clear();
  if (FDragObject) return false;
  for (THtmlDocument* d : FPeintres.DocumentsHtml()) {
    THtmlContent* n = nullptr;
    if (!d->HitTest(APosition.X, APosition.Y, n)) continue;
    // Climbs from the node hit to its ancestors until one has a title, as an inner element without
    // one takes its container's. Only the first document hit is searched.
    for (; n != nullptr && ABulle.empty(); n = n->GetParent()) ABulle = n->GetTitle();
    break;
  }
  if (ABulle.empty()) ABulle = FSouris.HintSousPoint(APosition);
  if (ABulle.empty()) ABulle = HintCelluleSous(APosition);
  AParametres.DelaiReaffichage = ABulle.empty() ? 0 : 400;
  return !ABulle.empty();
}

String TOrvikListe::HintCelluleSous(TPoint P) {
  // Disabled primitives are included, unlike for clicks, so they can still show a hint. A
  // primitive under the mouse settles the answer, even with an empty text.
  if (TDrawControl* c = FSouris.ControleDessinEnXY(P.X, P.Y, 3, true); c != nullptr && c->GetVisible())
    return c->GetHintEn(P.X, P.Y);
  const TListCoord C = MouseCoord(P.X, P.Y);
  if (C.X < 0 || C.Y < 0) return String();
  if (C.Y < FTailles.GetFixedRows()) {
    // Titles and the creation line: only what the panel says.
    String LHint;
    FListe->HintCelluleListe(C.X, C.Y, LHint);
    return LHint;
  }
  TypeInfoCumul LCumul;
  TypeInfosCell LInfos;
  if (InfosCumul(C.X, C.Y, LCumul, LInfos) && LCumul.GetLevel() != LCumul.GetLevelMax()) {
    if (const int32_t b = FMesures.BoutonCumulEnX(LCumul, P.X - CellRect(C.X, C.Y).Left);
        b >= 0 && FListe->AvecSurBoutonCumulHint())
      return FListe->SurBoutonCumulHint(LCumul.NumeroArticle, LCumul.BoutonsCumul[size_t(b)]);
  }
  // No cell hint while an edge is being sized or a row or column is armed for a move.
  if (FEtatGrille != 0) return String();
  String LHint;
  // When the panel returns true its text stands, even empty, which lets it silence the grid's own
  // hint.
  if (FListe->HintCelluleListe(C.X, C.Y, LHint)) return LHint;
  return FExport.HintCellule(C.X, C.Y);
}

void TOrvikListe::contextMenuEvent(QContextMenuEvent* AEvenement) {
  TPoint P{-1, -1};
  // A menu opened from the keyboard has no useful mouse position: (-1, -1) makes
  // AfficherMenuContextuel place it at the selection.
  if (AEvenement->reason() != QContextMenuEvent::Keyboard)
    P = TPoint{AEvenement->globalPos().x(), AEvenement->globalPos().y()};
  if (FPopupMenu == nullptr) return TWinControl::contextMenuEvent(AEvenement);
  AfficherMenuContextuel(P, FPopupMenu);
  AEvenement->accept();
}

// Returns false when there is no menu or nothing selected to apply it to, and true when the
// request was dealt with, even if no menu opened.
bool TOrvikListe::AfficherMenuContextuel(TPoint APoint, TKVPopupMenu* AMenu) {
  if (AMenu == nullptr) return false;
  const QPoint LLocal = APoint.X == -1 && APoint.Y == -1 ? QPoint(-1, -1) : mapFromGlobal(QPoint(APoint.X, APoint.Y));
  TPoint LPoint = APoint;
  if (!rect().contains(LLocal)) {
    TListCoord C{-1, -1};
    // Outside the grid, the menu is anchored to the bottom right corner of the first selected cell
    // or row. The row number goes back to a grid row: number 4 with 2 fixed rows is row 5.
    if (FTailles.GetOptions().Contient(goCellSelect) && !FCellulesSelectionnees.empty())
      C = FCellulesSelectionnees[0];
    else if (!FLignesSelectionnees.IsEmpty())
      C = {0, static_cast<int32_t>(FLignesSelectionnees[0]) + FTailles.GetFixedRows() - 1};
    if (C.Y < 0) return false;
    const TRect R = FGeometrie.CellRectEcran(C.X, C.Y);
    LPoint = TPoint{R.Right, R.Bottom};
  } else {
    // Inside the grid, the menu opens only over a selected cell or row, so it does not act on
    // something other than what was pointed at.
    const TListCoord C = MouseCoord(LLocal.x(), LLocal.y());
    const bool LSelectionnee =
        FTailles.GetOptions().Contient(goCellSelect)
            ? FCellulesSelectionnees.Contains(C)
            : C.Y >= FTailles.GetFixedRows() &&
                  FLignesSelectionnees.Contains(static_cast<uint32_t>(C.Y - FTailles.GetFixedRows() + 1));
    if (!LSelectionnee) return false;
  }
  bool LTraite = false;
  FListe->SurContextPopup(LPoint, LTraite);
  // The panel may have shown its own menu or given up, and a menu without automatic opening stays
  // closed; both count as handled.
  if (LTraite || !AMenu->GetAutoPopup()) return true;
  AMenu->PopupComponent = this;
  AMenu->Popup(LPoint.X, LPoint.Y);
  return true;
}

// ---------------------------------------------------------------------------
// The mouse's helpers (TSourisListe)

TSourisListe::TSourisListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

// The mouse state lives in the grid, which both parts read and write; these accessors expose it
// without a second copy that could drift.
uint8_t TSourisListe::GetEtatGrille() const noexcept { return FGrille.FEtatGrille; }
TDragControlOrvik* TSourisListe::DragEnCours() const noexcept { return FGrille.FDragObject.get(); }
const TListCoord& TSourisListe::CelluleOrigine() const noexcept { return FGrille.FCelluleOrigine; }
const TListCoord& TSourisListe::CelluleCible() const noexcept { return FGrille.FCelluleCible; }
// When set, DragOver questions the panel at each move, even within the same target cell.
void TSourisListe::SetSuiviPositionDepot(bool AValue) noexcept { FGrille.FSuiviPositionDepot = AValue; }

// The system's double-click box: 4 pixels at 96 DPI.
int32_t TSourisListe::BoiteClic() const {
  // Scales with the screen and is at least 1: 96 DPI gives 4 pixels, 120 gives 5 and 144 gives 6.
  return std::max(1, static_cast<int32_t>(std::lround(4.0 * FGrille.GetCurrentPPI() / 96.0)));
}

// The pair (-1, -1) stands for no press; PointAppuiDefini relies on the same pair.
void TSourisListe::EffacerPointAppui() { FGrille.FPointAppui = TPoint{-1, -1}; }

// Either coordinate differing is enough: a press at (-1, 10) is still a known one.
bool TSourisListe::PointAppuiDefini() const { return FGrille.FPointAppui.X != -1 || FGrille.FPointAppui.Y != -1; }

// The limit itself counts as having left: at 96 DPI a distance of 3 stays in the box, 4 is out.
bool TSourisListe::EcartX(int32_t X) const { return std::abs(FGrille.FPointAppui.X - X) >= BoiteClic(); }

bool TSourisListe::EcartY(int32_t Y) const { return std::abs(FGrille.FPointAppui.Y - Y) >= BoiteClic(); }

// False also when no press is known, so a caller that wants to know whether the mouse left the box
// must test PointAppuiDefini as well.
bool TSourisListe::DansBoiteClic(int32_t X, int32_t Y) const { return PointAppuiDefini() && !EcartX(X) && !EcartY(Y); }

// Prepares the fields a new press depends on and returns whether it may go on. During an edition
// it gives focus to the grid and leaves the old press point as it was; otherwise it ends the typed
// search and records the point.
bool TSourisListe::FinAppui(int32_t X, int32_t Y) {
  FGrille.FDeplacementAmorce = false;
  FGrille.FDimensionnementAmorce = false;
  if (FGrille.FEnEdition) {
    DonnerFocusSiPossible(&FGrille);
    return false;
  }
  FGrille.Frappe().FinRecherche();
  FGrille.FPointAppui = TPoint{X, Y};
  DonnerFocusSiPossible(&FGrille);
  return true;
}

// Finds the row or column edge under the mouse. The outputs are set to nothing found (0, -1, 0, 0)
// first, so an early return leaves a clean result.
void TSourisListe::CalcSizingState(int32_t X, int32_t Y, uint8_t& AState, int32_t& AIndex, int32_t& APos,
                                   int32_t& AOfs) {
  AState = 0;
  AIndex = -1;
  APos = 0;
  AOfs = 0;
  if (!FGrille.FTailles.GetOptions().Contient(goRowSizing) && !FGrille.FTailles.GetOptions().Contient(goColSizing))
    return;
  TDrawInfoListe D;
  FGrille.CalcDrawInfo(D);
  // Column edges can be grabbed in the titles but not in the creation line, which is the last
  // fixed row when present.
  const int32_t LBasTitres =
      FGrille.FTailles.GetRQTOptions().Contient(AvecCreation) && FGrille.FTailles.GetFixedRows() > 0
          ? FGrille.FGeometrie.PositionLigne(FGrille.FTailles.GetFixedRows() - 1, D, false)
          : D.VertFixedBoundary;
  if (FGrille.FTailles.GetOptions().Contient(goColSizing) && X > 0 && X < D.HorzLimit && Y < LBasTitres) {
    const int32_t LLigne = D.HorzLineWidth;
    // A thin line gets a wider zone around it: with a line of 1, the reach is 10 and the setback
    // (10 - 1) / 2 = 4, so an edge at 200 is caught from 196 to 205.
    const int32_t LPortee = std::max(LLigne, 10);
    const int32_t LRecul = LLigne <= 9 ? (10 - LLigne) / 2 : 0;
    // Left of the fixed boundary the scan adds up widths from column 0; right of it, from the
    // first scrolled column. Starting a scrolled scan at 0 would count columns that are out of
    // view.
    const bool LScrollable = X >= D.HorzFixedBoundary;
    int32_t LBord = LScrollable ? D.HorzFixedBoundary : 0;
    const int32_t LDebut = LScrollable ? FGrille.FTopLeft.X : 0,
                  LFin = LScrollable ? FGrille.FTailles.GetColCount() - 1 : FGrille.FTopLeft.X - 1;
    for (int32_t c = LDebut; c <= LFin && c < FGrille.FTailles.GetColCount(); ++c) {
      if (!LScrollable && c >= FGrille.FTailles.GetFixedCols() && c < FGrille.FTopLeft.X) break;
      LBord += FGrille.FTailles.GetColWidths(c) + LLigne;
      bool LDedans;
      bool LFinScan = false;
      // A column cut by the right limit is caught at that limit, and the scan ends there. The
      // offset still refers to its true edge: edge 530, limit 500, mouse 498 give 32, so sizing
      // starts from the real width.
      if (LBord > D.HorzLimit) {
        LDedans = X >= D.HorzLimit - LRecul && X <= D.HorzLimit;
        LFinScan = true;
      } else {
        LDedans = X >= LBord - LRecul && X < LBord - LRecul + LPortee;
      }
      if (LDedans) {
        // The panel may refuse the column. The state then stays 0 and the search ends, without
        // falling back on a neighbouring edge.
        if (FGrille.FListe->SurAutoriserChangerTailleColonne(c, true)) {
          AState = 2;
          APos = LBord;
          AOfs = LBord - X;
          AIndex = c;
        }
        return;
      }
      if (LFinScan) break;
    }
  }
  // Row edges are caught only in the fixed columns, below the titles. The zone is narrower: with a
  // line of 1, an edge at 100 is caught from 97 to 103.
  if (AState == 0 && FGrille.FTailles.GetOptions().Contient(goRowSizing) && Y > D.VertFixedBoundary &&
      X < D.HorzFixedBoundary) {
    const int32_t LLigne = D.VertLineWidth;
    const int32_t LPortee = std::max(LLigne, 7);
    const int32_t LRecul = LLigne <= 6 ? (7 - LLigne) / 2 : 0;
    int32_t LBord = D.VertFixedBoundary;
    for (int32_t r = FGrille.FTopLeft.Y; r < FGrille.FTailles.GetRowCount(); ++r) {
      const int32_t h = FGrille.FTailles.GetRowHeights(r);
      // A row without height takes no line either and cannot be grabbed, as its edge would
      // coincide with that of the row above.
      LBord += h > 0 ? h + LLigne : 0;
      if (LBord > D.VertExtent + LPortee) break;
      if (h > 0 && Y >= LBord - LRecul && Y < LBord - LRecul + LPortee) {
        AState = 1;
        APos = LBord;
        AOfs = LBord - Y;
        AIndex = r;
        return;
      }
    }
  }
}

bool TSourisListe::ActionEditionPermise(const TListCoord& C, TShiftState AShift) {
  const bool LDouble = AShift.Contains(TShiftStateItem::ssDouble);
  TAbstractInfoColonne* LColonne = FGrille.TablesColonnes().ColonneAffichee(C.X);
  // Without a column description, a double click is what opens the edition.
  if (LColonne == nullptr) return LDouble;
  uint32_t LNumero = 0;
  FGrille.ArticleDeLigne(C.Y, LNumero);
  // The column chooses for this row which click edits it: aeClick excludes the double click and
  // aeDblClick the single one, so one gesture does not answer to both. Other values edit on
  // neither.
  const TypeActionEdition a = LColonne->GetActionEdition(LNumero, C.Y - FGrille.FTailles.GetFixedRows() + 1);
  return (a == aeDblClick && LDouble) || (a == aeClick && !LDouble);
}

void TSourisListe::SelectionSouris(const TListCoord& C, TShiftState AShift) {
  // The current cell follows the mouse whatever happens to the selection afterwards.
  FGrille.Position().MoveCurrent(C.X, C.Y);
  const bool LMulti = FGrille.FTailles.GetRQTOptions().Contient(AvecMultiSelec);
  const bool LShift = AShift.Contains(TShiftStateItem::ssShift), LCtrl = AShift.Contains(TShiftStateItem::ssCtrl);
  if (!FGrille.FTailles.GetOptions().Contient(goCellSelect)) {
    const auto LLigne = static_cast<uint32_t>(C.Y - FGrille.FTailles.GetFixedRows() + 1);
    if (LShift && LMulti) {
      FGrille.FSelection.SelectionnerPlage(C);
    } else if (LCtrl && (LMulti || FGrille.FLignesSelectionnees.Contains(LLigne))) {
      TypeEnsemble<uint32_t> LSet = FGrille.FLignesSelectionnees;
      // Works on a copy handed over in one go to AppliquerSelection. If the row was not there to
      // remove, it is added, provided it may be selected, and becomes the pivot.
      if (!LSet.Remove(LLigne) && FGrille.FSelection.PeutSelectionner(C, true)) {
        LSet.Add(LLigne);
        FGrille.FLignePivot = LLigne;
      }
      FGrille.FSelection.AppliquerSelection(LSet);
    } else if (!FGrille.FTailles.GetRQTOptions().Contient(AvecDragMulti) ||
               !FGrille.FLignesSelectionnees.Contains(LLigne)) {
      FGrille.FSelection.SelectionnerLigneUnique(C);
    }
    return;
  }
  if (LMulti) {
    if (LShift) {
      // The first cell of the list is the block's fixed corner; with an empty list the cell is
      // simply selected.
      if (!FGrille.FCellulesSelectionnees.empty())
        FGrille.FSelection.SelectionnerBlocCellules(FGrille.FCellulesSelectionnees[0], C);
      else
        FGrille.FSelection.SelectionnerCellule(C);
    } else if (LCtrl) {
      // The list is changed in place, so the panel and the repaint have to be called by hand here.
      if (auto it = std::find(FGrille.FCellulesSelectionnees.begin(), FGrille.FCellulesSelectionnees.end(), C);
          it != FGrille.FCellulesSelectionnees.end())
        FGrille.FCellulesSelectionnees.erase(it);
      else if (FGrille.FSelection.PeutSelectionner(C, true))
        FGrille.FCellulesSelectionnees.push_back(C);
      FGrille.FListe->SelectionChangee();
      FGrille.Invalidate();
    } else if (!FGrille.FTailles.GetRQTOptions().Contient(AvecDragMulti) ||
               !FGrille.FCellulesSelectionnees.Contains(C)) {
      FGrille.FSelection.SelectionnerCellule(C);
    }
  } else if (LCtrl) {
    // With single selection, Ctrl empties the selection instead of toggling the cell.
    FGrille.FCellulesSelectionnees.clear();
    FGrille.FListe->SelectionChangee();
    FGrille.Invalidate();
  } else {
    FGrille.FSelection.SelectionnerCellule(C);
  }
}

bool TSourisListe::PeutDeplacerColonne(int32_t AOrigine, int32_t ACible) {
  if (!FGrille.FTailles.GetOptions().Contient(goColMoving)) return false;
  // The check box column stays first: it can neither move nor give up its place. The panel decides
  // on the rest.
  if (FGrille.FTailles.GetColonneCoche() && (AOrigine == 0 || ACible == 0)) return false;
  return FGrille.FListe->SurAutoriserDeplacementColonne(AOrigine, ACible);
}

// Reports the HTML content of the first document that has some under the mouse. True tells MouseUp
// that the click was taken, so a link in the cell is not opened as well.
bool TSourisListe::NotifierNoeudsHtml(int32_t X, int32_t Y, const TListCoord& C) {
  for (THtmlDocument* d : FGrille.FPeintres.DocumentsHtml()) {
    std::vector<THtmlBlock*> LBlocs;
    std::vector<THtmlInLine*> LInlines;
    d->GetContentsAt(TPoint{X, Y}, LBlocs, LInlines);
    if (LBlocs.empty() && LInlines.empty()) continue;
    FGrille.FListe->SurHtmlNodeMouse(true, C, LBlocs, LInlines);
    return true;
  }
  return false;
}

// Refreshes FLienSurvole, the cursor and FEtatCurseur, on which the next press and release depend.
void TSourisListe::SurvolLiens(int32_t X, int32_t Y) {
  bool LMain = false;
  TypeInfosCell LInfos;
  const TListCoord C = FGrille.MouseCoord(X, Y);
  if (C.X >= 0 && C.Y >= FGrille.FTailles.GetFixedRows() &&
      FGrille.InfosCellule(C.X, C.Y, FGrille.CellRect(C.X, C.Y), LInfos))
    LMain = LInfos.GetDrawCell() == dwMail || LInfos.GetDrawCell() == dwLink;
  String LLien;
  bool LNoeud = false;
  for (THtmlDocument* d : FGrille.FPeintres.DocumentsHtml()) {
    std::vector<THtmlBlock*> LBlocs;
    std::vector<THtmlInLine*> LInlines;
    d->GetContentsAt(TPoint{X, Y}, LBlocs, LInlines);
    // The first inline element with an address wins, and the documents after it are not searched.
    for (THtmlInLine* n : LInlines)
      if (!n->GetURL().empty()) {
        LLien = String(n->GetURL());
        break;
      }
    if (!LLien.empty()) break;
    // Content without a link: the panel is told, once per move.
    if (!LNoeud && (!LBlocs.empty() || !LInlines.empty())) {
      LNoeud = true;
      FGrille.FListe->SurHtmlNodeMouse(false, C, LBlocs, LInlines);
    }
  }
  if (!LLien.empty() || LMain) {
    // For a cell drawn as a mail or link LLien is empty: the hand is shown, and MouseUp takes the
    // address from the cell itself.
    FGrille.FLienSurvole = LLien;
    FGrille.setCursor(Qt::PointingHandCursor);
  } else if (!FGrille.FLienSurvole.empty() || FGrille.cursor().shape() == Qt::PointingHandCursor) {
    // The link must be forgotten when the mouse leaves it, or the next click elsewhere would open
    // it.
    FGrille.FLienSurvole.clear();
    AppliquerCurseurSizing(X, Y);
  } else {
    AppliquerCurseurSizing(X, Y);
  }
}

void TSourisListe::AppliquerCurseurSizing(int32_t X, int32_t Y) {
  uint8_t LEtat = FGrille.FEtatGrille;
  // A gesture under way keeps its state. Otherwise the edge is looked up into local variables,
  // leaving FSizingIndex as the last press set it, which the double click on an edge needs.
  if (LEtat == 0) {
    int32_t i = 0, p = 0, o = 0;
    CalcSizingState(X, Y, LEtat, i, p, o);
  }
  // Kept for MouseDown, which lets an edge take precedence over drawn primitives.
  FGrille.FEtatCurseur = LEtat;
  if (LEtat == 1)
    FGrille.setCursor(Qt::SplitVCursor);
  else if (LEtat == 2)
    FGrille.setCursor(Qt::SplitHCursor);
  else if (FGrille.FPeinture.GetHintCursor() != crDefault &&
           !TPeintresListe::HintDansListe(FGrille.FPeintres.HintsDessin(), TPoint{X, Y}).empty())
    AppliquerCurseur(&FGrille, FGrille.FPeinture.GetHintCursor());
  else
    AppliquerCurseur(&FGrille, FGrille.FPeinture.GetNormalCursor());
}

// Applies the move from FMoveIndex to FMovePos: the stored size, the current cell, then the
// notifications. FEtatGrille must still be 3 or 4, as it tells rows from columns.
void TSourisListe::TerminerDeplacement() {
  const int32_t LDe = FGrille.FMoveIndex, LVers = FGrille.FMovePos;
  TTaillesListe& T = FGrille.FTailles;
  TTableauTailles& LTailles = FGrille.FEtatGrille == 4 ? T.FColWidths : T.FRowHeights;
  // The size of item n lies at n + 1. A table that is empty or too short for either index is left
  // alone.
  if (!LTailles.empty() && LDe + 1 < static_cast<int32_t>(LTailles.size()) &&
      LVers + 1 < static_cast<int32_t>(LTailles.size())) {
    const int32_t v = LTailles[size_t(LDe) + 1];
    // Taking out and putting back shifts the sizes between: moving 1 to 3 turns a, b, c, d into a,
    // c, d, b.
    LTailles.erase(LTailles.begin() + LDe + 1);
    LTailles.insert(LTailles.begin() + LVers + 1, v);
    // Cleared so that the row height index is not taken as up to date with the old order.
    T.FIndexHauteursAJour = false;
    if (FGrille.FEtatGrille == 3) FGrille.RowHeightsChanged();
  }
  // Gives the new index of an item after the move. From 1 to 3: 1 becomes 3, 2 becomes 1, 3
  // becomes 2. From 3 to 1: 3 becomes 1, 1 becomes 2, 2 becomes 3. Others keep theirs.
  const auto Remapper = [&](int32_t i) {
    if (i == LDe) return LVers;
    if (LDe < LVers && i > LDe && i <= LVers) return i - 1;
    if (LDe > LVers && i >= LVers && i < LDe) return i + 1;
    return i;
  };
  if (FGrille.FEtatGrille == 4) {
    // The current cell follows its content, and does so before the notification lets the panel
    // read it.
    FGrille.FCurrent.X = Remapper(FGrille.FCurrent.X);
    FGrille.ColumnMoved(LDe, LVers);
  } else {
    FGrille.FCurrent.Y = Remapper(FGrille.FCurrent.Y);
    FGrille.RowMoved(LDe, LVers);
  }
  FGrille.Invalidate();
}

void TSourisListe::ClicTitre(const String& ANomColonne, int32_t X, int32_t Y) {
  // If the panel has a handler to allow sorts, its refusal stops everything, including the record
  // of the clicked column.
  if (FGrille.FListe->AvecSurAutoriserTri() && !FGrille.FListe->SurAutoriserTriEn(ANomColonne, X, Y)) return;
  const int32_t LNumero = ANomColonne.empty() ? -1 : FGrille.TablesColonnes().GetNumeroColonne(ANomColonne);
  FGrille.FListe->SetColonneCliquee(LNumero <= 0 ? -1 : LNumero);
  // With a single sort the title acts directly: the same column reverses its order, another one
  // becomes the sorted column. A click that names no column changes nothing.
  if (FGrille.FListe->NombreTris() == 1) {
    TCurseurTri* t = FGrille.FListe->CurseurTri(1);
    if (t == nullptr || LNumero <= 0) return;
    if (FGrille.FInterfaceur && t->GetNumeroColonne() == LNumero)
      FGrille.FListe->InverserCurseurTri(t);
    else if (t->GetNumeroColonne() != LNumero)
      FGrille.FListe->AppliquerCurseurTri(t, LNumero);
  } else {
    // With several sorts a click cannot tell which is meant, so the menu opens at the mouse. Sorts
    // are numbered from 1, and their inversion marks are cleared before it opens.
    for (int32_t k = 1; k <= FGrille.FListe->NombreTris(); ++k)
      if (TCurseurTri* t = FGrille.FListe->CurseurTri(k)) t->FInversionPopup = false;
    const QPoint P = QCursor::pos();
    FGrille.FListe->OuvrirMenuTri(TPoint{P.x(), P.y()});
  }
}

void TSourisListe::CommencerDragLignes(int32_t X, int32_t Y) {
  // The rows dragged are those under the press, not under the mouse, which has moved since.
  const TListCoord LOrigine = FGrille.MouseCoord(FGrille.FPointAppui.X, FGrille.FPointAppui.Y);
  // One drag per press (a cancelled one does not start again).
  if (LOrigine.X < 0 || LOrigine.Y < FGrille.FTailles.GetFixedRows() || FGrille.FDragTermine ||
      GestionDrag::DragObject() != nullptr)
    return;
  TypeInfoCumul LCumul;
  TypeInfosCell LInfos;
  const bool LCumulOrigine = FGrille.InfosCumul(LOrigine.X, LOrigine.Y, LCumul, LInfos);
  uint32_t LNumero = 0;
  // In a tree, a total line that has children cannot be dragged out for deletion.
  const bool LAvecFils = LCumulOrigine && FGrille.ArticleDeLigne(LOrigine.Y, LNumero) &&
                         FGrille.FInterfaceur->GetArborescent() != 0 && FGrille.AvecFils(LNumero);
  // Deletion is tried first; a drag that moves rows needs both state 64, set by the press, and the
  // selection's consent.
  const bool LSuppression = !LAvecFils && FGrille.FSelection.PeutSupprimer(LOrigine);
  if (!LSuppression && !(FGrille.FEdition.GetEtatSouris() == 64 && FGrille.FSelection.PeutDeplacer(LOrigine))) return;
  FGrille.FDragDemarre = true;
  FGrille.FCelluleCible = TListCoord{-1, -1};
  // Both cells are set before the panel is called, and the origin is put back to (-1, -1) on each
  // failure below.
  FGrille.FCelluleOrigine = LOrigine;
  auto LDrag = TDragControlOrvik::CreateDrag(&FGrille, LSuppression ? dlaSuppression : dlaAucun);
  // The title comes from the first source with text: the panel, a draggable total's text, the
  // cell's own content, then the export's hint. DoDragCreate can still change it, and a drag left
  // without a title is abandoned.
  LDrag->Title = FGrille.FListe->SurDragTitle(LOrigine);
  if (LDrag->Title.empty() && LCumulOrigine && LCumul.OptionsCumul.Contient(ocDraggable)) LDrag->Title = LCumul.Texte;
  if (LDrag->Title.empty() &&
      FGrille.InfosCellule(LOrigine.X, LOrigine.Y, FGrille.CellRect(LOrigine.X, LOrigine.Y), LInfos))
    LDrag->Title = LInfos.ToHint();
  if (LDrag->Title.empty()) LDrag->Title = FGrille.Export().HintCellule(LOrigine.X, LOrigine.Y);
  if (!FGrille.FListe->DoDragCreate(LOrigine, LDrag.get()) || LDrag->Title.empty()) {
    FGrille.FDragDemarre = false;
    FGrille.FCelluleOrigine = TListCoord{-1, -1};
    return;
  }
  // At once, without a threshold: the mouse already left the press's box.
  FGrille.FDragObject = std::move(LDrag);
  // The object and the point must be in place before BeginDrag, because DoStartDrag reads both.
  FGrille.FPointDrag = TPoint{X, Y};
  if (!FGrille.BeginDrag(FGrille.mapToGlobal(QPoint(X, Y)))) {
    FGrille.FDragObject.reset();
    FGrille.FDragDemarre = false;
    FGrille.FCelluleOrigine = TListCoord{-1, -1};
  }
}

void TSourisListe::MessageDragQuitte() {
  // The call was posted, so the drag may have ended in the meantime.
  if (!FGrille.FDragObject) return;
  // Lets the leave through the shortcut for an unchanged target in DragOver, and is cleared on
  // exit.
  FGrille.FDragMessagePoste = true;
  const auto LFin = SurSortie([this] { FGrille.FDragMessagePoste = false; });
  bool LAccepte = false;
  FGrille.DragOver(&FGrille, FGrille.FPointDrag.X, FGrille.FPointDrag.Y, dsDragLeave, LAccepte);
}

// The panel answers by changing the drag object, from which DragOver then reads the acceptance and
// the action.
void TSourisListe::NotifierDragOver(TDragControlOrvik* ADrag, TDragState AEtat) {
  FGrille.FListe->DoDragInfos(ADrag, AEtat, FGrille.FCelluleOrigine, FGrille.FCelluleCible);
}

// Scrolls by at most one column and one row per call, and not at all for a drag that deletes or
// has no action at this point.
void TSourisListe::DefilerPendantDrag() {
  if (!FGrille.FDragObject || FGrille.FDragObject->GetLookDragAction() == dlaSuppression ||
      FGrille.FDragObject->GetLookDragAction() == dlaAucun)
    return;
  TDrawInfoListe D;
  FGrille.CalcDrawInfo(D);
  const int32_t LBarre = TScrollingWinControl::EpaisseurBarre();
  // Scrolling happens between the two rectangles: over the titles and fixed columns, or in a strip
  // as thick as a scroll bar to the right and below. Further out, or over the scrolling cells,
  // nothing moves.
  const TRect LInterieur(D.HorzFixedBoundary, D.VertFixedBoundary, D.HorzGridBoundary, D.VertGridBoundary);
  const TRect LExterieur(0, 0, D.HorzGridBoundary + LBarre, D.VertGridBoundary + LBarre);
  // The mouse, wherever it is now (over the grid or beside it).
  const QPoint LSouris = GestionDrag::Source() == &FGrille ? FGrille.mapFromGlobal(GestionDrag::PointEcran())
                                                           : QPoint(FGrille.FPointDrag.X, FGrille.FPointDrag.Y);
  const TPoint P{LSouris.x(), LSouris.y()};
  if (!LExterieur.Contains(P) || LInterieur.Contains(P)) return;
  TListCoord L = FGrille.FTopLeft;
  // Columns scroll only if some are hidden on either side. In a corner both directions move
  // together.
  const bool LColonnesDefilables =
      FGrille.FTopLeft.X > FGrille.FTailles.GetFixedCols() || D.LastFullVisibleCol < FGrille.FTailles.GetColCount() - 1;
  if (P.X < LInterieur.Left && LColonnesDefilables) --L.X;
  if (P.X >= LInterieur.Right && LColonnesDefilables) ++L.X;
  if (P.Y < LInterieur.Top) --L.Y;
  if (P.Y >= LInterieur.Bottom) ++L.Y;
  // The new corner is held between the first cell after the fixed ones and the last useful
  // position, so the grid does not scroll past its ends; if nothing changed, no scroll is asked
  // for.
  const TListCoord LMax =
      FGrille.FGeometrie.CalcMaxTopLeft({FGrille.FTailles.GetColCount() - 1, FGrille.FTailles.GetRowCount() - 1}, D);
  TGeometrieListe::RestreindreCoord(L, FGrille.FTailles.GetFixedCols(), FGrille.FTailles.GetFixedRows(), LMax.X,
                                    LMax.Y);
  if (!(L == FGrille.FTopLeft)) FGrille.Position().SetTopLeft(L.X, L.Y);
}

String TSourisListe::HintSousPoint(TPoint P) {
  return TPeintresListe::HintDansListe(FGrille.FPeintres.HintsDessin(), P);
}

// Returns the first visible primitive in list order that contains the point, or null. ACibles is a
// set of bits, one per target: 3 accepts targets 0 and 1.
TDrawControl* TSourisListe::ControleDessinEnXY(int32_t X, int32_t Y, uint8_t ACibles, bool AInclureDesactives) {
  for (const TRef<TDrawControl>& c : FGrille.FPrimitives.Controles()) {
    const uint8_t t = FGrille.FPrimitives.CibleControle(c.Get());
    // A target above 7 has no bit in the 8-bit mask, so it cannot be asked for and is skipped.
    if (t > 7 || (ACibles & (1U << t)) == 0) continue;
    if (!c->GetVisible() || (!c->GetEnabled() && !AInclureDesactives)) continue;
    if (c->ContientPoint(TPoint{X, Y})) return c.Get();
  }
  return nullptr;
}
