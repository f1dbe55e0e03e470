/*
 * Shares out spare width by a running remainder: each shown column takes its part of what is left,
 * then its coefficient and its pixels leave the totals. Entries are gathered first, and one call
 * then widens the grid's columns directly.
 */
#include "ElargissementsColonnes.h"

#include <algorithm>
#include <limits>

#include "base/Comparaisons.h"
#include "grid_qt/OrvikListe.h"

void TTableElargissementsColonnes::Clear() {
  FCount = 0;
  FColonnes.clear();
}

void TTableElargissementsColonnes::DefinirElargissement(const String& ANomColonne, int32_t ACoefficient,
                                                        int32_t AMaximum) {
  if (ACoefficient <= 0 || AMaximum < 0) return;
  // The vector grows by five entries at a time, so its size may exceed FCount, which alone tells
  // how many are in use.
  if (FCount == static_cast<int32_t>(FColonnes.size())) FColonnes.resize(FColonnes.size() + 5);
  TypeElargissementColonne& e = FColonnes[size_t(FCount++)];
  e.Nom = ANomColonne;
  e.Coeff = ACoefficient;
  e.Maximum = AMaximum;
  e.Priorite = AMaximum == 0 ? std::numeric_limits<double>::infinity() : double(AMaximum) / ACoefficient;
}

int32_t TTableElargissementsColonnes::Elargir(TOrvikListe& AListe, int32_t AEspaceDisponible) {
  if (FCount == 0 || AEspaceDisponible <= 0) return 0;
  int64_t S = 0;
  bool LAvecMaximum = false;
  for (int32_t i = 0; i < FCount; ++i)
    if (AListe.TablesColonnes().EstColonneAffichee(FColonnes[size_t(i)].Nom)) {
      S += FColonnes[size_t(i)].Coeff;
      LAvecMaximum = LAvecMaximum || FColonnes[size_t(i)].Maximum != 0;
    }
  if (S == 0) return 0;
  if (LAvecMaximum) {
    // The columns that reach their maximum soonest first: what they cannot take goes to the others.
    FColonnes.resize(size_t(FCount));
    // The spare default entries were cut off just above; with a priority of 0 they would sort to
    // the front.
    std::sort(FColonnes.begin(), FColonnes.end(),
              [](const TypeElargissementColonne& a, const TypeElargissementColonne& b) {
                int32_t r = 0;
                ComparerReelsOrdreTotal(a.Priorite, b.Priorite, r);
                return r < 0;
              });
  }
  int64_t R = AEspaceDisponible;
  for (int32_t i = 0; i < FCount; ++i) {
    const TypeElargissementColonne& e = FColonnes[size_t(i)];
    if (!AListe.TablesColonnes().EstColonneAffichee(e.Nom)) continue;
    // With 300 pixels, coefficient 1 unlimited and coefficient 3 limited to 200, the second goes
    // first: 300 * 3 / 4 = 225, cut to 200. The other then gets 100 * 1 / 1 = 100.
    int64_t a = R * e.Coeff / S;
    if (e.Maximum != 0 && e.Maximum < a) a = e.Maximum;
    const int64_t LLargeur = int64_t{AListe.TablesColonnes().GetLargeurColonne(e.Nom)} + a;
    AListe.TablesColonnes().SetLargeurColonne(
        e.Nom, static_cast<int32_t>(std::min<int64_t>(LLargeur, std::numeric_limits<int32_t>::max())));
    S -= e.Coeff;
    R -= a;
  }
  return static_cast<int32_t>(AEspaceDisponible - R);
}
