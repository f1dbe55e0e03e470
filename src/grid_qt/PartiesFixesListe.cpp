// The list panel's fixed parts: the bottom rows under the grid and the right
// columns beside it, their pictures, hit tests, primitives and hints.
#include "PartiesFixesListe.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/SortieDePortee.h"
#include "controls/Curseurs.h"
#include "drawing/Graphiques.h"
#include "drawing/UtilitairesControles.h"
#include "grid_qt/InfoColonne.h"
#include "grid_qt/SkinListe.h"

namespace {

// The product is taken in 64 bits so that a large v times M cannot overflow, then rounded to the
// nearest whole, halves away from zero: 25 with M = 144 and D = 96 gives 37.5, hence 38. D must
// not be zero, which Echelle checks before calling.
int32_t EchelleFixe(int32_t v, int32_t M, int32_t D) {
  return static_cast<int32_t>(std::llround(static_cast<double>(int64_t(v) * M) / D));
}

}  // namespace

TPartiesFixesListe::TPartiesFixesListe(TKVCustomSkinListe& APanneau) : FPanneau(APanneau) {}

TPartiesFixesListe::~TPartiesFixesListe() = default;

TOrvikListe& TPartiesFixesListe::Grille() const { return *FPanneau.Grille(); }

// --- Fixed bottom rows

void TPartiesFixesListe::SetNombreLignesFixesBas(int32_t N) {
  // A negative count is taken as zero. Growing keeps the rows already there with their heights,
  // and shrinking drops rows from the end.
  N = std::max(0, N);
  while (static_cast<int32_t>(FLignesBas.size()) < N) FLignesBas.push_back(TypeFixedBottomRow{});
  FLignesBas.resize(size_t(N));
  // The rows just added still need the grid's default height, so this runs after the resize and
  // before the layout is computed.
  SuivreHauteursParDefaut();
  // One cell per grid column, so that a cell's index is its displayed column number. The drawing
  // stops at this size even when the grid shows more columns.
  for (TypeFixedBottomRow& l : FLignesBas) l.Cells.resize(size_t(std::max(0, Grille().Tailles().GetColCount())));
  FPanneau.RecalculerDisposition();
}

// Giving a height detaches the row from the grid's default: later changes of that default leave it
// alone, and Echelle starts scaling it. An index out of range is ignored.
void TPartiesFixesListe::SetHauteurLigneFixeBas(int32_t ALigne, int32_t AHauteur) {
  if (ALigne < 0 || ALigne >= static_cast<int32_t>(FLignesBas.size())) return;
  FLignesBas[size_t(ALigne)].DefaultRowHeight = false;
  FLignesBas[size_t(ALigne)].RowHeight = AHauteur;
  FPanneau.RecalculerDisposition();
}

// The height in pixels as drawn, with zoom applied, whereas RowHeight holds the value before zoom.
// An index out of range gives 0, so it adds nothing to a sum.
int32_t TPartiesFixesListe::GetHauteurLigneFixeBas(int32_t ALigne) const {
  if (ALigne < 0 || ALigne >= static_cast<int32_t>(FLignesBas.size())) return 0;
  const TypeFixedBottomRow& l = FLignesBas[size_t(ALigne)];
  TOrvikListe& G = Grille();
  const double LZoom = G.Zoom().GetFacteurZoom();
  // A default row reads the grid's current default directly, not its own RowHeight copy, and does
  // not go through EchelleDPI.
  if (l.DefaultRowHeight) return static_cast<int32_t>(std::lround(G.Tailles().GetDefaultRowHeight() * LZoom));
  // A row at or above the zoom threshold uses the separate factor for large rows. With a threshold
  // of 30, a zoom of 1.5 and a large factor of 1.2, a row of 40 becomes 48 and not 60, before
  // EchelleDPI.
  const double f = l.RowHeight >= G.Zoom().GetSeuilZoom() ? G.Zoom().GetFacteurZoomGrand() : LZoom;
  return EchelleDPI(static_cast<int32_t>(std::lround(l.RowHeight * f)));
}

// Adds heights that are already rounded one by one, the same values by which the drawing moves
// down. Rounding the total instead could leave the picture a pixel too short or too tall.
int32_t TPartiesFixesListe::GetHauteurLignesBas() const {
  int32_t s = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(FLignesBas.size()); ++i) s += GetHauteurLigneFixeBas(i);
  return s;
}

// T is the number of leading columns merged into one title cell in the bottom rows. The
// descriptors receive column numbers counted from T, so changing it also shifts the numbers they
// get.
void TPartiesFixesListe::SetNombreCellulesTitreBas(int32_t T) {
  FTitresBas = T;
  FPanneau.RecalculerDisposition();
}

void TPartiesFixesListe::AppliquerHauteursParDefaut() {
  SuivreHauteursParDefaut();
  FPanneau.Invalidate();
}

// Rows with a height of their own are skipped; the others take the grid's default before zoom.
void TPartiesFixesListe::SuivreHauteursParDefaut() {
  for (TypeFixedBottomRow& l : FLignesBas)
    if (l.DefaultRowHeight) l.RowHeight = Grille().Tailles().GetDefaultRowHeight();
}

