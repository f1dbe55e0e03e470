// The "Assistance" button of the main window's title panel: a text button of
// the main window's banner that opens the assistance panel of its provider
// (nothing without one).
//
//   auto* b = Creer<TBoutonAssistance>(LPanneau, clNavy, clNavy, clWhite, LFournisseur);
#pragma once

#include "ActionAssistance.h"
#include "base/ChaineRessource.h"
#include "controls/TuningEcranPrincipaux2022.h"

inline constexpr TChaineRessource SBoutonAssistance{u"Assistance"};

class TBoutonAssistance : public TBoutonSansImageEcranPrincipaux {
 public:
  TBoutonAssistance(TComponent* AOwner, TColor ACouleur, TColor ACouleurTexteActif, TColor ACouleurTexteNormal,
                    TRef<IFournisseurActionsAssistance> AFournisseur);
  void Click() override;
  IFournisseurActionsAssistance* Fournisseur() const { return FFournisseur.Get(); }

 private:
  TColor FCouleurPanel;
  TRef<IFournisseurActionsAssistance> FFournisseur;
};
