#include "ReserveObjets.h"

// ATaille: rounded to 8, header included.
TReserveObjets::TTiroir* TReserveObjets::TiroirLent(int32_t ATaille) {
  for (const auto& t : FTiroirs)
    if (t->Allocateur.TailleElement() == ATaille) return t.get();
  FTiroirs.push_back(std::make_unique<TTiroir>(this, ATaille, FNbPremierBloc));
  TTiroir* t = FTiroirs.back().get();
  if (size_t(ATaille) <= CTailleRangee) FParTaille[ATaille / 8] = t;
  return t;
}

int32_t TReserveObjets::NbObjets() const noexcept {
  int32_t n = 0;
  for (const auto& t : FTiroirs) n += t->Allocateur.NbElementsAlloues();
  return n;
}
