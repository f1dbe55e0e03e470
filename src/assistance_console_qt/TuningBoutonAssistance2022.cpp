#include "TuningBoutonAssistance2022.h"

#include "FicheCPAssistance.h"

TBoutonAssistance::TBoutonAssistance(TComponent* AOwner, TColor ACouleur, TColor ACouleurTexteActif,
                                     TColor ACouleurTexteNormal, TRef<IFournisseurActionsAssistance> AFournisseur)
    : TBoutonSansImageEcranPrincipaux(AOwner, ChargerRessource(SBoutonAssistance), ACouleur, ACouleurTexteActif,
                                      ACouleurTexteNormal),
      FCouleurPanel(ACouleur),
      FFournisseur(std::move(AFournisseur)) {
  SetName(u"BtnAssistanceAdminConnexionSrvEcranPri");
}

void TBoutonAssistance::Click() {
  TBoutonSansImageEcranPrincipaux::Click();
  if (!FFournisseur) return;
  TWinControl* LFenetre = GetParent();
  while (LFenetre != nullptr && dynamic_cast<TKVCustomForm*>(LFenetre) == nullptr) LFenetre = LFenetre->GetParent();
  auto* f = Creer<TFicheAssistance>(LFenetre, FCouleurPanel, FFournisseur.Get());
  f->ShowModal();
  delete f;
}
