/*
 * Keeps the dictionary of administered servers, filled from one of three sources: a single server
 * given at start, the active list of remote servers, or the local servers read from persistence. A
 * remote name is resolved on the thread pool; the answer goes through a locked queue to an idle
 * service, which matches it to its server by request number, sets the address on the server's end
 * point and asks it to reconnect. The dictionary and the resolution states belong to the main
 * thread, and workers touch the shared queue only. On destruction the sources of events are cut
 * before the servers are released.
 */
#include "ImplGestionServeursAdministres.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <mutex>

#include "application/ApplicationOrvikVcl.h"
#include "application/InformationApplicationOrvik.h"
#include "base/AfficherSaufGrave.h"
#include "base/Attente.h"
#include "base/BoucleApplication.h"
#include "base/ChaineRessource.h"
#include "base/Format.h"
#include "base/Guid.h"
#include "base/KVTickCount.h"
#include "base/ServicesApplication.h"
#include "base/SortieDePortee.h"
#include "platform/PortCompletion.h"
#include "platform/ReserveThreads.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/ExecutablesServeursLocaux.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "servers/GestionnaireServicesSysteme.h"
#include "servers/PersistanceInfosServeursAdministres.h"
#include "system/KVPath.h"

// ---- The resolutions in flight, shared with the worker threads

struct TResolutionsServeurs {
  // Carries either addresses or an error text: the worker clears the addresses before it writes an
  // error. Demande ties the answer to the state that asked, so answers may come back in any order.
  struct TResultat {
    uint64_t Demande = 0;
    TypeTableauAdressesWinsock Adresses;
    String Erreur;
  };
  // Guards both Resultats and Reveil. The workers hold the structure through a shared pointer, so
  // it outlives the manager while a resolution is still blocked.
  std::mutex Verrou;
  std::deque<TResultat> Resultats;
  IAttente* Reveil = nullptr;  // the main thread's wait; nil once the manager goes

  void Deposer(TResultat&& AResultat) {
    std::lock_guard<std::mutex> l(Verrou);
    Resultats.push_back(std::move(AResultat));
    // Called with the lock held: BeforeDestruction clears Reveil under the same lock, so the wait
    // cannot be withdrawn in the middle of this call.
    if (Reveil) Reveil->Reveiller(this);
    // The loop is woken as well, because outside a wait it is the idle service that collects the
    // answer.
    TBoucleApplication::Reveiller();
  }
  std::deque<TResultat> Prendre() {
    std::lock_guard<std::mutex> l(Verrou);
    // Takes the whole queue at once, so the lock is not held while the answers are handled. An
    // answer put back or deposited meanwhile lands in the new queue and is seen at the next call,
    // not in the current pass.
    return std::exchange(Resultats, {});
  }
};

// A remote server's TCP end point whose address the manager sets once the name is resolved
// and changes to try another address. Each cycle of the connector dials the address set when
// the cycle starts; without an address nothing is dialled and the opening fails at once.
class TPointDAttacheClientSocketResolu : public TImplemente<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheClientSocketResolu() : TImplemente(true) {}
  // Main thread; nil: no address. The end points are made, counted and released on the main
  // thread only; the communication thread calls the one of its cycle through a plain pointer.
  void SetAdresse(const TypeAdresseWinsock* AAdresse) {
    // The new end point is built before the lock is taken. The old ones are moved to an array
    // declared before the lock guard, hence destroyed after it, so the communication thread does
    // not wait for either.
    TRef<TPointDAttacheClientSocket> LNouveau;
    if (AAdresse) LNouveau = NouveauRef<TPointDAttacheClientSocket>(true, *AAdresse);
    TRef<TPointDAttacheClientSocket> LLiberes[2];  // released once the lock is left
    std::lock_guard<std::mutex> l(FVerrou);
    // The end point of the cycle running now stays alive until another cycle starts.
    if (FEnCours.Get() != FCycle) LLiberes[0] = std::move(FEnCours);
    // FCycle is a plain pointer, so its end point must stay held by one of the two references.
    // Example: a cycle runs on A and B is set: A moves to FEnCours and B becomes FProchain. If C
    // is then set, A stays and B, which no cycle used, is released. Once a cycle has started on C,
    // setting D releases A and keeps C in FEnCours.
    if (FProchain.Get() == FCycle)
      FEnCours = std::move(FProchain);
    else
      LLiberes[1] = std::move(FProchain);
    FProchain = std::move(LNouveau);
  }
  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool AValeur) override { FVerrouille = AValeur; }
  // The start of a cycle is the only place where FCycle changes, so an address set in mid-cycle
  // has no effect until the next one. Without an address it still returns 0 and leaves the failure
  // to OuvrirCanal.
  int32_t Initialiser(TPortCompletion* APortTerminaison) override {
    std::lock_guard<std::mutex> l(FVerrou);
    FCycle = FProchain.Get();
    return FCycle ? FCycle->Initialiser(APortTerminaison) : 0;
  }
  // FCycle is left as it is: the end point remains held until another cycle has started and
  // SetAdresse is called again.
  int32_t Finaliser() override {
    std::lock_guard<std::mutex> l(FVerrou);
    return FCycle ? FCycle->Finaliser() : 0;
  }
  int32_t OuvrirCanal(TPortCompletion* APortTerminaison, OVERLAPPED* APtrOverlapped, uint8_t* ATampon,
                      TypeCanal& ACanal) override {
    std::lock_guard<std::mutex> l(FVerrou);
    // "Destination address required": the error a cycle gets while the name is unresolved or its
    // resolution has failed.
    if (!FCycle) return CodeDepuisErrno(EDESTADDRREQ);
    return FCycle->OuvrirCanal(APortTerminaison, APtrOverlapped, ATampon, ACanal);
  }
  bool DecrireCanal(TypeCanal ACanal, String& ADescription) override {
    std::lock_guard<std::mutex> l(FVerrou);
    return FCycle && FCycle->DecrireCanal(ACanal, ADescription);
  }
  int32_t FermerCanal(TypeCanal ACanal) override {
    std::lock_guard<std::mutex> l(FVerrou);
    return FCycle ? FCycle->FermerCanal(ACanal) : 0;
  }
  bool EstEnModeMessage() override { return false; }

 private:
  std::mutex FVerrou;
  TRef<TPointDAttacheClientSocket> FProchain;    // the address of the next cycle
  TRef<TPointDAttacheClientSocket> FEnCours;     // the previous one, while its cycle may still run
  TPointDAttacheClientSocket* FCycle = nullptr;  // the current cycle's (one of the two above)
  bool FVerrouille = false;
};

