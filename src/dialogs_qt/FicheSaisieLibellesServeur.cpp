/*
 * Builds and runs a small modal form in which the user types a server's name and description.
 * Saisir drives it from end to end: it creates the form, fills it with the caller's texts, gives
 * SurPreparation a chance to act, shows the form and copies the texts back on mrOk. EditNomChange
 * ties the "Valider" button to the name: it runs at the end of the constructor, after the initial
 * fill and at each change of the name field. Enter in a field follows the button's state, so the
 * keyboard cannot validate an empty name either.
 */
#include "FicheSaisieLibellesServeur.h"

#include <QPushButton>
#include <memory>

#include "OutilsDialogues.h"
#include "controls/ControlesStandard.h"
#include "controls/Edition.h"
#include "controls/Label.h"
#include "controls/OutilsFiches.h"
#include "controls/SkinPanel.h"
#include "drawing/CouleursControles.h"

TFicheSaisieLibellesServeurAdministre::TFicheSaisieLibellesServeurAdministre(TComponent* AOwner)
    : TKVSkinForm(AOwner, 1) {
  SetName(u"FicheSaisieLibellesServeurAdministre");
  SetBorderWidth(1);
  SetClientWidth(400);
  SetClientHeight(114);
  SetMinWidth(100);
  SetMinHeight(100);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetCouleurDynamique(CouleurFondSkin);
  const TMargins LMarges{7, 3, 8, 0};
  LabelNom = Creer<TKVLabel>(this);
  LabelNom->SetName(u"LabelNom");
  EmpilerEnHaut(LabelNom, this, LMarges);
  EditNom = Creer<TKVEdit>(this);
  EditNom->SetName(u"EditNom");
  EmpilerEnHaut(EditNom, this, LMarges);
  LabelDescription = Creer<TKVLabel>(this);
  LabelDescription->SetName(u"LabelDescription");
  EmpilerEnHaut(LabelDescription, this, LMarges);
  EditDescription = Creer<TKVEdit>(this);
  EditDescription->SetName(u"EditDescription");
  EmpilerEnHaut(EditDescription, this, LMarges);
  PanelBoutons = CreerPanneauFiche(this, u"PanelBoutons");
  PanelBoutons->SetHeight(28);
  EmpilerEnHaut(PanelBoutons, this, TMargins{3, 6, 5, 3});
  // Right-aligned: "Annuler" rightmost, "Valider" left of it.
  BtnAnnuler = CreerBoutonDroite(PanelBoutons, u"BtnAnnuler", u"");
  BtnValider = CreerBoutonDroite(PanelBoutons, u"BtnValider", u"");
  for (TKVButton* B : {BtnAnnuler, BtnValider}) B->SetShowAccelChar(true);
  QWidget::setTabOrder(EditNom, EditDescription);
  // The tab order puts "Valider" before "Annuler", although the right alignment made "Annuler" the
  // first one created.
  QWidget::setTabOrder(EditDescription, BtnValider->BoutonQt());
  QWidget::setTabOrder(BtnValider->BoutonQt(), BtnAnnuler->BoutonQt());
  EditNom->OnChange = [this](TComponent*) { EditNomChange(); };
  BtnValider->OnClick = [this](TComponent*) { SetModalResult(mrOk); };
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  // Enter in a field validates when "Valider" can be pressed; Escape cancels (the form's own key).
  for (TKVEdit* E : {EditNom, EditDescription})
    E->OnKeyDown = [this](TComponent*, uint16_t& AKey, TShiftState) {
      if (AKey != VK_RETURN) return;
      // Zeroing the key marks Enter as handled, even when the empty name keeps the form open.
      AKey = 0;
      if (BtnValider->GetEnabled()) SetModalResult(mrOk);
    };

  // KVSkinFormArrondieCreate.
  SetCaption(ChargerRessource(SLibellesServeurTitre));
  LabelNom->SetCaption(ChargerRessource(SLibellesServeurNom));
  LabelDescription->SetCaption(ChargerRessource(SLibellesServeurDescription));
  BtnAnnuler->SetCaption(ChargerRessource(SLibellesServeurAnnuler));
  BtnValider->SetCaption(ChargerRessource(SLibellesServeurValider));
  // Replaces the provisional height of 114 by the bottom of the stacked controls plus the border
  // above and below.
  SetClientHeight(BasDesControles(this) + 2 * GetBorderWidth());
  // The name is still empty here, so "Valider" starts disabled.
  EditNomChange();
}

void TFicheSaisieLibellesServeurAdministre::InitialiserLibelles(StringView ANom, StringView ADescriptif) {
  EditNom->SetText(ANom);
  EditDescription->SetText(ADescriptif);
  EditNomChange();
}

String TFicheSaisieLibellesServeurAdministre::GetNom() const { return EditNom->GetText(); }

String TFicheSaisieLibellesServeurAdministre::GetDescriptif() const { return EditDescription->GetText(); }

void TFicheSaisieLibellesServeurAdministre::EditNomChange() { BtnValider->SetEnabled(!EditNom->GetText().empty()); }

bool TFicheSaisieLibellesServeurAdministre::Saisir(StringView ATitre, String& ANom, String& ADescriptif) {
  // No owner is passed, so the unique_ptr alone destroys the form, on every way out.
  std::unique_ptr<TFicheSaisieLibellesServeurAdministre> F(Creer<TFicheSaisieLibellesServeurAdministre>(nullptr));
  // An empty title keeps the caption set by the constructor.
  if (!ATitre.empty()) F->SetCaption(ATitre);
  F->InitialiserLibelles(ANom, ADescriptif);
  if (SurPreparation) SurPreparation(F.get());
  // Any result but mrOk leaves ANom and ADescriptif as the caller passed them.
  if (F->ShowModal() != mrOk) return false;
  ANom = F->GetNom();
  ADescriptif = F->GetDescriptif();
  return true;
}
