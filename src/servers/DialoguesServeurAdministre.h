// The dialogs that the commands of an administered server open, behind one
// interface so that the GUI shows them and tests script them: message boxes,
// the Yes/No question, the identification dialog and the options editor.
//
// The GUI registers its implementation in the process-wide extension
// dictionary under IDialoguesServeurAdministre. Without one, messages go to
// the message-box service (base/MessageSimple.h), questions answer No and
// inputs are cancelled: a headless program never confirms anything by itself.
// Main thread only.
#pragma once

#include "base/TexteSecret.h"

#include <cstdint>
#include <vector>

#include "base/ObjetInterfacable.h"

class TOptionsWrapper;

// Modal results of the Yes/No question.
inline constexpr int32_t CResultatOui = 6;
inline constexpr int32_t CResultatNon = 7;

struct IDialoguesServeurAdministre : IInterface {
  ORVIK_INTERFACE(IDialoguesServeurAdministre, IInterface, "{8F7F4BDC-EB40-41A8-9ACB-991F795DC9FE}")
  // An information box with one close button; an empty title: none.
  virtual void AfficherInformation(const String& AMessage, const String& ATitre) = 0;
  virtual void AfficherErreur(const String& AMessage) = 0;
  virtual void AfficherErreurAvecTitre(const String& AMessage, const String& ATitre) = 0;
  // A message that closes itself after ADelai ms.
  virtual void AfficherMessageSimpleAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelai) = 0;
  // The Yes/No question; the modal result (CResultatOui for Yes).
  virtual int32_t DemanderConfirmation(const String& AMessage, const String& ATitre) = 0;
  // The identification dialog: an empty title gives "Identification"; ALoginInitial presets the
  // login. True when validated, with both texts exactly as typed; false leaves both empty. The
  // password is a secret text from the field on.
  virtual bool SaisirLoginEtMotDePasse(const String& ATitre, const String& AExplication, const String& ALoginInitial,
                                       String& ALogin, TTexteSecret& AMotDePasse) = 0;
  // The options editor on AWrappers under the caption ATitre. True when the user validated: the
  // wrappers hold the new values, with the option sets to save and the option files to delete.
  virtual bool EditerOptions(const std::vector<TOptionsWrapper*>& AWrappers, const String& ATitre,
                             std::vector<String>& AOptionsASauvegarder,
                             std::vector<String>& AFichiersOptionsASupprimer) = 0;
};

// The headless dialogs; tests derive from it and script what they need.
class TDialoguesServeurAdministreSilencieux : public TImplemente<TObjetInterfacable, IDialoguesServeurAdministre> {
 public:
  TDialoguesServeurAdministreSilencieux() : TImplemente(true) {}
  void AfficherInformation(const String& AMessage, const String& ATitre) override;
  void AfficherErreur(const String& AMessage) override;
  void AfficherErreurAvecTitre(const String& AMessage, const String& ATitre) override;
  void AfficherMessageSimpleAvecDelai(const String& AMessage, const String& ATitre, int32_t ADelai) override;
  int32_t DemanderConfirmation(const String&, const String&) override { return CResultatNon; }
  bool SaisirLoginEtMotDePasse(const String&, const String&, const String&, String& ALogin,
                               TTexteSecret& AMotDePasse) override {
    ALogin.clear();
    AMotDePasse.Effacer();
    return false;
  }
  bool EditerOptions(const std::vector<TOptionsWrapper*>&, const String&, std::vector<String>&,
                     std::vector<String>&) override {
    return false;
  }
};

// The registered dialogs, or headless ones when none is registered.
TRef<IDialoguesServeurAdministre> DialoguesServeurAdministre();