// One remote server's name and the addresses it is dialled at.
struct TGestionServeursAdministres::TEtatResolution {
  // The same key as in the dictionary; Resolution and GetAdressesResolues look the state up by it.
  String Cle;
  String Hote;
  uint16_t Port = 0;
  TGestionServeurAdministreSignale* Serveur = nullptr;  // nil until the server is in the dictionary
  TypeTableauAdressesWinsock Adresses;
  // The address being dialled. It goes back to 0 with each successful answer and moves on by one
  // when a retry is due.
  size_t Index = 0;
  uint64_t Demande = 0;  // the resolution in flight; 0: none
  // Tells whether the last answer held addresses. It stays true while a new resolution is in
  // flight, so the former addresses remain readable until the answer comes.
  bool Resolue = false;
  String Erreur;
  // On the scale of Maintenant(); before that time TraiterResolutions tries neither another
  // address nor the name again.
  int64_t ProchaineTentative = 0;
  // Shared by count with the server's instantiator, so the connection can keep using it after this
  // state is erased.
  TRef<TPointDAttacheClientSocketResolu> PointDAttache{NouveauRef<TPointDAttacheClientSocketResolu>()};
};

// Runs the manager's TraiterResolutions from the main loop's idle time. Its pointer does not keep
// the manager alive, so the manager must call Oublier before it goes; a later run then does
// nothing.
class TServiceResolutionServeurs : public TServiceOrvikNonReentrant {
 public:
  explicit TServiceResolutionServeurs(TGestionServeursAdministres* AGestion)
      : TServiceOrvikNonReentrant(true), FGestion(AGestion) {}
  bool Executer() override {
    if (FGestion) FGestion->TraiterResolutions();
    return true;
  }
  void Oublier() { FGestion = nullptr; }

 private:
  TGestionServeursAdministres* FGestion;  // not counted
};

namespace {

// Hands out the same end point at each call instead of making a new one, so that an address set
// later through SetAdresse reaches the connection already built on it.
class TInstanciateurPointDAttacheResolu : public TImplemente<TObjetInterfacable, IInstanciateurPointDAttache> {
 public:
  explicit TInstanciateurPointDAttacheResolu(TPointDAttacheClientSocketResolu* APointDAttache)
      : TImplemente(true), FPointDAttache(APointDAttache) {}
  TRef<IPointDAttacheCanauxCommunication> CreerPointDAttache() override {
    return TRef<IPointDAttacheCanauxCommunication>(FPointDAttache.Get());
  }
  bool EstLocal() override { return false; }

 private:
  TRef<TPointDAttacheClientSocketResolu> FPointDAttache;
};

// The temporary server of a local launch: no end point, nothing dialled.
class TInstanciateurPointDAttacheSansCanal : public TImplemente<TObjetInterfacable, IInstanciateurPointDAttache> {
 public:
  TInstanciateurPointDAttacheSansCanal() : TImplemente(true) {}
  TRef<IPointDAttacheCanauxCommunication> CreerPointDAttache() override { return nullptr; }
  bool EstLocal() override { return true; }
};

// A pause of the main thread during which the main-loop services run (the deferred
// treatments, among them the local discovery's reloads).
class TConditionPauseBouclePrincipale : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
 public:
  explicit TConditionPauseBouclePrincipale(int64_t ADelai)
      : TImplemente(true), FDelai(NouveauRef<TConditionAttenteDelai>(ADelai)) {}
  // The services run before the delay is tested, so what they changed (a server just discovered,
  // for instance) is visible to the caller as soon as the pause ends. Once a stop is asked they
  // are no longer run.
  bool EstAtteinte(bool AArretDemande, bool ABouclePrincipale) override {
    if (!AArretDemande) TServicesApplication::Invoquer(dsiBouclePrincApp);
    return FDelai->EstAtteinte(AArretDemande, ABouclePrincipale);
  }

 private:
  TRef<IConditionFinDAttente> FDelai;
};

// Two server identifiers are the same GUID (whatever the letter case), or the same text.
bool MemesIdentifiants(const String& A, const String& B) {
  TGUID a, b;
  // Both texts must parse for the GUID comparison to count. Two spellings of one GUID that differ
  // only in letter case are equal, whereas "srv" and "SRV", not being GUIDs, are compared as text
  // and differ.
  if (TGUID::Essayer(A, a) && TGUID::Essayer(B, b)) return a == b;
  return A == B;
}

// Goes through the platform application when there is one; a process without it writes the message
// to standard error in UTF-8, where errors and information look alike.
void Signaler(const String& AMessage, bool AErreur) {
  if (TApplicationPlateforme* p = ApplicationPlateforme()) {
    if (AErreur)
      p->AfficherErreur(AMessage);
    else
      p->AfficherInformation(AMessage);
    return;
  }
  std::fprintf(stderr, "%s\n", ChaineVersUtf8(AMessage).c_str());
}

}  // namespace

// ---- Headless interactions

void TInteractionsGestionServeursSansFenetre::AfficherInformation(const String& AMessage) { Signaler(AMessage, false); }
void TInteractionsGestionServeursSansFenetre::AfficherErreur(const String& AMessage) { Signaler(AMessage, true); }

TRef<IProgression> TInteractionsGestionServeursSansFenetre::InstancierPatience(TKVPatienceOptions AOptions,
                                                                               const String& ATitre) {
  return CreerFabriqueProgressionPatience()->CreerProgression(AOptions, ATitre);
}

void TInteractionsGestionServeursSansFenetre::ModifierLibelles(TGestionServeurAdministreSignale* AServeur) {
  AServeur->ModifierLibelles();
}

void TInteractionsGestionServeursSansFenetre::SupprimerServiceSysteme(const String& AIdentifiant) {
  SupprimerServiceWindows(AIdentifiant, true, false);
}

