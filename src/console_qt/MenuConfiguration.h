// The main window's "Configuration" menu: workstation-wide commands declared
// in named sectors (StructureMenu.h) and built into the menu item given to
// AttacherMenu. Banners add their own commands into a sector (AjouterAction)
// and wire "A propos ..." (Action_APropos's execute handler).
//
// TGestionMenuConfiguration holds the actions and their rules;
// TGestionMenuConfigurationAdminServeur is the console's variant bound to the
// active entity (nil: none), made again at each change of active entity. The
// services a command delegates to are given at creation (the holiday file, the
// network diagnosis, the application paths, the server access; each may be
// nil, its command then hidden); the forms of other screens the commands open
// come as the hooks of TCommandesMenuConfiguration, and a command whose hook is
// missing stays hidden.
//
// Resulting menu for a local relay: "Configuration HTTP..."; a separator;
// "Administration des paramètres Windows ...", "Accéder aux fichiers de
// configuration de l'application ..."; a separator; "Langues ..." (with several
// languages only), "A propos ...".
//
// GUI thread only.
#pragma once

#include <functional>
#include <memory>

#include "base/ObjetInterfacable.h"
#include "base/ServiceDossiers.h"
#include "console_qt/StructureMenu.h"
#include "controls/ListeActions.h"
#include "servers/ConfigAdminWindows.h"

class TEntiteAdministrable;
class TGestionServeurAdministre;
class TMenuItem;

inline constexpr TChaineRessource SActionGestionProfilMessagerie{u"Gérer les profils d'envoi d'e-mails"};
inline constexpr TChaineRessource SActionConfigClientsHttp{u"Configuration HTTP..."};
inline constexpr TChaineRessource SActionTesterPerformancesConnexion{u"Diagnostiquer la connexion réseau ..."};
inline constexpr TChaineRessource SActionMettreAJourFichierVacances{u"Mettre à jour le fichier vacances"};
inline constexpr TChaineRessource SActionAdministrerParametresWindows{u"Administration des paramètres Windows ..."};
inline constexpr TChaineRessource SActionAccederFichiersConfiguration{
    u"Accéder aux fichiers de configuration de l'application ..."};
inline constexpr TChaineRessource SActionAPropos{u"A propos ..."};
inline constexpr TChaineRessource SActionAProposDeLaBase{u"A propos de la base ..."};
inline constexpr TChaineRessource SActionChoixLangues{u"Langues ..."};
inline constexpr TChaineRessource SActionMiseAJourConsole{u"Mise à jour ..."};
inline constexpr TChaineRessource STitreAdministrationParametresWindows{u"Administration des paramètres Windows"};
inline constexpr TChaineRessource SActionNonRealisable{u"Cette action n'est pas réalisable pour le moment."};

// Sector names (identifiers, never shown).
inline constexpr StringView CSecteurMenuConfiguration = u"SecteurMenuConfiguration";
inline constexpr StringView CSecteurConfigurationOrvik1 = u"SecteurConfigurationOrvik1";
inline constexpr StringView CSecteurConfigurationOrvik2 = u"SecteurConfigurationOrvik2";
inline constexpr StringView CSecteurConfigurationTuto = u"SecteurConfigurationTuto";
inline constexpr StringView CSecteurConfigurationConfig = u"SecteurConfigurationConfig";
inline constexpr StringView CSecteurConfigurationAdmin = u"SecteurConfigurationAdmin";
inline constexpr StringView CSecteurAPropos = u"SecteurAPropos";
inline constexpr StringView CSecteurConfigurationComplement = u"SecteurConfigurationComplement";

// The holiday-file service a product gives its menu: whether the file may be updated now, and the update.
struct IFichierVacances : IInterface {
  ORVIK_INTERFACE(IFichierVacances, IInterface, "{6F3A9C21-4B7E-4D85-9A12-C3E8B5D70F46}")
  virtual bool MiseAJourPermise() = 0;
  virtual void MettreAJour() = 0;
};

// The network-diagnosis service: it rules its command (enabled, visible) before the menu shows, and runs it.
struct IDiagnosticConnexion : IInterface {
  ORVIK_INTERFACE(IDiagnosticConnexion, IInterface, "{A41D7E58-2C93-4B06-8F7A-95E0C2B3D1A8}")
  virtual void MettreAJourAction(TCustomAction* AAction) = 0;
  virtual void Executer() = 0;
};

