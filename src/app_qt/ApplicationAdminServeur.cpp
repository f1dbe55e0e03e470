#include "app_qt/ApplicationAdminServeur.h"

#include <QCoreApplication>

#include "app_qt/BarreTuilesServeurs.h"
#include "app_qt/EntiteListeServeursADistance.h"
#include "app_qt/InstallationCrochets.h"
#include "application/GestionInstancesApplication.h"
#include "application/GestionTraitementDiffere.h"
#include "application/InformationApplicationOrvik.h"
#include "application/LigneDeCommande.h"
#include "application/MessagesInterProcessus.h"
#include "application/PersistanceParametresApplicatif.h"
#include "application_qt/ApplicationPlateformeQt.h"
#include "assistance_qt/GestionRapportErreurAppGraphique.h"
#include "base/BoucleApplication.h"
#include "base/LectureEntier.h"
#include "base/MessageSimple.h"
#include "base/Progression.h"
#include "base/ServiceDossiers.h"
#include "base/SortieDePortee.h"
#include "console_qt/AProposDe.h"
#include "console_qt/BandeauRelais.h"
#include "controls/Fiche.h"
#include "controls/ListeFenetres.h"
#include "controls/PlacementFiches.h"
#include "dialogs_qt/DialoguesConsole.h"
#include "drawing/CacheImages.h"
#include "drawing/GestionSkin.h"
#include "drawing/PontQt.h"
#include "http_qt/SessionsClientsHttpAppGraphique.h"
#include "mail/DemandeParametresInternet.h"
#include "mail/EnregistrementStockageMessagerie.h"
#include "mail/MethodeSmtpAsync.h"
#include "mail_qt/FicheParametresInternet.h"
#include "serialization/OutilDuree.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "servers/GestionServeurAdministreSignale.h"
#include "servers/ImplGestionServeursAdministres.h"
#include "servers/ImplVerrouillageAdminAS.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "servers/ParametresRechercheUDP.h"
#include "spelling_qt/FicheChoixLangue.h"
#include "updates/ClientBasNiveauSvcMaj.h"
#include "updates/ImplClientSvcMaj.h"
#include "updates_qt/ActionMiseAJour.h"
#include "updates_qt/ApplicationConfigAdminWindows.h"
#include "updates_qt/FrameConfigMaj.h"
#include "updates_qt/ImplClientSvcMajGraphique.h"
#include "users/Utilisateurs.h"

namespace {

// The manager's questions and messages in the console's skinned boxes.
class TInteractionsGestionServeursConsole : public TInteractionsGestionServeursSansFenetre {
 public:
  bool DemanderConfirmation(const String& AQuestion) override {
    return ::DemanderConfirmation(AQuestion) == CResultatMessageOui;
  }
  void AfficherInformation(const String& AMessage) override { ::AfficherInformation(AMessage); }
  void AfficherErreur(const String& AMessage) override { ::AfficherErreur(AMessage); }
};

String PremierApres(StringView ACommutateur) {
  String LValeur;
  TLigneDeCommande::ValeurParam(ACommutateur, LValeur);
  return LValeur;
}

}  // namespace

TApplicationAdminServeur::TApplicationAdminServeur(IInformationApplication* AInformationApplication,
                                                   IContexteExecution* AContexteExecution,
                                                   std::vector<uint16_t> APortInterdits)
    : TApplicationCommuneGraphique(AInformationApplication, AContexteExecution, false),
      FPortInterdits(std::move(APortInterdits)) {}

TApplicationAdminServeur::~TApplicationAdminServeur() = default;