// Null when the row does not exist. The pointer leads into the row list, so it must not be kept
// across a call to SetNombreLignesFixesBas, which can move or remove the rows.
const std::vector<TPartiesFixesListe::TypeFixedCell>* TPartiesFixesListe::CellulesLigneFixeBas(int32_t ALigne) {
  return ALigne >= 0 && ALigne < static_cast<int32_t>(FLignesBas.size()) ? &FLignesBas[size_t(ALigne)].Cells : nullptr;
}

// Draws in the bitmap's own coordinates, noting the rectangle of the cells it draws, then moves
// those rectangles and the new hints to panel coordinates for the hit tests. Without rows the
// picture is emptied, which makes Dessiner skip it.
void TPartiesFixesListe::RendreLignesBas() {
  if (FLignesBas.empty()) {
    if (FImageBas) FImageBas->SetSize(0, 0);
    return;
  }
  if (!FImageBas) FImageBas = std::make_unique<TBitmap>();
  TDrawInfoListe D;
  Grille().CalcDrawInfo(D);
  const int32_t LColonnes = Grille().Tailles().GetColCount();
  if (LColonnes <= 0) return;
  const int32_t T = FTitresBas;
  // LLigneV is the thickness a vertical line takes along x, and LLigneH the thickness a horizontal
  // line takes along y.
  const int32_t LLigneV = D.HorzLineWidth, LLigneH = D.VertLineWidth;
  // The title cells are not all in view: the merged title ends at the bitmap's right edge.
  const bool LPartiel = D.LastVisibleCol < T;
  // The picture ends one line after the grid's last drawn column, plus one pixel when the final
  // column is not fully in view: a boundary at 300 with lines of 1 gives 301 or 302.
  const int32_t W = D.HorzGridBoundary + LLigneV + (D.LastFullVisibleCol != LColonnes - 1 ? 1 : 0);
  const double LRatio = Grille().devicePixelRatioF();
  if (FImageBas->GetRatioPixels() != LRatio) FImageBas->SetRatioPixels(LRatio);
  FImageBas->SetSize(std::clamp(W, 0, 65535), std::clamp(GetHauteurLignesBas(), 0, 65535));
  TCanvas& C = FImageBas->Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(Grille().Teintes().GetCouleurFond());
  C.FillRect(TRect(0, 0, FImageBas->GetWidth(), FImageBas->GetHeight()));
  // Only the left edge is used, further down: when the last title column begins left of the grid's
  // edge, the title begins there too and is cut by the bitmap.
  const TRect LTitreGrille = Grille().CellRect(std::max(0, T - 1), 0, false);
  // Hints may already be in the list, in panel coordinates. Remembering where the new ones begin
  // lets the end of the method shift only those.
  const size_t LPremierHint = FHintsPanneau.size();
  Grille().Peintres().SetCollecteHints(&FHintsPanneau);
  // Puts the grid's canvas and hint collector back however the method ends, even if a descriptor
  // throws. Otherwise the grid would go on drawing into this bitmap.
  const auto LFin = SurSortie([this] {
    Grille().SetCanvasPersonnalise(nullptr);
    Grille().Peintres().SetCollecteHints(nullptr);
  });
  int32_t y = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(FLignesBas.size()); ++i) {
    std::vector<TypeFixedCell>& LCellules = FLignesBas[size_t(i)].Cells;
    const int32_t h = GetHauteurLigneFixeBas(i);
    // True until the row's title is drawn, which happens at the first column that passes the test
    // below, so the title is painted once per row.
    bool LTitre = T > 0;
    int32_t x = 0;
    const int32_t LDerniere = std::min(D.LastVisibleCol, static_cast<int32_t>(LCellules.size()) - 1);
    for (int32_t j = 0; j <= LDerniere; ++j) {
      TypeFixedCell& LCellule = LCellules[size_t(j)];
      // Cleared before the scroll test, so that a column scrolled out of view keeps no old
      // rectangle for the mouse to hit.
      LCellule.Rect = TRect();
      LCellule.TitleRect = TRect();
      // Columns scrolled out of view are not drawn by the grid.
      if (j >= Grille().Tailles().GetFixedCols() && j < Grille().Position().GetLeftCol()) continue;
      // Neighbouring frames share a line. With a width of 50 and lines of 1, the first cell starts
      // at 0, x2 is 51 and the frame reaches 52; the next frame starts at 51, on the same line.
      // The inside runs from 1 to 51, the full 50.
      const int32_t x2 = x + Grille().Tailles().GetColWidths(j) + LLigneV;
      TRect R(x, y, x2 + LLigneV, y + h + LLigneH);
      // Columns before T only move x forward, so at column T the value of x is the title's right
      // edge. When the title columns are not all in view, the last visible column stands in to
      // draw the title.
      if (j >= T || (LPartiel && j == D.LastVisibleCol)) {
        R.Right = std::min(R.Right, W);
        TAbstractInfoColonne* LColonne = Grille().TablesColonnes().ColonneAffichee(j);
        if (LColonne != nullptr) {
          TListRQTDrawState LEtat;
          // This state colours both the title and the cell of the column where the title is drawn.
          // An editable column outside these cases keeps an empty state.
          if (LTitre || j < Grille().Tailles().GetFixedCols()) {
            LEtat = {TRQTDrawState::gdFixed, TRQTDrawState::gdNotEditable};
          } else if (!LColonne->GetEditable()) {
            LEtat = {TRQTDrawState::gdNotEditable};
          }
          C.Pen().SetColor(Grille().Teintes().GetLineColor());
          C.Font().Assign(Grille().Font());
          LCellule.Rect = TRect(R.Left + LLigneV, R.Top + LLigneH, R.Right - LLigneV, R.Bottom - LLigneH);
          Grille().SetCanvasPersonnalise(&C);
          if (LTitre) {
            TRect LTitreRect(std::min(0, LTitreGrille.Left), R.Top, R.Left, R.Bottom);
            // The title takes the whole width and the cell shrinks to an empty rectangle, so the
            // mouse cannot hit it. The descriptor's cell painter is still called with that
            // rectangle and a negative column: T = 3 with column 1 as the last visible gives -2.
            if (LPartiel) {
              LCellule.Rect.Right = LCellule.Rect.Left;
              LTitreRect.Right = W;
            }
            C.Brush().SetColor(Grille().Teintes().CouleurFondEtat(LEtat));
            C.Rectangle(TRect(LTitreRect.Left, LTitreRect.Top, LTitreRect.Right + LLigneV, LTitreRect.Bottom));
            LCellule.TitleRect = TRect(LTitreRect.Left + LLigneV, LTitreRect.Top + LLigneH, LTitreRect.Right,
                                       LTitreRect.Bottom - LLigneH);
          }
          if (!LPartiel) {
            C.Brush().SetColor(Grille().Teintes().CouleurFondEtat(LEtat));
            C.Rectangle(R);
          }
          // The backgrounds are already filled, and a clear brush keeps text drawn by the
          // descriptor from painting over them. It goes back to solid after the cell, for the next
          // fill.
          C.Brush().SetStyle(bsClear);
          if (LTitre) {
            LColonne->DessinerFixedBottomRowTitre(j - T, i, LCellule.TitleRect, LEtat);
            LTitre = false;
          }
          LColonne->DessinerFixedBottomRow(j - T, i, LCellule.Rect, LEtat);
          C.Brush().SetStyle(bsSolid);
        }
      }
      // The rest would lie beyond the grid's right edge, so the row ends here.
      if (x2 > Grille().GetWidth()) break;
      x = x2;
    }
    y += h;
  }
  // Where the bitmap stands on the panel.
  const TPoint O = OrigineLignesBas();
  // Empty rectangles are left where they are, as they stand for cells that were not drawn.
  for (TypeFixedBottomRow& l : FLignesBas)
    for (TypeFixedCell& c : l.Cells) {
      if (!c.Rect.IsEmpty()) c.Rect.Offset(O.X, O.Y);
      if (!c.TitleRect.IsEmpty()) c.TitleRect.Offset(O.X, O.Y);
    }
  for (size_t i = LPremierHint; i < FHintsPanneau.size(); ++i) FHintsPanneau[i].FRect.Offset(O.X, O.Y);
}

