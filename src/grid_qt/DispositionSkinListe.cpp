// The list panel's measures and the spreading of its width over the columns.
#include "DispositionSkinListe.h"

#include <algorithm>
#include <climits>

#include "drawing/UtilitairesControles.h"
#include "grid_qt/SkinListe.h"

namespace {

// The platform's scroll thumb at 96 DPI.
constexpr int32_t CEpaisseurPouce = 17;

}  // namespace

TDispositionSkinListe::TDispositionSkinListe(TKVCustomSkinListe& APanneau) : FPanneau(APanneau) {}

// One line sits between each pair of rows, so N rows count N - 1 lines. With 5 rows, 1-pixel lines
// and a visible 17-pixel horizontal bar the result is 4 + 18 = 22; without the bar it is 4 + 2 =
// 6.
int32_t TDispositionSkinListe::GetHauteurLignes() const {
  return (FPanneau.FGrille->Tailles().GetRowCount() - 1) * FPanneau.FGrille->Tailles().GetListLineWidth() +
         (FPanneau.FAscH->GetVisible() ? FPanneau.FHauteurH + 1 : 2);
}

int32_t TDispositionSkinListe::GetHauteurMinimale() const {
  const int32_t M = (FPanneau.FAscV->GetVisible() ? FPanneau.FAscV->HauteurMinimale() : 0) +
                    (FPanneau.FAscH->GetVisible() ? FPanneau.FHauteurH : 0);
  int64_t s = GetHauteurLignes();
  for (int32_t r = 0; r < FPanneau.FGrille->Tailles().GetRowCount(); ++r) {
    s += FPanneau.FGrille->Tailles().GetRowHeights(r);
    // Once the rows outgrow the bars' minimum the answer is M whatever follows, so a long grid is
    // not walked to its end. With M = 60, 6 pixels of lines and rows of 20, the sum goes 26, 46,
    // 66 and stops at the third row.
    if (s > M) return M;
  }
  return static_cast<int32_t>(std::max<int64_t>(s + FPanneau.PartiesFixes().GetHauteurLignesBas(), M));
}

int32_t TDispositionSkinListe::GetHauteurTotale() const {
  int64_t s = GetHauteurLignes() + FPanneau.PartiesFixes().GetHauteurLignesBas();
  for (int32_t r = 0; r < FPanneau.FGrille->Tailles().GetRowCount(); ++r)
    s += FPanneau.FGrille->Tailles().GetRowHeights(r);
  // The sum is kept in 64 bits so that many rows cannot overflow it, and is bounded only when
  // narrowed to the result.
  return static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(s, GetHauteurMinimale()), 0, INT32_MAX));
}

int32_t TDispositionSkinListe::GetLargeurTotale() const {
  int64_t s = FPanneau.GetLargeurBordures() + FPanneau.FPartiesFixes.GetLargeurColonnesDroite();
  for (int32_t c = 0; c < FPanneau.FGrille->Tailles().GetColCount(); ++c)
    s += FPanneau.FGrille->Tailles().GetColWidths(c);
  return static_cast<int32_t>(std::clamp<int64_t>(s, 0, INT32_MAX));
}

// The column's own width is taken out of the total, hence added back here. In a 500-pixel panel
// with a total of 450, a column of 80 must become 130. The result ignores the column's bounds and
// is negative when the other parts already exceed the panel.
int32_t TDispositionSkinListe::GetLargeurPourRemplir(int32_t ACol) const {
  return FPanneau.GetWidth() + FPanneau.FGrille->Tailles().GetColWidths(ACol) - GetLargeurTotale();
}

int32_t TDispositionSkinListe::GetLargeurPourRemplir(const String& ANom) const {
  const int32_t p =
      FPanneau.FGrille->TablesColonnes().GetRangAffichage(FPanneau.FGrille->TablesColonnes().GetNumeroColonne(ANom));
  // Display ranks start at 1 and columns at 0; a rank of 0 or less gives 0.
  return p > 0 ? GetLargeurPourRemplir(p - 1) : 0;
}

