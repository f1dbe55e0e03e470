// The grid's selection model: what the user selects (a row, a range from the
// pivot, a cell, a block of cells), what may be selected, created, modified,
// deleted or moved (the grid's options, then the panel's requests), and the
// walks to the next selectable row.
#include "ModeleSelectionListe.h"

#include <algorithm>
#include <span>

#include "grid_qt/OrvikListe.h"

TModeleSelectionListe::TModeleSelectionListe(TOrvikListe& AGrille) : FGrille(AGrille) {}

// ---------------------------------------------------------------------------
// The selected rows as screens read and set them

int32_t TModeleSelectionListe::NombreLignesSelectionnees() const noexcept {
  return FGrille.FLignesSelectionnees.Count();
}

uint32_t TModeleSelectionListe::GetLigneSelectionnee(int32_t I) const noexcept {
  if (I < 1 || I > FGrille.FLignesSelectionnees.Count()) return 0;
  return FGrille.FLignesSelectionnees[I - 1];
}

bool TModeleSelectionListe::EstLigneSelectionnee(uint32_t ALigne) const noexcept {
  return FGrille.FLignesSelectionnees.Contains(ALigne);
}

bool TModeleSelectionListe::SelectionnerLigne(uint32_t ALigne) {
  const int32_t LRow = static_cast<int32_t>(ALigne) + FGrille.Tailles().GetFixedRows() - 1;
  if (ALigne == 0 || !PeutSelectionner({0, LRow}, false)) return false;
  const bool r = FGrille.FLignesSelectionnees.Add(ALigne);
  // The current row follows even when Add returns false; the result tells only what Add answered.
  FGrille.Position().MoveCurrent(FGrille.FCurrent.X, LRow);
  return r;
}

bool TModeleSelectionListe::DeselectionnerLigne(uint32_t ALigne) { return FGrille.FLignesSelectionnees.Remove(ALigne); }

// Replaces the selection line by line, so each one must pass PeutSelectionner and refused ones are
// dropped. The current row ends on the last line accepted. SelectionChangee is not called here,
// unlike in AppliquerSelection.
void TModeleSelectionListe::AppliquerLignesSelectionnees(std::span<const uint32_t> AValeurs) {
  FGrille.FLignesSelectionnees.Clear();
  for (uint32_t v : AValeurs)
    if (v > 0) SelectionnerLigne(v);
  FGrille.Invalidate();
}

void TModeleSelectionListe::ViderSelection() { FGrille.FLignesSelectionnees.Clear(); }

void TModeleSelectionListe::RendreSelectionVisible() {
  TOrvikListe& G = FGrille;
  if (G.FLignesSelectionnees.IsEmpty()) return;
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  // One selected row already in full view is enough to leave the scrolling alone. Otherwise the
  // first entry of the selection is brought into view, with the left column unchanged.
  for (uint32_t l : G.FLignesSelectionnees) {
    const int32_t r = static_cast<int32_t>(l) + G.Tailles().GetFixedRows() - 1;
    if (r >= G.FTopLeft.Y && r <= D.LastFullVisibleRow) return;
  }
  G.Position().ClampInView(
      {G.FTopLeft.X, static_cast<int32_t>(G.FLignesSelectionnees[0]) + G.Tailles().GetFixedRows() - 1});
}

uint32_t TModeleSelectionListe::GetLignePivot() const noexcept { return FGrille.FLignePivot; }

// ---------------------------------------------------------------------------
// What the user selects

void TModeleSelectionListe::ViderSelectionEtCourant() {
  AppliquerSelection(TypeEnsemble<uint32_t>());
  FGrille.Position().MoveCurrent(FGrille.FCurrent.X, FGrille.FTailles.GetFixedRows() - 1);
}

void TModeleSelectionListe::AppliquerSelection(const TypeEnsemble<uint32_t>& ASet) {
  TypeEnsemble<uint32_t> LSet = ASet;
  // Hidden rows, those of height 0, are taken out of the copy. The walk goes backwards because a
  // deletion shifts the entries after it. The panel is told of a change even when the set ends up
  // equal to the current one, so callers that must not repeat the notice compare first.
  for (int32_t i = LSet.Count() - 1; i >= 0; --i)
    if (FGrille.FTailles.GetRowHeights(static_cast<int32_t>(LSet[i]) + FGrille.FTailles.GetFixedRows() - 1) == 0)
      LSet.Delete(i);
  if (!(LSet == FGrille.FLignesSelectionnees)) FGrille.FLignesSelectionnees = std::move(LSet);
  FGrille.FListe->SelectionChangee();
  FGrille.Invalidate();
}

void TModeleSelectionListe::SelectionnerLigneUnique(const TListCoord& ACoord) {
  if (ACoord.Y < FGrille.FTailles.GetFixedRows() || !PeutSelectionner(ACoord, true)) return;
  AppliquerSelection(TypeEnsemble<uint32_t>{static_cast<uint32_t>(ACoord.Y - FGrille.FTailles.GetFixedRows() + 1)});
  FGrille.Position().MoveCurrent(ACoord.X, ACoord.Y);
}

