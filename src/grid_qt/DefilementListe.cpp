#include "DefilementListe.h"

#include <algorithm>

namespace {

struct TParcours {
  const TDefilementListe& L;
  int32_t N() const { return static_cast<int32_t>(L.Tailles.size()); }
  // The room an item takes: its size and the line after it, nothing when hidden.
  int32_t Taille(int32_t i) const {
    if (i < 0 || i >= N()) return 0;
    const int32_t t = L.Tailles[size_t(i)];
    return t > 0 ? t + L.Ligne : 0;
  }
  int32_t Somme(int32_t ADebut, int32_t AFin) const {
    int32_t s = 0;
    for (int32_t i = std::max(0, ADebut); i < std::min(AFin, N()); ++i) s += Taille(i);
    return s;
  }
  // The first item shown from i on, hidden ones skipped (i itself when all are).
  int32_t PremierNonVide(int32_t i) const {
    for (int32_t k = i; k < N(); ++k)
      if (Taille(k) > 0) return k;
    return std::min(i, std::max(L.Premier, N() - 1));
  }
};

}  // namespace

int32_t PositionDefilement(const TDefilementListe& L) {
  const TParcours P{L};
  return P.Somme(L.Premier, L.Visible);
}

int32_t Defiler(const TDefilementListe& L, TScrollCode ACode, int32_t& APosition) {
  const TParcours P{L};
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
    int32_t LReste = LPage;
    for (int32_t k = N - 1; k >= F; --k) {
      LReste -= P.Taille(k);
      if (LReste < 0) return P.PremierNonVide(k + 1);
    }
    return P.PremierNonVide(F);
  };
  switch (ACode) {
    case scLineUp: {
      if (T <= F) return -1;
      for (int32_t k = T - 1; k >= F; --k) {
        if (P.Taille(k) > 0) {
          APosition = LAvant - P.Taille(k);
          return k;
        }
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
      int32_t s = 0;
      for (int32_t k = T - 1; k >= F; --k) {
        s += P.Taille(k);
        if (s > LPage) {
          const int32_t r = P.PremierNonVide(k + 1);
          APosition = P.Somme(F, r);
          if (APosition <= 0) return Haut();
          return r;
        }
      }
      return Haut();
    }
    case scPageDown: {
      int32_t s = 0;
      for (int32_t k = T; k < N; ++k) {
        s += P.Taille(k);
        if (s > LPage) {
          const int32_t r = P.PremierNonVide(std::max(k, T + 1));
          if (P.Somme(r, N) < LPage) return Fin();
          APosition = P.Somme(F, r);
          return r;
        }
      }
      return Fin();
    }
    case scPosition:
    case scTrack: {
      int32_t x = 0, LTrouve = -1;
      for (int32_t k = F; k < N; ++k) {
        const int32_t t = P.Taille(k);
        if (t > 0 && APosition >= x && APosition < x + t) {
          LTrouve = k;
          break;
        }
        x += t;
      }
      if (LTrouve < 0) return -1;
      if (APosition >= L.Maximum - L.Page + 1) return Fin();
      if (LTrouve == F) return Haut();
      if (P.Somme(LTrouve, N) > LPage) {
        APosition = x;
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
