// Where the assistance panel gets its entries: a provider answers the name of
// the panel's header image and the four groups of actions, new objects at each
// call (the caller owns them). The console has two: one for an administered
// relay (made by the relay's banner, with the footer), one for the
// remote-servers list.
//
//   TRef<IFournisseurActionsAssistance> f =
//       NouveauRef<TFournisseurActionsAssistanceAdminServeurMbx>(LEntite, u"", true);
//   auto LServices = f->ActionsServices();
#pragma once

#include <memory>
#include <vector>

#include "ActionsAssistance.h"
#include "base/ObjetInterfacable.h"

using TypeActionsQuestions = std::vector<std::unique_ptr<TActionQuestion>>;
using TypeActionsReponses = std::vector<std::unique_ptr<TActionReponse>>;
using TypeActionsServices = std::vector<std::unique_ptr<TActionService>>;
using TypeActionsFooter = std::vector<std::unique_ptr<TActionFooter>>;

struct IFournisseurActionsAssistance : IInterface {
  ORVIK_INTERFACE(IFournisseurActionsAssistance, IInterface, "{373B28FD-6C1C-40D1-9FED-C7E4196BC354}")
  virtual String NomImageEntete() = 0;
  virtual TypeActionsQuestions ActionsQuestions() = 0;
  virtual TypeActionsReponses ActionsReponses() = 0;
  virtual TypeActionsServices ActionsServices() = 0;
  virtual TypeActionsFooter ActionsFooter() = 0;
};

// The services record of the console: the entity's application information (when there is an entity),
// the blocking wait and the HTTP sessions from the extension dictionary.
TypeDonneesActionAssistanceCP DonneesActionAssistanceConsole(TEntiteAdministrable* AEntite);

class TFournisseurActionsAssistanceAdminServeurMbx
    : public TImplemente<TObjetInterfacable, IFournisseurActionsAssistance> {
 public:
  TFournisseurActionsAssistanceAdminServeurMbx(TEntiteAdministrable* AEntite, String ANomImageEntete, bool AAvecFooter);
  String NomImageEntete() override { return FNomImageEntete; }
  TypeActionsQuestions ActionsQuestions() override { return {}; }
  TypeActionsReponses ActionsReponses() override;
  TypeActionsServices ActionsServices() override;
  TypeActionsFooter ActionsFooter() override;

 private:
  String FNomImageEntete;
  TypeDonneesActionAssistanceCP FDonnees;
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
  bool FAvecFooter;
};

class TFournisseurActionsAssistanceListeServeursADistance
    : public TImplemente<TObjetInterfacable, IFournisseurActionsAssistance> {
 public:
  TFournisseurActionsAssistanceListeServeursADistance(TEntiteAdministrable* AEntite, String ANomImageEntete);
  String NomImageEntete() override { return FNomImageEntete; }
  TypeActionsQuestions ActionsQuestions() override { return {}; }
  TypeActionsReponses ActionsReponses() override;
  TypeActionsServices ActionsServices() override;
  TypeActionsFooter ActionsFooter() override { return {}; }

 private:
  String FNomImageEntete;
  TypeDonneesActionAssistanceCP FDonnees;
  TypeDonneesActionAssistanceAdminServeur FDonneesAdmin;
};