void TApplicationAdminServeur::Initialiser() {
  TApplicationCommuneGraphique::Initialiser();
  // The assistance mails' sending strategy belongs to the assistance screens, not built yet.
  TRef<IInformationApplication> LInformation = GetExtension<IInformationApplication>();
  TRef<IDossierSpecial> LDossiers = GetExtension<IDossierSpecial>();
  TRef<IListePersistanceParametresApplicatif> LListePersistance = GetExtension<IListePersistanceParametresApplicatif>();
  TRef<IAttente> LAttente = GetExtension<IAttente>();
  TRef<IPersistanceParametresApplicatif> LPersistance =
      TPersistanceParametresApplicatif::CreateApplication(LDossiers.Get(), nullptr);
  LListePersistance->Ajouter(LPersistance.Get());
  TRef<IPersistanceParametresApplicatif> LPersistanceVersion =
      TPersistanceParametresApplicatif::CreateDansDossierSpecial(LDossiers.Get(), NDS_AppliVersionnee, u"", nullptr);
  LListePersistance->Ajouter(LPersistanceVersion.Get());
  InstallerCrochetsApplicationConsole(LPersistance.Get(), LInformation->GetNomApplication());

  // 1. Deferred treatments; they close our own windows and inputs before a display.
  TRef<IGestionTraitementDiffere> LGestionTraitementDiffere = NouveauRef<TGestionTraitementDiffere>();
  InscrireService({IGestionTraitementDiffere::IID}, LGestionTraitementDiffere.Get());
  // 2. Image cache.
  TRef<IGestionCacheImages> LCache = NouveauRef<TGestionCacheImages>(true, false, false);
  InscrireService({IGestionCacheImages::IID}, LCache.Get());
  // 3. HTTP sessions.
  TRef<TSessionsClientsHttpAppGraphique> LSessions =
      TSessionsClientsHttpAppGraphique::Creer(LInformation.Get(), LDossiers.Get(), false);
  InscrireService({ISessionsClientsHttp::IID}, static_cast<ISessionsClientsHttp*>(LSessions.Get()));
  // 4. E-mail settings store.
  InscrireStockageParametresInternet(LDossiers.Get(), LSessions->GetSession(), LAttente.Get(), LListePersistance.Get());
  FServicesInscrits.push_back(IStockageParametresInternet::IID);
  // 5. Remote-server list.
  TRef<IListeServeursAdministresADistance> LListe = NouveauRef<TListeServeursAdministresADistance>(
      LPersistance.Get(), LGestionTraitementDiffere.Get(), FPortInterdits);
  InscrireService({IListeServeursAdministresADistance::IID}, LListe.Get());

  // Direct remote administration of one server from the command line.
  FInfosAdministrationADistance = {};
  if (TLigneDeCommande::ParametrePresent(u"AdminDistance") && TLigneDeCommande::ParametrePresent(u"AdresseServeur")) {
    FInfosAdministrationADistance.AdresseServeur = PremierApres(u"AdresseServeur");
    if (TLigneDeCommande::ParametrePresent(u"PortServeur")) {
      const String LPort = PremierApres(u"PortServeur");
      int64_t LValeur = 0;
      if (!TryTexteEnEntier64(LPort, LValeur))
        throw EConvertError(u"'%s' n'est pas une valeur entière correcte", LPort);
      FInfosAdministrationADistance.PortServeur = static_cast<uint16_t>(LValeur & 0xFFFF);
      FInfosAdministrationADistance.Active_MonoServeur = true;
    }
  }
  FADistance = FInfosAdministrationADistance.Active_MonoServeur || LListe->GetActive();

  // 6. The help of the message boxes: made with them (InscrireServiceMessageSimple) so that the start-up
  // checks' errors already have it, it takes its place among the console's services here.
  if (TRef<IMonsieurFiche> LAide; TryGetExtension(LAide)) {
    SupprimerExtension(IMonsieurFiche::IID);
    InscrireService({IMonsieurFiche::IID}, LAide.Get());
  }
  // 7. Update-service client, for remote administration only.
  if (FADistance) {
    TParametresClientBasNiveauSvcMaj p;
    p.InformationApplication = LInformation;
    p.Attente = LAttente;
    p.Persistance = LPersistanceVersion;
    p.LancePourMaj = TLigneDeCommande::ParametrePresent(u"maj");
    TRef<TClientBasNiveauSvcMajGraphique> LBas = CreerClientBasNiveauSvcMajGraphique(std::move(p));
    TRef<IClientSvcMajSecondaire> LClient = NouveauRef<TClientSvcMajGraphiqueSecondaire>(LBas.Get());
    InscrireService({IClientSvcMaj::IID, IClientSvcMajSecondaire::IID}, LClient.Get());
  }

  FPersonnalisationAffichage = {};
  FPersonnalisationAffichage.MessageConfirmationSuppressionServeurSansSWin =
      ChargerRessource(SConfirmationSuppressionServeurSansService);
  FPersonnalisationAffichage.MessageConfirmationSuppressionServeurAvecSWin =
      ChargerRessource(SConfirmationSuppressionServeurAvecService);
  FPersonnalisationInstanciationServeursAdministres = {};
  PersonnaliserAffichage(static_cast<ISessionsClientsHttp*>(LSessions.Get()), LAttente.Get(), LListe->GetActive(),
                         FPersonnalisationAffichage, FPersonnalisationInstanciationServeursAdministres);
  FGestionSkin->SetJeuCouleurs(0, FPersonnalisationAffichage.JeuxCouleursAffichage);

  // 8. Manager of administered servers; the local discovery's pipes are named after the product.
  const String LNomBaseTubes = LInformation->GetCodeProduit() + LInformation->GetCodeGenre() +
                               CodePaysDistribution(LInformation->GetPaysDistribution()) +
                               LInformation->GetVersion().EnChaine(u".");
  TRef<TGestionServeursAdministres> LGestion = NouveauRef<TGestionServeursAdministres>(
      FPersonnalisationInstanciationServeursAdministres.Instanciateur.Get(), LNomBaseTubes,
      FPersonnalisationAffichage.TitreMenuAjoutServeur, FPersonnalisationAffichage.MessageConfirmationAjoutServeur,
      FPersonnalisationAffichage.MessageConfirmationSuppressionServeurSansSWin,
      FPersonnalisationAffichage.MessageConfirmationSuppressionServeurAvecSWin, FInfosAdministrationADistance,
      LListe.Get(), LGestionTraitementDiffere.Get(), LInformation.Get(), LAttente.Get(), LDossiers.Get());
  LGestion->DefinirInteractions(NouveauRef<TInteractionsGestionServeursConsole>().Get());
  InscrireService({IGestionServeursAdministres::IID}, static_cast<IGestionServeursAdministres*>(LGestion.Get()));
  // 9. Single-instance control: one console per version and mode on the workstation.
  TRef<IGestionInstancesApplication> LInstances = NouveauRef<TGestionInstancesApplication>(
      LInformation.Get(), false, 4, LListe->GetActive() ? u"DISTANT" : u"LOCAL");
  InscrireService({IGestionInstancesApplication::IID}, LInstances.Get());
  // 10. Console lock (the activity watch of the GUI thread is one of the hooks below).
  TRef<IVerrouillageAdministrationAuthentification> LVerrou =
      NouveauRef<TVerrouillageAdminAS>(static_cast<IGestionServeursAdministres*>(LGestion.Get()), LPersistance.Get());
  InscrireService({IVerrouillageAdministrationAuthentification::IID}, LVerrou.Get());
  // 11. Error reports.
  TRef<IGestionRapportErreur> LRapports = NouveauRef<TGestionRapportErreurAppGraphique>(
      LInformation.Get(), TRef<ISessionsClientsHttp>(LSessions.Get()), TypeClassesException{}, TypeClassesException{});
  InscrireService({IGestionRapportErreur::IID}, LRapports.Get());

  // The services and classes an administered server calls and sends.
  DemarrerUtilisateurs();
  DemarrerServeursAdministres();
  DeclarerServicesMessagerie();
  // The process-wide hooks, the whole wiring of the console (the waits show windows from here on).
  InstallerCrochetsConsole();
}

