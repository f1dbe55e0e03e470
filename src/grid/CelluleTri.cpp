/*
 * Reduces cell descriptions to kind, value, unit and optional text; both Depuis forms go through
 * Affecter.
 */
#include "CelluleTri.h"

TCelluleTri TCelluleTri::Depuis(const TypeInfosCell& AInfos) {
  TCelluleTri c;
  c.Affecter(AInfos, true);
  return c;
}

void TCelluleTri::Affecter(const TypeInfosCell& AInfos, bool AAvecTexte) {
  Genre = AInfos.GetDrawCell();
  Valeur = AInfos.GetValue();
  Suffixe.assign(AInfos.GetSuffix());
  // Cleared rather than left alone, since a reused record would otherwise still show the previous
  // row's text.
  if (!AAvecTexte)
    Texte.clear();
  else if (Genre == dwTexte || Genre == dwMail || Genre == dwLink)
    Texte.assign(AInfos.GetTexte());  // what ToString gives them, without its copies
  else
    Texte = AInfos.ToString();
}

std::vector<TCelluleTri> TCelluleTri::Depuis(const std::vector<TypeInfosCell>& AInfos) {
  std::vector<TCelluleTri> r;
  r.reserve(AInfos.size());
  for (const TypeInfosCell& i : AInfos) r.push_back(Depuis(i));
  return r;
}
