// The console's one lock: the lock service applied to the entities of the
// manager of administered servers. It locks and unlocks every server and the
// remote-server list entity, answers whether the active entity is locked, and
// follows the active entity through the manager's notifications. The start-up
// registers it under IVerrouillageAdministrationAuthentification; every
// administered server holds the same object and reaches IVerrouillageAdminAS
// by interface query.
//
// The lock keeps no flag of its own: the locked state is each entity's.
// Main thread only.
#pragma once

#include "servers/EntiteAdministrable.h"
#include "servers/GestionServeursAdministres.h"
#include "users/ImplVerrouillageAdmin.h"

class TVerrouillageAdminAS;

// Follows the active entity for the lock, and forgets it when it is about to
// go (a removed server, the manager stopping), so the lock never reads a freed
// entity.
class TAbonneGestionServeursAdministres : public TImplemente<TObjetInterfacable, IAbonneGestionServeursAdministres,
                                                             IAbonneAvantDestructionEntiteAdministrable> {
 public:
  explicit TAbonneGestionServeursAdministres(TVerrouillageAdminAS* AVerrouillage)
      : TImplemente(true), FVerrouillage(AVerrouillage) {}
  void SurAjoutServeur(TGestionServeurAdministreSignale*) override {}
  void SurSuppressionServeur(TGestionServeurAdministreSignale*) override {}
  void SurChangementServeurActif(TEntiteAdministrable* AAncienneGestion, TEntiteAdministrable* ANouvelleGestion,
                                 bool ADeverrouiller) override;
  void AvantDestruction() override;
  // Leaves the active entity's notice.
  void Quitter();

 private:
  TVerrouillageAdminAS* FVerrouillage;  // not counted: the lock unsubscribes this object
};

class TVerrouillageAdminAS : public TImplemente<TCustomVerrouillageAdmin, IVerrouillageAdminAS> {
 public:
  // Subscribes to AGestionServeurs' notifications once the inherited start (which finds no
  // manager yet, and so changes nothing) is done.
  TVerrouillageAdminAS(IGestionServeursAdministres* AGestionServeurs, IPersistanceParametresApplicatif* APersistance,
                       IControleurActiviteUtilisateur* AControleur = nullptr);
  void AfterConstruction() override;
  void BeforeDestruction() override;

  bool EstVerrouille() override;
  void ChangerVerrouillageEntite(TEntiteAdministrable* AEntite, bool AVerrou) override;

  TEntiteAdministrable* GetEntiteActive() const { return FEntiteActive; }

 protected:
  void AppliquerVerrouillage(bool AVerrou, bool ATous) override;
  bool TousVerrouilles() override;

 private:
  friend class TAbonneGestionServeursAdministres;
  TRef<IGestionServeursAdministres> FGestionServeurs;  // nil until construction ends
  TRef<IGestionServeursAdministres> FGestionServeursDonne;
  TEntiteAdministrable* FEntiteActive = nullptr;  // plain pointer; nil when none
  TRef<TAbonneGestionServeursAdministres> FAbonneGestionServeurs;
};
