// The console's main window: from left to right the bar of administered-server
// tiles, then, for the active server (the active entity), its banner at the top
// and below it the strip of tabs and the screen area; above everything the menu
// bar ("Fichier", "Configuration") and the lock button.
//
// The window follows the manager of administered servers: at each change of
// active entity it frees the banner, the banner's menu commands, the
// configuration menu and the screen shown, then builds them again for the new
// entity and binds the entity's tabs to the strip. Selecting a tab shows its
// screen: a new frame from the tab's factory (TFabriquesEcrans gives a tab its
// factory), owned by the window and freed at the next display; a tab without a
// factory, or of a locked entity, shows the tab's explanation page; an entity
// that cannot be reached shows its own explanation page instead of any screen.
// Displays go through the deferred treatments, never one inside another.
//
// The console lock covers the screen area with the lock picture and frees the
// screen; unlocking (the lock button runs the entity's login) shows it again.
// Only an entity with a lock (AvecVerrou: reachable or connected, with a lock
// service) has the button and the picture: one out of reach keeps its
// explanation page, locked or not.
// Minimising hides the window behind a tray icon where the desktop has a tray
// (QSystemTrayIcon); elsewhere the window minimises as usual (traced).
//
// The console's application object hands the window its services
// (TransmettreServices: slots of the creating thread, copied by the window's
// creation, cleared once it is made, even on failure), makes it, calls
// Initialiser with the presentation settings, shows it and runs the loop.
// GUI thread only.
//
//   TFormePrincipaleAdminServeur::TypeServices s{...};
//   TFormePrincipaleAdminServeur::TransmettreServices(s);
//   const auto LFin = SurSortie([] { TFormePrincipaleAdminServeur::TransmettreServices({}); });
//   auto* F = Creer<TFormePrincipaleAdminServeur>(nullptr);
//   F->Initialiser(LParametres);
//   F->Show();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "application/GestionTraitementDiffere.h"
#include "base/Attente.h"
#include "base/InformationApplication.h"
#include "console_qt/MenuConfiguration.h"
#include "console_qt/MenuPrincipal.h"
#include "console_qt/MoteurAffichage.h"
#include "controls/FenetrePrincipaleCommune.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/EntiteAdministrable.h"
#include "servers/GestionServeursAdministres.h"
#include "servers/ListeServeursAdministresADistance.h"
#include "users/ImplVerrouillageAdmin.h"

class QShowEvent;
class QSystemTrayIcon;
class TBorderPanel;
class TBarreServeursAdministrables;
class THtmlContent;
class TKVPopupMenu;
class TControleImageConsole;
struct IMonsieurFiche;
class TControleImageVerrouillage;
class TEvenementsApplication;
class TKVCustomSkinPanel;
class TKVFlatBoutonImage;
class TKVHTMLViewer;
class TKVLabel;
class TKVScrollBox;
class TKVSkinPanel;

inline constexpr TChaineRessource SMenuQuitter{u"Quitter"};
inline constexpr TChaineRessource SMenuOuvrir{u"Ouvrir ..."};
inline constexpr TChaineRessource SActionQuitter{u"&Quitter"};
inline constexpr TChaineRessource SActionAjoutServeur{u"Ajouter un serveur ..."};
inline constexpr TChaineRessource SErreurInstallation{
    u"Un problème est survenu lors de l'installation.\r\n Veuillez arrêter tous les services système (systemd) %s "
    u"avant de relancer l'installation."};
inline constexpr TChaineRessource STitreBulleRestaurer{u"Restaurer la fenêtre"};
inline constexpr TChaineRessource STexteBulleRestaurer{
    u"Double-cliquez l'icône dans la zone de notification pour restaurer la fenêtre"};
inline constexpr TChaineRessource SEcranNonDisponible{
    u"Cet écran n'est pas disponible dans cette version de la console."};
inline constexpr TChaineRessource SAucunMessageErreurConnexion{u"Aucun message n'est actuellement disponible"};
// The explanation page's link on the server named on the command line, which is no entry of the remote list.
inline constexpr TChaineRessource SParametresConnexionLigneDeCommande{
    u"Ce serveur (%s) est administré avec les paramètres de connexion de la ligne de commande de la console "
    u"(-AdresseServeur, -PortServeur) : relancez la console avec d'autres valeurs pour les changer."};
inline constexpr char16_t CIdTraitementActualisationBarre[] = u"IdTraitementDiffActualisationBarre";
// The explanation page's block whose title is the key of the server of the last connection error.
inline constexpr char16_t CIdBlocErreurConnexion[] = u"IDErreurConnexion";

