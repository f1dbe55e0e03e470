/*
 * Keeps on the console side what a server entity's screens show of its messages, remote
 * administration and link to a main server, and edits its dynamic options. Messages arrive by
 * notification and wait in a short-lived queue, while the settings are copies that Actualiser
 * reads from the server's services. Changes go straight to the server and show up here at a later
 * refresh. DeclarerServicesRelais registers the interfaces these remote calls use.
 */
#include "servers/ExtensionsServeurAdministre.h"

#include <cmath>
#include <mutex>

#include "application/OptionsWrapper.h"
#include "application/TraceSysteme.h"
#include "base/AfficherSaufGrave.h"
#include "base/Format.h"
#include "base/KVTickCount.h"
#include "communication/InvocationMultiple.h"
#include "communication/ServiceProxies.h"
#include "servers/DialoguesServeurAdministre.h"
#include "servers/GestionServeurAdministre.h"
#include "users/Authentification.h"

namespace {
TDateTime MaintenantLocal() { return HeureUtcMsVersDateHeure(HeureUtcMs(), false); }

// Whole seconds between two dates (the fraction dropped).
int64_t SecondesEntre(TDateTime A, TDateTime B) {
  // Dates count in days, hence 86400. The 1e-6 keeps a product such as 19.9999999 from being
  // floored to 19. The absolute value means that a date ahead of the clock ages too: a message
  // dated one hour ahead counts as 3600 s old.
  return static_cast<int64_t>(std::floor(std::fabs(A - B) * 86400.0 + 1e-6));
}

// The clear text of an enciphered login; empty when it holds nothing.
String LoginEnClair(const TypeLoginChiffre& ALogin) {
  return ALogin.FValeurChiffree.empty() ? String() : ALogin.ValeurEnClair();
}
}  // namespace

// --- Messages

bool TGestionASMessages::RetirerMessage(TypeMessagesServeur& AMessage) {
  // Purging first means that a message too old to show is not handed out.
  PurgerMessages();
  if (FMessages.empty()) return false;
  AMessage = FMessages.front();
  FMessages.erase(FMessages.begin());
  return true;
}

void TGestionASMessages::PurgerMessages() {
  const TDateTime LMaintenant = Maintenant ? Maintenant() : MaintenantLocal();
  // Counts the old messages from the front and stops at the first recent one, which relies on the
  // list being in order of arrival. As the fraction is dropped, a message aged 20.9 s counts as 20
  // and stays; at 21 s it goes.
  size_t n = 0;
  while (n < FMessages.size() && SecondesEntre(LMaintenant, FMessages[n].Date) > CAgeMaxMessagesServeur) ++n;
  if (n == 0) return;
  FMessages.erase(FMessages.begin(), FMessages.begin() + static_cast<std::ptrdiff_t>(n));
  const String LTrace = Format(u"suppression de %d vieux messages (reste %d)", static_cast<int32_t>(n),
                               static_cast<int32_t>(FMessages.size()));
  if (Tracer)
    Tracer(LTrace);
  else
    OutputDebugString(LTrace);
}

TGestionASMessagesServeur::TGestionASMessagesServeur(TGestionServeurAdministre* AServeur,
                                                     IInterlocuteur* AInterlocuteur)
    : TImplemente(AServeur), FInterlocuteur(AInterlocuteur) {
  if (FInterlocuteur)
    FInterlocuteur->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotificationMessagesServeur>()->Abonner(
        this, false);
}

TGestionASMessagesServeur::~TGestionASMessagesServeur() {
  // The subscription was made with a plain pointer to this object, so it must end before the
  // object does.
  SansLever("~TGestionASMessagesServeur", [&] { Desabonner(); });
}

void TGestionASMessagesServeur::Desabonner() {
  if (!FInterlocuteur) return;
  // The reference leaves the field but lives until the method returns, so the interlocutor stays
  // valid during the call below.
  TRef<IInterlocuteur> i = std::move(FInterlocuteur);
  i->GetGestionnaireInvocateursMultiples()->GetInvocateur<INotificationMessagesServeur>()->Desabonner(this);
}

void TGestionASMessagesServeur::SurAjoutMessage(const String& AMessage, const String& ATitre, bool AFormatHTML) {
  PurgerMessages();
  // Appending at the end keeps the order of arrival on which PurgerMessages and RetirerMessage
  // depend.
  FMessages.push_back({AMessage, ATitre, Maintenant ? Maintenant() : MaintenantLocal(), AFormatHTML});
  if (FServeur) FServeur->ForcerActualisation(false, 0, 0);
}

// --- Remote administration

void TGestionASAdministrationADistance::Actualiser() {
  TRef<IServiceASAdministrationDistance> s;
  // Without the service, the values of the last successful reading stay in place.
  if (!FServeur->TryGetServiceType(s)) return;
  s->GetParametresAdministration(FParametres, FAdressesAutorisees, FMessage);
}

// --- Connection of a secondary server

uint8_t TGestionASConnexionServeurSecondaire::GetEtatConnexion() {
  // Tested first, so automatic reconnection wins when both flags are set.
  if (FEtatConnexion.ReconnexionAutomatique) return CEtatConnexionReconnexionAutomatique;
  if (FEtatConnexion.Connecte) return CEtatConnexionConnecte;
  return CEtatConnexionAucune;
}

void TGestionASConnexionServeurSecondaire::SousInformation(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& e) {
    AfficherSaufGrave(
        e, [&](const String& AMessage) { DialoguesServeurAdministre()->AfficherInformation(AMessage, String()); });
  }
}

