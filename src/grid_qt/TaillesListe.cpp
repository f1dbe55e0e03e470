// The grid's sizes (grid_qt/TaillesListe.h): the numbers of columns and rows,
// the fixed ones, the default sizes, the options, the stored widths and heights
// with the heights' index, and the batch of size changes.
#include "grid_qt/TaillesListe.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/SortieDePortee.h"
#include "grid_qt/OrvikListe.h"

// An empty array means uniform sizes, and it is left empty so that the default keeps applying. The
// heights' index is marked stale in both cases, since it also depends on the number of rows.
void TTaillesListe::RedimensionnerTailles(int32_t AColCount, int32_t ARowCount) {
  if (!FColWidths.empty()) AjusterTailles(FColWidths, AColCount, FDefaultColWidth);
  if (!FRowHeights.empty()) AjusterTailles(FRowHeights, ARowCount, FDefaultRowHeight);
  FIndexHauteursAJour = false;
}

void TTaillesListe::RechercheApresTaille(bool AMemeNombreLignes) {
  if (FGrille.FInterfaceur)
    FGrille.FListe->RelancerRecherche();
  else
    FGrille.FListe->FermerBarreRecherche(AMemeNombreLignes);
}

void TTaillesListe::ChangeSize(int32_t ANewColCount, int32_t ANewRowCount, bool AGarderSelection) {
  TOrvikListe& G = FGrille;
  // Must run before the counts are written, as it compares the new number of rows with the current
  // one.
  RechercheApresTaille(ANewRowCount == FRowCount);
  const bool LLignesChangent = ANewRowCount != FRowCount;
  if (LLignesChangent) G.FZoom.AnnulerZoom();
  const int32_t LAncienColCount = FColCount, LAncienRowCount = FRowCount;
  // If a later step throws, the former counts come back and the arrays are fitted to them again,
  // so the counts and stored sizes stay in step.
  const auto LRestaurer = SurEchec([&] {
    FColCount = LAncienColCount;
    FRowCount = LAncienRowCount;
    RedimensionnerTailles(FColCount, FRowCount);
  });
  FColCount = ANewColCount;
  FRowCount = ANewRowCount;
  G.Frappe().OublierAnalyseTri();
  // The setters lower the fixed counts beforehand; this covers direct calls of ChangeSize.
  if (FFixedCols > FColCount) FFixedCols = FColCount;
  if (LLignesChangent) G.RowCountChanging();
  if (FFixedRows > FRowCount) FFixedRows = FRowCount;
  RedimensionnerTailles(FColCount, FRowCount);
  G.Invalidate();
  G.FListe->TailleChangee();
  if (LLignesChangent) G.RowCountChanged();
  // Done after the panel has heard of the new row count, and with the numbers held in a local list
  // while the selection is replaced.
  if (AGarderSelection && !G.FLignesSelectionnees.IsEmpty()) {
    // The articles of the selected rows as the sort index now is, selected
    // again: rows that hold no article any more drop out, also all of them.
    const std::vector<uint32_t> LNumeros = G.Deploiement().NumerosSelectionnes();
    if (LNumeros.empty())
      G.FLignesSelectionnees.Clear();
    else
      G.Deploiement().SelectionnerNumeros(LNumeros);
  }
  G.Invalidate();
}

// Keeps at least one column that scrolls, unless there are none: with 2 fixed columns, a count of
// 2 leaves 1 fixed. A count of 0 drops the fixed ones, and a negative count becomes 1.
void TTaillesListe::SetColCount(int32_t AValue) {
  if (AValue == FColCount) return;
  if (AValue == 0) SetFixedCols(0);
  if (AValue < 0) AValue = 1;
  if (FFixedCols >= AValue && AValue > 0) SetFixedCols(AValue - 1);
  ChangeSize(AValue, FRowCount, true);
}

// Zero is not accepted here, unlike for columns: it becomes 1. Fixed rows may fill the whole grid:
// with 3 fixed, a count of 2 leaves 2 fixed.
void TTaillesListe::SetRowCount(int32_t AValue) {
  if (AValue == FRowCount) return;
  if (AValue <= 0) AValue = 1;
  if (AValue < FFixedRows) SetFixedRows(AValue);
  ChangeSize(FColCount, AValue, true);
}

void TTaillesListe::SetFixedCols(int32_t AValue) {
  if (AValue == FFixedCols) return;
  FFixedCols = AValue;
  FGrille.Position().Initialize();
  FGrille.Invalidate();
}

