/*
 * Edits a set of e-mail sending parameters in a modal dialog and gives them back to the caller if
 * it ends with OK. Editer creates the form, calls Charger to fill the controls, shows it, then
 * reads GetParametres. The connection settings have no controls here: they live in FConfigSmtp,
 * which the configuration dialog replaces and Tester may refresh. DoShow decides, from the
 * server's answer, which sending choices appear. FRadiosIdentite, set once in the constructor,
 * tells the other methods whether the connected identity can be chosen at all.
 */
#include "FicheParametresInternet.h"

#include <memory>

#include "EditionAdresseEmail.h"
#include "FicheConfigOAuthSmtp.h"
#include "FrameParametresMessagerie.h"
#include "JournalEnvoiCourrier.h"
#include "OutilsFichesMessagerie.h"
#include "base/Exceptions.h"
#include "base/MessageSimple.h"
#include "base/SortieDePortee.h"
#include "controls/CasesHtml.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/FlatBoutonImage.h"
#include "controls/GroupBox.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "mail/ActualisationJetonsOAuthSmtp.h"
#include "mail/DemandeParametresInternet.h"
#include "mail/TestParametresSmtp.h"
#include "serialization/Resultat.h"
#include "system/Trace.h"

namespace {
constexpr int32_t CLargeurFicheParametresInternet = 520;

// Adds a bold section heading and returns it, so that a caller can change its caption later, as
// DoShow does for the sending section.
TKVLabel* Puce(TEmpileurControles& E, const char* ANom, const TChaineRessource& ACaption) {
  auto* L = E.Ajouter<TKVLabel>(ANom, 20);
  L->SetCaption(ChargerRessource(ACaption));
  L->Font().SetStyle(TFontStyles{fsBold});
  L->PoliceModifiee();
  return L;
}

// The text before the first semicolon, trimmed: " x ; y" gives "x". Without a semicolon find
// returns npos and the whole text is taken; an empty text, or one that starts with a semicolon,
// gives an empty result.
String PremiereAdresse(StringView AAdresses) { return Trim(AAdresses.substr(0, AAdresses.find(u';'))); }
}  // namespace

