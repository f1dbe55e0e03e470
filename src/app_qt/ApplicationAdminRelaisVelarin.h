// TApplicationAdminRelaisVelarin, the relay console's application object over
// the consoles' common one (ApplicationAdminServeur.h): the duration tool and
// the UDP search settings, the relay's identity colours, its server factory and
// banner, and, when the console works from its remote-server list, the list's
// entity ("Gestion des serveurs distants") at the top of the tiles.
//
//   TApplicationPlateformeQt LPlateforme(argc, argv);
//   TApplicationAdminRelaisVelarin LApplication(LInformation, nullptr, PortsInterditsServeursRelais());
//   LApplication.Execute();
//
// Main thread only.
#pragma once

#include "app_qt/ApplicationAdminServeur.h"

class TApplicationAdminRelaisVelarin : public TApplicationAdminServeur {
 public:
  using TApplicationAdminServeur::TApplicationAdminServeur;

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void PersonnaliserAffichage(ISessionsClientsHttp* ASessionsClientsHttp, IAttente* AAttente,
                              bool AListeADistanceActive, TypePersonnalisationAffichage& AAffichage,
                              TypePersonnalisationInstanciationServeursAdministres& AInstanciation) override;
  TypePersonnalisationInstanciateurServeurs InstanciateurServeurs(ISessionsClientsHttp* ASessionsClientsHttp,
                                                                  IAttente* AAttente,
                                                                  bool AListeADistanceActive) override;
};

// The relay's identity colours ("Jeu couleur identité VLX").
TJeuxCouleurs JeuxCouleursIdentiteRelais();