TypePersonnalisationInstanciateurServeurs TApplicationAdminServeur::InstanciateurServeurs(ISessionsClientsHttp*,
                                                                                          IAttente*, bool) {
  return {};
}

void TApplicationAdminServeur::CreerFiches() {
  TRef<IGestionInstancesApplication> LInstances = GetExtension<IGestionInstancesApplication>();
  String LMessage;
  if (!LInstances->Verifier(1, LMessage, true)) {
    // Another console of this version and mode runs: it was told; this one quits silently.
    TBoucleApplication::Terminer();
    return;
  }
  // The messages of the other copies (a stop request among them) reach the main window from now on.
  TRecepteurMessagesInterProcessus::Demarrer();
  TRef<IInformationApplication> LInformation = GetExtension<IInformationApplication>();
  QCoreApplication::setApplicationName(ChaineVersQString(LInformation->GetNomApplication()));
  FDialogues = std::make_unique<TEnregistrementDialoguesConsole>();

  TFormePrincipaleAdminServeur::TypeServices s;
  s.Attente = GetExtension<IAttente>();
  s.GestionTraitementDiffere = GetExtension<IGestionTraitementDiffere>();
  s.Verrouillage = GetExtension<IVerrouillageAdministrationAuthentification>();
  s.GestionServeurs = GetExtension<IGestionServeursAdministres>();
  s.InformationApplication = LInformation;
  TryGetExtension(s.ListeServeursADistance);
  TryGetExtension(s.MonsieurFiche);
  s.CreerBarreServeurs = [](TComponent* AOwner) { return Creer<TBarreTuilesServeurs>(AOwner); };
  TFormePrincipaleAdminServeur::TransmettreServices(s);
  {
    const auto LFinTransmission = SurSortie([] { TFormePrincipaleAdminServeur::TransmettreServices({}); });
    FFormePrincipale.reset(Creer<TFormePrincipaleAdminServeur>(nullptr));
  }
  // Its closing (Quitter, Escape, the window manager) ends the main loop (controls/Fiche.h).
  InstallerCrochetsFenetrePrincipale(FFormePrincipale.get());
  EnregistrerEcransConsole(FFormePrincipale->FabriquesEcrans);
  FFormePrincipale->CommandesConfiguration.ChoixLangues = [] { AfficherChoixLangue(); };
  FFormePrincipale->CommandesConfiguration.NombreLangues = [] { return NombreLanguesProposees(); };
  // "Mise à jour ...": the console's update settings, when it has the update-service client.
  if (TRef<IClientSvcMaj> LClientMaj; TryGetExtension(LClientMaj))
    FFormePrincipale->CommandesConfiguration.MiseAJour = [] {
      auto* LAction = Creer<TAction_MiseAJour>(nullptr);
      const auto LLiberer = SurSortie([&] { delete LAction; });
      LAction->Executer();
    };
  // "Administration des paramètres Windows ...": the elevated configuration mode with the menu's tabs.
  FFormePrincipale->CommandesConfiguration.AdministrerParametresWindows = [](TypeAffichagesConfigAdminWindows AOptions,
                                                                             const String& ATitre) {
    TypeParamConfigAdminWindows p;
    p.Affichages = AOptions;
    p.Titre = ATitre;
    AfficherConfigAdminWindows(p);
  };
  // "Configuration HTTP...": the form over the console's HTTP sessions, owned by the main window.
  FFormePrincipale->CommandesConfiguration.ConfigClientsHttp = [this] {
    TRef<ISessionsClientsHttp> LSessions;
    TRef<ISessionsClientsHttpAppGraphique> LConfig;
    if (TryGetExtension(LSessions) && Supports(LSessions, LConfig))
      LConfig->AfficherConfigClientsHttp(FFormePrincipale.get(), GetExtension<IAttente>().Get(), 0);
  };

  TRef<ISessionsClientsHttp> LSessions = GetExtension<ISessionsClientsHttp>();
  TRef<IListeServeursAdministresADistance> LListe = GetExtension<IListeServeursAdministresADistance>();
  TypePersonnalisationInstanciateurServeurs LEntite =
      InstanciateurServeurs(LSessions.Get(), s.Attente.Get(), LListe->GetActive());
  s.GestionServeurs->Demarrer(std::move(LEntite.EntiteInstanciateurServeurs));

  TypeParametresFormePrincipale p;
  p.Distance = FADistance;
  p.NomImageProduit = FPersonnalisationAffichage.NomImageProduit;
  p.NomImageVerrouillage = FPersonnalisationAffichage.NomImageVerrouillage;
  p.LogoEnteteFicheAssistance = FPersonnalisationAffichage.LogoEnteteFicheAssistance;
  p.EtirerImageVerrouillage = FPersonnalisationAffichage.StrechImageVerrouillage;
  p.NomImageBoutonDemarrer = FPersonnalisationAffichage.NomImageBoutonDemarrer;
  p.IdentifiantMFicheDemarrer = FPersonnalisationAffichage.IdentifiantMFicheDemarrer;
  p.JeuxCouleurs = FPersonnalisationAffichage.JeuxCouleursAffichage;
  p.CouleurFond = FPersonnalisationAffichage.CouleurFond;
  p.OcculterModificationLibelles = FPersonnalisationAffichage.OcculterModificationLibelles;
  p.InstanciateurBandeauServeur = FPersonnalisationInstanciationServeursAdministres.InstanciateurFrameBandeau;
  p.InstanciateurBandeauEntiteServeurs = LEntite.InstanciateurFrameBandeau;
  p.OptionsAdminConfigSuppl = FPersonnalisationAffichage.OptionsAdminConfigSuppl;
  p.MinHeight = FPersonnalisationAffichage.MinHeight;
  p.MinWidth = FPersonnalisationAffichage.MinWidth;
  FFormePrincipale->Initialiser(p);
  FFormePrincipale->Show();

  // The e-mail sending chain, handed to the settings store.
  FChaineEnvoiEMail = InscrireChaineEnvoiEMail(s.Attente.Get());
  // The store opens the workstation's e-mail settings form when settings are missing or asked for.
  if (TRef<IStockageParametresInternet> LStockage; TryGetExtension(LStockage)) {
    LStockage->SetGestionnaireMethodeEnvoiEMail(FChaineEnvoiEMail.Get());
    LStockage->SetEditeurParametresEMails(NouveauRef<TAncienEditeurParametresEmails>(LSessions->GetSession(),
                                                                                     LInformation.Get(), nullptr,
                                                                                     s.Attente.Get(), false, nullptr)
                                              .Get());
  }
  if (SurFormePrincipaleAffichee) SurFormePrincipaleAffichee(FFormePrincipale.get());
}

