// The console's application objects:
//
// - TApplicationAdminServeur, the administration consoles' common object: it
//   registers, in this order, the deferred treatments, the image cache, the
//   HTTP sessions, the e-mail settings store, the remote-server list, the
//   message boxes' help, the update-service client (only for remote
//   administration), the manager of administered servers, the single-instance
//   control, the console lock and the error-report manager; it reads the direct remote administration of the
//   command line ("-AdminDistance -AdresseServeur HOST -PortServeur PORT"),
//   personalises the display, makes the main window, loads the servers and
//   builds the e-mail sending chain; after the loop it takes all this down
//   again, in reverse: each service is noted as it is registered
//   (InscrireService, ServicesInscrits) and the noted ones are removed last
//   first (RetirerServicesJusqua), so a start that failed half-way removes
//   exactly what it registered.
// - the relay console's own object derives from it (ApplicationAdminRelaisVelarin.h).
//
// The screens of every library are registered in one place, with the process-wide hooks (InstallationCrochets.h).
//
//   TApplicationPlateformeQt LPlateforme(argc, argv);
//   TApplicationAdminRelaisVelarin LApplication(LInformation, nullptr, PortsInterditsServeursRelais());
//   LApplication.Execute();
//
// Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app_qt/ApplicationCommuneGraphique.h"
#include "console_qt/FormePrincipaleAdminServeur.h"
#include "servers/GestionServeursAdministres.h"

class TEnregistrementDialoguesConsole;
struct IGestionnaireMethodeEnvoiEMail;
struct ISessionsClientsHttp;

inline constexpr TChaineRessource STitreMenuAjoutRelais{u"Ajouter un relais ..."};
inline constexpr TChaineRessource SNomEntiteListeServeursDistants{u"Gestion des serveurs distants"};
inline constexpr TChaineRessource SConfirmationSuppressionServeurSansService{
    u"Confirmez-vous la suppression de ce serveur ?"};
inline constexpr TChaineRessource SConfirmationSuppressionServeurAvecService{
    u"Confirmez-vous la suppression de ce serveur ainsi que le service système associé ?"};

// The TCP port a new server of the remote list starts with.
inline constexpr uint16_t CPortParDefautServeurADistance = 8093;

struct TypePersonnalisationAffichage {
  String NomImageProduit;
  String NomImageVerrouillage;
  String LogoEnteteFicheAssistance;
  bool StrechImageVerrouillage = false;
  String NomImageBoutonDemarrer;
  String IdentifiantMFicheDemarrer;
  TJeuxCouleurs JeuxCouleursAffichage;
  TColor CouleurFond = clBtnFace;
  String TitreMenuAjoutServeur;
  String MessageConfirmationAjoutServeur;
  String MessageConfirmationSuppressionServeurSansSWin;
  String MessageConfirmationSuppressionServeurAvecSWin;
  TypeAffichagesConfigAdminWindows OptionsAdminConfigSuppl;
  int32_t MinHeight = 0;
  int32_t MinWidth = 0;
  bool OcculterModificationLibelles = false;
};

struct TypePersonnalisationInstanciationServeursAdministres {
  TRef<IInstanciateurGestionServeurAdministre> Instanciateur;
  TRef<IInstanciateurFrameAdminServeur> InstanciateurFrameBandeau;
  int32_t NombreMaximumServeurs = 0;
};

struct TypePersonnalisationInstanciateurServeurs {
  // Placed in the servers bar (handed to the manager when it starts); nil: none.
  TPossedePartage<TEntiteAdministrable> EntiteInstanciateurServeurs;
  TRef<IInstanciateurFrameAdminServeur> InstanciateurFrameBandeau;
};

class TApplicationAdminServeur : public TApplicationCommuneGraphique {
 public:
  TApplicationAdminServeur(IInformationApplication* AInformationApplication, IContexteExecution* AContexteExecution,
                           std::vector<uint16_t> APortInterdits);
  ~TApplicationAdminServeur() override;

  // The main window while the loop runs (nil before and after).
  TFormePrincipaleAdminServeur* GetFormePrincipale() const { return FFormePrincipale.get(); }
  bool GetADistance() const { return FADistance; }
  const TypeInfosAdministrationADistance& GetInfosAdministrationADistance() const {
    return FInfosAdministrationADistance;
  }
  // The console's services as registered, first first (each by its first GUID); empty again once removed.
  const std::vector<TGUID>& ServicesInscrits() const { return FServicesInscrits; }
  // Called once the main window is shown (tests, the start-up benchmark).
  std::function<void(TFormePrincipaleAdminServeur* AFenetre)> SurFormePrincipaleAffichee;

 protected:
  void Initialiser() override;
  void Finaliser() override;
  void CreerFiches() override;
  void ApresBouclePrincipale() override;

  virtual void PersonnaliserAffichage(ISessionsClientsHttp* ASessionsClientsHttp, IAttente* AAttente,
                                      bool AListeADistanceActive, TypePersonnalisationAffichage& AAffichage,
                                      TypePersonnalisationInstanciationServeursAdministres& AInstanciation) = 0;
  // Registers a service of the console under its GUIDs and notes it.
  void InscrireService(std::initializer_list<TGUID> AGuids, IInterface* AService);
  // Removes the noted services, last registered first, down to AGuid included (all when it is not noted).
  void RetirerServicesJusqua(const TGUID& AGuid);
  // Removes one noted service, under every GUID it was registered with.
  virtual void RetirerService(const TGUID& AGuid);
  virtual TypePersonnalisationInstanciateurServeurs InstanciateurServeurs(ISessionsClientsHttp* ASessionsClientsHttp,
                                                                          IAttente* AAttente,
                                                                          bool AListeADistanceActive);

  TypePersonnalisationAffichage FPersonnalisationAffichage;
  TypePersonnalisationInstanciationServeursAdministres FPersonnalisationInstanciationServeursAdministres;
  std::vector<uint16_t> FPortInterdits;
  std::unique_ptr<TFormePrincipaleAdminServeur> FFormePrincipale;  // from CreerFiches to ApresBouclePrincipale
  bool FADistance = false;
  TypeInfosAdministrationADistance FInfosAdministrationADistance;

 private:
  std::unique_ptr<TEnregistrementDialoguesConsole> FDialogues;
  TRef<IGestionnaireMethodeEnvoiEMail> FChaineEnvoiEMail;
  std::vector<TGUID> FServicesInscrits;
};
