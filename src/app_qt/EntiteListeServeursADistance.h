// The remote-servers list as an administered entity: the tile "Gestion des
// serveurs distants" at the top of the servers bar when the console works from
// its list of remote servers. It is not a server: it is always reachable and
// connected, its unlock only releases the console lock (no login), and it has
// one tab, "Liste des serveurs", whose screen lists the remote servers
// (ListeServeursADistance.h) where the administrator adds, edits and removes
// them and chooses the one to administer.
//
// The application object makes it at start-up, only while the remote list is
// active, and hands its owner (TPossedePartage) to the manager of administered
// servers, which keeps it until it stops. Main thread only.
#pragma once

#include <cstdint>

#include "servers/EntiteAdministrable.h"

struct IListeServeursAdministresADistance;

inline constexpr TChaineRessource SOngletListeServeurs{u"Liste des serveurs"};
inline constexpr TChaineRessource STitreListeServeursAdministresADistance{u"Liste des serveurs administrés à distance"};
inline constexpr TChaineRessource SLibelleCreationServeurADistance{u"Administrer un nouveau serveur"};
inline constexpr TChaineRessource SAdministrationADistance{u"Administration à distance"};

// The identifier of the entity's tab.
inline constexpr StringView COngletListeServeursADistance = u"LISTESERVEURSADISTANCE";

class TEntiteAdministrableListeServeursADistance : public TEntiteAdministrable {
 public:
  // Empty captions take the default texts above.
  TEntiteAdministrableListeServeursADistance(IVerrouillageAdministrationAuthentification* AVerrouillage,
                                             IGestionTraitementDiffere* AGestionTraitementDiffere, const String& ANom,
                                             String ALibelleOnglet, const String& AImage, const String& AImage64,
                                             IListeServeursAdministresADistance* AListeServeurs,
                                             uint16_t APortParDefaut, String ATitreListe, String ALibelleCreation);

  std::unique_ptr<TCollectionAffichage> CreerCollectionAffichage() override;
  void Verrouiller(bool AVerrouiller) override { FVerrouille = AVerrouiller; }
  bool EstConnecte() override { return true; }
  uint8_t GetGenreEntite() override { return CGenreEntiteListeServeursDistants; }
  String GetTitre() override;
  bool EstAccessible() override { return true; }
  String GetMessageInaccessible() override { return {}; }
  bool Deverrouiller() override;
  bool EstDisponible() override { return false; }

  IListeServeursAdministresADistance* GetListeServeurs() const { return FListeServeurs.Get(); }
  uint16_t GetPortParDefaut() const { return FPortParDefaut; }
  String GetTitreListe() const;
  String GetLibelleCreation() const;

 private:
  TRef<IListeServeursAdministresADistance> FListeServeurs;
  String FLibelleOnglet;
  uint16_t FPortParDefaut;
  String FTitreListe;
  String FLibelleCreation;
};

// The console's entity: images "IconeAjouterServeur" and "IconeRelais64", the default captions.
TPossedePartage<TEntiteAdministrableListeServeursADistance> CreerEntiteListeServeursADistance(
    IVerrouillageAdministrationAuthentification* AVerrouillage, IGestionTraitementDiffere* AGestionTraitementDiffere,
    const String& ANom, IListeServeursAdministresADistance* AListeServeurs, uint16_t APortParDefaut);