int32_t TDispositionSkinListe::CalculerLargeursNaturelles() {
  FLargeursNaturelles.clear();
  int32_t LSomme = 0;
  for (int32_t c = 0; c < FPanneau.FGrille->Tailles().GetColCount(); ++c) {
    FLargeursNaturelles.push_back(FPanneau.FGrille->Export().CalculerLargeurOptimale(c, false));
    LSomme += FLargeursNaturelles.back();
  }
  const int32_t LPouce = EchelleDPIPour(CEpaisseurPouce, FPanneau.GetCurrentPPI());
  // The floor keeps room for two scaled thumbs beside whatever precedes the horizontal bar, even
  // when the columns are narrow.
  return std::max(FPanneau.GetLargeurBordures() + LSomme,
                  2 * LPouce + FPanneau.FAscH->Barre()->GetLeft() + FPanneau.FLargeurV);
}

void TDispositionSkinListe::AppliquerRatiosLargeurs() {
  const int32_t N = FPanneau.FGrille->Tailles().GetColCount();
  if (N <= 0) return;
  if (static_cast<int32_t>(FLargeursNaturelles.size()) != N) CalculerLargeursNaturelles();
  int64_t LTotal = 0;
  for (int32_t w : FLargeursNaturelles) LTotal += w;
  // Every share is divided by this total, so columns without any content leave the widths as they
  // are.
  if (LTotal == 0) return;
  int64_t LEspace = FPanneau.GetWidth() - FPanneau.GetLargeurBordures();
  TOrvikListe& G = *FPanneau.FGrille;
  // The product is made in 64 bits and the division truncates: three equal columns in 1000 pixels
  // get 333 each, and the last loop hands out the missing pixel.
  const auto Proportion = [&](int32_t c, int64_t AEspace, int64_t ATotal) {
    return static_cast<int32_t>(FLargeursNaturelles[size_t(c)] * AEspace / ATotal);
  };
  const bool LExterieur = FPanneau.DebutMiseAJour();
  std::vector<bool> LFaites(size_t(N), false);
  int64_t LUtilise = 0;
  bool LUneFaite = false;
  for (int32_t c = 0; c < N; ++c) {
    const int32_t p = Proportion(c, LEspace, LTotal);
    const int32_t b = G.TablesColonnes().BornerLargeurColonne(c, p);
    if (b > p) {
      // The column's minimum wins over its share.
      G.Tailles().SetColWidths(c, b);
      LFaites[size_t(c)] = true;
      LUtilise += b;
      LUneFaite = true;
    }
  }
  if (!LUneFaite) {
    for (int32_t c = 0; c < N; ++c) {
      const int32_t b = G.TablesColonnes().BornerLargeurColonne(c, Proportion(c, LEspace, LTotal));
      G.Tailles().SetColWidths(c, b);
      LUtilise += b;
    }
  } else {
    // The columns held at their minimum leave the sharing. For contents of 100, 200 and 300 in 600
    // pixels, a first column with a minimum of 150 leaves 450, split 180 and 270.
    LEspace -= LUtilise;
    int64_t LReste = 0;
    for (int32_t c = 0; c < N; ++c)
      if (!LFaites[size_t(c)]) LReste += FLargeursNaturelles[size_t(c)];
    for (int32_t c = 0; c < N; ++c) {
      if (LFaites[size_t(c)]) continue;
      // A column without content keeps its width, which still takes room.
      int32_t b = G.Tailles().GetColWidths(c);
      if (LReste > 0 && FLargeursNaturelles[size_t(c)] > 0) {
        b = G.TablesColonnes().BornerLargeurColonne(c, Proportion(c, LEspace, LReste));
        G.Tailles().SetColWidths(c, b);
      }
      LUtilise += b;
    }
  }
  // What is left goes to the first columns that can take it; the walk stops after the last column.
  int64_t LRestant = FPanneau.GetWidth() - FPanneau.GetLargeurBordures() - LUtilise;
  for (int32_t c = 0; c < N && LRestant > 0; ++c) {
    const auto LCible = static_cast<int32_t>(G.Tailles().GetColWidths(c) + LRestant);
    const int32_t b = G.TablesColonnes().BornerLargeurColonne(c, LCible);
    G.Tailles().SetColWidths(c, b);
    if (b == LCible) break;
    // Only what the bound refused moves on: with 50 left, a column of 100 limited to 120 takes 20
    // and passes 30 to the next.
    LRestant = LCible - b;
  }
  if (LExterieur) FPanneau.FinMiseAJour();
}
