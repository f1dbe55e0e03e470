/*
 * Keeps the console's connection to one administered server and turns it into state, services and
 * commands. The constructor builds the connector, the interlocutor and the subscribers;
 * AfterConstruction makes the first attempt, and an idle service then polls the connection and
 * retries at intervals. Polling and the stack's own events both end in SurConnexion and
 * SurDeconnexion, which set and clear FInterlocuteurConnecte, the field that the state, the
 * service lookups and the retry test read. The subscribers hold uncounted back-pointers, so
 * BeforeDestruction makes them forget the server before it closes the connection.
 */
#include "GestionServeurAdministreSignale.h"

#include "application/ApplicationOrvikVcl.h"
#include "application/DossiersApplication.h"
#include "application/InformationApplicationOrvik.h"
#include "base/BoucleApplication.h"
#include "base/ChaineRessource.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "base/ServicesApplication.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"
#include "communication/ServiceProxies.h"
#include "communication/UtilitaireInterlocuteursDistants.h"
#include "servers/DescriptionHoteServeur.h"
#include "servers/ExecutablesServeursLocaux.h"
#include "servers/ExtensionsServeurAdministre.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "system/KVPath.h"

namespace {
inline constexpr TChaineRessource SServeurIncompatible{u"Serveur incompatible"};
inline constexpr TChaineRessource SApplicationsIncompatibles{
    u"%s ne peut pas administrer à distance %s.\r\nLes deux applications sont incompatibles."};
inline constexpr TChaineRessource SServiceWindowsAssocie{u"Service système associé : %s"};
inline constexpr TChaineRessource SArreterApplication{u"Arrêter l'application %s"};
inline constexpr TChaineRessource SDroitsInsuffisants{u"Droits insuffisants"};
inline constexpr int32_t CGenreConnecteurServeurAdministre = 14;
inline constexpr uint32_t CTypeClientConsole = 32;

// True when at least one bit of ABits is present, not necessarily all of them: roles 6 against
// bits 3 share bit 2 and match. A call that combines two roles is therefore an "either" test.
bool RolesContiennent(int32_t ARoles, int32_t ABits) { return (ARoles & ABits) != 0; }

// An information box of the platform application; without one, the caller hears it as an error.
void InformerOuLever(const String& AMessage) {
  if (TApplicationPlateforme* p = ApplicationPlateforme())
    p->AfficherInformation(AMessage);
  else
    throw Exception(AMessage);
}

// The connection events of the console's interlocutor, handed to the server.
class TAbonneInterlocuteurClient : public TAbonneInterlocuteurVide {
 public:
  explicit TAbonneInterlocuteurClient(TGestionServeurAdministreSignale* AServeur)
      : TAbonneInterlocuteurVide(true), FServeur(AServeur) {}
  void SurConnexion(IInterlocuteur* AInterlocuteur) override {
    // EAbort alone stops here; another exception from SurConnexion goes on to the caller.
    try {
      if (FServeur) FServeur->SurConnexion(AInterlocuteur);
    } catch (const EAbort&) {
      // An incompatible server: its connection is being closed.
    }
  }
  void SurDeconnexion(IInterlocuteur* AInterlocuteur) override {
    if (FServeur) FServeur->SurDeconnexion(AInterlocuteur);
  }
  void SurErreur(IInterlocuteur*, const String& AMessage) override {
    if (FServeur) FServeur->SurErreur(AMessage);
  }
  // Called from BeforeDestruction. An event that arrives later finds a null server and does
  // nothing, even if the stack still holds a reference to this subscriber. The other subscribers
  // below follow the same rule.
  void Oublier() { FServeur = nullptr; }

 private:
  TGestionServeurAdministreSignale* FServeur;  // not counted
};

class TAbonneAdministrationApplicatifServeur
    : public TImplemente<TObjetInterfacable, INotifieurCSAdministrationApplicatifServeur> {
 public:
  explicit TAbonneAdministrationApplicatifServeur(TGestionServeurAdministreSignale* AServeur)
      : TImplemente(true), FServeur(AServeur) {}
  void SurChangementsLibelles(const String& ANom, const String& ADescriptif) override {
    if (FServeur) FServeur->SurChangementsLibelles(ANom, ADescriptif);
  }
  void Oublier() { FServeur = nullptr; }

 private:
  TGestionServeurAdministreSignale* FServeur;  // not counted
};

// The update service's notices that the server relays.
class TAbonneClientSvcMajServeurAdministre : public TImplemente<TObjetInterfacable, IAbonneClientSvcMaj> {
 public:
  explicit TAbonneClientSvcMajServeurAdministre(TGestionServeurAdministreSignale* AServeur)
      : TImplemente(true), FServeur(AServeur) {}
  void SurArretPourMaj() override {
    // Ends the console's own main loop, through TerminerApplicationPourMaj; the two other notices
    // have no effect here.
    if (FServeur) FServeur->TerminerApplicationPourMaj();
  }
  void SurMajProgrammee(uint8_t, uint8_t, const std::vector<uint32_t>&, int32_t, TypeNatureDelaiAvantMaj) override {}
  void SurMajAnnulee() override {}
  void Oublier() { FServeur = nullptr; }

