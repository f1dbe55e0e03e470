/*
 * Fills the main window's screen factories by passing them to each screen library in turn, and
 * adds directly the remote-servers list, whose screen belongs to this library.
 */
#include "app_qt/EcransConsole.h"

#include "app_qt/EntiteListeServeursADistance.h"
#include "app_qt/ListeServeursADistance.h"
#include "console_qt/MoteurAffichage.h"
#include "discovery_qt/EcransDecouverte.h"
#include "relay_qt/EcransRelais.h"
#include "security_qt/EcransSecurite.h"
#include "updates_qt/FrameConfigMajAS.h"

void EnregistrerEcransConsole(TFabriquesEcrans& AFabriques) {
  const auto LEnregistrer = [&AFabriques](StringView AIdentifiant, TypeFabriqueEcranAS AFabrique) {
    AFabriques.Enregistrer(AIdentifiant, std::move(AFabrique));
  };
  // This library takes a registration callback instead of the factories themselves; the lambda
  // forwards each identifier and factory to AFabriques.
  EnregistrerEcransDecouverte(LEnregistrer);
  AFabriques.Enregistrer(COngletListeServeursADistance, &InstanciateurFrameASListeServeursADistance);
  EnregistrerEcransRelais(AFabriques);
  EnregistrerEcransSecurite(AFabriques);
  EnregistrerEcransMiseAJour(AFabriques);
}