// Builds the controls for the general case, with the server's choices hidden until DoShow has
// asked the service. The identity's name and addresses are copied here, so a later change of the
// connected user does not reach an open dialog. The client height of 900 is a starting value that
// AjusterHauteur replaces.
TFicheParametresInternet::TFicheParametresInternet(TComponent* AOwner, TSessionClientsHttp* ASessions,
                                                   IServiceEnvoiMailServeur* AServiceEnvoi,
                                                   IServiceProfilsMessagerie* AServiceProfils,
                                                   IInformationApplication* AInformation,
                                                   IFournisseurIdentiteConnectee* AIdentite, IAttente* AAttente,
                                                   bool AMasquerIdentite, TCustomTraceur* ATraceur, bool AMasquerCopie,
                                                   bool AAvecAnciennesVersionsTLS, bool AApplicationServeur)
    : TKVSkinForm(AOwner, ChargerRessource(STitreParametresInternet), 1),
      FSessions(ASessions),
      FServiceEnvoi(AServiceEnvoi),
      FServiceProfils(AServiceProfils),
      FInformation(AInformation),
      FAttente(AAttente),
      FTraceur(ATraceur),
      FMasquerIdentite(AMasquerIdentite),
      FMasquerCopie(AMasquerCopie),
      FAvecAnciennesVersionsTLS(AAvecAnciennesVersionsTLS),
      FApplicationServeur(AApplicationServeur) {
  SetName(u"FicheParametresInternet");
  SetPosition(poOwnerFormCenter);
  SetCouleurDynamique(CouleurFondSkin);
  SetClientWidth(CLargeurFicheParametresInternet);
  SetClientHeight(900);
  // Without an identity both texts stay empty, which turns FRadiosIdentite off further down.
  if (AIdentite != nullptr) {
    FNomConnecte = AIdentite->GetNom();
    FAdressesConnecte = AIdentite->GetAdresses();
  }
  auto* LBoutons = CreerPanneauFiche(this);
  LBoutons->SetName(u"PanelBoutons");
  LBoutons->SetParent(this);
  LBoutons->SetHeight(40);
  LBoutons->SetAlign(alBottom);
  BtnAnnuler = CreerBoutonFiche(LBoutons, "BtnAnnuler", ChargerRessource(SBoutonAnnulerMessagerie));
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  BtnValider = CreerBoutonFiche(LBoutons, "BtnValider", ChargerRessource(SBoutonValiderMessagerie));
  // A failed check sets no modal result, so the dialog stays open on the field at fault.
  // FConfirmes is set before the dialog ends because the caller reads GetParametres afterwards,
  // and that is where the flag goes into the result.
  BtnValider->OnClick = [this](TComponent*) {
    if (!Valider()) return;
    FConfirmes = true;
    SetModalResult(mrOk);
  };
  LBoutons->OnResize = [this](TComponent*) { AlignerBoutons({BtnValider, BtnAnnuler}, true); };

  TEmpileurControles LFiche(this);
  GroupBoxSmtp = LFiche.Ajouter<TKVGroupBox>("GroupBoxSmtp", 600);
  GroupBoxSmtp->SetCaption(ChargerRessource(SEnvoiEMails));
  TEmpileurControles LBoite(GroupBoxSmtp, TMargins{8, 2, 8, 2});
  Puce(LBoite, "PuceParametresUtilisateurs", SPersonnalisationIdentite);
  rbUtiliserIdenteConnectee = LBoite.Ajouter<TKVRadioButton>("rbUtiliserIdenteConnectee", 20);
  rbUtiliserIdenteConnectee->SetCaption(ChargerRessource(SUtiliserIdentiteConnectee));
  rbUtiliserIdenteConnectee->OnClick = [this](TComponent*) { OnChoixIdentite(); };
  lblIdentiteConnectee = LBoite.Ajouter<TKVLabel>("lblIdentiteConnectee", 18);
  lblIdentiteConnectee->SetMargins(TMargins{28, 0, 8, 2});
  lblIdentiteConnectee->Font().SetStyle(TFontStyles{fsBold});
  lblIdentiteConnectee->PoliceModifiee();
  rbIdentitePersonnalisee = LBoite.Ajouter<TKVRadioButton>("rbIdentitePersonnalisee", 20);
  rbIdentitePersonnalisee->SetCaption(ChargerRessource(SUtiliserInformationsSuivantes));
  // Checked before its OnClick is assigned: OnChoixIdentite uses pnlInformationsExpediteur, which
  // is created further down.
  rbIdentitePersonnalisee->SetChecked(true);
  rbIdentitePersonnalisee->OnClick = [this](TComponent*) { OnChoixIdentite(); };
  pnlInformationsExpediteur = CreerPanneauFiche(GroupBoxSmtp);
  LBoite.Placer(pnlInformationsExpediteur, "pnlInformationsExpediteur", 90);
  pnlInformationsExpediteur->SetMargins(TMargins{28, 0, 8, 2});
  {
    TEmpileurControles LExpediteur(pnlInformationsExpediteur, TMargins{0, 1, 0, 1});
    EditName = Creer<TKVEdit>(pnlInformationsExpediteur);
    AjouterLigneSaisie(LExpediteur, "pnNom", "LabelNom", ChargerRessource(SNomExpediteur), EditName, "EditName");
    EditEmail = Creer<TKVEdit>(pnlInformationsExpediteur);
    AjouterLigneSaisie(LExpediteur, "pnEmail", "LabelEmail", ChargerRessource(SAdresseEmailExpediteur), EditEmail,
                       "EditEmail");
    pnlInformationsExpediteur->SetHeight(BasDesControles(pnlInformationsExpediteur));
  }
  Puce(LBoite, "PuceOptions", SOptionsEnvoi);
  chkCustomReply = LBoite.Ajouter<TKVCheckBox>("chkCustomReply", 20);
  chkCustomReply->SetCaption(ChargerRessource(SPersonnaliserAdresseReponse));
  // Reads EditReplyTo at the time of the click, so the handler can be set before the edit exists.
  chkCustomReply->OnClick = [this](TComponent*) { EditReplyTo->SetEnabled(chkCustomReply->GetChecked()); };
  EditReplyTo = LBoite.Ajouter<TKVEdit>("EditReplyTo", 22);
  EditReplyTo->SetMargins(TMargins{28, 0, 8, 4});
  CBConserverUneCopie = LBoite.Ajouter<TKVCheckBox>("CBConserverUneCopie", 20);
  CBConserverUneCopie->SetCaption(ChargerRessource(SConserverUneCopie));
  CBConserverUneCopie->OnClick = [this](TComponent*) {
    EditAdresseDesCopies->SetEnabled(CBConserverUneCopie->GetChecked());
  };
  EditAdresseDesCopies = LBoite.Ajouter<TKVEdit>("EditAdresseDesCopies", 22);
  EditAdresseDesCopies->SetMargins(TMargins{28, 0, 8, 4});
  CBEnCopieCachee = LBoite.Ajouter<TKVCheckBox>("CBEnCopieCachee", 20);
  CBEnCopieCachee->SetCaption(ChargerRessource(SCopieCachee));
  // Leaving an address field marks what is wrong in it.
  for (TKVEdit* E : {EditEmail, EditAdresseDesCopies, EditReplyTo})
    E->OnExit = [E](TComponent*) { TUtilitaireAdresseEmail::EditerDesAdresses(E->GetText(), E); };

  // Kept in a member because DoShow completes this heading with the server's state.
  PuceParametresServeurSMTP = Puce(LBoite, "PuceParametresServeurSMTP", SParametresEnvoi);
  lblPriseEnCharge = LBoite.Ajouter<TKVLabel>("lblPriseEnCharge", 18);
  lblPriseEnCharge->SetVisible(false);
  rbParamServeur = LBoite.Ajouter<TKVRadioButton>("rbParamServeur", 20);
  // Group 1 for the two sending choices keeps them apart from the identity radios, which sit in
  // the same box: choosing one pair's option must not clear the other's.
  rbParamServeur->SetGroupeIndex(1);
  rbParamServeur->SetCaption(ChargerRessource(SUtiliserParametresServeur));
  rbParamServeur->SetVisible(false);
  rbParamServeur->OnClick = [this](TComponent*) { ChoixEnvoi(); };
  rbParamPerso = LBoite.Ajouter<TKVRadioButton>("rbParamPerso", 20);
  rbParamPerso->SetGroupeIndex(1);
  rbParamPerso->SetCaption(ChargerRessource(SDefinirMesParametres));
  rbParamPerso->SetVisible(false);
  rbParamPerso->OnClick = [this](TComponent*) { ChoixEnvoi(); };
  pnlSMTPServeurAvecApercu = CreerPanneauFiche(GroupBoxSmtp);
  LBoite.Placer(pnlSMTPServeurAvecApercu, "pnlSMTPServeurAvecApercu", 48);
  {
    BtnParamSMTPServeur = Creer<TKVFlatBoutonImage>(pnlSMTPServeurAvecApercu);
    BtnParamSMTPServeur->SetName(u"BtnParamSMTPServeur");
    BtnParamSMTPServeur->SetParent(pnlSMTPServeurAvecApercu);
    BtnParamSMTPServeur->SetAutosize(false);
    BtnParamSMTPServeur->SetBounds(0, 0, 26, 26);
    BtnParamSMTPServeur->SetCaractereGlyphe(CGlypheParametres, clNone);
    BtnParamSMTPServeur->OnClick = [this](TComponent*) { OuvrirConfigurationSmtp(); };
    lblParamSMTPServeur = CreerLibelleFiche(pnlSMTPServeurAvecApercu, u"");
    lblParamSMTPServeur->SetName(u"lblParamSMTPServeur");
    // The left of 32 clears the button, 26 wide, with a gap of 6; the same 32 is taken off the
    // width so that the label ends at the panel's edge.
    lblParamSMTPServeur->SetBounds(32, 5, pnlSMTPServeurAvecApercu->GetWidth() - 32, 16);
    lblParamSMTPServeur->SetAutoSize(false);
    lblApercuParamSMTPServeur = CreerLibelleFiche(pnlSMTPServeurAvecApercu, u"");
    lblApercuParamSMTPServeur->SetName(u"lblApercuParamSMTPServeur");
    // Second line under the first: 26 + 16 = 42, inside the 48 given to the panel.
    lblApercuParamSMTPServeur->SetBounds(32, 26, pnlSMTPServeurAvecApercu->GetWidth() - 32, 16);
    lblApercuParamSMTPServeur->SetAutoSize(false);
    lblApercuParamSMTPServeur->Font().SetStyle(TFontStyles{fsBold});
    lblApercuParamSMTPServeur->PoliceModifiee();
    lblApercuParamSMTPServeur->SetVisible(false);
  }
  auto* LTester = CreerPanneauFiche(GroupBoxSmtp);
  LBoite.Placer(LTester, "pnlTesterEnvoiMails", 32);
  BtnTesterSmtp = CreerBoutonFiche(LTester, "BtnTesterSmtp", ChargerRessource(STesterEnvoiEMails));
  BtnTesterSmtp->OnClick = [this](TComponent*) { Tester(); };
  btnJournalEvt = CreerBoutonFiche(LTester, "btnJournalEvt", ChargerRessource(SVoirJournalEnvoi));
  btnJournalEvt->SetVisible(false);
  btnJournalEvt->OnClick = [this](TComponent*) { OuvrirJournal(); };
  AlignerBoutons({BtnTesterSmtp, btnJournalEvt}, false);

  // The choice of identity is offered when the caller does not mask it and the connected user has
  // a first address. With addresses such as "; y" the first one is empty, so the radios are hidden
  // and the typed name and address are used.
  FRadiosIdentite = !FMasquerIdentite && !PremiereAdresse(FAdressesConnecte).empty();
  if (!FRadiosIdentite) {
    for (TControl* C :
         std::initializer_list<TControl*>{rbUtiliserIdenteConnectee, lblIdentiteConnectee, rbIdentitePersonnalisee})
      C->SetVisible(false);
  } else {
    lblIdentiteConnectee->SetCaption(
        Format(ChargerRessource(SIdentiteConnectee), {FNomConnecte, PremiereAdresse(FAdressesConnecte)}));
  }
  AjusterHauteur();
}

