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

void OuvrirOptionsConsole() {
  std::vector<std::unique_ptr<TOptionsWrapper>> LWrappers;
  LWrappers.push_back(std::make_unique<TOptionsWrapperAdminServeur>());
  LWrappers.push_back(std::make_unique<TOptionsWrapperCommunProduits>());
  LWrappers.push_back(std::make_unique<TOptionsWrapperLibrairies>());
  TKVFicheParametrageOrvik::OuvrirOptionsDebug(std::move(LWrappers), u"Options dynamiques", true);
}

// The active server's dynamic options, once it is reachable and unlocked.
void OptionsServeur(TEntiteAdministrable* AEntite) {
  auto* s = dynamic_cast<TGestionServeurAdministre*>(AEntite);
  if (s == nullptr || !s->EstAccessible() || !s->Deverrouiller()) return;
  const std::unique_ptr<TGestionOptionsDynamiques> LGestion(s->CreerGestionOptionsDynamiques());
  if (LGestion) LGestion->ChargerOptionsServeur();
}

}  // namespace

void AjouterEntreesMenuOrvik(TMenuItem* AMenu, const TypeCommandesMenuOrvik& ACommandes) {
  AjouterElementMenu(AMenu, u"Options debug AdminServeur", [](TComponent*) {
    OuvrirOptionsConsole();
  })->SetName(u"CmdOptionsdebug");
  AjouterElementMenu(AMenu, u"Options debug Serveur", [e = ACommandes.EntiteActive](TComponent*) {
    OptionsServeur(e ? e() : nullptr);
  })->SetName(u"CmdOptionsDebugServeur");
  // The internal folder of the local server program this console would start; nothing without one.
  AjouterElementMenu(AMenu, u"Explorer Options debug Serveur", [g = ACommandes.GestionServeurs](TComponent*) {
    const String LExecutable = g ? g->ChercherExecutableCompatible() : String();
    if (LExecutable.empty()) return;
    const String LDossier = DossierInterneApplication(LExecutable);
    if (OuvrirDossierMenuOrvik)
      OuvrirDossierMenuOrvik(LDossier);
    else
      OuvrirDansExplorateur(LDossier);
  })->SetName(u"ExplorerOptionsdebugServeur");
  AjouterElementMenu(AMenu, u"-");
  AjouterElementMenu(AMenu, u"Déclencher une exception", [](TComponent*) {
    throw Exception(u"Exception de test du rapport d'erreur (MenuOrvik)");
  })->SetName(u"CmdDeclencherException");
  // The active server raises its own test exception; whatever the call raises is swallowed.
  auto* LAction = Creer<TCustomAction>(AMenu);
  LAction->SetName(u"CmdDeclenchementExceptionServeur");
  LAction->SetCaption(u"Déclencher une exception sur le service");
  LAction->OnUpdate = [LAction, e = ACommandes.EntiteActive](TComponent*) { LAction->SetEnabled(e && e() != nullptr); };
  LAction->OnExecute = [e = ACommandes.EntiteActive](TComponent*) {
    TEntiteAdministrable* LEntite = e ? e() : nullptr;
    if (LEntite == nullptr || !LEntite->Deverrouiller()) return;
    auto* s = dynamic_cast<TGestionServeurAdministre*>(LEntite);
    if (s == nullptr) return;
    try {
      s->GetServiceAdministrationApplicatifServeur()->GenererException();
    } catch (const Exception& x) {
      // The server's test exception is the expected answer.
      if (EstGraveNePasIgnorer(x)) throw;
    }
  };
  TMenuItem* LElement = AjouterElementMenu(AMenu, {});
  LElement->SetName(u"CmdDeclencherExceptionServeur");
  LElement->SetAction(LAction);
}

void AfficherEntreesServeurLocalMenuOrvik(TMenuItem* AMenu, bool AVisibles) {
  for (TMenuItem* i : AMenu->Elements())
    if (i->GetName() == u"CmdOptionsDebugServeur" || i->GetName() == u"ExplorerOptionsdebugServeur")
      i->SetVisible(AVisibles);
}
