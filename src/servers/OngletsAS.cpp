/*
 * Creates the tabs of an administered entity and attaches their two callbacks, one deciding
 * whether a tab may be entered and the other whether it is enabled.
 */
#include "servers/OngletsAS.h"

#include "servers/EntiteAdministrable.h"

TAffichageAS::TAffichageAS(StringView AIdentifiant, TEntiteAdministrable* AEntite)
    : TObjetAffichage(AIdentifiant), FEntite(AEntite) {
  OnDemandeActivation = [this](TObjetAffichage*, bool AParUtilisateur, bool& AAutorise) {
    // The order of the tests matters: Deverrouiller can open login dialogs, so it is reached only
    // for a user's selection on a tab that has an entity.
    AAutorise = !AParUtilisateur || FEntite == nullptr || FEntite->Deverrouiller();
  };
}

TOngletAS::TOngletAS(StringView AIdentifiant, TEntiteAdministrable* AEntite) : TAffichageAS(AIdentifiant, AEntite) {
  CreerCollectionFille();
}

TOngletAS* TCollectionOngletsAS::AjouterOnglet(TEntiteAdministrable* AEntite, StringView AIdentifiant,
                                               StringView ALibelle, StringView ANomImage,
                                               std::function<bool()> ADisponibilite) {
  TOngletAS* o = Creer<TOngletAS>(AIdentifiant, AEntite);
  if (o == nullptr) return nullptr;
  o->Libelle = ALibelle;
  o->ChargerImages(ANomImage);
  if (ADisponibilite)
    o->OnSetup = [LDisponibilite = std::move(ADisponibilite)](void*, TObjetAffichage*, TypeSetupObjetAffichage& s) {
      s.Actif = LDisponibilite();
    };
  return o;
}