void TTaillesListe::SetFixedRows(int32_t AValue) {
  if (AValue == FFixedRows) return;
  FFixedRows = AValue;
  FGrille.Position().Initialize();
  FGrille.Invalidate();
}

void TTaillesListe::SetDefaultColWidth(int32_t AValue) {
  // There is no early return for an equal value, because the write also drops the individual
  // widths.
  FColWidths.clear();
  FDefaultColWidth = std::max(AValue, FDefaultMinColWidth);
  if (FMiseAJourDifferee) {
    // Inside a batch the notice is just recorded as a bit; FinMiseAJour sends it.
    FChangementsDifferes |= 1;
    return;
  }
  ColWidthsChanged();
  FGrille.Invalidate();
}

void TTaillesListe::SetDefaultRowHeight(int32_t AValue) {
  FRowHeights.clear();
  FDefaultRowHeight = AValue;
  FIndexHauteursAJour = false;
  // A zoom step may itself set the default height, and must not cancel the zoom it belongs to.
  if (!FGrille.FZoom.EnEtape()) FGrille.FZoom.AnnulerZoom();
  if (FMiseAJourDifferee) {
    FChangementsDifferes |= 2;
    return;
  }
  FGrille.RowHeightsChanged();
  FGrille.Invalidate();
}

void TTaillesListe::SetDefaultMinColWidth(int32_t AValue) {
  if (AValue == FDefaultMinColWidth) return;
  // The default is raised before the array is filled from it, so new entries already respect the
  // minimum: with a default of 64 and a new minimum of 80, they start at 80.
  if (FDefaultColWidth < AValue) FDefaultColWidth = AValue;
  if (FColWidths.empty()) AjusterTailles(FColWidths, FColCount, FDefaultColWidth);
  FDefaultMinColWidth = AValue;
  // Starts at 1 because entry 0 is not a column's width; column 0 is stored in entry 1.
  for (size_t i = 1; i < FColWidths.size(); ++i) FColWidths[i] = std::max(FColWidths[i], AValue);
  ColWidthsChanged();
  FGrille.Invalidate();
}

void TTaillesListe::SetListLineWidth(int32_t AValue) {
  if (AValue == FListLineWidth) return;
  FListLineWidth = AValue;
  // The line width is part of the running sums, so the index has to be rebuilt.
  FIndexHauteursAJour = false;
  FGrille.Invalidate();
}

void TTaillesListe::SetCouleurLigneCreation(TColor AValue) {
  if (AValue == FCouleurLigneCreation) return;
  FCouleurLigneCreation = AValue;
  FGrille.Invalidate();
}

TColor TTaillesListe::CouleurFondLigneCreation() const noexcept {
  return FCouleurLigneCreation == clWindow ? FGrille.FCouleurFond : FCouleurLigneCreation;
}

void TTaillesListe::SetOptions(TListOptions AValue) {
  if (AValue == FOptions) return;
  // Row selection and cell selection exclude each other: switching goCellSelect on empties the
  // selected rows, switching it off empties the selected cells. Both tests need the old options,
  // so they come before the assignment.
  if (AValue.Contient(goCellSelect) && !FOptions.Contient(goCellSelect)) FGrille.FLignesSelectionnees.Clear();
  if (!AValue.Contient(goCellSelect) && FOptions.Contient(goCellSelect)) FGrille.FCellulesSelectionnees.clear();
  FOptions = AValue;
  FGrille.Invalidate();
}

void TTaillesListe::SetRQTOptions(TRQTOptions AValue) {
  if (AValue == FRQTOptions) return;
  // SansSelection wins over AvecMultiSelec when both are given.
  if (AValue.Contient(SansSelection)) AValue.Exclure(AvecMultiSelec);
  // The creation line needs a fixed row, so one is added when the option is switched on in a grid
  // without any.
  if (AValue.Contient(AvecCreation) && !FRQTOptions.Contient(AvecCreation) && FFixedRows == 0) SetFixedRows(1);
  FRQTOptions = AValue;
}

int32_t TTaillesListe::GetColWidths(int32_t ACol) const noexcept {
  // Column n is stored in entry n + 1. Three columns make four entries: column 2 reads entry 3,
  // and column 3 fails the test and gets the default.
  if (ACol >= 0 && ACol + 1 < static_cast<int32_t>(FColWidths.size())) return FColWidths[size_t(ACol) + 1];
  return FDefaultColWidth;
}