void TInteractionsGestionServeursSansFenetre::InstallerServiceSysteme(TGestionServeurAdministreSignale* AServeur) {
  AServeur->InstallerServiceWindows();
}

void TInteractionsGestionServeursSansFenetre::TerminerApplication() { TBoucleApplication::Terminer(); }

// Blocks until the resolver answers and reports failure by raising, which the worker in
// LancerResolution turns into an error text. An empty host is refused first, since a resolver may
// take a missing host for the local machine. AF_UNSPEC admits both IPv4 and IPv6, and the port is
// passed as decimal text: 8080 gives "8080".
void ResoudreNomServeur(TypeTableauAdressesWinsock& AAdresses, const String& AHote, uint16_t APort) {
  if (AHote.empty()) throw Exception(ChargerRessource(SAdresseServeurVide));
  ResoudreNomDNS(AAdresses, AHote, Format(u"%d", int32_t(APort)), 0, AF_UNSPEC, SOCK_STREAM, 0);
}

// ---- Subscriber and treatments

void TAbonneListeServeursAdministresADistance::SurAjoutServeurAdministreADistance(const String& AIdentifiant) {
  // FGestion is tested because a notice may still arrive once the manager has called Oublier.
  if (FGestion) FGestion->SurAjoutServeurListe(AIdentifiant);
}
void TAbonneListeServeursAdministresADistance::SurModificationServeurAdministreADistance(const String& AIdentifiant) {
  if (FGestion) FGestion->SurModificationServeurListe(AIdentifiant);
}
void TAbonneListeServeursAdministresADistance::SurSuppressionServeurAdministreADistance(const String& AIdentifiant) {
  if (FGestion) FGestion->SurSuppressionServeurListe(AIdentifiant);
}

TTraitementDiffereAjoutServeurADistance::TTraitementDiffereAjoutServeurADistance(TGestionServeursAdministres* AGestion,
                                                                                 String AIdentifiant)
    : FIdentifiant(std::move(AIdentifiant)), FGestion(AGestion) {}

void TTraitementDiffereAjoutServeurADistance::Executer() {
  // The downcast holds because the constructor accepts nothing but a TGestionServeursAdministres.
  static_cast<TGestionServeursAdministres*>(FGestion.Get())->AjouterServeurListe(FIdentifiant);
}

TTraitementDiffereSupprimerServeur::TTraitementDiffereSupprimerServeur(IGestionServeursAdministres* AGestion,
                                                                       TGestionServeurAdministre* AServeur,
                                                                       bool AConfirmer)
    : TTraitementDiffereAbonneEntiteAdministrable(AServeur), FGestion(AGestion), FConfirmer(AConfirmer) {}

void TTraitementDiffereSupprimerServeur::ExecuterSurEntite() {
  // An entity of another kind gives nil here and nothing is removed.
  if (auto* s = dynamic_cast<TGestionServeurAdministre*>(GetEntite())) FGestion->SupprimerServeur(s, FConfirmer);
}

// ---- The manager

TGestionServeursAdministres::TGestionServeursAdministres(
    IInstanciateurGestionServeurAdministre* AInstanciateur, const String& ANomBaseTubes, String ATitreMenuAjoutServeur,
    String AMessageConfirmationAjoutServeur, String AMessageConfirmationSuppressionServeurSansSWin,
    String AMessageConfirmationSuppressionServeurAvecSWin,
    const TypeInfosAdministrationADistance& AInfosAdministrationADistance,
    IListeServeursAdministresADistance* AListeServeursADistance, IGestionTraitementDiffere* AGestionTraitementDiffere,
    IInformationApplication* AInformationApplication, IAttente* AAttente, IDossierSpecial* ADossierSpecial)
    : TImplemente(true),
      FInformationApplication(AInformationApplication),
      FAttente(AAttente),
      FDossierSpecial(ADossierSpecial),
      FInstanciateur(AInstanciateur),
      FListeServeursADistance(AListeServeursADistance),
      FGestionTraitementDiffere(AGestionTraitementDiffere),
      FInfosAdministrationADistance(AInfosAdministrationADistance),
      FTitreMenuAjoutServeur(std::move(ATitreMenuAjoutServeur)),
      FMessageConfirmationAjoutServeur(std::move(AMessageConfirmationAjoutServeur)),
      FMessageConfirmationSuppressionServeurSansSWin(std::move(AMessageConfirmationSuppressionServeurSansSWin)),
      FMessageConfirmationSuppressionServeurAvecSWin(std::move(AMessageConfirmationSuppressionServeurAvecSWin)),
      FInteractions(NouveauRef<TInteractionsGestionServeursSansFenetre>()),
      FResolution(&ResoudreNomServeur),
      FResolutions(std::make_shared<TResolutionsServeurs>()) {
  CheminConsole = TPath::CheminExecutable();
  // Lets a worker's answer interrupt a wait of the main thread, as ResoudreEnAttendant needs. It
  // is withdrawn in BeforeDestruction.
  FResolutions->Reveil = FAttente.Get();
  // Persistence and discovery of local servers exist only when neither the single server nor an
  // active remote list is in use. A nil FPersistanceServeursLocaux is therefore how the other
  // methods recognise a remote mode.
  if (!FInfosAdministrationADistance.Active_MonoServeur &&
      !(FListeServeursADistance && FListeServeursADistance->GetActive())) {
    FPersistanceServeursLocaux = std::make_unique<TPersistanceInfosServeursAdministres>(
        FInformationApplication.Get(), FDossierSpecial.Get(), FInformationApplication->GetCodeGenre());
    FSignalement = NouveauRef<TGestionSignalementServeursAdministrables>(this, FGestionTraitementDiffere.Get(),
                                                                         ANomBaseTubes, FAttente.Get());
  }
  FAbonneListeADistance = NouveauRef<TAbonneListeServeursAdministresADistance>(this);
  if (FListeServeursADistance) FListeServeursADistance->GetAbonnes().Abonner(FAbonneListeADistance.Get());
  FServiceResolution = NouveauRef<TServiceResolutionServeurs>(this);
  TServicesApplication::Ajouter(FServiceResolution.Get(), dsiIdle, psiIndifferent, true);
}

