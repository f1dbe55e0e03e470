// The manager of administered servers: the one object that holds the
// console's servers, keyed by a string ("tcp" for the server named on the
// command line, the remote list's identifier of a remote server, the service
// identifier of a local server), tells its subscribers when a server comes or
// goes, removes a server on request and starts a local server application.
// The servers come from exactly one source, chosen once at start: the command
// line, the remote list when it is active, else the local-server list file
// followed through the local discovery.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ObjetInterfacable.h"
#include "communication/DiffuseurAbonnes.h"

class TEntiteAdministrable;
class TGestionServeurAdministre;
class TGestionServeurAdministreSignale;
struct IInstanciateurPointDAttache;

// The server named on the command line (switches AdminDistance, AdresseServeur, PortServeur).
struct TypeInfosAdministrationADistance {
  bool Active_MonoServeur = false;
  String AdresseServeur;
  uint16_t PortServeur = 0;
};

inline constexpr char16_t CCleServeurLigneDeCommande[] = u"tcp";

// The factory of server objects the application object gives the manager (the concrete
// server class of the console).
struct IInstanciateurGestionServeurAdministre : IInterface {
  ORVIK_INTERFACE(IInstanciateurGestionServeurAdministre, IInterface, "{1F3ED235-3ED8-41CC-9C7D-CE2D9B8D71C6}")
  // A new server reached through APointDAttache (AIdentifiant: the server's identifier, empty
  // for none), ready, and its owner (NouveauPossedePartage): the server goes with its owner, or
  // at the last release of what still counts it then.
  virtual TPossedePartage<TGestionServeurAdministreSignale> Instancier(IInstanciateurPointDAttache* APointDAttache,
                                                                       const String& AIdentifiant) = 0;
};

struct IAbonneGestionServeursAdministres : IInterface {
  ORVIK_INTERFACE(IAbonneGestionServeursAdministres, IInterface, "{B54BB71D-42B0-4B0D-90BD-9377D5E05AC5}")
  // After the server is in the manager's dictionary.
  virtual void SurAjoutServeur(TGestionServeurAdministreSignale* AGestion) = 0;
  // Before the server leaves the dictionary (still alive during the call).
  virtual void SurSuppressionServeur(TGestionServeurAdministreSignale* AGestion) = 0;
  // Fired by the server tiles bar when the selection changes.
  virtual void SurChangementServeurActif(TEntiteAdministrable* AAncienneGestion, TEntiteAdministrable* ANouvelleGestion,
                                         bool ADeverrouiller) = 0;
};
using TAbonnesGestionServeursAdministres = TDiffuseurAbonnes<IAbonneGestionServeursAdministres>;

struct IGestionServeursAdministres : IInterface {
  ORVIK_INTERFACE(IGestionServeursAdministres, IInterface, "{1E412EBD-736D-4C8E-AC91-E9BFB625DFD4}")
  virtual TAbonnesGestionServeursAdministres& GetAbonnes() = 0;
  // Every server, in dictionary order, as the entity it is (each a TGestionServeurAdministreSignale).
  virtual std::vector<TEntiteAdministrable*> GetServeurs() = 0;
  virtual bool Contient(const String& ACle) = 0;
  // Nil when no server has that key.
  virtual TGestionServeurAdministreSignale* GetServeur(const String& ACle) = 0;
  // Takes AEntite (may be nil) and loads the servers from their source.
  virtual void Demarrer(TPossedePartage<TEntiteAdministrable> AEntite) = 0;
  // Lets the entity taken and every server go.
  virtual void Arreter() = 0;
  virtual void SupprimerServeur(TGestionServeurAdministre* AServeur, bool AConfirmer) = 0;
  // Starts a compatible local server application (AIdentifiant empty: a new GUID) and waits for it.
  virtual void LancerServeurLocal(const String& AIdentifiant) = 0;
  virtual String GetTitreMenuAjoutServeur() = 0;
  // The local server executable to start; empty when none fits.
  virtual String ChercherExecutableCompatible() = 0;
  // The state of the server of that key; 0 when the key is unknown.
  virtual uint8_t GetEtatServeur(const String& ACle) = 0;
  // The pseudo-entity of the remote-server list taken by Demarrer (nil when none).
  virtual TEntiteAdministrable* GetEntiteInstanciateur() = 0;
};