const TIndexTailles& TTaillesListe::IndexHauteurs() const {
  // Rebuilt on demand, when marked stale or when the row count or line width it was built with no
  // longer matches.
  if (!FIndexHauteursAJour || FIndexHauteurs.Nombre() != FRowCount || FIndexHauteurs.Ligne() != FListLineWidth) {
    // With stored heights, entry 0 is skipped, as it belongs to no row; without them, the index is
    // built from the default height alone.
    if (FRowHeights.size() == size_t(FRowCount) + 1)
      FIndexHauteurs.Assigner(std::span<const int32_t>(FRowHeights).subspan(1), FListLineWidth);
    else
      FIndexHauteurs.Uniforme(FRowCount, FDefaultRowHeight, FListLineWidth);
    FIndexHauteursAJour = true;
  }
  return FIndexHauteurs;
}

int32_t TTaillesListe::GetRowHeights(int32_t ARow) const noexcept {
  if (ARow >= 0 && ARow + 1 < static_cast<int32_t>(FRowHeights.size())) return FRowHeights[size_t(ARow) + 1];
  return FDefaultRowHeight;
}

void TTaillesListe::SetColWidths(int32_t ACol, int32_t AValue) {
  // The first individual width creates the array, with the default width for the other columns.
  if (FColWidths.empty()) AjusterTailles(FColWidths, FColCount, FDefaultColWidth);
  if (ACol >= FColCount || ACol < 0) throw EInvalidListOperation(ChargerRessource(SIndiceGrilleHorsLimites));
  FColWidths[size_t(ACol) + 1] = std::max(AValue, FDefaultMinColWidth);
  if (FMiseAJourDifferee) {
    FChangementsDifferes |= 1;
    return;
  }
  ColWidthsChanged();
  FGrille.Invalidate();
}

void TTaillesListe::SetRowHeights(int32_t ARow, int32_t AValue) {
  if (FRowHeights.empty()) AjusterTailles(FRowHeights, FRowCount, FDefaultRowHeight);
  if (ARow >= FRowCount || ARow < 0) throw EInvalidListOperation(ChargerRessource(SIndiceGrilleHorsLimites));
  // The zoom rewrites stored heights, so it is cancelled before the new one is written.
  FGrille.FZoom.AnnulerZoom();
  FRowHeights[size_t(ARow) + 1] = AValue;
  // A current index is corrected in place for this row; a stale one will read the height from the
  // array when it is rebuilt.
  if (FIndexHauteursAJour) FIndexHauteurs.Modifier(ARow, AValue);
  if (FMiseAJourDifferee) {
    FChangementsDifferes |= 2;
    return;
  }
  FGrille.RowHeightsChanged();
  FGrille.Invalidate();
}

void TTaillesListe::DebutMiseAJour() {
  // A second start keeps the changes already recorded, but it is not counted: the first
  // FinMiseAJour ends the batch for both callers.
  if (FMiseAJourDifferee) return;
  FMiseAJourDifferee = true;
  FChangementsDifferes = 0;
}

void TTaillesListe::FinMiseAJour() {
  if (FMiseAJourDifferee) {
    // Cleared before the notices go out, since ColWidthsChanged does nothing while the flag is
    // set.
    FMiseAJourDifferee = false;
    const uint8_t LChangements = FChangementsDifferes;
    // The recorded changes are dropped on leaving, also when a notice throws.
    const auto LVider = SurSortie([this] { FChangementsDifferes = 0; });
    // The bits combine: a value of 3 sends both the width and the height notices, once each
    // however many sizes were written.
    if ((LChangements & 1) != 0) ColWidthsChanged();
    if ((LChangements & 2) != 0) FGrille.RowHeightsChanged();
    if ((LChangements & 4) != 0) FGrille.Position().Initialize();
    FGrille.Invalidate();
  }
  FChangementsDifferes = 0;
}

void TTaillesListe::ColWidthsChanged() {
  if (FMiseAJourDifferee) return;
  for (int32_t i = 0; i < FGrille.FTablesColonnes.ColonnesAffichees().Count(); ++i) {
    TAbstractInfoColonne* c = FGrille.FTablesColonnes.ColonneAffichee(i);
    const int32_t w = GetColWidths(i);
    // Equal widths are skipped, so the panel hears by number just of the columns that changed; the
    // general notice after the loop is sent regardless.
    if (c->Largeur == w) continue;
    c->Largeur = w;
    FGrille.FListe->SurTailleColonneChangee(c->Numero);
  }
  FGrille.FListe->ColWidthsChanged();
}