// The order matters: the list's notices, the resolutions and the local discovery, which add
// servers or act on them, are cut before Arreter empties the dictionary. Each stage is guarded
// separately so that a failure in one does not skip the next.
void TGestionServeursAdministres::BeforeDestruction() {
  SansLever("TGestionServeursAdministres liste", [&] {
    if (!FAbonneListeADistance) return;
    // Done before the unsubscription, so that a notice sent in between finds no manager to call.
    FAbonneListeADistance->Oublier();
    if (FListeServeursADistance) FListeServeursADistance->GetAbonnes().Desabonner(FAbonneListeADistance.Get());
  });
  SansLever("TGestionServeursAdministres resolution", [&] {
    {
      // Taking the lock waits for a Deposer in progress; later ones find Reveil nil and only fill
      // a queue that nobody reads any more.
      std::lock_guard<std::mutex> l(FResolutions->Verrou);
      FResolutions->Reveil = nullptr;
    }
    if (FServiceResolution) {
      FServiceResolution->Oublier();
      TServicesApplication::Enlever(FServiceResolution.Get());
    }
  });
  SansLever("TGestionServeursAdministres signalement", [&] {
    if (FSignalement) FSignalement->Arreter();
  });
  SansLever("TGestionServeursAdministres serveurs", [&] { Arreter(); });
  TImplemente::BeforeDestruction();
}

TGestionServeursAdministres::~TGestionServeursAdministres() {
  SansLever("~TGestionServeursAdministres", [&] {
    FSignalement = nullptr;
    FPersistanceServeursLocaux.reset();
  });
}

// The retry times and the deadline of a local launch are read here, so an installed Horloge drives
// them both.
int64_t TGestionServeursAdministres::Maintenant() const { return Horloge ? Horloge() : TickCountCourant(); }

void TGestionServeursAdministres::DefinirInteractions(IInteractionsGestionServeurs* AInteractions) {
  // A nil argument brings back the headless interactions, so FInteractions can be called without a
  // test elsewhere.
  FInteractions = AInteractions
                      ? TRef<IInteractionsGestionServeurs>(AInteractions)
                      : TRef<IInteractionsGestionServeurs>(NouveauRef<TInteractionsGestionServeursSansFenetre>());
}

void TGestionServeursAdministres::DefinirResolution(TypeResolutionNomServeur AResolution) {
  // Applies to the resolutions launched from now on; those already posted hold their own copy of
  // the former function.
  FResolution = AResolution ? std::move(AResolution) : TypeResolutionNomServeur(&ResoudreNomServeur);
}

// The pointers are plain ones owned by the dictionary: they hold only until the server concerned
// is removed.
std::vector<TEntiteAdministrable*> TGestionServeursAdministres::GetServeurs() {
  std::vector<TEntiteAdministrable*> r;
  r.reserve(FServeurs.size());
  for (const auto& [c, s] : FServeurs) r.push_back(s.Get());
  return r;
}

bool TGestionServeursAdministres::Contient(const String& ACle) { return GetServeur(ACle) != nullptr; }

// A scan in order of insertion with an exact, case-sensitive comparison. Nil means the key is
// unknown, and callers also use the returned pointer to check that a server they hold is still the
// one under its key.
TGestionServeurAdministreSignale* TGestionServeursAdministres::GetServeur(const String& ACle) {
  for (const auto& [c, s] : FServeurs)
    if (c == ACle) return s.Get();
  return nullptr;
}

uint8_t TGestionServeursAdministres::GetEtatServeur(const String& ACle) {
  TGestionServeurAdministreSignale* s = GetServeur(ACle);
  return s ? s->GetEtat() : 0;
}

TGestionServeurAdministreSignale* TGestionServeursAdministres::AjouterAuDictionnaire(
    const String& ACle, TPossedePartage<TGestionServeurAdministreSignale> AServeur) {
  // Does not look for a duplicate: the callers first remove the server under the key or check that
  // there is none.
  return FServeurs.emplace_back(ACle, std::move(AServeur)).second.Get();
}

// Subscribers are told while the server is still alive and in the dictionary, so they can read it.
// ASilencieux suppresses the notice only; an unknown key does nothing.
void TGestionServeursAdministres::RetirerServeur(const String& ACle, bool ASilencieux) {
  TGestionServeurAdministreSignale* s = GetServeur(ACle);
  if (!s) return;
  if (!ASilencieux) FAbonnes.Diffuser([s](IAbonneGestionServeursAdministres& a) { a.SurSuppressionServeur(s); });
  // The subscribers may have changed the dictionary: the server is looked for again.
  TPossedePartage<TGestionServeurAdministreSignale> LServeur;
  // Searched by pointer rather than by key: if a subscriber has put another server under the same
  // key, that one stays.
  for (auto i = FServeurs.begin(); i != FServeurs.end(); ++i)
    if (i->second.Get() == s) {
      // Moved to the local variable so that the dictionary no longer shows the server when this
      // hold is released, at the end of the method and after its resolution state is gone.
      LServeur = std::move(i->second);
      FServeurs.erase(i);
      break;
    }
  // The state holds a plain pointer to the server and must not outlive it. An answer still in
  // flight then matches no state and is dropped.
  std::erase_if(FResolutionsServeurs, [s](const auto& e) { return e->Serveur == s; });
}

void TGestionServeursAdministres::Demarrer(TPossedePartage<TEntiteAdministrable> AEntite) {
  // Held until Arreter, where it is released before the servers.
  FEntiteInstanciateur = std::move(AEntite);
  if (FInfosAdministrationADistance.Active_MonoServeur) {
    // The only server there will be: its name is resolved before the method goes on, and a
    // failure, already shown to the user, ends the application.
    if (!AjouterServeurADistance(FInfosAdministrationADistance.AdresseServeur,
                                 FInfosAdministrationADistance.PortServeur, CCleServeurLigneDeCommande, String(),
                                 String(), true))
      FInteractions->TerminerApplication();
  } else if (FListeServeursADistance && FListeServeursADistance->GetActive()) {
    // Added without waiting for the names, so a host that does not resolve delays neither the
    // start nor the servers after it.
    for (const TypeServeurAdministreADistance& e : FListeServeursADistance->GetServeurs())
      AjouterServeurADistance(e.AdresseServeur, e.PortServeur, e.Identifiant, e.Nom, e.Description, false);
  } else {
    ChargerServeursLocaux(true);
  }
}

