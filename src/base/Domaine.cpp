#include "Domaine.h"

#include "EncodageSetOf.h"
#include "OrdreOctets.h"

uint64_t TypeDomaine::EnMot() const { return LireLE<uint64_t>(Valeur.Octets()); }

TypeDomaine TypeDomaine::DepuisMot(uint64_t AMot) {
  AMot &= ~(uint64_t{1} | uint64_t{1} << 63);
  uint8_t o[8];
  EcrireLE<uint64_t>(o, AMot);
  TypeDomaine d;
  d.Valeur.EssayerLireOctets(o);
  return d;
}

int32_t ComparerDomaines(const TypeDomaine& A, const TypeDomaine& B) {
  const uint64_t a = A.EnMot(), b = B.EnMot();
  return a < b ? -1 : (a > b ? 1 : 0);
}

String DomaineEnChaine(const TypeDomaine& ADomaine) {
  return EcrireSuitesEntiers(1, 62, [&](int v) { return ADomaine.Contient(v); });
}
