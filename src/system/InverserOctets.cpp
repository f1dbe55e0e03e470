#include "InverserOctets.h"

#include "base/Exceptions.h"

TBytes InverserOctets(const TBytes& ASource, ptrdiff_t AIndexDernier) {
  if (AIndexDernier < -1 || AIndexDernier >= static_cast<ptrdiff_t>(ASource.size()))
    throw ERangeError(SListIndexError, static_cast<long long>(AIndexDernier));
  TBytes LResultat(static_cast<size_t>(AIndexDernier + 1), 0);
  for (ptrdiff_t i = 0; i <= AIndexDernier; ++i) LResultat[static_cast<size_t>(i)] = ASource[AIndexDernier - i];
  return LResultat;
}