// Sends no removal notice, unlike RetirerServeur. The resolution states go first because they
// point to the servers.
void TGestionServeursAdministres::Arreter() {
  FEntiteInstanciateur.Reset();
  FResolutionsServeurs.clear();
  // Each server leaves the dictionary before it goes, the last first.
  while (!FServeurs.empty()) {
    TPossedePartage<TGestionServeurAdministreSignale> s = std::move(FServeurs.back().second);
    FServeurs.pop_back();
  }
}

// ---- Remote servers

bool TGestionServeursAdministres::AjouterServeurADistance(const String& AAdresse, uint16_t APort, const String& ACle,
                                                          const String& ANom, const String& ADescription,
                                                          bool ASignalerErreur) {
  // The state is prepared apart, so a failed resolution returns false with the dictionary and any
  // server already under the key untouched.
  auto LEtat = std::make_unique<TEtatResolution>();
  LEtat->Cle = ACle;
  LEtat->Hote = AAdresse;
  LEtat->Port = APort;
  if (ASignalerErreur) {
    // The caller needs the answer now: the main thread waits (pumping) for the worker's.
    if (!ResoudreEnAttendant(AAdresse, APort, LEtat->Adresses, LEtat->Erreur)) {
      FInteractions->AfficherInformation(LEtat->Erreur);
      return false;
    }
    LEtat->Resolue = true;
    // front() is valid because a true answer guarantees at least one address. It is set before the
    // server is instantiated, so the first cycle already has something to dial.
    LEtat->PointDAttache->SetAdresse(&LEtat->Adresses.front());
  }
  TRef<IInstanciateurPointDAttache> LInstanciateur(
      NouveauRef<TInstanciateurPointDAttacheResolu>(LEtat->PointDAttache.Get()));
  // A key is held once: a server already under it goes first.
  RetirerServeur(ACle, false);
  TGestionServeurAdministreSignale* s =
      AjouterAuDictionnaire(ACle, FInstanciateur->Instancier(LInstanciateur.Get(), String()));
  s->SetAdresse(AAdresse);
  s->SetCle(ACle);
  s->AffecterLibelles(ANom, ADescription);
  LEtat->Serveur = s;
  // Gives the first address a full interval before TraiterResolutions moves on to the next one.
  LEtat->ProchaineTentative = Maintenant() + CIntervalleReconnexion;
  // A key has one state only, since the searches by key stop at the first match.
  std::erase_if(FResolutionsServeurs, [&](const auto& e) { return e->Cle == ACle; });
  FResolutionsServeurs.push_back(std::move(LEtat));
  // Launched once the state is in the list, where the answer will be looked for. The states are
  // held by pointer, so their addresses do not change when the list grows.
  if (!ASignalerErreur) LancerResolution(*FResolutionsServeurs.back());
  // Comes last, when the server has its key, its labels and its resolution state, as a subscriber
  // may read them at once.
  FAbonnes.Diffuser([s](IAbonneGestionServeursAdministres& a) { a.SurAjoutServeur(s); });
  return true;
}

TGestionServeursAdministres::TEtatResolution* TGestionServeursAdministres::Resolution(const String& ACle) {
  for (auto& e : FResolutionsServeurs)
    if (e->Cle == ACle) return e.get();
  return nullptr;
}

// Returns a copy; an unknown key and a name not resolved both give an empty table.
TypeTableauAdressesWinsock TGestionServeursAdministres::GetAdressesResolues(const String& ACle) const {
  for (const auto& e : FResolutionsServeurs)
    if (e->Cle == ACle && e->Resolue) return e->Adresses;
  return {};
}

void TGestionServeursAdministres::LancerResolution(TEtatResolution& AEtat) {
  // A new number for each request makes an overtaken answer harmless: if request 7 was replaced by
  // 8 in the state, answer 7 matches nothing and is ignored.
  const uint64_t LDemande = ++FDerniereDemande;
  AEtat.Demande = LDemande;
  // On the process's pool: a resolution blocks in the resolver, never on the main loop.
  const bool LPoste = TReserveThreads::Commune().Poster(
      [LResolutions = FResolutions, LResolution = FResolution, LDemande, LHote = AEtat.Hote, LPort = AEtat.Port] {
        TResolutionsServeurs::TResultat r;
        r.Demande = LDemande;
        try {
          LResolution(r.Adresses, LHote, LPort);
          // An empty table without an error is turned into an error, so that an answer without
          // error text has an address to dial.
          if (r.Adresses.empty()) throw Exception(ChargerRessource(SAdresseProtocoleInvalide));
        } catch (const Exception& e) {
          // The resolver may have filled part of the table before it raised.
          r.Adresses.clear();
          r.Erreur = e.Message();
        } catch (const std::exception& e) {
          r.Adresses.clear();
          r.Erreur = Utf8VersChaine(e.what());
        }
        LResolutions->Deposer(std::move(r));
      });
  // The answer is deposited here, in the worker's place: without it ResoudreEnAttendant would wait
  // for an answer that no job will bring, and a server's state would keep its request in flight.
  if (!LPoste) {  // the program is ending
    TResolutionsServeurs::TResultat r;
    r.Demande = LDemande;
    r.Erreur = ChargerRessource(SAdresseProtocoleInvalide);
    FResolutions->Deposer(std::move(r));
  }
}

