#include "base/Progression.h"

namespace {
TServicesProgression GServices;
TypeCurseurEcran GCurseur = ceDefaut;
}  // namespace

void DefinirServicesProgression(const TServicesProgression& AServices) { GServices = AServices; }

TRef<IFabriqueProgression> CreerFabriqueProgressionPatience() {
  if (GServices.CreerFabriquePatience) return GServices.CreerFabriquePatience();
  return TRef<IFabriqueProgression>(NouveauRef<TFabriqueProgressionSansFenetre>());
}

void ChangerCurseurEcran(TypeCurseurEcran ACurseur) {
  GCurseur = ACurseur;
  if (GServices.DefinirCurseur) GServices.DefinirCurseur(ACurseur);
}

TypeCurseurEcran CurseurEcranCourant() { return GCurseur; }

TRef<IProgression> TFabriqueProgressionSansFenetre::CreerProgression(TKVPatienceOptions AOptions,
                                                                     const String& ATitre) {
  TRef<TProgressionSansFenetre> p = NouveauRef<TProgressionSansFenetre>(AOptions, ATitre);
  FFenetres.push_back(p);
  return TRef<IProgression>(p.Get());
}