// In panel coordinates. The grid stands one pixel below the panel's top, under the frame line, so
// its height plus one is its bottom edge.
TPoint TPartiesFixesListe::OrigineLignesBas() const { return TPoint{0, Grille().GetHeight() + 1}; }

// Uses the rectangles left by the last drawing, so it answers for what is on screen. Y is the
// bottom row; X depends on what was hit: with T = 2, the title gives 1 (T - 1) and the cell of
// column 5 gives 3 (j - T).
TAbstractInfoColonne* TPartiesFixesListe::CelluleBasSousPoint(TPoint APoint, TListCoord& ACoord) {
  const int32_t T = FTitresBas;
  for (int32_t i = 0; i < static_cast<int32_t>(FLignesBas.size()); ++i) {
    const std::vector<TypeFixedCell>& LCellules = FLignesBas[size_t(i)].Cells;
    // The title's rectangle is stored in the cell of column T, the first one after the merged
    // columns, hence the bounds check on T before reading it.
    if (T > 0 && T < static_cast<int32_t>(LCellules.size()) && LCellules[size_t(T)].TitleRect.Contains(APoint)) {
      ACoord = TListCoord{T - 1, i};
      return Grille().TablesColonnes().ColonneAffichee(T - 1);
    }
    for (int32_t j = 0; j < static_cast<int32_t>(LCellules.size()); ++j)
      if (LCellules[size_t(j)].Rect.Contains(APoint)) {
        ACoord = TListCoord{j - T, i};
        return Grille().TablesColonnes().ColonneAffichee(j);
      }
  }
  ACoord = TListCoord{-1, -1};
  return nullptr;
}

// --- Fixed right columns

