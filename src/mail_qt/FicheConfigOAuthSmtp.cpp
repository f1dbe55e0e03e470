/*
 * Lets the user edit the OAuth part of the SMTP settings, obtain or renew tokens, and send a test
 * mail. The form works on its own copy, FParametres: the constructor picks a predefined
 * application in FChoix, builds the controls and loads the stored configuration into them.
 * Enregistrer copies the controls back, and has to run before anything uses the configuration, as
 * the three actions and GetConfigOAuth do. New tokens are written straight into that same copy, so
 * they are part of what GetConfigOAuth returns.
 */
#include "FicheConfigOAuthSmtp.h"

#include "EditionAdresseEmail.h"
#include "FicheLancementAuthNavigateur.h"
#include "OutilsFichesMessagerie.h"
#include "assistance/InfosOrvikTessaline.h"
#include "base/AfficherSaufGrave.h"
#include "base/DateFormat.h"
#include "base/Exceptions.h"
#include "base/InformationApplication.h"
#include "base/KVTickCount.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/OuvreurLiens.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/GestionnaireMethodeEnvoiEMail.h"
#include "mail/MethodeSmtpAsync.h"
#include "mail/PasserelleOAuth.h"
#include "mail/ProtectionEnvoi.h"
#include "mail/RecuperateurJetonsOAuth2ClientGraphique.h"
#include "mail/TestParametresSmtp.h"
#include "platform/MagasinReglages.h"
#include "serialization/Resultat.h"

namespace {
constexpr int32_t CLargeurFicheOAuth = 540;

String ReglageMessagerie(const char* ANom) {
  std::string LValeur;
  // Read from the machine scope. A missing setting and an unreadable one both give an empty text,
  // so callers cannot tell them apart.
  if (TMagasinReglages(TypePorteeReglages::prMachine).Lire(CCleReglagesMessagerie, ANom, LValeur) !=
      TypeResultatReglage::rrOk)
    return {};
  return Utf8VersChaine(LValeur);
}

// A predefined client identifier: nothing when its setting is not set or cannot be read.
bool LireIdPredefini(const char* ANom, TypeLoginChiffre& AId) {
  const String LHexa = ReglageMessagerie(ANom);
  if (LHexa.empty()) return false;
  try {
    AId = TypeLoginChiffre::CreateHexa(LHexa);
    // An identifier that deciphers to nothing counts as not set. AId has been assigned by then, so
    // callers must rely on the answer and not on AId.
    return !AId.ValeurSecrete().Vue().empty();
  } catch (const Exception& E) {
    if (EstGraveNePasIgnorer(E)) throw;
    return false;
  }
}

bool FinitParSansCasse(StringView ATexte, StringView AFin) {
  // Without this test the subtraction below would wrap round for a text shorter than the ending,
  // for instance 3 - 5 in an unsigned type.
  if (ATexte.size() < AFin.size()) return false;
  return MinusculesInvariant(ATexte.substr(ATexte.size() - AFin.size())) == MinusculesInvariant(AFin);
}

TypeConfigOAuthSmtp ConfigMicrosoft365(StringView ALocataire, TypeScenarioOAuth AScenario) {
  TypeConfigOAuthSmtp c;
  c.Scenario = AScenario;
  // With the tenant "common" the token address becomes the host followed by
  // "/common/oauth2/v2.0/token". Only the address the scenario starts from is filled, authorize or
  // devicecode; the other stays empty.
  const String LBase = String(CHoteIdentiteMicrosoft) + u"/" + String(ALocataire) + u"/oauth2/v2.0/";
  if (AScenario == soaCodeGrant)
    c.PointTermAutorisation = LBase + u"authorize";
  else
    c.PointTermPeripherique = LBase + u"devicecode";
  c.PointTermJeton = LBase + u"token";
  c.Etendue = CEtendueSmtpMicrosoft365;
  return c;
}

void ViderIdentifiant(TypeConfigOAuthSmtp& AConfig) {
  AConfig.IdClient = TypeLoginChiffre();
  AConfig.SecretClient = TypeMotDePasseChiffre();
  AConfig.InitialiserValeursChiffrees();
}

bool MemeId(const TypeConfigOAuthSmtp& AConfig, bool AExiste, const TypeLoginChiffre& AId) {
  // AExiste comes first: when no predefined identifier is set, AId is unusable and an empty stored
  // identifier must not match it.
  return AExiste && AConfig.IdClient.MemeValeurQue(AId);
}
}  // namespace

