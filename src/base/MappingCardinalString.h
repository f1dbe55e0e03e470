// MappingCardinalString: sorted mapping from unsigned 32-bit keys to strings,
// with value semantics (see MappingTrie.h). Keys compare as unsigned numbers,
// values by code units.
//
//   MappingCardinalString M(true);          // with the value index
//   M.SetValue(7, u"sept"_s);
//   for (uint32_t k : M.Keys(true)) ...      // keys in value order
#pragma once

#include "Chaine.h"
#include "MappingTrie.h"

struct TOrdreCardinalString {
  static constexpr bool CClesCardinales = true;  // Cles is the unsigned order of the numbers
  static int32_t Cles(uint32_t a, uint32_t b) noexcept { return a < b ? -1 : a > b ? 1 : 0; }
  static int32_t Valeurs(const String& a, const String& b) noexcept {
    int r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
};

extern template class TMappingTrie<uint32_t, String, TOrdreCardinalString>;
using MappingCardinalString = TMappingTrie<uint32_t, String, TOrdreCardinalString>;
using TIterateurMappingClefCardinalString = MappingCardinalString::TIterateurMappingClef;
