#include "CelluleTri.h"

TCelluleTri TCelluleTri::Depuis(const TypeInfosCell& AInfos) {
  TCelluleTri c;
  c.Genre = AInfos.GetDrawCell();
  c.Valeur = AInfos.GetValue();
  c.Texte = AInfos.ToString();
  c.Suffixe = AInfos.GetSuffix();
  return c;
}

std::vector<TCelluleTri> TCelluleTri::Depuis(const std::vector<TypeInfosCell>& AInfos) {
  std::vector<TCelluleTri> r;
  r.reserve(AInfos.size());
  for (const TypeInfosCell& i : AInfos) r.push_back(Depuis(i));
  return r;
}