// Decides which predefined application the form may offer, and adjusts AStockee to match. Another
// server gets none; Microsoft 365 gets the one that fits the login's domain, provided its
// identifier is set. There is no fallback from one application to the other: a ministry login
// without a ministry identifier gets none, even if the publisher's is set.
TChoixAppPredefinieOAuth TChoixAppPredefinieOAuth::Choisir(StringView ANomServeur, StringView ALoginHint,
                                                           bool AShiftEtCtrl, TypeConfigOAuthSmtp& AStockee) {
  TChoixAppPredefinieOAuth r;
  TypeLoginChiffre LIdEditeur, LIdMinistere;
  const bool LEditeur = LireIdPredefini(CValeurIdClientOAuthEditeur, LIdEditeur);
  const bool LMinistere = LireIdPredefini(CValeurIdClientOAuthMinistere, LIdMinistere);
  const bool LMicrosoft365 = MinusculesInvariant(Trim(ANomServeur)) == CServeurSmtpMicrosoft365;
  if (!LMicrosoft365) {
    // The predefined identifiers are offered for Microsoft 365 alone, so one left from an earlier
    // server choice is removed. An identifier the user typed is kept.
    if (MemeId(AStockee, LEditeur, LIdEditeur) || MemeId(AStockee, LMinistere, LIdMinistere))
      ViderIdentifiant(AStockee);
  } else {
    bool LUtilisateurMinistere = false;
    for (const char16_t* d : CDomainesMessagerieMinistere) LUtilisateurMinistere |= FinitParSansCasse(ALoginHint, d);
    // Holding Shift and Ctrl inverts the choice: a login in a ministry domain then gets the
    // publisher's application, and any other login the ministry's.
    if (AShiftEtCtrl) LUtilisateurMinistere = !LUtilisateurMinistere;
    if (!LUtilisateurMinistere && LEditeur) {
      r.Application = apEditeur;
      r.Caption = ChargerRessource(SAppPredefinieEditeur);
      // The publisher's application serves both scenarios, each with its own slot in Config and
      // Existe, indexed by the scenario's value.
      for (TypeScenarioOAuth s : {soaCodeGrant, soaDeviceGrant}) {
        TypeConfigOAuthSmtp& c = r.Config[static_cast<size_t>(s)];
        c = ConfigMicrosoft365(u"common", s);
        c.IdClient = LIdEditeur;
        r.Existe[static_cast<size_t>(s)] = true;
      }
      // The stored configuration may still name the application not chosen; its identifier is
      // emptied so that the two do not mix.
      if (MemeId(AStockee, LMinistere, LIdMinistere)) ViderIdentifiant(AStockee);
    } else if (LUtilisateurMinistere && LMinistere) {
      r.Application = apMinistere;
      r.Caption = ChargerRessource(SAppPredefinieMinistere);
      // The ministry's application is filled for the code grant only. Existe stays unset for the
      // device grant, which makes ChoisirScenario fall back to the user's own application.
      TypeConfigOAuthSmtp& c = r.Config[static_cast<size_t>(soaCodeGrant)];
      c = ConfigMicrosoft365(u"organizations", soaCodeGrant);
      c.IdClient = LIdMinistere;
      const String LSecret = ReglageMessagerie(CValeurSecretClientOAuthMinistere);
      if (!LSecret.empty()) c.SecretClient = TypeMotDePasseChiffre::CreateHexa(LSecret);
      r.Existe[static_cast<size_t>(soaCodeGrant)] = true;
      if (MemeId(AStockee, LEditeur, LIdEditeur)) ViderIdentifiant(AStockee);
    }
  }
  // Done even when no application was chosen, because this slot also serves as the starting point
  // for an empty stored configuration just below.
  r.Config[static_cast<size_t>(soaCodeGrant)].Pkce = true;
  for (TypeConfigOAuthSmtp& c : r.Config) c.InitialiserValeursChiffrees();
  if (AStockee.EstVide()) AStockee = r.Config[static_cast<size_t>(soaCodeGrant)].Dupliquer();
  return r;
}

