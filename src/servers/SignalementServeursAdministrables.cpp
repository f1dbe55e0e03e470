/*
 * Runs the election that gives one console two local pipes and makes the others connect to its
 * broadcast pipe. Each role attempt is a deferred treatment: a failure goes through EchecRole,
 * which queues the opposite role, and a success clears the failure count. The role is not stored
 * but read from the interlocutors that exist, so a failed or lost role must be released before the
 * next attempt or that attempt does nothing. An announcement takes a separate path: the service
 * queues a treatment, which reloads the list here and then notifies the connected consoles.
 * FArrete is tested along both paths, so work still queued after Arreter has no effect.
 */
#include "SignalementServeursAdministrables.h"

#include <algorithm>
#include <climits>

#include "application/InformationApplicationOrvik.h"
#include "application/TraceSysteme.h"
#include "base/BoucleApplication.h"
#include "base/Exceptions.h"
#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/KVTickCount.h"
#include "base/Version.h"
#include "communication/AttenteMaxInterlocuteur.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/DiffuseurAbonnes.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"
#include "communication/JournalInvocationsServices.h"
#include "communication/PointDAttache.h"
#include "communication/ServiceProxies.h"

using namespace ModesTubes;

// ---------------------------------------------------------------------------

class TAbonneInterlocuteurRoleClient : public TAbonneInterlocuteurVide {
 public:
  explicit TAbonneInterlocuteurRoleClient(TGestionSignalementServeursAdministrables* AGestion)
      : TAbonneInterlocuteurVide(true), FGestion(AGestion) {}
  void SurConnexion(IInterlocuteur* AInterlocuteur) override { FGestion->SurConnexionClient(AInterlocuteur); }
  void SurDeconnexion(IInterlocuteur* AInterlocuteur) override {
    // Acts on the loss of an established connection (an image) while the client role is still
    // held. Once LibererRoleClient has emptied FInterlocuteurClient, a late notice stops here and
    // queues no second attempt.
    if (!AInterlocuteur || !AInterlocuteur->EstImage() || !FGestion->FInterlocuteurClient) return;
    TRef<TGestionSignalementServeursAdministrables> LGarde(FGestion);
    // Undoes the ChargerProxies of SurConnexionClient, while the client's interlocutor still
    // exists to be asked for its fan-out.
    FGestion->FInterlocuteurClient->GetGestionnaireInvocateursMultiples()->DesabonnerProxies(
        *AInterlocuteur->GetGestionnaireInvocateursMultiples());
    FGestion->ArreterRoleClient();
  }
  // An error of the connection itself (ours reports it with the client's own interlocutor): the
  // broadcast pipe has no server, or it went away before the connection was made.
  void SurErreur(IInterlocuteur* AInterlocuteur, const String& AMessage) override {
    // A null interlocutor is taken as the client's own; an error reported with a different one,
    // such as an image, is not a failure of the role.
    if (AInterlocuteur && AInterlocuteur != FGestion->FInterlocuteurClient.Get()) return;
    // After the connection is made, errors are left to SurDeconnexion, so one breakdown is not
    // also counted as a failed attempt.
    if (FGestion->FClientConnecte || !FGestion->FInterlocuteurClient) return;
    TRef<TGestionSignalementServeursAdministrables> LGarde(FGestion);
    FGestion->LibererRoleClient();
    FGestion->EchecRole(true, AMessage);
  }

 private:
  TGestionSignalementServeursAdministrables* FGestion;  // not counted: it unsubscribes this object
};

class TServiceSignalerServeurAdministrable
    : public TImplemente<TServiceInvocable, IServiceSignalerServeurAdministrable> {
 public:
  TServiceSignalerServeurAdministrable(TListeProxiesServicesInvocables& AListe,
                                       TGestionSignalementServeursAdministrables* AGestion,
                                       IGestionTraitementDiffere* AGestionTraitementDiffere)
      : TImplemente(AListe), FGestion(AGestion), FGestionTraitementDiffere(AGestionTraitementDiffere) {}

  // Answers at once; the reload runs later on the main-loop queue. A flood of
  // announcements leaves at most one reload waiting.
  void SignalerDemarrageServeur() override {
    if (FGestion->EstArrete()) return;
    // Built before the test because its identifier is the key of the search. If five announcements
    // arrive before the loop runs, the first is queued and the other four objects are dropped
    // here.
    TRef<ITraitementDiffere> t(NouveauRef<TTraitementDiffereSignalementDemarrageServeur>(FGestion));
    if (FGestionTraitementDiffere->TraitementEnAttente(t->GetIdentifiant())) return;
    // True selects the main-loop queue; the role changes pass false and go to the idle queue.
    FGestionTraitementDiffere->Ajouter(t, true);
  }

 protected:
  void PublierProxies() override {
    PublierProxy(
        TProxyGeneriqueServiceInvocable::Create<IServiceSignalerServeurAdministrable>(CTypesClientServiceSignalement));
  }

 private:
  TGestionSignalementServeursAdministrables* FGestion;  // not counted: it stops the pipe first
  TRef<IGestionTraitementDiffere> FGestionTraitementDiffere;
};