// Fills the controls from the parameters, to be called before the dialog is shown. The boxes are
// set without their click handlers, so the enabled states that those handlers manage are set here
// by hand. FConfigSmtp is a duplicate, which leaves the caller's parameters alone if the dialog is
// cancelled.
void TFicheParametresInternet::Charger(const TypeParametresSmtp& AParametres) {
  FConfigSmtp = AParametres.ConfigSmtp.Dupliquer();
  const TypeInfoExpediteurSmtp LExpediteur = AParametres.GetInfoExpediteur();
  // Both halves must have been confirmed: a confirmed configuration with an unconfirmed sender
  // gives false, until OK sets the flag.
  FConfirmes = AParametres.ConfigSmtp.Confirmes && LExpediteur.Confirmes;
  EditName->SetText(LExpediteur.NomEtAdresse.Nom);
  TUtilitaireAdresseEmail::EditerDesAdresses(LExpediteur.NomEtAdresse.Adresse, EditEmail);
  TUtilitaireAdresseEmail::EditerDesAdresses(LExpediteur.AdresseDesCopies, EditAdresseDesCopies);
  TUtilitaireAdresseEmail::EditerDesAdresses(LExpediteur.AdresseReponse, EditReplyTo);
  CBConserverUneCopie->SetCheckedSansClick(LExpediteur.ConserverUneCopie);
  EditAdresseDesCopies->SetEnabled(LExpediteur.ConserverUneCopie);
  CBEnCopieCachee->SetCheckedSansClick(LExpediteur.TousEnCopieCachee);
  chkCustomReply->SetCheckedSansClick(!LExpediteur.AdresseReponse.empty());
  EditReplyTo->SetEnabled(!LExpediteur.AdresseReponse.empty());
  rbParamServeur->SetCheckedSansClick(LExpediteur.EnvoyerSurLeServeur);
  rbParamPerso->SetCheckedSansClick(!LExpediteur.EnvoyerSurLeServeur);
  rbUtiliserIdenteConnectee->SetCheckedSansClick(LExpediteur.UtiliserIdentiteConnecte);
  // A stored choice of the connected identity cannot be honoured when the radios are hidden. With
  // UtiliserIdentiteConnecte true and FRadiosIdentite false, LPersonnelle is true and the typed
  // fields become the source.
  const bool LPersonnelle = !LExpediteur.UtiliserIdentiteConnecte || !FRadiosIdentite;
  rbIdentitePersonnalisee->SetCheckedSansClick(LPersonnelle);
  // Takes back the check set above from the stored value, so that the two radios do not both stay
  // checked.
  if (LPersonnelle) rbUtiliserIdenteConnectee->SetCheckedSansClick(false);
  // The radios were set without a click, so the panel's enabled state has to be brought in line
  // here.
  OnChoixIdentite();
  MajApercuSmtp();
}

