/*
 * Adds to the base administered server a put-in-service command, the console's session on the
 * server and the sources of administrative identities. The constructor binds the command to two
 * handlers that the concrete class supplies, so refreshing or executing the command goes through
 * virtual dispatch. The session manager lives from AfterConstruction to BeforeDestruction, inside
 * the lifetime of the base's connection.
 */
#include "servers/GestionServeurAdministreServeurSecondaire.h"

#include "users/SessionUtilisateur.h"

TGestionServeurAdministreServeurSecondaire::TGestionServeurAdministreServeurSecondaire(
    IInstanciateurPointDAttache* AInstanciateurPointDAttache, uint8_t AGenreContexte, String AIdentifiant,
    IVerrouillageAdministrationAuthentification* AVerrouillage, IGestionTraitementDiffere* AGestionTraitementDiffere,
    IInformationApplication* AInformationConsole, bool ACreationSuperAdministrateur, String AImage, String AImage64,
    TypeGenreApplicationOrvik AGenre, IAttente* AAttente, IInterface* AParamInterlocuteur,
    IClientSvcMajSecondaire* AClientSvcMaj)
    : TGestionServeurAdministreSignale(AInstanciateurPointDAttache, AGenreContexte, std::move(AIdentifiant),
                                       AVerrouillage, AGestionTraitementDiffere, AInformationConsole,
                                       ACreationSuperAdministrateur, std::move(AImage), std::move(AImage64), AGenre,
                                       AAttente, AParamInterlocuteur, AClientSvcMaj) {
  // Both lambdas capture this and call pure virtual methods, so the command must not be refreshed
  // or executed before the concrete object is fully built.
  FActionMiseEnService.SurMiseAJour = [this] { ActualiserActionMiseEnService(); };
  FActionMiseEnService.SurExecution = [this] { ExecuterActionMiseEnService(); };
  GetActionArretApplication().IndexGroupe = 41;
}

void TGestionServeurAdministreServeurSecondaire::AfterConstruction() {
  TGestionServeurAdministreSignale::AfterConstruction();
  FGestionCreationSession =
      NouveauPossede<TGestionCreationSessionUtilisateur>(this, GetGestionSessions(), GetGestionTraitementDiffere());
}

void TGestionServeurAdministreServeurSecondaire::BeforeDestruction() {
  // Freed first because the base's teardown closes the connection that the session manager works
  // with.
  FGestionCreationSession.Reset();
  TGestionServeurAdministreSignale::BeforeDestruction();
}

void TGestionServeurAdministreServeurSecondaire::InitialiserSessions() {
  IGestionSessionsUtilisateurs* g = GetGestionSessions();
  g->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdministratifAS>());
  g->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdministratifAS>());
  g->AjouterInstanciateurQui(NouveauRef<TInstanciateurQuiAdminServeurAnonyme>());
  g->AjouterRemplisseurSession(NouveauRef<TRemplisseurSessionAdminServeurAnonyme>());
}
