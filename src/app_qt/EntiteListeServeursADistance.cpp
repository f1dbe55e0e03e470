/*
 * Presents the list of remote servers as an entity that the console can open like a server, but
 * without a login. The constructor keeps the list, the default port and the optional captions; the
 * tab creation and the caption getters read them later. The tab and its screen are tied only by
 * COngletListeServeursADistance, which EnregistrerEcransConsole registers too, so both must use
 * the same identifier.
 */
#include "app_qt/EntiteListeServeursADistance.h"

#include <memory>

#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "servers/OngletsAS.h"

TEntiteAdministrableListeServeursADistance::TEntiteAdministrableListeServeursADistance(
    IVerrouillageAdministrationAuthentification* AVerrouillage, IGestionTraitementDiffere* AGestionTraitementDiffere,
    const String& ANom, String ALibelleOnglet, const String& AImage, const String& AImage64,
    IListeServeursAdministresADistance* AListeServeurs, uint16_t APortParDefaut, String ATitreListe,
    String ALibelleCreation)
    : TEntiteAdministrable(AVerrouillage, AGestionTraitementDiffere, AImage, AImage64),
      FListeServeurs(AListeServeurs),
      FLibelleOnglet(std::move(ALibelleOnglet)),
      FPortParDefaut(APortParDefaut),
      FTitreListe(std::move(ATitreListe)),
      FLibelleCreation(std::move(ALibelleCreation)) {
  // The base constructor is given the images but no name, so the name is set here.
  FNom = ANom;
  TryGetExtension(FInformationApplication);
  TryGetExtension(FDossierSpecial);
  FLocal = true;
}

std::unique_ptr<TCollectionAffichage> TEntiteAdministrableListeServeursADistance::CreerCollectionAffichage() {
  auto c = std::make_unique<TCollectionOngletsAS>();
  c->AjouterOnglet(this, COngletListeServeursADistance,
                   FLibelleOnglet.empty() ? ChargerRessource(SOngletListeServeurs) : FLibelleOnglet,
                   u"ConsoleListeServeur");
  return c;
}

// A base title of "Serveurs" gives "Serveurs - Administration à distance".
String TEntiteAdministrableListeServeursADistance::GetTitre() {
  return Format(u"%s - %s", TEntiteAdministrable::GetTitre(), ChargerRessource(SAdministrationADistance));
}

// Returns true even without a lock object, as no login can fail here. It does not set FVerrouille
// itself; Verrouiller does.
bool TEntiteAdministrableListeServeursADistance::Deverrouiller() {
  if (FVerrouillage) FVerrouillage->SetVerrouille(false);
  return true;
}

String TEntiteAdministrableListeServeursADistance::GetTitreListe() const {
  return FTitreListe.empty() ? ChargerRessource(STitreListeServeursAdministresADistance) : FTitreListe;
}

String TEntiteAdministrableListeServeursADistance::GetLibelleCreation() const {
  return FLibelleCreation.empty() ? ChargerRessource(SLibelleCreationServeurADistance) : FLibelleCreation;
}

TPossedePartage<TEntiteAdministrableListeServeursADistance> CreerEntiteListeServeursADistance(
    IVerrouillageAdministrationAuthentification* AVerrouillage, IGestionTraitementDiffere* AGestionTraitementDiffere,
    const String& ANom, IListeServeursAdministresADistance* AListeServeurs, uint16_t APortParDefaut) {
  // The empty strings are the tab caption, the list title and the creation caption, in constructor
  // order; each is replaced by its default text when read.
  return NouveauPossedePartage<TEntiteAdministrableListeServeursADistance>(
      AVerrouillage, AGestionTraitementDiffere, ANom, String(), u"IconeAjouterServeur", u"IconeRelais64",
      AListeServeurs, APortParDefaut, String(), String());
}
