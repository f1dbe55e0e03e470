#include "console_qt/MenuOrvikConsole.h"

#include <memory>
#include <vector>

#include "application/OptionsWrapper.h"
#include "base/Exceptions.h"
#include "controls/ListeActions.h"
#include "controls/PopupMenu.h"
#include "dialogs_qt/FicheParametrageOrvik.h"
#include "servers/ExtensionsServeurAdministre.h"
#include "servers/GestionServeurAdministre.h"
#include "servers/GestionServeursAdministres.h"
#include "system/ProcessusExterne.h"
#include "system/SurchargeRepertoiresWindows.h"

namespace {

// "Options debug AdminServeur": the console's three option sets in the options editor.
void CmdOptionsdebugClick() {
  std::vector<std::unique_ptr<TOptionsWrapper>> LWrappers;
  LWrappers.push_back(std::make_unique<TOptionsWrapperAdminServeur>());
  LWrappers.push_back(std::make_unique<TOptionsWrapperCommunProduits>());
  LWrappers.push_back(std::make_unique<TOptionsWrapperLibrairies>());
  TKVFicheParametrageOrvik::OuvrirOptionsDebug(std::move(LWrappers), u"Options dynamiques", true);
}

// "Options debug Serveur": the active server's dynamic options, once it is reachable and unlocked.
void CmdOptionsDebugServeurClick(TEntiteAdministrable* AEntite) {
  auto* s = dynamic_cast<TGestionServeurAdministre*>(AEntite);
  if (s == nullptr || !s->EstAccessible() || !s->Deverrouiller()) return;
  const std::unique_ptr<TGestionOptionsDynamiques> LGestion(s->CreerGestionOptionsDynamiques());
  if (LGestion) LGestion->ChargerOptionsServeur();
}

// "Explorer Options debug Serveur": the internal folder of the local server program this console would start;
// nothing without one.
void ExplorerOptionsdebugServeurClick(IGestionServeursAdministres* AGestion) {
  const String LExecutable = AGestion != nullptr ? AGestion->ChercherExecutableCompatible() : String();
  if (LExecutable.empty()) return;
  const String LDossier = DossierInterneApplication(LExecutable);
  if (OuvrirDossierMenuOrvik)
    OuvrirDossierMenuOrvik(LDossier);
  else
    OuvrirDansExplorateur(LDossier);
}

// "Déclencher une exception": tries the error report.
[[noreturn]] void CmdDeclencherExceptionClick() {
  throw Exception(u"Exception de test du rapport d'erreur (MenuOrvik)");
}

// The active server raises its own test exception; whatever the call raises is swallowed.
void CmdDeclenchementExceptionServeurExecute(TEntiteAdministrable* AEntite) {
  if (AEntite == nullptr || !AEntite->Deverrouiller()) return;
  auto* s = dynamic_cast<TGestionServeurAdministre*>(AEntite);
  if (s == nullptr) return;
  try {
    s->GetServiceAdministrationApplicatifServeur()->GenererException();
  } catch (const Exception& x) {
    // The server's test exception is the expected answer.
    if (EstGraveNePasIgnorer(x)) throw;
  }
}

// Enabled while an entity is active.
void CmdDeclenchementExceptionServeurUpdate(TCustomAction* AAction, TEntiteAdministrable* AEntite) {
  AAction->SetEnabled(AEntite != nullptr);
}

}  // namespace

void AjouterEntreesMenuOrvik(TMenuItem* AMenu, const TypeCommandesMenuOrvik& ACommandes) {
  const auto LEntite = [e = ACommandes.EntiteActive]() -> TEntiteAdministrable* { return e ? e() : nullptr; };
  AjouterElementMenu(AMenu, u"Options debug AdminServeur", [](TComponent*) {
    CmdOptionsdebugClick();
  })->SetName(u"CmdOptionsdebug");
  AjouterElementMenu(AMenu, u"Options debug Serveur", [LEntite](TComponent*) {
    CmdOptionsDebugServeurClick(LEntite());
  })->SetName(u"CmdOptionsDebugServeur");
  AjouterElementMenu(AMenu, u"Explorer Options debug Serveur", [g = ACommandes.GestionServeurs](TComponent*) {
    ExplorerOptionsdebugServeurClick(g.Get());
  })->SetName(u"ExplorerOptionsdebugServeur");
  AjouterElementMenu(AMenu, u"-");
  AjouterElementMenu(AMenu, u"Déclencher une exception", [](TComponent*) {
    CmdDeclencherExceptionClick();
  })->SetName(u"CmdDeclencherException");
  auto* LAction = Creer<TCustomAction>(AMenu);
  LAction->SetName(u"CmdDeclenchementExceptionServeur");
  LAction->SetCaption(u"Déclencher une exception sur le service");
  LAction->OnUpdate = [LAction, LEntite](TComponent*) { CmdDeclenchementExceptionServeurUpdate(LAction, LEntite()); };
  LAction->OnExecute = [LEntite](TComponent*) { CmdDeclenchementExceptionServeurExecute(LEntite()); };
  TMenuItem* LElement = AjouterElementMenu(AMenu, {});
  LElement->SetName(u"CmdDeclencherExceptionServeur");
  LElement->SetAction(LAction);
}

void AfficherEntreesServeurLocalMenuOrvik(TMenuItem* AMenu, bool AVisibles) {
  for (TMenuItem* i : AMenu->Elements())
    if (i->GetName() == u"CmdOptionsDebugServeur" || i->GetName() == u"ExplorerOptionsdebugServeur")
      i->SetVisible(AVisibles);
}
