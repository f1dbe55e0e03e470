/*
 * Lets the user pick the application's language and counts the languages on offer.
 * AfficherChoixLangue reads the definitions and the application's name, then runs the modal form
 * over them. The form copies the definitions and fills its combo in the same order, so a combo
 * index is also an index into FDefinitions. Valider stays disabled while nothing is selected; its
 * handler stores the chosen IdLangue and tells the user when it will apply.
 */
#include "FicheChoixLangue.h"

#include "base/DictionnaireExtensions.h"
#include "base/Format.h"
#include "base/InformationApplication.h"
#include "base/MessageSimple.h"
#include "controls/ComboBox.h"
#include "controls/ControlesStandard.h"
#include "controls/Label.h"
#include "controls/SkinPanel.h"

TFicheChoixLangue::TFicheChoixLangue(TComponent* AOwner, const TypeDefinitionsLangues& ALangues,
                                     StringView ANomApplication)
    : TKVSkinForm(AOwner, 1),
      LabelExplication(Creer<TKVLabel>(this)),
      PanelBas(Creer<TKVSkinPanel>(this)),
      CBLangues(Creer<TKVComboBox>(this)),
      PanelFermer(Creer<TKVSkinPanel>(this)),
      BtnValider(Creer<TKVButton>(this)),
      BtnAnnuler(Creer<TKVButton>(this)),
      FDefinitions(ALangues) {
  SetClientWidth(360);
  PanelFermer->SetParent(this);
  PanelFermer->SetAlign(alBottom);
  PanelFermer->SetHeight(38);
  for (TKVButton* b : {BtnAnnuler, BtnValider}) {
    b->SetParent(PanelFermer);
    b->SetAlign(alRight);
    b->SetAlignWithMargins(true);
    b->SetMargins(TMargins{4, 8, 8, 8});
    b->SetWidth(80);
  }
  BtnValider->SetLeft(0);
  BtnValider->OnClick = [this](TComponent*) { BtnValiderClick(); };
  BtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  PanelBas->SetParent(this);
  PanelBas->SetAlign(alBottom);
  PanelBas->SetHeight(34);
  CBLangues->SetParent(PanelBas);
  CBLangues->SetBounds(12, 4, 336, 22);
  LabelExplication->SetParent(this);
  LabelExplication->SetBounds(12, 12, 336, 16);
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetAutoSize(true);
  CBLangues->OnChange = [this](TComponent*) { CBLanguesChange(); };
  // Called last: it sets captions on the controls and measures them, so they must all have been
  // created and given their bounds.
  KVSkinFormArrondieCreate(ANomApplication);
}

void TFicheChoixLangue::KVSkinFormArrondieCreate(StringView ANomApplication) {
  SetCaption(ChargerRessource(Fiche_ChoixLangue_RS_Caption));
  BtnValider->SetCaption(ChargerRessource(Fiche_ChoixLangue_RS_Valider));
  BtnAnnuler->SetCaption(ChargerRessource(Fiche_ChoixLangue_RS_Annuler));
  LabelExplication->SetCaption(Format(ChargerRessource(Fiche_ChoixLangue_RS_Explication_S), {String(ANomApplication)}));
  // Computed after the explanation is set, because the label wraps and sizes itself to its text.
  // With a label height of 16 the form needs 12 + 16 + 12 + 34 + 38 = 112; a taller text adds as
  // much to it.
  SetClientHeight(LabelExplication->GetTop() + LabelExplication->GetHeight() + 12 + PanelBas->GetHeight() +
                  PanelFermer->GetHeight());
  // Stays -1 when no definition is active: the combo then starts without a selection and Valider
  // disabled. If several were active, the last one would win.
  int32_t LActive = -1;
  for (size_t i = 0; i < FDefinitions.size(); ++i) {
    CBLangues->AddItem(FDefinitions[i].Description);
    if (FDefinitions[i].Actif) LActive = static_cast<int32_t>(i);
  }
  CBLangues->SetItemIndex(LActive);
  BtnValider->SetEnabled(LActive >= 0);
}

void TFicheChoixLangue::CBLanguesChange() { BtnValider->SetEnabled(CBLangues->GetItemIndex() >= 0); }

void TFicheChoixLangue::BtnValiderClick() {
  const int32_t i = CBLangues->GetItemIndex();
  if (i < 0 || i >= static_cast<int32_t>(FDefinitions.size())) return;
  const TypeDefinitionLangue& d = FDefinitions[static_cast<size_t>(i)];
  SetModalResult(mrOk);
  SauvegarderLangueProchainDemarrage(d.IdLangue);
  AfficherErreur(Format(ChargerRessource(Fiche_ChoixLangue_RS_FichierRedemarrageNecessaire_S), {d.Description}));
}

int32_t NombreLanguesProposees() {
  try {
    return static_cast<int32_t>(ChangementDeLangue().DefinitionsLangues().size());
  } catch (const Exception&) {  // no language settings: no choice to offer
    return 0;
  }
}

void AfficherChoixLangue() {
  TypeDefinitionsLangues LLangues;
  try {
    LLangues = ChangementDeLangue().DefinitionsLangues();
  } catch (const Exception&) {  // no language settings: nothing to choose
    return;
  }
  TRef<IInformationApplication> LInformation;
  String LNom;
  // The name is optional: without the extension it stays empty and the explanation is shown with
  // nothing in place of %s.
  if (TryGetExtension(LInformation)) LNom = LInformation->GetNomApplication();
  std::unique_ptr<TFicheChoixLangue> LFiche(Creer<TFicheChoixLangue>(FichePrincipale(), LLangues, LNom));
  LFiche->ShowModal();
}