int32_t TPartiesFixesListe::AjouterColonneFixeDroite(std::unique_ptr<TAbstractInfoColonne> AColonne, int32_t ALargeur,
                                                     int32_t ANombreCellulesPied) {
  // Refused with -1; otherwise the result is the new column's index, which the other right column
  // methods take.
  if (AColonne == nullptr) return -1;
  AColonne->SetGrille(&Grille());
  TColonneFixeDroite c;
  // FColonnesDroite holds a plain pointer while FProprietesDroite owns the descriptor. It is taken
  // before the move below, which leaves the object at the same address. The two lists must stay
  // the same length and in the same order, as one index serves both.
  c.InfoColonne = AColonne.get();
  c.FooterCellCnt = std::max(0, ANombreCellulesPied);
  FColonnesDroite.push_back(std::move(c));
  // A width of zero or less means that the column follows the grid's default width.
  FProprietesDroite.push_back(TypeFixedRightCol{std::move(AColonne), std::max(0, ALargeur), ALargeur <= 0});
  FPanneau.RecalculerDisposition();
  return static_cast<int32_t>(FColonnesDroite.size()) - 1;
}

// The descriptor remains owned by this object; the pointer is good until ViderColonnesDroite or
// destruction.
TAbstractInfoColonne* TPartiesFixesListe::ColonneFixeDroite(int32_t AIndex) const noexcept {
  return AIndex >= 0 && AIndex < NombreColonnesFixesDroite() ? FProprietesDroite[size_t(AIndex)].InfoColonne.get()
                                                             : nullptr;
}

// Zero or less returns the column to the grid's default width; a positive width is its own, and
// Echelle will scale it.
void TPartiesFixesListe::SetLargeurColonneFixeDroite(int32_t AIndex, int32_t ALargeur) {
  if (AIndex < 0 || AIndex >= NombreColonnesFixesDroite()) return;
  TypeFixedRightCol& c = FProprietesDroite[size_t(AIndex)];
  c.DefaultColWidth = ALargeur <= 0;
  c.ColWidth = std::max(0, ALargeur);
  FPanneau.RecalculerDisposition();
}

// Unlike the bottom rows, one zoom factor applies whatever the width: there is no threshold for
// large columns.
int32_t TPartiesFixesListe::GetLargeurColonneFixeDroite(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= NombreColonnesFixesDroite()) return 0;
  const TypeFixedRightCol& c = FProprietesDroite[size_t(AIndex)];
  const double LZoom = Grille().Zoom().GetFacteurZoom();
  // Like the bottom rows: the default follows the grid's, a width of its own is scaled.
  if (c.DefaultColWidth) return static_cast<int32_t>(std::lround(Grille().Tailles().GetDefaultColWidth() * LZoom));
  return EchelleDPI(static_cast<int32_t>(std::lround(c.ColWidth * LZoom)));
}

// Each column with a descriptor counts its width and one line: 60 and 40 with lines of 1 give 102.
// The closing line at the far right is not included; RendreColonnesDroite adds it to the bitmap.
int32_t TPartiesFixesListe::GetLargeurColonnesDroite() const {
  int32_t w = 0;
  for (int32_t k = 0; k < NombreColonnesFixesDroite(); ++k)
    if (FProprietesDroite[size_t(k)].InfoColonne)
      w += GetLargeurColonneFixeDroite(k) + Grille().Tailles().GetListLineWidth();
  return w;
}

TPoint TPartiesFixesListe::OrigineColonnesDroite() const {
  const TRect G = Grille().GetBoundsRect();
  // The picture's first row is the panel's frame line above the grid.
  return TPoint{G.Right, G.Top - 1};
}

// Call this before indexing the cells, since the grid's row count may have changed. With 10 grid
// rows and 2 footer cells there are 12 cells, the footers at 10 and 11. Null when there are no
// right columns.
const std::vector<TPartiesFixesListe::TColonneFixeDroite>* TPartiesFixesListe::ColonnesFixesDroite() {
  if (FColonnesDroite.empty()) return nullptr;
  // One cell per grid row, and the footer cells after them.
  for (TColonneFixeDroite& c : FColonnesDroite)
    c.Cells.resize(size_t(std::max(0, Grille().Tailles().GetRowCount()) + c.FooterCellCnt));
  return &FColonnesDroite;
}

// A number of zero or less never matches, even if a descriptor carries it.
bool TPartiesFixesListe::EstColonneFixeDroite(int32_t ANumero) const {
  return ANumero > 0 && std::ranges::any_of(FColonnesDroite, [ANumero](const TColonneFixeDroite& c) {
           return c.InfoColonne != nullptr && c.InfoColonne->Numero == ANumero;
         });
}

// The plain pointers go before the descriptors they point to, and the hovered cell is forgotten
// because its column no longer exists. Neither layout nor repaint is requested here.
void TPartiesFixesListe::ViderColonnesDroite() {
  FColonnesDroite.clear();
  FProprietesDroite.clear();
  FCelluleDroiteSurvolee = TListCoord{-1, -1};
}

