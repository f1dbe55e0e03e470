/*
 * Builds and runs the modal form that collects a name, a first name, a login and a confirmed
 * password. The static entry point drives the sequence: it stores the password rules, calls
 * Preparer, which reads them, fills the edits, then shows the form, whose height DoShow computes
 * at that moment. While the user types, EditChange decides whether the validation button is
 * available; the click then checks the raw passwords and the rules before it lets the form close.
 * The caller's values are written only after an OK result.
 */
#include "FicheCreationNouvelUtilisateur.h"

#include <memory>

#include "OutilsDialogues.h"
#include "ViewerContraintesMotDePasse.h"
#include "base/Format.h"
#include "base/VueRognee.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"
#include "users/Authentification.h"

namespace {
// The parent is also the owner. Labels and edits are stacked as they are made, so the order of the
// calls in the constructor is the order of the fields from top to bottom.
TKVLabel* LibelleCreation(TWinControl* AParent, StringView ANom) {
  auto* L = Creer<TKVLabel>(AParent);
  L->SetName(ANom);
  EmpilerEnHaut(L, AParent);
  return L;
}

// Same stacking for both kinds of edit; the type is a parameter so that the password fields come
// back as TKVEditPassword, with their secret accessor.
template <class T>
T* EditionCreation(TWinControl* AParent, StringView ANom) {
  auto* E = Creer<T>(AParent);
  E->SetName(ANom);
  EmpilerEnHaut(E, AParent);
  return E;
}
}  // namespace

TFicheCreationNouvelUtilisateur::TFicheCreationNouvelUtilisateur(TComponent* AOwner) : TKVSkinForm(AOwner, 1) {
  SetName(u"FicheCreationNouvelUtilisateur");
  SetCaption(ChargerRessource(SCreationConnexion));
  SetClientWidth(751);
  SetClientHeight(297);
  SetMinWidth(100);
  SetMinHeight(100);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetMaximiser(false);
  SetCouleurDynamique(CouleurFondSkin);

  PanelBouton = CreerPanneauFiche(this, u"PanelBouton");
  PanelBouton->SetHeight(26);
  PanelBouton->SetAlignWithMargins(true);
  PanelBouton->SetMargins(TMargins{5, 3, 5, 3});
  PanelBouton->SetAlign(alBottom);
  // Right-aligned: the first made is the rightmost.
  BtnOK = CreerBoutonDroite(PanelBouton, u"BtnOK", ChargerRessource(SCreationOK));
  BtnCancel = CreerBoutonDroite(PanelBouton, u"BtnCancel", ChargerRessource(SCreationAnnuler));
  PanelMotDePasse = CreerPanneauFiche(this, u"PanelMotDePasse");
  PanelMotDePasse->SetWidth(297);
  PanelMotDePasse->SetAlign(alLeft);
  LabelExplication = LibelleCreation(PanelMotDePasse, u"LabelExplication");
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetVisible(false);
  LabelNom = LibelleCreation(PanelMotDePasse, u"LabelNom");
  EditNom = EditionCreation<TKVEdit>(PanelMotDePasse, u"EditNom");
  LabelPrenom = LibelleCreation(PanelMotDePasse, u"LabelPrenom");
  EditPrenom = EditionCreation<TKVEdit>(PanelMotDePasse, u"EditPrenom");
  LabelLogin = LibelleCreation(PanelMotDePasse, u"LabelLogin");
  EditLogin = EditionCreation<TKVEdit>(PanelMotDePasse, u"EditLogin");
  LblMotDePasse = LibelleCreation(PanelMotDePasse, u"LblMotDePasse");
  EditMotDePasse = EditionCreation<TKVEditPassword>(PanelMotDePasse, u"EditMotDePasse");
  LblConfirmationMDP = LibelleCreation(PanelMotDePasse, u"LblConfirmationMDP");
  EditMotDePasseConf = EditionCreation<TKVEditPassword>(PanelMotDePasse, u"EditMotDePasseConf");
  // Takes the room left by the button panel at the bottom and the fields at the left; its left
  // margin of 10 is the same 10 that Preparer adds to the form's width.
  PanelMessages = CreerPanneauFiche(this, u"PanelMessages");
  PanelMessages->SetAlignWithMargins(true);
  PanelMessages->SetMargins(TMargins{10, 0, 0, 0});
  PanelMessages->SetAlign(alClient);

  // Qt places the second widget right after the first, so the pairs must be chained in field
  // order: each call relies on the position given by the one before.
  QWidget::setTabOrder(EditNom, EditPrenom);
  QWidget::setTabOrder(EditPrenom, EditLogin);
  QWidget::setTabOrder(EditLogin, EditMotDePasse);
  QWidget::setTabOrder(EditMotDePasse, EditMotDePasseConf);
  // One handler serves the five edits because the button's state depends on all of them together.
  for (TCustomEdit* E :
       std::initializer_list<TCustomEdit*>{EditNom, EditPrenom, EditLogin, EditMotDePasse, EditMotDePasseConf})
    E->OnChange = [this](TComponent*) { EditChange(); };
  BtnOK->OnClick = [this](TComponent*) { BtnOKClick(); };
  BtnCancel->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
}

