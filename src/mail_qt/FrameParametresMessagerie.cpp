/*
 * Edits one SMTP configuration in a frame and hosts that frame in a modal dialog where a server
 * profile can replace it. The working copy is FParametres: Charger writes it to the controls and
 * Enregistrer reads the controls back. The server query and the OAuth dialog both call Enregistrer
 * first, work on FParametres, then refresh what they changed on screen. MajVisibilite derives
 * enabled states and heights from the controls themselves, so it has to run after a load as well
 * as after a user change. Errors from a query are collected in a callback object and shown in a
 * single message once the wait window is done.
 */
#include "FrameParametresMessagerie.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "FicheConfigOAuthSmtp.h"
#include "OutilsFichesMessagerie.h"
#include "base/Attente.h"
#include "base/Exceptions.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "base/TexteLocale.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/EditionNumerique.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "drawing/PontQt.h"
#include "mail/ClientSmtp.h"
#include "mail/PasserelleOAuth.h"
#include "system/Trace.h"

namespace {
// Also decides the dialog's client width, which is taken from the frame once it is built.
constexpr int32_t CLargeurFrameMessagerie = 520;

TKVRadioButton* Radio(TEmpileurControles& E, const char* ANom, const TChaineRessource& ACaption) {
  auto* R = E.Ajouter<TKVRadioButton>(ANom, 20);
  R->SetCaption(ChargerRessource(ACaption));
  return R;
}

TKVCheckBox* Case(TEmpileurControles& E, const char* ANom, const TChaineRessource& ACaption) {
  auto* C = E.Ajouter<TKVCheckBox>(ANom, 20);
  C->SetCaption(ChargerRessource(ACaption));
  return C;
}
}  // namespace

// The keys are read once, when the object is built, so Shift and Ctrl must be held at the moment
// the query starts. If no trace file could be created the path is empty and FTraceur stays null,
// which is why each use of it is tested.
TCallBackClientSmtpInterrogateurServeur::TCallBackClientSmtpInterrogateurServeur() : TImplemente(true) {
  if (!ShiftEtCtrlTenus()) return;
  FCheminTrace = CreerFichierTracePrive(u"InterrogateurServeur.log");
  if (!FCheminTrace.empty()) FTraceur = std::make_unique<TCustomTraceur>(FCheminTrace);
}

TCallBackClientSmtpInterrogateurServeur::~TCallBackClientSmtpInterrogateurServeur() = default;

void TCallBackClientSmtpInterrogateurServeur::TraiterTrace(const String& ATrace) {
  if (FTraceur) FTraceur->TracerChaine(ATrace);
}

// Keeps the error instead of showing it, since FinInterrogation reports them together.
// InterrogerServeur also calls this for an exception it caught, so that the failure counts as an
// error there.
void TCallBackClientSmtpInterrogateurServeur::TraiterErreur(const String& AErreur) {
  if (FTraceur) FTraceur->TracerChaine(AErreur);
  FErreurs.push_back(AErreur);
}

// Success is deduced from an empty error list, so every failure must have gone through
// TraiterErreur before this call. Two errors "A" and "B" give one message with A and B on separate
// lines.
void TCallBackClientSmtpInterrogateurServeur::FinInterrogation() {
  if (!FErreurs.empty()) {
    String LTexte;
    for (const String& e : FErreurs) LTexte += (LTexte.empty() ? u"" : u"\r\n") + e;
    AfficherErreur(LTexte);
  } else {
    AfficherInformation(ChargerRessource(SCommunicationEtablie));
  }
  if (FTraceur) {
    // The tracer is destroyed before its file is opened, so nothing more is written while the user
    // reads it. As FTraceur is then null, a second call would not open the file again.
    FTraceur.reset();
    OuvrirFichierTrace(FCheminTrace);
  }
}

