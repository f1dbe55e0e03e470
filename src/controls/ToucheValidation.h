// The key that validated an input (or ended an in-cell edit), for the
// editors' callers: the in-place input protocol and the grid share it.
#pragma once

#include <cstdint>

enum class TypeToucheDeValidation : uint8_t {
  tvAucune,
  tvRetour,
  tvTabulationAvant,
  tvTabulationArriere,
  tvFlecheHaut,
  tvFlecheBas,
  tvDebut,
  tvFin,
  tvPageHaut,
  tvPageBas,
  tvFlecheGauche,
  tvFlecheDroite
};
using enum TypeToucheDeValidation;
