// The block a report hands a printable: a rectangle of the current page with
// the canvas to draw on, a reference line that moves down as the printable
// fills it, and an optional column layout. Beside it, the grid that arranges
// several copies of a page on one sheet for cutting, and the rectangles that
// printables reserve on their pages for the page numbers, filled once the
// pages are all laid out.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "base/ChaineRessource.h"
#include "base/TypesGraphiques.h"
#include "drawing/Graphiques.h"
#include "print/OptionsImpression.h"

inline constexpr TChaineRessource SPage{u"Page"};

// A column layout of a block.
class TColonnesImprimable {
 public:
  virtual ~TColonnesImprimable();
  virtual int32_t GetNbColonnes() const = 0;
  // X offset of column ANumCol's left edge from the block's left edge; that of
  // ANumCol + n is the right edge of n columns from ANumCol.
  virtual int32_t PositionColonne(int32_t ANumCol) const = 0;
  virtual void SetLargeurVisible(int32_t AValeur) { FLargeurVisible = AValeur; }
  int32_t GetLargeurVisible() const { return FLargeurVisible; }

 private:
  int32_t FLargeurVisible = 0;
};

class TBlocImpression {
 public:
  // Aims the block at the canvas and the rectangle: one cell as high as the
  // block, no reserve, reference line at the top, no columns.
  void Reset(TCanvas* ACanvas, const TRect& ARect);
  void InitPositions();
  // -1: the rest of the block (height - reserve - reference line).
  void SetHauteurCellule(int32_t AValeur);
  int32_t GetHauteurCellule() const { return FHauteurCellule; }
  // (height - reserve - reference line) div cell height; the cell height must be positive.
  int32_t GetNbLignesLibres() const;
  void AvancerLigneRef(int32_t ADeltaLignes, bool ANumeroSuit);
  TRect GetCellulesParNombre(int32_t ANumLigne, int32_t ANumCol, int32_t ANbLignes, int32_t ANbCols) const;
  TRect GetLignes(int32_t ANumLigne, int32_t ANbLignes) const {
    return GetCellulesParNombre(ANumLigne, 0, ANbLignes, -1);
  }
  // Where the report starts the next line under an adaptive block.
  int32_t PremierPixelYLibre() const { return FRect.Top + FPosLigneRef; }

  TCanvas& Canvas() const { return *FCanvas; }
  TCanvas* GetCanvas() const { return FCanvas; }
  const TRect& Rect() const { return FRect; }
  TSize Taille() const { return FTaille; }
  // A printable attaches its column layout after the reservation (Reset drops it).
  TColonnesImprimable* GetColonnes() const { return FColonnes.get(); }
  void DefinirColonnes(std::unique_ptr<TColonnesImprimable> AColonnes) { FColonnes = std::move(AColonnes); }
  int32_t GetNumLigneRef() const { return FNumLigneRef; }
  void SetNumLigneRef(int32_t v) { FNumLigneRef = v; }
  int32_t GetReserve() const { return FReserve; }
  void SetReserve(int32_t v) { FReserve = v; }
  int32_t GetPosLigneRef() const { return FPosLigneRef; }
  void SetPosLigneRef(int32_t v) { FPosLigneRef = v; }

 private:
  TCanvas* FCanvas = nullptr;
  TRect FRect;
  TSize FTaille;
  int32_t FReserve = 0;
  int32_t FHauteurCellule = 0;
  int32_t FNumLigneRef = 0;
  int32_t FPosLigneRef = 0;
  std::unique_ptr<TColonnesImprimable> FColonnes;
};

// The grid of copies of a page on one sheet, for cutting.
class TRepartiteurBloc {
 public:
  using TypeBytes = std::set<uint8_t>;
  virtual ~TRepartiteurBloc();
  // Columns (cx) and rows (cy) holding ANbBlocTotal copies; landscape (true)
  // exchanges them; 1 × 1 for 0, 1 and above 64.
  virtual TSize RepartirBlocs(int32_t ANbBlocTotal, bool AOrientation) const;
  // The counts that fill their grid exactly.
  virtual TypeBytes NbExactsPourRepartirBlocs() const;
};

// The rectangles reserved on pages for their numbers.
class TReservationRectsNumeroPage {
 public:
  struct TypeCouple {
    int32_t NumeroPage = 0;
    TRect Rect;
  };
  TReservationRectsNumeroPage();

  void Vider() { FCouples.clear(); }
  // Appends a couple (what a printable calls while it draws the page).
  void Ajouter(int32_t ANumeroPage, const TRect& ARect) { FCouples.push_back({ANumeroPage, ARect}); }
  static TRect RectParDefaut() { return TRect(); }
  static String StrPage() { return ChargerRessource(SPage); }
  // The first couple's rectangle for that page; the empty rectangle without one.
  TRect GetRectPageNumero(int32_t ANumeroPage) const;
  TRect GetDernierRect() const { return FCouples.empty() ? TRect() : FCouples.back().Rect; }
  void SetDernierRect(const TRect& R) {
    if (!FCouples.empty()) FCouples.back().Rect = R;
  }
  int32_t Count() const { return static_cast<int32_t>(FCouples.size()); }

  TPoliceImpression Police{u"Arial", 8, 3};
  TAlignment Alignement = taRightJustify;
  TFontStyles Style;
  bool AvecPageTotale = true;
  bool LibellePage = true;
  bool AvecPageDeDocumentUnique = false;

 private:
  std::vector<TypeCouple> FCouples;
};