// The presentation settings the application object gives the window.
struct TypeParametresFormePrincipale {
  // Started for the direct remote administration of one server.
  bool Distance = false;
  String NomImageProduit;
  String NomImageVerrouillage;
  String LogoEnteteFicheAssistance;
  bool EtirerImageVerrouillage = true;
  // The start button over the lock picture: its picture and the help sheet it opens (either empty: no button).
  String NomImageBoutonDemarrer;
  String IdentifiantMFicheDemarrer;
  TJeuxCouleurs JeuxCouleurs;
  TColor CouleurFond = clBtnFace;
  bool OcculterModificationLibelles = false;
  TRef<IInstanciateurFrameAdminServeur> InstanciateurBandeauServeur;
  TRef<IInstanciateurFrameAdminServeur> InstanciateurBandeauEntiteServeurs;
  TypeAffichagesConfigAdminWindows OptionsAdminConfigSuppl;
  int32_t MinHeight = 0;
  int32_t MinWidth = 0;
};

class TFormePrincipaleAdminServeur : public TKVFenetrePrincipaleCommune {
 public:
  struct TypeServices {
    TRef<IAttente> Attente;
    TRef<IGestionTraitementDiffere> GestionTraitementDiffere;
    TRef<IVerrouillageAdministrationAuthentification> Verrouillage;
    TRef<IGestionServeursAdministres> GestionServeurs;
    TRef<IInformationApplication> InformationApplication;
    // The remote servers edited from the explanation page's links (nil: links do nothing).
    TRef<IListeServeursAdministresADistance> ListeServeursADistance;
    // The help sheets the start button opens.
    TRef<IMonsieurFiche> MonsieurFiche;
    // The servers bar (nil: the window's own TBarreServeursAdministrables).
    std::function<TBarreServeursAdministrables*(TComponent* AOwner)> CreerBarreServeurs;
  };

  // Keeps AServices for the next window made on this thread; empty services clear them.
  static void TransmettreServices(const TypeServices& AServices);

  // The services are those TransmettreServices handed over on this thread.
  explicit TFormePrincipaleAdminServeur(TComponent* AOwner);
  ~TFormePrincipaleAdminServeur() override;
  void AfterConstruction() override;

  void Initialiser(const TypeParametresFormePrincipale& AParametres);

  // The screens' makers by tab identifier (the application object fills it).
  TFabriquesEcrans FabriquesEcrans;
  // The forms the configuration menu opens (the application object fills it).
  TCommandesMenuConfiguration CommandesConfiguration;

  // --- The parts, for the application object and the tests.
  TEntiteAdministrable* GetEntiteActive() const { return FEntiteActive; }
  // The main menu ("MainMenu").
  TMenuPrincipal* MenuPrincipal() const { return FMenuPrincipal; }
  // The border panel at the top: the menu bar on its left, the title panel on its right.
  TBorderPanel* PanelBarreOutils() const { return FPanelBarreOutils; }
  // The application's events (its minimising).
  TEvenementsApplication* ApplicationEvents() const { return FApplicationEvents; }
  // The special entity's fan-out of action requests the window subscribed to; nil when none.
  TDiffuseurAbonnes<IAbonneDemandeActionSurEntiteAdministrable>* AbonnesDemandeAction() const {
    return FAbonnesDemandeAction;
  }
  TActionList* ActionsMainMenu() const { return FActionsMainMenu; }
  TCustomAction* ActionQuitter() const { return FActionQuitter; }
  TCustomAction* ActionAjoutServeur() const { return FActionAjoutServeur; }
  // The tray icon's menu ("Ouvrir ...").
  TKVPopupMenu* PopupMenuTrayIcon() const { return FPopupMenuTrayIcon; }
  // The picture of the active server behind its banner, its caption as hint.
  TControleImageConsole* ImageBandeau() const { return FImageBandeau; }
  // The minimum width and height of the presentation settings (0: none).
  TSize TailleMinimale() const { return FTailleMinimale; }
  // The size the frame shown had when made.
  int32_t LargeurFrame() const { return FLargeurFrame; }
  int32_t HauteurFrame() const { return FHauteurFrame; }
  TKVSkinPanel* SkinPanelArrondi() const { return FSkinPanelArrondi; }
  TBarreMenuPrincipal* BarreMenu() const { return FBarreMenu; }
  TMenuItem* CmdFichier() const { return FCmdFichier; }
  TMenuItem* CmdConfiguration() const { return FCmdConfiguration; }
  TGestionMenuConfigurationAdminServeur* GestionMenuConfiguration() const { return FGestionMenuConfiguration; }
  TKVControleCollectionAffichageAS* ControleOnglets() const { return FControleOnglets; }
  TBarreServeursAdministrables* BarreServeurs() const { return FBarreServeurs; }
  TControl* FrameBandeau() const { return FFrameBandeau; }
  TControl* FrameAffichage() const { return FFrameAffichage; }
  // The explanation page: made the first time it shows, nil until then.
  TKVHTMLViewer* VisionneuseHtml() const { return FKVHtmlViewer; }
  TControleImageVerrouillage* ImageVerrouillage() const { return FImageVerrouillage; }
  TKVFlatBoutonImage* BtnVerrou() const { return FBtnVerrou; }
  TKVFlatBoutonImage* BoutonDemarrer() const { return FBoutonDemarrer; }
  TControleImageConsole* ImageDrapeau() const { return FImageDrapeau; }
  TControleImageConsole* ImageProduit() const { return FImageProduit; }
  TKVSkinPanel* PanelPilotageServeur() const { return FPanelPilotageServeur; }
  TKVScrollBox* ScrollBoxContainer() const { return FScrollBoxContainer; }
  // The lock button's delay menu while it shows (tests), else nil.
  TKVPopupMenu* MenuDelais() const { return FMenuDelais; }
  // The "Assistance" button of the active entity; nil when it has no assistance provider.
  TControl* BoutonAssistance() const { return FBoutonAssistance; }
  TKVLabel* LabelErreur() const { return FLabelErreur; }
  // The tray icon; nil where the desktop has no tray.
  QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
  bool AffichageEnCours() const { return FAffichageEnCours; }
  // The caption of the tab shown without a screen (empty when a screen or nothing shows).
  const String& LibelleEcranSansFrame() const { return FLibelleSansFrame; }

