// The test relay playing the relay's own services: its publication (put in
// service and stop, refused on demand with any error class of putting in
// service), its connection to its data server (detailed states 0 to 5 follow
// from it), its remote-administration settings, its dynamic options and the
// messages it sends to the consoles, and its e-mail services (MessagerieEssai.h).
// One state per end point; the tests drive it through IPilotageRelaisEssai and
// read the requests it received.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "RelaisAdministreEssai.gen.h"
#include "communication/Interlocuteur.h"
#include "servers/ServicesRelais.gen.h"
#include "users/GestionSessionsUtilisateurs.h"

// Dynamic options the relay holds at start (one options set that no console wrapper reads, too).
inline constexpr StringView CFluxOptionsDynamiquesEssai =
    u"<root><optionsdyn nom=\"Inconnu\"><x>1</x></optionsdyn></root>";

struct TEtatRelaisEssai {
  std::mutex Verrou;
  TypeInfosEtatConnexionServeur Connexion;
  TypeParametresConnexion Parametres;
  TypeInfosEtatServeur Serveur;
  TypeParametresPublication Publication;
  TypeParametresAdministrationDistance Administration;
  std::vector<TypeAdresseIP> AdressesAutorisees;
  String FluxOptions{CFluxOptionsDynamiquesEssai};
  struct TRefus {
    String Classe;
    int32_t Fois = 0;
  };
  TRefus RefusMiseEnService, RefusArret;
  TypeDecompteSessions Clients;
  std::vector<String> Journal;
  void Noter(String ALigne);
};

// Publishes the relay's services, its control and its message notification on AInterlocuteur; the
// state they share.
std::shared_ptr<TEtatRelaisEssai> PublierRelaisAdministreEssai(IInterlocuteur* AInterlocuteur);
