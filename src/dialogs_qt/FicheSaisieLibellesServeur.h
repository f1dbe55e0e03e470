// The labels dialog of an administered server ("Saisie des libellés du
// serveur"): its name and its description, each typed as the user wants
// (nothing is trimmed). "Valider" is enabled while the name is not empty; a
// name of blanks is sent as typed. The server's labels command opens it
// (servers/GestionServeurAdministre.h, ModifierLibelles) and sends what it
// answers to the server.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVEdit;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource SLibellesServeurTitre{u"Saisie des libellés du serveur"};
inline constexpr TChaineRessource SLibellesServeurNom{u"Nom"};
inline constexpr TChaineRessource SLibellesServeurDescription{u"Description"};
inline constexpr TChaineRessource SLibellesServeurAnnuler{u"&Annuler"};
inline constexpr TChaineRessource SLibellesServeurValider{u"&Valider"};

class TFicheSaisieLibellesServeurAdministre : public TKVSkinForm {
 public:
  explicit TFicheSaisieLibellesServeurAdministre(TComponent* AOwner);

  // The dialog filled with the current labels; true on "Valider", with the texts typed.
  static bool Saisir(StringView ATitre, String& ANom, String& ADescriptif);
  // Called with the dialog once it is prepared, before it shows (tests drive it from there).
  static inline std::function<void(TFicheSaisieLibellesServeurAdministre*)> SurPreparation;

  void InitialiserLibelles(StringView ANom, StringView ADescriptif);
  String GetNom() const;
  String GetDescriptif() const;
  void EditNomChange();

  TKVLabel* LabelNom = nullptr;
  TKVEdit* EditNom = nullptr;
  TKVLabel* LabelDescription = nullptr;
  TKVEdit* EditDescription = nullptr;
  TKVSkinPanel* PanelBoutons = nullptr;
  TKVButton* BtnAnnuler = nullptr;
  TKVButton* BtnValider = nullptr;
};
