/*
 * Builds the "Configuration" menu from actions, rules and sectors. The constructor creates the
 * actions, gives them handlers and files them in FStructure; nothing reaches a real menu until
 * AttacherMenu supplies the root item, after which AjouterAction rebuilds it. Most visibility
 * rules live in OnUpdate handlers, which read the hooks and services again at each update. The
 * console's variant reuses all this, overrides three of the rules and replaces some handlers to
 * suit the entity it serves.
 */
#include "console_qt/MenuConfiguration.h"

#include "base/Exceptions.h"
#include "base/MessageSimple.h"
#include "base/ServiceDossiers.h"
#include "controls/PopupMenu.h"
#include "servers/EntiteAdministrable.h"
#include "servers/GestionServeurAdministre.h"
#include "system/ProcessusExterne.h"

// Sets up the whole menu without showing it. Handlers capture this and read the members when they
// run, so they see the current hooks and options rather than those present at construction.
TGestionMenuConfiguration::TGestionMenuConfiguration(TComponent* AOwner, TCommandesMenuConfiguration ACommandes,
                                                     bool AAvecProfilsMessagerie, bool AAvecAProposDeLaBase,
                                                     TRef<IFichierVacances> AFichierVacances,
                                                     TRef<IDossierSpecial> ACheminsApplication,
                                                     TRef<IDiagnosticConnexion> ADiagnosticConnexion,
                                                     TGestionServeurAdministre* AGestionServeur)
    : TComponent(AOwner),
      FCommandes(std::move(ACommandes)),
      FStructure(std::make_unique<TStructureMenu>()),
      AvecAProposDeLaBase(AAvecAProposDeLaBase),
      AvecProfilsMessagerie(AAvecProfilsMessagerie),
      FichierVacances(std::move(AFichierVacances)),
      CheminsApplication(std::move(ACheminsApplication)),
      DiagnosticConnexion(std::move(ADiagnosticConnexion)),
      GestionServeur(AGestionServeur) {
  // Guarantees a folder opener, which is why the handler that opens the data folder calls it
  // without testing it as the other hooks are tested.
  if (!FCommandes.OuvrirDossier) FCommandes.OuvrirDossier = [](const String& d) { OuvrirDansExplorateur(d); };
  ActionsMenuConfiguration = Creer<TActionList>(this);
  ActionsMenuConfiguration->SetName(u"ActionsMenuConfiguration");
  // Joining the list matters as much as the caption: MettreAJourActions walks that list, so an
  // action outside it would not have its rule refreshed there.
  const auto Action = [this](const TChaineRessource& ACaption) {
    TCustomAction* a = Creer<TCustomAction>(this);
    a->SetCaption(ChargerRessource(ACaption));
    a->SetActionList(ActionsMenuConfiguration);
    return a;
  };
  Action_GestionProfilMessagerie = Action(SActionGestionProfilMessagerie);
  Action_ConfigClientsHttp = Action(SActionConfigClientsHttp);
  Action_TesterPerformancesConnexion = Action(SActionTesterPerformancesConnexion);
  Action_MettreAJourFichierVacances = Action(SActionMettreAJourFichierVacances);
  Action_AdministrerParametresWindows = Action(SActionAdministrerParametresWindows);
  Action_AccederFichiersConfiguration = Action(SActionAccederFichiersConfiguration);
  Action_APropos = Action(SActionAPropos);
  Action_AProposDeLaBase = Action(SActionAProposDeLaBase);
  Action_ChoixLangues = Action(SActionChoixLangues);
  Action_MiseAJour = Action(SActionMiseAJourConsole);

  // Execute handlers.
  Action_ConfigClientsHttp->OnExecute = [this](TComponent*) {
    if (FCommandes.ConfigClientsHttp) FCommandes.ConfigClientsHttp();
  };
  Action_AdministrerParametresWindows->OnExecute = [this](TComponent*) {
    // The options are read at the moment of the click, so a value assigned to
    // OptionsConfigAdminWindows after construction is the one passed on.
    if (FCommandes.AdministrerParametresWindows)
      FCommandes.AdministrerParametresWindows(OptionsConfigAdminWindows,
                                              ChargerRessource(STitreAdministrationParametresWindows));
  };
  Action_AccederFichiersConfiguration->OnExecute = [this](TComponent*) {
    if (CheminsApplication) FCommandes.OuvrirDossier(CheminsApplication->GetDossierDonnees());
  };
  Action_TesterPerformancesConnexion->OnExecute = [this](TComponent*) {
    if (DiagnosticConnexion) DiagnosticConnexion->Executer();
  };
  Action_MettreAJourFichierVacances->OnExecute = [this](TComponent*) {
    if (FichierVacances) FichierVacances->MettreAJour();
  };
  Action_ChoixLangues->OnExecute = [this](TComponent*) {
    if (FCommandes.ChoixLangues) FCommandes.ChoixLangues();
  };
  Action_GestionProfilMessagerie->OnExecute = [this](TComponent*) {
    try {
      if (FCommandes.GestionProfilMessagerie) FCommandes.GestionProfilMessagerie();
    } catch (const Exception& e) {
      // Grave exceptions go on to the caller; other Exception errors become a simple message
      // saying the action cannot be carried out for now.
      if (EstGraveNePasIgnorer(e)) throw;
      AfficherErreur(ChargerRessource(SActionNonRealisable));
    }
  };
  Action_MiseAJour->OnExecute = [this](TComponent*) {
    if (FCommandes.MiseAJour) FCommandes.MiseAJour();
  };
  Action_MiseAJour->OnUpdate = [this](TComponent*) {
    // The entry follows its hook: without a MiseAJour function there is nothing to open and it is
    // hidden.
    Action_MiseAJour->SetVisible(static_cast<bool>(FCommandes.MiseAJour));
  };
  Action_APropos->OnExecute = [](TComponent*) {};
  Action_AProposDeLaBase->OnExecute = [](TComponent*) {};

  // Update handlers.
  Action_AProposDeLaBase->OnUpdate = [this](TComponent*) { Action_AProposDeLaBase->SetVisible(AvecAProposDeLaBase); };
  // The diagnosis service, when there is one, decides the state of its own entry. Without it the
  // entry is both disabled and hidden.
  Action_TesterPerformancesConnexion->OnUpdate = [this](TComponent*) {
    if (DiagnosticConnexion) {
      DiagnosticConnexion->MettreAJourAction(Action_TesterPerformancesConnexion);
      return;
    }
    Action_TesterPerformancesConnexion->SetEnabled(false);
    Action_TesterPerformancesConnexion->SetVisible(false);
  };
  // Goes through the virtual method rather than holding the rule itself, so a derived class's
  // override applies once the object is fully built. The Windows settings and configuration files
  // entries work the same way.
  Action_GestionProfilMessagerie->OnUpdate = [this](TComponent*) { Action_GestionProfilMessagerieUpdate(); };
  Action_MettreAJourFichierVacances->OnUpdate = [this](TComponent*) {
    // The service is tested before it is asked, so a null one simply hides the entry.
    Action_MettreAJourFichierVacances->SetVisible(FichierVacances && FichierVacances->MiseAJourPermise());
  };
  Action_ChoixLangues->OnUpdate = [this](TComponent*) {
    // Both hooks are checked before NombreLangues is called, as calling an empty std::function
    // throws. One installed language hides the entry; two show it.
    Action_ChoixLangues->SetVisible(FCommandes.ChoixLangues && FCommandes.NombreLangues &&
                                    FCommandes.NombreLangues() > 1);
  };
  Action_AdministrerParametresWindows->OnUpdate = [this](TComponent*) { Action_AdministrerParametresWindowsUpdate(); };
  Action_AccederFichiersConfiguration->OnUpdate = [this](TComponent*) { Action_AccederFichiersConfigurationUpdate(); };
  // Gives a first state before any update has run. The update rule later also requires the hook.
  Action_AdministrerParametresWindows->SetVisible(OptionsConfigAdminWindows.Bits != 0);

  // The sectors are declared first because the calls below file actions under their names.
  FStructure->AjouterSecteurs(CSecteurMenuConfiguration,
                              {CSecteurConfigurationOrvik1, CSecteurConfigurationOrvik2, CSecteurConfigurationTuto,
                               CSecteurConfigurationConfig, CSecteurConfigurationAdmin, CSecteurAPropos});
  FStructure->AjouterActionMenu(CSecteurConfigurationConfig, Action_GestionProfilMessagerie, auDebut);
  FStructure->AjouterActionMenu(CSecteurConfigurationConfig, Action_ConfigClientsHttp, aLaFin);
  FStructure->AjouterActionMenu(CSecteurConfigurationConfig, Action_TesterPerformancesConnexion, aLaFin);
  FStructure->AjouterActionMenu(CSecteurConfigurationConfig, Action_MettreAJourFichierVacances, aLaFin);
  FStructure->AjouterActionMenu(CSecteurConfigurationAdmin, Action_AdministrerParametresWindows, aLaSuite);
  FStructure->AjouterActionMenu(CSecteurConfigurationAdmin, Action_AccederFichiersConfiguration, aLaSuite);
  FStructure->AjouterActionMenu(CSecteurAPropos, Action_ChoixLangues, aLaFin);
  FStructure->AjouterActionMenu(CSecteurAPropos, Action_MiseAJour, aLaFin);
  FStructure->AjouterActionMenu(CSecteurAPropos, Action_APropos, aLaFin);
  FStructure->AjouterActionMenu(CSecteurAPropos, Action_AProposDeLaBase, aLaFin);
}