// The forms of other screens the commands open (nil: the command is hidden).
struct TCommandesMenuConfiguration {
  std::function<void()> ConfigClientsHttp;
  std::function<void(TypeAffichagesConfigAdminWindows AOptions, const String& ATitre)> AdministrerParametresWindows;
  std::function<void()> ChoixLangues;
  // The update settings of the console ("Mise à jour ...").
  std::function<void()> MiseAJour;
  // The number of interface languages installed ("Langues ..." shows from two).
  std::function<int32_t()> NombreLangues;
  std::function<void()> GestionProfilMessagerie;
  std::function<bool()> ProfilsMessagerieGerables;
  // Opens a folder in the file manager (OuvrirDansExplorateur by default).
  std::function<void(const String& ADossier)> OuvrirDossier;
};

class TGestionMenuConfiguration : public TComponent {
 public:
  // The services may be nil: FichierVacances, CheminsApplication (the configuration folder),
  // DiagnosticConnexion, GestionServeur (the server the menu serves, not owned).
  TGestionMenuConfiguration(TComponent* AOwner, TCommandesMenuConfiguration ACommandes, bool AAvecProfilsMessagerie,
                            bool AAvecAProposDeLaBase, TRef<IFichierVacances> AFichierVacances,
                            TRef<IDossierSpecial> ACheminsApplication, TRef<IDiagnosticConnexion> ADiagnosticConnexion,
                            TGestionServeurAdministre* AGestionServeur);
  ~TGestionMenuConfiguration() override;

  // The menu's actions, those the banners add included.
  TActionList* ActionsMenuConfiguration;
  TCustomAction* Action_GestionProfilMessagerie;
  TCustomAction* Action_ConfigClientsHttp;
  TCustomAction* Action_TesterPerformancesConnexion;
  TCustomAction* Action_MettreAJourFichierVacances;
  TCustomAction* Action_AdministrerParametresWindows;
  TCustomAction* Action_AccederFichiersConfiguration;
  TCustomAction* Action_APropos;
  TCustomAction* Action_AProposDeLaBase;
  TCustomAction* Action_ChoixLangues;
  TCustomAction* Action_MiseAJour;

  // Keeps the root item and builds the menu into it.
  void AttacherMenu(TMenuItem* AMenuRacine);
  void MettreAJour();
  // Puts AAction into the menu's sector AConteneur, then rebuilds.
  void AjouterAction(StringView AConteneur, TCustomAction* AAction, TypePositionDansSecteur APosition);
  // Every action's update handler, as before the menu shows.
  void MettreAJourActions();

  TStructureMenu& Structure() { return *FStructure; }
  TypeAffichagesConfigAdminWindows OptionsConfigAdminWindows;

 protected:
  virtual void Action_AdministrerParametresWindowsUpdate();
  virtual void Action_AccederFichiersConfigurationUpdate();
  virtual void Action_GestionProfilMessagerieUpdate();

  TCommandesMenuConfiguration FCommandes;
  std::unique_ptr<TStructureMenu> FStructure;
  // The menu item the structure fills; not owned.
  TMenuItem* MenuRacine = nullptr;
  bool AvecAProposDeLaBase;
  bool AvecProfilsMessagerie;
  TRef<IFichierVacances> FichierVacances;
  // The application paths: "Accéder aux fichiers ..." opens their data folder.
  TRef<IDossierSpecial> CheminsApplication;
  TRef<IDiagnosticConnexion> DiagnosticConnexion;
  TGestionServeurAdministre* GestionServeur;
};

class TGestionMenuConfigurationAdminServeur : public TGestionMenuConfiguration {
 public:
  TGestionMenuConfigurationAdminServeur(TComponent* AOwner, TEntiteAdministrable* AEntite,
                                        TCommandesMenuConfiguration ACommandes);
  void AppliquerVisibilites();
  TEntiteAdministrable* GetEntite() const { return FEntite; }
  // The menu serves a server of this machine.
  bool ServeurLocal() const;

 protected:
  void Action_AdministrerParametresWindowsUpdate() override;
  void Action_AccederFichiersConfigurationUpdate() override;
  void Action_GestionProfilMessagerieUpdate() override;

 private:
  TEntiteAdministrable* FEntite;  // not owned
};