TFicheConfigOAuthSmtp::TFicheConfigOAuthSmtp(TComponent* AOwner, IInformationApplication* AInformation,
                                             TSessionClientsHttp* ASession, IAttente* AAttente,
                                             const TypeParametresSmtp& AParametres, StringView AUrlPasserelle,
                                             bool AAvecChoixScenario, TCustomTraceur* ATraceur)
    : TKVSkinForm(AOwner, ChargerRessource(STitreConfigurationOAuth), 1),
      FInformation(AInformation),
      FSession(ASession),
      FAttente(AAttente),
      FParametres(AParametres),
      FUrlPasserelle(AUrlPasserelle),
      FAvecChoixScenario(AAvecChoixScenario),
      FTraceur(ATraceur) {
  SetName(u"FicheConfigOAuthSmtp");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(CLargeurFicheOAuth);
  // A provisional height; the call to Charger at the end of the constructor replaces it with one
  // that fits the visible controls.
  SetClientHeight(900);
  FLoginHint = FParametres.ConfigSmtp.Identifiant.ValeurEnClair();
  // A reference into FParametres: what Choisir empties or fills in here is what Charger shows at
  // the end and what the form later returns.
  TypeConfigOAuthSmtp& LStockee = FParametres.ConfigSmtp.ConfigOAuth;
  // Must come before the controls are built, since a caption below uses FChoix. The state of Shift
  // and Ctrl is taken once, while the form is being created.
  FChoix =
      TChoixAppPredefinieOAuth::Choisir(FParametres.ConfigSmtp.NomServeur, FLoginHint, ShiftEtCtrlTenus(), LStockee);

  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetName(u"PanelBoutons");
  LBoutons->SetParent(this);
  LBoutons->SetHeight(40);
  LBoutons->SetAlign(alBottom);
  btnAnnuler = CreerBoutonFiche(LBoutons, "btnAnnuler", ChargerRessource(SBoutonAnnulerMessagerie));
  btnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  btnValider = CreerBoutonFiche(LBoutons, "btnValider", ChargerRessource(SBoutonValiderMessagerie));
  btnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnValider, btnAnnuler}, true); };

  TEmpileurControles LFiche(this);
  gbScenario = LFiche.Ajouter<TKVGroupBox>("gbScenario", 70);
  gbScenario->SetCaption(ChargerRessource(SScenarioOAuth));
  {
    TEmpileurControles LBoite(gbScenario, TMargins{8, 2, 8, 2});
    rbCodeGrant = LBoite.Ajouter<TKVRadioButton>("rbCodeGrant", 20);
    rbCodeGrant->SetCaption(ChargerRessource(SScenarioCodeGrant));
    // Checked before OnClick is assigned, so this initial state cannot start a change of scenario
    // while the other controls do not exist yet.
    rbCodeGrant->SetChecked(true);
    rbCodeGrant->OnClick = [this](TComponent*) { ChoisirScenario(soaCodeGrant); };
    rbDeviceGrant = LBoite.Ajouter<TKVRadioButton>("rbDeviceGrant", 20);
    rbDeviceGrant->SetCaption(ChargerRessource(SScenarioDeviceGrant));
    rbDeviceGrant->OnClick = [this](TComponent*) { ChoisirScenario(soaDeviceGrant); };
  }
  gbAppPerso = LFiche.Ajouter<TKVGroupBox>("gbAppPerso", 100);
  gbAppPerso->SetCaption(ChargerRessource(SEnregistrementApplication));
  {
    TEmpileurControles LBoite(gbAppPerso, TMargins{8, 2, 8, 2});
    edIdClient = Creer<TKVEdit>(gbAppPerso);
    AjouterLigneSaisie(LBoite, "pnIdClient", "lbIdClient", ChargerRessource(SIdentifiantClient), edIdClient,
                       "edIdClient");
    edSecretClient = Creer<TKVEditPassword>(gbAppPerso);
    edSecretClient->SetCaractereMasque(u'*');
    AjouterLigneSaisie(LBoite, "pnSecretClient", "lbSecretClient", ChargerRessource(SSecretClient), edSecretClient,
                       "edSecretClient");
    auto* P = CreerPanneauFiche(gbAppPerso);
    LBoite.Placer(P, "pnVersAppOrvik", 30);
    btnVersAppOrvik = CreerBoutonFiche(P, "btnVersAppOrvik", ChargerRessource(SRevenirAppPredefinie));
    btnVersAppOrvik->OnClick = [this](TComponent*) { VersAppPredefinie(); };
  }
  gbAppOrvik = LFiche.Ajouter<TKVGroupBox>("gbAppOrvik", 70);
  gbAppOrvik->SetCaption(ChargerRessource(SEnregistrementApplication));
  {
    TEmpileurControles LBoite(gbAppOrvik, TMargins{8, 2, 8, 2});
    lbAppOrvik = LBoite.Ajouter<TKVLabel>("lbAppOrvik", 18);
    lbAppOrvik->SetCaption(FChoix.Caption);
    lbAppOrvik->SetAlignment(taCenter);
    lbAppOrvik->SetAutoSize(false);
    auto* P = CreerPanneauFiche(gbAppOrvik);
    LBoite.Placer(P, "pnVersAppPerso", 30);
    btnVersAppPerso = CreerBoutonFiche(P, "btnVersAppPerso", ChargerRessource(SUtiliserVotreApplication));
    btnVersAppPerso->OnClick = [this](TComponent*) { VersAppPerso(); };
  }
  edPointTermAutorisation = Creer<TKVEdit>(this);
  // The row's panel is kept, not just the edit, so that MajVisibilite can hide the label and the
  // edit together.
  pnPointTermAutorisation =
      AjouterLigneSaisie(LFiche, "pnPointTermAutorisation", "lbPointTermAutorisation",
                         ChargerRessource(SPointTermAutorisation), edPointTermAutorisation, "edPointTermAutorisation")
          .Panneau;
  edPointTermPeripherique = Creer<TKVEdit>(this);
  pnPointTermPeripherique =
      AjouterLigneSaisie(LFiche, "pnPointTermPeripherique", "lbPointTermPeripherique",
                         ChargerRessource(SPointTermPeripherique), edPointTermPeripherique, "edPointTermPeripherique")
          .Panneau;
  edPointTermJeton = Creer<TKVEdit>(this);
  pnPointTermJeton = AjouterLigneSaisie(LFiche, "pnPointTermJeton", "lbPointTermJeton",
                                        ChargerRessource(SPointTermJeton), edPointTermJeton, "edPointTermJeton")
                         .Panneau;
  edEtendue = Creer<TKVEdit>(this);
  pnEtendue = AjouterLigneSaisie(LFiche, "pnEtendue", "lbEtendue", ChargerRessource(SAutorisationsDemandees), edEtendue,
                                 "edEtendue")
                  .Panneau;
  cbPkce = LFiche.Ajouter<TKVCheckBox>("cbPkce", 20);
  cbPkce->SetCaption(ChargerRessource(SUtiliserPkce));
  cbPkce->SetChecked(true);
  lbInfoJetons = LFiche.Ajouter<TKVLabel>("lbInfoJetons", 34);
  lbInfoJetons->SetAutoSize(false);
  lbInfoJetons->SetWordWrap(true);
  lbEnSavoirPlus = LFiche.Ajouter<TKVLabel>("lbEnSavoirPlus", 18);
  lbEnSavoirPlus->SetCaption(ChargerRessource(SEnSavoirPlusOAuth));
  lbEnSavoirPlus->SetLblStyle(lHyperText);
  lbEnSavoirPlus->OnClick = [this](TComponent*) {
    OuvrirLien(CalculerUrlRedirection(FInformation.Get(), u"configuration_oauth", u"fr", u"TFicheConfigOAuthSmtp"));
  };
  auto* LJetons = CreerPanneauFiche(this);
  LFiche.Placer(LJetons, "pnBoutonsJetons", 32);
  btnDemanderJetons = CreerBoutonFiche(LJetons, "btnDemanderJetons", ChargerRessource(SDemanderJetonsOAuth));
  btnDemanderJetons->OnClick = [this](TComponent*) { DemanderJetons(); };
  btnActualiserJetons = CreerBoutonFiche(LJetons, "btnActualiserJetons", ChargerRessource(SActualiserJetonsOAuth));
  btnActualiserJetons->OnClick = [this](TComponent*) { ActualiserJetons(); };
  btnTestEMail = CreerBoutonFiche(LJetons, "btnTestEMail", ChargerRessource(STesterEnvoiEMails));
  btnTestEMail->OnClick = [this](TComponent*) { TesterEMail(); };
  // Decided once: the test needs a login and a complete sender, neither of which can be edited in
  // this form. MajInfoJetons then enables or disables the button according to the tokens.
  btnTestEMail->SetVisible(!FLoginHint.empty() && !FParametres.ComptesExpediteur.ParametresIncomplets());
  AlignerBoutons({btnDemanderJetons, btnActualiserJetons, btnTestEMail}, false);

  // Hiding the choice does not force a scenario: the stored configuration's own one still applies.
  gbScenario->SetVisible(FAvecChoixScenario);
  // Comes last because it writes to the controls created above and sets the final height.
  Charger(LStockee, true);
}