TFrameParametresMessagerie::TFrameParametresMessagerie(TComponent* AOwner, IInformationApplication* AInformation,
                                                       TSessionClientsHttp* ASessions, IAttente* AAttente,
                                                       const TypeParametresSmtp& AParametres,
                                                       bool AAvecAnciennesVersionsTLS)
    : TKVSkinFrame(AOwner),
      FInformation(AInformation),
      FSessions(ASessions),
      FAttente(AAttente),
      FParametres(AParametres),
      FAvecAnciennesVersionsTLS(AAvecAnciennesVersionsTLS) {
  SetName(u"FrameParametresMessagerie");
  SetCouleurDynamique(CouleurFondSkin);
  SetBounds(0, 0, CLargeurFrameMessagerie, 900);
  // The sender's address serves as the proposed login when a configuration has none. It is kept
  // apart because SetConfigSmtp replaces the configuration but not the sender.
  FLoginParDefaut = FParametres.ComptesExpediteur.GetInfoExpediteur().NomEtAdresse.Adresse;
  auto LChangement = [this](TComponent*) { MajVisibilite(); };

  TEmpileurControles LFrame(this);
  gbServeurSmtp = LFrame.Ajouter<TKVGroupBox>("gbServeurSmtp", 120);
  gbServeurSmtp->SetCaption(ChargerRessource(SServeurSmtp));
  {
    TEmpileurControles LBoite(gbServeurSmtp, TMargins{8, 2, 8, 2});
    lbServeurSmtp = LBoite.Ajouter<TKVLabel>("lbServeurSmtp", 32);
    lbServeurSmtp->SetAutoSize(false);
    lbServeurSmtp->SetWordWrap(true);
    lbServeurSmtp->SetCaption(ChargerRessource(SSpecifiezServeurSmtp));
    EditSmtp = LBoite.Ajouter<TKVEdit>("EditSmtp", 22);
    EditSmtp->OnChange = LChangement;
    auto* P = CreerPanneauFiche(gbServeurSmtp);
    LBoite.Placer(P, "pnPortTcp", 28);
    auto* L = CreerLibelleFiche(P, ChargerRessource(SSpecifiezPortSmtp));
    L->SetName(u"lbPortTcp");
    L->SetTop(5);
    EditPortSmtp = Creer<TKVNumericEdit>(P);
    EditPortSmtp->SetName(u"EditPortSmtp");
    EditPortSmtp->SetParent(P);
    // These bounds are the valid TCP ports and keep the value within the uint16_t that Enregistrer
    // casts it to. The 587 set below is replaced by the configuration's port when Charger runs.
    EditPortSmtp->SetMinValue(1);
    EditPortSmtp->SetMaxValue(65535);
    EditPortSmtp->SetIncrement(1);
    EditPortSmtp->SetLargeIncrement(10);
    EditPortSmtp->SetValue(587);
    EditPortSmtp->SetBounds(L->GetWidth() + 6, 2, 64, EditPortSmtp->GetHeight());
    btnInterroger = CreerBoutonFiche(P, "btnInterroger", ChargerRessource(SInterrogerServeurSmtp));
    btnInterroger->SetLeft(P->GetWidth() - btnInterroger->GetWidth());
    btnInterroger->SetAnchors(TAnchors{akTop, akRight});
    btnInterroger->OnClick = [this](TComponent*) { InterrogerServeur(); };
  }
  gbConfig = LFrame.Ajouter<TKVGroupBox>("gbConfig", 300);
  gbConfig->SetCaption(ChargerRessource(SConfigurationClientSmtp));
  {
    TEmpileurControles LBoite(gbConfig, TMargins{8, 2, 8, 2});
    auto* P = CreerPanneauFiche(gbConfig);
    LBoite.Placer(P, "pnTimeout", 26);
    auto* L = CreerLibelleFiche(P, ChargerRessource(SDelaiAttenteServeur));
    L->SetName(u"LabelTimeout");
    L->SetTop(4);
    RegletteTimeout = Creer<TKVTrackBar>(P);
    RegletteTimeout->SetName(u"RegletteTimeout");
    RegletteTimeout->SetParent(P);
    // The track bar counts seconds while the configuration's TimeOut is in milliseconds; Charger
    // and Enregistrer convert between the two.
    RegletteTimeout->SetMin(10);
    RegletteTimeout->SetMax(60);
    RegletteTimeout->SetPosition(10);
    RegletteTimeout->SetBounds(L->GetWidth() + 8, 0, 200, 24);
    RegletteTimeout->OnChange = [this](TComponent*) { MettreAJourLabelValeurTimeout(); };
    LabelValeurTimeout = CreerLibelleFiche(P, u"");
    LabelValeurTimeout->SetName(u"LabelValeurTimeout");
    LabelValeurTimeout->SetBounds(RegletteTimeout->GetLeft() + 208, 4, 100, 16);
    cbChiffrement = Case(LBoite, "cbChiffrement", SChiffrerTls);
    // Checked before OnClick is attached, so that MajVisibilite cannot run from here while the
    // panels it uses are still null. The same order is kept for rbIdMdp below.
    cbChiffrement->SetChecked(true);
    cbChiffrement->OnClick = LChangement;
    // The TLS choices have a panel of their own so that MajVisibilite can disable them together
    // when encryption is unticked.
    pnChiffrement = CreerPanneauFiche(gbConfig);
    LBoite.Placer(pnChiffrement, "pnChiffrement", 66);
    {
      TEmpileurControles LTls(pnChiffrement, TMargins{20, 1, 0, 1});
      rbTLSExplicite = Radio(LTls, "rbTLSExplicite", STlsExplicite);
      rbTLSExplicite->SetChecked(true);
      rbTLSImplicite = Radio(LTls, "rbTLSImplicite", STlsImplicite);
      cbAccepterAnciennesVersionsTLS = Case(LTls, "cbAccepterAnciennesVersionsTLS", SAnciennesVersionsTls);
    }
    CheckBoxRequiertAuthentification =
        Case(LBoite, "CheckBoxRequiertAuthentification", SServeurRequiertAuthentification);
    CheckBoxRequiertAuthentification->OnClick = LChangement;
    pnAuthentification = CreerPanneauFiche(gbConfig);
    LBoite.Placer(pnAuthentification, "pnAuthentification", 200);
    {
      TEmpileurControles LAuth(pnAuthentification, TMargins{20, 1, 0, 1});
      EditNomCompteSMTP = Creer<TKVEdit>(pnAuthentification);
      AjouterLigneSaisie(LAuth, "pnNomCompteSMTP", "LabelNomCompteSMTP", ChargerRessource(SIdentifiantSmtp),
                         EditNomCompteSMTP, "EditNomCompteSMTP");
      rbIdMdp = Radio(LAuth, "rbIdMdp", SAuthentificationIdMdp);
      rbIdMdp->SetChecked(true);
      rbIdMdp->OnClick = LChangement;
      EditMotDePasseSMTP = Creer<TKVEditPassword>(pnAuthentification);
      EditMotDePasseSMTP->SetCaractereMasque(u'*');
      // The row's panel is kept, not just the edit, so that the label and the password field are
      // enabled or disabled together.
      pnMotDePasse = AjouterLigneSaisie(LAuth, "pnMotDePasse", "LabelMotDePasseSMTP", ChargerRessource(SMotDePasseSmtp),
                                        EditMotDePasseSMTP, "EditMotDePasseSMTP")
                         .Panneau;
      lbMdpGMail = LAuth.Ajouter<TKVLabel>("lbMdpGMail", 32);
      lbMdpGMail->SetAutoSize(false);
      lbMdpGMail->SetWordWrap(true);
      lbMdpGMail->SetLblStyle(lWarning);
      lbMdpGMail->SetCaption(ChargerRessource(SAvertissementGmail));
      rbOAuth = Radio(LAuth, "rbOAuth", SAuthentificationOAuth);
      rbOAuth->OnClick = LChangement;
      pnOAuth = CreerPanneauFiche(pnAuthentification);
      LAuth.Placer(pnOAuth, "pnOAuth", 28);
      btnOAuth = Creer<TKVFlatBoutonImage>(pnOAuth);
      btnOAuth->SetName(u"btnOAuth");
      btnOAuth->SetParent(pnOAuth);
      btnOAuth->SetAutosize(false);
      btnOAuth->SetBounds(0, 1, 26, 26);
      btnOAuth->SetCaractereGlyphe(CGlypheParametres, clNone);
      btnOAuth->OnClick = [this](TComponent*) { OuvrirConfigOAuth(); };
      lbOAuth = CreerLibelleFiche(pnOAuth, u"");
      lbOAuth->SetName(u"lbOAuth");
      lbOAuth->SetBounds(32, 6, pnOAuth->GetWidth() - 32, 16);
      lbOAuth->SetAutoSize(false);
    }
  }
  // Must stay last: Charger and the MajVisibilite it ends with use the controls created above.
  Charger();
}