 private:
  TGestionServeurAdministreSignale* FServeur;  // not counted
};

// The progress windows that the server drives, kept by the server object under their key:
// one table per server, so per connection; a server reaches only the windows it made.
class TAbonneNotificationsProgression : public TImplemente<TObjetInterfacable, IFabriqueProgressionAsync> {
 public:
  explicit TAbonneNotificationsProgression(TGestionServeurAdministreSignale* AServeur)
      : TImplemente(true), FServeur(AServeur) {}
  void Instancier(int32_t AObjet) override {
    if (!FServeur) return;
    // A server that would cover the screen with windows gets no more than the cap.
    if (!FDescriptions.contains(AObjet) && FServeur->NombreProgressions() >= CNbMaxProgressionsServeur) return;
    // A handle that is already known skips the cap test above and starts again with default
    // options, an empty title and a new window.
    FDescriptions[AObjet] = {};
    FServeur->AjouterProgression(GuidProgressionServeur(AObjet),
                                 CreerFabriqueProgressionPatience()->CreerProgression({}, String()).Get());
  }
  void Liberer(int32_t AObjet) override {
    if (!FServeur) return;
    FDescriptions.erase(AObjet);
    FServeur->RetirerProgression(GuidProgressionServeur(AObjet));
  }
  void Afficher(int32_t AObjet) override {
    // Fenetre returns nil when the server has been forgotten, so a non-nil window also proves that
    // FServeur can be used on the next line. A request made while the refresh is off or the main
    // window is minimised is dropped, not kept for later.
    TRef<IProgression> p = Fenetre(AObjet);
    if (p && FServeur->GetActualisationActive() && !FServeur->FenetrePrincipaleReduite()) p->Afficher();
  }
  void Masquer(int32_t AObjet) override {
    TRef<IProgression> p = Fenetre(AObjet);
    if (!p) return;
    p->Masquer();
    FServeur->ForcerActualisation();
  }
  void SetChangeTitre(int32_t AObjet, const String& ATitre) override {
    if (TRef<IProgression> p = Fenetre(AObjet)) {
      // The title is remembered as well as shown, because SetOptions may have to make a new window
      // and must give it the same title.
      FDescriptions[AObjet].Titre = ATitre;
      p->SetTitre(ATitre);
    }
  }
  void SetTexteInfo(int32_t AObjet, const String& ATexte) override {
    if (TRef<IProgression> p = Fenetre(AObjet)) p->SetTexteInfo(ATexte);
  }
  void SetValeur(int32_t AObjet, int32_t AValeur) override {
    if (TRef<IProgression> p = Fenetre(AObjet)) p->SetValeur(AValeur);
  }
  void SetValeurMin(int32_t AObjet, int32_t AValeur) override {
    if (TRef<IProgression> p = Fenetre(AObjet)) p->SetValeurMin(AValeur);
  }
  void SetValeurMax(int32_t AObjet, int32_t AValeur) override {
    if (TRef<IProgression> p = Fenetre(AObjet)) p->SetValeurMax(AValeur);
  }
  void SetOptions(int32_t AObjet, uint8_t AOptions) override {
    TRef<IProgression> p = Fenetre(AObjet);
    if (!p) return;
    TDescription& d = FDescriptions[AObjet];
    TKVPatienceOptions o;
    o.Bits = AOptions;
    // Unchanged options need no new window, and a window already on screen is left alone. In that
    // second case the request is not recorded, so the description still matches the window in use.
    if (o == d.Options || p->EstAffichee()) return;
    // A window takes its options when made: a new one, before the server shows it.
    d.Options = o;
    // The new window receives the options and the title; the text, value and bounds are not
    // carried over, so they have to be sent after the options.
    FServeur->AjouterProgression(GuidProgressionServeur(AObjet),
                                 CreerFabriqueProgressionPatience()->CreerProgression(o, d.Titre).Get());
  }
  void Oublier() { FServeur = nullptr; }
  // The connection went with its windows.
  void Vider() { FDescriptions.clear(); }

 private:
  struct TDescription {
    TKVPatienceOptions Options;
    String Titre;
  };
  // Nil for a handle the server never made here (ignored).
  TRef<IProgression> Fenetre(int32_t AObjet) {
    TRef<IProgression> p;
    if (FServeur) FServeur->TryGetProgression(GuidProgressionServeur(AObjet), p);
    return p;
  }
  TGestionServeurAdministreSignale* FServeur;  // not counted
  // Options and title by the server's own handle. The windows themselves are in the server object,
  // under the key that GuidProgressionServeur derives from the same handle.
  std::map<int32_t, TDescription> FDescriptions;
};

// Subscribes (or unsubscribes) the server's notification subscribers on a multiple-invoker manager.
void AbonnerNotifications(TGestionnaireInvocateursMultiples* AGestionnaire, bool AAbonner,
                          INotifieurCSAdministrationApplicatifServeur* AAdministration, IAbonneClientSvcMaj* ASvcMaj,
                          IFabriqueProgressionAsync* AProgression) {
  if (!AGestionnaire) return;
  // Both branches must name the same interfaces. One added only to the first would stay subscribed
  // after the disconnection.
  if (AAbonner) {
    AGestionnaire->GetInvocateur<INotifieurCSAdministrationApplicatifServeur>()->Abonner(AAdministration, false);
    AGestionnaire->GetInvocateur<IAbonneClientSvcMaj>()->Abonner(ASvcMaj, false);
    AGestionnaire->GetInvocateur<IFabriqueProgressionAsync>()->Abonner(AProgression, false);
  } else {
    AGestionnaire->GetInvocateur<INotifieurCSAdministrationApplicatifServeur>()->Desabonner(AAdministration);
    AGestionnaire->GetInvocateur<IAbonneClientSvcMaj>()->Desabonner(ASvcMaj);
    AGestionnaire->GetInvocateur<IFabriqueProgressionAsync>()->Desabonner(AProgression);
  }
}

// The server's interlocutor on our side: the image with the main-connection role.
TRef<IInterlocuteur> ImagePrincipale(IInterlocuteur* AInterlocuteur) {
  // Gives the first matching image in list order, or nil when there is no interlocutor or no such
  // image. SurveillerConnexion reads nil as "not connected".
  if (!AInterlocuteur) return nullptr;
  for (const auto& i : AInterlocuteur->GetInterlocuteursConnectes())
    if (i->EstImage() && RolesContiennent(i->GetFonctions(), CRoleConnexionPrincipaleServeur)) return i;
  return nullptr;
}
}  // namespace

