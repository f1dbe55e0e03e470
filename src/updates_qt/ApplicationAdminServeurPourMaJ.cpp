/*
 * Runs a windowless update search from start to end. Initialiser registers the update client, the
 * deferred-treatment queue and the server list as extensions; CreerFiches starts the client and
 * opens one connection per server. An answer goes from the interlocutor's subscriber through
 * Signaler to the queue, and from there to RecevoirVersion, which frees the connection and weighs
 * the version. The last answer fires SurFin, and TerminerRechercheMaj then asks for the
 * installation or ends the main loop. At the end the queue must be emptied before the search is
 * freed, since its treatments hold raw pointers to it.
 */
#include "ApplicationAdminServeurPourMaJ.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

#include "application/InformationApplicationOrvik.h"
#include "application/LigneDeCommande.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/BoucleApplication.h"
#include "base/Format.h"
#include "base/ServiceDossiers.h"
#include "communication/AttenteMaxInterlocuteur.h"
#include "communication/ConnecteurServiceCommunication.h"
#include "communication/InterlocuteurServiceCommunication.h"
#include "communication/Invocateurs.h"
#include "communication/PointDAttacheSocket.h"
#include "servers/DescriptionHoteServeur.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "system/KVPath.h"
#include "system/TraceSimple.h"
#include "updates/ImplClientSvcMaj.h"

namespace {

// How our connections to the servers present themselves (as the console's ordinary ones do).
constexpr uint32_t CTypeClientMaj = 32;
constexpr int32_t CGenreConnecteurMaj = 14;
constexpr int32_t CDelaiMaxAppelsMaj = 5000;  // ms

void TracerMaj(TTraceSimple* ATrace, const String& ATexte) {
  if (ATrace != nullptr) ATrace->Tracer(ATexte, 1);
}

// Passes the interlocutor's events on to one connection. The interlocutor may hold a reference to
// this subscriber, so the connection calls Oublier before it goes, and later events find a null
// pointer.
class TAbonneInterlocuteurMaj : public TAbonneInterlocuteurVide {
 public:
  explicit TAbonneInterlocuteurMaj(TGestionConnexionServeurAdministre* AConnexion)
      : TAbonneInterlocuteurVide(true), FConnexion(AConnexion) {}
  void SurConnexion(IInterlocuteur* AInterlocuteur) override {
    if (FConnexion == nullptr || AInterlocuteur == nullptr) return;
    // The server's main connection, or one that describes its host, carries its application.
    if ((AInterlocuteur->GetFonctions() & (CRoleConnexionPrincipaleServeur | CRoleDescriptionHote)) == 0) return;
    TRef<IInformationApplication> LInfo;
    // A document that cannot be read leaves LInfo null. The connection then signals the empty
    // version instead of staying without an answer, which would keep the run waiting.
    try {
      LInfo = LireDocumentHoteApplication(AInterlocuteur->GetDocumentInterlocuteur());
    } catch (const Exception& e) {
      if (EstGraveNePasIgnorer(e)) throw;
    }
    FConnexion->NotifierConnexion(LInfo.Get());
  }
  void SurErreur(IInterlocuteur*, const String&) override {
    if (FConnexion != nullptr) FConnexion->NotifierErreur();
  }
  void Oublier() { FConnexion = nullptr; }

 private:
  TGestionConnexionServeurAdministre* FConnexion;  // not owned
};

// Hands a version to the run, from the main loop.
class TTraitementDiffereSignalementVersion : public TTraitementDiffere {
 public:
  TTraitementDiffereSignalementVersion(TRechercheVersionsServeurs* ARecherche, TypeVersion AVersion,
                                       TGestionConnexionServeurAdministre* AConnexion)
      : FRecherche(ARecherche), FVersion(std::move(AVersion)), FConnexion(AConnexion) {}
  void Executer() override { FRecherche->RecevoirVersion(FConnexion, FVersion); }

