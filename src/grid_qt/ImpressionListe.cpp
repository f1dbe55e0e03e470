/*
 * Keeps one print function for the whole program, created on first use, and calls a copy, so a
 * running print may replace or remove it.
 */
#include "ImpressionListe.h"

#include <utility>

namespace {
TImpressionListe& ImpressionInstallee() {
  static TImpressionListe LImpression;
  return LImpression;
}
}  // namespace

void DefinirImpressionListe(TImpressionListe AImpression) { ImpressionInstallee() = std::move(AImpression); }

bool ImprimerListe(TKVCustomSkinListe* AListe) {
  const TImpressionListe LImpression = ImpressionInstallee();
  if (!LImpression || AListe == nullptr) return false;
  LImpression(AListe);
  return true;
}