// Same scheme as the bottom rows: draw in bitmap coordinates, record the rectangles, then move
// them to the panel. The picture runs the full height, beside the grid and then beside the bottom
// rows.
void TPartiesFixesListe::RendreColonnesDroite() {
  const int32_t LLargeur = GetLargeurColonnesDroite();
  if (FColonnesDroite.empty() || LLargeur <= 0) {
    if (FImageDroite) FImageDroite->SetSize(0, 0);
    return;
  }
  if (!FImageDroite) FImageDroite = std::make_unique<TBitmap>();
  // Called for its resizing: the cells drawn below are indexed by grid row, then by footer.
  ColonnesFixesDroite();
  TOrvikListe& G = Grille();
  TDrawInfoListe D;
  G.CalcDrawInfo(D);
  const int32_t LLigneV = D.HorzLineWidth, LLigneH = D.VertLineWidth;
  const int32_t LHautGrille = G.GetHeight();
  // The two extra pixels are the line above the grid and the closing line at the bottom. A grid of
  // 200 with bottom rows of 20 and 20 gives 242: the footers start at 201, and the last frame ends
  // at 242 with lines of 1.
  const int32_t LHauteur = LHautGrille + 2 + GetHauteurLignesBas();
  const double LRatio = G.devicePixelRatioF();
  if (FImageDroite->GetRatioPixels() != LRatio) FImageDroite->SetRatioPixels(LRatio);
  FImageDroite->SetSize(std::clamp(LLargeur + LLigneV, 0, 65535), std::clamp(LHauteur, 0, 65535));
  TCanvas& C = FImageDroite->Canvas();
  C.Brush().SetStyle(bsSolid);
  C.Brush().SetColor(G.Teintes().GetCouleurFond());
  C.FillRect(TRect(0, 0, FImageDroite->GetWidth(), FImageDroite->GetHeight()));
  const int32_t F = G.Tailles().GetFixedRows();
  // With this option the last fixed row is left without a cell in the right columns.
  const bool LCreation = G.Tailles().GetRQTOptions().Contient(AvecCreation) && F > 0;
  // The grid rows in view: the fixed ones, then the scrolled ones down to the grid's bottom.
  std::vector<int32_t> LLignes(size_t(std::max(0, F)));
  std::iota(LLignes.begin(), LLignes.end(), 0);
  // Hidden rows are passed over, and the walk stops at the first row that begins at or below the
  // grid's bottom, so its cost follows the rows in view and not the row count.
  for (int32_t r = G.Position().GetTopRow(); r < G.Tailles().GetRowCount(); ++r) {
    if (G.Tailles().GetRowHeights(r) <= 0) continue;
    if (G.CellRect(0, r, false).Top >= LHautGrille) break;
    LLignes.push_back(r);
  }
  // The bottom rows' hints may already be in this list and shifted; starting from here avoids
  // shifting them a second time.
  const size_t LPremierHint = FHintsPanneau.size();
  G.Peintres().SetCollecteHints(&FHintsPanneau);
  bool LPremier = true;
  // Captured by reference because LPremier is read at exit: the owner is asked to restore its
  // pointers only if PositionnerPointeurs was called and cleared the flag.
  const auto LFin = SurSortie([&] {
    G.SetCanvasPersonnalise(nullptr);
    G.Peintres().SetCollecteHints(nullptr);
    if (!LPremier) FPanneau.Proprietaire().SurRestaurerPointeurs();
  });
  int32_t x = 0;
  for (int32_t k = 0; k < NombreColonnesFixesDroite(); ++k) {
    TColonneFixeDroite& c = FColonnesDroite[size_t(k)];
    // Cells of rows that have scrolled away would otherwise keep their old rectangles and still
    // answer the mouse.
    for (TypeFixedCell& p : c.Cells) p = TypeFixedCell();
    TAbstractInfoColonne* d = c.InfoColonne;
    // Such a column takes no width, just as in GetLargeurColonnesDroite, so x does not move.
    if (d == nullptr) continue;
    const int32_t w = GetLargeurColonneFixeDroite(k);
    // Draws the frame and background, records the inside, then lets the descriptor paint in it.
    // With x = 0, a width of 60 and lines of 1, the frame spans 0 to 62 and the inside 1 to 61;
    // the next column starts at 61 and shares that line.
    auto Cellule = [&](int32_t ALigne, int32_t AHaut, int32_t ABas, TListRQTDrawState AEtat, bool ATitre) {
      const TRect R(x, AHaut, x + w + 2 * LLigneV, ABas + LLigneH);
      C.Pen().SetColor(G.Teintes().GetLineColor());
      C.Font().Assign(G.Font());
      C.Brush().SetStyle(bsSolid);
      C.Brush().SetColor(G.Teintes().CouleurFondEtat(AEtat));
      C.Rectangle(R);
      TypeFixedCell& p = c.Cells[size_t(ALigne)];
      p.Rect = TRect(R.Left + LLigneV, R.Top + LLigneH, R.Right - LLigneV, R.Bottom - LLigneH);
      G.SetCanvasPersonnalise(&C);
      C.Brush().SetStyle(bsClear);
      if (ATitre) {
        p.TitleRect = p.Rect;
        d->DessinerFixedRightColTitre(k, ALigne, p.TitleRect, AEtat);
      } else {
        d->DessinerFixedRightCol(k, ALigne, p.Rect, AEtat);
      }
      C.Brush().SetStyle(bsSolid);
      // The grid's own canvas is back between cells; the descriptor alone draws through the
      // bitmap's.
      G.SetCanvasPersonnalise(nullptr);
    };
    // A grid row's cell, in the picture one pixel lower than in the grid, between the lines around it.
    for (const int32_t r : LLignes) {
      const TRect L = G.CellRect(G.Position().GetLeftCol(), r, false);
      // A row from 20 to 40 in the grid gets a frame from 20 to 42 and an inside from 21 to 41,
      // one pixel lower and still 20 high. A row cut by the grid's bottom is cut here too.
      const int32_t b = std::min(L.Bottom, LHautGrille) + 1;
      if (r < F && !(LCreation && r == F - 1)) {
        Cellule(r, L.Top, b, {TRQTDrawState::gdFixed, TRQTDrawState::gdNotEditable}, true);
      } else if (r >= F) {
        // Must come before the descriptor draws, so that the pointers are on this row when its
        // cell is painted.
        G.Peintres().PositionnerPointeurs(0, r, LPremier);
        TListRQTDrawState e;
        // Selection counts rows from 1, starting after the fixed ones: with F = 2, grid row 5 is
        // number 4.
        if (G.Selection().EstLigneSelectionnee(static_cast<uint32_t>(r - F + 1))) e = {TRQTDrawState::gdSelected};
        Cellule(r, L.Top, b, e, false);
      }
    }
    // The footer cells beside the bottom rows.
    int32_t y = LHautGrille + 1;
    // A footer cell takes its height from the bottom row beside it, so footers beyond the last
    // bottom row are not drawn and keep empty rectangles.
    const int32_t LPied = std::min(c.FooterCellCnt, static_cast<int32_t>(FLignesBas.size()));
    for (int32_t i = 0; i < LPied; ++i) {
      const int32_t h = GetHauteurLigneFixeBas(i);
      Cellule(G.Tailles().GetRowCount() + i, y, y + h, TListRQTDrawState(), false);
      y += h;
    }
    x += w + LLigneV;
  }
  const TPoint O = OrigineColonnesDroite();
  for (TColonneFixeDroite& c : FColonnesDroite)
    for (TypeFixedCell& p : c.Cells) {
      if (!p.Rect.IsEmpty()) p.Rect.Offset(O.X, O.Y);
      if (!p.TitleRect.IsEmpty()) p.TitleRect.Offset(O.X, O.Y);
    }
  for (size_t i = LPremierHint; i < FHintsPanneau.size(); ++i) FHintsPanneau[i].FRect.Offset(O.X, O.Y);
}

