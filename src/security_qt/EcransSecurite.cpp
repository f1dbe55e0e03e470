/*
 * Creates the security screen on demand for a server: the registered function answers a factory
 * when the entity is a relay, and that factory later builds the screen with the server,
 * application set and help identifier it was given.
 */
#include "security_qt/EcransSecurite.h"

#include "security_qt/FicheParametreSecurite.h"
#include "servers/GestionServeurAdministreRelais.h"

TInstanciateurFrameParametreSecuriteClientServeurAS::TInstanciateurFrameParametreSecuriteClientServeurAS(
    TGestionServeurAdministre* AEntite, uint32_t AApplications, String AIdentifiantAide)
    : TInstanciateurFrameAS(AEntite),
      FServeur(AEntite),
      FApplications(AApplications),
      FIdentifiantAide(std::move(AIdentifiantAide)) {}

TControl* TInstanciateurFrameParametreSecuriteClientServeurAS::InstancierFrame(TComponent* AOwner) {
  return Creer<TFicheParametreSecuriteClientServeurAS>(AOwner, FServeur, FApplications, FIdentifiantAide);
}

void EnregistrerEcransSecurite(TFabriquesEcrans& AFabriques) {
  AFabriques.Enregistrer(COngletParametresSecurite, [](TEntiteAdministrable* AEntite) -> TRef<IInstanciateurFrameAS> {
    // The cast also yields null for a null entity, so that case gets no factory either.
    auto* LRelais = dynamic_cast<TGestionServeurAdministreRelais*>(AEntite);
    if (LRelais == nullptr) return nullptr;
    return NouveauRef<TInstanciateurFrameParametreSecuriteClientServeurAS>(LRelais, 0u,
                                                                           String(CAideParametresSecurite));
  });
}