void TGestionASConnexionServeurSecondaire::SetPortTcp(uint16_t APort) {
  // The local copy is not changed: GetPortTcp gives the former port until Actualiser reads the
  // settings again. SetAdresseIp works the same way.
  SousInformation([&] { FServeur->GetServiceType<IServiceASConnexionServeurSecondaire>()->SetPortTcpServeur(APort); });
}

void TGestionASConnexionServeurSecondaire::SetAdresseIp(const String& AAdresse) {
  SousInformation(
      [&] { FServeur->GetServiceType<IServiceASConnexionServeurSecondaire>()->SetAdresseIpServeur(AAdresse); });
}

void TGestionASConnexionServeurSecondaire::BasculerConnexion() {
  // Decides on the state of the last refresh, without asking the server again. A connection being
  // retried counts as one to stop.
  if (GetEtatConnexion() != CEtatConnexionAucune)
    SeDeconnecter();
  else
    SeConnecter();
}

void TGestionASConnexionServeurSecondaire::Actualiser() {
  TRef<IServiceASConnexionServeurSecondaire> s;
  if (!FServeur->TryGetServiceType(s)) return;
  FEtatConnexion = s->GetInfosEtatConnexionServeur();
  FParametresConnexion = s->GetParametresConnexion();
  // Set after both readings, so an error in either of them does not mark the state as read.
  FLu = true;
}

void TGestionASConnexionServeurSecondaire::SeConnecter() {
  SousInformation([&] {
    // The console's user logs in to this server before typing the main server's credentials.
    if (!FServeur->Deverrouiller()) return;
    // Obtained before the dialog, so that a failure to get it shows before the user has typed
    // anything.
    TRef<IServiceASConnexionServeurSecondaire> s = FServeur->GetServiceType<IServiceASConnexionServeurSecondaire>();
    String LLogin;
    TTexteSecret LMotDePasse;
    // Proposes the login typed last time. On a cancel, FLogin and the remembered credentials keep
    // their values.
    if (!DialoguesServeurAdministre()->SaisirLoginEtMotDePasse(String(), String(), LoginEnClair(FLogin), LLogin,
                                                               LMotDePasse))
      return;
    FLogin = TypeLoginChiffre::Create(LLogin);
    const TypeMotDePasseChiffre LMotDePasseChiffre = MotDePasseChiffreTelQuel(LMotDePasse.Vue());
    // Kept by the server entity for a limited time, for a later ExtraireIdentifiants.
    FServeur->MemoriserIdentifiants(LLogin, LMotDePasse);
    s->SeConnecterAuServeur(FLogin, LMotDePasseChiffre);
    // The new state reaches this object through Actualiser alone, so refreshes are forced for a
    // while: 4000 ms at 400 ms makes about ten.
    FServeur->ForcerActualisationPendant(CDureeActualisationConnexion, CIntervalleActualisationConnexion);
  });
}

void TGestionASConnexionServeurSecondaire::SeDeconnecter() {
  SousInformation([&] {
    // When the user does not unlock the server, the connection is left as it is.
    if (!FServeur->Deverrouiller()) return;
    FServeur->GetServiceType<IServiceASConnexionServeurSecondaire>()->SeDeconnecterDuServeur();
    FServeur->ForcerActualisationPendant(CDureeActualisationConnexion, CIntervalleActualisationConnexion);
  });
}

// --- Dynamic options

TGestionOptionsDynamiques::TGestionOptionsDynamiques(TGestionServeurAdministre* AGestionServeurAdministre,
                                                     std::vector<TOptionsWrapper*> AWrappers)
    : FOptionsWrapper(std::move(AWrappers)), FGestionServeurAdministre(AGestionServeurAdministre) {}

TGestionOptionsDynamiques::~TGestionOptionsDynamiques() {
  for (TOptionsWrapper* w : FOptionsWrapper) delete w;
}

void TGestionOptionsDynamiques::ChargerOptionsServeur() {
  TRef<IServiceASOptionsDynamiquesServeur> s =
      FGestionServeurAdministre->GetServiceType<IServiceASOptionsDynamiquesServeur>();
  // Fetched before the wrappers are touched: if the call fails, they keep their content.
  const String LTexte = s->GetFluxXML();
  // The same wrappers serve at each call, so they are initialised again before the new text is
  // read into them.
  for (TOptionsWrapper* w : FOptionsWrapper) w->Initialiser();
  LireFluxXMLOptionsDynamiques(LTexte, FOptionsWrapper);
  std::vector<String> LOptionsASauvegarder, LFichiersASupprimer;
  if (!DialoguesServeurAdministre()->EditerOptions(FOptionsWrapper, ChargerRessource(STitreOptionsDynamiques),
                                                   LOptionsASauvegarder, LFichiersASupprimer))
    return;
  // Reached when the editor was validated. The two lists it filled go with the text, in a single
  // call.
  s->SetFluxXML(FluxXMLOptionsDynamiques(FOptionsWrapper, false), LOptionsASauvegarder, LFichiersASupprimer);
}

void DeclarerServicesRelais() {
  static std::once_flag LFait;
  // Later calls do nothing. If a registration raises, the flag stays unset and the next call runs
  // the whole list again.
  std::call_once(LFait, [] {
    AjouterInterfaceInvocable(Dispatcheur_IServiceASAdministrationDistance());
    AjouterInterfaceInvocable(Dispatcheur_IServiceASConnexionServeurSecondaire());
    AjouterInterfaceInvocable(Dispatcheur_IServiceASOptionsDynamiquesServeur());
    AjouterInterfaceInvocable(Dispatcheur_IServiceASPublicationRelais());
    AjouterInterfaceInvocable(Dispatcheur_INotificationMessagesServeur());
  });
}