// MenuRacine is not owned, so the root item must still exist at this point if it was attached.
// Clearing it removes entries tied to actions that go away with this component. The call passes
// through SansLever because an exception leaving a destructor ends the program.
TGestionMenuConfiguration::~TGestionMenuConfiguration() {
  // The items the structure built leave the menu with it.
  SansLever("~TGestionMenuConfiguration", [&] {
    if (MenuRacine != nullptr) MenuRacine->Clear();
  });
}

// Needs at least one option bit and a hook to open the form. The console's variant replaces this
// rule.
void TGestionMenuConfiguration::Action_AdministrerParametresWindowsUpdate() {
  Action_AdministrerParametresWindows->SetVisible(OptionsConfigAdminWindows.Bits != 0 &&
                                                  static_cast<bool>(FCommandes.AdministrerParametresWindows));
}

// Matches the execute handler, which has no folder to open without the paths service.
void TGestionMenuConfiguration::Action_AccederFichiersConfigurationUpdate() {
  Action_AccederFichiersConfiguration->SetVisible(static_cast<bool>(CheminsApplication));
}

// Four conditions in order: the product uses mail profiles, the form's hook exists, the query hook
// exists, and that query answers yes. The query must be tested before it is called.
void TGestionMenuConfiguration::Action_GestionProfilMessagerieUpdate() {
  Action_GestionProfilMessagerie->SetVisible(AvecProfilsMessagerie && FCommandes.GestionProfilMessagerie &&
                                             FCommandes.ProfilsMessagerieGerables &&
                                             FCommandes.ProfilsMessagerieGerables());
}