// Shows a configuration in the controls. With AStockee it also takes over the scenario, works out
// whether the predefined application is in use and refreshes the token text. Without it AConfig is
// one of the predefined configurations, and those states stay as the caller set them.
void TFicheConfigOAuthSmtp::Charger(const TypeConfigOAuthSmtp& AConfig, bool AStockee) {
  // While the flag is set ChoisirScenario returns at once, so checking a radio button here does
  // not load another configuration over this one. SurSortie clears it even when a step raises.
  FEnChargement = true;
  const auto LFin = SurSortie([this] { FEnChargement = false; });
  if (AStockee) {
    FScenario = AConfig.Scenario;
    (FScenario == soaCodeGrant ? rbCodeGrant : rbDeviceGrant)->SetChecked(true);
    const size_t i = static_cast<size_t>(FScenario);
    // The predefined application counts as used only if it exists for this scenario and the stored
    // identifier is the same; otherwise the identifier is shown as the user's own.
    FAppPredefinieUtilisee = FChoix.Existe[i] && AConfig.IdClient.MemeValeurQue(FChoix.Config[i].IdClient);
    MajInfoJetons();
  }
  // A predefined identifier and secret are not put into the edits. Those keep what they held, so
  // the user's own values are back after a switch to the predefined application and away again.
  if (!FAppPredefinieUtilisee) {
    edIdClient->SetText(AConfig.IdClient.ValeurEnClair());
    edSecretClient->SetText(AConfig.SecretClient.ValeurEnClair());
  }
  edPointTermAutorisation->SetText(AConfig.PointTermAutorisation);
  edPointTermPeripherique->SetText(AConfig.PointTermPeripherique);
  edPointTermJeton->SetText(AConfig.PointTermJeton);
  edEtendue->SetText(AConfig.Etendue);
  cbPkce->SetCheckedSansClick(AConfig.Pkce);
  MajVisibilite();
}

