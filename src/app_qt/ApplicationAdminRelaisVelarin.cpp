#include "app_qt/ApplicationAdminRelaisVelarin.h"

#include "app_qt/EntiteListeServeursADistance.h"
#include "application/GestionTraitementDiffere.h"
#include "application/InformationApplicationOrvik.h"
#include "application/PersistanceParametresApplicatif.h"
#include "base/ServiceDossiers.h"
#include "console_qt/AProposDe.h"
#include "console_qt/BandeauRelais.h"
#include "drawing/GestionSkin.h"
#include "http/SessionsClientsHttp.h"
#include "serialization/OutilDuree.h"
#include "servers/GestionServeurAdministreRelais.h"
#include "servers/ImplVerrouillageAdminAS.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "servers/ParametresRechercheUDP.h"
#include "updates/ImplClientSvcMaj.h"

TJeuxCouleurs JeuxCouleursIdentiteRelais() {
  TJeuxCouleurs j;
  j.CouleurClaire = 0x00D6E3C2;
  j.CouleurMoyen = 0x00A8CB73;
  j.CouleurFoncee = 0x00709933;
  j.CouleurSombre = 0x0051771E;
  j.Nom = u"Jeu couleur identité VLX";
  return j;
}

void TApplicationAdminRelaisVelarin::Initialiser() {
  TApplicationAdminServeur::Initialiser();
  TRef<IPersistanceParametresApplicatif> LPersistance =
      GetExtension<IListePersistanceParametresApplicatif>()->GetPersistance(NDS_Application);
  TRef<IOutilDuree> LOutil = NouveauRef<TOutilDuree>(true);
  InscrireService({IOutilDuree::IID}, LOutil.Get());
  TRef<IParametresRechercheUDP> LRecherche =
      NouveauRef<TParametresRechercheUDP>(LPersistance.Get(), ParametresRechercheUDPRelais());
  InscrireService({IParametresRechercheUDP::IID}, LRecherche.Get());
  FGestionSkin->SetJeuCouleursFenetre(JeuxCouleursIdentiteRelais());
}

void TApplicationAdminRelaisVelarin::Finaliser() {
  RetirerServicesJusqua(IOutilDuree::IID);
  TApplicationAdminServeur::Finaliser();
}

void TApplicationAdminRelaisVelarin::PersonnaliserAffichage(
    ISessionsClientsHttp* ASessionsClientsHttp, IAttente* AAttente, bool, TypePersonnalisationAffichage& AAffichage,
    TypePersonnalisationInstanciationServeursAdministres& AInstanciation) {
  AAffichage.NomImageProduit = u"IconeLogoVN";
  AAffichage.NomImageVerrouillage = u"AccueilReseau";
  AAffichage.LogoEnteteFicheAssistance = u"IconeLogoVnViewerGeogebra";
  AAffichage.StrechImageVerrouillage = false;
  AAffichage.JeuxCouleursAffichage = JeuxCouleursIdentiteRelais();
  AAffichage.CouleurFond = CouleurFondSkin();
  AAffichage.TitreMenuAjoutServeur = ChargerRessource(STitreMenuAjoutRelais);
  TRef<IClientSvcMajSecondaire> LClientSvcMaj;
  TryGetExtension(LClientSvcMaj);
  AInstanciation.Instanciateur = NouveauRef<TInstanciateurGestionServeurAdministreRelaisVelarin>(
      ASessionsClientsHttp, AAttente, nullptr, GetExtension<IGestionTraitementDiffere>().Get(),
      GetExtension<IInformationApplication>().Get(), LClientSvcMaj.Get());
  AInstanciation.InstanciateurFrameBandeau = NouveauRef<TInstanciateurFrameBandeauRelaisVelarin>(
      [](IInformationApplication* AInformation) { AfficherAProposDe(AInformation); });
  AInstanciation.NombreMaximumServeurs = 2147483647;
}

TypePersonnalisationInstanciateurServeurs TApplicationAdminRelaisVelarin::InstanciateurServeurs(
    ISessionsClientsHttp* ASessionsClientsHttp, IAttente* AAttente, bool AListeADistanceActive) {
  TypePersonnalisationInstanciateurServeurs r =
      TApplicationAdminServeur::InstanciateurServeurs(ASessionsClientsHttp, AAttente, AListeADistanceActive);
  if (!AListeADistanceActive) return r;
  r.EntiteInstanciateurServeurs = CreerEntiteListeServeursADistance(
      GetExtension<IVerrouillageAdministrationAuthentification>().Get(),
      GetExtension<IGestionTraitementDiffere>().Get(), ChargerRessource(SNomEntiteListeServeursDistants),
      GetExtension<IListeServeursAdministresADistance>().Get(), CPortParDefautServeurADistance);
  TRef<IInformationApplication> LInformation = GetExtension<IInformationApplication>();
  r.InstanciateurFrameBandeau = NouveauRef<TInstanciateurFrameBandeauListeServeursADistance>(
      [LInformation] { AfficherAProposDe(LInformation.Get()); }, String());
  return r;
}
