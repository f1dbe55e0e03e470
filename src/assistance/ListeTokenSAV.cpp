#include "ListeTokenSAV.h"

#include <algorithm>

#include "base/TexteLocale.h"

int32_t ComparerTokenSAV(const TypeTokenSAV& A, const TypeTokenSAV& B, int32_t AColonne, int32_t ASens) {
  int32_t r = 0;
  switch (AColonne) {
    case CColonneGenreTokenSAV:
      r = ComparerTexteLocale(A.GenreRessource, B.GenreRessource, true, false);
      break;
    case CColonneNomTokenSAV:
      r = ComparerTexteLocale(A.Nom, B.Nom, true, false);
      break;
    case CColonnePrenomTokenSAV:
      r = ComparerTexteLocale(A.Prenom, B.Prenom, true, false);
      break;
    default:
      r = A.DateFinValidite < B.DateFinValidite ? -1 : (A.DateFinValidite > B.DateFinValidite ? 1 : 0);
      break;
  }
  r = r < 0 ? -1 : (r > 0 ? 1 : 0);
  return r * (ASens < 0 ? -1 : 1);
}

std::vector<size_t> IndexTokenSAVVisibles(const TypeTableTokenSAV& ATable, int32_t AColonne, int32_t ASens) {
  std::vector<size_t> r;
  for (size_t i = 0; i < ATable.size(); ++i)
    if (ATable[i].Visible) r.push_back(i);
  std::stable_sort(r.begin(), r.end(),
                   [&](size_t a, size_t b) { return ComparerTokenSAV(ATable[a], ATable[b], AColonne, ASens) < 0; });
  return r;
}
