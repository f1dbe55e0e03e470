// The administration of the machine's settings: three tabs, the URL prefix
// reservations of the HTTP servers, the certificate bindings, and the maker's
// system services. Prepared with a TypeParamConfigAdminWindows, it first does
// what the settings ask (folder rights, the machine's HTTP client settings, a
// reservation, a host to bind, a service action), then lets the administrator
// look and act. A user without administrator rights sees the same lists
// read-only.
//
// The preparation never raises: its errors, and what it has to say, become the
// deferred message, shown once the window's loop runs (the first message of a
// preparation wins).
//
// With the machine's tools it acts only on the maker's services (display name
// beginning "Orvik - "), grants rights only on the product's own data folder,
// and installs a service only for one of the product's executables in its
// installed program folder (configadmin/ExecutionConfigAdmin.h). It acts at all
// only with administrator rights: a console without them has its work done by
// the elevated helper and shows this frame read-only. GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/ChaineRessource.h"
#include "configadmin/AdminConfigHttp.h"
#include "configadmin/ExecutionConfigAdmin.h"
#include "controls/ListeActions.h"
#include "drawing/Frames.h"
#include "grid/TypesListe.h"
#include "http/SessionsClientsHttp.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/ControleServicesSysteme.h"

class TGrilleDecouverte;
class TKVButton;
class TKVCheckBox;
class TKVEdit;
class TKVGroupBox;
class TKVLabel;
class TKVPageControl;
class TKVPopupMenu;
class TKVSkinPanel;
class TKVTabSheet;

inline constexpr TChaineRessource SExplicationLiaisons{
    u"Il faut associer un certificat à un port TCP pour activer HTTPS sur ce port. Les certificats doivent être dans "
    u"le magasin de certificats Personnel de l'ordinateur local (et non de l'utilisateur courant pour être visibles "
    u"des services Windows) et doivent avoir pour rôle de garantir l'identité d'un ordinateur distant."};
inline constexpr TChaineRessource SAttentionAutresProgrammes{
    u"Attention ! Les modifications effectuées ici affectent d'autres programmes sur cet ordinateur."};
// What the reservations and bindings change here: a file of ours, nothing of the operating system's.
inline constexpr TChaineRessource SPorteeConfigHttp{
    u"Ces réglages sont enregistrés dans le fichier %s, destiné aux serveurs HTTP ORVIK TESSALINE de cet ordinateur : "
    u"ils ne réservent aucune adresse ni aucun port auprès du système, n'installent aucun certificat et ne changent "
    u"rien pour les autres programmes."};
inline constexpr TChaineRessource STitreListeServices{u"Liste des services Windows ORVIK TESSALINE :"};
inline constexpr TChaineRessource SProprietesService{u"  Propriétés du service sélectionné  "};
inline constexpr TChaineRessource SActualiserServices{u"Actualiser la liste des services"};
inline constexpr TChaineRessource SAucunProtocoleIP{
    u"Aucun des deux protocoles IP V4 et IP V6 n'est activé sur ce poste"};
inline constexpr TChaineRessource SReserverNouveauPrefixe{u"Réserver un nouveau préfixe d'URL"};
inline constexpr TChaineRessource SExplicationReservations{
    u"Il faut réserver un préfixe d'URL pour le serveur HTTP : cela définit les droits d'utiliser certaines URL pour "
    u"des utilisateurs, des groupes d'utilisateurs ou des services."};
inline constexpr TChaineRessource SFiltreReservations{
    u"Les préfixes d'URL sur fond vert sont ceux dont le chemin commence par \"%s\"."};
inline constexpr TChaineRessource SSansSupportHttpApi{
    u"Le service de configuration du serveur HTTP n'est pas disponible sur ce système, vous devez utiliser un poste "
    u"sous Microsoft Windows."};
inline constexpr TChaineRessource SAdministrateurRequis{
    u"Il faut être administrateur Windows pour modifier ces paramètres."};
inline constexpr TChaineRessource SConsultationSeule{
    u"Il faut être administrateur Windows pour modifier ces paramètres, vous ne pourrez que les consulter."};
inline constexpr TChaineRessource SAdministrateurReservations{
    u"Il faut être administrateur Windows pour modifier les réservations d'URL."};
inline constexpr TChaineRessource SOperationTarde{
    u"L'opération sur le service %s tarde à être effectuée.\r\nPeut-être s'agit-il d'un message bloquant sur le "
    u"service dans l'attente d'une réponse ?"};
inline constexpr TChaineRessource SServiceEnMiseAJour{
    u"L'application associée au service %s est en cours de mise à jour.\r\n\r\nVeuillez patienter"};
