// Local discovery: a server application installed on this machine tells the
// consoles of its product, kind, country and version that it has just started,
// so that they read the local-server list file again at once.
//
// Two local pipes per product/kind/country/version (platform/TubesLocaux.h: a
// Unix-domain socket each, in the user's own pipe folder, peers checked by
// their account): "Declaration", where the server applications call
// IServiceSignalerServeurAdministrable, and "Diffusion", on which the
// announcement is passed on. The first console takes both names (first
// instance: a socket file nobody answers any more is stale and replaced) and
// is in the server role; every other console is in the client role, connected
// to "Diffusion". When the console in the server role goes away, the clients
// lose their connection and each tries the server role again; the one that
// gets the names serves, the others fall back to the client role. Every change
// of role goes through the idle queue of the deferred treatments; nothing is
// ever shown to the administrator.
//
// Back-off. A failed role hands over at once to the other one (the normal
// election). When the other one fails too (the pipe folder or path cannot be
// used, or no console answers), each next try waits longer: 250 ms, doubled at
// each failure up to the reconnection interval of the servers (4 s); the first
// such wait is traced once (system journal) until a role succeeds again. The
// waits are those of a treatment that says it is not ready yet, so the loop
// sleeps between tries instead of spinning.
//
// The requests of the server applications on "Declaration" are journalled in
// the named trace "Invocations" (communication/JournalInvocationsServices.h).
//
// Main thread only (the pipes are driven by the communication threads).
#pragma once

#include <cstdint>
#include <functional>

#include "application/GestionTraitementDiffere.h"
#include "base/ObjetInterfacable.h"
#include "servers/SignalementServeursAdministrables.gen.h"

struct IAttente;
struct IInformationApplication;
struct IInterlocuteur;
struct IConnecteurServiceCommunication;
struct IAbonneInterlocuteur;

// What the discovery asks of the manager of administered servers: read the
// local-server list file again (ASilencieux: without telling the subscribers).
struct IChargementServeursLocaux : IInterface {
  ORVIK_INTERFACE(IChargementServeursLocaux, IInterface, "{6F1C2E84-3B5D-4A97-8E21-C4D07A9B3F15}")
  virtual void ChargerServeursLocaux(bool ASilencieux) = 0;
};

// "\\.\pipe\OrvikTessaline\<product>\<kind>\<country>\<a>.<b>.<c>.<d>", the
// version cut or padded to four numbers.
inline constexpr char16_t CFormatNomTubeSignalement[] = u"\\\\.\\pipe\\OrvikTessaline\\%s\\%s\\%s\\%d.%d.%d.%d";
inline constexpr char16_t CFormatNomTubeSignalementFinal[] = u"%s\\%s";
inline constexpr char16_t CNomTubeDeclaration[] = u"Declaration";
inline constexpr char16_t CNomTubeDiffusion[] = u"Diffusion";
String NomTubeSignalementServeursAdministrables(IInformationApplication* AInformation);

// What the stack is given: the invoker types and interlocutor functions of the
// two roles, the proxies' client types, the methods' special authorisation.
inline constexpr uint32_t CTypeClientRoleServeurSignalement = 1024;
inline constexpr uint32_t CTypeClientRoleClientSignalement = 512;
inline constexpr int32_t CFonctionsRoleServeurSignalement = 1024;
inline constexpr int32_t CFonctionsRoleClientSignalement = 2048;
inline constexpr uint32_t CTypesClientServiceSignalement = 2048;
inline constexpr uint32_t CTypeClientNotificationSignalement = 512;
// The access list of the pipes as given (kept for the record: our local pipes
// admit only the current user).
inline constexpr char16_t CSddlTubesSignalement[] = u"D:(D;;GA;;;NU)(A;;GA;;;WD)";

enum class TypeRoleSignalement : uint8_t { rsAucun, rsServeur, rsClient };