TFrameParametresMessagerie::~TFrameParametresMessagerie() = default;

// Replaces the SMTP part alone and leaves the sender as it was. Whatever was typed but not yet
// stored is lost, because Charger rewrites the controls.
void TFrameParametresMessagerie::SetConfigSmtp(const TypeConfigSmtp& AConfig) {
  FParametres.ConfigSmtp = AConfig.Dupliquer();
  Charger();
}

// Not a plain getter: it stores the controls into FParametres first, which also sets Confirmes.
// Nothing is checked here, so a caller that needs the required fields filled calls Valider
// beforehand.
TypeConfigSmtp TFrameParametresMessagerie::GetConfigSmtp() {
  Enregistrer();
  return FParametres.ConfigSmtp.Dupliquer();
}

// The boxes and radios are set without firing their click handlers, hence the explicit
// MajVisibilite at the end, once all values are in place.
void TFrameParametresMessagerie::Charger() {
  FChargement = true;
  const auto LFin = SurSortie([this] { FChargement = false; });
  const TypeConfigSmtp& c = FParametres.ConfigSmtp;
  EditSmtp->SetText(c.NomServeur);
  EditPortSmtp->SetValue(c.PortTcpServeur);
  // Whole seconds only: 30000 gives 30, but 12500 gives 12 and would be stored back as 12000.
  RegletteTimeout->SetPosition(static_cast<int32_t>(c.TimeOut / 1000));
  MettreAJourLabelValeurTimeout();
  cbChiffrement->SetCheckedSansClick(!c.SansChiffrement);
  (c.TLSImplicite ? rbTLSImplicite : rbTLSExplicite)->SetCheckedSansClick(true);
  (c.TLSImplicite ? rbTLSExplicite : rbTLSImplicite)->SetCheckedSansClick(false);
  cbAccepterAnciennesVersionsTLS->SetVisible(FAvecAnciennesVersionsTLS);
  // Where old TLS versions are not allowed, the box is hidden and also unticked, so the next
  // Enregistrer writes false even if the loaded configuration had accepted them.
  cbAccepterAnciennesVersionsTLS->SetCheckedSansClick(FAvecAnciennesVersionsTLS && c.AccepterAnciennesVersionsTLS);
  CheckBoxRequiertAuthentification->SetCheckedSansClick(c.AvecAuthentification);
  // Any genre other than gasOAuth is shown as login and password, and is stored as such by the
  // next Enregistrer.
  const bool LOAuth = c.GenreAuthentification == gasOAuth;
  rbIdMdp->SetCheckedSansClick(!LOAuth);
  rbOAuth->SetCheckedSansClick(LOAuth);
  const String LLogin = c.Identifiant.ValeurEnClair();
  // The proposed login becomes real text in the field, so Enregistrer stores it even if the user
  // did not touch it.
  EditNomCompteSMTP->SetText(LLogin.empty() ? FLoginParDefaut : LLogin);
  EditMotDePasseSMTP->SetText(c.MotDePasse.ValeurEnClair());
  MajInfoJetons();
  MajVisibilite();
}