inline constexpr TChaineRessource SMaximumInstances{
    u"Le nombre maximum d'instances de cette application est atteint sur ce poste"};
inline constexpr TChaineRessource SMemeLigneDeCommande{
    u"Impossible de lancer 2 serveurs avec la même ligne de commande."};
inline constexpr TChaineRessource SRenouvelerPlusTard{u"Veuillez renouveler l'opération plus tard."};
inline constexpr TChaineRessource SLancerService{u"Lancer le service"};
inline constexpr TChaineRessource SLancerServices{u"Lancer les services"};
inline constexpr TChaineRessource SArreterService{u"Arrêter le service"};
inline constexpr TChaineRessource SArreterServices{u"Arrêter les services"};
inline constexpr TChaineRessource SSupprimerService{u"Supprimer le service"};
inline constexpr TChaineRessource SSupprimerServices{u"Supprimer les services"};
inline constexpr TChaineRessource SDemarrerServiceQuestion{u"Voulez-vous vraiment démarrer le service %s ?"};
inline constexpr TChaineRessource SDemarrerServicesQuestion{u"Voulez-vous vraiment démarrer les services ?"};
inline constexpr TChaineRessource SArreterServiceQuestion{u"Voulez-vous vraiment arrêter le service %s ?"};
inline constexpr TChaineRessource SArreterServicesQuestion{u"Voulez-vous vraiment arrêter les services ?"};
inline constexpr TChaineRessource SSupprimerServiceQuestion{u"Voulez-vous vraiment supprimer le service %s ?"};
inline constexpr TChaineRessource SSupprimerServicesQuestion{u"Voulez-vous vraiment supprimer les services ?"};
inline constexpr TChaineRessource SServicesSelectionnes{u"%d services sélectionnés"};
inline constexpr TChaineRessource SConfirmationSuppressionReservation{
    u"Confirmez-vous la suppression de la réservation du préfixe d'URL %s ?"};
inline constexpr TChaineRessource SReservationSupprimee{u"La réservation du préfixe d'URL %s a été supprimée."};
inline constexpr TChaineRessource SConfirmationSuppressionLiaison{
    u"Confirmez-vous la suppression de cette liaison avec le certificat %s ?"};
inline constexpr TChaineRessource SLiaisonSupprimee{u"La liaison avec le certificat %s a été supprimée."};
inline constexpr TChaineRessource SFermerMalgreTout{u"Souhaitez-vous malgré tout fermer cette fenêtre ?"};
inline constexpr TChaineRessource SCertificatIntrouvableMagasin{
    u"Certificat %0:s introuvable dans le magasin de certificats %1:s de l'ordinateur local"};
inline constexpr TChaineRessource SHoteLiaisonRequis{
    u"Vous devez spécifier l'hôte pour lequel vous souhaitez créer une liaison avec un certificat."};
inline constexpr TChaineRessource SCertificatPasPourHote{
    u"Ce certificat ne peut pas être utilisé pour identifier l'hôte %s."};
inline constexpr TChaineRessource SPortTcpIncorrect{u"Le port TCP doit être un nombre compris entre 1 et 65535."};
inline constexpr TChaineRessource SLiaisonCreee{u"Liaison créée avec succès"};
inline constexpr TChaineRessource SLiaisonsCreees{u"Liaisons créées avec succès"};
inline constexpr TChaineRessource STitreImportCertificats{u"Import de certificats"};
inline constexpr TChaineRessource SDroitEcouter{u"Écouter"};
inline constexpr TChaineRessource SDroitDeleguer{u"Déléguer"};

// The rights a binding's private key gets: system and administrators all, users read.
inline constexpr StringView CSddlClePriveeLiaison = u"D:AI(A;;GA;;;SY)(A;;GA;;;BA)(A;;GR;;;BU)";
// The application of the product's bindings.
inline constexpr StringView CAppIdLiaisonsOrvik = u"{23CB6E9A-ECD5-4ED5-A6BC-65F378452B07}";
// The preset of a new reservation typed in place.
inline constexpr StringView CPrefixeUrlNouveau = u"http://+:80/";

// The rights of a reservation made here: the built-in Users may listen.
inline constexpr StringView CSddlReservationUtilisateurs = u"D:(A;;GX;;;BU)";

// Kinds of the deferred message (message service kinds).
inline constexpr uint8_t CGenreMessageDiffereInformation = 0;
inline constexpr uint8_t CGenreMessageDiffereErreur = 3;

// The columns of the three lists, in their order.
enum class TypeColonneReservation : uint8_t { crPrefixeUrl, crSddl };
using enum TypeColonneReservation;
enum class TypeColonneLiaison : uint8_t { crHote, crPortTcp, crCertificat };
using enum TypeColonneLiaison;
enum class TypeColonneService : uint8_t { crTitre, crVersion, crEtat, crModeDeDemarrage };
using enum TypeColonneService;

