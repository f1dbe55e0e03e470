// The two dialogs of a login, as the screens provide them: the identification
// dialog (a login and a password) and the first super-administrator's dialog
// (name, first name, login and a password that follows the server's rules).
//
// The screens register their implementation of IDialoguesIdentification in the
// extension dictionary at start-up; tests register a scripted one. The free
// functions below are what the login code calls: without a registered
// implementation they answer false, as a cancelled dialog does.
// Main thread only; the dialogs are modal.
#pragma once

#include <cstdint>

#include "base/InformationApplication.h"
#include "base/TexteSecret.h"
#include "system/ValeursChiffrees.h"
#include "users/Authentification.gen.h"

struct IDialoguesIdentification : IInterface {
  ORVIK_INTERFACE(IDialoguesIdentification, IInterface, "{5562F27A-A6FE-49A7-93C8-D83BCBC5D9F4}")
  // The login and the password exactly as typed (never trimmed); false when cancelled. The
  // password is a secret text from the field on: no clear copy of it outlives its use.
  virtual bool SaisirLoginEtMotDePasse(const String& ATitre, const String& AExplication, const String& ALoginInitial,
                                       String& ALogin, TTexteSecret& AMotDePasse) = 0;
  // The in-out values fill the fields; on validation they receive the typed ones (name, first name,
  // login and password trimmed); false when cancelled (values unchanged).
  virtual bool SaisirPremierSuperAdministrateur(const String& ATitre, const String& AExplication,
                                                TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                                IInformationApplication* AInformation, String& ANom, String& APrenom,
                                                TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse) = 0;
};

// Empties both outputs; the title "Identification" when ATitre is empty.
bool SaisirLoginEtMotDePasse(const String& ATitre, const String& AExplication, const String& ALoginInitial,
                             String& ALogin, TTexteSecret& AMotDePasse);
// The title "Création du premier superadministrateur" when ATitre is empty.
bool SaisirPremierSuperAdministrateur(const String& ATitre, const String& AExplication,
                                      TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                      IInformationApplication* AInformation, String& ANom, String& APrenom,
                                      TypeLoginChiffre& ALogin, TypeMotDePasseChiffre& AMotDePasse);
