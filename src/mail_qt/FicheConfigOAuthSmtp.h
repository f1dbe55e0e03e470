// The dialog in which the user sets up the OAuth 2.0 part of the SMTP settings:
// the grant, the client registration (the user's own, or a predefined one for
// Microsoft 365), the end points, the scope and PKCE; from it the user obtains
// tokens (through the browser authorisation dialog), refreshes them and sends a
// test mail. Tokens obtained are written at once into the dialog's copy of the
// settings; the caller takes the edited configuration after OK.
//
// The predefined registrations are machine settings (CCleReglagesMessagerie:
// the maker's client identifier, the ministry's identifier and secret, as the
// hexadecimal texts of enciphered values), shipped without a value: an
// application whose identifier is not set is not offered.
#pragma once

#include <array>
#include <functional>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "mail/ParametresSmtp.h"

#include "base/Attente.h"
#include "base/InformationApplication.h"
class TCustomTraceur;
class TSessionClientsHttp;
class TKVGroupBox;
class TKVRadioButton;
class TKVCheckBox;
class TKVLabel;
class TKVEdit;
class TKVEditPassword;
class TKVButton;
class TKVSkinPanel;
class TFicheLancementAuthNavigateur;
struct IGestionnaireMethodeEnvoiEMail;

inline constexpr TChaineRessource STitreConfigurationOAuth{u"Configuration OAuth"};
inline constexpr TChaineRessource SScenarioOAuth{u"Scénario OAuth"};
inline constexpr TChaineRessource SScenarioCodeGrant{
    u"Application web ou application native (Code Authorization Grant)"};
inline constexpr TChaineRessource SScenarioDeviceGrant{u"Périphérique à entrée limitée (Device Authorization Grant)"};
inline constexpr TChaineRessource SEnregistrementApplication{u"Enregistrement de l'application"};
inline constexpr TChaineRessource SIdentifiantClient{u"Identifiant :"};
inline constexpr TChaineRessource SSecretClient{u"Secret :"};
inline constexpr TChaineRessource SRevenirAppPredefinie{u"Revenir à l'application prédéfinie"};
inline constexpr TChaineRessource SUtiliserVotreApplication{u"Utiliser votre application"};
inline constexpr TChaineRessource SPointTermAutorisation{u"Point de terminaison d'autorisation :"};
inline constexpr TChaineRessource SPointTermPeripherique{u"Point de terminaison de périphérique :"};
inline constexpr TChaineRessource SPointTermJeton{u"Point de terminaison de jeton :"};
inline constexpr TChaineRessource SAutorisationsDemandees{u"Autorisations demandées :"};
inline constexpr TChaineRessource SUtiliserPkce{u"Utiliser PKCE pour une sécurité renforcée (recommandé)"};
inline constexpr TChaineRessource SEnSavoirPlusOAuth{u"En savoir plus sur la configuration OAuth"};
inline constexpr TChaineRessource SDemanderJetonsOAuth{u"Demander des jetons OAuth"};
inline constexpr TChaineRessource SActualiserJetonsOAuth{u"Actualiser les jetons OAuth"};
inline constexpr TChaineRessource STesterEnvoiEMails{u"Tester l'envoi d'e-mails"};
inline constexpr TChaineRessource SBoutonAnnulerMessagerie{u"Annuler"};
inline constexpr TChaineRessource SBoutonValiderMessagerie{u"Valider"};
inline constexpr TChaineRessource SAppPredefinieEditeur{u"- Application prédéfinie enregistrée par Orvik Tessaline -"};
inline constexpr TChaineRessource SAppPredefinieMinistere{
    u"- Application prédéfinie enregistrée par le radavidov id a'Revevuded edovevevi -"};
inline constexpr TChaineRessource SJetonsPresents{u"Il y a un jeton d'accès et un jeton d'actualisation OAuth."};
inline constexpr TChaineRessource SExpirationJetonAcces{u"Expiration du jeton d'accès :"};
inline constexpr TChaineRessource SPasDeJetonOAuth{u"Il n'y a pas de jeton OAuth pour l'instant"};
inline constexpr TChaineRessource SConfigurationOAuthIncomplete{u"La configuration OAuth est incomplète."};
inline constexpr TChaineRessource SExplicationsJetonOAuth{
    u"L'obtention d'un jeton d'autorisation OAuth nécessite votre authentification auprès de votre service de "
    u"messagerie.<br/>Par sécurité, cette authentification sera réalisée dans un navigateur externe à "
    u"l'application."};
inline constexpr TChaineRessource SJetonsObtenus{u"Les jetons OAuth ont été obtenus avec succès."};
inline constexpr TChaineRessource SJetonsActualises{u"Les jetons OAuth ont été actualisés avec succès."};
inline constexpr TChaineRessource SSucces{u"Succès"};

// Microsoft 365: its SMTP service, its identity platform, the scope of the predefined applications.
inline constexpr char16_t CServeurSmtpMicrosoft365[] = u"smtp.office365.com";
inline constexpr char16_t CHoteIdentiteMicrosoft[] = u"https://login.microsoftonline.com";
inline constexpr char16_t CEtendueSmtpMicrosoft365[] = u"https://outlook.office.com/SMTP.Send offline_access";
// The ministry's two e-mail domains.
inline constexpr std::array<const char16_t*, 2> CDomainesMessagerieMinistere{u"@education.gouv.fr",
                                                                             u"@ac-education.fr"};