// Registers the dispatchers of the interfaces used across the connection, among them the three
// notification interfaces that AbonnerNotifications subscribes to.
void DemarrerServeursAdministres() {
  AjouterInterfaceInvocable(Dispatcheur_IServiceAdministrationApplicatifServeur());
  AjouterInterfaceInvocable(Dispatcheur_INotifieurCSAdministrationApplicatifServeur());
  AjouterInterfaceInvocable(Dispatcheur_IServiceInfosServeur());
  AjouterInterfaceInvocable(Dispatcheur_IServiceFournisseurJournalEvenements());
  AjouterInterfaceInvocable(Dispatcheur_IAbonneClientSvcMaj());
  AjouterInterfaceInvocable(Dispatcheur_IServiceASConfigMaj());
  AjouterInterfaceInvocable(Dispatcheur_IFabriqueProgressionAsync());
  DeclarerServicesRelais();
}

TGUID GuidProgressionServeur(int32_t AObjet) {
  TGUID g = TGUID::Lire(u"{00000000-6D1B-4C2A-9E57-3F80A4B6C2D1}");
  // The handle replaces the first 32 bits of a fixed GUID, so different handles give different
  // keys: 1 gives {00000001-6D1B-...}, and -1 becomes {FFFFFFFF-6D1B-...} through the unsigned
  // conversion.
  g.D1 = static_cast<uint32_t>(AObjet);
  return g;
}

// The waiting window gives way while one of the server's progress windows is displayed, so that
// the two do not cover each other; without a server nothing holds it back.
bool TPatienceInterlocuteurAS::PeutAfficher() { return !FServeur || !FServeur->ProgressionAffichee(); }

// --- End points

TRef<IPointDAttacheCanauxCommunication> TInstanciateurPointDAttacheTubeNomme::CreerPointDAttache() {
  using namespace ModesTubes;
  return TRef<IPointDAttacheCanauxCommunication>(
      NouveauRef<TPointDAttacheClientTubeNomme>(true, FNomTube, GENERIC_READ | GENERIC_WRITE, 0));
}

TRef<IPointDAttacheCanauxCommunication> TInstanciateurPointDAttacheSocket::CreerPointDAttache() {
  return TRef<IPointDAttacheCanauxCommunication>(NouveauRef<TPointDAttacheClientSocket>(true, FAdresse));
}

// --- Reconnection

bool TServiceReconnexionServeurAdministre::Executer() {
  // Runs when the application is idle. Each pass first polls for the arrival or departure of the
  // server's image, then makes a new attempt if the interval has elapsed. Once the server has been
  // forgotten, a pass does nothing.
  if (!FServeur) return true;
  FServeur->SurveillerConnexion();
  // Both conditions are tested after the polling because it can change them: a connection to a
  // newer server makes VerifierCompatibilite turn this service off.
  if (!FServeur || !GetActif()) return true;
  const int64_t LMaintenant = FServeur->Horloge();
  // The first attempt was made at creation: the next one comes an interval after the first run.
  if (FProchaineTentative == 0) FProchaineTentative = LMaintenant + CIntervalleReconnexion;
  if (LMaintenant >= FProchaineTentative) {
    // The next due time is set before the attempt, so an attempt that throws also waits a full
    // interval. It counts from the actual run: with an interval of 100, a first run at 1000 sets
    // 1100; if the next pass comes at 1130, the attempt is made then and the following one is due
    // at 1230. Missed intervals are not made up.
    FProchaineTentative = LMaintenant + CIntervalleReconnexion;
    if (!FServeur->GetActualisation()->GetActif()) TServiceControlManager::NouveauCycle();
    // No connection test is needed here: Reconnecter returns at once when a server is connected.
    FServeur->Reconnecter();
  }
  return true;
}

// --- The server