// X is the right column's index. Y is the grid row, fixed rows included, or the row count plus the
// footer's number for a footer cell. Both are -1 when nothing is hit.
TAbstractInfoColonne* TPartiesFixesListe::CelluleDroiteSousPoint(TPoint APoint, TListCoord& ACoord) {
  ACoord = TListCoord{-1, -1};
  if (FColonnesDroite.empty() || APoint.X < OrigineColonnesDroite().X) return nullptr;
  for (int32_t k = 0; k < static_cast<int32_t>(FColonnesDroite.size()); ++k) {
    const TColonneFixeDroite& c = FColonnesDroite[size_t(k)];
    for (int32_t j = 0; j < static_cast<int32_t>(c.Cells.size()); ++j)
      if (c.Cells[size_t(j)].Rect.Contains(APoint)) {
        ACoord = TListCoord{k, j};
        return c.InfoColonne;
      }
  }
  return nullptr;
}

// --- In-cell primitives of the fixed parts

TCanvas* TPartiesFixesListe::CanvasImage(int32_t AImage) {
  // Picture 1 is the bottom rows and 2 the right columns; other numbers give null before any
  // bitmap is made. These are not the target numbers of the primitives, where 2 is the bottom and
  // 3 the right.
  std::unique_ptr<TBitmap>& b = AImage == 1 ? FImageBas : FImageDroite;
  if (AImage != 1 && AImage != 2) return nullptr;
  if (!b) b = std::make_unique<TBitmap>();
  return &b->Canvas();
}

// An update asked for during the paint would schedule another paint, and so on without end.
void TPartiesFixesListe::Rafraichir() {
  // A primitive that drew itself during the panel's own paint is already on the picture.
  if (!FEnPeinture) FPanneau.update();
}

// Returns the first visible primitive, in list order, that contains the point. Primitives keep
// coordinates relative to their picture, so the panel point is shifted by that picture's origin
// first; ALocal receives the result and is left untouched when nothing is found.
TDrawControl* TPartiesFixesListe::ControleEn(TPoint APoint, bool AInclureDesactives, TPoint& ALocal) {
  const TPrimitivesListe& P = Grille().Primitives();
  for (int32_t i = 0; i < P.NombreControlesDessin(); ++i) {
    TDrawControl* p = P.ControleDessin(i);
    const uint8_t t = P.CibleControle(p);
    if ((t != 2 && t != 3) || !p->GetVisible() || (!p->GetEnabled() && !AInclureDesactives)) continue;
    const TPoint O = t == 2 ? OrigineLignesBas() : OrigineColonnesDroite();
    const TPoint L{APoint.X - O.X, APoint.Y - O.Y};
    if (p->ContientPoint(L)) {
      ALocal = L;
      return p;
    }
  }
  return nullptr;
}