void TModeleSelectionListe::SelectionnerPlage(const TListCoord& ACoord) {
  if (FGrille.FLignesSelectionnees.IsEmpty()) return;
  // The pivot is the fixed end of the range. When it is unset or no longer selected, the first
  // selected line takes its place; with nothing selected at all there is no range to extend.
  if (FGrille.FLignePivot == 0 || !FGrille.FLignesSelectionnees.Contains(FGrille.FLignePivot))
    FGrille.FLignePivot = FGrille.FLignesSelectionnees[0];
  const int32_t LCible = ACoord.Y - FGrille.FTailles.GetFixedRows() + 1;
  const int32_t LPivot = static_cast<int32_t>(FGrille.FLignePivot);
  TypeEnsemble<uint32_t> LSet;
  for (int32_t l = std::min(LPivot, LCible); l <= std::max(LPivot, LCible); ++l)
    if (l >= 1 && PeutSelectionner({ACoord.X, l + FGrille.FTailles.GetFixedRows() - 1}, true))
      LSet.Add(static_cast<uint32_t>(l));
  // An unchanged range stops here, so moving about within the same row does not notify the panel
  // again.
  if (LSet == FGrille.FLignesSelectionnees) return;
  AppliquerSelection(LSet);
  FGrille.FListe->SurRequeteSelectionBloc();
}

void TModeleSelectionListe::SelectionnerCellule(const TListCoord& ACoord) {
  const int32_t LMinX =
      FGrille.FTailles.GetRQTOptions().Contient(AvecSelectionFixedCol) ? 0 : FGrille.FTailles.GetFixedCols();
  if (ACoord.X < LMinX || ACoord.Y < FGrille.FTailles.GetFixedRows() || !PeutSelectionner(ACoord, true)) return;
  // The selection is rebuilt unless it already consists of this one cell. The current cell and the
  // notice to the panel follow in both cases.
  if (FGrille.FCellulesSelectionnees.size() > 1 || !FGrille.FCellulesSelectionnees.Contains(ACoord))
    FGrille.FCellulesSelectionnees = TGridCellsSelection{ACoord};
  FGrille.Position().MoveCurrent(ACoord.X, ACoord.Y);
  FGrille.FListe->SelectionChangee();
  FGrille.Invalidate();
}

void TModeleSelectionListe::SelectionnerBlocCellules(const TListCoord& AOrigine, const TListCoord& ACible) {
  if (AOrigine.X == -1 || AOrigine.Y == -1 || ACible.X == -1 || ACible.Y == -1) return;
  // Walks from the origin towards the target, both included, whatever the direction: from (4, 7)
  // to (2, 8) it visits columns 4, 3 and 2, each with rows 7 and 8. The origin, if selectable,
  // thus comes first in the block, and PremiereCelluleSelection returns that first cell.
  const int32_t LPasX = ACible.X >= AOrigine.X ? 1 : -1, LPasY = ACible.Y >= AOrigine.Y ? 1 : -1;
  TGridCellsSelection LBloc;
  for (int32_t x = AOrigine.X;; x += LPasX) {
    for (int32_t y = AOrigine.Y;; y += LPasY) {
      if (PeutSelectionner({x, y}, true)) LBloc.push_back({x, y});
      if (y == ACible.Y) break;
    }
    if (x == ACible.X) break;
  }
  if (LBloc == FGrille.FCellulesSelectionnees) return;
  FGrille.FCellulesSelectionnees = std::move(LBloc);
  FGrille.FListe->SelectionChangee();
  FGrille.FListe->SurRequeteSelectionBloc();
  FGrille.Invalidate();
}

// Answers from the grid's state alone, without asking the screen; PeutSelectionner runs the same
// tests and then asks it.
bool TModeleSelectionListe::EstCelluleSelectionnable(const TListCoord& ACoord, bool AExclureFixes) {
  return TesterSelection(ACoord, AExclureFixes, false);
}

bool TModeleSelectionListe::PeutSelectionner(const TListCoord& ACoord, bool AExclureFixes) {
  return TesterSelection(ACoord, AExclureFixes, true);
}

