/*
 * Gathers the users' library registrations into one start-up call, so that nothing is registered
 * merely by linking the library.
 */
#include "users/Utilisateurs.h"

#include "communication/ServiceProxies.h"
#include "serialization/DeclarationsMetaInfo.h"
#include "users/Authentification.h"
#include "users/GestionDonneesAnnexesJetonsLogin.gen.h"
#include "users/ParametresDelegationAuthentification.h"

void DemarrerUtilisateurs() {
  // Static, so the record of the work done outlives the call: a second call finds it and does not
  // register again.
  static TDeclarationsMetaInfo LFait;
  LFait.Faire([] {
    DeclarerMetaInfoClasse(CLS_TGestionDonneesAnnexesJetonsLogin);
    DeclarerMetaInfoClasse(CLS_ESAEchecAuthentification);
    DeclarerMetaInfoClasse(CLS_ESANonAutorise);
    DeclarerMetaInfoClasse(CLS_EExceptionDeconnexionClient);
    DeclarerClassesDelegationAuthentification();
    AjouterInterfaceInvocable(Dispatcheur_IServiceASAuthentification());
    AjouterInterfaceInvocable(Dispatcheur_IServiceASAuthentificationAsync());
    AjouterInterfaceInvocable(Dispatcheur_IServiceASGestionUtilisateurs());
  });
}
