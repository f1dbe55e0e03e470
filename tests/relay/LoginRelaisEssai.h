// The login of the test user to the test relay, as the tests' relays run it in
// place of the login dialogs: the enciphered exchange, the channel key, the
// token kept.
#pragma once

#include "RelaisEssai.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "users/Authentification.h"

inline void LoguerUtilisateurEssaiRelais(TGestionServeurAdministreSignale& AServeur) {
  TRef<IInterlocuteur> LImage = AServeur.GetInterlocuteurConnecte();
  const TypeResultatEchangeLogin r =
      ExecuterEchangeLogin(AServeur.GetServiceASAuthentification().Get(), TypeLoginChiffre::Create(CLoginEssaiRelais),
                           MotDePasseChiffreTelQuel(CMotDePasseEssaiRelais),
                           [&](const TBytes& ASecret) { ChangerCleChiffrementCanal(LImage.Get(), ASecret); });
  AServeur.GetMemorisationJeton()->MemoriserJeton(r.Jeton);
}
