#include "ServeurAdministreEssai.h"

#include <unistd.h>

#include "RelaisEssai.h"
#include "application/InformationApplication.h"
#include "communication/Invocateurs.h"
#include "communication/ServiceProxies.h"
#include "servers/DescriptionHoteServeur.h"

namespace {

class TDeclNotificationsServeurAdministre : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override { DeclarerProxy(Dispatcheur_INotifieurCSAdministrationApplicatifServeur()); }
};

TRef<INotifieurCSAdministrationApplicatifServeur> Notifieur(IInterlocuteur* AInterlocuteur) {
  return CreerProxyClient<INotifieurCSAdministrationApplicatifServeur>(
      TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(AInterlocuteur, CTypeClientRelaisEssai), true);
}

}  // namespace

TDocumentXml DocumentServeurAdministreEssai(const TParametresServeurAdministreEssai& AParametres) {
  TRef<IInformationApplication> LInfo(Nouveau<TInformationApplication>(AParametres.CodeProduit, AParametres.Produit,
                                                                       AParametres.Genre, AParametres.Version,
                                                                       AParametres.Plateforme, AParametres.Pays, 0));
  return CreerDocumentHoteApplication(LInfo.Get());
}

void PublierServeurAdministreEssai(IInterlocuteur* AInterlocuteur) {
  EnregistrerInterfaceInvocable(Dispatcheur_IServiceAdministrationApplicatifServeur());
  EnregistrerInterfaceInvocable(Dispatcheur_INotifieurCSAdministrationApplicatifServeur());
  TRef<IInterface> LService(static_cast<IServiceAdministrationApplicatifServeur*>(
      Nouveau<TServiceAdministrationApplicatifEssai>(AInterlocuteur)));
  AInterlocuteur->GetListeProxies()->AjouterProxy(
      std::make_shared<TProxyServeur>(Dispatcheur_IServiceAdministrationApplicatifServeur(), LService));
  TDeclProxyNotification::Declarer<TDeclNotificationsServeurAdministre>(
      *AInterlocuteur->GetGestionnaireInvocateursMultiples(),
      TFabriqueInvocateursInterlocuteurs::CreerInvocateurNotification(AInterlocuteur, CTypeClientRelaisEssai));
}

void TServiceAdministrationApplicatifEssai::StopperApplication() {
  std::fflush(nullptr);
  _exit(0);
}

void TServiceAdministrationApplicatifEssai::AffecterLibelles(const String& ANom, const String& ADescriptif) {
  Notifieur(FInterlocuteur)->SurChangementsLibelles(ANom, ADescriptif);
}

void TServiceAdministrationApplicatifEssai::GenererException() {
  throw EConvertError(u"Exception générée à la demande"_s);
}
