// The developer and support options records: the libraries' (in the base
// library, base/OptionsLibrairies.h), the products' shared features' and the
// console's, each with one process-wide record holding its constant defaults
// from the start, and the record of the options editor's demonstration.
//
// Each record declares its options once, in a description that our reflection
// reads (OptionsWrapper.h): the options set's name (DeclNomOptions) and, per
// field that is an option, its description (DeclOption); a nested record groups
// options under dotted paths. No secret, key or internal address ships as a
// default: those options are empty until an options file sets them.
#pragma once

#include <cstdint>
#include <span>

#include "application/OptionsDeveloppeur.gen.h"
#include "base/Chaine.h"
#include "base/OptionsLibrairies.h"

// A set of the maker's products.
struct TypeProduitsOrvikTessaline : TEnsemble<TypeProduitOrvikTessaline, 0, 16> {
  using TEnsemble::TEnsemble;
};
extern const TTypeInfo TI_TypeProduitsOrvikTessaline;
ORVIK_TYPEINFO(TypeProduitsOrvikTessaline, TI_TypeProduitsOrvikTessaline)

// --- The console's options ("Options Admin Serveur")

struct TypeOptionsAdminServeur {
  bool debug = false;
  bool ForcerVisibiliteBarre = false;
};

// --- The products' shared features ("Options CommunProduits")

struct TypeOptionUrlTest {
  bool urltestactive = false;
  String urltest;
};
struct TypeOptionUrl {
  bool urlactive = false;
  String url;
};
struct TypeOptionsTraceTacheAuto {
  bool compactagebase = false;
  int32_t niveauarchivagebase = 1;  // 1 normal, 2 detailed
  int32_t niveausauvegardebase = 1;
};
struct TypeOptionsSMS {
  bool EnvoiServeur = true;
  bool Envoyer = true;
  bool TracerEnvoi = false;
  bool TracerReponse = false;
  bool ModeTest = false;
  String NomServeurTest;
  int32_t PortServeurTest = 443;
  String RacineServeurTest;
  int32_t NbSMSEnvoyesParPaquet = 100;
  int32_t NbSMSIDEnvoyesParPaquet = 50;
  bool RappelsParSMSSansVerifDate = false;
};
struct TypeOptionsServeurHttpCommun {
  bool TracesThreadEcoute = false;
  bool SddlListeReservationsUrl = false;
};
struct TypeOptionsSauvegardeServeur {
  bool autorisermodenormalcontextesavbaseclient = false;
  bool enminutes = false;
};
struct TypeOptionsTestsCharge {
  int32_t SeuilValidationME = 0;  // a percentage
};
struct TypeOptionsApiMaileva {
  TypeOptionServeurMaileva serveurAPIMaileva = osm_Production;
  String urltest;
  bool Archivage = false;
  bool AfficherFonctionnalite = true;
  bool EnvoyerAMaileva = true;
  TypeOptionNiveauTraceMaileva NiveauTrace = ont_Mini;
};
struct TypeOptionsImpression {
  bool TraceCadre = false;
  bool TraceRectCanvas = false;
  bool ExportMdPDebug = false;
  bool ImportONDECorrection = false;
  bool ImportExportTest = false;
  int32_t NbMaxEMails = 50;
};
struct TypeOptionsSiteWebStatistiquesHeberges {
  String url;
  String urlServiceClientCAS;
};
struct TypeOptionsKiosquesRessourcesNumeriques {
  String RepertoirePersistanceXMLCatalogueClient;
};
struct TypeOptionsCourrierAssistance {
  bool urltestactive = false;
  String urltest;
  String emaildestinataire;
};
struct TypeOptionsDemandeAcces {
  bool actif = true;
  bool urlactive = false;
  String url;
};
struct TypeOptionsServeurCAS {
  int32_t DureeVieTicketService = 30;  // seconds
};
struct TypeOptionsClientCASTest {
  bool declarationactive = false;
  String urlservice;
  String nompartenaire = u"ClientCASTest";
};
struct TypeOptionsGestionAppelAideEnLigne {
  bool urldevactive = false;
  String urldev;
};
struct TypeOptionsApiActive {
  bool active = true;
  bool urltestactive = false;
  String urltest;
};
struct TypeOptionsApiNotifMail {
  bool active = true;
  bool urltestactive = false;
  String urltest;
  bool urlunsubtestactive = false;
  String urlunsubtest;
};
struct TypeOptionsNotifPushMobile {
  bool envoiRapide = false;
  int32_t frequence = 1;  // minutes
};
struct TypeOptionsRecuperationDonneesARD {
  bool Activer = true;
  bool UtiliserPartenaireTest = false;
};
struct TypeOptionsConsulationEmailEnvoye {
  bool UtiliseHtmlViewerPourVisuEmailEnvoye = false;
  bool UtiliseFauxStatutsPourVisuEmailEnvoye = false;
  bool AfficheBoutonListeDestUniquementSiNecessaire = true;
  bool AfficheColonnePieceJointe = true;
};
struct TypeOptionsCloud {
  bool TraceDetailleeApi = false;
  TypeAccidentCloud SimulerAccident = cAccidentCloudAucun;
};
struct TypeOptionsHubDelegationAuthentification {
  bool serveurProduction = true;
  bool urltestactive = false;
  String urltestconfiance;
};
struct TypeOptionsAideContextuelleDyn {
  TypeProduitsOrvikTessaline ProduitsActifs{PKV_VELARIN};
  TypePaysDistributionActifs PaysDistributionActifs{FRANCE};
  bool urltestactive = false;
  String Url;
  String ApiKey;  // no key ships: set by an options file
};
struct TypeOptionsVisioBigBlueButton {
  bool Active = false;
  String UrlAPI;
  String Cle;  // no key ships: set by an options file
  bool TraceBasNiveauActive = false;
};
struct TypeOptionsApiCPRO {
  TypeOptionUrlApiCPRO urlApiCPRO = urlcpro_Production;
};