namespace {

// The broadcast's notification proxy, declared on the broadcast pipe's interlocutor.
class TImplNotifieurSignalementServeurAdministrable : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override { DeclarerProxy(Dispatcheur_INotifieurSignalementServeurAdministrable()); }
};

// Shared by every announcement treatment: this equality is what lets TraitementEnAttente recognise
// one already waiting.
constexpr char16_t CIdentifiantSignalementDemarrage[] = u"SignalementDemarrageServeurAdministrable";

TRef<IFabriqueInvocateursInterlocuteurs> NouvelleFabrique(uint32_t ATypeClient, IAttente* AAttente) {
  TRef<IGestionAttenteMaxInterlocuteur> LTimeout(NouveauRef<TTimeoutInterlocuteur>());
  return TRef<IFabriqueInvocateursInterlocuteurs>(
      NouveauRef<TFabriqueInvocateursInterlocuteurs>(ATypeClient, AAttente, LTimeout.Get()));
}

// Stops a connector and its interlocutor and lets both go.
void LibererConnexion(TRef<IConnecteurServiceCommunication>& AConnecteur, TRef<IInterlocuteur>& AInterlocuteur) {
  // The caller's members are emptied before anything is stopped, so a callback raised by the stop
  // sees the role as already gone, and a second release finds nothing to do.
  TRef<IConnecteurServiceCommunication> c = std::move(AConnecteur);
  TRef<IInterlocuteur> i = std::move(AInterlocuteur);
  if (c) c->SetActif(false);
  if (i) {
    i->SetConnecte(false);
    // Lets go of the announcement service published in this list, which holds an uncounted pointer
    // to the discovery object.
    i->GetListeProxies()->Vider();
  }
  if (c) c->SetPointDAttache(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------

String NomTubeSignalementServeursAdministrables(IInformationApplication* AInformation) {
  const TypeVersion v = TypeVersion::Create(AInformation->GetVersion(), 4);
  return Format(CFormatNomTubeSignalement, AInformation->GetCodeProduit(), AInformation->GetCodeGenre(),
                CodePaysDistribution(AInformation->GetPaysDistribution()), static_cast<int64_t>(v.Numeros[0]),
                static_cast<int64_t>(v.Numeros[1]), static_cast<int64_t>(v.Numeros[2]),
                static_cast<int64_t>(v.Numeros[3]));
}

TGestionSignalementServeursAdministrables::TGestionSignalementServeursAdministrables(
    IChargementServeursLocaux* AGestion, IGestionTraitementDiffere* AGestionTraitementDiffere, const String& ANomBase,
    IAttente* AAttente)
    : TImplemente(true),
      FAttente(AAttente),
      FNomTubeDeclaration(Format(CFormatNomTubeSignalementFinal, ANomBase, String(CNomTubeDeclaration))),
      FNomTubeDiffusion(Format(CFormatNomTubeSignalementFinal, ANomBase, String(CNomTubeDiffusion))),
      FGestionTraitementDiffere(AGestionTraitementDiffere),
      FGestion(AGestion) {
  Horloge = [] { return TickCountCourant(); };
  Tracer = [](const String& ATexte) { TracerJournalSysteme(CNiveauAvertissement, ATexte); };
}

// Gives 0 for the first failure, then 250, 500, 1000, 2000 and 4000 ms for failures two to six,
// and 4000 from there on. The loop also stops at the ceiling, so a huge count neither overflows
// the delay nor costs more turns.
int64_t TGestionSignalementServeursAdministrables::DelaiApresEchecs(int32_t AEchecs) {
  constexpr int64_t CPremierDelai = 250, CDelaiMax = 4000;  // the servers' reconnection interval
  if (AEchecs <= 1) return 0;                               // one role failed: the other one at once (the election)
  int64_t d = CPremierDelai;
  for (int32_t i = 2; i < AEchecs && d < CDelaiMax; ++i) d *= 2;
  return std::min(d, CDelaiMax);
}

void TGestionSignalementServeursAdministrables::EchecRole(bool ARoleServeurSuivant, const String& AMessage) {
  if (FArrete) return;
  // Saturates instead of overflowing; the delay reached its ceiling long before.
  if (FEchecsConsecutifs < INT32_MAX) ++FEchecsConsecutifs;
  const int64_t LDelai = DelaiApresEchecs(FEchecsConsecutifs);
  // The first failure has no delay and stays silent, being the ordinary outcome for a console that
  // finds the names taken. The trace comes with the second one in a row, and FAttenteTracee holds
  // back the following ones until SuccesRole.
  if (LDelai > 0 && !FAttenteTracee) {
    FAttenteTracee = true;
    if (Tracer)
      Tracer(
          Format(u"Recherche des serveurs locaux sur « %s » impossible (%s) : nouvel essai dans %d ms, puis de "
                 u"plus en plus espacés",
                 FNomTubeDeclaration, AMessage, LDelai));
  }
  // The deadline is an absolute time of Horloge: a second failure at 10000 gives 10250. Zero is
  // reserved for "no wait", which GetEtat tests for.
  FGestionTraitementDiffere->Ajouter(NouveauRef<TTraitementDiffereGestionSignalementServeur>(
                                         this, ARoleServeurSuivant, LDelai > 0 ? Horloge() + LDelai : 0),
                                     false);
}

// Called by the server role once both pipes are active, but by the client role only when its
// connection is made: DemarrerRoleClient returning proves nothing yet.
void TGestionSignalementServeursAdministrables::SuccesRole() {
  FEchecsConsecutifs = 0;
  FAttenteTracee = false;
}

void TGestionSignalementServeursAdministrables::AfterConstruction() {
  TImplemente::AfterConstruction();
  ActiverServiceProxies();
  AjouterInterfaceInvocable(Dispatcheur_IServiceSignalerServeurAdministrable());
  AjouterInterfaceInvocable(Dispatcheur_INotifieurSignalementServeurAdministrable());
  // The counted reference keeps this object alive until the callback has run, even if the owner
  // has let it go meanwhile; EstArrete then makes the callback do nothing.
  TRef<TGestionSignalementServeursAdministrables> LMoi(this);
  FGestionTraitementDiffere->AjouterCallback(
      [LMoi] {
        if (!LMoi->EstArrete()) LMoi->DemarrerRoleServeur();
      },
      false);
}

TGestionSignalementServeursAdministrables::~TGestionSignalementServeursAdministrables() {
  // The owner may already have called Arreter; a second pass finds both roles empty.
  SansLever("~TGestionSignalementServeursAdministrables", [&] { Arreter(); });
}

// rsClient covers a connection still being attempted as well as an established one;
// FClientConnecte tells them apart. rsServeur is already returned while DemarrerRoleServeur is
// still opening the second pipe.
TypeRoleSignalement TGestionSignalementServeursAdministrables::GetRole() const {
  if (FInterlocuteurDeclaration) return TypeRoleSignalement::rsServeur;
  if (FInterlocuteurClient) return TypeRoleSignalement::rsClient;
  return TypeRoleSignalement::rsAucun;
}

// Queues an attempt with no deadline and without counting a failure, for a connection that was
// lost rather than refused.
void TGestionSignalementServeursAdministrables::AjouterTraitementRole(bool ARoleServeur) {
  if (FArrete) return;
  FGestionTraitementDiffere->Ajouter(NouveauRef<TTraitementDiffereGestionSignalementServeur>(this, ARoleServeur),
                                     false);
}

namespace {

// A pipe served in the server role: its name taken now (the first instance), a connector and an interlocutor.
TRef<IInterlocuteur> ServirTube(const String& ANom, IAttente* AAttente, IFabriqueInvocateursInterlocuteurs* AFabrique,
                                TRef<IConnecteurServiceCommunication>& AConnecteur) {
  // The first-instance flag settles the election: taking a name that another console is serving
  // fails instead of adding an instance to its pipe.
  TRef<TPointDAttacheServeurTubesNommes> p = NouveauRef<TPointDAttacheServeurTubesNommes>(
      true, ANom, FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE | PIPE_ACCESS_DUPLEX, 0,
      PIPE_UNLIMITED_INSTANCES, 65536, 65536, 50, String(CSddlTubesSignalement));
  // The error code becomes an exception so that DemarrerRoleServeur handles a taken name like any
  // other failure. AConnecteur is still untouched at this point.
  if (const int32_t LCode = p->PrendreNom()) throw Exception(TexteErreurCommunication(LCode));
  AConnecteur = TRef<IConnecteurServiceCommunication>(
      NouveauRef<TConnecteurServiceCommunication>(true, p.Get(), AAttente, AFabrique, CFormatEchange14));
  return CreerInterlocuteurServiceCommunication(CFonctionsRoleServeurSignalement, AConnecteur.Get());
}

}  // namespace

void TGestionSignalementServeursAdministrables::DemarrerRoleServeur() {
  // A role already held makes the call a no-op, so a leftover treatment cannot open a second role
  // beside it.
  if (FArrete || TBoucleApplication::Termine() || GetRole() != TypeRoleSignalement::rsAucun) return;
  try {
    TRef<IFabriqueInvocateursInterlocuteurs> LFabrique =
        NouvelleFabrique(CTypeClientRoleServeurSignalement, FAttente.Get());
    FInterlocuteurDeclaration =
        ServirTube(FNomTubeDeclaration, FAttente.Get(), LFabrique.Get(), FConnecteurDeclaration);
    // Published in the pipe's proxy list, which keeps it.
    NouveauRef<TServiceSignalerServeurAdministrable>(*FInterlocuteurDeclaration->GetListeProxies(), this,
                                                     FGestionTraitementDiffere.Get());
    // The requests of the server applications are journalled (the "Invocations" trace, when active).
    FInterlocuteurDeclaration->GetListeProxies()->SetJournalInvocations(
        NouveauRef<TJournalInvocationsServicesTrace>(String(CNomTraceInvocations)));
    // Activated after the service and its journal are in place, so the first server application to
    // connect finds them.
    FConnecteurDeclaration->SetActif(true);
    // If this second name cannot be taken, the catch below also gives back "Declaration": a
    // console never stays with half of the server role.
    FInterlocuteurDiffusion = ServirTube(FNomTubeDiffusion, FAttente.Get(), LFabrique.Get(), FConnecteurDiffusion);
    TDeclProxyNotification::Declarer<TImplNotifieurSignalementServeurAdministrable>(
        *FInterlocuteurDiffusion->GetGestionnaireInvocateursMultiples(),
        TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(FInterlocuteurDiffusion.Get(),
                                                                        CTypeClientNotificationSignalement));
    // The notification proxy is declared before this, since a client loads the proxies as soon as
    // it is connected.
    FConnecteurDiffusion->SetActif(true);
    SuccesRole();
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    // Another console holds the pipes (or serving failed): the client role, later.
    ArreterRoleServeur();
    EchecRole(false, E.Message());
  }
}

void TGestionSignalementServeursAdministrables::ArreterRoleServeur() {
  LibererConnexion(FConnecteurDeclaration, FInterlocuteurDeclaration);
  // LibererConnexion empties the interlocutor's proxy list but not its fan-out, which has to be
  // cleared while the interlocutor is still held.
  if (FInterlocuteurDiffusion) FInterlocuteurDiffusion->GetGestionnaireInvocateursMultiples()->ViderListeProxies();
  LibererConnexion(FConnecteurDiffusion, FInterlocuteurDiffusion);
}

void TGestionSignalementServeursAdministrables::DemarrerRoleClient() {
  // Same guard as the server role: with any role in place, nothing is opened.
  if (FArrete || TBoucleApplication::Termine() || GetRole() != TypeRoleSignalement::rsAucun) return;
  TRef<IFabriqueInvocateursInterlocuteurs> LFabrique =
      NouvelleFabrique(CTypeClientRoleClientSignalement, FAttente.Get());
  TRef<IPointDAttacheCanauxCommunication> p(
      NouveauRef<TPointDAttacheClientTubeNomme>(true, FNomTubeDiffusion, GENERIC_READ | GENERIC_WRITE, 0));
  FConnecteurClient = TRef<IConnecteurServiceCommunication>(
      NouveauRef<TConnecteurServiceCommunication>(true, p.Get(), FAttente.Get(), LFabrique.Get(), CFormatEchange14));
  FInterlocuteurClient =
      CreerInterlocuteurServiceCommunication(CFonctionsRoleClientSignalement, FConnecteurClient.Get());
  FClientConnecte = false;
  FAbonneClient = TRef<IAbonneInterlocuteur>(NouveauRef<TAbonneInterlocuteurRoleClient>(this));
  // Both subscriptions precede SetActif, because the outcome arrives through them: SurConnexion
  // for success, SurErreur for a pipe that nobody serves.
  FInterlocuteurClient->GetAbonnes()->Abonner(FAbonneClient.Get());
  FInterlocuteurClient->GetGestionnaireInvocateursMultiples()
      ->GetInvocateur<INotifieurSignalementServeurAdministrable>()
      ->Abonner(this, false);
  FConnecteurClient->SetActif(true);
}

void TGestionSignalementServeursAdministrables::SurConnexionClient(IInterlocuteur* AImage) {
  if (!AImage || !AImage->EstImage() || !FInterlocuteurClient) return;
  TRef<TGestionSignalementServeursAdministrables> LGarde(this);
  TRef<IInterlocuteur> LImage(AImage);
  FClientConnecte = true;
  SuccesRole();
  // The broadcast's notification proxies join this console's fan-out: broadcasts reach it from now on.
  try {
    LImage->ChargerProxies(FInterlocuteurClient->GetGestionnaireInvocateursMultiples());
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    FClientConnecte = false;
    ArreterRoleClient();
  }
}

// Releases without queuing anything, so each caller decides what follows: EchecRole after an
// error, an immediate attempt after a loss, nothing when stopping. Unsubscribing comes before the
// connection is stopped; otherwise the stop could come back as a disconnection and queue another
// role.
void TGestionSignalementServeursAdministrables::LibererRoleClient() {
  if (!FInterlocuteurClient) return;
  TRef<IInterlocuteur> LClient = FInterlocuteurClient;
  LClient->GetGestionnaireInvocateursMultiples()
      ->GetInvocateur<INotifieurSignalementServeurAdministrable>()
      ->Desabonner(this);
  if (FAbonneClient) LClient->GetAbonnes()->Desabonner(FAbonneClient.Get());
  FAbonneClient = nullptr;
  FClientConnecte = false;
  LibererConnexion(FConnecteurClient, FInterlocuteurClient);
}

void TGestionSignalementServeursAdministrables::ArreterRoleClient() {
  // With the role already released, a repeated call returns here, so one loss queues one attempt.
  if (!FInterlocuteurClient) return;
  LibererRoleClient();
  AjouterTraitementRole(true);
}

void TGestionSignalementServeursAdministrables::SignalerDemarrageServeur() {
  // Reloads without passing the announcement on: it travels one hop, from the serving console to
  // its clients.
  if (!FArrete && FGestion) FGestion->ChargerServeursLocaux(false);
}

void TGestionSignalementServeursAdministrables::TraiterSignalementDemarrage() {
  if (FArrete) return;
  // Called directly because the server role does not subscribe this object to its own broadcast.
  if (FGestion) FGestion->ChargerServeursLocaux(false);
  // The role may have been lost between queuing and running; the local reload has still taken
  // place.
  if (FInterlocuteurDiffusion)
    FInterlocuteurDiffusion->GetGestionnaireInvocateursMultiples()
        ->GetInvocateur<INotifieurSignalementServeurAdministrable>()
        ->Invoquer()
        ->SignalerDemarrageServeur();
}

void TGestionSignalementServeursAdministrables::Arreter() {
  // Set first, so that whatever the releases below trigger can no longer queue a role.
  FArrete = true;
  ArreterRoleServeur();
  LibererRoleClient();
  // Queued treatments hold counted references and can keep this object alive longer than its
  // manager, whose pointer is not counted.
  FGestion = nullptr;
}

// ---------------------------------------------------------------------------

uint8_t TTraitementDiffereGestionSignalementServeur::GetEtat(bool ATerminee) {
  // With a deadline of 10250 the treatment is not ready at 10249 and is ready at 10250. A stopped
  // discovery skips the wait, so the treatment does not linger in the queue.
  if (!ATerminee && !FGestion->EstArrete() && FEcheance != 0 && FGestion->Horloge() < FEcheance)
    return CTraitementPasPret;
  return TTraitementDiffere::GetEtat(ATerminee);
}

void TTraitementDiffereGestionSignalementServeur::Executer() {
  if (FGestion->EstArrete() || TBoucleApplication::Termine()) return;
  if (FRoleServeur) {
    FGestion->DemarrerRoleServeur();  // its failures queue the client role
    return;
  }
  try {
    FGestion->DemarrerRoleClient();
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    // Must precede the next attempt: with FInterlocuteurClient still set, GetRole would answer
    // rsClient and DemarrerRoleServeur would return at its guard, ending the election.
    FGestion->LibererRoleClient();
    FGestion->EchecRole(true, E.Message());
  }
}

TTraitementDiffereSignalementDemarrageServeur::TTraitementDiffereSignalementDemarrageServeur(
    TGestionSignalementServeursAdministrables* AGestion)
    : TTraitementDiffere(CIdentifiantSignalementDemarrage), FGestion(AGestion) {}

void TTraitementDiffereSignalementDemarrageServeur::Executer() { FGestion->TraiterSignalementDemarrage(); }