TGestionServeurAdministreSignale::TGestionServeurAdministreSignale(
    IInstanciateurPointDAttache* AInstanciateurPointDAttache, uint8_t AGenreContexte, String AIdentifiant,
    IVerrouillageAdministrationAuthentification* AVerrouillage, IGestionTraitementDiffere* AGestionTraitementDiffere,
    IInformationApplication* AInformationConsole, bool ACreationSuperAdministrateur, String AImage, String AImage64,
    TypeGenreApplicationOrvik AGenre, IAttente* AAttente, IInterface* AParamInterlocuteur,
    IClientSvcMajSecondaire* AClientSvcMaj)
    : TGestionServeurAdministre(AVerrouillage, AGestionTraitementDiffere, AInformationConsole,
                                ACreationSuperAdministrateur, std::move(AImage), std::move(AImage64), AGenre, AAttente),
      FIdentifiant(std::move(AIdentifiant)) {
  (void)AParamInterlocuteur;  // our interlocutors take no creation parameter
  FServiceReconnexion = NouveauRef<TServiceReconnexionServeurAdministre>(this);
  TServicesApplication::Ajouter(FServiceReconnexion.Get(), dsiIdle, psiIndifferent, true);
  FPatience = NouveauRef<TPatienceInterlocuteurAS>(this);
  // The order follows the dependencies: the factory takes the waiting window, the connector takes
  // the factory and the end point, and the interlocutor takes the connector.
  FFabrique = NouveauRef<TFabriqueInvocateursInterlocuteurs>(CTypeClientConsole, AAttente, FPatience.Get());
  TRef<IPointDAttacheCanauxCommunication> LPointDAttache;
  if (AInstanciateurPointDAttache) {
    FLocal = AInstanciateurPointDAttache->EstLocal();
    LPointDAttache = AInstanciateurPointDAttache->CreerPointDAttache();
  }
  // A local server keeps no update client, so VerifierCompatibilite can refuse its version but
  // schedules no update for it.
  if (!FLocal) FClientSvcMaj = TRef(AClientSvcMaj);
  // Without an instantiator the end point is nil. The connector is still made, and Reconnecter
  // then gives up before trying to open anything.
  FConnecteur = NouveauRef<TConnecteurServiceCommunication>(true, LPointDAttache.Get(), AAttente, FFabrique.Get(),
                                                            CGenreConnecteurServeurAdministre);
  FInterlocuteur = CreerInterlocuteurServiceCommunication(CFonctionsConsoleServeurAdministre, FConnecteur.Get());
  FAbonneInterlocuteur = NouveauRef<TAbonneInterlocuteurClient>(this);
  // Subscribed before AfterConstruction makes the first attempt, so that the events of that
  // attempt are heard.
  FInterlocuteur->GetAbonnes()->Abonner(FAbonneInterlocuteur.Get());
  if (!FIdentifiant.empty())
    CreerContexteExecution(FContexteExecution, u"Serveur", AGenreContexte, FIdentifiant, false, false);
  FDossierSpecial = NouveauRef<TDossierSpecial>(FInformationApplication.Get(), FContexteExecution.Get(), nullptr);
  FDossiersPrets = true;
  FAbonneSvcMaj = NouveauRef<TAbonneClientSvcMajServeurAdministre>(this);
  FAbonneProgression = NouveauRef<TAbonneNotificationsProgression>(this);
  FAbonneAdministrationApplicatif = NouveauRef<TAbonneAdministrationApplicatifServeur>(this);
  // These subscriptions are on our own interlocutor and last as long as the server object.
  // SurConnexion subscribes the same three objects on the server's image, for the length of one
  // connection.
  AbonnerNotifications(FInterlocuteur->GetGestionnaireInvocateursMultiples(), true,
                       FAbonneAdministrationApplicatif.Get(), FAbonneSvcMaj.Get(), FAbonneProgression.Get());
  EnregistrerExtension<TGestionASMessagesServeur>(NouveauRef<TGestionASMessagesServeur>(this, FInterlocuteur.Get()),
                                                  false, false);
  FActionArretApplication.IndexGroupe = 40;
  FActionArretApplication.SurMiseAJour = [this] { ActionArretApplicationMiseAJour(); };
  FActionArretApplication.SurExecution = [this] { ActionArretApplicationExecuter(); };
  FActionServiceWindows.IndexGroupe = 41;
  FActionServiceWindows.SurMiseAJour = [this] { ActionServiceWindowsMiseAJour(); };
  FActionServiceWindows.SurExecution = [this] { ActionServiceWindowsExecuter(); };
  // The state of the server's system service is asked afresh at each refresh (and each reconnection
  // attempt while the refresh is off): the answers are kept for one cycle only.
  GetActualisation()->AvantActualisation = [] { TServiceControlManager::NouveauCycle(); };
}

void TGestionServeurAdministreSignale::AfterConstruction() {
  TGestionServeurAdministre::AfterConstruction();
  // Kept out of the constructor: an immediate connection runs SurConnexion, which leads to state
  // that the concrete class computes, such as GetEtatConnecte.
  Reconnecter();
}

void TGestionServeurAdministreSignale::BeforeDestruction() {
  // The teardown is cut into separate SansLever steps, so that a failure in one still lets the
  // following ones run. The reconnection service goes first; otherwise an idle pass could reopen
  // the connection in the middle of the teardown.
  SansLever("TGestionServeurAdministreSignale reconnexion", [&] {
    if (FServiceReconnexion) {
      FServiceReconnexion->Oublier();
      TServicesApplication::Enlever(FServiceReconnexion.Get());
    }
  });
  SansLever("TGestionServeurAdministreSignale abonnes", [&] {
    if (FPatience) FPatience->Oublier();
    // This return leaves the lambda, not the method: the later steps still run.
    if (!FInterlocuteur) return;
    static_cast<TAbonneAdministrationApplicatifServeur*>(FAbonneAdministrationApplicatif.Get())->Oublier();
    static_cast<TAbonneClientSvcMajServeurAdministre*>(FAbonneSvcMaj.Get())->Oublier();
    static_cast<TAbonneNotificationsProgression*>(FAbonneProgression.Get())->Oublier();
    AbonnerNotifications(FInterlocuteur->GetGestionnaireInvocateursMultiples(), false,
                         FAbonneAdministrationApplicatif.Get(), FAbonneSvcMaj.Get(), FAbonneProgression.Get());
  });
  SansLever("TGestionServeurAdministreSignale messages", [&] {
    if (TGestionASMessagesServeur* m = GetExtension<TGestionASMessagesServeur>()) m->Desabonner();
  });
  SansLever("TGestionServeurAdministreSignale fermeture", [&] {
    // The subscriber forgets the server before the connector closes, so the closing does not come
    // back as a SurDeconnexion call on an object that is being destroyed.
    if (FAbonneInterlocuteur) static_cast<TAbonneInterlocuteurClient*>(FAbonneInterlocuteur.Get())->Oublier();
    if (FConnecteur) FConnecteur->SetActif(false);
    if (FInterlocuteur) {
      FInterlocuteur->SetConnecte(false);
      FInterlocuteur->GetAbonnes()->Desabonner(FAbonneInterlocuteur.Get());
    }
  });
  TGestionServeurAdministre::BeforeDestruction();
}