void TPartiesFixesListe::DessinerControles() {
  const TPrimitivesListe& P = Grille().Primitives();
  for (int32_t i = 0; i < P.NombreControlesDessin(); ++i) {
    TDrawControl* p = P.ControleDessin(i);
    const uint8_t t = P.CibleControle(p);
    if ((t != 2 && t != 3) || !p->GetVisible()) continue;
    if (!FPanneau.GetEnabled()) p->SetEnabled(false);
    p->DessinerDansHote();
  }
}

// --- What the panel forwards

void TPartiesFixesListe::Dessiner(TCanvas& ACanvas, const TRect& AGrille) {
  if (Vides()) return;
  // The fixed parts drawn again, their primitives shown by their painters, then drawn over them.
  TOrvikListe& G = Grille();
  // Makes Rafraichir do nothing until the guard below lowers the flag again, on whatever path the
  // paint ends.
  FEnPeinture = true;
  const auto LFin = SurSortie([this] { FEnPeinture = false; });
  const TPrimitivesListe& P = G.Primitives();
  // All are hidden first, so a primitive whose cell is no longer drawn stays hidden and is neither
  // painted nor hit.
  for (int32_t i = 0; i < P.NombreControlesDessin(); ++i)
    if (const uint8_t t = P.CibleControle(P.ControleDessin(i)); t == 2 || t == 3)
      P.ControleDessin(i)->SetVisible(false);
  // Cleared once, here, because both drawings add to the same list.
  FHintsPanneau.clear();
  RendreLignesBas();
  RendreColonnesDroite();
  DessinerControles();
  const bool LLignes =
      G.Tailles().GetOptions().Contient(goFixedHorzLine) || G.Tailles().GetOptions().Contient(goHorzLine);
  if (FImageDroite && !FImageDroite->GetEmpty()) {
    const TPoint O = OrigineColonnesDroite();
    ACanvas.Draw(O.X, O.Y, *FImageDroite);
  }
  if (FImageBas && !FImageBas->GetEmpty() && !FLignesBas.empty())
    ACanvas.Draw(LLignes ? 0 : 1, AGrille.Bottom, *FImageBas);
}

// Called once the grid has painted. It only schedules the strips below and to the right of the
// grid, each slightly enlarged to take in the border lines, instead of the whole panel.
void TPartiesFixesListe::ApresPeintureGrille() {
  if (Vides()) return;
  const TRect G = Grille().GetBoundsRect();
  if (!FLignesBas.empty()) FPanneau.update(0, G.Bottom, FPanneau.GetWidth(), GetHauteurLignesBas() + 1);
  // The right columns follow the grid's rows, and its colours of the paint it just made (the selection's
  // follows the focus).
  if (!FColonnesDroite.empty())
    FPanneau.update(G.Right, 0, GetLargeurColonnesDroite() + 1, G.Bottom + 1 + GetHauteurLignesBas() + 1);
}

// True only when a primitive took the press. A double click on a fixed cell is passed to its
// descriptor but still returns false.
bool TPartiesFixesListe::SourisEnfoncee(TMouseButton AButton, bool ADouble, int32_t X, int32_t Y) {
  TOrvikListe& G = Grille();
  // The primitives drawn in the fixed parts learn where their picture stands.
  const TPrimitivesListe& P = G.Primitives();
  for (int32_t i = 0; i < P.NombreControlesDessin(); ++i) {
    TDrawControl* p = P.ControleDessin(i);
    if (const uint8_t t = P.CibleControle(p); t == 2 || t == 3)
      p->SetDecalage(t == 2 ? OrigineLignesBas() : OrigineColonnesDroite());
  }
  if (AButton == mbLeft) {
    TPoint L;
    // Disabled primitives are passed over here, so a press on one falls through to the double
    // click test.
    if (TDrawControl* p = ControleEn(TPoint{X, Y}, false, L); p != nullptr) {
      p->MouseDown(L.X, L.Y);
      return true;
    }
  }
  if (ADouble) {
    TListCoord c;
    if (TAbstractInfoColonne* d = CelluleBasSousPoint(TPoint{X, Y}, c); d != nullptr) {
      d->DoubleClickFixedBottomRow(c.X, c.Y);
      if (G.isVisible()) G.setFocus(Qt::MouseFocusReason);
    } else if (TAbstractInfoColonne* r = CelluleDroiteSousPoint(TPoint{X, Y}, c); r != nullptr) {
      r->DoubleClickFixedRightCol(c.X, c.Y);
      if (G.isVisible()) G.setFocus(Qt::MouseFocusReason);
    }
  }
  return false;
}