// Copies the controls into FParametres. The tokens have no control and are left as they are.
void TFicheConfigOAuthSmtp::Enregistrer() {
  TypeConfigOAuthSmtp& c = FParametres.ConfigSmtp.ConfigOAuth;
  c.Scenario = FScenario;
  const size_t i = static_cast<size_t>(FScenario);
  // The edits do not hold the predefined identifier, so it is taken from FChoix. This relies on
  // the flag being set only while Existe holds for the current scenario.
  if (FAppPredefinieUtilisee) {
    c.IdClient = FChoix.Config[i].IdClient;
    c.SecretClient = FChoix.Config[i].SecretClient;
  } else {
    c.IdClient = TypeLoginChiffre::Create(Trim(edIdClient->GetText()));
    // The secret is kept exactly as typed, while the identifier and the addresses lose their outer
    // spaces.
    c.SecretClient = TypeMotDePasseChiffre::Create(edSecretClient->GetText());
  }
  c.PointTermAutorisation = Trim(edPointTermAutorisation->GetText());
  c.PointTermPeripherique = Trim(edPointTermPeripherique->GetText());
  c.PointTermJeton = Trim(edPointTermJeton->GetText());
  c.Etendue = Trim(edEtendue->GetText());
  c.Pkce = cbPkce->GetChecked();
}

TypeConfigOAuthSmtp TFicheConfigOAuthSmtp::GetConfigOAuth() {
  Enregistrer();
  return FParametres.ConfigSmtp.ConfigOAuth.Dupliquer();
}