TGestionServeurAdministreSignale::~TGestionServeurAdministreSignale() {
  SansLever("~TGestionServeurAdministreSignale", [&] {
    // References are released from user to provider: the interlocutors first, then the end point,
    // and the connector last.
    FInterlocuteurConnecte = nullptr;
    FInterlocuteur = nullptr;
    if (FConnecteur) FConnecteur->SetPointDAttache(nullptr);
    FConnecteur = nullptr;
  });
}

void TGestionServeurAdministreSignale::Reconnecter() {
  // Nothing can be opened without an end point, and a connection already in place must not be cut
  // by the periodic attempts.
  if (!FConnecteur || !FConnecteur->GetPointDAttache()) return;
  if (FInterlocuteurConnecte) return;
  try {
    // A service still active without a connection opened nothing in its cycle: a new cycle.
    if (FConnecteur->GetActif()) FConnecteur->SetActif(false);
    FConnecteur->SetActif(true);
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // The message is kept and not raised, because a server that cannot be reached is an ordinary
    // case and the next attempt follows at the interval. Grave exceptions have already gone on.
    FDerniereErreur = e.Message();
  }
  // Looks for the image straight away, after a failed attempt too, so that a connection opened
  // just above is taken up without waiting for the next idle pass.
  SurveillerConnexion();
}

void TGestionServeurAdministreSignale::SurveillerConnexion() {
  // The server's image as the interlocutor lists it now: its arrival and departure are the
  // connection events, whether or not a notice of the stack told them already.
  TRef<IInterlocuteur> i = ImagePrincipale(FInterlocuteur.Get());
  // Equal pointers mean no change, and two nils mean still disconnected.
  if (i.Get() == FInterlocuteurConnecte.Get()) return;
  // When one image has replaced another, the old one is closed down first. SurDeconnexion clears
  // FInterlocuteurConnecte, and SurConnexion then starts from a disconnected state.
  if (FInterlocuteurConnecte) SurDeconnexion(FInterlocuteurConnecte.Get());
  // A refused image can stay listed until its connection is closed. Without this test each idle
  // pass would check it again and queue another closing. An image from a later connection is a
  // different object and is checked afresh.
  if (i && i.Get() != FImageRefusee.Get()) {
    try {
      SurConnexion(i.Get());
    } catch (const EAbort&) {
      // An incompatible server: its connection is being closed.
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
      FDerniereErreur = e.Message();
    }
  }
}

bool TGestionServeurAdministreSignale::EstServiceWindowsInstalle() {
  return TServiceControlManager::ServiceNTEstInstalle(FIdentifiantServiceWindows);
}

bool TGestionServeurAdministreSignale::EstServiceWindowsDemarre() {
  return TServiceControlManager::EtatDuServiceNT(FIdentifiantServiceWindows) == 4;
}

// With a connection, the concrete class decides through GetEtatConnecte. Without one, the result
// tells whether the system service is installed; an empty service identifier counts as not
// installed, without asking the service manager.
uint8_t TGestionServeurAdministreSignale::GetEtat() {
  uint8_t LEtat;
  if (FInterlocuteurConnecte)
    LEtat = GetEtatConnecte();
  else
    LEtat = !FIdentifiantServiceWindows.empty() && EstServiceWindowsInstalle() ? CEtatServeurServiceInstalle
                                                                               : CEtatServeurEteint;
  return NoterEtat(LEtat);
}

bool TGestionServeurAdministreSignale::EstServiceDisponible(const TGUID& AGuid) {
  return FInterlocuteurConnecte && FInterlocuteurConnecte->GetListeProxies()->ProxyRecense(AGuid);
}

bool TGestionServeurAdministreSignale::TryGetService(const TGUID& AGuid, TRef<IInterface>& AService) {
  // Cleared first, so that a caller who gets false for want of a connection is not left with the
  // reference it passed in.
  AService = nullptr;
  if (!FInterlocuteurConnecte) return false;
  return FInterlocuteurConnecte->GetListeProxies()->TryGetServiceDeGuid(AGuid, AService);
}

// The connected server itself comes first, then the interlocutors it lists, in their order. One
// shared bit with ARoles is enough, and nil means that there is no connection or no match.
TRef<IInterlocuteur> TGestionServeurAdministreSignale::GetInterlocuteurDeRole(int32_t ARoles) {
  if (!FInterlocuteurConnecte) return nullptr;
  if (RolesContiennent(FInterlocuteurConnecte->GetFonctions(), ARoles)) return FInterlocuteurConnecte;
  for (const auto& i : FInterlocuteurConnecte->GetInterlocuteursConnectes())
    if (RolesContiennent(i->GetFonctions(), ARoles)) return i;
  return nullptr;
}

