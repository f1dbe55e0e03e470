/*
 * Fills the assistance panel's answers and services for the remote-servers list, building new
 * action objects at each call from the data records inherited from the base class.
 */
#include "FournisseurActionsAssistanceListeServeursADistance.h"

TypeActionsReponses TFournisseurActionsAssistanceListeServeursADistance::ActionsReponses() {
  TypeActionsReponses r;
  AjouterPagesSite(r);
  return r;
}

TypeActionsServices TFournisseurActionsAssistanceListeServeursADistance::ActionsServices() {
  TypeActionsServices r;
  r.push_back(std::make_unique<TAAS_ContacterParMailAdminServeur>(FDonnees, FDonneesAdmin));
  r.push_back(std::make_unique<TAAS_AccesTelechargementMiseAJour>(FDonnees));
  return r;
}
