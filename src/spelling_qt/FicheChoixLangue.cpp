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
      FDefinitions(ALangues),
      FLabelExplication(Creer<TKVLabel>(this)),
      FPanelBas(Creer<TKVSkinPanel>(this)),
      FCBLangues(Creer<TKVComboBox>(this)),
      FPanelFermer(Creer<TKVSkinPanel>(this)),
      FBtnValider(Creer<TKVButton>(this)),
      FBtnAnnuler(Creer<TKVButton>(this)) {
  SetCaption(ChargerRessource(Fiche_ChoixLangue_RS_Caption));
  SetClientWidth(360);
  FPanelFermer->SetParent(this);
  FPanelFermer->SetAlign(alBottom);
  FPanelFermer->SetHeight(38);
  for (TKVButton* b : {FBtnAnnuler, FBtnValider}) {
    b->SetParent(FPanelFermer);
    b->SetAlign(alRight);
    b->SetAlignWithMargins(true);
    b->SetMargins(TMargins{4, 8, 8, 8});
    b->SetWidth(80);
  }
  FBtnValider->SetLeft(0);
  FBtnValider->SetCaption(ChargerRessource(Fiche_ChoixLangue_RS_Valider));
  FBtnAnnuler->SetCaption(ChargerRessource(Fiche_ChoixLangue_RS_Annuler));
  FBtnValider->OnClick = [this](TComponent*) { BtnValiderClick(); };
  FBtnAnnuler->OnClick = [this](TComponent*) { SetModalResult(mrCancel); };
  FPanelBas->SetParent(this);
  FPanelBas->SetAlign(alBottom);
  FPanelBas->SetHeight(34);
  FCBLangues->SetParent(FPanelBas);
  FCBLangues->SetBounds(12, 4, 336, 22);
  FLabelExplication->SetParent(this);
  FLabelExplication->SetBounds(12, 12, 336, 16);
  FLabelExplication->SetWordWrap(true);
  FLabelExplication->SetAutoSize(true);
  FLabelExplication->SetCaption(
      Format(ChargerRessource(Fiche_ChoixLangue_RS_Explication_S), {String(ANomApplication)}));
  SetClientHeight(FLabelExplication->GetTop() + FLabelExplication->GetHeight() + 12 + FPanelBas->GetHeight() +
                  FPanelFermer->GetHeight());
  int32_t LActive = -1;
  for (size_t i = 0; i < FDefinitions.size(); ++i) {
    FCBLangues->AddItem(FDefinitions[i].Description);
    if (FDefinitions[i].Actif) LActive = static_cast<int32_t>(i);
  }
  FCBLangues->SetItemIndex(LActive);
  FBtnValider->SetEnabled(LActive >= 0);
  FCBLangues->OnChange = [this](TComponent*) { FBtnValider->SetEnabled(FCBLangues->GetItemIndex() >= 0); };
}

void TFicheChoixLangue::BtnValiderClick() {
  const int32_t i = FCBLangues->GetItemIndex();
  if (i < 0 || i >= static_cast<int32_t>(FDefinitions.size())) return;
  const TypeDefinitionLangue& d = FDefinitions[static_cast<size_t>(i)];
  SetModalResult(mrOk);
  EnregistrerLangueProchainDemarrage(d.IdLangue);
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
  if (TryGetExtension(LInformation)) LNom = LInformation->GetNomApplication();
  std::unique_ptr<TFicheChoixLangue> LFiche(Creer<TFicheChoixLangue>(FichePrincipale(), LLangues, LNom));
  LFiche->ShowModal();
}
