/*
 * Drives a relay server from the console: it publishes or stops the relay, derives one relay state
 * from 0 to 5, and builds the tabs, captions and commands that depend on it. Two of the extensions
 * registered by the constructor, the connection to the data server and the publication, hold the
 * values last read. GetEtatServeurSecondaire combines them into the state, and the menu actions,
 * tab guards and GetEtatConnecte call it afresh instead of using a stored copy. Putting in or out
 * of service goes through a shared retry loop, then rereads the publication data and forces a
 * refresh.
 */
#include "servers/GestionServeurAdministreRelais.h"

#include <set>

#include "application/OptionsWrapper.h"
#include "base/AfficherSaufGrave.h"
#include "base/DictionnaireExtensions.h"
#include "serialization/MetaInfo.h"
#include "servers/ConfigAdminWindows.h"
#include "servers/DialoguesServeurAdministre.h"
#include "servers/ErreursMiseEnService.gen.h"
#include "servers/OngletsAS.h"

namespace {
// Runs requests while the refusal's reaction asks for another attempt, at most once per error class.
// AEnvoyer sends the request; AGerer handles a refusal of class TErreur (true: try again).
template <class TErreur, class TContexte>
void EnvoyerAvecReprises(TContexte& AContexte, String& AEcran, const std::function<void(const TContexte&)>& AEnvoyer,
                         const std::function<void()>& ASucces) {
  // Holds the error classes that have already earned a retry, by class descriptor address. If
  // class A asks for a retry, then class B, then A again, the third failure ends the loop, so it
  // cannot run forever on the same refusal.
  std::set<const TClasse*> LReprises;
  for (;;) {
    try {
      // The context goes out again on each pass, so whatever GererErreur changed in it takes
      // effect on the next attempt. ASucces runs inside the same try, so an error it raises is
      // handled like one from the request.
      AEnvoyer(AContexte);
      ASucces();
      return;
    } catch (TErreur& e) {
      const bool LRecommencer = e.GererErreur(AContexte, AEcran);
      // The reaction has already run when this test is made, even for a repeated class, so the
      // screen name it may have set in AEcran still reaches the caller.
      if (!LRecommencer || !LReprises.insert(&e.ClassType()).second) return;
    } catch (const Exception& e) {
      AfficherSaufGrave(e, [&](const String& AMessage) { DialoguesServeurAdministre()->AfficherErreur(AMessage); });
      return;
    }
  }
}
inline constexpr TChaineRessource SEtatVerrouille{u"Verrouillé"};
}  // namespace

// --- Publication

void TGestionASPublicationRelais::Actualiser() {
  // Without the service, the method leaves the earlier values and FLu as they were. FLu is set
  // last, so a first read that throws halfway does not count as read, and the relay state stays 0
  // until both extensions are read.
  TRef<IServiceASPublicationRelais> s;
  if (!FServeur->TryGetServiceType(s)) return;
  FEtatServeur = s->GetInfosEtatServeur();
  FParametresPublication = s->GetParametresPublication();
  FLu = true;
}

void TGestionASPublicationRelais::MettreEnService() {
  // The tab to open afterwards: connection parameters by default, connected users on success, or
  // the one chosen by the error's reaction. The success lambda writes to the same string that the
  // helper receives as AEcran.
  String LEcran(COngletParametresConnexion);
  TRef<IServiceASPublicationRelais> s = FServeur->GetServiceType<IServiceASPublicationRelais>();
  TypeContexteActivation LContexte = TypeContexteActivation::Create(false, false);
  EnvoyerAvecReprises<EErreurActivationServeur, TypeContexteActivation>(
      LContexte, LEcran, [&](const TypeContexteActivation& c) { s->MettreEnService(c); },
      [&] { LEcran = String(COngletUtilisateursConnectes); });
  // Reached after a handled refusal as well as after success, so the user lands on the tab that
  // matches the outcome.
  if (TControleAffichageEntite* LControle = FServeur->GetControleAffichage()) LControle->ActiverOnglet(LEcran);
  Actualiser();
  FServeur->ForcerActualisation(false, 0, 0);
}

void TGestionASPublicationRelais::ArreterMiseEnService() {
  String LEcran(COngletParametresConnexion);
  TRef<IServiceASPublicationRelais> s = FServeur->GetServiceType<IServiceASPublicationRelais>();
  TypeContexteDesactivation LContexte = TypeContexteDesactivation::Create(MDA_ArretFonctionServeur, true);
  EnvoyerAvecReprises<EErreurDesactivationServeur, TypeContexteDesactivation>(
      LContexte, LEcran, [&](const TypeContexteDesactivation& c) { s->ArreterMiseEnService(c); }, [] {});
  Actualiser();
  FServeur->ForcerActualisation(false, 0, 0);
}

// --- The relay

