/*
 * Asks for a login and password in a modal form and returns them only when confirmed.
 * SaisirLoginEtMotDePasse builds the form, prepares its texts and first focus, runs it and copies
 * the entries out. While it runs, DoShow sets the final captions and focus, and the buttons and
 * keys lead to BtnOKClick or BtnCancelClick, which end it through the modal result. BtnOKClick
 * locks the entry as it confirms; DoShow unlocks it for the next showing.
 */
#include "DialogueIdentification.h"

#include <QPushButton>
#include <memory>

#include "OutilsDialogues.h"
#include "base/MessageSimple.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/EditionMotDePasse.h"
#include "controls/GestionSaisies.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"

namespace {
// Skips a hidden or disabled field, which could not usefully take the focus.
void DonnerFocusSiPossible(TCustomEdit* AEdition) {
  if (AEdition->GetVisible() && AEdition->GetEnabled()) AEdition->SetFocus();
}
}  // namespace

TDlgVerificationMDP::TDlgVerificationMDP(TComponent* AOwner) : TKVSkinForm(AOwner, 1) {
  SetName(u"DlgVerificationMDP");
  SetCaption(ChargerRessource(SDlgVerificationConnexion));
  SetBorderWidth(1);
  SetClientWidth(216);
  // Provisional: AjusterHauteur replaces this height at the end of the constructor, once the
  // controls exist.
  SetClientHeight(131);
  SetMinWidth(100);
  SetMinHeight(100);
  SetKeyPreview(true);
  SetPosition(poMainFormCenter);
  SetCouleurDynamique(CouleurFondSkin);

  LabelExplication = Creer<TKVLabel>(this);
  LabelExplication->SetName(u"LabelExplication");
  LabelExplication->SetCaption(ChargerRessource(SDlgVerificationExplication));
  LabelExplication->SetWordWrap(true);
  EmpilerEnHaut(LabelExplication, this);
  // Stays hidden until AfficherExplication receives a text.
  LabelExplication->SetVisible(false);
  LUserName = Creer<TKVLabel>(this);
  LUserName->SetName(u"LUserName");
  LUserName->SetCaption(ChargerRessource(SDlgVerificationIdentifiant));
  EmpilerEnHaut(LUserName, this);
  PUserName = Creer<TKVEdit>(this);
  PUserName->SetName(u"PUserName");
  EmpilerEnHaut(PUserName, this);
  Label1 = Creer<TKVLabel>(this);
  Label1->SetName(u"Label1");
  Label1->SetCaption(ChargerRessource(SDlgVerificationMotDePasse) + ChargerRessource(SDlgVerificationDeuxPoints));
  EmpilerEnHaut(Label1, this);
  EditMotDePasse = Creer<TKVEditPassword>(this);
  EditMotDePasse->SetName(u"EditMotDePasse");
  EmpilerEnHaut(EditMotDePasse, this);
  PanelBouton = CreerPanneauFiche(this, u"PanelBouton");
  PanelBouton->SetHeight(28);
  EmpilerEnHaut(PanelBouton, this, TMargins{3, 6, 3, 3});
  // Right-aligned: the first made is the rightmost, so "Annuler" comes first and "OK" sits left of it.
  BtnCancel = CreerBoutonDroite(PanelBouton, u"BtnCancel", ChargerRessource(SDlgVerificationAnnuler));
  BtnOK = CreerBoutonDroite(PanelBouton, u"BtnOK", ChargerRessource(SDlgVerificationOK));
  // Tab order: the login, the password, then "OK" before "Annuler".
  QWidget::setTabOrder(PUserName, EditMotDePasse);
  // setTabOrder places its second widget after its first, so the pairs are chained in order. Left
  // to creation order, "Annuler" would come before "OK".
  QWidget::setTabOrder(EditMotDePasse, BtnOK->BoutonQt());
  QWidget::setTabOrder(BtnOK->BoutonQt(), BtnCancel->BoutonQt());

  // FormCreate.
  PUserName->SetMaxLength(CLongueurMaxLoginIdentification);
  // Return moves on to the password instead of confirming, so the form is not submitted from the
  // login field. Setting the key to 0 marks it as handled.
  PUserName->OnKeyDown = [this](TComponent*, uint16_t& AKey, TShiftState) {
    if (AKey == VK_RETURN) {
      AKey = 0;
      EditMotDePasse->SetFocus();
    } else if (AKey == VK_ESCAPE) {
      AKey = 0;
      BtnCancelClick();
    }
  };
  EditMotDePasse->OnKeyDown = [this](TComponent*, uint16_t& AKey, TShiftState) {
    if (AKey == VK_RETURN) {
      AKey = 0;
      BtnOKClick();
    } else if (AKey == VK_ESCAPE) {
      AKey = 0;
      BtnCancelClick();
    }
  };
  BtnOK->OnClick = [this](TComponent*) { BtnOKClick(); };
  BtnCancel->OnClick = [this](TComponent*) { BtnCancelClick(); };
  for (TKVButton* b : {BtnOK, BtnCancel})
    QObject::connect(b->BoutonQt(), &QPushButton::pressed, [] { SurMouseDown(); });
  AjusterHauteur();
}

// With a border of 1, a lowest edge at 129 gives a client height of 131. Needed again after any
// change that moves or resizes the stacked controls.
void TDlgVerificationMDP::AjusterHauteur() { SetClientHeight(BasDesControles(this) + 2 * GetBorderWidth()); }