// May be called after actions have been added: they wait in FStructure and appear at this first
// build.
void TGestionMenuConfiguration::AttacherMenu(TMenuItem* AMenuRacine) {
  MenuRacine = AMenuRacine;
  MettreAJour();
}

// Does nothing while no root is attached, so AjouterAction can be used beforehand.
void TGestionMenuConfiguration::MettreAJour() {
  if (MenuRacine != nullptr) FStructure->MettreAJourMenu(MenuRacine, nullptr);
}

void TGestionMenuConfiguration::AjouterAction(StringView AConteneur, TCustomAction* AAction,
                                              TypePositionDansSecteur APosition) {
  // An action that already belongs to a list stays in it, and MettreAJourActions will then not
  // reach it through this menu's list.
  if (AAction != nullptr && AAction->GetActionList() == nullptr) AAction->SetActionList(ActionsMenuConfiguration);
  FStructure->AjouterActionMenu(AConteneur, AAction, APosition);
  MettreAJour();
}

// Reaches the built-in actions and those AjouterAction has put in the list, so their visibility
// follows hooks or services that have changed since the last pass.
void TGestionMenuConfiguration::MettreAJourActions() {
  for (int32_t i = 0; i < ActionsMenuConfiguration->ActionCount(); ++i) ActionsMenuConfiguration->Actions(i)->Update();
}

// ---------------------------------------------------------------------------