bool TGestionServeursAdministres::ResoudreEnAttendant(const String& AHote, uint16_t APort,
                                                      TypeTableauAdressesWinsock& AAdresses, String& AErreur) {
  // This state is not in FResolutionsServeurs, so the idle service, which may run while the wait
  // pumps the loop, cannot match its answer. FDemandeAttendue tells it to put that answer back in
  // the queue.
  TEtatResolution LEtat;
  LEtat.Hote = AHote;
  LEtat.Port = APort;
  LancerResolution(LEtat);
  FDemandeAttendue = LEtat.Demande;
  std::deque<TResolutionsServeurs::TResultat> LAutres;
  bool LRecu = false;
  // Empties the shared queue at each test, keeps the expected answer and sets the others aside.
  // They cannot go back at once, or the next test would take them again. Once the answer is
  // received it stays true.
  auto LCondition = [&] {
    for (auto& r : FResolutions->Prendre()) {
      if (r.Demande == LEtat.Demande) {
        AAdresses = std::move(r.Adresses);
        AErreur = std::move(r.Erreur);
        LRecu = true;
      } else {
        LAutres.push_back(std::move(r));
      }
    }
    return LRecu;
  };
  class TCondition : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
   public:
    explicit TCondition(std::function<bool()> AFin) : TImplemente(true), FFin(std::move(AFin)) {}
    // A stop request also ends the wait, which is why LRecu must be looked at afterwards.
    bool EstAtteinte(bool AArretDemande, bool) override { return FFin() || AArretDemande; }

   private:
    std::function<bool()> FFin;
  };
  TRef<IConditionFinDAttente> c(NouveauRef<TCondition>(LCondition));
  // Tested once before waiting, as the answer may already be there, for instance when the pool
  // refused the job.
  if (!LCondition()) FAttente->Attendre(c.Get(), 1000);
  FDemandeAttendue = 0;
  // The other resolutions that came back meanwhile go to the idle service.
  if (!LAutres.empty()) {
    std::lock_guard<std::mutex> l(FResolutions->Verrou);
    // Inserting at the front reverses their order, which has no effect because answers are matched
    // by number.
    for (auto& r : LAutres) FResolutions->Resultats.push_front(std::move(r));
  }
  // The wait ended on a stop: the caller gets the stop's message as its error. With
  // FDemandeAttendue back to 0, the late answer will be dropped by TraiterResolutions.
  if (!LRecu) {
    AErreur = CreerExceptionArretApplication().Message();
    return false;
  }
  return AErreur.empty() && !AAdresses.empty();
}

// The address is set before the reconnection because a cycle takes its end point when it starts;
// in the other order the new cycle could dial the former address. Without a server or an address
// at Index nothing happens.
void TGestionServeursAdministres::Brancher(TEtatResolution& AEtat) {
  if (!AEtat.Serveur || AEtat.Index >= AEtat.Adresses.size()) return;
  AEtat.PointDAttache->SetAdresse(&AEtat.Adresses[AEtat.Index]);
  AEtat.Serveur->Reconnecter();
}

// Works in two passes: the answers received are applied to their states, then the servers still
// unconnected whose time has come are given another try. The same reading of the clock serves
// both.
void TGestionServeursAdministres::TraiterResolutions() {
  const int64_t LMaintenant = Maintenant();
  for (auto& r : FResolutions->Prendre()) {
    TEtatResolution* e = nullptr;
    for (auto& x : FResolutionsServeurs)
      if (x->Demande == r.Demande) e = x.get();
    if (!e) {
      // The answer a wait of the main thread expects is left for it; others are of servers gone.
      if (r.Demande == FDemandeAttendue) {
        // Goes back to the shared queue, not to the batch being walked through, so this pass does
        // not meet it again.
        std::lock_guard<std::mutex> l(FResolutions->Verrou);
        FResolutions->Resultats.push_back(std::move(r));
      }
      continue;
    }
    e->Demande = 0;
    // Counted from the answer and not from the request, so a slow resolver does not use up the
    // interval of the first address.
    e->ProchaineTentative = LMaintenant + CIntervalleReconnexion;
    if (!r.Erreur.empty()) {
      e->Resolue = false;
      e->Erreur = r.Erreur;
      e->Adresses.clear();
      // Later cycles then fail at the opening instead of dialling an address that the name no
      // longer gives.
      e->PointDAttache->SetAdresse(nullptr);
      // A server that is connected keeps its connection and shows no error: the failed resolution
      // matters only for the next connection.
      if (e->Serveur && !e->Serveur->EstConnecte()) e->Serveur->SurErreur(r.Erreur);
      continue;
    }
    e->Resolue = true;
    e->Erreur.clear();
    e->Adresses = std::move(r.Adresses);
    e->Index = 0;
    // A live connection is not cut for new addresses; they are kept for the next retry.
    if (e->Serveur && !e->Serveur->EstConnecte()) Brancher(*e);
  }
  // A server that is not connected: the next address at each interval, then the name again.
  for (auto& e : FResolutionsServeurs) {
    TGestionServeurAdministreSignale* s = e->Serveur;
    // An unresolved name: its message stays the server's error (its cycles dial nothing).
    if (s && !e->Resolue && !e->Erreur.empty() && !s->EstConnecte() && s->GetDerniereErreur() != e->Erreur)
      s->SurErreur(e->Erreur);
    // One request at a time for each state, and nothing before the interval has passed.
    if (!s || e->Demande != 0 || LMaintenant < e->ProchaineTentative) continue;
    // A server whose reconnection service is missing or inactive is left alone, so a disconnection
    // that is meant to last is not undone here.
    if (s->EstConnecte() || !s->GetServiceReconnexion() || !s->GetServiceReconnexion()->GetActif()) continue;
    e->ProchaineTentative = LMaintenant + CIntervalleReconnexion;
    if (e->Resolue && e->Index + 1 < e->Adresses.size()) {
      ++e->Index;
      Brancher(*e);
    } else {
      LancerResolution(*e);
    }
  }
}

void TGestionServeursAdministres::SurAjoutServeurListe(const String& AIdentifiant) {
  // The adding is deferred rather than done inside the list's notice; without a manager of
  // deferred treatments the notice is ignored.
  if (!FGestionTraitementDiffere) return;
  TRef<ITraitementDiffere> t(NouveauRef<TTraitementDiffereAjoutServeurADistance>(this, AIdentifiant));
  FGestionTraitementDiffere->Ajouter(t, true);
}

void TGestionServeursAdministres::AjouterServeurListe(const String& AIdentifiant) {
  // Tested when the treatment runs and not when it was queued: the server may have been added in
  // between, and adding it again would replace it.
  if (!FListeServeursADistance || Contient(AIdentifiant)) return;
  TypeServeurAdministreADistance e;
  try {
    e = FListeServeursADistance->GetServeur(AIdentifiant);
  } catch (const Exception& x) {
    // Only an ordinary failure is read as a missing entry; a grave exception continues to the
    // caller.
    if (EstGraveNePasIgnorer(x)) throw;
    return;  // removed from the list before the treatment ran
  }
  AjouterServeurADistance(e.AdresseServeur, e.PortServeur, e.Identifiant, e.Nom, e.Description, false);
}

