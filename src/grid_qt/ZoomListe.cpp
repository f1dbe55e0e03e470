// The grid's zoom (grid_qt/ZoomListe.h): the level, its factors, the heights it
// scales and puts back, and the font of the level.
#include "grid_qt/ZoomListe.h"

#include <algorithm>
#include <cmath>

#include "base/SortieDePortee.h"
#include "drawing/Graphiques.h"
#include "drawing/OutilsCanevas.h"
#include "grid_qt/OrvikListe.h"

namespace {
// The text margin of the cells at 96 DPI (scaled to the control's DPI, at zoom factor 1 here).
constexpr int32_t CMargeTexteListe = 4;
}  // namespace

// Level 1 adds nothing to the grid's own font size and level 5 adds four points.
int32_t TZoomListe::TaillePoliceZoom() const { return TaillePoliceDuNiveau(NiveauTaillePolice()) + FNiveau - 1; }

void TZoomListe::AppliquerPoliceZoom() {
  TFont& f = FGrille.GetCanvasDessin()->Font();
  f.SetStyle(TFontStyles());
  f.SetSize(TaillePoliceZoom());
}

void TZoomListe::AppliquerPoliceGrasZoom() {
  TFont& f = FGrille.GetCanvasDessin()->Font();
  f.SetStyle(TFontStyles{TFontStyle::fsBold});
  f.SetSize(TaillePoliceZoom());
}

void TZoomListe::ChangerZoom(int32_t ADelta) {
  TOrvikListe& G = FGrille;
  TTaillesListe& T = G.FTailles;
  // Runs on each way out, so the list also closes when an export manager or an unchanged level
  // stops the zoom.
  const auto LFermerListe = SurSortie([&G] { G.FPrimitives.MasquerListeDeroulante(); });
  if (G.FListe->AvecCoordinateurExport()) return;
  if (FNiveau == 1) {
    AppliquerPoliceZoom();
    FFacteur = 1.0;
    FFacteurGrand = 1.0;
    G.MesurerCaractere();
    const auto LMarge = static_cast<int32_t>(std::lround(CMargeTexteListe * G.GetCurrentPPI() / 96.0));
    // With a margin of 4 and a character 15 high, the threshold is (4 + 15) * 2 = 38.
    FSeuil = (LMarge + G.FTailleCaractere.cy) * 2;
    // Heights are kept only when starting from level 1. Later steps scale these same values, so
    // rounding does not build up from level to level.
    FHauteursBase.clear();
    if (!T.FRowHeights.empty())
      for (int32_t i = 0; i < T.FRowCount; ++i) FHauteursBase.push_back(T.GetRowHeights(i));
    else
      FHauteursBase.push_back(T.FDefaultRowHeight);
  }
  const int32_t LNiveau = std::clamp(FNiveau + ADelta, 1, 5);
  if (LNiveau == FNiveau) return;
  FEnEtape = true;
  // Lowers the flag even if a call below throws; left raised, it would make later height changes
  // look like the zoom's own.
  const auto LFinEtape = SurSortie([this] { FEnEtape = false; });
  TFont LPolice;
  LPolice.Assign(G.GetCanvasDessin()->Font());
  LPolice.SetStyle(TFontStyles());
  const int32_t LPPI = G.GetCurrentPPI();
  LPolice.SetSize(TaillePoliceDuNiveau(NiveauTaillePolice()));
  const TSize LBase = TaillePoliceADpi(&LPolice, u"0", LPPI);
  // Must come before the next size is set, because TaillePoliceZoom reads FNiveau.
  FNiveau = LNiveau;
  LPolice.SetSize(TaillePoliceZoom());
  const TSize LZoom = TaillePoliceADpi(&LPolice, u"0", LPPI);
  FFacteur = LBase.cy > 0 ? static_cast<double>(LZoom.cy) / LBase.cy : 1.0;
  // If the digit grows from 8 x 16 to 10 x 20, FFacteur is 1.25 and FFacteurGrand is 1.25 * 10 / 8
  // = 1.5625.
  FFacteurGrand = LBase.cx > 0 ? FFacteur * LZoom.cx / LBase.cx : FFacteur;
  if (!T.FRowHeights.empty() && FHauteursBase.size() == size_t(T.FRowCount)) {
    T.FIndexHauteursAJour = false;
    for (int32_t i = 0; i < T.FRowCount; ++i) {
      const int32_t b = FHauteursBase[size_t(i)];
      // Row i is stored in slot i + 1. With the factors 1.25 and 1.5625 and a threshold of 38, a
      // height of 20 becomes 25 and one of 60 becomes 94.
      T.FRowHeights[size_t(i) + 1] = static_cast<int32_t>(std::lround(b * (b < FSeuil ? FFacteur : FFacteurGrand)));
    }
    G.RowHeightsChanged();
    G.Invalidate();
  } else if (!FHauteursBase.empty()) {
    T.SetDefaultRowHeight(static_cast<int32_t>(std::lround(FHauteursBase[0] * FFacteur)));
  }
}

void TZoomListe::AnnulerZoom() {
  if (FNiveau == 1) return;
  TOrvikListe& G = FGrille;
  TTaillesListe& T = G.FTailles;
  // The level is reset before any height is written, so a cancellation set off by those writes
  // returns at once.
  FNiveau = 1;
  FFacteur = 1.0;
  FFacteurGrand = 1.0;
  if (!T.FRowHeights.empty() && FHauteursBase.size() == size_t(T.FRowCount)) {
    for (int32_t i = 0; i < T.FRowCount; ++i) T.FRowHeights[size_t(i) + 1] = FHauteursBase[size_t(i)];
    T.FIndexHauteursAJour = false;
    G.RowHeightsChanged();
  } else if (!FHauteursBase.empty()) {
    T.SetDefaultRowHeight(FHauteursBase[0]);
  }
  G.Invalidate();
}