// Enables the side that will be used: the connected identity's label or the typed fields. With the
// radios hidden the typed fields are enabled whatever the radio's state.
void TFicheParametresInternet::OnChoixIdentite() {
  const bool LConnectee = FRadiosIdentite && rbUtiliserIdenteConnectee->GetChecked();
  lblIdentiteConnectee->SetEnabled(LConnectee);
  pnlInformationsExpediteur->SetEnabled(!LConnectee);
}

// Shows whether FConfigSmtp can be used: an error line alone when it is incomplete, else a
// confirmation with the configuration's address below. To be called after FConfigSmtp is loaded or
// replaced, since nothing else refreshes these labels.
void TFicheParametresInternet::MajApercuSmtp() {
  if (FConfigSmtp.ParametresIncomplets()) {
    lblParamSMTPServeur->SetCaption(ChargerRessource(SParametresSmtpPosteNonDefinis));
    lblParamSMTPServeur->Font().SetColor(CCouleurErreurMessagerie);
    lblApercuParamSMTPServeur->SetVisible(false);
  } else {
    lblParamSMTPServeur->SetCaption(ChargerRessource(SParametresDefinisPoste));
    // Takes the normal colour from the neighbouring label, whose colour is not changed here;
    // otherwise the error colour would remain after the settings are completed.
    lblParamSMTPServeur->Font().SetColor(lblApercuParamSMTPServeur->Font().GetColor());
    lblApercuParamSMTPServeur->SetCaption(FConfigSmtp.Adresse());
    lblApercuParamSMTPServeur->SetVisible(true);
  }
  lblParamSMTPServeur->PoliceModifiee();
  AjusterHauteur();
}