// Reads the controls whether enabled or not: a password stays in the configuration while OAuth is
// selected, and is still there if the user switches back. ConfigOAuth is not written here because
// it has no controls in the frame; OuvrirConfigOAuth updates it directly.
void TFrameParametresMessagerie::Enregistrer() {
  TypeConfigSmtp& c = FParametres.ConfigSmtp;
  c.NomServeur = Trim(EditSmtp->GetText());
  c.PortTcpServeur = static_cast<uint16_t>(EditPortSmtp->GetValue());
  // Seconds back to milliseconds, so the longest setting, 60, is stored as 60000.
  c.TimeOut = int64_t{RegletteTimeout->GetPosition()} * 1000;
  c.SansChiffrement = !cbChiffrement->GetChecked();
  c.TLSImplicite = rbTLSImplicite->GetChecked();
  c.AccepterAnciennesVersionsTLS = cbAccepterAnciennesVersionsTLS->GetChecked();
  c.AvecAuthentification = CheckBoxRequiertAuthentification->GetChecked();
  c.GenreAuthentification = rbIdMdp->GetChecked() ? gasIdentifiantMotDePasse : gasOAuth;
  c.Identifiant = TypeLoginChiffre::Create(EditNomCompteSMTP->GetText());
  c.MotDePasse = TypeMotDePasseChiffre::Create(EditMotDePasseSMTP->GetText());
  c.Confirmes = true;
}

