/*
 * Applies one lock to the entities of a server manager and tracks which of them is active. The
 * manager's change notice reaches the subscriber object, which moves its destruction notice from
 * the old entity to the new one and stores the pointer in the lock. The lock's queries and locking
 * calls then read that shared pointer, or walk the manager's servers when all are concerned.
 */
#include "ImplVerrouillageAdminAS.h"

void TAbonneGestionServeursAdministres::SurChangementServeurActif(TEntiteAdministrable*,
                                                                  TEntiteAdministrable* ANouvelleGestion, bool) {
  // A repeated notice for the same entity stops here, so its destruction notice is not subscribed
  // a second time.
  if (FVerrouillage->FEntiteActive == ANouvelleGestion) return;
  // Must come before the assignment: Quitter unsubscribes from whatever FEntiteActive still points
  // to.
  Quitter();
  FVerrouillage->FEntiteActive = ANouvelleGestion;
  if (ANouvelleGestion)
    ANouvelleGestion->GetAbonnesAvantDestruction().Abonner(
        static_cast<IAbonneAvantDestructionEntiteAdministrable*>(this));
}

// Clearing the pointer makes EstVerrouille answer false until another entity becomes active.
void TAbonneGestionServeursAdministres::AvantDestruction() { FVerrouillage->FEntiteActive = nullptr; }

void TAbonneGestionServeursAdministres::Quitter() {
  if (TEntiteAdministrable* e = FVerrouillage->FEntiteActive)
    e->GetAbonnesAvantDestruction().Desabonner(static_cast<IAbonneAvantDestructionEntiteAdministrable*>(this));
}

TVerrouillageAdminAS::TVerrouillageAdminAS(IGestionServeursAdministres* AGestionServeurs,
                                           IPersistanceParametresApplicatif* APersistance,
                                           IControleurActiviteUtilisateur* AControleur)
    : TImplemente(APersistance, AControleur), FGestionServeursDonne(AGestionServeurs) {}

void TVerrouillageAdminAS::AfterConstruction() {
  TImplemente::AfterConstruction();
  FGestionServeurs = std::move(FGestionServeursDonne);
  FAbonneGestionServeurs = NouveauRef<TAbonneGestionServeursAdministres>(this);
  if (FGestionServeurs)
    FGestionServeurs->GetAbonnes().Abonner(
        static_cast<IAbonneGestionServeursAdministres*>(FAbonneGestionServeurs.Get()));
}

void TVerrouillageAdminAS::BeforeDestruction() {
  // Leaves the entity first, then the manager, while the subscriber still exists; both hold it by
  // plain interface pointer casts.
  if (FAbonneGestionServeurs) FAbonneGestionServeurs->Quitter();
  if (FGestionServeurs && FAbonneGestionServeurs)
    FGestionServeurs->GetAbonnes().Desabonner(
        static_cast<IAbonneGestionServeursAdministres*>(FAbonneGestionServeurs.Get()));
  FAbonneGestionServeurs = nullptr;
  TImplemente::BeforeDestruction();
}

bool TVerrouillageAdminAS::EstVerrouille() { return FEntiteActive && FEntiteActive->EstVerrouille(); }

void TVerrouillageAdminAS::ChangerVerrouillageEntite(TEntiteAdministrable* AEntite, bool AVerrou) {
  if (AEntite) AEntite->Verrouiller(AVerrou);
  // Subscribers are notified even when AEntite is nil and nothing was locked.
  Notifier(AVerrou);
}

void TVerrouillageAdminAS::AppliquerVerrouillage(bool AVerrou, bool ATous) {
  // Without a manager, a request for all falls back to the active entity alone.
  if (ATous && FGestionServeurs) {
    for (TEntiteAdministrable* s : FGestionServeurs->GetServeurs()) s->Verrouiller(AVerrou);
    if (TEntiteAdministrable* e = FGestionServeurs->GetEntiteInstanciateur()) e->Verrouiller(AVerrou);
  } else if (FEntiteActive) {
    FEntiteActive->Verrouiller(AVerrou);
  }
}

bool TVerrouillageAdminAS::TousVerrouilles() {
  // No manager, or a manager with no entities, counts as all locked.
  if (!FGestionServeurs) return true;
  for (TEntiteAdministrable* s : FGestionServeurs->GetServeurs())
    if (!s->EstVerrouille()) return false;
  TEntiteAdministrable* e = FGestionServeurs->GetEntiteInstanciateur();
  return !e || e->EstVerrouille();
}