// What the frame acts through (the machine's by default; tests give their own).
struct TypeOutilsConfigAdminWindows {
  // Whether the user has administrator rights.
  std::function<bool()> EstAdministrateur;
  // The store of the HTTP server configuration (empty: the machine's).
  std::string FichierConfigHttp;
  // Grants the users full access to a folder: 0 or an errno.
  std::function<int32_t(const String& ADossier)> AccorderAccesUtilisateurs;
  // Whether an executable may become a service (the installation folder's trusted executables).
  std::function<bool(const String& AExecutable)> ExecutableDeConfiance;
  // The wait of the services' state changes (nil: blocking).
  TRef<IAttente> Attente;
};
TypeOutilsConfigAdminWindows OutilsConfigAdminWindowsSysteme();

// The message a state change that did not reach its state shows (AEtatObtenu, AExitCode as
// TServiceControlManager::ChangerEtatServiceNT gives them); empty when it reached it.
String MessageEchecChangementEtatService(const String& ATitre, uint32_t AEtatDemande, uint32_t AEtatObtenu,
                                         uint32_t AExitCode);

class TFrameConfigAdminWindows : public TKVSkinFrame {
 public:
  explicit TFrameConfigAdminWindows(TComponent* AOwner,
                                    TypeOutilsConfigAdminWindows AOutils = OutilsConfigAdminWindowsSysteme());
  ~TFrameConfigAdminWindows() override;

  // Does what the settings ask and fills the lists; true when there is something to show.
  bool Preparer(const TypeParamConfigAdminWindows& AParam, ISessionsClientsHttp* ASessionsClientsHttp,
                IAttente* AAttente);
  void Actualiser();
  void ActualiserServices();
  bool SelectionnerReservation(const String& APrefixe);
  // Keeps the first message of a preparation and shows it once the loop runs.
  void AfficherMessageDiffere(const String& ATexte, uint8_t AGenre);
  bool ChangerEtatService(const TypeInfosServiceNT& AService, uint32_t AEtat);
  bool ChangerEtatService(const String& AIdent, uint32_t AEtat);
  bool ExecuterActionServiceWindows(const TypeParamGestionServiceWindows& AAction, bool ASilencieux,
                                    bool ASansMessageReussite);
  // F5 reloads the lists; true when the key was taken.
  bool SurTouche(int32_t ATouche);
  // The close query: false keeps the window open.
  bool SurFermeture();

  // The services' actions: each one's caption and enabled state follow the selection (its Update
  // handler; MettreAJourActionsServices runs the three), each one acts on the selected services it
  // applies to, after a confirmation (its Execute handler).
  void MettreAJourActionsServices();
  void ActionLancerServiceUpdate();
  void ActionArreterServiceUpdate();
  void ActionSupprimerServiceUpdate();
  void ActionLancerServiceExecute();
  void ActionArreterServiceExecute();
  void ActionSupprimerServiceExecute();
  // Starts (CEtatServiceEnCours), stops (CEtatServiceArrete) or removes (0) the selected services.
  void ExecuterActionServices(uint32_t AEtat);
  void ListeServicesSurSelection();
  // The hint of a cell of the services (grid coordinates): its text, as drawn.
  String ListeServicesSurAccederHint(int32_t ACol, int32_t ARow) const;
  // The removal of a reservation or of a binding (ALigne: data row from 1), asked by Delete or by a row
  // dragged out of its list: confirmed, done, the lists reloaded, the outcome said.
  void ListeReservationsSurSuppression(int32_t ALigne);
  void ListeLiaisonsSurSuppression(int32_t ALigne);
  // The caption of a row dragged (ARow: grid row): a reservation's prefix; a binding's host, port and
  // certificate ("host:port ↔ certificate"); empty where there is no row.
  String ListeReservationsSurAccederInfoFantome(int32_t ARow) const;
  String ListeLiaisonsSurAccederInfoFantome(int32_t ARow) const;
  // The in-place edition of a cell of the reservations (ALigne: data row, 0 for the creation row):
  // a new prefix typed in the creation row, the rights of a reservation in the rights editor.
  void EditerReservation(int32_t AColonne, int32_t ALigne);
  // A binding's certificate shown from its store.
  void AfficherCertificatLiaison(int32_t ALigne);
  // A certificate of the machine's personal store chosen, checked, and bound.
  void BtnCreerLiaisonsClick();
  // The import wizard into the machine's personal store.
  void BtnAssistantImportCertificatsClick();