// The server name commands the rest: while it is blank, the query button and the whole
// configuration group are disabled. It runs on changes to the server name, the encryption and
// authentication boxes and the authentication radios.
void TFrameParametresMessagerie::MajVisibilite() {
  const String LServeur = Trim(EditSmtp->GetText());
  // Compared trimmed and in lower case, so that neither stray spaces nor capitals hide the
  // warning.
  lbMdpGMail->SetVisible(MinusculesInvariant(LServeur) == CServeurSmtpGmail);
  const bool LActif = gbServeurSmtp->GetEnabled() && !LServeur.empty();
  btnInterroger->SetEnabled(LActif);
  if (gbConfig->GetEnabled() != LActif) gbConfig->SetEnabled(LActif);
  // With no server name, the inner panels keep their last state; it is recomputed as soon as a
  // name is typed. The two authentication panels are treated the same way when authentication is
  // unticked.
  if (LActif) {
    pnChiffrement->SetEnabled(cbChiffrement->GetChecked());
    const bool LAuth = CheckBoxRequiertAuthentification->GetChecked();
    pnAuthentification->SetEnabled(LAuth);
    if (LAuth) {
      pnMotDePasse->SetEnabled(rbIdMdp->GetChecked());
      pnOAuth->SetEnabled(rbOAuth->GetChecked());
    }
  }
  // Heights are computed from the inside out, inner panels, then group boxes, then the frame,
  // because each one depends on the bottom of the controls it contains. Another order would size a
  // container from stale heights.
  pnChiffrement->SetHeight(BasDesControles(pnChiffrement));
  pnAuthentification->SetHeight(BasDesControles(pnAuthentification));
  for (TKVGroupBox* G : {gbServeurSmtp, gbConfig}) G->SetHeight(BasDesControles(G) + 6);
  Realign();
  SetHeight(BasDesControles(this));
}

void TFrameParametresMessagerie::MettreAJourLabelValeurTimeout() {
  LabelValeurTimeout->SetCaption(Format(ChargerRessource(SSecondesTimeout), {RegletteTimeout->GetPosition()}));
}

void TFrameParametresMessagerie::MajInfoJetons() {
  lbOAuth->SetCaption(
      ChargerRessource(FParametres.ConfigSmtp.ConfigOAuth.AvecJetons ? SJetonsPresents : SPasDeJetonOAuth));
}

// Checks for blank fields and stops at the first one, giving it the focus before showing the
// message. The login is required for both password and OAuth authentication, but not when
// authentication is unticked. An empty password is accepted.
bool TFrameParametresMessagerie::Valider() {
  if (Trim(EditSmtp->GetText()).empty()) {
    EditSmtp->SetFocus();
    AfficherErreur(ChargerRessource(SServeurSmtpObligatoire));
    return false;
  }
  if (CheckBoxRequiertAuthentification->GetChecked() && Trim(EditNomCompteSMTP->GetText()).empty()) {
    EditNomCompteSMTP->SetFocus();
    AfficherErreur(ChargerRessource(SIdentifiantSmtpObligatoire));
    return false;
  }
  return true;
}