void TFicheConfigOAuthSmtp::MajVisibilite() {
  const size_t i = static_cast<size_t>(FScenario);
  gbAppPerso->SetVisible(!FAppPredefinieUtilisee);
  gbAppOrvik->SetVisible(FAppPredefinieUtilisee);
  btnVersAppOrvik->SetVisible(!FAppPredefinieUtilisee && FChoix.Existe[i]);
  // The panel is hidden with its button, otherwise its 30 pixels would remain as a gap in the
  // group box.
  btnVersAppOrvik->GetParent()->SetVisible(btnVersAppOrvik->GetVisible());
  pnPointTermAutorisation->SetVisible(FScenario == soaCodeGrant);
  cbPkce->SetVisible(FScenario == soaCodeGrant);
  pnPointTermPeripherique->SetVisible(FScenario == soaDeviceGrant);
  // Only one of each pair shows: the height follows what is visible.
  AjusterHauteur();
}

void TFicheConfigOAuthSmtp::AjusterHauteur() {
  // The boxes come first, as their heights move everything stacked below them: controls ending at
  // 64 give a box of 70. Only after Realign is the lowest control known, and the 40 added then is
  // the height of the button panel.
  for (TKVGroupBox* G : {gbScenario, gbAppPerso, gbAppOrvik}) G->SetHeight(BasDesControles(G) + 6);
  Realign();
  SetClientHeight(BasDesControles(this) + 40);
}

void TFicheConfigOAuthSmtp::MajInfoJetons() {
  const TypeConfigOAuthSmtp& c = FParametres.ConfigSmtp.ConfigOAuth;
  if (c.AvecJetons)
    lbInfoJetons->SetCaption(ChargerRessource(SJetonsPresents) + u" " + ChargerRessource(SExpirationJetonAcces) + u" " +
                             DateEnChaineSelonOptions(DateHeureDepuisTickCount(c.ExpirationJetonAcces, false),
                                                      TypeDateTimeFormat{dfAnnee4Digits, dfAvecHeures}));
  else
    lbInfoJetons->SetCaption(ChargerRessource(SPasDeJetonOAuth));
  btnActualiserJetons->SetEnabled(c.AvecJetons);
  // Renewing needs only tokens to exist, but a test also needs them to be current: with tokens due
  // for renewal, the user has to renew them before the test button is enabled.
  btnTestEMail->SetEnabled(c.AvecJetons && !c.JetonsOAuthAMettreAJour());
}

void TFicheConfigOAuthSmtp::ChoisirScenario(TypeScenarioOAuth AScenario) {
  // Ignores the clicks that Charger itself causes.
  if (FEnChargement) return;
  FScenario = AScenario;
  const size_t i = static_cast<size_t>(FScenario);
  // With a predefined application, its addresses for the new scenario are loaded if it has any.
  // Otherwise the form turns to the user's own application and leaves the address edits untouched:
  // that happens when the ministry's application is shown and the device grant is chosen.
  if (FAppPredefinieUtilisee) {
    if (FChoix.Existe[i])
      Charger(FChoix.Config[i], false);
    else
      FAppPredefinieUtilisee = false;
  }
  MajVisibilite();
}

void TFicheConfigOAuthSmtp::VersAppPredefinie() {
  FAppPredefinieUtilisee = true;
  // Replaces the addresses, scope and PKCE choice on screen with the predefined ones. The button
  // that leads here shows only when FChoix has a configuration for the scenario.
  Charger(FChoix.Config[static_cast<size_t>(FScenario)], false);
}

void TFicheConfigOAuthSmtp::VersAppPerso() {
  // The address edits keep the predefined values, which the user can then adapt to their own
  // application.
  FAppPredefinieUtilisee = false;
  MajVisibilite();
}

// Runs an action and shows its error in place of letting it leave the click handler. The actions
// can therefore simply throw to report incomplete settings. Types other than Exception are not
// caught here.
void TFicheConfigOAuthSmtp::AvecMessageErreur(const std::function<void()>& AAction) {
  try {
    AAction();
  } catch (const Exception& E) {
    AfficherErreurSaufGrave(E);
  }
}

