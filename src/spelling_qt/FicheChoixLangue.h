// The language choice form: the user picks the language the program will run
// in from its next start (the console's "Langues ..." entry). The choice is
// stored for the current user (translation/ChangementDeLangue.h); nothing
// changes in the running process.
#pragma once

#include <memory>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"
#include "translation/ChangementDeLangue.h"

class TKVButton;
class TKVComboBox;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource Fiche_ChoixLangue_RS_Caption{u"Choix de la langue de l'application"};
inline constexpr TChaineRessource Fiche_ChoixLangue_RS_Explication_S{
    u"Choisissez la langue dans laquelle vous souhaitez exécuter %s"};
inline constexpr TChaineRessource Fiche_ChoixLangue_RS_FichierRedemarrageNecessaire_S{
    u"La langue \"%s\" sera prise en compte au prochain démarrage de l'application."};
inline constexpr TChaineRessource Fiche_ChoixLangue_RS_Valider{u"&Valider"};
inline constexpr TChaineRessource Fiche_ChoixLangue_RS_Annuler{u"&Annuler"};

class TFicheChoixLangue : public TKVSkinForm {
 public:
  // The languages offered, in their order (the active one selected), and the application's name.
  TFicheChoixLangue(TComponent* AOwner, const TypeDefinitionsLangues& ALangues, StringView ANomApplication);

  // The form's events and its controls' handlers.
  void KVSkinFormArrondieCreate(StringView ANomApplication);
  void CBLanguesChange();
  void BtnValiderClick();

  TKVLabel* LabelExplication;
  TKVSkinPanel* PanelBas;
  TKVComboBox* CBLangues;
  TKVSkinPanel* PanelFermer;
  TKVButton* BtnValider;
  TKVButton* BtnAnnuler;

 private:
  // The combo's items' definitions, in the combo's order.
  std::vector<TypeDefinitionLangue> FDefinitions;
};

// Shows the form modally over the process's language module (nothing when it cannot be read).
void AfficherChoixLangue();
// The number of languages the process offers (0 when the module cannot be read).
int32_t NombreLanguesProposees();