struct TypeOptionsCommunProduits {
  bool debug = false;
  bool autoriserlancementserveursansservicent = false;
  TypeOptionsTraceTacheAuto tracetacheauto;
  TypeOptionUrlTest demandeexportsts;
  TypeOptionUrlTest demandeexportent;
  TypeOptionUrlTest demandeAutorisationCommunication;
  TypeOptionUrlTest demandeactivationnotification;
  TypeOptionUrlTest infosdynserviceweb;
  TypeOptionUrl EspaceClientTest;
  TypeOptionUrl DemandeRappelTelephoniqueTest;
  TypeOptionUrl DemandeAccesSecurisePageProfil;
  TypeOptionUrl PropositionAmeliorationTest;
  TypeOptionUrl RapportErreurTest;
  TypeOptionUrl IdentiteNumeroClientTest;
  TypeOptionsSMS SMS;
  bool VerifRegistreMenuOrvik = true;
  TypeOptionsServeurHttpCommun serveurhttp;
  TypeOptionsSauvegardeServeur sauvegardeserveur;
  String UrlExportAutoHebergement;
  bool BackupAutoActif = true;
  bool MontrerErreurCalculMoyenne = false;
  TypeOptionsTestsCharge TestsCharge;
  TypeOptionsApiMaileva ApiMaileva;
  TypeOptionsImpression Impression;
  TypeOptionsSiteWebStatistiquesHeberges SiteWebStatistiquesHeberges;
  bool ModeDemoServeurHTTP = false;
  bool ActiverDelegationsAuthentificationItalien = false;
  TypeOptionsKiosquesRessourcesNumeriques KiosquesRessourcesNumeriques;
  bool CreerUneCopieDesParamsUsrAuFormatXML = false;
  TypeOptionsCourrierAssistance CourrierAssistance;
  TypeOptionsDemandeAcces DemandeAccesETS;
  TypeOptionsDemandeAcces DemandeAccesForum;
  TypeOptionsServeurCAS ServeurCAS;
  TypeOptionsClientCASTest ClientCASTest;
  TypeOptionsGestionAppelAideEnLigne GestionAppelAideEnLigne;
  TypeOptionsApiActive NotifAdressesServeursConstatees;
  TypeOptionsApiActive RechercheAdressesServeurs;
  TypeOptionsApiActive ApiPushMobile;
  TypeOptionsApiNotifMail ApiNotifMail;
  TypeOptionsApiActive ApiInfoClient;
  TypeOptionsNotifPushMobile NotifPushMobile;
  TypeOptionUrlTest WebServiceRGPD;
  bool PublicationPhotoNonAutorise_Forcer = false;
  TypeOptionsRecuperationDonneesARD RecuperationDonneesARD;
  int32_t TemporisationCourrierSmtpARetenter = 15;
  TypeOptionsConsulationEmailEnvoye ConsulationEmailEnvoye;
  bool SimulerMajDisponible = false;
  bool ActiverTraceBlacklistage = false;
  uint32_t IdentUtilisateurSimuleConsoleHebergement = 0;
  bool NotificationsTest = false;
  bool AideEnLigneTest = false;
  TypeOptionsCloud Cloud;
  bool TracesSessionsUtilisateurs = false;
  bool TracesJetonWsFed = false;
  TypeOptionsHubDelegationAuthentification HubDelegationAuthentification;
  String UrlPasserelleNavigateur;
  TypeOptionsAideContextuelleDyn AideContextuelleDyn;
  TypeOptionsVisioBigBlueButton VisioBigBlueButton;
  TypeOptionsApiCPRO ApiCPRO;
};

// --- The options editor's demonstration ("Test"), bound field by field

struct TypeMesOptionsPourTest {
  String MaChaine = u"Yep";
  TypeEnumPourTest MonEnum = TypeEnumPourTest::Deux;
  uint8_t MesSemaines[8] = {};  // members 1 to 60 by default (set in the constant)
  uint32_t UnCardinal = 1500;
  int64_t UnInt64 = 99999999999;
  double UnDouble = 3.141592653589793;
};
struct TypeTesOptionsPourTest {
  TypeSetOfPourTest TonSetOfType{TypeEnumPourTest::Un, TypeEnumPourTest::Quatre};
  uint8_t TonSetOfNonType[4] = {0x0E, 0x03, 0, 0};  // members 1, 2, 3, 8, 9
  double UneDate = 37200;                           // 5 November 2001
};
struct TypeTestOptionsParametrables {
  bool NotreBool = false;
  int32_t NotreInt = 3;
  TypeMesOptionsPourTest MesOptions;
  TypeTesOptionsPourTest TesOptions;
};

// The constant defaults.
extern const TypeOptionsAdminServeur COptionsAdminServeurDefaut;
extern const TypeOptionsCommunProduits COptionsCommunProduitsDefaut;
extern const TypeTestOptionsParametrables CTestOptionsParametrablesDefaut;

// The process-wide records (their defaults until something changes them).
TypeOptionsAdminServeur& OptionsAdminServeur() noexcept;
TypeOptionsCommunProduits& OptionsCommunProduits() noexcept;
TypeTestOptionsParametrables& TestOptionsParametrables() noexcept;