// The grid's own refusals come first: selection switched off, a row outside the ordinary ones, a
// hidden row, a fixed column when the caller excludes them. The panel's request comes last, so it
// is made only for rows the grid would accept.
bool TModeleSelectionListe::TesterSelection(const TListCoord& ACoord, bool AExclureFixes, bool ADemander) {
  if (FGrille.FTailles.GetRQTOptions().Contient(SansSelection) || ACoord.Y < FGrille.FTailles.GetFixedRows() ||
      ACoord.Y >= FGrille.FTailles.GetRowCount())
    return false;
  if (FGrille.FTailles.GetRowHeights(ACoord.Y) == 0) return false;
  if (AExclureFixes && ACoord.X < FGrille.FTailles.GetFixedCols() &&
      !FGrille.FTailles.GetRQTOptions().Contient(AvecSelectionFixedCol))
    return false;
  TypeInfoCumul LCumul;
  TypeInfosCell LInfos;
  // A total line answers by its options; the screen is asked only for ordinary rows.
  if (FGrille.InfosCumul(std::max(ACoord.X, 0), ACoord.Y, LCumul, LInfos))
    return LCumul.OptionsCumul.Contient(ocSelectionnable);
  return !ADemander || FGrille.FListe->SurRequeteSelection(ACoord);
}

// Creation takes place on the last fixed row alone and not while the search bar is visible. The
// panel is asked only once these conditions hold.
bool TModeleSelectionListe::PeutCreer(const TListCoord& ACoord) {
  return FGrille.FTailles.GetRQTOptions().Contient(AvecCreation) && ACoord.Y == FGrille.FTailles.GetFixedRows() - 1 &&
         !FGrille.FListe->BarreRechercheVisible() && FGrille.FListe->SurRequeteCreation(ACoord);
}

bool TModeleSelectionListe::PeutModifier(const TListCoord& ACoord) {
  return FGrille.FTailles.GetRQTOptions().Contient(AvecModification) && FGrille.FListe->SurRequeteModification(ACoord);
}

bool TModeleSelectionListe::PeutSupprimer(const TListCoord& ACoord) {
  // AvecSelectionFixedCol opens the fixed columns to deletion, whereas PeutDeplacer refuses them
  // whatever the options.
  return FGrille.FTailles.GetRQTOptions().Contient(AvecSuppression) && ACoord.Y >= FGrille.FTailles.GetFixedRows() &&
         (ACoord.X >= FGrille.FTailles.GetFixedCols() ||
          FGrille.FTailles.GetRQTOptions().Contient(AvecSelectionFixedCol)) &&
         FGrille.FListe->SurRequeteSuppression(ACoord);
}

bool TModeleSelectionListe::PeutDeplacer(const TListCoord& ACoord) {
  return FGrille.FTailles.GetRQTOptions().Contient(AvecDragDrop) && ACoord.Y >= FGrille.FTailles.GetFixedRows() &&
         ACoord.X >= FGrille.FTailles.GetFixedCols() && FGrille.FListe->SurRequeteDeplacement(ACoord);
}

void TModeleSelectionListe::DemanderSuppressionSelection() {
  if (FGrille.FLignesSelectionnees.IsEmpty()) return;
  // The question is put for the first selected line, at the first column after the fixed ones so
  // that the column test in PeutSupprimer passes.
  if (PeutSupprimer({FGrille.FTailles.GetFixedCols(),
                     static_cast<int32_t>(FGrille.FLignesSelectionnees[0]) + FGrille.FTailles.GetFixedRows() - 1}))
    FGrille.DemanderSuppression();
}

// Looks downwards from the row after ACoord and keeps its column. ACoord changes only when true is
// returned, so a caller can go on using its position after a failure.
bool TModeleSelectionListe::LigneSelectionnableSuivante(TListCoord& ACoord) {
  for (int32_t r = ACoord.Y + 1; r < FGrille.FTailles.GetRowCount(); ++r) {
    if (!PeutSelectionner({ACoord.X, r}, false)) continue;
    if (FGrille.FTailles.GetRowHeights(r) == 0) return false;
    ACoord.Y = r;
    return true;
  }
  return false;
}

bool TModeleSelectionListe::LigneSelectionnablePrecedente(TListCoord& ACoord) {
  int32_t r = ACoord.Y - 1;
  bool LTrouve = false;
  for (; r > FGrille.FTailles.GetFixedRows(); --r)
    if (PeutSelectionner({ACoord.X, r}, false)) {
      LTrouve = true;
      break;
    }
  if (r < FGrille.FTailles.GetFixedRows()) return false;
  if (FGrille.FTailles.GetRowHeights(r) != 0) ACoord.Y = r;
  return LTrouve;
}

// Reads the cells or the lines according to goCellSelect, and falls back on the current cell when
// that selection is empty. In row mode the column is the current one, since a selected line has
// none of its own.
TListCoord TModeleSelectionListe::PremiereCelluleSelection() const {
  if (FGrille.FTailles.GetOptions().Contient(goCellSelect))
    return FGrille.FCellulesSelectionnees.empty() ? FGrille.FCurrent : FGrille.FCellulesSelectionnees[0];
  if (FGrille.FLignesSelectionnees.IsEmpty()) return FGrille.FCurrent;
  return {FGrille.FCurrent.X,
          static_cast<int32_t>(FGrille.FLignesSelectionnees[0]) + FGrille.FTailles.GetFixedRows() - 1};
}