// The box is fitted to its content first, then the form to the box, with Realign between them so
// that positions are up to date when the second measure is taken. The 40 added is the height of
// PanelBoutons and must follow it: a bottom of 500 gives a client height of 540.
void TFicheParametresInternet::AjusterHauteur() {
  GroupBoxSmtp->SetHeight(BasDesControles(GroupBoxSmtp) + 8);
  Realign();
  SetClientHeight(BasDesControles(this) + 40);
}

// Settles what is visible before the form appears. Without a service, or when the application is
// not a server, the sending section keeps the state the constructor gave it: no radios, and the
// local settings shown.
void TFicheParametresInternet::DoShow() {
  CBConserverUneCopie->SetVisible(!FMasquerCopie);
  EditAdresseDesCopies->SetVisible(!FMasquerCopie);
  if (FServiceEnvoi && FApplicationServeur) {
    String LTexte = ChargerRessource(SServeurNonConfigureEnvoi);
    bool LPermet = false;
    try {
      LPermet = FServiceEnvoi->PermetEnvoi();
    } catch (const Exception& E) {
      // An ordinary failure leaves LPermet false, so a server that cannot answer is treated like
      // one that does not allow sending, and the dialog still opens. Grave exceptions go on to the
      // caller.
      if (EstGraveNePasIgnorer(E)) throw;
    }
    if (LPermet) {
      LTexte = ChargerRessource(SServeurConfigureEnvoi);
      rbParamServeur->SetVisible(true);
      rbParamPerso->SetVisible(true);
      btnJournalEvt->SetVisible(true);
      // Charger checked the radios without a click, so the panel and the journal button are
      // matched to the choice now that it is offered.
      ChoixEnvoi();
    } else {
      lblPriseEnCharge->SetCaption(ChargerRessource(SEnvoiObligatoireClient));
      lblPriseEnCharge->SetVisible(true);
    }
    PuceParametresServeurSMTP->SetCaption(
        Format(ChargerRessource(SCaptionEtTexte), {ChargerRessource(SParametresEnvoi), LTexte}));
    // The journal button may have just become visible, so the row is laid out again.
    AlignerBoutons({BtnTesterSmtp, btnJournalEvt}, false);
  }
  AjusterHauteur();
  TKVSkinForm::DoShow();
  // Shown, the edits take their theme's colours: the marks go on again.
  for (TKVEdit* E : {EditEmail, EditAdresseDesCopies, EditReplyTo})
    TUtilitaireAdresseEmail::EditerDesAdresses(E->GetText(), E);
}