TFicheCreationNouvelUtilisateur::~TFicheCreationNouvelUtilisateur() {
  // EditChange reads all five edits and the button; a change signalled during destruction could
  // otherwise reach a control already gone.
  for (TCustomEdit* E :
       std::initializer_list<TCustomEdit*>{EditNom, EditPrenom, EditLogin, EditMotDePasse, EditMotDePasseConf})
    E->OnChange = nullptr;
}

void TFicheCreationNouvelUtilisateur::Preparer(StringView AExplication, IInformationApplication* AInformation) {
  // Reads FParametresMotDePasse, so the rules must be stored before Preparer is called. The same
  // minimum feeds the viewer and the password label: with 12, the label says "au moins 12
  // caractères".
  FViewerContraintes = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
      PanelMessages, FParametresMotDePasse.TailleMin, FParametresMotDePasse.CaracteresObligatoires, false, false);
  FViewerContraintes->SetAlign(alTop);
  LabelNom->SetCaption(ChargerRessource(SCreationNom));
  LabelPrenom->SetCaption(ChargerRessource(SCreationPrenom));
  LabelLogin->SetCaption(ChargerRessource(SCreationIdentifiant));
  LblMotDePasse->SetCaption(Format(ChargerRessource(SCreationSaisieMotDePasse), {FParametresMotDePasse.TailleMin}));
  LblConfirmationMDP->SetCaption(ChargerRessource(SCreationConfirmationMotDePasse));
  FLienPolitique = Creer<TLabelLienPolitiqueMdP>(this, AInformation);
  FLienPolitique->SetParent(this);
  BtnOK->SetCaption(ChargerRessource(SCreationValider));
  BtnCancel->SetCaption(ChargerRessource(SCreationAnnuler));
  EditMotDePasse->SetFocus();
  // From here on only EditChange enables the button.
  BtnOK->SetEnabled(false);
  // The confirmation label's width is reused as the width of the rules column: with a label of 290
  // and a panel of 297, the form becomes 290 + 297 + 10 = 597 wide.
  SetClientWidth(LblConfirmationMDP->GetWidth() + PanelMotDePasse->GetWidth() + 10);
  if (!AExplication.empty()) {
    LabelExplication->SetCaption(AExplication);
    // The text is wrapped to the label's present width before it is shown, which pushes the fields
    // below it down; DoShow therefore measures their position later.
    LabelExplication->AjusterPourLargeur(LabelExplication->GetWidth(), false);
    LabelExplication->SetVisible(true);
  }
}

void TFicheCreationNouvelUtilisateur::DoShow() {
  const TMargins& LMargesConf = EditMotDePasseConf->GetMargins();
  const TMargins& LMargesBoutons = PanelBouton->GetMargins();
  // The height follows the real bottom of the last edit, so a long explanation makes the form
  // taller instead of hiding fields.
  SetClientHeight(EditMotDePasseConf->GetTop() + EditMotDePasseConf->GetHeight() + LMargesConf.Bottom +
                  (PanelMotDePasse->GetAlignWithMargins() ? PanelMotDePasse->GetMargins().Bottom : 0) +
                  PanelBouton->GetHeight() + LMargesBoutons.Top + LMargesBoutons.Bottom);
  // Below the confirmation, with the same gap as between that edit and its label.
  const int32_t LEcart =
      EditMotDePasseConf->GetTop() - (LblConfirmationMDP->GetTop() + LblConfirmationMDP->GetHeight());
  // With the label at 170, 18 high, and the edit at 200, 24 high, the gap is 12 and the link goes
  // to 236. The link belongs to the form and not to the panel, and the height above reserves no
  // row for it, hence the raise in front of the panels.
  FLienPolitique->SetLeft(EditMotDePasseConf->GetLeft());
  FLienPolitique->SetTop(EditMotDePasseConf->GetTop() + EditMotDePasseConf->GetHeight() + LEcart);
  FLienPolitique->raise();
  TKVSkinForm::DoShow();
  // Comes last so that it replaces the focus Preparer gave to the password.
  EditNom->SetFocus();
}

