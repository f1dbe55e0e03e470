// The grid's sizes: the numbers of columns and rows, the fixed ones, the
// default and minimum sizes, the line width, the options, the stored width of
// each column and height of each row with the running sums of the heights, and
// the batch that holds the notices of size changes back until it ends. A size
// read beyond the stored ones is the default; a default size written drops the
// stored ones. A change of the numbers keeps the stored sizes that still fit,
// the selected articles, and sends the panel's search again.
//
// The grid (OrvikListe.h) owns one, reached by TOrvikListe::Tailles(); the part
// tells the grid's panel of each change through the grid (its friend). The
// grid's scale change, its zoom and its mouse's moves of rows and columns
// rewrite the stored sizes in place (the part's friends).
// Everything runs on the GUI thread.
//
//   Grille->Tailles().SetRowCount(LTable->GetNombreTri() + Grille->Tailles().GetFixedRows());
//   const int32_t h = Grille->Tailles().GetRowHeights(ARow);
#pragma once

#include <cstdint>

#include "base/TypesGraphiques.h"
#include "grid/IndexTailles.h"
#include "grid/TypesListe.h"

class TOrvikListe;

class TTaillesListe {
 public:
  explicit TTaillesListe(TOrvikListe& AGrille) : FGrille(AGrille) {}
  TTaillesListe(const TTaillesListe&) = delete;
  TTaillesListe& operator=(const TTaillesListe&) = delete;

  void ChangeSize(int32_t ANewColCount, int32_t ANewRowCount, bool AGarderSelection);
  int32_t GetColCount() const noexcept { return FColCount; }
  void SetColCount(int32_t AValue);
  int32_t GetRowCount() const noexcept { return FRowCount; }
  void SetRowCount(int32_t AValue);
  int32_t GetFixedCols() const noexcept { return FFixedCols; }
  void SetFixedCols(int32_t AValue);
  int32_t GetFixedRows() const noexcept { return FFixedRows; }
  void SetFixedRows(int32_t AValue);
  int32_t GetDefaultColWidth() const noexcept { return FDefaultColWidth; }
  void SetDefaultColWidth(int32_t AValue);
  int32_t GetDefaultRowHeight() const noexcept { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int32_t AValue);
  int32_t GetDefaultMinColWidth() const noexcept { return FDefaultMinColWidth; }
  void SetDefaultMinColWidth(int32_t AValue);
  int32_t GetListLineWidth() const noexcept { return FListLineWidth; }
  void SetListLineWidth(int32_t AValue);
  TListOptions GetOptions() const noexcept { return FOptions; }
  void SetOptions(TListOptions AValue);
  TRQTOptions GetRQTOptions() const noexcept { return FRQTOptions; }
  void SetRQTOptions(TRQTOptions AValue);
  bool GetEditable() const noexcept { return FEditable; }
  void SetEditable(bool AValue) noexcept { FEditable = AValue; }
  TColor GetCouleurLigneCreation() const noexcept { return FCouleurLigneCreation; }
  void SetCouleurLigneCreation(TColor AValue);
  // The creation line's background: the window colour (the default) is the list's own background, which
  // follows the theme (a fixed light system colour would leave a white bar in the dark theme).
  TColor CouleurFondLigneCreation() const noexcept;
  // The stored size, else the default (also for an index beyond the array).
  int32_t GetColWidths(int32_t ACol) const noexcept;
  int32_t GetRowHeights(int32_t ARow) const noexcept;
  // Raise EInvalidListOperation for an index outside the grid.
  void SetColWidths(int32_t ACol, int32_t AValue);
  void SetRowHeights(int32_t ARow, int32_t AValue);
  // Whether individual sizes exist (a default-size write drops them).
  bool AvecLargeurs() const noexcept { return !FColWidths.empty(); }
  bool AvecHauteurs() const noexcept { return !FRowHeights.empty(); }
  // The rows' heights with their running sums (rebuilt after a change of them all, kept up to
  // date by SetRowHeights): what the panel's scroll bar walks.
  const TIndexTailles& IndexHauteurs() const;
  // A batch of size changes: not nested, the first FinMiseAJour ends it.
  void DebutMiseAJour();
  void FinMiseAJour();
  bool EnMiseAJour() const noexcept { return FMiseAJourDifferee; }
  // The displayed columns take the widths, and the panel hears of each change (nothing during a batch).
  void ColWidthsChanged();
  int32_t GetNombreNiveaux() const noexcept { return FNombreNiveaux; }
  void SetNombreNiveaux(int32_t AValue) noexcept { FNombreNiveaux = AValue; }
  bool GetColonneCoche() const noexcept { return FColonneCoche; }
  void SetColonneCoche(bool AValue) noexcept { FColonneCoche = AValue; }
  float GetEchellePolice() const noexcept { return FEchellePolice; }

 private:
  friend class TOrvikListe;
  friend class TZoomListe;
  friend class TSourisListe;

  TOrvikListe& FGrille;
  int32_t FColCount = 5;
  int32_t FRowCount = 5;
  int32_t FFixedCols = 1;
  int32_t FFixedRows = 1;
  int32_t FDefaultColWidth = 64;
  int32_t FDefaultRowHeight = 18;
  int32_t FDefaultMinColWidth = 5;
  int32_t FListLineWidth = 1;
  TListOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goThumbTracking};
  TRQTOptions FRQTOptions{AvecMultiSelec};
  bool FEditable = true;
  TColor FCouleurLigneCreation = clWindow;
  TTableauTailles FColWidths;
  TTableauTailles FRowHeights;
  mutable TIndexTailles FIndexHauteurs;
  mutable bool FIndexHauteursAJour = false;
  bool FMiseAJourDifferee = false;
  uint8_t FChangementsDifferes = 0;  // 1 widths, 2 heights, 4 column tables
  int32_t FNombreNiveaux = 0;
  bool FColonneCoche = false;
  // The font size level's scale of the default height (1 at the regular level).
  float FEchellePolice = 1.0F;

  void RedimensionnerTailles(int32_t AColCount, int32_t ARowCount);
  // The panel's search after a size change (step 1 of ChangeSize).
  void RechercheApresTaille(bool AMemeNombreLignes);
};
