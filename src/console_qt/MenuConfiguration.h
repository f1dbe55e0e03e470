// The main window's "Configuration" menu: workstation-wide commands declared
// in named sectors (StructureMenu.h) and built into the menu item given to
// AttacherMenu. Banners add their own commands into a sector (AjouterAction)
// and wire "A propos ..." (Action_APropos's execute handler).
//
// TGestionMenuConfiguration holds the actions and their rules;
// TGestionMenuConfigurationAdminServeur is the console's variant bound to the
// active entity (nil: none), made again at each change of active entity. The
// forms the commands open belong to other screens: they come as the hooks of
// TCommandesMenuConfiguration, and a command whose hook is missing stays hidden.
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

#include "console_qt/StructureMenu.h"
#include "controls/ListeActions.h"
#include "servers/ConfigAdminWindows.h"

class TEntiteAdministrable;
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

// The forms and services the commands reach (nil: the command is hidden).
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
  std::function<void()> TesterPerformancesConnexion;
  std::function<void()> MettreAJourFichierVacances;
  std::function<bool()> FichierVacancesModifiable;
  // Opens a folder in the file manager (OuvrirDansExplorateur by default).
  std::function<void(const String& ADossier)> OuvrirDossier;
};

class TGestionMenuConfiguration : public TComponent {
 public:
  TGestionMenuConfiguration(TComponent* AOwner, TCommandesMenuConfiguration ACommandes, bool AAvecProfilsMessagerie,
                            bool AAvecAProposDeLaBase);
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
  // The configuration folder opened by "Accéder aux fichiers ..." (empty: hidden).
  String DossierConfiguration;

 protected:
  virtual void Action_AdministrerParametresWindowsUpdate();
  virtual void Action_AccederFichiersConfigurationUpdate();
  virtual void Action_GestionProfilMessagerieUpdate();

  TCommandesMenuConfiguration FCommandes;
  std::unique_ptr<TStructureMenu> FStructure;
  TMenuItem* FMenuRacine = nullptr;
  bool FAvecAProposDeLaBase;
  bool FAvecProfilsMessagerie;
};

class TGestionMenuConfigurationAdminServeur : public TGestionMenuConfiguration {
 public:
  TGestionMenuConfigurationAdminServeur(TComponent* AOwner, TEntiteAdministrable* AEntite,
                                        TCommandesMenuConfiguration ACommandes);
  void AppliquerVisibilites();
  TEntiteAdministrable* GetEntite() const { return FEntite; }

 protected:
  void Action_AdministrerParametresWindowsUpdate() override;
  void Action_AccederFichiersConfigurationUpdate() override;
  void Action_GestionProfilMessagerieUpdate() override;

 private:
  TEntiteAdministrable* FEntite;  // not owned
};
