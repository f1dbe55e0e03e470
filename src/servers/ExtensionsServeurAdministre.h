// The extension objects that a server entity keeps by class and that its
// screens read (never the screens themselves): the server's messages, its
// remote-administration settings, the client/server security cache, the
// connection of a secondary server (such as a relay) to its main server, and
// the dynamic options of a server.
//
// Each keeps a plain pointer to its server: the entity owns them and they go
// with it. The counted ones are refreshed by the entity's refresher on forced
// refreshes (IActualisable). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "application/ServiceOrvikActualisation.h"
#include "base/ObjetInterfacable.h"
#include "communication/Interlocuteur.h"
#include "servers/CacheParametresSecurite.h"
#include "servers/ServicesRelais.gen.h"

class TGestionServeurAdministre;
class TOptionsWrapper;

struct TypeMessagesServeur {
  String Message;
  String Titre;
  TDateTime Date = 0;
  bool FormatHTML = false;
};

// Messages older than this are dropped (seconds).
inline constexpr int32_t CAgeMaxMessagesServeur = 20;

class TGestionASMessages : public TObjetInterfacable {
 public:
  explicit TGestionASMessages(TGestionServeurAdministre* AServeur) : TObjetInterfacable(true), FServeur(AServeur) {}
  // Gives the oldest message left after the purge and removes it; false when none.
  bool RetirerMessage(TypeMessagesServeur& AMessage);
  // Drops every message received more than 20 s ago, with a trace when any was dropped.
  void PurgerMessages();
  const std::vector<TypeMessagesServeur>& GetMessages() const { return FMessages; }

  // The clock (TDateTime, local time) and the debugging trace; tests give their own.
  std::function<TDateTime()> Maintenant;
  std::function<void(const String&)> Tracer;

 protected:
  std::vector<TypeMessagesServeur> FMessages;
  TGestionServeurAdministre* FServeur;  // not counted
};

// The messages a server sends to its consoles, kept until the console's message display takes them.
class TGestionASMessagesServeur : public TImplemente<TGestionASMessages, INotificationMessagesServeur> {
 public:
  // Subscribes to the server's message notifications (through AServeur's interlocutor, when it has one).
  explicit TGestionASMessagesServeur(TGestionServeurAdministre* AServeur, IInterlocuteur* AInterlocuteur);
  ~TGestionASMessagesServeur() override;
  // Purges, appends the message dated now, and asks the entity for a refresh.
  void SurAjoutMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) override;
  // Leaves the server's notifications (before the interlocutor goes).
  void Desabonner();

 private:
  TRef<IInterlocuteur> FInterlocuteur;
};

class TGestionASAdministrationADistance : public TImplemente<TObjetInterfacable, IActualisable> {
 public:
  explicit TGestionASAdministrationADistance(TGestionServeurAdministre* AServeur)
      : TImplemente(true), FServeur(AServeur) {}
  // Reads the settings when the server publishes the remote-administration service.
  void Actualiser() override;
  const TypeParametresAdministrationDistance& GetParametres() const { return FParametres; }
  const std::vector<TypeAdresseIP>& GetAdressesAutorisees() const { return FAdressesAutorisees; }
  const String& GetMessage() const { return FMessage; }

 private:
  TGestionServeurAdministre* FServeur;  // not counted
  TypeParametresAdministrationDistance FParametres;
  std::vector<TypeAdresseIP> FAdressesAutorisees;
  String FMessage;
};

// States of a secondary server's connection to its main server (GetEtatConnexion).
inline constexpr uint8_t CEtatConnexionAucune = 0;
inline constexpr uint8_t CEtatConnexionReconnexionAutomatique = 1;
inline constexpr uint8_t CEtatConnexionConnecte = 2;

// The connection of a secondary server to its main server, as the screens drive it.
struct IGestionConnexionServeur : IInterface {
  ORVIK_INTERFACE(IGestionConnexionServeur, IInterface, "{6B927A2F-FD1C-46A9-906A-621795739739}")
  virtual uint8_t GetEtatConnexion() = 0;
  virtual uint16_t GetPortTcp() = 0;
  virtual void SetPortTcp(uint16_t APort) = 0;
  virtual String GetAdresseIp() = 0;
  virtual void SetAdresseIp(const String& AAdresse) = 0;
  virtual void SansEffet() = 0;
  // Disconnects when connected or retrying, connects otherwise.
  virtual void BasculerConnexion() = 0;
};

// A refresh every 400 ms for 4 s after each change of the connection.
inline constexpr int64_t CDureeActualisationConnexion = 4000;
inline constexpr int64_t CIntervalleActualisationConnexion = 400;

class TGestionASConnexionServeurSecondaire
    : public TImplemente<TObjetInterfacable, IGestionConnexionServeur, IActualisable> {
 public:
  explicit TGestionASConnexionServeurSecondaire(TGestionServeurAdministre* AServeur)
      : TImplemente(true), FServeur(AServeur) {}
  uint8_t GetEtatConnexion() override;
  uint16_t GetPortTcp() override { return FParametresConnexion.PortTcp; }
  void SetPortTcp(uint16_t APort) override;
  String GetAdresseIp() override { return FParametresConnexion.AdresseIp; }
  void SetAdresseIp(const String& AAdresse) override;
  void SansEffet() override {}
  void BasculerConnexion() override;
  // Reads the state and settings when the server publishes the secondary-connection service.
  void Actualiser() override;

  // Logs in to the server first, then asks for the main server's credentials and connects.
  void SeConnecter();
  // Logs in to the server first, then disconnects it from its main server.
  void SeDeconnecter();

  const TypeInfosEtatConnexionServeur& GetInfosEtatConnexion() const { return FEtatConnexion; }
  const TypeLoginChiffre& GetLogin() const { return FLogin; }
  // Whether the state was read since the server's connection (Oublier: it was lost).
  bool EstLu() const { return FLu; }
  void Oublier() {
    FLu = false;
    FEtatConnexion = TypeInfosEtatConnexionServeur{};
  }

 private:
  // Runs AAction; its error is shown in an information box and goes no further.
  void SousInformation(const std::function<void()>& AAction);
  TGestionServeurAdministre* FServeur;  // not counted
  TypeInfosEtatConnexionServeur FEtatConnexion;
  TypeParametresConnexion FParametresConnexion;
  TypeLoginChiffre FLogin;
  bool FLu = false;
};

inline constexpr TChaineRessource STitreOptionsDynamiques{u"Options dynamique du serveur"};

// The dynamic options of a server: read from the server into the wrappers, edited, sent back.
class TGestionOptionsDynamiques {
 public:
  // Owns the wrappers.
  TGestionOptionsDynamiques(TGestionServeurAdministre* AGestionServeurAdministre,
                            std::vector<TOptionsWrapper*> AWrappers);
  ~TGestionOptionsDynamiques();
  TGestionOptionsDynamiques(const TGestionOptionsDynamiques&) = delete;
  TGestionOptionsDynamiques& operator=(const TGestionOptionsDynamiques&) = delete;

  // Reads the server's options, shows the editor and, when validated, sends them back. A text
  // that does not parse or a failed call raises; nothing is sent then, nor when cancelled.
  void ChargerOptionsServeur();
  const std::vector<TOptionsWrapper*>& GetOptionsWrapper() const { return FOptionsWrapper; }

 private:
  std::vector<TOptionsWrapper*> FOptionsWrapper;  // owned
  TGestionServeurAdministre* FGestionServeurAdministre;
};

// Registers the relay's services and the message notification for the remote calls (once).
void DeclarerServicesRelais();