String TGestionServeurAdministreSignale::GetLibelle() {
  String r = TGestionServeurAdministre::GetLibelle();
  if (!FIdentifiantServiceWindows.empty())
    r += u"\r\n" + Format(ChargerRessource(SServiceWindowsAssocie), {FIdentifiantServiceWindows});
  return r;
}

String TGestionServeurAdministreSignale::GetTitre() {
  if (FLocal) return FInformationConsole->GetLibelle(0, 2) + FInformationApplication->GetLibelle(4, 25);
  return FInformationConsole->GetLibelle(4, 18) + u" / " + FAdresse + u" - " +
         FInformationApplication->GetLibelle(4, 18);
}

void TGestionServeurAdministreSignale::Verrouiller(bool AVerrouiller) {
  TGestionServeurAdministre::Verrouiller(AVerrouiller);
  // Locking forgets the session: the channel goes back to the control cipher.
  if (AVerrouiller && FInterlocuteurConnecte) ChangerCleChiffrementCanal(FInterlocuteurConnecte.Get(), TBytes());
}

// Returns true for the same application at an equal reduced version. A nil description, another
// application, or an older or newer server gives false and leaves the message in FDerniereErreur.
// It also acts on the way: a newer server stops the periodic attempts, and a remote server can
// cause an update to be queued.
bool TGestionServeurAdministreSignale::VerifierCompatibilite(IInformationApplication* AInformation) {
  const String LMessage =
      Format(ChargerRessource(SApplicationsIncompatibles),
             {FInformationConsole->GetLibelle(4, 2), AInformation ? AInformation->GetLibelle(4, 2) : String()});
  if (!AInformation || !SontMemesApplications(AInformation, FInformationAttendue.Get(), 2)) {
    FDerniereErreur = LMessage;
    return false;
  }
  const TypeVersion Vc = TypeVersion::Create(FInformationAttendue->GetVersion(), 3);
  const TypeVersion Vs = TypeVersion::Create(AInformation->GetVersion(), 3);
  // An older server is refused, but the attempts go on, so a server updated later can still be
  // accepted.
  if (Vc > Vs) {
    FDerniereErreur = LMessage;
    return false;
  }
  // Vs is at least Vc from here on, so r false means a newer server.
  const bool r = Vs == Vc;
  if (!r) {
    // A newer server: no use retrying until the console is updated.
    FDerniereErreur = LMessage;
    if (FServiceReconnexion) FServiceReconnexion->SetActif(false);
  }
  // The update client aims at the server's version when it aims lower.
  const TypeVersion LVersionServeur = AInformation->GetVersion();
  // Compares the server's full version, not the reduced Vs, so a server that is accepted (r true)
  // can also lead to an update.
  if (FClientSvcMaj && FClientSvcMaj->GetMeilleureVersion() < LVersionServeur) {
    // Raised before the task is queued: a later check against the same version then finds nothing
    // higher and queues no second task. The task's Executer also relies on this value.
    FClientSvcMaj->SetMeilleureVersion(LVersionServeur);
    if (FGestionTraitementDiffere) {
      TRef<ITraitementDiffere> t(NouveauRef<TTraitementDiffereMiseAJour>(LVersionServeur, FClientSvcMaj.Get(), r));
      FGestionTraitementDiffere->Ajouter(t, true);
    }
  }
  return r;
}

// AInformation must not be nil, since its name is read for the caption. SurConnexion calls this
// after VerifierCompatibilite, which refuses a nil description.
void TGestionServeurAdministreSignale::AffecterInformationServeur(IInformationApplication* AInformation) {
  FInformationApplication = TRef(AInformation);
  FActionArretApplication.Libelle = Format(ChargerRessource(SArreterApplication), {AInformation->GetNomApplication()});
}