 private:
  // Not owned: the search must outlive the queued treatments, hence the order in
  // ApresBouclePrincipale.
  TRechercheVersionsServeurs* FRecherche;
  TypeVersion FVersion;
  // Serves as an identity: RecevoirVersion compares it with the connections in its list and does
  // not dereference it.
  TGestionConnexionServeurAdministre* FConnexion;
};

}  // namespace

void TChoixVersionMaj::Recevoir(const TypeVersion& AVersion) {
  if (AVersion > FMeilleureVersion && (FVersionActuelle.EstVersionPreliminaire() || !AVersion.EstVersionPreliminaire()))
    FMeilleureVersion = AVersion;
}

// A null description on either side gives the empty version, so a server whose document could not
// be read is treated like an incompatible one.
TypeVersion VersionServeurCompatible(IInformationApplication* AServeur, IInformationApplication* ACompatible) {
  if (AServeur == nullptr || ACompatible == nullptr || !SontMemesApplications(AServeur, ACompatible, 2)) return {};
  return AServeur->GetVersion();
}

// All but the kind is copied from the program, its environment included, so a server is measured
// against the program's own release.
TRef<IInformationApplication> InformationServeurCompatible(IInformationApplication* AProgramme,
                                                           TypeGenreApplicationOrvik AGenre) {
  return NouveauRef<TInformationApplication>(AProgramme->GetCodeProduit(), AProgramme->GetProduit(), AGenre,
                                             AProgramme->GetVersion(), AProgramme->GetPlateforme(),
                                             AProgramme->GetPaysDistribution(), AProgramme->GetEnvironnement());
}

// --- One connection

TGestionConnexionServeurAdministre::TGestionConnexionServeurAdministre(TRechercheVersionsServeurs* ARecherche,
                                                                       TypeServeurAdministreADistance AServeur)
    : FRecherche(ARecherche), FServeur(std::move(AServeur)) {}

// The subscriber is detached first, so that an event raised while the connection is being taken
// down no longer reaches this object; the connector is stopped last. Both members are tested
// because Demarrer may have failed before creating them.
TGestionConnexionServeurAdministre::~TGestionConnexionServeurAdministre() {
  SansLever("~TGestionConnexionServeurAdministre abonné", [&] {
    if (FAbonne) {
      static_cast<TAbonneInterlocuteurMaj*>(FAbonne.Get())->Oublier();
      if (FInterlocuteur) FInterlocuteur->GetAbonnes()->Desabonner(FAbonne.Get());
    }
  });
  SansLever("~TGestionConnexionServeurAdministre connecteur", [&] {
    if (FConnecteur) FConnecteur->SetActif(false);
  });
}

bool TGestionConnexionServeurAdministre::Demarrer() {
  try {
    TypeTableauAdressesWinsock LAdresses;
    ResoudreNomDNS(LAdresses, FServeur.AdresseServeur, Format(u"%d", static_cast<int32_t>(FServeur.PortServeur)), 0,
                   AF_UNSPEC, SOCK_STREAM, IPPROTO_TCP);
    if (LAdresses.empty()) return false;
    // The first resolved address is the one used; AF_UNSPEC lets it be IPv4 or IPv6.
    TRef<IInstanciateurPointDAttache> LInstanciateur = NouveauRef<TInstanciateurPointDAttacheSocket>(LAdresses[0]);
    TRef<IPointDAttacheCanauxCommunication> LPoint = LInstanciateur->CreerPointDAttache();
    TRef<IGestionAttenteMaxInterlocuteur> LDelai = NouveauRef<TTimeoutInterlocuteur>(CDelaiMaxAppelsMaj);
    TRef<IFabriqueInvocateursInterlocuteurs> LFabrique =
        NouveauRef<TFabriqueInvocateursInterlocuteurs>(CTypeClientMaj, FRecherche->Attente(), LDelai.Get());
    FConnecteur = NouveauRef<TConnecteurServiceCommunication>(true, LPoint.Get(), FRecherche->Attente(),
                                                              LFabrique.Get(), CGenreConnecteurMaj);
    FInterlocuteur = CreerInterlocuteurServiceCommunication(CFonctionsConsoleServeurAdministre, FConnecteur.Get());
    FAbonne = NouveauRef<TAbonneInterlocuteurMaj>(this);
    // Subscribed before the connector is activated, so an event raised as soon as the connection
    // opens is not missed.
    FInterlocuteur->GetAbonnes()->Abonner(FAbonne.Get());
    FConnecteur->SetActif(true);
    return true;
  } catch (const Exception& e) {
    // Grave exceptions go up to the caller; others count as a server that cannot be asked. What
    // was already created is undone by the destructor when the caller drops the connection.
    if (EstGraveNePasIgnorer(e)) throw;
    return false;
  }
}