void TFrameParametresMessagerie::OuvrirConfigOAuth() {
  const bool LAvecChoix = FParametres.ConfigSmtp.ConfigOAuth.Scenario == soaDeviceGrant || ShiftEtCtrlTenus();
  // The dialog receives FParametres, so what is on screen must be stored first. Cancelling the
  // dialog does not undo this.
  Enregistrer();
  TComponent* LProprietaire = GetOwner();
  auto* F = Creer<TFicheConfigOAuthSmtp>(LProprietaire, FInformation.Get(), FSessions, FAttente.Get(), FParametres,
                                         UrlPasserelleOAuthReglee(), LAvecChoix, nullptr);
  // Frees the dialog on every way out, including cancel and exceptions, and after its result has
  // been read.
  const auto LLiberer = SurSortie([F] { delete F; });
  // Called before ShowModal because that call does not return until the dialog closes.
  if (SurConfigOAuth) SurConfigOAuth(F);
  if (F->ShowModal() != mrOk) return;
  // Only the OAuth part is taken back, so refreshing the token label is enough and the other
  // controls need no reload.
  FParametres.ConfigSmtp.ConfigOAuth = F->GetConfigOAuth();
  MajInfoJetons();
}

// Queries the server with the settings as typed, then shows those the client ended up with. If the
// query throws, the copy back and Charger are both skipped, so the user's entries stay as they
// were.
void TFrameParametresMessagerie::InterrogerServeur() {
  Enregistrer();
  TRef<TCallBackClientSmtpInterrogateurServeur> LCallBack = NouveauRef<TCallBackClientSmtpInterrogateurServeur>();
  try {
    AvecFenetreAttente(ChargerRessource(SInterrogerServeurSmtp), [&] {
      TClientSmtp LClient(FParametres.ConfigSmtp, LCallBack.Get(), true);
      LClient.EnvoyerTout();
      // What the server offered: its TLS mode and authentication genre.
      FParametres.ConfigSmtp = LClient.ConfigSmtp().Dupliquer();
    });
    Charger();
  } catch (const Exception& E) {
    // A grave exception goes up to the caller without any report; the others become an error line
    // in the final message.
    if (EstGraveNePasIgnorer(E)) throw;
    LCallBack->TraiterErreur(E.Message());
  }
  // Outside the wait call, so the result is shown once the query has ended, whether it succeeded
  // or failed.
  LCallBack->FinInterrogation();
}

