/*
 * Builds the API rights object, gives the caption of a connection status and publishes a
 * login-token memory in a serialisation context.
 */
#include "users/Droits.h"

TRef<IDroitsApi> CreerDroitsApi(const TypeEnsembleChaines& ADroits) {
  return TRef<IDroitsApi>(NouveauRef<TDroitsApi>(ADroits));
}

String LibelleStatutConnexion(TypeStatutConnexion AStatut) {
  switch (AStatut) {
    case AutoriseModif:
    case AutoriseModifRestreinte:
      return u"Connecté en modification";
    case AutoriseConsult:
      return u"Connecté en consultation";
    // NonAutorise, DemandeInvite and DemandeAdmin all end up here, as does a value outside the
    // enumeration.
    default:
      return u"Connexion en cours";
  }
}

TContexteSerialisationMemorisationJeton::TContexteSerialisationMemorisationJeton(IMemorisationJetonLogin* AMemorisation,
                                                                                 IContexteSerialisation* AParent)
    : TContexteSerialisation(AParent) {
  SetInterface(CNomContexteMemorisationJetonLogin, AMemorisation);
}