void TGestionConnexionServeurAdministre::NotifierConnexion(IInformationApplication* AServeur) {
  Signaler(VersionServeurCompatible(AServeur, FRecherche->ServeurCompatible()));
}

void TGestionConnexionServeurAdministre::NotifierErreur() { Signaler(TypeVersion()); }

// The answer is queued rather than handed over directly because RecevoirVersion destroys this
// connection: called from here, it would free the object and its subscriber in the middle of their
// own callback.
void TGestionConnexionServeurAdministre::Signaler(const TypeVersion& AVersion) {
  // Once per connection: what comes after the first answer is not heard.
  if (FSignale) return;
  FSignale = true;
  TRef<ITraitementDiffere> t = NouveauRef<TTraitementDiffereSignalementVersion>(FRecherche, AVersion, this);
  FRecherche->GestionTraitementDiffere()->Ajouter(t, true);
}

// --- The run's connections

TRechercheVersionsServeurs::TRechercheVersionsServeurs(IInformationApplication* AProgramme,
                                                       TypeGenreApplicationOrvik ACompatible, IAttente* AAttente,
                                                       IGestionTraitementDiffere* AGestionTraitementDiffere,
                                                       TTraceSimple* ATrace)
    : FServeurCompatible(InformationServeurCompatible(AProgramme, ACompatible)),
      FAttente(AAttente),
      FGestionTraitementDiffere(AGestionTraitementDiffere),
      FTrace(ATrace),
      FChoix(AProgramme->GetVersion()) {}

TRechercheVersionsServeurs::~TRechercheVersionsServeurs() = default;

// Answers that arrive during this loop wait in the queue for the main loop, so the list cannot
// empty, and SurFin cannot fire, before the last server has been started.
void TRechercheVersionsServeurs::Demarrer(const TypeServeursAdministresADistance& AServeurs) {
  for (const TypeServeurAdministreADistance& s : AServeurs) {
    TracerMaj(FTrace, Format(u"Demarrage connexion sur %s (port %s)", s.AdresseServeur,
                             Format(u"%d", static_cast<int32_t>(s.PortServeur))));
    TracerMaj(FTrace, u"Lancement de la mise à jour."_s);
    auto c = std::make_unique<TGestionConnexionServeurAdministre>(this, s);
    // A connection that fails to start is not listed and is freed at the end of this turn, so it
    // is not waited for.
    if (c->Demarrer()) FConnexions.push_back(std::move(c));
  }
}

void TRechercheVersionsServeurs::RecevoirVersion(TGestionConnexionServeurAdministre* AConnexion,
                                                 const TypeVersion& AVersion) {
  TracerMaj(FTrace, Format(u"Réception version %s", AVersion.EnChaine(u".")));
  const auto LPosition =
      std::find_if(FConnexions.begin(), FConnexions.end(), [&](const auto& c) { return c.get() == AConnexion; });
  // A connection no longer listed has already been counted, so its answer is dropped and SurFin is
  // not called a second time for it.
  if (LPosition == FConnexions.end()) return;
  // Destroys the connection, so AConnexion must not be used below. AVersion stays valid because it
  // refers to the copy held by the deferred treatment.
  FConnexions.erase(LPosition);
  FChoix.Recevoir(AVersion);
  if (FConnexions.empty() && SurFin) SurFin(FChoix);
}