TGestionServeurAdministreRelais::TGestionServeurAdministreRelais(
    IInstanciateurPointDAttache* APointDAttache, String AIdentifiant,
    IVerrouillageAdministrationAuthentification* AVerrouillage, IGestionTraitementDiffere* AGestionTraitementDiffere,
    IInformationApplication* AInformationConsole, IClientSvcMajSecondaire* AClientSvcMaj,
    IInterface* ASessionsClientsHttp, IAttente* AAttente, IInterface* AParamInterlocuteur)
    : TGestionServeurAdministreServeurSecondaire(
          APointDAttache, 0, std::move(AIdentifiant), AVerrouillage, AGestionTraitementDiffere, AInformationConsole,
          false, u"IconeRelais", u"IconeRelais64", GAO_Relais, AAttente, AParamInterlocuteur, AClientSvcMaj),
      FSessionsClientsHttp(ASessionsClientsHttp),
      FAttenteEcrans(AAttente) {
  // The declarations come before the extensions are registered. Each extension receives this while
  // the relay is still being constructed.
  DeclarerServicesRelais();
  DeclarerServiceSecurite();
  DeclarerErreursMiseEnService();
  EnregistrerExtension<TGestionASPublicationRelais>(NouveauRef<TGestionASPublicationRelais>(this), true, false);
  EnregistrerExtension<TGestionASConnexionServeurSecondaire>(NouveauRef<TGestionASConnexionServeurSecondaire>(this),
                                                             true, false);
  EnregistrerExtension<TGestionASCacheParametresSecurite>(
      NouveauRef<TGestionASCacheParametresSecurite>(this, CRolesCacheParametresSecuriteRelais), true, false);
  EnregistrerExtension<TGestionASAdministrationADistance>(NouveauRef<TGestionASAdministrationADistance>(this), true,
                                                          false);
  // Stays in scope until the end of the constructor, so it covers the class declaration that
  // follows.
  TVerrouMetaInfo LVerrou;
  DeclarerMetaInfoClasse(CLS_EErreurArretMiseEnServiceClientsConnectesMbx);
}

std::unique_ptr<TCollectionAffichage> TGestionServeurAdministreRelais::CreerCollectionAffichage() {
  auto c = std::make_unique<TCollectionOngletsAS>();
  // Enabled unless the relay is away from its data server or trying to reach it.
  auto LGarde = [this] {
    const uint8_t e = GetEtatServeurSecondaire();
    return e != 1 && e != 2;
  };
  c->AjouterOnglet(this, COngletChoixServeur, u"Choix du serveur", u"ConsoleChoixServeur");
  c->AjouterOnglet(this, COngletUtilisateursConnectes, u"Utilisateurs connectés", u"ConsoleUtilisateurConnecte",
                   LGarde);
  c->AjouterOnglet(this, COngletParametresConnexion, u"Paramètres de publication", u"ConsoleParametreConnexion",
                   LGarde);
  c->AjouterOnglet(this, COngletParametresSecurite, u"Paramètres de sécurité", u"ConsoleParametreSecurite", LGarde);
  c->AjouterOnglet(this, COngletMiseAJour, u"Mise à jour automatique", u"ConsoleMiseAJour");
  c->AjouterOnglet(this, COngletJournalAdmin, u"Journal des opérations", u"ConsoleJournal");
  if (FLocal)
    c->AjouterOnglet(this, COngletAdministrationDistance, u"Administration à distance", u"ConsoleServeurDistant");
  return c;
}

TGestionOptionsDynamiques* TGestionServeurAdministreRelais::CreerGestionOptionsDynamiques() {
  return new TGestionOptionsDynamiques(this,
                                       {new TOptionsWrapperLibrairiesAS(), new TOptionsWrapperCommunProduitsAS()});
}

String TGestionServeurAdministreRelais::GetLibelleActionServiceWindows(uint8_t AEtape) {
  switch (AEtape) {
    case 0:
      return ChargerRessource(SInstallerServiceRelais);
    case 1:
      return ChargerRessource(SDemarrerServiceRelais);
    case 2:
      return ChargerRessource(SArreterServiceRelais);
    default:
      return String();
  }
}

// Returns 0 when disconnected or not fully read, 1 when the data server connection is inactive, 2
// while it is being attempted, 3 when connected without a loaded base, 4 when ready, and 5 when in
// service. For example, Actif and Connecte true with BaseChargee true but the publication's Actif
// false gives 4. It is more than a getter: it can discard read data and notify subscribers.
uint8_t TGestionServeurAdministreRelais::GetEtatServeurSecondaire() {
  uint8_t LEtat = 0;
  TGestionASConnexionServeurSecondaire* c = GetGestionASConnexionServeurSecondaire();
  TGestionASPublicationRelais* p = GetGestionASPublicationRelais();
  if (!EstConnecte()) {
    // What was read belongs to the lost connection.
    if (c) c->Oublier();
    if (p) p->Oublier();
  } else if (c && p && c->EstLu() && p->EstLu()) {
    const TypeInfosEtatConnexionServeur& e = c->GetInfosEtatConnexion();
    if (!e.Actif)
      LEtat = e.ReconnexionAutomatique ? 2 : 1;
    else if (!e.Connecte)
      LEtat = 2;
    else if (p->GetEtatServeur().BaseChargee)
      LEtat = p->GetEtatServeur().Actif ? 5 : 4;
    else
      LEtat = 3;
  }
  if (LEtat != FEtatRelais) {
    // Stored before the broadcast, so a subscriber that asks for the state again finds no change
    // and does not trigger a second round.
    FEtatRelais = LEtat;
    FAbonnes.Diffuser([this](IAbonneGestionServeurAdministre& a) { a.SurChangementEtat(this); });
  }
  return LEtat;
}