  bool EstAdministrateur() const { return FEstAdministrateur; }
  const TypeParamConfigAdminWindows& Param() const { return FParam; }
  const std::vector<TypeReservationUrl>& Reservations() const { return FReservations; }
  const std::vector<String>& DroitsReservations() const { return FDroitsReservations; }
  const std::vector<TypeLiaisonCertificat>& Liaisons() const { return FLiaisons; }
  const std::vector<TypeInfosServiceNT>& Services() const { return FServices; }
  const String& MessageDiffere() const { return FMessageDiffere; }
  // The selected services' rows, in selection order.
  std::vector<const TypeInfosServiceNT*> ServicesSelectionnes() const;
  // The texts of a cell of each list (the drawing's).
  String TexteReservation(int32_t ALigne, int32_t AColonne) const;
  String TexteLiaison(int32_t ALigne, int32_t AColonne) const;
  String TexteService(int32_t ALigne, int32_t AColonne) const;
  TColor CouleurEtatService(int32_t ALigne) const;
  // A cell of each list as its column draws it (ARow: grid row; the creation row of the reservations
  // included).
  void DessinerReservation(TypeColonneReservation AType, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat);
  void DessinerLiaison(TypeColonneLiaison AType, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat);
  void DessinerService(TypeColonneService AType, int32_t ARow, TRect& ARect, TListRQTDrawState AEtat);

  TKVPageControl* Onglets = nullptr;
  TKVTabSheet* OngletReservations = nullptr;
  TKVTabSheet* OngletLiaisons = nullptr;
  TKVTabSheet* OngletServices = nullptr;
  TKVLabel* LabelExplicationReservations = nullptr;
  TGrilleDecouverte* ListeReservations = nullptr;
  TKVLabel* LabelExplicationLiaisons = nullptr;
  TKVSkinPanel* PanelCommandesLiaisons = nullptr;
  TKVGroupBox* GroupBoxCreation = nullptr;
  TKVLabel* LabelPortTcp = nullptr;
  TKVEdit* EdPortTcp = nullptr;
  TKVCheckBox* cbHote = nullptr;
  TKVEdit* edHote = nullptr;
  TKVCheckBox* cbDefautIpV4 = nullptr;
  TKVCheckBox* cbDefautIpV6 = nullptr;
  TKVButton* BtnCreerLiaisons = nullptr;
  TKVGroupBox* GroupBoxImport = nullptr;
  TKVLabel* LabelImportCertificats = nullptr;
  TKVButton* BtnAssistantImportCertificats = nullptr;
  TGrilleDecouverte* ListeLiaisons = nullptr;
  TKVLabel* LabelTitreListeServices = nullptr;
  TKVButton* KVbsSkinButtonRefresh = nullptr;
  TGrilleDecouverte* ListeServices = nullptr;
  TKVGroupBox* KVSkinGroupBoxInfoService = nullptr;
  TKVLabel* LabelContenuDescription = nullptr;
  TKVEdit* EditExecutable = nullptr;
  TKVSkinPanel* PanelBouton = nullptr;
  TKVButton* BtnFermer = nullptr;
  TActionList* ActionListServices = nullptr;
  TAction* ActionLancerService = nullptr;
  TAction* ActionArreterService = nullptr;
  TAction* ActionSupprimerService = nullptr;
  // The services' actions on the list's context menu (an administrator's, with the services tab).
  TKVPopupMenu* MenuServices = nullptr;

  // Asks the hosting window to close (BtnFermer).
  std::function<void()> FermerFenetre;

 private:
  void PreparerEtapes();
  // What a change of the reservations or bindings does and does not change on this machine.
  String PorteeConfigHttp() const;
  void AppliquerAffichages();
  void SurChangementTypesLiaisons();
  void ReserverUrl();
  // Asks, removes, reloads and says so (or shows the error).
  void SupprimerApresConfirmation(const String& AQuestion, const String& AMessage,
                                  const std::function<void()>& ASupprimer);

  TypeOutilsConfigAdminWindows FOutils;
  TypeParamConfigAdminWindows FParam;
  TRef<ISessionsClientsHttp> FSessionsClientsHttp;
  TRef<IAttente> FAttente;
  bool FEstAdministrateur = false;
  std::unique_ptr<TAdminConfigHttp> FAdminConfigHttp;
  std::vector<TypeReservationUrl> FReservations;
  std::vector<String> FDroitsReservations;
  std::vector<TypeLiaisonCertificat> FLiaisons;
  std::vector<TypeInfosServiceNT> FServices;
  String FMessageDiffere;
  uint8_t FGenreMessageDiffere = 0;
  bool FMessageEnAttente = false;
};