void TFicheConfigOAuthSmtp::DemanderJetons() {
  AvecMessageErreur([this] {
    // Brings the controls into FParametres first. The reference c then serves twice: as the
    // configuration to request with and as the place where the tokens arrive.
    Enregistrer();
    TypeConfigOAuthSmtp& c = FParametres.ConfigSmtp.ConfigOAuth;
    if (c.ParametresIncomplets(false)) throw Exception(ChargerRessource(SConfigurationOAuthIncomplete));
    const String LExplications = ChargerRessource(SExplicationsJetonOAuth);
    TTexteSecret LCle;
    // The gateway's control key is fetched for the code grant only; for the device grant it stays
    // empty.
    if (FScenario == soaCodeGrant) LCle = CleControlePasserelleOAuthReglee();
    TRecuperateurJetonsOAuth2ClientGraphique LRecuperateur(FAttente.Get(), FSession, FUrlPasserelle, std::move(LCle), c,
                                                           FLoginHint, LExplications);
    LRecuperateur.AttentePeriode = AttentePeriode;
    TRef<TInteractionAuthNavigateur> LDialogue = NouveauRef<TInteractionAuthNavigateur>(this, LExplications);
    LDialogue->SurPresentation = SurPresentationAuth;
    const bool LObtenus = FScenario == soaCodeGrant
                              ? LRecuperateur.DemanderJetonsCodeGrant(LDialogue.Get(), FTraceur, c)
                              : LRecuperateur.DemanderJetonsDeviceGrant(LDialogue.Get(), FTraceur, c);
    // Without tokens the action ends with no message, and the token text stays as it was.
    if (!LObtenus) return;
    MajInfoJetons();
    AfficherInformation(ChargerRessource(SJetonsObtenus));
  });
}

void TFicheConfigOAuthSmtp::ActualiserJetons() {
  AvecMessageErreur([this] {
    Enregistrer();
    TypeConfigOAuthSmtp& c = FParametres.ConfigSmtp.ConfigOAuth;
    if (c.ParametresIncomplets(true)) throw Exception(ChargerRessource(SConfigurationOAuthIncomplete));
    // Renewal shows no sign-in dialogue, so the control key and the explanations are passed empty.
    TRecuperateurJetonsOAuth2ClientGraphique LRecuperateur(FAttente.Get(), FSession, FUrlPasserelle, TTexteSecret(), c,
                                                           FLoginHint, String());
    if (!LRecuperateur.ActualiserJetons(c)) return;
    MajInfoJetons();
    AfficherInformation(ChargerRessource(SJetonsActualises));
  });
}

void TFicheConfigOAuthSmtp::TesterEMail() {
  AvecMessageErreur([this] {
    Enregistrer();
    TRef<IGestionnaireMethodeEnvoiEMail> LGestionnaire = CreerGestionnaireTestEnvoi(FAttente.Get());
    TTestParametresSMTP LTest(FInformation.Get());
    // The whole settings are copied, with the edits just saved, so the confirmation marks Tester
    // sets do not reach this form's own copy.
    LTest.SetParametresSmtp(FParametres);
    LTest.SetTraceur(FTraceur);
    LTest.SetGestionnaireMethodeEnvoiEMail(LGestionnaire.Get());
    TRef<IResultat> r = LTest.Tester(nullptr);
    // A failed sending is not an exception here: its text comes in the result and is shown in the
    // same box. An empty text is shown as success.
    const String LTexte = r ? r->GetMessage() : String();
    AfficherInformation(LTexte.empty() ? ChargerRessource(SSucces) : LTexte);
  });
}

// Builds the sending chain for the test with the asynchronous SMTP method as the only one
// registered, so the manager has no other to choose.
TRef<IGestionnaireMethodeEnvoiEMail> CreerGestionnaireTestEnvoi(IAttente* AAttente) {
  TRef<TGestionnaireMethodeEnvoiEMail> LGestionnaire = NouveauRef<TGestionnaireMethodeEnvoiEMail>(
      TRef<IInstanciateurConvertisseurEMail>(NouveauRef<TInstanciateurConvertisseurStandard>()).Get(),
      TRef<IInstanciateurProtectionEnvoi>(NouveauRef<TInstanciateurProtectionEnvoi>()).Get());
  LGestionnaire->AjouterConstructeur(
      TRef<IConstructeurMethodeEnvoiEMail>(NouveauRef<TConstructeurMethodeSmtpAsync>(AAttente)).Get());
  return LGestionnaire;
}