uint8_t TGestionServeurAdministreRelais::GetEtatConnecte() {
  switch (GetEtatServeurSecondaire()) {
    case 1:
    case 2:
    case 3:
    case 4:
      return CEtatServeurArrete;
    case 5:
      return CEtatServeurEnService;
    default:
      // State 0 ends here, including a connected relay whose data is not read yet. Both results
      // are values that EstInaccessible treats as unreachable. The installation check is made only
      // when a service identifier exists.
      return !GetIdentifiantServiceWindows().empty() && EstServiceWindowsInstalle() ? CEtatServeurServiceInstalle
                                                                                    : CEtatServeurEteint;
  }
}

void TGestionServeurAdministreRelais::GetLibelleEtat(String& AImage, String& ALibelle) {
  if (!EstVerrouilleSansEtat()) {
    TGestionServeurAdministre::GetLibelleEtat(AImage, ALibelle);
    return;
  }
  // A locked relay shows its caption without a state image.
  AImage.clear();
  ALibelle = ChargerRessource(SEtatVerrouille);
}

void TGestionServeurAdministreRelais::ActualiserActionConnexion() {
  const uint8_t e = GetEtatServeurSecondaire();
  FActionConnexion.Libelle = ChargerRessource(e == 2               ? SInterrompre
                                              : (e >= 3 && e <= 5) ? SSeDeconnecter
                                                                   : SSeConnecter);
  // In state 5 the caption offers disconnection but the command is disabled: the relay must be
  // taken out of service first, which brings it back to 4.
  FActionConnexion.Actif = e >= 1 && e <= 4;
}

void TGestionServeurAdministreRelais::ExecuterActionConnexion() {
  TGestionASConnexionServeurSecondaire* c = GetGestionASConnexionServeurSecondaire();
  if (!c) return;
  switch (GetEtatServeurSecondaire()) {
    case 1:
      // Connecting needs both an address and a port. If either is missing, the server choice tab
      // is opened and an error is shown instead.
      if (!c->GetAdresseIp().empty() && c->GetPortTcp() != 0) {
        c->BasculerConnexion();
      } else {
        if (FControleAffichage) FControleAffichage->ActiverOnglet(String(COngletChoixServeur));
        DialoguesServeurAdministre()->AfficherErreur(ChargerRessource(SChoisirServeurAvantConnexion));
      }
      break;
    case 2:
    case 3:
    case 4:
      // Interrupting a connection that is still being made also goes through the disconnection.
      c->SeDeconnecter();
      break;
    default:
      break;
  }
}

void TGestionServeurAdministreRelais::ActualiserActionMiseEnService() {
  const uint8_t e = GetEtatServeurSecondaire();
  FActionMiseEnService.Libelle = ChargerRessource(e == 5 ? SArreterMiseEnService : SMettreEnService);
  FActionMiseEnService.Actif = e == 4 || e == 5;
}

void TGestionServeurAdministreRelais::ExecuterActionMiseEnService() {
  TGestionASPublicationRelais* p = GetGestionASPublicationRelais();
  if (!p) return;
  const uint8_t e = GetEtatServeurSecondaire();
  // The state is tested before Deverrouiller, so unlocking is requested only when there is
  // something to do, and at most once per call. If it is refused, nothing is sent.
  if (e == 4 && Deverrouiller())
    p->MettreEnService();
  else if (e == 5 && Deverrouiller())
    p->ArreterMiseEnService();
}

// --- The factory

TPossedePartage<TGestionServeurAdministreSignale> TInstanciateurGestionServeurAdministreRelaisVelarin::Instancier(
    IInstanciateurPointDAttache* APointDAttache, const String& AIdentifiant) {
  // This local reference keeps the lock object alive while its raw pointer is passed to the
  // constructor. The result of TryGetExtension is not tested, so construction goes ahead either
  // way.
  TRef<IVerrouillageAdministrationAuthentification> LVerrouillage;
  TryGetExtension(LVerrouillage);
  return NouveauPossedePartage<TGestionServeurAdministreRelaisVelarin>(
      APointDAttache, AIdentifiant, LVerrouillage.Get(), FGestionTraitementDiffere.Get(), FInformationConsole.Get(),
      FClientSvcMaj.Get(), FSessionsClientsHttp.Get(), FAttente.Get(), FParamInterlocuteur.Get());
}

TRef<IParametresServicesNT> TGestionServeurAdministreRelaisVelarin::GetParametresServiceWindows() {
  // The login and password are default-constructed, so neither the last login nor the credentials
  // kept for a re-login are passed to the service parameters.
  return CreerParametresServiceRelais(GetInformationApplication().Get(), nullptr, GetContexteExecution().Get(),
                                      GetCheminExecutable(), TypeLoginChiffre(), TypeMotDePasseChiffre());
}
