/*
 * Holds one process-wide viewer callback, empty until one is installed, which AfficherXi runs on a
 * non-null table.
 */
#include "AfficheurXi.h"

namespace {
TAfficheurXi& Afficheur() {
  static TAfficheurXi LAfficheur;
  return LAfficheur;
}
}  // namespace

void DefinirAfficheurXi(TAfficheurXi AAfficheur) { Afficheur() = std::move(AAfficheur); }

bool AfficherXi(TCustomXi* ATable) {
  if (ATable == nullptr || !Afficheur()) return false;
  Afficheur()(ATable);
  return true;
}