class TGestionSignalementServeursAdministrables
    : public TImplemente<TObjetInterfacable, INotifieurSignalementServeurAdministrable> {
 public:
  // Queues the first try of the server role on the idle queue; opens nothing now.
  TGestionSignalementServeursAdministrables(IChargementServeursLocaux* AGestion,
                                            IGestionTraitementDiffere* AGestionTraitementDiffere,
                                            const String& ANomBase, IAttente* AAttente);
  void AfterConstruction() override;

  // A broadcast received in the client role: the local servers are read again, with notifications.
  void SignalerDemarrageServeur() override;

  // The server role: both pipes served; on failure (another console holds them) the client role is queued.
  void DemarrerRoleServeur();
  // The client role: connected to the broadcast pipe. Exceptions leave (the treatment swallows them).
  void DemarrerRoleClient();
  // The client connection is lost: the server role is queued.
  void ArreterRoleClient();
  // An announcement has been received (server role): reload, then broadcast.
  void TraiterSignalementDemarrage();
  // Stops every role and queues nothing more (the owner calls it before letting the object go;
  // treatments still queued then do nothing).
  void Arreter();

  TypeRoleSignalement GetRole() const;
  bool EstArrete() const { return FArrete; }
  const String& GetNomTubeDeclaration() const { return FNomTubeDeclaration; }
  const String& GetNomTubeDiffusion() const { return FNomTubeDiffusion; }
  // Whether the client role's connection reaches the console in the server role.
  bool ClientConnecte() const { return FClientConnecte; }
  // The failed tries in a row (reset when a role succeeds) and the wait before the next one (ms).
  int32_t GetEchecsConsecutifs() const { return FEchecsConsecutifs; }
  static int64_t DelaiApresEchecs(int32_t AEchecs);
  // The clock of the back-off (ms); TickCountCourant unless a test gives its own.
  std::function<int64_t()> Horloge;
  // What is traced when the back-off starts (the system journal unless a test gives its own).
  std::function<void(const String& ATexte)> Tracer;

 protected:
  ~TGestionSignalementServeursAdministrables() override;

 private:
  friend class TAbonneInterlocuteurRoleClient;
  friend class TTraitementDiffereGestionSignalementServeur;
  void ArreterRoleServeur();
  void LibererRoleClient();
  void AjouterTraitementRole(bool ARoleServeur);
  void SurConnexionClient(IInterlocuteur* AImage);
  // A role failed (AMessage: why): the next try is queued after the back-off.
  void EchecRole(bool ARoleServeurSuivant, const String& AMessage);
  void SuccesRole();

  TRef<IAttente> FAttente;
  String FNomTubeDeclaration;
  String FNomTubeDiffusion;
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
  IChargementServeursLocaux* FGestion;  // not counted: the manager owns this object
  TRef<IInterlocuteur> FInterlocuteurDeclaration;
  TRef<IInterlocuteur> FInterlocuteurDiffusion;
  TRef<IInterlocuteur> FInterlocuteurClient;
  TRef<IAbonneInterlocuteur> FAbonneClient;
  // The connectors under the interlocutors (ours: an interlocutor does not stop its connector).
  TRef<IConnecteurServiceCommunication> FConnecteurDeclaration;
  TRef<IConnecteurServiceCommunication> FConnecteurDiffusion;
  TRef<IConnecteurServiceCommunication> FConnecteurClient;
  bool FArrete = false;
  bool FClientConnecte = false;
  int32_t FEchecsConsecutifs = 0;
  bool FAttenteTracee = false;
};

// The client role's subscriber to its interlocutor.
class TAbonneInterlocuteurRoleClient;

// The announcement service served on "Declaration": queues the reload on the
// main-loop queue and answers at once.
class TServiceSignalerServeurAdministrable;

// A change of role, run from the idle queue.
class TTraitementDiffereGestionSignalementServeur : public TTraitementDiffere {
 public:
  // AEcheance: not ready before that time of the discovery's clock (0: at once).
  TTraitementDiffereGestionSignalementServeur(TGestionSignalementServeursAdministrables* AGestion, bool ARoleServeur,
                                              int64_t AEcheance = 0)
      : FGestion(AGestion), FRoleServeur(ARoleServeur), FEcheance(AEcheance) {}
  uint8_t GetEtat(bool ATerminee) override;
  void Executer() override;

 private:
  TRef<TGestionSignalementServeursAdministrables> FGestion;
  bool FRoleServeur;
  int64_t FEcheance;
};

// An announcement's reload and broadcast, run from the main-loop queue.
class TTraitementDiffereSignalementDemarrageServeur : public TTraitementDiffere {
 public:
  explicit TTraitementDiffereSignalementDemarrageServeur(TGestionSignalementServeursAdministrables* AGestion);
  void Executer() override;

 private:
  TRef<TGestionSignalementServeursAdministrables> FGestion;
};
