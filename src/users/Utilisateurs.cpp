#include "users/Utilisateurs.h"

#include <mutex>

#include "communication/ServiceProxies.h"
#include "users/Authentification.h"
#include "users/GestionDonneesAnnexesJetonsLogin.gen.h"
#include "users/ParametresDelegationAuthentification.h"

void DemarrerUtilisateurs() {
  static std::once_flag LFait;
  std::call_once(LFait, [] {
    {
      TVerrouMetaInfo LVerrou;
      DeclarerMetaInfoClasse(CLS_TGestionDonneesAnnexesJetonsLogin);
      DeclarerMetaInfoClasse(CLS_ESAEchecAuthentification);
      DeclarerMetaInfoClasse(CLS_ESANonAutorise);
      DeclarerMetaInfoClasse(CLS_EExceptionDeconnexionClient);
    }
    DeclarerClassesDelegationAuthentification();
    EnregistrerInterfaceInvocable(Dispatcheur_IServiceASAuthentification());
    EnregistrerInterfaceInvocable(Dispatcheur_IServiceASAuthentificationAsync());
    EnregistrerInterfaceInvocable(Dispatcheur_IServiceASGestionUtilisateurs());
  });
}