void TGestionServeursAdministres::SurModificationServeurListe(const String& AIdentifiant) {
  TGestionServeurAdministreSignale* s = GetServeur(AIdentifiant);
  if (!s || !FListeServeursADistance) return;
  const TypeServeurAdministreADistance e = FListeServeursADistance->GetServeur(AIdentifiant);
  // The labels alone are carried over; the host and port used for the connection stay those given
  // when the server was added.
  s->AffecterLibelles(e.Nom, e.Description);
}

void TGestionServeursAdministres::SurSuppressionServeurListe(const String& AIdentifiant) {
  // Also the end of SupprimerServeurADistance, which removes the entry from the list and relies on
  // this notice to take the server out.
  RetirerServeur(AIdentifiant, false);
}

// ---- Local servers

TRef<IInformationApplication> TGestionServeursAdministres::InformationServeurLocal(
    TGestionServeurAdministreSignale* AServeur, const TypeInfosServeurAdministre& AInfos) {
  // The product, genre and environment come from what the server is expected to be, or else from
  // this application; the version, platform and country come from the entry that was read.
  IInformationApplication* a = AServeur->GetInformationAttendue();
  if (!a) a = FInformationApplication.Get();
  return TRef<IInformationApplication>(NouveauRef<TInformationApplication>(
      a->GetCodeProduit(), a->GetProduit(), a->GetGenre(), AInfos.Version, static_cast<uint8_t>(AInfos.Plateforme),
      AInfos.PaysDistribution, a->GetEnvironnement()));
}

// Merges the entries read into the dictionary. A known server of this application's version is
// refreshed and reconnected, a known one of another version is removed, an unknown one is added
// only if the versions are equal. Servers absent from the entries are left in place, and a failed
// read changes nothing.
void TGestionServeursAdministres::ChargerServeursLocaux(bool ASilencieux) {
  if (!FPersistanceServeursLocaux) return;
  TypeInfosServeurs LInfos;
  try {
    LInfos = FPersistanceServeursLocaux->GetInfosServeursAdministres();
  } catch (const Exception& e) {
    AfficherSaufGrave(e, [&](const String& AMessage) { FInteractions->AfficherErreur(AMessage); });
    return;
  }
  const TypeVersion V = FInformationApplication->GetVersion();
  for (const TypeInfosServeurAdministre& e : LInfos.InfosServeursSignales) {
    if (e.IdentifiantServiceWindows.empty()) continue;  // no key to keep it under
    if (TGestionServeurAdministreSignale* s = GetServeur(e.IdentifiantServiceWindows)) {
      if (e.Version == V) {
        s->SetNomDescriptif(e.Nom, e.Descriptif);
        s->SetCheminExecutable(e.CheminCompletExe);
        s->AffecterInformationServeur(InformationServeurLocal(s, e).Get());
        if (!ASilencieux) s->GetAbonnes().Diffuser([s](IAbonneGestionServeurAdministre& a) { a.SurSignalement(s); });
        // Comes after the path and the information are updated, so the new connection is made with
        // the current entry.
        s->Reconnecter();
      } else {
        RetirerServeur(e.IdentifiantServiceWindows, ASilencieux);
      }
    } else if (e.Version == V) {
      TRef<IInstanciateurPointDAttache> i(NouveauRef<TInstanciateurPointDAttacheTubeNomme>(e.NomTubeNomme));
      TPossedePartage<TGestionServeurAdministreSignale> LNouveau = FInstanciateur->Instancier(i.Get(), e.GUID);
      s = LNouveau.Get();
      s->SetVerificationExecutable(VerificationExecutable());
      // A local server's key is its service identifier, the same value that the search above uses;
      // with another key the next load would add the server a second time.
      s->SetCle(e.IdentifiantServiceWindows);
      s->SetIdentifiantServiceWindows(e.IdentifiantServiceWindows);
      s->SetNomDescriptif(e.Nom, e.Descriptif);
      s->SetCheminExecutable(e.CheminCompletExe);
      s->AffecterInformationServeur(InformationServeurLocal(s, e).Get());
      // Added only once fully described, and announced after that, so subscribers do not see a
      // half-filled server.
      AjouterAuDictionnaire(e.IdentifiantServiceWindows, std::move(LNouveau));
      if (!ASilencieux) FAbonnes.Diffuser([s](IAbonneGestionServeursAdministres& a) { a.SurAjoutServeur(s); });
    }
  }
}

TGestionServeurAdministreSignale::TypeVerificationExecutable TGestionServeursAdministres::VerificationExecutable()
    const {
  // The prefix and the owner are captured by value: the function does not depend on the manager's
  // lifetime, and a later change of CheminConsole or ProprietaireExecutables affects only the
  // functions made afterwards.
  return [LPrefixe = PrefixeInstallationConsole(CheminConsole), LProprietaire = ProprietaireExecutables](
             const String& c) { return ExecutableServeurDeConfiance(c, LPrefixe, LProprietaire); };
}

// An empty result covers three cases alike: no local mode, a read that failed, and no suitable
// executable. Grave exceptions still go through.
String TGestionServeursAdministres::ChercherExecutableCompatible() {
  if (!FPersistanceServeursLocaux) return {};
  TypeInfosServeurs LInfos;
  try {
    LInfos = FPersistanceServeursLocaux->GetInfosServeursAdministres();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    return {};
  }
  return ChoisirExecutableCompatible(LInfos.InfosExecutables, FInformationApplication->GetVersion(),
                                     FInformationApplication->GetPlateforme(), CheminConsole, VerificationExecutable());
}

// Runs one step of a sequence and says whether the next may follow. EAbort counts as a refusal and
// shows nothing; another exception is shown first, unless it is grave, and gives false too.
bool TGestionServeursAdministres::Demander(const std::function<void()>& ARequete) {
  try {
    ARequete();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const Exception& e) {
    AfficherSaufGrave(e, [&](const String& AMessage) { FInteractions->AfficherErreur(AMessage); });
    return false;
  }
}

