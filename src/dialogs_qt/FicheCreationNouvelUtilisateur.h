// The first super-administrator's dialog: name, first name, login and a
// password typed twice, the password following the server's rules, which the
// rules viewer lists beside the fields (ViewerContraintesMotDePasse.h), with
// the link to the maker's page on password security below them.
//
// "Valider" is enabled once the name and the first name are filled, the login
// has at least 2 characters and both passwords are filled and equal (each
// trimmed). A click with passwords that differ untrimmed does nothing; else the
// trimmed password is checked against the rules: the viewer ticks or crosses
// each rule, and the dialog closes only when all are met (no message box). The
// form never talks to the server: the login flow sends what it answers and
// shows it again, filled with what was typed, after a refusal.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "base/InformationApplication.h"
#include "controls/SkinForm.h"
#include "system/ValeursChiffrees.h"
#include "users/UtilitaireMotDePasse.h"

class TKVButton;
class TKVEdit;
class TKVEditPassword;
class TKVLabel;
class TKVSkinPanel;
class TViewerContraintesMDP;
class TLabelLienPolitiqueMdP;

inline constexpr TChaineRessource SCreationPremierSuperAdministrateur{u"Création du premier superadministrateur"};
inline constexpr TChaineRessource SCreationConnexion{u"Connexion"};
inline constexpr TChaineRessource SCreationNom{u"Nom :"};
inline constexpr TChaineRessource SCreationPrenom{u"Prénom :"};
inline constexpr TChaineRessource SCreationIdentifiant{u"Identifiant de connexion"};
inline constexpr TChaineRessource SCreationSaisieMotDePasse{u"Saisie du mot de passe (au moins %d caractères ) :"};
inline constexpr TChaineRessource SCreationConfirmationMotDePasse{u"Confirmation du mot de passe :"};
inline constexpr TChaineRessource SCreationOK{u"OK"};
inline constexpr TChaineRessource SCreationValider{u"Valider"};
inline constexpr TChaineRessource SCreationAnnuler{u"Annuler"};

class TFicheCreationNouvelUtilisateur : public TKVSkinForm {
 public:
  explicit TFicheCreationNouvelUtilisateur(TComponent* AOwner);
  // The password edits wipe their text as they go: the change handlers are dropped first.
  ~TFicheCreationNouvelUtilisateur() override;

  // Shows the dialog filled with the in-out values; on validation they receive the typed ones (name,
  // first name, login and password trimmed) and the answer is true; else they are left as they were.
  static bool SaisirPremierSuperAdministrateur(StringView ATitre, StringView AExplication,
                                               TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                               IInformationApplication* AInformation, String& ANom, String& APrenom,
                                               TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse);
  // Called with the dialog once it is prepared, before it shows (tests drive it from there).
  static inline std::function<void(TFicheCreationNouvelUtilisateur*)> SurPreparation;

  // The rules, the viewer and the link; the explanation above the fields (empty: hidden).
  void Preparer(StringView AExplication, IInformationApplication* AInformation);
  void EditChange();
  void BtnOKClick();
  TypeParametresSaisieMotsDePasse& ParametresMotDePasse() { return FParametresMotDePasse; }
  TViewerContraintesMDP* ViewerContraintes() const { return FViewerContraintes; }
  TLabelLienPolitiqueMdP* LienPolitique() const { return FLienPolitique; }

  TKVSkinPanel* PanelBouton = nullptr;
  TKVButton* BtnOK = nullptr;
  TKVButton* BtnCancel = nullptr;
  TKVSkinPanel* PanelMotDePasse = nullptr;
  TKVLabel* LabelExplication = nullptr;
  TKVLabel* LabelNom = nullptr;
  TKVEdit* EditNom = nullptr;
  TKVLabel* LabelPrenom = nullptr;
  TKVEdit* EditPrenom = nullptr;
  TKVLabel* LabelLogin = nullptr;
  TKVEdit* EditLogin = nullptr;
  TKVLabel* LblMotDePasse = nullptr;
  TKVEditPassword* EditMotDePasse = nullptr;
  TKVLabel* LblConfirmationMDP = nullptr;
  TKVEditPassword* EditMotDePasseConf = nullptr;
  TKVSkinPanel* PanelMessages = nullptr;

 protected:
  void DoShow() override;

 private:
  TViewerContraintesMDP* FViewerContraintes = nullptr;
  TypeParametresSaisieMotsDePasse FParametresMotDePasse;
  TLabelLienPolitiqueMdP* FLienPolitique = nullptr;
};