// The text is set before the label is fitted, because its wrapped height depends on it, and the
// form is resized last. An empty text hides the label.
void TDlgVerificationMDP::AfficherExplication(StringView AExplication) {
  LabelExplication->SetVisible(!AExplication.empty());
  if (!AExplication.empty()) {
    LabelExplication->SetCaption(AExplication);
    LabelExplication->AjusterPourLargeur(LabelExplication->GetWidth(), false);
  }
  AjusterHauteur();
}

String TDlgVerificationMDP::GetLoginSaisi() const { return PUserName->GetText(); }

TTexteSecret TDlgVerificationMDP::GetMotDePasseSaisi() const { return EditMotDePasse->GetMotDePasse(); }

// Disables the form as well as its controls, so a second click or key cannot confirm twice.
// AutoriserSaisie must undo the same set.
void TDlgVerificationMDP::InterdireSaisie() {
  BtnOK->SetEnabled(false);
  BtnCancel->SetEnabled(false);
  EditMotDePasse->SetEnabled(false);
  SetEnabled(false);
}

void TDlgVerificationMDP::AutoriserSaisie() {
  BtnOK->SetEnabled(true);
  BtnCancel->SetEnabled(true);
  EditMotDePasse->SetEnabled(true);
  SetEnabled(true);
}

// Captions are loaded again at each showing, replacing those of the constructor: the OK button
// takes the SDlgVerificationValider text here.
void TDlgVerificationMDP::DoShow() {
  Label1->SetCaption(ChargerRessource(SDlgVerificationMotDePasse) + ChargerRessource(SDlgVerificationDeuxPoints));
  BtnOK->SetCaption(ChargerRessource(SDlgVerificationValider));
  BtnCancel->SetCaption(ChargerRessource(SDlgVerificationAnnuler));
  LUserName->SetCaption(ChargerRessource(SDlgVerificationIdentifiantConnexion) +
                        ChargerRessource(SDlgVerificationDeuxPoints));
  // Comes before the focus is given, since DonnerFocusSiPossible passes over a disabled field left
  // by an earlier confirmation.
  AutoriserSaisie();
  TKVSkinForm::DoShow();
  if (FEditInitial != nullptr) {
    if (auto* E = dynamic_cast<TCustomEdit*>(FEditInitial)) DonnerFocusSiPossible(E);
    // Serves one showing only; a later one needs AffecterEditInitial again.
    FEditInitial = nullptr;
  }
}

// Checks stop at the first failure, leaving the form open with the focus on the faulty field.
// Blank text counts as empty, and a hidden login field is not required.
void TDlgVerificationMDP::BtnOKClick() {
  if (PUserName->GetVisible() && EstVideRogne(PUserName->GetText())) {
    AfficherErreur(ChargerRessource(SDlgVerificationIdentifiantObligatoire));
    DonnerFocusSiPossible(PUserName);
    return;
  }
  if (EstVideRogne(EditMotDePasse->GetMotDePasse().Vue())) {
    AfficherErreur(ChargerRessource(SDlgVerificationMotDePasseObligatoire));
    DonnerFocusSiPossible(EditMotDePasse);
    return;
  }
  // The modal result is what ends ShowModal; the entries stay readable afterwards because locking
  // does not clear them.
  SetModalResult(mrOk);
  InterdireSaisie();
}

void TDlgVerificationMDP::BtnCancelClick() { SetModalResult(mrCancel); }

void TDlgVerificationMDP::SurMouseDown() { TSingletonGestionSaisies::SortirSiEnSaisie(false); }

bool TDlgVerificationMDP::SaisirLoginEtMotDePasse(StringView ATitre, StringView AExplication, StringView ALoginInitial,
                                                  String& ALogin, TTexteSecret& AMotDePasse) {
  // Both results are emptied first, so a cancelled dialog leaves no earlier login or password in
  // the caller's variables.
  ALogin.clear();
  AMotDePasse.Effacer();
  // Created without an owner, so the unique_ptr alone destroys the form, on every way out.
  std::unique_ptr<TDlgVerificationMDP> F(Creer<TDlgVerificationMDP>(nullptr));
  F->SetCaption(ATitre.empty() ? ChargerRessource(SDlgVerificationIdentification) : String(ATitre));
  F->AfficherExplication(AExplication);
  F->LUserName->SetVisible(true);
  F->PUserName->SetVisible(true);
  if (!ALoginInitial.empty()) F->PUserName->SetText(ALoginInitial);
  F->PUserName->SetEnabled(true);
  F->EditMotDePasse->SetText(u"");
  // A known login sends the focus straight to the password. The cast gives both branches of the
  // conditional a common type.
  F->AffecterEditInitial(ALoginInitial.empty() ? static_cast<TWinControl*>(F->PUserName) : F->EditMotDePasse);
  F->AutoriserSaisie();
  // The optional hook runs last before the modal loop, so what it changes on the form overrides
  // the settings above, except those DoShow sets again.
  if (SurPreparation) SurPreparation(F.get());
  if (F->ShowModal() != mrOk) return false;
  ALogin = F->GetLoginSaisi();
  AMotDePasse = F->GetMotDePasseSaisi();
  return true;
}
