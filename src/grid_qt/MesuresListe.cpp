// The measures of the grid's painters (grid_qt/MesuresListe.h): design pixels at the control's DPI and zoom,
// margins, pictogram squares, the height of a wrapped text and the geometry of total lines.
#include "grid_qt/MesuresListe.h"

#include <algorithm>
#include <cmath>

#include "drawing/MoteurTexte.h"
#include "grid_qt/OrvikListe.h"

// Rounds once, after both factors: 4 design pixels at 144 DPI and a factor of 1.25 give 7.5, hence
// 8. Rounding after each factor could drift by a pixel.
int32_t TMesuresListe::ZoomerAuDPI(int32_t N) const {
  return static_cast<int32_t>(std::lround(N * FGrille.GetCurrentPPI() / 96.0 * FGrille.FZoom.GetFacteurZoom()));
}

int32_t TMesuresListe::Zoomer(int32_t N) const {
  return static_cast<int32_t>(std::lround(N * FGrille.FZoom.GetFacteurZoom()));
}

TRect TMesuresListe::RectPicto(const TRect& ARect, int32_t AGenre) const {
  const int32_t k = AGenre == 1 ? 2 : (AGenre == 2 ? 3 : (AGenre == 3 ? 4 : 1));
  const int32_t m = ZoomerAuDPI(k);
  // The side comes from the default row height and not from ARect, which is why callers that need
  // only the width can pass an empty rectangle. A default height of 24 with margins of 2 gives a
  // side of 20; a row lower than its margins gives 0.
  const int32_t c = std::max(FGrille.FTailles.GetDefaultRowHeight() - 2 * m, 0);
  return TRect(ARect.Left, ARect.Top + m, ARect.Left + c, ARect.Top + m + c);
}

int32_t TMesuresListe::LargeurCellulePictos(const TypeInfosCell& AInfos) const {
  const int32_t LCote = RectPicto(TRect(), 1).Width();
  const auto n = static_cast<int32_t>(AInfos.GetLeftPictures().size() + AInfos.GetRightPictures().size() +
                                      AInfos.GetCenterPictures().size());
  if (n == 0) return 0;
  // There is a margin before each picture and one after the last: three pictures of 20 with
  // margins of 2 take 60 + 8 = 68.
  return n * LCote + (n + 1) * MargeImage();
}

int32_t TMesuresListe::HauteurAvecMarges(int32_t H) const {
  // A height under two characters gets a single margin in all, a taller one gets a margin above
  // and below. With characters 16 high and a margin of 4, 20 becomes 24 and 40 becomes 48.
  return H < 2 * FGrille.FTailleCaractere.cy ? H + MargeTexte() : H + 2 * MargeTexte();
}

int32_t TMesuresListe::HauteurTexte(int32_t ALargeur, const String& ATexte) {
  // The zoom is cancelled and the character measured before anything else, because the margins and
  // the threshold in HauteurAvecMarges depend on them.
  FGrille.FZoom.AnnulerZoom();
  FGrille.MesurerCaractere();
  TCanvas& C = *FGrille.GetCanvasDessin();
  TRect R(0, 0, std::max(ALargeur - 2 * MargeTexte(), 1), 0);
  C.DrawText(ATexte, R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return std::max(FGrille.FTailles.GetDefaultRowHeight(), HauteurAvecMarges(R.Height()));
}

// Total lines.

int32_t TMesuresListe::TailleBoutonDeploiement(bool APetit) const {
  const int32_t t = 2 * FGrille.FTailleCaractere.cy / 3;
  return APetit ? t - 1 : t;
}

int32_t TMesuresListe::GetIndentationCumul(const TypeInfoCumul& AInfos, bool AAvecMarge) {
  int32_t r = AAvecMarge ? MargeTexte() : 0;
  const int32_t LCar = FGrille.FTailleCaractere.cx;
  const TOrvikListe& G = FGrille;
  // A column scrolled out to the left takes no room on screen, so it adds nothing to the
  // indentation; fixed columns count wherever the scrolling stands.
  auto Montree = [&G](int32_t i) { return i < G.FTailles.GetFixedCols() || (i >= G.Position().GetLeftCol()); };
  if (AInfos.CustomColIndex < 0) {
    if (AInfos.DessinCumul == dcLigne || AInfos.DessinCumul == dcLigneCustom || AInfos.DessinCumul == dcTitre) {
      // Two character widths for each level after the first: level 3 with characters 8 wide and a
      // margin of 4 gives 4 + 32 = 36. The other kinds are instead shifted by the widths of the
      // columns of the levels before theirs.
      if (AAvecMarge) r += 2 * LCar * std::max(AInfos.GetLevel() - 1, 0);
    } else {
      for (int32_t i = 0; i + 1 < AInfos.GetLevel(); ++i)
        if (Montree(i)) r += G.Tailles().GetColWidths(i) + G.FTailles.GetListLineWidth();
    }
  } else {
    if (AAvecMarge) r += 2 * LCar * std::max(AInfos.GetLevel() - AInfos.CustomIndentNegatif - 1, 0);
    for (int32_t i = 0; i < AInfos.CustomColIndex; ++i)
      if (Montree(i)) r += G.Tailles().GetColWidths(i) + G.FTailles.GetListLineWidth();
  }
  return r;
}

int32_t TMesuresListe::GetDecalageTexteCumul(const TypeInfoCumul& AInfos) {
  // A title's text starts right at the indentation, with no room kept for an expand button.
  if (AInfos.DessinCumul == dcTitre) return GetIndentationCumul(AInfos, true);
  return GetIndentationCumul(AInfos, true) + TailleBoutonDeploiement(false) + MargeTexte();
}

int32_t TMesuresListe::PositionBoutonCumul(const TypeInfoCumul& AInfos, int32_t AIndex) {
  return GetDecalageTexteCumul(AInfos) + AIndex * (LargeurBoutonCumul() + EcartImages());
}

int32_t TMesuresListe::FinBoutonsCumul(const TypeInfoCumul& AInfos) {
  const auto n = static_cast<int32_t>(AInfos.BoutonsCumul.size());
  if (n == 0) return GetDecalageTexteCumul(AInfos);
  return PositionBoutonCumul(AInfos, n - 1) + LargeurBoutonCumul();
}

int32_t TMesuresListe::BoutonCumulEnX(const TypeInfoCumul& AInfos, int32_t X) {
  for (int32_t i = 0; i < static_cast<int32_t>(AInfos.BoutonsCumul.size()); ++i) {
    const int32_t g = PositionBoutonCumul(AInfos, i);
    // The right edge is excluded, so an X in the gap between two buttons belongs to neither and
    // ends at -1.
    if (X >= g && X < g + LargeurBoutonCumul()) return i;
  }
  return -1;
}

bool TMesuresListe::SurBoutonDeploiement(const TypeInfoCumul& AInfos, int32_t X) {
  return X >= GetIndentationCumul(AInfos, true) && X <= GetDecalageTexteCumul(AInfos);
}