// The local settings are shown for the personal choice, and the journal is enabled for the
// server's. The height is fitted again because a whole panel appears or disappears.
void TFicheParametresInternet::ChoixEnvoi() {
  pnlSMTPServeurAvecApercu->SetVisible(rbParamPerso->GetChecked());
  btnJournalEvt->SetEnabled(rbParamServeur->GetChecked());
  AjusterHauteur();
}

// Stops at the first required field that is empty. Emptiness is what blocks here: the marks put on
// wrong addresses when a field is left do not prevent OK. Both OK and Tester go through this
// check.
bool TFicheParametresInternet::Valider() {
  // Returns true when the field is empty or holds just spaces, after giving it the focus and
  // showing the message. It is therefore more than a test, and must be called just for fields that
  // are required.
  auto Vide = [](TKVEdit* E, const TChaineRessource& AMessage) {
    if (!Trim(E->GetText()).empty()) return false;
    E->SetFocus();
    AfficherErreur(ChargerRessource(AMessage));
    return true;
  };
  if (rbIdentitePersonnalisee->GetChecked() || !FRadiosIdentite) {
    if (Vide(EditName, SNomExpediteurObligatoire)) return false;
    if (Vide(EditEmail, SAdresseExpediteurObligatoire)) return false;
  }
  // The box is tested first: && then skips Vide, and its message, when no copy is kept.
  if (CBConserverUneCopie->GetChecked() && Vide(EditAdresseDesCopies, SAdresseCopiesObligatoire)) return false;
  return true;
}

// Builds a new value from the controls and FConfigSmtp without changing the dialog, so it can be
// called while editing goes on. OuvrirConfigurationSmtp and Tester do so before OK, and FConfirmes
// is then still the value found by Charger.
TypeParametresSmtp TFicheParametresInternet::GetParametres() const {
  TypeParametresSmtp r;
  TypeConfigSmtp LConfig = FConfigSmtp.Dupliquer();
  LConfig.Confirmes = FConfirmes;
  TypeInfoExpediteurSmtp e;
  // Kept even when the box is unchecked: unchecking it does not lose what was typed.
  e.AdresseReponse = Trim(EditReplyTo->GetText());
  e.ConserverUneCopie = CBConserverUneCopie->GetChecked();
  e.AdresseDesCopies = Trim(EditAdresseDesCopies->GetText());
  e.TousEnCopieCachee = CBEnCopieCachee->GetChecked();
  e.Confirmes = FConfirmes;
  e.EnvoyerSurLeServeur = rbParamServeur->GetChecked();
  // The radio counts when it is offered; a hidden one gives false, in line with Charger and
  // Valider.
  e.UtiliserIdentiteConnecte = FRadiosIdentite && rbUtiliserIdenteConnectee->GetChecked();
  // With the connected identity, its name and addresses go into the result and the typed ones are
  // left out.
  e.NomEtAdresse = e.UtiliserIdentiteConnecte
                       ? TypeNomEtAdresseEMail::Create(FNomConnecte, FAdressesConnecte)
                       : TypeNomEtAdresseEMail::Create(Trim(EditName->GetText()), Trim(EditEmail->GetText()));
  // The result has a single sender. CompteUtilise repeats its address and EnvoyerSurLeServeur its
  // choice, so the account level and the sender level agree.
  r.ComptesExpediteur.InfoExpediteurs = {e};
  r.ComptesExpediteur.CompteUtilise = e.NomEtAdresse.Adresse;
  r.ComptesExpediteur.EnvoyerSurLeServeur = e.EnvoyerSurLeServeur;
  r.ConfigSmtp = std::move(LConfig);
  return r;
}