void TGestionServeursAdministres::LancerServeurLocal(const String& AIdentifiant) {
  if (!FMessageConfirmationAjoutServeur.empty() &&
      !FInteractions->DemanderConfirmation(FMessageConfirmationAjoutServeur))
    return;
  // Looked for before the progress window opens, so the error message does not appear behind it.
  const String LChemin = ChercherExecutableCompatible();
  if (LChemin.empty()) {
    FInteractions->AfficherErreur(ChargerRessource(SAucunExecutableCompatible));
    return;
  }
  TRef<IProgression> LPatience = FInteractions->InstancierPatience(TKVPatienceOptions{KVPOInfinie},
                                                                   ChargerRessource(SPatienceDemarrageApplication));
  LPatience->Afficher();
  // The identifier is fixed before the installation because it is what recognises the new server
  // afterwards.
  const String LIdentifiant = AIdentifiant.empty() ? TGUID::Nouveau().ToString() : AIdentifiant;
  // The temporary server only carries the service's parameters: it dials nothing.
  TRef<IInstanciateurPointDAttache> i(NouveauRef<TInstanciateurPointDAttacheSansCanal>());
  // Stays out of the dictionary and goes at the end of the method; the server that appears in the
  // list is another object, created by the local discovery.
  const TPossedePartage<TGestionServeurAdministreSignale> LTemporaire =
      FInstanciateur->Instancier(i.Get(), LIdentifiant);
  LTemporaire->SetVerificationExecutable(VerificationExecutable());
  {
    // Covers an exception leaving this block; the other ways out reach the Masquer after it.
    const auto LAbandonner = SurEchec([&] { LPatience->Masquer(); });
    LTemporaire->SetCheminExecutable(LChemin);
    // When the installation is refused or fails, Demander has already dealt with the message and
    // there is nothing to wait for.
    if (Demander([&] { FInteractions->InstallerServiceSysteme(LTemporaire.Get()); })) {
      // The new server arrives through the local discovery while the wait pumps the loop.
      const int64_t LEcheance = Maintenant() + CDelaiDemarrageServeurLocal;
      while (Maintenant() <= LEcheance) {
        TRef<IConditionFinDAttente> LPause(
            NouveauRef<TConditionPauseBouclePrincipale>(CPasAttenteDemarrageServeurLocal));
        // The discovery's reload runs inside this pause and may change FServeurs, so the search
        // below starts afresh after each one.
        FAttente->Attendre(LPause.Get(), CPasAttenteDemarrageServeurLocal);
        TGestionServeurAdministreSignale* LTrouve = nullptr;
        // Compared by identifier, not by key, since the letter case may differ. A server still
        // inaccessible does not count yet, and the wait goes on until it answers or the deadline
        // passes.
        for (const auto& [c, s] : FServeurs)
          if (MemesIdentifiants(s->GetIdentifiant(), LTemporaire->GetIdentifiant()) && !s->EstInaccessible()) {
            LTrouve = s.Get();
            break;
          }
        if (LTrouve) {
          // The progress goes first so that it does not cover the editing of the labels.
          LPatience->Masquer();
          FInteractions->ModifierLibelles(LTrouve);
          break;
        }
      }
    }
  }
  // Also reached when the installation failed or the deadline passed without the server; the
  // expiry itself gives no message.
  LPatience->Masquer();
}

// ---- Removal

void TGestionServeursAdministres::SupprimerServeur(TGestionServeurAdministre* AServeur, bool AConfirmer) {
  if (!AServeur) return;
  // An active list is ignored in single-server mode, as in Demarrer, where the single server takes
  // precedence over the list.
  if (FListeServeursADistance && FListeServeursADistance->GetActive() &&
      !FInfosAdministrationADistance.Active_MonoServeur)
    SupprimerServeurADistance(AServeur, AConfirmer);
  else if (auto* s = dynamic_cast<TGestionServeurAdministreSignale*>(AServeur))
    SupprimerServeurLocal(s, AConfirmer);
}

void TGestionServeursAdministres::SupprimerServeurADistance(TGestionServeurAdministre* AServeur, bool AConfirmer) {
  // Copied before the question: the server may be gone by the time the user answers, and its key
  // is needed to check that.
  const String LCle = AServeur->GetCle();
  if (AConfirmer && !FInteractions->DemanderConfirmation(ChargerRessource(SConfirmationSuppressionServeurADistance)))
    return;
  // The server leaves when the list's removal notice comes back.
  if (GetServeur(LCle) != AServeur) return;
  FListeServeursADistance->SupprimerServeur(LCle);
}

void TGestionServeursAdministres::SupprimerServeurLocal(TGestionServeurAdministreSignale* AServeur, bool AConfirmer) {
  const String LIdentifiant = AServeur->GetIdentifiantServiceWindows();
  const String LCle = AServeur->GetCle();
  // Without a service identifier there is no service to ask about, and the question and the steps
  // below take the form without a service.
  const bool LServiceInstalle = !LIdentifiant.empty() && AServeur->EstServiceWindowsInstalle();
  if (AConfirmer &&
      !FInteractions->DemanderConfirmation(LServiceInstalle ? FMessageConfirmationSuppressionServeurAvecSWin
                                                            : FMessageConfirmationSuppressionServeurSansSWin))
    return;
  // The question pumps the loop: the server may have gone meanwhile.
  if (GetServeur(LCle) != AServeur) return;
  // The entry and the tile go only once the service is gone (the elevated mode reports its own
  // failures: a service still installed afterwards stops the removal silently).
  if (LServiceInstalle) {
    if (!Demander([&] { FInteractions->SupprimerServiceSysteme(LIdentifiant); })) return;
    // The state was already asked above, so the cached answer could still say "installed" after
    // the deletion.
    TServiceControlManager::NouveauCycle();
    // The dictionary is checked first: if the server has gone meanwhile, AServeur must not be
    // used.
    if (GetServeur(LCle) != AServeur || AServeur->EstServiceWindowsInstalle()) return;
  }
  // The stored entry goes before the server in memory. If its removal fails the server stays
  // visible, whereas the other order would hide a server that the next load brings back.
  if (FPersistanceServeursLocaux && !LIdentifiant.empty() &&
      !Demander([&] { FPersistanceServeursLocaux->SupprimerServeur(LIdentifiant); }))
    return;
  RetirerServeur(LCle, false);
}