TGestionMenuConfigurationAdminServeur::TGestionMenuConfigurationAdminServeur(TComponent* AOwner,
                                                                             TEntiteAdministrable* AEntite,
                                                                             TCommandesMenuConfiguration ACommandes)
    : TGestionMenuConfiguration(AOwner, std::move(ACommandes), false, false, nullptr,
                                AEntite != nullptr ? AEntite->GetDossierSpecial() : nullptr, nullptr,
                                dynamic_cast<TGestionServeurAdministre*>(AEntite)),
      FEntite(AEntite) {
  // Adds a sector nested in the first one, with its separator turned off so that its entries
  // follow on from their neighbours.
  FStructure->AjouterSecteurs(CSecteurConfigurationOrvik1, {CSecteurConfigurationComplement});
  FStructure->SetSeparateur(CSecteurConfigurationComplement, false);
  // Called from this constructor's body because the overrides and FEntite are ready only now;
  // during the base constructor a virtual call would still run the base rules.
  AppliquerVisibilites();
}

// Sets the starting state, then swaps update handlers so that later updates keep to the same
// rules. It can be called again, but each call empties the complement sector, so entries meant for
// it have to be added afterwards.
void TGestionMenuConfigurationAdminServeur::AppliquerVisibilites() {
  Action_ConfigClientsHttp->SetVisible(ServeurLocal() && static_cast<bool>(FCommandes.ConfigClientsHttp));
  Action_TesterPerformancesConnexion->SetVisible(false);
  Action_MettreAJourFichierVacances->SetVisible(false);
  // This value and the next are provisional: the rule methods called further down set the final
  // visibility of both entries.
  Action_AdministrerParametresWindows->SetVisible(true);
  Action_AccederFichiersConfiguration->SetVisible(true);
  Action_APropos->SetVisible(true);
  Action_AProposDeLaBase->SetVisible(AvecAProposDeLaBase);
  FStructure->ViderContenu(CSecteurConfigurationComplement);
  // The rules that depend on the entity (the update handlers run again before the menu shows).
  Action_AdministrerParametresWindowsUpdate();
  Action_AccederFichiersConfigurationUpdate();
  Action_GestionProfilMessagerieUpdate();
  // Replaces the handler set by the base constructor, so this menu keeps the entry hidden at each
  // update whatever the base rule would say.
  Action_TesterPerformancesConnexion->OnUpdate = [this](TComponent*) {
    Action_TesterPerformancesConnexion->SetVisible(false);
  };
  Action_MettreAJourFichierVacances->OnUpdate = [this](TComponent*) {
    Action_MettreAJourFichierVacances->SetVisible(false);
  };
  // The base class gives this action no update handler. This one repeats the starting rule, so the
  // entry follows a change in the hook or in the server's local status.
  Action_ConfigClientsHttp->OnUpdate = [this](TComponent*) {
    Action_ConfigClientsHttp->SetVisible(ServeurLocal() && static_cast<bool>(FCommandes.ConfigClientsHttp));
  };
}

// Overrides the base rule: the entity decides here, and the option bits are not consulted. A
// remote server hides the entry, while a local one or the server list shows it, provided the hook
// exists.
void TGestionMenuConfigurationAdminServeur::Action_AdministrerParametresWindowsUpdate() {
  // A local server, or the list pseudo-entity, has its machine's settings to administer.
  const bool LMachine =
      FEntite != nullptr && (FEntite->EstLocal() || FEntite->GetGenreEntite() == CGenreEntiteListeServeursDistants);
  // LMachine is already false for a null entity, so a menu bound to no entity hides the command.
  Action_AdministrerParametresWindows->SetVisible(LMachine &&
                                                  static_cast<bool>(FCommandes.AdministrerParametresWindows));
}

// The paths come from the entity itself, and they are offered only for a local server, whose data
// folder is on this machine.
void TGestionMenuConfigurationAdminServeur::Action_AccederFichiersConfigurationUpdate() {
  Action_AccederFichiersConfiguration->SetVisible(ServeurLocal() && static_cast<bool>(CheminsApplication));
}

// Mail profiles have no place in this variant, whose constructor also passes false for them to the
// base class.
void TGestionMenuConfigurationAdminServeur::Action_GestionProfilMessagerieUpdate() {
  Action_GestionProfilMessagerie->SetVisible(false);
}

// GestionServeur comes from a dynamic_cast of the entity, so it is null when there is no entity or
// when the entity is of another kind, such as one that is not an administered server. Both cases
// count as not local.
bool TGestionMenuConfigurationAdminServeur::ServeurLocal() const {
  return GestionServeur != nullptr && GestionServeur->EstLocal();
}
