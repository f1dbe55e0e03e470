// The user's session on an administered server, as the console keeps it in
// that server's sessions manager: opened at each successful login with the
// user's identity and rights (what the server entity's rights checks read),
// completed by one silent login again once the server announces that its user
// base is ready, and logged out of on the server when the server is locked.
//
// TGestionCreationSessionUtilisateur is made by the server entity (not
// self-freeing: the entity frees it) and hears the entity's login events for
// its whole life, through a counted subscriber that it forgets and
// unsubscribes when it goes (so the entity's fan-out never holds it). The silent login waits in a deferred treatment
// (TTraitementDiffereCreerSessionComplete) until the server answers that its
// user base is ready; it is dropped when the base is not connected, the
// application stops or the entity goes. Main thread only.
#pragma once

#include "servers/GestionServeurAdministreSignale.h"

class TGestionCreationSessionUtilisateur
    : public TImplemente<TObjetInterfacable, IAbonneEvenementLoginServeurAdministre> {
 public:
  TGestionCreationSessionUtilisateur(TGestionServeurAdministreSignale* AServeur,
                                     IGestionSessionsUtilisateurs* AGestionSessions,
                                     IGestionTraitementDiffere* AGestionTraitementDiffere);
  ~TGestionCreationSessionUtilisateur() override;

  void SurMemorisationLogin(const TypeLoginChiffre&) override {}
  void SurServeurBaseUtilisateursPret() override;
  // Opens the session of the console as a client of the server (made current); raises
  // "Aucun Qui trouvé pour cette session !" when no identity factory answers the identifier.
  void SurReussiteLogin(const TypeLoginChiffre& ALoginChiffre, const TGUID& AIdSession,
                        uint32_t AIdentUtilisateur) override;
  void SurDeLogin(bool ASurVerrouillage) override;

 private:
  TGestionServeurAdministreSignale* FServeur;  // not counted: the server owns this object
  TRef<IAbonneEvenementLoginServeurAdministre> FAbonne;
  TRef<IGestionSessionsUtilisateurs> FGestionSessions;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
};

// Waits until the server's user base is ready, then logs in again with the remembered credentials.
class TTraitementDiffereCreerSessionComplete : public TTraitementDiffereAbonneEntiteAdministrable {
 public:
  explicit TTraitementDiffereCreerSessionComplete(TGestionServeurAdministreSignale* AServeur)
      : TTraitementDiffereAbonneEntiteAdministrable(AServeur), FServeur(AServeur) {}
  // 2 when the application terminates, the server is gone or its base is not connected; 1 while the
  // authentication service is missing, the base is being prepared or the question failed; 0 when ready.
  uint8_t GetEtat(bool ATerminee) override;

 protected:
  void ExecuterSurEntite() override;

 private:
  TGestionServeurAdministreSignale* FServeur;  // not counted; used only while the entity exists
};