// ATerminer is called when there is nothing to install, no client, a refusal or an ordinary
// exception. After an accepted request it is not called, and the main loop keeps running until the
// program is stopped.
void TerminerRechercheMaj(const TChoixVersionMaj& AChoix, IClientSvcMajSecondaire* AClient, TTraceSimple* ATrace,
                          const std::function<void()>& ATerminer) {
  if (!AChoix.AInstaller() || AClient == nullptr) {
    ATerminer();
    return;
  }
  TracerMaj(ATrace, Format(u"Meilleure version %s", AChoix.GetMeilleureVersion().EnChaine(u".")));
  try {
    // True: the update service stops the program for the installation.
    if (!AClient->MettreAJourVersVersion(AChoix.GetMeilleureVersion(), true, true)) ATerminer();
  } catch (const Exception& e) {
    if (EstGraveNePasIgnorer(e)) throw;
    // The end is requested before the trace is written, so a failure while tracing cannot leave
    // the loop running.
    ATerminer();
    TracerMaj(ATrace, Format(u"Exception %s", e.Message()));
  }
}

// --- The application object

TApplicationAdminServeurPourMaJ::TApplicationAdminServeurPourMaJ(IInformationApplication* AInformationApplication,
                                                                 TypeGenreApplicationOrvik AApplicationCompatible)
    : TApplicationOrvikVcl(AInformationApplication, nullptr, false), FApplicationCompatible(AApplicationCompatible) {}

TApplicationAdminServeurPourMaJ::~TApplicationAdminServeurPourMaJ() = default;

// Builds the objects CreerFiches will fetch as extensions. The two settings stores come first
// because the others depend on them: LConfig goes to the update client, LPropre to the server
// list.
void TApplicationAdminServeurPourMaJ::Initialiser() {
  TApplicationOrvikVcl::Initialiser();
  TRef<IInformationApplication> LInformation = GetExtension<IInformationApplication>();
  TRef<IAttente> LAttente = GetExtension<IAttente>();
  TRef<IDossierSpecial> LDossiers = GetExtension<IDossierSpecial>();
  TRef<IListePersistanceParametresApplicatif> LListe = GetExtension<IListePersistanceParametresApplicatif>();
  TRef<IPersistanceParametresApplicatif> LConfig =
      TPersistanceParametresApplicatif::CreateDansDossierSpecial(LDossiers.Get(), NDS_AppliVersionnee, u"", nullptr);
  LListe->Ajouter(LConfig.Get());
  TRef<IPersistanceParametresApplicatif> LPropre =
      TPersistanceParametresApplicatif::CreateApplication(LDossiers.Get(), nullptr);
  LListe->Ajouter(LPropre.Get());

  const String LDossierTraces = TPath::Make(TPath::Make(LDossiers->GetDossierDonnees(), u"Journaux"), u"TracesMaj");
  FTrace =
      std::make_unique<TTraceSimple>(u"TracesMaJ", TPath::Make(LDossierTraces, u"MisesAJour.traces"), true, 1, true);
  if (TLigneDeCommande::ParametrePresent(u"traces")) FTrace->Activer(1);
  TracerMaj(FTrace.get(), Format(u"Lancement de la mise à jour de %s dans le contexte \"%s\"",
                                 LInformation->GetLibelle(4, 0), LDossiers->GetDossierDonnees()));

  TParametresClientBasNiveauSvcMaj p = ParametresClientSvcMajProcessus();
  p.InformationApplication = LInformation;
  p.Attente = LAttente;
  p.Persistance = LConfig;
  p.ParamDefaut.OptionsMaj.Inclure(osmMajAutomatique);
  p.ParamDefaut.HeureMaj = 0;
  p.ParamDefaut.MajDemarrage = true;
  // Gives the client the same way of ending the program as the search has: leaving the main loop.
  p.TerminerApplication = [] { TBoucleApplication::Terminer(); };
  // Creating the client does not start it; CreerFiches does so through IClientSvcMajSecondaire,
  // once the extensions are in place.
  p.Demarrer = false;
  TRef<TClientBasNiveauSvcMaj> LBas = NouveauRef<TClientBasNiveauSvcMajNonGraphique>(std::move(p));
  TRef<IClientSvcMajSecondaire> LClient = NouveauRef<TClientSvcMajNonGraphiqueSecondaire>(LBas.Get());
  // One object is registered under both identifiers, so code asking for either interface reaches
  // the same client.
  AjouterExtensions({IClientSvcMaj::IID, IClientSvcMajSecondaire::IID}, LClient.Get());

  // This queue is shared by the server list and, through its extension, by the search, so emptying
  // it once at the end covers both.
  TRef<IGestionTraitementDiffere> LGestion = NouveauRef<TGestionTraitementDiffere>();
  AjouterExtension(IGestionTraitementDiffere::IID, LGestion.Get());
  TRef<IListeServeursAdministresADistance> LServeurs =
      NouveauRef<TListeServeursAdministresADistance>(LPropre.Get(), LGestion.Get(), PortsInterditsServeursRelais());
  AjouterExtension(IListeServeursAdministresADistance::IID, LServeurs.Get());
}

