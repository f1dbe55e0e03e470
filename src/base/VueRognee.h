// A text's view without the characters of code 32 or below at both ends, with
// no copy: what Trim returns, for the places that only read the result.
//   const StringView LNom = VueRognee(u"  nom \t");  // u"nom"
#pragma once

#include "Chaine.h"

inline StringView VueRognee(StringView ATexte) {
  size_t LDebut = 0, LFin = ATexte.size();
  while (LDebut < LFin && ATexte[LDebut] <= u' ') ++LDebut;
  while (LFin > LDebut && ATexte[LFin - 1] <= u' ') --LFin;
  return ATexte.substr(LDebut, LFin - LDebut);
}
