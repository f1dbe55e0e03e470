/*
 * Holds the option records of the program and describes their fields. For three of the records a
 * constant keeps the defaults and an accessor hands out the single live copy, made from that
 * constant on the first call; readers and writers share it through the returned reference. The
 * second half builds, for each record type, a static table of its fields with their French texts,
 * reached through DescriptionOptions<Record>(). A row is either a plain option or a group, which
 * points to the description of a nested record, so the tables form a tree whose roots are the
 * records given a title.
 */
#include "OptionsDeveloppeur.h"

#include <cstddef>

#include "OptionsWrapper.h"

// offsetof on records holding strings: their layouts are plain.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

const TypeOptionsAdminServeur COptionsAdminServeurDefaut{};
// The empty braces leave each field at the default its record type gives, so a default is changed
// in the record's declaration and not here. The live copy below starts from this constant, and so
// does anything that compares a current value with its default.
const TypeOptionsCommunProduits COptionsCommunProduitsDefaut{};
// Built by a lambda run on the spot, because the object is const and its bits have to be set by a
// loop before it is frozen. The accessor below copies this constant on its first call. That call
// must not come from the static initialiser of another source file, since the order between files
// is not fixed and the constant might not be filled yet.
const TypeTestOptionsParametrables CTestOptionsParametrablesDefaut = [] {
  // Starts from the record's own defaults, so the fields the loop does not touch keep them. The
  // loop only adds bits with an or: a bit already set by the type's defaults stays set.
  TypeTestOptionsParametrables r;
  // Sets the bits 1 to 60, both ends included: number i lives in byte i / 8, at bit i % 8, lowest
  // bit first. For i = 1 that is byte 0, mask 0x02; for i = 8, byte 1, mask 0x01; for i = 60, byte
  // 7, mask 0x10. MesSemaines therefore needs at least 8 bytes, and raising the bound to 64 or
  // more would need a ninth. The shift never exceeds 7, so the mask fits in the uint8_t it is cast
  // to.
  for (int i = 1; i <= 60; ++i) r.MesOptions.MesSemaines[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  // Over bytes that were zero, the loop leaves 0xFE, then six times 0xFF, then 0x1F: 7 + 48 + 5 =
  // 60 bits. Bit 0 of the first byte stands for number 0 and is not set here, nor are the bits 5
  // to 7 of the last byte (numbers 61 to 63). Code that reads the array must use the same
  // numbering from 0, or each test is off by one.
  return r;
}();

// Gives the console's live options, one record for the whole process. The reference is not const:
// what a caller writes through it is seen by every later caller. Concurrent first calls are fine,
// as the language runs the initialisation of a local static once, but no lock covers the fields
// afterwards, so threads that write while others read must agree among themselves.
TypeOptionsAdminServeur& OptionsAdminServeur() noexcept {
  // A copy and not a reference to the constant, so that changing an option leaves the defaults
  // intact for a comparison or a reset. The copy is made on the first call only; calling again
  // does not bring the defaults back, which takes an explicit assignment from the constant.
  static TypeOptionsAdminServeur LOptions = COptionsAdminServeurDefaut;
  // The same object comes back each time: a value written to OptionsAdminServeur().debug is what
  // the next call's debug reads. Callers that mean to change an option must bind the result to a
  // reference, since a plain auto variable would be a separate copy whose changes are lost.
  return LOptions;
}

// Same scheme for the features shared by the products, with its own record: its debug field is
// distinct from the one of the console's options, and setting one leaves the other alone. The
// nested records, such as SMS or ServeurCAS, are part of this single object, so a reference to one
// of them stays usable as long as the whole record lives.
TypeOptionsCommunProduits& OptionsCommunProduits() noexcept {
  // Made at the first call and not at program start, so the record does not exist until someone
  // asks for it. As the function is noexcept, an exception while copying, for instance from a
  // failed string allocation, would end the program instead of reaching the caller.
  static TypeOptionsCommunProduits LOptions = COptionsCommunProduitsDefaut;
  // The record lives until the local statics are destroyed at program exit. The reference can be
  // kept until then, but the destructor of another static object should not count on it: statics
  // go in the reverse order of their construction, and this one is constructed whenever the first
  // call happens.
  return LOptions;
}

// Live copy of the test record. Unlike the two records above, which start from plain defaults,
// this one starts with the 60 bits set by the constant, so a test that expects an empty
// MesSemaines must clear it first.
TypeTestOptionsParametrables& TestOptionsParametrables() noexcept {
  // The copy takes the bytes as the constant holds them at the first call. Bits cleared or added
  // later in the live record do not reach the constant, which remains the reference for what an
  // unmodified record looks like.
  static TypeTestOptionsParametrables LOptions = CTestOptionsParametrablesDefaut;
  // State carries over from one user to the next within a process: a test that alters the record
  // and wants the following one to start afresh has to assign the constant back itself.
  return LOptions;
}

// Run-time description of a set type: its name, its size in bytes and, through TypeBase, the
// descriptor of its elements. constinit makes the compiler refuse an initialiser that would have
// to run at start-up, so the descriptor is ready before the static initialisers of any file. Only
// the address of the element descriptor is needed here, which is a constant even when that object
// is defined elsewhere. The size comes from sizeof and so follows the type; the name is plain text
// and has to be edited by hand if the type is renamed.
constinit const TTypeInfo TI_TypeProduitsOrvikTessaline{.Kind = tkSet,
                                                        .Nom = u"TypeProduitsOrvikTessaline",
                                                        .Taille = sizeof(TypeProduitsOrvikTessaline),
                                                        .TypeBase = &TI_TypeProduitOrvikTessaline};
// A generic descriptor that says "this is a record" and no more: neither size nor base type is
// given, so those members keep the defaults of TTypeInfo. It cannot serve to copy or measure a
// given record; the fields of each one come from its DescriptionOptions table. constinit makes it
// available to static initialisers, as above.
constinit const TTypeInfo TI_RecordOptions{.Kind = tkRecord, .Nom = u"record"};

// The descriptions: one table per record type, nested records by their own table.
#define ORVIK_DESCRIPTION_OPTIONS(Record, NomOptions, ...)                                     \
  template <>                                                                                  \
  const TDescriptionRecordOptions& DescriptionOptions<Record>() {                              \
    static const TChampRecordOptions LChamps[] = {__VA_ARGS__};                                \
    static const TDescriptionRecordOptions LDescription{u"" #Record, {{NomOptions}}, LChamps}; \
    return LDescription;                                                                       \
  }
// Row for a plain option: record type, field, French text. A field without a row is absent from
// the table, so a new field needs one here. The rows rely on offsetof, hence option records must
// keep a plain layout, without virtual functions or virtual bases. The macro above turns its
// Record argument into text as written, so pass the full type name there; inside the rows a
// shorthand such as C, defined for the last table, is expanded first and works. Keep every include
// above these one-letter macros, which would otherwise rewrite matching names in the headers.
#define O(Record, Champ, Description) ORVIK_CHAMP_OPTION(Record, Champ, Description)
// Row for a nested record: Sous names the type whose own table describes the field, as trace in
// TypeOptionsLibrairies leads to actif and tracerblocs. One table can serve several fields:
// TypeOptionUrlTest describes demandeexportsts, WebServiceRGPD and others, so its texts must suit
// all of them. Nested records are described above the record that holds them; keep that order,
// because a template specialisation must be declared before a use that would instantiate it. They
// pass nullptr as title, while the three records that are not nested, for the console, the
// libraries and the products, pass a real one.
#define G(Record, Champ, Sous) ORVIK_GROUPE_OPTIONS(Record, Champ, Sous)

// --- The console's options

ORVIK_DESCRIPTION_OPTIONS(TypeOptionsAdminServeur, u"Options Admin Serveur",
                          O(TypeOptionsAdminServeur, debug, u"active le mode de debug"),
                          O(TypeOptionsAdminServeur, ForcerVisibiliteBarre,
                            u"Force la visibilité de la barre de contrôle"))

// --- The libraries' options

ORVIK_DESCRIPTION_OPTIONS(TypeOptionsTrace, nullptr, O(TypeOptionsTrace, actif, u"traces actives"),
                          O(TypeOptionsTrace, tracerblocs, u"trace la vie des blocs d'un cours (grilles)"))
ORVIK_DESCRIPTION_OPTIONS(
    TypeOptionsXi, nullptr, O(TypeOptionsXi, debugxi, u"débogage des tables en mémoire"),
    O(TypeOptionsXi, decalagenumeros, u"décalage numéros articles des xi (désactivez pour cacher les bugs)"),
    O(TypeOptionsXi, verifximodifie, u"vérifie les modifications non validées"),
    O(TypeOptionsXi, verifindexes, u"vérification des indexes"),
    O(TypeOptionsXi, IgnoreCheckCurrent, u"ignore l'interdiction d'utiliser l'article « courant »"),
    O(TypeOptionsXi, autoriseZeroDansMasqueRecherche, u"autorise toujours le zéro dans les champs de recherche"),
    O(TypeOptionsXi, SeuilSuppressionMultiple,
      u"seuil entre suppression une à une et par lot dans les listes transactionnelles"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsAssertions, nullptr,
                          O(TypeOptionsAssertions, OptionAssertThreadPrincipal,
                            u"comportement sur une assertion fausse, thread principal"),
                          O(TypeOptionsAssertions, OptionAssertAutreThread,
                            u"comportement sur une assertion fausse, autres threads"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsNetbase, nullptr,
                          O(TypeOptionsNetbase, affichageTrace, u"compte rendu des lectures et écritures"),
                          O(TypeOptionsNetbase, verificationpostlecture, u"vérification après lecture"),
                          O(TypeOptionsNetbase, boitechecktransactionclient,
                            u"message quand une transaction cliente est créée hors simulation"),
                          O(TypeOptionsNetbase, NouvelleBaseCommeExemple,
                            u"une nouvelle base compte comme base d'exemple"),
                          O(TypeOptionsNetbase, VerifierDechiffrementALaLecture,
                            u"vérifie le déchiffrement des textes chiffrés à la lecture"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsDatabase, nullptr,
                          O(TypeOptionsDatabase, coutVerificateurs,
                            u"trace la durée des vérificateurs les plus coûteux"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsResultatBase, nullptr,
                          O(TypeOptionsResultatBase, tracer, u"trace chaque résultat de base levé"),
                          O(TypeOptionsResultatBase, tracerpileappel, u"avec sa pile d'appels"),
                          O(TypeOptionsResultatBase, profondeurpileappels,
                            u"profondeur de la pile d'appels (-1 : toute la pile)"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsServeurHttpLibrairies, nullptr,
                          O(TypeOptionsServeurHttpLibrairies, ActiverKeepAlive, u"keep-alive HTTP"))
ORVIK_DESCRIPTION_OPTIONS(
    TypeOptionsReseau, nullptr, O(TypeOptionsReseau, TaillePaquetsFlux, u"taille des paquets des flux, en Ko"),
    O(TypeOptionsReseau, TraceChargementBase, u"trace des temps de transfert des flux"),
    O(TypeOptionsReseau, TraceFormatEchangeServeur, u"niveau de trace du format d'échange, côté serveur"),
    O(TypeOptionsReseau, TraceFormatEchangeClient, u"niveau de trace du format d'échange, côté client"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsInterlocuteur, nullptr,
                          O(TypeOptionsInterlocuteur, DelaiAttenteMax,
                            u"attente maximale d'un appel distant, en millisecondes (0 : sans limite)"))
ORVIK_DESCRIPTION_OPTIONS(
    TypeOptionsGestionTransfertFlux, nullptr,
    O(TypeOptionsGestionTransfertFlux, CalculEmpreinteFluxComplet, u"empreinte du flux complet côté serveur"),
    O(TypeOptionsGestionTransfertFlux, OptimisationCacheActivee, u"optimisation du cache pour certaines tables"),
    O(TypeOptionsGestionTransfertFlux, TraceCalculFluxMinimal, u"trace la construction du flux minimal"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsGuiOrvik, nullptr,
                          O(TypeOptionsGuiOrvik, DelaiEditabiliteDoubleClicMultilignes,
                            u"délai d'édition des cellules aux éléments multilignes"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsServiceWeb, nullptr,
                          O(TypeOptionsServiceWeb, ValiderRequetes,
                            u"valide les requêtes du service web par le schéma"),
                          O(TypeOptionsServiceWeb, ValiderReponses,
                            u"valide les réponses du service web par le schéma"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsGestionThemesVCL, nullptr,
                          O(TypeOptionsGestionThemesVCL, themeactif, u"thème visuel actif"),
                          O(TypeOptionsGestionThemesVCL, chargementdepuisfichier, u"charge le thème depuis un fichier"),
                          O(TypeOptionsGestionThemesVCL, fichier, u"fichier du thème à charger"),
                          O(TypeOptionsGestionThemesVCL, ModeSombre, u"thème sombre"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsSuggestionSaisieFormatRNVP, nullptr,
                          O(TypeOptionsSuggestionSaisieFormatRNVP, Afficher,
                            u"propose le format postal normalisé pour la distribution française"))
ORVIK_DESCRIPTION_OPTIONS(
    TypeOptionsLibrairies, u"Options Librairies",
    O(TypeOptionsLibrairies, debug, u"active le mode de debug (accès aux menus + infos détaillées)"),
    G(TypeOptionsLibrairies, trace, TypeOptionsTrace), G(TypeOptionsLibrairies, xi, TypeOptionsXi),
    G(TypeOptionsLibrairies, assertions, TypeOptionsAssertions), G(TypeOptionsLibrairies, netbase, TypeOptionsNetbase),
    G(TypeOptionsLibrairies, database, TypeOptionsDatabase),
    G(TypeOptionsLibrairies, resultatbase, TypeOptionsResultatBase),
    G(TypeOptionsLibrairies, serveurhttp, TypeOptionsServeurHttpLibrairies),
    G(TypeOptionsLibrairies, reseau, TypeOptionsReseau),
    G(TypeOptionsLibrairies, Interlocuteur, TypeOptionsInterlocuteur),
    G(TypeOptionsLibrairies, GestionTransfertFlux, TypeOptionsGestionTransfertFlux),
    G(TypeOptionsLibrairies, GuiOrvik, TypeOptionsGuiOrvik),
    G(TypeOptionsLibrairies, ServiceWeb, TypeOptionsServiceWeb),
    O(TypeOptionsLibrairies, ComparaisonsParIcu,
      u"compare les chaînes par ICU (pris en compte au démarrage seulement)"),
    O(TypeOptionsLibrairies, TolererInenxistenceJetonLogin, u"tolère l'absence de jeton de login"),
    O(TypeOptionsLibrairies, AffichagesToujoursVisibles, u"force les affichages visibles"),
    O(TypeOptionsLibrairies, EspionStructureOrvik, u"espion de la structure des contrôles actif"),
    O(TypeOptionsLibrairies, TempsRalentissementArretServiceWindows, u"ralentit l'arrêt du service Windows"),
    O(TypeOptionsLibrairies, BoutonTableAffListesSelec,
      u"montre le bouton qui affiche le contenu des listes de sélection"),
    G(TypeOptionsLibrairies, GestionThemesVCL, TypeOptionsGestionThemesVCL),
    G(TypeOptionsLibrairies, SuggestionSaisieFormatRNVP, TypeOptionsSuggestionSaisieFormatRNVP),
    O(TypeOptionsLibrairies, AutoriserParseurListeAutomatique, u"autorise l'analyseur automatique dans les listes"),
    O(TypeOptionsLibrairies, ForcerParseurListeAutomatique, u"force l'analyseur automatique dans les listes"))

// --- The products' shared features' options

ORVIK_DESCRIPTION_OPTIONS(TypeOptionUrlTest, nullptr, O(TypeOptionUrlTest, urltestactive, u"utilise l'adresse de test"),
                          O(TypeOptionUrlTest, urltest, u"adresse de test"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionUrl, nullptr, O(TypeOptionUrl, urlactive, u"utilise l'adresse de test"),
                          O(TypeOptionUrl, url, u"adresse de test"))
ORVIK_DESCRIPTION_OPTIONS(
    TypeOptionsTraceTacheAuto, nullptr, O(TypeOptionsTraceTacheAuto, compactagebase, u"trace le compactage de la base"),
    O(TypeOptionsTraceTacheAuto, niveauarchivagebase, u"niveau de trace de l'archivage (1 normal, 2 détaillé)"),
    O(TypeOptionsTraceTacheAuto, niveausauvegardebase, u"niveau de trace de la sauvegarde (1 normal, 2 détaillé)"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsSMS, nullptr, O(TypeOptionsSMS, EnvoiServeur, u"envoi par le serveur"),
                          O(TypeOptionsSMS, Envoyer, u"envoie réellement les SMS"),
                          O(TypeOptionsSMS, TracerEnvoi, u"trace les envois"),
                          O(TypeOptionsSMS, TracerReponse, u"trace les réponses"),
                          O(TypeOptionsSMS, ModeTest, u"mode de test"),
                          O(TypeOptionsSMS, NomServeurTest, u"serveur de test"),
                          O(TypeOptionsSMS, PortServeurTest, u"port du serveur de test"),
                          O(TypeOptionsSMS, RacineServeurTest, u"racine du serveur de test"),
                          O(TypeOptionsSMS, NbSMSEnvoyesParPaquet, u"SMS envoyés par paquet"),
                          O(TypeOptionsSMS, NbSMSIDEnvoyesParPaquet, u"identifiants de SMS par paquet"),
                          O(TypeOptionsSMS, RappelsParSMSSansVerifDate, u"rappels par SMS sans vérifier la date"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsServeurHttpCommun, nullptr,
                          O(TypeOptionsServeurHttpCommun, TracesThreadEcoute, u"trace le thread d'écoute"),
                          O(TypeOptionsServeurHttpCommun, SddlListeReservationsUrl,
                            u"montre le texte SDDL dans la liste des réservations d'URL"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsSauvegardeServeur, nullptr,
                          O(TypeOptionsSauvegardeServeur, autorisermodenormalcontextesavbaseclient,
                            u"autorise le mode normal dans le contexte de sauvegarde d'une base cliente"),
                          O(TypeOptionsSauvegardeServeur, enminutes, u"périodes en minutes"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsTestsCharge, nullptr,
                          O(TypeOptionsTestsCharge, SeuilValidationME, u"seuil de validation (pourcentage)"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsApiMaileva, nullptr,
                          O(TypeOptionsApiMaileva, serveurAPIMaileva, u"serveur de l'API"),
                          O(TypeOptionsApiMaileva, urltest, u"adresse de test"),
                          O(TypeOptionsApiMaileva, Archivage, u"archivage"),
                          O(TypeOptionsApiMaileva, AfficherFonctionnalite, u"affiche la fonctionnalité"),
                          O(TypeOptionsApiMaileva, EnvoyerAMaileva, u"envoie au service"),
                          O(TypeOptionsApiMaileva, NiveauTrace, u"niveau de trace"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsImpression, nullptr, O(TypeOptionsImpression, TraceCadre, u"trace les cadres"),
                          O(TypeOptionsImpression, TraceRectCanvas, u"trace les rectangles du canevas"),
                          O(TypeOptionsImpression, ExportMdPDebug, u"export de débogage"),
                          O(TypeOptionsImpression, ImportONDECorrection, u"correction à l'import"),
                          O(TypeOptionsImpression, ImportExportTest, u"import et export de test"),
                          O(TypeOptionsImpression, NbMaxEMails, u"nombre maximal de courriels"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsSiteWebStatistiquesHeberges, nullptr,
                          O(TypeOptionsSiteWebStatistiquesHeberges, url, u"adresse du site"),
                          O(TypeOptionsSiteWebStatistiquesHeberges, urlServiceClientCAS,
                            u"adresse du service client CAS"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsKiosquesRessourcesNumeriques, nullptr,
                          O(TypeOptionsKiosquesRessourcesNumeriques, RepertoirePersistanceXMLCatalogueClient,
                            u"dossier du catalogue client en XML"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsCourrierAssistance, nullptr,
                          O(TypeOptionsCourrierAssistance, urltestactive, u"utilise l'adresse de test"),
                          O(TypeOptionsCourrierAssistance, urltest, u"adresse de base de test"),
                          O(TypeOptionsCourrierAssistance, emaildestinataire, u"destinataire en mode de debug"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsDemandeAcces, nullptr, O(TypeOptionsDemandeAcces, actif, u"entrée proposée"),
                          O(TypeOptionsDemandeAcces, urlactive, u"utilise l'adresse de test"),
                          O(TypeOptionsDemandeAcces, url, u"adresse de test"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsServeurCAS, nullptr,
                          O(TypeOptionsServeurCAS, DureeVieTicketService,
                            u"durée de vie d'un ticket de service, en secondes"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsClientCASTest, nullptr,
                          O(TypeOptionsClientCASTest, declarationactive, u"déclaration active"),
                          O(TypeOptionsClientCASTest, urlservice, u"adresse du service"),
                          O(TypeOptionsClientCASTest, nompartenaire, u"nom du partenaire"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsGestionAppelAideEnLigne, nullptr,
                          O(TypeOptionsGestionAppelAideEnLigne, urldevactive, u"utilise l'adresse de développement"),
                          O(TypeOptionsGestionAppelAideEnLigne, urldev, u"adresse de développement"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsApiActive, nullptr, O(TypeOptionsApiActive, active, u"actif"),
                          O(TypeOptionsApiActive, urltestactive, u"utilise l'adresse de test"),
                          O(TypeOptionsApiActive, urltest, u"adresse de test"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsApiNotifMail, nullptr, O(TypeOptionsApiNotifMail, active, u"actif"),
                          O(TypeOptionsApiNotifMail, urltestactive, u"utilise l'adresse de test"),
                          O(TypeOptionsApiNotifMail, urltest, u"adresse de test"),
                          O(TypeOptionsApiNotifMail, urlunsubtestactive, u"utilise l'adresse de désabonnement de test"),
                          O(TypeOptionsApiNotifMail, urlunsubtest, u"adresse de désabonnement de test"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsNotifPushMobile, nullptr,
                          O(TypeOptionsNotifPushMobile, envoiRapide, u"envoi rapide"),
                          O(TypeOptionsNotifPushMobile, frequence, u"fréquence, en minutes"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsRecuperationDonneesARD, nullptr,
                          O(TypeOptionsRecuperationDonneesARD, Activer, u"actif"),
                          O(TypeOptionsRecuperationDonneesARD, UtiliserPartenaireTest,
                            u"utilise le partenaire de test"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsConsulationEmailEnvoye, nullptr,
                          O(TypeOptionsConsulationEmailEnvoye, UtiliseHtmlViewerPourVisuEmailEnvoye,
                            u"visualise les courriels envoyés en HTML"),
                          O(TypeOptionsConsulationEmailEnvoye, UtiliseFauxStatutsPourVisuEmailEnvoye,
                            u"simule les statuts des courriels envoyés"),
                          O(TypeOptionsConsulationEmailEnvoye, AfficheBoutonListeDestUniquementSiNecessaire,
                            u"bouton de la liste des destinataires seulement si nécessaire"),
                          O(TypeOptionsConsulationEmailEnvoye, AfficheColonnePieceJointe,
                            u"affiche la colonne des pièces jointes"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsCloud, nullptr,
                          O(TypeOptionsCloud, TraceDetailleeApi, u"trace détaillée de l'API"),
                          O(TypeOptionsCloud, SimulerAccident, u"simule un accident"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsHubDelegationAuthentification, nullptr,
                          O(TypeOptionsHubDelegationAuthentification, serveurProduction, u"serveur de production"),
                          O(TypeOptionsHubDelegationAuthentification, urltestactive, u"utilise l'adresse de test"),
                          O(TypeOptionsHubDelegationAuthentification, urltestconfiance,
                            u"adresse de test de confiance"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsAideContextuelleDyn, nullptr,
                          O(TypeOptionsAideContextuelleDyn, ProduitsActifs, u"produits actifs"),
                          O(TypeOptionsAideContextuelleDyn, PaysDistributionActifs, u"pays de distribution actifs"),
                          O(TypeOptionsAideContextuelleDyn, urltestactive, u"utilise l'adresse de test"),
                          O(TypeOptionsAideContextuelleDyn, Url, u"adresse"),
                          O(TypeOptionsAideContextuelleDyn, ApiKey, u"clé de l'API"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsVisioBigBlueButton, nullptr, O(TypeOptionsVisioBigBlueButton, Active, u"actif"),
                          O(TypeOptionsVisioBigBlueButton, UrlAPI, u"adresse de l'API"),
                          O(TypeOptionsVisioBigBlueButton, Cle, u"clé"),
                          O(TypeOptionsVisioBigBlueButton, TraceBasNiveauActive, u"trace de bas niveau"))
ORVIK_DESCRIPTION_OPTIONS(TypeOptionsApiCPRO, nullptr, O(TypeOptionsApiCPRO, urlApiCPRO, u"adresse de l'API"))

#define C TypeOptionsCommunProduits
ORVIK_DESCRIPTION_OPTIONS(
    TypeOptionsCommunProduits, u"Options CommunProduits", O(C, debug, u"mode de debug"),
    O(C, autoriserlancementserveursansservicent, u"autorise le lancement du serveur sans service Windows"),
    G(C, tracetacheauto, TypeOptionsTraceTacheAuto), G(C, demandeexportsts, TypeOptionUrlTest),
    G(C, demandeexportent, TypeOptionUrlTest), G(C, demandeAutorisationCommunication, TypeOptionUrlTest),
    G(C, demandeactivationnotification, TypeOptionUrlTest), G(C, infosdynserviceweb, TypeOptionUrlTest),
    G(C, EspaceClientTest, TypeOptionUrl), G(C, DemandeRappelTelephoniqueTest, TypeOptionUrl),
    G(C, DemandeAccesSecurisePageProfil, TypeOptionUrl), G(C, PropositionAmeliorationTest, TypeOptionUrl),
    G(C, RapportErreurTest, TypeOptionUrl), G(C, IdentiteNumeroClientTest, TypeOptionUrl), G(C, SMS, TypeOptionsSMS),
    O(C, VerifRegistreMenuOrvik, u"le menu d'usage interne dépend du registre"),
    G(C, serveurhttp, TypeOptionsServeurHttpCommun), G(C, sauvegardeserveur, TypeOptionsSauvegardeServeur),
    O(C, UrlExportAutoHebergement, u"adresse de l'export en auto-hébergement"),
    O(C, BackupAutoActif, u"sauvegarde automatique active"),
    O(C, MontrerErreurCalculMoyenne, u"montre les erreurs de calcul des moyennes"),
    G(C, TestsCharge, TypeOptionsTestsCharge), G(C, ApiMaileva, TypeOptionsApiMaileva),
    G(C, Impression, TypeOptionsImpression), G(C, SiteWebStatistiquesHeberges, TypeOptionsSiteWebStatistiquesHeberges),
    O(C, ModeDemoServeurHTTP, u"mode de démonstration du serveur HTTP"),
    O(C, ActiverDelegationsAuthentificationItalien, u"active les délégations d'authentification italiennes"),
    G(C, KiosquesRessourcesNumeriques, TypeOptionsKiosquesRessourcesNumeriques),
    O(C, CreerUneCopieDesParamsUsrAuFormatXML, u"copie les paramètres utilisateur en XML"),
    G(C, CourrierAssistance, TypeOptionsCourrierAssistance), G(C, DemandeAccesETS, TypeOptionsDemandeAcces),
    G(C, DemandeAccesForum, TypeOptionsDemandeAcces), G(C, ServeurCAS, TypeOptionsServeurCAS),
    G(C, ClientCASTest, TypeOptionsClientCASTest), G(C, GestionAppelAideEnLigne, TypeOptionsGestionAppelAideEnLigne),
    G(C, NotifAdressesServeursConstatees, TypeOptionsApiActive), G(C, RechercheAdressesServeurs, TypeOptionsApiActive),
    G(C, ApiPushMobile, TypeOptionsApiActive), G(C, ApiNotifMail, TypeOptionsApiNotifMail),
    G(C, ApiInfoClient, TypeOptionsApiActive), G(C, NotifPushMobile, TypeOptionsNotifPushMobile),
    G(C, WebServiceRGPD, TypeOptionUrlTest),
    O(C, PublicationPhotoNonAutorise_Forcer, u"force la publication des photos non autorisées"),
    G(C, RecuperationDonneesARD, TypeOptionsRecuperationDonneesARD),
    O(C, TemporisationCourrierSmtpARetenter, u"temporisation avant de retenter un courriel"),
    G(C, ConsulationEmailEnvoye, TypeOptionsConsulationEmailEnvoye),
    O(C, SimulerMajDisponible, u"simule une mise à jour disponible"),
    O(C, ActiverTraceBlacklistage, u"trace la mise en liste noire"),
    O(C, IdentUtilisateurSimuleConsoleHebergement, u"utilisateur simulé de la console d'hébergement"),
    O(C, NotificationsTest, u"notifications de test"), O(C, AideEnLigneTest, u"aide en ligne de test"),
    G(C, Cloud, TypeOptionsCloud), O(C, TracesSessionsUtilisateurs, u"trace les sessions des utilisateurs"),
    O(C, TracesJetonWsFed, u"trace les jetons WS-Federation"),
    G(C, HubDelegationAuthentification, TypeOptionsHubDelegationAuthentification),
    O(C, UrlPasserelleNavigateur, u"adresse de la passerelle du navigateur"),
    G(C, AideContextuelleDyn, TypeOptionsAideContextuelleDyn), G(C, VisioBigBlueButton, TypeOptionsVisioBigBlueButton),
    G(C, ApiCPRO, TypeOptionsApiCPRO))
#undef C
