// An administered secondary server: a server that itself connects to a main
// server (the relay to its data server). It adds the put-in-service command
// (its caption, availability and execution are the concrete server's), a
// detailed state of its own (0 here), and the sessions of the server's
// administrative users.
#pragma once

#include <cstdint>

#include "servers/GestionCreationSessionUtilisateur.h"
#include "servers/GestionServeurAdministreSignale.h"

class TGestionServeurAdministreServeurSecondaire : public TGestionServeurAdministreSignale {
 public:
  TGestionServeurAdministreServeurSecondaire(
      IInstanciateurPointDAttache* AInstanciateurPointDAttache, uint8_t AGenreContexte, String AIdentifiant,
      IVerrouillageAdministrationAuthentification* AVerrouillage, IGestionTraitementDiffere* AGestionTraitementDiffere,
      IInformationApplication* AInformationConsole, bool ACreationSuperAdministrateur, String AImage, String AImage64,
      TypeGenreApplicationOrvik AGenre, IAttente* AAttente, IInterface* AParamInterlocuteur,
      IClientSvcMajSecondaire* AClientSvcMaj = nullptr);

  // The put-in-service command's update and execute handlers.
  virtual void ActualiserActionMiseEnService() = 0;
  virtual void ExecuterActionMiseEnService() = 0;
  virtual uint8_t GetEtatServeurSecondaire() { return 0; }

  // The administrative users' identities and session fillers, then the anonymous ones.
  void InitialiserSessions() override;
  uint8_t GetEtatConnecte() override { return CEtatServeurEteint; }

  TActionServeur& GetActionMiseEnService() { return FActionMiseEnService; }

  // The session of the console on the server follows the logins (made after construction,
  // freed before the server's own destruction).
  void AfterConstruction() override;
  void BeforeDestruction() override;

 protected:
  TActionServeur FActionMiseEnService;
  TPossede<TGestionCreationSessionUtilisateur> FGestionCreationSession;
};