// Gives the configuration dialog the current state of this one, unsaved entries included. On OK
// the connection settings alone are taken back, so the identity and the options typed here are not
// touched.
void TFicheParametresInternet::OuvrirConfigurationSmtp() {
  auto* F = Creer<TFicheConfigurationSmtp>(this, FInformation.Get(), FSessions, FAttente.Get(), FServiceProfils.Get(),
                                           GetParametres(), FAvecAnciennesVersionsTLS);
  // Frees the dialog on every way out, including the early return on cancel and an exception.
  const auto LLiberer = SurSortie([F] { delete F; });
  if (SurConfigurationSmtp) SurConfigurationSmtp(F);
  if (F->ShowModal() != mrOk) return;
  FConfigSmtp = F->Frame()->GetConfigSmtp();
  MajApercuSmtp();
}

void TFicheParametresInternet::OuvrirJournal() {
  AfficherJournalEnvoiEmails(this, FInformation.Get(), FSessions, FAttente.Get(), FServiceEnvoi.Get());
}

// Tries the settings as they stand in the dialog, before they are saved. The order counts:
// required fields, complete configuration, fresh OAuth tokens, then the test itself, each step
// returning with a message if it fails.
void TFicheParametresInternet::Tester() {
  if (!Valider()) return;
  if (FConfigSmtp.ParametresIncomplets()) {
    AfficherErreur(ChargerRessource(SParametresEnvoiEMailsIncomplets));
    return;
  }
  // Tokens are renewed when authentication is on, uses OAuth and its tokens are due. The call
  // works on FConfigSmtp itself, so GetParametres gives the renewed tokens to the test below and
  // to the caller after OK.
  if (FConfigSmtp.AvecAuthentification && FConfigSmtp.GenreAuthentification == gasOAuth &&
      FConfigSmtp.JetonsOAuthAMettreAJour()) {
    bool LActualises = false;
    try {
      LActualises = ActualiserJetonsOAuthSmtp(FSessions, FAttente.Get(), FConfigSmtp.ConfigOAuth);
    } catch (const Exception& E) {
      // An ordinary exception leaves LActualises false and ends in the same message as a refusal.
      if (EstGraveNePasIgnorer(E)) throw;
    }
    if (!LActualises) {
      AfficherErreur(ChargerRessource(SActualisationJetonsOAuthEchouee));
      return;
    }
    AfficherInformation(ChargerRessource(SJetonsOAuthEnvoiActualises));
  }
  std::unique_ptr<TCustomTraceur> LTraceurPrive;
  String LCheminTrace;
  // Shift and Ctrl held during the click ask for a trace of this one test in its own file. If the
  // file cannot be created the path is empty, no private tracer is made and FTraceur serves as
  // usual.
  if (ShiftEtCtrlTenus()) {
    LCheminTrace = CreerFichierTracePrive(u"TestParametresSmtp.log");
    if (!LCheminTrace.empty()) LTraceurPrive = std::make_unique<TCustomTraceur>(LCheminTrace);
  }
  // Declared outside the waiting window's lambda so that the result outlives it and the message
  // comes after the wait.
  TRef<IResultat> LResultat;
  AvecFenetreAttente(ChargerRessource(STesterEnvoiEMails), [&] {
    try {
      TTestParametresSMTP LTest(FInformation.Get());
      LTest.SetParametresSmtp(GetParametres());
      LTest.SetTraceur(LTraceurPrive ? LTraceurPrive.get() : FTraceur);
      LTest.SetGestionnaireMethodeEnvoiEMail(FGestionnaire ? FGestionnaire.Get()
                                                           : CreerGestionnaireTestEnvoi(FAttente.Get()).Get());
      LResultat = LTest.Tester(nullptr);
    } catch (const Exception& E) {
      if (EstGraveNePasIgnorer(E)) throw;
      // Turns an exception into an error result, so that a test that throws and one that returns
      // an error are reported by the same code below.
      TRef<TErreur> LErreur = NouveauRef<TErreur>(true, E.Message());
      LResultat = TRef(static_cast<IErreur*>(LErreur.Get()));
    }
  });
  if (LResultat) {
    const bool LEchec = LResultat->EstErreur();
    AfficherMessageSimple(LResultat->GetMessage(),
                          ChargerRessource(LEchec ? SConnexionSmtpEchouee : SConnexionSmtpEtablie),
                          LEchec ? CGenreMessageErreur : CGenreMessageInformation, CBoutonMessageFermer);
  }
  if (LTraceurPrive) {
    // The tracer is destroyed before its file is opened, so that it is no longer writing to it.
    LTraceurPrive.reset();
    OuvrirFichierTrace(LCheminTrace);
  }
}