// Primitives come first, then the bottom cells, then the right ones. True means the mouse is over
// a primitive, even a disabled one.
bool TPartiesFixesListe::SourisDeplacee(int32_t X, int32_t Y) {
  TPoint L;
  if (TDrawControl* p = ControleEn(TPoint{X, Y}, true, L); p != nullptr) {
    // Hover state and repaint change only on entering another primitive, not on each move inside
    // the same one.
    if (p != FControleSurvole) {
      if (FControleSurvole != nullptr) FControleSurvole->SetSurvole(false, TPoint{-1, -1});
      FControleSurvole = p;
      p->SetSurvole(true, L);
      Rafraichir();
    }
    p->MouseMove(L.X, L.Y);
    AppliquerCurseur(&FPanneau, p->GetCursorEn(L.X, L.Y));
    // Forgetting the cells makes the next move onto one count as an entry, so its cursor is set
    // again after the primitive's.
    FCelluleBasSurvolee = TListCoord{-1, -1};
    FCelluleDroiteSurvolee = TListCoord{-1, -1};
    return true;
  }
  if (FControleSurvole != nullptr) {
    FControleSurvole->SetSurvole(false, TPoint{-1, -1});
    FControleSurvole = nullptr;
    AppliquerCurseur(&FPanneau, FPanneau.Grille()->Peinture().GetNormalCursor());
    Rafraichir();
  }
  TListCoord c;
  TAbstractInfoColonne* d = CelluleBasSousPoint(TPoint{X, Y}, c);
  if (d == nullptr) {
    // The normal cursor is put back only when leaving a cell, so moves elsewhere do not disturb a
    // cursor set by others.
    if (FCelluleBasSurvolee.X >= 0) AppliquerCurseur(&FPanneau, FPanneau.Grille()->Peinture().GetNormalCursor());
    FCelluleBasSurvolee = TListCoord{-1, -1};
  } else if (!(c == FCelluleBasSurvolee)) {
    // The descriptor's cursor as the mouse enters its cell; it stays while the mouse is in the cell.
    FCelluleBasSurvolee = c;
    AppliquerCurseur(&FPanneau, d->GetFixedBottomCursor(X, Y, c.X, c.Y));
  }
  TListCoord r;
  TAbstractInfoColonne* e = d == nullptr ? CelluleDroiteSousPoint(TPoint{X, Y}, r) : nullptr;
  if (e == nullptr) {
    // When the mouse goes from a right cell straight to a bottom cell, the latter's cursor has
    // just been set; the test on d keeps it from being replaced by the normal one.
    if (FCelluleDroiteSurvolee.X >= 0 && d == nullptr)
      AppliquerCurseur(&FPanneau, FPanneau.Grille()->Peinture().GetNormalCursor());
    FCelluleDroiteSurvolee = TListCoord{-1, -1};
  } else if (!(r == FCelluleDroiteSurvolee)) {
    FCelluleDroiteSurvolee = r;
    AppliquerCurseur(&FPanneau, e->GetFixedRightCursor(X, Y, r.X, r.Y));
  }
  return false;
}

void TPartiesFixesListe::SourisRelachee(TMouseButton AButton, int32_t X, int32_t Y) {
  if (AButton != mbLeft) return;
  TPoint L;
  if (TDrawControl* p = ControleEn(TPoint{X, Y}, false, L); p != nullptr) {
    const TRef<TDrawControl> LGarde(p);  // the click may free the primitives
    // A primitive still pressed gets a click; otherwise it is only told of the release.
    if (p->EstPresse())
      p->Click();
    else
      p->MouseUp(L.X, L.Y);
  }
}

// The sources are tried in order: the primitive under the mouse, the hints recorded by the
// painters, then the cell's descriptor. A text already in ABulle gives way only to a primitive's
// hint; the later sources fill it only when it is empty.
void TPartiesFixesListe::Bulle(TPoint APosition, String& ABulle) {
  TPoint L;
  if (TDrawControl* p = ControleEn(APosition, true, L); p != nullptr) {
    if (const String h = p->GetHintEn(L.X, L.Y); !h.empty())
      ABulle = Grille().Export().EnvelopperHint(h, TCtrlColors(), {});
  }
  // What the painters recorded while drawing the fixed parts.
  if (ABulle.empty()) ABulle = TPeintresListe::HintDansListe(FHintsPanneau, APosition);
  if (ABulle.empty()) {
    TListCoord c;
    if (TAbstractInfoColonne* d = CelluleBasSousPoint(APosition, c); d != nullptr)
      ABulle = Grille().Export().EnvelopperHint(d->HintFixedBottomRow(c.Y), TCtrlColors(), {});
    else if (TAbstractInfoColonne* e = CelluleDroiteSousPoint(APosition, c); e != nullptr)
      ABulle = Grille().Export().EnvelopperHint(e->HintFixedRightCol(c.Y), TCtrlColors(), {});
  }
}

// Scales by M / D only the sizes set for a row or column itself, since the default ones follow the
// grid. It does not recompute the layout.
void TPartiesFixesListe::Echelle(int32_t M, int32_t D) {
  if (M == D || D == 0) return;
  for (TypeFixedBottomRow& l : FLignesBas)
    if (!l.DefaultRowHeight) l.RowHeight = EchelleFixe(l.RowHeight, M, D);
  for (TypeFixedRightCol& c : FProprietesDroite)
    if (!c.DefaultColWidth) c.ColWidth = EchelleFixe(c.ColWidth, M, D);
}
