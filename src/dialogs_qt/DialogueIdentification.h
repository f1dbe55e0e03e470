// The identification dialog: a small modal form that asks for a login and a
// password, and only checks that both are filled (it never sees the server).
//
// Who calls it: the login to an administered server (each try, the login typed
// last already filled in), the connection of a secondary server, and the HTTP
// client configuration to ask a proxy's credentials (with its own title and
// explanation). All go through one call:
//
//   String LLogin;
//   TTexteSecret LMotDePasse;
//   if (TDlgVerificationMDP::SaisirLoginEtMotDePasse(u"Demande d'authentification", LExplication, u"",
//                                                    LLogin, LMotDePasse))
//     ... LLogin and LMotDePasse exactly as typed (never trimmed)
//
// The password is the controls' password edit: it leaves the field only as a
// secret text (TTexteSecret), never through the clipboard, and is never traced.
// Enter in the login field goes to the password; Enter in the password presses
// "Valider"; Escape, "Annuler" and closing the window cancel. A login or a
// password made of blanks only is refused with a message and the dialog stays
// open. Main thread only.
#pragma once

#include <functional>

#include "base/ChaineRessource.h"
#include "base/TexteSecret.h"
#include "controls/SkinForm.h"

class TKVButton;
class TKVEdit;
class TKVEditPassword;
class TKVLabel;
class TKVSkinPanel;

inline constexpr TChaineRessource SDlgVerificationConnexion{u"Connexion"};
inline constexpr TChaineRessource SDlgVerificationIdentification{u"Identification"};
inline constexpr TChaineRessource SDlgVerificationExplication{u"Explication"};
inline constexpr TChaineRessource SDlgVerificationIdentifiant{u"Identifiant"};
inline constexpr TChaineRessource SDlgVerificationIdentifiantConnexion{u"Identifiant de connexion"};
inline constexpr TChaineRessource SDlgVerificationMotDePasse{u"Mot de passe"};
inline constexpr TChaineRessource SDlgVerificationDeuxPoints{u" :"};
inline constexpr TChaineRessource SDlgVerificationOK{u"OK"};
inline constexpr TChaineRessource SDlgVerificationValider{u"Valider"};
inline constexpr TChaineRessource SDlgVerificationAnnuler{u"Annuler"};
inline constexpr TChaineRessource SDlgVerificationIdentifiantObligatoire{
    u"La saisie de votre idenfiant est obligatoire"};
inline constexpr TChaineRessource SDlgVerificationMotDePasseObligatoire{u"La saisie du mot de passe est obligatoire"};

// The longest login the field accepts.
inline constexpr int32_t CLongueurMaxLoginIdentification = 128;

class TDlgVerificationMDP : public TKVSkinForm {
 public:
  // Without owner, skin 1 (the dialog is centred on the main form).
  explicit TDlgVerificationMDP(TComponent* AOwner);

  // Both outputs emptied first; an empty title gives "Identification", an empty explanation hides its
  // label. True when validated, with both texts exactly as typed; false leaves both empty.
  static bool SaisirLoginEtMotDePasse(StringView ATitre, StringView AExplication, StringView ALoginInitial,
                                      String& ALogin, TTexteSecret& AMotDePasse);
  // Called with the dialog once it is prepared, before it shows (tests drive it from there).
  static inline std::function<void(TDlgVerificationMDP*)> SurPreparation;

  String GetLoginSaisi() const;
  TTexteSecret GetMotDePasseSaisi() const;
  // Disables the buttons, the password and the form; AutoriserSaisie enables them again.
  void InterdireSaisie();
  void AutoriserSaisie();
  // The control focused when the form shows (then forgotten).
  void AffecterEditInitial(TWinControl* AControle) { FEditInitial = AControle; }
  // The explanation above the fields (empty: hidden); the form's height follows.
  void AfficherExplication(StringView AExplication);
  // The checks of "Valider": a refusal shows its message and focuses the field; else the OK result.
  void BtnOKClick();
  // "Annuler", Escape and closing the window: the cancel result.
  void BtnCancelClick();
  // A button pressed: an in-place input still open elsewhere ends before the click is handled.
  static void SurMouseDown();

  TKVLabel* LabelExplication = nullptr;
  TKVLabel* LUserName = nullptr;
  TKVEdit* PUserName = nullptr;
  TKVLabel* Label1 = nullptr;
  TKVEditPassword* EditMotDePasse = nullptr;
  TKVSkinPanel* PanelBouton = nullptr;
  TKVButton* BtnOK = nullptr;
  TKVButton* BtnCancel = nullptr;

 protected:
  void DoShow() override;

 private:
  void AjusterHauteur();
  TWinControl* FEditInitial = nullptr;
};