TAncienEditeurParametresEmails::TAncienEditeurParametresEmails(TSessionClientsHttp* ASessions,
                                                               IInformationApplication* AInformation,
                                                               IFournisseurIdentiteConnectee* AIdentite,
                                                               IAttente* AAttente, bool AAvecAnciennesVersionsTLS,
                                                               IFournisseurServicesMessagerieServeur* AServices)
    : TImplemente(true),
      FSessions(ASessions),
      FInformation(AInformation),
      FIdentite(AIdentite),
      FAttente(AAttente),
      FAvecAnciennesVersionsTLS(AAvecAnciennesVersionsTLS),
      FServices(AServices) {}

// Returns true and replaces AParametres when the dialog ends with OK; otherwise returns false and
// leaves it as it was. The last argument is not used.
bool TAncienEditeurParametresEmails::Editer(TypeParametresSmtp& AParametres,
                                            IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AOptions,
                                            TCustomTraceur* ATraceur, IInfoCreationComptePartage*) {
  TRef<IServiceEnvoiMailServeur> LEnvoi;
  TRef<IServiceProfilsMessagerie> LProfils;
  bool LServeur = false;
  // Without a provider the services stay null and LServeur false, which makes DoShow skip the
  // server's part.
  if (FServices) {
    LEnvoi = FServices->GetServiceEnvoiMailServeur();
    LProfils = FServices->GetServiceProfilsMessagerie();
    LServeur = FServices->ApplicationServeur();
  }
  // The two masks read independent bits of AOptions, so hiding the connected identity and hiding
  // the copy can be combined.
  auto* F = Creer<TFicheParametresInternet>(
      FichePrincipale(), FSessions, LEnvoi.Get(), LProfils.Get(), FInformation.Get(), FIdentite.Get(), FAttente.Get(),
      (AOptions & COptionEditeurSansIdentiteConnectee) != 0, ATraceur,
      (AOptions & COptionEditeurSansCopieSauvegarde) != 0, FAvecAnciennesVersionsTLS, LServeur);
  // Declared after LEnvoi and LProfils, so the form is deleted before these references are
  // released. It also lives until GetParametres has been read.
  const auto LLiberer = SurSortie([F] { delete F; });
  // Must come before ShowModal: DoShow reads the sending choice that Charger puts in the radios.
  F->Charger(AParametres);
  F->SetGestionnaireMethodeEnvoi(AGestionnaire);
  if (SurFiche) SurFiche(F);
  if (F->ShowModal() != mrOk) return false;
  AParametres = F->GetParametres();
  return true;
}