// Sorts an arriving interlocutor by role. One that carries the main connection or a host
// description is checked first and may be refused. Then the first matching role applies: main
// connection, ready user base, or secondary connection. Later roles of the same interlocutor are
// not looked at.
void TGestionServeurAdministreSignale::SurConnexion(IInterlocuteur* AInterlocuteur) {
  if (!AInterlocuteur) return;
  const int32_t LRoles = AInterlocuteur->GetFonctions();
  // A local server's host description is checked as a remote one's: the local-server list, which the server
  // applications write, says what should answer on the pipe, not what does.
  if (RolesContiennent(LRoles, CRoleConnexionPrincipaleServeur | CRoleDescriptionHote)) {
    TRef<IInformationApplication> LInfo = LireDocumentHoteApplication(AInterlocuteur->GetDocumentInterlocuteur());
    if (!VerifierCompatibilite(LInfo.Get())) {
      // Refused: the connection ends, from the main loop (not inside the stack's delivery).
      FImageRefusee = TRef(AInterlocuteur);
      // The callback captures its own counted reference to the connector and not this, so it can
      // still run if the server object is destroyed before the main loop reaches it.
      TRef<IConnecteurServiceCommunication> c = FConnecteur;
      if (FGestionTraitementDiffere) FGestionTraitementDiffere->AjouterCallback([c] { c->SetActif(false); }, false);
      // Abandons the rest of the set-up. Both callers, the event subscriber and
      // SurveillerConnexion, catch EAbort, and the reason stays in FDerniereErreur.
      throw EAbort(ChargerRessource(SServeurIncompatible));
    }
    FImageRefusee = nullptr;
    // A local server keeps the information of its list entry (the manager's).
    if (!FLocal) AffecterInformationServeur(LInfo.Get());
  }
  if (RolesContiennent(LRoles, CRoleConnexionPrincipaleServeur)) {
    // One arrival can be told twice, by the stack's event and by the polling. The second call must
    // do nothing, or the subscriptions and the locking would be repeated.
    if (FInterlocuteurConnecte.Get() == AInterlocuteur) return;
    // Set before the proxies are loaded, so that it is in place for the calls made through them.
    // The three role branches share the same FMemorisationJeton, which SurDeconnexion empties when
    // the main connection ends.
    AInterlocuteur->SetContexteSerialisationParent(
        TRef<IContexteSerialisation>(NouveauRef<TContexteSerialisationMemorisationJeton>(FMemorisationJeton.Get()))
            .Get());
    // The server's notifications reach this server object's subscribers.
    AbonnerNotifications(AInterlocuteur->GetGestionnaireInvocateursMultiples(), true,
                         FAbonneAdministrationApplicatif.Get(), FAbonneSvcMaj.Get(), FAbonneProgression.Get());
    AInterlocuteur->ChargerProxies(FInterlocuteur->GetGestionnaireInvocateursMultiples());
    // The locking comes before FInterlocuteurConnecte is set and before the refresh starts, so a
    // new connection begins locked. A lock manager that supports IVerrouillageAdminAS is told
    // about this entity; otherwise the server locks itself.
    TRef<IVerrouillageAdminAS> LVerrouillage = Supports<IVerrouillageAdminAS>(FVerrouillage.Get());
    if (LVerrouillage)
      LVerrouillage->ChangerVerrouillageEntite(this, true);
    else
      Verrouiller(true);
    // Set before the refresh and the notification, because both lead to GetEtat and the service
    // lookups, which treat a nil field as "not connected".
    FInterlocuteurConnecte = TRef(AInterlocuteur);
    SetActualisationActive(true);
    ForcerActualisation();
    NotifierChangementEtat();
    // Deferred because the task calls the server's authentication service, while this method may
    // be running inside the stack's delivery of the event.
    if (FGestionTraitementDiffere) {
      TRef<ITraitementDiffere> t(NouveauRef<TTraitementDiffereGestionAuthentificationSpecialHebergement>(this));
      FGestionTraitementDiffere->Ajouter(t, true);
    }
  } else if (RolesContiennent(LRoles, CRoleBaseUtilisateursPrete)) {
    // A failure here does not disturb the main connection: an ordinary exception is dropped, and
    // the login subscribers are then not told that the user base is ready.
    try {
      AInterlocuteur->SetContexteSerialisationParent(
          TRef<IContexteSerialisation>(NouveauRef<TContexteSerialisationMemorisationJeton>(FMemorisationJeton.Get()))
              .Get());
      AInterlocuteur->ChargerProxies(nullptr);
      FAbonnesLogin.Diffuser([](IAbonneEvenementLoginServeurAdministre& a) { a.SurServeurBaseUtilisateursPret(); });
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
    }
  } else if (RolesContiennent(LRoles, CRoleConnexionSecondaire)) {
    AInterlocuteur->SetContexteSerialisationParent(
        TRef<IContexteSerialisation>(NouveauRef<TContexteSerialisationMemorisationJeton>(FMemorisationJeton.Get()))
            .Get());
    AInterlocuteur->ChargerProxies(nullptr);
  }
}

void TGestionServeurAdministreSignale::SurDeconnexion(IInterlocuteur* AInterlocuteur) {
  if (!AInterlocuteur) return;
  const int32_t LRoles = AInterlocuteur->GetFonctions();
  if (RolesContiennent(LRoles, CRoleConnexionPrincipaleServeur)) {
    // An image that was refused, or whose departure has already been handled, is not the connected
    // one and has nothing to undo.
    if (FInterlocuteurConnecte.Get() != AInterlocuteur) return;
    // Done under SansLever because the connection may already be dead: a failure here must not
    // keep the state below from being cleared.
    SansLever("SurDeconnexion proxies", [&] {
      AbonnerNotifications(AInterlocuteur->GetGestionnaireInvocateursMultiples(), false,
                           FAbonneAdministrationApplicatif.Get(), FAbonneSvcMaj.Get(), FAbonneProgression.Get());
      AInterlocuteur->LibererProxies(FInterlocuteur->GetGestionnaireInvocateursMultiples());
    });
    FModeDeverrouillageHebergement = MDSH_Aucun;
    // The windows of a connection go with it.
    LibererProgressions();
    if (FAbonneProgression) static_cast<TAbonneNotificationsProgression*>(FAbonneProgression.Get())->Vider();
    // The refresh stops while the field is still set, and the subscribers are notified after it is
    // cleared, so they find the state of a server without a connection.
    SetActualisationActive(false);
    FInterlocuteurConnecte = nullptr;
    // Undoes the locking made in SurConnexion by the same route: through the lock manager when it
    // supports the interface, otherwise on the server's own flag.
    TRef<IVerrouillageAdminAS> LVerrouillage = Supports<IVerrouillageAdminAS>(FVerrouillage.Get());
    if (LVerrouillage)
      LVerrouillage->ChangerVerrouillageEntite(this, false);
    else
      FVerrouille = false;
    NotifierChangementEtat();
    // The token belongs to the connection that has ended; kept, it would be used on the next one.
    FMemorisationJeton->OublierJeton();
  } else if (RolesContiennent(LRoles, CRoleBaseUtilisateursPrete)) {
    // Losing the user base locks the console again but leaves the main connection and its proxies
    // in place.
    if (FVerrouillage) FVerrouillage->SetVerrouille(true);
  }
}