// The frame is built at its natural height before the form is sized, since that height is part of
// the sum. A null profile service is accepted and simply gives no profile button.
TFicheConfigurationSmtp::TFicheConfigurationSmtp(TComponent* AOwner, IInformationApplication* AInformation,
                                                 TSessionClientsHttp* ASessions, IAttente* AAttente,
                                                 IServiceProfilsMessagerie* AServiceProfils,
                                                 const TypeParametresSmtp& AParametres, bool AAvecAnciennesVersionsTLS)
    : TKVSkinForm(AOwner, ChargerRessource(STitreParametresServeurSmtp), 1) {
  SetName(u"FicheConfigurationSmtp");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  pnlProfilsMessagerie = CreerPanneauFiche(this);
  pnlProfilsMessagerie->SetName(u"pnlProfilsMessagerie");
  pnlProfilsMessagerie->SetParent(this);
  pnlProfilsMessagerie->SetHeight(36);
  pnlProfilsMessagerie->SetAlign(alTop);
  btnRecuperationProfils =
      CreerBoutonFiche(pnlProfilsMessagerie, "btnRecuperationProfils", ChargerRessource(SRecupererProfilEnvoi));
  btnRecuperationProfils->SetBounds(8, 6, btnRecuperationProfils->GetWidth(), btnRecuperationProfils->GetHeight());
  btnRecuperationProfils->OnClick = [this](TComponent*) {
    MenuProfils()->popup(btnRecuperationProfils->mapToGlobal(QPoint(0, btnRecuperationProfils->GetHeight())));
  };
  pnlBoutons = CreerPanneauFiche(this);
  pnlBoutons->SetName(u"pnlBoutons");
  pnlBoutons->SetParent(this);
  pnlBoutons->SetHeight(40);
  pnlBoutons->SetAlign(alBottom);
  btnAnnuler = CreerBoutonFiche(pnlBoutons, "btnAnnuler", ChargerRessource(SBoutonAnnulerMessagerie));
  btnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  btnValider = CreerBoutonFiche(pnlBoutons, "btnValider", ChargerRessource(SBoutonValiderMessagerie));
  btnValider->OnClick = [this](TComponent*) {
    // A refused validation leaves the dialog open, with the focus on the field at fault.
    if (FFrame->Valider()) SetModalResult(mrOk);
  };
  pnlBoutons->OnResize = [this](TComponent*) { AlignerBoutons({btnValider, btnAnnuler}, true); };
  FFrame = Creer<TFrameParametresMessagerie>(this, AInformation, ASessions, AAttente, AParametres,
                                             AAvecAnciennesVersionsTLS);
  FFrame->SetParent(this);
  if (AServiceProfils != nullptr) {
    try {
      FProfils = AServiceProfils->RecupererListe();
    } catch (const Exception& E) {
      if (EstGraveNePasIgnorer(E)) throw;
      // Failing to fetch the profiles does not prevent the settings from being edited: the list is
      // emptied and the dialog opens without them.
      FProfils.clear();
    }
  }
  // Sorted before any menu exists, because the menu entries refer to profiles by index. Profiles
  // whose names compare equal keep the service's order.
  std::stable_sort(FProfils.begin(), FProfils.end(), [](const TypeProfilMessagerie& A, const TypeProfilMessagerie& B) {
    return ComparerTexteLocale(A.Nom, B.Nom, false, false) < 0;
  });
  pnlProfilsMessagerie->SetVisible(!FProfils.empty());
  SetClientWidth(FFrame->GetWidth());
  // The profile panel counts only when it is shown: with a frame 500 high, the form gets 36 + 40 +
  // 500 = 576, or 540 without profiles.
  SetClientHeight((FProfils.empty() ? 0 : pnlProfilsMessagerie->GetHeight()) + pnlBoutons->GetHeight() +
                  FFrame->GetHeight());
  // Set after the sizing above, so that from here on the frame follows the form and not the
  // reverse.
  FFrame->SetAlign(alClient);
}

TFicheConfigurationSmtp::~TFicheConfigurationSmtp() = default;

// Rebuilds the menu on each call and destroys the previous one. FMenu owns the result, which keeps
// it alive after the click handler returns, as popup does not wait for a choice; the returned
// pointer is valid until the next call.
QMenu* TFicheConfigurationSmtp::MenuProfils() {
  FMenu = std::make_unique<QMenu>();
  FMenu->setObjectName(QStringLiteral("popupChoixProfil"));
  for (size_t i = 0; i < FProfils.size(); ++i) {
    // Plain text: a profile's name is the server's; an "&" stays an "&".
    QAction* A = FMenu->addAction(ChaineVersQString(FProfils[i].Nom).replace(u'&', QStringLiteral("&&")));
    // The index is captured, not the profile, so FProfils must keep its order while the menu
    // exists.
    QObject::connect(A, &QAction::triggered, [this, i] { ChoisirProfil(i); });
  }
  return FMenu.get();
}

// An index beyond the list is ignored. Otherwise the profile replaces the whole SMTP configuration
// shown, including entries the user had typed.
void TFicheConfigurationSmtp::ChoisirProfil(size_t AIndice) {
  if (AIndice < FProfils.size()) FFrame->SetConfigSmtp(FProfils[AIndice].ConfigSmtp);
}