// The machine settings of the predefined registrations (under CCleReglagesMessagerie).
inline constexpr char CValeurIdClientOAuthEditeur[] = "IdClientOAuthMicrosoft365";
inline constexpr char CValeurIdClientOAuthMinistere[] = "IdClientOAuthMicrosoft365Ministere";
inline constexpr char CValeurSecretClientOAuthMinistere[] = "SecretClientOAuthMicrosoft365Ministere";

// Which predefined registration a dialog offers.
enum class TypeAppPredefinieOAuth : uint8_t { apAucune, apEditeur, apMinistere };
using enum TypeAppPredefinieOAuth;

// The choice of the predefined registration (no window): for the SMTP server and login, and whether Shift
// and Ctrl are held; the predefined configurations per grant; the stored configuration cleaned of the other
// application's identifier, and replaced by the predefined one (or an empty one with PKCE) when empty.
struct TChoixAppPredefinieOAuth {
  TypeAppPredefinieOAuth Application = apAucune;
  std::array<bool, 2> Existe{};
  std::array<TypeConfigOAuthSmtp, 2> Config;
  String Caption;
  static TChoixAppPredefinieOAuth Choisir(StringView ANomServeur, StringView ALoginHint, bool AShiftEtCtrl,
                                          TypeConfigOAuthSmtp& AStockee);
};

// The sending chain of the forms' test mails: the standard converter, the case-by-case guard, the SMTP
// method on a worker that waits through AAttente.
TRef<IGestionnaireMethodeEnvoiEMail> CreerGestionnaireTestEnvoi(IAttente* AAttente);

class TFicheConfigOAuthSmtp : public TKVSkinForm {
 public:
  TFicheConfigOAuthSmtp(TComponent* AOwner, IInformationApplication* AInformation, TSessionClientsHttp* ASession,
                        IAttente* AAttente, const TypeParametresSmtp& AParametres, StringView AUrlPasserelle,
                        bool AAvecChoixScenario, TCustomTraceur* ATraceur);

  // The edited configuration (the controls written into it first).
  TypeConfigOAuthSmtp GetConfigOAuth();
  TypeScenarioOAuth Scenario() const { return FScenario; }
  bool AppPredefinieUtilisee() const { return FAppPredefinieUtilisee; }
  const TChoixAppPredefinieOAuth& Choix() const { return FChoix; }

  // The buttons' actions (errors shown in a message box; the dialog stays open).
  void DemanderJetons();
  void ActualiserJetons();
  void TesterEMail();
  void ChoisirScenario(TypeScenarioOAuth AScenario);
  void VersAppPredefinie();
  void VersAppPerso();
  // The wait the token fetcher uses between its polls (the requests' wait when nil; tests give theirs).
  TRef<IAttente> AttentePeriode;
  // Told when the browser authorisation dialog shows (tests drive it from there).
  std::function<void(TFicheLancementAuthNavigateur*)> SurPresentationAuth;

  TKVGroupBox* gbScenario = nullptr;
  TKVRadioButton* rbCodeGrant = nullptr;
  TKVRadioButton* rbDeviceGrant = nullptr;
  TKVGroupBox* gbAppPerso = nullptr;
  TKVEdit* edIdClient = nullptr;
  TKVEditPassword* edSecretClient = nullptr;
  TKVButton* btnVersAppOrvik = nullptr;
  TKVGroupBox* gbAppOrvik = nullptr;
  TKVLabel* lbAppOrvik = nullptr;
  TKVButton* btnVersAppPerso = nullptr;
  TKVSkinPanel* pnPointTermAutorisation = nullptr;
  TKVEdit* edPointTermAutorisation = nullptr;
  TKVSkinPanel* pnPointTermPeripherique = nullptr;
  TKVEdit* edPointTermPeripherique = nullptr;
  TKVSkinPanel* pnPointTermJeton = nullptr;
  TKVEdit* edPointTermJeton = nullptr;
  TKVSkinPanel* pnEtendue = nullptr;
  TKVEdit* edEtendue = nullptr;
  TKVCheckBox* cbPkce = nullptr;
  TKVLabel* lbInfoJetons = nullptr;
  TKVLabel* lbEnSavoirPlus = nullptr;
  TKVButton* btnDemanderJetons = nullptr;
  TKVButton* btnActualiserJetons = nullptr;
  TKVButton* btnTestEMail = nullptr;
  TKVButton* btnAnnuler = nullptr;
  TKVButton* btnValider = nullptr;

 private:
  void Charger(const TypeConfigOAuthSmtp& AConfig, bool AStockee);
  void Enregistrer();
  void MajVisibilite();
  void MajInfoJetons();
  void AjusterHauteur();
  void AvecMessageErreur(const std::function<void()>& AAction);

  TRef<IInformationApplication> FInformation;
  TSessionClientsHttp* FSession;
  TRef<IAttente> FAttente;
  TypeParametresSmtp FParametres;
  String FUrlPasserelle;
  bool FAvecChoixScenario;
  TCustomTraceur* FTraceur;
  String FLoginHint;
  TChoixAppPredefinieOAuth FChoix;
  TypeScenarioOAuth FScenario = soaCodeGrant;
  bool FAppPredefinieUtilisee = false;
  bool FEnChargement = false;
};
