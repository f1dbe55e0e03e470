/*
 * Connects the assistance features to the console at start-up. One installer sets the mail sending
 * strategy, declares the question form, fills the shared table of operations that the panel's
 * actions call, and hands the console its hooks for making a provider and a button. The two hooks
 * work as a pair: the provider made by the first comes back to the second as a plain interface.
 * Until the installer has run, none of these callbacks is in place.
 */
#include "InstallationAssistanceConsole.h"

#include "FicheCourrierAssistance.h"
#include "FournisseurActionsAssistanceAdminServeurMbx.h"
#include "FournisseurActionsAssistanceListeServeursADistance.h"
#include "PieceJointeCaptureEcran.h"
#include "TuningBoutonAssistance2022.h"
#include "application/InformationApplicationOrvik.h"
#include "assistance/CourrierAssistanceUtile.h"
#include "assistance/ServiceAccesSiteClient.h"
#include "assistance/ServiceRapportErreur.h"
#include "assistance_qt/ExploitationReponseAccesSiteClientGraphique.h"
#include "base/MessageSimple.h"
#include "base/TexteLocale.h"
#include "console_qt/CrochetsAssistance.h"
#include "controls/OuvreurLiens.h"
#include "drawing/CouleursControles.h"
#include "servers/EntiteAdministrable.h"
#include "system/ObjRegistre.h"

namespace {

// The customer number the client-site requests carry: the one stored with the sender's details.
String NumeroClientAssistance(IInformationApplication* AInformation) {
  // This mail is made only to read the number and is never sent. Init has to come before
  // NumeroClient, as it loads the sender's details.
  TCourrierAssistance LCourrier(TRef<IInformationApplication>(AInformation), nullptr, nullptr, SME_ForcerEnvoiHttp);
  LCourrier.Init();
  return LCourrier.NumeroClient();
}

}  // namespace

void InstallerAssistanceConsole() {
  // The strategy is a fixed one: it answers the forced HTTP route whatever the mail.
  DeclarerCalculateurStrategieMethodeEnvoiCA(
      TRef<ICalculateurStrategieApplicativeMethodeEnvoiCA>(
          NouveauRef<TCalculateurStrategieApplicativeMethodeEnvoiCAStatique>(SME_ForcerEnvoiHttp))
          .Get());
  InstallerEditionCourrierAssistance();
  // This is a reference to the shared table, so each assignment below takes effect at once.
  TypeOperationsActionsAssistance& o = OperationsActionsAssistance();
  o.OuvrirAdresse = [](const String& AAdresse) { return OuvrirLien(AAdresse); };
  o.LancerQuestion = [](const TypeDonneesActionAssistanceCP& ADonnees,
                        const TypePiecesJointesCourrierAssistance& APieces) {
    // Without application information no form opens and the caller gets false.
    if (!ADonnees.InformationApplication) return false;
    return TCourrierAssistanceUtile::Lancer(ADonnees.InformationApplication, ADonnees.SessionsHttp, ADonnees.Attente,
                                            nullptr, nullptr, APieces, objSansBaseJointe);
  };
  o.DemanderSiteClient = [](const TypeDonneesActionAssistanceCP& ADonnees, bool AForum) {
    IInformationApplication* i = ADonnees.InformationApplication.Get();
    // Both the application information and the HTTP sessions are needed; if either is missing the
    // request is silently dropped.
    if (i == nullptr || !ADonnees.SessionsHttp) return;
    const String LNumero = NumeroClientAssistance(i);
    const String LPays = CodePaysDistribution(i->GetPaysDistribution());
    const String LProduit = MajusculesInvariant(i->GetCodeProduit());
    TRef<IExploitantReponseAccesSiteClient> e = NouveauRef<TExploitationReponseAccesSiteClientGraphique>();
    // The forum and the telephone call-back share the same customer number, country, product and
    // version, and the same graphical handler for the reply. Only the service differs.
    if (AForum)
      NouveauRef<TServiceDemandeAccesForum>(ADonnees.SessionsHttp, e)
          ->DemanderAccesForum(LNumero, LPays, LProduit, i->GetVersion(), true);
    else
      NouveauRef<TServiceDemandeRappelTelephonique>(ADonnees.SessionsHttp, e)
          ->DemanderRappel(LNumero, LPays, LProduit, i->GetVersion());
  };
  o.CreerCaptureEcran = [] { return TRef<IPieceJointeCourrierAssistance>(NouveauRef<TPieceJointeCaptureEcran>()); };

  TypeCrochetsAssistanceConsole c;
  // The result is typed as IInterface, so the console needs no knowledge of the provider's type.
  // ARelais chooses the relay's provider, always with its footer; otherwise the remote-servers one
  // is made.
  c.FournisseurActions = [](TEntiteAdministrable* AEntite, const String& AImage, bool ARelais) -> TRef<IInterface> {
    if (ARelais)
      return TRef<IFournisseurActionsAssistance>(
          NouveauRef<TFournisseurActionsAssistanceAdminServeurMbx>(AEntite, AImage, true));
    return TRef<IFournisseurActionsAssistance>(
        NouveauRef<TFournisseurActionsAssistanceListeServeursADistance>(AEntite, AImage));
  };
  c.CreerBouton = [](TWinControl* AParent, IInterface* AFournisseur, TColor ACouleur) -> TControl* {
    // Gets the provider's real interface back. An object that does not support it, gives no
    // button, and the caller receives nullptr.
    TRef<IFournisseurActionsAssistance> f = Supports<IFournisseurActionsAssistance>(AFournisseur);
    if (!f) return nullptr;
    // At rest the caption is grey on the button's white face, dark enough to read there.
    auto* b = Creer<TBoutonAssistance>(AParent, ACouleur, ACouleur, CouleursNeutres[7], f);
    b->SetParent(AParent);
    b->SetAlign(alRight);
    return b;
  };
  // The hooks are moved out of the local record, so both must be set before this call.
  DeclarerCrochetsAssistanceConsole(std::move(c));
}
