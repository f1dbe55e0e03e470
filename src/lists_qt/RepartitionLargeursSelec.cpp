/*
 * Sums the weights and the fixed widths, settles the free width, then serves the weighted columns
 * in one pass that overwrites each current width only after it has been read as a weight.
 */
#include "RepartitionLargeursSelec.h"

#include <algorithm>
#include <cstdlib>

#include "lists_qt/NoyauListeSelec.h"

namespace {

// A x w / W rounded to the nearest integer, halves to the even neighbour.
int64_t PartArrondieSelec(int64_t A, int64_t w, int64_t W) {
  const int64_t LProduit = A * w;
  int64_t q = LProduit / W;
  // The doubled remainder is compared with W to stay in integers: 5 x 1 / 2 gives 2 and 7 x 1 / 2
  // gives 4, both ties going to the even side.
  const int64_t LReste2 = 2 * (LProduit % W);
  if (LReste2 > W || (LReste2 == W && (q % 2) != 0)) ++q;
  return q;
}

}  // namespace

std::vector<int32_t> RepartirLargeursSelec(const TParametresRepartitionSelec& P, const std::vector<int32_t>& ADeclarees,
                                           std::vector<int32_t>& ACourantes) {
  const size_t n = ADeclarees.size();
  std::vector<int32_t> LPanneau(n, -1);
  int64_t W = 0, F = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t w = P.DepuisCourantes ? ACourantes[i] : ADeclarees[i];
    if (w > 0)
      W += w;
    else
      F += P.DepuisCourantes ? std::abs(int64_t{w}) : std::abs(int64_t{LargeurAuPPI(w, P.PPI)});
  }
  int64_t A = P.Total ? P.Largeur : int64_t{P.Largeur} - P.LargeurFixe;
  A = std::max(A, int64_t{std::max(P.LargeurMin, P.LargeurMinCadre)} - P.LargeurFixe);
  // Never below the fixed widths, so the free width left after the subtraction cannot be negative.
  A = std::max(A, F);
  A -= F;
  if (W <= 0) return LPanneau;
  int64_t LTotal = 0;
  int64_t LDernier = -1;
  bool LInterrompue = false;
  for (size_t i = 0; i < n; ++i) {
    if (ADeclarees[i] <= 0) continue;
    const int32_t w = P.DepuisCourantes ? ACourantes[i] : ADeclarees[i];
    int64_t LPart = PartArrondieSelec(A, w, W);
    if (LPart < CLargeurMinColonneSelec) {
      LInterrompue = true;
      break;
    }
    // Shares rounded up could exceed the free width: 47 over three equal weights gives 16, 16,
    // then 15 and not 16.
    LPart = std::min(LPart, A - LTotal);
    LTotal += LPart;
    LPanneau[i] = static_cast<int32_t>(LPart);
    ACourantes[i] = static_cast<int32_t>(LPart);
    LDernier = static_cast<int64_t>(i);
  }
  // The rounding difference goes to the last column served; when the
  // distribution stopped, the rest belongs to the columns not served.
  if (!LInterrompue && LDernier >= 0 && LTotal != A) ACourantes[size_t(LDernier)] += static_cast<int32_t>(A - LTotal);
  return LPanneau;
}