void TGestionServeurAdministreSignale::ActionArretApplicationMiseAJour() {
  // Offered for a connected local server whose system service is not started. A started service is
  // stopped through the system-service command instead.
  FActionArretApplication.Visible = FLocal && EstConnecte() && !EstServiceWindowsDemarre();
  FActionArretApplication.Actif = EstAccessible();
}

void TGestionServeurAdministreSignale::ActionArretApplicationExecuter() {
  // The right is read after the unlocking, so that it is that of the user who has just logged in.
  // No right at all counts as a refusal.
  if (!Deverrouiller()) return;
  TRef<IDroitAdministrationServeur> d = GetDroitAdministrationServeur();
  if (d && d->PeutArreterServeur())
    ArreterApplication();
  else
    InformerOuLever(ChargerRessource(SDroitsInsuffisants));
}

// The step numbers mirror the branches of ActionServiceWindowsExecuter: 2 when the service is
// started and would be stopped, 1 when it is installed and would be started, 0 when it would be
// installed. The order of the tests must stay the same in both methods, or the caption would
// announce another action.
void TGestionServeurAdministreSignale::ActionServiceWindowsMiseAJour() {
  if (!FLocal) {
    FActionServiceWindows.Visible = false;
    return;
  }
  FActionServiceWindows.Visible = true;
  if (EstServiceWindowsDemarre()) {
    FActionServiceWindows.Libelle = GetLibelleActionServiceWindows(2);
    // A started service can be stopped from here once the server reports CEtatServeurArrete; in
    // another state the command is greyed.
    FActionServiceWindows.Actif = GetEtat() == CEtatServeurArrete;
  } else if (EstServiceWindowsInstalle()) {
    FActionServiceWindows.Libelle = GetLibelleActionServiceWindows(1);
    // A connection while the service is not started means that the application is already running
    // by itself, so starting the service is not offered.
    FActionServiceWindows.Actif = !EstConnecte();
  } else {
    FActionServiceWindows.Libelle = GetLibelleActionServiceWindows(0);
  }
}

void TGestionServeurAdministreSignale::ActionServiceWindowsExecuter() {
  if (EstServiceWindowsDemarre()) {
    if (!Deverrouiller()) return;
    TRef<IDroitAdministrationServeur> d = GetDroitAdministrationServeur();
    if (!d || !d->PeutArreterServeur()) {
      InformerOuLever(ChargerRessource(SDroitsInsuffisants));
      return;
    }
    // The refresh stops and the console locks before the service is asked to stop, so that no
    // periodic refresh calls a server that is going down.
    SetActualisationActive(false);
    if (FVerrouillage) FVerrouillage->SetVerrouille(true);
    ArreterServiceWindows(FIdentifiantServiceWindows, false, false);
  } else if (EstServiceWindowsInstalle()) {
    DemarrerServiceWindows(FIdentifiantServiceWindows, false, false);
  } else {
    InstallerServiceWindows();
  }
  // Reached after a stop, a start or an installation, but not after a refused unlocking or a
  // missing right, where nothing has changed.
  ForcerActualisation();
}

void TGestionServeurAdministreSignale::InstallerServiceWindows() {
  TRef<IParametresServicesNT> p = GetParametresServiceWindows();
  // The executable's path is checked before the service is registered, and a refusal throws with
  // nothing installed. Without parameters the path is empty and goes through the same check.
  // FVerificationExecutable, when set, replaces the default check, which works from the console's
  // installation prefix.
  const String LExecutable = p ? p->GetExecutable() : String();
  const bool LDeConfiance =
      FVerificationExecutable
          ? FVerificationExecutable(LExecutable)
          : ExecutableServeurDeConfiance(LExecutable, PrefixeInstallationConsole(TPath::CheminExecutable()));
  if (!LDeConfiance) throw Exception(ChargerRessource(SAucunExecutableCompatible));
  ::InstallerServiceWindows(p.Get(), FInformationApplication ? FInformationApplication->GetNomApplication() : String(),
                            false, true, true);
}

void TGestionServeurAdministreSignale::TerminerApplicationPourMaj() { TBoucleApplication::Terminer(); }

// --- Update to a newer server's version

void TTraitementDiffereMiseAJour::Executer() {
  // A higher best version means that a newer server was seen after this task was queued: with
  // FVersion 5.2 and a best version of 5.3, this task does nothing and leaves the update to the
  // one queued for 5.3. An equal version goes on, as VerifierCompatibilite raised the best version
  // to FVersion before queuing.
  if (FClientSvcMaj->GetMeilleureVersion() > FVersion || TBoucleApplication::Termine()) return;
  FClientSvcMaj->MettreAJourVersVersion(FVersion, FVersionIdentique, true);
}

// --- Hosting unlock mode

void TTraitementDiffereGestionAuthentificationSpecialHebergement::ExecuterSurEntite() {
  // The cast gives nil for a missing entity or one of another class, and the task then ends
  // without effect.
  auto* s = dynamic_cast<TGestionServeurAdministreSignale*>(GetEntite());
  if (!s) return;
  // This default stands when the service is not available or its call fails. The mode is set in
  // those cases too, so a failed query leaves no earlier mode behind.
  TypeModeDeverrouillageSpecialHebergement LMode = MDSH_Aucun;
  try {
    TRef<IServiceASAuthentification> a;
    if (s->TryGetServiceASAuthentification(a)) LMode = a->GetModeDeverrouillageSpecialHebergement();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
  }
  s->SetModeDeverrouillageHebergement(LMode);
}
