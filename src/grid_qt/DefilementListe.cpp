#include "DefilementListe.h"

#include <algorithm>
#include <optional>

namespace {

// The walk over the sizes' index: every question is a running sum or the item under a pixel.
struct TParcours {
  std::optional<TIndexTailles> Local;
  const TIndexTailles& I;
  const TDefilementListe& L;

  explicit TParcours(const TDefilementListe& AListe)
      : Local(AListe.Index != nullptr ? std::nullopt : std::optional<TIndexTailles>(std::in_place)),
        I(AListe.Index != nullptr ? *AListe.Index : Indexer(*Local, AListe)),
        L(AListe) {}
  static const TIndexTailles& Indexer(TIndexTailles& AIndex, const TDefilementListe& AListe) {
    AIndex.Assigner(AListe.Tailles, AListe.Ligne);
    return AIndex;
  }
  int32_t N() const { return I.Nombre(); }
  // The room an item takes: its size and the line after it, nothing when hidden.
  int32_t Taille(int32_t i) const { return I.Place(i); }
  int32_t Somme(int32_t ADebut, int32_t AFin) const { return static_cast<int32_t>(I.Somme(ADebut, AFin)); }
  int64_t Prefixe(int32_t AFin) const { return I.Somme(0, AFin); }
  // The first item shown from i on, hidden ones skipped (i itself when all are).
  int32_t PremierNonVide(int32_t i) const {
    const int32_t k = I.PremierNonVide(i);
    return k >= 0 ? k : std::min(i, std::max(L.Premier, N() - 1));
  }
};

}  // namespace

int32_t PositionDefilement(const TDefilementListe& L) {
  const TParcours P(L);
  return P.Somme(L.Premier, L.Visible);
}

int32_t Defiler(const TDefilementListe& L, TScrollCode ACode, int32_t& APosition) {
  const TParcours P(L);
  const int32_t F = L.Premier, T = L.Visible, N = P.N();
  if (N <= F) return -1;
  const int32_t LFixes = P.Somme(0, F);
  const int32_t LAvant = P.Somme(F, T);
  const int32_t LPage = L.Etendue - LFixes;
  const auto Haut = [&] {
    APosition = 0;
    return P.PremierNonVide(F);
  };
  const auto Fin = [&] {
    APosition = L.Maximum + L.Ligne - L.Page;
    // The last item k whose items [k, N) take more than the page: the one holding pixel total - page - 1.
    if (P.Somme(F, N) <= LPage) return P.PremierNonVide(F);
    const int32_t k = P.I.IndexALaPosition(P.I.Total() - std::max(0, LPage) - 1);
    return P.PremierNonVide(k + 1);
  };
  switch (ACode) {
    case scLineUp: {
      if (T <= F) return -1;
      const int32_t k = P.I.DernierNonVideAvant(T);
      if (k >= F) {
        APosition = LAvant - P.Taille(k);
        return k;
      }
      return Haut();
    }
    case scLineDown: {
      if (T >= N) return -1;
      const int32_t t = P.PremierNonVide(T);
      if (P.Somme(t, N) > LPage) {
        APosition = LAvant + P.Taille(t);
        return P.PremierNonVide(t + 1);
      }
      return Fin();
    }
    case scPageUp: {
      if (LAvant <= LPage) return Haut();
      // The last item k before T whose items [k, T) take more than the page.
      const int32_t k = P.I.IndexALaPosition(P.Prefixe(T) - std::max(0, LPage) - 1);
      if (k < F) return Haut();
      const int32_t r = P.PremierNonVide(k + 1);
      APosition = P.Somme(F, r);
      if (APosition <= 0) return Haut();
      return r;
    }
    case scPageDown: {
      // The first item k from T whose items [T, k] take more than the page.
      const int32_t k = P.I.IndexALaPosition(P.Prefixe(T) + std::max(0, LPage));
      if (k < 0) return Fin();
      const int32_t r = P.PremierNonVide(std::max(k, T + 1));
      if (P.Somme(r, N) < LPage) return Fin();
      APosition = P.Somme(F, r);
      return r;
    }
    case scPosition:
    case scTrack: {
      if (APosition < 0) return -1;
      const int32_t LTrouve = P.I.IndexALaPosition(P.Prefixe(F) + APosition);
      if (LTrouve < F) return -1;
      if (APosition >= L.Maximum - L.Page + 1) return Fin();
      if (LTrouve == F) return Haut();
      if (P.Somme(LTrouve, N) > LPage) {
        APosition = P.Somme(F, LTrouve);
        return LTrouve;
      }
      return Fin();
    }
    case scTop:
      return Haut();
    case scBottom:
      return Fin();
    default:
      return -1;
  }
}