void TApplicationAdminServeurPourMaJ::CreerFiches() {
  TRef<IClientSvcMajSecondaire> LClient = GetExtension<IClientSvcMajSecondaire>();
  LClient->Demarrer();
  FRecherche = std::make_unique<TRechercheVersionsServeurs>(
      GetExtension<IInformationApplication>().Get(), FApplicationCompatible, GetExtension<IAttente>().Get(),
      GetExtension<IGestionTraitementDiffere>().Get(), FTrace.get());
  // SurFin is set before the connections start. The lambda holds a reference to the client, which
  // is released when FRecherche is freed, and uses the trace by raw pointer.
  FRecherche->SurFin = [this, LClient](const TChoixVersionMaj& AChoix) {
    TerminerRechercheMaj(AChoix, LClient.Get(), FTrace.get(), [] { TBoucleApplication::Terminer(); });
  };
  FRecherche->Demarrer(GetExtension<IListeServeursAdministresADistance>()->GetServeurs());
  // With an empty list, or when no server could be started, RecevoirVersion will not be called and
  // SurFin will not fire, so the loop has to be ended here.
  if (FRecherche->NombreConnexions() == 0) TBoucleApplication::Terminer();
}

// The queue is emptied while FRecherche still exists, since a waiting treatment points to it.
// Freeing the search then closes the connections that have not answered, before the base class
// does its own part.
void TApplicationAdminServeurPourMaJ::ApresBouclePrincipale() {
  TRef<IGestionTraitementDiffere> LGestion;
  if (TryGetExtension(LGestion)) LGestion->Vider();
  FRecherche.reset();
  TApplicationOrvikVcl::ApresBouclePrincipale();
}

// Takes back the extensions registered by Initialiser. The trace goes after the search, which
// ApresBouclePrincipale frees and which kept a raw pointer to it; the base class comes last.
void TApplicationAdminServeurPourMaJ::Finaliser() {
  for (const TGUID& g : {IClientSvcMaj::IID, IClientSvcMajSecondaire::IID, IListeServeursAdministresADistance::IID,
                         IGestionTraitementDiffere::IID})
    SupprimerExtension(g);
  FTrace.reset();
  TApplicationOrvikVcl::Finaliser();
}