  // --- What the notices and commands run.
  void SurChangementServeurActif(TEntiteAdministrable* AAncienne, TEntiteAdministrable* ANouvelle,
                                 bool AAvecDeverrouillage);
  // A screen asks to administer the server of that key (case ignored): queued, the server becomes the
  // active one, then its login is offered; nothing for an unknown key.
  void BasculerVers(const String& AIdentifiant);
  void SurAjoutServeur();
  void SurSuppressionServeur(TEntiteAdministrable* AEntite);
  void SurChangementEtat(TGestionServeurAdministre* AServeur);
  void SurModificationLibelles(TEntiteAdministrable* AEntite);
  void RafraichirEtatEntite(TEntiteAdministrable* AEntite);
  // Shows a page now (nil: the explanation page of an entity that cannot be reached).
  void AfficherObjet(TObjetAffichage* AObjet);
  // The strip's selection changed: the display is queued.
  void SurChangementAffichage(TObjetAffichage* AObjet);
  // Every 10 s.
  void Actualiser();
  // At most every 500 ms, on idle.
  void ActualiserAffichages();
  // A server's tile to refresh (key, case ignored): queued once.
  void ActualiserTuile(const String& AIdentifiant);
  void AfficherBarreServeurs(int32_t ANombreEnMoins);
  void SurChangementVerrouillage(bool AVerrou);
  void AppliquerVerrouillage(bool AVerrou);
  void AfficherImageVerrouillage(bool ASansImage);
  void BtnVerrouClick();
  void BoutonDemarrerClick();
  // A link of the explanation page (a remote server's key): its connection dialog, and the entry written
  // back when validated. AAvantAffichage (tests) runs before the dialog shows.
  void SuivreLienPageExplication(const String& ACle);
  std::function<void(TComponent* AFiche)> AvantDialogueConnexion;
  // The hint of the explanation page's hovered nodes (empty: none).
  String BullePageExplication(const std::vector<THtmlContent*>& ANoeuds);
  // The frames around the screen area (PanelPilotageServeur's paint).
  void PanelPilotageServeurPaint();
  void AppliquerTailleMinimale();
  // The scroll box about to take a new size (always allowed): the screen area keeps at least the frame's own
  // size, so the box scrolls.
  void ScrollBoxContainerCanResize(TComponent* ASender, int32_t& ANewWidth, int32_t& ANewHeight, bool& AResize);
  // Minimising: behind the tray icon when there is one; restoring from it (double click or "Ouvrir ...").
  void ApplicationEventsMinimize();
  void TrayIconDblClick();
  // "Ajouter un serveur ...": a new local server; its caption the manager's, the separator above it with it.
  void ActionAjoutServeurExecute();
  void ActionAjoutServeurUpdate();
  // "Quitter": the window closes.
  void CmdQuitterClick();
  // A press of the left button on the title panel moves the window.
  void PanelBoutonsMouseDown(TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  // Closing asks the in-place input in progress to end, validated; a first request is refused when there was one.
  void FormCloseQuery(bool& ACanClose);

  void AjouterMenus(TypeGenreSousAffichage AGenre, const std::vector<TypeInfosMenus>& AInfosMenus);
  void RetirerMenus(TypeGenreSousAffichage AGenre);

 protected:
  void Traiter() override { ActualiserAffichages(); }
  // The banner's colour runs into the window's side borders beside the bar.
  void Paint() override;
  // The activation changed: the bar's text white while active, grey otherwise.
  void changeEvent(QEvent* AEvenement) override;
  // Shown: FormShow.
  void showEvent(QShowEvent* AEvenement) override;

 private:
  class TAbonnements;
  class TAdaptateurControle;
  class TTraitementDiffereChangementAffichage;
  class TTraitementDiffereChangementServeurAdministre;
  class TTraitementDifferePassageALEtatEteint;
  class TTraitementDiffereActualisationBarre;
  class TBoutonVerrouillage;
  void CreerControles();
  void AppliquerLookBandeau();
  // The servers bar initialised (its tiles made, one selected, even while the bar stays hidden) and shown
  // by its rule.
  void FormShow();
  // The window's own clean-up, in order: subscriptions, lock, entity, manager, application services.
  void FormDestroy();
  void PlacerBoutonDemarrer();
  static int32_t NombreCadresEcran();
  void LibererFrameAffichage();
  // The explanation page, made (hidden) on the first call; hidden when made.
  TKVHTMLViewer* PageExplication();
  void MasquerPageExplication();
  void MettreAJourTitre();

  TypeServices FServices;
  TypeParametresFormePrincipale FParametres;
  TRef<TAbonnements> FAbonnements;
  TDiffuseurAbonnes<IAbonneDemandeActionSurEntiteAdministrable>* FAbonnesDemandeAction = nullptr;
  TSize FTailleMinimale;
  std::unique_ptr<TAdaptateurControle> FAdaptateurControle;
  TPossedeActualisation FServiceActualisation;  // ended in FormDestroy
  int32_t FIdentifiantVerrouillage = -1;
  TEntiteAdministrable* FEntiteActive = nullptr;
  TGestionMenuConfigurationAdminServeur* FGestionMenuConfiguration = nullptr;
  TypeAffichagesConfigAdminWindows FOptionsConfigAdminWindows;

  TMenuPrincipal* FMenuPrincipal = nullptr;
  TActionList* FActionsMainMenu = nullptr;
  TKVPopupMenu* FPopupMenuTrayIcon = nullptr;
  TControleImageConsole* FImageBandeau = nullptr;
  TMenuItem* FCmdFichier = nullptr;
  TMenuItem* FCmdConfiguration = nullptr;
  TCustomAction* FActionQuitter = nullptr;
  TCustomAction* FActionAjoutServeur = nullptr;
  TBorderPanel* FPanelBarreOutils = nullptr;
  TBarreMenuPrincipal* FBarreMenu = nullptr;
  TKVSkinPanel* FPanelBoutons = nullptr;
  TKVFlatBoutonImage* FBtnVerrou = nullptr;
  TRef<TBoutonVerrouillage> FBoutonVerrouillage;
  TKVPopupMenu* FMenuDelais = nullptr;
  TControl* FBoutonAssistance = nullptr;
  TControleImageConsole* FImageDrapeau = nullptr;
  TControleImageConsole* FImageProduit = nullptr;
  TKVFlatBoutonImage* FBoutonDemarrer = nullptr;
  TKVSkinPanel* FPanelListeServeurs = nullptr;
  TBarreServeursAdministrables* FBarreServeurs = nullptr;
  TKVSkinPanel* FPanelServeurActif = nullptr;
  TKVSkinPanel* FPanelBandeauServeur = nullptr;
  TKVSkinPanel* FPanelPilotageServeur = nullptr;
  TKVSkinPanel* FPanelBarreNavigation = nullptr;
  TKVControleCollectionAffichageAS* FControleOnglets = nullptr;
  TKVScrollBox* FScrollBoxContainer = nullptr;
  TKVSkinPanel* FSkinPanelArrondi = nullptr;
  TKVLabel* FLabelErreur = nullptr;
  TKVHTMLViewer* FKVHtmlViewer = nullptr;
  TControleImageVerrouillage* FImageVerrouillage = nullptr;
  QSystemTrayIcon* FTrayIcon = nullptr;
  TEvenementsApplication* FApplicationEvents = nullptr;

  TControl* FFrameBandeau = nullptr;
  TControl* FFrameAffichage = nullptr;
  int32_t FLargeurFrame = 0;
  int32_t FHauteurFrame = 0;
  bool FAffichageEnCours = false;
  bool FEnDestruction = false;
  String FLibelleSansFrame;
};