void TApplicationAdminServeur::ApresBouclePrincipale() {
  SansLever("ApresBouclePrincipale messagerie", [&] {
    if (TRef<IStockageParametresInternet> LStockage; TryGetExtension(LStockage)) {
      LStockage->SetGestionnaireMethodeEnvoiEMail(nullptr);
      LStockage->SetEditeurParametresEMails(nullptr);
    }
    if (FChaineEnvoiEMail) SupprimerExtension(IGestionnaireMethodeEnvoiEMail::IID);
    FChaineEnvoiEMail = nullptr;
  });
  SansLever("ApresBouclePrincipale fenetre", [&] {
    RetirerCrochetsFenetrePrincipale();
    FFormePrincipale.reset();
  });
  SansLever("ApresBouclePrincipale serveurs", [&] {
    TRef<IGestionServeursAdministres> g;
    if (!TryGetExtension(g)) return;
    g->Arreter();
    // The local discovery's pipes stop here, while the main loop still runs their service: the
    // stop of every application service below no longer runs a service it is stopping.
    if (auto* LGestion = dynamic_cast<TGestionServeursAdministres*>(g.Get()))
      if (LGestion->GetSignalement()) LGestion->GetSignalement()->Arreter();
  });
  SansLever("ApresBouclePrincipale dialogues", [&] { FDialogues.reset(); });
  FPersonnalisationAffichage = {};
  FPersonnalisationInstanciationServeursAdministres = {};
  SansLever("ApresBouclePrincipale traitements", [&] {
    if (TRef<IGestionTraitementDiffere> g; TryGetExtension(g)) g->Vider();
  });
  TApplicationCommuneGraphique::ApresBouclePrincipale();
}

void TApplicationAdminServeur::InscrireService(std::initializer_list<TGUID> AGuids, IInterface* AService) {
  if (AService == nullptr || AGuids.size() == 0) return;
  AjouterExtensions(AGuids, AService);
  FServicesInscrits.push_back(*AGuids.begin());
}

void TApplicationAdminServeur::RetirerServicesJusqua(const TGUID& AGuid) {
  while (!FServicesInscrits.empty()) {
    const TGUID LGuid = FServicesInscrits.back();
    FServicesInscrits.pop_back();
    RetirerService(LGuid);
    if (LGuid == AGuid) return;
  }
}

void TApplicationAdminServeur::RetirerService(const TGUID& AGuid) {
  if (AGuid == IStockageParametresInternet::IID)
    RetirerStockageParametresInternet();  // the library that registered it takes it down
  else
    SupprimerExtension(AGuid);
}

void TApplicationAdminServeur::Finaliser() {
  RetirerCrochetsConsole();  // the headless waits again
  RetirerServicesJusqua(IGestionCacheImages::IID);
  RetirerServicesJusqua(IGestionTraitementDiffere::IID);
  RetirerCrochetsApplicationConsole();
  TApplicationCommuneGraphique::Finaliser();
}