void TFicheCreationNouvelUtilisateur::EditChange() {
  const TTexteSecret LMotDePasse = EditMotDePasse->GetMotDePasse();
  const TTexteSecret LConfirmation = EditMotDePasseConf->GetMotDePasse();
  // This is a view into LMotDePasse, which must stay in a named variable as long as the view is
  // used.
  const StringView LRogne = VueRognee(LMotDePasse.Vue());
  // Everything is judged trimmed: a login " a " counts one character and keeps the button
  // disabled, while "abc" and "abc " count as equal passwords here.
  BtnOK->SetEnabled(!EstVideRogne(EditNom->GetText()) && !EstVideRogne(EditPrenom->GetText()) &&
                    VueRognee(EditLogin->GetText()).size() >= 2 && !LRogne.empty() &&
                    LRogne == VueRognee(LConfirmation.Vue()));
}

void TFicheCreationNouvelUtilisateur::BtnOKClick() {
  const TTexteSecret LMotDePasse = EditMotDePasse->GetMotDePasse();
  // Stricter than EditChange, since the raw texts are compared: "abc" and "abc " enable the button
  // but stop here. mrNone keeps the form open.
  if (LMotDePasse.Vue() != EditMotDePasseConf->GetMotDePasse().Vue()) {
    SetModalResult(mrNone);
    return;
  }
  // The rules are applied to the trimmed password because that is the text handed back to the
  // caller; surrounding blanks must not help to satisfy them.
  const bool LValide = TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
      FParametresMotDePasse.TailleMin, FParametresMotDePasse.CaracteresObligatoires, VueRognee(LMotDePasse.Vue()), {},
      true, false, FViewerContraintes);
  SetModalResult(LValide ? mrOk : mrNone);
}

bool TFicheCreationNouvelUtilisateur::SaisirPremierSuperAdministrateur(
    StringView ATitre, StringView AExplication, TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
    IInformationApplication* AInformation, String& ANom, String& APrenom, TypeLoginChiffre& ALogin,
    TypeMotDePasseChiffre& AMotDePasse) {
  // No owner: the unique_ptr destroys the form on every way out, including an exception.
  std::unique_ptr<TFicheCreationNouvelUtilisateur> F(Creer<TFicheCreationNouvelUtilisateur>(nullptr));
  F->SetCaption(ATitre.empty() ? ChargerRessource(SCreationPremierSuperAdministrateur) : String(ATitre));
  F->FParametresMotDePasse = {ATailleMin, AOptions};
  F->Preparer(AExplication, AInformation);
  F->EditNom->SetText(ANom);
  F->EditPrenom->SetText(APrenom);
  // An empty encrypted value means nothing was typed yet, so decryption is not attempted.
  F->EditLogin->SetText(ALogin.FValeurChiffree.empty() ? String() : ALogin.ValeurEnClair());
  {
    // The inner block ends the life of this secret copy before the modal loop starts. The
    // confirmation is filled from what the first edit actually holds, so both fields start equal.
    const TTexteSecret LMotDePasse = AMotDePasse.FValeurChiffree.empty() ? TTexteSecret() : AMotDePasse.ValeurSecrete();
    F->EditMotDePasse->SetText(LMotDePasse.Vue());
    F->EditMotDePasseConf->SetText(F->EditMotDePasse->GetMotDePasse().Vue());
  }
  if (SurPreparation) SurPreparation(F.get());
  if (F->ShowModal() != mrOk) return false;
  ANom = String(VueRognee(F->EditNom->GetText()));
  APrenom = String(VueRognee(F->EditPrenom->GetText()));
  ALogin = TypeLoginChiffre::Create(VueRognee(F->EditLogin->GetText()));
  // The first edit is enough, since the click has already required both to be identical. The
  // temporary secret lives until the end of this statement, which covers the view taken on it.
  AMotDePasse = MotDePasseChiffreTelQuel(VueRognee(F->EditMotDePasse->GetMotDePasse().Vue()));
  return true;
}
